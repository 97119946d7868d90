// Runs steps with each of their allocations failed in turn, once failing only that allocation and
// once every one from it on: every run completes or raises the engine's exception `Raised`, never
// std::bad_alloc.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <new>

#include "testsupport/faultseam.h"

namespace velt::test {

template <class Raised> void EveryAllocationRaises(const std::function<void()>& steps) {
    for (const bool persistent : {false, true}) {
        const int64_t points =
            ForEachFaultPoint(faultseam::Seam::Allocation, persistent, [&](const FaultRun& run) {
                ArmedFaults faults(run.seam, run.failAt, run.persistent);
                try {
                    steps();
                } catch (const Raised&) {
                    EXPECT_GT(faultseam::Failures(run.seam), 0);
                } catch (const std::bad_alloc&) {
                    faultseam::Paused paused(faultseam::Seam::Allocation);
                    ADD_FAILURE() << "std::bad_alloc at allocation " << run.failAt;
                }
            });
        EXPECT_GT(points, 0);
    }
}

} // namespace velt::test
