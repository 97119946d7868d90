// Writes ru.lex from allocated groups: MORF (header, the 19 groups, the letter set), FLEX (the
// six auxiliary tables of the Russian inflection with the participles' letters, then every
// ending), VOCW (the Russian
// packer, letter-position maps), COMM (an empty vocabulary with its header), 3GRAM (learnt from
// every stored form), CLSALT (one record per class and stem alternation row in use) and INVE
// (the words reversed).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "morph/article.h"
#include "store/writers/lexwriter.h"
#include "tools/lexbuild/allocator.h"
#include "tools/lexbuild/participles.h"

namespace velt::lexbuild {

inline constexpr uint16_t kRusLangId = 1049;

// The class of the one-form groups (3-10): the first of the group's range, except predicatives
// (508). Adverbs take the particles -то, -де, -с, -таки (там-то) in 502; the interrogative ones,
// whose particle forms are words of their own (где-то), are 503.
int16_t InvariableClass(int group, bool interrogative = false);

// The articles of the inverse vocabulary ("INVE"): each word reversed in the internal code with
// its class numbers, sorted and made unique.
std::vector<_VELT_Article> InverseArticles(const std::vector<_VELT_Article>& articles);
// One vocabulary article: the stored word and its class numbers, trailing zeros dropped (but
// the base form of an article with a stem-alternation row: its variants name theirs).
_VELT_Article VocArticle(const std::string& word, std::vector<int16_t> classes);

// The vocabulary articles of one allocated group (every stem variant of every article); the
// built-in ones only with builtIn.
std::vector<_VELT_Article> GroupArticles(const Allocator& allocator, bool builtIn = false);

struct LexInput {
    // Per group: the tables (groups with endings) or none.
    std::vector<const GroupTables*> tables;   // kGroupCount entries, null for one-form groups
    std::vector<_VELT_Article> articles;      // any order; sorted and made unique here
    std::vector<std::string> forms;           // for the trigram model
    std::vector<ParticipleTable> participles; // FLEX's auxiliary tables 0-5 (none: empty)
};

// The container; false with a message (a limit of the section writers). The vocabulary is
// written by the product's own new-dictionary writer (CVELT_CreateVoc) over a Russian language
// object that has opened the other sections, in a file `work` (removed afterwards), and becomes
// the VOCW section with a section header in place of the file's first 64 bytes.
// The endings the Russian rules make from a class row of the group (the variant endings ою, ею
// and ей, the joint imperative's form 4 with те): the inflection table must hold them too, or
// the vocabulary never tries the stem they follow.
std::vector<std::string> RuleEndings(int group, const std::vector<std::string>& row);

bool BuildLex(LexInput& input, const std::string& work, test::Bytes* out, std::string* error);

// The letter set of the MORF header: the letters a "*" may stand for.
const std::string& MorfLetterSet();

} // namespace velt::lexbuild
