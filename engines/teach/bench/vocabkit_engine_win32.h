// vocabkit.dll's teach engine as a host makes it, for the programs run by hand under Wine: the
// library loaded by its full path, the engine made through its factory, started and given the
// main dictionary.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

#include "engines/teach/api/teachapi.h"
#include "testsupport/winepath.h"

struct VocabkitEngine {
    HMODULE module = nullptr;
    CVELT_ITeach* engine = nullptr;
    uint32_t mainId = 0;
};

// Prints what failed and answers false; what was made is closed again.
inline bool OpenVocabkitEngine(const char* path, const std::string& lex, uint16_t uiLangId,
                               VocabkitEngine* out) {
    using CreateInstanceFn =
        tagVELTErrorCode (*)(CVELT_IUnknown*, uint64_t, void**, uint16_t, uint16_t, uint32_t);
    *out = {};
    out->module = LoadLibraryA(Windows(path).c_str());
    if (!out->module) {
        std::printf("vocabkit.dll not loaded\n");
        return false;
    }
    auto create = reinterpret_cast<CreateInstanceFn>(
        reinterpret_cast<void*>(GetProcAddress(out->module, "DLL_CreateInstance")));
    void* made = nullptr;
    if (!create || create(nullptr, 104, &made, 0x0419, uiLangId, 0) != VELT_OK) {
        std::printf("no teach engine\n");
        FreeLibrary(out->module);
        *out = {};
        return false;
    }
    out->engine = static_cast<CVELT_ITeach*>(made);
    const uint8_t special[10] = {0, '-', 0x1F, 0x1E, 0x97, 0x96, 0x85, 0x0B, 0, 0};
    uint16_t langId = 0x0419;
    if (out->engine->Init(0, special) != 0 ||
        out->engine->OpenMdr(Windows(lex).c_str(), &langId, &out->mainId) != 0) {
        std::printf("%s not opened\n", lex.c_str());
        out->engine->Release();
        FreeLibrary(out->module);
        *out = {};
        return false;
    }
    return true;
}

inline void CloseVocabkitEngine(VocabkitEngine* opened) {
    opened->engine->CloseMdr(opened->mainId);
    opened->engine->Terminate(0);
    opened->engine->Release();
    FreeLibrary(opened->module);
    *opened = {};
}
