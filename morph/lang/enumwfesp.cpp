/*
 * Handles Spanish verbs written together with trailing pronouns. During enumeration, Next has
 * RewriteStems put back the verb letters missing before a pronoun and take the accents off the
 * stem, and skips a reading whose restored verb does not fit. FinishAnalysis works on a copy of a
 * raw reading, compares accents and syllables of stem and written word, and hands the copy to the
 * base class only when no segment breaks the rules.
 */
#include "morph/lang/enumwfesp.h"

#include <cstring>
#include <vector>

#include "morph/analysis.h"
#include "store/charclass/chareuro.h"
#include "morph/lang/enumwfprt.h" // SetItemWord
#include "morph/lang/eurorules.h"
#include "morph/lang/morfcyr.h" // the part-of-speech codes
#include "morph/lang/morfesp.h"
#include "morph/morf.h"
#include "morph/morfinternal.h"

namespace {

constexpr size_t kText = 64;

tagAnalysisItem* ItemAt(tagAnalysisItem* items, uint64_t count, int32_t index) {
    return index >= 1 && static_cast<uint64_t>(index) <= count ? &items[index - 1] : nullptr;
}

// The verb letters a trailing pronoun stands for; none for most.
const char* RestoredEnding(int32_t trailing) {
    switch (trailing) {
    case 11:
        return "amos";
    case 12:
        return "emos";
    case 13:
        return "imos";
    case 14:
        return "d";
    default:
        return nullptr;
    }
}

bool IsAccentedVowel(uint8_t c) {
    return c == 0xB1 || c == 0xBD || c == 0xC3 || c == 0xCD || c == 0xDB;
}
bool IsVowel(uint8_t c) {
    // strchr also finds the terminating zero, so without the test for 0 the missing neighbour of a
    // last letter would pass as a vowel.
    return c && std::strchr("aeiouy", c);
}
bool IsStrongVowel(uint8_t c) {
    return c && std::strchr("aeo", c);
}

// The form of a segment whose pattern marks exactly one trailing pronoun.
bool HasTrailingOnly(const tagAnalysisItem& pattern) {
    return pattern.categories == VELT_PART_CLOSER;
}

} // namespace

int32_t AccentPosition(const char* text) {
    if (!text) return -1;
    for (size_t i = 0; i < kText && text[i]; ++i)
        if (IsAccentedVowel(static_cast<uint8_t>(text[i]))) return static_cast<int32_t>(i);
    return -1;
}

// Counts vowel groups. Two neighbouring vowels share a syllable only when they differ, neither is
// accented and at most one is strong: "aire" gives 2 (ai, e), "leer" gives 2 (e, e). Pairs are
// taken from the left, so three vowels in a row make at least two syllables.
int32_t CountSyllables(const char* text, CVELT_IChar* charClass) {
    if (!text) return 0;
    char plain[kText] = {};
    const size_t n = strnlen(text, kText - 1);
    if (charClass) {
        charClass->Normalize(text, plain, static_cast<int32_t>(kText), VELT_NORM_BASE_LETTERS);
    } else {
        for (size_t i = 0; i < n; ++i) {
            const uint8_t base = EuroBaseLetter(static_cast<uint8_t>(text[i]));
            plain[i] = static_cast<char>(base ? base : static_cast<uint8_t>(text[i]));
        }
    }
    // Accents off keep every letter in its place, so the written letter is text[i].
    const size_t m = strnlen(plain, n);
    int32_t nuclei = 0;
    for (size_t i = 0; i < m;) {
        if (!IsVowel(static_cast<uint8_t>(plain[i]))) {
            ++i;
            continue;
        }
        const uint8_t a = static_cast<uint8_t>(plain[i]);
        const uint8_t b = i + 1 < m ? static_cast<uint8_t>(plain[i + 1]) : 0;
        const bool diphthong = IsVowel(b) && a != b &&
                               !IsAccentedVowel(static_cast<uint8_t>(text[i])) &&
                               !IsAccentedVowel(static_cast<uint8_t>(text[i + 1])) &&
                               !(IsStrongVowel(a) && IsStrongVowel(b));
        i += diphthong ? 2 : 1;
        ++nuclei;
    }
    return nuclei;
}

int TextEndsWith(const char* text, const char* ending) {
    if (!text || !ending) return 0;
    const size_t n = strnlen(text, kText), m = std::strlen(ending);
    return n >= m && std::memcmp(text + n - m, ending, m) == 0 ? 1 : 0;
}

bool CVELT_EnumWFEsp::RewriteStems(tagAnalysisItem* items, uint64_t count) {
    if (!items || count < 1) return true;
    const tagAnalysisItem& whole = items[0];
    const int32_t segments = velt::morf::ClassCountOf(whole.article);
    for (int32_t k = 0; k < segments; ++k) {
        tagAnalysisItem* S = ItemAt(items, count, whole.article.classes[k] & 0xFF);
        tagAnalysisItem* T = S ? ItemAt(items, count, S->article.classes[0] & 0xFF) : nullptr;
        if (!S || !T || !HasTrailingOnly(*S)) continue;
        T->text[kText - 1] = '\0';
        // With number 11, "lav" becomes "lavamos"; with 14, "senta" becomes "sentad".
        if (const char* ending = RestoredEnding(S->pieceNumbers[1])) {
            SetItemWord(S, "%s");
            // One byte stays for the terminator: 59 letters and "amos" make 63 and fit, 60 do not.
            if (std::strlen(T->text) + std::strlen(ending) >= kText) return false;
            std::strcat(T->text, ending);
        }
        char plain[kText] = {};
        if (charClass_) {
            charClass_->Normalize(T->text, plain, static_cast<int32_t>(kText),
                                  VELT_NORM_BASE_LETTERS);
            std::memcpy(T->text, plain, kText);
        }
        // Set for each segment that gets here, even if its text came out unchanged.
        T->readingBits |= VELT_ESP_STEM_REWRITTEN;
    }
    return true;
}

tagVELTErrorCode CVELT_EnumWFEsp::Next(void* items, uint64_t* count) {
    if (!count) return VELT_E_BAD_ARGUMENT;
    // The base call replaces the room in *count with the number of items, so the room is kept here
    // and put back before each further try.
    const uint64_t room = *count;
    for (;;) {
        *count = room;
        const tagVELTErrorCode result = CVELT_EnumWF::Next(items, count);
        if (result != VELT_OK) return result;
        if (RewriteStems(static_cast<tagAnalysisItem*>(items), *count)) return VELT_OK;
    }
}

tagVELTErrorCode CreateEnumWFEsp(CVELT_IUnknown* outer, CVELT_IEnum** out, CVELT_IChar* charClass,
                                 const char* word, uint32_t flags, const char* const* inner,
                                 const char* const* leading, const char* const* trailing) {
    return CreateEnumWFOf<CVELT_EnumWFEsp>(outer, out, charClass, word, flags, inner, leading,
                                           trailing);
}

// ---- the Spanish rules ----

namespace {

// Forms 0 (the infinitive) and 56 (an imperative).
const uint8_t kBareForms[] = {0, 56, 255};

} // namespace

tagVELTErrorCode CVELT_MorfEsp::FinishAnalysis(const tagAnalysisItem* raw, int32_t count,
                                               tagAnalysisItem* out, int32_t* capacity) {
    velt::euro::RawCopy copy;
    const tagVELTErrorCode begun = copy.Begin(raw, count, capacity);
    if (begun != VELT_OK || count == 0) return begun;
    for (const velt::euro::Segment& segment : copy.segments) {
        tagAnalysisItem* S = segment.pattern;
        tagAnalysisItem* T = segment.stem;
        if (!HasTrailingOnly(*S) || T->article.groupIndex == VELT_GROUP_NO_PARADIGM) continue;
        // A segment with a paradigm that is not a verb's rejects the whole reading, not just
        // itself.
        if (T->article.groupIndex != VELT_ESP_VERB) return VELT_OK;
        // Read before the next line clears it; the choice of rules below depends on it.
        const int32_t c = S->pieceNumbers[1];
        S->pieceNumbers[1] = 0;
        S->text[kText - 1] = '\0';
        if (CharClass()) CharClass()->ToLower(S->text);
        SetItemWord(S, S->text);

        const char* r = T->text;
        const char* w = S->text;
        T->text[kText - 1] = '\0';
        const int32_t d = AccentPosition(r), e = AccentPosition(w);
        const int32_t f = CountSyllables(r, CharClass());
        // Counts from the accented vowel to the end, that vowel included: "dándole" gives 3,
        // "dándomelo" 4.
        const int32_t l = e >= 0 ? CountSyllables(w + e, CharClass()) : 0;
        const bool z = TextEndsWith(r, "az");
        tagMatchRecord matches[VELT_MATCH_ITEM_ROOM];
        const int32_t n = MatchItemText(T, matches, 0);
        const bool base = FindFirstKeyMatch(this, matches, n, kBareForms) != nullptr || f == 1 || z;
        const bool other = HasKeyOutsideList(this, matches, n, kBareForms) == 1;
        const bool t = d != -1;
        // Not the opposite of base: a stem that matches both a bare form and another one can
        // satisfy both, so either accent pattern may pass.
        const bool strict = !z && f != 1 && other;

        if (e != -1 && AccentPosition(w + e + 1) != -1) return VELT_OK;
        // A stem with an accent of its own must show it at the same place in the written word. It
        // then passes the numbered rules, which all apply only to stems without one.
        if (t && (e == -1 || d != e)) return VELT_OK;
        bool passes = true;
        if (c >= 1 && c <= 14) {
            // Without a written accent the stem must be a base: "dale" passes because "da" has one
            // syllable. With an accent, three syllables must follow from it and the stem must be
            // strict, as in "dándole" when "dando" matches a form outside the bare ones.
            passes = !(!t && e == -1 && !base) &&             // rule 3
                     !(!t && e != -1 && (l != 3 || !strict)); // rule 4
        } else if (c >= 15 && c <= VELT_ESP_TRAILING_COUNT) {
            // Here a written accent is required. Three syllables from it need a base, as in
            // "dámelo" from "da"; four need a strict stem, as in "dándomelo" from "dando".
            passes = !(!t && (e == -1 || (l != 3 && l != 4))) && // rule 5
                     !(!t && l == 3 && !base) &&                 // rule 6
                     !(!t && l == 4 && !strict);                 // rule 7
        }
        // A rejected reading still returns VELT_OK, but leaves before the base class can write
        // anything to out.
        if (!passes) return VELT_OK;
    }
    *capacity = copy.room;
    return CVELT_Morf::FinishAnalysis(copy.items.data(), count, out, capacity);
}
