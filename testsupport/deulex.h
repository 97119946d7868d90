// Builds German dictionaries (.lex, LANGID 1031) from data: the 15 paradigm groups (MORF with
// header), the ending tree (FLEX, with the participle endings), the vocabulary (VOCW) and the
// common words (COMM) through the German prefix packing (a verb's prefix kept in the word as
// "P>R" or apart as "W<P"), and the additional information (ADDINFO with its record file COMP:
// "RR", "CO", "SP" and "SM" entries). No test framework here.
//
// Words and endings are in the West European internal letter code (DeuText converts UTF-8).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "morph/article.h"
#include "base/errors.h"
#include "store/writers/lexbuilder.h"

class CVELT_Object;

namespace velt::test {

inline constexpr uint16_t kDeuLangId = 1031;

// UTF-8 text in the West European internal letter code.
std::string DeuText(const std::string& utf8);

// The class ranges of the 15 German groups, without tables and flags: 0 nouns 0-99, 1 strong
// verbs 100-149, 2 weak verbs 150-199, 3 200-209, 4 210-229, 5 adjectives 300-399, 6 400-409,
// 7 410-419, 8 420-439, 9 440-449, 10 450-469, 11 470-479, 12 480-499, 13 950-959, 14 960-969.
std::vector<LexGroup> DeuGroupRanges();

class DeuLexBuilder : public LexBuilder<DeuLexBuilder> {
public:
    DeuLexBuilder() : LexBuilder(kDeuLangId) {}
    // A word with its class numbers (stored small) and the entries of its additional-information
    // record ("CO1", "RR", ...; none without); entries may come in any order, Build sorts them.
    DeuLexBuilder& AddEntry(const std::string& word, std::vector<int16_t> classes,
                            std::vector<std::string> record = {});
    // A prefix table behind the groups: the n-th group flagged VELT_GF_PREFIX_TABLE reads the
    // n-th table added, with `rows` prefix rows.
    DeuLexBuilder& AddPrefixTable(int16_t rows, MorfEntryDesc entry);
    // Without ADDINFO the dictionary has no additional information at all.
    bool withAddInfo = true;

    // The MORF section: the groups, then the prefix tables.
    MorfWriter Morf() const;

    // The whole container; 0, or the packer's failure (6 out of memory, 69 an article that does
    // not survive packing).
    tagVELTErrorCode Build(Bytes* out) const;

private:
    struct Entry {
        _VELT_Article article;
        std::vector<std::string> record;
    };
    std::vector<Entry> entries_;
    std::vector<std::pair<int16_t, MorfEntryDesc>> prefixTables_;
};

// Opens a German .lex with the German language object (CreateObjectDeu) and its real
// factories, with the additional information when `addInfo`. The caller closes and releases the
// object; none unless the answer is 0.
tagVELTErrorCode OpenDeuLex(const std::string& path, CVELT_Object** out, bool addInfo = true);

} // namespace velt::test
