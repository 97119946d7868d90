// Enumerated fault injection for tests. The file seam lives in the file layer (base/faultseam.h);
// the allocation seam is this program's operator new, which, while a test has armed it on its
// thread, counts each allocation and fails the chosen one by throwing std::bad_alloc (nothrow
// forms answer none). A scenario arms a seam around the steps it means, so the count covers
// the writers' own allocations and file steps, not the test's.
#pragma once

#include <cstdint>
#include <functional>

#include "base/faultseam.h"

namespace velt::test {

// Arms the seam for the object's lifetime (failAt 0 only counts).
class ArmedFaults {
public:
    ArmedFaults(faultseam::Seam seam, int64_t failAt, bool persistent);
    ~ArmedFaults();
    ArmedFaults(const ArmedFaults&) = delete;
    ArmedFaults& operator=(const ArmedFaults&) = delete;

private:
    faultseam::Seam seam_;
};

// One run of an enumerated scenario: the call of the seam that fails.
struct FaultRun {
    faultseam::Seam seam;
    int64_t failAt;
    bool persistent;
};

// Runs `scenario` for failAt = 1, 2, 3, ... until a run hits no fault, or the test fails, or
// `limit` runs went by (a failure). The scenario sets up afresh, arms the seam once through
// ArmedFaults around the steps it means, and checks what a fault must leave. Answers the number
// of fault points the runs found.
int64_t ForEachFaultPoint(faultseam::Seam seam, bool persistent,
                          const std::function<void(const FaultRun&)>& scenario,
                          int64_t limit = 20000);

// The seams and modes, for tables of cases.
inline constexpr FaultRun kFaultModes[] = {
    {faultseam::Seam::File, 0, false},
    {faultseam::Seam::File, 0, true},
    {faultseam::Seam::Allocation, 0, false},
    {faultseam::Seam::Allocation, 0, true},
};
const char* FaultModeName(const FaultRun& mode);

} // namespace velt::test
