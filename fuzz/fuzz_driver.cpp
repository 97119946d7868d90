// Runs the word-list fuzz target without libFuzzer: over a built-in corpus of word-list files,
// then over a fixed series of mutations of them, so that every run tries the same inputs.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

Bytes B(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// UTF-16LE of the units, with the mark when asked.
Bytes W(const std::u16string& text, bool mark = true) {
    Bytes out;
    if (mark) out = {0xFF, 0xFE};
    for (char16_t unit : text) {
        out.push_back(static_cast<uint8_t>(unit & 0xFF));
        out.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return out;
}

struct Seed {
    Bytes bytes;
    bool mutate; // large seeds run once as they are
};

std::vector<Seed> Corpus() {
    std::vector<Seed> seeds;
    auto add = [&](Bytes bytes, bool mutate = true) {
        seeds.push_back({std::move(bytes), mutate});
    };
    // Plain lists of each kind.
    add(B("#LID 1033\r\napple\r\nbanana\r\nCherry\r\nCHERRY\r\ncherry\r\netc.\r\napple\r\n"));
    add(B("#LID 1033\r\ncat feline\r\ncat pet\r\ndog canine\r\nlonely\r\ncat feline\r\n"));
    add(B("#LID 1049\r\n\xe4\xee\xec\tnote\r\nword\tdef\tmore\r\n\xc4\xce\xcc\r\n"));
    add(B("apple\nbanana\rcherry\r\n\r\n\x1a\x1a"
          "date"));
    add(B("  cat  dog\r\n\tdeer\t\r\n.\r\n..\r\netc.\r\n#comment\r\n"));
    add(B("#LID 1049\r\n\xc0\xc1\xff\xa8\xb8\r\n\xe0\xe1\r\n"));
    // UTF-16 with and without the mark, and with units the code page cannot hold.
    add(W(u"#LID 1049\r\n\u0434\u043e\u043c\r\n\u0414\u043e\u043c\r\nabc\r\n"));
    add(W(u"#LID 1033\r\n\u4e2d\u6587\r\n\u0434\u043e\u043c\tnote\r\ncat pet\r\n"));
    add(W(u"cat\tpet\r\ncat pet\r\n\u00e9t\u00e9\r\n"));
    add(W(u"word\r\nline\r\n", false));
    add(W(u"\u0441\u0442\u0101", true)); // no zero byte, every unit below 0x0A00
    add(W(u"\u0a41\u0b42", true));       // no zero byte, a unit above 0x0A00: 8-bit
    // "#LID" lines: signs, blanks, no digits, too large, and further down.
    add(B("#LID -1\r\n#LID 1049\r\nx\r\n"));
    add(B("#LIDxyz\r\nword\r\n"));
    add(B("#LID   +1049\r\nword\r\n"));
    add(B("#LID 99999999999999999999\r\nword\r\n"));
    add(B("#LID 0\r\n#LID\r\n#LIDA\r\n"));
    add(B("#LID"));
    // Long lines: a token over the reader's line buffer, a word over 63 characters, a line over
    // one chunk.
    add(B(std::string(600, 'a') + "\r\n" + std::string(70, 'b') + "\r\nshort\r\n"));
    add(B("#LID 1033\r\n" + std::string(64, 'w') + " " + std::string(10, 'x') + "\r\n"));
    add(B("big " + std::string(33000, 'q') + "\r\nafter\r\n"), false);
    // A control byte below 9 in the first buffer, and after it.
    add(B("abc\x07"
          "def\r\n"));
    add(B(std::string(65600, 'a') + "\r\nx\x07y\r\n"), false);
    // Odd sizes and next to nothing.
    add(B(""));
    add(B("a"));
    add(B("\xff"));
    add(B("\xff\xfe"));
    add(B("\xff\xfe\x41"));
    add(B("\xff\xfe"
          "abc\r\n"));
    add(B("\r\n\r\n"));
    add(B("\x1a"));
    add(B(" "));
    add(Bytes{0xFF, 0xFE, 0x0D, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x61});
    return seeds;
}

// A small fixed generator, the same on every platform.
struct Random {
    uint64_t state;
    uint32_t Next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 33);
    }
    size_t Below(size_t n) { return n ? Next() % n : 0; }
};

const uint8_t kInteresting[] = {'\r', '\n', 0,   0x1A, ' ',  '\t', '.',  '#',  'L',  'I',  'D',
                                '0',  '9',  '-', 0xFF, 0xFE, 0x07, 0x08, 0x09, 0x80, 0xC0, 0xE4};

void Mutate(Bytes& bytes, const std::vector<Seed>& seeds, Random& random) {
    const size_t steps = 1 + random.Below(4);
    for (size_t step = 0; step < steps; ++step) {
        switch (random.Below(7)) {
        case 0: // flip a bit
            if (!bytes.empty()) bytes[random.Below(bytes.size())] ^= 1u << random.Below(8);
            break;
        case 1: // an interesting byte in place of one
            if (!bytes.empty())
                bytes[random.Below(bytes.size())] = kInteresting[random.Below(sizeof kInteresting)];
            break;
        case 2: { // insert a few bytes
            const size_t at = random.Below(bytes.size() + 1);
            const size_t n = 1 + random.Below(4);
            for (size_t i = 0; i < n; ++i) {
                const uint8_t b = random.Below(2) ? kInteresting[random.Below(sizeof kInteresting)]
                                                  : static_cast<uint8_t>(random.Next());
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), b);
            }
            break;
        }
        case 3: { // delete a range
            if (bytes.empty()) break;
            const size_t at = random.Below(bytes.size());
            const size_t n = 1 + random.Below(bytes.size() - at < 16 ? bytes.size() - at : 16);
            bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                        bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
            break;
        }
        case 4: { // splice in a slice of another seed
            const Bytes& other = seeds[random.Below(seeds.size())].bytes;
            if (other.empty() || other.size() > 4096) break;
            const size_t from = random.Below(other.size());
            const size_t n = 1 + random.Below(other.size() - from);
            const size_t at = random.Below(bytes.size() + 1);
            bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                         other.begin() + static_cast<std::ptrdiff_t>(from),
                         other.begin() + static_cast<std::ptrdiff_t>(from + n));
            break;
        }
        case 5: { // repeat a range
            if (bytes.empty()) break;
            const size_t from = random.Below(bytes.size());
            const size_t n = 1 + random.Below(bytes.size() - from < 64 ? bytes.size() - from : 64);
            const Bytes slice(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                              bytes.begin() + static_cast<std::ptrdiff_t>(from + n));
            const size_t at = random.Below(bytes.size() + 1);
            bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), slice.begin(),
                         slice.end());
            break;
        }
        default: // cut the end off, for odd sizes
            if (!bytes.empty()) bytes.resize(random.Below(bytes.size()));
            break;
        }
    }
    if (bytes.size() > 2048) bytes.resize(2048);
}

} // namespace

int main(int argc, char** argv) {
    // Optional: the count of mutated inputs and the generator's seed, for longer runs by hand.
    // The default keeps the run near ten seconds under the sanitizers: every input is read,
    // queried, changed, merge-saved and read back as four kinds of list.
    const long runs = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 6000;
    const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 0x5EED;
    const std::vector<Seed> seeds = Corpus();
    std::vector<size_t> mutable_;
    for (size_t i = 0; i < seeds.size(); ++i) {
        LLVMFuzzerTestOneInput(seeds[i].bytes.data(), seeds[i].bytes.size());
        if (seeds[i].mutate) mutable_.push_back(i);
    }
    Random random{seed};
    Bytes input;
    for (long run = 0; run < runs; ++run) {
        // Mostly a fresh mutation of a seed, sometimes a further one of the last input.
        if (input.empty() || random.Below(4) != 0)
            input = seeds[mutable_[random.Below(mutable_.size())]].bytes;
        Mutate(input, seeds, random);
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::printf("wordlist_fuzz: %zu seeds and %ld mutated inputs ran\n", seeds.size(), runs);
    return 0;
}
