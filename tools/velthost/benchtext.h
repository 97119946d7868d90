// The benchmark's text: a given number of Russian words drawn by a seeded generator from a small
// pool of common words in several forms (with a few misspellings, as real texts have), in
// sentences and paragraphs, the same text on every run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velthost {

std::u16string GenerateBenchText(size_t words, uint64_t seed);

// The median and the 99th percentile of per-call times (any unit); 0 for none.
struct Latencies {
    double median = 0;
    double p99 = 0;
};
Latencies SummariseLatencies(std::vector<double> times);

} // namespace velthost
