// formsearch.wll's application object and the one engine that Word's road and the host road
// share: made at the first open, kept by the library until Word removes the add-in.
#pragma once

#include <cstdint>

#include "word/addin/apwll.h"
#include "word/formsearch/findreplace.h"

class FR_Wll : public AP_Wll {
public:
    // Makes or reopens the engine, then registers the two commands with Word. 1.
    int32_t OnAutoOpen(uint16_t addInId) override;
    // Closes and releases the engine, then the framework's remove. 1.
    int32_t OnAutoRemove() override;
};

// 0 with the engine made and opened, or reopened (or no engine when "Velt_Message" could not be
// registered); 2 when it cannot be made; Open's code when a new engine does not open.
int32_t EnsureEngine();
// Word access over the interface language's code page, and the commands and menu items. 0.
int32_t RegisterFindReplaceCommands(CVELT_FindReplace* engine, uint16_t addInId);
// The library's engine, none before the first open and after Word's remove.
CVELT_FindReplace* LibraryEngine();
