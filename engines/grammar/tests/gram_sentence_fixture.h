// Helpers of the sentence-analysis tests: host text in code page 1251 from UTF-8, the sentence
// fixture of the test support, and the real grammar dictionary when it is built.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engines/grammar/gram_dic.h"
#include "engines/grammar/gram_exports.h"
#include "engines/grammar/gram_sentence.h"
#include "testsupport/cp1251text.h"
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

} // namespace velt::gram
