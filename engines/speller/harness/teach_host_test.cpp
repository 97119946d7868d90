// Teaching Russian words through spellcore.dll as a host does, over the real teach engine: the
// teach registration names vocabkit_scripted.dll (vocabkit with a stand-in for the dialogs'
// user) and ru.lex; SpellAddUdr teaches each new word into a morphological user dictionary,
// SpellCheck then accepts its forms and still refuses a wrong one, the suggestions for the
// wrong one offer a taught form, and SpellDelUdr makes the forms unknown again. The fake
// vocabkit's tests (wordops_host_test.cpp) keep the refusals and the cancel path.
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

#include "engines/teach/harness/scripted/scriptlog.h"
#include "testsupport/scratch.h"

namespace {

struct TeachCheckInput {
    uint16_t length, mains, users, state;
    const char* text;
    const uint64_t* mainList;
    const uint64_t* userList;
};
struct TeachCheckResult {
    uint16_t position, length, status, count, used, size;
    char* strings;
    uint8_t* ratings;
    uint16_t ratingsSize;
};
struct TeachMdr {
    uint64_t handle;
    uint16_t language;
    uint64_t exclusion;
};
struct TeachStart {
    uint32_t size, flags;
    uint64_t module;
    const char* firstPath;
    const char* secondPath;
    uint32_t value;
};

constexpr char kTeachKey[] = "SOFTWARE\\Tervalonic\\Teach\\1049";
const uint8_t kChars[11] = {0, '-', 0x1F, 0x1E, 0x97, 0x96, 0x85, 0x0B, 0, 0x0D, 0};
constexpr uint16_t kSpellOk = 0;

std::string Windows(const std::string& path) {
    std::string out = (!path.empty() && path[0] == '/') ? "Z:" + path : path;
    for (char& c : out)
        if (c == '/') c = '\\';
    return out;
}

std::string FileBytes(const std::string& path) {
    std::ifstream file(Windows(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// UTF-8 to the host's code page 1251.
std::string Ansi(const std::string& utf8) {
    wchar_t wide[128] = {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), static_cast<int>(utf8.size()),
                                      wide, 127);
    char text[128] = {};
    const int m = WideCharToMultiByte(1251, 0, wide, n, text, sizeof text - 1, nullptr, nullptr);
    return std::string(text, static_cast<size_t>(m));
}

void SetTeachValue(const char* name, const std::string& text) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kTeachKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>(text.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

struct TaughtWord {
    const char* taught;
    uint16_t node;
    const char* lemma;
    std::vector<const char*> forms;
    const char* wrong;
};

const std::vector<TaughtWord>& RussianTable() {
    static const std::vector<TaughtWord> table = {
        {"гуглить", 31, "гуглить",
         {"гуглю", "гуглишь", "гуглит", "гуглим", "гуглите", "гуглят", "гуглил", "гуглила",
          "гуглили", "гугли"},
         "гуглешь"},
        {"лайкнул", 30, "лайкнуть",
         {"лайкну", "лайкнешь", "лайкнет", "лайкнем", "лайкнете", "лайкнут", "лайкнула",
          "лайкнули", "лайкни"},
         "лайкнит"},
        {"стримить", 31, "стримить",
         {"стримлю", "стримишь", "стримит", "стримят", "стримил", "стримили"}, "стримю"},
        {"лайкать", 31, "лайкать",
         {"лайкаю", "лайкаешь", "лайкает", "лайкают", "лайкал", "лайкай"}, "лайкаит"},
        {"хайповый", 28, "хайповый",
         {"хайповая", "хайповое", "хайповые", "хайпового", "хайповой", "хайповому", "хайповым",
          "хайповую", "хайповыми", "хайповых"},
         "хайповыя"},
        {"хейтер", 3, "хейтер",
         {"хейтера", "хейтеру", "хейтером", "хейтере", "хейтеры", "хейтеров", "хейтерам",
          "хейтерами", "хейтерах"},
         "хейтерей"},
        {"хештеги", 4, "хештег",
         {"хештег", "хештега", "хештегу", "хештегом", "хештеге", "хештегов", "хештегам",
          "хештегами"},
         "хештегы"},
        {"лайфхак", 4, "лайфхак",
         {"лайфхака", "лайфхаку", "лайфхаком", "лайфхаке", "лайфхаки", "лайфхаков"}, "лайфхакы"},
        {"эсэмэска", 7, "эсэмэска",
         {"эсэмэски", "эсэмэске", "эсэмэску", "эсэмэской", "эсэмэсок", "эсэмэскам",
          "эсэмэсками"},
         "эсэмэсков"},
        {"криптовалюта", 7, "криптовалюта",
         {"криптовалюты", "криптовалюте", "криптовалюту", "криптовалютой", "криптовалют",
          "криптовалютам"},
         "криптовалютов"},
    };
    return table;
}

class SpellcoreTeach : public ::testing::Test {
protected:
    void SetUp() override {
        lex_ = VELT_RU_LEX;
        if (!std::filesystem::exists(lex_)) GTEST_SKIP() << "ru.lex is not built (./build.sh dict)";
        module_ = LoadLibraryA(Windows(VELT_SPELLCORE_PATH).c_str());
        ASSERT_NE(module_, nullptr);
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, kTeachKey);
        SetTeachValue("Engine", Windows(VELT_VOCABKIT_SCRIPTED_PATH));
        SetTeachValue("Dictionary", Windows(lex_));
        char address[32];
        std::snprintf(address, sizeof address, "%llx",
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&script_)));
        _putenv_s("VELT_SCRIPTED_TEACH_LOG", address);
        using VeltInitFn = uint16_t (*)(uint64_t*, const void*, uint16_t, uint16_t,
                                        const TeachStart*);
        using OpenMdrFn = uint16_t (*)(uint64_t, const char*, const char*, int32_t, int32_t,
                                       uint16_t, TeachMdr*);
        // Start flag 1: the user dictionaries are morphological.
        TeachStart start = {sizeof start, 0x1, 0, nullptr, nullptr, 0};
        ASSERT_EQ(Bind<VeltInitFn>("SpellVeltInit")(&speller_, kChars, 0x0419, 0, &start), 0);
        ASSERT_EQ(Bind<OpenMdrFn>("SpellOpenMdr")(speller_, Windows(lex_).c_str(), nullptr, 0, 0,
                                                  0, &mdr_),
                  0);
        using OpenUdrFn = uint16_t (*)(uint64_t, const char*, int32_t, uint16_t, uint64_t*,
                                       uint32_t*);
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
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, kTeachKey);
        _putenv_s("VELT_SCRIPTED_TEACH_LOG", "");
        if (module_) FreeLibrary(module_);
        EXPECT_EQ(GetModuleHandleA("vocabkit_scripted.dll"), nullptr);
    }
    template <class F> F Bind(const char* name) {
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    }
    // Command 1 over the main and the user dictionary: 0 when the word is accepted.
    uint16_t Verify(const std::string& text, uint16_t command = 1) {
        using CheckFn = uint16_t (*)(uint64_t, uint16_t, const TeachCheckInput*,
                                     TeachCheckResult*);
        TeachCheckInput input = {static_cast<uint16_t>(text.size()), 1, 1, 0, text.data(),
                                 &mdr_.handle, &udr_};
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

    std::string lex_;
    velt::test::ScratchDir scratch_;
    HMODULE module_ = nullptr;
    uint64_t speller_ = 0;
    uint64_t udr_ = 0;
    TeachMdr mdr_ = {};
    TeachCheckResult result_ = {};
    char strings_[1024] = {};
    ScriptedTeachLog script_ = {};
};

TEST_F(SpellcoreTeach, NewRussianWordsAreTaughtAcceptedSuggestedAndTakenOutAgain) {
    int adds = 0;
    for (const TaughtWord& row : RussianTable()) {
        SCOPED_TRACE(row.taught);
        for (const char* form : row.forms) EXPECT_NE(Verify(Ansi(form)), kSpellOk) << form;
        script_.node = row.node;
        ASSERT_EQ(Word("SpellAddUdr", Ansi(row.taught)), kSpellOk);
        EXPECT_EQ(script_.adds, ++adds);
        EXPECT_EQ(script_.writeAnswer, 0);
        EXPECT_EQ(std::string(script_.lemma), Ansi(row.lemma));
        for (const char* form : row.forms) EXPECT_EQ(Verify(Ansi(form)), kSpellOk) << form;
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
        for (const char* form : row.forms) EXPECT_NE(Verify(Ansi(form)), kSpellOk) << form;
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
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 131 + 7) & 0xFF);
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

} // namespace
