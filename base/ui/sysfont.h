// A reference-counted font: the base font and its bold variant, made on first request.
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/component.h"

class CSYS_IFont : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;

    // The font for the weight: weights of 700 and more give the bold variant, the others the
    // base font (on generation codes 1 and 3 also weights below 400 give the bold variant).
    virtual HFONT GetFont(int32_t weight) = 0;

protected:
    ~CSYS_IFont() = default;
};

class CSYS_Font : public CSYS_IFont {
public:
    // owned: the base font is deleted with the object.
    CSYS_Font(CVELT_IUnknown* outer, HFONT font, int32_t owned);

    HFONT GetFont(int32_t weight) override;

protected:
    ~CSYS_Font();

    // For a derived font that makes its base font itself: keeps it (owned by the derived
    // object), and deletes the fonts before the derived destructor gives up what they need.
    void SetBaseFont(HFONT font) { base_ = font; }
    void DeleteFonts();

private:
    int32_t owned_;
    HFONT base_;
    HFONT bold_ = nullptr; // weight 700, always owned
};

// The out pointer is cleared first and is none after any failure.
// 50 without a font handle, 6 when the object cannot be allocated, else 0.
tagVELTErrorCode CreateSysFont(CVELT_IUnknown* outer, CSYS_IFont** out, HFONT font, int32_t owned);
// A new owned font from the record: 50 without a record, 2 when the system refuses the font.
tagVELTErrorCode CreateSysFontFromLogFont(CVELT_IUnknown* outer, CSYS_IFont** out,
                                          const LOGFONTA* logFont);
tagVELTErrorCode CreateSysFontIndirect(CVELT_IUnknown* outer, CSYS_IFont** out,
                                       const LOGFONTA* logFont);

// The dialog font of a language: "Tahoma", 8 points, weight 400, in the character set of the
// LANGID's code page; none when the system cannot make it. The caller deletes it.
HFONT CreateDefaultDialogFont(uint16_t langId);
// MulDiv(-height, 72, LOGPIXELSY of the screen); 0 without a record.
int32_t FontHeightToPointSize(const LOGFONTA* logFont);
// 0 for none or a font that cannot be read.
int32_t GetFontPointSize(HFONT font);
// CreateFontIndirectA; none without a record.
HFONT CreateGdiFont(const LOGFONTA* logFont);

// The calls that add a font file to the system for this process only and remove it again
// (AddFontResourceExA and RemoveFontResourceExA with FR_PRIVATE); replaceable by the tests. A
// seam of none restores the system's calls. Answers the seam it replaced.
struct SysFontResourceCalls {
    int (*add)(const char* file);
    int (*remove)(const char* file);
};
SysFontResourceCalls SetSysFontResourceCalls(SysFontResourceCalls calls);
int AddPrivateFontFile(const char* file);
int RemovePrivateFontFile(const char* file);
