/*
 * Loads a spell-uk folder into one SpellUkSource, the affix table first and then each word list,
 * stopping at the first file that fails.
 */
#include "tools/uklexbuild/source.h"

#include <fstream>
#include <sstream>

namespace velt::uklexbuild {
namespace {

bool ReadText(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    // An empty file sets failbit on bytes, not on in, so it gives an empty text and no error.
    bytes << in.rdbuf();
    *text = bytes.str();
    return static_cast<bool>(in) || in.eof();
}

} // namespace

bool ReadSpellUk(const std::string& folder, SpellUkSource* source, std::string* error) {
    std::string text;
    const std::string affixes = folder + "/src/Affix/uk_affix.tag";
    if (!ReadText(affixes, &text)) {
        *error = "cannot read " + affixes;
        return false;
    }
    if (!source->affixes.Read(text, "uk_affix.tag", error)) return false;
    // A failure before this point keeps the entries of an earlier call; a later one can leave a
    // partial list.
    source->entries.clear();
    for (const std::string& name : SourceLists()) {
        const std::string path = folder + "/src/Dictionary/" + name;
        if (!ReadText(path, &text)) {
            *error = "cannot read " + path;
            return false;
        }
        if (!ReadList(text, name, &source->entries, error)) return false;
    }
    return true;
}

} // namespace velt::uklexbuild
