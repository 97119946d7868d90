// Character classes: the component through which the linguistic core asks language questions
// about 8-bit characters and words (letter classes, case, comparison, case layouts, sort keys and
// the conversion between a caller's code page and the language's internal letter code).
//
// Every text here is a zero-terminated 8-bit string in the class's internal code unless an
// operation says it converts. A class object never changes after creation except for its
// reference count, so one object serves any number of callers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/component.h"

// Bits of a character class byte (GetCharClass).
inline constexpr uint8_t VELT_CC_LOWER = 1;
inline constexpr uint8_t VELT_CC_UPPER = 2;
inline constexpr uint8_t VELT_CC_LETTER = 8;
inline constexpr uint8_t VELT_CC_HYPHEN = 16;
inline constexpr uint8_t VELT_CC_FOREIGN = 32;   // a letter of another language (Western classes)
inline constexpr uint8_t VELT_CC_NOT_WORD = 128; // not a character of this language's words

// Bits of the static character table (CharTableValue).
inline constexpr uint16_t VELT_CT_CAPITAL = 0x1;
inline constexpr uint16_t VELT_CT_SMALL = 0x2;
inline constexpr uint16_t VELT_CT_DIGIT = 0x4;
inline constexpr uint16_t VELT_CT_SPACE = 0x8;
inline constexpr uint16_t VELT_CT_PUNCT = 0x10;
inline constexpr uint16_t VELT_CT_CONTROL = 0x20;
inline constexpr uint16_t VELT_CT_BLANK = 0x40;
inline constexpr uint16_t VELT_CT_HEXDIGIT = 0x80;
inline constexpr uint16_t VELT_CT_ROMAN = 0x100;
inline constexpr uint16_t VELT_CT_LATIN = 0x200;
inline constexpr uint16_t VELT_CT_CONSONANT = 0x400;
inline constexpr uint16_t VELT_CT_VOWEL = 0x800;

// The same table for every class and every byte 0 to 255; bytes from 0x80 up are 0.
uint16_t CharTableValue(uint8_t ch);

// Word properties reported by CheckWordChars.
inline constexpr uint32_t VELT_WP_ALL_CAPITAL = 0x1;
inline constexpr uint32_t VELT_WP_HAS_DIGIT = 0x2;
inline constexpr uint32_t VELT_WP_ROMAN = 0x4;
inline constexpr uint32_t VELT_WP_ALL_LATIN = 0x8;
inline constexpr uint32_t VELT_WP_ALL_DIGITS = 0x10;
inline constexpr uint32_t VELT_WP_ALL_VISIBLE = 0x20;
inline constexpr uint32_t VELT_WP_NUMBER_SUFFIX = 0x40; // "19-th": digits, hyphen, letters
inline constexpr uint32_t VELT_WP_MIXED_PARTS = 0x80;   // hyphen-joined letter and sign parts

// Flags and results of CompareWords and Normalize.
inline constexpr uint32_t VELT_CW_AS_GIVEN = 0x20;         // compare without lower-casing
inline constexpr uint32_t VELT_NORM_BASE_LETTERS = 0x1000; // accents off, ligatures kept
inline constexpr uint32_t VELT_NORM_FOLD = 0x2000;         // accents off, ligatures expanded
inline constexpr uint32_t VELT_NORM_CAPITALS = 0x8000;     // accents off capitals (French)
inline constexpr uint32_t VELT_NORM_ALL = 0xB000;
inline constexpr uint32_t VELT_CW_EQUAL = 0x10000000;

// MatchCasePattern: the text has exactly the dictionary form's case.
inline constexpr uint32_t VELT_CASE_EXACT = 0x10000020;
inline constexpr uint32_t VELT_CASE_ACCEPTABLE = 0x10000000;

// The case layout of a word. Callers keep it with the word and hand it back to MatchCasePattern
// and ApplyCasePattern.
struct tagCasePattern {
    int32_t kind;        // 0 no capital, 1 capital initial only, 2 capitals throughout, 3 mixed
    int16_t length;      // position just after the last capital, 0 when there is none
    uint8_t classes[64]; // GetCharClass of the first 64 characters, 0 after the word's end
};
static_assert(sizeof(tagCasePattern) == 72);
static_assert(offsetof(tagCasePattern, kind) == 0);
static_assert(offsetof(tagCasePattern, length) == 4);
static_assert(offsetof(tagCasePattern, classes) == 6);

// Asked of a character class for its own answer (SetQueryMarker): given, with the class itself,
// by a class whose CopyTextN is a plain copy and whose CompareTextN compares bytes (the neutral
// class's), so that a lookup may compare stored words with a word in place.
inline constexpr VELT_IID VELT_IID_BYTE_TEXT_ORDER = 501;

class CVELT_IChar : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;

    virtual uint16_t GetLangId() = 0;
    virtual uint16_t GetPrimaryLanguage() = 0;
    virtual uint8_t GetCharClass(uint8_t ch) = 0;
    // 0, or 78 when the word has characters this language's words may not have. props may be
    // none.
    virtual tagVELTErrorCode CheckWordChars(const char* text, uint32_t* props) = 0;
    virtual uint8_t ToLowerChar(uint8_t ch) = 0;
    virtual uint8_t ToUpperChar(uint8_t ch) = 0;
    // In place; none for none.
    virtual char* ToLower(char* text) = 0;
    virtual char* ToUpper(char* text) = 0;
    virtual int32_t CompareText(const char* a, const char* b) = 0;
    virtual tagVELTErrorCode ApplyCasePattern(char* text, const tagCasePattern* pattern) = 0;
    virtual tagVELTErrorCode GetCasePattern(const char* text, tagCasePattern* pattern) = 0;
    // length: how many of the text's characters the caller compares; textPattern may be none.
    virtual uint32_t MatchCasePattern(const char* text, int32_t length,
                                      const tagCasePattern* textPattern,
                                      const tagCasePattern* dictPattern) = 0;
    // 54 with the needed size (terminator included) when the buffer is too small.
    virtual tagVELTErrorCode GetAlphabet(char* letters, uint32_t* size, int32_t kind) = 0;
    // At most n bytes, terminated at position n or earlier (dest holds n + 1 bytes).
    virtual char* CopyTextN(const char* source, char* dest, int32_t n) = 0;
    virtual int32_t CompareTextN(const char* a, const char* b, int32_t n) = 0;
    // dest holds size bytes and is always terminated. Without the flags of VELT_NORM_ALL it is
    // a plain copy (cut to size - 1 bytes): the lookups rely on that and compare such words in
    // place.
    virtual char* Normalize(const char* source, char* dest, int32_t size, uint32_t flags) = 0;
    virtual uint32_t CompareWords(const char* first, const char* second, uint32_t flags) = 0;
    virtual char* ToInternalText(const char* external, char* dest) = 0;
    virtual char* FromInternalText(const char* internal, char* dest, int32_t size) = 0;
    // A non-empty source copied unchanged; none or empty leaves dest as it is.
    virtual char* CopyText(const char* source, char* dest) = 0;
    // A second slot with the same operation, kept for the slot order.
    virtual char* CopyTextAgain(const char* source, char* dest) = 0;
    // key may be none to ask for the size; 54 with the needed size.
    virtual tagVELTErrorCode MakeSortKey(const char* word, const void* unused, char* key,
                                         uint32_t* size) = 0;
    // Kind 1 the class byte of each byte, kind 2 1 consonant / 2 vowel / 0 other. length -1 means
    // the text with its terminator.
    virtual tagVELTErrorCode GetCharClasses(int32_t kind, const char* text, int32_t length,
                                            uint8_t* out) = 0;
    virtual tagVELTErrorCode Reserved() = 0;

protected:
    ~CVELT_IChar() = default;
};

// The language-neutral class: ASCII letters only, plain bytes as its internal code. Every
// language class inherits what it does not change.
class CVELT_Char : public CVELT_IChar {
public:
    explicit CVELT_Char(CVELT_IUnknown* outer = nullptr, uint16_t langId = 0)
        : CVELT_IChar(outer), langId_(langId) {}

    uint16_t GetLangId() override;
    uint16_t GetPrimaryLanguage() override;
    uint8_t GetCharClass(uint8_t ch) override;
    tagVELTErrorCode CheckWordChars(const char* text, uint32_t* props) override;
    uint8_t ToLowerChar(uint8_t ch) override;
    uint8_t ToUpperChar(uint8_t ch) override;
    char* ToLower(char* text) override;
    char* ToUpper(char* text) override;
    int32_t CompareText(const char* a, const char* b) override;
    tagVELTErrorCode ApplyCasePattern(char* text, const tagCasePattern* pattern) override;
    tagVELTErrorCode GetCasePattern(const char* text, tagCasePattern* pattern) override;
    uint32_t MatchCasePattern(const char* text, int32_t length, const tagCasePattern* textPattern,
                              const tagCasePattern* dictPattern) override;
    tagVELTErrorCode GetAlphabet(char* letters, uint32_t* size, int32_t kind) override;
    char* CopyTextN(const char* source, char* dest, int32_t n) override;
    int32_t CompareTextN(const char* a, const char* b, int32_t n) override;
    char* Normalize(const char* source, char* dest, int32_t size, uint32_t flags) override;
    uint32_t CompareWords(const char* first, const char* second, uint32_t flags) override;
    char* ToInternalText(const char* external, char* dest) override;
    char* FromInternalText(const char* internal, char* dest, int32_t size) override;
    char* CopyText(const char* source, char* dest) override;
    char* CopyTextAgain(const char* source, char* dest) override;
    tagVELTErrorCode MakeSortKey(const char* word, const void* unused, char* key,
                                 uint32_t* size) override;
    tagVELTErrorCode GetCharClasses(int32_t kind, const char* text, int32_t length,
                                    uint8_t* out) override;
    tagVELTErrorCode Reserved() override;

    // External code to internal code; dest must hold the source's length + 1.
    virtual char* ConvertToInternal(const char* source, char* dest);
    // Internal code to external code. At most size - 1 bytes are written and dest is terminated
    // (nothing is written when size is not positive).
    virtual char* ConvertFromInternal(const char* source, char* dest, int32_t size);

protected:
    ~CVELT_Char() = default;

    // The answers of GetCharClass, ToLowerChar and ToUpperChar for every byte.
    struct ByteTables {
        uint8_t cls[256];
        uint8_t lower[256];
        uint8_t upper[256];
    };
    // Called by the constructor of a class whose three per-byte answers are fixed and final (no
    // derived class can answer otherwise): the tables are filled from them once, and the word
    // loops (case, lower and upper case) read them instead of a virtual call per letter.
    void UseByteTables();
    uint8_t ClassOf(uint8_t ch) { return tables_ ? tables_->cls[ch] : GetCharClass(ch); }
    uint8_t LowerOf(uint8_t ch) { return tables_ ? tables_->lower[ch] : ToLowerChar(ch); }
    uint8_t UpperOf(uint8_t ch) { return tables_ ? tables_->upper[ch] : ToUpperChar(ch); }

    uint16_t langId_;

private:
    ByteTables ownTables_ = {};
    const ByteTables* tables_ = nullptr; // none: ask per byte
};

// The English alphabet on the neutral class.
class CVELT_CharEng : public CVELT_Char {
public:
    using CVELT_Char::CVELT_Char;
    tagVELTErrorCode GetAlphabet(char* letters, uint32_t* size, int32_t kind) override;

protected:
    ~CVELT_CharEng() = default;
};

// Common base of the Cyrillic classes; changes nothing of the neutral class.
class CVELT_CharCyr : public CVELT_Char {
public:
    using CVELT_Char::CVELT_Char;

protected:
    ~CVELT_CharCyr() = default;
};

// Compares at most n bytes as unsigned values: 0 where both end together, else the first
// difference (first minus second).
int32_t CompareBytesN(const char* a, const char* b, int32_t n);

// Copies the text, replacing each byte from 0x80 up by table[byte - 0x80]; terminated.
char* TranslateHighBytes(const uint8_t* table, const char* source, char* dest);
// The same, never writing more than size - 1 bytes; nothing for a size below 1.
char* TranslateHighBytesN(const uint8_t* table, const char* source, char* dest, int32_t size);

// The creators' common body: a T with the LANGID given, or with T's own LANGID for 0.
template <class T>
tagVELTErrorCode CreateCharOf(CVELT_IUnknown* outer, CVELT_IChar** out, uint16_t langId) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    T* object = langId ? new (std::nothrow) VeltObject<T>(outer, langId)
                       : new (std::nothrow) VeltObject<T>(outer);
    if (!object) return VELT_E_OUT_OF_MEMORY;
    *out = object;
    return VELT_OK;
}

tagVELTErrorCode CreateCharNeutral(CVELT_IUnknown* outer, CVELT_IChar** out, uint16_t langId);
// The class of a LANGID's primary language; the LANGID is passed on.
tagVELTErrorCode CreateChar(CVELT_IUnknown* outer, CVELT_IChar** out, uint16_t langId);
// strict: 52 for a language without a class of its own, else the neutral class serves.
tagVELTErrorCode CreateCharByLanguage(CVELT_IUnknown* outer, CVELT_IChar** out, uint16_t langId,
                                      int32_t strict);
