#include "testsupport/deulex.h"

#include <iterator>

#include "testsupport/italex.h"

namespace velt::test {

std::string DeuText(const std::string& utf8) {
    // The West European languages share their internal letter code.
    return ItaText(utf8);
}

std::vector<LexGroup> DeuGroupRanges() {
    static const int16_t kRanges[][2] = {
        {0, 100},  {100, 50}, {150, 50}, {200, 10}, {210, 20}, {300, 100}, {400, 10}, {410, 10},
        {420, 20}, {440, 10}, {450, 20}, {470, 10}, {480, 20}, {950, 10},  {960, 10},
    };
    return GroupsOfRanges(kRanges, std::size(kRanges));
}

} // namespace velt::test
