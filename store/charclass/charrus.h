// The Russian and Ukrainian character classes and their internal letter code.
//
// Internal code: ASCII stays ASCII (the hyphen and the apostrophe take part in words); the
// Russian letters stand where code page 866 has them (А-П 0x80-0x8F, Р-Я 0x90-0x9F, а-п
// 0xA0-0xAF, р-я 0xE0-0xEF). Ё and ё have no letter of their own and come in as Е and е; the
// bytes 0xF0 and 0xF1 still go out as Ё and ё. The Ukrainian letters that Russian lacks sit in the
// pseudo-graphics range of code page 866 (constants below). Dictionaries, morphology tables and
// word packings of both languages work in this code; text crosses the interface in code page
// 1251 (ToInternalText, FromInternalText).
#pragma once

#include <cstdint>

#include "store/charclass/charclass.h"

// Internal codes of the Ukrainian letters outside the Russian ranges.
inline constexpr uint8_t VELT_UKR_CAPITAL_GHE = 0xB0; // Ґ
inline constexpr uint8_t VELT_UKR_SMALL_GHE = 0xB1;   // ґ
inline constexpr uint8_t VELT_UKR_CAPITAL_YE = 0xDA;  // Є
inline constexpr uint8_t VELT_UKR_SMALL_YE = 0xDB;    // є
inline constexpr uint8_t VELT_UKR_CAPITAL_I = 0xDC;   // І
inline constexpr uint8_t VELT_UKR_SMALL_I = 0xD8;     // і
inline constexpr uint8_t VELT_UKR_CAPITAL_YI = 0xD7;  // Ї
inline constexpr uint8_t VELT_UKR_SMALL_YI = 0xC8;    // ї

// The code page 866 places of Ё and ё: never made by the conversion in, shown as Ё and ё.
inline constexpr uint8_t VELT_CYR_CAPITAL_YO = 0xF0;
inline constexpr uint8_t VELT_CYR_SMALL_YO = 0xF1;

// Byte-wise conversion between code page 1251 and the internal code; bytes below 0x80 stay.
uint8_t RusToInternal(uint8_t external);
uint8_t RusToExternal(uint8_t internal);
uint8_t UkrToInternal(uint8_t external);
uint8_t UkrToExternal(uint8_t internal);

// The Ukrainian alphabetical weight of an internal byte: four times the byte, the apostrophe
// 1020, and each Ukrainian letter four times the letter it follows plus its rank (1, or 2 for Ї
// and ї), so weight / 4 is the base letter and weight % 4 the rank.
uint16_t UkrLetterWeight(uint8_t internal);

// Compares by Ukrainian weight at most limit positions (a text that has ended weighs 0); the
// first difference (first minus second), 0 when the texts end together or the limit is reached.
int32_t CompareUkrWeights(const char* a, const char* b, int32_t limit);

// Its texts compare as the neutral class's, so it answers VELT_IID_BYTE_TEXT_ORDER (a class
// derived from it that folds or orders otherwise must refuse the id).
//
// Its letter classes and case partners are fixed tables, final, so the word loops of the neutral
// class read them from byte tables (UseByteTables).
class CVELT_CharRus : public CVELT_CharCyr {
public:
    explicit CVELT_CharRus(CVELT_IUnknown* outer = nullptr, uint16_t langId = 1049);

    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;

    uint8_t GetCharClass(uint8_t ch) final;
    uint8_t ToLowerChar(uint8_t ch) final;
    uint8_t ToUpperChar(uint8_t ch) final;
    tagVELTErrorCode GetAlphabet(char* letters, uint32_t* size, int32_t kind) override;
    // Kind 2 also gives the Russian letters: 2 vowel, 4 hard or soft sign, 1 other.
    tagVELTErrorCode GetCharClasses(int32_t kind, const char* text, int32_t length,
                                    uint8_t* out) override;
    char* ConvertToInternal(const char* source, char* dest) override;
    char* ConvertFromInternal(const char* source, char* dest, int32_t size) override;

protected:
    ~CVELT_CharRus() = default;
};

// Ukrainian: Ъ Ы Э and ъ ы э are not letters; the alphabetical order puts Ґ Є І Ї after Г Е И
// (Ї after І), and folding (CopyTextN, Normalize, the first level of the sort key) treats Ґ as Г
// and drops apostrophes. Its letter classes and case partners are final tables, as the Russian
// class's.
class CVELT_CharUkr : public CVELT_CharCyr {
public:
    explicit CVELT_CharUkr(CVELT_IUnknown* outer = nullptr, uint16_t langId = 1058);

    uint8_t GetCharClass(uint8_t ch) final;
    uint8_t ToLowerChar(uint8_t ch) final;
    uint8_t ToUpperChar(uint8_t ch) final;
    // Folded texts by weight first, then the texts as they are.
    int32_t CompareText(const char* a, const char* b) override;
    tagVELTErrorCode GetAlphabet(char* letters, uint32_t* size, int32_t kind) override;
    // The folding copy: apostrophes dropped (they do not count towards n), Ґ ґ as Г г.
    char* CopyTextN(const char* source, char* dest, int32_t n) override;
    // By weight, at most 64 bytes, without folding.
    int32_t CompareTextN(const char* a, const char* b, int32_t n) override;
    // Flag 0x2000 the folding copy; 0x1000 only Ґ ґ as Г г; else a plain bounded copy.
    char* Normalize(const char* source, char* dest, int32_t size, uint32_t flags) override;
    // Three levels: base letters in lower case without apostrophes, 0x01, the ranks, 0x01, the
    // base letters in their case with the apostrophes, NUL. 54 first with the estimate 3L + 3,
    // then with the exact size.
    tagVELTErrorCode MakeSortKey(const char* word, const void* unused, char* key,
                                 uint32_t* size) override;
    // Kind 2 also gives the Ukrainian letters: 2 vowel, 1 other (no sign class).
    tagVELTErrorCode GetCharClasses(int32_t kind, const char* text, int32_t length,
                                    uint8_t* out) override;
    // Also turns the grave accent, typed for the apostrophe, into the apostrophe.
    char* ConvertToInternal(const char* source, char* dest) override;
    char* ConvertFromInternal(const char* source, char* dest, int32_t size) override;

protected:
    ~CVELT_CharUkr() = default;
};

// Creators: LANGID 1049 or 1058, replaced by a non-zero langId; 6 when out of memory (the out
// pointer is then none).
tagVELTErrorCode CreateCharRus(CVELT_IUnknown* outer, CVELT_IChar** out, uint16_t langId);
tagVELTErrorCode CreateCharUkr(CVELT_IUnknown* outer, CVELT_IChar** out, uint16_t langId);
