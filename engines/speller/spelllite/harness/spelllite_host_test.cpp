// The host harness: spelllite.dll as the editor (this program built as proofpad.exe) and the
// agent (built as sentinel.exe) meet it. It links nothing of the speller: the library is loaded
// by its full path and bound in the host's order, by ordinal, and spellcore.dll with the real
// ru.lex is chained behind it through the registry, from a startup folder of the test's own.
#include <windows.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/screenshot.h"
#include "testsupport/hostdecl.h"
#include "store/writers/scratch.h"
#include "testsupport/suiteregistration.h"

namespace {

using namespace host;

using LiteInit = uint16_t (*)(uint64_t*, const Chars*);
using LiteTerminate = uint16_t (*)(uint64_t, int32_t);
using LiteOpen = uint16_t (*)(uint64_t);
using LiteClose = uint16_t (*)(uint64_t);
using LiteAdd = uint16_t (*)(uint64_t, uint16_t, const char*, const char*);
using LiteDel = uint16_t (*)(uint64_t, uint16_t, const char*);
using LiteCheck = uint16_t (*)(uint64_t, uint16_t, const CheckInput*, CheckResult*);
using LiteOptions = uint16_t (*)(uint64_t, uint32_t);
using LiteGetLid = uint16_t (*)(uint64_t, uint16_t*);
using LiteSetLid = uint16_t (*)(uint64_t, uint16_t);
using AddWordAvail = int32_t (*)(uint16_t, int32_t);

// Ordinals 9 and 10 are left out on purpose: the export test expects them to be empty. It also
// compares this table with the module's export directory as a whole, so an added or renamed export
// has to be entered here.
const std::map<int, const char*> kLiteExports = {
    {1, "LiteSpellInit"},    {2, "LiteSpellTerminate"}, {3, "LiteSpellOpen"},
    {4, "LiteSpellClose"},   {5, "LiteSpellAdd"},       {6, "LiteSpellDel"},
    {7, "LiteSpellCheck"},   {8, "LiteSpellOptions"},   {11, "LiteSpellGetLid"},
    {12, "LiteSpellSetLid"}, {13, "AddWordAvail"},
};
// Both orders hold the same ten ordinals and differ only in sequence. 13 is absent because Bind
// fetches AddWordAvail by name. A new ordinal here also needs a case in Bind, whose default
// answers false.
const std::vector<int> kEditorOrder = {1, 2, 3, 4, 5, 6, 7, 8, 11, 12};
const std::vector<int> kAgentOrder = {1, 7, 2, 3, 5, 6, 4, 8, 11, 12};

// The entries as a host binds them: each by ordinal in its order, then AddWordAvail by name.
struct Lite {
    LiteInit init = nullptr;
    LiteTerminate terminate = nullptr;
    LiteOpen open = nullptr;
    LiteClose close = nullptr;
    LiteAdd add = nullptr;
    LiteDel del = nullptr;
    LiteCheck check = nullptr;
    LiteOptions options = nullptr;
    LiteGetLid getLid = nullptr;
    LiteSetLid setLid = nullptr;
    AddWordAvail avail = nullptr;

    // Stops at the first ordinal that is missing or unknown, leaving the entries after it null.
    // The pointers lead into the module and are good only while it stays loaded, which is why the
    // reload test starts again from an empty Lite.
    bool Bind(HMODULE module, const std::vector<int>& order) {
        for (int ordinal : order) {
            // MAKEINTRESOURCEA puts the number where a name pointer would go, and GetProcAddress
            // then looks up by ordinal.
            void* proc = reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal)));
            if (!proc) return false;
            switch (ordinal) {
            case 1:
                init = reinterpret_cast<LiteInit>(proc);
                break;
            case 2:
                terminate = reinterpret_cast<LiteTerminate>(proc);
                break;
            case 3:
                open = reinterpret_cast<LiteOpen>(proc);
                break;
            case 4:
                close = reinterpret_cast<LiteClose>(proc);
                break;
            case 5:
                add = reinterpret_cast<LiteAdd>(proc);
                break;
            case 6:
                del = reinterpret_cast<LiteDel>(proc);
                break;
            case 7:
                check = reinterpret_cast<LiteCheck>(proc);
                break;
            case 8:
                options = reinterpret_cast<LiteOptions>(proc);
                break;
            case 11:
                getLid = reinterpret_cast<LiteGetLid>(proc);
                break;
            case 12:
                setLid = reinterpret_cast<LiteSetLid>(proc);
                break;
            default:
                return false;
            }
        }
        avail = reinterpret_cast<AddWordAvail>(
            reinterpret_cast<void*>(GetProcAddress(module, "AddWordAvail")));
        return avail != nullptr;
    }
};

// The names the module's export directory lists, with their ordinals.
std::map<std::string, int> ExportedNames(HMODULE module) {
    // Walks the loaded image itself: addresses in its headers are offsets from the module base, so
    // each is added to base before use.
    std::map<std::string, int> names;
    auto* base = reinterpret_cast<const unsigned char*>(module);
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
    auto* nameRvas = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    auto* ordinals = reinterpret_cast<const WORD*>(base + exports->AddressOfNameOrdinals);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
        // The name and ordinal tables run in parallel, and an ordinal entry is an index counted
        // from Base: with Base 1, index 12 is ordinal 13.
        names[reinterpret_cast<const char*>(base + nameRvas[i])] =
            static_cast<int>(ordinals[i] + exports->Base);
    }
    // The number of slots in the function table, empty ones included, travels in the same map
    // under a name no C export can have. A caller comparing names must erase it first.
    names["#functions"] = static_cast<int>(exports->NumberOfFunctions);
    return names;
}

// The file name without folder and extension, in lower case: "ProofPad.exe" gives "proofpad". It
// selects the binding order and also names the product key that Register fills.
std::string ThisProgram() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string name = std::filesystem::path(path).stem().string();
    // The unsigned char parameter matters: tolower is undefined for a negative value, which a
    // plain char above 0x7F can be.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}
bool IsEditor() {
    return ThisProgram() == "proofpad";
}

// The environment variable wins over the path built in. An empty string means that the file is not
// there, and SetUp turns that into a skip.
std::string RuLex() {
    const char* data = std::getenv("VELT_DICT_DATA");
    std::string path =
        WindowsPath((data ? std::string(data) : std::string(VELT_DICT_DEFAULT)) + "/ru.lex");
    return std::filesystem::exists(path) ? path : std::string();
}

// The words of a 1251 text as the hosts cut them: runs of letters and inner hyphens.
struct Word {
    std::string text;
    size_t at;
};
// A run starts at a letter and takes a hyphen only when a letter follows it. In Latin terms
// "well-known," gives the nine letters and the hyphen without the comma, "so-" gives "so", and
// "a--b" gives two words. The recorded position is a byte offset in the text.
std::vector<Word> Words(const std::string& text) {
    std::vector<Word> words;
    const auto letter = [](unsigned char c) { return IsCharAlphaA(static_cast<char>(c)) != 0; };
    for (size_t i = 0; i < text.size();) {
        if (!letter(text[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() &&
               (letter(text[end]) ||
                (text[end] == '-' && end + 1 < text.size() && letter(text[end + 1])))) {
            ++end;
        }
        words.push_back({text.substr(i, end - i), i});
        i = end;
    }
    return words;
}

// Both sequence tests compare their findings with this list as a whole, so the order is that of
// the sample text, and a change to the sample's misspellings has to be made here too.
const std::vector<std::wstring> kSampleErrors = {L"малоко",  L"сабака",      L"превет",
                                                 L"скозать", L"обезательно", L"сдесь"};

// Reads count strings packed one after another, each with its terminator: for "ab", "c" the starts
// are 0 and 3. The count must be right, since nothing in the buffer marks its end.
std::vector<std::string> Texts(const char* strings, size_t count) {
    std::vector<std::string> out;
    for (size_t i = 0, at = 0; i < count; ++i) {
        out.emplace_back(strings + at);
        at += out.back().size() + 1;
    }
    return out;
}

// Gives each test a scratch folder, a registration and a loaded library of its own. A test may
// change the registry or reload the library as long as module_ and lite_ are kept in step, because
// TearDown frees whatever module_ holds.
class LiteHost : public ::testing::Test {
protected:
    // The folders, the log name and the registration are in place before the library is loaded, so
    // its first read of the configuration already finds the test's values.
    void SetUp() override {
        lex_ = RuLex();
        // The skip leaves SetUp at this point with module_ still null, a state TearDown has to
        // cope with.
        if (lex_.empty()) GTEST_SKIP() << "ru.lex is not built (VELT_DICT_DATA)";
        startup_ = WindowsPath(dir_.file("startup"));
        std::filesystem::create_directories(startup_);
        // Engines are registered by this path, and a created dictionary's "Engine" value is
        // compared with it, so the copy must keep this name in the startup folder.
        spellcore_ = startup_ + "\\spellcore.dll";
        std::filesystem::copy_file(WindowsPath(VELT_SPELLCORE_PATH), spellcore_);
        const std::string setup = WindowsPath(dir_.file("setup"));
        std::filesystem::create_directories(setup);
        // This name becomes the caption of the library's message boxes. BoxAnswerer finds them by
        // it, so the two texts must stay equal.
        std::ofstream(setup + "\\setup32.inf") << "[APP_NAME]\r\nNAME=Speller Harness\r\n";
        log_ = WindowsPath(dir_.file("engine.log"));
        SetEnvironmentVariableA("VELT_FAKE_ENGINE_LOG", log_.c_str());
        Register();
        module_ = LoadLibraryA(WindowsPath(VELT_SPELLLITE_PATH).c_str());
        ASSERT_NE(module_, nullptr) << GetLastError();
        // The same tests run under either program name; only the sequence of lookups differs here.
        ASSERT_TRUE(lite_.Bind(module_, IsEditor() ? kEditorOrder : kAgentOrder));
    }
    void TearDown() override {
        // The library goes first, while its registration and the log name still exist. The check
        // covers a skipped or failed SetUp.
        if (module_) FreeLibrary(module_);
        registration_.reset();
        SetEnvironmentVariableA("VELT_FAKE_ENGINE_LOG", nullptr);
    }
    // The fake engine's log: lines that begin with the text, and its checks of one word.
    int LogCount(const std::string& what) const {
        std::istringstream lines(ReadFile(log_));
        int count = 0;
        // rfind with a start of 0 can match only at index 0, so this is a prefix test, and its
        // bool adds 0 or 1.
        for (std::string line; std::getline(lines, line);)
            count += line.rfind(what, 0) == 0;
        return count;
    }
    // Counts lines that begin with "SpellCheck:" and end in a colon and the word; the colon keeps
    // a longer word with the same ending from counting. The size condition comes first because the
    // unsigned subtraction would wrap on a shorter line. For a line of 20 characters and a word of
    // 7 the comparison starts at 12.
    int ChecksOf(const std::string& word) const {
        std::istringstream lines(ReadFile(log_));
        int count = 0;
        for (std::string line; std::getline(lines, line);) {
            count +=
                line.rfind("SpellCheck:", 0) == 0 && line.size() > word.size() &&
                line.compare(line.size() - word.size() - 1, std::string::npos, ":" + word) == 0;
        }
        return count;
    }
    void Register() {
        // Ends the old registration before the new one is built. Plain assignment would build the
        // new object first and destroy the old one after it.
        registration_.reset();
        registration_ = std::make_unique<velt::test::SuiteRegistration>();
        velt::test::SuiteRegistration& r = *registration_;
        r.Uninstall(WindowsPath(dir_.file("setup")) + "\\uninstall.exe");
        r.StartupDir(startup_);
        // "Normal" is the name that the supplement list below refers to; a list naming something
        // unregistered leaves a session without an engine, which several tests use.
        r.ProofingTool("Spelling", 1049, "Normal", spellcore_, lex_);
        // The key carries this program's name, so the editor build and the agent build are
        // configured under different product keys.
        product_ = r.ProductKey(ThisProgram().c_str(), "10.0", "Spelling", 0);
        r.Dword(HKEY_LOCAL_MACHINE, product_, "LID", 1049);
        r.String(HKEY_LOCAL_MACHINE, product_ + "\\1049", "Supplement dictionaries", "Normal");
    }
    // A text dictionary of the startup folder, registered for 1049.
    std::string TextDictionary(const std::string& name, DWORD active) {
        const std::string path = startup_ + "\\" + name + ".voc";
        std::ofstream(path, std::ios::binary) << "#LID1049\r\n\r";
        // The caller chooses whether the dictionary is active; the "Engine" value is added
        // separately afterwards and names the copied spellcore.dll.
        registration_->UserDictionary(name, 1049, active, path);
        registration_->String(HKEY_LOCAL_MACHINE,
                              registration_->Prefix() + "\\User Dictionaries\\" + name, "Engine",
                              spellcore_);
        return path;
    }
    uint64_t Session(const Chars& chars) {
        uint64_t handle = 0;
        // These are expectations, not assertions, because a fatal assertion cannot be used in a
        // function that returns a value. After a failure the handle still goes back, and the
        // test's next call shows the consequence.
        EXPECT_EQ(lite_.init(&handle, &chars), 0);
        EXPECT_EQ(lite_.open(handle), 0);
        return handle;
    }
    // The return value tells whether the call worked; the verdict on the word is in
    // result->status. Callers have to look at both.
    uint16_t Check(uint64_t handle, uint16_t command, const std::string& text, CheckResult* result,
                   char* strings, uint16_t size) {
        // The length is a 16-bit field, so the text must stay below 65536 bytes. The text is not
        // copied here and has to live until the call returns.
        CheckInput input = {
            static_cast<uint16_t>(text.size()), 0, 0, 0, text.data(), nullptr, nullptr};
        *result = {};
        // Set after the record is cleared, or the clearing would wipe out the buffer and its size.
        // A status or count from an earlier call cannot linger either.
        result->strings = strings;
        result->size = size;
        return lite_.check(handle, command, &input, result);
    }
    // Every suggestion as the hosts read them: strings only while the status is 0, 2 or 3.
    std::vector<std::string> Suggestions(uint64_t handle, const std::string& word, uint16_t size,
                                         uint16_t* lastStatus) {
        std::vector<char> strings(size, 0);
        std::vector<std::string> all;
        CheckResult result{};
        // Command 3 brings the first page of suggestions and command 4, sent in the loop, the
        // following ones, with the same word and buffer.
        EXPECT_EQ(Check(handle, 3, word, &result, strings.data(), size), 0);
        // The limit of 60 pages turns a speller that keeps answering with strings into a failed
        // expectation on the last status instead of an endless loop.
        for (int page = 0; page < 60; ++page) {
            const uint16_t s = result.status;
            if (s != 0 && s != 2 && s != 3) break;
            // used may equal the size but not exceed it; a larger value would mean that the
            // strings ran past the vector.
            EXPECT_LE(result.used, size);
            for (const std::string& t : Texts(strings.data(), result.count))
                all.push_back(t);
            EXPECT_EQ(Check(handle, 4, word, &result, strings.data(), size), 0);
        }
        *lastStatus = result.status;
        return all;
    }

    // Declared first and therefore destroyed last: the scratch folder outlives the registration
    // and the paths that point into it.
    velt::test::ScratchDir dir_;
    std::string lex_, startup_, spellcore_, product_, log_;
    std::unique_ptr<velt::test::SuiteRegistration> registration_;
    HMODULE module_ = nullptr;
    Lite lite_;
};

TEST_F(LiteHost, ExportsAreTheElevenNamesEachAtItsOrdinal) {
    std::map<std::string, int> names = ExportedNames(module_);
    // The empty slots count in the function table, so the figure is 13 although there are eleven
    // names.
    EXPECT_EQ(names["#functions"], 13); // ordinals 1 to 13, with 9 and 10 empty
    names.erase("#functions");
    std::map<std::string, int> expected;
    for (const auto& [ordinal, name] : kLiteExports) {
        expected[name] = ordinal;
        // Ordinal and name must lead to the same address, since the hosts bind ten entries by
        // number and one by name.
        EXPECT_EQ(GetProcAddress(module_, MAKEINTRESOURCEA(ordinal)), GetProcAddress(module_, name))
            << name;
    }
    // Comparing whole maps catches a surplus export as well as a missing one or one at another
    // ordinal.
    EXPECT_EQ(names, expected);
    EXPECT_EQ(GetProcAddress(module_, MAKEINTRESOURCEA(9)), nullptr);
    EXPECT_EQ(GetProcAddress(module_, MAKEINTRESOURCEA(10)), nullptr);
}

// Runs a session the way the editor does: init, open, options, the dictionary question, then
// command 2 for each word and suggestions for one misspelling.
TEST_F(LiteHost, TheEditorsSequenceOverTheSample) {
    if (!IsEditor()) GTEST_SKIP() << "the editor's sequence runs as proofpad";
    TextDictionary("Mine", 1);
    Chars chars{};
    chars.bytes[2] = 0xAD;
    uint64_t handle = 0;
    ASSERT_EQ(lite_.init(&handle, &chars), 0);
    ASSERT_EQ(lite_.open(handle), 0);
    ASSERT_EQ(lite_.options(handle, 0x20000005), 0);
    // Asks with the question enabled. The active "Mine" is what keeps the box away; without it a
    // modal box would wait here, as no BoxAnswerer is running.
    EXPECT_EQ(lite_.avail(1049, 1), 1);

    const std::string sample = ToCodePage(FromUtf8(ReadFile(VELT_SAMPLE_TEXT)));
    std::vector<std::wstring> found;
    char strings[256];
    CheckResult result{};
    for (const Word& word : Words(sample)) {
        ASSERT_EQ(Check(handle, 2, word.text, &result, strings, sizeof strings), 0);
        // Status 0 is a correct word; the position and length are read only for a flagged one.
        if (result.status == 0) continue;
        found.push_back(FromCodePage(word.text.substr(result.position, result.length)));
        // Command 2 reports where in the given text the error lies. The text here is a single
        // word, so the error has to start at 0 and cover it whole.
        EXPECT_EQ(result.position, 0) << word.at;
        EXPECT_EQ(result.length, word.text.size());
    }
    EXPECT_EQ(found, kSampleErrors);

    uint16_t last = 0;
    // Sixteen bytes force several pages: two six-letter words with their terminators take 14
    // bytes, and a third would need 21.
    const std::vector<std::string> all = Suggestions(handle, ToCodePage(L"малоко"), 16, &last);
    // 0, 2 and 3 are the statuses that still carry strings, so another value shows that the list
    // ended by itself and not at the page limit.
    EXPECT_TRUE(last != 0 && last != 2 && last != 3) << last;
    ASSERT_FALSE(all.empty());
    // A set drops duplicates, so equal sizes mean that no suggestion came back on a second page.
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), all.size()) << "each once";
    EXPECT_NE(std::find(all.begin(), all.end(), ToCodePage(L"молоко")), all.end());
    // In code page 1251 the letters from А to я lie at 0xC0 to 0xFF, so this asks for suggestions
    // that begin with a Cyrillic letter.
    for (const std::string& s : all)
        EXPECT_GE(static_cast<unsigned char>(s[0]), 0xC0) << s;

    EXPECT_EQ(lite_.close(handle), 0);
    EXPECT_EQ(lite_.terminate(handle, 1), 0);
}

TEST_F(LiteHost, TheAgentsSequenceWithItsLists) {
    if (IsEditor()) GTEST_SKIP() << "the agent's sequence runs as sentinel";
    const uint64_t handle = Session(Chars{});
    ASSERT_EQ(lite_.options(handle, 0x20000005), 0);
    char strings[256];
    CheckResult result{};
    const std::string sample = ToCodePage(FromUtf8(ReadFile(VELT_SAMPLE_TEXT)));
    std::vector<std::wstring> found;
    for (const Word& word : Words(sample)) {
        // The agent uses command 1, a plain verdict on the word, and therefore takes the word
        // itself and not a position in it.
        ASSERT_EQ(Check(handle, 1, word.text, &result, strings, sizeof strings), 0);
        if (result.status != 0) found.push_back(FromCodePage(word.text));
    }
    EXPECT_EQ(found, kSampleErrors);
    uint16_t last = 0;
    // The buffer is large here, in contrast to the editor's 16 bytes, so both paging and a roomy
    // page are covered.
    const std::vector<std::string> all = Suggestions(handle, ToCodePage(L"сабака"), 256, &last);
    EXPECT_NE(std::find(all.begin(), all.end(), ToCodePage(L"собака")), all.end());
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), all.size());

    // Skip all: the word then passes.
    const std::string previt = ToCodePage(L"превет");
    // 0xFFFE names the list of words to skip, which needs no replacement. The word is one of the
    // sample's errors, flagged a few lines earlier, so the pass can only come from this call.
    EXPECT_EQ(lite_.add(handle, 0xFFFE, previt.c_str(), nullptr), 0);
    ASSERT_EQ(Check(handle, 1, previt, &result, strings, sizeof strings), 0);
    EXPECT_EQ(result.status, 0);
    // Replace all: status 2 with the replacement first.
    const std::string sdes = ToCodePage(L"сдесь");
    const std::string zdes = ToCodePage(L"здесь");
    // 0xFFFD names the list of replacements, where the fourth argument is the text to put in place
    // of the word.
    EXPECT_EQ(lite_.add(handle, 0xFFFD, sdes.c_str(), zdes.c_str()), 0);
    ASSERT_EQ(Check(handle, 1, sdes, &result, strings, sizeof strings), 0);
    EXPECT_EQ(result.status, 2);
    // Building a string from the buffer stops at the first terminator, so this compares the first
    // entry alone.
    EXPECT_EQ(std::string(strings), zdes);

    // Option 2 skips words in capitals: spellcore's own answer for a misspelled one.
    const std::string upper = ToCodePage(L"МАЛОКО");
    ASSERT_EQ(Check(handle, 1, upper, &result, strings, sizeof strings), 0);
    EXPECT_NE(result.status, 0);
    // The first options, 0x20000005, have bit 0x2 clear, and the word in capitals was flagged.
    // With 0x2 set the same word passes, so the entry takes effect on an open session.
    ASSERT_EQ(lite_.options(handle, 0x2), 0);
    ASSERT_EQ(Check(handle, 1, upper, &result, strings, sizeof strings), 0);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(lite_.terminate(handle, 1), 0);
}

TEST_F(LiteHost, LanguageCommandTwoAndMissingConfiguration) {
    const uint64_t handle = Session(Chars{});
    uint16_t language = 0;
    ASSERT_EQ(lite_.getLid(handle, &language), 0);
    EXPECT_EQ(language, 1049);
    // A refused language must leave the session usable: after the two refusals 1049 is accepted
    // again and read back.
    EXPECT_EQ(lite_.setLid(handle, 0), 2);
    EXPECT_EQ(lite_.setLid(handle, 1036), 2); // no engine registered
    EXPECT_EQ(lite_.setLid(handle, 1049), 0);
    ASSERT_EQ(lite_.getLid(handle, &language), 0);
    EXPECT_EQ(language, 1049);
    char strings[256];
    CheckResult result{};
    // The first word and the space take seven bytes in code page 1251, so the error begins at 7
    // and is 6 long.
    ASSERT_EQ(Check(handle, 2, ToCodePage(L"молоко малоко"), &result, strings, sizeof strings), 0);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.position, 7);
    EXPECT_EQ(result.length, 6);
    EXPECT_EQ(lite_.terminate(handle, 1), 0);

    // Without "LID" the open fails, and the host stops there.
    ASSERT_EQ(RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, product_.c_str(), "LID"), ERROR_SUCCESS);
    uint64_t second = 0;
    // Init accepts a null character table and succeeds without a configured language; the language
    // is needed first at open, which answers 2.
    ASSERT_EQ(lite_.init(&second, nullptr), 0);
    EXPECT_EQ(lite_.open(second), 2);
    // A session whose open failed still has a handle, and it is ended like an open one.
    EXPECT_EQ(lite_.terminate(second, 1), 0);
}

// Ends the newest of three sessions and checks that the older two still answer, then tries handles
// that name no live session.
TEST_F(LiteHost, HandlesOfThreeSessionsAndDeadOnes) {
    const uint64_t a = Session(Chars{});
    const uint64_t b = Session(Chars{});
    const uint64_t c = Session(Chars{});
    EXPECT_EQ(lite_.terminate(c, 1), 0);
    char strings[64];
    CheckResult result{};
    for (uint64_t live : {a, b}) {
        ASSERT_EQ(Check(live, 1, ToCodePage(L"малоко"), &result, strings, sizeof strings), 0);
        EXPECT_EQ(result.status, 1);
    }
    // An ended handle, zero, and a number that was not handed out. Check and open answer 2 to
    // them, while terminate answers 0, so a host may end a session twice.
    for (uint64_t dead : {c, uint64_t{0}, a + 0x777777}) {
        EXPECT_EQ(Check(dead, 1, ToCodePage(L"малоко"), &result, strings, sizeof strings), 2);
        EXPECT_EQ(lite_.open(dead), 2);
        EXPECT_EQ(lite_.terminate(dead, 1), 0);
    }
    EXPECT_EQ(lite_.terminate(a, 1), 0);
    EXPECT_EQ(lite_.terminate(b, 1), 0);
}

TEST_F(LiteHost, AddWordAvailClassifiesTheUserDictionaries) {
    // The expected answer is 1 exactly for the rows whose file exists and is active, whichever of
    // the two kinds it is. The sizes and dot positions sit on either side of the limit between the
    // kinds: 521 bytes with four dots at 512 is morphological, one byte less or dots one place
    // earlier is text.
    struct Case {
        const char* name;
        size_t size; // 0: a text dictionary file; else bytes of a morphological candidate
        long dotsAt;
        DWORD active;
        bool missing;
        int answer;
    } cases[] = {
        {"text-active", 0, -1, 1, false, 1},         {"text-inactive", 0, -1, 0, false, 0},
        {"morph-active", 521, 512, 1, false, 1},     {"morph-inactive", 521, 512, 0, false, 0},
        {"text520-active", 520, 512, 1, false, 1},   // a text dictionary by size
        {"dots511-inactive", 521, 511, 0, false, 0}, // text, inactive
        {"missing-active", 0, -1, 1, true, 0},
    };
    // The second argument is 0 throughout this test, so a missing text dictionary gives a plain 0
    // and no question box.
    EXPECT_EQ(lite_.avail(1049, 0), 0) << "no dictionary";
    for (const Case& c : cases) {
        // Needed for each row: "text-inactive" expects 0 directly after "text-active" gave 1, so
        // the earlier dictionary must no longer be registered.
        Register();
        const std::string path = startup_ + "\\" + c.name + ".dic";
        // A missing file is no error to remove, so this also serves the first run of a name.
        std::filesystem::remove(path);
        if (!c.missing) {
            std::string bytes = c.size ? std::string(c.size, 'a') : std::string("#LID1049\r\n\r");
            // Four characters replace four, so the size under test does not change. Dots at 511
            // cover 511 to 514 and leave an 'a' at 515.
            if (c.dotsAt >= 0) bytes.replace(static_cast<size_t>(c.dotsAt), 4, "....");
            std::ofstream(path, std::ios::binary) << bytes;
        }
        registration_->UserDictionary(c.name, 1049, c.active, path);
        EXPECT_EQ(lite_.avail(1049, 0), c.answer) << c.name;
    }
}

// Answers the message boxes of the caption in order, from a thread of its own: each box's text
// is kept and the given button pressed.
class BoxAnswerer {
public:
    BoxAnswerer(std::vector<int> buttons) : buttons_(std::move(buttons)) {
        thread_ = std::thread([this] { Run(); });
    }
    // Waits for Run to finish. As each wait in Run is bounded, a box that does not appear delays
    // this by about five seconds and does not hang it.
    ~BoxAnswerer() { thread_.join(); }
    std::vector<std::string> texts;
    std::vector<bool> owned;   // owner the focused window of the harness
    std::vector<bool> warning; // the warning icon shown

    HWND focus = nullptr;
    std::string screenshot; // the first box saved as this BMP

private:
    // Handles one box per button, in order. If a box does not come within 500 polls of 10 ms, it
    // gives up, and the test sees fewer texts than it expects.
    void Run() {
        for (int button : buttons_) {
            HWND box = nullptr;
            for (int i = 0; i < 500 && !box; ++i) {
                // "#32770" is the window class of Windows dialogs, message boxes included; the
                // caption narrows the search to the boxes of this harness.
                box = FindWindowA("#32770", "Speller Harness");
                if (!box) Sleep(10);
            }
            if (!box) return;
            char text[512] = {};
            // The text of a message box sits in a static control with the identifier 0xFFFF.
            GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
            texts.emplace_back(text);
            owned.push_back(GetWindow(box, GW_OWNER) == focus);
            // System icons are shared, so LoadIconA returns the same handle that the box shows,
            // and comparing handles is enough.
            warning.push_back(ShowsIcon(box, LoadIconA(nullptr, IDI_WARNING)));
            if (!screenshot.empty()) {
                Sleep(200); // painted
                EXPECT_TRUE(SaveWindowImage(box, screenshot)) << screenshot;
                screenshot.clear();
            }
            // Sent from this thread while the library's caller is inside the box's own message
            // loop, which is what lets the modal call go on.
            SendMessageA(GetDlgItem(box, button), BM_CLICK, 0, 0);
            // The box has to be gone before the next search, or the same window would be found
            // again and taken for the second box.
            for (int i = 0; i < 500 && IsWindow(box); ++i)
                Sleep(10);
        }
    }
    // Goes through the direct children for a static control that holds the icon. The static types
    // are numbers within a mask and not single bits, so the style is masked before it is compared.
    static bool ShowsIcon(HWND box, HICON icon) {
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if ((GetWindowLongPtrA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
                reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0)) == icon) {
                return true;
            }
        }
        return false;
    }
    std::vector<int> buttons_;
    std::thread thread_;
};

std::string ScreenshotPath(const char* name) {
    std::string folder = WindowsPath(VELT_SCREENSHOT_DIR);
    // The result is ignored because the folder usually exists from an earlier run. One level is
    // created, so its parent must be there.
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder + "\\" + name + ".bmp";
}

// The harness links nothing of the library, so the two texts are repeated here and have to change
// together with those in the DLL.
constexpr const char* kAsk =
    "Text Dictionary for current language is not found.\nDo you want to create it now?";
constexpr const char* kError = "Text Dictionary creation error!";

// Uses the same locale query as the library, so the expected file names follow the display
// language of the machine and no name is fixed in the test.
std::string LanguageName(uint16_t language) {
    char name[128] = {};
    GetLocaleInfoA(MAKELCID(language, SORT_DEFAULT), LOCALE_SLANGUAGE, name, sizeof name);
    return name;
}

TEST_F(LiteHost, CreatingATextDictionaryOnTheUsersAnswer) {
    // A focused window of the harness's own owns the boxes.
    HWND window = CreateWindowA("STATIC", "harness", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // The library passes GetFocus() as the owner of its boxes. Focus belongs to the calling
    // thread, and this window is made on the thread that calls avail.
    SetFocus(window);
    const std::string first = startup_ + "\\" + LanguageName(1049) + " Text dictionary 0.voc";
    const std::string second = startup_ + "\\" + LanguageName(1049) + " Text dictionary 1.voc";
    {
        // The block sets the lifetime: at its end the answering thread is joined, before the files
        // are looked at.
        BoxAnswerer no({IDNO});
        no.focus = GetFocus();
        no.screenshot = ScreenshotPath(IsEditor() ? "spelllite-create-question-proofpad"
                                                  : "spelllite-create-question-sentinel");
        // A refusal answers 0 and brings no second box; the texts counted below would show an
        // error message.
        EXPECT_EQ(lite_.avail(1049, 1), 0);
        ASSERT_EQ(no.texts.size(), 1u);
        EXPECT_EQ(no.texts[0], kAsk);
        EXPECT_TRUE(no.owned[0]);
        EXPECT_TRUE(no.warning[0]);
    }
    EXPECT_FALSE(std::filesystem::exists(first));

    // n = 0 is taken by a file of someone else's: kept, and n = 1 made.
    std::ofstream(first, std::ios::binary) << "theirs";
    {
        BoxAnswerer yes({IDYES});
        yes.focus = GetFocus();
        EXPECT_EQ(lite_.avail(1049, 1), 1);
        // Success shows nothing beyond the question, so one text is right here, while a failed
        // creation would show two.
        EXPECT_EQ(yes.texts.size(), 1u);
    }
    // The creation uses CREATE_NEW, so the file at number 0 is passed over with its contents
    // intact.
    EXPECT_EQ(ReadFile(first), "theirs");
    // The file must hold exactly these bytes, with no terminator after them.
    EXPECT_EQ(ReadFile(second), std::string("#LID1049\r\n\r"));
    const std::string key = registration_->Prefix() + "\\User Dictionaries\\" + LanguageName(1049) +
                            " Text dictionary 1";
    DWORD number = 0;
    DWORD size = sizeof number;
    EXPECT_EQ(RegGetValueA(HKEY_LOCAL_MACHINE, key.c_str(), "Active", RRF_RT_REG_DWORD, nullptr,
                           &number, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(number, 1u);
    EXPECT_EQ(RegGetValueA(HKEY_LOCAL_MACHINE, key.c_str(), "LID", RRF_RT_REG_DWORD, nullptr,
                           &number, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(number, 1049u);
    char text[MAX_PATH] = {};
    size = sizeof text;
    EXPECT_EQ(RegGetValueA(HKEY_LOCAL_MACHINE, key.c_str(), "Dictionary", RRF_RT_REG_SZ, nullptr,
                           text, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::string(text), second);
    // RegGetValueA overwrote size with the length of the value just read; it must be the buffer's
    // capacity again before the next text.
    size = sizeof text;
    EXPECT_EQ(RegGetValueA(HKEY_LOCAL_MACHINE, key.c_str(), "Engine", RRF_RT_REG_SZ, nullptr, text,
                           &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::string(text), spellcore_);
    // Now there is one: no question.
    EXPECT_EQ(lite_.avail(1049, 1), 1);
    (void)RegDeleteTreeA(HKEY_LOCAL_MACHINE, key.c_str());
    (void)RegDeleteKeyA(HKEY_LOCAL_MACHINE, key.c_str());
    DestroyWindow(window);
}

TEST_F(LiteHost, ACreationThatFailsLeavesNothingAndSaysSo) {
    struct Case {
        const char* what;
        uint16_t language;
        bool noStartup, allTaken, staleReadOnlyKey;
    } cases[] = {{"language 0", 0, false, false, false},
                 {"no startup folder", 1049, true, false, false},
                 {"every name taken", 1049, false, true, false},
                 {"a read-only stale key of the name", 1049, false, false, true}};
    // Files placed by the row that fills the names are remembered across rows, so the check at the
    // end can tell them from files the library made.
    std::vector<std::string> taken;
    for (const Case& c : cases) {
        Register();
        // Only the registered folder changes. startup_ itself stays, and the check below looks
        // there for stray files.
        if (c.noStartup) registration_->StartupDir(startup_ + "\\missing");
        const std::string staleKey = registration_->Prefix() + "\\User Dictionaries\\" +
                                     LanguageName(1049) + " Text dictionary 0";
        if (c.staleReadOnlyKey) {
            HKEY key = nullptr;
            ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, staleKey.c_str(), 0, nullptr, 0,
                                      KEY_ALL_ACCESS, nullptr, &key, nullptr),
                      ERROR_SUCCESS);
            PSECURITY_DESCRIPTOR readOnly = nullptr;
            // The descriptor is a protected access list with one entry, read access to a registry
            // key for everyone; being protected, it takes no rights from the parent key.
            ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA(
                "D:P(A;OICI;KR;;;WD)", SDDL_REVISION_1, &readOnly, nullptr));
            EXPECT_EQ(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, readOnly), ERROR_SUCCESS);
            // The conversion allocates the descriptor, and the caller has to release it with
            // LocalFree.
            LocalFree(readOnly);
            RegCloseKey(key);
        }
        if (c.allTaken) {
            // Must match the library's own limit: the numbers 0 to 1023 are occupied, so no name
            // is left to try.
            for (int n = 0; n < 1024; ++n) {
                taken.push_back(startup_ + "\\" + LanguageName(1049) + " Text dictionary " +
                                std::to_string(n) + ".voc");
                std::ofstream(taken.back(), std::ios::binary) << "theirs";
            }
        }
        {
            // Two answers are prepared because a failure after Yes brings a second box with the
            // error text.
            BoxAnswerer yes({IDYES, IDOK});
            EXPECT_EQ(lite_.avail(c.language, 1), 0) << c.what;
            ASSERT_EQ(yes.texts.size(), 2u) << c.what;
            EXPECT_EQ(yes.texts[0], kAsk);
            EXPECT_EQ(yes.texts[1], kError);
        }
        // The folder also holds spellcore.dll, so other extensions are passed over. A .voc file
        // that remains must be one the test placed, with its contents unchanged.
        for (const auto& entry : std::filesystem::directory_iterator(startup_)) {
            if (entry.path().extension() != ".voc") continue;
            EXPECT_TRUE(std::find(taken.begin(), taken.end(), entry.path().string()) != taken.end())
                << c.what << entry.path();
            EXPECT_EQ(ReadFile(entry.path().string()), "theirs") << entry.path();
        }
        if (c.staleReadOnlyKey) {
            HKEY key = nullptr;
            EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, staleKey.c_str(), 0, KEY_READ, &key),
                      ERROR_SUCCESS)
                << "the stale key is kept";
            if (key) RegCloseKey(key);
            (void)RegDeleteTreeA(HKEY_LOCAL_MACHINE, staleKey.c_str());
        }
    }
}

TEST_F(LiteHost, AChangeNotifiedToTheProcessReopensEverySession) {
    const uint64_t a = Session(Chars{});
    const uint64_t b = Session(Chars{});
    // The window belongs to the library's notify thread and exists because sessions are open.
    HWND notify = FindWindowA("VELT60_notify", nullptr);
    ASSERT_NE(notify, nullptr);
    char strings[64];
    CheckResult result{};
    // A supplement list naming nothing registered: reopened, the sessions have no engine.
    registration_->String(HKEY_LOCAL_MACHINE, product_ + "\\1049", "Supplement dictionaries",
                          "Nothing");
    // SendMessageA returns once the window has dealt with message 1044, so the change is already
    // noted when the next check runs. The second notice must not alter the outcome.
    SendMessageA(notify, 1044, 0, 0);
    SendMessageA(notify, 1044, 0, 0);
    for (uint64_t s : {a, b}) {
        // The notice only marks the change; the session acts on it at this entry, finds no engine
        // and answers 2.
        EXPECT_EQ(Check(s, 1, ToCodePage(L"молоко"), &result, strings, sizeof strings), 2);
    }
    registration_->String(HKEY_LOCAL_MACHINE, product_ + "\\1049", "Supplement dictionaries",
                          "Normal");
    ASSERT_EQ(RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, product_.c_str(), "LID"), ERROR_SUCCESS);
    // The sessions without an engine are not lost: with the list restored, the next notice lets
    // them reopen and check again.
    SendMessageA(notify, 1044, 0, 0);
    for (uint64_t s : {a, b}) {
        uint16_t language = 0;
        EXPECT_EQ(lite_.getLid(s, &language), 0);
        EXPECT_EQ(language, 1049); // a language that no longer reads keeps the session's
        EXPECT_EQ(Check(s, 1, ToCodePage(L"молоко"), &result, strings, sizeof strings), 0);
        EXPECT_EQ(result.status, 0);
    }
    EXPECT_EQ(lite_.terminate(a, 1), 0);
    EXPECT_EQ(lite_.terminate(b, 1), 0);
}

TEST_F(LiteHost, FreedAndLoadedAgainItWorksAndSeesChanges) {
    // As the agent does between its sessions.
    for (int round = 0; round < 2; ++round) {
        // Each round is a whole life of the library: a session, a change, the end of the session,
        // and the unloading. The second round shows that nothing from the first stays behind.
        const uint64_t handle = Session(Chars{});
        char strings[64];
        CheckResult result{};
        ASSERT_EQ(Check(handle, 1, ToCodePage(L"малоко"), &result, strings, sizeof strings), 0);
        EXPECT_EQ(result.status, 1) << round;
        registration_->String(HKEY_LOCAL_MACHINE, product_ + "\\1049", "Supplement dictionaries",
                              "Nothing");
        HWND notify = FindWindowA("VELT60_notify", nullptr);
        ASSERT_NE(notify, nullptr) << round;
        // The second round depends on this as much as the first: the notify window must come back
        // and be served after the reload.
        SendMessageA(notify, 1044, 0, 0);
        EXPECT_EQ(Check(handle, 1, ToCodePage(L"малоко"), &result, strings, sizeof strings), 2)
            << "reopened without engines, round " << round;
        registration_->String(HKEY_LOCAL_MACHINE, product_ + "\\1049", "Supplement dictionaries",
                              "Normal");
        // The session is ended before the library is freed, so no session is open while its code
        // is unloaded.
        EXPECT_EQ(lite_.terminate(handle, 1), 0);
        ASSERT_TRUE(FreeLibrary(module_));
        // Stored in module_, because TearDown frees that one. If the load fails it is null, and
        // TearDown leaves it alone.
        module_ = LoadLibraryA(WindowsPath(VELT_SPELLLITE_PATH).c_str());
        ASSERT_NE(module_, nullptr);
        // The old pointers lead into the unloaded module, and the new one may lie at another
        // address.
        lite_ = Lite{};
        ASSERT_TRUE(lite_.Bind(module_, IsEditor() ? kEditorOrder : kAgentOrder));
    }
}

// LiteSpellAdd into list 0: with "Learning" 1 the word goes to the language's Active user
// dictionary, without it to the plain-text one the startup folder's vocabkit finds; where
// neither names one, nothing takes the word and the answer is 4.
TEST_F(LiteHost, AWordForListZeroLandsWhereLearningActiveAndVocabkitSay) {
    // Lands follows one rule: with learning it equals active, without learning it equals vocabkit.
    // So learning with vocabkit but no active dictionary does not land, and an active dictionary
    // without learning does not help.
    struct Case {
        bool learning, active, vocabkit, lands;
    } cases[] = {
        {false, false, false, false}, {false, false, true, true},  {false, true, false, false},
        {false, true, true, true},    {true, false, false, false}, {true, false, true, false},
        {true, true, false, true},    {true, true, true, true},
    };
    const std::string word = ToCodePage(L"превет");
    const std::string vocabkit = startup_ + "\\vocabkit.dll";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("Learning ") + (c.learning ? "1" : "missing") + ", Active " +
                     (c.active ? "the text dictionary" : "none") + ", vocabkit " +
                     (c.vocabkit ? "present" : "absent"));
        // Starts from the plain registration, so "Learning" and "Active" from an earlier row do
        // not carry over; both are written only when the row asks for them.
        Register();
        // The fake vocabkit takes a ".txt" dictionary for a plain word list.
        const std::string path = startup_ + "\\Mine.txt";
        // Truncated to the first line for each row, or a word added by an earlier row would still
        // be found.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << "#LID1049\r\n\r";
        registration_->UserDictionary("Mine", 1049, 1, path);
        registration_->String(HKEY_LOCAL_MACHINE,
                              registration_->Prefix() + "\\User Dictionaries\\Mine", "Engine",
                              spellcore_);
        if (c.learning)
            registration_->Dword(HKEY_LOCAL_MACHINE, product_ + "\\1049", "Learning", 1);
        if (c.active) {
            registration_->String(HKEY_LOCAL_MACHINE, registration_->Prefix() + "\\Options\\1049",
                                  "Active", "Mine");
        }
        // copy_file refuses an existing target, and a row without vocabkit needs the file gone.
        // Removing it first serves both, and removing nothing is no error.
        std::filesystem::remove(vocabkit);
        if (c.vocabkit) {
            std::filesystem::copy_file(
                WindowsPath(std::string(VELT_TEACH_FAKE_DIR)) + "\\fake_vocabkit.dll", vocabkit);
        }
        const uint64_t handle = Session(Chars{});
        EXPECT_EQ(lite_.add(handle, 0, word.c_str(), nullptr), c.lands ? 0 : 4);
        EXPECT_EQ(lite_.terminate(handle, 1), 0);
        // Read after the session has ended. The file, and not just the answer of add, has to show
        // whether the word was taken.
        EXPECT_EQ(ReadFile(path).find(word) != std::string::npos, c.lands) << ReadFile(path);

        // A landed word passes in the next session.
        const uint64_t next = Session(Chars{});
        char strings[64];
        CheckResult result{};
        ASSERT_EQ(Check(next, 1, word, &result, strings, sizeof strings), 0);
        // The word is a misspelling to ru.lex, so a pass in the new session can come only from the
        // user dictionary.
        EXPECT_EQ(result.status == 0, c.lands);
        EXPECT_EQ(lite_.terminate(next, 1), 0);
    }
}

// "Attached" 1 and "Action" 2: the fake engine, the host's previous speller of 1033
// ("ORIGINAL"), checks the Latin words of a Russian session; Cyrillic ones stay with ru.lex.
TEST_F(LiteHost, LatinWordsGoToThePreviousSpellerOfTheOriginalLanguage) {
    // The fake engine's whole dictionary is this one word, so "Windows" passes and "Wimdows" is
    // flagged.
    const std::string previous = WindowsPath(dir_.file("previous.dic"));
    std::ofstream(previous, std::ios::binary) << "Windows\r\n";
    registration_->Dword(HKEY_LOCAL_MACHINE, product_ + "\\1049", "Attached", 1);
    registration_->Dword(HKEY_LOCAL_MACHINE, product_ + "\\1049", "Action", 2);
    registration_->ProofingTool(
        "Spelling", 1033, "ORIGINAL",
        WindowsPath(std::string(VELT_BRIDGE_FAKE_DIR)) + "\\fakespell_both.dll", previous);
    const uint64_t handle = Session(Chars{});
    char strings[64];
    CheckResult result{};
    // fakeChecks is the number of log lines for the word: 1 shows that the fake engine was asked,
    // 0 that it was not. The log is not cleared between words, which works because each word is
    // checked once.
    const struct {
        std::string word;
        uint16_t status;
        int fakeChecks;
    } words[] = {{"Windows", 0, 1},
                 {"Wimdows", 1, 1},
                 {ToCodePage(L"молоко"), 0, 0},
                 {ToCodePage(L"малоко"), 1, 0}};
    for (const auto& w : words) {
        ASSERT_EQ(Check(handle, 1, w.word, &result, strings, sizeof strings), 0) << w.word;
        EXPECT_EQ(result.status, w.status) << w.word;
        EXPECT_EQ(ChecksOf(w.word), w.fakeChecks) << w.word << "\n" << ReadFile(log_);
    }
    EXPECT_EQ(lite_.terminate(handle, 1), 0);
}

// A changed supplement list, notified twice: each session reopens once, at its own next
// entry, and the fake "Extra" dictionary's word then passes in both.
TEST_F(LiteHost, TwoSessionsReopenOnceEachWithTheNewSupplementList) {
    // The engine is registered from the start but is not in the supplement list yet, so the first
    // checks flag its word and the log shows no opening.
    const std::string extra = WindowsPath(dir_.file("extra.dic"));
    std::ofstream(extra, std::ios::binary) << "Veltex\r\n";
    registration_->ProofingTool(
        "Spelling", 1049, "Extra",
        WindowsPath(std::string(VELT_BRIDGE_FAKE_DIR)) + "\\fakespell_both.dll", extra);
    const uint64_t a = Session(Chars{});
    const uint64_t b = Session(Chars{});
    char strings[64];
    CheckResult result{};
    for (uint64_t s : {a, b}) {
        ASSERT_EQ(Check(s, 1, "Veltex", &result, strings, sizeof strings), 0);
        EXPECT_EQ(result.status, 1);
    }
    EXPECT_EQ(LogCount("SpellOpenMdr:"), 0);
    registration_->String(HKEY_LOCAL_MACHINE, product_ + "\\1049", "Supplement dictionaries",
                          "Extra,Normal");
    HWND notify = FindWindowA("VELT60_notify", nullptr);
    ASSERT_NE(notify, nullptr);
    // Two notices before a check must add up to one reopening per session, so the count below is 2
    // and not 4.
    SendMessageA(notify, 1044, 0, 0);
    SendMessageA(notify, 1044, 0, 0);
    EXPECT_EQ(LogCount("SpellOpenMdr:"), 0) << "no session reopens before its next entry";
    for (uint64_t s : {a, b}) {
        ASSERT_EQ(Check(s, 1, "Veltex", &result, strings, sizeof strings), 0);
        EXPECT_EQ(result.status, 0);
        // The new list names "Normal" as well, and this checks that the added dictionary does not
        // displace it.
        ASSERT_EQ(Check(s, 1, ToCodePage(L"малоко"), &result, strings, sizeof strings), 0);
        EXPECT_EQ(result.status, 1) << "ru.lex still checks";
    }
    EXPECT_EQ(LogCount("SpellOpenMdr:"), 2) << ReadFile(log_);
    EXPECT_EQ(lite_.terminate(a, 1), 0);
    EXPECT_EQ(lite_.terminate(b, 1), 0);
}

// The classic entries a session needs, of spellbridge.dll or spellcore.dll, by name.
struct ClassicSet {
    // The tests unpack this struct with a structured binding, which goes by position, so the order
    // of the four fields is part of its use.
    SpellInit init = nullptr;
    SpellOpenMdr openMdr = nullptr;
    SpellCheck check = nullptr;
    SpellTerminate end = nullptr;

    // Looks up the four names before judging, and answers false if one is missing; a test must not
    // call through the set then.
    bool Bind(HMODULE module) {
        const auto entry = [module](const char* name) {
            return reinterpret_cast<void*>(GetProcAddress(module, name));
        };
        init = reinterpret_cast<SpellInit>(entry("SpellInit"));
        openMdr = reinterpret_cast<SpellOpenMdr>(entry("SpellOpenMdr"));
        check = reinterpret_cast<SpellCheck>(entry("SpellCheck"));
        end = reinterpret_cast<SpellTerminate>(entry("SpellTerminate"));
        return init && openMdr && check && end;
    }
};

// The notify windows of the process, whichever library made them.
int NotifyWindows() {
    int count = 0;
    // The callback cannot capture, since EnumWindows takes a plain function pointer; the counter
    // therefore travels as the LPARAM. Returning TRUE keeps the enumeration going. FindWindowA
    // would stop at the first match and could not tell one window from two.
    EnumWindows(
        [](HWND window, LPARAM found) -> BOOL {
            char name[64] = {};
            GetClassNameA(window, name, sizeof name);
            if (std::strcmp(name, "VELT60_notify") == 0) ++*reinterpret_cast<int*>(found);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

// spellbridge.dll in the same process: each library keeps its notify window and its sessions,
// and ending the one leaves the other working.
TEST_F(LiteHost, BesideSpellbridgeEachKeepsItsWindowAndSessions) {
    HMODULE bridge = LoadLibraryA(WindowsPath(VELT_SPELLBRIDGE_PATH).c_str());
    ASSERT_NE(bridge, nullptr) << GetLastError();
    ClassicSet classic;
    ASSERT_TRUE(classic.Bind(bridge));
    const auto [init, openMdr, check, end] = classic;
    const std::string maloko = ToCodePage(L"малоко");
    char strings[64];
    CheckResult result{};
    // True only when the call succeeded and the word was flagged with status 1. The record is
    // shared with liteFlags, so it is cleared and given its buffer again on each call.
    const auto bridgeFlags = [&](uint64_t speller) {
        CheckInput input = {
            static_cast<uint16_t>(maloko.size()), 0, 0, 0, maloko.data(), nullptr, nullptr};
        result = {};
        result.strings = strings;
        result.size = sizeof strings;
        return check(speller, 1, &input, &result) == 0 && result.status == 1;
    };
    const auto liteFlags = [&](uint64_t handle) {
        return Check(handle, 1, maloko, &result, strings, sizeof strings) == 0 &&
               result.status == 1;
    };

    uint64_t speller = 0;
    const Chars chars{};
    ASSERT_EQ(init(&speller, &chars), 0);
    Mdr mdr{};
    // The lexicon name has no file of the test behind it, and the open is still expected to
    // succeed: the dictionaries come from the registration.
    ASSERT_EQ(openMdr(speller, "ignored.lex", nullptr, 0, 0, 1049, &mdr), 0);
    const uint64_t lite = Session(Chars{});
    // One window for each library: had they shared one, this would be 1, and ending one library's
    // session could take it from the other.
    EXPECT_EQ(NotifyWindows(), 2);
    EXPECT_TRUE(bridgeFlags(speller));
    EXPECT_TRUE(liteFlags(lite));

    EXPECT_EQ(lite_.terminate(lite, 1), 0);
    EXPECT_EQ(NotifyWindows(), 1) << "the light speller's window goes with its last session";
    // The bridge must still flag the word after the light speller has closed its window and its
    // session.
    EXPECT_TRUE(bridgeFlags(speller));

    const uint64_t again = Session(Chars{});
    EXPECT_EQ(NotifyWindows(), 2);
    // The opposite order to the one above: here the bridge ends first, and the light speller's new
    // session goes on checking.
    EXPECT_EQ(end(speller, 0), 0);
    EXPECT_TRUE(liteFlags(again));
    EXPECT_EQ(lite_.terminate(again, 1), 0);
    // Freed after both sessions have ended; the pointers unpacked from classic must not be used
    // past this.
    FreeLibrary(bridge);
}

// Not a test: the sample's words as the agent checks them (command 1 a word) against
// spellcore's own exports in the same run. By hand:
//   sentinel.exe --gtest_also_run_disabled_tests --gtest_filter=*Benchmark*
// Null records and odd lengths on an open session, as either host calls: each answers the
// failure (2; 4 for a word the lists cannot take), a zero length the empty answer, and the
// session still checks a word after them.
TEST_F(LiteHost, NullRecordsAndOddLengthsAnswerTheFailure) {
    // With nowhere to put a handle, init answers 2.
    EXPECT_EQ(lite_.init(nullptr, &kChars), 2);
    const uint64_t handle = Session(Chars{});
    const std::string word = ToCodePage(L"молоко");
    CheckInput input = {static_cast<uint16_t>(word.size()), 0, 0, 0, word.data(), nullptr, nullptr};
    char strings[64];
    CheckResult result{};
    result.strings = strings;
    result.size = sizeof strings;
    EXPECT_EQ(lite_.check(handle, 1, nullptr, &result), 2) << "no input record";
    EXPECT_EQ(lite_.check(handle, 1, &input, nullptr), 2) << "no result record";
    // The other tests use commands 1 to 4; these are the values just outside that range and the
    // largest 16-bit number.
    for (uint16_t command : {0, 5, 0xFFFF}) {
        EXPECT_EQ(lite_.check(handle, command, &input, &result), 2) << command;
    }
    // Either half of an empty input is tried by itself: a null text with the length 6, and a real
    // text with the length 0.
    const struct {
        const char* name;
        const char* text;
        uint16_t length;
    } empties[] = {{"no text", nullptr, 6}, {"a zero length", word.data(), 0}};
    for (const auto& e : empties) {
        SCOPED_TRACE(e.name);
        CheckInput in = {e.length, 0, 0, 0, e.text, nullptr, nullptr};
        // A value no check is expected to return. Finding 0 afterwards proves that the call wrote
        // the status and did not merely leave it alone.
        result.status = 77;
        EXPECT_EQ(lite_.check(handle, 1, &in, &result), 0);
        EXPECT_EQ(result.status, 0);
    }
    EXPECT_EQ(lite_.getLid(handle, nullptr), 2);
    EXPECT_EQ(lite_.setLid(handle, 0), 2);
    // A null word and an empty word are both refused with 4, the same answer a word gets when no
    // dictionary takes it.
    EXPECT_EQ(lite_.add(handle, 0, nullptr, nullptr), 4);
    EXPECT_EQ(lite_.add(handle, 0, "", nullptr), 4);
    EXPECT_EQ(lite_.del(handle, 0, nullptr), 4);
    ASSERT_EQ(Check(handle, 1, word, &result, strings, sizeof strings), 0);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(lite_.terminate(handle, 0), 0);
}

// The DISABLED_ prefix keeps it out of a normal run. It times the same words, in the same rounds,
// first through the light speller and then through spellcore's own entries.
TEST_F(LiteHost, DISABLED_BenchmarkAgainstSpellcore) {
    std::vector<std::string> words;
    // The words are cut before the clock starts, so reading and converting the sample does not
    // count.
    for (const Word& w : Words(ToCodePage(FromUtf8(ReadFile(VELT_SAMPLE_TEXT))))) {
        words.push_back(w.text);
    }
    ASSERT_FALSE(words.empty());
    constexpr int kRounds = 200;
    char strings[256];
    CheckResult result{};
    LARGE_INTEGER frequency, start, stop;
    QueryPerformanceFrequency(&frequency);
    // Checks per second: words times rounds times ticks per second, divided by the ticks taken.
    // With 100 words, 200 rounds, a frequency of 10,000,000 and 5,000,000 ticks that is 40,000.
    const auto rate = [&](LARGE_INTEGER a, LARGE_INTEGER b) {
        return static_cast<double>(words.size()) * kRounds *
               static_cast<double>(frequency.QuadPart) /
               static_cast<double>(b.QuadPart - a.QuadPart);
    };

    const uint64_t handle = Session(Chars{});
    QueryPerformanceCounter(&start);
    for (int round = 0; round < kRounds; ++round) {
        for (const std::string& word : words)
            Check(handle, 1, word, &result, strings, sizeof strings);
    }
    QueryPerformanceCounter(&stop);
    const double lite = rate(start, stop);
    // The first session is over before the second engine is loaded, so the two measurements do not
    // overlap.
    EXPECT_EQ(lite_.terminate(handle, 1), 0);

    HMODULE core = LoadLibraryA(spellcore_.c_str());
    ASSERT_NE(core, nullptr);
    ClassicSet classic;
    ASSERT_TRUE(classic.Bind(core));
    const auto [init, openMdr, check, end] = classic;
    uint64_t speller = 0;
    const Chars chars{};
    ASSERT_EQ(init(&speller, &chars), 0);
    Mdr mdr{};
    // The classic entry is given the lexicon path directly, without the registration, and fills
    // mdr, whose handle the checks below pass on.
    ASSERT_EQ(openMdr(speller, lex_.c_str(), nullptr, 0, 0, 1049, &mdr), 0);
    QueryPerformanceCounter(&start);
    for (int round = 0; round < kRounds; ++round) {
        for (const std::string& word : words) {
            // Unlike the fixture's Check, which passes 0 and null, this names one open dictionary
            // by its handle. The record is set up anew for each word, as it is in Check, so both
            // loops do similar work around the call.
            CheckInput input = {
                static_cast<uint16_t>(word.size()), 1, 0, 0, word.data(), &mdr.handle, nullptr};
            result = {};
            result.strings = strings;
            result.size = sizeof strings;
            check(speller, 1, &input, &result);
        }
    }
    QueryPerformanceCounter(&stop);
    const double own = rate(start, stop);
    end(speller, 1);
    FreeLibrary(core);
    // The percentage is the light speller's rate relative to spellcore's: 50 means half as many
    // words a second.
    std::printf("%zu words x %d: spelllite %.0f words/s, spellcore %.0f words/s (%.0f%%)\n",
                words.size(), kRounds, lite, own, 100.0 * lite / own);
}

} // namespace
