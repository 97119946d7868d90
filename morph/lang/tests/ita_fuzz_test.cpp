// Seeded fuzzing of the Italian enumerator and rules (morph/lang/tests/rules_fuzz.h).
#include <gtest/gtest.h>

#include "testsupport/ita_fixture.h"
#include "morph/lang/tests/rules_fuzz.h"

namespace velt::test {
namespace {

class ItaFuzz : public RulesFuzz<ItaMorfTest> {
protected:
    // The Italian fixture is prepared by an explicit call, since an override replaces the base
    // SetUp instead of adding to it.
    void SetUp() override {
        ItaMorfTest::SetUp();
        // Whole numerals, clitics and elided articles are mixed with single letters and bare
        // marks, so that a piece such as "mila" or "dell'" can also land where it does not belong.
        pieces_ = {"a",   "e",    "i",   "o",    "u",     "d",      "l",         "m",    "t",
                   "c",   "'",    "-",   ".",    "mila",  "mille",  "dell'",     "da",   "di",
                   "mi",  "ci",   "ne",  "si",   "lo",    "gliela", "millesimo", "vuol", "un-po'-",
                   "ex-", "\xBD", "-e-", "-ed-", "senz'", "h",      "x"};
        classes_ = {0,   5,   100, 101, 106, 141, 200, 292, 300, 310, 324,
                    325, 340, 346, 354, 380, 410, 421, 422, 430, 440, 480};
    }
};

TEST_F(ItaFuzz, RandomWordsThroughTheEnumeratorAndTheRules) {
    RandomWordsThroughTheEnumeratorAndTheRules(1500);
}

TEST_F(ItaFuzz, RandomRawItems) {
    RandomRawItems(3000, 46, 56);
}

} // namespace
} // namespace velt::test
