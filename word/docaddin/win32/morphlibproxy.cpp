/*
 * Binds a morphology engine at run time and passes the morphology calls on to it. Open fills
 * library_, engine_ and, when the engine had to be located, defaultDictionary_; the forwarding
 * methods test engine_ first. A successful Terminate drops engine_ but keeps library_ until the
 * destructor, so the library outlasts the object made from it. CreateMorphLibProxy ties this
 * together and hands out only a proxy whose Open succeeded.
 */
#include "word/docaddin/win32/morphlibproxy.h"

#include "base/codepages.h"
#include "engines/locator/binder.h"
#include "engines/locator/locator.h"

CMorphLibProxy::~CMorphLibProxy() {
    if (engine_) (void)engine_->Terminate(1); // going away: nothing can be done about a failure
    // The engine object goes before the library, because its Release still runs code from there.
    ReleaseAndClear(&engine_);
    ReleaseAndClear(&library_);
}

// An explicit path skips the locator and leaves defaultDictionary_ empty, so no dictionary is
// substituted later. A failure after the library has loaded leaves library_ set for the destructor
// to release.
tagVELTErrorCode CMorphLibProxy::Open(const char* enginePath, uint16_t langId, uint16_t uiLangId) {
    char located[kSysPathCapacity] = {};
    if (!enginePath || !*enginePath) {
        char dictionary[kSysPathCapacity] = {};
        const tagVELTErrorCode code =
            LocateComponent(VELT_IID_MORPHLIB, langId, located, dictionary);
        if (code != VELT_OK) return code;
        enginePath = located;
        if (AnsiToUnicode(defaultDictionary_, dictionary, kSysPathCapacity, codepage::Ansi) < 0)
            defaultDictionary_[0] = 0; // a path the code page cannot carry names no file
    }
    tagVELTErrorCode code = CreateLibrary(nullptr, &library_, enginePath);
    if (code != VELT_OK) return code;
    void* engine = nullptr;
    code = BindComponentFactory(nullptr, VELT_IID_MORPHLIB, &engine, langId, uiLangId, 0, library_);
    if (code != VELT_OK) return code;
    engine_ = static_cast<CVELT_IMorphLib*>(engine);
    // A factory that reports success without an object counts as a failure, so VELT_OK means
    // engine_ is set.
    return engine_ ? VELT_OK : VELT_E_NOT_AVAILABLE;
}

tagVELTErrorCode CMorphLibProxy::QueryInterface(VELT_IID id, void** out) {
    // Answered for the proxy itself: an interface taken from the engine would bypass the
    // dictionary substitution.
    return AnswerOwnQuery(static_cast<CVELT_IMorphLib*>(this), id, out);
}

tagVELTErrorCode CMorphLibProxy::Reserved(void* argument) {
    return engine_ ? engine_->Reserved(argument) : VELT_E_NOT_AVAILABLE;
}

tagVELTErrorCode CMorphLibProxy::Initialize() {
    return engine_ ? engine_->Initialize() : VELT_E_NOT_AVAILABLE;
}

tagVELTErrorCode CMorphLibProxy::Terminate(uint8_t flag) {
    if (!engine_) return VELT_E_NOT_AVAILABLE;
    const tagVELTErrorCode code = engine_->Terminate(flag);
    // After a failed Terminate the engine stays, so the call can be repeated.
    if (code == VELT_OK) ReleaseAndClear(&engine_);
    return code;
}

tagVELTErrorCode CMorphLibProxy::SetOption(int32_t type, int32_t value) {
    return engine_ ? engine_->SetOption(type, value) : VELT_E_NOT_AVAILABLE;
}

tagVELTErrorCode CMorphLibProxy::GetOption(int32_t type, int32_t* out) {
    return engine_ ? engine_->GetOption(type, out) : VELT_E_NOT_AVAILABLE;
}

tagVELTErrorCode CMorphLibProxy::OpenDictionary(const tagMorphLexDesc* desc,
                                                tagMorphLexResult* result) {
    if (!engine_) return VELT_E_NOT_AVAILABLE;
    // With kind 1 and no path the located dictionary is opened through a copy, as the caller's
    // description is const. Kind 2 without a path, or a null description, reaches the engine
    // unchanged.
    if (desc && (!desc->path || !desc->path[0]) && desc->kind == 1 && defaultDictionary_[0]) {
        tagMorphLexDesc main = *desc;
        main.path = defaultDictionary_;
        return engine_->OpenDictionary(&main, result);
    }
    return engine_->OpenDictionary(desc, result);
}

tagVELTErrorCode CMorphLibProxy::CloseDictionary(void* handle, uint8_t flag) {
    return engine_ ? engine_->CloseDictionary(handle, flag) : VELT_E_NOT_AVAILABLE;
}

tagVELTErrorCode CMorphLibProxy::CreateContext(void** out) {
    return engine_ ? engine_->CreateContext(out) : VELT_E_NOT_AVAILABLE;
}

tagVELTErrorCode CMorphLibProxy::ReleaseContext(void* context) {
    return engine_ ? engine_->ReleaseContext(context) : VELT_E_NOT_AVAILABLE;
}

tagVELTErrorCode CMorphLibProxy::Query(void* context, const tagMorphRequest* request,
                                       const tagMorphInput* input, _MorphReturnBuf* out) {
    return engine_ ? engine_->Query(context, request, input, out) : VELT_E_NOT_AVAILABLE;
}

tagVELTErrorCode CMorphLibProxy::ShowParadigm(void* context, const tagMorphDialogRequest* request,
                                              const tagMorphInput* input, _MorphReturnBuf* out) {
    return engine_ ? engine_->ShowParadigm(context, request, input, out) : VELT_E_NOT_AVAILABLE;
}

tagVELTErrorCode CreateMorphLibProxy(CVELT_IUnknown* outer, CVELT_IMorphLib** out, uint16_t langId,
                                     uint16_t uiLangId, const char* enginePath) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    CMorphLibProxy* proxy = nullptr;
    tagVELTErrorCode code = NewComponent(&proxy, outer);
    if (code != VELT_OK) return code;
    code = proxy->Open(enginePath, langId, uiLangId);
    if (code != VELT_OK) {
        // Drops the proxy's one reference; its destructor then frees whatever Open had acquired,
        // and *out stays null.
        proxy->Release();
        return code;
    }
    *out = proxy;
    return VELT_OK;
}
