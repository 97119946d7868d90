// A sentence fixture over a stand-alone grammar dictionary layer: a working text of the test's
// choosing for the scanner and the unit reader, and word records, readings and feature entries
// written directly, so that rule tests set up a sentence without a dictionary. Header only: only
// test programs that link the grammar library include it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "engines/grammar/gram_dic.h"
#include "engines/grammar/gram_features.h"
#include "engines/grammar/gram_sentence.h"
#include "engines/grammar/gram_tables.h"
#include "testsupport/cp1251text.h"

namespace velt::test {

// The working text is code page 866.
class GramSentenceFixture {
public:
    GramSentenceFixture() {
        EXPECT_EQ(gram::CreateGrammarDic(nullptr, &dic_), VELT_OK);
        void* out = nullptr;
        dic_->GetContext(0, &out);
        context_ = static_cast<gram::GramSentenceContext*>(out);
        dic_->GetContext(1, &out);
        workspace_ = static_cast<gram::GramWorkspace*>(out);
        work_.capacity = 30000;
        work_.memory.reset(new uint8_t[work_.capacity]());
    }
    ~GramSentenceFixture() { dic_->Release(); }
    GramSentenceFixture(const GramSentenceFixture&) = delete;
    GramSentenceFixture& operator=(const GramSentenceFixture&) = delete;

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
    int32_t Scan() { return gram::ScanSentenceCharacters(dic_); }

    // A word record written directly (after the words added before it): its index. Its readings
    // and entries follow with AddReading and AddEntry.
    int AddWord(uint16_t workingPosition, uint8_t workingLength, uint16_t kind, int16_t unitClass,
                const std::string& lowered = "", int16_t runFlags = 0) {
        gram::GramWorkspace& w = *workspace_;
        const int index = w.wordCount++;
        gram::SentenceWord& word = w.words[index];
        word = gram::SentenceWord{};
        word.workingPosition = workingPosition;
        word.workingLength = workingLength;
        word.sourcePosition = static_cast<int16_t>(workingPosition);
        word.sourceLength = workingLength;
        word.kind = kind;
        word.unitClass = unitClass;
        word.runFlags = runFlags;
        std::memcpy(word.text, lowered.data(), std::min<size_t>(lowered.size(), 30));
        word.firstReading = index == 0
                                ? 0
                                : static_cast<int16_t>(w.words[index - 1].firstReading +
                                                       w.words[index - 1].readingCount +
                                                       w.words[index - 1].secondReadingCount);
        w.text = context_->text;
        w.readings = gram::SentenceReadings(&work_);
        context_->wordCount = static_cast<int16_t>(w.wordCount);
        context_->firstEntry = context_->entryCount;
        return index;
    }
    // A reading of the last word (second: of its second part): the stored reading to finish.
    gram::SentenceReading& AddReading(int16_t group, std::initializer_list<int16_t> classes,
                                      std::initializer_list<int> forms = {}, uint16_t flags = 0,
                                      bool second = false, const std::string& normal = "") {
        gram::GramWorkspace& w = *workspace_;
        gram::SentenceWord& word = w.words[w.wordCount - 1];
        const int at = word.firstReading + word.readingCount + word.secondReadingCount;
        gram::SentenceReading& r = w.readings[at];
        r = gram::SentenceReading{};
        r.flags = flags;
        r.form.group = group;
        for (int16_t c : classes)
            if (r.form.classCount < 10) r.form.classes[r.form.classCount++] = c;
        for (int n : forms)
            if (n >= 0 && n < 24) r.formSet[n / 8] |= static_cast<uint8_t>(0x80 >> (n % 8));
        std::memset(w.readingForms[at], 0, gram::kReadingFormText);
        std::memcpy(w.readingForms[at], normal.data(), std::min<size_t>(normal.size(), 63));
        ++(second ? word.secondReadingCount : word.readingCount);
        return r;
    }
    // A feature entry of the last word with the given combinations: its index (-1 when full).
    int AddEntry(uint8_t kind, std::initializer_list<int> combinations, int length = 11) {
        int index = -1, moved = -1;
        if (gram::FindOrAddFeatureEntry(context_, kind, length, &index, &moved) != 0) return -1;
        uint8_t* entry = gram::FeatureEntry(context_, index);
        for (int k : combinations)
            if (k >= 0 && k < 8 * (length - 1))
                entry[1 + k / 8] |= static_cast<uint8_t>(0x80 >> (k % 8));
        return index;
    }

    gram::CVELT_GrammarDic* dic_ = nullptr;
    gram::GramSentenceContext* context_ = nullptr;
    gram::GramWorkspace* workspace_ = nullptr;
    gram::GramWorkBuffer work_;
    std::string text_;
};

// UTF-8 text in code page 866, as the working text holds it.
inline std::string Cp866(const std::string& utf8) {
    std::string out = Cp1251(utf8);
    for (char& c : out) {
        const auto b = static_cast<uint8_t>(c);
        if (b >= 0x80) c = static_cast<char>(gram::kCp1251ToCp866[b - 0x80]);
    }
    return out;
}

// A sentence laid out word by word with the gap text after each word (and its run flags), for
// the rule phases that read words, readings and gaps. The words' lower-case text is their own
// text lowered; the sentence ends after the last gap. The layout owns the text and readings the
// workspace then points to, so it must outlive their use.
class GramWordLayout {
public:
    struct Reading {
        int16_t category;
        std::vector<int> forms = {};
        std::vector<int16_t> classes = {};
        bool second = false;
    };
    struct Word {
        std::string text; // code page 866
        std::string gap;  // the text after the word
        std::vector<Reading> readings = {};
        int16_t runFlags = 0;
        int16_t unitClass = 1;
    };

    void Lay(gram::GramWorkspace* w, gram::GramSentenceContext* c, const std::vector<Word>& words) {
        text_.clear();
        readings_.assign(gram::kSentenceReadingLimit, gram::SentenceReading{});
        int at = 0;
        w->wordCount = static_cast<uint16_t>(std::min<size_t>(words.size(), gram::kSentenceWordLimit));
        for (size_t i = 0; i < w->wordCount; ++i) {
            const Word& word = words[i];
            gram::SentenceWord& s = w->words[i];
            s = gram::SentenceWord{};
            s.workingPosition = static_cast<uint16_t>(text_.size());
            s.workingLength = static_cast<uint8_t>(std::min<size_t>(word.text.size(), 255));
            s.sourcePosition = static_cast<int16_t>(s.workingPosition);
            s.sourceLength = s.workingLength;
            for (size_t k = 0; k < word.text.size() && k < gram::kWordTextMax; ++k)
                s.text[k] = static_cast<char>(
                    gram::ToLowerCyrillic(static_cast<uint8_t>(word.text[k])));
            s.kind = 1;
            s.unitClass = word.unitClass;
            s.runFlags = word.runFlags;
            s.firstReading = static_cast<int16_t>(at);
            for (int pass = 0; pass < 2; ++pass) {
                for (const Reading& r : word.readings) {
                    if (r.second != (pass == 1) || at >= gram::kSentenceReadingLimit) continue;
                    gram::SentenceReading& out = readings_[at++];
                    out.form.group = r.category;
                    out.form.formLength = s.workingLength;
                    for (int16_t k : r.classes)
                        if (out.form.classCount < 10) out.form.classes[out.form.classCount++] = k;
                    for (int f : r.forms)
                        if (f >= 0 && f < 24)
                            out.formSet[f / 8] |= static_cast<uint8_t>(0x80 >> (f % 8));
                    out.second = out.form;
                    ++(pass == 0 ? s.readingCount : s.secondReadingCount);
                }
            }
            text_ += word.text + word.gap;
        }
        text_.append(8, '\0'); // room past the sentence end for readers of the next character
        const auto end = static_cast<uint16_t>(text_.size() - 8);
        w->text = text_.data();
        w->readings = readings_.data();
        c->text = text_.data();
        c->textLength = end;
        c->sentenceStart = 0;
        c->sentenceEnd = end;
        c->wordCount = static_cast<int16_t>(w->wordCount);
        for (size_t k = 0; k <= end && k <= gram::kGramPositionMapSize; ++k)
            w->positionMap[k] = static_cast<uint16_t>(k);
    }

private:
    std::string text_;
    std::vector<gram::SentenceReading> readings_;
};

} // namespace velt::test
