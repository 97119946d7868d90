// The word operations through spellcore.dll as a host calls them: plain lists, and the teach
// path over the fake vocabkit registered for English under HKEY_LOCAL_MACHINE.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engines/speller/harness/spellhost.h"
#include "engines/speller/teach/tests/fakes/api/fake_teach_setup.h"
#include "morph/article.h"
#include "testsupport/dictfixture.h"
#include "store/writers/scratch.h"
#include "testsupport/spelldict.h"
#include "store/writers/vocwriter.h"

namespace {

// The registration is kept per language: 1033 is 0x0409 in decimal, the language that Start passes
// to SpellVeltInit, so the two must change together.
constexpr char kTeachKey[] = "SOFTWARE\\Tervalonic\\Teach\\1033";

// Writes into the key that SetUp and TearDown delete, so a registration made here lasts for one
// test.
void SetText(const char* name, const std::string& text) {
    SetTeachValue(kTeachKey, name, text);
}

// A test gets its own scratch directory, a newly loaded spellcore.dll, a small main dictionary and
// no teach registration. Those that want the teach path write the registration with SetText before
// they call Start.
class SpellcoreWordOps : public ::testing::Test {
protected:
    void SetUp() override {
        module = LoadLibraryA(Windows(VELT_SPELLCORE_PATH).c_str());
        ASSERT_NE(module, nullptr);
        ASSERT_TRUE(velt::test::WriteSpellerDictionary(scratch.file("main.lex")));
        main = Windows(scratch.file("main.lex"));
        // The fake engine lives in a DLL of its own. This log is the channel in both directions:
        // tests read its counters and set its answers and the article to teach.
        HandLogToFake(&log);
        // A run that broke off before TearDown may have left its key behind, and the tests that
        // count on having no registration would then fail.
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, kTeachKey);
    }
    void TearDown() override {
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, kTeachKey);
        // gtest runs TearDown even after a failed assertion in SetUp, so the module may still be
        // null here.
        if (module) FreeLibrary(module);
    }
    // F has to match the export's real signature, since nothing checks the cast. A name the DLL
    // does not export yields a null pointer.
    template <class F> F Bind(const char* name) {
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    }
    // Starts a speller (start flags as given) with the main dictionary open.
    void Start(uint32_t flags) {
        using VeltInitFn =
            uint16_t (*)(uint64_t*, const void*, uint16_t, uint16_t, const HostWordStart*);
        using OpenMdrFn = uint16_t (*)(uint64_t, const char*, const char*, int32_t, int32_t,
                                       uint16_t, HostWordMdr*);
        // The block states its own size in its first field; the flags are the one value that
        // differs between tests.
        HostWordStart start = {sizeof start, flags, 0, nullptr, nullptr, 0};
        // The new handle overwrites speller, so a test that starts two spellers copies the first
        // handle before it calls Start again.
        ASSERT_EQ(Bind<VeltInitFn>("SpellVeltInit")(&speller, kHostSpecialChars, 0x0409, 0, &start),
                  0);
        ASSERT_EQ(Bind<OpenMdrFn>("SpellOpenMdr")(speller, main.c_str(), nullptr, 0, 0, 0, &mdr),
                  0);
    }
    // Returns a value, so the check is EXPECT: gtest's ASSERT macros need a void function. A
    // failed open is recorded and the test goes on.
    uint64_t OpenUdr(const std::string& name) {
        using OpenUdrFn =
            uint16_t (*)(uint64_t, const char*, int32_t, uint16_t, uint64_t*, uint32_t*);
        uint64_t udr = 0;
        uint32_t readOnly = 0;
        EXPECT_EQ(Bind<OpenUdrFn>("SpellOpenUdr")(speller, Windows(scratch.file(name)).c_str(), 1,
                                                  0xFFFE, &udr, &readOnly),
                  0);
        return udr;
    }
    // Answers 0 only when both the call and the check succeeded. A failing call gives its own
    // status, otherwise the word's status in the result is returned.
    uint16_t Verify(uint64_t udr, const std::string& text) {
        using CheckFn =
            uint16_t (*)(uint64_t, uint16_t, const HostWordCheckInput*, HostWordCheckResult*);
        // One main and one user dictionary: each list is simply the address of a single handle,
        // which matches the counts of 1. The length is in bytes, without the terminator.
        HostWordCheckInput input = {
            static_cast<uint16_t>(text.size()), 1, 1, 0, text.data(), &mdr.handle, &udr};
        // The buffer ends with this call while result stays in the fixture, so afterwards callers
        // may read result's numbers but not its strings.
        char strings[64] = {};
        result = {};
        result.strings = strings;
        result.size = sizeof strings;
        const uint16_t status = Bind<CheckFn>("SpellCheck")(speller, 1, &input, &result);
        return status ? status : result.status;
    }
    // TearDown frees the module without ending spellers, so a test calls this for the handles it
    // started, setting speller to each in turn.
    uint16_t Terminate() {
        using TerminateFn = uint16_t (*)(uint64_t, int32_t);
        const uint16_t status = Bind<TerminateFn>("SpellTerminate")(speller, 0);
        speller = 0;
        return status;
    }

    velt::test::ScratchDir scratch;
    HMODULE module = nullptr;
    std::string main;
    uint64_t speller = 0;
    HostWordMdr mdr = {};
    HostWordCheckResult result = {};
    FakeTeachLog log = {};
};

using WordFn = uint16_t (*)(uint64_t, uint64_t, const char*);

TEST_F(SpellcoreWordOps, PlainListsThroughTheExports) {
    Start(0);
    const uint64_t udr = OpenUdr("user.dic");
    // The word must be unknown at first, otherwise its acceptance after the add would prove
    // nothing.
    EXPECT_NE(Verify(udr, "grean"), 0);
    ASSERT_EQ(Bind<WordFn>("SpellAddUdr")(speller, udr, "grean"), 0);
    EXPECT_EQ(Verify(udr, "grean"), 0);
    using SizeFn = uint16_t (*)(uint64_t, uint64_t, uint32_t*);
    uint32_t count = 0;
    EXPECT_EQ(Bind<SizeFn>("SpellGetSizeUdr")(speller, udr, &count), 0);
    EXPECT_EQ(count, 1u);
    ASSERT_EQ(Bind<WordFn>("SpellDelUdr")(speller, udr, "grean"), 0);
    EXPECT_NE(Verify(udr, "grean"), 0);

    using ChangeFn = uint16_t (*)(uint64_t, uint64_t, const char*, const char*);
    ASSERT_EQ(Bind<ChangeFn>("SpellAddChangeUdr")(speller, 0xFFFD, "alpha", "beta"), 0);
    // The same pair is refused with 2 under 0xFFFE, although 0xFFFD took it just before.
    EXPECT_EQ(Bind<ChangeFn>("SpellAddChangeUdr")(speller, 0xFFFE, "alpha", "beta"), 2);
    using ListFn = uint16_t (*)(uint64_t, uint64_t, uint16_t, HostWordCheckResult*);
    char strings[64] = {};
    HostWordCheckResult listed = {};
    listed.strings = strings;
    listed.size = sizeof strings;
    ASSERT_EQ(Bind<ListFn>("SpellGetListUdr")(speller, 0xFFFD, 0, &listed), 0);
    // A change pair is listed as two strings, the word and then its replacement, so one pair
    // counts as 2.
    EXPECT_EQ(listed.count, 2);
    EXPECT_STREQ(strings, "alpha");
    // The strings follow one another with a NUL after each: "alpha" takes units 0 to 4 and its NUL
    // 5, so "beta" starts at 6.
    EXPECT_STREQ(strings + 6, "beta");
    EXPECT_EQ(Terminate(), 0);
}

TEST_F(SpellcoreWordOps, TheTeachPathReachesTheRegisteredFakeAndUnloadsIt) {
    SetText("Engine", Windows(VELT_TEACH_FAKE_DIR) + "\\fake_vocabkit.dll");
    // This path differs from the speller's own main dictionary on purpose of the check below,
    // which tells the two apart in openPath.
    SetText("Dictionary", "C:\\teach\\en.lex");
    Start(0x1); // user dictionaries are morphological
    const uint64_t udr = OpenUdr("user.udr");
    ASSERT_EQ(Bind<WordFn>("SpellAddUdr")(speller, udr, "wombat"), 0);
    EXPECT_EQ(log.kind, 103u);
    EXPECT_EQ(log.language, 0x0409);
    EXPECT_EQ(log.calls[4], 1); // Init
    EXPECT_EQ(log.calls[6], 1); // Open with the main dictionary
    // Open receives the path of the main dictionary the speller has open, not the Dictionary value
    // of the registration.
    EXPECT_EQ(std::string(log.openPath), main);
    EXPECT_EQ(log.calls[8], 1);  // AddDlg
    EXPECT_GE(log.calls[10], 1); // GetAddResult
    EXPECT_TRUE(GetModuleHandleA("fake_vocabkit.dll") != nullptr);
    // The user's cancel is no failure.
    log.answer = static_cast<tagVELTErrorCode>(72);
    EXPECT_EQ(Bind<WordFn>("SpellAddUdr")(speller, udr, "wombat"), 0);
    log.answer = VELT_OK;
    ASSERT_EQ(Bind<WordFn>("SpellDelUdr")(speller, udr, "wombat"), 0);
    EXPECT_EQ(log.calls[9], 1); // DelDlg
    EXPECT_EQ(Terminate(), 0);
    EXPECT_EQ(log.destroyed, 1);
    // spellcore.dll itself is still loaded at this point, so it is SpellTerminate that must have
    // released the engine's library.
    EXPECT_EQ(GetModuleHandleA("fake_vocabkit.dll"), nullptr);
}

// The fake teaches as vocabkit does, writing the article into the chosen dictionary: after the
// speller's reopen the word and its forms are accepted, a delete names the taught article as
// FormatArticle writes it, and a clear empties the dictionary and keeps it as its backup.
TEST_F(SpellcoreWordOps, AWordTheFakeTeachesIsAcceptedUntilTheDictionaryIsCleared) {
    SetText("Engine", Windows(VELT_TEACH_FAKE_DIR) + "\\fake_vocabkit.dll");
    SetText("Dictionary", main);
    // Makes the fake save log.taught into the user dictionary when it is asked to add. Without it
    // the fake reports success and the word stays unknown.
    log.writeTaught = 1;
    log.taught = velt::test::MakeArticle("wombat", {velt::test::kDictNoun});
    Start(0x1);
    const uint64_t udr = OpenUdr("user.udr");
    EXPECT_NE(Verify(udr, "wombat"), 0);
    ASSERT_EQ(Bind<WordFn>("SpellAddUdr")(speller, udr, "wombat"), 0);
    EXPECT_EQ(log.written, VELT_OK);
    // "wombats" was never added as such: its acceptance shows that an inflecting article was saved
    // and not a bare word.
    for (const char* form : {"wombat", "wombats"}) {
        SCOPED_TRACE(form);
        EXPECT_EQ(Verify(udr, form), 0);
    }

    ASSERT_EQ(Bind<WordFn>("SpellDelUdr")(speller, udr, "wombat"), 0);
    char formatted[64] = {};
    // Passed by address: it goes in as the size of the buffer.
    uint64_t room = sizeof formatted;
    ASSERT_EQ(FormatArticle(&log.taught, formatted, &room), VELT_OK);
    EXPECT_STREQ(log.dialogWord, formatted);
    EXPECT_EQ(Verify(udr, "wombat"), 0); // the fake's delete dialog deletes nothing

    const std::string file = scratch.file("user.udr");
    const std::string backup = scratch.file("user.bak");
    std::filesystem::remove(Windows(backup)); // the fake's own save made one
    // Taken before the clear, so that the backup can be compared with exactly what the dictionary
    // held.
    const std::string taught = FileBytes(file);
    using ClearFn = uint16_t (*)(uint64_t, uint64_t);
    ASSERT_EQ(Bind<ClearFn>("SpellClearUdr")(speller, udr), 0);
    EXPECT_NE(Verify(udr, "wombat"), 0);
    EXPECT_EQ(FileBytes(backup), taught);
    EXPECT_NE(FileBytes(file), taught);
    EXPECT_EQ(Terminate(), 0);
}

// Two hosts with one user dictionary open: each speller's changes reach the file without taking
// away the other's, and each accepts the other's words once it opens the file again.
TEST_F(SpellcoreWordOps, TwoSpellersOnOneWordListKeepEachOthersWords) {
    Start(0);
    const uint64_t first = speller, firstUdr = OpenUdr("shared.dic");
    Start(0);
    const uint64_t second = speller, secondUdr = OpenUdr("shared.dic");
    const std::string file = scratch.file("shared.dic");
    // Reads the list from the file itself and not through a speller. The extra "\n" flushes a last
    // line that has no line end; carriage returns, blank lines and the "#LID" line are dropped,
    // and sorting makes the order of the entries irrelevant.
    const auto words = [&] {
        std::vector<std::string> out;
        std::string text = FileBytes(file), line;
        for (char c : text + "\n") {
            if (c == '\r') continue;
            if (c != '\n') {
                line += c;
                continue;
            }
            if (!line.empty() && line.rfind("#LID", 0) != 0) out.push_back(line);
            line.clear();
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    // A step names the speller that acts, whether it adds or deletes, the word, and the full list
    // the file must hold afterwards.
    struct Step {
        bool first, add;
        const char* word;
        std::vector<std::string> file;
    } steps[] = {
        {true, true, "grean", {"grean"}},
        {false, true, "walkz", {"grean", "walkz"}},
        {true, false, "grean", {"walkz"}},
        {false, true, "blorf", {"blorf", "walkz"}}, // its copy still held "grean"
        {false, false, "walkz", {"blorf"}},
        {true, true, "zyxt", {"blorf", "zyxt"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.word);
        const uint64_t handle = step.first ? first : second;
        const uint64_t udr = step.first ? firstUdr : secondUdr;
        ASSERT_EQ(Bind<WordFn>(step.add ? "SpellAddUdr" : "SpellDelUdr")(handle, udr, step.word),
                  0);
        EXPECT_EQ(words(), step.file);
    }
    using CloseFn = uint16_t (*)(uint64_t, uint64_t, int32_t);
    for (const uint64_t handle : {first, second}) {
        speller = handle;
        ASSERT_EQ(Bind<CloseFn>("SpellCloseUdr")(handle, handle == first ? firstUdr : secondUdr, 1),
                  0);
        const uint64_t reopened = OpenUdr("shared.dic");
        for (const char* word : {"blorf", "zyxt"})
            EXPECT_EQ(Verify(reopened, word), 0) << word;
        // The second speller deleted this word, so for the first one it is the reopened file that
        // must show it gone.
        EXPECT_NE(Verify(reopened, "walkz"), 0);
        EXPECT_EQ(Terminate(), 0);
    }
    // Checked once more after both spellers have closed and ended: neither may write an older copy
    // of the list back on its way out.
    EXPECT_EQ(words(), (std::vector<std::string>{"blorf", "zyxt"}));
}

// The same through the teach path: the fake teaches as vocabkit does, each time into the file as
// it is now, so two spellers teaching one morphological dictionary keep both words.
TEST_F(SpellcoreWordOps, TwoSpellersTeachingOneDictionaryKeepBothWords) {
    SetText("Engine", Windows(VELT_TEACH_FAKE_DIR) + "\\fake_vocabkit.dll");
    SetText("Dictionary", main);
    log.writeTaught = 1;
    Start(0x1);
    const uint64_t first = speller, firstUdr = OpenUdr("shared.udr");
    Start(0x1);
    const uint64_t second = speller, secondUdr = OpenUdr("shared.udr");
    // One log serves both spellers, so the article to teach is set just before the add that is to
    // save it.
    log.taught = velt::test::MakeArticle("wombat", {velt::test::kDictNoun});
    ASSERT_EQ(Bind<WordFn>("SpellAddUdr")(first, firstUdr, "wombat"), 0);
    ASSERT_EQ(log.written, VELT_OK);
    log.taught = velt::test::MakeArticle("quokka", {velt::test::kDictNoun});
    ASSERT_EQ(Bind<WordFn>("SpellAddUdr")(second, secondUdr, "quokka"), 0);
    ASSERT_EQ(log.written, VELT_OK);
    for (const uint64_t handle : {first, second}) {
        speller = handle;
        // Each speller reopened its own slot after its teach; the first opens the file again.
        using CloseFn = uint16_t (*)(uint64_t, uint64_t, int32_t);
        ASSERT_EQ(Bind<CloseFn>("SpellCloseUdr")(handle, handle == first ? firstUdr : secondUdr, 1),
                  0);
        const uint64_t reopened = OpenUdr("shared.udr");
        // Each speller must accept the word the other one taught, and the plural shows that the
        // article's forms survived the second save.
        for (const char* word : {"wombat", "quokka", "wombats"})
            EXPECT_EQ(Verify(reopened, word), 0) << word;
        EXPECT_EQ(Terminate(), 0);
    }
}

TEST_F(SpellcoreWordOps, WithoutARegistrationMorphologicalDictionariesRefuseAdds) {
    // SetUp deleted the registration and this test writes none, so the speller starts with
    // morphological dictionaries but no teach engine.
    Start(0x1);
    const uint64_t udr = OpenUdr("user.udr");
    // No teach object: the plain path, which a morphological dictionary is not.
    EXPECT_EQ(Bind<WordFn>("SpellAddUdr")(speller, udr, "wombat"), 0x8400);
    EXPECT_EQ(Terminate(), 0);
}

} // namespace
