// The text sort against `LC_ALL=C sort -u` over word lists of about 10 MB and 100 MB: 200,000
// generated words (the morph benchmarks' seeded generator), repeated and shuffled, CR LF lines.
// Each sort runs in a child process of its own, so that its peak resident memory is its own.
// Prints MB per second and the peak in KB for both.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engines/teach/textsort.h"
#include "morph/bench/invented_bench.h"

namespace {

// The seed is fixed, so each call builds the same list. The 19 given to next must stay equal to
// the number of letters in kLetters. Repeated words are not filtered out.
std::vector<std::string> Words() {
    static const char kLetters[] = "abdefgiklmnoprstuvz";
    inventedbench::Lcg next(2024);
    std::vector<std::string> words;
    for (int i = 0; i < 200000; ++i) {
        std::string word;
        const uint32_t length = 3 + next(12);
        for (uint32_t k = 0; k < length; ++k)
            word += kLetters[next(19)];
        words.push_back(word);
    }
    return words;
}

// Draws words at random with repeats until the byte count is reached. The last line is written
// whole, so the list may end a little over the target; a 10-letter word counts as 12 bytes with
// its CR LF.
void WriteList(const std::string& path, uint64_t bytes) {
    const std::vector<std::string> words = Words();
    inventedbench::Lcg next(99);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    uint64_t written = 0;
    while (written < bytes) {
        const std::string& word = words[next(static_cast<uint32_t>(words.size()))];
        out << word << "\r\n";
        written += word.size() + 2;
    }
}

struct Figures {
    double seconds;
    long peakKb;
};

// Work returns the child's exit code, 0 for success; anything else ends the whole benchmark. The
// time covers the fork as well as the work.
template <typename Work> Figures InChild(Work work) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    // _exit leaves the stdio buffers copied from the parent unflushed, so text pending there is
    // not printed twice.
    if (pid == 0) _exit(work());
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child and of descendants it waited for, so sort's peak
    // counts even if the shell runs it as a process of its own.
    wait4(pid, &status, 0, &usage);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "a sort failed (status %d)\n", status);
        std::exit(1);
    }
    return {seconds, usage.ru_maxrss};
}

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder =
        argc > 1 ? argv[1] : std::filesystem::temp_directory_path();
    for (uint64_t megabytes : {10, 100}) {
        const std::string source =
            (folder / ("textsort_bench_" + std::to_string(megabytes) + ".txt")).string();
        const std::string target = source + ".sorted";
        const std::string anchor = source + ".anchor";
        // Megabytes are decimal here and in the division by 1e6 below, so the two agree.
        WriteList(source, megabytes * 1000000);
        const double size = static_cast<double>(std::filesystem::file_size(source)) / 1e6;
        const Figures ours = InChild([&] {
            return SortTextFile(source.c_str(), target.c_str(), nullptr, nullptr,
                                kTextSortUnique) == VELT_OK
                       ? 0
                       : 1;
        });
        const Figures theirs = InChild([&] {
            const std::string command =
                "LC_ALL=C sort -u --parallel=1 -o '" + anchor + "' '" + source + "'";
            // execl returns only when the shell could not be started; the 127 then makes InChild
            // stop the program.
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            return 127;
        });
        // A ratio below 1 means SortTextFile was faster: 0.5 s against 1 s prints 0.50.
        std::printf(
            "%3llu MB: SortTextFile %.1f MB/s, peak %ld KB; sort -u %.1f MB/s, peak %ld KB; "
            "time ratio %.2f\n",
            static_cast<unsigned long long>(megabytes), size / ours.seconds, ours.peakKb,
            size / theirs.seconds, theirs.peakKb, ours.seconds / theirs.seconds);
        std::filesystem::remove(source);
        std::filesystem::remove(target);
        std::filesystem::remove(anchor);
    }
    return 0;
}
