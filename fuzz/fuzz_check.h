// The check of every fuzz target: a broken promise prints the input being run, so that it can be
// run again, and ends the run with a trap, so that libFuzzer keeps the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace fuzzcheck {

struct Run {
    const char* target = "fuzz";
    const uint8_t* input = nullptr;
    size_t size = 0;
};

inline Run& Current() {
    static Run run;
    return run;
}

// Called first by LLVMFuzzerTestOneInput.
inline void Begin(const char* target, const uint8_t* input, size_t size) {
    Current() = {target, input, size};
}

// The input read a byte at a time; zeros once it runs out.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    uint16_t Word() { return static_cast<uint16_t>(Byte() | Byte() << 8); }
};

[[noreturn]] inline void Fail(const char* file, int line, const char* condition) {
    const Run& run = Current();
    std::fprintf(stderr, "%s: %s:%d: %s\ninput (%zu bytes):", run.target, file, line, condition,
                 run.size);
    for (size_t i = 0; i < run.size; ++i)
        std::fprintf(stderr, "%s%02x", i % 32 ? " " : "\n", run.input[i]);
    std::fprintf(stderr, "\n");
    __builtin_trap();
}

} // namespace fuzzcheck

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) fuzzcheck::Fail(__FILE__, __LINE__, #condition);                         \
    } while (0)
