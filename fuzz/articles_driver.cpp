// Runs an article-engine fuzz target without libFuzzer: a built-in corpus of notation lines and
// record bytes, then a fixed series of mutations of them, so that every run tries the same
// inputs.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Feeds the linked fuzz target a repeatable run of inputs and prints how many there were. Every
// corpus entry goes in unchanged first; after that each run copies one entry, applies a few random
// edits to the copy and passes it on. All choices come from one generator state held in main, so
// adding, removing or reordering a draw changes every later input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

Bytes B(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

std::vector<Bytes> Corpus() {
    std::vector<Bytes> corpus;
    for (const char* line :
         {" R 1 \xE1\xE5\xEB\xFB\xE9 \xE4\xEE\xEC", "R 1 dom$1 2 3&5+1|razg.|ustar.", "#17",
          "@R 1 dom /* note */ sad...", "$E a dog == sobaka", "T Text.", "^ word, other",
          "R 1 hodit$600 0 0/idti$601 0 0&4", "R 1 cherny & bely", "R 1 severo$1-zapad$2&3",
          "E 2 w|P5|A1|[x]|(y)", "R 1 $12 dom&255", "R 1 dom +2|a*b"})
        corpus.push_back(B(line));
    // A REFS record (name "w", two references) and a DOCS article of one line.
    corpus.push_back({38 + 1 + 8, 0,   3, 0, 1,  'w', 2,  0,  1,  0,  2,    1, 2, 3,    4,    5,
                      6,          7,   8, 9, 10, 11,  12, 13, 14, 15, 16,   0, 0, 0x80, 0x3F, 0x19,
                      0x04,       'w', 2, 0, 0,  0,   4,  0,  0,  0,  0x28, 0, 0, 0x80, 0});
    corpus.push_back({1,   0, 0, 0, 0xAA, 3, 0x19, 0x04, 2, 0, 'a', 'b', 1, 0, 0, 0, 2, 0, 'P',
                      '3', 1, 0, 0, 0,    0, 0,    0,    0, 0, 0,   0,   0, 0, 0, 0, 0, 0, 0});
    // A DOCS article whose text and label hold markup characters, with a stress label.
    corpus.push_back({1, 0, 0, 0, 0xAA, 3,   0x19, 0x04, 4, 0, '<', 'b', '>', '&', 2, 0,
                      0, 0, 2, 0, 'A',  '1', 0,    0,    3, 0, '<', 'i', '>', 0,   0, 0,
                      0, 0, 0, 0, 0,    0,   0,    0,    0, 0, 0,   0,   0,   0,   0, 0});
    return corpus;
}

// An xorshift64* step: the three shifts update the state, and the multiplication scrambles only
// the returned value. The state must never be zero, because the shifts would keep it at zero and
// every draw would be 0.
uint64_t Next(uint64_t* state) {
    *state ^= *state >> 12;
    *state ^= *state << 25;
    *state ^= *state >> 27;
    return *state * 0x2545F4914F6CDD1DULL;
}

} // namespace

int main(int argc, char** argv) {
    // Text that is not a number reads as 0, so only the unchanged seeds run.
    const long runs = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 20000;
    const std::vector<Bytes> corpus = Corpus();
    for (const Bytes& seed : corpus)
        LLVMFuzzerTestOneInput(seed.data(), seed.size());
    uint64_t state = 0x9E3779B97F4A7C15ULL;
    // The \x05 escape ends at the full stop, which is no hexadecimal digit. The repeated = is
    // drawn twice as often as the other characters.
    static const char kNotation[] = "$&+| /*\x05.,-'#@ERT^0123456789==";
    for (long run = 0; run < runs; ++run) {
        // A copy, so that edits do not pile up in the corpus from run to run.
        Bytes input = corpus[Next(&state) % corpus.size()];
        const int changes = 1 + static_cast<int>(Next(&state) % 6);
        for (int c = 0; c < changes; ++c) {
            const uint64_t kind = Next(&state) % 4;
            const size_t at = input.empty() ? 0 : Next(&state) % input.size();
            const uint8_t byte =
                Next(&state) % 2
                    ? static_cast<uint8_t>(Next(&state))
                    : static_cast<uint8_t>(kNotation[Next(&state) % (sizeof kNotation - 1)]);
            if (kind == 0 && !input.empty()) input[at] = byte;
            if (kind == 1) input.insert(input.begin() + static_cast<long>(at), byte);
            if (kind == 2 && !input.empty()) input.erase(input.begin() + static_cast<long>(at));
            // As at is below the size, this drops at least one byte: "#17" cut at 1 leaves "#".
            // Once the input is empty, only an insertion can change it.
            if (kind == 3 && !input.empty()) input.resize(at);
        }
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::printf("%ld inputs\n", runs + static_cast<long>(corpus.size()));
    return 0;
}
