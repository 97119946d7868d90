#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "store/writers/trigramwriter.h"
#include "tools/lexbuild/allocator.h"
#include "tools/lexbuild/azreader.h"
#include "tools/lexbuild/clsalt.h"
#include "tools/lexbuild/lexout.h"
#include "tools/lexbuild/mapping.h"
#include "tools/lexbuild/participles.h"
#include "tools/lexbuild/selfcheck.h"
#include "store/writers/lexwriter.h"

namespace velt::lexbuild {
namespace {

using test::RusInternal;

// An article of the group with UTF-16 forms ("" for none).
MappedArticle Article(int group, const std::vector<std::u16string>& forms,
                      const std::string& key = "") {
    MappedArticle article;
    article.group = group;
    for (const std::u16string& form : forms)
        article.forms.push_back(RusInternal(form));
    article.forms.resize(static_cast<size_t>(FormCount(group)));
    article.key = key;
    article.lemma = article.forms[0];
    return article;
}

// Russian noun forms: nominative .. prepositional, singular then plural.
const std::vector<std::u16string> kStol = {u"стол",   u"стола", u"столу",   u"стол",
                                           u"столом", u"столе", u"столы",   u"столов",
                                           u"столам", u"столы", u"столами", u"столах"};
const std::vector<std::u16string> kSon = {u"сон", u"сна",  u"сну",  u"сон", u"сном",  u"сне",
                                          u"сны", u"снов", u"снам", u"сны", u"снами", u"снах"};
const std::vector<std::u16string> kDen = {u"день", u"дня",  u"дню",  u"день", u"днем",  u"дне",
                                          u"дни",  u"дней", u"дням", u"дни",  u"днями", u"днях"};

TEST(AzReader, StringArraysAreReadAsCodePage1251) {
    std::vector<std::string> out;
    std::string error;
    ASSERT_TRUE(ParseStringArray("[\n \"\", \"ый\", \"\\u0451\\\"x\"]", &out, &error)) << error;
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], "");
    EXPECT_EQ(out[1], "\xFB\xE9");
    EXPECT_EQ(out[2], "\xB8\"x");
    struct Bad {
        const char* json;
        const char* why;
    };
    for (const Bad& bad : {Bad{"{}", "not a JSON array"}, Bad{"[\"a\"", "expected , or ]"},
                           Bad{"[\"a", "unterminated string"}, Bad{"[1]", "not a string"},
                           Bad{"[\"\xE4\xB8\x80\"]", "outside code page 1251"}}) {
        SCOPED_TRACE(bad.json);
        EXPECT_FALSE(ParseStringArray(bad.json, &out, &error));
        EXPECT_NE(error.find(bad.why), std::string::npos) << error;
    }
}

TEST(AzReader, ParadigmsSplitIntoSuffixTagAndPrefixColumns) {
    // Two paradigms: (s1 t2 p0, s3 t4 p1) and (s5 t6 p2).
    const std::vector<uint8_t> bytes = {2, 0, 6, 0, 1, 0, 3, 0, 2, 0, 4, 0,
                                        0, 0, 1, 0, 3, 0, 5, 0, 6, 0, 2, 0};
    std::vector<std::vector<AzForm>> paradigms;
    std::string error;
    ASSERT_TRUE(ParseParadigms(bytes, &paradigms, &error)) << error;
    ASSERT_EQ(paradigms.size(), 2u);
    ASSERT_EQ(paradigms[0].size(), 2u);
    EXPECT_EQ(paradigms[0][1].suffix, 3);
    EXPECT_EQ(paradigms[0][1].tag, 4);
    EXPECT_EQ(paradigms[0][1].prefix, 1);
    EXPECT_EQ(paradigms[1][0].prefix, 2);
    // Cut short, a length not of three columns, bytes after the end.
    for (std::vector<uint8_t> bad : {std::vector<uint8_t>(bytes.begin(), bytes.end() - 1),
                                     std::vector<uint8_t>{1, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0}, [&] {
                                         auto more = bytes;
                                         more.push_back(0);
                                         return more;
                                     }()})
        EXPECT_FALSE(ParseParadigms(bad, &paradigms, &error));
}

TEST(AzReader, WordKeysCarryParadigmAndFormInTheirPayload) {
    std::string word;
    uint32_t paradigm = 0;
    uint32_t form = 0;
    // paradigm ((b0 ^ 1) << 6) + (b1 >> 1), form likewise from b2, b3.
    ASSERT_TRUE(
        DecodeWordKey(std::string("\xF1\xEE\xED\x01\x03\x0A\x01\x02", 8), &word, &paradigm, &form));
    EXPECT_EQ(word, "\xF1\xEE\xED");
    EXPECT_EQ(paradigm, (2u << 6) + 5);
    EXPECT_EQ(form, 1u);
    EXPECT_FALSE(DecodeWordKey("abc", &word, &paradigm, &form));
    EXPECT_FALSE(DecodeWordKey(std::string("a\x01\x01\x01", 4), &word, &paradigm, &form));
}

TEST(AzReader, DamagedDawgImagesAreRefusedWithoutReadingPastThem) {
    std::string error;
    const auto none = [](const std::string&) {};
    EXPECT_FALSE(EnumerateDawg({1, 0}, none, &error));
    // 1000 units announced, none there.
    EXPECT_FALSE(EnumerateDawg({0xE8, 0x03, 0, 0, 0, 0, 0, 0}, none, &error));
    // One unit, a guide of 100 units announced and missing.
    EXPECT_FALSE(EnumerateDawg({1, 0, 0, 0, 0, 0, 0, 0, 100, 0, 0, 0}, none, &error));
    // A root without a value and a guide pointing nowhere.
    EXPECT_FALSE(EnumerateDawg({1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 'a', 0}, none, &error));
}

TEST(Mapping, TypoFormsAreLeftOutAndSecondEndingsLeftToTheRules) {
    const Tag nom = ParseTag("NOUN,inan,femn sing,nomn");
    const Tag ablt = ParseTag("NOUN,inan,femn sing,ablt");
    const Tag abltOy = ParseTag("NOUN,inan,femn sing,ablt,V-oy");
    const Tag typo = ParseTag("NOUN,inan,femn sing,gent,Erro");
    MappingCounts counts;
    const std::vector<LexemeForm> forms = {{"\xE2\xEE\xE4\xE0", &nom},        // вода
                                           {"\xE2\xEE\xE4\xEE\xE9", &ablt},   // водой
                                           {"\xE2\xEE\xE4\xEE\xFE", &abltOy}, // водою
                                           {"\xE2\xEE\xE4\xFB\xFB", &typo}};  // водыы
    const std::vector<MappedArticle> articles = MapLexeme(forms, &counts);
    ASSERT_EQ(articles.size(), 1u);
    EXPECT_EQ(articles[0].group, kNoun);
    EXPECT_EQ(articles[0].forms[0], RusInternal(u"вода"));
    EXPECT_EQ(articles[0].forms[4], RusInternal(u"водой"));
    EXPECT_EQ(articles[0].fourth, 2); // feminine
    EXPECT_EQ(counts.placed, 2u);
    EXPECT_EQ(counts.rules, 1u);
    EXPECT_EQ(counts.excluded, 1u);
}

TEST(Mapping, RefusedWordsLeaveOnlyTheirOwnLexemesForms) {
    // A stem row refuses the forms of its lexeme alone: ложу stays a form of ложа.
    const struct {
        const char* lemma;
        const char* text;
        bool refused;
    } cases[] = {{"класть", "ложат", true},     {"класть", "кладут", false},
                 {"ложа", "ложу", false},       {"ехать", "ехайте", true},
                 {"ехать", "езжай", false},     {"подчерк", "подчерком", true},
                 {"почерк", "почерком", false}, {"дермантин", "дермантина", true}};
    for (const auto& c : cases)
        EXPECT_EQ(RefusedRow(Utf8ToInternal(c.lemma), Utf8ToInternal(c.text)) >= 0, c.refused)
            << c.lemma << " " << c.text;
    // The refused variant's article is allocated but not stored; the main one keeps кладут.
    const Tag pres = ParseTag("VERB,impf,tran plur,3per,pres,indc");
    const Tag infr = ParseTag("VERB,impf,tran plur,3per,pres,indc,Infr");
    const Tag infn = ParseTag("INFN,impf,tran");
    const std::vector<LexemeForm> forms = {{"\xEA\xEB\xE0\xF1\xF2\xFC", &infn}, // класть
                                           {"\xEA\xEB\xE0\xE4\xF3\xF2", &pres}, // кладут
                                           {"\xEB\xEE\xE6\xE0\xF2", &infr}};    // ложат
    MappingCounts counts;
    const std::vector<MappedArticle> articles = MapLexeme(forms, &counts);
    size_t stored = 0;
    for (const MappedArticle& article : articles) {
        const bool refused =
            std::count(article.forms.begin(), article.forms.end(), Utf8ToInternal("ложат")) != 0;
        EXPECT_EQ(article.builtIn, refused);
        stored += article.builtIn ? 0 : 1;
    }
    EXPECT_EQ(stored, 1u);
    EXPECT_EQ(articles.size(), 2u);
    ASSERT_EQ(counts.refused.size(), RefusedWords().size());
    EXPECT_EQ(counts.refused[4], 1u);
    EXPECT_EQ(counts.refusedLost, 0u);
}

TEST(Mapping, YoIsFoldedAndDigitsAreRefused) {
    std::string out;
    ASSERT_TRUE(ToInternal("\xB8\xEB\xEA\xE0", &out)); // ёлка
    EXPECT_EQ(out, RusInternal(u"елка"));
    EXPECT_FALSE(ToInternal("1-\xFF", &out));
    EXPECT_FALSE(ToInternal("-\xF2\xEE", &out)); // a leading hyphen reads as a missing form
}

TEST(Mapping, VerbFormsGoToTheirAspectsGroupAndNumbers) {
    const Tag inf = ParseTag("INFN,perf,intr");
    const Tag fut1 = ParseTag("VERB,perf,intr sing,1per,futr,indc");
    const Tag past = ParseTag("VERB,perf,intr femn,sing,past,indc");
    const Tag imp = ParseTag("VERB,perf,intr plur,impr,excl");
    const Tag incl = ParseTag("VERB,perf,intr plur,impr,incl");
    MappingCounts counts;
    // вернуться: the -те joint imperative is the rules'.
    const std::vector<MappedArticle> articles =
        MapLexeme({{"\xE2\xE5\xF0\xED\xF3\xF2\xFC\xF1\xFF", &inf},
                   {"\xE2\xE5\xF0\xED\xF3\xF1\xFC", &fut1},
                   {"\xE2\xE5\xF0\xED\xF3\xEB\xE0\xF1\xFC", &past},
                   {"\xE2\xE5\xF0\xED\xE8\xF2\xE5\xF1\xFC", &imp},
                   {"\xE2\xE5\xF0\xED\xB8\xEC\xF2\xE5\xF1\xFC", &incl}},
                  &counts);
    ASSERT_EQ(articles.size(), 1u);
    EXPECT_EQ(articles[0].group, kPerfective);
    EXPECT_TRUE(articles[0].reflexive);
    EXPECT_EQ(articles[0].forms[0], RusInternal(u"вернуться"));
    EXPECT_EQ(articles[0].forms[1], RusInternal(u"вернусь"));
    EXPECT_EQ(articles[0].forms[8], RusInternal(u"вернулась"));
    EXPECT_EQ(articles[0].forms[16], RusInternal(u"вернитесь"));
    EXPECT_EQ(counts.rules, 1u);
}

// The forms an allocation gives an article, built as the morphology builds them: stem, the
// alternation of the form (its "*" from the stored word), the ending.
std::vector<std::string> Rebuild(const Allocator& allocator, size_t a) {
    const GroupTables& t = allocator.Tables();
    const Placement& p = allocator.Placements()[a];
    const int row = p.classNumber - LayoutOf(allocator.Articles()[a].group).firstClass;
    const std::string& stored = p.words[0].second;
    const std::string& base = t.alternations[t.alternationRows[p.row][p.baseForm]];
    const size_t stem = stored.size() - base.size();
    std::vector<std::string> out;
    for (size_t f = 0; f < t.endings[row].size(); ++f) {
        const std::string& ending = t.endings[row][f];
        if (ending == kMissing) {
            out.emplace_back();
            continue;
        }
        std::string alternation = t.alternations[t.alternationRows[p.row][f]];
        for (size_t k = 0, star = 0; k < base.size(); ++k)
            if (base[k] == '*') {
                star = alternation.find('*', star);
                if (star != std::string::npos) alternation[star] = stored[stem + k];
            }
        out.push_back(stored.substr(0, stem) + alternation + ending);
    }
    return out;
}

const std::vector<std::u16string> kDom = {u"дом",   u"дома", u"дому",   u"дом",
                                          u"домом", u"доме", u"домы",   u"домов",
                                          u"домам", u"домы", u"домами", u"домах"};

const std::vector<std::u16string> kVoda = {u"вода",  u"воды", u"воде",   u"воду",
                                           u"водой", u"воде", u"воды",   u"вод",
                                           u"водам", u"воды", u"водами", u"водах"};
const std::vector<std::u16string> kStena = {u"стена",  u"стены", u"стене",   u"стену",
                                            u"стеной", u"стене", u"стены",   u"стен",
                                            u"стенам", u"стены", u"стенами", u"стенах"};

TEST(Allocator, FleetingVowelsShareOneClassThroughWildcardRows) {
    // Rows of two articles are classes others may take: стол and дом make one.
    Allocator allocator(kNoun);
    allocator.candidateThreshold = 2;
    allocator.Add(Article(kNoun, kStol));
    allocator.Add(Article(kNoun, kSon));
    allocator.Add(Article(kNoun, kDen));
    allocator.Add(Article(kNoun, kDom));
    std::string error;
    ASSERT_TRUE(allocator.Run(&error)) << error;
    // сон takes стол's endings with "о*" / "*": the stored word is сон, the н its star.
    const auto& p = allocator.Placements();
    EXPECT_EQ(p[0].classNumber, p[1].classNumber);
    EXPECT_EQ(p[0].row, 0);
    EXPECT_NE(p[1].row, 0);
    EXPECT_EQ(p[1].words[0].second, RusInternal(u"сон"));
    EXPECT_EQ(p[1].words.size(), 2u); // сон and сн
    for (size_t a = 0; a < allocator.Count(); ++a) {
        SCOPED_TRACE(a);
        EXPECT_EQ(Rebuild(allocator, a), allocator.Articles()[a].forms);
    }
    bool star = false;
    for (const std::string& text : allocator.Tables().alternations)
        star = star || text.find('*') != std::string::npos;
    EXPECT_TRUE(star);
}

TEST(Allocator, RareClassesAreMergedUntilTheClassLimitHolds) {
    // Three ending patterns, room for two classes: one moves into an alternation.
    Allocator allocator(kNoun, {});
    allocator.classLimit = 2;
    allocator.candidateThreshold = 1;
    for (int i = 0; i < 3; ++i)
        allocator.Add(Article(kNoun, kStol));
    allocator.Add(Article(kNoun, kSon));
    allocator.Add(Article(kNoun, kDen));
    allocator.Add(Article(kNoun, std::vector<std::u16string>(12, u"кофе")));
    std::string error;
    ASSERT_TRUE(allocator.Run(&error)) << error;
    std::set<int> classes;
    for (const Placement& p : allocator.Placements())
        classes.insert(p.classNumber);
    EXPECT_LE(classes.size(), 2u);
    for (size_t a = 0; a < allocator.Count(); ++a) {
        SCOPED_TRACE(a);
        EXPECT_EQ(Rebuild(allocator, a), allocator.Articles()[a].forms);
    }
}

TEST(Allocator, LimitsThatCannotHoldFailNamingTheLimitAndTheGroup) {
    struct Case {
        int classLimit;
        int textLimit;
        int rowLimit;
        const char* message;
    };
    // стол and дом make a class that сон takes with "о*" and "*" in a row of its own; вода
    // and стена make one that no noun of the other kind fits.
    for (const Case& c : {Case{1, 256, 256, "group 0: needs 2 classes, the limit is 1"},
                          Case{-1, 2, 256, "group 0: needs 3 alternation texts, the limit is 2"},
                          Case{-1, 256, 1, "group 0: needs 2 alternation rows, the limit is 1"}}) {
        SCOPED_TRACE(c.message);
        Allocator allocator(kNoun);
        allocator.candidateThreshold = 2;
        allocator.classLimit = c.classLimit;
        allocator.textLimit = c.textLimit;
        allocator.rowLimit = c.rowLimit;
        for (const auto* forms : {&kStol, &kDom, &kSon, &kVoda, &kStena})
            allocator.Add(Article(kNoun, *forms));
        std::string error;
        EXPECT_FALSE(allocator.Run(&error));
        EXPECT_EQ(error, c.message);
    }
}

TEST(Allocator, PinnedClassesKeepTheirNumbers) {
    // 154 the indeclinable noun; буд 941 with row 59 and base form 1.
    std::vector<ClassPin> nounPins;
    std::vector<ClassPin> verbPins;
    for (const ClassPin& pin : ClassPins()) {
        if (pin.group == kNoun) nounPins.push_back(pin);
        if (pin.group == kPerfective) verbPins.push_back(pin);
    }
    Allocator nouns(kNoun, nounPins);
    nouns.Add(Article(kNoun, kStol));
    nouns.Add(Article(kNoun, std::vector<std::u16string>(12, u"кофе")));
    std::string error;
    ASSERT_TRUE(nouns.Run(&error)) << error;
    EXPECT_EQ(nouns.Placements()[1].classNumber, 154);
    EXPECT_NE(nouns.Placements()[0].classNumber, 154);

    Allocator verbs(kPerfective, verbPins);
    MappedArticle bud = Article(
        kPerfective, {u"", u"буду", u"будешь", u"будет", u"будем", u"будете", u"будут"}, "bud");
    bud.lemma = RusInternal(u"быть");
    verbs.Add(bud);
    verbs.Add(Article(kPerfective, {u"сделать", u"сделаю", u"сделаешь", u"сделает", u"сделаем",
                                    u"сделаете", u"сделают"}));
    ASSERT_TRUE(verbs.Run(&error)) << error;
    const Placement& p = verbs.Placements()[0];
    EXPECT_EQ(p.classNumber, 941);
    EXPECT_EQ(p.row, 59);
    EXPECT_EQ(p.baseForm, 1);
    EXPECT_EQ(p.words[0].second, RusInternal(u"буд"));
    EXPECT_EQ(Rebuild(verbs, 0), bud.forms);
    EXPECT_NE(verbs.Placements()[1].classNumber, 941);
}

// чистый at 301 with alternation row 12 and the stored word чист (чищ + е for чище), whatever
// the frequent classes are; частый, of the same endings, is not given the pinned class.
TEST(Allocator, ThePinnedAdjectiveKeepsItsClassRowAndStem) {
    std::vector<ClassPin> pins;
    for (const ClassPin& pin : ClassPins())
        if (pin.group == kAdjective) pins.push_back(pin);
    const auto adjective = [](const std::u16string& stem, const std::u16string& comparative) {
        std::vector<std::u16string> forms;
        for (const char16_t* ending : {u"ый", u"ое", u"ого", u"ому", u"ым", u"ом", u"ая", u"ой",
                                       u"ую", u"ые", u"ых", u"ым", u"ыми", u"", u"а", u"о", u"ы"})
            forms.push_back(stem + ending);
        forms.push_back(comparative);
        forms.push_back(stem + u"ою");
        MappedArticle article = Article(kAdjective, forms, "A");
        return article;
    };
    Allocator allocator(kAdjective, pins);
    allocator.Add(adjective(u"част", u"чаще"));
    allocator.Add(adjective(u"чист", u"чище"));
    allocator.Add(adjective(u"нов", u"новее"));
    std::string error;
    ASSERT_TRUE(allocator.Run(&error)) << error;
    const Placement& clean = allocator.Placements()[1];
    EXPECT_EQ(clean.classNumber, 301);
    EXPECT_EQ(clean.row, 12);
    EXPECT_EQ(clean.baseForm, 0);
    ASSERT_EQ(clean.words.size(), 2u); // чист, and чищ for чище
    EXPECT_EQ(clean.words[0].second, RusInternal(u"чист"));
    EXPECT_EQ(Rebuild(allocator, 1), allocator.Articles()[1].forms);
    EXPECT_NE(allocator.Placements()[0].classNumber, 301);
    EXPECT_NE(allocator.Placements()[2].classNumber, 301);
}

// Trailing zero class numbers are dropped, except the base form of an article with a stem row:
// a variant's base article has three numbers, and an article test compares the counts.
TEST(LexOut, AnArticleWithAStemRowKeepsItsBaseForm) {
    const struct {
        std::vector<int16_t> given, stored;
    } cases[] = {
        {{303, 13, 0}, {303, 13, 0}}, {{303, 13, 13}, {303, 13, 13}},
        {{362, 0, 0}, {362}},         {{66, 0, 0, 1}, {66, 0, 0, 1}},
        {{154, 0, 0, 0, 0}, {154}},   {{975, 4, 0, 0}, {975, 4, 0}},
    };
    for (const auto& c : cases) {
        const _VELT_Article article = VocArticle("w", c.given);
        EXPECT_EQ(std::vector<int16_t>(article.classes, article.classes + article.classCount),
                  c.stored)
            << c.given[0];
    }
}

TEST(Allocator, TheSameArticlesGiveTheSameTables) {
    const auto run = [] {
        Allocator allocator(kNoun);
        allocator.candidateThreshold = 1;
        allocator.classLimit = 2;
        for (const auto* forms : {&kDen, &kStol, &kSon, &kStol})
            allocator.Add(Article(kNoun, *forms));
        std::string error;
        EXPECT_TRUE(allocator.Run(&error)) << error;
        return allocator;
    };
    const Allocator a = run();
    const Allocator b = run();
    EXPECT_EQ(a.Tables().endings, b.Tables().endings);
    EXPECT_EQ(a.Tables().alternations, b.Tables().alternations);
    EXPECT_EQ(a.Tables().alternationRows, b.Tables().alternationRows);
    for (size_t i = 0; i < a.Count(); ++i) {
        EXPECT_EQ(a.Placements()[i].classNumber, b.Placements()[i].classNumber);
        EXPECT_EQ(a.Placements()[i].words, b.Placements()[i].words);
    }
}

TEST(Allocator, ReflexiveVerbClassesTakeTheModelNumbers) {
    const auto article = [](const std::vector<std::u16string>& forms) {
        MappedArticle made;
        made.group = kImperfective;
        for (const std::u16string& form : forms)
            made.forms.push_back(RusInternal(form));
        made.forms.resize(20);
        return made;
    };
    Allocator allocator(kImperfective);
    allocator.candidateThreshold = 1;
    // Infinitive and the present: читать / читаю, смеяться / смеюсь, мыться / моюсь.
    allocator.Add(article({u"читать", u"читаю", u"читаешь"}));
    allocator.Add(article({u"смеяться", u"смеюсь", u"смеешься"}));
    allocator.Add(article({u"мыться", u"моюсь", u"моешься"}));
    std::string error;
    ASSERT_TRUE(allocator.Run(&error)) << error;
    const std::vector<int16_t> models = ReflexiveModelClasses(kImperfective);
    ASSERT_EQ(models.size(), 57u);
    const auto isModel = [&](int16_t number) {
        return std::find(models.begin(), models.end(), number) != models.end();
    };
    EXPECT_FALSE(isModel(allocator.Placements()[0].classNumber));
    EXPECT_TRUE(isModel(allocator.Placements()[1].classNumber));
    EXPECT_TRUE(isModel(allocator.Placements()[2].classNumber));
    EXPECT_EQ(ReflexiveModelClasses(kPerfective).size(), 52u);
}

// The ending of a form in the class an allocation gave article a.
std::string EndingOf(const Allocator& allocator, size_t a, size_t form) {
    const int row =
        allocator.Placements()[a].classNumber - LayoutOf(allocator.Articles()[a].group).firstClass;
    return allocator.Tables().endings[static_cast<size_t>(row)][form];
}

TEST(Allocator, EndingsTheRulesVaryAreKeptWholeWithTheStemLettersInWildcards) {
    // ложка's own row would end form 4 in "кой" (ложек leaves only "лож" common), and the
    // rule that makes ложкою compares "ой" whole: ложка takes книга's class with "*" / "е*".
    const std::vector<std::u16string> kniga = {u"книга",  u"книги", u"книге",   u"книгу",
                                               u"книгой", u"книге", u"книги",   u"книг",
                                               u"книгам", u"книги", u"книгами", u"книгах"};
    const std::vector<std::u16string> lozhka = {u"ложка",  u"ложки", u"ложке",   u"ложку",
                                                u"ложкой", u"ложке", u"ложки",   u"ложек",
                                                u"ложкам", u"ложки", u"ложками", u"ложках"};
    Allocator nouns(kNoun);
    nouns.candidateThreshold = 1;
    nouns.Add(Article(kNoun, kniga));
    nouns.Add(Article(kNoun, lozhka));
    std::string error;
    ASSERT_TRUE(nouns.Run(&error)) << error;
    EXPECT_EQ(nouns.Placements()[1].classNumber, nouns.Placements()[0].classNumber);
    EXPECT_EQ(EndingOf(nouns, 1, 4), RusInternal(u"ой"));
    EXPECT_EQ(Rebuild(nouns, 1), nouns.Articles()[1].forms);

    // Alone, with no class that keeps "ой" whole, it keeps its own row: never unplaced.
    Allocator alone(kNoun);
    alone.candidateThreshold = 1;
    alone.Add(Article(kNoun, lozhka));
    ASSERT_TRUE(alone.Run(&error)) << error;
    EXPECT_EQ(Rebuild(alone, 0), alone.Articles()[0].forms);

    // No class keeps "ей" whole for басня (басен): the row with н moved into the stem is
    // offered to its kind, and пекарня takes it too.
    const auto soft = [](const std::u16string& s, const std::u16string& plural) {
        return Article(kNoun, {s + u"ня", s + u"ни", s + u"не", s + u"ню", s + u"ней", s + u"не",
                               s + u"ни", plural, s + u"ням", s + u"ни", s + u"нями", s + u"нях"});
    };
    Allocator derived(kNoun);
    derived.candidateThreshold = 2;
    derived.Add(soft(u"бас", u"басен"));
    derived.Add(soft(u"пекар", u"пекарен"));
    ASSERT_TRUE(derived.Run(&error)) << error;
    for (size_t a = 0; a < derived.Count(); ++a) {
        SCOPED_TRACE(a);
        EXPECT_EQ(EndingOf(derived, a, 4), RusInternal(u"ей"));
        EXPECT_EQ(Rebuild(derived, a), derived.Articles()[a].forms);
    }

    // The comparative "ее" of an adjective whose short form has an inserted vowel (красен).
    const auto adjective = [](const char16_t* stem, const char16_t* shortMasculine) {
        const std::u16string s = stem;
        return Article(kAdjective, {s + u"ый", s + u"ое", s + u"ого", s + u"ому", s + u"ым",
                                    s + u"ом", s + u"ая", s + u"ой", s + u"ую", s + u"ые",
                                    s + u"ых", s + u"ым", s + u"ыми", shortMasculine, s + u"а",
                                    s + u"о", s + u"ы", s + u"ее", s + u"ою"});
    };
    Allocator adjectives(kAdjective);
    adjectives.candidateThreshold = 1;
    adjectives.Add(adjective(u"быстр", u"быстр"));
    adjectives.Add(adjective(u"красн", u"красен"));
    ASSERT_TRUE(adjectives.Run(&error)) << error;
    EXPECT_EQ(EndingOf(adjectives, 1, 17), RusInternal(u"ее"));
    EXPECT_EQ(Rebuild(adjectives, 1), adjectives.Articles()[1].forms);

    // A perfective verb whose stem ends in с (брошу leaves "бро"): form 4 "сим" would let the
    // joint imperative take that с for the reflexive suffix's, so бросимте needs "им".
    const auto verb = [](const std::u16string& s, const std::u16string& first) {
        return Article(kPerfective,
                       {s + u"ить", first + u"у", s + u"ишь", s + u"ит", s + u"им", s + u"ите",
                        s + u"ят", s + u"ил", s + u"ила", s + u"ило", s + u"или", u"", u"",
                        s + u"ив", s + u"ивши", s + u"ь", s + u"ьте"});
    };
    Allocator verbs(kPerfective);
    verbs.candidateThreshold = 2;
    verbs.Add(verb(u"брос", u"брош"));
    verbs.Add(verb(u"спрос", u"спрош"));
    ASSERT_TRUE(verbs.Run(&error)) << error;
    for (size_t a = 0; a < verbs.Count(); ++a) {
        SCOPED_TRACE(a);
        EXPECT_EQ(EndingOf(verbs, a, 4), RusInternal(u"им"));
        EXPECT_EQ(Rebuild(verbs, a), verbs.Articles()[a].forms);
    }
}

TEST(LexOut, TheInflectionTableHoldsTheEndingsTheRulesMake) {
    const auto row = [](int group, size_t form, const char16_t* ending) {
        std::vector<std::string> made(static_cast<size_t>(FormCount(group)), kMissing);
        made[form] = RusInternal(ending);
        return made;
    };
    const auto texts = [](std::initializer_list<const char16_t*> list) {
        std::vector<std::string> out;
        for (const char16_t* text : list)
            out.push_back(RusInternal(text));
        return out;
    };
    struct Case {
        int group;
        size_t form;
        const char16_t* ending;
        std::vector<std::string> made;
    } cases[] = {
        {kNoun, 4, u"ой", texts({u"ою"})},
        {kNoun, 4, u"ей", texts({u"ею"})},
        {kNoun, 4, u"кой", {}},
        {kNoun, 5, u"ой", {}},
        {kAdjective, 17, u"ее", texts({u"ей"})},
        {kAdjective, 4, u"ее", {}},
        {kPerfective, 4, u"ем", texts({u"емте"})},
        {kPerfective, 4, u"емся", texts({u"емтесь"})},
        {kImperfective, 4, u"ем", texts({u"емте"})},
        {kPerfective, 3, u"ем", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group * 100 + static_cast<int>(c.form));
        EXPECT_EQ(RuleEndings(c.group, row(c.group, c.form, c.ending)), c.made);
    }
}

std::string Cp1251(const std::u16string& text) {
    std::string out;
    for (const char16_t ch : text)
        out.push_back(static_cast<char>(ch == u'ё' ? 0xB8 : ch < 0x80 ? ch : 0xC0 + (ch - u'А')));
    return out;
}

TEST(Mapping, ComparativesInEjAreTheRulesOnlyWhereTheyComeFromEe) {
    const Tag positive = ParseTag("ADJF,Qual masc,sing,nomn");
    const Tag comparative = ParseTag("COMP,Qual");
    const Tag ej = ParseTag("COMP,Qual V-ej");
    const auto map = [&](const char16_t* lemma, const char16_t* ee, const char16_t* ey,
                         MappingCounts* counts) {
        const std::vector<LexemeForm> forms = {
            {Cp1251(lemma), &positive}, {Cp1251(ee), &comparative}, {Cp1251(ey), &ej}};
        return MapLexeme(forms, counts);
    };
    MappingCounts fast;
    const std::vector<MappedArticle> bystry = map(u"быстрый", u"быстрее", u"быстрей", &fast);
    ASSERT_EQ(bystry.size(), 1u);
    EXPECT_EQ(bystry[0].forms[17], RusInternal(u"быстрее"));
    EXPECT_EQ(fast.rules, 1u);
    // бойчей is no -ее comparative with -ей: a second text of form 17, a variant article.
    MappingCounts brisk;
    const std::vector<MappedArticle> boiky = map(u"бойкий", u"бойче", u"бойчей", &brisk);
    ASSERT_EQ(boiky.size(), 2u);
    EXPECT_EQ(boiky[0].forms[17], RusInternal(u"бойче"));
    EXPECT_EQ(boiky[1].forms[17], RusInternal(u"бойчей"));
    EXPECT_EQ(brisk.rules, 0u);
}

TEST(Mapping, ImpersonalVerbFormsAreTheThirdPerson) {
    const Tag infinitive = ParseTag("INFN,impf,intr,Impe");
    const Tag present = ParseTag("VERB,impf,intr,Impe sing,pres,indc");
    const Tag future = ParseTag("VERB,perf,intr,Impe sing,futr,indc");
    MappingCounts counts;
    std::vector<MappedArticle> made =
        MapLexeme({{Cp1251(u"вечереть"), &infinitive}, {Cp1251(u"вечереет"), &present}}, &counts);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].group, kImperfective);
    EXPECT_EQ(made[0].forms[3], RusInternal(u"вечереет"));
    made = MapLexeme({{Cp1251(u"взгрустнуться"), &infinitive}, {Cp1251(u"взгрустнется"), &future}},
                     &counts);
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(made.back().forms[3], RusInternal(u"взгрустнется"));
    EXPECT_EQ(counts.unplaced, 0u);
}

TEST(Mapping, NamesAndAbbreviationsAreWrittenInTheirOwnCase) {
    const Tag geox = ParseTag("NOUN,inan,masc,Geox sing,nomn");
    const Tag surn = ParseTag("NOUN,anim,masc,Surn sing,nomn");
    const Tag plain = ParseTag("NOUN,inan,masc sing,nomn");
    const Tag abbr = ParseTag("NOUN,inan,masc,Fixd,Abbr sing,nomn");
    const Tag geoxAdjective = ParseTag("ADJF,Geox femn,sing,nomn");
    const struct {
        const char* text;
        const Tag* tag;
        const char* lemma;
        const char* written;
    } cases[] = {
        {"санкт-петербург", &geox, "", "Санкт-Петербург"},
        {"ростов-на-дону", &geox, "", "Ростов-на-Дону"},
        {"ла-манш", &geox, "", "Ла-Манш"}, // a lower-case part is a capital at the start
        {"мамед-оглы", &surn, "", "Мамед-оглы"},
        {"сент-экзюпери", &surn, "", "Сент-Экзюпери"},
        {"москва", &geox, "", "Москва"},
        {"стол", &plain, "", "стол"},
        // the lexicon's wrong tags: a common adjective as a place name's, a name as a noun's
        {"украинская", &geoxAdjective, "украинский", "украинская"},
        {"франциско", &plain, "франциско", "Франциско"},
        // units, calendar, address and short forms in lower case; acronyms in capitals
        {"км", &abbr, "километр", "км"},
        {"г", &abbr, "год", "г"},
        {"сб", &abbr, "суббота", "сб"},
        {"ул", &abbr, "улица", "ул"},
        {"мвд", &abbr, "мвд", "МВД"},
        {"цик", &abbr, "цик", "ЦИК"},
        {"госта", &abbr, "гост", "ГОСТа"},
        {"спб", &abbr, "санкт-петербург", "СПб"},
        {"вт", &abbr, "ватт", "Вт"},
        {"вт", &abbr, "вторник", "вт"},
        {"изд-ва", &abbr, "издательство", "изд-ва"},
        {"санпина", &abbr, "санпин", "СанПиНа"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WrittenForm(Utf8ToInternal(c.text), *c.tag, Utf8ToInternal(c.lemma)),
                  Utf8ToInternal(c.written));
    }
    // The table itself: an entry bound to a lexeme holds for that lexeme only.
    EXPECT_EQ(TableAbbreviation(Utf8ToInternal("вт"), Utf8ToInternal("ватт")),
              Utf8ToInternal("Вт"));
    EXPECT_EQ(TableAbbreviation(Utf8ToInternal("вт"), Utf8ToInternal("вторник")),
              Utf8ToInternal("вт"));
    EXPECT_EQ(TableAbbreviation(Utf8ToInternal("мвд"), Utf8ToInternal("мвд")), "");
}

TEST(Mapping, CaseKindsAndCapitalBitmapsCountLettersWithoutHyphens) {
    std::vector<int16_t> bitmap;
    EXPECT_EQ(CaseKindOf(Utf8ToInternal("стол"), &bitmap), 0);
    EXPECT_EQ(CaseKindOf(Utf8ToInternal("Москва"), &bitmap), 1);
    EXPECT_EQ(CaseKindOf(Utf8ToInternal("ЦИК"), &bitmap), 2);
    EXPECT_TRUE(bitmap.empty());
    // С is letter 0, П letter 5 (the hyphen is not counted).
    EXPECT_EQ(CaseKindOf(Utf8ToInternal("Санкт-Петербург"), &bitmap), 3);
    EXPECT_EQ(bitmap, std::vector<int16_t>({0x21}));
    // Ростов-на-Дону: Д is letter 8, in the second number.
    EXPECT_EQ(CaseKindOf(Utf8ToInternal("Ростов-на-Дону"), &bitmap), 3);
    EXPECT_EQ(bitmap, std::vector<int16_t>({0x01, 0x01}));
    // A 47-letter name with a capital in its last letter: six numbers, the last bit 46.
    const std::string longName = "Аааааааааааааааааааааааааааааааааааааааааааааа-Б";
    EXPECT_EQ(CaseKindOf(Utf8ToInternal(longName), &bitmap), 3);
    ASSERT_EQ(bitmap.size(), 6u);
    EXPECT_EQ(bitmap[5], 1 << (46 % 8));
}

TEST(Mapping, HyphenatedNamesKeepTheirCapitalsInTheirArticles) {
    const Tag nom = ParseTag("NOUN,inan,masc,Sgtm,Geox sing,nomn");
    const Tag gen = ParseTag("NOUN,inan,masc,Sgtm,Geox sing,gent");
    MappingCounts counts;
    // Нью-Йорк: one article, mixed case, Й is letter 3.
    std::vector<MappedArticle> articles =
        MapLexeme({{Cp1251(u"нью-йорк"), &nom}, {Cp1251(u"нью-йорка"), &gen}}, &counts);
    ASSERT_EQ(articles.size(), 1u);
    EXPECT_EQ(articles[0].fifth & 24, 24);
    EXPECT_EQ(articles[0].capitals, std::vector<int16_t>({0x09}));
    // Петропавловск-Камчатский declines both parts, so the second capital lies past the
    // letters the forms share: each form is an indeclinable name of its own.
    articles = MapLexeme({{Cp1251(u"петропавловск-камчатский"), &nom},
                          {Cp1251(u"петропавловска-камчатского"), &gen}},
                         &counts);
    ASSERT_EQ(articles.size(), 2u);
    for (const MappedArticle& article : articles) {
        EXPECT_EQ(std::set<std::string>(article.forms.begin(), article.forms.end()).size(), 1u);
        EXPECT_EQ(article.fifth & 24, 24);
    }
    EXPECT_EQ(articles[1].capitals, std::vector<int16_t>({0x01, 0x40})); // П 0, К 14
}

TEST(Mapping, AdverbsTakeParticlesButInterrogativeOnesDoNot) {
    const Tag plain = ParseTag("ADVB");
    const Tag question = ParseTag("ADVB,Ques");
    MappingCounts counts;
    const auto there = MapLexeme({{Cp1251(u"там"), &plain}}, &counts);
    const auto where = MapLexeme({{Cp1251(u"где"), &question}}, &counts);
    ASSERT_EQ(there.size(), 1u);
    ASSERT_EQ(where.size(), 1u);
    EXPECT_EQ(InvariableClass(there[0].group, there[0].interrogative), 502);
    EXPECT_EQ(InvariableClass(where[0].group, where[0].interrogative), 503);
}

TEST(Allocator, FormsMarkedNeverAddedAreNotGivenToArticlesThatLackThem) {
    // One class for four articles, one of them without its plural prepositional: merging gives
    // it the form, unless that form may never be added (a verb's passive participle).
    std::vector<std::u16string> lacking = kStol;
    lacking[11].clear();
    for (const bool never : {false, true}) {
        SCOPED_TRACE(never);
        Allocator allocator(kNoun, {});
        allocator.classLimit = 1;
        allocator.candidateThreshold = 1;
        for (int i = 0; i < 3; ++i)
            allocator.Add(Article(kNoun, kStol));
        allocator.Add(Article(kNoun, lacking));
        if (never) allocator.neverAdded = {11};
        std::string error;
        EXPECT_EQ(allocator.Run(&error), !never) << error;
        if (!never) {
            EXPECT_EQ(allocator.AddedForms(), 1u);
        }
    }
}
// Government tables: each case of a preposition is its form (0 им .. 5 пр).
constexpr CaseSet Cases(std::initializer_list<int> cases) {
    CaseSet set = 0;
    for (const int k : cases)
        set = static_cast<CaseSet>(set | 1u << k);
    return set;
}

TEST(Prepositions, TheTableGivesEachPrepositionItsCasesAndRefusesWhatItCannotRead) {
    PrepositionTable table;
    std::string error;
    ASSERT_TRUE(ParsePrepositionTable("# comment\n\nв: вин пр | в дом, в доме\r\n"
                                      "  из-за : род | из-за дождя\nсо: род вин тв | со мной\n",
                                      &table, &error))
        << error;
    EXPECT_EQ(table.governs.size(), 3u);
    EXPECT_EQ(table.Cases(RusInternal(u"в")), Cases({3, 5}));
    EXPECT_EQ(table.Cases(RusInternal(u"из-за")), Cases({1}));
    EXPECT_EQ(table.Cases(RusInternal(u"со")), Cases({1, 3, 4}));
    EXPECT_EQ(table.Cases(RusInternal(u"на")), 0);
    const struct {
        const char* text;
        const char* why;
    } bad[] = {
        {"в вин пр | note", "line 1: no \"preposition:\""},
        {"в: вин | x\nк: дательный | x", "line 2: unknown case \"дательный\""},
        {"в: | x", "no governed case"},
        {"в: вин\n", "no source note"},
        {"в: вин |  ", "no source note"},
        {"в | x: вин", "no \"preposition:\""},
        {"в: вин | x\nв: пр | y", "line 2: the preposition is listed twice"},
        {"in: вин | x", "not a lower-case Russian word"},
        {"В: вин | x", "not a lower-case Russian word"},
        {"-за: род | x", "not a lower-case Russian word"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(ParsePrepositionTable(c.text, &table, &error));
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_TRUE(table.governs.empty());
    }
    // The table compiled into the converter reads.
    EXPECT_EQ(BuiltInPrepositionError(), "");
    EXPECT_EQ(BuiltInPrepositions().Cases(RusInternal(u"благодаря")), Cases({2}));
}

TEST(Mapping, APrepositionHasTheFormOfEachCaseItGovernsOnly) {
    PrepositionTable table;
    std::string error;
    ASSERT_TRUE(
        ParsePrepositionTable("в: вин пр | x\nк: дат | x\nс: род вин тв | x", &table, &error));
    const Tag prep = ParseTag("PREP");
    const struct {
        std::u16string text;
        std::vector<int> forms;
        bool listed;
    } cases[] = {
        {u"в", {3, 5}, true},
        {u"к", {2}, true},
        {u"с", {1, 3, 4}, true},
        // Not in the table: every case, and the converter names it.
        {u"близ", {0, 1, 2, 3, 4, 5}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(InternalToUtf8(RusInternal(c.text)));
        MappingCounts counts;
        std::vector<std::string> ungoverned;
        // The lexeme's text twice (OpenCorpora repeats it with another tag): one article.
        const auto articles = MapLexeme({{Cp1251(c.text), &prep}, {Cp1251(c.text), &prep}}, &counts,
                                        nullptr, table, &ungoverned);
        ASSERT_EQ(articles.size(), 1u);
        EXPECT_EQ(articles[0].group, kPreposition);
        std::vector<int> forms;
        for (size_t f = 0; f < articles[0].forms.size(); ++f)
            if (!articles[0].forms[f].empty()) {
                forms.push_back(static_cast<int>(f));
                EXPECT_EQ(articles[0].forms[f], RusInternal(c.text));
            }
        EXPECT_EQ(forms, c.forms);
        EXPECT_EQ(counts.placed, 2u);
        EXPECT_EQ(ungoverned, c.listed ? std::vector<std::string>{}
                                       : std::vector<std::string>{RusInternal(c.text)});
    }
}

TEST(Allocator, PrepositionsTakeAClassPerCaseSetWithNoFormWhereACaseIsNotGoverned) {
    const auto preposition = [](const std::u16string& text, std::initializer_list<int> cases) {
        std::vector<std::u16string> forms(6);
        for (const int k : cases)
            forms[static_cast<size_t>(k)] = text;
        return Article(kPreposition, forms);
    };
    Allocator prepositions(kPreposition);
    prepositions.Add(preposition(u"в", {3, 5}));
    prepositions.Add(preposition(u"на", {3, 5}));
    prepositions.Add(preposition(u"к", {2}));
    prepositions.Add(preposition(u"с", {1, 3, 4}));
    std::string error;
    ASSERT_TRUE(prepositions.Run(&error)) << error;
    const auto& placements = prepositions.Placements();
    EXPECT_EQ(prepositions.Tables().endings.size(), 3u);
    EXPECT_EQ(placements[0].classNumber, placements[1].classNumber);
    EXPECT_NE(placements[0].classNumber, placements[2].classNumber);
    EXPECT_NE(placements[2].classNumber, placements[3].classNumber);
    const std::string m = kMissing;
    for (size_t a = 0; a < placements.size(); ++a) {
        SCOPED_TRACE(a);
        // Group 2's class numbers, 480 to 499; the stored word is the preposition itself.
        EXPECT_GE(placements[a].classNumber, 480);
        EXPECT_LT(placements[a].classNumber, 500);
        EXPECT_EQ(placements[a].row, 0);
        ASSERT_EQ(placements[a].words.size(), 1u);
        const MappedArticle& article = prepositions.Articles()[a];
        EXPECT_EQ(placements[a].words[0].second,
                  article.forms[static_cast<size_t>(placements[a].baseForm)]);
        EXPECT_EQ(Rebuild(prepositions, a), prepositions.Articles()[a].forms);
    }
    const auto rowOf = [&](size_t a) {
        return prepositions.Tables().endings[static_cast<size_t>(placements[a].classNumber - 480)];
    };
    EXPECT_EQ(rowOf(0), std::vector<std::string>({m, m, m, "", m, ""}));
    EXPECT_EQ(rowOf(2), std::vector<std::string>({m, m, "", m, m, m}));
    // The base form is the first governed case (в's accusative).
    EXPECT_EQ(placements[0].baseForm, 3);
    EXPECT_EQ(placements[3].baseForm, 1);

    // Fewer classes than case sets: the allocation fails rather than give в the instrumental
    // of под's class (a class of endings that are all empty is never merged away).
    Allocator few(kPreposition);
    few.classLimit = 2;
    few.candidateThreshold = 1;
    few.Add(preposition(u"в", {3, 5}));
    few.Add(preposition(u"за", {3, 4}));
    few.Add(preposition(u"под", {3, 4, 5}));
    EXPECT_FALSE(few.Run(&error));
    EXPECT_NE(error.find("group 2"), std::string::npos) << error;
    EXPECT_EQ(few.AddedForms(), 0u);
}

TEST(Allocator, ARowKeepingARulesEndingIsAClassOnceTwoArticlesShareIt) {
    // полбанки, полбутылки: "пол" is all their forms share, so their own rows end form 4 in
    // "убанкой", "убутылкой", and the rule that makes полубанкою compares "ой" whole. The row
    // with the letters before "ой" moved into the stem is theirs, below the usual threshold.
    const auto half = [](const std::u16string& s) {
        return Article(kNoun, {u"пол" + s + u"и", u"полу" + s + u"и", u"полу" + s + u"е",
                               u"пол" + s + u"и", u"полу" + s + u"ой", u"полу" + s + u"е"});
    };
    Allocator nouns(kNoun);
    nouns.Add(half(u"банк"));
    nouns.Add(half(u"бутылк"));
    std::string error;
    ASSERT_TRUE(nouns.Run(&error)) << error;
    for (size_t a = 0; a < nouns.Count(); ++a) {
        SCOPED_TRACE(a);
        EXPECT_EQ(EndingOf(nouns, a, 4), RusInternal(u"ой"));
        EXPECT_EQ(Rebuild(nouns, a), nouns.Articles()[a].forms);
    }
    // One such article alone keeps its own row.
    Allocator alone(kNoun);
    alone.Add(half(u"банк"));
    ASSERT_TRUE(alone.Run(&error)) << error;
    EXPECT_EQ(EndingOf(alone, 0, 4), RusInternal(u"убанкой"));

    // Nouns declined as adjectives (вожатая) whose own row ends form 4 in "ой" itself: beside
    // a frequent class of empty endings (the indeclinable nouns'), which would store them whole
    // in alternations, two of them make a class that keeps "ой".
    Allocator declined(kNoun);
    const std::u16string letters = u"абвгдежзиклмнопрстуфх";
    for (const char16_t letter : letters) {
        const std::u16string word = std::u16string(u"каф") + letter;
        declined.Add(Article(kNoun, std::vector<std::u16string>(12, word)));
    }
    const auto adjectival = [](const std::u16string& s) {
        return Article(kNoun, {s + u"ая", s + u"ой", s + u"ой", s + u"ую", s + u"ой", s + u"ой",
                               s + u"ые", s + u"ых", s + u"ым", s + u"ых", s + u"ыми", s + u"ых"});
    };
    declined.Add(adjectival(u"вожат"));
    declined.Add(adjectival(u"разнорабоч"));
    ASSERT_TRUE(declined.Run(&error)) << error;
    for (size_t a = letters.size(); a < declined.Count(); ++a) {
        SCOPED_TRACE(a);
        EXPECT_EQ(EndingOf(declined, a, 4), RusInternal(u"ой"));
        EXPECT_EQ(Rebuild(declined, a), declined.Articles()[a].forms);
    }
}

TEST(Mapping, APronounAdjectivesInstrumentalInOyuIsAnAdjectiveArticleOfThatForm) {
    const Tag nom = ParseTag("ADJF,Apro masc,sing,nomn");
    const Tag gen = ParseTag("ADJF,Apro femn,sing,gent");
    MappingCounts counts;
    const std::vector<MappedArticle> articles =
        MapLexeme({{Cp1251(u"каждый"), &nom}, {Cp1251(u"каждой"), &gen}}, &counts);
    ASSERT_EQ(articles.size(), 2u);
    EXPECT_EQ(articles[0].group, kPronounAdjective);
    EXPECT_TRUE(articles[0].forms[18].empty());
    const MappedArticle& own = articles[1];
    EXPECT_EQ(own.group, kAdjective);
    for (size_t f = 0; f < own.forms.size(); ++f)
        EXPECT_EQ(own.forms[f], f == 18 ? RusInternal(u"каждою") : "") << f;
    // Without a form in -ой/-ей there is none (ихний has ихней: one; их is indeclinable).
    const Tag fixed = ParseTag("ADJF,Apro,Fixd masc,sing,nomn");
    EXPECT_EQ(MapLexeme({{Cp1251(u"его"), &fixed}}, &counts).size(), 1u);
}

TEST(Mapping, APluralOnlyNounHasEveryGenderAndAJoinedPluralKeepsItsSingularsGender) {
    const Tag pluralNom = ParseTag("NOUN,inan,GNdr,Pltm plur,nomn");
    const Tag pluralGen = ParseTag("NOUN,inan,GNdr,Pltm plur,gent");
    MappingCounts counts;
    const auto trousers =
        MapLexeme({{Cp1251(u"брюки"), &pluralNom}, {Cp1251(u"брюк"), &pluralGen}}, &counts);
    ASSERT_EQ(trousers.size(), 1u);
    EXPECT_EQ(trousers[0].fourth, 7);
    // A plural without a gender joins the singular, whose gender stays.
    const Tag singular = ParseTag("NOUN,inan,femn sing,nomn");
    const Tag plural = ParseTag("NOUN,inan,GNdr plur,nomn");
    const auto skirt =
        MapLexeme({{Cp1251(u"юбка"), &singular}, {Cp1251(u"юбки"), &plural}}, &counts);
    ASSERT_EQ(skirt.size(), 1u);
    EXPECT_EQ(skirt[0].fourth, 2);
    EXPECT_EQ(skirt[0].forms[6], RusInternal(u"юбки"));
}

// The adjective rows of the participle classes (304 -нный, 336 -щий) and an imperfective
// group whose rows give forms 7 and 15 (row 2 has no participles).
struct ParticipleFixture {
    GroupTables adjectives, verbs;
    std::vector<const GroupTables*> tables;
    ParticipleFixture() {
        const auto row = [](std::initializer_list<const char16_t*> endings) {
            std::vector<std::string> out(19, kMissing);
            size_t f = 0;
            for (const char16_t* ending : endings)
                out[f++] = RusInternal(ending);
            return out;
        };
        adjectives.endings.assign(41, std::vector<std::string>(19, kMissing));
        adjectives.endings[4] = row({u"ый", u"ое", u"ого", u"ому", u"ым", u"ом", u"ая", u"ой",
                                     u"ую", u"ые", u"ых", u"ым", u"ыми", u""});
        adjectives.endings[36] = row({u"ий", u"ее", u"его", u"ему", u"им", u"ем", u"ая", u"ей",
                                      u"ую", u"ие", u"их", u"им", u"ими"});
        verbs.endings.assign(3, std::vector<std::string>(20, kMissing));
        verbs.endings[0][7] = RusInternal(u"ющий");
        verbs.endings[0][15] = RusInternal(u"нный");
        verbs.endings[1][7] = RusInternal(u"ущий");
        verbs.endings[1][15] = RusInternal(u"енный");
        tables.assign(static_cast<size_t>(kGroupCount), nullptr);
        tables[static_cast<size_t>(kAdjective)] = &adjectives;
        tables[static_cast<size_t>(kImperfective)] = &verbs;
    }
};

TEST(LexOut, ParticipleLettersGoToTheirAuxiliaryTableAfterTheirClassesEndings) {
    ParticipleFixture fixture;
    const std::vector<_VELT_Article> articles = {VocArticle("a", {600}), VocArticle("b", {601})};
    const std::vector<ParticipleTable> tables = ParticipleTables(fixture.tables, articles);
    ASSERT_EQ(tables.size(), 6u);
    const auto texts = [](std::initializer_list<const char16_t*> list) {
        std::vector<std::string> out;
        for (const char16_t* text : list)
            out.push_back(RusInternal(text));
        std::sort(out.begin(), out.end());
        return out;
    };
    // Table 1 (form 7, class 336 and, for a reflexive verb, 340, which has no row here).
    EXPECT_EQ(tables[0].letters, texts({u"ущ", u"ющ"}));
    EXPECT_TRUE(
        std::count(tables[0].endings.begin(), tables[0].endings.end(), RusInternal(u"его")));
    // Table 4 (form 15, class 304): its short form's empty ending is no entry of the tree,
    // which would send every word to the table.
    EXPECT_EQ(tables[3].letters, texts({u"енн", u"нн"}));
    EXPECT_EQ(tables[3].endings.size(), 12u); // ым twice
    EXPECT_EQ(std::count(tables[3].endings.begin(), tables[3].endings.end(), ""), 0);
    for (const size_t empty : {1u, 2u, 4u, 5u}) {
        EXPECT_TRUE(tables[empty].letters.empty()) << empty;
        EXPECT_EQ(tables[empty].dropped, 0u);
    }
    // The inflection's writer takes them.
    test::FlexWriter flex(6);
    AddParticipleEndings(tables, &flex);
    EXPECT_NO_THROW(flex.Build());
}

TEST(LexOut, AFullParticipleTableKeepsTheLettersOfTheMostArticles) {
    // 80 rows with letters of their own (XY + нн, 2 + 2 per row tails), row r used by r + 1
    // articles: the table keeps what fits in 63 entries, the heaviest first.
    ParticipleFixture fixture;
    const std::u16string alphabet = u"абвгдежзиклмнопрстуфхцчшщыэюя";
    fixture.verbs.endings.assign(80, std::vector<std::string>(20, kMissing));
    std::vector<_VELT_Article> articles;
    std::map<std::string, size_t> weight;
    for (size_t r = 0; r < 80; ++r) {
        std::u16string letters;
        letters += alphabet[r % alphabet.size()];
        letters += alphabet[r / alphabet.size()];
        letters += u"нн";
        fixture.verbs.endings[r][15] = RusInternal((letters + u"ый").c_str());
        weight[RusInternal(letters.c_str())] = r + 1;
        for (size_t k = 0; k <= r; ++k)
            articles.push_back(VocArticle("v", {static_cast<int16_t>(600 + r)}));
    }
    const ParticipleTable table = ParticipleTables(fixture.tables, articles)[3];
    std::set<std::string> tails;
    for (const std::string& letters : table.letters)
        for (size_t k = 0; k < letters.size(); ++k)
            tails.insert(letters.substr(k));
    EXPECT_LE(tails.size(), kMaxAuxEntries);
    EXPECT_GT(tails.size(), kMaxAuxEntries - 2);
    size_t lightestKept = SIZE_MAX, heaviestDropped = 0, dropped = 0;
    for (const auto& [letters, articlesOf] : weight) {
        const bool kept = std::count(table.letters.begin(), table.letters.end(), letters) > 0;
        if (kept)
            lightestKept = std::min(lightestKept, articlesOf);
        else {
            heaviestDropped = std::max(heaviestDropped, articlesOf);
            dropped += articlesOf;
        }
    }
    EXPECT_GT(lightestKept, heaviestDropped);
    EXPECT_EQ(table.dropped, dropped);
    test::FlexWriter flex(6);
    AddParticipleEndings({ParticipleTable{}, ParticipleTable{}, ParticipleTable{}, table}, &flex);
    EXPECT_NO_THROW(flex.Build());
}

// 3,000 words ending in the same six letters: reversed, they share their first six bytes, more
// than one key of the inverse vocabulary may group, so its writer takes a longer key; every
// inverse article reads back through the language object.
TEST(LexOut, TheInverseVocabularyGrowsItsKeyForLongSharedEndings) {
    const std::u16string letters = u"абвгдежзиклмнопрстуфхцчшщэюя";
    LexInput input;
    input.tables.assign(static_cast<size_t>(kGroupCount), nullptr);
    // The nouns need their tables (their classes are too many for the one-form layout).
    Allocator nouns(kNoun);
    nouns.Add(Article(kNoun, kStol));
    nouns.Add(Article(kNoun, kSon));
    std::string error;
    ASSERT_TRUE(nouns.Run(&error)) << error;
    input.tables[static_cast<size_t>(kNoun)] = &nouns.Tables();
    std::vector<_VELT_Article> nounArticles = GroupArticles(nouns);
    // So do both verb groups.
    const auto verb = [](int group, const std::u16string& s) {
        return Article(group, {s + u"ить", s + u"у", s + u"ишь", s + u"ит", s + u"им", s + u"ите",
                               s + u"ят", s + u"ил", s + u"ила", s + u"ило", s + u"или", u"", u"",
                               s + u"ив", s + u"ивши", s + u"ь", s + u"ьте"});
    };
    Allocator imperfective(kImperfective), perfective(kPerfective);
    imperfective.Add(verb(kImperfective, u"говор"));
    perfective.Add(verb(kPerfective, u"реш"));
    ASSERT_TRUE(imperfective.Run(&error)) << error;
    ASSERT_TRUE(perfective.Run(&error)) << error;
    input.tables[static_cast<size_t>(kImperfective)] = &imperfective.Tables();
    input.tables[static_cast<size_t>(kPerfective)] = &perfective.Tables();
    for (const Allocator* verbs : {&imperfective, &perfective}) {
        const std::vector<_VELT_Article> more = GroupArticles(*verbs);
        nounArticles.insert(nounArticles.end(), more.begin(), more.end());
    }
    for (size_t i = 0; input.articles.size() < 3000; ++i) {
        std::u16string stem;
        stem += letters[i % letters.size()];
        stem += letters[(i / letters.size()) % letters.size()];
        stem += letters[(i / letters.size() / letters.size()) % letters.size()];
        input.articles.push_back(
            VocArticle(RusInternal((stem + u"ически").c_str()), {InvariableClass(kAdverb)}));
    }
    input.articles.insert(input.articles.end(), nounArticles.begin(), nounArticles.end());
    const std::string work = ::testing::TempDir() + "inverse_fixture";
    velt::test::Bytes image;
    ASSERT_TRUE(BuildLex(input, work, &image, &error)) << error;
    const std::string path = work + ".lex";
    ASSERT_TRUE(velt::test::SaveBytes(path, image));
    {
        OpenedLex opened;
        ASSERT_TRUE(opened.Open(path, &error)) << error;
        std::vector<std::string> lines;
        const std::vector<_VELT_Article> inverse = InverseArticles(input.articles);
        ASSERT_EQ(inverse.size(), 3000u + nounArticles.size());
        EXPECT_EQ(CompareInverse(opened, inverse, 5, &lines), 0u);
        for (const std::string& line : lines)
            ADD_FAILURE() << line;
        // A wrong expectation is seen.
        std::vector<_VELT_Article> shifted(inverse.begin() + 1, inverse.end());
        EXPECT_GT(CompareInverse(opened, shifted, 0, nullptr), 0u);
    }
    std::remove(path.c_str());
}

} // namespace
} // namespace velt::lexbuild

namespace velt::lexbuild {
namespace {

// The class alternatives of a group: weights by lemma count (0 below three), the genders of the
// class's nouns and the letters before the stem alternation of the article's first form.
TEST(ClsAlt, WeightsGendersAndLettersOfTheClassesInUse) {
    GroupTables tables;
    tables.endings.assign(3, std::vector<std::string>(12, ""));
    tables.alternations = {"", "\xAE*"}; // "", "о*"
    tables.alternationRows = {std::vector<uint8_t>(12, 0), std::vector<uint8_t>(12, 1)};
    auto noun = [](const char16_t* word, int16_t c, int16_t row, int16_t gender) {
        return VocArticle(RusInternal(word), {c, row, 0, gender});
    };
    const std::vector<_VELT_Article> articles = {
        noun(u"стол", 1, 0, 1), noun(u"слон", 1, 0, 1), noun(u"сом", 1, 0, 1),
        noun(u"сон", 1, 1, 1),  noun(u"лоб", 1, 1, 1),  // row 1: "о*" ends them
        noun(u"ночь", 2, 0, 2), noun(u"тень", 2, 0, 6), // two lemmas: weight 0
        noun(u"ос", 1, 1, 1),                           // the alternation starts it
    };
    const std::vector<test::ClsAltClassDesc> classes = ClsAltClasses(kNoun, 3, &tables, articles);
    ASSERT_EQ(classes.size(), 3u);
    EXPECT_TRUE(classes[0].records.empty());
    ASSERT_EQ(classes[1].records.size(), 2u);
    const test::ClsAltRecordDesc& plain = classes[1].records[0];
    EXPECT_EQ(plain.variantKey, 0);
    EXPECT_EQ(plain.value, 3);
    EXPECT_EQ(plain.value7, 1);
    EXPECT_EQ(plain.data, (test::Bytes{0xAB, 0xAC, 0xAD, 0})); // л, м, н in code order
    const test::ClsAltRecordDesc& fleeting = classes[1].records[1];
    EXPECT_EQ(fleeting.variantKey, 1);
    EXPECT_EQ(fleeting.value, 3);
    EXPECT_EQ(fleeting.data, (test::Bytes{'!', 0xAB, 0xE1, 0})); // !, л, с
    ASSERT_EQ(classes[2].records.size(), 1u);
    EXPECT_EQ(classes[2].records[0].value, 0);
    EXPECT_EQ(classes[2].records[0].value7, 6); // feminine and neuter
}

TEST(ClsAlt, TheDefaultClassAlwaysHasItsRecord) {
    const std::vector<test::ClsAltClassDesc> classes = ClsAltClasses(kAdverb, 2, nullptr, {});
    ASSERT_EQ(classes.size(), 2u);
    ASSERT_EQ(classes[0].records.size(), 1u); // 502
    EXPECT_EQ(classes[0].records[0].value, 0);
    EXPECT_EQ(classes[0].records[0].data, test::Bytes{0});
    EXPECT_TRUE(classes[1].records.empty());
}

} // namespace
} // namespace velt::lexbuild
