// Builds thesaurus and explanatory dictionary files (.lex) for tests: the root sections of a
// Russian dictionary (the paradigms, the ending tree, the packing, a trigram table and the class
// alternatives, which the thesaurus language object opens), and nested containers "SYNDIC",
// "ANTDIC" and "RELDIC", each with its word index "VOCW", "REFS", "DOCS", "TITLES" and optionally
// "IMAGE" and "XMLDESCR". No test framework here, so that a converter can drive it too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "testsupport/lexwriter.h"
#include "testsupport/ruslex.h"

namespace velt::test {

// One sub-dictionary's sections; a section left out (nullopt) is not written.
struct ThesSubDictionary {
    std::string name = "SYNDIC";
    // The words of the word index, in the builder's notation (see RusLexBuilder::AddArticle).
    std::vector<_VELT_Article> words;
    std::optional<Bytes> refs = Bytes{};
    std::optional<Bytes> docs = Bytes{};
    std::optional<Bytes> titles = Bytes{};
    std::optional<Bytes> image;
    std::optional<Bytes> xmlDescription;
    bool withWordIndex = true;
};

class ThesLexBuilder {
public:
    // The morphology of the root sections (its own words, if any, are left out of the root).
    RusLexBuilder morphology;
    std::vector<ThesSubDictionary> dictionaries;

    // The whole container; 0, or the morphology builder's failure.
    tagVELTErrorCode Build(Bytes* out) const;
    tagVELTErrorCode Save(const std::string& path) const;
};

} // namespace velt::test
