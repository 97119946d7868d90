// syntaxer.dll as its host uses it: the records declared here as a host declares them, the
// library copied to a folder of its own and loaded by its full path, every export bound by name
// and by ordinal, and the host's order of calls over a grammar dictionary.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "testsupport/screenshot.h"
#include "engines/grammar/api/gram_listitem.h"
#include "testsupport/gram_dictionary.h"
#include "testsupport/gram_patterns_table.h"
#include "testsupport/gram_wordphases_table.h"
#include "testsupport/cp1251text.h"
#include "store/writers/gramdictwriter.h"
#include "testsupport/gramlines.h"
#include "store/writers/scratch.h"
#include "testsupport/threadrun.h"

namespace {

#pragma pack(push, 1)
// Packed to ten bytes. The last value is the size of the buffer a host must give GramGetError: the
// tests expect 3077 there and allocate that much.
struct HostVersion {
    WORD values[5];
};
#pragma pack(pop)
// Ten bytes passed by address without a count, so the array must keep its exact length. The tests
// pass 172 in the third byte in some cases and 173 in others.
struct HostChars {
    BYTE bytes[10];
};
// The host states how many sets there are and lends a buffer; GramInit writes the set names there,
// the first one at its start.
struct HostSets {
    WORD builtin;
    WORD user;
    char* names;
};
// These sizes hold for 64-bit pointers: in HostSets two counts take 4 bytes, 4 bytes of padding
// follow and the pointer takes 8, which gives 16.
static_assert(sizeof(HostSets) == 16 && sizeof(HostChars) == 10 && sizeof(HostVersion) == 10);

using VersionProc = WORD (*)(HostVersion*);
using InitProc = WORD (*)(WORD*, const HostChars*, HostSets*, void*);
using HandleProc = WORD (*)(WORD, void*);
using HandleOnlyProc = WORD (*)(WORD);
using OpenMdtProc = WORD (*)(WORD, const char*, WORD*, WORD, void*);
using SetProc = WORD (*)(WORD, WORD, void*);

// The length is that of the whole text, not of a sentence. To reach a later sentence the host
// keeps text and length and moves start alone.
struct HostBlock {
    WORD length;
    WORD start;
    SHORT lastBlock;
    const char* text;
};
// start repeats the offset asked for, length is the sentence's, and next is a distance from start,
// not an offset in the text. The three class counts add up to the number of errors, and an error's
// index runs from 0 to that sum less one. The seven words take 14 bytes and the tail 10, so the
// record has 24 bytes and no padding.
struct HostResult {
    WORD start;
    WORD length;
    WORD next;
    WORD status;
    WORD classCounts[3];
    BYTE unwritten[10];
};
static_assert(sizeof(HostBlock) == 16 && sizeof(HostResult) == 24);
using CheckProc = WORD (*)(WORD, WORD, const BYTE*, const HostBlock*, HostResult*);
// One replacement: the stretch of the text it covers and the new text for it. Two words, 4 bytes
// of padding and a pointer make 16 bytes.
struct HostEdit {
    WORD position;
    WORD length;
    const char* text;
};
// Read out of GramGetError's buffer, where the variant count is in the first two bytes and the
// first variant starts at byte 8. Padding after each count puts message at 8, editCount at 16 and
// edits at 24. A variant without edits is a message alone.
struct HostVariant {
    WORD kind;
    const char* message;
    WORD editCount;
    const HostEdit* edits;
};
static_assert(sizeof(HostEdit) == 16 && sizeof(HostVariant) == 32);
using GetErrorProc = WORD (*)(WORD, const HostBlock*, const HostResult*, WORD, BYTE*);
using ErrorProc = WORD (*)(WORD, const HostResult*, WORD);
using IgnoreProc = WORD (*)(WORD, const HostResult*, WORD, BYTE*);
using ResetRuleProc = WORD (*)(WORD, BYTE);
using InformationProc = WORD (*)(WORD, const HostResult*, WORD, WCHAR*, WCHAR*, int*, int, WCHAR*);
using AddStatsProc = WORD (*)(WORD, const HostResult*, void*);
using StatsProc = WORD (*)(WORD, int, WORD*, char*, void*);
using OptionsDlgProc = WORD (*)(WORD, WORD*, void*, WORD, HWND, UINT_PTR, HFONT, HFONT);
using StatsDlgProc = WORD (*)(WORD, HWND, UINT_PTR, void*);
using ExplainProc = WORD (*)(WORD, const HostBlock*, const HostResult*, WORD, HWND, const RECT*,
                             HFONT, HFONT, int);

// Needed because the paths come from a Unix-style build while the library opens Windows paths:
// "/a/b.lex" becomes "Z:\a\b.lex", and "a/b.lex" becomes "a\b.lex" with no drive.
std::string AnsiPath(const std::string& path) {
    std::string out;
    if (!path.empty() && path[0] == '/') out = "Z:";
    for (char c : path)
        out += c == '/' ? '\\' : c;
    return out;
}

struct Export {
    const char* name;
    int ordinal;
};
// Ordinals 2 to 24 without a break, then 26 and 27: 23 + 2 = 25 rows, the count the export test
// demands. A new export needs a row here and a new number there.
const Export kExports[] = {
    {"GramVersion", 2},     {"GramInit", 3},           {"GramTerminate", 4},
    {"GramCheck", 5},       {"GramFreeGrb", 6},        {"GramGetError", 7},
    {"GramIgnoreRule", 8},  {"GramExplainDlg", 9},     {"GramUseOptions", 10},
    {"GramOptionsDlg", 11}, {"GramWriteOptions", 12},  {"GramResetOptions", 13},
    {"GramInitStats", 14},  {"GramAddStats", 15},      {"GramStatsDlg", 16},
    {"GramOpenMdt", 17},    {"GramCloseMdt", 18},      {"GramOpenUdr", 19},
    {"GramCloseUdr", 20},   {"GramIsRuleIgnored", 21}, {"GramSaveRule", 22},
    {"GramStats", 23},      {"GramResetRule", 24},     {"GramGetErrorInformation", 26},
    {"GramInitEx", 27},
};

// The names in the library's export directory.
std::vector<std::string> ExportedNames(HMODULE module) {
    // A module handle is the address the image is mapped at, so the relative addresses in its
    // headers can be added to it directly, with no translation through the section table.
    auto* base = reinterpret_cast<const BYTE*>(module);
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
    auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    std::vector<std::string> out;
    // Counts names, not functions, so an export that has an ordinal but no name would not be in
    // the list.
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        out.emplace_back(reinterpret_cast<const char*>(base + names[i]));
    return out;
}

// Each test loads its own copy of the library from its own folder. The options file is written
// beside the library, so the copy also keeps one test's options from reaching the next.
class SyntaxerHost : public ::testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path folder = scratch_.path() / "bin";
        std::filesystem::create_directories(folder);
        dll_ = (folder / "syntaxer.dll").string();
        std::filesystem::copy_file(VELT_SYNTAXER_PATH, dll_);
        module_ = LoadLibraryExA(AnsiPath(dll_).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        ASSERT_NE(module_, nullptr);
    }
    void TearDown() override {
        // Runs before the members are destroyed, so the library is unloaded while its folder still
        // exists. The null test covers a failed load and the test that unloads the library itself.
        if (module_) FreeLibrary(module_);
    }
    // Returns null for a missing name and reports nothing; the export test is the one that checks
    // each name. The middle cast to a plain function pointer type lets the result be cast to any
    // signature.
    template <class Proc> Proc Bind(const char* name) {
        return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(GetProcAddress(module_, name)));
    }
    void CheckSentenceTable(const char* table, const std::vector<std::string>& ruleNames);
    // A handle with the real rugram.lex open, as the host opens it (skips without the file).
    void OpenRugram(WORD* handle, char* names);

    velt::test::ScratchDir scratch_;
    std::string dll_;
    HMODULE module_ = nullptr;
};

TEST_F(SyntaxerHost, EveryExportByNameAndOrdinalAtOneAddressAndNoOther) {
    for (const Export& e : kExports) {
        FARPROC byName = GetProcAddress(module_, e.name);
        // An ordinal is passed in the place of the name pointer, and GetProcAddress tells the two
        // apart by the high bits being zero.
        FARPROC byOrdinal = GetProcAddress(module_, MAKEINTRESOURCEA(e.ordinal));
        EXPECT_NE(byName, nullptr) << e.name;
        EXPECT_EQ(byName, byOrdinal) << e.name;
    }
    // The gap at 25 and the first number past the end must resolve to nothing, so an export added
    // at either place is noticed.
    EXPECT_EQ(GetProcAddress(module_, MAKEINTRESOURCEA(25)), nullptr);
    EXPECT_EQ(GetProcAddress(module_, MAKEINTRESOURCEA(28)), nullptr);
    // The table's loop cannot see an export the table lacks; the total count does.
    EXPECT_EQ(ExportedNames(module_).size(), 25u);
}

TEST_F(SyntaxerHost, TheHostsOrderOfCallsOverAGrammarDictionary) {
    const char* given = std::getenv("VELT_RUGRAM_LEX");
    std::string lex = AnsiPath(given && given[0] ? given : VELT_RUGRAM_LEX_DEFAULT);
    if (!std::filesystem::exists(lex)) {
        // The invented grammar dictionary stands in when rugram.lex is not built.
        lex = scratch_.file("rugram.lex");
        ASSERT_TRUE(velt::test::SaveBytes(lex, velt::gram::GrammarDictionary().Build()));
    }
    velt::test::GramDictWriter ukrainian = velt::gram::GrammarDictionary();
    // 1058 is Ukrainian. The dictionary differs from the invented Russian one in its language
    // alone, so its refusal below can be put down to the language.
    ukrainian.langId = 1058;
    const std::string uaLex = scratch_.file("ua.lex");
    ASSERT_TRUE(velt::test::SaveBytes(uaLex, ukrainian.Build()));

    auto version = Bind<VersionProc>("GramVersion");
    auto init = Bind<InitProc>("GramInit");
    auto openMdt = Bind<OpenMdtProc>("GramOpenMdt");
    auto openUdr = Bind<HandleProc>("GramOpenUdr");
    auto useOptions = Bind<SetProc>("GramUseOptions");
    auto resetOptions = Bind<SetProc>("GramResetOptions");
    auto writeOptions = Bind<HandleProc>("GramWriteOptions");
    auto closeUdr = Bind<HandleOnlyProc>("GramCloseUdr");
    auto closeMdt = Bind<HandleOnlyProc>("GramCloseMdt");
    auto freeGrb = Bind<HandleProc>("GramFreeGrb");
    auto terminate = Bind<HandleProc>("GramTerminate");

    HostVersion info = {};
    ASSERT_EQ(version(&info), 0);
    // The last two values are fixed numbers to the host. 3077 is also the buffer size used for
    // GramGetError throughout these tests, so a change here has to be carried to those buffers.
    EXPECT_EQ(info.values[3], 1760);
    EXPECT_EQ(info.values[4], 3077);
    const HostChars chars = {{183, 15, 172, 45, 151, 150, 133, 0, 13, 13}};
    char names[6 * 40] = {};
    HostSets sets = {3, 3, names};
    // Starts at a value that is not a valid answer, so the check for 0 below proves that GramInit
    // wrote the handle.
    WORD handle = 99;
    ASSERT_EQ(init(&handle, &chars, &sets, nullptr), 0);
    EXPECT_EQ(handle, 0);
    EXPECT_STREQ(names, "\xD1\xF2\xF0\xEE\xE3\xEE (\xE2\xF1\xE5 \xEF\xF0\xE0\xE2\xE8\xEB\xE0)");
    WORD language = 1049;
    // The file is Ukrainian while Russian, 1049, is asked for, so opening answers 7. The next call
    // uses the same handle and succeeds, so a refused dictionary does not spoil the handle.
    EXPECT_EQ(openMdt(handle, AnsiPath(uaLex).c_str(), &language, 1, nullptr), 7);
    ASSERT_EQ(openMdt(handle, AnsiPath(lex).c_str(), &language, 1, nullptr), 0);
    EXPECT_EQ(openUdr(handle, nullptr), 0);
    EXPECT_EQ(useOptions(handle, 0, nullptr), 0);
    EXPECT_EQ(resetOptions(handle, 1, nullptr), 0);
    // Three built-in and three user sets give the numbers 0 to 5, so 6 is the first one out of
    // range and answers 13.
    EXPECT_EQ(useOptions(handle, 6, nullptr), 13);
    ASSERT_EQ(writeOptions(handle, nullptr), 0);
    // The options file takes the library's own name and folder, with the extension changed to ini.
    const std::filesystem::path ini = std::filesystem::path(dll_).replace_extension("ini");
    ASSERT_TRUE(std::filesystem::exists(ini));
    // 2404 = 4 + 200 * 12: four leading bytes, then 200 rows of six 2-byte columns, one column for
    // each rule set.
    EXPECT_EQ(std::filesystem::file_size(ini), 2404u);
    EXPECT_EQ(closeUdr(handle), 0);
    EXPECT_EQ(closeMdt(handle), 0);
    ASSERT_EQ(openMdt(handle, AnsiPath(lex).c_str(), &language, 1, nullptr), 0); // opens again
    EXPECT_EQ(closeMdt(handle), 0);
    EXPECT_EQ(freeGrb(handle, nullptr), 0);
    EXPECT_EQ(terminate(handle, nullptr), 0);
    // The handle was ended by the line above, so a second end answers 6 and does not succeed
    // twice.
    EXPECT_EQ(terminate(handle, nullptr), 6);
}

// The skip and the ASSERTs return from this function alone. A caller must test IsSkipped and
// HasFatalFailure before it goes on, or it would work with a handle that has no dictionary. The
// names buffer is the caller's.
void SyntaxerHost::OpenRugram(WORD* handle, char* names) {
    const char* given = std::getenv("VELT_RUGRAM_LEX");
    const std::string lex = given && given[0] ? given : VELT_RUGRAM_LEX_DEFAULT;
    if (!std::filesystem::exists(lex)) GTEST_SKIP() << lex << " is not built (./build.sh dict)";
    const HostChars chars = {{183, 15, 172, 45, 151, 150, 133, 0, 13, 13}};
    HostSets sets = {3, 3, names};
    ASSERT_EQ(Bind<InitProc>("GramInit")(handle, &chars, &sets, nullptr), 0);
    WORD language = 1049;
    ASSERT_EQ(
        Bind<OpenMdtProc>("GramOpenMdt")(*handle, AnsiPath(lex).c_str(), &language, 0, nullptr), 0);
}

// A table of real sentences through GramCheck over the real rugram.lex, as the host sees it:
// per error of the named rules its rule's name, its variants with their messages, the text each
// edit covers and its new text.
void SyntaxerHost::CheckSentenceTable(const char* table,
                                      const std::vector<std::string>& ruleNames) {
    auto check = Bind<CheckProc>("GramCheck");
    auto getError = Bind<GetErrorProc>("GramGetError");
    auto information = Bind<InformationProc>("GramGetErrorInformation");
    char names[6 * 40] = {};
    WORD handle = 0;
    OpenRugram(&handle, names);
    // Stops the test when the helper skipped or failed; nothing below works without an open
    // dictionary.
    if (IsSkipped() || HasFatalFailure()) return;
    const BYTE options[4] = {0, 0, 1, 1};
    for (const velt::test::GrammarCase& c : velt::test::ReadGrammarTable(table)) {
        // The library works on Windows-1251 text, one byte for a letter, and its offsets count
        // those bytes. The source table is UTF-8, so the sentence is converted first and the
        // converted text is the one used to cut out the edits.
        const std::string text = velt::test::Cp1251(c.sentence);
        const HostBlock block{static_cast<WORD>(text.size()), 0, 1, text.c_str()};
        HostResult result = {};
        const WORD answer = check(handle, 1, options, &block, &result);
        // 0 means the sentence gave no findings and 1 that it did; any other code is a failure of
        // the call itself, which makes the rest of the table meaningless.
        ASSERT_TRUE(answer == 0 || answer == 1) << c.sentence;
        // The three classes share one run of indexes, so their sum is the bound for the loop
        // below.
        const int errors = result.classCounts[0] + result.classCounts[1] + result.classCounts[2];
        std::vector<std::string> got;
        for (int i = 0; i < errors; ++i) {
            WCHAR wide[50] = {};
            ASSERT_EQ(information(handle, &result, static_cast<WORD>(i), wide, nullptr, nullptr, 0,
                                  nullptr),
                      0);
            char name[160] = {};
            // Brought to UTF-8 because the names in the caller's list are UTF-8 literals.
            WideCharToMultiByte(CP_UTF8, 0, wide, -1, name, sizeof name, nullptr, nullptr);
            // Findings of rules that are not named are passed over before their text is fetched,
            // so a table row lists the findings of its own rules and stays valid when another rule
            // also reports the sentence.
            if (std::find(ruleNames.begin(), ruleNames.end(), name) == ruleNames.end()) continue;
            std::vector<BYTE> info(3077, 0);
            ASSERT_EQ(getError(handle, &block, &result, static_cast<WORD>(i), info.data()), 0);
            got.push_back(velt::test::GrammarLine(name, info.data(), text));
        }
        // Compares the whole list, so a missing, an extra or a reordered finding fails the row. It
        // is an EXPECT, and the rows after it still run.
        EXPECT_EQ(got, c.findings) << "table line " << c.line << ": " << c.sentence;
    }
    EXPECT_EQ(Bind<HandleOnlyProc>("GramCloseMdt")(handle), 0);
    EXPECT_EQ(Bind<HandleProc>("GramTerminate")(handle, nullptr), 0);
}

// Each name must match the library's spelling exactly. With a misspelt one its findings would be
// filtered out, and the rows that expect them would fail.
TEST_F(SyntaxerHost, PunctuationFormsEuphonyAndMixedTokensOfRealSentences) {
    CheckSentenceTable(velt::gram::kWordPhaseSentences,
                       {"Знаки препинания", "Строчная буква после точки", "Пробел у скобки",
                        "Прописная буква", "Форма предлога", "Благозвучие", "Цифра вместо знака",
                        "Латиница и кириллица"});
}

// Phase 8: the pattern rules over real sentences, an error of each pattern and a correct
// sentence beside it.
TEST_F(SyntaxerHost, PatternRulesOfRealSentences) {
    CheckSentenceTable(velt::gram::kPatternSentences, velt::gram::PatternRuleNames());
}

// Several threads on one handle: a host fault, but one the library survives. Four threads
// check sentences with findings 10,000 times each on one handle over rugram.lex; every answer
// (code and result record) is the one a single thread gets.
TEST_F(SyntaxerHost, FourThreadsOnOneHandleGetTheAnswersOfOne) {
    auto check = Bind<CheckProc>("GramCheck");
    char names[6 * 40] = {};
    WORD handle = 0;
    OpenRugram(&handle, names);
    if (IsSkipped() || HasFatalFailure()) return;
    const BYTE options[4] = {0, 0, 1, 1};
    std::vector<std::string> texts;
    for (const char* sentence : velt::gram::kDescribedSentences)
        if (texts.size() < 4) texts.push_back(velt::test::Cp1251(sentence));
    ASSERT_FALSE(texts.empty());
    // Equality covers the code and the raw bytes of the record. The record has no padding, so the
    // byte comparison sees nothing but its fields.
    struct Answer {
        WORD code;
        HostResult result;
        bool operator==(const Answer& other) const {
            return code == other.code && std::memcmp(&result, &other.result, sizeof result) == 0;
        }
    };
    auto call = [&](size_t i) {
        const HostBlock block{static_cast<WORD>(texts[i].size()), 0, 1, texts[i].c_str()};
        // Zeroes the record first, so bytes the library leaves alone are equal in both answers and
        // cannot cause a false difference.
        Answer answer{};
        answer.code = check(handle, 1, options, &block, &answer.result);
        return answer;
    };
    // The reference answers are taken one after another before any thread starts.
    std::vector<Answer> alone;
    int findings = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        alone.push_back(call(i));
        const HostResult& r = alone.back().result;
        findings += r.classCounts[0] + r.classCounts[1] + r.classCounts[2];
    }
    // Without findings each answer could be an empty record, and the comparison would prove
    // little.
    EXPECT_GT(findings, 0) << "findings to compare";
    // Each thread starts one sentence further on, so different sentences are in work at the same
    // time. With four texts, thread 2 at call 3 takes (3 + 2) % 4 = 1. The result is the number of
    // calls whose answer differed.
    const int wrong = velt::test::CountFailedOnThreads(4, 10000, [&](size_t t, size_t n) {
        return call((n + t) % texts.size()) == alone[(n + t) % texts.size()];
    });
    EXPECT_EQ(wrong, 0);
    // Terminates with the dictionary still open, so the close call is not required before it.
    EXPECT_EQ(Bind<HandleProc>("GramTerminate")(handle, nullptr), 0);
}

// Null records and odd lengths on an open handle, as a host may pass them: each answers the
// set's failure (2; 9 without a handle to fill; 7 for a dictionary that cannot be opened), an
// empty or absent text answers that nothing was checked, and the handle still checks a
// sentence after them.
TEST_F(SyntaxerHost, NullRecordsAndOddLengthsAnswerTheFailure) {
    const HostChars chars = {{183, 15, 172, 45, 151, 150, 133, 0, 13, 13}};
    char spare[6 * 40] = {};
    HostSets spareSets = {3, 3, spare};
    // There is nowhere to put the handle, which has its own code, 9; the other null records answer
    // 2.
    EXPECT_EQ(Bind<InitProc>("GramInit")(nullptr, &chars, &spareSets, nullptr), 9);
    EXPECT_EQ(Bind<VersionProc>("GramVersion")(nullptr), 2);
    char names[6 * 40] = {};
    WORD handle = 0;
    OpenRugram(&handle, names);
    if (IsSkipped() || HasFatalFailure()) return;
    auto check = Bind<CheckProc>("GramCheck");
    auto getError = Bind<GetErrorProc>("GramGetError");
    auto information = Bind<InformationProc>("GramGetErrorInformation");
    const BYTE options[4] = {0, 0, 1, 1};
    const std::string text = velt::test::Cp1251(velt::gram::kDescribedSentences[0]);
    const HostBlock block{static_cast<WORD>(text.size()), 0, 1, text.c_str()};
    HostResult result = {};
    // One argument is null at a time while the others are valid, so each code belongs to the
    // argument named in the message.
    EXPECT_EQ(check(handle, 1, nullptr, &block, &result), 2) << "no options";
    EXPECT_EQ(check(handle, 1, options, nullptr, &result), 2) << "no block";
    EXPECT_EQ(check(handle, 1, options, &block, nullptr), 2) << "no result";
    // Three ways to have nothing to check: a length of 9 with no pointer, a pointer with length 0,
    // and a start of 60000, far past the end of the text.
    const struct {
        const char* name;
        HostBlock block;
    } empties[] = {
        {"no text", {9, 0, 1, nullptr}},
        {"a zero length", {0, 0, 1, text.c_str()}},
        {"a start past the text", {static_cast<WORD>(text.size()), 60000, 1, text.c_str()}},
    };
    for (const auto& e : empties) {
        SCOPED_TRACE(e.name);
        result = {};
        // A stale count is planted so that the test sees the library clear it. A host that adds up
        // the counts without looking at the code would otherwise loop over 77 errors that do not
        // exist.
        result.classCounts[0] = 77;
        EXPECT_EQ(check(handle, 1, options, &e.block, &result), 5) << "nothing to check";
        EXPECT_EQ(result.classCounts[0] + result.classCounts[1] + result.classCounts[2], 0);
    }
    BYTE info[3077] = {};
    // Here the record holds the counts of the last empty check, all zero, so the 2 answers the
    // null argument and does not depend on having an error to describe.
    EXPECT_EQ(getError(handle, nullptr, &result, 0, info), 2);
    EXPECT_EQ(getError(handle, &block, nullptr, 0, info), 2);
    EXPECT_EQ(getError(handle, &block, &result, 0, nullptr), 2);
    EXPECT_EQ(information(handle, nullptr, 0, nullptr, nullptr, nullptr, 0, nullptr), 2);
    EXPECT_EQ(Bind<ErrorProc>("GramIsRuleIgnored")(handle, nullptr, 0), 2);
    EXPECT_EQ(Bind<ErrorProc>("GramSaveRule")(handle, nullptr, 0), 2);
    EXPECT_EQ(Bind<IgnoreProc>("GramIgnoreRule")(handle, nullptr, 0, info), 2);
    EXPECT_EQ(Bind<AddStatsProc>("GramAddStats")(handle, nullptr, nullptr), 2);
    // A path that names no dictionary is refused; over the open one it changes nothing.
    auto openMdt = Bind<OpenMdtProc>("GramOpenMdt");
    WORD language = 1049;
    EXPECT_EQ(openMdt(handle, nullptr, &language, 0, nullptr), 7) << "no path";
    EXPECT_EQ(openMdt(handle, text.c_str(), nullptr, 0, nullptr), 7) << "no language";
    // A second handle with no dictionary yet: a bad path must be refused there as well as over an
    // open dictionary.
    WORD fresh = 0;
    ASSERT_EQ(Bind<InitProc>("GramInit")(&fresh, &chars, &spareSets, nullptr), 0);
    for (const char* path : {static_cast<const char*>(nullptr), "", "Z:\\no\\such.lex"}) {
        // The null path is replaced by a word in the failure message, because streaming a null
        // character pointer is undefined.
        EXPECT_EQ(openMdt(fresh, path, &language, 0, nullptr), 7) << (path ? path : "null");
    }
    EXPECT_EQ(Bind<HandleProc>("GramTerminate")(fresh, nullptr), 0);
    // The first handle still checks with the dictionary it had, so the refused opens did not close
    // or replace it.
    result = {};
    ASSERT_EQ(check(handle, 1, options, &block, &result), 1) << "the sentence's findings";
    EXPECT_GT(result.classCounts[0] + result.classCounts[1] + result.classCounts[2], 0);
    EXPECT_EQ(Bind<HandleOnlyProc>("GramCloseMdt")(handle), 0);
    EXPECT_EQ(Bind<HandleProc>("GramTerminate")(handle, nullptr), 0);
}

// velthost's benchmark over its generated text: every active error of these sentences is
// described with a whole message (GramGetError 0), in the host's order of calls and with its
// special characters.
TEST_F(SyntaxerHost, EveryActiveErrorOfTheBenchmarksSentencesIsDescribed) {
    const char* given = std::getenv("VELT_RUGRAM_LEX");
    const std::string lex = given && given[0] ? given : VELT_RUGRAM_LEX_DEFAULT;
    if (!std::filesystem::exists(lex)) GTEST_SKIP() << lex << " is not built (./build.sh dict)";
    auto check = Bind<CheckProc>("GramCheck");
    auto isRuleIgnored = Bind<ErrorProc>("GramIsRuleIgnored");
    auto getError = Bind<GetErrorProc>("GramGetError");
    const HostChars chars = {{183, 15, 173, 45, 151, 150, 133, 0, 13, 13}};
    char names[6 * 41] = {};
    HostSets sets = {3, 3, names};
    WORD handle = 0;
    ASSERT_EQ(Bind<InitProc>("GramInit")(&handle, &chars, &sets, nullptr), 0);
    WORD language = 1049;
    ASSERT_EQ(
        Bind<OpenMdtProc>("GramOpenMdt")(handle, AnsiPath(lex).c_str(), &language, 0, nullptr), 0);
    const BYTE options[4] = {0, 0, 1, 1};
    for (const char* sentence : velt::gram::kDescribedSentences) {
        SCOPED_TRACE(sentence);
        const std::string text = velt::test::Cp1251(sentence);
        const HostBlock block{static_cast<WORD>(text.size()), 0, 1, text.c_str()};
        HostResult result = {};
        const WORD answer = check(handle, 1, options, &block, &result);
        ASSERT_TRUE(answer == 0 || answer == 1);
        const int errors = result.classCounts[0] + result.classCounts[1] + result.classCounts[2];
        int described = 0;
        for (int i = 0; i < errors; ++i) {
            // 16 says that the error's rule is active and 0 that it is ignored. Any other answer
            // is a failure, so the ASSERT stops before the value is used.
            const WORD active = isRuleIgnored(handle, &result, static_cast<WORD>(i));
            ASSERT_TRUE(active == 16 || active == 0) << "error " << i << ": " << active;
            if (active != 16) continue;
            std::vector<BYTE> info(3077, 0);
            EXPECT_EQ(getError(handle, &block, &result, static_cast<WORD>(i), info.data()), 0)
                << "error " << i;
            // Copied with memcpy, because the buffer is an array of bytes and gives no WORD or
            // pointer to read in place.
            WORD variants = 0;
            std::memcpy(&variants, info.data(), sizeof variants);
            ASSERT_GE(variants, 1) << "error " << i;
            HostVariant first = {};
            // The variants start at byte 8, after the count and the bytes that keep their pointers
            // aligned.
            std::memcpy(&first, info.data() + 8, sizeof first);
            ASSERT_NE(first.message, nullptr);
            const std::string message = first.message;
            EXPECT_FALSE(message.empty()) << "error " << i;
            // A leftover %s would mean that a message pattern reached the host without its word
            // filled in.
            EXPECT_EQ(message.find("%s"), std::string::npos) << message;
            ++described;
        }
        // Each sentence of the list is there for at least one active error; without this check a
        // sentence with none would pass unseen.
        EXPECT_GT(described, 0);
    }
    EXPECT_EQ(Bind<HandleOnlyProc>("GramCloseMdt")(handle), 0);
    EXPECT_EQ(Bind<HandleProc>("GramTerminate")(handle, nullptr), 0);
}

TEST_F(SyntaxerHost, SentencesOfARealParagraphThroughTheCheck) {
    const char* given = std::getenv("VELT_RUGRAM_LEX");
    const std::string lex = given && given[0] ? given : VELT_RUGRAM_LEX_DEFAULT;
    if (!std::filesystem::exists(lex)) GTEST_SKIP() << lex << " is not built (./build.sh dict)";
    auto init = Bind<InitProc>("GramInit");
    auto openMdt = Bind<OpenMdtProc>("GramOpenMdt");
    auto useOptions = Bind<SetProc>("GramUseOptions");
    auto check = Bind<CheckProc>("GramCheck");
    auto closeMdt = Bind<HandleOnlyProc>("GramCloseMdt");
    auto terminate = Bind<HandleProc>("GramTerminate");
    const HostChars chars = {{183, 15, 172, 45, 151, 150, 133, 0, 13, 13}};
    char names[6 * 40] = {};
    HostSets sets = {3, 3, names};
    WORD handle = 0;
    ASSERT_EQ(init(&handle, &chars, &sets, nullptr), 0);
    WORD language = 1049;
    ASSERT_EQ(openMdt(handle, AnsiPath(lex).c_str(), &language, 0, nullptr), 0);
    const BYTE options[4] = {0, 0, 0, 1};
    // Clears the result before each call, so that a field checked afterwards cannot be left from
    // the sentence before.
    const auto run = [&](WORD mode, const std::string& text, WORD start, HostResult* result) {
        const HostBlock block{static_cast<WORD>(text.size()), start, 1, text.c_str()};
        *result = {};
        return check(handle, mode, options, &block, result);
    };
    // Full of full stops that must not end a sentence: a year's "г.", initials, "т. е.", "т. д."
    // before a capital letter, a decimal number and a date. The third sentence runs from "Мы
    // купили" through "Цена 3.14" up to the exclamation mark.
    const std::string paragraph = velt::test::Cp1251(
        "В 1837 г. А. С. Пушкин написал «Капитанскую дочку» — повесть о бунте. Ёлка стояла "
        "у окна, т. е. в углу. Мы купили хлеб, молоко и т. д. Цена 3.14 рубля выросла "
        "10.05.2010 вдвое! Кто-нибудь пришёл?");
    struct Sentence {
        WORD start, length, next;
    };
    // Start, length and step to the next sentence. The step takes in the space between, so 70 + 34
    // = 104. The last sentence has no space after it, so its step equals its length: 177 + 18 =
    // 195, the end of the paragraph.
    const Sentence expected[] = {{0, 69, 70}, {70, 33, 34}, {104, 72, 73}, {177, 18, 18}};
    // The sentence bounds must be the same in both modes, whatever else a mode does with the text.
    for (WORD mode : {WORD{4}, WORD{1}}) {
        for (const Sentence& e : expected) {
            HostResult result;
            EXPECT_EQ(run(mode, paragraph, e.start, &result), 0) << mode << " " << e.start;
            EXPECT_EQ(result.start, e.start);
            EXPECT_EQ(result.length, e.length) << mode << " " << e.start;
            EXPECT_EQ(result.next, e.next) << mode << " " << e.start;
            EXPECT_EQ(result.status, 0);
        }
        HostResult end;
        // A start equal to the text's size is past the last sentence and answers 5, which is how a
        // host walking the text can tell that it is done.
        EXPECT_EQ(run(mode, paragraph, static_cast<WORD>(paragraph.size()), &end), 5);
    }
    // Builds a sentence of exactly the given number of words by going round a list of six, with
    // one space between words and a full stop at the end.
    const auto words = [](int count) {
        static const char* const kWords[] = {"мама", "мыла", "раму", "и", "пела", "песню"};
        std::string out;
        for (int i = 0; i < count; ++i)
            out += std::string(i ? " " : "") + kWords[i % 6];
        return velt::test::Cp1251(out + ".");
    };
    // Half of the words are nouns: beside the length rule's finding, phase 3 reports a sentence
    // overloaded with nouns in sets 0 and 1 (not in set 2).
    HostResult result;
    // 61 words, one past the 60-word cut. This case expects status 1, while the 52-word sentence
    // under set 2 further down expects 0.
    EXPECT_EQ(run(1, words(61), 0, &result), 1);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.classCounts[1], 2);
    ASSERT_EQ(useOptions(handle, 0, nullptr), 0); // the longest sentence: 45 words
    // 52 words lie between the two limits, above the 45 of set 0 and below the 55 of set 2, so the
    // same sentence fails under one set and passes under the other.
    EXPECT_EQ(run(1, words(52), 0, &result), 1);
    EXPECT_EQ(result.classCounts[1], 2);
    ASSERT_EQ(useOptions(handle, 2, nullptr), 0); // 55 words
    EXPECT_EQ(run(1, words(52), 0, &result), 0);
    EXPECT_EQ(result.classCounts[1], 0);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(closeMdt(handle), 0);
    EXPECT_EQ(terminate(handle, nullptr), 0);
}

// Empties the queue five times with 10 ms between, so that painting and messages posted by other
// messages get their turn. One pass could end before a window has drawn itself.
void PumpMessages() {
    MSG message;
    for (int round = 0; round < 5; ++round) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(10);
    }
}

std::vector<std::wstring> ListLines(HWND list) {
    std::vector<std::wstring> lines;
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // The length leaves out the terminating null, while LB_GETTEXT writes it too. It lands in
        // the string's own terminator slot, so no extra character is needed.
        std::wstring line(static_cast<size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)), L'\0');
        SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line.data()));
        lines.push_back(line);
    }
    return lines;
}

// Searches the top-level windows by class name, so it needs no handle from the library, and null
// means that no popup exists.
HWND ExplanationPopup() {
    return FindWindowW(L"GramExplain", nullptr);
}

// The options dialog as a script of steps, one a timer tick, each told the dialog.
struct OptionsScript {
    // A step runs inside the dialog's modal loop. The step that closes the dialog must come last,
    // because no later step would find a window to work on.
    std::vector<std::function<void(HWND)>> steps;
    size_t next = 0;
};
// Global because a timer callback gets no pointer of the caller's. Each test sets it anew before
// it starts the timer.
OptionsScript g_options;

// GramOptionsDlg does not return until the dialog closes, so the test drives it from a timer: the
// dialog's own message loop delivers the ticks. The dialog is found by its title.
void CALLBACK RunOptionsStep(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = FindWindowW(nullptr, L"Настройка грамматической проверки");
    if (!dialog || !IsWindowVisible(dialog)) return; // not shown yet
    // The script is used up, so the timer is stopped; the dialog stays open unless one of the
    // steps closed it.
    if (g_options.next >= g_options.steps.size()) {
        KillTimer(nullptr, timer);
        return;
    }
    // The position moves on before the step runs. If the step lets messages through and another
    // tick comes in, the same step is not run twice.
    g_options.steps[g_options.next++](dialog);
}

// Sends the notification that the control itself would send to its dialog. It returns after the
// dialog has handled it, so a step can check the effect on its next line.
void Command(HWND dialog, int id, int code) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, code),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// The host's whole order over a real Russian text: each sentence checked, each error asked
// whether its rule is active, its variants and its rule's name; the rule ignored, saved for
// mode-2 checks and reset; the explanation and the options dialog; the statistics of
// the sentences.
TEST_F(SyntaxerHost, ErrorsRulesAndStatisticsInTheHostsOrder) {
    const char* given = std::getenv("VELT_RUGRAM_LEX");
    const std::string lex = given && given[0] ? given : VELT_RUGRAM_LEX_DEFAULT;
    if (!std::filesystem::exists(lex)) GTEST_SKIP() << lex << " is not built (./build.sh dict)";
    auto version = Bind<VersionProc>("GramVersion");
    auto init = Bind<InitProc>("GramInit");
    auto openMdt = Bind<OpenMdtProc>("GramOpenMdt");
    auto openUdr = Bind<HandleProc>("GramOpenUdr");
    auto check = Bind<CheckProc>("GramCheck");
    auto isRuleIgnored = Bind<ErrorProc>("GramIsRuleIgnored");
    auto getError = Bind<GetErrorProc>("GramGetError");
    auto information = Bind<InformationProc>("GramGetErrorInformation");
    auto ignoreRule = Bind<IgnoreProc>("GramIgnoreRule");
    auto saveRule = Bind<ErrorProc>("GramSaveRule");
    auto resetRule = Bind<ResetRuleProc>("GramResetRule");
    auto initStats = Bind<HandleProc>("GramInitStats");
    auto addStats = Bind<AddStatsProc>("GramAddStats");
    auto stats = Bind<StatsProc>("GramStats");
    auto closeUdr = Bind<HandleOnlyProc>("GramCloseUdr");
    auto closeMdt = Bind<HandleOnlyProc>("GramCloseMdt");
    auto freeGrb = Bind<HandleProc>("GramFreeGrb");
    auto terminate = Bind<HandleProc>("GramTerminate");

    // The text as a file holds it, read back as a host reads it.
    const std::string sentence =
        "Вчера вечером мы с братом долго гуляли по старому парку возле реки и разговаривали о "
        "том как быстро летит время как меняются люди вокруг нас как трудно бывает найти "
        "хороших друзей и как важно беречь тех кто рядом с нами потому что без них жизнь "
        "становится скучной и пустой а вечера кажутся длинными и холодными даже летом когда "
        "солнце садится поздно и птицы поют долго.";
    const std::string file = scratch_.file("text.txt");
    ASSERT_TRUE(velt::test::SaveBytes(file, velt::test::Bytes(sentence.begin(), sentence.end())));
    std::string utf8;
    {
        FILE* in = std::fopen(file.c_str(), "rb");
        ASSERT_NE(in, nullptr);
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
            utf8.append(buffer, n);
        std::fclose(in);
    }
    const std::string text = velt::test::Cp1251(utf8 + " Мама мыла раму.");

    HostVersion info = {};
    ASSERT_EQ(version(&info), 0);
    const HostChars chars = {{183, 15, 173, 45, 151, 150, 133, 0, 13, 13}};
    char names[6 * 41] = {};
    HostSets sets = {3, 3, names};
    WORD handle = 0;
    ASSERT_EQ(init(&handle, &chars, &sets, nullptr), 0);
    WORD language = 1049;
    ASSERT_EQ(openMdt(handle, AnsiPath(lex).c_str(), &language, 0, nullptr), 0);
    ASSERT_EQ(openUdr(handle, nullptr), 0);
    ASSERT_EQ(initStats(handle, nullptr), 0);
    const BYTE options[4] = {0, 0, 1, 1};
    const HostBlock block{static_cast<WORD>(text.size()), 0, 1, text.c_str()};
    // Checks the same text from another start. The block is copied so that the shared one keeps
    // its start of 0 for the later calls.
    const auto checkAt = [&](WORD mode, WORD start, HostResult* result) {
        HostBlock at = block;
        at.start = start;
        *result = {};
        return check(handle, mode, options, &at, result);
    };

    int sentences = 0;
    int errors = 0;
    int styleErrors = 0;
    // The index of the length finding in the first sentence. Other findings may come before it, so
    // it is looked up by name and kept for the ignore and save calls below.
    WORD lengthError = 0;
    for (WORD start = 0; start < text.size();) {
        HostResult result;
        const WORD answer = checkAt(1, start, &result);
        ASSERT_LE(answer, 1) << start;
        ++sentences;
        const int count = result.classCounts[0] + result.classCounts[1] + result.classCounts[2];
        for (WORD i = 0; i < count; ++i) {
            ASSERT_EQ(isRuleIgnored(handle, &result, i), 16);
            // Sized from what GramVersion reported, as a host that does not know the number in
            // advance would do it.
            std::vector<BYTE> buffer(info.values[4], 0);
            HostBlock at = block;
            at.start = start;
            ASSERT_EQ(getError(handle, &at, &result, i, buffer.data()), 0);
            EXPECT_EQ(buffer[2], 1);
            WCHAR name[50] = {};
            EXPECT_EQ(information(handle, &result, i, name, nullptr, nullptr, 0, nullptr), 0);
            // A style rule's finding; the cut sentence gets none (its phrase analysis runs out
            // of steps, a limit of the engine's, not the sentence's fault).
            if (std::wstring(name) == L"Несогласованные слова") {
                ++styleErrors;
                continue;
            }
            WORD variants = 0;
            std::memcpy(&variants, buffer.data(), 2);
            // The length rule gives one variant, of kind 0 and without edits: a message alone,
            // with nothing to replace.
            ASSERT_EQ(variants, 1);
            HostVariant v;
            std::memcpy(&v, buffer.data() + 8, sizeof v);
            EXPECT_EQ(v.kind, 0);
            EXPECT_EQ(v.editCount, 0);
            EXPECT_EQ(std::string(v.message),
                      velt::test::Cp1251("Предложение длиннее 59 слов и проверено не до конца"));
            EXPECT_EQ(std::wstring(name), L"Длина предложения");
            if (sentences == 1) lengthError = i;
            ++errors;
        }
        // Added once for each checked sentence, after its errors were read. The total of three
        // sentences below depends on it.
        ASSERT_EQ(addStats(handle, &result, nullptr), 0);
        // A step of 0 would leave start where it is and the loop would not end.
        if (result.next == 0) break;
        start = static_cast<WORD>(start + result.next);
    }
    // The 65 words are cut at the 60th; the rest and "Мама мыла раму." follow.
    EXPECT_EQ(sentences, 3);
    // The length error is expected once in the whole walk: the remainder of the cut sentence and
    // the last sentence give none.
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(styleErrors, 0);

    // The rule of the first sentence's error: ignored (the 60-word limit is still reported),
    // reset, its sub-kind saved for mode-2 checks, and reset again.
    HostResult first;
    // A new record for the first sentence, because the ones in the loop are gone and the rule
    // calls below need a result to take the error from.
    ASSERT_EQ(checkAt(1, 0, &first), 1);
    BYTE rule = 99;
    // Hands back the number of the rule it ignored. The 99 set before shows that the 0 was written
    // by the call; resetRule takes this number.
    ASSERT_EQ(ignoreRule(handle, &first, lengthError, &rule), 0);
    EXPECT_EQ(rule, 0);
    // 16 again: the error still counts as active although its rule was ignored a line earlier.
    EXPECT_EQ(isRuleIgnored(handle, &first, lengthError), 16);
    ASSERT_EQ(resetRule(handle, rule), 0);
    // Saving acts on later checks in mode 2: the next check no longer reports the length error,
    // and after the reset it does.
    ASSERT_EQ(saveRule(handle, &first, lengthError), 0);
    HostResult again;
    // With the saved error left out, just style findings could remain. The count above is 0, so 0
    // is the answer expected.
    EXPECT_EQ(checkAt(2, 0, &again), styleErrors > 0 ? 1 : 0);
    EXPECT_EQ(again.classCounts[1], styleErrors);
    ASSERT_EQ(resetRule(handle, rule), 0);
    EXPECT_EQ(checkAt(2, 0, &again), 1);
    EXPECT_EQ(again.classCounts[1], styleErrors + 1);
    // 200 is one past the last row of the options table, whose rows are numbered 0 to 199, and it
    // answers 13, as does an error index the record does not have.
    EXPECT_EQ(resetRule(handle, 200), 13);
    EXPECT_EQ(ignoreRule(handle, &first, 5, &rule), 13);

    // The error's explanation beside the host's window, and the options dialog cancelled.
    HWND owner = CreateWindowExW(0, L"STATIC", L"Host", WS_OVERLAPPEDWINDOW, 40, 40, 700, 500,
                                 nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(Bind<ExplainProc>("GramExplainDlg")(handle, &block, &first, 0, owner, nullptr,
                                                  nullptr, nullptr, 1),
              0);
    EXPECT_NE(ExplanationPopup(), nullptr);
    // A single step that presses Cancel as soon as the dialog is visible.
    g_options = OptionsScript{{[](HWND d) { Command(d, IDCANCEL, BN_CLICKED); }}, 0};
    // Started before the call below, because that call blocks until the dialog closes and nothing
    // else would close it.
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, RunOptionsStep);
    WORD ruleSet = 0;
    EXPECT_EQ(Bind<OptionsDlgProc>("GramOptionsDlg")(handle, &ruleSet, nullptr, 0, owner, 0,
                                                     nullptr, nullptr),
              15);
    KillTimer(nullptr, timer);
    // Shows that the dialog did appear and was cancelled by the step, not that the call came back
    // with 15 on its own.
    EXPECT_EQ(g_options.next, 1u);

    // Statistics: eleven pairs; three sentences in one paragraph still open.
    WORD pairs = 0;
    // Asked with 1 and no buffer, the call gives just the number of pairs; asked with 0, it also
    // writes the strings.
    EXPECT_EQ(stats(handle, 1, &pairs, nullptr, nullptr), 0);
    EXPECT_EQ(pairs, 11);
    char statistics[1100] = {};
    ASSERT_EQ(stats(handle, 0, &pairs, statistics, nullptr), 0);
    std::vector<std::string> strings;
    // Labels and values stand one after another, each ended by a null: label, value, label, value.
    // The loop steps over each null and stops at an empty string, at the end of the buffer or at
    // 22 strings, which is 11 pairs.
    for (size_t at = 0; at < sizeof statistics && statistics[at] && strings.size() < 22;) {
        strings.emplace_back(statistics + at);
        at += strings.back().size() + 1;
    }
    ASSERT_EQ(strings.size(), 22u);
    // Pair k has its label at 2k and its value at 2k + 1, so pair 3 is found at 6 and 7.
    EXPECT_EQ(strings[6], velt::test::Cp1251("Предложений"));
    EXPECT_EQ(strings[7], "3");
    EXPECT_EQ(strings[0], velt::test::Cp1251("Слов"));
    EXPECT_EQ(strings[5], "1");

    EXPECT_EQ(closeUdr(handle), 0);
    EXPECT_EQ(closeMdt(handle), 0);
    EXPECT_EQ(freeGrb(handle, nullptr), 0);
    EXPECT_EQ(terminate(handle, nullptr), 0);
    // Checked before the owner is destroyed. Destroying the owner would remove an owned popup as
    // well, and the test could not tell that GramTerminate did it.
    EXPECT_EQ(ExplanationPopup(), nullptr);
    DestroyWindow(owner);
}

TEST_F(SyntaxerHost, TheExplanationPopupBesideTheHostsWindow) {
    const char* given = std::getenv("VELT_RUGRAM_LEX");
    const std::string lex = given && given[0] ? given : VELT_RUGRAM_LEX_DEFAULT;
    if (!std::filesystem::exists(lex)) GTEST_SKIP() << lex << " is not built (./build.sh dict)";
    HWND owner = CreateWindowExW(0, L"STATIC", L"Host", WS_OVERLAPPEDWINDOW, 40, 40, 760, 560,
                                 nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    // Both fonts are lent to the library and belong to the test. They are deleted at the very end,
    // after the popup that uses them is gone.
    HFONT font =
        CreateFontW(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, RUSSIAN_CHARSET, 0, 0, 0, 0, L"Tahoma");
    HFONT bold =
        CreateFontW(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, RUSSIAN_CHARSET, 0, 0, 0, 0, L"Tahoma");

    // The library as the host has it: initialised, its dictionary open, a sentence checked.
    WORD handle = 0;
    HostResult result = {};
    const std::string text = velt::test::Cp1251(
        "Вчера вечером мы с братом долго гуляли по старому парку возле реки и разговаривали о "
        "том как быстро летит время как меняются люди вокруг нас как трудно бывает найти "
        "хороших друзей и как важно беречь тех кто рядом с нами потому что без них жизнь "
        "становится скучной и пустой а вечера кажутся длинными и холодными даже летом когда "
        "солнце садится поздно и птицы поют долго.");
    const HostBlock block{static_cast<WORD>(text.size()), 0, 1, text.c_str()};
    // Brings a loaded library to the state the popup needs: a handle, a dictionary and one checked
    // sentence. It runs again after the library is reloaded, because the old handle and result
    // ended with the first copy.
    const auto start = [&]() {
        const HostChars chars = {{183, 15, 173, 45, 151, 150, 133, 0, 13, 13}};
        char names[6 * 41] = {};
        HostSets sets = {3, 3, names};
        ASSERT_EQ(Bind<InitProc>("GramInit")(&handle, &chars, &sets, nullptr), 0);
        WORD language = 1049;
        ASSERT_EQ(
            Bind<OpenMdtProc>("GramOpenMdt")(handle, AnsiPath(lex).c_str(), &language, 0, nullptr),
            0);
        const BYTE options[4] = {0, 0, 1, 1};
        ASSERT_EQ(Bind<CheckProc>("GramCheck")(handle, 1, options, &block, &result), 1);
    };
    start();
    auto explain = Bind<ExplainProc>("GramExplainDlg");
    auto information = Bind<InformationProc>("GramGetErrorInformation");

    // The error's rule, beside the host's window at the rectangle given.
    const RECT beside = {300, 320, 780, 580};
    ASSERT_EQ(explain(handle, &block, &result, 0, owner, &beside, font, bold, 1), 0);
    HWND popup = ExplanationPopup();
    ASSERT_NE(popup, nullptr);
    // Ownership keeps the popup above the host's window and ties its life to it.
    EXPECT_EQ(GetWindow(popup, GW_OWNER), owner);
    WCHAR title[64] = {};
    GetWindowTextW(popup, title, 64);
    EXPECT_EQ(std::wstring(title), L"Грамматические пояснения");
    RECT placed = {};
    GetWindowRect(popup, &placed);
    EXPECT_TRUE(EqualRect(&placed, &beside));
    HWND list = GetDlgItem(popup, 1004);
    ASSERT_NE(list, nullptr);
    // Lets the popup lay out and paint before its list is read.
    PumpMessages();
    std::vector<std::wstring> lines = ListLines(list);
    ASSERT_GE(lines.size(), 2u);
    // The label names the rule of error 0 (the style rules' finding on this sentence comes first).
    WCHAR ruleName[64] = {};
    ASSERT_EQ(information(handle, &result, 0, ruleName, nullptr, nullptr, 0, nullptr), 0);
    EXPECT_EQ(lines[0], L"Правило: " + std::wstring(ruleName));
    // The explanation's first paragraph, wrapped: its words in order over the lines after the
    // label line, up to the first blank line.
    int length = 0;
    // Two calls: the first, with no buffer, gives the length; the second fills a string of that
    // size. The cut at the first null afterwards makes the result right whether or not the length
    // counts the terminator.
    ASSERT_EQ(information(handle, &result, 0, nullptr, nullptr, &length, 0, nullptr), 0);
    std::wstring paragraph(static_cast<size_t>(length), L'\0');
    ASSERT_EQ(information(handle, &result, 0, nullptr, nullptr, &length, 0, paragraph.data()), 0);
    paragraph.resize(wcslen(paragraph.c_str()));
    std::wstring joined;
    size_t at = 1;
    for (; at < lines.size() && lines[at] != L" "; ++at)
        joined += (joined.empty() ? L"" : L" ") + lines[at];
    // Reduces runs of spaces to one and trims both ends. Wrapping drops the spaces at a line's end
    // and the join above puts one back, so the original text has to be brought to the same form
    // before they are compared.
    const auto squeezed = [](std::wstring s) {
        std::wstring out;
        for (wchar_t c : s)
            if (c != L' ' || (!out.empty() && out.back() != L' ')) out += c;
        while (!out.empty() && out.back() == L' ')
            out.pop_back();
        return out;
    };
    EXPECT_EQ(joined, squeezed(paragraph));
    EXPECT_GT(lines.size(), 2u) << "one line of label and one of explanation at this width";
#ifdef VELT_SCREENSHOT_DIR
    EXPECT_TRUE(SaveWindowImage(popup, ScreenshotPath("GrammarExplanation")));
#endif

    // Create flag 0 with the window made: nothing changes.
    ASSERT_EQ(explain(handle, nullptr, &result, 1, owner, &beside, font, bold, 0), 0);
    // The call before asked for error 1, but with create 0 the open window keeps showing the label
    // of error 0.
    EXPECT_EQ(ListLines(list)[0], lines[0]);

    // Moved and resized by the user, closed, and opened again for another rule: at its last place.
    SetWindowPos(popup, nullptr, 120, 140, 420, 260, SWP_NOZORDER | SWP_NOACTIVATE);
    PumpMessages();
    SendMessageW(popup, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(popup));
    // The rectangle is passed again, yet the popup opens where the user left it: the remembered
    // place wins over the argument.
    ASSERT_EQ(explain(handle, nullptr, &result, 1, owner, &beside, font, bold, 1), 0);
    popup = ExplanationPopup();
    ASSERT_NE(popup, nullptr);
    GetWindowRect(popup, &placed);
    // Position and size turned into edges: 120 + 420 = 540 and 140 + 260 = 400.
    const RECT last = {120, 140, 540, 400};
    EXPECT_TRUE(EqualRect(&placed, &last));
    list = GetDlgItem(popup, 1004);
    const std::vector<std::wstring> other = ListLines(list);
    ASSERT_FALSE(other.empty());
    EXPECT_NE(other[0], lines[0]);
    EXPECT_EQ(other[0].rfind(L"Правило: ", 0), 0u);
    // The open window shows the error's rule when asked for it.
    ASSERT_EQ(explain(handle, &block, &result, 0, owner, &beside, font, bold, 1), 0);
    // Read through the same list handle as before, so the open popup was filled anew and not
    // replaced by a second window.
    EXPECT_EQ(ListLines(list)[0], lines[0]);
    // There is no error 9 in the record, so with a text block the index is out of range and
    // answers 13.
    EXPECT_EQ(explain(handle, &block, &result, 9, owner, &beside, font, bold, 1), 13);

    // Terminated with the popup open: the popup goes first, and the library can be unloaded
    // and loaded again with the window's class.
    ASSERT_EQ(Bind<HandleProc>("GramTerminate")(handle, nullptr), 0);
    // The window is gone before the library is unloaded; its window procedure is code in that
    // library, and a message after the unload would jump into freed memory.
    EXPECT_FALSE(IsWindow(popup));
    ASSERT_TRUE(FreeLibrary(module_));
    // Cleared at once, so that if the load below fails, TearDown does not free the same module a
    // second time.
    module_ = nullptr;
    PumpMessages();
    module_ = LoadLibraryExA(AnsiPath(dll_).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    ASSERT_NE(module_, nullptr);
    start();
    // The address bound earlier belonged to the unloaded copy, so the function is looked up again
    // in the new one.
    explain = Bind<ExplainProc>("GramExplainDlg");
    ASSERT_EQ(explain(handle, nullptr, &result, 0, owner, nullptr, font, bold, 1), 0);
    popup = ExplanationPopup();
    ASSERT_NE(popup, nullptr);
    // No rectangle: the lower right part of the owner.
    RECT ownerRect = {};
    GetWindowRect(owner, &ownerRect);
    GetWindowRect(popup, &placed);
    // Placed from the owner's edges. For an owner from 40 to 800 across and 40 to 600 down, the
    // left edge is 40 + 760 / 3 = 293 and the bottom edge is 600 - 5 = 595.
    EXPECT_EQ(placed.left, ownerRect.left + (ownerRect.right - ownerRect.left) / 3);
    EXPECT_EQ(placed.bottom, ownerRect.bottom - 5);
    PumpMessages();
    // Without a block the index is a rule number: rule 0.
    EXPECT_EQ(ListLines(GetDlgItem(popup, 1004))[0], L"Правило: Длина предложения");
    ASSERT_EQ(Bind<HandleProc>("GramTerminate")(handle, nullptr), 0);
    EXPECT_FALSE(IsWindow(popup));

    DestroyWindow(owner);
    DeleteObject(font);
    DeleteObject(bold);
}

TEST_F(SyntaxerHost, TheExplanationsParagraphsStandApartByBlankLines) {
    std::vector<velt::test::GramMessageEntry> messages = velt::test::PlaceholderMessages();
    messages[0].head = velt::test::GramRuleHead(0, 0, "Length:");
    // A backslash and the digit 2, two characters in the data, mark the end of a paragraph. One
    // mark gives one blank line and two in a row give two, so the third paragraph stands two blank
    // lines below the second.
    messages[0].explanation = "First paragraph.\\2Second one\\2\\2Third";
    velt::test::GramDictWriter writer = velt::gram::GrammarDictionary();
    writer.Set("MESS_R", velt::test::EncodeMessageSection(messages));
    const std::string lex = scratch_.file("paragraphs.lex");
    ASSERT_TRUE(velt::test::SaveBytes(lex, writer.Build()));
    const HostChars chars = {{183, 15, 173, 45, 151, 150, 133, 0, 13, 13}};
    char names[6 * 41] = {};
    HostSets sets = {3, 3, names};
    WORD handle = 0;
    ASSERT_EQ(Bind<InitProc>("GramInit")(&handle, &chars, &sets, nullptr), 0);
    WORD language = 1049;
    ASSERT_EQ(
        Bind<OpenMdtProc>("GramOpenMdt")(handle, AnsiPath(lex).c_str(), &language, 0, nullptr), 0);
    HWND owner = CreateWindowExW(0, L"STATIC", L"Host", WS_OVERLAPPEDWINDOW, 40, 40, 600, 400,
                                 nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    // An empty record is enough, because no block is passed and the index is then taken as the
    // rule's number and not looked up among errors.
    const HostResult result = {};
    const RECT beside = {100, 100, 500, 300};
    // Without a text block the index is the rule's number.
    ASSERT_EQ(Bind<ExplainProc>("GramExplainDlg")(handle, nullptr, &result, 0, owner, &beside,
                                                  nullptr, nullptr, 1),
              0);
    HWND popup = ExplanationPopup();
    ASSERT_NE(popup, nullptr);
    const std::vector<std::wstring> lines = ListLines(GetDlgItem(popup, 1004));
    // The whole list in order: the label loses the colon that the stored heading ends with, and
    // each blank line is a single space.
    EXPECT_EQ(lines, std::vector<std::wstring>({L"Правило: Length", L"First paragraph.", L" ",
                                                L"Second one", L" ", L" ", L"Third"}));
    ASSERT_EQ(Bind<HandleProc>("GramTerminate")(handle, nullptr), 0);
    EXPECT_FALSE(IsWindow(popup));
    DestroyWindow(owner);
}

// What the timer read of the statistics dialog before it pressed OK.
struct StatsDialogSeen {
    // An empty list also means that the dialog has not been read yet; the timer callback uses that
    // to tell its first tick from its second.
    std::vector<std::wstring> labels;
    std::vector<std::wstring> values;
    std::wstring help;
    bool screenshot = false;
};
StatsDialogSeen g_statsSeen;

std::wstring ItemText(HWND dialog, int id) {
    // Room for 127 characters and the null; a longer control text would be cut.
    WCHAR text[128] = {};
    GetDlgItemTextW(dialog, id, text, 128);
    return text;
}

// Works over two ticks while GramStatsDlg blocks in its own message loop: the first visible tick
// reads the texts, the next one takes the picture and presses OK.
void CALLBACK ReadStatsDialog(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = FindWindowW(nullptr, L"Статистика удобочитаемости");
    if (!dialog || !IsWindowVisible(dialog)) return; // not shown yet
    if (g_statsSeen.labels.empty()) {
        // Fourteen labels but eleven values: some labels, such as the first one, are headings with
        // no value beside them.
        for (int id = 100; id <= 113; ++id)
            g_statsSeen.labels.push_back(ItemText(dialog, id));
        for (int id = 115; id <= 125; ++id)
            g_statsSeen.values.push_back(ItemText(dialog, id));
        g_statsSeen.help = ItemText(dialog, 127);
        return; // the picture at the next tick, once the dialog has painted
    }
    // Stopped before the picture is saved, so that a further tick cannot come in and press OK
    // again.
    KillTimer(nullptr, timer);
#ifdef VELT_SCREENSHOT_DIR
    g_statsSeen.screenshot = SaveWindowImage(dialog, ScreenshotPath("ReadabilityStatistics"));
#endif
    // Posted and not sent, so the callback returns first and the dialog closes from its own
    // message loop.
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
}

TEST_F(SyntaxerHost, TheReadabilityStatisticsDialogShowsTheValues) {
    const HostChars chars = {{183, 15, 173, 45, 151, 150, 133, 0, 13, 13}};
    char names[6 * 41] = {};
    HostSets sets = {3, 3, names};
    WORD handle = 0;
    ASSERT_EQ(Bind<InitProc>("GramInit")(&handle, &chars, &sets, nullptr), 0);
    const std::string lex = scratch_.file("rugram.lex");
    ASSERT_TRUE(velt::test::SaveBytes(lex, velt::gram::GrammarDictionary().Build()));
    WORD language = 1049;
    ASSERT_EQ(
        Bind<OpenMdtProc>("GramOpenMdt")(handle, AnsiPath(lex).c_str(), &language, 0, nullptr), 0);
    ASSERT_EQ(Bind<HandleProc>("GramInitStats")(handle, nullptr), 0);
    const std::string text = velt::test::Cp1251("Мама мыла раму. Папа читал интересную газету.");
    const BYTE options[4] = {0, 0, 1, 1};
    // Walks the two sentences as a host does, adding each to the statistics that the dialog will
    // show.
    for (WORD start = 0; start < text.size();) {
        const HostBlock block{static_cast<WORD>(text.size()), start, 1, text.c_str()};
        HostResult result = {};
        ASSERT_LE(Bind<CheckProc>("GramCheck")(handle, 1, options, &block, &result), 1);
        ASSERT_EQ(Bind<AddStatsProc>("GramAddStats")(handle, &result, nullptr), 0);
        if (result.next == 0) break;
        start = static_cast<WORD>(start + result.next);
    }
    char statistics[1100] = {};
    WORD pairs = 0;
    ASSERT_EQ(Bind<StatsProc>("GramStats")(handle, 0, &pairs, statistics, nullptr), 0);
    std::vector<std::wstring> expected;
    // Goes through the 22 strings and keeps those at odd places, which are the values. The
    // expected column comes from GramStats, so the test proves that the dialog and the call agree.
    for (size_t at = 0, k = 0; k < 22; ++k) {
        const std::string piece = statistics + at;
        at += piece.size() + 1;
        if (k % 2 == 0) continue;
        WCHAR wide[64] = {};
        MultiByteToWideChar(1251, 0, piece.c_str(), -1, wide, 64);
        expected.push_back(wide);
    }

    HWND owner = CreateWindowExW(0, L"STATIC", L"Host", WS_OVERLAPPEDWINDOW, 40, 40, 600, 400,
                                 nullptr, nullptr, nullptr, nullptr);
    g_statsSeen = StatsDialogSeen();
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, ReadStatsDialog);
    // Without the timer nothing would press OK and the next call would not return, so a failed
    // SetTimer has to stop the test here.
    ASSERT_NE(timer, 0u);
    EXPECT_EQ(Bind<StatsDlgProc>("GramStatsDlg")(handle, owner, 0, nullptr), 0);
    // Covers the case where the dialog ended before the callback could stop the timer itself.
    KillTimer(nullptr, timer);
    ASSERT_EQ(g_statsSeen.labels.size(), 14u) << "the dialog was not seen";
    EXPECT_EQ(g_statsSeen.labels[0], L"Всего в тексте:");
    EXPECT_EQ(g_statsSeen.labels[1], L"Слов");
    EXPECT_EQ(g_statsSeen.labels[12], L"Число сложных фраз (в %)");
    EXPECT_EQ(g_statsSeen.labels[13], L"Благозвучие (0-100)");
    EXPECT_EQ(g_statsSeen.help, L"&Справка");
    EXPECT_EQ(g_statsSeen.values, expected);
    // Counted by hand from the text: 3 words in the first sentence and 4 in the second make 7.
    // This ties the shown figures to the text and not just to GramStats.
    EXPECT_EQ(g_statsSeen.values[0], L"7"); // words
    EXPECT_EQ(g_statsSeen.values[3], L"2"); // sentences
#ifdef VELT_SCREENSHOT_DIR
    EXPECT_TRUE(g_statsSeen.screenshot);
#endif
    EXPECT_EQ(Bind<HandleProc>("GramTerminate")(handle, nullptr), 0);
    DestroyWindow(owner);
}

// The list keeps a pointer to the rule's record as the item's data, and the test reads the record
// in place because both run in one process. The pointer is used while the dialog is open.
const velt::gram::GramRuleListItem* ListItem(HWND dialog, int list, int index) {
    return reinterpret_cast<const velt::gram::GramRuleListItem*>(
        SendMessageW(GetDlgItem(dialog, list), LB_GETITEMDATA, index, 0));
}

TEST_F(SyntaxerHost, TheOptionsDialogEditsTheRulesUntilOK) {
    const HostChars chars = {{183, 15, 173, 45, 151, 150, 133, 0, 13, 13}};
    char names[6 * 41] = {};
    HostSets sets = {3, 3, names};
    WORD handle = 0;
    ASSERT_EQ(Bind<InitProc>("GramInit")(&handle, &chars, &sets, nullptr), 0);
    const std::string lex = scratch_.file("rugram.lex");
    ASSERT_TRUE(velt::test::SaveBytes(lex, velt::gram::GrammarDictionary().Build()));
    WORD language = 1049;
    ASSERT_EQ(
        Bind<OpenMdtProc>("GramOpenMdt")(handle, AnsiPath(lex).c_str(), &language, 0, nullptr), 0);
    HWND owner = CreateWindowExW(0, L"STATIC", L"Host", WS_OVERLAPPEDWINDOW, 40, 40, 700, 500,
                                 nullptr, nullptr, nullptr, nullptr);
    auto options = Bind<OptionsDlgProc>("GramOptionsDlg");
    // Runs one showing of the dialog with its script. Checking that the script was used up catches
    // a dialog that closed before its last step, in which case the later expectations did not run.
    const auto run = [&](std::vector<std::function<void(HWND)>> steps, WORD* ruleSet) {
        g_options = OptionsScript{std::move(steps), 0};
        const UINT_PTR timer = SetTimer(nullptr, 0, 50, RunOptionsStep);
        const WORD answer = options(handle, ruleSet, nullptr, 0, owner, 0, nullptr, nullptr);
        KillTimer(nullptr, timer);
        EXPECT_EQ(g_options.next, g_options.steps.size()) << "the dialog ended early";
        return answer;
    };

    // Rule set 1: the first grammar rule switched, 300 typed as the longest sentence, OK.
    int firstOn = -1;
    std::wstring limitShown;
    WORD ruleSet = 1;
    const WORD confirmed =
        run({[&](HWND d) {
                 // Six entries, three built-in sets and three user sets, with the set passed in by
                 // the caller already selected.
                 EXPECT_EQ(SendDlgItemMessageW(d, 101, CB_GETCOUNT, 0, 0), 6);
                 EXPECT_EQ(SendDlgItemMessageW(d, 101, CB_GETCURSEL, 0, 0), 1);
                 EXPECT_GT(SendDlgItemMessageW(d, 104, LB_GETCOUNT, 0, 0), 0);
                 EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, 104)));
                 EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, 105)));
                 for (int box = 117; box <= 119; ++box)
                     EXPECT_GT(SendDlgItemMessageW(d, box, CB_GETCOUNT, 0, 0), 0) << box;
                 EXPECT_EQ(ItemText(d, 106), L"&Начальная установка");
                 limitShown = ItemText(d, 120);
                 // The style list, then the grammar list again.
                 SendDlgItemMessageW(d, 103, BM_CLICK, 0, 0);
                 EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, 105)));
                 EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, 104)));
                 SendDlgItemMessageW(d, 102, BM_CLICK, 0, 0);
                 firstOn = ListItem(d, 104, 0)->on;
                 // Setting the selection by a message sends no notification, so the selection
                 // change is sent by hand. That notification is what switches the rule on or off.
                 SendDlgItemMessageW(d, 104, LB_SETCURSEL, 0, 0);
                 Command(d, 104, LBN_SELCHANGE);
                 EXPECT_EQ(ListItem(d, 104, 0)->on, firstOn ? 0 : 1);
                 // Above what the dialog keeps: the next showing displays 255 in this box, so 300
                 // is brought down to 255.
                 SetDlgItemTextW(d, 120, L"300");
             },
             [](HWND d) { RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN); },
             [&](HWND d) {
#ifdef VELT_SCREENSHOT_DIR
                 EXPECT_TRUE(SaveWindowImage(d, ScreenshotPath("GrammarOptions")));
#endif
                 // The OK button, which ends the dialog with 0; Cancel ends it with 15.
                 Command(d, 107, BN_CLICKED);
             }},
            &ruleSet);
    EXPECT_EQ(confirmed, 0);
    EXPECT_EQ(ruleSet, 1);
    EXPECT_FALSE(limitShown.empty());

    // Again: the change and 255 kept; set 0 does not have the change; a reset then Cancel.
    WORD again = 1;
    EXPECT_EQ(run({[&](HWND d) {
                      EXPECT_EQ(ItemText(d, 120), L"255");
                      EXPECT_EQ(ListItem(d, 104, 0)->on, firstOn ? 0 : 1);
                      // Moves to set 0 and back. The rule there still has its first state, so the
                      // edit was stored in set 1 alone.
                      SendDlgItemMessageW(d, 101, CB_SETCURSEL, 0, 0);
                      Command(d, 101, CBN_SELCHANGE);
                      EXPECT_EQ(ListItem(d, 104, 0)->on, firstOn);
                      SendDlgItemMessageW(d, 101, CB_SETCURSEL, 1, 0);
                      Command(d, 101, CBN_SELCHANGE);
                      // The button puts the shown set back to its initial values, the limit
                      // included, and is then disabled. Cancel follows, and the next showing still
                      // has 255, so the reset was dropped with the dialog.
                      SendDlgItemMessageW(d, 106, BM_CLICK, 0, 0);
                      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, 106)));
                      EXPECT_EQ(ItemText(d, 120), limitShown);
                      Command(d, IDCANCEL, BN_CLICKED);
                  }},
                  &again),
              15);

    // Cancelled: still 255; "abc" typed and OK keeps it.
    EXPECT_EQ(run({[&](HWND d) {
                      EXPECT_EQ(ItemText(d, 120), L"255");
                      // Text that is not a number: OK still answers 0, and the last showing finds
                      // the earlier 255 in the box.
                      SetDlgItemTextW(d, 120, L"abc");
                      Command(d, 107, BN_CLICKED);
                  }},
                  &again),
              0);
    EXPECT_EQ(run({[&](HWND d) {
                      EXPECT_EQ(ItemText(d, 120), L"255");
                      Command(d, IDCANCEL, BN_CLICKED);
                  }},
                  &again),
              15);
    EXPECT_EQ(Bind<HandleProc>("GramTerminate")(handle, nullptr), 0);
    DestroyWindow(owner);
}

// The options dialog's explanation: made by the dialog, owned by it and registered with the
// grammar object, so the host's call that would make none (create 0) finds it.
TEST_F(SyntaxerHost, TheOptionsDialogExplainsTheFocusedRuleInAWindowItOwns) {
    const HostChars chars = {{183, 15, 173, 45, 151, 150, 133, 0, 13, 13}};
    char names[6 * 41] = {};
    HostSets sets = {3, 3, names};
    WORD handle = 0;
    ASSERT_EQ(Bind<InitProc>("GramInit")(&handle, &chars, &sets, nullptr), 0);
    const std::string lex = scratch_.file("rugram.lex");
    ASSERT_TRUE(velt::test::SaveBytes(lex, velt::gram::GrammarDictionary().Build()));
    WORD language = 1049;
    ASSERT_EQ(
        Bind<OpenMdtProc>("GramOpenMdt")(handle, AnsiPath(lex).c_str(), &language, 0, nullptr), 0);
    HWND owner = CreateWindowExW(0, L"STATIC", L"Host", WS_OVERLAPPEDWINDOW, 40, 40, 700, 500,
                                 nullptr, nullptr, nullptr, nullptr);
    // Windows-1251 has one byte for each character, so the byte count is enough room for the wide
    // text. The string is then cut to the count the conversion returns.
    const auto wide = [](const char* text) {
        std::wstring out(std::strlen(text), L'\0');
        const int n = MultiByteToWideChar(1251, 0, text, static_cast<int>(out.size()), out.data(),
                                          static_cast<int>(out.size()));
        out.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return out;
    };
    // Compares the end alone, because a label line has a fixed word in front of the rule's name.
    // The size test keeps the subtraction from wrapping round on a short line.
    const auto endsWith = [](const std::wstring& line, const std::wstring& tail) {
        return line.size() >= tail.size() &&
               line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
    };
    std::wstring firstName;
    g_options = OptionsScript{
        {[&](HWND d) {
            EXPECT_EQ(ExplanationPopup(), nullptr);
            // The first limit box has the focus; no window is shown, so nothing opens.
            Command(d, 117, CBN_SETFOCUS);
            EXPECT_EQ(ExplanationPopup(), nullptr);
            // Presses the dialog's button for the explanation. The focus is in the first limit box
            // at that moment, so the popup must show that box's rule.
            Command(d, 108, BN_CLICKED);
            HWND popup = ExplanationPopup();
            EXPECT_NE(popup, nullptr);
            // Cancels before leaving, because a step that simply returned would leave the modal
            // dialog open with no step to close it.
            if (!popup) return Command(d, IDCANCEL, BN_CLICKED);
            // The dialog, not the host's window, is the owner in this case, and the popup
            // therefore disappears with the dialog.
            EXPECT_EQ(GetWindow(popup, GW_OWNER), d);
            const std::vector<std::wstring> lines = ListLines(GetDlgItem(popup, 1004));
            EXPECT_TRUE(!lines.empty() && endsWith(lines[0], L"rule 2.0"));
            // The popup is shown: the focus moving to the grammar list shows its rule.
            firstName = wide(ListItem(d, 104, 0)->name);
            SendDlgItemMessageW(d, 104, LB_SETCURSEL, 0, 0);
            Command(d, 104, LBN_SELCHANGE);
            const std::vector<std::wstring> shown = ListLines(GetDlgItem(popup, 1004));
            EXPECT_TRUE(!shown.empty() && endsWith(shown[0], firstName));
            EXPECT_EQ(ExplanationPopup(), popup); // the same popup, no second one
            Command(d, IDCANCEL, BN_CLICKED);
        }},
        0};
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, RunOptionsStep);
    WORD ruleSet = 1;
    EXPECT_EQ(Bind<OptionsDlgProc>("GramOptionsDlg")(handle, &ruleSet, nullptr, 0, owner, 0,
                                                     nullptr, nullptr),
              15);
    KillTimer(nullptr, timer);
    // Here too an early end of the dialog would let the checks inside the step go unrun.
    EXPECT_EQ(g_options.next, g_options.steps.size()) << "the dialog ended early";
    PumpMessages();
    // The window went with its owner; the object stays registered: create 0 makes nothing.
    EXPECT_EQ(ExplanationPopup(), nullptr);
    HostResult result = {};
    auto explain = Bind<ExplainProc>("GramExplainDlg");
    // Succeeds without making a window: create 0 acts on what is already there and opens nothing
    // new.
    EXPECT_EQ(explain(handle, nullptr, &result, 0, owner, nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(ExplanationPopup(), nullptr);
    // Asked to show, the same object opens its popup again, beside the host now.
    EXPECT_EQ(explain(handle, nullptr, &result, 0, owner, nullptr, nullptr, nullptr, 1), 0);
    HWND again = ExplanationPopup();
    ASSERT_NE(again, nullptr);
    // The owner changed from the closed dialog to the host's window, so the object takes the owner
    // of each new opening.
    EXPECT_EQ(GetWindow(again, GW_OWNER), owner);
    EXPECT_EQ(Bind<HandleProc>("GramTerminate")(handle, nullptr), 0);
    EXPECT_FALSE(IsWindow(again));
    DestroyWindow(owner);
}

} // namespace

// Phases 1 and 2 over the real rugram.lex as a host sees them: each error's rule name, message,
// kind and replacement, and the correct sentence beside it giving none.
TEST_F(SyntaxerHost, TokenClassAndStyleErrorsOfRealSentences) {
    const char* given = std::getenv("VELT_RUGRAM_LEX");
    const std::string lex = given && given[0] ? given : VELT_RUGRAM_LEX_DEFAULT;
    if (!std::filesystem::exists(lex)) GTEST_SKIP() << lex << " is not built (./build.sh dict)";
    auto init = Bind<InitProc>("GramInit");
    auto openMdt = Bind<OpenMdtProc>("GramOpenMdt");
    auto check = Bind<CheckProc>("GramCheck");
    auto getError = Bind<GetErrorProc>("GramGetError");
    auto information = Bind<InformationProc>("GramGetErrorInformation");
    auto closeMdt = Bind<HandleOnlyProc>("GramCloseMdt");
    auto terminate = Bind<HandleProc>("GramTerminate");
    const HostChars chars = {{183, 15, 173, 45, 151, 150, 133, 0, 13, 13}};
    char names[6 * 41] = {};
    HostSets sets = {3, 3, names};
    WORD handle = 0;
    ASSERT_EQ(init(&handle, &chars, &sets, nullptr), 0);
    WORD language = 1049;
    ASSERT_EQ(openMdt(handle, AnsiPath(lex).c_str(), &language, 0, nullptr), 0);

    // "rule name|kind|message|replacement" of each error, in the host's order.
    const auto errorsOf = [&](const char* utf8) {
        const std::string text = velt::test::Cp1251(utf8);
        const HostBlock block{static_cast<WORD>(text.size()), 0, 1, text.c_str()};
        const BYTE options[4] = {0, 0, 1, 1};
        HostResult result = {};
        std::vector<std::string> out;
        if (check(handle, 1, options, &block, &result) > 1)
            return std::vector<std::string>{"fails"};
        const int count = result.classCounts[0] + result.classCounts[1] + result.classCounts[2];
        for (WORD i = 0; i < count; ++i) {
            std::vector<BYTE> buffer(3077, 0);
            // An error that cannot be described still gives a row, so it shows up as a difference
            // and does not vanish from the count.
            if (getError(handle, &block, &result, i, buffer.data()) != 0) {
                out.push_back("no error");
                continue;
            }
            HostVariant v;
            // Just the first variant, which starts at byte 8 of the buffer; further variants are
            // not compared here.
            std::memcpy(&v, buffer.data() + 8, sizeof v);
            WCHAR name[64] = {};
            EXPECT_EQ(information(handle, &result, i, name, nullptr, nullptr, 0, nullptr), 0);
            char narrow[128] = {};
            // Converted to Windows-1251 to match the message, which the library returns in that
            // code page, so that a row is in one encoding throughout.
            WideCharToMultiByte(1251, 0, name, -1, narrow, sizeof narrow, nullptr, nullptr);
            std::string row = std::string(narrow) + "|" + std::to_string(v.kind) + "|" +
                              (v.message ? v.message : "");
            // The replacement is added for kinds of 2 and above, and just from the first edit.
            // Rows of kinds 0 and 1 therefore end with the message.
            if (v.kind >= 2 && v.editCount > 0 && v.edits[0].text)
                row += "|" + std::string(v.edits[0].text);
            out.push_back(row);
        }
        return out;
    };
    // The expected rows are written in UTF-8 and brought to the library's code page, the form that
    // errorsOf returns.
    const auto rows = [](std::initializer_list<const char*> utf8) {
        std::vector<std::string> out;
        for (const char* r : utf8)
            out.push_back(velt::test::Cp1251(r));
        return out;
    };
    // A sentence and the full list of its errors in order, empty for a correct one. "Вопреки нему
    // мы успели." expects one row with four parts: the rule's name, kind 2, the message, and "ему"
    // as the new text.
    struct Case {
        const char* sentence;
        std::vector<std::string> errors;
    } cases[] = {
        {"москва большая.", rows({"Классы слов|1|Имя собственное пишется с заглавной буквы"})},
        {"Мы были в Москве.", {}},
        {"Это сказал Пушкин.", {}},
        {"доМ стоит.", rows({"Классы слов|1|В слове заглавная буква стоит не на месте"})},
        {"сегодня1 тепло.", rows({"Классы слов|1|В слове цифра стоит рядом с буквами",
                                  "Цифра вместо знака|2|Цифра {1} вместо знака {!}: набрано без "
                                  "клавиши Shift|!"})},
        {"пол-часа прошло.",
         rows({"Классы слов|1|\"Пол\" с существительным пишется слитно или через дефис"})},
        {"поляблока съел.",
         rows({"Классы слов|1|\"Пол\" перед гласной в слове пишется через дефис"})},
        {"Он пришёл во-время.",
         rows({"Классы слов|1|Слово пишется слитно", "Форма слова|1|Сомнительное сложное слово"})},
        {"Рассмотрение вопроса улучшения качества подготовки специалистов завершено.",
         rows({"Цепочка родительных падежей|1|Больше {3} существительных в родительном падеже "
               "подряд: перестройте фразу"})},
        {"Рассмотрение вопроса завершено.", {}},
        {"Мы шли по дороге через лес вдоль реки до моста.",
         rows({"Цепочка именных групп|1|Больше {3} предложных групп подряд: перестройте фразу"})},
        {"Мы шли по дороге до моста.", {}},
        {"Очень красивый.",
         rows({"Нет существительного|0|Проверьте предложение: нет главного слова"})},
        {"Он живёт доме.",
         rows({"Пропущенный предлог|1|Слово {доме} в предложном падеже без предлога"})},
        {"Вопреки нему мы успели.",
         rows({"Местоимение после предлога|2|Пишите {ему} вместо {нему}|ему"})},
        {"Вопреки ему мы успели.", {}},
        // «к ему», «с им»: ru.lex reads «к» and «с» as nouns too (the letters' names), and the
        // phrase analysis takes them so; other prepositions show the н-less form instead.
        {"Я шёл за ей.", rows({"Местоимение после предлога|2|Пишите {ней} вместо {ей}|ней"})},
        {"Я ушёл от его.",
         rows({"Местоимение после предлога|1|После предлога {от}, возможно, нужна форма с \"н\""})},
        {"Я шёл за ней.", {}},
        {"Я ушёл от него.", {}},
        // Rule 7's compound: «в интернета-магазине» is read as two parts that do not agree (unit
        // class 12, "Сомнительная форма слова"), so the first part's case shows in a compound
        // whose parts agree.
        {"Я видел сайт интернета-магазина.",
         rows({"Форма слова|2|Вместо {интернета-магазина} пишите {интернет-магазина}|"
               "интернет-магазина"})},
        {"Я видел сайт интернет-магазина.", {}},
        // A noun and a numeral agree as one word: rule 7 reads the noun's plural.
        {"Купи молоко-два.",
         rows({"Форма слова|1|Сложное слово с числительным не образует множественного числа"})},
        {"Прошёл день-два.", {}},
        {"Он пришёл для играть.", rows({"Предлог перед глаголом|0|После предлога стоит глагол"})},
        {"Он пришёл для работы.", {}},
        {"После поговорим.", {}},
        {"Дом, который построил отец, который жил у моря, который шумит.",
         rows({"Много слов \"который\"|0|Слишком много слов \"который\" и \"чей\" в одном "
               "предложении"})},
        {"Дом, который построил отец, который жил у моря.", {}},
    };
    // One handle serves all the cases, and an EXPECT lets the remaining sentences run after one
    // differs.
    for (const Case& c : cases)
        EXPECT_EQ(errorsOf(c.sentence), c.errors) << c.sentence;
    EXPECT_EQ(closeMdt(handle), 0);
    EXPECT_EQ(terminate(handle, nullptr), 0);
}
