// Runs the pattern source fuzz target without libFuzzer: each seed source of the folder given
// at build time as it is, then a fixed series of mutations of them (lines dropped, doubled or
// swapped, source words and marks put in, bytes changed), so that every run tries the same
// inputs. A file name as the only argument runs that input alone.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Feeds the fuzz entry point from a plain main: Read loads each .pat seed, Mutate turns a copy of
// one into a new text, and a single Random, passed by reference, settles both which seed and which
// change. Since every draw moves that shared state, the inputs depend on the order of the draws,
// the order of the seeds and the length of the token table. The entry point is only declared here;
// its definition comes from the target linked in.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

struct Random {
    uint64_t state;
    // Unsigned arithmetic wraps modulo 2^64, and the shift by 33 keeps the top 31 bits, because
    // the low bits of such a generator repeat in short cycles.
    uint32_t Next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 33);
    }
    // The result lies in 0..n-1. For n of 0 it is 0 and no number is drawn, so the caller must
    // still not index an empty container with it.
    size_t Below(size_t n) { return n ? Next() % n : 0; }
};

// Binary mode keeps line ends and odd bytes as stored. A file that cannot be opened reads as an
// empty string.
std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The source's words and marks, the ones a mutation puts in.
const char* const kTokens[] = {" ",
                               "\n",
                               " \\\n",
                               "#0",
                               "#12",
                               "?556",
                               "?!558",
                               "?gen",
                               "?!case",
                               "_",
                               "bound",
                               "^",
                               "$",
                               "{",
                               "}",
                               "~",
                               "/",
                               "(",
                               ")",
                               "|",
                               "!|",
                               "[",
                               "]",
                               "gap{",
                               "gap",
                               "<<",
                               ">>",
                               "mark",
                               "span",
                               "+",
                               "part2",
                               "report\"",
                               "report\",\"",
                               "p\",\"",
                               "p?",
                               "p{",
                               "\"",
                               "@",
                               "@\"",
                               "$526\"",
                               "phrase:3",
                               "&f0",
                               "&",
                               "functor f9: _\n",
                               "rule 22\n",
                               "entry 97a \"t\"\n",
                               "entry 96i \"t\"\n",
                               "record\n",
                               "end\n",
                               "trigger вопрос/сущ\n",
                               "guard: ",
                               "condition 1: ",
                               "pattern: ",
                               "pattern anchor 9 min 70 alternate: ",
                               "message \"",
                               "*1",
                               "%2",
                               "!",
                               "+GEN",
                               "+XYZ",
                               "*99",
                               "min",
                               "anchor",
                               "65535",
                               "-1",
                               "0",
                               "лес",
                               "/сущ",
                               "<",
                               ">",
                               "<вопрос>"};

// Applies one to four steps, each to the result of the one before. The text is split into lines
// anew each time, and every line gets a "\n", so a last line without one gains it. Of six equal
// draws three change lines, two put a token in and one touches bytes. An emptied text can only
// grow again through a token.
std::string Mutate(std::string text, Random& random) {
    const size_t steps = 1 + random.Below(4);
    for (size_t step = 0; step < steps; ++step) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line + "\n");
        switch (random.Below(6)) {
        case 0: // drop a line
            if (!lines.empty()) lines.erase(lines.begin() + random.Below(lines.size()));
            break;
        case 1: // double one
            if (!lines.empty()) {
                const size_t at = random.Below(lines.size());
                lines.insert(lines.begin() + at, lines[at]);
            }
            break;
        case 2: // swap two
            // Both indices may be equal, which leaves the lines as they were. The order in which
            // the two are drawn does not matter, as a swap is symmetric.
            if (lines.size() > 1)
                std::swap(lines[random.Below(lines.size())], lines[random.Below(lines.size())]);
            break;
        case 3:
        case 4: { // a word or mark put in
            std::string joined;
            for (const std::string& line : lines)
                joined += line;
            // The + 1 admits the place after the last byte, and makes 0 the only place in an empty
            // text.
            const size_t at = random.Below(joined.size() + 1);
            joined.insert(at, kTokens[random.Below(sizeof kTokens / sizeof kTokens[0])]);
            text = joined;
            // Goes on to the next step past the rejoining below, which would overwrite text with
            // the unchanged lines.
            continue;
        }
        default: { // a byte changed or cut
            std::string joined;
            for (const std::string& line : lines)
                joined += line;
            if (!joined.empty()) {
                const size_t at = random.Below(joined.size());
                // The change works on bytes, so it can split a multi-byte letter. A cut takes 1 to
                // 8 bytes and erase stops it at the end of the text.
                if (random.Below(2))
                    joined[at] = static_cast<char>(random.Next());
                else
                    joined.erase(at, 1 + random.Below(8));
            }
            text = joined;
            continue;
        }
        }
        text.clear();
        for (const std::string& line : lines)
            text += line;
    }
    return text;
}

} // namespace

int main(int argc, char** argv) {
    // An argument that strtol reads as 0 and that does not start with '0' is a file name. "500" is
    // a count of mutations and "0" runs the seeds alone. A name that starts with a digit needs a
    // path before it, as in "./7.pat".
    if (argc == 2 && std::strtol(argv[1], nullptr, 10) == 0 && argv[1][0] != '0') {
        const std::string input = Read(argv[1]);
        return LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    }
    const long runs = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 2000;
    std::vector<std::string> seeds;
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(VELT_PATTERN_SEEDS))
        if (entry.path().extension() == ".pat") paths.push_back(entry.path());
    // The directory iterator gives no fixed order. Without the sort the same random index could
    // pick another seed on another machine.
    std::sort(paths.begin(), paths.end());
    for (const auto& path : paths)
        seeds.push_back(Read(path));
    // Has to come before the joined text is added, since the list is never empty after that.
    if (seeds.empty()) {
        std::fprintf(stderr, "no seed sources in %s\n", VELT_PATTERN_SEEDS);
        return 2;
    }
    // Every seed alone, then all of them as one file (rules, functors and ids side by side).
    std::string all;
    for (const std::string& seed : seeds) {
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(seed.data()), seed.size());
        all += seed;
    }
    // The joined text enters the pool the mutations draw from, so the closing line counts it too:
    // three files give 4 seeds.
    seeds.push_back(all);
    // The fixed start makes runs repeatable, and a larger count only adds inputs after the same
    // first ones.
    Random random{0x5A77E2};
    for (long run = 0; run < runs; ++run) {
        const std::string input = Mutate(seeds[random.Below(seeds.size())], random);
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    }
    std::printf("%s: %zu seeds and %ld mutations ran\n", argv[0], seeds.size(), runs);
    return 0;
}
