// The mapping of spell-uk's lexemes onto uk.lex's articles: which paradigm group a lexeme
// belongs to and at which form number each of its forms stands. Nouns (an untagged word with a
// capital among them, an indeclinable name), adjectives (and the participles the lists carry as
// adjectives), verbs of either aspect, pronoun adjectives (by gender and number), the pronouns
// declined by case alone (personal ones, хто, що), the numerals and the one-form groups are
// mapped; a form the morphology makes itself (a verb's
// participle declined through class 303, the "-сь" form of a reflexive verb read through its
// "-ся" form) is counted as left to the rules, and an erroneous (":bad") form is left out.
//
// A second text for a form goes to the form's second-ending number where the layout has one
// (столу and столі), else to a variant article that differs only there (його, нього). Forms
// stay UTF-8 as written, capitals included; the letter code is the writer's business.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lexcore/allocator.h"
#include "tools/uklexbuild/expansion.h"

namespace velt::uklexbuild {

using lexcore::MappedArticle;

// uk.lex's groups, by index.
enum Group : int {
    kNoun = 0,
    kAdjective = 1,
    kPreposition = 2,
    kInterjection = 3,
    kAdverb = 4,
    kInvariable = 5,
    kConjunction = 6,
    kParticle = 7,
    kPredicative = 8,
    kOtherInvariable = 9, // inserts, unknown words
    kPronounAdjective = 10,
    kPersonalPronoun = 11,
    kOrdinal = 12,
    kQuantitative = 13,
    kCollective = 14,
    kImperfective = 15,
    kPerfective = 16,
    kAbbreviation = 17,
    kGenderNumeral = 18, // один
    kSurname = 19,
    kGroupCount = 20,
};

// The number of form numbers of a group (1 for the one-form groups).
int FormCount(int group);

// What became of the forms of the lexemes mapped so far.
struct MappingCounts {
    uint64_t forms = 0;    // all forms seen
    uint64_t placed = 0;   // at a form number of an article
    uint64_t rules = 0;    // made by the morphology's rules
    uint64_t excluded = 0; // erroneous
    uint64_t unplaced = 0; // no place (a part of speech or a form not mapped)
    uint64_t articles = 0;
    uint64_t future = 0; // -тиму forms made from an imperfective verb's infinitive
};

// The forms of tagged lines (one lexeme each: pronouns.lst, the further readings of tags.lst)
// joined into the first lexeme of their lemma and part of speech, or into one of their own.
std::vector<Lexeme> JoinTagged(std::vector<Lexeme> lexemes);

// The articles of one lexeme; each unplaced form's "text reading" goes to *unplaced.
std::vector<MappedArticle> MapLexeme(const Lexeme& lexeme, MappingCounts* counts,
                                     std::vector<std::string>* unplaced = nullptr);

} // namespace velt::uklexbuild
