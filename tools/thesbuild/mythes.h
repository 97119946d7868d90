// The MyThes thesaurus text (th_*.dat): after a byte-order mark the line "UTF-8", then entries,
// each a line «headword|N» followed by N meaning lines «(relation)|item|item...». This reader
// turns it into code page 1251 entries: headwords and items lower-cased, ё written as е,
// trimmed; the relation read by its known label (a damaged label by its known prefix, the damage
// counted). A text of another layout stops the reader with the line it could not read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velt::thesbuild {

enum class Relation { Synonym, Antonym, Similar, Related };

struct MyThesMeaning {
    Relation relation = Relation::Synonym;
    std::vector<std::string> items; // code page 1251, normalised; notes kept as written
};

struct MyThesEntry {
    std::string headword; // code page 1251, normalised; a note kept as written
    std::vector<MyThesMeaning> meanings;
};

struct MyThesText {
    std::vector<MyThesEntry> entries;
    int64_t meaningLines = 0;
    int64_t damagedLabels = 0; // read by their prefix, the rest dropped
    int64_t unknownLabels = 0; // meaning lines of no known relation, left out
    int64_t droppedItems = 0;  // items with characters code page 1251 lacks
};

// False with the reason (and the line number) for a text it cannot read.
bool ReadMyThes(const std::string& utf8, MyThesText* out, std::string* error);

// UTF-8 to code page 1251 (Cyrillic, ё, ASCII, the dashes and guillemets); false when a
// character has no place there.
bool Utf8ToCp1251(const std::string& utf8, std::string* out);
// And back, for messages.
std::string Cp1251ToUtf8(const std::string& text);
// Lower case of code page 1251 with ё as е; blanks trimmed and runs of blanks made one.
std::string NormaliseCp1251(const std::string& text);

} // namespace velt::thesbuild
