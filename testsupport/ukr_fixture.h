// Invented Ukrainian paradigms for the tests of the Ukrainian morphology and dictionary: the 20
// groups of the Ukrainian rules with a few rows each, written in UTF-8 here and turned into the
// internal letter code.
//
//   group 0 nouns (22 forms: 0-12 the singular, 13-21 the plural; 0 and 13 nominative, 1 and 14
//   genitive, 5 and 17 accusative)
//     0 animate masculine    брат: accusatives as genitives
//     1 inanimate masculine  дуб: accusatives as nominatives
//     2 feminine             рук
//     3 animate masculine, no plural; 4 inanimate masculine, no plural; 5 feminine, no plural
//     6 plural nominative, genitive and accusative alike (animacy open)
//   group 1 adjectives (30 forms: 0 masculine, 1 neuter, 6 feminine, 15 comparative)
//     300 qualitative, 301 relative (no form 15), 302 masculine forms only,
//     303 the participle class: ий е ого ... ими, 16 ийся, 17 огося
//   group 15 imperfective verbs (27 forms: 0 infinitive, 14-17 past, 24 and 25 participles)
//     600 чита-: ти ... ючий ний; 601 reflexive смі-: ятися юся ... явся ялася ялося ялися
//     (24 ючий, no 25); 602 reflexive те-: ртися ... рся; 603 no participles;
//     stem variant 1: "*" stored, "*о" in form 24, no form 25; variant 2 "*к" stored
//   group 16 perfective verbs (18 forms: 0 infinitive, 7-10 past, 16 participle)
//     800 прочита-: ти ... ний (16); 801 no participle; 802 reflexive верну-: тися ... вся
//   group 19 surnames (6 forms)  1000 франк-: о а ові а ом ові
//   the other groups have no endings (17 every form with ".").
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "store/charclass/charrus.h"
#include "morph/lang/morfukr.h"
#include "testsupport/langmorf_fixture.h"
#include "morph/langtable.h"
#include "testsupport/tables_fixture.h"
#include "testsupport/ukrlex.h"
#include "store/writers/vocwriter.h"

namespace velt::test {

inline std::vector<std::string> UkrRow(std::initializer_list<const char*> utf8) {
    std::vector<std::string> row;
    for (const char* text : utf8)
        row.push_back(UkrText(text));
    return row;
}

// A noun row: the singular (13 forms) and the plural (9 forms).
inline std::vector<std::string> UkrNounRow(std::initializer_list<const char*> singular,
                                           std::initializer_list<const char*> plural) {
    std::vector<std::string> row = UkrRow(singular);
    row.resize(13, "-");
    std::vector<std::string> rest = UkrRow(plural);
    rest.resize(9, "-");
    row.insert(row.end(), rest.begin(), rest.end());
    return row;
}

inline std::vector<std::string> UkrAdjectiveRow() {
    std::vector<std::string> row = UkrRow({"ий", "е", "ого", "ому", "им", "ім", "а", "ої", "ій",
                                           "у", "ою", "і", "их", "им", "ими", "іший"});
    row.resize(30, "-");
    return row;
}

inline std::vector<std::string> UkrImperfectiveRow() {
    return UkrRow({"ти", "ю",   "єш",  "є", "ємо", "єте", "ють",  "-",   "-",
                   "-",  "-",   "-",   "-", "-",   "в",   "ла",   "ло",  "ли",
                   "й",  "ймо", "йте", "-", "ючи", "вши", "ючий", "ний", "но"});
}

inline std::vector<std::string> UkrPerfectiveRow() {
    return UkrRow({"ти", "ю", "єш", "є", "ємо", "єте", "ють", "в", "ла", "ло", "ли", "й", "ймо",
                   "йте", "-", "вши", "ний", "но"});
}

inline std::vector<UkrLexGroup> UkrTestGroups() {
    std::vector<UkrLexGroup> groups = UkrGroupRanges();
    for (UkrLexGroup& group : groups)
        group.flags = VELT_GF_NO_ENDINGS;
    const auto tables = [&](int g, std::vector<std::vector<std::string>> rows) {
        UkrLexGroup& group = groups[static_cast<size_t>(g)];
        group.flags = 0;
        group.entry = MorfEntryDesc();
        // One stem alternation, empty, for every form of stem row 0.
        group.entry.alternations = {""};
        group.entry.alternationRows = {std::vector<uint8_t>(rows[0].size(), 0)};
        group.entry.endings = std::move(rows);
    };
    tables(0, {UkrNounRow({"", "а", "-", "у", "ові", "а", "ом", "-", "і", "-", "-", "е"},
                          {"и", "ів", "-", "ам", "ів", "-", "ами", "-", "ах"}),
               UkrNounRow({"", "а", "-", "у", "ові", "", "ом", "-", "і", "-", "-", "е"},
                          {"и", "ів", "-", "ам", "и", "-", "ами", "-", "ах"}),
               UkrNounRow({"а", "и", "-", "і", "-", "у", "ою", "-", "і", "-", "-", "о"},
                          {"и", "", "-", "ам", "и", "-", "ами", "-", "ах"}),
               UkrNounRow({"", "а", "-", "у", "-", "а", "ом"}, {}),
               UkrNounRow({"", "у", "-", "у", "-", "", "ом"}, {}),
               UkrNounRow({"а", "и", "-", "і", "-", "у", "ою"}, {}),
               UkrNounRow({"", "і", "-", "і", "-", "", "ю"}, {"и", "и", "-", "ам", "и"})});
    std::vector<std::string> relative = UkrAdjectiveRow();
    relative[15] = "-";
    std::vector<std::string> masculine = UkrAdjectiveRow();
    masculine[1] = "-";
    masculine[6] = "-";
    std::vector<std::string> participle = UkrAdjectiveRow();
    participle[15] = "-";
    participle[16] = UkrText("ийся");
    participle[17] = UkrText("огося");
    tables(1, {UkrAdjectiveRow(), relative, masculine, participle});

    std::vector<std::string> laugh =
        UkrRow({"ятися", "юся",   "єшся",  "ється", "ємося", "єтеся",  "ються", "-",     "-",
                "-",     "-",     "-",     "-",     "-",     "явся",   "ялася", "ялося", "ялися",
                "йся",   "ймося", "йтеся", "-",     "ючись", "явшись", "ючий",  "-",     "-"});
    std::vector<std::string> rub = laugh;
    rub[0] = UkrText("ртися");
    rub[14] = UkrText("рся");
    rub[15] = UkrText("рлася");
    rub[24] = "-";
    std::vector<std::string> none = UkrImperfectiveRow();
    none[24] = "-";
    none[25] = "-";
    tables(15, {UkrImperfectiveRow(), laugh, rub, none});
    // Stem variant 1: the stored form ends in a letter of its own ("*"), which form 24 keeps
    // before an inserted "о"; form 25 does not exist in it.
    MorfEntryDesc& verbs = groups[15].entry;
    verbs.alternations = {"", "*", UkrText("*о"), "-", UkrText("*к")};
    std::vector<uint8_t> variant(27, 1);
    variant[24] = 2;
    variant[25] = 3;
    verbs.alternationRows.push_back(variant);
    // Stem variant 2: the stored form's alternation "*к" is longer than a one-letter word.
    variant[0] = 4;
    verbs.alternationRows.push_back(variant);

    std::vector<std::string> noParticiple = UkrPerfectiveRow();
    noParticiple[16] = "-";
    std::vector<std::string> turn =
        UkrRow({"тися", "ся", "шся", "ться", "мося", "теся", "ться", "вся", "лася", "лося", "лися",
                "ся", "мося", "теся", "-", "вшись", "-", "-"});
    tables(16, {UkrPerfectiveRow(), noParticiple, turn});
    groups[17].flags = VELT_GF_NO_ENDINGS | VELT_GF_FINAL_DOT;
    tables(19, {UkrRow({"о", "а", "ові", "а", "ом", "ові"})});
    return groups;
}

inline MorfWriter UkrTestParadigms() {
    UkrLexBuilder builder;
    builder.SetGroups(UkrTestGroups());
    return builder.Paradigms();
}

// UTF-8 to code page 1251 (Cyrillic, with the Ukrainian letters) or 1252 (ASCII and Latin-1),
// for the expected label bytes.
inline std::string UkrCodePage(const std::string& utf8, bool cyrillic) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const uint8_t b = static_cast<uint8_t>(utf8[i]);
        if (b < 0x80 || i + 1 >= utf8.size()) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        const uint32_t c = (b & 0x1Fu) << 6 | (static_cast<uint8_t>(utf8[i + 1]) & 0x3Fu);
        i += 2;
        if (!cyrillic) {
            out += c < 0x100 ? static_cast<char>(c) : '?';
            continue;
        }
        // UkrText gives the internal code; the external one is code page 1251.
        const std::string internal = UkrText(utf8.substr(i - 2, 2));
        out += static_cast<char>(UkrToExternal(static_cast<uint8_t>(internal[0])));
    }
    return out;
}

inline _VELT_Article UkrArticle(const char* word, std::initializer_list<int16_t> classes) {
    return MakeArticle(UkrText(word), classes);
}

// The Ukrainian morphology (its factory, the Ukrainian character class) over the test
// paradigms.
class UkrMorfTest : public LanguageMorfTest<CVELT_MorfUkr> {
protected:
    void SetUp() override {
        Make(CreateCharUkr, 1058, CreateFactoryMorfUkr, UkrTestParadigms().Build());
    }
};

} // namespace velt::test
