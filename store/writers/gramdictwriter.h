// Builds grammar dictionaries (.lex, LANGID 1049): the sections of a Russian dictionary copied
// as they stand, then the grammar checker's own sections: the rule messages ("MESS_R"), the
// abbreviation lines ("ABBR") and the pattern directory ("PATTERN"). The encoders are those of
// the grammar dictionary builder (tools/grambuild), which links this file; no test framework.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "store/writers/lexwriter.h"

namespace velt::test {

// One rule's entry of a message section: its head ("2.0. Name"), its explanation and its
// messages (at least one), each written in code page 866 as given.
struct GramMessageEntry {
    std::string head;
    std::string explanation;
    std::vector<std::string> messages;
};

// The strings of each entry, each NUL-terminated, a message list ended by an empty string.
Bytes EncodeMessageSection(const std::vector<GramMessageEntry>& entries);
// The head of rule `ruleInPhase` of phase `phase`: "p.r. name".
std::string GramRuleHead(int phase, int ruleInPhase, const std::string& name);
// 66 entries in rule order over the phase counts 1, 1, 10, 17, 4, 1, 1, 2, 29 with the name
// "rule p.r", the explanation "explanation p.r" and the message "message p.r %s".
std::vector<GramMessageEntry> PlaceholderMessages();

// Lines in code page 866, each ended by a carriage return and a line feed.
Bytes EncodeAbbrLines(const std::vector<std::string>& lines);

struct PatternDirectoryEntry {
    std::string name; // 8 bytes, blank-padded
    uint32_t first;
    uint32_t second;
};
// The directory: the count byte (countOverride when not -1), then 16 bytes an entry (the name,
// the two numbers big-endian), then `tail` further bytes of zeros.
Bytes EncodePatternDirectory(const std::vector<PatternDirectoryEntry>& entries,
                             int countOverride = -1, size_t tail = 0);
// The directory key of a pattern-rule id as "10i": "VI", blank, the letter, blanks, the digits
// ending at the eighth byte.
std::string PatternKey(const std::string& id);

// The sections of a container image by name, in their order, each as its bytes (a nested
// container as its own image).
std::vector<std::pair<std::string, Bytes>> ContainerSections(const Bytes& image);

class GramDictWriter {
public:
    // The sections of this image are copied first (none: an empty base).
    explicit GramDictWriter(Bytes base = {});
    // Adds a section, or replaces one of that name in its place.
    GramDictWriter& Set(const std::string& name, Bytes bytes);
    GramDictWriter& Drop(const std::string& name);
    bool Has(const std::string& name) const;
    uint16_t langId = 1049;
    // The whole-file check section "GRAMSEAL" written last (engines/grammar/api/gramseal.h),
    // in place of one the base had; off only for a file made without it.
    bool sealed = true;

    Bytes Build() const;

private:
    std::vector<std::pair<std::string, Bytes>> sections_;
};

} // namespace velt::test
