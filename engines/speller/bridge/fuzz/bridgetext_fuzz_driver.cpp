// Runs the bridge text fuzz target without libFuzzer: a fixed series of inputs built from the
// pieces setup32.inf files, registry lists and texts are made of.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "store/writers/random.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// The "\0" entry reads as an empty C string, which main turns into a single NUL byte; the other
// pieces are added as they stand.
const char* const kPieces[] = {"[APP_NAME]", "[app_name", "]",    "NAME",  "=",    "\"",
                               " ",          "\r\n",      "\n",   ";",     "'",    ",",
                               "Normal",     "\xEC\xEE",  "\xB8", "\x91",  "\x92", "-",
                               ".",          "\0",        "\x97", "NAMES", "\t",   "?"};

} // namespace

int main(int argc, char** argv) {
    // Text that is not a number gives 0 runs. The second argument seeds the series, so the same
    // pair of arguments repeats the same inputs.
    const long runs = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 20000;
    velt::test::Random random(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 0xB81D);
    for (long run = 0; run < runs; ++run) {
        std::string input(1, static_cast<char>(random.Below(256)));
        const size_t pieces = random.Below(24);
        for (size_t i = 0; i < pieces; ++i) {
            const char* piece = kPieces[random.Below(std::size(kPieces))];
            input += *piece ? std::string(piece) : std::string(1, '\0');
            // A run of up to 4999 bytes can pass kIniLineMax, 4095, so the INI reader's skipping
            // of long lines is reached as well.
            if (random.OneIn(40)) input += std::string(random.Below(5000), 'x');
            if (random.OneIn(8)) input += static_cast<char>(random.Below(256));
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    }
    std::printf("bridgetext_fuzz: %ld inputs ran\n", runs);
    return 0;
}
