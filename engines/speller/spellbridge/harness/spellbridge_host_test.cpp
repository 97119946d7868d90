// The host harness: spellbridge.dll as Office, the proofing service and the browser add-in
// meet it. It links nothing of the bridge: the library is loaded by its full path, every entry
// bound by ordinal (and checked against its name), and the engines are chained through the
// registry: spellcore.dll with the real ru.lex as "Normal", a fake engine with its word list as
// "Extra", and a user dictionary of spellcore's named as the active one.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "testsupport/hostdecl.h"
#include "store/writers/scratch.h"
#include "testsupport/suiteregistration.h"

namespace {

using namespace host;

// The product key built from this pair holds Attached, Supplement dictionaries, Learning and
// Action. Tests that change one of these values after Register must build the key from the same
// pair, or the value lands beside the ones Register wrote.
constexpr const char* kHostName = "spellbridge_host_tests";
constexpr const char* kHostVersion = "1.0";

// The variable wins over the path fixed at build time, and the result is an empty string when the
// file is missing. SetUp turns that empty string into a skip, so a build without the lexicon
// doesn't fail these tests.
std::string RuLex() {
    // getenv is tested before its result becomes a string, because building a std::string from a
    // null pointer is undefined.
    std::string path = std::getenv("VELT_DICT_DATA")
                           ? std::string(std::getenv("VELT_DICT_DATA")) + "/ru.lex"
                           : std::string(VELT_RU_LEX);
    path = WindowsPath(path);
    return std::filesystem::exists(path) ? path : std::string();
}

std::string FakePath(const char* name) {
    return WindowsPath(std::string(VELT_BRIDGE_FAKE_DIR) + "/" + name);
}

// The sample text in UTF-16, and the misspellings it holds, in order.
std::wstring Sample() {
    return FromUtf8(ReadFile(VELT_SAMPLE_TEXT));
}
// Both sequence tests compare their whole list of findings with this one, so an extra finding, a
// missing one or a changed order fails them. A change to the sample's misspellings needs the same
// change here.
const std::vector<std::wstring> kSampleErrors = {L"малоко",  L"сабака",      L"превет",
                                                 L"скозать", L"обезательно", L"сдесь"};

// The texts of a NUL-separated list.
template <class Ch> std::vector<std::basic_string<Ch>> Texts(const Ch* strings, size_t count) {
    std::vector<std::basic_string<Ch>> out;
    // The walk trusts count and stops at no end mark, so count must be the number the call
    // reported for this buffer. For "ab", NUL, "c", NUL and a count of 2, at goes 0, 3, 5. The
    // texts are copied out, so the buffer may be reused afterwards.
    for (size_t i = 0, at = 0; i < count; ++i) {
        out.emplace_back(strings + at);
        at += out.back().size() + 1;
    }
    return out;
}

// The fixture gives a test its own scratch directory, registry entries and loaded bridge.
// Registration comes before the sessions, which take their engine chain from it. A test may
// register again between sessions, or free and reload the module, as long as it leaves module_ and
// registration_ in a state TearDown can handle.
class Bridge : public ::testing::Test {
protected:
    void SetUp() override {
        lex_ = RuLex();
        if (lex_.empty()) GTEST_SKIP() << "ru.lex is not built (VELT_DICT_DATA)";
        log_ = WindowsPath(dir_.file("engine.log"));
        // The variable is set before Load, so the log's name is in place before an engine can be
        // brought in.
        SetEnvironmentVariableA("VELT_FAKE_ENGINE_LOG", log_.c_str());
        extraList_ = WindowsPath(dir_.file("extra.dic"));
        // The fake knows вельтик (ru.lex does not) and offers мелоко for малоко.
        std::ofstream(extraList_, std::ios::binary) << ToCodePage(L"вельтик") << "\r\n"
                                                    << ToCodePage(L"малоко:мелоко") << "\r\n";
        user_ = WindowsPath(dir_.file("mine.dic"));
        Register("Extra,Normal", 1);
        Load();
    }
    // This also runs after SetUp has skipped, and after tests that freed the library themselves,
    // so module_ and registration_ may both be null here. The library is released before the
    // registry entries it works from are dropped.
    void TearDown() override {
        if (module_) FreeLibrary(module_);
        module_ = nullptr;
        registration_.reset();
        SetEnvironmentVariableA("VELT_FAKE_ENGINE_LOG", nullptr);
    }

    // Assigning the new object constructs it before the old one is destroyed. A test that
    // registers a second time therefore calls registration_.reset() first; otherwise the old
    // destructor would run after the new constructor and overlap with the new entries.
    void Register(const char* supplements, DWORD attached) {
        registration_ = std::make_unique<velt::test::SuiteRegistration>();
        velt::test::SuiteRegistration& r = *registration_;
        r.Uninstall("C:\\Velt\\uninstall.exe");
        r.ProofingTool("Spelling", 1049, "Normal", Spellcore(), lex_);
        r.ProofingTool("Spelling", 1049, "Extra", FakePath("fakespell_both.dll"), extraList_);
        const std::string product = r.ProductKey(kHostName, kHostVersion, "Spelling", 1049);
        r.Dword(HKEY_LOCAL_MACHINE, product, "Attached", attached);
        // The supplements are the names given to ProofingTool above, separated by commas.
        // "Extra,Normal" chains the fake and spellcore, while "Normal" leaves spellcore alone.
        r.String(HKEY_LOCAL_MACHINE, product, "Supplement dictionaries", supplements);
        // Learning() is virtual and reached from SetUp, after construction has finished, so an
        // override in a derived fixture takes effect.
        r.Dword(HKEY_LOCAL_MACHINE, product, "Learning", Learning());
        // The name "Mine" ties three entries together: the dictionary with its file, the engine
        // that serves it, and the active choice for 1049. Renaming one without the others breaks
        // the link.
        r.UserDictionary("Mine", 1049, 1, user_);
        r.String(HKEY_LOCAL_MACHINE, r.Prefix() + "\\User Dictionaries\\Mine", "Engine",
                 Spellcore());
        r.String(HKEY_LOCAL_MACHINE, r.Prefix() + "\\Options\\1049", "Active", "Mine");
    }
    void Load() {
        // The assertion below leaves Load alone. Called from SetUp, its failure still keeps the
        // test body from running, but a test that calls Load itself would carry on with a null
        // module.
        module_ = LoadLibraryA(WindowsPath(VELT_SPELLBRIDGE_PATH).c_str());
        ASSERT_NE(module_, nullptr) << GetLastError();
        // api_ keeps its own copy of the handle, so code that frees and reloads the library has to
        // come back through Load to refresh it.
        api_.module = module_;
    }
    static std::string Spellcore() { return WindowsPath(VELT_SPELLCORE_PATH); }
    // With Learning on, added words go to the active user dictionary.
    virtual DWORD Learning() const { return 1; }

    std::string Log() const { return ReadFile(log_); }
    // rfind with position 0 matches at the line's start and nowhere else. "SpellAddUdr:" therefore
    // doesn't count lines of "SpellerAddUdr:", and a test that accepts either set adds the two
    // counts.
    int LogCount(const std::string& what) const {
        std::istringstream lines(Log());
        int count = 0;
        for (std::string line; std::getline(lines, line);)
            count += line.rfind(what, 0) == 0;
        return count;
    }

    // The fake's checks of the word, in either set.
    int ChecksOf(const std::string& word) const {
        std::istringstream lines(Log());
        int count = 0;
        for (std::string line; std::getline(lines, line);) {
            const bool check =
                line.rfind("SpellCheck:2:", 0) == 0 || line.rfind("SpellerCheck:2:", 0) == 0;
            // The size test keeps the subtraction from wrapping on lines shorter than the word.
            // "SpellCheck:2:Windows" has 20 characters, so the comparison starts at 20 - 7 - 1 =
            // 12, the colon before the word. Including that colon rejects a longer word with the
            // same ending.
            count +=
                check && line.size() > word.size() &&
                line.compare(line.size() - word.size() - 1, std::string::npos, ":" + word) == 0;
        }
        return count;
    }

    // A classic session with the main dictionaries open.
    uint64_t OpenClassic(Mdr* mdr) {
        // These helpers use EXPECT because a gtest ASSERT returns without a value and doesn't
        // compile in a function that returns one. After a failure the caller goes on with whatever
        // handle it got, 0 if none was written.
        uint64_t speller = 0;
        EXPECT_EQ(api_.init()(&speller, &kChars), 0);
        // The path names no existing file and the open still has to succeed, because the lexicons
        // come from the registration.
        EXPECT_EQ(api_.openMdr()(speller, "ignored.lex", nullptr, 0, 0, 1049, mdr), 0);
        return speller;
    }
    // A session with the main lexicon open, as the browser add-in opens it (empty main path).
    uint64_t OpenSession(LexRecord* record) {
        uint64_t session = 0;
        const uint32_t v3 = 0x03000000;
        EXPECT_EQ(api_.speInit()(&session, &v3), 0u);
        // The empty path leaves the choice of lexicon to the registration. The caller keeps the
        // record because its handle has to be listed in the input of later checks.
        const LexInfo info = {L"", 0, 4, 1049};
        EXPECT_EQ(api_.speOpenLex()(session, &info, record), 0u);
        return session;
    }
    uint16_t Classic(uint64_t speller, uint16_t command, const std::string& text,
                     CheckResult* result, char* strings, uint16_t size) {
        // The length field has 16 bits, so the text must stay below 65536 bytes; 65537 would
        // arrive as 1. The input points into the caller's string and lives for this call alone.
        CheckInput input = {
            static_cast<uint16_t>(text.size()), 0, 0, 0, text.data(), nullptr, nullptr};
        *result = {};
        // The record is cleared and set up anew on each call, so the values read afterwards belong
        // to this call. Command 4 still continues a suggestion list, which means the place in the
        // list is kept by the session and not by this record.
        result->strings = strings;
        result->size = size;
        return api_.check()(speller, command, &input, result);
    }

    // Members are destroyed in reverse order of declaration, so the directory goes last, after the
    // registration whose entries name files in it.
    velt::test::ScratchDir dir_;
    std::unique_ptr<velt::test::SuiteRegistration> registration_;
    std::string lex_, log_, extraList_, user_;
    HMODULE module_ = nullptr;
    Entries api_;
};

// This test stands outside the fixture and needs neither the lexicon nor the registry entries. It
// loads and frees its own reference to the library.
TEST(BridgeExports, EveryNameAtItsOrdinalAndNothingElse) {
    HMODULE module = LoadLibraryA(WindowsPath(VELT_SPELLBRIDGE_PATH).c_str());
    ASSERT_NE(module, nullptr);
    for (const auto& [ordinal, name] : kExports) {
        FARPROC byName = GetProcAddress(module, name);
        ASSERT_NE(byName, nullptr) << name;
        EXPECT_EQ(byName, GetProcAddress(module, MAKEINTRESOURCEA(ordinal))) << name;
    }
    // These ordinals are gaps in the numbering and must stay empty. The name count below doesn't
    // cover them, since an entry exported by ordinal alone has no name to count.
    for (int ordinal : {17, 18, 19, 36}) {
        EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(ordinal)), nullptr) << ordinal;
    }
    // A module handle is the address where the image is mapped, so the PE headers can be read in
    // place and relative addresses are added to it. The 64-bit header type requires a 64-bit build
    // of the test.
    auto* base = reinterpret_cast<const uint8_t*>(module);
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(
        base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
    // The loop has shown that each listed name is exported; equal counts then leave no room for a
    // further name.
    EXPECT_EQ(exports->NumberOfNames, kExports.size());
    FreeLibrary(module);
}

// Learning off: the host's own dictionary takes its words.
class ClassicHost : public Bridge {
protected:
    DWORD Learning() const override { return 0; }
};

TEST_F(ClassicHost, SequenceOverTheSampleAsAnOfficeHost) {
    uint16_t version = 0, id = 0, type = 0;
    ASSERT_EQ(api_.ver()(&version, &id, &type), 0);
    EXPECT_EQ(version, 286);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(type, 1);
    uint64_t speller = 0;
    ASSERT_EQ(api_.init()(&speller, &kChars), 0);
    ASSERT_EQ(api_.options()(speller, 0), 0);
    Mdr mdr{};
    ASSERT_EQ(api_.openMdr()(speller, "any.lex", nullptr, 0, 0, 1049, &mdr), 0);
    EXPECT_EQ(mdr.handle, 1u);
    EXPECT_EQ(mdr.language, 1049);
    const std::string words = WindowsPath(dir_.file("words.dic"));
    uint64_t udr = 0;
    uint32_t readOnly = 9;
    // Nothing has created words.dic before this point, so the open must succeed for a file that
    // doesn't exist yet.
    ASSERT_EQ(api_.openUdr()(speller, words.c_str(), 1, 0xFFFE, &udr, &readOnly), 0);
    EXPECT_NE(udr, 0u);

    // Command 2 over the sample, continued after each misspelling.
    const std::string text = ToCodePage(Sample());
    // Classic passes the length in 16 bits, so a longer sample would be cut without notice.
    ASSERT_LT(text.size(), 0xFFFFu);
    std::vector<std::wstring> found;
    char strings[256];
    CheckResult result{};
    size_t from = 0;
    while (from < text.size()) {
        ASSERT_EQ(Classic(speller, 2, text.substr(from), &result, strings, sizeof strings), 0);
        if (result.status == 0) break;
        // The position counts from the start of the piece that was passed, so from has to be added
        // back. With from 100, position 7 and length 6, the word is at 107 and the next piece
        // starts at 113.
        const size_t at = from + result.position;
        const std::string word = text.substr(at, result.length);
        found.push_back(FromCodePage(word));
        // This holds because a misspelling of the sample isn't repeated in it. A position that is
        // off by a few bytes, or a word found twice, shows up here.
        EXPECT_EQ(at, text.find(word)) << "first occurrence";
        from = at + result.length;
    }
    EXPECT_EQ(found, kSampleErrors);

    // Suggestions through a small buffer: each text once, the correction among the first, the
    // last page status 0 and then 8 alone.
    const std::string maloko = ToCodePage(L"малоко");
    // A six-letter suggestion takes 7 bytes with its NUL, so at most two fit in 16 bytes and a
    // longer list has to come in pages.
    char small[16];
    std::vector<std::string> all;
    ASSERT_EQ(Classic(speller, 3, maloko, &result, small, sizeof small), 0);
    // The limit of 40 pages stops a list that never reports its end; the status check after the
    // loop then fails instead of the test hanging.
    for (int page = 0; page < 40; ++page) {
        if (result.status == 8) break;
        ASSERT_EQ(result.status, 0);
        ASSERT_LE(result.used, sizeof small);
        for (const std::string& s : Texts(small, result.count))
            all.push_back(s);
        ASSERT_EQ(Classic(speller, 4, maloko, &result, small, sizeof small), 0);
    }
    EXPECT_EQ(result.status, 8);
    EXPECT_EQ(result.count, 0);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), all.size()) << "once each";
    const auto moloko = std::find(all.begin(), all.end(), ToCodePage(L"молоко"));
    ASSERT_NE(moloko, all.end());
    EXPECT_LT(moloko - all.begin(), 3);
    // The fake's own suggestion arrives after spellcore's.
    const auto meloko = std::find(all.begin(), all.end(), ToCodePage(L"мелоко"));
    std::string joined;
    for (const std::string& t : all)
        joined += t + "|";
    EXPECT_NE(meloko, all.end()) << joined;
    // end() lies past every position, so this comparison would also hold if мелоко were missing.
    // The expectation above it is what catches that case.
    EXPECT_GT(meloko, moloko);

    // A word added to the host's list is accepted and written.
    const std::string added = ToCodePage(L"вельтрон");
    ASSERT_EQ(Classic(speller, 1, added, &result, strings, sizeof strings), 0);
    // The word has to be unknown first; otherwise the status 0 after addUdr would prove nothing
    // about the added entry.
    EXPECT_EQ(result.status, 1);
    ASSERT_EQ(api_.addUdr()(speller, udr, added.c_str()), 0);
    ASSERT_EQ(Classic(speller, 1, added, &result, strings, sizeof strings), 0);
    EXPECT_EQ(result.status, 0);
    // A change-always pair answers status 2 with its replacement.
    const std::string wrong = ToCodePage(L"превет");
    const std::string right = ToCodePage(L"привет");
    // The pair goes to the handle 0xFFFD and not to the opened udr, so it works independently of
    // the host's own list.
    ASSERT_EQ(api_.addChangeUdr()(speller, 0xFFFD, wrong.c_str(), right.c_str()), 0);
    ASSERT_EQ(Classic(speller, 1, wrong, &result, strings, sizeof strings), 0);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(std::string(strings), right);
    EXPECT_EQ(result.count, 1);

    // The file is read after the dictionary is closed and the session ended, so the test doesn't
    // require addUdr to write at once.
    EXPECT_EQ(api_.closeUdr()(speller, udr, 0), 0);
    EXPECT_EQ(api_.closeMdr()(speller, &mdr), 0);
    EXPECT_EQ(api_.terminate()(speller, 0), 0);
    EXPECT_NE(ReadFile(words).find(added), std::string::npos) << "the word is in the file";
}

TEST_F(Bridge, ChainedEnginesBothSets) {
    Mdr mdr{};
    const uint64_t speller = OpenClassic(&mdr);
    char strings[128];
    CheckResult result{};
    struct Case {
        const wchar_t* word;
        uint16_t status;
    };
    // One word is known to the fake alone, one to spellcore alone and one to neither. Status 0 for
    // the first two shows that a word passes when any engine in the chain accepts it, and status 1
    // needs all of them to reject it.
    const Case cases[] = {{L"вельтик", 0}, {L"молоко", 0}, {L"ыщъхзк", 1}};
    for (const Case& c : cases) {
        ASSERT_EQ(Classic(speller, 1, ToCodePage(c.word), &result, strings, sizeof strings), 0);
        EXPECT_EQ(result.status, c.status);
    }
    EXPECT_EQ(api_.terminate()(speller, 0), 0);

    // The session set, over the browser add-in's empty main path.
    uint64_t session = 0;
    const uint32_t version = 0x03000000;
    ASSERT_EQ(api_.speInit()(&session, &version), 0u);
    LexInfo info = {L"", 0, 4, 1049};
    LexRecord record{};
    ASSERT_EQ(api_.speOpenLex()(session, &info, &record), 0u);
    EXPECT_EQ(record.handle, 4u);
    EXPECT_EQ(record.language, 1049u);
    EXPECT_EQ(record.readOnly, 1u);
    wchar_t wide[128];
    for (const Case& c : cases) {
        const std::wstring text = c.word;
        // The input lists lexicon handles by address and count, here the single main one. The text
        // size appears twice: as the length of the whole text and as the number of characters to
        // check from the start offset 0.
        SpellerInput input = {text.c_str(), &record.handle, text.size(), 1, 0, 0, text.size()};
        SpellerResult out{};
        out.strings = wide;
        out.size = 128;
        ASSERT_EQ(api_.speCheck()(session, 1, &input, &out), 0u);
        EXPECT_EQ(out.status, c.status) << std::string(text.begin(), text.end()).size();
    }
    EXPECT_EQ(api_.speCloseLex()(session, record.handle, 0), 0u);
    EXPECT_EQ(api_.speTerminate()(session, 0), 0u);
}

TEST_F(Bridge, SessionSequenceAsTheProofingServiceAndBrowserAddinCall) {
    // The buffer starts with a text of its own, so finding the expected name later proves that the
    // call wrote to it.
    wchar_t copyright[128] = L"x";
    VersionInfo version{copyright, 0, 0, 0, 128, 0};
    ASSERT_EQ(api_.speVersion()(&version), 0u);
    EXPECT_EQ(version.interfaceVersion, 0x03000000u);
    EXPECT_EQ(version.engineId, 17u);
    EXPECT_EQ(version.capabilities, 8u);
    EXPECT_NE(std::wstring(copyright).find(L"Tervalonic"), std::wstring::npos);
    uint64_t session = 0;
    const uint32_t old = 0x02000000;
    EXPECT_EQ(api_.speInit()(&session, &old), 5u);
    const uint32_t v3 = 0x03000000;
    ASSERT_EQ(api_.speInit()(&session, &v3), 0u);
    LexInfo main = {L"", 0, 4, 1049};
    LexRecord mainRecord{};
    ASSERT_EQ(api_.speOpenLex()(session, &main, &mainRecord), 0u);
    const std::wstring userPath(user_.begin(), user_.end());
    LexInfo user = {userPath.c_str(), 1, 2, 1049};
    LexRecord userRecord{};
    ASSERT_EQ(api_.speOpenLex()(session, &user, &userRecord), 0u);

    // Command 2 from start 5: positions from the text's start, the checked end the error's.
    const std::wstring text = Sample();
    const uint64_t lexicons[] = {mainRecord.handle, userRecord.handle};
    wchar_t strings[256];
    Suggestion list[8];
    SpellerResult out{};
    uint32_t start = 5;
    std::vector<std::wstring> found;
    while (start < text.size()) {
        // The whole text is passed on every round, and the start and remaining count move instead;
        // the classic loop cuts the text. After an error at 20 of length 6, the next round starts
        // at 26 with size - 26 characters left.
        SpellerInput input = {text.c_str(), lexicons,           text.size(), 2, 0,
                              start,        text.size() - start};
        out = {};
        out.strings = strings;
        out.size = 256;
        ASSERT_EQ(api_.speCheck()(session, 2, &input, &out), 0u);
        if (out.status == 0) {
            EXPECT_EQ(out.checkedEnd, text.size());
            break;
        }
        EXPECT_EQ(out.checkedStart, start);
        EXPECT_EQ(out.checkedEnd, out.position + out.length);
        found.push_back(text.substr(out.position, out.length));
        start = out.position + out.length;
    }
    EXPECT_EQ(found, kSampleErrors);

    // Suggestions with an array; command 4 continues the list.
    const std::wstring word = L"малоко";
    SpellerInput input = {word.c_str(), lexicons, word.size(), 2, 0, 0, word.size()};
    out = {};
    out.strings = strings;
    // The size counts wide characters, not bytes. Two six-letter suggestions with their NULs take
    // 14 of the 16, so the list needs command 4 to go on.
    out.size = 16;
    out.list = list;
    out.listSize = 8;
    ASSERT_EQ(api_.speCheck()(session, 3, &input, &out), 0u);
    ASSERT_GT(out.count, 0u);
    // The array and the packed strings describe the same suggestions, so their first texts must
    // agree.
    EXPECT_EQ(std::wstring(list[0].text), Texts(strings, 1)[0]);
    EXPECT_EQ(list[0].rating, 256u);
    std::vector<std::wstring> all = Texts(strings, out.count);
    // out isn't cleared between pages, unlike in the classic helper, so its buffer and sizes stay
    // as set for the first call. The loop reads the count and status that the latest call left.
    for (int page = 0; page < 40 && out.status != 8; ++page) {
        ASSERT_EQ(api_.speCheck()(session, 4, &input, &out), 0u);
        for (const std::wstring& s : Texts(strings, out.count))
            all.push_back(s);
    }
    EXPECT_EQ(out.status, 8u);
    EXPECT_NE(std::find(all.begin(), all.end(), L"молоко"), all.end());
    EXPECT_EQ(std::set<std::wstring>(all.begin(), all.end()).size(), all.size());

    // The proofing service finds the session by language and adds a word with Learning on.
    uint64_t found1049 = 0;
    ASSERT_EQ(api_.speGetSession()(1049, &found1049), 0u);
    EXPECT_EQ(found1049, session);
    EXPECT_EQ(api_.speGetSession()(1033, &found1049), 2u);
    EXPECT_EQ(api_.speAddUdr()(session, 0, L"вельтрония"), 0u);
    const std::wstring learnt = L"вельтрония";
    SpellerInput one = {learnt.c_str(), lexicons, learnt.size(), 2, 0, 0, learnt.size()};
    // The record still holds the end of the suggestion list and the small size of 16, so it is set
    // up again before the new check.
    out = {};
    out.strings = strings;
    out.size = 256;
    ASSERT_EQ(api_.speCheck()(session, 1, &one, &out), 0u);
    EXPECT_EQ(out.status, 0u);
    EXPECT_NE(ReadFile(WindowsPath(dir_.file("mine.dic"))).find(ToCodePage(learnt)),
              std::string::npos)
        << "the active user dictionary took it";
    // Change-always of kind 1, the built-ins.
    ASSERT_EQ(api_.speAddChangeUdr()(session, 1, L"превет", L"привет"), 0u);
    EXPECT_EQ(api_.speAddChangeUdr()(session, 2, L"a", L"b"), 132u);
    EXPECT_EQ(api_.speBuiltinUdr()(session, 0), 0xF000u);
    EXPECT_EQ(api_.speBuiltinUdr()(session, 2), 0xF002u);
    EXPECT_EQ(api_.speBuiltinUdr()(session, 3), 0u);
    // Closing the main lexicon leaves no session to find.
    EXPECT_EQ(api_.speCloseLex()(session, mainRecord.handle, 0), 0u);
    // The user lexicon is still open here, so it is the main lexicon that makes a session findable
    // by language.
    EXPECT_EQ(api_.speGetSession()(1049, &found1049), 2u);
    EXPECT_EQ(api_.speCloseLex()(session, userRecord.handle, 0), 0u);
    EXPECT_EQ(api_.speTerminate()(session, 0), 0u);
}

TEST_F(Bridge, RepeatedWordsAreFoundThroughTheBridgeAsBySpellcore) {
    // spellcore alone: a later engine that does not know the word would answer it unknown at
    // the same place, and the later answer wins.
    registration_.reset();
    // The library is already loaded when this runs. The new entries count because the chain is
    // settled when a session opens, so registering again must come before init.
    Register("Normal", 1);
    uint64_t speller = 0;
    ASSERT_EQ(api_.init()(&speller, &kChars), 0);
    ASSERT_EQ(api_.options()(speller, 0x40), 0);
    Mdr mdr{};
    ASSERT_EQ(api_.openMdr()(speller, "any.lex", nullptr, 0, 0, 1049, &mdr), 0);
    const std::string text = ToCodePage(L"молоко молоко");
    char strings[64];
    CheckResult result{};
    ASSERT_EQ(Classic(speller, 2, text, &result, strings, sizeof strings), 0);
    EXPECT_EQ(result.status, 11);
    // The repeated word is reported at its second occurrence: six letters and a space put it at 7,
    // with length 6.
    EXPECT_EQ(result.position, 7);
    EXPECT_EQ(result.length, 6);
    EXPECT_EQ(api_.terminate()(speller, 0), 0);
}

// Foreign words in a Russian session: the Action value over "Windows" and its Cyrillic
// spelling, with the fake engine as the previous speller of 1033 ("ORIGINAL") or as its
// "Normal" one with a user dictionary, through both sets.
TEST_F(Bridge, TheActionDecidesWhoChecksAForeignWord) {
    struct Case {
        DWORD action;
        const char* fakeAs; // the fake's name for 1033, or none
        uint16_t latin, cyrillic;
    };
    // Action 0 accepts the Latin word without asking the fake, and Action 1 leaves it to the
    // Russian chain, which doesn't know it. Actions 2 and 3 pass it to the fake for 1033, whose
    // list has it. Action 2 without such a speller gives the same answer as Action 1. The Cyrillic
    // spelling is rejected in all five rows.
    const Case cases[] = {{0, nullptr, 0, 1},
                          {1, nullptr, 1, 1},
                          {2, "ORIGINAL", 0, 1},
                          {3, "Normal", 0, 1},
                          {2, nullptr, 1, 1}};
    const std::string previous = WindowsPath(dir_.file("previous.dic"));
    std::ofstream(previous, std::ios::binary) << "Windows\r\n";
    const std::string english = WindowsPath(dir_.file("english.dic"));
    for (const Case& c : cases) {
        SCOPED_TRACE("Action " + std::to_string(c.action));
        registration_.reset();
        // Each case starts from fresh entries, so neither the Action nor the 1033 speller of the
        // case before carries over.
        Register("Normal", 1);
        velt::test::SuiteRegistration& r = *registration_;
        // Action belongs to the language of the session, 1049, although it decides about words of
        // another one.
        r.Dword(HKEY_LOCAL_MACHINE, r.ProductKey(kHostName, kHostVersion, "Spelling", 1049),
                "Action", c.action);
        if (c.fakeAs) {
            r.ProofingTool("Spelling", 1033, c.fakeAs, FakePath("fakespell_both.dll"), previous);
            r.UserDictionary("English", 1033, 1, english);
            r.String(HKEY_LOCAL_MACHINE, r.Prefix() + "\\Options\\1033", "Active", "English");
        }
        // The counts below are meant for one case, and lines left by the one before would add to
        // them.
        std::remove(log_.c_str());
        Mdr mdr{};
        const uint64_t speller = OpenClassic(&mdr);
        char strings[64];
        CheckResult result{};
        ASSERT_EQ(Classic(speller, 1, "Windows", &result, strings, sizeof strings), 0);
        EXPECT_EQ(result.status, c.latin);
        ASSERT_EQ(Classic(speller, 1, ToCodePage(L"виндоус"), &result, strings, sizeof strings), 0);
        EXPECT_EQ(result.status, c.cyrillic);
        // The previous speller is asked for the Latin word only, and only under Action 2 or 3.
        EXPECT_EQ(ChecksOf("Windows"), c.fakeAs ? 1 : 0) << Log();
        if (c.action == 3) {
            // An added foreign word goes to the secondary's user dictionary.
            ASSERT_EQ(api_.addUdr()(speller, 0, "Veltex"), 0);
            // The fake has both sets of entries and the bridge may use either, so the two counts
            // are added; exactly one call must have arrived.
            EXPECT_EQ(LogCount("SpellAddUdr:") + LogCount("SpellerAddUdr:"), 1) << Log();
            ASSERT_EQ(Classic(speller, 1, "Veltex", &result, strings, sizeof strings), 0);
            EXPECT_EQ(result.status, 0);
        }
        EXPECT_EQ(api_.terminate()(speller, 0), 0);
        // The session set alike.
        uint64_t session = 0;
        // The log was counted before this part, so the check made through this set doesn't disturb
        // the expected numbers.
        const uint32_t v3 = 0x03000000;
        ASSERT_EQ(api_.speInit()(&session, &v3), 0u);
        LexInfo info = {L"", 0, 4, 1049};
        LexRecord record{};
        ASSERT_EQ(api_.speOpenLex()(session, &info, &record), 0u);
        const std::wstring word = L"Windows";
        SpellerInput input = {word.c_str(), &record.handle, word.size(), 1, 0, 0, word.size()};
        wchar_t wide[64];
        SpellerResult out{};
        out.strings = wide;
        out.size = 64;
        ASSERT_EQ(api_.speCheck()(session, 1, &input, &out), 0u);
        EXPECT_EQ(out.status, c.latin);
        EXPECT_EQ(api_.speTerminate()(session, 0), 0u);
    }
}

// Not attached: the host's previous speller for the language checks alone.
TEST_F(Bridge, NotAttachedThePreviousSpellerChecksAlone) {
    registration_.reset();
    Register("Extra,Normal", 0);
    velt::test::SuiteRegistration& r = *registration_;
    // Under Action 1 an attached chain answers 1 for "Windows", as the table in the Action test
    // shows. The status 0 expected below can therefore come from the previous speller's list and
    // not from a rule that lets foreign words pass.
    r.Dword(HKEY_LOCAL_MACHINE, r.ProductKey(kHostName, kHostVersion, "Spelling", 1049), "Action",
            1);
    const std::string previous = WindowsPath(dir_.file("previous.dic"));
    std::ofstream(previous, std::ios::binary) << "Windows\r\n";
    // Here the fake is the previous speller of 1049 itself, not of a foreign language, and its
    // list holds nothing but "Windows".
    r.ProofingTool("Spelling", 1049, "ORIGINAL", FakePath("fakespell_both.dll"), previous);
    Mdr mdr{};
    const uint64_t speller = OpenClassic(&mdr);
    char strings[64];
    CheckResult result{};
    ASSERT_EQ(Classic(speller, 1, "Windows", &result, strings, sizeof strings), 0);
    EXPECT_EQ(result.status, 0);
    ASSERT_EQ(Classic(speller, 1, ToCodePage(L"молоко"), &result, strings, sizeof strings), 0);
    EXPECT_EQ(result.status, 1); // ru.lex is not asked
    // spellcore must not even be loaded, which is stronger than not being asked. This also needs
    // earlier tests in the same process to have left no reference to it.
    EXPECT_EQ(GetModuleHandleA("spellcore.dll"), nullptr);
    EXPECT_EQ(api_.terminate()(speller, 0), 0);
}

TEST_F(Bridge, DeadHandlesAndSmallBuffersTouchNothing) {
    Mdr mdr{};
    const uint64_t speller = OpenClassic(&mdr);
    CheckResult result{};
    char strings[8] = {'x'};
    // The engines are loaded by the first check, so without this call the terminate below would
    // have no engine to end and the count of one would fail.
    ASSERT_EQ(Classic(speller, 1, "abc", &result, strings, sizeof strings), 0); // loads them
    ASSERT_EQ(api_.terminate()(speller, 0), 0);
    // A terminated handle, a never issued one and a raw address: null sessions.
    for (uint64_t handle : {speller, uint64_t{0x7777}, reinterpret_cast<uint64_t>(&result)}) {
        // All three values are refused with an answer, and the raw address isn't followed as a
        // pointer.
        EXPECT_EQ(Classic(handle, 1, "abc", &result, strings, sizeof strings), 2);
        // Ending a dead session counts as success, while the other calls here report a failure
        // whose code depends on the entry: 2 for options, 1 for speGetOptions.
        EXPECT_EQ(api_.terminate()(handle, 0), 0);
        EXPECT_EQ(api_.options()(handle, 1), 2);
        uint32_t value = 0;
        EXPECT_EQ(api_.speGetOptions()(handle, 0, &value), 1u);
        EXPECT_EQ(api_.speCloseLex()(handle, 4, 0), 2u);
    }
    // Four terminate calls were made, one on the live session and three on dead handles, and the
    // fake must have seen a single one.
    EXPECT_EQ(LogCount("SpellTerminate"), 1) << "one engine terminate, by the first call";

    // Buffers of 0, 1 and 2 bytes hold no suggestion and nothing is written past them.
    const uint64_t live = OpenClassic(&mdr);
    const std::string maloko = ToCodePage(L"малоко");
    for (uint16_t size : {0, 1, 2}) {
        char guard[8];
        std::memset(guard, 0x5A, sizeof guard);
        ASSERT_EQ(Classic(live, 3, maloko, &result, size ? guard : nullptr, size), 0) << size;
        EXPECT_EQ(result.count, 0) << size;
        // With a size of 1 or 2 the first byte may be written, but from the second on the pattern
        // must be intact, even where size 2 would allow a write. With size 0 the buffer isn't
        // passed at all, so all eight bytes are compared.
        for (int i = size ? 1 : 0; i < 8; ++i)
            EXPECT_EQ(guard[i], 0x5A) << size << " " << i;
    }
    EXPECT_EQ(api_.terminate()(live, 0), 0);
}

// Null records and odd lengths through both sets on a live session: each answers its set's
// failure, never a success with nothing done. An absent or empty text is the empty input (0,
// status 0), and the session still checks a word after them.
TEST_F(Bridge, NullRecordsAndOddLengthsAnswerTheFailure) {
    Mdr mdr{};
    const uint64_t speller = OpenClassic(&mdr);
    EXPECT_EQ(api_.init()(nullptr, &kChars), 2);
    uint16_t language = 0;
    EXPECT_EQ(api_.verifyMdr()("any.lex", 1049, nullptr), 2);
    EXPECT_EQ(api_.verifyMdr()("any.lex", 1049, &language), 0);
    char strings[64];
    CheckResult result{};
    const std::string word = ToCodePage(L"молоко");
    // The input is built by hand because Classic always supplies a result record and a text, and
    // the calls below leave one of them out.
    CheckInput input = {static_cast<uint16_t>(word.size()), 0, 0, 0, word.data(), nullptr, nullptr};
    EXPECT_EQ(api_.check()(speller, 1, &input, nullptr), 2) << "no result record";
    for (uint16_t command : {0, 5, 0xFFFF}) {
        EXPECT_EQ(Classic(speller, command, word, &result, strings, sizeof strings), 2) << command;
    }
    result = {};
    // 77 is set beforehand so that a call that returns 0 without filling in the record is caught.
    result.status = 77;
    EXPECT_EQ(api_.check()(speller, 1, nullptr, &result), 0) << "the empty input";
    EXPECT_EQ(result.status, 0);
    input.length = 0;
    result.status = 77;
    EXPECT_EQ(api_.check()(speller, 1, &input, &result), 0) << "a zero length";
    EXPECT_EQ(result.status, 0);
    uint64_t udr = 0;
    uint32_t readOnly = 0;
    EXPECT_EQ(api_.openUdr()(speller, nullptr, 1, 0xFFFE, &udr, &readOnly), 4);
    EXPECT_EQ(api_.openUdr()(speller, "", 1, 0xFFFE, &udr, &readOnly), 4);
    EXPECT_EQ(api_.addUdr()(speller, 0, nullptr), 4);
    EXPECT_EQ(api_.addChangeUdr()(speller, 0xFFFD, nullptr, "b"), 4);
    EXPECT_EQ(api_.getSizeUdr()(speller, 0xFFFD, nullptr), 2);
    // A normal check after the failures shows that none of them damaged the session.
    ASSERT_EQ(Classic(speller, 1, word, &result, strings, sizeof strings), 0);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(api_.terminate()(speller, 0), 0);

    EXPECT_EQ(api_.speVersion()(nullptr), 2u);
    const uint32_t v3 = 0x03000000;
    uint64_t session = 0;
    EXPECT_EQ(api_.speInit()(nullptr, &v3), 2u);
    EXPECT_EQ(api_.speInit()(&session, nullptr), 5u);
    ASSERT_EQ(api_.speInit()(&session, &v3), 0u);
    EXPECT_EQ(api_.speOpenLex()(session, nullptr, nullptr), 2u) << "no lexicon named";
    LexInfo info = {L"", 0, 4, 1049};
    LexRecord record{};
    ASSERT_EQ(api_.speOpenLex()(session, &info, &record), 0u);
    const std::wstring wide = L"молоко";
    wchar_t room[64];
    SpellerResult out{};
    out.strings = room;
    out.size = 64;
    // Each row makes the input empty for one reason and keeps the other fields usable. In the
    // first the null text counts despite its length of 6; in the last the start 9 lies past 6,
    // where 6 - 9 would wrap around in unsigned arithmetic.
    const struct {
        const char* name;
        const wchar_t* text;
        uint64_t length;
        uint32_t start;
        uint64_t count;
    } empties[] = {
        {"no text", nullptr, 6, 0, 6},
        {"a zero length", wide.c_str(), 0, 0, 6},
        {"a zero count", wide.c_str(), 6, 0, 0},
        {"a start past the text", wide.c_str(), 6, 9, 6},
    };
    for (const auto& e : empties) {
        SCOPED_TRACE(e.name);
        SpellerInput in = {e.text, &record.handle, e.length, 1, 0, e.start, e.count};
        out.status = 77;
        EXPECT_EQ(api_.speCheck()(session, 1, &in, &out), 0u);
        EXPECT_EQ(out.status, 0u);
    }
    SpellerInput in = {wide.c_str(), &record.handle, wide.size(), 1, 0, 0, wide.size()};
    EXPECT_EQ(api_.speCheck()(session, 1, &in, nullptr), 2u) << "no result record";
    EXPECT_EQ(api_.speCheck()(session, 9, &in, &out), 2u) << "no such command";
    uint64_t found = 0;
    // A missing place for the answer gives 1, unlike a language with no session, which gives 2.
    EXPECT_EQ(api_.speGetSession()(1049, nullptr), 1u);
    EXPECT_EQ(api_.speGetSession()(1049, &found), 0u);
    EXPECT_EQ(api_.speGetOptions()(session, 0, nullptr), 2u);
    EXPECT_EQ(api_.speAddUdr()(session, 0, nullptr), 4u);
    EXPECT_EQ(api_.speAddChangeUdr()(session, 1, nullptr, L"b"), 4u);
    ASSERT_EQ(api_.speCheck()(session, 1, &in, &out), 0u);
    EXPECT_EQ(out.status, 0u);
    EXPECT_EQ(api_.speCloseLex()(session, record.handle, 0), 0u);
    EXPECT_EQ(api_.speTerminate()(session, 0), 0u);
}

// «а-а» in each case kind, and its typos, through both sets of the bridge over spellcore: every
// suggestion handed out is a text the same set accepts.
TEST_F(Bridge, EverySuggestionForAHyphenatedInterjectionIsAccepted) {
    registration_.reset();
    Register("Normal", 1);
    const std::wstring texts[] = {L"а-а", L"А-а", L"А-А", L"а-аа", L"А-аа", L"аа-а"};
    Mdr mdr{};
    const uint64_t speller = OpenClassic(&mdr);
    char strings[512];
    CheckResult result{};
    int offered = 0;
    for (const std::wstring& text : texts) {
        // Command 4 isn't used here, so the test covers the suggestions that fit the first buffer
        // of 512.
        ASSERT_EQ(Classic(speller, 3, ToCodePage(text), &result, strings, sizeof strings), 0);
        for (const std::string& suggestion : Texts(strings, result.count)) {
            ++offered;
            CheckResult verdict{};
            char room[64];
            ASSERT_EQ(Classic(speller, 1, suggestion, &verdict, room, sizeof room), 0);
            EXPECT_EQ(verdict.status, 0) << "classic: " << ToCodePage(text, CP_UTF8) << " -> "
                                         << ToCodePage(FromCodePage(suggestion), CP_UTF8);
        }
    }
    EXPECT_EQ(api_.terminate()(speller, 0), 0);
    LexRecord record{};
    const uint64_t session = OpenSession(&record);
    wchar_t wide[512];
    // Every call writes to the one buffer wide, including the verdicts on single suggestions. That
    // works because Texts has copied the whole page before the loop over it begins.
    const auto check = [&](const std::wstring& text, uint32_t command, SpellerResult* out) {
        SpellerInput input = {text.c_str(), &record.handle, text.size(), 1, 0, 0, text.size()};
        *out = {};
        out->strings = wide;
        out->size = 512;
        return api_.speCheck()(session, command, &input, out);
    };
    for (const std::wstring& text : texts) {
        SpellerResult out{};
        ASSERT_EQ(check(text, 3, &out), 0u);
        for (const std::wstring& suggestion : Texts(wide, out.count)) {
            ++offered;
            SpellerResult verdict{};
            ASSERT_EQ(check(suggestion, 1, &verdict), 0u);
            EXPECT_EQ(verdict.status, 0u) << "session: " << ToCodePage(text, CP_UTF8) << " -> "
                                          << ToCodePage(suggestion, CP_UTF8);
        }
    }
    // Without suggestions the loops above would pass having checked nothing. The count runs over
    // both sets together.
    EXPECT_GT(offered, 10);
    EXPECT_EQ(api_.speCloseLex()(session, record.handle, 0), 0u);
    EXPECT_EQ(api_.speTerminate()(session, 0), 0u);
}

TEST_F(Bridge, APathOf260BytesOrMoreIsRefused) {
    Mdr mdr{};
    const uint64_t speller = OpenClassic(&mdr);
    // The path comes to 3 + 300 + 4 = 307 bytes, and both sets must refuse it with the same
    // answer, 4.
    const std::string path = "C:\\" + std::string(300, 'p') + ".dic";
    uint64_t udr = 0;
    uint32_t readOnly = 0;
    EXPECT_EQ(api_.openUdr()(speller, path.c_str(), 1, 0xFFFE, &udr, &readOnly), 4);
    EXPECT_EQ(api_.terminate()(speller, 0), 0);
    uint64_t session = 0;
    const uint32_t v3 = 0x03000000;
    ASSERT_EQ(api_.speInit()(&session, &v3), 0u);
    const std::wstring wide(path.begin(), path.end());
    LexInfo info = {wide.c_str(), 1, 2, 1049};
    LexRecord record{};
    EXPECT_EQ(api_.speOpenLex()(session, &info, &record), 4u);
    EXPECT_EQ(api_.speTerminate()(session, 0), 0u);
}

TEST_F(Bridge, TheNotifyWindowLivesWithTheSessions) {
    // The library is loaded by now, so the window must come with the first session and not with
    // the load. The search covers the whole desktop, so a window of this class left by another
    // process would fail the test.
    EXPECT_EQ(FindWindowA("VELT60_notify", nullptr), nullptr);
    Mdr mdr{};
    const uint64_t speller = OpenClassic(&mdr);
    HWND window = FindWindowA("VELT60_notify", nullptr);
    ASSERT_NE(window, nullptr);
    DWORD_PTR answer = 0;
    // The result is nonzero when the message was handled and zero on a timeout. An answer within 2
    // seconds shows that the window's messages are being served; the content of the answer isn't
    // examined.
    EXPECT_NE(SendMessageTimeoutA(window, WM_USER + 20, 0, 0, SMTO_BLOCK, 2000, &answer), 0);
    EXPECT_EQ(api_.terminate()(speller, 0), 0);
    // The window must be gone by the time terminate returns, since nothing here waits for it.
    EXPECT_EQ(FindWindowA("VELT60_notify", nullptr), nullptr);

    // Unloaded and loaded again in the same process: the part starts again.
    FreeLibrary(module_);
    // The handle is cleared because TearDown would otherwise free the library a second time.
    module_ = nullptr;
    Load();
    const uint64_t again = OpenClassic(&mdr);
    window = FindWindowA("VELT60_notify", nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_NE(SendMessageTimeoutA(window, WM_USER + 20, 0, 0, SMTO_BLOCK, 2000, &answer), 0);
    EXPECT_EQ(api_.terminate()(again, 0), 0);

    // Freed by its host with a session open, the module stays and its session works.
    const uint64_t kept = OpenClassic(&mdr);
    FreeLibrary(module_);
    module_ = nullptr;
    // GetModuleHandleA adds no reference, so finding the module here shows that something other
    // than the host still holds it.
    HMODULE still = GetModuleHandleA("spellbridge.dll");
    ASSERT_NE(still, nullptr);
    window = FindWindowA("VELT60_notify", nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_NE(SendMessageTimeoutA(window, WM_USER + 20, 0, 0, SMTO_BLOCK, 2000, &answer), 0);
    // Loading again returns the same module, adds a reference for the host and refreshes the
    // handle in api_. The session opened before the free is then used through it.
    Load();
    EXPECT_EQ(module_, still);
    char strings[64];
    CheckResult result{};
    ASSERT_EQ(Classic(kept, 1, ToCodePage(L"молоко"), &result, strings, sizeof strings), 0);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(api_.terminate()(kept, 0), 0);
    // This gives up the host's last reference. The module may still stay for a moment, so the loop
    // below looks up to 100 times at 20 ms, about 2 seconds in all.
    FreeLibrary(module_);
    module_ = nullptr;
    // The notification thread lets the module go once it ends.
    for (int i = 0; i < 100 && GetModuleHandleA("spellbridge.dll"); ++i)
        Sleep(20);
    EXPECT_EQ(GetModuleHandleA("spellbridge.dll"), nullptr);
}

} // namespace
