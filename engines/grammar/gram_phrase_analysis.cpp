/*
 * Tests combinations of one reading per word by building the phrase workspace in the context for
 * each and looking at how its nodes attach. One path takes a span, trims it to the words with
 * readings and stops at the first combination whose end words agree. The other takes the whole
 * sentence, gives each combination a sentence type and keeps the first type at or above 0. Both
 * step the same kind of odometer and rebuild the one shared workspace, so node data from one
 * combination is gone once the next starts. Sentence results and the step count live in the
 * context's phrase state and must be reset before a new sentence.
 */
#include "engines/grammar/gram_phrase_analysis.h"

#include <algorithm>
#include <cstring>

#include "engines/grammar/gram_features.h"
#include "engines/grammar/gram_links.h"
#include "engines/grammar/gram_phrase.h"
#include "engines/grammar/gram_wordaccess.h"

namespace velt::gram {
namespace {

// Used as a mask over an entry's feature bitmap: the entry passes when no byte shares a bit with
// it.
constexpr uint8_t kPrepositionalOnly[kFeatureBitmapBytes] = {0xFB, 0xEF, 0xBE, 0xFB, 0xEF,
                                                             0xBE, 0xFB, 0xEF, 0xBE};

// Writes a fixed answer for the exits that have no computed bitmap. Either pointer may be null;
// length must already be cut to the caller's buffer.
void Answer(uint8_t* flag, uint8_t* bitmap, uint16_t length, uint8_t value, uint8_t fill) {
    if (flag) *flag = value;
    if (bitmap) std::memset(bitmap, fill, length);
}

// The nodes of a word: its groups, then its members, then its links.
int NodesOfWord(const PhraseWorkspace& w, int word, int* out, int capacity) {
    // The order matters to MatchSpanEnds, which takes the first node for a one-word span, so a
    // group wins over a member and a member over a link. Each loop also stops when the array is
    // full.
    int n = 0;
    for (int g = 0; g < w.groupCount && n < capacity; ++g)
        if (GetPhraseGroupWord(&w, g) == word) out[n++] = GetPhraseGroupIndex(&w, g);
    for (int m = 0; m < w.memberCount && n < capacity; ++m)
        if (GetPhraseMemberWord(&w, m) == word) out[n++] = GetPhraseMemberIndex(&w, m);
    for (int k = 0; k < w.linkCount && n < capacity; ++k)
        if (GetPhraseLinkWord(&w, k) == word) out[n++] = GetPhraseLinkIndex(&w, k);
    return n;
}

// Counts links rather than words, so a word with two loose links adds 2 but marks one bit. The
// caller must set firstWord to -1 beforehand, because a value of 0 or more is kept. Either pointer
// may be null when just the count is wanted.
int CountUnattachedLinks(const PhraseWorkspace& w, PhraseSkipRecord* skip, int* firstWord) {
    int count = 0;
    for (int k = 0; k < w.linkCount; ++k) {
        if (!PhraseLinkUnattached(&w, k)) continue;
        const int word = GetPhraseLinkWord(&w, k);
        if (skip) SetMaskBit(skip->words, 8, word, 0);
        if (firstWord && *firstWord < 0) *firstWord = word;
        ++count;
    }
    return count;
}

void SetKey(GramSentenceContext* context, int word) {
    context->phrase.resultFlag = 1;
    context->phrase.keyWord = static_cast<int16_t>(word);
}

} // namespace

int FirstBitOfWordSet(const uint8_t* set) {
    if (!set) return -1;
    for (int bit = 0; bit < 64; ++bit)
        if (TestMaskBit(set, 8, bit, 0)) return bit;
    return -1;
}

// Setting stepsUsed to 0 is what lets AnalyseSentencePhrases run again after the budget was spent.
// The key words become -1 because 0 is a valid word index.
void ResetPhraseResults(GramSentenceContext* context) {
    if (!context) return;
    GramPhraseState& p = context->phrase;
    p.resultFlag = p.analysisResult = 0;
    p.sentenceType = 0;
    p.keyWord = p.secondKeyWord = -1;
    p.stepsUsed = 0;
    p.combinations = p.linkSteps = 0;
}

bool MatchSpanEnds(GramSentenceContext* context, int first, int last, uint8_t* bitmap,
                   int bitmapLength) {
    if (!context || !bitmap || bitmapLength <= 0) return false;
    // Cleared before the checks, so a false result from here on leaves zeros and no bits of an
    // earlier combination.
    std::memset(bitmap, 0, static_cast<size_t>(std::min(bitmapLength, kFeatureBitmapBytes)));
    const PhraseWorkspace& w = context->phrase.workspace;
    // Nothing but the full bitmap length can match; a shorter buffer is cleared and refused.
    if (bitmapLength != kFeatureBitmapBytes || w.itemTotal <= 0) return false;
    int a[2 * kPhraseWordLimit], b[2 * kPhraseWordLimit];
    const int na = NodesOfWord(w, first, a, 2 * kPhraseWordLimit);
    const int nb = NodesOfWord(w, last, b, 2 * kPhraseWordLimit);
    if (na == 0 || nb == 0) return false;
    if (first == last) {
        // A single word has no partner to agree with, so its first node's features are the answer.
        std::memcpy(bitmap, w.nodeBitmap[a[0]], kFeatureBitmapBytes);
        return true;
    }
    for (int j = 0; j < nb; ++j)
        for (int i = 0; i < na; ++i) {
            if (!ComparePhraseEntries(&w, a[i], b[j])) continue;
            // The result is what both ends share: bytes 0x06 and 0x0C give 0x04. The first
            // agreeing pair is taken, trying all nodes of the first word against one node of the
            // last before moving on.
            for (int k = 0; k < kFeatureBitmapBytes; ++k)
                bitmap[k] = w.nodeBitmap[a[i]][k] & w.nodeBitmap[b[j]][k];
            return true;
        }
    return false;
}

int TryReadingCombination(GramSentenceContext* context, const uint8_t* const* entries, int first,
                          int last, uint8_t* bitmap, int bitmapLength) {
    const PhraseSpanRecord span{1, static_cast<int16_t>(first), static_cast<int16_t>(last)};
    PhrasePrepositionList prepositions = {};
    PartitiveRecord partitive = {};
    PhraseWorkspace* w = &context->phrase.workspace;
    ResetPhraseWorkspace(w);
    const size_t size = MeasurePhraseWorkspace(context, entries, &prepositions, &partitive, span);
    context->phrase.resultFlag = 0;
    bitmapLength = std::min(bitmapLength, kFeatureBitmapBytes);
    // Too large counts as not accepted rather than as a failure, so the caller goes on to the next
    // combination. A size of 0 fails in the layout below and gives -2.
    if (size > kPhraseAreaSize) return 1;
    if (LayOutPhraseWorkspace(w, context->phrase.area, size) != 0) return -2;
    // Filling starts with an empty node list, while the other partitive fields stay as measuring
    // left them.
    std::memset(partitive.nodes, 0, sizeof partitive.nodes);
    FillPhraseWorkspace(context, entries, &partitive, prepositions, PhraseSkipRecord{}, span);
    UpdatePhraseTotals(w);
    return MatchSpanEnds(context, first, last, bitmap, bitmapLength) ? -1 : 1;
}

int32_t AnalysePhraseReadings(CVELT_IGrammarDic* grammar, uint16_t first, uint16_t last,
                              uint16_t wordCount, uint8_t* flag, uint8_t* bitmap,
                              uint16_t bitmapLength) {
    if (!grammar) return 2;
    void* sentence = nullptr;
    void* words = nullptr;
    if (grammar->GetContext(0, &sentence) != 0 || !sentence ||
        grammar->GetContext(1, &words) != 0 || !words)
        return 2;
    auto* context = static_cast<GramSentenceContext*>(sentence);
    auto* workspace = static_cast<GramWorkspace*>(words);
    const uint16_t length = std::min<uint16_t>(bitmapLength, kFeatureBitmapBytes);
    // ResetPhraseWorkspace keeps this limit, so it has to be cleared here or a value from earlier
    // work would carry over.
    context->phrase.workspace.keptLimit = 0;
    if (first >= wordCount || last >= wordCount || first > last) {
        Answer(flag, bitmap, length, 0, 0);
        return 4;
    }
    // Narrows the span to its first and last word with readings. For words 2..6 where 2 and 6 have
    // none, lo is 3 and hi is 5, so the agreement is tested between 3 and 5. An error from the
    // word look-up returns with flag and bitmap untouched.
    int lo = -1, hi = -1;
    for (int i = first; i <= last && i < kPhraseWordLimit && i < wordCount; ++i) {
        WordDescription description = {};
        WordReading readings[2 * kWordLookUpReadings] = {};
        const int32_t code =
            GetSentenceWord(workspace, static_cast<uint16_t>(i), &description, readings);
        if (code != 0) return code;
        if (description.readingCount + description.secondReadingCount == 0) continue;
        if (lo < 0) lo = i;
        hi = i;
    }
    if (lo < 0) {
        Answer(flag, bitmap, length, 1, 0xFF);
        return 0;
    }
    const uint8_t* entries[kPhraseWordLimit] = {};
    ReadingOdometer odometer = {};
    if (!BeginReadingCombinations(context, entries, kPhraseWordLimit, lo, hi, &odometer)) {
        Answer(flag, bitmap, length, 0, 0);
        return 4;
    }
    uint8_t local[kFeatureBitmapBytes] = {};
    // Matching needs somewhere to write even if the caller wants just the flag. The length still
    // counts then: below kFeatureBitmapBytes no combination is accepted.
    uint8_t* out = bitmap ? bitmap : local;
    for (int tried = 0;; ++tried) {
        if (tried >= kPhraseStepBudget) {
            Answer(flag, bitmap, length, 0, 0);
            return 0;
        }
        const int r = TryReadingCombination(context, entries, lo, hi, out, length);
        if (r == -1) {
            if (flag) *flag = 1;
            return 0;
        }
        if (r == -2) {
            Answer(flag, bitmap, length, 0, 0);
            return 4;
        }
        // The first combination was set up by BeginReadingCombinations. After that, done must be
        // tested before the entries are pointed at the new choices.
        NextReadingCombination(&odometer);
        if (odometer.done) {
            if (flag) *flag = 0;
            return 0;
        }
        PointAtChoices(context, odometer, entries);
    }
}

int AnalyseSentencePhrases(GramSentenceContext* context, const uint8_t* const* entries) {
    if (!context || !entries) return kSentenceNoContext;
    GramPhraseState& state = context->phrase;
    // Tested before counting, so exactly kPhraseStepBudget analyses can start between two resets,
    // across all combinations of the sentence.
    if (state.stepsUsed >= kPhraseStepBudget) return kSentenceOutOfSteps;
    ++state.stepsUsed;
    ++state.combinations;
    PhraseWorkspace* w = &state.workspace;
    ResetPhraseWorkspace(w);
    PartitiveRecord partitive = {};
    PhraseSkipRecord skip = {};
    skip.wordCount = context->wordCount;
    PhrasePrepositionList prepositions = {};
    const int words = std::min<int>(context->wordCount, kPhraseWordLimit);
    const PhraseSpanRecord span{1, 0, static_cast<int16_t>(words - 1)};
    state.resultFlag = 0;
    const size_t size = MeasurePhraseWorkspace(context, entries, &prepositions, &partitive, span);
    // The group count comes from measuring, so this is decided before any layout. Without groups,
    // dependents give kSentenceNoGroup and an absence of both gives kSentenceNothing.
    if (w->groupCount == 0) return w->dependentCount == 0 ? kSentenceNothing : kSentenceNoGroup;
    if (size > kPhraseAreaSize) return kSentenceTooLarge;
    if (LayOutPhraseWorkspace(w, state.area, size) != 0) return kSentenceNoContext;
    // The build receives partitive for writing, and a second build may follow, so the measured
    // flag and prepositions are kept for it.
    const PartitiveRecord saved = partitive;
    BuildPhraseLinks(context, entries, &partitive, prepositions, skip);
    int firstMarked = -1;
    const int marked = CountUnattachedLinks(*w, &skip, &firstMarked);
    // Words with a loose link are marked and the links are built once more with those marks in
    // skip. If groups vanish or a link is still loose, the first marked word becomes the key. The
    // second count passes null so that the marks of the first pass survive.
    if (marked > 0) {
        for (int b = 0; b < 8; ++b)
            skip.merged[b] = skip.words[b] | skip.second[b];
        partitive.flag = saved.flag;
        std::memcpy(partitive.prepositions, saved.prepositions, sizeof saved.prepositions);
        BuildPhraseLinks(context, entries, &partitive, prepositions, skip);
        if (w->groupCount == 0 || CountUnattachedLinks(*w, nullptr, nullptr) > 0) {
            SetKey(context, firstMarked);
            return kSentenceLooseAdjective;
        }
    }
    // Has to run before the loop below, which judges members by the candidates they have by then.
    if (w->memberCount > 1 && w->linkCount > 1) ExtendPrepositionCandidates(context);
    for (int m = 0; m < w->memberCount; ++m) {
        if (!PhraseMemberUnattached(w, m)) continue;
        // A marked word takes precedence: the loose member is then reported as
        // kSentenceLooseAdjective on that word, not as a preposition.
        const int markedWord = FirstBitOfWordSet(skip.words);
        if (marked > 0 && markedWord >= 0) {
            SetKey(context, markedWord);
            return kSentenceLooseAdjective;
        }
        SetKey(context, GetPhraseMemberWord(w, m));
        return kSentenceLoosePreposition;
    }
    const LinkSearchResult found =
        SearchLinkAssignment(context, entries, prepositions, partitive, &skip);
    if (found.cost > kPhraseStepBudget) return kSentenceOutOfSteps;
    int t = found.type;
    int left = marked;
    // After the reduction, left is read from skip.wordCount and is no longer the number of marks.
    // The first marked word is looked up afterwards because the reduction can change skip.
    if (t == -1 && marked > 0) {
        ReduceSubjectClusters(context, entries, &skip);
        left = skip.wordCount;
    }
    const int first = FirstBitOfWordSet(skip.words);
    if (t >= 0) {
        // Marks from the first pass override the type the search found: a 3 with one marked word
        // becomes 8, keyed to that word.
        if (marked > 0) {
            t = kSentenceLooseAdjective;
            SetKey(context, firstMarked);
        } else if (t == kSentenceNothingFound && found.type2 != 0 && found.word2 >= 0 &&
                   found.word2 < kPhraseWordLimit && entries[found.word2]) {
            // The secondary finding replaces kSentenceNothingFound just for a word whose entry is
            // of kind 0 or 12 and clears the mask. The entry's kind is in byte 0 and its bitmap
            // starts at byte 1.
            const uint8_t* e = entries[found.word2];
            const uint8_t kind = EntryKind(e[0]);
            bool onlyPrepositional = true;
            for (int b = 0; b < kFeatureBitmapBytes; ++b)
                onlyPrepositional &= (e[1 + b] & kPrepositionalOnly[b]) == 0;
            if ((kind == 0 || kind == 12) && onlyPrepositional) {
                t = found.type2;
                SetKey(context, found.word2);
            }
        }
    } else if (left > 0 && first >= 0) {
        t = kSentenceLooseAdjective;
        SetKey(context, first);
    }
    return t;
}

int32_t SearchReadingCombinations(GramSentenceContext* context) {
    if (!context || context->wordCount <= 0) return 2;
    const uint8_t* entries[kPhraseWordLimit] = {};
    ReadingOdometer odometer = {};
    const int last = std::min<int>(context->wordCount, kPhraseWordLimit) - 1;
    if (!BeginReadingCombinations(context, entries, kPhraseWordLimit, 0, last, &odometer)) return 2;
    GramPhraseState& state = context->phrase;
    bool remembered = false;
    // Later combinations overwrite the key word and result flag in the state, so those of the
    // first typed combination are held here and put back after the loop.
    struct {
        int8_t sentenceType;
        int16_t keyWord, secondKeyWord;
        uint8_t resultFlag;
    } slots = {};
    while (true) {
        const int r = AnalyseSentencePhrases(context, entries);
        if (r == kSentenceOutOfSteps) {
            // Our budget, not the sentence's fault: nothing analysed, so no rule reports on it.
            state.analysisResult = 0;
            return 0;
        }
        // A negative type ends the search at once: kSentenceNothing gives 0, and
        // kSentenceNoContext (-2) becomes code 2. These exits skip the restore below.
        if (r < 0) return r == kSentenceNothing ? 0 : -r;
        if (!remembered) {
            state.sentenceType = static_cast<int8_t>(r);
            // Raised from 0 only, so a value that is already set stays.
            if (state.analysisResult == 0) state.analysisResult = 1;
            slots.sentenceType = state.sentenceType;
            slots.keyWord = state.keyWord;
            slots.secondKeyWord = state.secondKeyWord;
            slots.resultFlag = state.resultFlag;
            remembered = true;
        }
        // Remembered like other types, but the remaining combinations are not tried.
        if (r == kSentenceTooLarge) break;
        NextReadingCombination(&odometer);
        if (odometer.done) break;
        PointAtChoices(context, odometer, entries);
    }
    state.sentenceType = slots.sentenceType;
    state.keyWord = slots.keyWord;
    state.secondKeyWord = slots.secondKeyWord;
    state.resultFlag = slots.resultFlag;
    return 1;
}

} // namespace velt::gram
