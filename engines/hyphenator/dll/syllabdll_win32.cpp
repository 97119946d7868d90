// The library's entry point and what the master needs of Windows: the module handle (a second
// engine that is this very library is refused), the thread's marker that a hyphenator is
// initialising its second engine, and the host's hyphenation tool settings from the product
// registry.
#include <windows.h>

#include <cstdio>
#include <new>

#include "engines/hyphenator/hyph_objects.h"
#include "registry/win32/regvelt.h"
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

constexpr int kHyphenationTool = 3;

tagVELTErrorCode FromRegistry(LONG error) {
    return error == ERROR_SUCCESS ? VELT_OK : VELT_E_NOT_INSTALLED;
}

// The host's hyphenation tool settings through the product registry reader of version 8.
class RegistrySettings : public HyphSettingsReader {
public:
    explicit RegistrySettings(CRegVELT8* reader) : reader_(reader) {}
    ~RegistrySettings() override { delete reader_; }

    tagVELTErrorCode GetQuality(uint32_t* value) override {
        DWORD v = 0;
        tagVELTErrorCode code = FromRegistry(reader_->GetQuality(kHyphenationTool, &v));
        *value = v;
        return code;
    }
    tagVELTErrorCode GetAction(uint32_t* value) override {
        DWORD v = 0;
        tagVELTErrorCode code = FromRegistry(reader_->GetAction(kHyphenationTool, &v));
        *value = v;
        return code;
    }
    tagVELTErrorCode GetOriginalLid(uint16_t* value) override {
        return FromRegistry(reader_->GetOriginalLid(kHyphenationTool, value));
    }
    tagVELTErrorCode GetToolEngine(uint16_t langId, char* path, uint32_t* active) override {
        DWORD a = 0;
        tagVELTErrorCode code =
            FromRegistry(reader_->GetToolEngine(kHyphenationTool, langId, path, &a));
        *active = a;
        return code;
    }
    tagVELTErrorCode GetToolDictionary(uint16_t langId, char* path) override {
        return FromRegistry(reader_->GetToolDictionary(kHyphenationTool, langId, path));
    }

private:
    CRegVELT8* reader_;
};

HyphSettingsReader* OpenSettings(uint16_t langId) {
    CRegVELT8* reader = CreateRegVELT8(langId);
    if (!reader) return nullptr;
    HyphSettingsReader* settings = new (std::nothrow) RegistrySettings(reader);
    if (!settings) delete reader;
    return settings;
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
