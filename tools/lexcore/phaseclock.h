// The converters' timing: each step's time since the one before, and the whole run's.
#pragma once

#include <chrono>
#include <cstdio>

namespace velt::lexcore {

class PhaseClock {
public:
    void Done(const char* name) {
        const auto now = std::chrono::steady_clock::now();
        std::printf("%s: %.1f s\n", name, std::chrono::duration<double>(now - phaseStart_).count());
        phaseStart_ = now;
    }
    double Total() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    }

private:
    const std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point phaseStart_ = started_;
};

} // namespace velt::lexcore
