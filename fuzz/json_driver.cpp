// Runs the JSON reader's fuzz target without libFuzzer: over a text in the shape of the morph-it
// word files, then the fixed series of changes of fuzz/text_changes.h. An optional
// argument is the count of changed inputs.
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/text_changes.h"

namespace {

const char kText[] =
    "{\"parlare\": {\"ind\": {\"pres\": {\"S1\": \"parlo\", \"P3\": \"parlano\"}},\n"
    " \"ger\": \"parl\\u00e0\\ud83d\\ude00\", \"n\": [1, -2.5e3, true, null]},\n"
    " \"citt\xC3\xA0\": {\"G\": \"f\", \"P\": \"citt\xC3\xA0\"}}\n";
const std::vector<std::string> kTokens = {"{",   "}",    "[",    "]",       ",",       ":",
                                          "\"",  "\\",   "\\u",  "\\ud800", "\\udc00", "1e",
                                          "-0.", "true", "null", "\n",      "\x01",    "[[[[[[[["};

} // namespace

int main(int argc, char** argv) {
    fuzzdriver::RunTextChanges(kText, kTokens, argc > 1 ? std::strtol(argv[1], nullptr, 10) : 20000,
                               0x15f0);
    return 0;
}
