// Invented Portuguese paradigms for the tests of the Portuguese morphology: the 12 groups of the
// Portuguese dictionaries, the ones the rules read forms of with a few endings.
//
//   group 0 nouns (2 forms): row 0 (class 0) a as, row 1 (class 1) o os
//   group 1 verbs (62 forms), every row alike ("am-", "d-", "fal-"): 0 ar, 1 o, 2 as, 3 a,
//     4 amos, 6 am, 7 ou, 25-30 arei arás ará aremos areis arão, 49-54 aria arias aria aríamos
//     aríeis ariam, 59-61 ar ares ar (so the verbs have the full paradigm)
//   group 2 irregular verbs (66 forms), every row alike ("t-" ter 211, "v-" 212, "d-" dizer
//     201): 0 er, 2 ens, 4 amos, 27 irá; forms 63-65 missing
//   groups 3 adjectives and 8 ordinals (4 forms): o a os as
//   the other groups have no endings.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morph/lang/morfprt.h"
#include "testsupport/langmorf_fixture.h"
#include "morph/langtable.h"
#include "testsupport/tables_fixture.h"
#include "store/writers/morfwriter.h"
#include "testsupport/prtlex.h"
#include "store/writers/vocwriter.h"

namespace velt::test {

inline std::vector<std::string> EuroRow(size_t forms,
                                        std::initializer_list<std::pair<int, const char*>> cells) {
    std::vector<std::string> row(forms, "-");
    for (const auto& [form, ending] : cells)
        row[static_cast<size_t>(form)] = EuroText(ending);
    return row;
}

// The groups with tables for the rows given; the others without endings.
inline std::vector<LexGroup>
EuroTestGroups(std::vector<LexGroup> groups,
               std::vector<std::pair<int, std::vector<std::vector<std::string>>>> tables) {
    for (LexGroup& group : groups)
        group.flags = VELT_GF_NO_ENDINGS;
    for (auto& [g, rows] : tables) {
        LexGroup& group = groups[static_cast<size_t>(g)];
        group.flags = 0;
        group.entry = MorfEntryDesc();
        group.entry.alternations = {""};
        // Second class numbers up to 60 name stem rows: all plain.
        group.entry.alternationRows.assign(61, std::vector<uint8_t>(rows[0].size(), 0));
        group.entry.endings = std::move(rows);
    }
    return groups;
}

inline std::vector<LexGroup> PrtTestGroups() {
    const std::vector<std::string> verb =
        EuroRow(62, {{0, "ar"},      {1, "o"},        {2, "as"},      {3, "a"},      {4, "amos"},
                     {6, "am"},      {7, "ou"},       {25, "arei"},   {26, "arás"},  {27, "ará"},
                     {28, "aremos"}, {29, "areis"},   {30, "arão"},   {49, "aria"},  {50, "arias"},
                     {51, "aria"},   {52, "aríamos"}, {53, "aríeis"}, {54, "ariam"}, {59, "ar"},
                     {60, "ares"},   {61, "ar"}});
    const std::vector<std::string> irregular =
        EuroRow(66, {{0, "er"}, {2, "ens"}, {4, "amos"}, {27, "irá"}});
    const std::vector<std::string> gendered =
        EuroRow(4, {{0, "o"}, {1, "a"}, {2, "os"}, {3, "as"}});
    return EuroTestGroups(
        PrtGroupRanges(),
        {{VELT_PRT_NOUN, {EuroRow(2, {{0, "a"}, {1, "as"}}), EuroRow(2, {{0, "o"}, {1, "os"}})}},
         {VELT_PRT_VERB, std::vector<std::vector<std::string>>(100, verb)},
         {VELT_PRT_IRREGULAR_VERB, std::vector<std::vector<std::string>>(31, irregular)},
         {VELT_PRT_ADJECTIVE, {gendered}},
         {VELT_PRT_ORDINAL_NUMERAL, {gendered}}});
}

inline MorfWriter PrtTestParadigms() {
    EuroLexBuilder builder(kPrtLangId);
    builder.SetGroups(PrtTestGroups());
    return builder.Paradigms();
}

inline _VELT_Article PrtArticle(const char* word, std::initializer_list<int16_t> classes) {
    return MakeArticle(EuroText(word), classes);
}

// The Portuguese morphology (its factory, the Portuguese character class of the LANGID) over
// the test paradigms.
template <uint16_t LangId = kPrtLangId>
class PrtMorfTestOf : public LanguageMorfTest<CVELT_MorfPrt> {
protected:
    void SetUp() override {
        Make(CreateCharPrt, LangId, CreateFactoryMorfPrt, PrtTestParadigms().Build());
    }
};
using PrtMorfTest = PrtMorfTestOf<>;

} // namespace velt::test
