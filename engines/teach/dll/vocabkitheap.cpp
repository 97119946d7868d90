// The library's own operator new and delete: every block of vocabkit's code goes through the
// leak-tracking heap, whose lines go to the debugger output. The tracker is constant-initialised
// and never destroyed, so allocations of static constructors and deletes of static destructors
// (before and after the unload report) both find it.
#include <windows.h>

#include <cstdlib>
#include <new>

#include "engines/teach/manager/memtracker.h"

namespace {

void ToDebugger(const char* line) {
    OutputDebugStringA(line);
}
void* HeapAllocate(size_t size) {
    return std::malloc(size);
}
void HeapRelease(void* memory) {
    std::free(memory);
}

union TrackerStorage {
    constexpr TrackerStorage() : tracker(&ToDebugger, {&HeapAllocate, &HeapRelease}) {}
    ~TrackerStorage() {}
    velt::teach::CMemoryTracker tracker;
};
constinit TrackerStorage g_storage;
void ReportAtUnload() {
    g_storage.tracker.ReportLeaks();
}

// The C runtime's exit list of this library runs at its unload, last in first out. The report is
// put on it before any other static object of the library is constructed, so that it runs after
// every static destructor: blocks that static objects give back at the unload are no leaks.
struct ReportRegistration {
    ReportRegistration() { (void)std::atexit(&ReportAtUnload); }
};
__attribute__((init_priority(101))) ReportRegistration g_reportRegistration;

void* Tracked(size_t size) {
    return g_storage.tracker.Allocate(size);
}

} // namespace

void* operator new(size_t size) {
    void* payload = Tracked(size);
    if (!payload) throw std::bad_alloc();
    return payload;
}
void* operator new[](size_t size) {
    void* payload = Tracked(size);
    if (!payload) throw std::bad_alloc();
    return payload;
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return Tracked(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return Tracked(size);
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
void operator delete(void* payload, const std::nothrow_t&) noexcept {
    g_storage.tracker.Release(payload);
}
void operator delete[](void* payload, const std::nothrow_t&) noexcept {
    g_storage.tracker.Release(payload);
}
