// Fuzz target of the phrase machinery: random feature entries (kinds, bitmaps, flags) on up to
// 60 words of a working text, through the workspace's measure, layout, fill and links, the link
// search and the sentence and span analyses. The workspace stays inside its 2880 bytes, every
// node, group and candidate is in range, and the step budget holds.
#include <cstdint>
#include <cstring>
#include <string>

#include "engines/grammar/gram_dic.h"
#include "engines/grammar/gram_features.h"
#include "engines/grammar/gram_links.h"
#include "engines/grammar/gram_phrase.h"
#include "engines/grammar/gram_phrase_analysis.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace velt::gram;

// Values for byte 0 of an entry. They are drawn apart from the word, so any word below can get any
// of them.
const uint8_t kKinds[] = {0, 1, 2, 11, 12, 13, 14, 15, 16, 17, 18, 20, 23, 65, 78, 79, 80, 81};
const char* const kWords[] = {"дом", "из", "среди", "лишь", "только", "в",  "во",
                              "к",   "ко", "и",     "т",    "е",      "по", "новый"};

// Made once and kept for all inputs, so whatever one input leaves in the sentence is there for the
// next until it is reset. If creation fails, sentence stays null and the check at the entry stops
// the run.
struct Context {
    CVELT_GrammarDic* dic = nullptr;
    GramSentenceContext* sentence = nullptr;
    Context() {
        if (CreateGrammarDic(nullptr, &dic) != VELT_OK) return;
        void* out = nullptr;
        dic->GetContext(0, &out);
        sentence = static_cast<GramSentenceContext*>(out);
    }
};

// Checks what BuildPhraseLinks left in the area. The total must stay below 128 because a group's
// node index is read from the low 7 bits of its groupList byte.
void CheckWorkspace(const PhraseWorkspace& w, const uint8_t* area, size_t size) {
    FUZZ_CHECK(size <= kPhraseAreaSize);
    FUZZ_CHECK(w.itemTotal == w.groupCount + w.memberCount + w.linkCount);
    FUZZ_CHECK(w.itemTotal < 128);
    // An empty range passes whatever its pointer is; any other must lie wholly within the measured
    // bytes.
    const auto inside = [&](const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        return n == 0 || (b >= area && b + n <= area + size);
    };
    if (w.itemTotal == 0) return;
    FUZZ_CHECK(inside(w.nodeWord, static_cast<size_t>(w.itemTotal)));
    FUZZ_CHECK(inside(w.candidateRows, 8u * static_cast<size_t>(w.dependentCount)));
    for (int g = 0; g < w.groupCount; ++g)
        FUZZ_CHECK((w.groupList[g] & 0x7F) < w.itemTotal);
    for (int e = 0; e < w.dependentCount; ++e) {
        // candidateCounts holds the last index in the row, not a count: -1 is an empty row and 0
        // means one candidate. With 3 groups it may be at most 2, hence the <= in the loop.
        FUZZ_CHECK(w.candidateCounts[e] >= -1 && w.candidateCounts[e] < w.groupCount);
        for (int c = 0; c <= w.candidateCounts[e]; ++c)
            FUZZ_CHECK(w.candidateRows[e][c] < w.groupCount);
    }
    for (int t = 0; t < w.itemTotal; ++t)
        FUZZ_CHECK(w.nodeWord[t] < kPhraseWordLimit);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzcheck::Begin("phrase_fuzz", data, size);
    static Context context;
    FUZZ_CHECK(context.sentence);
    GramSentenceContext& c = *context.sentence;
    fuzzcheck::Reader in{data, size};
    // At least one word: a first byte of 0 gives 1, and the remainder keeps the count within
    // kPhraseWordLimit.
    const int words = 1 + in.Byte() % kPhraseWordLimit;
    // Static because the sentence, which outlives the call, keeps a pointer into it.
    static std::string text;
    text.clear();
    c.entryCount = c.poolUsed = c.firstEntry = 0;
    for (int j = 0; j < words; ++j) {
        const std::string word = Cp866(kWords[in.Byte() % (sizeof kWords / sizeof kWords[0])]);
        if (!text.empty()) text += ' ';
        const int entries = in.Byte() % 4;
        // Start, length and first entry index, or -1 for a word without entries. The start is
        // taken after the blank and before the word is added: after a first word of 3 bytes at 0,
        // the second starts at 4.
        c.wordEntries[j] = {static_cast<int16_t>(text.size()), static_cast<int16_t>(word.size()),
                            entries ? c.entryCount : int16_t{-1}};
        text += word;
        for (int k = 0; k < entries && c.entryCount < kFeatureEntryLimit &&
                        c.poolUsed + kEntryLong <= kFeatureEntryPool;
             ++k) {
            // Two steps lead to an entry: the word gives an index, and entryAt turns it into a
            // byte offset in the pool.
            c.entryAt[c.entryCount] = static_cast<uint16_t>(c.poolUsed);
            uint8_t* e = c.entryPool + c.poolUsed;
            const uint8_t pick = in.Byte();
            // Picks below 200 choose from the table, so 21 gives index 3 and kind 11; from 200 up
            // the byte itself is the kind, listed or not.
            e[0] = pick < 200 ? kKinds[pick % sizeof kKinds] : pick;
            const bool sparse = in.Byte() & 1;
            // The AND of two bytes keeps a bit only where both have it, which leaves fewer
            // features set.
            for (int b = 1; b <= kFeatureBitmapBytes; ++b)
                e[b] = sparse ? in.Byte() & in.Byte() : in.Byte();
            e[10] = in.Byte();
            c.poolUsed = static_cast<int16_t>(c.poolUsed + kEntryLong);
            ++c.entryCount;
        }
    }
    text += '.';
    // Taken only after the last append, since growing the string can move its buffer.
    c.text = text.data();
    c.textLength = static_cast<uint16_t>(text.size());
    c.wordCount = static_cast<int16_t>(words);

    ResetPhraseResults(&c);
    const uint8_t* entries[kPhraseWordLimit] = {};
    ReadingOdometer odometer = {};
    if (BeginReadingCombinations(&c, entries, kPhraseWordLimit, 0, words - 1, &odometer)) {
        // At most 8 combinations, to bound the work per input; the odometer may end sooner.
        for (int combination = 0; combination < 8 && !odometer.done; ++combination) {
            PhrasePrepositionList prepositions = {};
            PartitiveRecord partitive = {};
            PhraseWorkspace* w = &c.phrase.workspace;
            ResetPhraseWorkspace(w);
            const PhraseSpanRecord span{1, 0, static_cast<int16_t>(words - 1)};
            const size_t measured =
                MeasurePhraseWorkspace(&c, entries, &prepositions, &partitive, span);
            // Saved because building the links may lower itemTotal, but must not raise it above
            // what the area was measured for.
            const int total = w->itemTotal;
            if (measured > 0 && measured <= kPhraseAreaSize) {
                FUZZ_CHECK(LayOutPhraseWorkspace(w, c.phrase.area, measured) == 0);
                PhraseSkipRecord skip = {};
                BuildPhraseLinks(&c, entries, &partitive, prepositions, skip);
                FUZZ_CHECK(w->itemTotal <= total);
                CheckWorkspace(*w, c.phrase.area, measured);
                if (w->groupCount > 0) {
                    const LinkSearchResult found =
                        SearchLinkAssignment(&c, entries, prepositions, partitive, &skip);
                    FUZZ_CHECK(found.cost <= kPhraseStepBudget + 1);
                }
            } else {
                // A measure of zero or one larger than the area must be refused with 6, and no
                // links are then built.
                FUZZ_CHECK(LayOutPhraseWorkspace(w, c.phrase.area, measured) == 6);
            }
            const int type = AnalyseSentencePhrases(&c, entries);
            FUZZ_CHECK(type == -2 || type == -1 || (type >= 3 && type <= 11));
            FUZZ_CHECK(c.phrase.stepsUsed <= kPhraseStepBudget + 1);
            // The odometer moves first, then entries is pointed at its new choices for the next
            // round.
            NextReadingCombination(&odometer);
            PointAtChoices(&c, odometer, entries);
        }
    }
    ResetPhraseResults(&c);
    // Takes no entries, as it goes through the combinations itself; unlike the analysis above, it
    // may answer 0 to 2 but nothing negative.
    const int32_t searched = SearchReadingCombinations(&c);
    FUZZ_CHECK(searched >= 0 && searched <= 11);
    FUZZ_CHECK(c.phrase.combinations <= kPhraseStepBudget);
    // A span of the sentence through the span analysis's combination test.
    const int first = in.Byte() % words, last = in.Byte() % words;
    // A reversed pair, such as 3 and 1, is skipped; equal ends make a span of one word. The call
    // refills entries and the odometer for this span.
    if (first <= last &&
        BeginReadingCombinations(&c, entries, kPhraseWordLimit, first, last, &odometer)) {
        uint8_t bitmap[kFeatureBitmapBytes];
        const int r = TryReadingCombination(&c, entries, first, last, bitmap, kFeatureBitmapBytes);
        FUZZ_CHECK(r == -2 || r == -1 || r == 1);
    }
    return 0;
}
