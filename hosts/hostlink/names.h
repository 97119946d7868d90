// The names every host family derives from a tool kind and a language: tool codes, the tool key
// names of the registry entries, the two-letter language codes and dictionary-type codes of the
// lexicon file names, and the suite's module file names. Kinds and languages the tables lack
// have no name (nullptr, or an empty language code), never a made-up one.
#pragma once

#include <cstdint>

namespace hostlink {

// The tool kinds every family export takes. Kind 4 is a second number for hyphenation: it has a
// tool code and a hyphenator module but no tool key name.
namespace toolkind {
inline constexpr int kSpelling = 0;
inline constexpr int kGrammar = 1;
inline constexpr int kThesaurus = 2;
inline constexpr int kHyphenation = 3;
inline constexpr int kHyphenationAlt = 4;
} // namespace toolkind

inline bool IsHyphenationKind(int kind) {
    return kind == toolkind::kHyphenation || kind == toolkind::kHyphenationAlt;
}

// The name variant a family passes: variant 2 names hyphenation "Hyphenation", every other
// variant "Hyphenate".
inline constexpr int kHyphenationNameVariant = 2;

// Path and key buffers of the family exports and their callers.
inline constexpr uint32_t kPathSize = 260;

// "SP", "GR", "TH", "HY" (kinds 3 and 4); none for other kinds.
const char* GetToolCode(int kind);
// "Spelling", "Grammar", "Thesaurus", "Hyphenate" or "Hyphenation"; none for kind 4 and others.
const char* GetToolKeyName(int kind, int nameVariant);
// The two-letter code of the lexicon file names; "" for a language without one.
const char* GetLanguageCode(int language);
// Dictionary types 0 to 12: the subkey name ("Normal" ...) and the four-letter file-name code
// ("NORM" ...); none above 12.
inline constexpr int kDictionaryTypeCount = 13;
inline constexpr int kNormalDictionaryType = 0;
const char* GetDictionaryTypeName(int type);
const char* GetDictionaryTypeCode(int type);
// 0 "Engine", 1 "Dictionary"; none above 1.
inline constexpr int kEngineValue = 0;
inline constexpr int kDictionaryValue = 1;
const char* GetEntryValueName(int which);

// With a dictionary-type code, the lexicon file: tool code, language code and type code, then
// ".LEX" (SPRUNORM.LEX). Without one, the tool's module: "spellbridge.dll", "SYNTAXER.DLL",
// "synonymer.dll", or the language's hyphenator library; a language without a hyphenator gets a
// name no module of the suite carries, so that its files are simply missing. Answers 1; 0, with
// the output emptied, for a kind without a tool code or a name that does not fit size bytes.
int GetToolFileName(int kind, int language, char* out, uint32_t size, const char* typeCode);

// The first place of the pattern in the text, letters compared without regard to case (ASCII);
// none when either is missing or the pattern does not occur. An empty pattern is found at once.
const char* FindTextNoCase(const char* text, const char* pattern);

} // namespace hostlink
