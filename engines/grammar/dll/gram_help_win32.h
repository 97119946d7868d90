// The library's help: a WinHelp file beside the module, its name the module's with the
// extension "hlp", and a count of the openings the library made.
#pragma once

#include <windows.h>

namespace velt::gram {

// 1, or 0 when the module's path cannot be read.
int OpenHelpTopic(HWND owner, UINT topic);
// Quits the help the library opened; nothing when it opened none. 1.
int CloseHelp(HWND owner);

} // namespace velt::gram
