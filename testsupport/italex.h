// Builds Italian dictionaries (.lex, LANGID 1040) through the West European builder: the 15
// paradigm groups, the ending tree, the vocabulary and the common words. No test framework
// here.
//
// Words and endings are in the West European internal letter code (ItaText converts UTF-8).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/errors.h"
#include "testsupport/eurolex.h"

class CVELT_Object;

namespace velt::test {

inline constexpr uint16_t kItaLangId = 1040;

// EuroText.
inline std::string ItaText(const std::string& utf8) {
    return EuroText(utf8);
}

// The class ranges of the 15 Italian groups, without tables and flags: 0 nouns 0-99, 1 verbs
// 100-199, 2 adjectives 200-279, 3 articles 280-299, 4 300-309, 5 310-319, 6 320-339, 7 verbs of
// the second group 340-369, 8 370-399, 9 ordinals 400-419, 10 420-429, 11 430-439, 12 440-459,
// 13 460-479, 14 480-499.
std::vector<LexGroup> ItaGroupRanges();

class ItaLexBuilder : public EuroLexBuilder {
public:
    ItaLexBuilder() : EuroLexBuilder(kItaLangId) {}
};

// Opens an Italian .lex with the Italian language object (CreateObjectIta) and its real
// factories: MORF, FLEX, the packers and VOCW. The caller closes and releases the object; none
// unless the answer is 0.
tagVELTErrorCode OpenItaLex(const std::string& path, CVELT_Object** out);

} // namespace velt::test
