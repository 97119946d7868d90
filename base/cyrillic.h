// The Cyrillic letters the core compares with by code, named once: their UTF-16 code units and
// their code page 1251 bytes, under the same names. The languages' internal letter code has its
// own names beside its conversion (store/charclass/charrus.h).
#pragma once

#include <cstdint>

namespace velt::cyr {

// UTF-16 code units (the Cyrillic block). А..Я and а..я are two runs without gaps; Ё and ё lie
// outside them, and so do the Ukrainian letters.
namespace utf16 {
inline constexpr char16_t kCapitalA = u'А';
inline constexpr char16_t kCapitalYa = u'Я';
inline constexpr char16_t kSmallA = u'а';
inline constexpr char16_t kSmallPe = u'п';
inline constexpr char16_t kSmallEr = u'р';
inline constexpr char16_t kSmallYa = u'я';
inline constexpr char16_t kCapitalYo = u'Ё';
inline constexpr char16_t kSmallYo = u'ё';
inline constexpr char16_t kCapitalGhe = u'Ґ'; // Ukrainian Ґ
inline constexpr char16_t kSmallGhe = u'ґ';
inline constexpr char16_t kCapitalYe = u'Є'; // Ukrainian Є
inline constexpr char16_t kSmallYe = u'є';
inline constexpr char16_t kCapitalI = u'І'; // Ukrainian І
inline constexpr char16_t kSmallI = u'і';
inline constexpr char16_t kCapitalYi = u'Ї';
inline constexpr char16_t kSmallYi = u'ї';

static_assert(kCapitalYa - kCapitalA == 31 && kSmallYa - kSmallA == 31 &&
              kSmallA - kCapitalA == 32);
static_assert(kSmallEr == kSmallPe + 1);
} // namespace utf16

// Code page 1251 bytes. А..я is one run from kCapitalA to kSmallYa; Ё, ё and the Ukrainian
// letters sit among the signs below it.
namespace cp1251 {
inline constexpr uint8_t kCapitalA = 0xC0;
inline constexpr uint8_t kCapitalYa = 0xDF;
inline constexpr uint8_t kSmallA = 0xE0;
inline constexpr uint8_t kSmallPe = 0xEF;
inline constexpr uint8_t kSmallEr = 0xF0;
inline constexpr uint8_t kSmallYa = 0xFF;
inline constexpr uint8_t kCapitalYo = 0xA8;
inline constexpr uint8_t kSmallYo = 0xB8;
inline constexpr uint8_t kCapitalGhe = 0xA5;
inline constexpr uint8_t kSmallGhe = 0xB4;
inline constexpr uint8_t kCapitalYe = 0xAA;
inline constexpr uint8_t kSmallYe = 0xBA;
inline constexpr uint8_t kCapitalI = 0xB2;
inline constexpr uint8_t kSmallI = 0xB3;
inline constexpr uint8_t kCapitalYi = 0xAF;
inline constexpr uint8_t kSmallYi = 0xBF;
} // namespace cp1251

} // namespace velt::cyr
