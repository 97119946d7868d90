#include "testsupport/faultseam.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace velt::test {

ArmedFaults::ArmedFaults(faultseam::Seam seam, int64_t failAt, bool persistent) : seam_(seam) {
    faultseam::Arm(seam, failAt, persistent);
}

ArmedFaults::~ArmedFaults() {
    faultseam::Disarm(seam_);
}

int64_t ForEachFaultPoint(faultseam::Seam seam, bool persistent,
                          const std::function<void(const FaultRun&)>& scenario, int64_t limit) {
    const ::testing::TestResult* result =
        ::testing::UnitTest::GetInstance()->current_test_info()->result();
    for (int64_t n = 1; n <= limit; ++n) {
        faultseam::Arm(seam, 0, false);
        faultseam::Disarm(seam);
        // Only this run's failures stop the enumeration.
        const int before = result->total_part_count();
        try {
            scenario(FaultRun{seam, n, persistent});
        } catch (const std::bad_alloc&) {
            // The seam's own failure thrown out of the steps under test, which answer codes:
            // named with its point, which gtest's report of the exception does not give.
            ADD_FAILURE() << "std::bad_alloc escaped at fault point " << n;
            return n;
        }
        if (result->total_part_count() != before) {
            ADD_FAILURE() << "at fault point " << n;
            return n;
        }
        if (faultseam::Failures(seam) == 0) return n - 1;
    }
    ADD_FAILURE() << "still failing after " << limit << " fault points";
    return limit;
}

const char* FaultModeName(const FaultRun& mode) {
    if (mode.seam == faultseam::Seam::File)
        return mode.persistent ? "file, persistent" : "file, once";
    return mode.persistent ? "allocation, persistent" : "allocation, once";
}

} // namespace velt::test

// The allocation seam: every form of operator new asks it while a test has armed it.
namespace {

void* Allocate(std::size_t size) {
    if (faultseam::Hit(faultseam::Seam::Allocation)) return nullptr;
    return std::malloc(size ? size : 1);
}

void* AllocateOrThrow(std::size_t size) {
    void* p = Allocate(size);
    if (!p) throw std::bad_alloc();
    return p;
}

} // namespace

void* operator new(std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
