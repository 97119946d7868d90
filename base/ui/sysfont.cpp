#include "base/ui/sysfont.h"

#include <new>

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

HFONT CSYS_Font::GetFont(int32_t weight) {
    int32_t weightClass = weight >= kBoldWeight     ? kBoldWeight
                          : weight >= kNormalWeight ? kNormalWeight
                                                    : 0;
    const int32_t level = GetWindowsLevel();
    if (weightClass == 0 && (level == 1 || level == 3)) weightClass = kBoldWeight;
    if (weightClass != kBoldWeight) return base_;
    if (!bold_ && base_) bold_ = CreateFontWithWeight(base_, kBoldWeight);
    return bold_;
}

tagVELTErrorCode CreateSysFont(CVELT_IUnknown* outer, CSYS_IFont** out, HFONT font, int32_t owned) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (!font) return VELT_E_BAD_ARGUMENT;
    CSYS_Font* made = new (std::nothrow) VeltObject<CSYS_Font>(outer, font, owned);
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
