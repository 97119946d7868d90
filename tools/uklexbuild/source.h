// The whole spell-uk source of a folder (the unpacked tarball): src/Affix/uk_affix.tag and the
// lists of src/Dictionary that make the tagged dictionary.
#pragma once

#include <string>
#include <vector>

#include "tools/uklexbuild/affixes.h"
#include "tools/uklexbuild/wordlists.h"

namespace velt::uklexbuild {

struct SpellUkSource {
    AffixTable affixes;
    std::vector<ListEntry> entries; // in the order of SourceLists(), each file's in its order
};

// False with a message naming the file (and line) that is missing or damaged.
bool ReadSpellUk(const std::string& folder, SpellUkSource* source, std::string* error);

} // namespace velt::uklexbuild
