// The library's entry point and what the master needs of Windows: the module handle (a second
// engine that is this very library is refused), the thread's marker that a hyphenator is
// initialising its second engine, and the host's hyphenation tool settings.
#include <windows.h>

#include <cstdio>

#include "engines/hyphenator/hyph_objects.h"
#include "word/hyphproxies.h"

namespace {

HMODULE g_module = nullptr;

// The marker crosses libraries (syllabru may have loaded syllabua, or another copy of itself
// under a second name), so it lives in the process environment, one name per thread.
void MarkerName(wchar_t* name, size_t size) {
    std::swprintf(name, size, L"VELT_HYPH_SECOND_ENGINE_INIT_%lu",
                  static_cast<unsigned long>(GetCurrentThreadId()));
}

bool InSecondEngineInit() {
    wchar_t name[64];
    MarkerName(name, 64);
    wchar_t value[4];
    return GetEnvironmentVariableW(name, value, 4) != 0;
}

void EnterSecondEngineInit() {
    wchar_t name[64];
    MarkerName(name, 64);
    SetEnvironmentVariableW(name, L"1");
}

void LeaveSecondEngineInit() {
    wchar_t name[64];
    MarkerName(name, 64);
    SetEnvironmentVariableW(name, nullptr);
}

bool IsOwnEngine(CVELT_IHyphenator* proxy) {
    CSYS_ILibrary* library = HyphenatorProxyLibrary(proxy);
    return library && library->GetHandle() == static_cast<VeltModule>(g_module);
}

// The product registry reader is not part of this library yet: without it no master is made
// and the exports make the plain hyphenator.
HyphSettingsReader* OpenSettings(uint16_t) {
    return nullptr;
}

const HyphMasterServices kServices{OpenSettings,          CreateHyphenatorProxy,
                                   IsOwnEngine,           InSecondEngineInit,
                                   EnterSecondEngineInit, LeaveSecondEngineInit};

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
        // Touch the engine lock so that it exists before any export runs.
        (void)HyphEngineLock();
        SetHyphMasterServices(&kServices);
    } else if (reason == DLL_PROCESS_DETACH) {
        SetHyphMasterServices(nullptr);
    }
    return TRUE;
}
