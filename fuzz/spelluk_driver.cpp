// Runs the spell-uk readers' fuzz target without libFuzzer: over a built-in corpus of affix files
// and word lists in the source's formats, then a fixed series of mutations of them (lines
// dropped, doubled or swapped, format marks put in, bytes changed), so that every run tries the
// same inputs. An optional argument is the count of mutations.
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// A fixed seed: every run tries the same inputs.
using Random = std::mt19937;

size_t Below(Random& random, size_t n) {
    return n ? random() % n : 0;
}

const char kAffixes[] = "SFX a Y 2\n"
                        "SFX a а и а # хата хати @ noun:f:v_rod//p:v_naz/v_zna\n"
                        "SFX a 0 ю [^а] # стіл стілю @ noun:m:v_dav\n"
                        "SFX B Y 2\n"
                        "SFX B 0 ся ти # ~ти ~тися @ verb:inf:rev\n"
                        "SFX B ти лася [^с]ти @ verb:rev:past:f\n"
                        "SFX W Y 1\n"
                        "SFX W ий о [^жшщ]ий @ adv\n"
                        "SFX p Y 2\n"
                        "SFX p о ович о @ noun:m:v_naz\n"
                        "SFX p о івна о @ noun:f:v_naz\n"
                        "PFX Z Y 1\n"
                        "PFX Z 0 не .\n"
                        "PFX X Y 2\n"
                        "PFX X в у в[^']\n"
                        "PFX X в' у в'\n";

// Each list after its file-name byte (an index into the source's list names).
const std::vector<std::string> kLists = {
    std::string(1, '\0') + "хата/aZ\nстіл/a-\nчитати/B :imperf\nвбік/X ^adv\nшвидкий/WZ\n",
    std::string(1, '\0') + "Петро/p<>\nадже part|conj\nабияк adv\n# comment\n",
    std::string(1, '\x09') + "# !noun\nматір матері матір'ю\nйого він pron:m:v_rod\n",
    std::string(1, '\x0D') + "абстрагуючий/V що абстрагує|абстракційний\nавтозак/a\n",
    std::string(1, '\x0F') + "бридити/B :imperf:rare\nбюрко\n",
};

const char* const kTokens[] = {"\n", " ", "/", "//", ":",  "@",    "#",    "[",    "]",
                               "[^", "^", "|", "-",  "0",  "SFX ", "PFX ", " Y ",  " N ",
                               " 1", "<", ">", "'",  "ся", "ти",   ".",    "\r\n", "# !"};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size() - 1;
        out.push_back(text.substr(at, end - at + 1));
        at = end + 1;
    }
    return out;
}

std::string Mutate(std::string text, Random& random) {
    std::vector<std::string> lines = Lines(text);
    switch (Below(random, 5)) {
    case 0:
        if (!lines.empty())
            lines.erase(lines.begin() + static_cast<long>(Below(random, lines.size())));
        break;
    case 1:
        if (!lines.empty()) lines.push_back(lines[Below(random, lines.size())]);
        break;
    case 2:
        if (lines.size() > 1)
            std::swap(lines[Below(random, lines.size())], lines[Below(random, lines.size())]);
        break;
    default: {
        text.clear();
        for (const std::string& line : lines)
            text += line;
        const size_t at = Below(random, text.size() + 1);
        if (Below(random, 2))
            text.insert(at, kTokens[Below(random, std::size(kTokens))]);
        else if (at < text.size())
            text[at] = static_cast<char>(random());
        return text;
    }
    }
    text.clear();
    for (const std::string& line : lines)
        text += line;
    return text;
}

void Run(const std::string& affixes, const std::string& list) {
    const std::string input = affixes + '\0' + list; // the list starts with its name byte
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

} // namespace

int main(int argc, char** argv) {
    const long runs = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 20000;
    for (const std::string& list : kLists)
        Run(kAffixes, list);
    Random random(0x5eed);
    for (long i = 0; i < runs; ++i) {
        std::string affixes = kAffixes;
        std::string list = kLists[Below(random, kLists.size())];
        const size_t changes = 1 + Below(random, 3);
        for (size_t c = 0; c < changes; ++c) {
            if (Below(random, 2))
                affixes = Mutate(affixes, random);
            else
                list = list.substr(0, 1) + Mutate(list.substr(1), random);
        }
        Run(affixes, list);
    }
    return 0;
}
