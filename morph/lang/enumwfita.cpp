/*
 * Answers an Italian split first as the base enumerator made it, then again from a saved copy with
 * its stem respelled. Next works in two phases: with saved_.variant at 0 it asks the base and
 * saves the result, otherwise it restores the copy and lets MakeVariant change it. What
 * MakeVariant returns decides whether the copy is kept for another variant or freed, which sends
 * the following call back to the base. Reset frees the copy before the base is rewound, or a
 * variant of the old split would be answered first.
 */
#include "morph/lang/enumwfita.h"

#include <cstring>

#include "morph/analysis.h"
#include "store/charclass/charclass.h"
#include "store/charclass/chareuro.h"
#include "morph/lang/morfita.h"

namespace {

constexpr size_t kText = 64;

// Appends when the result keeps within 63 letters; false (text unchanged) otherwise.
bool AppendFitting(char* text, const char* tail) {
    // The scan stops at 63, so a full text refuses every tail that is not empty. 61 letters and
    // "si" fit, 62 and "si" do not.
    const size_t n = strnlen(text, kText - 1), m = std::strlen(tail);
    if (n + m > kText - 1) return false;
    std::memcpy(text + n, tail, m + 1);
    return true;
}

// The field is cleared first so that nothing of a longer earlier word stays behind the new one,
// and the length is set with it. A text that would fill the field is cut to leave a terminator.
void SetWord(_VELT_Article* article, const char* text) {
    const size_t n = strnlen(text, sizeof article->word - 1);
    std::memset(article->word, 0, sizeof article->word);
    std::memcpy(article->word, text, n);
    article->wordLength = static_cast<uint8_t>(n);
}

// Items refer to one another by numbers that count from 1. A link of 0 or past the count gives
// null, which callers take as the end of their work.
tagAnalysisItem* ItemAt(tagAnalysisItem* items, uint64_t count, int32_t index) {
    return index >= 1 && static_cast<uint64_t>(index) <= count ? &items[index - 1] : nullptr;
}

} // namespace

int IsItalianElidedPrefix(const char* text, int32_t kind) {
    if (!text) return 1;
    const char* tail = kind == 1 ? "-" : kind == 3 ? "'" : nullptr;
    if (!tail) return 0;
    char joined[16];
    const size_t n = strnlen(text, sizeof joined);
    // With the mark and the terminator added, 14 letters are the longest text that fits.
    if (n + 2 > sizeof joined) return 0; // longer than every entry
    std::memcpy(joined, text, n);
    joined[n] = tail[0];
    joined[n + 1] = '\0';
    for (const char* const* entry = kItaLeadingList; *entry; ++entry)
        if (std::strcmp(*entry, joined) == 0) return 1;
    return 0;
}

int ClassifyDoubledConsonant(const char* text) {
    // A stem of two or more letters is class 5 whatever it begins with, so only a lone consonant
    // between verb and pronoun is taken as doubled.
    if (!text || !text[0] || text[1]) return 5;
    switch (text[0]) {
    case 'c':
        return 1;
    case 'l':
        return 2;
    case 'm':
        return 3;
    case 't':
        return 4;
    default:
        return 5;
    }
}

tagVELTErrorCode CVELT_EnumWFIta::Reset() {
    saved_.Free();
    return CVELT_EnumWF::Reset();
}

tagVELTErrorCode CVELT_EnumWFIta::Next(void* items, uint64_t* count) {
    if (!count) return VELT_E_BAD_ARGUMENT;
    auto* out = static_cast<tagAnalysisItem*>(items);
    if (saved_.variant == 0) {
        const tagVELTErrorCode result = CVELT_EnumWF::Next(items, count);
        if (result != VELT_OK) return result;
        // The run starts only once the copy exists. After a failed save variant stays 0, so the
        // next call goes to the base and does not restore.
        const tagVELTErrorCode saved = SaveEnumItems(&saved_, out, *count);
        if (saved == VELT_OK) saved_.variant = 1;
        return saved;
    }
    const tagVELTErrorCode restored = RestoreEnumItems(&saved_, out, count);
    if (restored != VELT_OK) return restored;
    // Freeing ends the run, but the restored items are still answered, whether a rule changed them
    // or not.
    if (!MakeVariant(out, *count)) saved_.Free();
    return VELT_OK;
}

// Works on a freshly restored split, so changes of one variant never carry over into the next. A
// single segment is judged by its leading and trailing entries, two segments by the joiner between
// them.
bool CVELT_EnumWFIta::MakeVariant(tagAnalysisItem* items, uint64_t count) {
    if (count < 1) return false;
    // Item 0 stands for the whole word: its classes give the numbers of the segments, and
    // classes[0] of a segment gives the number of its stem.
    tagAnalysisItem& whole = items[0];
    const int32_t segments = whole.article.classCount;
    const auto lower = [this](char* text) {
        if (charClass_) charClass_->ToLower(text);
    };
    const auto normalised = [this](const char* source, char* dest) {
        if (charClass_)
            charClass_->Normalize(source, dest, kText, VELT_NORM_BASE_LETTERS);
        else
            std::memcpy(dest, source, kText);
        dest[kText - 1] = '\0';
    };

    if (segments <= 1) {
        for (int32_t k = 0; k < segments; ++k) {
            tagAnalysisItem* S = ItemAt(items, count, whole.article.classes[k] & 0xFF);
            if (!S) return false;
            tagAnalysisItem* T = ItemAt(items, count, S->article.classes[0] & 0xFF);
            if (!T) return false;
            const bool leading = S->categories & VELT_PART_OPENER;
            const bool trailing = S->categories & VELT_PART_CLOSER;
            char x[kText];
            if (!leading && !trailing) {
                std::memcpy(x, T->text, kText);
                x[kText - 1] = '\0';
                lower(x);
                // "vuol": the variant asks for the full form "vuole".
                if (std::strncmp(x, "vuol", 4) == 0) {
                    char word[kText];
                    std::memcpy(word, T->article.word, kText);
                    word[kText - 1] = '\0';
                    if (AppendFitting(word, "vuol")) SetWord(&T->article, word);
                    // The "e" goes onto the stem as written; x is a lower-case copy that serves
                    // only the test.
                    AppendFitting(T->text, "e");
                }
                continue;
            }
            if (leading && !trailing) continue;
            const int32_t n = S->pieceNumbers[1];
            normalised(T->text, x);
            if (leading) {
                const int32_t p = S->pieceNumbers[0];
                const int d = ClassifyDoubledConsonant(x);
                const bool p3 = p == 39 || p == 40 || p == 42;
                // Consonant, leading entry and trailing entry must all agree. An "m" needs leading
                // 39, 40 or 42 and trailing 17 to 22, while "c" and "t" accept leading 38 to 42,
                // each with its own trailing range.
                if ((d == 1 && p >= 38 && p <= 42 && n >= 1 && n <= 6) ||
                    (d == 2 && p3 && n >= 13 && n <= 16) || (d == 3 && p3 && n >= 17 && n <= 22) ||
                    (d == 4 && p >= 38 && p <= 42 && n >= 30 && n <= 35)) {
                    // The doubled consonant belongs to the clitic: da + mmi is da' + mi.
                    char elided[kText] = {};
                    // Entry numbers count from 1, the array from 0. At most 62 letters go into the
                    // zeroed buffer, which leaves room for the apostrophe and the terminator.
                    std::strncpy(elided, kItaLeadingList[p - 1], kText - 2);
                    AppendFitting(elided, "'");
                    std::memcpy(T->text, elided, kText);
                    T->readingBits |= VELT_ITA_VARIANT;
                    return false;
                }
                std::memcpy(T->text, x, kText);
                T->readingBits |= VELT_ITA_VARIANT;
                continue;
            }
            if ((n >= 7 && n <= 12) || (n >= 36 && n <= 41)) {
                // The stem is taken again as written, in lower case, so for these entries its
                // accents stay even when none of the three verbs matches.
                std::memcpy(x, T->text, kText);
                x[kText - 1] = '\0';
                lower(x);
                static const struct {
                    const char* text;
                    uint8_t leading;
                } kElided[] = {{"da", 39}, {"di", 42}, {"fa", 40}};
                for (const auto& e : kElided) {
                    if (!charClass_ || charClass_->CompareText(x, e.text) != 0) continue;
                    AppendFitting(x, "'");
                    std::memcpy(T->text, x, kText);
                    // The stem is itself a leading entry here, so the segment is renumbered as
                    // having both ends: "da" becomes "da'" with leading 39.
                    S->pieceNumbers[0] = e.leading;
                    S->categories = VELT_PART_OPENER | VELT_PART_CLOSER;
                    T->readingBits |= VELT_ITA_VARIANT;
                    return false;
                }
            } else if (n == 6 || n == 23 || n == 35) {
                // "ci", "ne", "ti": the stem as it is, then with "si".
                bool keep = false;
                // The first pass moves variant from 1 to 2 and returns true, so the copy survives.
                // The second finds 2, appends "si" and returns false, which ends the run.
                if (saved_.variant == 1) {
                    saved_.variant = 2;
                    keep = true;
                } else {
                    AppendFitting(x, "si");
                }
                std::memcpy(T->text, x, kText);
                T->readingBits |= VELT_ITA_VARIANT;
                return keep;
            }
            std::memcpy(T->text, x, kText);
            T->readingBits |= VELT_ITA_VARIANT;
        }
        return false;
    }

    for (int32_t i = 0; i + 1 < segments; ++i) {
        const int32_t J = i < 2 ? whole.pieceNumbers[i] : 0;
        if (J != 3 && J != 6) continue;
        // Past this test there are exactly two segments, so the joiner is the first one and the
        // stem to respell belongs to the first segment. Longer words are answered unchanged.
        if (segments > 2) break;
        tagAnalysisItem* S = ItemAt(items, count, whole.article.classes[0] & 0xFF);
        if (!S) return false;
        tagAnalysisItem* A = ItemAt(items, count, S->article.classes[0] & 0xFF);
        if (!A) return false;
        char x[kText];
        std::memcpy(x, A->text, kText);
        x[kText - 1] = '\0';
        lower(x);
        if (J == 3) {
            // An ordinary elision ("dell'") is read as it is, once.
            if (IsItalianElidedPrefix(x, 3) == 1) return false;
            // Six passes: for "buon", variants 1 to 5 give buona, buone, buoni, buono and buonu,
            // and 6 gives buon with no vowel added. At 6 the result is false and the copy is
            // freed.
            const int32_t v = saved_.variant;
            if (v >= 1 && v <= 5) {
                const char vowel[2] = {"aeiou"[v - 1], '\0'};
                AppendFitting(x, vowel);
            }
            std::memcpy(A->text, x, kText);
            whole.pieceNumbers[i] = VELT_ITA_JOINER_RESTORED;
            whole.readingBits |= VELT_ITA_VARIANT;
            saved_.variant = v + 1;
            return v < 6;
        }
        // Before "mila" a final e is written é (ventitré).
        const size_t n = strnlen(x, kText);
        if (n > 0) {
            const uint8_t last = static_cast<uint8_t>(x[n - 1]);
            // EuroBaseLetter can give 0, and then the letter itself is tested, so a plain e and an
            // accented one both become é.
            const uint8_t base = EuroBaseLetter(last);
            if ((base ? base : last) == 'e') x[n - 1] = static_cast<char>(0xBD);
        }
        std::memcpy(A->text, x, kText);
        return false;
    }
    return false;
}

tagVELTErrorCode CreateEnumWFIta(CVELT_IUnknown* outer, CVELT_IEnum** out, CVELT_IChar* charClass,
                                 const char* word, uint32_t flags, const char* const* inner,
                                 const char* const* leading, const char* const* trailing) {
    return CreateEnumWFOf<CVELT_EnumWFIta>(outer, out, charClass, word, flags, inner, leading,
                                           trailing);
}
