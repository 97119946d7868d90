// The classic set over the test dictionary: verification, the built-in lists, suggestions and
// the automatic replacement, through the exported functions.
#include "engines/speller/tests/spellfixture.h"

#include <fstream>

namespace velt::test {
namespace {

bool FileHolds(const std::string& path, const std::string& word) {
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);)
        if (line.rfind(word, 0) == 0) return true;
    return false;
}

// The speller with its main dictionary open, as most checks start.
class OpenSpeller : public ClassicSpeller {
protected:
    void SetUp() override {
        ClassicSpeller::SetUp();
        ASSERT_EQ(OpenMain(), 0);
    }
    // Opens the user word list "user.dic", made when missing, into udr.
    void OpenUserList() {
        ASSERT_EQ(SpellOpenUdr(speller, user.c_str(), 1, 0xFFFE, &udr, &readOnly), 0);
    }
    // The list holding "grean", not yet saved.
    void OpenUserListWithAnUnsavedWord() {
        ASSERT_NO_FATAL_FAILURE(OpenUserList());
        ASSERT_NO_FATAL_FAILURE(AddLine(udr, "grean"));
    }

    std::string user = scratch.file("user.dic");
    uint64_t udr = 0;
    uint32_t readOnly = 0;
};

// A main dictionary whose "COMM" is an empty section, as the lexicon converter writes it.
class EmptyCommonSpeller : public OpenSpeller {
protected:
    EmptyCommonSpeller() { options.emptyCommon = true; }
};

TEST_F(OpenSpeller, OpensTheMainDictionaryAndReportsItsLanguage) {
    EXPECT_EQ(mdr.handle, 1u);
    EXPECT_EQ(mdr.language, 0x0409);
    EXPECT_EQ(mdr.exclusion, 0u);
}

TEST_F(EmptyCommonSpeller, OpensAMainDictionaryWhoseCommonSectionIsEmpty) {
    ClassicCall call;
    call.text = "green grean";
    EXPECT_EQ(call.Run(speller, 2), 0);
    EXPECT_EQ(call.result.status, 1);
    EXPECT_EQ(call.result.errorPosition, 6);
}

TEST_F(OpenSpeller, VerifiesWordsOfBothSections) {
    ClassicCall call;
    call.text = "the green walks";
    EXPECT_EQ(call.Run(speller, 1), 0);
    EXPECT_EQ(call.result.status, 0);
    call.text = "the grean walks";
    EXPECT_EQ(call.Run(speller, 2), 0);
    EXPECT_EQ(call.result.status, 1);
    EXPECT_EQ(call.result.errorPosition, 4);
    EXPECT_EQ(call.result.errorLength, 5);
}

TEST_F(OpenSpeller, SuggestsForAMisspeltWord) {
    ClassicCall call;
    call.text = "grean";
    ASSERT_EQ(call.Run(speller, 3), 0);
    const std::vector<std::string> strings = call.Strings();
    ASSERT_FALSE(strings.empty());
    EXPECT_NE(std::find(strings.begin(), strings.end(), "green"), strings.end());
}

} // namespace
} // namespace velt::test

namespace velt::test {
namespace {

TEST_F(ClassicSpeller, AnswersAStaleOrForeignHandleAsNull) {
    uint64_t other = 0;
    ASSERT_EQ(SpellInit(&other, &kHostChars), 0);
    ASSERT_EQ(SpellTerminate(other, 0), 0);
    uint32_t count = 77;
    for (uint64_t handle : {other, uint64_t{0}, uint64_t{0x1234}, speller + 8}) {
        SCOPED_TRACE(handle);
        EXPECT_EQ(SpellOptions(handle, 0), 0x8100);
        EXPECT_EQ(SpellGetSizeUdr(handle, 1, &count), 0x8100);
        EXPECT_EQ(count, 77u);
        EXPECT_EQ(SpellTerminate(handle, 1), 0x8100);
        EXPECT_EQ(SpellerCheck(handle, 2, nullptr, nullptr), 129u);
    }
    uint64_t session = 0;
    const SpellerInitParams params = {0x03000000};
    ASSERT_EQ(SpellerInit(&session, &params), 0u);
    EXPECT_EQ(SpellOptions(session, 0), 0x8100); // a session handle is no classic handle
    EXPECT_EQ(SpellerTerminate(session, 0), 0u);
}

TEST_F(OpenSpeller, OptionsDecideWhichWordsAreChecked) {
    struct Case {
        std::string text;
        uint32_t options;
        uint16_t status, position, length;
    };
    const std::string longWord(64, 'b');
    const std::vector<Case> cases = {
        {"GREAN", 0, 1, 0, 5},     {"GREAN", 0x2, 0, 0, 0},
        {"gre4n", 0, 1, 0, 5},     {"gre4n", 0x4, 0, 0, 0},
        {"xiv", 0, 1, 0, 3},       {"xiv", 0x8, 0, 0, 0},
        {"XIV", 0x2, 0, 0, 0},     {"XIV", 0x8, 0, 0, 0},
        {"1999 3,14", 0, 0, 0, 0}, {"the " + longWord, 0, 1, 4, 64},
        {"A.B. walk", 0, 0, 0, 0}, {"a) walk", 0, 0, 0, 0},
        {"", 0, 0, 0, 0},          {"walk grean", 0, 1, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " options " + std::to_string(c.options));
        ASSERT_EQ(SpellOptions(speller, c.options), 0);
        ClassicCall call;
        call.text = c.text;
        ASSERT_EQ(call.Run(speller, 2), 0);
        EXPECT_EQ(call.result.status, c.status);
        EXPECT_EQ(call.result.errorPosition, c.position);
        EXPECT_EQ(call.result.errorLength, c.length);
    }
}

TEST_F(OpenSpeller, ReportsRepeatedWords) {
    ASSERT_EQ(SpellOptions(speller, 0x40), 0);
    struct Case {
        std::string before; // checked first, with state 0
        std::string text;
        uint16_t state;
        uint16_t status, position, length;
    };
    const std::vector<Case> cases = {
        {"", "the the", 0, 11, 4, 3},
        {"", "the, the", 0, 0, 0, 0},
        {"", "The the", 0, 11, 4, 3},
        {"", "walk the", 0, 0, 0, 0},
        {"walk the", "the walk", 0x1, 11, 0, 3},
        {"walk the", "the walk", 0, 0, 0, 0},
        {"", "the the", 0x4, 11, 4, 3},
        {"", "grean grean", 0x4, 11, 6, 5},
        {"", "grean", 0x4, 0, 0, 0},
        {"the", "walk", 0x1, 0, 0, 0},
        // Only white space may lie between the two: a line break may, anything else may not.
        {"", "the\r\n\tthe", 0, 11, 6, 3},
        {"", "the  the", 0, 11, 5, 3},
        {"", "the % the", 0, 0, 0, 0},
        {"", "the\n----\nthe", 0, 0, 0, 0},
        {"", "the (the", 0, 0, 0, 0},
        {"", "the 1999 the", 0, 0, 0, 0},
        {"", "the www.walk.org the", 0, 0, 0, 0},
        {"walk the.", "the walk", 0x1, 0, 0, 0},
        {"walk the ", " the", 0x1, 11, 1, 3},
        // A reported word is the one before the next call's words: "the grean the" has no repeat.
        {"the grean", " the", 0x1, 0, 0, 0},
        {"walk grean", " grean", 0x1, 11, 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before + " / " + c.text + " state " + std::to_string(c.state));
        ClassicCall call;
        call.text = c.before;
        ASSERT_EQ(call.Run(speller, 2), 0);
        call.text = c.text;
        call.state = c.state;
        ASSERT_EQ(call.Run(speller, 2), 0);
        EXPECT_EQ(call.result.status, c.status);
        EXPECT_EQ(call.result.errorPosition, c.position);
        EXPECT_EQ(call.result.errorLength, c.length);
    }
}

// A call without a word ends the run: the words on either side of it are no repeat.
TEST_F(OpenSpeller, AWordlessCallEndsARunOfRepeats) {
    ASSERT_EQ(SpellOptions(speller, 0x40), 0);
    ClassicCall call;
    call.text = "walk the";
    ASSERT_EQ(call.Run(speller, 2), 0);
    call.state = 0x1;
    call.text = "";
    ASSERT_EQ(call.Run(speller, 2), 0);
    call.text = " the";
    ASSERT_EQ(call.Run(speller, 2), 0);
    EXPECT_EQ(call.result.status, 0);
}

// Each Init's special characters reach the verifies after it: a word keeps the old soft hyphen
// no more and drops the new one.
TEST_F(OpenSpeller, VerifiesWithTheLatestInitsSpecialCharacters) {
    const auto status = [&](const char* text) {
        ClassicCall call;
        call.text = text;
        EXPECT_EQ(call.Run(speller, 2), 0);
        return call.result.status;
    };
    EXPECT_EQ(status("wa\x1Flk"), 0);
    SpellSpecialChars chars = kHostChars;
    chars.softHyphen = 0xAD;
    ASSERT_EQ(Object()->Init(&chars), 0);
    EXPECT_EQ(status("wa\xADlk"), 0);
    EXPECT_NE(status("wa\x1Flk"), 0);
}

TEST_F(ClassicSpeller, TheBuiltInListsComeBeforeTheDictionaries) {
    // The built-in handles work from initialisation on, before any main dictionary.
    AddLine(0xFFFE, "grean");
    AddLine(0xFFFC, "blu\tred");
    AddLine(0xFFFD, "teh the");
    ASSERT_EQ(OpenMain(), 0);
    ClassicCall call;
    call.text = "grean walk";
    ASSERT_EQ(call.Run(speller, 2), 0);
    EXPECT_EQ(call.result.status, 0);

    call.text = "the blu walk";
    ASSERT_EQ(call.Run(speller, 2), 0);
    EXPECT_EQ(call.result.status, 3);
    EXPECT_EQ(call.result.errorPosition, 4);
    EXPECT_EQ(call.result.errorLength, 3);
    EXPECT_EQ(call.result.count, 1);
    EXPECT_EQ(call.result.used, 5);
    EXPECT_EQ(call.Strings(), std::vector<std::string>{"red"});

    call.text = "teh";
    ASSERT_EQ(call.Run(speller, 1), 0);
    EXPECT_EQ(call.result.status, 2);
    EXPECT_EQ(call.Strings(), std::vector<std::string>{"the"});

    // A buffer too small for the replacement and its two NULs: status 9, nothing written.
    std::memset(call.strings, '#', sizeof call.strings);
    call.text = "blu";
    ASSERT_EQ(call.Run(speller, 2, 2), 0);
    EXPECT_EQ(call.result.status, 9);
    EXPECT_EQ(call.result.count, 0);
    EXPECT_EQ(call.result.used, 0);
    EXPECT_EQ(call.strings[0], '#');
    EXPECT_EQ(call.strings[1], '#');
}

TEST_F(ClassicSpeller, WithoutAMainDictionaryVerifyAndSuggestAnswerEngineError) {
    ClassicCall call;
    call.text = "walk";
    for (uint16_t command : {1, 2, 10, 3}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(call.Run(speller, command), 2);
        EXPECT_EQ(call.result.count, 0);
    }
    EXPECT_EQ(call.Run(speller, 4), 0);
    EXPECT_EQ(call.result.status, 8);
    for (uint16_t command : {0, 7})
        EXPECT_EQ(call.Run(speller, command), 0x8500);
    // After CloseMdr the same.
    ASSERT_EQ(OpenMain(), 0);
    ASSERT_EQ(SpellCloseMdr(speller, &mdr), 0);
    EXPECT_EQ(call.Run(speller, 2), 2);
}

TEST_F(OpenSpeller, PagesThroughSuggestions) {
    ClassicCall call;
    call.text = "walc";
    // A buffer too small for the first candidate: 9, and command 4 goes on with the same list.
    ASSERT_EQ(call.Run(speller, 3, 2), 0);
    EXPECT_EQ(call.result.status, 9);
    EXPECT_EQ(call.result.count, 0);
    ASSERT_EQ(call.Run(speller, 4), 0);
    ASSERT_GT(call.result.count, 0);
    std::vector<std::string> all = call.Strings();
    for (int guard = 0; call.result.status != 8 && guard < 100; ++guard) {
        ASSERT_EQ(call.Run(speller, 4), 0);
        for (const std::string& s : call.Strings())
            all.push_back(s);
    }
    EXPECT_EQ(call.result.status, 8);
    EXPECT_NE(std::find(all.begin(), all.end(), "walk"), all.end());

    // One at a time.
    ASSERT_EQ(SpellOptions(speller, 0x10000), 0);
    ASSERT_EQ(call.Run(speller, 3), 0);
    EXPECT_EQ(call.result.count, 1);
    // Ratings: at most as many strings as rating bytes, each rated.
    ASSERT_EQ(SpellOptions(speller, 0x400), 0);
    ASSERT_EQ(call.Run(speller, 3, 256, 3), 0);
    EXPECT_GE(call.result.count, 1);
    EXPECT_LE(call.result.count, 3);
    for (int i = 0; i < call.result.count; ++i)
        EXPECT_GT(call.ratings[i], 0) << i;
    // Command 4 right after Init.
    uint64_t fresh = 0;
    ASSERT_EQ(SpellInit(&fresh, &kHostChars), 0);
    EXPECT_EQ(call.Run(fresh, 4), 0);
    EXPECT_EQ(call.result.status, 8);
    EXPECT_EQ(SpellTerminate(fresh, 0), 0);
}

TEST_F(OpenSpeller, AutomaticReplacementOnlyBelowTheThreshold) {
    ClassicCall call;
    call.text = "grean";
    ASSERT_EQ(Object()->SetOption(2, 256), 0);
    ASSERT_EQ(call.Run(speller, 10), 0);
    EXPECT_EQ(call.result.status, 1);
    EXPECT_EQ(call.result.count, 0);
    ASSERT_EQ(Object()->SetOption(2, 0), 0);
    ASSERT_EQ(call.Run(speller, 10), 0);
    ASSERT_TRUE(call.result.status == 1 || call.result.status == 16);
    if (call.result.status == 16) {
        ASSERT_EQ(call.result.count, 1);
        const std::string replacement = call.Strings().at(0);
        EXPECT_EQ(call.result.used, replacement.size() + 2);
        ClassicCall again;
        again.text = replacement;
        ASSERT_EQ(again.Run(speller, 2), 0);
        EXPECT_EQ(again.result.status, 0) << replacement;
    }
    // A word that starts with a capital letter gets no whole-word replacement either way, and
    // a replacement never passes the buffer.
    call.text = "grean";
    ASSERT_EQ(call.Run(speller, 10, 3), 0);
    EXPECT_LE(call.result.used, 3);
}

// Command 10 takes its replacement from the verify's own dictionaries (a user list among them,
// whatever option 0x1 says), for an 8-bit word and for the same word in UTF-16.
TEST_F(OpenSpeller, AutomaticReplacementComesFromTheVerifysDictionaries) {
    uint64_t udr = 0;
    uint32_t readOnly = 0;
    ASSERT_EQ(
        SpellOpenUdr(speller, scratch.file("auto.dic").c_str(), 1, kUdrKindUser, &udr, &readOnly),
        0);
    ASSERT_EQ(SpellAddUdr(speller, udr, "quokkaz"), 0);
    ASSERT_EQ(Object()->SetOption(2, 0), 0);
    ClassicCall call;
    call.text = "quokkazz";
    call.users = {udr};
    ASSERT_EQ(call.Run(speller, 10), 0);
    ASSERT_EQ(call.result.status, 16);
    EXPECT_EQ(call.Strings(), std::vector<std::string>{"quokkaz"});

    const std::u16string word = u"quokkazz";
    const uint64_t mains[] = {1};
    SpellEngineInput input = {
        static_cast<uint16_t>(word.size()), 1, 1, 0, mains, &udr, kTextWide, word.c_str()};
    char16_t buffer[64] = {};
    SpellEngineResult result = {};
    result.kind = kResultWide;
    result.strings = buffer;
    result.size = 64;
    ASSERT_EQ(Object()->Check(10, &input, &result), 0);
    ASSERT_EQ(result.status, 16);
    EXPECT_EQ(std::u16string(buffer), u"quokkaz");
    EXPECT_EQ(result.used, 9);
}

TEST_F(ClassicSpeller, ReportsOptionsAndRefusesUnknownOnes) {
    uint32_t value = 9;
    EXPECT_EQ(Object()->GetOption(1, &value), 0);
    EXPECT_EQ(value, 0x1044Fu);
    EXPECT_EQ(Object()->GetOption(3, &value), 5);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(Object()->GetOption(0, nullptr), 2);
    EXPECT_EQ(Object()->GetOption(2, &value), 0);
    EXPECT_EQ(value, 240u);
    EXPECT_EQ(Object()->SetOption(1, 5), 2);
    EXPECT_EQ(Object()->GetOption(2, &value), 0);
    EXPECT_EQ(value, 240u);
}

TEST_F(ClassicSpeller, MainDictionaryLanguageAndSlots) {
    EXPECT_EQ(OpenMain(0x0419), 0x8600);
    ASSERT_EQ(OpenMain(0xFFFF), 0);
    EXPECT_EQ(mdr.language, 0x0409);
    for (uint64_t i = 2; i <= 10; ++i) {
        ASSERT_EQ(OpenMain(), 0);
        EXPECT_EQ(mdr.handle, i);
    }
    EXPECT_EQ(OpenMain(), 2);
    EXPECT_NE(Object()->MainSlot(10), nullptr);
    uint16_t language = 0;
    EXPECT_EQ(SpellVerifyMdr(path.c_str(), 0, &language), 0);
    EXPECT_EQ(language, 0x0409);
    EXPECT_EQ(SpellVerifyMdr(path.c_str(), 0x0419, &language), 0x8600);
    EXPECT_EQ(SpellVerifyMdr(scratch.file("none.lex").c_str(), 0, &language), 0x8600);
    EXPECT_EQ(language, 0xFFFF);
}

TEST_F(OpenSpeller, OpensUserDictionariesAndTheExclusionDictionary) {
    udr = 5;
    readOnly = 7;
    EXPECT_EQ(SpellOpenUdr(speller, user.c_str(), 0, 0xFFFE, &udr, &readOnly), 0x8400);
    EXPECT_EQ(udr, 0u);
    ASSERT_NO_FATAL_FAILURE(OpenUserList());
    EXPECT_GE(udr, 1u);
    EXPECT_LE(udr, 10u);
    EXPECT_EQ(readOnly, 0u);
    EXPECT_TRUE(std::filesystem::exists(user));
    uint64_t refused = 5;
    EXPECT_EQ(SpellOpenUdr(speller, user.c_str(), 1, 0x1234, &refused, &readOnly), 2);
    EXPECT_EQ(refused, 0u);

    uint64_t exclusion = 0;
    ASSERT_EQ(
        SpellOpenUdr(speller, scratch.file("x1.dic").c_str(), 1, 0xFFFB, &exclusion, &readOnly), 0);
    EXPECT_EQ(exclusion, 11u);
    uint64_t second = 0;
    EXPECT_EQ(SpellOpenUdr(speller, scratch.file("x2.dic").c_str(), 1, 0xFFFB, &second, &readOnly),
              0x9100);
    EXPECT_EQ(SpellCloseUdr(speller, 12, 0), 0x8400);

    // The exclusion dictionary refuses a word the main dictionary knows.
    AddLine(exclusion, "green");
    ClassicCall call;
    call.text = "walk green";
    ASSERT_EQ(call.Run(speller, 2), 0);
    EXPECT_EQ(call.result.status, 1);
    EXPECT_EQ(call.result.errorPosition, 5);
    // A user dictionary's word is accepted when the request lists it.
    AddLine(udr, "grean");
    call.text = "grean";
    ASSERT_EQ(call.Run(speller, 2), 0);
    EXPECT_EQ(call.result.status, 1);
    call.users = {udr};
    ASSERT_EQ(call.Run(speller, 2), 0);
    EXPECT_EQ(call.result.status, 0);
}

TEST_F(ClassicSpeller, PathsAreNeverCutNorReadAsRecords) {
    // ":" is a file name like any other: nothing is read from behind its two bytes.
    const std::string colon = ":";
    uint64_t udr = 0;
    uint32_t readOnly = 0;
    EXPECT_EQ(SpellOpenUdr(speller, colon.c_str(), 0, 0xFFFE, &udr, &readOnly), 0x8400);
    EXPECT_EQ(udr, 0u);
    // A path of 260 bytes is refused, and no file of the cut name appears.
    const std::string folder = scratch.path().string() + "/";
    const std::string longPath = folder + std::string(260 - folder.size(), 'u');
    ASSERT_EQ(longPath.size(), 260u);
    EXPECT_EQ(SpellOpenUdr(speller, longPath.c_str(), 1, 0xFFFE, &udr, &readOnly), 2);
    EXPECT_EQ(SpellOpenMdr(speller, longPath.c_str(), nullptr, 0, 0, 0, &mdr), 2);
    for (const auto& entry : std::filesystem::directory_iterator(scratch.path()))
        EXPECT_EQ(entry.path().filename().string().find("uuu"), std::string::npos);
    SpellerInitParams params = {0x03000000};
    uint64_t session = 0;
    ASSERT_EQ(SpellerInit(&session, &params), 0u);
    const std::u16string longW(longPath.begin(), longPath.end());
    SpellerLexInfo info = {longW.c_str(), 1, 2, 0};
    SpellerLexRecord record = {};
    EXPECT_EQ(SpellerOpenLex(session, &info, &record), 2u);
    EXPECT_EQ(SpellerTerminate(session, 0), 0u);
}

// The UTF-16 stage of a verify answers into the caller's result: the entry found stays in its
// buffer with the used length set, and a query that fails (here: no room for the entry) ends the
// call with its code.
TEST_F(OpenSpeller, AUtf16WordIsLookedUpIntoTheCallersBuffer) {
    const std::u16string file = u"\uFEFF#LID 1033\r\nz\u0173x\r\n";
    const std::string name = scratch.file("wide.dic");
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size() * sizeof(char16_t)));
    uint64_t wide = 0;
    uint32_t readOnly = 0;
    ASSERT_EQ(SpellOpenUdr(speller, name.c_str(), 0, kUdrKindUser, &wide, &readOnly), 0);
    const std::u16string word = u"z\u0173x";
    const uint64_t mains[] = {1};
    const uint64_t users[] = {wide};
    for (const uint16_t size : {uint16_t(64), uint16_t(2)}) {
        SCOPED_TRACE(size);
        SpellEngineInput input = {
            static_cast<uint16_t>(word.size()), 1, 1, 0, mains, users, kTextWide, word.c_str()};
        char16_t buffer[64] = {};
        SpellEngineResult result = {};
        result.kind = kResultWide;
        result.strings = buffer;
        result.size = size;
        const uint16_t status = Object()->Check(1, &input, &result);
        if (size == 64) {
            ASSERT_EQ(status, 0);
            EXPECT_EQ(result.status, 0);
            EXPECT_EQ(std::u16string(buffer), word);
            EXPECT_EQ(result.used, 5);
        } else {
            EXPECT_EQ(status, spellstatus::EngineError);
        }
    }
}

TEST_F(OpenSpeller, AFailedSaveAtCloseKeepsTheListForARetry) {
    ASSERT_NO_FATAL_FAILURE(OpenUserListWithAnUnsavedWord());
    SaveBlocker blocker(user);
    EXPECT_NE(SpellCloseUdr(speller, udr, 1), 0);
    ASSERT_NE(Object()->UserSlot(udr), nullptr);
    blocker.Lift();
    EXPECT_EQ(SpellCloseUdr(speller, udr, 0), 0);
    EXPECT_EQ(Object()->UserSlot(udr), nullptr);
    EXPECT_TRUE(FileHolds(user, "grean"));
}

TEST_F(OpenSpeller, TerminateSavesAListTheHostLeftOpen) {
    ASSERT_NO_FATAL_FAILURE(OpenUserListWithAnUnsavedWord());
    SaveBlocker blocker(user);
    // A failed save without force keeps the speller; the host can mend and retry.
    EXPECT_NE(SpellTerminate(speller, 0), 0);
    EXPECT_EQ(SpellOptions(speller, 0), 0);
    blocker.Lift();
    ASSERT_EQ(SpellTerminate(speller, 0), 0);
    speller = 0;
    EXPECT_TRUE(FileHolds(user, "grean"));
}

} // namespace
} // namespace velt::test

namespace velt::test {
namespace {

// A host's start record is read no further than its size field says.
TEST(SpellerFactory, ReadsTheStartRecordOnlyAsFarAsItsSize) {
    const std::string longPath(300, 'p'); // refused when read: no path of 260 bytes is cut
    struct Case {
        uint32_t size;
        uint16_t status;
        uint32_t flags;
    } cases[] = {
        {4, spellstatus::EngineError, 0},  // not even the flags
        {8, 0, kStartWordListUdr},         // the flags alone
        {16, 0, kStartWordListUdr},        // and the module handle
        {56, spellstatus::EngineError, 0}, // the whole record, with its too long path
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        SpellStartRecord start = {};
        start.size = c.size;
        start.flags = kStartWordListUdr;
        start.firstPath = longPath.c_str();
        uint64_t speller = 0;
        EXPECT_EQ(SpellVeltInit(&speller, &kHostChars, 0, 0, &start), c.status);
        EXPECT_EQ(speller != 0, c.status == 0);
        if (!speller) continue;
        auto* object = static_cast<CVELT_Speller*>(reinterpret_cast<CVELT_ISpeller*>(speller));
        EXPECT_EQ(object->StartFlags(), c.flags);
        EXPECT_EQ(SpellTerminate(speller, 1), 0);
    }
}

// The factory's sixth argument is a flags value made into a start record, never a pointer.
TEST(SpellerFactory, TakesTheSixthArgumentAsStartFlags) {
    ScratchDir scratch;
    for (uint32_t flags : {0u, kStartNoTeach | kStartWordListUdr}) {
        SCOPED_TRACE(flags);
        void* out = reinterpret_cast<void*>(1);
        ASSERT_EQ(DLL_CreateInstance(nullptr, VELT_IID_SPELLER, &out, 0, 0, flags), VELT_OK);
        auto* speller = static_cast<CVELT_Speller*>(static_cast<CVELT_ISpeller*>(out));
        EXPECT_EQ(speller->StartFlags(), flags);
        ASSERT_EQ(speller->Init(&kHostChars), 0);
        uint64_t udr = 0;
        uint32_t readOnly = 0;
        const std::string user = scratch.file("u" + std::to_string(flags));
        ASSERT_EQ(speller->OpenUdr(user.c_str(), 1, kUdrKindUser, &udr, &readOnly, nullptr), 0);
        // Both flags open a list at once; without them it waits for the main dictionary.
        ASSERT_NE(speller->UserSlot(udr), nullptr);
        EXPECT_EQ(speller->UserSlot(udr)->first != nullptr, flags != 0);
        EXPECT_EQ(speller->Terminate(0), 0);
        EXPECT_EQ(speller->Release(), 0u);
    }
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(DLL_CreateInstance(nullptr, 2, &out, 0x0407, 0, 0), VELT_E_NO_INTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(DLL_CreateInstance(nullptr, 201, &out, 0x0409, 0, 0), VELT_E_NO_INTERFACE);
    EXPECT_EQ(DLL_CreateInstance(nullptr, 200, &out, 0x0407, 0, 0), VELT_OK); // German has a row
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(static_cast<CVELT_ISpeller*>(out)->Release(), 0u);
    EXPECT_EQ(DLL_CreateInstance(nullptr, 200, &out, 0x0413, 0, 0), VELT_E_LANGUAGE); // Dutch
    EXPECT_EQ(out, nullptr);
}

} // namespace
} // namespace velt::test
