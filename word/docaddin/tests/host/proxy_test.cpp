// The morphology library proxy over the fake engines: the engine located or named, the default
// main dictionary and when it stands in, a library without a factory or with a failing one, the
// proxy after Terminate; and the registry enumerator.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "testsupport/suiteregistration.h"
#include "word/docaddin/tests/host/fakemorph.h"
#include "word/docaddin/win32/enumreg.h"
#include "word/docaddin/win32/morphlibproxy.h"

namespace {

using docaddintest::FakeMorph;

// Checks two helpers against registry entries made for the test: a proxy that passes morphology
// calls on to an engine library, and an enumerator of registry subkeys and values. The proxy tests
// create a proxy, usually clear the fake's log so that creation does not count, make their calls
// and compare the log with what the engine should have received. The proxy is a shared member
// released in TearDown; a test that releases it earlier uses ReleaseAndClear, which leaves null
// behind.
class Proxy : public ::testing::Test {
protected:
    velt::test::SuiteRegistration registration;
    FakeMorph fake;
    CVELT_IMorphLib* proxy = nullptr;

    void TearDown() override { ReleaseAndClear(&proxy); }
    // Gives back the code alone; which file the engine was asked for is read from the log.
    tagVELTErrorCode Open(const tagMorphLexDesc& desc) {
        tagMorphLexResult result{};
        return proxy->OpenDictionary(&desc, &result);
    }
};

// A null path and an empty one are kept apart, because the engine logs them as (none) and (empty).
tagMorphLexDesc Desc(const char16_t* path, uint32_t kind) {
    tagMorphLexDesc desc{};
    desc.path = path;
    desc.kind = kind;
    return desc;
}

// Kind 1 with a null or empty path is opened with the registered main.lex, while a path of its own
// goes through unchanged. Kind 2 gets no replacement: its empty and null paths reach the engine as
// they are.
TEST_F(Proxy, TheLocatedDictionaryStandsInOnlyForAMainDictionaryWithoutAFile) {
    fake.RegisterFor(registration, 1049);
    ASSERT_EQ(CreateMorphLibProxy(nullptr, &proxy, 1049, 1033, nullptr), VELT_OK);
    // The two languages differ here, so the log would show them swapped.
    EXPECT_EQ(fake.Log(), "Create 603 1049 1033 0;");
    fake.Reset();
    for (const tagMorphLexDesc& desc :
         {Desc(nullptr, 1), Desc(u"", 1), Desc(u"C:\\own.lex", 1), Desc(u"", 2), Desc(nullptr, 2)})
        EXPECT_EQ(Open(desc), VELT_OK);
    EXPECT_EQ(fake.Log(), "Open 1 C:\\dict\\main.lex;Open 1 C:\\dict\\main.lex;"
                          "Open 1 C:\\own.lex;Open 2 (empty);Open 2 (none);");
}

// The default dictionary comes with locating the engine. Here the path of the library is given, so
// the empty path goes through although main.lex is registered for the same language.
TEST_F(Proxy, ANamedEngineGetsNoDefaultDictionary) {
    fake.RegisterFor(registration, 1049); // located, but not asked for
    ASSERT_EQ(CreateMorphLibProxy(nullptr, &proxy, 1049, 1049, fake.Path().c_str()), VELT_OK);
    fake.Reset();
    EXPECT_EQ(Open(Desc(u"", 1)), VELT_OK);
    EXPECT_EQ(fake.Log(), "Open 1 (empty);");
}

TEST_F(Proxy, ALibraryThatCannotMakeTheEngineGivesNoProxy) {
    struct Case {
        const char* name;
        std::string engine;
        tagVELTErrorCode code;
    };
    FakeMorph noFactory("fake_morphlib_nofactory.dll");
    FakeMorph failing("fake_morphlib_failing.dll");
    // The codes tell the stages apart: not found for a missing file or a relative name, not
    // available for a library that is there but has no factory.
    for (const Case& c : {
             Case{"no factory", noFactory.Path(), VELT_E_NOT_AVAILABLE},
             Case{"failing creation", failing.Path(), VELT_E_BAD_FILE},
             Case{"no such file", docaddintest::WindowsPath(VELT_FAKE_MORPHLIB_DIR) + "\\none.dll",
                  VELT_E_NOT_FOUND},
             Case{"a relative name is never searched for", "fake_morphlib.dll", VELT_E_NOT_FOUND},
         }) {
        SCOPED_TRACE(c.name);
        // A pointer that is neither null nor valid shows that a failed creation writes null
        // itself. Were it left in place, TearDown would release address 1.
        proxy = reinterpret_cast<CVELT_IMorphLib*>(uintptr_t{1});
        EXPECT_EQ(CreateMorphLibProxy(nullptr, &proxy, 1049, 1049, c.engine.c_str()), c.code);
        EXPECT_EQ(proxy, nullptr);
    }
    // Nothing registered for the language: the locator's answer.
    EXPECT_EQ(CreateMorphLibProxy(nullptr, &proxy, 1058, 1049, nullptr), VELT_E_NOT_INSTALLED);
    EXPECT_EQ(proxy, nullptr);
}

TEST_F(Proxy, AfterASuccessfulTerminateNothingReachesTheEngine) {
    ASSERT_EQ(CreateMorphLibProxy(nullptr, &proxy, 1049, 1049, fake.Path().c_str()), VELT_OK);
    // Scripts the first Terminate to fail. The proxy must keep the engine then, or the second call
    // could not reach it and succeed.
    fake.Script("Terminate", 1, VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(proxy->Terminate(0), VELT_E_BAD_ARGUMENT); // kept after a failure
    EXPECT_TRUE(static_cast<CMorphLibProxy*>(proxy)->HasEngine());
    EXPECT_EQ(proxy->Terminate(1), VELT_OK);
    EXPECT_FALSE(static_cast<CMorphLibProxy*>(proxy)->HasEngine());
    // Clears the log after the engine is gone, so the empty log at the end covers the refused
    // calls and the final release together.
    fake.Reset();
    void* context = nullptr;
    int32_t value = 0;
    tagMorphInput input{};
    tagMorphDialogRequest request{};
    EXPECT_EQ(proxy->Initialize(), VELT_E_NOT_AVAILABLE);
    EXPECT_EQ(proxy->Terminate(1), VELT_E_NOT_AVAILABLE);
    EXPECT_EQ(Open(Desc(nullptr, 1)), VELT_E_NOT_AVAILABLE);
    EXPECT_EQ(proxy->CreateContext(&context), VELT_E_NOT_AVAILABLE);
    EXPECT_EQ(proxy->GetOption(1, &value), VELT_E_NOT_AVAILABLE);
    // The null arguments do not change the answer: without an engine the code is the same as for
    // the other calls.
    EXPECT_EQ(proxy->ShowParadigm(nullptr, &request, &input, nullptr), VELT_E_NOT_AVAILABLE);
    EXPECT_EQ(proxy->CloseDictionary(nullptr, 1), VELT_E_NOT_AVAILABLE);
    ReleaseAndClear(&proxy); // only the library goes now
    EXPECT_EQ(fake.Log(), "");
}

TEST_F(Proxy, ReleasingAnOpenProxyTerminatesAndReleasesTheEngine) {
    ASSERT_EQ(CreateMorphLibProxy(nullptr, &proxy, 1049, 1049, fake.Path().c_str()), VELT_OK);
    fake.Reset();
    int32_t value = 0;
    EXPECT_EQ(proxy->GetOption(7, &value), VELT_OK);
    EXPECT_EQ(value, 5);
    fake.Script("SetOption", 0, VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(proxy->SetOption(7, 3), VELT_E_NOT_SUPPORTED); // passed through unchanged
    ReleaseAndClear(&proxy);
    // Nobody called Terminate here, so the last release of the proxy does it, and before the
    // engine's own Release.
    EXPECT_EQ(fake.Log(), "GetOption 7;SetOption 7 3;Terminate 1;Release;");
}

// The key holds three subkeys and also a value, so an enumerator that mixed the two kinds would
// return a wrong name or a wrong count.
class EnumReg : public ::testing::Test {
protected:
    velt::test::SuiteRegistration registration;
    const std::string key = "SOFTWARE\\Tervalonic\\Velt WLL\\Modules";
    void SetUp() override {
        for (const char* name : {"first", "second one", "third"})
            registration.Key(HKEY_LOCAL_MACHINE, key + "\\" + name);
        registration.String(HKEY_LOCAL_MACHINE, key, "Quality", "2");
    }
};

TEST_F(EnumReg, ThreeSubkeysThenTheEnd) {
    CVELT_IEnum* names = nullptr;
    ASSERT_EQ(CreateSubkeyEnum(nullptr, &names, HKEY_LOCAL_MACHINE, key.c_str()), VELT_OK);
    std::vector<std::string> got;
    for (int i = 0; i < 3; ++i) {
        char name[260] = {};
        // The length goes in as the room and comes back as the characters written with the closing
        // zero: "first" gives 6. The 7 in the high half must neither count as room nor survive in
        // the answer.
        uint64_t length = (uint64_t{7} << 32) | sizeof name; // only the low half is the room
        ASSERT_EQ(names->Next(name, &length), VELT_OK);
        EXPECT_EQ(length, std::strlen(name) + 1);
        got.push_back(name);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"first", "second one", "third"}));
    char name[260];
    uint64_t length = sizeof name;
    // The end has its own code and sets the length to 0. Reset is refused, so a second walk needs
    // a new enumerator.
    EXPECT_EQ(names->Next(name, &length), VELT_E_END_OF_DATA);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(names->Reset(), VELT_E_NOT_SUPPORTED);
    ReleaseAndClear(&names);
}

TEST_F(EnumReg, ValuesWideNamesAndTheFailures) {
    CVELT_IEnum* values = nullptr;
    ASSERT_EQ(CreateValueEnumW(nullptr, &values, HKEY_LOCAL_MACHINE,
                               L"SOFTWARE\\Tervalonic\\Velt WLL\\Modules"),
              VELT_OK);
    wchar_t wide[260] = {};
    // The room is counted in characters, not bytes: the array has 260 elements but takes 520
    // bytes.
    uint64_t length = 260;
    ASSERT_EQ(values->Next(wide, &length), VELT_OK);
    const std::wstring first = wide;
    // The registry promises no order for values, so either of the two names may come first.
    EXPECT_TRUE(first == L"Quality" || first == L"VeltTestRegistration") << length;
    ReleaseAndClear(&values);

    CVELT_IEnum* names = nullptr;
    ASSERT_EQ(CreateSubkeyEnum(nullptr, &names, HKEY_LOCAL_MACHINE, key.c_str()), VELT_OK);
    // "first" needs 6 places with its closing zero. The next call, with enough room, still returns
    // "first", which shows that a failed call does not move on.
    char small[3];
    length = sizeof small; // "first" does not fit: 71, and the walk stays on it
    EXPECT_EQ(names->Next(small, &length), VELT_E_NOT_INSTALLED);
    char name[260];
    length = sizeof name;
    EXPECT_EQ(names->Next(name, &length), VELT_OK);
    EXPECT_STREQ(name, "first");
    ReleaseAndClear(&names);

    EXPECT_EQ(CreateSubkeyEnum(nullptr, &names, HKEY_LOCAL_MACHINE, (key + "\\none").c_str()),
              VELT_E_NOT_INSTALLED);
    EXPECT_EQ(names, nullptr);
    // A null root or a null path is a bad argument, unlike a well-formed path to a key that does
    // not exist, which counts as not installed.
    EXPECT_EQ(CreateSubkeyEnum(nullptr, &names, nullptr, key.c_str()), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(CreateValueEnum(nullptr, &names, HKEY_LOCAL_MACHINE, nullptr), VELT_E_BAD_ARGUMENT);
}

} // namespace
