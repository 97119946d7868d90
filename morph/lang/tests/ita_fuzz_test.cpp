// Seeded fuzzing of the Italian enumerator and rules (morph/lang/tests/euro_fuzz.h).
#include <gtest/gtest.h>

#include "morph/lang/tests/euro_fuzz.h"
#include "morph/lang/tests/ita_fixture.h"

namespace velt::test {
namespace {

using ItaFuzz = EuroFuzz<ItaMorfTest>;

const std::vector<int16_t> kItaClasses = {0,   5,   100, 101, 106, 141, 200, 292, 300, 310, 324,
                                          325, 340, 346, 354, 380, 410, 421, 422, 430, 440, 480};

TEST_F(ItaFuzz, RandomWordsThroughTheEnumeratorAndTheRules) {
    RandomWords({"a",   "e",    "i",   "o",    "u",     "d",      "l",         "m",    "t",
                 "c",   "'",    "-",   ".",    "mila",  "mille",  "dell'",     "da",   "di",
                 "mi",  "ci",   "ne",  "si",   "lo",    "gliela", "millesimo", "vuol", "un-po'-",
                 "ex-", "\xBD", "-e-", "-ed-", "senz'", "h",      "x"},
                kItaClasses);
}

TEST_F(ItaFuzz, RandomRawItems) { RandomRawItems(kItaClasses); }

} // namespace
} // namespace velt::test
