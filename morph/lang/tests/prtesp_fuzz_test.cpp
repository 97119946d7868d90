// Seeded fuzzing of the Portuguese and Spanish enumerators and rules
// (morph/lang/tests/euro_fuzz.h).
#include <gtest/gtest.h>

#include "morph/lang/tests/esp_fixture.h"
#include "morph/lang/tests/euro_fuzz.h"
#include "morph/lang/tests/prt_fixture.h"

namespace velt::test {
namespace {

using PrtFuzz = EuroFuzz<PrtMorfTest>;
using EspFuzz = EuroFuzz<EspMorfTest>;

const std::vector<int16_t> kPrtClasses = {0,   1,   100, 109, 122, 136, 143, 201, 203, 207, 208,
                                          211, 212, 216, 230, 300, 360, 400, 420, 520, 524, 530};
const std::vector<int16_t> kEspClasses = {0, 100, 101, 200, 280, 310, 350, 380, 420, 425, 430};

TEST_F(PrtFuzz, RandomWordsThroughTheEnumeratorAndTheRules) {
    RandomWords({"a",    "e",   "i",    "o",    "u",     "m",     "s",    "r",   "z",   "d",
                 "-",    ".",   "-lo",  "-la-", "-nos",  "-no-",  "-se",  "-me-", "ex-", "ei",
                 "\xB1", "\xC1", "\xD1", "\xC3", "mo",   "-vo-las", "-lhe", "ns",  "p\xD1", "x"},
                kPrtClasses);
}

TEST_F(PrtFuzz, RandomRawItems) { RandomRawItems(kPrtClasses); }

TEST_F(EspFuzz, RandomWordsThroughTheEnumeratorAndTheRules) {
    RandomWords({"a",  "e",    "i",    "o",   "u",     "d",    "s",    "-",      ".",    "me",
                 "lo", "nos",  "os",   "se",  "selo",  "\xB1", "\xBD", "\xC3",   "\xCD", "\xDB",
                 "az", "noslas", "\xB1monos", "\xBDmonos", "y", "x"},
                kEspClasses);
}

TEST_F(EspFuzz, RandomRawItems) { RandomRawItems(kEspClasses); }

} // namespace
} // namespace velt::test
