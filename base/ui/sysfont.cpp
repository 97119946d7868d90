/*
 * Pairs a GDI font with a weight 700 variant derived from it on first request, and offers helpers
 * that create and measure fonts. CreateSysFontFromLogFont makes the GDI font and passes it on to
 * CreateSysFont as owned, so deleting it falls to the new object once that call succeeds. Adding
 * and removing private font files goes through the function pair in g_fontCalls, which is shared
 * by the process and changed without a lock.
 */
#include "base/ui/sysfont.h"

#include <cstring>
#include <new>

#include "base/langid.h"
#include "base/systraits.h"
#include "base/ui/drawing.h"

namespace {

constexpr int32_t kBoldWeight = 700;
constexpr int32_t kNormalWeight = 400;

} // namespace

CSYS_Font::CSYS_Font(CVELT_IUnknown* outer, HFONT font, int32_t owned)
    : CSYS_IFont(outer), owned_(owned), base_(font) {}

CSYS_Font::~CSYS_Font() {
    if (bold_) DeleteObject(bold_);
    if (owned_ && base_) DeleteObject(base_);
}

void CSYS_Font::DeleteFonts() {
    // Deletes the base font whatever owned_ says. Clearing both handles keeps the destructor,
    // which runs later, from deleting them a second time.
    if (bold_) DeleteObject(bold_);
    if (base_) DeleteObject(base_);
    bold_ = nullptr;
    base_ = nullptr;
}

HFONT CSYS_Font::GetFont(int32_t weight) {
    // Weight 300 falls into class 0, 400 to 699 into 400, and 700 or more into 700. Only class 0
    // can be raised to bold by the system level below.
    int32_t weightClass = weight >= kBoldWeight     ? kBoldWeight
                          : weight >= kNormalWeight ? kNormalWeight
                                                    : 0;
    const int32_t level = GetWindowsLevel();
    if (weightClass == 0 && (level == 1 || level == 3)) weightClass = kBoldWeight;
    if (weightClass != kBoldWeight) return base_;
    // When no bold font can be made, bold_ stays null: the caller gets null and the next request
    // tries again.
    if (!bold_ && base_) bold_ = CreateFontWithWeight(base_, kBoldWeight);
    return bold_;
}

tagVELTErrorCode CreateSysFont(CVELT_IUnknown* outer, CSYS_IFont** out, HFONT font, int32_t owned) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (!font) return VELT_E_BAD_ARGUMENT;
    CSYS_Font* made = new (std::nothrow) VeltObject<CSYS_Font>(outer, font, owned);
    // On failure the font has not been taken over and remains the caller's to delete.
    if (!made) return VELT_E_OUT_OF_MEMORY;
    *out = made;
    return VELT_OK;
}

tagVELTErrorCode CreateSysFontFromLogFont(CVELT_IUnknown* outer, CSYS_IFont** out,
                                          const LOGFONTA* logFont) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (!logFont) return VELT_E_BAD_ARGUMENT;
    HFONT font = CreateFontIndirectA(logFont);
    if (!font) return VELT_E_NOT_AVAILABLE;
    const tagVELTErrorCode result = CreateSysFont(outer, out, font, 1);
    // Not handed to an object: the font is still the creator's to delete.
    if (result != VELT_OK) DeleteObject(font);
    return result;
}

tagVELTErrorCode CreateSysFontIndirect(CVELT_IUnknown* outer, CSYS_IFont** out,
                                       const LOGFONTA* logFont) {
    return CreateSysFontFromLogFont(outer, out, logFont);
}

HFONT CreateDefaultDialogFont(uint16_t langId) {
    LOGFONTA logFont = {};
    logFont.lfHeight = PointSizeToFontHeight(nullptr, 8);
    logFont.lfWeight = FW_NORMAL;
    logFont.lfCharSet = static_cast<BYTE>(GetCharsetOfLangId(langId));
    std::memcpy(logFont.lfFaceName, "Tahoma", sizeof "Tahoma");
    return CreateFontIndirectA(&logFont);
}

int32_t FontHeightToPointSize(const LOGFONTA* logFont) {
    if (!logFont) return 0;
    HDC screen = GetDC(nullptr);
    const int pixelsPerInch = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    // A negative lfHeight is a character height, so it gives positive points: -13 at 96 pixels per
    // inch is 9.75, rounded to 10.
    return MulDiv(-logFont->lfHeight, 72, pixelsPerInch);
}

int32_t GetFontPointSize(HFONT font) {
    LOGFONTA logFont;
    if (!font || !GetLogFontOf(font, &logFont)) return 0;
    return FontHeightToPointSize(&logFont);
}

HFONT CreateGdiFont(const LOGFONTA* logFont) {
    return logFont ? CreateFontIndirectA(logFont) : nullptr;
}

namespace {

int AddPrivateFont(const char* file) {
    return AddFontResourceExA(file, FR_PRIVATE, nullptr);
}
int RemovePrivateFont(const char* file) {
    return RemoveFontResourceExA(file, FR_PRIVATE, nullptr) ? 1 : 0;
}

constexpr SysFontResourceCalls kSystemFontCalls = {AddPrivateFont, RemovePrivateFont};
SysFontResourceCalls g_fontCalls = kSystemFontCalls;

} // namespace

SysFontResourceCalls SetSysFontResourceCalls(SysFontResourceCalls calls) {
    const SysFontResourceCalls before = g_fontCalls;
    // A pair with either function missing counts as none, so an add is not combined with the
    // remove of another set.
    g_fontCalls = calls.add && calls.remove ? calls : kSystemFontCalls;
    return before;
}

int AddPrivateFontFile(const char* file) {
    return file && file[0] ? g_fontCalls.add(file) : 0;
}

int RemovePrivateFontFile(const char* file) {
    return file && file[0] ? g_fontCalls.remove(file) : 0;
}
