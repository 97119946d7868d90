// The saved answer of a word-form enumerator that answers each split of the base again in
// variants: the split's items, kept between calls, and the variant counter. The enumerators
// that need one hold it as a member, and the helpers below work on that member alone.
#pragma once

#include <cstdint>

#include "morph/analysis.h"
#include "base/errors.h"

struct tagEnumSavedAnswer {
    tagAnalysisItem* items = nullptr;
    uint64_t count = 0;
    // 0 while the next call asks the base for a new split; 1 or more while variants are due.
    int32_t variant = 0;

    tagEnumSavedAnswer() = default;
    tagEnumSavedAnswer(const tagEnumSavedAnswer&) = delete;
    tagEnumSavedAnswer& operator=(const tagEnumSavedAnswer&) = delete;
    ~tagEnumSavedAnswer() { Free(); }

    // Frees the items; the variant counter becomes 0.
    void Free();
};

// Replaces the saved answer by a copy of the items: 0; 50 for missing items; 6 when out of
// memory (nothing saved then).
tagVELTErrorCode SaveEnumItems(tagEnumSavedAnswer* saved, const tagAnalysisItem* items,
                               uint64_t count);
// Copies the saved items back and sets *count to their number: 0; 50 for a missing argument;
// 6 when nothing is saved; 54 with the saved number when *count is smaller (nothing written,
// the saved answer and the variant counter kept, so a retry with more room gives the same
// variant).
tagVELTErrorCode RestoreEnumItems(tagEnumSavedAnswer* saved, tagAnalysisItem* items,
                                  uint64_t* count);
