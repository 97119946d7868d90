// The French analysis rules over hand-built raw readings: every elision accepted and refused,
// the vowel and aspirated-h test, the ordinal endings, and the readings the rules cannot take.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morph/analysis.h"
#include "testsupport/fra_fixture.h"
#include "morph/tests/raw_items.h"

namespace velt::test {
namespace {

const std::vector<std::string> kJoiners = {"-", ".", "-t-"};

// The elisions by number: 1 l', 2 c', 3 ç', 4 j', 5 m', 6 t', 7 s', 8 d', 9 qu', 10 puisqu',
// 11 lorsqu', 12 jusqu', 13 n'.
RawSegment Elided(uint8_t elision, _VELT_Article article, const char* text, int16_t form = 0) {
    RawSegment s;
    s.written = FraText(text);
    s.leading = elision;
    s.article = article;
    s.text = FraText(text);
    s.form = form;
    return s;
}

class FinishFraTest : public FraMorfTest {
protected:
    std::vector<tagAnalysisItem> Raw(const std::vector<RawSegment>& segments,
                                     std::vector<uint8_t> joiners = {}) {
        return RawItems(morf_, segments, joiners, kJoiners);
    }
    // True when the reading is kept (the base's copy made); false when dropped.
    bool Kept(const std::vector<tagAnalysisItem>& raw) {
        std::vector<tagAnalysisItem> out(raw.size() + 1);
        int32_t capacity = static_cast<int32_t>(out.size());
        EXPECT_EQ(morf_->FinishAnalysis(raw.data(), static_cast<int32_t>(raw.size()), out.data(),
                                        &capacity),
                  VELT_OK);
        EXPECT_TRUE(capacity == 0 || capacity == static_cast<int32_t>(raw.size())) << capacity;
        return capacity == static_cast<int32_t>(raw.size());
    }
};

const _VELT_Article kHomme = FraArticle("homme", {5});
const _VELT_Article kEcole = FraArticle("école", {5});
const _VELT_Article kCasa = FraArticle("maison", {5});
// héros stored with the aspirated-h code.
const _VELT_Article kHeros = MakeArticle("\xE0\xBDros", {5});
const _VELT_Article kAim = FraArticle("aim", {250, 0, 0, 0});
const _VELT_Article kAimDetail0 = FraArticle("aim", {250, 0, 0, 1});
const _VELT_Article kAimReflexive = FraArticle("aim", {300, 0, 0, 0});
const _VELT_Article kEtre = FraArticle("es", {264, 0, 0, 0});
const _VELT_Article kAutre = FraArticle("autre", {100});
const _VELT_Article kAucun = FraArticle("aucun", {200});
const _VELT_Article kOrdinal = FraArticle("onzi", {420});
const _VELT_Article kUn = FraArticle("un", {350});
const _VELT_Article kY = FraArticle("y", {450});
const _VELT_Article kIci = FraArticle("ici", {450});
const _VELT_Article kAlors = FraArticle("alors", {450});
const _VELT_Article kEnPronoun = FraArticle("en", {452});
const _VELT_Article kOn = FraArticle("on", {452});
const _VELT_Article kA = FraArticle("à", {454});
const _VELT_Article kEnPreposition = FraArticle("en", {454});
const _VELT_Article kEntre = FraArticle("entre", {454});
const _VELT_Article kEt = FraArticle("et", {455});
const _VELT_Article kOh = FraArticle("oh", {456});
const _VELT_Article kIl = FraArticle("il", {412, 2, 0, 1});
const _VELT_Article kIl5 = FraArticle("il", {415, 4, 0, 5});
const _VELT_Article kIlOther = FraArticle("il", {412, 2, 0, 2});
const _VELT_Article kAVerb = FraArticle("a", {403, 0, 0});

TEST_F(FinishFraTest, TheElidedWordStandsBeforeAVowelOrAMuteH) {
    const struct {
        const char* what;
        RawSegment segment;
        bool kept;
    } kCases[] = {
        {"l'homme", Elided(1, kHomme, "homme"), true},
        {"l'école: é folds to e", Elided(1, kEcole, "école"), true},
        {"L'École", Elided(1, kEcole, "École"), true},
        {"l'maison", Elided(1, kCasa, "maison"), false},
        {"l'héros: the aspirated h", Elided(1, kHeros, "\xE0\xBDros"), false},
        {"qu'héros", Elided(9, kHeros, "\xE0\xBDros"), false},
        {"qu'y: y counts as a vowel", Elided(9, kY, "y"), true},
    };
    for (const auto& c : kCases) {
        RawSegment s = c.segment;
        if (c.segment.text[0] == '\xE0') s.text = s.written = c.segment.text;
        EXPECT_EQ(Kept(Raw({s})), c.kept) << c.what;
    }
}

TEST_F(FinishFraTest, EachElisionWithTheWordsItSuits) {
    const struct {
        const char* what;
        RawSegment segment;
        bool kept;
    } kCases[] = {
        // l': verbs; nouns in form 0; adjectives and pronominal adjectives in forms 0 and 1;
        // numerals; class 452; the adverb y.
        {"l'aime", Elided(1, kAim, "aime", 1), true},
        {"l'homme form 1", Elided(1, kHomme, "homme", 1), false},
        {"l'autre", Elided(1, kAutre, "autre", 1), true},
        {"l'autre form 2", Elided(1, kAutre, "autre", 2), false},
        {"l'aucun", Elided(1, kAucun, "aucun", 0), true},
        {"l'onzième", Elided(1, kOrdinal, "onzi", 0), true},
        {"l'on", Elided(1, kOn, "on"), true},
        {"l'y", Elided(1, kY, "y"), true},
        {"l'ici", Elided(1, kIci, "ici"), false},
        {"l'un: an article", Elided(1, kUn, "un"), false},
        {"l'à", Elided(1, kA, "à"), false},
        // c': a verb of class 264 in P1, else the pronoun en.
        {"c'est", Elided(2, kEtre, "est"), true},
        {"c'es: form 2 not in P1", Elided(2, kEtre, "es"), false},
        {"c'aime: not class 264", Elided(2, kAim, "aime"), false},
        {"c'en", Elided(2, kEnPronoun, "en"), true},
        {"c'en preposition", Elided(2, kEnPreposition, "en"), false},
        {"c'homme", Elided(2, kHomme, "homme"), false},
        // ç': before a, a verb with a form outside Q1.
        {"ç'va: not a", Elided(3, FraArticle("v", {251, 0, 0, 0}), "va"), false},
        {"ç'aime", Elided(3, kAim, "aime"), true},
        {"ç'aimé: only Q1", Elided(3, kAim, "aimé"), false},
        {"ç'est: not a", Elided(3, kEtre, "est"), false},
        {"ç'autre", Elided(3, kAutre, "autre"), false},
        // j': a first-person verb form; y; en with class 452.
        {"j'aime", Elided(4, kAim, "aime"), true},
        {"j'aimons", Elided(4, kAim, "aimons"), false},
        {"j'aimais", Elided(4, kAim, "aimais"), true},
        {"j'y", Elided(4, kY, "y"), true},
        {"j'en", Elided(4, kEnPronoun, "en"), true},
        {"j'on: 452 but not en", Elided(4, kOn, "on"), false},
        {"j'ici", Elided(4, kIci, "ici"), false},
        {"j'homme", Elided(4, kHomme, "homme"), false},
        // m', t', n': a verb with a match outside Q2; en, on, y (n': y, en).
        {"m'aime", Elided(5, kAim, "aime"), true},
        {"m'aimé: only Q2", Elided(5, kAim, "aimé"), false},
        {"t'en", Elided(6, kEnPronoun, "en"), true},
        {"t'on", Elided(6, kOn, "on"), true},
        {"m'y", Elided(5, kY, "y"), true},
        {"t'homme", Elided(6, kHomme, "homme"), false},
        {"n'aime", Elided(13, kAim, "aime"), true},
        {"n'aimé", Elided(13, kAim, "aimé"), false},
        {"n'y", Elided(13, kY, "y"), true},
        {"n'en", Elided(13, kEnPronoun, "en"), true},
        {"n'on", Elided(13, kOn, "on"), false},
        // s': a verb without detail bit 0 in P3; y, en and the two il records.
        {"s'aime", Elided(7, kAim, "aime"), true},
        {"s'aimant", Elided(7, kAim, "aimant", 43), true},
        {"s'aimons", Elided(7, kAim, "aimons"), false},
        {"s'aime with detail bit 0", Elided(7, kAimDetail0, "aime"), false},
        {"s'aime reflexive", Elided(7, kAimReflexive, "aime"), false},
        {"s'il", Elided(7, kIl, "il"), true},
        {"s'il 415", Elided(7, kIl5, "il"), true},
        {"s'il other classes", Elided(7, kIlOther, "il"), false},
        {"s'y", Elided(7, kY, "y"), true},
        {"s'en", Elided(7, kEnPronoun, "en"), true},
        {"s'on", Elided(7, kOn, "on"), false},
        // d': nouns, adjectives, adverbs, pronouns, numerals, prepositions, articles; verbs in
        // P4.
        {"d'homme", Elided(8, kHomme, "homme"), true},
        {"d'autre", Elided(8, kAutre, "autre"), true},
        {"d'ici", Elided(8, kIci, "ici"), true},
        {"d'il", Elided(8, kIl, "il"), true},
        {"d'onzième", Elided(8, kOrdinal, "onzi"), true},
        {"d'entre", Elided(8, kEntre, "entre"), true},
        {"d'un", Elided(8, kUn, "un"), true},
        {"d'aimer", Elided(8, kAim, "aimer"), true},
        {"d'aimant", Elided(8, kAim, "aimant"), true},
        {"d'aime", Elided(8, kAim, "aime"), false},
        {"d'et", Elided(8, kEt, "et"), false},
        {"d'oh", Elided(8, kOh, "oh"), false},
        // qu', puisqu', lorsqu': every kind but conjunctions, interjections and the rest.
        {"qu'il", Elided(9, kIl, "il"), true},
        {"qu'aime", Elided(9, kAim, "aime"), true},
        {"puisqu'on", Elided(10, kOn, "on"), true},
        {"lorsqu'un", Elided(11, kUn, "un"), true},
        {"lorsqu'à", Elided(11, kA, "à"), true},
        {"qu'et", Elided(9, kEt, "et"), false},
        {"puisqu'oh", Elided(10, kOh, "oh"), false},
        // jusqu': ici, alors, à, en as a preposition, a.
        {"jusqu'à", Elided(12, kA, "à"), true},
        {"jusqu'ici", Elided(12, kIci, "ici"), true},
        {"jusqu'alors", Elided(12, kAlors, "alors"), true},
        {"jusqu'en", Elided(12, kEnPreposition, "en"), true},
        {"jusqu'a", Elided(12, kAVerb, "a"), true},
        {"jusqu'entre: another preposition", Elided(12, kEntre, "entre"), false},
        {"jusqu'en pronoun", Elided(12, kEnPronoun, "en"), false},
        {"jusqu'y", Elided(12, kY, "y"), false},
        // No elision of that number.
        {"elision 0", Elided(0, kHomme, "homme"), true}, // no leading mark at all
        {"elision 14", Elided(14, kHomme, "homme"), false},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Kept(Raw({c.segment})), c.kept) << c.what;
    // An elision marked on a number the list does not have.
    RawSegment marked = Elided(0, kHomme, "homme");
    marked.marks = VELT_PART_OPENER;
    EXPECT_FALSE(Kept(Raw({marked})));
}

TEST_F(FinishFraTest, OrdinalEndingsOnlyAfterAStemTheDictionaryLacks) {
    RawSegment known;
    known.written = FraText("onzième");
    known.trailing = 4;
    known.article = kOrdinal;
    known.text = FraText("onzi");
    EXPECT_FALSE(Kept(Raw({known})));
    RawSegment number = known;
    number.written = FraText("XIX-ème");
    number.text = "XIX";
    number.article = MakeArticle("XIX", {});
    number.outside = true;
    EXPECT_TRUE(Kept(Raw({number})));
    // Elided and ordinal at once: the ending refuses a dictionary stem.
    RawSegment both = Elided(1, kOrdinal, "onzi");
    both.trailing = 4;
    EXPECT_FALSE(Kept(Raw({both})));
    // Outside the paradigms the elision rules do not look either.
    RawSegment outside = Elided(4, kHomme, "homme");
    outside.outside = true;
    EXPECT_TRUE(Kept(Raw({outside})));
}

TEST_F(FinishFraTest, JoinersAreTheBasesAndBadLinksAnswer50) {
    RawSegment a = Elided(0, kHomme, "homme"), b = Elided(0, kCasa, "maison");
    for (const uint8_t joiner : {1, 2, 3})
        EXPECT_TRUE(Kept(Raw({a, b}, {joiner}))) << int(joiner);
    EXPECT_TRUE(Kept(Raw({a, b, a}, {3, 1})));

    const std::vector<tagAnalysisItem> raw = Raw({Elided(1, kHomme, "homme")});
    std::vector<tagAnalysisItem> out(4);
    for (const int which : {0, 1, 2}) {
        std::vector<tagAnalysisItem> bad = raw;
        if (which == 0) bad[0].article.classes[0] = 4; // past the 3 items
        if (which == 1) bad[1].article.classes[0] = 0;
        if (which == 2) bad[0].article.classes[0] = static_cast<int16_t>(0x1FF);
        int32_t capacity = 4;
        EXPECT_EQ(morf_->FinishAnalysis(bad.data(), 3, out.data(), &capacity), VELT_E_BAD_ARGUMENT)
            << which;
        EXPECT_EQ(capacity, 0);
    }
    int32_t capacity = 4;
    EXPECT_EQ(morf_->FinishAnalysis(raw.data(), 3, out.data(), nullptr), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(morf_->FinishAnalysis(nullptr, 3, out.data(), &capacity), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(morf_->FinishAnalysis(raw.data(), -1, out.data(), &capacity), VELT_E_BAD_ARGUMENT);
    capacity = 4;
    EXPECT_EQ(morf_->FinishAnalysis(raw.data(), 0, out.data(), &capacity), VELT_OK);
    EXPECT_EQ(capacity, 0);
}

} // namespace
} // namespace velt::test
