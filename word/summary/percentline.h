// The percent line's scale: a mouse position on a line of a given client width as a
// percentage, and the position that shows a percentage. Portable, so the scale is tested
// natively; the window class (controls/) calls it at every message with its current width.
#pragma once

#include <cstdint>

namespace summaryui {

// (x * 100 + width / 2) / (width - 1), truncating, limited to 0 ... 100. A line under 2 pixels
// has no scale: it answers 0 rather than dividing by 0 or by a negative width.
int32_t PercentFromX(int32_t x, int32_t width);

// (value * (width - 1) + 50) / 100, truncating; the caller limits the value to 0 ... 100.
int32_t XOfPercent(int32_t value, int32_t width);

} // namespace summaryui
