// The Italian word-form enumerator: every split of the base comes first as the base made it,
// then in variants whose stems are rewritten by Italian spelling, so that the look-up finds the
// word behind an apocope ("vuol"), an elided imperative with a doubled consonant (dammi, dillo),
// an elided vowel (buon' as buona, buone, ...) or a numeral before "mila" (ventitré).
#pragma once

#include <cstdint>

#include "morph/enumsave.h"
#include "morph/enumwf.h"

// The mark the variants set in a rewritten stem's feature mask.
inline constexpr uint32_t VELT_ITA_VARIANT = 0x1000;

class CVELT_EnumWFIta : public CVELT_EnumWF {
public:
    using CVELT_EnumWF::CVELT_EnumWF;

    // The base's split, saved; then its variants from the saved copy (54 from the restore when
    // the room is too small for it).
    tagVELTErrorCode Next(void* items, uint64_t* count) override;
    // Frees the saved answer, then rewinds the base.
    tagVELTErrorCode Reset() override;

    void FreeBuffer() { saved_.Free(); }
    void SetVariant(int32_t variant) { saved_.variant = variant; }

protected:
    ~CVELT_EnumWFIta() = default;

private:
    // The rules over the restored items; false when the saved answer is to be freed.
    bool MakeVariant(tagAnalysisItem* items, uint64_t count);

    tagEnumSavedAnswer saved_;
};

// (outer, out, character class, word, flags, inner, leading, trailing lists): 0; 6 when out of
// memory; Init's failure otherwise.
tagVELTErrorCode CreateEnumWFIta(CVELT_IUnknown* outer, CVELT_IEnum** out, CVELT_IChar* charClass,
                                 const char* word, uint32_t flags, const char* const* inner,
                                 const char* const* leading, const char* const* trailing);

// 1 when the text with "-" (kind 1) or "'" (kind 3) after it is an entry of the Italian leading
// list, else 0 (other kinds 0); 1 for a missing text.
int IsItalianElidedPrefix(const char* text, int32_t kind);
// 1, 2, 3 or 4 for exactly "c", "l", "m" or "t"; else 5.
int ClassifyDoubledConsonant(const char* text);
