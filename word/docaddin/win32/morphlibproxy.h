// The morphology library proxy: docaddin links no morphology engine; it finds the engine library
// and its main dictionary through the component locator, loads the library, has its factory make
// the engine object and forwards every operation to it. What it adds: the main dictionary the
// locator found stands in for a main dictionary opened without a file, and the engine object goes
// after a successful Terminate.
//
// What must stay true: after the engine is gone every forwarded operation answers 2 and calls
// nothing; a caller's mistake gets a code, not a crash.
#pragma once

#include <cstdint>

#include "engines/locator/api/syslibrary.h"
#include "engines/morphology/api/morphlibiface.h"

class CMorphLibProxy : public CVELT_IMorphLib {
public:
    using CVELT_IMorphLib::CVELT_IMorphLib;

    // Locates (without an engine path), loads and creates the engine.
    [[nodiscard]] tagVELTErrorCode Open(const char* enginePath, uint16_t langId, uint16_t uiLangId);

    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;
    tagVELTErrorCode Reserved(void* argument) override;
    tagVELTErrorCode Initialize() override;
    tagVELTErrorCode Terminate(uint8_t flag) override;
    tagVELTErrorCode SetOption(int32_t type, int32_t value) override;
    tagVELTErrorCode GetOption(int32_t type, int32_t* out) override;
    tagVELTErrorCode OpenDictionary(const tagMorphLexDesc* desc,
                                    tagMorphLexResult* result) override;
    tagVELTErrorCode CloseDictionary(void* handle, uint8_t flag) override;
    tagVELTErrorCode CreateContext(void** out) override;
    tagVELTErrorCode ReleaseContext(void* context) override;
    tagVELTErrorCode Query(void* context, const tagMorphRequest* request,
                           const tagMorphInput* input, _MorphReturnBuf* out) override;
    tagVELTErrorCode ShowParadigm(void* context, const tagMorphDialogRequest* request,
                                  const tagMorphInput* input, _MorphReturnBuf* out) override;

    bool HasEngine() const { return engine_ != nullptr; }
    const char16_t* DefaultDictionary() const { return defaultDictionary_; }

protected:
    ~CMorphLibProxy();

private:
    CSYS_ILibrary* library_ = nullptr;
    CVELT_IMorphLib* engine_ = nullptr;
    char16_t defaultDictionary_[kSysPathCapacity] = {};
};

// Makes and opens a proxy for the dictionary language; an engine path of none or "" lets the
// locator find the engine. *out none unless 0, then with one reference; 6 when out of memory,
// else Open's answer.
[[nodiscard]] tagVELTErrorCode CreateMorphLibProxy(CVELT_IUnknown* outer, CVELT_IMorphLib** out,
                                                   uint16_t langId, uint16_t uiLangId,
                                                   const char* enginePath);
