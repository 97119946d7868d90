// The engine library through the locator's loader (a fully qualified path only: the engine is
// named by the registry), the module's dialog font, and the place of the engine's windows.
#include <windows.h>

#include "base/ui/sysfont.h"
#include "dialogs/common/moduledialogfont.h"
#include "dialogs/grammar/gramman.h"
#include "engines/locator/api/syslibrary.h"

CSYS_ILibrary* LoadGramLibrary(const char* path) {
    CSYS_ILibrary* library = nullptr;
    if (CreateLibrary(nullptr, &library, path) != VELT_OK) return nullptr;
    return library;
}

CSYS_IFont* LoadGramDialogFont() {
    return LoadModuleDialogFont("Grammar", "VSSRF204.FON", "Velt SSerif Cyr");
}

void UnloadGramDialogFont(CSYS_IFont* font) {
    UnloadModuleDialogFont(font);
}

void* GramFontHandle(CSYS_IFont* font) {
    return font ? font->GetFont(FW_NORMAL) : nullptr;
}

// The owner's rectangle with its left and top moved by half its width and height.
GramRect GramOwnerPlace(void* owner) {
    RECT rect = {};
    if (!owner || !GetWindowRect(static_cast<HWND>(owner), &rect)) return GramRect{};
    const LONG width = rect.right - rect.left;
    const LONG height = rect.bottom - rect.top;
    return GramRect{width / 2, height / 2, rect.right, rect.bottom};
}
