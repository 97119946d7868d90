/*
 * Adapts the teach settings' platform calls to the base library's factories and system queries,
 * turning their result codes into the interface's own. The object from Make3D goes to Register3D
 * and later to Unregister3D, and both act on the same module_.
 */
#include "engines/teach/win32/teachplatform.h"

#include "base/sysutil.h"
#include "base/systraits.h"
#include "base/ui/ctl3d.h"
#include "base/ui/dialogfont.h"

tagVELTErrorCode Win32TeachSettingsPlatform::MakeRegistry(const char* keyPath,
                                                          CSYS_IRegistry** out) {
    return CreateRegistry(nullptr, out, nullptr, keyPath);
}

tagVELTErrorCode Win32TeachSettingsPlatform::MakeFont(uint16_t langId, const char* description,
                                                      CVELT_IUnknown** out) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    // The factory fills a typed local, so that the assignment below converts it to the base
    // interface. On failure the caller keeps the null set above.
    CSYS_IFont* font = nullptr;
    const tagVELTErrorCode made = CreateDialogFont(nullptr, &font, langId, 0, description);
    if (made != VELT_OK) return made;
    *out = font;
    return VELT_OK;
}

tagVELTErrorCode Win32TeachSettingsPlatform::Make3D(CVELT_IUnknown** out) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    CSYS_ICtl3D* controls = nullptr;
    const tagVELTErrorCode made = CreateSysCtl3D(nullptr, &controls);
    if (made != VELT_OK) return made;
    *out = controls;
    return VELT_OK;
}

void Win32TeachSettingsPlatform::Register3D(CVELT_IUnknown* controls) {
    // The downcast is unchecked: controls must be a live object that Make3D handed out.
    CSYS_ICtl3D* bound = static_cast<CSYS_ICtl3D*>(controls);
    // Without the library both answer done; with it a refusal leaves plain controls.
    (void)bound->Register(module_);
    (void)bound->AutoSubclass(module_);
}

void Win32TeachSettingsPlatform::Unregister3D(CVELT_IUnknown* controls) {
    (void)static_cast<CSYS_ICtl3D*>(controls)->Unregister(module_); // nothing more to undo
}

bool Win32TeachSettingsPlatform::GetLibraryPath(char* path, size_t size) {
    // An answer of exactly 1 counts as success, and size must fit 32 bits.
    return GetModuleFileNameAnsi(module_, path, static_cast<uint32_t>(size)) == 1;
}

bool Win32TeachSettingsPlatform::GetLanguageAbbreviation(uint16_t langId, char abbreviation[4]) {
    return GetLocaleAbbrevLangName(langId, abbreviation) == 1;
}

bool Win32TeachSettingsPlatform::IsUnicodePlatform() {
    return IsUnicodeSystem();
}
