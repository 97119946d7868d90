// Invented French paradigms for the tests of the French morphology: the 10 groups of the French
// dictionaries, the verb groups with a few of their 55 forms.
//
//   group 3 verbs, rows 0-49 alike ("aim-"): 0 er, 1 e, 2 es, 3 e, 4 ons, 5 ez, 6 ent, 7 ais,
//     43 ant, 47 é, 51 e, 52 es; row 1 (class 251, the stem "v" of aller) 0 a, 1 ais, 3 a,
//     51 a, 52 as; row 14 (class 264, the stem "es" of être) 2 "", 3 t
//   group 4 reflexive verbs, rows 0-49 as group 3's row 0
//   the other groups have no endings.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morph/check.h"
#include "morph/lang/morffra.h"
#include "testsupport/euro_dict_fixture.h"
#include "testsupport/ita_fixture.h" // ItaRow
#include "testsupport/langmorf_fixture.h"
#include "morph/langtable.h"
#include "testsupport/tables_fixture.h"
#include "testsupport/fralex.h"
#include "store/writers/morfwriter.h"

namespace velt::test {

inline constexpr size_t kFraVerbForms = 55;

inline std::vector<LexGroup> FraTestGroups() {
    std::vector<LexGroup> groups = FraGroupRanges();
    for (LexGroup& group : groups)
        group.flags = VELT_GF_NO_ENDINGS;
    const auto tables = [&](int g, std::vector<std::vector<std::string>> rows) {
        LexGroup& group = groups[static_cast<size_t>(g)];
        group.flags = 0;
        group.entry = MorfEntryDesc();
        group.entry.alternations = {""};
        group.entry.alternationRows.assign(21, std::vector<uint8_t>(rows[0].size(), 0));
        group.entry.endings = std::move(rows);
    };
    const std::vector<std::string> regular = ItaRow(kFraVerbForms, {{0, "er"},
                                                                    {1, "e"},
                                                                    {2, "es"},
                                                                    {3, "e"},
                                                                    {4, "ons"},
                                                                    {5, "ez"},
                                                                    {6, "ent"},
                                                                    {7, "ais"},
                                                                    {43, "ant"},
                                                                    {47, "é"},
                                                                    {51, "e"},
                                                                    {52, "es"}});
    std::vector<std::vector<std::string>> verbs(50, regular);
    verbs[1] = ItaRow(kFraVerbForms, {{0, "a"}, {1, "ais"}, {3, "a"}, {51, "a"}, {52, "as"}});
    verbs[14] = ItaRow(kFraVerbForms, {{2, ""}, {3, "t"}});
    tables(VELT_FRA_VERB, verbs);
    tables(VELT_FRA_REFLEXIVE_VERB, std::vector<std::vector<std::string>>(50, regular));
    return groups;
}

inline MorfWriter FraTestParadigms() {
    FraLexBuilder builder;
    builder.SetGroups(FraTestGroups());
    return builder.Paradigms();
}

inline _VELT_Article FraArticle(const char* word, std::initializer_list<int16_t> classes) {
    return MakeArticle(FraText(word), classes);
}

// The French morphology (its factory, the French character class) over the test paradigms.
class FraMorfTest : public LanguageMorfTest<CVELT_MorfFra> {
protected:
    void SetUp() override {
        Make(CreateCharFra, kFraLangId, CreateFactoryMorfFra, FraTestParadigms().Build());
    }
};

// The mark of a verb whose imperative has a second form.
inline const std::vector<std::string> kImperativeMark = {"WF_IMP_VA_VAS"};

// A small French dictionary: nouns (héros stored with the aspirated-h code), verbs (chant and v
// with the imperative mark, aim with another record; the records in word order), reflexive
// verbs and the words the elision rules name.
inline FraLexBuilder FraTestDictionary() {
    FraLexBuilder builder;
    builder.SetGroups(FraTestGroups());
    builder.AddEntry("homme", {5});
    builder.AddEntry(FraText("école"), {5});
    builder.AddEntry("\xE0\xBD"
                     "ros",
                     {5});
    builder.AddEntry("maison", {5, 0, 0, 2});
    builder.AddEntry("aim", {250, 0, 0, 0}, {"note"});
    builder.AddEntry("chant", {250, 0, 0, 0}, {"wf_imp_va_vas"});
    builder.AddEntry("v", {251, 0, 0, 0}, kImperativeMark);
    builder.AddEntry("es", {264, 0, 0, 0});
    builder.AddEntry("lav", {300, 0, 0, 5});
    builder.AddEntry("laiss", {300, 0, 0, 0});
    builder.AddEntry("il", {412, 2, 0, 1});
    builder.AddEntry("y", {450});
    builder.AddEntry("en", {452});
    builder.AddEntry(FraText("à"), {454});
    return builder;
}
inline constexpr int32_t kAimRecord = 0, kChantRecord = 6, kVRecord = 21;

// The French test dictionary opened by the French language object.
class FraDictTest : public EuroDictTest {
protected:
    void SetUp() override { Open(FraTestDictionary(), "fr.lex", OpenFraLex); }
};

} // namespace velt::test
