// The Russian word-form enumerator: the base enumerator over the Russian joint, prefix and
// particle lists, which passes over a compound doubled by "-пре" or "-пере" unless its two parts
// are the same word. The lists' positions are the codes the Russian analysis rules read.
#pragma once

#include <cstdint>

#include "morph/enumwf.h"

// Joints (inner pieces): "-", ".", "-пре", "-пере", "-на-".
extern const char* const kRusJoints[];
// Prefixes (leading pieces): "по", "пол", "пол-".
extern const char* const kRusPrefixes[];
// Particles (trailing pieces): "-л.", "-н.", "-ка", "-тка", "-тко", "-то", "-де", "-с", "-таки".
extern const char* const kRusParticles[];

// Codes of the joints that double a word.
inline constexpr uint8_t VELT_RUS_JOINT_PRE = 3;
inline constexpr uint8_t VELT_RUS_JOINT_PERE = 4;

class CVELT_EnumWFRus : public CVELT_EnumWF {
public:
    using CVELT_EnumWF::CVELT_EnumWF;

    // As the base, passing over the choices whose doubling joints join anything but two equal
    // parts.
    tagVELTErrorCode Next(void* items, uint64_t* count) override;

protected:
    ~CVELT_EnumWFRus() = default;
};

// (outer, out, character class, word, flags, joints, prefixes, particles): 0; 6 when out of
// memory; Init's failure otherwise (the half-made object released).
tagVELTErrorCode CreateEnumWFRus(CVELT_IUnknown* outer, CVELT_IEnum** out, CVELT_IChar* charClass,
                                 const char* word, uint32_t flags, const char* const* joints,
                                 const char* const* prefixes, const char* const* particles);
