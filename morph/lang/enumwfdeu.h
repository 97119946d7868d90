// The German word-form enumerator: the base enumerator over the German lists (words split at
// hyphens), and the check that each part of a split reading may stand as a word of its own.
#pragma once

#include <cstdint>

#include "morph/enumwf.h"

class CVELT_IAddInfo;
struct tagAnalysisItem;

class CVELT_EnumWFDeu : public CVELT_EnumWF {
public:
    using CVELT_EnumWF::CVELT_EnumWF;

    tagVELTErrorCode Next(void* items, uint64_t* count) override;

    // 1 when every part of the reading may stand: a part without record does, one whose record
    // has an "RR" entry does, one without stands only under query flag 0x2000000 (relaxed
    // rules). Without additional information no part has a record. 0 otherwise and for missing
    // items; -1 for item numbers outside the `count` items.
    int CheckPartInfo(CVELT_IAddInfo* addInfo, const tagAnalysisItem* items, int32_t count) const;

    uint32_t QueryFlags() const { return flags_; }

protected:
    ~CVELT_EnumWFDeu() = default;
};

// The query flag of the relaxed compound and additional-information rules.
inline constexpr uint32_t VELT_QUERY_RELAXED_COMPOUND = 0x2000000;

// (outer, out, character class, word, flags, inner, leading, trailing lists): 0; 6 when out of
// memory; Init's failure otherwise (50 for a word of 64 characters or more).
tagVELTErrorCode CreateEnumWFDeu(CVELT_IUnknown* outer, CVELT_IEnum** out, CVELT_IChar* charClass,
                                 const char* word, uint32_t flags, const char* const* inner,
                                 const char* const* leading, const char* const* trailing);

// The stem item of segment k (from 0) of a raw reading: the item its pattern item's first class
// number names; none for a number outside the `count` items.
const tagAnalysisItem* SegmentStem(const tagAnalysisItem* items, int32_t count, int32_t k);
