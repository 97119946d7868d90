// uk.lex's language for the converters' core (tools/lexcore): the Ukrainian letter code the
// dictionary stores, the 20 groups with their class ranges, the letters a "*" may stand for,
// and the LanguageSpec and GroupRules the allocator and the writer take.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lexcore/allocator.h"
#include "tools/lexcore/lexout.h"

namespace velt::uklexbuild {

inline constexpr uint16_t kUkrLangId = 1058;

// UTF-8 Ukrainian as the internal code, capitals kept; the apostrophes ʼ (U+02BC) and ’
// (U+2019) become "'", "-" and "." stay. False for a character the dictionary cannot hold
// (digits, Latin letters, the Russian ё ы э ъ and anything else).
bool ToInternal(const std::string& utf8, std::string* out);

// The internal code back to UTF-8 (the apostrophe as "'"), for messages and lists.
std::string FromInternal(const std::string& text);

// The case kind of a text in the internal code (0 lower case, 1 capital initial, 2 all
// capitals, 3 mixed, with the capital-letter bitmap: bit k of byte k / 8 for the k-th letter,
// "-" and "'" not counted), and the text in lower case.
int CaseKindOf(const std::string& text, std::string* lower, std::vector<int16_t>* bitmap);

// The group table of uk.lex's MORF: the class ranges of the 20 groups (ascending, as the
// morphology's group search needs), their flags, form counts and the classes the allocator may
// use (at most 255 a group, which CLSALT counts).
const lexcore::GroupLayout& UkrLayoutOf(int group);

// The consonants of the internal code without й.
const std::string& UkrWildcardLetters();

lexcore::GroupRules UkrainianGroupRules(int group);
// The allocator's settings that make spell-uk's paradigms fit a group's limits: only rows
// shared by many articles are offered as classes (the rest merge into them, with the forms a
// class adds), the numerals may go whole into alternations, and no verb gains a passive
// participle it lacks (an intransitive verb has none).
void ConfigureAllocator(int group, lexcore::Allocator* allocator);
const lexcore::LanguageSpec& UkrainianLanguage();

} // namespace velt::uklexbuild
