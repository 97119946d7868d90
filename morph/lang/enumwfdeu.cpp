/*
 * Checks whether the parts of a split German reading may stand as words of their own. A reading is
 * a flat array of items linked by numbers counted from 1: the first item's class numbers name one
 * pattern item per segment, and a pattern's first class number names its stem. CheckPartInfo
 * follows these links through SegmentStem and looks up each stem's record; the enumeration itself
 * stays with the base class.
 */
#include "morph/lang/enumwfdeu.h"

#include "morph/analysis.h"
#include "morph/lang/addinfo.h"
#include "morph/morfinternal.h"

namespace {

// Kind 3 of the German additional information: the record's "RR" entry.
inline constexpr int32_t kStandsAlone = 3;

const tagAnalysisItem* ItemNumbered(const tagAnalysisItem* items, int32_t count, int32_t number) {
    return number >= 1 && number <= count ? &items[number - 1] : nullptr;
}

} // namespace

const tagAnalysisItem* SegmentStem(const tagAnalysisItem* items, int32_t count, int32_t k) {
    if (!items || count < 1 || k < 0 || k >= VELT_ARTICLE_MAX_CLASSES) return nullptr;
    // If classes[k] is 3, the pattern is items[2]; a 0 names no item and ends in null.
    const tagAnalysisItem* pattern = ItemNumbered(items, count, items[0].article.classes[k] & 0xFF);
    if (!pattern) return nullptr;
    return ItemNumbered(items, count, pattern->article.classes[0] & 0xFF);
}

tagVELTErrorCode CVELT_EnumWFDeu::Next(void* items, uint64_t* count) {
    return CVELT_EnumWF::Next(items, count);
}

int CVELT_EnumWFDeu::CheckPartInfo(CVELT_IAddInfo* addInfo, const tagAnalysisItem* items,
                                   int32_t count) const {
    if (!items || count < 1) return 0;
    const int32_t parts = velt::morf::ClassCountOf(items[0].article);
    for (int32_t k = 0; k < parts; ++k) {
        const tagAnalysisItem* stem = SegmentStem(items, count, k);
        // A broken link is noticed only when the walk reaches it: an earlier part that fails
        // returns 0 first.
        if (!stem) return -1;
        if (!addInfo || stem->article.addInfoIndex == -1) continue;
        uint64_t size = 0;
        const tagVELTErrorCode found =
            addInfo->Lookup(stem->article.addInfoIndex, kStandsAlone, nullptr, &size);
        // 54 (no room for the entry found) and every other answer let the part stand.
        if (found != VELT_E_NO_INFORMATION) continue;
        // Under the relaxed rules a part without "RR" stands whatever its link digits say.
        if (!(flags_ & VELT_QUERY_RELAXED_COMPOUND)) return 0;
    }
    return 1;
}

tagVELTErrorCode CreateEnumWFDeu(CVELT_IUnknown* outer, CVELT_IEnum** out, CVELT_IChar* charClass,
                                 const char* word, uint32_t flags, const char* const* inner,
                                 const char* const* leading, const char* const* trailing) {
    return CreateEnumWFOf<CVELT_EnumWFDeu>(outer, out, charClass, word, flags, inner, leading,
                                           trailing);
}
