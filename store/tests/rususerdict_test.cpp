// Russian user dictionaries through the real Russian language object: created in the language's
// packing, changed by the Russian modifier, cached by the Russian cache; a file in the special
// Russian packing keeps it through every save (header byte 33 = 0, untouched blocks as they were,
// changed blocks packed by the special packer).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "morph/lang/vocrus.h"
#include "morph/langobject.h"
#include "morph/langtable.h"
#include "store/packing.h"
#include "store/vocabulary.h"
#include "store/voccacherus.h"
#include "store/vocindex.h"
#include "store/vocmanager.h"
#include "store/vocmodifyrus.h"
#include "testsupport/faultseam.h"
#include "store/writers/packwriter.h"
#include "store/writers/random.h"
#include "store/writers/ruslex.h"
#include "store/writers/scratch.h"
#include "testsupport/userdict.h"
#include "store/writers/vocwriter.h"

namespace velt::test {
namespace {

// Class numbers the typical tables carry in some record form.
const std::vector<std::vector<int16_t>> kClassSets = {{0, 0, 0},   {1, 0, 0},      {4, 0, 0, 1},
                                                      {300, 0, 0}, {601, 0, 0, 1}, {800, 0, 0}};

// Builds a test article from UTF-8 text. The {1} handed to MakeArticle is only a first value: the
// count and the numbers are both replaced below, so the caller's list is what the article ends up
// with.
_VELT_Article Rus(const std::string& utf8, const std::vector<int16_t>& classes) {
    _VELT_Article article = MakeArticle(RusText(utf8), {1});
    article.classCount = static_cast<int16_t>(classes.size());
    for (size_t i = 0; i < classes.size(); ++i)
        article.classes[i] = classes[i];
    return article;
}

// An article as "word/c1.c2..." in UTF-8, without trailing zero class numbers: the special
// packing gives back the numbers its record form holds, zeros after the given ones included.
std::string Text(_VELT_Article article) {
    // The last number stays even when it is zero: {0, 0, 0} becomes "/0" and {1, 0, 0} becomes
    // "/1", while {4, 0, 0, 1} keeps its inner zeros. The article came by value, so shortening it
    // here leaves the caller's article as it was.
    while (article.classCount > 1 && article.classes[article.classCount - 1] == 0)
        --article.classCount;
    return RusUtf8(ArticleText(article));
}

// A Russian dictionary of one word, with or without a "PACK" section.
RusLexBuilder MainDictionary(bool withPack) {
    RusLexBuilder builder;
    std::vector<RusLexGroup> groups = RusGroupRanges();
    for (RusLexGroup& group : groups)
        group.flags = VELT_GF_NO_ENDINGS;
    builder.SetGroups(groups);
    builder.AddEntry(RusText("дом"), {1, 0, 0});
    // The flag decides only what goes into the saved file. The builder's pack tables exist in both
    // cases, and OpenLanguage relies on that.
    builder.specialPacking = withPack;
    return builder;
}

// The parameter is the language id, given both to the language object and to the files the tests
// write. Each test starts with an open language that has a "PACK" section, and ends with a check
// that it left no live reference behind.
class RusUserDictTest : public ::testing::TestWithParam<uint16_t> {
protected:
    void SetUp() override {
        // Counted before the first object is made, so that TearDown can demand the same number
        // after everything is closed.
        live_ = VeltLiveReferences();
        OpenLanguage(true);
    }
    void TearDown() override {
        // The language and its helpers must go before the count is compared, since they hold
        // references of their own.
        CloseLanguage();
        EXPECT_EQ(VeltLiveReferences(), live_);
    }

    // Can be called again inside a test to change to the other kind of dictionary, as the language
    // opened before is closed first. An ASSERT that fails here leaves only this function, so the
    // test body would still go on.
    void OpenLanguage(bool withPack) {
        CloseLanguage();
        const RusLexBuilder builder = MainDictionary(withPack);
        // Taken from the builder and not from the saved file, so the special packer and unpacker
        // can be made even for a dictionary written without the section. Tests can then still
        // prepare special files by hand.
        pack_ = builder.pack.Build();
        const std::string lex = dir_.file(withPack ? "main.lex" : "nopack.lex");
        ASSERT_EQ(builder.Save(lex), VELT_OK);
        ASSERT_EQ(CreateObjectRus(nullptr, &language_, GetParam()), VELT_OK);
        // The list is passed without a length, so the VELT_REQ_END entry has to stay last.
        const ComponentRequest list[] = {
            {VELT_REQ_MORF, VELT_STORAGE_DICTIONARY, "MORF"},
            {VELT_REQ_FLEX, VELT_STORAGE_DICTIONARY, "FLEX"},
            {VELT_REQ_PACK, VELT_STORAGE_WORKING, ""},
            {VELT_REQ_END, 0, nullptr},
        };
        ASSERT_EQ(language_->OpenFile(lex.c_str(), list), VELT_OK);
        ASSERT_EQ(CreateVocManager(nullptr, &manager_, language_), VELT_OK);
        ASSERT_EQ(MakeRusSpecPacking(pack_, &special_, &specialUnpacker_), VELT_OK);
    }
    // Releases in the order opposite to the dependencies: the packers and the manager first, the
    // language they work with last and only after its Close. It also runs when nothing is open,
    // because SetUp reaches it through OpenLanguage while all the pointers are still null.
    void CloseLanguage() {
        ReleaseAndClear(&special_);
        ReleaseAndClear(&specialUnpacker_);
        ReleaseAndClear(&manager_);
        if (language_) {
            EXPECT_EQ(language_->Close(), VELT_OK);
            ReleaseAndClear(&language_);
        }
    }

    std::string Path(const char* name = "user.voc") const { return dir_.file(name); }
    // The result keeps a pointer into the path and no copy of it, so the string must outlive the
    // tagVocSpec. Callers therefore hold the path in a named variable and do not pass the result
    // of Path() directly.
    tagVocSpec VocSpecOf(const std::string& path) const {
        return tagVocSpec{VELT_VOC_KIND_USER, VELT_CID_WORKING_STORAGE, path.c_str(), nullptr};
    }

    // A file in the special packing (header byte 33 = 0) of the articles, several blocks.
    void WriteSpecialFile(const std::string& path, const std::vector<_VELT_Article>& articles) {
        // The articles are stored in the order given, so the caller has to pass them already in
        // dictionary order. This writer works apart from the modifier and the cache, which lets
        // the tests use its files as an independent starting point.
        VocWriter writer(special_, "VOCW", GetParam());
        for (const _VELT_Article& article : articles)
            writer.Add(article);
        writer.packingMode = VELT_VOC_PACKING_SPECIAL;
        // Very small units, so that a dozen words already spread over several blocks and a change
        // in one can be told from a change in its neighbours.
        writer.wordsPerSegment = 2;
        writer.segmentsPerBlock = 2;
        WriteFileBytes(path, writer.BuildFile());
    }

    // Every article of the file as the manager's vocabulary reads it, in file order.
    std::vector<std::string> Articles(const std::string& path) {
        // Goes through the index tree level by level: Build makes the block nodes, LoadPath fills
        // in one block and then each of its segments, and the articles are gathered from the
        // segments. Reading through the manager makes the packing of the file choose the unpacker,
        // so one helper serves both packings.
        std::vector<std::string> texts;
        const tagVocSpec vocSpec = VocSpecOf(path);
        CVELT_IVoc* opened = nullptr;
        const tagVELTErrorCode result = manager_->OpenVoc(&vocSpec, &opened, VELT_OPEN_READ);
        // A dictionary without articles answers this code, and here it counts as an empty list and
        // not as a failure.
        if (result == VELT_E_NOTHING_TO_DO) return texts;
        EXPECT_EQ(result, VELT_OK);
        auto* voc = dynamic_cast<CVELT_Voc*>(opened);
        if (!voc) return texts;
        SWordIndexNode* root = SWordIndexNode::MakeRoot();
        EXPECT_EQ(root->Build(voc->Unpacker(), voc), VELT_OK);
        for (size_t b = 0; b < root->nodes.size(); ++b) {
            tagWordPath wordPath;
            wordPath.index[1] = static_cast<int16_t>(b);
            wordPath.index[2] = 0;
            // The block has to be loaded with segment 0 first, because the number of its segments,
            // which bounds the inner loop, is known only after that.
            EXPECT_EQ(root->LoadPath(voc->Unpacker(), &wordPath, voc), VELT_OK);
            for (size_t q = 0; q < root->nodes[b]->nodes.size(); ++q) {
                wordPath.index[2] = static_cast<int16_t>(q);
                EXPECT_EQ(root->LoadPath(voc->Unpacker(), &wordPath, voc), VELT_OK);
                for (const _VELT_Article& a : root->nodes[b]->nodes[q]->articles)
                    texts.push_back(Text(a));
            }
        }
        // The tree was filled through the vocabulary's unpacker, so it is freed while the
        // vocabulary is still alive.
        SWordIndexNode::Free(root);
        opened->Release();
        return texts;
    }

    // The cast proves that the manager chose the Russian modifier for this language; tests later
    // use static_cast on the result because of it. The caller owns the returned reference and must
    // release it.
    CVELT_IVoc* Modifier(const std::string& path) {
        const tagVocSpec vocSpec = VocSpecOf(path);
        CVELT_IVoc* voc = nullptr;
        EXPECT_EQ(manager_->CreateModifier(&vocSpec, &voc), VELT_OK);
        EXPECT_NE(dynamic_cast<CVELT_ModifyVocRus*>(voc), nullptr);
        return voc;
    }
    // Like Modifier, but the vocabulary is opened in cached mode and comes back as its real type,
    // so that tests can ask for PackingState. The reference obtained by OpenVoc passes to the
    // caller.
    CVELT_VocCacheRus* Cache(const std::string& path) {
        const tagVocSpec vocSpec = VocSpecOf(path);
        CVELT_IVoc* voc = nullptr;
        EXPECT_EQ(manager_->OpenVoc(&vocSpec, &voc, VELT_OPEN_CACHED), VELT_OK);
        auto* cache = dynamic_cast<CVELT_VocCacheRus*>(voc);
        EXPECT_NE(cache, nullptr);
        return cache;
    }
    // Sends a single article through the common interface, so the same helper drives the modifier
    // and the cache. The request points at the caller's article and lives only for the length of
    // the call.
    static tagVELTErrorCode Change(CVELT_IVoc* voc, bool add, const _VELT_Article& article) {
        const tagWordRequest request{VELT_REQUEST_ARTICLE, 0, 1, &article};
        return add ? voc->AddWords(&request, 0) : voc->RemoveWords(&request);
    }

    // The blocks of a file, by the offsets of its key table.
    static std::vector<Bytes> Blocks(const Bytes& file) {
        std::vector<Bytes> blocks;
        const size_t keys = VocStoredKeys(file);
        // Two neighbouring offsets bound one block, so the last key serves only as an end and n
        // keys give at most n - 1 blocks.
        for (size_t i = 0; i + 1 < keys; ++i) {
            const uint32_t start = GetU32(file, VocOffsetAt(file, i));
            const uint32_t end = GetU32(file, VocOffsetAt(file, i + 1));
            // Offsets that do not rise or that run past the file stop the walk before anything
            // outside the bytes is copied. The list then comes out short, which the comparison of
            // block counts in the test brings to light.
            if (end <= start || end > file.size()) break;
            blocks.emplace_back(file.begin() + start, file.begin() + end);
        }
        return blocks;
    }

    // Number of live references before the test made anything.
    int32_t live_ = 0;
    ScratchDir dir_;
    Bytes pack_;
    CVELT_Object* language_ = nullptr;
    CVELT_IVocManager* manager_ = nullptr;
    // The special packer writes the starting files. Its partner below reads single blocks
    // directly, without going through the manager.
    CVELT_IPack* special_ = nullptr;
    CVELT_IUnPack* specialUnpacker_ = nullptr;
};

TEST_P(RusUserDictTest, ANewDictionaryIsWrittenInTheLanguagePackingAndChangedInPlace) {
    const std::string path = Path();
    const tagVocSpec vocSpec = VocSpecOf(path);
    CVELT_IVoc* created = nullptr;
    ASSERT_EQ(manager_->CreateVocFile(&vocSpec, &created), VELT_OK);
    // Two articles travel in one request here, unlike in Change, so adding by an array with a
    // count is covered as well.
    const std::vector<_VELT_Article> first = {Rus("бор", {1, 0, 0}), Rus("вода", {0, 0, 0})};
    const tagWordRequest request{VELT_REQUEST_ARTICLE, 0, first.size(), first.data()};
    ASSERT_EQ(created->AddWords(&request, 0), VELT_OK);
    ASSERT_EQ(created->Save(nullptr), VELT_OK);
    created->Release();
    EXPECT_EQ(ReadFileBytes(path)[VELT_VOC_PACKING_MODE_AT], VELT_VOC_PACKING_LANGUAGE);

    CVELT_IVoc* modifier = Modifier(path);
    ASSERT_NE(modifier, nullptr);
    // The modifier has to learn the packing from the file it opens. A file written in the
    // language's packing must not switch it to the special one.
    EXPECT_FALSE(static_cast<CVELT_ModifyVocRus*>(modifier)->SpecialPacking());
    EXPECT_EQ(Change(modifier, true, Rus("гора", {0, 0, 0})), VELT_OK);
    EXPECT_EQ(Change(modifier, false, Rus("бор", {1, 0, 0})), VELT_OK);
    ASSERT_EQ(modifier->Save(nullptr), VELT_OK);
    modifier->Release();

    EXPECT_EQ(ReadFileBytes(path)[VELT_VOC_PACKING_MODE_AT], VELT_VOC_PACKING_LANGUAGE);
    // Articles keeps the file order, so this also checks that "гора" was put after "вода" and that
    // "бор" left no trace.
    EXPECT_EQ(Articles(path), (std::vector<std::string>{"вода/0", "гора/0"}));
}

TEST_P(RusUserDictTest, ASpecialPackedFileKeepsItsPackingThroughTheModifier) {
    std::vector<_VELT_Article> articles;
    for (const char* word : {"абак", "барс", "ворон", "гусь", "дятел", "ёж", "жук", "заяц", "ибис",
                             "кот", "лось", "мышь", "норка", "осел"})
        articles.push_back(Rus(word, {1, 0, 0}));
    const std::string path = Path();
    WriteSpecialFile(path, articles);
    const Bytes before = ReadFileBytes(path);
    const std::vector<Bytes> blocksBefore = Blocks(before);
    // One block is going to change and at least two must stay, otherwise the comparison of
    // untouched blocks would prove little.
    ASSERT_GE(blocksBefore.size(), 3u);

    CVELT_IVoc* modifier = Modifier(path);
    ASSERT_NE(modifier, nullptr);
    EXPECT_TRUE(static_cast<CVELT_ModifyVocRus*>(modifier)->SpecialPacking());
    // A change in the first block only; a word the special packing cannot carry is refused.
    EXPECT_EQ(Change(modifier, true, Rus("бобр", {4, 0, 0, 1})), VELT_OK);
    // Made without RusText, so the word stays in Latin letters. The refusal must not spoil the
    // change accepted before it: the save has to succeed, and the expected list does not contain
    // this word.
    EXPECT_EQ(Change(modifier, true, MakeArticle("latin", {1, 0, 0})), VELT_E_PACKING);
    ASSERT_EQ(modifier->Save(nullptr), VELT_OK);
    modifier->Release();

    const Bytes after = ReadFileBytes(path);
    EXPECT_EQ(after[VELT_VOC_PACKING_MODE_AT], VELT_VOC_PACKING_SPECIAL);
    std::vector<std::string> expected;
    for (const _VELT_Article& a : articles)
        expected.push_back(Text(a));
    // "бобр" sorts after "абак" and "барс" and before "ворон", hence index 2. Its classes show the
    // inner zeros surviving the special packing.
    expected.insert(expected.begin() + 2, "бобр/4.0.0.1");
    EXPECT_EQ(Articles(path), expected);
    // The blocks after the changed one are the old bytes; the changed one reads with the
    // special unpacker (the reader above) and differs from its old bytes.
    const std::vector<Bytes> blocksAfter = Blocks(after);
    // The added word has to fit into the first block without splitting it. With another number of
    // blocks the comparison by index below would set different blocks side by side.
    ASSERT_EQ(blocksAfter.size(), blocksBefore.size());
    EXPECT_NE(blocksAfter[0], blocksBefore[0]);
    for (size_t i = 1; i < blocksBefore.size(); ++i)
        EXPECT_EQ(blocksAfter[i], blocksBefore[i]) << i;
    _VELT_Article firstOfChanged = {};
    // Reads the raw block with the special unpacker alone. This shows that the bytes themselves
    // are in the special packing, which the mode byte in the header cannot prove.
    ASSERT_EQ(ReadFirstArticle(specialUnpacker_, 0, blocksAfter[0].data(),
                               static_cast<uint32_t>(blocksAfter[0].size()), &firstOfChanged),
              VELT_OK);
    EXPECT_EQ(RusUtf8(firstOfChanged.word), "абак");
}

TEST_P(RusUserDictTest, TheCacheWorksOnBothPackings) {
    // In dictionary order. The added "жук" belongs between the first two, and the removed "кот" is
    // the middle one, so the neighbours on both sides must survive the change.
    const std::vector<_VELT_Article> articles = {Rus("барс", {1, 0, 0}), Rus("кот", {1, 0, 0}),
                                                 Rus("лось", {1, 0, 0})};
    const _VELT_Article added = Rus("жук", {0, 0, 0});
    const _VELT_Article removed = articles[1];
    for (bool special : {true, false}) {
        SCOPED_TRACE(special);
        const std::string path = Path(special ? "special.voc" : "plain.voc");
        if (special) {
            WriteSpecialFile(path, articles);
        } else {
            auto* plain = static_cast<CVELT_IPack*>(nullptr);
            void* found = nullptr;
            // QueryInterface hands out a reference of its own, which is why the packer is released
            // once the file is written.
            ASSERT_EQ(language_->QueryInterface(VELT_CID_PACKER, &found), VELT_OK);
            plain = static_cast<CVELT_IPack*>(found);
            // The packing mode is left as the writer sets it by default, which the later
            // comparison with the language's mode depends on.
            VocWriter writer(plain, "VOCW", GetParam());
            for (const _VELT_Article& a : articles)
                writer.Add(a);
            WriteFileBytes(path, writer.BuildFile());
            plain->Release();
        }
        const uint8_t mode = special ? VELT_VOC_PACKING_SPECIAL : VELT_VOC_PACKING_LANGUAGE;

        CVELT_VocCacheRus* cache = Cache(path);
        ASSERT_NE(cache, nullptr);
        // The cache reports 1 for a file in the special packing and 0 for one in the language's.
        EXPECT_EQ(cache->PackingState(), special ? 1 : 0);
        ASSERT_EQ(Change(cache, true, added), VELT_OK);
        ASSERT_EQ(Change(cache, false, removed), VELT_OK);
        // At once, before any save.
        EXPECT_EQ(cache->HasWord(&added), VELT_OK);
        // The word is still in the file on disk at this moment, so the answer can only come from
        // the changes the cache holds.
        EXPECT_EQ(cache->HasWord(&removed), VELT_E_NO_INFORMATION);
        EXPECT_EQ(cache->HasWord(&articles[2]), VELT_OK);
        // A save by replay through the Russian modifier.
        ASSERT_EQ(cache->Save(nullptr), VELT_OK);
        // {0, 0, 0} of the added article reads back as "/0", and the result has three articles
        // again because one came and one went.
        const std::vector<std::string> expected = {"барс/1", "жук/0", "лось/1"};
        EXPECT_EQ(ReadFileBytes(path)[VELT_VOC_PACKING_MODE_AT], mode);
        // The file is read by a second vocabulary while the cache is still open on it, so the save
        // must have left it complete and readable.
        EXPECT_EQ(Articles(path), expected);
        // And into a caller's file.
        const std::string copyPath = path + ".copy";
        WriteFileBytes(copyPath, {});
        CVELT_IStorage* folder = nullptr;
        void* found = nullptr;
        ASSERT_EQ(language_->QueryInterface(VELT_CID_WORKING_STORAGE, &found), VELT_OK);
        folder = static_cast<CVELT_IStorage*>(found);
        CVELT_IFile* target = nullptr;
        ASSERT_EQ(folder->OpenFile(copyPath.c_str(), &target, 0x8002, nullptr), VELT_OK);
        // The changes were already saved once above. The target must nevertheless receive the
        // whole dictionary, not just what is new since that save, since it is compared with the
        // same list.
        ASSERT_EQ(cache->Save(target), VELT_OK);
        // The target is closed before the copy is read back by its path.
        target->Release();
        folder->Release();
        cache->Release();
        EXPECT_EQ(ReadFileBytes(copyPath)[VELT_VOC_PACKING_MODE_AT], mode);
        EXPECT_EQ(Articles(copyPath), expected);
    }
}

TEST_P(RusUserDictTest, ASpecialFileWithoutAPackSectionDoesNotOpenAndStaysAsItWas) {
    const std::string path = Path();
    WriteSpecialFile(path, {Rus("кот", {1, 0, 0}), Rus("пес", {1, 0, 0})});
    const Bytes before = ReadFileBytes(path);
    // From here on the language has no "PACK" section, while the file prepared above stays in the
    // special packing.
    OpenLanguage(false);
    const tagVocSpec vocSpec = VocSpecOf(path);
    for (int32_t mode : {VELT_OPEN_READ, VELT_OPEN_CACHED, VELT_OPEN_CHANGE}) {
        SCOPED_TRACE(mode);
        // Starts as a pointer that is not null, so the check below shows that a failing call
        // clears the result and does not merely leave it alone.
        CVELT_IVoc* voc = reinterpret_cast<CVELT_IVoc*>(1);
        EXPECT_NE(manager_->OpenVoc(&vocSpec, &voc, mode), VELT_OK);
        EXPECT_EQ(voc, nullptr);
    }
    CVELT_IVoc* modifier = reinterpret_cast<CVELT_IVoc*>(1);
    EXPECT_NE(manager_->CreateModifier(&vocSpec, &modifier), VELT_OK);
    EXPECT_EQ(modifier, nullptr);
    // The attempts included opening for change and making a modifier, and even those must not have
    // written a single byte.
    EXPECT_EQ(ReadFileBytes(path), before);
}

TEST_P(RusUserDictTest, AdoptingAsksTheVocabularyForItsPacker) {
    // A modifier without an opened vocabulary has nothing to adopt.
    CVELT_ModifyVocRus* modifier = nullptr;
    // Made bare, without the manager, so that its vocabulary pointer is still null in the next
    // line.
    ASSERT_EQ(NewComponent(&modifier, nullptr), VELT_OK);
    EXPECT_EQ(modifier->AdoptVocabularyPacking(), VELT_OK);
    // A vocabulary that is not aggregated and reads the language's packing hands out no packer.
    const std::string path = Path();
    void* found = nullptr;
    ASSERT_EQ(language_->QueryInterface(VELT_CID_PACKER, &found), VELT_OK);
    auto* plain = static_cast<CVELT_IPack*>(found);
    VocWriter writer(plain, "VOCW", GetParam());
    writer.Add(Rus("кот", {1, 0, 0}));
    WriteFileBytes(path, writer.BuildFile());
    plain->Release();
    ASSERT_EQ(language_->QueryInterface(VELT_CID_WORKING_STORAGE, &found), VELT_OK);
    auto* folder = static_cast<CVELT_IStorage*>(found);
    CVELT_VocRus* voc = nullptr;
    // The first argument is null, so there is no outer object that could answer for the vocabulary
    // when it is asked for a packer.
    ASSERT_EQ(CreateVocRus(nullptr, &voc, language_, folder, path.c_str(), 0, 0), VELT_OK);
    folder->Release();
    // The test's own reference passes to the modifier. It is not released here, and the count in
    // TearDown comes out right only because releasing the modifier drops it.
    modifier->vocabulary = voc;
    EXPECT_EQ(modifier->AdoptVocabularyPacking(), VELT_E_NO_INTERFACE);
    // A failed adoption leaves the modifier in its former state.
    EXPECT_FALSE(modifier->SpecialPacking());
    modifier->Release();
}

// Adds and removes at random, saved and opened again every few steps, against a set.
TEST_P(RusUserDictTest, ASeededRunOnASpecialFileMatchesAReferenceSet) {
    // The id is part of the seed, so each class gets its own sequence and a failure can be
    // repeated exactly.
    Random random(0x5EC1A1 + GetParam());
    const char letters[] = "абвгдежзиклмнопрстуфхцчшщыэюя";
    const auto randomWord = [&] {
        std::string utf8;
        const size_t length = 2 + random.Below(6);
        for (size_t i = 0; i < length; ++i) {
            // Each of these letters takes two bytes in UTF-8, so the 58 bytes without the closing
            // zero give 29 letters, and letter k starts at byte 2 * k.
            const size_t k = random.Below((sizeof letters - 1) / 2);
            utf8 += std::string(letters + 2 * k, 2);
        }
        // Byte 2 is the place just after the first letter, so the hyphen never cuts a letter in
        // half.
        if (random.OneIn(12)) utf8.insert(2, "-");
        return utf8;
    };
    std::vector<_VELT_Article> pool;
    for (int i = 0; i < 120; ++i)
        pool.push_back(Rus(randomWord(), kClassSets[random.Below(kClassSets.size())]));
    // Holds the text with the class numbers, so the same word with other classes counts as an
    // article of its own, as the pool may well contain.
    std::set<std::string> reference;
    std::vector<_VELT_Article> initial;
    std::set<std::string> initialWords;
    for (int i = 0; i < 30; ++i) {
        const _VELT_Article& a = pool[static_cast<size_t>(i)];
        // The starting file takes a word only once, even if the pool repeats it, so it can hold
        // fewer than 30 articles.
        if (initialWords.insert(a.word).second) initial.push_back(a);
    }
    // The hand-made file needs its words in order. strcmp compares the encoded bytes as unsigned
    // values, so the Russian letters, which lie above 127 there, do not come out negative.
    std::sort(initial.begin(), initial.end(), [](const _VELT_Article& a, const _VELT_Article& b) {
        return strcmp(a.word, b.word) < 0;
    });
    const std::string path = Path();
    WriteSpecialFile(path, initial);
    for (const _VELT_Article& a : initial)
        reference.insert(Text(a));

    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        // A new modifier for each round, so every round begins from what the one before it wrote
        // to disk.
        CVELT_IVoc* modifier = Modifier(path);
        ASSERT_NE(modifier, nullptr);
        for (int step = 0; step < 25; ++step) {
            const _VELT_Article& a = pool[random.Below(pool.size())];
            const std::string text = Text(a);
            const bool add = random.OneIn(2);
            const tagVELTErrorCode answer = Change(modifier, add, a);
            // Looked up before the reference changes, since the expected answer to a removal
            // depends on the state before the step.
            const bool there = reference.count(text) != 0;
            if (add) {
                // Adding an article that is already there also answers VELT_OK, and the set
                // ignores the second insertion just the same.
                EXPECT_EQ(answer, VELT_OK) << text;
                reference.insert(text);
            } else {
                EXPECT_EQ(answer, there ? VELT_OK : VELT_E_NO_INFORMATION) << text;
                reference.erase(text);
            }
        }
        ASSERT_EQ(modifier->Save(nullptr), VELT_OK);
        modifier->Release();
        EXPECT_EQ(ReadFileBytes(path)[VELT_VOC_PACKING_MODE_AT], VELT_VOC_PACKING_SPECIAL);
        const std::vector<std::string> read = Articles(path);
        EXPECT_EQ(std::set<std::string>(read.begin(), read.end()), reference);
        // A set would hide an article stored twice, so the plain count is compared too.
        EXPECT_EQ(read.size(), reference.size());
    }
}

// The store's enumerated faults over a special-packed file: the modifier with adds and removes
// across blocks, the cache saved by replay and into a caller's file. After a failed save the
// file is as it was and a save without faults succeeds; either way the file then holds exactly
// the reference, still in the special packing.
TEST_P(RusUserDictTest, NoWordIsLostAtAnyFaultPointOfASpecialFile) {
    // The writers' steps do not depend on the class; one class keeps the run short.
    if (GetParam() != kRusLangId) GTEST_SKIP() << "run for 1049 only";
    std::vector<_VELT_Article> articles;
    for (const char* word : {"абак", "барс", "ворон", "гусь", "дятел", "жук", "заяц", "ибис", "кот",
                             "лось", "мышь", "норка"})
        articles.push_back(Rus(word, {1, 0, 0}));
    const std::string path = Path();
    WriteSpecialFile(path, articles);
    const Bytes original = ReadFileBytes(path);
    struct Step {
        bool add;
        _VELT_Article article;
    };
    // The steps touch the beginning, the middle and the end: "бобр" goes after "барс", "дятел" and
    // "норка" are taken out, "ежик" lands before "жук", and "орел" goes behind the last remaining
    // word.
    const std::vector<Step> steps = {{true, Rus("бобр", {4, 0, 0, 1})},
                                     {false, articles[4]},
                                     {true, Rus("ежик", {0, 0, 0})},
                                     {false, articles[11]},
                                     {true, Rus("орел", {300, 0, 0})}};
    std::set<std::string> base;
    for (const _VELT_Article& a : articles)
        base.insert(Text(a));
    const std::string copyPath = Path("copy.voc");

    enum class Writer { Modifier, CacheReplay, CacheTarget };
    for (Writer writer : {Writer::Modifier, Writer::CacheReplay, Writer::CacheTarget}) {
        for (const FaultRun& mode : kFaultModes) {
            SCOPED_TRACE(std::string(FaultModeName(mode)) + " writer " +
                         std::to_string(static_cast<int>(writer)));
            const int64_t points =
                ForEachFaultPoint(mode.seam, mode.persistent, [&](const FaultRun& run) {
                    // Both files are put back for each fault point, so no run sees what an earlier
                    // failure left behind.
                    WriteFileBytes(path, original);
                    WriteFileBytes(copyPath, {});
                    // Opened before the faults are armed, so that they can strike only the changes
                    // and the save and not the opening.
                    CVELT_IVoc* voc = writer == Writer::Modifier ? Modifier(path) : Cache(path);
                    ASSERT_NE(voc, nullptr);
                    // Stays null for the first two writers, and Save then writes to the
                    // dictionary's own file.
                    CVELT_IFile* target = nullptr;
                    if (writer == Writer::CacheTarget) {
                        void* found = nullptr;
                        ASSERT_EQ(language_->QueryInterface(VELT_CID_WORKING_STORAGE, &found),
                                  VELT_OK);
                        auto* folder = static_cast<CVELT_IStorage*>(found);
                        ASSERT_EQ(folder->OpenFile(copyPath.c_str(), &target, 0x8002, nullptr),
                                  VELT_OK);
                        folder->Release();
                    }
                    std::set<std::string> reference = base;
                    std::vector<tagVELTErrorCode> answers(steps.size(), VELT_OK);
                    tagVELTErrorCode saved = VELT_OK;
                    {
                        // Armed only inside this inner block. Its end switches the faults off, so
                        // the second save and all the reading below run undisturbed.
                        ArmedFaults armed(run.seam, run.failAt, run.persistent);
                        // The answers are kept and not checked at once, because any step may be
                        // the one that meets the fault.
                        for (size_t i = 0; i < steps.size(); ++i)
                            answers[i] = Change(voc, steps[i].add, steps[i].article);
                        saved = voc->Save(target);
                    }
                    // A change that fails changes nothing.
                    for (size_t i = 0; i < steps.size(); ++i) {
                        if (answers[i] != VELT_OK) continue;
                        if (steps[i].add)
                            reference.insert(Text(steps[i].article));
                        else
                            reference.erase(Text(steps[i].article));
                    }
                    if (saved != VELT_OK) {
                        // This is the dictionary's own file even when the save went into the copy,
                        // so a failed export must not touch its source either.
                        EXPECT_EQ(ReadFileBytes(path), original) << "fault " << run.failAt;
                        // The same object and the same target are used again: the changes must
                        // still be held after the failure, and whatever was partly written to the
                        // target must not remain in the result.
                        EXPECT_EQ(voc->Save(target), VELT_OK) << "fault " << run.failAt;
                    }
                    // The target and the vocabulary are both closed before the result is read from
                    // disk.
                    ReleaseAndClear(&target);
                    ReleaseAndClear(&voc);
                    const std::string& written = writer == Writer::CacheTarget ? copyPath : path;
                    EXPECT_EQ(ReadFileBytes(written)[VELT_VOC_PACKING_MODE_AT],
                              VELT_VOC_PACKING_SPECIAL)
                        << "fault " << run.failAt;
                    const std::vector<std::string> read = Articles(written);
                    EXPECT_EQ(std::set<std::string>(read.begin(), read.end()), reference)
                        << "fault " << run.failAt;
                });
            // Guards against an empty pass: if the seam were hardly reached, the checks above
            // would run too few times to mean anything.
            EXPECT_GT(points, 3);
        }
    }
}

// The fault test skips itself for the value that is not kRusLangId, while the others run for both.
INSTANTIATE_TEST_SUITE_P(Classes, RusUserDictTest,
                         ::testing::Values(uint16_t{1049}, uint16_t{2073}));

} // namespace
} // namespace velt::test
