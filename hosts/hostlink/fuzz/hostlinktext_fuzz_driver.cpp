// Runs the frame's text fuzz target without libFuzzer: a fixed series of inputs built from the
// pieces provider lists, uninstall commands and key names are made of.
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

const char* const kPieces[] = {"C:",       "\\",  "\"",          " /u ",        "Velt",
                               "x.dll",    "\0",  "Grammar_Rus", "gRAMMAR_rUS", "1049",
                               "SENTINEL", "6.0", "%s%d",        "\xe4\xee",    "NORM"};

// Joins 0 to 11 random pieces; with none drawn and no tail added, the text is empty.
std::string RandomText(std::mt19937& random) {
    std::string text;
    const size_t pieces = random() % 12;
    for (size_t i = 0; i < pieces; ++i) {
        const size_t piece = random() % std::size(kPieces);
        // Appended as a C string, the NUL piece would add nothing, so its index is handled apart.
        // Reordering kPieces means changing this 6.
        if (piece == 6) {
            text += '\0';
        } else {
            text += kPieces[piece];
        }
    }
    // About one text in sixteen gets a tail of 0 to 299 letters, which can outgrow the 260-byte
    // kPathSize buffers.
    if (random() % 16 == 0) text += std::string(random() % 300, 'L');
    return text;
}

} // namespace

int main(int argc, char** argv) {
    // Optional arguments are the run count and the seed; the same seed repeats the same inputs.
    const long runs = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 200000;
    std::mt19937 random(argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10))
                                 : 0x5EED);
    for (long run = 0; run < runs; ++run) {
        std::string input(1, static_cast<char>(random() % 256));
        input += RandomText(random);
        input += '\0';
        input += RandomText(random);
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    }
    return 0;
}
