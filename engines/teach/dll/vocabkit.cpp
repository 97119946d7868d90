// vocabkit.dll: the factory of the teach engine, the host teach object and the language objects
// they are built over.
#include <cstdint>

#include "engines/teach/dialog/teachrunner.h"
#include "engines/teach/dll/vocabkitfactory.h"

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

// Only the module instance and the dialog runner are kept (two pointers): nothing else may
// happen under the loader lock.
extern "C" int __stdcall DllMain(void* module, unsigned long reason, void* /*reserved*/) {
    if (reason == kProcessAttach) {
        g_module = module;
        SetTeachDialogRunner(&RunTeachDialog);
    } else if (reason == kProcessDetach) {
        SetTeachDialogRunner(nullptr);
        g_module = nullptr;
    }
    return 1;
}
