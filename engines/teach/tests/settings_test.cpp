// The teach settings over a recording registry and recording platform makers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engines/teach/teachsettings.h"

namespace {

// The Windows numbers for the REG_DWORD type and for the answers ERROR_FILE_NOT_FOUND and
// ERROR_MORE_DATA, which FakeRegistry gives back.
constexpr uint32_t kRegDword = 4;
constexpr uint32_t kErrorFileNotFound = 2;
constexpr uint32_t kErrorMoreData = 234;

// Type and raw bytes are set separately, so a case can store a value of the wrong type or text
// that lacks its terminator.
struct Value {
    uint32_t type;
    std::string bytes; // as stored, terminator included when the writer gave one
};

// A registry key in memory that answers as the system does and records the names asked.
class FakeRegistry : public CSYS_IRegistry {
public:
    explicit FakeRegistry(std::map<std::string, Value> values) : values_(std::move(values)) {}

    // The name is recorded before the lookup, so names that have no value are listed too. The size
    // is the room in the buffer on entry and the size of the value on return.
    uint32_t QueryValue(const char* name, void* data, uint32_t* size, uint32_t* type) override {
        asked.push_back(name);
        auto found = values_.find(name);
        if (found == values_.end()) return kErrorFileNotFound;
        if (type) *type = found->second.type;
        const uint32_t needed = static_cast<uint32_t>(found->second.bytes.size());
        // A value that is too large is not copied even in part: the caller gets its type, the size
        // needed and the error. A value of 300 bytes asked for with 260 bytes of room takes this
        // way.
        if (needed > *size) {
            *size = needed;
            return kErrorMoreData;
        }
        std::memcpy(data, found->second.bytes.data(), needed);
        *size = needed;
        return 0;
    }
    // From here on the overrides only complete the interface; they answer with fixed or echoed
    // numbers and record nothing.
    uint32_t SetValue(const char*, uint32_t, const void*, uint32_t) override { return 5; }
    int32_t GetStartupDir(char*) override { return 2; }
    int32_t GetDictionary(char*) override { return 2; }
    uint32_t GetUnsupported(uint8_t* out) override {
        if (out) *out = 0;
        return 0xFFFFFFFFu;
    }
    uint32_t SetNumLex(uint32_t) override { return 5; }
    uint32_t GetNumLex(uint32_t count) override { return count; }
    uint32_t SetUserLex(uint32_t, const char*) override { return 5; }
    uint32_t GetUserLex(uint32_t, char*, uint32_t*) override { return 2; }

    // Names in the order they were asked for, repeats included.
    std::vector<std::string> asked;

protected:
    // Protected, so an instance cannot be put on the stack or deleted directly; the tests make it
    // as VeltObject<FakeRegistry> and end it through Release.
    ~FakeRegistry() = default;

private:
    std::map<std::string, Value> values_;
};

// Stands in for a font or for the 3D controls and carries the text it was made from, so a test can
// tell which object ended up in which setting.
class Token : public CVELT_IUnknown {
public:
    explicit Token(std::string what) : CVELT_IUnknown(nullptr), what(std::move(what)) {}
    std::string what;

protected:
    ~Token() = default;
};

// Stores text with its terminator counted, so "1049" takes five bytes. The terminator is added as
// a one-character string because a "\0" literal would append nothing.
Value Text(const std::string& text) {
    return {kTeachRegSz, text + std::string(1, '\0')};
}

// One request for a font as the platform received it, whether or not the font was then made.
struct FontCall {
    uint16_t langId;
    std::string description;
};

// Answers the loader from memory and records what it was asked. The flags and the library path
// have to be set before the load they are meant to influence.
class FakePlatform : public TeachSettingsPlatform {
public:
    explicit FakePlatform(std::map<std::string, Value> values = {}) : values_(std::move(values)) {}
    // Gives back the platform's own reference to the last registry, unless a test has already
    // cleared it.
    ~FakePlatform() { ReleaseAndClear(&registry); }

    tagVELTErrorCode MakeRegistry(const char* keyPath, CSYS_IRegistry** out) override {
        // Recorded ahead of the failure check, so a refused request leaves its path as well.
        keyPaths.push_back(keyPath);
        *out = nullptr;
        if (registryFails) return VELT_E_OUT_OF_MEMORY;
        // A further load drops the platform's hold on the earlier registry, and the names that one
        // recorded go out of reach with it.
        ReleaseAndClear(&registry);
        // The platform keeps the first reference and hands the caller one of its own, so a test
        // can still read the asked names after the load has let go of the registry.
        registry = new VeltObject<FakeRegistry>(values_);
        *out = AddRefed(registry);
        return VELT_OK;
    }
    tagVELTErrorCode MakeFont(uint16_t langId, const char* description,
                              CVELT_IUnknown** out) override {
        fonts.push_back({langId, description});
        *out = nullptr;
        // The request is already recorded at this point, so the tests can count three requests
        // even when no font is made.
        if (fontsFail) return VELT_E_NOT_FOUND;
        *out = new VeltObject<Token>(description);
        return VELT_OK;
    }
    tagVELTErrorCode Make3D(CVELT_IUnknown** out) override {
        *out = has3D ? new VeltObject<Token>("3D") : nullptr;
        return has3D ? VELT_OK : VELT_E_NOT_FOUND;
    }
    // The two calls are only counted; no reference is taken, which keeps the live reference checks
    // exact.
    void Register3D(CVELT_IUnknown*) override { ++registered; }
    void Unregister3D(CVELT_IUnknown*) override { ++unregistered; }
    bool GetLibraryPath(char* path, size_t size) override {
        // The terminator needs a byte too, so a path of exactly the buffer's size is refused and
        // the buffer is left alone.
        if (library.size() >= size) return false;
        std::memcpy(path, library.c_str(), library.size() + 1);
        return true;
    }
    bool GetLanguageAbbreviation(uint16_t langId, char abbreviation[4]) override {
        // Only these five languages are known; for others, such as the 1058 used in one test, the
        // answer is false and the buffer stays as it was.
        const char* known = langId == 1049   ? "RUS"
                            : langId == 1033 ? "ENU"
                            : langId == 2070 ? "PTG"
                            : langId == 1046 ? "PTB"
                            : langId == 1031 ? "DEU"
                                             : nullptr;
        if (!known) return false;
        // Three letters and the terminator.
        std::memcpy(abbreviation, known, 4);
        return true;
    }
    bool IsUnicodePlatform() override { return unicode; }

    FakeRegistry* registry = nullptr; // the last one made
    std::vector<std::string> keyPaths;
    std::vector<FontCall> fonts;
    std::string library = "C:\\Velt\\vocabkit.dll";
    bool registryFails = false;
    bool fontsFail = false;
    bool has3D = true;
    bool unicode = true;
    int registered = 0;
    int unregistered = 0;

private:
    // Each registry is built from a copy of these, so every load starts from the same values.
    std::map<std::string, Value> values_;
};

// The downcast holds only for fonts made by FakePlatform, which are all Tokens. A missing font
// gives a text of its own, so a comparison fails readably instead of following a null pointer.
std::string What(CVELT_IUnknown* font) {
    return font ? static_cast<Token*>(font)->what : "<none>";
}

// The result of one load. The settings may hold references to fonts and controls, so a loaded
// value has to go through Release before it is dropped.
struct Loaded {
    TeachSettings settings;
    tagVELTErrorCode answer = VELT_OK;
    char dictionary[kTeachPathSize] = {};
};

Loaded Load(FakePlatform& platform, uint16_t dictLangId, const char* path = "C:\\d\\main.lex",
            uint16_t uiLangId = 0) {
    // The interface language is put in before the load, where LoadTeachSettings finds it as the
    // host's choice; 0 stands for no choice.
    Loaded loaded;
    loaded.settings.uiLangId = uiLangId;
    loaded.answer =
        LoadTeachSettings(&loaded.settings, &platform, dictLangId, path, loaded.dictionary);
    return loaded;
}

// Also checks that giving the settings back succeeds, including after a load that failed.
void Release(Loaded& loaded, FakePlatform& platform) {
    EXPECT_EQ(ReleaseTeachSettings(&loaded.settings, &platform), VELT_OK);
}

// Checks the languages and the help file together, one load per case. German terms (1031) over a
// Russian dictionary are expected to become 1049 under either interface language, and a host's
// 1058 outranks the registered 1049. The two Portuguese locales must lead to different help files,
// PT and BR.
TEST(TeachSettings, LanguagesHelpFileAndFontsFollowTheRulesOfTheDocumentedCases) {
    struct Case {
        const char* what;
        uint16_t dictLangId;
        uint16_t givenUi; // 0: the host gave none
        std::map<std::string, Value> values;
        uint16_t ui;
        uint16_t term;
        const char* help;
    } const cases[] = {
        {"no key at all", 1049, 0, {}, 1033, 1033, "C:\\Velt\\teach_RU.chm"},
        {"German terms, Russian interface",
         1049,
         0,
         {{"UI LID", Text("1049")}, {"Term LID", Text("1031")}},
         1049,
         1049,
         "C:\\Velt\\teach_RU.chm"},
        {"German terms, French interface",
         1049,
         0,
         {{"UI LID", Text("1036")}, {"Term LID", Text("1031")}},
         1036,
         1049,
         "C:\\Velt\\teach_RU.chm"},
        {"Portuguese of Portugal", 2070, 0, {}, 1033, 1033, "C:\\Velt\\teach_PT.chm"},
        {"Portuguese of Brazil", 1046, 0, {}, 1033, 1033, "C:\\Velt\\teach_BR.chm"},
        {"the host's interface language holds",
         1049,
         1058,
         {{"UI LID", Text("1049")}},
         1058,
         1049,
         "C:\\Velt\\teach_RU.chm"},
        {"a registered help file",
         1049,
         0,
         {{"Help", Text("D:\\help\\mine.chm")}},
         1033,
         1033,
         "D:\\help\\mine.chm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlatform platform(c.values);
        Loaded loaded = Load(platform, c.dictLangId, "C:\\d\\main.lex", c.givenUi);
        EXPECT_EQ(loaded.answer, VELT_OK);
        // Exactly one key is opened per load, and its path ends in the dictionary language; the
        // assertion also guards the index below.
        ASSERT_EQ(platform.keyPaths.size(), 1u);
        EXPECT_EQ(platform.keyPaths[0],
                  "SOFTWARE\\Tervalonic\\Teach\\" + std::to_string(c.dictLangId));
        EXPECT_EQ(loaded.settings.uiLangId, c.ui);
        EXPECT_EQ(loaded.settings.termLangId, c.term);
        EXPECT_STREQ(loaded.settings.helpPath, c.help);
        // One request each for the word, interface and term fonts. No case here registers a font,
        // so all three use the default.
        ASSERT_EQ(platform.fonts.size(), 3u);
        for (const FontCall& call : platform.fonts)
            EXPECT_EQ(call.description, "Tahoma");
        Release(loaded, platform);
    }
}

// The fonts are requested in the order word, interface, term, each with its own language. Without
// a "Term Font" value the third request still goes out with Tahoma, yet termFont must be the
// interface or the word font: in the first case the requests are Arial;10, Verdana, Tahoma and the
// terms get Verdana.
TEST(TeachSettings, WithoutTermFontTheTermsUseTheInterfaceOrTheWordFontAndTheFontsComeInOrder) {
    struct Case {
        const char* what;
        std::map<std::string, Value> values;
        std::vector<FontCall> calls;
        const char* termFont;
    } const cases[] = {
        {"terms in another language: the interface font",
         {{"Font", Text("Arial;10")}, {"UI Font", Text("Verdana")}, {"UI LID", Text("1033")}},
         {{1049, "Arial;10"}, {1033, "Verdana"}, {1033, "Tahoma"}},
         "Verdana"},
        {"terms in the dictionary language: the word font",
         {{"Font", Text("Arial;10")},
          {"UI Font", Text("Verdana")},
          {"UI LID", Text("1049")},
          {"Term LID", Text("1049")}},
         {{1049, "Arial;10"}, {1049, "Verdana"}, {1049, "Tahoma"}},
         "Arial;10"},
        {"a term font of its own",
         {{"Term Font", Text("Courier,9,204")}, {"Term LID", Text("1033")}},
         {{1049, "Tahoma"}, {1033, "Tahoma"}, {1033, "Courier,9,204"}},
         "Courier,9,204"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlatform platform(c.values);
        Loaded loaded = Load(platform, 1049);
        // Stops the test before the loop can index past the end of a shorter list.
        ASSERT_EQ(platform.fonts.size(), c.calls.size());
        for (size_t i = 0; i < c.calls.size(); ++i) {
            EXPECT_EQ(platform.fonts[i].langId, c.calls[i].langId) << i;
            EXPECT_EQ(platform.fonts[i].description, c.calls[i].description) << i;
        }
        EXPECT_EQ(What(loaded.settings.termFont), c.termFont);
        Release(loaded, platform);
    }
}

// A font that cannot be made does not fail the load. The word and interface descriptions are empty
// when the platform is not Unicode.
TEST(TeachSettings, FontsThatCannotBeMadeStayNoneAndAnOldSystemGetsEmptyDescriptions) {
    FakePlatform platform;
    platform.fontsFail = true;
    platform.unicode = false;
    Loaded loaded = Load(platform, 1049);
    EXPECT_EQ(loaded.answer, VELT_OK);
    ASSERT_EQ(platform.fonts.size(), 3u);
    EXPECT_EQ(platform.fonts[0].description, "");
    EXPECT_EQ(platform.fonts[1].description, "");
    EXPECT_EQ(platform.fonts[2].description, "Tahoma"); // the term font's default everywhere
    EXPECT_EQ(loaded.settings.wordFont, nullptr);
    // No term font is registered here, and the font that would serve in its place could not be
    // made either, so nothing is left to use.
    EXPECT_EQ(loaded.settings.termFont, nullptr);
    Release(loaded, platform);
}

// The registered dictionary is looked up only if the caller gives a null or empty path; with a
// path the name must not even be asked for and the buffer stays empty. A value that is absent,
// empty, not text or too long gives VELT_E_NOT_INSTALLED: 260 letters and their terminator make
// 261 bytes, one more than fits.
TEST(TeachSettings, DictionaryIsReadOnlyForAnEmptyOrNoPath) {
    struct Case {
        const char* what;
        const char* path;
        std::map<std::string, Value> values;
        tagVELTErrorCode answer;
        const char* dictionary;
        bool asked;
    } const cases[] = {
        {"empty path", "", {{"Dictionary", Text("C:\\d\\ru.lex")}}, VELT_OK, "C:\\d\\ru.lex", true},
        {"no path",
         nullptr,
         {{"Dictionary", Text("C:\\d\\ru.lex")}},
         VELT_OK,
         "C:\\d\\ru.lex",
         true},
        {"a path given",
         "C:\\mine.lex",
         {{"Dictionary", Text("C:\\d\\ru.lex")}},
         VELT_OK,
         "",
         false},
        {"absent", "", {}, VELT_E_NOT_INSTALLED, "", true},
        {"empty value", nullptr, {{"Dictionary", Text("")}}, VELT_E_NOT_INSTALLED, "", true},
        {"not text",
         "",
         {{"Dictionary", {kRegDword, std::string(4, '\1')}}},
         VELT_E_NOT_INSTALLED,
         "",
         true},
        {"too long for 260 bytes",
         "",
         {{"Dictionary", Text(std::string(260, 'a'))}},
         VELT_E_NOT_INSTALLED,
         "",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlatform platform(c.values);
        Loaded loaded = Load(platform, 1049, c.path);
        EXPECT_EQ(loaded.answer, c.answer);
        EXPECT_STREQ(loaded.dictionary, c.dictionary);
        ASSERT_NE(platform.registry, nullptr);
        // Still readable after the load because the platform holds its own reference to the
        // registry.
        const auto& asked = platform.registry->asked;
        EXPECT_EQ(std::find(asked.begin(), asked.end(), "Dictionary") != asked.end(), c.asked);
        if (c.answer != VELT_OK) {
            EXPECT_TRUE(platform.fonts.empty()); // the load ended there
        }
        Release(loaded, platform);
    }
}

// A value that cannot be used falls back to the default as if it were not there. The limit is 260
// bytes with the terminator: 259 letters and a terminator are taken, while 260 letters without one
// are not, since no room is left to end the text. A shorter text without terminator is accepted.
TEST(TeachSettings, ValuesOfAnotherTypeOrThatDoNotFitCountAsAbsent) {
    struct Case {
        const char* what;
        Value help;
        const char* expected;
    } const cases[] = {
        {"REG_DWORD", {kRegDword, std::string("\x01\x02\x03\x04", 4)}, "C:\\Velt\\teach_RU.chm"},
        {"300 bytes", Text(std::string(299, 'h')), "C:\\Velt\\teach_RU.chm"},
        {"260 bytes without terminator",
         {kTeachRegSz, std::string(260, 'h')},
         "C:\\Velt\\teach_RU.chm"},
        {"259 bytes and the terminator", Text(std::string(259, 'h')), nullptr},
        {"no terminator, shorter", {kTeachRegSz, "C:\\h.chm"}, "C:\\h.chm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlatform platform({{"Help", c.help}});
        Loaded loaded = Load(platform, 1049);
        // A null expectation stands for the 259 letters of the longest accepted value.
        const std::string expected = c.expected ? c.expected : std::string(259, 'h');
        EXPECT_EQ(loaded.settings.helpPath, expected);
        Release(loaded, platform);
    }
}

// Anything but plain digits in the range falls back to 1033: trailing letters, a sign, a leading
// space, empty text, 0 and 65535. The twenty nines exceed even 64 bits, so a conversion that wraps
// round would show up here.
TEST(TeachSettings, InterfaceLanguageCountsOnlyAsDecimalTextOf1To65534) {
    struct Case {
        const char* text;
        uint16_t ui;
    } const cases[] = {
        {"1049", 1049},  {"1049x", 1033},  {"0", 1033},     {"65535", 1033},
        {"", 1033},      {"65534", 65534}, {"-1049", 1033}, {"99999999999999999999", 1033},
        {" 1049", 1033},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FakePlatform platform({{"UI LID", Text(c.text)}});
        Loaded loaded = Load(platform, 1049);
        EXPECT_EQ(loaded.settings.uiLangId, c.ui);
        Release(loaded, platform);
    }
}

TEST(TeachSettings, ReleaseLeavesNoLiveReferenceAndUnregistersTheControlsOnce) {
    // Taken before the platform and the settings exist, so the comparison at the end covers all
    // the references both of them make.
    const int32_t before = VeltLiveReferences();
    FakePlatform platform({{"Font", Text("Arial")}});
    Loaded loaded = Load(platform, 1049);
    EXPECT_EQ(platform.registered, 1);
    EXPECT_NE(loaded.settings.controls3D, nullptr);
    EXPECT_NE(loaded.settings.termFont, nullptr);
    // Drops the platform's own reference, so what is still counted below belongs to the settings.
    ReleaseAndClear(&platform.registry);
    EXPECT_GT(VeltLiveReferences(), before);

    Release(loaded, platform);
    // The second release finds settings that are already cleared; it must succeed again without
    // unregistering the controls a second time.
    Release(loaded, platform);
    EXPECT_EQ(platform.unregistered, 1);
    EXPECT_EQ(loaded.settings.helpPath[0], 0);
    EXPECT_EQ(loaded.settings.wordFont, nullptr);
    EXPECT_EQ(loaded.settings.uiFont, nullptr);
    EXPECT_EQ(loaded.settings.termFont, nullptr);
    EXPECT_EQ(loaded.settings.termFontObject, nullptr);
    EXPECT_EQ(loaded.settings.controls3D, nullptr);
    EXPECT_EQ(VeltLiveReferences(), before);
}

// Loads twice into the same settings without a release in between. The loader itself has to give
// back the first fonts and controls, or the final count would stay above the one taken at the
// start.
TEST(TeachSettings, ALoadOverAnEarlierOneGivesTheEarlierResourcesBack) {
    const int32_t before = VeltLiveReferences();
    FakePlatform platform;
    Loaded loaded = Load(platform, 1049);
    ASSERT_EQ(
        LoadTeachSettings(&loaded.settings, &platform, 1058, "C:\\d\\uk.lex", loaded.dictionary),
        VELT_OK);
    // Comes from the second load alone, as nothing has been released explicitly yet.
    EXPECT_EQ(platform.unregistered, 1);
    Release(loaded, platform);
    // Only the second registry is left to drop here; the platform let go of the first when it made
    // the second.
    ReleaseAndClear(&platform.registry);
    EXPECT_EQ(VeltLiveReferences(), before);
}

// A missing registry object ends the load early but counts as success, even with the empty path
// that otherwise gives VELT_E_NOT_INSTALLED when no dictionary is registered. The interface
// language stays 0 instead of becoming the default 1033, and no fonts or controls are made.
TEST(TeachSettings, WithoutARegistryObjectTheSettingsAreSkipped) {
    FakePlatform platform;
    platform.registryFails = true;
    Loaded loaded = Load(platform, 1049, "");
    EXPECT_EQ(loaded.answer, VELT_OK);
    EXPECT_EQ(loaded.settings.uiLangId, 0);
    EXPECT_TRUE(platform.fonts.empty());
    EXPECT_EQ(platform.registered, 0);
}

TEST(TeachSettings, ReadTeachSettingAnswers) {
    char value[kTeachPathSize];
    // Filled with letters so that a buffer the call was supposed to empty cannot look empty by
    // chance.
    std::memset(value, 'x', sizeof value);
    EXPECT_EQ(ReadTeachSetting(nullptr, 0, value), VELT_E_NOT_INSTALLED);
    EXPECT_EQ(value[0], 0);
    FakeRegistry* registry = new VeltObject<FakeRegistry>(
        std::map<std::string, Value>{{"Term LID", Text("1031")}, {"Font", {kRegDword, "abcd"}}});
    EXPECT_EQ(ReadTeachSetting(registry, kTeachSettingTermLid, value), VELT_OK);
    EXPECT_STREQ(value, "1031");
    // Dirtied again, because the next call must empty the buffer even though it rejects its
    // argument.
    value[0] = 'x';
    // The count is one past the last setting, so it is the smallest index out of range.
    EXPECT_EQ(ReadTeachSetting(registry, kTeachSettingCount, value), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(value[0], 0);
    value[0] = 'x';
    EXPECT_EQ(ReadTeachSetting(registry, kTeachSettingHelp, value), VELT_E_NO_INFORMATION);
    EXPECT_EQ(value[0], 0);
    // A value of the wrong type gives the same answer as one that is absent.
    EXPECT_EQ(ReadTeachSetting(registry, kTeachSettingFont, value), VELT_E_NO_INFORMATION);
    EXPECT_EQ(value[0], 0);
    registry->Release();
}

// The name takes the first two letters of the abbreviation, DEU giving teach_DE.chm, while 1046
// gives BR even with an empty abbreviation. A failed call returns false and leaves an empty path,
// not a shortened one.
TEST(TeachSettings, HelpPathIsEmptyWhenItWouldNotFitOrTheLocaleHasNoAbbreviation) {
    char path[kTeachPathSize];
    EXPECT_FALSE(MakeTeachHelpPath("C:\\Velt\\vocabkit.dll", 1041, "", path, sizeof path));
    EXPECT_EQ(path[0], 0);
    EXPECT_TRUE(MakeTeachHelpPath("C:\\Velt\\vocabkit.dll", 1046, "", path, sizeof path));
    EXPECT_STREQ(path, "C:\\Velt\\teach_BR.chm");
    EXPECT_TRUE(MakeTeachHelpPath("C:\\Velt\\vocabkit.dll", 1031, "DEU", path, sizeof path));
    EXPECT_STREQ(path, "C:\\Velt\\teach_DE.chm");
    // A folder of 247 bytes leaves room for "teach_DE.chm" and the terminator; one more does not.
    const std::string fits = "C:\\" + std::string(243, 'f') + "\\v.dll";
    EXPECT_TRUE(MakeTeachHelpPath(fits.c_str(), 1031, "DEU", path, sizeof path));
    // The folder is 3 + 243 + 1 = 247 characters and the file name 12, which makes 259 and leaves
    // the last byte for the terminator.
    EXPECT_EQ(std::strlen(path), 259u);
    const std::string longer = "C:\\" + std::string(244, 'f') + "\\v.dll";
    EXPECT_FALSE(MakeTeachHelpPath(longer.c_str(), 1031, "DEU", path, sizeof path));
    EXPECT_EQ(path[0], 0);

    FakePlatform platform;
    // The library path itself is only 253 characters and still fits, so the empty help path in the
    // settings comes from the longer help file name. The load runs on past it, leaving settings to
    // release.
    platform.library = longer;
    Loaded loaded = Load(platform, 1031);
    EXPECT_EQ(loaded.settings.helpPath[0], 0);
    Release(loaded, platform);
}

} // namespace
