// Runs the registry text fuzz target without libFuzzer: a fixed series of inputs built from the
// pieces paths and Works texts are made of, so that every run tries the same inputs.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "store/writers/random.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

const char* const kPieces[] = {"C:",       "\\",         "..",       ".",     "A",  "Corel",
                               "x.dll",    "...",        "\\\\",     "D:\\",  " ",  "~1",
                               "%s",       "\xe4\xee",   ":",        ",",     ",0", "1049",
                               "Spelling", "Hyphenate ", "Russian:", "65536", "0"};

std::string RandomPath(velt::test::Random& random) {
    std::string path;
    const size_t pieces = random.Below(12);
    for (size_t i = 0; i < pieces; ++i)
        path += kPieces[random.Below(std::size(kPieces))];
    if (random.OneIn(16)) path += std::string(random.Below(300), 'L');
    return path;
}

} // namespace

int main(int argc, char** argv) {
    const long runs = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 200000;
    velt::test::Random random(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 0x5EED);
    for (long run = 0; run < runs; ++run) {
        std::string input(
            1, static_cast<char>(random.OneIn(4) ? random.Below(256) : random.Below(24)));
        input += RandomPath(random);
        input += '\0';
        input += RandomPath(random);
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    }
    std::printf("registrytext_fuzz: %ld inputs ran\n", runs);
    return 0;
}
