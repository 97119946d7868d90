// The suite's own dialog font, and fonts described by a short text ("Tahoma,9,204"). A
// CSYS_DlgFont adds its font file to the system for this process only while it exists: the
// face "VELT Dialog" is usable from its creation to its last Release, and no font file outlives
// its object or is visible to other programs (also when the GDI font cannot be made, the file is
// removed again).
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/ui/sysfont.h"

class CSYS_DlgFont : public CSYS_Font {
public:
    CSYS_DlgFont(CVELT_IUnknown* outer, char* file);

protected:
    ~CSYS_DlgFont();

private:
    friend tagVELTErrorCode CreateSysDlgFont(CVELT_IUnknown*, CSYS_IFont**, const char*);

    int32_t points_ = 8;
    char* file_;         // owned
    bool added_ = false; // the file is registered with the system
    char face_[32] = "VELT Dialog";
};

// (outer, out, font file; none counts as empty): 0; 6 out of memory; 55 when the file cannot be
// added; 2 when the font cannot be made. Out is none on failure.
tagVELTErrorCode CreateSysDlgFont(CVELT_IUnknown* outer, CSYS_IFont** out, const char* file);

// (outer, out, "Face[,size[,charset]]"): 0; 2 for a face of 32 or more characters or a font the
// system cannot make; 50 for an empty face.
tagVELTErrorCode CreateSysFontFromSpec(CVELT_IUnknown* outer, CSYS_IFont** out,
                                       const char* description);
// The record CreateSysFontFromSpec makes the font from; the same answers.
tagVELTErrorCode MakeSysFontSpecLogFont(const char* description, LOGFONTA* logFont);
