// Invented German paradigms for the tests of the German morphology, over the 15 groups of the
// German dictionaries (testsupport/deulex.h):
//
//   group 0 nouns (10 forms: singular 0-5, plural 6-9): row 0 {"" es e "" "" "" e e en e},
//     row 1 plural only {- - - - - - en en en en}
//   group 5 adjectives (17 forms): row 0 (300) positive only {"" e er es en em}, row 1 (301)
//     with the comparative (6 er), row 2 (302, the participles' class) {"" e er es en em},
//     row 3 (303) forms 0-5 all empty
//   group 9 articles (16 forms): row 0 (440) forms 0-11 only, row 1 (441) also 12-15
//   group 12 adverbs (4 forms): row 0 (480) form 0 only, row 1 (481) forms 0-3
//   the other groups have no endings.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/charclass/chareuro.h"
#include "morph/lang/morfdeu.h"
#include "testsupport/langmorf_fixture.h"
#include "morph/langtable.h"
#include "testsupport/deulex.h"
#include "store/writers/vocwriter.h"

namespace velt::test {

inline std::vector<std::string> DeuRow(size_t forms,
                                       std::initializer_list<std::pair<int, const char*>> cells) {
    std::vector<std::string> row(forms, "-");
    for (const auto& [form, ending] : cells)
        row[static_cast<size_t>(form)] = DeuText(ending);
    return row;
}

inline std::vector<LexGroup> DeuTestGroups() {
    std::vector<LexGroup> groups = DeuGroupRanges();
    for (LexGroup& group : groups)
        group.flags = VELT_GF_NO_ENDINGS;
    const auto tables = [&](int g, std::vector<std::vector<std::string>> rows) {
        LexGroup& group = groups[static_cast<size_t>(g)];
        group.flags = 0;
        group.entry = MorfEntryDesc();
        group.entry.alternations = {""};
        group.entry.alternationRows.assign(1, std::vector<uint8_t>(rows[0].size(), 0));
        group.entry.endings = std::move(rows);
    };
    tables(VELT_DEU_NOUN, {DeuRow(10, {{0, ""},
                                       {1, "es"},
                                       {2, "e"},
                                       {3, ""},
                                       {4, ""},
                                       {5, ""},
                                       {6, "e"},
                                       {7, "e"},
                                       {8, "en"},
                                       {9, "e"}}),
                           DeuRow(10, {{6, "en"}, {7, "en"}, {8, "en"}, {9, "en"}})});
    const std::vector<std::string> positive =
        DeuRow(17, {{0, ""}, {1, "e"}, {2, "er"}, {3, "es"}, {4, "en"}, {5, "em"}});
    std::vector<std::string> compared = positive;
    compared[6] = "er";
    tables(VELT_DEU_ADJECTIVE,
           {positive, compared, positive,
            DeuRow(17, {{0, ""}, {1, ""}, {2, ""}, {3, ""}, {4, ""}, {5, ""}})});
    std::vector<std::string> indefinite(16, "-");
    for (int f = 0; f < 12; ++f)
        indefinite[static_cast<size_t>(f)] = "";
    std::vector<std::string> definite = indefinite;
    for (int f = 12; f < 16; ++f)
        definite[static_cast<size_t>(f)] = "";
    tables(VELT_DEU_ARTICLE, {indefinite, definite});
    tables(VELT_DEU_ADVERB,
           {DeuRow(4, {{0, ""}}), DeuRow(4, {{0, ""}, {1, "er"}, {2, "st"}, {3, "sten"}})});
    return groups;
}

inline MorfWriter DeuTestParadigms() {
    DeuLexBuilder builder;
    builder.SetGroups(DeuTestGroups());
    return builder.Paradigms();
}

// Weak verbs (21 forms): 0 "en", 1 "e", 2 "st", 3 "t", 14 "end", 15 "t"; the others missing.
inline MorfEntryDesc DeuTestWeakVerbs() {
    MorfEntryDesc verbs;
    verbs.endings = {
        DeuRow(21, {{0, "en"}, {1, "e"}, {2, "st"}, {3, "t"}, {14, "end"}, {15, "t"}})};
    verbs.alternations = {""};
    verbs.alternationRows = {std::vector<uint8_t>(21, 0)};
    return verbs;
}

// The verbs' prefix rows: 0 "ge" in the past participle (15) only; 1 a separable prefix, the
// verb's own in forms 0, 14 and 15 (there with "ge") and apart in forms 1-3.
inline MorfEntryDesc DeuTestVerbPrefixes() {
    MorfEntryDesc prefixes;
    prefixes.endings.assign(2, std::vector<std::string>(21, ""));
    prefixes.alternations = {"", "ge", "*", "*ge"};
    std::vector<uint8_t> plain(21, 0), separable(21, 0);
    plain[15] = 1;
    separable[0] = separable[14] = 2;
    separable[15] = 3;
    prefixes.alternationRows = {plain, separable};
    return prefixes;
}

// The German dictionary of the end-to-end tests: nouns (capitalised by rule) and an adjective
// with linking codes and RR, "kind" with the linking spelling "er" (so "Kindgarten" is the
// spelling of "Kindergarten"), "fuß" with its sharp s; weak verbs with prefix rows: "lauf",
// "auf>mach" (its prefix kept in the word: "aufmachen") and "mach<zu" (apart, stored from form
// 1: "mache ... zu"), and the participle stem "gemach" (form 15), whose participle is an
// adjective ("gemachte").
inline DeuLexBuilder DeuTestDictionary(bool addInfo = true) {
    std::vector<LexGroup> groups = DeuTestGroups();
    groups[VELT_DEU_NOUN].flags |= VELT_GF_CASE_RULE | VELT_GF_CAPITAL_DEFAULT;
    LexGroup& weak = groups[VELT_DEU_WEAK_VERB];
    weak.flags = VELT_GF_PREFIX_TABLE;
    weak.entry = DeuTestWeakVerbs();
    DeuLexBuilder builder;
    builder.SetGroups(groups);
    builder.AddPrefixTable(2, DeuTestVerbPrefixes());
    for (const char* ending : {"e", "er", "es", "en", "em"})
        builder.AddParticipleEnding(3, "t", ending);
    builder.withAddInfo = addInfo;
    builder.AddEntry("haus", {0, 0, 0, 1}, {"CO1", "RR"});
    builder.AddEntry("tuer", {0, 0, 0, 2}, {"CO4", "RR"});
    builder.AddEntry("schloss", {0, 0, 0, 1}, {"CO4", "CO2", "RR"});
    builder.AddEntry("gross", {300}, {"CO1", "RR"});
    builder.AddEntry("kind", {0, 0, 0, 3}, {"CO1", "RR", "SP er"});
    builder.AddEntry("garten", {0, 0, 0, 1}, {"CO4", "RR"});
    builder.AddEntry("kindergarten", {0, 0, 0, 1}, {"RR"});
    builder.AddEntry(DeuText("fuß"), {0, 0, 0, 1}, {"CO1", "RR"});
    builder.AddEntry("lauf", {150, 0, 0, 0}, {"RR"});
    builder.AddEntry("auf>mach", {150, 0, 0, 1}, {"RR"});
    builder.AddEntry("mach<zu", {150, 0, 1, 1}, {"RR"});
    builder.AddEntry("gemach", {150, 0, 15, 0}, {"RR"});
    return builder;
}

inline _VELT_Article DeuArticle(const char* word, std::initializer_list<int16_t> classes) {
    return MakeArticle(DeuText(word), classes);
}

// The German morphology (its factory, the German character class) over the test paradigms.
class DeuMorfTest : public LanguageMorfTest<CVELT_MorfDeu> {
protected:
    void SetUp() override {
        Make(CreateCharDeu, kDeuLangId, CreateFactoryMorfDeu, DeuTestParadigms().Build());
    }
};

} // namespace velt::test
