// Timings under Wine, not a test: RegisterOffice90 pointing at the suite and restoring over one
// Office version (every kind and language of its table, over the seeded component keys), and
// GetHostToolAttached per call. Prints the figures; asserts only that the calls did their work.
#include <windows.h>

#include <chrono>
#include <cstdio>

#include "hosts/hostlink/names.h"
#include "hosts/hostlink/tests/support/hostregistry.h"
#include "hosts/hostlink/tests/support/officeseed.h"
#include "hosts/hostlink/win32/attachstate.h"
#include "hosts/hostlink/win32/officeregistration.h"

namespace hostlink {
namespace {

using Clock = std::chrono::steady_clock;

// The mean is taken in floating point, so sub-microsecond costs survive the division. The number
// of calls must not be zero; both callers make sure of that before asking.
double MicrosecondsSince(Clock::time_point start, int calls) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / calls;
}

class HostlinkBench : public hostlinktest::HostRegistryTest {};

TEST_F(HostlinkBench, RegisterOffice90AndGetHostToolAttached) {
    SeedSuite(6);
    hostlinktest::SeedLanguageProducts();
    (void)hostlinktest::SeedOfficeComponents(true);
    constexpr int kRounds = 20;
    constexpr int kVersion = 11;
    int calls = 0;
    double attach = 0;
    double restore = 0;
    // Mode 0 runs first in each round so that mode 1 has registrations to undo and the next round
    // attaches again from the restored state.
    for (int round = 0; round < kRounds; ++round) {
        for (int mode : {0, 1}) {
            const auto start = Clock::now();
            int done = 0;
            for (int kind = 0; kind <= 3; ++kind) {
                for (int language : hostlinktest::kSeedLanguages) {
                    char module[kPathSize];
                    char lexicon[kPathSize];
                    if (!GetToolFileName(kind, language, module, sizeof module, nullptr) ||
                        !GetToolFileName(kind, language, lexicon, sizeof lexicon, "NORM")) {
                        continue;
                    }
                    // Only calls answering 1 are counted, yet the span also covers refused calls
                    // and the building of both file names.
                    if (RegisterOffice90(kind, language, installFolder().c_str(), module, lexicon,
                                         mode, kVersion) == 1) {
                        ++done;
                    }
                }
            }
            // Stops the test before a zero count could become the divisor below.
            ASSERT_GT(done, 0);
            (mode == 0 ? attach : restore) += MicrosecondsSince(start, done);
            // Only the attach pass adds to the total, so dividing it by the rounds gives rows per
            // round, not twice that.
            if (mode == 0) calls += done;
        }
    }
    // Each sum holds one per-call mean per round, so dividing by kRounds gives the mean of 20
    // means.
    std::printf("RegisterOffice90 (Office %d, %d rows): mode 0 %.1f us, mode 1 %.1f us per call\n",
                kVersion, calls / kRounds, attach / kRounds, restore / kRounds);

    // With the flag set to 1, every read must add exactly 1, so a single missed read leaves the
    // sum short of 20000.
    ASSERT_EQ(SetHostToolAttached(0, 1049, "WINWORD", "11.0", 1, 1), 1);
    constexpr int kReads = 20000;
    const auto start = Clock::now();
    DWORD attached = 0;
    for (int i = 0; i < kReads; ++i)
        attached += GetHostToolAttached(0, 1049, "WINWORD", "11.0", 1);
    ASSERT_EQ(attached, static_cast<DWORD>(kReads));
    std::printf("GetHostToolAttached: %.2f us per call\n", MicrosecondsSince(start, kReads));
}

} // namespace
} // namespace hostlink
