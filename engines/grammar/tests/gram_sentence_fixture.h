// Helpers of the sentence-analysis tests: host text in code page 1251 from UTF-8, a stand-alone
// dictionary layer whose contexts run the scanner and the readers over a chosen working text,
// and the real grammar dictionary when it is built.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engines/grammar/gram_dic.h"
#include "engines/grammar/gram_exports.h"
#include "engines/grammar/gram_sentence.h"
#include "testsupport/cp1251text.h"

namespace velt::gram {

using test::Cp1251;

// A stand-alone dictionary layer with a working text of the test's choosing (code page 866).
class ScannerBench {
public:
    ScannerBench() {
        EXPECT_EQ(CreateGrammarDic(nullptr, &dic_), VELT_OK);
        void* out = nullptr;
        dic_->GetContext(0, &out);
        context_ = static_cast<GramSentenceContext*>(out);
        dic_->GetContext(1, &out);
        workspace_ = static_cast<GramWorkspace*>(out);
        work_.capacity = 30000;
        work_.memory.reset(new uint8_t[work_.capacity]());
    }
    ~ScannerBench() { dic_->Release(); }
    ScannerBench(const ScannerBench&) = delete;
    ScannerBench& operator=(const ScannerBench&) = delete;

    // Puts text as the working text: the unit [unitStart, unitEnd) has just been read.
    void SetText(const std::string& text, uint16_t unitStart, uint16_t unitEnd,
                 uint8_t wordKind = 0) {
        text_ = text;
        context_->text = text_.data();
        context_->textLength = static_cast<uint16_t>(text_.size());
        context_->sentenceStart = 0;
        context_->unitStart = unitStart;
        context_->unitEnd = unitEnd;
        context_->wordStart = text_.data() + unitStart;
        context_->wordKind = wordKind;
        context_->analysisMode = 17; // no re-examination without a dictionary
    }
    int32_t Scan() { return ScanSentenceCharacters(dic_); }

    CVELT_GrammarDic* dic_ = nullptr;
    GramSentenceContext* context_ = nullptr;
    GramWorkspace* workspace_ = nullptr;
    GramWorkBuffer work_;
    std::string text_;
};

inline std::string RugramPath() {
    if (const char* data = std::getenv("VELT_DICT_DATA"); data && data[0])
        return std::string(data) + "/rugram.lex";
    return VELT_RUGRAM_LEX_DEFAULT;
}

} // namespace velt::gram
