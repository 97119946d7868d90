// Letters in the internal letter code of both Cyrillic languages (code page 866 places) that
// their rules compare with, named once; the Ukrainian letters Russian lacks are named beside
// the conversion (store/charclass/charrus.h), and the letters' UTF-16 and code page 1251 values in
// base/cyrillic.h.
#pragma once

namespace velt::rus {

inline constexpr char kA = '\xA0';     // а
inline constexpr char kB = '\xA1';     // б
inline constexpr char kE = '\xA5';     // е
inline constexpr char kZe = '\xA7';    // з
inline constexpr char kI = '\xA8';     // и
inline constexpr char kShort = '\xA9'; // й
inline constexpr char kEn = '\xAD';    // н
inline constexpr char kO = '\xAE';     // о
inline constexpr char kPe = '\xAF';    // п
inline constexpr char kEs = '\xE1';    // с
inline constexpr char kTe = '\xE2';    // т
inline constexpr char kU = '\xE3';     // у
inline constexpr char kSoft = '\xEC';  // ь
inline constexpr char kYu = '\xEE';    // ю
inline constexpr char kYa = '\xEF';    // я

// а е и о у ы ю я
inline constexpr char kVowels[] = "\xA0\xA5\xA8\xAE\xE3\xEB\xEE\xEF";
// п с т ч ш: the letters before which a prefix's last с or з alternates.
inline constexpr char kAlternating[] = "\xAF\xE1\xE2\xE7\xE8";
inline constexpr char kSja[] = "\xE1\xEF"; // ся
inline constexpr char kSj[] = "\xE1\xEC";  // сь

} // namespace velt::rus
