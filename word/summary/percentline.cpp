// The percent line's scale (percentline.h). Worked in 64 bits: a window's width and a mouse
// position are 32-bit and their product with 100 must not overflow.
#include "word/summary/percentline.h"

#include <algorithm>

namespace summaryui {

int32_t PercentFromX(int32_t x, int32_t width) {
    if (width < 2) return 0;
    const int64_t value = (int64_t{x} * 100 + width / 2) / (int64_t{width} - 1);
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, 100));
}

int32_t XOfPercent(int32_t value, int32_t width) {
    if (width < 1) return 0;
    return static_cast<int32_t>((int64_t{value} * (width - 1) + 50) / 100);
}

} // namespace summaryui
