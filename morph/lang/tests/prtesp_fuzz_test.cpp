// Seeded fuzzing of the Portuguese and Spanish enumerators and rules
// (morph/lang/tests/rules_fuzz.h).
#include <gtest/gtest.h>

#include "testsupport/esp_fixture.h"
#include "testsupport/prt_fixture.h"
#include "morph/lang/tests/rules_fuzz.h"

namespace velt::test {
namespace {

// Each test gets a new fixture and so the same seed; changing the length of either list alters the
// draws that follow.
class PrtFuzz : public RulesFuzz<PrtMorfTest> {
protected:
    void SetUp() override {
        PrtMorfTest::SetUp();
        // Word() joins up to 11 of these, repeats allowed, so hyphens and clitics also land in
        // impossible places. The list must not be empty, since Pick takes a remainder by its size.
        pieces_ = {"a",    "e",    "i",    "o",    "u",    "m",       "s",    "r",    "z",     "d",
                   "-",    ".",    "-lo",  "-la-", "-nos", "-no-",    "-se",  "-me-", "ex-",   "ei",
                   "\xB1", "\xC1", "\xD1", "\xC3", "mo",   "-vo-las", "-lhe", "ns",   "p\xD1", "x"};
        // LookUp draws a class from here three times in four, otherwise any 16-bit value.
        classes_ = {0,   1,   100, 109, 122, 136, 143, 201, 203, 207, 208,
                    211, 212, 216, 230, 300, 360, 400, 420, 520, 524, 530};
    }
};

class EspFuzz : public RulesFuzz<EspMorfTest> {
protected:
    void SetUp() override {
        EspMorfTest::SetUp();
        // Accented letters are single bytes in hex escapes, which would swallow a following hex
        // digit.
        pieces_ = {"a",      "e",         "i",         "o",    "u",    "d",    "s",
                   "-",      ".",         "me",        "lo",   "nos",  "os",   "se",
                   "selo",   "\xB1",      "\xBD",      "\xC3", "\xCD", "\xDB", "az",
                   "noslas", "\xB1monos", "\xBDmonos", "y",    "x"};
        classes_ = {0, 100, 101, 200, 280, 310, 350, 380, 420, 425, 430};
    }
};

TEST_F(PrtFuzz, RandomWordsThroughTheEnumeratorAndTheRules) {
    RandomWordsThroughTheEnumeratorAndTheRules(1500);
}

TEST_F(PrtFuzz, RandomRawItems) {
    // Items given bounded numbers draw 0 to 45 leading and 0 to 55 trailing.
    RandomRawItems(3000, 46, 56);
}

TEST_F(EspFuzz, RandomWordsThroughTheEnumeratorAndTheRules) {
    RandomWordsThroughTheEnumeratorAndTheRules(1500);
}

TEST_F(EspFuzz, RandomRawItems) {
    RandomRawItems(3000, 46, 56);
}

} // namespace
} // namespace velt::test
