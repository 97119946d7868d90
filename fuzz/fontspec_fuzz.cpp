// Fuzz target of the two font-description readers: the bytes are a description as a setting
// would hold it. Each reader must end every output inside its buffer and keep the face below 32
// characters and the file below 260 bytes.
#include <cstdint>
#include <cstring>
#include <string>

#include "base/fontdesc.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzcheck::Begin("fontspec_fuzz", data, size);
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* description = text.c_str(); // up to its first NUL, as a registry text

    tagSysFontSpec parsed;
    std::memset(&parsed, 0x5A, sizeof parsed);
    const tagVELTErrorCode answer = ParseSysFontSpec(description, &parsed);
    FUZZ_CHECK(answer == VELT_OK || answer == VELT_E_NOT_AVAILABLE ||
               answer == VELT_E_BAD_ARGUMENT);
    FUZZ_CHECK(strnlen(parsed.face, sizeof parsed.face) < sizeof parsed.face);
    if (answer == VELT_OK) {
        FUZZ_CHECK(parsed.face[0] != 0 && parsed.face[0] != ' ');
    } else {
        FUZZ_CHECK(parsed.face[0] == 0 && parsed.points == 8 && parsed.charset == 1);
    }

    char file[kFontFileSize + 8];
    char face[kFontFaceSize + 8];
    std::memset(file, 0x5A, sizeof file);
    std::memset(face, 0x5A, sizeof face);
    int32_t points = -1;
    uint8_t charset = 0;
    FUZZ_CHECK(ParseFontDescription(description, file, face, &points, &charset) == 1);
    FUZZ_CHECK(strnlen(file, kFontFileSize) < kFontFileSize);
    FUZZ_CHECK(strnlen(face, kFontFaceSize) < kFontFaceSize);
    FUZZ_CHECK(static_cast<uint8_t>(file[kFontFileSize]) == 0x5A); // nothing beyond the buffer
    FUZZ_CHECK(static_cast<uint8_t>(face[kFontFaceSize]) == 0x5A);
    FUZZ_CHECK(points >= 0 && points < 100000);

    // The completion from the built-in fonts over a folder of any length.
    const std::string folder(size % 300, 'f');
    if (PickDialogFontIn(folder.c_str(), file, face, charset) == VELT_OK) {
        FUZZ_CHECK(strnlen(file, kFontFileSize) < kFontFileSize);
        FUZZ_CHECK(face[0] != 0);
    }
    if (CompleteFontFile(folder.c_str(), file) == VELT_OK) {
        FUZZ_CHECK(strnlen(file, kFontFileSize) < kFontFileSize);
    }
    return 0;
}
