// Tables of real sentences with the grammar findings expected of them, and the one line a test
// writes for each finding, so that the native tests and the host harness compare alike.
//
// A table is UTF-8 text: a line that starts in its first column is a sentence; the lines after
// it that start with two blanks are its findings, in the order the checker stores them; a line
// "  none" says the sentence gives nothing; "#" starts a comment line. A finding reads
//   RULE: KIND MESSAGE: "OLD" -> "NEW", ...; KIND MESSAGE: ...
// one variant after another: its kind, its message, then its edits as the text they cover and
// the text they put there ("OLD" alone for an edit without text).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "testsupport/cp1251text.h"

namespace velt::test {

struct GrammarCase {
    std::string sentence;
    std::vector<std::string> findings; // empty: the sentence gives nothing
    int line = 0;                      // in the table, for the failure message
};

inline std::vector<GrammarCase> ReadGrammarTable(const std::string& table) {
    std::vector<GrammarCase> cases;
    size_t at = 0;
    int number = 0;
    while (at < table.size()) {
        size_t end = table.find('\n', at);
        if (end == std::string::npos) end = table.size();
        std::string line = table.substr(at, end - at);
        at = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line.compare(0, 2, "  ") == 0) {
            if (cases.empty()) continue; // a finding without its sentence
            const std::string finding = line.substr(2);
            if (finding != "none") cases.back().findings.push_back(finding);
            continue;
        }
        cases.push_back(GrammarCase{line, {}, number});
    }
    return cases;
}

// The line of one finding from the GramErrorInfo record that GramGetError filled (64-bit
// layout: count at 0, four 32-byte variants from 8, each {kind, message, edit count, edits};
// edits of 16 bytes {position, length, text}), over the checked text (code page 1251); the
// rule's name in UTF-8.
inline std::string GrammarLine(const std::string& ruleName, const uint8_t* info,
                               const std::string& text) {
    const auto u16 = [](const uint8_t* p) {
        uint16_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    };
    const auto ptr = [](const uint8_t* p) {
        const char* v;
        std::memcpy(&v, p, sizeof v);
        return v;
    };
    std::string line = ruleName + ":";
    const uint16_t count = u16(info);
    for (uint16_t v = 0; v < count && v < 4; ++v) {
        const uint8_t* variant = info + 8 + 32 * v;
        const char* message = ptr(variant + 8);
        line += v == 0 ? " " : "; ";
        line += std::to_string(u16(variant)) + " " + Utf8FromCp1251(message ? message : "");
        const uint16_t edits = u16(variant + 16);
        const uint8_t* edit = reinterpret_cast<const uint8_t*>(ptr(variant + 24));
        for (uint16_t j = 0; j < edits && edit; ++j, edit += 16) {
            const uint16_t position = u16(edit);
            const uint16_t length = u16(edit + 2);
            const char* replacement = ptr(edit + 8);
            const std::string old =
                position <= text.size() ? text.substr(position, length) : std::string("?");
            line += j == 0 ? ": \"" : ", \"";
            line += Utf8FromCp1251(old) + "\"";
            if (replacement) line += " -> \"" + Utf8FromCp1251(replacement) + "\"";
        }
    }
    return line;
}

} // namespace velt::test
