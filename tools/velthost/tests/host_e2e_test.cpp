// velthost.exe end to end under Wine: the program run as a person runs it, over the engine
// libraries of this build and the Russian dictionary, with its output read back from files. The
// expected breaks come from the hyphenator's classic set (HyphCheck on 1251 words), a road the
// host does not take. Tests that need an engine or ru.lex skip when it has not been built.
#ifdef _WIN32

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "testsupport/gram_patterns_table.h"
#include "store/writers/scratch.h"
#include "tools/velthost/hostapi.h"
#include "tools/velthost/tests/summaryport.h"
#include "tools/velthost/textdecode.h"

namespace velthost {
namespace {

// A path from the environment (a Unix path, as CMake wrote it) in its Windows form on drive Z:.
std::wstring PathFromEnvironment(const wchar_t* name) {
    wchar_t value[2048];
    const DWORD n = GetEnvironmentVariableW(name, value, 2048);
    // An unset variable answers 0, and a value too long for the buffer answers the size it would
    // need, which is past 2047. Both give an empty path, which Exists then reports as missing.
    if (n == 0 || n >= 2048) {
        return {};
    }
    std::wstring path(value, n);
    // Wine shows the Unix root as drive Z:, so "/b/ru.lex" becomes "Z:/b/ru.lex" here and
    // "Z:\b\ru.lex" after the loop. A path that already has a drive letter only gets its slashes
    // turned.
    if (!path.empty() && path[0] == L'/') {
        path = L"Z:" + path;
    }
    for (auto& ch : path) {
        ch = ch == L'/' ? L'\\' : ch;
    }
    return path;
}

// A folder counts as missing, and so does the empty path of an unset variable, so tests that ask
// for an unset path skip or fail instead of starting the host with it.
bool Exists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// wchar_t is one UTF-16 unit on Windows, so copying unit by unit keeps surrogate pairs whole.
std::string Narrow(const std::wstring& text) {
    return ToUtf8(std::u16string(text.begin(), text.end()));
}

// Binary mode leaves the CR of each CR LF in place for Lines to strip. A file that does not open
// gives an empty string, so the failure shows up in the caller's expectations.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Binary mode matters: text mode would write each LF as CR LF, which would alter the UTF-16
// samples and the line ends that the tests choose on purpose.
void WriteAll(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// getline gives no empty last entry for text that ends in a line break, so "a\r\nb\n" becomes
// {"a", "b"} and back() is the last line printed, which the tests of the closing statistics rely
// on.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

struct HostResult {
    // Kept when the process does not start. No test expects this value, so such a run fails its
    // exit code check too.
    DWORD exitCode = 0xFFFFFFFF;
    std::string out;
    std::string err;
};

// Runs the built host as a child process and hands back its exit code and both outputs. googletest
// makes a new fixture object for each test, so the paths are read afresh and the run counter
// starts again at 0.
class HostE2E : public ::testing::Test {
protected:
    void SetUp() override {
        exe_ = PathFromEnvironment(L"VELTHOST_EXE");
        speller_ = PathFromEnvironment(L"VELTHOST_SPELLER");
        hyphenator_ = PathFromEnvironment(L"VELTHOST_HYPHENATOR");
        dictionary_ = PathFromEnvironment(L"VELTHOST_DICTIONARY");
        grammar_ = PathFromEnvironment(L"VELTHOST_GRAMMAR");
        grammarDictionary_ = PathFromEnvironment(L"VELTHOST_GRAMMAR_DICTIONARY");
        thesaurus_ = PathFromEnvironment(L"VELTHOST_THESAURUS");
        thesaurusDictionary_ = PathFromEnvironment(L"VELT_DICT_DATA");
        // VELT_DICT_DATA names a folder and wins when it is set; otherwise the other variable
        // names the dictionary file itself.
        thesaurusDictionary_ = thesaurusDictionary_.empty()
                                   ? PathFromEnvironment(L"VELTHOST_THESAURUS_DICTIONARY")
                                   : thesaurusDictionary_ + L"\\thrunorm.lex";
        // Only the host itself is demanded here. The engines and dictionaries may not be built
        // yet, so the tests that need them check for them and skip.
        ASSERT_TRUE(Exists(exe_)) << "velthost.exe is built with this test: " << Narrow(exe_);
    }

    // Covers the Russian spelling and hyphenation set only; the grammar, thesaurus, summary and
    // Ukrainian tests check their own files.
    bool EnginesBuilt() const {
        return Exists(speller_) && Exists(hyphenator_) && Exists(dictionary_);
    }
// A macro because GTEST_SKIP returns from the function it stands in: inside a helper function it
// would leave only the helper, and the test body would run on.
#define VELTHOST_NEEDS_ENGINES()                                                                   \
    if (!EnginesBuilt()) {                                                                         \
        GTEST_SKIP() << "spellcore.dll, syllabru.dll or ru.lex not built yet: "                    \
                     << Narrow(speller_) << ", " << Narrow(hyphenator_) << ", "                    \
                     << Narrow(dictionary_);                                                       \
    }

    // Writes the bytes into the scratch folder and returns the path for the command line. A name
    // used again in the same test replaces the earlier file, as the loops over encodings and
    // damaged dictionaries do.
    std::wstring File(const std::string& name, const std::string& bytes) {
        const auto path = scratch_.path() / name;
        WriteAll(path, bytes);
        return path.wstring();
    }

    // Runs the host with the engines of this build and the given arguments; output to files.
    HostResult Run(const std::vector<std::wstring>& args) {
        // The program's own path comes first because the child reads the first item as its name.
        // Each item is quoted so that a path with blanks stays one argument; nothing inside is
        // escaped, so an argument must hold no quote and must not end in a backslash.
        std::wstring command = L"\"" + exe_ + L"\" --speller \"" + speller_ +
                               L"\" --hyphenator \"" + hyphenator_ + L"\" --dictionary \"" +
                               dictionary_ + L"\"";
        // The test's arguments follow the default ones. Tests that give --dictionary, --speller or
        // --hyphenator a second time count on the later value taking effect.
        for (const auto& arg : args) {
            command += L" \"" + arg + L"\"";
        }
        // The counter goes up once for each run, so a test's second run writes out2.txt and
        // err2.txt. The line for the error file must come after this one to get the same number.
        const auto outPath = scratch_.path() / ("out" + std::to_string(++runs_) + ".txt");
        const auto errPath = scratch_.path() / ("err" + std::to_string(runs_) + ".txt");
        // The child can write to these handles only if they are inheritable and CreateProcessW is
        // also told to inherit, which is its TRUE argument below.
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE out = CreateFileW(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        HANDLE err = CreateFileW(errPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        HostResult result;
        EXPECT_NE(out, INVALID_HANDLE_VALUE);
        EXPECT_NE(err, INVALID_HANDLE_VALUE);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        // The flag makes all three standard handles count, so the input handle must be filled in
        // as well, though the tests send nothing through it.
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = out;
        startup.hStdError = err;
        PROCESS_INFORMATION process{};
        // CreateProcessW may write into its command line, so it gets a modifiable copy, closed by
        // a NUL of its own since the copied range leaves out the string's.
        std::vector<wchar_t> line(command.begin(), command.end());
        line.push_back(L'\0');
        const BOOL started = CreateProcessW(exe_.c_str(), line.data(), nullptr, nullptr, TRUE, 0,
                                            nullptr, nullptr, &startup, &process);
        EXPECT_TRUE(started) << GetLastError();
        // The child holds its own inherited copies. Closing these before the wait means that no
        // handle of the test's is left on the files when they are read back.
        CloseHandle(out);
        CloseHandle(err);
        if (started) {
            // Two minutes is the limit for a run. Past it the expectation fails, and the exit code
            // read for a process still running is STILL_ACTIVE (259), not an answer of the host's.
            EXPECT_EQ(WaitForSingleObject(process.hProcess, 120000), WAIT_OBJECT_0);
            GetExitCodeProcess(process.hProcess, &result.exitCode);
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
        // Read even when the start failed, so that HostResult is always filled in; the files are
        // then empty.
        result.out = ReadAll(outPath);
        result.err = ReadAll(errPath);
        return result;
    }

    velt::test::ScratchDir scratch_;
    std::wstring exe_, speller_, hyphenator_, dictionary_, grammar_, grammarDictionary_;
    std::wstring thesaurus_, thesaurusDictionary_;
    int runs_ = 0;
};

// The findings of an output: its lines of the "LINE:COLUMN: WORD: WHAT" form.
std::vector<std::string> Findings(const std::string& out) {
    std::vector<std::string> findings;
    for (const auto& line : Lines(out)) {
        // In "1:13: малоко: misspelt" the first colon is at index 1 and a colon with a blank
        // follows at index 4, so the line counts. The closing "words checked: 21" line does not,
        // as it begins with a letter.
        const size_t colon = line.find(':');
        // A colon past index 0 also ensures that line[0] exists. The cast is needed because bytes
        // of UTF-8 letters can be negative as char, which isdigit does not accept.
        if (colon != std::string::npos && colon > 0 &&
            isdigit(static_cast<unsigned char>(line[0])) &&
            line.find(": ", colon) != std::string::npos) {
            findings.push_back(line);
        }
    }
    return findings;
}

const char kKnownText[] = "Мама купила малоко и хлеб.\n"
                          "Наша сабака громко лает на соседей.\r\n"
                          "Вчера квазиглоттер пел у реки.\n"
                          "Она любит кофе и café.\n";

TEST_F(HostE2E, ReportsEachMisspellingAtItsPlaceWithTheIntendedWordAndNothingElse) {
    VELTHOST_NEEDS_ENGINES();
    const std::wstring text = File("known.txt", kKnownText);
    // The user dictionary in the store's 1251 form and in UTF-8 (which the host hands over as
    // a UTF-16 copy): either way its word is not flagged.
    const struct {
        const char* name;
        std::string bytes;
    } dictionaries[] = {
        {"1251", "#LID 1049\r\n\xEA\xE2\xE0\xE7\xE8\xE3\xEB\xEE\xF2\xF2\xE5\xF0\r\n"},
        {"utf-8", "#LID 1049\n" + std::string("квазиглоттер") + "\n"},
    };
    // The findings must be the same for both forms of the dictionary, so a single set of
    // expectations serves both passes; the trace names the form that failed.
    for (const auto& dictionary : dictionaries) {
        SCOPED_TRACE(dictionary.name);
        const std::wstring words =
            File(std::string("words-") + dictionary.name + ".txt", dictionary.bytes);
        const HostResult run = Run({L"--user-dictionary", words, text});
        EXPECT_EQ(run.exitCode, 0u) << run.err;
        const auto findings = Findings(run.out);
        // Stops the test here if the count is wrong, since the lines below index into the list.
        ASSERT_EQ(findings.size(), 3u) << run.out << run.err;
        // The place, word and verdict must match from the start of the line, while the intended
        // word may stand anywhere among the suggestions, so their order is left open. The column
        // is 13 because "Мама купила " takes 12 characters.
        EXPECT_EQ(findings[0].rfind("1:13: малоко: misspelt; suggestions: ", 0), 0u) << findings[0];
        EXPECT_NE(findings[0].find("молоко"), std::string::npos) << findings[0];
        EXPECT_EQ(findings[1].rfind("2:6: сабака: misspelt; suggestions: ", 0), 0u) << findings[1];
        EXPECT_NE(findings[1].find("собака"), std::string::npos) << findings[1];
        // A word code page 1251 cannot hold is no misspelling: the speller cannot look it up.
        EXPECT_EQ(findings[2], "4:18: café: not checked: holds characters code page 1251 lacks");
        const auto lines = Lines(run.out);
        ASSERT_FALSE(lines.empty());
        // The four lines hold 5, 6, 5 and 5 words, 21 in all. The word with é is among the 21 but
        // is counted apart from the 2 flagged. The time varies, so the comparison stops before it.
        EXPECT_EQ(lines.back().rfind(
                      "words checked: 21, flagged: 2, outside code page 1251: 1, time: ", 0),
                  0u)
            << lines.back();
    }
    // Without the user dictionary its word is one more misspelling.
    const HostResult plain = Run({text});
    const auto findings = Findings(plain.out);
    ASSERT_EQ(findings.size(), 4u) << plain.out;
    EXPECT_EQ(findings[2].rfind("3:7: квазиглоттер: misspelt", 0), 0u) << findings[2];
}

// Ukrainian through uk.lex and syllabua.dll: articles 1, 3 and 51 of the Constitution of
// Ukraine, with typos put in.
TEST_F(HostE2E, UkrainianTextIsCheckedAgainstUkLex) {
    const std::wstring dictionary = PathFromEnvironment(L"VELTHOST_DICTIONARY_UK");
    const std::wstring hyphenator = PathFromEnvironment(L"VELTHOST_HYPHENATOR_UK");
    // EnginesBuilt is not used here because it asks for the Russian dictionary and hyphenator,
    // which this test does not need.
    if (!Exists(speller_) || !Exists(dictionary) || !Exists(hyphenator)) {
        GTEST_SKIP() << "spellcore.dll, syllabua.dll or uk.lex not built yet: "
                     << Narrow(dictionary);
    }
    const std::vector<std::wstring> uk = {L"--language", L"uk",           L"--dictionary",
                                          dictionary,    L"--hyphenator", hyphenator};
    // Takes its arguments by value so that the Ukrainian options can be put in front of them. Run
    // adds its Russian defaults before these, so the dictionary and hyphenator given here are the
    // later ones and must win.
    const auto run = [&](std::vector<std::wstring> args) {
        args.insert(args.begin(), uk.begin(), uk.end());
        return Run(args);
    };
    const std::wstring text =
        File("uk.txt", "Україна є суверенна і незалежна, демократична, соціальна, правова "
                       "держава.\n"
                       "Права і свабоди людини та їх гарантії визначають зміст і спрямованість "
                       "діяльності держави.\n");
    HostResult result = run({text});
    EXPECT_EQ(result.exitCode, 0u) << result.err;
    auto findings = Findings(result.out);
    ASSERT_EQ(findings.size(), 1u) << result.out << result.err;
    // "Права і " takes 8 characters, hence column 9. The prefix runs on into the list, so the
    // right word must be the first suggestion.
    EXPECT_EQ(findings[0].rfind("2:9: свабоди: misspelt; suggestions: свободи", 0), 0u)
        << findings[0];

    // The apostrophe as typesetting writes it (U+02BC) and as a keyboard types it (U+2019):
    // words checked whole, a misspelt one offered with the writer's mark.
    const std::wstring marks =
        File("uk-marks.txt", "Людина, її життя і здоровʼя, честь і гідність.\n"
                             "Сімʼя, дитинство, материнство і батьківство охороняються "
                             "державою; сімм’я.\n");
    result = run({marks});
    EXPECT_EQ(result.exitCode, 0u) << result.err;
    findings = Findings(result.out);
    // The only finding is the word with the doubled letter, so the words spelt with U+02BC passed
    // whole. Had the mark split them, their halves would have been checked as words of their own.
    ASSERT_EQ(findings.size(), 1u) << result.out << result.err;
    EXPECT_EQ(findings[0].rfind("2:68: сімм’я: misspelt; suggestions: сім’я", 0), 0u)
        << findings[0];

    // A Ukrainian user dictionary ("#LID 1058") reaches the speller; a Russian one is refused.
    result = run({L"--user-dictionary", File("uk-words.txt", "#LID 1058\nсвабоди\n"), text});
    EXPECT_EQ(result.exitCode, 0u) << result.err;
    // The misspelling was the text's only finding, so an empty list shows that the user
    // dictionary's word was accepted.
    EXPECT_TRUE(Findings(result.out).empty()) << result.out;
    result = run({L"--user-dictionary", File("ru-words.txt", "#LID 1049\nсвабоди\n"), text});
    EXPECT_EQ(result.exitCode, 2u) << result.out;
    EXPECT_NE(result.err.find("1049, not Ukrainian (1058)"), std::string::npos) << result.err;

    result = run({L"--hyphenate", text});
    EXPECT_EQ(result.exitCode, 0u) << result.err;
    // No --break-mark is given here, so the breaks carry the host's default mark, the middle dot
    // U+00B7.
    EXPECT_NE(result.out.find("дер\u00B7жа\u00B7ва"), std::string::npos) << result.out;

    // The benchmark times the Ukrainian speller and hyphenator, not the Russian grammar.
    result = run({L"--bench", text});
    EXPECT_EQ(result.exitCode, 0u) << result.err;
    EXPECT_NE(result.out.find("session speller set"), std::string::npos) << result.out;
    // The absence is checked as well as the message below, so a benchmark that ran the Russian
    // checker and still printed the note would fail.
    EXPECT_EQ(result.out.find("grammar checker ("), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("grammar: not timed (Russian only)"), std::string::npos);

    // Russian only: a clear refusal before anything is loaded.
    result = run({L"--grammar", text});
    EXPECT_EQ(result.exitCode, 2u) << result.out;
    EXPECT_NE(result.err.find("--grammar is for Russian only"), std::string::npos) << result.err;
    result = run({L"--thesaurus", L"держава"});
    EXPECT_EQ(result.exitCode, 2u) << result.out;
    EXPECT_NE(result.err.find("--thesaurus is for Russian only"), std::string::npos) << result.err;
}

// Real text as a user writes it: initials on a surname, addresses, and repeats that are none.
TEST_F(HostE2E, InitialsAddressesAndRepeatsOfRealText) {
    VELTHOST_NEEDS_ENGINES();
    // The first four lines repeat "В" across a percent sign, a line break and a row of dashes, and
    // must give nothing. The last line holds web and mail addresses, a Windows path and file
    // names, which must not be checked as words.
    const std::wstring text =
        File("real.txt", "В % В нём.\nВ\n----\nВ доме.\n"
                         "работает в Debian в среде.\n"
                         "От добра добра не ищут.\n"
                         "А.С.Пушкин и А. С. Пушкин, Н.В.Гоголь и А.Б.Пушкиин.\n"
                         "Сайт www.debian.org, http://example.com/a/b, почта name@host.ru, "
                         "файл C:\\path\\file.txt и file.tar.gz.\n");
    const HostResult run = Run({text});
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    // The whole list is compared, so nothing else may be reported. A repeated word is placed at
    // its second occurrence: "От добра " takes 9 characters, giving 6:10. A misspelt surname is
    // placed after its initials: "А.Б." fills columns 41 to 44, giving 7:45.
    EXPECT_EQ(Findings(run.out),
              (std::vector<std::string>{"5:12: Debian: misspelt", "6:10: добра: repeated word",
                                        "7:45: Пушкиин: misspelt; suggestions: Пушкин"}))
        << run.out;
}

// A stress mark stays inside its word, which is checked without it; the same text read in each
// encoding gives the same findings, and code page 866 unnamed is refused with the hint.
TEST_F(HostE2E, StressMarksAndEachEncodingGiveTheSameFindings) {
    VELTHOST_NEEDS_ENGINES();
    const std::u16string text = u"Моло\u0301ко и хле\u0301б, саба\u0301ка.\n";
    // Writes the text as UTF-16 in either byte order, with or without a byte order mark. U+041C
    // becomes 04 1C in big-endian order and 1C 04 in little-endian.
    const auto utf16 = [&](bool big, bool mark) {
        std::string bytes = mark ? (big ? "\xFE\xFF" : "\xFF\xFE") : "";
        for (const char16_t unit : text) {
            const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
            // The braces matter: they build a string of the two characters, where parentheses
            // would mean a count and a character to repeat.
            bytes += big ? std::string{high, low} : std::string{low, high};
        }
        return bytes;
    };
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"utf-8", ToUtf8(text)},
        {"utf-16le without mark", utf16(false, false)},
        {"utf-16be without mark", utf16(true, false)},
        {"utf-16be with mark", utf16(true, true)},
    };
    // Each pass writes stress.txt anew and names no encoding, so the host must tell it from the
    // bytes, in two of the cases with no byte order mark to go by.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HostResult run = Run({File("stress.txt", c.bytes)});
        EXPECT_EQ(run.exitCode, 0u) << run.err;
        const std::vector<std::string> findings = Findings(run.out);
        ASSERT_EQ(findings.size(), 1u) << run.out;
        // The stress mark is a UTF-16 unit of its own and counts in the column: the word would
        // start at 16 without the two marks before it and starts at 18 with them. It is shown with
        // its mark, while the suggestion has none.
        EXPECT_EQ(findings[0].rfind("1:18: саба\u0301ка: misspelt; suggestions: собака", 0), 0u)
            << findings[0];
    }
    // Code page 866: refused with the hint unless named.
    const std::wstring cp866 = File("866.txt", "\x8C\xAE\xAB\xAE\xAA\xAE \xA8 \xE5\xAB\xA5\xA1.\n");
    const HostResult refused = Run({cp866});
    EXPECT_EQ(refused.exitCode, 2u);
    EXPECT_NE(refused.err.find("looks like code page 866; use --encoding cp866"), std::string::npos)
        << refused.err;
    const HostResult named = Run({L"--encoding", L"cp866", cp866});
    EXPECT_EQ(named.exitCode, 0u) << named.err;
    // No findings means that the bytes were read as correct Russian words; decoding them by
    // another code page would have left misspellings.
    EXPECT_TRUE(Findings(named.out).empty()) << named.out;
}

// Builds the expected line from the library's own answers, then looks for that line in the host's
// output. No break is written down here, so a change in the hyphenation rules needs no change in
// the test.
TEST_F(HostE2E, HyphenatedTextHasTheHyphenatorsBreaks) {
    VELTHOST_NEEDS_ENGINES();
    const std::u16string words[] = {u"безопасность", u"электростанция", u"переподготовка",
                                    u"по-русски", u"Достопримечательность"};
    // The breaks through the classic set, in code page 1251.
    HMODULE library = LoadLibraryExW(hyphenator_.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    // The flag makes Windows look for the library's own dependencies in the library's folder
    // instead of the test program's. It is meant for a full path, which PathFromEnvironment gives
    // for a Unix path from the root.
    ASSERT_NE(library, nullptr);
    // The functions are fetched by ordinal, which MAKEINTRESOURCEA passes in place of a name. The
    // step through void* keeps compilers from warning about a cast between unrelated function
    // types.
    const auto init = reinterpret_cast<api::HyphInitFn>(
        reinterpret_cast<void*>(GetProcAddress(library, MAKEINTRESOURCEA(api::kOrdHyphInit))));
    const auto openLang = reinterpret_cast<api::HyphOpenLangFn>(
        reinterpret_cast<void*>(GetProcAddress(library, MAKEINTRESOURCEA(api::kOrdHyphOpenLang))));
    const auto check = reinterpret_cast<api::HyphCheckFn>(
        reinterpret_cast<void*>(GetProcAddress(library, MAKEINTRESOURCEA(api::kOrdHyphCheck))));
    const auto closeLang = reinterpret_cast<api::HyphCloseLangFn>(
        reinterpret_cast<void*>(GetProcAddress(library, MAKEINTRESOURCEA(api::kOrdHyphCloseLang))));
    const auto terminate = reinterpret_cast<api::HyphTerminateFn>(
        reinterpret_cast<void*>(GetProcAddress(library, MAKEINTRESOURCEA(api::kOrdHyphTerminate))));
    // GetProcAddress answers null for an ordinal that the library does not export, so one check of
    // all five comes before the first call.
    ASSERT_TRUE(init && openLang && check && closeLang && terminate);
    uint32_t handle = 0;
    ASSERT_EQ(init(&handle), 0);
    // The language must be open on the handle before any word is checked; after the loop the
    // language is closed first and then the handle.
    ASSERT_EQ(openLang(handle, api::kLangRussian, 0, nullptr), 0);
    std::string text;
    std::string expected;
    for (const auto& word : words) {
        char bytes[64] = {};
        // The length of -1 converts the closing NUL too, so the count must be the word's length
        // plus one. This confirms one byte per letter, on which the use of the same index into the
        // word and the breaks depends.
        ASSERT_EQ(WideCharToMultiByte(1251, 0, reinterpret_cast<const wchar_t*>(word.c_str()), -1,
                                      bytes, sizeof bytes, nullptr, nullptr),
                  static_cast<int>(word.size() + 1));
        api::HyphResult result{};
        ASSERT_EQ(check(handle, bytes, &result), 0);
        std::u16string marked;
        int breaks = 0;
        for (size_t i = 0; i < word.size(); ++i) {
            marked.push_back(word[i]);
            // An entry marks a break after the letter at its index, so the last letter is left
            // out. So is a break at a hyphen the word already has, index 2 in "по-русски", because
            // the host is expected to add no mark there.
            if (i + 1 < word.size() && result.breaks[i] != 0 && word[i] != u'-') {
                marked.push_back(u'|');
                ++breaks;
            }
        }
        // A word without breaks would come out unchanged and prove nothing about the host.
        EXPECT_GT(breaks, 0) << ToUtf8(word);
        // Both strings are joined with single blanks in the same order, so the expected line
        // differs from the input only by its break marks.
        text += (text.empty() ? "" : " ") + ToUtf8(word);
        expected += (expected.empty() ? "" : " ") + ToUtf8(marked);
    }
    EXPECT_EQ(closeLang(handle, api::kLangRussian), 0);
    EXPECT_EQ(terminate(handle), 0);
    FreeLibrary(library);

    const HostResult run = Run({L"--hyphenate", L"--break-mark", L"|", File("words.txt", text)});
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    const auto lines = Lines(run.out);
    // The line is looked for among all the lines, so whatever else the host prints does not
    // matter.
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end())
        << "expected " << expected << "\nin\n"
        << run.out;
}

TEST_F(HostE2E, BadInputGetsAClearMessageAndTheRightExitCode) {
    // Serves as the text and, in the cases about libraries, also as a --dictionary that exists.
    // That takes the run past the dictionary check to the library, so this test needs no engine
    // built and does not skip.
    const std::wstring good = File("good.txt", "мама\n");
    // The file exists, so the host gets past its check for a missing library and fails at the
    // loading itself.
    const std::wstring notDll = File("fake.dll", "this is no library");
    const std::string damaged = "Мама\nда\xFF\n";
    // The exit codes expected in these cases are 1 for a wrong option, 2 for a text or user
    // dictionary that is refused, and 3 for an engine library or main dictionary. An empty text is
    // no error and gives 0, with a message all the same.
    const struct {
        const char* name;
        std::vector<std::wstring> args;
        DWORD exitCode;
        const char* message;
    } cases[] = {
        {"missing file", {(scratch_.path() / "none.txt").wstring()}, 2, "does not exist"},
        {"invalid UTF-8",
         {File("damaged.txt", damaged)},
         2,
         "invalid UTF-8 at line 2, column 3 (byte 13); nothing was checked"},
        {"empty file", {File("empty.txt", "")}, 0, "is empty: nothing to check"},
        {"missing user dictionary",
         {L"--user-dictionary", L"Z:\\no\\such\\words.txt", good},
         2,
         "does not exist"},
        {"foreign user dictionary",
         {L"--user-dictionary", File("en.txt", "#LID 1033\r\nx\r\n"), good},
         2,
         "1033, not Russian"},
        {"missing ru.lex",
         {L"--dictionary", L"Z:\\no\\such\\ru.lex", good},
         3,
         "main dictionary \"Z:\\no\\such\\ru.lex\" does not exist"},
        {"missing speller library",
         {L"--dictionary", good, L"--speller", L"Z:\\no\\spellcore.dll", good},
         3,
         "does not exist (build it first)"},
        // A relative library path is the current folder's, made full: never searched for.
        {"a relative library path",
         {L"--dictionary", good, L"--hyphenate", L"--speller", L"no-such-spellcore.dll", good},
         3,
         "no-such-spellcore.dll\" does not exist (build it first)"},
        {"a folder", {scratch_.path().wstring()}, 2, "is a folder, not a text file"},
        {"a speller library that is none",
         {L"--dictionary", good, L"--speller", notDll, good},
         3,
         "does not load"},
        {"unknown option", {L"--frobnicate", good}, 1, "unknown option --frobnicate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HostResult run = Run(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST_F(HostE2E, ADictionaryTheSpellerCannotReadStopsTheRunWithItsReason) {
    VELTHOST_NEEDS_ENGINES();
    // The first 600 bytes of the real dictionary: a container cut short.
    const std::string head = ReadAll(std::filesystem::path(dictionary_)).substr(0, 600);
    // Two kinds of damage: a file with nothing of the format in it, and one that begins properly
    // but ends too early, which gets past any check of the first bytes alone.
    for (const auto& bytes : {std::string(4096, 'x'), head}) {
        const HostResult run =
            Run({L"--dictionary", File("damaged.lex", bytes), File("good.txt", "мама\n")});
        EXPECT_EQ(run.exitCode, 3u) << run.out << run.err;
        // The comparison stops before the code that follows, so the two kinds of damage may answer
        // different codes.
        EXPECT_NE(run.err.find("damaged.lex\" does not open: SpellerOpenLex answered "),
                  std::string::npos)
            << run.err;
        EXPECT_TRUE(Findings(run.out).empty());
    }
}

TEST_F(HostE2E, AOneMegabyteLineIsCheckedWhole) {
    VELTHOST_NEEDS_ENGINES();
    const std::u16string unit = u"мама купила хлеб ";
    std::string line;
    size_t repeats = 0;
    // The size is measured in UTF-8 bytes. The unit is 17 characters but 31 bytes (14 letters of
    // two bytes and 3 blanks), so the loop stops after 33,826 repeats.
    while (line.size() < (1u << 20)) {
        line += ToUtf8(unit);
        ++repeats;
    }
    const HostResult run = Run({File("long.txt", line + "малако\n")});
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    const auto findings = Findings(run.out);
    // Only the start of the output is shown on failure, and further down only its last 300 bytes,
    // since a failing run could print a finding for each of some 100,000 words.
    ASSERT_EQ(findings.size(), 1u) << run.out.substr(0, 2000);
    // Its column counts characters, not bytes (every letter here takes two).
    EXPECT_EQ(findings[0].rfind("1:" + std::to_string(repeats * unit.size() + 1) + ": малако: ", 0),
              0u)
        << findings[0];
    // Three words for each repeat and the misspelt one at the end: 3 × 33,826 + 1 = 101,479. A
    // line cut into pieces inside a word would change this count.
    EXPECT_NE(run.out.find("words checked: " + std::to_string(3 * repeats + 1) + ","),
              std::string::npos)
        << run.out.substr(run.out.size() > 300 ? run.out.size() - 300 : 0);
}

// 67 words: the sentence rule's 60-word limit.
const char kLongSentence[] =
    "Вчера вечером мы с братом долго гуляли по старому парку возле реки и разговаривали о том "
    "как быстро летит время как меняются люди вокруг нас как трудно бывает найти хороших друзей "
    "и как важно беречь тех кто рядом с нами потому что без них жизнь становится скучной и "
    "пустой а вечера кажутся длинными и холодными даже летом когда солнце садится поздно и "
    "птицы поют до самой ночи.";

TEST_F(HostE2E, GrammarFindingsStandAmongTheSpellingOnesAtTheirSentencesFirstLine) {
    VELTHOST_NEEDS_ENGINES();
    if (!Exists(grammar_) || !Exists(grammarDictionary_)) {
        GTEST_SKIP() << "syntaxer.dll or rugram.lex not built yet: " << Narrow(grammar_) << ", "
                     << Narrow(grammarDictionary_);
    }
    // The long sentence on line 1, then wrapped over lines 5 and 6 (one sentence, its error at
    // its first line); a misspelling on line 3 between them.
    const std::string sentence = kLongSentence;
    // The index counts bytes, but it points at the blank before the phrase, so cutting there
    // splits no UTF-8 letter.
    const size_t wrap = sentence.find(" \xD0\xB8 \xD0\xBA\xD0\xB0\xD0\xBA "); // " и как "
    ASSERT_NE(wrap, std::string::npos);
    // The line break takes the place of the blank at the cut, so the wrapped copy has as many
    // characters as the first. That is why both findings can share the same text below.
    const std::string text = sentence + "\n\nМама мыла раму и малоко.\n\n" +
                             sentence.substr(0, wrap) + "\n" + sentence.substr(wrap + 1) + "\n";
    const HostResult run = Run({L"--grammar", L"--grammar-library", grammar_,
                                L"--grammar-dictionary", grammarDictionary_, File("g.txt", text)});
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    const auto findings = Findings(run.out);
    // Each sentence's findings: the length rule's (the style rules make none: the cut sentence's
    // phrase analysis runs out of steps, a limit of the engine's); the misspelt word's spelling,
    // its token class not again.
    ASSERT_EQ(findings.size(), 3u) << run.out << run.err;
    // The excerpt shows the first 40 characters, and the 342 counts those up to the end of the
    // 60th word, "садится", where the engine cuts the sentence, not the whole of it. The line
    // break falls before that word, so the wrapped copy gives the same number.
    const std::string grammar = ": Вчера вечером мы с братом долго гуляли п\xE2\x80\xA6 (342 "
                                "characters): grammar: Длина предложения: Предложение длиннее 59 "
                                "слов и проверено не до конца";
    EXPECT_EQ(findings[0], "1:1" + grammar);
    EXPECT_EQ(findings[1].rfind("3:18: малоко: misspelt; suggestions: ", 0), 0u) << findings[1];
    EXPECT_EQ(findings[2], "5:1" + grammar);
    // Each long sentence is cut at its 60th word and goes on as a sentence of its own.
    const auto lines = Lines(run.out);
    ASSERT_FALSE(lines.empty());
    // Each long sentence counts as two, its first 60 words and the remaining 7, and the short one
    // between them as one: 2 + 1 + 2 = 5.
    EXPECT_NE(lines.back().find(", flagged: 1, sentences: 5, grammar errors: 2, time: "),
              std::string::npos)
        << lines.back();
    EXPECT_TRUE(run.err.empty()) << run.err;
}

// The grammar sample, an error or a correct sentence a line, against the findings expected of
// it (ru-grammar.expected beside it).
TEST_F(HostE2E, TheGrammarSampleGivesTheExpectedFindings) {
    VELTHOST_NEEDS_ENGINES();
    if (!Exists(grammar_) || !Exists(grammarDictionary_)) {
        GTEST_SKIP() << "syntaxer.dll or rugram.lex not built yet";
    }
    const std::wstring sample = PathFromEnvironment(L"VELTHOST_GRAMMAR_SAMPLE");
    ASSERT_TRUE(Exists(sample)) << Narrow(sample);
    std::filesystem::path expectedPath(sample);
    // Only the extension changes, so the expected findings must lie beside the sample under the
    // same base name.
    expectedPath.replace_extension(".expected");
    const std::vector<std::string> expected = Lines(ReadAll(expectedPath));
    const HostResult run = Run({L"--grammar", L"--grammar-library", grammar_,
                                L"--grammar-dictionary", grammarDictionary_, sample});
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    // The whole lists are compared, order and wording included, so a correct sentence that gains a
    // finding fails as surely as an error that loses one.
    EXPECT_EQ(Findings(run.out), expected) << run.out;
    EXPECT_TRUE(run.err.empty()) << run.err;
}

// 200 correct sentences of everyday prose (ru-correct.txt beside the grammar sample): the
// pattern rules find nothing in them.
TEST_F(HostE2E, CorrectProseGivesNoPatternRuleFinding) {
    VELTHOST_NEEDS_ENGINES();
    if (!Exists(grammar_) || !Exists(grammarDictionary_)) {
        GTEST_SKIP() << "syntaxer.dll or rugram.lex not built yet";
    }
    const std::filesystem::path sample =
        std::filesystem::path(PathFromEnvironment(L"VELTHOST_GRAMMAR_SAMPLE")).parent_path() /
        L"ru-correct.txt";
    ASSERT_TRUE(std::filesystem::exists(sample)) << sample.string();
    const HostResult run = Run({L"--grammar", L"--grammar-library", grammar_,
                                L"--grammar-dictionary", grammarDictionary_, sample.wstring()});
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    // The names come from the rule table itself, so a pattern rule added there is covered without
    // a change here.
    const std::vector<std::string> names = velt::gram::PatternRuleNames();
    for (const std::string& line : Findings(run.out)) {
        // Spelling findings lack this marker and are passed over, and so are findings of grammar
        // rules outside the pattern table: the test speaks for the pattern rules alone.
        const size_t at = line.find(": grammar: ");
        if (at == std::string::npos) continue;
        // The marker is 11 characters long, so the rule's name starts at at + 11. The colon is
        // compared with the name, so that a rule whose name merely begins with another's is not
        // taken for it.
        for (const std::string& name : names)
            EXPECT_NE(line.compare(at + 11, name.size() + 1, name + ":"), 0) << line;
    }
    EXPECT_TRUE(run.err.empty()) << run.err;
}

TEST_F(HostE2E, AMissingGrammarLibraryStopsTheRunWithItsName) {
    VELTHOST_NEEDS_ENGINES();
    // The spelling dictionary stands in for the grammar one because it is a file that exists,
    // which leaves the library as the only missing piece.
    const HostResult run =
        Run({L"--grammar", L"--grammar-library", L"Z:\\nowhere\\syntaxer.dll",
             L"--grammar-dictionary", dictionary_, File("m.txt", "Мама мыла раму.\n")});
    EXPECT_EQ(run.exitCode, 3u);
    EXPECT_NE(run.err.find("nowhere"), std::string::npos) << run.err;
}

// Adds the thesaurus options to the host's runs. Its tests ask only for the thesaurus library and
// dictionary, not for the spelling engines that Run also names on the command line.
class ThesaurusE2E : public HostE2E {
protected:
    void SetUp() override {
        // The base must run first because it fills in the paths checked next. A skip in SetUp
        // keeps the test body from running.
        HostE2E::SetUp();
        if (!Exists(thesaurus_) || !Exists(thesaurusDictionary_))
            GTEST_SKIP() << "synonymer.dll or thrunorm.lex not built yet: " << Narrow(thesaurus_)
                         << ", " << Narrow(thesaurusDictionary_);
    }
    // An empty dictionary stands for the one of this build; the refusal test passes its own.
    HostResult LookUp(const std::wstring& word, const std::wstring& dictionary = {}) {
        return Run({L"--thesaurus-library", thesaurus_, L"--thesaurus-dictionary",
                    dictionary.empty() ? thesaurusDictionary_ : dictionary, L"--thesaurus", word});
    }
};

TEST_F(ThesaurusE2E, AWordGetsItsMeaningsWithTheirSynonymsInItsForm) {
    const HostResult run = LookUp(L"домами");
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_GE(lines.size(), 2u) << run.out;
    // The word asked for heads the output in the form it was typed, and numbered meanings follow.
    // The instrumental plural must carry over to the synonyms, so "зданиями" is looked for, not
    // "здание".
    EXPECT_EQ(lines[0], "домами");
    EXPECT_EQ(lines[1].rfind("1. ", 0), 0u) << lines[1];
    EXPECT_NE(run.out.find("зданиями (сущ.)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("дворцами"), std::string::npos) << run.out;
}

TEST_F(ThesaurusE2E, AntonymsComeOnTheirOwnLine) {
    const HostResult run = LookUp(L"большой");
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    // Both conditions must hold on one line, so the antonym appearing among the synonyms would not
    // pass.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("антонимы: ", 0) == 0 && line.find("малый") != std::string::npos;
    })) << run.out;
}

TEST_F(ThesaurusE2E, AWordNotFoundShowsTenNeighboursAndWhatWasMeant) {
    const HostResult run = LookUp(L"превет");
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    // Exactly four lines: the word, the verdict, the suggestions and the neighbours. The count is
    // asserted because the lines are then read by index.
    ASSERT_EQ(lines.size(), 4u) << run.out;
    EXPECT_EQ(lines[1], "not found");
    EXPECT_EQ(lines[2].rfind("did you mean: ", 0), 0u) << lines[2];
    EXPECT_NE(lines[2].find("привет"), std::string::npos) << lines[2];
    ASSERT_EQ(lines[3].rfind("nearby: ", 0), 0u) << lines[3];
    // Nine commas separate ten neighbours.
    EXPECT_EQ(std::count(lines[3].begin(), lines[3].end(), ','), 9) << lines[3];
    EXPECT_NE(lines[3].find("пре"), std::string::npos) << lines[3];
    // A word of no letter the headwords begin with: no list from «а».
    const HostResult latin = LookUp(L"xyz");
    const std::vector<std::string> latinLines = Lines(latin.out);
    ASSERT_GE(latinLines.size(), 2u) << latin.out;
    EXPECT_EQ(latinLines[1], "not found");
    for (const std::string& line : latinLines)
        EXPECT_NE(line.rfind("nearby: ", 0), 0u) << latin.out;
}

TEST_F(ThesaurusE2E, ARefusedDictionaryStopsWithItsReason) {
    const struct {
        std::wstring dictionary;
        const char* reason;
    } cases[] = {
        {L"Z:\\nowhere\\thrunorm.lex", "cannot be opened (3)"},
        {File("other.lex", "not a thesaurus"), "not a thesaurus of this suite (131)"},
    };
    // Both refusals end with exit code 3, as a main dictionary that does not open does; only the
    // reason tells a path that leads nowhere from a file of another kind.
    for (const auto& c : cases) {
        const HostResult run = LookUp(L"дом", c.dictionary);
        EXPECT_EQ(run.exitCode, 3u) << c.reason;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    }
}

// --summary through abstracter.wll against the same text through the Summary set linked in.
class SummaryE2E : public HostE2E {
protected:
    void SetUp() override {
        // Reads the shared paths, among them the grammar dictionary, which the summary needs as
        // well as its own library.
        HostE2E::SetUp();
        summary_ = PathFromEnvironment(L"VELTHOST_SUMMARY");
        text_ = PathFromEnvironment(L"VELTHOST_SUMMARY_TEXT");
        if (!Exists(summary_) || !Exists(grammarDictionary_) || !Exists(text_)) {
            GTEST_SKIP() << "abstracter.wll, rugram.lex or the text not built yet";
        }
    }
    // Puts the library and dictionary in front of the test's arguments; the percentage and the
    // text are left to the caller.
    HostResult Summarise(const std::vector<std::wstring>& args) {
        std::vector<std::wstring> all = {L"--summary-library", summary_, L"--grammar-dictionary",
                                         grammarDictionary_};
        all.insert(all.end(), args.begin(), args.end());
        return Run(all);
    }
    std::wstring summary_, text_;
};

TEST_F(SummaryE2E, TheSummaryPrintedIsTheSetsOwnAtItsLinesAndColumns) {
    // The text's first 120 lines: a short document of real prose.
    std::string bytes;
    {
        std::ifstream in(std::filesystem::path(text_), std::ios::binary);
        std::string line;
        // getline drops the line break, so it is put back. A CR stays because the stream is
        // binary, and a text of fewer than 120 lines is taken whole.
        for (int n = 0; n < 120 && std::getline(in, line); ++n)
            bytes += line + "\n";
    }
    const std::wstring file = File("short.txt", bytes);
    const HostResult run = Summarise({L"--summary", L"25", file});
    ASSERT_EQ(run.exitCode, 0u) << run.err;

    DecodedText decoded;
    DecodeError decodeError;
    // Decodes the very bytes written to the file, so the positions in the outcome refer to the
    // same text that the host read.
    ASSERT_TRUE(DecodeText(bytes, TextEncoding::Utf8, &decoded, &decodeError));
    LinkedSummary linked;
    // The dictionary must be open before SummariseText, whose calling order starts after that
    // step.
    ASSERT_EQ(linked.Open(Narrow(grammarDictionary_)), 0u);
    SummaryOutcome outcome;
    std::string error;
    ASSERT_TRUE(SummariseText(decoded.text, 25, &linked, &outcome, &error)) << error;
    // Without this, two empty or nearly empty reports could agree and the comparison below would
    // show little.
    ASSERT_GT(outcome.sentences.size(), 3u);
    std::vector<std::string> expected = FormatSummaryReport(decoded.text, 25, outcome, 0);
    expected.pop_back(); // the time differs
    std::vector<std::string> printed = Lines(run.out);
    // The printed report still has its time line while the expected one has lost it, hence the one
    // line more. After the check that it is the time, it is dropped too and the rest must match
    // exactly.
    ASSERT_EQ(printed.size(), expected.size() + 1) << run.out;
    EXPECT_EQ(printed.back().rfind("time: ", 0), 0u);
    printed.pop_back();
    EXPECT_EQ(printed, expected);
    // Index 2 because the key words and the statistics take the first two lines.
    EXPECT_EQ(printed[2],
              "summary at 25 %: " + std::to_string(outcome.sentences.size()) + " sentences");
}

TEST_F(SummaryE2E, APercentPastTheWholeTextIsRefused) {
    // 102 is the first value past the range, as 101 is still accepted. The refusal gives exit code
    // 1, the one for a wrong option, although the text itself is fine.
    const HostResult run = Summarise({L"--summary", L"102", File("a.txt", "Дом стоял.")});
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_NE(run.err.find("--summary takes a percentage from 0 to 101"), std::string::npos)
        << run.err;
}

} // namespace
} // namespace velthost

#endif // _WIN32
