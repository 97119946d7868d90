// The pattern matcher over records compiled from inline source, on scripted sentences: what a
// pattern's author expects each construct to match, and malformed records that end with 4.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "engines/grammar/gram_patternmatch.h"
#include "engines/grammar/gram_patterns.h"
#include "store/writers/ruslex.h"
#include "tools/grambuild/patterns.h"

namespace velt::grambuild {
namespace {

using namespace velt::gram;

// A sentence of words (UTF-8 in the table, code page 866 as the matcher sees them): each with
// its categories, lemmas and the text after it.
struct ScriptWord {
    // The pointers are not owned; the tables in these tests use string literals, which live as
    // long as the program.
    const char* text;
    std::set<int> categories;
    std::set<std::string> lemmas;
    const char* after = "";
};

// Stands in for the real word analysis. Each test of a word returns code 0 and writes its answer
// even for a word past the end, where the answer is false or empty, so the matcher never reads an
// unset value.
class ScriptSentence : public PatternWordServices {
public:
    explicit ScriptSentence(std::vector<ScriptWord> words) : words_(std::move(words)) {}
    uint16_t Count() const { return static_cast<uint16_t>(words_.size()); }
    // Counts category tests only. The memo test compares it between two runs, so a category test
    // that bypassed the counter would distort that comparison.
    int calls = 0;

    int32_t HasCategory(uint16_t word, int, uint16_t code, bool* out) override {
        ++calls;
        *out = word < words_.size() && words_[word].categories.count(code);
        return 0;
    }
    // The matcher passes code page 866, so the scripted word is converted to it. The comparison is
    // exact, capitals included: "Я" does not equal "я".
    int32_t TextEquals(uint16_t word, int, const char* text, bool* out) override {
        *out = word < words_.size() && test::RusText(words_[word].text) == text;
        return 0;
    }
    // Here the conversion goes the other way, since the lemma sets are kept in UTF-8.
    int32_t HasLemma(uint16_t word, int, const char* name, bool* out) override {
        *out = word < words_.size() && words_[word].lemmas.count(test::RusUtf8(name));
        return 0;
    }
    int32_t MatchArticle(uint16_t, int, const char*, bool* out) override {
        *out = false;
        return 0;
    }
    int32_t PartCount(uint16_t, uint16_t* out) override {
        *out = 1;
        return 0;
    }
    // The unnamed bool is ignored and the plain answer given. For "?!558" the script still says
    // true for стол, and it is the matcher that turns this into a failure.
    int32_t ModelCheck(uint16_t word, int, uint16_t code, bool, bool* out) override {
        // 558 genitive: the scripted genitive words carry category 100.
        *out = code == 558 && word < words_.size() && words_[word].categories.count(100);
        return 0;
    }
    int32_t FeatureCode(uint16_t, const uint8_t*, bool* out) override {
        *out = false;
        return 0;
    }
    // Looks at the first letter only, in UTF-8: capitals А to Я are D0 90 to D0 AF, small letters
    // start at D0 B0. "Я" is D0 AF and counts as a capital; "п" of "положил" is D0 BF and does
    // not.
    int32_t NotAllLowerCase(uint16_t word, bool* out) override {
        *out = word < words_.size() && static_cast<uint8_t>(words_[word].text[0]) == 0xD0 &&
               static_cast<uint8_t>(words_[word].text[1]) < 0xB0;
        return 0;
    }
    // With found set to false the other outputs are left unwritten, so a caller may read them only
    // after a true answer.
    int32_t InnerPhrase(uint16_t, uint16_t, bool* found, uint16_t*, uint8_t*) override {
        *found = false;
        return 0;
    }
    int32_t SpanAroundInnerPhrase(uint16_t, uint16_t, bool* out) override {
        *out = false;
        return 0;
    }
    int32_t CompactTextAfter(uint16_t word, std::string* out) override {
        *out = word < words_.size() ? words_[word].after : "";
        return 0;
    }

private:
    std::vector<ScriptWord> words_;
};

// Refuses every article reference, so the patterns compiled in this file must do without them.
class NoArticles : public ArticleResolver {
public:
    bool Resolve(const std::string&, const std::string&, std::string*, int*,
                 std::string* why) const override {
        *why = "none here";
        return false;
    }
    bool IsPinnedClass(int) const override { return true; }
};

// One 'a' entry with the given functors and pattern, compiled plainly.
struct Compiled {
    // The compiled sections are kept beside the readers opened over their bytes, so that the bytes
    // live at least as long as the readers.
    CompiledPatterns sections;
    PatternNodes record;
    FunctorSection functors;
};

bool CompileBlock(const std::string& functors, const std::string& head, const std::string& pattern,
                  Compiled* out) {
    // The functors go straight in front of "rule", so a non-empty text must end with its own line
    // break, as "functor prep: #2\n" does.
    const std::string source =
        functors + "rule 22\nentry 97a \"t\"\nrecord\n  " + head + ": " + pattern + "\nend\n";
    std::string error;
    PatternCompileOptions options;
    // The bytes are read by hand below, which needs them in plain form.
    options.scramble = false;
    if (!CompilePatterns({{"m.pat", source}}, NoArticles(), options, &out->sections, &error)) {
        ADD_FAILURE() << error << "\n" << source;
        return false;
    }
    const test::Bytes& p = out->sections.pattern;
    // Bytes 9 to 12 hold the entry's offset, high byte first: 0, 0, 1, 44 would give 256 + 44 =
    // 300. The cast keeps the shift of the top byte out of the sign bit of an int.
    const uint32_t entry = static_cast<uint32_t>(p[9]) << 24 | p[10] << 16 | p[11] << 8 | p[12];
    size_t at = entry;
    // The entry opens with a text that ends in CR LF; the record follows directly after these two
    // bytes.
    while (!(p[at] == '\r' && p[at + 1] == '\n'))
        ++at;
    at += 2;
    // Opened over the sections in *out, not over a local copy, so the functors remain usable after
    // the return.
    out->functors = FunctorSection(out->sections.functor.data(), out->sections.functor.size());
    return out->record.OpenRecord(p.data() + at, p.size() - at);
}

struct Span {
    int32_t code;
    bool hit;
    uint16_t first, last;
    // All four fields count, so a miss must also report 0 for its first and last word.
    bool operator==(const Span&) const = default;
};

// GoogleTest uses this to print a Span when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Span& s) {
    return os << "{code " << s.code << ", hit " << s.hit << ", " << s.first << ".." << s.last
              << "}";
}

// Runs one block over the sentence. Without a memo from the caller each run gets a fresh one, so
// no result is carried over. The sentence needs at least one word when the block is not anchored,
// since 0 - 1 would become 65535 as a bound.
Span Match(ScriptSentence& sentence, const Compiled& c, FunctorMemo* memo = nullptr,
           bool anchored = false, uint16_t bound = 0, BracketList* brackets = nullptr) {
    FunctorMemo own;
    PatternMatchInput input;
    input.services = &sentence;
    input.functors = &c.functors;
    input.memo = memo ? memo : &own;
    input.wordCount = sentence.Count();
    // An unanchored block is bounded by the last word, 8 in the nine-word sentence; an anchored
    // one by the trigger word.
    input.bound = anchored ? bound : static_cast<uint16_t>(sentence.Count() - 1);
    // Elements are recorded only when the caller hands in a list for them.
    input.recording = brackets != nullptr;
    input.brackets = brackets;
    PatternMatchResult result;
    const int32_t code = MatchPatternBlock(input, c.record, 0, anchored, 1, &result);
    return {code, result.hit, result.first, result.last};
}

// Words count from 0: "книгу" is 2, the doubled "на" 3 and 4, "стол" 5 with a comma after it,
// "устал" 8. The spans in the tests depend on these positions. The doubled "на" gives two starts
// to tell apart, and category 100 on "стол" makes it the genitive word.
ScriptSentence Sentence() {
    // Я положил книгу на на стол , потому что устал
    return ScriptSentence({{"Я", {11}, {"я"}},
                           {"положил", {16}, {"положить"}},
                           {"книгу", {0}, {"книга"}},
                           {"на", {2}, {"на"}},
                           {"на", {2}, {"на"}},
                           {"стол", {0, 100}, {"стол"}, ","},
                           {"потому", {7}, {"потому"}},
                           {"что", {3}, {"что"}},
                           {"устал", {16}, {"устать"}}});
}

TEST(PatternMatcher, ConstructsMatchWhatTheirAuthorMeans) {
    // "#2 #0 ?558" fails from word 3, because word 4 has category 2 and not 0, and then matches
    // from word 4 as 4..5. In the optional case "книгу" could match with a single "на" as 2..3,
    // but 2..4 is wanted: the optional word is taken when it fits.
    const struct {
        const char* functors;
        const char* head;
        const char* pattern;
        // The reported span can be narrower than the match. "<<" moves its start: "на" << "на" #0
        // matches words 3 to 5 but reports 4..5. ">>" ends it early: "на" "на" >> #0 reports 3..4.
        Span want;
    } kCases[] = {
        {"", "pattern", "\"на\" \"на\"", {0, true, 3, 4}},
        {"", "pattern", "\"на\" \"стол\"", {0, true, 4, 5}},
        {"", "pattern", "\"стол\" \"на\"", {0, false, 0, 0}},
        {"", "pattern", "#2 #0 ?558", {0, true, 4, 5}},   // the genitive condition
        {"", "pattern", "#2 #0 ?!558", {0, false, 0, 0}}, // negated: стол is genitive here
        {"", "pattern", "<книга> _ _", {0, true, 2, 4}},
        {"", "pattern", "{ #11 / #0 } #2", {0, true, 2, 3}}, // the first alternative fails
        {"", "pattern", "{ \"на\" ~ \"на\" } #0", {0, true, 3, 5}},
        {"", "pattern", "\"книгу\" [ \"на\" ] \"на\"", {0, true, 2, 4}},
        {"", "pattern", "\"стол\" p\",\" \"потому\"", {0, true, 5, 6}},
        {"", "pattern", "\"стол\" p{ p\";\" / p\",\" } \"потому\"", {0, true, 5, 6}},
        {"", "pattern", "\"стол\" p{ p\";\" / p\":\" } \"потому\"", {0, false, 0, 0}},
        {"", "pattern", "^ #11", {0, true, 0, 0}},
        {"", "pattern", "#16 $", {0, true, 8, 8}},
        {"", "pattern", "\"на\" << \"на\" #0", {0, true, 4, 5}},
        {"", "pattern", "\"на\" \"на\" >> #0", {0, true, 3, 4}},
        {"", "pattern", "\"на\" report\"\" \"на\"", {0, true, 3, kPatternReportLast}},
        {"functor prep: #2\n", "pattern", "&prep &prep #0", {0, true, 3, 5}},
        {"functor noun: #0 ?558\n", "pattern", "#2 &noun", {0, true, 4, 5}},
    };
    for (const auto& c : kCases) {
        Compiled compiled;
        ASSERT_TRUE(CompileBlock(c.functors, c.head, c.pattern, &compiled)) << c.pattern;
        ScriptSentence sentence = Sentence();
        EXPECT_EQ(Match(sentence, compiled), c.want) << c.pattern;
    }
}

TEST(PatternMatcher, AnAnchoredBlockStartsAtTheTriggerLessItsAnchor) {
    Compiled compiled;
    ASSERT_TRUE(CompileBlock("", "pattern anchor 1", "\"на\" \"на\"", &compiled));
    ScriptSentence sentence = Sentence();
    // With anchor 1 and trigger 4 the first start tried is 4 - 1 = 3, where "на на" begins.
    EXPECT_EQ(Match(sentence, compiled, nullptr, true, 4), (Span{0, true, 3, 4}));
    // Start words run from the trigger less the anchor up to the trigger: with "книгу" as the
    // trigger neither "положил" nor "книгу" begins "на на".
    EXPECT_EQ(Match(sentence, compiled, nullptr, true, 2), (Span{0, false, 0, 0}));
    // A bound past the words.
    PatternMatchInput input;
    // No functors or memo are given: the bound 20 lies past the nine words, and the call is
    // expected to return its code for that.
    input.services = &sentence;
    input.wordCount = sentence.Count();
    input.bound = 20;
    PatternMatchResult result;
    EXPECT_EQ(MatchPatternBlock(input, compiled.record, 0, true, 1, &result),
              kPatternBoundPastWords);
}

TEST(PatternMatcher, FunctorResultsAreMemoisedAndANegatedCallAgreesEitherWay) {
    Compiled compiled;
    ASSERT_TRUE(CompileBlock("functor noun: #0\n", "pattern", "\"на\" ( !| &noun ) #0", &compiled));
    ScriptSentence fresh = Sentence();
    // One memo serves both runs. This is valid only because both sentences hold the same words, so
    // an answer kept for a word fits the other sentence too.
    FunctorMemo memo;
    const Span first = Match(fresh, compiled, &memo);
    const int callsFresh = fresh.calls;
    ScriptSentence again = Sentence();
    const Span second = Match(again, compiled, &memo);
    EXPECT_EQ(first, second);
    // Fewer calls are asked for, not zero: the "#0" after the group stands in the pattern itself
    // and is not a functor result.
    EXPECT_LT(again.calls, callsFresh) << "the memo answers the functor";
}

TEST(PatternMatcher, RecordingListsTheStarredAndPlainElements) {
    Compiled compiled;
    ASSERT_TRUE(CompileBlock("", "pattern", "#2 #0", &compiled));
    ScriptSentence sentence = Sentence();
    BracketList brackets;
    // The match covers words 4 and 5, so the first recorded element must be word 4 and the second
    // word 5.
    ASSERT_EQ(Match(sentence, compiled, nullptr, false, 0, &brackets), (Span{0, true, 4, 5}));
    uint16_t first = 0, last = 0;
    ASSERT_EQ(FindBracket(brackets, 1, 2, &first, &last), 0);
    EXPECT_EQ(first, 4);
    ASSERT_EQ(FindBracket(brackets, 2, 2, &first, &last), 0);
    EXPECT_EQ(first, 5);
    ASSERT_EQ(FindBracket(brackets, 2, 1, &first, &last), 0);
    EXPECT_EQ(first, 5);
    // The pattern has two elements, so asking for a third returns this code instead of a position.
    EXPECT_EQ(FindBracket(brackets, 3, 2, &first, &last), kPatternBracketsFull);
}

TEST(PatternMatcher, ARunStartedPastTheWordsEndsAtItsFirstWordTest) {
    Compiled compiled;
    ASSERT_TRUE(CompileBlock("", "pattern", "_", &compiled));
    ScriptSentence sentence = Sentence();
    PatternMatchInput input;
    input.services = &sentence;
    input.wordCount = sentence.Count();
    // Word 9 is one past the last, 8. Started there directly at a node, the run ends with code 0
    // and no hit, unlike a block whose bound lies past the words.
    input.bound = input.wordCount;
    PatternMatchResult result;
    // Node 2 is the first element: nodes 0 and 1 come before the elements of a block, as in the
    // records written by hand below.
    ASSERT_EQ(MatchPatternNode(input, compiled.record, 2, input.wordCount, 1, &result), 0);
    EXPECT_FALSE(result.hit);
    EXPECT_FALSE(result.more);
}

// Records written by hand: what the compiler never writes ends the run with a code.
test::Bytes Record(std::vector<std::pair<uint8_t, uint16_t>> nodes, const std::string& data) {
    // The layout is a two-byte length, low byte first, then three bytes a node (kind, operand low,
    // operand high), then the data. The length covers everything, itself included, so it is filled
    // in last: five nodes without data give 2 + 15 = 17, stored as 11 00 in hex.
    test::Bytes out(2, 0);
    for (const auto& [kind, operand] : nodes) {
        out.push_back(kind);
        out.push_back(static_cast<uint8_t>(operand));
        out.push_back(static_cast<uint8_t>(operand >> 8));
    }
    // Only the characters of the string are added, without a closing NUL. The case of the
    // unterminated literal rests on this.
    out.insert(out.end(), data.begin(), data.end());
    out[0] = static_cast<uint8_t>(out.size());
    out[1] = static_cast<uint8_t>(out.size() >> 8);
    return out;
}

TEST(PatternMatcher, MalformedRecordsEndWithTheirCode) {
    // The operand of the kind 14 head names the block's last node: 3 in the records of five nodes,
    // 4 in the one with a compound. A word literal's operand is an offset into the data area, so
    // 40 points far beyond the single byte there.
    const struct {
        test::Bytes record;
        int32_t code;
    } kCases[] = {
        // A word literal past the data area.
        {Record({{14, 3}, {7, 1}, {6, 40}, {15, 0xFFFF}, {16, 0}}, "x\0"), kPatternMalformed},
        // A literal without its NUL.
        {Record({{14, 3}, {7, 1}, {6, 0}, {15, 0xFFFF}, {16, 0}}, "xy"), kPatternMalformed},
        // Kind 40 as an element.
        {Record({{14, 3}, {7, 1}, {40, 0}, {15, 0xFFFF}, {16, 0}}, ""), kPatternBadElement},
        // A block head of another kind.
        {Record({{9, 3}, {7, 1}, {7, 0}, {15, 0xFFFF}, {16, 0}}, ""), kPatternBadBlockHead},
        // A compound whose end is not a group end.
        {Record({{14, 4}, {7, 1}, {8, 3}, {7, 0}, {15, 0xFFFF}, {16, 0}}, ""), kPatternBadGroup},
        // A functor call without a functor section.
        {Record({{14, 3}, {7, 1}, {0, 0}, {15, 0xFFFF}, {16, 0}}, ""), kPatternMalformed},
    };
    for (const auto& c : kCases) {
        PatternNodes nodes;
        // Each of these records opens; what is wrong with it comes out only when the matcher
        // reaches the node in question.
        ASSERT_TRUE(nodes.OpenRecord(c.record.data(), c.record.size()));
        ScriptSentence sentence = Sentence();
        PatternMatchInput input;
        input.services = &sentence;
        input.wordCount = sentence.Count();
        // The functors are left unset for all cases; the last one depends on that.
        input.bound = 8;
        PatternMatchResult result;
        EXPECT_EQ(MatchPatternBlock(input, nodes, 0, false, 1, &result), c.code);
    }
    // A record without a kind-16 node, or a length below 5, does not open.
    PatternNodes nodes;
    // At 2 + 9 = 11 bytes this record is long enough, so the missing end node alone must make it
    // fail.
    const test::Bytes noEnd = Record({{14, 2}, {7, 1}, {15, 0xFFFF}}, "");
    EXPECT_FALSE(nodes.OpenRecord(noEnd.data(), noEnd.size()));
    // Its length field agrees with its real size of 3 bytes, so it is the minimum length that
    // refuses it.
    const uint8_t tiny[] = {3, 0, 16};
    EXPECT_FALSE(nodes.OpenRecord(tiny, sizeof tiny));
}

TEST(PatternMatcher, AFunctorCycleWrittenByHandEndsAtTheNestingBound) {
    // Functor 0: node 0 names its last node, the body calls functor 0 again.
    test::Bytes functor(kFunctorBase, 0);
    for (const auto& [kind, operand] :
         std::vector<std::pair<uint8_t, uint16_t>>{{14, 3}, {0, 0}, {15, 0xFFFF}, {16, 0}}) {
        // The nodes follow kFunctorBase zero bytes and use the same three-byte form as a record.
        functor.push_back(kind);
        functor.push_back(static_cast<uint8_t>(operand));
        functor.push_back(static_cast<uint8_t>(operand >> 8));
    }
    const FunctorSection functors(functor.data(), functor.size());
    const test::Bytes record = Record({{14, 3}, {7, 1}, {0, 0}, {15, 0xFFFF}, {16, 0}}, "");
    PatternNodes nodes;
    ASSERT_TRUE(nodes.OpenRecord(record.data(), record.size()));
    ScriptSentence sentence = Sentence();
    FunctorMemo memo;
    PatternMatchInput input;
    input.services = &sentence;
    input.functors = &functors;
    input.memo = &memo;
    input.wordCount = sentence.Count();
    input.bound = 8;
    PatternMatchResult result;
    // The functor calls itself without moving to another word, so nothing in the sentence would
    // end the recursion. The nesting bound turns it into an ordinary code.
    EXPECT_EQ(MatchPatternBlock(input, nodes, 0, false, 1, &result), kPatternMalformed);
}

TEST(PatternIndexLines, LinesNameTheirRecordAndAreTriedInDigitOrder) {
    GramPatternRuleId ids[3] = {};
    std::strcpy(ids[0].digits, "96");
    ids[0].letter = 'i';
    ids[0].groupOffset = 5000;
    ids[0].groupSize = 300;
    std::strcpy(ids[1].digits, "100");
    ids[1].letter = 'i';
    ids[1].groupOffset = 9000;
    ids[1].groupSize = 0; // not in the directory
    std::strcpy(ids[2].digits, "100");
    ids[2].letter = 'i';
    ids[2].groupOffset = 12000;
    ids[2].groupSize = 40;
    uint32_t offset = 0;
    int index = -1;
    // The number in a line is relative to the group of its id: 5000 + 120 = 5120. The condition
    // after it plays no part in finding the record.
    ASSERT_EQ(ParseIndexLine("VI 96 120 !x", ids, 3, &offset, &index), 0);
    EXPECT_EQ(offset, 5120u);
    EXPECT_EQ(index, 0);
    // Two ids are called 100. The one with group size 0 is passed over, which gives 12000 + 8 =
    // 12008 and index 2.
    ASSERT_EQ(ParseIndexLine("VI 100 8", ids, 3, &offset, &index), 0);
    EXPECT_EQ(offset, 12008u) << "the first id of that number with an entry";
    EXPECT_EQ(index, 2);
    // In turn: a number with no id, an empty number, a letter inside the offset, no offset at all,
    // and a number of five digits.
    for (const char* bad : {"VI 97 8", "VI  8", "VI 96 1x2", "VI 96", "VI 12345 1"})
        EXPECT_EQ(ParseIndexLine(bad, ids, 3, &offset, &index), 4) << bad;

    PatternIndexList list;
    // Inserting a record that is already listed still succeeds but adds nothing, even when the
    // conditions differ: "VI 96 120 ^A" does not appear beside "VI 96 120".
    for (const char* line : {"VI 100 8", "VI 96 120", "VI 96 20 !x", "VI 96 120", "VI 96 120 ^A"})
        EXPECT_TRUE(list.Insert(line));
    // Numbers are ordered by value, not as text: 96 before 100 and 20 before 120. Each line ends
    // in a NUL, the last included, so the length is 12 + 10 + 9 = 31.
    EXPECT_EQ(list.Bytes(), std::string("VI 96 20 !x\0VI 96 120\0VI 100 8\0", 31));
    PatternIndexList full;
    int held = 0;
    // The list is filled until Insert refuses. "VI 96 1000" has 10 characters and a NUL; 272 lines
    // take 2992 bytes, and one more would need 3003. The numbers stay at four digits throughout,
    // so each line is equally long.
    for (int i = 0; full.Insert(("VI 96 " + std::to_string(1000 + i)).c_str()); ++i)
        ++held;
    EXPECT_EQ(held, 2999 / 11) << "11 bytes a line";
    EXPECT_LE(full.Bytes().size(), kPatternIndexListBytes);
}

TEST(PatternIndexLines, ConditionsOnTheTriggerWord) {
    ScriptSentence sentence = Sentence(); // "стол" (word 5) is followed by ",", carries 558
    // The first field is the word's position and the last its first letter in code page 866: E1 is
    // "с", AD is "н".
    const IndexLineTrigger stol{5, 1, 0xE1};
    const IndexLineTrigger na{3, 1, 0xAD};
    const struct {
        // The literals are split after \xFB because a hex escape takes in all hex digits that
        // follow, and "558" would become part of it. The 558 condition is answered by the script's
        // ModelCheck: true for word 5, which has category 100, false for word 3.
        std::string line;
        IndexLineTrigger trigger;
        bool holds;
    } kCases[] = {
        {"VI 96 1", stol, true},
        {"VI 96 1 !" + test::RusText("стол"), stol, true},
        {"VI 96 1 !" + test::RusText("стул"), stol, false},
        {"VI 96 1 !" + test::RusText("на"), stol, false}, // the first letter differs
        {"VI 96 1 \xFB"
         "558",
         stol, true},
        {"VI 96 1 \xFB"
         "10558",
         stol, false},
        {"VI 96 1 \xFB"
         "558",
         na, false},
        {"VI 96 1 ^D", stol, true},
        {"VI 96 1 ^C", stol, false},
        {"VI 96 1 ^AC", na, true},
        {"VI 96 1 ^B", na, false},
    };
    for (const auto& c : kCases) {
        // Starts as the opposite of what is expected, so an answer that is never written fails the
        // check.
        bool holds = !c.holds;
        ASSERT_EQ(IndexLineConditionsHold(c.line.c_str(), c.trigger, &sentence, &holds), 0);
        EXPECT_EQ(holds, c.holds) << test::RusUtf8(c.line);
    }
}

TEST(PatternBuiltIns, JoinedWordsByKindAndTheirBound) {
    const std::set<std::string> dictionary = {test::RusText("съездить"), test::RusText("кто-то"),
                                              test::RusText("прекрасный")};
    // Returns a code and gives its answer through out, as the word services do.
    const DictionaryWordTest isWord = [&](const std::string& text, bool* out) {
        *out = dictionary.count(text) > 0;
        return 0;
    };
    const struct {
        const char* first;
        const char* second;
        // The kind tells which joined form is in the dictionary: 1 for the two parts as they are,
        // 2 with a hyphen between them, 3 with "ъ" between them, as in "съездить". 0 means that
        // none was found.
        int kind;
    } kCases[] = {{"с", "ездить", 3}, {"кто", "то", 2}, {"пре", "красный", 1}, {"стол", "стул", 0}};
    for (const auto& c : kCases) {
        int kind = -1;
        ASSERT_EQ(CheckJoinedWords(test::RusText(c.first), test::RusText(c.second), isWord, &kind),
                  0);
        EXPECT_EQ(kind, c.kind) << c.first;
    }
    int kind = -1;
    const std::string long29(29, '\xA0');
    // This dictionary accepts any text, so the 0 can come only from the length: 29 + 30 = 59
    // bytes.
    ASSERT_EQ(CheckJoinedWords(
                  long29, long29 + "\xA0",
                  [](const std::string&, bool* out) {
                      *out = true;
                      return 0;
                  },
                  &kind),
              0);
    EXPECT_EQ(kind, 0) << "59 bytes together";
}

TEST(PatternMessages, PlaceholdersExpandOverTheRecordedElements) {
    BracketList brackets;
    ASSERT_EQ(brackets.Append(2, 1), 0); // starred: word 1
    ASSERT_EQ(brackets.Append(1, 1), 0); // plain: word 1
    ASSERT_EQ(brackets.Append(1, 2), 0); // plain: words 2..3
    // Append takes only the first word of an element. SetLast then gives the last one its end, so
    // it covers "красивых девушек".
    brackets.SetLast(3);
    // Words are addressed by their position in the sentence, so the elements recorded above must
    // stay within 0 to 3.
    const PatternWordText text = [](uint16_t w) {
        static const char* const kWords[] = {"я", "двое", "красивых", "девушек"};
        return test::RusText(kWords[w]);
    };
    const struct {
        // "*" counts the starred elements and "%" the plain ones. The noun in front of the quoted
        // text follows the element's length, a form of "слово" for one word and of
        // "словосочетание" for several, in the case named after "+". An unknown case falls back to
        // the default form, "!" drops the noun, and a number without an element becomes "?".
        const char* utf8;
        // When set, the text before the placeholder is overwritten from "!Error on dic packing!".
        // The 5 bytes of "Ошиб " become "!Erro" and the placeholder follows; 33 bytes have room
        // for all 22 characters of that text, and the result ends there.
        bool unpacked;
        const char* want;
    } kCases[] = {
        {"*1 лишнее", false, "словом {\"двое\"} лишнее"},
        {"*1! лишнее", false, " {\"двое\"} лишнее"},
        {"нет %2+GEN.", false, "нет словосочетания {\"красивых девушек\"}."},
        {"%1+PREP", false, "слове {\"двое\"}"},
        {"%1+XYZ", false, "словом {\"двое\"}"},
        {"%7 и *3", false, "? и ?"},
        {"Ошиб *1", true, "!Erroсловом {\"двое\"}"},
        {"Очень длинный кусок текста перед *1", true, "!Error on dic packing!"},
    };
    for (const auto& c : kCases) {
        // The byte F2 ends the message. "tail" lies within the range passed in and must still not
        // show up in the result.
        const std::string source = test::RusText(c.utf8) + "\xF2"
                                                           "tail";
        EXPECT_EQ(test::RusUtf8(ExpandPatternMessage(source.data(), source.data() + source.size(),
                                                     brackets, text, c.unpacked)),
                  c.want)
            << c.utf8;
    }
    // 600 bytes of text: cut to 499.
    const std::string longText(600, 'x');
    // This text has no F2, so only the end pointer and the size limit bound it.
    EXPECT_EQ(ExpandPatternMessage(longText.data(), longText.data() + longText.size(), brackets,
                                   text, false)
                  .size(),
              kPatternMessageBytes);
}

} // namespace
} // namespace velt::grambuild
