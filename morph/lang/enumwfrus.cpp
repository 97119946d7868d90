/*
 * Filters the base's splits of a Russian word: where a doubling joint occurs, only two segments
 * with the same text, apart from case, are let through. Next calls the base again until a split
 * passes or the base returns something other than VELT_OK, so callers do not see the refused
 * splits.
 */
#include "morph/lang/enumwfrus.h"

#include <cstring>

#include "morph/analysis.h"
#include "store/charclass/charclass.h"

const char* const kRusJoints[] = {"-",          ".",    "-\xAF\xE0\xA5", "-\xAF\xA5\xE0\xA5",
                                  "-\xAD\xA0-", nullptr}; // -пре -пере -на-
const char* const kRusPrefixes[] = {"\xAF\xAE", "\xAF\xAE\xAB", "\xAF\xAE\xAB-", nullptr};
const char* const kRusParticles[] = {
    "-\xAB.",            // -л.
    "-\xAD.",            // -н.
    "-\xAA\xA0",         // -ка
    "-\xE2\xAA\xA0",     // -тка
    "-\xE2\xAA\xAE",     // -тко
    "-\xE2\xAE",         // -то
    "-\xA4\xA5",         // -де
    "-\xE1",             // -с
    "-\xE2\xA0\xAA\xA8", // -таки
    nullptr,
};

namespace {

bool IsDoubling(uint8_t joint) {
    return joint == VELT_RUS_JOINT_PRE || joint == VELT_RUS_JOINT_PERE;
}

} // namespace

tagVELTErrorCode CVELT_EnumWFRus::Next(void* items, uint64_t* count) {
    if (!count) return VELT_E_BAD_ARGUMENT;
    // The base reads the room from *count and leaves the number of items there, so the room is
    // remembered and put back before each try.
    const uint64_t room = *count;
    for (;;) {
        *count = room;
        const tagVELTErrorCode result = CVELT_EnumWF::Next(items, count);
        if (result != VELT_OK) return result;
        const auto* out = static_cast<const tagAnalysisItem*>(items);
        const tagAnalysisItem& whole = out[0];
        if (whole.article.classCount < 2) return VELT_OK;
        if (!IsDoubling(whole.pieceNumbers[0]) && !IsDoubling(whole.pieceNumbers[1]))
            return VELT_OK;
        // белый-пребелый has the same text on both sides of -пре and passes; three segments with
        // such a joint are passed over. Four items are required because out[3] is read.
        if (whole.article.classCount == 2 && *count >= 4) {
            char first[sizeof out[1].text];
            char second[sizeof out[3].text];
            // Lower case is made on copies, so the caller's items keep their written case.
            std::memcpy(first, out[1].text, sizeof first);
            std::memcpy(second, out[3].text, sizeof second);
            first[sizeof first - 1] = second[sizeof second - 1] = '\0';
            charClass_->ToLower(first);
            charClass_->ToLower(second);
            if (std::strcmp(first, second) == 0) return VELT_OK;
        }
    }
}

tagVELTErrorCode CreateEnumWFRus(CVELT_IUnknown* outer, CVELT_IEnum** out, CVELT_IChar* charClass,
                                 const char* word, uint32_t flags, const char* const* joints,
                                 const char* const* prefixes, const char* const* particles) {
    return CreateEnumWFOf<CVELT_EnumWFRus>(outer, out, charClass, word, flags, joints, prefixes,
                                           particles);
}
