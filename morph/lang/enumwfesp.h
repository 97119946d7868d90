// The Spanish word-form enumerator and the accent helpers of the Spanish rules. A segment with a
// pronoun written onto it is asked for with the verb letters the pronoun took back in place
// (sentémonos as sentemos, sentaos as sentad) and its accents removed, so that the look-up finds
// the bare verb form; CVELT_MorfEsp::FinishAnalysis then judges the written accent.
#pragma once

#include <cstdint>

#include "store/charclass/charclass.h"
#include "morph/enumwf.h"

// The mark the enumerator sets in a rewritten stem's feature mask.
inline constexpr uint32_t VELT_ESP_STEM_REWRITTEN = 0x1000;

class CVELT_EnumWFEsp : public CVELT_EnumWF {
public:
    using CVELT_EnumWF::CVELT_EnumWF;

    // The base's next split with its pronoun stems rewritten; a split whose restored stem would
    // not fit in 63 letters is passed over.
    tagVELTErrorCode Next(void* items, uint64_t* count) override;
    // Rewrites the stems of the segments that carry a trailing pronoun and nothing else; false
    // (items partly rewritten) when a restored stem would reach 64 letters.
    bool RewriteStems(tagAnalysisItem* items, uint64_t count);

protected:
    ~CVELT_EnumWFEsp() = default;
};

// (outer, out, character class, word, flags, inner, leading, trailing lists): 0; 6 when out of
// memory; Init's failure otherwise.
tagVELTErrorCode CreateEnumWFEsp(CVELT_IUnknown* outer, CVELT_IEnum** out, CVELT_IChar* charClass,
                                 const char* word, uint32_t flags, const char* const* inner,
                                 const char* const* leading, const char* const* trailing);

// Position of the first accented vowel (á é í ó ú, internal code) of the text; -1 when none or
// for a missing text.
int32_t AccentPosition(const char* text);
// The vowel nuclei of the text: two neighbouring different vowels make one nucleus unless one
// of them is written with an accent or both are strong (a, e, o). Vowels are found on the text
// with its accents removed (through the class when one is given). 0 for a missing text.
int32_t CountSyllables(const char* text, CVELT_IChar* charClass);
// 1 when the text is at least as long as the ending and ends with it; else 0.
int TextEndsWith(const char* text, const char* ending);
