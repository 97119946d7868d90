// The second engine as a host meets it, with HKEY_LOCAL_MACHINE keys the tests write and remove:
// a fake hyphenator registered for the original language (English) is chained through both
// function sets; one registered by a bare name is never loaded; syllabru as its own second
// engine, or syllabru and syllabua chained to each other, end after one step.
#include <gtest/gtest.h>

#include <string>

#include "testsupport/syllab_host.h"
#include "registry/regveltlayout.h"
#include "testsupport/hyph_cp1251.h"

using namespace hyphhost;

namespace {

// The Engine and Dictionary values under this key name the hyphenator for language 1033 (English).
// Register creates the key and TearDown removes it.
constexpr char kEnglishKey[] =
    "SOFTWARE\\Microsoft\\Shared Tools\\Proofing Tools\\Hyphenation\\1033\\Normal";

// Call it before a handle or session is opened, as the tests here do. The ASSERT macros need a
// void function, and a failure in one leaves only this function, so the test body runs on.
void Register(const std::string& engine, const std::string& dictionary = "C:\\en.lex") {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kEnglishKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size of a REG_SZ value counts its terminating zero, hence size() + 1.
    for (const auto& [name, value] : {std::pair{"Engine", engine}, {"Dictionary", dictionary}})
        ASSERT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                 static_cast<DWORD>(value.size() + 1)),
                  ERROR_SUCCESS);
    RegCloseKey(key);
}

// GetModuleHandleA neither loads the library nor adds a reference, so asking does not disturb the
// unload checks. Read the log while the engine is still in use: after terminate the module is gone
// and the answer is "(not loaded)". The text is copied into the returned string and so outlives
// the module.
std::string FakeLog(const char* dll) {
    HMODULE module = GetModuleHandleA(dll);
    if (!module) return "(not loaded)";
    auto log = reinterpret_cast<const char* (*)()>(
        reinterpret_cast<void (*)()>(GetProcAddress(module, "FakeHyphLog")));
    return log ? log() : "(no log)";
}

// GoogleTest builds a new fixture for each test, so the library object is made anew each time.
// TearDown runs even after a failed assertion, which keeps one test's registration from reaching
// the next.
class Chain : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(ru.module, nullptr); }
    void TearDown() override { (void)RegDeleteTreeA(HKEY_LOCAL_MACHINE, kEnglishKey); }

    std::string Classic(uint32_t handle, const std::string& word) {
        return ClassicBreaks(ru, handle, word);
    }
    std::string Session(uint64_t instance, const std::string& word) {
        return SessionBreaks(ru, instance, word);
    }
    // The checks are EXPECT because ASSERT cannot be used in a function that returns a value;
    // after a failure the caller still gets the handle, possibly 0.
    uint32_t OpenClassic() {
        uint32_t handle = 0;
        EXPECT_EQ(ru.init(&handle), 0);
        EXPECT_EQ(ru.openLang(handle, 1049, 0, nullptr), 0);
        return handle;
    }
    uint64_t OpenSession() {
        uint64_t instance = 0;
        const HyphenatorParams params{kHyphApiVersion3, 0};
        EXPECT_EQ(ru.sessionInit(&instance, &params), 0u);
        const HyphenatorLexIn lexicon{nullptr, 0, kHyphLexiconHyphenation, 1049};
        HyphenatorLexOut out{};
        EXPECT_EQ(ru.openLex(instance, &lexicon, &out), 0u);
        return instance;
    }

    SyllabLibrary ru{VELT_SYLLABRU_PATH};
};

// The key of this program's hyphenation tool settings, as the product registry reader of
// version 8 forms it from the program's name and product version (11.0, an unknown host).
std::string HostProductsKey() {
    std::string products;
    EXPECT_TRUE(BuildProductsKey({8, 1049}, "syllab_host_tests", "11.0", &products));
    return products;
}

// The layout version, language, program name and tool number 3 must match what the library's own
// registry reader uses for this process; otherwise SetDword writes settings that the library does
// not find.
std::string HostToolKey() {
    const SuiteLayout layout{8, 1049};
    std::string products = HostProductsKey(), tool;
    EXPECT_TRUE(BuildToolKey(layout, products, 3,
                             GetOfficeVersionClass("syllab_host_tests", "11.0"), &tool));
    return tool;
}

// RegCreateKeyExA opens an existing key or creates it with any missing parents, so the tool key
// need not exist beforehand.
void SetDword(const std::string& key, const char* name, DWORD value) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &k, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(
        RegSetValueExA(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value),
        ERROR_SUCCESS);
    RegCloseKey(k);
}

// The same word shows the difference: Quality 2 gives breaks after letters 2, 3, 4, 6 and 7,
// Quality 1 only after 4 and 7.
TEST_F(Chain, QualityTwoWithActionZeroCountsEveryMark) {
    const std::string tool = HostToolKey();
    SetDword(tool, "Quality", 2);
    SetDword(tool, "Action", 0);
    Register(AnsiPath(std::string(VELT_FAKE_DIR) + "/fake_classic.dll"));
    uint32_t handle = OpenClassic();
    EXPECT_EQ(Classic(handle, "безопасность"), "бе|з|о|па|с|ность");
    EXPECT_EQ(Classic(handle, "word"), "code 4") << "Action 0: no second engine";
    // Checked while the handle is still open, so a missing module means it was not loaded, not
    // that terminate had already released it.
    EXPECT_EQ(GetModuleHandleA("fake_classic.dll"), nullptr);
    EXPECT_EQ(ru.terminate(handle), 0);
    // Action stays 0 here; only Quality changes, and a new handle is opened to see it.
    SetDword(tool, "Quality", 1);
    handle = OpenClassic();
    EXPECT_EQ(Classic(handle, "безопасность"), "безо|пас|ность");
    EXPECT_EQ(ru.terminate(handle), 0);
    // The products key of this program holds nothing but these settings.
    (void)RegDeleteTreeA(HKEY_LOCAL_MACHINE, HostProductsKey().c_str());
}

TEST_F(Chain, LatinAndDigitWordsGoToTheRegisteredEngine) {
    // Each fake is driven through both the classic and the session functions, so an engine of one
    // kind is also tested behind the other.
    for (const char* fake : {"fake_classic", "fake_session"}) {
        SCOPED_TRACE(fake);
        const std::string dll = std::string(fake) + ".dll";
        Register(AnsiPath(std::string(VELT_FAKE_DIR) + "/" + dll));
        uint32_t handle = OpenClassic();
        // The fake breaks after every letter, which tells its answers from the library's own:
        // "молоко" below still comes back in syllables.
        EXPECT_EQ(Classic(handle, "word"), "w|o|r|d");
        EXPECT_EQ(Classic(handle, "2024"), "2|0|2|4");
        EXPECT_EQ(Classic(handle, "молоко"), "мо|ло|ко");
        const std::string log = FakeLog(dll.c_str());
        // The expected entry shows that the registered dictionary path and language 1033 reached
        // the fake, not the 1049 the host opened.
        EXPECT_NE(log.find(std::string(fake) == "fake_classic"
                               ? "HyphOpenLang 77 1033 C:\\en.lex"
                               : "HyphenatorOpenLex 4660 C:\\en.lex 4 1033"),
                  std::string::npos)
            << log;
        EXPECT_EQ(ru.closeLang(handle, 1049), 0);
        EXPECT_EQ(ru.terminate(handle), 0);
        EXPECT_EQ(GetModuleHandleA(dll.c_str()), nullptr) << "unloaded with its handle";

        // The fake was unloaded above, so the session has to load it afresh.
        uint64_t instance = OpenSession();
        EXPECT_EQ(Session(instance, "word"), "w|o|r|d");
        EXPECT_EQ(Session(instance, "молоко"), "мо|ло|ко");
        EXPECT_EQ(ru.sessionTerminate(instance, 0), 0u);
        EXPECT_EQ(GetModuleHandleA(dll.c_str()), nullptr);
    }
}

TEST_F(Chain, AnEngineNamedWithoutItsFolderIsNeverLoaded) {
    char exe[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(nullptr, exe, MAX_PATH), 0u);
    std::string beside = exe;
    // Adding 1 to the position keeps the backslash, so the file name can follow directly.
    beside = beside.substr(0, beside.rfind('\\') + 1) + "fake_classic.dll";
    // Windows looks in the program's own folder when a library is loaded by bare name. With the
    // copy there such a load would succeed, so its absence below shows a refusal and not merely a
    // file that was not found.
    ASSERT_TRUE(CopyFileA(AnsiPath(std::string(VELT_FAKE_DIR) + "/fake_classic.dll").c_str(),
                          beside.c_str(), FALSE));
    Register("fake_classic.dll");
    uint32_t handle = OpenClassic();
    EXPECT_EQ(Classic(handle, "word"), "code 4") << "the plain hyphenator";
    EXPECT_EQ(GetModuleHandleA("fake_classic.dll"), nullptr);
    EXPECT_EQ(ru.terminate(handle), 0);
    DeleteFileA(beside.c_str());
}

// Both function sets must then answer as with no second engine: code 4 from the classic one, code
// 142 from the session one.
TEST_F(Chain, SyllabruAsItsOwnSecondEngineIsRefused) {
    Register(AnsiPath(VELT_SYLLABRU_PATH));
    uint32_t handle = OpenClassic();
    EXPECT_EQ(Classic(handle, "word"), "code 4");
    EXPECT_EQ(ru.terminate(handle), 0);
    uint64_t instance = OpenSession();
    EXPECT_EQ(Session(instance, "word"), "code 142");
    EXPECT_EQ(ru.sessionTerminate(instance, 0), 0u);
}

TEST_F(Chain, HyphenatorsRegisteredForEachOtherEndAfterOneStep) {
    // syllabua serves English for syllabru, and syllabua's own master would look up the same
    // registration: while syllabru initialises it, it makes no second engine of its own.
    Register(AnsiPath(VELT_SYLLABUA_PATH));
    // OpenClassic is not used because it expects openLang to succeed, while here the second
    // engine's failure on English comes back as 2 from opening Russian.
    uint32_t handle = 0;
    ASSERT_EQ(ru.init(&handle), 0) << "returns at all: nothing recursed";
    EXPECT_EQ(ru.openLang(handle, 1049, 0, nullptr), 2) << "syllabua cannot open English";
    EXPECT_EQ(ru.terminate(handle), 0);
    // The failed opening must not leave a reference behind: terminate still unloads the second
    // library.
    EXPECT_EQ(GetModuleHandleA("syllabua.dll"), nullptr);
}

} // namespace
