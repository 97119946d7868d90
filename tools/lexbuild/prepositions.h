// The cases each preposition governs, which OpenCorpora does not mark: the project's table
// ru/prepositions.txt, compiled into the converter. A preposition's article has a form only for
// each case it governs (form k for case k), so that the grammar links «в» with an accusative or
// a prepositional and nothing else.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace velt::lexbuild {

// Case bits: bit k for case k (0 nominative .. 5 prepositional).
using CaseSet = uint8_t;

struct PrepositionTable {
    // Internal code, lower case.
    std::map<std::string, CaseSet> governs;
    // The governed cases of a preposition, 0 when the table does not list it.
    CaseSet Cases(const std::string& text) const {
        const auto found = governs.find(text);
        return found == governs.end() ? CaseSet{0} : found->second;
    }
};

// Reads the table's text (UTF-8): one preposition a line, "text: cases | note", the cases as
// им род дат вин тв пр; "#" starts a comment line. False with a message naming the line for a
// line without its colon, an unknown case, a preposition without cases or a repeated one.
bool ParsePrepositionTable(const std::string& text, PrepositionTable* table, std::string* error);

// ru/prepositions.txt as compiled in (parsed once; a table that does not parse is empty, and the
// converter refuses to run with it).
const PrepositionTable& BuiltInPrepositions();
// Why the compiled-in table did not parse, empty when it did.
const std::string& BuiltInPrepositionError();

} // namespace velt::lexbuild
