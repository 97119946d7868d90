// Writes a language's dictionary from allocated groups: MORF (header, the language's groups, the
// letter set), FLEX (the language's auxiliary tables with the participles' letters, then every
// ending), VOCW (the language's packer, letter-position maps), COMM (an empty vocabulary with its
// header), 3GRAM (learnt from every stored form), CLSALT (one record per class and stem
// alternation row in use) and INVE (the words reversed). What differs between languages is a
// `LanguageSpec`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <functional>

#include "base/errors.h"
#include "morph/article.h"
#include "store/writers/flexwriter.h"
#include "store/writers/lexwriter.h"
#include "tools/lexcore/allocator.h"

class CVELT_IUnknown;
class CVELT_Object;

namespace velt::lexcore {

// One auxiliary table of FLEX: the letters a participle adds to its verb's stem (as they stand
// in the word) and the adjective endings that lead to it.
struct ParticipleTable {
    std::vector<std::string> letters;
    std::vector<std::string> endings;
    size_t dropped = 0; // verb classes whose participle letters did not fit the table
};

// An auxiliary table holds at most 63 entries (its child numbers have 6 bits).
inline constexpr size_t kMaxAuxEntries = 63;

// Writes the tables into the inflection's auxiliary tables 0, 1, ...
void AddParticipleEndings(const std::vector<ParticipleTable>& participles, test::FlexWriter* flex);

// The whole file; false when it cannot be read.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>* out);

// What the writer and the self-check need to know of a language.
struct LanguageSpec {
    uint16_t langId = 0;
    const char* name = "";
    tagVELTErrorCode (*createObject)(CVELT_IUnknown* outer, CVELT_Object** out,
                                     uint16_t langId) = nullptr;
    std::vector<GroupLayout> groups; // MORF's group table
    std::string letterSet;           // MORF's header: the letters a "*" may stand for
    std::string gramAlphabet;        // the trigram model's letters
    unsigned auxiliaryTables = 0;    // FLEX's
    // The group whose articles' fourth class number holds the gender bits CLSALT records, and
    // the class of new words, which always has a CLSALT record.
    int genderGroup = 0;
    int16_t newWordClass = 0;
    // The order of the vocabulary's words as the language's letter object compares them (null:
    // byte order).
    int32_t (*compareWords)(const char* a, const char* b) = nullptr;
    // The endings the language's rules make from a class row of a group, which the inflection
    // table must hold too; none when null.
    std::function<std::vector<std::string>(int group, const std::vector<std::string>& row)>
        ruleEndings;
    // A group's per-class attributes (MORF); none when null.
    std::function<std::vector<uint8_t>(int group, int firstClass, const GroupTables& tables,
                                       const std::vector<_VELT_Article>& articles)>
        attributes;
};

// The articles of the inverse vocabulary ("INVE"): each word reversed in the internal code with
// its class numbers, sorted and made unique.
std::vector<_VELT_Article> InverseArticles(const std::vector<_VELT_Article>& articles,
                                           const LanguageSpec* language = nullptr);
// One vocabulary article: the stored word and its class numbers, trailing zeros dropped (but
// the base form of an article with a stem-alternation row: its variants name theirs).
_VELT_Article VocArticle(const std::string& word, std::vector<int16_t> classes);

// The vocabulary articles of one allocated group (every stem variant of every article); the
// built-in ones only with builtIn.
std::vector<_VELT_Article> GroupArticles(const Allocator& allocator, bool builtIn = false);

struct LexInput {
    // Per group: the tables (groups with endings) or none.
    std::vector<const GroupTables*> tables;   // one a group, null for one-form groups
    std::vector<_VELT_Article> articles;      // any order; sorted and made unique here
    std::vector<std::string> forms;           // for the trigram model
    std::vector<ParticipleTable> participles; // FLEX's auxiliary tables (none: empty)
};

// The container; false with a message (a limit of the section writers). The vocabulary is
// written by the product's own new-dictionary writer (CVELT_CreateVoc) over the language's
// object that has opened the other sections, in a file `work` (removed afterwards), and becomes
// the VOCW section with a section header in place of the file's first 64 bytes.
bool BuildLex(LexInput& input, const LanguageSpec& language, const std::string& work,
              test::Bytes* out, std::string* error);

} // namespace velt::lexcore
