// Seeded fuzzing of the French enumerator and rules (morph/lang/tests/rules_fuzz.h).
#include <gtest/gtest.h>

#include "testsupport/fra_fixture.h"
#include "morph/lang/tests/rules_fuzz.h"

namespace velt::test {
namespace {

class FraFuzz : public RulesFuzz<FraMorfTest> {
protected:
    // gtest calls just the most derived SetUp, so the French fixture has to be prepared from here;
    // without this call its own setup would be skipped.
    void SetUp() override {
        FraMorfTest::SetUp();
        // Elided heads, hyphenated clitics, bare separators and lone high bytes stand side by
        // side, so joined pieces can form plausible and broken words alike. The hex escapes keep
        // an accented letter one byte, whatever the encoding of the source.
        pieces_ = {"a",
                   "e",
                   "i",
                   "o",
                   "u",
                   "y",
                   "h",
                   "l'",
                   "c'",
                   "\xB9'",
                   "j'",
                   "qu'",
                   "puisqu'",
                   "lorsqu'",
                   "jusqu'",
                   "d'",
                   "s'",
                   "n'",
                   "-",
                   ".",
                   "-t-",
                   "-i\xBF"
                   "me",
                   "-\xBF"
                   "re",
                   "\xBD",
                   "\xE0",
                   "\xDC",
                   "aim",
                   "es",
                   "il",
                   "en",
                   "\xB3",
                   "x"};
        classes_ = {0,   5,   100, 200, 250, 251, 263, 264, 300, 350,
                    403, 412, 415, 420, 450, 452, 453, 454, 455, 460};
    }
};

TEST_F(FraFuzz, RandomWordsThroughTheEnumeratorAndTheRules) {
    // In the test body this name finds the inherited method, because the class gtest generates
    // joins the suite and test names.
    RandomWordsThroughTheEnumeratorAndTheRules(1500);
}

TEST_F(FraFuzz, RandomRawItems) {
    RandomRawItems(3000, 16, 7);
}

} // namespace
} // namespace velt::test
