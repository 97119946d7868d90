// The new-words report: real Russian words no dictionary holds, each taught as the add dialog
// would teach it (its first query's best hypothesis), in two modes (typed as the lemma, typed
// as met in text), compared with the paradigm and reading of a dictionary word of the same kind.
// It runs over any teach engine object: natively over the engine, under Wine over vocabkit.dll.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engines/teach/api/teachapi.h"

// The command line: [ru.lex] [-v] [-w word].
struct NewWordsOptions {
    std::string lex;
    bool verbose = false;
    const char* only = nullptr;
};
NewWordsOptions ParseNewWordsOptions(int argc, char** argv, const char* defaultLex);

// Prints the report for the engine with the main dictionary open as mainId (verbose: each word
// with its first hypotheses; only: that word alone, UTF-8); 0 when every word ran (whatever the
// figures), 1 when the engine failed a call.
int RunNewWordsReport(CVELT_ITeach* engine, uint32_t mainId, bool verbose, const char* only);

// The summary lines' pieces: "the lemma" or "a text form", and part of whole in per cent (0 of
// nothing).
const char* NewWordsModeName(int mode);
double NewWordsPercent(size_t part, size_t whole);

// A word as the method report teaches it through the speller: the text typed (code page 1251),
// the forms its model's paradigm gives it, and the other forms any hypothesis of its set has (a
// taught reading that accepts one of them accepts a wrong form).
struct NewWordCase {
    std::string lemma; // UTF-8, for the listing
    int mode = 0;      // 0 typed as the lemma, 1 as met in text
    std::string typed;
    std::set<std::string> expected, others;
    // What the model's paradigm is moved between: the model's stem and the word's.
    std::string modelStem, stem;
};
// The cases of every word (or of only, UTF-8) the dictionary does not know; an empty list when
// the engine failed a call.
std::vector<NewWordCase> CollectNewWordCases(CVELT_ITeach* engine, uint32_t mainId,
                                             const char* only);
