// The Win64 fake engines: each load and unload of the library is logged, so a test sees how
// often a binding loaded it.
#include <windows.h>

#include "engines/speller/bridge/tests/fakes/fake_engine.h"

namespace {

// The library's own C runtime took its environment when it was loaded; the host sets the log's
// name later, in the process environment.
const char* ProcessLogPath() {
    static char path[MAX_PATH];
    const DWORD length = GetEnvironmentVariableA("VELT_FAKE_ENGINE_LOG", path, sizeof path);
    return length > 0 && length < sizeof path ? path : nullptr;
}

} // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        FakeEngineSetLogPathSource(ProcessLogPath);
        FakeEngineAppendLog("load");
    }
    if (reason == DLL_PROCESS_DETACH) FakeEngineAppendLog("unload");
    return TRUE;
}

// The log within this copy of the library.
extern "C" const char* Fake_Log() {
    return FakeEngineLog().c_str();
}
