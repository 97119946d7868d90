// The comparison of a speller with an anchor speller over real text, for any language the host
// checks: the distinct words each flags (ours only, the anchor's only, both, with a sample of
// each), and seeded one-edit typos of words both accept, scored by the intended word's place
// among each speller's suggestions. Our speller's answers are velthost's report lines, the
// anchor's those of hunspell (-l for the misspelt words, -a for suggestions). Text is UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velt::langcheck {

// The plain text of a man page's roff source: request and comment lines dropped except the
// words of the font and heading macros (.B, .I, .BR, .SH ...), escapes (\fB, \(em, \-, \&, \*(xx,
// \s+1 ...) dropped or made the character they stand for.
std::string PlainTextOfRoff(std::string_view roff);

// The distinct words of a text in the language's letters: runs of letters with an apostrophe
// (', U+2019, U+02BC) or a hyphen inside, keeping only those with a letter of the alphabet.
std::set<std::string> WordsOf(std::string_view text, const std::u32string& alphabet);

// The Ukrainian alphabet, lower case.
const std::u32string& UkrainianAlphabet();

// What a speller answered for the words of a text.
struct Answers {
    std::set<std::string> flagged;
    // By line of the checked text (from 1): a flagged word and its suggestions, in order.
    std::map<uint64_t, std::vector<std::string>> suggestions;
    std::map<uint64_t, std::string> flaggedAt;
};

// velthost's report: "LINE:COLUMN: WORD: misspelt[; suggestions: A, B]" lines (other kinds of
// finding and other lines are passed over).
Answers ReadHostReport(std::string_view report);
// hunspell -l: one misspelt word a line.
Answers ReadAnchorList(std::string_view list);
// hunspell -a over one word a line: a banner line, then per input line its answers ("*", "+",
// "-" accepted; "& WORD N OFFSET: A, B" and "# WORD OFFSET" flagged) and an empty line.
Answers ReadAnchorPipe(std::string_view pipe);

struct Comparison {
    std::vector<std::string> oursOnly, anchorOnly, both;
    size_t words = 0; // distinct words of the text
};

// The text's distinct words each speller flagged.
Comparison Compare(const std::set<std::string>& words, const Answers& ours, const Answers& anchor);

// Up to count of the words, spread evenly over their order.
std::vector<std::string> Sample(const std::vector<std::string>& words, size_t count);

struct Typo {
    std::string typo, intended;
};

// Up to count one-edit typos (a letter left out, put in, changed, or two swapped) of words both
// spellers accept, at least four letters long and in lower case, from a seeded generator: the
// same seed gives the same typos on every platform. A typo that is a word of the text is none.
std::vector<Typo> SeedTypos(const std::set<std::string>& accepted, const std::u32string& alphabet,
                            size_t count, uint32_t seed);

struct Score {
    size_t typos = 0, flagged = 0, first = 0, firstFive = 0;
};

// By line (from 1) of the typo list: whether the speller flagged the typo, and the intended
// word's place among its suggestions.
Score ScoreTypos(const std::vector<Typo>& typos, const Answers& answers);

// A word's break points: the places, in letters from the word's start, before which it may be
// broken across lines, ascending.
using Breaks = std::vector<size_t>;

// The words of a hyphenated text (velthost --hyphenate's text, mark between the parts) and the
// breaks marked in each, by the word in lower case with its apostrophe as ' (the form the
// patterns are written in); the first occurrence's breaks are kept. Only words of the alphabet's
// letters and apostrophes count: a hyphen is a break of its own, which no pattern gives.
std::map<std::string, Breaks> ReadHyphenated(std::string_view text, std::string_view mark,
                                             const std::u32string& alphabet);

// The word with mark at each of its breaks.
std::string Marked(std::string_view word, const Breaks& breaks, std::string_view mark);

struct BreakComparison {
    size_t words = 0, same = 0;              // words both hyphenated, with the same breaks
    size_t ours = 0, anchor = 0, common = 0; // break points in all
    std::vector<std::string> oursExtra;      // words with a break the anchor does not give
    std::vector<std::string> anchorExtra;    // words with a break ours does not give
};

// Our breaks beside the anchor's, word by word (words the anchor has no answer for left out).
BreakComparison CompareBreaks(const std::map<std::string, Breaks>& ours,
                              const std::map<std::string, Breaks>& anchor);

} // namespace velt::langcheck
