/*
 * Turns the handles callers hold back into live objects, engines by number and managers by
 * address. Add stores the pointer without AddRef, Acquire adds a reference for one call, and
 * Remove passes the stored reference on without releasing it. Each table has its own mutex.
 */
#include "engines/teach/manager/teachhandles.h"

#include <new>

#include "engines/teach/manager/vocmaster.h"
#include "engines/teach/teachengine.h"

namespace velt::teach {

uint32_t TeachHandleTable::Add(CVELT_ITeach* engine) {
    if (!engine) return 0;
    std::lock_guard<std::mutex> guard(lock_);
    // Stops before the counter wraps, which would give out 0 and then old numbers again.
    if (last_ == UINT32_MAX) return 0;
    try {
        engines_.emplace(last_ + 1, engine);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // Counted only after the insertion, so a failed Add uses up no handle.
    return ++last_;
}

CVELT_ITeach* TeachHandleTable::Acquire(uint32_t handle) {
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = engines_.find(handle);
    if (found == engines_.end()) return nullptr;
    // Done under the lock, or a Remove on another thread could drop the last reference first.
    found->second->AddRef();
    return found->second;
}

CVELT_ITeach* TeachHandleTable::Remove(uint32_t handle) {
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = engines_.find(handle);
    if (found == engines_.end()) return nullptr;
    CVELT_ITeach* engine = found->second;
    engines_.erase(found);
    return engine;
}

size_t TeachHandleTable::Size() {
    std::lock_guard<std::mutex> guard(lock_);
    return engines_.size();
}

bool VocMasterHandles::Add(CSYS_IVocMaster* master) {
    if (!master) return false;
    std::lock_guard<std::mutex> guard(lock_);
    try {
        masters_.insert(master);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

CSYS_IVocMaster* VocMasterHandles::Acquire(const void* handle) {
    std::lock_guard<std::mutex> guard(lock_);
    // The address is only compared here; it is not followed until the set is known to hold it.
    if (!handle || masters_.count(handle) == 0) return nullptr;
    auto* master = static_cast<CSYS_IVocMaster*>(const_cast<void*>(handle));
    master->AddRef();
    return master;
}

CSYS_IVocMaster* VocMasterHandles::Remove(const void* handle) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!handle || masters_.erase(handle) == 0) return nullptr;
    return static_cast<CSYS_IVocMaster*>(const_cast<void*>(handle));
}

} // namespace velt::teach
