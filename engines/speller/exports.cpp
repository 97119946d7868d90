#include "engines/speller/api/exports.h"

#include <atomic>
#include <deque>
#include <map>
#include <new>
#include <vector>

#include "base/langid.h"
#include "base/lock.h"
#include "base/widetext.h"
#include "engines/speller/spell3.h"
#include "engines/speller/speller.h"
#include "engines/speller/statusmap.h"
#include "morph/langtable.h"

namespace {

uint64_t g_module = 0;

// The live handles of each set, each with its lock. Handles stay the objects' addresses, but
// only a value this set handed out and has not yet terminated reaches an object. Every call on
// a handle holds the handle's lock, so a host that calls from several threads at once gets the
// calls one after another instead of a damaged object (re-entrant, for a host that calls again
// from a window message while a dialog of the handle runs). A host checks word by word on one
// handle, so the entry found last is answered without the set's lock and the search; an entry
// outlives its handle and serves a later one, so a caller still waiting on an ended handle's
// lock finds it ended.
class HandleSet {
public:
    struct Entry {
        std::atomic<uint64_t> handle{0}; // 0 while the entry serves no handle
        VeltLock lock;
    };

    // False when the set cannot take the handle (out of memory).
    bool Add(uint64_t handle) {
        VeltLockHold hold(lock_);
        Entry* entry = nullptr;
        try {
            if (spare_.empty()) {
                entry = &entries_.emplace_back();
            } else {
                entry = spare_.back();
                spare_.pop_back();
            }
            handles_.emplace(handle, entry);
        } catch (const std::bad_alloc&) {
            if (entry) Spare(entry);
            return false;
        }
        entry->handle.store(handle, std::memory_order_release);
        return true;
    }
    void Remove(uint64_t handle) {
        VeltLockHold hold(lock_);
        const auto found = handles_.find(handle);
        if (found == handles_.end()) return;
        Entry* entry = found->second;
        handles_.erase(found);
        entry->handle.store(0, std::memory_order_release);
        if (last_.load(std::memory_order_relaxed) == entry)
            last_.store(nullptr, std::memory_order_relaxed);
        Spare(entry);
    }
    // The entry found last when it serves the handle (never 0): neither the lock nor the search.
    Entry* Last(uint64_t handle) const {
        Entry* last = last_.load(std::memory_order_acquire);
        return handle != 0 && last && last->handle.load(std::memory_order_relaxed) == handle
                   ? last
                   : nullptr;
    }
    Entry* Find(uint64_t handle) {
        if (Entry* last = Last(handle)) return last;
        if (handle == 0) return nullptr;
        VeltLockHold hold(lock_);
        const auto found = handles_.find(handle);
        if (found == handles_.end()) return nullptr;
        last_.store(found->second, std::memory_order_release);
        return found->second;
    }

private:
    void Spare(Entry* entry) {
        try {
            spare_.push_back(entry);
        } catch (const std::bad_alloc&) {
            // Not served again: the entry stays in the list, unused.
        }
    }

    VeltLock lock_;
    std::map<uint64_t, Entry*> handles_;
    std::deque<Entry> entries_; // never moved, never freed before the library goes
    std::vector<Entry*> spare_;
    std::atomic<Entry*> last_{nullptr};
};

// At namespace scope, not made at first use: an entry's look at the last handle then needs no
// test of a guard, and the call that follows no saved registers around the guard's calls.
HandleSet g_classic;
HandleSet g_sessions;

HandleSet& Classic() {
    return g_classic;
}
HandleSet& Sessions() {
    return g_sessions;
}

uint64_t HandleOf(const void* object) {
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object));
}

template <class Interface> Interface* ObjectOf(uint64_t handle) {
    return reinterpret_cast<Interface*>(static_cast<uintptr_t>(handle));
}

// No C++ exception may reach a host through a C entry: the engine answers its failures in codes,
// and anything thrown all the same ends the call with out of memory (or an engine error).
template <class Op> auto Guarded(Op op) -> decltype(op()) {
    try {
        return op();
    } catch (const std::bad_alloc&) {
        return spellstatus::OutOfMemory;
    } catch (...) {
        return spellstatus::EngineError;
    }
}

// The shape of every entry that takes a handle: under the handle's lock, the operation runs on
// the object; a value its set did not hand out, or one terminated (also while this call waited
// for the lock), answers `invalid`.
template <class Interface, class Op, class Status>
Status OnEntry(HandleSet::Entry* entry, uint64_t handle, const Op& op, Status invalid) {
    return Guarded([&]() -> Status {
        VeltLockHold hold(entry->lock);
        if (entry->handle.load(std::memory_order_relaxed) != handle) return invalid;
        return op(ObjectOf<Interface>(handle));
    });
}

template <class Interface, class Op, class Status>
[[gnu::noinline]] Status OnSearched(HandleSet& set, uint64_t handle, const Op& op, Status invalid) {
    HandleSet::Entry* entry = nullptr;
    try {
        entry = set.Find(handle);
    } catch (...) {
        return spellstatus::EngineError;
    }
    return entry ? OnEntry<Interface>(entry, handle, op, invalid) : invalid;
}

// A host checks word by word on one handle: the entry found last goes straight to its object,
// and any other handle is searched for out of line, so that the entry keeps nothing across that
// call.
template <class Interface, class Op, class Status>
Status OnHandle(HandleSet& set, uint64_t handle, const Op& op, Status invalid) {
    HandleSet::Entry* entry = set.Last(handle);
    if (!entry) return OnSearched<Interface>(set, handle, op, invalid);
    return OnEntry<Interface>(entry, handle, op, invalid);
}

template <class Op> uint16_t OnSpeller(uint64_t speller, Op op) {
    return OnHandle<CVELT_ISpeller>(Classic(), speller, op,
                                    static_cast<uint16_t>(spellstatus::InvalidHandle));
}

template <class Op> uint32_t OnSession(uint64_t session, Op op) {
    return OnHandle<CVELT_ISpeller3>(Sessions(), session, op,
                                     static_cast<uint32_t>(sessionstatus::InvalidHandle));
}

// The end of both inits: a failed Init ends the object at once (forced: nothing of a failed init
// is kept); a good one becomes a handle of its set.
template <class Interface, class Object, class Status>
Status HandOut(HandleSet& set, Object* object, Status status, uint64_t* out) {
    Interface* handle = object;
    if (status == 0 && !set.Add(HandleOf(handle))) status = spellstatus::OutOfMemory;
    if (status != 0) {
        (void)object->Terminate(1); // forced: its answer cannot keep the object
        object->Release();
        return status;
    }
    *out = HandleOf(handle);
    return 0;
}

// Terminate of both sets: a failed save keeps the object and its handle for a retry, unless the
// host forces the end.
template <class Object>
auto EndHandle(HandleSet& set, uint64_t handle, Object* object, int32_t force) {
    const auto status = object->Terminate(force);
    if (status == 0 || force) {
        set.Remove(handle);
        object->Release();
    }
    return status;
}

// The host's result record as the engine's (8-bit strings), and what the engine wrote back into
// it; the error position is the caller's to copy, for a check only.
SpellEngineResult NarrowEngineResult(const SpellCheckResult& result) {
    return {result.errorPosition, result.errorLength, result.status, result.count,
            result.used,          result.size,        kResultNarrow, result.strings,
            result.ratings,       result.ratingsSize};
}

void CopyEngineResult(const SpellEngineResult& engine, SpellCheckResult* result) {
    result->errorLength = engine.errorLength;
    result->status = engine.status;
    result->count = engine.count;
    result->used = engine.used;
    result->size = engine.size;
    result->ratingsSize = engine.ratingsSize;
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
    return Guarded([&]() -> uint16_t {
        CVELT_Speller* object = nullptr;
        if (CreateSpeller(nullptr, &object, language, uiLanguage, start) != VELT_OK || !object)
            return spellstatus::EngineError;
        return HandOut<CVELT_ISpeller>(Classic(), object, object->Init(chars), speller);
    });
}

uint16_t SpellInit(uint64_t* speller, const SpellSpecialChars* chars) {
    SpellStartRecord start = {};
    start.size = sizeof start;
    start.module = g_module;
    return SpellVeltInit(speller, chars, 0, 0, &start);
}

uint16_t SpellOptions(uint64_t speller, uint32_t bits) {
    return OnSpeller(speller, [&](CVELT_ISpeller* object) { return object->Options(bits); });
}

uint16_t SpellCheck(uint64_t speller, uint16_t command, const SpellCheckInput* input,
                    SpellCheckResult* result) {
    // By value: the entry then holds the arguments in registers on the way to the object.
    return OnSpeller(speller, [=](CVELT_ISpeller* object) -> uint16_t {
        if (!input || !result) return spellstatus::EngineError;
        SpellEngineInput engineInput = {input->textLength, input->mainCount, input->userCount,
                                        input->state,      input->mainList,  input->userList,
                                        kTextNarrow,       input->text};
        SpellEngineResult engineResult = NarrowEngineResult(*result);
        const uint16_t status = object->Check(command, &engineInput, &engineResult);
        result->errorPosition = engineResult.errorPosition;
        CopyEngineResult(engineResult, result);
        return status;
    });
}

uint16_t SpellTerminate(uint64_t speller, int32_t force) {
    return OnSpeller(speller, [&](CVELT_ISpeller* object) {
        return EndHandle(Classic(), speller, object, force);
    });
}

uint16_t SpellVerifyMdr(const char* path, uint16_t expected, uint16_t* language) {
    return Guarded([&]() -> uint16_t {
        return MapSpellResult(CVELT_Speller::VerifyMdrInner(path, expected, language),
                              spellop::VerifyMdr);
    });
}

uint16_t SpellOpenMdr(uint64_t speller, const char* path, const char* exclusionPath,
                      int32_t createExclusion, int32_t cache, uint16_t language,
                      SpellMdrRecord* record) {
    return OnSpeller(speller, [&](CVELT_ISpeller* object) {
        return object->OpenMdr(path, exclusionPath, createExclusion, cache, language, record);
    });
}

uint16_t SpellOpenUdr(uint64_t speller, const char* path, int32_t create, uint16_t kind,
                      uint64_t* udr, uint32_t* readOnly) {
    return OnSpeller(speller, [&](CVELT_ISpeller* object) -> uint16_t {
        if (!udr) return spellstatus::EngineError;
        *udr = 0;
        return object->OpenUdr(path, create, kind, udr, readOnly, nullptr);
    });
}

uint16_t SpellAddUdr(uint64_t speller, uint64_t udr, const char* word) {
    return OnSpeller(speller, [&](CVELT_ISpeller* object) { return object->AddUdr(udr, word); });
}

uint16_t SpellAddChangeUdr(uint64_t speller, uint64_t udr, const char* word,
                           const char* replacement) {
    return OnSpeller(speller, [&](CVELT_ISpeller* object) {
        return object->AddChangeUdr(udr, word, replacement);
    });
}

uint16_t SpellDelUdr(uint64_t speller, uint64_t udr, const char* word) {
    return OnSpeller(speller, [&](CVELT_ISpeller* object) { return object->DelUdr(udr, word); });
}

uint16_t SpellClearUdr(uint64_t speller, uint64_t udr) {
    return OnSpeller(speller, [&](CVELT_ISpeller* object) { return object->ClearUdr(udr); });
}

uint16_t SpellGetSizeUdr(uint64_t speller, uint64_t udr, uint32_t* count) {
    return OnSpeller(speller, [&](CVELT_ISpeller* object) {
        if (count) *count = 0;
        uint16_t n = 0;
        const uint16_t status = object->GetSizeUdr(udr, &n);
        if (count) *count = n;
        return status;
    });
}

uint16_t SpellGetListUdr(uint64_t speller, uint64_t udr, uint16_t first, SpellCheckResult* result) {
    return OnSpeller(speller, [&](CVELT_ISpeller* object) -> uint16_t {
        if (!result) return spellstatus::EngineError;
        SpellEngineResult engine = NarrowEngineResult(*result);
        const uint16_t status = object->GetListUdr(udr, first, &engine);
        CopyEngineResult(engine, result);
        return status;
    });
}

uint16_t SpellCloseMdr(uint64_t speller, const SpellMdrRecord* record) {
    return OnSpeller(speller, [&](CVELT_ISpeller* object) { return object->CloseMdr(record); });
}

uint16_t SpellCloseUdr(uint64_t speller, uint64_t udr, int32_t force) {
    return OnSpeller(speller, [&](CVELT_ISpeller* object) { return object->CloseUdr(udr, force); });
}

tagVELTErrorCode DLL_CreateInstance(CVELT_IUnknown* outer, uint64_t id, void** out,
                                    uint16_t language, uint16_t secondLanguage, uint32_t flags) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    tagVELTErrorCode result = VELT_E_NO_INTERFACE;
    if (id == 2) {
        VELT_ObjectCreator creator = nullptr;
        switch (PrimaryLangId(language)) {
        case kPrimaryEnglish:
            creator = CreateObjectEng;
            break;
        case kPrimaryRussian:
            creator = CreateObjectRus;
            break;
        case kPrimaryUkrainian:
            creator = CreateObjectUkr;
            break;
        default:
            break;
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
    return Guarded([&]() -> uint32_t {
        SpellStartRecord start = {};
        start.size = sizeof start;
        CVELT_Speller* speller = nullptr;
        if (CreateSpeller(nullptr, &speller, 0, 0, &start) != VELT_OK || !speller)
            return spellstatus::EngineError;
        CSpell3* object = nullptr;
        const tagVELTErrorCode made = CreateSpell3(nullptr, &object, speller, 0, 0);
        speller->Release();
        if (made != VELT_OK || !object) return spellstatus::EngineError;
        return HandOut<CVELT_ISpeller3>(Sessions(), object, object->Init(params), session);
    });
}

uint32_t SpellerTerminate(uint64_t session, int32_t force) {
    return OnSession(session, [&](CVELT_ISpeller3* object) {
        return EndHandle(Sessions(), session, object, force);
    });
}

uint32_t SpellerOpenLex(uint64_t session, const SpellerLexInfo* info, SpellerLexRecord* record) {
    return OnSession(session,
                     [&](CVELT_ISpeller3* object) { return object->OpenLex(info, record); });
}

uint32_t SpellerCloseLex(uint64_t session, uint64_t lexicon, int32_t force) {
    return OnSession(session,
                     [&](CVELT_ISpeller3* object) { return object->CloseLex(lexicon, force); });
}

uint32_t SpellerSetOptions(uint64_t session, uint32_t id, uint32_t value) {
    return OnSession(session,
                     [&](CVELT_ISpeller3* object) { return object->SetOptions(id, value); });
}

uint32_t SpellerGetOptions(uint64_t session, uint32_t id, uint32_t* value) {
    return OnSession(session,
                     [&](CVELT_ISpeller3* object) { return object->GetOptions(id, value); });
}

uint32_t SpellerAddChangeUdr(uint64_t session, uint32_t listKind, const char16_t* word,
                             const char16_t* replacement) {
    return OnSession(session, [&](CVELT_ISpeller3* object) {
        return object->AddChangeUdr(listKind, word, replacement);
    });
}

uint32_t SpellerAddUdr(uint64_t session, uint64_t lexicon, const char16_t* word) {
    return OnSession(session,
                     [&](CVELT_ISpeller3* object) { return object->AddUdr(lexicon, word); });
}

uint64_t SpellerBuiltinUdr(uint64_t session, uint32_t listKind) {
    // Not a status: an unknown session has no built-in lexicon, 0.
    try {
        HandleSet::Entry* entry = Sessions().Find(session);
        if (!entry) return 0;
        VeltLockHold hold(entry->lock);
        if (entry->handle.load(std::memory_order_relaxed) != session) return 0;
        return ObjectOf<CVELT_ISpeller3>(session)->BuiltinUdr(listKind);
    } catch (...) {
        return 0;
    }
}

uint32_t SpellerCheck(uint64_t session, uint32_t command, const SpellerCheckInput* input,
                      SpellerCheckResult* result) {
    // By value, as SpellCheck's.
    return OnSession(
        session, [=](CVELT_ISpeller3* object) { return object->Check(command, input, result); });
}

uint32_t SpellerClearUdr(uint64_t session, uint64_t lexicon) {
    return OnSession(session, [&](CVELT_ISpeller3* object) { return object->ClearUdr(lexicon); });
}

uint32_t SpellerDelUdr(uint64_t session, uint64_t lexicon, const char16_t* word) {
    return OnSession(session,
                     [&](CVELT_ISpeller3* object) { return object->DelUdr(lexicon, word); });
}

uint32_t SpellerGetListUdr(uint64_t session, uint64_t lexicon, uint32_t first,
                           SpellerCheckResult* result) {
    return OnSession(session, [&](CVELT_ISpeller3* object) {
        return object->GetListUdr(lexicon, first, result);
    });
}

uint32_t SpellerGetSizeUdr(uint64_t session, uint64_t lexicon, uint32_t* count) {
    return OnSession(session,
                     [&](CVELT_ISpeller3* object) { return object->GetSizeUdr(lexicon, count); });
}
