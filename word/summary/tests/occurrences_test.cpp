// Word occurrences: case patterns, the stage-1 and stage-2 records of a small text, flushes
// inside a sentence against a reference model, and failing flushes.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "store/writers/ruslex.h"
#include "testsupport/faultseam.h"
#include "word/summary/occurrences.h"
#include "word/summary/tests/storetestkit.h"

namespace {

using velt::test::RusText;

// A sentence's word list as the cue scan writes it.
struct WordList {
    // Each word gets its own closing NUL and one more NUL ends the list: the words a and b become
    // the five bytes a, 0, b, 0, 0, and no words at all become a single 0.
    explicit WordList(const std::vector<std::string>& words, bool first = true) {
        for (const std::string& w : words)
            bytes += w + '\0';
        bytes += '\0';
        // This is set after the last append, since growing the string may move its buffer. The
        // pointer refers to this object's own bytes, so a copied or moved WordList would still
        // point at the old one.
        list = CueWordList{bytes.data(), uint32_t(bytes.size()), first};
    }
    std::string bytes;
    CueWordList list{};
};

// Holds what must last from one sentence to the next: the store, the occurrence file's name and
// the block. The destructor releases the store and deletes the file, so a test may stop at a
// failed assertion without leaving them behind.
struct Collector {
    SpillStore keyWords{};
    char occurrenceFile[kMaxPath] = {};
    OccurrenceBlock block;
    ~Collector() {
        FreeSpillStore(&keyWords);
        if (occurrenceFile[0]) (void)DeleteFilePath(occurrenceFile);
    }
    // Takes UTF-8 words and converts them to the dictionary's encoding before the call. Setting
    // last finishes the text, after which the records are in stage-2 form and ReadStageTwo must be
    // used.
    tagVELTErrorCode Add(int32_t sentence, const std::vector<std::string>& utf8, bool last,
                         bool first = true) {
        std::vector<std::string> words;
        for (const std::string& w : utf8)
            words.push_back(RusText(w));
        const WordList list(words, first);
        return CollectSentenceWords(sentence, list.list, &keyWords, occurrenceFile, &block, last);
    }
};

// Stage-1 records as (word, pattern, numbers), or stage-2 as (word, pattern, the numbers of the
// occurrence file's list).
using Form = std::pair<std::string, std::string>;
using Occurrences = std::vector<std::pair<Form, std::vector<int32_t>>>;

// Reads the store while the sentence numbers still lie inside the records: word, NUL, pattern,
// NUL, then 4-byte numbers up to -1.
Occurrences ReadStageOne(SpillStore* store) {
    std::vector<storekit::Bytes> records;
    EXPECT_TRUE(storekit::ReadAll(store, "ss|l", 0, &records));
    Occurrences out;
    for (const storekit::Bytes& r : records) {
        const char* word = reinterpret_cast<const char*>(r.data());
        const char* pattern = word + std::strlen(word) + 1;
        std::vector<int32_t> numbers;
        // The numbers start right after the pattern's NUL, at whatever address that is: for смс
        // with pattern 4 they begin at byte 6. LoadInt32 is used for each one instead of an
        // int32_t pointer.
        for (const uint8_t* p =
                 reinterpret_cast<const uint8_t*>(pattern + std::strlen(pattern) + 1);
             LoadInt32(p) != -1; p += 4) {
            numbers.push_back(LoadInt32(p));
        }
        out.push_back({{word, pattern}, numbers});
    }
    return out;
}

// Reads the finished form, where a record holds only a count and a byte offset and the numbers lie
// in the occurrence file. The whole file is loaded first, then each list is cut out by its record.
Occurrences ReadStageTwo(SpillStore* store, const char* occurrenceFile) {
    std::vector<storekit::Bytes> records;
    EXPECT_TRUE(storekit::ReadAll(store, "ssll", 0, &records));
    std::vector<uint8_t> file;
    FileHandle handle = OpenFileHandleA(occurrenceFile, filemode::OpenRead);
    EXPECT_TRUE(IsValidFileHandle(handle)) << occurrenceFile;
    if (IsValidFileHandle(handle)) {
        uint8_t buffer[4096];
        for (int32_t got; (got = ReadFileHandle(handle, buffer, sizeof buffer)) > 0;) {
            file.insert(file.end(), buffer, buffer + got);
        }
        EXPECT_EQ(CloseFileHandle(handle), 0);
    }
    Occurrences out;
    uint32_t expectedOffset = 0;
    for (const storekit::Bytes& r : records) {
        const char* word = reinterpret_cast<const char*>(r.data());
        const char* pattern = word + std::strlen(word) + 1;
        const uint8_t* tail = reinterpret_cast<const uint8_t*>(pattern + std::strlen(pattern) + 1);
        const int32_t count = LoadInt32(tail);
        const uint32_t offset = uint32_t(LoadInt32(tail + 4));
        EXPECT_EQ(offset, expectedOffset) << "the lists lie back to back";
        // A list takes 4 bytes a number and 4 for its -1, so three numbers move the next offset on
        // by 16. This expects the lists in the same order as the store's records.
        expectedOffset += 4 * uint32_t(count) + 4;
        std::vector<int32_t> numbers;
        // The loop runs to count inclusive to pick up the closing -1 as well. The file size bounds
        // it, so a short file shows up as a wrong number count below and not as a read past the
        // buffer.
        for (int32_t i = 0; i <= count && offset + 4 * size_t(i) + 4 <= file.size(); ++i) {
            numbers.push_back(LoadInt32(file.data() + offset + 4 * i));
        }
        EXPECT_EQ(numbers.size(), size_t(count) + 1);
        EXPECT_EQ(numbers.back(), -1) << "each list ends with -1";
        numbers.pop_back();
        out.push_back({{word, pattern}, numbers});
    }
    // Nothing may follow the last list.
    EXPECT_EQ(expectedOffset, file.size());
    return out;
}

// A group of four characters gives one digit, '0' plus 8, 4, 2 and 1 for capitals in its first to
// fourth place. ПРИВЕТ gives 15 and 12, hence ? and <. Groups after the last capital are left out,
// but empty ones before it stay as 0, and a hyphen takes up a place, so А-Я is 8 + 2, a colon.
TEST(CasePattern, EncodesEachGroupOfFourUpToTheLastCapital) {
    struct Case {
        const char* word;
        const char* digits;
    };
    const Case cases[] = {
        {"Москва", "8"}, {"москва", ""}, {"ПРИВЕТ", "?<"},   {"сМс", "4"}, {"моСКВА", "3<"},
        {"abcdE", "08"}, {"X", "8"},     {"аааааааБ", "01"}, {"А-Я", ":"}, {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const std::string original = RusText(c.word);
        std::string word = original;
        char digits[64];
        // The word is lowered in place while its pattern is written, so the original is kept aside
        // for comparison.
        EXPECT_EQ(EncodeCasePattern(word.data(), digits), std::strlen(c.digits));
        EXPECT_STREQ(digits, c.digits);
        std::string lowered = original;
        for (char& ch : lowered)
            ch = char(ToLower866(uint8_t(ch)));
        EXPECT_EQ(word, lowered);
        ApplyCasePattern(word.data(), digits);
        EXPECT_EQ(word, original) << "the case comes back";
    }
}

TEST(Occurrences, RecordsEachFormWithItsSentencesInTwoStages) {
    Collector c;
    // Москва opens this sentence, so its pattern 8 is recorded as 1, which keeps it apart from the
    // same word capitalised inside a sentence.
    ASSERT_EQ(c.Add(0, {"Москва", "большая"}, false), VELT_OK);
    ASSERT_EQ(c.Add(1, {"Мы", "любим", "Москва"}, false), VELT_OK);
    // A first word the exclusion took out: the list holds no first word.
    ASSERT_EQ(c.Add(2, {"Москва", "сМс"}, false, false), VELT_OK);
    // Flushing by hand in mid-text leaves the records in stage-1 form, so they can be checked
    // before the last sentence converts them.
    ASSERT_TRUE(FlushOccurrences(&c.block, &c.keyWords, nullptr));
    const std::string m = RusText("москва");
    const Occurrences stage1 = {
        {{RusText("большая"), ""}, {0}},
        {{RusText("любим"), ""}, {1}},
        {{m, "8"}, {1, 2}},
        {{m, "1"}, {0}},
        {{RusText("мы"), "1"}, {1}},
        {{RusText("смс"), "4"}, {2}},
    };
    EXPECT_EQ(ReadStageOne(&c.keyWords), stage1);
    // The last sentence must merge with records already flushed: большая goes from {0} to {0, 3}.
    // ПРИВЕТ keeps its pattern though it comes first, since only a lone 8 is changed to 1.
    ASSERT_EQ(c.Add(3, {"ПРИВЕТ", "Москва", "большая"}, true), VELT_OK);
    ASSERT_NE(c.occurrenceFile[0], '\0');
    const Occurrences stage2 = {
        {{RusText("большая"), ""}, {0, 3}},
        {{RusText("любим"), ""}, {1}},
        {{m, "8"}, {1, 2, 3}},
        {{m, "1"}, {0}},
        {{RusText("мы"), "1"}, {1}},
        {{RusText("привет"), "?<"}, {3}},
        {{RusText("смс"), "4"}, {2}},
    };
    EXPECT_EQ(ReadStageTwo(&c.keyWords, c.occurrenceFile), stage2);
    EXPECT_FALSE(c.block.slots) << "the block is freed at the end of the text";
}

TEST(Occurrences, FlushesInsideSentencesAndKeepsDocumentOrder) {
    // Sentences of up to 60 random words from a small vocabulary with random capitals: the
    // block fills and flushes many times, inside sentences too; the result is the model's.
    std::mt19937 random(17);
    const std::vector<std::string> vocabulary = {"лес",  "рука",  "зелень", "дом",  "река",
                                                 "мост", "город", "слово",  "путь", "свет"};
    // The model gets one number per occurrence, so a word used twice in a sentence has that
    // sentence's number twice.
    std::map<Form, std::vector<int32_t>> model;
    Collector c;
    int32_t sentence = 0;
    for (; sentence < 1500; ++sentence) {
        std::vector<std::string> words;
        const size_t count = 1 + random() % 60;
        for (size_t i = 0; i < count; ++i) {
            std::string w = RusText(vocabulary[random() % vocabulary.size()]);
            if (random() % 4 == 0) w[0] = char(ToUpper866(uint8_t(w[0])));
            words.push_back(w);
        }
        const WordList list(words, random() % 2 == 0);
        for (size_t i = 0; i < words.size(); ++i) {
            std::string word = words[i];
            char digits[16];
            EncodeCasePattern(word.data(), digits);
            std::string pattern = digits;
            // The same rule for a first word as in the collector: only pattern 8 turns into 1, and
            // only if the list says it holds the first word.
            if (i == 0 && list.list.firstWord && pattern == "8") pattern = "1";
            model[{word, pattern}].push_back(sentence);
        }
        // Called directly and not through Add, because these words are already converted.
        ASSERT_EQ(CollectSentenceWords(sentence, list.list, &c.keyWords, c.occurrenceFile, &c.block,
                                       false),
                  VELT_OK);
    }
    // An empty last sentence adds no occurrence; it only finishes the text.
    ASSERT_EQ(c.Add(sentence, {}, true), VELT_OK);
    Occurrences expected;
    for (const auto& [form, numbers] : model)
        expected.push_back({form, numbers});
    // The store orders patterns from the highest; the model's map from the lowest.
    std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
        if (a.first.first != b.first.first) return a.first.first < b.first.first;
        return a.first.second > b.first.second;
    });
    EXPECT_EQ(ReadStageTwo(&c.keyWords, c.occurrenceFile), expected);
}

TEST(Occurrences, ASentenceLongerThanTheBlockFlushesWithinItself) {
    // 20000 words in one sentence: the block is flushed twice inside it, every word kept.
    Collector c;
    std::vector<std::string> words;
    for (int i = 0; i < 20000; ++i)
        words.push_back(i % 3 ? "лес" : "Река");
    // With first false, the opening Река keeps pattern 8 like the others, so just two forms
    // result. Indices divisible by 3 give 6667 of them, the rest 13333 of лес.
    ASSERT_EQ(c.Add(5, words, true, false), VELT_OK);
    const Occurrences got = ReadStageTwo(&c.keyWords, c.occurrenceFile);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].first, Form(RusText("лес"), ""));
    EXPECT_EQ(got[0].second, std::vector<int32_t>(13333, 5));
    EXPECT_EQ(got[1].first, Form(RusText("река"), "8"));
    EXPECT_EQ(got[1].second, std::vector<int32_t>(6667, 5));
}

// Runs the same collection with a file failure at one point after another, both single and
// persistent. Either the call reports the error and the store is left empty, or the result must be
// complete.
TEST(Occurrences, AFailedFlushAnswersTwoAndLeavesNoStore) {
    for (bool persistent : {false, true}) {
        const int64_t points = velt::test::ForEachFaultPoint(
            faultseam::Seam::File, persistent, [&](const velt::test::FaultRun& run) {
                // A fresh collector for each run, so that nothing left by a failed run reaches the
                // next.
                Collector c;
                // Three flushes of the block before the last one.
                std::vector<std::string> words;
                for (int i = 0; i < 3000; ++i)
                    words.push_back(i % 2 ? "лес" : "река");
                tagVELTErrorCode result = VELT_OK;
                {
                    // The inner block ends the armed faults before the checks below open and read
                    // the files themselves.
                    velt::test::ArmedFaults armed(run.seam, run.failAt, run.persistent);
                    // Stops at the first error, so the state checked below is the one the failing
                    // call left.
                    for (int32_t s = 0; s < 12 && result == VELT_OK; ++s) {
                        result = c.Add(s, words, s == 11);
                    }
                }
                // A run in which no failure took place has no excuse for an error.
                if (faultseam::Failures(run.seam) == 0) {
                    EXPECT_EQ(result, VELT_OK);
                }
                if (result != VELT_OK) {
                    EXPECT_EQ(result, VELT_E_NOT_AVAILABLE);
                    EXPECT_TRUE(IsSpillStoreEmpty(c.keyWords));
                    EXPECT_EQ(c.keyWords.fileName[0], '\0');
                } else {
                    const Occurrences got = ReadStageTwo(&c.keyWords, c.occurrenceFile);
                    ASSERT_EQ(got.size(), 2u);
                    // Each of the 12 sentences has 1500 of either word, 18000 in all. A flush lost
                    // without an error would show here.
                    EXPECT_EQ(got[0].second.size(), 18000u);
                    EXPECT_EQ(got[1].second.size(), 18000u);
                }
            });
        // Guards against a run that met hardly any file operations and so proved nothing.
        EXPECT_GT(points, 2);
    }
}

} // namespace
