// The flat user-dictionary manager set of vocabkit.dll and the manager's place in the library:
// the environment it is given at load (the Windows settings platform, the host teach creator,
// fonts of font objects) and the viewer the teach dialogs' "Show" button opens.
//
// A handle is the manager's address, but only managers this library handed out are taken back:
// another non-none handle answers 6 with nothing called. No exception leaves an export.
#include <windows.h>

#include <cstdint>
#include <new>

#include "base/ui/sysfont.h"
#include "engines/teach/dialog/teachdialog.h"
#include "engines/teach/dialog/voceditor.h"
#include "engines/teach/dialog/vocproperties.h"
#include "engines/teach/dialog/wordlisteditor.h"
#include "engines/teach/dll/vocabkitfactory.h"
#include "engines/teach/dll/vocmasterexports.h"
#include "engines/teach/manager/teachhandles.h"
#include "engines/teach/manager/vocmaster.h"
#include "engines/teach/win32/teachplatform.h"

namespace {

velt::teach::VocMasterHandles& Masters() {
    static velt::teach::VocMasterHandles masters;
    return masters;
}

constexpr uint32_t kNoManager = VELT_E_OUT_OF_MEMORY;

template <class Call> uint32_t WithMaster(void* handle, Call call) {
    try {
        CSYS_IVocMaster* master = Masters().Acquire(handle);
        if (!master) return kNoManager;
        uint32_t result;
        try {
            result = static_cast<uint32_t>(call(master));
        } catch (...) {
            master->Release();
            throw;
        }
        master->Release();
        return result;
    } catch (...) {
        return kNoManager;
    }
}

void* FontOf(CVELT_IUnknown* fontObject) {
    return static_cast<CSYS_IFont*>(fontObject)->GetFont(0);
}

// The teach dialogs' viewer: a manager over the dialog's languages, fonts and help file.
tagVELTErrorCode ShowDictionary(const TeachViewerRecord& record,
                                const velt::tagVocDescriptor* descriptor, HWND owner,
                                uint32_t mode) {
    try {
        VocMasterParams params = {};
        params.module = record.module;
        params.wordFont = record.wordFont;
        params.uiFont = record.interfaceFont;
        params.termFont = record.descriptionFont;
        params.termLangId = record.termLanguage;
        params.helpPath = record.helpFile;
        CSYS_IVocMaster* master = nullptr;
        tagVELTErrorCode result = CreateVocMaster(nullptr, &master, record.dictionaryLanguage,
                                                  record.interfaceLanguage, &params);
        if (result != VELT_OK) return result;
        result = master->EditVoc(descriptor, owner, mode);
        master->Release();
        return result;
    } catch (...) {
        return VELT_E_OUT_OF_MEMORY;
    }
}

alignas(
    Win32TeachSettingsPlatform) unsigned char g_platformRoom[sizeof(Win32TeachSettingsPlatform)];

} // namespace

void InstallVocMaster(void* module) {
    // Placed, not allocated: the loader lock allows no heap work of the library's own.
    auto* platform = new (g_platformRoom) Win32TeachSettingsPlatform(static_cast<HMODULE>(module));
    const VocMasterEnvironment environment = {
        platform,      &CreateTeachHostObject, &FontOf,           module,
        &RunVocEditor, &RunWordListEditor,     &ShowVocProperties};
    SetVocMasterEnvironment(&environment);
    SetTeachViewer(&ShowDictionary);
}

void RemoveVocMaster() {
    SetTeachViewer(nullptr);
    SetVocMasterEnvironment(nullptr);
}

extern "C" {

uint32_t VocMaster_Init(void** handle, uint16_t langId, uint16_t uiLangId) {
    if (!handle) return VELT_E_BAD_ARGUMENT;
    *handle = nullptr;
    try {
        CSYS_IVocMaster* master = nullptr;
        const tagVELTErrorCode result =
            CreateVocMaster(nullptr, &master, langId, uiLangId, nullptr);
        if (result != VELT_OK) return static_cast<uint32_t>(result);
        if (!Masters().Add(master)) {
            master->Release();
            return VELT_E_OUT_OF_MEMORY;
        }
        *handle = master;
        return VELT_OK;
    } catch (...) {
        return VELT_E_OUT_OF_MEMORY;
    }
}

uint32_t VocMaster_Term(void* handle) {
    // A handle the library did not give out is not touched.
    if (CSYS_IVocMaster* master = Masters().Remove(handle)) master->Release();
    return VELT_OK;
}

uint32_t VocMaster_CreateVoc(void* handle, const velt::tagVocDescriptor* voc) {
    return WithMaster(handle, [&](CSYS_IVocMaster* m) { return m->CreateVoc(voc); });
}
uint32_t VocMaster_DeleteVoc(void* handle, const velt::tagVocDescriptor* voc) {
    return WithMaster(handle, [&](CSYS_IVocMaster* m) { return m->DeleteVoc(voc); });
}
uint32_t VocMaster_EditVoc(void* handle, const velt::tagVocDescriptor* voc, void* owner) {
    return WithMaster(handle,
                      [&](CSYS_IVocMaster* m) { return m->EditVoc(voc, owner, kVocEditAll); });
}
uint32_t VocMaster_ViewVoc(void* handle, const velt::tagVocDescriptor* voc, void* owner) {
    return WithMaster(handle,
                      [&](CSYS_IVocMaster* m) { return m->EditVoc(voc, owner, kVocEditView); });
}
uint32_t VocMaster_ConvertVoc(void* handle, const velt::tagVocDescriptor* target,
                              const velt::tagVocDescriptor* source) {
    return WithMaster(handle, [&](CSYS_IVocMaster* m) { return m->ConvertVoc(target, source); });
}
uint32_t VocMaster_MergeVocs(void* handle, const velt::tagVocDescriptor* target,
                             const velt::tagVocDescriptor* const* sources, uint64_t count,
                             uint32_t flags) {
    return WithMaster(
        handle, [&](CSYS_IVocMaster* m) { return m->MergeVocs(target, sources, count, flags); });
}
uint32_t VocMaster_GetVocStatInfo(void* handle, const velt::tagVocDescriptor* voc,
                                  tagVocStatInfo* info) {
    return WithMaster(handle, [&](CSYS_IVocMaster* m) { return m->GetVocStatInfo(voc, info); });
}
uint32_t VocMaster_VocProperty(void* handle, const velt::tagVocDescriptor* voc,
                               const tagVocStatInfo* info, void* owner, uint32_t /*passed on*/,
                               uint64_t /*passed on*/) {
    return WithMaster(handle, [&](CSYS_IVocMaster* m) { return m->VocProperty(voc, info, owner); });
}

} // extern "C"
