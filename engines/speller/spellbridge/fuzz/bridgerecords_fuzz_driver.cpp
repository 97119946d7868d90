// Runs the bridge records fuzz target without libFuzzer: a fixed series of random call series.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "store/writers/random.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    const long runs = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 3000;
    velt::test::Random random(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 0xB41D);
    // Words of the fixture's list and bytes around them, so that checks find errors.
    const uint8_t pieces[] = {0xEC, 0xFB, 0xEE, 0xEB, 0xEA, 0xE0, ' ', ',', '.', 'a', 0};
    for (long run = 0; run < runs; ++run) {
        std::vector<uint8_t> input(random.Below(200));
        for (uint8_t& byte : input) {
            byte = random.OneIn(3) ? static_cast<uint8_t>(random.Below(256))
                                   : pieces[random.Below(sizeof pieces)];
        }
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    return 0;
}
