// The component factory binder: calls a loaded library's DLL_CreateInstance.
#pragma once

#include <cstdint>

#include "engines/locator/api/syslibrary.h"

// The factory convention of every suite library.
using VeltCreateInstanceProc = tagVELTErrorCode (*)(CVELT_IUnknown* outer, VELT_IID kind,
                                                    void** out, uint16_t langId, uint16_t uiLangId,
                                                    uint32_t flags);

// 2 when the library has no DLL_CreateInstance (nothing else of it is called), else what the
// factory answers.
tagVELTErrorCode BindComponentFactory(CVELT_IUnknown* outer, VELT_IID kind, void** out,
                                      uint16_t langId, uint16_t uiLangId, uint32_t flags,
                                      CSYS_ILibrary* library);
