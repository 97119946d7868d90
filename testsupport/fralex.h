// Builds French dictionaries (.lex, LANGID 1036) from data: the 10 paradigm groups (MORF with
// header), the ending tree (FLEX without auxiliary tables), the vocabulary (VOCW, with value
// areas for the additional-information references), the common words (COMM), both in the West
// European packing, and the additional information (ADDINFO with its record file COMP). No test
// framework here.
//
// Words and endings are in the West European internal letter code (FraText converts UTF-8).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "morph/article.h"
#include "base/errors.h"
#include "testsupport/italex.h"
#include "store/writers/lexbuilder.h"
#include "store/writers/lexwriter.h"

class CVELT_Object;

namespace velt::test {

inline constexpr uint16_t kFraLangId = 1036;

// The West European internal code is the same for every language of the family.
inline std::string FraText(const std::string& utf8) {
    return ItaText(utf8);
}

// The class ranges of the 10 French groups, without tables and flags: 0 nouns 0-99,
// 1 adjectives 100-199, 2 pronominal adjectives 200-249, 3 verbs 250-299, 4 reflexive verbs
// 300-349, 5 articles 350-399, 6 personal pronouns 400-419, 7 ordinals 420-449, 8 invariable
// words 450-459, 9 abbreviations 460-479.
std::vector<LexGroup> FraGroupRanges();

class FraLexBuilder : public LexBuilder<FraLexBuilder> {
public:
    FraLexBuilder() : LexBuilder(kFraLangId) {}
    // A word with its class numbers and the texts of its additional-information record (none:
    // no record); entries may come in any order, Build sorts them.
    FraLexBuilder& AddEntry(const std::string& word, std::vector<int16_t> classes,
                            std::vector<std::string> comp = {});

    // The whole container; 0, or the packer's failure (6 out of memory, 69 an article that does
    // not survive packing).
    tagVELTErrorCode Build(Bytes* out) const;

private:
    struct Entry {
        _VELT_Article article;
        std::vector<std::string> comp;
    };
    std::vector<Entry> entries_;
};

// Opens a French .lex with the French language object (CreateObjectFra) and its real
// factories: MORF, FLEX, the packers, VOCW and the additional information. The caller closes
// and releases the object; none unless the answer is 0.
tagVELTErrorCode OpenFraLex(const std::string& path, CVELT_Object** out);

} // namespace velt::test
