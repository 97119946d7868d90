/*
 * Tests the suggestion enumerator at three levels: its score and case tables, its edit passes on
 * their own, and whole runs that end in ranked suggestions. For the passes a recording sink stands
 * in for the checker, so candidates show before any look-up. For the whole runs a fixture joins a
 * table-driven checker to a real character class; the enumerator asks that checker about each
 * candidate, and the checker logs every look-up, so a test can also prove which ones were made.
 * The last tests repeat the main cases with the real checker over an invented dictionary and check
 * that no reference is left over.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "store/charclass/charclass.h"
#include "store/charclass/chareuro.h"
#include "morph/check.h"
#include "store/charclass/charrus.h"
#include "morph/langobject.h"
#include "morph/suggest.h"
#include "testsupport/dictfixture.h"

namespace {

// ---------------------------------------------------------------------------------------------
// A checker over a word table: a written word (compared in lower case) gives one reading per
// entry, in the entry's dictionary spelling. Entries marked articlesOnly are found only through
// the article enumerator, the others only through AnalyseWord, so a test can tell the two
// lookups apart.

struct Entry {
    // Compared in lower case on both sides, so the capitals of a table entry or of a candidate do
    // not affect the match; only the spelling carries case into the result.
    const char* written;
    const char* spelling;
    bool articlesOnly = false;
    // 0 keeps the entry's own spelling as the article word. Any other number replaces that word
    // with a common one and becomes the class, so two entries look like forms of one article.
    int16_t article = 0; // readings with the same number share one article
};

// Folds only A to Z. Bytes above the ASCII range pass through, so the Russian words below must
// match byte for byte.
std::string Lower(const char* text) {
    std::string s(text);
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

// Builds one correct reading outside any paradigm. With article 5, "Bord" and "bird" both get the
// article word "shared" and class 5, while the reading's text keeps each one's spelling; that is
// what lets the enumerator see them as one article.
tagAnalysisItem ReadingOf(const Entry& e) {
    tagAnalysisItem r = {};
    std::strncpy(r.article.word, e.spelling, 63);
    r.article.wordLength = static_cast<uint8_t>(std::strlen(e.spelling));
    r.article.classCount = 1;
    r.article.classes[0] = e.article ? e.article : 1;
    if (e.article) std::strncpy(r.article.word, "shared", 63);
    r.article.groupIndex = VELT_GROUP_NO_PARADIGM;
    r.article.addInfoIndex = -1;
    std::strncpy(r.text, e.spelling, 63);
    r.flags = VELT_CHECK_CORRECT;
    r.number = 1;
    return r;
}

// One logged look-up. The log keeps the order of the calls, which the tests use to tell the passes
// apart.
struct Call {
    std::string word;
    uint32_t flags;
    bool articles;
};

// Hands out the readings found for one word, a block of three linked items for each call of Next.
class FakeArts : public CVELT_IEnum {
public:
    explicit FakeArts(std::vector<tagAnalysisItem> readings) : readings_(std::move(readings)) {}

    // Each analysis: the whole word (its part is item 2), the part's template (resting on item
    // 3) and the dictionary reading.
    tagVELTErrorCode Next(void* item, uint64_t* size) override {
        // The end is tested before the room, so an exhausted enumerator reports the end whatever
        // size was passed.
        if (at_ >= readings_.size()) {
            *size = 0;
            return VELT_E_END_OF_DATA;
        }
        // The position has not moved yet, so after this error the caller can come back with more
        // room and get the same reading.
        if (*size < 3) {
            *size = 3;
            return VELT_E_BUFFER_TOO_SMALL;
        }
        auto* out = static_cast<tagAnalysisItem*>(item);
        const tagAnalysisItem& r = readings_[at_++];
        out[0] = r;
        // Item numbers count from 1: 2 means out[1] and 3 means out[2], so the chain runs from the
        // whole word through the template to the dictionary reading.
        out[0].article.classCount = 1;
        out[0].article.classes[0] = 2;
        out[1] = tagAnalysisItem{};
        out[1].article.classCount = 1;
        out[1].article.classes[0] = 3;
        out[2] = r;
        *size = 3;
        return VELT_OK;
    }
    tagVELTErrorCode Skip(uint64_t count) override {
        // May run past the last reading; the >= in Next turns that into the end of the data.
        at_ += count;
        return VELT_OK;
    }

protected:
    ~FakeArts() = default;

private:
    std::vector<tagAnalysisItem> readings_;
    size_t at_ = 0;
};

// Only AnalyseWord, EnumArticles and EnumSuggestions do real work. The two plain checks report 0
// with success, and the reserved calls clear their output and report that they are not supported.
class FakeCheck : public CVELT_ICheck {
public:
    explicit FakeCheck(std::vector<Entry> entries) : entries_(std::move(entries)) {}

    tagVELTErrorCode CheckWord(const tagVocListEntry*, uint64_t, const char*, uint32_t,
                               uint32_t* result) override {
        *result = 0;
        return VELT_OK;
    }
    tagVELTErrorCode AnalyseWord(const tagVocListEntry*, uint64_t, const char* word, uint32_t flags,
                                 tagAnalysisItem* readings, uint64_t* count) override {
        // Logged before anything can fail, so refused calls and calls with too little room count
        // as well. ManyReadingsGrowTheBuffer relies on this when it expects two calls for one
        // word.
        calls.push_back({word, flags, false});
        if (failWith != VELT_OK) return failWith;
        const std::vector<tagAnalysisItem> found = Find(word, false);
        // The count is the room on the way in and the number found on the way out, so the room
        // must be saved before it is overwritten. With 25 readings and room for 20 nothing is
        // copied, and the caller learns that it needs 25.
        const uint64_t room = *count;
        *count = found.size();
        if (found.size() > room) return VELT_E_BUFFER_TOO_SMALL;
        for (size_t i = 0; i < found.size(); ++i)
            readings[i] = found[i];
        return VELT_OK;
    }
    tagVELTErrorCode Reserved1(void** out) override {
        *out = nullptr;
        return VELT_E_NOT_SUPPORTED;
    }
    tagVELTErrorCode CheckByArticles(const tagVocListEntry*, uint64_t, const char*, uint32_t,
                                     uint32_t* result) override {
        *result = 0;
        return VELT_OK;
    }
    tagVELTErrorCode EnumArticles(const tagVocListEntry*, uint64_t, const char* word,
                                  uint32_t flags, CVELT_IEnum** out) override {
        // This look-up does not consult failWith, so a test can make the analysis fail while the
        // look-up by articles still works.
        calls.push_back({word, flags, true});
        FakeArts* arts = nullptr;
        const tagVELTErrorCode made = NewComponent(&arts, Find(word, true));
        *out = arts;
        return made;
    }
    tagVELTErrorCode Reserved2(void** out) override {
        *out = nullptr;
        return VELT_E_NOT_SUPPORTED;
    }

    tagVELTErrorCode EnumSuggestions(const tagVocListEntry* list, uint64_t count, const char* word,
                                     uint32_t flags, CVELT_IEnum** out) override {
        return CreateEnumSuggestions(nullptr, out, this, chars, nullptr, list, count, word, flags);
    }

    CVELT_IChar* chars = nullptr; // not referenced
    std::vector<Call> calls;
    // Any value but VELT_OK is returned by each AnalyseWord call, with the caller's count left as
    // it was.
    tagVELTErrorCode failWith = VELT_OK;

protected:
    ~FakeCheck() = default;

private:
    // With articles true, every entry for the word matches, marked or not; with false, the marked
    // ones are left out. A word that only the article look-up may find therefore needs the mark.
    std::vector<tagAnalysisItem> Find(const char* word, bool articles) const {
        std::vector<tagAnalysisItem> found;
        for (const Entry& e : entries_) {
            if (Lower(e.written) == Lower(word) && (articles || !e.articlesOnly))
                found.push_back(ReadingOf(e));
        }
        return found;
    }
    std::vector<Entry> entries_;
};

// Owns one reference and gives it back at the end of the scope. Copying is deleted because two
// owners would release the same reference twice; the pointer is open so that it can serve as an
// output argument.
template <class T> struct Ref {
    T* p = nullptr;
    Ref() = default;
    Ref(const Ref&) = delete;
    ~Ref() { ReleaseAndClear(&p); }
    T* operator->() const { return p; }
};

struct Suggestion {
    std::string text;
    int score;
    uint32_t kind;
    uint32_t flags;
    uint32_t caseKind;
};

// The English letters on the neutral class: "'abcdefghijklmnopqrstuvwxyz-".
struct Fixture {
    // Members are destroyed in reverse order, so the enumerator goes first, then the character
    // class and the checker it was working with.
    Ref<FakeCheck> check;
    Ref<CVELT_IChar> chars;
    Ref<CVELT_IEnum> e;

    explicit Fixture(std::vector<Entry> entries) {
        EXPECT_EQ(NewComponent(&check.p, std::move(entries)), VELT_OK);
        // NewComponent fills a pointer of the concrete class, so the object is made through a
        // local one and its single reference then passes to chars.
        CVELT_CharEng* eng = nullptr;
        EXPECT_EQ(NewComponent(&eng, nullptr, static_cast<uint16_t>(1033)), VELT_OK);
        chars.p = eng;
    }
    tagVELTErrorCode Start(const char* word, uint32_t flags = 0) {
        // Releases the enumerator of an earlier Start, so one fixture can run many typed words in
        // turn. The checker's log is not cleared between them.
        ReleaseAndClear(&e.p);
        // No vocabulary list is given, since the fake checker ignores it.
        return CreateEnumSuggestions(nullptr, &e.p, check.p, chars.p, nullptr, nullptr, 0, word,
                                     flags);
    }
    CEnumSuggestions* Enum() const { return static_cast<CEnumSuggestions*>(e.p); }
    // Every suggestion until 60.
    std::vector<Suggestion> All() {
        std::vector<Suggestion> out;
        for (;;) {
            char text[64];
            // The first field is the room for the text and the third is the buffer it is written
            // to, so both must describe the same array.
            tagSuggestionItem item = {sizeof(text), 0, text, 0, 0, 0, 0};
            // Set again for each call because Next writes to it, and it accepts no size other than
            // 40.
            uint64_t size = 40;
            const tagVELTErrorCode r = e->Next(&item, &size);
            if (r == VELT_E_END_OF_DATA) break;
            EXPECT_EQ(r, VELT_OK);
            // A failed EXPECT does not leave the loop, so without this break a lasting error would
            // repeat for ever.
            if (r != VELT_OK) break;
            out.push_back({text, item.score, item.editKind, item.editFlags, item.caseKind});
        }
        return out;
    }
};

// ---------------------------------------------------------------------------------------------
// Tables

TEST(SuggestTables, PassScoresAndCasePenalties) {
    // The edit flags refine the score within a pass. In pass 4, for example, flag 1 gives 238,
    // flag 2 gives 241 and neither gives 237. Pass 10 lies past the last row and scores 0.
    const struct {
        uint32_t pass, flags;
        int score;
    } scores[] = {
        {0, 0, 255},    {1, 0x10, 245}, {2, 0x21, 242}, {2, 0x22, 240}, {2, 0x20, 238},
        {3, 0x61, 242}, {4, 1, 238},    {4, 2, 241},    {4, 0, 237},    {5, 0x40, 245},
        {5, 1, 225},    {6, 1, 215},    {6, 2, 235},    {6, 0x40, 245}, {6, 0x41, 215},
        {6, 0, 213},    {7, 3, 221},    {8, 0, 200},    {9, 8, 225},    {10, 0, 0},
    };
    for (const auto& c : scores) {
        SCOPED_TRACE(c.pass);
        EXPECT_EQ(SuggestPassScore(c.pass, c.flags), c.score);
    }
    EXPECT_EQ(SuggestPassRow(0)->kind, 0xFFFFFFFFu);
    EXPECT_EQ(SuggestPassRow(8)->kind, 6u);
    EXPECT_EQ(SuggestPassRow(9)->flags, VELT_EDIT_SPLIT);
    EXPECT_EQ(SuggestPassRow(10), nullptr);
    // The row is the case of the typed word, the column that of the word found: 0 lower case, 1
    // capital initial, 2 capitals throughout, 3 mixed with a small first letter, 4 mixed with a
    // capital one. Lower case typed and "Bird" found is row 0, column 1, so it costs 10; "wIrd"
    // typed and "Bird" found is row 3, column 1, so it costs 128.
    const int penalty[5][5] = {{0, -10, -20, -20, -128},
                               {0, 0, -10, -128, -10},
                               {0, 0, 0, 0, 0},
                               {-20, -128, -20, 0, -128},
                               {-128, -20, -20, 0, 0}};
    for (int t = 0; t < 5; ++t) {
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(SuggestCasePenalty(t, c), penalty[t][c]) << t << "," << c;
    }
    // A case kind outside the table costs nothing.
    EXPECT_EQ(SuggestCasePenalty(5, 0), 0);
}

// ---------------------------------------------------------------------------------------------
// The passes alone

struct Recorder final : CSuggestionSink {
    // Candidates in the order offered, each with its look-up mode. Since TryCandidate accepts them
    // all, no pass is cut short by an error.
    std::vector<std::pair<std::string, int32_t>> seen;
    tagVELTErrorCode TryCandidate(const char* text, int32_t mode) override {
        seen.push_back({text, mode});
        return VELT_OK;
    }
};

// Runs the steps of one pass; the steps it took come back in steps.
std::vector<std::pair<std::string, int32_t>> RunPass(uint32_t pass, const char* word,
                                                     const char* alphabet, uint32_t flags,
                                                     bool handedOut, int* steps = nullptr) {
    CSuggestionPasses passes;
    // Only the bit of the wanted pass is set, so the earlier passes should step by without
    // offering anything.
    passes.Setup(word, alphabet, 1u << pass, flags);
    Recorder sink;
    // The skipped passes share the sink with the wanted one, so a candidate leaking from one of
    // them would show up in the result and fail the comparison.
    while (!passes.Done() && passes.Pass() < pass)
        EXPECT_EQ(passes.Step(&sink, handedOut), VELT_OK);
    int n = 0;
    // A pass that declines to work still takes one step, so a step count of 1 does not by itself
    // mean that candidates were offered.
    while (!passes.Done() && passes.Pass() == pass) {
        EXPECT_EQ(passes.Step(&sink, handedOut), VELT_OK);
        ++n;
    }
    if (steps) *steps = n;
    return sink.seen;
}

// The passes do not repeat each other's work. Inserting into "ab" gives neither "aab" nor "abb",
// which doubling covers, and dropping a letter from "aab" gives only "aa", since "ab" belongs to
// pass 3.
TEST(SuggestPasses, CandidatesOfEachPass) {
    using Seen = std::vector<std::pair<std::string, int32_t>>;
    // Edits that change nothing are left out. In pass 4 "abbc" gives "babc" and "abcb" but no swap
    // of the two equal letters. Pass 8 swaps letters that are not neighbours: in "abca" the first
    // and third give "cbaa", the second and fourth "aacb", and the two outer letters are equal and
    // give nothing.
    const struct {
        uint32_t pass;
        const char* word;
        const char* alphabet;
        uint32_t flags;
        // The number beside each text is the look-up mode: 1 for the typed word in pass 1 and for
        // a split at punctuation, 2 where a hyphen is inserted or a double one reduced, 0 for the
        // rest.
        Seen expected;
    } cases[] = {
        {0, "abc", "ab", 0, {{"abc", 0}}},
        {1, "abc", "ab", 0, {{"abc", 1}}},
        {2, "abb", "ab", 0, {{"aabb", 0}, {"abbb", 0}}},
        {3, "aabb", "ab", 0, {{"abb", 0}, {"aab", 0}}},
        {3, "a--b", "ab", 0, {{"a-b", 2}}},
        {3, "aa", "ab", 0, {{"a", 0}}},
        {4, "abbc", "ab", 0, {{"babc", 0}, {"abcb", 0}}},
        {5, "ab", "ab-", 0, {{"bab", 0}, {"-ab", 2}, {"a-b", 2}, {"aba", 0}, {"ab-", 2}}},
        {6, "ab", "abc", 0, {{"bb", 0}, {"cb", 0}, {"aa", 0}, {"ac", 0}}},
        {7, "aab", "ab", 0, {{"aa", 0}}},
        {7, "abc", "ab", 0, {{"bc", 0}, {"ac", 0}, {"ab", 0}}},
        {8, "abca", "ab", 0, {{"cbaa", 0}, {"aacb", 0}}},
        {9, "ab,cd", "ab", 0, {{"ab, cd", 1}}},
        {9, "ab,c,d", "ab", 0, {}},
        {9, ",abc", "ab", 0, {}},
        {9, "abc", "ab", 0, {}},
        {9, "abc", "ab", VELT_SUGGEST_BLANK_EVERYWHERE, {{"a bc", 0}, {"ab c", 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pass) + " " + c.word);
        EXPECT_EQ(RunPass(c.pass, c.word, c.alphabet, c.flags, false), c.expected);
    }
}

// Working by position lets an enumerator that goes step by step pause inside the two longest
// passes.
TEST(SuggestPasses, InsertAndReplaceWorkOnePositionPerStep) {
    int steps = 0;
    RunPass(5, "abcd", "xy", 0, false, &steps);
    EXPECT_EQ(steps, 5); // positions 0 to 4
    RunPass(6, "abcd", "xy", 0, false, &steps);
    // "abcd" has only four letters to replace, yet the pass takes a fifth step, at the end of the
    // word, which offers nothing.
    EXPECT_EQ(steps, 5);
    // Swapping neighbours handles the whole word in a single step.
    RunPass(4, "abcd", "xy", 0, false, &steps);
    EXPECT_EQ(steps, 1);
}

// Two limits apply to inserting and replacing: with the short-edits flag nine letters still run
// and ten do not; once something has been handed out, 31 still run and 32 do not. Splitting stops
// altogether once something has been handed out.
TEST(SuggestPasses, LimitsOfInsertReplaceAndSplit) {
    const std::string ten = "abcdefghij";
    const std::string nine = "abcdefghi";
    const std::string long32(32, 'a');
    const std::string long31(31, 'a');
    const struct {
        uint32_t pass;
        std::string word;
        uint32_t flags;
        bool handedOut;
        bool runs;
    } cases[] = {
        {5, ten, VELT_SUGGEST_SHORT_EDITS, false, false},
        {6, ten, VELT_SUGGEST_SHORT_EDITS, false, false},
        {5, nine, VELT_SUGGEST_SHORT_EDITS, false, true},
        {6, ten, 0, false, true},
        {5, long32, 0, true, false},
        {6, long32, 0, true, false},
        {5, long32, 0, false, true},
        {5, long31, 0, true, true},
        {9, "ab,cd", 0, true, false},
        {9, "ab,cd", 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pass) + " " + c.word);
        int steps = 0;
        const bool ran =
            !RunPass(c.pass, c.word.c_str(), "xy", c.flags, c.handedOut, &steps).empty();
        EXPECT_EQ(ran, c.runs);
        if (!c.runs) {
            // A pass stopped by its limit is left after one step instead of walking through the
            // positions.
            EXPECT_EQ(steps, 1);
        }
    }
}

// The mask and the query flags are settled when the enumerator is created, so no call of Next is
// needed here.
TEST(SuggestPasses, PassMaskOfTheTypedWord) {
    Fixture s(std::vector<Entry>{});
    const struct {
        const char* word;
        // Bit n allows pass n: 0x3FF allows all ten, 0x6 passes 1 and 2, and 0x2 pass 1 alone.
        uint32_t mask;
        uint32_t queryFlags;
    } cases[] = {
        {"a", 0x6, VELT_SUGGEST_QUERY_FLAGS},
        {"ab", 0x3FF, VELT_SUGGEST_QUERY_FLAGS},
        {"a-b-c-d-e-f-g", 0x2, VELT_SUGGEST_QUERY_FLAGS}, // six hyphens
        {"a-b-c-d-e-f", 0x3FF, VELT_SUGGEST_QUERY_FLAGS}, // five
        {"12", 0x3FF, VELT_SUGGEST_QUERY_FLAGS | 0x400},  // no letter
        {"a1", 0x3FF, VELT_SUGGEST_QUERY_FLAGS},          // one character of class 0x80
        {"a12", 0x3FF, VELT_SUGGEST_QUERY_FLAGS | 0x400}, // two
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        ASSERT_EQ(s.Start(c.word), VELT_OK);
        EXPECT_EQ(s.Enum()->PassMask(), c.mask);
        EXPECT_EQ(s.Enum()->QueryFlags(), c.queryFlags);
    }
    ASSERT_EQ(s.Start("ab"), VELT_OK);
    EXPECT_STREQ(s.Enum()->Alphabet(), "'abcdefghijklmnopqrstuvwxyz-");
}

TEST(SuggestPasses, OneLetterWordRunsOnlyPassesOneAndTwo) {
    // "A" is marked for the article look-up, so only pass 1 can find it. "b" is there as bait for
    // the replacing pass.
    Fixture s({{"a", "A", true}, {"aa", "aa"}, {"b", "b"}});
    ASSERT_EQ(s.Start("a"), VELT_OK);
    const std::vector<Suggestion> all = s.All();
    // Pass 1 finds "A" by articles, pass 2 doubles the letter; pass 0 ("a" analysed) and pass
    // 6 (which would give "b") do not run.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].text, "A");
    // Pass 1 scores 245, and the change of case costs 1 there.
    EXPECT_EQ(all[0].score, 244);
    EXPECT_EQ(all[1].text, "aa");
    for (const Call& call : s.check->calls)
        EXPECT_NE(call.word, "b");
}

TEST(SuggestPasses, SixHyphensRunOnlyPassOne) {
    // The second entry is what doubling the last letter would find; it must stay out because pass
    // 2 is off.
    Fixture s({{"a-b-c-d-e-f-g", "A-b-c-d-e-f-g", true}, {"a-b-c-d-e-f-gg", "a-b-c-d-e-f-gg"}});
    ASSERT_EQ(s.Start("a-b-c-d-e-f-g"), VELT_OK);
    const std::vector<Suggestion> all = s.All();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].text, "A-b-c-d-e-f-g");
    EXPECT_EQ(all[0].score, 244);
    // A single look-up in the log shows that the other passes did not even ask the checker.
    EXPECT_EQ(s.check->calls.size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Suggestions over the word table

TEST(Suggestions, MisspellingsOfEachKind) {
    const std::vector<Entry> dict = {
        {"letter", "letter"}, {"busy", "busy"},   {"the", "the"}, {"word", "word"},
        {"bird", "bird"},     {"cat", "cat"},     {"dog", "dog"}, {"paris", "Paris", true},
        {"idea", "idea"},     {"pilot", "pilot"},
    };
    const struct {
        const char* typed;
        uint32_t flags;
        // Only the best suggestion is compared. "wird", for instance, also reaches "bird", but
        // that scores 215 against 235 for "word".
        const char* first;
        int score;
        // Several passes can share a kind: doubling, inserting and splitting all report 2, and the
        // two passes that drop a letter report 3. The kind alone therefore does not tell which
        // pass found a word.
        uint32_t kind;
        uint32_t editFlags;
    } cases[] = {
        {"leter", 0, "letter", 242, 2, 0x21},  // pass 2, consonants doubled
        {"bussy", 0, "busy", 242, 3, 0x21},    // pass 3
        {"hte", 0, "the", 238, 5, 0x1},        // pass 4, two consonants swapped
        {"ieda", 0, "idea", 237, 5, 0},        // pass 4, a vowel and a consonant
        {"wrd", 0, "word", 225, 2, 0x2},       // pass 5, a vowel inserted
        {"wird", 0, "word", 235, 4, 0x2},      // pass 6, vowel for vowel
        {"wxrd", 0, "word", 213, 4, 0},        // pass 6, a vowel for a consonant
        {"worxd", 0, "word", 221, 3, 0x1},     // pass 7
        {"wdro", 0, "word", 200, 6, 0},        // pass 8
        {"cat,dog", 0, "cat, dog", 225, 2, 8}, // pass 9, the punctuation split
        {"catdog", VELT_SUGGEST_BLANK_EVERYWHERE, "cat dog", 225, 2, 8},
        {"paris", 0, "Paris", 244, 1, 0x10}, // pass 1: a case penalty there is -1
        {"Wird", 0, "Word", 235, 4, 0x2},    // capital initial: capitalised, no penalty
        {"WIRD", 0, "WORD", 235, 4, 0x2},    // capitals throughout
        {"wird", VELT_SUGGEST_CAPITALISE, "Word", 235, 4, 0x2}, // capitalised, kind of "word"
    };
    Fixture s(dict);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_EQ(s.Start(c.typed, c.flags), VELT_OK);
        const std::vector<Suggestion> all = s.All();
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(all[0].text, c.first);
        EXPECT_EQ(all[0].score, c.score);
        EXPECT_EQ(all[0].kind, c.kind);
        EXPECT_EQ(all[0].flags, c.editFlags);
    }
}

TEST(Suggestions, BestFirstThenByText) {
    // "ward" and "word" replace a vowel by a vowel (235), "wir" drops a consonant (221), "bird"
    // and "wild" replace a consonant by a consonant (215). "wir" comes from a later pass than the
    // last two but is ranked above them, and equal scores are ordered by text.
    Fixture s(
        {{"word", "word"}, {"bird", "bird"}, {"wild", "wild"}, {"ward", "ward"}, {"wir", "wir"}});
    ASSERT_EQ(s.Start("wird"), VELT_OK);
    const std::vector<Suggestion> all = s.All();
    std::vector<std::pair<std::string, int>> got;
    for (const Suggestion& x : all)
        got.push_back({x.text, x.score});
    const std::vector<std::pair<std::string, int>> expected = {
        {"ward", 235}, {"word", 235}, {"wir", 221}, {"bird", 215}, {"wild", 215}};
    EXPECT_EQ(got, expected);
}

TEST(Suggestions, CaseOfTheTypedWordDecides) {
    // A lower-case word gets no suggestion in capitals or mixed case outside pass 1; pass 9
    // suggests only lower case.
    Fixture s(
        {{"ward", "WARD"}, {"word", "WoRd"}, {"bird", "Bird"}, {"cat", "Cat"}, {"dog", "dog"}});
    // "WARD" and "WoRd" are one vowel away and would outrank "Bird", but their spellings in
    // capitals and mixed case rule them out.
    ASSERT_EQ(s.Start("wird"), VELT_OK);
    std::vector<Suggestion> all = s.All();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].text, "Bird");
    EXPECT_EQ(all[0].score, 215 - 10);
    EXPECT_EQ(all[0].caseKind, 1u);
    // "dog" would be acceptable, but "Cat" is not in lower case, and one unfit half is enough to
    // drop the split.
    ASSERT_EQ(s.Start("cat,dog"), VELT_OK);
    EXPECT_TRUE(s.All().empty());
    // Mixed case typed with a small first letter: a capital initial costs 128.
    ASSERT_EQ(s.Start("wIrd"), VELT_OK);
    all = s.All();
    // Other words may be suggested too, so "Bird" is looked for by its text and not by its place.
    bool sawBird = false;
    for (const Suggestion& x : all) {
        if (x.text == "Bird") {
            sawBird = true;
            EXPECT_EQ(x.score, 215 - 128);
        }
    }
    EXPECT_TRUE(sawBird);
}

// Each half takes its case from its own typed letters, so "CATDOg" gives "CAT" and, from "DOg",
// "Dog". The penalty depends on the whole typed word: the dictionary words are in lower case, so
// row 3 of the penalty table costs 20 and row 4 costs 128.
TEST(Suggestions, SplitWordsTakeTheCaseOfTheirTypedLetters) {
    Fixture s(std::vector<Entry>{{"cat", "cat"}, {"dog", "dog"}});
    const struct {
        const char* typed;
        const char* expected;
        int score;
    } cases[] = {
        {"catDog", "cat Dog", 225 - 20},  // mixed, small first letter: no capitalising
        {"CATDOg", "CAT Dog", 225 - 128}, // mixed, capital first letter
        {"CATDOG", "CAT DOG", 225},       // capitals throughout
        {"Catdog", "Cat dog", 225},       // capital initial
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_EQ(s.Start(c.typed, VELT_SUGGEST_BLANK_EVERYWHERE), VELT_OK);
        const std::vector<Suggestion> all = s.All();
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].text, c.expected);
        EXPECT_EQ(all[0].score, c.score);
    }
}

TEST(Suggestions, TypedWordItselfIsNeverSuggested) {
    // "Word" typed: pass 0 finds "word", capitalised it equals the typed word.
    Fixture s({{"word", "word"}, {"ford", "ford"}});
    // The comparison with the typed word comes after the case is applied. "ford" becomes "Ford" in
    // the same way, but differs from what was typed and stays.
    ASSERT_EQ(s.Start("Word"), VELT_OK);
    const std::vector<Suggestion> all = s.All();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].text, "Ford");
}

TEST(Suggestions, NoDuplicates) {
    // "pARIS": pass 0 finds "Paris" with the penalty of 128, pass 1 the same text with -1.
    const std::vector<Entry> dict = {{"paris", "Paris"}, {"paris", "Paris", true}};
    Fixture s(dict);
    ASSERT_EQ(s.Start("pARIS"), VELT_OK);
    std::vector<Suggestion> all = s.All();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].text, "Paris");
    // With all passes run first, the better of the two scores is kept: 245 - 1 against 255 - 128 =
    // 127.
    EXPECT_EQ(all[0].score, 244);
    // Step by step the first one is handed out and the second is not offered again.
    ASSERT_EQ(s.Start("pARIS", VELT_SUGGEST_BY_STEP), VELT_OK);
    all = s.All();
    ASSERT_EQ(all.size(), 1u);
    // Here pass 0's 127 has already been handed out, and the better score of pass 1 comes too late
    // to replace it.
    EXPECT_EQ(all[0].score, 255 - 128);
    // Two readings with the same text in one step.
    Fixture t({{"word", "word"}, {"word", "word", false, 7}});
    ASSERT_EQ(t.Start("wird"), VELT_OK);
    EXPECT_EQ(t.All().size(), 1u);
}

TEST(Suggestions, ArticlesFoundInPassOneAreNotSuggestedAgain) {
    // "bord" by articles is the article "shared"; its other form "bird" is then dropped.
    Fixture s({{"bord", "Bord", true, 5}, {"bird", "bird", false, 5}, {"bond", "bond"}});
    // "bond" is one letter away just like "bird" but belongs to another article, which shows that
    // the article and not the edit removes "bird".
    ASSERT_EQ(s.Start("bord"), VELT_OK);
    std::vector<std::string> texts;
    for (const Suggestion& x : s.All())
        texts.push_back(x.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Bord", "bond"}));
}

TEST(Suggestions, QueryFlagsOfTheLookups) {
    // With an empty table nothing is found, so the look-ups appear in plain pass order: the typed
    // word analysed, then by articles, then the first doubling.
    Fixture s(std::vector<Entry>{});
    ASSERT_EQ(s.Start("ab"), VELT_OK);
    s.All();
    // Must stop the test on failure, because the lines below index the log.
    ASSERT_GE(s.check->calls.size(), 3u);
    EXPECT_EQ(s.check->calls[0].flags, VELT_SUGGEST_QUERY_FLAGS | VELT_SUGGEST_QUERY_ANALYSE);
    EXPECT_FALSE(s.check->calls[0].articles);
    // Pass 1: by articles, without 0x80 and 0x40, 0x1000000 instead of 0x4000000.
    EXPECT_TRUE(s.check->calls[1].articles);
    EXPECT_EQ(s.check->calls[1].flags, 0x1002004u);
    EXPECT_EQ(s.check->calls[2].flags, VELT_SUGGEST_QUERY_FLAGS | VELT_SUGGEST_QUERY_ANALYSE);
}

TEST(Suggestions, LazyGeneration) {
    // Each word belongs to a different pass: "letter" to 2, "letre" to 4 and "leer", with the "t"
    // dropped, to 7.
    Fixture s({{"letter", "letter"}, {"letre", "letre"}, {"leer", "leer"}});
    ASSERT_EQ(s.Start("leter", VELT_SUGGEST_BY_STEP), VELT_OK);
    EXPECT_EQ(s.Enum()->PassNumber(), 0u); // nothing generated before the first Next
    char text[64];
    tagSuggestionItem item = {sizeof(text), 0, text, 0, 0, 0, 0};
    uint64_t size = 40;
    ASSERT_EQ(s.e->Next(&item, &size), VELT_OK);
    EXPECT_STREQ(text, "letter");
    // PassNumber names the pass that runs next, not the one that gave the word.
    EXPECT_EQ(s.Enum()->PassNumber(), 3u); // pass 2 gave it; pass 3 has not run
    size = 40;
    ASSERT_EQ(s.e->Next(&item, &size), VELT_OK);
    EXPECT_STREQ(text, "letre"); // pass 4
    EXPECT_EQ(s.Enum()->PassNumber(), 5u);
    // Without the flag every pass runs at the first Next.
    ASSERT_EQ(s.Start("leter"), VELT_OK);
    size = 40;
    ASSERT_EQ(s.e->Next(&item, &size), VELT_OK);
    // 10 is one past the last pass, so nothing is left to generate.
    EXPECT_EQ(s.Enum()->PassNumber(), 10u);
    // "letre" and "leer", once "letter" has been taken.
    EXPECT_EQ(s.Enum()->Waiting(), 2);
}

TEST(Suggestions, StepMarkers) {
    // "ab" is found by pass 3. "ba" is more than one edit away from "aab", so it must not appear.
    Fixture s({{"ab", "ab"}, {"abb", "abb"}, {"ba", "ba"}});
    ASSERT_EQ(s.Start("aab", VELT_SUGGEST_BY_STEP | VELT_SUGGEST_STEP_MARKERS), VELT_OK);
    std::vector<Suggestion> all = s.All();
    // One step for each of passes 0 to 4, 7, 8 and 9 (skipped once something was handed out),
    // one per position for passes 5 and 6 ("abb" comes from pass 6): every step ends with an
    // empty suggestion of score 0.
    int markers = 0;
    std::vector<std::string> texts;
    for (const Suggestion& x : all) {
        if (x.text.empty()) {
            ++markers;
            EXPECT_EQ(x.score, 0);
        } else {
            texts.push_back(x.text);
        }
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"ab", "abb"}));
    // Passes 0 to 4 give 5 markers, passes 5 and 6 give 4 each for positions 0 to 3 of "aab", and
    // passes 7 to 9 give 3: 16 in all.
    EXPECT_EQ(markers, 5 + 4 + 4 + 3);
    ASSERT_FALSE(all.empty());
    EXPECT_TRUE(all.back().text.empty());
    // Markers alone: one at the end of all passes.
    ASSERT_EQ(s.Start("aab", VELT_SUGGEST_STEP_MARKERS), VELT_OK);
    all = s.All();
    // The two words and one closing marker.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_TRUE(all[2].text.empty());
}

TEST(Suggestions, SizeAndRoomOfTheItem) {
    Fixture s({{"word", "word"}, {"ward", "ward"}});
    ASSERT_EQ(s.Start("wird"), VELT_OK);
    char text[64] = "x";
    tagSuggestionItem item = {sizeof(text), 0, text, 0, 0, 0, 0};
    // Sizes just below and just above 40 are refused like any other: the size must match exactly,
    // and it is set to 0 on refusal.
    for (uint64_t bad : {0ull, 39ull, 41ull, 56ull}) {
        uint64_t size = bad;
        EXPECT_EQ(s.e->Next(&item, &size), VELT_E_BAD_ARGUMENT);
        EXPECT_EQ(size, 0u);
    }
    // A refused call does not start the passes.
    EXPECT_EQ(s.Enum()->PassNumber(), 0u);
    // "ward" needs five bytes with its terminator, so four are one too few.
    item.capacity = 4;
    uint64_t size = 40;
    EXPECT_EQ(s.e->Next(&item, &size), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(item.needed, 5u);
    EXPECT_STREQ(text, "");
    item.capacity = 5;
    size = 40;
    ASSERT_EQ(s.e->Next(&item, &size), VELT_OK);
    EXPECT_EQ(size, 40u);
    EXPECT_STREQ(text, "ward"); // the suggestion was kept
    EXPECT_EQ(item.score, 235);
    // Running out of room does not use up the suggestion, even with no room at all: "word" still
    // comes on the next call.
    item.capacity = 0;
    size = 40;
    EXPECT_EQ(s.e->Next(&item, &size), VELT_E_BUFFER_TOO_SMALL);
    item.capacity = sizeof(text);
    size = 40;
    ASSERT_EQ(s.e->Next(&item, &size), VELT_OK);
    EXPECT_STREQ(text, "word");
    size = 40;
    EXPECT_EQ(s.e->Next(&item, &size), VELT_E_END_OF_DATA);
    EXPECT_EQ(s.e->Next(&item, nullptr), VELT_E_BAD_ARGUMENT);
}

TEST(Suggestions, Skip) {
    Fixture s({{"word", "word"}, {"ward", "ward"}, {"bird", "bird"}});
    ASSERT_EQ(s.Start("wird"), VELT_OK);
    // Called before any Next, so Skip must itself generate the suggestions. It passes over "ward"
    // and "word", both 235, and leaves "bird" with 215.
    EXPECT_EQ(s.e->Skip(2), VELT_OK);
    std::vector<Suggestion> rest = s.All();
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].text, "bird");
    EXPECT_EQ(s.e->Skip(1), VELT_E_NOT_AVAILABLE);
    // There is no way to start over; a second run needs a new enumerator.
    EXPECT_EQ(s.e->Reset(), VELT_E_NOT_SUPPORTED);
}

TEST(Suggestions, HardAndSoftSignsScoreAsOneKind) {
    // Russian in its internal code: "обьем" for "объем", the soft sign for the hard one.
    const char* typed = "\xAE\xA1\xEC\xA5\xAC";
    const char* word = "\xAE\xA1\xEA\xA5\xAC";
    Fixture s(std::vector<Entry>{{word, word}});
    // The English class must be released first, since the creation below overwrites the pointer
    // and its reference would be lost.
    ReleaseAndClear(&s.chars.p);
    ASSERT_EQ(CreateCharRus(nullptr, &s.chars.p, 0), VELT_OK);
    ASSERT_EQ(s.Start(typed), VELT_OK);
    const std::vector<Suggestion> all = s.All();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].text, word);
    EXPECT_EQ(all[0].score, 245);
    EXPECT_EQ(all[0].flags, VELT_EDIT_SIGNS);
}

TEST(Suggestions, WordWithoutLettersGetsTheLatinAlphabet) {
    Fixture s(std::vector<Entry>{});
    ReleaseAndClear(&s.chars.p);
    ASSERT_EQ(CreateCharRus(nullptr, &s.chars.p, 0), VELT_OK);
    ASSERT_EQ(s.Start("12"), VELT_OK);
    EXPECT_EQ(s.Enum()->QueryFlags(), VELT_SUGGEST_QUERY_FLAGS | VELT_SUGGEST_QUERY_NO_LETTERS);
    EXPECT_STREQ(s.Enum()->Alphabet(), "abcdefghijklmnopqrstuvwxyz-'");
    // A typed word with letters of the class gets that class's own alphabet instead: 32 letters
    // plus the two signs.
    ASSERT_EQ(s.Start("\xA1\xA2"), VELT_OK);
    EXPECT_EQ(std::strlen(s.Enum()->Alphabet()), 34u); // the Russian letters, "-" and "'"
}

TEST(Suggestions, ManyReadingsGrowTheBuffer) {
    // 25 readings of one candidate do not fit the 20 of the start: the buffer grows and the
    // checker is asked again.
    std::vector<std::string> spellings;
    for (int i = 0; i < 25; ++i)
        spellings.push_back("word" + std::string(1, static_cast<char>('a' + i)));
    // Entries hold bare pointers into the strings, so they are filled only once the list of
    // spellings is complete; a growing vector may move its strings. The list must also outlive the
    // fixture.
    std::vector<Entry> dict;
    for (const std::string& w : spellings)
        dict.push_back({"word", w.c_str()});
    Fixture s(dict);
    ASSERT_EQ(s.Start("wird"), VELT_OK);
    const std::vector<Suggestion> all = s.All();
    ASSERT_EQ(all.size(), 25u);
    EXPECT_EQ(all.front().text, "worda");
    EXPECT_EQ(all.back().text, "wordy");
    int asked = 0;
    for (const Call& call : s.check->calls)
        asked += call.word == "word";
    // One call that was refused for lack of room and one repeated with enough.
    EXPECT_EQ(asked, 2);
}

TEST(Suggestions, AccentsAndLigaturesOfTheAlphabet) {
    // German: the umlauts fold onto their base letters, which are already there; the sharp s
    // expands to two letters and is kept as an expanding letter.
    Fixture s(std::vector<Entry>{});
    // As in the Russian tests, the fixture's English class is given back before another takes its
    // place.
    ReleaseAndClear(&s.chars.p);
    ASSERT_EQ(CreateCharDeu(nullptr, &s.chars.p, 0), VELT_OK);
    ASSERT_EQ(s.Start("strase"), VELT_OK);
    EXPECT_STREQ(s.Enum()->Alphabet(), "'abcdefghijklmnopqrstuvwxyz-\xC4");
    EXPECT_STREQ(s.Enum()->ExpandingLetters(), "\xC4");
    // A typed accent is simplified away.
    ASSERT_EQ(s.Start("m\xDF"
                      "de"),
              VELT_OK); // "müde"
    // The typed literal is written in two pieces because "d" and "e" are hexadecimal digits and
    // would otherwise be read as part of the escape before them.
    EXPECT_STREQ(s.Enum()->SimplifiedWord(), "mude");
}

TEST(Suggestions, CreationErrors) {
    Fixture s(std::vector<Entry>{});
    // A pointer that is not null to begin with, so that the check below proves that a failed
    // creation clears it.
    CVELT_IEnum* e = reinterpret_cast<CVELT_IEnum*>(8);
    EXPECT_EQ(CreateEnumSuggestions(nullptr, &e, nullptr, s.chars.p, nullptr, nullptr, 0, "ab", 0),
              VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(e, nullptr);
    EXPECT_EQ(CreateEnumSuggestions(nullptr, &e, s.check.p, nullptr, nullptr, nullptr, 0, "ab", 0),
              VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(
        CreateEnumSuggestions(nullptr, &e, s.check.p, s.chars.p, nullptr, nullptr, 0, nullptr, 0),
        VELT_E_BAD_ARGUMENT);
    // The limit is 63 characters: 64 are refused as too long, and 63 are accepted further down.
    const std::string sixtyFour(64, 'a');
    EXPECT_EQ(CreateEnumSuggestions(nullptr, &e, s.check.p, s.chars.p, nullptr, nullptr, 0,
                                    sixtyFour.c_str(), 0),
              VELT_E_TOO_LONG);
    EXPECT_EQ(e, nullptr);
    const std::string sixtyThree(63, 'a');
    ASSERT_EQ(CreateEnumSuggestions(nullptr, &e, s.check.p, s.chars.p, nullptr, nullptr, 0,
                                    sixtyThree.c_str(), 0),
              VELT_OK);
    ReleaseAndClear(&e);
    // The checker's references are given back.
    EXPECT_EQ(s.check->RefCount(), 1);
    EXPECT_EQ(s.chars->RefCount(), 1);
}

TEST(Suggestions, CheckerErrorsOfTheFirstPassesAreReported) {
    Fixture s(std::vector<Entry>{{"word", "word"}});
    s.check->failWith = VELT_E_BAD_FILE;
    // Creating the enumerator succeeds even with a failing checker, because no word is looked up
    // until Next.
    ASSERT_EQ(s.Start("wird"), VELT_OK);
    char text[64];
    tagSuggestionItem item = {sizeof(text), 0, text, 0, 0, 0, 0};
    uint64_t size = 40;
    // The error comes from analysing the typed word in pass 0. It does not end the enumeration, so
    // the caller may go on with the next call.
    EXPECT_EQ(s.e->Next(&item, &size), VELT_E_BAD_FILE);
    // The later passes do not report it; nothing is found.
    size = 40;
    EXPECT_EQ(s.e->Next(&item, &size), VELT_E_END_OF_DATA);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The real checker over the invented dictionary

namespace {

// Counts live references around each test, so an object that a test or the enumerator forgets to
// release makes that test fail.
class SuggestDictTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Taken before the dictionary opens, since the checker and the dictionary must both be
        // gone when the counts are compared.
        live_ = VeltLiveReferences();
        ASSERT_EQ(dict_.Open(), VELT_OK);
        ASSERT_EQ(CreateCheck(nullptr, &check_, dict_.Language()), VELT_OK);
    }
    void TearDown() override {
        // The checker was created from the dictionary's language, so it is released before the
        // dictionary closes.
        ReleaseAndClear(&check_);
        dict_.Close();
        EXPECT_EQ(VeltLiveReferences(), live_);
    }
    std::vector<Suggestion> Suggest(const char* word, uint32_t flags = 0) {
        // The real checker needs to be told which vocabulary to search, unlike the fake one.
        const tagVocListEntry list[] = {{dict_.Vocabulary(), 0, 1}};
        CVELT_IEnum* e = nullptr;
        std::vector<Suggestion> out;
        EXPECT_EQ(check_->EnumSuggestions(list, 1, word, flags, &e), VELT_OK);
        // The failed EXPECT above does not return, so the loop must be kept from using a null
        // enumerator.
        if (!e) return out;
        for (;;) {
            char text[64];
            tagSuggestionItem item = {sizeof(text), 0, text, 0, 0, 0, 0};
            uint64_t size = 40;
            const tagVELTErrorCode r = e->Next(&item, &size);
            if (r != VELT_OK) {
                EXPECT_EQ(r, VELT_E_END_OF_DATA);
                break;
            }
            out.push_back({text, item.score, item.editKind, item.editFlags, item.caseKind});
        }
        // Without this the reference count in TearDown would no longer match.
        ReleaseAndClear(&e);
        return out;
    }

    int32_t live_ = 0;
    velt::test::InventedDictionary dict_;
    CVELT_ICheck* check_ = nullptr;
};

TEST_F(SuggestDictTest, MisspellingsOfEachKind) {
    using List = std::vector<std::pair<std::string, int>>;
    const struct {
        const char* typed;
        uint32_t flags;
        // The whole list is compared, so an extra, missing or misplaced suggestion fails the case.
        // For "walkd", inserting "e" gives "walked" (225), dropping "d" gives "walk" (221) and
        // replacing it gives "walks" (215).
        List expected;
    } cases[] = {
        // The same word's two readings (noun and verb) give one suggestion each time.
        {"walkd", 0, {{"walked", 225}, {"walk", 221}, {"walks", 215}}},
        {"WALKD", 0, {{"WALKED", 225}, {"WALK", 221}, {"WALKS", 215}}},
        {"Wlak", 0, {{"Walk", 237}}},
        {"wlaked", 0, {{"walked", 237}}},
        {"whel", 0, {{"wheel", 240}}},
        {"cheww", 0, {{"chew", 242}, {"chews", 215}}},
        {"wach", 0, {{"watch", 225}}},
        // A name typed in lower case: pass 0 finds it with the penalty of 10, pass 1 again.
        {"chen", 0, {{"Chen", 245}, {"chew", 215}}},
        // An abbreviation typed without its ".".
        {"etc", 0, {{"etc.", 255}}},
        {"green,wheel", 0, {{"green, wheel", 225}}},
        {"greenwheel", 0, {}},
        {"greenwheel", VELT_SUGGEST_BLANK_EVERYWHERE, {{"green wheel", 225}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        List got;
        for (const Suggestion& x : Suggest(c.typed, c.flags))
            got.push_back({x.text, x.score});
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(SuggestDictTest, StepByStepStopsAfterTheFirstFind) {
    // With 0x10000 the first Next runs only up to the pass that found something.
    const tagVocListEntry list[] = {{dict_.Vocabulary(), 0, 1}};
    CVELT_IEnum* e = nullptr;
    ASSERT_EQ(check_->EnumSuggestions(list, 1, "cheww", VELT_SUGGEST_BY_STEP, &e), VELT_OK);
    char text[64];
    tagSuggestionItem item = {sizeof(text), 0, text, 0, 0, 0, 0};
    uint64_t size = 40;
    ASSERT_EQ(e->Next(&item, &size), VELT_OK);
    EXPECT_STREQ(text, "chew");
    // Pass 3 found "chew" by dropping the second "w", so pass 4 is next. "chews", which needs the
    // replacing pass, has not been generated yet.
    EXPECT_EQ(static_cast<CEnumSuggestions*>(e)->PassNumber(), 4u);
    ReleaseAndClear(&e);
}

} // namespace
