// The checks a grammar dictionary passes before the grammar layer reads it: the whole-file
// check of its "GRAMSEAL" section (engines/grammar/api/gramseal.h) and the check byte of each
// section the container writes with one that no reader of the layer verifies. A file that fails
// either is damaged, so the open refuses it instead of giving findings from it.
#pragma once

#include "base/errors.h"

namespace velt::gram {

// 0 when the file passes; 7 for a damaged file or one without the section, 58 for a section
// whose check byte is wrong, 59 for a file that cannot be read whole, 6 out of memory, the
// container's open error otherwise.
tagVELTErrorCode CheckGrammarDictionaryFile(const char* path);

} // namespace velt::gram
