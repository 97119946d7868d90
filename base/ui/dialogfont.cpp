/*
 * Turns a font description into a font object that keeps its font file loaded for as long as it
 * lives. CreateDialogFont parses the description, fills gaps in size, character set, file and
 * face, and passes a finished LOGFONTA to CreateFontFromLogFont. That function adds the file
 * before it makes the system font, since a face that exists only in that file cannot be found
 * earlier. The destructor undoes both steps in reverse order.
 */
#include "base/ui/dialogfont.h"

#include <cstring>
#include <new>

#include "base/ui/drawing.h"
#include "base/ui/module.h"

namespace {

constexpr int32_t kDefaultPoints = 8;
constexpr uint8_t kCharsetOfLanguage = 1;

} // namespace

HFONT DialogFontObject::GetFont(int32_t weight) {
    return system ? system->GetFont(weight) : nullptr;
}

DialogFontObject::~DialogFontObject() {
    ReleaseAndClear(&system);
    // The font file was added for this process only; it goes with its font.
    if (added) (void)RemovePrivateFontFile(file); // nothing else can be done when it fails
}

tagVELTErrorCode CreateFontFromLogFont(CVELT_IUnknown* outer, CSYS_IFont** out,
                                       const LOGFONTA* logFont, const char* file) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (!logFont) return VELT_E_BAD_ARGUMENT;
    DialogFontObject* font = new (std::nothrow) VeltObject<DialogFontObject>(outer);
    if (!font) return VELT_E_OUT_OF_MEMORY;
    if (file && file[0]) {
        // A path of 260 characters or more is refused before the file is added, because the
        // destructor needs the complete path again to remove it.
        if (std::strlen(file) >= sizeof font->file || AddPrivateFontFile(file) == 0) {
            // added is still false here, so the destructor does not try to remove a file that was
            // not added.
            font->Release();
            return VELT_E_NOT_FOUND;
        }
        std::memcpy(font->file, file, std::strlen(file) + 1);
        font->added = true;
    }
    const tagVELTErrorCode made = CreateSysFontIndirect(nullptr, &font->system, logFont);
    if (made != VELT_OK) {
        font->Release(); // takes the font resource away again
        return made;
    }
    *out = font;
    return VELT_OK;
}

void GetLibraryFolder(char* folder, size_t size) {
    if (!folder || size == 0) return;
    folder[0] = 0;
    char path[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameA(GetModuleInstance(), path, MAX_PATH);
    // A length that reaches the buffer size means the path was cut, so folder stays empty.
    if (length == 0 || length >= MAX_PATH) return;
    char* slash = std::strrchr(path, '\\');
    if (!slash) return;
    // Cuts after the last separator: "C:\App\lib.dll" becomes "C:\App\".
    slash[1] = 0;
    if (std::strlen(path) >= size) return;
    std::memcpy(folder, path, std::strlen(path) + 1);
}

tagVELTErrorCode PickDialogFont(char* file, char* face, uint8_t charset) {
    char folder[MAX_PATH + 1];
    GetLibraryFolder(folder, sizeof folder);
    return PickDialogFontIn(folder, file, face, charset);
}

tagVELTErrorCode CreateDialogFont(CVELT_IUnknown* outer, CSYS_IFont** out, uint16_t langId,
                                  uint32_t /*reserved*/, const char* description) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    char file[kFontFileSize] = {};
    char face[kFontFaceSize] = {};
    int32_t points = 0;
    uint8_t charset = kCharsetOfLanguage;
    (void)ParseFontDescription(description, file, face, &points, &charset); // always 1
    if (points == 0) points = kDefaultPoints;
    LOGFONTA logFont = {};
    // The value 1 stands for "take it from the language". It is replaced here so that both
    // PickDialogFont and the LOGFONTA get the resolved character set.
    if (charset == kCharsetOfLanguage) {
        SetLogFontCharset(&logFont, langId);
        charset = logFont.lfCharSet;
    }
    if (!file[0] || !face[0]) {
        const tagVELTErrorCode picked = PickDialogFont(file, face, charset);
        if (picked != VELT_OK) return picked;
    }
    char folder[MAX_PATH + 1];
    GetLibraryFolder(folder, sizeof folder);
    const tagVELTErrorCode completed = CompleteFontFile(folder, file);
    if (completed != VELT_OK) return completed;

    logFont.lfHeight = PointSizeToFontHeight(nullptr, points);
    logFont.lfWidth = 0;
    logFont.lfEscapement = 0;
    logFont.lfOrientation = 0;
    logFont.lfWeight = FW_NORMAL;
    logFont.lfItalic = FALSE;
    logFont.lfUnderline = FALSE;
    logFont.lfStrikeOut = FALSE;
    logFont.lfCharSet = charset;
    logFont.lfOutPrecision = OUT_STROKE_PRECIS;
    logFont.lfClipPrecision = CLIP_STROKE_PRECIS;
    logFont.lfQuality = DRAFT_QUALITY;
    logFont.lfPitchAndFamily = 0;
    std::memcpy(logFont.lfFaceName, face, sizeof logFont.lfFaceName);
    // A face that fills the whole field loses its last character to the terminator.
    logFont.lfFaceName[sizeof logFont.lfFaceName - 1] = 0;
    return CreateFontFromLogFont(outer, out, &logFont, file);
}
