// Runs the lt-print reader's fuzz target without libFuzzer: over a small transducer text in
// lt-print's form, then a fixed series of changes to it (a token of the format put in, a run of
// bytes cut out, a byte changed), so that every run tries the same inputs. An optional argument
// is the count of changed inputs.
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

const char kText[] = "0\t1\tc\tc\t0.000000\t\n1\t2\ta\ta\t0.000000\t\n2\t3\ts\ts\t0.000000\t\n"
                     "3\t1\tx\tx\t0.000000\t\n3\t4\ta\ta\t0.000000\t\n"
                     "4\t5\t\xCE\xB5\t<n>\t0.000000\t\n5\t6\t\xCE\xB5\t+\t0.000000\t\n"
                     "6\t7\t\xCE\xB5\tel\t0.000000\t\n7\t0.000000\n--\n0\t1\t \t#\t0.5\t\n1\n";
const char* const kTokens[] = {"\t",        "\n", "--\n", "\xCE\xB5", "<n>", "+",     "#",
                               "@_SPACE_@", "0",  "7",    "4194304",  "-1",  "0.5e3", "\r"};

void Run(const std::string& input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

} // namespace

int main(int argc, char** argv) {
    const long runs = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 20000;
    Run(kText);
    std::mt19937 random(0x5eed); // fixed: every run tries the same inputs
    for (long i = 0; i < runs; ++i) {
        std::string text = kText;
        for (unsigned change = 0, count = 1 + random() % 4; change < count; ++change) {
            const size_t at = random() % (text.size() + 1);
            switch (random() % 3) {
            case 0:
                text.insert(at, kTokens[random() % std::size(kTokens)]);
                break;
            case 1:
                text.erase(at, random() % 8);
                break;
            default:
                if (at < text.size()) text[at] = static_cast<char>(random());
            }
        }
        Run(text);
    }
    return 0;
}
