// Changing and creating user dictionaries through the manager: every change reaches the file on
// Save and only then, new dictionaries stream their blocks and never touch an old file before
// Save, groups that could not be written are refused, and no failed save loses a word.
#include "store/vocmodify.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "store/charclass/charclass.h"
#include "base/componentids.h"
#include "store/container/bytes.h"
#include "store/container/exstorage.h"
#include "store/vocabulary.h"
#include "store/vocmanager.h"
#include "store/writers/scratch.h"
#include "testsupport/userdict.h"
#include "store/writers/vocwriter.h"

using namespace velt::test;

namespace {

tagWordRequest Request(const std::vector<_VELT_Article>& articles, int32_t kind = 1) {
    return tagWordRequest{kind, 0, articles.size(), articles.data()};
}

_VELT_Article NonBase(const std::string& word) {
    return MakeArticle(word, {2, 0, 1});
}

// Two-letter tails after a five-byte prefix: "abcde" + "aa", "ab", ... in ascending order.
std::string Tail(const std::string& prefix, int i) {
    return prefix + static_cast<char>('a' + i / 26 % 26) + static_cast<char>('a' + i % 26);
}

using FaultyCreateVoc = FaultyVocFile<CVELT_CreateVoc>;

class VocModifyTest : public UserDictTest {
protected:
    void TearDown() override {
        ReleaseAndClear(&voc_);
        UserDictTest::TearDown();
    }

    void WriteDictionary(const std::vector<_VELT_Article>& articles, const char* name = "user.voc",
                         int wordsPerSegment = 6) {
        VocWriter writer(Lang()->packer, "VOCW", 1033);
        writer.wordsPerSegment = wordsPerSegment;
        for (const _VELT_Article& a : articles)
            writer.Add(a);
        WriteFileBytes(Path(name), writer.BuildFile());
    }

    tagVELTErrorCode Modify(const char* name = "user.voc") {
        ReleaseAndClear(&voc_);
        const tagVocSpec vocSpec{VELT_VOC_KIND_USER, VELT_CID_DICTIONARY_STORAGE, name, nullptr};
        return manager_->CreateModifier(&vocSpec, &voc_);
    }
    tagVELTErrorCode Create(const char* name = "user.voc") {
        ReleaseAndClear(&voc_);
        const tagVocSpec vocSpec{VELT_VOC_KIND_USER, VELT_CID_DICTIONARY_STORAGE, name, nullptr};
        return manager_->CreateVocFile(&vocSpec, &voc_);
    }
    FaultyCreateVoc* CreateFaulty(const char* name = "user.voc") {
        ReleaseAndClear(&voc_);
        FaultyCreateVoc* made = nullptr;
        EXPECT_EQ(NewComponent(&made), VELT_OK);
        const tagVocSpec vocSpec{VELT_VOC_KIND_USER, VELT_CID_DICTIONARY_STORAGE, name, nullptr};
        EXPECT_EQ(made->Start(manager_, &vocSpec), VELT_OK);
        voc_ = made;
        return made;
    }

    tagVELTErrorCode Add(const std::vector<_VELT_Article>& articles, int32_t report = 1) {
        const tagWordRequest request = Request(articles);
        return voc_->AddWords(&request, report);
    }
    tagVELTErrorCode Remove(const std::vector<_VELT_Article>& articles) {
        const tagWordRequest request = Request(articles);
        return voc_->RemoveWords(&request);
    }

    std::vector<std::string> Articles(const char* name = "user.voc", int32_t* count = nullptr) {
        return ArticlesOfFile(Lang(), folder_, name, count);
    }
    // Whether a lookup in the file finds the word (class 1).
    bool Found(const char* word, const char* name = "user.voc") {
        CVELT_Voc* voc = nullptr;
        if (CreateVoc(nullptr, &voc, Lang(), folder_, name, 0, 0) != VELT_OK || !voc) {
            ReleaseAndClear(&voc);
            return false;
        }
        const _VELT_Article article = MakeArticle(word);
        const bool found = voc->HasWord(&article) == VELT_OK;
        voc->Release();
        return found;
    }

    // Distinct words per segment, per block, as the index reads the file.
    std::vector<std::vector<size_t>> Layout(const char* name = "user.voc") {
        std::vector<std::vector<size_t>> layout;
        CVELT_Voc* voc = nullptr;
        EXPECT_EQ(CreateVoc(nullptr, &voc, Lang(), folder_, name, 0, 0), VELT_OK);
        if (!voc) return layout;
        SWordIndexNode* root = SWordIndexNode::MakeRoot();
        EXPECT_EQ(root->Build(Lang()->unpacker, voc), VELT_OK);
        for (size_t b = 0; b < root->nodes.size(); ++b) {
            layout.emplace_back();
            tagWordPath path;
            path.index[1] = static_cast<int16_t>(b);
            path.index[2] = 0;
            EXPECT_EQ(root->LoadPath(Lang()->unpacker, &path, voc), VELT_OK);
            for (size_t q = 0; q < root->nodes[b]->nodes.size(); ++q) {
                path.index[2] = static_cast<int16_t>(q);
                EXPECT_EQ(root->LoadPath(Lang()->unpacker, &path, voc), VELT_OK);
                std::set<std::string> words;
                for (const _VELT_Article& a : root->nodes[b]->nodes[q]->articles)
                    words.insert(a.word);
                layout.back().push_back(words.size());
            }
        }
        SWordIndexNode::Free(root);
        voc->Release();
        return layout;
    }

    // Nothing but these files in the folder: no temporary file is left behind.
    void ExpectOnly(std::set<std::string> names) {
        std::set<std::string> present;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
            present.insert(entry.path().filename().string());
        EXPECT_EQ(present, names);
    }

    CVELT_IVoc* voc_ = nullptr;
};

TEST_F(VocModifyTest, AddAndRemoveArticles) {
    WriteDictionary({MakeArticle("apple"), MakeArticle("banana"), MakeArticle("cherry")});
    const Bytes original = ReadFileBytes(Path());
    ASSERT_EQ(Modify(), VELT_OK);
    EXPECT_EQ(Add({MakeArticle("date")}), VELT_OK);
    // The same article again: nothing changes; reported or not.
    EXPECT_EQ(Add({MakeArticle("date"), MakeArticle("elder")}), VELT_E_ENTRY_REFUSED);
    EXPECT_EQ(Add({MakeArticle("date")}, 0), VELT_OK);
    // A homonym with other class numbers is stored after the first; it is no base variant.
    EXPECT_EQ(Add({NonBase("date")}), VELT_OK);
    // Only the identical article is removed.
    EXPECT_EQ(Remove({NonBase("apple"), MakeArticle("banana")}), VELT_E_NO_INFORMATION);
    EXPECT_EQ(Remove({MakeArticle("cherry")}), VELT_OK);
    // Nothing reaches the file before Save.
    EXPECT_EQ(ReadFileBytes(Path()), original);
    EXPECT_EQ(voc_->IsModified(), 1);
    ASSERT_EQ(voc_->Save(nullptr), VELT_OK);
    int32_t count = 0;
    EXPECT_EQ(Articles("user.voc", &count),
              (std::vector<std::string>{"apple/1", "date/1", "date/2.0.1", "elder/1"}));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(ReadFileBytes(Path("user.bak")), original);
    ExpectOnly({"user.voc", "user.bak"});
    // A saved dictionary takes no more changes.
    EXPECT_EQ(Add({MakeArticle("fig")}), VELT_E_NOT_AVAILABLE);
    EXPECT_EQ(Remove({MakeArticle("apple")}), VELT_E_NOT_AVAILABLE);
    EXPECT_EQ(voc_->RemoveAll(), VELT_E_NOT_AVAILABLE);
}

TEST_F(VocModifyTest, BlocksNoChangeFellIntoAreCopiedUnchanged) {
    std::vector<_VELT_Article> articles;
    // Words of their own keys: the writer cuts blocks of 36 words.
    for (int i = 0; i < 120; ++i)
        articles.push_back(MakeArticle(Tail("ba", i) + "q"));
    WriteDictionary(articles);
    const auto blocksOf = [&]() {
        std::vector<Bytes> blocks;
        CVELT_Voc* voc = nullptr;
        EXPECT_EQ(CreateVoc(nullptr, &voc, Lang(), folder_, "user.voc", 0, 0), VELT_OK);
        if (!voc) return blocks;
        for (int16_t i = 0; i < voc->GetKeyCount(); ++i) {
            const uint8_t* block = nullptr;
            uint16_t length = 0;
            EXPECT_EQ(voc->GetKeyData(i, &block, &length), VELT_OK);
            blocks.emplace_back(block, block + length);
        }
        voc->Release();
        return blocks;
    };
    const std::vector<Bytes> before = blocksOf();
    ASSERT_GE(before.size(), 3u);
    ASSERT_EQ(Modify(), VELT_OK);
    // A word of the first block.
    ASSERT_EQ(Add({MakeArticle("baaab")}), VELT_OK);
    ASSERT_EQ(voc_->Save(nullptr), VELT_OK);
    const std::vector<Bytes> after = blocksOf();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_NE(after[0], before[0]);
    for (size_t i = 1; i < before.size(); ++i)
        EXPECT_EQ(after[i], before[i]) << i;
    EXPECT_EQ(Articles().size(), articles.size() + 1);
}

TEST_F(VocModifyTest, ValueAreasSurviveAChange) {
    // A dictionary whose segments carry additional-information values.
    VocWriter writer(Lang()->packer, "VOCW", 1033);
    writer.valueAreas = true;
    for (int i = 0; i < 60; ++i)
        writer.Add(MakeArticle(Tail("va", i) + "q", {1}, i % 3 ? 100 + i : -1));
    WriteFileBytes(Path(), writer.BuildFile());
    ASSERT_EQ(Modify(), VELT_OK);
    ASSERT_EQ(Add({MakeArticle("vaaab", {1}, 7)}), VELT_OK);
    ASSERT_EQ(voc_->Save(nullptr), VELT_OK);

    std::map<std::string, int32_t> values;
    for (const _VELT_Article& a : writer.Articles())
        values[a.word] = a.addInfoIndex;
    values["vaaab"] = 7;
    CVELT_Voc* voc = nullptr;
    ASSERT_EQ(CreateVoc(nullptr, &voc, Lang(), folder_, "user.voc", 0, 0), VELT_OK);
    EXPECT_EQ(voc->ValueMode(), 1);
    SWordIndexNode* root = SWordIndexNode::MakeRoot();
    ASSERT_EQ(root->Build(Lang()->unpacker, voc), VELT_OK);
    std::map<std::string, int32_t> stored;
    for (size_t b = 0; b < root->nodes.size(); ++b) {
        tagWordPath path;
        path.index[1] = static_cast<int16_t>(b);
        path.index[2] = 0;
        ASSERT_EQ(root->LoadPath(Lang()->unpacker, &path, voc), VELT_OK);
        for (size_t q = 0; q < root->nodes[b]->nodes.size(); ++q) {
            path.index[2] = static_cast<int16_t>(q);
            ASSERT_EQ(root->LoadPath(Lang()->unpacker, &path, voc), VELT_OK);
            for (const _VELT_Article& a : root->nodes[b]->nodes[q]->articles)
                stored[a.word] = a.addInfoIndex;
        }
    }
    SWordIndexNode::Free(root);
    voc->Release();
    EXPECT_EQ(stored, values);
}

TEST_F(VocModifyTest, RequestsOfAnotherKindAndReleaseWithoutSave) {
    WriteDictionary({MakeArticle("apple")});
    const Bytes original = ReadFileBytes(Path());
    ASSERT_EQ(Modify(), VELT_OK);
    const std::vector<_VELT_Article> one = {MakeArticle("banana")};
    tagWordRequest request = Request(one, 2);
    EXPECT_EQ(voc_->AddWords(&request, 1), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(voc_->RemoveWords(&request), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(voc_->AddWords(nullptr, 1), VELT_E_BAD_ARGUMENT);
    request = tagWordRequest{1, 0, 3, nullptr};
    EXPECT_EQ(voc_->AddWords(&request, 1), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(voc_->IsModified(), 0);
    EXPECT_EQ(Add(one), VELT_OK);
    ReleaseAndClear(&voc_);
    EXPECT_EQ(ReadFileBytes(Path()), original);
    ExpectOnly({"user.voc"});
}

TEST_F(VocModifyTest, RemoveAllWritesTheSmallestFile) {
    WriteDictionary({MakeArticle("apple"), NonBase("banana")});
    ASSERT_EQ(Modify(), VELT_OK);
    ASSERT_EQ(voc_->RemoveAll(), VELT_OK);
    EXPECT_EQ(voc_->IsModified(), 1);
    ASSERT_EQ(voc_->Save(nullptr), VELT_OK);
    EXPECT_EQ(ReadFileBytes(Path()).size(), VELT_VOC_EMPTY_FILE_SIZE);
    EXPECT_TRUE(Articles().empty());

    // An empty dictionary has nothing to remove.
    ASSERT_EQ(Modify(), VELT_OK);
    ASSERT_EQ(voc_->RemoveAll(), VELT_OK);
    EXPECT_EQ(voc_->IsModified(), 0);

    // Only words that are no base variants (word count 0) are still removed.
    WriteDictionary({NonBase("cherry")});
    ASSERT_EQ(Modify(), VELT_OK);
    ASSERT_EQ(voc_->RemoveAll(), VELT_OK);
    EXPECT_EQ(voc_->IsModified(), 1);
    ASSERT_EQ(voc_->Save(nullptr), VELT_OK);
    EXPECT_TRUE(Articles().empty());

    // After RemoveAll new words start a new dictionary.
    WriteDictionary({MakeArticle("apple"), MakeArticle("banana")});
    ASSERT_EQ(Modify(), VELT_OK);
    ASSERT_EQ(voc_->RemoveAll(), VELT_OK);
    ASSERT_EQ(Add({MakeArticle("zebra"), MakeArticle("apple")}), VELT_OK);
    ASSERT_EQ(voc_->Save(nullptr), VELT_OK);
    EXPECT_EQ(Articles(), (std::vector<std::string>{"apple/1", "zebra/1"}));
}

TEST_F(VocModifyTest, ASecondModifierOfTheSameFileIsRefused) {
    WriteDictionary({MakeArticle("apple")});
    ASSERT_EQ(Modify(), VELT_OK);
    CVELT_IVoc* second = reinterpret_cast<CVELT_IVoc*>(1);
    const tagVocSpec vocSpec{VELT_VOC_KIND_USER, VELT_CID_DICTIONARY_STORAGE, "user.voc", nullptr};
    EXPECT_EQ(manager_->CreateModifier(&vocSpec, &second), VELT_E_ACCESS_DENIED);
    EXPECT_EQ(second, nullptr);
    // Once the first is saved and gone the file is free again.
    ASSERT_EQ(Add({MakeArticle("banana")}), VELT_OK);
    ASSERT_EQ(voc_->Save(nullptr), VELT_OK);
    ReleaseAndClear(&voc_);
    EXPECT_EQ(Modify(), VELT_OK);
}

TEST_F(VocModifyTest, GroupsThatWouldNeedTooManySegmentsAreRefused) {
    // 1905 distinct words sharing their first five bytes fit one block even when cut into
    // 8-word segments; the next one would need a 255th segment.
    std::vector<_VELT_Article> group;
    for (int i = 0; i < VELT_INDEX_MAX_GROUP_WORDS; ++i)
        group.push_back(MakeArticle("ab" + Tail("cde", i) + static_cast<char>('a' + i / 676)));
    std::sort(group.begin(), group.end(), [](const _VELT_Article& a, const _VELT_Article& b) {
        return std::string(a.word) < std::string(b.word);
    });
    ASSERT_EQ(Create(), VELT_OK);
    ASSERT_EQ(Add(group), VELT_OK);
    const std::vector<_VELT_Article> extra = {MakeArticle("abcdezzz")};
    EXPECT_EQ(Add(extra), VELT_E_BUFFER_TOO_SMALL);
    ASSERT_EQ(voc_->Save(nullptr), VELT_OK);
    EXPECT_EQ(Articles().size(), group.size());

    ASSERT_EQ(Modify(), VELT_OK);
    EXPECT_EQ(Add(extra), VELT_E_BUFFER_TOO_SMALL);
    // Another group still takes words, and the dictionary stays writable.
    EXPECT_EQ(Add({MakeArticle("abcdf")}), VELT_OK);
    ASSERT_EQ(voc_->Save(nullptr), VELT_OK);
    const std::vector<std::string> stored = Articles();
    EXPECT_EQ(stored.size(), group.size() + 1);
    EXPECT_EQ(stored.back(), "abcdf/1");
}

// ---- new dictionaries --------------------------------------------------------------------------

TEST_F(VocModifyTest, CreateTakesAscendingArticlesOnly) {
    ASSERT_EQ(Create(), VELT_OK);
    EXPECT_EQ(Add({MakeArticle("melon"), MakeArticle("apple")}), VELT_E_BAD_ARGUMENT);
    // A repeated article stops the list when asked to, else it is skipped.
    EXPECT_EQ(Add({MakeArticle("melon"), MakeArticle("peach")}), VELT_E_ENTRY_REFUSED);
    // A homonym follows its word.
    EXPECT_EQ(Add({NonBase("melon")}), VELT_OK);
    EXPECT_EQ(Add({MakeArticle("peach"), MakeArticle("peach"), NonBase("peach")}, 0), VELT_OK);
    EXPECT_EQ(Add({MakeArticle("melon")}), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(Remove({MakeArticle("peach")}), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(voc_->RemoveAll(), VELT_E_NOT_SUPPORTED);
    ASSERT_EQ(voc_->Save(nullptr), VELT_OK);
    int32_t count = 0;
    EXPECT_EQ(Articles("user.voc", &count),
              (std::vector<std::string>{"melon/1", "melon/2.0.1", "peach/1", "peach/2.0.1"}));
    EXPECT_EQ(count, 2);
    ExpectOnly({"user.voc"});
}

TEST_F(VocModifyTest, CreateWithoutWordsWritesAnEmptyDictionary) {
    ASSERT_EQ(Create(), VELT_OK);
    // Nothing is made under the dictionary's name before Save.
    EXPECT_FALSE(std::filesystem::exists(Path()));
    ASSERT_EQ(voc_->Save(nullptr), VELT_OK);
    const Bytes bytes = ReadFileBytes(Path());
    ASSERT_EQ(bytes.size(), VELT_VOC_EMPTY_FILE_SIZE);
    EXPECT_EQ(std::string(bytes.begin() + 488, bytes.begin() + 490), "V5");
    int32_t count = -1;
    EXPECT_TRUE(Articles("user.voc", &count).empty());
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Add({MakeArticle("apple")}), VELT_E_NOT_AVAILABLE);
}

TEST_F(VocModifyTest, NewDictionariesCarryTheDescriptorOfTheirLanguage) {
    struct Case {
        uint16_t langId;
        const char* tag;
        uint16_t stored; // the LANGID field of the descriptor
        std::string word;
    };
    const Case cases[] = {
        {1049, "V4", 0, "\xE4\xEE\xEC"}, // Russian is the default of the old layout
        {0x0819, "V5", 0x0819, "\xE4\xEE\xEC"},
        {1031, "V5", 1031, "haus"},
    };
    // The neutral class belongs to no language.
    ManagerLanguage* neutral = ManagerLanguage::Make(0, folder_, folder_);
    ASSERT_NE(neutral, nullptr);
    CVELT_IVocManager* neutralManager = nullptr;
    ASSERT_EQ(CreateVocManager(nullptr, &neutralManager, neutral), VELT_OK);
    const tagVocSpec neutralSpec{VELT_VOC_KIND_USER, VELT_CID_DICTIONARY_STORAGE, "n.voc", nullptr};
    CVELT_IVoc* refused = reinterpret_cast<CVELT_IVoc*>(1);
    EXPECT_EQ(neutralManager->CreateVocFile(&neutralSpec, &refused), VELT_E_LANGUAGE);
    EXPECT_EQ(refused, nullptr);
    neutralManager->Release();
    neutral->Release();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.langId);
        ManagerLanguage* language = ManagerLanguage::Make(c.langId, folder_, folder_);
        ASSERT_NE(language, nullptr);
        CVELT_IVocManager* manager = nullptr;
        ASSERT_EQ(CreateVocManager(nullptr, &manager, language), VELT_OK);
        const tagVocSpec vocSpec{VELT_VOC_KIND_USER, VELT_CID_DICTIONARY_STORAGE, "lang.voc",
                                 nullptr};
        CVELT_IVoc* created = nullptr;
        ASSERT_EQ(manager->CreateVocFile(&vocSpec, &created), VELT_OK);
        const std::vector<_VELT_Article> words = {MakeArticle(c.word)};
        const tagWordRequest request = Request(words);
        EXPECT_EQ(created->AddWords(&request, 1), VELT_OK);
        ASSERT_EQ(created->Save(nullptr), VELT_OK);
        created->Release();
        const Bytes bytes = ReadFileBytes(Path("lang.voc"));
        ASSERT_GT(bytes.size(), kVocLangIdAt + 2);
        EXPECT_EQ(std::string(bytes.begin() + kVocTagAt, bytes.begin() + kVocTagAt + 2), c.tag);
        EXPECT_EQ(bytes[kVocLangIdAt] | bytes[kVocLangIdAt + 1] << 8, c.stored);
        int32_t count = 0;
        uint16_t langId = 0;
        EXPECT_EQ(manager->GetVocCount(&vocSpec, &count, &langId), VELT_OK);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(langId, c.langId);
        EXPECT_EQ(ArticlesOfFile(language->Inner(), folder_, "lang.voc"),
                  std::vector<std::string>{c.word + "/1"});
        manager->Release();
        language->Release();
    }
}

TEST_F(VocModifyTest, CreateLeavesAnOldFileAloneUntilSave) {
    WriteDictionary({MakeArticle("apple"), MakeArticle("banana")});
    const Bytes original = ReadFileBytes(Path());
    ASSERT_EQ(Create(), VELT_OK);
    ASSERT_EQ(Add({MakeArticle("cherry")}), VELT_OK);
    EXPECT_EQ(ReadFileBytes(Path()), original);
    ReleaseAndClear(&voc_);
    EXPECT_EQ(ReadFileBytes(Path()), original);
    ExpectOnly({"user.voc"});

    ASSERT_EQ(Create(), VELT_OK);
    ASSERT_EQ(Add({MakeArticle("cherry")}), VELT_OK);
    ASSERT_EQ(voc_->Save(nullptr), VELT_OK);
    // The new dictionary starts empty and replaces the old one without a backup.
    EXPECT_EQ(Articles(), (std::vector<std::string>{"cherry/1"}));
    ExpectOnly({"user.voc"});

    // An unsaved new dictionary leaves no file behind.
    ASSERT_EQ(Create("fresh.voc"), VELT_OK);
    ASSERT_EQ(Add({MakeArticle("apple")}), VELT_OK);
    ReleaseAndClear(&voc_);
    ExpectOnly({"user.voc"});
}

TEST_F(VocModifyTest, SaveTakesTheUtf16NameWhenGiven) {
    // The UTF-16 name is a full path, as storages take it; the ANSI one names the folder the
    // temporary file is made in.
    const std::u16string nameW =
        (dir_.path() / std::filesystem::path(u"\u0441\u043b\u043e\u0432\u0430.voc")).u16string();
    const tagVocSpec vocSpec{VELT_VOC_KIND_USER, VELT_CID_DICTIONARY_STORAGE, "plain.voc",
                             nameW.c_str()};
    ASSERT_EQ(manager_->CreateVocFile(&vocSpec, &voc_), VELT_OK);
    ASSERT_EQ(Add({MakeArticle("apple")}), VELT_OK);
    ASSERT_EQ(voc_->Save(nullptr), VELT_OK);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(nameW)));
    EXPECT_FALSE(std::filesystem::exists(Path("plain.voc")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(VocModifyTest, CreateWritesWholeGroupsPerBlock) {
    // 600 words sharing their first five bytes are one group: one block of 38 segments, 37 of
    // 16 words and one of 8.
    std::vector<_VELT_Article> group;
    for (int i = 0; i < 600; ++i)
        group.push_back(MakeArticle(Tail("abcde", i)));
    ASSERT_EQ(Create(), VELT_OK);
    ASSERT_EQ(Add(group), VELT_OK);
    ASSERT_EQ(voc_->Save(nullptr), VELT_OK);
    std::vector<size_t> expected(37, 16);
    expected.push_back(8);
    EXPECT_EQ(Layout(), (std::vector<std::vector<size_t>>{expected}));

    // Groups of 100 words: a block is written as soon as 512 words are pending, and never
    // splits a group.
    std::vector<_VELT_Article> groups;
    for (int g = 0; g < 12; ++g)
        for (int i = 0; i < 100; ++i)
            groups.push_back(
                MakeArticle(Tail(std::string("grou") + static_cast<char>('a' + g), i)));
    ASSERT_EQ(Create("groups.voc"), VELT_OK);
    ASSERT_EQ(Add(groups), VELT_OK);
    ASSERT_EQ(voc_->Save(nullptr), VELT_OK);
    const auto layout = Layout("groups.voc");
    size_t total = 0;
    for (const auto& block : layout) {
        size_t words = 0;
        for (size_t segment : block)
            words += segment;
        EXPECT_EQ(words % 100, 0u);
        EXPECT_LE(words, 600u);
        total += words;
    }
    EXPECT_EQ(total, groups.size());
    EXPECT_GT(layout.size(), 1u);
    EXPECT_EQ(Articles("groups.voc").size(), groups.size());
}

TEST_F(VocModifyTest, FailedWritesOfANewDictionaryLoseNoWord) {
    WriteDictionary({MakeArticle("apple")});
    const Bytes original = ReadFileBytes(Path());
    std::vector<_VELT_Article> words;
    for (int g = 0; g < 8; ++g)
        for (int i = 0; i < 150; ++i)
            words.push_back(MakeArticle(Tail(std::string("word") + static_cast<char>('a' + g), i)));
    // Five groups of 150: the first block (450 words) is written when the fifth group begins.
    const std::vector<_VELT_Article> first(words.begin(), words.begin() + 750);
    const std::vector<_VELT_Article> rest(words.begin() + 750, words.end());

    struct Case {
        const char* what;
        int64_t writable; // bytes the temporary file takes before the fault
        bool duringAdd;   // the fault hits a block streamed by AddWords, else the Save
        int replaces;     // replaces that fail
    };
    const Case cases[] = {
        {"header", 100, true, 0},
        {"streamed block", 2000, true, 0},
        {"last blocks", -1, false, 0},
        {"replace", -1, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(Path(), original);
        FaultyCreateVoc* created = CreateFaulty();
        created->failReplaces = c.replaces;
        if (c.duringAdd) {
            created->failing->writable = c.writable;
            EXPECT_NE(Add(first), VELT_OK);
            created->failing->writable = -1;
            // The list stopped at the fifth group's first word; the failed block is written with
            // the next one.
            const std::vector<_VELT_Article> again(first.begin() + 600, first.end());
            ASSERT_EQ(Add(again), VELT_OK);
            ASSERT_EQ(Add(rest), VELT_OK);
        } else {
            ASSERT_EQ(Add(first), VELT_OK);
            ASSERT_EQ(Add(rest), VELT_OK);
            if (c.replaces == 0) created->failing->writable = 0;
        }
        const int attempts = std::max(c.replaces, c.duringAdd ? 0 : 1);
        for (int i = 0; i < attempts; ++i) {
            EXPECT_NE(voc_->Save(nullptr), VELT_OK);
            EXPECT_EQ(ReadFileBytes(Path()), original);
        }
        created->failing->writable = -1;
        ASSERT_EQ(voc_->Save(nullptr), VELT_OK);
        const std::vector<std::string> stored = Articles();
        ASSERT_EQ(stored.size(), words.size());
        for (size_t i = 0; i < words.size(); ++i)
            EXPECT_EQ(stored[i], ArticleText(words[i]));
        ReleaseAndClear(&voc_);
        ExpectOnly({"user.voc"});
    }
}

TEST_F(VocModifyTest, LetterMapsFollowTheTextNotTheLengthField) {
    // Articles whose length field disagrees with their text, both shorter and longer.
    std::vector<_VELT_Article> words;
    for (int i = 0; i < 40; ++i)
        words.push_back(MakeArticle(Tail("maple", i)));
    words[3].wordLength = 2;
    words[17].wordLength = 60;
    ASSERT_EQ(Create(), VELT_OK);
    ASSERT_EQ(Add(words), VELT_OK);
    ASSERT_EQ(voc_->Save(nullptr), VELT_OK);
    ReleaseAndClear(&voc_);
    CVELT_Voc* voc = nullptr;
    ASSERT_EQ(CreateVoc(nullptr, &voc, Lang(), folder_, "user.voc", 0, 0), VELT_OK);
    for (const _VELT_Article& a : words) {
        const _VELT_Article asked = MakeArticle(a.word);
        EXPECT_EQ(voc->HasWord(&asked), VELT_OK) << a.word;
    }
    voc->Release();
}

// ---- damaged files -----------------------------------------------------------------------------

// Three blocks of four words in segments of two: apple .. cider | dance .. duck | dune .. earth.
VocWriter DamageFixture(CVELT_IPack* packer) {
    VocWriter writer(packer, "VOCW", 1033);
    writer.wordsPerSegment = 2;
    writer.segmentsPerBlock = 2;
    for (const char* w : {"apple", "bake", "cake", "cider", "dance", "deer", "dial", "duck", "dune",
                          "dusk", "eagle", "earth"})
        writer.AddWord(w);
    return writer;
}

TEST_F(VocModifyTest, ADamagedBlockRefusesChangesAndIsSavedAsItIs) {
    VocWriter writer = DamageFixture(Lang()->packer);
    Bytes image = writer.BuildFile();
    ASSERT_EQ(writer.Plan().blocks.size(), 3u);
    // The middle block's second segment ends past the block: the first reads, the second not.
    const size_t block = LoadU32(image.data() + VocOffsetAt(image, 1));
    const Bytes sound(image.begin() + static_cast<ptrdiff_t>(block),
                      image.begin() +
                          static_cast<ptrdiff_t>(block + writer.Plan().blocks[1].size()));
    image[block + 5] = 0xFF;
    image[block + 6] = 0x7F;
    const Bytes damaged(image.begin() + static_cast<ptrdiff_t>(block),
                        image.begin() + static_cast<ptrdiff_t>(block + sound.size()));
    WriteFileBytes(Path(), image);
    ASSERT_EQ(Modify(), VELT_OK);
    // Every change that falls into the block is refused, also after the first.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Add({MakeArticle("dazzle")}), VELT_E_NOT_AVAILABLE);
        EXPECT_EQ(Remove({MakeArticle("deer")}), VELT_E_NOT_AVAILABLE);
    }
    ASSERT_EQ(Add({MakeArticle("apricot"), MakeArticle("eel")}), VELT_OK);
    ASSERT_EQ(voc_->Save(nullptr), VELT_OK);
    // The block was copied byte for byte: the words it held are all still in the file.
    const Bytes saved = ReadFileBytes(Path());
    EXPECT_NE(std::search(saved.begin(), saved.end(), damaged.begin(), damaged.end()), saved.end());
    ReleaseAndClear(&voc_);
    // With its table mended the block reads whole again, beside the added words.
    Bytes mended = saved;
    const auto at = std::search(mended.begin(), mended.end(), damaged.begin(), damaged.end());
    ASSERT_NE(at, mended.end());
    std::copy(sound.begin(), sound.end(), at);
    WriteFileBytes(Path("mended.voc"), mended);
    EXPECT_EQ(Articles("mended.voc"),
              (std::vector<std::string>{"apple/1", "apricot/1", "bake/1", "cake/1", "cider/1",
                                        "dance/1", "deer/1", "dial/1", "duck/1", "dune/1", "dusk/1",
                                        "eagle/1", "earth/1", "eel/1"}));
}

TEST_F(VocModifyTest, ASegmentWithUnreadableWordsIsNeverRepackedWithoutThem) {
    VocWriter writer = DamageFixture(Lang()->packer);
    const Bytes sound = writer.BuildFile();
    const size_t block = LoadU32(sound.data() + VocOffsetAt(sound, 1));
    const size_t length = writer.Plan().blocks[1].size();
    // A byte of the middle block's second segment whose damage leaves its first word readable
    // (so the word is placed there) but not the word after it.
    auto secondWordBreaks = [&](const Bytes& image) {
        const uint8_t* bytes = image.data() + block;
        CSegIter iter(Lang()->unpacker);
        _VELT_Article first = {};
        _VELT_Article second = {};
        return iter.Begin(bytes, 1, 0, static_cast<uint16_t>(length)) &&
               iter.Next(&first) == VELT_OK && std::string(first.word) == "dial" &&
               iter.Next(&second) != VELT_OK;
    };
    Bytes image;
    for (size_t at = block + 7; at < block + length && image.empty(); ++at) {
        Bytes candidate = sound;
        candidate[at] ^= 0xFF;
        if (secondWordBreaks(candidate)) image = candidate;
    }
    ASSERT_FALSE(image.empty()) << "no byte breaks only the second word";
    WriteFileBytes(Path(), image);
    ASSERT_EQ(Modify(), VELT_OK);
    // The first change that falls into the segment finds it damaged; so does every later one.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Add({MakeArticle("dim")}), VELT_E_NOT_AVAILABLE) << i;
    ASSERT_EQ(Add({MakeArticle("apricot")}), VELT_OK);
    ASSERT_EQ(voc_->Save(nullptr), VELT_OK);
    ReleaseAndClear(&voc_);
    // The damaged block went over unchanged, with the word that could not be read.
    const Bytes saved = ReadFileBytes(Path());
    const Bytes damaged(image.begin() + static_cast<ptrdiff_t>(block),
                        image.begin() + static_cast<ptrdiff_t>(block + length));
    EXPECT_NE(std::search(saved.begin(), saved.end(), damaged.begin(), damaged.end()), saved.end());
}

TEST_F(VocModifyTest, AKeyThatDisagreesWithItsBlockIsDamagedAndNothingGoesOutOfOrder) {
    VocWriter writer = DamageFixture(Lang()->packer);
    Bytes image = writer.BuildFile();
    // Key 2 "dune" with two bytes swapped reads "dnue": still ascending, and the plain byte sum
    // of the table is the same, so the file opens.
    const size_t key = VocKeyTableAt(image) + 2 * VocKeyLength(image);
    ASSERT_EQ(image[key + 1], 'u');
    std::swap(image[key + 1], image[key + 2]);
    WriteFileBytes(Path(), image);
    ASSERT_EQ(Modify(), VELT_OK);
    // "dog" sorts after the key but before "duck" of the block before: it would go out of order.
    EXPECT_EQ(Add({MakeArticle("dog")}), VELT_E_NOT_AVAILABLE);
    ASSERT_EQ(Add({MakeArticle("beach")}), VELT_OK);
    ASSERT_EQ(voc_->Save(nullptr), VELT_OK);
    ReleaseAndClear(&voc_);
    EXPECT_EQ(Articles(),
              (std::vector<std::string>{"apple/1", "bake/1", "beach/1", "cake/1", "cider/1",
                                        "dance/1", "deer/1", "dial/1", "duck/1", "dune/1", "dusk/1",
                                        "eagle/1", "earth/1"}));
    // The mended key lets lookups reach the block's words, and the last word of the block
    // before, which the damaged key had put out of their reach.
    for (const char* word : {"duck", "dune", "earth"})
        EXPECT_TRUE(Found(word)) << word;
}

// Damage that leaves the key as it was: the block is copied with its own key, so it stays as
// unreadable as it was, nothing comes back into reach, and every word added is found.
TEST_F(VocModifyTest, ACopiedBlockWhoseOnlyFaultIsNotItsKeyKeepsItsKey) {
    const std::vector<std::string> readable = {"apple/1", "bake/1", "beach/1", "cake/1", "cider/1",
                                               "dance/1", "deer/1", "dial/1",  "duck/1"};
    struct Case {
        const char* what;
        const char* word;   // the text block 2's first word "dune" becomes
        const char* key;    // the text its key "dune" becomes
        const char* change; // "-w": removed, "+w": added, before the save
    };
    const std::vector<Case> cases = {
        // A damaged first word above the key, the block in order: only the key table's check (a
        // byte sum) tells it from a damaged key, which would not have passed it.
        {"first word above its key", "dunk", "dune", ""},
        // Out of order behind the word after it.
        {"first word out of order", "dxne", "dune", ""},
        // Below the block before's last word: keyed "dane", it would load, damage and all.
        {"first word below its key", "dane", "dune", ""},
        // The damage doubles a word of the block before; once removed there it must not come
        // back out of the damaged block.
        {"first word doubling a removed one", "deer", "dune", "-deer"},
        // A key above its first word: a word between the two goes to the block before, so the
        // first word cannot become the key without putting that word out of reach.
        {"key above its first word", "dune", "dvme", "+dunf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture with the damaged word written in, and the key table as it was before
        // the damage (its check made over the key it had).
        VocWriter writer(Lang()->packer, "VOCW", 1033);
        writer.wordsPerSegment = 2;
        writer.segmentsPerBlock = 2;
        for (const char* w : {"apple", "bake", "cake", "cider", "dance", "deer", "dial", "duck",
                              c.word, "dusk", "eagle", "earth"})
            writer.AddWord(w);
        Bytes image = writer.BuildFile();
        ASSERT_EQ(writer.Plan().blocks.size(), 3u);
        const size_t table = VocKeyTableAt(image);
        const size_t key = table + 2 * VocKeyLength(image);
        std::copy(c.key, c.key + 4, image.begin() + static_cast<ptrdiff_t>(key));
        const size_t tableBytes = VocStoredKeys(image) * (VocKeyLength(image) + 4u);
        uint8_t check = 0;
        for (size_t i = 0; i < tableBytes; ++i)
            check = static_cast<uint8_t>(check + image[table + i]);
        image[kVocTableCheckAt] = check;
        const size_t block = LoadU32(image.data() + VocOffsetAt(image, 2));
        const size_t end = block + writer.Plan().blocks[2].size();
        const Bytes damaged(image.begin() + static_cast<ptrdiff_t>(block),
                            image.begin() + static_cast<ptrdiff_t>(end));
        WriteFileBytes(Path(), image);
        ASSERT_EQ(Modify(), VELT_OK);
        if (c.change[0] == '-') {
            ASSERT_EQ(Remove({MakeArticle(c.change + 1)}), VELT_OK);
        } else if (c.change[0] == '+') {
            ASSERT_EQ(Add({MakeArticle(c.change + 1)}), VELT_OK);
        }
        ASSERT_EQ(Add({MakeArticle("beach")}), VELT_OK);
        ASSERT_EQ(voc_->Save(nullptr), VELT_OK);
        ReleaseAndClear(&voc_);
        std::vector<std::string> expected = readable;
        if (c.change[0] == '-')
            expected.erase(
                std::find(expected.begin(), expected.end(), std::string(c.change + 1) + "/1"));
        if (c.change[0] == '+') expected.push_back(std::string(c.change + 1) + "/1");
        EXPECT_EQ(ReadableArticlesOfFile(Lang(), folder_, "user.voc"), expected);
        for (const std::string& text : expected)
            EXPECT_TRUE(Found(text.substr(0, text.find('/')).c_str())) << text;
        // The damaged block itself went over byte for byte.
        const Bytes saved = ReadFileBytes(Path());
        EXPECT_NE(std::search(saved.begin(), saved.end(), damaged.begin(), damaged.end()),
                  saved.end());
    }
}

// Words that read but out of order: a word placed among them would be out of order too, and a
// lookup would miss it or a word beside it. The block is damaged: changes into it are refused
// and Save copies it as it is.
TEST_F(VocModifyTest, WordsThatReadOutOfOrderAreDamage) {
    struct Case {
        const char* what;
        std::vector<const char*> middle; // the middle block's words as stored, two a segment
        const char* added;               // a word that falls into the block
        std::vector<std::string> read;   // what of the block still reads
    };
    const std::vector<Case> cases = {
        {"a segment out of order", {"dance", "deer", "duck", "dial"}, "dug", {"dance/1", "deer/1"}},
        {"segments out of order", {"dial", "duck", "dance", "deer"}, "dog", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VocWriter writer(Lang()->packer, "VOCW", 1033);
        writer.wordsPerSegment = 2;
        writer.segmentsPerBlock = 2;
        std::vector<const char*> words = {"apple", "bake", "cake", "cider"};
        words.insert(words.end(), c.middle.begin(), c.middle.end());
        for (const char* w : {"dune", "dusk", "eagle", "earth"})
            words.push_back(w);
        for (const char* w : words)
            writer.AddWord(w);
        const Bytes image = writer.BuildFile();
        ASSERT_EQ(writer.Plan().blocks.size(), 3u);
        const size_t block = LoadU32(image.data() + VocOffsetAt(image, 1));
        const Bytes middle(image.begin() + static_cast<ptrdiff_t>(block),
                           image.begin() + static_cast<ptrdiff_t>(block) +
                               static_cast<ptrdiff_t>(writer.Plan().blocks[1].size()));
        WriteFileBytes(Path(), image);
        ASSERT_EQ(Modify(), VELT_OK);
        EXPECT_EQ(Add({MakeArticle(c.added)}), VELT_E_NOT_AVAILABLE);
        ASSERT_EQ(Add({MakeArticle("beach"), MakeArticle("eel")}), VELT_OK);
        ASSERT_EQ(voc_->Save(nullptr), VELT_OK);
        ReleaseAndClear(&voc_);
        const Bytes saved = ReadFileBytes(Path());
        EXPECT_NE(std::search(saved.begin(), saved.end(), middle.begin(), middle.end()),
                  saved.end());
        std::vector<std::string> expected = {"apple/1", "bake/1", "beach/1", "cake/1", "cider/1"};
        expected.insert(expected.end(), c.read.begin(), c.read.end());
        for (const char* text : {"dune/1", "dusk/1", "eagle/1", "earth/1", "eel/1"})
            expected.push_back(text);
        EXPECT_EQ(ReadableArticlesOfFile(Lang(), folder_, "user.voc"), expected);
        for (const char* word : {"apple", "beach", "cider", "dune", "eel"})
            EXPECT_TRUE(Found(word)) << word;
    }
}

// ---- many changes against a reference ----------------------------------------------------------

TEST_F(VocModifyTest, RandomChangesMatchAReference) {
    std::mt19937 random(20261216);
    // Words from a few crowded groups sharing their first five bytes and a scattering of others.
    std::vector<std::string> pool;
    for (const char* prefix : {"mahog", "manda", "mango"})
        for (int i = 0; i < 120; ++i)
            pool.push_back(Tail(prefix, i * 5 + 1));
    for (int i = 0; i < 200; ++i) {
        std::string word;
        const int length = 2 + static_cast<int>(random() % 9);
        for (int j = 0; j < length; ++j)
            word += static_cast<char>('a' + random() % 26);
        pool.push_back(word);
    }
    const auto article = [&](size_t index, bool base) {
        return base ? MakeArticle(pool[index]) : NonBase(pool[index]);
    };
    // The reference: article texts; base articles count as words.
    std::map<std::string, bool> reference;

    // Start from a dictionary written by CreateVoc.
    std::vector<std::pair<std::string, _VELT_Article>> initial;
    for (size_t i = 0; i < pool.size(); i += 3)
        initial.emplace_back(pool[i], article(i, true));
    std::sort(initial.begin(), initial.end(), [&](const auto& a, const auto& b) {
        return Lang()->chars->CompareText(a.first.c_str(), b.first.c_str()) < 0;
    });
    initial.erase(std::unique(initial.begin(), initial.end(),
                              [](const auto& a, const auto& b) { return a.first == b.first; }),
                  initial.end());
    std::vector<_VELT_Article> sorted;
    for (const auto& [word, a] : initial) {
        sorted.push_back(a);
        reference[ArticleText(a)] = true;
    }
    ASSERT_EQ(Create(), VELT_OK);
    ASSERT_EQ(Add(sorted), VELT_OK);
    ASSERT_EQ(voc_->Save(nullptr), VELT_OK);
    ASSERT_EQ(Modify(), VELT_OK);

    const auto check = [&](int step) {
        SCOPED_TRACE(step);
        int32_t count = -1;
        const std::vector<std::string> stored = Articles("user.voc", &count);
        std::set<std::string> expected;
        int32_t words = 0;
        for (const auto& [text, base] : reference) {
            expected.insert(text);
            words += base ? 1 : 0;
        }
        EXPECT_EQ(std::set<std::string>(stored.begin(), stored.end()), expected);
        EXPECT_EQ(stored.size(), expected.size());
        EXPECT_EQ(count, words);
    };

    for (int step = 1; step <= 10000; ++step) {
        const size_t index = random() % pool.size();
        const bool base = random() % 4 != 0;
        const _VELT_Article a = article(index, base);
        const std::string text = ArticleText(a);
        if (random() % 2) {
            const tagVELTErrorCode r = Add({a});
            ASSERT_EQ(r, reference.count(text) ? VELT_E_ENTRY_REFUSED : VELT_OK) << text;
            reference[text] = base;
        } else {
            const tagVELTErrorCode r = Remove({a});
            ASSERT_EQ(r, reference.count(text) ? VELT_OK : VELT_E_NO_INFORMATION) << text;
            reference.erase(text);
        }
        if (step % 1250 == 0) {
            ASSERT_EQ(voc_->Save(nullptr), VELT_OK);
            ReleaseAndClear(&voc_);
            check(step);
            ASSERT_EQ(Modify(), VELT_OK);
        }
    }
}

} // namespace
