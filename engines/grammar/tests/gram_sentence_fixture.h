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

namespace velt::gram {

// UTF-8 to code page 1251 for the Russian letters, Ё/ё, «», dashes and ASCII.
inline std::string Cp1251(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        unsigned cp = 0;
        int n = 0;
        if ((b & 0xE0) == 0xC0) { cp = b & 0x1F; n = 1; }
        else if ((b & 0xF0) == 0xE0) { cp = b & 0x0F; n = 2; }
        else { cp = b & 0x07; n = 3; }
        for (int k = 1; k <= n && i + k < utf8.size(); ++k)
            cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += n + 1;
        unsigned char c = '?';
        if (cp >= 0x410 && cp <= 0x44F) c = static_cast<unsigned char>(cp - 0x410 + 0xC0);
        else if (cp == 0x401) c = 0xA8;
        else if (cp == 0x451) c = 0xB8;
        else if (cp == 0xAB) c = 0xAB;
        else if (cp == 0xBB) c = 0xBB;
        else if (cp == 0x2014) c = 0x97;
        else if (cp == 0x2013) c = 0x96;
        out += static_cast<char>(c);
    }
    return out;
}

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
