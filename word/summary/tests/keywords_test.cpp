// The key-word steps over built stores: grouping word forms, the sorts, the markers of the
// additional information and the key-word list with its buffer limits.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "store/writers/ruslex.h"
#include "testsupport/cp1251text.h"
#include "word/summary/keywords.h"
#include "word/summary/lemmafinder.h"
#include "word/summary/occurrences.h"
#include "word/summary/summarysection.h"
#include "word/summary/tests/storetestkit.h"

namespace {

using storekit::Bytes;
using storekit::Int;
using storekit::operator+;
using storekit::StoreGuard;
using storekit::Str;
using velt::test::RusText;

// Builds one "ssll" record, the form in which a single occurrence enters the grouping.
Bytes StageTwo(const char* word, const char* pattern, int32_t count, int32_t offset) {
    return Str(word) + Str(pattern) + Int(count) + Int(offset);
}
// Builds one "ls|l" record. The list of offsets has no length of its own and is ended by -1, so -1
// can never be an offset.
Bytes StageFour(int32_t count, const std::string& lemma, std::vector<int32_t> offsets = {0}) {
    Bytes out = Int(count) + Str(lemma.c_str());
    for (int32_t o : offsets)
        out = out + Int(o);
    return out + Int(-1);
}

// The input must have equal words side by side, since a group is made of a run of neighbours. Each
// group starts with the sum of its counts: 2 and 1 give 3 for a. The first three variants of c
// give 1 + 1 + 2 = 4, and its fourth opens a new group that has 4 by itself.
TEST(GroupWordForms, RunsOfOneWordBecomeGroupsOfAtMostThreeVariants) {
    StoreGuard g;
    ASSERT_TRUE(g.ok);
    const std::vector<Bytes> input = {
        StageTwo("a", "8", 2, 0),  StageTwo("a", "", 1, 12),  StageTwo("b", "", 5, 20),
        StageTwo("c", "?", 1, 28), StageTwo("c", "8", 1, 36), StageTwo("c", "1", 2, 44),
        StageTwo("c", "", 4, 52),
    };
    ASSERT_TRUE(storekit::WriteAll(&g.store, input));
    uint32_t distinct = 0;
    ASSERT_EQ(GroupWordForms(&g.store, &distinct), VELT_OK);
    // The result counts groups, not words: a word with more than three variants is counted again
    // for each further group.
    EXPECT_EQ(distinct, 4u); // a, b, c's first three variants, c's fourth
    std::vector<Bytes> groups;
    ASSERT_TRUE(storekit::ReadAll(&g.store, "l|ssll", 0, &groups));
    const std::vector<Bytes> expected = {
        Int(3) + input[0] + input[1] + Str(""),
        Int(5) + input[2] + Str(""),
        Int(4) + input[3] + input[4] + input[5] + Str(""),
        Int(4) + input[6] + Str(""),
    };
    EXPECT_EQ(groups, expected);
}

TEST(GroupWordForms, EmptyOrDamagedStoreGivesTwoAndLeavesItEmpty) {
    // The 9 shows that the count is set to 0 even when the step fails at once.
    uint32_t distinct = 9;
    SpillStore freed{};
    EXPECT_EQ(GroupWordForms(&freed, &distinct), VELT_E_NOT_AVAILABLE);
    EXPECT_EQ(distinct, 0u);
    StoreGuard empty;
    EXPECT_EQ(GroupWordForms(&empty.store, &distinct), VELT_E_NOT_AVAILABLE);
    EXPECT_TRUE(IsSpillStoreEmpty(empty.store));

    // A whole record comes before the damaged one. The store must still end up empty, so groups
    // made before the damage was found are not passed on.
    StoreGuard damaged;
    // One string before the numbers: the second string runs into them and the record ends early.
    ASSERT_TRUE(storekit::WriteAll(&damaged.store, {StageTwo("a", "", 1, 0), Str("b") + Int(1)}));
    EXPECT_EQ(GroupWordForms(&damaged.store, &distinct), VELT_E_NOT_AVAILABLE);
    EXPECT_TRUE(IsSpillStoreEmpty(damaged.store));
}

TEST(KeyWordSorts, CountsHighestFirstWithALimitThenWordsWithHigherPatternFirst) {
    // The groups have the counts 1, 3, 5 and 7, and a limit of 3 drops x. The second sort then
    // works on what the first left in the same store, so x must not come back. For the two groups
    // of y the count no longer matters and the pattern decides.
    StoreGuard g;
    const Bytes x = Int(1) + StageTwo("x", "", 1, 0) + Str("");
    const Bytes y8 = Int(7) + StageTwo("y", "8", 7, 8) + Str("");
    const Bytes y = Int(3) + StageTwo("y", "", 3, 16) + Str("");
    const Bytes w = Int(5) + StageTwo("w", "", 5, 24) + Str("");
    ASSERT_TRUE(storekit::WriteAll(&g.store, {x, y, w, y8}));
    ASSERT_EQ(SortGroupsByCount(&g.store, 3), VELT_OK);
    std::vector<Bytes> out;
    ASSERT_TRUE(storekit::ReadAll(&g.store, "l|ssll", 0, &out));
    EXPECT_EQ(out, (std::vector<Bytes>{y8, w, y}));
    ASSERT_EQ(SortGroupsByWord(&g.store), VELT_OK);
    ASSERT_TRUE(storekit::ReadAll(&g.store, "l|ssll", 0, &out));
    EXPECT_EQ(out, (std::vector<Bytes>{w, y8, y}));
}

TEST(CompareNoCase866, LettersOfBothCasesCompareAsLowerCase) {
    struct Case {
        const char* left;
        const char* right;
        int sign;
    };
    const Case cases[] = {
        {"Москва", "москва", 0}, {"МОСКВА", "москва", 0}, {"Арбат", "берег", -1},
        {"ряд", "Пар", 1},       {"дом", "дома", -1},     {"Word", "word", 0},
    };
    for (const Case& c : cases) {
        // Only the sign of the result is promised, so it is reduced to -1, 0 or 1 before the
        // comparison. In code page 866 the small letters lie in two separate ranges, with р in the
        // second; the pair that starts with р and П crosses that gap.
        const int order = CompareNoCase866(RusText(c.left).c_str(), RusText(c.right).c_str());
        EXPECT_EQ((order > 0) - (order < 0), c.sign) << c.left << " " << c.right;
    }
}

TEST(ReadQfMarkers, WholeLinesOnly) {
    struct Case {
        const char* text;
        uint32_t bits;
    };
    const Case cases[] = {
        {"QF STOP", kQfStop},
        {"QF BONUS\n", kQfBonus},
        {"XX other\nQF STOP\nQF BONUS", kQfStop | kQfBonus},
        {"QF STOPS\n QF STOP\nQF  BONUS\nqf stop", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        // In the fourth text each line misses a marker by one thing: a letter too many, a blank in
        // front, a doubled blank, small letters. Lines that are no marker are passed over and do
        // not stop the search, and the bits of several markers are joined.
        EXPECT_EQ(ReadQfMarkers(c.text, std::strlen(c.text)), c.bits) << c.text;
    }
    // Records as the dictionary holds them: each line ended by a zero, the zero counted.
    const std::string stop("QF PROF\0QF STOP\0", 16), bonus("QF BONUS\0", 9);
    // The strings are built with explicit lengths, 7 + 1 + 7 + 1 = 16 and 8 + 1 = 9, because a
    // plain literal would stop at its first zero. A zero ends a line just as a newline does, so
    // the marker after the first zero is found.
    EXPECT_EQ(ReadQfMarkers(stop.data(), stop.size()), kQfStop);
    EXPECT_EQ(ReadQfMarkers(bonus.data(), bonus.size()), kQfBonus);
    // The length bounds the text: a marker cut by it is no marker.
    EXPECT_EQ(ReadQfMarkers("QF STOP", 6), 0u);
}

// The list as 1251 words, read up to its final zero.
std::vector<std::string> ListWords(const char* buffer) {
    std::vector<std::string> words;
    // Each word ends in a zero and an empty word ends the list. A list without that last zero
    // would send this loop past the buffer, so the tests check the result code first.
    for (const char* p = buffer; *p != '\0'; p += std::strlen(p) + 1)
        words.emplace_back(p);
    return words;
}

TEST(WriteKeyWordList, DistinctLemmasCutAtABlankInCp1251) {
    StoreGuard g;
    ASSERT_TRUE(storekit::WriteAll(
        &g.store, {StageFour(9, RusText("дом")), StageFour(8, RusText("Москва река")),
                   StageFour(7, RusText("Москва")), StageFour(6, RusText("год")),
                   StageFour(5, RusText("лес"))}));
    char buffer[64];
    // The filling makes sure that the zero which ends the list was written by the call and was not
    // there by chance.
    std::memset(buffer, 'x', sizeof buffer);
    // The second lemma is cut to its first word, so the third one repeats it and is skipped
    // without using up a place. The limit of 3 is then reached with the fourth lemma, and the
    // fifth is left out.
    ASSERT_EQ(WriteKeyWordList(buffer, sizeof buffer, &g.store, 3), VELT_OK);
    EXPECT_EQ(ListWords(buffer),
              (std::vector<std::string>{velt::test::Cp1251("дом"), velt::test::Cp1251("Москва"),
                                        velt::test::Cp1251("год")}));
}

TEST(WriteKeyWordList, BufferLimits) {
    // Ten lemmas of 31 letters fill the command's 321 bytes exactly.
    std::vector<Bytes> records;
    for (int i = 0; i < 10; ++i)
        records.push_back(StageFour(20 - i, std::string(31, char('a' + i))));
    {
        StoreGuard g;
        ASSERT_TRUE(storekit::WriteAll(&g.store, records));
        char buffer[321];
        // Each lemma takes 31 letters and a zero: 10 * 32 = 320, and the zero that ends the list
        // is byte 321.
        ASSERT_EQ(WriteKeyWordList(buffer, sizeof buffer, &g.store, 10), VELT_OK);
        EXPECT_EQ(ListWords(buffer).size(), 10u);
        EXPECT_EQ(buffer[320], '\0');
    }
    {
        // One byte less: the tenth is left out, the list still ends inside the buffer.
        StoreGuard g;
        ASSERT_TRUE(storekit::WriteAll(&g.store, records));
        std::vector<char> buffer(320, 'x');
        // The zero for the end of the list is always kept in reserve. Ten words would use all 320
        // bytes, so nine are written and the list ends at 9 * 32 = 288. The error says that words
        // are missing, but what is in the buffer can still be read.
        ASSERT_EQ(WriteKeyWordList(buffer.data(), 320, &g.store, 10), VELT_E_OUT_OF_MEMORY);
        EXPECT_EQ(ListWords(buffer.data()).size(), 9u);
        EXPECT_EQ(buffer[9 * 32], '\0');
        // The call uses up its store even when it fails, which is why the cases here each fill a
        // new one.
        EXPECT_TRUE(IsSpillStoreEmpty(g.store));
    }
    {
        StoreGuard g;
        ASSERT_TRUE(storekit::WriteAll(&g.store, records));
        char tiny[1] = {'x'};
        // One byte holds just the end of the list: the caller gets an error and a valid empty
        // list.
        EXPECT_EQ(WriteKeyWordList(tiny, 1, &g.store, 10), VELT_E_OUT_OF_MEMORY);
        EXPECT_EQ(tiny[0], '\0');
    }
    StoreGuard g;
    ASSERT_TRUE(storekit::WriteAll(&g.store, records));
    // A null buffer is answered with the same error as one that is too small, whatever size is
    // given with it.
    EXPECT_EQ(WriteKeyWordList(nullptr, 10, &g.store, 10), VELT_E_OUT_OF_MEMORY);
    char unused[4] = {'x'};
    StoreGuard h;
    ASSERT_TRUE(storekit::WriteAll(&h.store, records));
    EXPECT_EQ(WriteKeyWordList(unused, 4, &h.store, 0), VELT_OK);
    EXPECT_EQ(unused[0], 'x'); // no words asked: nothing written
}

// Stage 3 of one word: its variants as (pattern, count, offset).
struct Variant {
    const char* pattern;
    int32_t count;
    int32_t offset;
};
// The total stands first in the record but is known only after all variants have been added up, so
// the body is built before it. This is the form that GroupWordForms writes.
Bytes StageThree(const std::string& word, const std::vector<Variant>& variants) {
    Bytes out;
    int32_t total = 0;
    for (const Variant& v : variants) {
        out = out + StageTwo(word.c_str(), v.pattern, v.count, v.offset);
        total += v.count;
    }
    return Int(total) + out + Str("");
}

// A finder over a table of lower-case words and their lemmas as the grammar dictionary gives
// them; a capitalised form inside a sentence gets a capitalised lemma, an unknown word is its
// own lemma without class.
struct FakeDictionary {
    // The keys are in lower case, because Find lowers the word before it looks it up. One form may
    // have several readings, each with its class letter.
    std::map<std::string, std::vector<std::pair<std::string, char>>> lemmas;
    std::vector<std::pair<std::string, int32_t>> asked; // word and case flags

    // A static function with the finder's signature; the object arrives through the context
    // pointer that LemmatiseKeyWords is given with it.
    static uint32_t Find(void* context, const char* word, int32_t caseFlags, int32_t count,
                         LemmaCandidate* out, char* buffer, uint32_t size) {
        auto* self = static_cast<FakeDictionary*>(context);
        // Every question is noted before the lookup, unknown words included. The list is never
        // cleared, so with repeated runs only its first entries belong to the first run.
        self->asked.emplace_back(word, caseFlags);
        std::string lower = word;
        for (char& c : lower)
            c = char(ToLower866(uint8_t(c)));
        const auto known = self->lemmas.find(lower);
        // An unknown word comes back as it was asked, with class 0; the letter case it came with
        // is therefore its lemma's too.
        std::vector<std::pair<std::string, char>> readings = {{word, 0}};
        if (known != self->lemmas.end()) readings = known->second;
        uint32_t found = 0;
        size_t used = 0;
        for (auto [text, letter] : readings) {
            // Only the capitalised case changes the lemma. A form at a sentence's start keeps the
            // small letter, since its capital may come from its place alone.
            if (letter != 0 && caseFlags == kCaseCapitalised)
                text[0] = char(ToUpper866(uint8_t(text[0])));
            // Room is asked for the text, its zero and one byte more. At the first reading that
            // does not fit the loop stops, and those already stored remain valid.
            if (used + text.size() + 2 > size) break;
            std::memcpy(buffer + used, text.c_str(), text.size() + 1);
            // The candidate points into the caller's buffer, so it lives as long as that buffer
            // does. The count is handed back unchanged for each reading.
            out[found++] = LemmaCandidate{buffer + used, count, letter};
            used += text.size() + 1;
        }
        return found;
    }
};

// Stage 4 as lemma -> (count, offsets in the order written).
using Lemmas = std::vector<std::pair<std::string, std::pair<int32_t, std::vector<int32_t>>>>;
Lemmas ReadStageFour(SpillStore* store) {
    std::vector<Bytes> records;
    // The check is an EXPECT because an ASSERT can only be used in a function that returns
    // nothing.
    EXPECT_TRUE(storekit::ReadAll(store, "ls|l", 0, &records));
    Lemmas out;
    for (const Bytes& r : records) {
        const char* lemma = reinterpret_cast<const char*>(r.data() + 4);
        std::vector<int32_t> offsets;
        // The offsets start after the four bytes of the count, the lemma and its zero. The loop
        // relies on the closing -1 and has no other bound.
        for (size_t at = 4 + std::strlen(lemma) + 1; LoadInt32(r.data() + at) != -1; at += 4)
            offsets.push_back(LoadInt32(r.data() + at));
        out.push_back({lemma, {LoadInt32(r.data()), offsets}});
    }
    return out;
}

std::string R(const char* utf8) {
    return RusText(utf8);
}

TEST(LemmatiseKeyWords, FormsMergeIntoLemmasOfTheAllowedClasses) {
    FakeDictionary dict;
    dict.lemmas = {
        {R("дом"), {{R("дом"), 'n'}}},
        {R("дома"), {{R("дом"), 'n'}, {R("дома"), '?'}}},
        {R("бежал"), {{R("бежать"), 'v'}}},
        {R("красный"), {{R("красный"), 'j'}}},
    };
    const std::vector<Bytes> groups = {
        StageThree("word", {{"8", 1, 32}}),      StageThree(R("бежал"), {{"", 4, 0}}),
        StageThree(R("дом"), {{"", 2, 8}}),      StageThree(R("дома"), {{"", 3, 16}}),
        StageThree(R("красный"), {{"", 1, 24}}),
    };
    // Two forms give one lemma with 2 + 3 = 5 and the offsets of both. The reading with class ?
    // leaves no lemma, while the unknown word is kept without a class.
    const Lemmas nounsAndVerbs = {
        {"Word", {1, {32}}},
        {R("бежать"), {4, {0}}},
        {R("дом"), {5, {8, 16}}},
        {R("красный"), {1, {24}}},
    };
    for (const bool nounsOnly : {false, true}) {
        StoreGuard g;
        ASSERT_TRUE(storekit::WriteAll(&g.store, groups));
        ASSERT_EQ(LemmatiseKeyWords(&g.store, nounsOnly, FakeDictionary::Find, &dict), VELT_OK);
        Lemmas expected = nounsAndVerbs;
        // Nouns only takes away the verb, which is the second entry; the adjective stays in both
        // modes.
        if (nounsOnly) expected.erase(expected.begin() + 1);
        EXPECT_EQ(ReadStageFour(&g.store), expected) << nounsOnly;
    }
    // The word forms reach the finder with their letter case back.
    EXPECT_EQ(dict.asked.front(), (std::pair<std::string, int32_t>{"Word", kCaseCapitalised}));
}

TEST(LemmatiseKeyWords, CapitalisedNameTakesItsSentenceInitialFormsUnlessWrittenLowerToo) {
    FakeDictionary dict;
    dict.lemmas = {
        {R("москва"), {{R("москва"), 'n'}}},
        {R("москве"), {{R("москва"), 'n'}}},
    };
    // Inside sentences ("8") and at a sentence's start ("1").
    const Bytes name = StageThree(R("москва"), {{"8", 2, 0}, {"1", 1, 8}});
    {
        StoreGuard g;
        ASSERT_TRUE(storekit::WriteAll(&g.store, {name}));
        ASSERT_EQ(LemmatiseKeyWords(&g.store, true, FakeDictionary::Find, &dict), VELT_OK);
        // The finder gives a capitalised lemma for the first variant and a small one for the
        // second. As nothing else uses the small spelling, the second joins the first: 2 + 1 = 3,
        // with offsets 0 and 8.
        EXPECT_EQ(ReadStageFour(&g.store), (Lemmas{{R("Москва"), {3, {0, 8}}}}));
        // Both variants are asked with the same capitalised text, and only the case flag tells
        // them apart. The index 1 holds because this is the first run on this dictionary.
        EXPECT_EQ(dict.asked[1].second, kCaseSentenceInitial);
        EXPECT_EQ(dict.asked[1].first, R("Москва"));
    }
    // A lower-case form of the same lemma keeps the two spellings apart.
    StoreGuard g;
    ASSERT_TRUE(storekit::WriteAll(&g.store, {name, StageThree(R("москве"), {{"", 4, 16}})}));
    ASSERT_EQ(LemmatiseKeyWords(&g.store, true, FakeDictionary::Find, &dict), VELT_OK);
    // Now the small spelling has 4 of its own at offset 16, so the form at the sentence's start
    // goes there: 1 + 4 = 5. The capitalised lemma keeps only its 2 from inside sentences.
    EXPECT_EQ(ReadStageFour(&g.store),
              (Lemmas{{R("Москва"), {2, {0}}}, {R("москва"), {5, {8, 16}}}}));
}

TEST(LemmatiseKeyWords, LemmasAfterTheWrittenOnesComeBackThroughTheOverflow) {
    // 230 word forms; the late ones have lemmas that sort before lemmas already written, and
    // one of them is such a written lemma.
    FakeDictionary dict;
    std::vector<Bytes> groups;
    std::map<std::string, std::pair<int32_t, std::multiset<int32_t>>> model;
    for (int i = 0; i < 230; ++i) {
        char word[8];
        char lemma[8];
        std::snprintf(word, sizeof word, "w%03d", i);
        // The first 200 words give m000 to m099, two words each and already in order. From 200 on
        // the lemmas jump back: 201 is divisible by 3 and gives 201 % 7, so m005, which has long
        // been passed; 200 gives 200 % 11, so a002, which sorts before all of them.
        if (i < 200)
            std::snprintf(lemma, sizeof lemma, "m%03d", i / 2);
        else if (i % 3 == 0)
            std::snprintf(lemma, sizeof lemma, "m%03d", i % 7);
        else
            std::snprintf(lemma, sizeof lemma, "a%03d", i % 11);
        dict.lemmas[word] = {{lemma, 'n'}};
        // The counts and offsets differ from word to word, so a form that is lost, doubled or
        // added to the wrong lemma shows in the sums or in the offsets.
        groups.push_back(StageThree(word, {{"", i + 1, 8 * i}}));
        model[lemma].first += i + 1;
        model[lemma].second.insert(8 * i);
    }
    StoreGuard g;
    ASSERT_TRUE(storekit::WriteAll(&g.store, groups));
    ASSERT_EQ(LemmatiseKeyWords(&g.store, true, FakeDictionary::Find, &dict), VELT_OK);
    const Lemmas got = ReadStageFour(&g.store);
    // The sizes must agree before the loop, which steps through the model alongside the result and
    // would otherwise run past its end.
    ASSERT_EQ(got.size(), model.size());
    auto expected = model.begin();
    for (const auto& [lemma, data] : got) {
        EXPECT_EQ(lemma, expected->first);
        EXPECT_EQ(data.first, expected->second.first) << lemma;
        // The offsets are compared as a multiset, because forms that come back through the
        // overflow may add theirs in another order. The lemmas themselves must be in the order of
        // the map.
        EXPECT_EQ(std::multiset<int32_t>(data.second.begin(), data.second.end()),
                  expected->second.second)
            << lemma;
        ++expected;
    }
}

TEST(LemmatiseKeyWords, DamagedStoreGivesTwoAndLeavesItEmpty) {
    FakeDictionary dict;
    StoreGuard g;
    // The second group ends right after its word, with no pattern or numbers. The first is
    // complete, yet its lemma must not be left in the store either.
    ASSERT_TRUE(storekit::WriteAll(&g.store, {StageThree("a", {{"", 1, 0}}), Int(3) + Str("b")}));
    EXPECT_EQ(LemmatiseKeyWords(&g.store, true, FakeDictionary::Find, &dict), VELT_E_NOT_AVAILABLE);
    EXPECT_TRUE(IsSpillStoreEmpty(g.store));
}

TEST(LemmaClassLetter, ParadigmGroupsGiveTheirLetters) {
    struct Case {
        int32_t code;
        int32_t fourth;
        char letter;
    };
    // Nouns, adjectives (an adjective group with a noun's fourth code counts as a noun),
    // pronoun adjectives and pronouns dropped, numerals and abbreviations never key words,
    // verbs, and codes past the table's end dropped.
    const Case cases[] = {{0, 0, 'n'},  {1, 0, 'j'},  {1, 1, 'n'},  {1, 2, 'n'},     {1, 4, 'j'},
                          {2, 0, '-'},  {11, 0, '-'}, {12, 0, '-'}, {13, 0, '?'},    {15, 0, '?'},
                          {16, 0, 'v'}, {17, 0, 'v'}, {18, 0, '?'}, {19, 0, 'j'},    {22, 0, 'j'},
                          {23, 0, '-'}, {24, 0, '-'}, {-1, 0, '-'}, {0x7FFF, 0, '-'}};
    for (const Case& c : cases) {
        // The fourth code matters for group 1: 0 and 4 give an adjective, 1 and 2 a noun. The
        // codes -1 and 0x7FFF lie outside the table on either side and must get a letter, not a
        // read beyond it.
        EXPECT_EQ(LemmaClassLetter(c.code, c.fourth), c.letter) << c.code << " " << c.fourth;
    }
}

} // namespace
