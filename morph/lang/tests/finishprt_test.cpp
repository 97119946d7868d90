// The Portuguese analysis rules over hand-built raw items: each family of clitic rules, the
// mesoclisis rows and the compound agreement, each accepted and refused; and the text helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morph/lang/morfprt.h"
#include "testsupport/prt_fixture.h"
#include "morph/tests/raw_items.h"

namespace velt::test {
namespace {

// The range constructor copies the first VELT_PRT_INNER_COUNT entries of the table, so the count
// must not exceed the table's length.
const std::vector<std::string> kJoiners(kPrtInnerList, kPrtInnerList + VELT_PRT_INNER_COUNT);

// A segment: its written letters, trailing pronoun, pattern word, article, stem text and form.
struct Part {
    const char* written;
    // Counts from 1, with 0 for no pronoun: Items reads kPrtTrailingList[trailing - 1], so 3 takes
    // entry 2.
    uint8_t trailing;
    const char* pattern; // none: the base's "%s" and the pronoun
    _VELT_Article article;
    const char* text;
    int16_t form;
};

class FinishPrtTest : public PrtMorfTest {
protected:
    // RawItems lays a reading out as the whole word at 0, then two items per part: the part item
    // at 1 + 2k and its article item at 2 + 2k. Two parts therefore give five items. The tests
    // index the result directly by this layout.
    std::vector<tagAnalysisItem> Items(const std::vector<Part>& parts,
                                       const std::vector<uint8_t>& joiners) {
        std::vector<RawSegment> segments;
        for (const Part& p : parts) {
            RawSegment s;
            s.written = EuroText(p.written);
            s.trailing = p.trailing;
            s.article = p.article;
            s.text = EuroText(p.text);
            s.form = p.form;
            segments.push_back(s);
        }
        std::vector<tagAnalysisItem> items = RawItems(morf_, segments, joiners, kJoiners);
        for (size_t k = 0; k < parts.size(); ++k) {
            tagAnalysisItem& S = items[1 + 2 * k];
            // The pattern word goes into the part item, not the article item. A null pattern with
            // a pronoun gives "%s" plus the pronoun's list entry, which stands for an unaltered
            // stem. Rows whose stem gets letters restored must spell the pattern out, as in
            // "%s%ar-lo". So must a trailing number beyond the list, because only the branch
            // without a pattern indexes the list.
            std::string word = "%s";
            if (parts[k].pattern)
                word = EuroText(parts[k].pattern);
            else if (parts[k].trailing)
                word += kPrtTrailingList[parts[k].trailing - 1];
            // For these short patterns strncpy also zeroes the remaining bytes up to 63, so the
            // word ends properly and nothing of an earlier one stays behind it.
            std::strncpy(S.article.word, word.c_str(), 63);
        }
        return items;
    }
    // 1 accepted, 0 refused, or the error.
    int Finish(std::vector<tagAnalysisItem> items, std::vector<tagAnalysisItem>* out = nullptr) {
        // The four spare places keep a shortage of room from being the cause of a refusal.
        std::vector<tagAnalysisItem> result(items.size() + 4);
        int32_t capacity = static_cast<int32_t>(result.size());
        // The last argument works both ways: it goes in as the room in the result and comes back
        // as the number of items written. A refusal is therefore VELT_OK with a count of 0, not an
        // error code.
        const tagVELTErrorCode rc = morf_->FinishAnalysis(
            items.data(), static_cast<int32_t>(items.size()), result.data(), &capacity);
        // Negated so that an error cannot be mistaken for the answers 0 and 1. On this path out
        // keeps its former contents, while a refusal empties it.
        if (rc != VELT_OK) return -rc;
        if (out) out->assign(result.begin(), result.begin() + capacity);
        return capacity > 0 ? 1 : 0;
    }
    int One(const Part& part) { return Finish(Items({part}, {})); }
};

// The tables below pair this article's forms with their texts: 0 "amar", 2 "amas", 3 "ama", 6
// "amam", and from 25 on the future, beginning with "amarei".
_VELT_Article Am() {
    return PrtArticle("am", {100});
}

// Rows are set in pairs that differ in as little as possible, so that a refusal points to one
// condition. "amá-lo" with the pattern "%s%ar-lo" passes as form 0 and fails as form 3, although
// text, pronoun and pattern are the same.
TEST_F(FinishPrtTest, EncliticFamilies) {
    // The articles am and to share the stem and differ in class, 100 against 109. With to, "amas"
    // in form 2 is refused before pronoun 22 and accepted before 16, so the refusal hangs on the
    // pronoun and not on the form alone.
    const _VELT_Article am = Am(), to = PrtArticle("am", {109}), t = PrtArticle("t", {211}),
                        v = PrtArticle("v", {212}), po = PrtArticle("pô", {207, 8, 0}),
                        quis = PrtArticle("quis", {208, 9, 13}),
                        casa = PrtArticle("cas", {0, 0, 0, 2});
    const struct {
        Part part;
        int accepted;
    } kCases[] = {
        // "-no" to "-nas": S2 and the pairs; "-nos" alone further; the future refused.
        {{"amam-no", 1, nullptr, am, "amam", 6}, 1},
        {{"ama-no", 1, nullptr, am, "ama", 3}, 0},
        {{"t-nas", 4, nullptr, PrtArticle("t", {211}), "t", 3}, 1}, // (211, 3)
        {{"ama-nos", 3, nullptr, am, "ama", 3}, 1},                 // S1
        {{"amar-nos", 3, nullptr, am, "amar", 0}, 1},               // F 0
        {{"amas-nos", 3, nullptr, am, "amas", 2}, 1},               // S3
        {{"amarei-nos", 3, nullptr, am, "amarei", 25}, 0},          // a future form
        {{"casa-nos", 3, nullptr, casa, "casa", 0}, 0},             // not a verb
        // Restored "-nos": only after "mos".
        {{"vamo-nos", 3, "%s%s-nos", v, "vamos", 4}, 1},
        {{"ama-nos", 3, "%s%s-nos", am, "amas", 2}, 0},
        {{"ama-no", 1, "%s%s-no", am, "amas", 2}, 0},
        // "-lo" to "-las": an unaltered stem never; the restored ones by their tests.
        {{"ama-lo", 5, nullptr, am, "ama", 3}, 0},
        {{"amas-lo", 5, "%s%s-lo", am, "amas", 2}, 1}, // step 1, S3
        {{"amá-lo", 5, "%s%ar-lo", am, "amar", 0}, 1}, // "r" after "a", F 0
        {{"amá-lo", 5, "%s%ar-lo", am, "amar", 3}, 0},
        {{"tem-lo", 5, "", t, "tens", 2}, 1}, // "ns", (211, 2)
        {{"tem-lo", 5, "", am, "tens", 2}, 0},
        {{"pô-lo", 5, "%s%r-lo", po, "pôr", 0}, 1}, // record "pô"
        {{"pô-lo", 5, "%s%r-lo", po, "pôr", 3}, 0},
        {{"qui-lo", 7, "%s%s-los", quis, "quis", 15}, 1}, // record "quis"
        {{"qui-lo", 7, "%s%s-los", quis, "quis", 3}, 0},
        {{"a-lo", 5, "%s%r-lo", am, "r", 0}, 0}, // shorter than two letters
        // "-se".
        {{"amar-se", 15, nullptr, am, "amar", 0}, 1},
        {{"ama-se", 15, nullptr, am, "ama", 3}, 1}, // S5
        {{"amas-se", 15, nullptr, am, "amas", 2}, 0},
        {{"casa-se", 15, nullptr, casa, "casa", 0}, 0},
        // "-o" to "-as": never after m, ão, õe or a future form; else S1.
        {{"amam-o", 27, nullptr, am, "amam", 6}, 0},
        {{"amarei-a", 29, nullptr, am, "amarei", 25}, 0},
        {{"ama-o", 27, nullptr, am, "ama", 3}, 1},
        {{"amas-os", 28, nullptr, am, "amas", 2}, 0},
        // "-se-me" to "-se-vos".
        {{"ama-se-me", 31, nullptr, am, "ama", 3}, 1},
        {{"amas-se-me", 31, nullptr, am, "amas", 2}, 0},
        // "-no-lo" to "-vo-las": the full paradigm and no form of S11.
        {{"ama-no-lo", 37, nullptr, am, "ama", 3}, 1},
        {{"amar-no-lo", 37, nullptr, am, "amar", 0}, 0}, // "amar" is also form 59 and 61
        {{"tens-vo-la", 42, nullptr, t, "tens", 2}, 0},  // forms 63 to 65 missing
        // The others: the "-to" exclusion, a future form.
        {{"ama-me", 16, nullptr, am, "ama", 3}, 1},
        {{"amas-to", 22, nullptr, to, "amas", 2}, 0},
        {{"amas-me", 16, nullptr, to, "amas", 2}, 1},
        {{"amarei-lhe", 9, nullptr, am, "amarei", 25}, 0},
        // A trailing number outside the list.
        {{"ama-x", 45, "%s-x", am, "ama", 3}, 0},
    };
    // Finish answers an error with a negative number, so a row expecting 0 fails on an error as
    // well and cannot pass for the wrong reason.
    for (const auto& c : kCases)
        EXPECT_EQ(One(c.part), c.accepted)
            << c.part.written << " " << c.part.text << " " << c.part.form;
    // A stem not from a paradigm passes whatever its pronoun.
    std::vector<tagAnalysisItem> items = Items({{"xy-lo", 5, nullptr, am, "xy", 0}}, {});
    // Item 2 is the article item of the only part. Trailing 5 on an unaltered stem is refused for
    // "ama-lo" in the table, so this reading would not pass by the pronoun rules.
    items[2].article.groupIndex = VELT_GROUP_NO_PARADIGM;
    EXPECT_EQ(Finish(items), 1);
}

TEST_F(FinishPrtTest, AcceptedRestoredStemLosesItsLetters) {
    std::vector<tagAnalysisItem> out;
    // ASSERT rather than EXPECT, because a refusal leaves out empty and the lines below index into
    // it.
    ASSERT_EQ(Finish(Items({{"amá-lo", 5, "%s%ar-lo", Am(), "amar", 0}}, {}), &out), 1);
    // The pattern "%s%ar-lo" names two restored letters, "ar", so "amar" is cut back to "am". The
    // same letters leave the pattern word, which becomes "%s-lo".
    EXPECT_STREQ(out[2].text, "am");
    EXPECT_STREQ(out[1].article.word, "%s-lo");
}

// Here the pronoun stands inside the verb, so the part has no trailing number, and the whole-word
// item carries the joiner and the code of the ending. In the accepted rows '-' goes with "amarei",
// '.' with "amarás", '/' with "amará", '0' with "amaremos", '1' with "amareis" and '3' with
// "amaria". Which endings pass depends on the joiner: '-' with form 25 is accepted after 6 and
// refused after 8.
TEST_F(FinishPrtTest, MesoclisisRows) {
    const struct {
        uint8_t joiner;
        char code;
        const char* text;
        // The text alone does not settle the form: "amaria" appears as 51 with joiner 5 and as 49
        // with joiner 19, both under the code '3'.
        int16_t form;
        int accepted;
    } kCases[] = {
        {2, '-', "amarei", 25, 1},   {2, '.', "amarei", 25, 0},    {5, '3', "amaria", 51, 1},
        {6, '/', "amará", 27, 1},    {6, '0', "amaremos", 28, 0},  {6, '-', "amarei", 25, 1},
        {7, '0', "amaremos", 28, 1}, {7, '.', "amarás", 26, 1},    {7, '6', "amaríeis", 53, 0},
        {8, '/', "amará", 27, 1},    {8, '-', "amarei", 25, 0},    {9, '0', "amaremos", 28, 1},
        {9, '-', "amarei", 25, 0},   {10, '1', "amareis", 29, 1},  {10, '4', "amarias", 50, 0},
        {11, '.', "amarás", 26, 1},  {11, '-', "amarei", 25, 0},   {15, '-', "amarei", 25, 1},
        {15, '.', "amarás", 26, 0},  {19, '3', "amaria", 49, 1},   {19, '-', "amaria", 49, 0},
        {23, '-', "amarei", 25, 1},  {23, '5', "amaremos", 28, 0}, {1, '-', "amarei", 25, 0},
    };
    for (const auto& c : kCases) {
        std::vector<tagAnalysisItem> items = Items({{"x", 0, nullptr, Am(), c.text, c.form}}, {});
        // Set by hand after Items, since a single part has no boundary for which a joiner could be
        // passed.
        items[0].pieceNumbers[0] = c.joiner;
        items[0].pieceNumbers[1] = static_cast<uint8_t>(c.code);
        EXPECT_EQ(Finish(items), c.accepted) << int(c.joiner) << " " << c.code << " " << c.text;
    }
    // The flag rows need the full paradigm; every row a verb.
    std::vector<tagAnalysisItem> items =
        Items({{"x", 0, nullptr, PrtArticle("t", {211}), "ter", 0}}, {});
    items[0].pieceNumbers[0] = 2;
    items[0].pieceNumbers[1] = '-';
    EXPECT_EQ(Finish(items), 0);
    items = Items({{"x", 0, nullptr, PrtArticle("cas", {0, 0, 0, 2}), "casa", 0}}, {});
    items[0].pieceNumbers[0] = 23;
    items[0].pieceNumbers[1] = '-';
    // Joiner 23 with '-' accepts "amarei" in the table, but not this noun.
    EXPECT_EQ(Finish(items), 0);
}

// Agreement goes by gender and number, not by equal form numbers. A noun counts 0 singular and 1
// plural, while "branco" counts 0 "branco", 1 "branca", 2 "brancos" and 3 "brancas". So "livros"
// in form 1 agrees with "brancos" in form 2, and "casa" in form 0 with "branca" in form 1.
TEST_F(FinishPrtTest, CompoundsAgree) {
    // The nouns carry their gender in the fourth class number, 2 for "casa" and 1 for "livro". The
    // adjective and the ordinal leave it out, as their form shows the gender.
    const _VELT_Article casa = PrtArticle("cas", {0, 0, 0, 2}),
                        livro = PrtArticle("livr", {1, 0, 0, 1}),
                        branco = PrtArticle("branc", {300}),
                        primeiro = PrtArticle("primeir", {420});
    // Serves the adjectives and the ordinal too: a part without pronoun or pattern, whose written
    // letters are also its stem text.
    const auto noun = [](_VELT_Article a, const char* text, int16_t form) {
        return Part{text, 0, nullptr, a, text, form};
    };
    const struct {
        std::vector<Part> parts;
        // One code for each boundary, so three parts take two.
        std::vector<uint8_t> joiners;
        int accepted;
    } kCases[] = {
        {{noun(casa, "casa", 0), noun(casa, "casa", 0)}, {1}, 1},
        {{noun(casa, "casas", 1), noun(casa, "casa", 0)}, {1}, 0},
        {{noun(branco, "branca", 1), noun(branco, "branca", 1)}, {1}, 1},
        {{noun(branco, "branca", 1), noun(branco, "branco", 0)}, {1}, 0},
        {{noun(casa, "casa", 0), noun(branco, "branca", 1)}, {1}, 1},
        {{noun(casa, "casa", 0), noun(branco, "branco", 0)}, {1}, 0},
        {{noun(branco, "branco", 0), noun(livro, "livro", 0)}, {1}, 1},
        {{noun(livro, "livros", 1), noun(branco, "brancos", 2)}, {1}, 1},
        {{noun(livro, "livros", 1), noun(branco, "brancas", 3)}, {1}, 0},
        {{noun(casa, "casa", 0), noun(primeiro, "primeira", 1)}, {1}, 1},
        {{noun(primeiro, "primeiro", 0), noun(casa, "casa", 0)}, {1}, 0},
        {{noun(primeiro, "primeiros", 2), noun(livro, "livros", 1)}, {1}, 1},
        {{noun(casa, "casa", 0), noun(casa, "casa", 0)}, {6}, 0}, // a pronoun joiner
        {{noun(casa, "casa", 0), noun(casa, "casa", 0), noun(casa, "casa", 0)}, {1, 1}, 1},
        // A third boundary has no joiner byte: refused.
        {{noun(casa, "casa", 0), noun(casa, "casa", 0), noun(casa, "casa", 0),
          noun(casa, "casa", 0)},
         {1, 1, 1},
         0},
    };
    // The rows have no names, so the index is what identifies a failing one.
    for (size_t i = 0; i < std::size(kCases); ++i)
        EXPECT_EQ(Finish(Items(kCases[i].parts, kCases[i].joiners)), kCases[i].accepted) << i;
}

TEST_F(FinishPrtTest, LinksOutsideTheItemsAndTheUnsplitWord) {
    std::vector<tagAnalysisItem> items = Items({{"amar", 0, nullptr, Am(), "amar", 0}}, {});
    std::vector<tagAnalysisItem> out;
    EXPECT_EQ(Finish(items, &out), 1);
    EXPECT_STREQ(out[2].text, "amar");
    // In the whole-word item this number names another item. One part makes three items, 0 to 2,
    // so 9 lies outside.
    items[0].article.classes[0] = 9;
    EXPECT_EQ(Finish(items), -VELT_E_BAD_ARGUMENT);
    items = Items({{"amar", 0, nullptr, Am(), "amar", 0}}, {});
    // A part item may not point back to item 0, the whole word, even though that number is within
    // the range.
    items[1].article.classes[0] = 0;
    EXPECT_EQ(Finish(items), -VELT_E_BAD_ARGUMENT);
    int32_t capacity = 4;
    // Called directly, because Finish takes the count from the vector and could not pass a
    // negative one.
    EXPECT_EQ(morf_->FinishAnalysis(items.data(), -1, out.data(), &capacity), VELT_E_BAD_ARGUMENT);
}

TEST(PrtTextHelpers, FutureEndingsAndRestoredLetters) {
    const struct {
        const char* text;
        // The offset where the ending begins, counting its vowel: in "amarei" 2 leaves "arei" and
        // is accepted, 3 leaves "rei" and is not. Offsets that are negative, at the end or past it
        // must answer 0.
        int32_t k;
        int answer;
    } kFutures[] = {
        {"amarei", 2, 1}, {"amaríamos", 2, 1}, {"amarão", 2, 1}, {"amarei", 3, 0},
        {"amarei", 6, 0}, {"amarei", 7, 0},    {"arei", 0, 1},   {"a", 1, 0},
        {"a", 5, 0},      {"amarei", -1, 0},   {"amar", 2, 0},
    };
    for (const auto& c : kFutures)
        EXPECT_EQ(IsFutureEnding(EuroText(c.text).c_str(), c.k), c.answer) << c.text << " " << c.k;
    // A missing text answers 1, the opposite of an offset outside the text, so a caller cannot
    // take 1 as proof that there is a text.
    EXPECT_EQ(IsFutureEnding(nullptr, 3), 1);

    const struct {
        const char* text;
        const char* pattern;
        // The answer tells whether the pattern has a restored part, not whether anything was cut:
        // "%s%ar" without a "-" answers 1 and leaves "am" whole. Six letters to cut from the two
        // of "ab" leave an empty text.
        int answer;
        const char* after;
    } kStrips[] = {
        {"amar", "%s%ar-lo", 1, "am"}, {"vamos", "%s%s-nos", 1, "vamo"}, {"tens", "", 0, "tens"},
        {"tens", "%s-lo", 0, "tens"},  {"am", "%s%ar", 1, "am"},      // no "-": nothing cut
        {"a", "%s%ar-lo", 1, ""},      {"ab", "%s%abcdef-lo", 1, ""}, // at most the text
    };
    for (const auto& c : kStrips) {
        tagAnalysisItem item = {};
        std::strcpy(item.text, c.text);
        EXPECT_EQ(StripRestoredLetters(&item, c.pattern), c.answer) << c.text << " " << c.pattern;
        // Checked for the rows answering 0 as well, where the text must stay as it was.
        EXPECT_STREQ(item.text, c.after) << c.text << " " << c.pattern;
    }
    EXPECT_EQ(StripRestoredLetters(nullptr, "%s%s-a"), 0);
}

} // namespace
} // namespace velt::test
