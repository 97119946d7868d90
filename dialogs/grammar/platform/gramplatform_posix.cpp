// Natively there is no engine library to load and no font: the walk runs over a table of fakes.
#include "dialogs/grammar/gramman.h"

CSYS_ILibrary* LoadGramLibrary(const char*) {
    return nullptr;
}

CSYS_IFont* LoadGramDialogFont() {
    return nullptr;
}

void UnloadGramDialogFont(CSYS_IFont*) {}

void* GramFontHandle(CSYS_IFont*) {
    return nullptr;
}

GramRect GramOwnerPlace(void*) {
    return GramRect{};
}
