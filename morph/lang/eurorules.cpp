/*
 * Reads class labels back into codes, prepares article descriptions and sets up a raw reading for
 * rewriting. The label and invariable-class lookups work on tables the caller passes in and keep
 * no state. Article information comes from the morphology object, through a copy of the article or
 * through the caller's own pointer. RawCopy does hold state: Begin fills the item vector and then
 * stores pointers into it as segments, so that vector must not grow or be reassigned while the
 * segments are in use.
 */
#include "morph/lang/eurorules.h"

#include <cstring>
#include <new>

#include "morph/lang/morfcyr.h" // the part-of-speech codes
#include "morph/morfinternal.h"

namespace velt::euro {

tagVELTErrorCode ParseLabelRows(const LabelTable& table, int32_t first, int32_t count,
                                int32_t columns, const LabelCode* codes, int16_t invariableFirst,
                                const char* label, int16_t length, int16_t* code) {
    if (!label || !code || !table.cells || !codes) return VELT_E_BAD_ARGUMENT;
    *code = -1;
    if (length < 0) return VELT_E_NO_INFORMATION;
    for (int32_t column = 0; column < columns; ++column) {
        for (int32_t row = first; row < first + count; ++row) {
            const char* cell = table.Cell(row, column);
            // The length test comes first, so memcmp stays inside the cell and the label needs no
            // terminator.
            if (std::strlen(cell) != static_cast<size_t>(length) ||
                std::memcmp(cell, label, static_cast<size_t>(length)) != 0)
                continue;
            const LabelCode& c = codes[row - first];
            int32_t value = c.code;
            // Class 453 with invariableFirst 450 and code 7 gives 3 << 8 | 7 = 775; the mask keeps
            // the offset to one byte.
            if (c.invariableClass) value |= ((c.invariableClass - invariableFirst) & 0xFF) << 8;
            *code = static_cast<int16_t>(value);
            return VELT_OK;
        }
    }
    return VELT_E_NO_INFORMATION;
}

void SetInvariableCategory(tagArticleInfo* info, int16_t classNumber,
                           std::span<const InvariableClass> classes) {
    for (const InvariableClass& row : classes) {
        if (row.classNumber == classNumber) {
            info->category = row.category;
            info->flags |= row.flags;
            return;
        }
    }
    info->category = VELT_POS_INVARIABLE;
}

tagArticleInfo ArticleInfoOf(CVELT_IMorf* morf, const _VELT_Article& article) {
    _VELT_Article copy = article;
    tagArticleInfo info = {VELT_POS_NONE, 0, 0, 0};
    // A failed call may have filled part of info, so it is reset as a whole.
    if (morf->GetArticleInfo(&copy, &info) != VELT_OK) info = {VELT_POS_NONE, 0, 0, 0};
    return info;
}

tagVELTErrorCode StartDescription(CVELT_IMorf* morf, _VELT_Article* article,
                                  const tagArticleInfo* info, char* text, int32_t textSize,
                                  char* label, int32_t labelSize, tagArticleInfo* own) {
    if (text && textSize > 0) text[0] = '\0';
    if (label && labelSize > 0) label[0] = '\0';
    *own = {VELT_POS_NONE, 0, 0, 0};
    if (info) {
        *own = *info;
    } else if (article && morf) {
        return morf->GetArticleInfo(article, own);
    }
    return VELT_OK;
}

tagVELTErrorCode RawCopy::Begin(const tagAnalysisItem* raw, int32_t count, int32_t* capacity) {
    if (!capacity) return VELT_E_BAD_ARGUMENT;
    room = *capacity;
    *capacity = 0;
    if (count < 0 || (count > 0 && !raw)) return VELT_E_BAD_ARGUMENT;
    if (count == 0) return VELT_OK;
    // The rules rewrite the items; the caller's stay as they were.
    const int32_t parts = velt::morf::ClassCountOf(raw[0].article);
    try {
        items.assign(raw, raw + count);
        // Reserving inside the try means the push_back calls below never allocate, so no exception
        // can escape past the handler.
        segments.reserve(static_cast<size_t>(parts));
    } catch (const std::bad_alloc&) {
        return VELT_E_OUT_OF_MEMORY;
    }
    const auto at = [this](int32_t index) {
        return index >= 1 && index <= static_cast<int32_t>(items.size()) ? &items[index - 1]
                                                                         : nullptr;
    };
    for (int32_t k = 0; k < parts; ++k) {
        // Item numbers count from 1 and sit in the low byte: a class value of 0x0203 names item 3,
        // items[2]. Number 0 gives null and fails the reading.
        tagAnalysisItem* pattern = at(items[0].article.classes[k] & 0xFF);
        tagAnalysisItem* stem = pattern ? at(pattern->article.classes[0] & 0xFF) : nullptr;
        if (!stem) return VELT_E_BAD_ARGUMENT;
        segments.push_back({pattern, stem});
    }
    return VELT_OK;
}

} // namespace velt::euro
