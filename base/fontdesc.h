// Font descriptions as the suite's settings write them, read without the system: the short
// description of a dialog font ("Face,size,charset") and the dialog-font description of the
// morphology and teach dialogs. Numbers are read without overflow: a number beyond 32 bits
// counts as absent and the default holds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/errors.h"

// A face name holds at most this many characters (the system's 32 with the terminator).
inline constexpr size_t kSysFaceSize = 32;

struct tagSysFontSpec {
    char face[kSysFaceSize];
    int32_t points;  // 8 when not given
    int32_t charset; // 1 (the default character set) when not given
};

// "Face[sep size[sep charset]]" with "," ";" or "." as separators; leading blanks skipped,
// trailing blanks of the face dropped. 0; 2 for a face of 32 or more characters; 50 for an
// empty face or no description. The numbers read as C's atoi reads them.
tagVELTErrorCode ParseSysFontSpec(const char* description, tagSysFontSpec* out);

// C's atoi over the text (blanks, a sign, digits), but false when the number does not fit 32
// bits.
bool ParseDecimalInt32(const char* text, int32_t* value);

// Font descriptions: "file.fon", "file.fon::Face", "Face", then the point size and the character
// set, separated by "," or ";". Outputs: file (260 bytes) and face (32 bytes) empty when not
// given, points 0 when not given, character set 1 (follow the language) when not given.
// Answers 1.
inline constexpr size_t kFontFileSize = 260;
inline constexpr size_t kFontFaceSize = 32;
int ParseFontDescription(const char* description, char* file, char* face, int32_t* points,
                         uint8_t* charset);

// The suite's dialog fonts, expected beside the library.
struct SDialogFontFile {
    const char* file;
    const char* face;
    uint8_t charset;
};
const SDialogFontFile* DialogFontFiles(int* count);
inline constexpr char kFallbackDialogFace[] = "MS Sans Serif";

// Completes a file and face pair from the built-in fonts, with `folder` standing for the
// library's own folder: 0, or 55 when a joined path would not fit 259 characters (file and face
// are then left empty).
tagVELTErrorCode PickDialogFontIn(const char* folder, char* file, char* face, uint8_t charset);
// A file name without a folder is taken from `folder`; 55 (and the file emptied) when the
// joined path would not fit 259 characters.
tagVELTErrorCode CompleteFontFile(const char* folder, char* file);
