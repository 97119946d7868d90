// Spanish dictionaries (.lex) through the West European builder (testsupport/eurolex.h): the
// group ranges of the 12 Spanish groups and the opening through the Spanish language object.
// No test framework here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/errors.h"
#include "testsupport/eurolex.h"

class CVELT_Object;

namespace velt::test {

inline constexpr uint16_t kEspLangId = 1034;

// The class ranges of the 12 groups, without tables and flags:
// 0 nouns 0-99, 1 verbs 100-199, 2 adjectives 200-279, 3 adjectives
// 280-299, 4 articles 300-309, 5 personal pronouns 310-329, 6 pronouns 330-349, 7 cardinals
// 350-379, 8 ordinals 380-399, 9 adverbs 400-419, 10 invariable words by class 420-429 (420 to
// 425), 11 abbreviations 430-449.
std::vector<LexGroup> EspGroupRanges();

// Opens a Spanish .lex with CreateObjectEsp (LANGID 1034) and its real factories: MORF, FLEX,
// the packers and VOCW. The caller closes and releases the object; none unless the answer is 0.
tagVELTErrorCode OpenEspLex(const std::string& path, CVELT_Object** out);

} // namespace velt::test
