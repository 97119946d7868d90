/*
 * Tests the checker behind CVELT_ICheck, which walks a list of vocabularies and combines what they
 * know of a word: CheckWord gives one joined verdict, AnalyseWord the merged readings,
 * CheckByArticles a verdict that also covers hyphenated words. In the first part the fixture's
 * scripted vocabularies answer with the readings a test puts into them and record how they were
 * asked, so a test sees the walk as well as its result. The last part runs the same calls over an
 * invented dictionary. The order of the list matters throughout, since a refusal list, an error or
 * a stop condition ends the walk before later entries are asked.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "morph/check.h"
#include "morph/enumarts.h"
#include "testsupport/check_fixture.h"
#include "store/vocabulary.h"
#include "testsupport/dictfixture.h"

namespace velt::test {
namespace {

constexpr uint32_t kOk = VELT_CHECK_CORRECT;
// Contains the bit of kOk, so a reading in the exact case also passes as an acceptable one.
constexpr uint32_t kExact = VELT_CHECK_CORRECT | VELT_CHECK_EXACT_CASE;
// Character properties travel in the upper half of the request flags, hence the shift by 16; a
// verdict they produce carries them in the same place.
constexpr uint32_t kDigitsProp = VELT_WP_ALL_DIGITS << 16;

using CheckWordTest = CheckerTest;

// One vocabulary list and the expected verdict of CheckWord.
struct VerdictCase {
    const char* name;
    // Entry flags of vocabularies 0, 1, 2 in list order (-1: not in the list).
    int entries[3];
    // Readings' flags that each vocabulary answers for "word" (0: not known).
    uint32_t answers[3][2];
    // Request flags given to CheckWord. The value 1 asks it to stop at the first acceptable
    // reading.
    uint32_t request;
    uint32_t verdict;
    std::vector<int> askedVocs; // vocabularies that were queried
};

// The rows fix how readings combine. Flags of unacceptable readings are joined, 0x4 and 0x8 to
// 0xC, but are dropped as soon as an acceptable one turns up. Acceptable ones are joined too, kOk
// with 1, 2 and 4 giving kOk | 7. A reading in the exact case replaces what was collected and ends
// the walk, so kOk | 1 followed by kExact | 2 gives kExact | 2. An acceptable reading in a refusal
// list turns the verdict into 0 at once; an unacceptable one there has no effect.
TEST_F(CheckWordTest, VerdictsOverVocabularyLists) {
    const VerdictCase cases[] = {
        {"empty list", {-1, -1, -1}, {}, 0, 0, {}},
        {"exact case", {0, -1, -1}, {{kExact, 0}}, 0, kExact, {0}},
        {"known in a wrong case", {0, 1, -1}, {{0x4, 0}, {0x8, 0}}, 0, 0xC, {0, 1}},
        {"acceptable beats a wrong case", {0, 1, -1}, {{0x4, 0}, {kOk | 1, 0}}, 0, kOk | 1, {0, 1}},
        {"acceptable readings joined",
         {0, 1, -1},
         {{kOk | 1, kOk | 2}, {kOk | 4, 0}},
         0,
         kOk | 7,
         {0, 1}},
        {"flag 1 stops at the first",
         {0, 1, -1},
         {{kOk | 1, kOk | 2}, {kOk | 4, 0}},
         1,
         kOk | 1,
         {0}},
        {"exact case stops at once",
         {0, 1, -1},
         {{kOk | 1, kExact | 2}, {kOk | 4, 0}},
         0,
         kExact | 2,
         {0}},
        {"refusal list first", {VELT_VOCLIST_REFUSAL, 0, -1}, {{kOk, 0}, {kExact, 0}}, 0, 0, {0}},
        {"refusal list after acceptance",
         {0, VELT_VOCLIST_REFUSAL, -1},
         {{kOk, 0}, {kOk, 0}},
         0,
         0,
         {0, 1}},
        {"refusal list without acceptable reading",
         {VELT_VOCLIST_REFUSAL, 0, -1},
         {{0x4, 0}, {kOk, 0}},
         0,
         kOk,
         {0, 1}},
        {"0x200 only selected",
         {0, 1, -1},
         {{kExact, 0}, {kOk, 0}},
         VELT_CHECK_ONLY_SELECTED,
         kOk,
         {1}},
        {"0x400 only unselected",
         {1, 0, -1},
         {{kExact, 0}, {kOk, 0}},
         VELT_CHECK_ONLY_UNSELECTED,
         kOk,
         {1}},
        {"unknown word", {0, 1, 0}, {}, 0, 0, {0, 1, 2}},
    };
    for (const VerdictCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<tagVocListEntry> list;
        for (int v = 0; v < 3; ++v) {
            // The vocabularies are shared by the rows, so words and records of the previous row
            // must go first, or the list of those asked would be wrong.
            vocs_[v]->words.clear();
            vocs_[v]->asked.clear();
            vocs_[v]->askedFlags.clear();
            std::vector<tagAnalysisItem> readings;
            // Each reading gets its own class number, for example 12 for the second reading of
            // vocabulary 1, so no two of them describe the same article.
            for (int r = 0; r < 2; ++r)
                if (c.answers[v][r])
                    readings.push_back(MakeReading("word", static_cast<int16_t>(10 * v + r + 1),
                                                   c.answers[v][r], static_cast<uint8_t>(r + 1)));
            if (!readings.empty()) vocs_[v]->words["word"] = readings;
            // Entries marked -1 are left out altogether. The last member is a source tag with one
            // bit for each vocabulary.
            if (c.entries[v] >= 0)
                list.push_back({vocs_[v], static_cast<uint32_t>(c.entries[v]), 1u << v});
        }
        // A junk start value shows that the verdict is written even when it is 0.
        uint32_t verdict = 0xDEAD;
        EXPECT_EQ(check_->CheckWord(list.data(), list.size(), "word", c.request, &verdict),
                  VELT_OK);
        EXPECT_EQ(verdict, c.verdict);
        std::vector<int> asked;
        // Collected by index, so this shows which vocabularies were asked, not in which order.
        for (int v = 0; v < 3; ++v)
            if (!vocs_[v]->asked.empty()) asked.push_back(v);
        EXPECT_EQ(asked, c.askedVocs);
        // The vocabularies never see the stop flag.
        for (int v = 0; v < 3; ++v)
            for (uint32_t flags : vocs_[v]->askedFlags)
                EXPECT_EQ(flags & VELT_CHECK_STOP_FIRST, 0u);
    }
}

TEST_F(CheckWordTest, CharacterPropertiesAcceptTheWord) {
    uint32_t props = 0;
    // The call reports bad characters and still fills in the properties, which is what the checker
    // depends on for words such as numbers.
    EXPECT_EQ(chars_->CheckWordChars("1234", &props),
              VELT_E_BAD_CHARACTERS); // not a word of letters
    ASSERT_NE(props & VELT_WP_ALL_DIGITS, 0u);
    const tagVocListEntry list[] = {{vocs_[0], 0, 1}};
    uint32_t verdict = 0;
    // Vocabulary 0 knows no word here, so the acceptance comes from the properties alone; the next
    // call shows that not even a list is needed.
    EXPECT_EQ(check_->CheckWord(list, 1, "1234", kDigitsProp, &verdict), VELT_OK);
    EXPECT_EQ(verdict, kOk | kDigitsProp);
    EXPECT_EQ(check_->CheckWord(nullptr, 0, "1234", kDigitsProp, &verdict), VELT_OK);
    EXPECT_EQ(verdict, kOk | kDigitsProp);
    // Properties the word does not have accept nothing.
    EXPECT_EQ(check_->CheckWord(list, 1, "abcd", kDigitsProp, &verdict), VELT_OK);
    EXPECT_EQ(verdict, 0u);
}

TEST_F(CheckWordTest, ErrorsAndReservedSlots) {
    // Starts at 7 to show that a refused call resets the verdict to 0.
    uint32_t verdict = 7;
    EXPECT_EQ(check_->CheckWord(nullptr, 0, nullptr, 0, &verdict), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(verdict, 0u);
    vocs_[0]->failWith = VELT_E_BAD_FILE;
    vocs_[1]->words["word"] = {MakeReading("word", 1, kExact)};
    // The entry with a null vocabulary is skipped. The failure of vocabulary 0 then ends the walk,
    // although vocabulary 1 behind it knows the word in its exact case.
    const tagVocListEntry list[] = {{nullptr, 0, 0}, {vocs_[0], 0, 1}, {vocs_[1], 0, 2}};
    EXPECT_EQ(check_->CheckWord(list, 3, "word", 0, &verdict), VELT_E_BAD_FILE);
    EXPECT_TRUE(vocs_[1]->asked.empty());
    uint64_t n = 4;
    tagAnalysisItem items[4];
    EXPECT_EQ(check_->AnalyseWord(list, 3, "word", 0, items, &n), VELT_E_BAD_FILE);

    // Preset to a valid address, so the null found afterwards must have been written by the call.
    void* out = &verdict;
    EXPECT_EQ(check_->Reserved1(&out), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(out, nullptr);
    out = &verdict;
    EXPECT_EQ(check_->Reserved2(&out), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(out, nullptr);
}

TEST_F(CheckWordTest, BufferGrowsForAVocabularyThatNeedsMore) {
    EXPECT_EQ(Checker()->Capacity(), VELT_CHECK_INITIAL_ROOM);
    std::vector<tagAnalysisItem> many;
    // Only the last of the 25 readings is acceptable. A checker that used just those fitting its
    // first buffer would answer 0x4 instead of kOk.
    for (int i = 0; i < 25; ++i)
        many.push_back(MakeReading("word", static_cast<int16_t>(i + 1), i == 24 ? kOk : 0x4,
                                   static_cast<uint8_t>(i + 1)));
    vocs_[0]->words["word"] = many;
    const tagVocListEntry list[] = {{vocs_[0], 0, 1}};
    uint32_t verdict = 0;
    EXPECT_EQ(check_->CheckWord(list, 1, "word", 0, &verdict), VELT_OK);
    EXPECT_EQ(verdict, kOk); // the 25th reading was seen
    // One refused query, after which the buffer grew to exactly the 25 slots asked for and the
    // query was repeated.
    EXPECT_EQ(vocs_[0]->tooSmall, 1);
    EXPECT_EQ(Checker()->Capacity(), 25u);
    // The next request uses the larger buffer at once.
    EXPECT_EQ(check_->CheckWord(list, 1, "word", 0, &verdict), VELT_OK);
    EXPECT_EQ(vocs_[0]->tooSmall, 1);
    EXPECT_EQ(vocs_[0]->askedSlots.back(), 25u);

    // A need the buffer cannot grow to: 6, and no further vocabulary is asked.
    vocs_[1]->claimRoom = UINT64_MAX / 2;
    vocs_[2]->words["word"] = {MakeReading("word", 1, kExact)};
    const tagVocListEntry three[] = {{vocs_[1], 0, 1}, {vocs_[2], 0, 2}};
    EXPECT_EQ(check_->CheckWord(three, 2, "word", 0, &verdict), VELT_E_OUT_OF_MEMORY);
    EXPECT_EQ(vocs_[1]->asked.size(), 1u);
    EXPECT_TRUE(vocs_[2]->asked.empty());
    // A failed growth keeps the old buffer and its capacity, so the checker stays usable.
    EXPECT_EQ(Checker()->Capacity(), 25u);
    tagAnalysisItem items[2];
    uint64_t n = 2;
    EXPECT_EQ(check_->AnalyseWord(three, 2, "word", 0, items, &n), VELT_E_OUT_OF_MEMORY);
    EXPECT_TRUE(vocs_[2]->asked.empty());
    // A vocabulary that answers 54 without asking for more room is not asked forever.
    vocs_[1]->claimRoom = 3;
    EXPECT_EQ(check_->CheckWord(three, 2, "word", 0, &verdict), VELT_E_BUFFER_TOO_SMALL);
}

TEST_F(CheckWordTest, EnsureCapacityRules) {
    CVELT_Check* check = Checker();
    // A smaller size is refused with the out-of-memory code although no allocation failed; the
    // buffer never shrinks this way, except to 0.
    EXPECT_EQ(check->EnsureCapacity(5), VELT_E_OUT_OF_MEMORY); // below: refused, unchanged
    EXPECT_EQ(check->Capacity(), VELT_CHECK_INITIAL_ROOM);
    EXPECT_EQ(check->EnsureCapacity(40), VELT_OK);
    EXPECT_EQ(check->Capacity(), 40u);
    // The number of bytes for so many items does not fit in 64 bits, so the request must fail
    // without disturbing the 40 slots.
    EXPECT_EQ(check->EnsureCapacity(UINT64_MAX), VELT_E_OUT_OF_MEMORY);
    EXPECT_EQ(check->Capacity(), 40u);
    // Zero is the one smaller value that is accepted, and it frees the buffer.
    EXPECT_EQ(check->EnsureCapacity(0), VELT_OK);
    EXPECT_EQ(check->Capacity(), 0u);
    // A checker whose buffer was freed grows it again on the vocabulary's 54.
    vocs_[0]->words["word"] = {MakeReading("word", 1, kExact)};
    const tagVocListEntry list[] = {{vocs_[0], 0, 1}};
    uint32_t verdict = 0;
    EXPECT_EQ(check_->CheckWord(list, 1, "word", 0, &verdict), VELT_OK);
    EXPECT_EQ(verdict, kExact);
    // Growth goes to the need the vocabulary reported, here one reading, and not back to the
    // initial room.
    EXPECT_EQ(check->Capacity(), 1u);
}

TEST_F(CheckWordTest, CreateCheckPassesTheLanguageAnswerOn) {
    CheckLanguage* noMorf = new VeltObject<CheckLanguage>(chars_, nullptr);
    // A pointer that is not null but is no checker either: it must never be called and only serves
    // to show that CreateCheck clears its output on failure.
    CVELT_ICheck* check = reinterpret_cast<CVELT_ICheck*>(&noMorf);
    EXPECT_EQ(CreateCheck(nullptr, &check, noMorf), VELT_E_NO_INTERFACE);
    EXPECT_EQ(check, nullptr);
    EXPECT_EQ(CreateCheck(nullptr, &check, nullptr), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(check, nullptr);
    ReleaseAndClear(&noMorf);
}

using AnalyseWordTest = CheckerTest;

// Takes the first class number of each reading, in order. That is enough to identify a reading
// here, because the tests tell their readings apart by this number.
std::vector<int16_t> Classes(const tagAnalysisItem* items, uint64_t n) {
    std::vector<int16_t> classes;
    for (uint64_t i = 0; i < n; ++i)
        classes.push_back(items[i].article.classes[0]);
    return classes;
}

TEST_F(AnalyseWordTest, MergesReadingsOfTwoVocabularies) {
    // Class 2 comes from both vocabularies, once as unacceptable with 0x4 and once as acceptable
    // with 0x2. The merged reading keeps the place of its first appearance and joins both sets of
    // flags.
    vocs_[0]->words["word"] = {MakeReading("word", 1, kOk | 0x1), MakeReading("word", 2, 0x4, 2)};
    vocs_[1]->words["word"] = {MakeReading("word", 2, kOk | 0x2), MakeReading("word", 3, 0x8, 2)};
    const tagVocListEntry list[] = {{vocs_[0], 0, 0x10}, {vocs_[1], 0, 0x20}};
    tagAnalysisItem items[8];
    // On entry the number of items there is room for, on return the number of readings.
    uint64_t n = 8;
    ASSERT_EQ(check_->AnalyseWord(list, 2, "word", 0, items, &n), VELT_OK);
    ASSERT_EQ(n, 3u);
    EXPECT_EQ(Classes(items, n), (std::vector<int16_t>{1, 2, 3}));
    EXPECT_EQ(items[0].flags, kOk | 0x1 | VELT_CHECK_FROM_LIST);
    EXPECT_EQ(items[0].readingBits, 0x10u);
    // Found in both: once, with the flags and source tags of both.
    EXPECT_EQ(items[1].flags, kOk | 0x4 | 0x2 | VELT_CHECK_FROM_LIST);
    // The source tags 0x10 and 0x20 of the two list entries joined.
    EXPECT_EQ(items[1].readingBits, 0x30u);
    EXPECT_EQ(items[2].readingBits, 0x20u);
    // Numbers count the new readings of each answer.
    EXPECT_EQ(items[2].number, 1);
}

TEST_F(AnalyseWordTest, RoomTooSmallAnswers54WithTheCount) {
    std::vector<tagAnalysisItem> five;
    for (int i = 0; i < 5; ++i)
        five.push_back(
            MakeReading("word", static_cast<int16_t>(i + 1), kOk, static_cast<uint8_t>(i + 1)));
    vocs_[0]->words["word"] = five;
    const tagVocListEntry list[] = {{vocs_[0], 0, 1}};
    tagAnalysisItem items[5];
    // Zeroed so that the class 0 expected in the third slot proves that nothing was written beyond
    // the room of two.
    std::memset(items, 0, sizeof items);
    uint64_t n = 2;
    EXPECT_EQ(check_->AnalyseWord(list, 1, "word", 0, items, &n), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(n, 5u);
    EXPECT_EQ(Classes(items, 3), (std::vector<int16_t>{1, 2, 0})); // the ones that fit
    n = 5;
    EXPECT_EQ(check_->AnalyseWord(list, 1, "word", 0, items, &n), VELT_OK);
    EXPECT_EQ(Classes(items, n), (std::vector<int16_t>{1, 2, 3, 4, 5}));
    // No room and a null buffer are allowed together, as a plain question for the count.
    n = 0;
    EXPECT_EQ(check_->AnalyseWord(list, 1, "word", 0, nullptr, &n), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(n, 5u);
}

TEST_F(AnalyseWordTest, CountIsAnUpperBoundAndAskingAgainIsExact) {
    // Reading 2 comes from both vocabularies; with room 1 the second copy cannot be recognised.
    vocs_[0]->words["word"] = {MakeReading("word", 1, kOk), MakeReading("word", 2, kOk, 2)};
    vocs_[1]->words["word"] = {MakeReading("word", 2, kOk)};
    const tagVocListEntry list[] = {{vocs_[0], 0, 1}, {vocs_[1], 0, 2}};
    tagAnalysisItem items[3];
    uint64_t n = 1;
    // Reading 1 takes the only slot. Reading 2 of the first vocabulary is counted but not stored,
    // so its twin from the second has nothing to be compared with and is counted again: 1 + 1 + 1
    // = 3.
    EXPECT_EQ(check_->AnalyseWord(list, 2, "word", 0, items, &n), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(n, 3u);
    // The 3 just returned serves as the room, and with both readings stored the twin is merged,
    // leaving 2.
    EXPECT_EQ(check_->AnalyseWord(list, 2, "word", 0, items, &n), VELT_OK);
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(items[1].readingBits, 3u);
}

TEST_F(AnalyseWordTest, StopsAndRefusals) {
    // The first reading is unacceptable and the second acceptable, which separates the two stop
    // flags used below.
    vocs_[0]->words["word"] = {MakeReading("word", 1, 0x4), MakeReading("word", 2, kOk, 2),
                               MakeReading("word", 3, kOk, 3)};
    vocs_[1]->words["word"] = {MakeReading("word", 4, kOk)};
    tagAnalysisItem items[8];
    {
        SCOPED_TRACE("0x10000000 stops at the first acceptable reading");
        const tagVocListEntry list[] = {{vocs_[0], 0, 1}, {vocs_[1], 0, 2}};
        uint64_t n = 8;
        EXPECT_EQ(check_->AnalyseWord(list, 2, "word", VELT_CHECK_STOP_ACCEPTABLE, items, &n),
                  VELT_OK);
        // The unacceptable reading passed on the way is kept. The third reading and the second
        // vocabulary are not reached.
        EXPECT_EQ(Classes(items, n), (std::vector<int16_t>{1, 2}));
        // The vocabulary is not told of the stop. It delivers its full answer and the checker cuts
        // it.
        EXPECT_EQ(vocs_[0]->askedFlags.back() & VELT_CHECK_STOP_ACCEPTABLE, 0u);
        n = 8;
        // This flag stops at the first reading of any kind, so only the unacceptable one is
        // returned.
        EXPECT_EQ(check_->AnalyseWord(list, 2, "word", VELT_CHECK_STOP_FIRST, items, &n), VELT_OK);
        EXPECT_EQ(Classes(items, n), (std::vector<int16_t>{1}));
    }
    {
        SCOPED_TRACE("0x80 ends the walk after an entry with 0x200");
        const tagVocListEntry list[] = {{vocs_[0], VELT_VOCLIST_MAY_STOP, 1}, {vocs_[1], 0, 2}};
        uint64_t n = 8;
        // The stop needs both the request flag and the mark on the list entry. All three readings
        // of the marked vocabulary stay, only the next one is left out; without the flag the same
        // list gives four.
        EXPECT_EQ(check_->AnalyseWord(list, 2, "word", VELT_CHECK_STOP_AFTER_MARK, items, &n),
                  VELT_OK);
        EXPECT_EQ(Classes(items, n), (std::vector<int16_t>{1, 2, 3}));
        n = 8;
        EXPECT_EQ(check_->AnalyseWord(list, 2, "word", 0, items, &n), VELT_OK);
        EXPECT_EQ(n, 4u);
    }
    {
        SCOPED_TRACE("a refusal list that accepts empties the answer");
        vocs_[2]->words["word"] = {MakeReading("word", 9, kOk)};
        const tagVocListEntry list[] = {
            {vocs_[0], 0, 1}, {vocs_[2], VELT_VOCLIST_REFUSAL, 4}, {vocs_[1], 0, 2}};
        uint64_t n = 8;
        // Readings already collected from the vocabulary before the refusal list are thrown away
        // as well, and the call still succeeds.
        EXPECT_EQ(check_->AnalyseWord(list, 3, "word", 0, items, &n), VELT_OK);
        EXPECT_EQ(n, 0u);
        // With an unacceptable reading the refusal list does nothing: its class 9 does not enter
        // the answer and the walk goes on to the last vocabulary.
        vocs_[2]->words["word"] = {MakeReading("word", 9, 0x4)};
        n = 8;
        EXPECT_EQ(check_->AnalyseWord(list, 3, "word", 0, items, &n), VELT_OK);
        EXPECT_EQ(Classes(items, n), (std::vector<int16_t>{1, 2, 3, 4}));
    }
}

TEST_F(AnalyseWordTest, PartsOfAMergedReadingGoWithIt) {
    // Reading 2 is a part of reading 1; when reading 1 is already there, its part is dropped.
    vocs_[0]->words["word"] = {MakeReading("word", 1, kOk)};
    // The last two arguments are the reading's number and that of its parent, so the item with
    // class 5 hangs on reading 1 of the same answer.
    vocs_[1]->words["word"] = {MakeReading("word", 1, kOk, 1), MakeReading("part", 5, kOk, 2, 1),
                               MakeReading("word", 7, kOk, 3)};
    const tagVocListEntry list[] = {{vocs_[0], 0, 1}, {vocs_[1], 0, 2}};
    tagAnalysisItem items[8];
    uint64_t n = 8;
    ASSERT_EQ(check_->AnalyseWord(list, 2, "word", 0, items, &n), VELT_OK);
    EXPECT_EQ(Classes(items, n), (std::vector<int16_t>{1, 7}));
    EXPECT_EQ(items[1].number, 1); // renumbered within its answer

    // RenumberAnalysisLinks itself.
    tagAnalysisItem r[3] = {MakeReading("a", 1, 0, 3), MakeReading("b", 1, 0, 4, 3),
                            MakeReading("c", 1, 0, 5, 4)};
    // Renames number 3 to 1 in the three items, both where it is an item's own number and where it
    // is the parent of another, so the link from the second item to the first survives.
    RenumberAnalysisLinks(r, 3, 3, 1);
    EXPECT_EQ(r[0].number, 1);
    EXPECT_EQ(r[1].parent, 1);
    // A new number of 0 takes a reading out. The item numbered 4 becomes 0, and so does its part,
    // whose parent was 4, so a dropped reading leaves no loose parts.
    RenumberAnalysisLinks(r, 3, 4, 0);
    EXPECT_EQ(r[1].number, 0);
    EXPECT_EQ(r[2].number, 0);
}

TEST_F(AnalyseWordTest, SyntheticReadingOnCharacterProperties) {
    const tagVocListEntry list[] = {{vocs_[0], 0, 1}};
    tagAnalysisItem items[2];
    uint64_t n = 2;
    // The vocabulary does not know "1234", so the single reading is made from the word itself,
    // with a group that stands for no paradigm and the property bits in its flags. The mark for
    // readings found in a list is absent.
    ASSERT_EQ(
        check_->AnalyseWord(list, 1, "1234", kDigitsProp | VELT_CHECK_STOP_ACCEPTABLE, items, &n),
        VELT_OK);
    ASSERT_EQ(n, 1u);
    EXPECT_EQ(items[0].article.groupIndex, VELT_GROUP_NO_PARADIGM);
    EXPECT_STREQ(items[0].article.word, "1234");
    EXPECT_EQ(items[0].article.wordLength, 4);
    EXPECT_STREQ(items[0].text, "1234");
    EXPECT_EQ(items[0].flags, kOk | kDigitsProp);
    EXPECT_EQ(items[0].number, 1);
    n = 2;
    EXPECT_EQ(check_->AnalyseWord(nullptr, 0, "abcd", kDigitsProp, items, &n), VELT_OK);
    EXPECT_EQ(n, 0u);
    n = 2;
    EXPECT_EQ(check_->AnalyseWord(nullptr, 0, nullptr, 0, items, &n), VELT_E_BAD_ARGUMENT);
}

using CheckByArticlesTest = CheckerTest;

TEST_F(CheckByArticlesTest, VerdictOverWordParts) {
    // Parts of a hyphenated word are looked up in the entries with bit 0 only.
    vocs_[0]->words["blue"] = {MakeReading("blue", 1, kExact)};
    vocs_[0]->words["green"] = {MakeReading("green", 1, kExact)};
    vocs_[0]->words["teal"] = {MakeReading("teal", 1, kOk)};
    vocs_[0]->words["reed"] = {MakeReading("reed", 1, 0x4)};
    const tagVocListEntry list[] = {{vocs_[0], VELT_VOCLIST_SELECT, 1}};
    // The weakest part decides. "green-reed" gives 0x4 because "reed" has no acceptable reading,
    // and "blue-grey" gives 0 because "grey" is unknown, however good the other part is.
    const struct {
        const char* word;
        uint32_t flags;
        uint32_t verdict;
    } cases[] = {
        {"blue", 0, kOk},      {"blue-green", 0, kOk}, {"blue-green", 1, kOk},
        {"teal-teal", 0, kOk}, {"green-reed", 0, 0x4}, {"blue-grey", 0, 0},
        {"grey", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        uint32_t verdict = 0xDEAD;
        EXPECT_EQ(check_->CheckByArticles(list, 1, c.word, c.flags, &verdict), VELT_OK);
        // The case bit of multi-part words is the language rules' business: not compared.
        EXPECT_EQ(verdict & (kOk | 0x4), c.verdict);
    }
    uint32_t verdict = 1;
    EXPECT_EQ(check_->CheckByArticles(list, 1, nullptr, 0, &verdict), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(verdict, 0u);
    // Unselected entries are not consulted for the parts.
    const tagVocListEntry unselected[] = {{vocs_[0], 0, 1}};
    EXPECT_EQ(check_->CheckByArticles(unselected, 1, "blue-green", 0, &verdict), VELT_OK);
    EXPECT_EQ(verdict, 0u);
}

TEST_F(CheckByArticlesTest, FlagOneBecomesStopOnAcceptable) {
    // The unacceptable reading comes first, so an enumeration that ended there and kept it would
    // miss the acceptable one that both calls must report.
    vocs_[0]->words["blue"] = {MakeReading("blue", 1, 0x4), MakeReading("blue", 2, kOk, 2)};
    const tagVocListEntry list[] = {{vocs_[0], VELT_VOCLIST_SELECT, 1}};
    uint32_t verdict = 0;
    // Flag 1 alone: the enumerator goes on to the acceptable reading.
    EXPECT_EQ(check_->CheckByArticles(list, 1, "blue", 1, &verdict), VELT_OK);
    EXPECT_EQ(verdict & kOk, kOk);
    // With 0x20 the enumerator stops after its first analysis and keeps only acceptable ones.
    EXPECT_EQ(check_->CheckByArticles(list, 1, "blue", 1 | VELT_CHECK_KEEP_STOP, &verdict),
              VELT_OK);
    EXPECT_EQ(verdict & kOk, kOk);
}

} // namespace
} // namespace velt::test

namespace velt::test {
namespace {

// The checker over the invented dictionary's real vocabulary and morphology.
class CheckDictTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Taken before anything is opened, so that TearDown can compare against it and report a
        // reference left behind by a test.
        live_ = VeltLiveReferences();
        ASSERT_EQ(dict_.Open(), VELT_OK);
        ASSERT_EQ(CreateCheck(nullptr, &check_, dict_.Language()), VELT_OK);
        // A second vocabulary object opened from the same dictionary. It lets a test list the same
        // words twice, once as an ordinary source and once as a refusal list or as a second source
        // for merging.
        ASSERT_EQ(dict_.OpenVocabulary(0, &second_), VELT_OK);
    }
    void TearDown() override {
        // The checker and the second vocabulary are released before the dictionary closes, and the
        // live count is compared last, when nothing of this test should remain.
        ReleaseAndClear(&check_);
        ReleaseAndClear(&second_);
        dict_.Close();
        EXPECT_EQ(VeltLiveReferences(), live_);
    }

    int32_t live_ = 0;
    InventedDictionary dict_;
    CVELT_ICheck* check_ = nullptr;
    CVELT_Voc* second_ = nullptr;
};

TEST_F(CheckDictTest, VerdictsOverTheInventedDictionary) {
    const tagVocListEntry main[] = {{dict_.Vocabulary(), 0, 1}};
    // The two verdicts usually differ by 0x800 alone. "greenish" is the exception: 0x200 from
    // CheckWord gives way to 0x100 from CheckByArticles. An unknown word gives a plain 0 from
    // both.
    const struct {
        const char* word;
        uint32_t check;    // CheckWord
        uint32_t articles; // CheckByArticles: the readings also carry 0x800
    } cases[] = {
        {"walk", 0x10000020, 0x10000820},     // exact case
        {"walks", 0x10000020, 0x10000820},    // forms of the noun and the verb
        {"walking", 0x10000020, 0x10000820},  //
        {"Walk", 0x10000001, 0x10000801},     // correct, not the dictionary's case
        {"WALK", 0x10000001, 0x10000801},     //
        {"wAlk", 0x00000001, 0x00000801},     // known, in a case that is not acceptable
        {"chen", 0x00000002, 0x00000802},     // a name without its capital
        {"Chen", 0x10000020, 0x10000820},     //
        {"etc.", 0x10000030, 0x10000830},     // an abbreviation with its period
        {"etc", 0x10000030, 0x10000830},      // ... and without: marked 0x10 for the caller
        {"greenish", 0x10000220, 0x10000920}, // a special form
        {"walkz", 0, 0},                      // unknown
        {"walk.", 0, 0},                      // the period is the caller's to strip
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        uint32_t verdict = 0xDEAD;
        EXPECT_EQ(check_->CheckWord(main, 1, c.word, 0, &verdict), VELT_OK);
        EXPECT_EQ(verdict, c.check);
        // Reset so that the second call cannot pass on the value left by the first.
        verdict = 0xDEAD;
        EXPECT_EQ(check_->CheckByArticles(main, 1, c.word, 0, &verdict), VELT_OK);
        EXPECT_EQ(verdict, c.articles);
    }
}

TEST_F(CheckDictTest, RefusalListsOverTheInventedDictionary) {
    // Both vocabularies hold the same words, so a word the main one accepts is accepted by the
    // refusal list as well. The outcome then depends only on which is asked first and whether the
    // walk ends before the other.
    const tagVocListEntry refusalFirst[] = {{second_, VELT_VOCLIST_REFUSAL, 2},
                                            {dict_.Vocabulary(), 0, 1}};
    const tagVocListEntry refusalLast[] = {{dict_.Vocabulary(), 0, 1},
                                           {second_, VELT_VOCLIST_REFUSAL, 2}};
    // With the refusal list last, "walk" survives because its exact case ends the walk early,
    // while "Walk" is accepted, carried on and then refused. Flag 1 saves "Walk" by stopping at
    // the first acceptable reading.
    const struct {
        const tagVocListEntry* list;
        const char* word;
        uint32_t flags;
        uint32_t verdict;
    } cases[] = {
        {refusalFirst, "walk", 0, 0},
        {refusalFirst, "Walk", 0, 0},
        {refusalFirst, "wAlk", 0, 0x1}, // no acceptable reading in the refusal list
        {refusalFirst, "walkz", 0, 0},
        {refusalLast, "Walk", 0, 0},               // accepted, the walk went on, then refused
        {refusalLast, "walk", 0, 0x10000020},      // the exact case ended the check first
        {refusalLast, "Walk", 1, 0x10000001},      // flag 1 ended it at the first acceptable
        {refusalLast, "walks", 0x400, 0x10000020}, // only entries with bit 0 clear: both
        {refusalLast, "Walk", 0x200, 0},           // only entries with bit 0 set: none
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " " + std::to_string(c.flags));
        uint32_t verdict = 0xDEAD;
        EXPECT_EQ(check_->CheckWord(c.list, 2, c.word, c.flags, &verdict), VELT_OK);
        EXPECT_EQ(verdict, c.verdict);
    }
}

TEST_F(CheckDictTest, AnalyseWordOverTwoVocabularies) {
    // The source tags 1 and 2 join to 3 on each reading, which shows that both vocabularies
    // delivered it and it was merged.
    const tagVocListEntry list[] = {{dict_.Vocabulary(), 0, 1}, {second_, 0, 2}};
    tagAnalysisItem items[8];
    uint64_t n = 8;
    ASSERT_EQ(check_->AnalyseWord(list, 2, "walks", 0, items, &n), VELT_OK);
    ASSERT_EQ(n, 2u); // the noun and the verb, once each
    for (uint64_t i = 0; i < n; ++i) {
        EXPECT_STREQ(items[i].article.word, "walk");
        EXPECT_EQ(items[i].readingBits, 3u);
        EXPECT_NE(items[i].flags & VELT_CHECK_FROM_LIST, 0u);
    }
    EXPECT_EQ(items[0].article.classes[0], kDictNoun);
    EXPECT_EQ(items[1].article.classes[0], kDictVerb);
    n = 1;
    // The list length of 1 leaves the second vocabulary out. The noun and the verb still make two
    // readings, so with room for one the call reports 2 and stores the noun.
    EXPECT_EQ(check_->AnalyseWord(list, 1, "walks", 0, items, &n), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(items[0].article.classes[0], kDictNoun);
    n = 8;
    // An unknown word is no error: the call succeeds with a count of 0.
    EXPECT_EQ(check_->AnalyseWord(list, 2, "walkz", 0, items, &n), VELT_OK);
    EXPECT_EQ(n, 0u);
}

} // namespace
} // namespace velt::test
