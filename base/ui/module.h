// The module whose resources the dialog library reads: dialog templates, string tables and
// bitmaps are looked up in it whenever a caller passes no module of its own.
#pragma once

#include <windows.h>

// The module instance of the library: recorded when the module that links the library is
// loaded (its image base), cleared when it is unloaded; a host that keeps the resources in
// another module names that one with SetModuleInstance.
HINSTANCE GetModuleInstance();

// Replaces the recorded instance (none clears it); answers the previous one.
HINSTANCE SetModuleInstance(HINSTANCE instance);
