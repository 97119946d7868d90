// The French word-form enumerator: the base enumerator over the French lists, with no
// operation of its own.
#pragma once

#include <cstdint>

#include "morph/enumwf.h"

class CVELT_EnumWFFra : public CVELT_EnumWF {
public:
    using CVELT_EnumWF::CVELT_EnumWF;

protected:
    ~CVELT_EnumWFFra() = default;
};

// (outer, out, character class, word, flags, inner, leading, trailing lists): 0; 6 when out of
// memory; Init's failure otherwise (out none unless 0).
tagVELTErrorCode CreateEnumWFFra(CVELT_IUnknown* outer, CVELT_IEnum** out, CVELT_IChar* charClass,
                                 const char* word, uint32_t flags, const char* const* inner,
                                 const char* const* leading, const char* const* trailing);
