// The expansion of a word-list entry into lexemes: its word, the forms its suffix flags make and
// their readings. One entry may give several lexemes: the reflexive verb its flags make
// (абонувати/AB: абонувати and абонуватися), the adverbs of flag W (швидкий: швидко), the
// patronymics of flag p (Петро: Петрович, Петрівна), and one lexeme, with all its forms, for
// each prefix rule that applies (не-, най-, the в/у alternant), which becomes an article of its
// own. A participle or an impersonal form a verb's flags make stays that verb's.
//
// Every reading carries the entry's extra tags (":perf", ":bad"); the entry's part of speech
// ("^adv") replaces the readings' own.
#pragma once

#include <string>
#include <vector>

#include "tools/uklexbuild/affixes.h"
#include "tools/uklexbuild/wordlists.h"

namespace velt::uklexbuild {

struct TaggedForm {
    std::string text;    // UTF-8, as written
    std::string reading; // one reading: "noun:m:v_rod:ist"
};

struct Lexeme {
    std::string lemma;
    char prefix = 0;     // the prefix flag that made it, 0 for the entry's own word
    bool tagged = false; // one form of a tagged line
    bool person = false;
    bool male = false;
    std::vector<TaggedForm> forms; // the lemma's own readings first
    std::string file;
    int line = 0;
};

// What an expansion could not use, one "file:line: why" each.
struct ExpansionReport {
    std::vector<std::string> unknownFlags; // a flag with no rule in the affix file
    std::vector<std::string> inapplicable; // a flag none of whose rules fits the word
};

// The lexemes of one entry. A tagged line gives one lexeme of one form, its lemma the one it
// names.
std::vector<Lexeme> ExpandEntry(const ListEntry& entry, const AffixTable& affixes,
                                ExpansionReport* report);

// True for a reading of an erroneous word (twisters.lst).
bool IsBad(const std::string& reading);

} // namespace velt::uklexbuild
