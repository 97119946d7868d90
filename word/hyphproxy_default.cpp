// The proxies over the component locator and CSYS_Library (Win32 builds only).
#include "engines/locator/locator.h"
#include "word/hyphproxies.h"

// Binds the proxy creation functions to one fixed HyphEngineLoader, so callers need not name a
// loader. Each function below passes its arguments on unchanged to its With counterpart and
// returns that function's code as it is. The loader is a local static that is built on the first
// call and shared by later ones.
const HyphEngineLoader& DefaultHyphEngineLoader() {
    // The braces fill the struct by position: locate first, createLibrary second. Reordering the
    // fields of HyphEngineLoader means reordering these two as well.
    static const HyphEngineLoader loader{LocateComponent, CreateLibrary};
    return loader;
}

tagVELTErrorCode BindLibraryFunctions(CVELT_IUnknown* outer, CSYS_ILibrary** out, const char* path,
                                      const HyphProcBinding* table, int count) {
    return BindLibraryFunctionsWith(DefaultHyphEngineLoader(), outer, out, path, table, count);
}

tagVELTErrorCode CreateClassicHyphenatorProxy(CVELT_IUnknown* outer, CHyphenator** out,
                                              uint16_t langId, uint16_t uiLangId,
                                              const tagHyphInitInfo* info, const char* enginePath) {
    return CreateClassicHyphenatorProxyWith(DefaultHyphEngineLoader(), outer, out, langId, uiLangId,
                                            info, enginePath);
}

tagVELTErrorCode CreateSessionHyphenatorProxy(CVELT_IUnknown* outer, CHyphenator3** out,
                                              uint16_t langId, uint16_t uiLangId,
                                              const char* enginePath) {
    return CreateSessionHyphenatorProxyWith(DefaultHyphEngineLoader(), outer, out, langId, uiLangId,
                                            enginePath);
}

tagVELTErrorCode CreateHyphenatorProxy(VELT_IID id, CVELT_IUnknown* outer, void** out,
                                       uint16_t langId, uint16_t uiLangId,
                                       const tagHyphInitInfo* info, const char* enginePath) {
    // The loader goes in front of id here, while the other forwarders put it in front of outer.
    return CreateHyphenatorProxyWith(DefaultHyphEngineLoader(), id, outer, out, langId, uiLangId,
                                     info, enginePath);
}
