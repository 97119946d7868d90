// Invented Italian paradigms for the tests of the Italian morphology: the 15 groups of the
// Italian dictionaries, the ones the rules read forms of with a few rows.
//
//   group 1 verbs (57 forms), rows 0-41 alike ("parl-"): 0 are, 1 ar, 2-7 o i a iamo ate ano
//     (the present), 45 a, 47 iamo, 48 ate,
//     50 o, 52 ando, 53 ante, 56 ato; row 1 (class 101) also 10 e; row 41 (class 141, the stem
//     "d" of dare) 45 a'
//   group 2 adjectives (8 forms): o a i e issimo issima issimi issime
//   group 7 verbs (85 forms), rows 0-29 alike ("cred-"): 1 er, 64 i, 66 ete, 76 endo, 84 uto;
//     row 6 (class 346, the stem "d" of dire) 64 i'
//   group 12 adjectives (10 forms): e i ... (0-3 positive, 6-9 superlative)
//   the other groups have no endings.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morph/lang/morfita.h"
#include "testsupport/langmorf_fixture.h"
#include "morph/langtable.h"
#include "testsupport/tables_fixture.h"
#include "testsupport/italex.h"
#include "store/writers/morfwriter.h"

namespace velt::test {

inline std::vector<std::string> ItaRow(size_t forms,
                                       std::initializer_list<std::pair<int, const char*>> cells) {
    std::vector<std::string> row(forms, "-");
    for (const auto& [form, ending] : cells)
        row[static_cast<size_t>(form)] = ItaText(ending);
    return row;
}

inline std::vector<LexGroup> ItaTestGroups() {
    std::vector<LexGroup> groups = ItaGroupRanges();
    for (LexGroup& group : groups)
        group.flags = VELT_GF_NO_ENDINGS;
    const auto tables = [&](int g, std::vector<std::vector<std::string>> rows) {
        LexGroup& group = groups[static_cast<size_t>(g)];
        group.flags = 0;
        group.entry = MorfEntryDesc();
        group.entry.alternations = {""};
        // The irregular verbs' second class numbers (up to 20) name stem rows: all plain.
        group.entry.alternationRows.assign(21, std::vector<uint8_t>(rows[0].size(), 0));
        group.entry.endings = std::move(rows);
    };
    const std::vector<std::string> first = ItaRow(57, {{0, "are"},
                                                       {1, "ar"},
                                                       {2, "o"},
                                                       {3, "i"},
                                                       {4, "a"},
                                                       {5, "iamo"},
                                                       {6, "ate"},
                                                       {7, "ano"},
                                                       {45, "a"},
                                                       {47, "iamo"},
                                                       {48, "ate"},
                                                       {50, "o"},
                                                       {52, "ando"},
                                                       {53, "ante"},
                                                       {56, "ato"}});
    std::vector<std::vector<std::string>> verbs(42, first);
    verbs[41][45] = "a'";
    verbs[1][10] = "e"; // vuole
    tables(VELT_ITA_VERB, verbs);
    tables(VELT_ITA_ADJECTIVE, {ItaRow(8, {{0, "o"},
                                           {1, "a"},
                                           {2, "i"},
                                           {3, "e"},
                                           {4, "issimo"},
                                           {5, "issima"},
                                           {6, "issimi"},
                                           {7, "issime"}})});
    const std::vector<std::string> second =
        ItaRow(85, {{1, "er"}, {64, "i"}, {66, "ete"}, {76, "endo"}, {84, "uto"}});
    std::vector<std::vector<std::string>> verbs2(30, second);
    verbs2[6][64] = "i'";
    tables(VELT_ITA_VERB2, verbs2);
    tables(VELT_ITA_ADJECTIVE2, {ItaRow(10, {{0, "e"},
                                             {1, "i"},
                                             {2, "e"},
                                             {3, "i"},
                                             {4, "iore"},
                                             {5, "iori"},
                                             {6, "issimo"},
                                             {7, "issima"},
                                             {8, "issimi"},
                                             {9, "issime"}})});
    return groups;
}

inline MorfWriter ItaTestParadigms() {
    ItaLexBuilder builder;
    builder.SetGroups(ItaTestGroups());
    return builder.Paradigms();
}

inline _VELT_Article ItaArticle(const char* word, std::initializer_list<int16_t> classes) {
    return MakeArticle(ItaText(word), classes);
}

// The Italian morphology (its factory, the Italian character class) over the test paradigms.
class ItaMorfTest : public LanguageMorfTest<CVELT_MorfIta> {
protected:
    void SetUp() override {
        Make(CreateCharIta, kItaLangId, CreateFactoryMorfIta, ItaTestParadigms().Build());
    }
};

} // namespace velt::test
