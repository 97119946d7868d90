// The item data of the options dialog's rule lists (LB_GETITEMDATA of each item), which the
// host harness reads back to see what the dialog lists. Header-only, so that a host takes the
// layout without linking the engine.
#pragma once

#include <cstdint>

namespace velt::gram {

struct GramRuleListItem {
    uint16_t rule;
    const char* name; // in the rule message text, code page 1251
    int32_t on;
};

} // namespace velt::gram
