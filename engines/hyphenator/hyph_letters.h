// Letters of the hyphenation engine: the letter class table of the build's language and the
// conversion of UTF-8 table text into the engine's letter code.
//
// The engine works in the internal code of the language's character class: code page 866
// positions for the Russian letters (Ё and ё have become Е and е before they reach the engine);
// the Ukrainian build adds і 0xD8, І 0xDC, ї 0xC8, Ї 0xD7, є 0xDB, Є 0xDA (ґ and Ґ have become
// г and Г). The compiled-in tables are written in UTF-8 and converted at compile time, so the
// source shows the letters and the binary holds the codes.
#pragma once

#include <array>
#include <cstdint>

#ifndef VELT_HYPH_UKRAINIAN
#error "VELT_HYPH_UKRAINIAN must be 0 (Russian build) or 1 (Ukrainian build)"
#endif

inline constexpr bool kHyphUkrainian = VELT_HYPH_UKRAINIAN != 0;

// Class indexes of the letter class table.
enum HyphLetterKind : uint8_t {
    kHyphNotLetter = 0,
    kHyphVowel = 1,
    kHyphConsonant = 2,
    kHyphOtherLetter = 3, // й ъ ь
};

// One entry per byte 0x80-0xFF.
struct HyphLetterClass {
    uint8_t vowel;
    uint8_t consonant;
    uint8_t other;
    uint8_t code;       // the lower-case letter for a letter, else the byte itself
    uint8_t classIndex; // HyphLetterKind
};
static_assert(sizeof(HyphLetterClass) == 5);

// Letter codes and bytes the engine and its tests name.
namespace hyphcode {
inline constexpr uint8_t Ie = 0xA5;       // е
inline constexpr uint8_t En = 0xAD;       // н
inline constexpr uint8_t Zhe = 0xA6;      // ж
inline constexpr uint8_t Hard = 0xEA;     // ъ
inline constexpr uint8_t UkrI = 0xD8;     // і
inline constexpr uint8_t UkrYi = 0xC8;    // ї
inline constexpr uint8_t UkrYe = 0xDB;    // є
inline constexpr uint8_t UkrCapI = 0xDC;  // І
inline constexpr uint8_t UkrCapYi = 0xD7; // Ї
inline constexpr uint8_t UkrCapYe = 0xDA; // Є
inline constexpr uint8_t Apostrophe = 0x27;
inline constexpr uint8_t MiddleDot = 0xFA; // the second-class break mark
} // namespace hyphcode

namespace hyphdetail {

constexpr std::array<HyphLetterClass, 128> MakeLetterClasses() {
    std::array<HyphLetterClass, 128> table{};
    for (int b = 0x80; b <= 0xFF; ++b)
        table[b - 0x80] = {0, 0, 0, static_cast<uint8_t>(b), 0};
    auto set = [&table](uint8_t upper, uint8_t lower, HyphLetterKind kind) {
        for (uint8_t b : {upper, lower}) {
            HyphLetterClass& e = table[b - 0x80];
            e.vowel = kind == kHyphVowel;
            e.consonant = kind == kHyphConsonant;
            e.other = kind == kHyphOtherLetter;
            e.code = lower;
            e.classIndex = kind;
        }
    };
    // а-я in alphabet order (without ё), with their kinds.
    constexpr char kinds[] = "VCCCCVCCVOCCCCVCCCCVCCCCCCOVOVVV";
    for (int i = 0; i < 32; ++i) {
        uint8_t lower = static_cast<uint8_t>(i < 16 ? 0xA0 + i : 0xE0 + (i - 16));
        uint8_t upper = static_cast<uint8_t>(0x80 + i);
        HyphLetterKind kind = kinds[i] == 'V'   ? kHyphVowel
                              : kinds[i] == 'C' ? kHyphConsonant
                                                : kHyphOtherLetter;
        set(upper, lower, kind);
    }
    if (kHyphUkrainian) {
        set(hyphcode::UkrCapI, hyphcode::UkrI, kHyphVowel);
        set(hyphcode::UkrCapYi, hyphcode::UkrYi, kHyphVowel);
        set(hyphcode::UkrCapYe, hyphcode::UkrYe, kHyphVowel);
    }
    return table;
}

} // namespace hyphdetail

inline constexpr std::array<HyphLetterClass, 128> kHyphLetterClasses =
    hyphdetail::MakeLetterClasses();

// The letter code of any byte: a byte below 0x80 is not a letter and stays itself.
constexpr uint8_t HyphLetterCode(uint8_t b) {
    return b < 0x80 ? b : kHyphLetterClasses[b - 0x80].code;
}

constexpr uint8_t HyphClassIndex(uint8_t b) {
    return b < 0x80 ? uint8_t{kHyphNotLetter} : kHyphLetterClasses[b - 0x80].classIndex;
}

// Converts UTF-8 text (Cyrillic of both languages, '·' for the mark 0xFA, ASCII) into the
// internal code. Returns the length written (without a terminator), or -1 for a character
// the code has no place for or a text longer than capacity.
constexpr int HyphCodeFromUtf8(const char* text, uint8_t* out, int capacity) {
    int length = 0;
    for (int i = 0; text[i] != 0;) {
        uint8_t c0 = static_cast<uint8_t>(text[i]);
        uint8_t b = 0;
        if (c0 < 0x80) {
            b = c0;
            i += 1;
        } else {
            uint8_t c1 = static_cast<uint8_t>(text[i + 1]);
            if ((c1 & 0xC0) != 0x80) return -1;
            uint32_t u = (static_cast<uint32_t>(c0 & 0x1F) << 6) | (c1 & 0x3F);
            if ((c0 & 0xE0) != 0xC0) return -1;
            i += 2;
            if (u >= 0x410 && u <= 0x42F)
                b = static_cast<uint8_t>(0x80 + (u - 0x410)); // А-Я
            else if (u >= 0x430 && u <= 0x43F)
                b = static_cast<uint8_t>(0xA0 + (u - 0x430)); // а-п
            else if (u >= 0x440 && u <= 0x44F)
                b = static_cast<uint8_t>(0xE0 + (u - 0x440)); // р-я
            else if (u == 0x456)
                b = hyphcode::UkrI;
            else if (u == 0x457)
                b = hyphcode::UkrYi;
            else if (u == 0x454)
                b = hyphcode::UkrYe;
            else if (u == 0x406)
                b = hyphcode::UkrCapI;
            else if (u == 0x407)
                b = hyphcode::UkrCapYi;
            else if (u == 0x404)
                b = hyphcode::UkrCapYe;
            else if (u == 0xB7)
                b = hyphcode::MiddleDot;
            else
                return -1;
        }
        if (length >= capacity) return -1;
        out[length++] = b;
    }
    return length;
}
