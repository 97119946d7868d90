// Rule phase 3 over sentences laid out by the test on a grammar object of the small test
// dictionary: the phase function's resume and start words, each rule's findings and the
// variants its describer builds, and the helpers the rules share.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engines/grammar/gram_context.h"
#include "engines/grammar/tests/gram_fixture.h"
#include "testsupport/gramsentence.h"
#include "testsupport/ruslex.h"

namespace velt::gram {
namespace {

using test::GramReadingSpec;
using test::GramWordSpec;
using test::RusText;
using test::ScriptedPhraseSpans;

std::string Utf8(const std::string& cp866) {
    return test::RusUtf8(cp866);
}

// Readings by category and first forms.
GramReadingSpec Noun(std::vector<int> forms = {0}) {
    return {0, forms};
}
GramReadingSpec Adjective(std::vector<int> forms = {0}) {
    return {1, forms, 0, 0, {300, 0, 0, 0}};
}
const GramReadingSpec kPreposition = {2, {0}};
const GramReadingSpec kConjunction = {3, {0}};
const GramReadingSpec kPronoun = {11, {0}};
const GramReadingSpec kFiniteVerb = {16, {1}};
const GramReadingSpec kGerund = {16, {9}};

// A word of the sentence from UTF-8.
GramWordSpec W(const std::string& utf8, std::vector<GramReadingSpec> readings = {Noun()},
               const std::string& gap = " ") {
    return {RusText(utf8), std::move(readings), gap};
}

class GramContextRules : public GramDictionaryTest {
protected:
    void SetUp() override {
        GramDictionaryTest::SetUp();
        handle_ = Init();
        ASSERT_EQ(Open(handle_, path_), 0);
        object_ = LookUpHandle(handle_);
        ScriptedPhraseSpans::Accepted().clear();
        ScriptedPhraseSpans::Asked().clear();
        SetPhraseSpanAnalysis(ScriptedPhraseSpans::Analyse);
    }
    void TearDown() override {
        SetPhraseSpanAnalysis(nullptr);
        GramDictionaryTest::TearDown();
    }
    void Lay(const std::vector<GramWordSpec>& words, const std::string& lead = "") {
        layout_.Lay(&object_->Workspace(), &object_->Sentence(), words, lead);
    }
    uint16_t Count() const { return object_->Workspace().wordCount; }

    // Runs the phase with only the given rules on, as the driver does, and keeps each finding.
    std::vector<GramHit> Findings(std::initializer_list<int> on) {
        uint8_t flags[2 * kContextRuleCount] = {};
        for (int r : on)
            flags[2 * r] = 1;
        std::vector<GramHit> out;
        GramHit hit = {};
        for (int round = 0; round < kGramMaxRounds; ++round) {
            hit.subKind = 0;
            EXPECT_EQ(CheckContextSpellingRules(object_, &hit, Count(), kContextRuleCount, flags),
                      0);
            if (hit.hitClass == 0) break;
            out.push_back(hit);
        }
        return out;
    }
    // The one finding of a rule, or a hit of class 0.
    GramHit Only(int rule) {
        const std::vector<GramHit> hits = Findings({rule});
        EXPECT_LE(hits.size(), 1u) << "rule " << rule;
        return hits.empty() ? GramHit{} : hits[0];
    }

    struct Variant {
        int32_t code = 0;
        uint16_t kind = 0;
        uint16_t message = 0;
        std::vector<std::string> args; // UTF-8
        uint16_t editCount = 0;
        GramEditSpec edit = {};
        std::string text; // UTF-8
    };
    Variant Describe(const GramHit& hit) {
        char text[kGramDescriptionText] = {};
        char args[kGramArgumentBytes] = {};
        char edit[kGramArgumentBytes] = {};
        GramErrorDescription d = {};
        d.text = text;
        d.args = args;
        d.edits[0].text = edit;
        uint8_t more = 7;
        Variant v;
        v.code = DescribeContextSpellingError(object_, &more, 0, &hit, Count(), &d);
        EXPECT_EQ(more, 0);
        v.kind = d.kind;
        v.message = d.messageNumber;
        size_t at = 0;
        for (int k = 0; k < d.argCount; ++k) {
            v.args.push_back(Utf8(args + at));
            at += std::strlen(args + at) + 1;
        }
        v.editCount = d.editCount;
        v.edit = d.edits[0];
        v.text = Utf8(edit);
        return v;
    }

    uint16_t handle_ = 0;
    CVELT_Grammar* object_ = nullptr;
    test::GramSentenceLayout layout_;
};

TEST(GramContextHelpers, CopyWithCaseOfWordFollowsTheModelsLetterCase) {
    const struct {
        const char* model;
        const char* replacement;
        const char* out;
    } cases[] = {
        {"с", "ни с кем", "ни с кем"},
        {"С", "ни с кем", "Ни с кем"},
        {"Москва", "ни с кем", "Ни с кем"},
        {"СССР", "ни с кем", "НИ С КЕМ"},
        {"оБа", "обе", "ОБЕ"}, // a later capital alone upper-cases everything
        {"", "обе", "обе"},
        {"abc", "обе", "обе"}, // Latin capitals do not count
        {"ABC", "обе", "обе"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        char out[40];
        ASSERT_EQ(CopyWithCaseOfWord(RusText(c.model).c_str(), RusText(c.replacement).c_str(), out,
                                     sizeof out),
                  0);
        EXPECT_EQ(Utf8(out), c.out);
    }
}

TEST(GramContextHelpers, CopyWithCaseOfWordNeverWritesPastTheSize) {
    // A 5-byte buffer and a 10-byte replacement, for each of the three patterns.
    for (const char* model : {"а", "А", "аА"}) {
        SCOPED_TRACE(model);
        char out[8];
        std::memset(out, 'x', sizeof out);
        ASSERT_EQ(CopyWithCaseOfWord(RusText(model).c_str(), "abcdefghij", out, 5), 0);
        EXPECT_EQ(std::string(out), "abcd");
        EXPECT_EQ(out[5], 'x');
    }
    char one = 'x';
    EXPECT_EQ(CopyWithCaseOfWord("a", "abc", &one, 1), 0);
    EXPECT_EQ(one, '\0');
    EXPECT_EQ(CopyWithCaseOfWord("a", "abc", &one, 0), kGramInvalid);
    EXPECT_EQ(CopyWithCaseOfWord("a", nullptr, &one, 1), kGramInvalid);
    EXPECT_EQ(CopyWithCaseOfWord(nullptr, "abc", nullptr, 4), kGramInvalid);
}

TEST(GramContextHelpers, CountBracketsAddsOpeningAndSubtractsClosing) {
    BracketCounts counts;
    const std::string text = "(( ] {}) [";
    CountBrackets(text.data(), text.size(), &counts);
    EXPECT_EQ(counts.round, 1);
    EXPECT_EQ(counts.square, 0);
    EXPECT_EQ(counts.curly, 0);
    CountBrackets("}", 1, &counts);
    EXPECT_EQ(counts.curly, -1);
}

TEST_F(GramContextRules, IsWordQuotedOverTheFourQuoteCharacters) {
    for (const char quote : {'"', '`', '\'', '~'}) {
        SCOPED_TRACE(quote);
        const std::string q(1, quote);
        Lay({W("он", {Noun()}, " " + q), W("бы", {Noun()}, q + " "), W("шел")});
        EXPECT_EQ(IsWordQuoted(object_, 1), 1);
        EXPECT_EQ(IsWordQuoted(object_, 2), 0);
        Lay({W("бы", {Noun()}, q + " "), W("шел")}, q);
        EXPECT_EQ(IsWordQuoted(object_, 0), 1);
    }
    // Only an opening quote, only a closing one, or another character: not quoted.
    Lay({W("он", {Noun()}, " \""), W("бы"), W("шел")});
    EXPECT_EQ(IsWordQuoted(object_, 1), 0);
    Lay({W("он"), W("бы", {Noun()}, "\" "), W("шел")});
    EXPECT_EQ(IsWordQuoted(object_, 1), 0);
    Lay({W("он", {Noun()}, " ("), W("бы", {Noun()}, ") "), W("шел")});
    EXPECT_EQ(IsWordQuoted(object_, 1), 0);
    EXPECT_EQ(IsWordQuoted(object_, 9), 0);
    EXPECT_EQ(IsWordQuoted(nullptr, 0), 0);
}

TEST_F(GramContextRules, GenitiveGroupFollowsByCategoryAndForm) {
    const struct {
        const char* name;
        std::vector<GramWordSpec> words;
        int expected;
    } cases[] = {
        {"genitive noun", {W("дней", {Noun({7})})}, 1},
        {"nominative noun", {W("дни", {Noun({6})})}, 0},
        {"a number", {{"5", {}, " ", 0, -4}}, 1},
        {"a word mixed with a digit", {{"5-\xE5", {}, " ", 0, -9}}, 1},
        {"a word without readings", {{"xyz", {}, " ", 0, -5}}, 0},
        {"genitive adjective before its noun", {W("долгих", {Adjective({14})}), W("дней", {Noun({6})})}, 1},
        {"a preposition only, then the genitive", {W("до", {kPreposition}), W("дней", {Noun({7})})}, 1},
        // A short form resets the count: the next word decides.
        {"a short form, then a nominative", {W("долог", {{1, {15, 2}}}), W("дни", {Noun({6})})}, 0},
        {"a short form, then a genitive", {W("долог", {{1, {15, 2}}}), W("дней", {Noun({7})})}, 1},
        {"past the last word", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lay(c.words);
        EXPECT_EQ(GenitiveGroupFollows(&object_->Workspace(), Count(), 0), c.expected);
    }
}

TEST_F(GramContextRules, TheResumeAndTheStartWordsOfEachRule) {
    // "он он он": rule 0 finds the pair at 0 and then the pair at 1, then nothing.
    Lay({W("он", {kPronoun}), W("он", {kPronoun}), W("он", {kPronoun})});
    std::vector<GramHit> hits = Findings({0});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].firstWord, 0);
    EXPECT_EQ(hits[1].firstWord, 1);
    EXPECT_EQ(hits[1].lastWord, 2);

    // Rules 5 and 9 resume one word past the resume word: «хлеб б» (words 0 and 1) is found
    // once, not again from word 1.
    for (const int rule : {5, 9}) {
        SCOPED_TRACE(rule);
        Lay({W("хлеб"), W(rule == 5 ? "б" : "ж", {kConjunction})});
        hits = Findings({rule});
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_EQ(hits[0].subKind, rule == 5 ? 0x101 : 0x11);
        EXPECT_EQ(hits[0].firstWord, 0);
        EXPECT_EQ(hits[0].lastWord, 1);
    }

    // Rules 1, 10 and 14 look at the whole sentence: once, from word 0 only.
    std::vector<GramWordSpec> many;
    for (int i = 0; i < 11; ++i)
        many.push_back(W("слово", {Noun()}, i < 7 ? ", " : " "));
    many[0].text = RusText("Читая");
    many[0].readings = {kGerund};
    Lay(many, "(");
    hits = Findings({1, 10});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].rule, 1);
    EXPECT_EQ(hits[0].hitClass, 2);
    EXPECT_EQ(hits[0].firstWord, 11);
    EXPECT_EQ(hits[1].rule, 10);
    EXPECT_EQ(hits[1].subKind, 0x2);

    // A rule that is off or numbered past 16 is never run.
    Lay({W("он", {kPronoun}), W("он", {kPronoun})});
    uint8_t flags[2 * 20] = {};
    flags[2 * 17] = flags[2 * 18] = 1;
    GramHit hit = {};
    EXPECT_EQ(CheckContextSpellingRules(object_, &hit, Count(), 20, flags), 0);
    EXPECT_EQ(hit.hitClass, 0);
    EXPECT_EQ(CheckContextSpellingRules(nullptr, &hit, Count(), 20, flags), kGramInvalid);
}

} // namespace
} // namespace velt::gram
