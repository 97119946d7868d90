// Builds Ukrainian dictionaries (.lex, LANGID 1058) from data: the 20 paradigm groups with their
// endings (MORF with header; the groups fill every group record, so there are no prefix
// tables), the ending tree (FLEX with the three auxiliary tables of the Ukrainian inflection,
// which mark the participle endings), the vocabulary (VOCW, packed by the Ukrainian packer) and,
// when articles are given for it, a common-words section "COMM". No test framework here.
//
// Words and endings are in the Ukrainian internal letter code (UkrText converts UTF-8).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "morph/article.h"
#include "base/errors.h"
#include "store/writers/lexbuilder.h"
#include "store/writers/lexwriter.h"

class CVELT_Object;

namespace velt::test {

inline constexpr uint16_t kUkrLangId = 1058;
// The Ukrainian inflection reads three auxiliary tables (marks 2, 4 and 16).
inline constexpr unsigned kUkrFlexAuxTables = 3;

// UTF-8 Ukrainian text in the internal letter code (ASCII stays, the apostrophes ʼ and ’ become
// "'"; characters code page 1251 lacks become '?').
std::string UkrText(const std::string& utf8);
// And back, for messages.
std::string UkrUtf8(const std::string& internal);

// A paradigm group: its class range, flags and tables (as the Russian builder's).
using UkrLexGroup = LexGroup;

// The class ranges of the 20 Ukrainian groups, without tables and flags: 0 nouns 0-299,
// 1 adjectives 300-479 (the participle class 303 among them), 2 prepositions 480-489,
// 3 interjections 490-499, 4 adverbs 500-509, 5 510-511, 6 512-513, 7 514-515, 8 adverbs
// 516-519, 9 520-529, 10 530-549, 11 550-559, 12 560-579, 13 580-589, 14 590-599,
// 15 imperfective verbs 600-799, 16 perfective verbs 800-979, 17 abbreviations 980-989,
// 18 numerals 990-999, 19 surnames 1000-1099.
std::vector<UkrLexGroup> UkrGroupRanges();

class UkrLexBuilder : public LexBuilder<UkrLexBuilder> {
public:
    UkrLexBuilder() : LexBuilder(kUkrLangId) {}
    // A word with its class numbers; entries may come in any order, Build sorts them. (SetGroups
    // takes at most 20 groups.)
    UkrLexBuilder& AddEntry(const std::string& word, std::vector<int16_t> classes);
    UkrLexBuilder& AddArticle(const _VELT_Article& article);
    // AddParticipleEnding's tables (as "юч" in front of "ий"): 0 and 1 the imperfective verbs'
    // participles 1 and 2, 2 the perfective verbs' participle.

    // A "COMM" section even without common articles.
    bool withCommon = false;
    // An "INVE" section, the inverse vocabulary of the entries (InverseVocabulary).
    bool inverse = false;

    // The whole container; 0, or the packer's failure (6 out of memory, 69 an article that does
    // not survive packing).
    tagVELTErrorCode Build(Bytes* out) const;

private:
    std::vector<_VELT_Article> entries_;
};

// Opens a Ukrainian .lex with the Ukrainian language object (CreateObjectUkr) and its real
// factories: MORF, FLEX, the packers and VOCW. The caller closes and releases the object; none
// unless the answer is 0.
tagVELTErrorCode OpenUkrLex(const std::string& path, CVELT_Object** out);

} // namespace velt::test
