// The host-side teach object: reaches vocabkit's teach object (kind 103) through the component
// locator and a loaded library, without linking to vocabkit, and forwards every call to it.
// Win32 only (the locator and the loader are).
#pragma once

#include "engines/locator/api/syslibrary.h"
#include "engines/teach/api/iteach.h"

class CSysTeach : public CSYS_ITeach {
public:
    explicit CSysTeach(CVELT_IUnknown* outer = nullptr) : CSYS_ITeach(outer) {}

    // Id 1 the object itself; any other id is asked of the engine (74 without one).
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;
    tagVELTErrorCode Init() override;
    tagVELTErrorCode Term() override;
    // None: the dictionary of the teach registration.
    tagVELTErrorCode Open(const char* mainPath) override;
    tagVELTErrorCode Close() override;
    tagVELTErrorCode AddDlg(tagTeachDicList* list, const char* word, void* owner,
                            uint32_t flags) override;
    tagVELTErrorCode DelDlg(tagTeachDicList* list, const char* word, void* owner,
                            uint32_t flags) override;
    tagVELTErrorCode GetAddResult(_VELT_Article* articles, uint64_t* count) override;
    tagVELTErrorCode GetDelResult(_VELT_Article* articles, uint64_t* count) override;

    // The creation steps of CreateSysTeach.
    tagVELTErrorCode Bind(uint16_t language, uint16_t uiLanguage, uint32_t flags);

protected:
    // The engine goes first: its code lives in the library.
    ~CSysTeach();

private:
    CSYS_ITeach* engine_ = nullptr;
    CSYS_ILibrary* library_ = nullptr;
    char dictionary_[kSysPathCapacity] = {};
};

// *out none unless 0. 52, 71 or 74 from the locator; the loader's code (55 missing file, 68
// access denied, 55 for a path that is not fully qualified); 2 without DLL_CreateInstance; else
// vocabkit's factory's code. Nothing stays loaded after a failure.
tagVELTErrorCode CreateSysTeach(CVELT_IUnknown* outer, CSYS_ITeach** out, uint16_t language,
                                uint16_t uiLanguage, uint32_t flags);
