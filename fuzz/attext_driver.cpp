// Runs the lt-print reader's fuzz target without libFuzzer: over a small transducer text in
// lt-print's form, then the fixed series of changes of fuzz/text_changes.h. An optional
// argument is the count of changed inputs.
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/text_changes.h"

namespace {

const char kText[] = "0\t1\tc\tc\t0.000000\t\n1\t2\ta\ta\t0.000000\t\n2\t3\ts\ts\t0.000000\t\n"
                     "3\t1\tx\tx\t0.000000\t\n3\t4\ta\ta\t0.000000\t\n"
                     "4\t5\t\xCE\xB5\t<n>\t0.000000\t\n5\t6\t\xCE\xB5\t+\t0.000000\t\n"
                     "6\t7\t\xCE\xB5\tel\t0.000000\t\n7\t0.000000\n--\n0\t1\t \t#\t0.5\t\n1\n";
const std::vector<std::string> kTokens = {"\t",      "\n", "--\n",      "\xCE\xB5", "<n>",
                                          "+",       "#",  "@_SPACE_@", "0",        "7",
                                          "4194304", "-1", "0.5e3",     "\r"};

} // namespace

int main(int argc, char** argv) {
    fuzzdriver::RunTextChanges(kText, kTokens, argc > 1 ? std::strtol(argv[1], nullptr, 10) : 20000,
                               0x5eed);
    return 0;
}
