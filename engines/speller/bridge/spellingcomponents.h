// The installer component codes of an office's own spelling engine and dictionary, by language
// and office generation (9, or 10 to 12), in the installer's packed form.
#pragma once

#include <cstdint>

struct SpellingComponents {
    const char* engine;
    const char* dictionary;
};

// False for a language without a row or a generation its row has no codes for.
bool FindSpellingComponents(uint16_t language, int generation, SpellingComponents* out);
