// The language object over fake engines and a configuration table: which engines Open
// registers and in what order, the merge of their answers, what the Action value does with a
// foreign word, the native-word test and the suggestion list's paging.
#include <gtest/gtest.h>

#include <cstring>

#include "engines/speller/spellbridge/tests/bridgefixture.h"

namespace {

using namespace bridgetest;

constexpr const char* kCore = "C:\\core\\both.dll";
constexpr const char* kExtra = "C:\\extra\\both.dll";
constexpr const char* kPrevious = "C:\\previous\\classic.dll";

class LangSpeller : public ::testing::Test {
protected:
    void SetUp() override {
        FakeEngineReset();
        // The core knows мы, молоко and suggests for малоко; the extra engine knows собака and
        // suggests for малоко too (one text shared); the previous speller knows Windows.
        core_ = WriteList(
            dir_, "core.dic",
            {kMy, kMoloko, std::string(kMaloko) + ":" + kMoloko + ",\xEC\xE0\xEB\xFC\xEA\xEE"});
        extra_ = WriteList(
            dir_, "extra.dic",
            {kSobaka, std::string(kMaloko) + ":\xEC\xE0\xEB\xFC\xEA\xEE,\xEC\xE0\xEB\xEE"});
        previous_ = WriteList(dir_, "previous.dic", {"Windows"});
        config_.rows = {
            {"Attached:1049", "1"},
            {"Action:1049", "1"},
            {"Supplement:1049", "Extra,Normal"},
            {"Engine:1049:Normal", kCore},
            {"Dictionary:1049:Normal", core_},
            {"Engine:1049:Extra", kExtra},
            {"Dictionary:1049:Extra", extra_},
        };
    }
    void TearDown() override { FakeEngineReset(); }

    void Original(uint16_t language, const char* name = "ORIGINAL") {
        config_.rows["Engine:" + std::to_string(language) + ":" + name] = kPrevious;
        config_.rows["Dictionary:" + std::to_string(language) + ":" + name] = previous_;
    }

    // Verify one ANSI word: the status, or -1 when the call failed.
    int Check(CLangSpeller& speller, const char* word) {
        char answer[64];
        SpellCheckRecord record{};
        record.text = word;
        record.textLength = static_cast<uint32_t>(std::strlen(word));
        record.answer = answer;
        record.answerSize = sizeof answer;
        return speller.Verify(&record) == 0 ? record.status : -1;
    }

    velt::test::ScratchDir dir_;
    TableConfig config_;
    std::string core_, extra_, previous_;
};

TEST_F(LangSpeller, OpenRegistersTheConfiguredEnginesNewestFirst) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> change; // rows set ("" removes)
        uint32_t code;
        std::list<std::string> engines;
    };
    const Case cases[] = {
        // Both supplements, met in list order, the last met asked first.
        {"attached", {}, 0, {kCore, kExtra}},
        // Not attached: the previous speller alone.
        {"not attached", {{"Attached:1049", "0"}, {"ORIG", "1"}}, 0, {kPrevious}},
        // Action unreadable: the supplement list even when not attached.
        {"no action", {{"Attached:1049", "0"}, {"Action:1049", ""}}, 0, {kCore, kExtra}},
        // No supplement value: "Normal".
        {"default list", {{"Supplement:1049", ""}}, 0, {kCore}},
        // A name whose engine or dictionary does not read is skipped.
        {"half entry", {{"Dictionary:1049:Extra", ""}}, 0, {kCore}},
        // Nothing registered: the previous speller, else nothing at all.
        {"fallback", {{"Supplement:1049", "Medical"}, {"ORIG", "1"}}, 0, {kPrevious}},
        {"nothing", {{"Supplement:1049", "Medical"}}, 1359, {}},
    };
    for (const Case& c : cases) {
        SetUp();
        for (const auto& [key, value] : c.change) {
            if (key == "ORIG") {
                Original(1049);
            } else if (value.empty()) {
                config_.rows.erase(key);
            } else {
                config_.rows[key] = value;
            }
        }
        CLangSpeller speller(&config_, &FakeServices());
        EXPECT_EQ(speller.Open(1049, 0, nullptr, true), c.code) << c.name;
        EXPECT_EQ(speller.EnginePaths(), c.engines) << c.name;
        EXPECT_EQ(speller.HasEngines(), !c.engines.empty()) << c.name;
        // Registered, not loaded: engines load on first use.
        EXPECT_EQ(LogCount("load:"), 0) << c.name;
    }
}

TEST_F(LangSpeller, UserDictionariesGoToTheEngineTheyNameAndTheActiveOneIsMarked) {
    const std::string mine = WriteList(dir_, "mine.dic", {"Velt"});
    const std::string other = WriteList(dir_, "other.dic", {});
    config_.rows["Users:1049"] = "Mine,Other,Stray";
    config_.rows["Active:1049"] = "mine";
    config_.rows["UserPath:Mine"] = mine;
    config_.rows["UserEngine:Mine"] = kCore;
    config_.rows["UserPath:Other"] = other;
    config_.rows["UserEngine:Other"] = kCore;
    config_.rows["UserPath:Stray"] = other;
    config_.rows["UserEngine:Stray"] = "C:\\unknown\\both.dll"; // not registered: skipped
    CLangSpeller speller(&config_, &FakeServices());
    ASSERT_EQ(speller.Open(1049, 0, nullptr, true), 0u);
    EXPECT_EQ(Check(speller, "Velt"), 0);
    // Added words go to the active dictionary of the engine that has one.
    ASSERT_EQ(speller.AddWord(0, "Bridge", nullptr, 1), 0u); // learning: the active one
    EXPECT_EQ(Check(speller, "Bridge"), 0);
    EXPECT_EQ(LogCount("SpellOpenUdr:" + mine), 1);
    EXPECT_EQ(LogCount("SpellOpenUdr:" + other), 1);
}

TEST_F(LangSpeller, AWordIsCorrectWhenAnyEngineKnowsItAndTheAnswerWithTheFurthestErrorWins) {
    CLangSpeller speller(&config_, &FakeServices());
    ASSERT_EQ(speller.Open(1049, 0, nullptr, true), 0u);
    EXPECT_EQ(Check(speller, kMoloko), 0); // the core only
    EXPECT_EQ(Check(speller, kSobaka), 0); // the extra engine only
    EXPECT_EQ(Check(speller, kMaloko), 1); // neither
    // The extra engine, met first in the list, is asked last; a correct answer ends the walk.
    FakeEngineLog().clear();
    EXPECT_EQ(Check(speller, kMoloko), 0);
    EXPECT_EQ(LogLines("SpellCheck:2:").size(), 1u) << FakeEngineLog();

    // A two-word text: the core stops at собака, the extra engine (asked next) at малоко,
    // further on, so its answer replaces the core's.
    const std::string text = std::string(kSobaka) + " " + kMaloko;
    char answer[64];
    SpellCheckRecord record{};
    record.text = text.c_str();
    record.textLength = static_cast<uint32_t>(text.size());
    record.answer = answer;
    record.answerSize = sizeof answer;
    ASSERT_EQ(speller.Verify(&record), 0u);
    EXPECT_EQ(record.status, 1);
    EXPECT_EQ(record.errorPosition, 7); // the extra engine's error lies after the core's
    EXPECT_EQ(record.errorLength, 6);
}

TEST_F(LangSpeller, OptionsReachTheEnginesWhenTheyLoadAndAtOnceAfterwards) {
    CLangSpeller speller(&config_, &FakeServices());
    ASSERT_EQ(speller.Open(1049, 1, nullptr, true), 0u);
    speller.SetOptions(5, true); // nothing is loaded yet: each engine takes them at its init
    FakeEngineLog().clear();
    EXPECT_EQ(Check(speller, kMaloko), 1); // unknown to both: both are asked
    EXPECT_EQ(LogCount("SpellOptions:5"), 2) << FakeEngineLog();
    EXPECT_EQ(LogCount("SpellOptions:1"), 0) << FakeEngineLog();
    speller.SetOptions(7, true);
    EXPECT_EQ(LogCount("SpellOptions:7"), 2) << FakeEngineLog();
    EXPECT_EQ(Check(speller, kMaloko), 1);
    EXPECT_EQ(LogCount("SpellOptions:"), 4) << FakeEngineLog(); // none again per word
}

TEST_F(LangSpeller, SuggestionsOfEveryEngineArriveOnceInOrderAndPageThroughTheList) {
    CLangSpeller speller(&config_, &FakeServices());
    ASSERT_EQ(speller.Open(1049, 0, nullptr, true), 0u);
    char answer[64];
    SpellCheckRecord record{};
    record.text = kMaloko;
    record.textLength = 6;
    record.answer = answer;
    record.answerSize = sizeof answer;
    record.firstRequest = 1;
    ASSERT_EQ(speller.Suggest(&record, false), 0u);
    EXPECT_EQ(record.status, 0);
    EXPECT_EQ(record.count, 3);
    // The core (asked first) gives молоко and малько; the extra engine adds мало only.
    const std::string all(answer, record.answerLength);
    EXPECT_EQ(all, std::string(kMoloko) + '\0' + "\xEC\xE0\xEB\xFC\xEA\xEE" + '\0' +
                       "\xEC\xE0\xEB\xEE" + '\0' + '\0');

    // A buffer too small for the second text: status 9, the rest kept for the next request.
    char small[10];
    record.answer = small;
    record.answerSize = sizeof small;
    ASSERT_EQ(speller.Suggest(&record, false), 0u);
    EXPECT_EQ(record.status, checkstatus::MoreStrings);
    EXPECT_EQ(record.count, 1);
    EXPECT_EQ(std::string(small), kMoloko);
    record.firstRequest = 0;
    ASSERT_EQ(speller.Suggest(&record, false), 0u);
    EXPECT_EQ(record.status, checkstatus::MoreStrings); // малько (6) fits, мало does not
    EXPECT_EQ(record.count, 1);
    ASSERT_EQ(speller.Suggest(&record, false), 0u);
    EXPECT_EQ(record.status, 0);
    EXPECT_EQ(std::string(small), "\xEC\xE0\xEB\xEE");
    ASSERT_EQ(speller.Suggest(&record, false), 0u);
    EXPECT_EQ(record.status, checkstatus::NoMore);
    EXPECT_EQ(record.count, 0);
    EXPECT_EQ(record.answerLength, 0u);
    // One at a time.
    record.firstRequest = 1;
    record.answer = answer;
    record.answerSize = sizeof answer;
    ASSERT_EQ(speller.Suggest(&record, true), 0u);
    EXPECT_EQ(record.count, 1);
}

TEST_F(LangSpeller, TheActionDecidesWhoChecksAForeignWord) {
    struct Case {
        uint32_t action;
        bool originalFor1033; // the previous speller is 1033's "ORIGINAL"
        bool normalFor1033;   // ... or 1033's "Normal"
        int latin;            // status of "Windows"
        int cyrillic;         // status of the Cyrillic spelling
        bool secondary;
        int latinCalls; // engine calls that carried "Windows"
    };
    const Case cases[] = {
        {0, false, false, 0, 1, false, 0},
        {1, false, false, 1, 1, false, 2},
        {2, true, false, 0, 1, true, 1},
        {3, false, true, 0, 1, true, 1},
        // Action 2 without an "ORIGINAL": no secondary, the engines check.
        {2, false, false, 1, 1, false, 2},
    };
    for (const Case& c : cases) {
        SetUp();
        config_.rows["Action:1049"] = std::to_string(c.action);
        if (c.originalFor1033) Original(1033);
        if (c.normalFor1033) Original(1033, "Normal");
        CLangSpeller speller(&config_, &FakeServices());
        (void)speller.Open(1049, 0, nullptr, true);
        EXPECT_TRUE(speller.HasEngines()) << c.action;
        EXPECT_EQ(speller.HasSecondary(), c.secondary) << c.action;
        FakeEngineLog().clear();
        EXPECT_EQ(Check(speller, "Windows"), c.latin) << c.action;
        EXPECT_EQ(LogCount(":Windows"), c.latinCalls) << c.action << "\n" << FakeEngineLog();
        // The Cyrillic spelling is native: both engines, never the secondary.
        FakeEngineLog().clear();
        EXPECT_EQ(Check(speller, kWindowsCyr), c.cyrillic) << c.action;
        EXPECT_EQ(LogCount(std::string(":") + kWindowsCyr), 2) << c.action;
    }
}

TEST_F(LangSpeller, AWordAddedInAnActionThreeSessionGoesToTheSecondarysUserDictionary) {
    config_.rows["Action:1049"] = "3";
    Original(1033, "Normal");
    const std::string english = WriteList(dir_, "english.dic", {});
    config_.rows["Users:1033"] = "English";
    config_.rows["Active:1033"] = "English";
    config_.rows["UserPath:English"] = english;
    CLangSpeller speller(&config_, &FakeServices());
    ASSERT_EQ(speller.Open(1049, 0, nullptr, true), 0u);
    ASSERT_TRUE(speller.HasSecondary());
    EXPECT_EQ(Check(speller, "Velt"), 1);
    ASSERT_EQ(speller.AddWord(0, "Velt", nullptr, 0), 0u);
    EXPECT_EQ(Check(speller, "Velt"), 0);
    EXPECT_EQ(LogCount("SpellAddUdr:"), 1) << FakeEngineLog();
}

TEST_F(LangSpeller, NativeWordsByEveryHighByteForRussianAndUkrainian) {
    CLangSpeller russian(&config_, &FakeServices());
    CLangSpeller ukrainian(&config_, &FakeServices());
    config_.rows["Supplement:1058"] = "Normal";
    config_.rows["Engine:1058:Normal"] = kCore;
    config_.rows["Dictionary:1058:Normal"] = core_;
    ASSERT_EQ(russian.Open(1049, 0, nullptr, false), 0u);
    ASSERT_EQ(ukrainian.Open(1058, 0, nullptr, false), 0u);
    const std::set<int> ukrainianLetters = {0xA5, 0xB4, 0xAA, 0xBA, 0xB2, 0xB3, 0xAF, 0xBF};
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        // A Latin word with the byte in it: the byte alone decides.
        const char word[] = {'a', static_cast<char>(byte), 'b', 0};
        const bool russianNative = byte >= 0xC0;
        const bool ukrainianNative = byte >= 0xC0 || ukrainianLetters.count(byte);
        EXPECT_EQ(russian.IsNativeWord(word, 3), russianNative) << std::hex << byte;
        EXPECT_EQ(ukrainian.IsNativeWord(word, 3), ukrainianNative) << std::hex << byte;
    }
    // Without a Latin letter a word is native; punctuation after a Latin letter ends the scan.
    EXPECT_TRUE(russian.IsNativeWord("123", 3));
    EXPECT_FALSE(russian.IsNativeWord("ab.\xE0", 4));
    EXPECT_TRUE(russian.IsNativeWord("ab\xE0", 3));
    // Wide: a character code page 1251 cannot hold makes the word foreign.
    EXPECT_FALSE(russian.IsNativeWordW(u"\u4E2D", 1));
    EXPECT_TRUE(russian.IsNativeWordW(u"\u043C\u044B", 2));
    // Every word is native in another language.
    CLangSpeller english(&config_, &FakeServices());
    config_.rows["Supplement:1033"] = "Normal";
    EXPECT_TRUE(english.IsNativeWord("Windows", 7));
}

} // namespace
