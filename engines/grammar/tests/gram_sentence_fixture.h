// Helpers of the sentence-analysis tests: host text in code page 1251 from UTF-8, the sentence
// fixture of the test support, and the real grammar dictionary when it is built.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engines/grammar/gram_dic.h"
#include "engines/grammar/gram_errors.h"
#include "engines/grammar/gram_exports.h"
#include "engines/grammar/gram_grammar.h"
#include "engines/grammar/gram_rules.h"
#include "engines/grammar/gram_sentence.h"
#include "testsupport/cp1251text.h"
#include "testsupport/gramlines.h"
#include "testsupport/gramsentence.h"

namespace velt::gram {

using test::Cp1251;
using ScannerBench = test::GramSentenceFixture;

inline std::string RugramPath() {
    if (const char* data = std::getenv("VELT_DICT_DATA"); data && data[0])
        return std::string(data) + "/rugram.lex";
    return VELT_RUGRAM_LEX_DEFAULT;
}

// The real grammar dictionary opened through the library's entries as a host opens it: the
// host's special characters of code page 1251 and three option sets named into names.
inline void OpenRealGrammar(char* names, uint16_t* handle) {
    GramProcessAttach();
    const GramHostChars host = {183, 15, 172, 45, 151, 150, 133, 0, 13, 13};
    GramSetsInfo sets = {3, 3, names};
    ASSERT_EQ(GramInit(handle, &host, &sets, nullptr), 0);
    uint16_t language = 1049;
    ASSERT_EQ(GramOpenMdt(*handle, RugramPath().c_str(), &language, 0, nullptr), 0);
}

// The findings of phases firstPhase to lastPhase for the first sentence of text (code page
// 1251), as the host reads them: each error's rule name and GramGetError's edits. text must
// outlive the grammar's use of it, so the caller keeps it.
inline std::vector<std::string> RealFindings(uint16_t handle, const CVELT_Grammar& grammar,
                                             const std::string& text, int firstPhase,
                                             int lastPhase) {
    GramTextBlock block{static_cast<uint16_t>(text.size()), 0, 1, text.c_str()};
    GramCheckOptions options{{0, 0, 1, 1}};
    GramCheckResult result{};
    (void)GramCheck(handle, 1, &options, &block, &result);
    std::vector<std::string> lines;
    const GramErrorStore& store = grammar.Store();
    const GramRuleTable& table = SharedRuleTable();
    for (uint16_t i = 0; i < store.count; ++i) {
        const int phase = store.phases[store.order[i]];
        if (phase < firstPhase || phase > lastPhase) continue;
        std::vector<uint8_t> info(kGramErrorInfoSize, 0);
        EXPECT_EQ(GramGetError(handle, &block, &result, i, info.data()), 0) << text;
        const int rule = RuleOfError(grammar, i);
        const std::string name =
            rule >= 0
                ? test::Utf8FromCp1251(table.messageText.get() + table.rules[rule].info.nameOffset)
                : "?";
        lines.push_back(test::GrammarLine(name, info.data(), text));
    }
    return lines;
}

} // namespace velt::gram
