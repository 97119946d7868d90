// The explanation window of the library: a popup with the rule's name and its explanation in an
// owner-drawn list, one wrapped line an item.
#pragma once

#include <windows.h>

#include "engines/grammar/gram_explain.h"

namespace velt::gram {

// The factory the library hands the engine.
GramExplanationWindow* MakeExplanationWindow(CVELT_Grammar* grammar);
// The window class, given up when the library is unloaded (its procedure goes with it).
void UnregisterExplanationClass(HINSTANCE instance);

} // namespace velt::gram
