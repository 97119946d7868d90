// What the West European modules share: the caption column of a label table, reading a short
// class label from its rows, a description over the language's own describer and short-label
// row, the part of speech of an invariable word's class, an analysis item's article information,
// and the working copy of the raw items that FinishAnalysis rewrites with its segments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/langid.h"
#include "morph/analysis.h"
#include "morph/morfinternal.h"
#include "morph/morftables.h"

namespace velt::euro {

// A label table of any width: rows of captions, one column per caption language.
struct LabelTable {
    const char* const* cells;
    int32_t width;

    template <size_t Rows, size_t Width>
    constexpr LabelTable(const char* const (&table)[Rows][Width]) // NOLINT: a view of the table
        : cells(&table[0][0]), width(static_cast<int32_t>(Width)) {}

    const char* Cell(int32_t row, int32_t column) const { return cells[row * width + column]; }
};

// The column of a caption LANGID: the place of its primary language among the table's column
// languages (`languages`, column by column), column 0 (English) for every other language.
template <size_t Columns>
constexpr int32_t LabelColumnOf(uint16_t langId, const uint16_t (&languages)[Columns]) {
    for (size_t column = 0; column < Columns; ++column)
        if (languages[column] == PrimaryLangId(langId)) return static_cast<int32_t>(column);
    return 0;
}

// The code a label row stands for: the group in the low byte with a noun's gender above it, or,
// for an invariable word, the class number whose offset in the invariable group goes above it.
struct LabelCode {
    int16_t code;
    int16_t invariableClass; // 0: none
};

// Searches rows first..first + count - 1 of the table in columns 0..columns - 1 (column by
// column) for the label: 0 with the row's code (the offset counted from invariableFirst), 63
// with -1 when none matches, 50 for a missing label or code.
tagVELTErrorCode ParseLabelRows(const LabelTable& table, int32_t first, int32_t count,
                                int32_t columns, const LabelCode* codes, int16_t invariableFirst,
                                const char* label, int16_t length, int16_t* code);

// Empties both outputs and fills `own` with the given information, or with the article's
// (through the morphology) when none is given; the part of speech -1 when neither is.
tagVELTErrorCode StartDescription(CVELT_IMorf* morf, _VELT_Article* article,
                                  const tagArticleInfo* info, char* text, int32_t textSize,
                                  char* label, int32_t labelSize, tagArticleInfo* own);

// DescribeArticle of a West European module: the description (`describe(own, column, text,
// size)`) and the short label (row `shortRow(own)` of the table; none for a negative row) in the
// caption column of langId; either output may be none, each is cut to its size and always
// terminated. The error of finding the article's information, else 0.
template <class Describe, class ShortRow>
tagVELTErrorCode
DescribeInColumn(CVELT_IMorf* morf, _VELT_Article* article, const tagArticleInfo* info,
                 int32_t column, const LabelTable& table, char* text, char* label, int32_t textSize,
                 int32_t labelSize, Describe describe, ShortRow shortRow) {
    tagArticleInfo own;
    const tagVELTErrorCode result =
        StartDescription(morf, article, info, text, textSize, label, labelSize, &own);
    if (result != VELT_OK) return result;
    if (text && textSize > 0) describe(own, column, text, textSize);
    const int32_t row = shortRow(own);
    if (label && labelSize > 0 && row >= 0)
        velt::morf::CopyCut(label, labelSize, table.Cell(row, column));
    return VELT_OK;
}

// The part of speech a class number of the invariable group names, with the flags it adds.
struct InvariableClass {
    int16_t classNumber;
    int32_t category;
    uint32_t flags;
};

// Gives an invariable word the part of speech of the row naming its first class number (adding
// the row's flags); a class number no row names leaves it a plain invariable word.
void SetInvariableCategory(tagArticleInfo* info, int16_t classNumber,
                           std::span<const InvariableClass> classes);

// What the morphology tells of an analysis item's article (GetArticleInfo over a copy, the item
// stays as it is); the part of speech none, without flags, when it tells nothing.
tagArticleInfo ArticleInfoOf(CVELT_IMorf* morf, const _VELT_Article& article);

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
