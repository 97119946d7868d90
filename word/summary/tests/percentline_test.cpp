// The percent line's scale: a position's value and a value's position, on the line of 201
// pixels the bar uses and on lines too narrow to have a scale.
#include <gtest/gtest.h>

#include <cstdint>

#include "word/summary/percentline.h"

namespace {

using summaryui::PercentFromX;
using summaryui::XOfPercent;

TEST(PercentLine, PositionsGiveTheirValueLimitedToTheScale) {
    struct Case {
        int32_t x, width, value;
    };
    const Case cases[] = {
        {100, 201, 50},
        {250, 201, 100},
        {0, 201, 0},
        {-40, 201, 0},
        {199, 201, 100},
        {197, 201, 99},
        {1, 201, 1},
        {2, 201, 1},
        // Under 2 pixels the formula would divide by 0 or by -1.
        {0, 1, 0},
        {5, 1, 0},
        {3, 0, 0},
        {3, -7, 0},
        // A far position on a wide line must not overflow on its way to 100.
        {INT32_MAX, 30000, 100},
        {INT32_MIN, 30000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " width " << c.width);
        EXPECT_EQ(PercentFromX(c.x, c.width), c.value);
    }
}

TEST(PercentLine, ValuesGiveTheirPosition) {
    struct Case {
        int32_t value, width, x;
    };
    const Case cases[] = {{0, 201, 0},   {50, 201, 100}, {100, 201, 200},
                          {25, 201, 50}, {33, 10, 3},    {100, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value << " width " << c.width);
        EXPECT_EQ(XOfPercent(c.value, c.width), c.x);
    }
}

} // namespace
