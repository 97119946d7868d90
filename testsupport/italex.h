// Builds Italian dictionaries (.lex, LANGID 1040) from data: the 15 paradigm groups (MORF with
// header), the ending tree (FLEX without auxiliary tables), the vocabulary (VOCW) and the common
// words (COMM), both in the West European packing with the words stored small. No test
// framework here.
//
// Words and endings are in the West European internal letter code (ItaText converts UTF-8).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "morph/article.h"
#include "morph/errors.h"
#include "testsupport/lexbuilder.h"
#include "testsupport/lexwriter.h"

class CVELT_Object;

namespace velt::test {

inline constexpr uint16_t kItaLangId = 1040;

// UTF-8 text in the West European internal letter code (characters code page 1252 lacks become
// '?').
std::string ItaText(const std::string& utf8);

// The class ranges of the 15 Italian groups, without tables and flags: 0 nouns 0-99, 1 verbs
// 100-199, 2 adjectives 200-279, 3 articles 280-299, 4 300-309, 5 310-319, 6 320-339, 7 verbs of
// the second group 340-369, 8 370-399, 9 ordinals 400-419, 10 420-429, 11 430-439, 12 440-459,
// 13 460-479, 14 480-499.
std::vector<LexGroup> ItaGroupRanges();

class ItaLexBuilder : public LexBuilder<ItaLexBuilder> {
public:
    ItaLexBuilder() : LexBuilder(kItaLangId) {}
    // A word with its class numbers (stored small); entries may come in any order, Build sorts
    // them.
    ItaLexBuilder& AddEntry(const std::string& word, std::vector<int16_t> classes);
    ItaLexBuilder& AddArticle(const _VELT_Article& article);

    // The whole container; 0, or the packer's failure (6 out of memory, 69 an article that does
    // not survive packing).
    tagVELTErrorCode Build(Bytes* out) const;

private:
    std::vector<_VELT_Article> entries_;
};

// Opens an Italian .lex with the Italian language object (CreateObjectIta) and its real
// factories: MORF, FLEX, the packers and VOCW. The caller closes and releases the object; none
// unless the answer is 0.
tagVELTErrorCode OpenItaLex(const std::string& path, CVELT_Object** out);

} // namespace velt::test
