// vocabkit.dll: the factory of the teach engine, the host teach object, the user-dictionary
// manager and the language objects they are built over.
#include <cstdint>

#include "engines/teach/dialog/teachrunner.h"
#include "engines/teach/dll/vocabkitfactory.h"
#include "engines/teach/dll/vocmasterexports.h"

namespace {

constexpr unsigned long kProcessAttach = 1;
constexpr unsigned long kProcessDetach = 0;

void* g_module = nullptr;

} // namespace

extern "C" tagVELTErrorCode DLL_CreateInstance(CVELT_IUnknown* outer, uint64_t kind, void** out,
                                               uint16_t langId, uint16_t uiLangId,
                                               uint32_t /*flags: not used*/) {
    try {
        return VocabkitCreateInstance(outer, kind, out, langId, uiLangId);
    } catch (...) {
        if (out) *out = nullptr;
        return VELT_E_OUT_OF_MEMORY;
    }
}

// Only the module instance, the dialog runner and the manager's environment are kept (pointers):
// nothing else may happen under the loader lock.
extern "C" int __stdcall DllMain(void* module, unsigned long reason, void* /*reserved*/) {
    if (reason == kProcessAttach) {
        g_module = module;
        SetTeachDialogRunner(&RunTeachDialog);
        InstallVocMaster(module);
    } else if (reason == kProcessDetach) {
        RemoveVocMaster();
        SetTeachDialogRunner(nullptr);
        g_module = nullptr;
    }
    return 1;
}
