/*
 * Finds, for one chosen reading per word, which groups of a sentence the other words may depend
 * on, by looking for shared bits in their feature bitmaps. An odometer steps through the
 * combinations of readings and PointAtChoices turns its state into entry pointers. For a
 * combination, MeasurePhraseWorkspace counts the nodes, LayOutPhraseWorkspace cuts a byte area
 * into arrays of those sizes, and BuildPhraseLinks fills them and lists the candidate heads. The
 * order is binding, because the counts left by one step are the capacities of the next. The shared
 * state is the workspace inside the sentence context and the partitive record.
 */
#include "engines/grammar/gram_phrase.h"

#include <algorithm>
#include <cstring>

#include "engines/grammar/gram_features.h"
#include "engines/grammar/gram_links.h"

namespace velt::gram {
namespace {

// Group index of a node that is no group.
constexpr uint8_t kNoGroup = 0xFF;
// Shares no bit with anything, so a node pointing here agrees with no other, while its pointer can
// still be followed.
const uint8_t kEmptyBitmap[kFeatureBitmapBytes] = {};

// The 72 feature bits are read as twelve runs of six, bit 0 being the top bit of byte 0. The
// instrumental is place 4 of each run and the nominative place 0. The genitive plural is place 1
// of every second run: 7, 19, 31 and so on. Bit 10, for example, is mask 0x20 of byte 1.
struct FixedBitmaps {
    uint8_t instrumental[kFeatureBitmapBytes] = {};
    uint8_t genitivePlural[kFeatureBitmapBytes] = {};
    uint8_t nominative[kFeatureBitmapBytes] = {};
    constexpr FixedBitmaps() {
        for (int k = 0; k < 12; ++k) {
            const int i = k * 6 + 4, n = k * 6;
            instrumental[i / 8] = static_cast<uint8_t>(instrumental[i / 8] | 0x80 >> (i % 8));
            nominative[n / 8] = static_cast<uint8_t>(nominative[n / 8] | 0x80 >> (n % 8));
        }
        for (int k = 0; k < 6; ++k) {
            const int g = k * 12 + 7;
            genitivePlural[g / 8] = static_cast<uint8_t>(genitivePlural[g / 8] | 0x80 >> (g % 8));
        }
    }
};
constexpr FixedBitmaps kFixed;

uint8_t KindOf(const uint8_t* entry) {
    return EntryKind(entry[0]);
}
// An entry is one kind byte, then the feature bitmap, then a flags byte. The pointer leads into
// the entry; nothing is copied.
const uint8_t* BitmapOf(const uint8_t* entry) {
    return entry + 1;
}
uint8_t FlagsOf(const uint8_t* entry) {
    return entry[1 + kFeatureBitmapBytes];
}
bool IsLongKind(uint8_t kind) {
    const uint8_t base = EntryBaseKind(kind);
    return base != 16 && base != 17 ? true : false;
}

// Sets are eight bytes long, which covers numbers 0 to 63. The partitive sets are written, cleared
// and tested with order 1 throughout; a set must be read with the order it was written in.
bool InSet(const uint8_t* set, int bit, int order) {
    return TestMaskBit(set, 8, bit, order);
}

// The chosen entry of word j when j is inside [first, last].
const uint8_t* ChosenIn(const uint8_t* const* entries, int j, int first, int last) {
    // Null outside the span keeps a neighbour beyond its edge from influencing the count.
    if (j < first || j > last || j < 0 || j >= kPhraseWordLimit) return nullptr;
    return entries[j];
}

// State of one filling pass. `n` is the number the next node gets. `pending` is raised by a marked
// preposition and dropped by the first group that can be genitive plural.
struct FillState {
    GramSentenceContext* context = nullptr;
    const uint8_t* const* entries = nullptr;
    PartitiveRecord* partitive = nullptr;
    PhraseWorkspace* w = nullptr;
    int n = 0;
    bool pending = false;
};

// The node keeps the pointer, so the entry or computed bitmap behind it must outlive the
// workspace's use.
void SetNode(PhraseWorkspace* w, int node, int word, const uint8_t* bitmap) {
    w->nodeWord[node] = static_cast<uint8_t>(word);
    w->nodeBitmap[node] = bitmap;
}

// Adds word j's entry as a group; 10 when it opens a partitive group (whose node the caller adds).
int AddPhraseGroup(FillState* s, int j, const uint8_t* entry) {
    PhraseWorkspace* w = s->w;
    int state = 0;
    const uint8_t base = EntryBaseKind(entry[0]);
    // A marked preposition is waiting and this group can be genitive plural, so it gets a second
    // node limited to that reading. The group itself takes number n and the second node n + 1,
    // which is why n + 1 is recorded here.
    if (s->pending && (base == 0 || base == 12) &&
        BitmapsAgree(BitmapOf(entry), kPhraseGenitivePlural)) {
        state = 10;
        w->specialList[w->specialCount++] = static_cast<uint8_t>(s->n + 1);
        uint8_t narrowed[kFeatureBitmapBytes];
        for (int b = 0; b < kFeatureBitmapBytes; ++b)
            narrowed[b] = BitmapOf(entry)[b] & kPhraseGenitivePlural[b];
        // Written to the next unused slot, but computedCount is not advanced: FillPhraseWorkspace
        // does that when it really adds the node.
        ExpandFeatureSet(narrowed, 12, w->computedBitmaps + kFeatureBitmapBytes * w->computedCount);
        SetMaskBit(s->partitive->nodes, 8, s->n + 1, 1);
        s->pending = false;
    }
    // Or-ed in, since the caller may already have put the 0x80 mark into this slot. That relies on
    // the list being zeroed before filling. The mark leaves seven bits for the node number.
    w->groupList[w->groupCount] = static_cast<uint8_t>(w->groupList[w->groupCount] | s->n);
    w->nodeGroup[s->n] = static_cast<uint8_t>(w->groupCount);
    SetNode(w, s->n, j, BitmapOf(entry));
    ++s->n;
    ++w->groupCount;
    return state;
}

// A link's nodeGroup is left at kNoGroup.
void AddLink(FillState* s, int j, const uint8_t* entry) {
    PhraseWorkspace* w = s->w;
    w->linkList[w->linkCount++] = static_cast<uint8_t>(s->n);
    SetNode(w, s->n++, j, BitmapOf(entry));
}

int GroupNode(const PhraseWorkspace* w, int g) {
    return w->groupList[g] & 0x7F;
}

// The first group whose node is not below the node a.
int FirstGroupFrom(const PhraseWorkspace* w, int a) {
    // Groups are entered with rising node numbers, so the first hit is also the nearest. The
    // result is groupCount when no group follows.
    int g = 0;
    while (g < w->groupCount && GroupNode(w, g) < a)
        ++g;
    return g;
}

bool IsCandidate(const PhraseWorkspace* w, int e, int g) {
    // candidateCounts holds the index of the last candidate, not their number: -1 is none, 0 is
    // one.
    for (int c = 0; c <= w->candidateCounts[e]; ++c)
        if (w->candidateRows[e][c] == g) return true;
    return false;
}

// Closes the gap and keeps the order of the rest: {2, 5, 7} without 5 becomes {2, 7} and the count
// goes from 2 to 1. Removing the last candidate leaves -1.
void RemoveCandidate(PhraseWorkspace* w, int e, int g) {
    int to = 0;
    for (int c = 0; c <= w->candidateCounts[e]; ++c)
        if (w->candidateRows[e][c] != g) w->candidateRows[e][to++] = w->candidateRows[e][c];
    w->candidateCounts[e] = static_cast<int16_t>(to - 1);
}

int LinkOnWord(const PhraseWorkspace* w, int word) {
    for (int i = 0; i < w->linkCount; ++i)
        if (w->nodeWord[w->linkList[i]] == word) return w->linkList[i];
    return -1;
}

// Gives each member its candidate groups to the right. Members are taken from the last to the
// first, so dependent 0 is the last member. Every group that passes the tests becomes a candidate,
// but a member can claim one only as its first candidate, and the claim ends its search.
void AttachPhraseMembers(FillState* s) {
    PhraseWorkspace* w = s->w;
    const GramSentenceContext& context = *s->context;
    // A group takes at least 21 bytes of the area, so this bound covers every group count that can
    // be laid out.
    int claim[kPhraseAreaSize / 21 + 1];
    std::fill(claim, claim + w->groupCount, -1);
    for (int m = w->memberCount - 1; m >= 0; --m) {
        const int e = w->memberCount - 1 - m;
        const int a = w->memberList[m];
        const int memberWord = w->nodeWord[a];
        w->dependentNodes[e] = static_cast<uint8_t>(a);
        for (int g = FirstGroupFrom(w, a); g < w->groupCount; ++g) {
            const int v = GroupNode(w, g);
            // Groups with the 0x80 mark are closed to members, though links may still attach to
            // them.
            if (!IsPlainPhraseGroup(w, g) || !BitmapsAgree(w->nodeBitmap[a], w->nodeBitmap[v]))
                continue;
            // A partitive preposition must not take the extra genitive plural node directly. That
            // node carries no 0x80 mark, so it needs this test of its own.
            if (InSet(s->partitive->prepositions, memberWord, 1) &&
                InSet(s->partitive->nodes, v, 1))
                continue;
            // A claimed group stays open to a further member only when AreDifferentWords does not
            // tell the two member words apart.
            if (claim[g] >= 0) {
                const int other = w->nodeWord[w->dependentNodes[claim[g]]];
                if (AreDifferentWords(context, other, memberWord)) continue;
            }
            AddPhraseHead(w, g, e);
            if (w->candidateCounts[e] != 0) continue; // only a further candidate
            // Distance in words. A neighbour is claimed at once. At 2 or 3 the words between must
            // be links that agree with both ends; for a member at word 4 and a group at word 7
            // these are words 5 and 6. Farther groups remain unclaimed candidates and the search
            // goes on.
            const int d = w->nodeWord[v] - memberWord;
            if (d == 1) {
                claim[g] = e;
                break;
            }
            if (d != 2 && d != 3) continue;
            const int first = LinkOnWord(w, memberWord + 1);
            if (first < 0) continue;
            if (d == 3) {
                const int second = LinkOnWord(w, memberWord + 2);
                if (second < 0) continue;
                const int four[] = {a, first, second, v};
                if (NodesAgree(w, 4, four, kPhraseWordLimit)) {
                    claim[g] = e;
                    break;
                }
            }
            // Reached at distance 2, and at distance 3 when the four nodes share no bit; there the
            // first link alone can still carry the claim.
            const int three[] = {a, first, v};
            if (NodesAgree(w, 3, three, kPhraseWordLimit)) {
                claim[g] = e;
                break;
            }
        }
    }
}

// Decides which extra genitive plural nodes stay. One is kept when the group directly before it is
// a candidate of a marked preposition. This reads the members' candidates, so it must follow
// AttachPhraseMembers.
void ResolvePartitiveGroups(FillState* s) {
    PhraseWorkspace* w = s->w;
    PartitiveRecord* p = s->partitive;
    if (!p->flag) return;
    bool kept = false;
    for (int m = 0; m < w->memberCount; ++m) {
        const int e = w->memberCount - 1 - m;
        const int word = w->nodeWord[w->memberList[m]];
        if (!InSet(p->prepositions, word, 1) || w->candidateCounts[e] < 0) continue;
        bool keptHere = false;
        for (int c = 0; c <= w->candidateCounts[e]; ++c) {
            const int g = w->candidateRows[e][c];
            // The extra node was entered right after its ordinary group, hence g + 1.
            if (g + 1 >= w->groupCount) continue;
            const int next = GroupNode(w, g + 1);
            if (!InSet(p->nodes, next, 1)) continue;
            w->partitiveList[w->partitiveCount++] = static_cast<uint8_t>(g + 1);
            // Taking the mark off protects the node: whatever is still marked after this loop is
            // discarded below.
            ClearMaskBit(p->nodes, 8, next, 1);
            keptHere = kept = true;
        }
        if (!keptHere) ClearMaskBit(p->prepositions, 8, word, 1);
    }
    for (int node = 0; node < w->itemTotal && node < 64; ++node) {
        if (!InSet(p->nodes, node, 1)) continue;
        // A discarded node keeps its number and its place in the counts, because other arrays
        // refer to it by index. The empty bitmap prevents later agreement, and its group is struck
        // from the members' candidates.
        w->nodeBitmap[node] = kEmptyBitmap;
        const int g = w->nodeGroup[node];
        if (g == kNoGroup) continue;
        for (int e = 0; e < w->memberCount; ++e)
            RemoveCandidate(w, e, g);
    }
    bool anyMarked = false;
    for (uint8_t b : p->prepositions)
        anyMarked |= b != 0;
    // The record stays in force only if an extra node was kept and a preposition is still marked.
    if (!kept || !anyMarked) p->flag = 0;
}

// Lists the groups that agree with each link, the nearest first. If groups 0 and 1 precede the
// link, 2 and 3 follow it and all four agree, the order is 2, 1, 3, 0.
void LinkToAgreeingGroups(FillState* s) {
    PhraseWorkspace* w = s->w;
    for (int i = 0; i < w->linkCount; ++i) {
        // Links are numbered as dependents behind the members.
        const int e = w->memberCount + i;
        const int a = w->linkList[i];
        w->dependentNodes[e] = static_cast<uint8_t>(a);
        const int g0 = FirstGroupFrom(w, a);
        const auto agrees = [&](int g) {
            return BitmapsAgree(w->nodeBitmap[a], w->nodeBitmap[GroupNode(w, g)]);
        };
        int next = g0;
        while (next < w->groupCount && !agrees(next))
            ++next;
        int before = g0 - 1;
        while (before >= 0 && !agrees(before))
            --before;
        // Where no group agrees on one side, next is groupCount or before is -1, and the matching
        // loop further down does not run either.
        if (next < w->groupCount) AddPhraseHead(w, next, e);
        if (before >= 0) AddPhraseHead(w, before, e);
        for (int g = next + 1; g < w->groupCount; ++g)
            if (agrees(g)) AddPhraseHead(w, g, e);
        for (int g = before - 1; g >= 0; --g)
            if (agrees(g)) AddPhraseHead(w, g, e);
    }
}

bool ContinuesNumeral(GramSentenceContext* context, const uint8_t* const* entries, int j,
                      const PhraseSpanRecord& span) {
    // Nothing beyond the span continues a numeral, so one at the span's end stands as a group.
    if (j > span.last) return false;
    return NextWordContinuesNumeral(context, entries, j);
}

} // namespace

// Copies of the compile-time table under the names used elsewhere. Their bytes are constants, so
// they are ready before any code runs.
const uint8_t kPhraseInstrumental[kFeatureBitmapBytes] = {
    kFixed.instrumental[0], kFixed.instrumental[1], kFixed.instrumental[2],
    kFixed.instrumental[3], kFixed.instrumental[4], kFixed.instrumental[5],
    kFixed.instrumental[6], kFixed.instrumental[7], kFixed.instrumental[8]};
const uint8_t kPhraseGenitivePlural[kFeatureBitmapBytes] = {
    kFixed.genitivePlural[0], kFixed.genitivePlural[1], kFixed.genitivePlural[2],
    kFixed.genitivePlural[3], kFixed.genitivePlural[4], kFixed.genitivePlural[5],
    kFixed.genitivePlural[6], kFixed.genitivePlural[7], kFixed.genitivePlural[8]};
const uint8_t kPhraseNominative[kFeatureBitmapBytes] = {
    kFixed.nominative[0], kFixed.nominative[1], kFixed.nominative[2],
    kFixed.nominative[3], kFixed.nominative[4], kFixed.nominative[5],
    kFixed.nominative[6], kFixed.nominative[7], kFixed.nominative[8]};

// One common bit is enough. Null agrees with nothing.
bool BitmapsAgree(const uint8_t* a, const uint8_t* b) {
    if (!a || !b) return false;
    for (int i = 0; i < kFeatureBitmapBytes; ++i)
        if (a[i] & b[i]) return true;
    return false;
}

// A word without entries, or out of range, gives 0 here and 0 from WordEntryEnd, so a loop between
// the two does not run.
int WordEntryBegin(const GramSentenceContext* context, int word) {
    if (!context || word < 0 || word >= kSentenceWordLimit || word >= context->wordCount) return 0;
    const int first = context->wordEntries[word].firstEntry;
    return first < 0 ? 0 : first;
}

int WordEntryEnd(const GramSentenceContext* context, int word) {
    if (!context || word < 0 || word >= kSentenceWordLimit || word >= context->wordCount) return 0;
    const int first = context->wordEntries[word].firstEntry;
    if (first < 0 || first >= context->entryCount) return first < 0 ? 0 : first;
    // Entries end where those of the next word with entries begin. With first entries 4, -1 and 7,
    // the first word owns 4 to 6. Words holding -1 are passed over, and the last one runs to
    // entryCount.
    for (int k = word + 1; k < context->wordCount && k < kSentenceWordLimit; ++k) {
        const int next = context->wordEntries[k].firstEntry;
        if (next >= first) return std::min<int>(next, context->entryCount);
    }
    return context->entryCount;
}

// Here j is the following word and the numeral itself is word j - 1. Its chosen reading must be
// able to be nominative and must not be of base kind 16 or 17.
bool NextWordContinuesNumeral(GramSentenceContext* context, const uint8_t* const* entries, int j) {
    if (!context || j <= 0 || j >= kPhraseWordLimit || !entries[j - 1]) return false;
    if (!IsLongKind(entries[j - 1][0]) ||
        !BitmapsAgree(BitmapOf(entries[j - 1]), kPhraseNominative))
        return false;
    // Looks at every reading of word j, not just the chosen one, so the answer does not change as
    // the odometer moves that word.
    for (int k = WordEntryBegin(context, j); k < WordEntryEnd(context, j); ++k) {
        const uint8_t* e = FeatureEntry(context, k);
        if (!e) continue;
        const uint8_t base = EntryBaseKind(e[0]);
        if (base == 13) return true;
        if (base == 14 && BitmapsAgree(BitmapOf(e), kPhraseNominative)) return true;
    }
    return false;
}

// Sets the odometer to the first reading of every word. The entries array needs room for
// kPhraseWordLimit pointers, since all of them are reset. Words outside the span get their first
// reading too, but they are never stepped. The arrays may already be overwritten when false is
// returned.
bool BeginReadingCombinations(GramSentenceContext* context, const uint8_t** entries, int limit,
                              int first, int last, ReadingOdometer* odometer) {
    if (!context || !entries || !odometer || limit > kPhraseWordLimit) return false;
    const int words = std::min<int>(context->wordCount, kPhraseWordLimit);
    for (int k = 0; k < kPhraseWordLimit; ++k) {
        entries[k] = nullptr;
        odometer->choice[k] = -1;
        odometer->maximum[k] = -1;
    }
    for (int k = 0; k < words; ++k) {
        const int begin = WordEntryBegin(context, k), end = WordEntryEnd(context, k);
        if (context->wordEntries[k].firstEntry < 0 || end <= begin) continue;
        entries[k] = FeatureEntry(context, begin);
        odometer->choice[k] = 0;
        // Index of the last reading, so a word with three readings has 2. A word without readings
        // keeps -1 in both arrays.
        odometer->maximum[k] = static_cast<int16_t>(end - begin - 1);
    }
    const int length = last - first + 1;
    if (first < 0 || length < 1 || length > kPhraseWordLimit || last >= words) return false;
    int start = -1;
    for (int k = first; k <= last && start < 0; ++k)
        if (odometer->choice[k] >= 0) start = k;
    // Without a single reading in the span there is nothing to combine.
    if (start < 0) return false;
    odometer->spanLength = static_cast<int16_t>(length);
    odometer->start = static_cast<int16_t>(start);
    odometer->end = static_cast<int16_t>(last + 1);
    odometer->position = static_cast<int16_t>(start);
    odometer->done = 0;
    return true;
}

// Counts like an odometer whose leftmost wheel turns fastest. Two words with maxima 1 and 2 give
// six combinations: 00, 10, 01, 11, 02, 12. The call after the last sets done and leaves the
// choices as they are.
void NextReadingCombination(ReadingOdometer* o) {
    if (!o || o->done) return;
    int p = o->position;
    while (true) {
        // The next wheel to the right; words without readings are jumped over.
        int i = p + 1;
        while (i < o->end && o->choice[i] < 0)
            ++i;
        if (o->choice[p] >= 0 && o->choice[p] < o->maximum[p]) {
            ++o->choice[p];
            // A step at p starts the wheels to its left from their first reading again.
            for (int k = o->start; k < p; ++k)
                if (o->choice[k] >= 0) o->choice[k] = 0;
            o->position = o->start;
            return;
        }
        if (i >= o->end) {
            o->done = 1;
            return;
        }
        p = i;
    }
}

// Needed after each step of the odometer, which changes numbers but not pointers. Words outside
// the span keep the entry they had.
void PointAtChoices(GramSentenceContext* context, const ReadingOdometer& odometer,
                    const uint8_t** entries) {
    for (int k = odometer.start; k < odometer.end && k < kPhraseWordLimit; ++k)
        if (odometer.choice[k] >= 0)
            entries[k] = FeatureEntry(context, WordEntryBegin(context, k) + odometer.choice[k]);
}

// Counts what the chosen readings need, leaves the counts in the workspace and returns the bytes
// to lay out. Skipped words are counted as well, since the skip record is not consulted here.
size_t MeasurePhraseWorkspace(GramSentenceContext* context, const uint8_t* const* entries,
                              PhrasePrepositionList* prepositions, PartitiveRecord* partitive,
                              const PhraseSpanRecord& span) {
    PhraseWorkspace& w = context->phrase.workspace;
    // G groups, K links, M members, D special nodes, E computed bitmaps, F partitive groups, P
    // marked prepositions. H counts the words that support a partitive reading, and pending the
    // marked prepositions still waiting for a group.
    int G = 0, K = 0, M = 0, D = 0, E = 0, F = 0, P = 0, pending = 0, H = 0;
    w.spareCount = 0;
    prepositions->count = 0;
    std::memset(partitive->prepositions, 0, sizeof partitive->prepositions);
    const int first = std::max<int>(span.first, 0);
    const int last = std::min<int>(span.last, kPhraseWordLimit - 1);
    for (int j = first; j <= last; ++j) {
        const uint8_t* e = entries[j];
        if (!e) continue;
        const uint8_t* previous = ChosenIn(entries, j - 1, first, last);
        switch (KindOf(e)) {
        case 0:
        case 12:
            if (pending > 0 && BitmapsAgree(BitmapOf(e), kPhraseGenitivePlural)) {
                ++F;
                // One group serves all the prepositions waiting, so the counter drops to zero, not
                // by one.
                pending = 0;
            }
            ++G;
            break;
        case 1:
        case 11: {
            const uint8_t* before = j > 0 ? entries[j - 1] : nullptr;
            const bool particle = before && EntryBaseKind(before[0]) >= 3 &&
                                  EntryBaseKind(before[0]) <= 10 && IsWordOfSet(*context, 2, j - 1);
            // A supporting word counts only while no marked preposition is waiting. It has flag
            // 0x04 or follows a word of set 2 whose base kind is 3 to 10.
            if (pending == 0 && ((FlagsOf(e) & 0x04) || particle)) ++H;
            ++K;
            break;
        }
        case 13:
            ++K;
            break;
        case 2:
            ++M;
            if (IsWordOfSet(*context, 0, j)) {
                SetMaskBit(partitive->prepositions, 8, j, 1);
                ++P;
                ++pending;
            }
            break;
        case 14:
        case 15:
            // A numeral that the next word continues makes no group of its own.
            if (!ContinuesNumeral(context, entries, j + 1, span)) ++G;
            break;
        case 18:
        case 20:
            // A kind 18 or 20 directly after a member withdraws that member: it was counted one
            // step earlier, so the count and its partitive mark are undone. The word goes on the
            // list that FillPhraseWorkspace passes over, which holds five.
            if (prepositions->count < 5 && previous && KindOf(previous) == 2) {
                --M;
                prepositions->words[prepositions->count++] = static_cast<int16_t>(j - 1);
                if (InSet(partitive->prepositions, j - 1, 1)) {
                    ClearMaskBit(partitive->prepositions, 8, j - 1, 1);
                    --P;
                    if (pending > 0) --pending;
                }
            }
            break;
        case 65:
            // Becomes a link plus a marked node that carries the instrumental bitmap.
            ++G, ++D, ++K;
            break;
        case 78:
        case 79:
            // Two groups: the word's own bitmap and a marked node fixed to the genitive plural.
            if (!ContinuesNumeral(context, entries, j + 1, span)) G += 2, ++D;
            break;
        case 80:
        case 81:
            // A computed bitmap is reserved even though filling may settle for the fixed
            // instrumental one.
            ++E, ++G;
            break;
        default:
            break;
        }
    }
    // All four signs must be present. Each partitive group then costs one more group, one special
    // entry and one computed bitmap.
    if (P > 0 && H > 0 && F > 0 && K > 0) {
        partitive->flag = 1;
        D += F, G += F, E += F;
    }
    w.groupCount = static_cast<int16_t>(G);
    w.linkCount = static_cast<int16_t>(K);
    w.memberCount = static_cast<int16_t>(M);
    w.specialCount = static_cast<int16_t>(D);
    w.computedCount = static_cast<int16_t>(E);
    w.partitiveCount = static_cast<int16_t>(F);
    // Must come before the size is worked out, which reads both totals.
    UpdatePhraseTotals(&w);
    if (G < 0 || M < 0) return 0;
    const size_t T = static_cast<size_t>(w.itemTotal), N = static_cast<size_t>(w.dependentCount);
    // The same sum as in LayOutPhraseWorkspace, with pointers taken as 8 bytes; a change to one
    // array has to be made in both. Two groups, one link and one member give T = 4 and N = 2, so
    // 44 + 42 + 1 + 3 + 26 + 4 = 120 bytes.
    return 11 * T + 21 * static_cast<size_t>(G) + static_cast<size_t>(K) +
           3 * static_cast<size_t>(M) + 9 * static_cast<size_t>(E) + static_cast<size_t>(F) +
           static_cast<size_t>(D) + 13 * N + N * static_cast<size_t>(G);
}

// Cuts the area into the arrays for the counts now in the workspace. The arrays point into the
// area, which must stay alive and be aligned for pointers. The result is 6 when the size is 0, too
// large or less than the counts need.
int32_t LayOutPhraseWorkspace(PhraseWorkspace* w, uint8_t* area, size_t size) {
    if (!w || !area || size == 0 || size > kPhraseAreaSize) return 6;
    const size_t T = static_cast<size_t>(std::max<int>(w->itemTotal, 0));
    const size_t G = static_cast<size_t>(std::max<int>(w->groupCount, 0));
    const size_t K = static_cast<size_t>(std::max<int>(w->linkCount, 0));
    const size_t M = static_cast<size_t>(std::max<int>(w->memberCount, 0));
    const size_t E = static_cast<size_t>(std::max<int>(w->computedCount, 0));
    const size_t F = static_cast<size_t>(std::max<int>(w->partitiveCount, 0));
    const size_t D = static_cast<size_t>(std::max<int>(w->specialCount, 0));
    const size_t N = static_cast<size_t>(std::max<int>(w->dependentCount, 0));
    const size_t need = 11 * T + 21 * G + K + 3 * M + 9 * E + F + D + 13 * N + N * G;
    if (need > size) return 6;
    // The same arrays as the size counts, the pointer arrays first so that they stay aligned.
    uint8_t* at = area;
    // Hands out the next bytes of the area and moves on.
    const auto take = [&at](size_t bytes) {
        uint8_t* p = at;
        at += bytes;
        return p;
    };
    w->nodeBitmap = reinterpret_cast<const uint8_t**>(take(8 * T));
    w->groupRows = reinterpret_cast<uint8_t**>(take(8 * G));
    w->candidateRows = reinterpret_cast<uint8_t**>(take(8 * N));
    // Two-byte counts follow the pointers and precede the byte arrays, so they are aligned as
    // well.
    w->candidateCounts = reinterpret_cast<int16_t*>(take(2 * N));
    w->nodeGroup = take(T);
    w->nodeWord = take(T);
    w->groupList = take(G);
    w->linkList = take(K);
    w->memberList = take(M);
    w->memberPairs = take(2 * M);
    w->computedBitmaps = take(9 * E);
    w->partitiveList = take(F);
    w->specialList = take(D);
    w->nodeMarks = take(T);
    for (uint8_t*& marks : w->groupMarks)
        marks = take(G);
    uint8_t* rows = take(9 * G);
    for (size_t g = 0; g < G; ++g)
        w->groupRows[g] = rows + 9 * g;
    w->dependentNodes = take(N);
    w->dependentHeads = take(N);
    w->dependentMarks = take(N);
    // A row is as wide as the number of groups, so one dependent can list every group once.
    uint8_t* candidates = take(N * G);
    for (size_t e = 0; e < N; ++e)
        w->candidateRows[e] = candidates + G * e;
    // Starts behind the three pointer arrays, because the row pointers have just been set.
    std::memset(area + 8 * (T + G + N), 0, need - 8 * (T + G + N));
    for (size_t t = 0; t < T; ++t) {
        w->nodeBitmap[t] = kEmptyBitmap;
        w->nodeGroup[t] = kNoGroup;
    }
    return 0;
}

// Enters the words of the span as nodes, from left to right. The measured counts are first saved
// as capacities, then set to zero and counted up again to what is really used.
void FillPhraseWorkspace(GramSentenceContext* context, const uint8_t* const* entries,
                         PartitiveRecord* partitive, const PhrasePrepositionList& prepositions,
                         const PhraseSkipRecord& skip, const PhraseSpanRecord& span) {
    PhraseWorkspace* w = &context->phrase.workspace;
    const int capacityG = w->groupCount, capacityE = w->computedCount;
    const int capacityK = w->linkCount, capacityM = w->memberCount, capacityD = w->specialCount;
    // A workspace that was not laid out holds nothing.
    if (w->itemTotal <= 0 || !w->nodeWord) {
        ResetPhraseWorkspace(w);
        return;
    }
    // AddPhraseGroup ors into this list, so what an earlier filling left must go.
    if (capacityG > 0) std::memset(w->groupList, 0, static_cast<size_t>(capacityG));
    if (capacityE > 0) std::memset(w->computedBitmaps, 0, static_cast<size_t>(capacityE) * 9);
    if (w->dependentCount > 0)
        std::memset(w->dependentHeads, 0, static_cast<size_t>(w->dependentCount));
    // -1 means no candidate yet; the zero left by the layout would read as one.
    for (int e = 0; e < w->dependentCount; ++e)
        w->candidateCounts[e] = -1;
    w->specialCount = w->linkCount = w->memberCount = w->groupCount = 0;
    w->computedCount = w->partitiveCount = 0;
    FillState s;
    s.context = context, s.entries = entries, s.partitive = partitive, s.w = w;
    // Both skip sets are merged; with skipFlag 1 nothing is skipped.
    uint8_t skipSet[8] = {};
    if (span.skipFlag != 1)
        for (int b = 0; b < 8; ++b)
            skipSet[b] = skip.words[b] | skip.merged[b];
    const auto listed = [&prepositions](int j) {
        for (int i = 0; i < prepositions.count && i < 5; ++i)
            if (prepositions.words[i] == j) return true;
        return false;
    };
    const int first = std::max<int>(span.first, 0);
    const int last = std::min<int>(span.last, kPhraseWordLimit - 1);
    for (int j = first; j <= last; ++j) {
        const uint8_t* e = entries[j];
        if (!e || TestMaskBit(skipSet, 8, j, 0)) continue;
        // Never more nodes than measured.
        if (w->groupCount + 2 > capacityG) {
            const uint8_t k = KindOf(e);
            const int groups = k >= 65 ? 2 : (k == 0 || k == 12 || k == 14 || k == 15) ? 1 : 0;
            if (w->groupCount + groups + (s.pending ? 1 : 0) > capacityG) continue;
        }
        // Which extra node follows the word's own: 0 none, 1 instrumental, 2 genitive plural, 3 a
        // computed predicate pattern, 10 a partitive group.
        int state = 0;
        switch (KindOf(e)) {
        case 0:
            state = AddPhraseGroup(&s, j, e);
            break;
        case 12:
            // Marks the slot that AddPhraseGroup is about to fill, so it has to come first.
            if (FlagsOf(e) & 0x01) w->groupList[w->groupCount] |= 0x80;
            state = AddPhraseGroup(&s, j, e);
            break;
        case 14:
        case 15:
            if (!ContinuesNumeral(context, entries, j + 1, span)) state = AddPhraseGroup(&s, j, e);
            break;
        case 2:
            if (listed(j) || w->memberCount >= capacityM) break;
            w->memberList[w->memberCount++] = static_cast<uint8_t>(s.n);
            SetNode(w, s.n++, j, BitmapOf(e));
            // The next group that can be genitive plural will get the second node. This happens
            // only when measuring found the whole partitive pattern.
            if (partitive->flag && InSet(partitive->prepositions, j, 1)) s.pending = true;
            break;
        case 65:
            if (w->linkCount >= capacityK || w->specialCount >= capacityD) break;
            state = 1;
            // The link takes number n, so the extra node added after the switch will be n + 1.
            w->specialList[w->specialCount++] = static_cast<uint8_t>(s.n + 1);
            AddLink(&s, j, e);
            break;
        case 1:
        case 11:
        case 13:
            if (w->linkCount < capacityK) AddLink(&s, j, e);
            break;
        case 78:
        case 79:
            if (ContinuesNumeral(context, entries, j + 1, span) || w->specialCount >= capacityD)
                break;
            state = 2;
            w->specialList[w->specialCount++] = static_cast<uint8_t>(s.n + 1);
            AddPhraseGroup(&s, j, e);
            break;
        case 80:
        case 81:
            // Bit 31 of the word's bitmap chooses the computed pattern; without it, or without a
            // free slot, the fixed instrumental bitmap is used.
            if (TestMaskBit(BitmapOf(e), kFeatureBitmapBytes, 31, 0) &&
                w->computedCount < capacityE) {
                state = 3;
                BuildPredicatePattern(e, w->computedBitmaps + 9 * w->computedCount);
            } else {
                state = 1;
            }
            break;
        default:
            break;
        }
        if (state == 0 || w->groupCount >= capacityG) continue;
        const uint8_t* bitmap = nullptr;
        if (state == 1) {
            bitmap = kPhraseInstrumental;
        } else if (state == 2) {
            bitmap = kPhraseGenitivePlural;
        } else {
            if (w->computedCount >= capacityE) continue;
            // States 3 and 10 have already written their bitmap into this slot; the increment is
            // what claims it.
            bitmap = w->computedBitmaps + 9 * w->computedCount++;
        }
        // The partitive node stays without the 0x80 mark, so members can still see it as a plain
        // group.
        w->groupList[w->groupCount] =
            static_cast<uint8_t>(s.n | (state >= 1 && state <= 3 ? 0x80 : 0));
        w->nodeGroup[s.n] = static_cast<uint8_t>(w->groupCount);
        SetNode(w, s.n++, j, bitmap);
        ++w->groupCount;
    }
    UpdatePhraseTotals(w);
}

// Fills the workspace for the sentence, up to the word limit, and lists the heads. Measuring and
// laying out must come first.
void BuildPhraseLinks(GramSentenceContext* context, const uint8_t* const* entries,
                      PartitiveRecord* partitive, const PhrasePrepositionList& prepositions,
                      const PhraseSkipRecord& skip) {
    const PhraseSpanRecord span{
        0, 0, static_cast<int16_t>(std::min<int>(context->wordCount, kPhraseWordLimit) - 1)};
    // Filling marks the extra nodes here, so marks from an earlier combination have to be gone.
    std::memset(partitive->nodes, 0, sizeof partitive->nodes);
    FillPhraseWorkspace(context, entries, partitive, prepositions, skip, span);
    // Without a layout the filling has reset the workspace and there is nothing to link.
    if (!context->phrase.workspace.nodeWord) return;
    FillState s;
    s.context = context, s.entries = entries, s.partitive = partitive;
    s.w = &context->phrase.workspace;
    // Members come first because the partitive step reads their candidates. Links come last, so
    // that they see discarded nodes with their bitmap already emptied.
    AttachPhraseMembers(&s);
    ResolvePartitiveGroups(&s);
    LinkToAgreeingGroups(&s);
    UpdatePhraseTotals(&context->phrase.workspace);
}

// Nodes are groups, members and links together; dependents are members and links. To be called
// again whenever one of the three counts changes.
void UpdatePhraseTotals(PhraseWorkspace* w) {
    if (!w) return;
    w->itemTotal = static_cast<int16_t>(w->groupCount + w->memberCount + w->linkCount);
    w->dependentCount = static_cast<int16_t>(w->memberCount + w->linkCount);
}

// Drops the counts and array pointers but carries keptLimit over. The area itself is not touched.
void ResetPhraseWorkspace(PhraseWorkspace* w) {
    if (!w) return;
    const uint32_t kept = w->keptLimit;
    *w = PhraseWorkspace{};
    w->keptLimit = kept;
}

int GetPhraseGroupCount(const PhraseWorkspace* w) {
    return w ? w->groupCount : 0;
}
int GetPhraseMemberCount(const PhraseWorkspace* w) {
    return w ? w->memberCount : 0;
}
int GetPhraseLinkCount(const PhraseWorkspace* w) {
    return w ? w->linkCount : 0;
}
int GetPhraseItemTotal(const PhraseWorkspace* w) {
    return w ? w->itemTotal : 0;
}
int GetPhraseDependentCount(const PhraseWorkspace* w) {
    return w ? w->dependentCount : 0;
}
// The index and word getters answer 0 for a bad index, which is also a valid number, so callers
// should compare with the count first.
int GetPhraseGroupIndex(const PhraseWorkspace* w, int i) {
    return w && w->groupList && i >= 0 && i < w->groupCount ? GroupNode(w, i) : 0;
}
int GetPhraseLinkIndex(const PhraseWorkspace* w, int i) {
    return w && w->linkList && i >= 0 && i < w->linkCount ? w->linkList[i] : 0;
}
int GetPhraseMemberIndex(const PhraseWorkspace* w, int i) {
    return w && w->memberList && i >= 0 && i < w->memberCount ? w->memberList[i] : 0;
}
int GetPhraseGroupWord(const PhraseWorkspace* w, int i) {
    return w && w->groupList && i >= 0 && i < w->groupCount ? w->nodeWord[GroupNode(w, i)] : 0;
}
int GetPhraseLinkWord(const PhraseWorkspace* w, int i) {
    return w && w->linkList && i >= 0 && i < w->linkCount ? w->nodeWord[w->linkList[i]] : 0;
}
int GetPhraseMemberWord(const PhraseWorkspace* w, int i) {
    return w && w->memberList && i >= 0 && i < w->memberCount ? w->nodeWord[w->memberList[i]] : 0;
}
int GetPhraseDependentWord(const PhraseWorkspace* w, int e) {
    if (!w || e < 0 || e >= w->dependentCount) return 0;
    // Members are numbered backwards and links forwards: with two members, dependents 0, 1 and 2
    // are member 1, member 0 and link 0.
    return e < w->memberCount ? GetPhraseMemberWord(w, w->memberCount - 1 - e)
                              : GetPhraseLinkWord(w, e - w->memberCount);
}
bool IsPlainPhraseGroup(const PhraseWorkspace* w, int i) {
    return w && w->groupList && i >= 0 && i < w->groupCount && !(w->groupList[i] & 0x80);
}
// An index out of range counts as unattached, here and in the two tests below.
bool PhraseMemberUnattached(const PhraseWorkspace* w, int i) {
    if (!w || i < 0 || i >= w->memberCount) return true;
    return PhraseDependentUnattached(w, w->memberCount - 1 - i);
}
bool PhraseLinkUnattached(const PhraseWorkspace* w, int i) {
    if (!w || i < 0 || i >= w->linkCount) return true;
    return PhraseDependentUnattached(w, w->memberCount + i);
}
bool PhraseDependentUnattached(const PhraseWorkspace* w, int e) {
    if (!w || !w->candidateCounts || e < 0 || e >= w->dependentCount) return true;
    return w->candidateCounts[e] < 0;
}
// a and b are node numbers, not word or group numbers.
bool ComparePhraseEntries(const PhraseWorkspace* w, int a, int b) {
    if (!w || !w->nodeBitmap || a < 0 || b < 0 || a >= w->itemTotal || b >= w->itemTotal)
        return false;
    return BitmapsAgree(w->nodeBitmap[a], w->nodeBitmap[b]);
}
// Needs one bit common to all the nodes, which is stricter than agreement in pairs: 110, 011 and
// 101 agree two by two but share nothing. An empty list agrees.
bool NodesAgree(const PhraseWorkspace* w, int count, const int* nodes, int limit) {
    if (!w || !w->nodeBitmap || !nodes || count < 0 || count > limit) return false;
    uint8_t all[kFeatureBitmapBytes];
    std::memset(all, 0xFF, sizeof all);
    for (int i = 0; i < count; ++i) {
        if (nodes[i] < 0 || nodes[i] >= w->itemTotal) return false;
        for (int b = 0; b < kFeatureBitmapBytes; ++b)
            all[b] &= w->nodeBitmap[nodes[i]][b];
    }
    for (uint8_t b : all)
        if (b) return true;
    return false;
}
// Appends group g to the candidates of dependent e; the order of the calls is the order of
// preference.
void AddPhraseHead(PhraseWorkspace* w, int g, int e) {
    if (!w || !w->candidateRows || g < 0 || g >= w->groupCount || e < 0 || e >= w->dependentCount)
        return;
    // The next slot must lie within the row: with three groups the slots are 0 to 2. A group
    // already listed is not added twice.
    if (w->candidateCounts[e] + 1 >= w->groupCount || IsCandidate(w, e, g)) return;
    w->candidateRows[e][++w->candidateCounts[e]] = static_cast<uint8_t>(g);
}

} // namespace velt::gram
