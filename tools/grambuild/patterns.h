// The pattern rules' source (ru/patterns/, one file a rule, UTF-8) compiled into the PATTERN
// and FUNCTOR sections of the grammar dictionary, the index lines that the trigger articles'
// additional information carries, and the sections printed back as source.
//
// A source file holds statements, one a line (a line ending in " \" goes on with the next);
// "#" starts a comment.
//   functor NAME: ELEMENTS          a shared sub-pattern, called as &NAME
//   rule N                          the phase-8 rule the following entries belong to
//   entry ID "title"                a pattern-rule id of the rule ("96i", "97a"); the title is
//                                   the message when a record has none
//   record ... end                  a pattern record of the entry, holding:
//     trigger LEMMA/POS [!word] [?C] [?!C] [^AC]   ('i' entries) an index line on the article;
//                                   its conditions: the trigger's text, grammatical conditions
//                                   (negated with !), ^ A/B the text before it empty / ",",
//                                   C/D the text after it empty / ","
//     guard [min N]: ELEMENTS       ('a' entries) the entry is left when this block fails
//     condition G [min N]: ELEMENTS a block tried first; G groups blocks of one result
//     pattern [anchor N] [min N] [alternate]: ELEMENTS
//     message "template"            *N and %N the N-th starred or plain element, then ! (no
//                                   noun) or +CASE (ACC DAT GEN INS NOM PREP)
// ELEMENTS, one construct a node kind:
//   "word" word text   <lemma> lemma or tag   @lemma/POS article (resolved against the
//   dictionary)   @"stem$c1 c2" an article written out (pinned classes only)   #N category
//   phrase:N inner phrase   ?N ?!N ?case ?!case condition on the word just tested   &NAME functor
//   bound the trigger word   _ any word   { a ~ b / c } compound: alternatives (/), next-word
//   links (~)   ^ sentence start   $ sentence end   gap{ ... } group, continuation first
//   gap group, body first   << span start   >> span end   ( a | b !| c ) alternatives, negated
//   with !|   [ ... ] optional part   mark span mark   span span test   + advance   part2
//   second part   report"x" single-word report with its replacement   p"," punctuation text
//   p? punctuation present   p{ p"," / p? } punctuation alternatives
#pragma once

#include <string>
#include <vector>

#include "store/writers/gramdictwriter.h"

namespace velt::grambuild {

// Articles named in a source, resolved against the dictionary the patterns ship with.
class ArticleResolver {
public:
    virtual ~ArticleResolver() = default;
    // The article ("stem$c1 c2", code page 866) of the lemma (code page 866) with
    // that part of speech, and the paradigm group the part of speech names; false with a reason.
    virtual bool Resolve(const std::string& lemma, const std::string& partOfSpeech,
                         std::string* article, int* group, std::string* why) const = 0;
    // Whether the dictionary pins the class number (only those may be written as numbers).
    virtual bool IsPinnedClass(int classNumber) const = 0;
};

struct PatternSourceFile {
    std::string name; // for messages: "name:line: ..."
    std::string text; // UTF-8
};

struct PatternIndexLine {
    std::string lemma; // the trigger's lemma, code page 866
    int group;         // its paradigm group
    std::string line;  // "VI n offset ...", code page 866
};

struct CompiledPatterns {
    test::Bytes pattern;
    test::Bytes functor;
    std::vector<PatternIndexLine> indexLines;
};

struct PatternCompileOptions {
    bool scramble = true;           // the message areas XOR-ed with the format's mask
    bool anyWrittenArticle = false; // @"..." with any class numbers (a dump read back)
};

bool CompilePatterns(const std::vector<PatternSourceFile>& files, const ArticleResolver& resolver,
                     const PatternCompileOptions& options, CompiledPatterns* out,
                     std::string* error);

// The sections as source (UTF-8): functors named f0, f1 ..., articles written out, no triggers
// (their lines live in the articles' additional information). False with a message when the
// bytes are not a structure the compiler writes.
bool DumpPatterns(const test::Bytes& pattern, const test::Bytes& functor, std::string* source,
                  std::string* error);

// Every "*.pat" file of the folder, in name order.
bool ReadPatternSources(const std::string& folder, std::vector<PatternSourceFile>* out,
                        std::string* error);

} // namespace velt::grambuild
