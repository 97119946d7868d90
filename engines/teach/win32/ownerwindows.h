// The windows a modal teach dialog disables while it runs and enables again afterwards: the
// owner's parent, or, when that is Word's hidden main window ("OpusApp"), its visible document
// windows of the same class and module.
#pragma once

#include <windows.h>

#include "base/containers.h"

// The list of the windows it disabled (possibly empty), none only when memory runs out; the
// active window stands in for a missing owner.
CIList* DisableOwnerWindows(HWND owner);
// Enables every window of the list in order and destroys the list: 1, or 0 for none.
int EnableOwnerWindows(CIList* list);
