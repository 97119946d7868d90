// The grammar-check dialog of syntaxui: dialog 101 of the module's resources walks the host's
// text through the record's callbacks, shows each error with its correction variants and lets
// the user skip it, exclude its rule, move on, change the sentence, undo, or open the engine's
// options and explanation. With CheckText 0 only the engine's options dialog is shown.
#pragma once

#include "dialogs/grammar/api/gramhostcallbacks.h"

// GrammarCheck's work (its results in gramhostcallbacks.h).
int RunGrammarCheck(GramHostCallbacks* host);
