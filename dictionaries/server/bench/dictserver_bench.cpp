// The dictionary processor over the viewer's real dictionaries (build/data, or VELT_DICT_DATA's):
// Open of synon.lex (packed) and anton.lex (plain), and Search with GetArticles over 1,000
// headwords of th_ru_RU_v2.dat (every eleventh one-word headword), median and 95th percentile
// per word beside Debian's libmythes looking the same words up. Prints figures, tests nothing.
#include <algorithm>
#include <chrono>
#include <cstdio> // mythes.hxx uses FILE without it
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <mythes.hxx>

#include "dictionaries/articles/documentarticle.h"
#include "dictionaries/articles/formgenerator.h"
#include "dictionaries/server/dictprocessor.h"
#include "testsupport/cp1251text.h"

namespace {

using Clock = std::chrono::steady_clock;

// VELT_DICT_DATA, when set, replaces the directory built in at compile time.
std::string DataPath(const char* name) {
    const char* data = std::getenv("VELT_DICT_DATA");
    return std::string(data ? data : VELT_DICT_DATA_DEFAULT) + "/" + name;
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Figures {
    double median, p95;
};

// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty; with 1,000
// values the figures are the sorted entries at 500 and 950.
Figures Percentiles(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values[values.size() * 95 / 100]};
}

// Opens the file five times with a fresh processor and returns the last one, with the shortest
// time in best; the minimum is least disturbed by other work on the machine. Null as soon as one
// run fails to open.
std::unique_ptr<CDictionaryProcessor> Open(const std::string& path, double* best) {
    // Widens byte by byte, which is right for ASCII paths only.
    const std::u16string wide(path.begin(), path.end());
    std::unique_ptr<CDictionaryProcessor> processor;
    *best = 1e30;
    for (int run = 0; run < 5; ++run) {
        const auto start = Clock::now();
        processor = std::make_unique<CDictionaryProcessor>(wide.c_str());
        if (!processor->Open()) return nullptr;
        *best = std::min(*best, Ms(Clock::now() - start));
    }
    return processor;
}

} // namespace

// Picks the headwords, times the opening of both dictionaries, then times each word in the
// processor and in libmythes. Returns 1 when the index gives too few words or a dictionary does
// not open.
int main() {
    const char* kIndex = "/usr/share/mythes/th_ru_RU_v2.idx";
    std::vector<std::string> words;
    {
        std::ifstream index(kIndex);
        std::string line;
        // The index begins with two lines that are no entries, its encoding and its count.
        std::getline(index, line);
        std::getline(index, line);
        for (int i = 0; std::getline(index, line);) {
            const std::string word = line.substr(0, line.find('|'));
            if (word.find_first_of(" ()-.,") != std::string::npos) continue;
            // The counter moves only for words that passed the filter, so the picks are the
            // one-word headwords 0, 11, 22 and so on. The thousandth is number 10,989; later lines
            // are read but add nothing.
            if (i++ % 11 == 0 && words.size() < 1000) words.push_back(word);
        }
    }
    // A missing index ends here as well, since no line can be read from it.
    if (words.size() < 1000) {
        std::fprintf(stderr, "%s gives %zu words\n", kIndex, words.size());
        return 1;
    }
    for (const char* name : {"synon.lex", "anton.lex"}) {
        double openMs = 0;
        auto processor = Open(DataPath(name), &openMs);
        if (!processor) {
            std::fprintf(stderr, "%s does not open (./build.sh dict)\n", DataPath(name).c_str());
            return 1;
        }
        std::printf("%s (%s): Open %.2f ms (best of 5)\n", name,
                    processor->IsPacked() ? "packed" : "plain", openMs);
    }
    const std::string synonPath = DataPath("synon.lex");
    const std::u16string synonWide(synonPath.begin(), synonPath.end());
    auto synonyms = std::make_unique<CDictionaryProcessor>(synonWide.c_str());
    if (!synonyms->Open()) return 1;
    MyThes thesaurus(kIndex, "/usr/share/mythes/th_ru_RU_v2.dat");
    std::vector<double> ours, theirs;
    // Summed over both passes, which search the same words, so the printout halves it.
    int64_t articles = 0;
    for (int pass = 0; pass < 2; ++pass) { // the first pass warms the caches
        // Drops the figures of the pass before, so the percentiles come from the second pass
        // alone.
        ours.clear();
        theirs.clear();
        for (const std::string& word : words) {
            // Converted before the clock starts, so the change of encoding is not charged to the
            // processor; libmythes takes the word as the index has it.
            const std::string text = velt::test::Cp1251(word);
            auto start = Clock::now();
            CObjectCollection<CDocumentArticle> found;
            std::unique_ptr<CVeltBasedFormGenerator> generator;
            // A word without a hit costs the search alone, as no articles are fetched for it.
            if (synonyms->Search(text.c_str(), 0) > 0) synonyms->GetArticles(&found, &generator);
            ours.push_back(Ms(Clock::now() - start));
            articles += found.GetCount();
            start = Clock::now();
            mentry* meanings = nullptr;
            const int n = thesaurus.Lookup(word.c_str(), static_cast<int>(word.size()), &meanings);
            // Counted in libmythes' time, as every lookup has to give its meanings back.
            thesaurus.CleanUpAfterLookup(&meanings, n);
            theirs.push_back(Ms(Clock::now() - start));
        }
    }
    const Figures a = Percentiles(ours), b = Percentiles(theirs);
    std::printf(
        "synon.lex Search + GetArticles over %zu headwords (%lld articles): median %.3f ms, "
        "95th percentile %.3f ms\n",
        words.size(), static_cast<long long>(articles / 2), a.median, a.p95);
    // The ratio is the processor's time over libmythes', so 4.0 means the processor took four
    // times as long.
    std::printf("libmythes Lookup of the same words: median %.4f ms, 95th percentile %.4f ms; "
                "ratio %.1f (median), %.1f (95th)\n",
                b.median, b.p95, a.median / b.median, a.p95 / b.p95);
    return 0;
}
