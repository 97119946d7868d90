// The encoder of the summary section "GISTS": cue patterns in, the section's bytes out (the
// layout of word/summary/summarysection.h). It chooses the filter's hash parameters, gives each
// cue word its id (odd for a list of patterns, even for one pattern, ids at or above the id
// limit for words that only stand inside patterns), sorts the patterns so that the flag ranges
// give each its flags, and builds the two-letter index and the node trie.
//
// Portable: the dictionary builder and the tests' hand-made sections both use it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velt::gists {

// One pattern. Words are lower-case code page 866; punctuation is written "," "-" "." ":" ";",
// "^" the sentence start, "*" any word, "?" any other punctuation run.
struct CuePattern {
    std::vector<std::string> before; // in text order: the last one stands next to the cue word
    std::string cue;
    std::vector<std::string> after;
    uint16_t flags = 0;
};

// The section's bytes; false with a message for a pattern without a cue word or flags, a word
// with a character that has no letter code, a word longer than 32 letters or beginning with a
// hyphen, an unknown token, or a section whose body reaches 65535 bytes.
bool EncodeGists(const std::vector<CuePattern>& patterns, std::vector<uint8_t>* out,
                 std::string* error);

} // namespace velt::gists
