// The Portuguese word-form enumerator: every split of the base comes first as the base made it
// (with a future or conditional form written around a pronoun merged back into one verb form,
// dá-lo-ei as darei), then again as the base made it, and for a single segment ending in "-nos"
// or "-lo", "-la", "-los", "-las" with the letters the verb lost before the pronoun put back one
// candidate after the other (vamo-nos as vamos, amá-lo as amar, tem-lo as tens).
#pragma once

#include <cstddef>
#include <cstdint>

#include "morph/enumsave.h"
#include "morph/enumwf.h"

// Variants of a run: 1 a split was just given and saved, 2 the "s" before "-nos", 3 the letters
// before "-lo" to "-las".
inline constexpr int32_t VELT_PRT_VARIANT_SAVED = 1;
inline constexpr int32_t VELT_PRT_VARIANT_NOS = 2;
inline constexpr int32_t VELT_PRT_VARIANT_LO = 3;
// Alternatives of variant 3, by counter: the letters put back.
inline constexpr int32_t VELT_PRT_LO_ALTERNATIVES = 10;
extern const char* const kPrtRestorations[VELT_PRT_LO_ALTERNATIVES];

class CVELT_EnumWFPrt : public CVELT_EnumWF {
public:
    using CVELT_EnumWF::CVELT_EnumWF;

    // A new split of the base, saved (merged when it is a mesoclisis), or the next alternative
    // of the saved one. 6 when the split cannot be saved (no run starts); 54 from the restore
    // when the room is too small for the saved split (the run kept).
    tagVELTErrorCode Next(void* items, uint64_t* count) override;
    // Frees the saved answer, then rewinds the base.
    tagVELTErrorCode Reset() override;

    // Frees the saved answer and ends the run.
    void FreeBuffer() {
        saved_.Free();
        counter_ = 0;
    }
    void ResetVariant() { SetVariant(0); }
    void SetVariant(int32_t variant) {
        saved_.variant = variant;
        counter_ = 0;
    }
    bool HasVariant() const { return saved_.variant >= 1 && saved_.variant <= 4; }
    // 1 with the counter on the next alternative while the run has one, else 0.
    int NextVariant();
    int32_t Variant() const { return saved_.variant; }
    int32_t Counter() const { return counter_; }

    // The current alternative over a lower-case stem (room stemSize) for the trailing entry
    // (1-44): 1 with the stem changed and the pattern (room patternSize) marking the letters
    // put back behind its second "%"; 0 with nothing changed when the alternative does not
    // apply or would not fit in 63 letters.
    int MakeVariant(char* stem, size_t stemSize, char* pattern, size_t patternSize,
                    int32_t trailing);

protected:
    ~CVELT_EnumWFPrt() = default;

private:
    // The mesoclisis merge over a just saved split of two segments.
    void MergeMesoclisis(tagAnalysisItem* items, uint64_t* count);

    tagEnumSavedAnswer saved_;
    int32_t counter_ = 0;
};

// (outer, out, character class, word, flags, inner, leading, trailing lists): 0; 6 when out of
// memory; Init's failure otherwise.
tagVELTErrorCode CreateEnumWFPrt(CVELT_IUnknown* outer, CVELT_IEnum** out, CVELT_IChar* charClass,
                                 const char* word, uint32_t flags, const char* const* inner,
                                 const char* const* leading, const char* const* trailing);

// 1 with the text (fewer than 64 letters) as the item's word and its length; else 0.
int SetItemWord(tagAnalysisItem* item, const char* text);
// The code of a future or conditional ending written behind a pronoun ("ei" '-', "ás" '.',
// "á" '/', "emos" '0', "eis" '1', "ão" '2', "ia" '3', "ias" '4', "íamos" '5', "íeis" '6',
// "iam" '7'); 0 for any other text.
char PrtEndingCode(const char* text);
