// Feature entries, their bitmaps and agreement expansion, and the word lists.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engines/grammar/gram_features.h"
#include "engines/grammar/tests/gram_sentence_fixture.h"
#include "testsupport/langmorf_fixture.h"
#include "testsupport/rus_fixture.h"
#include "store/writers/ruslex.h"

namespace velt::gram {
namespace {

using test::RusText;

// Lists the set combinations in ascending order, highest bit first: combination 0 is 0x80 of byte
// 0 and combination 9 is 0x40 of byte 1. The bitmap must not include the entry's kind byte, which
// is why callers pass the entry plus 1.
std::vector<int> Combinations(const uint8_t* bitmap) {
    std::vector<int> out;
    for (int k = 0; k < kFeatureCombinations; ++k)
        if (bitmap[k / 8] & (0x80 >> (k % 8))) out.push_back(k);
    return out;
}

TEST(GramMasks, BothBitOrdersAndBitsOutsideTheMask) {
    uint8_t mask[2] = {};
    // The last argument chooses the bit order. With 0 the highest bit comes first, so bit 0 is
    // 0x80; with 1 the lowest comes first, so bit 9 is bit 1 of the second byte, 0x02.
    SetMaskBit(mask, 2, 0, 0);
    SetMaskBit(mask, 2, 9, 1);
    EXPECT_EQ(mask[0], 0x80);
    EXPECT_EQ(mask[1], 0x02);
    EXPECT_TRUE(TestMaskBit(mask, 2, 0, 0));
    EXPECT_FALSE(TestMaskBit(mask, 2, 0, 1));
    // Two bytes hold bits 0 to 15. Setting bit 16 or -1 must do nothing and testing it must answer
    // false, so callers need no range check of their own.
    SetMaskBit(mask, 2, 16, 0);
    SetMaskBit(mask, 2, -1, 0);
    EXPECT_FALSE(TestMaskBit(mask, 2, 16, 0));
    EXPECT_FALSE(TestMaskBit(mask, 2, -1, 0));
    ClearMaskBit(mask, 2, 9, 1);
    EXPECT_EQ(mask[1], 0);
    // 0xC5 is 0x80 + 0x40 + 5. The kind drops only the top bit, while the base kind drops both
    // marks.
    EXPECT_EQ(EntryKind(0xC5), 0x45);
    EXPECT_EQ(EntryBaseKind(0xC5), 0x05);
}

TEST(GramFeatureEntries, FindOrAddKeepsOneEntryPerKindAndPutsTheNounFirst) {
    ScannerBench bench;
    GramSentenceContext* c = bench.context_;
    int index = -1, moved = -1;
    ASSERT_EQ(FindOrAddFeatureEntry(c, 11, kEntryLong, &index, &moved), 0);
    EXPECT_EQ(index, 0);
    ASSERT_EQ(FindOrAddFeatureEntry(c, 16, kEntryForms, &index, &moved), 0);
    EXPECT_EQ(index, 1);
    ASSERT_EQ(FindOrAddFeatureEntry(c, 11, kEntryLong, &index, &moved), 0);
    EXPECT_EQ(index, 0); // found again
    // A noun entry, kind 0, has to be the first of its word, so it changes places with the entry
    // at index 0. The moved value of 2 tells the caller where the kind 11 entry went, since any
    // index it has kept is now out of date.
    ASSERT_EQ(FindOrAddFeatureEntry(c, 0, kEntryLong, &index, &moved), 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(moved, 2);
    EXPECT_EQ(FeatureEntry(c, 0)[0], 0);
    EXPECT_EQ(FeatureEntry(c, 2)[0], 11);
    // Three entries have been cut, two long and one of forms. The repeated request for kind 11
    // found its entry and took nothing more from the pool.
    EXPECT_EQ(c->poolUsed, 27);
    // With the swap lock the noun entry stays where it was cut.
    c->firstEntry = c->entryCount;
    c->entrySwapLock = 1;
    ASSERT_EQ(FindOrAddFeatureEntry(c, 2, kEntryLong, &index, &moved), 0);
    ASSERT_EQ(FindOrAddFeatureEntry(c, 0, kEntryLong, &index, &moved), 0);
    EXPECT_EQ(index, 4);
    EXPECT_EQ(moved, -1);
}

TEST(GramFeatureEntries, The370thEntryAndAFullPoolAnswerSix) {
    ScannerBench bench;
    GramSentenceContext* c = bench.context_;
    int index = -1, moved = -1;
    for (int i = 0; i < kFeatureEntryLimit; ++i) {
        // Without this the second call would find the first entry of kind 5 again, and the limit
        // would never be reached.
        c->firstEntry = c->entryCount; // each a word of its own
        ASSERT_EQ(FindOrAddFeatureEntry(c, 5, kEntryShort, &index, &moved), 0) << i;
    }
    c->firstEntry = c->entryCount;
    EXPECT_EQ(FindOrAddFeatureEntry(c, 5, kEntryShort, &index, &moved), 6);
    EXPECT_EQ(index, -1);
    // AddFeatureEntry returns the index itself, so it reports the full table as -1, where
    // FindOrAddFeatureEntry returns 6 and sets the index to -1.
    EXPECT_EQ(AddFeatureEntry(c, 6, kEntryShort, nullptr), -1);
    ScannerBench other;
    // A fresh context, so that the number of entries plays no part. Near the end of the pool a
    // long entry is refused, yet the shorter form entry still fits, so one refusal does not close
    // the pool to smaller entries.
    other.context_->poolUsed = kFeatureEntryPool - 10;
    EXPECT_EQ(FindOrAddFeatureEntry(other.context_, 0, kEntryLong, &index, &moved), 6);
    EXPECT_EQ(FindOrAddFeatureEntry(other.context_, 16, kEntryForms, &index, &moved), 0);
}

TEST(GramFeatureEntries, AddMarksTheReadingsEntryMask) {
    ScannerBench bench;
    GramSentenceContext* c = bench.context_;
    SentenceReading reading{};
    EXPECT_EQ(AddFeatureEntry(c, 11, kEntryLong, &reading), 0);
    EXPECT_EQ(AddFeatureEntry(c, 16, kEntryForms, &reading), 1);
    // The reading records its entries as a mask with the highest bit first: entry 0 sets 0x80 and
    // entry 1 sets 0x40.
    EXPECT_EQ(reading.entryMask[0], 0xC0);
}

TEST(GramFeatureSetters, NounsPrepositionsAndForms) {
    ScannerBench bench;
    GramSentenceContext* c = bench.context_;
    int noun = AddFeatureEntry(c, 0, kEntryLong, nullptr);
    // A feminine animate noun in the dative singular whose fifth class number has bits 0 and 1.
    const int16_t classes[5] = {100, 0, 0, 0, 3};
    const uint8_t dative[1] = {2};
    ASSERT_EQ(SetNounFeatures(c, noun, 0x20 | 4, classes, 5, dative, 1), 0);
    // Animate is 36 and feminine 12, so the word's block starts at 48. The dative, case 2, gives
    // 50; 49 and 53 are cases 1 and 5, which come from the two bits of the class number.
    EXPECT_EQ(Combinations(FeatureEntry(c, noun) + 1), (std::vector<int>{49, 50, 53}));
    // Decision: a preposition's case covers every number, gender and animacy.
    c->firstEntry = c->entryCount;
    const int preposition = AddFeatureEntry(c, 2, kEntryLong, nullptr);
    const uint8_t prepositional[1] = {5};
    ASSERT_EQ(SetCaseFeatures(c, preposition, prepositional, 1), 0);
    const std::vector<int> got = Combinations(FeatureEntry(c, preposition) + 1);
    std::vector<int> want;
    // Twelve blocks of six cases, one for each pairing of number, gender and animacy, so case 5
    // stands at 5, 11, 17 and so on up to 71.
    for (int k = 0; k < 12; ++k)
        want.push_back(5 + 6 * k);
    EXPECT_EQ(got, want);
    EXPECT_TRUE(std::find(got.begin(), got.end(), 11) != got.end()); // plural: «в домах»
    // Pronouns, comparison, attribute blocks, form numbers.
    c->firstEntry = c->entryCount;
    const int pronoun = AddFeatureEntry(c, 12, kEntryLong, nullptr);
    const uint8_t cases[2] = {0, 3};
    ASSERT_EQ(SetPronounFeatures(c, pronoun, 0x10 | 0x800, cases, 2), 0);
    // Both cases land in the block that starts at 6, the plural of the first gender: 6 + 0 and 6 +
    // 3.
    EXPECT_EQ(Combinations(FeatureEntry(c, pronoun) + 1), (std::vector<int>{6, 9}));
    // A pronoun of no gender (я, ru.lex's genderless article of никто): its case in every gender.
    c->firstEntry = c->entryCount;
    const int genderless = AddFeatureEntry(c, 12, kEntryLong, nullptr);
    const uint8_t instrumental[1] = {4};
    ASSERT_EQ(SetPronounFeatures(c, genderless, 0x4000, instrumental, 1), 0);
    // Case 4 in the singular block of each gender, 0, 12 and 24. The animate half from 36 on stays
    // empty.
    EXPECT_EQ(Combinations(FeatureEntry(c, genderless) + 1), (std::vector<int>{4, 16, 28}));
    ASSERT_EQ(AddComparisonEntry(c, 0, 1, nullptr), 0); // short forms
    const int forms = AddFeatureEntry(c, 16, kEntryForms, nullptr);
    const uint8_t numbers[2] = {0, 17};
    ASSERT_EQ(SetFormNumberBits(c, forms, numbers, 2), 0);
    // Form numbers are bits after the kind byte, highest first. Form 0 is 0x80 of the first of
    // these bytes; form 17 is 2 * 8 + 1 and so 0x40 of the third, which is index 3 of the entry.
    EXPECT_EQ(FeatureEntry(c, forms)[1], 0x80);
    EXPECT_EQ(FeatureEntry(c, forms)[3], 0x40);
    EXPECT_EQ(SetCaseFeatures(c, forms, prepositional, 1), 6); // no bitmap in a form entry
    // Too many forms are refused as a whole. So is an entry index of -1, which is what
    // AddFeatureEntry gives on failure, so a caller may pass its result straight on.
    uint8_t many[31] = {};
    EXPECT_EQ(SetFormFeatures(c, pronoun, many, 31), 6);
    EXPECT_EQ(SetFormFeatures(c, -1, many, 1), 6);
    const int attribute = AddFeatureEntry(c, 14, kEntryLong, nullptr);
    ASSERT_EQ(SetAttributeFeatures(c, attribute, 2 << 1, prepositional, 1), 0); // blocks 4, 10
    // A block is six combinations, so with case 5 block 4 gives 4 * 6 + 5 = 29 and block 10 gives
    // 10 * 6 + 5 = 65, the same gender and number in the animate half.
    EXPECT_EQ(Combinations(FeatureEntry(c, attribute) + 1), (std::vector<int>{29, 65}));
}

TEST(GramFeatureAgreement, FormPatternsAndExpansion) {
    uint8_t pattern[kFeatureBitmapBytes];
    ASSERT_TRUE(GetFormFeaturePattern(pattern, sizeof pattern, 17));
    // The comparative does not inflect, so form 17 must agree with any noun and sets the whole
    // bitmap.
    EXPECT_EQ(Combinations(pattern).size(), 72u);
    ASSERT_TRUE(GetFormFeaturePattern(pattern, sizeof pattern, 0));
    // The masculine nominative singular doubles as the accusative for inanimate nouns only. That
    // gives 0 and 3 in the inanimate half but only 36 in the animate one, without 39.
    EXPECT_EQ(Combinations(pattern), (std::vector<int>{0, 3, 36}));
    // Form 19 has no pattern, and eight bytes are one too few for 72 bits. Both refusals leave the
    // buffer alone, and the expansions below still depend on the pattern of form 0 in it.
    EXPECT_FALSE(GetFormFeaturePattern(pattern, sizeof pattern, 19));
    EXPECT_FALSE(GetFormFeaturePattern(pattern, 8, 0));
    uint8_t out[kFeatureBitmapBytes];
    // The mask names the dimensions that are kept, and the others are filled with every value. All
    // four kept gives the input back; none kept turns any set that is not empty into all 72
    // combinations.
    ExpandFeatureSet(pattern, 15, out);
    EXPECT_EQ(Combinations(out), Combinations(pattern));
    ExpandFeatureSet(pattern, 0, out);
    EXPECT_EQ(Combinations(out).size(), 72u);
    const uint8_t none[kFeatureBitmapBytes] = {};
    // An empty set must stay empty, or an entry without features would agree with everything.
    ExpandFeatureSet(none, 0, out);
    EXPECT_TRUE(Combinations(out).empty());
    // Number and case kept: the nominative and accusative singular of every gender and animacy.
    ExpandFeatureSet(pattern, 3, out);
    // The pattern has cases 0 and 3 in the singular. Six pairings of gender and animacy, starting
    // at 0, 12, 24, 36, 48 and 60, times two cases make the twelve combinations.
    EXPECT_EQ(Combinations(out), (std::vector<int>{0, 3, 12, 15, 24, 27, 36, 39, 48, 51, 60, 63}));
}

TEST(GramFeatureAgreement, IntersectOrsIntoTheWordsEntry) {
    ScannerBench bench;
    GramSentenceContext* c = bench.context_;
    const int first = AddFeatureEntry(c, 11, kEntryLong, nullptr);
    const uint8_t nominativeMasc[1] = {0};
    ASSERT_EQ(SetFormFeatures(c, first, nominativeMasc, 1), 0);
    // Makes the second entry belong to the current word, which is where the agreement is written.
    c->firstEntry = c->entryCount;
    const int second = AddFeatureEntry(c, 11, kEntryLong, nullptr);
    const uint8_t instrumental[1] = {4};
    ASSERT_EQ(SetFormFeatures(c, second, instrumental, 1), 0);
    // Freeing gender and animacy cannot bridge a difference of case. Once the second entry also
    // has the nominative form, the entries agree below even with all four dimensions kept.
    EXPECT_EQ(IntersectExpandedEntry(c, first, second, 3), 0); // another case
    ASSERT_EQ(SetFormFeatures(c, second, nominativeMasc, 1), 0);
    EXPECT_EQ(IntersectExpandedEntry(c, first, second, 15), 1);
    EXPECT_EQ(c->entryCount, 2); // ORed into the current word's entry of that kind
}

TEST(GramCompoundAgreement, TwoNounsAgreeInNumberAndCase) {
    struct Case {
        std::initializer_list<int> second;
        int32_t result;
    };
    // The first noun: masculine nominative singular (0); mask 3 keeps number and case.
    const Case cases[] = {{{12}, 1}, {{48}, 1}, {{6}, 12}, {{1}, 12}, {{}, 12}};
    // 12 is feminine and 48 animate feminine, but both are nominative singular like the first
    // noun, so they agree. 6 is plural and 1 another case, and a part with no combinations cannot
    // agree either; these answer 12.
    for (const Case& c : cases) {
        ScannerBench bench;
        bench.AddWord(0, 10, 1, 1);
        WordLookUpBuffer buffer{};
        // The agreement also reports which entries took part, and it does so through this buffer.
        bench.context_->lookUp = &buffer;
        const int first = bench.AddEntry(0, {0});
        // The boundary between the parts: the first part's entry is passed by its index, and
        // everything from firstEntry on counts as the second part. Without this line both nouns
        // would fall into one part.
        bench.context_->firstEntry = bench.context_->entryCount; // the second part
        bench.AddEntry(0, c.second);
        EXPECT_EQ(CheckCompoundAgreement(bench.context_, first), c.result);
        if (c.result == 1) {
            EXPECT_EQ(buffer.firstEntryMask[0], 0x80);
            // Each mask counts from the start of its own part. Entry 1 of the context is entry 0
            // of the second part, hence 0x80 and not 0x40.
            EXPECT_EQ(buffer.secondEntryMask[0], 0x80);
            // The kind byte is base kind 0 with the top bit set. That bit keeps the result apart
            // from the nouns' own entries, and EntryKind strips it.
            EXPECT_EQ(FeatureEntry(bench.context_, 2)[0], 0x80); // the agreement's own entry
        }
    }
}

TEST(GramCompoundAgreement, PronounPairsNeedTheirMarksAndAFullCombination) {
    // "такой-сякой" (marks 0x0400 and 0x0020) and "какой-никакой" (0x0800 and 0x0040).
    struct Case {
        uint16_t first;
        uint16_t second;
        std::initializer_list<int> combinations;
        int32_t result;
    };
    // The marks have to come from the same pair: 0x0400 with 0x0040 mixes two pairs and fails.
    // Unlike two nouns, pronouns must match in gender as well, so 12, the feminine nominative,
    // fails against 0 and 3, although number and case would fit.
    const Case cases[] = {{0x0400, 0x0020, {0}, 1},
                          {0x0800, 0x0040, {0}, 1},
                          {0x0400, 0x0020, {12}, 12},
                          {0x0400, 0x0040, {0}, 12},
                          {0, 0, {0}, 12}};
    for (const Case& c : cases) {
        ScannerBench bench;
        bench.AddWord(0, 11, 1, 1);
        bench.context_->compoundMarks[0] = c.first;
        bench.context_->compoundMarks[1] = c.second;
        const int first = bench.AddEntry(11, {0, 3});
        bench.context_->firstEntry = bench.context_->entryCount;
        bench.AddEntry(11, c.combinations);
        EXPECT_EQ(CheckCompoundAgreement(bench.context_, first), c.result) << c.first;
    }
}

TEST(GramCompoundAgreement, FormSetsAndQuantities) {
    ScannerBench bench;
    bench.AddWord(0, 9, 1, 1);
    const int first = bench.AddEntry(16, {3}, kEntryForms);
    bench.context_->firstEntry = bench.context_->entryCount;
    // Entries of forms hold form numbers instead of combinations. One shared number, here 3, is
    // enough, and the extra 4 does no harm.
    bench.AddEntry(16, {3, 4}, kEntryForms);
    EXPECT_EQ(CheckCompoundAgreement(bench.context_, first), 1);
    // "тьма-тьмущая": the marks let a noun and an adjective entry agree fully.
    ScannerBench tma;
    tma.AddWord(0, 12, 1, 1);
    // One mark for each part, and both are set here. Without them a noun and an adjective entry
    // are of different kinds; with them the shared combination 12 settles the agreement.
    tma.context_->compoundMarks[0] = 0x8000;
    tma.context_->compoundMarks[1] = 0x4000;
    const int noun = tma.AddEntry(0, {12});
    tma.context_->firstEntry = tma.context_->entryCount;
    tma.AddEntry(11, {12, 48});
    EXPECT_EQ(CheckCompoundAgreement(tma.context_, noun), 1);
}

TEST(GramWordLists, LemmasWithTheirEffects) {
    ScannerBench bench;
    GramSentenceContext* c = bench.context_;
    // Converts the word first, because the lists are matched on bytes of the Russian code page.
    // The group is that of the reading and matters only for some words, so it defaults to 0.
    const auto in = [&](int list, const char* utf8, int16_t group = 0) {
        const std::string w = RusText(utf8);
        return IsLemmaInWordList(c, list, w.data(), w.size(), group);
    };
    EXPECT_FALSE(in(1, "один", 11)); // "один" only for a group-14 reading
    EXPECT_TRUE(in(1, "один", 14));
    // A match is more than a yes or no: it leaves a mark for the current part, which
    // CheckCompoundAgreement reads later. The lists therefore have to be asked while partIndex is
    // right.
    EXPECT_EQ(c->compoundMarks[0], 0x4000);
    EXPECT_FALSE(in(1, "сякой")); // part 1 words need the second part
    // Changes both which words are accepted and which element of compoundMarks receives the mark.
    c->partIndex = 1;
    EXPECT_TRUE(in(1, "сякой"));
    EXPECT_EQ(c->compoundMarks[1], 0x0020);
    EXPECT_TRUE(in(4, "каковой"));
    // For lists 4 and 6 the match stores a number that depends on the word, and each list has its
    // own field. FindAgreeingAntecedent works from relativeWordResult, so a stale value would
    // change its answer.
    EXPECT_EQ(c->relativeWordResult, 3);
    EXPECT_TRUE(in(6, "чей"));
    EXPECT_EQ(c->relativePronounResult, 2);
    EXPECT_TRUE(in(13, "парсек"));
    EXPECT_TRUE(in(16, "старший"));
    // The whole lemma has to match; a beginning of a listed word is not enough.
    EXPECT_FALSE(in(16, "старши"));
    // 0 and 17 name no list, so they answer false instead of reading outside the lists.
    EXPECT_FALSE(in(0, "весь"));
    EXPECT_FALSE(in(17, "весь"));
}

TEST(GramWordLists, WordTextAndSmallLists) {
    ScannerBench bench;
    bench.SetText(RusText("Более 12 abc"), 0, 0);
    SentenceWord word{};
    word.kind = 1;
    word.unitClass = 1;
    word.workingPosition = 0;
    // Positions and lengths count bytes of the converted text, where each letter is one byte:
    // "Более" is 0 to 4, "12" starts at 6 and "abc" at 9.
    word.workingLength = 5;
    char out[32];
    EXPECT_EQ(CopyWordText(*bench.context_, out, sizeof out, word), 5u);
    // The copy is in lower case, so a word at the start of a sentence still matches the lists.
    EXPECT_EQ(std::string(out, 5), RusText("более"));
    EXPECT_TRUE(IsWordInSmallList(*bench.context_, word, 2));
    EXPECT_FALSE(IsWordInSmallList(*bench.context_, word, 3));
    // Five letters do not fit in four bytes, and the answer is 0 rather than a shortened word,
    // which might match a different entry of a list.
    EXPECT_EQ(CopyWordText(*bench.context_, out, 4, word), 0u); // too short a buffer
    SentenceWord number = word;
    // Only words of the Russian letter class are copied. The number and the Latin word have
    // negative classes and give 0, although the buffer has room for them.
    number.unitClass = -4;
    number.workingPosition = 6;
    number.workingLength = 2;
    EXPECT_EQ(CopyWordText(*bench.context_, out, sizeof out, number), 0u);
    SentenceWord latin = word;
    latin.unitClass = -5;
    latin.workingPosition = 9;
    latin.workingLength = 3;
    EXPECT_EQ(CopyWordText(*bench.context_, out, sizeof out, latin), 0u);
}

TEST(GramWordLists, ComparisonContexts) {
    // Each text's word 1 is tested (0-based); the last word of a sentence never is.
    struct Case {
        const char* utf8;
        bool comparative; // word 1 has a plain group-1 reading of form 17
        bool expected;
    };
    // A fixed expression needs its neighbour: "раз" counts after "много" but not after "дом", and
    // "от" counts before "противного" but not before "дома". A comparative stands on its own
    // reading, yet the last pair shows that it also needs a word after it.
    const Case cases[] = {
        {"много раз дом", false, true},     {"дом раз дом", false, false},
        {"дом от противного", false, true}, {"дом от дома", false, false},
        {"на грани дом", false, true},      {"за гранью дом", false, true},
        {"дом сильнее дом", true, true},    {"дом сильнее", true, false},
    };
    for (const Case& c : cases) {
        ScannerBench bench;
        const std::string text = RusText(c.utf8);
        bench.SetText(text, 0, 0);
        size_t at = 0;
        // Splits the text at single blanks and lays each word at its byte offset, so that the
        // expressions can be compared with the text itself.
        while (at < text.size()) {
            size_t end = text.find(' ', at);
            if (end == std::string::npos) end = text.size();
            bench.AddWord(static_cast<uint16_t>(at), static_cast<uint8_t>(end - at), 1, 1);
            // The reading belongs to the word added last, so it has to be attached as soon as word
            // 1 exists and before word 2 is laid.
            if (bench.workspace_->wordCount == 2)
                bench.AddReading(1, {301}, {c.comparative ? 17 : 0});
            at = end + 1;
        }
        EXPECT_EQ(IsComparisonContext(*bench.context_, 1, bench.workspace_->words,
                                      bench.workspace_->wordCount, bench.workspace_->readings),
                  c.expected)
            << c.utf8;
    }
    // A reading with flags set is not a plain comparative.
    ScannerBench bench;
    bench.SetText(RusText("дом сильнее дом"), 0, 0);
    bench.AddWord(0, 3, 1, 1);
    bench.AddWord(4, 7, 1, 1);
    bench.AddReading(1, {301}, {17}, 0x40);
    bench.AddWord(12, 3, 1, 1);
    EXPECT_FALSE(IsComparisonContext(*bench.context_, 1, bench.workspace_->words, 3,
                                     bench.workspace_->readings));
}

} // namespace
} // namespace velt::gram

namespace velt::gram {
namespace {

// A sentence of words, each with its first feature entry (kind and combinations) and the run
// flags after it; the relative word is the last one, with no entries.
struct AntecedentWord {
    // One word of a test sentence. The run flags describe what follows the word: 0x2000 is a comma
    // and 0x4000 a bracket, both of which bound the search for the noun.
    const char* utf8;
    uint8_t kind; // 255: no entry
    std::vector<int> combinations;
    int16_t runFlags = 0;
};

// The expected outcome has two parts. The result is the return value, and agreeing is the index of
// the noun the context must name when the flag is set. The label appears only in failure messages.
struct AntecedentCase {
    const char* what;
    std::vector<AntecedentWord> words; // the relative word last
    std::vector<uint8_t> forms;        // of the relative word
    int16_t relativeWordResult;        // 1 for "какой", 2 for "который"
    uint8_t depth;
    int result;
    int agreeing; // -1: the agreement flag stays clear
};

// Lays the text and then the words over it. The offsets fit only because both passes convert the
// words the same way and put one blank after each. The failed assertion inside ends this helper
// alone, and the calling test goes on.
void LayAntecedentSentence(ScannerBench* bench, const AntecedentCase& c, bool wordAfter) {
    std::string text;
    for (const AntecedentWord& w : c.words)
        text += RusText(w.utf8) + " ";
    if (wordAfter) text += RusText("стоит");
    bench->SetText(text, 0, 0);
    uint16_t at = 0;
    auto add = [&](const std::string& word, int16_t runFlags) {
        bench->AddWord(at, static_cast<uint8_t>(word.size()), 1, 1, word, runFlags);
        at = static_cast<uint16_t>(at + word.size() + 1);
    };
    for (const AntecedentWord& w : c.words) {
        add(RusText(w.utf8), w.runFlags);
        if (w.kind != 255) {
            // The entry is cut empty and its bits are set by hand, since the combinations are held
            // in a vector. Byte 0 is the kind, so combination 12 is 0x08 of entry[2].
            uint8_t* entry = FeatureEntry(bench->context_, bench->AddEntry(w.kind, {}));
            ASSERT_NE(entry, nullptr);
            for (int k : w.combinations)
                entry[1 + k / 8] |= static_cast<uint8_t>(0x80 >> (k % 8));
        }
    }
    if (wordAfter) add(RusText("стоит"), 0);
    // The search takes the kind of relative word and its depth from the context and not from its
    // arguments, so both must be set before the call.
    bench->context_->relativeWordResult = c.relativeWordResult;
    bench->context_->searchDepth = c.depth;
}

TEST(GramAntecedent, NearestAgreeingNounAndTheCommaBeforeTheRelativeWord) {
    // Combinations: 36 animacy + 12 gender + 6 number + case; form 0 masculine nominative
    // singular, 6 feminine, 9 plural. "дом" masculine singular inanimate, "книга" feminine.
    const std::vector<int> kDom = {0, 3}, kDomGen = {1}, kDoma = {6, 9}, kKniga = {12},
                           kOkno = {24, 27}, kStola = {1};
    // An agreeing noun behind a comma or bracket answers 1 and sets no flag. One with no comma
    // between answers 0 and sets the flag, which points at a missing comma. In the first case
    // "дом" has {0, 3}, matches form 0 in gender and number, and is reported as word 2. Kind 78 is
    // 64 + 14, so its base kind is 14, the numeral, and "стола" in the singular then goes with a
    // plural form. The depth counts nouns: with 3 the search passes "окно" and reaches "дом", with
    // 1 it ends at "окно".
    const AntecedentCase cases[] = {
        {"no comma: the noun right before",
         {{"я", 12, {0}}, {"видел", 16, {}}, {"дом", 0, kDom}, {"который", 255, {}}},
         {0},
         2,
         3,
         0,
         2},
        {"a comma after the noun",
         {{"видел", 16, {}}, {"дом", 0, kDom, 0x2000}, {"который", 255, {}}},
         {0},
         2,
         3,
         1,
         -1},
        {"case does not matter",
         {{"у", 2, {1}}, {"дома", 0, kDomGen}, {"который", 255, {}}},
         {0},
         2,
         3,
         0,
         1},
        {"another gender agrees with nothing",
         {{"книга", 0, kKniga}, {"который", 255, {}}},
         {0},
         2,
         3,
         0,
         -1},
        {"another number", {{"дома", 0, kDoma}, {"который", 255, {}}}, {0}, 2, 3, 0, -1},
        {"a plural form after a numeral ignores the number",
         {{"два", 78, {0}}, {"стола", 0, kStola}, {"которые", 255, {}}},
         {9},
         2,
         3,
         0,
         1},
        {"a plural form without a numeral",
         {{"стола", 0, kStola}, {"которые", 255, {}}},
         {9},
         2,
         3,
         0,
         -1},
        {"the noun before the comma wins over one after it",
         {{"стол", 0, kDom, 0x2000}, {"дом", 0, kDom}, {"который", 255, {}}},
         {0},
         2,
         3,
         1,
         -1},
        {"a non-agreeing noun before the comma counts towards the depth",
         {{"дом", 0, kDom}, {"окно", 0, kOkno, 0x2000}, {"который", 255, {}}},
         {0},
         2,
         3,
         1,
         -1},
        {"depth 1 stops at that noun",
         {{"дом", 0, kDom}, {"окно", 0, kOkno, 0x2000}, {"который", 255, {}}},
         {0},
         2,
         1,
         0,
         -1},
        {"a bracket bounds like a comma",
         {{"дом", 0, kDom, 0x4000}, {"который", 255, {}}},
         {0},
         2,
         3,
         1,
         -1},
        {"\"какой\" ignores the number",
         {{"видел", 16, {}}, {"дома", 0, kDoma}, {"какой", 255, {}}},
         {0},
         1,
         3,
         0,
         -1}, // right after its noun at the sentence end: no flag
    };
    for (const AntecedentCase& c : cases) {
        ScannerBench bench;
        LayAntecedentSentence(&bench, c, false);
        // The relative word comes last in these sentences; the search runs back from it, and it is
        // also the later word of a reported pair.
        const int last = bench.workspace_->wordCount - 1;
        EXPECT_EQ(FindAgreeingAntecedent(bench.context_, c.forms.data(),
                                         static_cast<int>(c.forms.size()), last, bench.workspace_),
                  c.result)
            << c.what;
        // The flag is checked in every case, so that a noun reported by mistake fails too. The two
        // word indexes have a meaning only when the flag is set.
        EXPECT_EQ(bench.context_->agreementFlag, c.agreeing >= 0 ? 1 : 0) << c.what;
        if (c.agreeing >= 0) {
            EXPECT_EQ(bench.context_->agreeingWord, c.agreeing) << c.what;
            EXPECT_EQ(bench.context_->agreementLaterWord, last) << c.what;
        }
    }
}

TEST(GramAntecedent, KakoyRightAfterItsNounFlagsOnlyInsideTheSentence) {
    // The noun is plural and the form singular, which "какой" allows. The same three words end the
    // sentence in the test above and give no flag; here a word follows them.
    const AntecedentCase kakoy = {
        "", {{"видел", 16, {}}, {"дома", 0, {6, 9}}, {"какой", 255, {}}}, {0}, 1, 3, 0, 1};
    for (int16_t gap : {int16_t{0}, int16_t{0x0100}}) {
        ScannerBench bench;
        LayAntecedentSentence(&bench, kakoy, true);
        // The flags are those after the relative word itself. 0x0100 there suppresses the flag
        // just as the end of the sentence does, while the return value stays 0 either way.
        bench.workspace_->words[2].runFlags = gap;
        EXPECT_EQ(
            FindAgreeingAntecedent(bench.context_, kakoy.forms.data(), 1, 2, bench.workspace_), 0);
        EXPECT_EQ(bench.context_->agreementFlag, gap ? 0 : 1) << gap;
    }
    // "который" right after its noun at the sentence end still flags.
    ScannerBench bench;
    AntecedentCase kotory = kakoy;
    kotory.words.back().utf8 = "который";
    // "который" does compare the number, so the noun has to become singular, or the case would
    // fail for a different reason.
    kotory.words[1].combinations = {0, 3};
    kotory.relativeWordResult = 2;
    LayAntecedentSentence(&bench, kotory, false);
    EXPECT_EQ(FindAgreeingAntecedent(bench.context_, kotory.forms.data(), 1, 2, bench.workspace_),
              0);
    EXPECT_EQ(bench.context_->agreementFlag, 1);
}

TEST(GramAntecedent, BadArgumentsCountAsFound) {
    ScannerBench bench;
    // With good arguments this sentence sets the flag, since "дом" agrees and no comma follows it.
    // That the flag is still 0 at the end shows that none of the calls got as far as the search.
    LayAntecedentSentence(&bench, {"", {{"дом", 0, {0}}, {"который", 255, {}}}, {0}, 2, 3, 0, 1},
                          false);
    const uint8_t forms[] = {0};
    // In order: no forms, an index past the two words, a negative index, no form list and no
    // context. All answer 1, the result that reports nothing wrong, so a bad call cannot raise an
    // error in the user's text.
    EXPECT_EQ(FindAgreeingAntecedent(bench.context_, forms, 0, 1, bench.workspace_), 1);
    EXPECT_EQ(FindAgreeingAntecedent(bench.context_, forms, 1, 2, bench.workspace_), 1);
    EXPECT_EQ(FindAgreeingAntecedent(bench.context_, forms, 1, -1, bench.workspace_), 1);
    EXPECT_EQ(FindAgreeingAntecedent(bench.context_, nullptr, 1, 1, bench.workspace_), 1);
    EXPECT_EQ(FindAgreeingAntecedent(nullptr, forms, 1, 1, bench.workspace_), 1);
    EXPECT_EQ(bench.context_->agreementFlag, 0);
}

// The Russian morphology over adjective rows with short forms 13-15 (forms 0-12 the full
// forms, 16 the plural short form, 17 the comparative) and stem alternations "", "н", "ен".
class GramFolkShortForms : public test::LanguageMorfTest<CVELT_MorfRus> {
protected:
    // Alters the adjectives of the ordinary test groups before the lexicon is built from them. The
    // rows of endings are addressed by class numbers from 300 in the order given here, so a new
    // row belongs at the end.
    void SetUp() override {
        std::vector<test::RusLexGroup> groups = test::RusTestGroups();
        // Eighteen endings for forms 0 to 17; only the first and the three short forms vary. An
        // empty string is a real form with no ending, as in "бел", whereas "-" says that the form
        // does not exist.
        const auto row = [](const char* f0, const char* s13, const char* s14, const char* s15) {
            return test::RusRow({f0, "ого", "ому", "ым", "ом", "ая", "ой", "ую", "ое", "ые", "ых",
                                 "ым", "ыми", s13, s14, s15, "ы", "ее"});
        };
        test::MorfEntryDesc& adjectives = groups[1].entry;
        adjectives.endings = {
            row("ый", "", "а", "о"), // 300 hard
            test::RusRow({"ий", "его", "ему", "им", "ем", "яя", "ей", "юю", "ее", "ие", "их", "им",
                          "ими", "ь", "я", "е", "и", "ее"}), // 301 soft
            row("ый", "-", "-", "-"),                        // 302 no short forms
            row("", "", "а", "о"),                           // 303 одинешенек
            row("ый", "-", "-", "о"),                        // 304 form 15 alone
        };
        adjectives.alternations = {"", RusText("н"), RusText("ен")};
        // Each number picks an alternation for one form: 0 is none, 1 "н" and 2 "ен". The second
        // class number of an article picks the row, so {300, 1, 0} has "н" throughout except in
        // form 13, and {300, 2, 0} except in form 14.
        std::vector<uint8_t> plain(18, 0), shortMasculine(18, 1), shortFeminine(18, 1);
        shortMasculine[13] = 2; // красный: красен
        shortFeminine[14] = 2;
        adjectives.alternationRows = {plain, shortMasculine, shortFeminine};
        test::RusLexBuilder builder;
        builder.SetGroups(groups);
        Make(CreateCharRus, 1049, CreateFactoryMorfRus, builder.Paradigms().Build());
    }
    // Takes the word as it stands in a sentence together with its dictionary stem and classes, so
    // a case can pair a word with an article that does not suit it.
    uint8_t Check(const char* word, const char* stem, std::initializer_list<int16_t> classes) {
        const std::string text = RusText(word);
        return CheckShortOrComparative(morf_, text.c_str(), text.size(),
                                       test::RusArticle(stem, classes));
    }
};

TEST_F(GramFolkShortForms, TheComparisonByteOfTheShortForms) {
    // Bits 2, 1, 0 for the short forms 13, 14, 15 (masculine and neuter dative, feminine
    // accusative: "по белу свету", "красну девицу", "синю морю").
    struct Case {
        const char* word;
        const char* stem;
        std::initializer_list<int16_t> classes;
        uint8_t byte;
    };
    // "белу" fits all three short forms: 4 + 2 + 1 = 7. "белю" keeps only the 4 of form 13, whose
    // ending is empty and so does not tell hard from soft. The byte depends on the row as well:
    // with class 304, which has form 15 alone, the same "белу" gives 1.
    const Case cases[] = {
        {"белу", "бел", {300, 0, 0}, 7},
        {"белю", "бел", {300, 0, 0}, 4}, // "ю" takes no form 14 in "а" or 15 in "о"
        {"синю", "син", {301, 0, 0}, 7},
        {"сину", "син", {301, 0, 0}, 4}, // "у" takes no form 14 in "я" or 15 in "е"
        {"беле", "бел", {300, 0, 0}, 0}, // "е" only for the words of list 14
        {"одинешенеке", "одинешенек", {303, 0, 0}, 2},
        {"зелену", "зелен", {300, 0, 0}, 0}, // not in list 2
        {"красну", "красн", {300, 1, 0}, 7}, // form 14 keeps the base form's alternation
        {"красну", "красн", {300, 2, 0}, 0}, // form 14 has another one
        {"белу", "бел", {304, 0, 0}, 1},     // form 15 alone
        {"красну", "красн", {304, 2, 0}, 1}, // ... and its alternation is the one compared
        {"белу", "бел", {302, 0, 0}, 0},     // no short forms
        {"белу", "бел", {1, 0, 0}, 0},       // not an adjective
    };
    for (const Case& c : cases)
        EXPECT_EQ(Check(c.word, c.stem, c.classes), c.byte)
            << c.word << " " << *c.classes.begin() << "," << c.classes.begin()[1];
    const _VELT_Article article = test::RusArticle("бел", {300, 0, 0});
    const std::string white = RusText("белу");
    EXPECT_EQ(CheckShortOrComparative(nullptr, white.c_str(), 4, article), 0);
    EXPECT_EQ(CheckShortOrComparative(morf_, white.c_str(), 0, article), 0);
    // Four letters and 28 of filler make 32, which is already too long although the word begins
    // with a listed one. A missing morphology and an empty word also answer 0.
    const std::string longWord = RusText("белу") + std::string(28, '\xA0');
    EXPECT_EQ(CheckShortOrComparative(morf_, longWord.c_str(), 32, article), 0);
}

// A sentence of determiners and the word they determine, each word recognised (kind 1, class
// 1) with one reading and its entry.
struct DeterminerWord {
    // The entry kind is given apart from the group because the check looks at both: a pronoun of
    // group 11 needs an entry of kind 0, and a numeral of group 14 one of kind 14.
    const char* utf8;
    int16_t group;
    int16_t classNumber;
    uint8_t entryKind;
    std::vector<int> combinations;
    int16_t runFlags = 0;
    // 1 is a recognised word. A test sets 2 to have the word passed over even though its reading
    // and entry would agree.
    uint16_t kind = 1;
};

// The determined word is added last and has a reading but no feature entry. Its combinations have
// to come from the patterns of its forms, so the forms passed here decide what the determiners are
// compared with.
void LayDeterminers(ScannerBench* bench, const std::vector<DeterminerWord>& words,
                    std::initializer_list<int> forms) {
    uint16_t at = 0;
    for (const DeterminerWord& w : words) {
        const std::string text = RusText(w.utf8);
        bench->AddWord(at, static_cast<uint8_t>(text.size()), w.kind, 1, text, w.runFlags);
        // Each word gets exactly one reading, so the index of a reading equals that of its word.
        // The calls with bad arguments further down rely on this when they pass 1 for both.
        bench->AddReading(w.group, {w.classNumber});
        uint8_t* entry = FeatureEntry(bench->context_, bench->AddEntry(w.entryKind, {}));
        ASSERT_NE(entry, nullptr);
        for (int k : w.combinations)
            entry[1 + k / 8] |= static_cast<uint8_t>(0x80 >> (k % 8));
        at = static_cast<uint16_t>(at + text.size() + 1);
    }
    // The determined word: a reading of the given forms.
    const std::string noun = RusText("книгу");
    bench->AddWord(at, static_cast<uint8_t>(noun.size()), 1, 1, noun);
    bench->AddReading(0, {25}, forms);
}

// Asks about the last word and its first reading, the way LayDeterminers lays them. The sentence
// must not be empty, or the index would be -1.
int Determiner(ScannerBench* bench) {
    const int a = bench->workspace_->wordCount - 1;
    return CheckDeterminerAgreement(bench->context_, a, bench->workspace_,
                                    bench->workspace_->words[a].firstReading);
}

TEST(GramDeterminers, WordsClassesAndTheCombinationsTheyShare) {
    // The determined word in form 8 (feminine accusative singular: combinations 15 and 51).
    struct Case {
        DeterminerWord determiner;
        int bits;
    };
    // 15 is feminine accusative singular, 12 + 3, and 51 is the same in the animate half, 36 + 15.
    // A shared 15 gives 2 and a shared 51 gives 4, so "эту" with both gives 6. "эта" has the
    // nominative, 12 and 48, and shares nothing, while "одна" with 12 still gives 2 because the
    // case of a numeral is not compared.
    const Case cases[] = {
        {{"эту", 11, 531, 0, {15, 51}}, 6},
        {{"эту", 11, 531, 0, {15}}, 2},     // inanimate: bit 1
        {{"эту", 11, 531, 0, {51}}, 4},     // animate: bit 2
        {{"эта", 11, 531, 0, {12, 48}}, 0}, // all four dimensions must agree
        {{"эту", 11, 534, 0, {15, 51}}, 0}, // "эт..." is of class 531
        {{"ту", 11, 534, 0, {15, 51}}, 6},
        {{"ту", 11, 531, 0, {15, 51}}, 0},
        {{"этими", 11, 531, 0, {15}}, 2},
        {{"этакую", 11, 531, 0, {15}}, 0}, // six letters
        {{"ту", 11, 534, 14, {15}}, 0},    // its entry of kind 0
        {{"одну", 14, 551, 14, {15}}, 2},
        {{"одна", 14, 551, 14, {12}}, 2}, // a numeral agrees whatever its case
        {{"одна", 14, 554, 14, {12}}, 0}, // the class is not of 550-553
        {{"одна", 14, 551, 0, {12}}, 0},  // its entry of kind 14
        {{"одинокую", 14, 551, 14, {15}}, 0},
    };
    for (const Case& c : cases) {
        ScannerBench bench;
        LayDeterminers(&bench, {c.determiner}, {8});
        EXPECT_EQ(Determiner(&bench), c.bits)
            << test::RusUtf8(RusText(c.determiner.utf8)) << " " << c.determiner.classNumber;
    }
    // Form 0 (0, 3, 36): the animate masculine nominative 36 lies in neither range of bits.
    const std::pair<std::vector<int>, int> masculine[] = {{{0}, 2}, {{36}, 0}, {{3, 36}, 2}};
    // All three sets share something with the pattern of form 0, yet 36 adds no bit, alone or
    // beside 3. A result of 0 therefore does not prove that the words disagree.
    for (const auto& [combinations, bits] : masculine) {
        ScannerBench bench;
        LayDeterminers(&bench, {{"этот", 11, 531, 0, combinations}}, {0});
        EXPECT_EQ(Determiner(&bench), bits) << combinations.size();
    }
}

TEST(GramDeterminers, ThePrepositionBeforeTheWordAndTheWordsSearched) {
    const DeterminerWord kEtu = {"эту", 11, 531, 0, {15, 51}};
    // The preposition has only 51. The noun's 15 and 51 shrink to 51 before the determiner is
    // compared, so only the animate bit, 4, is left.
    const DeterminerWord kNa = {"на", 2, 499, 2, {51}};
    // A preposition right before the word, after a plain blank, narrows the pattern.
    ScannerBench narrowed;
    LayDeterminers(&narrowed, {kEtu, kNa}, {8});
    EXPECT_EQ(Determiner(&narrowed), 4);
    DeterminerWord comma = kNa;
    // A comma after the preposition means that it does not govern the noun, so the pattern is not
    // narrowed and both bits return.
    comma.runFlags = 0x2000;
    ScannerBench apart;
    LayDeterminers(&apart, {kEtu, comma}, {8});
    EXPECT_EQ(Determiner(&apart), 6);
    DeterminerWord elsewhere = kNa;
    // Narrowing to nothing would make every determiner disagree, so a preposition that shares no
    // combination with the noun is ignored.
    elsewhere.combinations = {0}; // meets nothing: the pattern stays
    ScannerBench unchanged;
    LayDeterminers(&unchanged, {kEtu, elsewhere}, {8});
    EXPECT_EQ(Determiner(&unchanged), 6);
    // A determiner that does not agree does not end the search; an unrecognised word is passed.
    ScannerBench further;
    // "эта" stands nearer to the noun and fails on its case; the search goes on to the left and
    // finds "эту", which agrees in both halves.
    LayDeterminers(&further, {kEtu, {"эта", 11, 531, 0, {12}}}, {8});
    EXPECT_EQ(Determiner(&further), 6);
    DeterminerWord token = kEtu;
    // The only determiner is now a token of another kind, so nothing is left to compare, although
    // its entry would fit.
    token.kind = 2;
    ScannerBench none;
    LayDeterminers(&none, {token}, {8});
    EXPECT_EQ(Determiner(&none), 0);
    // Forms beyond 18 have no pattern; bad arguments agree with nothing.
    ScannerBench late;
    // GetFormFeaturePattern refuses form 19, so the noun has no combinations to share, even with a
    // determiner that agrees in the other sentences.
    LayDeterminers(&late, {kEtu}, {19});
    EXPECT_EQ(Determiner(&late), 0);
    ScannerBench bench;
    LayDeterminers(&bench, {kEtu}, {8});
    // The sentence would give 6 with good arguments. Index 2 is past its two words and -1 is no
    // reading. The answer here is 0, the opposite of FindAgreeingAntecedent, because in this check
    // it is 0 that claims nothing.
    EXPECT_EQ(CheckDeterminerAgreement(nullptr, 1, bench.workspace_, 1), 0);
    EXPECT_EQ(CheckDeterminerAgreement(bench.context_, 2, bench.workspace_, 1), 0);
    EXPECT_EQ(CheckDeterminerAgreement(bench.context_, 1, bench.workspace_, -1), 0);
    EXPECT_EQ(CheckDeterminerAgreement(bench.context_, 1, nullptr, 1), 0);
}

} // namespace
} // namespace velt::gram
