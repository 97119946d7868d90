// Font descriptions as the suite's settings write them, read without the system: the short
// spec of a dialog font ("Face,size,charset") and the dialog-font description of the
// morphology and teach dialogs. Numbers are read without overflow: a number beyond 32 bits
// counts as absent and the default holds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "morph/errors.h"

// A face name holds at most this many characters (the system's 32 with the terminator).
inline constexpr size_t kSysFaceSize = 32;

struct tagSysFontSpec {
    char face[kSysFaceSize];
    int32_t points;  // 8 when not given
    int32_t charset; // 1 (the default character set) when not given
};

// "Face[sep size[sep charset]]" with "," ";" or "." as separators; leading blanks skipped,
// trailing blanks of the face dropped. 0; 2 for a face of 32 or more characters; 50 for an
// empty face or no spec. The numbers read as C's atoi reads them.
tagVELTErrorCode ParseSysFontSpec(const char* spec, tagSysFontSpec* out);

// C's atoi over the text (blanks, a sign, digits), but false when the number does not fit 32
// bits.
bool ParseDecimalInt32(const char* text, int32_t* value);
