// The entry point and the only export of morphcore.dll. The entry point keeps the module
// instance; nothing else may happen under the loader lock.
#include "engines/morphology/morphlib.h"
#include "engines/morphology/paradigmlookup.h"

namespace {
constexpr unsigned long kProcessAttach = 1;
constexpr unsigned long kProcessDetach = 0;
} // namespace

extern "C" int __stdcall DllMain(void* module, unsigned long reason, void* /*reserved*/) {
    if (reason == kProcessAttach)
        morphcore::SetModuleInstance(module);
    else if (reason == kProcessDetach)
        morphcore::SetModuleInstance(nullptr);
    return 1;
}

extern "C" int32_t DLL_CreateInstance(CVELT_IUnknown* outer, uint64_t iid, CVELT_IMorphLib** out,
                                      uint16_t langId, uint16_t uiLangId) {
    // The engine shows its paradigm dialog through the library linked in here.
    SetParadigmDialogRunner(&RunParadigmDialog);
    return CreateMorphInstance(outer, iid, out, langId, uiLangId);
}
