/*
 * Works out which prepositional phrase, modifier run, noun phrase and verb form begin at each word
 * of a sentence, and tests whether a span of words agrees, if need be with one such phrase cut
 * out. PrecomputeInnerPhrases has to run first: it resets the table in the phase workspace, has
 * the feature entries built and fills one cell per word and kind through ComputeInnerPhrase.
 * GetInnerPhrase then only reads that table, and AnalyseSpanAroundInnerPhrase finds the phrases to
 * cut out through it. Agreement is decided by AnalysePhraseReadings, except for verb forms, which
 * go by the word's own readings and a search for a partner word.
 */
#include "engines/grammar/gram_inner.h"

#include <algorithm>
#include <cstring>

#include "engines/grammar/gram_entries.h"
#include "engines/grammar/gram_phasekit.h"
#include "engines/grammar/gram_phrase_analysis.h"
#include "engines/grammar/api/gram_records.h"
#include "engines/grammar/gram_wordtests.h"

namespace velt::gram {
namespace {

constexpr int kBitmap = kFeatureBitmapBytes;

// The column of a kind in the workspace table. ComputeInnerPhrase refuses a kind that gives -1,
// while GetInnerPhrase answers 0 for it and writes nothing.
int KindSlot(uint16_t kind) {
    switch (kind) {
    case kInnerPrepositional:
        return 0;
    case kInnerModifiers:
        return 1;
    case kInnerNounPhrase:
        return 2;
    case kInnerVerb:
        return 3;
    default:
        return -1;
    }
}

// CVELT_IGrammarDic is a base of the object twice, through the checking interface and through
// CVELT_GrammarDic, so a direct conversion would be ambiguous; the cast picks the second path.
CVELT_IGrammarDic* DicOf(CVELT_Grammar* grammar) {
    return static_cast<CVELT_GrammarDic*>(grammar);
}

// The span's phrase analysis: *accepted 1 when its ends agree. The analysis's 4 (no
// combination of readings can be laid out) is a span that does not agree, not a failure of
// the sentence's check.
int32_t AnalyseSpan(CVELT_Grammar* grammar, int first, int last, uint16_t wordCount,
                    uint8_t* accepted, uint8_t* bitmap) {
    *accepted = 0;
    const int32_t code =
        AnalysePhraseReadings(DicOf(grammar), static_cast<uint16_t>(first),
                              static_cast<uint16_t>(last), wordCount, accepted, bitmap, kBitmap);
    if (code == kGramOutOfRange) {
        *accepted = 0;
        return 0;
    }
    return code;
}

// The fourth class number of a reading, 0 when it has fewer; noun-like when not a multiple of 4.
bool NounLikeByClass(const WordReading& r) {
    // A fourth class of 6 leaves 2 and is noun-like; 8 leaves 0 and is not, the same as a missing
    // one.
    const int16_t fourth = r.codes.classCount >= 4 ? r.codes.classes[3] : 0;
    return fourth % 4 != 0;
}

// Both bounds are inclusive, and one form in the range is enough.
bool HasForm(const WordReading& r, int from, int to) {
    for (int f = 0; f < r.formCount; ++f)
        if (r.forms[f] >= from && r.forms[f] <= to) return true;
    return false;
}

// Whether the gap after the word holds anything but blanks and line ends.
int32_t GapBreaks(CVELT_Grammar* grammar, uint16_t word, bool* breaks) {
    const char* gap = nullptr;
    uint16_t length = 0;
    *breaks = true;
    int32_t code = GetTextAfterWord(DicOf(grammar), word, &gap, &length);
    if (code == kGramCodeOutOfRange) return 0; // no gap to read: the phrase ends here
    if (code != 0) return code;
    uint8_t nonBlank = 0;
    code = TextHasNonBlank(DicOf(grammar), gap, length, &nonBlank);
    *breaks = nonBlank != 0;
    return code;
}

// Two passes. The first walks from w as long as words can be modifiers with only blanks between
// them, and marks the words that can be the head noun. The second analyses the span from w to each
// marked word, and a longer agreeing span replaces a shorter one. With modifiers at 3 and 4 and a
// noun at 5, the noun phrase ends at 5 and the modifier run at 4. wordCount must not exceed
// kSentenceWordLimit, the size of the mark array; ComputeInnerPhrase sees to that.
int32_t ModifierOrNounPhrase(CVELT_Grammar* grammar, const GramWorkspace* workspace,
                             uint16_t wordCount, uint16_t w, uint16_t kind, uint16_t* end,
                             uint8_t* found, uint8_t* bitmap) {
    const bool nounPhrase = kind == kInnerNounPhrase;
    bool noun[kSentenceWordLimit] = {};
    FetchedWord word;
    int32_t code = 0;
    for (uint16_t k = w; k < wordCount; ++k) {
        if ((code = word.Fetch(workspace, k)) != 0) return code;
        bool modifier = false;
        for (int r = 0; r < word.FirstPartCount(); ++r) {
            const WordReading& reading = word.readings[r];
            const int16_t c = reading.category;
            // A category 1 reading with a form from 13 to 16 does not carry the phrase on to the
            // next word.
            if (c == 11 || c == 13 || (c == 1 && !HasForm(reading, 13, 16))) modifier = true;
            const bool byCategory =
                c == 0 || (c == 12 && (!nounPhrase || word.Lower(0) != 0xE7)); // ч
            // These categories count as a head only when the class number says so; category 11 can
            // be one for a modifier run but not for a noun phrase.
            const bool byClass = nounPhrase ? (c == 1 || c == 13) : (c == 1 || c == 13 || c == 11);
            if (byCategory || (byClass && NounLikeByClass(reading))) noun[k] = true;
        }
        bool breaks = true;
        if ((code = GapBreaks(grammar, k, &breaks)) != 0) return code;
        // The test comes after the marking, so a plain noun that stops the walk is still a
        // candidate for the head.
        if (breaks || !modifier) break;
    }
    // The relative pronoun opens no noun phrase.
    uint8_t relative = 0;
    if (nounPhrase && (code = MatchWordArticle(grammar, kRelativeSpec, w, 1, &relative)) != 0)
        return code;
    for (uint16_t k = w; k < wordCount && k < kSentenceWordLimit; ++k) {
        if (!noun[k]) continue;
        uint8_t accepted = 0;
        if ((code = AnalyseSpan(grammar, w, k, wordCount, &accepted, bitmap)) != 0) return code;
        if (!accepted) continue;
        if (!nounPhrase) {
            // A head at w itself has no modifier before it, so there is no run to report.
            if (k > w) {
                *found = 1;
                *end = static_cast<uint16_t>(k - 1);
            }
        } else if (*found || !relative) {
            *found = 1;
            *end = k;
        }
    }
    return 0;
}

// Counts prepositions against nouns from w on, and the phrase closes at the word where the counts
// meet. Preposition, adjective, noun gives 1:0, 1:0, 1:1 and ends at the noun; two prepositions in
// a row need two nouns. The span must then pass the phrase analysis.
int32_t PrepositionalPhrase(CVELT_Grammar* grammar, const GramWorkspace* workspace,
                            uint16_t wordCount, uint16_t w, uint16_t* end, uint8_t* found,
                            uint8_t* bitmap) {
    FetchedWord word;
    int32_t code = word.Fetch(workspace, w);
    if (code != 0) return code;
    bool preposition = false;
    for (int r = 0; r < word.FirstPartCount(); ++r)
        preposition = preposition || word.readings[r].category == 2;
    if (!preposition) return 0;
    int prepositions = 0, nouns = 0;
    bool ended = false;
    for (uint16_t k = w; k < wordCount && !ended; ++k) {
        if (k != w && (code = word.Fetch(workspace, k)) != 0) return code;
        // A word without readings in its first part is passed over: it neither counts nor ends the
        // phrase.
        if (word.FirstPartCount() == 0) continue;
        bool taken = false;
        // The first reading that fits decides the word's role, so a word adds to one count at
        // most.
        for (int r = 0; r < word.FirstPartCount() && !taken; ++r) {
            const WordReading& reading = word.readings[r];
            const int16_t c = reading.category;
            if (c == 2) {
                ++prepositions;
                taken = true;
            } else if (c == 0 || (c == 1 && NounLikeByClass(reading))) {
                ++nouns;
                *end = k;
                taken = true;
            } else if (c == 1 || (c >= 11 && c <= 14)) {
                *end = k;
                taken = true;
            }
        }
        // A word that fits no role before the first noun means there is no phrase; after a noun it
        // closes the phrase, and *end stays at the last noun or modifier taken.
        if (!taken && nouns == 0) {
            *end = w;
            return 0;
        }
        if ((!taken && nouns > 0) || prepositions == nouns) ended = true;
    }
    // The words ran out before the counts met: no phrase, even if a noun was seen.
    if (!ended) {
        *end = w;
        return 0;
    }
    uint8_t accepted = 0;
    if ((code = AnalyseSpan(grammar, w, *end, wordCount, &accepted, bitmap)) != 0) return code;
    // After a refusal the features are cleared but *end keeps the end that was tried, so *end has
    // a meaning only when *found is set.
    if (accepted)
        *found = 1;
    else
        std::memset(bitmap, 0, kBitmap);
    return 0;
}

// Looks for a form made of two words first: a category 16 reading with form 0, or a category 17
// reading that matches the auxiliary article, starts a search for its partner. Without a partner,
// a finite reading makes the word a verb form by itself.
int32_t VerbForm(CVELT_Grammar* grammar, const GramWorkspace* workspace, uint16_t wordCount,
                 uint16_t w, uint16_t* end, uint8_t* found) {
    FetchedWord word;
    int32_t code = word.Fetch(workspace, w);
    if (code != 0) return code;
    bool partner = false;
    bool searched = false;
    int16_t distance = 0;
    bool finite = false;
    for (int r = 0; r < word.FirstPartCount(); ++r) {
        const WordReading& reading = word.readings[r];
        int mode = 0;
        if (reading.category == 16 && HasForm(reading, 0, 0)) {
            mode = 2;
        } else if (reading.category == 17) {
            uint8_t auxiliary = 0;
            if ((code = MatchWordArticle(grammar, kAuxiliarySpec, w, 1, &auxiliary)) != 0)
                return code;
            if (auxiliary) mode = 1;
        }
        if (mode != 0) {
            uint8_t hit = 0;
            if ((code = FindNextHeadWord(grammar, w, 1, &distance, wordCount, &hit, mode)) != 0)
                return code;
            searched = true;
            if (hit)
                partner = true;
            else
                distance = 0;
        }
        // A finite form: outside the infinitive, participles and gerunds of the verb readings.
        for (int f = 0; f < reading.formCount; ++f) {
            const int form = reading.forms[f];
            if (reading.category == 16 && reading.comparison == 0 && !(form >= 7 && form <= 9) &&
                !(form >= 14 && form <= 17))
                finite = true;
            if (reading.category == 17 && !(form >= 11 && form <= 14)) finite = true;
        }
    }
    // The partner wins over a finite reading. The distance counts from w, so a partner 2 words
    // after word 4 gives end 6.
    if (partner) {
        *found = 1;
        *end = static_cast<uint16_t>(w + (searched ? distance : 0));
    } else if (finite) {
        *found = 1;
        *end = w;
    }
    return 0;
}

} // namespace

// Computes one phrase directly, without the table. The feature entries must have been built, since
// the phrase analysis reads them. *end and *found are preset to the word itself and 0, which is
// what a word without the phrase normally keeps.
int32_t ComputeInnerPhrase(CVELT_Grammar* grammar, uint16_t wordCount, uint16_t word, uint16_t* end,
                           uint16_t kind, uint8_t* found, uint8_t* bitmap, int length) {
    if (!grammar) return kGramInvalid;
    const GramWorkspace* workspace = PhaseWorkspace(grammar);
    if (!workspace) return kGramFailure;
    if (!end || !found || KindSlot(kind) < 0 || word >= wordCount || word >= kSentenceWordLimit)
        return kGramOutOfRange;
    const uint16_t count = std::min<uint16_t>(wordCount, kSentenceWordLimit);
    // The analysis works on a full-size local bitmap, so a caller may ask for fewer bytes.
    uint8_t features[kBitmap] = {};
    *end = word;
    *found = 0;
    int32_t code = 0;
    switch (kind) {
    case kInnerModifiers:
    case kInnerNounPhrase:
        code = ModifierOrNounPhrase(grammar, workspace, count, word, kind, end, found, features);
        break;
    case kInnerPrepositional:
        code = PrepositionalPhrase(grammar, workspace, count, word, end, found, features);
        break;
    default: // a verb form's features stay empty
        code = VerbForm(grammar, workspace, count, word, end, found);
        break;
    }
    // Copied whether or not a phrase was found; bytes of the caller's buffer past kBitmap are not
    // touched.
    if (bitmap && length > 0) std::memcpy(bitmap, features, std::min(length, kBitmap));
    return code;
}

int32_t PrecomputeInnerPhrases(CVELT_Grammar* grammar, uint16_t wordCount) {
    GramWorkspace* workspace = PhaseWorkspace(grammar);
    if (!workspace) return kGramInvalid;
    // Resets the whole table and not just this sentence's words, because GetInnerPhrase accepts
    // any word below the limit and would otherwise return phrases of an earlier sentence.
    for (int w = 0; w < kSentenceWordLimit; ++w) {
        for (InnerPhraseEntry& entry : workspace->innerPhrases[w]) {
            entry = InnerPhraseEntry{};
            entry.endWord = static_cast<uint16_t>(w);
        }
    }
    // The order must match KindSlot, or GetInnerPhrase would read the cell of another kind.
    static const uint16_t kKinds[kInnerPhraseKinds] = {kInnerPrepositional, kInnerModifiers,
                                                       kInnerNounPhrase, kInnerVerb};
    const uint16_t count = std::min<uint16_t>(wordCount, kSentenceWordLimit);
    // The phrase analysis reads the words' feature entries, which phase 2 builds only when its
    // phrase rules are on. A sentence whose entries do not fit the pool has no inner phrases.
    if (count > 0 && BuildFeatureEntries(grammar) != 0) return 0;
    for (uint16_t w = 0; w < count; ++w) {
        for (int slot = 0; slot < kInnerPhraseKinds; ++slot) {
            InnerPhraseEntry& entry = workspace->innerPhrases[w][slot];
            const int32_t code = ComputeInnerPhrase(grammar, count, w, &entry.endWord, kKinds[slot],
                                                    &entry.found, entry.bitmap, kBitmap);
            if (code != 0) return code;
        }
    }
    return 0;
}

// A plain read of the table that PrecomputeInnerPhrases filled; nothing is computed here. Each
// output may be null, and the word count is not used.
int32_t GetInnerPhrase(CVELT_Grammar* grammar, uint16_t, uint16_t word, uint16_t* end,
                       uint16_t kind, uint8_t* found, uint8_t* bitmap, int length) {
    const GramWorkspace* workspace = PhaseWorkspace(grammar);
    if (!workspace) return kGramInvalid;
    const int slot = KindSlot(kind);
    if (slot < 0) return 0;
    if (word >= kSentenceWordLimit) return kGramOutOfRange;
    const InnerPhraseEntry& entry = workspace->innerPhrases[word][slot];
    if (end) *end = entry.endWord;
    if (found) *found = entry.found;
    if (bitmap && length > 0) std::memcpy(bitmap, entry.bitmap, std::min(length, kBitmap));
    return 0;
}

// Tries the whole span first. If it does not agree, each noun or prepositional phrase beginning
// inside it is cut out in turn, and the rest must agree on both sides and share a feature. With
// first 2, last 8 and an inner phrase from 4 to 6, the parts are 2 to 3 and 7 to 8. The first
// phrase that works ends the search, and the bitmap then holds only the shared features.
int32_t AnalyseSpanAroundInnerPhrase(CVELT_Grammar* grammar, uint16_t first, uint16_t last,
                                     uint16_t wordCount, uint8_t* found, uint8_t* bitmap,
                                     int length) {
    if (!grammar) return kGramInvalid;
    const int n = std::clamp(length, 0, kBitmap);
    // The outputs are cleared before the range check, so a refused span also reads as not found.
    if (found) *found = 0;
    if (bitmap && n > 0) std::memset(bitmap, 0, n);
    if (!(first <= last && last < wordCount)) return kGramOutOfRange;
    uint8_t accepted = 0;
    uint8_t whole[kBitmap] = {};
    int32_t code = AnalyseSpan(grammar, first, last, wordCount, &accepted, whole);
    if (code != 0) return code;
    if (accepted) {
        if (found) *found = 1;
        if (bitmap && n > 0) std::memcpy(bitmap, whole, n);
        return 0;
    }
    // A part that is not there takes no feature away from the other.
    const auto analysePart = [&](int from, int to, uint8_t* out, bool* ok) -> int32_t {
        *ok = true;
        // Happens on the right when the inner phrase reaches the last word. All bits set is
        // neutral for the AND below: 0x0C on the left stays 0x0C.
        if (from > to) {
            std::memset(out, 0xFF, kBitmap);
            return 0;
        }
        uint8_t agrees = 0;
        const int32_t result = AnalyseSpan(grammar, from, to, wordCount, &agrees, out);
        *ok = agrees != 0;
        return result;
    };
    // p starts after first, so the left part has at least one word, and stops before last.
    for (int p = first + 1; p + 1 <= last; ++p) {
        for (uint16_t kind : {kInnerNounPhrase, kInnerPrepositional}) {
            uint16_t e = 0;
            uint8_t inner = 0;
            if ((code = GetInnerPhrase(grammar, wordCount, static_cast<uint16_t>(p), &e, kind,
                                       &inner, nullptr, 0)) != 0)
                return code;
            if (!inner) continue;
            uint8_t left[kBitmap] = {}, right[kBitmap] = {};
            bool leftOk = true, rightOk = true;
            if ((code = analysePart(first, p - 1, left, &leftOk)) != 0) return code;
            if ((code = analysePart(e + 1, last, right, &rightOk)) != 0) return code;
            if (!leftOk || !rightOk) continue;
            bool any = false;
            uint8_t both[kBitmap] = {};
            for (int b = 0; b < kBitmap; ++b) {
                both[b] = static_cast<uint8_t>(left[b] & right[b]);
                // Left 0x0C and right 0x06 share 0x04 and pass; 0x08 and 0x06 share nothing. Only
                // the n bytes asked for count, so with length 0 only the whole span can succeed.
                if (b < n && both[b]) any = true;
            }
            if (!any) continue;
            if (found) *found = 1;
            if (bitmap && n > 0) std::memcpy(bitmap, both, n);
            return 0;
        }
    }
    return 0;
}

} // namespace velt::gram
