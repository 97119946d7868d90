// What the grammar engine needs of the module and the system, behind seams the library shell
// fills: the module's own path (the options file lies beside it), its string table, and the
// product registry's list of user dictionaries. Natively the strings come from the compiled-in
// list and the path and the registry are set by the tests.
#pragma once

#include <cstdint>

namespace velt::gram {

// Loads string id in code page 1251 into the buffer (at most size - 1 bytes and a terminator);
// the length written, 0 when the string is missing.
using GramStringLoader = int (*)(uint32_t id, char* buffer, int size);
// The compiled-in list (gram_strings.inc).
int LoadBuiltinString(uint32_t id, char* buffer, int size);
void SetGramStringLoader(GramStringLoader loader); // none: the compiled-in list
int LoadGramString(uint32_t id, char* buffer, int size);
// The same for the table of a language in a module (none: the library's own); a language the
// table lacks falls back as the loader decides.
using GramLanguageStringLoader = int (*)(const void* module, uint16_t language, uint32_t id,
                                         char* buffer, int size);
void SetGramLanguageStringLoader(GramLanguageStringLoader loader); // none: LoadGramString
int LoadGramLanguageString(const void* module, uint16_t language, uint32_t id, char* buffer,
                           int size);

// The library module's full path; empty when it cannot be read.
void SetGramModulePath(const char* path);
const char* GramModulePath();

// One entry of the user-dictionary list of the product registry.
struct GramUserDictionaryEntry {
    char path[260];
    uint32_t flags; // bit 0: the dictionary is switched on ("Active")
};
inline constexpr uint32_t kGramDictionaryActive = 0x1;

// Walks the list: continueWalk 0 restarts it. 0 with the entry filled, 2 when none is left.
class GramUserDictionarySource {
public:
    virtual ~GramUserDictionarySource() = default;
    virtual int32_t Next(int continueWalk, GramUserDictionaryEntry* entry) = 0;
};
// Makes a source for the language, or none (none: no user dictionaries).
using GramUserDictionaryFactory = GramUserDictionarySource* (*)(uint16_t language);
void SetGramUserDictionaryFactory(GramUserDictionaryFactory factory);
GramUserDictionarySource* CreateGramUserDictionarySource(uint16_t language);
// The product registry's list (Windows); none natively.
GramUserDictionaryFactory RegistryUserDictionaryFactory();

} // namespace velt::gram
