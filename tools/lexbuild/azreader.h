// Reader of the OpenCorpora lexicon in the form the npm package "az" ships it (folder dicts/):
// the completion DAWG of all word forms (words.dawg), the paradigms (paradigms.array) and the
// string tables (suffixes.json, gramtab-opencorpora-int.json). A lexeme is a paradigm and a
// stem; its forms are prefix + stem + suffix for each (suffix, tag, prefix) of the paradigm, so
// the reader hands out only the words of form 0 and the forms are rebuilt from the paradigm.
//
// Every read checks its bounds: a damaged or cut file gives an error text, never a read past
// the data.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/lexcore/lexout.h"

namespace velt::lexbuild {

using lexcore::ReadFileBytes;

// One form of a paradigm: indexes into the suffix, tag and prefix tables.
struct AzForm {
    uint16_t suffix = 0;
    uint16_t tag = 0;
    uint16_t prefix = 0;
};

// The prefixes of the paradigms, in the order the compiler of the package used.
inline const std::vector<std::string>& AzPrefixes() {
    static const std::vector<std::string> prefixes = {"", "\xEF\xEE", "\xED\xE0\xE8"}; // по, наи
    return prefixes;
}

struct AzLexicon {
    // Texts in code page 1251, as the DAWG holds its words.
    std::vector<std::string> suffixes;
    std::vector<std::string> tags; // "POS,feature,... feature,..."
    std::vector<std::vector<AzForm>> paradigms;
};

// A JSON array of strings (UTF-8 in the file) as code page 1251 texts; false with a message
// for anything else or a character 1251 cannot hold.
bool ParseStringArray(const std::string& json, std::vector<std::string>* out, std::string* error);
// paradigms.array: u16 count, then per paradigm a u16 length 3n and n suffix, n tag and n
// prefix indexes.
bool ParseParadigms(const std::vector<uint8_t>& bytes, std::vector<std::vector<AzForm>>* out,
                    std::string* error);

// Calls visit(key) for every key of a dawgdic dictionary with its completion guide, in the
// guide's order; false with a message for a damaged image.
bool EnumerateDawg(const std::vector<uint8_t>& bytes,
                   const std::function<void(const std::string& key)>& visit, std::string* error);

// A words.dawg key: the word, 0x01, and four payload bytes holding the paradigm and the form
// index; false for a key of another shape.
bool DecodeWordKey(const std::string& key, std::string* word, uint32_t* paradigm, uint32_t* form);

// Reads the tables of the folder (not the DAWG); false with a message naming the file.
bool ReadAzTables(const std::string& folder, AzLexicon* out, std::string* error);

// Visits every lexeme: its paradigm and stem (1251), from the words of form 0 of words.dawg.
// Stems are handed out in the DAWG's order, so runs are reproducible.
bool ForEachLexeme(const std::string& folder, const AzLexicon& lexicon,
                   const std::function<void(uint32_t paradigm, const std::string& stem)>& visit,
                   std::string* error);

} // namespace velt::lexbuild
