// Dialog fonts from a description ("file.fon::Face", "Face", point size, character set),
// completed from the suite's own dialog fonts beside the library. A font file is added for this
// process only (never publicly) and removed with its font object, also when the GDI font cannot
// be made: no font file outlives its object or is visible to other programs. One definition for
// every module that shows dialogs (morphcore, vocabkit).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "base/fontdesc.h"
#include "base/ui/sysfont.h"

// A dialog font: the system font object, and the font file it added (removed with it).
class DialogFontObject : public CSYS_IFont {
public:
    explicit DialogFontObject(CVELT_IUnknown* outer = nullptr) : CSYS_IFont(outer) {}
    HFONT GetFont(int32_t weight) override;

    CSYS_IFont* system = nullptr;
    char file[260] = {};
    bool added = false;

protected:
    ~DialogFontObject();
};

// *out none unless 0. 6 out of memory, 55 when the file cannot be added as a font resource,
// else the answer of the system font object.
tagVELTErrorCode CreateFontFromLogFont(CVELT_IUnknown* outer, CSYS_IFont** out,
                                       const LOGFONTA* logFont, const char* file);
// The font of a description for the LANGID; 55 when its font file path does not fit.
tagVELTErrorCode CreateDialogFont(CVELT_IUnknown* outer, CSYS_IFont** out, uint16_t langId,
                                  uint32_t reserved, const char* description);
// PickDialogFontIn over the library's own folder.
tagVELTErrorCode PickDialogFont(char* file, char* face, uint8_t charset);
// The folder of the library's module file with its final separator ("" when unknown).
void GetLibraryFolder(char* folder, size_t size);
