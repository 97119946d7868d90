// The dialog font of a dialog module (the grammar and the thesaurus dialog modules share it): a
// font file from the product's startup folder, else from the "FontDir" value of the module's own
// key HKEY_LOCAL_MACHINE "SOFTWARE\Tervalonic\Modules\<module>\1049", and an 8-point font of its
// face for the screen's pixel density. The file is added for this process only, and removed
// with the font object: a font another program added stays, and no file outlives its font.
#pragma once

#include "base/ui/sysfont.h"

// The font, or none when no folder is found or the file cannot be added (the dialog then keeps
// its template's font). module: "Grammar" or "Thesaurus".
CSYS_IFont* LoadModuleDialogFont(const char* module, const char* fileName, const char* face);
// Deletes the font and takes its file away again; none is allowed.
void UnloadModuleDialogFont(CSYS_IFont* font);

// The font folder as LoadModuleDialogFont finds it, with no final separator; false when none.
bool FindModuleFontFolder(const char* module, char* folder, unsigned long size);
