// Invented Spanish paradigms for the tests of the Spanish morphology: the 12 groups of the
// Spanish dictionaries, nouns and verbs with a few endings.
//
//   group 0 nouns (2 forms): a as
//   group 1 verbs (62 forms), every row alike ("d-" dar, "sent-"): 0 ar, 1 o, 2 as, 3 a,
//     40 emos, 56 ad, 57 a; row 1 (class 101) also 7 é, 8 aste
//   the other groups have no endings.
#pragma once

#include <gtest/gtest.h>

#include "morph/lang/morfesp.h"
#include "testsupport/prt_fixture.h" // EuroRow, EuroTestGroups
#include "testsupport/esplex.h"

namespace velt::test {

inline std::vector<LexGroup> EspTestGroups() {
    std::vector<std::vector<std::string>> verbs(
        100,
        EuroRow(62,
                {{0, "ar"}, {1, "o"}, {2, "as"}, {3, "a"}, {40, "emos"}, {56, "ad"}, {57, "a"}}));
    verbs[1][7] = EuroText("é");
    verbs[1][8] = "aste";
    return EuroTestGroups(EspGroupRanges(), {{VELT_ESP_NOUN, {EuroRow(2, {{0, "a"}, {1, "as"}})}},
                                             {VELT_ESP_VERB, verbs}});
}

inline MorfWriter EspTestParadigms() {
    EuroLexBuilder builder(kEspLangId);
    builder.SetGroups(EspTestGroups());
    return builder.Paradigms();
}

class EspMorfTest : public LanguageMorfTest<CVELT_MorfEsp> {
protected:
    void SetUp() override {
        Make(CreateCharEsp, kEspLangId, CreateFactoryMorfEsp, EspTestParadigms().Build());
    }
};

} // namespace velt::test
