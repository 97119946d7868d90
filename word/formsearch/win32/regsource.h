// The registered dictionaries as the product registry of version 10 lists them (Windows only):
// list kind 1 the spelling tool's dictionaries of the language, 0 the user dictionaries.
#pragma once

#include <cstdint>

#include "word/formsearch/findreplace.h"

// A source over CRegVELT10 for the language; none when out of memory. Open's maker.
CFindDictionarySource* MakeRegistrySource(uint16_t langId);
