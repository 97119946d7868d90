/*
 * Feeds hand-built Russian readings to FinishAnalysis and checks which are kept and which dropped.
 * A test describes each reading as parts with prefix, particle, article and form; Raw turns them
 * into raw items, and Kept runs the call and judges the outcome by the number of items returned.
 * Where a rule depends on additional information, GiveAddInfo first builds the records and
 * attaches them, and its references are then put into the articles. That information stays
 * attached to the morphology until the test is torn down, so checks meant to run without it come
 * before the call.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "morph/analysis.h"
#include "morph/lang/addinfo.h"
#include "testsupport/rus_fixture.h"
#include "morph/tests/raw_items.h"
#include "store/writers/compwriter.h"

namespace velt::test {
namespace {

// One part of a hand-built reading: how it is written, its prefix and particle codes (0 none),
// and the article it was read as, with the text and form of that reading.
struct Part {
    const char* written;
    // In the tests 1 is "по", 2 "пол" and 3 "пол-"; 4 serves as an unknown code.
    uint8_t prefix;
    // The codes used below are 1 "-л.", 2 "-н.", 3 "-ка", 4 "-тка", 6 "-то" and 9 "-таки"; 10
    // serves as an unknown one.
    uint8_t particle;
    _VELT_Article article;
    const char* text;
    int16_t form;
    bool outside = false;     // not from a paradigm
    uint32_t featureMask = 0; // the reading's feature mask
};

class FinishRusTest : public RusMorfTest {
protected:
    // The order matters: the morphology lets go of the information before it is released, the
    // information goes before the storage it was attached to, and the base fixture is torn down
    // last because morf_ is still needed here.
    void TearDown() override {
        if (morf_) morf_->SetAddInfo(nullptr);
        ReleaseAndClear(&info_);
        ReleaseAndClear(&storage_);
        RusMorfTest::TearDown();
    }
    // The raw items of a reading: the whole word, then per part its part item and its article
    // item; joints between the parts.
    std::vector<tagAnalysisItem> Raw(const std::vector<Part>& parts,
                                     std::vector<uint8_t> joints = {}) {
        std::vector<RawSegment> segments;
        for (const Part& p : parts)
            segments.push_back({RusText(p.written), p.prefix, p.particle, p.article,
                                RusText(p.text), p.form, p.outside, p.featureMask});
        // The place in this list gives the joint code, counted from 1: 1 is "-", 2 ".", 3 "-пре",
        // 4 "-пере" and 5 "-на-". Codes 0 and 6 therefore name no joint, and the Joints test
        // expects both to be refused.
        std::vector<std::string> texts;
        for (const char* joint : {"-", ".", "-пре", "-пере", "-на-"})
            texts.push_back(RusText(joint));
        return RawItems(morf_, segments, joints, texts);
    }
    // True when the reading is kept (the base's copy made); false when dropped.
    bool Kept(const std::vector<tagAnalysisItem>& raw, tagVELTErrorCode expected = VELT_OK) {
        // One place more than the reading needs, so a capacity that the call left untouched
        // differs from that of a kept reading.
        std::vector<tagAnalysisItem> out(raw.size() + 1);
        int32_t capacity = static_cast<int32_t>(out.size());
        EXPECT_EQ(morf_->FinishAnalysis(raw.data(), static_cast<int32_t>(raw.size()), out.data(),
                                        &capacity),
                  expected);
        // Just two outcomes are allowed, nothing or the full number of items. This holds for
        // errors too: a call that fails must also set the count to 0, or the check here reports
        // it.
        EXPECT_TRUE(capacity == 0 || capacity == static_cast<int32_t>(raw.size())) << capacity;
        return capacity == static_cast<int32_t>(raw.size());
    }
    // Gives the morphology additional information with the records; their references.
    std::vector<int32_t> GiveAddInfo(const std::vector<std::vector<std::string>>& records) {
        CompWriter writer;
        std::vector<int32_t> references;
        for (const auto& texts : records)
            references.push_back(writer.Add(texts));
        storage_ = MemoryStorage::Make();
        storage_->Put("COMP", writer.Build());
        EXPECT_EQ(NewComponent(&info_, nullptr), VELT_OK);
        EXPECT_EQ(info_->AttachStorage(storage_), VELT_OK);
        EXPECT_EQ(info_->OpenRecords(), VELT_OK);
        morf_->SetAddInfo(info_);
        return references;
    }

    MemoryStorage* storage_ = nullptr;
    CVELT_AddInfoRus* info_ = nullptr;
};

TEST_F(FinishRusTest, OnePartReadings) {
    EXPECT_TRUE(Kept(Raw({{"рука", 0, 0, RusArticle("рук", {0, 0, 0}), "рука", 0}})));
    // Class 518 cannot stand alone, yet the Joints test accepts it as the first part before an
    // adjective.
    EXPECT_FALSE(Kept(Raw({{"x", 0, 0, RusArticle("x", {518}), "x", 0}})));
    const std::vector<int32_t> refs = GiveAddInfo({{"QF NOTWORD"}, {"QF NOTA"}});
    // Text, class and form are those of the first check, which was kept, so the record alone makes
    // the difference.
    EXPECT_FALSE(Kept(Raw({{"рука", 0, 0, RusArticle("рук", {0, 0, 0}, refs[0]), "рука", 0}})));
    // This record does not bar a word standing by itself; its effect shows on joints, in
    // AdditionalInformationOnJoints.
    EXPECT_TRUE(Kept(Raw({{"рука", 0, 0, RusArticle("рук", {0, 0, 0}, refs[1]), "рука", 0}})));
    // A reference the record file cannot answer is no information, and the reading stands.
    EXPECT_TRUE(Kept(Raw({{"рука", 0, 0, RusArticle("рук", {0, 0, 0}, 100000), "рука", 0}})));
}

// The choice between "пол" and "пол-" follows the first letter of the stem: the hyphen is required
// before a vowel, "л" or a capital, and refused before another consonant. Both want the genitive,
// form 1, so "полстола" passes and "полстолу", form 2, does not. "по" wants the comparative, form
// 17, as in "побелее".
TEST_F(FinishRusTest, Prefixes) {
    const struct {
        // The capital is judged by the article: that of "Москвы" has 8 as its fifth class number
        // and passes, that of "Руки" lacks it and is refused.
        const char* name;
        Part part;
        bool kept;
    } cases[] = {
        {"по before a comparative",
         {"побелее", 1, 0, RusArticle("бел", {300, 0, 0}), "белее", 17},
         true},
        {"по before a noun", {"порука", 1, 0, RusArticle("рук", {0, 0, 0}), "рука", 0}, false},
        {"по before an adjective without form 17",
         {"побелый", 1, 0, RusArticle("син", {302, 0, 0}), "синий", 0},
         false},
        {"пол before a consonant",
         {"полстола", 2, 0, RusArticle("стол", {4, 0, 0, 1}), "стола", 1},
         true},
        {"пол- before a consonant",
         {"пол-стола", 3, 0, RusArticle("стол", {4, 0, 0, 1}), "стола", 1},
         false},
        {"пол- before л",
         {"пол-лимона", 3, 0, RusArticle("лимон", {1, 0, 0, 1}), "лимона", 1},
         true},
        {"пол before л",
         {"поллимона", 2, 0, RusArticle("лимон", {1, 0, 0, 1}), "лимона", 1},
         false},
        {"пол- before a vowel",
         {"пол-окна", 3, 0, RusArticle("окн", {1, 0, 0, 4}), "окна", 1},
         true},
        {"пол before a vowel",
         {"полокна", 2, 0, RusArticle("окн", {1, 0, 0, 4}), "окна", 1},
         false},
        {"пол without the genitive",
         {"полстолу", 2, 0, RusArticle("стол", {4, 0, 0, 1}), "столу", 2},
         false},
        {"пол- before a capital the article keeps",
         {"пол-Москвы", 3, 0, RusArticle("москв", {0, 0, 0, 2, 8}), "Москвы", 1},
         true},
        {"a capital the article does not keep",
         {"пол-Руки", 3, 0, RusArticle("рук", {0, 0, 0, 2}), "Руки", 1},
         false},
        {"an unknown prefix code", {"xрука", 4, 0, RusArticle("рук", {0, 0, 0}), "рука", 0}, false},
        {"a part outside the paradigms",
         {"порука", 1, 0, RusArticle("рук", {0, 0, 0}), "рука", 0, true},
         false},
    };
    for (const auto& c : cases) {
        // Names the row also for the expectations inside Kept, which could not otherwise tell
        // which reading they failed on.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Kept(Raw({c.part})), c.kept);
    }
}

// Class and form do not always decide. "идем" and "летем" are both form 4 of class 602, but only
// the first takes "-ка". For "-тка" the last letter counts: "пойди" passes and "пойдю" fails, both
// being form 1. The two rows of class 800 show "-ка" taking form 1 and refusing form 3.
TEST_F(FinishRusTest, Particles) {
    const struct {
        const char* name;
        Part part;
        bool kept;
    } cases[] = {
        {"-л. after 521", {"x-л.", 0, 1, RusArticle("x", {521}), "x", 0}, true},
        {"-н. after 540 with 15", {"x-н.", 0, 2, RusArticle("x", {540, 15}), "x", 0}, true},
        {"-л. after another class", {"x-л.", 0, 1, RusArticle("x", {530}), "x", 0}, false},
        {"-ка after идем", {"идем-ка", 0, 3, RusArticle("ид", {602, 0, 0}), "идем", 4}, true},
        {"-ка after another form 4",
         {"летем-ка", 0, 3, RusArticle("лет", {602, 0, 0}), "летем", 4},
         false},
        {"-ка after a perfective form 1",
         {"пойдю-ка", 0, 3, RusArticle("пойд", {800, 0, 0}), "пойдю", 1},
         true},
        {"-ка after a perfective form 3",
         {"пойдет-ка", 0, 3, RusArticle("пойд", {800, 0, 0}), "пойдет", 3},
         false},
        {"-тка after a form in и",
         {"пойди-тка", 0, 4, RusArticle("пойд", {803, 0, 0}), "пойди", 1},
         true},
        {"-тка after a form not in и",
         {"пойдю-тка", 0, 4, RusArticle("пойд", {800, 0, 0}), "пойдю", 1},
         false},
        {"-ка after a noun", {"рука-ка", 0, 3, RusArticle("рук", {0, 0, 0}), "рука", 0}, false},
        {"-то after a noun", {"рука-то", 0, 6, RusArticle("рук", {0, 0, 0}), "рука", 0}, true},
        {"-то after 506", {"x-то", 0, 6, RusArticle("x", {506}), "x", 0}, true},
        {"-то after a preposition", {"в-то", 0, 6, RusArticle("в", {480}), "в", 0}, false},
        {"-таки after a verb", {"мыл-таки", 0, 9, RusArticle("мы", {601, 0, 0}), "мыл", 10}, true},
        {"-таки after a noun", {"рука-таки", 0, 9, RusArticle("рук", {0, 0, 0}), "рука", 0}, false},
        {"an unknown particle code",
         {"рука~", 0, 10, RusArticle("рук", {0, 0, 0}), "рука", 0},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Kept(Raw({c.part})), c.kept);
    }
    // Kind 7 of the additional information refuses -то.
    const std::vector<int32_t> refs = GiveAddInfo({{"QF NO-COMP"}});
    // The table keeps this same reading when its article has no reference.
    EXPECT_FALSE(Kept(Raw({{"рука-то", 0, 6, RusArticle("рук", {0, 0, 0}, refs[0]), "рука", 0}})));
}

// What a joint demands depends on its code. "коту" and "леса" are refused with a hyphen, code 1,
// for their different cases, but kept with a period, code 2, which asks for no agreement. "-пре"
// wants the same adjective on both sides, and "-на-" wants two place names with the second in form
// 5, so "Доне" passes and "Дону", form 2, does not.
TEST_F(FinishRusTest, Joints) {
    const Part forestGen = {"леса", 0, 0, RusArticle("лес", {1, 0, 0, 1}), "леса", 1};
    const Part catGen = {"кота", 0, 0, RusArticle("кот", {3, 0, 0, 1}), "кота", 1};
    const Part catDat = {"коту", 0, 0, RusArticle("кот", {3, 0, 0, 1}), "коту", 2};
    const Part white = {"белый", 0, 0, RusArticle("бел", {300, 0, 0}), "белый", 0};
    const Part whiteF = {"белая", 0, 0, RusArticle("бел", {300, 0, 0}), "белая", 5};
    const Part washed = {"мыл", 0, 0, RusArticle("мы", {601, 0, 0}), "мыл", 10};
    // Another verb than "мыл", of another class, but also in form 10: a shared form is enough for
    // two verbs to agree.
    const Part went = {"идл", 0, 0, RusArticle("ид", {602, 0, 0}), "идл", 10};
    const Part wentF = {"идла", 0, 0, RusArticle("ид", {602, 0, 0}), "идла", 11};
    const Part rostov = {"Ростов", 0, 0, RusArticle("ростов", {4, 0, 0, 1, 8}), "Ростов", 0};
    const Part donP = {"Доне", 0, 0, RusArticle("дон", {4, 0, 0, 1, 8}), "Доне", 5};
    const Part donD = {"Дону", 0, 0, RusArticle("дон", {4, 0, 0, 1, 8}), "Дону", 2};
    // The mask 0x80000 is what admits a part from outside the paradigms, and then only as the
    // first part and before a hyphen. The next part is the same but for a mask of 0, and is
    // refused.
    const Part outside = {"x", 0, 0, RusArticle("x", {1}), "x", 0, true, 0x80000};
    const Part outsideNoMark = {"x", 0, 0, RusArticle("x", {1}), "x", 0, true, 0};
    const Part x518 = {"x", 0, 0, RusArticle("x", {518}), "x", 0};
    const struct {
        const char* name;
        std::vector<Part> parts;
        // One code for each boundary between parts. Four equal adjectives with three hyphens are
        // refused although two of them pass, so the number of parts is limited as well.
        std::vector<uint8_t> joints;
        bool kept;
    } cases[] = {
        {"two nouns agreeing in case and number", {catGen, forestGen}, {1}, true},
        {"two nouns in other cases", {catDat, forestGen}, {1}, false},
        {"the same word twice", {white, white}, {1}, true},
        {"the same article in other forms", {whiteF, white}, {1}, false},
        {"verbs sharing the form", {washed, went}, {1}, true},
        {"verbs in other forms", {washed, wentF}, {1}, false},
        {"518 before an adjective", {x518, white}, {1}, true},
        {"a period", {catDat, forestGen}, {2}, true},
        {"-пре doubling a qualitative adjective", {white, white}, {3}, true},
        {"-пре between other words", {catGen, forestGen}, {3}, false},
        {"-на- between place names", {rostov, donP}, {5}, true},
        {"-на- with another case", {rostov, donD}, {5}, false},
        {"-на- in lower case", {forestGen, forestGen}, {5}, false},
        {"joint code 0", {catGen, forestGen}, {0}, false},
        {"joint code 6", {catGen, forestGen}, {6}, false},
        {"a first part outside the paradigms", {outside, forestGen}, {1}, true},
        {"outside, joined by a period", {outside, forestGen}, {2}, false},
        {"outside without its mark", {outsideNoMark, forestGen}, {1}, false},
        {"outside, not first", {forestGen, outside}, {1}, false},
        {"four parts", {white, white, white, white}, {1, 1, 1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Kept(Raw(c.parts, c.joints)), c.kept);
    }
}

TEST_F(FinishRusTest, FixedPairsAgreeByTheirFeatureSets) {
    // The two words number their forms differently, so equal numbers are not the test: "тьма" in
    // form 0 agrees with "тьмущая" in form 6, both nominative, while form 2 of the one or form 7
    // of the other breaks the agreement.
    const Part darkness = {"тьма", 0, 0, RusArticle("тьм", {0, 0, 0, 2}), "тьма", 0};
    const Part darknessDat = {"тьме", 0, 0, RusArticle("тьм", {0, 0, 0, 2}), "тьме", 2};
    const Part dense = {"тьмущая", 0, 0, RusArticle("тьмущ", {341, 0, 0}), "тьмущая", 6};
    // (Not -ей: that is also the comparative's variant, which agrees with every set.)
    const Part denseAcc = {"тьмущую", 0, 0, RusArticle("тьмущ", {341, 0, 0}), "тьмущую", 7};
    // Has the class numbers and form of "тьма", so only the lemma can account for its refusal.
    const Part hand = {"рука", 0, 0, RusArticle("рук", {0, 0, 0, 2}), "рука", 0};
    EXPECT_TRUE(Kept(Raw({darkness, dense}, {1})));
    EXPECT_FALSE(Kept(Raw({darknessDat, dense}, {1})));
    EXPECT_FALSE(Kept(Raw({darkness, denseAcc}, {1})));
    // Not the special lemma: a noun before an adjective does not agree by itself.
    EXPECT_FALSE(Kept(Raw({hand, dense}, {1})));
    // Only the article and the text are filled in below. The parts' form numbers are not carried
    // over, so the lemma lookups and AgreeParts have to answer without them.
    tagAnalysisItem a;
    tagAnalysisItem b;
    std::memset(&a, 0, sizeof a);
    std::memset(&b, 0, sizeof b);
    a.article = darkness.article;
    b.article = dense.article;
    std::strcpy(a.text, RusText("тьма").c_str());
    std::strcpy(b.text, RusText("тьмущая").c_str());
    EXPECT_EQ(FindSpecialLemma(morf_, &a, 0), 0);
    // The last argument tells on which side of a pair the lemma is sought: "тьмущая" is found as
    // number 7 with 1, and gives -1, not found, with 0.
    EXPECT_EQ(FindSpecialLemma(morf_, &b, 1), 7);
    EXPECT_EQ(FindSpecialLemma(morf_, &b, 0), -1);
    EXPECT_EQ(morf_->AgreeParts(&a, &b), 1);
}

// The other pairs of special lemmas, each against a near miss that the rule must refuse.
TEST_F(FinishRusTest, SpecialLemmaPairsAgreeOnlyByTheirRule) {
    // One word serves as written form, stem and text, always in form 0 of class 520. The optional
    // number becomes the fourth class number; 1 there is the sole difference between the two parts
    // for "какой", and it decides whether "какой-никакой" is kept.
    const auto pronoun = [](const char* word, int16_t nounUse = 0) {
        return Part{word, 0, 0, RusArticle(word, {520, 0, 0, nounUse}), word, 0};
    };
    const Part such = pronoun("такой"), suchToo = pronoun("сякой"), other = pronoun("другой");
    const Part which = pronoun("какой"), whichAsNoun = pronoun("какой", 1);
    const Part none = pronoun("никакой");
    const Part one = {"один", 0, 0, RusArticle("один", {1, 0, 0, 1}), "один", 0};
    const Part oneGen = {"одина", 0, 0, RusArticle("один", {1, 0, 0, 1}), "одина", 1};
    const Part alone = {"одинешенек", 0, 0, RusArticle("одинешенек", {301, 0, 0}), "одинешенек", 0};
    const Part aloneF = {"одинешенька", 0, 0, RusArticle("одинешенек", {301, 0, 0}),
                         "одинешенька", 5};
    const Part forest = {"лес", 0, 0, RusArticle("лес", {1, 0, 0, 1}), "лес", 0};
    const Part forestIns = {"лесом", 0, 0, RusArticle("лес", {1, 0, 0, 1}), "лесом", 4};
    const Part cat = {"кот", 0, 0, RusArticle("кот", {3, 0, 0, 1}), "кот", 0};
    const Part catIns = {"котом", 0, 0, RusArticle("кот", {3, 0, 0, 1}), "котом", 4};
    // Class 5 has no plural: the numeral rule wants a noun with plural forms.
    const Part catSingular = {"кот", 0, 0, RusArticle("кот", {5, 0, 0, 1}), "кот", 0};
    const Part two = {"два", 0, 0, RusArticle("дв", {550, 0, 0}), "два", 0};
    const struct {
        const char* name;
        // The order counts: "такой" before "сякой" is kept, the reverse is refused.
        Part a, b;
        bool kept;
    } cases[] = {
        {"такой-сякой: two pronominal sets, the lemma pair", such, suchToo, true},
        {"такой-другой: pronominal sets without the pair", such, other, false},
        {"сякой-такой: the pair the other way round", suchToo, such, false},
        {"какой-никакой with какой used as a noun", whichAsNoun, none, true},
        {"какой-никакой as two pronominal adjectives", which, none, false},
        {"один-одинешенек", one, alone, true},
        {"один-одинешенек in another case", oneGen, alone, false},
        {"один-одинешенек in another gender", one, aloneF, false},
        {"лес-другой", forest, other, true},
        {"лес-другой in another case", forestIns, other, false},
        {"кот-два", cat, two, true},
        {"кот-два in another case", catIns, two, false},
        {"кот-два without plural forms", catSingular, two, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The joint is a plain hyphen throughout, so agreement between the two parts is what
        // decides.
        EXPECT_EQ(Kept(Raw({c.a, c.b}, {1})), c.kept);
    }
}

TEST_F(FinishRusTest, AdditionalInformationOnJoints) {
    // In the order of the records, the rows below call the first kind 3, the second kind 7 and the
    // third kind 8; the fourth has none of these and must change nothing.
    const std::vector<int32_t> refs =
        GiveAddInfo({{"QF NEIZM-"}, {"QF NO-COMP"}, {"QF NOTA"}, {"QF BONUS"}});
    const Part forestGen = {"леса", 0, 0, RusArticle("лес", {1, 0, 0, 1}), "леса", 1};
    // Takes the part by value, so the reference goes into a copy and forestGen itself stays
    // without one for the other rows.
    const auto with = [](Part part, int32_t reference) {
        part.article.addInfoIndex = reference;
        return part;
    };
    const Part stem = {"бизнес", 0, 0, RusArticle("бизнес", {1, 0, 0, 1}), "бизнес", 0};
    // "леса" next to "леса" agrees by itself, as the row with the fourth record shows, so each
    // refusal here comes from the record. Kind 3 works the other way: "бизнес" in form 0 passes
    // before the genitive "леса", where two ordinary nouns would have to share the case. Kind 8
    // must be on both parts or on neither.
    const struct {
        const char* name;
        std::vector<Part> parts;
        bool kept;
    } cases[] = {
        {"kind 3 in form 0 before a noun", {with(stem, refs[0]), forestGen}, true},
        {"kind 3 in another form", {with(forestGen, refs[0]), forestGen}, false},
        {"kind 7 on the second part", {forestGen, with(forestGen, refs[1])}, false},
        {"kind 8 on one part", {with(forestGen, refs[2]), forestGen}, false},
        {"kind 8 on both", {with(forestGen, refs[2]), with(forestGen, refs[2])}, true},
        {"a record without these kinds", {with(forestGen, refs[3]), forestGen}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Kept(Raw(c.parts, {1})), c.kept);
    }
}

TEST_F(FinishRusTest, ItemNumbersOutsideTheItems) {
    std::vector<tagAnalysisItem> raw =
        Raw({{"рука", 0, 0, RusArticle("рук", {0, 0, 0}), "рука", 0}});
    // The first class number of the whole-word item names another item; with one part only 0 to 2
    // exist.
    raw[0].article.classes[0] = 9;
    EXPECT_FALSE(Kept(raw, VELT_E_BAD_ARGUMENT));
    raw = Raw({{"рука", 0, 0, RusArticle("рук", {0, 0, 0}), "рука", 0}});
    // Within the range, but a part item must not lead back to the whole word. Kept also checks
    // that the failed call returns no items.
    raw[1].article.classes[0] = 0;
    EXPECT_FALSE(Kept(raw, VELT_E_BAD_ARGUMENT));
}

} // namespace
} // namespace velt::test
