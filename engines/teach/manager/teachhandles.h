// The 32-bit handles of the flat teach functions: an engine's address need not fit 32 bits, so a
// table of live engines stands between them. Handles count up from 1 and are never used twice,
// so a stale handle can never reach an engine that was made later.
#pragma once

#include <cstdint>
#include <mutex>
#include <unordered_map>

class CVELT_ITeach;

namespace velt::teach {

class TeachHandleTable {
public:
    // Takes over the caller's reference. 0 when no handle is left or memory runs out (the
    // reference stays the caller's).
    uint32_t Add(CVELT_ITeach* engine);
    // The engine with a reference for the call, or none for 0, a stale or a never issued handle.
    CVELT_ITeach* Acquire(uint32_t handle);
    // Takes the engine out of the table; the table's reference becomes the caller's. None for
    // an unknown handle.
    CVELT_ITeach* Remove(uint32_t handle);
    size_t Size();

private:
    std::mutex lock_;
    std::unordered_map<uint32_t, CVELT_ITeach*> engines_;
    uint32_t last_ = 0;
};

} // namespace velt::teach
