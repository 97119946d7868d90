// Rule phase 3 over sentences laid out by the test on a grammar object of the small test
// dictionary: the phase function's resume and start words, each rule's findings and the
// variants its describer builds, and the helpers the rules share.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engines/grammar/gram_context.h"
#include "engines/grammar/gram_wordtests.h"
#include "testsupport/gram_fixture.h"
#include "testsupport/gramsentence.h"
#include "store/writers/ruslex.h"

namespace velt::gram {
namespace {

using test::GramReadingSpec;
using test::GramWordSpec;
using test::RusText;
using test::ScriptedPhraseSpans;

// Sentences are laid out word by word with hand-picked readings on a grammar object opened over a
// small generated dictionary, so no analysis of real text stands between a row and its rule.
// Findings calls the phase repeatedly with the chosen rules on and collects the hits, and Describe
// turns a hit into its message, arguments and edit. Most table tests pass through CheckRow, which
// joins the two and compares the results. The phrase analysis is replaced by a scripted one whose
// accepted spans are static state: SetUp empties them, CheckRow sets them before the rule runs,
// and TearDown removes the hook.
std::string Utf8(const std::string& cp866) {
    return test::RusUtf8(cp866);
}

// Readings by category and first forms.
GramReadingSpec Noun(std::vector<int> forms = {0}) {
    return {0, forms};
}
// The 300 is the class number under which ContextDictionary stores «зелен», «жарен» and «жаренн».
// kRelative and kQuality further down leave it out on purpose.
GramReadingSpec Adjective(std::vector<int> forms = {0}) {
    return {1, forms, 0, 0, {300, 0, 0, 0}};
}
// The first number of a reading is its category and the list holds its forms. kFiniteVerb, kGerund
// and the later kPast share category 16 and differ only by form: 1, 9 and 11.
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

// A long stem (32 letters) for the words past the 30 bytes of a lower-case text.
const std::string kLongStem = "перевыстраиваниепереустраивающе";

// The test dictionary with the words the variants build: «учиться», «улыбаясь», «жареная» and
// «жаренная», and the 36-letter reflexive infinitive of the long stem.
test::Bytes ContextDictionary() {
    // Both «жарен» and «жаренн» are entered because rule 16 proposes a change in either direction:
    // «жаренная» to «жареная», and «жареная» to «жаренная».
    test::RusLexBuilder builder;
    builder.SetGroups(test::RusTestGroups());
    builder.AddEntry(RusText("рук"), {0, 0, 0});
    builder.AddEntry(RusText("лес"), {1, 0, 0});
    builder.AddEntry(RusText("зелен"), {300, 0, 0});
    builder.AddEntry(RusText("жарен"), {300, 0, 0});
    builder.AddEntry(RusText("жаренн"), {300, 0, 0});
    // Rule 7 proposes an infinitive or a gerund when the dictionary knows the word, so these two
    // are stored whole. Without them its rows would fall back to the comma variant.
    builder.AddEntry(RusText("учиться"), {1, 0, 0});
    builder.AddEntry(RusText("улыбаясь"), {1, 0, 0});
    // Stored so that the long verb of rule 7 falls back to a comma because of the reader's length
    // limit, not because the infinitive is absent.
    builder.AddEntry(RusText(kLongStem + "ться"), {1, 0, 0});
    builder.common = {test::MakeArticle(RusText("и"), {480}),
                      test::MakeArticle(RusText("в"), {480})};
    test::Bytes image;
    // An EXPECT, since this function returns a value and googletest's ASSERT macros need a void
    // function. After a failed build the rest still runs, but the test is already marked as
    // failed.
    EXPECT_EQ(builder.Build(&image), VELT_OK);
    // The finished lexicon image is the base on which the grammar sections are set, so it has to
    // be built before the writer is made.
    test::GramDictWriter writer(image);
    test::TrigSection trig;
    trig.AddWord(RusText("лес"));
    writer.Set("TRIG", trig.Build());
    writer.Set("MESS_R", test::EncodeMessageSection(test::PlaceholderMessages()));
    writer.Set("ABBR", test::EncodeAbbrLines({RusText("юго")}));
    return writer.Build();
}

// Gives direct access to the grammar object behind an export handle, so that tests can lay a
// sentence on its workspace and call the rule phase without running the earlier phases.
class GramContextRules : public GramDictionaryTest {
protected:
    void SetUp() override {
        GramDictionaryTest::SetUp();
        handle_ = Init();
        ASSERT_EQ(Open(handle_, Save("context.lex", ContextDictionary())), 0);
        // The lookup comes after a successful open; when Open fails, the assertion leaves SetUp
        // and object_ stays null.
        object_ = LookUpHandle(handle_);
        // Both containers are static and outlive a test. Spans left by an earlier test would
        // otherwise decide what the phrase analysis accepts in this one.
        ScriptedPhraseSpans::Accepted().clear();
        ScriptedPhraseSpans::Asked().clear();
        SetPhraseSpanAnalysis(ScriptedPhraseSpans::Analyse);
    }
    void TearDown() override {
        // The hook is process-wide, so it is taken out here, before the base class tears down.
        SetPhraseSpanAnalysis(nullptr);
        GramDictionaryTest::TearDown();
    }
    // Overwrites the object's current sentence, which lets a test lay many sentences in a row. The
    // lead is the text before word 0; without it an opening bracket or quote at the start could
    // not be expressed.
    void Lay(const std::vector<GramWordSpec>& words, const std::string& lead = "") {
        layout_.Lay(&object_->Workspace(), &object_->Sentence(), words, lead);
    }
    uint16_t Count() const { return object_->Workspace().wordCount; }

    // Runs the phase with only the given rules on, as the driver does, and keeps each finding.
    std::vector<GramHit> Findings(std::initializer_list<int> on) {
        // Each rule has two bytes and the first of them switches it on: rule 9 sets flags[18]. The
        // second byte stays 0 for the rules run here.
        uint8_t flags[2 * kContextRuleCount] = {};
        for (int r : on)
            flags[2 * r] = 1;
        std::vector<GramHit> out;
        // Declared outside the loop because the same hit goes back into the phase on the next
        // round. A fresh hit per round would drop the previous finding that the phase is handed
        // here.
        GramHit hit = {};
        // The bound ends the test even if the phase kept returning a finding without moving on.
        // Normally the loop leaves earlier, at the first hit of class 0.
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
        // More than one finding fails the test but still returns the first. With none, the zeroed
        // hit has class 0, which is how CheckRow recognises a sentence without a finding.
        EXPECT_LE(hits.size(), 1u) << "rule " << rule;
        return hits.empty() ? GramHit{} : hits[0];
    }

    // Holds its strings by value because Describe's buffers end with that call. Read the
    // replacement from text; edit is there for the mode, the word range and the offsets.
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
        // The describer writes into buffers supplied by the caller, so the text, the arguments and
        // the first edit's text are all connected before the call.
        d.text = text;
        d.args = args;
        d.edits[0].text = edit;
        // Starts at 7 so that the check for 0 below proves that the describer wrote the value.
        uint8_t more = 7;
        Variant v;
        v.code = DescribeContextSpellingError(object_, &more, 0, &hit, Count(), &d);
        EXPECT_EQ(more, 0);
        v.kind = d.kind;
        v.message = d.messageNumber;
        // The arguments lie one after another, each ended by a zero byte. For «никем» and «с» the
        // first takes 5 letters and its terminator, so the second starts at byte 6.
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
    // The rows show three patterns. A model without Cyrillic capitals copies the replacement as it
    // is, a capital in first place only raises the first letter, and a capital further on raises
    // the whole replacement, spaces skipped over.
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
        // The buffer has 8 bytes but the call is told 5, so the bytes behind the limit can show an
        // overrun. The ten letters are cut to «abcd» plus the terminator, and out[5] must still
        // hold its x. Latin letters are not raised, so the three models expect the same text.
        char out[8];
        std::memset(out, 'x', sizeof out);
        ASSERT_EQ(CopyWithCaseOfWord(RusText(model).c_str(), "abcdefghij", out, 5), 0);
        EXPECT_EQ(std::string(out), "abcd");
        EXPECT_EQ(out[5], 'x');
    }
    // A size of 1 is valid and leaves room for the terminator alone. A size of 0, or a null
    // replacement, is refused with kGramInvalid.
    char one = 'x';
    EXPECT_EQ(CopyWithCaseOfWord("a", "abc", &one, 1), 0);
    EXPECT_EQ(one, '\0');
    EXPECT_EQ(CopyWithCaseOfWord("a", "abc", &one, 0), kGramInvalid);
    EXPECT_EQ(CopyWithCaseOfWord("a", nullptr, &one, 1), kGramInvalid);
    EXPECT_EQ(CopyWithCaseOfWord(nullptr, "abc", nullptr, 4), kGramInvalid);
}

TEST(GramContextHelpers, CountBracketsAddsOpeningAndSubtractsClosing) {
    BracketCounts counts;
    // Each kind is a plain sum: round gives 2 - 1 = 1, and square gives 0 although its closing
    // bracket comes first, so order is not seen here.
    const std::string text = "(( ] {}) [";
    CountBrackets(text.data(), text.size(), &counts);
    EXPECT_EQ(counts.round, 1);
    EXPECT_EQ(counts.square, 0);
    EXPECT_EQ(counts.curly, 0);
    // Counts carry over from one call to the next and may go below zero: curly was 0, and one
    // closing bracket makes it -1.
    CountBrackets("}", 1, &counts);
    EXPECT_EQ(counts.curly, -1);
}

TEST_F(GramContextRules, IsWordQuotedOverTheFourQuoteCharacters) {
    for (const char quote : {'"', '`', '\'', '~'}) {
        SCOPED_TRACE(quote);
        const std::string q(1, quote);
        // The quotes sit in the gaps around a word. The gap before «бы» ends with the quote and
        // the gap after it begins with one; for «шел» the gap before ends with a space, so word 2
        // does not count as quoted.
        Lay({W("он", {Noun()}, " " + q), W("бы", {Noun()}, q + " "), W("шел")});
        EXPECT_EQ(IsWordQuoted(object_, 1), 1);
        EXPECT_EQ(IsWordQuoted(object_, 2), 0);
        // Word 0 has no gap before it, so its opening quote has to come from the lead.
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
    // An index past the sentence and a null object both answer 0 instead of an error code.
    EXPECT_EQ(IsWordQuoted(object_, 9), 0);
    EXPECT_EQ(IsWordQuoted(nullptr, 0), 0);
}

TEST_F(GramContextRules, GenitiveGroupFollowsByCategoryAndForm) {
    // Noun form 7 is taken as genitive and form 6 is not. The adjective row ends in a noun of form
    // 6, which alone gives 0, so its 1 comes from the adjective. Words without readings are told
    // apart by their last number: -4 and -9 count, -5 does not.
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
        {"genitive adjective before its noun",
         {W("долгих", {Adjective({14})}), W("дней", {Noun({6})})},
         1},
        {"a preposition only, then the genitive",
         {W("до", {kPreposition}), W("дней", {Noun({7})})},
         1},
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
        // Both rules get the same layout, with «б» for rule 5 and «ж» for rule 9. A second hit in
        // the list would mean that the search had started again at the particle.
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
    // Seven of the eleven words are followed by a comma, and 7 is above 11 / 4 + 4 = 6 in integer
    // division, enough for rule 1. The unclosed bracket in the lead serves rule 10 in the same
    // run.
    for (int i = 0; i < 11; ++i)
        many.push_back(W("слово", {Noun()}, i < 7 ? ", " : " "));
    many[0].text = RusText("Читая");
    many[0].readings = {kGerund};
    Lay(many, "(");
    hits = Findings({1, 10});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].rule, 1);
    EXPECT_EQ(hits[0].hitClass, 2);
    // A finding about the whole sentence has no word of its own: its first word is the word count,
    // 11, one past the last index.
    EXPECT_EQ(hits[0].firstWord, 11);
    EXPECT_EQ(hits[1].rule, 10);
    EXPECT_EQ(hits[1].subKind, 0x2);

    // A rule that is off or numbered past 16 is never run.
    Lay({W("он", {kPronoun}), W("он", {kPronoun})});
    // Room for 20 rules, with only 17 and 18 switched on. The sentence is a doubled word that rule
    // 0 would report, so class 0 shows that neither the unknown numbers nor a switched-off rule
    // ran.
    uint8_t flags[2 * 20] = {};
    flags[2 * 17] = flags[2 * 18] = 1;
    GramHit hit = {};
    EXPECT_EQ(CheckContextSpellingRules(object_, &hit, Count(), 20, flags), 0);
    EXPECT_EQ(hit.hitClass, 0);
    EXPECT_EQ(CheckContextSpellingRules(nullptr, &hit, Count(), 20, flags), kGramInvalid);
}

// Readings the rule tables use.
GramReadingSpec Feminine(std::vector<int> forms) {
    // The two helpers differ in the number group: a feminine noun ends it with 2, a masculine one
    // starts and ends it with 1. Rule 11 proposes «обе» beside the first and «обоих» beside the
    // second.
    return {0, forms, 0, 0, {0, 0, 0, 2}};
}
GramReadingSpec Masculine(std::vector<int> forms) {
    return {0, forms, 0, 0, {1, 0, 0, 1}};
}
// Carries the forms 0 to 5 at once, as a word whose shape does not change with case: «км», «ч» and
// «пальто» use it.
const GramReadingSpec kIndeclinable = {0, {0, 1, 2, 3, 4, 5}};
const GramReadingSpec kNumeral = {14, {0}};
const GramReadingSpec kBoth = {15, {0}};
const GramReadingSpec kPast = {16, {11}};
// Adjectives without class numbers: the morphology cannot say whether their paradigm has form
// 17, so neither condition 580 nor 582 holds and the order is the phrase analysis's to judge.
const GramReadingSpec kRelative = {1, {0}};
// Holds the same values as kRelative. The two names only mark the role of a word in a row and do
// not reach the rule.
const GramReadingSpec kQuality = {1, {0}};

// Digits have no readings; the -4 marks them as a number, as in the cases of GenitiveGroupFollows.
GramWordSpec Number(const std::string& digits, const std::string& gap = " ") {
    return {digits, {}, gap, 0, -4};
}

// What a row expects: the finding and its variant.
struct Expected {
    // Class 2 is a remark without an edit, so the edit fields of such a row are not compared.
    // Class 3 must come with exactly one edit.
    uint16_t hitClass;
    uint16_t subKind;
    uint16_t first;
    uint16_t last;
    // In the rows here kind 1 marks words and has an empty replacement, kind 2 carries a new text,
    // and kind 5 removes the repeated word.
    uint16_t kind;
    uint16_t message;
    std::vector<std::string> args = {};
    std::string text = {};       // the replacement (UTF-8)
    uint16_t editFirst = 0xFFFF; // the edit's first word: the finding's first word
    uint16_t editWords = 1;
};
// An empty expected means that the rule must stay silent. The pairs in accepted are the first and
// last words of the spans that the scripted phrase analysis lets through; a row that leaves them
// out has each span refused.
struct Row {
    const char* name;
    std::vector<GramWordSpec> words;
    std::optional<Expected> expected;
    std::set<std::pair<int, int>> accepted = {};
    std::string lead = {};
};

class GramContextRuleTable : public GramContextRules {
protected:
    void Check(int rule, const std::vector<Row>& rows) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            CheckRow(rule, row);
        }
    }
    // Kept apart from the loop because a failed ASSERT returns from the current function only. One
    // bad row ends here and Check goes on with the next.
    void CheckRow(int rule, const Row& row) {
        {
            Lay(row.words, row.lead);
            // Set before the rule runs, since the rule asks for spans while it searches. The
            // assignment also drops the spans of the row before.
            ScriptedPhraseSpans::Accepted() = row.accepted;
            const GramHit hit = Only(rule);
            if (!row.expected) {
                EXPECT_EQ(hit.hitClass, 0);
                return;
            }
            const Expected& e = *row.expected;
            ASSERT_EQ(hit.hitClass, e.hitClass);
            EXPECT_EQ(hit.rule, rule);
            EXPECT_EQ(hit.subKind, e.subKind);
            EXPECT_EQ(hit.firstWord, e.first);
            EXPECT_EQ(hit.lastWord, e.last);
            const Variant v = Describe(hit);
            ASSERT_EQ(v.code, 0);
            EXPECT_EQ(v.kind, e.kind);
            EXPECT_EQ(v.message, e.message);
            EXPECT_EQ(v.args, e.args);
            // For a remark about the sentence the describer must leave the edit count at 0, so the
            // comparison ends before the edit is read.
            if (e.hitClass == 2) {
                EXPECT_EQ(v.editCount, 0);
                return;
            }
            ASSERT_EQ(v.editCount, 1);
            // Mode 0 replaces whole words, which suits the rows of these tables. The mode 1 edits
            // of rule 8 are compared in a loop of their own.
            EXPECT_EQ(v.edit.mode, 0);
            // The value 0xFFFF stands for the finding's first word. Rows whose edit begins
            // elsewhere name it: rule 0 marks words 0 and 1 but edits word 1.
            EXPECT_EQ(v.edit.firstWord, e.editFirst == 0xFFFF ? e.first : e.editFirst);
            EXPECT_EQ(v.edit.wordCount, e.editWords);
            EXPECT_EQ(v.text, e.text);
        }
    }
};

TEST_F(GramContextRuleTable, Rule0AWordWrittenTwice) {
    // The finding spans both copies while the edit takes out the second, so the first stays with
    // its place in the sentence. A difference in letter case, a slash or a comma between the
    // words, or a first word without readings keeps the rule silent.
    Check(0,
          {
              {"он он пришел",
               {W("он", {kPronoun}), W("он", {kPronoun}), W("пришел", {kPast})},
               Expected{3, 0, 0, 1, 5, 1, {}, "", 1, 1}},
              {"letter case differs", {W("Он", {kPronoun}), W("он", {kPronoun})}, std::nullopt},
              {"a slash between", {W("он", {kPronoun}, "/"), W("он", {kPronoun})}, std::nullopt},
              {"a comma between", {W("он", {kPronoun}, ", "), W("он", {kPronoun})}, std::nullopt},
              {"the first without readings", {W("он", {}), W("он", {kPronoun})}, std::nullopt},
          });
}

// n words of one reading and the rest conjunctions that no group counts.
std::vector<GramWordSpec> Sentence(int n, int counted, const GramWordSpec& word) {
    std::vector<GramWordSpec> words;
    for (int i = 0; i < n; ++i)
        words.push_back(i < counted ? word : W("а", {kConjunction}));
    return words;
}

TEST_F(GramContextRuleTable, Rules1To3CountTheWholeSentence) {
    std::vector<GramWordSpec> ten = Sentence(10, 10, W("слово"));
    std::vector<GramWordSpec> eleven = Sentence(11, 11, W("слово"));
    // Both sentences get seven commas. In integer division 10 / 4 + 4 is 6 as well, so the
    // ten-word sentence passes the comma limit and stays silent because of its length alone.
    for (int i = 0; i < 7; ++i)
        ten[i].gapAfter = eleven[i].gapAfter = ", ";
    Check(1, {{"10 words", ten, std::nullopt},
              {"11 words, 7 with a comma (7 > 11 / 4 + 4)", eleven, Expected{2, 0, 11, 11, 1, 1}}});
    Lay(eleven);
    // The first value of the hit carries the number of commas counted, 7.
    EXPECT_EQ(Only(1).value1, 7);

    // Rule 2 for n = 40 (limits 18, 12, 9 and 6) and for a short sentence (the floors).
    const GramWordSpec verb = W("шли", {kFiniteVerb});
    const GramWordSpec were = W("были", {kFiniteVerb});
    // Each group has its own bit in the sub-kind, and the message number is the position of that
    // bit: 0x2 gives message 1, 0x40 message 6 and 0x200 message 9. The rows come in pairs around
    // a limit, so 19 nouns of 40 words are reported and 18 are not.
    Check(
        2,
        {
            {"40 words, 19 nouns", Sentence(40, 19, W("слово")), Expected{2, 0x2, 40, 40, 1, 1}},
            {"40 words, 18 nouns", Sentence(40, 18, W("слово")), std::nullopt},
            {"40 words, 13 adjectives", Sentence(40, 13, W("новые", {Adjective()})),
             Expected{2, 0x4, 40, 40, 1, 2}},
            {"40 words, 12 adjectives", Sentence(40, 12, W("новые", {Adjective()})), std::nullopt},
            {"capitalised adjectives are not counted", Sentence(40, 13, W("Новые", {Adjective()})),
             std::nullopt},
            {"40 words, 10 verbs", Sentence(40, 10, verb), Expected{2, 0x8, 40, 40, 1, 3}},
            {"40 words, 9 verbs", Sentence(40, 9, verb), std::nullopt},
            {"были is no verb", Sentence(40, 10, were), std::nullopt},
            {"40 words, 10 prepositions", Sentence(40, 10, W("на", {kPreposition})),
             Expected{2, 0x10, 40, 40, 1, 4}},
            {"40 words, 7 participles", Sentence(40, 7, W("шедший", {{16, {7}, 0x01}})),
             Expected{2, 0x40, 40, 40, 1, 6}},
            {"40 words, 10 и", Sentence(40, 10, W("и", {kConjunction})),
             Expected{2, 0x80, 40, 40, 1, 7}},
            {"40 words, 7 или", Sentence(40, 7, W("или", {kConjunction})),
             Expected{2, 0x200, 40, 40, 1, 9}},
            {"12 words, 13 nouns cannot be, 12 nouns are not above 12",
             Sentence(12, 12, W("слово")), std::nullopt},
            {"20 words, 13 nouns (the floor decides)", Sentence(20, 13, W("слово")),
             Expected{2, 0x2, 20, 20, 1, 1}},
            {"20 words, 7 verbs", Sentence(20, 7, verb), Expected{2, 0x8, 20, 20, 1, 3}},
        });
    // A numeral group counts once, at its last numeral.
    std::vector<GramWordSpec> numerals;
    // Ten groups of two numerals make twenty numeral words, yet the count expected below is 10.
    // The conjunction after each pair keeps neighbouring groups from running together.
    for (int i = 0; i < 10; ++i) {
        numerals.push_back(W("двадцать", {kNumeral}));
        numerals.push_back(W("пять", {kNumeral}));
        numerals.push_back(W("а", {kConjunction}));
    }
    Lay(numerals);
    GramHit hit = Only(2);
    EXPECT_EQ(hit.subKind, 0x20);
    EXPECT_EQ(hit.value1, 10);
    EXPECT_EQ(hit.value2, 1);

    // Rule 3: seven pronouns in a sentence of 10 words (F = 4); the count is the argument.
    Check(3, {
                 {"7 pronouns", Sentence(10, 7, W("он", {kPronoun})),
                  Expected{2, 0, 10, 10, 1, 1, {"7"}}},
                 {"6 pronouns", Sentence(10, 6, W("он", {kPronoun})), std::nullopt},
                 {"мы is not counted", Sentence(10, 7, W("мы", {kPronoun})), std::nullopt},
                 {"23 pronouns", Sentence(40, 23, W("Он", {kPronoun})),
                  Expected{2, 0, 40, 40, 1, 1, {"23"}}},
             });
}

TEST_F(GramContextRuleTable, Rule4AUnitWithoutANumber) {
    const GramWordSpec km = W("км", {kIndeclinable});
    // A number in digits, a numeral word or «тыс» before the unit keeps the rule silent, and so do
    // quotes. The letter «ч» has a second outcome: before a noun in form 4 it is taken for a
    // mistyped «с» and replaced, while before a noun in form 0 it is only marked as a unit.
    Check(4, {
                 {"Он пробежал км за пять минут",
                  {W("Он", {kPronoun}), W("пробежал", {kPast}), km, W("за", {kPreposition})},
                  Expected{3, 0, 2, 2, 1, 1}},
                 {"Он пробежал 5 км",
                  {W("Он", {kPronoun}), W("пробежал", {kPast}), Number("5"), km},
                  std::nullopt},
                 {"пять км", {W("пять", {kNumeral}), km}, std::nullopt},
                 {"тыс. км", {W("тыс", {{18, {0}}}), km}, std::nullopt},
                 {"quoted",
                  {W("пробежал", {kPast}, " \""), W("км", {kIndeclinable}, "\" ")},
                  std::nullopt},
                 {"after пальто the walk ends",
                  {W("пальто", {kIndeclinable}), W("мне", {kPronoun}), km},
                  std::nullopt},
                 {"Я вернусь ч другом",
                  {W("Я", {kPronoun}), W("вернусь", {kFiniteVerb}), W("ч", {kIndeclinable}),
                   W("другом", {Noun({4})})},
                  Expected{3, 0, 2, 2, 2, 2, {"с"}, "с"}},
                 {"a capital М is not listed",
                  {W("Он", {kPronoun}), W("М", {kIndeclinable}), W("другом", {Noun({4})})},
                  std::nullopt},
                 {"ч before a nominative",
                  {W("он", {kPronoun}), W("ч", {kIndeclinable}), W("друг", {Noun({0})})},
                  Expected{3, 0, 1, 1, 1, 1}},
             });
}

TEST_F(GramContextRuleTable, Rule5TheParticleBy) {
    const GramWordSpec by = W("бы", {kConjunction});
    // The span depends on what is wrong. A particle at the start or after a comma is marked alone,
    // a bad neighbour before it gives words 0 and 1, and a following «ли» gives words 1 and 2.
    // Where a neighbour is named, the arguments hold the particle first: «бы», then «в».
    Check(
        5,
        {
            {"Бы я знал",
             {W("Бы", {kConjunction}), W("я", {kPronoun}), W("знал", {kPast})},
             Expected{3, 0x2, 0, 0, 1, 2, {"бы"}}},
            {"хлеб б",
             {W("хлеб"), W("б", {kConjunction})},
             Expected{3, 0x101, 0, 1, 1, 1, {}, "", 0, 2}},
            {"сказал, бы",
             {W("сказал", {kPast}, ", "), by},
             Expected{3, 0x2000, 1, 1, 1, 12, {"бы"}}},
            {"Я бы пошел", {W("Я", {kPronoun}), by, W("пошел", {kPast})}, std::nullopt},
            {"идет бы",
             {W("идет", {kFiniteVerb}), by},
             Expected{3, 0x10, 0, 1, 1, 5, {"бы"}, "", 0, 2}},
            {"шедший бы",
             {W("шедший", {{1, {0}, 0x01}}), by},
             Expected{3, 0x4, 0, 1, 1, 3, {"бы"}, "", 0, 2}},
            {"в бы",
             {W("в", {kPreposition}), by},
             Expected{3, 0x400, 0, 1, 1, 10, {"бы", "в"}, "", 0, 2}},
            {"не бы",
             {W("не", {kConjunction}), by},
             Expected{3, 0x200, 0, 1, 1, 9, {"бы", "не"}, "", 0, 2}},
            {"но бы",
             {W("но", {kConjunction}), by},
             Expected{3, 0x4000, 0, 1, 1, 13, {"бы", "но"}, "", 0, 2}},
            {"пошел бы ли",
             {W("пошел", {kPast}), by, W("ли", {kConjunction})},
             Expected{3, 0x800, 1, 2, 1, 11, {"бы", "ли"}, "", 1, 2}},
            {"quoted", {W("слово", {Noun()}, " \""), W("бы", {kConjunction}, "\" ")}, std::nullopt},
            {"Б inside the sentence", {W("хлеб"), W("Б", {kConjunction})}, std::nullopt},
            // The last letter of a 35-letter word is its own, not the 30th.
            {"a long word ending in б",
             {W(kLongStem + "гроб"), W("бы", {kConjunction})},
             Expected{3, 0x1000, 0, 1, 1, 8, {"бы"}, "", 0, 2}},
        });
}

TEST_F(GramContextRuleTable, Rules6And7TwoNounsAndTwoVerbs) {
    // The two nouns must stand side by side and share a form. Forms 0 and 0 are reported, 0 and 3
    // are not, and a preposition before the pair silences even the equal forms 5 and 5.
    Check(6, {
                 {"Мама папа пришли",
                  {W("Мама"), W("папа"), W("пришли", {kPast})},
                  Expected{3, 0, 0, 1, 1, 1, {}, "", 0, 2}},
                 {"Мама и папа пришли",
                  {W("Мама"), W("и", {kConjunction}), W("папа"), W("пришли", {kPast})},
                  std::nullopt},
                 {"a genitive second", {W("дом"), W("отца", {Noun({1})})}, std::nullopt},
                 {"no shared form", {W("дом", {Noun({0})}), W("книгу", {Noun({3})})}, std::nullopt},
                 {"after a preposition",
                  {W("в", {kPreposition}), W("доме", {Noun({5})}), W("доме", {Noun({5})})},
                  std::nullopt},
             });
    // Two kinds of repair are tried in effect. If the infinitive or gerund is a known word, it
    // replaces the second verb and the message is 1. Otherwise a comma is added to the first verb
    // and the message is 2, which is why the edited word moves from 2 to 1 in «Он пришел увидел».
    Check(7,
          {
              {"Он хочет учится",
               {W("Он", {kPronoun}), W("хочет", {kFiniteVerb}), W("учится", {kFiniteVerb})},
               Expected{3, 0, 1, 2, 2, 1, {}, "учиться", 2}},
              {"Она вошла улыбалась",
               {W("Она", {kPronoun}), W("вошла", {kPast}), W("улыбалась", {kPast})},
               Expected{3, 0, 1, 2, 2, 1, {}, "улыбаясь", 2}},
              {"Он пришел увидел",
               {W("Он", {kPronoun}), W("пришел", {kPast}), W("увидел", {kPast})},
               Expected{3, 0, 1, 2, 2, 2, {}, "пришел,", 1}},
              {"Он хочет учиться",
               {W("Он", {kPronoun}), W("хочет", {kFiniteVerb}), W("учиться", {{16, {0}}})},
               std::nullopt},
              {"a comma between", {W("пришел", {kPast}, ", "), W("увидел", {kPast})}, std::nullopt},
              {"было before", {W("было", {kPast}), W("увидел", {kPast})}, std::nullopt},
              // A 35-letter verb in -тся: its ending is read from its source text, never past its
              // 30-byte lower-case text; the unit reader takes 30 letters, so the 36-letter
              // infinitive is not known and a comma is proposed.
              {"хочет <35 letters>тся",
               {W("хочет", {kFiniteVerb}), W(kLongStem + "тся", {kFiniteVerb})},
               Expected{3, 0, 0, 1, 2, 2, {}, "хочет,", 0}},
          });
}

TEST_F(GramContextRuleTable, Rule8DerivedPrepositions) {
    const GramWordSpec v = W("в", {kPreposition});
    const GramWordSpec po = W("по", {kPreposition});
    const GramWordSpec na = W("на", {kPreposition});
    // These rows join two words into one, so the edit covers both and the capital of «На» passes
    // to «Напротив». The correct «в течение дня» and a comma inside the phrase must stay silent.
    Check(
        8,
        {
            {"в следствие дождя",
             {v, W("следствие", {Noun({0})}), W("дождя", {Noun({1})})},
             Expected{3, 0x9, 0, 1, 2, 3, {}, "вследствие", 0, 2}},
            {"На против дома",
             {W("На", {kPreposition}), W("против", {kPreposition}), W("дома", {Noun({1})})},
             Expected{3, 0x1000, 0, 1, 2, 1, {}, "Напротив", 0, 2}},
            {"в течении реки",
             {v, W("течении", {Noun({5})}), W("реки", {Feminine({1})})},
             std::nullopt},
            {"в течение дня", {v, W("течение", {Noun({3})}), W("дня", {Noun({1})})}, std::nullopt},
            {"в течении, дня",
             {W("в", {kPreposition}, ", "), W("течении", {Noun({5})}), W("дня", {Noun({1})})},
             std::nullopt},
        });
    // The mode-1 edits over the second word's last letter.
    const struct {
        const char* name;
        std::vector<GramWordSpec> words;
        uint16_t subKind;
        uint16_t last;
        const char* phrase;
        const char* letter;
        const char* text;
    } endings[] = {
        {"в течении 5 дней",
         {v, W("течении", {Noun({5})}), Number("5"), W("дней", {Noun({7})})},
         0x3,
         1,
         "в течение",
         "е",
         "е"},
        {"в продолжении часа",
         {v, W("продолжении", {Noun({5})}), W("часа", {Noun({1})})},
         0x5,
         1,
         "в продолжение",
         "е",
         "е"},
        {"В ТЕЧЕНИИ ДНЯ",
         {W("В", {kPreposition}), W("ТЕЧЕНИИ", {Noun({5})}), W("ДНЯ", {Noun({1})})},
         0x3,
         1,
         "в течение",
         "е",
         "Е"},
        {"в отличии от него",
         {v, W("отличии", {Noun({5})}), W("от", {kPreposition}), W("него", {kPronoun})},
         0x20,
         2,
         "в отличие от",
         "е",
         "е"},
        {"по окончание школы",
         {po, W("окончание", {Noun({0})}), W("школы", {Noun({1})})},
         0x80,
         1,
         "по окончании",
         "и",
         "и"},
        {"на протяжение года",
         {na, W("протяжение", {Noun({0})}), W("года", {Noun({1})})},
         0x200,
         1,
         "на протяжении",
         "и",
         "и"},
    };
    // A loop of its own, because the edits here work on a letter inside a word, which CheckRow
    // does not expect.
    for (const auto& c : endings) {
        SCOPED_TRACE(c.name);
        Lay(c.words);
        const GramHit hit = Only(8);
        // This assertion sits in the test body itself, so a missing finding ends the whole test
        // and the remaining endings are not tried.
        ASSERT_EQ(hit.hitClass, 3);
        EXPECT_EQ(hit.subKind, c.subKind);
        // For «в отличии от» the finding reaches word 2, as «от» is part of the phrase, but the
        // edit further down still belongs to word 1.
        EXPECT_EQ(hit.lastWord, c.last);
        const Variant var = Describe(hit);
        EXPECT_EQ(var.kind, 2);
        EXPECT_EQ(var.message, 2);
        // The arguments come with their quotation marks, and the letter also with a space on both
        // sides. They stay in lower case even for «В ТЕЧЕНИИ ДНЯ», where the inserted letter is
        // «Е».
        EXPECT_EQ(var.args, (std::vector<std::string>{std::string("\"") + c.phrase + "\"",
                                                      std::string(" \"") + c.letter + "\" "}));
        EXPECT_EQ(var.edit.mode, 1);
        EXPECT_EQ(var.edit.firstWord, 1);
        EXPECT_EQ(var.edit.wordCount, 1);
        // For «течении» the offsets are -1 and 7: the end is the word's length in bytes, and the
        // stored text has one byte per letter.
        EXPECT_EQ(var.edit.startOffset, -1);
        EXPECT_EQ(var.edit.endOffset, static_cast<int16_t>(c.words[1].text.size()));
        EXPECT_EQ(var.text, c.text);
    }
}

TEST_F(GramContextRuleTable, Rule9TheParticleZhe) {
    const GramWordSpec zhe = W("же", {kConjunction});
    // The rows follow the pattern of rule 5: a particle at the start is marked alone, one after a
    // bad neighbour together with it, and the particle is the first argument. Not each preposition
    // counts as bad, since «насчет же» passes, and a bracket between the words cuts the link.
    Check(
        9,
        {
            {"Же ты знаешь",
             {W("Же", {kConjunction}), W("ты", {kPronoun}), W("знаешь", {kFiniteVerb})},
             Expected{3, 0x2, 0, 0, 1, 2, {"же"}}},
            {"Ты же знаешь", {W("Ты", {kPronoun}), zhe, W("знаешь", {kFiniteVerb})}, std::nullopt},
            {"не же",
             {W("не", {kConjunction}), zhe},
             Expected{3, 0x4, 0, 1, 1, 3, {"же", "не"}, "", 0, 2}},
            {"в же",
             {W("в", {kPreposition}), zhe},
             Expected{3, 0x8, 0, 1, 1, 4, {"же", "в"}, "", 0, 2}},
            {"насчет же", {W("насчет", {kPreposition}), zhe}, std::nullopt},
            {"хлеб ж",
             {W("хлеб"), W("ж", {kConjunction})},
             Expected{3, 0x11, 0, 1, 1, 1, {}, "", 0, 2}},
            {"a bracket after the word before", {W("не", {kConjunction}, ") "), zhe}, std::nullopt},
        });
}

TEST_F(GramContextRuleTable, Rule10BracketsByKindAndDirection) {
    const GramWordSpec he = W("Он", {kPronoun});
    const GramWordSpec went = W("ушел", {kPast});
    // Each bracket kind and direction has its bit and message: 0x2 and 1 for an unclosed round
    // bracket, 0x4 and 2 for an unopened one, up to 0x40 and 6 for curly. One finding is made per
    // sentence, so of an unclosed round and an unopened square bracket only the square one is
    // expected. List labels such as «1)» must not count as unopened.
    Check(
        10,
        {
            {"Он ушел (домой",
             {he, W("ушел", {kPast}, " ("), W("домой")},
             Expected{2, 0x2, 3, 3, 1, 1}},
            {"Он ушел домой)", {he, went, W("домой", {Noun()}, ")")}, Expected{2, 0x4, 3, 3, 1, 2}},
            {"он ушел домой) in lower case",
             {W("он", {kPronoun}), went, W("домой", {Noun()}, ")")},
             std::nullopt},
            {"(Он ушел домой)", {he, went, W("домой", {Noun()}, ")")}, std::nullopt, {}, "("},
            {"а) первое; б) второе",
             {{"\xA0", {}, ") ", 0, -8},
              W("первое", {Noun()}, "; "),
              {"\xA1", {}, ") ", 0, -8},
              W("второе")},
             std::nullopt},
            {"two unclosed",
             {he, W("ушел", {kPast}, " (("), W("домой")},
             Expected{2, 0x2, 3, 3, 1, 1}},
            {"an unclosed ( and an unopened ]",
             {he, W("ушел", {kPast}, " ("), W("домой", {Noun()}, "]")},
             Expected{2, 0x10, 3, 3, 1, 4}},
            {"[", {he, W("ушел", {kPast}, " ["), W("домой")}, Expected{2, 0x8, 3, 3, 1, 3}},
            {"{", {he, W("ушел", {kPast}, " {"), W("домой")}, Expected{2, 0x20, 3, 3, 1, 5}},
            {"}", {he, went, W("домой", {Noun()}, "}")}, Expected{2, 0x40, 3, 3, 1, 6}},
            {"an open ( before a semicolon at the end",
             {he, W("ушел", {kPast}, " ("), W("домой", {Noun()}, ";")},
             std::nullopt},
            {"1) первое", {Number("1", ") "), W("первое")}, std::nullopt},
        });
}

TEST_F(GramContextRuleTable, Rules11And12BothAndColloquialForms) {
    // The sub-kind follows the noun, 2 for the feminine and 1 for the masculine rows, and so does
    // the replacement. The arguments keep the words as written, and «ОБА» becomes «ОБЕ» because
    // the replacement takes over the letter case.
    Check(11,
          {
              {"оба девочки",
               {W("оба", {kBoth}), W("девочки", {Feminine({1, 6})})},
               Expected{3, 2, 0, 1, 2, 1, {"оба", "девочки"}, "обе"}},
              {"обеих мальчиков",
               {W("обеих", {kBoth}), W("мальчиков", {Masculine({7})})},
               Expected{3, 1, 0, 1, 2, 1, {"обеих", "мальчиков"}, "обоих"}},
              {"ОБА девочки",
               {W("ОБА", {kBoth}), W("девочки", {Feminine({1, 6})})},
               Expected{3, 2, 0, 1, 2, 1, {"ОБА", "девочки"}, "ОБЕ"}},
              {"обе девочки", {W("обе", {kBoth}), W("девочки", {Feminine({1, 6})})}, std::nullopt},
              {"оба новых дома",
               {W("оба", {kBoth}), W("новых", {Adjective({10})}), W("дома", {Masculine({1})})},
               std::nullopt},
              {"a noun before that disagrees",
               {W("девочки", {Feminine({6})}), W("оба", {kBoth}), W("мальчика", {Masculine({1})})},
               std::nullopt},
              {"past a preposition",
               {W("оба", {kBoth}), W("у", {kPreposition}), W("девочки", {Feminine({1})})},
               std::nullopt},
          });
    // Message 1 is for the forms in «по» and message 2 for the other listed words. The two rows
    // with form 17 differ in the extra word values ending in 0x80, without which the same reading
    // stays silent. A second reading, as for «некою», is enough to stop the rule.
    Check(
        12,
        {
            {"Дай мне побольше",
             {W("Дай", {kFiniteVerb}), W("мне", {kPronoun}), W("побольше", {{5, {0}}})},
             Expected{3, 1, 2, 2, 1, 1, {"побольше"}}},
            {"некою", {W("некою", {kPronoun}), W("силой")}, Expected{3, 2, 0, 0, 1, 2, {"некою"}}},
            {"a short form read without по",
             {{RusText("подольше"), {{1, {17}}}, " ", 0, 1, 1, 0x80}},
             Expected{3, 1, 0, 0, 1, 1, {"подольше"}}},
            {"the same read with по", {W("дольше", {{1, {17}}})}, std::nullopt},
            {"пиши", {W("пиши", {{16, {16}}})}, Expected{3, 2, 0, 0, 1, 2, {"пиши"}}},
            {"жив", {W("жив", {{16, {16}}})}, std::nullopt},
            {"two readings", {W("некою", {kPronoun, Noun()})}, std::nullopt},
        });
}

TEST_F(GramContextRuleTable, Rules13To16OverTheScriptedPhraseAnalysis) {
    // Each adjective needs its own span to the noun: words 0 to 2 and words 1 to 2. The refusing
    // row accepts only the first, and the rule then proposes nothing.
    const std::set<std::pair<int, int>> both = {{0, 2}, {1, 2}};
    const GramReadingSpec first = {1, {0}, 0, 0, {}, "QF ADJNE"};
    // The replacement swaps the two adjectives in one edit over both words. A capital stays in
    // first place instead of moving with its word, so «Деревянный красивый» becomes «Красивый
    // деревянный».
    Check(13, {
                  {"деревянный красивый дом",
                   {W("деревянный", {kRelative}), W("красивый", {kQuality}), W("дом")},
                   Expected{3, 0, 0, 1, 2, 1, {}, "красивый деревянный", 0, 2},
                   both},
                  {"Деревянный красивый дом",
                   {W("Деревянный", {kRelative}), W("красивый", {kQuality}), W("дом")},
                   Expected{3, 0, 0, 1, 2, 1, {}, "Красивый деревянный", 0, 2},
                   both},
                  {"the phrase analysis refuses",
                   {W("деревянный", {kRelative}), W("красивый", {kQuality}), W("дом")},
                   std::nullopt,
                   {{0, 2}}},
                  {"первый теплый день (ADJNE)",
                   {W("первый", {first}), W("теплый", {kQuality}), W("день")},
                   std::nullopt,
                   both},
                  {"a comma between",
                   {W("деревянный", {kRelative}, ", "), W("красивый", {kQuality}), W("дом")},
                   std::nullopt,
                   both},
                  {"a capital inside the sentence",
                   {W("новый", {kRelative}), W("Красивый", {kQuality}), W("дом")},
                   std::nullopt,
                   both},
                  {"no noun after them",
                   {W("деревянный", {kRelative}), W("красивый", {kQuality})},
                   std::nullopt,
                   both},
              });
    // The two pronoun readings differ only in their form, 1 for «меня» and 0 for «я». That
    // difference decides rule 14: a form 0 pronoun anywhere after the comma silences it.
    const GramReadingSpec me = {12, {1}, 0, 0, {0, 0, 0, 0x0A}};
    const GramReadingSpec i = {12, {0}, 0, 0, {0, 0, 0, 0x0A}};
    // The sentence must open with a gerund and have a comma before the pronoun group. The finding
    // is a remark on the whole sentence, so both its words are the count, 7 in the first row, and
    // no edit follows.
    Check(14,
          {
              {"Подъезжая к станции, у меня слетела шляпа",
               {W("Подъезжая", {kGerund}), W("к", {kPreposition}), W("станции", {Noun({1})}, ", "),
                W("у", {kPreposition}), W("меня", {me}), W("слетела", {kPast}), W("шляпа")},
               Expected{2, 0, 7, 7, 1, 1}},
              {"Подъезжая к станции, я увидел поезд",
               {W("Подъезжая", {kGerund}), W("к", {kPreposition}), W("станции", {Noun({1})}, ", "),
                W("я", {i}), W("увидел", {kPast}), W("поезд")},
               std::nullopt},
              {"a nominative pronoun later cancels it",
               {W("Подъезжая", {kGerund}, ", "), W("у", {kPreposition}), W("меня", {me}),
                W("я", {i})},
               std::nullopt},
              {"no comma",
               {W("Подъезжая", {kGerund}), W("к", {kPreposition}), W("станции", {Noun({1})})},
               std::nullopt},
              {"not a gerund first",
               {W("Шел", {kPast}, ", "), W("у", {kPreposition}), W("меня", {me})},
               std::nullopt},
          });
    const std::set<std::pair<int, int>> pair = {{0, 1}};
    const GramWordSpec nikem = W("никем", {{12, {4}}});
    // The pronoun is taken apart and the preposition goes between its parts: «с» and «никем» give
    // «ни с кем», and «некем» gives «не с кем». The arguments name the pronoun first, then the
    // preposition as written. The scripted analysis must accept the pair, or the rule stays
    // silent.
    Check(15, {
                  {"с никем",
                   {W("с", {kPreposition}), nikem},
                   Expected{3, 0, 0, 1, 2, 1, {"никем", "с"}, "ни с кем", 0, 2},
                   pair},
                  {"С никем",
                   {W("С", {kPreposition}), nikem},
                   Expected{3, 0, 0, 1, 2, 1, {"никем", "С"}, "Ни с кем", 0, 2},
                   pair},
                  {"у никого",
                   {W("у", {kPreposition}), W("никого", {{12, {1}}})},
                   Expected{3, 0, 0, 1, 2, 1, {"никого", "у"}, "ни у кого", 0, 2},
                   pair},
                  {"с некем",
                   {W("с", {kPreposition}), W("некем", {{12, {4}}})},
                   Expected{3, 0, 0, 1, 2, 1, {"некем", "с"}, "не с кем", 0, 2},
                   pair},
                  {"о никаком",
                   {W("о", {kPreposition}), W("никаком", {{11, {5}}})},
                   Expected{3, 0, 0, 1, 2, 1, {"никаком", "о"}, "ни о каком", 0, 2},
                   pair},
                  {"ни с кем",
                   {W("ни", {kConjunction}), W("с", {kPreposition}), W("кем", {{12, {4}}})},
                   std::nullopt,
                   {{1, 2}}},
                  {"the phrase analysis refuses", {W("с", {kPreposition}), nikem}, std::nullopt},
                  {"no preposition before", {W("он", {kPronoun}), nikem}, std::nullopt, pair},
              });
    // The fourth value is the stem length: 6 covers «жаренн» and 5 covers «жарен», matching the
    // two dictionary stems. The last rows below put 40 and 0 in its place.
    const GramReadingSpec fried = {1, {0}, 0x08, 6, {300, 0, 0, 0}};
    const GramReadingSpec friedAdjective = {1, {5}, 0, 5, {300, 0, 0, 0}};
    // The rule works in both directions. Before its noun «жаренная» loses a letter, with sub-kind
    // 1 and message 2; followed by «на масле», «жареная» gains one, with sub-kind 2 and message 1.
    // The argument is the proposed word itself, already in the letter case of the text.
    Check(
        16,
        {
            {"жаренная картошка",
             {W("жаренная", {fried}), W("картошка")},
             Expected{3, 0x1, 0, 0, 2, 2, {"жареная"}, "жареная"},
             pair},
            {"Картошка, жареная на масле, остыла",
             {W("Картошка", {Noun()}, ", "), W("жареная", {friedAdjective}),
              W("на", {kPreposition}), W("масле", {Noun({5})}, ", "), W("остыла", {kPast})},
             Expected{3, 0x2, 1, 1, 2, 1, {"жаренная"}, "жаренная"},
             pair},
            {"ЖАРЕННАЯ картошка keeps the written case",
             {W("ЖАРЕННАЯ", {fried}), W("картошка")},
             Expected{3, 0x1, 0, 0, 2, 2, {"ЖАРЕНАЯ"}, "ЖАРЕНАЯ"},
             pair},
            {"жареная картошка",
             {W("жареная", {friedAdjective}), W("картошка")},
             std::nullopt,
             pair},
            {"the phrase analysis refuses", {W("жаренная", {fried}), W("картошка")}, std::nullopt},
            // A stem length past the word, or 0: the reading is passed over.
            {"a stem length past the word",
             {W("жаренная", {{1, {0}, 0x08, 40, {300, 0, 0, 0}}}), W("картошка")},
             std::nullopt,
             pair},
            {"a stem length of 0",
             {W("жаренная", {{1, {0}, 0x08, 0, {300, 0, 0, 0}}}), W("картошка")},
             std::nullopt,
             pair},
        });
}

TEST_F(GramContextRules, TheFrameOfAVariantAndItsErrors) {
    Lay({W("он", {kPronoun}), W("он", {kPronoun})});
    // A real finding supplies valid word numbers, so the refusal below comes from the missing edit
    // buffer and not from the hit.
    GramHit hit = Only(0);
    char args[kGramArgumentBytes] = {};
    GramErrorDescription d = {};
    d.args = args;
    uint8_t more = 7;
    // Without a buffer for the edit's text the describer refuses.
    EXPECT_EQ(DescribeContextSpellingError(object_, &more, 0, &hit, Count(), &d), kGramInvalid);
    EXPECT_EQ(DescribeContextSpellingError(nullptr, &more, 0, &hit, Count(), &d), kGramInvalid);
    // A rule numbered past the phase gets the frame alone: the word marked, message 1.
    hit.rule = 30;
    // Only the rule number was changed, so the hit still points at word 0, and that is the word
    // the frame marks. Describe connects the edit buffer left out above, and the call now
    // succeeds.
    const Variant v = Describe(hit);
    EXPECT_EQ(v.code, 0);
    EXPECT_EQ(v.kind, 1);
    EXPECT_EQ(v.message, 1);
    EXPECT_EQ(v.editCount, 1);
    EXPECT_EQ(v.edit.firstWord, 0);
}

} // namespace
} // namespace velt::gram
