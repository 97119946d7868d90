// The reader of spell-uk's tagged affix file (src/Affix/uk_affix.tag): hunspell's SFX and PFX
// rules with the grammatical readings after "@". A header line "SFX V Y 100" opens a flag (its
// kind, whether prefixes and suffixes combine, its rule count); each rule line is
// "SFX V strip add condition # example @ readings", strip and add "0" for none. Readings are
// "pos:gender:case": "//" separates readings whose trailing parts replace the first one's
// (adj:m:v_rod//n:v_rod is adj:n:v_rod too), "/" separates cases of the last part.
//
// Every text is UTF-8; conditions are matched by code points. A damaged line fails the read with
// a message naming the file and the line, so that no rule is silently lost.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velt::uklexbuild {

// A rule's condition: one position per letter, each any letter (".") or a set, "[^...]" for the
// letters outside it. A suffix rule's positions end the word, a prefix rule's start it.
class Condition {
public:
    // False for an unclosed or empty set.
    bool Parse(std::string_view text);
    bool MatchesEnd(const std::u32string& word) const;
    bool MatchesStart(const std::u32string& word) const;
    size_t Size() const { return positions_.size(); }

private:
    struct Position {
        bool any = false;
        bool negated = false;
        std::u32string letters;
        bool Matches(char32_t letter) const;
    };
    std::vector<Position> positions_;
};

struct AffixRule {
    std::string strip; // UTF-8, empty for "0"
    std::string add;
    Condition condition;
    // Expanded: one "pos:...:case" each; an untagged suffix rule's are those its comment names
    // ("(Р.З.ч.м.)"), else none.
    std::vector<std::string> readings;
    int line = 0;
};

struct AffixFlag {
    char flag = 0;
    bool prefix = false;
    bool crossProduct = false;
    std::vector<AffixRule> rules;
};

class AffixTable {
public:
    // Reads the whole file's text; false with "file:line: why" in *error.
    bool Read(std::string_view text, const std::string& file, std::string* error);
    const AffixFlag* Find(char flag) const;
    const std::map<char, AffixFlag>& Flags() const { return flags_; }

private:
    std::map<char, AffixFlag> flags_;
};

// The rule applied to a word (UTF-8): false when the word does not meet the condition or does
// not end (a prefix: start) with the text the rule strips.
bool ApplyRule(const AffixFlag& flag, const AffixRule& rule, const std::string& word,
               std::string* out);
// The same with the word's code points decoded once for all the rules of a flag.
bool ApplyRule(const AffixFlag& flag, const AffixRule& rule, const std::string& word,
               const std::u32string& letters, std::string* out);

// The readings of one tag text: "adj:m:v_rod/v_zna//n:v_rod" gives adj:m:v_rod, adj:m:v_zna,
// adj:n:v_rod. Empty parts are dropped.
std::vector<std::string> ExpandReadings(std::string_view tags);

// The fields of a line between spaces and tabs.
std::vector<std::string_view> SplitFields(std::string_view line);

// UTF-8 to code points and back; an invalid byte becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(const std::u32string& text);

} // namespace velt::uklexbuild
