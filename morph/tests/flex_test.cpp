// Inflection tables: the ending tree of the "FLEX" section, its auxiliary tables and marks, and
// the ending query.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>

#include "morph/flex.h"
#include "testsupport/tables_fixture.h"
#include "store/writers/flexwriter.h"
#include "store/writers/morfwriter.h"

namespace {

using velt::test::Bytes;
using velt::test::CreateOver;
using velt::test::FixCheckByte;
using velt::test::FlexWriter;

// The result in a form that shows what differs: longest, examined, then every non-zero length.
std::string Describe(const tagEndingResult& result) {
    std::string text = "longest " + std::to_string(result.longest) + " examined " +
                       std::to_string(result.examined);
    for (int k = 0; k <= VELT_FLEX_MAX_LENGTH; ++k)
        if (result.perLength[k])
            text += " [" + std::to_string(k) + "]=" + std::to_string(result.perLength[k]);
    return text;
}

struct EndingCase {
    const char* word;
    const char* expected;
};

// Makes the component through the factory's whole protocol over the section.
class FlexTest : public ::testing::Test {
protected:
    void TearDown() override {
        ReleaseAndClear(&flex_);
        ReleaseAndClear(&factory_);
        EXPECT_EQ(VeltLiveReferences(), live_);
    }

    tagVELTErrorCode Make(VELT_FactoryCreator creator, const Bytes& section) {
        ReleaseAndClear(&flex_);
        if (!factory_) {
            EXPECT_EQ(creator(nullptr, &factory_, nullptr), VELT_OK);
        }
        return CreateOver(factory_, section, VELT_CID_FLEX, &flex_, "FLEX");
    }

    void Check(const EndingCase* cases, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            tagEndingResult result;
            std::memset(&result, 0xA5, sizeof result);
            ASSERT_EQ(flex_->AnalyseEnding(cases[i].word, &result), VELT_OK);
            EXPECT_EQ(Describe(result), cases[i].expected) << cases[i].word;
        }
    }

    int32_t live_ = VeltLiveReferences();
    CVELT_IFactory* factory_ = nullptr;
    CVELT_Flex* flex_ = nullptr;
};

// An invented Ukrainian-style language: three auxiliary tables, marks 2, 4, 16.
FlexWriter UkrainianStyle() {
    FlexWriter writer(3);
    writer.AddEnding("")
        .AddEnding("a")
        .AddEnding("ya")
        .AddEnding("ami")
        .AddEnding("om")
        .SelectAux("", 2)
        .SelectAux("om", 0)
        .SelectAux("a", 1)
        .AddAuxEnding(0, "v")
        .AddAuxEnding(0, "ush")
        .AddAuxEnding(1, "n")
        .AddAuxEnding(1, "nn")
        .AddAuxEnding(2, "x");
    return writer;
}

TEST_F(FlexTest, UkrainianStyleEndingsAndMarks) {
    ASSERT_EQ(Make(CreateFactoryFlexUkr, UkrainianStyle().Build()), VELT_OK);
    const EndingCase cases[] = {
        // "a" with table 1: "n" and "nn" complete endings of 2 and 3 letters (mark 4, letters
        // 1 and 2 in bits 6 and up); the main tree has no "na".
        {"kanna", "longest 3 examined 3 [0]=1 [1]=1 [2]=68 [3]=132"},
        {"kana", "longest 2 examined 3 [0]=1 [1]=1 [2]=68"},
        {"ruya", "longest 2 examined 2 [0]=1 [1]=1 [2]=1"},
        {"domami", "longest 3 examined 3 [0]=1 [3]=1"},
        // Table 0 at "om": "v" gives 3 letters (mark 2, one letter), "ush" 5 (three letters).
        {"slovom", "longest 3 examined 3 [0]=1 [2]=1 [3]=66"},
        {"dushom", "longest 5 examined 5 [0]=1 [2]=1 [5]=194"},
        // Table 2 at the root.
        {"bx", "longest 1 examined 1 [0]=1 [1]=80"},
        // A last letter in no child of the root (and not in table 2).
        {"qz", "longest 0 examined 1 [0]=1"},
        // A one-letter word examines only length 0.
        {"x", "longest 0 examined 0 [0]=1"},
        {"a", "longest 0 examined 0 [0]=1"},
        {"", "longest 0 examined 0"},
    };
    Check(cases, std::size(cases));
    EXPECT_EQ(flex_->Tables().auxCount, 3);
}

TEST_F(FlexTest, RussianStyleSixTables) {
    FlexWriter writer(6);
    writer.AddEnding("ii")
        .AddEnding("em")
        .SelectAux("ii", 2)
        .SelectAux("ii", 5)
        .SelectAux("em", 3)
        .SelectAux("em", 4)
        .AddAuxEnding(2, "vsh")
        .AddAuxEnding(5, "vsh")
        .AddAuxEnding(5, "usch")
        .AddAuxEnding(3, "m")
        .AddAuxEnding(4, "im");
    ASSERT_EQ(Make(CreateFactoryFlexRus, writer.Build()), VELT_OK);
    const EndingCase cases[] = {
        // Tables 2 and 5 both complete "vshii": marks 6 and 32, three letters.
        {"pisavshii", "longest 5 examined 5 [2]=1 [5]=230"},
        // Only table 5 has "usch": mark 32 and four letters (32 + 4 x 64).
        {"neuschii", "longest 6 examined 6 [2]=1 [6]=288"},
        // Tables 3 (mark 8) and 4 (mark 16) at "em".
        {"vedomem", "longest 3 examined 4 [2]=1 [3]=72"},
        {"vidimem", "longest 4 examined 4 [2]=1 [3]=72 [4]=144"},
    };
    Check(cases, std::size(cases));
}

TEST_F(FlexTest, GermanFactoryHasFourTables) {
    FlexWriter writer(4);
    writer.AddEnding("t").SelectAux("t", 3).AddAuxEnding(3, "ge");
    ASSERT_EQ(Make(CreateFactoryFlexDeu, writer.Build()), VELT_OK);
    // Table 3 has mark 32; "ge" in front of "t" adds two letters.
    const EndingCase cases[] = {{"gesagt", "longest 1 examined 2 [1]=1"},
                                {"saget", "longest 3 examined 3 [1]=1 [3]=160"}};
    Check(cases, std::size(cases));
}

TEST_F(FlexTest, BaseFactoryReadsTheWholeSectionAsTheTree) {
    // The node's table bits mean nothing to a reader without tables.
    FlexWriter writer(0);
    writer.AddEnding("s").AddEnding("es").SelectAux("s", 0);
    ASSERT_EQ(Make(CreateFactoryFlex, writer.Build()), VELT_OK);
    const EndingCase cases[] = {{"boxes", "longest 2 examined 2 [1]=1 [2]=1"},
                                {"dogs", "longest 1 examined 2 [1]=1"}};
    Check(cases, std::size(cases));
    EXPECT_EQ(flex_->Tables().auxCount, 0);
}

TEST_F(FlexTest, AtMost31LettersAreExamined) {
    FlexWriter writer(0);
    writer.AddEnding(std::string(30, 'a'))
        .AddEnding(std::string(31, 'a'))
        .AddEnding(std::string(32, 'a'));
    ASSERT_EQ(Make(CreateFactoryFlex, writer.Build()), VELT_OK);
    const std::string forty(40, 'a');
    const std::string thirtyTwo(32, 'a');
    const std::string thirtyOne(31, 'a');
    const EndingCase cases[] = {
        {forty.c_str(), "longest 31 examined 31 [30]=1 [31]=1"},
        {thirtyTwo.c_str(), "longest 31 examined 31 [30]=1 [31]=1"},
        // At least one letter stays before the ending.
        {thirtyOne.c_str(), "longest 30 examined 30 [30]=1"},
    };
    Check(cases, std::size(cases));
}

TEST_F(FlexTest, PresetStaysAcrossLoadsLoadedStateDoesNot) {
    const Bytes section = UkrainianStyle().Build();
    ASSERT_EQ(Make(CreateFactoryFlexUkr, section), VELT_OK);
    auto* factory = static_cast<CVELT_FactoryFlex*>(factory_);
    // After CreateInstance the factory is empty again but keeps its preset.
    EXPECT_EQ(factory->Tables().tree, nullptr);
    EXPECT_EQ(factory->Tables().auxCount, 0);
    EXPECT_EQ(factory->PresetAuxCount(), 3);
    EXPECT_EQ(factory->PresetMarks()[2], 16);
    // A second object from the same factory reads the tables the same way.
    ASSERT_EQ(Make(CreateFactoryFlexUkr, section), VELT_OK);
    const EndingCase cases[] = {{"kanna", "longest 3 examined 3 [0]=1 [1]=1 [2]=68 [3]=132"}};
    Check(cases, std::size(cases));
}

// The walk takes the root's child of the word's last letter from an index made at load and
// searches the runs below it: at the root as one level down, the node it follows must be the
// first of the run with the letter.
TEST_F(FlexTest, TheFirstChildOfALetterIsTheOneFollowed) {
    // Two letters at the root ("a", "o"), two under its "a" ("y", "k"), each of the two pairs
    // with subtrees that differ; no auxiliary tables, so the tree is the whole section.
    FlexWriter writer(0);
    writer.AddEnding("ya").AddEnding("ka").AddEnding("cka").AddEnding("o");
    const Bytes good = writer.Build();
    const size_t tree = 0;
    const auto child = [&](size_t node) { return velt::test::GetU16(good, tree + 4 * node + 2); };
    const auto letter = [&](size_t node) { return static_cast<char>(good[tree + 4 * node]); };
    // The root's child with children of its own.
    size_t parent = child(0);
    while (child(parent) == 0)
        ++parent;
    for (const size_t node : {size_t{0}, parent}) {
        const size_t first = child(node);
        size_t last = first;
        while (!(good[tree + 4 * last + 1] & VELT_FLEX_NODE_LAST))
            ++last;
        ASSERT_GT(last, first) << node;
        const std::string tail = node == 0 ? "" : std::string(1, letter(node));
        const std::string same = "bb" + std::string(1, letter(first)) + tail;
        const std::string lost = "bb" + std::string(1, letter(last)) + tail;
        ASSERT_EQ(Make(CreateFactoryFlex, good), VELT_OK);
        tagEndingResult before;
        tagEndingResult lostBefore;
        ASSERT_EQ(flex_->AnalyseEnding(same.c_str(), &before), VELT_OK);
        ASSERT_EQ(flex_->AnalyseEnding(lost.c_str(), &lostBefore), VELT_OK);

        // The run's last node takes the first one's letter: a word of that letter still follows
        // the first node, and one of the last node's old letter ends its main walk there.
        Bytes section = good;
        section[tree + 4 * last] = section[tree + 4 * first];
        FixCheckByte(section);
        ASSERT_EQ(Make(CreateFactoryFlex, section), VELT_OK);
        tagEndingResult after;
        ASSERT_EQ(flex_->AnalyseEnding(same.c_str(), &after), VELT_OK);
        EXPECT_EQ(Describe(after), Describe(before)) << node;
        tagEndingResult lostAfter;
        ASSERT_EQ(flex_->AnalyseEnding(lost.c_str(), &lostAfter), VELT_OK);
        EXPECT_NE(Describe(lostAfter), Describe(lostBefore)) << node;
    }
}

TEST_F(FlexTest, DamagedSectionsAreRefused) {
    struct Damage {
        const char* name;
        Bytes section;
    };
    const Bytes good = UkrainianStyle().Build();
    // Positions in the Ukrainian-style section: 3 length bytes, then the tables.
    const size_t aux0 = 3;
    const size_t tree = 3 + 2 * (good[0] + good[1] + good[2]);
    auto damaged = [&](auto change) {
        Bytes section = good;
        change(section);
        FixCheckByte(section);
        return section;
    };
    const Damage cases[] = {
        {"shorter than its length bytes", damaged([](Bytes& b) {
             b.assign({7, 7, 0});
         })},
        {"auxiliary length past the end", damaged([](Bytes& b) { b[2] = 250; })},
        {"auxiliary child past its table",
         damaged([&](Bytes& b) { b[aux0 + 1] = (b[aux0 + 1] & 0xC0) | 0x3F; })},
        {"auxiliary run without its last entry", damaged([&](Bytes& b) {
             for (size_t i = 0; i < b[0]; ++i)
                 b[aux0 + 2 * i + 1] &= 0x7F;
         })},
        {"child past the tree", damaged([&](Bytes& b) { velt::test::PutU16(b, tree + 2, 999); })},
        {"child run without its last node", damaged([&](Bytes& b) {
             for (size_t at = tree + 4; at + 4 <= b.size() - 1; at += 4)
                 b[at + 1] &= 0x7F;
         })},
        {"no root", damaged([&](Bytes& b) { b.resize(tree + 3); })},
    };
    ASSERT_EQ(Make(CreateFactoryFlexUkr, good), VELT_OK);
    for (const Damage& damage : cases) {
        EXPECT_EQ(Make(CreateFactoryFlexUkr, damage.section), VELT_E_DAMAGED_SECTION)
            << damage.name;
        EXPECT_EQ(flex_, nullptr) << damage.name;
    }
    Bytes section = good;
    section.back() ^= 1;
    EXPECT_EQ(Make(CreateFactoryFlexUkr, section), VELT_E_SECTION_CHECK);
}

TEST_F(FlexTest, QueryAndProtocolEdges) {
    ASSERT_EQ(CreateFactoryFlexUkr(nullptr, &factory_, nullptr), VELT_OK);
    CVELT_Flex* unbound = nullptr;
    ASSERT_EQ(NewComponent(&unbound, nullptr), VELT_OK);
    tagEndingResult result;
    std::memset(&result, 0xA5, sizeof result);
    // An object without tables knows no endings.
    EXPECT_EQ(unbound->AnalyseEnding("word", &result), VELT_OK);
    EXPECT_EQ(Describe(result), "longest 0 examined 0");
    EXPECT_EQ(unbound->AnalyseEnding("word", nullptr), VELT_E_BAD_ARGUMENT);
    auto* factory = static_cast<CVELT_FactoryFlex*>(factory_);
    EXPECT_EQ(factory->Bind(VELT_CID_MORF, unbound), VELT_E_BAD_ARGUMENT);
    ReleaseAndClear(&unbound);

    ASSERT_EQ(Make(CreateFactoryFlexUkr, UkrainianStyle().Build()), VELT_OK);
    std::memset(&result, 0xA5, sizeof result);
    EXPECT_EQ(flex_->AnalyseEnding(nullptr, &result), VELT_OK);
    EXPECT_EQ(Describe(result), "longest 0 examined 0");
    void* self = nullptr;
    EXPECT_EQ(flex_->QueryInterface(VELT_CID_FLEX, &self), VELT_OK);
    ReleaseAndClear(reinterpret_cast<CVELT_IFlex**>(&self));

    CVELT_IUnknown* object = nullptr;
    const OpenDescriptor none = {VELT_REQ_FLEX, 0, "FLEX", 0};
    EXPECT_EQ(factory_->CreateInstance(nullptr, VELT_CID_UNPACKER, &object, &none),
              VELT_E_NOT_AVAILABLE);
    EXPECT_EQ(object, nullptr);
}

} // namespace
