// A sentence fixture over a stand-alone grammar dictionary layer: a working text of the test's
// choosing for the scanner and the unit reader, and word records, readings and feature entries
// written directly, so that rule tests set up a sentence without a dictionary; and a sentence of
// chosen words (source texts, readings, gaps) laid onto any workspace, with a scripted answer of
// the phrase analysis. Header only: only test programs that link the grammar library include it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engines/grammar/gram_dic.h"
#include "engines/grammar/gram_features.h"
#include "engines/grammar/gram_sentence.h"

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
        context_->wordEntries[index] = {static_cast<int16_t>(workingPosition), workingLength,
                                        context_->entryCount};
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

// One reading of a laid-out word: its category, form list, flags word, stem length (the text
// length of its code record) and class numbers.
struct GramReadingSpec {
    int16_t category;
    std::vector<int> forms = {};
    uint16_t flags = 0;
    uint8_t stemLength = 0;
    std::vector<int16_t> classes = {};
    std::string addInfo = {}; // its additional information, as "QF ADJNE"
};

// A laid-out word: its source text (code page 866, at most 60 bytes), readings and the gap after
// it. The run flags follow from the gap (more than one blank 0x100, a comma 0x2000, a semicolon
// 0x200, a bracket 0x4000, the last word 0x2) and add the chosen ones.
struct GramWordSpec {
    std::string text;
    std::vector<GramReadingSpec> readings = {};
    std::string gapAfter = " ";
    int16_t runFlags = 0;
    int16_t unitClass = 1;
    uint16_t kind = 1;
    uint8_t lookUpFlags = 0;
};

class GramSentenceLayout {
public:
    // The lead is the text before the first word.
    void Lay(gram::GramWorkspace* w, gram::GramSentenceContext* c,
             const std::vector<GramWordSpec>& words, const std::string& lead = "") {
        text_ = lead;
        readings_.assign(gram::kSentenceReadingLimit, gram::SentenceReading{});
        addInfo_.clear();
        int at = 0;
        w->wordCount = static_cast<uint16_t>(std::min<size_t>(words.size(), 60));
        for (size_t i = 0; i < w->wordCount; ++i) {
            const GramWordSpec& given = words[i];
            gram::SentenceWord& s = w->words[i];
            s = gram::SentenceWord{};
            s.workingPosition = static_cast<uint16_t>(text_.size());
            s.sourcePosition = static_cast<int16_t>(text_.size());
            s.workingLength = static_cast<uint8_t>(std::min<size_t>(given.text.size(), 60));
            s.sourceLength = s.workingLength;
            for (size_t k = 0; k < given.text.size() && k < gram::kWordTextMax; ++k)
                s.text[k] =
                    static_cast<char>(gram::ToLowerCyrillic(static_cast<uint8_t>(given.text[k])));
            s.kind = given.kind;
            s.unitClass = given.unitClass;
            s.lookUpFlags = given.lookUpFlags;
            s.firstReading = static_cast<int16_t>(at);
            for (const GramReadingSpec& r : given.readings) {
                if (at >= gram::kSentenceReadingLimit) break;
                gram::SentenceReading& out = readings_[at++];
                out.flags = r.flags;
                out.form.group = r.category;
                out.form.formLength = r.stemLength;
                for (int16_t k : r.classes)
                    if (out.form.classCount < 10) out.form.classes[out.form.classCount++] = k;
                out.second = out.form;
                for (int f : r.forms)
                    if (f >= 0 && f < 24)
                        out.formSet[f / 8] |= static_cast<uint8_t>(0x80 >> (f % 8));
                if (!r.addInfo.empty()) {
                    out.addInfoKey = static_cast<uint32_t>(addInfo_.size());
                    out.addInfoPlace = static_cast<int16_t>(r.addInfo.size() + 1);
                    addInfo_ += r.addInfo;
                    addInfo_ += '\0';
                }
                ++s.readingCount;
            }
            s.runFlags = static_cast<int16_t>(given.runFlags | GapFlags(given.gapAfter) |
                                              (i + 1 == w->wordCount ? 0x2 : 0));
            text_ += given.text.substr(0, s.workingLength) + given.gapAfter;
        }
        w->text = text_.c_str();
        w->readings = readings_.data();
        w->addInfoText = addInfo_.data();
        w->addInfoSize = addInfo_.size();
        c->text = text_.data();
        c->textLength = static_cast<uint16_t>(text_.size());
        c->sentenceStart = 0;
        c->sentenceEnd = static_cast<uint16_t>(text_.size());
        c->wordCount = static_cast<int16_t>(w->wordCount);
    }

private:
    static int16_t GapFlags(const std::string& gap) {
        int flags = gap == " " ? 0 : 0x100;
        if (gap.find(',') != std::string::npos) flags |= 0x2000;
        if (gap.find(';') != std::string::npos) flags |= 0x200;
        if (gap.find_first_of("()[]{}") != std::string::npos) flags |= 0x4000;
        return static_cast<int16_t>(flags);
    }

    std::string text_;
    std::string addInfo_;
    std::vector<gram::SentenceReading> readings_;
};

// A scripted phrase analysis: the spans (first word, last word) it accepts; every call is kept.
struct ScriptedPhraseSpans {
    static std::set<std::pair<int, int>>& Accepted() {
        static std::set<std::pair<int, int>> spans;
        return spans;
    }
    static std::vector<std::pair<int, int>>& Asked() {
        static std::vector<std::pair<int, int>> asked;
        return asked;
    }
    static int32_t Analyse(gram::CVELT_Grammar*, uint16_t first, uint16_t last, uint16_t,
                           uint8_t* accepted, uint8_t* bitmap, int length) {
        Asked().emplace_back(first, last);
        *accepted = Accepted().count({first, last}) ? 1 : 0;
        if (bitmap) std::memset(bitmap, *accepted ? 0xFF : 0, static_cast<size_t>(length));
        return 0;
    }
};

} // namespace velt::test
