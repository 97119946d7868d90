// A small re-entrant lock for the few objects of the core that more than one thread may reach
// (a table record while it is loaded or cleared). Re-entrant because a holder may call a routine
// that takes the same lock again, as a Windows critical section allows.
#pragma once

#include <mutex>

class VeltLock {
public:
    VeltLock() = default;
    VeltLock(const VeltLock&) = delete;
    VeltLock& operator=(const VeltLock&) = delete;

    void Enter() { mutex_.lock(); }
    void Leave() { mutex_.unlock(); }
    // True when the lock was free (or is already this thread's) and is now held.
    bool TryEnter() { return mutex_.try_lock(); }

private:
    std::recursive_mutex mutex_;
};

// Holds a lock for the lifetime of a scope.
class VeltLockHold {
public:
    explicit VeltLockHold(VeltLock& lock) : lock_(lock) { lock_.Enter(); }
    ~VeltLockHold() { lock_.Leave(); }
    VeltLockHold(const VeltLockHold&) = delete;
    VeltLockHold& operator=(const VeltLockHold&) = delete;

private:
    VeltLock& lock_;
};
