// Builds the Russian grammar dictionary rugram.lex from ru.lex and our sources (ru/): the
// morphology, endings, trigram model and class alternatives of ru.lex as they stand, its
// vocabulary written again with value areas (the grammar checker's open demands them; the
// values point at the dictionary tags' records), the abbreviations with their stops as the common
// words, the tags as additional information, the rule messages (MESS_R) and the first parts of
// compounds that take a hanging hyphen (ABBR).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "morph/article.h"
#include "store/writers/compwriter.h"
#include "store/writers/gramdictwriter.h"
#include "tools/grambuild/gistsource.h"
#include "tools/grambuild/patterns.h"

namespace velt::grambuild {

struct Abbreviation {
    std::string form; // with its stop, code page 866
    int16_t capitals; // the capitalisation requirement: 0 ordinary, 1 first capital, 2 all
};

// A dictionary tag: every article of the lemma in the paradigm group gets the record "QF tag".
struct DictionaryTag {
    std::string tag;
    std::string lemma; // internal letter code
    int16_t group;
    bool line = false; // tag is a whole line of the record (a pattern rule's index line)
};

struct GramSources {
    std::vector<test::GramMessageEntry> messages; // code page 866
    std::vector<Abbreviation> abbreviations;
    std::vector<std::string> compoundParts; // code page 866
    std::vector<DictionaryTag> tags;
    std::vector<PatternSourceFile> patterns; // ru/patterns/*.pat
    std::vector<gists::CuePattern> gists;    // ru/gists.txt: the summary section
};

// The message source: blocks separated by blank lines, each a head, an explanation and
// messages ("- " lines); "#" lines are comments. Checks 66 rules in rule order with the heads of
// their phases; false with a message.
bool ParseMessages(const std::string& utf8, std::vector<test::GramMessageEntry>* out,
                   std::string* error);
bool ParseAbbreviations(const std::string& utf8, std::vector<Abbreviation>* out,
                        std::string* error);
bool ParseLines(const std::string& utf8, std::vector<std::string>* out);
// "TAG lemma group reason..." lines; false with a message for a line without a group.
bool ParseTags(const std::string& utf8, std::vector<DictionaryTag>* out, std::string* error);
// ru/messages.txt, ru/abbreviations.txt, ru/compound-parts.txt, ru/tags.txt and ru/gists.txt of
// the folder.
bool ReadSources(const std::string& folder, GramSources* out, std::string* error);

// The articles of the dictionary's main vocabulary, in its order, and the first class of the
// abbreviation group; false with a message.
bool ReadVocabulary(const std::string& lexPath, std::vector<_VELT_Article>* articles,
                    int16_t* abbreviationClass, std::string* error);
// The same with each article's normal form (internal code) and paradigm group, and whether it
// is the lexeme's base variant (the stored word of its base form; красн beside its variant
// красен).
struct ArticleLemma {
    std::string normal;
    int16_t group;
    bool base = true;
};
bool ReadVocabulary(const std::string& lexPath, std::vector<_VELT_Article>* articles,
                    std::vector<ArticleLemma>* lemmas, int16_t* abbreviationClass,
                    std::string* error);

// Articles of the pattern sources found among the vocabulary's: the lemma's base variant in the
// paradigm group that the part of speech names by its name or its number.
class VocabularyResolver : public ArticleResolver {
public:
    VocabularyResolver(const std::vector<_VELT_Article>& articles,
                       const std::vector<ArticleLemma>& lemmas)
        : articles_(articles), lemmas_(lemmas) {}
    bool Resolve(const std::string& lemma, const std::string& pos, std::string* article, int* group,
                 std::string* why) const override;
    // The classes the allocator pins (tools/lexbuild/rulanguage.cpp) keep their numbers.
    bool IsPinnedClass(int number) const override;

private:
    const std::vector<_VELT_Article>& articles_;
    const std::vector<ArticleLemma>& lemmas_;
};

// Tags the articles: the ADDINFO records, each article's reference set; the tags whose lemma
// has no article in its group are listed in missing.
void TagArticles(const std::vector<DictionaryTag>& tags, const std::vector<ArticleLemma>& lemmas,
                 std::vector<_VELT_Article>* articles, test::CompWriter* records,
                 std::vector<std::string>* missing);

bool BuildGrammarDictionary(const std::string& lexPath, const GramSources& sources,
                            test::Bytes* out, std::string* error);

} // namespace velt::grambuild
