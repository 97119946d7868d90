// Sentence weighting over built stores and sentence files: the pairs of the key words'
// sentences, the score and its length factor, the cue adjustments by window position, the
// heading rule and the ranking's limit.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "store/writers/ruslex.h"
#include "testsupport/cp1251text.h"
#include "word/summary/keywords.h"
#include "word/summary/selection.h"
#include "word/summary/summarysection.h"
#include "word/summary/tests/selectionkit.h"

namespace {

using selectionkit::Int32Bytes;
using selectionkit::Pairs;
using selectionkit::ReadPairs;
using selectionkit::Sentence;
using selectionkit::SentenceFileBytes;
using selectionkit::TempFile;
using selectionkit::WritePairs;
using storekit::Bytes;
using storekit::Int;
using storekit::operator+;
using storekit::StoreGuard;
using storekit::Str;
using velt::test::RusText;

// The cases sit on both sides of each step. From 10 to 20 words the factor falls by 5 a word (251
// to 201), from 21 to 29 by 10 a word (191 to 111), and from 30 on it stays at 100. It counts in
// 256ths, so 256 leaves a score as it is.
TEST(LengthFactor, StepsByWordCount) {
    const std::pair<int32_t, int32_t> cases[] = {{0, 256},  {9, 256},  {10, 251}, {20, 201},
                                                 {21, 191}, {29, 111}, {30, 100}, {500, 100}};
    for (auto [words, factor] : cases)
        EXPECT_EQ(LengthFactor(words), factor) << words;
}

// Builds a key word record as the weighting reads it: the count, the text, then byte offsets into
// the occurrence file, closed by -1. The offsets count bytes, not values, so the list that starts
// at the fourth int32 has offset 12.
Bytes Lemma(int32_t count, const char* text, std::vector<int32_t> offsets) {
    Bytes out = Int(count) + Str(text);
    for (int32_t o : offsets)
        out = out + Int(o);
    return out + Int(-1);
}

// Lemma a (count 3) owns the lists at 0 and 12, lemma b (count 2) the one at 20. A lemma's count
// is added for each entry in its lists, so sentence 2 gets 3 + 3 + 2 = 8, while sentence 0 gets 3
// and sentence 1 gets 2. The pairs come back by sentence number.
TEST(BuildSentenceWeights, OnePairPerSentenceWithTheSumOfItsLemmasCounts) {
    // Lists at 0: {0, 2}, at 12: {2}, at 20: {1, 2}.
    TempFile occurrences(Int32Bytes({0, 2, -1, 2, -1, 1, 2, -1}));
    ASSERT_TRUE(occurrences.ok);
    StoreGuard keyWords;
    ASSERT_TRUE(storekit::WriteAll(&keyWords.store, {Lemma(3, "a", {0, 12}), Lemma(2, "b", {20})}));
    StoreGuard pairs;
    ASSERT_EQ(BuildSentenceWeights(&pairs.store, &keyWords.store, occurrences.name), VELT_OK);
    EXPECT_EQ(ReadPairs(&pairs.store), (Pairs{{0, 3}, {1, 2}, {2, 8}}));
    // Success uses up both inputs: the key word store is emptied and the occurrence file is
    // deleted, so a caller cannot weigh twice from the same data.
    EXPECT_TRUE(IsSpillStoreEmpty(keyWords.store));
    EXPECT_FALSE(IsExistingFile(occurrences.name));
}

TEST(BuildSentenceWeights, DamagedInputGivesTwoAndTheOccurrenceFileGoes) {
    struct Case {
        const char* what;
        std::vector<int32_t> file;
        Bytes lemma;
    };
    // The first two cases break the occurrence file (a list with no sentence, a list without its
    // -1), the last two the key word record (an offset far beyond the 8-byte file, an offset list
    // without its -1).
    const Case cases[] = {
        {"empty sentence list", {-1}, Lemma(1, "a", {0})},
        {"list running past the end", {0, 1}, Lemma(1, "a", {0})},
        {"offset past the end", {0, -1}, Lemma(1, "a", {400})},
        {"offsets without their end", {0, -1}, Int(1) + Str("a") + Int(0)},
    };
    for (const Case& c : cases) {
        TempFile occurrences(Int32Bytes(c.file));
        StoreGuard keyWords;
        ASSERT_TRUE(storekit::WriteAll(&keyWords.store, {c.lemma}));
        StoreGuard pairs;
        EXPECT_EQ(BuildSentenceWeights(&pairs.store, &keyWords.store, occurrences.name),
                  VELT_E_NOT_AVAILABLE)
            << c.what;
        // No pairs built before the damage was met may stay in the output store, and the
        // occurrence file goes on failure just as on success.
        EXPECT_TRUE(IsSpillStoreEmpty(pairs.store)) << c.what;
        EXPECT_FALSE(IsExistingFile(occurrences.name)) << c.what;
    }
    // An empty key word store is an error too, even with a well-formed occurrence file: there is
    // nothing to weigh, and the result is not an empty success.
    StoreGuard empty;
    StoreGuard pairs;
    TempFile occurrences(Int32Bytes({0, -1}));
    EXPECT_EQ(BuildSentenceWeights(&pairs.store, &empty.store, occurrences.name),
              VELT_E_NOT_AVAILABLE);
}

// Weighs the sentences with the pairs; the weighted sentences in rank order.
Pairs Weigh(const std::vector<Sentence>& sentences, const Pairs& pairs, int32_t words,
            uint16_t flags = 0, uint32_t size = 0, uint16_t unit = kUnitCharacters) {
    TempFile file(SentenceFileBytes(sentences));
    // These are EXPECT checks because the ASSERT macros return without a value, which does not
    // compile in a function that returns Pairs.
    EXPECT_TRUE(file.ok);
    StoreGuard store;
    // One store serves as input and output: WeighSentences reads the (sentence, sum) pairs from it
    // and leaves (sentence, weight) pairs in their place.
    EXPECT_TRUE(WritePairs(&store.store, pairs));
    EXPECT_EQ(WeighSentences(&store.store, file.name, words, size, unit, flags), VELT_OK);
    return ReadPairs(&store.store);
}

TEST(WeighSentences, ScoreScaledByTheWordCountAndTheLengthFactor) {
    // sum x 65536 / words, then x factor / 256: 10 x 65536 / 100 = 6553; x 201 / 256 = 5145.
    const Pairs got =
        Weigh({{0, 10, 5, 0}, {10, 10, 20, 0}, {20, 10, 40, 0}}, {{0, 10}, {1, 10}, {2, 10}}, 100);
    // Both divisions drop the remainder. The third sentence has 40 words and so factor 100: 6553 x
    // 100 / 256 = 2559.
    EXPECT_EQ(got, (Pairs{{0, 6553}, {1, 5145}, {2, 2559}}));
    // A document without words divides by 1; sentences without key words weigh 0.
    EXPECT_EQ(Weigh({{0, 10, 5, 0}, {10, 10, 5, 0}}, {{1, 1}}, 0), (Pairs{{1, 65536}, {0, 0}}));
}

TEST(WeighSentences, LargeSumsRankFirstBelowTheHeadingWeight) {
    // 70000 x 65536 wraps in 32 bits; the sentence stays the best one, under a heading.
    const Pairs got = Weigh({{0, 10, 5, Heading}, {10, 10, 5, 0}, {20, 10, 5, 0}},
                            {{1, 70000}, {2, 3}}, 1, kHeadingRule);
    // The sum of 70000 over 1 word is beyond 32 bits, so the weight is held at kHighestScore,
    // which still ranks below kHeadingWeight. The heading has no pair at all and gets its weight
    // from the flag alone.
    EXPECT_EQ(got, (Pairs{{0, kHeadingWeight}, {1, kHighestScore}, {2, 3 * 65536}}));
    // Without the heading rule a heading is weighed as any sentence.
    EXPECT_EQ(Weigh({{0, 10, 5, Heading}}, {{0, 2}}, 65536), (Pairs{{0, 2}}));
}

TEST(WeighSentences, EachCueInItsWindowPosition) {
    // Three sentences of base weight 50000 (sum 50000 over 65536 words); the cue flag on one.
    struct Case {
        int sentence;
        uint16_t flag;
        int32_t weight; // of that sentence; -1: dropped
    };
    // The adjustments seen here are +2000, +20000 and -20000, and 0x0400 removes the sentence.
    // 0x0012 sets two flags of one group, and only the +2000 counts; 0x0006 sets flags of two
    // groups, and they add up: 50000 + 2000 + 2000 = 54000.
    const Case cases[] = {
        {1, 0x0002, 52000}, {1, 0x0010, 70000}, {1, 0x0080, 30000}, {1, 0x0004, 52000},
        {1, 0x0020, 70000}, {1, 0x0100, 30000}, {1, 0x0400, -1},    {1, 0x0008, 52000},
        {1, 0x0040, 70000}, {1, 0x0200, 30000}, {1, 0x0012, 52000}, // the first of a group only
        {1, 0x0006, 54000},                                         // one of each position's group
        {0, 0x0008, 50000}, {0, 0x0040, 50000}, // the first sentence is never in the later position
        {2, 0x0002, 52000}, {0, 0x0004, 52000},
    };
    for (const Case& c : cases) {
        // Five words give length factor 256, and dividing by 65536 words cancels the scaling by
        // 65536, so each sentence starts at exactly its sum of 50000 and a difference can come
        // only from the cue.
        std::vector<Sentence> sentences = {{0, 10, 5, 0}, {10, 10, 5, 0}, {20, 10, 5, 0}};
        sentences[size_t(c.sentence)].flags = c.flag;
        const Pairs got =
            Weigh(sentences, {{0, 50000}, {1, 50000}, {2, 50000}}, 65536, kGradeEverySentence);
        // Stays -1 when the sentence is missing from the ranking, which is how a dropped sentence
        // is told from one with a low weight.
        int32_t weight = -1;
        for (auto [number, w] : got) {
            if (number == c.sentence)
                weight = w;
            else
                EXPECT_EQ(w, 50000) << c.flag;
        }
        EXPECT_EQ(weight, c.weight) << "sentence " << c.sentence << " flag " << c.flag;
    }
}

TEST(WeighSentences, SentencesAskedWithoutFlagsRankOneMoreThanTheSize) {
    std::vector<Sentence> sentences;
    Pairs pairs;
    for (int i = 0; i < 8; ++i) {
        sentences.push_back({10 * i, 10, 5, 0});
        pairs.emplace_back(i, i + 1);
    }
    // Size 3 leaves four sentences, the best first. The extra one lets the selection see where the
    // third one's group of equal weights ends. Grading on, or a size given in another unit, lifts
    // this cut, as the next two checks show.
    EXPECT_EQ(Weigh(sentences, pairs, 65536, 0, 3, kUnitSentences),
              (Pairs{{7, 8}, {6, 7}, {5, 6}, {4, 5}}));
    EXPECT_EQ(Weigh(sentences, pairs, 65536, kGradeEverySentence, 3, kUnitSentences).size(), 8u);
    EXPECT_EQ(Weigh(sentences, pairs, 65536, 0, 3, kUnitWords).size(), 8u);
}

TEST(WeighSentences, MissingSentenceFileGivesTwo) {
    StoreGuard store;
    ASSERT_TRUE(WritePairs(&store.store, {{0, 1}}));
    EXPECT_EQ(WeighSentences(&store.store, "/nonexistent/velt-sentences", 10, 0, 1, 0),
              VELT_E_NOT_AVAILABLE);
    // The store held a valid pair before the call. It must be emptied on failure, or the
    // unweighted sums could be taken for weights.
    EXPECT_TRUE(IsSpillStoreEmpty(store.store));
}

// A summary record as (start, class).
using Graded = std::vector<std::pair<int32_t, int>>;
struct Selected {
    Graded records;
    uint8_t grade = 0;
    bool fileLeft = true;
};

// Sentence n starts at 1000 x n, so a record's start names its sentence.
Selected Select(std::vector<Sentence> sentences, const Pairs& ranked, uint32_t size, uint16_t unit,
                uint16_t flags) {
    // The text length handed to SelectSentences is the sum of the sentence lengths, so the shares
    // in the tests add up to exactly 100 percent.
    int32_t characters = 0;
    for (size_t i = 0; i < sentences.size(); ++i) {
        sentences[i].start = int32_t(1000 * i);
        characters += sentences[i].length;
    }
    TempFile file(SentenceFileBytes(sentences));
    EXPECT_TRUE(file.ok);
    StoreGuard store;
    EXPECT_TRUE(WritePairs(&store.store, ranked));
    Selected out;
    EXPECT_EQ(SelectSentences(&store.store, file.name, characters, size, unit, flags, &out.grade),
              VELT_OK);
    out.fileLeft = IsExistingFile(file.name);
    RecordStream reader{};
    // An empty summary leaves the store empty, and then there is no record stream to read; the
    // records simply stay empty.
    if (!IsSpillStoreEmpty(store.store) &&
        OpenRecordStream(&reader, &store.store, StreamMode::Read)) {
        uint32_t length = 0;
        while (const uint8_t* r = ReadFixedRecord(&reader, sizeof(SummaryRecord), &length)) {
            SummaryRecord record;
            std::memcpy(&record, r, sizeof record);
            EXPECT_EQ(record.zero, 0);
            out.records.emplace_back(record.start / 1000, record.grade);
        }
        (void)CloseRecordStream(&reader);
    }
    return out;
}

std::vector<Sentence> Plain(int count, uint16_t length = 100) {
    return std::vector<Sentence>(size_t(count), Sentence{0, length, 5, 0});
}

TEST(SelectSentences, SentencesAskedStopAtTheOpenGroup) {
    // Four ranked (the weighting's limit for 3 sentences): the third's group is open at the stop.
    const Selected got =
        Select(Plain(6), {{4, 40}, {1, 30}, {5, 20}, {0, 10}}, 3, kUnitSentences, 0);
    // Sentences 4 and 1 are closed groups when sentence 5 brings the count to 3; its group is
    // still open, so it is left out. The records are in text order, not rank order, and without
    // grading on each has class 100.
    EXPECT_EQ(got.records, (Graded{{1, 100}, {4, 100}}));
    EXPECT_EQ(got.grade, 100);
    EXPECT_FALSE(got.fileLeft);
}

TEST(SelectSentences, NeighboursTakenAlong) {
    struct Case {
        const char* what;
        std::vector<uint16_t> flags; // per sentence
        Pairs ranked;
        std::vector<int32_t> taken;
    };
    // A sentence with JoinPrevious brings the one before it, one with OpenEnd the one after it,
    // and a sentence brought in this way passes the pull on by its own flags. In "both ways"
    // sentence 2 brings 1 and 3, and both stop there. No sentence comes out twice.
    const Case cases[] = {
        {"joins walk back", {0, 0, JoinPrevious, JoinPrevious, 0}, {{3, 9}}, {1, 2, 3}},
        {"never past sentence 0", {JoinPrevious, JoinPrevious, 0}, {{1, 9}}, {0, 1}},
        {"never past a taken one", {0, 0, JoinPrevious, JoinPrevious}, {{1, 9}, {3, 8}}, {1, 2, 3}},
        {"open ends run on", {0, OpenEnd, OpenEnd, 0, 0}, {{1, 9}}, {1, 2, 3}},
        {"open end of the last sentence", {0, 0, OpenEnd}, {{2, 9}}, {2}},
        {"both ways", {0, OpenEnd, JoinPrevious | OpenEnd, 0, 0}, {{2, 9}}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        std::vector<Sentence> sentences = Plain(int(c.flags.size()));
        for (size_t i = 0; i < c.flags.size(); ++i)
            sentences[i].flags = c.flags[i];
        // The size is far above the length of these texts, so the limit plays no part and the
        // grade is 101.
        const Selected got = Select(sentences, c.ranked, 100000, kUnitCharacters, 0);
        std::vector<int32_t> taken;
        for (auto [sentence, grade] : got.records)
            taken.push_back(sentence);
        EXPECT_EQ(taken, c.taken) << c.what;
        EXPECT_EQ(got.grade, 101) << c.what;
    }
}

TEST(SelectSentences, ClassesAreTheCoveredShareRoundedUp) {
    struct Case {
        const char* what;
        std::vector<uint16_t> lengths;
        Pairs ranked;
        uint32_t size;
        uint16_t flags;
        Graded records;
        uint8_t grade;
    };
    // A class is the share of characters covered down to the end of the group of equal weights.
    // 155 of 1000 is 15.5 percent and gives 16; two equal sentences of 300 characters share 200 /
    // 300, so 67. Headings get class 0 but their characters count: the first sentence after two of
    // them has 300 of 400, so 75.
    const Case cases[] = {
        {"300 of 1000 characters graded on",
         std::vector<uint16_t>(10, 100),
         {{0, 10}, {1, 9}, {2, 8}, {3, 7}, {4, 6}, {5, 5}, {6, 4}, {7, 3}, {8, 2}, {9, 1}},
         300,
         kGradeEverySentence,
         {{0, 10},
          {1, 20},
          {2, 30},
          {3, 40},
          {4, 50},
          {5, 60},
          {6, 70},
          {7, 80},
          {8, 90},
          {9, 100}},
         20},
        {"rounded up",
         {155, 245, 300, 300},
         {{0, 4}, {1, 3}, {2, 2}, {3, 1}},
         300,
         kGradeEverySentence,
         {{0, 16}, {1, 40}, {2, 70}, {3, 100}},
         0},
        {"equal weights one class",
         {100, 100, 100},
         {{2, 5}, {0, 5}, {1, 3}},
         1000,
         kGradeEverySentence,
         {{0, 67}, {1, 100}, {2, 67}},
         101},
        {"the whole text fits",
         {100, 100, 100},
         {{2, 5}, {0, 4}, {1, 3}},
         300,
         0,
         {{0, 100}, {1, 100}, {2, 100}},
         101},
        {"headings at class 0",
         {100, 100, 100, 100},
         {{0, kHeadingWeight}, {2, kHeadingWeight}, {3, 7}, {1, 6}},
         100,
         kGradeEverySentence | kHeadingRule,
         {{0, 0}, {1, 100}, {2, 0}, {3, 75}},
         0},
        {"headings pass the size without grading on",
         {100, 100, 100, 100},
         {{0, kHeadingWeight}, {2, kHeadingWeight}, {3, 7}, {1, 6}},
         100,
         kHeadingRule,
         {{0, 0}, {2, 0}},
         100},
    };
    for (const Case& c : cases) {
        std::vector<Sentence> sentences;
        for (uint16_t length : c.lengths)
            sentences.push_back({0, length, 5, 0});
        const Selected got = Select(sentences, c.ranked, c.size, kUnitCharacters, c.flags);
        EXPECT_EQ(got.records, c.records) << c.what;
        EXPECT_EQ(got.grade, c.grade) << c.what;
    }
}

// An empty ranking is a success, not an error: no records, grade 101, and the sentence file is
// still removed.
TEST(SelectSentences, NothingRankedGivesAnEmptySummary) {
    const Selected got = Select(Plain(3), {}, 100, kUnitCharacters, 0);
    EXPECT_TRUE(got.records.empty());
    EXPECT_EQ(got.grade, 101);
    EXPECT_FALSE(got.fileLeft);
}

// A finder for the pipeline test: the word forms' lemmas by table, with their counts.
uint32_t TableLemmas(void*, const char* word, int32_t caseFlags, int32_t count, LemmaCandidate* out,
                     char* buffer, uint32_t) {
    // Both "дом" and "дома" give the lemma "дом", so their counts can be merged; other words are
    // their own lemma. The candidate points into the caller's buffer because the local string is
    // gone after the return.
    const std::string w = word;
    std::string lemma = w;
    if (w == RusText("дома")) lemma = RusText("дом");
    if (caseFlags == kCaseSentenceInitial) lemma[0] = char(ToLower866(uint8_t(lemma[0])));
    std::memcpy(buffer, lemma.c_str(), lemma.size() + 1);
    out[0] = LemmaCandidate{buffer, count, 'n'};
    return 1;
}

// The lists start at bytes 0, 16, 28 and 36, matching the last field of the key word records
// below. The first two belong to one lemma of count 3 + 2 = 5, so sentences 1 and 3 get 5 + 5 =
// 10, sentence 0 gets 5 and sentence 2 gets 1 + 1 = 2.
TEST(BuildSummary, KeyWordsToGradedSentencesOverBuiltFiles) {
    // Four sentences of 100 characters and 3 words; the occurrence lists of four word forms.
    TempFile occurrences(Int32Bytes({0, 1, 3, -1, 1, 3, -1, 2, -1, 2, -1}));
    TempFile sentences(
        SentenceFileBytes({{0, 100, 3, 0}, {100, 100, 3, 0}, {200, 100, 3, 0}, {300, 100, 3, 0}}));
    ASSERT_TRUE(occurrences.ok && sentences.ok);
    StoreGuard keyWords;
    ASSERT_TRUE(storekit::WriteAll(&keyWords.store,
                                   {Str(RusText("дом").c_str()) + Str("") + Int(3) + Int(0),
                                    Str(RusText("дома").c_str()) + Str("") + Int(2) + Int(16),
                                    Str(RusText("лес").c_str()) + Str("") + Int(1) + Int(28),
                                    Str(RusText("москва").c_str()) + Str("8") + Int(1) + Int(36)}));
    char list[321];
    // This has to run before BuildSummary: it turns the word form records in the store into the
    // lemma records that the weighting reads.
    ASSERT_EQ(ComputeKeyWords(&keyWords.store, 10, true, TableLemmas, nullptr, list, sizeof list),
              VELT_OK);
    std::vector<std::string> words;
    // The list is a run of zero-terminated strings closed by an empty one.
    for (const char* p = list; *p != '\0'; p += std::strlen(p) + 1)
        words.emplace_back(p);
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[0], velt::test::Cp1251("дом"));
    // The two words tie at count 1, so they are compared as a set and their order is left open.
    EXPECT_EQ(std::set<std::string>(words.begin() + 1, words.end()),
              (std::set<std::string>{velt::test::Cp1251("лес"), velt::test::Cp1251("Москва")}));

    // Half of the characters, graded on, headings first: weights 10 x 65536 / 12 for
    // sentences 1 and 3 (one group), 5 and 2 x 65536 / 12 for sentences 0 and 2.
    StoreGuard summary;
    // Starts at a value other than the expected 0, so the check below proves that the call wrote
    // it.
    uint8_t grade = 9;
    ASSERT_EQ(BuildSummary(&summary.store, &keyWords.store, occurrences.name, sentences.name,
                           DocStats{4, 12, 400}, 50, 0, kGradeEverySentence | kHeadingRule, &grade),
              VELT_OK);
    std::vector<std::pair<int32_t, int>> records;
    RecordStream reader{};
    ASSERT_TRUE(OpenRecordStream(&reader, &summary.store, StreamMode::Read));
    uint32_t length = 0;
    while (const uint8_t* r = ReadFixedRecord(&reader, 8, &length)) {
        // Reads the start at byte 0 and the class at byte 6 directly, which also fixes the 8-byte
        // record layout, not just the struct's field names.
        records.emplace_back(LoadInt32(r), r[6]);
    }
    (void)CloseRecordStream(&reader);
    // Sentences 1 and 3 cover 200 of 400 characters, so 50; sentence 0 brings it to 75 and
    // sentence 2 to 100. The asked 200 characters are reached while the first group is still open,
    // hence grade 0.
    EXPECT_EQ(records,
              (std::vector<std::pair<int32_t, int>>{{0, 75}, {100, 50}, {200, 100}, {300, 50}}));
    EXPECT_EQ(grade, 0);
    EXPECT_FALSE(IsExistingFile(occurrences.name));
    EXPECT_FALSE(IsExistingFile(sentences.name));
}

// Both files and the key word record are well formed, so only the unit 4 can cause the failure.
// The cleanup covers the sentence file as well as the occurrence file.
TEST(BuildSummary, UnknownUnitGivesTwoAndRemovesTheFiles) {
    TempFile occurrences(Int32Bytes({0, -1}));
    TempFile sentences(SentenceFileBytes({{0, 10, 1, 0}}));
    StoreGuard keyWords;
    ASSERT_TRUE(storekit::WriteAll(&keyWords.store, {Lemma(1, "a", {0})}));
    StoreGuard summary;
    uint8_t grade = 0;
    EXPECT_EQ(BuildSummary(&summary.store, &keyWords.store, occurrences.name, sentences.name,
                           DocStats{1, 1, 10}, 5, 4, 0, &grade),
              VELT_E_NOT_AVAILABLE);
    EXPECT_TRUE(IsSpillStoreEmpty(summary.store));
    EXPECT_FALSE(IsExistingFile(occurrences.name));
    EXPECT_FALSE(IsExistingFile(sentences.name));
}

} // namespace
