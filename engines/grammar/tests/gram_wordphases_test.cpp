// The rule phases 4 to 7 over sentences laid out by the test: punctuation in the gaps, euphony
// at the word joins and the mixed tokens, each finding with the correction its describer builds
// (read back as the working text the edit covers and what it puts there).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engines/grammar/gram_euphony.h"
#include "engines/grammar/gram_grammar.h"
#include "engines/grammar/gram_inner.h"
#include "engines/grammar/gram_punctuation.h"
#include "engines/grammar/gram_rules.h"
#include "testsupport/gramsentence.h"
#include "store/writers/ruslex.h"

namespace velt::gram {
namespace {

using Word = test::GramWordSpec;
using Reading = test::GramReadingSpec;

// Laid words, gaps and expected strings all go through this one conversion, so the tests can
// compare them with the working text byte for byte.
std::string Cp866(const std::string& utf8) {
    return test::RusText(utf8);
}

// A word with one reading of the category (the layout adds the run flags its gap implies).
Word W(const std::string& utf8, const std::string& gap = " ", int16_t category = 0,
       int16_t runFlags = 0, int16_t unitClass = 1) {
    // The one reading carries its category and nothing else. A test that needs forms, a stem
    // length or class numbers builds the Word itself, as the inner phrase tests do.
    return Word{Cp866(utf8), {Reading{category}}, Cp866(gap), runFlags, unitClass};
}

// Owns the buffers that a describer fills through the pointers in d. The constructor points d at
// this object's own arrays, so a copy would still write into the original: pass it by pointer.
// Only the first edit gets a buffer; the text of a second one, as in the two proposals for "7",
// has to be set by the describer.
struct Described {
    GramErrorDescription d{};
    char text[kGramDescriptionText] = {};
    char args[kGramArgumentBytes + 8] = {};
    char first[kGramArgumentBytes + 8] = {};
    uint8_t more = 0;
    Described() {
        d.text = text;
        d.args = args;
        d.edits[0].text = first;
    }
    // The arguments lie one after another in args, each closed by its zero byte, and argCount says
    // how many there are. "7", "?" and "." take two bytes each, so p stands at offsets 0, 2 and 4.
    std::vector<std::string> Args() const {
        std::vector<std::string> out;
        const char* p = args;
        for (int i = 0; i < d.argCount; ++i, p += std::strlen(p) + 1)
            out.emplace_back(p);
        return out;
    }
};

// Gives each test a grammar object of its own. The context and workspace are borrowed from that
// object: they are not released here and must not be used after TearDown. Lay fills them with a
// sentence, Run searches it, Describe turns the hit into edits and Covered reads back the text
// under an edit. A further Lay replaces the sentence, so hits and edits have to be used before it.
class GramWordPhases : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CreateGrammarObject(1049, &grammar_), VELT_OK);
        void* out = nullptr;
        // The index chooses the structure, and the result comes back untyped: 0 is the sentence
        // context and 1 the workspace. Each cast must match its index.
        grammar_->GetContext(0, &out);
        context_ = static_cast<GramSentenceContext*>(out);
        grammar_->GetContext(1, &out);
        workspace_ = static_cast<GramWorkspace*>(out);
    }
    void TearDown() override { grammar_->Release(); }

    void Lay(const std::vector<Word>& words) { layout_.Lay(workspace_, context_, words); }
    uint16_t Count() const { return workspace_->wordCount; }

    // Runs one phase and returns the hit. The hit passed in is where the search resumes, and an
    // empty one starts at the beginning. A phase returns 0 whether or not it finds something, so
    // the caller has to look at hitClass.
    GramHit Run(GramPhase phase, std::vector<uint8_t> rulesOn, GramHit hit = {}) {
        std::vector<uint8_t> flags;
        // The phase takes two bytes for each rule, the first being its switch, while the count
        // passed is that of rules and not of bytes: {0, 1} becomes 0 0 1 0 with a count of 2.
        for (uint8_t on : rulesOn) {
            flags.push_back(on);
            flags.push_back(0);
        }
        EXPECT_EQ(
            phase(grammar_, &hit, Count(), static_cast<uint16_t>(rulesOn.size()), flags.data()), 0);
        return hit;
    }
    // v chooses the variant of the correction, and out->more tells whether another variant follows
    // this one. Rule 1 of the punctuation sets it at variant 0, where the capital is offered, and
    // clears it at variant 1, the comma.
    void Describe(GramDescriber describer, const GramHit& hit, Described* out, uint8_t v = 0) {
        EXPECT_EQ(describer(grammar_, &out->more, v, &hit, Count(), &out->d), 0);
    }

    // The working text an edit covers, as GetError places it (mode 1: from the end of its first
    // word, to the start of its last; mode 0: the words).
    std::string Covered(const GramEditSpec& e) const {
        // An edit on the gap after the sentence's last word can name a word past the end:
        // firstWord 1 and wordCount 2 in a sentence of two words give last = 2. The two lambdas
        // below answer sentenceEnd for such an index.
        const int last = e.firstWord + e.wordCount - 1;
        const auto start = [&](int i) {
            return i < Count() ? workspace_->words[i].workingPosition : context_->sentenceEnd;
        };
        const auto end = [&](int i) {
            return i < Count()
                       ? workspace_->words[i].workingPosition + workspace_->words[i].workingLength
                       : context_->sentenceEnd;
        };
        // Mode 0 can shift only the start; its end is the end of the last word, and endOffset is
        // not read. Mode 1 shifts both. For "кот вздрстнул" with the first word at 0, the end 3
        // with startOffset -1 and the start 4 with endOffset 6 give 2 to 10, "т вздрст". With one
        // word, mode 1 reaches inside it: in a six-letter word at 0, offsets -5 and 2 cover the
        // second letter alone.
        int from = 0, to = 0;
        if (e.mode == 0) {
            from = start(e.firstWord) + e.startOffset;
            to = end(last);
        } else {
            from = end(e.firstWord) + e.startOffset;
            to = start(last) + e.endOffset;
        }
        // An edit that leaves the sentence or runs backwards becomes a string that equals no
        // expected text, so the test fails with a readable message and no reversed range is
        // copied.
        if (from < 0 || to < from || to > context_->sentenceEnd) return "<outside>";
        return std::string(context_->text + from, context_->text + to);
    }

    CVELT_Grammar* grammar_ = nullptr;
    GramSentenceContext* context_ = nullptr;
    GramWorkspace* workspace_ = nullptr;
    test::GramSentenceLayout layout_;
};

// ---- Phase 6: euphony ----

TEST_F(GramWordPhases, EuphonyClustersAtTheWordJoins) {
    // A hit depends on the sum of the two runs that meet at a join. For vowels 2 and 2 are
    // reported, 1 and 1 are not. Where one consonant stands at an end, 1 and 4 make 5 and pass,
    // while 1 and 6 make 7 and are reported. The pair "текст", "встречи" appears twice, to show
    // that capitals in the second word suppress the hit.
    const struct {
        const char* name;
        std::vector<std::string> words;
        uint16_t subKind; // 0 no hit
        // The run that ends the first word and the run that starts the last one: 3 and 4 for "кст
        // встр". A lone "и" between them is in neither number, though the covered text includes
        // it.
        int a, b;
        uint16_t last;
        const char* covered;
    } cases[] = {
        {"vowels over two words", {"мои", "аисты"}, 1, 2, 2, 1, "ои аи"},
        {"vowels over three words, и counted one less",
         {"радио", "и", "аудио"},
         1,
         2,
         2,
         2,
         "ио и ау"},
        {"consonants over the limit", {"текст", "встречи"}, 2, 3, 4, 1, "кст встр"},
        {"two vowels", {"тихо", "идущий"}, 0, 0, 0, 0, ""},
        {"р never starts a consonant cluster", {"мастер", "встречи"}, 0, 0, 0, 0, ""},
        {"a single consonant at one end: the limit is 5", {"кот", "вздрогнул"}, 0, 0, 0, 0, ""},
        {"seven over the limit 5", {"кот", "вздрстнул"}, 2, 1, 6, 1, "т вздрст"},
        {"consonants before a word in capitals", {"текст", "ВСТРЕЧИ"}, 0, 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        std::vector<Word> words;
        for (const std::string& w : c.words)
            words.push_back(W(w));
        Lay(words);
        const GramHit hit = Run(CheckEuphonyRules, {1});
        EXPECT_EQ(hit.hitClass, c.subKind ? 3 : 0) << c.name;
        // Without a hit there is nothing to describe; a missing one has already failed at the
        // check above.
        if (!c.subKind || hit.hitClass == 0) continue;
        EXPECT_EQ(hit.subKind, c.subKind) << c.name;
        EXPECT_EQ(hit.value1, c.a) << c.name;
        EXPECT_EQ(hit.value2, c.b) << c.name;
        EXPECT_EQ(hit.firstWord, 0) << c.name;
        EXPECT_EQ(hit.lastWord, c.last) << c.name;
        Described out;
        Describe(DescribeEuphonyError, hit, &out);
        EXPECT_EQ(out.d.kind, 1) << c.name;
        EXPECT_EQ(out.d.messageNumber, c.subKind) << c.name;
        ASSERT_EQ(out.d.editCount, 1) << c.name;
        EXPECT_EQ(Covered(out.d.edits[0]), Cp866(c.covered)) << c.name;
        EXPECT_EQ(out.more, 0) << c.name;
    }
}

TEST_F(GramWordPhases, EuphonyResumesAtTheLastWordAndStopsWhenOff) {
    // The first join holds 3 and 1 consonants, which is no finding, so the vowels "ои аи" at words
    // 1 and 2 are all there is to find. The search resumes at the last word of the previous hit
    // and not after it, because a word that ends one cluster can begin the next.
    Lay({W("текст"), W("мои"), W("аисты")});
    GramHit after = {};
    after.hitClass = 3;
    after.lastWord = 1;
    // The hit given here is made by hand: class 3, lastWord 1 and rule 0 from the empty
    // initializer. The rule has to be this phase's own for the search to go on.
    GramHit hit = Run(CheckEuphonyRules, {1}, after);
    EXPECT_EQ(hit.hitClass, 3);
    EXPECT_EQ(hit.firstWord, 1);
    after.rule = 1; // a hit of another rule: nothing searched
    EXPECT_EQ(Run(CheckEuphonyRules, {1}, after).hitClass, 0);
    EXPECT_EQ(Run(CheckEuphonyRules, {0}).hitClass, 0);
    // Punctuation or several blanks after the first word: no join.
    Lay({W("мои", ", ", 0, kRunNotSingleBlank), W("аисты")});
    // The same two words are a finding in the table above when a single blank joins them.
    EXPECT_EQ(Run(CheckEuphonyRules, {1}).hitClass, 0);
}

// A word longer than its 30 stored lower-case letters: its last letters come from its source.
TEST_F(GramWordPhases, EuphonyReadsTheEndOfALongWordFromItsSource) {
    // The two vowels are letters 34 and 35, past the 30 stored ones. Read from the stored copy
    // alone, the word would end in the consonant К and no vowel run would meet "аи".
    const std::string longWord = std::string(33, '\x8A') + Cp866("ИО"); // 35 capitals
    Lay({Word{longWord, {Reading{0}}}, W("аисты")});
    const GramHit hit = Run(CheckEuphonyRules, {1});
    ASSERT_EQ(hit.hitClass, 3);
    EXPECT_EQ(hit.subKind, 1);
    EXPECT_EQ(hit.value1, 2);
    EXPECT_EQ(hit.value2, 2);
}

// ---- Phase 7: mixed tokens ----

TEST_F(GramWordPhases, LookAlikeLettersBothWays) {
    // The two directions are separate tables and not inverses. Latin P gives П, while Cyrillic Р
    // gives P; g and q both give д, which has no letter to go back to. A change to one direction
    // must not be mirrored blindly into the other.
    const std::string latin = "ABCDEHKMOPQTXYacegkmnopqrtuxy";
    const std::string cyrillic = Cp866("АВСДЕНКМОПОТХУаседкмпордгтиху");
    // The strings are compared index by index, so they must have one byte for each letter and the
    // same length.
    ASSERT_EQ(latin.size(), cyrillic.size());
    for (size_t i = 0; i < latin.size(); ++i)
        EXPECT_EQ(LatinToCyrillic(static_cast<uint8_t>(latin[i])),
                  static_cast<uint8_t>(cyrillic[i]))
            << latin[i];
    const std::string back = Cp866("АВЕКМНОРСТУХавгекморстух");
    const std::string backLatin = "ABEKMHOPCTYXabrekmopctyx";
    ASSERT_EQ(back.size(), backLatin.size());
    for (size_t i = 0; i < back.size(); ++i)
        EXPECT_EQ(CyrillicToLatin(static_cast<uint8_t>(back[i])),
                  static_cast<uint8_t>(backLatin[i]))
            << i;
    // 0 is the answer for a character without a counterpart, so a caller has to test for it before
    // putting the result into a text.
    for (uint8_t none : {uint8_t('z'), uint8_t('F'), uint8_t('1')})
        EXPECT_EQ(LatinToCyrillic(none), 0) << none;
    // п and д are results of the other direction, yet have no Latin counterpart themselves.
    for (const char* none : {"ж", "Б", "п", "д"})
        EXPECT_EQ(CyrillicToLatin(static_cast<uint8_t>(Cp866(none)[0])), 0) << none;
}

TEST_F(GramWordPhases, MixedTokensAndTheirCorrections) {
    // The unit class selects the rule: -9 goes with rule 0, a digit typed for a mark, and -7 with
    // rule 1, a letter of the other alphabet. The class alone is not enough for rule 0: "2017" and
    // a final 3 have it and give no hit.
    const struct {
        const char* name;
        std::string text;
        int16_t unitClass;
        uint16_t rule; // 9 no hit
        // Kind 2 comes with replacement texts; kind 1 marks the place and has none. The messages
        // of rule 1 depend on the direction too: 1 and 2 for a Latin letter with and without a
        // look-alike, 3 and 4 for a Cyrillic one.
        uint16_t kind, message;
        std::vector<std::string> args;
        std::string covered;
        std::vector<std::string> texts;
    } cases[] = {
        {"digit 1", Cp866("сегодня1"), -9, 0, 2, 1, {"1", "!"}, "1", {"!"}},
        {"digit 7, two proposals", Cp866("дела7"), -9, 0, 2, 2, {"7", "?", "."}, "7", {"?", "."}},
        {"digit 3 never", Cp866("сегодня3"), -9, 9, 0, 0, {}, "", {}},
        {"digits only", "2017", -9, 9, 0, 0, {}, "", {}},
        {"a Latin a among Cyrillic",
         Cp866("м") + "a" + Cp866("шина"),
         -7,
         1,
         2,
         1,
         {},
         "a",
         {Cp866("а")}},
        {"a Cyrillic o among Latin",
         "Wind" + Cp866("о") + "ws",
         -7,
         1,
         2,
         3,
         {},
         Cp866("о"),
         {"o"}},
        {"a Cyrillic letter without a look-alike",
         "Word" + Cp866("ж") + "s",
         -7,
         1,
         1,
         4,
         {},
         Cp866("ж"),
         {}},
        {"a Latin letter without a look-alike",
         Cp866("маш") + "z" + Cp866("ина"),
         -7,
         1,
         1,
         2,
         {},
         "z",
         {}},
    };
    for (const auto& c : cases) {
        Lay({Word{c.text, {Reading{0}}, ". ", 0, c.unitClass}});
        const GramHit hit = Run(CheckMixedTokenRules, {1, 1});
        if (c.rule == 9) {
            EXPECT_EQ(hit.hitClass, 0) << c.name;
            continue;
        }
        ASSERT_EQ(hit.hitClass, 3) << c.name;
        EXPECT_EQ(hit.rule, c.rule) << c.name;
        EXPECT_EQ(hit.value1, c.unitClass) << c.name;
        Described out;
        Describe(DescribeMixedTokenError, hit, &out);
        EXPECT_EQ(out.d.kind, c.kind) << c.name;
        EXPECT_EQ(out.d.messageNumber, c.message) << c.name;
        EXPECT_EQ(out.Args(), c.args) << c.name;
        // A finding without a replacement still has one edit, which marks the character. Otherwise
        // there is one edit for each proposal, and all of them cover the same place.
        ASSERT_EQ(out.d.editCount, c.texts.empty() ? 1u : c.texts.size()) << c.name;
        for (int j = 0; j < out.d.editCount; ++j) {
            EXPECT_EQ(Covered(out.d.edits[j]), c.covered) << c.name;
            if (out.d.kind == 2) {
                EXPECT_EQ(std::string(out.d.edits[j].text), c.texts[j]) << c.name;
            }
        }
    }
}

TEST_F(GramWordPhases, MixedTokenRulesResumeAfterTheirHit) {
    // Words 0 and 2 belong to rule 0 and word 1 to rule 1. With both rules on, rule 0 reports word
    // 0 and then word 2.
    Lay({Word{Cp866("раз1"), {Reading{0}}, " ", 0, -9},
         Word{Cp866("м") + "a" + Cp866("ма"), {Reading{0}}, " ", 0, -7},
         Word{Cp866("два1"), {Reading{0}}, " ", 0, -9}});
    GramHit hit = Run(CheckMixedTokenRules, {1, 1});
    EXPECT_EQ(hit.rule, 0);
    EXPECT_EQ(hit.firstWord, 0);
    hit = Run(CheckMixedTokenRules, {1, 1}, hit);
    EXPECT_EQ(hit.rule, 0);
    EXPECT_EQ(hit.firstWord, 2);
    hit = Run(CheckMixedTokenRules, {1, 1}, hit);
    // The mixed token at word 1 is not reported after that: resuming from the hit on word 2 does
    // not take rule 1 back to an earlier word.
    EXPECT_EQ(hit.hitClass, 0);
    // Rule 0 off: the mixed token.
    hit = Run(CheckMixedTokenRules, {0, 1});
    EXPECT_EQ(hit.rule, 1);
    EXPECT_EQ(hit.firstWord, 1);
}

// ---- Phase 4: punctuation ----

TEST_F(GramWordPhases, PunctuationFindingsByRule) {
    // Run flags set by hand for the gap after a word. The first goes with a mark that has no blank
    // after it, the second with a blank before the mark. The apostrophe case has the first flag
    // and no finding, so the flag alone does not decide: the characters of the gap count as well.
    const int16_t edge = 0x11, space = 0x21;
    const struct {
        const char* name;
        std::vector<Word> words;
        // A hitClass of 0 means that no finding is expected, and the remaining fields of that case
        // are not compared.
        uint16_t hitClass, rule, subKind;
        uint16_t first, last;
        // Matters for rule 1: 1 says that the stop stands before the following word, 0 that the
        // sentence's own first word is in lower case. The describer chooses the word to capitalize
        // by it.
        int16_t value2;
    } cases[] = {
        {"rule 0: no blank after a comma",
         {W("слово", ",", 0, edge), W("слово", ".")},
         3,
         0,
         3,
         0,
         0,
         0},
        {"rule 0: a blank before a comma",
         {W("слово", " , ", 0, space), W("слово", ".")},
         3,
         0,
         4,
         0,
         0,
         0},
        {"rule 0: an apostrophe alone",
         {W("слово", "'", 0, edge), W("слово", ".")},
         0,
         0,
         0,
         0,
         0,
         0},
        {"rule 0: a period and a capital",
         {W("слово", ".", 0, edge), W("Слово", ".")},
         2,
         0,
         3,
         0,
         0,
         0},
        {"rule 1: a stop before a lower-case word",
         {W("он", " "), W("пришел", ". ", 16, static_cast<int16_t>(kRunLowerAfterStop)),
          W("потом", ".")},
         3,
         1,
         0,
         1,
         1,
         1},
        {"rule 2: a blank after an opening bracket",
         {W("он", " ( "), W("кажется", " ) "), W("ушел", ".")},
         3,
         2,
         2,
         0,
         0,
         0},
        {"rule 2: a blank before a question mark",
         {W("ты", " "), W("придешь", " ?")},
         3,
         2,
         1,
         1,
         1,
         0},
        {"rule 3: a capital verb inside",
         {W("книга", " ", 0), W("Была", ".", 16)},
         2,
         3,
         0,
         0,
         1,
         0},
        {"rule 3: a capital noun inside",
         {W("живу", " ", 16), W("Москва", ".", 0)},
         0,
         0,
         0,
         0,
         0,
         0},
        {"rule 3: after an abbreviation's period",
         {W("т.", " ", 16), W("Была", " ", 16), W("Была", ".", 16)},
         0,
         0,
         0,
         0,
         0,
         0},
        {"rule 3: a capital after punctuation",
         {W("книга", ", ", 0, kRunNotSingleBlank), W("Была", ".", 16)},
         0,
         0,
         0,
         0,
         0,
         0},
    };
    for (const auto& c : cases) {
        Lay(c.words);
        // All four rules are on, so a case also shows that no other rule reports the sentence
        // first. The rule 3 cases depend on the category as well: the capital is a finding on a
        // word of category 16 and none on one of category 0.
        const GramHit hit = Run(CheckPunctuationRules, {1, 1, 1, 1});
        EXPECT_EQ(hit.hitClass, c.hitClass) << c.name;
        if (!c.hitClass || hit.hitClass == 0) continue;
        EXPECT_EQ(hit.rule, c.rule) << c.name;
        EXPECT_EQ(hit.subKind, c.subKind) << c.name;
        EXPECT_EQ(hit.firstWord, c.first) << c.name;
        EXPECT_EQ(hit.lastWord, c.last) << c.name;
        EXPECT_EQ(hit.value2, c.value2) << c.name;
    }
}

// After a rule-0 finding on word 1 every rule starts at word 2.
TEST_F(GramWordPhases, PunctuationResumesEveryRuleAfterTheFinding) {
    // Word 1 offends twice: its capital after "книга" is a matter for rule 3, and the comma
    // without a blank after it for rule 0. Word 2 has a blank after the opening bracket, which is
    // for rule 2.
    Lay({W("книга", " "), W("Была", ",", 16, 0x11), W("Была", " ( "), W("тут", ".")});
    GramHit hit = Run(CheckPunctuationRules, {1, 1, 1, 1});
    ASSERT_EQ(hit.rule, 0);
    EXPECT_EQ(hit.firstWord, 1);
    hit = Run(CheckPunctuationRules, {1, 1, 1, 1}, hit);
    EXPECT_EQ(hit.rule, 2);
    EXPECT_EQ(hit.firstWord, 2);
    hit = Run(CheckPunctuationRules, {1, 1, 1, 1}, hit);
    EXPECT_EQ(hit.hitClass, 0); // rule 3's capital at word 1 lies before the start
}

// A gap over 199 characters ends the call without a finding; rule 3 gives the message only.
TEST_F(GramWordPhases, PunctuationOverAGapOfTwoHundredCharacters) {
    // 200 is the first length over the limit.
    const std::string wide(200, ' ');
    // The wide gap comes before the fault, so the call ends at word 0 and never gets to the comma
    // after word 1.
    Lay({W("раз", wide), W("слово", ",", 0, 0x11), W("два", ".")});
    EXPECT_EQ(Run(CheckPunctuationRules, {1, 0, 0, 0}).hitClass, 0);
    Lay({W("раз", wide), W("слово", " )"), W("два", ".")});
    EXPECT_EQ(Run(CheckPunctuationRules, {0, 0, 1, 0}).hitClass, 0);
    Lay({W("раз", " "), W("слово", " )"), W("два", ".")});
    EXPECT_EQ(Run(CheckPunctuationRules, {0, 0, 1, 0}).hitClass, 3); // the same, a short gap
    Lay({W("книга", wide), W("Была", ".", 16)});
    // The hit is built by hand to reach the describer directly. With no room for the gap it gives
    // kind 0: a message number and no edit.
    GramHit hit = {};
    hit.hitClass = 2;
    hit.rule = 3;
    hit.firstWord = 0;
    hit.lastWord = 1;
    Described out;
    Describe(DescribePunctuationError, hit, &out);
    EXPECT_EQ(out.d.kind, 0);
    EXPECT_EQ(out.d.messageNumber, 1);
    EXPECT_EQ(out.d.editCount, 0);
}

// The describer's edits over gaps of 0 to 5 characters: what each covers and puts there.
TEST_F(GramWordPhases, PunctuationCorrectionsOverShortGaps) {
    // Each edit takes in just enough for the gap to come out right. " , " has " ," replaced by ","
    // and keeps its last blank, while " ," has no blank to keep and gets ", ". An empty gap leaves
    // nothing to cover, so the edit takes the letter on each side: "оа" becomes "о а". For a
    // capital after five blanks the period goes in front and the blanks stay.
    const struct {
        const char* name;
        const char* gap;
        uint16_t rule, flags;
        int16_t value2;
        uint8_t variant;
        uint16_t kind, message;
        const char* covered;
        const char* replacement; // none for a marked gap
    } cases[] = {
        {"no gap", "", 0, 0x11, 0, 0, 2, 1, "оа", "о а"},
        {"a comma", ",", 0, 0x11, 0, 0, 2, 1, ",а", ", а"},
        {"two marks", ",-", 0, 0x11, 0, 0, 2, 1, ",-", ", -"},
        {"a blank and a comma", " ,", 0, 0x21, 0, 0, 2, 11, " ,", ", "},
        {"a comma between blanks", " , ", 0, 0x21, 0, 0, 2, 11, " ,", ","},
        {"blanks, a period and a bracket", "  .(", 0, 0x21, 0, 0, 2, 10, "  .", ". "},
        {"blanks without a mark", "  ", 0, 0x21, 0, 0, 1, 19, "  ", nullptr},
        {"a period and a comma", ".,", 0, 0x08, 0, 0, 1, 5, ".,", nullptr},
        {"marks before a quotation", ", \" ", 0, 0x40, 0, 0, 1, 17, ", \"", nullptr},
        {"a blank before a bracket", " )", 2, 0x800, 0, 0, 2, 1, " )", ")"},
        {"blanks before a question mark", "  ?", 2, 0x800, 0, 0, 2, 4, "  ?", "?"},
        {"a bracket and blanks", " (  ", 2, 0x1000, 0, 0, 2, 6, "(  ", "("},
        {"a stop: the capital", ". ", 1, 0x8000, 1, 0, 2, 1, "а", "А"},
        {"a stop: the comma", ". ", 1, 0x8000, 1, 1, 2, 2, ".", ","},
        {"a capital inside", " ", 3, 0, 0, 0, 2, 1, " а", ". а"},
        {"a capital inside after blanks", "     ", 3, 0, 0, 0, 2, 1, "     а", ".     а"},
    };
    for (const auto& c : cases) {
        Lay({W("слово", c.gap), W("а", ".")});
        // firstWord and lastWord stay 0, so the describer works on the gap after the first word.
        GramHit hit = {};
        hit.hitClass = 3;
        hit.rule = c.rule;
        // 0x8000 does not fit a signed 16-bit value and becomes -32768. The bits are the same, and
        // it is as bits that the flags are read.
        hit.value1 = static_cast<int16_t>(c.flags);
        hit.value2 = c.value2;
        Described out;
        Describe(DescribePunctuationError, hit, &out, c.variant);
        EXPECT_EQ(out.d.kind, c.kind) << c.name;
        EXPECT_EQ(out.d.messageNumber, c.message) << c.name;
        ASSERT_EQ(out.d.editCount, 1) << c.name;
        EXPECT_EQ(Covered(out.d.edits[0]), Cp866(c.covered)) << c.name;
        if (c.replacement) {
            EXPECT_EQ(std::string(out.d.edits[0].text), Cp866(c.replacement)) << c.name;
        }
        // Rule 1 alone has a second variant here: the capital first, then the comma in place of
        // the stop.
        EXPECT_EQ(out.more, c.rule == 1 && c.variant == 0 ? 1 : 0) << c.name;
    }
}

// The first word written in lower case after a sentence that ended on a stop: its capital; an
// abbreviation before other punctuation: the word with its period.
TEST_F(GramWordPhases, PunctuationCorrectionsOfAWholeWord) {
    // With value2 at 0 the word to change is the first one, and no stop inside the sentence could
    // become a comma. So there is no second variant, and the edit covers one letter.
    Lay({W("потом", " "), W("ушел", ".")});
    GramHit hit = {};
    hit.hitClass = 3;
    hit.rule = 1;
    hit.value1 = static_cast<int16_t>(kRunLowerAfterStop);
    hit.value2 = 0;
    Described out;
    Describe(DescribePunctuationError, hit, &out);
    EXPECT_EQ(out.d.kind, 2);
    EXPECT_EQ(out.more, 0);
    ASSERT_EQ(out.d.editCount, 1);
    EXPECT_EQ(Covered(out.d.edits[0]), Cp866("п"));
    EXPECT_EQ(std::string(out.d.edits[0].text), Cp866("П"));
    // The hit is used again with a new rule and flags; its words and value2 stay 0. The
    // description is a fresh one, so that nothing from the first can pass for a result.
    Lay({W("т", ",", 0, 0x04), W("е", ".")});
    hit.rule = 0;
    hit.value1 = 0x04;
    Described abbreviation;
    Describe(DescribePunctuationError, hit, &abbreviation);
    EXPECT_EQ(abbreviation.d.messageNumber, 2);
    ASSERT_EQ(abbreviation.d.editCount, 1);
    // The comma is left outside the edit: "т,е" becomes "т.,е".
    EXPECT_EQ(Covered(abbreviation.d.edits[0]), Cp866("т"));
    EXPECT_EQ(std::string(abbreviation.d.edits[0].text), Cp866("т."));
}

// ---- Inner phrases ----

// The auxiliary буд... (941 59 1 3) with its infinitive: a verb phrase to the partner; with a
// fifth class number the word is no auxiliary, and its form 11 no finite form.
TEST_F(GramWordPhases, TheAnalyticVerbFormReachesItsPartner) {
    // Both cases have the same word, form and stem length 3; the class numbers alone differ. The
    // list must match in full, so a fifth number after the right four is enough to lose the
    // phrase.
    const struct {
        std::vector<int16_t> classes;
        uint8_t found;
        uint16_t end;
    } cases[] = {{{941, 59, 1, 3}, 1, 1}, {{941, 59, 1, 3, 7}, 0, 0}};
    for (const auto& c : cases) {
        Lay({Word{Cp866("буду"), {Reading{17, {11}, 0, 3, c.classes}}},
             Word{Cp866("читать"), {Reading{16, {0}}}, "."}});
        // The outputs start at values that are no right answer, so one left unwritten fails the
        // checks below. The bitmap starts at 1 for the same reason: its 0 has to be written by the
        // call.
        uint16_t end = 9;
        uint8_t found = 9;
        uint8_t bitmap[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
        ASSERT_EQ(ComputeInnerPhrase(grammar_, Count(), 0, &end, kInnerVerb, &found, bitmap, 9), 0);
        EXPECT_EQ(found, c.found) << c.classes.size();
        EXPECT_EQ(end, c.end) << c.classes.size();
        EXPECT_EQ(bitmap[0], 0); // a verb phrase has no features
    }
    // A prepositional phrase needs a preposition at its start; a kind of none of the four.
    Lay({Word{Cp866("дом"), {Reading{0, {0}}}, "."}});
    uint16_t end = 9;
    uint8_t found = 9;
    // A null bitmap of size 0 is accepted when the features are not wanted.
    EXPECT_EQ(
        ComputeInnerPhrase(grammar_, Count(), 0, &end, kInnerPrepositional, &found, nullptr, 0), 0);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(end, 0);
    // An unknown kind is an error, 4, when the phrase is computed; GetInnerPhrase answers 0 to the
    // same kind and writes nothing. A start equal to the word count is an error as well: the
    // sentence has one word, so 1 is already outside.
    EXPECT_EQ(ComputeInnerPhrase(grammar_, Count(), 0, &end, 516, &found, nullptr, 0), 4);
    EXPECT_EQ(ComputeInnerPhrase(grammar_, Count(), 1, &end, kInnerVerb, &found, nullptr, 0), 4);
}

// The relative pronoun котор... (526 0 0 3) before a noun opens no noun phrase; the same word at
// other class numbers, or another modifier at the pronoun's numbers, opens one over both words.
// дом is noun-like by its fourth class number, so that its entry has the features of its form
// without the morphology.
TEST_F(GramWordPhases, TheRelativePronounOpensNoNounPhrase) {
    // The pronoun is known by its stem and its four class numbers together. The first 5 letters,
    // "котор", with exactly 526 0 0 3 open nothing. One number more, 527 in place of 526, or the
    // stem "кажд" each give a phrase that ends at word 1.
    const struct {
        const char* word;
        uint8_t stemLength;
        std::vector<int16_t> classes;
        uint8_t found;
        uint16_t end;
    } cases[] = {
        {"который", 5, {526, 0, 0, 3}, 0, 0},
        {"который", 5, {526, 0, 0, 3, 7}, 1, 1},
        {"который", 5, {527, 0, 0, 3}, 1, 1},
        {"каждый", 4, {526, 0, 0, 3}, 1, 1},
    };
    for (const auto& c : cases) {
        Lay({Word{Cp866(c.word), {Reading{1, {0}, 0, c.stemLength, c.classes}}},
             Word{Cp866("дом"), {Reading{1, {0}, 0, 3, {100, 0, 0, 1}}}, "."}});
        // Has to follow every Lay, since the entries asked for below are those of the sentence
        // just laid. ComputeInnerPhrase in the test above works without this step.
        ASSERT_EQ(PrecomputeInnerPhrases(grammar_, Count()), 0);
        uint16_t end = 9;
        uint8_t found = 9;
        ASSERT_EQ(GetInnerPhrase(grammar_, Count(), 0, &end, kInnerNounPhrase, &found, nullptr, 0),
                  0);
        EXPECT_EQ(found, c.found) << c.word << " " << c.classes.size() << " " << c.classes[0];
        EXPECT_EQ(end, c.end) << c.word << " " << c.classes.size() << " " << c.classes[0];
        // The noun alone is a noun phrase whatever stands before it.
        ASSERT_EQ(GetInnerPhrase(grammar_, Count(), 1, &end, kInnerNounPhrase, &found, nullptr, 0),
                  0);
        EXPECT_EQ(found, 1) << c.word;
        EXPECT_EQ(end, 1) << c.word;
    }
}

} // namespace
} // namespace velt::gram
