// syntaxer.dll's phase 3 as a host meets it: the library loaded by its full path from a folder
// of its own, rugram.lex (with ru.lex beside it) opened, each sentence of the real-sentence table
// checked in mode 1 and its errors read with GramGetError and GramGetErrorInformation.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/gram_context_sentences.h"
#include "store/writers/scratch.h"

namespace {

// Passed to the library by address, so the layout is part of the contract: three 16-bit fields
// fill bytes 0 to 5, two bytes of padding follow, and the pointer starts at byte 8, which makes 16
// bytes in a 64-bit build.
struct ContextBlock {
    WORD length;
    WORD start;
    SHORT lastBlock;
    const char* text;
};
static_assert(sizeof(ContextBlock) == 16);
// The two counts go in and the names come back through the pointer, so the caller must supply the
// buffer before GramInit is called.
struct ContextSets {
    WORD builtin;
    WORD user;
    char* names;
};
using InitProc = WORD (*)(WORD*, const BYTE*, ContextSets*, void*);
using OpenMdtProc = WORD (*)(WORD, const char*, WORD*, WORD, void*);
using HandleProc = WORD (*)(WORD, void*);
using HandleOnlyProc = WORD (*)(WORD);
using CheckProc = WORD (*)(WORD, WORD, const BYTE*, const ContextBlock*, BYTE*);
using GetErrorProc = WORD (*)(WORD, const ContextBlock*, const BYTE*, WORD, BYTE*);
using InformationProc = WORD (*)(WORD, const BYTE*, WORD, WCHAR*, WCHAR*, int*, int, WCHAR*);
using SetProc = WORD (*)(WORD, WORD, void*);

// A Unix absolute path gets the drive that Wine maps to the root, so "/tmp/a.lex" becomes
// "Z:\tmp\a.lex". A path that does not start with a slash gets no drive, and just its slashes are
// turned.
std::string WindowsPath(const std::string& path) {
    std::string out;
    if (!path.empty() && path[0] == '/') out = "Z:";
    for (char c : path)
        out += c == '/' ? '\\' : c;
    return out;
}

// Gives each test its own folder, library copy and handle, so an options file written by one test
// is not found by another.
class SyntaxerContext : public ::testing::Test {
protected:
    void SetUp() override {
        // An environment variable that is set but empty counts as unset and falls back to the
        // built-in default path.
        const char* given = std::getenv("VELT_RUGRAM_LEX");
        lex_ = given && given[0] ? given : VELT_RUGRAM_LEX_DEFAULT;
        // The skip leaves SetUp before the library is loaded, so module_ is still null when
        // TearDown runs.
        if (!std::filesystem::exists(lex_))
            GTEST_SKIP() << lex_ << " is not built (./build.sh dict)";
        const std::filesystem::path folder = scratch_.path() / "bin";
        std::filesystem::create_directories(folder);
        const std::string dll = (folder / "syntaxer.dll").string();
        std::filesystem::copy_file(VELT_SYNTAXER_PATH, dll);
        // With a full path this flag makes Windows look for the library's own dependencies from
        // the library's folder instead of from the test program's folder.
        module_ = LoadLibraryExA(WindowsPath(dll).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        ASSERT_NE(module_, nullptr);
        ini_ = (folder / "syntaxer.ini").string();
    }
    void TearDown() override {
        if (module_) FreeLibrary(module_);
    }
    // A missing export is recorded as a failure but still comes back as null, so a caller has to
    // test the pointer before using it, as Open does with its five.
    template <class Proc> Proc Bind(const char* name) {
        auto proc =
            reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(GetProcAddress(module_, name)));
        EXPECT_NE(proc, nullptr) << name;
        return proc;
    }

    // Opens rugram.lex on a new handle and sets the port's calls to it.
    void Open(velt::test::GrammarPort* port) {
        auto init = Bind<InitProc>("GramInit");
        auto openMdt = Bind<OpenMdtProc>("GramOpenMdt");
        auto check = Bind<CheckProc>("GramCheck");
        auto getError = Bind<GetErrorProc>("GramGetError");
        auto information = Bind<InformationProc>("GramGetErrorInformation");
        ASSERT_TRUE(init && openMdt && check && getError && information);
        const BYTE chars[10] = {183, 15, 173, 45, 151, 150, 133, 0, 13, 13};
        // Three built-in and three user sets make six; names_ holds 6 * 41 = 246 bytes for their
        // names.
        ContextSets sets = {3, 3, names_};
        ASSERT_EQ(init(&handle_, chars, &sets, nullptr), 0);
        // 1049 is the Windows language identifier for Russian.
        WORD language = 1049;
        ASSERT_EQ(openMdt(handle_, WindowsPath(lex_).c_str(), &language, 0, nullptr), 0);
        // Static because the lambdas below run after Open has returned; a static is used in place,
        // not copied into the closure.
        static const BYTE options[4] = {0, 0, 1, 1};
        // A local copy, because capturing the member by [=] would capture the fixture pointer and
        // read handle_ at the time of each call.
        const WORD handle = handle_;
        port->check = [=](const std::string& text, uint16_t start, uint8_t* result) {
            // The block borrows the text's buffer for the length of the call. The size is narrowed
            // to 16 bits, so a text must stay under 65,536 bytes.
            const ContextBlock block{static_cast<WORD>(text.size()), start, 1, text.c_str()};
            return check(handle, 1, options, &block, result);
        };
        port->getError = [=](const std::string& text, uint16_t start, const uint8_t* result,
                             uint16_t index, uint8_t* info) {
            const ContextBlock block{static_cast<WORD>(text.size()), start, 1, text.c_str()};
            return getError(handle, &block, result, index, info);
        };
        port->ruleName = [=](const uint8_t* result, uint16_t index, char16_t* name) {
            return information(handle, result, index, reinterpret_cast<WCHAR*>(name), nullptr,
                               nullptr, 0, nullptr);
        };
    }
    // The dictionary is closed before the handle that holds it is terminated. A test that stops at
    // a failed ASSERT does not get here, and then TearDown just unloads the library.
    void Close() {
        auto closeMdt = Bind<HandleOnlyProc>("GramCloseMdt");
        auto terminate = Bind<HandleProc>("GramTerminate");
        EXPECT_EQ(closeMdt(handle_), 0);
        EXPECT_EQ(terminate(handle_, nullptr), 0);
    }

    velt::test::ScratchDir scratch_;
    char names_[6 * 41] = {};
    WORD handle_ = 0;
    std::string ini_;
    std::string lex_;
    HMODULE module_ = nullptr;
};

TEST_F(SyntaxerContext, EachRuleOnARealSentenceAndACorrectOne) {
    velt::test::GrammarPort port;
    Open(&port);
    // A failed ASSERT inside Open returns from Open alone, so the test has to stop itself before
    // it calls through an unset port.
    if (HasFatalFailure()) return;
    for (const velt::test::ContextSentence& row : velt::test::ContextSentences()) {
        SCOPED_TRACE(row.sentence);
        std::string failure;
        const std::vector<velt::test::ContextFinding> found =
            velt::test::ContextFindings(port, row.sentence, &failure);
        ASSERT_EQ(failure, "");
        std::vector<velt::test::ContextFinding> ofRule;
        for (const velt::test::ContextFinding& f : found)
            if (f.rule == row.rule) ofRule.push_back(f);
        // Both kinds of row expect no finding of the row's rule. A known gap marks an error that
        // is not found yet, so the test fails as soon as it is found and the table row then needs
        // changing.
        if (row.knownGap || row.clean) {
            for (const velt::test::ContextFinding& f : ofRule)
                ADD_FAILURE() << (row.knownGap ? "a known gap is found now: " : "") << "rule "
                              << f.rule << ": " << f.message;
            continue;
        }
        // Checked before element 0 is read below; with no finding the vector is empty. The loop
        // goes on, so one bad row does not hide the others.
        if (ofRule.size() != 1u) {
            ADD_FAILURE() << ofRule.size() << " findings of rule " << row.rule;
            continue;
        }
        EXPECT_EQ(ofRule[0].message, row.message);
        EXPECT_EQ(ofRule[0].kind, row.kind);
        EXPECT_EQ(ofRule[0].span, row.span);
        EXPECT_EQ(ofRule[0].replacement, row.replacement);
    }
    Close();
}

// Rule 6 is off in every built-in set: a user set with it on, written into the options file
// beside the library and chosen with GramUseOptions, reports two nouns in a row.
TEST_F(SyntaxerContext, TwoNounsInARowUnderAUserSetThatTurnsTheRuleOn) {
    velt::test::GrammarPort port;
    Open(&port);
    if (HasFatalFailure()) return;
    auto writeOptions = Bind<HandleProc>("GramWriteOptions");
    auto useOptions = Bind<SetProc>("GramUseOptions");
    const std::string sentence = "Мама папа пришли.";
    std::string failure;
    // Collects the findings of rule 6 alone and leaves any failure text in the outer string, which
    // is checked after the second run.
    const auto ofRule6 = [&] {
        std::vector<velt::test::ContextFinding> out;
        for (const velt::test::ContextFinding& f :
             velt::test::ContextFindings(port, sentence, &failure))
            if (f.rule == 6) out.push_back(f);
        return out;
    };
    EXPECT_TRUE(ofRule6().empty()); // the built-in set 0
    ASSERT_EQ(writeOptions(handle_, nullptr), 0);
    std::vector<char> record;
    {
        FILE* file = std::fopen(ini_.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        // The whole options file is 2404 bytes. The byte changed below is at 4 + 12 * 18 + 2 * 3 =
        // 226: past 4 leading bytes, 18 rows of 12 bytes and three 2-byte columns.
        record.resize(2404);
        ASSERT_EQ(std::fread(record.data(), 1, record.size(), file), record.size());
        std::fclose(file);
    }
    // Rule 18 of the table (phase 3, rule 6), column 3: the first user set.
    record[4 + 12 * 18 + 2 * 3] = 1;
    {
        // Opening with "wb" empties the file, so the full record is written back and not just the
        // changed byte.
        FILE* file = std::fopen(ini_.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fwrite(record.data(), 1, record.size(), file), record.size());
        std::fclose(file);
    }
    // Sets 0 to 2 are the built-in ones, so 3 is the first user set, the column just edited.
    // Choosing it after the file is rewritten is what brings the change into effect.
    ASSERT_EQ(useOptions(handle_, 3, nullptr), 0);
    const std::vector<velt::test::ContextFinding> found = ofRule6();
    ASSERT_EQ(failure, "");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].message, "Два существительных подряд: пропущен союз или предлог?");
    EXPECT_EQ(found[0].kind, 1);
    EXPECT_EQ(found[0].span, "Мама папа");
    // The conjunction separates the two nouns, so the same rule, still on, must stay silent here.
    const std::string correct = "Мама и папа пришли.";
    for (const velt::test::ContextFinding& f : velt::test::ContextFindings(port, correct, &failure))
        EXPECT_NE(f.rule, 6) << f.message;
    Close();
}

} // namespace
