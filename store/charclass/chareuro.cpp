/*
 * Extends the English class to the accented letters of several Western languages, all answered
 * from one table built at compile time from the letter pairs. Text enters through the code page
 * conversion, is then handled in internal codes, and leaves through the reverse table. Case,
 * class, folding and consonant questions go through one lookup that gives none for ASCII and for
 * bytes without a letter, so callers fall back to the inherited answer or keep the byte. Objects
 * differ in two language masks and the accent order of their sort keys; the table itself is
 * constant and shared. Comparison, bounded copying and sort keys build on the folding to base
 * letters.
 */
#include "store/charclass/chareuro.h"

#include <cstring>

namespace {

constexpr uint8_t DE = VELT_EURO_DEU, ES = VELT_EURO_ESP, FR = VELT_EURO_FRA, IT = VELT_EURO_ITA,
                  PT = VELT_EURO_PRT;

// One row per letter pair: internal codes, code page 1252 bytes, base letters, languages.
struct LetterPair {
    uint8_t capital, small;
    uint8_t capitalExternal, smallExternal;
    const char* capitalBase;
    const char* smallBase;
    // Set adds the English bit to whatever stands here, so a row with 0 still belongs to one
    // language.
    uint8_t languages;
    bool consonant;
};

// The two internal codes of a row need not be neighbours (0xC5 pairs with 0xCA, 0xCB with 0xD1),
// so a case change must use the stored partner and never add 1. An internal code may stand in one
// row only, because a later row would overwrite the earlier entry.
constexpr LetterPair kPairs[] = {
    {0xB0, 0xB1, 0xC1, 0xE1, "A", "a", ES | PT, false},
    {0xB2, 0xB3, 0xC0, 0xE0, "A", "a", FR | IT | PT, false},
    {0xB4, 0xB5, 0xC4, 0xE4, "A", "a", DE, false},
    {0xB6, 0xB7, 0xC2, 0xE2, "A", "a", FR | PT, false},
    {0xB8, 0xB9, 0xC7, 0xE7, "C", "c", FR | PT, true},
    {0xBA, 0xBB, 0xCB, 0xEB, "E", "e", FR, false},
    {0xBC, 0xBD, 0xC9, 0xE9, "E", "e", ES | FR | IT | PT, false},
    {0xBE, 0xBF, 0xC8, 0xE8, "E", "e", FR | IT, false},
    {0xC0, 0xC1, 0xCA, 0xEA, "E", "e", FR | PT, false},
    {0xC2, 0xC3, 0xCD, 0xED, "I", "i", ES | PT, false},
    {0xC5, 0xCA, 0xCE, 0xEE, "I", "i", FR, false},
    {0xC6, 0xC7, 0xCC, 0xEC, "I", "i", IT, false},
    {0xC8, 0xC9, 0xCF, 0xEF, "I", "i", FR, false},
    {0xCB, 0xD1, 0xD4, 0xF4, "O", "o", FR | PT, false},
    {0xCC, 0xCD, 0xD3, 0xF3, "O", "o", ES | PT, false},
    {0xCE, 0xCF, 0xD2, 0xF2, "O", "o", IT, false},
    {0xDD, 0xD0, 0xD1, 0xF1, "N", "n", ES, true},
    {0xD2, 0xD3, 0xD6, 0xF6, "O", "o", DE, false},
    {0xD4, 0xD5, 0xD9, 0xF9, "U", "u", FR | IT, false},
    {0xD6, 0xD7, 0x8C, 0x9C, "OE", "oe", FR, false},
    {0xD8, 0xD9, 0xDB, 0xFB, "U", "u", FR, false},
    {0xDA, 0xDB, 0xDA, 0xFA, "U", "u", ES | PT, false},
    {VELT_EURO_MARKED_H, VELT_EURO_MARKED_SMALL_H, 'H', 'h', "H", "h", FR, true},
    {0xDE, 0xDF, 0xDC, 0xFC, "U", "u", DE | ES | FR | PT, false},
    {0xE2, 0xE3, 0xC3, 0xE3, "A", "a", PT, false},
    {0xE4, 0xE5, 0xC5, 0xE5, "A", "a", 0, false},
    {0xE6, 0xE7, 0xC6, 0xE6, "AE", "ae", 0, false},
    {0xE8, 0xE9, 0xD5, 0xF5, "O", "o", PT, false},
    {0xEA, 0xEB, 0xD8, 0xF8, "O", "o", 0, false},
    {0xEC, 0xED, 0xDD, 0xFD, "Y", "y", 0, false},
    {0xEE, 0xEF, 0x9F, 0xFF, "Y", "y", 0, false},
    {0xF0, 0xF1, 0x8A, 0x9A, "S", "s", 0, true},
};

// The one case-less letter.
constexpr uint8_t kSharpS = 0xC4;
constexpr uint8_t kSharpSExternal = 0xDF;

enum : uint8_t { kNoCase = 0, kSmall = 1, kCapital = 2 };

struct LetterInfo {
    bool letter = false;
    uint8_t caseKind = 0;
    uint8_t partner = 0; // 0: none
    uint8_t languages = 0;
    bool consonant = false;
    // Not a terminated string: a ligature fills both bytes, so readers must test base[1] instead
    // of looking for an end.
    char base[2] = {0, 0}; // base[1] is 0 unless the letter is a ligature
};

struct Tables {
    LetterInfo info[128];    // by internal code - 0x80
    uint8_t toInternal[128]; // code page 1252 byte - 0x80 -> internal
    uint8_t toExternal[128]; // internal - 0x80 -> code page 1252 byte

    // The code must be 0x80 or above, since it indexes the tables after 0x80 is subtracted.
    constexpr void Set(uint8_t code, uint8_t caseKind, uint8_t partner, uint8_t languages,
                       bool consonant, const char* base, uint8_t external) {
        LetterInfo& e = info[code - 0x80];
        e.letter = true;
        e.caseKind = caseKind;
        e.partner = partner;
        e.languages = static_cast<uint8_t>(languages | VELT_EURO_ENG);
        e.consonant = consonant;
        e.base[0] = base[0];
        e.base[1] = base[1];
        toExternal[code - 0x80] = external;
        // The marked h has the plain ASCII letter as its external byte, so it gets no entry here:
        // it goes out as an ordinary h, but an h coming in stays an ordinary h.
        if (external >= 0x80) toInternal[external - 0x80] = code;
    }

    constexpr Tables() : info(), toInternal(), toExternal() {
        // Both maps start as the identity, so a byte that no letter claims passes through
        // unchanged. This has to run before the letters are set, or it would wipe their entries.
        for (int i = 0; i < 128; ++i) {
            toInternal[i] = static_cast<uint8_t>(0x80 + i);
            toExternal[i] = static_cast<uint8_t>(0x80 + i);
        }
        for (const LetterPair& p : kPairs) {
            Set(p.capital, kCapital, p.small, p.languages, p.consonant, p.capitalBase,
                p.capitalExternal);
            Set(p.small, kSmall, p.capital, p.languages, p.consonant, p.smallBase, p.smallExternal);
        }
        // The two-letter base makes this letter count as a ligature everywhere: it folds to "ss"
        // and has no single base letter. Partner 0 is never read, because the case functions look
        // at caseKind first.
        Set(kSharpS, kNoCase, 0, DE, true, "ss", kSharpSExternal);
        // The typographic single quotes are typed inside words: they become the apostrophe.
        toInternal[0x91 - 0x80] = '\'';
        // This holds in one direction only: the apostrophe goes back out as the plain ASCII one,
        // so a text with typographic quotes does not survive a round trip.
        toInternal[0x92 - 0x80] = '\'';
    }
};

constexpr Tables kTables;

// None also for the ASCII letters, so a caller must not take none to mean that the byte is no
// letter.
inline const LetterInfo* Letter(uint8_t ch) {
    if (ch < 0x80) return nullptr;
    const LetterInfo* e = &kTables.info[ch - 0x80];
    return e->letter ? e : nullptr;
}

inline bool IsLigature(const LetterInfo* e) {
    return e && e->base[1] != 0;
}

// A text read with every table letter replaced by its base letter or letters.
class FoldedStream {
public:
    explicit FoldedStream(const char* text) : p_(reinterpret_cast<const uint8_t*>(text)) {}
    // Returns 0 at the end without moving on, so further calls keep returning 0. The second letter
    // of a ligature waits in pending_ and is handed out before the next byte is read: 0xD7 gives
    // 'o', then 'e'.
    uint8_t Next() {
        if (pending_) {
            const uint8_t c = pending_;
            pending_ = 0;
            return c;
        }
        const uint8_t c = *p_;
        if (!c) return 0;
        ++p_;
        if (const LetterInfo* e = Letter(c)) {
            pending_ = static_cast<uint8_t>(e->base[1]);
            return static_cast<uint8_t>(e->base[0]);
        }
        return c;
    }

private:
    const uint8_t* p_;
    uint8_t pending_ = 0;
};

const char kEnglishAlphabet[] = "'abcdefghijklmnopqrstuvwxyz-";

} // namespace

bool IsEuroLetter(uint8_t internal) {
    return Letter(internal) != nullptr;
}

uint8_t EuroLetterLanguages(uint8_t internal) {
    const LetterInfo* e = Letter(internal);
    return e ? e->languages : 0;
}

// Gives 0 when there is no single base letter: for ASCII, for bytes without a letter and for
// ligatures. 0xBD gives 'e', 0xD7 gives 0.
uint8_t EuroBaseLetter(uint8_t internal) {
    const LetterInfo* e = Letter(internal);
    return (e && !IsLigature(e)) ? static_cast<uint8_t>(e->base[0]) : 0;
}

// Returns how many bytes of out were set, 1 or 2. There is no terminator, and out[1] is left
// untouched when the result is 1.
int EuroFoldLetter(uint8_t internal, char out[2]) {
    const LetterInfo* e = Letter(internal);
    if (!e) {
        out[0] = static_cast<char>(internal);
        return 1;
    }
    out[0] = e->base[0];
    if (!IsLigature(e)) return 1;
    out[1] = e->base[1];
    return 2;
}

bool IsEuroConsonant(uint8_t internal) {
    const LetterInfo* e = Letter(internal);
    return e && e->consonant;
}

uint8_t EuroToExternal(uint8_t internal) {
    return internal < 0x80 ? internal : kTables.toExternal[internal - 0x80];
}

uint8_t EuroToInternal(uint8_t external) {
    return external < 0x80 ? external : kTables.toInternal[external - 0x80];
}

// Case still counts, because capitals fold to capitals. No text sorts before any text, and two
// missing texts are equal. The sharp s and "ss" compare as 0, so a result of 0 does not mean
// identical bytes.
int32_t CompareFoldedEuroText(const char* a, const char* b) {
    if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
    FoldedStream x(a), y(b);
    for (;;) {
        const uint8_t cx = x.Next();
        const uint8_t cy = y.Next();
        if (cx != cy) return static_cast<int32_t>(cx) - static_cast<int32_t>(cy);
        if (!cx) return 0;
    }
}

// ---- CVELT_CharEuro ----

CVELT_CharEuro::CVELT_CharEuro(CVELT_IUnknown* outer) : CVELT_CharEuro(outer, 1033, 0, 0, 0) {}

// The masks are tested against each letter's languages. Every table letter carries the English
// bit, so a mask with that bit takes in the whole table, while a mask of 0 takes in none of it.
CVELT_CharEuro::CVELT_CharEuro(CVELT_IUnknown* outer, uint16_t langId, uint8_t accepted,
                               uint8_t own, uint8_t frenchOrder)
    : CVELT_CharEng(outer, langId), accepted_(accepted), own_(own), frenchOrder_(frenchOrder) {}

uint8_t CVELT_CharEuro::GetCharClass(uint8_t ch) {
    if (ch < 0x80) return CVELT_CharEng::GetCharClass(ch);
    const LetterInfo* e = Letter(ch);
    if (!e) return VELT_CC_NOT_WORD;
    uint8_t cls = 0;
    // The two masks are tested separately, so a letter can be accepted and still not belong to the
    // language's own words. For 0xB5, a German letter, with only French in both masks, the result
    // is 128 + 32 + 8 + 1 = 169.
    if (!(e->languages & own_)) cls |= VELT_CC_NOT_WORD;
    if (!(e->languages & accepted_)) cls |= VELT_CC_FOREIGN;
    if (e->caseKind == kSmall)
        cls |= VELT_CC_LETTER | VELT_CC_LOWER;
    else if (e->caseKind == kCapital)
        cls |= VELT_CC_LETTER | VELT_CC_UPPER;
    else
        cls |= VELT_CC_LETTER;
    return cls;
}

uint8_t CVELT_CharEuro::ToLowerChar(uint8_t ch) {
    if (ch < 0x80) return CVELT_CharEng::ToLowerChar(ch);
    const LetterInfo* e = Letter(ch);
    return (e && e->caseKind == kCapital) ? e->partner : ch;
}

uint8_t CVELT_CharEuro::ToUpperChar(uint8_t ch) {
    if (ch < 0x80) return CVELT_CharEng::ToUpperChar(ch);
    const LetterInfo* e = Letter(ch);
    return (e && e->caseKind == kSmall) ? e->partner : ch;
}

int32_t CVELT_CharEuro::CompareText(const char* a, const char* b) {
    // Words that differ only in accents sort next to each other.
    const int32_t folded = CompareFoldedEuroText(a, b);
    if (folded) return folded;
    // Breaks the tie so that texts with different bytes never compare equal: "côte" against "cote"
    // folds to 0, then 0xD1 against 'o' puts the accented word second.
    return CompareBytesN(a, b, INT32_MAX);
}

tagVELTErrorCode CVELT_CharEuro::GetAlphabet(char* letters, uint32_t* size, int32_t kind) {
    if (!size) return VELT_E_BAD_ARGUMENT;
    // Kind 1 asks for the language's own letters; any other kind gives the accepted ones.
    const uint8_t mask = kind == 1 ? own_ : accepted_;
    uint32_t needed = sizeof kEnglishAlphabet;
    for (int code = 0x80; code < 0x100; ++code) {
        const LetterInfo* e = Letter(static_cast<uint8_t>(code));
        // Capitals are left out but the case-less sharp s is counted. The test must stay the same
        // as in the writing loop below, since the buffer check relies on this count.
        if (e && e->caseKind != kCapital && (e->languages & mask)) ++needed;
    }
    if (!letters || *size < needed) {
        *size = needed;
        return VELT_E_BUFFER_TOO_SMALL;
    }
    char* out = letters;
    std::memcpy(out, kEnglishAlphabet, sizeof kEnglishAlphabet - 1);
    out += sizeof kEnglishAlphabet - 1;
    for (int code = 0x80; code < 0x100; ++code) {
        const LetterInfo* e = Letter(static_cast<uint8_t>(code));
        if (e && e->caseKind != kCapital && (e->languages & mask)) *out++ = static_cast<char>(code);
    }
    *out = 0;
    *size = needed;
    return VELT_OK;
}

// Folds while copying, so the result can be longer than the source, and n limits the bytes
// written, not those read. Source and dest must not overlap: a ligature writes two bytes for one
// read and would overtake the reading position. A missing source gives an empty text.
char* CVELT_CharEuro::CopyTextN(const char* source, char* dest, int32_t n) {
    if (!dest) return nullptr;
    int32_t out = 0;
    if (source) {
        for (const uint8_t* p = reinterpret_cast<const uint8_t*>(source); *p && out < n; ++p) {
            char folded[2];
            const int count = EuroFoldLetter(*p, folded);
            dest[out++] = folded[0];
            // A ligature that meets the limit keeps only its first letter.
            if (count == 2 && out < n) dest[out++] = folded[1];
        }
    }
    dest[out] = 0;
    return dest;
}

char* CVELT_CharEuro::Normalize(const char* source, char* dest, int32_t size, uint32_t flags) {
    if (!dest || size <= 0) return dest;
    // Folding wins when both flags are given. The base letter path below changes byte for byte, so
    // positions stay the same and ligatures remain; the capitals flag has no effect of its own
    // here.
    if (flags & VELT_NORM_FOLD) return CopyTextN(source, dest, size - 1);
    int32_t i = 0;
    if (source) {
        const bool baseLetters = flags & VELT_NORM_BASE_LETTERS;
        for (; i < size - 1 && source[i]; ++i) {
            const uint8_t c = static_cast<uint8_t>(source[i]);
            const LetterInfo* e = baseLetters ? Letter(c) : nullptr;
            dest[i] = (e && !IsLigature(e)) ? e->base[0] : static_cast<char>(c);
        }
    }
    dest[i] = 0;
    return dest;
}

// The key is the folded lower-case word, a 1, the lower-case word with its accents, a 1, the word
// as given and a 0. Compared as bytes, a later part decides only when the earlier ones are equal,
// and the low separator puts a word before its longer forms.
tagVELTErrorCode CVELT_CharEuro::MakeSortKey(const char* word, const void*, char* key,
                                             uint32_t* size) {
    if (!word || !size) return VELT_E_BAD_ARGUMENT;
    const size_t len = std::strlen(word);
    // Keeps 4 * L + 4 and the other size sums below within 32 bits.
    if (len > 0x3FFFFFF0u / 4) return VELT_E_TOO_LONG;
    const uint32_t L = static_cast<uint32_t>(len);
    // 3L + 3 is the smallest possible key, for a word without ligatures. The exact size is known
    // only after folding, so a buffer that passes here can still fail below.
    if (!key || *size < 3 * L + 3) {
        *size = 4 * L + 4; // enough for any word of this length
        return VELT_E_BUFFER_TOO_SMALL;
    }
    // Primary part: without accents and case. It is at most 2L long, so it fits the 3L + 3
    // bytes checked above together with its separator.
    const uint8_t* w = reinterpret_cast<const uint8_t*>(word);
    uint32_t primary = 0;
    for (uint32_t i = 0; i < L; ++i) {
        const uint8_t c = w[i];
        if (c < 0x80) {
            key[primary++] = static_cast<char>(CVELT_Char::ToLowerChar(c));
            continue;
        }
        char folded[2];
        // Lower-casing comes first so that a capital ligature folds to small letters, as the rest
        // of this part needs.
        const int count = EuroFoldLetter(ToLowerChar(c), folded);
        key[primary++] = folded[0];
        if (count == 2) key[primary++] = folded[1];
    }
    const uint32_t needed = primary + 1 + 2 * L + 2;
    // "cœur" has L = 4 and folds to 5 letters, so it needs 5 + 1 + 8 + 2 = 16 bytes: a size of 15
    // passes the first check and fails here. By then the folded part is already in key, so its
    // contents are not usable after this error.
    if (*size < needed) {
        *size = needed;
        return VELT_E_BUFFER_TOO_SMALL;
    }
    char* out = key + primary;
    *out++ = 1;
    // Secondary part: the accents; French orders them from the end of the word.
    for (uint32_t i = 0; i < L; ++i) {
        // Read from the end, "côte" gives "etôc" and "coté" gives "étoc", so "côte" sorts first;
        // read from the start, the order would be the opposite.
        const uint8_t c = frenchOrder_ ? w[L - 1 - i] : w[i];
        *out++ = static_cast<char>(ToLowerChar(c));
    }
    *out++ = 1;
    // The word as given keeps apart words that differ only in case, which both earlier parts have
    // removed.
    std::memcpy(out, word, L);
    out[L] = 0;
    *size = needed;
    return VELT_OK;
}

tagVELTErrorCode CVELT_CharEuro::GetCharClasses(int32_t kind, const char* text, int32_t length,
                                                uint8_t* out) {
    // The inherited method runs first because the loop below only replaces the answers for table
    // letters, and it uses text and out without checks of its own.
    const tagVELTErrorCode rc = CVELT_CharEng::GetCharClasses(kind, text, length, out);
    if (rc != VELT_OK || kind != 2) return rc;
    // Length -1 includes the terminator, so out needs one entry more than the text has characters.
    const size_t n = length == -1 ? std::strlen(text) + 1 : static_cast<size_t>(length);
    const uint8_t* t = reinterpret_cast<const uint8_t*>(text);
    for (size_t i = 0; i < n; ++i)
        if (const LetterInfo* e = Letter(t[i])) out[i] = e->consonant ? 1 : 2;
    return VELT_OK;
}

// Each byte becomes exactly one byte, so the text keeps its length in both conversions.
char* CVELT_CharEuro::ConvertToInternal(const char* source, char* dest) {
    return TranslateHighBytes(kTables.toInternal, source, dest);
}

char* CVELT_CharEuro::ConvertFromInternal(const char* source, char* dest, int32_t size) {
    return TranslateHighBytesN(kTables.toExternal, source, dest, size);
}

// ---- creators ----

tagVELTErrorCode CreateCharDeu(CVELT_IUnknown* outer, CVELT_IChar** out, uint16_t langId) {
    // The shared body clears *out before it allocates, so after a failed allocation the caller
    // finds none there. The same holds for the creators below.
    return CreateCharOf<CVELT_CharDeu>(outer, out, langId);
}

tagVELTErrorCode CreateCharEsp(CVELT_IUnknown* outer, CVELT_IChar** out, uint16_t langId) {
    return CreateCharOf<CVELT_CharEsp>(outer, out, langId);
}

tagVELTErrorCode CreateCharFra(CVELT_IUnknown* outer, CVELT_IChar** out, uint16_t langId) {
    return CreateCharOf<CVELT_CharFra>(outer, out, langId);
}

tagVELTErrorCode CreateCharIta(CVELT_IUnknown* outer, CVELT_IChar** out, uint16_t langId) {
    return CreateCharOf<CVELT_CharIta>(outer, out, langId);
}

tagVELTErrorCode CreateCharPrt(CVELT_IUnknown* outer, CVELT_IChar** out, uint16_t langId) {
    return CreateCharOf<CVELT_CharPrt>(outer, out, langId);
}

tagVELTErrorCode CreateCharEngEuro(CVELT_IUnknown* outer, CVELT_IChar** out, uint16_t langId) {
    return CreateCharOf<CVELT_CharEngEuro>(outer, out, langId);
}
