// The flat teach set of vocabkit.dll: one function per engine operation, addressed by a 32-bit
// handle from the table of live engines. Each function looks the handle up (holding a reference
// for the call), calls the slot with its arguments unchanged and gives the reference back; no
// exception leaves an export.
#include <cstdint>
#include <new>

#include "engines/teach/manager/teachhandles.h"
#include "engines/teach/teachengine.h"

namespace {

velt::teach::TeachHandleTable& Handles() {
    static velt::teach::TeachHandleTable table;
    return table;
}

constexpr uint16_t kTeachNoEngine = VELT_E_OUT_OF_MEMORY;
constexpr uint32_t kAddDlgEngineFlag = 0x10000;

// Validate the handle, call, give the call's reference back.
template <class Call> uint16_t WithEngine(uint32_t handle, Call call) {
    try {
        CVELT_ITeach* engine = Handles().Acquire(handle);
        if (!engine) return kTeachNoEngine;
        uint16_t result;
        try {
            result = call(engine);
        } catch (...) {
            engine->Release();
            throw;
        }
        engine->Release();
        return result;
    } catch (...) {
        return kTeachNoEngine;
    }
}

} // namespace

extern "C" {

uint16_t TeachVersion(uint16_t version[5]) {
    if (!version) return VELT_E_BAD_ARGUMENT;
    static constexpr uint16_t kVersion[5] = {256, 17, 1024, 256, 128};
    for (int i = 0; i < 5; ++i)
        version[i] = kVersion[i];
    return 0;
}

uint16_t TeachInit(uint32_t* handle, uint64_t value, const uint8_t special[10]) {
    if (!handle) return VELT_E_BAD_ARGUMENT;
    *handle = 0;
    try {
        CVELT_ITeach* engine = nullptr;
        if (CreateTeachEngine(nullptr, &engine, 0, 0, nullptr) != VELT_OK || !engine)
            return kTeachNoEngine;
        uint16_t result;
        try {
            result = engine->Init(value, special);
        } catch (...) {
            engine->Release();
            throw;
        }
        if (result == 0) {
            const uint32_t given = Handles().Add(engine);
            if (given != 0) {
                *handle = given;
                return 0;
            }
            result = kTeachNoEngine;
        }
        uint32_t zero = 0;
        // The engine goes: its own closing answer changes nothing.
        (void)engine->Terminate(reinterpret_cast<uintptr_t>(&zero));
        engine->Release();
        return result;
    } catch (...) {
        return kTeachNoEngine;
    }
}

uint16_t TeachTerminate(uint32_t handle, uint64_t value) {
    const uint16_t result =
        WithEngine(handle, [&](CVELT_ITeach* e) { return e->Terminate(value); });
    // Only a handle the table knew is closed; the table's reference goes with it.
    if (CVELT_ITeach* engine = Handles().Remove(handle)) engine->Release();
    return result;
}

uint16_t TeachOpenMdr(uint32_t handle, const char* path, uint16_t* langId, uint32_t* id) {
    return WithEngine(handle, [&](CVELT_ITeach* e) { return e->OpenMdr(path, langId, id); });
}
uint16_t TeachCloseMdr(uint32_t handle, uint32_t id) {
    return WithEngine(handle, [&](CVELT_ITeach* e) { return e->CloseMdr(id); });
}
uint16_t TeachOpenUdr(uint32_t handle, const void* reference, uint32_t* id, uint32_t value) {
    return WithEngine(handle, [&](CVELT_ITeach* e) { return e->OpenUdr(reference, id, value); });
}
uint16_t TeachCloseUdr(uint32_t handle, uint32_t id) {
    return WithEngine(handle, [&](CVELT_ITeach* e) { return e->CloseUdr(id); });
}
uint16_t TeachSetOptions(uint32_t handle, uint64_t value) {
    return WithEngine(handle, [&](CVELT_ITeach* e) { return e->SetOptions(value); });
}
uint16_t TeachGetOptions(uint32_t handle, uint64_t value) {
    return WithEngine(handle, [&](CVELT_ITeach* e) { return e->GetOptions(value); });
}
uint16_t TeachOptionsDlg(uint32_t handle, uint64_t a, uint64_t b, uint64_t c) {
    return WithEngine(handle, [&](CVELT_ITeach* e) { return e->OptionsDlg(a, b, c); });
}
uint16_t TeachCheck(uint32_t handle, uint32_t mode, const tagTeachWordRequest* request,
                    tagTeachWordInfo* info) {
    return WithEngine(handle, [&](CVELT_ITeach* e) { return e->Check(mode, request, info); });
}
uint16_t TeachHomonimDlg(uint32_t handle, const tagTeachWordRequest* request, void* owner,
                         uint32_t flags) {
    return WithEngine(handle,
                      [&](CVELT_ITeach* e) { return e->HomonimDlg(request, owner, flags); });
}
uint16_t TeachAddDlg(uint32_t handle, const tagTeachWordRequest* request, tagTeachWordInfo* result,
                     uint64_t callerValue, void* owner, uint32_t flags) {
    return WithEngine(handle, [&](CVELT_ITeach* e) {
        // The engine learns only whether the dialog is to be skipped; the dialog gets all flags.
        (void)e->SetDialogFlags(flags & kAddDlgEngineFlag); // answers the old flags
        return e->AddDlg(request, result, callerValue, owner, flags);
    });
}
uint16_t TeachDelDlg(uint32_t handle, const tagTeachWordRequest* request, tagTeachWordInfo* result,
                     uint64_t callerValue, void* owner, uint32_t flags) {
    return WithEngine(handle, [&](CVELT_ITeach* e) {
        return e->DelDlg(request, result, callerValue, owner, flags);
    });
}
uint16_t TeachAddUdr(uint32_t handle, uint32_t id, const tagTeachWordQuery* query) {
    return WithEngine(handle, [&](CVELT_ITeach* e) { return e->AddUdr(id, query); });
}
uint16_t TeachDelUdr(uint32_t handle, uint32_t id, const tagTeachWordQuery* query) {
    return WithEngine(handle, [&](CVELT_ITeach* e) { return e->DelUdr(id, query); });
}
uint16_t TeachExplainWord(uint32_t handle, uint32_t mode, const tagTeachWordRequest* request,
                          uint16_t* count, uint32_t value) {
    return WithEngine(handle,
                      [&](CVELT_ITeach* e) { return e->ExplainWord(mode, request, count, value); });
}
uint16_t TeachFiltrate(uint32_t handle, const tagTeachWordQuery* query,
                       tagTeachFilterResult* result) {
    // The slot's third value is not the caller's: the set passes two.
    return WithEngine(handle, [&](CVELT_ITeach* e) { return e->Filtrate(query, result, 0); });
}
uint16_t TeachGetWordInfo(uint32_t handle, uint32_t code, const tagTeachWordQuery* query,
                          tagTeachWordInfo* info) {
    return WithEngine(handle, [&](CVELT_ITeach* e) { return e->GetWordInfo(code, query, info); });
}
uint16_t TeachGetParadigmStruct(uint32_t handle) {
    return WithEngine(handle, [&](CVELT_ITeach* e) { return e->GetParadigmStruct(); });
}
uint16_t TeachGetPartsOfSpeechStruct(uint32_t handle) {
    return WithEngine(handle, [&](CVELT_ITeach* e) { return e->GetPartsOfSpeechStruct(); });
}

} // extern "C"
