// The proxies over real libraries (Win64 only): fake hyphenators with the classic set, the
// session set, both, neither, or the classic set without HyphCheck, loaded by full path.
#ifdef _WIN32
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "word/hyphadapters.h"
#include "word/hyphproxies.h"

namespace {

std::string FakePath(const char* name) {
    std::string path = VELT_FAKE_DIR;
    // A path that begins with a slash comes from a Unix build run under Wine, which shows the Unix
    // root as drive Z:. So /build/fakes and fake_both give Z:\build\fakes\fake_both.dll.
    std::string out = path[0] == '/' ? "Z:" : "";
    for (char c : path + "/" + name + ".dll")
        out += c == '/' ? '\\' : c;
    return out;
}

// The fake's call log, read through its own export.
std::string FakeLog(const char* name) {
    // GetModuleHandleA adds no reference, so reading the log does not keep the library loaded and
    // cannot disturb the unload checks.
    HMODULE module = GetModuleHandleA((std::string(name) + ".dll").c_str());
    if (!module) return "(not loaded)";
    // The step through void (*)() keeps compilers from warning about a cast between unlike
    // function types.
    auto log = reinterpret_cast<const char* (*)()>(
        reinterpret_cast<void (*)()>(GetProcAddress(module, "FakeHyphLog")));
    auto clear = reinterpret_cast<void (*)()>(GetProcAddress(module, "FakeHyphClearLog"));
    // The copy has to be made before clear, since log returns a pointer into the string that clear
    // empties.
    std::string text = log();
    clear();
    return text;
}

// T has to fit the id, 300 for the classic interface and 301 for the session one, because the cast
// from void* checks nothing.
template <class T>
T* Proxy(VELT_IID id, const char* fake, tagVELTErrorCode* code,
         const tagHyphInitInfo* info = nullptr) {
    // Not null at the start, so a refusal that forgets to clear the pointer does not pass as one
    // that returned null.
    void* out = reinterpret_cast<void*>(1);
    *code = CreateHyphenatorProxy(id, nullptr, &out, 1033, 0, info, FakePath(fake).c_str());
    return static_cast<T*>(out);
}

TEST(HyphenatorProxy, GivesTheRequestedSetDirectlyWhenTheLibraryHasBoth) {
    tagVELTErrorCode code;
    CVELT_IHyphenator* classic = Proxy<CVELT_IHyphenator>(300, "fake_both", &code);
    ASSERT_EQ(code, VELT_OK);
    // The type tells the two ways apart: CHyphenator calls the library directly, while CHyph would
    // mean an adapter over the session set.
    EXPECT_NE(dynamic_cast<CHyphenator*>(classic), nullptr);
    CVELT_IHyphenator3* session = Proxy<CVELT_IHyphenator3>(301, "fake_both", &code);
    ASSERT_EQ(code, VELT_OK);
    EXPECT_NE(dynamic_cast<CHyphenator3*>(session), nullptr);
    (void)ReleaseAndClear(&classic);
    (void)ReleaseAndClear(&session);
    // Both proxies hold the library, so it can be gone only after both releases.
    EXPECT_EQ(GetModuleHandleA("fake_both.dll"), nullptr) << "the last release unloads it";
}

TEST(HyphenatorProxy, AdaptsALibraryWithOnlyTheOtherSet) {
    tagVELTErrorCode code;
    CVELT_IHyphenator* classic = Proxy<CVELT_IHyphenator>(300, "fake_session", &code);
    ASSERT_EQ(code, VELT_OK);
    auto* adapter = dynamic_cast<CHyph*>(classic);
    ASSERT_NE(adapter, nullptr);
    EXPECT_NE(dynamic_cast<CHyphenator3*>(adapter->Inner()), nullptr);
    EXPECT_NE(HyphenatorProxyLibrary(classic), nullptr);

    // The whole classic calling order through the adapter and the session proxy.
    FakeLog("fake_session");
    uint16_t v[3];
    EXPECT_EQ(classic->GetVersion(&v[0], &v[1], &v[2]), 0);
    EXPECT_EQ(v[0], 9);
    EXPECT_EQ(v[1], 4);
    tagHyphResult result{};
    // Refused by the adapter itself: the log below has no HyphenatorCheck before HyphenatorInit.
    EXPECT_EQ(classic->Hyphenate("word", &result), 2) << "no lexicon open: 8, mapped";
    EXPECT_EQ(classic->Init(), 0);
    EXPECT_EQ(classic->OpenLang(1033, nullptr), 0);
    EXPECT_EQ(classic->Hyphenate("word", &result), 0);
    // The length is given because the text ends in a zero byte, which a plain string literal would
    // lose.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(result.breaks), 4), std::string("\1\1\1\0", 4));
    EXPECT_EQ(result.caseClass, 3);
    EXPECT_EQ(classic->CloseLang(1033), 0);
    EXPECT_EQ(classic->Terminate(), 0);
    // 4660 and 85 are the fake's 0x1234 and 0x55, so instance and lexicon went through unchanged.
    // The null path of OpenLang arrives as an empty one, and the 4 is the lexicon type.
    EXPECT_EQ(FakeLog("fake_session"), "HyphenatorInit 3;HyphenatorOpenLex 4660 (empty) 4 1033;"
                                       "HyphenatorCheck 4660 word 85;HyphenatorCloseLex 4660 85 1;"
                                       "HyphenatorTerminate 4660 1;");
    (void)ReleaseAndClear(&classic);

    CVELT_IHyphenator3* session = Proxy<CVELT_IHyphenator3>(301, "fake_classic", &code);
    ASSERT_EQ(code, VELT_OK);
    EXPECT_NE(dynamic_cast<CHyph3*>(session), nullptr);
    (void)ReleaseAndClear(&session);
}

TEST(HyphenatorProxy, RefusesLibrariesWithoutAUsableSet) {
    const struct {
        const char* fake;
        tagVELTErrorCode code;
    } cases[] = {{"fake_neither", VELT_E_NO_INTERFACE},
                 {"fake_nocheck", VELT_E_NOT_SUPPORTED},
                 {"fake_missing", VELT_E_NOT_FOUND}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fake);
        tagVELTErrorCode code;
        EXPECT_EQ(Proxy<CVELT_IHyphenator>(300, c.fake, &code), nullptr);
        EXPECT_EQ(code, c.code);
        // A refused library must not stay loaded.
        EXPECT_EQ(GetModuleHandleA((std::string(c.fake) + ".dll").c_str()), nullptr);
    }
    void* out = reinterpret_cast<void*>(1);
    // The library has both sets, so the refusal is about the kind 302 alone.
    EXPECT_EQ(
        CreateHyphenatorProxy(302, nullptr, &out, 1033, 0, nullptr, FakePath("fake_both").c_str()),
        VELT_E_NO_INTERFACE);
    EXPECT_EQ(out, nullptr);
    // Three characters and 257 more make 260, refused for the length before any question of
    // whether the file exists.
    const std::string tooLong = "C:\\" + std::string(257, 'a');
    EXPECT_EQ(CreateHyphenatorProxy(300, nullptr, &out, 1033, 0, nullptr, tooLong.c_str()),
              VELT_E_TOO_LONG);
}

TEST(HyphenatorProxy, UsesHyphVeltInitOnlyForARecordWithASize) {
    const struct {
        tagHyphInitInfo info;
        bool given;
        const char* log;
    } cases[] = {
        {{12, 2, 4}, true, "HyphVeltInit 1033 0 12 2 4;"},
        {{4, 2, 4}, true, "HyphVeltInit 1033 0 4 0 0;"}, // only the size field is copied
        {{0, 2, 4}, true, "HyphInit;"},
        {{}, false, "HyphInit;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.log);
        tagVELTErrorCode code;
        // The record is given when the proxy is made but shows its effect only in Init, so the log
        // is read after that call.
        CVELT_IHyphenator* proxy =
            Proxy<CVELT_IHyphenator>(300, "fake_classic", &code, c.given ? &c.info : nullptr);
        ASSERT_EQ(code, VELT_OK);
        // Empties the log, so the compare sees Init alone. In the expected text, 1033 and 0 are
        // the two languages that Proxy passes.
        FakeLog("fake_classic");
        EXPECT_EQ(proxy->Init(), 0);
        EXPECT_EQ(FakeLog("fake_classic"), c.log);
        (void)ReleaseAndClear(&proxy);
    }
}

TEST(HyphenatorProxy, SessionProxyPassesItsCallsOn) {
    tagVELTErrorCode code;
    CVELT_IHyphenator3* session = Proxy<CVELT_IHyphenator3>(301, "fake_session", &code);
    ASSERT_EQ(code, VELT_OK);
    auto* glue = dynamic_cast<CHyphenator3*>(session);
    ASSERT_NE(glue, nullptr);
    EXPECT_EQ(glue->SetDllName("x", 1), 0u) << "the fake has no HyphenatorSetDllName";
    // The fake answers 0 to every lexicon, so 132 is the proxy's own refusal of a missing path. An
    // empty path, as CHyph sends for a null one, does go through.
    const HyphenatorLexIn noPath{nullptr, 0, 2, 1033};
    HyphenatorLexOut out{};
    EXPECT_EQ(session->OpenLex(&noPath, &out), 132u);
    (void)ReleaseAndClear(&session);
}

} // namespace
#endif
