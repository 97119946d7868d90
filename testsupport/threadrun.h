// Several threads on one object at once, for the tests that a library survives a host calling
// from more than one thread: each of `threads` threads makes `calls` calls, all started
// together, and the answer is how many calls answered false. Header only.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

namespace velt::test {

// call(thread, n) for n = 0 .. calls - 1 on every thread; the count of false answers.
inline int CountFailedOnThreads(size_t threads, size_t calls,
                                const std::function<bool(size_t thread, size_t n)>& call) {
    std::atomic<int> failed{0};
    std::vector<std::thread> running;
    for (size_t t = 0; t < threads; ++t)
        running.emplace_back([&, t] {
            for (size_t n = 0; n < calls; ++n)
                if (!call(t, n)) ++failed;
        });
    for (std::thread& thread : running)
        thread.join();
    return failed.load();
}

} // namespace velt::test
