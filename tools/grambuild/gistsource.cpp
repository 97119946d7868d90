// The summary section's source parser. See gistsource.h for the line format.
#include "tools/grambuild/gistsource.h"

#include <cstdlib>
#include <sstream>

#include "store/writers/ruslex.h"

namespace velt::grambuild {
namespace {

// One line's pattern; an empty text when the line is fine.
std::string ParseLine(const std::string& line, gists::CuePattern* pattern) {
    const size_t bar = line.find(" | ");
    if (bar == std::string::npos) return "\"FLAGS tokens | reason\" expected";
    std::istringstream in(line.substr(0, bar));
    std::string flags;
    in >> flags;
    char* end = nullptr;
    const unsigned long value = std::strtoul(flags.c_str(), &end, 0);
    if (flags.empty() || *end != '\0' || value == 0 || (value & ~0x47FFul) != 0) {
        return "the flags must be a nonzero number of the bits 0x0001 to 0x0400 and 0x4000";
    }
    pattern->flags = static_cast<uint16_t>(value);
    bool cue = false;
    for (std::string token; in >> token;) {
        if (token.size() > 2 && token.front() == '[' && token.back() == ']') {
            if (cue) return "two cue words";
            pattern->cue = test::RusText(token.substr(1, token.size() - 2));
            cue = true;
            continue;
        }
        const std::string text = test::RusText(token);
        if (text.find('?') != std::string::npos && token != "?") {
            return "\"" + token + "\" has a character that code page 866 lacks";
        }
        (cue ? pattern->after : pattern->before).push_back(text);
    }
    if (!cue) return "a pattern without a cue word";
    return "";
}

} // namespace

bool ParseGists(const std::string& utf8, std::vector<gists::CuePattern>* out, std::string* error) {
    out->clear();
    std::istringstream lines(utf8);
    std::vector<int> numbers;
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        gists::CuePattern pattern;
        const std::string why = ParseLine(line, &pattern);
        if (!why.empty()) {
            *error = "gists line " + std::to_string(number) + ": " + why;
            return false;
        }
        out->push_back(std::move(pattern));
        numbers.push_back(number);
    }
    // The encoder's own refusals (a letter without a code, a body too long) name no line:
    // try each pattern alone first, so that the line is named.
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < out->size(); ++i) {
        if (!gists::EncodeGists({(*out)[i]}, &bytes, error)) {
            *error = "gists line " + std::to_string(numbers[i]) + ": " + *error;
            return false;
        }
    }
    return true;
}

} // namespace velt::grambuild
