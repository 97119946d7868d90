// The Windows side of the teach settings: registry objects over HKEY_LOCAL_MACHINE, dialog
// fonts from their descriptions, the 3-D controls registered for the library's module, and the
// library's own path and locale abbreviations from the system.
#pragma once

#include <windows.h>

#include "engines/teach/teachsettings.h"

class Win32TeachSettingsPlatform : public TeachSettingsPlatform {
public:
    // module: the library whose folder holds the help file and whose instance the 3-D
    // controls register.
    explicit Win32TeachSettingsPlatform(HMODULE module) : module_(module) {}
    virtual ~Win32TeachSettingsPlatform() = default;

    tagVELTErrorCode MakeRegistry(const char* keyPath, CSYS_IRegistry** out) override;
    tagVELTErrorCode MakeFont(uint16_t langId, const char* description,
                              CVELT_IUnknown** out) override;
    tagVELTErrorCode Make3D(CVELT_IUnknown** out) override;
    void Register3D(CVELT_IUnknown* controls) override;
    void Unregister3D(CVELT_IUnknown* controls) override;
    bool GetLibraryPath(char* path, size_t size) override;
    bool GetLanguageAbbreviation(uint16_t langId, char abbreviation[4]) override;
    bool IsUnicodePlatform() override;

private:
    HMODULE module_;
};
