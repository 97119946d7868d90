/*
 * Attaches the dependents of a phrase, prepositions first, to candidate groups by a backtracking
 * search whose state lives in the phrase workspace. A step writes the current choices into the
 * link heads and runs a fixed chain of checks, where later checks read the group bitmaps and item
 * slots left by earlier ones. A failing check names a link, and the choice counter jumps past the
 * combinations it rules out. ExtendPrepositionCandidates widens the choices and so belongs before
 * the search; ReduceSubjectClusters reads the heads and group bitmaps the search leaves behind.
 */
#include "engines/grammar/gram_links.h"

#include <algorithm>
#include <cstring>

#include "engines/grammar/gram_features.h"
#include "engines/grammar/gram_phrase.h"

namespace velt::gram {
namespace {

constexpr int kNoFailure = -2; // -1 names the last link
// An item number must fit the low seven bits of a group list byte, hence 128. The arrays indexed
// by item and by group share this size.
constexpr int kMaxItems = 128;
// A group left only with bits outside this mask needs a preposition or another excuse, see
// CheckPrepositionalCaseSlot.
constexpr uint8_t kNonPrepositional[kFeatureBitmapBytes] = {0xFB, 0xEF, 0xBE, 0xFB, 0xEF,
                                                            0xBE, 0xFB, 0xEF, 0xBE};
constexpr uint8_t kInstrumentalMask[kFeatureBitmapBytes] = {0x08, 0x20, 0x82, 0x08, 0x20,
                                                            0x82, 0x08, 0x20, 0x82};

bool HasBits(const uint8_t* a) {
    for (int i = 0; i < kFeatureBitmapBytes; ++i)
        if (a[i]) return true;
    return false;
}
bool HasBitsOutside(const uint8_t* a, const uint8_t* mask) {
    for (int i = 0; i < kFeatureBitmapBytes; ++i)
        if (a[i] & ~mask[i]) return true;
    return false;
}

// Sentence text is held in code page 866, where a Cyrillic letter is one byte, so the literal is
// converted before length and bytes are compared.
bool TextIs(const char* text, size_t n, const char* utf8) {
    const std::string w = Cp866(utf8);
    return w.size() == n && std::memcmp(w.data(), text, n) == 0;
}

// Link indices of two repeated prepositions that share a group: i and l are the preposition links,
// with l < i, and k and m are the links of the items directly after them.
struct Quadruple {
    int i, k, l, m;
};

// One search's view of the workspace: links are the dependents, slots the groups, items the
// nodes.
struct Search {
    GramSentenceContext* context = nullptr;
    const uint8_t* const* entries = nullptr;
    PhraseWorkspace* w = nullptr;
    int P = 0; // preposition links (the members)
    int N = 0; // all links
    // Items in use, capped at kMaxItems.
    int T = 0;
    // Group of an item, -1 outside the groups. CheckLinkOrder fills it,
    // CheckPartitiveAndSpecialItems regroups some items, and the checks after that rely on the
    // regrouped state.
    int slotOf[kMaxItems] = {};
    // Indexed by group, unlike slotOf: the item of a preposition attached to the group, or -1.
    int prepositionItem[kMaxItems] = {};
    Quadruple quads[8] = {};
    int quadCount = 0;
    int type = 3; // nothing found until a test says otherwise
    // type2 and word2 are set together by CheckPrepositionalCaseSlot and are not reset between
    // steps, so they hold its latest report.
    int type2 = 0;
    int word2 = 0;

    int Source(int e) const { return w->dependentNodes[e]; }
    // candidateCounts holds the index of the last candidate, not their number: 0 means one
    // candidate, and -1 means none, so that the link has no group.
    int Target(int e) const { return w->candidateCounts[e] < 0 ? -1 : w->dependentHeads[e]; }
    // A group byte packs the head item and a mark: 0x85 is item 5 with the mark set.
    int Head(int g) const { return w->groupList[g] & 0x7F; }
    bool Marked(int g) const { return (w->groupList[g] & 0x80) != 0; }
    int Word(int item) const { return w->nodeWord[item]; }
    const uint8_t* Bitmap(int item) const { return w->nodeBitmap[item]; }
    // The feature entry an item was made from; none for the special and computed nodes.
    const uint8_t* EntryOf(int item) const {
        const int word = Word(item);
        const uint8_t* e = word < kPhraseWordLimit ? entries[word] : nullptr;
        // A node made from an entry points its bitmap into that entry, just past the kind byte.
        // Comparing the pointers, not the contents, is what tells it from a special or computed
        // node.
        return e && Bitmap(item) == e + 1 ? e : nullptr;
    }
    int KindOfItem(int item) const {
        const uint8_t* e = EntryOf(item);
        return e ? EntryKind(e[0]) : -1;
    }
    uint8_t FlagsOfItem(int item) const {
        const uint8_t* e = EntryOf(item);
        // The nine bitmap bytes follow the kind byte, so the flags are byte 10 of the entry.
        return e ? e[1 + kFeatureBitmapBytes] : 0;
    }
    bool IsSpecial(int item) const {
        for (int d = 0; d < w->specialCount; ++d)
            if (w->specialList[d] == item) return true;
        return false;
    }
    bool IsPrepositionItem(int item) const {
        for (int m = 0; m < w->memberCount; ++m)
            if (w->memberList[m] == item) return true;
        return false;
    }
    int SlotOfHead(int item) const {
        for (int g = 0; g < w->groupCount; ++g)
            if (Head(g) == item) return g;
        return -1;
    }
};

// Rewrites the heads of the last n links only, since the choices before them have not changed.
// With 5 links and n = 3, links 2, 3 and 4 are refreshed. Links without candidates keep whatever
// head they had, which Target hides.
void ApplyLinkChoices(Search* s, int n) {
    PhraseWorkspace* w = s->w;
    for (int e = std::max(s->N - n, 0); e < s->N; ++e)
        if (w->candidateCounts[e] >= 0)
            w->dependentHeads[e] =
                w->candidateRows[e][std::min<int>(w->dependentMarks[e], w->candidateCounts[e])];
}

// Advances the marks like an odometer whose last link turns fastest, and returns how many trailing
// links changed, or -1 when all combinations are used up.
int NextLinkChoice(Search* s, int failing) {
    PhraseWorkspace* w = s->w;
    const auto maximum = [w](int e) { return std::max<int>(w->candidateCounts[e], 0); };
    // Links after the failing one go to their maximum so that the loop below rolls them over and
    // the failing link itself moves. With two choices for each of three links, marks 0,0,0 and
    // failing 1 become 0,0,1 and then 0,1,0, with 2 returned; 0,0,1 is never tried.
    if (failing >= 0)
        for (int e = failing + 1; e < s->N; ++e)
            w->dependentMarks[e] = static_cast<uint8_t>(maximum(e));
    for (int e = s->N - 1; e >= 0; --e) {
        if (w->dependentMarks[e] >= maximum(e)) {
            w->dependentMarks[e] = 0;
            continue;
        }
        ++w->dependentMarks[e];
        return s->N - e;
    }
    return -1;
}

// Looks at the words strictly between neighbouring items from x to y, from the back, for a short
// conjunction. Such words are not items themselves, so they show up only as gaps in the word
// numbers.
bool HasConjunctionBetween(const Search& s, int x, int y) {
    const GramSentenceContext& c = *s.context;
    for (int item = y - 1; item >= x && item >= 0; --item) {
        if (item + 1 >= s.T) continue;
        const int from = s.Word(item), to = s.Word(item + 1);
        for (int word = from + 1; word < to; ++word) {
            const uint8_t* e = s.entries[word];
            if (!e) continue;
            const uint8_t kind = EntryKind(e[0]);
            if (!IsParticleKind(kind) && kind != 18) continue;
            char text[8];
            const size_t n = CopySpanWordText(c, word, text, sizeof text);
            // The listed conjunctions have at most three letters; a result of 0 means the word had
            // no usable text or did not fit the buffer.
            if (n < 1 || n > 3) continue;
            const bool t = TextIs(text, n, "т");
            const bool listed = t || TextIs(text, n, "и") || TextIs(text, n, "а") ||
                                TextIs(text, n, "да") || TextIs(text, n, "но") ||
                                TextIs(text, n, "то") || TextIs(text, n, "или");
            if (!listed) continue;
            // A listed word counts by itself only when its kind is a particle. The single letter
            // "т" counts in neither kind until the next word is checked.
            if (IsParticleKind(kind) && !t) return true;
            if (kind == 18 && !t) continue;
            const uint8_t* next = word + 1 < kPhraseWordLimit ? s.entries[word + 1] : nullptr;
            char after[8];
            const size_t m = next && EntryKind(next[0]) == 18
                                 ? CopySpanWordText(c, word + 1, after, sizeof after)
                                 : 0;
            // Only "т" gets here, so n is 1 and the following word must be the single letter 0xA5
            // in code page 866, giving the abbreviation "т. е.".
            if (m == n && static_cast<uint8_t>(after[0]) == 0xA5) return true; // "е"
        }
    }
    return false;
}

// Two prepositions may share a group only as a coordinated repetition, with the same preposition
// before two agreeing items and a conjunction between them. Such a pair is recorded in quads for
// CheckCoordinatedPrepositions; any other pair returns the link to change.
int FindCoordinatedPrepositions(Search* s) {
    s->quadCount = 0;
    const auto linkFrom = [s](int item) {
        for (int e = s->P; e < s->N; ++e)
            if (s->Source(e) == item) return e;
        return -1;
    };
    for (int i = 1; i < s->P; ++i) {
        // The item right after a preposition must go to the same group as the preposition,
        // otherwise k stays -1 and the pair cannot be coordinated.
        const int k0 = linkFrom(s->Source(i) + 1);
        const int k = k0 >= 0 && s->Target(k0) == s->Target(i) ? k0 : -1;
        for (int l = i - 1; l >= 0; --l) {
            if (s->Target(l) != s->Target(i)) continue;
            // Once one quadruple is recorded, further pairs are passed over, so the list holds at
            // most one.
            if (s->quadCount > 0) continue;
            // The link count lies past the last link; the caller clamps it, which amounts to
            // trying the next combination without skipping any.
            if (k < 0) return s->N;
            const int m = linkFrom(s->Source(l) + 1);
            // The later of the two links is named, so that no combination that could still bring
            // them together is jumped over.
            if (m >= 0 && s->Target(m) != s->Target(i)) return std::max(k, m);
            const int slot = s->Target(i);
            const int head = slot >= 0 ? s->Head(slot) : -1;
            if (m >= 0 && head >= 0 && s->Word(s->Source(m)) != s->Word(head) &&
                !AreDifferentWords(*s->context, s->Word(s->Source(i)), s->Word(s->Source(l))) &&
                head >= s->Source(i) &&
                HasConjunctionBetween(*s, std::min(s->Source(k), s->Source(l)),
                                      std::max(s->Source(k), s->Source(l)))) {
                const int nodes[] = {s->Source(k), s->Source(m), head};
                if (NodesAgree(s->w, 3, nodes, kPhraseWordLimit) && s->quadCount < 8) {
                    s->quads[s->quadCount++] = {i, k, l, m};
                    continue;
                }
            }
            return i;
        }
    }
    return kNoFailure;
}

// Here n is the number of links rewritten in this step. With 5 links, 2 of them prepositions, n =
// 3 leaves the preposition targets as they were, so without shared targets there is nothing to
// recheck. Otherwise the search for pairs runs, if only to clear the quadruples of an earlier
// step.
int CheckDuplicatePrepositionTargets(Search* s, int n) {
    int pairs = 0;
    for (int a = 0; a < s->P; ++a)
        for (int b = a + 1; b < s->P; ++b)
            if (s->Target(a) == s->Target(b)) ++pairs;
    if (s->P < 2 || (pairs == 0 && s->N - s->P >= n)) return kNoFailure;
    return FindCoordinatedPrepositions(s);
}

// Narrows the bitmap of a group from that of its head to the features shared with all its
// dependents. It must run before the checks that read groupRows.
int IntersectSlotBitmaps(Search* s) {
    PhraseWorkspace* w = s->w;
    for (int g = 0; g < w->groupCount; ++g)
        std::memcpy(w->groupRows[g], s->Bitmap(s->Head(g)), kFeatureBitmapBytes);
    int failing = kNoFailure;
    for (int e = 0; e < s->N; ++e) {
        const int g = s->Target(e);
        if (g < 0) continue;
        for (int b = 0; b < kFeatureBitmapBytes; ++b)
            w->groupRows[g][b] &= s->Bitmap(s->Source(e))[b];
        // The last link that finds its group empty wins. Naming a later link makes the counter
        // skip fewer combinations.
        if (!HasBits(w->groupRows[g])) failing = e;
    }
    return failing;
}

// Tells whether the group after c excuses it from needing a preposition: c has a flagged head of
// kind 0, the next group has a preposition attached and a head of a fitting kind, and the two
// group bitmaps agree.
bool IsAgreeingNounAfter(const Search& s, int c) {
    const PhraseWorkspace* w = s.w;
    if (c + 1 >= w->groupCount) return false;
    const int head = s.Head(c), next = s.Head(c + 1);
    if (s.KindOfItem(head) != 0 || !(s.FlagsOfItem(head) & 0x80) || s.IsSpecial(next)) return false;
    bool targeted = false;
    for (int e = 0; e < s.P; ++e)
        targeted |= s.Target(e) == c + 1;
    if (!targeted) return false;
    const int kind = s.KindOfItem(next);
    if (!(kind == 14 || (kind == 0 && (s.FlagsOfItem(next) & 0x40)))) return false;
    return BitmapsAgree(w->groupRows[c], w->groupRows[c + 1]);
}

// The first group with a bit outside kNonPrepositional settles the check for the whole assignment.
// It passes if a preposition is attached, if another reading remains, if the next group agrees, or
// if a listed preposition with such a bit stands before the head; later groups are not looked at.
int CheckPrepositionalCaseSlot(Search* s, const PhrasePrepositionList& prepositions) {
    PhraseWorkspace* w = s->w;
    for (int g = 0; g < w->groupCount; ++g) {
        const uint8_t* bits = w->groupRows[g];
        bool outside = false;
        for (int b = 0; b < kFeatureBitmapBytes; ++b)
            outside |= (bits[b] & ~kNonPrepositional[b]) != 0;
        if (!outside) continue;
        for (int e = 0; e < s->P; ++e)
            if (s->Target(e) == g) return kNoFailure;
        for (int b = 0; b < kFeatureBitmapBytes; ++b)
            if (bits[b] & kNonPrepositional[b]) return kNoFailure;
        if (IsAgreeingNounAfter(*s, g)) return kNoFailure;
        const int headWord = s->Word(s->Head(g));
        // At most the first five listed prepositions are considered.
        for (int p = 0; p < prepositions.count && p < 5; ++p) {
            const int word = prepositions.words[p];
            const uint8_t* e = word >= 0 && word < kPhraseWordLimit ? s->entries[word] : nullptr;
            if (e && word < headWord && HasBitsOutside(e + 1, kNonPrepositional)) return kNoFailure;
        }
        s->type2 = 10;
        s->word2 = headWord;
        // No single link is to blame, so the search just moves to the next combination.
        return -1;
    }
    return kNoFailure;
}

// Rebuilds slotOf for this step and rejects a dependent that stands before the preposition of its
// own group. Prepositions are entered first because the second loop compares against them.
int CheckLinkOrder(Search* s) {
    for (int t = 0; t < s->T; ++t)
        s->slotOf[t] = -1;
    for (int g = 0; g < s->w->groupCount; ++g) {
        s->slotOf[s->Head(g)] = g;
        s->prepositionItem[g] = -1;
    }
    for (int e = 0; e < s->P; ++e) {
        const int g = s->Target(e);
        if (g < 0) continue;
        s->slotOf[s->Source(e)] = g;
        s->prepositionItem[g] = s->Source(e);
    }
    for (int e = s->P; e < s->N; ++e) {
        const int g = s->Target(e);
        if (g < 0) continue;
        if (s->prepositionItem[g] >= 0 && s->Source(e) < s->prepositionItem[g]) return e;
        s->slotOf[s->Source(e)] = g;
    }
    return kNoFailure;
}

// With the partitive flag set, a listed group that takes non-preposition dependents needs at least
// one that carries flag 0x04 or directly follows a particle "лишь" or "только". Special items are
// then regrouped for the nesting check.
int CheckPartitiveAndSpecialItems(Search* s, const PartitiveRecord& partitive) {
    PhraseWorkspace* w = s->w;
    if (partitive.flag) {
        for (int f = 0; f < w->partitiveCount; ++f) {
            const int slot = w->partitiveList[f];
            int into = 0;
            bool licensed = false;
            for (int e = s->P; e < s->N; ++e) {
                if (s->Target(e) != slot) continue;
                ++into;
                const int item = s->Source(e);
                const int word = s->Word(item);
                const uint8_t* before = word > 0 ? s->entries[word - 1] : nullptr;
                if ((s->FlagsOfItem(item) & 0x04) ||
                    (before && IsParticleKind(EntryKind(before[0])) &&
                     IsWordOfSet(*s->context, 2, word - 1)))
                    licensed = true;
            }
            if (into > 0 && !licensed) return -1;
        }
    }
    for (int d = 0; d < w->specialCount; ++d) {
        const int item = w->specialList[d];
        if (item <= 0 || item >= s->T) continue;
        const int mine = s->slotOf[item], theirs = s->slotOf[item - 1];
        // A special item has to separate two groups, so sharing a slot with the item before it
        // fails.
        if (mine == theirs) return -1;
        // The rest of the special item's group joins the group before it, and the item itself
        // stays alone. Slots 0,0,1,1 with item 2 special become 0,0,1,0, which CheckGroupNesting
        // can take apart.
        for (int t = 0; t < s->T; ++t)
            if (t != item && s->slotOf[t] == mine && mine >= 0) s->slotOf[t] = theirs;
    }
    return kNoFailure;
}

// Groups may nest but not cross. A group whose items are contiguous is removed and the gap closed,
// until none is left: slots 0,1,1,0 lose group 1 first, then items 0 and 3 are neighbours and
// group 0 goes. Slots 0,1,0,1 offer no contiguous group and fail, as does anything still left
// after three passes.
int CheckGroupNesting(Search* s) {
    const int G = s->w->groupCount;
    int position[kMaxItems];
    for (int t = 0; t < s->T; ++t)
        position[t] = t;
    bool removed[kMaxItems] = {};
    int left = G;
    for (int pass = 0; pass < 3 && left > 0; ++pass) {
        int count[kMaxItems] = {}, first[kMaxItems], last[kMaxItems];
        for (int g = 0; g < G; ++g)
            first[g] = kMaxItems, last[g] = -1;
        for (int t = 0; t < s->T; ++t) {
            const int g = s->slotOf[t];
            if (g < 0 || removed[g]) continue;
            ++count[g];
            first[g] = std::min(first[g], position[t]);
            last[g] = std::max(last[g], position[t]);
        }
        // The items after a removed slot close up over it; which items are after it is told by
        // the positions the pass started with, as a slot removed before it in the same pass has
        // already moved them.
        int start[kMaxItems];
        std::copy(position, position + s->T, start);
        bool any = false;
        for (int g = 0; g < G; ++g) {
            // A group without items never passes this test, as its first and last keep their
            // starting values 128 and -1.
            if (removed[g] || count[g] != last[g] - first[g] + 1) continue;
            removed[g] = any = true;
            --left;
            for (int t = 0; t < s->T; ++t)
                if (start[t] > last[g]) position[t] -= count[g];
        }
        if (!any) return -1;
    }
    return left == 0 ? kNoFailure : -1;
}

// A preposition should share its group with the item after it; where it does not, the arrangement
// must be one of the exceptions below. It also writes the words concerned into the context as soon
// as a step fails here, not at the end of the search.
int CheckPrepositionTargets(Search* s) {
    PhraseWorkspace* w = s->w;
    for (int e = 0; e < s->P; ++e) {
        const int c = s->Source(e);
        if (c + 1 >= s->T) continue;
        if (s->slotOf[c] == s->slotOf[c + 1] && s->slotOf[c] >= 0) continue;
        int result = 0;
        // The preposition could take the next item by its features, yet the two are attached
        // apart.
        if (!s->IsPrepositionItem(c + 1) && BitmapsAgree(s->Bitmap(c + 1), s->Bitmap(c))) {
            result = 7;
        } else {
            const int slot = s->SlotOfHead(c + 1);
            if (slot >= 0 && s->Marked(slot)) continue;
            if (s->IsSpecial(c + 1) || s->IsSpecial(c + 2)) {
                result = 6;
            } else {
                const int nextSlot = s->slotOf[c + 1];
                // Allows an inserted phrase: the preposition and the item after next share a
                // group, the item between belongs to a group agreeing with kInstrumentalMask, and
                // the item after it has kind 1 or 65 with flag 0x08.
                const bool fine = c + 2 < s->T && s->slotOf[c] >= 0 &&
                                  s->slotOf[c] == s->slotOf[c + 2] && nextSlot >= 0 &&
                                  BitmapsAgree(w->groupRows[nextSlot], kInstrumentalMask) &&
                                  (s->KindOfItem(c + 2) == 1 || s->KindOfItem(c + 2) == 65) &&
                                  (s->FlagsOfItem(c + 2) & 0x08);
                if (fine) continue;
                result = 6;
            }
        }
        s->type = result;
        s->context->phrase.analysisResult = 2;
        s->context->phrase.keyWord = static_cast<int16_t>(s->Word(c));
        s->context->phrase.secondKeyWord = static_cast<int16_t>(s->Word(c + 1));
        return e;
    }
    // Replaces the initial 3 once every preposition has passed.
    s->type = -1;
    return kNoFailure;
}

// Repeats the coordination test on the final slots, since regrouping around special items may have
// separated the four items that shared a target when the quadruple was recorded.
int CheckCoordinatedPrepositions(Search* s) {
    for (int q = 0; q < s->quadCount; ++q) {
        const Quadruple& d = s->quads[q];
        const int items[] = {s->Source(d.i), s->Source(d.k), s->Source(d.l), s->Source(d.m)};
        const int slot = s->slotOf[items[0]];
        bool one = slot >= 0;
        for (int it : items)
            one &= s->slotOf[it] == slot;
        bool conjunction = false;
        for (int t = items[2] - 1; one && t >= items[1] && !conjunction; --t) {
            if (t < 0 || t + 1 >= s->T) continue;
            // A gap between two items of one other group is ignored, because a conjunction there
            // joins members of that nested group and not the two prepositions.
            if (s->slotOf[t] != s->slotOf[t + 1] || s->slotOf[t] == slot)
                conjunction = HasConjunctionBetween(*s, t, t + 1);
        }
        if (!one || !conjunction) return d.m;
    }
    return kNoFailure;
}

} // namespace

// Joins the first two runs of letters and dashes in lower case and drops what separates them, so
// "Кто-" and "то" on separate lines give "кто-то". A third run is ignored. The result has no
// terminator, and the buffer must hold the full source length even if less is written.
size_t CopyWorkingWordText(char* out, size_t size, const char* text, size_t length) {
    if (!out || !text || size < length) return 0;
    const auto* t = reinterpret_cast<const uint8_t*>(text);
    const auto letterOrDash = [&](size_t at) { return IsGramLetter(t[at]) || t[at] == '-'; };
    size_t i = 0, written = 0;
    while (i < length && letterOrDash(i))
        out[written++] = static_cast<char>(ToLowerCyrillic(t[i++]));
    while (i < length && !IsGramLetter(t[i]))
        ++i;
    while (i < length && letterOrDash(i))
        out[written++] = static_cast<char>(ToLowerCyrillic(t[i++]));
    return written;
}

// Returns 0 for a word out of range or without a valid entry, so callers must treat length 0 as no
// text.
size_t CopySpanWordText(const GramSentenceContext& context, int word, char* out, size_t size) {
    if (word < 0 || word >= kSentenceWordLimit || word >= context.wordCount || !context.text)
        return 0;
    const GramWordEntryRange& r = context.wordEntries[word];
    if (r.firstEntry < 0 || r.length <= 0 || r.position < 0) return 0;
    return CopyWorkingWordText(out, size, context.text + r.position, static_cast<size_t>(r.length));
}

// The pairs "к"/"ко" and "в"/"во" count as the same preposition. Two words without text compare as
// the same too, both having length 0.
bool AreDifferentWords(const GramSentenceContext& context, int a, int b) {
    char x[kWordTextMax + 2], y[kWordTextMax + 2];
    const size_t n = CopySpanWordText(context, a, x, sizeof x);
    const size_t m = CopySpanWordText(context, b, y, sizeof y);
    if (n == m && std::memcmp(x, y, n) == 0) return false;
    const auto pair = [&](const char* s, const char* l) {
        return (TextIs(x, n, s) && TextIs(y, m, l)) || (TextIs(x, n, l) && TextIs(y, m, s));
    };
    return !pair("к", "ко") && !pair("в", "во");
}

bool IsWordOfSet(const GramSentenceContext& context, int mode, int word) {
    char text[kWordTextMax + 2];
    const size_t n = CopySpanWordText(context, word, text, sizeof text);
    if (n == 0) return false;
    switch (mode) {
    case 0:
        return TextIs(text, n, "из") || TextIs(text, n, "среди");
    case 1:
        return TextIs(text, n, "по");
    case 2:
        return TextIs(text, n, "лишь") || TextIs(text, n, "только");
    default:
        return false;
    }
}

// Turns the first set bit among thirteen positions into one or two regular bit patterns over the
// 72 feature bits. For kind 81 with bit 2 as the first hit, position is 2 and the value 1, so bits
// 4, 16, 28, 40, 52 and 64 are set. Bit 31 adds the second table, here value 0, which sets bits 0,
// 12, 24, 36, 48 and 60.
void BuildPredicatePattern(const uint8_t* entry, uint8_t* out) {
    std::memset(out, 0, kFeatureBitmapBytes);
    if (!entry) return;
    static const int kBits[2][13] = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 16},
                                     {0, 1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 18, 19}};
    static const int kValues[2][13] = {{0, 1, 1, 1, 2, 0, 2, 3, 4, 5, 0, 1, 0},
                                       {5, 0, 0, 0, 1, 1, 1, 2, 3, 4, 1, 0, 1}};
    static const int kStart[2][6] = {{4, 4, 10, 4, 16, 28}, {0, 6, 0, 12, 24, 72}};
    static const int kStep[2][6] = {{6, 12, 12, 36, 36, 36}, {12, 12, 36, 36, 36, 1}};
    const uint8_t* bitmap = entry + 1;
    const int row = EntryKind(entry[0]) == 81 ? 0 : 1;
    int position = -1;
    for (int i = 0; i < 13 && position < 0; ++i)
        if (TestMaskBit(bitmap, kFeatureBitmapBytes, kBits[row][i], 0)) position = i;
    const int patterns = TestMaskBit(bitmap, kFeatureBitmapBytes, 31, 0) ? 2 : 1;
    for (int j = 0; j < patterns; ++j) {
        // Without a hit the value is 0. A second-table value of 5 starts at 72 and so sets
        // nothing.
        const int v = position < 0 ? 0 : kValues[j][position];
        for (int bit = kStart[j][v]; bit < 72; bit += kStep[j][v])
            SetMaskBit(out, kFeatureBitmapBytes, bit, 0);
    }
}

LinkSearchResult SearchLinkAssignment(GramSentenceContext* context, const uint8_t* const* entries,
                                      const PhrasePrepositionList& prepositions,
                                      const PartitiveRecord& partitive, PhraseSkipRecord*) {
    LinkSearchResult out{context ? context->phrase.stepsUsed : 0, 3, 0, 0};
    if (!context || !entries) return out;
    Search s;
    s.context = context;
    s.entries = entries;
    s.w = &context->phrase.workspace;
    PhraseWorkspace* w = s.w;
    s.P = w->memberCount;
    s.N = w->dependentCount;
    s.T = std::min<int>(w->itemTotal, kMaxItems);
    // Groups index the fixed arrays of Search, so a larger count returns the initial result.
    if (w->groupCount > kMaxItems) return out;
    for (int e = 0; e < s.N; ++e)
        w->dependentMarks[e] = 0;
    int n = s.N;
    bool accepted = false;
    while (n != -1) {
        // The sentence's 3001st step ends the search, whichever call reaches it.
        if (context->phrase.stepsUsed >= kPhraseStepBudget) {
            // One above the budget lets a caller tell a search that was cut off from one that
            // finished on its last step.
            context->phrase.stepsUsed = kPhraseStepBudget + 1;
            break;
        }
        ++context->phrase.stepsUsed;
        ++context->phrase.linkSteps;
        ApplyLinkChoices(&s, n);
        // The order matters: the group bitmaps must be narrowed before the case check, and slotOf
        // must be filled and then regrouped before the nesting and target checks.
        int failing = CheckDuplicatePrepositionTargets(&s, n);
        if (failing == kNoFailure) failing = IntersectSlotBitmaps(&s);
        if (failing == kNoFailure) failing = CheckPrepositionalCaseSlot(&s, prepositions);
        if (failing == kNoFailure) failing = CheckLinkOrder(&s);
        if (failing == kNoFailure) failing = CheckPartitiveAndSpecialItems(&s, partitive);
        if (failing == kNoFailure) failing = CheckGroupNesting(&s);
        if (failing == kNoFailure) failing = CheckPrepositionTargets(&s);
        if (failing == kNoFailure && s.quadCount > 0) failing = CheckCoordinatedPrepositions(&s);
        if (failing == kNoFailure) {
            accepted = true;
            break;
        }
        // Failure -1 turns into the last link, a plain step to the next combination, and an index
        // past the end is clamped to the same.
        n = NextLinkChoice(&s, failing == -1 ? s.N - 1 : std::min(failing, s.N - 1));
    }
    (void)accepted;
    out.cost = context->phrase.stepsUsed;
    out.type = s.type;
    out.type2 = s.type2;
    out.word2 = s.word2;
    return out;
}

// Lets a repeated preposition reach the group of its partner. If prepositions i and m are the same
// word and the items after them agree, the candidate groups of m that i lacks are offered to i,
// which gives FindCoordinatedPrepositions a shared target to accept.
void ExtendPrepositionCandidates(GramSentenceContext* context) {
    if (!context) return;
    PhraseWorkspace* w = &context->phrase.workspace;
    const int M = w->memberCount, N = w->dependentCount;
    const auto linkFrom = [w, M, N](int item) {
        for (int e = M; e < N; ++e)
            if (w->dependentNodes[e] == item) return e;
        return -1;
    };
    for (int i = 0; i + 1 < M; ++i) {
        const int itemI = w->dependentNodes[i];
        const int l = linkFrom(itemI + 1);
        if (l < 0) continue;
        for (int m = i + 1; m < M; ++m) {
            const int itemM = w->dependentNodes[m];
            const int n = linkFrom(itemM + 1);
            if (n < 0) continue;
            const int li = w->dependentNodes[l], ni = w->dependentNodes[n];
            if (!BitmapsAgree(w->nodeBitmap[li], w->nodeBitmap[ni]) ||
                AreDifferentWords(*context, w->nodeWord[itemI], w->nodeWord[itemM]))
                continue;
            for (int c = 0; c <= w->candidateCounts[m]; ++c) {
                const int j = w->candidateRows[m][c];
                bool has = false;
                for (int d = 0; d <= w->candidateCounts[i]; ++d)
                    has |= w->candidateRows[i][d] == j;
                // Marked groups and those already among the candidates of i are left out, the
                // latter to avoid trying a choice twice.
                if (has || (w->groupList[j] & 0x80)) continue;
                const int head = w->groupList[j] & 0x7F;
                const int lo = std::min(ni, itemI), hi = std::max(ni, itemI);
                const int nodes[] = {li, ni, head};
                // The head must lie between preposition i and the item after m, be a different
                // word from both dependents, and agree with them.
                if (head < lo || head > hi || w->nodeWord[head] == w->nodeWord[li] ||
                    w->nodeWord[head] == w->nodeWord[ni] ||
                    !NodesAgree(w, 3, nodes, kPhraseWordLimit))
                    continue;
                AddPhraseHead(w, j, i);
            }
        }
    }
}

// Gathers the words marked in either skip set into clusters with common features and clears from
// the first set those clusters that an existing group accounts for. The count is then taken again,
// and the second set stays untouched.
void ReduceSubjectClusters(GramSentenceContext* context, const uint8_t* const* entries,
                           PhraseSkipRecord* skip) {
    if (!context || !entries || !skip) return;
    PhraseWorkspace* w = &context->phrase.workspace;
    const int words = std::min<int>(context->wordCount, kPhraseWordLimit);
    struct Marked {
        int word;
        bool a;
    } list[kPhraseWordLimit];
    int count = 0;
    for (int j = 0; j < words; ++j) {
        const bool a = TestMaskBit(skip->words, 8, j, 0);
        const bool b = TestMaskBit(skip->second, 8, j, 0);
        if (a || b) list[count++] = {j, a};
    }
    const auto bitmapOf = [entries](int word) -> const uint8_t* {
        return entries[word] ? entries[word] + 1 : nullptr;
    };
    // Clusters as [begin, end) over the list; a word with an empty bitmap stands alone.
    int begin = 0;
    while (begin < count) {
        uint8_t running[kFeatureBitmapBytes];
        std::memset(running, 0xFF, sizeof running);
        int end = begin;
        while (end < count) {
            const uint8_t* bits = bitmapOf(list[end].word);
            uint8_t next[kFeatureBitmapBytes];
            uint8_t any = 0;
            for (int b = 0; b < kFeatureBitmapBytes; ++b) {
                next[b] = running[b] & (bits ? bits[b] : 0);
                any |= next[b];
            }
            // A word not in the first set joins only a cluster begun by such a word and with the
            // same text.
            const bool differs =
                end > begin && !list[end].a &&
                (list[begin].a || AreDifferentWords(*context, list[begin].word, list[end].word));
            if ((any == 0 || differs) && end > begin) break;
            std::memcpy(running, next, sizeof running);
            ++end;
            if (any == 0) break; // an empty bitmap: a cluster of its own
        }
        bool explained = false;
        int typeA = 0;
        for (int k = begin; k < end; ++k)
            typeA += list[k].a ? 1 : 0;
        if (HasBits(running)) {
            // A cluster begun by a second-set word is explained by a preposition link into an
            // unmarked group, with preposition and head no later than the cluster's first word and
            // features agreeing with the expanded set.
            if (!list[begin].a) {
                uint8_t derived[kFeatureBitmapBytes];
                ExpandFeatureSet(running, 14, derived);
                for (int e = 0; e < w->memberCount && !explained; ++e) {
                    const int g = w->candidateCounts[e] >= 0 ? w->dependentHeads[e] : -1;
                    if (g < 0 || (w->groupList[g] & 0x80)) continue;
                    const int head = w->groupList[g] & 0x7F;
                    explained = w->nodeWord[w->dependentNodes[e]] <= list[begin].word &&
                                w->nodeWord[head] <= list[begin].word &&
                                BitmapsAgree(w->groupRows[g], derived);
                }
            } else if (typeA > 1) {
                static const uint8_t kNominative[kFeatureBitmapBytes] = {
                    0xFC, 0x0F, 0xC0, 0xFC, 0x0F, 0xC0, 0xFC, 0x0F, 0xC0};
                if (BitmapsAgree(running, kNominative)) {
                    uint8_t derived[kFeatureBitmapBytes];
                    ExpandFeatureSet(running, 13, derived);
                    // Bits of the mask are taken out so that the group has to agree through some
                    // other feature.
                    for (int b = 0; b < kFeatureBitmapBytes; ++b)
                        derived[b] &= ~kNominative[b];
                    for (int g = 0; g < w->groupCount && !explained; ++g) {
                        if (w->groupList[g] & 0x80) continue;
                        const int head = w->groupList[g] & 0x7F;
                        const int hw = w->nodeWord[head];
                        const uint8_t* he = hw < kPhraseWordLimit ? entries[hw] : nullptr;
                        // The head must stand before the cluster or at or after its last word, not
                        // among its earlier words.
                        explained = he && EntryKind(he[0]) == 0 &&
                                    BitmapsAgree(w->groupRows[g], derived) &&
                                    (hw < list[begin].word || hw >= list[end - 1].word);
                    }
                }
            }
        }
        if (explained)
            for (int k = begin; k < end; ++k)
                ClearMaskBit(skip->words, 8, list[k].word, 0);
        begin = end;
    }
    int a = 0, b = 0;
    for (int j = 0; j < words; ++j) {
        a += TestMaskBit(skip->words, 8, j, 0) ? 1 : 0;
        b += TestMaskBit(skip->second, 8, j, 0) ? 1 : 0;
    }
    skip->wordCount = static_cast<int16_t>(a);
    (void)b;
}

} // namespace velt::gram
