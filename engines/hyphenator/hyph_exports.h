// The library's exports: the classic Hyph* set (32-bit handles, 16-bit results), the session
// Hyphenator* set of API version 3 (instance handles, 32-bit results) and the component factory.
//
// Handles of both sets are checked against tables of live objects, each with a lock of its own
// that is never held around a hyphenation: 0, a value never handed out and a terminated handle
// answer 2 (Hyph*) or 129 (Hyphenator*) without any other effect. A null pointer where a word,
// a record or an out handle is expected answers 2.
#pragma once

#include <cstdint>

#include "word/api/hyphenator_iface.h"

extern "C" {
uint16_t HyphVer(uint16_t* major, uint16_t* minor, uint16_t* build);
uint16_t HyphInit(uint32_t* handle);
uint16_t HyphVeltInit(uint32_t* handle, uint16_t langId, uint16_t uiLangId,
                      const tagHyphInitInfo* info);
uint16_t HyphTerminate(uint32_t handle);
uint16_t HyphOpenLang(uint32_t handle, uint16_t langId, uint32_t unused,
                      const char* dictionaryPath);
uint16_t HyphCloseLang(uint32_t handle, uint16_t langId);
uint16_t HyphCheck(uint32_t handle, const char* word, tagHyphResult* result);

uint32_t HyphenatorVersion(HyphenatorInfo* info);
uint32_t HyphenatorInit(uint64_t* instance, const HyphenatorParams* params);
uint32_t HyphenatorTerminate(uint64_t instance, uint32_t force);
uint32_t HyphenatorOpenLex(uint64_t instance, const HyphenatorLexIn* lexicon,
                           HyphenatorLexOut* out);
uint32_t HyphenatorCloseLex(uint64_t instance, uint64_t lexicon, uint32_t force);
uint32_t HyphenatorSetOptions(uint64_t instance, uint32_t id, uint32_t value);
uint32_t HyphenatorGetOptions(uint64_t instance, uint32_t id, uint32_t* value);
uint32_t HyphenatorCheck(uint64_t instance, const HyphenatorCheckIn* in, HyphenatorCheckOut* out);

// Interface 300 only (a plain hyphenator, break mode 1); every other id 74, out cleared.
tagVELTErrorCode DLL_CreateInstance(CVELT_IUnknown* outer, VELT_IID id, void** out, uint16_t langId,
                                    uint16_t uiLangId, uint32_t flags);
}

// The vendor text of HyphenatorVersion (ANSI).
extern const char kHyphVendorText[];

// The hook every classic export reports its result to; it does nothing.
void TraceHyphCall(const char* name, uint32_t result, const char* detail = nullptr,
                   uint32_t value = 0, const char* path = nullptr);
