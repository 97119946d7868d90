/*
 * Scans a sentence for letter clusters that are hard to say across a word join and for tokens that
 * mix digits or alphabets, then turns a stored hit into edits for the host. A check stores one hit
 * in the caller's GramHit and returns; called again with that hit, it resumes from the word
 * recorded there, so the hit must come back unchanged. A zero return with hitClass 0 means nothing
 * more was found. The cluster describer needs just the stored letter counts, while the token
 * describer fetches the word again and derives the replacement from its characters.
 */
#include "engines/grammar/gram_euphony.h"

#include <cstring>

#include "engines/grammar/gram_phasekit.h"
#include "engines/grammar/api/gram_records.h"

namespace velt::gram {
namespace {

// Code page 866 lower-case letters.
constexpr uint8_t kA = 0xA0, kIe = 0xA5, kI = 0xA8, kO = 0xAE, kU = 0xE3, kY = 0xEB, kE = 0xED,
                  kYu = 0xEE, kYa = 0xEF, kYo = 0xF1, kEr = 0xE0;
// No cluster is measured across the gap after a word that carries this flag.
constexpr uint16_t kSeveralBlanks = kRunNotSingleBlank;

bool In(uint8_t c, const uint8_t* set, size_t n) {
    return c != 0 && std::memchr(set, c, n) != nullptr;
}

bool IsCyrillicLetter(uint8_t c) {
    // Code page 866 splits the lower case into 0xA0 to 0xAF and 0xE0 to 0xEF, with other
    // characters in between. Ё and ё (0xF0 and 0xF1) lie outside both ranges and do not count as
    // letters here.
    return (c >= 0x80 && c <= 0xAF) || (c >= 0xE0 && c <= 0xEF);
}
bool IsLatinLetter(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The hit of a cluster: the phase returns with it.
void StoreCluster(GramHit* hit, uint16_t subKind, int a, int b, uint16_t first, uint16_t last) {
    // value1 counts the letters at the end of the first word, value2 those at the start of the
    // last; DescribeEuphonyError turns them into offsets.
    hit->hitClass = 3;
    hit->rule = 0;
    hit->subKind = subKind;
    hit->value1 = static_cast<int16_t>(a);
    hit->value2 = static_cast<int16_t>(b);
    hit->firstWord = first;
    hit->lastWord = last;
}

// Word i + 1 written in lower case: its first character, or its second, a lower-case letter.
bool WrittenInLowerCase(const FetchedWord& w) {
    // Accepting the second letter lets a capitalised word through, while a word whose first two
    // letters are both capitals, such as an abbreviation, fails.
    return IsLowerCyrillic(w.Source(0)) || (w.d.length > 1 && IsLowerCyrillic(w.Source(1)));
}

} // namespace

// е, ю and я are missing here but belong to IsClusterVowel: they cannot open a cluster at the
// join, yet they count inside one.
bool IsJunctionVowel(uint8_t c) {
    static const uint8_t set[] = {kA, kYo, kI, kO, kU, kY, kE};
    return In(c, set, sizeof set);
}
bool IsClusterVowel(uint8_t c) {
    static const uint8_t set[] = {kA, kIe, kYo, kI, kO, kU, kY, kE, kYu, kYa};
    return In(c, set, sizeof set);
}
// A join that touches й, м, н or р never opens a cluster. р still counts inside one through
// IsClusterConsonant, while й, м and н end the run.
bool IsJunctionConsonant(uint8_t c) {
    // б в г д ж з к л п с т ф х ц ч ш щ
    static const uint8_t set[] = {0xA1, 0xA2, 0xA3, 0xA4, 0xA6, 0xA7, 0xAA, 0xAB, 0xAF,
                                  0xE1, 0xE2, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9};
    return In(c, set, sizeof set);
}
bool IsClusterConsonant(uint8_t c) {
    return c == kEr || IsJunctionConsonant(c);
}

// Either output may be null, as when CheckMixedTokenRules only asks whether the digit has a row.
// 3, 5 and 8 have none, and the outputs then stay untouched.
bool DigitMark(uint8_t digit, char* mark, char* second) {
    static const struct {
        char digit, mark, second;
    } table[] = {{'0', ')', 0},   {'1', '!', 0},   {'2', '"', 0}, {'4', ';', 0},
                 {'6', ':', ','}, {'7', '?', '.'}, {'9', ')', 0}};
    for (const auto& row : table) {
        if (row.digit != static_cast<char>(digit)) continue;
        if (mark) *mark = row.mark;
        if (second) *second = row.second;
        return true;
    }
    return false;
}

// The two look-alike tables are not inverses: Latin g becomes д, but CyrillicToLatin has no entry
// for д.
uint8_t LatinToCyrillic(uint8_t c) {
    static const uint8_t pairs[][2] = {
        {'A', 0x80}, {'B', 0x82}, {'C', 0x91}, {'D', 0x84}, {'E', 0x85}, {'H', 0x8D},
        {'K', 0x8A}, {'M', 0x8C}, {'O', 0x8E}, {'P', 0x8F}, {'Q', 0x8E}, {'T', 0x92},
        {'X', 0x95}, {'Y', 0x93}, {'a', 0xA0}, {'c', 0xE1}, {'e', 0xA5}, {'g', 0xA4},
        {'k', 0xAA}, {'m', 0xAC}, {'n', 0xAF}, {'o', 0xAE}, {'p', 0xE0}, {'q', 0xA4},
        {'r', 0xA3}, {'t', 0xE2}, {'u', 0xA8}, {'x', 0xE5}, {'y', 0xE3}};
    for (const auto& p : pairs)
        if (p[0] == c) return p[1];
    return 0;
}

uint8_t CyrillicToLatin(uint8_t c) {
    static const uint8_t pairs[][2] = {
        {0x80, 'A'}, {0x82, 'B'}, {0x85, 'E'}, {0x8A, 'K'}, {0x8C, 'M'}, {0x8D, 'H'},
        {0x8E, 'O'}, {0x90, 'P'}, {0x91, 'C'}, {0x92, 'T'}, {0x93, 'Y'}, {0x95, 'X'},
        {0xA0, 'a'}, {0xA2, 'b'}, {0xA3, 'r'}, {0xA5, 'e'}, {0xAA, 'k'}, {0xAC, 'm'},
        {0xAE, 'o'}, {0xE0, 'p'}, {0xE1, 'c'}, {0xE2, 't'}, {0xE3, 'y'}, {0xE5, 'x'}};
    for (const auto& p : pairs)
        if (p[0] == c) return p[1];
    return 0;
}

int32_t CheckEuphonyRules(void* subject, GramHit* hit, uint16_t wordCount, uint16_t ruleCount,
                          const uint8_t* ruleFlags) {
    GramWorkspace* workspace = PhaseWorkspace(static_cast<CVELT_Grammar*>(subject));
    if (!workspace || !hit) return kGramInvalid;
    uint16_t start = 0;
    if (hit->hitClass != 0) {
        // A cluster may go on from the last word of the one before.
        start = hit->lastWord;
        // Cleared before any return, so that a zero result without a new store reads as no further
        // hit.
        hit->hitClass = 0;
        if (hit->rule != 0) return 0;
    }
    if (ruleCount < 1 || !ruleFlags || !ruleFlags[0]) return 0;
    FetchedWord a, b, c;
    for (uint16_t i = start; i + 1 < wordCount; ++i) {
        int32_t code = a.Fetch(workspace, i);
        if (code != 0) return code;
        if (!a.HasReadings() || (a.d.runFlags & kSeveralBlanks)) continue;
        code = b.Fetch(workspace, static_cast<uint16_t>(i + 1));
        if (code != 0) return code;
        // The lengths must be tested before the letters at the join are read, since an empty word
        // has neither a last nor a first letter.
        if (!b.HasReadings() || a.d.length == 0 || b.d.length == 0) continue;
        const uint8_t x = a.Lower(a.d.length - 1);
        const uint8_t y = b.Lower(0);
        if (IsUpperCyrillic(y)) continue;
        // The letters of the cluster at the end of word i, at the start of word i + 1 and, when
        // word i + 1 is all cluster, at the start of word i + 2.
        const auto measure = [&](bool (*inCluster)(uint8_t), int* n, int* na, int* nb) {
            *n = 2;
            *na = 1;
            for (int k = a.d.length - 2; k > 0 && inCluster(a.Lower(k)); --k) {
                ++*n;
                ++*na;
            }
            *nb = 1;
            for (int k = 1; k < b.d.length && inCluster(b.Lower(k)); ++k) {
                ++*n;
                ++*nb;
            }
        };
        // A one-letter word such as в would otherwise cut the cluster short. The count goes on
        // only when word i + 1 is all cluster and its gap may be crossed; nb then becomes the
        // count in word i + 2, so that value2 refers to the last word stored.
        const auto intoThird = [&](bool (*inCluster)(uint8_t), bool needReadings, int* n, int* nb,
                                   bool* three) -> int32_t {
            *three = false;
            if (*nb != b.d.length || i + 2 >= wordCount || (b.d.runFlags & kSeveralBlanks))
                return 0;
            const int32_t fetched = c.Fetch(workspace, static_cast<uint16_t>(i + 2));
            if (fetched != 0) return fetched;
            if (needReadings && !c.HasReadings()) return 0;
            int count = 0;
            for (int k = 0; k < c.d.length && inCluster(c.Lower(k)); ++k)
                ++count;
            *n += count;
            if (count >= 1) {
                *nb = count;
                *three = true;
            }
            return 0;
        };
        int n = 0, na = 0, nb = 0;
        bool three = false;
        if (IsJunctionVowel(x) && IsJunctionVowel(y)) {
            measure(IsClusterVowel, &n, &na, &nb);
            // The word и is not counted, though the cluster runs through it. Only n drops, as
            // intoThird compares nb with the word's length. With readings for all words, "боа и
            // оазис" gives 2 + 1 letters, less 1 for и, plus 2 from the third word: n is 4, above
            // 3, and is reported.
            if (b.d.length == 1 && b.Lower(0) == kI) --n;
            if (b.d.length == 2 && b.Lower(0) == kIe && b.Lower(1) == kIe) --n;
            code = intoThird(IsClusterVowel, true, &n, &nb, &three);
            if (code != 0) return code;
            if (n > 3) {
                StoreCluster(hit, 1, na, nb, i, static_cast<uint16_t>(i + (three ? 2 : 1)));
                return 0;
            }
        } else if (IsJunctionConsonant(x) && IsJunctionConsonant(y) && WrittenInLowerCase(b)) {
            measure(IsClusterConsonant, &n, &na, &nb);
            code = intoThird(IsClusterConsonant, false, &n, &nb, &three);
            if (code != 0) return code;
            // With a single letter on either side a cluster needs six letters, otherwise five.
            // "лес вскрыт" has 1 + 4 = 5 and passes; "мост сдвинут" has 2 + 3 = 5 and is reported.
            const int limit = na == 1 || nb == 1 ? 5 : 4;
            if (n > limit) {
                StoreCluster(hit, 2, na, nb, i, static_cast<uint16_t>(i + (three ? 2 : 1)));
                return 0;
            }
        }
    }
    return 0;
}

int32_t DescribeEuphonyError(CVELT_Grammar*, uint8_t* more, uint8_t, const GramHit* hit, uint16_t,
                             GramErrorDescription* d) {
    if (!more || !hit || !d) return kGramInvalid;
    *more = 0;
    d->kind = 1;
    // The sub-kind, 1 for vowels and 2 for consonants, doubles as the message number.
    d->messageNumber = hit->subKind;
    if (d->text) d->text[0] = '\0';
    d->argCount = 0;
    d->editCount = 1;
    GramEditSpec& e = d->edits[0];
    e.mode = 1;
    e.firstWord = hit->firstWord;
    e.wordCount = static_cast<uint16_t>(hit->lastWord - hit->firstWord + 1);
    // A negative start counts back from the end of the first word, and the end counts forward from
    // the start of the last. "боа и оазис" gives -2 and 2 over three words.
    e.startOffset = static_cast<int16_t>(-hit->value1);
    e.endOffset = hit->value2;
    e.text = nullptr;
    return 0;
}

int32_t CheckMixedTokenRules(void* subject, GramHit* hit, uint16_t wordCount, uint16_t ruleCount,
                             const uint8_t* ruleFlags) {
    GramWorkspace* workspace = PhaseWorkspace(static_cast<CVELT_Grammar*>(subject));
    if (!workspace || !hit) return kGramInvalid;
    uint16_t start = 0;
    uint16_t resumeRule = 0;
    if (hit->hitClass != 0) {
        // Unlike the last word of a cluster, a reported token cannot belong to the next hit, so
        // the scan goes on one word later.
        start = static_cast<uint16_t>(hit->lastWord + 1);
        resumeRule = hit->rule;
        hit->hitClass = 0;
    }
    const auto on = [&](uint16_t rule) {
        // Each rule takes two flag bytes, and the first switches it. Null flags or a rule at or
        // past ruleCount count as off.
        return ruleFlags && rule < ruleCount && ruleFlags[2 * rule] != 0;
    };
    const auto store = [&](uint16_t rule, uint16_t word, int16_t unitClass) {
        hit->hitClass = 3;
        hit->rule = rule;
        hit->subKind = 0;
        hit->value1 = unitClass;
        hit->value2 = 0;
        hit->firstWord = hit->lastWord = word;
    };
    FetchedWord w;
    if (on(0) && resumeRule == 0) {
        for (uint16_t i = start; i < wordCount; ++i) {
            const int32_t code = w.Fetch(workspace, i);
            if (code != 0) return code;
            if (w.d.unitClass != -9 || w.d.length <= 1) continue;
            // Given the right unit class, "привет1" is a hit. "привет3" is not, as 3 has no mark,
            // nor is "дом12", as the 1 before the last digit is no letter.
            if (!DigitMark(w.Source(w.d.length - 1), nullptr, nullptr)) continue;
            bool cyrillic = true;
            for (int k = 0; k + 1 < w.d.length && cyrillic; ++k)
                cyrillic = IsCyrillicLetter(w.Source(k));
            if (!cyrillic) continue;
            store(0, i, w.d.unitClass);
            return 0;
        }
    }
    if (on(1) && resumeRule <= 1) {
        for (uint16_t i = start; i < wordCount; ++i) {
            const int32_t code = w.Fetch(workspace, i);
            if (code != 0) return code;
            // The unit class alone decides here; DescribeMixedTokenError works out which letters
            // to replace.
            if (w.d.unitClass != -7) continue;
            store(1, i, w.d.unitClass);
            return 0;
        }
    }
    return 0;
}

int32_t DescribeMixedTokenError(CVELT_Grammar* grammar, uint8_t* more, uint8_t, const GramHit* hit,
                                uint16_t, GramErrorDescription* d) {
    GramWorkspace* workspace = PhaseWorkspace(grammar);
    if (!workspace) return kGramInvalid;
    if (!more || !hit || !d || !d->args || !d->edits[0].text) return kGramInvalid;
    *more = 0;
    d->kind = 1;
    if (d->text) d->text[0] = '\0';
    d->argCount = 0;
    d->editCount = 1;
    FetchedWord w;
    const int32_t code = w.Fetch(workspace, hit->firstWord);
    if (code != 0) return code;
    const int length = w.d.length;
    GramEditSpec& e = d->edits[0];
    e.mode = 1;
    e.firstWord = hit->firstWord;
    e.wordCount = 1;
    char* text = e.text;
    if (hit->rule == 0) {
        char mark = 0, second = 0;
        const uint8_t digit = length > 0 ? w.Source(length - 1) : 0;
        // A digit without a mark leaves nothing to propose: the call succeeds with no edits.
        if (!DigitMark(digit, &mark, &second)) {
            d->editCount = 0;
            return 0;
        }
        d->kind = 2;
        d->messageNumber = 1;
        // The arguments are NUL-separated, as FormatRuleMessage reads them. For "привет7" they are
        // 7, a question mark and a full stop, with message 2 and two edits of the last character.
        char* a = d->args;
        a[0] = static_cast<char>(digit), a[1] = 0;
        a[2] = mark, a[3] = 0;
        d->argCount = 2;
        e.startOffset = -1;
        e.endOffset = static_cast<int16_t>(length);
        text[0] = mark, text[1] = 0;
        if (second) {
            a[4] = second, a[5] = 0;
            d->argCount = 3;
            d->messageNumber = 2;
            GramEditSpec& e2 = d->edits[1];
            // The copy brings the same word and offsets, but also the first edit's text pointer,
            // which must move on or the second mark would overwrite the first.
            e2 = e;
            e2.text = text + 2; // after the first edit's text
            e2.text[0] = second, e2.text[1] = 0;
            d->editCount = 2;
        }
        return 0;
    }
    // Rule 1: the first run of the minority alphabet, rewritten with the other's look-alikes.
    int latin = 0, cyrillic = 0;
    for (int k = 0; k < length; ++k) {
        const uint8_t c = w.Source(k);
        latin += IsLatinLetter(c) ? 1 : 0;
        cyrillic += IsCyrillicLetter(c) ? 1 : 0;
    }
    // On a tie the Latin letters are the ones rewritten.
    const bool toLatin = cyrillic < latin;
    bool (*inRun)(uint8_t) = toLatin ? IsCyrillicLetter : IsLatinLetter;
    int runStart = 0;
    while (runStart < length && !inRun(w.Source(runStart)))
        ++runStart;
    int runEnd = runStart;
    bool complete = true;
    while (runEnd < length && inRun(w.Source(runEnd))) {
        const uint8_t c = w.Source(runEnd);
        const uint8_t other = toLatin ? CyrillicToLatin(c) : LatinToCyrillic(c);
        // The missing letter is stored as 0, which ends the text early, so kind and message number
        // must show that the replacement is incomplete.
        if (!other) complete = false;
        // Only the writing stops at the limit; the scan goes on so that runEnd is the true end of
        // the run.
        if (runEnd - runStart < static_cast<int>(kGramArgumentBytes))
            text[runEnd - runStart] = static_cast<char>(other);
        ++runEnd;
    }
    const int written = runEnd - runStart < static_cast<int>(kGramArgumentBytes)
                            ? runEnd - runStart
                            : static_cast<int>(kGramArgumentBytes) - 1;
    text[written] = 0;
    d->kind = complete ? 2 : 1;
    d->messageNumber = static_cast<uint16_t>(toLatin ? (complete ? 3 : 4) : (complete ? 1 : 2));
    // For "cлово" with a Latin c the run covers 0 to 1 of 5 characters, giving start -5, end 1,
    // kind 2 and message 1.
    e.startOffset = static_cast<int16_t>(runStart - length);
    e.endOffset = static_cast<int16_t>(runEnd);
    return 0;
}

} // namespace velt::gram
