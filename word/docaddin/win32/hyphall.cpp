// The hyphenate-document command's creator. The command itself belongs to the hyphenation side
// of the library; until it is there the command is left out.
#include "word/docaddin/win32/veltwlib.h"

tagVELTErrorCode CreateHyphAllCmd(CVELT_IUnknown*, CVELT_ICmd** out, const CommandContext*) {
    if (out) *out = nullptr;
    return VELT_E_NOT_SUPPORTED;
}
