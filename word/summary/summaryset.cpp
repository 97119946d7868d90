// The Summary function set: the handle table and the forwarding of each function to its engine.
// See summaryset.h.
#include "word/summary/summaryset.h"

#include <cstring>
#include <map>
#include <mutex>
#include <new>

#include "engines/grammar/gram_dic.h"
#include "engines/grammar/api/gram_records.h"

namespace summaryset {
namespace {

static_assert(sizeof(summaryapi::Record) == sizeof(SummaryRecord));
static_assert(sizeof(summaryapi::HostChars) == sizeof(velt::gram::GramHostChars));

// The live engines. A handle is the next number, never the object's address: a 64-bit address
// does not fit, and a number never given twice cannot name a later engine by mistake.
struct HandleTable {
    std::mutex lock;
    std::map<uint32_t, CVELT_AutoSummary*> engines;
    uint32_t next = 1;
};

HandleTable& Table() {
    static HandleTable* table = new HandleTable; // outlives every static that may still call in
    return *table;
}

CVELT_AutoSummary* Find(uint32_t handle) {
    HandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    const auto found = table.engines.find(handle);
    return found == table.engines.end() ? nullptr : found->second;
}

// The handle of a new live engine, or 0 when none can be given (memory, or every number used).
uint32_t Enter(CVELT_AutoSummary* engine) {
    HandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    if (table.next == 0) return 0;
    try {
        table.engines.emplace(table.next, engine);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return table.next++;
}

CVELT_AutoSummary* Remove(uint32_t handle) {
    HandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    const auto found = table.engines.find(handle);
    if (found == table.engines.end()) return nullptr;
    CVELT_AutoSummary* engine = found->second;
    table.engines.erase(found);
    return engine;
}

// Runs an operation on the grammar dictionary of the handle's engine: 6 without either.
template <class Operation> uint32_t WithGrammarDictionary(uint32_t handle, Operation operation) {
    CVELT_AutoSummary* engine = Find(handle);
    if (engine == nullptr) return summaryapi::kNoHandle;
    velt::gram::CVELT_GrammarDic* dictionary = nullptr;
    if (engine->QueryInterface(kIidGrammarDictionary, reinterpret_cast<void**>(&dictionary)) !=
            VELT_OK ||
        dictionary == nullptr) {
        return summaryapi::kNoHandle;
    }
    const uint32_t result = operation(dictionary);
    (void)ReleaseAndClear(&dictionary); // the engine keeps its own reference
    return result;
}

} // namespace

tagVELTErrorCode CreateSummaryEngine(CVELT_IUnknown* outer, CVELT_AutoSummary** out) {
    if (out == nullptr) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    // The engine works in Russian only (language 1049): it has no other to be given.
    return CreateCVELT_AutoSummary(outer, out);
}

uint32_t SummaryInit(uint32_t* handle, const summaryapi::HostChars* host) {
    if (handle == nullptr) return VELT_E_BAD_ARGUMENT;
    *handle = 0;
    CVELT_AutoSummary* engine = nullptr;
    if (CreateSummaryEngine(nullptr, &engine) != VELT_OK || engine == nullptr) {
        return VELT_E_NOT_AVAILABLE;
    }
    const tagVELTErrorCode result =
        engine->Init(reinterpret_cast<const velt::gram::GramHostChars*>(host));
    if (result != VELT_OK) {
        (void)engine->Terminate(); // Init's answer is the one the caller gets
        (void)ReleaseAndClear(&engine);
        return result;
    }
    const uint32_t given = Enter(engine);
    if (given == 0) {
        (void)engine->Terminate(); // the engine was never handed out
        (void)ReleaseAndClear(&engine);
        return VELT_E_NOT_AVAILABLE;
    }
    *handle = given;
    return VELT_OK;
}

uint32_t SummaryTerminate(uint32_t handle) {
    CVELT_AutoSummary* engine = Remove(handle);
    if (engine == nullptr) return summaryapi::kNoHandle;
    const tagVELTErrorCode result = engine->Terminate();
    (void)ReleaseAndClear(&engine);
    return result;
}

uint32_t SummaryOpenMdt(uint32_t handle, const char* path) {
    CVELT_AutoSummary* engine = Find(handle);
    return engine ? uint32_t(engine->OpenMdt(path)) : summaryapi::kNoHandle;
}

uint32_t SummaryCloseMdt(uint32_t handle) {
    CVELT_AutoSummary* engine = Find(handle);
    return engine ? uint32_t(engine->CloseMdt()) : summaryapi::kNoHandle;
}

uint32_t SummaryOpenUdvelt(uint32_t handle, const char* path) {
    return WithGrammarDictionary(handle, [path](velt::gram::CVELT_GrammarDic* dictionary) {
        // No path adds none: the dictionary's own list is opened.
        if (path != nullptr && path[0] != '\0') {
            const int32_t added = dictionary->AddUserDictionaryPath(path);
            if (added != 0) return static_cast<uint32_t>(added);
        }
        (void)dictionary->BeginText(); // a user dictionary that does not open is skipped
        return uint32_t{0};
    });
}

uint32_t SummaryCloseUdvelt(uint32_t handle) {
    return WithGrammarDictionary(handle, [](velt::gram::CVELT_GrammarDic* dictionary) {
        (void)dictionary->EndText(); // closing the parts cannot fail
        return uint32_t{0};
    });
}

uint32_t SummaryProcessBuffer(uint32_t handle, const char* text, int32_t position, uint16_t length,
                              uint16_t heading, uint16_t* consumed, uint16_t kind) {
    CVELT_AutoSummary* engine = Find(handle);
    if (engine == nullptr) return summaryapi::kNoHandle;
    return engine->ProcessBuffer(text, position, length, heading, consumed,
                                 static_cast<int16_t>(kind));
}

uint32_t SummaryGetDocStats(uint32_t handle, summaryapi::Stats* stats) {
    CVELT_AutoSummary* engine = Find(handle);
    if (engine == nullptr) return summaryapi::kNoHandle;
    if (stats == nullptr) return engine->GetDocStats(nullptr);
    DocStats counted{};
    const tagVELTErrorCode result = engine->GetDocStats(&counted);
    // The engine's counts are never negative; the record holds them unsigned.
    *stats = summaryapi::Stats{static_cast<uint32_t>(counted.sentences),
                               static_cast<uint32_t>(counted.words),
                               static_cast<uint32_t>(counted.characters)};
    return result;
}

uint32_t SummaryGetKeyWords(uint32_t handle, uint16_t count, uint8_t nounsAndAdjectives,
                            char* buffer, uint16_t size) {
    CVELT_AutoSummary* engine = Find(handle);
    if (engine == nullptr) return summaryapi::kNoHandle;
    return engine->GetKeyWords(count, nounsAndAdjectives, buffer, size);
}

uint32_t SummaryCreateSummary(uint32_t handle, uint32_t size, uint32_t unit, uint16_t flags,
                              uint8_t* level) {
    CVELT_AutoSummary* engine = Find(handle);
    if (engine == nullptr) return summaryapi::kNoHandle;
    // A unit past 16 bits stays unknown to the engine (2), never wraps into a known one.
    const uint16_t engineUnit = unit > 0xFFFF ? uint16_t{0xFFFF} : static_cast<uint16_t>(unit);
    return engine->CreateSummary(size, engineUnit, flags, level);
}

uint32_t SummaryGetSummary(uint32_t handle, uint8_t lowest, uint8_t highest,
                           summaryapi::Record* records, uint32_t size, uint32_t* count,
                           int32_t* done) {
    CVELT_AutoSummary* engine = Find(handle);
    if (engine == nullptr) return summaryapi::kNoHandle;
    return engine->GetSummary(lowest, highest, reinterpret_cast<SummaryRecord*>(records), size,
                              count, done);
}

uint32_t SummaryReleaseSummary(uint32_t) {
    return VELT_OK;
}

CVELT_AutoSummary* EngineOfHandle(uint32_t handle) {
    return Find(handle);
}

} // namespace summaryset
