// The dictionary viewer's command line and the text it is made from: the window of a long word
// around the caret, the cut of a long selection, and `"<viewer>" /w` followed by the text's bytes
// as hexadecimal pairs, which the viewer decodes pair by pair.
//
// What must stay true: the line never exceeds its 260-character field (terminator included), and
// its digits always decode to whole bytes of the text (a prefix of it, CR and LF left out).
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/errors.h"

struct TextSpan {
    int32_t start = 0;
    int32_t end = 0;
    int32_t Length() const { return end - start; }
};

inline constexpr int32_t kViewerLongText = 254; // a longer text is windowed or cut
inline constexpr int32_t kViewerWindow = 253;
inline constexpr int32_t kViewerHalfWindow = 127;
inline constexpr size_t kCommandLineRoom = 260;

// The word at the caret, or at most 253 of its characters around the caret when it is longer
// than 254.
TextSpan CaretWindow(TextSpan word, int32_t caret);
// A selection, or its first 253 characters when it is longer than 254.
TextSpan SelectionWindow(TextSpan selection);

// The viewer's line for the text's bytes into out (room for size bytes, at most 260 used). The
// path is quoted, so that a blank in it never names another program. Digits that would not fit
// are left off a whole byte at a time. 53 and an empty line when not even the quoted path and
// the switch fit; 50 without a path or room.
[[nodiscard]] tagVELTErrorCode BuildViewerCommandLine(const char* viewerPath, const char* text,
                                                      size_t length, char* out, size_t size);
