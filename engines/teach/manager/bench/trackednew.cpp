// The program's operator new and delete through the leak-tracking heap, as vocabkit.dll has
// them: linked into a benchmark, every block of the engine goes through the tracker, so the
// same benchmark with and without this file compares the two heaps on the engine's own work.
#include <cstdio>
#include <cstdlib>
#include <new>

#include "engines/teach/manager/memtracker.h"

namespace {

void ToStderr(const char* line) {
    std::fputs(line, stderr);
}
void* HeapAllocate(size_t size) {
    return std::malloc(size);
}
void HeapRelease(void* memory) {
    std::free(memory);
}

union TrackerStorage {
    constexpr TrackerStorage() : tracker(&ToStderr, {&HeapAllocate, &HeapRelease}) {}
    ~TrackerStorage() {}
    velt::teach::CMemoryTracker tracker;
};
constinit TrackerStorage g_storage;

void* Checked(size_t size) {
    void* payload = g_storage.tracker.Allocate(size);
    if (!payload) throw std::bad_alloc();
    return payload;
}

} // namespace

void* operator new(size_t size) {
    return Checked(size);
}
void* operator new[](size_t size) {
    return Checked(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return g_storage.tracker.Allocate(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return g_storage.tracker.Allocate(size);
}
void operator delete(void* payload) noexcept {
    g_storage.tracker.Release(payload);
}
void operator delete[](void* payload) noexcept {
    g_storage.tracker.Release(payload);
}
void operator delete(void* payload, size_t) noexcept {
    g_storage.tracker.Release(payload);
}
void operator delete[](void* payload, size_t) noexcept {
    g_storage.tracker.Release(payload);
}
