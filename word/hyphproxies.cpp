// The hyphenator proxies CHyphenator and CHyphenator3 and the probe that chooses between them.
#include "word/hyphproxies.h"

#include <cstring>

#include "word/hyphadapters.h"
#include "word/hyphtext.h"

namespace {

// Copies a caller's engine path: false for one that would have to be cut.
bool CopyEnginePath(char* dst, const char* src) {
    // The search for the end stops at the capacity, so an unterminated string is not read beyond
    // it. The copy takes n + 1 bytes to include the terminator, which is why a length equal to the
    // capacity is refused.
    size_t n = strnlen(src, kSysPathCapacity);
    if (n >= static_cast<size_t>(kSysPathCapacity)) return false;
    std::memcpy(dst, src, n + 1);
    return true;
}

// Null and the empty string count alike as "no path given", which sends ResolveEnginePath to the
// locator.
bool HasText(const char* text) {
    return text && text[0] != 0;
}

// The engine path from the caller or the locator (which also gives the dictionary path).
tagVELTErrorCode ResolveEnginePath(const HyphEngineLoader& loader, uint16_t langId,
                                   const char* given, char* enginePath, char* dictionaryPath) {
    // A path from the caller wins and the locator is not asked. In that case dictionaryPath is not
    // written, so callers must not expect a dictionary beside a given engine.
    if (HasText(given)) return CopyEnginePath(enginePath, given) ? VELT_OK : VELT_E_TOO_LONG;
    if (!loader.locate) return VELT_E_NOT_INSTALLED;
    // The locator is asked for the classic id whichever proxy is being made; which interface the
    // engine really has is found out later from its exports.
    return loader.locate(VELT_IID_HYPHENATOR, langId, enginePath, dictionaryPath);
}

tagVELTErrorCode LoadEngine(const HyphEngineLoader& loader, const char* path, CSYS_ILibrary** out) {
    if (!loader.createLibrary) return VELT_E_NOT_SUPPORTED;
    return loader.createLibrary(nullptr, out, path);
}

// The required names in order, the first missing one ends the binding.
template <class Proc> bool Require(CSYS_ILibrary* library, const char* name, Proc* slot) {
    *slot = reinterpret_cast<Proc>(library->GetProc(name));
    // The slot is written even when the name is missing, so it then holds null rather than an old
    // address.
    return *slot != nullptr;
}

} // namespace

// ---- CHyphenator ----

CHyphenator::CHyphenator(CVELT_IUnknown* outer, uint16_t langId, uint16_t uiLangId,
                         const tagHyphInitInfo* info)
    : CVELT_IHyphenator(outer), langId_(langId), uiLangId_(uiLangId) {
    if (info) {
        // The caller's structure may be smaller or larger than info_, so the smaller size decides
        // how much is copied. A shorter one leaves the remaining bytes of info_ as they were, and
        // bytes beyond info_ are ignored.
        uint32_t bytes = info->size < sizeof info_ ? info->size : sizeof info_;
        std::memcpy(&info_, info, bytes);
    }
}

CHyphenator::~CHyphenator() {
    (void)ReleaseAndClear(&library_); // the last reference unloads the engine
}

uint16_t CHyphenator::GetVersion(uint16_t* major, uint16_t* minor, uint16_t* build) {
    // The forwarding calls do not test their pointers: the creator hands out a proxy only after
    // all six required functions have been found.
    return ver_(major, minor, build);
}

uint16_t CHyphenator::Init() {
    // The extended start needs both the optional export and an info with a size other than 0.
    // Otherwise the plain start runs, and the two languages and the info do not reach the engine.
    // Either way the engine fills handle_, which the later calls pass on, so Init has to come
    // before them.
    if (veltInit_ && info_.size != 0) return veltInit_(&handle_, langId_, uiLangId_, &info_);
    return init_(&handle_);
}

uint16_t CHyphenator::Terminate() {
    return terminate_(handle_);
}

uint16_t CHyphenator::OpenLang(uint16_t langId, const char* dictionaryPath) {
    // Only a null path falls back to the stored one; an empty string goes to the engine as it is.
    return openLang_(handle_, langId, 0, dictionaryPath ? dictionaryPath : dictionaryPath_);
}

uint16_t CHyphenator::CloseLang(uint16_t langId) {
    return closeLang_(handle_, langId);
}

uint16_t CHyphenator::Hyphenate(const char* word, tagHyphResult* result) {
    return check_(handle_, word, result);
}

tagVELTErrorCode CreateClassicHyphenatorProxyWith(const HyphEngineLoader& loader,
                                                  CVELT_IUnknown* outer, CHyphenator** out,
                                                  uint16_t langId, uint16_t uiLangId,
                                                  const tagHyphInitInfo* info,
                                                  const char* enginePath) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    CHyphenator* proxy = nullptr;
    // The proxy is made before the engine is loaded so that its own fields receive the paths, the
    // library and the functions. Any later failure then needs just one release to undo everything.
    tagVELTErrorCode code = NewComponent(&proxy, outer, langId, uiLangId, info);
    if (code != VELT_OK) return code;
    code =
        ResolveEnginePath(loader, langId, enginePath, proxy->enginePath_, proxy->dictionaryPath_);
    if (code == VELT_OK) code = LoadEngine(loader, proxy->enginePath_, &proxy->library_);
    if (code == VELT_OK) {
        CSYS_ILibrary* l = proxy->library_;
        bool all = Require(l, "HyphVer", &proxy->ver_) && Require(l, "HyphInit", &proxy->init_) &&
                   Require(l, "HyphTerminate", &proxy->terminate_) &&
                   Require(l, "HyphOpenLang", &proxy->openLang_) &&
                   Require(l, "HyphCloseLang", &proxy->closeLang_) &&
                   Require(l, "HyphCheck", &proxy->check_);
        // This export is optional: when it is missing the pointer is null, creation still succeeds
        // and Init uses HyphInit.
        if (all)
            proxy->veltInit_ = reinterpret_cast<HyphVeltInitProc>(l->GetProc("HyphVeltInit"));
        else
            code = VELT_E_NOT_SUPPORTED;
    }
    if (code != VELT_OK) {
        (void)ReleaseAndClear(&proxy); // the half-made proxy goes with its library
        return code;
    }
    *out = proxy;
    return VELT_OK;
}

// ---- CHyphenator3 ----

CHyphenator3::~CHyphenator3() {
    (void)ReleaseAndClear(&library_); // the last reference unloads the engine
}

uint32_t CHyphenator3::Version(HyphenatorInfo* info) {
    return version_(info);
}

uint32_t CHyphenator3::Init(const HyphenatorParams* params) {
    // The engine writes its session handle here and the calls below hand it back, so Init must
    // come before them; Version and SetDllName work without a handle.
    return init_(&handle_, params);
}

uint32_t CHyphenator3::Terminate(uint32_t force) {
    return terminate_(handle_, force);
}

uint32_t CHyphenator3::SetOptions(uint32_t id, uint32_t value) {
    return setOptions_(handle_, id, value);
}

uint32_t CHyphenator3::GetOptions(uint32_t id, uint32_t* value) {
    return getOptions_(handle_, id, value);
}

uint32_t CHyphenator3::OpenLex(const HyphenatorLexIn* lexicon, HyphenatorLexOut* out) {
    if (!lexicon) return hyphcode32::Failed;
    // A lexicon that names its own path goes to the engine unchanged, and the engine judges its
    // type.
    if (lexicon->path && lexicon->path[0] != 0) return openLex_(handle_, lexicon, out);
    // The stored path is that of a hyphenation dictionary, so it cannot stand in for a lexicon of
    // another type.
    if (lexicon->type != kHyphLexiconHyphenation) return hyphcode32::LexiconType;
    char16_t located[kSysPathCapacity];
    if (!HyphAnsiToWide(located, kSysPathCapacity, dictionaryPath_, 0)) return hyphcode32::Failed;
    // The caller's structure is const, so the path is put into a copy. The path buffer is local
    // and ends with this call.
    HyphenatorLexIn copy = *lexicon;
    copy.path = located;
    return openLex_(handle_, &copy, out);
}

uint32_t CHyphenator3::CloseLex(uint64_t lexicon, uint32_t force) {
    return closeLex_(handle_, lexicon, force);
}

uint32_t CHyphenator3::Check(const HyphenatorCheckIn* in, HyphenatorCheckOut* out) {
    return check_(handle_, in, out);
}

uint32_t CHyphenator3::SetDllName(const void* name, uint32_t value) {
    // The export is optional; without it the answer is 0, the same value as Ok.
    return setDllName_ ? setDllName_(name, value) : 0;
}

tagVELTErrorCode CreateSessionHyphenatorProxyWith(const HyphEngineLoader& loader,
                                                  CVELT_IUnknown* outer, CHyphenator3** out,
                                                  uint16_t langId, uint16_t,
                                                  const char* enginePath) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    CHyphenator3* proxy = nullptr;
    // The unnamed parameter, the interface language, is not used: unlike HyphVeltInit, the session
    // Init takes no languages.
    tagVELTErrorCode code = NewComponent(&proxy, outer);
    if (code != VELT_OK) return code;
    code =
        ResolveEnginePath(loader, langId, enginePath, proxy->enginePath_, proxy->dictionaryPath_);
    if (code == VELT_OK) code = LoadEngine(loader, proxy->enginePath_, &proxy->library_);
    if (code == VELT_OK) {
        CSYS_ILibrary* l = proxy->library_;
        // The && chain stops at the first missing name. All eight must be there, since the proxy's
        // methods call them without a test.
        bool all = Require(l, "HyphenatorVersion", &proxy->version_) &&
                   Require(l, "HyphenatorInit", &proxy->init_) &&
                   Require(l, "HyphenatorTerminate", &proxy->terminate_) &&
                   Require(l, "HyphenatorSetOptions", &proxy->setOptions_) &&
                   Require(l, "HyphenatorGetOptions", &proxy->getOptions_) &&
                   Require(l, "HyphenatorOpenLex", &proxy->openLex_) &&
                   Require(l, "HyphenatorCloseLex", &proxy->closeLex_) &&
                   Require(l, "HyphenatorCheck", &proxy->check_);
        if (all)
            proxy->setDllName_ =
                reinterpret_cast<HyphenatorSetDllNameProc>(l->GetProc("HyphenatorSetDllName"));
        else
            code = VELT_E_NOT_SUPPORTED;
    }
    if (code != VELT_OK) {
        (void)ReleaseAndClear(&proxy); // the half-made proxy goes with its library
        return code;
    }
    *out = proxy;
    return VELT_OK;
}

// ---- the probe ----

tagVELTErrorCode BindLibraryFunctionsWith(const HyphEngineLoader& loader, CVELT_IUnknown* outer,
                                          CSYS_ILibrary** out, const char* path,
                                          const HyphProcBinding* table, int count) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (!HasText(path) || !table || count <= 0) return VELT_E_BAD_ARGUMENT;
    if (!loader.createLibrary) return VELT_E_NOT_SUPPORTED;
    CSYS_ILibrary* library = nullptr;
    // On failure here *out stays null and the table's addresses are not written.
    tagVELTErrorCode code = loader.createLibrary(outer, &library, path);
    if (code != VELT_OK) return code;
    int hits = 0;
    for (int i = 0; i < count; ++i) {
        *table[i].address = library->GetProc(table[i].name);
        // A missing name stores null and the loop goes on, so the caller can see from its own
        // variables which functions exist.
        if (*table[i].address) ++hits;
    }
    *out = library;
    // The library is handed out even when names are missing, so the caller must release it after
    // VELT_E_NO_INFORMATION too. With two names and one found, hits is 1 and that code is
    // returned.
    return hits == count ? VELT_OK : VELT_E_NO_INFORMATION;
}

tagVELTErrorCode CreateHyphenatorProxyWith(const HyphEngineLoader& loader, VELT_IID id,
                                           CVELT_IUnknown* outer, void** out, uint16_t langId,
                                           uint16_t uiLangId, const tagHyphInitInfo* info,
                                           const char* enginePath) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (id != VELT_IID_HYPHENATOR && id != VELT_IID_HYPHENATOR3) return VELT_E_NO_INTERFACE;

    // These paths serve only the probe. The proxy creators resolve the engine again from
    // enginePath, which also fills the proxy's own dictionary path.
    char path[kSysPathCapacity];
    char dictionary[kSysPathCapacity];
    tagVELTErrorCode code = ResolveEnginePath(loader, langId, enginePath, path, dictionary);
    if (code != VELT_OK) return code;

    VeltProc classic = nullptr;
    VeltProc session = nullptr;
    // One name from each set is enough to tell the sets apart; the chosen creator checks for the
    // rest.
    const HyphProcBinding probe[] = {{"HyphVer", &classic}, {"HyphenatorVersion", &session}};
    CSYS_ILibrary* probed = nullptr;
    code = BindLibraryFunctionsWith(loader, nullptr, &probed, path, probe, 2);
    // A library with just one of the two sets is the normal case, so a partial binding counts as
    // success here. With neither name found there is nothing to build on.
    if (code == VELT_E_NO_INFORMATION) code = classic || session ? VELT_OK : VELT_E_NO_INTERFACE;

    VELT_IID effective = id;
    // The requested kind is kept unless the library shows only the other set. For a classic
    // request, finding just HyphenatorVersion switches to the session proxy, which CHyph wraps
    // below; with both names present the classic proxy is used and no adapter is needed.
    if (id == VELT_IID_HYPHENATOR && !classic && session) effective = VELT_IID_HYPHENATOR3;
    if (id == VELT_IID_HYPHENATOR3 && classic && !session) effective = VELT_IID_HYPHENATOR;

    CHyphenator* classicProxy = nullptr;
    CHyphenator3* sessionProxy = nullptr;
    if (code == VELT_OK) {
        if (effective == VELT_IID_HYPHENATOR)
            code = CreateClassicHyphenatorProxyWith(loader, outer, &classicProxy, langId, uiLangId,
                                                    info, enginePath);
        else
            code = CreateSessionHyphenatorProxyWith(loader, outer, &sessionProxy, langId, uiLangId,
                                                    enginePath);
    }
    if (code == VELT_OK) {
        // The proxy gets a second reference for the caller because the local one is released at
        // the end. The cast to the interface comes before the conversion to void*, since the
        // caller will turn the pointer back into exactly that interface type.
        if (id == VELT_IID_HYPHENATOR && classicProxy) {
            *out = static_cast<CVELT_IHyphenator*>(AddRefed(classicProxy));
        } else if (id == VELT_IID_HYPHENATOR3 && sessionProxy) {
            *out = static_cast<CVELT_IHyphenator3*>(AddRefed(sessionProxy));
        } else if (id == VELT_IID_HYPHENATOR) {
            // A classic interface was asked for but only a session proxy exists, so the adapter is
            // handed out instead. It is new and already carries the caller's reference, so none is
            // added.
            CHyph* adapter = nullptr;
            code = CreateHyphAdapter(outer, &adapter, sessionProxy, langId);
            if (code == VELT_OK) *out = static_cast<CVELT_IHyphenator*>(adapter);
        } else {
            // The reverse case: a session request answered by a classic engine through CHyph3.
            CHyph3* adapter = nullptr;
            code = CreateHyph3Adapter(outer, &adapter, classicProxy, langId);
            if (code == VELT_OK) *out = static_cast<CVELT_IHyphenator3*>(adapter);
        }
    }
    // The adapter holds its own reference to the proxy, and the proxy has loaded the engine
    // again, so the local references go.
    (void)ReleaseAndClear(&classicProxy);
    (void)ReleaseAndClear(&sessionProxy);
    (void)ReleaseAndClear(&probed);
    return code;
}

CSYS_ILibrary* HyphenatorProxyLibrary(CVELT_IHyphenator* proxy) {
    // The classic interface may be a CHyphenator itself or a CHyph around a CHyphenator3, the two
    // forms CreateHyphenatorProxyWith produces. The casts give null for a null pointer or another
    // class, and the answer is then null.
    if (auto* classic = dynamic_cast<CHyphenator*>(proxy)) return classic->Library();
    if (auto* adapter = dynamic_cast<CHyph*>(proxy))
        if (auto* session = dynamic_cast<CHyphenator3*>(adapter->Inner()))
            return session->Library();
    return nullptr;
}
