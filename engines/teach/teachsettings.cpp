/*
 * Reads the settings of a teaching engine for one dictionary language and gives them back when it
 * closes. LoadTeachSettings first releases what an earlier load left, then opens a registry object
 * and works in a fixed order: the dictionary path, the two languages, the help path, the 3-D
 * controls and last the fonts, which depend on the languages settled before. Registry texts pass
 * through ReadText, which yields a whole string or an empty one. ReleaseTeachSettings undoes the
 * load but leaves the two languages as they are.
 */
#include "engines/teach/teachsettings.h"

#include <cstdio>
#include <cstring>

#include "base/langid.h"

namespace {

// Indexed by TeachSettingIndex, so the order must follow that enumeration.
const char* const kValueNames[kTeachSettingCount] = {"Help",      "Font",   "UI Font",
                                                     "Term Font", "UI LID", "Term LID"};
constexpr char kDictionaryValue[] = "Dictionary";
constexpr char kDefaultFace[] = "Tahoma";

constexpr uint16_t kEnglishUs = 1033;
constexpr uint16_t kPortugueseBrazil = 1046;
constexpr uint16_t kPortuguesePortugal = 2070;
constexpr uint16_t kPrimaryEnglish = 9;
constexpr uint16_t kPrimaryRussian = 25;

// A REG_SZ value that fits the buffer with its terminator; anything else leaves it empty.
tagVELTErrorCode ReadText(CSYS_IRegistry* registry, const char* name, char* value) {
    value[0] = 0;
    char read[kTeachPathSize];
    uint32_t size = sizeof read;
    uint32_t type = 0;
    if (registry->QueryValue(name, read, &size, &type) != 0) return VELT_E_NO_INFORMATION;
    if (type != kTeachRegSz || size > sizeof read) return VELT_E_NO_INFORMATION;
    // The search covers just the bytes delivered. Five letters stored without a terminator give
    // size 5 and length 5; they are accepted and get their zero below.
    const size_t length = strnlen(read, size);
    // Without a terminator inside the 260 bytes the value does not fit: absent, never cut.
    if (length >= sizeof read) return VELT_E_NO_INFORMATION;
    std::memcpy(value, read, length);
    value[length] = 0;
    return VELT_OK;
}

void ReleaseFonts(TeachSettings& settings) {
    ReleaseAndClear(&settings.wordFont);
    ReleaseAndClear(&settings.uiFont);
    ReleaseAndClear(&settings.termFont);
    ReleaseAndClear(&settings.termFontObject);
}

// Unregistering needs the object alive, so it goes before the release. The cleared pointer makes a
// second call do nothing, which keeps registration and unregistration paired.
void Release3D(TeachSettings& settings, TeachSettingsPlatform& platform) {
    if (!settings.controls3D) return;
    platform.Unregister3D(settings.controls3D);
    ReleaseAndClear(&settings.controls3D);
}

// Keeps the term language only when its primary language is that of the interface or the
// dictionary. With dictionary 1049, interface 1033 and term 1031, primary 7 matches neither 25 nor
// 9, and the English interface makes the term language 1033; under a French interface it would
// become 1049. A term language still at 0 is replaced in the same way.
void FixTermLanguage(TeachSettings& settings, uint16_t dictLangId) {
    const uint16_t term = PrimaryLangId(settings.termLangId);
    if (term == PrimaryLangId(settings.uiLangId) || term == PrimaryLangId(dictLangId)) return;
    const uint16_t ui = PrimaryLangId(settings.uiLangId);
    settings.termLangId =
        (ui == kPrimaryRussian || ui == kPrimaryEnglish) ? settings.uiLangId : dictLangId;
}

void LoadHelpPath(TeachSettings& settings, TeachSettingsPlatform& platform,
                  CSYS_IRegistry* registry, uint16_t dictLangId) {
    if (ReadTeachSetting(registry, kTeachSettingHelp, settings.helpPath) == VELT_OK) return;
    settings.helpPath[0] = 0;
    char library[kTeachPathSize] = {};
    if (!platform.GetLibraryPath(library, sizeof library)) return;
    char abbreviation[4] = {};
    // A missing abbreviation is not yet a failure: the two Portuguese variants need none, and
    // MakeTeachHelpPath refuses it for the other languages.
    if (!platform.GetLanguageAbbreviation(dictLangId, abbreviation)) abbreviation[0] = 0;
    (void)MakeTeachHelpPath(library, dictLangId, abbreviation, settings.helpPath,
                            sizeof settings.helpPath); // an empty path when there is none
}

void Load3D(TeachSettings& settings, TeachSettingsPlatform& platform) {
    // controls3D is set only together with the registration, so Release3D never unregisters
    // controls that were not registered here.
    CVELT_IUnknown* controls = nullptr;
    if (platform.Make3D(&controls) != VELT_OK || !controls) return;
    settings.controls3D = controls;
    platform.Register3D(controls);
}

// One font: the value's description, else the default; a font that cannot be made stays none.
void LoadFont(TeachSettingsPlatform& platform, CSYS_IRegistry* registry, uint32_t index,
              uint16_t langId, const char* fallback, CVELT_IUnknown** font) {
    char description[kTeachPathSize];
    if (ReadTeachSetting(registry, index, description) != VELT_OK)
        std::snprintf(description, sizeof description, "%s", fallback);
    CVELT_IUnknown* made = nullptr;
    if (platform.MakeFont(langId, description, &made) != VELT_OK) made = nullptr;
    *font = made;
}

void LoadFonts(TeachSettings& settings, TeachSettingsPlatform& platform, CSYS_IRegistry* registry,
               uint16_t dictLangId) {
    // Applies to the word and interface fonts only; the term font object below falls back to the
    // default face on every platform.
    const char* fallback = platform.IsUnicodePlatform() ? kDefaultFace : "";
    LoadFont(platform, registry, kTeachSettingFont, dictLangId, fallback, &settings.wordFont);
    LoadFont(platform, registry, kTeachSettingUiFont, settings.uiLangId, fallback,
             &settings.uiFont);
    char termDescription[kTeachPathSize];
    if (ReadTeachSetting(registry, kTeachSettingTermFont, termDescription) != VELT_OK) {
        // Terms in another language than the dictionary's are shown in the interface font.
        CVELT_IUnknown* shared = PrimaryLangId(settings.termLangId) != PrimaryLangId(dictLangId)
                                     ? settings.uiFont
                                     : settings.wordFont;
        settings.termFont = AddRefed(shared);
    }
    LoadFont(platform, registry, kTeachSettingTermFont, settings.termLangId, kDefaultFace,
             &settings.termFontObject);
    // termFont is still null here when the registry describes a term font, or when the font to be
    // shared could not be made. The term font object then serves, with a second reference so that
    // each pointer can be released by itself.
    if (!settings.termFont) settings.termFont = AddRefed(settings.termFontObject);
}

} // namespace

// "1049" grows as 1, 10, 104, 1049. "65535" passes the limit at its last digit and gives 0, and so
// does " 1049" because of the space. Callers read 0 as no language given.
uint16_t ParseTeachLangId(const char* text) {
    if (!text || !text[0]) return 0;
    uint32_t value = 0;
    for (const char* at = text; *at; ++at) {
        if (*at < '0' || *at > '9') return 0;
        value = value * 10 + static_cast<uint32_t>(*at - '0');
        if (value > 65534) return 0; // before it can overflow
    }
    return static_cast<uint16_t>(value);
}

bool MakeTeachHelpPath(const char* libraryPath, uint16_t langId, const char* abbreviation,
                       char* path, size_t size) {
    if (!path || size == 0) return false;
    path[0] = 0;
    if (!libraryPath) return false;
    char name[16];
    if (langId == kPortugueseBrazil) {
        std::snprintf(name, sizeof name, "teach_BR");
    } else if (langId == kPortuguesePortugal) {
        std::snprintf(name, sizeof name, "teach_PT");
    } else {
        if (!abbreviation || !abbreviation[0]) return false;
        // Takes at most two letters, so "RUS" gives "teach_RU".
        std::snprintf(name, sizeof name, "teach_%.2s", abbreviation);
    }
    const char* slash = std::strrchr(libraryPath, '\\');
    const char* forward = std::strrchr(libraryPath, '/');
    // Both separators may occur in one path; the later one ends the folder.
    if (forward && (!slash || forward > slash)) slash = forward;
    // Counts the separator too: "C:\suite\teach.dll" gives 9, and with "RUS" the result is
    // "C:\suite\teach_RU.chm". Without a separator it is 0 and the result is a bare file name.
    const size_t folder = slash ? static_cast<size_t>(slash - libraryPath) + 1 : 0;
    const int written =
        std::snprintf(path, size, "%.*s%s.chm", static_cast<int>(folder), libraryPath, name);
    // snprintf returns the length the whole text needs, so a number equal to the buffer size
    // already means a cut path. The second limit also holds for callers with a larger buffer.
    if (written < 0 || static_cast<size_t>(written) >= size ||
        written >= static_cast<int>(kTeachPathSize)) {
        path[0] = 0;
        return false;
    }
    return true;
}

tagVELTErrorCode ReadTeachSetting(CSYS_IRegistry* registry, uint32_t index, char* value) {
    if (value) value[0] = 0;
    if (!registry) return VELT_E_NOT_INSTALLED;
    if (index >= kTeachSettingCount) return VELT_E_BAD_ARGUMENT;
    if (!value) return VELT_E_BAD_ARGUMENT;
    return ReadText(registry, kValueNames[index], value);
}

tagVELTErrorCode LoadTeachSettings(TeachSettings* settings, TeachSettingsPlatform* platform,
                                   uint16_t dictLangId, const char* mainPath, char* dictionary) {
    if (!settings || !platform) return VELT_E_BAD_ARGUMENT;
    // What an earlier opening left is given back first, so that nothing leaks.
    ReleaseFonts(*settings);
    Release3D(*settings, *platform);

    char keyPath[64];
    std::snprintf(keyPath, sizeof keyPath, "%s", TeachSettingsKey(dictLangId).c_str());
    CSYS_IRegistry* registry = nullptr;
    if (platform->MakeRegistry(keyPath, &registry) != VELT_OK || !registry) return VELT_OK;

    // This check comes before fonts or controls are made, so a failure has only the registry
    // object to give back.
    if (!mainPath || !mainPath[0]) {
        char path[kTeachPathSize];
        if (!dictionary || ReadText(registry, kDictionaryValue, path) != VELT_OK || !path[0]) {
            registry->Release();
            return VELT_E_NOT_INSTALLED;
        }
        std::memcpy(dictionary, path, std::strlen(path) + 1);
    }

    char number[kTeachPathSize];
    // A language already set wins over the registry, and 1033 applies when neither gives one. It
    // must be settled before FixTermLanguage and LoadFonts, which both read it.
    if (settings->uiLangId == 0 &&
        ReadTeachSetting(registry, kTeachSettingUiLid, number) == VELT_OK)
        settings->uiLangId = ParseTeachLangId(number);
    if (settings->uiLangId == 0) settings->uiLangId = kEnglishUs;
    if (ReadTeachSetting(registry, kTeachSettingTermLid, number) == VELT_OK) {
        const uint16_t term = ParseTeachLangId(number);
        if (term != 0) settings->termLangId = term;
    }
    FixTermLanguage(*settings, dictLangId);

    LoadHelpPath(*settings, *platform, registry, dictLangId);
    Load3D(*settings, *platform);
    LoadFonts(*settings, *platform, registry, dictLangId);
    registry->Release();
    return VELT_OK;
}

tagVELTErrorCode ReleaseTeachSettings(TeachSettings* settings, TeachSettingsPlatform* platform) {
    if (!settings) return VELT_OK;
    ReleaseFonts(*settings);
    settings->helpPath[0] = 0;
    if (platform) {
        Release3D(*settings, *platform);
    } else {
        ReleaseAndClear(&settings->controls3D);
    }
    return VELT_OK;
}
