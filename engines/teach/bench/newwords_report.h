// The new-words report: real Russian words no dictionary holds, each taught as the add dialog
// would teach it (its first query's best hypothesis), in two modes (typed as the lemma, typed
// as met in text), compared with the paradigm and reading of a dictionary word of the same kind.
// It runs over any teach engine object: natively over the engine, under Wine over vocabkit.dll.
#pragma once

#include <string>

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
