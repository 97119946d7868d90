// Invented Russian paradigms for the tests of the Cyrillic and Russian morphologies and of the
// Russian dictionary: the 19 groups of the Russian rules with a few rows each, written in UTF-8
// here and turned into the internal letter code.
//
//   group 0 nouns        0 feminine  а ы е у ой е ы "" ам ами ах ы       (рука, form 4 ой/ою)
//                        1 masculine "" а у "" ом е ы ов ам ами ах ы     (лес, form 2 у)
//                        2 soft      я и е ю ей е и ь ям ями ях и         (земля, form 4 ей/ею)
//                        3 animate   "" а у а ом е ы ов ам ов ами ах      (кот: accusatives as
//                                                                          genitives)
//                        4 inanimate "" а у "" ом е ы ов ам ы ами ах      (стол)
//                        5 singular  "" а у а ом е and no plural
//   (forms 0-5 the singular, 6-11 the plural; 0 and 6 nominative, 1 and 7 genitive, 3 and 9
//   accusative)
//   group 1 adjectives 300 ый ого ому ым ом ая ой ую ое ые ых ым ыми - а о ы ее
//                      301 the same with "" in form 0                       (одинешенек)
//                      302 ий ого ому им ом ья ей ью ье ьи их им ими and no short forms
//   group 14 numerals  550 а и е у ей е
//                      303-340 participle classes: 336 ий его ..., 340 ийся егося ..., others
//                          as 300; 341 as 300 with ая in forms 0 and 6, ей in form 5 (тьмущая)
//   group 16 imperfective 600-604 ть ю ешь ет ем ете ют я в вши л ла ло ли й - (604: form 4 е)
//                      605 with the participles ющий вший (7, 8) емый нный (14, 15)
//   group 17 perfective   800 the same; 801 with ись in form 4; 802 participles вший нный
//                          (11, 12); 803 with и in form 1
//   groups 2-13, 15 and 18 have no endings (18 every form with ".").
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "base/cyrillic.h"
#include "store/charclass/charrus.h"
#include "morph/lang/morfrus.h"
#include "morph/langtable.h"
#include "testsupport/tables_fixture.h"
#include "store/writers/ruslex.h"
#include "store/writers/vocwriter.h"

namespace velt::test {

inline std::vector<std::string> RusRow(std::initializer_list<const char*> utf8) {
    std::vector<std::string> row;
    for (const char* text : utf8)
        row.push_back(RusText(text));
    return row;
}

inline std::vector<std::string> RusVerbRow(const char* fourth) {
    std::vector<std::string> row = RusRow({"ть", "ю", "ешь", "ет", "ем", "ете", "ют", "я", "в",
                                           "вши", "л", "ла", "ло", "ли", "й", "-"});
    row[4] = RusText(fourth);
    return row;
}

// Participle endings in the verb forms: imperfective 7, 8, 14, 15; perfective 11, 12.
inline std::vector<std::string> RusParticipleVerbRow(bool perfective) {
    std::vector<std::string> row = RusVerbRow("ем");
    if (perfective) {
        row[11] = RusText("вший");
        row[12] = RusText("нный");
    } else {
        row[7] = RusText("ющий");
        row[8] = RusText("вший");
        row[14] = RusText("емый");
        row[15] = RusText("нный");
    }
    return row;
}

inline std::vector<std::string> RusAdjectiveRow(const char* ending) {
    std::vector<std::string> row = RusRow({"ый", "ого", "ому", "ым", "ом", "ая", "ой", "ую", "ое",
                                           "ые", "ых", "ым", "ыми", "-", "а", "о", "ы", "ее"});
    row[0] = RusText(ending);
    return row;
}

// The group table with the tables above; `invariable500` puts 500-519 into group 5 (as the
// Cyrillic base reads it), groups 3 and 4 at 490 and 491, 6 to 10 at 520 to 524 and group 11 at
// 525-539.
inline std::vector<RusLexGroup> RusTestGroups(bool invariable500 = false) {
    std::vector<RusLexGroup> groups = RusGroupRanges();
    for (RusLexGroup& group : groups)
        group.flags = VELT_GF_NO_ENDINGS;
    const auto tables = [&](int g, std::vector<std::vector<std::string>> rows) {
        groups[static_cast<size_t>(g)].flags = 0;
        groups[static_cast<size_t>(g)].entry = MorfEntryDesc();
        MorfEntryDesc& entry = groups[static_cast<size_t>(g)].entry;
        // One stem alternation, empty, for every form of stem row 0.
        entry.alternations = {""};
        entry.alternationRows = {std::vector<uint8_t>(rows[0].size(), 0)};
        entry.endings = std::move(rows);
    };
    tables(0, {RusRow({"а", "ы", "е", "у", "ой", "е", "ы", "", "ам", "ами", "ах", "ы"}),
               RusRow({"", "а", "у", "", "ом", "е", "ы", "ов", "ам", "ами", "ах", "ы"}),
               RusRow({"я", "и", "е", "ю", "ей", "е", "и", "ь", "ям", "ями", "ях", "и"}),
               RusRow({"", "а", "у", "а", "ом", "е", "ы", "ов", "ам", "ов", "ами", "ах"}),
               RusRow({"", "а", "у", "", "ом", "е", "ы", "ов", "ам", "ы", "ами", "ах"}),
               RusRow({"", "а", "у", "а", "ом", "е", "-", "-", "-", "-", "-", "-"})});
    tables(1, {RusRow({"ый", "ого", "ому", "ым", "ом", "ая", "ой", "ую", "ое", "ые", "ых", "ым",
                       "ыми", "-", "а", "о", "ы", "ее"}),
               RusRow({"", "ого", "ому", "ым", "ом", "ая", "ой", "ую", "ое", "ые", "ых", "ым",
                       "ыми", "-", "а", "о", "ы", "ее"}),
               RusRow({"ий", "ого", "ому", "им", "ом", "ья", "ей", "ью", "ье", "ьи", "их", "им",
                       "ими", "-", "-", "-", "-", "-"})});
    // The participle classes up to 340: 336 in -ий, 340 the reflexive -ийся, the rest -ый.
    std::vector<std::vector<std::string>>& adjectives = groups[1].entry.endings;
    while (adjectives.size() < 41)
        adjectives.push_back(RusAdjectiveRow("ый"));
    adjectives[36] = RusRow({"ий", "его", "ему", "им", "ем", "ая", "ей", "ую", "ее", "ие", "их",
                             "им", "ими", "-", "-", "-", "-", "-"});
    // 341: the normal form in -ая, feminine nominative -ая (тьмущая).
    std::vector<std::string> feminineFirst = RusAdjectiveRow("ая");
    feminineFirst[5] = RusText("ей");
    feminineFirst[6] = RusText("ая");
    adjectives.push_back(feminineFirst);
    adjectives[40] = RusRow({"ийся", "егося", "емуся", "имся", "емся", "аяся", "ейся", "уюся",
                             "ееся", "иеся", "ихся", "имся", "имися", "-", "-", "-", "-", "-"});
    tables(14, {RusRow({"а", "и", "е", "у", "ей", "е"})});
    tables(16, {RusVerbRow("ем"), RusVerbRow("ем"), RusVerbRow("ем"), RusVerbRow("ем"),
                RusVerbRow("е"), RusParticipleVerbRow(false)});
    std::vector<std::string> imperativeInI = RusVerbRow("ем");
    imperativeInI[1] = RusText("и");
    tables(17, {RusVerbRow("ем"), RusVerbRow("ись"), RusParticipleVerbRow(true), imperativeInI});
    groups[18].flags = VELT_GF_NO_ENDINGS | VELT_GF_FINAL_DOT;
    if (invariable500) {
        groups[2].classCount = 10;
        groups[3] = {490, 1, VELT_GF_NO_ENDINGS, MorfEntryDesc::None()};
        groups[4] = {491, 1, VELT_GF_NO_ENDINGS, MorfEntryDesc::None()};
        groups[5] = {500, 20, VELT_GF_NO_ENDINGS, MorfEntryDesc::None()};
        for (int16_t g = 6; g <= 10; ++g)
            groups[static_cast<size_t>(g)] = {static_cast<int16_t>(514 + g), 1, VELT_GF_NO_ENDINGS,
                                              MorfEntryDesc::None()};
        groups[11].firstClass = 525;
        groups[11].classCount = 15;
    }
    return groups;
}

inline MorfWriter RusTestParadigms(bool invariable500 = false) {
    RusLexBuilder builder;
    builder.SetGroups(RusTestGroups(invariable500));
    return builder.Paradigms();
}

// UTF-8 to code page 1251 (Cyrillic) or 1252 (Latin-1 letters), for the expected label bytes.
inline std::string ToCodePage(const std::string& utf8, bool cyrillic) {
    namespace u16 = velt::cyr::utf16;
    namespace cp1251 = velt::cyr::cp1251;
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const uint8_t b = static_cast<uint8_t>(utf8[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        const uint32_t c = (b & 0x1Fu) << 6 | (static_cast<uint8_t>(utf8[i + 1]) & 0x3Fu);
        i += 2;
        uint32_t byte = '?';
        if (!cyrillic && c < 0x100) byte = c;
        if (cyrillic && c >= u16::kCapitalA && c <= u16::kSmallYa)
            byte = cp1251::kCapitalA + (c - u16::kCapitalA);
        if (cyrillic && c == u16::kSmallI) byte = cp1251::kSmallI;
        if (cyrillic && c == u16::kSmallYi) byte = cp1251::kSmallYi;
        if (cyrillic && c == u16::kSmallYe) byte = cp1251::kSmallYe;
        out += static_cast<char>(byte);
    }
    return out;
}

// An article of the word (UTF-8) with its class numbers.
inline _VELT_Article RusArticle(const char* word, std::initializer_list<int16_t> classes,
                                int32_t value = -1) {
    return MakeArticle(RusText(word), classes, value);
}

// The Russian morphology (its factory, the Russian character class) over the test paradigms.
class RusMorfTest : public ::testing::Test {
protected:
    void SetUp() override { Load(false); }
    void TearDown() override {
        Unload();
        EXPECT_EQ(VeltLiveReferences(), live_);
    }
    void Load(bool invariable500) {
        Unload();
        live_ = VeltLiveReferences();
        ASSERT_EQ(CreateCharRus(nullptr, &chars_, 1049), VELT_OK);
        language_ = FakeLanguage::Make(chars_);
        ASSERT_EQ(CreateFactoryMorfRus(nullptr, &factory_, language_), VELT_OK);
        ASSERT_EQ(CreateOver(factory_, RusTestParadigms(invariable500).Build(), VELT_CID_MORF,
                             &morf_, "MORF"),
                  VELT_OK);
        ASSERT_NE(morf_, nullptr);
    }
    void Unload() {
        ReleaseAndClear(&morf_);
        ReleaseAndClear(&factory_);
        ReleaseAndClear(&language_);
        ReleaseAndClear(&chars_);
    }

    int32_t live_ = 0;
    CVELT_IChar* chars_ = nullptr;
    FakeLanguage* language_ = nullptr;
    CVELT_IFactory* factory_ = nullptr;
    CVELT_MorfRus* morf_ = nullptr;
};

} // namespace velt::test
