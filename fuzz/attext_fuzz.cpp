// Fuzz target of the reader of lt-print's text and the walk over its paths: any bytes either
// read or fail naming a line the text has; every path of what reads has a form of 1 to 8 of the
// allowed letters (a-z, the hyphen, the apostrophe), and every analysis splits into readings.
// Any broken promise ends the run with a trap.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "tools/lexcore/apertium/attext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velt::lexcore::apertium;
    fuzzcheck::Begin("attext_fuzz", data, size);
    const std::string input(reinterpret_cast<const char*>(data), size);
    AtText text;
    std::string error;
    if (!ReadAtText(input, &text, &error)) {
        FUZZ_CHECK(error.compare(0, 5, "line ") == 0);
        const size_t line = std::stoul(error.substr(5));
        size_t lines = 1;
        for (const char c : input)
            lines += c == '\n';
        FUZZ_CHECK(line >= 1 && line <= lines);
        return 0;
    }
    size_t paths = 0;
    for (const Transducer& t : text.transducers) {
        ForEachPath(
            text, t, [](char32_t c) { return c >= U'a' && c <= U'z'; }, 8,
            [&](const std::string& form, const std::string& analysis) {
                FUZZ_CHECK(!form.empty() && form.size() <= 8);
                for (const char c : form)
                    FUZZ_CHECK((c >= 'a' && c <= 'z') || c == '-' || c == '\'');
                FUZZ_CHECK(!SplitAnalysis(analysis).empty());
                ++paths;
            });
        if (paths > 100000) break; // a dense input's paths grow fast; enough are seen
    }
    return 0;
}
