/*
 * Gives Russian and Ukrainian text its letter classes, case mapping, alphabets, comparison, sort
 * keys and code page 1251 conversion. Each letter is one internal byte: А-Я from 0x80, а-п from
 * 0xA0, р-я from 0xE0, with the extra Ukrainian letters placed apart. Constant tables built at
 * compile time hold these rules, and the methods of both classes look up bytes from 0x80 up in
 * them. The look-ups expect internal bytes, so text has to pass through ConvertToInternal first
 * and ConvertFromInternal on its way out. Ukrainian adds its own order: a folded pass, then letter
 * weights to break ties.
 */
#include "store/charclass/charrus.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "base/cyrillic.h"

namespace {

namespace u16 = velt::cyr::utf16;
namespace cp1251 = velt::cyr::cp1251;

// Plain char may be signed, which would make bytes from 0x80 up negative; as uint8_t they can
// index the tables.
inline const uint8_t* Bytes(const char* text) {
    return reinterpret_cast<const uint8_t*>(text);
}

// The internal byte of a UTF-16 character, for the letter lists below; 0 for a character the
// internal code does not hold.
constexpr uint8_t InternalOf(char16_t u) {
    if (u < 0x80) return static_cast<uint8_t>(u);
    if (u >= u16::kCapitalA && u <= u16::kCapitalYa)
        return static_cast<uint8_t>(0x80 + (u - u16::kCapitalA));
    if (u >= u16::kSmallA && u <= u16::kSmallPe)
        return static_cast<uint8_t>(0xA0 + (u - u16::kSmallA));
    // The small letters are split: п is 0xAF, but р restarts at 0xE0, because the conversion
    // tables put code page 1251 signs in between.
    if (u >= u16::kSmallEr && u <= u16::kSmallYa)
        return static_cast<uint8_t>(0xE0 + (u - u16::kSmallEr));
    switch (u) {
    case u16::kCapitalGhe:
        return VELT_UKR_CAPITAL_GHE;
    case u16::kSmallGhe:
        return VELT_UKR_SMALL_GHE;
    case u16::kCapitalYe:
        return VELT_UKR_CAPITAL_YE;
    case u16::kSmallYe:
        return VELT_UKR_SMALL_YE;
    case u16::kCapitalI:
        return VELT_UKR_CAPITAL_I;
    case u16::kSmallI:
        return VELT_UKR_SMALL_I;
    case u16::kCapitalYi:
        return VELT_UKR_CAPITAL_YI;
    case u16::kSmallYi:
        return VELT_UKR_SMALL_YI;
    // Ё and ё end here too, so a list that named them would fail its static_assert.
    default:
        return 0;
    }
}

// A UTF-16 letter list in the internal code, made at compile time.
template <size_t N> struct InternalText {
    char bytes[N] = {};
    bool valid = true;
    constexpr explicit InternalText(const char16_t (&text)[N]) {
        // Stops before the literal's own NUL, for which InternalOf gives 0 and would clear valid;
        // the zeroed last byte stays as terminator.
        for (size_t i = 0; i + 1 < N; ++i) {
            bytes[i] = static_cast<char>(InternalOf(text[i]));
            if (!bytes[i]) valid = false;
        }
    }
    static constexpr size_t Length() { return N - 1; }
};

constexpr InternalText kRusAlphabet(u"абвгдежзийклмнопрстуфхцчшщъыьэюя-'");
constexpr InternalText kUkrAlphabet(u"абвгдежзийклмнопрстуфхцчшщьюя-'ґєії");
constexpr InternalText kRusVowels(u"АаЕеИиОоУуЫыЭэЮюЯя");
constexpr InternalText kRusSigns(u"ЪъЬь");
constexpr InternalText kUkrVowels(u"АаЕеИиОоУуЮюЯяЄєІіЇї");
// The 33 letters of the Ukrainian alphabet, each capital above its small letter.
constexpr InternalText kUkrCapitals(u"АБВГҐДЕЄЖЗИІЇЙКЛМНОПРСТУФХЦЧШЩЬЮЯ");
constexpr InternalText kUkrSmall(u"абвгґдеєжзиіїйклмнопрстуфхцчшщьюя");

// 34 is the 32 letters without ё plus hyphen and apostrophe; 35 is the 29 letters shared with
// Russian, the same two signs and ґ є ї і. A character without an internal byte stops the build
// here.
static_assert(kRusAlphabet.valid && kRusAlphabet.Length() == 34);
static_assert(kUkrAlphabet.valid && kUkrAlphabet.Length() == 35);
static_assert(kRusVowels.valid && kRusSigns.valid && kUkrVowels.valid);
static_assert(kUkrCapitals.valid && kUkrSmall.valid);
// LetterTables pairs the two lists by index, so their lengths must agree. Their order is not
// checked here: a letter moved in one list must move in the other.
static_assert(kUkrCapitals.Length() == 33 && kUkrSmall.Length() == 33);

// Code page 1251 against the internal code, one entry per byte from 0x80 up.
struct ConversionTables {
    uint8_t toInternal[128];
    uint8_t toExternal[128];

    // Sets one direction only; a letter that must survive the round trip needs a matching Out
    // unless the general rule already supplies it.
    constexpr void In(uint8_t external, uint8_t internal) {
        toInternal[external - 0x80] = internal;
    }
    constexpr void Out(uint8_t internal, uint8_t external) {
        toExternal[internal - 0x80] = external;
    }

    constexpr explicit ConversionTables(bool ukrainian) : toInternal(), toExternal() {
        // The general rule moves whole blocks and is one-to-one, toExternal undoing toInternal: р
        // is 0xF0 outside, 0xE0 inside and 0xF0 again on the way out. The exceptions below
        // overwrite single entries, so they must come after this loop.
        for (int b = 0x80; b < 0x100; ++b) {
            int in;
            if (b >= cp1251::kCapitalA && b <= cp1251::kSmallPe)
                in = b - 0x40; // А-Я and а-п
            else if (b >= cp1251::kSmallEr)
                in = b - 0x10; // р-я
            else if (b < 0xB0)
                in = b + 0x30; // signs into the pseudo-graphics range
            else
                in = b + 0x40;
            toInternal[b - 0x80] = static_cast<uint8_t>(in);

            int out;
            if (b <= 0xAF)
                out = b + 0x40;
            else if (b >= 0xE0 && b <= 0xEF)
                out = b + 0x10;
            else if (b <= 0xDF)
                out = b - 0x30;
            else
                out = b - 0x40;
            toExternal[b - 0x80] = static_cast<uint8_t>(out);
        }
        In(cp1251::kCapitalYo, 0x85); // Ё as Е
        In(cp1251::kSmallYo, 0xA5);   // ё as е
        // Typographic quotes become the plain ones (the single ones are apostrophes in words),
        // the no-break space a space.
        In(0x91, '\'');
        In(0x92, '\'');
        In(0x93, '"');
        In(0x94, '"');
        In(0xAB, '"');
        In(0xBB, '"');
        In(0xA0, ' ');
        // Ё and ё now share the bytes of Е and е, which leaves free the places the general rule
        // gave them, 0xD8 and 0xF8. The signs 0xB0 and 0xB1 move there instead of 0xF0 and 0xF1.
        In(0xB0, 0xD8);
        In(0xB1, 0xF8);
        Out(0xD8, 0xB0);
        Out(VELT_CYR_CAPITAL_YO, cp1251::kCapitalYo);
        Out(VELT_CYR_SMALL_YO, cp1251::kSmallYo);
        Out(0xF8, 0xB1);
        if (!ukrainian) return;
        // The Ukrainian letters; Є already lands on its place by the rule above. The signs
        // whose internal bytes the letters took keep converting to them.
        In(cp1251::kCapitalGhe, VELT_UKR_CAPITAL_GHE);
        In(cp1251::kSmallGhe, VELT_UKR_SMALL_GHE);
        In(cp1251::kSmallYe, VELT_UKR_SMALL_YE);
        In(cp1251::kCapitalI, VELT_UKR_CAPITAL_I);
        In(cp1251::kSmallI, VELT_UKR_SMALL_I);
        In(cp1251::kCapitalYi, VELT_UKR_CAPITAL_YI);
        In(cp1251::kSmallYi, VELT_UKR_SMALL_YI);
        Out(VELT_UKR_CAPITAL_GHE, cp1251::kCapitalGhe);
        Out(VELT_UKR_SMALL_GHE, cp1251::kSmallGhe);
        Out(VELT_UKR_SMALL_YE, cp1251::kSmallYe);
        Out(VELT_UKR_CAPITAL_I, cp1251::kCapitalI);
        Out(VELT_UKR_SMALL_I, cp1251::kSmallI);
        Out(VELT_UKR_CAPITAL_YI, cp1251::kCapitalYi);
        Out(VELT_UKR_SMALL_YI, cp1251::kSmallYi);
    }
};

constexpr ConversionTables kRusConversion(false);
constexpr ConversionTables kUkrConversion(true);

// Kind-2 values of GetCharClasses for the letters from 0x80 up.
enum : uint8_t { kConsonant = 1, kVowel = 2, kSign = 4 };

// Per internal byte from 0x80 up: the class, both case partners and the kind-2 value.
struct LetterTables {
    uint8_t cls[128];
    uint8_t lower[128];
    uint8_t upper[128];
    uint8_t kind[128];

    // Overwrites the value set earlier, so it must run after the letters were entered as
    // consonants. The list may hold only bytes from 0x80 up, since the index is the byte less
    // 0x80.
    template <size_t N> constexpr void SetKind(const InternalText<N>& letters, uint8_t value) {
        for (size_t i = 0; i < letters.Length(); ++i)
            kind[static_cast<uint8_t>(letters.bytes[i]) - 0x80] = value;
    }

    constexpr explicit LetterTables(bool ukrainian) : cls(), lower(), upper(), kind() {
        for (int i = 0; i < 128; ++i) {
            // Bytes that no loop below claims keep this class, map to themselves in both cases and
            // have kind 0.
            cls[i] = VELT_CC_NOT_WORD;
            lower[i] = upper[i] = static_cast<uint8_t>(0x80 + i);
        }
        if (ukrainian) {
            // Entered from the lists rather than by range because Ъ, Ы and Э must stay outside
            // Ukrainian words and the extra letters are not contiguous. Index 4, for example,
            // pairs Ґ with ґ.
            for (size_t i = 0; i < kUkrCapitals.Length(); ++i) {
                const uint8_t cap = static_cast<uint8_t>(kUkrCapitals.bytes[i]);
                const uint8_t small = static_cast<uint8_t>(kUkrSmall.bytes[i]);
                cls[cap - 0x80] = VELT_CC_LETTER | VELT_CC_UPPER;
                cls[small - 0x80] = VELT_CC_LETTER | VELT_CC_LOWER;
                lower[cap - 0x80] = small;
                upper[small - 0x80] = cap;
                kind[cap - 0x80] = kind[small - 0x80] = kConsonant;
            }
            SetKind(kUkrVowels, kVowel);
            return;
        }
        for (int cap = 0x80; cap <= 0x9F; ++cap) {
            // The step to the small letter changes at Р: 0x8F (П) gives 0xAF, 0x90 (Р) gives 0xE0.
            const int small = cap < 0x90 ? cap + 0x20 : cap + 0x50;
            cls[cap - 0x80] = VELT_CC_LETTER | VELT_CC_UPPER;
            cls[small - 0x80] = VELT_CC_LETTER | VELT_CC_LOWER;
            lower[cap - 0x80] = static_cast<uint8_t>(small);
            upper[small - 0x80] = static_cast<uint8_t>(cap);
            kind[cap - 0x80] = kind[small - 0x80] = kConsonant;
        }
        SetKind(kRusVowels, kVowel);
        SetKind(kRusSigns, kSign);
    }
};

constexpr LetterTables kRusLetters(false);
constexpr LetterTables kUkrLetters(true);

// Sort weight per internal byte: four times the byte, which leaves three free ranks behind each
// letter. Weight / 4 gives back the base letter and weight % 4 the rank; MakeSortKey relies on
// both.
struct WeightTable {
    uint16_t weight[256];
    constexpr WeightTable() : weight() {
        for (int b = 0; b < 256; ++b)
            weight[b] = static_cast<uint16_t>(4 * b);
        weight['\''] = 1020; // after every letter: м'ята sorts after мята
        const struct {
            uint8_t letter, follows, rank;
        } ukrainian[] = {
            {VELT_UKR_CAPITAL_GHE, InternalOf(u'Г'), 1}, {VELT_UKR_SMALL_GHE, InternalOf(u'г'), 1},
            {VELT_UKR_CAPITAL_YE, InternalOf(u'Е'), 1},  {VELT_UKR_SMALL_YE, InternalOf(u'е'), 1},
            {VELT_UKR_CAPITAL_I, InternalOf(u'И'), 1},   {VELT_UKR_SMALL_I, InternalOf(u'и'), 1},
            {VELT_UKR_CAPITAL_YI, InternalOf(u'И'), 2},  {VELT_UKR_SMALL_YI, InternalOf(u'и'), 2},
        };
        // Ї, for example, gets 4 * 0x88 + 2 = 546, after И (544) and І (545) but before Й (548).
        for (const auto& u : ukrainian)
            weight[u.letter] = static_cast<uint16_t>(4 * u.follows + u.rank);
    }
};

constexpr WeightTable kWeights;

// These pin the arithmetic: 4 * 0x83 + 1 for Ґ after Г, and 4 * 0xA8 + 2 for ї after и.
static_assert(kWeights.weight[VELT_UKR_CAPITAL_GHE] == 525);
static_assert(kWeights.weight[VELT_UKR_SMALL_YI] == 674);

// The letter class of a byte below 0x80 in both Cyrillic classes: a Latin letter is a letter,
// but not one of this language's words.
uint8_t AsciiClass(CVELT_Char* self, uint8_t ch) {
    if (ch == 0) return 0;
    if (ch == '\'') return VELT_CC_LETTER;
    if (ch == '-') return VELT_CC_HYPHEN;
    // Set the bit rather than add it: other signs are already 128 in the neutral class, and a
    // byte addition would turn them into 0, the class of the terminator.
    return static_cast<uint8_t>(self->CVELT_Char::GetCharClass(ch) | VELT_CC_NOT_WORD);
}

// *size goes in as the room and comes out as the room needed, NUL included (35 for Russian), on
// success as well. A null letters pointer thus serves as a size query, answered with
// VELT_E_BUFFER_TOO_SMALL.
tagVELTErrorCode CopyAlphabet(const char* alphabet, uint32_t length, char* letters,
                              uint32_t* size) {
    if (!size) return VELT_E_BAD_ARGUMENT;
    const uint32_t given = *size;
    *size = length + 1;
    if (!letters || given < length + 1) return VELT_E_BUFFER_TOO_SMALL;
    std::memcpy(letters, alphabet, length);
    letters[length] = 0;
    return VELT_OK;
}

// Kind 2 for the bytes from 0x80 up, after the neutral class has done the rest.
tagVELTErrorCode AddLetterKinds(CVELT_Char* self, const LetterTables& tables, int32_t kind,
                                const char* text, int32_t length, uint8_t* out) {
    const tagVELTErrorCode rc = self->CVELT_Char::GetCharClasses(kind, text, length, out);
    if (rc != VELT_OK || kind != 2) return rc;
    // A negative length means NUL-terminated text, and its terminator is counted as well.
    const size_t n = length < 0 ? std::strlen(text) + 1 : static_cast<size_t>(length);
    const uint8_t* t = Bytes(text);
    for (size_t i = 0; i < n; ++i) {
        if (t[i] < 0x80) continue;
        // Bytes that are not letters of this language keep what the neutral class wrote.
        if (self->GetCharClass(t[i]) & VELT_CC_LETTER) out[i] = tables.kind[t[i] - 0x80];
    }
    return VELT_OK;
}

inline uint8_t FoldGhe(uint8_t ch) {
    if (ch == VELT_UKR_CAPITAL_GHE) return InternalOf(u'Г');
    if (ch == VELT_UKR_SMALL_GHE) return InternalOf(u'г');
    return ch;
}

// A text read as the folding copy makes it: apostrophes dropped, Ґ ґ as Г г, at most limit
// characters, then NUL for ever.
class FoldedReader {
public:
    FoldedReader(const char* text, int32_t limit) : p_(Bytes(text)), left_(limit) {}
    uint8_t Next() {
        // A null text reads as empty. The limit counts characters handed out, so skipped
        // apostrophes do not use it up.
        if (!p_ || left_ <= 0) return 0;
        while (*p_ == '\'')
            ++p_;
        // p_ stays on the terminator, so further calls keep returning 0 without reading beyond the
        // text.
        if (!*p_) return 0;
        --left_;
        return FoldGhe(*p_++);
    }

private:
    const uint8_t* p_;
    int32_t left_;
};

constexpr int32_t kFoldLimit = 0xFFFF;

int32_t CompareFoldedUkr(const char* a, const char* b) {
    FoldedReader x(a, kFoldLimit), y(b, kFoldLimit);
    for (;;) {
        const uint8_t cx = x.Next();
        const uint8_t cy = y.Next();
        // Weights lie between 0 and 1023, so the difference fits an int16_t.
        const int16_t d = static_cast<int16_t>(kWeights.weight[cx] - kWeights.weight[cy]);
        if (d) return d;
        // NUL alone has weight 0, so equal weights with cx at 0 mean that both texts have ended.
        if (!cx) return 0;
    }
}

} // namespace

uint8_t RusToInternal(uint8_t external) {
    return external < 0x80 ? external : kRusConversion.toInternal[external - 0x80];
}

uint8_t RusToExternal(uint8_t internal) {
    return internal < 0x80 ? internal : kRusConversion.toExternal[internal - 0x80];
}

uint8_t UkrToInternal(uint8_t external) {
    return external < 0x80 ? external : kUkrConversion.toInternal[external - 0x80];
}

uint8_t UkrToExternal(uint8_t internal) {
    return internal < 0x80 ? internal : kUkrConversion.toExternal[internal - 0x80];
}

uint16_t UkrLetterWeight(uint8_t internal) {
    return kWeights.weight[internal];
}

// Compares byte by byte without folding: apostrophes count and Ґ differs from Г. Null reads as
// empty, and a limit of 0 or less gives 0. If one text ends first the weights differ there, so
// neither is read past its terminator.
int32_t CompareUkrWeights(const char* a, const char* b, int32_t limit) {
    static const char kEmpty[] = "";
    const uint8_t* x = Bytes(a ? a : kEmpty);
    const uint8_t* y = Bytes(b ? b : kEmpty);
    for (int32_t i = 0; i < limit; ++i) {
        const int16_t d = static_cast<int16_t>(kWeights.weight[x[i]] - kWeights.weight[y[i]]);
        if (d) return d;
        if (!x[i]) return 0;
    }
    return 0;
}

// ---- CVELT_CharRus ----

// The answer holds only while CVELT_CharRus and CVELT_CharCyr keep the neutral CopyTextN and
// CompareTextN: these fail to compile as soon as either declares its own.
static_assert(std::is_same_v<decltype(&CVELT_CharRus::CopyTextN),
                             char* (CVELT_Char::*)(const char*, char*, int32_t)>);
static_assert(std::is_same_v<decltype(&CVELT_CharRus::CompareTextN),
                             int32_t (CVELT_Char::*)(const char*, const char*, int32_t)>);

CVELT_CharRus::CVELT_CharRus(CVELT_IUnknown* outer, uint16_t langId)
    : CVELT_CharCyr(outer, langId) {
    // Runs in this constructor's body, where the object already counts as a CVELT_CharRus, so a
    // virtual call made from here reaches this class's overrides; from a base constructor it would
    // not.
    UseByteTables();
}

tagVELTErrorCode CVELT_CharRus::QueryInterface(VELT_IID id, void** out) {
    tagVELTErrorCode answered;
    if (QueryAnswered(id, out, &answered)) return answered;
    if (id == VELT_IID_SELF) return GiveSelf(static_cast<CVELT_IUnknown*>(this), out);
    // The caller receives an untyped pointer, so the cast must pick the interface exactly. The
    // static_asserts above guard the condition for giving this answer.
    if (id == VELT_IID_BYTE_TEXT_ORDER) return GiveSelf(static_cast<CVELT_IChar*>(this), out);
    return VELT_E_NO_INTERFACE;
}

uint8_t CVELT_CharRus::GetCharClass(uint8_t ch) {
    return ch < 0x80 ? AsciiClass(this, ch) : kRusLetters.cls[ch - 0x80];
}

uint8_t CVELT_CharRus::ToLowerChar(uint8_t ch) {
    return ch < 0x80 ? CVELT_CharCyr::ToLowerChar(ch) : kRusLetters.lower[ch - 0x80];
}

uint8_t CVELT_CharRus::ToUpperChar(uint8_t ch) {
    return ch < 0x80 ? CVELT_CharCyr::ToUpperChar(ch) : kRusLetters.upper[ch - 0x80];
}

tagVELTErrorCode CVELT_CharRus::GetAlphabet(char* letters, uint32_t* size, int32_t) {
    return CopyAlphabet(kRusAlphabet.bytes, kRusAlphabet.Length(), letters, size);
}

tagVELTErrorCode CVELT_CharRus::GetCharClasses(int32_t kind, const char* text, int32_t length,
                                               uint8_t* out) {
    return AddLetterKinds(this, kRusLetters, kind, text, length, out);
}

char* CVELT_CharRus::ConvertToInternal(const char* source, char* dest) {
    return TranslateHighBytes(kRusConversion.toInternal, source, dest);
}

char* CVELT_CharRus::ConvertFromInternal(const char* source, char* dest, int32_t size) {
    return TranslateHighBytesN(kRusConversion.toExternal, source, dest, size);
}

// ---- CVELT_CharUkr ----

CVELT_CharUkr::CVELT_CharUkr(CVELT_IUnknown* outer, uint16_t langId)
    : CVELT_CharCyr(outer, langId) {
    UseByteTables();
}

uint8_t CVELT_CharUkr::GetCharClass(uint8_t ch) {
    return ch < 0x80 ? AsciiClass(this, ch) : kUkrLetters.cls[ch - 0x80];
}

uint8_t CVELT_CharUkr::ToLowerChar(uint8_t ch) {
    return ch < 0x80 ? CVELT_CharCyr::ToLowerChar(ch) : kUkrLetters.lower[ch - 0x80];
}

uint8_t CVELT_CharUkr::ToUpperChar(uint8_t ch) {
    return ch < 0x80 ? CVELT_CharCyr::ToUpperChar(ch) : kUkrLetters.upper[ch - 0x80];
}

int32_t CVELT_CharUkr::CompareText(const char* a, const char* b) {
    // The folded texts are read in place rather than copied, so the comparison cannot fail
    // for want of memory.
    const int32_t folded = CompareFoldedUkr(a, b);
    // м'ята and мята tie in the folded pass; the weights then decide at the apostrophe, 1020
    // against 956 for я, so м'ята comes later.
    if (folded) return folded;
    return CompareUkrWeights(a, b, INT32_MAX);
}

tagVELTErrorCode CVELT_CharUkr::GetAlphabet(char* letters, uint32_t* size, int32_t) {
    return CopyAlphabet(kUkrAlphabet.bytes, kUkrAlphabet.Length(), letters, size);
}

// Writes up to n characters and a NUL, so dest needs n + 1 bytes. Apostrophes do not count towards
// n, and a null source or an n of 0 or less gives an empty text.
char* CVELT_CharUkr::CopyTextN(const char* source, char* dest, int32_t n) {
    if (!dest) return nullptr;
    FoldedReader reader(source, n);
    int32_t i = 0;
    while (const uint8_t ch = reader.Next())
        dest[i++] = static_cast<char>(ch);
    dest[i] = 0;
    return dest;
}

// Reads at most 64 bytes, so longer texts alike up to there compare equal. Without the folded pass
// the order can differ from CompareText: ґа against гб is positive here (653 - 652) but negative
// there, where а against б decides.
int32_t CVELT_CharUkr::CompareTextN(const char* a, const char* b, int32_t n) {
    return CompareUkrWeights(a, b, n > 64 ? 64 : n);
}

char* CVELT_CharUkr::Normalize(const char* source, char* dest, int32_t size, uint32_t flags) {
    if (!dest || size <= 0) return dest;
    // Folding wins when both flags are set: it drops apostrophes as well as turning Ґ into Г,
    // while VELT_NORM_BASE_LETTERS alone keeps the apostrophes.
    if (flags & VELT_NORM_FOLD) {
        CopyTextN(source, dest, size - 1);
    } else {
        const bool fold = flags & VELT_NORM_BASE_LETTERS;
        int32_t i = 0;
        if (source)
            for (; i < size - 1 && source[i]; ++i) {
                const uint8_t ch = static_cast<uint8_t>(source[i]);
                dest[i] = static_cast<char>(fold ? FoldGhe(ch) : ch);
            }
        dest[i] = 0;
    }
    dest[size - 1] = 0;
    return dest;
}

// Builds three levels separated by byte 1, for comparison as unsigned bytes: a later level matters
// only when the earlier ones tie. For м'я the key is AC EF 01, 02 F2 02 01, AC 27 EF 00, in
// hexadecimal: 11 bytes.
tagVELTErrorCode CVELT_CharUkr::MakeSortKey(const char* word, const void*, char* key,
                                            uint32_t* size) {
    if (!word || !size) return VELT_E_BAD_ARGUMENT;
    const size_t len = std::strlen(word);
    // Keeps 3 * L + 3 well within 32 bits.
    if (len > 0x3FFFFFF0u / 3) return VELT_E_TOO_LONG;
    const uint32_t L = static_cast<uint32_t>(len);
    const uint8_t* w = Bytes(word);
    // Even a word of apostrophes alone needs 2 * L + 3 bytes, so this room can never do. The size
    // reported here is the upper bound for a word without apostrophes; the one reported further
    // down is exact.
    if (*size < 2 * L + 2) {
        *size = 3 * L + 3;
        return VELT_E_BUFFER_TOO_SMALL;
    }
    uint32_t apostrophes = 0;
    for (uint32_t i = 0; i < L; ++i)
        if (w[i] == '\'') ++apostrophes;
    const uint32_t first = L - apostrophes;
    // Level 1 has one byte per letter without the apostrophes, levels 2 and 3 have L bytes each,
    // and two separators and the NUL make 3.
    const uint32_t needed = first + 2 * L + 3;
    const uint32_t given = *size;
    *size = needed;
    if (!key || needed > given) return VELT_E_BUFFER_TOO_SMALL;

    // Level 1: base letters without case or apostrophes.
    char* out = key;
    for (uint32_t i = 0; i < L; ++i) {
        const uint8_t c = w[i];
        if (c == '\'') continue;
        // From 0x80 up, weight / 4 first replaces an extra letter by the one it follows, and then
        // the case goes: Ґ is 525 / 4 = 0x83 (Г), which becomes 0xA3 (г).
        if (c < 0x80)
            *out++ = static_cast<char>(CVELT_Char::ToLowerChar(c));
        else
            *out++ = static_cast<char>(ToLowerChar(static_cast<uint8_t>(kWeights.weight[c] / 4)));
    }
    *out++ = 1;
    // Level 2: the ranks that tell Ґ Є І Ї from Г Е И, and the apostrophes.
    for (uint32_t i = 0; i < L; ++i) {
        const uint8_t c = w[i];
        // Adding 2 to the rank keeps it above separator 1 and the NUL: г gives 2, ґ 3 and ї 4. An
        // apostrophe's 0xF2 lies above them all.
        if (c == '\'')
            *out++ = static_cast<char>(0xF2);
        else if (c < 0x80)
            *out++ = 2;
        else
            *out++ = static_cast<char>(kWeights.weight[c] % 4 + 2);
    }
    *out++ = 1;
    // Level 3: the case.
    for (uint32_t i = 0; i < L; ++i) {
        // Ґ is written as Г here, since level 2 has already recorded the difference; only the case
        // is new.
        const uint8_t c = w[i];
        *out++ = static_cast<char>(c < 0x80 ? c : kWeights.weight[c] / 4);
    }
    *out = 0;
    return VELT_OK;
}

tagVELTErrorCode CVELT_CharUkr::GetCharClasses(int32_t kind, const char* text, int32_t length,
                                               uint8_t* out) {
    return AddLetterKinds(this, kUkrLetters, kind, text, length, out);
}

char* CVELT_CharUkr::ConvertToInternal(const char* source, char* dest) {
    if (!source || !dest) return dest;
    TranslateHighBytes(kUkrConversion.toInternal, source, dest);
    // A backtick typed as an apostrophe is below 0x80, outside the conversion table's range, so it
    // needs its own pass over the converted text.
    for (char* p = dest; *p; ++p)
        if (*p == '`') *p = '\'';
    return dest;
}

// Not a full inverse of ConvertToInternal: backticks and typographic apostrophes come back as
// plain ones, and Ё as Е.
char* CVELT_CharUkr::ConvertFromInternal(const char* source, char* dest, int32_t size) {
    return TranslateHighBytesN(kUkrConversion.toExternal, source, dest, size);
}

// ---- creators ----

tagVELTErrorCode CreateCharRus(CVELT_IUnknown* outer, CVELT_IChar** out, uint16_t langId) {
    return CreateCharOf<CVELT_CharRus>(outer, out, langId);
}

tagVELTErrorCode CreateCharUkr(CVELT_IUnknown* outer, CVELT_IChar** out, uint16_t langId) {
    return CreateCharOf<CVELT_CharUkr>(outer, out, langId);
}
