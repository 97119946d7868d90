// Counting every heap allocation of a benchmark program (glibc, native builds only): malloc,
// calloc and realloc are replaced by counting forwarders to glibc's own, so operator new and the
// engines' direct mallocs are all seen. Include this header in exactly one file of a benchmark
// program; count with an AllocationCount around the code measured.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
}

namespace benchalloc {

inline std::atomic<uint64_t> g_allocations{0};
inline std::atomic<bool> g_counting{false};

inline void Count() {
    if (g_counting.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
}

// Allocations made while it lives (one at a time).
class AllocationCount {
public:
    AllocationCount() {
        g_allocations = 0;
        g_counting = true;
    }
    ~AllocationCount() { g_counting = false; }
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;
    uint64_t Made() const { return g_allocations.load(std::memory_order_relaxed); }
};

} // namespace benchalloc

extern "C" void* malloc(size_t size) noexcept {
    benchalloc::Count();
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size) noexcept {
    benchalloc::Count();
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* p, size_t size) noexcept {
    benchalloc::Count();
    return __libc_realloc(p, size);
}
