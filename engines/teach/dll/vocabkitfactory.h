// vocabkit's factory: the language objects (kind 2), the user-dictionary manager (kind 26), the
// host teach object (kind 103) and the teach engine (kind 104). The library's export and the
// test-only scripted library share it.
#pragma once

#include <cstdint>

#include "base/component.h"

// The locator's six parameters; vocabkit takes no flags, so the sixth is not read.
tagVELTErrorCode VocabkitCreateInstance(CVELT_IUnknown* outer, uint64_t kind, void** out,
                                        uint16_t langId, uint16_t uiLangId);

// The host teach object (kind 103) over a new engine, which it then holds alone.
tagVELTErrorCode CreateTeachHostObject(CVELT_IUnknown* outer, void** out, uint16_t langId,
                                       uint16_t uiLangId);
