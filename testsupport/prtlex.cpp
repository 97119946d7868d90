/*
 * Supplies the Portuguese class ranges for test dictionaries and opens them under either LANGID.
 */
#include "testsupport/prtlex.h"

#include <iterator>

#include "morph/langtable.h"

namespace velt::test {

std::vector<LexGroup> PrtGroupRanges() {
    // First class and count; each range starts where the last ends: {440, 80} stops at 519, so
    // group 10 starts at 520.
    static const int16_t kRanges[][2] = {
        {0, 100},  {100, 100}, {200, 100}, {300, 50}, {350, 10}, {360, 20},
        {380, 20}, {400, 20},  {420, 20},  {440, 80}, {520, 10}, {530, 20},
    };
    return GroupsOfRanges(kRanges, std::size(kRanges));
}

tagVELTErrorCode OpenPrtLex(const std::string& path, CVELT_Object** out) {
    return OpenLex(CreateObjectPrt, kPrtLangId, false, path, out);
}

// Differs from OpenPrtLex only in the LANGID.
tagVELTErrorCode OpenPrtBrazilLex(const std::string& path, CVELT_Object** out) {
    return OpenLex(CreateObjectPrt, kPrtBrazilLangId, false, path, out);
}

} // namespace velt::test
