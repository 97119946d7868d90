// Runs a fuzz target whose input is a list of damages to a file it builds itself, without
// libFuzzer: the empty input (the file as it was built), then a fixed series of generated damage
// lists, so that every run tries the same inputs.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// A small fixed generator, the same on every platform.
struct Random {
    uint64_t state;
    uint32_t Next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 33);
    }
    size_t Below(size_t n) { return n ? Next() % n : 0; }
};

} // namespace

int main(int argc, char** argv) {
    // A file name runs that input alone, as a libFuzzer binary would (to repeat a failed run).
    if (argc == 2 && std::strtol(argv[1], nullptr, 10) == 0 && argv[1][0] != '0') {
        std::FILE* file = std::fopen(argv[1], "rb");
        if (!file) return 2;
        std::vector<uint8_t> bytes;
        for (int c; (c = std::fgetc(file)) != EOF;)
            bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(file);
        return LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    // Optional: the count of inputs and the generator's seed, for longer runs by hand.
    const long runs = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 300;
    const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 0xDA3A6E;
    Random random{seed};
    LLVMFuzzerTestOneInput(nullptr, 0);
    std::vector<uint8_t> input;
    for (long run = 0; run < runs; ++run) {
        // Mostly a few damages, sometimes many.
        input.resize(random.Below(4) ? 1 + random.Below(24) : 1 + random.Below(256));
        for (uint8_t& byte : input)
            byte = static_cast<uint8_t>(random.Next());
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::printf("%s: %ld generated inputs ran\n", argc > 0 ? argv[0] : "fuzz", runs);
    return 0;
}
