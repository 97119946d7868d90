/*
 * Supplies the Spanish class ranges and opens Spanish dictionaries through the shared helpers.
 */
#include "testsupport/esplex.h"

#include <iterator>

#include "morph/langtable.h"

namespace velt::test {

std::vector<LexGroup> EspGroupRanges() {
    // First class and count; each range starts where the one before ends, as 200 + 80 = 280.
    static const int16_t kRanges[][2] = {
        {0, 100},  {100, 100}, {200, 80}, {280, 20}, {300, 10}, {310, 20},
        {330, 20}, {350, 30},  {380, 20}, {400, 20}, {420, 10}, {430, 20},
    };
    return GroupsOfRanges(kRanges, std::size(kRanges));
}

tagVELTErrorCode OpenEspLex(const std::string& path, CVELT_Object** out) {
    return OpenLex(CreateObjectEsp, kEspLangId, false, path, out);
}

} // namespace velt::test
