// What the Portuguese and Spanish modules share: reading a short class label from rows of a
// three-column label table, the start of a description (outputs emptied, the information
// found), and the working copy of the raw items that FinishAnalysis rewrites with its segments.
#pragma once

#include <cstdint>
#include <vector>

#include "morph/analysis.h"
#include "morph/morftables.h"

namespace velt::euro {

// The code a label row stands for: the group in the low byte with a noun's gender above it, or,
// for an invariable word, the class number whose offset in the invariable group goes above it.
struct LabelCode {
    int16_t code;
    int16_t invariableClass; // 0: none
};

// Searches rows first..first + count - 1 of the table in columns 0..columns - 1 (column by
// column) for the label: 0 with the row's code (the offset counted from invariableFirst), 63
// with -1 when none matches, 50 for a missing label or code.
tagVELTErrorCode ParseLabelRows(const char* const (*table)[3], int32_t first, int32_t count,
                                int32_t columns, const LabelCode* codes, int16_t invariableFirst,
                                const char* label, int16_t length, int16_t* code);

// Empties both outputs and fills `own` with the given information, or with the article's
// (through the morphology) when none is given; the part of speech -1 when neither is.
tagVELTErrorCode StartDescription(CVELT_IMorf* morf, _VELT_Article* article,
                                  const tagArticleInfo* info, char* text, int32_t textSize,
                                  char* label, int32_t labelSize, tagArticleInfo* own);

// One segment of a raw reading: its pattern item and its stem item.
struct Segment {
    tagAnalysisItem* pattern;
    tagAnalysisItem* stem;
};

// The working copy of a raw reading. Begin: *capacity becomes 0 (the room kept in room); 50 for
// a missing capacity, a negative count or missing items, or an item number outside the items;
// 6 when the copy cannot be made; 0 otherwise (with no segments for an empty reading).
struct RawCopy {
    std::vector<tagAnalysisItem> items;
    std::vector<Segment> segments;
    int32_t room = 0;

    tagVELTErrorCode Begin(const tagAnalysisItem* raw, int32_t count, int32_t* capacity);
};

} // namespace velt::euro
