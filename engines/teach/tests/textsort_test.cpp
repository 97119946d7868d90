/*
 * Tests for SortTextFile, which splits a source file into lines, sorts them in batches through
 * temporary run files and writes the result to a target with "\r\n" after each line. A test writes
 * a source in a scratch folder, sorts it, and compares the target's bytes with a literal or with
 * what LinesOf and Expected build in memory. The fixture points the temporary folder at one of its
 * own, so the tests can also check that no run file is left behind. Callbacks keep their state in
 * the context pointer, which they cast without a check: the type passed to SortTextFile must be
 * the one the chosen callbacks expect.
 */
#include "engines/teach/textsort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "testsupport/faultseam.h"
#include "store/writers/random.h"
#include "store/writers/scratch.h"

namespace {

namespace fs = std::filesystem;
using velt::test::ScratchDir;

// Binary mode keeps "\r\n" and 0x1A as they are on Windows. A file that can't be opened reads as
// an empty string.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void SetTempFolder(const std::string& folder) {
#ifdef _WIN32
    _putenv_s("TMP", folder.c_str());
    _putenv_s("TEMP", folder.c_str());
#else
    setenv("TMPDIR", folder.c_str(), 1);
#endif
}

// The sort's temporary files are made in a folder of the test's own, so they can be counted.
class TextSort : public ::testing::Test {
protected:
    void SetUp() override {
        // The value is copied into oldTemp_ before the variable changes, because a later change to
        // the environment may invalidate the pointer getenv returned.
        const char* old = std::getenv(kTempVariable);
        // Kept apart from the text, so that a variable set to an empty string differs from one
        // that was not set.
        hadTemp_ = old != nullptr;
        if (old) oldTemp_ = old;
        fs::create_directories(temp_.path());
        SetTempFolder(temp_.path().string());
    }
    void TearDown() override {
        if (hadTemp_) {
            SetTempFolder(oldTemp_);
        } else {
#ifndef _WIN32
            unsetenv(kTempVariable);
#endif
        }
    }

    // The "srt" files in the temporary folder and beside the target.
    static std::vector<std::string> SortFilesIn(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            // rfind from position 0 can match only at the start, so this is a prefix test.
            if (name.rfind("srt", 0) == 0) names.push_back(entry.path().string());
        }
        return names;
    }
    std::vector<std::string> RunFiles() const {
        return SortFilesIn(temp_.path());
    }
    // Looks in both places a sort file may be made: the temporary folder and the folder that holds
    // the target.
    void ExpectNoSortFiles() const {
        EXPECT_TRUE(RunFiles().empty());
        EXPECT_TRUE(SortFilesIn(dir_.path()).empty());
    }

#ifdef _WIN32
    static constexpr const char* kTempVariable = "TMP";
#else
    static constexpr const char* kTempVariable = "TMPDIR";
#endif
    ScratchDir dir_;
    ScratchDir temp_;
    bool hadTemp_ = false;
    std::string oldTemp_;
};

// The default split's separators. Inside the sort NUL also ends a stored line, so a line split
// this way can't contain one.
bool IsSeparator(char c) {
    return c == '\0' || c == '\r' || c == '\n' || c == '\x1A';
}

// The lines the sort must see: split at the separators, empty ones dropped, long ones cut.
std::vector<std::string> LinesOf(const std::string& bytes) {
    std::vector<std::string> lines;
    std::string current;
    auto flush = [&]() {
        // Dropping empty lines here covers runs of separators, and also a separator right after a
        // cut: a line of exactly kTextSortMaxLineText bytes followed by "\n" gives one line, not
        // one and an empty one.
        if (!current.empty()) lines.push_back(current);
        current.clear();
    };
    for (char c : bytes) {
        if (IsSeparator(c)) {
            flush();
            continue;
        }
        current.push_back(c);
        // The cut happens as soon as the limit is reached, and the rest goes on as a line of its
        // own: the limit plus 5 bytes gives a full line and one of 5 bytes.
        if (current.size() == kTextSortMaxLineText) flush();
    }
    flush();
    return lines;
}

// The reference result, built in memory. The lines come by value because they are reordered here.
// With no less function the order is that of std::string, which compares bytes as unsigned, so
// 0xE0 sorts after 0x7F.
std::string Expected(std::vector<std::string> lines, uint32_t flags,
                     bool (*less)(const std::string&, const std::string&) = nullptr) {
    auto order = [&](const std::string& a, const std::string& b) {
        return less ? less(a, b) : a < b;
    };
    std::stable_sort(lines.begin(), lines.end(), order);
    // Reversing before removing repeats is fine, since equal lines stay adjacent. With both flags
    // b, a, c, b becomes a, b, b, c, then c, b, b, a, then c, b, a.
    if (flags & kTextSortDescending) std::reverse(lines.begin(), lines.end());
    if (flags & kTextSortUnique) lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    std::string out;
    for (const std::string& line : lines)
        out += line + "\r\n";
    return out;
}

// Context for RecordProgress. With the defaults it only records: a negative stopAt never stops the
// sort, and a null watched skips the folder scan.
struct ProgressLog {
    std::vector<int32_t> reports;
    int32_t stopAt = -1; // the first report at or above this answers stopCode
    tagVELTErrorCode stopCode = VELT_OK;
    std::vector<std::string> runFilesSeen; // phase 1's, when a folder is watched
    const fs::path* watched = nullptr;
};

tagVELTErrorCode RecordProgress(void* context, int32_t percent) {
    auto* log = static_cast<ProgressLog*>(context);
    log->reports.push_back(percent);
    // Phase 1 reports up to 50, and that is when the runs are being made. The same file is listed
    // again at each report, so a reader must remove repeated names before counting.
    if (log->watched && percent <= 50) {
        for (const auto& entry : fs::directory_iterator(*log->watched)) {
            log->runFilesSeen.push_back(entry.path().filename().string());
        }
    }
    // The percentage is already recorded at this point, so the report that stops the sort is in
    // the log too.
    return log->stopAt >= 0 && percent >= log->stopAt ? log->stopCode : VELT_OK;
}

// Reports may repeat a value but may not go back, and 0, 50 and 100 must all occur. The size is
// asserted first because front and back need a non-empty vector; a failed assertion leaves only
// this helper, and the calling test goes on.
void ExpectProgressShape(const std::vector<int32_t>& reports) {
    ASSERT_GE(reports.size(), 3u);
    EXPECT_EQ(reports.front(), 0);
    EXPECT_EQ(reports.back(), 100);
    EXPECT_NE(std::find(reports.begin(), reports.end(), 50), reports.end());
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
}

TEST_F(TextSort, EdgeCases) {
    struct Case {
        const char* name;
        std::string input;
        uint32_t flags;
        std::string output; // empty: the target keeps its old content
    };
    const std::string kept = "old target\r\n";
    // Flags are given as numbers: 1 drops repeats, 2 sorts descending, 3 does both. Inputs with a
    // NUL inside carry an explicit length, since a plain literal would end at the first NUL.
    const Case cases[] = {
        {"empty source", "", 0, ""},
        {"separators only", std::string("\r\n\n\0\x1A\r", 6), 1, ""},
        {"repeated kept", "b\r\na\nb", 0, "a\r\nb\r\nb\r\n"},
        {"repeated once", "b\r\na\nb", 1, "a\r\nb\r\n"},
        {"any separators", std::string("c\0\0b\x1A\r\na\r\r\n\nd", 13), 0, "a\r\nb\r\nc\r\nd\r\n"},
        {"descending", "b\na\nc\nb\n", 2, "c\r\nb\r\nb\r\na\r\n"},
        {"descending once", "b\na\nc\nb\n", 3, "c\r\nb\r\na\r\n"},
        {"unsigned bytes", "\xE0\xE1\na\n\x7F\n", 0, "a\r\n\x7F\r\n\xE0\xE1\r\n"},
        {"long line cut", std::string(kTextSortMaxLineText + 5, 'z') + "\na\n", 0,
         "a\r\nzzzzz\r\n" + std::string(kTextSortMaxLineText, 'z') + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = dir_.file("source.txt");
        const std::string target = dir_.file("target.txt");
        WriteBytes(source, c.input);
        WriteBytes(target, kept);
        // A source without lines is no error: the call answers VELT_OK and the target is left
        // alone.
        EXPECT_EQ(SortTextFile(source.c_str(), target.c_str(), nullptr, nullptr, c.flags), VELT_OK);
        EXPECT_EQ(ReadBytes(target), c.output.empty() ? kept : c.output);
        EXPECT_EQ(ReadBytes(source), c.input);
        ExpectNoSortFiles();
    }
}

TEST_F(TextSort, SortsAFileOntoItself) {
    const std::string path = dir_.file("words.txt");
    velt::test::Random random(7);
    std::string input;
    // With 30,000 draws from 100,000 values many repeat, which gives the unique flag work to do.
    // Lines compare as text, so "10" comes before "9".
    for (int i = 0; i < 30000; ++i)
        input += std::to_string(random.Below(100000)) + "\n";
    WriteBytes(path, input);
    EXPECT_EQ(SortTextFile(path.c_str(), path.c_str(), nullptr, nullptr, kTextSortUnique), VELT_OK);
    EXPECT_EQ(ReadBytes(path), Expected(LinesOf(input), kTextSortUnique));
    ExpectNoSortFiles();
}

// Batches that start after the last run's end are appended to it: 20,000 presorted lines make
// one run file holding three batches; the same lines reversed make a run per batch.
TEST_F(TextSort, PresortedInputMakesOneRun) {
    std::vector<std::string> lines;
    // Adding 100000 gives each number six digits, so text order and number order agree.
    for (int i = 0; i < 20000; ++i)
        lines.push_back("w" + std::to_string(100000 + i));
    struct Case {
        bool reversed;
        size_t runFiles;
    };
    // A batch takes at most 8187 lines, so 20,000 make batches of 8187, 8187 and 3626. Reversed,
    // each later batch sorts wholly before the run already written, can't be appended to it and
    // starts a new file.
    for (const Case c : {Case{false, 1}, Case{true, 3}}) {
        SCOPED_TRACE(c.reversed ? "reversed" : "presorted");
        std::string input;
        if (c.reversed) {
            for (auto it = lines.rbegin(); it != lines.rend(); ++it)
                input += *it + "\r\n";
        } else {
            for (const std::string& line : lines)
                input += line + "\r\n";
        }
        const std::string source = dir_.file("source.txt");
        const std::string target = dir_.file("target.txt");
        WriteBytes(source, input);
        ProgressLog log;
        log.watched = &temp_.path();
        TextSortCallbacks callbacks{};
        callbacks.progress = RecordProgress;
        ASSERT_EQ(SortTextFile(source.c_str(), target.c_str(), &callbacks, &log, 0), VELT_OK);
        const std::set<std::string> seen(log.runFilesSeen.begin(), log.runFilesSeen.end());
        EXPECT_EQ(seen.size(), c.runFiles);
        EXPECT_EQ(ReadBytes(target), Expected(lines, 0));
        ExpectProgressShape(log.reports);
        ExpectNoSortFiles();
    }
}

// Equal lengths fall back to the bytes, so only identical lines tie. CompareShorterFirst must give
// the same order, or the reference and the sort would differ.
bool ShorterFirst(const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

int32_t CompareShorterFirst(void* context, const char* a, const char* b) {
    ++static_cast<ProgressLog*>(context)->stopAt; // counts calls; never reaches a stop
    const size_t la = std::strlen(a);
    const size_t lb = std::strlen(b);
    if (la != lb) return la < lb ? -1 : 1;
    return std::strcmp(a, b);
}

// Context for the replaced callbacks. The progress log is a member, so CompareCounted and
// CountingProgress can pass its address on to functions that expect a ProgressLog.
struct WriterCounts {
    ProgressLog progress;
    int runGroups = 0;
    int mergeCalls = 0;
};

// Replaced writers get the context, and behave as the defaults without the unique flag.
tagVELTErrorCode CountingRunWriter(void* context, CTextStream* stream, char** lines,
                                   int32_t* count) {
    ++static_cast<WriterCounts*>(context)->runGroups;
    for (int32_t i = 0; i < *count; ++i) {
        // The terminating NUL is written too, as it is what separates lines inside a run: "ab"
        // takes three bytes.
        const tagVELTErrorCode result = stream->Write(lines[i], std::strlen(lines[i]) + 1);
        if (result != VELT_OK) return result;
    }
    return VELT_OK;
}

tagVELTErrorCode CountingMergeWriter(void* context, CTextStream* stream, TextSortInput* a,
                                     TextSortInput* b, int32_t final) {
    ++static_cast<WriterCounts*>(context)->mergeCalls;
    // Either input may be null and is skipped. If both are given, both lines are written and both
    // inputs advance, so equal lines are all kept.
    for (TextSortInput* input : {a, b}) {
        if (!input) continue;
        const char* line = input->Line();
        // The final output ends a line with "\r\n" in place of the NUL, so "ab" takes four bytes
        // there and three in an intermediate run. The line is written before Next moves the input
        // on.
        tagVELTErrorCode result = stream->Write(line, std::strlen(line) + (final ? 0 : 1));
        if (result == VELT_OK && final) result = stream->Write("\r\n", 2);
        if (result == VELT_OK) result = input->Next();
        if (result != VELT_OK) return result;
    }
    return VELT_OK;
}

tagVELTErrorCode CountingProgress(void* context, int32_t percent) {
    return RecordProgress(&static_cast<WriterCounts*>(context)->progress, percent);
}

int32_t CompareCounted(void* context, const char* a, const char* b) {
    return CompareShorterFirst(&static_cast<WriterCounts*>(context)->progress, a, b);
}

// A seeded comparison with a reference sort, crossing the table's 8187 lines and the ten blocks.
TEST_F(TextSort, MatchesAReferenceSort) {
    struct Case {
        const char* name;
        uint64_t seed;
        int lines;
        size_t maxLength;
        int alphabet;
        uint32_t flags;
        bool replaced;
    };
    // The 4000-line cases stay under the 8187-line table, but at about 450 bytes a line they come
    // to some 1.8 million bytes, so the blocks fill first. Small alphabets with short lines
    // produce many repeats. An alphabet other than 26 uses bytes from 0x80 up, which would sort
    // wrongly if compared as signed.
    const Case cases[] = {
        {"one batch", 1, 500, 12, 26, 0, false},
        {"table limit", 2, 30000, 8, 4, kTextSortUnique, false},
        {"block limit", 3, 4000, 900, 26, 0, false},
        {"block limit descending", 4, 4000, 900, 3, kTextSortDescending, false},
        {"many runs, unique descending", 5, 60000, 6, 10, 3, false},
        {"long lines", 6, 40, 70000, 2, 0, false},
        {"replaced callbacks", 7, 20000, 10, 5, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        velt::test::Random random(c.seed);
        const char* separators[] = {"\r\n", "\n", "\r", "" /* NUL, below */, "\x1A", "\r\n\r\n"};
        std::string input;
        for (int i = 0; i < c.lines; ++i) {
            const size_t length = 1 + random.Below(c.maxLength);
            for (size_t k = 0; k < length; ++k) {
                input.push_back(static_cast<char>(
                    c.alphabet == 26 ? 'a' + random.Below(26) : 0x80 + random.Below(c.alphabet)));
            }
            const size_t s = random.Below(6);
            // NUL needs push_back: appending it as a C string would add nothing and join two
            // lines.
            if (s == 3) {
                input.push_back('\0');
            } else {
                input += separators[s];
            }
        }
        const std::string source = dir_.file("source.txt");
        const std::string target = dir_.file("target.txt");
        WriteBytes(source, input);
        WriterCounts counts;
        TextSortCallbacks callbacks{};
        std::string expected;
        if (c.replaced) {
            // The comparison counter shares stopAt with the stop test, so it starts far enough
            // below zero to stay negative however many comparisons are made.
            counts.progress.stopAt = -1000000000; // CompareShorterFirst counts up from here
            // Filled by position, so the order must follow the struct's members. The null entry
            // keeps the sort's default.
            callbacks = {CompareCounted, nullptr, CountingRunWriter, CountingMergeWriter,
                         CountingProgress};
            expected = Expected(LinesOf(input), c.flags, ShorterFirst);
        } else {
            callbacks.progress = CountingProgress;
            expected = Expected(LinesOf(input), c.flags);
        }
        ASSERT_EQ(SortTextFile(source.c_str(), target.c_str(), &callbacks, &counts, c.flags),
                  VELT_OK);
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing both files in full.
        EXPECT_TRUE(ReadBytes(target) == expected);
        ExpectProgressShape(counts.progress.reports);
        if (c.replaced) {
            EXPECT_GT(counts.runGroups, 0);
            EXPECT_GT(counts.mergeCalls, 0);
            EXPECT_GT(counts.progress.stopAt, -1000000000);
        }
        ExpectNoSortFiles();
    }
}

// The length counts the terminator's place, while consumed counts the semicolon only if there is
// one. For "b\nx;a;;c" the calls give length 4 and consumed 4, then 2 and 2, then 1 and 1 for the
// empty line, which the sort drops, and last 2 and 1 for "c".
tagVELTErrorCode SplitAtSemicolons(void*, char* data, uint64_t available, char** line,
                                   uint64_t* lineLength, uint64_t* consumed) {
    uint64_t n = 0;
    while (n < available && data[n] != ';')
        ++n;
    *line = data;
    *lineLength = n + 1;
    *consumed = n < available ? n + 1 : n;
    return VELT_OK;
}

TEST_F(TextSort, ReplacedSplit) {
    const std::string source = dir_.file("source.txt");
    const std::string target = dir_.file("target.txt");
    WriteBytes(source, "b\nx;a;;c");
    TextSortCallbacks callbacks{};
    // Only the split is replaced, so "\n" no longer separates and "b\nx" stays one line.
    callbacks.split = SplitAtSemicolons;
    ASSERT_EQ(SortTextFile(source.c_str(), target.c_str(), &callbacks, nullptr, 0), VELT_OK);
    EXPECT_EQ(ReadBytes(target), "a\r\nb\nx\r\nc\r\n");
    // A line the runs cannot hold whole is refused, the target untouched.
    WriteBytes(source, std::string(kTextSortMaxLineText + 1, 'q'));
    EXPECT_EQ(SortTextFile(source.c_str(), target.c_str(), &callbacks, nullptr, 0),
              VELT_E_TOO_LONG);
    EXPECT_EQ(ReadBytes(target), "a\r\nb\nx\r\nc\r\n");
    ExpectNoSortFiles();
}

TEST_F(TextSort, ProgressStopLeavesEverythingAsItWas) {
    std::string input;
    velt::test::Random random(11);
    for (int i = 0; i < 40000; ++i)
        input += std::to_string(random.Next() % 1000000) + "\n";
    const std::string source = dir_.file("source.txt");
    const std::string target = dir_.file("target.txt");
    WriteBytes(source, input);
    WriteBytes(target, "kept\r\n");
    // Stops in phase 1, at its end, in phase 2, and at the last report.
    for (int32_t stopAt : {1, 50, 51, 100}) {
        SCOPED_TRACE(stopAt);
        ProgressLog log;
        log.stopAt = stopAt;
        log.stopCode = static_cast<tagVELTErrorCode>(77);
        TextSortCallbacks callbacks{};
        callbacks.progress = RecordProgress;
        // The callback's code comes back unchanged, even one that is not among the sort's own.
        EXPECT_EQ(SortTextFile(source.c_str(), target.c_str(), &callbacks, &log, 0), 77);
        // At least, not equal: percentages may skip values, so the stop comes at the first report
        // that reaches stopAt.
        EXPECT_GE(log.reports.back(), stopAt);
        EXPECT_TRUE(std::is_sorted(log.reports.begin(), log.reports.end()));
        if (stopAt < 100) {
            EXPECT_EQ(ReadBytes(target), "kept\r\n");
        } else {
            // The last report comes after the target is in place.
            EXPECT_EQ(ReadBytes(target), Expected(LinesOf(input), 0));
            // Puts the old content back, so that the stops can be listed in any order.
            WriteBytes(target, "kept\r\n");
        }
        EXPECT_EQ(ReadBytes(source), input);
        ExpectNoSortFiles();
    }
}

// Every file step and allocation that can fail, once and from then on, also onto the same file:
// each answers a code, leaves source and target as they were, and leaves no temporary file.
TEST_F(TextSort, FaultsLeaveTargetAndSourceUntouched) {
    std::string input;
    velt::test::Random random(13);
    // Three unsorted batches: phase 2 merges through a temporary run before the target.
    for (int i = 0; i < 20000; ++i)
        input += std::to_string(random.Next() % 100000) + "\n";
    const std::string sorted = Expected(LinesOf(input), kTextSortUnique);
    for (bool sameFile : {false, true}) {
        for (const velt::test::FaultRun& mode : velt::test::kFaultModes) {
            SCOPED_TRACE(std::string(velt::test::FaultModeName(mode)) +
                         (sameFile ? ", same file" : ""));
            const std::string source = dir_.file("source.txt");
            const std::string target = sameFile ? source : dir_.file("target.txt");
            const int64_t points = velt::test::ForEachFaultPoint(
                mode.seam, mode.persistent, [&](const velt::test::FaultRun& run) {
                    WriteBytes(source, input);
                    // With one shared file this write would replace the input, so it is left out.
                    if (!sameFile) WriteBytes(target, "kept\r\n");
                    tagVELTErrorCode result;
                    {
                        // Faults are armed for the sort call alone. The inner block disarms them
                        // before the checks below read the files and list the folders, and the
                        // writes above come before it.
                        velt::test::ArmedFaults armed(run.seam, run.failAt, run.persistent);
                        result = SortTextFile(source.c_str(), target.c_str(), nullptr, nullptr,
                                              kTextSortUnique);
                    }
                    // No failure means that the sort ended without reaching the armed point, so it
                    // must have succeeded in full.
                    if (faultseam::Failures(run.seam) == 0) {
                        EXPECT_EQ(result, VELT_OK);
                        EXPECT_TRUE(ReadBytes(target) == sorted);
                    } else if (result != VELT_OK) {
                        EXPECT_TRUE(ReadBytes(target) == (sameFile ? input : "kept\r\n"));
                        if (!sameFile) {
                            EXPECT_TRUE(ReadBytes(source) == input);
                        }
                    } else {
                        // A fault the sort could do without (a cleanup step) still sorts.
                        EXPECT_TRUE(ReadBytes(target) == sorted);
                    }
                    ExpectNoSortFiles();
                });
            // Guards against a loop that passes because it never met a fault point.
            EXPECT_GT(points, 0);
        }
    }
}

} // namespace
