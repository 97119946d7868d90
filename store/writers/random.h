// A seeded generator for mutation and round-trip tests: xorshift64*, the same sequence on every
// platform, unlike the standard distributions.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velt::test {

class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1DULL;
    }
    size_t Below(size_t n) { return n ? static_cast<size_t>(Next() % n) : 0; }
    bool OneIn(size_t n) { return Below(n) == 0; }

private:
    uint64_t state_;
};

} // namespace velt::test
