// The letter-position maps of new user dictionaries: laid out over the language's alphabet (the
// packers ask the language for its character class, as the real ones do), and no saved word shut
// out by them, from its start or from its end. A map written without rows would let every word
// through and prove nothing; one with its start and end halves swapped would shut most words out.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "morph/charclass.h"
#include "morph/langobject.h"
#include "store/vocabulary.h"
#include "store/voclayout.h"
#include "store/vocmanager.h"
#include "testsupport/random.h"
#include "testsupport/userdict.h"
#include "testsupport/vocwriter.h"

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

} // namespace
