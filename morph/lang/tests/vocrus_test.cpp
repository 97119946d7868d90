// The Russian vocabulary and its factory: the packing chosen by header byte 33, the special packer
// handed out with its own success code, the one-hyphen retry, and the Russian dictionary read
// alike in both packings through the word checker.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "morph/analysis.h"
#include "morph/check.h"
#include "testsupport/rus_fixture.h"
#include "morph/lang/vocrus.h"
#include "morph/langobject.h"
#include "morph/morftables.h"
#include "store/packing.h"
#include "store/vocabulary.h"
#include "store/vocfactory.h"
#include "store/writers/packwriter.h"
#include "store/writers/scratch.h"
#include "store/writers/vocwriter.h"

namespace velt::test {
namespace {

// Compares the two packings of a Russian vocabulary, from the header byte that selects one up to
// the verdicts and readings of the word checker. Tests either save this dictionary and open it as
// a language object, or write a "VOCW" section into a memory storage and open a vocabulary on it
// directly. Opened language objects are kept by the fixture, which closes them, while components
// obtained from them must be released by the test itself. The fixture compares the count of live
// references before and after each test, so a forgotten Release fails the test.
RusLexBuilder RusVocDictionary(bool special) {
    RusLexBuilder builder;
    builder.SetGroups(RusTestGroups());
    for (const char* ending : {"ою", "ею", "ться", "лась", "лся", "ей"})
        builder.AddEnding(RusText(ending));
    const auto add = [&](const char* word, std::vector<int16_t> classes) {
        builder.AddEntry(RusText(word), std::move(classes));
    };
    add("рук", {0, 0, 0});
    add("лес", {1, 0, 0});
    add("земл", {2, 0, 0});
    add("кот", {3, 0, 0});
    add("стол", {4, 0, 0, 1});
    add("мы", {601, 0, 0, 1});
    add("пойд", {800, 0, 0});
    add("верн", {801, 0, 0, 1});
    add("бел", {300, 0, 0});
    add("зелен", {300, 0, 0});
    add("син", {302, 0, 0});
    add("чита", {605, 0, 0});
    // Stored without a hyphen on purpose: кто-то can be found just by dropping its hyphen and
    // looking again.
    add("ктото", {5, 0, 0});
    // The packing is the one thing the flag changes. Two dictionaries built with different flags
    // hold the same entries, so a difference in their answers comes from the packing.
    builder.specialPacking = special;
    return builder;
}

// Gives the caller a reference to release, or null for every answer other than VELT_OK. That
// includes the success code VELT_S_SPECIAL_PACKER, so a special vocabulary's packer must be asked
// for with QueryInterface directly and not through this helper.
template <class T> T* ComponentOf(CVELT_IUnknown* object, VELT_IID id) {
    void* out = nullptr;
    if (object->QueryInterface(id, &out) != VELT_OK) return nullptr;
    return static_cast<T*>(static_cast<CVELT_IUnknown*>(out));
}

// The readings of a word as one comparable text: form, classes and the reading's text.
std::vector<std::string> ReadingTexts(const tagAnalysisItem* items, uint64_t count) {
    std::vector<std::string> out;
    for (uint64_t i = 0; i < count; ++i) {
        const tagAnalysisItem& item = items[i];
        std::string text = RusUtf8(item.text) + " " + RusUtf8(item.article.word) + " f" +
                           std::to_string(item.article.formNumber) + " g" +
                           std::to_string(item.article.groupIndex) + " c";
        // The special packing gives back the zeros its record form holds after the numbers.
        int classCount = item.article.classCount;
        // Only zeros at the end are dropped, and one number is always kept: {1, 0, 0} becomes
        // "1.", {0, 0, 0} becomes "0.", and {4, 0, 0, 1} stays "4.0.0.1.".
        while (classCount > 1 && item.article.classes[classCount - 1] == 0)
            --classCount;
        for (int c = 0; c < classCount; ++c)
            text += std::to_string(item.article.classes[c]) + ".";
        // The flags are part of the text, so two readings of the same form that were matched
        // differently do not compare equal.
        text += " m" + std::to_string(item.flags);
        out.push_back(text);
    }
    return out;
}

class RusVocTest : public ::testing::Test {
protected:
    // The baseline is taken before the test opens anything; TearDown expects exactly this count
    // again.
    void SetUp() override { live_ = VeltLiveReferences(); }
    void TearDown() override {
        // A language object is closed first and released afterwards. Both this and the release of
        // the storage have to come before the count is compared, or the fixture's own references
        // would be reported as leaks.
        for (CVELT_Object*& language : opened_) {
            EXPECT_EQ(language->Close(), VELT_OK);
            ReleaseAndClear(&language);
        }
        ReleaseAndClear(&storage_);
        EXPECT_EQ(VeltLiveReferences(), live_);
    }

    // The builder's dictionary saved and opened by the Russian object; none on failure.
    CVELT_Object* Open(const RusLexBuilder& builder, const char* name,
                       tagVELTErrorCode expected = VELT_OK) {
        const std::string path = scratch_.file(name);
        EXPECT_EQ(builder.Save(path), VELT_OK);
        CVELT_Object* language = nullptr;
        EXPECT_EQ(OpenRusLex(path, &language), expected);
        // From here the fixture owns the object, so a test uses the returned pointer without
        // releasing it. On an expected failure there is nothing to keep and null is returned.
        if (language) opened_.push_back(language);
        return language;
    }

    // A vocabulary section "VOCW" of the words in a memory storage, written by the packer with
    // the header byte 33.
    void PutVocabulary(CVELT_IPack* packer, uint8_t packingMode,
                       const std::vector<_VELT_Article>& articles, int wordsPerSegment = 6,
                       int segmentsPerBlock = 6) {
        // One storage serves the whole test: a later call puts its section under the same name in
        // place of the earlier one.
        if (!storage_) storage_ = MemoryStorage::Make();
        VocWriter writer(packer, "VOCW", kRusLangId);
        for (const _VELT_Article& article : articles)
            writer.Add(article);
        // The header byte is set independently of the packer. Nothing here checks that they agree,
        // so the caller must pass a packer whose packing the byte announces.
        writer.packingMode = packingMode;
        writer.wordsPerSegment = wordsPerSegment;
        writer.segmentsPerBlock = segmentsPerBlock;
        // The bytes are kept in a member so that a test can damage a copy and still put the whole
        // section back.
        image_ = writer.Build();
        storage_->Put("VOCW", image_);
    }

    static _VELT_Article Rus(const char* word, std::initializer_list<int16_t> classes) {
        return MakeArticle(RusText(word), classes);
    }

    // The readings FindWordForms gives, and its answer.
    static std::vector<std::string> Find(CVELT_IVocMorf* voc, const char* utf8,
                                         tagVELTErrorCode* answer,
                                         tagAnalysisItem* first = nullptr) {
        tagAnalysisItem items[16] = {};
        uint64_t count = 16;
        *answer = voc->FindWordForms(RusText(utf8).c_str(), 0, items, &count);
        if (first && count > 0) *first = items[0];
        // The count may report more readings than the array has room for, so no more than 16 items
        // are read.
        return ReadingTexts(items, count < 16 ? count : 16);
    }

    int32_t live_ = 0;
    ScratchDir scratch_;
    // Language objects that TearDown closes and releases; a test that opens one without Open must
    // add it here itself.
    std::vector<CVELT_Object*> opened_;
    MemoryStorage* storage_ = nullptr;
    Bytes image_;
};

TEST_F(RusVocTest, TheRussianObjectMakesItsVocabulariesThroughTheRussianFactory) {
    CVELT_Object* language = Open(RusVocDictionary(true), "special.lex");
    ASSERT_NE(language, nullptr);
    // The main vocabulary read the special header and holds the special packer.
    auto* voc = ComponentOf<CVELT_IVocMorf>(language, VELT_CID_MAIN_VOC);
    ASSERT_NE(voc, nullptr);
    void* packer = nullptr;
    // The answer is a success code of its own, not VELT_OK, and it comes with a real reference
    // that has to be released like any other.
    EXPECT_EQ(voc->QueryInterface(VELT_CID_PACKER, &packer), VELT_S_SPECIAL_PACKER);
    ASSERT_NE(packer, nullptr);
    static_cast<CVELT_IPack*>(packer)->Release();
    voc->Release();
    // Both vocabulary factories of the Russian object are the Russian one.
    for (VELT_IID id : {VELT_CID_NEW_VOC_FACTORY, VELT_CID_NEW_USER_VOC_FACTORY}) {
        SCOPED_TRACE(id);
        auto* factory = ComponentOf<CVELT_IFactory>(language, id);
        ASSERT_NE(factory, nullptr);
        // This descriptor names the dictionary storage of the language object, so the factory
        // opens the "VOCW" section of the saved file and not a section made by the test.
        const OpenDescriptor descriptor{VELT_REQ_MAIN_VOC, VELT_STORAGE_DICTIONARY, "VOCW", 0};
        CVELT_IUnknown* made = nullptr;
        ASSERT_EQ(factory->CreateInstance(nullptr, VELT_CID_VOCABULARY, &made, &descriptor),
                  VELT_OK);
        void* asked = nullptr;
        EXPECT_EQ(made->QueryInterface(VELT_CID_PACKER, &asked), VELT_S_SPECIAL_PACKER);
        ReleaseAndClear(reinterpret_cast<CVELT_IPack**>(&asked));
        made->Release();
        factory->Release();
    }
}

TEST_F(RusVocTest, HeaderByte33BelowTwoChoosesTheSpecialPacking) {
    const RusLexBuilder builder = RusVocDictionary(true);
    CVELT_Object* language = Open(builder, "special.lex");
    ASSERT_NE(language, nullptr);
    CVELT_IPack* special = nullptr;
    // The packer is made from the same pack tables that went into the dictionary, so what it
    // writes can be read by the vocabulary the language object opens.
    ASSERT_EQ(MakeRusSpecPacking(builder.pack.Build(), &special, nullptr), VELT_OK);
    // The language object's own packer is the plain one even though its dictionary uses the
    // special packing; the special one is reached through the vocabulary.
    auto* plain = ComponentOf<CVELT_IPack>(language, VELT_CID_PACKER);
    auto* languageUnpacker = ComponentOf<CVELT_IUnPack>(language, VELT_CID_UNPACKER);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(languageUnpacker, nullptr);
    const std::vector<_VELT_Article> articles = {Rus("лес", {1, 0, 0}), Rus("стол", {4, 0, 0, 1})};
    // A Latin word: the main Russian packer carries it, the special packer refuses it.
    const _VELT_Article latin = MakeArticle("alpha", {1, 0, 0});

    const struct {
        uint8_t byte33;
        // The values lie on both sides of the limit: 0 and 1 mean special, 2 and 3 mean the
        // language's packing.
        bool special;
    } cases[] = {{0, true}, {1, true}, {2, false}, {3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.byte33));
        // The section is rewritten on each pass with the packer that fits the byte, so the lookup
        // of стола below also shows that the vocabulary picked the matching unpacker.
        PutVocabulary(c.special ? special : plain, c.byte33, articles);
        CVELT_VocRus* voc = nullptr;
        ASSERT_EQ(CreateVocRus(nullptr, &voc, language, storage_, "VOCW", 0, 0), VELT_OK);
        tagVELTErrorCode answer = VELT_OK;
        EXPECT_FALSE(Find(voc, "стола", &answer).empty());
        EXPECT_EQ(answer, VELT_OK);

        void* unpacker = nullptr;
        ASSERT_EQ(voc->QueryInterface(VELT_CID_UNPACKER, &unpacker), VELT_OK);
        // With the plain packing the vocabulary hands out the very unpacker of the language
        // object; with the special packing it must be a different one.
        EXPECT_EQ(unpacker == static_cast<void*>(languageUnpacker), !c.special);
        void* packer = nullptr;
        const tagVELTErrorCode asked = voc->QueryInterface(VELT_CID_PACKER, &packer);
        if (c.special) {
            // The special code, with a packer that writes what the unpacker reads.
            EXPECT_EQ(asked, VELT_S_SPECIAL_PACKER);
            ASSERT_NE(packer, nullptr);
            auto* given = static_cast<CVELT_IPack*>(packer);
            // The packer is checked against the unpacker the vocabulary gave out, which shows that
            // the two belong together. The Latin word that follows shows that this is the special
            // packer and not the main one.
            EXPECT_EQ(given->Verify(static_cast<CVELT_IUnPack*>(unpacker), articles.data(), 2),
                      VELT_OK);
            EXPECT_EQ(given->Verify(static_cast<CVELT_IUnPack*>(unpacker), &latin, 1),
                      VELT_E_PACKING);
            given->Release();
        } else {
            // Not aggregated: the component model has nobody to ask.
            EXPECT_EQ(asked, VELT_E_NO_INTERFACE);
            EXPECT_EQ(packer, nullptr);
            EXPECT_EQ(voc->SpecialPacker(), nullptr);
        }
        static_cast<CVELT_IUnPack*>(unpacker)->Release();
        voc->Release();
    }
    special->Release();
    plain->Release();
    languageUnpacker->Release();
}

TEST_F(RusVocTest, TheFactoryMakesRussianAndPlainVocabulariesByKind) {
    const RusLexBuilder builder = RusVocDictionary(true);
    CVELT_Object* language = Open(builder, "special.lex");
    ASSERT_NE(language, nullptr);
    CVELT_IPack* special = nullptr;
    ASSERT_EQ(MakeRusSpecPacking(builder.pack.Build(), &special, nullptr), VELT_OK);
    // Byte 1 announces the special packing, so the kinds that still answer without a special
    // packer in the table below do so because of their kind and not because of the header.
    PutVocabulary(special, 1, {Rus("лес", {1, 0, 0})});
    special->Release();
    // The pointer starts out as a non-null dummy, so the null expected after the refusal proves
    // that the function cleared it. The same trick is used for the other outputs below.
    CVELT_IFactory* factory = reinterpret_cast<CVELT_IFactory*>(1);
    EXPECT_EQ(CreateFactoryVocRus(nullptr, &factory, nullptr), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(factory, nullptr);
    ASSERT_EQ(CreateFactoryVocRus(nullptr, &factory, language), VELT_OK);

    // Here the storage itself is carried in the descriptor, so the factory reads the section the
    // test has just written.
    const OpenDescriptor descriptor{VELT_REQ_MAIN_VOC, StorageValue(storage_), "VOCW", 0};
    const struct {
        uint64_t kind;
        tagVELTErrorCode made;
        tagVELTErrorCode packer; // what id 10 answers
    } cases[] = {
        {VELT_CID_PACKER, VELT_E_NO_INTERFACE, VELT_OK},
        {VELT_CID_VOCABULARY, VELT_OK, VELT_S_SPECIAL_PACKER},
        {VELT_CID_MAIN_VOC, VELT_OK, VELT_S_SPECIAL_PACKER},
        {VELT_CID_COMMON_VOC, VELT_OK, VELT_S_SPECIAL_PACKER},
        // Plain vocabularies read the language's packing whatever the header says.
        {VELT_CID_INVERSE_VOC, VELT_OK, VELT_E_NO_INTERFACE},
        {VELT_CID_USER_VOC, VELT_OK, VELT_E_NO_INTERFACE},
        {VELT_CID_NEW_VOC_FACTORY, VELT_E_NO_INTERFACE, VELT_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        CVELT_IUnknown* made = reinterpret_cast<CVELT_IUnknown*>(1);
        ASSERT_EQ(factory->CreateInstance(nullptr, c.kind, &made, &descriptor), c.made);
        // For a refused kind the packer column of the table is not looked at; its VELT_OK is a
        // filler.
        if (c.made != VELT_OK) {
            EXPECT_EQ(made, nullptr);
            continue;
        }
        void* packer = nullptr;
        EXPECT_EQ(made->QueryInterface(VELT_CID_PACKER, &packer), c.packer);
        ReleaseAndClear(reinterpret_cast<CVELT_IPack**>(&packer));
        made->Release();
    }
    CVELT_IUnknown* made = nullptr;
    EXPECT_EQ(factory->CreateInstance(nullptr, VELT_CID_VOCABULARY, &made, nullptr),
              VELT_E_BAD_ARGUMENT);
    factory->Release();

    // Without a language object or a storage nothing is opened.
    CVELT_VocRus* voc = reinterpret_cast<CVELT_VocRus*>(1);
    // Each call leaves out one of the two required objects. The second starts with voc already
    // null from the first, so the clearing of the dummy is shown by the first call.
    EXPECT_EQ(CreateVocRus(nullptr, &voc, nullptr, storage_, "VOCW", 0, 0), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(voc, nullptr);
    EXPECT_EQ(CreateVocRus(nullptr, &voc, language, nullptr, "VOCW", 0, 0), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(voc, nullptr);
}

TEST_F(RusVocTest, APackSectionThatFailsItsCheckLeavesNoVocabulary) {
    const RusLexBuilder builder = RusVocDictionary(true);
    // The control: the same builder opens when its file is whole, so the failure further down
    // comes from the changed check byte.
    EXPECT_NE(Open(builder, "right.lex"), nullptr);
    // The same container with the check byte of its "PACK" section wrong.
    Bytes image;
    ASSERT_EQ(builder.Build(&image), VELT_OK);
    LexDirectory directory(image);
    // A negative position means the section was not found; that has to be ruled out before the
    // position is used as an unsigned index.
    const int pack = directory.Find("PACK");
    ASSERT_GE(pack, 0);
    directory.BreakSectionCheckByte(static_cast<unsigned>(pack));
    const std::string path = scratch_.file("broken.lex");
    ASSERT_TRUE(SaveBytes(path, image));
    CVELT_Object* language = reinterpret_cast<CVELT_Object*>(1);
    // OpenRusLex is called directly because Open would save a whole file from the builder. The
    // error must reach the caller unchanged, and no half-opened object may be left behind.
    EXPECT_EQ(OpenRusLex(path, &language), VELT_E_SECTION_CHECK);
    EXPECT_EQ(language, nullptr);
}

TEST_F(RusVocTest, AWordWithOneHyphenIsLookedUpWithoutIt) {
    CVELT_Object* language = Open(RusVocDictionary(true), "special.lex");
    ASSERT_NE(language, nullptr);
    auto* voc = ComponentOf<CVELT_IVocMorf>(language, VELT_CID_MAIN_VOC);
    ASSERT_NE(voc, nullptr);
    tagVELTErrorCode answer = VELT_E_NOT_AVAILABLE;
    tagAnalysisItem item = {};
    ASSERT_EQ(Find(voc, "ктото", &answer, &item).size(), 1u);
    EXPECT_EQ(item.flags & VELT_ITEM_FLAG_HYPHEN_JOINED, 0u);
    // The flags of the direct hit are the yardstick for the hyphenated lookup that follows.
    const uint32_t direct = item.flags;

    item = {};
    ASSERT_EQ(Find(voc, "кто-то", &answer, &item).size(), 1u);
    EXPECT_EQ(answer, VELT_OK);
    EXPECT_EQ(RusUtf8(item.article.word), "ктото");
    // Dropping the hyphen sets one bit and clears another, and the remaining flags must equal
    // those of the direct hit.
    EXPECT_EQ(item.flags, (direct | VELT_ITEM_FLAG_HYPHEN_JOINED) & ~VELT_ITEM_FLAG_FIT);

    // Two hyphens rule out the retry, although кто-т-о and -ктото- would both give ктото without
    // them. The word кто-нибудь has a single hyphen, but ктонибудь is not stored. A lone hyphen
    // leaves no letters to look up.
    const struct {
        const char* word;
    } nothing[] = {{"кто-т-о"}, {"-ктото-"}, {"кто-нибудь"}, {"ктонибудь"}, {"-"}};
    for (const auto& c : nothing) {
        SCOPED_TRACE(c.word);
        answer = VELT_E_NOT_AVAILABLE;
        EXPECT_TRUE(Find(voc, c.word, &answer).empty());
        // A word that is not there is no error: the answer is VELT_OK with an empty list.
        EXPECT_EQ(answer, VELT_OK);
    }
    uint64_t count = 0;
    EXPECT_EQ(voc->FindWordForms(nullptr, 0, nullptr, &count), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(voc->FindWordForms(RusText("кто-то").c_str(), 0, nullptr, nullptr),
              VELT_E_BAD_ARGUMENT);
    voc->Release();
}

// A failed first lookup has to be told apart from one that finds nothing: only the latter may go
// on to the lookup without the hyphen.
TEST_F(RusVocTest, ADamagedBlockIsAnsweredWithoutTheRetry) {
    const RusLexBuilder builder = RusVocDictionary(true);
    CVELT_Object* language = Open(builder, "special.lex");
    ASSERT_NE(language, nullptr);
    CVELT_IPack* special = nullptr;
    ASSERT_EQ(MakeRusSpecPacking(builder.pack.Build(), &special, nullptr), VELT_OK);
    // One word a block. The hyphenated stems of кто-то fall into the block of кто-а; every stem
    // of ктото falls into another block (ктоа, кто or its own).
    const std::vector<_VELT_Article> articles = {Rus("кто", {5, 0, 0}), Rus("кто-а", {5, 0, 0}),
                                                 Rus("ктоа", {5, 0, 0}), Rus("ктото", {5, 0, 0})};
    PutVocabulary(special, 0, articles, 1, 1);
    special->Release();
    Bytes damaged = image_;
    // The offset table gives the start of block 1, counted from 0. With one word a block, that is
    // the block of the second article, кто-а.
    const size_t block = GetU32(damaged, VocOffsetAt(damaged, 1));
    damaged[block + 1] = 0xFF;
    damaged[block + 2] = 0x7F;

    // The first pass runs on the whole section and finds ктото through the retry. It shows that
    // the lookup can succeed, so the empty result of the second pass comes from the damage.
    for (bool broken : {false, true}) {
        SCOPED_TRACE(broken);
        storage_->Put("VOCW", broken ? damaged : image_);
        CVELT_VocRus* voc = nullptr;
        ASSERT_EQ(CreateVocRus(nullptr, &voc, language, storage_, "VOCW", 0, 0), VELT_OK);
        ASSERT_EQ(voc->GetKeyCount(), 4);
        tagVELTErrorCode answer = VELT_OK;
        const std::vector<std::string> found = Find(voc, "кто-то", &answer);
        // The error of the first lookup is passed on with no readings, although the retry would
        // have found ктото in a block that is still whole, as the lookup after it confirms.
        EXPECT_EQ(answer, broken ? VELT_E_NOT_AVAILABLE : VELT_OK);
        EXPECT_EQ(found.size(), broken ? 0u : 1u);
        // The block of ктото itself is whole.
        EXPECT_EQ(Find(voc, "ктото", &answer).size(), 1u);
        voc->Release();
    }
}

// The same dictionary in the main and in the special packing: every word checks and analyses
// alike through the word checker.
TEST_F(RusVocTest, TheDictionaryReadsAlikeInBothPackings) {
    CVELT_Object* main = Open(RusVocDictionary(false), "main.lex");
    CVELT_Object* special = Open(RusVocDictionary(true), "special.lex");
    ASSERT_NE(main, nullptr);
    ASSERT_NE(special, nullptr);
    CVELT_ICheck* checks[2] = {};
    CVELT_IVoc* vocs[2] = {};
    CVELT_Object* languages[2] = {main, special};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(CreateCheck(nullptr, &checks[i], languages[i]), VELT_OK);
        vocs[i] = ComponentOf<CVELT_IVoc>(languages[i], VELT_CID_MAIN_VOC);
        ASSERT_NE(vocs[i], nullptr);
    }
    void* packer = nullptr;
    // Shows that the second vocabulary really uses the special packing; otherwise the loop could
    // be comparing the plain packing with itself.
    ASSERT_EQ(vocs[1]->QueryInterface(VELT_CID_PACKER, &packer), VELT_S_SPECIAL_PACKER);
    static_cast<CVELT_IPack*>(packer)->Release();

    int correct = 0;
    for (const char* word :
         {"рука",      "рукою",   "руки",   "лес",      "леса",  "земля",  "землею",
          "кота",      "стол",    "столом", "мыть",     "мою",   "пойду",  "вернуть",
          "вернулась", "белый",   "белая",  "зеленого", "синий", "синью",  "читающий",
          "читать",    "ктото",   "кто-то", "рукк",     "лесс",  "столы",  "белее",
          "зелено",    "пойдешь", "читал",  "вернусь",  "котом", "синими", "земель"}) {
        SCOPED_TRACE(word);
        const std::string text = RusText(word);
        uint32_t verdicts[2] = {};
        std::vector<std::string> readings[2];
        for (int i = 0; i < 2; ++i) {
            // Each checker gets the vocabulary of its own language object, so the two sides share
            // nothing but the word.
            const tagVocListEntry list[] = {{vocs[i], 0, 1}};
            EXPECT_EQ(checks[i]->CheckWord(list, 1, text.c_str(), 0, &verdicts[i]), VELT_OK);
            tagAnalysisItem items[32] = {};
            uint64_t count = 32;
            EXPECT_EQ(checks[i]->AnalyseWord(list, 1, text.c_str(), 0, items, &count), VELT_OK);
            readings[i] = ReadingTexts(items, count);
        }
        EXPECT_EQ(verdicts[0], verdicts[1]);
        EXPECT_EQ(readings[0], readings[1]);
        // Counting one side is enough, since the verdicts were just expected to be equal.
        if (verdicts[0] & VELT_CHECK_CORRECT) ++correct;
    }
    // The comparison covers words that are there, not only misspellings.
    EXPECT_GE(correct, 20);
    // The components go here; the two language objects stay in opened_ and are closed by TearDown.
    for (int i = 0; i < 2; ++i) {
        ReleaseAndClear(&vocs[i]);
        ReleaseAndClear(&checks[i]);
    }
}

#ifdef VELT_RU_LEX
// The Russian dictionary ./build.sh dict converts, its vocabulary written again in both packings
// (the articles the typical tables carry, with their additional-information values) beside its
// morphology and inflection: stored words, some of their forms and near misses check and analyse
// alike.
TEST_F(RusVocTest, TheConvertedDictionaryReadsAlikeInBothPackings) {
    // The dictionary is made by a separate build step, so its absence skips the test instead of
    // failing it.
    if (!std::filesystem::exists(VELT_RU_LEX)) GTEST_SKIP() << "no " << VELT_RU_LEX;
    Bytes lex = LoadBytes(VELT_RU_LEX);
    CVELT_Object* converted = nullptr;
    ASSERT_EQ(OpenRusLex(VELT_RU_LEX, &converted), VELT_OK);
    // This object was not opened through Open, so it is handed to the fixture by hand to be
    // closed.
    opened_.push_back(converted);
    auto* vocabulary = ComponentOf<CVELT_IVoc>(converted, VELT_CID_MAIN_VOC);
    auto* plain = ComponentOf<CVELT_IPack>(converted, VELT_CID_PACKER);
    ASSERT_NE(vocabulary, nullptr);
    ASSERT_NE(plain, nullptr);
    std::vector<_VELT_Article> articles;
    CVELT_IEnumVoc* enumerator = nullptr;
    ASSERT_EQ(vocabulary->Enumerate(0, &enumerator, VELT_ENUM_REQUEST_ARTICLES), VELT_OK);
    for (;;) {
        _VELT_Article article = {};
        tagWordResult item = {};
        // One article is fetched at a time into a local buffer, which is copied into the vector
        // before the next pass starts with a fresh one.
        item.slots = 1;
        item.buffer = &article;
        uint64_t size = VELT_ENUM_ITEM_SIZE;
        const tagVELTErrorCode next = enumerator->Next(&item, &size);
        // The end of the vocabulary arrives as an error code, so it is tested before any other
        // answer is treated as a failure.
        if (next == VELT_E_END_OF_DATA) break;
        ASSERT_EQ(next, VELT_OK);
        articles.push_back(article);
    }
    enumerator->Release();
    vocabulary->Release();
    ASSERT_GT(articles.size(), 1000u);

    const PackWriter tables = PackWriter::Typical();
    CVELT_IPack* special = nullptr;
    CVELT_IUnPack* specialUnpacker = nullptr;
    // The unpacker is needed as well this time, since Verify below checks each article against it.
    ASSERT_EQ(MakeRusSpecPacking(tables.Build(), &special, &specialUnpacker), VELT_OK);
    VocWriter writers[2] = {VocWriter(plain, "VOCW", kRusLangId),
                            VocWriter(special, "VOCW", kRusLangId)};
    size_t carried = 0;
    {
        PackerModeScope mode(special, 1);
        // Every third article keeps the run short; the vocabularies still span the dictionary.
        for (size_t a = 0; a < articles.size(); a += 3) {
            const _VELT_Article& article = articles[a];
            // An article the special packing cannot carry is left out of both writers. Otherwise
            // the plain vocabulary would know words the special one lacks, and the comparison
            // would fail for that reason alone.
            if (special->Verify(specialUnpacker, &article, 1) != VELT_OK) continue;
            writers[0].Add(article);
            writers[1].Add(article);
            ++carried;
        }
    }
    // Most of the dictionary travels in the special packing.
    EXPECT_GT(carried, articles.size() / 6);
    writers[1].packingMode = VELT_VOC_PACKING_SPECIAL;

    CVELT_Object* languages[2] = {};
    CVELT_IVoc* vocs[2] = {};
    CVELT_ICheck* checks[2] = {};
    LexDirectory directory(lex);
    for (int i = 0; i < 2; ++i) {
        writers[i].valueAreas = true;
        // Each side gets its own storage with a copy of the sections of the converted file, and
        // then the sections that differ are put over them.
        MemoryStorage* storage = MemoryStorage::Make();
        for (unsigned k = 0; k < directory.Count(); ++k) {
            const char* name = reinterpret_cast<const char*>(lex.data() + directory.NamePos(k));
            // The length is limited by the size of the name field, because a name that fills the
            // field has no terminating zero.
            const std::string section(name, strnlen(name, kLexNameSize));
            const auto at = lex.begin() + static_cast<ptrdiff_t>(directory.SectionPos(k));
            storage->Put(section, Bytes(at, at + static_cast<ptrdiff_t>(directory.SectionSize(k))));
        }
        // This must follow the copying loop, which has already put the original "VOCW" there. The
        // pack tables are replaced on the special side alone, where the vocabulary was written
        // with them.
        storage->Put("VOCW", writers[i].Build());
        if (i == 1) storage->Put("PACK", tables.Build());
        ASSERT_EQ(CreateObjectRus(nullptr, &languages[i], kRusLangId), VELT_OK);
        opened_.push_back(languages[i]);
        const ComponentRequest list[] = {
            {VELT_REQ_MORF, VELT_STORAGE_DICTIONARY, "MORF"},
            {VELT_REQ_FLEX, VELT_STORAGE_DICTIONARY, "FLEX"},
            {VELT_REQ_PACK, VELT_STORAGE_WORKING, ""},
            // (The additional information lies in a nested container, which a memory storage
            // does not hold; both sides go without it.)
            {VELT_REQ_MAIN_VOC, VELT_STORAGE_DICTIONARY, "VOCW"},
            {VELT_REQ_END, 0, nullptr},
        };
        ASSERT_EQ(languages[i]->OpenComponents(storage, list), VELT_OK);
        storage->Release();
        vocs[i] = ComponentOf<CVELT_IVoc>(languages[i], VELT_CID_MAIN_VOC);
        ASSERT_NE(vocs[i], nullptr);
        ASSERT_EQ(CreateCheck(nullptr, &checks[i], languages[i]), VELT_OK);
    }
    void* packer = nullptr;
    ASSERT_EQ(vocs[1]->QueryInterface(VELT_CID_PACKER, &packer), VELT_S_SPECIAL_PACKER);
    static_cast<CVELT_IPack*>(packer)->Release();

    CVELT_IMorf* morf =
        MorphologyOf(static_cast<CVELT_Voc*>(static_cast<CVELT_IVocMorf*>(vocs[0]))->Morphology());
    ASSERT_NE(morf, nullptr);
    int compared = 0;
    int correct = 0;
    // Every 97th article is taken, which keeps the run short and still spreads the sample over the
    // whole vocabulary. Both writers received the same articles, so either list would do.
    for (size_t a = 0; a < writers[0].Articles().size(); a += 97) {
        _VELT_Article article = writers[0].Articles()[a];
        std::vector<std::string> words;
        for (int32_t form : {0, 2, 7}) {
            char text[64] = {};
            // An article may lack one of the three forms; such a form is passed over and the
            // others are still tried.
            if (morf->GetFormText(&article, form, text, sizeof text) != VELT_OK) continue;
            text[63] = 0;
            if (!text[0] || text[0] == '-') continue;
            // The shortened form added next can be a real word by chance, as лес is from леса.
            // That does no harm, since the two sides are compared with each other and not with a
            // fixed verdict.
            words.push_back(text);
            // A near miss: the form without its last letter.
            if (strlen(text) > 3) words.push_back(std::string(text, strlen(text) - 1));
        }
        for (const std::string& word : words) {
            SCOPED_TRACE(RusUtf8(word));
            uint32_t verdicts[2] = {};
            std::vector<std::string> readings[2];
            for (int i = 0; i < 2; ++i) {
                const tagVocListEntry list[] = {{vocs[i], 0, 1}};
                EXPECT_EQ(checks[i]->CheckWord(list, 1, word.c_str(), 0, &verdicts[i]), VELT_OK);
                tagAnalysisItem items[64] = {};
                uint64_t count = 64;
                const tagVELTErrorCode analysed =
                    checks[i]->AnalyseWord(list, 1, word.c_str(), 0, items, &count);
                // A word with more readings than the array holds is allowed. The comparison then
                // covers the readings that fitted, which is why the count is limited to 64 below.
                EXPECT_TRUE(analysed == VELT_OK || analysed == VELT_E_BUFFER_TOO_SMALL);
                readings[i] = ReadingTexts(items, count < 64 ? count : 64);
            }
            EXPECT_EQ(verdicts[0], verdicts[1]);
            EXPECT_EQ(readings[0], readings[1]);
            ++compared;
            if (verdicts[0] & VELT_CHECK_CORRECT) ++correct;
        }
    }
    // These limits keep the test from passing on nothing: enough words must have been compared,
    // and more than a third of them must be correct, so that real readings were compared too.
    EXPECT_GT(compared, 500);
    EXPECT_GT(correct, compared / 3);
    morf->Release();
    for (int i = 0; i < 2; ++i) {
        ReleaseAndClear(&vocs[i]);
        ReleaseAndClear(&checks[i]);
    }
    special->Release();
    specialUnpacker->Release();
    plain->Release();
}
#endif

} // namespace
} // namespace velt::test
