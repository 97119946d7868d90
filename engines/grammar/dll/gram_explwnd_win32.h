// The explanation window of the library: a popup with the rule's name and its explanation in an
// owner-drawn list, one wrapped line an item.
#pragma once

#include <windows.h>

#include "engines/grammar/gram_explain.h"
#include "engines/grammar/gram_rules.h"

namespace velt::gram {

// The factory the library hands the engine.
GramExplanationWindow* MakeExplanationWindow(CVELT_Grammar* grammar);
// A window for the options dialog: placed at the rectangle (none or empty: the lower right part
// of the owner), its popup made, and when the rule is not 0xFFFF the texts of that rule's
// description (offsets into the rule message text of messageSize bytes) shown; none when the
// window object cannot be made. The caller gets the window's one reference.
GramExplanationWindow* CreateExplanationWindow(CVELT_Grammar* grammar, const char* messageText,
                                               size_t messageSize, const GramRuleInfo* rules,
                                               uint16_t ruleCount, const RECT* rect, HWND owner,
                                               uint16_t rule, HFONT font, HFONT boldFont);
// Shows the texts of a rule's description in the window (nothing for a rule out of range).
void ShowRuleDescription(GramExplanationWindow* window, const char* messageText, size_t messageSize,
                         const GramRuleInfo* rules, uint16_t ruleCount, uint16_t rule);
// The window class, given up when the library is unloaded (its procedure goes with it).
void UnregisterExplanationClass(HINSTANCE instance);

} // namespace velt::gram
