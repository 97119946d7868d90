// Builds the Russian grammar dictionary rugram.lex from ru.lex and our sources (ru/): the
// morphology, endings, trigram model and class alternatives of ru.lex as they stand, its
// vocabulary written again with value areas (the grammar checker's open demands them; the
// values stay -1 until rule records exist), the abbreviations with their stops as the common
// words, an empty additional information, the rule messages (MESS_R) and the first parts of
// compounds that take a hanging hyphen (ABBR).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "morph/article.h"
#include "testsupport/gramdictwriter.h"

namespace velt::grambuild {

struct Abbreviation {
    std::string form; // with its stop, code page 866
    int16_t capitals; // the capitalisation requirement: 0 ordinary, 1 first capital, 2 all
};

struct GramSources {
    std::vector<test::GramMessageEntry> messages; // code page 866
    std::vector<Abbreviation> abbreviations;
    std::vector<std::string> compoundParts; // code page 866
};

// The message source: blocks separated by blank lines, each a head, an explanation and
// messages ("- " lines); "#" lines are comments. Checks 66 rules in rule order with the heads of
// their phases; false with a message.
bool ParseMessages(const std::string& utf8, std::vector<test::GramMessageEntry>* out,
                   std::string* error);
bool ParseAbbreviations(const std::string& utf8, std::vector<Abbreviation>* out,
                        std::string* error);
bool ParseLines(const std::string& utf8, std::vector<std::string>* out);
// ru/messages.txt, ru/abbreviations.txt and ru/compound-parts.txt of the folder.
bool ReadSources(const std::string& folder, GramSources* out, std::string* error);

// The articles of the dictionary's main vocabulary, in its order, and the first class of the
// abbreviation group; false with a message.
bool ReadVocabulary(const std::string& lexPath, std::vector<_VELT_Article>* articles,
                    int16_t* abbreviationClass, std::string* error);

bool BuildGrammarDictionary(const std::string& lexPath, const GramSources& sources,
                            test::Bytes* out, std::string* error);

} // namespace velt::grambuild
