// The component locator: a component kind (the factory's interface id) and a language give the
// paths of the library that implements it and of its dictionary, read from the registry
// ("Engine" and "Dictionary" under the kind's key). Nothing is cached: every call reads again.
#pragma once

#include <cstdint>

#include "base/component.h"

// Both outputs are 260-byte buffers, emptied on entry. 52 for a neutral language or 0xFFFF, 74
// for a kind no row knows, 71 when a value is missing, not text (REG_SZ or REG_EXPAND_SZ, taken
// as it is) or longer than its buffer; the hyphenator kinds try "Hyphenation" and then
// "Hyphenate". The outputs may hold a partial result after a failure.
tagVELTErrorCode LocateComponent(VELT_IID kind, uint16_t langId, char* enginePath,
                                 char* dictionaryPath);
