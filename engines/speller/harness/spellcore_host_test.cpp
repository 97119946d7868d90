// The host harness: spellcore.dll as an Office host meets it. It links nothing of the engine:
// it declares the records as a host does, loads the library by its full path and binds every
// export by name and by ordinal. The dictionaries are written by the test writers.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "testsupport/deu_fixture.h"
#include "testsupport/eng_fixture.h"
#include "testsupport/esp_fixture.h"
#include "testsupport/fra_fixture.h"
#include "testsupport/ita_fixture.h"
#include "testsupport/prt_fixture.h"
#include "testsupport/rus_fixture.h"
#include "store/writers/scratch.h"
#include "testsupport/threadrun.h"
#include "testsupport/spelldict.h"

namespace {

// ---- the host's declarations ----

#pragma pack(push, 1)
struct HostChars {
    uint8_t bytes[11];
};
#pragma pack(pop)
static_assert(sizeof(HostChars) == 11);

// The counts come first: four 16-bit fields fill 8 bytes, so the three pointers follow at 8, 16
// and 24 with no padding. The length counts bytes of 8-bit text. Each list pointer leads to as
// many handles as its count says, and a count of 0 goes with a null list in the tests.
struct HostCheckInput {
    uint16_t length, mains, users, state;
    const char* text;
    const uint64_t* mainList;
    const uint64_t* userList;
};
// 4 * 2 + 3 * 8 = 32 holds for 8-byte pointers, so a 32-bit build of the harness stops here
// instead of passing records of another shape.
static_assert(sizeof(HostCheckInput) == 32);

// Six 16-bit fields take 12 bytes, 4 bytes of padding align the pointers at 16 and 24, and
// ratingsSize at 32 is padded out to 40. The caller sets strings and size before the call; the
// library writes the other counters back into the same record.
struct HostCheckResult {
    uint16_t position, length, status, count, used, size;
    char* strings;
    uint8_t* ratings;
    uint16_t ratingsSize;
};
static_assert(sizeof(HostCheckResult) == 40);

// The 16-bit language at offset 8 is followed by 6 bytes of padding, which puts the exclusion
// handle at 16 and makes the size 24. A packed declaration would shift that last field and break
// both open and close.
struct HostMdr {
    uint64_t handle;
    uint16_t language;
    uint64_t exclusion;
};
static_assert(sizeof(HostMdr) == 24);

struct HostVersionInfo {
    wchar_t* copyright;
    uint32_t interfaceVersion, engineVersion, engineId, copyrightLength, capabilities;
};
static_assert(sizeof(HostVersionInfo) == 32);

// The host picks what is opened by type. The tests use 4 for the main dictionary, 2 for the user
// dictionary and 3 for the exclusion dictionary. The 16-bit language at offset 16 is padded to
// give 24 bytes.
struct HostLexInfo {
    const wchar_t* path;
    uint32_t create, type;
    uint16_t language;
};
static_assert(sizeof(HostLexInfo) == 24);

struct HostLexRecord {
    wchar_t* copyright;
    uint64_t handle;
    uint32_t copyrightLength, version, readOnly, language;
};
static_assert(sizeof(HostLexRecord) == 32);

// Unlike the classic input, all lexicon handles share a single list here, and the lengths are
// 64-bit. The tests pass the text size both as length and as count, with start 0, which covers the
// whole text. Four 8-byte fields, two 32-bit ones and a last 8-byte one give 48.
struct HostSpellerInput {
    const wchar_t* text;
    const uint64_t* lexicons;
    uint64_t length, lexiconCount;
    uint32_t state, start;
    uint64_t count;
};
static_assert(sizeof(HostSpellerInput) == 48);

// 8 bytes of pointer and three 32-bit values make 20, rounded up to 24. The rounding matters
// because the library fills an array of these, so a wrong size would misplace all records after
// the first.
struct HostSuggestion {
    const wchar_t* text;
    uint32_t position, length, rating;
};
static_assert(sizeof(HostSuggestion) == 24);

// Two buffers with two capacities: listSize counts HostSuggestion records, while size counts wide
// characters of strings. Nine 32-bit fields after two pointers end at 52, padded to 56.
struct HostSpellerResult {
    wchar_t* strings;
    HostSuggestion* list;
    uint32_t position, length, checkedStart, checkedEnd, status, count, listSize, used, size;
};
static_assert(sizeof(HostSpellerResult) == 56);

using SpellVerFn = uint16_t (*)(uint16_t*, uint16_t*, uint16_t*);
using SpellInitFn = uint16_t (*)(uint64_t*, const HostChars*);
using SpellOptionsFn = uint16_t (*)(uint64_t, uint32_t);
using SpellCheckFn = uint16_t (*)(uint64_t, uint16_t, const HostCheckInput*, HostCheckResult*);
using SpellTerminateFn = uint16_t (*)(uint64_t, int32_t);
using SpellOpenMdrFn = uint16_t (*)(uint64_t, const char*, const char*, int32_t, int32_t, uint16_t,
                                    HostMdr*);
using SpellOpenUdrFn = uint16_t (*)(uint64_t, const char*, int32_t, uint16_t, uint64_t*, uint32_t*);
using SpellCloseMdrFn = uint16_t (*)(uint64_t, const HostMdr*);
using SpellCloseUdrFn = uint16_t (*)(uint64_t, uint64_t, int32_t);
using CreateInstanceFn = int32_t (*)(void*, uint64_t, void**, uint16_t, uint16_t, uint32_t);
using SpellerVersionFn = uint32_t (*)(HostVersionInfo*);
using SpellerInitFn = uint32_t (*)(uint64_t*, const uint32_t*);
using SpellerTerminateFn = uint32_t (*)(uint64_t, int32_t);
using SpellerOpenLexFn = uint32_t (*)(uint64_t, const HostLexInfo*, HostLexRecord*);
using SpellerCloseLexFn = uint32_t (*)(uint64_t, uint64_t, int32_t);
using SpellerCheckFn = uint32_t (*)(uint64_t, uint32_t, const HostSpellerInput*,
                                    HostSpellerResult*);

// The expected export table, by ordinal. It has 33 entries: 1 to 18 and 20 to 34, with a gap at
// 19. The export test compares the library with it, and the handle test takes the names for its
// failure traces from it, so a new export needs a row here.
const std::map<int, const char*> kExports = {
    {1, "SpellVer"},
    {2, "SpellInit"},
    {3, "SpellOptions"},
    {4, "SpellCheck"},
    {5, "SpellTerminate"},
    {6, "SpellVerifyMdr"},
    {7, "SpellOpenMdr"},
    {8, "SpellOpenUdr"},
    {9, "SpellAddUdr"},
    {10, "SpellAddChangeUdr"},
    {11, "SpellDelUdr"},
    {12, "SpellClearUdr"},
    {13, "SpellGetSizeUdr"},
    {14, "SpellGetListUdr"},
    {15, "SpellCloseMdr"},
    {16, "SpellCloseUdr"},
    {17, "DLL_CreateInstance"},
    {18, "SpellVeltInit"},
    {20, "SpellerVersion"},
    {21, "SpellerInit"},
    {22, "SpellerTerminate"},
    {23, "SpellerOpenLex"},
    {24, "SpellerCloseLex"},
    {25, "SpellerSetOptions"},
    {26, "SpellerGetOptions"},
    {27, "SpellerAddChangeUdr"},
    {28, "SpellerAddUdr"},
    {29, "SpellerBuiltinUdr"},
    {30, "SpellerCheck"},
    {31, "SpellerClearUdr"},
    {32, "SpellerDelUdr"},
    {33, "SpellerGetListUdr"},
    {34, "SpellerGetSizeUdr"},
};

// The library's full Windows path (the build names it in the Unix form Wine maps to Z:).
std::wstring LibraryPath() {
    // The macro is a string supplied by the build, either a Unix path or one that is already a
    // Windows path. For example, "/out/spellcore.dll" becomes "Z:\out\spellcore.dll".
    std::string path = VELT_SPELLCORE_PATH;
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    // Widens byte by byte without a code page conversion, so the build path has to be plain ASCII.
    std::wstring wide(path.begin(), path.end());
    for (wchar_t& c : wide)
        if (c == L'/') c = L'\\';
    return wide;
}

// The 8-bit counterpart of LibraryPath, for dictionary files. The test writers get the scratch
// path as it is, while the library gets this form. A path without a leading slash keeps its start,
// and its forward slashes still become backslashes.
std::string WindowsPath(const std::string& path) {
    std::string out = (!path.empty() && path[0] == '/') ? "Z:" + path : path;
    for (char& c : out)
        if (c == '/') c = '\\';
    return out;
}

// Loads the library afresh for each test and unloads it afterwards, so the handle sets of one test
// normally do not carry over to the next. An English main dictionary is written for all tests;
// those for other languages write their own beside it.
class Spellcore : public ::testing::Test {
protected:
    void SetUp() override {
        module = LoadLibraryW(LibraryPath().c_str());
        // A failed ASSERT here makes gtest skip the test body but still run TearDown, which is why
        // TearDown tests the module for null.
        ASSERT_NE(module, nullptr) << "error " << GetLastError();
        path = WindowsPath(scratch.file("main.lex"));
        // The same file is named twice: the writer takes the native scratch path, and the member
        // path keeps the Windows form that is handed to the library.
        ASSERT_TRUE(velt::test::WriteSpellerDictionary(scratch.file("main.lex")));
        // Only the name is made here. The user dictionary does not exist yet, so the tests open it
        // with create set to 1.
        userPath = WindowsPath(scratch.file("user.dic"));
    }
    void TearDown() override {
        if (module) FreeLibrary(module);
    }
    // GetProcAddress answers null for a name that is not exported, and the null is passed on
    // unchecked. F must match the export's real signature, as nothing verifies the cast.
    template <class F> F Bind(const char* name) {
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    }

    // gtest destroys the members after TearDown has run, so the library is unloaded before the
    // scratch directory object goes.
    velt::test::ScratchDir scratch;
    HMODULE module = nullptr;
    std::string path, userPath;
};

// An entry bound by ordinal, as the type the host declares it with.
template <class F> F As(FARPROC entry) {
    // As Bind, without the lookup: the caller has already fetched the entry and checks it for null
    // itself.
    return reinterpret_cast<F>(reinterpret_cast<void*>(entry));
}

// One record serves every speller the tests start, through SpellInit as well as through the Init
// slot of the factory's object.
const HostChars kChars = {{0, '-', 0x1F, 0x1E, 0x97, 0x96, 0x85, 0x0B, 0, 0x0D, 0}};

TEST_F(Spellcore, ExportsEveryNameAtItsOrdinalAndNothingElse) {
    for (const auto& [ordinal, name] : kExports) {
        SCOPED_TRACE(name);
        FARPROC byName = GetProcAddress(module, name);
        // MAKEINTRESOURCEA puts the number into the pointer argument. GetProcAddress takes a value
        // that fits in the low 16 bits as an ordinal, not as the address of a name.
        FARPROC byOrdinal = GetProcAddress(module, MAKEINTRESOURCEA(ordinal));
        ASSERT_NE(byName, nullptr);
        // Equal addresses prove that name and ordinal lead to the same function. Two swapped
        // ordinals would still resolve, so checking for non-null alone would miss them.
        EXPECT_EQ(byName, byOrdinal);
    }
    // 19 is the gap inside the table and 35 the first number after its end; neither may resolve.
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(19)), nullptr);
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(35)), nullptr);
    // The export directory holds exactly these names.
    auto* base = reinterpret_cast<const uint8_t*>(module);
    // On Windows a module handle is the base address of the mapped image. The headers can
    // therefore be read in place, and each relative address below is an offset added to base.
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
    std::set<std::string> names;
    auto* nameRvas = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    // The name table holds 32-bit relative addresses, not pointers, so base is added to each
    // before it is read as a zero-terminated string.
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        names.insert(reinterpret_cast<const char*>(base + nameRvas[i]));
    std::set<std::string> expected;
    for (const auto& entry : kExports)
        expected.insert(entry.second);
    // Comparing the whole sets finds an extra name as well as an absent one, where the loop above
    // finds only absent names.
    EXPECT_EQ(names, expected);
    // The function table has a slot for each ordinal in its range, and an unused ordinal has a
    // zero slot. Counting the non-zero slots also finds functions exported by ordinal alone, which
    // the name set cannot show. With an ordinal base of 1 there are 34 slots, ordinal 19 is zero,
    // and 33 remain.
    auto* functions = reinterpret_cast<const DWORD*>(base + exports->AddressOfFunctions);
    int used = 0;
    for (DWORD i = 0; i < exports->NumberOfFunctions; ++i)
        used += functions[i] != 0;
    EXPECT_EQ(used, static_cast<int>(kExports.size()));
}

// A whole host session in order: init, open the main and the user dictionary, check, close both,
// terminate. The later steps depend on the earlier handles, so the setup uses ASSERT and the
// findings use EXPECT.
TEST_F(Spellcore, RunsTheClassicSequence) {
    auto ver = Bind<SpellVerFn>("SpellVer");
    auto init = Bind<SpellInitFn>("SpellInit");
    auto openMdr = Bind<SpellOpenMdrFn>("SpellOpenMdr");
    auto openUdr = Bind<SpellOpenUdrFn>("SpellOpenUdr");
    auto check = Bind<SpellCheckFn>("SpellCheck");
    auto closeUdr = Bind<SpellCloseUdrFn>("SpellCloseUdr");
    auto closeMdr = Bind<SpellCloseMdrFn>("SpellCloseMdr");
    auto terminate = Bind<SpellTerminateFn>("SpellTerminate");
    // type starts at 9 because the expected answer is 0; a SpellVer that left it alone would
    // otherwise pass. readOnly below starts at 9 for the same reason.
    uint16_t version = 0, id = 0, type = 9;
    ASSERT_EQ(ver(&version, &id, &type), 0);
    // The numbers are written out instead of taken from the engine's constants, so a change of the
    // version or id that hosts see fails here.
    EXPECT_EQ(version, 286);
    EXPECT_EQ(id, 17);
    EXPECT_EQ(type, 0);
    uint64_t speller = 0;
    ASSERT_EQ(init(&speller, &kChars), 0);
    HostMdr mdr = {};
    ASSERT_EQ(openMdr(speller, path.c_str(), nullptr, 0, 0, 0, &mdr), 0);
    // The open call passed language 0, yet the record comes back with 0x0409, US English.
    EXPECT_EQ(mdr.language, 0x0409);
    uint64_t udr = 0;
    uint32_t readOnly = 9;
    // The 1 asks for the file to be created, as SetUp only named it. SpellOpenUdr sets the handle
    // to 0 before the object is asked, so a handle from 1 to 10 must have been written by this
    // call.
    ASSERT_EQ(openUdr(speller, userPath.c_str(), 1, 0xFFFE, &udr, &readOnly), 0);
    EXPECT_GE(udr, 1u);
    EXPECT_LE(udr, 10u);
    EXPECT_EQ(readOnly, 0u);

    char strings[256] = {};
    HostCheckResult result = {};
    // Sends one text with one main and one user dictionary. The addresses of the two handles serve
    // as lists of one element, so both must stay alive during the call.
    auto run = [&](uint16_t command, const std::string& text) {
        HostCheckInput input = {
            static_cast<uint16_t>(text.size()), 1, 1, 0, text.data(), &mdr.handle, &udr};
        // The record is cleared before each call so that no count or position of the previous
        // command is taken for a new answer. The buffer and its size have to be set again after
        // that.
        result = {};
        result.strings = strings;
        result.size = sizeof strings;
        return check(speller, command, &input, &result);
    };
    EXPECT_EQ(run(1, "the green walks"), 0);
    EXPECT_EQ(result.status, 0);
    // The return value and result.status are separate answers: 0 from the call means that it ran,
    // and status 1 means that it found something. "the " takes 4 bytes, so "grean" is reported at
    // position 4 with length 5.
    EXPECT_EQ(run(2, "the grean walks"), 0);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.position, 4);
    EXPECT_EQ(result.length, 5);
    // Two statuses are accepted for this command, so the test pins that the word is reported but
    // not which of the two is used.
    EXPECT_EQ(run(10, "grean"), 0);
    EXPECT_TRUE(result.status == 1 || result.status == 16);
    EXPECT_EQ(run(3, "grean"), 0);
    ASSERT_GT(result.count, 0);
    bool green = false;
    // Suggestions lie back to back, each ended by a zero byte, and count says how many there are.
    // After "green" at 0 the next one starts at 0 + 5 + 1 = 6.
    for (size_t at = 0, i = 0; i < result.count; ++i, at += std::strlen(strings + at) + 1)
        green |= std::string(strings + at) == "green";
    EXPECT_TRUE(green);
    EXPECT_EQ(run(4, "grean"), 0);
    EXPECT_TRUE(result.status == 0 || result.status == 8 || result.status == 9);
    // The dictionaries are closed before the speller ends. All three calls pass force 0, so a
    // failure to close or save would show as a non-zero code.
    EXPECT_EQ(closeUdr(speller, udr, 0), 0);
    EXPECT_EQ(closeMdr(speller, &mdr), 0);
    EXPECT_EQ(terminate(speller, 0), 0);
    // The terminated handle is no handle any more.
    EXPECT_EQ(terminate(speller, 0), 0x8100);
}

// The same course through the session entries, with UTF-16 text and 32-bit codes. An exclusion
// dictionary joins the main and user dictionaries, and all three handles go into one lexicon list.
TEST_F(Spellcore, RunsTheSessionSequence) {
    auto version = Bind<SpellerVersionFn>("SpellerVersion");
    auto init = Bind<SpellerInitFn>("SpellerInit");
    auto openLex = Bind<SpellerOpenLexFn>("SpellerOpenLex");
    auto check = Bind<SpellerCheckFn>("SpellerCheck");
    auto closeLex = Bind<SpellerCloseLexFn>("SpellerCloseLex");
    auto terminate = Bind<SpellerTerminateFn>("SpellerTerminate");
    wchar_t copyright[64] = {};
    HostVersionInfo info = {copyright, 0, 0, 0, 64, 0};
    ASSERT_EQ(version(&info), 0u);
    EXPECT_EQ(info.interfaceVersion, 0x03000000u);
    EXPECT_EQ(info.engineVersion, 0x01000000u);
    EXPECT_EQ(info.engineId, 17u);
    EXPECT_EQ(info.capabilities, 8u);
    // Only shows that some text was written; the wording is left open.
    EXPECT_NE(copyright[0], 0);
    uint64_t session = 0;
    // SpellerInit takes the address of a parameter record, and this single 32-bit value stands in
    // its place. It equals the interface version that SpellerVersion has just reported.
    const uint32_t params = 0x03000000;
    ASSERT_EQ(init(&session, &params), 0u);

    const std::wstring mainW(path.begin(), path.end());
    const std::wstring userW(userPath.begin(), userPath.end());
    const std::string exclusion = WindowsPath(scratch.file("exclude.dic"));
    const std::wstring exclusionW(exclusion.begin(), exclusion.end());
    // Create is 0 because SetUp has written the file, type 4 opens it as the main dictionary, and
    // language 0 leaves the answer to the library, which reports 0x0409.
    HostLexInfo lex = {mainW.c_str(), 0, 4, 0};
    HostLexRecord main = {}, user = {}, excluded = {};
    ASSERT_EQ(openLex(session, &lex, &main), 0u);
    EXPECT_EQ(main.handle, 0x0F00u);
    EXPECT_EQ(main.language, 0x0409u);
    // Create is 1 for this and the exclusion dictionary, since neither file exists yet. Here the
    // language is given by the caller. The handles are fixed values: 0xF004 for type 2 and 0xF003
    // for type 3.
    lex = {userW.c_str(), 1, 2, 0x0409};
    ASSERT_EQ(openLex(session, &lex, &user), 0u);
    EXPECT_EQ(user.handle, 0xF004u);
    lex = {exclusionW.c_str(), 1, 3, 0x0409};
    ASSERT_EQ(openLex(session, &lex, &excluded), 0u);
    EXPECT_EQ(excluded.handle, 0xF003u);

    const uint64_t lexicons[] = {main.handle, user.handle, excluded.handle};
    wchar_t strings[256] = {};
    HostSuggestion list[16] = {};
    HostSpellerResult result = {};
    // Both capacities count elements: 16 records in list and 256 wide characters in strings.
    // Passing sizeof strings, as the classic test does, would claim twice the room because a
    // wchar_t has 2 bytes on Windows.
    auto run = [&](uint32_t command, const std::wstring& text) {
        HostSpellerInput input = {text.c_str(), lexicons, text.size(), 3, 0, 0, text.size()};
        result = {};
        result.strings = strings;
        result.list = list;
        result.listSize = 16;
        result.size = 256;
        return check(session, command, &input, &result);
    };
    EXPECT_EQ(run(2, L"the grean walks"), 0u);
    EXPECT_EQ(result.status, 1u);
    EXPECT_EQ(result.position, 4u);
    EXPECT_EQ(result.length, 5u);
    // The check stops behind the first finding: 4 + 5 = 9, so " walks" has not been looked at. The
    // clean text below runs to its full length of 15.
    EXPECT_EQ(result.checkedEnd, 9u);
    EXPECT_EQ(run(10, L"the green walks"), 0u);
    EXPECT_EQ(result.status, 0u);
    EXPECT_EQ(result.checkedEnd, 15u);
    EXPECT_EQ(run(3, L"grean"), 0u);
    ASSERT_GT(result.count, 0u);
    bool green = false;
    // Here each suggestion is a record with its own text pointer, so there is no walk over packed
    // strings as in the classic set.
    for (uint32_t i = 0; i < result.count; ++i)
        green |= std::wstring(list[i].text) == L"green";
    EXPECT_TRUE(green);
    EXPECT_EQ(run(4, L"grean"), 0u);
    EXPECT_TRUE(result.status == 8 || result.status == 9);
    EXPECT_EQ(closeLex(session, user.handle, 0), 0u);
    EXPECT_EQ(closeLex(session, excluded.handle, 0), 0u);
    EXPECT_EQ(closeLex(session, main.handle, 0), 0u);
    EXPECT_EQ(terminate(session, 0), 0u);
    // The code for an invalid handle in the session set, where the classic set has 0x8100.
    EXPECT_EQ(terminate(session, 0), 129u);
}

// Every entry that takes a handle, bound by ordinal: a value its own set did not hand out, or
// has ended, answers as a null handle (0x8100, 129, no built-in lexicon) and writes nothing.
TEST_F(Spellcore, EveryEntryAnswersAHandleItDidNotHandOutAsNull) {
    using SpellWordFn = uint16_t (*)(uint64_t, uint64_t, const char*);
    using SpellChangeFn = uint16_t (*)(uint64_t, uint64_t, const char*, const char*);
    using SpellUdrFn = uint16_t (*)(uint64_t, uint64_t);
    using SpellSizeFn = uint16_t (*)(uint64_t, uint64_t, uint32_t*);
    using SpellListFn = uint16_t (*)(uint64_t, uint64_t, uint16_t, HostCheckResult*);
    using SpellerSetFn = uint32_t (*)(uint64_t, uint32_t, uint32_t);
    using SpellerGetFn = uint32_t (*)(uint64_t, uint32_t, uint32_t*);
    using SpellerChangeFn = uint32_t (*)(uint64_t, uint32_t, const wchar_t*, const wchar_t*);
    using SpellerWordFn = uint32_t (*)(uint64_t, uint64_t, const wchar_t*);
    using SpellerLexFn = uint32_t (*)(uint64_t, uint64_t);
    using SpellerListFn = uint32_t (*)(uint64_t, uint64_t, uint32_t, HostSpellerResult*);
    using SpellerSizeFn = uint32_t (*)(uint64_t, uint64_t, uint32_t*);
    using SpellerBuiltinFn = uint64_t (*)(uint64_t, uint32_t);

    // The value is arbitrary; it only has to differ from the 0 that SpellOpenUdr stores once it
    // has accepted a handle. count starts at 77 for the same purpose.
    constexpr uint64_t kUntouched = 0x5EE5;
    uint64_t out = kUntouched;
    uint32_t count = 77;
    // One handle-taking export and a sample call of it. The answers of both sets are widened to 64
    // bits so that one loop can compare them; classic tells which set's code to expect.
    struct Entry {
        int ordinal;
        bool classic;
        std::function<uint64_t(FARPROC, uint64_t)> call;
    };
    // The rows cover the exports that take a handle and answer a status. Ordinal 29 is tested
    // separately because it answers a lexicon, not a status. Many rows pass null records: the
    // arguments do not matter as long as the handle is refused before the operation runs.
    const std::vector<Entry> entries = {
        {3, true, [](FARPROC f, uint64_t h) { return As<SpellOptionsFn>(f)(h, 0); }},
        {4, true,
         [](FARPROC f, uint64_t h) { return As<SpellCheckFn>(f)(h, 2, nullptr, nullptr); }},
        {5, true, [](FARPROC f, uint64_t h) { return As<SpellTerminateFn>(f)(h, 1); }},
        {7, true,
         [](FARPROC f, uint64_t h) {
             // The file name is a dummy, since a refused handle ends the call before the object
             // sees a path.
             return As<SpellOpenMdrFn>(f)(h, "x.lex", nullptr, 0, 0, 0, nullptr);
         }},
        {8, true,
         [&](FARPROC f, uint64_t h) {
             // Passes a real output address, so the loop can see whether a refused call still
             // wrote to it.
             return As<SpellOpenUdrFn>(f)(h, "x.dic", 1, 0xFFFE, &out, nullptr);
         }},
        {9, true, [](FARPROC f, uint64_t h) { return As<SpellWordFn>(f)(h, 0xFFFE, "word"); }},
        {10, true, [](FARPROC f, uint64_t h) { return As<SpellChangeFn>(f)(h, 0xFFFD, "a", "b"); }},
        {11, true, [](FARPROC f, uint64_t h) { return As<SpellWordFn>(f)(h, 0xFFFE, "word"); }},
        {12, true, [](FARPROC f, uint64_t h) { return As<SpellUdrFn>(f)(h, 0xFFFE); }},
        {13, true, [&](FARPROC f, uint64_t h) { return As<SpellSizeFn>(f)(h, 0xFFFE, &count); }},
        {14, true, [](FARPROC f, uint64_t h) { return As<SpellListFn>(f)(h, 0xFFFE, 0, nullptr); }},
        {15, true, [](FARPROC f, uint64_t h) { return As<SpellCloseMdrFn>(f)(h, nullptr); }},
        {16, true, [](FARPROC f, uint64_t h) { return As<SpellCloseUdrFn>(f)(h, 1, 1); }},
        {22, false, [](FARPROC f, uint64_t h) { return As<SpellerTerminateFn>(f)(h, 1); }},
        {23, false,
         [](FARPROC f, uint64_t h) { return As<SpellerOpenLexFn>(f)(h, nullptr, nullptr); }},
        {24, false, [](FARPROC f, uint64_t h) { return As<SpellerCloseLexFn>(f)(h, 1, 1); }},
        {25, false, [](FARPROC f, uint64_t h) { return As<SpellerSetFn>(f)(h, 1, 1); }},
        {26, false, [&](FARPROC f, uint64_t h) { return As<SpellerGetFn>(f)(h, 1, &count); }},
        {27, false, [](FARPROC f, uint64_t h) { return As<SpellerChangeFn>(f)(h, 1, L"a", L"b"); }},
        {28, false, [](FARPROC f, uint64_t h) { return As<SpellerWordFn>(f)(h, 0xF002, L"word"); }},
        {30, false,
         [](FARPROC f, uint64_t h) { return As<SpellerCheckFn>(f)(h, 2, nullptr, nullptr); }},
        {31, false, [](FARPROC f, uint64_t h) { return As<SpellerLexFn>(f)(h, 0xF002); }},
        {32, false, [](FARPROC f, uint64_t h) { return As<SpellerWordFn>(f)(h, 0xF002, L"word"); }},
        {33, false,
         [](FARPROC f, uint64_t h) { return As<SpellerListFn>(f)(h, 0xF002, 0, nullptr); }},
        {34, false, [&](FARPROC f, uint64_t h) { return As<SpellerSizeFn>(f)(h, 0xF002, &count); }},
    };

    auto classicInit = Bind<SpellInitFn>("SpellInit");
    auto classicEnd = Bind<SpellTerminateFn>("SpellTerminate");
    auto sessionInit = Bind<SpellerInitFn>("SpellerInit");
    auto sessionEnd = Bind<SpellerTerminateFn>("SpellerTerminate");
    auto builtin = As<SpellerBuiltinFn>(GetProcAddress(module, MAKEINTRESOURCEA(29)));
    ASSERT_NE(builtin, nullptr);
    const uint32_t params = 0x03000000;
    // Live handles of the other set are no handles of this one. They are made first: a handle
    // is an address, and an ended object's address may be handed out again.
    uint64_t speller = 0, session = 0, ended = 0, endedSession = 0;
    ASSERT_EQ(classicInit(&speller, &kChars), 0);
    ASSERT_EQ(sessionInit(&session, &params), 0u);
    // Made while speller and session are live, so it cannot share an address with either.
    // endedSession may get the address that this object leaves free; that does no harm, as both
    // are ended before the loop starts.
    ASSERT_EQ(classicInit(&ended, &kChars), 0);
    ASSERT_EQ(classicEnd(ended, 0), 0);
    ASSERT_EQ(sessionInit(&endedSession, &params), 0u);
    ASSERT_EQ(sessionEnd(endedSession, 0), 0u);

    for (const Entry& entry : entries) {
        SCOPED_TRACE(kExports.at(entry.ordinal));
        FARPROC function = GetProcAddress(module, MAKEINTRESOURCEA(entry.ordinal));
        ASSERT_NE(function, nullptr);
        // For a classic export the foreign handle is the live session, and the other way round.
        // The forced terminate rows receive it too, so a set that accepted the other's handles
        // would end an object that is still needed below.
        const uint64_t foreign = entry.classic ? session : speller;
        // Null, a handle ended in each set, a number that was not handed out, and a live handle of
        // the other set. The sets compare numbers and do not follow them, so 0x1234 is refused
        // without being read as an address.
        for (uint64_t handle : {uint64_t{0}, ended, endedSession, uint64_t{0x1234}, foreign}) {
            SCOPED_TRACE(handle);
            EXPECT_EQ(entry.call(function, handle), entry.classic ? 0x8100u : 129u);
            // Checked after each call, so the trace names the export and the handle that caused a
            // write.
            EXPECT_EQ(out, kUntouched);
            EXPECT_EQ(count, 77u);
        }
    }
    // 0 is the whole answer here, because this export has no status to report an unknown session
    // with.
    for (uint64_t handle : {uint64_t{0}, endedSession, uint64_t{0x1234}, speller})
        EXPECT_EQ(builtin(handle, 0), 0u) << handle;
    // The same list kind on a live session gives a lexicon, which shows that the zeros above came
    // from the handle and not from the argument.
    EXPECT_EQ(builtin(session, 0), 0xF000u);
    // Both live objects still end normally, so none of the foreign calls, the forced terminates
    // included, has reached them.
    EXPECT_EQ(classicEnd(speller, 0), 0);
    EXPECT_EQ(sessionEnd(session, 0), 0u);
}

// Slot tables as a host that holds the raw objects calls them: Destroy, AddRef, Release,
// QueryInterface, then the interface's own slots.
template <class F> F Slot(void* object, int index) {
    // The object's first 8 bytes point to its table of functions. A slot is called with the object
    // as first argument, which is where the 64-bit Windows calling convention passes the this
    // pointer. The index is not checked.
    void** table = *static_cast<void***>(object);
    return reinterpret_cast<F>(table[index]);
}

// Objects from the factory are not entered in a handle set, so the test drives them through their
// slots and has to release them itself.
TEST_F(Spellcore, MakesTheSpellerAndTheLanguageObjectThroughTheFactory) {
    auto create = Bind<CreateInstanceFn>("DLL_CreateInstance");
    void* speller = reinterpret_cast<void*>(1);
    // With flags 0 the factory passes a null start record to the creator.
    ASSERT_EQ(create(nullptr, 200, &speller, 0, 0, 0), 0);
    ASSERT_NE(speller, nullptr);
    using VersionSlot = uint16_t (*)(void*, uint16_t*, uint16_t*, uint16_t*);
    using InitSlot = uint16_t (*)(void*, const HostChars*);
    using OpenMdrSlot =
        uint16_t (*)(void*, const char*, const char*, int32_t, int32_t, uint16_t, HostMdr*);
    using TerminateSlot = uint16_t (*)(void*, int32_t);
    using ReleaseSlot = uint32_t (*)(void*);
    using QuerySlot = int32_t (*)(void*, uint64_t, void**);
    uint16_t version = 0, id = 0, type = 9;
    // Slot 4 is the first one after the four common slots, so the interface's own functions count
    // from there.
    EXPECT_EQ(Slot<VersionSlot>(speller, 4)(speller, &version, &id, &type), 0);
    EXPECT_EQ(version, 286);
    // SpellInit initialises the object before it hands out the handle. The factory leaves that
    // call to the host, so it has to come before the dictionary is opened.
    EXPECT_EQ(Slot<InitSlot>(speller, 5)(speller, &kChars), 0);
    HostMdr mdr = {};
    EXPECT_EQ(Slot<OpenMdrSlot>(speller, 10)(speller, path.c_str(), nullptr, 0, 0, 0, &mdr), 0);
    EXPECT_EQ(mdr.language, 0x0409);
    void* ex = nullptr;
    // Interface 202 is answered with the same address. The query's reference is given back right
    // away, so that the last Release below can reach 0.
    EXPECT_EQ(Slot<QuerySlot>(speller, 3)(speller, 202, &ex), 0);
    EXPECT_EQ(ex, speller);
    Slot<ReleaseSlot>(speller, 2)(ex);
    // Terminate ends the work, Release ends the object. The handle entries do both in one call; a
    // host with the raw object makes two, and the 0 from Release shows that no reference is left.
    EXPECT_EQ(Slot<TerminateSlot>(speller, 8)(speller, 0), 0);
    EXPECT_EQ(Slot<ReleaseSlot>(speller, 2)(speller), 0u);

    void* language = reinterpret_cast<void*>(1);
    // The language id is reduced to its primary language: 0x0409 gives 9, for which the factory
    // has a creator.
    ASSERT_EQ(create(nullptr, 2, &language, 0x0409, 0, 0), 0);
    ASSERT_NE(language, nullptr);
    void* chars = nullptr;
    EXPECT_EQ(Slot<QuerySlot>(language, 3)(language, 5, &chars), 0);
    EXPECT_NE(chars, nullptr);
    // An EXPECT does not stop the test, so a null from a failed query has to be kept away from
    // Slot.
    if (chars) Slot<ReleaseSlot>(chars, 2)(chars);
    Slot<ReleaseSlot>(language, 2)(language);

    language = reinterpret_cast<void*>(1);
    // 0x0407 has primary language 7, for which the factory has no creator, so it answers 74. The
    // variable was set to 1 beforehand to show that the output is cleared on failure as well.
    EXPECT_EQ(create(nullptr, 2, &language, 0x0407, 0, 0), 74);
    EXPECT_EQ(language, nullptr);
    // 201 matches neither object the factory can make, so the language does not matter and the
    // answer is again 74.
    EXPECT_EQ(create(nullptr, 201, &language, 0x0409, 0, 0), 74);
}

// The Russian dictionary builder's file with "COMM" beside "VOCW".
std::string WriteRussianDictionary(const velt::test::ScratchDir& scratch) {
    using namespace velt::test;
    RusLexBuilder builder;
    builder.SetGroups(RusTestGroups());
    // The entries are stems: the test below has "рука" and "зеленый" accepted although only "рук"
    // and "зелен" are entered. "лис" is left out on purpose, as it is the word to be flagged.
    builder.AddEntry(RusText("рук"), {0, 0, 0});
    builder.AddEntry(RusText("лес"), {1, 0, 0});
    builder.AddEntry(RusText("зелен"), {300, 0, 0});
    builder.common = {MakeArticle(RusText("и"), {480})};
    const std::string path = scratch.file("ru.lex");
    // An empty string reports a failed save, and callers assert on it first. The path is in native
    // form, so callers still convert it for the library.
    return builder.Save(path) == VELT_OK ? path : std::string();
}

TEST_F(Spellcore, ChecksCyrillicThroughBothSets) {
    const std::string file = WriteRussianDictionary(scratch);
    ASSERT_FALSE(file.empty());
    const std::string russian = WindowsPath(file);
    auto init = Bind<SpellInitFn>("SpellInit");
    auto openMdr = Bind<SpellOpenMdrFn>("SpellOpenMdr");
    auto check = Bind<SpellCheckFn>("SpellCheck");
    auto terminate = Bind<SpellTerminateFn>("SpellTerminate");
    uint64_t speller = 0;
    ASSERT_EQ(init(&speller, &kChars), 0);
    HostMdr mdr = {};
    ASSERT_EQ(openMdr(speller, russian.c_str(), nullptr, 0, 0, 0, &mdr), 0);
    EXPECT_EQ(mdr.language, 0x0419);
    char strings[256] = {};
    HostCheckResult result = {};
    auto run = [&](uint16_t command, const std::wstring& wide) {
        char text[256] = {};
        // In code page 1251 each of these letters is one byte, so positions in the result equal
        // letter positions. The explicit input length means that no zero is counted in n.
        const int n = WideCharToMultiByte(1251, 0, wide.c_str(), static_cast<int>(wide.size()),
                                          text, sizeof text, nullptr, nullptr);
        // No user dictionary is open here, so the user count is 0 and its list null.
        HostCheckInput input = {static_cast<uint16_t>(n), 1, 0, 0, text, &mdr.handle, nullptr};
        result = {};
        result.strings = strings;
        result.size = sizeof strings;
        return check(speller, command, &input, &result);
    };
    EXPECT_EQ(run(2, L"\u043b\u0435\u0441 \u0438 \u0440\u0443\u043a\u0430"), 0); // лес и рука
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(run(2, L"\u0437\u0435\u043b\u0435\u043d\u044b\u0439 \u043b\u0438\u0441"), 0);
    EXPECT_EQ(result.status, 1);
    // "зеленый" has 7 letters and the space is one more, so "лис" starts at 8.
    EXPECT_EQ(result.position, 8);
    EXPECT_EQ(run(3, L"\u043b\u0438\u0441"), 0); // лис: лес among the suggestions
    bool found = false;
    for (size_t at = 0, i = 0; i < result.count; ++i, at += std::strlen(strings + at) + 1)
        found |= std::string(strings + at) == "\xEB\xE5\xF1";
    EXPECT_TRUE(found);
    // Ends the speller with its main dictionary still open and without force; the 0 shows that
    // closing it first is not required.
    EXPECT_EQ(terminate(speller, 0), 0);

    auto sessionInit = Bind<SpellerInitFn>("SpellerInit");
    auto openLex = Bind<SpellerOpenLexFn>("SpellerOpenLex");
    auto sessionCheck = Bind<SpellerCheckFn>("SpellerCheck");
    auto sessionTerminate = Bind<SpellerTerminateFn>("SpellerTerminate");
    uint64_t session = 0;
    const uint32_t params = 0x03000000;
    ASSERT_EQ(sessionInit(&session, &params), 0u);
    const std::wstring pathW(russian.begin(), russian.end());
    HostLexInfo lex = {pathW.c_str(), 0, 4, 0};
    HostLexRecord main = {};
    ASSERT_EQ(openLex(session, &lex, &main), 0u);
    EXPECT_EQ(main.language, 0x0419u);
    wchar_t wide[256] = {};
    HostSpellerResult answer = {};
    // "кафé": é has no place in 1251, so the whole word is one foreign word.
    const std::wstring text = L"\u043b\u0435\u0441 \u043a\u0430\u0444\u00e9 \u043b\u0438\u0441";
    // One lexicon, and start 0 with the count equal to the text size, so the whole text is offered
    // for checking.
    HostSpellerInput input = {text.c_str(), &main.handle, text.size(), 1, 0, 0, text.size()};
    // No list buffer is given, so list is null and listSize 0. That is enough here, since only the
    // status and the place of the finding are read.
    answer.strings = wide;
    answer.size = 256;
    ASSERT_EQ(sessionCheck(session, 2, &input, &answer), 0u);
    EXPECT_EQ(answer.status, 1u);
    // "лес " takes 4 characters and the foreign word is 4 long. "лис", also unknown to the
    // dictionary, follows it and is not the one reported.
    EXPECT_EQ(answer.position, 4u);
    EXPECT_EQ(answer.length, 4u);
    EXPECT_EQ(sessionTerminate(session, 0), 0u);
}

// The Italian dictionary builder's file with "COMM" beside "VOCW".
std::string WriteItalianDictionary(const velt::test::ScratchDir& scratch) {
    using namespace velt::test;
    ItaLexBuilder builder;
    builder.SetGroups(ItaTestGroups());
    // The test relies on these entries: "amico" is also the expected suggestion for "amicco", and
    // "casa" is known by itself, so flagging "l'casa" tests the elided article rather than an
    // unknown noun.
    builder.AddEntry("amico", {5});
    builder.AddEntry("casa", {5});
    builder.AddEntry(ItaText("città"), {5});
    builder.AddEntry("d", {141, 16, 0, 6});
    builder.common = {MakeArticle("e", {423})};
    const std::string path = scratch.file("it.lex");
    return builder.Save(path) == VELT_OK ? path : std::string();
}

// The French dictionary builder's file with "COMM" beside "VOCW" (héros with the aspirated-h
// code).
std::string WriteFrenchDictionary(const velt::test::ScratchDir& scratch) {
    using namespace velt::test;
    FraLexBuilder builder;
    builder.SetGroups(FraTestGroups());
    builder.AddEntry("homme", {5});
    builder.AddEntry(FraText("école"), {5});
    builder.AddEntry("\xE0\xBD"
                     "ros",
                     {5});
    builder.AddEntry("es", {264, 0, 0, 0});
    builder.AddEntry(FraText("à"), {454});
    builder.common = {MakeArticle("et", {455})};
    const std::string path = scratch.file("fr.lex");
    return builder.Save(path) == VELT_OK ? path : std::string();
}

// What a West European dictionary is checked with through both sets: the classic SpellCheck
// over code page 1252 text and the session's SpellerCheck over UTF-16.
struct BothSetsCase {
    // Compared with the answer of both open calls, which are given language 0, so it has to come
    // from the dictionary.
    uint16_t language;
    std::string correct; // status 0
    std::string flagged; // status 1 at position
    uint16_t position;
    std::string misspelt, suggestion; // SpellCheck 3
    std::wstring session;             // flagged at sessionPosition, sessionLength letters
    // Counted in UTF-16 units of session, while position above counts bytes of flagged.
    uint32_t sessionPosition, sessionLength;
};

// The same lookup as the fixture's Bind, for helpers outside the fixture that are given only the
// module.
template <class F> F BindIn(HMODULE module, const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Runs one language case through the classic entries and then the session entries. A failed ASSERT
// leaves this function but not the calling test, and it also skips the terminate calls that follow
// it.
void CheckThroughBothSets(HMODULE module, const std::string& file, const BothSetsCase& c) {
    ASSERT_FALSE(file.empty());
    const std::string path = WindowsPath(file);
    auto init = BindIn<SpellInitFn>(module, "SpellInit");
    auto openMdr = BindIn<SpellOpenMdrFn>(module, "SpellOpenMdr");
    auto check = BindIn<SpellCheckFn>(module, "SpellCheck");
    auto terminate = BindIn<SpellTerminateFn>(module, "SpellTerminate");
    uint64_t speller = 0;
    ASSERT_EQ(init(&speller, &kChars), 0);
    HostMdr mdr = {};
    ASSERT_EQ(openMdr(speller, path.c_str(), nullptr, 0, 0, 0, &mdr), 0);
    EXPECT_EQ(mdr.language, c.language);
    char strings[256] = {};
    HostCheckResult result = {};
    auto run = [&](uint16_t command, const std::string& text) {
        HostCheckInput input = {
            static_cast<uint16_t>(text.size()), 1, 0, 0, text.c_str(), &mdr.handle, nullptr};
        result = {};
        result.strings = strings;
        result.size = sizeof strings;
        return check(speller, command, &input, &result);
    };
    EXPECT_EQ(run(2, c.correct), 0);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(run(2, c.flagged), 0);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.position, c.position);
    // The misspelt word is sent alone. The loop below accepts the expected word at any place among
    // the suggestions, so their order is not pinned.
    EXPECT_EQ(run(3, c.misspelt), 0);
    bool found = false;
    for (size_t at = 0, i = 0; i < result.count; ++i, at += std::strlen(strings + at) + 1)
        found |= std::string(strings + at) == c.suggestion;
    EXPECT_TRUE(found) << c.suggestion;
    EXPECT_EQ(terminate(speller, 0), 0);

    auto sessionInit = BindIn<SpellerInitFn>(module, "SpellerInit");
    auto openLex = BindIn<SpellerOpenLexFn>(module, "SpellerOpenLex");
    auto sessionCheck = BindIn<SpellerCheckFn>(module, "SpellerCheck");
    auto sessionTerminate = BindIn<SpellerTerminateFn>(module, "SpellerTerminate");
    uint64_t session = 0;
    const uint32_t params = 0x03000000;
    ASSERT_EQ(sessionInit(&session, &params), 0u);
    const std::wstring pathW(path.begin(), path.end());
    HostLexInfo lex = {pathW.c_str(), 0, 4, 0};
    HostLexRecord main = {};
    ASSERT_EQ(openLex(session, &lex, &main), 0u);
    EXPECT_EQ(main.language, c.language);
    wchar_t wide[256] = {};
    HostSpellerResult answer = {};
    HostSpellerInput input = {c.session.c_str(), &main.handle, c.session.size(), 1, 0, 0,
                              c.session.size()};
    answer.strings = wide;
    answer.size = 256;
    ASSERT_EQ(sessionCheck(session, 2, &input, &answer), 0u);
    EXPECT_EQ(answer.status, 1u);
    EXPECT_EQ(answer.position, c.sessionPosition);
    EXPECT_EQ(answer.length, c.sessionLength);
    EXPECT_EQ(sessionTerminate(session, 0), 0u);
}

// The classic entry set over one main dictionary, as a host calls it: SpellInit, SpellOpenMdr,
// SpellCheck over 8-bit text, SpellTerminate at the end.
class ClassicSpeller {
public:
    // Only binds the four exports; no speller exists until Open. The module must stay loaded for
    // the object's whole life because the destructor calls into it. The tests keep to this by
    // using local objects, which end before TearDown.
    explicit ClassicSpeller(HMODULE module)
        : init_(BindIn<SpellInitFn>(module, "SpellInit")),
          openMdr_(BindIn<SpellOpenMdrFn>(module, "SpellOpenMdr")),
          check_(BindIn<SpellCheckFn>(module, "SpellCheck")),
          terminate_(BindIn<SpellTerminateFn>(module, "SpellTerminate")) {}
    ~ClassicSpeller() {
        // speller_ is 0 when Open was not called or init failed, and there is nothing to end then.
        // A copy of the object would end the same handle a second time and fail the expectation
        // with 0x8100.
        if (speller_) {
            EXPECT_EQ(terminate_(speller_, 0), 0);
        }
    }
    // The dictionary's language as SpellOpenMdr answers it; 0 when it fails.
    uint16_t Open(const std::string& path) {
        // Call it once per object, since a second init would overwrite the handle of the first
        // speller and leave that one running. If only the dictionary fails to open, the speller is
        // kept and the destructor ends it.
        if (init_(&speller_, &kChars) != 0) return 0;
        return openMdr_(speller_, path.c_str(), nullptr, 0, 0, 0, &mdr_) == 0 ? mdr_.language : 0;
    }
    uint16_t Run(uint16_t command, const std::string& text) {
        HostCheckInput input = {
            static_cast<uint16_t>(text.size()), 1, 0, 0, text.c_str(), &mdr_.handle, nullptr};
        // The record is cleared but the bytes in strings_ are not, so old text can lie behind the
        // new. The count decides what is valid.
        result = {};
        result.strings = strings_;
        result.size = sizeof strings_;
        return check_(speller_, command, &input, &result);
    }
    // Reads the packed strings of the last Run, so call it after command 3 and before the next
    // Run. It returns copies, which stay usable when the buffer is filled again.
    std::vector<std::string> Suggestions() const {
        std::vector<std::string> out;
        for (size_t at = 0, i = 0; i < result.count; ++i, at += std::strlen(strings_ + at) + 1)
            out.push_back(strings_ + at);
        return out;
    }

    HostCheckResult result = {};

private:
    SpellInitFn init_;
    SpellOpenMdrFn openMdr_;
    SpellCheckFn check_;
    SpellTerminateFn terminate_;
    uint64_t speller_ = 0;
    HostMdr mdr_ = {};
    char strings_[256] = {};
};

// The session entry set: SpellerInit, SpellerOpenLex (type 4), SpellerCheck over UTF-16.
class SessionSpeller {
public:
    // As with ClassicSpeller, the exports are bound here, the session starts in Open, and the
    // module must outlive the object.
    explicit SessionSpeller(HMODULE module)
        : init_(BindIn<SpellerInitFn>(module, "SpellerInit")),
          openLex_(BindIn<SpellerOpenLexFn>(module, "SpellerOpenLex")),
          check_(BindIn<SpellerCheckFn>(module, "SpellerCheck")),
          terminate_(BindIn<SpellerTerminateFn>(module, "SpellerTerminate")) {}
    ~SessionSpeller() {
        // SpellerInit sets the handle to 0 before it does anything else, so a failed init leaves
        // nothing to end here.
        if (session_) {
            EXPECT_EQ(terminate_(session_, 0), 0u);
        }
    }
    // 0 stands for a failure of either step. The tests compare with a non-zero language, so they
    // need no separate error check.
    uint32_t Open(const std::string& path) {
        const uint32_t params = 0x03000000;
        if (init_(&session_, &params) != 0) return 0;
        const std::wstring pathW(path.begin(), path.end());
        HostLexInfo lex = {pathW.c_str(), 0, 4, 0};
        return openLex_(session_, &lex, &main_) == 0 ? main_.language : 0;
    }
    // Runs command 2 over the whole text and returns the call's code; the finding itself is left
    // in answer. There is no list buffer, so this helper is not meant for suggestions.
    uint32_t Check(const std::wstring& text) {
        HostSpellerInput input = {text.c_str(), &main_.handle, text.size(), 1, 0, 0, text.size()};
        answer = {};
        answer.strings = wide_;
        answer.size = 256;
        return check_(session_, 2, &input, &answer);
    }

    HostSpellerResult answer = {};

private:
    SpellerInitFn init_;
    SpellerOpenLexFn openLex_;
    SpellerCheckFn check_;
    SpellerTerminateFn terminate_;
    uint64_t session_ = 0;
    HostLexRecord main_ = {};
    wchar_t wide_[256] = {};
};

// Several threads on one session handle: a host fault, but one the library survives. Four
// threads verify and ask suggestions 10,000 times each on one session over the Russian test
// dictionary; every answer is the one a single thread gets.
TEST_F(Spellcore, FourThreadsOnOneSessionGetTheAnswersOfOne) {
    const std::string file = WriteRussianDictionary(scratch);
    ASSERT_FALSE(file.empty());
    auto init = Bind<SpellerInitFn>("SpellerInit");
    auto openLex = Bind<SpellerOpenLexFn>("SpellerOpenLex");
    auto check = Bind<SpellerCheckFn>("SpellerCheck");
    auto terminate = Bind<SpellerTerminateFn>("SpellerTerminate");
    uint64_t session = 0;
    const uint32_t params = 0x03000000;
    ASSERT_EQ(init(&session, &params), 0u);
    const std::string path = WindowsPath(file);
    const std::wstring pathW(path.begin(), path.end());
    HostLexInfo lex = {pathW.c_str(), 0, 4, 0};
    HostLexRecord main = {};
    ASSERT_EQ(openLex(session, &lex, &main), 0u);
    // What two calls are compared by: the return code, the place and kind of the finding, the
    // count and the text written. The defaulted comparison covers every member, with the string
    // compared by content.
    struct Answer {
        uint32_t code, position, length, status, count;
        std::wstring strings;
        bool operator==(const Answer&) const = default;
    };
    const std::vector<std::pair<uint32_t, std::wstring>> calls = {
        {2, L"\u0437\u0435\u043b\u0435\u043d\u044b\u0439 \u043b\u0438\u0441"}, // зеленый лис
        {3, L"\u043b\u0438\u0441"},                                            // лис
        {2, L"\u043b\u0435\u0441 \u0438 \u0440\u0443\u043a\u0430"},            // лес и рука
    };
    // Input, buffers and result are local to each call, so concurrent calls share only the
    // session, the lexicon handle and constant text. With a shared buffer the threads would spoil
    // each other's answers outside the library.
    auto call = [&](size_t i) {
        const std::wstring& text = calls[i].second;
        HostSpellerInput input = {text.c_str(), &main.handle, text.size(), 1, 0, 0, text.size()};
        wchar_t strings[256] = {};
        HostSuggestion list[16] = {};
        HostSpellerResult result = {};
        result.strings = strings;
        result.list = list;
        result.listSize = 16;
        result.size = 256;
        const uint32_t code = check(session, calls[i].first, &input, &result);
        // Takes used characters with the zeros between the strings, so all suggestions are
        // compared and not just the first. The cap at 256 keeps the read inside the buffer
        // whatever used says.
        return Answer{code,          result.position,
                      result.length, result.status,
                      result.count,  std::wstring(strings, result.used < 256 ? result.used : 256)};
    };
    // The reference answers are taken on one thread before the others start, through the same
    // session.
    std::vector<Answer> alone;
    for (size_t i = 0; i < calls.size(); ++i)
        alone.push_back(call(i));
    // Without a real finding and real suggestions, empty answers would match each other and the
    // comparison would prove nothing.
    EXPECT_EQ(alone[0].status, 1u) << "a finding to compare";
    EXPECT_NE(alone[1].count, 0u) << "suggestions to compare";
    // Adding t shifts the threads against each other: at n = 0, threads 0, 1 and 2 take calls 0, 1
    // and 2. Different commands and texts thus meet on the session, and the lock held per handle
    // has to keep them apart.
    const int wrong = velt::test::CountFailedOnThreads(4, 10000, [&](size_t t, size_t n) {
        return call((n + t) % calls.size()) == alone[(n + t) % calls.size()];
    });
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(terminate(session, 0), 0u);
}

// Returns the path already in Windows form, unlike the Write functions, whose callers convert it.
// An empty string means that the save failed.
std::string SaveDictionary(const velt::test::EuroLexBuilder& builder,
                           const velt::test::ScratchDir& scratch, const char* name) {
    const std::string path = scratch.file(name);
    return builder.Save(path) == VELT_OK ? WindowsPath(path) : std::string();
}

// The Portuguese and Spanish builders' files with "COMM" beside "VOCW".
velt::test::EuroLexBuilder PortugueseDictionary(uint16_t langId) {
    using namespace velt::test;
    // The language id is the one thing that differs between the two Portuguese files; groups and
    // entries are the same.
    EuroLexBuilder builder(langId);
    builder.SetGroups(PrtTestGroups());
    builder.AddEntry("d", {100});
    builder.AddEntry("am", {100});
    builder.AddEntry("v", {212});
    builder.common = {MakeArticle("e", {440})};
    return builder;
}

TEST_F(Spellcore, ChecksPortugueseAndSpanishThroughBothSets) {
    using namespace velt::test;
    const std::string european =
        SaveDictionary(PortugueseDictionary(kPrtLangId), scratch, "pt.lex");
    const std::string brazilian =
        SaveDictionary(PortugueseDictionary(kPrtBrazilLangId), scratch, "br.lex");
    EuroLexBuilder spanishBuilder(kEspLangId);
    spanishBuilder.SetGroups(EspTestGroups());
    spanishBuilder.AddEntry("d", {100});
    spanishBuilder.AddEntry("cas", {0});
    spanishBuilder.common = {MakeArticle("y", {423})};
    const std::string spanish = SaveDictionary(spanishBuilder, scratch, "es.lex");
    // Stops the test if one of the three saves failed, as the blocks below would then open an
    // empty path.
    ASSERT_FALSE(european.empty() || brazilian.empty() || spanish.empty());

    for (const auto& [file, language] :
         {std::pair{european, uint16_t{0x0816}}, std::pair{brazilian, uint16_t{0x0416}}}) {
        // The speller lives for one pass of the loop, so it is terminated before the next
        // dictionary is opened.
        ClassicSpeller speller(module);
        EXPECT_EQ(speller.Open(file), language);
        EXPECT_EQ(speller.Run(2, "d\xE1-lo-ei e am\xE1-lo"), 0); // dá-lo-ei e amá-lo
        EXPECT_EQ(speller.result.status, 0) << file;
    }
    {
        ClassicSpeller speller(module);
        EXPECT_EQ(speller.Open(spanish), 0x040A);
        EXPECT_EQ(speller.Run(2, "d\xE1melo y casa"), 0); // dámelo y casa
        EXPECT_EQ(speller.result.status, 0);
        EXPECT_EQ(speller.Run(2, "d\xE1melo y damelo"), 0);
        EXPECT_EQ(speller.result.status, 1);
        // "dámelo" has 6 bytes in code page 1252 and " y " has 3, so the form without the accent
        // starts at 9. The session block below gets the same position in UTF-16 units, with length
        // 6.
        EXPECT_EQ(speller.result.position, 9);
        EXPECT_EQ(speller.Run(3, "cassa"), 0); // casa among the suggestions
        const std::vector<std::string> offered = speller.Suggestions();
        EXPECT_NE(std::find(offered.begin(), offered.end(), "casa"), offered.end());
    }
    {
        SessionSpeller session(module);
        EXPECT_EQ(session.Open(european), 0x0816u);
        ASSERT_EQ(session.Check(L"vamo-nos e amar"), 0u);
        // Status 0 over the full text shows that the forms with and without a hyphen pass in the
        // session set too.
        EXPECT_EQ(session.answer.status, 0u);
    }
    {
        SessionSpeller session(module);
        EXPECT_EQ(session.Open(spanish), 0x040Au);
        ASSERT_EQ(session.Check(L"d\u00e1melo y damelo"), 0u);
        EXPECT_EQ(session.answer.status, 1u);
        EXPECT_EQ(session.answer.position, 9u);
        EXPECT_EQ(session.answer.length, 6u);
    }
}

// "l'amico " takes 8 bytes and "città " 6 characters, which gives the two positions. The session
// length of 6 covers all of "l'casa", so the article and its apostrophe belong to the reported
// word.
TEST_F(Spellcore, ChecksItalianThroughBothSets) {
    CheckThroughBothSets(module, WriteItalianDictionary(scratch),
                         {0x0410, "l'amico e dammi", "l'amico l'casa", 8, "amicco", "amico",
                          L"citt\u00e0 l'casa", 6, 6});
}

// "l'homme " and "l'école " both take 8 characters, and "l'héros" is 7 long with its article. In
// the accepted text the literal is split after \xE9 because the c of "cole" is a hex digit and
// would otherwise be read as part of the escape.
TEST_F(Spellcore, ChecksFrenchThroughBothSets) {
    // 1252: à is 0xE0, é 0xE9.
    CheckThroughBothSets(module, WriteFrenchDictionary(scratch),
                         {0x040C,
                          "l'homme c'est jusqu'\xE0 l'\xE9"
                          "cole",
                          "l'homme l'h\xE9ros", 8, "homne", "homme", L"l'\u00e9cole l'h\u00e9ros",
                          8, 7});
}

// The German and English builders' files with "COMM" beside "VOCW".
std::string WriteGermanDictionary(const velt::test::ScratchDir& scratch) {
    using namespace velt::test;
    // Starts from the ready German test dictionary and adds only the common word "und", which the
    // texts need between the nouns.
    DeuLexBuilder builder = DeuTestDictionary();
    builder.common = {MakeArticle("und", {480})};
    const std::string path = scratch.file("de.lex");
    return builder.Save(path) == VELT_OK ? path : std::string();
}

std::string WriteEnglishDictionary(const velt::test::ScratchDir& scratch) {
    using namespace velt::test;
    EngLexBuilder builder;
    builder.AddEntry("do", {100});
    // "don't" has no entry of its own; the parts "do" and "n't" are entered instead, as "well" and
    // "known" are for "well-known".
    builder.AddEntry("n't", {440});
    builder.AddEntry("well", {440});
    builder.AddEntry("known", {300});
    builder.AddEntry("house", {0});
    builder.common = {MakeArticle("and", {403})};
    const std::string path = scratch.file("en.lex");
    return builder.Save(path) == VELT_OK ? path : std::string();
}

// German: two- and three-part compounds of dictionary nouns pass, one whose linking spelling
// the dictionary knows ("Kindergarten") is flagged, prefixed verbs and a word with a sharp s
// (1252: 0xDF) pass. English: contractions, hyphenated words and nouns.
TEST_F(Spellcore, ChecksGermanAndEnglishThroughBothSets) {
    // "Haustuer und " takes 13 bytes. In the session text "Fuß und Haustuer, " takes 18 characters
    // with the comma and the space, and "Kindgarten" is reported whole with 10 letters.
    CheckThroughBothSets(module, WriteGermanDictionary(scratch),
                         {0x0407, "Haustuer und Fu\xDF aufmachen, macht Hausschlosstuer",
                          "Haustuer und Kindgarten", 13, "Hauss", "Haus",
                          L"Fu\u00df und Haustuer, Kindgarten", 18, 10});
    // "well-known " takes 11 bytes, and "don't and well-known " takes 5 + 1 + 3 + 1 + 10 + 1 = 21
    // characters, so a hyphenated word counts with its hyphen and "hous" follows with length 4.
    CheckThroughBothSets(module, WriteEnglishDictionary(scratch),
                         {0x0409, "don't and well-known houses", "well-known hous", 11, "hous",
                          "house", L"don't and well-known hous", 21, 4});
}

} // namespace
