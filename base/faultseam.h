// Counted fault points for tests (after SQLite's fault injection): a seam counts every call of a
// kind of step and, once armed, makes the Nth fail, either only that call (transient) or that
// call and every later one (persistent). The file layer asks the file seam before each step that
// the system can refuse; the test support's allocator asks the allocation seam. The state is the
// calling thread's, so a test arms only its own calls; an unarmed seam answers false at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace faultseam {

enum class Seam : int32_t {
    File = 0,       // open, create, read, write, seek, size, set-end, move, replace, temp name
    Allocation = 1, // operator new while a test has armed it
    // The POSIX file backend's own memory (its path texts and open-file table), which the
    // allocation seam leaves alone: a failed call there answers 8, as the system would.
    BackendMemory = 2,
};
inline constexpr int32_t kSeamCount = 3;

// Counting starts at 0 with this call; the call numbered failAt (1 for the first) fails, and with
// `persistent` every call after it too.
void Arm(Seam seam, int64_t failAt, bool persistent);
// Stops failing and counting; the counts stay readable until the next Arm.
void Disarm(Seam seam);
// One call at the seam: true when it is to fail.
bool Hit(Seam seam);
// Calls counted and calls failed since the last Arm.
int64_t Calls(Seam seam);
int64_t Failures(Seam seam);

// Holds the seam still for the object's life: its calls are neither counted nor failed.
class Paused {
public:
    explicit Paused(Seam seam);
    ~Paused();
    Paused(const Paused&) = delete;
    Paused& operator=(const Paused&) = delete;

private:
    Seam seam_;
};

// std::malloc and std::calloc for the store's code: none where the allocation seam fails the
// call, so its C-style allocations are enumerated with the operator new ones.
inline void* Malloc(size_t size) {
    return Hit(Seam::Allocation) ? nullptr : std::malloc(size);
}
inline void* Calloc(size_t count, size_t size) {
    return Hit(Seam::Allocation) ? nullptr : std::calloc(count, size);
}

} // namespace faultseam
