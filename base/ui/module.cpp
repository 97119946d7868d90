#include "base/ui/module.h"

// The linker's symbol for the start of the image this code is linked into.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

HINSTANCE g_moduleInstance = nullptr;

// Static construction and destruction of the linking module run at its process attachment and
// detachment (for a DLL inside DLL_PROCESS_ATTACH and DLL_PROCESS_DETACH).
struct ModuleInstanceRecorder {
    ModuleInstanceRecorder() { g_moduleInstance = reinterpret_cast<HINSTANCE>(&__ImageBase); }
    ~ModuleInstanceRecorder() { g_moduleInstance = nullptr; }
};

ModuleInstanceRecorder g_recorder;

} // namespace

HINSTANCE GetModuleInstance() {
    return g_moduleInstance;
}

HINSTANCE SetModuleInstance(HINSTANCE instance) {
    HINSTANCE previous = g_moduleInstance;
    g_moduleInstance = instance;
    return previous;
}
