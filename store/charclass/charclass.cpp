/*
 * Classifies, folds and compares single-byte text for word checking. A fixed ASCII table serves
 * every language, while CVELT_Char gives neutral per-character answers that language classes
 * replace. UseByteTables stores those answers for all 256 bytes, after which folding and the
 * case-pattern methods read the stored tables. GetCasePattern sums up a word's capitals,
 * MatchCasePattern weighs that against a dictionary word's pattern, and ApplyCasePattern puts a
 * pattern onto a word. The creators at the end pick the class by primary language.
 */
#include "store/charclass/charclass.h"

#include <cstring>

#include "base/langid.h"
#include "store/charclass/chareuro.h"
#include "store/charclass/charrus.h"

namespace {

constexpr uint16_t CharTableEntry(int ch) {
    // High bytes get 0, since what they stand for depends on the language class and not on this
    // table.
    if (ch >= 0x80) return 0;
    if (ch >= 9 && ch <= 13) return 0x28;
    if (ch < 32 || ch == 127) return 0x20;
    if (ch == 32) return 0x48;
    if (ch >= '0' && ch <= '9') return 0x84;
    const bool small = ch >= 'a' && ch <= 'z';
    const bool capital = ch >= 'A' && ch <= 'Z';
    if (!small && !capital) return 0x10;
    uint16_t value = 0;
    // Small letters are turned into their capital first, so both cases share one list: 'c' is
    // looked up as 'C'.
    switch (small ? ch - 'a' + 'A' : ch) {
    case 'A':
    case 'E':
        value = 0xA81;
        break;
    case 'I':
        value = 0xB01;
        break;
    case 'O':
    case 'U':
    case 'Y':
        value = 0xA01;
        break;
    case 'B':
    case 'D':
    case 'F':
        value = 0x681;
        break;
    case 'C':
        value = 0x781;
        break;
    case 'L':
    case 'V':
    case 'X':
        value = 0x701;
        break;
    default:
        value = 0x601;
        break;
    }
    // A small letter differs from its capital only in the two lowest bits: 'A' has 0xA81 and 'a'
    // has 0xA82.
    return small ? static_cast<uint16_t>((value & ~1u) | 2u) : value;
}

struct CharTable {
    uint16_t values[256];
    constexpr CharTable() : values() {
        for (int i = 0; i < 256; ++i)
            values[i] = CharTableEntry(i);
    }
};

// Built at compile time, so it is ready before any constructor of a static object runs.
constexpr CharTable kCharTable;

// Plain char may be signed; without this view a byte from 0x80 up could become a negative index or
// sort before ASCII.
inline const uint8_t* Bytes(const char* text) {
    return reinterpret_cast<const uint8_t*>(text);
}

inline bool IsVisibleAscii(uint8_t ch) {
    return ch >= '!' && ch <= '~';
}

inline bool IsDigit(uint8_t ch) {
    return (kCharTable.values[ch] & VELT_CT_DIGIT) != 0;
}

// Only the hyphen and the apostrophe are passed over by the every-character tests.
inline bool IsJoiner(uint8_t ch) {
    return ch == '-' || ch == '\'';
}

// Compares the whole class, not single bits: a letter without a case, such as the apostrophe, is
// passed over, while 'a' also carries its case bit and is not.
inline bool IsPassedOverClass(uint8_t cls) {
    return cls == VELT_CC_HYPHEN || cls == VELT_CC_LETTER;
}

// 28 characters and the closing zero, 29 bytes in all; GetAlphabet reports and copies the full
// size.
const char kEnglishAlphabet[] = "'abcdefghijklmnopqrstuvwxyz-";

} // namespace

uint16_t CharTableValue(uint8_t ch) {
    return kCharTable.values[ch];
}

int32_t CompareBytesN(const char* a, const char* b, int32_t n) {
    // A null text sorts before any other, and two nulls are equal.
    if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
    const uint8_t* x = Bytes(a);
    const uint8_t* y = Bytes(b);
    for (int32_t i = 0; i < n; ++i) {
        if (x[i] != y[i]) return static_cast<int32_t>(x[i]) - static_cast<int32_t>(y[i]);
        // Both bytes are equal at this point, so a zero means both texts end together.
        if (x[i] == 0) return 0;
    }
    return 0;
}

// The table holds 128 entries for 0x80 to 0xFF, so byte 0xE0 takes entry 0x60. Each byte is read
// before its place is written, so source and dest may be the same buffer; dest needs the room of
// the source with its zero.
char* TranslateHighBytes(const uint8_t* table, const char* source, char* dest) {
    if (!table || !source || !dest) return dest;
    const uint8_t* s = Bytes(source);
    size_t i = 0;
    for (; s[i]; ++i)
        dest[i] = static_cast<char>(s[i] >= 0x80 ? table[s[i] - 0x80] : s[i]);
    dest[i] = 0;
    return dest;
}

char* TranslateHighBytesN(const uint8_t* table, const char* source, char* dest, int32_t size) {
    if (!table || !source || !dest || size <= 0) return dest;
    const uint8_t* s = Bytes(source);
    int32_t i = 0;
    // The size counts the closing zero: a size of 5 takes four characters at most.
    for (; i < size - 1 && s[i]; ++i)
        dest[i] = static_cast<char>(s[i] >= 0x80 ? table[s[i] - 0x80] : s[i]);
    dest[i] = 0;
    return dest;
}

// ---- CVELT_Char ----

void CVELT_Char::UseByteTables() {
    // The calls reach the final answers of the class being constructed.
    for (int ch = 0; ch < 256; ++ch) {
        const auto byte = static_cast<uint8_t>(ch);
        ownTables_.cls[ch] = GetCharClass(byte);
        ownTables_.lower[ch] = ToLowerChar(byte);
        ownTables_.upper[ch] = ToUpperChar(byte);
    }
    // Set only once the tables are full. They are a snapshot, so a class whose answers change
    // afterwards must call this again, or folding goes on with the old ones.
    tables_ = &ownTables_;
}

uint16_t CVELT_Char::GetLangId() {
    return langId_;
}

uint16_t CVELT_Char::GetPrimaryLanguage() {
    return PrimaryLangId(GetLangId());
}

// In the neutral class only ASCII letters, the apostrophe and the hyphen can be part of a word;
// digits and all high bytes cannot. Zero gets no class at all.
uint8_t CVELT_Char::GetCharClass(uint8_t ch) {
    if (ch >= 'A' && ch <= 'Z') return VELT_CC_LETTER | VELT_CC_UPPER;
    if (ch >= 'a' && ch <= 'z') return VELT_CC_LETTER | VELT_CC_LOWER;
    if (ch == '\'') return VELT_CC_LETTER;
    if (ch == '-') return VELT_CC_HYPHEN;
    if (ch == 0) return 0;
    return VELT_CC_NOT_WORD;
}

// Gives two answers: *props describes what the text looks like, and the return code tells whether
// it can be a word. The flags are filled in even when the code is an error, so in the neutral
// class "123" comes back as all digits together with VELT_E_BAD_CHARACTERS.
tagVELTErrorCode CVELT_Char::CheckWordChars(const char* text, uint32_t* props) {
    if (props) *props = 0;
    if (!text) return VELT_E_BAD_ARGUMENT;
    const uint8_t* t = Bytes(text);

    if (props) {
        uint32_t result = 0;
        bool haveRef = false;
        // The first character that is no joiner becomes the reference, and the later ones are
        // compared with it. An "all" flag is set when none differs and the reference itself has
        // the property.
        bool refCapital = false, refRoman = false, refLatin = false, refDigit = false,
             refVisible = false;
        bool allCapital = true, allRoman = true, allLatin = true, allDigit = true,
             allVisible = true;
        bool anyLetter = false, anyVisible = false;
        for (const uint8_t* p = t; *p; ++p) {
            const uint8_t cls = ClassOf(*p);
            const uint16_t st = kCharTable.values[*p];
            // Beyond the ASCII table, a letter counts as capital unless its class marks it as
            // lower case, so a letter without a case counts as one.
            const bool capital =
                (st & VELT_CT_CAPITAL) || ((cls & VELT_CC_LETTER) && (cls & 3) != VELT_CC_LOWER);
            const bool visible = IsVisibleAscii(*p) || (cls & VELT_CC_FOREIGN);
            if (cls & VELT_CC_LETTER) anyLetter = true;
            if (visible) anyVisible = true;
            if (IsJoiner(*p)) continue;
            const bool roman = st & VELT_CT_ROMAN;
            const bool latin = st & VELT_CT_LATIN;
            const bool digit = st & VELT_CT_DIGIT;
            if (!haveRef) {
                haveRef = true;
                refCapital = capital;
                refRoman = roman;
                refLatin = latin;
                refDigit = digit;
                refVisible = visible;
            } else {
                if (capital != refCapital) allCapital = false;
                // A Roman numeral must also keep to one case: "XIV" and "xiv" qualify, "Xiv" does
                // not.
                if (roman != refRoman || capital != refCapital) allRoman = false;
                if (latin != refLatin) allLatin = false;
                if (digit != refDigit) allDigit = false;
                if (visible != refVisible) allVisible = false;
            }
            if (digit) result |= VELT_WP_HAS_DIGIT;
        }
        // Without a reference, as in an empty text or one made of joiners alone, none of the "all"
        // flags may be set.
        if (haveRef) {
            if (allCapital && refCapital) result |= VELT_WP_ALL_CAPITAL;
            if (allRoman && refRoman) result |= VELT_WP_ROMAN;
            if (allLatin && refLatin) result |= VELT_WP_ALL_LATIN;
            if (allDigit && refDigit) result |= VELT_WP_ALL_DIGITS;
            if (allVisible && refVisible) result |= VELT_WP_ALL_VISIBLE;
        }

        const bool hasHyphen = std::strchr(text, '-') != nullptr;
        // Digits, one hyphen, then nothing but letters up to the end: "25-th" qualifies, "25-t2"
        // does not. Nothing after the hyphen qualifies as well, and a second hyphen does not.
        if (IsDigit(t[0]) && hasHyphen) {
            const uint8_t* p = t;
            while (IsDigit(*p))
                ++p;
            if (*p == '-') {
                ++p;
                while (*p && (ClassOf(*p) & VELT_CC_LETTER))
                    ++p;
                if (*p == 0) result |= VELT_WP_NUMBER_SUFFIX;
            }
        }

        if (anyLetter && anyVisible && hasHyphen) {
            // Bit 1 notes a letter and bit 2 a visible ASCII character, and each part between
            // hyphens must end with exactly one of them. An ASCII letter sets both, so "a-b" fails
            // with 3. A digit part joined to a part in letters beyond ASCII passes, and an empty
            // part fails with 0.
            unsigned collected = 0;
            bool ok = true;
            for (const uint8_t* p = t; *p && ok; ++p) {
                if (*p == '-') {
                    ok = collected == 1 || collected == 2;
                    collected = 0;
                    continue;
                }
                if (ClassOf(*p) & VELT_CC_LETTER) collected |= 1;
                if (IsVisibleAscii(*p)) collected |= 2;
            }
            if (ok && (collected == 1 || collected == 2)) result |= VELT_WP_MIXED_PARTS;
        }
        *props = result;
    }

    // An empty text is accepted.
    if (t[0] == 0) return VELT_OK;
    // The start is held to a stricter rule than the rest: "well-known" passes, but a leading
    // hyphen does not.
    if (!(ClassOf(t[0]) & (VELT_CC_LETTER | VELT_CC_FOREIGN))) return VELT_E_BAD_CHARACTERS;
    for (const uint8_t* p = t; *p; ++p)
        if (ClassOf(*p) & VELT_CC_NOT_WORD) return VELT_E_BAD_CHARACTERS;
    return VELT_OK;
}

uint8_t CVELT_Char::ToLowerChar(uint8_t ch) {
    return (ch >= 'A' && ch <= 'Z') ? static_cast<uint8_t>(ch + 32) : ch;
}

uint8_t CVELT_Char::ToUpperChar(uint8_t ch) {
    return (ch >= 'a' && ch <= 'z') ? static_cast<uint8_t>(ch - 32) : ch;
}

char* CVELT_Char::ToLower(char* text) {
    if (!text) return nullptr;
    // Both ways give the same result; the tables spare a call for each character.
    if (tables_) {
        for (char* p = text; *p; ++p)
            *p = static_cast<char>(tables_->lower[static_cast<uint8_t>(*p)]);
        return text;
    }
    for (char* p = text; *p; ++p)
        *p = static_cast<char>(ToLowerChar(static_cast<uint8_t>(*p)));
    return text;
}

char* CVELT_Char::ToUpper(char* text) {
    if (!text) return nullptr;
    if (tables_) {
        for (char* p = text; *p; ++p)
            *p = static_cast<char>(tables_->upper[static_cast<uint8_t>(*p)]);
        return text;
    }
    for (char* p = text; *p; ++p)
        *p = static_cast<char>(ToUpperChar(static_cast<uint8_t>(*p)));
    return text;
}

// INT32_MAX amounts to no limit, as the closing zero ends the comparison.
int32_t CVELT_Char::CompareText(const char* a, const char* b) {
    return CompareBytesN(a, b, INT32_MAX);
}

tagVELTErrorCode CVELT_Char::ApplyCasePattern(char* text, const tagCasePattern* pattern) {
    if (!text || !pattern) return VELT_E_BAD_ARGUMENT;
    // Kinds 0 to 2 put capitals before a place (none, the first letter, the pattern's length)
    // and small letters after it.
    if (tables_ && pattern->kind >= 0 && pattern->kind <= 2) {
        // Kind 2 with length 3 turns "radar" into "RADar".
        const int32_t capitals =
            pattern->kind == 0 ? 0 : (pattern->kind == 1 ? 1 : pattern->length);
        // A pattern describes 64 characters, so whatever follows them keeps its case.
        for (int i = 0; i < 64 && text[i]; ++i) {
            const uint8_t* to = i < capitals ? tables_->upper : tables_->lower;
            text[i] = static_cast<char>(to[static_cast<uint8_t>(text[i])]);
        }
        return VELT_OK;
    }
    for (int i = 0; i < 64 && text[i]; ++i) {
        const uint8_t ch = static_cast<uint8_t>(text[i]);
        uint8_t result = ch;
        switch (pattern->kind) {
        case 0:
            result = LowerOf(ch);
            break;
        case 1:
            result = i == 0 ? UpperOf(ch) : LowerOf(ch);
            break;
        case 2:
            result = i < pattern->length ? UpperOf(ch) : LowerOf(ch);
            break;
        case 3:
            // Kind 3 follows the class noted at each position. Where neither case bit is set, as
            // past the end of the word the pattern was taken from, the character stays as it is.
            if (pattern->classes[i] & VELT_CC_LOWER)
                result = LowerOf(ch);
            else if (pattern->classes[i] & VELT_CC_UPPER)
                result = UpperOf(ch);
            break;
        default:
            break;
        }
        text[i] = static_cast<char>(result);
    }
    return VELT_OK;
}

// "word" gives kind 0, "Word" kind 1 with length 1, "NATO" kind 2 with length 4, and "NATOs" kind
// 3 with length 4. A lone "A" is kind 2, not 1, because all its letters are capitals. The length
// is the place just behind the last capital, and only the first 64 characters count.
tagVELTErrorCode CVELT_Char::GetCasePattern(const char* text, tagCasePattern* pattern) {
    if (!pattern) return VELT_E_BAD_ARGUMENT;
    // Cleared before the text is tested, so a call without text leaves kind 0, and classes behind
    // the end of a short word are zero.
    std::memset(pattern, 0, sizeof *pattern);
    if (!text) return VELT_E_BAD_ARGUMENT;
    int n = 0;
    uint8_t any = 0;
    if (tables_) {
        for (; n < 64 && text[n]; ++n)
            any |= pattern->classes[n] = tables_->cls[static_cast<uint8_t>(text[n])];
    } else {
        for (; n < 64 && text[n]; ++n)
            any |= pattern->classes[n] = GetCharClass(static_cast<uint8_t>(text[n]));
    }
    // No capital: every character is passed over or counts as lower case, so kind 0, length 0
    // (what the walks below come to).
    if (!(any & VELT_CC_UPPER)) return VELT_OK;

    // From the end back to the last capital: what lies behind it counts as lower case.
    int passed = 0, lower = 0, pos = n - 1;
    for (; pos >= 0; --pos) {
        const uint8_t cls = pattern->classes[pos];
        if (IsPassedOverClass(cls)) {
            ++passed;
            continue;
        }
        if (cls & VELT_CC_UPPER) break;
        ++lower;
    }
    // For "McDonald" the walk passes five small letters and stops at 'D', position 2, which makes
    // the length 3.
    const int afterCapital = pos + 1;

    // From that capital back to the last lower-case letter before it.
    int upper = 0, k = 0;
    if (pos >= 0) {
        int p = pos;
        for (; p >= 0; --p) {
            const uint8_t cls = pattern->classes[p];
            if (IsPassedOverClass(cls)) {
                ++passed;
                continue;
            }
            if (cls & VELT_CC_LOWER) break;
            ++upper;
        }
        // Where the run of capitals begins; 0 means that no small letter stands before it. In
        // "McDonald" the 'c' stops the walk, so this is 2 and the kind becomes 3.
        k = p + 1;
    }

    pattern->length = static_cast<int16_t>(afterCapital);
    // Hyphens and apostrophes are left out of the count, so "O'NEIL" still counts as all capitals.
    const int counted = n - passed;
    if (lower == counted)
        pattern->kind = 0;
    else if (upper == counted)
        pattern->kind = 2;
    else if (k == 0 && upper == 1)
        pattern->kind = 1;
    else
        pattern->kind = 3;
    return VELT_OK;
}

// Tells how well the capitals of a text agree with those of a dictionary word. Full agreement
// gives VELT_CASE_EXACT alone; otherwise the result has one bit for the dictionary word's kind,
// plus VELT_CASE_ACCEPTABLE when the difference may pass. Without a text pattern one is made from
// the text, and without either the answer is 0.
uint32_t CVELT_Char::MatchCasePattern(const char* text, int32_t length,
                                      const tagCasePattern* textPattern,
                                      const tagCasePattern* dictPattern) {
    if (!dictPattern) return 0;
    tagCasePattern own;
    if (!textPattern) {
        if (!text) return 0;
        (void)GetCasePattern(text, &own); // fails only without text or pattern
        textPattern = &own;
    }
    const tagCasePattern& P = *textPattern;
    const tagCasePattern& D = *dictPattern;
    // Keeps the loops below inside the 64 stored classes, whatever length the caller's pattern
    // holds.
    const int plen = P.length < 0 ? 0 : (P.length > 64 ? 64 : P.length);
    bool exact = false, acceptable = false;

    switch (P.kind) {
    case 0:
        exact = D.kind == 0;
        break;
    case 1:
        // A one-letter dictionary word in capitals has kind 2, so it is accepted for a text of
        // length 1. "Word" against "word" is acceptable but not exact.
        exact = D.kind == 1 || (D.kind == 2 && length == 1);
        acceptable = D.kind == 0;
        break;
    case 3:
        // Mixed capitals must end at the same place and agree position by position. Only an extra
        // capital at the very start is forgiven: "IPhone" against "iPhone" is acceptable, "iPHone"
        // is not.
        if (D.length == P.length && (D.kind == 2 || D.kind == 3)) {
            bool differs = false, passedAll = true;
            for (int i = 0; i < plen; ++i) {
                const bool pc = P.classes[i] & VELT_CC_UPPER;
                const bool dc = D.classes[i] & VELT_CC_UPPER;
                if (pc == dc) continue;
                if (i == 0 && pc) {
                    differs = true;
                    continue;
                }
                passedAll = false;
                break;
            }
            if (passedAll) {
                exact = !differs;
                acceptable = differs;
            }
        }
        break;
    case 2: {
        // Without the text, the part covered by the pattern stands in for its length.
        const size_t c = text ? std::strlen(text) : static_cast<size_t>(plen);
        if (D.kind == 2 && D.length == P.length) {
            exact = true;
        } else if (D.kind == 2 && D.length > P.length &&
                   (P.length == length || static_cast<size_t>(P.length) == c)) {
            exact = true;
        } else {
            // All capitals with no small letter behind them pass for any dictionary word, as
            // "WORD" does for "word".
            bool lowerAfter = false;
            if (text) {
                for (size_t i = static_cast<size_t>(plen); i < c; ++i)
                    if (ClassOf(static_cast<uint8_t>(text[i])) & VELT_CC_LOWER) {
                        lowerAfter = true;
                        break;
                    }
            }
            if (!lowerAfter) {
                acceptable = true;
            } else if (P.length <= D.length) {
                acceptable = true;
                // Small letters follow the capitals in this case, so the capital part must agree
                // with the dictionary word from the second position on; the first is not compared.
                for (int i = 1; i < plen; ++i) {
                    const bool pc = P.classes[i] & VELT_CC_UPPER;
                    const bool dc = D.classes[i] & VELT_CC_UPPER;
                    if (pc != dc && (P.classes[i] & VELT_CC_LETTER)) {
                        acceptable = false;
                        break;
                    }
                }
            }
        }
        break;
    }
    default:
        break;
    }

    if (exact) return VELT_CASE_EXACT;
    // Kind 2 gives 4, for example; a kind outside 0 to 3 gives no bit, which also avoids an
    // invalid shift.
    uint32_t result = (D.kind >= 0 && D.kind <= 3) ? (1u << D.kind) : 0;
    if (acceptable) result |= VELT_CASE_ACCEPTABLE;
    return result;
}

// The neutral class has no alphabet: it reports size 0 and succeeds, so callers must not take
// success to mean that letters were written.
tagVELTErrorCode CVELT_Char::GetAlphabet(char*, uint32_t* size, int32_t) {
    if (!size) return VELT_E_BAD_ARGUMENT;
    *size = 0;
    return VELT_OK;
}

char* CVELT_Char::CopyTextN(const char* source, char* dest, int32_t n) {
    if (!dest) return nullptr;
    // At most n characters are read, so the source needs no closing zero within them. One is added
    // after the copy, so dest needs n + 1 bytes.
    const size_t length = source && n > 0 ? strnlen(source, static_cast<size_t>(n)) : 0;
    if (length) std::memmove(dest, source, length); // in place allowed
    dest[length] = 0;
    return dest;
}

int32_t CVELT_Char::CompareTextN(const char* a, const char* b, int32_t n) {
    return CompareBytesN(a, b, n);
}

// Only copies in this class, whatever the flags. Unlike in CopyTextN, the size counts the closing
// zero.
char* CVELT_Char::Normalize(const char* source, char* dest, int32_t size, uint32_t) {
    if (!dest || size <= 0) return dest;
    const size_t length = source ? strnlen(source, static_cast<size_t>(size - 1)) : 0;
    if (length) std::memmove(dest, source, length); // in place allowed
    dest[length] = 0;
    return dest;
}

uint32_t CVELT_Char::CompareWords(const char* first, const char* second, uint32_t flags) {
    if (!first || !second) return 0;
    // The copies below hold 63 characters and a zero, so longer words are answered with 0 before
    // strcpy can run over.
    if (strnlen(first, 64) >= 64 || strnlen(second, 64) >= 64) return 0;
    char a[64], b[64];
    std::strcpy(a, first);
    std::strcpy(b, second);
    // Folding works on the copies, so the caller's words stay as they were.
    if (!(flags & VELT_CW_AS_GIVEN)) {
        ToLower(a);
        ToLower(b);
    }
    if (std::strcmp(a, b) == 0) return VELT_CW_EQUAL;
    if (!(flags & VELT_NORM_ALL)) return 0;

    // A first word that carries accents is not matched by removing them.
    char na[64], nb[64];
    Normalize(a, na, sizeof na, flags);
    if (std::strcmp(na, a) != 0) return 0;
    Normalize(b, nb, sizeof nb, flags);
    if (std::strcmp(na, nb) != 0) return 0;
    // The requested normalising bits come back with VELT_CW_EQUAL, so a caller can tell a match
    // found by normalising from a plain one.
    return (flags & VELT_NORM_ALL) | VELT_CW_EQUAL;
}

char* CVELT_Char::ToInternalText(const char* external, char* dest) {
    return ConvertToInternal(external, dest);
}

char* CVELT_Char::FromInternalText(const char* internal, char* dest, int32_t size) {
    return ConvertFromInternal(internal, dest, size);
}

char* CVELT_Char::CopyText(const char* source, char* dest) {
    // A null or empty source leaves dest as it was; it is not cleared.
    if (source && *source && dest) std::strcpy(dest, source);
    return dest;
}

char* CVELT_Char::CopyTextAgain(const char* source, char* dest) {
    return CopyText(source, dest);
}

tagVELTErrorCode CVELT_Char::MakeSortKey(const char* word, const void*, char* key, uint32_t* size) {
    if (!word || !size) return VELT_E_BAD_ARGUMENT;
    const size_t len = std::strlen(word);
    // Keeps the doubled length below within 32 bits.
    if (len > 0x3FFFFFF0u) return VELT_E_TOO_LONG;
    // The word twice, a byte 1 between the halves and the closing zero: "Ab" becomes "ab", 1,
    // "Ab", 0, which is 6 bytes. The 1 sorts below every letter, so a word comes before longer
    // words that begin with it.
    const uint32_t needed = static_cast<uint32_t>(2 * (len + 1));
    // A call with a null key only asks for the size; a buffer that is too small gets the same
    // answer, and nothing is written to it.
    if (!key || *size < needed) {
        *size = needed;
        return VELT_E_BUFFER_TOO_SMALL;
    }
    // Case-blind part first, then the word as given: keys sort by letters, then by case.
    char* out = key;
    for (size_t i = 0; i < len; ++i)
        *out++ = static_cast<char>(ToLowerChar(static_cast<uint8_t>(word[i])));
    *out++ = 1;
    std::memcpy(out, word, len);
    out += len;
    *out = 0;
    *size = needed;
    return VELT_OK;
}

tagVELTErrorCode CVELT_Char::GetCharClasses(int32_t kind, const char* text, int32_t length,
                                            uint8_t* out) {
    if (!out || (!text && length != 0)) return VELT_E_NO_OUTPUT;
    if ((kind != 1 && kind != 2) || length < -1) return VELT_E_BAD_ARGUMENT;
    // Length -1 takes the text up to and including its closing zero, so out needs one byte more
    // than the text has characters.
    const size_t n = length == -1 ? std::strlen(text) + 1 : static_cast<size_t>(length);
    std::memset(out, 0, n);
    const uint8_t* t = Bytes(text);
    for (size_t i = 0; i < n; ++i) {
        // Kind 1 gives the language class. Kind 2 gives the top bits of the ASCII table entry: 2
        // for 'a', 1 for 'b' and 0 for '5'. High bytes keep the 0 set above.
        if (kind == 1)
            out[i] = GetCharClass(t[i]);
        else if (t[i] < 0x80)
            out[i] = static_cast<uint8_t>(kCharTable.values[t[i]] >> 10);
    }
    return VELT_OK;
}

tagVELTErrorCode CVELT_Char::Reserved() {
    return VELT_E_NOT_SUPPORTED;
}

char* CVELT_Char::ConvertToInternal(const char* source, char* dest) {
    if (!source || !dest) return dest;
    // In the neutral class internal and external text are the same, so converting is a copy.
    // memmove allows the buffers to overlap, and dest must have room for the whole source.
    if (source != dest) std::memmove(dest, source, std::strlen(source) + 1);
    return dest;
}

char* CVELT_Char::ConvertFromInternal(const char* source, char* dest, int32_t size) {
    if (!source || !dest || size <= 0) return dest;
    int32_t i = 0;
    for (; i < size - 1 && source[i]; ++i)
        dest[i] = source[i];
    dest[i] = 0;
    return dest;
}

// ---- CVELT_CharEng ----

tagVELTErrorCode CVELT_CharEng::GetAlphabet(char* letters, uint32_t* size, int32_t) {
    if (!size) return VELT_E_BAD_ARGUMENT;
    // sizeof includes the closing zero, so the size reported is 29 and the copied alphabet is a
    // complete string.
    const uint32_t needed = sizeof kEnglishAlphabet;
    if (!letters || *size < needed) {
        *size = needed;
        return VELT_E_BUFFER_TOO_SMALL;
    }
    std::memcpy(letters, kEnglishAlphabet, needed);
    *size = needed;
    return VELT_OK;
}

// ---- creators ----

tagVELTErrorCode CreateCharNeutral(CVELT_IUnknown* outer, CVELT_IChar** out, uint16_t langId) {
    return CreateCharOf<CVELT_Char>(outer, out, langId);
}

tagVELTErrorCode CreateChar(CVELT_IUnknown* outer, CVELT_IChar** out, uint16_t langId) {
    // Not strict, so a language without a class of its own gets the neutral class and no error.
    return CreateCharByLanguage(outer, out, langId, 0);
}

tagVELTErrorCode CreateCharByLanguage(CVELT_IUnknown* outer, CVELT_IChar** out, uint16_t langId,
                                      int32_t strict) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    // Regional variants share a class: 1033 and 3081 both come to 9. The full identifier is still
    // handed on to the creator.
    switch (PrimaryLangId(langId)) {
    case 0:
        return CreateCharNeutral(outer, out, langId);
    case 7:
        return CreateCharDeu(outer, out, langId);
    case 9:
        return CreateCharEngEuro(outer, out, langId);
    case 10:
        return CreateCharEsp(outer, out, langId);
    case 12:
        return CreateCharFra(outer, out, langId);
    case 16:
        return CreateCharIta(outer, out, langId);
    case 22:
        return CreateCharPrt(outer, out, langId);
    case 25:
        return CreateCharRus(outer, out, langId);
    case 34:
        return CreateCharUkr(outer, out, langId);
    default:
        // Languages without a class of their own take the neutral class unless the caller
        // insists.
        if (strict) return VELT_E_LANGUAGE;
        return CreateCharNeutral(outer, out, langId);
    }
}
