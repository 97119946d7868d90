// Fakes for the word-checker and article-enumerator tests: a vocabulary that answers prepared
// readings and counts what it was asked, and a language object whose morphology splits words at
// "-" (the base morphology's templates and FinishAnalysis, a separator list of its own).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "morph/analysis.h"
#include "store/charclass/charclass.h"
#include "morph/check.h"
#include "morph/langobject.h"
#include "morph/morftables.h"
#include "store/vocabulary.h"

namespace velt::test {

// A reading of a word of one class; number 1, no parent.
inline tagAnalysisItem MakeReading(const char* word, int16_t classNumber, uint32_t flags,
                                   uint8_t number = 1, uint8_t parent = 0) {
    tagAnalysisItem item;
    std::memset(&item, 0, sizeof item);
    std::strncpy(item.article.word, word, 63);
    item.article.wordLength = static_cast<uint8_t>(std::strlen(item.article.word));
    item.article.classCount = 1;
    item.article.classes[0] = classNumber;
    std::strncpy(item.text, word, 63);
    item.flags = flags;
    item.number = number;
    item.parent = parent;
    return item;
}

class FakeVoc : public CVELT_IVoc {
public:
    using CVELT_IVoc::CVELT_IVoc;

    // Readings per word, as the vocabulary answers them.
    std::map<std::string, std::vector<tagAnalysisItem>> words;
    // Every other word gets one acceptable reading of class 1.
    bool knowsEverything = false;
    // Answered instead of looking up, when not 0.
    tagVELTErrorCode failWith = VELT_OK;
    // When not 0: 54 with this count, whatever the room.
    uint64_t claimRoom = 0;

    std::vector<std::string> asked;   // the words of every query
    std::vector<uint32_t> askedFlags; // their flags
    std::vector<uint64_t> askedSlots; // the room given
    int tooSmall = 0;                 // 54 answers

    int Asked(const std::string& word) const {
        int n = 0;
        for (const auto& w : asked)
            n += w == word;
        return n;
    }

    tagVELTErrorCode GetInfo(tagVocStatInfo*) override { return VELT_OK; }
    tagVELTErrorCode Query(const tagWordRequest* request, int32_t flags,
                           tagWordResult* result) override {
        EXPECT_EQ(request->kind, VELT_REQUEST_WORD);
        EXPECT_EQ(result->kind, VELT_RESULT_READINGS);
        const std::string word = static_cast<const char*>(request->text);
        asked.push_back(word);
        askedFlags.push_back(static_cast<uint32_t>(flags));
        askedSlots.push_back(result->slots);
        if (failWith != VELT_OK) return failWith;
        if (claimRoom) {
            result->count = claimRoom;
            ++tooSmall;
            return VELT_E_BUFFER_TOO_SMALL;
        }
        std::vector<tagAnalysisItem> found;
        const auto it = words.find(word);
        if (it != words.end())
            found = it->second;
        else if (knowsEverything)
            found.push_back(MakeReading(word.c_str(), 1, VELT_CHECK_CORRECT));
        result->count = found.size();
        if (found.size() > result->slots) {
            ++tooSmall;
            return VELT_E_BUFFER_TOO_SMALL;
        }
        if (!found.empty())
            std::memcpy(result->buffer, found.data(), found.size() * sizeof(tagAnalysisItem));
        return VELT_OK;
    }
    tagVELTErrorCode ListNeighbours(const tagWordRequest*, tagWordResult*, int16_t*,
                                    uint64_t) override {
        return VELT_E_NOT_SUPPORTED;
    }
    tagVELTErrorCode EnumerateFrom(const tagWordRequest*, int32_t, CVELT_IEnumVoc**, int32_t,
                                   int16_t) override {
        return VELT_E_NOT_SUPPORTED;
    }
    tagVELTErrorCode Enumerate(int32_t, CVELT_IEnumVoc**, int32_t) override {
        return VELT_E_NOT_SUPPORTED;
    }
    tagVELTErrorCode AddWords(const tagWordRequest*, int32_t) override {
        return VELT_E_NOT_SUPPORTED;
    }
    tagVELTErrorCode RemoveWords(const tagWordRequest*) override { return VELT_E_NOT_SUPPORTED; }
    tagVELTErrorCode RemoveAll() override { return VELT_E_NOT_SUPPORTED; }
    tagVELTErrorCode CheckLanguage(CVELT_IChar*, int32_t) override { return VELT_OK; }
    int32_t IsModified() override { return 0; }
    tagVELTErrorCode Save(CVELT_IFile*) override { return VELT_E_NOT_SUPPORTED; }
    tagVELTErrorCode Reserved() override { return VELT_E_NOT_SUPPORTED; }

protected:
    ~FakeVoc() = default;
};

// The base morphology with "-" as the separator of word parts.
class HyphenMorf : public CVELT_Morf {
public:
    using CVELT_Morf::CVELT_Morf;
    void SetChars(CVELT_IChar* chars) { charClass_ = AddRefed(chars); }
    tagVELTErrorCode EnumForms(const char* word, uint32_t flags, CVELT_IEnum** out) override {
        static const char* const separators[] = {"-", nullptr};
        return CreateEnumWF(nullptr, out, charClass_, word, flags, separators, nullptr, nullptr);
    }

protected:
    ~HyphenMorf() { ReleaseAndClear(&charClass_); }
};

// Hands out the character class (5) and the morphology (27); either may be left out.
class CheckLanguage : public CVELT_IUnknown {
public:
    CheckLanguage(CVELT_IChar* chars, CVELT_IMorf* morf)
        : chars_(AddRefed(chars)), morf_(AddRefed(morf)) {}

    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override {
        if (!out) return VELT_E_NO_OUTPUT;
        tagVELTErrorCode forwarded;
        if (ForwardQuery(id, out, &forwarded)) return forwarded;
        if (id == VELT_IID_SELF) return GiveSelf(this, out);
        if (id == VELT_CID_CHAR && chars_) {
            *out = AddRefed(chars_);
            return VELT_OK;
        }
        if (id == VELT_CID_MORF && morf_) {
            *out = AddRefed(morf_);
            return VELT_OK;
        }
        return VELT_E_NO_INTERFACE;
    }

protected:
    ~CheckLanguage() {
        ReleaseAndClear(&chars_);
        ReleaseAndClear(&morf_);
    }

private:
    CVELT_IChar* chars_;
    CVELT_IMorf* morf_;
};

// A checker over English letters and the hyphen morphology, and three fake vocabularies.
class CheckerTest : public ::testing::Test {
protected:
    void SetUp() override {
        live_ = VeltLiveReferences();
        ASSERT_EQ(NewComponent(&chars_, nullptr, static_cast<uint16_t>(1033)), VELT_OK);
        ASSERT_EQ(NewComponent(&morf_), VELT_OK);
        morf_->SetChars(chars_);
        language_ = new VeltObject<CheckLanguage>(chars_, morf_);
        ASSERT_EQ(CreateCheck(nullptr, &check_, language_), VELT_OK);
        for (FakeVoc*& voc : vocs_)
            ASSERT_EQ(NewComponent(&voc), VELT_OK);
    }
    void TearDown() override {
        ReleaseAndClear(&check_);
        for (FakeVoc*& voc : vocs_)
            ReleaseAndClear(&voc);
        ReleaseAndClear(&language_);
        ReleaseAndClear(&morf_);
        ReleaseAndClear(&chars_);
        EXPECT_EQ(VeltLiveReferences(), live_);
    }

    CVELT_Check* Checker() const { return static_cast<CVELT_Check*>(check_); }

    int32_t live_ = 0;
    CVELT_CharEng* chars_ = nullptr;
    HyphenMorf* morf_ = nullptr;
    CheckLanguage* language_ = nullptr;
    CVELT_ICheck* check_ = nullptr;
    FakeVoc* vocs_[3] = {};
};

} // namespace velt::test
