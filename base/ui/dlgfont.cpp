/*
 * Makes system fonts in two ways: from a font file that the object itself keeps loaded, or from a
 * short text. CreateSysDlgFont copies the path, adds the file, makes the GDI font and hands it
 * over with SetBaseFont; when a later step fails, Release undoes the earlier ones, with added_
 * telling whether the file is among them. CreateSysFontFromSpec needs no file and works through
 * the LOGFONTA that MakeSysFontSpecLogFont fills.
 */
#include "base/ui/dlgfont.h"

#include <cstring>
#include <new>

#include "base/fontdesc.h"
#include "base/ui/drawing.h"

CSYS_DlgFont::CSYS_DlgFont(CVELT_IUnknown* outer, char* file)
    : CSYS_Font(outer, nullptr, 0), file_(file) {}

CSYS_DlgFont::~CSYS_DlgFont() {
    // This cannot be left to the base class, whose destructor runs only after this one has removed
    // the file.
    DeleteFonts();
    // The font resource is removed only once nothing of it is in use.
    if (added_) (void)RemovePrivateFontFile(file_); // nothing else can be done when it fails
    delete[] file_;
}

tagVELTErrorCode CreateSysDlgFont(CVELT_IUnknown* outer, CSYS_IFont** out, const char* file) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    const char* name = file ? file : "";
    const size_t length = std::strlen(name);
    char* copy = new (std::nothrow) char[length + 1];
    if (!copy) return VELT_E_OUT_OF_MEMORY;
    std::memcpy(copy, name, length + 1);
    CSYS_DlgFont* font = new (std::nothrow) VeltObject<CSYS_DlgFont>(outer, copy);
    if (!font) {
        // No object has taken over the copy yet, so it is freed here; later failures leave that to
        // the destructor.
        delete[] copy;
        return VELT_E_OUT_OF_MEMORY;
    }
    if (AddPrivateFontFile(copy) == 0) {
        font->Release();
        return VELT_E_NOT_FOUND;
    }
    font->added_ = true;
    LOGFONTA logFont = {};
    logFont.lfHeight = PointSizeToFontHeight(nullptr, font->points_);
    logFont.lfWeight = FW_NORMAL;
    logFont.lfCharSet = DEFAULT_CHARSET;
    // GDI substitutes another face without failing when this one is unknown, so the file must
    // already be added.
    std::memcpy(logFont.lfFaceName, font->face_, sizeof font->face_);
    HFONT made = CreateFontIndirectA(&logFont);
    if (!made) {
        font->Release(); // removes the file again
        return VELT_E_NOT_AVAILABLE;
    }
    font->SetBaseFont(made);
    *out = font;
    return VELT_OK;
}

tagVELTErrorCode MakeSysFontSpecLogFont(const char* description, LOGFONTA* logFont) {
    if (!logFont) return VELT_E_BAD_ARGUMENT;
    *logFont = {};
    tagSysFontSpec parsed;
    const tagVELTErrorCode read = ParseSysFontSpec(description, &parsed);
    if (read != VELT_OK) return read;
    // For example, 9 points at 96 pixels per inch give -12.
    logFont->lfHeight = PointSizeToFontHeight(nullptr, parsed.points);
    logFont->lfWidth = 0;
    logFont->lfWeight = FW_NORMAL;
    logFont->lfCharSet = static_cast<BYTE>(parsed.charset);
    logFont->lfOutPrecision = OUT_STROKE_PRECIS;
    logFont->lfClipPrecision = CLIP_STROKE_PRECIS;
    logFont->lfQuality = DRAFT_QUALITY;
    logFont->lfPitchAndFamily = 0;
    std::memcpy(logFont->lfFaceName, parsed.face, sizeof parsed.face);
    return VELT_OK;
}

tagVELTErrorCode CreateSysFontFromSpec(CVELT_IUnknown* outer, CSYS_IFont** out,
                                       const char* description) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    LOGFONTA logFont;
    const tagVELTErrorCode made = MakeSysFontSpecLogFont(description, &logFont);
    if (made != VELT_OK) return made;
    return CreateSysFontFromLogFont(outer, out, &logFont);
}
