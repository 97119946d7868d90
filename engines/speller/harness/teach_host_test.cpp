// Teaching words through spellcore.dll as a host does, over the real teach engine: the
// teach registration names vocabkit_scripted.dll (vocabkit with a stand-in for the dialogs'
// user) and ru.lex; SpellAddUdr teaches each new word into a morphological user dictionary,
// SpellCheck then accepts its forms and still refuses a wrong one, the suggestions for the
// wrong one offer a taught form, and SpellDelUdr makes the forms unknown again. The same path
// runs once more through the built vocabkit.dll itself, its own dialogs answered by a timer, for
// Russian over ru.lex and for Ukrainian over uk.lex. The fake vocabkit's tests
// (wordops_host_test.cpp) keep the refusals and the cancel path.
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
#include "testsupport/editorplayer.h"
#include "engines/teach/harness/scripted/api/scriptlog.h"
#include "testsupport/newwords.h"
#include "store/writers/scratch.h"

namespace {

constexpr uint16_t kSpellOk = 0;
constexpr int kDeleteButton = 1046; // the delete dialog's "Delete"

// UTF-8 to the host's code page 1251.
std::string Ansi(const std::string& utf8) {
    wchar_t wide[128] = {};
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), static_cast<int>(utf8.size()), wide, 127);
    char text[128] = {};
    const int m = WideCharToMultiByte(1251, 0, wide, n, text, sizeof text - 1, nullptr, nullptr);
    return std::string(text, static_cast<size_t>(m));
}

using velt::test::RussianTable;
using velt::test::TaughtWord;

class SpellcoreTeach : public ::testing::Test {
protected:
    void SetUp() override {
        lex_ = Lex();
        if (!std::filesystem::exists(lex_))
            GTEST_SKIP() << lex_ << " is not built (./build.sh dict)";
        teachKey_ = "SOFTWARE\\Tervalonic\\Teach\\" + std::to_string(Language());
        module_ = LoadLibraryA(Windows(VELT_SPELLCORE_PATH).c_str());
        ASSERT_NE(module_, nullptr);
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, teachKey_.c_str());
        SetText("Engine", Windows(Engine()));
        SetText("Dictionary", Windows(lex_));
        char address[32];
        std::snprintf(address, sizeof address, "%llx",
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&script_)));
        _putenv_s("VELT_SCRIPTED_TEACH_LOG", address);
        using VeltInitFn =
            uint16_t (*)(uint64_t*, const void*, uint16_t, uint16_t, const HostWordStart*);
        using OpenMdrFn = uint16_t (*)(uint64_t, const char*, const char*, int32_t, int32_t,
                                       uint16_t, HostWordMdr*);
        // Start flag 1: the user dictionaries are morphological.
        HostWordStart start = {sizeof start, 0x1, 0, nullptr, nullptr, 0};
        ASSERT_EQ(
            Bind<VeltInitFn>("SpellVeltInit")(&speller_, kHostSpecialChars, Language(), 0, &start),
            0);
        ASSERT_EQ(Bind<OpenMdrFn>("SpellOpenMdr")(speller_, Windows(lex_).c_str(), nullptr, 0, 0, 0,
                                                  &mdr_),
                  0);
        using OpenUdrFn =
            uint16_t (*)(uint64_t, const char*, int32_t, uint16_t, uint64_t*, uint32_t*);
        uint32_t readOnly = 0;
        ASSERT_EQ(Bind<OpenUdrFn>("SpellOpenUdr")(speller_,
                                                  Windows(scratch_.file("user.udr")).c_str(), 1,
                                                  0xFFFE, &udr_, &readOnly),
                  0);
    }
    void TearDown() override {
        if (speller_) {
            using TerminateFn = uint16_t (*)(uint64_t, int32_t);
            EXPECT_EQ(Bind<TerminateFn>("SpellTerminate")(speller_, 0), 0);
        }
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, teachKey_.c_str());
        _putenv_s("VELT_SCRIPTED_TEACH_LOG", "");
        if (module_) FreeLibrary(module_);
        EXPECT_EQ(GetModuleHandleA("vocabkit_scripted.dll"), nullptr);
        EXPECT_EQ(GetModuleHandleA("vocabkit.dll"), nullptr);
    }
    // The teach library the registration names, the language and its main dictionary.
    virtual std::string Engine() const { return VELT_VOCABKIT_SCRIPTED_PATH; }
    virtual uint16_t Language() const { return 0x0419; }
    virtual std::string Lex() const { return VELT_RU_LEX; }
    void SetText(const char* name, const std::string& text) {
        SetTeachValue(teachKey_.c_str(), name, text);
    }
    template <class F> F Bind(const char* name) {
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    }
    // Command 1 over the main and the user dictionary: 0 when the word is accepted.
    uint16_t Verify(const std::string& text, uint16_t command = 1) {
        using CheckFn =
            uint16_t (*)(uint64_t, uint16_t, const HostWordCheckInput*, HostWordCheckResult*);
        HostWordCheckInput input = {
            static_cast<uint16_t>(text.size()), 1, 1, 0, text.data(), &mdr_.handle, &udr_};
        result_ = {};
        std::memset(strings_, 0, sizeof strings_);
        result_.strings = strings_;
        result_.size = sizeof strings_;
        const uint16_t status = Bind<CheckFn>("SpellCheck")(speller_, command, &input, &result_);
        return status ? status : result_.status;
    }
    std::vector<std::string> Suggestions(const std::string& text) {
        EXPECT_EQ(Verify(text, 3), 0);
        std::vector<std::string> out;
        for (size_t at = 0, i = 0; i < result_.count && at < sizeof strings_;
             ++i, at += std::strlen(strings_ + at) + 1)
            out.emplace_back(strings_ + at);
        return out;
    }
    uint16_t Word(const char* name, const std::string& word) {
        using WordFn = uint16_t (*)(uint64_t, uint64_t, const char*);
        return Bind<WordFn>(name)(speller_, udr_, word.c_str());
    }

    std::string lex_, teachKey_;
    velt::test::ScratchDir scratch_;
    HMODULE module_ = nullptr;
    uint64_t speller_ = 0;
    uint64_t udr_ = 0;
    HostWordMdr mdr_ = {};
    HostWordCheckResult result_ = {};
    char strings_[1024] = {};
    ScriptedTeachLog script_ = {};
};

TEST_F(SpellcoreTeach, NewRussianWordsAreTaughtAcceptedSuggestedAndTakenOutAgain) {
    int adds = 0;
    for (const TaughtWord& row : RussianTable()) {
        SCOPED_TRACE(row.taught);
        for (const char* form : row.forms)
            EXPECT_NE(Verify(Ansi(form)), kSpellOk) << form;
        script_.node = row.node;
        // The user takes the row's lemma among the three best candidates, as the engine's own
        // table test asks of the ranking.
        const std::string lemma = Ansi(row.lemma);
        std::snprintf(script_.want, sizeof script_.want, "%s", lemma.c_str());
        ASSERT_EQ(Word("SpellAddUdr", Ansi(row.taught)), kSpellOk);
        EXPECT_EQ(script_.adds, ++adds);
        EXPECT_EQ(script_.writeAnswer, 0);
        EXPECT_EQ(std::string(script_.lemma), Ansi(row.lemma));
        for (const char* form : row.forms)
            EXPECT_EQ(Verify(Ansi(form)), kSpellOk) << form;
        EXPECT_NE(Verify(Ansi(row.wrong)), kSpellOk) << row.wrong;
    }

    // The suggestions for a wrong form, with the user dictionaries asked too, offer the taught
    // one.
    using OptionsFn = uint16_t (*)(uint64_t, uint32_t);
    ASSERT_EQ(Bind<OptionsFn>("SpellOptions")(speller_, 0x1), 0);
    const struct {
        const char* wrong;
        const char* taught;
    } suggested[] = {{"гуглешь", "гуглишь"}, {"стримю", "стримлю"}, {"хештегы", "хештеги"}};
    for (const auto& s : suggested) {
        const std::vector<std::string> offered = Suggestions(Ansi(s.wrong));
        EXPECT_NE(std::find(offered.begin(), offered.end(), Ansi(s.taught)), offered.end())
            << s.wrong;
    }

    for (const TaughtWord& row : RussianTable()) {
        SCOPED_TRACE(row.taught);
        ASSERT_EQ(Word("SpellDelUdr", Ansi(row.taught)), kSpellOk)
            << "dialogs " << script_.deletes << ", word " << script_.word << ", explained "
            << script_.explainAnswer << " into " << script_.candidates << ", filtered "
            << script_.filtrateAnswer << " to " << script_.selected << ", written "
            << script_.writeAnswer;
        EXPECT_EQ(script_.writeAnswer, 0);
        for (const char* form : row.forms)
            EXPECT_NE(Verify(Ansi(form)), kSpellOk) << form;
    }
}

TEST_F(SpellcoreTeach, AWordTooLongForTheEngineLeavesTheDictionaryAlone) {
    const std::string file = scratch_.file("user.udr");
    const std::string before = FileBytes(file);
    const std::string word(64, '\xE0'); // 64 letters а
    EXPECT_EQ(Word("SpellAddUdr", word), 0x8F00);
    EXPECT_EQ(script_.adds, 0); // vocabkit was not asked
    EXPECT_EQ(FileBytes(file), before);
}

TEST_F(SpellcoreTeach, AFileReplacedByGarbageBeforeTheTeachCallStaysAsItIs) {
    const std::string file = scratch_.file("user.udr"), backup = scratch_.file("user.bak");
    std::string garbage(700, '\0');
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 131 + 7) & 0xFF);
    {
        std::ofstream out(Windows(file), std::ios::binary | std::ios::trunc);
        out << garbage;
    }
    const std::string saved = FileBytes(backup);
    script_.node = 31;
    EXPECT_NE(Word("SpellAddUdr", Ansi("гуглить")), kSpellOk);
    EXPECT_EQ(FileBytes(file), garbage);
    EXPECT_EQ(FileBytes(backup), saved);
    EXPECT_NE(Verify(Ansi("гуглишь")), kSpellOk);
}

// A word the teach path could not save is SpellAddUdr's failure: the user dictionary made
// read-only, or held open by another program that shares no deletion (the save cannot replace
// it), stays byte for byte as it was and the word unknown; once the fault is gone the same add
// teaches it.
TEST_F(SpellcoreTeach, AWordTheTeachPathCouldNotSaveIsAFailureAndARetryTeachesIt) {
    const std::string file = Windows(scratch_.file("user.udr"));
    for (const bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "read-only" : "held open");
        const std::string before = FileBytes(file);
        HANDLE held = INVALID_HANDLE_VALUE;
        if (readOnly) {
            ASSERT_TRUE(SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY));
        } else {
            held = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               0, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
        }
        const std::string word = readOnly ? "гуглить" : "стримить";
        const std::string form = readOnly ? "гуглишь" : "стримишь";
        script_.node = 31;
        std::snprintf(script_.want, sizeof script_.want, "%s", Ansi(word).c_str());
        EXPECT_NE(Word("SpellAddUdr", Ansi(word)), kSpellOk);
        EXPECT_NE(script_.writeAnswer, 0) << "the engine was asked and refused";
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        if (readOnly) {
            ASSERT_TRUE(SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL));
        }
        EXPECT_EQ(FileBytes(file), before);
        EXPECT_NE(Verify(Ansi(form)), kSpellOk) << "not reported as learnt";
        EXPECT_EQ(Word("SpellAddUdr", Ansi(word)), kSpellOk) << "the retry";
        EXPECT_EQ(Verify(Ansi(form)), kSpellOk);
        EXPECT_NE(FileBytes(file), before);
    }
}

// The built vocabkit.dll itself, registered for 1049 with ru.lex: spellcore's teach path runs
// its automatic add and delete dialogs, and a timer answers a dialog that shows with its
// selected reading (Add, or Delete). The library is built beside the scripted one.
class SpellcoreRealTeach : public SpellcoreTeach {
protected:
    std::string Engine() const override {
        const std::string scripted = VELT_VOCABKIT_SCRIPTED_PATH;
        return scripted.substr(0, scripted.find_last_of('/') + 1) + "vocabkit.dll";
    }
    // The word operation with the user playing on a dialog that shows: its button pressed.
    uint16_t Answered(const char* name, const std::string& word, int button, bool* shown) {
        *shown = false;
        return editorplayer::Run(
            [&](HWND dialog) {
                *shown = true;
                SetFocus(GetDlgItem(dialog, 1500)); // out of the word box: Enter adds
                editorplayer::Press(dialog, button);
            },
            [&] { return Word(name, word); });
    }
};

TEST_F(SpellcoreRealTeach, AnInventedNounIsTaughtAcceptedInAnotherFormAndRemoved) {
    ASSERT_TRUE(std::filesystem::exists(Engine())) << Engine();
    const std::string file = scratch_.file("user.udr");
    for (const char* form : {"куздра", "куздрой", "куздру"})
        ASSERT_NE(Verify(Ansi(form)), kSpellOk) << form;
    const std::string before = FileBytes(file);
    bool shown = false;
    ASSERT_EQ(Answered("SpellAddUdr", Ansi("куздра"), IDOK, &shown), kSpellOk);
    EXPECT_NE(GetModuleHandleA("vocabkit.dll"), nullptr) << "the teach path loaded the library";
    // Forms every reading of a noun in -а has, whichever the dialog had selected.
    for (const char* form : {"куздрой", "куздру"})
        EXPECT_EQ(Verify(Ansi(form)), kSpellOk) << form << (shown ? " (dialog answered)" : "");
    EXPECT_NE(Verify(Ansi("куздрох")), kSpellOk) << "a form no reading has";
    EXPECT_NE(FileBytes(file), before) << "the reading was saved";
    ASSERT_EQ(Answered("SpellDelUdr", Ansi("куздра"), kDeleteButton, &shown), kSpellOk);
    for (const char* form : {"куздра", "куздрой", "куздру"})
        EXPECT_NE(Verify(Ansi(form)), kSpellOk) << form;
}

// The same through vocabkit.dll registered for 1058 with uk.lex: an invented noun in -а.
class SpellcoreRealTeachUkrainian : public SpellcoreRealTeach {
protected:
    uint16_t Language() const override { return 0x0422; }
    std::string Lex() const override { return VELT_UK_LEX; }
};

TEST_F(SpellcoreRealTeachUkrainian, AnInventedNounIsTaughtAcceptedInAnotherFormAndRemoved) {
    ASSERT_TRUE(std::filesystem::exists(Engine())) << Engine();
    for (const char* form : {"кузябра", "кузяброю", "кузябру"})
        ASSERT_NE(Verify(Ansi(form)), kSpellOk) << form;
    bool shown = false;
    ASSERT_EQ(Answered("SpellAddUdr", Ansi("кузябра"), IDOK, &shown), kSpellOk);
    for (const char* form : {"кузяброю", "кузябру", "кузябрі"})
        EXPECT_EQ(Verify(Ansi(form)), kSpellOk) << form << (shown ? " (dialog answered)" : "");
    EXPECT_NE(Verify(Ansi("кузяброх")), kSpellOk) << "a form no reading has";
    ASSERT_EQ(Answered("SpellDelUdr", Ansi("кузябра"), kDeleteButton, &shown), kSpellOk);
    for (const char* form : {"кузябра", "кузяброю"})
        EXPECT_NE(Verify(Ansi(form)), kSpellOk) << form;
}

} // namespace
