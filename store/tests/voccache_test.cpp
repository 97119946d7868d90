// The cached vocabulary: changes are visible to lookups at once, the recorded net changes cancel
// where they should, blocks no change touched stay byte-identical, and both saves (replayed
// through the modifier, or written whole into a caller's file) give files the reader opens with
// the cache's words.
#include "store/voccache.h"
#include "store/voccacherus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "morph/analysis.h"
#include "store/charclass/charclass.h"
#include "morph/langobject.h"
#include "store/container/exstorage.h"
#include "store/vocfactory.h"
#include "store/vocmanager.h"
#include "testsupport/dictfixture.h"
#include "store/writers/memfile.h"
#include "store/writers/scratch.h"
#include "testsupport/userdict.h"
#include "store/writers/vocwriter.h"

using namespace velt::test;

namespace {

using Texts = std::vector<std::string>;

// The request only points at the vector's storage, so the vector must outlive the request and must
// not be resized while it is in use.
tagWordRequest Articles(const std::vector<_VELT_Article>& articles) {
    return tagWordRequest{VELT_REQUEST_ARTICLE, 0, articles.size(), articles.data()};
}

// Every article the cache's enumerator gives, as "word/classes"; "!" for a block it could not
// read.
Texts Enumerated(CVELT_IVoc* voc) {
    // Keeps reading after an error other than VELT_E_END_OF_DATA, so one unreadable block adds "!"
    // and the words of the blocks behind it still follow. The list comes in the enumerator's
    // order, which the tests compare as it is.
    Texts texts;
    CVELT_IEnumVoc* enumerator = nullptr;
    EXPECT_EQ(voc->Enumerate(0, &enumerator, VELT_ENUM_REQUEST_ARTICLES), VELT_OK);
    if (!enumerator) return texts;
    // Because errors do not end the loop, an enumerator that kept failing without reaching its end
    // would spin forever. The bound of 100000 steps turns that into a wrong list, which the
    // caller's comparison reports.
    for (int guard = 0; guard < 100000; ++guard) {
        _VELT_Article article = {};
        const tagVELTErrorCode next = NextArticle(enumerator, &article);
        if (next == VELT_E_END_OF_DATA) break;
        texts.push_back(next == VELT_OK ? ArticleText(article) : "!");
    }
    enumerator->Release();
    return texts;
}

// The count comes from the cache's own statistics, not from counting articles, so it can be lower
// than the size of Enumerated(). The info starts zeroed, so a failed GetInfo gives 0 besides the
// failed expectation.
int32_t WordCount(CVELT_IVoc* voc) {
    tagVocStatInfo info = {};
    EXPECT_EQ(voc->GetInfo(&info), VELT_OK);
    return info.wordCount;
}

// The bytes of every block of the cache.
std::vector<Bytes> Blocks(CVELT_VocCache* cache) {
    // The bytes are copied because a later change may rebuild the blocks. A snapshot taken before
    // a change can then be compared with one taken after it.
    std::vector<Bytes> blocks;
    for (int16_t i = 0; i < cache->GetKeyCount(); ++i) {
        const uint8_t* block = nullptr;
        uint16_t length = 0;
        EXPECT_EQ(cache->GetKeyData(i, &block, &length), VELT_OK);
        blocks.emplace_back(block, block + length);
        // The reported length leaves out a closing 0xFF byte that has to stand directly behind the
        // block. A rebuild that dropped this byte would go unseen in the copied bytes, so it is
        // checked here.
        EXPECT_EQ(block[length], 0xFF) << "block " << i;
    }
    return blocks;
}

// The fixture owns a single reference, cache_. Open() drops the old cache before it opens the
// next, and TearDown() drops the last one before the base fixture's teardown runs. A test that
// wants its changes on disk must save before it calls Open() again.
class VocCacheTest : public UserDictTest {
protected:
    void TearDown() override {
        ReleaseAndClear(&cache_);
        UserDictTest::TearDown();
    }

    VocTestLanguage* Inner() const { return language_->Inner(); }

    // A dictionary of class-1 words.
    void WriteDictionary(const Texts& words, int wordsPerSegment = 6, int segmentsPerBlock = 6) {
        // Words per segment times segments per block sets how many words a block takes: the
        // defaults give 36, while 2 and 2 give 4, so twelve words make three blocks. The file at
        // Path() is replaced, so a cache must be opened after this call to see the new words.
        VocWriter writer(Inner()->packer, "VOCW", 1033);
        writer.wordsPerSegment = wordsPerSegment;
        writer.segmentsPerBlock = segmentsPerBlock;
        for (const std::string& w : words)
            writer.AddWord(w);
        WriteFileBytes(Path(), writer.BuildFile());
    }

    // The cache the manager opens in mode 1.
    CVELT_VocCache* Open(const char* name = "user.voc") {
        // Releasing first means that unsaved changes of the previous cache are gone, and the new
        // one starts from what the file holds now.
        ReleaseAndClear(&cache_);
        const tagVocSpec vocSpec{VELT_VOC_KIND_USER, VELT_CID_WORKING_STORAGE, name, nullptr};
        CVELT_IVoc* voc = nullptr;
        EXPECT_EQ(manager_->OpenVoc(&vocSpec, &voc, VELT_OPEN_CACHED), VELT_OK);
        // The cast adds no reference: cache_ takes over the one OpenVoc gave to voc, and
        // ReleaseAndClear(&cache_) is its matching release. It also proves that the cached mode
        // gave a cache and not some other vocabulary.
        cache_ = dynamic_cast<CVELT_VocCache*>(voc);
        EXPECT_NE(cache_, nullptr);
        return cache_;
    }

    // With duplicates at 1, an article the cache already holds is answered with
    // VELT_E_ENTRY_REFUSED; with 0 it is passed over silently and the call gives VELT_OK. In
    // neither case is the article recorded as a change.
    tagVELTErrorCode Add(const std::vector<_VELT_Article>& articles, int32_t duplicates = 1) {
        const tagWordRequest request = Articles(articles);
        return cache_->AddWords(&request, duplicates);
    }
    tagVELTErrorCode Remove(const std::vector<_VELT_Article>& articles) {
        const tagWordRequest request = Articles(articles);
        return cache_->RemoveWords(&request);
    }
    // Every code but VELT_OK counts as absent, so false does not tell a missing word from a lookup
    // that failed. Words of other classes than 1 have to be asked for with their own classes.
    bool Has(const std::string& word, std::initializer_list<int16_t> classes = {1}) {
        const _VELT_Article article = MakeArticle(word, classes);
        return cache_->HasWord(&article) == VELT_OK;
    }

    // Reads the file itself and not the cache, so comparing the result with Enumerated(cache_)
    // shows that a save wrote what lookups see. When count is given, it receives the file's word
    // count, which can be lower than the number of articles.
    Texts FileArticles(const char* name = "user.voc", int32_t* count = nullptr) {
        return ArticlesOfFile(Inner(), folder_, name, count);
    }

    // Saves the cache into a new file of the folder and gives its articles.
    Texts SaveCopy(const char* name, int32_t* count = nullptr) {
        // The target starts empty, as a save into a longer one is refused. Once this save succeeds
        // the cache takes no more changes, so a test calls SaveCopy as its last step on a cache or
        // opens a new one afterwards.
        MemoryFile* target = MemoryFile::Make();
        EXPECT_EQ(cache_->Save(target), VELT_OK);
        WriteFileBytes(Path(name), target->bytes);
        target->Release();
        return FileArticles(name, count);
    }

    CVELT_VocCache* cache_ = nullptr;
};

TEST_F(VocCacheTest, ChangesAreVisibleToEveryLookupAtOnce) {
    WriteDictionary({"alpha", "beta", "delta", "gamma"});
    const Bytes original = ReadFileBytes(Path());
    Open();
    ASSERT_NE(cache_, nullptr);
    EXPECT_EQ(WordCount(cache_), 4);
    EXPECT_EQ(cache_->IsModified(), 0);

    ASSERT_EQ(Add({MakeArticle("carrot")}), VELT_OK);
    EXPECT_TRUE(Has("carrot"));
    const _VELT_Article carrot = MakeArticle("carrot");
    const tagWordRequest query{VELT_REQUEST_ARTICLE, 0, 1, &carrot};
    // With no result to fill, the query only answers whether the article is there. It must agree
    // with HasWord and the enumerator right after the change, without a save in between.
    EXPECT_EQ(cache_->Query(&query, 0, nullptr), VELT_OK);
    EXPECT_EQ(Enumerated(cache_), (Texts{"alpha/1", "beta/1", "carrot/1", "delta/1", "gamma/1"}));
    EXPECT_EQ(WordCount(cache_), 5);
    EXPECT_EQ(cache_->IsModified(), 1);

    // A class-2 article {2, 0, 1} is no base variant: visible, but no word of the count.
    ASSERT_EQ(Add({MakeArticle("epsilon", {2, 0, 1})}), VELT_OK);
    EXPECT_TRUE(Has("epsilon", {2, 0, 1}));
    EXPECT_EQ(WordCount(cache_), 5);

    ASSERT_EQ(Remove({MakeArticle("beta")}), VELT_OK);
    EXPECT_FALSE(Has("beta"));
    // The count goes 4, then 5 with "carrot", stays 5 with "epsilon", and falls to 4 without
    // "beta". The enumerator still gives five articles, since it lists "epsilon" as well.
    EXPECT_EQ(WordCount(cache_), 4);
    EXPECT_EQ(Enumerated(cache_),
              (Texts{"alpha/1", "carrot/1", "delta/1", "epsilon/2.0.1", "gamma/1"}));
    EXPECT_EQ(cache_->AddedArticles().size(), 2u);
    EXPECT_EQ(cache_->RemovedArticles().size(), 1u);

    // Released without Save: the file is as it was.
    ReleaseAndClear(&cache_);
    EXPECT_EQ(ReadFileBytes(Path()), original);
}

TEST_F(VocCacheTest, WordFormsGoThroughTheLanguagesRealInflection) {
    VocWriter writer(Inner()->packer, "VOCW", 1033);
    writer.AddWord("cat", {2});
    WriteFileBytes(Path(), writer.BuildFile());
    Open();
    ASSERT_NE(cache_, nullptr);
    // "cats" is the second form of a class-2 word: its ending comes from the inflection.
    tagAnalysisItem items[4] = {};
    // The count goes in as the number of slots and comes out as the number of readings, so it must
    // be set to 4 again before the second call. A form without a reading is no error: the call
    // gives VELT_OK with a count of 0.
    uint64_t count = 4;
    EXPECT_EQ(cache_->FindWordForms("cats", 0, items, &count), VELT_OK);
    EXPECT_GE(count, 1u);
    count = 4;
    EXPECT_EQ(cache_->FindWordForms("catz", 0, items, &count), VELT_OK);
    EXPECT_EQ(count, 0u);
}

TEST_F(VocCacheTest, RecordedChangesCancelAndNoOpsRecordNothing) {
    WriteDictionary({"alpha", "beta", "delta", "gamma"});
    Open();
    ASSERT_NE(cache_, nullptr);
    // Compared further down, after "carrot" has come and gone and "beta" has gone and come back.
    // The comparison therefore also demands that packing the same words again gives the same
    // bytes.
    const std::vector<Bytes> before = Blocks(cache_);

    // Add, then remove: nothing left to save.
    ASSERT_EQ(Add({MakeArticle("carrot")}), VELT_OK);
    ASSERT_EQ(Remove({MakeArticle("carrot")}), VELT_OK);
    EXPECT_TRUE(cache_->AddedArticles().empty());
    EXPECT_TRUE(cache_->RemovedArticles().empty());
    EXPECT_FALSE(Has("carrot"));

    // Remove a word of the file, then add it back.
    ASSERT_EQ(Remove({MakeArticle("beta")}), VELT_OK);
    EXPECT_EQ(cache_->RemovedArticles().size(), 1u);
    ASSERT_EQ(Add({MakeArticle("beta")}), VELT_OK);
    EXPECT_TRUE(cache_->AddedArticles().empty());
    EXPECT_TRUE(cache_->RemovedArticles().empty());
    EXPECT_TRUE(Has("beta"));
    EXPECT_EQ(WordCount(cache_), 4);

    // Adding a word of the file changes nothing: 64 with reporting, 0 without, nothing recorded,
    // so a later removal is a real one.
    EXPECT_EQ(Add({MakeArticle("delta")}, 1), VELT_E_ENTRY_REFUSED);
    EXPECT_EQ(Add({MakeArticle("delta")}, 0), VELT_OK);
    EXPECT_TRUE(cache_->AddedArticles().empty());
    EXPECT_EQ(Blocks(cache_), before);
    ASSERT_EQ(Remove({MakeArticle("delta")}), VELT_OK);
    // The one entry is "delta"; the removal of "beta" was taken back by adding it again. The count
    // must still be 1 after the attempt to remove "zulu".
    EXPECT_EQ(cache_->RemovedArticles().size(), 1u);
    EXPECT_FALSE(Has("delta"));

    // Removing a word that is not there records nothing either.
    ASSERT_EQ(Remove({MakeArticle("zulu")}), VELT_OK);
    EXPECT_EQ(cache_->RemovedArticles().size(), 1u);

    // The same new article twice in one request: taken once, the second reported.
    EXPECT_EQ(Add({MakeArticle("omega"), MakeArticle("omega")}, 1), VELT_E_ENTRY_REFUSED);
    EXPECT_EQ(cache_->AddedArticles().size(), 1u);
    EXPECT_EQ(Enumerated(cache_), (Texts{"alpha/1", "beta/1", "gamma/1", "omega/1"}));

    // Adding then removing a word of the file and saving: the file loses it.
    ReleaseAndClear(&cache_);
    // Nothing was saved above, so the reopened cache has the file's four words again. Had the
    // ignored add of "alpha" been recorded, the removal would only cancel it and the saved copy
    // would keep the word.
    Open();
    ASSERT_EQ(Add({MakeArticle("alpha")}, 0), VELT_OK);
    ASSERT_EQ(Remove({MakeArticle("alpha")}), VELT_OK);
    EXPECT_EQ(SaveCopy("copy.voc"), (Texts{"beta/1", "delta/1", "gamma/1"}));
}

TEST_F(VocCacheTest, BlocksNoChangeTouchedStayByteIdentical) {
    // Three blocks of two segments of two words.
    WriteDictionary({"aaaaa", "abbbb", "accccc", "adddd", "kkkkk", "klll", "kmmm", "knnn", "ttttt",
                     "tuuu", "tvvv", "twww"},
                    2, 2);
    Open();
    ASSERT_NE(cache_, nullptr);
    ASSERT_EQ(cache_->GetKeyCount(), 3);
    const std::vector<Bytes> before = Blocks(cache_);

    // The word sorts after "knnn" and before "ttttt", so it belongs to the middle block. That
    // block then holds five words and is still not cut, which keeps the block numbers comparable
    // before and after.
    ASSERT_EQ(Add({MakeArticle("kooo")}), VELT_OK);
    ASSERT_EQ(cache_->GetKeyCount(), 3);
    const std::vector<Bytes> after = Blocks(cache_);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_NE(after[1], before[1]);
    EXPECT_EQ(after[2], before[2]);
    EXPECT_TRUE(Has("kooo"));
    EXPECT_TRUE(Has("klll"));

    // The same holds for a removal, and for what a Save into a file copies.
    ASSERT_EQ(Remove({MakeArticle("tuuu")}), VELT_OK);
    const std::vector<Bytes> removed = Blocks(cache_);
    EXPECT_EQ(removed[0], before[0]);
    // Compared with the state after the first change, not with the original, because adding "kooo"
    // has already rewritten this block. Only the block of "tuuu" may differ now.
    EXPECT_EQ(removed[1], after[1]);
    EXPECT_NE(removed[2], before[2]);
    EXPECT_EQ(SaveCopy("copy.voc"), Enumerated(cache_));
}

TEST_F(VocCacheTest, RebuildCutsCrowdedBlocksAndKeepsEveryWord) {
    WriteDictionary({"alpha", "omega"});
    Open();
    ASSERT_NE(cache_, nullptr);
    // Twenty first letters times fifteen second letters give 300 new words, from "baword" to
    // "uoword". With the two words of the file the cache must end up with 302.
    std::vector<_VELT_Article> many;
    Texts expected{"alpha/1", "omega/1"};
    // More than 32 segments of 8 words: the block is cut.
    for (char a = 'b'; a <= 'u'; ++a)
        for (char b = 'a'; b <= 'o'; ++b) {
            const std::string word = std::string(1, a) + b + "word";
            many.push_back(MakeArticle(word));
            expected.push_back(word + "/1");
        }
    // The words were appended in the order they were made, with "omega/1" near the front, while
    // the enumerator gives sorted order. The words starting with p to u belong behind "omega/1".
    std::sort(expected.begin(), expected.end());
    // An enumerator begun before the change reads on from its own copy of the block.
    CVELT_IEnumVoc* early = nullptr;
    // Begun while the single block holds only "alpha" and "omega". After the 300 words are added
    // its next article must still be "omega"; an enumerator reading the live block would run into
    // "baword" first.
    ASSERT_EQ(cache_->Enumerate(0, &early, VELT_ENUM_REQUEST_ARTICLES), VELT_OK);
    _VELT_Article article = {};
    tagWordResult item = {};
    item.slots = 1;
    item.buffer = &article;
    uint64_t size = VELT_ENUM_ITEM_SIZE;
    ASSERT_EQ(early->Next(&item, &size), VELT_OK);
    EXPECT_STREQ(article.word, "alpha");
    ASSERT_EQ(Add(many), VELT_OK);
    // Next takes the size by address, so it is set again before the second call and does not rely
    // on what the first call left in it.
    size = VELT_ENUM_ITEM_SIZE;
    EXPECT_EQ(early->Next(&item, &size), VELT_OK);
    EXPECT_STREQ(article.word, "omega");
    early->Release();
    EXPECT_GT(cache_->GetKeyCount(), 1);
    EXPECT_EQ(Enumerated(cache_), expected);
    for (const _VELT_Article& a : many)
        EXPECT_EQ(cache_->HasWord(&a), VELT_OK) << a.word;
    // All 302 words are of class 1 and so all of them count, which is why the word count can be
    // compared with the number of enumerated articles here.
    EXPECT_EQ(WordCount(cache_), static_cast<int32_t>(expected.size()));
    int32_t count = -1;
    EXPECT_EQ(SaveCopy("copy.voc", &count), expected);
    EXPECT_EQ(count, static_cast<int32_t>(expected.size()));
}

TEST_F(VocCacheTest, AGroupThatWouldNotFitOneBlockIsRefused) {
    WriteDictionary({"alpha", "omega"});
    Open();
    ASSERT_NE(cache_, nullptr);
    // Long words sharing their first 5 bytes stay in one block, more of them than it holds.
    std::vector<_VELT_Article> group;
    // Each word is "zzzzz", three letters that spell i in base 26, and 55 times "q", 63 letters in
    // all. Each digit is inserted in front of the one before it, so the lowest stands last: i = 27
    // gives "abb". The words are therefore distinct and already sorted.
    for (int i = 0; i < 1000; ++i) {
        std::string word = "zzzzz";
        for (int n = i, k = 0; k < 3; ++k, n /= 26)
            word.insert(word.begin() + 5, static_cast<char>('a' + n % 26));
        word += std::string(55, 'q');
        group.push_back(MakeArticle(word));
    }
    // The error code does not mean that the request left no trace. The articles are taken in list
    // order until one no longer fits, and those already taken stay in.
    EXPECT_EQ(Add(group, 0), VELT_E_BUFFER_TOO_SMALL);
    // The words before the refused one are in; the cache goes on taking changes and saves them.
    const size_t taken = cache_->AddedArticles().size();
    ASSERT_GT(taken, 0u);
    ASSERT_LT(taken, group.size());
    EXPECT_TRUE(Has(group[taken - 1].word));
    EXPECT_FALSE(Has(group[taken].word));
    ASSERT_EQ(Add({MakeArticle("beta")}), VELT_OK);
    EXPECT_TRUE(Has("beta"));
    // The three words besides the group are "alpha" and "omega" from the file and the "beta" added
    // after the refusal.
    EXPECT_EQ(SaveCopy("copy.voc").size(), taken + 3);
}

TEST_F(VocCacheTest, SaveIntoATargetWritesTheWholeCacheAndEndsChanges) {
    WriteDictionary({"alpha", "beta", "delta", "gamma"});
    const Bytes original = ReadFileBytes(Path());
    Open();
    ASSERT_NE(cache_, nullptr);
    ASSERT_EQ(Add({MakeArticle("carrot"), MakeArticle("epsilon", {2, 0, 1})}), VELT_OK);
    ASSERT_EQ(Remove({MakeArticle("alpha")}), VELT_OK);

    // A target that already holds more bytes cannot be cut: refused, and the cache still saves.
    MemoryFile* longer = MemoryFile::Make(Bytes(100000, 0x55));
    EXPECT_EQ(cache_->Save(longer), VELT_E_READ_WRITE);
    longer->Release();
    // Only a successful save into a target ends the changes. A failed one must leave this flag at
    // 0, or the save below would be refused too.
    EXPECT_EQ(cache_->SavedToTarget(), 0);

    int32_t count = -1;
    EXPECT_EQ(SaveCopy("copy.voc", &count), Enumerated(cache_));
    // Five articles are saved, "beta", "carrot", "delta", "epsilon" and "gamma", but the count is
    // 4 because "epsilon" with its classes {2, 0, 1} is not counted as a word.
    EXPECT_EQ(count, 4);
    // A save into a target leaves the cache's own file alone: the changes exist only in the copy,
    // and opening "user.voc" again would give the old words.
    EXPECT_EQ(ReadFileBytes(Path()), original);

    // Afterwards every change answers 2 and every Save 50.
    EXPECT_EQ(Add({MakeArticle("zulu")}), VELT_E_NOT_AVAILABLE);
    EXPECT_EQ(Remove({MakeArticle("beta")}), VELT_E_NOT_AVAILABLE);
    EXPECT_EQ(cache_->RemoveAll(), VELT_E_NOT_AVAILABLE);
    EXPECT_EQ(cache_->Save(nullptr), VELT_E_BAD_ARGUMENT);
    MemoryFile* again = MemoryFile::Make();
    EXPECT_EQ(cache_->Save(again), VELT_E_BAD_ARGUMENT);
    again->Release();
    // Lookups go on after the cache is closed to changes, and the refused requests have left no
    // mark: "beta" is still there and "zulu" is not.
    EXPECT_TRUE(Has("beta"));
    EXPECT_FALSE(Has("zulu"));
}

TEST_F(VocCacheTest, SaveReplaysTheChangesThroughTheModifier) {
    WriteDictionary({"alpha", "beta", "delta", "gamma"});
    Open();
    ASSERT_NE(cache_, nullptr);
    // Nothing changed: nothing is written.
    EXPECT_EQ(cache_->Save(nullptr), VELT_OK);
    // A save that writes leaves a backup beside the file, so the missing "user.bak" shows that the
    // modifier did not run for an unchanged cache.
    EXPECT_FALSE(std::filesystem::exists(Path("user.bak")));

    ASSERT_EQ(Add({MakeArticle("carrot"), MakeArticle("epsilon", {2, 0, 1})}), VELT_OK);
    ASSERT_EQ(Remove({MakeArticle("beta")}), VELT_OK);
    ASSERT_EQ(cache_->Save(nullptr), VELT_OK);
    int32_t count = -1;
    EXPECT_EQ(FileArticles("user.voc", &count), Enumerated(cache_));
    // Both counts are 4: one word came, one went, and "epsilon" counts in neither the file nor the
    // cache.
    EXPECT_EQ(count, WordCount(cache_));
    EXPECT_TRUE(std::filesystem::exists(Path("user.bak")));

    // The cache stays usable and modified; a second Save replays the same changes, which the
    // file already holds, and leaves it byte for byte as it is.
    EXPECT_EQ(cache_->IsModified(), 1);
    const Bytes saved = ReadFileBytes(Path());
    // The recorded changes are kept after a save, so this call adds "carrot" and "epsilon" to a
    // file that has them and removes "beta" from one that does not. Replaying has to treat both as
    // done already, without an error and without moving a byte.
    ASSERT_EQ(cache_->Save(nullptr), VELT_OK);
    EXPECT_EQ(ReadFileBytes(Path()), saved);

    // Further changes go on from there.
    ASSERT_EQ(Add({MakeArticle("zulu")}), VELT_OK);
    ASSERT_EQ(cache_->Save(nullptr), VELT_OK);
    EXPECT_EQ(FileArticles(), Enumerated(cache_));

    // A new cache over the saved file sees the same words.
    const Texts words = Enumerated(cache_);
    Open();
    EXPECT_EQ(Enumerated(cache_), words);
}

TEST_F(VocCacheTest, RemoveAllThenAddsThenSave) {
    WriteDictionary({"alpha", "beta", "delta", "gamma"});
    Open();
    ASSERT_NE(cache_, nullptr);
    ASSERT_EQ(Add({MakeArticle("carrot")}), VELT_OK);
    ASSERT_EQ(cache_->RemoveAll(), VELT_OK);
    // The clearing is kept as a flag of its own. "carrot", recorded before it, drops out of the
    // additions, as there is nothing left of it to replay.
    EXPECT_EQ(cache_->Cleared(), 1);
    EXPECT_EQ(cache_->GetKeyCount(), 0);
    EXPECT_EQ(WordCount(cache_), 0);
    EXPECT_TRUE(Enumerated(cache_).empty());
    EXPECT_TRUE(cache_->AddedArticles().empty());
    EXPECT_FALSE(Has("alpha"));
    EXPECT_FALSE(Has("carrot"));

    // Two words, one of them a word the file had.
    ASSERT_EQ(Add({MakeArticle("zulu"), MakeArticle("beta")}), VELT_OK);
    // "beta" counts as an addition although the file has it. After the clearing it can no longer
    // cancel against the file's word, since the save empties the file first and would lose it
    // otherwise.
    EXPECT_EQ(cache_->AddedArticles().size(), 2u);
    const Texts expected{"beta/1", "zulu/1"};
    EXPECT_EQ(Enumerated(cache_), expected);
    int32_t count = -1;
    EXPECT_EQ(SaveCopy("copy.voc", &count), expected);
    EXPECT_EQ(count, 2);

    // The same through the modifier, twice: the clearing is replayed too and gives the same
    // words again.
    Open();
    ASSERT_EQ(cache_->RemoveAll(), VELT_OK);
    ASSERT_EQ(Add({MakeArticle("zulu"), MakeArticle("beta")}), VELT_OK);
    ASSERT_EQ(cache_->Save(nullptr), VELT_OK);
    EXPECT_EQ(FileArticles("user.voc", &count), expected);
    EXPECT_EQ(count, 2);
    // The second replay starts from a file that already holds "beta" and "zulu". It gives two
    // words again because the file is cleared before the additions are put in; without that step
    // the additions would meet their own earlier result.
    ASSERT_EQ(cache_->Save(nullptr), VELT_OK);
    EXPECT_EQ(FileArticles("user.voc", &count), expected);
    EXPECT_EQ(count, 2);
}

TEST_F(VocCacheTest, AnEmptyFileTakesWords) {
    // A file of zero bytes has no header and no blocks, yet it opens as a cache without keys. The
    // first change has to build the first block from nothing, and it gets its words unsorted.
    WriteFileBytes(Path(), {});
    Open();
    ASSERT_NE(cache_, nullptr);
    EXPECT_EQ(cache_->GetKeyCount(), 0);
    ASSERT_EQ(Add({MakeArticle("beta"), MakeArticle("alpha")}), VELT_OK);
    EXPECT_EQ(Enumerated(cache_), (Texts{"alpha/1", "beta/1"}));
    ASSERT_EQ(cache_->Save(nullptr), VELT_OK);
    int32_t count = -1;
    EXPECT_EQ(FileArticles("user.voc", &count), (Texts{"alpha/1", "beta/1"}));
    EXPECT_EQ(count, 2);
}

TEST_F(VocCacheTest, BlocksWithValueAreasArePackedAndSavedWithThem) {
    VocWriter writer(Inner()->packer, "VOCW", 1033);
    writer.valueAreas = true;
    // The third argument is the word's value; "gamma" is left with the default. The change below
    // must pack the area again for a block that loses the word with value 8 and gains one with
    // value 9.
    writer.AddWord("alpha", {1}, 7).AddWord("beta", {1}, 8).AddWord("gamma");
    WriteFileBytes(Path(), writer.BuildFile());
    Open();
    ASSERT_NE(cache_, nullptr);
    ASSERT_EQ(cache_->ValueMode(), 1);
    ASSERT_EQ(Add({MakeArticle("delta", {1}, 9)}), VELT_OK);
    ASSERT_EQ(Remove({MakeArticle("beta")}), VELT_OK);
    EXPECT_TRUE(Has("delta"));
    EXPECT_TRUE(Has("alpha"));
    const Texts expected{"alpha/1", "delta/1", "gamma/1"};
    EXPECT_EQ(Enumerated(cache_), expected);
    MemoryFile* target = MemoryFile::Make();
    ASSERT_EQ(cache_->Save(target), VELT_OK);
    // Stops the test when the file is too short, because reading byte 28 of a shorter vector would
    // be undefined.
    ASSERT_GT(target->bytes.size(), 64u);
    EXPECT_EQ(target->bytes[28], 1);
    WriteFileBytes(Path("copy.voc"), target->bytes);
    target->Release();
    EXPECT_EQ(FileArticles("copy.voc"), expected);
}

TEST_F(VocCacheTest, RefusedRequestsChangeNothing) {
    WriteDictionary({"alpha", "beta"});
    Open();
    ASSERT_NE(cache_, nullptr);
    const _VELT_Article carrot = MakeArticle("carrot");
    // Changes are accepted only as articles. A request that carries a plain word is refused by
    // both AddWords and RemoveWords, because text alone does not give the classes an entry is
    // stored with.
    const tagWordRequest words{VELT_REQUEST_WORD, 0, 1, "carrot"};
    EXPECT_EQ(cache_->AddWords(&words, 0), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(cache_->RemoveWords(&words), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(cache_->AddWords(nullptr, 0), VELT_E_BAD_ARGUMENT);
    const tagWordRequest noText{VELT_REQUEST_ARTICLE, 0, 1, nullptr};
    EXPECT_EQ(cache_->AddWords(&noText, 0), VELT_E_BAD_ARGUMENT);
    // An article the packing cannot hold refuses the whole list before anything changes.
    _VELT_Article empty = MakeArticle("x");
    // Starts from a valid article and empties both the text and its length, so that the two agree
    // and the empty word is the only thing wrong with it.
    empty.word[0] = 0;
    empty.wordLength = 0;
    // "carrot" is valid and stands first, yet it must not get in: the articles are checked for
    // packing before the first one is placed. An error met while placing is different and leaves
    // the earlier articles in.
    EXPECT_EQ(Add({carrot, empty}), VELT_E_PACKING);
    EXPECT_FALSE(Has("carrot"));
    EXPECT_EQ(cache_->IsModified(), 0);
    EXPECT_TRUE(cache_->AddedArticles().empty());
    EXPECT_EQ(cache_->Reserved(), VELT_E_NOT_SUPPORTED);
}

TEST_F(VocCacheTest, CheckLanguage) {
    WriteDictionary({"alpha", "beta"});
    Open();
    ASSERT_NE(cache_, nullptr);
    VocTestLanguage* russian = VocTestLanguage::Make(1049);
    // The low ten bits of a LANGID are the primary language. 0x0809 and the cache's 1033 (0x0409)
    // both have 9 there and go together; 1049 (0x0419) has 25 and is refused.
    VocTestLanguage* british = VocTestLanguage::Make(0x0809);
    ASSERT_NE(russian, nullptr);
    ASSERT_NE(british, nullptr);
    EXPECT_EQ(cache_->CheckLanguage(nullptr, 0), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(cache_->CheckLanguage(russian->chars, 1), VELT_E_LANGUAGE);
    // Taking the LANGID the cache already has changes nothing, so the cache must not count as
    // modified.
    EXPECT_EQ(cache_->CheckLanguage(Inner()->chars, 1), VELT_OK);
    EXPECT_EQ(cache_->IsModified(), 0);
    // With 0 the call only checks whether the language fits. With 1, as below, the cache also
    // takes over the language's LANGID, and that alone makes it modified.
    EXPECT_EQ(cache_->CheckLanguage(british->chars, 0), VELT_OK);
    EXPECT_EQ(cache_->IsModified(), 0);
    EXPECT_EQ(cache_->CheckLanguage(british->chars, 1), VELT_OK);
    EXPECT_EQ(cache_->IsModified(), 1);
    tagVocStatInfo info = {};
    EXPECT_EQ(cache_->GetInfo(&info), VELT_OK);
    EXPECT_EQ(info.langId, 0x0809u);

    // Both saves write the LANGID the cache took.
    MemoryFile* target = MemoryFile::Make();
    ASSERT_EQ(cache_->Save(target), VELT_OK);
    ASSERT_GT(target->bytes.size(), kVocLangIdAt + 1);
    // The LANGID is stored low byte first: 0x09 followed by 0x08 gives 0x0809.
    EXPECT_EQ(target->bytes[kVocLangIdAt] | (target->bytes[kVocLangIdAt + 1] << 8), 0x0809);
    target->Release();
    Open();
    ASSERT_EQ(cache_->CheckLanguage(british->chars, 1), VELT_OK);
    // No word was added or removed, so it is the new LANGID alone that must make this save write
    // the file. A test for empty change lists would skip it.
    ASSERT_EQ(cache_->Save(nullptr), VELT_OK);
    const Bytes file = ReadFileBytes(Path());
    ASSERT_GT(file.size(), kVocLangIdAt + 1);
    EXPECT_EQ(file[kVocLangIdAt] | (file[kVocLangIdAt + 1] << 8), 0x0809);
    russian->Release();
    british->Release();
}

TEST_F(VocCacheTest, AnErrorMidListLeavesConsistentLookups) {
    // Block 1 of three is damaged (its segment count byte is 0): a word that falls into it
    // cannot be placed.
    VocWriter writer(Inner()->packer, "VOCW", 1033);
    writer.wordsPerSegment = 2;
    writer.segmentsPerBlock = 2;
    for (const char* w : {"aaaaa", "abbbb", "accccc", "adddd", "kkkkk", "klll", "kmmm", "knnn",
                          "ttttt", "tuuu", "tvvv", "twww"})
        writer.AddWord(w);
    Bytes image = writer.BuildFile();
    // VocOffsetAt gives the place in the image where the offset of block 1 is stored. The four
    // bytes there, low byte first, are put together into the position of the block itself.
    const size_t at = VocOffsetAt(image, 1);
    const uint32_t block1 = image[at] | (image[at + 1] << 8) | (image[at + 2] << 16) |
                            (static_cast<uint32_t>(image[at + 3]) << 24);
    image[block1] = 0;
    WriteFileBytes(Path(), image);
    Open();
    ASSERT_NE(cache_, nullptr);
    ASSERT_EQ(cache_->GetKeyCount(), 3);

    // The three words belong to blocks 0, 1 and 2 in this order. The second one meets the damaged
    // block, so the request ends with "abcde" done and "tzzz" not yet looked at.
    EXPECT_EQ(Add({MakeArticle("abcde"), MakeArticle("kooo"), MakeArticle("tzzz")}),
              VELT_E_NOT_AVAILABLE);
    // The article before the error is in, visible and recorded; the one after it is not.
    EXPECT_TRUE(Has("abcde"));
    EXPECT_FALSE(Has("tzzz"));
    ASSERT_EQ(cache_->AddedArticles().size(), 1u);
    EXPECT_STREQ(cache_->AddedArticles()[0].word, "abcde");
    // Although the call failed, the accepted article has already been built into the blocks. Work
    // left pending would make lookups disagree with the recorded additions.
    EXPECT_EQ(cache_->RebuildPending(), 0);
    // The damaged block shows as such; the others read on.
    const Texts texts = Enumerated(cache_);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "!"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "abcde/1"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "twww/1"), texts.end());
    // Later changes work as before.
    ASSERT_EQ(Add({MakeArticle("tzzz")}), VELT_OK);
    EXPECT_TRUE(Has("tzzz"));
    EXPECT_TRUE(Has("abcde"));
    EXPECT_TRUE(Has("aaaaa"));
}

TEST_F(VocCacheTest, FileKeysAndLetterMapsGiveWayToTheRebuiltTable) {
    // Keys of 3 bytes and letter-position maps, and block 1 damaged: after a change the table
    // has keys of 5 bytes and no maps (they described the old blocks), and every readable word
    // is still found, also one with a letter the old map of its block did not have.
    VocWriter writer(Inner()->packer, "VOCW", 1033);
    writer.wordsPerSegment = 2;
    writer.segmentsPerBlock = 2;
    writer.keyLength = 3;
    writer.maps = true;
    writer.alphabet = Inner()->Alphabet();
    for (const char* w : {"aaaaa", "abbbb", "accccc", "adddd", "kkkkk", "klll", "kmmm", "knnn",
                          "ttttt", "tuuu", "tvvv", "twww"})
        writer.AddWord(w);
    Bytes image = writer.BuildFile();
    // The damaged block is the third one, index 2, with "ttttt" to "twww". The block in the middle
    // stays readable, so "kqqq" can be added to it.
    const size_t at = VocOffsetAt(image, 2);
    const uint32_t block2 = image[at] | (image[at + 1] << 8) | (image[at + 2] << 16) |
                            (static_cast<uint32_t>(image[at + 3]) << 24);
    image[block2] = 0;
    WriteFileBytes(Path(), image);
    Open();
    ASSERT_NE(cache_, nullptr);
    ASSERT_EQ(cache_->GetKeyCount(), 3);
    ASSERT_NE(cache_->maps, nullptr);
    // The words of the middle block have only the letters k, l, m and n, so its old map has no
    // "q". If that map outlived the change, it would turn "kqqq" away even though the rebuilt
    // block holds it.
    EXPECT_FALSE(Has("kqqq"));

    ASSERT_EQ(Add({MakeArticle("kqqq")}), VELT_OK);
    EXPECT_EQ(cache_->keyLength, 5);
    EXPECT_EQ(cache_->maps, nullptr);
    // The middle block takes the fifth word without being cut, and the unreadable block keeps its
    // place in the table instead of being dropped. Its words, such as "tuuu", are not found.
    EXPECT_EQ(cache_->GetKeyCount(), 3);
    for (const char* w : {"aaaaa", "adddd", "kkkkk", "kqqq", "knnn"})
        EXPECT_TRUE(Has(w)) << w;
    EXPECT_FALSE(Has("tuuu"));
    // A second change starts from the rebuilt table with its keys of 5 bytes, no longer from the
    // file's, and must keep what the first change brought in.
    ASSERT_EQ(Add({MakeArticle("bbbbb")}), VELT_OK);
    EXPECT_TRUE(Has("bbbbb"));
    EXPECT_TRUE(Has("kqqq"));
}

TEST_F(VocCacheTest, TheManagerHandsOutTheFactory) {
    CVELT_IFactory* factory = nullptr;
    ASSERT_EQ(manager_->CreateVocCache(nullptr, &factory, nullptr), VELT_OK);
    ASSERT_NE(factory, nullptr);
    auto* cacheFactory = dynamic_cast<CVELT_FactoryVocCache*>(factory);
    ASSERT_NE(cacheFactory, nullptr);
    EXPECT_EQ(cacheFactory->Source(), manager_);
    EXPECT_EQ(cacheFactory->Manager(), manager_);

    WriteDictionary({"alpha", "beta"});
    const OpenDescriptor descriptor{VELT_VOC_KIND_USER, VELT_CID_WORKING_STORAGE, "user.voc",
                                    VELT_VOC_OPEN_PRELOAD_ALIAS};
    // The output starts as a pointer that is neither null nor valid, so the check after the call
    // shows that a refusal really clears it. The same trick is used for the factory and the direct
    // cache below.
    CVELT_IUnknown* made = reinterpret_cast<CVELT_IUnknown*>(1);
    EXPECT_EQ(factory->CreateInstance(nullptr, VELT_CID_MAIN_VOC, &made, &descriptor),
              VELT_E_NO_INTERFACE);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(factory->CreateInstance(nullptr, VELT_CID_VOCABULARY, &made, nullptr),
              VELT_E_BAD_ARGUMENT);
    const OpenDescriptor noStorage{VELT_VOC_KIND_USER, 99, "user.voc", 0};
    EXPECT_EQ(factory->CreateInstance(nullptr, VELT_CID_VOCABULARY, &made, &noStorage),
              VELT_E_NO_INTERFACE);
    // The exact error for a missing file is left open; what counts is that the call fails and
    // gives no object.
    const OpenDescriptor missing{VELT_VOC_KIND_USER, VELT_CID_WORKING_STORAGE, "missing.voc", 0};
    EXPECT_NE(factory->CreateInstance(nullptr, VELT_CID_VOCABULARY, &made, &missing), VELT_OK);
    EXPECT_EQ(made, nullptr);
    ASSERT_EQ(factory->CreateInstance(nullptr, VELT_CID_VOCABULARY, &made, &descriptor), VELT_OK);
    auto* cache = dynamic_cast<CVELT_VocCache*>(static_cast<CVELT_IVoc*>(made));
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->Manager(), manager_);
    EXPECT_EQ(cache->StorageId(), VELT_CID_WORKING_STORAGE);
    EXPECT_EQ(Enumerated(cache), (Texts{"alpha/1", "beta/1"}));
    // This reference belongs to the test and not to cache_, so the fixture's teardown would not
    // release it.
    made->Release();
    factory->Release();

    // The creators' refusals.
    EXPECT_EQ(manager_->CreateVocCache(nullptr, nullptr, nullptr), VELT_E_BAD_ARGUMENT);
    factory = reinterpret_cast<CVELT_IFactory*>(1);
    EXPECT_EQ(CreateFactoryVocCache(nullptr, &factory, nullptr, manager_), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(factory, nullptr);
    EXPECT_EQ(CreateFactoryVocCache(nullptr, &factory, manager_, nullptr), VELT_E_BAD_ARGUMENT);
    CVELT_VocCache* direct = reinterpret_cast<CVELT_VocCache*>(1);
    // The three calls leave out the storage, the source and the manager in turn, with the other
    // arguments valid, so each refusal can only come from the one that is null.
    EXPECT_EQ(CreateVocCache(nullptr, &direct, manager_, nullptr, "user.voc", manager_, 4),
              VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(direct, nullptr);
    EXPECT_EQ(CreateVocCache(nullptr, &direct, nullptr, folder_, "user.voc", manager_, 4),
              VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(CreateVocCache(nullptr, &direct, manager_, folder_, "user.voc", nullptr, 4),
              VELT_E_BAD_ARGUMENT);
    // A file without vocabulary descriptor has no word count: 50.
    VocWriter writer(Inner()->packer, "VOCW", 1033);
    writer.AddWord("alpha");
    writer.tag = "XX";
    WriteFileBytes(Path("plain.voc"), writer.BuildFile());
    EXPECT_EQ(CreateVocCache(nullptr, &direct, manager_, folder_, "plain.voc", manager_, 4),
              VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(direct, nullptr);
}

// Every class of primary language 25 gets the Russian cache; over a file in the language's
// packing it works with the language's packers and saves through the Russian modifier, which
// keeps that packing.
TEST_F(VocCacheTest, ARussianDictionaryInTheLanguagePackingGetsTheRussianCache) {
    // 1049 is 0x0419 and 2073 is 0x0819. Both have 25 in their low ten bits, so the choice of the
    // Russian cache must depend on the primary language and not on one full LANGID.
    for (uint16_t langId : {1049, 2073}) {
        SCOPED_TRACE(langId);
        // Each round builds its own language and manager, since the kind of cache follows from the
        // manager's language. Only the folder and the file path come from the fixture.
        ManagerLanguage* russian = ManagerLanguage::Make(langId, folder_, folder_);
        ASSERT_NE(russian, nullptr);
        CVELT_IVocManager* manager = nullptr;
        ASSERT_EQ(CreateVocManager(nullptr, &manager, russian), VELT_OK);
        CVELT_IFactory* factory = nullptr;
        ASSERT_EQ(manager->CreateVocCache(nullptr, &factory, nullptr), VELT_OK);
        EXPECT_NE(dynamic_cast<CVELT_FactoryVocCacheRus*>(factory), nullptr);
        ReleaseAndClear(&factory);
        VocWriter writer(russian->Inner()->packer, "VOCW", langId);
        writer.AddWord("alpha").AddWord("gamma");
        WriteFileBytes(Path(), writer.BuildFile());

        const tagVocSpec vocSpec{VELT_VOC_KIND_USER, VELT_CID_WORKING_STORAGE, "user.voc", nullptr};
        CVELT_IVoc* voc = nullptr;
        ASSERT_EQ(manager->OpenVoc(&vocSpec, &voc, VELT_OPEN_CACHED), VELT_OK);
        auto* cache = dynamic_cast<CVELT_VocCacheRus*>(voc);
        ASSERT_NE(cache, nullptr);
        // The state is 0 for a file in the language's packing, and again for the empty file below.
        // The save must keep that packing, which the mode byte of the saved file shows.
        EXPECT_EQ(cache->PackingState(), 0);
        EXPECT_EQ(cache->ReadPackingMode(nullptr, "user.voc"), VELT_E_BAD_ARGUMENT);
        EXPECT_EQ(cache->ReadPackingMode(folder_, nullptr), VELT_E_BAD_ARGUMENT);
        const _VELT_Article beta = MakeArticle("beta");
        const tagWordRequest request{VELT_REQUEST_ARTICLE, 0, 1, &beta};
        ASSERT_EQ(cache->AddWords(&request, 1), VELT_OK);
        EXPECT_EQ(cache->HasWord(&beta), VELT_OK);
        ASSERT_EQ(cache->Save(nullptr), VELT_OK);
        voc->Release();

        const Bytes saved = ReadFileBytes(Path());
        ASSERT_GT(saved.size(), size_t{VELT_VOC_PACKING_MODE_AT});
        EXPECT_EQ(saved[VELT_VOC_PACKING_MODE_AT], VELT_VOC_PACKING_LANGUAGE);
        EXPECT_EQ(ArticlesOfFile(russian->Inner(), folder_, "user.voc"),
                  (std::vector<std::string>{"alpha/1", "beta/1", "gamma/1"}));
        // An empty file has no packing yet: the language's.
        WriteFileBytes(Path(), {});
        ASSERT_EQ(manager->OpenVoc(&vocSpec, &voc, VELT_OPEN_CACHED), VELT_OK);
        cache = dynamic_cast<CVELT_VocCacheRus*>(voc);
        ASSERT_NE(cache, nullptr);
        EXPECT_EQ(cache->PackingState(), 0);
        voc->Release();
        manager->Release();
        russian->Release();
    }
}

// The invented dictionary's language with a folder for the storages 3 and 4, so that its real
// morphology and inflection analyse the cache's words.
class FolderLanguage : public CVELT_IUnknown {
public:
    FolderLanguage(CVELT_IUnknown* language, CVELT_IStorage* folder)
        : language_(AddRefed(language)), folder_(AddRefed(folder)) {}
    // The two storage ids are answered here before the wrapped language is asked, so its own
    // answer for them is hidden; every other id goes through to it. The folder is handed out with
    // a reference the caller has to release.
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override {
        if (!out) return VELT_E_NO_OUTPUT;
        *out = nullptr;
        if (id == VELT_CID_DICTIONARY_STORAGE || id == VELT_CID_WORKING_STORAGE) {
            *out = AddRefed(folder_);
            return VELT_OK;
        }
        return language_->QueryInterface(id, out);
    }

protected:
    ~FolderLanguage() {
        ReleaseAndClear(&language_);
        ReleaseAndClear(&folder_);
    }

private:
    CVELT_IUnknown* language_;
    CVELT_IStorage* folder_;
};

// The language's packer with a switch that makes every Put fail as a full block does, and a
// language object that hands it out.
class SwitchedPacker : public CVELT_IPack {
public:
    explicit SwitchedPacker(CVELT_IPack* inner) : inner_(AddRefed(inner)) {}
    // The inner packer answers for itself, so a pointer obtained this way goes past the switch.
    // The failure is only seen by code that calls Put on the object SwitchedLanguage handed out.
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override {
        return inner_->QueryInterface(id, out);
    }
    tagVELTErrorCode Begin(tagPackCursor* cursor, uint8_t* block, uint16_t size) override {
        return inner_->Begin(cursor, block, size);
    }
    tagVELTErrorCode SetValueArea(tagPackCursor* cursor, uint8_t* area, uint16_t capacity,
                                  int16_t wordCount) override {
        return inner_->SetValueArea(cursor, area, capacity, wordCount);
    }
    tagVELTErrorCode Put(tagPackCursor* cursor, _VELT_Article* article) override {
        // While the switch is on, the inner packer is not called, so the cursor stays as it was.
        return failPuts ? VELT_E_OUT_OF_MEMORY : inner_->Put(cursor, article);
    }
    tagVELTErrorCode Verify(CVELT_IUnPack* unpacker, const _VELT_Article* articles,
                            int32_t count) override {
        return inner_->Verify(unpacker, articles, count);
    }
    tagVELTErrorCode SetMode(int32_t mode) override { return inner_->SetMode(mode); }
    tagVELTErrorCode GetMode(int32_t* mode) override { return inner_->GetMode(mode); }

    // Starts off so that a cache can be created normally. The test turns it on and off while the
    // cache holds the packer.
    bool failPuts = false;

protected:
    ~SwitchedPacker() { ReleaseAndClear(&inner_); }

private:
    CVELT_IPack* inner_;
};

class SwitchedLanguage : public CVELT_IUnknown {
public:
    SwitchedLanguage(CVELT_IUnknown* language, SwitchedPacker* packer)
        : language_(AddRefed(language)), packer_(AddRefed(packer)) {}
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override {
        if (!out) return VELT_E_NO_OUTPUT;
        // Only the packer is replaced. Whatever else the cache asks its language for comes from
        // the wrapped language, so reading blocks works as usual while packing fails.
        if (id == VELT_CID_PACKER) {
            *out = AddRefed(packer_);
            return VELT_OK;
        }
        return language_->QueryInterface(id, out);
    }

protected:
    ~SwitchedLanguage() {
        ReleaseAndClear(&language_);
        ReleaseAndClear(&packer_);
    }

private:
    CVELT_IUnknown* language_;
    SwitchedPacker* packer_;
};

TEST_F(VocCacheTest, AChangeWhoseRebuildFailsIsRefusedAndLeavesTheLastCache) {
    WriteDictionary({"alpha", "beta", "gamma"});
    SwitchedPacker* packer = nullptr;
    ASSERT_EQ(NewComponent(&packer, Inner()->packer), VELT_OK);
    SwitchedLanguage* source = nullptr;
    ASSERT_EQ(NewComponent(&source, language_, packer), VELT_OK);
    // Created directly and not by the manager, whose own language would bring the ordinary packer.
    // The result goes into cache_, so the fixture releases it even when an assertion ends the test
    // early.
    ASSERT_EQ(CreateVocCache(nullptr, &cache_, source, folder_, "user.voc", manager_,
                             VELT_CID_WORKING_STORAGE),
              VELT_OK);
    const std::vector<Bytes> before = Blocks(cache_);

    // The change's block cannot be packed: the change is refused, nothing of it is recorded,
    // and lookups go on over the blocks that were there.
    packer->failPuts = true;
    // The packer's VELT_E_OUT_OF_MEMORY reaches the caller as VELT_E_BUFFER_TOO_SMALL, the same
    // code a group too large for one block gives.
    EXPECT_EQ(Add({MakeArticle("carrot")}), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(cache_->RebuildPending(), 0);
    EXPECT_TRUE(cache_->AddedArticles().empty());
    EXPECT_EQ(cache_->IsModified(), 0);
    // The old blocks may only be given up once the new ones are complete. Replacing them during
    // packing would leave a half-built table here.
    EXPECT_EQ(Blocks(cache_), before);
    EXPECT_FALSE(Has("carrot"));
    EXPECT_TRUE(Has("beta"));
    EXPECT_EQ(Enumerated(cache_), (Texts{"alpha/1", "beta/1", "gamma/1"}));

    // Later changes go on from the last cache; the refused one never comes back.
    packer->failPuts = false;
    ASSERT_EQ(Add({MakeArticle("delta")}), VELT_OK);
    EXPECT_FALSE(Has("carrot"));
    EXPECT_TRUE(Has("delta"));
    EXPECT_EQ(SaveCopy("copy.voc"), (Texts{"alpha/1", "beta/1", "delta/1", "gamma/1"}));
    ReleaseAndClear(&cache_);
    source->Release();
    packer->Release();
}

TEST(VocCacheAnalysisTest, WordFormsFollowTheChanges) {
    // Taken before the first object is made and compared after the block below has closed. The
    // inner braces matter: dict and dir must be destroyed before the count is read again.
    const int32_t live = VeltLiveReferences();
    {
        InventedDictionary dict;
        DictOptions options;
        options.trigram = false;
        ASSERT_EQ(dict.Open(options), VELT_OK);
        ScratchDir dir;
        CVELT_IStorage* folder = nullptr;
        ASSERT_EQ(CreateFolderStorage(dir.path().string().c_str(), &folder, 0), VELT_OK);
        FolderLanguage* language = nullptr;
        ASSERT_EQ(NewComponent(&language, dict.Language(), folder), VELT_OK);
        CVELT_IVocManager* manager = nullptr;
        ASSERT_EQ(CreateVocManager(nullptr, &manager, language), VELT_OK);

        void* out = nullptr;
        ASSERT_EQ(dict.Language()->QueryInterface(VELT_CID_PACKER, &out), VELT_OK);
        auto* packer = static_cast<CVELT_IPack*>(static_cast<CVELT_IUnknown*>(out));
        VocWriter writer(packer, "VOCW", 1033);
        writer.AddWord("green", {kDictNoun}).AddWord("walk", {kDictVerb});
        WriteFileBytes(dir.path() / "user.voc", writer.BuildFile());
        packer->Release();

        const tagVocSpec vocSpec{VELT_VOC_KIND_USER, VELT_CID_WORKING_STORAGE, "user.voc", nullptr};
        CVELT_IVoc* voc = nullptr;
        ASSERT_EQ(manager->OpenVoc(&vocSpec, &voc, VELT_OPEN_CACHED), VELT_OK);
        auto* cache = dynamic_cast<CVELT_VocCache*>(voc);
        ASSERT_NE(cache, nullptr);
        // The buffer and the count are set up anew for each word. The returned number is capped at
        // 8, the size of the buffer, whatever count the call reports.
        auto forms = [cache](const char* word) {
            tagAnalysisItem items[8] = {};
            uint64_t count = 8;
            EXPECT_EQ(cache->FindWordForms(word, 0, items, &count), VELT_OK) << word;
            return std::min<uint64_t>(count, 8);
        };
        EXPECT_EQ(forms("walked"), 1u);
        // "walked" is found through the verb "walk" in the file, while "talked" has no base word
        // yet. It must start to be found as soon as "talk" is added, with no save or reopening.
        EXPECT_EQ(forms("talked"), 0u);

        const std::vector<_VELT_Article> talk{MakeArticle("talk", {kDictVerb})};
        const tagWordRequest add = Articles(talk);
        ASSERT_EQ(cache->AddWords(&add, 0), VELT_OK);
        EXPECT_EQ(forms("talked"), 1u);
        EXPECT_EQ(forms("talking"), 1u);
        // Query for readings goes the same way.
        tagAnalysisItem items[4] = {};
        // The slots field tells how many readings the buffer can take, and count comes back with
        // how many there are. The request carries plain text, which is allowed for a query though
        // not for a change.
        tagWordResult result = {};
        result.kind = VELT_RESULT_READINGS;
        result.slots = 4;
        result.buffer = items;
        const tagWordRequest query{VELT_REQUEST_WORD, 0, 1, "talks"};
        EXPECT_EQ(cache->Query(&query, 0, &result), VELT_OK);
        EXPECT_EQ(result.count, 1u);
        EXPECT_STREQ(items[0].article.word, "talk");

        const std::vector<_VELT_Article> walk{MakeArticle("walk", {kDictVerb})};
        const tagWordRequest remove = Articles(walk);
        ASSERT_EQ(cache->RemoveWords(&remove), VELT_OK);
        EXPECT_EQ(forms("walked"), 0u);
        // Removing "walk" takes its forms away but leaves those of the noun "green", so the loss
        // is tied to the one entry and not to the morphology as a whole.
        EXPECT_EQ(forms("greens"), 1u);

        // These references are given back inside the block, so that what is still alive at its end
        // would show up as a difference in the final count.
        voc->Release();
        manager->Release();
        language->Release();
        folder->Release();
    }
    EXPECT_EQ(VeltLiveReferences(), live);
}

} // namespace
