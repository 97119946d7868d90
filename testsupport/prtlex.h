// Portuguese dictionaries (.lex) through the West European builder (testsupport/eurolex.h): the
// group ranges of the 12 Portuguese groups and the opening through the Portuguese language object.
// No test framework here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/errors.h"
#include "testsupport/eurolex.h"

class CVELT_Object;

namespace velt::test {

inline constexpr uint16_t kPrtLangId = 2070;
inline constexpr uint16_t kPrtBrazilLangId = 1046;

// The class ranges of the 12 groups, without tables and flags:
// 0 nouns 0-99, 1 verbs 100-199, 2 irregular verbs 200-299, 3 adjectives
// 300-349, 4 articles 350-359, 5 personal pronouns 360-379, 6 possessive pronouns 380-399,
// 7 cardinals 400-419, 8 ordinals 420-439, 9 invariable words 440-519, 10 invariable words by
// class 520-529 (520 to 524), 11 abbreviations 530-549.
std::vector<LexGroup> PrtGroupRanges();

// Opens a Portuguese .lex with CreateObjectPrt (LANGID 2070, or 1046 for the Brazilian one) and
// its real factories: MORF, FLEX, the packers and VOCW. The caller closes and releases the
// object; none unless the answer is 0.
tagVELTErrorCode OpenPrtLex(const std::string& path, CVELT_Object** out);
tagVELTErrorCode OpenPrtBrazilLex(const std::string& path, CVELT_Object** out);

} // namespace velt::test
