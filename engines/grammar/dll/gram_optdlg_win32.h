// The grammar options dialog of the library (dialog 103).
#pragma once

#include <cstdint>

#include "engines/grammar/gram_grammar.h"

namespace velt::gram {

// Runs the dialog modally on the arguments' owner: 1 confirmed, -1 cancelled, 0 without
// arguments.
int32_t RunOptionsDialog(CVELT_Grammar* grammar, GramOptionsDlgArgs* args, uint16_t language);

} // namespace velt::gram
