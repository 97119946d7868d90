// Builds West European dictionaries (.lex) from data: the paradigm groups (MORF with header),
// the ending tree (FLEX without auxiliary tables), the vocabulary (VOCW) and the common words
// (COMM), both in the West European packing with the words stored small. Each language gives its
// LANGID and group ranges. No test framework here.
//
// Words and endings are in the West European internal letter code (EuroText converts UTF-8).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "morph/article.h"
#include "base/errors.h"
#include "store/writers/lexbuilder.h"
#include "store/writers/lexwriter.h"

namespace velt::test {

// UTF-8 text in the West European internal letter code (characters code page 1252 lacks become
// '?').
std::string EuroText(const std::string& utf8);

class EuroLexBuilder : public LexBuilder<EuroLexBuilder> {
public:
    explicit EuroLexBuilder(uint16_t langId) : LexBuilder(langId) {}
    // A word with its class numbers (stored small); entries may come in any order, Build sorts
    // them.
    EuroLexBuilder& AddEntry(const std::string& word, std::vector<int16_t> classes);
    EuroLexBuilder& AddArticle(const _VELT_Article& article);

    // The whole container; 0, or the packer's failure (6 out of memory, 69 an article that does
    // not survive packing).
    tagVELTErrorCode Build(Bytes* out) const;

private:
    std::vector<_VELT_Article> entries_;
};

} // namespace velt::test
