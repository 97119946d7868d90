// BindComponentFactory: kept apart from the locator, so that libraries which only locate (the
// hyphenators) do not carry it.
#include "engines/locator/binder.h"

tagVELTErrorCode BindComponentFactory(CVELT_IUnknown* outer, VELT_IID kind, void** out,
                                      uint16_t langId, uint16_t uiLangId, uint32_t flags,
                                      CSYS_ILibrary* library) {
    if (!library) return VELT_E_NOT_AVAILABLE;
    auto factory = reinterpret_cast<VeltCreateInstanceProc>(library->GetProc("DLL_CreateInstance"));
    if (!factory) return VELT_E_NOT_AVAILABLE;
    return factory(outer, kind, out, langId, uiLangId, flags);
}
