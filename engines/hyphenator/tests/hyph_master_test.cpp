// The master over a fake settings reader and a fake second engine: the settings it reads, when
// it makes a second engine and with what, the words it routes to it, and the refusals (no
// reader, a proxy failure, an engine that is this library, a chain of second engines).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engines/hyphenator/hyph_exports.h"
#include "engines/hyphenator/hyph_objects.h"
#include "testsupport/hyph_cp1251.h"
#include "testsupport/hyph_fault_words.h"

using hyphhost::Cp1251;

namespace {

// What the fake registry holds; a missing value is one that cannot be read.
struct FakeSettings {
    bool readable = true; // false: no reader at all
    // Each flag governs only the returned code: the fake getters write the value even when they
    // answer VELT_E_NOT_FOUND. A test can therefore put a tempting value behind an unreadable
    // setting and see that it is not used.
    bool hasQuality = false, hasAction = false, hasOriginal = false;
    uint32_t quality = 0, action = 0;
    uint16_t original = 0;
    std::string engine; // empty: not registered
    uint32_t active = 1;
    bool hasDictionary = true;
    std::string dictionary = "C:\\dict\\en.lex";
};

// The fake second engine: records what reaches it, marks every letter.
class FakeEngine : public CVELT_IHyphenator {
public:
    using CVELT_IHyphenator::CVELT_IHyphenator;
    uint16_t GetVersion(uint16_t*, uint16_t*, uint16_t*) override { return 0; }
    // The comma operator records the call first and then yields the result, so the log also holds
    // an Init that fails.
    uint16_t Init() override { return log("Init"), initResult; }
    uint16_t Terminate() override { return log("Terminate"), 0; }
    uint16_t OpenLang(uint16_t langId, const char* path) override {
        log("OpenLang " + std::to_string(langId) + " " + (path ? path : "(none)"));
        return 0;
    }
    uint16_t CloseLang(uint16_t langId) override {
        return log("CloseLang " + std::to_string(langId)), 0;
    }
    uint16_t Hyphenate(const char* word, tagHyphResult* result) override {
        log(std::string("Hyphenate ") + word);
        *result = tagHyphResult{};
        // A byte fill of 1 for each letter of the word, so a word sent here must be no longer than
        // breaks. The mark after the very first letter is what tells this answer from one given by
        // the rules.
        std::memset(result->breaks, 1, std::strlen(word));
        return 0;
    }
    // All calls go into one list in order of arrival, so comparing the whole list checks the order
    // and also that nothing else reached the engine.
    void log(const std::string& call) { calls.push_back(call); }

    std::vector<std::string> calls;
    // Can only be set between Make, which creates the engine through the proxy, and the master's
    // Init, which reads it.
    uint16_t initResult = 0;

protected:
    // Protected, so a test cannot delete the fake or put it on the stack: it is made by
    // NewComponent and let go through its interface.
    ~FakeEngine() = default;
};

// The inputs a test sets and the traces the fakes leave. The service functions take no context
// argument, so they reach this state through g_world, and the fixture holds a fresh one for each
// test.
struct World {
    FakeSettings settings;
    tagVELTErrorCode proxyResult = VELT_OK;
    bool ownEngine = false;
    // Set while a second engine's Init runs. A test may also set it beforehand to act as if the
    // master were being made inside such an Init.
    bool chainMarker = false;
    // Counted separately because chainMarker is false again once Init returns and would not show
    // that it had ever been set.
    int markerEntries = 0;
    // What the proxy was asked for.
    int proxies = 0;
    uint16_t proxyLang = 0;
    std::string proxyPath;
    // Borrowed, with no reference held: read it before the master is released or its handle
    // terminated.
    FakeEngine* engine = nullptr; // the last one made (owned by the master)
};
// The fakes use this without a null check, so they may be installed only while the fixture has it
// pointing at its world.
World* g_world = nullptr;

// Keeps no state of its own and reads g_world at each call, so a test can change the settings
// between two Make calls.
class FakeReader : public HyphSettingsReader {
public:
    tagVELTErrorCode GetQuality(uint32_t* v) override {
        *v = g_world->settings.quality;
        return g_world->settings.hasQuality ? VELT_OK : VELT_E_NOT_FOUND;
    }
    tagVELTErrorCode GetAction(uint32_t* v) override {
        *v = g_world->settings.action;
        return g_world->settings.hasAction ? VELT_OK : VELT_E_NOT_FOUND;
    }
    tagVELTErrorCode GetOriginalLid(uint16_t* v) override {
        *v = g_world->settings.original;
        return g_world->settings.hasOriginal ? VELT_OK : VELT_E_NOT_FOUND;
    }
    // The path buffer must hold kHyphToolPathCapacity characters; a longer name is cut and still
    // terminated. An unregistered engine leaves an empty path along with the refusal. An inactive
    // one is reported with VELT_OK and active 0, so the master has to look at both.
    tagVELTErrorCode GetToolEngine(uint16_t, char* path, uint32_t* active) override {
        std::snprintf(path, kHyphToolPathCapacity, "%s", g_world->settings.engine.c_str());
        *active = g_world->settings.active;
        return g_world->settings.engine.empty() ? VELT_E_NOT_FOUND : VELT_OK;
    }
    tagVELTErrorCode GetToolDictionary(uint16_t, char* path) override {
        // The path is emptied before the refusal is returned, so the caller never finds an old
        // string in it.
        if (!g_world->settings.hasDictionary) return path[0] = 0, VELT_E_NOT_FOUND;
        std::snprintf(path, kHyphToolPathCapacity, "%s", g_world->settings.dictionary.c_str());
        return VELT_OK;
    }
};

// Makes a new reader for each call and hands it to the caller. Null stands for settings that
// cannot be opened, which the master answers with VELT_E_NOT_INSTALLED.
HyphSettingsReader* OpenFakeSettings(uint16_t) {
    return g_world->settings.readable ? new FakeReader : nullptr;
}

tagVELTErrorCode CreateFakeProxy(VELT_IID id, CVELT_IUnknown*, void** out, uint16_t langId,
                                 uint16_t, const tagHyphInitInfo*, const char* path) {
    // EXPECT and not ASSERT, because the ASSERT macros of gtest need a function that returns void.
    EXPECT_EQ(id, VELT_IID_HYPHENATOR);
    // The request is recorded before the failure check, so a refused proxy is counted too.
    ++g_world->proxies;
    g_world->proxyLang = langId;
    // A null path is stored as "(none)", which keeps it apart from an empty string in the tests'
    // comparisons.
    g_world->proxyPath = path ? path : "(none)";
    *out = nullptr;
    if (g_world->proxyResult != VELT_OK) return g_world->proxyResult;
    FakeEngine* engine = nullptr;
    EXPECT_EQ(NewComponent(&engine, nullptr), VELT_OK);
    // The world only borrows the engine. The caller gets it through out, converted to the
    // interface first, since a void pointer forgets its type and must be cast back to exactly what
    // was stored.
    g_world->engine = engine;
    *out = static_cast<CVELT_IHyphenator*>(engine);
    return VELT_OK;
}

// The entries are positional and must follow the member order of HyphMasterServices. The last two
// enter and leave the chain marker; it is a plain flag, so one leave clears it however many
// entries came before.
const HyphMasterServices kFakeServices{
    OpenFakeSettings,
    CreateFakeProxy,
    [](CVELT_IHyphenator*) { return g_world->ownEngine; },
    [] { return g_world->chainMarker; },
    [] { ++g_world->markerEntries, g_world->chainMarker = true; },
    [] { g_world->chainMarker = false; },
};

// Make fills object through the fake services, the tests drive it through the interface, and
// TearDown releases what is left.
class Master : public ::testing::Test {
protected:
    void SetUp() override {
        g_world = &world;
        SetHyphMasterServices(&kFakeServices);
    }
    // The order matters: the object goes first, while the services and g_world it may still call
    // are in place, and g_world is cleared last. Object is null here after a refused creation.
    void TearDown() override {
        (void)ReleaseAndClear(&object);
        SetHyphMasterServices(nullptr);
        g_world = nullptr;
    }
    // Overwrites object, so a test that makes several masters has to release each one before the
    // next call.
    tagVELTErrorCode Make(const tagHyphInitInfo* info = nullptr) {
        return CreateHyphMasterInstance(nullptr, &object, 0, info);
    }
    // Valid only after a successful Make, because the cast is unchecked.
    CVELT_HyphMaster* master() { return static_cast<CVELT_HyphMaster*>(object); }
    // Place 0 holds the master's own hyphenator and place 1 the second engine, if there is one.
    uint32_t OwnBreakMode() {
        return static_cast<CVELT_Hyphenator*>(master()->Place(0))->BreakMode();
    }

    World world;
    CVELT_IHyphenator* object = nullptr;
};

TEST_F(Master, QualityTwoCountsEveryMark) {
    // Only a readable 2 gives mode 4; 1 and 3 both give mode 1. The last row holds a 2 that cannot
    // be read, and it gives mode 1 as well.
    const struct {
        bool has;
        uint32_t quality;
        uint32_t mode;
    } cases[] = {{true, 2, 4}, {true, 1, 1}, {true, 3, 1}, {false, 2, 1}};
    world.settings.hasAction = true; // Action 0: no second engine
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.has << " " << c.quality);
        world.settings.hasQuality = c.has;
        world.settings.quality = c.quality;
        ASSERT_EQ(Make(), VELT_OK);
        EXPECT_EQ(OwnBreakMode(), c.mode);
        (void)ReleaseAndClear(&object);
    }
}

TEST_F(Master, ActionZeroMakesNoSecondEngine) {
    // This flag is what decides here. With the same action value 0 but an unreadable setting, the
    // master does make a second engine, as the next test shows.
    world.settings.hasAction = true;
    world.settings.action = 0;
    ASSERT_EQ(Make(), VELT_OK);
    EXPECT_EQ(world.proxies, 0);
    EXPECT_EQ(master()->Place(1), nullptr);
    EXPECT_EQ(master()->Flags(), kHyphFlagNoSecondEngine);
}

TEST_F(Master, UnreadableActionMakesASecondEngineForEnglish) {
    world.settings.engine = "C:\\engines\\english.dll";
    ASSERT_EQ(Make(), VELT_OK);
    EXPECT_EQ(master()->Flags(), kHyphFlagSecondEngine);
    // No original language is readable in this world, so the master falls back to 1033, US
    // English.
    EXPECT_EQ(world.proxyLang, 1033);
    EXPECT_EQ(world.proxyPath, "C:\\engines\\english.dll");
    EXPECT_EQ(master()->Place(1), static_cast<CVELT_IHyphenator*>(world.engine));
    EXPECT_STREQ(master()->OriginalDictionary(), "C:\\dict\\en.lex");
}

TEST_F(Master, AskesTheLocatorWhenTheHostNamesNoUsableEngine) {
    // Three ways to have no usable engine: not registered, registered but inactive, and active
    // without a dictionary. Each makes the proxy get a null path, and the dictionary stays empty
    // even in the first two rows, where one could be read.
    const struct {
        const char* engine;
        uint32_t active;
        bool dictionary;
    } cases[] = {{"", 1, true}, {"C:\\e.dll", 0, true}, {"C:\\e.dll", 1, false}};
    world.settings.hasOriginal = true;
    // Differs from the fallback 1033, so the check below proves that the language came from the
    // settings.
    world.settings.original = 1031;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.engine);
        world.settings.engine = c.engine;
        world.settings.active = c.active;
        world.settings.hasDictionary = c.dictionary;
        ASSERT_EQ(Make(), VELT_OK);
        EXPECT_EQ(world.proxyPath, "(none)");
        EXPECT_EQ(world.proxyLang, 1031);
        EXPECT_STREQ(master()->OriginalDictionary(), "");
        (void)ReleaseAndClear(&object);
    }
}

// The refusals are provoked one after another in the same world. Each step first repairs the cause
// before it, so that only the new cause can explain the failure, and object must be null after
// each.
TEST_F(Master, IsNotMadeWithoutItsSettingsOrItsSecondEngine) {
    world.settings.readable = false;
    EXPECT_EQ(Make(), VELT_E_NOT_INSTALLED);
    EXPECT_EQ(object, nullptr);

    world.settings.readable = true;
    world.proxyResult = VELT_E_NOT_FOUND;
    EXPECT_EQ(Make(), VELT_E_NOT_FOUND);
    EXPECT_EQ(object, nullptr);

    world.proxyResult = VELT_OK;
    // The proxy succeeds here and does deliver an engine; the master must still refuse it and give
    // up the whole creation.
    world.ownEngine = true;
    EXPECT_NE(Make(), VELT_OK) << "a second engine that is this library";
    EXPECT_EQ(object, nullptr);

    // The XOR flips the low six bits, so the value differs from the module's language whichever
    // one that is.
    EXPECT_EQ(CreateHyphMasterInstance(nullptr, &object, HyphModuleLanguage() ^ 0x3F, nullptr),
              VELT_E_LANGUAGE);
}

TEST_F(Master, MadeDuringASecondEngineInitGetsNoSecondEngine) {
    // With these settings a second engine would otherwise be made, since the action is unreadable.
    // The marker alone prevents it, which stops a second engine built on this library from
    // creating further ones without end.
    world.chainMarker = true;
    ASSERT_EQ(Make(), VELT_OK);
    EXPECT_EQ(world.proxies, 0);
    EXPECT_EQ(master()->Flags(), kHyphFlagNoSecondEngine);
}

TEST_F(Master, ARecordWithoutTheRegistryFlagIsTakenAsItStands) {
    world.settings.hasQuality = true;
    world.settings.quality = 2;
    // The settings would give mode 4 for quality 2, so the mode 3 found below can only come from
    // the record. Its second-engine flag is obeyed too, and one proxy is requested.
    const tagHyphInitInfo info{12, kHyphFlagSecondEngine, 3};
    ASSERT_EQ(Make(&info), VELT_OK);
    EXPECT_EQ(OwnBreakMode(), 3u);
    EXPECT_EQ(world.proxies, 1);
}

TEST_F(Master, SendsWordsWithoutCyrillicToTheSecondEngine) {
    world.settings.engine = "C:\\engines\\english.dll";
    ASSERT_EQ(Make(), VELT_OK);
    // Kept for the final comparison, which is made while object still holds the master and so the
    // engine.
    FakeEngine* second = world.engine;
    ASSERT_EQ(object->Init(), 0);
    EXPECT_EQ(world.markerEntries, 1) << "the second engine's Init runs under the marker";
    EXPECT_FALSE(world.chainMarker);
    // Neither the language nor the path given here reaches the second engine: it is opened with
    // 1033 and the dictionary from the settings, as the expected list shows.
    ASSERT_EQ(object->OpenLang(HyphModuleLanguage(), "C:\\ignored.lex"), 0);

    tagHyphResult result{};
    EXPECT_EQ(object->Hyphenate("word", &result), 0);
    EXPECT_EQ(result.breaks[0], 1) << "the fake's marks";
    // Digits contain no Cyrillic letter either, so they take the same route as a Latin word.
    EXPECT_EQ(object->Hyphenate("2024", &result), 0);
    // Cp1251 gives one byte per letter, so an index into breaks is a letter index. This word goes
    // to the own hyphenator and must be missing from the fake's list.
    EXPECT_EQ(object->Hyphenate(Cp1251("молоко").c_str(), &result), 0);
    // The fake left a 1 here for the previous word, so a 0 shows that the result was written anew.
    EXPECT_EQ(result.breaks[0], 0);
    EXPECT_EQ(result.breaks[1], 1) << "мо|ло|ко from the rules";
    // The second engine is closed with 1033, the language it was opened with, and not with the 0
    // passed here.
    EXPECT_EQ(object->CloseLang(0), 0);
    EXPECT_EQ(object->Terminate(), 0);
    const std::vector<std::string> expected = {"Init",           "OpenLang 1033 C:\\dict\\en.lex",
                                               "Hyphenate word", "Hyphenate 2024",
                                               "CloseLang 1033", "Terminate"};
    EXPECT_EQ(second->calls, expected);
}

TEST_F(Master, WithoutASecondEngineALatinWordIsNotHyphenated) {
    world.settings.hasAction = true;
    ASSERT_EQ(Make(), VELT_OK);
    ASSERT_EQ(object->OpenLang(HyphModuleLanguage(), nullptr), 0);
    tagHyphResult result{};
    // The answer is 4 when the own hyphenator gets a word without Cyrillic; an empty own place
    // answers 2 instead, as the EmptyMaster test shows.
    EXPECT_EQ(object->Hyphenate("word", &result), 4);
}

TEST_F(Master, TheFirstFailingInitIsTheAnswer) {
    ASSERT_EQ(Make(), VELT_OK);
    // Set only now because the engine did not exist before Make.
    world.engine->initResult = 3;
    EXPECT_EQ(object->Init(), 3);
    EXPECT_FALSE(world.chainMarker) << "the marker is gone after a failed Init too";
}

// The exports over the same fakes: HyphInit makes a master, a failing one gives way to the plain
// hyphenator, and the handle table's answers.
TEST_F(Master, HyphInitChainsThroughTheMaster) {
    uint32_t handle = 0;
    ASSERT_EQ(HyphInit(&handle), 0);
    ASSERT_NE(handle, 0u);
    ASSERT_EQ(HyphOpenLang(handle, HyphModuleLanguage(), 0, nullptr), 0);
    tagHyphResult result{};
    EXPECT_EQ(HyphCheck(handle, "word", &result), 0);
    // Read before HyphTerminate, since the fake lives only as long as the object behind the
    // handle.
    EXPECT_EQ(world.engine->calls.back(), "Hyphenate word");
    EXPECT_EQ(HyphTerminate(handle), 0);
    EXPECT_EQ(HyphTerminate(handle), 2) << "a terminated handle";
}

TEST_F(Master, HyphInitFallsBackToThePlainHyphenator) {
    // The master cannot be made without its proxy, yet HyphInit still succeeds. The 4 for a Latin
    // word below shows that no second engine stands behind the handle.
    world.proxyResult = VELT_E_NOT_FOUND;
    uint32_t handle = 0;
    ASSERT_EQ(HyphInit(&handle), 0);
    ASSERT_EQ(HyphOpenLang(handle, HyphModuleLanguage(), 0, nullptr), 0);
    tagHyphResult result{};
    EXPECT_EQ(HyphCheck(handle, "word", &result), 4);
    EXPECT_EQ(HyphTerminate(handle), 0);
}

TEST_F(Master, HandlesOfTheClassicSetAreChecked) {
    tagHyphResult result{};
    EXPECT_EQ(HyphCheck(0, "word", &result), 2);
    EXPECT_EQ(HyphCheck(0x7777, "word", &result), 2) << "never handed out";
    EXPECT_EQ(HyphOpenLang(0, 0, 0, nullptr), 2);
    EXPECT_EQ(HyphCloseLang(0, 0), 2);
    EXPECT_EQ(HyphTerminate(0), 2);
    EXPECT_EQ(HyphInit(nullptr), 2);
    uint32_t a = 0, b = 0;
    ASSERT_EQ(HyphVeltInit(&a, 0, 0, nullptr), 0);
    ASSERT_EQ(HyphOpenLang(a, HyphModuleLanguage(), 0, nullptr), 0);
    // Null pointers on a valid handle get the same answer 2 as a bad handle.
    EXPECT_EQ(HyphCheck(a, nullptr, &result), 2);
    EXPECT_EQ(HyphCheck(a, "word", nullptr), 2);
    EXPECT_EQ(HyphTerminate(a), 0);
    ASSERT_EQ(HyphVeltInit(&b, 0, 0, nullptr), 0);
    EXPECT_EQ(b, a) << "a freed handle is handed out again";
    // Handle numbers are reused but state is not: the language opened under a is gone, so the word
    // is refused. A caller must drop its handle after HyphTerminate, because the number may soon
    // name another object.
    EXPECT_EQ(HyphCheck(b, Cp1251("молоко").c_str(), &result), 2) << "a new object, no language";
    EXPECT_EQ(HyphTerminate(b), 0);
}

TEST_F(Master, InstancesOfTheSessionSetAreChecked) {
    uint64_t instance = 0;
    const HyphenatorParams params{kHyphApiVersion3, 0};
    ASSERT_EQ(HyphenatorInit(&instance, &params), 0u);
    ASSERT_NE(instance, 0u);
    uint32_t value = 7;
    EXPECT_EQ(HyphenatorGetOptions(instance, 2, &value), 0u);
    EXPECT_EQ(HyphenatorTerminate(instance, 0), 0u);
    // Three kinds of bad value: zero, an instance already terminated, and the address of a local
    // variable that never was an instance.
    for (uint64_t stale : {uint64_t{0}, instance, reinterpret_cast<uint64_t>(&value)}) {
        SCOPED_TRACE(stale);
        EXPECT_EQ(HyphenatorSetOptions(stale, 2, 1), 129u);
        EXPECT_EQ(HyphenatorGetOptions(stale, 2, &value), 129u);
        EXPECT_EQ(HyphenatorCloseLex(stale, 1, 0), 129u);
        // Both pointers are null as well, yet the answer is 129, so the instance is checked before
        // the arguments.
        EXPECT_EQ(HyphenatorCheck(stale, nullptr, nullptr), 129u);
        EXPECT_EQ(HyphenatorTerminate(stale, 0), 129u);
    }
    const HyphenatorParams version2{0x02000000, 0};
    EXPECT_EQ(HyphenatorInit(&instance, &version2), 5u);
    // The variable still held the terminated instance, so a refused init must clear it.
    EXPECT_EQ(instance, 0u);
}

#if VELT_HYPH_UKRAINIAN
TEST_F(Master, TheSessionSetTakesTheModifierApostropheForTheApostrophe) {
    world.settings.readable = false; // the plain hyphenator behind both sets
    uint64_t instance = 0;
    const HyphenatorParams params{kHyphApiVersion3, 0};
    ASSERT_EQ(HyphenatorInit(&instance, &params), 0u);
    const HyphenatorLexIn lexicon{nullptr, 0, kHyphLexiconHyphenation, 1058};
    HyphenatorLexOut lexOut{};
    ASSERT_EQ(HyphenatorOpenLex(instance, &lexicon, &lexOut), 0u);
    uint32_t handle = 0;
    ASSERT_EQ(HyphVeltInit(&handle, 0, 0, nullptr), 0);
    ASSERT_EQ(HyphOpenLang(handle, 1058, 0, nullptr), 0);
    for (const hyphhost::ApostropheCase& c : hyphhost::kApostropheCases) {
        SCOPED_TRACE(c.session);
        const std::u16string word = hyphhost::Utf16(c.session);
        uint32_t marks[64];
        const HyphenatorCheckIn in{word.c_str(), nullptr, 0};
        // The 64 is the length of marks, and the two must change together.
        HyphenatorCheckOut out{marks, nullptr, 64, 0};
        ASSERT_EQ(HyphenatorCheck(instance, &in, &out), 0u);
        tagHyphResult result{};
        ASSERT_EQ(HyphCheck(handle, Cp1251(c.classic).c_str(), &result), 0);
        // Both mark arrays are drawn over the classic spelling, so that the two strings compare
        // directly even though the words were passed in different encodings.
        const std::string classic = hyphhost::ShowBreaks(c.classic, result.breaks);
        EXPECT_EQ(hyphhost::ShowBreaks(c.classic, marks), classic);
        // Guards against an empty success: two results without any break would be equal too.
        EXPECT_NE(classic, c.classic) << "hyphenated";
        EXPECT_EQ(out.caseClass, result.caseClass);
    }
    EXPECT_EQ(HyphTerminate(handle), 0);
    EXPECT_EQ(HyphenatorTerminate(instance, 0), 0u);
}
#endif

TEST(Exports, DllCreateInstanceMakesOnlyTheHyphenator) {
    // Starts as a non-null value, so the null check below proves that a refused call clears it.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(DLL_CreateInstance(nullptr, 301, &out, 0, 0, 0), VELT_E_NO_INTERFACE);
    EXPECT_EQ(out, nullptr);
    ASSERT_EQ(DLL_CreateInstance(nullptr, 300, &out, 0, 0, 0), VELT_OK);
    auto* h = static_cast<CVELT_IHyphenator*>(out);
    EXPECT_EQ(h->OpenLang(HyphModuleLanguage(), nullptr), 0);
    EXPECT_EQ(static_cast<CVELT_Hyphenator*>(h)->BreakMode(), 1u);
    (void)ReleaseAndClear(&h);
}

TEST(Exports, VersionsOfBothSets) {
    // Filled with nines so that the 0 expected in the last place must have been written by the
    // call.
    uint16_t v[3] = {9, 9, 9};
    EXPECT_EQ(HyphVer(&v[0], &v[1], &v[2]), 0);
    EXPECT_EQ(v[0], 286);
    EXPECT_EQ(v[1], 2);
    EXPECT_EQ(v[2], 0);
    char16_t text[8];
    // The fill leaves no zero in the buffer, so the string comparison works only if the call
    // writes its own terminator.
    std::memset(text, 0x55, sizeof text);
    HyphenatorInfo info{text, 0, 0, 0, 5, 9};
    EXPECT_EQ(HyphenatorVersion(&info), 0u);
    EXPECT_EQ(std::u16string(text), u"Terv");
    EXPECT_EQ(info.apiVersion, kHyphApiVersion3);
    EXPECT_EQ(info.engineVersion, 0x01000000u);
    EXPECT_EQ(info.engineNumber, 17u);
    EXPECT_EQ(info.capabilities, 0u);
    HyphenatorInfo noBuffer{nullptr, 0, 0, 0, 5, 9};
    EXPECT_EQ(HyphenatorVersion(&noBuffer), 2u);
    EXPECT_EQ(noBuffer.apiVersion, 0u) << "the numbers are not written";
}

} // namespace

namespace {

// A master whose own hyphenator could not be made never calls the empty place.
TEST(EmptyMaster, AnswersTwoForWordsOfItsOwnAndSkipsTheEmptyPlace) {
    // Made directly with NewComponent and not through CreateHyphMasterInstance, so neither place
    // is filled and no fake services are needed. Calls that go to the engines as a group answer 0
    // with nobody to ask, while a word needs an engine and gets 2.
    CVELT_HyphMaster* master = nullptr;
    ASSERT_EQ(NewComponent(&master, nullptr), VELT_OK);
    EXPECT_EQ(master->Init(), 0);
    EXPECT_EQ(master->OpenLang(HyphModuleLanguage(), nullptr), 0);
    tagHyphResult result{};
    EXPECT_EQ(master->Hyphenate(Cp1251("молоко").c_str(), &result), 2);
    EXPECT_EQ(master->Hyphenate("word", &result), 2);
    EXPECT_EQ(master->CloseLang(HyphModuleLanguage()), 0);
    EXPECT_EQ(master->Terminate(), 0);
    (void)ReleaseAndClear(&master);
}

} // namespace

namespace {

// Distinct handles on distinct threads share the rule engine's work area only under its lock:
// every thread gets the answers a lone thread gets.
TEST(Exports, DistinctHandlesHyphenateOnDistinctThreads) {
#if VELT_HYPH_UKRAINIAN
    const char* const words[] = {"підручник", "м'ясо", "українська", "пам'ять"};
#else
    const char* const words[] = {"безопасность", "по-русски", "автомобиль", "предыстория"};
#endif
    // Converted once before the threads start; afterwards they only read it.
    std::vector<std::string> ansi;
    for (const char* w : words)
        ansi.push_back(Cp1251(w));
    // Safe to run on several threads at once only because each call has its own handle and its own
    // out vector.
    auto run = [&](uint32_t handle, std::vector<tagHyphResult>* out) {
        for (const std::string& w : ansi) {
            // Zeroed first, because whole records are compared with memcmp and bytes the check
            // does not write must match too.
            tagHyphResult r{};
            // A refused check is recorded under a special caseClass, so it shows up as a
            // difference from a successful one and the list keeps its length.
            if (HyphCheck(handle, w.c_str(), &r) != 0) r.caseClass = 0xEEEE;
            out->push_back(r);
        }
    };
    // Without the registry flag the record is taken as it stands, so this test needs no fake
    // settings; mode 4 is the one that quality 2 selects.
    const tagHyphInitInfo info{12, kHyphFlagNoSecondEngine, 4};
    uint32_t handles[4] = {};
    for (uint32_t& h : handles) {
        ASSERT_EQ(HyphVeltInit(&h, 0, 0, &info), 0);
        ASSERT_EQ(HyphOpenLang(h, HyphModuleLanguage(), 0, nullptr), 0);
    }
    std::vector<tagHyphResult> expected;
    // The reference comes from the first handle before any thread exists. It holds for all four,
    // as they share the record and the language.
    run(handles[0], &expected);
    // A plain array, so each thread writes its own element without a data race; a
    // std::vector<bool> packs its elements and would not allow that.
    bool same[4] = {true, true, true, true};
    std::vector<std::thread> threads;
    // The thread number t is captured by value because the loop goes on changing it. A thread
    // stops after the first round that differs.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 300 && same[t]; ++round) {
                std::vector<tagHyphResult> got;
                run(handles[t], &got);
                for (size_t i = 0; i < got.size(); ++i)
                    same[t] = same[t] && std::memcmp(&got[i], &expected[i], sizeof got[i]) == 0;
            }
        });
    // All threads must be joined before their flags are read and their handles terminated below.
    for (std::thread& t : threads)
        t.join();
    for (int t = 0; t < 4; ++t) {
        EXPECT_TRUE(same[t]) << "thread " << t;
        EXPECT_EQ(HyphTerminate(handles[t]), 0);
    }
}

} // namespace
