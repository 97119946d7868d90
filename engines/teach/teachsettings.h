// The teach settings of a dictionary language: read from "SOFTWARE\Tervalonic\Teach\<LANGID>"
// each time the engine opens a main dictionary, released when it closes it. They give the
// interface and term languages, the help file, the three dialog fonts and the 3-D controls
// registration. Nothing here writes the registry.
//
// What the platform gives (registry objects, fonts, the 3-D controls, the library's own path and
// the locale's abbreviation) comes through TeachSettingsPlatform, so that the rules run natively
// against fakes; engines/teach/win32 holds the Windows platform.
//
// A value that does not fit its 260 bytes counts as absent, never cut: a cut "Dictionary" or
// "Help" would name another file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engines/locator/api/sysregistry.h"
#include "base/component.h"
#include "base/suitekey.h"

inline constexpr size_t kTeachPathSize = 260;
// "SOFTWARE\Tervalonic\Teach\<LANGID>": the teach settings of one dictionary language.
inline std::string TeachSettingsKey(uint16_t langId) {
    return SuiteKey({"Teach", std::to_string(langId).c_str()});
}

// Registry value type of the text values.
inline constexpr uint32_t kTeachRegSz = 1;

enum TeachSettingIndex : uint32_t {
    kTeachSettingHelp = 0,
    kTeachSettingFont = 1,
    kTeachSettingUiFont = 2,
    kTeachSettingTermFont = 3,
    kTeachSettingUiLid = 4,
    kTeachSettingTermLid = 5,
    kTeachSettingCount = 6,
};

class TeachSettingsPlatform {
public:
    // A registry object over the key path (under HKEY_LOCAL_MACHINE); 6 out of memory.
    virtual tagVELTErrorCode MakeRegistry(const char* keyPath, CSYS_IRegistry** out) = 0;
    // A dialog font for the language from a description (CreateDialogFont); out none on failure.
    virtual tagVELTErrorCode MakeFont(uint16_t langId, const char* description,
                                      CVELT_IUnknown** out) = 0;
    // The 3-D controls object; out none where the system does not use the library.
    virtual tagVELTErrorCode Make3D(CVELT_IUnknown** out) = 0;
    // Registers the module instance with the 3-D controls and switches on their automatic
    // subclassing; the unregistration.
    virtual void Register3D(CVELT_IUnknown* controls) = 0;
    virtual void Unregister3D(CVELT_IUnknown* controls) = 0;
    // The full path of the library file; false when it cannot be told whole.
    virtual bool GetLibraryPath(char* path, size_t size) = 0;
    // The locale's three-letter abbreviation of the language (as "RUS"); false when it has none.
    virtual bool GetLanguageAbbreviation(uint16_t langId, char abbreviation[4]) = 0;
    virtual bool IsUnicodePlatform() = 0;

protected:
    ~TeachSettingsPlatform() = default;
};

// What the engine keeps from its settings. The term font is one of the other fonts or the
// term-font object; every font holds its own reference.
struct TeachSettings {
    uint16_t uiLangId = 0; // 0: none yet (a host may set it before the opening)
    uint16_t termLangId = 0;
    char helpPath[kTeachPathSize] = {};
    CVELT_IUnknown* wordFont = nullptr;
    CVELT_IUnknown* uiFont = nullptr;
    CVELT_IUnknown* termFont = nullptr;
    CVELT_IUnknown* termFontObject = nullptr;
    CVELT_IUnknown* controls3D = nullptr;
};

// Reads the settings for the dictionary language. mainPath is the caller's main-dictionary path
// (none counts as empty); when it is empty the registry's "Dictionary" is read into dictionary
// (kTeachPathSize bytes), and its absence answers 71. When the registry object cannot be made
// the settings are skipped and 0 is answered.
tagVELTErrorCode LoadTeachSettings(TeachSettings* settings, TeachSettingsPlatform* platform,
                                   uint16_t dictLangId, const char* mainPath, char* dictionary);

// Releases the fonts and the 3-D controls (unregistered once) and clears the help path. 0.
tagVELTErrorCode ReleaseTeachSettings(TeachSettings* settings, TeachSettingsPlatform* platform);

// One of the six values into kTeachPathSize bytes (cleared first): 71 without a registry
// object, 50 for an index of 6 or more, 63 for a value that is missing, not text or too long.
tagVELTErrorCode ReadTeachSetting(CSYS_IRegistry* registry, uint32_t index, char* value);

// The help file beside the library: its file name replaced by "teach_BR" for 1046, "teach_PT"
// for 2070, else "teach_" and the first two letters of the abbreviation, with ".chm". The path
// is emptied (false) when there is no abbreviation or the result does not fit the size.
bool MakeTeachHelpPath(const char* libraryPath, uint16_t langId, const char* abbreviation,
                       char* path, size_t size);

// "UI LID" and "Term LID": unsigned decimal text of 1 to 65534; 0 for anything else.
uint16_t ParseTeachLangId(const char* text);
