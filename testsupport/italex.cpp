/*
 * Supplies the Italian class ranges for building test dictionaries and opens the finished file
 * through the Italian language object.
 */
#include "testsupport/italex.h"

#include <iterator>

#include "morph/langtable.h"

namespace velt::test {

std::vector<LexGroup> ItaGroupRanges() {
    // First class and count, in group order: {280, 20} is group 3, classes 280-299.
    static const int16_t kRanges[][2] = {
        {0, 100},  {100, 100}, {200, 80}, {280, 20}, {300, 10}, {310, 10}, {320, 20}, {340, 30},
        {370, 30}, {400, 20},  {420, 10}, {430, 10}, {440, 20}, {460, 20}, {480, 20},
    };
    return GroupsOfRanges(kRanges, std::size(kRanges));
}

tagVELTErrorCode OpenItaLex(const std::string& path, CVELT_Object** out) {
    return OpenLex(CreateObjectIta, kItaLangId, false, path, out);
}

} // namespace velt::test
