// The character classes of the West European languages (German, Spanish, French, Italian,
// Portuguese, English). One implementation is driven by one table of the accented and ligature
// letters; each letter carries the languages it belongs to, and each class object carries two
// language masks: the letters of its own language, and the letters it accepts in words.
//
// Internal letter code: each accented letter and its case partner stand side by side from 0xB0
// up; ASCII stays ASCII. Text crosses the interface in code page 1252 (ToInternalText,
// FromInternalText).
#pragma once

#include <cstdint>

#include "store/charclass/charclass.h"

// Language bits of the letter table and of the class masks.
inline constexpr uint8_t VELT_EURO_DEU = 0x01;
inline constexpr uint8_t VELT_EURO_ESP = 0x02;
inline constexpr uint8_t VELT_EURO_FRA = 0x04;
inline constexpr uint8_t VELT_EURO_ITA = 0x08;
inline constexpr uint8_t VELT_EURO_ENG = 0x10; // every table letter carries it
inline constexpr uint8_t VELT_EURO_PRT = 0x20;

// Internal codes of the French aspirated h; they come only from dictionary data and convert to
// the plain letters H and h.
inline constexpr uint8_t VELT_EURO_MARKED_H = 0xDC;
inline constexpr uint8_t VELT_EURO_MARKED_SMALL_H = 0xE0;

// Letter table look-ups by internal code.
bool IsEuroLetter(uint8_t internal);
// Language bits of a table letter; 0 for any other byte.
uint8_t EuroLetterLanguages(uint8_t internal);
// The one base letter a table letter folds to; 0 for a ligature letter (it folds to two letters)
// and for a byte that is not a table letter.
uint8_t EuroBaseLetter(uint8_t internal);
// Writes what a byte folds to (a table letter its base letter or its two ligature letters, any
// other byte itself) and returns how many bytes that is (1 or 2).
int EuroFoldLetter(uint8_t internal, char out[2]);
// True for the consonant letters of the table (Ç Ñ marked H Š ß with their partners).
bool IsEuroConsonant(uint8_t internal);
uint8_t EuroToExternal(uint8_t internal);
uint8_t EuroToInternal(uint8_t external);

// Compares the texts with every table letter replaced by its base letter(s); case is kept.
int32_t CompareFoldedEuroText(const char* a, const char* b);

class CVELT_CharEuro : public CVELT_CharEng {
public:
    explicit CVELT_CharEuro(CVELT_IUnknown* outer = nullptr);

    uint8_t GetCharClass(uint8_t ch) override;
    uint8_t ToLowerChar(uint8_t ch) override;
    uint8_t ToUpperChar(uint8_t ch) override;
    int32_t CompareText(const char* a, const char* b) override;
    tagVELTErrorCode GetAlphabet(char* letters, uint32_t* size, int32_t kind) override;
    char* CopyTextN(const char* source, char* dest, int32_t n) override;
    char* Normalize(const char* source, char* dest, int32_t size, uint32_t flags) override;
    tagVELTErrorCode MakeSortKey(const char* word, const void* unused, char* key,
                                 uint32_t* size) override;
    tagVELTErrorCode GetCharClasses(int32_t kind, const char* text, int32_t length,
                                    uint8_t* out) override;
    char* ConvertToInternal(const char* source, char* dest) override;
    char* ConvertFromInternal(const char* source, char* dest, int32_t size) override;

    uint8_t AcceptedLanguages() const { return accepted_; }
    uint8_t OwnLanguages() const { return own_; }
    bool FrenchOrder() const { return frenchOrder_ != 0; }

protected:
    CVELT_CharEuro(CVELT_IUnknown* outer, uint16_t langId, uint8_t accepted, uint8_t own,
                   uint8_t frenchOrder);
    ~CVELT_CharEuro() = default;

    uint8_t accepted_;
    uint8_t own_;
    uint8_t frenchOrder_;
};

class CVELT_CharDeu : public CVELT_CharEuro {
public:
    explicit CVELT_CharDeu(CVELT_IUnknown* outer = nullptr, uint16_t langId = 1031)
        : CVELT_CharEuro(outer, langId, VELT_EURO_DEU, VELT_EURO_DEU, 0) {}

protected:
    ~CVELT_CharDeu() = default;
};

class CVELT_CharEsp : public CVELT_CharEuro {
public:
    explicit CVELT_CharEsp(CVELT_IUnknown* outer = nullptr, uint16_t langId = 1034)
        : CVELT_CharEuro(outer, langId, VELT_EURO_ESP, VELT_EURO_ESP, 0) {}

protected:
    ~CVELT_CharEsp() = default;
};

// French order and typesetting (store/charclass/charfra.cpp): ties of the folded comparison are
// broken from the end of the word, accents may be left off capitals, and the aspirated-h codes
// read as plain h.
class CVELT_CharFra : public CVELT_CharEuro {
public:
    explicit CVELT_CharFra(CVELT_IUnknown* outer = nullptr, uint16_t langId = 1036)
        : CVELT_CharEuro(outer, langId, VELT_EURO_FRA, VELT_EURO_FRA, 1) {}

    // The folded comparison; on a tie the last differing byte from the end decides.
    int32_t CompareText(const char* a, const char* b) override;
    // 0x8000: the accents off French capitals only; other flags the base's (0x3000 of them). A
    // leading aspirated-h code becomes H or h.
    char* Normalize(const char* source, char* dest, int32_t size, uint32_t flags) override;
    // 0x10000000 with the flag that made the text's word (first) match the dictionary's
    // (second); 0 when they do not, and for words of 64 bytes or more.
    uint32_t CompareWords(const char* first, const char* second, uint32_t flags) override;

protected:
    ~CVELT_CharFra() = default;
};

class CVELT_CharIta : public CVELT_CharEuro {
public:
    explicit CVELT_CharIta(CVELT_IUnknown* outer = nullptr, uint16_t langId = 1040)
        : CVELT_CharEuro(outer, langId, VELT_EURO_ITA, VELT_EURO_ITA, 0) {}

protected:
    ~CVELT_CharIta() = default;
};

class CVELT_CharPrt : public CVELT_CharEuro {
public:
    explicit CVELT_CharPrt(CVELT_IUnknown* outer = nullptr, uint16_t langId = 2070)
        : CVELT_CharEuro(outer, langId, VELT_EURO_PRT, VELT_EURO_PRT, 0) {}

protected:
    ~CVELT_CharPrt() = default;
};

// English owns every table letter but accepts none of them as its own word letters.
class CVELT_CharEngEuro : public CVELT_CharEuro {
public:
    explicit CVELT_CharEngEuro(CVELT_IUnknown* outer = nullptr, uint16_t langId = 1033)
        : CVELT_CharEuro(outer, langId, 0, VELT_EURO_ENG, 0) {}

protected:
    ~CVELT_CharEngEuro() = default;
};

// Creators: a non-zero LANGID replaces the class's default.
tagVELTErrorCode CreateCharDeu(CVELT_IUnknown* outer, CVELT_IChar** out, uint16_t langId);
tagVELTErrorCode CreateCharEsp(CVELT_IUnknown* outer, CVELT_IChar** out, uint16_t langId);
tagVELTErrorCode CreateCharFra(CVELT_IUnknown* outer, CVELT_IChar** out, uint16_t langId);
tagVELTErrorCode CreateCharIta(CVELT_IUnknown* outer, CVELT_IChar** out, uint16_t langId);
tagVELTErrorCode CreateCharPrt(CVELT_IUnknown* outer, CVELT_IChar** out, uint16_t langId);
tagVELTErrorCode CreateCharEngEuro(CVELT_IUnknown* outer, CVELT_IChar** out, uint16_t langId);
