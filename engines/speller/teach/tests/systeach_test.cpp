// The host-side teach object under Wine, over a fake vocabkit registered by its full path under
// HKEY_LOCAL_MACHINE keys the tests write and remove.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engines/speller/teach/systeach.h"
#include "engines/speller/teach/tests/fakes/api/fake_teach_setup.h"

namespace {

// The last part of the key is the language number in decimal, so the tests ask for 1049 to reach
// it.
constexpr char kTeachKey[] = "SOFTWARE\\Tervalonic\\Teach\\1049";

// Turns a Unix path into the one Wine shows on drive Z:, for example "/build/fakes" into
// "Z:\build\fakes". A path without a leading slash gets no drive and stays relative.
std::string WindowsPath(const std::string& path) {
    std::string out = path[0] == '/' ? "Z:" : "";
    for (char c : path)
        out += c == '/' ? '\\' : c;
    return out;
}
const std::string kFakes = WindowsPath(VELT_TEACH_FAKE_DIR);

void SetText(const char* name, const std::string& text) {
    SetTeachValue(kTeachKey, name, text);
}

// GetModuleHandleA takes no reference on the module, so asking does not keep the library loaded.
bool Loaded(const char* module) {
    return GetModuleHandleA(module) != nullptr;
}

// Gives each test a fresh record and an unregistered teach key, and checks afterwards that neither
// fake library stayed in the process.
class SysTeach : public ::testing::Test {
protected:
    void SetUp() override {
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, kTeachKey); // a key left by an earlier run
        // The record is a member of the fixture, so its address changes from test to test and must
        // be handed over again each time.
        HandLogToFake(&log);
    }
    void TearDown() override {
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, kTeachKey);
        EXPECT_FALSE(Loaded("fake_vocabkit.dll"));
        EXPECT_FALSE(Loaded("fake_noexport.dll"));
    }
    // Passing nullptr as dictionary leaves that value unwritten.
    void Register(const std::string& engine, const char* dictionary = "C:\\dict\\ru.lex") {
        SetText("Engine", engine);
        if (dictionary) SetText("Dictionary", dictionary);
    }

    // Zeroed, so by default the factory does not refuse and the slots answer 0.
    FakeTeachLog log = {};
};

TEST_F(SysTeach, EverySlotReachesTheEngineUnchanged) {
    Register(kFakes + "\\fake_vocabkit.dll");
    CSYS_ITeach* teach = reinterpret_cast<CSYS_ITeach*>(1);
    ASSERT_EQ(CreateSysTeach(nullptr, &teach, 1049, 1033, 0x5), VELT_OK);
    ASSERT_NE(teach, nullptr);
    EXPECT_TRUE(Loaded("fake_vocabkit.dll"));
    EXPECT_EQ(log.kind, 103u);
    EXPECT_EQ(log.language, 1049);
    EXPECT_EQ(log.uiLanguage, 1033);
    EXPECT_EQ(log.flags, 0x5u);

    // An arbitrary code: getting 77 back from a slot shows that the engine's answer passes through
    // unaltered.
    log.answer = static_cast<tagVELTErrorCode>(77);
    EXPECT_EQ(teach->Init(), 77);
    EXPECT_EQ(teach->Term(), 77);
    EXPECT_EQ(teach->Close(), 77);
    EXPECT_EQ(teach->Open("C:\\main.lex"), 77);
    EXPECT_STREQ(log.openPath, "C:\\main.lex");
    // Without a path: the dictionary of the registration.
    EXPECT_EQ(teach->Open(nullptr), 77);
    // The engine must see a real path here, because the wrapper replaces the null before it
    // forwards the call.
    EXPECT_FALSE(log.openWithoutPath);
    EXPECT_STREQ(log.openPath, "C:\\dict\\ru.lex");

    tagTeachDicList list = {};
    int owner = 0;
    EXPECT_EQ(teach->AddDlg(&list, "word", &owner, 9), 77);
    // Compares addresses, not contents: the wrapper must hand on the caller's own list and not a
    // copy.
    EXPECT_EQ(log.list, &list);
    EXPECT_STREQ(log.word, "word");
    EXPECT_EQ(log.owner, &owner);
    EXPECT_EQ(log.dialogFlags, 9u);
    EXPECT_EQ(teach->DelDlg(&list, "drow", nullptr, 3), 77);
    EXPECT_STREQ(log.word, "drow");
    EXPECT_EQ(log.owner, nullptr);
    EXPECT_EQ(log.dialogFlags, 3u);
    _VELT_Article articles[2] = {};
    uint64_t count = 2;
    EXPECT_EQ(teach->GetAddResult(articles, &count), 77);
    EXPECT_EQ(log.articles, articles);
    EXPECT_EQ(log.count, &count);
    EXPECT_EQ(teach->GetDelResult(nullptr, &count), 77);
    EXPECT_EQ(log.articles, nullptr);
    // The record's calls are indexed by slot number, so this loop would show a wrapper method that
    // forwards to the wrong slot and leaves its own at 0.
    for (int slot = 4; slot <= 11; ++slot)
        EXPECT_GE(log.calls[slot], 1) << slot;

    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(teach->QueryInterface(VELT_IID_SELF, &out), VELT_OK);
    EXPECT_EQ(out, teach);
    // Gives back the reference the successful query added; otherwise the final Release below would
    // not return 0.
    teach->Release();
    log.queryAnswer = static_cast<tagVELTErrorCode>(66);
    // The wrapper answers only id 1 itself, so even the teach kind it was created for is asked of
    // the engine.
    EXPECT_EQ(teach->QueryInterface(103, &out), 66);
    EXPECT_EQ(log.queryId, 103u);
    EXPECT_EQ(out, nullptr);

    // The last release destroys the engine, then frees its library.
    EXPECT_EQ(teach->Release(), 0u);
    // The record belongs to the test, so it can still be read after the engine and its library are
    // gone.
    EXPECT_EQ(log.destroyed, 1);
    EXPECT_FALSE(Loaded("fake_vocabkit.dll"));
}

// The cases fail at successive stages of Bind: locating the component, loading the library,
// finding its export, and running its factory. The last two get as far as a loaded library, which
// must be gone again afterwards.
TEST_F(SysTeach, FailuresAnswerTheirCodesAndLeaveNothingLoaded) {
    struct Case {
        const char* what;
        std::string engine; // empty: no key at all
        tagVELTErrorCode refuse;
        tagVELTErrorCode expected;
    } cases[] = {
        {"no key", "", VELT_OK, static_cast<tagVELTErrorCode>(71)},
        {"missing file", kFakes + "\\absent.dll", VELT_OK, static_cast<tagVELTErrorCode>(55)},
        {"not a full path", "fake_vocabkit.dll", VELT_OK, static_cast<tagVELTErrorCode>(55)},
        {"no export", kFakes + "\\fake_noexport.dll", VELT_OK, VELT_E_NOT_AVAILABLE},
        {"factory refuses", kFakes + "\\fake_vocabkit.dll", static_cast<tagVELTErrorCode>(68),
         static_cast<tagVELTErrorCode>(68)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removing the key first keeps one case's values from reaching the next, and makes the "no
        // key" case true whatever ran before.
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, kTeachKey);
        if (!c.engine.empty()) Register(c.engine);
        log.refuse = c.refuse;
        // Starts non-null, so the check below proves that a failing call really writes null.
        CSYS_ITeach* teach = reinterpret_cast<CSYS_ITeach*>(1);
        EXPECT_EQ(CreateSysTeach(nullptr, &teach, 1049, 0, 0), c.expected);
        EXPECT_EQ(teach, nullptr);
        EXPECT_FALSE(Loaded("fake_vocabkit.dll"));
        EXPECT_FALSE(Loaded("fake_noexport.dll"));
    }
    // The key for 1049 from the last case is still registered, but the language asked for here is
    // refused with its own code, not as a missing key.
    CSYS_ITeach* teach = nullptr;
    EXPECT_EQ(CreateSysTeach(nullptr, &teach, 0xFFFF, 0, 0), VELT_E_LANGUAGE);
}

} // namespace
