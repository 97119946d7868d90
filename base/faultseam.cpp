/*
 * Decides from per-thread records, one for each seam, whether a step fails; pauses nest by a depth
 * count.
 */
#include "base/faultseam.h"

namespace faultseam {
namespace {

struct State {
    bool armed = false;
    bool persistent = false;
    int64_t failAt = 0;
    int64_t calls = 0;
    int64_t failures = 0;
    int32_t paused = 0;
};

thread_local State states[kSeamCount];

State& Of(Seam seam) {
    return states[static_cast<int32_t>(seam)];
}

} // namespace

void Arm(Seam seam, int64_t failAt, bool persistent) {
    State& s = Of(seam);
    // A Paused alive across this call still decrements later; a cleared depth would reach -1 and
    // the next pause would not hold.
    const int32_t paused = s.paused;
    s = State{};
    s.paused = paused;
    s.armed = true;
    s.persistent = persistent;
    s.failAt = failAt;
}

void Disarm(Seam seam) {
    Of(seam).armed = false;
}

bool Hit(Seam seam) {
    State& s = Of(seam);
    if (!s.armed || s.paused > 0) return false;
    const int64_t call = ++s.calls;
    // With failAt 3, call 3 fails, and 4 onward too when persistent; zero or less only counts.
    const bool fails = s.failAt > 0 && (call == s.failAt || (s.persistent && call > s.failAt));
    if (fails) ++s.failures;
    return fails;
}

Paused::Paused(Seam seam) : seam_(seam) {
    ++Of(seam).paused;
}

Paused::~Paused() {
    // Must run on the constructing thread, whose depth was raised.
    --Of(seam_).paused;
}

int64_t Calls(Seam seam) {
    return Of(seam).calls;
}

int64_t Failures(Seam seam) {
    return Of(seam).failures;
}

} // namespace faultseam
