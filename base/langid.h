// The 16-bit Windows language identifier (LANGID) the whole core passes around: predicates, the
// ANSI code page and GDI character set of a language, and the built-in user-interface words
// (message-box button captions, language names) with the system's locale data as fallback.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr uint16_t kAnyLangId = 0xFFFF;

// The primary language: the low 10 bits.
constexpr uint16_t PrimaryLangId(uint16_t langId) {
    return static_cast<uint16_t>(langId & 0x3FF);
}

// The primary languages the language modules caption their tables in.
namespace primarylang {
inline constexpr uint16_t kGerman = 0x07;
inline constexpr uint16_t kEnglish = 0x09;
inline constexpr uint16_t kSpanish = 0x0A;
inline constexpr uint16_t kFrench = 0x0C;
inline constexpr uint16_t kItalian = 0x10;
inline constexpr uint16_t kPortuguese = 0x16;
inline constexpr uint16_t kRussian = 0x19;
inline constexpr uint16_t kUkrainian = 0x22;
} // namespace primarylang

// Specific: a primary language other than 0, and not "any language" (0xFFFF).
constexpr bool IsSpecificLangId(uint16_t langId) {
    return PrimaryLangId(langId) != 0 && langId != kAnyLangId;
}
constexpr bool IsNeutralLangId(uint16_t langId) {
    return !IsSpecificLangId(langId);
}
constexpr uint16_t LangIdOrDefault(uint16_t langId, uint16_t defaultLangId) {
    return IsNeutralLangId(langId) ? defaultLangId : langId;
}
constexpr uint16_t NeutralLangIdToZero(uint16_t langId) {
    return LangIdOrDefault(langId, 0);
}
constexpr uint16_t NeutralLangIdToAny(uint16_t langId) {
    return LangIdOrDefault(langId, kAnyLangId);
}
// Two LANGIDs name the same language when their primary languages are equal.
constexpr bool IsSameLanguage(uint16_t a, uint16_t b) {
    return PrimaryLangId(a) == PrimaryLangId(b);
}

// The ANSI code page of a language: the built-in table by primary language, then the exact-LANGID
// table, then the system's locale data (LOCALE_IDEFAULTANSICODEPAGE); 0 when unknown.
uint32_t GetAnsiCodePageOfLangId(uint16_t langId);
// The GDI character set of a code page; 1 (DEFAULT_CHARSET) for any code page not listed.
uint32_t GetCharsetOfCodePage(uint32_t codePage);
uint32_t GetCharsetOfLangId(uint16_t langId);

// Message-box button captions.
namespace caption {
inline constexpr int32_t Ok = 0;
inline constexpr int32_t Cancel = 1;
inline constexpr int32_t Abort = 2;
inline constexpr int32_t Retry = 3;
inline constexpr int32_t Ignore = 4;
inline constexpr int32_t Yes = 5;
inline constexpr int32_t No = 6;
inline constexpr int32_t Close = 7;
inline constexpr int32_t Help = 8;
} // namespace caption

// The caption in the code page of the row's language (1252 for English, French, German and
// Spanish, 1251 for Russian and Ukrainian); the row of the user-interface language, else English.
// When n > 0 the destination is first made empty. n = 0: the caption's length; else the caption
// cut to n - 1 bytes and terminated, and the bytes written with the terminator. An index outside
// 0..8 answers 0.
int64_t GetButtonCaption(int32_t index, char* dst, size_t n, uint16_t uiLangId);
// The same converted to UTF-16 with the code page of the user-interface LANGID; the result is
// GetButtonCaption's.
int64_t GetButtonCaptionW(int32_t index, char16_t* dst, size_t n, uint16_t uiLangId);

// Locale name kinds.
namespace namekind {
inline constexpr int32_t NativeLanguage = 0;
inline constexpr int32_t EnglishLanguage = 1;
inline constexpr int32_t LocalizedLanguageShort = 2; // cut before its parenthesis
inline constexpr int32_t NativeCountry = 3;
inline constexpr int32_t EnglishCountry = 4;
inline constexpr int32_t LocalizedCountry = 5;
inline constexpr int32_t LocalizedLanguage = 6;
inline constexpr int32_t LocalizedLanguage7 = 7;
inline constexpr int32_t LocalizedLanguage8 = 8;
} // namespace namekind

// GetLocaleInfo types the name kinds ask for.
namespace localeinfo {
inline constexpr uint32_t SLanguage = 0x2;
inline constexpr uint32_t SNativeLangName = 0x4;
inline constexpr uint32_t SCountry = 0x6;
inline constexpr uint32_t SNativeCtryName = 0x8;
inline constexpr uint32_t SEngLanguage = 0x1001;
inline constexpr uint32_t SEngCountry = 0x1002;
inline constexpr uint32_t IDefaultAnsiCodePage = 0x1004;
} // namespace localeinfo

// The display name of a language for a user interface: kinds 0 (name) and 6 (name with country)
// from the built-in tables of the user interfaces 1049, 1058 and 1031, in that interface's code
// page; otherwise (and for every other kind) the system's locale name (kind 0 as 1, 6 as 7).
// Delivered as GetButtonCaption delivers a caption.
int64_t GetLanguageDisplayName(uint16_t langId, int32_t kind, char* dst, size_t n,
                               uint16_t uiLangId);
// A locale name of the kind (0..8) from the system; 0 and an empty destination for any other.
// Kind 2 with n > 0 keeps only the name before a parenthesis and answers its length.
int64_t GetLocaleLanguageName(uint16_t langId, int32_t kind, char* dst, size_t n);
// One locale information string from the system, read into 128 characters with the terminator:
// n = 0 its length; else cut to n - 1 bytes, terminated, and the bytes written with the
// terminator. 0 and an empty destination when the system has none or the type is 0.
int64_t GetLocaleString(uint16_t langId, uint32_t type, char* dst, size_t n);
