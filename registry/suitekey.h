// The suite's registry key names in the per-language layout: "SOFTWARE\Tervalonic" with the
// product, the language and two further levels. A key that does not fit its buffer is never
// formed: a cut key names another key.
#pragma once

#include <cstdint>

#include "base/suitekey.h"

inline constexpr uint32_t kRegistryKeySize = 260; // every key buffer of the library
inline constexpr const char* kSuiteProduct = kSuiteProductName;

// SuiteKey of product, language text, part 1 and part 2, into the caller's buffer. Answers the
// output; none, with the output emptied, when it does not fit.
char* BuildSuiteKey(char* out, uint32_t size, const char* product, const char* languageText,
                    const char* part1, const char* part2);

// The language as the key's decimal level; empty for language 0, which has no level.
void FormatSuiteLanguage(uint16_t language, char (&out)[8]);

// "Products\HOST\VER\TOOL\L": the part of the per-language product tool key after its
// language level. False, with the output emptied, when it does not fit in kRegistryKeySize.
bool FormatProductToolPart(char (&out)[kRegistryKeySize], const char* host, const char* version,
                           const char* tool, uint16_t language);
