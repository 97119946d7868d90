// The 32-bit handles of the flat teach functions: an engine's address need not fit 32 bits, so a
// table of live engines stands between them. Handles count up from 1 and are never used twice,
// so a stale handle can never reach an engine that was made later.
#pragma once

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

class CVELT_ITeach;
class CSYS_IVocMaster;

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

// The managers the library handed out: the handle is the manager's address, and only those
// addresses are taken back.
class VocMasterHandles {
public:
    // False when memory runs out (the manager stays the caller's).
    bool Add(CSYS_IVocMaster* master);
    // The manager with a reference for the call, or none for an address not handed out.
    CSYS_IVocMaster* Acquire(const void* handle);
    // Takes the manager out; its handle's reference becomes the caller's. None when unknown.
    CSYS_IVocMaster* Remove(const void* handle);

private:
    std::mutex lock_;
    std::unordered_set<const void*> masters_;
};

} // namespace velt::teach
