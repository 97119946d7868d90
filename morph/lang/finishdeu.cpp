// The German analysis rules: the word-form enumerator the morphology keeps for the analysis of
// one word, and the check of its split readings (FinishAnalysis).
#include <cstring>

#include "morph/analysis.h"
#include "morph/lang/addinfo.h"
#include "morph/lang/enumwfdeu.h"
#include "morph/lang/eurorules.h"
#include "morph/lang/morfcyr.h" // the part-of-speech codes
#include "morph/lang/morfdeu.h"
#include "morph/morfinternal.h"

namespace {

// The join code of the hyphen, joiner 1 of the German list.
inline constexpr uint8_t kHyphen = 1;
// The word pattern item records the join codes of the first two joints only.
inline constexpr int32_t kRecordedJoints = 2;

} // namespace

tagVELTErrorCode CVELT_MorfDeu::EnumForms(const char* word, uint32_t flags, CVELT_IEnum** out) {
    if (out) *out = nullptr;
    static const char* const kNone[] = {nullptr};
    const tagVELTErrorCode made =
        CreateEnumWFDeu(nullptr, out, CharClass(), word, flags, kDeuInnerList, kNone, kNone);
    if (made != VELT_OK) return made;
    // A dictionary without additional information is valid: its words have no records.
    CVELT_IAddInfo* addInfo = AddInfoOf(this);
    (void)SetRuleComponent(kKeptAddInfo, addInfo); // a place of the two: always 0
    ReleaseAndClear(&addInfo);
    (void)SetRuleComponent(kKeptEnumerator, *out);
    return VELT_OK;
}

tagVELTErrorCode CVELT_MorfDeu::FinishAnalysis(const tagAnalysisItem* raw, int32_t count,
                                               tagAnalysisItem* out, int32_t* capacity) {
    if (!capacity) return VELT_E_BAD_ARGUMENT;
    if (count < 0 || (count > 0 && !raw)) return VELT_E_BAD_ARGUMENT;
    const int32_t room = *capacity;
    *capacity = 0;
    auto* enumerator = static_cast<CVELT_EnumWFDeu*>(RuleComponent(kKeptEnumerator));
    auto* addInfo = static_cast<CVELT_IAddInfo*>(RuleComponent(kKeptAddInfo));
    // Without the enumerator of this word's analysis no reading is known to be its.
    if (!enumerator || count == 0) return VELT_OK;
    const int checked = enumerator->CheckPartInfo(addInfo, raw, count);
    if (checked < 0) return VELT_E_BAD_ARGUMENT;
    if (checked == 0) return VELT_OK;

    const tagAnalysisItem& whole = raw[0];
    const int32_t parts = velt::morf::ClassCountOf(whole.article);
    if (parts < 1) return VELT_OK;
    const auto categoryOf = [this](const tagAnalysisItem* item) {
        return velt::euro::ArticleInfoOf(this, item->article).category;
    };
    for (int32_t j = 0; j + 1 < parts; ++j) {
        const tagAnalysisItem* left = SegmentStem(raw, count, j);
        const tagAnalysisItem* right = SegmentStem(raw, count, j + 1);
        if (!left || !right) return VELT_E_BAD_ARGUMENT;
        // A joint past those recorded has no join code: it is refused.
        const uint8_t join = j < kRecordedJoints ? whole.pieceNumbers[j] : 0;
        const int32_t a = categoryOf(left), b = categoryOf(right);
        const auto nominal = [](int32_t k) {
            return k == VELT_POS_NOUN || k == VELT_POS_ADJECTIVE;
        };
        if (join != kHyphen || !nominal(a) || !nominal(b)) return VELT_OK;
    }
    *capacity = room;
    return CVELT_Morf::FinishAnalysis(raw, count, out, capacity);
}
