/*
 * Keeps a heap copy of one split's items so that later calls can hand them out again. Saving
 * replaces the earlier copy, restoring leaves it in place, and here only Free touches the variant
 * counter.
 */
#include "morph/enumsave.h"

#include <cstring>
#include <new>

void tagEnumSavedAnswer::Free() {
    delete[] items;
    items = nullptr;
    count = 0;
    variant = 0;
}

tagVELTErrorCode SaveEnumItems(tagEnumSavedAnswer* saved, const tagAnalysisItem* items,
                               uint64_t count) {
    if (!saved || !items) return VELT_E_BAD_ARGUMENT;
    // Even zero items get an array, because a null pointer is how RestoreEnumItems tells that
    // nothing is saved.
    auto* copy = new (std::nothrow) tagAnalysisItem[count ? count : 1];
    if (!copy) return VELT_E_OUT_OF_MEMORY;
    std::memcpy(copy, items, count * sizeof *items);
    delete[] saved->items;
    saved->items = copy;
    saved->count = count;
    return VELT_OK;
}

tagVELTErrorCode RestoreEnumItems(tagEnumSavedAnswer* saved, tagAnalysisItem* items,
                                  uint64_t* count) {
    if (!saved || !items || !count) return VELT_E_BAD_ARGUMENT;
    if (!saved->items) return VELT_E_OUT_OF_MEMORY;
    if (*count < saved->count) {
        *count = saved->count;
        return VELT_E_BUFFER_TOO_SMALL;
    }
    std::memcpy(items, saved->items, saved->count * sizeof *items);
    *count = saved->count;
    return VELT_OK;
}
