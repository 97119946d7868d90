// The one export of synonymui.dll. The dialog library keeps the module's instance (its
// resources hold dialog 101) from the moment the library is loaded.
#include <windows.h>

#include <cstdint>

#include "dialogs/thesaurus/thesdialog.h"

extern "C" uint32_t RunThesaurus(HWND owner, const wchar_t* word,
                                 ThesaurusReplaceCallback callback) {
    try {
        return RunThesaurusDialog(owner, word, callback);
    } catch (...) { // out of memory: the dialog could not be run
        return 1;
    }
}
