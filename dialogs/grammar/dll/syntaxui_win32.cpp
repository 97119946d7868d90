// The one export of syntaxui.dll. The window library keeps the module's instance (its
// resources hold dialog 101) from the moment the library is loaded.
#include "dialogs/grammar/grammardialog.h"

extern "C" int GrammarCheck(GramHostCallbacks* host) {
    try {
        return RunGrammarCheck(host);
    } catch (...) { // out of memory: the dialog could not be run
        return kGrammarCheckNotRun;
    }
}
