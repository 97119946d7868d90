// The letter-position maps of new user dictionaries: laid out over the language's alphabet (the
// packers ask the language for its character class, as the real ones do), and no saved word shut
// out by them, from its start or from its end. A map written without rows would let every word
// through and prove nothing; one with its start and end halves swapped would shut most words out.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "store/charclass/charclass.h"
#include "base/componentids.h"
#include "store/container/exstorage.h"
#include "store/vocabulary.h"
#include "store/voclayout.h"
#include "store/vocmanager.h"
#include "store/writers/random.h"
#include "testsupport/userdict.h"
#include "store/writers/vocwriter.h"

using namespace velt::test;

namespace {

class LetterMapTest : public UserDictTest {
protected:
    void TearDown() override {
        ReleaseAndClear(&voc_);
        ReleaseAndClear(&opened_);
        UserDictTest::TearDown();
    }

    // Distinct invented words of 2 to 12 letters of the alphabet, in no order.
    std::set<std::string> Words(size_t count, const std::string& alphabet, uint32_t seed) {
        Random random(seed);
        std::set<std::string> words;
        while (words.size() < count) {
            std::string word;
            const int length = 2 + random.Below(11);
            for (int i = 0; i < length; ++i)
                word +=
                    alphabet[static_cast<size_t>(random.Below(static_cast<int>(alphabet.size())))];
            words.insert(word);
        }
        return words;
    }

    // Saves the words as a new dictionary; only new dictionaries carry maps.
    void Save(const std::set<std::string>& words) {
        ReleaseAndClear(&voc_);
        const tagVocSpec vocSpec{VELT_VOC_KIND_USER, VELT_CID_DICTIONARY_STORAGE, "user.voc",
                                 nullptr};
        ASSERT_EQ(manager_->CreateVocFile(&vocSpec, &voc_), VELT_OK);
        std::vector<_VELT_Article> articles;
        for (const std::string& word : words)
            articles.push_back(MakeArticle(word, {1}));
        const tagWordRequest request{1, 0, articles.size(), articles.data()};
        ASSERT_EQ(voc_->AddWords(&request, 0), VELT_OK);
        ASSERT_EQ(voc_->Save(nullptr), VELT_OK);
        ReleaseAndClear(&voc_);
    }

    // Every block's map has one row per letter of the alphabet, and every saved word passes its
    // block's maps both ways and is found.
    void ExpectMapsLetEveryWordThrough(const std::set<std::string>& words, size_t letters) {
        CVELT_Voc* voc = Opened();
        ASSERT_NE(voc, nullptr);
        ASSERT_GT(voc->GetKeyCount(), 4) << "the words should fill several blocks";
        for (int32_t b = 0; b < voc->GetKeyCount(); ++b) {
            const uint8_t* map = voc->Map(b);
            ASSERT_NE(map, nullptr) << "block " << b;
            EXPECT_EQ(map[1], letters) << "block " << b;
        }
        size_t shut = 0;
        for (const std::string& word : words) {
            int16_t index = -1, segment = -1;
            int32_t exact = 0;
            ASSERT_EQ(voc->FindKey(word.c_str(), &index, &segment, &exact), VELT_OK) << word;
            ASSERT_GE(index, 0) << word;
            shut += voc->MayContain(word.c_str(), index, 0) != 1;
            shut += voc->MayContain(word.c_str(), index, 1) != 1;
            const _VELT_Article article = MakeArticle(word, {1});
            EXPECT_EQ(voc->HasWord(&article), VELT_OK) << word;
        }
        EXPECT_EQ(shut, 0u) << "of " << words.size() << " words";
    }

    // The saved file as a vocabulary, released by TearDown.
    CVELT_Voc* Opened() {
        ReleaseAndClear(&opened_);
        EXPECT_EQ(CreateVoc(nullptr, &opened_, Lang(), folder_, "user.voc", 0, 0), VELT_OK);
        return opened_;
    }

    CVELT_IVoc* voc_ = nullptr;
    CVELT_Voc* opened_ = nullptr;
};

TEST_F(LetterMapTest, NewDictionariesWriteMapsWithRowsThatLetEveryWordThrough) {
    const std::string alphabet = Lang()->Alphabet();
    ASSERT_GE(alphabet.size(), 26u);
    // Plain letters only: the class's other letters go through the same rows.
    const std::set<std::string> words = Words(3000, "abcdefghijklmnopqrstuvwxyz", 0x1E77E4u);
    Save(words);
    ExpectMapsLetEveryWordThrough(words, alphabet.size());
}

TEST_F(LetterMapTest, MapsShutOutWordsWhoseLettersNeverStandThere) {
    // One block of words of a and b: no word with another letter, or with a at a place no word
    // has one, passes.
    Save({"ab", "aab", "abab", "ba"});
    CVELT_Voc* voc = Opened();
    ASSERT_NE(voc, nullptr);
    const struct {
        const char* word;
        int32_t direction;
        int32_t expected;
    } cases[] = {
        {"abab", 0, 1}, {"abab", 1, 1}, {"bb", 0, 1}, // every letter stands at its place
        {"ac", 0, 0},   {"ca", 1, 0},                 // c stands nowhere
        {"aaaa", 0, 0}, {"bbbb", 1, 0},               // a never fourth, b never fourth from the end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(voc->MayContain(c.word, 0, c.direction), c.expected) << c.direction;
    }
}

// FindWordForms looks every stem of a query up through one prefix lookup, which reads direction
// 0 of a block's map and compares each segment's first word with the query once for all stems:
// each answer must be FindKey's for that stem alone, in whichever order the stems come, in the
// Russian class (first words compared in place) as in the neutral one.
class PrefixLookupTest : public LetterMapTest, public ::testing::WithParamInterface<uint16_t> {
protected:
    void SetUp() override {
        live_ = VeltLiveReferences();
        ASSERT_EQ(CreateFolderStorage(dir_.path().string().c_str(), &folder_, 0), VELT_OK);
        language_ = ManagerLanguage::Make(GetParam(), folder_, folder_);
        ASSERT_NE(language_, nullptr);
        ASSERT_EQ(CreateVocManager(nullptr, &manager_, language_), VELT_OK);
    }

    // Every prefix of the text through one lookup, in the order of the lengths given, against
    // FindKey of the prefix alone (a fresh block search each time).
    void ExpectPrefixesAsAlone(CVELT_Voc* voc, const std::string& text,
                               const std::vector<size_t>& lengths) {
        CVELT_Voc::tagPrefixLookup prefix(text.c_str());
        for (const size_t length : lengths) {
            const std::string stem = text.substr(0, length);
            SCOPED_TRACE(text + " / " + stem);
            int16_t index = -1, segment = -1;
            int32_t exact = 0;
            const tagVELTErrorCode alone = voc->FindKey(stem.c_str(), &index, &segment, &exact);
            int16_t viaIndex = -1, viaSegment = -1;
            int32_t viaExact = 0;
            const uint8_t* block = nullptr;
            uint16_t blockLength = 0;
            EXPECT_EQ(voc->FindKeyOf(stem.c_str(), length, &viaIndex, &viaSegment, &viaExact,
                                     &prefix, &block, &blockLength),
                      alone);
            EXPECT_EQ(viaIndex, index);
            EXPECT_EQ(viaSegment, segment);
            EXPECT_EQ(viaExact, exact);
            if (viaSegment >= 0) {
                const uint8_t* expected = nullptr;
                uint16_t expectedLength = 0;
                ASSERT_EQ(voc->GetKeyData(viaIndex, &expected, &expectedLength), VELT_OK);
                EXPECT_EQ(block, expected);
                EXPECT_EQ(blockLength, expectedLength);
            }
        }
    }
};

TEST_P(PrefixLookupTest, EveryPrefixIsAnsweredAsAlone) {
    // Plain letters (the Russian class's own without the joiners), so that the words fill many
    // blocks and segments.
    std::string letters = "abcdefghijklmnopqrstuvwxyz";
    if (GetParam() == 1049) {
        letters.clear();
        for (const char ch : Lang()->Alphabet())
            if (ch != '-' && ch != '\'') letters += ch;
    }
    const std::set<std::string> words = Words(3000, letters, 0x5E6Du);
    Save(words);
    if (HasFatalFailure()) return;
    CVELT_Voc* voc = Opened();
    ASSERT_NE(voc, nullptr);
    ASSERT_GT(voc->GetKeyCount(), 4);

    // Saved words, the same with a letter changed, one longer, and one with a letter outside the
    // alphabet (the maps prove nothing past it).
    std::vector<std::string> texts;
    size_t k = 0;
    for (const std::string& word : words) {
        if (++k % 7 != 0) continue;
        texts.push_back(word);
        std::string changed = word;
        changed[k % word.size()] = letters[k % letters.size()];
        texts.push_back(changed);
        texts.push_back(word + letters[k % letters.size()]);
        texts.push_back(word.substr(0, 1) + "7" + word.substr(1));
    }
    for (const std::string& text : texts) {
        std::vector<size_t> up, down;
        for (size_t length = 0; length <= text.size(); ++length)
            up.push_back(length);
        down.assign(up.rbegin(), up.rend());
        ExpectPrefixesAsAlone(voc, text, up);
        ExpectPrefixesAsAlone(voc, text, down);
        if (HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Classes, PrefixLookupTest, ::testing::Values(1033, 1049));

} // namespace
