// The engine binding as the bridges use it: libraries loaded by full path through the locator,
// over the real spellcore.dll with the Russian dictionary and over the fake engine libraries,
// and vocabkit found in the suite's startup folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engines/speller/bridge/enginebinding.h"
#include "store/writers/scratch.h"
#include "testsupport/suiteregistration.h"

namespace {

// Makes a path the Win32 loader and file calls take. An absolute Unix path gets the Z: drive,
// which Wine maps to the root by default: "/tmp/a.dic" becomes "Z:\tmp\a.dic". Other paths, "C:/x"
// for one, only have their slashes turned.
std::string WindowsPath(const std::string& path) {
    std::string out = (!path.empty() && path[0] == '/') ? "Z:" + path : path;
    for (char& c : out) {
        if (c == '/') c = '\\';
    }
    return out;
}

std::string FakePath(const char* name) {
    return WindowsPath(std::string(VELT_BRIDGE_FAKE_DIR) + "/" + name);
}

// 1251: молоко, малоко.
const char kMoloko[] = "\xEC\xEE\xEB\xEE\xEA\xEE";
const char kMaloko[] = "\xEC\xE0\xEB\xEE\xEA\xEE";
const char16_t kMolokoW[] = u"\u043C\u043E\u043B\u043E\u043A\u043E";
const char16_t kMalokoW[] = u"\u043C\u0430\u043B\u043E\u043A\u043E";

// Gives each test its own scratch folder with an engine log and a small main dictionary. The fakes
// append to the log from inside their libraries, so the tests learn of loads and calls by reading
// that file back, not by asking the binding.
class BindingDll : public ::testing::Test {
protected:
    void SetUp() override {
        log_ = WindowsPath(dir_.file("engine.log"));
        // Set in the process environment, where the fakes' ProcessLogPath looks, and before any
        // Open, because "load" is already logged while the library is attaching.
        SetEnvironmentVariableA("VELT_FAKE_ENGINE_LOG", log_.c_str());
        main_ = WindowsPath(dir_.file("main.dic"));
        // One correct word, and one unknown word that has the first as its suggestion. Binary mode
        // keeps "\r\n" from being written as "\r\r\n", and the temporary stream closes at the end
        // of the statement, so the file is complete before an engine reads it.
        std::ofstream(main_, std::ios::binary) << kMoloko << "\r\n"
                                               << kMaloko << ":" << kMoloko << "\r\n";
    }
    void TearDown() override { SetEnvironmentVariableA("VELT_FAKE_ENGINE_LOG", nullptr); }

    // Reads the file anew at each call, since the libraries keep adding to it. A log not yet
    // written gives an empty text, so the counts are then 0.
    std::string Log() const {
        std::ifstream file(log_, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // Lines that begin with the text.
    int Count(const std::string& what) const {
        std::istringstream lines(Log());
        int count = 0;
        // Only a match at position 0 counts, so "load" does not also count the "unload" lines,
        // while "SpellInit" would also take a line with a detail after it.
        for (std::string line; std::getline(lines, line);)
            count += line.rfind(what, 0) == 0;
        return count;
    }

    velt::test::ScratchDir dir_;
    std::string log_;
    std::string main_;
};

TEST_F(BindingDll, FakeEnginesBindByTheirSetsAndLoadAsOftenAsTheTypeSays) {
    struct Case {
        const char* library;
        int type;
        uint32_t code;
        int loads;
    };
    // Each set tried costs a load of its own. SessionFirst over the classic fake misses once and
    // binds at the second load; ClassicFirst over fakespell_lessone.dll misses twice and ends with
    // 1114; ClassicOnly stops after one. NotLoadable answers 0 without loading anything.
    const Case cases[] = {
        {"fakespell_session.dll", opentype::ClassicOnly, 1114, 1},
        {"fakespell_session.dll", opentype::SessionFirst, 0, 1},
        {"fakespell_classic.dll", opentype::SessionFirst, 0, 2},
        {"fakespell_lessone.dll", opentype::ClassicFirst, 1114, 2},
        {"fakespell_both.dll", opentype::NotLoadable, 0, 0},
    };
    for (const Case& c : cases) {
        // The log is shared by all the cases, so it is dropped before each Open to let the counts
        // start from 0. In the first round there may be no file, which does no harm.
        std::remove(log_.c_str());
        CEngineBinding binding;
        ASSERT_EQ(binding.AddLexicon("Normal", main_.c_str(), lexflag::Main, 1), 0u);
        ASSERT_EQ(binding.Configure(0, 1049, nullptr, false), 0u);
        const std::string path = FakePath(c.library);
        EXPECT_EQ(binding.Open(path.c_str(), c.type), c.code) << c.library;
        EXPECT_EQ(Count("load"), c.loads) << c.library;
        // The module stays in the process only after a successful bind; a library that failed must
        // have been let go.
        EXPECT_EQ(GetModuleHandleA(c.library) != nullptr, c.code == 0 && c.loads > 0) << c.library;
        if (c.code == 1114) {
            // A 1114 sticks to the binding: the second Open answers 1359, and the unchanged count
            // shows that it did not touch the library.
            EXPECT_EQ(binding.Open(path.c_str(), c.type), 1359u);
            EXPECT_EQ(Count("load"), c.loads) << "never loaded again";
        }
        if (c.type == opentype::NotLoadable) {
            char answer[8];
            // The length is in bytes without the terminator: six letters, one byte each in code
            // page 1251.
            SpellCheckRecord record{kMoloko, answer, 6, sizeof answer, 0, 0, 0, 0, 0, 0};
            // The 0 from Open did not mean that an engine was bound, so a check has to fail.
            EXPECT_EQ(binding.Verify(&record), 1359u);
        }
    }
}

TEST_F(BindingDll, AFailingInitIsRetriedAtTheNextOpen) {
    CEngineBinding binding;
    ASSERT_EQ(binding.AddLexicon("Normal", main_.c_str(), lexflag::Main, 1), 0u);
    const std::string path = FakePath("fakespell_failinit.dll");
    EXPECT_EQ(binding.Open(path.c_str(), opentype::ClassicOnly), 1359u);
    EXPECT_EQ(binding.Open(path.c_str(), opentype::ClassicOnly), 1359u);
    // "load" is logged on process attach, which Windows sends only when the library is not yet in
    // the process. Two lines therefore also show that the first failure freed it. Unlike the 1114
    // cases above, a failed init does not stop later tries.
    EXPECT_EQ(Count("load"), 2);
    EXPECT_EQ(Count("SpellInit"), 2);
    EXPECT_EQ(GetModuleHandleA("fakespell_failinit.dll"), nullptr);
}

TEST_F(BindingDll, ASessionBoundFakeGetsItsOwnListHandlesForBothNumberings) {
    CEngineBinding binding;
    ASSERT_EQ(binding.AddLexicon("Normal", main_.c_str(), lexflag::Main, 1), 0u);
    ASSERT_EQ(binding.Configure(0, 1049, nullptr, false), 0u);
    ASSERT_EQ(binding.Open(FakePath("fakespell_both.dll").c_str(), opentype::SessionFirst), 0u);
    ASSERT_EQ(binding.AddWord(kUdrIgnoreAlways, "abc", nullptr, 0), 0u);
    ASSERT_EQ(binding.AddWordW(kLexIgnoreAlways, u"def", nullptr, 0), 0u);
    // 28930 is 0x7100 + 2, the fake's own handle for that list. Both constants must be translated
    // to it, whichever numbering the caller used; a constant passed on unchanged would show here
    // as another number.
    EXPECT_EQ(Count("SpellerAddUdr:28930:abc"), 1);
    EXPECT_EQ(Count("SpellerAddUdr:28930:def"), 1);
    // Shutdown must release the library while the binding object still exists.
    binding.Shutdown();
    EXPECT_EQ(GetModuleHandleA("fakespell_both.dll"), nullptr);
}

TEST_F(BindingDll, ABareNameIsNeverSearchedForAndAFullPathsFolderServesItsDependencies) {
    const std::string folder = WindowsPath(dir_.file("cwd"));
    std::filesystem::create_directory(folder);
    // The bait: a loadable fake under the bare name in the current folder, where a search by name
    // could find it. Its "load" line would give such a load away even if the module were freed
    // again.
    ASSERT_TRUE(CopyFileA(FakePath("fakespell_both.dll").c_str(),
                          (folder + "\\spellcore.dll").c_str(), FALSE));
    char previous[MAX_PATH];
    GetCurrentDirectoryA(sizeof previous, previous);
    ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str()));
    CEngineBinding bare;
    ASSERT_EQ(bare.AddLexicon("Normal", main_.c_str(), lexflag::Main, 1), 0u);
    EXPECT_EQ(bare.Open("spellcore.dll", opentype::SessionFirst), 1114u);
    EXPECT_EQ(GetModuleHandleA("spellcore.dll"), nullptr);
    EXPECT_EQ(Count("load"), 0);
    // Restored before the second half, because Windows will not remove a folder that is some
    // process's current one, and this one lies in the scratch folder.
    SetCurrentDirectoryA(previous);
    // fakespell_importer.dll needs fakespell_dep.dll, which lies beside it and nowhere on the path.
    CEngineBinding importer;
    ASSERT_EQ(importer.AddLexicon("Normal", main_.c_str(), lexflag::Main, 1), 0u);
    // The importer's DllMain succeeds only when FakeDependency answers 7, so a 0 here means that
    // both libraries were loaded.
    EXPECT_EQ(importer.Open(FakePath("fakespell_importer.dll").c_str(), opentype::ClassicFirst),
              0u);
}

TEST_F(BindingDll, PlainTextDictionariesComeFromTheStartupFoldersVocabkit) {
    velt::test::SuiteRegistration registration(10);
    registration.Uninstall("C:\\Velt\\uninst.exe");
    const std::string startup = WindowsPath(dir_.file("startup"));
    std::filesystem::create_directory(startup);
    registration.StartupDir(startup);
    const std::string plain = WindowsPath(dir_.file("words.txt"));
    // The order matters: the copy made in the second round stays in the startup folder, so the
    // round without vocabkit has to come first.
    for (bool withVocabkit : {false, true}) {
        if (withVocabkit) {
            const std::string fake =
                WindowsPath(std::string(VELT_TEACH_FAKE_DIR) + "/fake_vocabkit.dll");
            ASSERT_TRUE(CopyFileA(fake.c_str(), (startup + "\\vocabkit.dll").c_str(), FALSE))
                << fake << ": error " << GetLastError();
        }
        CEngineBinding binding;
        ASSERT_EQ(binding.AddLexicon("Normal", main_.c_str(), lexflag::Main, 1), 0u);
        ASSERT_EQ(binding.AddLexicon("Morph", WindowsPath(dir_.file("morph.dic")).c_str(),
                                     lexflag::User, 2),
                  0u);
        // Two user dictionaries are offered, so the search has to pass over "Morph" and pick this
        // one, which the path check below confirms.
        ASSERT_EQ(binding.AddLexicon("Words", plain.c_str(), lexflag::User, 3), 0u);
        ASSERT_EQ(binding.Configure(0, 1049, nullptr, false), 0u);
        ASSERT_EQ(binding.Open(FakePath("fakespell_classic.dll").c_str(), opentype::ClassicOnly),
                  0u);
        LexiconEntry* found = binding.FindPlainTextUserDict();
        EXPECT_EQ(found != nullptr, withVocabkit);
        if (found) {
            EXPECT_EQ(found->path, plain);
        }
        // No lexicon was added under id 9, so the word can only be taken when the search finds a
        // plain-text dictionary; otherwise the call answers 1359.
        EXPECT_EQ(binding.AddWord(9, "xyz", nullptr, 0), withVocabkit ? 0u : 1359u);
        EXPECT_EQ(GetModuleHandleA("vocabkit.dll"), nullptr); // freed after the search
    }
}

// ---- the real engine ----

const char* RuLex() {
    // Static, so that the returned pointer outlives the call. The folder in the environment wins
    // over the built-in path, and a missing file gives null, on which the test skips itself.
    static std::string path;
    if (const char* folder = std::getenv("VELT_DICT_DATA")) {
        path = WindowsPath(std::string(folder) + "/ru.lex");
    } else {
        path = WindowsPath(VELT_RU_LEX);
    }
    return std::filesystem::exists(path) ? path.c_str() : nullptr;
}

// Adds the open type as a parameter to the same fixture, so that one test body runs once for each
// function set.
class Spellcore : public BindingDll, public ::testing::WithParamInterface<int> {};

TEST_P(Spellcore, ChecksSuggestsAndLearnsThroughEitherSet) {
    const char* lex = RuLex();
    if (!lex) GTEST_SKIP() << "build/data/ru.lex is not built";
    const int type = GetParam();
    const std::string user = WindowsPath(dir_.file("user.dic"));
    CEngineBinding binding;
    ASSERT_EQ(binding.AddLexicon("Normal", lex, lexflag::Main, 1), 0u);
    ASSERT_EQ(binding.AddLexicon("Mine", user.c_str(), lexflag::User | lexflag::Host, 5), 0u);
    ASSERT_EQ(binding.Configure(0, 1049, nullptr, false), 0u);
    ASSERT_EQ(binding.Open(WindowsPath(VELT_SPELLCORE_PATH).c_str(), type), 0u);
    EXPECT_EQ((binding.Flags() & bindflag::SessionSet) != 0, type == opentype::SessionFirst);
    for (const LexiconEntry& entry : binding.Entries()) {
        // Comparing under both bits asks for Open set and Failed clear at once. That includes
        // user.dic, which the test itself never writes.
        EXPECT_EQ(entry.flags & (lexflag::Open | lexflag::Failed), lexflag::Open) << entry.name;
    }

    // The wrong word stands in the middle: six letters and a space put it at offset 7 with length
    // 6. The wide text gives the same numbers, as each of these letters is one byte in 1251 and
    // one UTF-16 unit.
    const std::string text = std::string(kMoloko) + " " + kMaloko + " " + kMoloko;
    char answer[256];
    SpellCheckRecord record{
        text.c_str(), answer, static_cast<uint32_t>(text.size()), sizeof answer, 0, 0, 0, 0, 0, 1};
    ASSERT_EQ(binding.Verify(&record), 0u);
    EXPECT_EQ(record.status, 1);
    EXPECT_EQ(record.errorPosition, 7);
    EXPECT_EQ(record.errorLength, 6);
    const std::u16string textW = std::u16string(kMolokoW) + u" " + kMalokoW + u" " + kMolokoW;
    char16_t answerW[256];
    SpellCheckRecordW wide{};
    wide.text = textW.c_str();
    wide.textLength = static_cast<uint32_t>(textW.size());
    wide.answer = answerW;
    wide.answerSize = 256;
    ASSERT_EQ(binding.VerifyW(&wide), 0u);
    EXPECT_EQ(wide.status, 1u);
    EXPECT_EQ(wide.errorPosition, 7u);
    EXPECT_EQ(wide.errorLength, 6u);

    // Cyrillic suggestions with the right word among them.
    SpellCheckRecord suggest{kMaloko, answer, 6, sizeof answer, 0, 0, 0, 0, 0, 1};
    ASSERT_EQ(binding.Suggest(&suggest), 0u);
    EXPECT_EQ(suggest.status, 0);
    ASSERT_GT(suggest.count, 0);
    bool right = false;
    // The answer is a row of zero-terminated texts, so each step is the text's length plus one.
    // The walk ends at answerLength or at an empty text.
    for (size_t at = 0; at < suggest.answerLength && answer[at];
         at += std::strlen(answer + at) + 1) {
        right |= std::strcmp(answer + at, kMoloko) == 0;
    }
    EXPECT_TRUE(right);
    // A round that does not fit leaves whole texts and status 9.
    char small[10];
    SpellCheckRecord cut{kMaloko, small, 6, sizeof small, 0, 0, 0, 0, 0, 1};
    ASSERT_EQ(binding.Suggest(&cut), 0u);
    EXPECT_EQ(cut.status, 9);
    ASSERT_LE(cut.answerLength, sizeof small);
    // If not even one text fitted, the length is 0 and the index below would wrap around.
    if (cut.answerLength) {
        EXPECT_EQ(small[cut.answerLength - 1], 0);
    }

    // Learned into the host's dictionary and the ignore list: then accepted.
    ASSERT_EQ(binding.AddWord(5, kMaloko, nullptr, 0), 0u);
    const char odd[] = "\xE0\xE1\xE2\xE3\xE4\xE5";
    ASSERT_EQ(binding.AddWord(kUdrIgnoreAlways, odd, nullptr, 0), 0u);
    // The first word was reported as an error above, so status 0 now shows that learning took
    // effect in the open session, without opening the engine again.
    for (const char* word : {kMaloko, odd}) {
        SpellCheckRecord again{word, answer, 6, sizeof answer, 0, 0, 0, 0, 0, 0};
        ASSERT_EQ(binding.Verify(&again), 0u);
        EXPECT_EQ(again.status, 0) << word;
    }
    if (type == opentype::SessionFirst) {
        char16_t list[128] = {};
        SpellerCheckResult result{};
        result.strings = list;
        result.size = 128;
        ASSERT_EQ(binding.GetListW(5, 0, &result), 0u);
        // Exactly one word: the one added under id 5. The odd word went to the ignore list and
        // must not turn up in the host's dictionary.
        EXPECT_EQ(result.count, 1u);
        EXPECT_EQ(std::u16string(list), kMalokoW);
    }
    binding.Shutdown();
}

INSTANTIATE_TEST_SUITE_P(BothSets, Spellcore,
                         ::testing::Values(opentype::ClassicOnly, opentype::SessionFirst),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // Names the two runs by set, so that a failure reads "Classic" or
                             // "Session" where an index would stand.
                             return info.param == opentype::ClassicOnly ? std::string("Classic")
                                                                        : std::string("Session");
                         });

} // namespace
