/*
 * Turns lines of the form "preposition: cases | source note" into a map from the word, in the
 * internal code, to a bit set of the cases it governs. Parsing stops at the first bad line and
 * leaves the table empty, with the reason in the error text. The table compiled into the program
 * is parsed once, on first use, and both accessors at the end read that same object.
 */
#include "tools/lexbuild/prepositions.h"

#include <sstream>

#include "tools/lexbuild/mapping.h"

namespace velt::lexbuild {

extern const char* const kPrepositionTableText; // generated from ru/prepositions.txt

namespace {

std::string Trim(const std::string& text) {
    const size_t from = text.find_first_not_of(" \t\r");
    if (from == std::string::npos) return {};
    const size_t to = text.find_last_not_of(" \t\r");
    return text.substr(from, to - from + 1);
}

// The index becomes the bit position in the case set, so the order of the names must not change.
int CaseOf(const std::string& name) {
    static const char* const kNames[] = {"им", "род", "дат", "вин", "тв", "пр"};
    for (int k = 0; k < 6; ++k)
        if (name == kNames[k]) return k;
    return -1;
}

// Lower-case Russian letters (internal code) and inner hyphens only.
bool IsPrepositionText(const std::string& text) {
    if (text.empty() || text.front() == '-' || text.back() == '-') return false;
    for (const char ch : text) {
        const uint8_t c = static_cast<uint8_t>(ch);
        // Utf8ToInternal keeps characters it cannot convert, so they are caught here, as are
        // capitals (0x80 to 0x9F).
        if (ch != '-' && !(c >= 0xA0 && c <= 0xAF) && !(c >= 0xE0 && c <= 0xEF)) return false;
    }
    return true;
}

} // namespace

bool ParsePrepositionTable(const std::string& text, PrepositionTable* table, std::string* error) {
    table->governs.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    const auto fail = [&](const std::string& why) {
        if (error) *error = "prepositions.txt line " + std::to_string(number) + ": " + why;
        table->governs.clear();
        return false;
    };
    while (std::getline(lines, line)) {
        // Counted before blank and "#" lines are skipped, so errors give the line's real place in
        // the text.
        ++number;
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        const size_t colon = line.find(':');
        const size_t bar = line.find('|');
        // A colon after the bar belongs to the note and does not end a preposition.
        if (colon == std::string::npos || (bar != std::string::npos && bar < colon))
            return fail("no \"preposition:\" at the start");
        if (bar == std::string::npos || Trim(line.substr(bar + 1)).empty())
            return fail("no source note after \"|\"");
        const std::string word = Utf8ToInternal(Trim(line.substr(0, colon)));
        if (!IsPrepositionText(word)) return fail("not a lower-case Russian word");
        std::istringstream names(line.substr(colon + 1, bar - colon - 1));
        CaseSet cases = 0;
        for (std::string name; names >> name;) {
            const int k = CaseOf(name);
            if (k < 0) return fail("unknown case \"" + name + "\"");
            // "род вин" gives 1<<1 | 1<<3 = 10; a repeated case changes nothing.
            cases = static_cast<CaseSet>(cases | 1u << k);
        }
        if (cases == 0) return fail("no governed case");
        // Compared after conversion, so spellings differing only in ё and е collide.
        if (!table->governs.emplace(word, cases).second)
            return fail("the preposition is listed twice");
    }
    if (error) error->clear();
    return true;
}

namespace {

struct BuiltIn {
    PrepositionTable table;
    std::string error;
    BuiltIn() { (void)ParsePrepositionTable(kPrepositionTableText, &table, &error); }
};

const BuiltIn& TheBuiltIn() {
    static const BuiltIn built;
    return built;
}

} // namespace

const PrepositionTable& BuiltInPrepositions() {
    return TheBuiltIn().table;
}

// Empty after a successful parse; otherwise the built-in table has no entries.
const std::string& BuiltInPrepositionError() {
    return TheBuiltIn().error;
}

} // namespace velt::lexbuild
