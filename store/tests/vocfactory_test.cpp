/*
 * Writes generated, sorted articles into a packed vocabulary image, opens it through a factory and
 * compares what the enumerators and the neighbour list deliver with the input. The data runs from
 * InventedArticles through VocWriter into a section of the MemoryStorage, and from there through
 * OpenSection into the fixture's current vocabulary, which the next opening replaces. The block
 * window test also needs the writer's plan, which Open keeps next to the vocabulary. References
 * are counted: a test has to release its factories and enumerators itself, because TearDown
 * compares the live count with the one taken in SetUp.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "store/charclass/charclass.h"
#include "morph/langtable.h"
#include "morph/morftables.h"
#include "store/vocfactory.h"
#include "store/writers/langfixture.h"
#include "store/writers/morfwriter.h"
#include "testsupport/userdict.h"
#include "store/writers/vocwriter.h"

using namespace velt::test;

namespace {

// Invented words in sorted order, with every third one also stored as a non-base variant of
// class 2 (its base form is another form of the paradigm).
std::vector<_VELT_Article> InventedArticles(size_t count, uint32_t seed) {
    // The seed fixes the whole sequence, so a test sees the same words on each run and a failure
    // can be repeated.
    std::mt19937 random(seed);
    std::set<std::string> words;
    // The set drops repeated words, so the loop runs until there are enough distinct ones. It also
    // hands them out in byte order, which the tests rely on when they compare results index by
    // index.
    while (words.size() < count) {
        std::string word;
        // Lengths run from 2 to 10 letters, since the remainder is 0 to 8.
        const int length = 2 + static_cast<int>(random() % 9);
        for (int i = 0; i < length; ++i)
            word += static_cast<char>('a' + random() % 26);
        words.insert(word);
    }
    std::vector<_VELT_Article> articles;
    size_t i = 0;
    // The count is one of words, not of articles: with 50 words, i = 0, 3, ... 48 give 17 extra
    // variants, so 67 articles come back.
    for (const std::string& word : words) {
        if (i % 3 == 0) {
            // Both variants share one word and stay next to each other, base form first. The
            // enumerator is expected to keep this order within equal words.
            articles.push_back(MakeArticle(word, {2, 0, 0}));
            articles.push_back(MakeArticle(word, {2, 0, 1}));
        } else {
            articles.push_back(MakeArticle(word, {1}));
        }
        ++i;
    }
    return articles;
}

// The class counts are compared before the classes, so the second array is read only as far as its
// own count reaches. Other fields of an article are not looked at, and a difference there passes
// unnoticed.
bool SameArticle(const _VELT_Article& a, const _VELT_Article& b) {
    return std::strcmp(a.word, b.word) == 0 && a.classCount == b.classCount &&
           std::equal(a.classes, a.classes + a.classCount, b.classes) &&
           a.addInfoIndex == b.addInfoIndex;
}

class VocFactoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Taken before anything is created, so that the objects made below are part of the balance
        // checked in TearDown.
        start_ = VeltLiveReferences();
        language_ = VocTestLanguage::Make(1049);
        ASSERT_NE(language_, nullptr);
        storage_ = MemoryStorage::Make();
        // Class 1 words are their own single form, class 2 words have a second form with "s".
        ASSERT_EQ(AttachUserDictMorphology(language_), VELT_OK);
        // The pointer is borrowed from the language object without a reference of its own. It is
        // valid only after the morphology has been attached, and as long as language_ lives.
        morf_ = static_cast<CVELT_IMorf*>(static_cast<CVELT_Morf*>(language_->morf));
    }

    // The vocabulary goes first, then the storage and the language it was opened with. A factory
    // or enumerator that a test forgot to release shows up here as a count above start_.
    void TearDown() override {
        ReleaseAndClear(&voc_);
        ReleaseAndClear(&storage_);
        ReleaseAndClear(&language_);
        EXPECT_EQ(VeltLiveReferences(), start_);
    }

    // Writes the articles as "VOCW" and opens it through the factory.
    CVELT_Voc* Open(const std::vector<_VELT_Article>& articles, bool values = false) {
        VocWriter writer(language_->packer, "VOCW", 1049);
        for (const _VELT_Article& article : articles)
            writer.Add(article);
        // Both settings have to be made before Plan and Build, so that the plan describes the same
        // layout as the image that is stored.
        writer.valueAreas = values;
        writer.alphabet = language_->Alphabet();
        // Entry i of the placement belongs to articles[i], because the articles were added in that
        // order. The window test uses it to work out which articles a block holds.
        plan_ = writer.Plan();
        storage_->Put("VOCW", writer.Build());
        return OpenSection("VOCW");
    }

    // Opens a section already in the storage, so a test can open the same image again as another
    // kind. The fixture keeps the reference: the caller must not release the result, and the next
    // call makes it invalid. Null comes back when no factory or no vocabulary was made.
    CVELT_Voc* OpenSection(const char* name, int32_t kind = VELT_REQ_MAIN_VOC) {
        ReleaseAndClear(&voc_);
        CVELT_IFactory* factory = nullptr;
        EXPECT_EQ(CreateVocFactory(nullptr, &factory, language_), VELT_OK);
        if (!factory) return nullptr;
        // The second field takes either a storage object, wrapped as here, or a storage id that is
        // asked of the language object. The factory test uses both ways.
        const OpenDescriptor descriptor{kind, StorageValue(storage_), name, 0};
        CVELT_IUnknown* made = nullptr;
        const tagVELTErrorCode result =
            factory->CreateInstance(nullptr, VELT_CID_VOCABULARY, &made, &descriptor);
        // The factory is given up before the vocabulary is used, so the vocabulary must not depend
        // on it staying alive.
        factory->Release();
        // The function returns a value, so the fatal ASSERT macros cannot be used here. On a
        // failure the null pointer passes through the casts below, and the caller's ASSERT_NE
        // stops the test.
        EXPECT_EQ(result, VELT_OK);
        voc_ = static_cast<CVELT_Voc*>(static_cast<CVELT_IVoc*>(made));
        return voc_;
    }

    // Every article the enumerator delivers, until its first answer other than 0.
    static std::vector<_VELT_Article> Drain(CVELT_IEnumVoc* enumerator,
                                            tagVELTErrorCode* last = nullptr) {
        std::vector<_VELT_Article> out;
        for (;;) {
            // Cleared for each call, so nothing of the previous article can make a partly filled
            // one look right.
            _VELT_Article article = {};
            const tagVELTErrorCode result = NextArticle(enumerator, &article);
            // A fault of a block stops the loop just as the regular end does. Callers that need to
            // tell them apart pass last and compare it with VELT_E_END_OF_DATA.
            if (result != VELT_OK) {
                if (last) *last = result;
                return out;
            }
            out.push_back(article);
        }
    }

    // Builds the list that ListVocNeighbours is measured against, by asking the morphology for
    // form 0 of the base variants. The articles must be sorted, because the result is used as a
    // sorted list and duplicates are found only next to each other.
    std::vector<std::string> BaseForms(const std::vector<_VELT_Article>& articles) {
        std::vector<std::string> forms;
        for (_VELT_Article article : articles) {
            char form[64] = {};
            // Of a word stored as the pair {2, 0, 0} and {2, 0, 1}, the second is left out here,
            // so the word counts once.
            if (!morf_->IsBaseVariant(&article)) continue;
            if (morf_->GetFormText(&article, 0, form, 64) != VELT_OK || form[0] == '-') continue;
            // Comparing with the last entry is enough to drop repeats while equal forms follow
            // each other.
            if (forms.empty() || forms.back() != form) forms.push_back(form);
        }
        return forms;
    }

    int32_t start_ = 0;
    VocTestLanguage* language_ = nullptr;
    MemoryStorage* storage_ = nullptr;
    // Borrowed from language_, which is why TearDown does not release it.
    CVELT_IMorf* morf_ = nullptr;
    CVELT_Voc* voc_ = nullptr;
    // Describes the image of the last Open. OpenSection alone leaves it unchanged, so it does not
    // fit a section stored in another way.
    VocPlan plan_;
};

TEST_F(VocFactoryTest, FactoryMakesVocabulariesOfKinds11To15Only) {
    const auto articles = InventedArticles(50, 1);
    ASSERT_NE(Open(articles), nullptr);
    CVELT_IFactory* factory = nullptr;
    ASSERT_EQ(CreateVocFactory(nullptr, &factory, language_), VELT_OK);
    const OpenDescriptor descriptor{VELT_REQ_INVERSE_VOC, StorageValue(storage_), "VOCW", 0};
    // Both borders of the accepted range are tried, 11 and 15, together with their outer
    // neighbours 10 and 16. Kind 27 stands for numbers further off.
    for (uint64_t kind : {10u, 11u, 12u, 15u, 16u, 27u}) {
        SCOPED_TRACE(kind);
        // The output starts as a value that is not null, so the null check after a refusal proves
        // that the factory cleared it.
        CVELT_IUnknown* made = reinterpret_cast<CVELT_IUnknown*>(1);
        const tagVELTErrorCode result = factory->CreateInstance(nullptr, kind, &made, &descriptor);
        if (kind >= 11 && kind <= 15) {
            ASSERT_EQ(result, VELT_OK);
            ASSERT_NE(made, nullptr);
            // Only the main and common vocabularies take the trigram model.
            EXPECT_EQ(static_cast<CVELT_Voc*>(static_cast<CVELT_IVoc*>(made))->TrigramModel(),
                      nullptr);
            made->Release();
        } else {
            EXPECT_EQ(result, VELT_E_NO_INTERFACE);
            EXPECT_EQ(made, nullptr);
        }
    }
    CVELT_IUnknown* made = nullptr;
    EXPECT_EQ(factory->CreateInstance(nullptr, 11, &made, nullptr), VELT_E_BAD_ARGUMENT);
    // A storage id is asked of the language object, whose refusal is answered.
    language_->refused.insert(VELT_STORAGE_DICTIONARY);
    const OpenDescriptor byId{VELT_REQ_MAIN_VOC, VELT_STORAGE_DICTIONARY, "VOCW", 0};
    EXPECT_EQ(factory->CreateInstance(nullptr, 11, &made, &byId), VELT_E_NO_INTERFACE);
    EXPECT_EQ(made, nullptr);
    // A missing section is the vocabulary's answer.
    const OpenDescriptor missing{VELT_REQ_MAIN_VOC, StorageValue(storage_), "NONE", 0};
    // Only failure and a cleared output are required here; the exact code is left to the
    // vocabulary.
    EXPECT_NE(factory->CreateInstance(nullptr, 11, &made, &missing), VELT_OK);
    EXPECT_EQ(made, nullptr);
    factory->Release();

    // The pointer still holds the address of the factory released above, so the null check shows
    // that a refused creation clears its output as well.
    EXPECT_EQ(CreateVocFactory(nullptr, &factory, nullptr), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(factory, nullptr);

    // The main vocabulary takes the trigram model (only whether it is handed over is looked at
    // here, so a stand-in will do); a user dictionary without flags is preloaded.
    TestComponent* trigram = nullptr;
    ASSERT_EQ(NewComponent(&trigram, nullptr, VELT_CID_TRIGRAM, nullptr), VELT_OK);
    // The language gives up the model it may hold and then takes over the only reference to the
    // new one. The test therefore does not release trigram itself; doing so would upset the count
    // in TearDown.
    ReleaseAndClear(&language_->trigram);
    language_->trigram = trigram;
    ASSERT_NE(OpenSection("VOCW", VELT_REQ_MAIN_VOC), nullptr);
    EXPECT_NE(voc_->TrigramModel(), nullptr);
    EXPECT_FALSE(voc_->Preloaded());
    // The same stored image is opened a second time, so the difference in preloading comes from
    // the requested kind alone.
    ASSERT_NE(OpenSection("VOCW", VELT_REQ_USER_VOC), nullptr);
    EXPECT_TRUE(voc_->Preloaded());
}

TEST_F(VocFactoryTest, TheLanguageObjectsVocabularySlotsMakeTheFactory) {
    TestLanguageObject* object = nullptr;
    ASSERT_EQ(CreateTestObject(&object, 1049), VELT_OK);
    CVELT_IFactory* factory = nullptr;
    // Naming the class in the call bypasses any override in TestLanguageObject, so the slot
    // implementation of CVELT_Object itself runs. The missing language object is what it has to
    // refuse.
    EXPECT_EQ(object->CVELT_Object::CreateFactoryVoc(nullptr, &factory, nullptr),
              VELT_E_BAD_ARGUMENT);
    ASSERT_EQ(object->CVELT_Object::CreateFactoryUserVoc(nullptr, &factory, object), VELT_OK);
    ASSERT_NE(factory, nullptr);
    // The downcast is valid only because the slot is expected to make a CVELT_FactoryVoc. The
    // factory has to carry the very object that was passed in, not another language.
    EXPECT_EQ(static_cast<CVELT_FactoryVoc*>(factory)->Language(), object);
    factory->Release();
    object->Release();
}

TEST_F(VocFactoryTest, EnumerateDeliversEveryArticleInOrder) {
    // 3000 words become 4000 articles, as 1000 of them are stored twice.
    const auto articles = InventedArticles(3000, 2);
    ASSERT_NE(Open(articles), nullptr);
    // Without several blocks the walk would not have to cross from one block to the next, and the
    // order check below would prove little.
    ASSERT_GT(voc_->GetKeyCount(), 10);
    CVELT_IEnumVoc* enumerator = nullptr;
    ASSERT_EQ(EnumerateVoc(voc_, 0, &enumerator, 1), VELT_OK);
    // The start is reported only until the first block is fetched, so this has to be asked before
    // Drain.
    EXPECT_EQ(enumerator->IsAtStart(), 1);
    tagVELTErrorCode last = VELT_OK;
    const auto got = Drain(enumerator, &last);
    EXPECT_EQ(last, VELT_E_END_OF_DATA);
    EXPECT_EQ(enumerator->IsAtStart(), 0);
    EXPECT_EQ(enumerator->IsAtEnd(), 1);
    ASSERT_EQ(got.size(), articles.size());
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_TRUE(SameArticle(got[i], articles[i])) << i << " " << got[i].word;
    enumerator->Release();

    // The successful calls pass 1 as the last argument; 2 is refused. The old, released pointer in
    // enumerator must be replaced by null.
    EXPECT_EQ(EnumerateVoc(voc_, 0, &enumerator, 2), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(enumerator, nullptr);
}

TEST_F(VocFactoryTest, ValueAreaVocabulariesAreReadInTheirOwnMode) {
    auto articles = InventedArticles(400, 3);
    // Every second article gets its own index, article 0 gets 1000 and article 2 gets 1002.
    // Articles with and without a value thus alternate, and a shift by one place would be noticed.
    for (size_t i = 0; i < articles.size(); i += 2)
        articles[i].addInfoIndex = static_cast<int32_t>(1000 + i);
    ASSERT_NE(Open(articles, true), nullptr);
    // Makes sure the image really is one with value areas; otherwise the mode check in the loop
    // would test nothing.
    ASSERT_EQ(voc_->ValueMode(), 1);
    CVELT_IEnumVoc* enumerator = nullptr;
    ASSERT_EQ(EnumerateVoc(voc_, 0, &enumerator, 1), VELT_OK);
    int32_t mode = -1;
    std::vector<_VELT_Article> got;
    for (;;) {
        _VELT_Article article = {};
        const tagVELTErrorCode result = NextArticle(enumerator, &article);
        // The shared unpacker gets its own mode back after every call.
        EXPECT_EQ(language_->unpacker->GetMode(&mode), VELT_OK);
        ASSERT_EQ(mode, 0);
        // The exit comes after the mode check, so the call that ends the walk is covered too.
        if (result != VELT_OK) break;
        got.push_back(article);
    }
    ASSERT_EQ(got.size(), articles.size());
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_TRUE(SameArticle(got[i], articles[i])) << i;
    enumerator->Release();
}

TEST_F(VocFactoryTest, NextTakesExactlyTheItemRecordAndSkipsAnArticleWithoutRoom) {
    const auto articles = InventedArticles(100, 4);
    ASSERT_NE(Open(articles), nullptr);
    CVELT_IEnumVoc* enumerator = nullptr;
    ASSERT_EQ(EnumerateVoc(voc_, 0, &enumerator, 1), VELT_OK);
    _VELT_Article article = {};
    tagWordResult item = {};
    item.buffer = &article;
    // The sizes lie far from the record size of 56 as well as one byte below and above it, so a
    // check for "at least" or "at most" would not pass.
    for (uint64_t wrong : {0u, 48u, 55u, 57u, 64u}) {
        uint64_t size = wrong;
        // A refused call must not use up an article. The check for articles[2] at the end of the
        // test depends on that.
        EXPECT_EQ(enumerator->Next(&item, &size), VELT_E_BAD_ARGUMENT) << wrong;
    }
    EXPECT_EQ(enumerator->Next(&item, nullptr), VELT_E_BAD_ARGUMENT);
    uint64_t size = VELT_ENUM_ITEM_SIZE;
    EXPECT_EQ(enumerator->Next(nullptr, &size), VELT_E_BAD_ARGUMENT);

    // No room: 54 with count 1 and size 56, and that article is gone.
    item.slots = 0;
    // The size is read and written by Next, so it is set again before each call.
    size = VELT_ENUM_ITEM_SIZE;
    EXPECT_EQ(enumerator->Next(&item, &size), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(item.count, 1u);
    EXPECT_EQ(size, VELT_ENUM_ITEM_SIZE);
    EXPECT_EQ(enumerator->IsAtStart(), 0); // the first block has been fetched
    // IsAtEnd reads (and so skips) one more.
    EXPECT_EQ(enumerator->IsAtEnd(), 0);
    item.slots = 1;
    size = VELT_ENUM_ITEM_SIZE;
    ASSERT_EQ(enumerator->Next(&item, &size), VELT_OK);
    // The call without room dropped articles[0] and IsAtEnd dropped articles[1], so the next one
    // delivered is articles[2].
    EXPECT_TRUE(SameArticle(article, articles[2])) << article.word;
    enumerator->Release();
}

TEST_F(VocFactoryTest, BaseVariantsOnlyNeedsAMorphology) {
    const auto articles = InventedArticles(600, 5);
    ASSERT_NE(Open(articles), nullptr);
    std::vector<_VELT_Article> expected;
    // Each article is copied, so the morphology gets a pointer to a local record and the input
    // stays as it is for the comparison.
    for (_VELT_Article article : articles)
        if (morf_->IsBaseVariant(&article)) expected.push_back(article);
    // Guards against an empty test. 600 words make 800 articles; with the 200 non-base variants
    // left out 600 remain, which lies between 400 and 800.
    ASSERT_LT(expected.size(), articles.size());
    ASSERT_GT(expected.size(), articles.size() / 2);

    CVELT_IEnumVoc* enumerator = nullptr;
    ASSERT_EQ(EnumerateVoc(voc_, VELT_ENUM_BASE_VARIANTS, &enumerator, 1), VELT_OK);
    const auto got = Drain(enumerator);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_TRUE(SameArticle(got[i], expected[i])) << i;
    enumerator->Release();

    CVELT_IEnumVoc* refused = reinterpret_cast<CVELT_IEnumVoc*>(1);
    // CreateEnumVoc is called directly, since EnumerateVoc offers no way to leave the morphology
    // out. Asking for base variants without one must fail at creation, not during the walk.
    EXPECT_EQ(CreateEnumVoc(nullptr, &refused, voc_, voc_->Unpacker(), nullptr,
                            VELT_ENUM_BASE_VARIANTS, 1, 0, 1),
              VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(CreateEnumVoc(nullptr, &refused, nullptr, voc_->Unpacker(), nullptr, 0, 1, 0, 1),
              VELT_E_BAD_ARGUMENT);
}

TEST_F(VocFactoryTest, AnEmptyVocabularyAndTheEmptyEnumeratorEndAtOnce) {
    // A section of no bytes is a valid vocabulary without keys, not an error.
    storage_->Put("VOCW", Bytes());
    ASSERT_NE(OpenSection("VOCW"), nullptr);
    ASSERT_EQ(voc_->GetKeyCount(), 0);
    CVELT_IEnumVoc* enumerator = nullptr;
    ASSERT_EQ(EnumerateVoc(voc_, 0, &enumerator, 1), VELT_OK);
    // With nothing to deliver, the enumerator is at its start and at its end at once.
    EXPECT_EQ(enumerator->IsAtStart(), 1);
    EXPECT_EQ(enumerator->IsAtEnd(), 1);
    tagVELTErrorCode last = VELT_OK;
    EXPECT_TRUE(Drain(enumerator, &last).empty());
    EXPECT_EQ(last, VELT_E_END_OF_DATA);
    enumerator->Release();

    const char* word = "abc";
    const tagWordRequest request{VELT_REQUEST_WORD, 0, 0, word};
    // Looking up a word where there are no blocks still succeeds and gives an enumerator; it
    // simply has nothing to deliver.
    ASSERT_EQ(EnumerateVocFrom(voc_, &request, 0, &enumerator, 1, 10), VELT_OK);
    EXPECT_TRUE(Drain(enumerator).empty());
    enumerator->Release();

    // This enumerator belongs to no vocabulary. It must answer the walk like one over an empty
    // vocabulary, so a caller needs no special case.
    ASSERT_EQ(CreateEmptyEnumVoc(nullptr, &enumerator), VELT_OK);
    EXPECT_EQ(enumerator->IsAtStart(), 1);
    EXPECT_EQ(enumerator->IsAtEnd(), 1);
    EXPECT_TRUE(Drain(enumerator, &last).empty());
    EXPECT_EQ(last, VELT_E_END_OF_DATA);
    EXPECT_EQ(enumerator->Skip(1), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(enumerator->Reset(), VELT_E_NOT_SUPPORTED);
    CVELT_IEnum* clone = reinterpret_cast<CVELT_IEnum*>(1);
    EXPECT_EQ(enumerator->Clone(&clone), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(clone, nullptr);
    enumerator->Release();
}

TEST_F(VocFactoryTest, EnumerateFromCoversTheWindowAroundTheWord) {
    const auto articles = InventedArticles(3000, 6);
    ASSERT_NE(Open(articles), nullptr);
    const int16_t keys = voc_->GetKeyCount();
    ASSERT_GT(keys, 5);
    // Block b's articles, by the writer's placement.
    auto blockArticles = [&](int from, int to) {
        std::vector<_VELT_Article> out;
        for (size_t i = 0; i < articles.size(); ++i)
            if (plan_.placement[i].block >= from && plan_.placement[i].block <= to)
                out.push_back(articles[i]);
        return out;
    };

    struct Case {
        size_t article;
        int16_t window;
    };
    // The first word of a block (segment 0) with window 0 also takes the previous block; a
    // large window reaches further.
    std::vector<Case> cases;
    for (size_t i = 0; i < articles.size(); ++i) {
        const VocPlacement& at = plan_.placement[i];
        // The test for an empty list keeps the first match only, as the condition could hold again
        // for a later article.
        if (at.block == 3 && at.segment == 0 && at.firstOfSegment && cases.empty())
            cases.push_back({i, 0});
    }
    // The remaining cases take the middle of the vocabulary with a small and a larger window, and
    // both ends, where the window would run past the first or last block.
    cases.push_back({articles.size() / 2, 0});
    cases.push_back({articles.size() / 2, 100});
    cases.push_back({0, 31});
    cases.push_back({articles.size() - 1, 2000});
    for (const Case& c : cases) {
        SCOPED_TRACE(articles[c.article].word);
        const tagWordRequest request{VELT_REQUEST_WORD, 0, 0, articles[c.article].word};
        int16_t first = -1, last = -1, key = -1, segment = -1;
        ASSERT_EQ(VocBlockWindow(voc_, articles[c.article].word, static_cast<uint64_t>(c.window),
                                 &first, &last, &key, &segment),
                  VELT_OK);
        EXPECT_EQ(key, plan_.placement[c.article].block);
        EXPECT_EQ(segment, plan_.placement[c.article].segment);
        // Turns the window into a reach in segments, rounded down plus one: windows 0 and 31 give
        // 1, 100 gives 4 and 2000 gives 63.
        const int64_t e = c.window / 32 + 1;
        // A reach below segment 0 moves the start back by whole blocks. For block 3, segment 0 and
        // window 0 this is 3 - ((1 - 0) / 32 + 1) = 2.
        int64_t from = segment - e < 0 ? key - ((e - segment) / 32 + 1) : key;
        // The end moves only when the sum passes 32. Segment 30 with a reach of 4 gives 34, so one
        // more block is taken; segment 28 gives exactly 32 and stays.
        int64_t to = segment + e > 32 ? key + (segment + e) / 32 : key;
        // For the first word, block 0 and segment 0 with window 31 would start at -1, which is cut
        // to 0.
        from = std::max<int64_t>(from, 0);
        to = std::min<int64_t>(to, keys - 1);
        EXPECT_EQ(first, from);
        EXPECT_EQ(last, to);
        // States the most delicate case without the formula above, so that a mistake shared by the
        // formula and the code would still be seen.
        if (c.window == 0 && segment == 0) {
            EXPECT_EQ(first, std::max(0, key - 1));
        }

        CVELT_IEnumVoc* enumerator = nullptr;
        ASSERT_EQ(EnumerateVocFrom(voc_, &request, 0, &enumerator, 1, c.window), VELT_OK);
        // A window that begins at a later block counts as not at the start, even before the first
        // call.
        EXPECT_EQ(enumerator->IsAtStart(), first == 0 ? 1 : 0);
        const auto got = Drain(enumerator);
        const auto expected = blockArticles(first, last);
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_TRUE(SameArticle(got[i], expected[i])) << i;
        enumerator->Release();
    }

    CVELT_IEnumVoc* enumerator = reinterpret_cast<CVELT_IEnumVoc*>(1);
    const tagWordRequest article{VELT_REQUEST_ARTICLE, 0, 0, &articles[0]};
    EXPECT_EQ(EnumerateVocFrom(voc_, &article, 0, &enumerator, 1, 0), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(enumerator, nullptr);
    const tagWordRequest word{VELT_REQUEST_WORD, 0, 0, articles[0].word};
    // As with EnumerateVoc, an unknown last kind of enumeration is refused; here it is the 3
    // before the window.
    EXPECT_EQ(EnumerateVocFrom(voc_, &word, 0, &enumerator, 3, 0), VELT_E_NOT_SUPPORTED);
}

TEST_F(VocFactoryTest, ListNeighboursGivesTheSortedBaseFormsAroundTheWord) {
    const auto articles = InventedArticles(3000, 7);
    ASSERT_NE(Open(articles), nullptr);
    const auto all = BaseForms(articles);
    char buffer[4096];

    // Asks for n neighbours and splits the packed answer into words. The room can be set below the
    // real buffer size, to force the case of too little space.
    auto list = [&](const char* text, uint64_t n, int16_t* position, tagVELTErrorCode* answer,
                    uint64_t room = sizeof buffer) {
        const tagWordRequest request{VELT_REQUEST_WORD, 0, 0, text};
        tagWordResult result = {};
        result.kind = VELT_RESULT_STRINGS;
        result.bufferSize = room;
        result.buffer = buffer;
        *answer = ListVocNeighbours(voc_, &request, &result, position, n);
        std::vector<std::string> words;
        const char* p = buffer;
        for (uint64_t i = 0; i < result.count; ++i) {
            words.emplace_back(p);
            // The words lie one behind the other, each closed by a zero byte: "ab" and "cde" take
            // 3 and 4 bytes. Only result.count tells where the list ends.
            p += words.back().size() + 1;
        }
        return words;
    };

    for (size_t index : {size_t{700}, size_t{1500}, size_t{2500}}) {
        const std::string word = all[index];
        SCOPED_TRACE(word);
        int16_t position = -1;
        tagVELTErrorCode answer = VELT_E_NOT_AVAILABLE;
        const auto words = list(word.c_str(), 10, &position, &answer);
        ASSERT_EQ(answer, VELT_OK);
        ASSERT_EQ(words.size(), 10u);
        // A run of the vocabulary's own base forms, in order and distinct, around the word.
        const auto at = std::find(all.begin(), all.end(), words[0]);
        ASSERT_NE(at, all.end());
        EXPECT_TRUE(std::equal(words.begin(), words.end(), at));
        // The position is an index into the returned words. The word there may be the requested
        // one or one sorted before it, but not a later one.
        ASSERT_GE(position, 0);
        ASSERT_LT(position, 10);
        EXPECT_LE(words[static_cast<size_t>(position)], word);
        EXPECT_NE(std::find(words.begin(), words.end(), word), words.end());
    }

    // Near the start the list begins with the first word.
    int16_t position = -1;
    tagVELTErrorCode answer = VELT_OK;
    // Only one base form lies before this word, so the list cannot be centred on it and has to
    // begin at the front.
    auto words = list(all[1].c_str(), 20, &position, &answer);
    ASSERT_EQ(answer, VELT_OK);
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words[0], all[0]);
    EXPECT_LE(position, 2);

    // A buffer too small: the words that fitted stay, the count tells how many.
    const auto full = list(all[1500].c_str(), 10, &position, &answer);
    // Room for four words with their zero bytes. Words of 3, 4, 5 and 6 letters need 4 + 5 + 6 + 7
    // = 22 bytes, and the call below gets 23.
    size_t room = 0;
    for (size_t i = 0; i < 4; ++i)
        room += full[i].size() + 1;
    words = list(all[1500].c_str(), 10, &position, &answer, room + 1);
    EXPECT_EQ(answer, VELT_E_BUFFER_TOO_SMALL);
    // The fourth word needs its zero byte and one byte more: exactly what is left.
    ASSERT_EQ(words.size(), 4u);
    EXPECT_TRUE(std::equal(words.begin(), words.end(), full.begin()));

    // Kinds.
    const tagWordRequest request{VELT_REQUEST_WORD, 0, 0, "abc"};
    tagWordResult result = {};
    result.kind = VELT_RESULT_ARTICLES;
    EXPECT_EQ(ListVocNeighbours(voc_, &request, &result, &position, 5), VELT_E_NOT_SUPPORTED);
    const tagWordRequest byArticle{VELT_REQUEST_ARTICLE, 0, 0, &articles[0]};
    result.kind = VELT_RESULT_STRINGS;
    EXPECT_EQ(ListVocNeighbours(voc_, &byArticle, &result, &position, 5), VELT_E_NOT_SUPPORTED);
}

// Damaged blocks never crash the enumerator, and it always comes to an end: every call either
// delivers an article, reports a fault of the current block (then leaves it), or ends.
TEST_F(VocFactoryTest, DamagedVocabulariesEndTheWalkSafely) {
    const auto articles = InventedArticles(800, 8);
    VocWriter writer(language_->packer, "VOCW", 1049);
    for (const _VELT_Article& article : articles)
        writer.Add(article);
    writer.alphabet = language_->Alphabet();
    const Bytes image = writer.Build();
    const uint32_t keysAt = VocKeyTableAt(image);
    // Keeps the range for damage non-empty, since its length is used as a divisor below.
    ASSERT_GT(keysAt, 600u);
    std::mt19937 random(20261216);
    int opened = 0;
    for (int round = 0; round < 300; ++round) {
        // Each round starts from the intact image, so damage does not pile up over the rounds.
        Bytes damaged = image;
        const int changes = 1 + static_cast<int>(random() % 8);
        for (int k = 0; k < changes; ++k) {
            // Positions run from 512 up to the byte before the key table. The first 512 bytes and
            // the key table stay intact, so many images still open and the damage reaches the
            // walk.
            const size_t at = 512 + random() % (keysAt - 512);
            damaged[at] = static_cast<uint8_t>(random());
        }
        storage_->Put("VOCW", damaged);
        ReleaseAndClear(&voc_);
        CVELT_IFactory* factory = nullptr;
        ASSERT_EQ(CreateVocFactory(nullptr, &factory, language_), VELT_OK);
        const OpenDescriptor descriptor{VELT_REQ_MAIN_VOC, StorageValue(storage_), "VOCW", 0};
        CVELT_IUnknown* made = nullptr;
        const tagVELTErrorCode result =
            factory->CreateInstance(nullptr, VELT_CID_VOCABULARY, &made, &descriptor);
        factory->Release();
        // A refused opening is an acceptable answer to damage. The count checked after the loop
        // makes sure that enough rounds got past this point.
        if (result != VELT_OK) continue;
        ++opened;
        // The fixture takes over the reference; the next round or TearDown gives it up.
        voc_ = static_cast<CVELT_Voc*>(static_cast<CVELT_IVoc*>(made));
        for (int32_t flags : {0, VELT_ENUM_BASE_VARIANTS}) {
            CVELT_IEnumVoc* enumerator = nullptr;
            ASSERT_EQ(EnumerateVoc(voc_, flags, &enumerator, 1), VELT_OK);
            size_t calls = 0;
            // An upper bound for a walk that comes to an end: 800 words make 1067 articles, so
            // 2134 calls plus one for each key.
            const size_t limit = articles.size() * 2 + static_cast<size_t>(voc_->GetKeyCount());
            // If the end is not reached, calls leaves the loop at limit + 1 and the check below
            // fails instead of the test hanging.
            for (; calls <= limit; ++calls) {
                _VELT_Article article = {};
                const tagVELTErrorCode next = NextArticle(enumerator, &article);
                if (next == VELT_E_END_OF_DATA) break;
                if (next == VELT_OK) {
                    // Even an article read from damaged data must have its zero byte within the 64
                    // bytes and a class count of at most 16, since callers read the word and the
                    // classes by these.
                    ASSERT_LT(strnlen(article.word, 64), 64u);
                    ASSERT_LE(article.classCount, 16);
                }
            }
            EXPECT_LE(calls, limit);
            enumerator->Release();
            int16_t position = 0;
            char buffer[256];
            tagWordResult list = {};
            list.kind = VELT_RESULT_STRINGS;
            list.bufferSize = sizeof buffer;
            list.buffer = buffer;
            const tagWordRequest request{VELT_REQUEST_WORD, 0, 0, articles[400].word};
            // A damaged input may be refused: the test is that nothing breaks.
            (void)ListVocNeighbours(voc_, &request, &list, &position, 20);
        }
    }
    EXPECT_GT(opened, 100);
}

} // namespace
