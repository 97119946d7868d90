// The host's grammar check over a fake engine: paragraphs, the block handed over, the order of
// calls and the findings' places and texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tools/velthost/grammarrun.h"
#include "tools/velthost/report.h"

namespace velthost {
namespace {

TEST(GrammarParagraphs, LinesUpToABlankLineAndCutsAtALineBreak) {
    struct Case {
        const char16_t* text;
        size_t limit;
        std::vector<std::u16string> paragraphs;
    };
    const Case cases[] = {
        {u"a b\nc d\n\ne f\n", 100, {u"a b\nc d", u"e f"}},
        {u"a\r\n \t\r\nb\rc", 100, {u"a", u"b\rc"}}, // a line of blanks is blank; CR LF, CR
        {u"\n\n\n", 100, {}},
        {u"aaaa\nbbbb\ncc", 8, {u"aaaa", u"bbbb\ncc"}},    // cut at the last break within 8
        {u"aaaaaaaaaaaa", 5, {u"aaaaa", u"aaaaa", u"aa"}}, // one line longer than a block
    };
    for (const Case& c : cases) {
        const std::u16string_view text(c.text);
        std::vector<std::u16string> got;
        for (const GrammarParagraph& p : SplitGrammarParagraphs(text, c.limit))
            got.emplace_back(text.substr(p.start, p.length));
        EXPECT_EQ(got, c.paragraphs) << ToUtf8(text);
    }
}

TEST(GrammarParagraphs, TheBlockKeepsEveryPosition) {
    // CR LF as two blanks; a letter 1251 lacks and both halves of a pair as 0x1A; no NUL.
    const std::u16string text = u"Мы\r\nш\u0142\U0001F600.\0x";
    const std::string block = ToGrammarBlock(std::u16string_view(text.data(), 10));
    EXPECT_EQ(block, std::string("\xCC\xFB  \xF8\x1A\x1A\x1A.\x1A", 10));
    EXPECT_EQ(FromCp1251("\xCC\xFB \xB8"), u"Мы ё");
}

TEST(GrammarParagraphs, EmphasisMarksAreDropped) {
    const struct {
        const char16_t* message;
        const char16_t* shown;
    } cases[] = {
        {u"plain", u"plain"},       {u"a {b} c {d}", u"a b c d"},
        {u"a [b] {c}", u"a [b] c"}, // braces first: the bracket before them stays
        {u"a {b} [c]", u"a b c"},   {u"a {b", u"a {b"}, // no partner
    };
    for (const auto& c : cases)
        EXPECT_EQ(DropEmphasisMarks(c.message), c.shown) << ToUtf8(c.message);
}

// A sentence ends after each "."; an error is scripted by a text it holds.
struct ScriptedError {
    std::string needle; // code page 1251
    uint16_t active = gram::kRuleActive;
    uint16_t code = gram::kOk;
    std::vector<GrammarVariant> variants; // positions from the needle's start
    std::u16string rule = u"R";
    bool tokenClass = false; // an error of class 1, which the engine puts first
};

class FakeGrammar : public GrammarPort {
public:
    uint16_t Check(const std::string& block, uint16_t start, GrammarSentence* s) override {
        log += "C" + std::to_string(start) + " ";
        blocks.push_back(block);
        if (start >= block.size()) return gram::kNothingToCheck;
        const size_t stop = block.find('.', start);
        const size_t end = stop == std::string::npos ? block.size() : stop + 1;
        s->start = start;
        s->length = static_cast<uint16_t>(end - start);
        s->next = static_cast<uint16_t>(end - start);
        found_.clear();
        for (const ScriptedError& e : errors) {
            const size_t at = block.find(e.needle, start);
            if (at != std::string::npos && at < end) found_.push_back({&e, at});
        }
        std::stable_partition(found_.begin(), found_.end(),
                              [](const Found& f) { return f.error->tokenClass; });
        s->errors = static_cast<uint16_t>(found_.size());
        s->tokenClassErrors = static_cast<uint16_t>(std::count_if(
            found_.begin(), found_.end(), [](const Found& f) { return f.error->tokenClass; }));
        return found_.empty() ? gram::kOk : gram::kErrorsFound;
    }
    uint16_t IsRuleIgnored(uint16_t index) override {
        log += "I" + std::to_string(index) + " ";
        return found_[index].error->active;
    }
    uint16_t GetError(const std::string&, uint16_t index,
                      std::vector<GrammarVariant>* variants) override {
        log += "E" + std::to_string(index) + " ";
        *variants = found_[index].error->variants;
        for (GrammarVariant& v : *variants)
            v.position = static_cast<uint16_t>(v.position + found_[index].at);
        return found_[index].error->code;
    }
    uint16_t RuleName(uint16_t index, std::u16string* name) override {
        log += "N" + std::to_string(index) + " ";
        *name = found_[index].error->rule;
        return gram::kOk;
    }

    std::vector<ScriptedError> errors;
    std::string log;
    std::vector<std::string> blocks;

private:
    struct Found {
        const ScriptedError* error;
        size_t at;
    };
    std::vector<Found> found_;
};

GrammarVariant Replace(uint16_t position, uint16_t length, std::string text,
                       std::string message = "m") {
    GrammarVariant v;
    v.message = std::move(message);
    v.hasEdit = true;
    v.position = position;
    v.length = length;
    v.hasText = true;
    v.text = std::move(text);
    return v;
}

struct Checked {
    GrammarTotals totals;
    std::vector<std::string> lines;
    std::vector<std::string> failures;
};

Checked CheckWith(std::u16string_view text, FakeGrammar* fake,
                  const std::set<std::pair<size_t, size_t>>& spelled = {}) {
    Checked run;
    GrammarSinks sinks;
    sinks.spelled = [&](size_t start, size_t length) {
        return spelled.count({start, length}) != 0;
    };
    sinks.finding = [&](const GrammarFinding& f) {
        run.lines.push_back(FormatGrammarFinding(f, text));
    };
    sinks.failure = [&](const GrammarFailure& f) {
        run.failures.push_back(FormatGrammarFailure(f));
    };
    run.totals = CheckGrammar(text, fake, sinks);
    return run;
}

TEST(GrammarCheck, SentenceAfterSentenceAParagraphAtATime) {
    FakeGrammar fake;
    ScriptedError deletion;
    deletion.needle = "\xEE\xED \xEE\xED";                                // "он он"
    GrammarVariant del = Replace(2, 3, "", "{\xEF\xEE\xE2\xF2\xEE\xF0}"); // "{повтор}"
    del.text.clear();
    deletion.variants = {del, Replace(0, 2, "\xCE\xED")};
    deletion.rule = u"Повтор";
    ScriptedError ignored;
    ignored.needle = "x";
    ignored.active = 0;
    fake.errors = {deletion, ignored};
    const Checked run = CheckWith(u"Я знаю. x он он\nпришёл.\n\nx тут.", &fake);
    // Two paragraphs; the second sentence runs over the line end and is one sentence.
    ASSERT_EQ(fake.blocks.size(), 3u);
    EXPECT_EQ(fake.blocks[0],
              "\xDF \xE7\xED\xE0\xFE. x \xEE\xED \xEE\xED \xEF\xF0\xE8\xF8\xB8\xEB.");
    EXPECT_EQ(fake.log, "C0 C7 I0 E0 N0 I1 C0 I0 ");
    EXPECT_EQ(run.lines, (std::vector<std::string>{
                             "1:13:  \xD0\xBE\xD0\xBD: grammar: \xD0\x9F\xD0\xBE\xD0\xB2\xD1\x82"
                             "\xD0\xBE\xD1\x80: \xD0\xBF\xD0\xBE\xD0\xB2\xD1\x82\xD0\xBE\xD1\x80; "
                             "variants: \" \xD0\xBE\xD0\xBD\" -> \"\", \"\xD0\xBE\xD0\xBD\" -> "
                             "\"\xD0\x9E\xD0\xBD\""}));
    EXPECT_EQ(run.totals.sentences, 3u);
    EXPECT_EQ(run.totals.errors, 1u);
    EXPECT_TRUE(run.failures.empty());
}

TEST(GrammarCheck, AnErrorWithoutEditsShowsItsSentenceFromItsFirstLine) {
    FakeGrammar fake;
    ScriptedError whole;
    whole.needle = "\xE4\xEE\xEB\xE3\xEE"; // "долго"
    GrammarVariant message;
    message.message = "too long";
    whole.variants = {message};
    fake.errors = {whole};
    const std::u16string text = u"Раз.\n  Вчера мы\nдолго шли. Два.";
    const Checked run = CheckWith(text, &fake);
    ASSERT_EQ(run.lines.size(), 1u);
    // The sentence from its first letter on line 2 to its stop, the line break shown as a blank.
    EXPECT_EQ(run.lines[0], "2:3: \xD0\x92\xD1\x87\xD0\xB5\xD1\x80\xD0\xB0 \xD0\xBC\xD1\x8B "
                            "\xD0\xB4\xD0\xBE\xD0\xBB\xD0\xB3\xD0\xBE \xD1\x88\xD0\xBB\xD0\xB8.: "
                            "grammar: R: too long");
    // A long sentence is cut as a long word is.
    fake.errors[0].needle = "a";
    const std::u16string longer(45, u'a');
    const Checked cut = CheckWith(longer + u".", &fake);
    ASSERT_EQ(cut.lines.size(), 1u);
    EXPECT_EQ(cut.lines[0], "1:1: " + std::string(40, 'a') +
                                "\xE2\x80\xA6 (46 characters): grammar: R: too long");
}

TEST(GrammarCheck, FailuresAreReportedAndTheWalkGoesOn) {
    FakeGrammar fake;
    ScriptedError failing;
    failing.needle = "b";
    failing.code = 2; // a message that could not be formatted: the variant still came
    failing.variants = {Replace(0, 1, "c")};
    ScriptedError refused;
    refused.needle = "z";
    refused.active = 13;
    fake.errors = {failing, refused};
    const Checked run = CheckWith(u"a b. z y.", &fake);
    EXPECT_EQ(run.lines,
              (std::vector<std::string>{"1:3: b: grammar: R: m; variants: \"b\" -> \"c\""}));
    EXPECT_EQ(run.failures,
              (std::vector<std::string>{
                  "the grammar checker's GramGetError failed at line 1, column 1 with 2 (a rule "
                  "message does not fit its arguments: is rugram.lex older than syntaxer.dll? "
                  "./build.sh dict)",
                  "the grammar checker's GramIsRuleIgnored failed at line 1, column 5 with 13"}));
    EXPECT_EQ(run.totals.failures, 2u);
    EXPECT_EQ(run.totals.sentences, 2u);
}

TEST(GrammarCheck, AMarkIsNotShownAsADeletion) {
    FakeGrammar fake;
    ScriptedError marked;
    marked.needle = "bb";
    GrammarVariant mark = Replace(0, 2, "");
    mark.hasText = false;
    GrammarVariant elsewhere = Replace(3, 2, "");
    elsewhere.hasText = false;
    marked.variants = {mark, elsewhere, Replace(0, 2, "")};
    fake.errors = {marked};
    const Checked run = CheckWith(u"a bb cc.", &fake);
    // The mark of the finding's own text is the line itself; another mark has no arrow; a
    // replacement by nothing is a deletion.
    EXPECT_EQ(run.lines, (std::vector<std::string>{
                             "1:3: bb: grammar: R: m; variants: \"cc\", \"bb\" -> \"\""}));
}

TEST(GrammarCheck, ATokenClassErrorOnAWordTheSpellerFlaggedIsDropped) {
    FakeGrammar fake;
    GrammarVariant mark = Replace(0, 3, "");
    mark.hasText = false;
    ScriptedError unknown; // the token classes' mark of an unknown word
    unknown.needle = "xyz";
    unknown.tokenClass = true;
    unknown.variants = {mark};
    ScriptedError agreement = unknown; // another rule's mark of the same word stays
    agreement.tokenClass = false;
    agreement.rule = u"A";
    ScriptedError other = unknown; // a token class on a word the speller passed stays
    other.needle = "qqq";
    fake.errors = {agreement, unknown, other};
    const std::u16string text = u"a xyz. qqq b.";
    const Checked run = CheckWith(text, &fake, {{2, 3}});
    EXPECT_EQ(run.lines,
              (std::vector<std::string>{"1:3: xyz: grammar: A: m", "1:8: qqq: grammar: R: m"}));
    EXPECT_EQ(run.totals.errors, 2u);
    // A host that runs no speller keeps every finding.
    EXPECT_EQ(CheckWith(text, &fake).lines.size(), 3u);
}

TEST(GrammarCheck, TheBenchmarkCountsFindingsByRulePerThousandSentences) {
    FakeGrammar fake;
    ScriptedError a, b;
    a.needle = "a";
    a.rule = u"Правило А";
    b.needle = "b";
    b.rule = u"B";
    a.variants = b.variants = {Replace(0, 1, "c")};
    fake.errors = {a, b};
    std::vector<std::pair<std::u16string, uint64_t>> perRule;
    GrammarSinks sinks;
    sinks.finding = [&](const GrammarFinding& f) {
        auto at = std::find_if(perRule.begin(), perRule.end(),
                               [&](const auto& r) { return r.first == f.rule; });
        if (at == perRule.end())
            perRule.emplace_back(f.rule, 1);
        else
            ++at->second;
    };
    // Eight sentences; three flagged, one of them twice.
    const GrammarTotals totals = CheckGrammar(u"b. x. a b. x. x. b. x. x.", &fake, sinks);
    EXPECT_EQ(totals.sentences, 8u);
    EXPECT_EQ(totals.errors, 4u);
    EXPECT_EQ(totals.flaggedSentences, 3u);
    EXPECT_EQ(FormatGrammarRuleCounts(perRule, totals),
              (std::vector<std::string>{
                  "grammar findings: 500.0 per 1,000 sentences, 37.50% of sentences with any",
                  "   375.0  B", "   125.0  Правило А"}));
}

TEST(GrammarCheck, TheSummaryCountsSentencesAndErrors) {
    GrammarTotals grammar;
    grammar.sentences = 7;
    grammar.errors = 2;
    const std::string line = FormatSummary(CheckTotals{}, 0.5, &grammar);
    EXPECT_EQ(line, "words checked: 0, flagged: 0, sentences: 7, grammar errors: 2, time: 0.500 s");
}

} // namespace
} // namespace velthost
