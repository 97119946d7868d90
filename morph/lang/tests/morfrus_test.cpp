/*
 * Checks the Russian morphology from class numbers to matched forms, participles and feature sets.
 * Words are written here in UTF-8, and RusText turns them into the one-byte code the morphology
 * works on, with RusUtf8 as the way back. Most tests are tables: each row builds an article from a
 * stem and class numbers, calls one method and compares the whole answer. The rules for matching
 * go through Run and Match, which wrap MatchForm and watch the room of its output. Buffers too
 * small for the answer are tried throughout, since the count must then still tell how much there
 * is.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "morph/lang/enumwfrus.h"
#include "testsupport/cyr_fixture.h"
#include "testsupport/rus_fixture.h"
#include "morph/morf.h"

namespace velt::test {
namespace {

// What MatchForm answered: the code, the entries as (form, flags) and the count.
struct Matched {
    tagVELTErrorCode result;
    std::vector<std::pair<int, uint32_t>> entries;
    // The total that MatchForm reports. It can be larger than the number of entries when the room
    // was too small.
    int32_t count;
    // The item as the call left it. MatchForm writes the rule mask, the text and the form number
    // into it.
    tagAnalysisItem item;
};

class MorfRusTest : public RusMorfTest {
protected:
    // Runs MatchForm on one article and one word. The capacity goes in through the count, which
    // comes back as the number of matches found, even those that had no room. Entries are
    // therefore copied up to the smaller of the two.
    Matched Match(const _VELT_Article& article, const char* word, uint32_t flags = 0,
                  int32_t capacity = 8, int32_t start = 0) {
        Matched out{};
        std::memset(&out.item, 0, sizeof out.item);
        out.item.article = article;
        tagMatchQuery query = {};
        const std::string text = RusText(word);
        // The query is zeroed first and the copy stops one byte short, so the word ends with a
        // zero even if it fills the field.
        std::strncpy(query.word, text.c_str(), sizeof query.word - 1);
        // Two records more than the capacity are set up with form -7, which is no form number. If
        // one of them changes, the call wrote past the room it was given.
        std::vector<tagMatchRecord> records(static_cast<size_t>(capacity) + 2,
                                            tagMatchRecord{-7, 0, 0xEEEE});
        out.count = capacity;
        out.result = morf_->MatchForm(&out.item, &query, start, flags, records.data(), &out.count);
        for (int32_t i = 0; i < out.count && i < capacity; ++i)
            out.entries.push_back(
                {records[static_cast<size_t>(i)].form, records[static_cast<size_t>(i)].flags});
        // Nothing past the capacity is ever written.
        for (size_t i = static_cast<size_t>(capacity); i < records.size(); ++i)
            EXPECT_EQ(records[i].form, -7);
        return out;
    }
    std::vector<int> Forms(const Matched& m) {
        std::vector<int> forms;
        for (const auto& e : m.entries)
            forms.push_back(e.first);
        return forms;
    }
};

// A table row of MatchForm: the article, the query, the flags, the capacity and what comes back.
struct MatchCase {
    const char* name;
    _VELT_Article article;
    const char* query;
    uint32_t flags;
    int32_t capacity;
    tagVELTErrorCode result;
    // Larger than the capacity where the answer is VELT_E_BUFFER_TOO_SMALL, while the entries
    // below list only what was written.
    int32_t count;
    std::vector<std::pair<int, uint32_t>> entries;
    uint32_t mask; // the item's feature mask afterwards
};

class MorfRusRules : public MorfRusTest {
protected:
    // The search starts at form 0 in each row. The mask is compared even where nothing matches,
    // because a rule may mark the item and then find no form for it.
    void Run(const std::vector<MatchCase>& cases) {
        for (const MatchCase& c : cases) {
            SCOPED_TRACE(c.name);
            const Matched m = Match(c.article, c.query, c.flags, c.capacity);
            EXPECT_EQ(m.result, c.result);
            EXPECT_EQ(m.count, c.count);
            EXPECT_EQ(m.entries, c.entries);
            EXPECT_EQ(m.item.readingBits, c.mask);
        }
    }
};

// A few forms have a second ending beside the regular one, given through the last pointer of
// GetEnding. Whether there is one depends on group, row and form together: in group 0, form 4 has
// "ою" in row 0, "ею" in row 2 and none in row 1.
TEST_F(MorfRusRules, VariantEndingsOfThreeForms) {
    const char* second = nullptr;
    const char* ending = nullptr;
    const struct {
        int32_t group, row, form;
        const char* variant; // none: no variant
    } cases[] = {
        {0, 0, 4, "ою"},    {0, 2, 4, "ею"},    {14, 0, 4, "ею"},   {1, 0, 17, "ей"},
        {0, 1, 4, nullptr}, {0, 0, 3, nullptr}, {1, 0, 6, nullptr}, {16, 0, 4, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.group << "/" << c.row << "/" << c.form);
        // The pointer starts as something other than null, so the rows without a variant show that
        // the call itself writes the null.
        second = reinterpret_cast<const char*>(1);
        ASSERT_GE(morf_->GetEnding(c.group, c.row, c.form, &ending, &second), 0);
        if (c.variant)
            EXPECT_EQ(std::string(second ? second : "<none>"), RusText(c.variant));
        else
            EXPECT_EQ(second, nullptr);
    }
    // Without a variant pointer the base answer stands.
    EXPECT_EQ(morf_->GetEnding(0, 0, 4, &ending, nullptr), 2);
    // A word matched through its variant ending carries 0x40 in the entry, while the item's mask
    // stays 0. Class 2 is row 2 of group 0, so "земл" with "ею" gives form 4.
    Run({{"рукою", RusArticle("рук", {0, 0, 0}), "рукою", 0, 4, VELT_OK, 1, {{4, 0x40}}, 0},
         {"землею", RusArticle("земл", {2, 0, 0}), "землею", 0, 4, VELT_OK, 1, {{4, 0x40}}, 0},
         {"белей", RusArticle("бел", {300, 0, 0}), "белей", 0, 4, VELT_OK, 1, {{17, 0x40}}, 0}});
}

// The suffix is taken off and the rest is matched as a plain form: "мылась" becomes "мыла", form
// 11. "ся" must follow a consonant and "сь" a vowel, with "ь" counting among the consonants, so
// "мыться" passes and "мытьсь" does not. The rule also needs a fourth class number that marks the
// verb as reflexive, and a class it does not exclude.
TEST_F(MorfRusRules, ReflexiveSuffixes) {
    const _VELT_Article verb = RusArticle("мы", {601, 0, 0, 1});
    // The mask is set as soon as the suffix fits the letter before it. "мыюсь" therefore keeps the
    // mask with no entry, while "мылася", refused at the suffix, leaves it 0.
    const uint32_t mask = VELT_RUS_MATCH_RULE | VELT_RUS_REFLEXIVE;
    Run({
        {"ся after a consonant", verb, "мыться", 0, 8, VELT_OK, 1, {{0, 0x80}}, mask},
        {"past masculine", verb, "мылся", 0, 8, VELT_OK, 1, {{10, 0x80}}, mask},
        {"present third", verb, "мыются", 0, 8, VELT_OK, 1, {{6, 0x80}}, mask},
        {"сь after a vowel", verb, "мылась", 0, 8, VELT_OK, 1, {{11, 0x80}}, mask},
        {"a form сь does not keep", verb, "мыюсь", 0, 8, VELT_OK, 0, {}, mask},
        {"a form ся does not keep", verb, "мыешься", 0, 8, VELT_OK, 0, {}, mask},
        {"ся after a vowel", verb, "мылася", 0, 8, VELT_OK, 0, {}, 0},
        {"сь after a consonant", verb, "мытьсь", 0, 8, VELT_OK, 0, {}, 0},
        {"excluded class", RusArticle("мы", {600, 0, 0, 1}), "мыться", 0, 8, VELT_OK, 0, {}, 0},
        {"no verb mark", RusArticle("мы", {601, 0, 0, 2}), "мыться", 0, 8, VELT_OK, 0, {}, 0},
        {"three class numbers", RusArticle("мы", {601, 0, 0}), "мыться", 0, 8, VELT_OK, 0, {}, 0},
        {"perfective verbs keep their own",
         RusArticle("мы", {800, 0, 0, 1}),
         "мыться",
         0,
         8,
         VELT_OK,
         0,
         {},
         0},
        {"flag 0x800", verb, "мыться", VELT_MF_NO_RULES, 8, VELT_OK, 0, {}, 0},
        {"the plain form", verb, "мыть", 0, 8, VELT_OK, 1, {{0, 0}}, 0},
    });
    // The item's text is the written form with its suffix.
    const Matched m = Match(verb, "мылась");
    EXPECT_EQ(std::string(m.item.text), RusText("мылась"));
}

// The fifth class number gives some nouns extra forms that sound like form 2: bit 0 adds form 1
// and bit 1 adds form 5. Nothing is added unless form 2 itself matched, so "лесом" stays with form
// 4. The entries remain in ascending order, which means the added form 1 goes in before the 2
// already there.
TEST_F(MorfRusRules, ExtraNounForms) {
    const uint32_t extra = VELT_RUS_MATCH_EXTRA_FORM;
    // Two rows show how the count grows when room is short. "лесу" has one match of its own and
    // two added, which makes 3 with room for 1. "руке" matches forms 2 and 5 by itself. With room
    // for 8, form 5 is seen and not added again, so the count is 3. With room for 1 it cannot be
    // seen, and both extras are counted: 2 + 2 = 4.
    Run({
        {"both bits",
         RusArticle("лес", {1, 0, 0, 1, 3}),
         "лесу",
         0,
         8,
         VELT_OK,
         3,
         {{1, extra}, {2, 0}, {5, extra}},
         0},
        {"bit 0",
         RusArticle("лес", {1, 0, 0, 1, 1}),
         "лесу",
         0,
         8,
         VELT_OK,
         2,
         {{1, extra}, {2, 0}},
         0},
        {"no form 2", RusArticle("лес", {1, 0, 0, 1, 3}), "лесом", 0, 8, VELT_OK, 1, {{4, 0}}, 0},
        {"form 5 matched already",
         RusArticle("рук", {0, 0, 0, 2, 3}),
         "руке",
         0,
         8,
         VELT_OK,
         3,
         {{1, extra}, {2, 0}, {5, 0}},
         0},
        {"first only",
         RusArticle("лес", {1, 0, 0, 1, 3}),
         "лесу",
         VELT_MF_FIRST_ONLY,
         8,
         VELT_OK,
         1,
         {{2, 0}},
         0},
        {"no rules",
         RusArticle("лес", {1, 0, 0, 1, 3}),
         "лесу",
         VELT_MF_NO_RULES,
         8,
         VELT_OK,
         1,
         {{2, 0}},
         0},
        {"no room for the added",
         RusArticle("лес", {1, 0, 0, 1, 3}),
         "лесу",
         0,
         1,
         VELT_E_BUFFER_TOO_SMALL,
         3,
         {{2, 0}},
         0},
        // The base already had more than the room: nothing past it is read or moved.
        {"base over its room",
         RusArticle("рук", {0, 0, 0, 2, 3}),
         "руке",
         0,
         1,
         VELT_E_BUFFER_TOO_SMALL,
         4,
         {{2, 0}},
         0},
    });
}

// "те" is set behind form 4, and a reflexive verb takes "сь" after that, so "вернисьте" fails. For
// imperfective verbs the class is not enough: "ид" and "лет" both have class 602, but only the
// first is in the list. Nothing may follow the ending, which is why "пойдемтесь" fails for a verb
// without the reflexive mark.
TEST_F(MorfRusRules, JointImperatives) {
    // The mask is also set when the match has no room at all: the last row writes no entry and
    // still marks the item and counts 1.
    const uint32_t mask = VELT_RUS_MATCH_RULE | VELT_RUS_JOINT_IMPERATIVE;
    Run({
        {"perfective",
         RusArticle("пойд", {800, 0, 0}),
         "пойдемте",
         0,
         8,
         VELT_OK,
         1,
         {{4, 0x80}},
         mask},
        {"perfective reflexive",
         RusArticle("верн", {801, 0, 0, 1}),
         "вернитесь",
         0,
         8,
         VELT_OK,
         1,
         {{4, 0x80}},
         mask},
        {"the suffix at the end",
         RusArticle("верн", {801, 0, 0, 1}),
         "вернисьте",
         0,
         8,
         VELT_OK,
         0,
         {},
         0},
        {"imperfective of the list",
         RusArticle("ид", {602, 0, 0}),
         "идемте",
         0,
         8,
         VELT_OK,
         1,
         {{4, 0x80}},
         mask},
        {"length does not come out",
         RusArticle("ид", {604, 0, 0}),
         "идемте",
         0,
         8,
         VELT_OK,
         0,
         {},
         0},
        {"imperfective not in the list",
         RusArticle("лет", {602, 0, 0}),
         "летемте",
         0,
         8,
         VELT_OK,
         0,
         {},
         0},
        {"more after the ending",
         RusArticle("пойд", {800, 0, 0}),
         "пойдемтесь",
         0,
         8,
         VELT_OK,
         0,
         {},
         0},
        {"no rules",
         RusArticle("пойд", {800, 0, 0}),
         "пойдемте",
         VELT_MF_NO_RULES,
         8,
         VELT_OK,
         0,
         {},
         0},
        {"no room",
         RusArticle("пойд", {800, 0, 0}),
         "пойдемте",
         0,
         0,
         VELT_E_BUFFER_TOO_SMALL,
         1,
         {},
         mask},
    });
    const Matched m = Match(RusArticle("пойд", {800, 0, 0}), "пойдемте");
    // The item must end up with the number of the form behind the ending and with the whole word
    // as written, including "те".
    EXPECT_EQ(m.item.article.formNumber, 4);
    EXPECT_EQ(std::string(m.item.text), RusText("пойдемте"));
}

// A few adjectives take one more letter on the stem in place of a short ending. Only a single
// letter counts: "белую" is the ordinary form 7 and gets no rule flag. The stem decides, not the
// class, since "зелен" has the same class 300 as "бел" and is refused. "ю" fails for "бел" because
// its own short forms have hard endings.
TEST_F(MorfRusRules, FolkShortForms) {
    Run({
        {"у",
         RusArticle("бел", {300, 0, 0}),
         "белу",
         0,
         8,
         VELT_OK,
         1,
         {{14, 0x80 | VELT_RUS_FOLK_U}},
         0x80 | VELT_RUS_FOLK_U},
        {"ю: form 14 ends in а, 15 in о",
         RusArticle("бел", {300, 0, 0}),
         "белю",
         0,
         8,
         VELT_OK,
         0,
         {},
         0},
        {"е only for the last two",
         RusArticle("бел", {300, 0, 0}),
         "беле",
         0,
         8,
         VELT_OK,
         0,
         {},
         0},
        {"е",
         RusArticle("одинешенек", {301, 0, 0}),
         "одинешенеке",
         0,
         8,
         VELT_OK,
         1,
         {{14, 0x80 | VELT_RUS_FOLK_E}},
         0x80 | VELT_RUS_FOLK_E},
        {"not of the six", RusArticle("зелен", {300, 0, 0}), "зелену", 0, 8, VELT_OK, 0, {}, 0},
        {"two letters", RusArticle("бел", {300, 0, 0}), "белую", 0, 8, VELT_OK, 1, {{7, 0}}, 0},
    });
}

// "руке" matches forms 2 and 5, but with 0x4000 the search ends at the first of them. Class 518 is
// refused under 0x8000000 although the word equals its stem.
TEST_F(MorfRusRules, FlagsThatEndTheMatchAtOnce) {
    Run({
        {"0x4000 from form 0: the first match",
         RusArticle("рук", {0, 0, 0}),
         "руке",
         0x4000,
         8,
         VELT_OK,
         1,
         {{2, 0}},
         0},
        {"class 518 with 0x8000000", RusArticle("x", {518}), "x", 0x8000000, 8, VELT_OK, 0, {}, 0},
    });
    // The same query from form 2 on finds nothing, although form 2 is the one matched from the
    // start. The flag does not simply mean "the next match from here".
    const Matched later = Match(RusArticle("рук", {0, 0, 0}), "руке", 0x4000, 8, 2);
    EXPECT_EQ(later.result, VELT_OK);
    EXPECT_EQ(later.count, 0);
}

// The class number alone does not settle the group of an adjective: with 2 in the fourth place,
// class 300 is read as a noun and moves from group 1 to group 0. A verb's fourth number has no
// such effect, so 601 stays in group 16. Since the article is needed for the choice, a null
// article gives -1.
TEST_F(MorfRusTest, FindGroupOfReadsAdjectivesAsNouns) {
    const _VELT_Article plain = RusArticle("бел", {300, 0, 0});
    const _VELT_Article noun = RusArticle("бел", {300, 0, 0, 2});
    const _VELT_Article verb = RusArticle("мы", {601, 0, 0, 3});
    EXPECT_EQ(morf_->FindGroupOf(300, &plain), 1);
    EXPECT_EQ(morf_->FindGroupOf(300, &noun), 0);
    EXPECT_EQ(morf_->FindGroupOf(601, &verb), 16);
    EXPECT_EQ(morf_->FindGroupOf(300, nullptr), -1);
}

// A verb's prefix changes with the letters behind it. Before a part without a vowel it takes its
// long shape, "подо", "обо" or "разо", and before a part with a vowel the short one, "под", "о" or
// "рас". So "подбрал" with "бр" becomes "подобрал", and "подоберу" with "бер" becomes "подберу".
TEST(RusPrefixRewrite, VerbPrefixes) {
    const struct {
        const char* name;
        const char* stem;
        // The length of the prefix in its short shape, kept in the fourth class number from bit 2
        // up. It stays 3 for "подобр", where the "о" is already written, and 1 for "обобр".
        int16_t p;
        const char* form;
        const char* alternation;
        const char* rebuilt;
    } cases[] = {
        {"о inserted", "подбр", 3, "подбрал", "бр", "подобрал"},
        {"о dropped", "подобр", 3, "подоберу", "бер", "подберу"},
        {"о kept", "подобр", 3, "подобрал", "бр", "подобрал"},
        {"о to обо", "обр", 1, "обрал", "бр", "обобрал"},
        {"обо to о", "обобр", 1, "обоберу", "бер", "оберу"},
        {"з before the vowel", "распл", 3, "распл", "пл", "разопл"},
        {"с without", "разопь", 3, "разопью", "пью", "распью"},
        {"no alternation", "подбр", 3, "подбр", nullptr, "подобр"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const _VELT_Article article =
            MakeArticle(RusText(c.stem), {800, 0, 0, static_cast<int16_t>(c.p << 2)});
        RusPrefixRewrite rewrite{};
        ASSERT_TRUE(RusPrefixRewriteOf(article, VELT_RUS_PERFECTIVE, &rewrite));
        // The text is rebuilt in place and may grow by a letter or two, so it needs a buffer of 64
        // bytes and not just the length of the form.
        char text[64] = {};
        std::strcpy(text, RusText(c.form).c_str());
        const std::string alternation = c.alternation ? RusText(c.alternation) : "";
        // The null must reach the call as null, for it then judges by the stem's own letters after
        // the prefix: "подбр" leaves "бр", which has no vowel, and gives "подобр".
        ASSERT_EQ(RebuildPrefixedText(rewrite, c.alternation ? alternation.c_str() : nullptr, text),
                  VELT_OK);
        EXPECT_EQ(RusUtf8(text), c.rebuilt);
    }
    // Where the rewriting does not apply.
    RusPrefixRewrite rewrite{};
    EXPECT_FALSE(RusPrefixRewriteOf(MakeArticle(RusText("под"), {800, 0, 0, 3 << 2}),
                                    VELT_RUS_PERFECTIVE, &rewrite)); // P not below the stem
    EXPECT_FALSE(RusPrefixRewriteOf(MakeArticle(RusText("подбр"), {800, 0, 0, 0}),
                                    VELT_RUS_PERFECTIVE, &rewrite)); // no prefix
    EXPECT_FALSE(RusPrefixRewriteOf(MakeArticle(RusText("подбр"), {800, 0, 0}), VELT_RUS_PERFECTIVE,
                                    &rewrite)); // three class numbers
    EXPECT_FALSE(RusPrefixRewriteOf(MakeArticle(RusText("подбр"), {0, 0, 0, 3 << 2}), VELT_RUS_NOUN,
                                    &rewrite));
    // A rebuilt text that would reach 64 bytes.
    ASSERT_TRUE(RusPrefixRewriteOf(MakeArticle(RusText("подбр"), {800, 0, 0, 3 << 2}),
                                   VELT_RUS_PERFECTIVE, &rewrite));
    char text[64];
    std::memset(text, '\xE0', 63);
    text[63] = '\0';
    // 63 letters and the closing zero fill the buffer, so the inserted "о" would push the zero
    // out. The call must notice this before it changes anything, and the text still has its 63
    // letters afterwards.
    EXPECT_EQ(RebuildPrefixedText(rewrite, nullptr, text), VELT_E_TOO_LONG);
    EXPECT_EQ(std::strlen(text), 63u);
}

// The rewriting has to reach both ways of producing text from an article. Form 11 is the stem
// "подбр" with "ла", rebuilt to "подобрла", and ExpandVariants gives the stem itself as "подобр".
TEST_F(MorfRusTest, PrefixedVerbFormsAreRebuilt) {
    _VELT_Article verb = RusArticle("подбр", {800, 0, 0, 3 << 2});
    tagVELT_Forms forms;
    ASSERT_EQ(morf_->GetForms(&verb, &forms), VELT_OK);
    // Stops the test before form 11 is read from a list that does not reach it.
    ASSERT_GT(forms.count, 11);
    EXPECT_EQ(RusUtf8(forms.forms[11]), "подобрла");
    int32_t count = 4;
    _VELT_Article out[4];
    ASSERT_EQ(morf_->ExpandVariants(&verb, out, &count), VELT_OK);
    ASSERT_GE(count, 1);
    // The word is taken by its stored length and does not rely on a closing zero.
    EXPECT_EQ(RusUtf8(std::string(out[0].word, out[0].wordLength)), "подобр");
    // Rebuilt texts that would reach 64 bytes: a form of 63 (stem 62 and "л"), a stem of 63.
    _VELT_Article longVerb =
        MakeArticle(RusText("под") + std::string(59, '\xA1'), {800, 0, 0, 3 << 2});
    // The stem has 62 letters, "л" makes 63 and the inserted "о" would make 64. One form that does
    // not fit fails the whole list, and the count goes back to 0 so that no half-filled list is
    // used.
    ASSERT_EQ(morf_->GetForms(&longVerb, &forms), VELT_E_TOO_LONG);
    EXPECT_EQ(forms.count, 0);
    longVerb = MakeArticle(RusText("под") + std::string(60, '\xA1'), {800, 0, 0, 3 << 2});
    // The count is both room and result, so it has to be set again after the call above changed
    // it.
    count = 4;
    EXPECT_EQ(morf_->ExpandVariants(&longVerb, out, &count), VELT_E_TOO_LONG);
}

// The article for an unknown word is stored in lower case, and its fifth number remembers the
// capitals: 4 for none, 12 for the first letter, 20 for all and 28 for any other pattern. After 28
// come bit masks with eight letters to a number. In "сЛово" the second letter gives 0x02. In
// "абвгдежзиК" the tenth letter is bit 1 of the second mask, so the first mask is 0. The hyphen of
// "а-Бв" is not counted, which makes "Б" the second letter.
TEST_F(MorfRusTest, ArticlesForUnknownWords) {
    const struct {
        const char* word;
        std::vector<int16_t> classes;
    } cases[] = {
        {"слово", {154, 0, 0, 9, 4}},
        {"Слово", {154, 0, 0, 9, 12}},
        {"СЛОВО", {154, 0, 0, 9, 20}},
        {"сЛово", {154, 0, 0, 9, 28, 0x02}},
        {"СЛово", {154, 0, 0, 9, 28, 0x03}},
        {"а-Бв", {154, 0, 0, 9, 28, 0x02}},
        {"абвгдежзиК", {154, 0, 0, 9, 28, 0, 0x02}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const std::string word = RusText(c.word);
        const std::string before = word;
        // The output starts with seven numbers of its own. For "слово" only five may remain, so
        // the call has to set the count and not just write over the front.
        _VELT_Article out = MakeArticle("x", {1, 2, 3, 9, 5, 6, 7});
        ASSERT_EQ(morf_->MakeArticleForWord(word.c_str(), &out), VELT_OK);
        // The caller's word must not be changed, although its lower-case form goes into the
        // article.
        EXPECT_EQ(word, before);
        std::string lower = RusText(c.word);
        chars_->ToLower(lower.data());
        EXPECT_EQ(std::string(out.word, out.wordLength), lower);
        EXPECT_EQ(std::vector<int16_t>(out.classes, out.classes + out.classCount), c.classes);
    }
    _VELT_Article out = {};
    EXPECT_EQ(morf_->MakeArticleForWord(nullptr, &out), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(morf_->MakeArticleForWord("x", nullptr), VELT_E_BAD_ARGUMENT);
}

// Each mask has as many low bits as its category has values, so 6 values give 0x3F. Multiplied
// together the counts give 2 * 3 * 2 * 6 = 72, the number of bits in the feature sets of declined
// words below.
TEST_F(MorfRusTest, TheRussianFeatureCategories) {
    const tagFeatureCategory* categories = morf_->FeatureCategories();
    const uint16_t counts[] = {2, 3, 2, 6};
    const uint16_t masks[] = {0x3, 0x7, 0x3, 0x3F};
    for (int i = 0; i < VELT_MORF_FEATURE_CATEGORIES; ++i) {
        EXPECT_EQ(categories[i].valueCount, counts[i]);
        EXPECT_EQ(categories[i].valueMask, masks[i]);
    }
}

// Builds the objects by hand instead of using the fixture, because the section must be written
// without a header. The morphology then has to work with the preset groups, twelve of them here,
// so the group numbers differ from those of the fixture's dictionary.
TEST(RusFactory, AHeaderlessSectionLoadsThePreset) {
    // The count is taken before anything is created, so the last check compares with the start and
    // does not depend on references held elsewhere in the program.
    const int32_t live = VeltLiveReferences();
    CVELT_IChar* chars = nullptr;
    ASSERT_EQ(CreateCharRus(nullptr, &chars, 1049), VELT_OK);
    FakeLanguage* language = FakeLanguage::Make(chars);
    CVELT_IFactory* factory = nullptr;
    ASSERT_EQ(CreateFactoryMorfRus(nullptr, &factory, language), VELT_OK);
    MorfWriter writer;
    writer.SetHeader(false);
    for (const tagMorfGroup& group : kRusPresetGroups)
        writer.AddGroup(group.firstClass, group.classCount, group.flags, MorfEntryDesc::None());
    CVELT_MorfRus* morf = nullptr;
    ASSERT_EQ(CreateOver(factory, writer.Build(), VELT_CID_MORF, &morf, "MORF"), VELT_OK);
    ASSERT_NE(morf, nullptr);
    EXPECT_EQ(morf->GroupCount(), 12);
    EXPECT_EQ(morf->FindGroup(650), 9);
    EXPECT_EQ(morf->FindGroup(997), 11);
    EXPECT_EQ(morf->Group(3)->flags, 2);
    EXPECT_EQ(std::string(morf->LetterSet()), RusText("бвгджзклмнпрстфхцчшщ"));
    // An object number the factory does not know gives null and must not create anything, or the
    // reference count at the end would be off.
    EXPECT_EQ(static_cast<CVELT_Factory*>(factory)->CreateObject(nullptr, 26), nullptr);
    // Released in the reverse order of creation: the morphology came from the factory, the factory
    // was given the language, and the language the character object.
    ReleaseAndClear(&morf);
    ReleaseAndClear(&factory);
    ReleaseAndClear(&language);
    ReleaseAndClear(&chars);
    EXPECT_EQ(VeltLiveReferences(), live);
}

// Whether a noun is animate is read from its forms: an accusative plural like the genitive gives
// 0x4, one like the nominative 0x8. If the forms leave it open, the answer is 0x8 with 0x100 in
// further, unless a 4 in the fifth class number makes it animate. Without a plural the singular
// can decide for a masculine noun, but for the feminine row it stays open.
TEST_F(MorfRusTest, ArticleInformationFromTheForms) {
    const uint32_t sg = VELT_AI_SINGULAR, pl = VELT_AI_PLURAL;
    // The fourth number gives the gender of nouns: 1 is 0x10 and 2 is 0x20. An adjective has all
    // three genders, 0x70, and keeps them when it is read as a noun, with 0x80 added. For numerals
    // the class number alone fixes type, number and gender, so 580 has 0x50, which is 0x10 and
    // 0x40 together.
    const struct {
        const char* name;
        _VELT_Article article;
        int32_t category;
        uint32_t flags;
        uint32_t further;
    } cases[] = {
        {"animate: accusative plural as genitive", RusArticle("кот", {3, 0, 0, 1}), 0,
         0x10 | 0x4 | sg | pl, 0},
        {"inanimate: accusative plural as nominative", RusArticle("стол", {4, 0, 0, 1}), 0,
         0x10 | 0x8 | sg | pl, 0},
        {"open: inanimate by default", RusArticle("лес", {1, 0, 0, 1}), 0, 0x10 | 0x8 | sg | pl,
         0x100},
        {"open, animate by the 5th", RusArticle("лес", {1, 0, 0, 1, 4}), 0, 0x10 | 0x4 | sg | pl,
         0},
        {"no plural: the singular decides", RusArticle("кот", {5, 0, 0, 1}), 0, 0x10 | 0x4 | sg, 0},
        {"no plural, feminine: open", RusArticle("кот", {5, 0, 0, 2}), 0, 0x20 | 0x8 | sg, 0x100},
        {"qualitative adjective", RusArticle("бел", {300, 0, 0}), 1, 0x70 | 0x1000, 0},
        {"relative adjective", RusArticle("син", {302, 0, 0}), 1, 0x70 | 0x2000, 0},
        {"adjective as a noun", RusArticle("бел", {300, 0, 0, 2}), 0, 0x80 | 0x4 | 0x70 | sg | pl,
         0},
        {"interjection", RusArticle("ах", {500}), 9, 0, 0},
        {"adverb-like 502", RusArticle("x", {502}), 3, 0x10000000, 0},
        {"adverb-like 508", RusArticle("x", {508}), 3, 0x20000000, 0},
        {"adverb-like 516", RusArticle("x", {516}), 3, 0, 0},
        {"invariable 504", RusArticle("x", {504}), 12, 0, 0},
        {"invariable 510", RusArticle("x", {510}), 12, 0, 0},
        {"conjunction", RusArticle("и", {512}), 7, 0, 0},
        {"particle", RusArticle("же", {514}), 10, 0, 0},
        {"numeral 550", RusArticle("x", {550}), 5, 0x10000 | sg | 0x10, 0},
        {"numeral 552: neuter singular", RusArticle("x", {552}), 5, 0x10000 | sg | 0x40, 0},
        {"numeral 553", RusArticle("x", {553}), 5, 0x10000 | sg | 0x20, 0},
        {"numeral 554: plural, all genders", RusArticle("x", {554}), 5, 0x10000 | pl | 0x70, 0},
        {"numeral 573", RusArticle("x", {573}), 5, 0x10000 | pl | 0x20, 0},
        {"collective 580", RusArticle("x", {580}), 5, 0x40000 | pl | 0x50, 0},
        {"collective 583", RusArticle("x", {583}), 5, 0x40000 | pl | 0x20, 0},
        {"collective 590", RusArticle("x", {590}), 5, 0x40000 | pl | 0x70, 0},
        {"verb: the base's", RusArticle("мы", {601, 0, 0, 1}), 2, 0x200 | 0x100000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        _VELT_Article article = c.article;
        // All four fields start at 99, so a field the call does not set shows up where 0 is
        // expected.
        tagArticleInfo info = {99, 99, 99, 99};
        ASSERT_EQ(morf_->GetArticleInfo(&article, &info), VELT_OK);
        EXPECT_EQ(info.category, c.category);
        EXPECT_EQ(info.flags, c.flags) << std::hex << info.flags;
        EXPECT_EQ(info.further, c.further);
    }
}

// The joint codes of every choice the Russian enumerator gives for the word.
std::vector<std::vector<int>> JointsOf(CVELT_IChar* chars, const std::string& word) {
    // Walks through all the ways the enumerator splits the word and keeps, for each, the joint
    // codes that are not zero. A choice without a joint gives an empty list.
    CVELT_IEnum* forms = nullptr;
    EXPECT_EQ(CreateEnumWFRus(nullptr, &forms, chars, word.c_str(), 0, kRusJoints, kRusPrefixes,
                              kRusParticles),
              VELT_OK);
    std::vector<std::vector<int>> out;
    tagAnalysisItem items[16];
    // The bound stops the test if the enumerator should never report its end. A failed creation
    // skips the loop and gives an empty result.
    for (int guard = 0; forms && guard < 1000; ++guard) {
        // Next takes the room through the count and writes the number of items back, so the count
        // has to be set again in each round.
        uint64_t count = 16;
        if (forms->Next(items, &count) != VELT_OK) break;
        std::vector<int> joints;
        for (int b = 0; b < 2; ++b)
            if (items[0].pieceNumbers[b]) joints.push_back(items[0].pieceNumbers[b]);
        out.push_back(joints);
    }
    ReleaseAndClear(&forms);
    return out;
}

// True if some choice has the code in either of its places. The order of the choices is not tested
// by this.
bool HasJoint(const std::vector<std::vector<int>>& choices, int code) {
    for (const auto& joints : choices)
        for (const int joint : joints)
            if (joint == code) return true;
    return false;
}

// "пре" and "пере" join two halves only if the second repeats the first after the prefix, with
// capitals ignored. "добр-презл" has the prefix but another word behind it, so only the plain
// hyphen, code 1, may join it.
TEST_F(MorfRusTest, TheEnumeratorDoublesOnlyTheSameWord) {
    EXPECT_TRUE(HasJoint(JointsOf(chars_, RusText("добр-предобр")), VELT_RUS_JOINT_PRE));
    EXPECT_TRUE(HasJoint(JointsOf(chars_, RusText("Добр-предобр")), VELT_RUS_JOINT_PRE));
    EXPECT_TRUE(HasJoint(JointsOf(chars_, RusText("добр-передобр")), VELT_RUS_JOINT_PERE));
    const auto differing = JointsOf(chars_, RusText("добр-презл"));
    EXPECT_FALSE(HasJoint(differing, VELT_RUS_JOINT_PRE));
    EXPECT_TRUE(HasJoint(differing, 1)); // the plain hyphen still joins them
    // The morphology hands out this enumerator.
    CVELT_IEnum* forms = nullptr;
    ASSERT_EQ(morf_->EnumForms(RusText("по-русски").c_str(), 0, &forms), VELT_OK);
    // The type is checked because any enumerator would satisfy the call. The base's would not know
    // the Russian joints.
    EXPECT_NE(dynamic_cast<CVELT_EnumWFRus*>(forms), nullptr);
    ReleaseAndClear(&forms);
    EXPECT_EQ(morf_->AddInfo(), nullptr); // the stand-in language object has none
}

// The class of a participle depends on the index and on the written ending together. "вший" gives
// 300 under index 1 and 336 under index 4, and under index 0 "ющий" gives 336 while the reflexive
// "ющийся" gives 340. An index outside 0 to 5 gives -1.
TEST(RusParticiples, ClassesByIndexAndEnding) {
    const struct {
        int32_t index;
        const char* ending;
        int16_t adjective;
    } cases[] = {{0, "ющий", 336}, {0, "ющийся", 340}, {1, "вший", 300}, {2, "емый", 336},
                 {2, "имая", 340}, {3, "нный", 304},   {3, "тый", 304},  {5, "нной", 314},
                 {4, "вший", 336}, {6, "ый", -1},      {-1, "ый", -1}};
    for (const auto& c : cases) {
        const std::string ending = RusText(c.ending);
        EXPECT_EQ(RusParticipleClass(c.index, ending.c_str(), static_cast<int32_t>(ending.size())),
                  c.adjective)
            << c.index << " " << c.ending;
    }
}

class RusParticipleTest : public RusMorfTest {
protected:
    // (word, class numbers, form number) of each participle article of the verb.
    std::vector<std::string> Articles(_VELT_Article verb, int32_t capacity = 8,
                                      tagVELTErrorCode expected = VELT_OK, int32_t count = -1) {
        // ExtraArticlesOf makes the call and checks its code and count. Here the articles only
        // become readable lines, such as "читающ $ 336 0 0 64 &7": the word, the class numbers
        // after "$" and the form number after "&".
        std::vector<std::string> texts;
        for (const _VELT_Article& a : ExtraArticlesOf(morf_, verb, capacity, expected, count))
            texts.push_back(DescribeArticle(a, RusUtf8));
        return texts;
    }
};

// An imperfective verb gives four participles here and a perfective one two. The fourth number of
// the new article tells of the verb's own: a 2 there gives 128, and the other verbs here give 64.
// The passive ones also carry 13 as third number, the form from which the short forms are counted.
TEST_F(RusParticipleTest, AVerbsParticipleArticles) {
    EXPECT_EQ(Articles(RusArticle("чита", {605, 0, 0})),
              (std::vector<std::string>{"читающ $ 336 0 0 64 &7", "читавш $ 300 0 0 64 &8",
                                        "читаем $ 336 0 0 64 &14", "читан $ 304 9 13 64 &15"}));
    EXPECT_EQ(
        Articles(RusArticle("прочита", {802, 0, 0, 2})),
        (std::vector<std::string>{"прочитавш $ 336 0 0 128 &11", "прочитан $ 304 9 13 128 &12"}));
    // A prefix before a stem without a vowel takes о; a one-letter prefix о becomes обо.
    EXPECT_EQ(Articles(RusArticle("подчита", {802, 0, 0, 3 << 2}))[0],
              "подочитавш $ 336 0 0 64 &11");
    // A prefix length of 1 with "о" gives "обо", and "рас" changes its last letter as well and
    // becomes "разо". These are the same rewritings that RusPrefixRewrite tests on finite forms.
    EXPECT_EQ(Articles(RusArticle("очита", {802, 0, 0, 1 << 2}))[0], "обочитавш $ 336 0 0 64 &11");
    EXPECT_EQ(Articles(RusArticle("расчита", {802, 0, 0, 3 << 2}))[0],
              "разочитавш $ 336 0 0 64 &11");
    // Room for fewer: the count tells how many exist.
    EXPECT_EQ(Articles(RusArticle("чита", {605, 0, 0}), 1, VELT_E_BUFFER_TOO_SMALL, 4).size(), 1u);
    // With no room at all nothing is written, and the count still tells that four exist.
    EXPECT_TRUE(Articles(RusArticle("чита", {605, 0, 0}), 0, VELT_E_BUFFER_TOO_SMALL, 4).empty());
    // Verbs without participles, and other words.
    EXPECT_TRUE(Articles(RusArticle("рук", {0, 0, 0}), 8, VELT_OK, 0).empty());
}

// Reads a written participle back to its verb. Bits 1 to 3 of the code hold the number of an
// imperfective participle and bits 4 and 5 that of a perfective one, counted from 1. So 4 << 1 is
// index 3, the passive in "нный" with class 304, and 1 << 4 is index 4. Without a number, or with
// one the group does not have, nothing is found, and the call still answers VELT_OK.
TEST_F(RusParticipleTest, AWrittenParticipleThroughItsVerb) {
    const struct {
        const char* name;
        _VELT_Article verb;
        const char* word;
        uint32_t code;
        int32_t count;
        const char* article; // word $ classes &form
        uint32_t mask;
    } cases[] = {
        {"present active", RusArticle("чита", {605, 0, 0}), "читающий", 1 << 1 | 2 << 6, 1,
         "читающ $ 336 0 0 64 &0", 0},
        {"another case", RusArticle("чита", {605, 0, 0}), "читающего", 1 << 1 | 2 << 6, 1,
         "читающ $ 336 0 0 64 &1", 0},
        {"reflexive", RusArticle("чита", {605, 0, 0, 1}), "читающийся", 1 << 1 | 2 << 6, 1,
         "читающ $ 340 0 0 64 &0", VELT_RUS_REFLEXIVE_PARTICIPLE},
        {"reflexive needs the verb mark", RusArticle("чита", {605, 0, 0}), "читающийся",
         1 << 1 | 2 << 6, 0, nullptr, 0},
        {"passive in н", RusArticle("чита", {605, 0, 0}), "читанный", 4 << 1 | 2 << 6, 1,
         "читанн $ 304 9 0 64 &0", 0},
        // One н: the stem stands for the short forms, read from form 13 on.
        {"one н", RusArticle("чита", {605, 0, 0}), "читана", 4 << 1 | 1 << 6, 1,
         "читан $ 304 9 13 64 &14", 0},
        {"one н, a long form", RusArticle("чита", {605, 0, 0}), "читаный", 4 << 1 | 1 << 6, 0,
         nullptr, 0},
        {"perfective", RusArticle("прочита", {802, 0, 0}), "прочитавший", 1 << 4 | 2 << 6, 1,
         "прочитавш $ 336 0 0 64 &0", 0},
        {"a number outside the group's list", RusArticle("чита", {605, 0, 0}), "читающий",
         5 << 1 | 2 << 6, 0, nullptr, 0},
        {"no number", RusArticle("чита", {605, 0, 0}), "читающий", 2 << 6, 0, nullptr, 0},
        {"stem letters that differ", RusArticle("чита", {605, 0, 0}), "читаощий", 1 << 1 | 2 << 6,
         0, nullptr, 0},
        {"no such adjective ending", RusArticle("чита", {605, 0, 0}), "читающийх", 1 << 1 | 2 << 6,
         0, nullptr, 0},
        {"not a verb", RusArticle("рук", {0, 0, 0}), "рука", 1 << 1, 0, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tagAnalysisItem verb;
        std::memset(&verb, 0, sizeof verb);
        verb.article = c.verb;
        tagAnalysisItem out[2];
        std::memset(out, 0, sizeof out);
        // Room for one article, though the array has two. No row expects more than one.
        int32_t count = 1;
        const std::string word = RusText(c.word);
        EXPECT_EQ(morf_->AnalyseSpecialForm(word.c_str(), c.code, &verb, out, &count, 0), VELT_OK);
        ASSERT_EQ(count, c.count);
        // The call also marks the verb's item that it was given. Only the reflexive row leaves a
        // mask, on the verb and on the participle alike.
        EXPECT_EQ(verb.readingBits, c.mask);
        // Without a result the output item has nothing to compare.
        if (!c.count) continue;
        const _VELT_Article& a = out[0].article;
        std::string text = RusUtf8(std::string(a.word, a.wordLength)) + " $";
        for (int16_t k = 0; k < a.classCount; ++k)
            text += " " + std::to_string(a.classes[k]);
        text += " &" + std::to_string(a.formNumber);
        EXPECT_EQ(text, c.article);
        EXPECT_EQ(std::string(out[0].text), word);
        EXPECT_EQ(out[0].readingBits, c.mask);
        // The parent is the form number of the participle in the verb. The expression takes the
        // index out of the code: bits 1 to 3 less one, or, if they are empty, bits 4 and 5 plus
        // three.
        EXPECT_EQ(out[0].parent, RusParticipleForm(c.code & 0xE ? ((c.code >> 1) & 7) - 1
                                                                : ((c.code >> 4) & 3) + 3));
    }
    // No room: 54, and the count tells.
    tagAnalysisItem verb;
    std::memset(&verb, 0, sizeof verb);
    verb.article = RusArticle("чита", {605, 0, 0});
    int32_t count = 0;
    // The output may be null as long as the room is 0.
    EXPECT_EQ(morf_->AnalyseSpecialForm(RusText("читающий").c_str(), 1 << 1 | 2 << 6, &verb,
                                        nullptr, &count, 0),
              VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(count, 1);
}

// The bits of a feature set, in ascending order.
std::vector<int> BitsOf(const tagFeatureSet& set) {
    // Bit k sits in byte k / 8 at place k % 8. Only the first bitCount bits are looked at, so
    // anything left in the rest of the array does not matter.
    std::vector<int> bits;
    for (int k = 0; k < set.bitCount; ++k)
        if (set.bits[k / 8] & (1 << (k % 8))) bits.push_back(k);
    return bits;
}

std::vector<int> Range(int from, int to) {
    // Both ends belong to the range, so Range(0, 71) has 72 numbers.
    std::vector<int> out;
    for (int k = from; k <= to; ++k)
        out.push_back(k);
    return out;
}

// In a set of 72 bits the place is the case, plus 6 for plural, 12 for each step of gender and 36
// for animate. Form 1 of an inanimate masculine noun is bit 1, and of an animate one 1 + 36 = 37.
// An article that is both masculine and feminine sets the bits of both: forms 2 and 7 give 2 and
// 7, and 14 and 19. Verbs have no categories, and their bit is simply the form number.
TEST_F(MorfRusTest, FeatureSetsOfMatchedForms) {
    struct Set {
        uint32_t kind;
        uint8_t bitCount;
        std::vector<int> bits;
    };
    // A kind above 64 is the plain kind with 64 added: 65 is an adjective's set from a marked
    // participle, and 73 and 74 are marked verbs of kinds 9 and 10. Form 0 of an adjective gives
    // 0, 3 and 36, since the accusative equals the nominative only for inanimate things. A form
    // outside the table adds nothing, and if no bit comes together for a preposition or a pronoun,
    // there is no set at all.
    const struct {
        const char* name;
        _VELT_Article article;
        std::vector<tagMatchRecord> records;
        std::vector<Set> sets;
    } cases[] = {
        {"masculine inanimate noun, form 1",
         RusArticle("лес", {1, 0, 0, 1}),
         {{1, 0, 0}},
         {{0, 72, {1}}}},
        {"the same, animate", RusArticle("лес", {1, 0, 0, 1, 4}), {{1, 0, 0}}, {{0, 72, {37}}}},
        {"masculine and feminine, two forms",
         RusArticle("лес", {1, 0, 0, 3}),
         {{2, 0, 0}, {7, 0, 0}},
         {{0, 72, {2, 7, 14, 19}}}},
        {"adjective form 17: every bit",
         RusArticle("бел", {300, 0, 0}),
         {{17, 0, 0}},
         {{1, 72, Range(0, 71)}}},
        {"adjective form 0", RusArticle("бел", {300, 0, 0}), {{0, 0, 0}}, {{1, 72, {0, 3, 36}}}},
        {"a form outside the table adds nothing",
         RusArticle("бел", {300, 0, 0}),
         {{0, 0, 0}, {21, 0, 0}},
         {{1, 72, {0, 3, 36}}}},
        {"feminine short form",
         RusArticle("бел", {300, 0, 0}),
         {{14, 0, VELT_RUS_MATCH_RULE | VELT_RUS_FOLK_U}},
         {{1, 72, {15, 51}}}},
        {"plural short form",
         RusArticle("одинешенек", {301, 0, 0}),
         {{14, 0, VELT_RUS_MATCH_RULE | VELT_RUS_FOLK_E}},
         {{1, 72, {50, 53}}}},
        {"adjective as an inanimate noun",
         RusArticle("бел", {300, 0, 0, 1}),
         {{0, 0, 0}},
         {{0, 72, {0, 3}}}},
        {"participle of a marked verb",
         RusArticle("читан", {304, 9, 13, 128}),
         {{0, 0, 0}},
         {{65, 72, {0, 3, 36}}}},
        {"ordinal used as a noun: two sets",
         RusArticle("x", {545, 0, 0, 1}),
         {{0, 0, 0}},
         {{0, 72, {0, 3}}, {6, 72, {0, 3, 36}}}},
        // A preposition's form is a case in every number, gender and animacy (в домах too).
        {"preposition",
         RusArticle("к", {480}),
         {{2, 0, 0}},
         {{2, 72, {2, 8, 14, 20, 26, 32, 38, 44, 50, 56, 62, 68}}}},
        {"preposition of two cases; a form past the cases adds nothing",
         RusArticle("в", {481}),
         {{3, 0, 0}, {5, 0, 0}, {6, 0, 0}},
         {{2, 72, {3,  5,  9,  11, 15, 17, 21, 23, 27, 29, 33, 35,
                   39, 41, 45, 47, 51, 53, 57, 59, 63, 65, 69, 71}}}},
        {"preposition without a case form: no set", RusArticle("в", {480}), {{7, 0, 0}}, {}},
        {"personal pronoun", RusArticle("он", {540, 0, 0, 1 | 16}), {{1, 0, 0}}, {{5, 72, {37}}}},
        {"personal pronoun, form above 5", RusArticle("он", {540, 0, 0, 1 | 16}), {{7, 0, 0}}, {}},
        {"quantitative numeral", RusArticle("x", {550}), {{1, 0, 0}}, {{7, 72, {37}}}},
        {"imperfective verb, marked",
         RusArticle("мы", {601, 0, 0, 2}),
         {{10, 0, 0}},
         {{73, 20, {10}}}},
        {"perfective verb",
         RusArticle("пойд", {800, 0, 0}),
         {{4, 0, 0}, {16, 0, 0}},
         {{10, 17, {4, 16}}}},
        {"perfective verb, marked",
         RusArticle("пойд", {800, 0, 0, 2}),
         {{4, 0, 0}},
         {{74, 17, {4}}}},
        {"invariable", RusArticle("ах", {500}), {{0, 0, 0}}, {{12, 1, {0}}}},
        {"class 518", RusArticle("x", {518}), {{0, 0, 0}}, {{15, 1, {0}}}},
        {"no forms", RusArticle("лес", {1, 0, 0, 1}), {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tagAnalysisItem item;
        std::memset(&item, 0, sizeof item);
        item.article = c.article;
        tagFeatureSet sets[4];
        // -1 is no possible count, so the rows that expect no set show that the call writes the 0
        // itself.
        int32_t count = -1;
        ASSERT_EQ(morf_->GetItemFeatureSets(&item, c.records.data(),
                                            static_cast<int32_t>(c.records.size()), sets, &count,
                                            4),
                  VELT_OK);
        // The sets are read by index below, so a wrong count has to end the test here.
        ASSERT_EQ(count, static_cast<int32_t>(c.sets.size()));
        for (size_t i = 0; i < c.sets.size(); ++i) {
            EXPECT_EQ(sets[i].kind, c.sets[i].kind);
            EXPECT_EQ(sets[i].bitCount, c.sets[i].bitCount);
            // 15 stands for all four categories. Sets that are not of 72 bits have none.
            EXPECT_EQ(sets[i].categoryMask, c.sets[i].bitCount == 72 ? 15u : 0u);
            EXPECT_EQ(BitsOf(sets[i]), c.sets[i].bits);
        }
    }
    // Room for fewer sets: 54, the count tells how many.
    tagAnalysisItem item;
    std::memset(&item, 0, sizeof item);
    item.article = RusArticle("x", {545, 0, 0, 1});
    const tagMatchRecord record = {0, 0, 0};
    tagFeatureSet one[1];
    int32_t count = 0;
    EXPECT_EQ(morf_->GetItemFeatureSets(&item, &record, 1, one, &count, 1),
              VELT_E_BUFFER_TOO_SMALL);
    // The ordinal used as a noun has two sets. The first is written in full, and the count gives
    // the room a second call would need.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(one[0].kind, 0u);
}

// The caller needs to fill in only the kind and the bits: mask and bit count are set from the
// kind, with 64 taken off first, so 71 is laid out like 7. This happens before the refusal, which
// is why kind 73 comes back with 20 bits along with its error.
TEST_F(MorfRusTest, RestrictionTakesTheLayoutOfTheKind) {
    // The sets without categories (verbs, invariable words) get their layout, and then the base
    // restriction refuses them as it refuses every set without categories.
    const struct {
        uint32_t kind;
        tagVELTErrorCode result;
        uint32_t mask;
        uint8_t bits;
    } cases[] = {{0, VELT_OK, 15, 72},
                 {71, VELT_OK, 15, 72},
                 {65, VELT_OK, 15, 72},
                 {73, VELT_E_BAD_ARGUMENT, 0, 20},
                 {74, VELT_E_BAD_ARGUMENT, 0, 17},
                 {9, VELT_E_BAD_ARGUMENT, 0, 20},
                 {3, VELT_E_BAD_ARGUMENT, 0, 1},
                 {15, VELT_E_BAD_ARGUMENT, 0, 1},
                 {16, VELT_E_BAD_ARGUMENT, 99, 99}, // unknown kinds are left as they are
                 {75, VELT_E_BAD_ARGUMENT, 99, 99}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        tagFeatureSet set = {};
        set.kind = c.kind;
        // 99 is no valid mask or bit count. It must be gone for each known kind, refused or not,
        // and still be there for the unknown ones.
        set.categoryMask = 99;
        set.bitCount = 99;
        set.bits[0] = 1;
        int32_t nonEmpty = 7;
        EXPECT_EQ(morf_->RestrictFeatureSet(&set, nullptr, 3, &nonEmpty), c.result);
        EXPECT_EQ(set.categoryMask, c.mask);
        EXPECT_EQ(set.bitCount, c.bits);
        // A refusal leaves no restricted bits to check.
        if (c.result != VELT_OK) continue;
        // The 7 is replaced by 1, because bit 0 is still set after the restriction.
        EXPECT_EQ(nonEmpty, 1);
        EXPECT_EQ(set.bits[0], 1); // mode 3 without a selector keeps the bits
    }
}

} // namespace
} // namespace velt::test
