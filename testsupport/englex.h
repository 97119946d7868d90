// Builds English dictionaries (.lex, LANGID 1033) from data: the paradigm groups (MORF with its
// header and group 17, or the table area alone for the factory's 17 preset groups), the ending
// tree (FLEX), the vocabulary (VOCW) and the common words (COMM) in the West European packing.
// Words are ASCII, stored small; their capitals are kept in their class numbers. No test
// framework here.
//
// Test paradigms (EngTestGroups): group 0 nouns {"", "'s", "s", "s'"}; group 1 verbs
// {"", "s", "ed", "ing", "ed"}; group 2 adjectives {"", "er", "est"}; group 17 (600-699, case
// rules) nouns like group 0; every other group without endings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "morph/article.h"
#include "base/errors.h"
#include "store/writers/lexbuilder.h"

class CVELT_Object;

namespace velt::test {

inline constexpr uint16_t kEngLangId = 1033;

// The 17 preset groups of the English factory, and with `named` also group 17 (600-699, case
// rules), with the test paradigms above.
std::vector<LexGroup> EngTestGroups(bool named);

class EngLexBuilder : public LexBuilder<EngLexBuilder> {
public:
    // With a MORF header (and group 17) or the table area alone.
    explicit EngLexBuilder(bool header = true);
    EngLexBuilder& AddEntry(const std::string& word, std::vector<int16_t> classes);
    EngLexBuilder& AddArticle(const _VELT_Article& article);
    bool Header() const { return header_; }

    // The whole container; 0, or the packer's failure (6 out of memory, 69 an article that does
    // not survive packing).
    tagVELTErrorCode Build(Bytes* out) const;
    // The MORF section alone.
    Bytes Morf() const;

private:
    bool header_;
    std::vector<_VELT_Article> entries_;
};

// Opens an English .lex with the English language object and its real factories.
tagVELTErrorCode OpenEngLex(const std::string& path, CVELT_Object** out);

} // namespace velt::test
