// The hyphenator proxies: CHyphenator binds a library's classic set, CHyphenator3 its session
// set, and CreateHyphenatorProxy probes a library for both and hands out the interface asked
// for, through an adapter when the library offers only the other set. The proxies pass the
// engine's codes through unchanged and never terminate or close anything on their own.
//
// How a library is located and loaded is given by a HyphEngineLoader: the Win32 build's is the
// component locator and CSYS_Library (hyphproxy_default.cpp), tests give their own.
#pragma once

#include <cstdint>

#include "engines/locator/api/syslibrary.h"
#include "word/api/hyphenator_iface.h"

struct HyphEngineLoader {
    tagVELTErrorCode (*locate)(VELT_IID kind, uint16_t langId, char* enginePath,
                               char* dictionaryPath);
    tagVELTErrorCode (*createLibrary)(CVELT_IUnknown* outer, CSYS_ILibrary** out, const char* path);
};

struct HyphProcBinding {
    const char* name;
    VeltProc* address;
};

class CHyphenator : public CVELT_IHyphenator {
public:
    CHyphenator(CVELT_IUnknown* outer, uint16_t langId, uint16_t uiLangId,
                const tagHyphInitInfo* info);

    uint16_t GetVersion(uint16_t* major, uint16_t* minor, uint16_t* build) override;
    uint16_t Init() override;
    uint16_t Terminate() override;
    uint16_t OpenLang(uint16_t langId, const char* dictionaryPath) override;
    uint16_t CloseLang(uint16_t langId) override;
    uint16_t Hyphenate(const char* word, tagHyphResult* result) override;

    CSYS_ILibrary* Library() const { return library_; }

protected:
    ~CHyphenator();

private:
    friend tagVELTErrorCode CreateClassicHyphenatorProxyWith(const HyphEngineLoader&,
                                                             CVELT_IUnknown*, CHyphenator**,
                                                             uint16_t, uint16_t,
                                                             const tagHyphInitInfo*, const char*);

    uint32_t handle_ = 0;
    HyphVerProc ver_ = nullptr;
    HyphInitProc init_ = nullptr;
    HyphTerminateProc terminate_ = nullptr;
    HyphOpenLangProc openLang_ = nullptr;
    HyphCloseLangProc closeLang_ = nullptr;
    HyphCheckProc check_ = nullptr;
    HyphVeltInitProc veltInit_ = nullptr;
    CSYS_ILibrary* library_ = nullptr;
    char enginePath_[kSysPathCapacity] = {};
    char dictionaryPath_[kSysPathCapacity] = {};
    uint16_t langId_;
    uint16_t uiLangId_;
    tagHyphInitInfo info_{};
};

class CHyphenator3 : public CVELT_IHyphenator3Glue {
public:
    explicit CHyphenator3(CVELT_IUnknown* outer) : CVELT_IHyphenator3Glue(outer) {}

    uint32_t Version(HyphenatorInfo* info) override;
    uint32_t Init(const HyphenatorParams* params) override;
    uint32_t Terminate(uint32_t force) override;
    uint32_t SetOptions(uint32_t id, uint32_t value) override;
    uint32_t GetOptions(uint32_t id, uint32_t* value) override;
    // Without a path the located dictionary is asked for; a type other than 4 then gives 132.
    uint32_t OpenLex(const HyphenatorLexIn* lexicon, HyphenatorLexOut* out) override;
    uint32_t CloseLex(uint64_t lexicon, uint32_t force) override;
    uint32_t Check(const HyphenatorCheckIn* in, HyphenatorCheckOut* out) override;
    // 0 when the engine does not export it.
    uint32_t SetDllName(const void* name, uint32_t value) override;

    CSYS_ILibrary* Library() const { return library_; }

protected:
    ~CHyphenator3();

private:
    friend tagVELTErrorCode CreateSessionHyphenatorProxyWith(const HyphEngineLoader&,
                                                             CVELT_IUnknown*, CHyphenator3**,
                                                             uint16_t, uint16_t, const char*);

    uint64_t handle_ = 0;
    HyphenatorVersionProc version_ = nullptr;
    HyphenatorInitProc init_ = nullptr;
    HyphenatorTerminateProc terminate_ = nullptr;
    HyphenatorSetOptionsProc setOptions_ = nullptr;
    HyphenatorGetOptionsProc getOptions_ = nullptr;
    HyphenatorOpenLexProc openLex_ = nullptr;
    HyphenatorCloseLexProc closeLex_ = nullptr;
    HyphenatorCheckProc check_ = nullptr;
    HyphenatorSetDllNameProc setDllName_ = nullptr;
    CSYS_ILibrary* library_ = nullptr;
    char enginePath_[kSysPathCapacity] = {};
    char dictionaryPath_[kSysPathCapacity] = {};
};

// Loads the library and looks up every name: 0 when all were found, 63 when some were not
// (the library object is handed out in both cases), 50 for no path, table or count.
tagVELTErrorCode BindLibraryFunctionsWith(const HyphEngineLoader& loader, CVELT_IUnknown* outer,
                                          CSYS_ILibrary** out, const char* path,
                                          const HyphProcBinding* table, int count);

// An engine path over 259 characters answers 53; none or empty asks the loader's locator.
tagVELTErrorCode CreateClassicHyphenatorProxyWith(const HyphEngineLoader& loader,
                                                  CVELT_IUnknown* outer, CHyphenator** out,
                                                  uint16_t langId, uint16_t uiLangId,
                                                  const tagHyphInitInfo* info,
                                                  const char* enginePath);
tagVELTErrorCode CreateSessionHyphenatorProxyWith(const HyphEngineLoader& loader,
                                                  CVELT_IUnknown* outer, CHyphenator3** out,
                                                  uint16_t langId, uint16_t uiLangId,
                                                  const char* enginePath);
// id 300 gives a CVELT_IHyphenator, 301 a CVELT_IHyphenator3, whichever set the library has.
tagVELTErrorCode CreateHyphenatorProxyWith(const HyphEngineLoader& loader, VELT_IID id,
                                           CVELT_IUnknown* outer, void** out, uint16_t langId,
                                           uint16_t uiLangId, const tagHyphInitInfo* info,
                                           const char* enginePath);

// The library a proxy of id 300 loaded (through its adapter too); none for any other object.
CSYS_ILibrary* HyphenatorProxyLibrary(CVELT_IHyphenator* proxy);

// The same with the component locator and CSYS_Library (Win32 builds).
const HyphEngineLoader& DefaultHyphEngineLoader();
tagVELTErrorCode BindLibraryFunctions(CVELT_IUnknown* outer, CSYS_ILibrary** out, const char* path,
                                      const HyphProcBinding* table, int count);
tagVELTErrorCode CreateClassicHyphenatorProxy(CVELT_IUnknown* outer, CHyphenator** out,
                                              uint16_t langId, uint16_t uiLangId,
                                              const tagHyphInitInfo* info, const char* enginePath);
tagVELTErrorCode CreateSessionHyphenatorProxy(CVELT_IUnknown* outer, CHyphenator3** out,
                                              uint16_t langId, uint16_t uiLangId,
                                              const char* enginePath);
tagVELTErrorCode CreateHyphenatorProxy(VELT_IID id, CVELT_IUnknown* outer, void** out,
                                       uint16_t langId, uint16_t uiLangId,
                                       const tagHyphInitInfo* info, const char* enginePath);
