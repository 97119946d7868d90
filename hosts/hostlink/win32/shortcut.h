// A shell link to a program, as the agent and the options program place it in a Startup or
// Start-menu folder.
#pragma once

#include <windows.h>

namespace hostlink {

// Creates the link file with the target and icon (COM initialised for the call); answers the
// HRESULT of the last step, negative on failure. A link path longer than 260 characters is
// refused with E_INVALIDARG.
HRESULT CreateShortcut(const char* targetPath, const char* shortcutFile, const char* iconPath,
                       int iconIndex);

} // namespace hostlink
