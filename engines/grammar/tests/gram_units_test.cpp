// The unit reader over an invented dictionary part: readings item by item through the class
// filters, the capitalisation table and the word parts, the word kind, and the readings the
// sentence keeps.
#include <gtest/gtest.h>

#include <string>

#include "engines/grammar/gram_sentence.h"
#include "engines/grammar/gram_units.h"
#include "engines/grammar/gram_wordaccess.h"
#include "engines/grammar/gram_wordtests.h"
#include "engines/grammar/tests/gram_sentence_fixture.h"
#include "morph/lang/addinfo.h"
#include "morph/lang/morfrus.h"
#include "morph/lang/vocrus.h"
#include "testsupport/gramfakepart.h"
#include "store/writers/ruslex.h"

namespace velt::gram {
namespace {

using test::GramItem;
using test::RusText;

class GramUnitReader : public ::testing::Test {
protected:
    void SetUp() override {
        part_ = test::AddFakeGrammarPart(bench_.dic_, kPartMain);
        ASSERT_NE(part_, nullptr);
    }
    void Know(const char* utf8, std::initializer_list<tagAnalysisItem> items) {
        part_->words[RusText(utf8)] = items;
    }
    // The unit class of the word at the start of the text, with its readings in buffer_.
    int16_t Read(const char* utf8, int32_t mode = 7) {
        bench_.SetText(RusText(utf8) + " ", 0, 0);
        bench_.context_->analysisMode = mode;
        buffer_ = WordLookUpBuffer{};
        bench_.context_->lookUp = &buffer_;
        const int16_t unitClass = ReadNextSyntacticUnit(bench_.dic_);
        bench_.context_->lookUp = nullptr;
        return unitClass;
    }

    ScannerBench bench_;
    test::FakeVoc* part_ = nullptr;
    WordLookUpBuffer buffer_{};
};

TEST_F(GramUnitReader, ParticleWordsOfLookUpModeOne) {
    // "кто-нибудь" and its kind are not stored whole here: the pronoun is read before the
    // particle, and only the pronoun classes of the mode pass.
    struct Case {
        int16_t first;
        int16_t second;
        int16_t unitClass;
    };
    const Case cases[] = {{540, 15, 1}, {540, 16, 1}, {521, 0, 1}, {522, 0, 1},
                          {525, 2, 1},  {540, 3, 2},  {521, 1, 2}, {2, 0, 2}};
    for (const Case& c : cases) {
        Know("кто", {GramItem(RusText("кто"), 11, {c.first, c.second})});
        EXPECT_EQ(Read("кто-нибудь"), c.unitClass) << c.first << " " << c.second;
    }
    // Stored whole, the word reads in mode 0.
    Know("кто-нибудь", {GramItem(RusText("кто-нибудь"), 11, {540, 15})});
    EXPECT_EQ(Read("кто-нибудь"), 1);
    EXPECT_EQ(buffer_.flags & 0x0F, 0);
    ASSERT_EQ(buffer_.count, 1);
    EXPECT_EQ(buffer_.readings[0].form.classes[0], 540);
}

TEST_F(GramUnitReader, CapitalisationGivesTheUnitClass) {
    // An ordinary word, a proper name and an abbreviation that wants upper case (group 18,
    // second class number 2).
    Know("стол", {GramItem(RusText("стол"), 0, {2, 0, 0, 0, 0})});
    Know("москва", {GramItem(RusText("москва"), 0, {4, 0, 0, 0, 1 << 3})});
    Know("вуз", {GramItem(RusText("вуз"), kAbbreviationGroup, {2000, 2})});
    struct Case {
        const char* utf8;
        int16_t unitClass;
    };
    const Case cases[] = {{"стол", 1},   {"Стол", 1},   {"СТОЛ", 1},   {"сТол", 3},
                          {"москва", 4}, {"Москва", 1}, {"МоскВа", 4}, {"вуз", 6},
                          {"ВУЗ", 1},    {"Вуз", 6},    {"дом", 2}};
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.utf8), c.unitClass) << c.utf8;
}

TEST_F(GramUnitReader, AProperNameRefusedForItsCaseByTheVocabularyIsReadAsWritten) {
    // The lowered word is looked up, so the vocabulary answers a capitalised dictionary form
    // with its case kind (1 << 1) and no fit; the capital as written decides.
    const uint32_t capitalInitial = 1u << 1;
    Know("москве", {GramItem(RusText("Москве"), 0, {4, 0, 0, 0, 1 << 3}, 5, capitalInitial)});
    struct Case {
        const char* utf8;
        int16_t unitClass;
    };
    // Refused, the reading is still kept for the phrase analysis.
    const Case cases[] = {{"Москве", 1}, {"МОСКВЕ", 1}, {"москве", 4}, {"МоскВе", 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(Read(c.utf8), c.unitClass) << c.utf8;
        EXPECT_EQ(buffer_.count, 1) << c.utf8;
    }
    // Beside a common noun that is found, the refused proper name is not kept.
    Know("розе", {GramItem(RusText("Розе"), 0, {4, 0, 0, 0, 1 << 3}, 5, capitalInitial),
                  GramItem(RusText("розе"), 0, {2, 0, 0, 0, 0}, 5)});
    EXPECT_EQ(Read("розе"), 1);
    ASSERT_EQ(buffer_.count, 1);
    EXPECT_EQ(buffer_.readings[0].form.classes[0], 2);
    EXPECT_EQ(Read("Розе"), 1);
    EXPECT_EQ(buffer_.count, 2);
    // A reading found only without the word's hyphen stays unknown, whatever its case.
    Know("москве", {GramItem(RusText("Москве"), 0, {4, 0, 0, 0, 1 << 3}, 5,
                             capitalInitial | VELT_ITEM_FLAG_HYPHEN_JOINED)});
    EXPECT_EQ(Read("Москве"), 2);
    // Neither does a fit the vocabulary refused for another reason.
    Know("москве", {GramItem(RusText("Москве"), 0, {4, 0, 0, 0, 1 << 3}, 5, 0)});
    EXPECT_EQ(Read("Москве"), 2);
}

TEST_F(GramUnitReader, WordKindFromTheGroups) {
    Know("г", {GramItem(RusText("г."), kAbbreviationGroup, {2000, 0})});
    Know("стали", {GramItem(RusText("сталь"), 0, {12}), GramItem(RusText("стать"), 16, {1017})});
    Know("с", {GramItem(RusText("с."), kAbbreviationGroup, {2001, 0}),
               GramItem(RusText("с"), 9, {560})});
    EXPECT_EQ(Read("г"), 1);
    EXPECT_EQ(bench_.context_->wordKind, 1); // a group-18 reading
    EXPECT_EQ(Read("стали"), 1);
    EXPECT_EQ(bench_.context_->wordKind, 2);
    EXPECT_EQ(buffer_.count, 2);
    EXPECT_EQ(Read("с"), 1);
    EXPECT_EQ(bench_.context_->wordKind, 3);
    EXPECT_EQ(Read("дом"), 2);
    EXPECT_EQ(bench_.context_->wordKind, 0);
}

TEST_F(GramUnitReader, PolWithAndWithoutItsHyphen) {
    Know("лимона", {GramItem(RusText("лимон"), 0, {2}, 1)});
    Know("дома", {GramItem(RusText("дом"), 0, {2}, 1)});
    EXPECT_EQ(Read("пол-лимона"), 1);
    EXPECT_EQ(Read("поллимона"), 14); // wants its hyphen
    EXPECT_EQ(Read("пол-дома"), 13);  // wants to be solid
    EXPECT_EQ(Read("полдома"), 1);
    // After "пол" only noun classes up to 199 pass.
    Know("окна", {GramItem(RusText("окно"), 0, {250}, 1)});
    EXPECT_EQ(Read("пол-окна"), 2);
}

TEST_F(GramUnitReader, HyphenatedWords) {
    Know("северо", {GramItem(RusText("северо"), 14, {900})});
    Know("восток", {GramItem(RusText("восток"), 0, {16})});
    Know("синий", {GramItem(RusText("синий"), 1, {301})});
    Know("бело", {GramItem(RusText("бело"), 19, {518})}); // compound first parts
    Know("сине", {GramItem(RusText("сине"), 19, {518})});
    Know("кое", {GramItem(RusText("кое"), 14, {902})});
    Know("коекто", {GramItem(RusText("коекто"), 11, {540, 15})});
    Know("полустанок", {GramItem(RusText("полустанок"), 0, {16})});
    EXPECT_EQ(Read("северо-восток"), 12); // two words in mode 5 that do not agree
    EXPECT_EQ(Read("бело-синий"), 1);     // a first part agrees with an adjective
    EXPECT_EQ(Read("Бело-Синий"), 1);     // each part has its own first capital
    EXPECT_EQ(Read("белО-синий"), 9);     // a capital inside a part
    EXPECT_EQ(Read("сине-сине"), 1);      // repeated: mode 6, the first half's readings only
    EXPECT_EQ(buffer_.count, 1);
    EXPECT_EQ(buffer_.secondCount, 0);
    EXPECT_EQ(Read("кое-кто"), 15); // known only written solid
    EXPECT_EQ(Read("северо-запад"), 2);
    EXPECT_EQ(Read("полу-станок"), 15); // known only written solid
    Know("по", {GramItem(RusText("по"), 9, {560})});
    EXPECT_EQ(Read("по-северо"), 2); // a leading part of "полу" is never split
}

TEST_F(GramUnitReader, TwoWordCompoundsAgreeThroughTheirPartsEntries) {
    // Verbs agree when they share a form; a first part (class 518) agrees only with an
    // adjective.
    Know("писать", {GramItem(RusText("писать"), 16, {1017}, 0)});
    Know("читать", {GramItem(RusText("читать"), 16, {1017}, 0)});
    Know("читали", {GramItem(RusText("читать"), 16, {1017}, 3)});
    Know("темно", {GramItem(RusText("темно"), 19, {518})});
    Know("синий", {GramItem(RusText("синий"), 1, {301})});
    Know("диван", {GramItem(RusText("диван"), 0, {2}, 0)});
    struct Case {
        const char* utf8;
        int16_t unitClass;
    };
    const Case cases[] = {{"писать-читать", 1}, {"писать-читали", 12}, {"темно-синий", 1},
                          {"темно-диван", 12},  {"синий-темно", 12},   {"диван-читать", 12}};
    for (const Case& c : cases) {
        const int16_t before = bench_.context_->entryCount;
        EXPECT_EQ(Read(c.utf8), c.unitClass) << c.utf8;
        // The parts' entries are dropped again; the readings keep their marks.
        EXPECT_EQ(bench_.context_->entryCount, before) << c.utf8;
        EXPECT_EQ(bench_.context_->poolUsed, 0) << c.utf8;
        ASSERT_EQ(buffer_.count, 1) << c.utf8;
        ASSERT_EQ(buffer_.secondCount, 1) << c.utf8;
        EXPECT_NE(buffer_.readings[0].entryMask[0], 0) << c.utf8;
        EXPECT_NE(buffer_.secondReadings[0].entryMask[0], 0) << c.utf8;
        EXPECT_EQ(buffer_.secondEntryMask[0] != 0, c.unitClass == 1) << c.utf8;
    }
    // Outside full analysis the parts are checked the same way.
    EXPECT_EQ(Read("писать-читали", 10), 12);
    // A full entry table: the first part counts as not found.
    bench_.context_->entryLimit = 0;
    EXPECT_EQ(Read("писать-читать"), 2);
    bench_.context_->entryLimit = kFeatureEntryLimit;
    // A compound stored whole makes no entries.
    Know("писать-читали", {GramItem(RusText("писать-читать"), 16, {1017}, 3)});
    EXPECT_EQ(Read("писать-читали"), 1);
    EXPECT_EQ(buffer_.readings[0].entryMask[0], 0);
}

TEST(GramCompoundPartEntries, EntryKindsByGroup) {
    // The entries one reading makes, by its group (no morphology: no article information).
    struct Case {
        int16_t group;
        std::initializer_list<int16_t> classes;
        uint32_t flags;
        int form;
        uint16_t secondMarks;
        std::initializer_list<uint8_t> kinds;
    };
    const Case cases[] = {
        {0, {2}, 0, 0, 0, {0}},
        {1, {301}, 0, 0, 0, {1}},
        {1, {301, 0, 0, 0x80}, 0, 0, 0, {65}},
        {11, {531}, 0, 0, 0, {11}},
        {11, {531}, 0, 13, 0, {19}},          // a pronoun form stops the entries
        {11, {531}, 0, 15, 0x1000, {22, 11}}, // unless the second part is marked
        {2, {560}, 0, 1, 0, {2}},
        {12, {540}, 0, 1, 0, {12}},
        {13, {550}, 0, 1, 0, {13}},
        {14, {900}, 0, 1, 0, {14}},
        {16, {1017}, 0, 4, 0, {16}},
        {17, {1117}, 0x400, 4, 0, {17 | 0x40}},
        {19, {518}, 0, 0, 0, {22}},
        {9, {560}, 0, 0, 0, {9}},
    };
    for (const Case& c : cases) {
        ScannerBench bench;
        GramSentenceContext* context = bench.context_;
        context->lookUpMode = 5;
        context->compoundMarks[1] = c.secondMarks;
        tagAnalysisItem item = test::GramItem("x", c.group, c.classes, static_cast<int16_t>(c.form),
                                              0x20 | VELT_ITEM_FLAG_FIT | c.flags);
        const uint8_t forms[] = {static_cast<uint8_t>(c.form)};
        SentenceReading reading{};
        ASSERT_EQ(BuildCompoundPartEntries(context, nullptr, item, c.group, forms, 1, &reading), 0)
            << c.group;
        ASSERT_EQ(context->entryCount, static_cast<int16_t>(c.kinds.size())) << c.group;
        int i = 0;
        for (uint8_t kind : c.kinds) {
            EXPECT_EQ(FeatureEntry(context, i)[0], kind) << c.group << " entry " << i;
            ++i;
        }
        // Every entry made is marked in the reading.
        EXPECT_EQ(reading.entryMask[0], c.kinds.size() == 2 ? 0xC0 : 0x80) << c.group;
    }
    // A form 5 noun keeps the word's first entry first; a full table fails.
    ScannerBench bench;
    bench.AddWord(0, 1, 1, 1);
    bench.AddEntry(16, {}, 5);
    const tagAnalysisItem noun = test::GramItem("x", 0, {2}, 5);
    const uint8_t form5[] = {5};
    ASSERT_EQ(BuildCompoundPartEntries(bench.context_, nullptr, noun, 0, form5, 1, nullptr), 0);
    EXPECT_EQ(FeatureEntry(bench.context_, 0)[0], 16);
    bench.AddWord(2, 1, 1, 1); // the next word's entries do not fit
    bench.context_->entryLimit = bench.context_->entryCount;
    EXPECT_EQ(BuildCompoundPartEntries(bench.context_, nullptr, noun, 0, form5, 1, nullptr), 6);
}

// Additional information that marks one record as an invariable first part ("NEIZM-").
class FakeAddInfo : public CVELT_IAddInfo {
public:
    using CVELT_IAddInfo::CVELT_IAddInfo;
    int32_t invariable = -1;
    tagVELTErrorCode Lookup(int32_t reference, int32_t kind, void*, uint64_t* size) override {
        if (size) *size = 0;
        return reference == invariable && kind == VELT_AIK_INVARIABLE ? VELT_OK
                                                                      : VELT_E_NO_INFORMATION;
    }
    tagVELTErrorCode IsWordAllowed(const _VELT_Article*, int32_t* allowed) override {
        *allowed = 1;
        return VELT_OK;
    }
    tagVELTErrorCode GetSuggestion(const _VELT_Article*, _VELT_Article*) override {
        return VELT_E_NO_INFORMATION;
    }
};

TEST(GramCompoundPartEntries, AnInvariableFirstPartHasExtraInformation) {
    // Only a noun of form 0 in the first part of a two-word word, whose record is marked, gets
    // flag 0x20 (its normal form then agrees with any case of the second part).
    FakeAddInfo* addInfo = new VeltObject<FakeAddInfo>();
    addInfo->invariable = 7;
    struct Case {
        int16_t part;
        uint8_t lookUpMode;
        uint8_t form;
        int32_t key;
        bool withAddInfo;
        uint8_t flags;
    };
    const Case cases[] = {
        {0, 5, 0, 7, true, 0x20}, {0, 5, 0, 8, true, 0}, {0, 5, 1, 7, true, 0},
        {1, 5, 0, 7, true, 0},    {0, 6, 0, 7, true, 0}, {0, 5, 0, 7, false, 0},
    };
    for (const Case& c : cases) {
        ScannerBench bench;
        bench.context_->lookUpMode = c.lookUpMode;
        bench.context_->partIndex = c.part;
        const tagAnalysisItem noun =
            test::GramItem("x", 0, {2}, c.form, 0x20 | VELT_ITEM_FLAG_FIT, c.key);
        const uint8_t forms[] = {c.form};
        ASSERT_EQ(BuildCompoundPartEntries(bench.context_, nullptr, noun, 0, forms, 1, nullptr,
                                           c.withAddInfo ? addInfo : nullptr),
                  0);
        ASSERT_EQ(bench.context_->entryCount, 1);
        EXPECT_EQ(FeatureEntry(bench.context_, 0)[10], c.flags)
            << c.part << " " << int{c.lookUpMode} << " " << int{c.form} << " " << c.key;
    }
    EXPECT_TRUE(HasAdditionalInfoRecord(addInfo, 7, VELT_AIK_INVARIABLE));
    EXPECT_FALSE(HasAdditionalInfoRecord(addInfo, 7, VELT_AIK_NOT_WORD));
    EXPECT_FALSE(HasAdditionalInfoRecord(addInfo, -1, VELT_AIK_INVARIABLE));
    EXPECT_FALSE(HasAdditionalInfoRecord(nullptr, 7, VELT_AIK_INVARIABLE));
    addInfo->Release();
}

TEST(GramCompoundPartEntries, AFolkShortFormMakesTheEntryOfItsComparisonByte) {
    // Bits 2, 1, 0 of the byte: 2 and 38, 15 and 51, 26 and 62; a form in "е" (the second byte)
    // the short-form combinations 50 and 53.
    struct Case {
        uint32_t marks;
        uint8_t comparison;
        std::vector<int> combinations; // of the one entry; none: no entry
    };
    const uint32_t rule = VELT_RUS_MATCH_RULE;
    const Case cases[] = {
        {rule | VELT_RUS_FOLK_U, 7, {2, 15, 26, 38, 51, 62}},
        {rule, 2, {15, 51}}, // "синю": a form in "ю" has no mark of its own
        {rule | VELT_RUS_FOLK_E, 2, {50, 53}},
        {rule, 0, {}},
    };
    for (const Case& c : cases) {
        ScannerBench bench;
        bench.context_->lookUpMode = 5;
        tagAnalysisItem item = test::GramItem("x", 1, {302}, 14);
        item.readingBits = c.marks;
        const uint8_t forms[] = {14};
        SentenceReading reading{};
        reading.comparison = c.comparison;
        ASSERT_EQ(BuildCompoundPartEntries(bench.context_, nullptr, item, 1, forms, 1, &reading),
                  0);
        ASSERT_EQ(bench.context_->entryCount, c.combinations.empty() ? 0 : 1) << c.marks;
        if (c.combinations.empty()) continue;
        const uint8_t* entry = FeatureEntry(bench.context_, 0);
        EXPECT_EQ(entry[0], 1);
        std::vector<int> got;
        for (int k = 0; k < kFeatureCombinations; ++k)
            if (entry[1 + k / 8] & (0x80 >> (k % 8))) got.push_back(k);
        EXPECT_EQ(got, c.combinations) << c.marks;
    }
    // Without the morphology's rule mark the adjective's forms make its entry.
    ScannerBench bench;
    bench.context_->lookUpMode = 5;
    const uint8_t forms[] = {0};
    SentenceReading reading{};
    reading.comparison = 7;
    ASSERT_EQ(BuildCompoundPartEntries(bench.context_, nullptr, test::GramItem("x", 1, {302}, 0), 1,
                                       forms, 1, &reading),
              0);
    ASSERT_EQ(bench.context_->entryCount, 1);
    const uint8_t* entry = FeatureEntry(bench.context_, 0);
    EXPECT_EQ(entry[0], 1);
    EXPECT_EQ(entry[1], 0x90); // combinations 0 and 3 of form 0
}

TEST_F(GramUnitReader, QuantityAndPronounWordsMarkTheirParts) {
    // The pronoun pairs agree through the marks of their parts and a shared combination.
    Know("такой", {GramItem(RusText("такой"), 11, {531}, 0)});
    Know("какой", {GramItem(RusText("какой"), 11, {531}, 0)});
    Know("сякой", {GramItem(RusText("сякой"), 11, {531}, 0)});
    Know("никакой", {GramItem(RusText("никакой"), 11, {531}, 0)});
    Know("сякого", {GramItem(RusText("сякой"), 11, {531}, 2)});
    Know("другой", {GramItem(RusText("другой"), 11, {531}, 0)});
    struct Case {
        const char* utf8;
        int16_t unitClass;
        uint16_t firstMarks, secondMarks;
    };
    const Case cases[] = {
        {"такой-сякой", 1, 0x0400, 0x0020},   {"какой-никакой", 1, 0x0800, 0x0040},
        {"какой-сякой", 12, 0x0800, 0x0020},  {"такой-никакой", 12, 0x0400, 0x0040},
        {"такой-сякого", 12, 0x0400, 0x0020}, {"такой-другой", 12, 0x0400, 0x8000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Read(c.utf8), c.unitClass) << c.utf8;
        EXPECT_EQ(bench_.context_->compoundMarks[0], c.firstMarks) << c.utf8;
        EXPECT_EQ(bench_.context_->compoundMarks[1], c.secondMarks) << c.utf8;
    }
}

TEST_F(GramUnitReader, APolPartOfATwoWordWordAgreesAsAPlural) {
    // In look-up mode 5 with full analysis the entry of the part after "пол" takes every plural
    // combination; a result that asks for another writing keeps the part's own features.
    Know("часа", {GramItem(RusText("час"), 0, {2}, 1)});
    const auto look = [&](const char* utf8, uint8_t mode, int32_t analysis) {
        bench_.SetText(RusText(utf8) + " ", 0, 0);
        EXPECT_GT(ReadWordUnit(bench_.context_), 0) << utf8;
        bench_.context_->analysisMode = analysis;
        bench_.context_->lookUpMode = mode;
        bench_.context_->entryCount = 0;
        bench_.context_->poolUsed = 0;
        bench_.context_->firstEntry = 0;
        return LookUpWordText(bench_.dic_, 0);
    };
    std::vector<int> plural;
    for (int k = 0; k < kFeatureCombinations; ++k)
        if (k / 6 % 2 == 1) plural.push_back(k);
    const auto combinations = [&] {
        std::vector<int> got;
        const uint8_t* entry = FeatureEntry(bench_.context_, bench_.context_->entryCount - 1);
        for (int k = 0; k < kFeatureCombinations; ++k)
            if (entry[1 + k / 8] & (0x80 >> (k % 8))) got.push_back(k);
        return got;
    };
    EXPECT_EQ(look("полчаса", 5, 17), 0x80);
    ASSERT_EQ(bench_.context_->entryCount, 1);
    EXPECT_EQ(combinations(), plural);
    EXPECT_EQ(look("полчаса", 5, 7), 0x80);
    EXPECT_EQ(combinations(), plural);
    EXPECT_EQ(look("пол-часа", 5, 17), 16); // wants to be solid
    ASSERT_EQ(bench_.context_->entryCount, 1);
    EXPECT_NE(combinations(), plural);
    // Without full analysis or outside mode 5 no entries are made.
    EXPECT_EQ(look("полчаса", 5, 10), 0x80);
    EXPECT_EQ(bench_.context_->entryCount, 0);
    EXPECT_EQ(look("полчаса", 0, 17), 0x80);
    EXPECT_EQ(bench_.context_->entryCount, 0);
}

TEST_F(GramUnitReader, FormSetsKeepTheFormsAReadingMayBe) {
    // Each word has one reading in the given group and form; the form set of the look-up decides
    // whether it stands, and the stored reading holds the kept form.
    struct Case {
        const char* word;  // the text read
        const char* lemma; // the part looked up, with the reading's normal form
        const char* normal;
        int16_t group;
        int16_t form;
        uint32_t marks; // the morphology's feature mask of the item
        int16_t unitClass;
    };
    const uint32_t reflexive = VELT_RUS_MATCH_RULE | VELT_RUS_REFLEXIVE;
    const Case cases[] = {
        {"читай-ка", "читай", "читать", 16, 18, 0, 1},
        {"читай-ка", "читай", "читать", 16, 4, 0, 2}, // form 4 only for verbs of motion
        {"иди-ка", "иди", "идти", 16, 4, 0, 1},
        {"прочти-ка", "прочти", "прочесть", 17, 4, 0, 1},
        {"прочти-ка", "прочти", "прочесть", 17, 18, 0, 2},
        {"давай-тка", "давай", "давать", 16, 18, 0, 2}, // "тка" wants a form in "и"
        {"пиши-тко", "пиши", "писать", 16, 18, 0, 1},
        {"пол-лимона", "лимона", "лимон", 0, 1, 0, 1},
        {"пол-лимону", "лимону", "лимон", 0, 2, 0, 2}, // after "пол" the genitive only
        {"писал", "писал", "писать", 16, 3, reflexive, 1},
        {"писал", "писал", "писать", 16, 1, reflexive, 2},
        {"писал", "писал", "писать", 16, 1, 0, 1},
    };
    for (const Case& c : cases) {
        part_->words.clear();
        const int16_t classNumber = c.group == 0 ? 2 : 1017; // "пол" takes nouns up to 199
        tagAnalysisItem item = GramItem(RusText(c.normal), c.group, {classNumber}, c.form);
        item.readingBits = c.marks;
        Know(c.lemma, {item});
        EXPECT_EQ(Read(c.word), c.unitClass) << c.word << " " << c.form;
        if (c.unitClass != 1) continue;
        ASSERT_EQ(buffer_.count, 1) << c.word;
        const uint8_t* set = buffer_.readings[0].formSet;
        EXPECT_EQ(set[c.form / 8], 0x80 >> (c.form % 8)) << c.word;
        // The reflexive mark of the morphology is the reading's flag 0x40.
        EXPECT_EQ(buffer_.readings[0].flags, c.marks ? 0x40 : 0) << c.word;
    }
}

TEST_F(GramUnitReader, AParticiplesCodesCompleteItsVerbsReading) {
    // The morphology gives a participle as its verb's piece (asking for more, 0x200) followed by
    // the participle article's piece (0x100): the verb's participle form names the reading's
    // flag, and the reading then carries the participle's forms; the rules get its codes.
    const uint32_t fit = 0x20 | VELT_ITEM_FLAG_FIT;
    struct Case {
        int16_t group; // the verb piece's group and form
        int16_t verbForm;
        uint16_t flags; // the stored reading's flags
    };
    const Case cases[] = {{16, 7, 0x01},  {16, 8, 0x02},  {16, 14, 0x04}, {16, 15, 0x08},
                          {17, 11, 0x10}, {17, 12, 0x20}, {16, 3, 0},     {0, 15, 0}};
    for (const Case& c : cases) {
        part_->words.clear();
        Know("жаренная", {GramItem(RusText("жарить"), c.group, {1017}, c.verbForm, fit | 0x200),
                          GramItem(RusText("жаренный"), 1, {304, 9, 0, 64}, 6, fit | 0x100)});
        ASSERT_EQ(Read("жаренная"), 1) << c.verbForm;
        ASSERT_EQ(buffer_.count, 1) << c.verbForm;
        const SentenceReading& r = buffer_.readings[0];
        EXPECT_EQ(r.flags, c.flags) << c.verbForm;
        EXPECT_EQ(r.second.group, 1) << c.verbForm;
        EXPECT_EQ(r.second.classes[0], 304) << c.verbForm;
        const int form = c.flags ? 6 : c.verbForm;
        EXPECT_EQ(r.formSet[form / 8], 0x80 >> (form % 8)) << c.verbForm;
    }
    // Laid out for the rules: the participle's reading is of category 1 with its own codes,
    // test 13 (a passive participle) holds; the word information keeps the verb's codes.
    part_->words.clear();
    Know("жаренная", {GramItem(RusText("жарить"), 16, {1017}, 15, fit | 0x200),
                      GramItem(RusText("жаренный"), 1, {304, 9, 0, 64}, 6, fit | 0x100)});
    Know("картошка", {GramItem(RusText("картошка"), 0, {9, 2, 0, 2})});
    const std::string text = RusText("жаренная картошка");
    const GramSentenceDescriptor block{text.c_str(), 0, static_cast<uint16_t>(text.size()), 1};
    GramSentenceBounds bounds{};
    ASSERT_EQ(LocateSentence(bench_.dic_, nullptr, &block, &bounds, &bench_.work_, nullptr), 0);
    ASSERT_EQ(SplitSentenceIntoWords(bench_.dic_, &block, &bounds, &bench_.work_), 0);
    ASSERT_EQ(LookUpSentenceWords(bench_.dic_, bounds.wordCount, &bench_.work_, 0), 0);
    WordDescription d{};
    WordReading readings[2 * kWordLookUpReadings] = {};
    ASSERT_EQ(GetSentenceWord(bench_.workspace_, 0, &d, readings), 0);
    ASSERT_EQ(d.readingCount, 1);
    EXPECT_EQ(readings[0].category, 1);
    EXPECT_EQ(readings[0].codes.classes[0], 304);
    ASSERT_EQ(readings[0].formCount, 1);
    EXPECT_EQ(readings[0].forms[0], 6);
    uint8_t passive = 0;
    ASSERT_EQ(WordHasCategory(bench_.workspace_, 0, 0, 13, &passive), 0);
    EXPECT_EQ(passive, 1);
    ASSERT_EQ(GetSentenceWordOwnCodes(bench_.workspace_, 0, &d, readings), 0);
    EXPECT_EQ(readings[0].category, 16);
    EXPECT_EQ(readings[0].codes.classes[0], 1017);
}

TEST_F(GramUnitReader, LatinPrefixedWordsReadTheirCyrillicPart) {
    Know("специалист", {GramItem(RusText("специалист"), 0, {16})});
    Know("шный", {GramItem(RusText("шный"), 9, {560})}); // not a noun, adjective or verb
    const std::string text = RusText("IT-специалист PR-шный");
    const GramSentenceDescriptor block{text.c_str(), 0, static_cast<uint16_t>(text.size()), 1};
    GramSentenceBounds bounds{};
    ASSERT_EQ(LocateSentence(bench_.dic_, nullptr, &block, &bounds, &bench_.work_, nullptr), 0);
    ASSERT_EQ(bounds.wordCount, 2);
    ASSERT_EQ(SplitSentenceIntoWords(bench_.dic_, &block, &bounds, &bench_.work_), 0);
    ASSERT_EQ(LookUpSentenceWords(bench_.dic_, 2, &bench_.work_, 0), 0);
    const SentenceWord* w = bench_.workspace_->words;
    EXPECT_EQ(w[0].unitClass, -3);
    EXPECT_EQ(w[0].readingCount, 1);
    EXPECT_EQ(std::string(w[0].text), "IT-" + RusText("специалист"));
    EXPECT_EQ(SentenceReadings(&bench_.work_)[0].form.partOffset, 3);
    EXPECT_EQ(w[1].unitClass, -3);
    EXPECT_EQ(w[1].readingCount, 0); // the class filter of the part after a Latin prefix
}

TEST_F(GramUnitReader, MissingContextGivesClassZero) {
    EXPECT_EQ(ReadNextSyntacticUnit(nullptr), 0);
    EXPECT_EQ(LookUpWordForms(nullptr, "a", 1, 0), 0);
    EXPECT_EQ(LookUpWordForms(bench_.dic_, std::string(32, '\xA0').c_str(), 32, 0), 0);
}

// The whole analysis of a sentence over the fake part, with the readings it keeps.
TEST_F(GramUnitReader, SentenceWordsWithTheirReadings) {
    Know("стали", {GramItem(RusText("сталь"), 0, {12}), GramItem(RusText("стать"), 16, {1017})});
    Know("г", {GramItem(RusText("г."), kAbbreviationGroup, {2000, 0}),
               GramItem(RusText("г"), 0, {100})});
    const std::string text = RusText("Стали 2 г. дом.");
    const GramSentenceDescriptor block{text.c_str(), 0, static_cast<uint16_t>(text.size()), 1};
    GramSentenceBounds bounds{};
    GramHit hit{};
    ASSERT_EQ(LocateSentence(bench_.dic_, &hit, &block, &bounds, &bench_.work_, nullptr), 0);
    ASSERT_EQ(bounds.wordCount, 4);
    ASSERT_EQ(SplitSentenceIntoWords(bench_.dic_, &block, &bounds, &bench_.work_), 0);
    ASSERT_EQ(LookUpSentenceWords(bench_.dic_, 4, &bench_.work_, 0), 0);
    const SentenceWord* w = bench_.workspace_->words;
    EXPECT_EQ(w[0].kind, 1);
    EXPECT_EQ(w[0].unitClass, 1);
    EXPECT_EQ(std::string(w[0].text), RusText("стали"));
    EXPECT_EQ(w[0].readingCount, 2);
    EXPECT_EQ(w[1].unitClass, -4);
    EXPECT_EQ(w[1].firstReading, 2);
    EXPECT_EQ(w[2].unitClass, 1);
    // Word kind 3 before a stop taken as the word's own: only the abbreviation's reading.
    EXPECT_EQ(w[2].readingCount, 1);
    const SentenceReading* r = SentenceReadings(&bench_.work_);
    EXPECT_EQ(r[w[2].firstReading].form.group, kAbbreviationGroup);
    EXPECT_EQ(w[3].unitClass, 2);
    EXPECT_EQ(w[3].readingCount, 0);
    EXPECT_TRUE(w[3].runFlags & kRunSentenceEnd);
    // The word access service gives the readings with their normal forms.
    GramWordInfo info{};
    ASSERT_EQ(FillWordInfo(bench_.dic_, 0, &info), 0);
    EXPECT_EQ(info.state, 1u);
    EXPECT_EQ(info.firstCount, 2);
    EXPECT_EQ(info.readings[0].code, 12);
    EXPECT_STREQ(info.readings[0].form, Cp1251("сталь").c_str());
    EXPECT_EQ(info.readings[1].code, 1017);
    ASSERT_EQ(FillWordInfo(bench_.dic_, 3, &info), 0);
    EXPECT_EQ(info.state, 2u);
    EXPECT_EQ(info.start, 11);
    EXPECT_EQ(info.length, 3);
    EXPECT_EQ(FillWordInfo(bench_.dic_, 4, &info), kGramBadIndex);
}

TEST_F(GramUnitReader, WordInfoCutsNormalFormsTo63Bytes) {
    const std::string longForm(70, '\xA0');
    Know("дом", {GramItem(longForm, 0, {2})});
    const std::string text = RusText("дом");
    const GramSentenceDescriptor block{text.c_str(), 0, static_cast<uint16_t>(text.size()), 1};
    GramSentenceBounds bounds{};
    ASSERT_EQ(LocateSentence(bench_.dic_, nullptr, &block, &bounds, &bench_.work_, nullptr), 0);
    ASSERT_EQ(SplitSentenceIntoWords(bench_.dic_, &block, &bounds, &bench_.work_), 0);
    ASSERT_EQ(LookUpSentenceWords(bench_.dic_, 1, &bench_.work_, 0), 0);
    GramWordInfo info{};
    ASSERT_EQ(FillWordInfo(bench_.dic_, 0, &info), 0);
    EXPECT_EQ(std::string(info.readings[0].form), std::string(63, '\xE0'));
}

TEST_F(GramUnitReader, MoreThan150ReadingsEndTheLookUpWith33) {
    std::initializer_list<tagAnalysisItem> many = {
        GramItem("a", 0, {2}),  GramItem("a", 0, {3}), GramItem("a", 0, {4}), GramItem("a", 0, {5}),
        GramItem("a", 0, {6}),  GramItem("a", 0, {7}), GramItem("a", 0, {8}), GramItem("a", 0, {9}),
        GramItem("a", 0, {10}), GramItem("a", 0, {11})};
    Know("дом", many);
    std::string text;
    for (int i = 0; i < 16; ++i)
        text += RusText("дом ");
    const GramSentenceDescriptor block{text.c_str(), 0, static_cast<uint16_t>(text.size()), 1};
    GramSentenceBounds bounds{};
    ASSERT_EQ(LocateSentence(bench_.dic_, nullptr, &block, &bounds, &bench_.work_, nullptr), 0);
    ASSERT_EQ(bounds.wordCount, 16);
    ASSERT_EQ(SplitSentenceIntoWords(bench_.dic_, &block, &bounds, &bench_.work_), 0);
    EXPECT_EQ(LookUpSentenceWords(bench_.dic_, 16, &bench_.work_, 0), kGramCodeUnknownPhase);
    EXPECT_EQ(bench_.workspace_->words[13].readingCount, 10); // the words before keep theirs
}

} // namespace
} // namespace velt::gram
