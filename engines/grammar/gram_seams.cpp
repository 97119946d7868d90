/*
 * Routes requests for strings, the module path and user dictionaries through hooks held in
 * file-level variables. A language string falls back to LoadGramString when no language loader is
 * set, and that falls back to the compiled-in list, whose UTF-8 texts are converted to code page
 * 1251 on each request. The setters take no lock, so set the hooks before other threads use the
 * getters.
 */
#include "engines/grammar/gram_seams.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/cyrillic.h"

namespace velt::gram {
namespace {

struct BuiltinString {
    uint32_t id;
    const char* utf8;
};

const BuiltinString kBuiltinStrings[] = {
#define GRAM_STRING(id, text) {id, text},
#include "engines/grammar/gram_strings.inc"
#undef GRAM_STRING
};

// The strings hold ASCII and the Russian letters only.
std::string Utf8ToCp1251(const char* utf8) {
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p) {
        uint32_t code = *p++;
        // Joins a lead byte with one continuation byte: 0xD0 0x90 gives 0x10 << 6 | 0x10 = 0x410,
        // the capital A, stored as one byte.
        if (code >= 0xC0 && (*p & 0xC0) == 0x80) {
            code = (code & 0x1F) << 6 | (*p++ & 0x3F);
        }
        if (code < 0x80)
            out.push_back(static_cast<char>(code));
        else if (code >= velt::cyr::utf16::kCapitalA && code <= velt::cyr::utf16::kSmallYa)
            out.push_back(static_cast<char>(code - velt::cyr::utf16::kCapitalA +
                                            velt::cyr::cp1251::kCapitalA));
        else if (code == velt::cyr::utf16::kCapitalYo)
            out.push_back(static_cast<char>(velt::cyr::cp1251::kCapitalYo));
        else if (code == velt::cyr::utf16::kSmallYo)
            out.push_back(static_cast<char>(velt::cyr::cp1251::kSmallYo));
        else
            out.push_back('?');
    }
    return out;
}

GramStringLoader g_loader = nullptr;
GramLanguageStringLoader g_languageLoader = nullptr;
std::string g_modulePath;
GramUserDictionaryFactory g_factory = nullptr;

} // namespace

int LoadBuiltinString(uint32_t id, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = '\0';
    for (const BuiltinString& entry : kBuiltinStrings) {
        if (entry.id != id) continue;
        const std::string text = Utf8ToCp1251(entry.utf8);
        // One byte is kept for the terminator, so a longer text is cut: with size 5 a text of 8
        // bytes returns 4.
        const size_t length = std::min(text.size(), static_cast<size_t>(size - 1));
        std::memcpy(buffer, text.data(), length);
        buffer[length] = '\0';
        return static_cast<int>(length);
    }
    return 0;
}

void SetGramStringLoader(GramStringLoader loader) {
    g_loader = loader;
}

int LoadGramString(uint32_t id, char* buffer, int size) {
    return g_loader ? g_loader(id, buffer, size) : LoadBuiltinString(id, buffer, size);
}

void SetGramLanguageStringLoader(GramLanguageStringLoader loader) {
    g_languageLoader = loader;
}

int LoadGramLanguageString(const void* module, uint16_t language, uint32_t id, char* buffer,
                           int size) {
    // Checked here so that a loader is not called without room for at least the terminator.
    if (!buffer || size <= 0) return 0;
    return g_languageLoader ? g_languageLoader(module, language, id, buffer, size)
                            : LoadGramString(id, buffer, size);
}

void SetGramModulePath(const char* path) {
    g_modulePath = path ? path : "";
}

// The pointer holds only until the next SetGramModulePath, which may reallocate the string.
const char* GramModulePath() {
    return g_modulePath.c_str();
}

void SetGramUserDictionaryFactory(GramUserDictionaryFactory factory) {
    g_factory = factory;
}

GramUserDictionarySource* CreateGramUserDictionarySource(uint16_t language) {
    return g_factory ? g_factory(language) : nullptr;
}

} // namespace velt::gram
