/*
 * Forwards teach calls to an engine object that lives in a library found and loaded at run time.
 * CreateSysTeach allocates the wrapper and runs Bind, which goes from a located path to a loaded
 * library to an object made by that library's factory. The forwarding slots then pass their
 * arguments to that object and hand back its code. Bind also keeps the located dictionary path,
 * which Open falls back on.
 */
#include "engines/speller/teach/systeach.h"

#include "engines/locator/binder.h"
#include "engines/locator/locator.h"

// After a Bind that stopped early, one or both members are still null here.
CSysTeach::~CSysTeach() {
    ReleaseAndClear(&engine_);
    ReleaseAndClear(&library_);
}

tagVELTErrorCode CSysTeach::Bind(uint16_t language, uint16_t uiLanguage, uint32_t flags) {
    char enginePath[kSysPathCapacity] = {};
    tagVELTErrorCode result =
        LocateComponent(VELT_IID_SYS_TEACH, language, enginePath, dictionary_);
    if (result != VELT_OK) return result;
    result = CreateLibrary(nullptr, &library_, enginePath);
    if (result != VELT_OK) return result;
    if (!library_) return VELT_E_NOT_AVAILABLE;
    void* made = nullptr;
    // The factory's pointer goes into engine_ before its code is looked at, so the destructor
    // releases an object that came with an error too.
    result = BindComponentFactory(nullptr, VELT_IID_SYS_TEACH, &made, language, uiLanguage, flags,
                                  library_);
    engine_ = static_cast<CSYS_ITeach*>(made);
    // Success without an object becomes an error, so VELT_OK from Bind means engine_ is set.
    if (result == VELT_OK && !engine_) result = VELT_E_NOT_AVAILABLE;
    return result;
}

tagVELTErrorCode CSysTeach::QueryInterface(VELT_IID id, void** out) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (id == VELT_IID_SELF) return GiveSelf(static_cast<CSYS_ITeach*>(this), out);
    if (!engine_) return VELT_E_NO_INTERFACE;
    return engine_->QueryInterface(id, out);
}

// The macro holds the return itself, so it has to be the last statement of a slot.
#define VELT_FORWARD(call) return engine_ ? engine_->call : VELT_E_NOT_AVAILABLE

tagVELTErrorCode CSysTeach::Init() {
    VELT_FORWARD(Init());
}
tagVELTErrorCode CSysTeach::Term() {
    VELT_FORWARD(Term());
}
tagVELTErrorCode CSysTeach::Open(const char* mainPath) {
    VELT_FORWARD(Open(mainPath ? mainPath : dictionary_));
}
tagVELTErrorCode CSysTeach::Close() {
    VELT_FORWARD(Close());
}
tagVELTErrorCode CSysTeach::AddDlg(tagTeachDicList* list, const char* word, void* owner,
                                   uint32_t flags) {
    VELT_FORWARD(AddDlg(list, word, owner, flags));
}
tagVELTErrorCode CSysTeach::DelDlg(tagTeachDicList* list, const char* word, void* owner,
                                   uint32_t flags) {
    VELT_FORWARD(DelDlg(list, word, owner, flags));
}
tagVELTErrorCode CSysTeach::GetAddResult(_VELT_Article* articles, uint64_t* count) {
    VELT_FORWARD(GetAddResult(articles, count));
}
tagVELTErrorCode CSysTeach::GetDelResult(_VELT_Article* articles, uint64_t* count) {
    VELT_FORWARD(GetDelResult(articles, count));
}

#undef VELT_FORWARD

tagVELTErrorCode CreateSysTeach(CVELT_IUnknown* outer, CSYS_ITeach** out, uint16_t language,
                                uint16_t uiLanguage, uint32_t flags) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    CSysTeach* made = nullptr;
    tagVELTErrorCode result = NewComponent(&made, outer);
    if (result != VELT_OK) return result;
    result = made->Bind(language, uiLanguage, flags);
    if (result != VELT_OK) {
        // Releases whatever engine and library it already holds.
        made->Release();
        return result;
    }
    *out = made;
    return VELT_OK;
}
