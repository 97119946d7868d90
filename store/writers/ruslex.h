// Builds Russian dictionaries (.lex, LANGID 1049) from data: the paradigm groups with their
// endings (MORF with header), the ending tree (FLEX with the six auxiliary tables of the Russian
// inflection, holding every ending of the groups and any further ones given), the vocabulary
// (VOCW with value areas, packed by the Russian packer) and the additional information
// (ADDINFO with its record file COMP, whose offsets the vocabulary's values carry). With
// specialPacking the vocabularies are written by the special Russian packer over the tables of
// `pack`, with header byte 33 = 0, and the container gets that "PACK" section. No test
// framework here: the lexicon converter drives the same builder.
//
// Words and endings are in the internal letter code (RusText converts UTF-8).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "morph/article.h"
#include "base/errors.h"
#include "store/writers/compwriter.h"
#include "store/writers/lexbuilder.h"
#include "store/writers/lexwriter.h"
#include "store/writers/packwriter.h"

class CVELT_Object;

namespace velt::test {

inline constexpr uint16_t kRusLangId = 1049;
// The Russian inflection reads six auxiliary tables.
inline constexpr unsigned kRusFlexAuxTables = 6;

// UTF-8 Russian text in the internal letter code (ASCII stays; Ё and ё become Е and е; other
// characters become '?').
std::string RusText(const std::string& utf8);
// And back, for messages.
std::string RusUtf8(const std::string& internal);

// A paradigm group: its class range, flags and tables.
using RusLexGroup = LexGroup;

// The class ranges of the 19 Russian groups (0 nouns 0-299, 1 adjectives 300-479, 2 480-499,
// 3 500-501, 4 502-503, ... 16 imperfective verbs 600-799, 17 perfective verbs 800-996,
// 18 abbreviations 997-999), without tables and flags: a table to fill in.
std::vector<RusLexGroup> RusGroupRanges();

class RusLexBuilder : public LexBuilder<RusLexBuilder> {
public:
    RusLexBuilder() : LexBuilder(kRusLangId) {}
    // A word with its class numbers and the texts of its additional-information record (none:
    // no record). Entries may come in any order; Build sorts them.
    RusLexBuilder& AddEntry(const std::string& word, std::vector<int16_t> classes,
                            std::vector<std::string> comp = {});
    RusLexBuilder& AddArticle(const _VELT_Article& article, std::vector<std::string> comp = {});
    // AddParticipleEnding's tables (as "ющ" in front of "ий"): 0-3 the imperfective verbs'
    // participles 1-4, 4-5 the perfective ones' 1-2.

    // An "INVE" section, the inverse vocabulary of the entries (InverseVocabulary).
    bool inverse = false;
    // VOCW (and COMM) in the special packing over these tables, which go into "PACK".
    bool specialPacking = false;
    PackWriter pack = PackWriter::Typical();

    // The whole container; 0, or the packer's failure (6 out of memory, 69 an article that does
    // not survive packing, the special packing factory's answer for damaged tables).
    tagVELTErrorCode Build(Bytes* out) const;

    // The articles in vocabulary order with their record references, as the last Build wrote
    // them.
    const std::vector<_VELT_Article>& Written() const { return written_; }

private:
    struct Entry {
        _VELT_Article article;
        std::vector<std::string> comp;
    };
    std::vector<Entry> entries_;
    mutable std::vector<_VELT_Article> written_;
};

// Opens a Russian .lex with the Russian language object (CreateObjectRus) and its real
// factories: MORF, FLEX, the packers, VOCW and the additional information (request 19). The
// caller closes and releases the object; none unless the answer is 0.
tagVELTErrorCode OpenRusLex(const std::string& path, CVELT_Object** out);

} // namespace velt::test
