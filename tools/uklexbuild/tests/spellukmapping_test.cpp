// The mapping of expanded lexemes onto uk.lex's groups and form numbers, over lexemes written
// as the expansion gives them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/uklexbuild/mapping.h"

namespace velt::uklexbuild {
namespace {

using Forms = std::map<int, std::string>;

Lexeme Make(const std::string& lemma, std::vector<std::pair<std::string, std::string>> forms,
            bool tagged = false) {
    Lexeme lexeme;
    lexeme.lemma = lemma;
    lexeme.tagged = tagged;
    lexeme.file = "base.lst";
    for (auto& [text, reading] : forms)
        lexeme.forms.push_back({text, reading});
    return lexeme;
}

// The filled form numbers of an article.
Forms FilledOf(const MappedArticle& article) {
    Forms out;
    for (size_t f = 0; f < article.forms.size(); ++f)
        if (!article.forms[f].empty()) out[static_cast<int>(f)] = article.forms[f];
    return out;
}

TEST(SpellUkMapping, EachKindOfLexemeGoesToItsGroupAndFormNumbers) {
    struct Case {
        Lexeme lexeme;
        int group;
        std::vector<Forms> articles;
    };
    const std::vector<Case> cases = {
        // A second text of a case takes the case's second number (стола, столу; столі, столу).
        {Make("стіл", {{"стіл", "noun:m:v_naz"},
                       {"стола", "noun:m:v_rod"},
                       {"столу", "noun:m:v_rod"},
                       {"столу", "noun:m:v_dav"},
                       {"столові", "noun:m:v_dav"},
                       {"столом", "noun:m:v_oru"},
                       {"столі", "noun:m:v_mis"},
                       {"столу", "noun:m:v_mis"},
                       {"столе", "noun:m:v_kly"},
                       {"столи", "noun:p:v_naz"},
                       {"столів", "noun:p:v_rod"},
                       {"столи", "noun:p:v_zna"}}),
         kNoun,
         {{{0, "стіл"},
           {1, "стола"},
           {2, "столу"},
           {3, "столу"},
           {4, "столові"},
           {6, "столом"},
           {8, "столі"},
           {9, "столу"},
           {11, "столе"},
           {13, "столи"},
           {14, "столів"},
           {17, "столи"}}}},
        // An indeclinable noun has its text at every number but the vocatives.
        {Make("кіно", {{"кіно", "noun:n:nv"}}), kNoun, {[] {
             Forms all;
             for (int f = 0; f < 22; ++f)
                 if (f != 11 && f != 12) all[f] = "кіно";
             return all;
         }()}},
        // An adjective: the accusatives like the nominative or genitive have no number; a
        // second locative makes a variant article.
        {Make("червоний", {{"червоний", "adj:m:v_naz"},
                           {"червоне", "adj:n:v_naz"},
                           {"червоного", "adj:m:v_rod"},
                           {"червоного", "adj:m:v_zna"},
                           {"червоному", "adj:m:v_mis"},
                           {"червонім", "adj:m:v_mis"},
                           {"червона", "adj:f:v_naz"},
                           {"червоній", "adj:f:v_dav"},
                           {"червоній", "adj:f:v_mis"},
                           {"червону", "adj:f:v_zna"},
                           {"червоні", "adj:p:v_naz"},
                           {"червоними", "adj:p:v_oru"}}),
         kAdjective,
         {{{0, "червоний"},
           {1, "червоне"},
           {2, "червоного"},
           {5, "червоному"},
           {6, "червона"},
           {8, "червоній"},
           {9, "червону"},
           {11, "червоні"},
           {14, "червоними"}},
          {{0, "червоний"},
           {1, "червоне"},
           {2, "червоного"},
           {5, "червонім"},
           {6, "червона"},
           {8, "червоній"},
           {9, "червону"},
           {11, "червоні"},
           {14, "червоними"}}}},
        // An imperfective verb: present, the -тиму future (its p2 at 12), past, imperative,
        // adverbial participles, its passive participle (the oblique forms are class 303's)
        // and the impersonal form.
        {Make("читати", {{"читати", "verb:inf:imperf"},
                         {"читаю", "verb:pres:s:1:imperf"},
                         {"читають", "verb:pres:p:3:imperf"},
                         {"читатиму", "verb:futr:s:1:imperf"},
                         {"читатимете", "verb:futr:p:2:imperf"},
                         {"читав", "verb:past:m:imperf"},
                         {"читали", "verb:past:p:imperf"},
                         {"читай", "verb:impr:s:2:imperf"},
                         {"читаймо", "verb:impr:p:1:imperf"},
                         {"читаючи", "adp:imperf:imperf"},
                         {"читавши", "adp:perf:imperf"},
                         {"читаний", "adj:m:v_naz:imperf"},
                         {"читана", "adj:f:v_naz:imperf"},
                         {"читаючий", "adj:m:v_naz:imperf"},
                         {"читано", "impers:imperf"}}),
         kImperfective,
         {{{0, "читати"},
           {1, "читаю"},
           {6, "читають"},
           {7, "читатиму"},
           {12, "читатимете"},
           {14, "читав"},
           {17, "читали"},
           {18, "читай"},
           {20, "читаймо"},
           {22, "читаючи"},
           {23, "читавши"},
           {24, "читаючий"},
           {25, "читаний"},
           {26, "читано"}}}},
        // A perfective verb: its present is its future (1-6), its participle form 16.
        {Make("прочитати", {{"прочитати", "verb:inf:perf"},
                            {"прочитаю", "verb:pres:s:1:perf"},
                            {"прочитав", "verb:past:m:perf"},
                            {"прочитали", "verb:past:p:perf"},
                            {"прочитай", "verb:impr:s:2:perf"},
                            {"прочитайте", "verb:impr:p:2:perf"},
                            {"прочитавши", "adp:perf:perf"},
                            {"прочитаний", "adj:m:v_naz:perf"},
                            {"прочитано", "impers:perf"}}),
         kPerfective,
         {{{0, "прочитати"},
           {1, "прочитаю"},
           {7, "прочитав"},
           {10, "прочитали"},
           {11, "прочитай"},
           {12, "прочитайте"},
           {15, "прочитавши"},
           {16, "прочитаний"},
           {17, "прочитано"}}}},
        // The "-сь" forms of a reflexive verb are read through its "-ся" forms, whichever the
        // lexeme lists first; a verb the lists give no -тиму future gets it from its infinitive.
        {Make("сміятися", {{"сміятися", "verb:rev:inf"},
                           {"сміюсь", "verb:rev:pres:s:1"},
                           {"сміюся", "verb:rev:pres:s:1"},
                           {"сміявся", "verb:rev:past:m"},
                           {"сміявсь", "verb:rev:past:m"}}),
         kImperfective,
         {{{0, "сміятися"},
           {1, "сміюся"},
           {7, "сміятимуся"},
           {8, "сміятимешся"},
           {9, "сміятиметься"},
           {10, "сміятимемося"},
           {12, "сміятиметеся"},
           {13, "сміятимуться"},
           {14, "сміявся"}}}},
        // A verb's second text of a form makes a variant of that form alone.
        {Make("бігати", {{"бігати", "verb:inf:imperf"},
                         {"бігаю", "verb:pres:s:1:imperf"},
                         {"бігай", "verb:impr:s:2:imperf"},
                         {"бігайте", "verb:impr:p:2:imperf"},
                         {"бігать", "verb:inf:imperf"}}),
         kImperfective,
         {{{0, "бігати"},
           {1, "бігаю"},
           {7, "бігатиму"},
           {8, "бігатимеш"},
           {9, "бігатиме"},
           {10, "бігатимемо"},
           {12, "бігатимете"},
           {13, "бігатимуть"},
           {18, "бігай"},
           {19, "бігайте"}},
          {{0, "бігать"}}}},
        // A personal pronoun's н- forms make a variant article.
        {Make("він", {{"він", "pron:m:v_naz"},
                      {"його", "pron:m:v_rod"},
                      {"нього", "pron:m:v_rod"},
                      {"йому", "pron:m:v_dav"},
                      {"ним", "pron:m:v_oru"}}),
         kPersonalPronoun,
         {{{0, "він"}, {1, "його"}, {2, "йому"}, {4, "ним"}},
          {{0, "він"}, {1, "нього"}, {2, "йому"}, {4, "ним"}}}},
        // один: its locative одному is its dative's text, однім is form 5.
        {Make("один", {{"один", "numr:m:v_naz"},
                       {"одне", "numr:n:v_naz"},
                       {"одному", "numr:m:v_dav"},
                       {"одному", "numr:m:v_mis"},
                       {"однім", "numr:m:v_mis"},
                       {"одна", "numr:f:v_naz"},
                       {"одні", "numr:p:v_naz"}}),
         kGenderNumeral,
         {{{0, "один"}, {1, "одне"}, {3, "одному"}, {5, "однім"}, {6, "одна"}, {11, "одні"}}}},
        {Make("два", {{"два", "numr:m:v_naz"}, {"двох", "numr:v_rod"}, {"двома", "numr:v_oru"}}),
         kQuantitative,
         {{{0, "два"}, {1, "двох"}, {4, "двома"}}}},
        // A pronoun adjective by its layout: masculine and neuter (a second locative at 6),
        // feminine, plural; the masculine accusative like the nominative has no number.
        {Make("мій", {{"мій", "pron:m:v_naz"},
                      {"мій", "pron:m:v_zna"},
                      {"мого", "pron:m:v_rod"},
                      {"моєму", "pron:m:v_dav"},
                      {"моєму", "pron:m:v_mis"},
                      {"моїм", "pron:m:v_oru"},
                      {"моїм", "pron:m:v_mis"},
                      {"моїм", "pron:p:v_dav"},
                      {"моє", "pron:n:v_naz"},
                      {"моя", "pron:f:v_naz"},
                      {"моїй", "pron:f:v_dav"},
                      {"мою", "pron:f:v_zna"},
                      {"моїй", "pron:f:v_mis"},
                      {"мої", "pron:p:v_naz"},
                      {"моїх", "pron:p:v_rod"},
                      {"моїх", "pron:p:v_mis"}}),
         kPronounAdjective,
         {{{0, "мій"},
           {1, "моє"},
           {2, "мого"},
           {3, "моєму"},
           {4, "моїм"},
           {5, "моєму"},
           {6, "моїм"},
           {7, "моя"},
           {9, "моїй"},
           {10, "мою"},
           {12, "моїй"},
           {13, "мої"},
           {14, "моїх"},
           {15, "моїм"},
           {17, "моїх"}}}},
        // A pronoun declined by case alone goes with the personal ones; one not declined at all
        // is invariable.
        {Make("хто", {{"хто", "pron:m:v_naz"},
                      {"кого", "pron:m:v_rod"},
                      {"кому", "pron:m:v_dav"},
                      {"ким", "pron:m:v_oru"},
                      {"кім", "pron:m:v_mis"}}),
         kPersonalPronoun,
         {{{0, "хто"}, {1, "кого"}, {2, "кому"}, {4, "ким"}, {5, "кім"}}}},
        {Make("його", {{"його", "pron:nv"}}), kInvariable, {{{0, "його"}}}},
        {Make("цур", {{"цур", "excl"}}), kInterjection, {{{0, "цур"}}}},
        // An untagged word with a capital is an indeclinable name; without one, invariable.
        {Make("Кеннеді", {{"Кеннеді", "unknown"}}), kNoun, {[] {
             Forms all;
             for (int f = 0; f < 22; ++f)
                 if (f != 11 && f != 12) all[f] = "Кеннеді";
             return all;
         }()}},
        {Make("тощо", {{"тощо", "unknown"}}), kOtherInvariable, {{{0, "тощо"}}}},
        {Make("треба", {{"треба", "predic"}}), kPredicative, {{{0, "треба"}}}},
        {Make("ЮНІСЕФ", {{"ЮНІСЕФ", "noun:m:nv:abbr"}}), kAbbreviation, {{{0, "ЮНІСЕФ"}}}},
        // Names keep their case.
        {Make("Київ", {{"Київ", "noun:m:v_naz"}, {"Києва", "noun:m:v_rod"}}),
         kNoun,
         {{{0, "Київ"}, {1, "Києва"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lexeme.lemma);
        MappingCounts counts;
        std::vector<std::string> unplaced;
        const std::vector<MappedArticle> articles = MapLexeme(c.lexeme, &counts, &unplaced);
        EXPECT_TRUE(unplaced.empty()) << unplaced.front();
        ASSERT_EQ(articles.size(), c.articles.size());
        for (size_t a = 0; a < articles.size(); ++a) {
            EXPECT_EQ(articles[a].group, c.group);
            EXPECT_EQ(articles[a].forms.size(), static_cast<size_t>(FormCount(c.group)));
            EXPECT_EQ(articles[a].lemma, c.lexeme.lemma);
            EXPECT_EQ(FilledOf(articles[a]), c.articles[a]) << "article " << a;
        }
        EXPECT_EQ(counts.forms, c.lexeme.forms.size());
        EXPECT_EQ(counts.placed + counts.rules, counts.forms);
        EXPECT_EQ(counts.articles, articles.size());
    }
}

// The morphology reads a noun's genders from its fourth class number and writes them back
// there, all three for a noun without one.
TEST(SpellUkMapping, ANounsGendersAreItsFourthClassNumber) {
    const struct {
        Lexeme lexeme;
        int16_t fourth;
    } cases[] = {
        {Make("стіл", {{"стіл", "noun:m:v_naz"}, {"столи", "noun:p:v_naz"}}), 1},
        {Make("хата", {{"хата", "noun:f:v_naz"}}), 2},
        {Make("кіно", {{"кіно", "noun:n:nv"}}), 4},
        {Make("сирота", {{"сирота", "noun:m:v_naz"}, {"сирота", "noun:f:v_naz"}}), 3},
        {Make("двері", {{"двері", "noun:p:v_naz"}, {"дверей", "noun:p:v_rod"}}), 7},
        {Make("Кеннеді", {{"Кеннеді", "unknown"}}), 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lexeme.lemma);
        MappingCounts counts;
        const std::vector<MappedArticle> articles = MapLexeme(c.lexeme, &counts);
        ASSERT_FALSE(articles.empty());
        for (const MappedArticle& article : articles)
            EXPECT_EQ(article.fourth, c.fourth);
    }
    MappingCounts counts;
    EXPECT_EQ(MapLexeme(Make("червоний", {{"червоний", "adj:m:v_naz"}}), &counts)[0].fourth, 0);
}

TEST(SpellUkMapping, ErroneousFormsAreLeftOutAndUnmappedOnesReported) {
    MappingCounts counts;
    std::vector<std::string> unplaced;
    // An erroneous lexeme gives no article.
    EXPECT_TRUE(MapLexeme(Make("автозак",
                               {{"автозак", "noun:m:v_naz:bad"}, {"автозака", "noun:m:v_rod:bad"}}),
                          &counts, &unplaced)
                    .empty());
    EXPECT_EQ(counts.excluded, 2u);
    // An erroneous form of a correct lexeme is left out of its article.
    const std::vector<MappedArticle> hata =
        MapLexeme(Make("хата", {{"хата", "noun:f:v_naz"}, {"хатов", "noun:f:v_oru:bad"}}), &counts,
                  &unplaced);
    ASSERT_EQ(hata.size(), 1u);
    EXPECT_EQ(FilledOf(hata[0]), (Forms{{0, "хата"}}));
    EXPECT_EQ(counts.excluded, 3u);
    // Forms without a case are not placed and say so.
    EXPECT_TRUE(MapLexeme(Make("матір", {{"матір", "noun:unknown"}, {"матері", "noun:unknown"}}),
                          &counts, &unplaced)
                    .empty());
    EXPECT_EQ(unplaced, (std::vector<std::string>{"матір noun:unknown", "матері noun:unknown"}));
    EXPECT_EQ(counts.unplaced, 2u);
}

TEST(SpellUkMapping, TaggedLinesJoinTheLexemeOfTheirLemmaAndPartOfSpeech) {
    std::vector<Lexeme> lexemes;
    lexemes.push_back(Make("міст", {{"міст", "noun:m:v_naz"}, {"моста", "noun:m:v_rod"}}));
    lexemes.push_back(Make("міст", {{"мосту", "noun:m:v_rod"}}, true)); // tags.lst
    lexemes.push_back(Make("він", {{"його", "pron:m:v_rod"}}, true));   // pronouns.lst
    lexemes.push_back(Make("він", {{"він", "pron:m:v_naz"}}, true));
    lexemes.push_back(Make("міст", {{"міст", "adv"}}, true)); // another part of speech
    const std::vector<Lexeme> joined = JoinTagged(std::move(lexemes));
    ASSERT_EQ(joined.size(), 3u);
    ASSERT_EQ(joined[0].forms.size(), 3u);
    EXPECT_EQ(joined[0].forms[2].text, "мосту");
    ASSERT_EQ(joined[1].forms.size(), 2u);
    EXPECT_EQ(joined[1].forms[0].text, "він"); // the lemma's own form first
    EXPECT_EQ(joined[2].forms[0].reading, "adv");
}

} // namespace
} // namespace velt::uklexbuild
