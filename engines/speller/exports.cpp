#include "engines/speller/exports.h"

#include <set>

#include "base/langid.h"
#include "base/lock.h"
#include "base/widetext.h"
#include "engines/speller/spell3.h"
#include "engines/speller/speller.h"
#include "engines/speller/statusmap.h"
#include "morph/langtable.h"

namespace {

uint64_t g_module = 0;

// The live handles of each set. Handles stay the objects' addresses, but only a value this set
// handed out and has not yet terminated reaches an object.
class HandleSet {
public:
    void Add(uint64_t handle) {
        VeltLockHold hold(lock_);
        handles_.insert(handle);
    }
    void Remove(uint64_t handle) {
        VeltLockHold hold(lock_);
        handles_.erase(handle);
    }
    bool Contains(uint64_t handle) {
        VeltLockHold hold(lock_);
        return handle != 0 && handles_.count(handle) != 0;
    }

private:
    VeltLock lock_;
    std::set<uint64_t> handles_;
};

HandleSet& Classic() {
    static HandleSet set;
    return set;
}
HandleSet& Sessions() {
    static HandleSet set;
    return set;
}

uint64_t HandleOf(const void* object) {
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object));
}

CVELT_ISpeller* SpellerOf(uint64_t handle) {
    if (!Classic().Contains(handle)) return nullptr;
    return reinterpret_cast<CVELT_ISpeller*>(static_cast<uintptr_t>(handle));
}

CVELT_ISpeller3* SessionOf(uint64_t handle) {
    if (!Sessions().Contains(handle)) return nullptr;
    return reinterpret_cast<CVELT_ISpeller3*>(static_cast<uintptr_t>(handle));
}

constexpr char kCopyright[] = "Velt spelling engine. Copyright (C) Velt developers.";

// Primary languages that id 2 makes a language object for.
constexpr uint16_t kPrimaryEnglish = 9;
constexpr uint16_t kPrimaryRussian = 25;
constexpr uint16_t kPrimaryUkrainian = 34;

} // namespace

void SetSpellcoreModule(uint64_t module) {
    g_module = module;
}

const char* SpellcoreCopyright() {
    return kCopyright;
}

// ---- the classic set ----

uint16_t SpellVer(uint16_t* version, uint16_t* engineId, uint16_t* type) {
    if (version) *version = kSpellInterfaceVersion;
    if (engineId) *engineId = kSpellEngineId;
    if (type) *type = 0;
    return spellstatus::Ok;
}

uint16_t SpellVeltInit(uint64_t* speller, const SpellSpecialChars* chars, uint16_t language,
                       uint16_t uiLanguage, const SpellStartRecord* start) {
    if (speller) *speller = 0;
    if (!speller) return spellstatus::EngineError;
    CVELT_Speller* object = nullptr;
    if (CreateSpeller(nullptr, &object, language, uiLanguage, start) != VELT_OK || !object)
        return spellstatus::EngineError;
    const uint16_t status = object->Init(chars);
    if (status != 0) {
        (void)object->Terminate(1); // forced: its answer cannot keep the object
        object->Release();
        return status;
    }
    CVELT_ISpeller* handle = object;
    *speller = HandleOf(handle);
    Classic().Add(*speller);
    return spellstatus::Ok;
}

uint16_t SpellInit(uint64_t* speller, const SpellSpecialChars* chars) {
    SpellStartRecord start = {};
    start.size = sizeof start;
    start.module = g_module;
    return SpellVeltInit(speller, chars, 0, 0, &start);
}

uint16_t SpellOptions(uint64_t speller, uint32_t bits) {
    CVELT_ISpeller* object = SpellerOf(speller);
    return object ? object->Options(bits) : spellstatus::InvalidHandle;
}

uint16_t SpellCheck(uint64_t speller, uint16_t command, const SpellCheckInput* input,
                    SpellCheckResult* result) {
    CVELT_ISpeller* object = SpellerOf(speller);
    if (!object) return spellstatus::InvalidHandle;
    if (!input || !result) return spellstatus::EngineError;
    SpellEngineInput engineInput = {input->textLength, input->mainCount, input->userCount,
                                    input->state,      input->mainList,  input->userList,
                                    kTextNarrow,       input->text};
    SpellEngineResult engineResult = {result->errorPosition, result->errorLength, result->status,
                                      result->count,         result->used,        result->size,
                                      kResultNarrow,         result->strings,     result->ratings,
                                      result->ratingsSize};
    const uint16_t status = object->Check(command, &engineInput, &engineResult);
    result->errorPosition = engineResult.errorPosition;
    result->errorLength = engineResult.errorLength;
    result->status = engineResult.status;
    result->count = engineResult.count;
    result->used = engineResult.used;
    result->size = engineResult.size;
    result->ratingsSize = engineResult.ratingsSize;
    return status;
}

uint16_t SpellTerminate(uint64_t speller, int32_t force) {
    CVELT_ISpeller* object = SpellerOf(speller);
    if (!object) return spellstatus::InvalidHandle;
    const uint16_t status = object->Terminate(force);
    // A failed save keeps the object for a retry, unless the host forces the end.
    if (status == 0 || force) {
        Classic().Remove(speller);
        object->Release();
    }
    return status;
}

uint16_t SpellVerifyMdr(const char* path, uint16_t expected, uint16_t* language) {
    return MapSpellResult(CVELT_Speller::VerifyMdrInner(path, expected, language),
                          spellop::VerifyMdr);
}

uint16_t SpellOpenMdr(uint64_t speller, const char* path, const char* exclusionPath,
                      int32_t createExclusion, int32_t cache, uint16_t language,
                      SpellMdrRecord* record) {
    CVELT_ISpeller* object = SpellerOf(speller);
    if (!object) return spellstatus::InvalidHandle;
    return object->OpenMdr(path, exclusionPath, createExclusion, cache, language, record);
}

uint16_t SpellOpenUdr(uint64_t speller, const char* path, int32_t create, uint16_t kind,
                      uint64_t* udr, uint32_t* readOnly) {
    CVELT_ISpeller* object = SpellerOf(speller);
    if (!object) return spellstatus::InvalidHandle;
    if (!udr) return spellstatus::EngineError;
    *udr = 0;
    return object->OpenUdr(path, create, kind, udr, readOnly, nullptr);
}

uint16_t SpellAddUdr(uint64_t speller, uint64_t udr, const char* word) {
    CVELT_ISpeller* object = SpellerOf(speller);
    return object ? object->AddUdr(udr, word) : spellstatus::InvalidHandle;
}

uint16_t SpellAddChangeUdr(uint64_t speller, uint64_t udr, const char* word,
                           const char* replacement) {
    CVELT_ISpeller* object = SpellerOf(speller);
    return object ? object->AddChangeUdr(udr, word, replacement) : spellstatus::InvalidHandle;
}

uint16_t SpellDelUdr(uint64_t speller, uint64_t udr, const char* word) {
    CVELT_ISpeller* object = SpellerOf(speller);
    return object ? object->DelUdr(udr, word) : spellstatus::InvalidHandle;
}

uint16_t SpellClearUdr(uint64_t speller, uint64_t udr) {
    CVELT_ISpeller* object = SpellerOf(speller);
    return object ? object->ClearUdr(udr) : spellstatus::InvalidHandle;
}

uint16_t SpellGetSizeUdr(uint64_t speller, uint64_t udr, uint32_t* count) {
    CVELT_ISpeller* object = SpellerOf(speller);
    if (!object) return spellstatus::InvalidHandle;
    if (count) *count = 0;
    uint16_t n = 0;
    const uint16_t status = object->GetSizeUdr(udr, &n);
    if (count) *count = n;
    return status;
}

uint16_t SpellGetListUdr(uint64_t speller, uint64_t udr, uint16_t first,
                         SpellCheckResult* result) {
    CVELT_ISpeller* object = SpellerOf(speller);
    if (!object) return spellstatus::InvalidHandle;
    if (!result) return spellstatus::EngineError;
    SpellEngineResult engine = {result->errorPosition, result->errorLength, result->status,
                                result->count,         result->used,        result->size,
                                kResultNarrow,         result->strings,     result->ratings,
                                result->ratingsSize};
    const uint16_t status = object->GetListUdr(udr, first, &engine);
    result->errorLength = engine.errorLength;
    result->status = engine.status;
    result->count = engine.count;
    result->used = engine.used;
    result->size = engine.size;
    result->ratingsSize = engine.ratingsSize;
    return status;
}

uint16_t SpellCloseMdr(uint64_t speller, const SpellMdrRecord* record) {
    CVELT_ISpeller* object = SpellerOf(speller);
    return object ? object->CloseMdr(record) : spellstatus::InvalidHandle;
}

uint16_t SpellCloseUdr(uint64_t speller, uint64_t udr, int32_t force) {
    CVELT_ISpeller* object = SpellerOf(speller);
    return object ? object->CloseUdr(udr, force) : spellstatus::InvalidHandle;
}

tagVELTErrorCode DLL_CreateInstance(CVELT_IUnknown* outer, uint64_t id, void** out,
                                    uint16_t language, uint16_t secondLanguage, uint32_t flags) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    tagVELTErrorCode result = VELT_E_NO_INTERFACE;
    if (id == 2) {
        VELT_ObjectCreator creator = nullptr;
        switch (PrimaryLangId(language)) {
        case kPrimaryEnglish: creator = CreateObjectEng; break;
        case kPrimaryRussian: creator = CreateObjectRus; break;
        case kPrimaryUkrainian: creator = CreateObjectUkr; break;
        default: break;
        }
        if (!creator) return VELT_E_NO_INTERFACE;
        CVELT_Object* object = nullptr;
        result = creator(outer, &object, language);
        *out = object;
    } else if (id == VELT_IID_SPELLER) {
        // The sixth argument is a flags value, never a pointer: it becomes a start record.
        SpellStartRecord start = {};
        start.size = sizeof start;
        start.flags = flags;
        start.module = g_module;
        CVELT_Speller* speller = nullptr;
        result = CreateSpeller(outer, &speller, language, secondLanguage, flags ? &start : nullptr);
        *out = static_cast<CVELT_ISpeller*>(speller);
    }
    if (result == VELT_OK && !*out) return VELT_E_NO_INTERFACE;
    return result;
}

// ---- the session set ----

uint32_t SpellerVersion(SpellerVersionInfo* info) {
    if (!info || (info->copyrightLength && !info->copyright)) return spellstatus::EngineError;
    if (info->copyrightLength && info->copyright) {
        (void)CopyBytesToWide(info->copyright, kCopyright, info->copyrightLength);
        info->copyright[info->copyrightLength - 1] = 0;
    }
    info->interfaceVersion = kSpellerInterfaceVersion;
    info->engineVersion = kSpellerEngineVersion;
    info->engineId = kSpellEngineId;
    info->capabilities = kSpellerCapabilities;
    return 0;
}

uint32_t SpellerInit(uint64_t* session, const SpellerInitParams* params) {
    if (session) *session = 0;
    if (!session) return spellstatus::EngineError;
    SpellStartRecord start = {};
    start.size = sizeof start;
    CVELT_Speller* speller = nullptr;
    if (CreateSpeller(nullptr, &speller, 0, 0, &start) != VELT_OK || !speller)
        return spellstatus::EngineError;
    CSpell3* object = nullptr;
    const tagVELTErrorCode made = CreateSpell3(nullptr, &object, speller, 0, 0);
    speller->Release();
    if (made != VELT_OK || !object) return spellstatus::EngineError;
    const uint32_t status = object->Init(params);
    if (status != 0) {
        (void)object->Terminate(1); // forced: nothing of a failed init is kept
        object->Release();
        return status;
    }
    CVELT_ISpeller3* handle = object;
    *session = HandleOf(handle);
    Sessions().Add(*session);
    return 0;
}

uint32_t SpellerTerminate(uint64_t session, int32_t force) {
    CVELT_ISpeller3* object = SessionOf(session);
    if (!object) return sessionstatus::InvalidHandle;
    const uint32_t status = object->Terminate(force);
    if (status == 0 || force) {
        Sessions().Remove(session);
        object->Release();
    }
    return status;
}

uint32_t SpellerOpenLex(uint64_t session, const SpellerLexInfo* info, SpellerLexRecord* record) {
    CVELT_ISpeller3* object = SessionOf(session);
    return object ? object->OpenLex(info, record) : sessionstatus::InvalidHandle;
}

uint32_t SpellerCloseLex(uint64_t session, uint64_t lexicon, int32_t force) {
    CVELT_ISpeller3* object = SessionOf(session);
    return object ? object->CloseLex(lexicon, force) : sessionstatus::InvalidHandle;
}

uint32_t SpellerSetOptions(uint64_t session, uint32_t id, uint32_t value) {
    CVELT_ISpeller3* object = SessionOf(session);
    return object ? object->SetOptions(id, value) : sessionstatus::InvalidHandle;
}

uint32_t SpellerGetOptions(uint64_t session, uint32_t id, uint32_t* value) {
    CVELT_ISpeller3* object = SessionOf(session);
    return object ? object->GetOptions(id, value) : sessionstatus::InvalidHandle;
}

uint32_t SpellerAddChangeUdr(uint64_t session, uint32_t listKind, const char16_t* word,
                             const char16_t* replacement) {
    CVELT_ISpeller3* object = SessionOf(session);
    return object ? object->AddChangeUdr(listKind, word, replacement)
                  : sessionstatus::InvalidHandle;
}

uint32_t SpellerAddUdr(uint64_t session, uint64_t lexicon, const char16_t* word) {
    CVELT_ISpeller3* object = SessionOf(session);
    return object ? object->AddUdr(lexicon, word) : sessionstatus::InvalidHandle;
}

uint64_t SpellerBuiltinUdr(uint64_t session, uint32_t listKind) {
    CVELT_ISpeller3* object = SessionOf(session);
    return object ? object->BuiltinUdr(listKind) : 0;
}

uint32_t SpellerCheck(uint64_t session, uint32_t command, const SpellerCheckInput* input,
                      SpellerCheckResult* result) {
    CVELT_ISpeller3* object = SessionOf(session);
    return object ? object->Check(command, input, result) : sessionstatus::InvalidHandle;
}

uint32_t SpellerClearUdr(uint64_t session, uint64_t lexicon) {
    CVELT_ISpeller3* object = SessionOf(session);
    return object ? object->ClearUdr(lexicon) : sessionstatus::InvalidHandle;
}

uint32_t SpellerDelUdr(uint64_t session, uint64_t lexicon, const char16_t* word) {
    CVELT_ISpeller3* object = SessionOf(session);
    return object ? object->DelUdr(lexicon, word) : sessionstatus::InvalidHandle;
}

uint32_t SpellerGetListUdr(uint64_t session, uint64_t lexicon, uint32_t first,
                           SpellerCheckResult* result) {
    CVELT_ISpeller3* object = SessionOf(session);
    return object ? object->GetListUdr(lexicon, first, result) : sessionstatus::InvalidHandle;
}

uint32_t SpellerGetSizeUdr(uint64_t session, uint64_t lexicon, uint32_t* count) {
    CVELT_ISpeller3* object = SessionOf(session);
    return object ? object->GetSizeUdr(lexicon, count) : sessionstatus::InvalidHandle;
}
