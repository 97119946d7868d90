// The Italian analysis rules over hand-built raw readings: each rule family accepted and
// refused, the rewritten stems, and the readings the rules cannot take.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "morph/analysis.h"
#include "testsupport/ita_fixture.h"
#include "morph/tests/raw_items.h"

namespace velt::test {
namespace {

// Hand-built raw readings go through the Italian FinishAnalysis, and the tests check which ones
// survive and how the surviving stems are rewritten. Seg describes one segment, Raw turns segments
// and joiner numbers into items, and Kept runs the analysis and leaves the result in out_. A
// reading holds one whole-word item, then a pattern item and a stem item for each segment, so the
// stems stand at out_[2] and out_[4]. Each Kept call replaces out_, so checks on it must directly
// follow the call they belong to. The clitic classes and the article record match are tested on
// their own at the end.
const std::vector<std::string> kJoiners = {"-", ".", "'", "-e-", "-ed-", "mila"};

// A segment: its letters, affix numbers, stem article, stem form text and form number.
RawSegment Seg(const char* written, uint8_t leading, uint8_t trailing, _VELT_Article article,
               const char* text, int16_t form) {
    RawSegment s;
    // The written letters include the affixes ("parlarmi"), while text below holds the stem form
    // alone ("parlar"). Nothing here checks that the two agree, and some rows use that to vary one
    // without the other.
    s.written = ItaText(written);
    s.leading = leading;
    s.trailing = trailing;
    s.article = article;
    s.text = ItaText(text);
    s.form = form;
    return s;
}

class FinishItaTest : public ItaMorfTest {
protected:
    // A joiner number is a place in kJoiners counted from 1, so 4 is "-e-" and 6 is "mila". There
    // is one number for each boundary: two segments take one joiner, three take two.
    std::vector<tagAnalysisItem> Raw(const std::vector<RawSegment>& segments,
                                     std::vector<uint8_t> joiners = {}, uint32_t wholeMarks = 0) {
        return RawItems(morf_, segments, joiners, kJoiners, wholeMarks);
    }
    // True when the reading is kept (the base's copy made, in out_); false when dropped.
    bool Kept(const std::vector<tagAnalysisItem>& raw) {
        // One item more than the reading needs, all cleared, so nothing from an earlier call can
        // pass for this call's result.
        out_.assign(raw.size() + 1, tagAnalysisItem{});
        // Goes in as the room in out_ and comes back as the number of items written.
        int32_t capacity = static_cast<int32_t>(out_.size());
        EXPECT_EQ(morf_->FinishAnalysis(raw.data(), static_cast<int32_t>(raw.size()), out_.data(),
                                        &capacity),
                  VELT_OK);
        // A reading is kept whole or dropped whole, so a partial count is reported as a failure of
        // its own rather than read as "dropped".
        EXPECT_TRUE(capacity == 0 || capacity == static_cast<int32_t>(raw.size())) << capacity;
        return capacity == static_cast<int32_t>(raw.size());
    }
    std::vector<tagAnalysisItem> out_;
};

const _VELT_Article kParl = ItaArticle("parl", {100, 0, 0, 0});
// Differs from kParl only in the last class value, so a different verdict on the same letters and
// form comes from that value alone.
const _VELT_Article kParlReflexive = ItaArticle("parl", {100, 0, 0, 16});
// A verb of group 7, whose forms are numbered differently from group 1: the tests use 76 for its
// gerund and 66 for an imperative, against 52 and 48 for "parl".
const _VELT_Article kCred = ItaArticle("cred", {340, 0, 0, 0});
const _VELT_Article kDue = ItaArticle("due", {421});
const _VELT_Article kAmico = ItaArticle("amico", {5});
const _VELT_Article kCasa = ItaArticle("casa", {5});

// Two things decide here: the verb's group with its form number picks the list, and the class of
// the clitic must suit that list. "cisi" (42) shows both, as it passes after the infinitive form 1
// but not after gerund 52 or imperative 45.
TEST_F(FinishItaTest, CliticsByVerbGroupAndForm) {
    const struct {
        const char* what;
        RawSegment segment;
        bool kept;
    } kCases[] = {
        // List A: any clitic right after the form (1; 1 and 84 of group 7).
        {"parlarmi", Seg("parlarmi", 0, 22, kParl, "parlar", 1), true},
        {"parlarcisi", Seg("parlarcisi", 0, 42, kParl, "parlar", 1), true},
        {"credermi", Seg("credermi", 0, 22, kCred, "creder", 1), true},
        // List B: the simple clitics after the gerunds (52-55; 76-83).
        {"parlandolo", Seg("parlandolo", 0, 16, kParl, "parlando", 52), true},
        {"credendolo", Seg("credendolo", 0, 16, kCred, "credendo", 76), true},
        {"parlandocisi", Seg("parlandocisi", 0, 42, kParl, "parlando", 52), false},
        // List C: class 4 clitics after the imperatives (45, 47, 48; 64-71).
        {"parlagliela", Seg("parlagliela", 0, 8, kParl, "parla", 45), true},
        {"parlatemi", Seg("parlatemi", 0, 22, kParl, "parlate", 48), true},
        {"credetemi", Seg("credetemi", 0, 22, kCred, "credete", 66), true},
        {"parlacisi", Seg("parlacisi", 0, 42, kParl, "parla", 45), false}, // class 1 only
        {"parlosela", Seg("parlosela", 0, 24, kParl, "parlo", 50), false}, // no list
        // A form of group 1's numbering in group 7 is not listed there.
        {"creder+56", Seg("credutomi", 0, 22, kCred, "creduto", 56), false},
        // A reflexive verb takes every clitic on any form.
        {"reflexive", Seg("parlosela", 0, 24, kParlReflexive, "parlo", 50), true},
        // The five irregular verbs take no class 4 clitic through list C.
        {"and", Seg("andami", 0, 22, ItaArticle("and", {106, 20, 0, 9}), "anda", 45), false},
        {"d", Seg("dami", 0, 22, ItaArticle("d", {141, 16, 0, 6}), "da", 45), false},
        {"f", Seg("fami", 0, 22, ItaArticle("f", {108, 10, 0, 6}), "fa", 45), false},
        {"d 346", Seg("dimi", 0, 22, ItaArticle("d", {346, 7, 0, 7}), "di", 64), false},
        {"st", Seg("stami", 0, 22, ItaArticle("st", {354, 15, 0, 9}), "sta", 64), false},
        {"almost and", Seg("andami", 0, 22, ItaArticle("and", {106, 20, 0, 8}), "anda", 45), true},
        // Only verbs and the cardinal class take a trailing affix.
        {"noun", Seg("amicomi", 0, 22, kAmico, "amico", 0), false},
        {"numeral with clitic", Seg("duemi", 0, 22, kDue, "due", 0), false},
    };
    // EXPECT with the row's label lets the remaining rows run after a mismatch and names the one
    // that failed.
    for (const auto& c : kCases) {
        EXPECT_EQ(Kept(Raw({c.segment})), c.kept) << c.what;
    }
    // Outside the paradigms the affix rules do not look.
    RawSegment outside = Seg("amicomi", 0, 22, kAmico, "amico", 0);
    // The same noun and clitic are refused in the table above, so this flag alone turns the
    // verdict.
    outside.outside = true;
    EXPECT_TRUE(Kept(Raw({outside})));
}

// A leading entry and a clitic together stand for an imperative such as "da'" plus "mi". Article,
// stem text, form and entry number must fit together: each refused row changes one of them, and
// "da''" shows that the text is compared to its end, not as a prefix.
TEST_F(FinishItaTest, ElidedImperativesWithListD) {
    const _VELT_Article d = ItaArticle("d", {141, 16, 0, 6});
    const _VELT_Article di = ItaArticle("d", {346, 7, 0, 7});
    const struct {
        const char* what;
        RawSegment segment;
        bool kept;
    } kCases[] = {
        {"dammi", Seg("dammi", 39, 22, d, "da'", 45), true},
        {"dillo", Seg("dillo", 42, 16, di, "di'", 64), true},
        {"dammi, stem not da'", Seg("dammi", 39, 22, d, "dax", 45), false},
        {"dammi, stem too long", Seg("dammi", 39, 22, d, "da''", 45), false},
        {"dammi, other entry", Seg("dammi", 40, 22, d, "da'", 45), false},
        {"parla' not in list D", Seg("parlammi", 39, 22, kParl, "da'", 45), false},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Kept(Raw({c.segment})), c.kept) << c.what;
    // The leading mark goes: the reading is the imperative with its clitic.
    ASSERT_TRUE(Kept(Raw({Seg("dammi", 39, 22, d, "da'", 45)})));
    // Only the mark for the trailing affix is left, although the segment went in with a leading
    // affix as well.
    EXPECT_EQ(out_[1].categories, VELT_PART_CLOSER);
    EXPECT_EQ(out_[1].pieceNumbers[1], 0);
    // "va" to "di" alone are no elision of their own.
    EXPECT_FALSE(Kept(Raw({Seg("dare", 39, 0, d, "re", 0)})));
}

TEST_F(FinishItaTest, NumeralEndingsRewriteTheStem) {
    // The ending moves into the stem word, "due" + "mila", while the class stays 421, so the
    // result is still a cardinal.
    ASSERT_TRUE(Kept(Raw({Seg("duemila", 0, 46, kDue, "due", 0)})));
    EXPECT_STREQ(out_[2].article.word, "duemila");
    EXPECT_EQ(out_[2].article.classes[0], 421);

    const char* const kOrdinals[] = {"millesimo", "millesima", "millesimi", "millesime"};
    // The four endings have affix numbers 47 to 50 in the order of the forms, so 47 + form picks
    // the ending and form is also the number expected in the rewritten stem.
    for (int16_t form = 0; form < 4; ++form) {
        SCOPED_TRACE(kOrdinals[form]);
        // The stem form is given as "Due" but the joined word is expected in small letters. ASSERT
        // is used because the checks below read out_, which means nothing for a dropped reading.
        ASSERT_TRUE(Kept(Raw({Seg((std::string("due") + kOrdinals[form]).c_str(), 0,
                                  static_cast<uint8_t>(47 + form), kDue, "Due", 0)})));
        const _VELT_Article& stem = out_[2].article;
        EXPECT_STREQ(stem.word, "duemillesim");
        // Three letters of "due" and eight of "millesim". The final vowel is left out of the stem
        // and is expressed by the form number instead.
        EXPECT_EQ(stem.wordLength, 11);
        EXPECT_EQ(stem.classCount, 3);
        // The class changes from 421 to 410 and the other two values are cleared, so nothing of
        // the cardinal's record remains in the ordinal.
        EXPECT_EQ(stem.classes[0], 410);
        EXPECT_EQ(stem.classes[1], 0);
        EXPECT_EQ(stem.classes[2], 0);
        EXPECT_EQ(stem.formNumber, form);
        // The cardinal keeps its affix number.
        EXPECT_EQ(out_[1].pieceNumbers[1], 47 + form);
    }
    // Only numerals; a leading affix as well refuses; a clitic number on a numeral refuses.
    EXPECT_FALSE(Kept(Raw({Seg("casamila", 0, 46, kCasa, "casa", 0)})));
    EXPECT_FALSE(Kept(Raw({Seg("millecentomila", 43, 46, kDue, "due", 0)})));
    // Class 410 is what the ordinal endings produce, and it does not take "mila": the ending wants
    // the cardinal class 421, not just some numeral.
    const _VELT_Article ordinal = ItaArticle("second", {410});
    EXPECT_FALSE(Kept(Raw({Seg("secondomila", 0, 46, ordinal, "secondo", 0)})));

    // A join past 63 letters is not made; the verdict stays.
    const std::string long60(60, 'e');
    // The article's word is a single letter, so only the 60-letter form text can make the join too
    // long: 60 + 4 is 64 for "mila" and 60 + 8 is 68 for the ordinal.
    _VELT_Article longNumeral = ItaArticle("x", {421});
    ASSERT_TRUE(Kept(Raw({Seg((long60 + "mila").c_str(), 0, 46, longNumeral, long60.c_str(), 0)})));
    EXPECT_STREQ(out_[2].article.word, "x");
    ASSERT_TRUE(Kept(Raw({Seg("xmillesimo", 0, 47, longNumeral, long60.c_str(), 0)})));
    // When the join does not fit, the whole rewrite is skipped: class and form number stay as they
    // were too, so no ordinal class is left on an unjoined word.
    EXPECT_EQ(out_[2].article.classes[0], 421);
    EXPECT_EQ(out_[2].article.formNumber, 0);
}

// Each leading number has its own rule, which may look at the first letter, the part of speech,
// the form or one exact article record. The rows come in pairs that differ in as little as
// possible, such as "altr" with 325 kept and with 324 refused.
TEST_F(FinishItaTest, LeadingEntries) {
    const _VELT_Article hotel = ItaArticle("hotel", {920}); // no group: no part of speech
    // "d'" accepts this "un" by its record: the row with 3 in place of the last 1 is refused,
    // though word and first class are the same.
    const _VELT_Article un = ItaArticle("un", {292, 0, 0, 1});
    const _VELT_Article altr = ItaArticle("altr", {325, 0, 0, 2});
    const _VELT_Article alto = ItaArticle("alt", {200});
    // This article serves both "tutt'" rows, "altro" and "hai", so their different verdicts come
    // from the form text and not from the article.
    const _VELT_Article mai = ItaArticle("mai", {380});
    const _VELT_Article capo = ItaArticle("capo", {5});
    const struct {
        const char* what;
        RawSegment segment;
        bool kept;
    } kCases[] = {
        {"l'amico", Seg("l'amico", 1, 0, kAmico, "amico", 0), true},
        {"l'Amico", Seg("l'Amico", 1, 0, kAmico, "Amico", 0), true},
        {"l'casa", Seg("l'casa", 1, 0, kCasa, "casa", 0), false},
        {"l'hotel (no group)", Seg("l'hotel", 1, 0, hotel, "hotel", 0), false},
        {"dell'hotel", Seg("dell'hotel", 13, 0, hotel, "hotel", 0), true},
        {"dell'casa", Seg("dell'casa", 13, 0, kCasa, "casa", 0), false},
        {"d'un", Seg("d'un", 2, 0, un, "un", 0), true},
        {"d'un, another record", Seg("d'un", 2, 0, ItaArticle("un", {292, 0, 0, 3}), "un", 0),
         false},
        {"d'amico", Seg("d'amico", 2, 0, kAmico, "amico", 0), true},
        {"d'parlo", Seg("d'parlo", 2, 0, kParl, "parlo", 50), false},
        {"d'+verb in list", Seg("d'arlo", 2, 0, ItaArticle("arl", {100}), "arlo", 50), true},
        {"d'+verb outside", Seg("d'arlate", 2, 0, ItaArticle("arl", {100}), "arlate", 48), false},
        {"un'amica", Seg("un'amica", 18, 0, kAmico, "amica", 0), true},
        {"un'eccomi", Seg("un'alta", 18, 0, alto, "alta", 1), true},
        {"ch'io", Seg("ch'io", 20, 0, ItaArticle("io", {300}), "io", 0), true},
        {"ch'yo", Seg("ch'yo", 20, 0, ItaArticle("yo", {300}), "yo", 0), false},
        {"tutt'altro", Seg("tutt'altro", 24, 0, mai, "altro", 0), true},
        {"tutt'hai", Seg("tutt'hai", 24, 0, mai, "hai", 0), false},
        {"sant'Anna", Seg("sant'Anna", 35, 0, kAmico, "Anna", 0), true},
        {"un-po'-alto", Seg("un-po'-alto", 36, 0, alto, "alto", 0), true},
        {"un-po'-casa", Seg("un-po'-casa", 36, 0, kCasa, "casa", 0), false},
        {"ex-capo", Seg("ex-capo", 37, 0, capo, "capo", 0), true},
        {"ex-mai", Seg("ex-mai", 37, 0, mai, "mai", 0), false},
        {"senz'altro", Seg("senz'altro", 21, 0, altr, "altro", 0), true},
        {"senz'altro 324", Seg("senz'altro", 21, 0, ItaArticle("altr", {324, 0, 0, 2}), "altro", 0),
         false},
        {"millecento", Seg("millecento", 43, 0, ItaArticle("cento", {421}), "cento", 0), true},
        {"millecasa", Seg("millecasa", 43, 0, kCasa, "casa", 0), false},
        {"entry 0", Seg("amico", 0, 0, kAmico, "amico", 0), true},
        {"entry 44", Seg("xamico", 44, 0, kAmico, "amico", 0), false},
    };
    // For "d'" before a verb, two rows share one article and both begin with a vowel: form 50
    // passes and form 48 does not, so the form number is tested as well as the letter.
    for (const auto& c : kCases)
        EXPECT_EQ(Kept(Raw({c.segment})), c.kept) << c.what;

    // "mille" shows the whole numeral, unless that passes 63 letters.
    ASSERT_TRUE(Kept(Raw({Seg("millecento", 43, 0, ItaArticle("cento", {421}), "cento", 0)})));
    EXPECT_STREQ(out_[2].article.word, "millecento");
    const std::string word59(59, 'c');
    // "mille" and 59 letters make 64, one too many, so the word stays as it was and the reading is
    // still kept. The article's word is measured here: the form text "c" would have fitted.
    ASSERT_TRUE(Kept(Raw({Seg("millec", 43, 0, ItaArticle(word59.c_str(), {421}), "c", 0)})));
    EXPECT_EQ(std::string(out_[2].article.word), word59);
}

// Each joiner has its own test of the two neighbours. "-" wants the same kind of word and agreeing
// forms, "-e-" and "-ed-" join adverbs here, "'" looks at both sides, and "mila" wants cardinals
// on both. Numbers 2 and 8 are refused.
TEST_F(FinishItaTest, Joiners) {
    // In class 200 the superlative forms lie four above the plain ones, so form 4 agrees with 0
    // and 5 with 1, while 0 with 5 is refused.
    const _VELT_Article bell = ItaArticle("bell", {200});
    const _VELT_Article alt = ItaArticle("alt", {200});
    // Class 440 numbers its superlatives differently from class 200: here form 6 agrees with the
    // plain form 0 but not with 1.
    const _VELT_Article grand = ItaArticle("grand", {440});
    const _VELT_Article mai = ItaArticle("mai", {380});
    // An adverb like "mai" but beginning with a vowel, which "-ed-" needs: "mai-ed-ora" passes and
    // "mai-ed-mai" does not, though "-e-" accepts two "mai" in a row.
    const _VELT_Article ora = ItaArticle("ora", {380});
    const _VELT_Article quattro = ItaArticle("quattro", {421});
    const _VELT_Article trecento = ItaArticle("trecento", {421});
    const _VELT_Article lui = ItaArticle("lui", {310});
    const struct {
        const char* what;
        RawSegment a, b;
        uint8_t joiner;
        bool kept;
    } kCases[] = {
        {"casa-amico", Seg("casa", 0, 0, kCasa, "casa", 0), Seg("amico", 0, 0, kAmico, "amico", 0),
         1, true},
        {"casa-amici", Seg("casa", 0, 0, kCasa, "casa", 0), Seg("amici", 0, 0, kAmico, "amici", 1),
         1, false},
        {"bello-bellissimo", Seg("bello", 0, 0, bell, "bello", 0),
         Seg("bellissimo", 0, 0, bell, "bellissimo", 4), 1, true},
        {"bello-bellissima", Seg("bello", 0, 0, bell, "bello", 0),
         Seg("bellissima", 0, 0, bell, "bellissima", 5), 1, false},
        {"bella-bellissima", Seg("bella", 0, 0, bell, "bella", 1),
         Seg("bellissima", 0, 0, bell, "bellissima", 5), 1, true},
        {"bello-alto", Seg("bello", 0, 0, bell, "bello", 0), Seg("alto", 0, 0, alt, "alto", 0), 1,
         true},
        {"bella-alto", Seg("bella", 0, 0, bell, "bella", 1), Seg("alto", 0, 0, alt, "alto", 0), 1,
         false},
        {"grande-grandissimo", Seg("grande", 0, 0, grand, "grande", 0),
         Seg("grandissimo", 0, 0, grand, "grandissimo", 6), 1, true},
        {"grandi-grandissimo", Seg("grandi", 0, 0, grand, "grandi", 1),
         Seg("grandissimo", 0, 0, grand, "grandissimo", 6), 1, false},
        {"casa-alto", Seg("casa", 0, 0, kCasa, "casa", 0), Seg("alto", 0, 0, alt, "alto", 0), 1,
         false},
        {"casa.amico", Seg("casa", 0, 0, kCasa, "casa", 0), Seg("amico", 0, 0, kAmico, "amico", 0),
         2, false},
        {"mai-e-ora", Seg("mai", 0, 0, mai, "mai", 0), Seg("ora", 0, 0, ora, "ora", 0), 4, true},
        {"mai-e-casa", Seg("mai", 0, 0, mai, "mai", 0), Seg("casa", 0, 0, kCasa, "casa", 0), 4,
         false},
        {"mai-ed-ora", Seg("mai", 0, 0, mai, "mai", 0), Seg("ora", 0, 0, ora, "ora", 0), 5, true},
        {"mai-ed-mai", Seg("mai", 0, 0, mai, "mai", 0), Seg("mai", 0, 0, mai, "mai", 0), 5, false},
        {"quattromilacasa", Seg("quattro", 0, 0, quattro, "quattro", 0),
         Seg("casa", 0, 0, kCasa, "casa", 0), 6, false},
        {"casamilaquattro", Seg("casa", 0, 0, kCasa, "casa", 0),
         Seg("quattro", 0, 0, quattro, "quattro", 0), 6, false},
        {"quest'uno", Seg("quest", 0, 0, kCasa, "quest", 0), Seg("uno", 0, 0, lui, "uno", 0), 3,
         true},
        {"quest'casa", Seg("quest", 0, 0, kCasa, "quest", 0), Seg("lui", 0, 0, lui, "lui", 0), 3,
         false},
        {"quest'amico", Seg("quest", 0, 0, kCasa, "quest", 0),
         Seg("amico", 0, 0, kAmico, "amico", 0), 3, false},
        {"quattr'amici", Seg("quattr", 0, 0, quattro, "quattr", 0),
         Seg("amici", 0, 0, kAmico, "amici", 1), 3, true},
        {"joiner 8", Seg("casa", 0, 0, kCasa, "casa", 0), Seg("amico", 0, 0, kAmico, "amico", 0), 8,
         false},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Kept(Raw({c.a, c.b}, {c.joiner})), c.kept) << c.what;

    // A leading mark on the word refuses "-" and "'".
    EXPECT_FALSE(
        Kept(Raw({Seg("casa", 0, 0, kCasa, "casa", 0), Seg("amico", 0, 0, kAmico, "amico", 0)}, {1},
                 VELT_PART_OPENER)));
    // "mila" joins both readings into one numeral.
    ASSERT_TRUE(Kept(Raw({Seg("trecento", 0, 0, trecento, "trecento", 0),
                          Seg("quattro", 0, 0, quattro, "quattro", 0)},
                         {6})));
    // Both stem items get the same joined word, so either one read alone gives the whole numeral.
    EXPECT_STREQ(out_[2].article.word, "trecentomilaquattro");
    EXPECT_STREQ(out_[4].article.word, "trecentomilaquattro");
    EXPECT_STREQ(out_[2].text, "trecentomilaquattro");
    // The pattern of the whole word is reduced to a single place, matching the two segments that
    // have become one numeral.
    EXPECT_STREQ(out_[0].article.word, "%s"); // one word now
    // Past 63 letters "mila" refuses, by the form texts and by B's word text.
    const std::string long30(30, 'e');
    // Gives segment B a long article word behind a short form text, so the two length tests can be
    // told apart.
    const _VELT_Article longWord = ItaArticle(long30.c_str(), {421});
    // 30 + 4 + 30 is 64 letters by the form texts. Unlike the numeral endings, which keep the
    // reading and skip the rewrite, a join that is too long here drops the reading.
    EXPECT_FALSE(Kept(Raw(
        {Seg("a", 0, 0, trecento, long30.c_str(), 0), Seg("b", 0, 0, quattro, long30.c_str(), 0)},
        {6})));
    // By the form texts this would fit, at 30 + 4 + 7 = 41 letters; B's article word of 30 brings
    // it to 64 and the reading is dropped.
    EXPECT_FALSE(Kept(
        Raw({Seg("a", 0, 0, trecento, long30.c_str(), 0), Seg("b", 0, 0, longWord, "quattro", 0)},
            {6})));
    // With B short in both word and text the join has 41 letters, which shows that A's long text
    // alone is no reason to refuse.
    EXPECT_TRUE(Kept(
        Raw({Seg("a", 0, 0, trecento, long30.c_str(), 0), Seg("b", 0, 0, quattro, "quattro", 0)},
            {6})));
    // A restored vowel (7) goes again: the reading shows the elided form.
    ASSERT_TRUE(Kept(Raw({Seg("quest", 0, 0, kCasa, "questa", 0), Seg("uno", 0, 0, lui, "uno", 0)},
                         {VELT_ITA_JOINER_RESTORED})));
    // The segment went in with the text "questa"; the last letter is cut so that the stem shows
    // what was written before the apostrophe.
    EXPECT_STREQ(out_[2].text, "quest");
    // The restored vowel does not loosen the test of the next word: "casa" is refused after it.
    EXPECT_FALSE(
        Kept(Raw({Seg("quest", 0, 0, kCasa, "questa", 0), Seg("casa", 0, 0, kCasa, "casa", 0)},
                 {VELT_ITA_JOINER_RESTORED})));
}

TEST_F(FinishItaTest, ReadingsTheRulesCannotTake) {
    const _VELT_Article mai = ItaArticle("mai", {380});
    // Four segments: the third boundary has no joiner byte.
    EXPECT_FALSE(Kept(Raw({Seg("mai", 0, 0, mai, "mai", 0), Seg("mai", 0, 0, mai, "mai", 0),
                           Seg("mai", 0, 0, mai, "mai", 0), Seg("mai", 0, 0, mai, "mai", 0)},
                          {4, 4, 4})));
    // Three segments have two boundaries and pass with the same words and joiner, so the refusal
    // above comes from the number of segments.
    EXPECT_TRUE(Kept(Raw({Seg("mai", 0, 0, mai, "mai", 0), Seg("mai", 0, 0, mai, "mai", 0),
                          Seg("mai", 0, 0, mai, "mai", 0)},
                         {4, 4})));
    // Item numbers outside the items answer 50.
    std::vector<tagAnalysisItem> raw = Raw({Seg("l'amico", 1, 0, kAmico, "amico", 0)});
    std::vector<tagAnalysisItem> out(4);
    for (const int which : {0, 1}) {
        std::vector<tagAnalysisItem> bad = raw;
        // Item 0 refers to the segment's pattern item and item 1 to its stem item. One gets a
        // number past the three items and the other gets 0, so both levels of reference are
        // tested, at both ends of the range.
        if (which == 0)
            bad[0].article.classes[0] = 9;
        else
            bad[1].article.classes[0] = 0;
        // Set again on each pass, because the failing call writes 0 into it.
        int32_t capacity = 4;
        EXPECT_EQ(morf_->FinishAnalysis(bad.data(), 3, out.data(), &capacity), VELT_E_BAD_ARGUMENT);
        EXPECT_EQ(capacity, 0);
    }
    int32_t capacity = 4;
    EXPECT_EQ(morf_->FinishAnalysis(raw.data(), 3, out.data(), nullptr), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(morf_->FinishAnalysis(nullptr, 3, out.data(), &capacity), VELT_E_BAD_ARGUMENT);
    // The caller's items are left as they were.
    std::vector<tagAnalysisItem> numeral = Raw({Seg("duemillesimo", 0, 47, kDue, "due", 0)});
    // An ordinal ending is used since it changes the stem's word, classes and form number, so a
    // rewrite made in the caller's items would show in the comparison.
    const std::vector<tagAnalysisItem> before = numeral;
    capacity = 4;
    ASSERT_EQ(morf_->FinishAnalysis(numeral.data(), 3, out.data(), &capacity), VELT_OK);
    EXPECT_EQ(capacity, 3);
    // Compares the bytes of all three items, so a change in any field is caught, not only in the
    // stem.
    EXPECT_EQ(std::memcmp(numeral.data(), before.data(), 3 * sizeof(tagAnalysisItem)), 0);
}

// The class is a set of bits: the numbers 1 to 45 tested here all have bit 1, some add 2 or 4, and
// 0 means no clitic. "cisi" (42) has bit 1 alone, which agrees with its refusal after gerunds and
// imperatives. The numeral endings from 46 on, 0 and negative numbers give 0.
TEST(ItaClitic, ClassesOfTheTrailingNumbers) {
    const struct {
        int32_t n;
        uint32_t h;
    } kCases[] = {{0, 0},  {1, 5},  {6, 7},  {7, 7},  {8, 5},  {13, 7}, {23, 7}, {24, 1}, {29, 3},
                  {30, 5}, {35, 7}, {41, 7}, {42, 1}, {45, 1}, {46, 0}, {50, 0}, {-1, 0}};
    for (const auto& c : kCases)
        EXPECT_EQ(ClassifyItalianClitic(c.n), c.h) << c.n;
    // The 4 is the number of class values that count in the record.
    const tagItaArticleRecord un = {"un", 4, {292, 0, 0, 1}};
    EXPECT_EQ(MatchArticleRecord(un, MakeArticle("un", {292, 0, 0, 1})), 1);
    // Three values against four do not match, even though those present are equal: the counts must
    // agree as well.
    EXPECT_EQ(MatchArticleRecord(un, MakeArticle("un", {292, 0, 0})), 0);
    // One letter more here and one letter less in the next check: neither word may be just the
    // beginning of the other.
    EXPECT_EQ(MatchArticleRecord(un, MakeArticle("una", {292, 0, 0, 1})), 0);
    EXPECT_EQ(MatchArticleRecord(un, MakeArticle("u", {292, 0, 0, 1})), 0);
    // Only the third value differs, so a zero in the record must be matched like any other number
    // and does not stand for "anything".
    EXPECT_EQ(MatchArticleRecord(un, MakeArticle("un", {292, 0, 1, 1})), 0);
}

} // namespace
} // namespace velt::test
