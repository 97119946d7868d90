// The readability statistics dialog of the library (dialog 105).
#pragma once

#include <cstdint>

namespace velt::gram {

// Shows the statistics text (label and value pairs, each NUL-terminated) modally on the owner;
// answers the dialog's result (1 OK, 0 Cancel, -1 when it could not be shown).
int32_t RunStatsDialog(void* owner, uintptr_t value, const char* text);

} // namespace velt::gram
