// Hand-built raw analysis results, as the word-form enumerator and the dictionary look-up hand
// them to a language's FinishAnalysis: the word pattern item (its class numbers the segment
// pattern items, its two piece bytes the joiner numbers of the first two boundaries), then per
// segment its pattern item (marks, leading and trailing affix numbers, its letters) and its stem
// item (the article found, its form text and form number). Texts in the language's internal
// code.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "morph/analysis.h"
#include "morph/enumwf.h"
#include "morph/morftables.h"

namespace velt::test {

struct RawSegment {
    std::string written;  // the segment's letters, affixes included
    uint8_t leading = 0;  // leading affix number (mark 2 unless marks says otherwise)
    uint8_t trailing = 0; // trailing affix number (mark 4 unless marks says otherwise)
    _VELT_Article article = {};
    std::string text;     // the stem's form text
    int16_t form = 0;     // the stem's form number
    bool outside = false; // not from a paradigm
    uint32_t featureMask = 0;
    int32_t marks = -1; // the segment's marks; -1 from the affix numbers
};

// `joinerTexts[n - 1]` is joiner n's text; a number beyond them is written "~".
inline std::vector<tagAnalysisItem> RawItems(CVELT_Morf* morf,
                                             const std::vector<RawSegment>& segments,
                                             const std::vector<uint8_t>& joiners,
                                             const std::vector<std::string>& joinerTexts,
                                             uint32_t wholeMarks = 0) {
    std::vector<tagAnalysisItem> items(1 + 2 * segments.size());
    for (tagAnalysisItem& item : items)
        std::memset(&item, 0, sizeof item);
    tagAnalysisItem& whole = items[0];
    whole.article.classCount = static_cast<int16_t>(segments.size());
    whole.article.groupIndex = -4;
    whole.categories = wholeMarks;
    std::string text;
    for (size_t k = 0; k < segments.size(); ++k) {
        const RawSegment& s = segments[k];
        whole.article.classes[k] = static_cast<int16_t>(2 + 2 * k);
        tagAnalysisItem& part = items[1 + 2 * k];
        tagAnalysisItem& stem = items[2 + 2 * k];
        std::strncpy(part.text, s.written.c_str(), 63);
        part.article.groupIndex = -3;
        part.article.classCount = 1;
        part.article.classes[0] = static_cast<int16_t>(3 + 2 * k);
        part.categories = s.marks >= 0 ? static_cast<uint32_t>(s.marks)
                                       : (s.leading ? VELT_PART_OPENER : 0u) |
                                             (s.trailing ? VELT_PART_CLOSER : 0u);
        part.pieceNumbers[0] = s.leading;
        part.pieceNumbers[1] = s.trailing;
        stem.article = s.article;
        stem.article.formNumber = s.form;
        stem.article.groupIndex =
            s.outside ? VELT_GROUP_NO_PARADIGM : morf->FindGroup(stem.article.classes[0]);
        std::strncpy(stem.text, s.text.c_str(), 63);
        stem.readingBits = s.featureMask;
        text += s.written;
        if (k < joiners.size()) {
            const uint8_t j = joiners[k];
            text += j >= 1 && j <= joinerTexts.size() ? joinerTexts[j - 1] : std::string("~");
            if (k < 2) whole.pieceNumbers[k] = j;
        }
    }
    std::strncpy(whole.text, text.c_str(), 63);
    return items;
}

} // namespace velt::test
