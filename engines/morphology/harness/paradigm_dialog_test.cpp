// The paradigm dialog as a host sees it: morphcore.dll loaded by its full path, ShowParadigm
// called through the slots, the modal dialog driven by thread timers (each step waits for the
// dialog, looks at its controls and acts), every loop ended by posted messages under a watchdog.
// Screenshots go to the build tree's screenshots folder, named after the test.
#include "engines/morphology/harness/morphcore_host.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/ui/formcontrol.h"
#include "testsupport/fra_fixture.h"
#include "testsupport/ita_fixture.h"
#include "testsupport/screenshot.h"
#include "testsupport/rus_fixture.h"
#include "store/writers/clsaltwriter.h"
#include "testsupport/dictfixture.h"
#include "store/writers/ruslex.h"
#include "testsupport/dialogscript.h"
#include "store/writers/scratch.h"
#include "testsupport/spelldict.h"

namespace {

constexpr UINT kFcmSelectTable = 2999;
constexpr DWORD kWatchdogMs = 30000;

using Script = velt::test::DialogScript;

std::wstring Text(HWND dialog, int id) {
    wchar_t buffer[512] = {};
    GetDlgItemTextW(dialog, id, buffer, 512);
    return buffer;
}
std::wstring Caption(HWND window) {
    wchar_t buffer[512] = {};
    GetWindowTextW(window, buffer, 512);
    return buffer;
}
int ListCount(HWND dialog) {
    return static_cast<int>(SendDlgItemMessageW(dialog, 1002, LB_GETCOUNT, 0, 0));
}
int ListSelection(HWND dialog) {
    return static_cast<int>(SendDlgItemMessageW(dialog, 1002, LB_GETCURSEL, 0, 0));
}
std::string ListItem(HWND dialog, int index) {
    const char* text =
        reinterpret_cast<const char*>(SendDlgItemMessageW(dialog, 1002, LB_GETITEMDATA, index, 0));
    return text && reinterpret_cast<LRESULT>(text) != LB_ERR ? std::string(text) : std::string();
}
int FontWeight(HWND dialog, int id) {
    HFONT font = reinterpret_cast<HFONT>(SendDlgItemMessageW(dialog, id, WM_GETFONT, 0, 0));
    LOGFONTW record = {};
    if (!font || !GetObjectW(font, sizeof record, &record)) return 0;
    return record.lfWeight;
}
// Types a word into the edit box, as the user does (the edit box had the focus last).
void Type(HWND dialog, const wchar_t* word) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(1009, EN_SETFOCUS),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, 1009)));
    SetDlgItemTextW(dialog, 1009, word);
}
void Press(HWND dialog, int id) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}
void ListCommand(HWND dialog, UINT code) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(1002, code),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, 1002)));
}
// The last step of a dialog that shows a table: selecting none clears it (0), then Cancel.
std::function<bool(HWND)> ClearAndClose() {
    return [](HWND dialog) {
        EXPECT_EQ(SendDlgItemMessageW(dialog, 1005, kFcmSelectTable, -1, 0), 0);
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        return true;
    };
}

// The texts of the form control's form cells with their captions, as the control keeps them
// (it lives in this process).
std::vector<std::string> FormTexts(HWND dialog) {
    std::vector<std::string> forms;
    const HWND control = GetDlgItem(dialog, 1005);
    auto* data = reinterpret_cast<FormControlData*>(GetWindowLongPtrA(control, 0));
    EXPECT_NE(data, nullptr);
    if (!data) return forms;
    for (int r = 0; r < data->rows; ++r)
        for (int c = 0; c < data->columns; ++c) {
            const FormCell* cell = formctl::CellAt(data, c, r);
            if (cell->kind == FC_CELL_FORM) forms.push_back(cell->text);
        }
    return forms;
}

std::string ScreenshotPath(const std::string& name) {
    std::string folder = HostWindowsPath(VELT_SCREENSHOT_DIR);
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder + "\\" + name + ".bmp";
}

bool SaveScreenshot(HWND window, const std::string& path) {
    return SaveWindowImage(window, path);
}

std::string TestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

// A step that saves the screenshot once the dialog has painted (a few ticks after it showed).
std::function<bool(HWND)> Screenshot(int* ticks, const std::string& suffix = "") {
    return [ticks, suffix](HWND dialog) {
        if (++*ticks < 4) return false;
        *ticks = 0;
        const std::string path = ScreenshotPath(TestName() + suffix);
        EXPECT_TRUE(SaveScreenshot(dialog, path)) << path;
        std::printf("screenshot: %s\n", path.c_str());
        return true;
    };
}

class ParadigmDialog : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(library_.Load()); }
    void TearDown() override {
        if (engine_) {
            EXPECT_EQ(engine_->Release(), 0u);
        }
    }
    // The English-row dictionary with class alternatives for its nouns and verbs.
    void OpenEnglish(uint16_t uiLangId) {
        velt::test::SpellerDictOptions options;
        velt::test::ClsAltWriter clsAlt;
        clsAlt.SetLangId(1033);
        velt::test::ClsAltRecordDesc record;
        velt::test::ClsAltClassDesc entry{true, {record}};
        clsAlt.AddGroup(velt::test::kDictNoun, {entry, entry});
        clsAlt.AddGroup(velt::test::kDictVerb, {entry, entry});
        options.sections.push_back({"CLSALT", clsAlt.Build()});
        ASSERT_TRUE(velt::test::WriteSpellerDictionary(scratch_.file("en.lex"), options));
        Open(scratch_.file("en.lex"), 0, uiLangId);
    }
    void Open(const std::string& file, uint16_t langId, uint16_t uiLangId) {
        ASSERT_EQ(library_.Make(langId, uiLangId, &engine_), 0);
        const std::u16string path = HostWidePath(file);
        const HostLexDesc desc = {path.c_str(), 0, 1, 0, 0};
        HostLexResult result = {};
        ASSERT_EQ(engine_->OpenDictionary(&desc, &result), 0);
        handle_ = result.handle;
    }
    // ShowParadigm over the text with the caret or selection, the script driving the dialog.
    int32_t Show(const std::u16string& text, uint64_t start, uint64_t length, Script* script,
                 HostReturnBuf* out) {
        const HostInput input = {text.c_str(), text.size(), start, length, &handle_, 1};
        const HostDialogRequest request = {1, nullptr, {0, 0}, {nullptr, nullptr, nullptr}};
        const int32_t answer = velt::test::RunDialogScript(script, kWatchdogMs, 50, [&] {
            return engine_->ShowParadigm(nullptr, &request, &input, out);
        });
        EXPECT_FALSE(script->timedOut) << "the watchdog closed the dialog at step " << script->next;
        return answer;
    }

    velt::test::ScratchDir scratch_;
    MorphcoreLibrary library_;
    HostMorphLib* engine_ = nullptr;
    void* handle_ = nullptr;
};

TEST_F(ParadigmDialog, LooksUpTheWordAtTheSelectionAndAgainOnRequest) {
    OpenEnglish(1033);
    int ticks = 0;
    Script script;
    script.steps = {
        [](HWND dialog) {
            EXPECT_EQ(Caption(dialog).rfind(L"Word Forms: English", 0), 0u) << Caption(dialog);
            EXPECT_EQ(Text(dialog, 1010), L"Loo&ked up:");
            EXPECT_EQ(Text(dialog, 1011), L"Words:");
            EXPECT_EQ(Text(dialog, 1012), L"Word Forms:");
            EXPECT_EQ(Text(dialog, IDOK), L"&Look up");
            EXPECT_EQ(Text(dialog, IDCANCEL), L"Close");
            EXPECT_EQ(Text(dialog, 1009), L"walks");
            EXPECT_EQ(ListCount(dialog), 2);
            EXPECT_EQ(ListSelection(dialog), 0);
            EXPECT_EQ(ListItem(dialog, 0).rfind("walk", 0), 0u);
            EXPECT_EQ(Text(dialog, 1013), L"walk");
            EXPECT_EQ(FontWeight(dialog, 1013), 700);
            // The English row has its paradigm template: the control shows a table, which
            // selecting none clears (0; a control that never got one keeps none: 2).
            EXPECT_EQ(SendDlgItemMessageW(dialog, 1005, kFcmSelectTable, -1, 0), 0);
            return true;
        },
        Screenshot(&ticks),
        [](HWND dialog) {
            // The statics follow the list's selection.
            SendDlgItemMessageW(dialog, 1002, LB_SETCURSEL, 1, 0);
            ListCommand(dialog, LBN_SELCHANGE);
            EXPECT_EQ(Text(dialog, 1013), L"walk");
            SendDlgItemMessageW(dialog, 1002, LB_SETCURSEL, -1, 0);
            ListCommand(dialog, LBN_SELCHANGE);
            EXPECT_EQ(Text(dialog, 1013), L"");
            EXPECT_EQ(Text(dialog, 1014), L"");
            return true;
        },
        [](HWND dialog) {
            // A misspelt word: suggestions under the other labels.
            Type(dialog, L"wlak");
            Press(dialog, IDOK);
            EXPECT_TRUE(IsWindowVisible(dialog));
            EXPECT_EQ(Text(dialog, 1010), L"&Not Found:");
            EXPECT_EQ(Text(dialog, 1011), L"Suggestions:");
            EXPECT_GE(ListCount(dialog), 1);
            bool walk = false;
            for (int i = 0; i < ListCount(dialog); ++i)
                walk = walk || ListItem(dialog, i) == "walk";
            EXPECT_TRUE(walk);
            return true;
        },
        [](HWND dialog) {
            // Neither readings nor suggestions.
            Type(dialog, L"qqqqqqqqqq");
            Press(dialog, IDOK);
            EXPECT_EQ(ListCount(dialog), 1);
            EXPECT_EQ(ListItem(dialog, 0), "\n");
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1002)));
            EXPECT_EQ(Text(dialog, 1013), L"");
            EXPECT_EQ(Text(dialog, 1014), L"");
            return true;
        },
        [](HWND dialog) {
            // Entry notation: the article's form 3; an invalid one is analysed as text.
            Type(dialog, L"walk$10 0 3");
            Press(dialog, IDOK);
            EXPECT_EQ(Text(dialog, 1009), L"walk$10 0 3");
            EXPECT_EQ(ListCount(dialog), 1);
            EXPECT_EQ(Text(dialog, 1013), L"walking");
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 1002)));
            Type(dialog, L"walk$99 0 0");
            Press(dialog, IDOK);
            EXPECT_EQ(Text(dialog, 1010), L"&Not Found:");
            return true;
        },
        [](HWND dialog) {
            // A typed text with a blank is cut there; a double click looks the item up.
            Type(dialog, L"  walks  away ");
            Press(dialog, IDOK);
            EXPECT_EQ(Text(dialog, 1009), L"walks");
            EXPECT_EQ(ListCount(dialog), 2);
            ListCommand(dialog, LBN_SETFOCUS);
            SendDlgItemMessageW(dialog, 1002, LB_SETCURSEL, 1, 0);
            ListCommand(dialog, LBN_DBLCLK);
            EXPECT_TRUE(IsWindowVisible(dialog));
            EXPECT_EQ(Text(dialog, 1009), L"walk");
            EXPECT_EQ(Text(dialog, 1010), L"Loo&ked up:");
            EXPECT_EQ(ListCount(dialog), 2);
            // Enter in the edit box: the dialog manager's default button looks up again.
            Type(dialog, L"wlak");
            SetFocus(GetDlgItem(dialog, 1009));
            PostMessageW(GetDlgItem(dialog, 1009), WM_KEYDOWN, VK_RETURN, 0);
            return true;
        },
        [](HWND dialog) {
            if (Text(dialog, 1010) != L"&Not Found:") return false; // the key not yet handled
            EXPECT_TRUE(IsWindowVisible(dialog));
            EXPECT_GE(ListCount(dialog), 1);
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            return true;
        },
    };
    HostReturnBuf out;
    EXPECT_EQ(Show(u"the walks go", 5, 0, &script, &out), 0);
    EXPECT_EQ(script.next, script.steps.size());
    EXPECT_TRUE(out.IsEmpty());
}

TEST_F(ParadigmDialog, EscapeClosesItAndTheLabelsFollowTheInterfaceLanguage) {
    OpenEnglish(1033);
    struct Row {
        uint16_t ui;
        const wchar_t *caption, *lookedUp, *words, *forms, *lookUp, *close;
    };
    const Row rows[] = {
        {1033, L"Word Forms: ", L"Loo&ked up:", L"Words:", L"Word Forms:", L"&Look up", L"Close"},
        {1031, L"Wortformen: ", L"Suc&hen:", L"Varianten:", L"Wortformen:", L"&Suchen", nullptr},
        {1049, L"\u0424\u043e\u0440\u043c\u044b \u0441\u043b\u043e\u0432\u0430: ",
         L"\u041d\u0430\u0439\u0442\u0438:", L"\u0412\u0430\u0440\u0438\u0430\u043d\u0442\u044b:",
         L"\u0424\u043e\u0440\u043c\u044b \u0441\u043b\u043e\u0432\u0430:",
         L"\u041d\u0430\u0439\u0442\u0438", nullptr},
    };
    for (const Row& row : rows) {
        ASSERT_EQ(engine_->SetOption(2, row.ui), 0);
        Script script;
        script.steps = {[&row](HWND dialog) {
            EXPECT_EQ(Caption(dialog).rfind(row.caption, 0), 0u) << Caption(dialog);
            EXPECT_EQ(Text(dialog, 1010), row.lookedUp);
            EXPECT_EQ(Text(dialog, 1011), row.words);
            EXPECT_EQ(Text(dialog, 1012), row.forms);
            EXPECT_EQ(Text(dialog, IDOK), row.lookUp);
            if (row.close) {
                EXPECT_EQ(Text(dialog, IDCANCEL), row.close);
            }
            EXPECT_FALSE(Text(dialog, IDCANCEL).empty());
            PostMessageW(GetDlgItem(dialog, 1009), WM_KEYDOWN, VK_ESCAPE, 0);
            return true;
        }};
        HostReturnBuf out;
        EXPECT_EQ(Show(u"walk", 0, 4, &script, &out), 0) << row.ui;
        EXPECT_EQ(script.next, 1u);
        EXPECT_TRUE(out.IsEmpty());
    }
}

// The Russian row with its paradigm template: the form control shows a noun's and a verb's
// forms, the descriptions are Russian, the labels those of interface 1049.
TEST_F(ParadigmDialog, ARussianNounAndVerbShowTheirParadigms) {
    velt::test::RusLexBuilder builder;
    builder.SetGroups(velt::test::RusTestGroups());
    builder.AddEntry(velt::test::RusText("лес"), {1, 0, 0});
    builder.AddEntry(velt::test::RusText("чита"), {600, 0, 0});
    builder.common = {velt::test::MakeArticle(velt::test::RusText("и"), {480})};
    ASSERT_EQ(builder.Save(scratch_.file("ru.lex")), VELT_OK);
    Open(scratch_.file("ru.lex"), 1049, 1049);
    int ticks = 0;
    Script script;
    script.steps = {
        [](HWND dialog) {
            EXPECT_EQ(Text(dialog, 1009), L"\u043b\u0435\u0441\u0443"); // лесу
            EXPECT_EQ(Text(dialog, 1013), L"\u043b\u0435\u0441");       // лес
            EXPECT_FALSE(Text(dialog, 1014).empty());
            EXPECT_EQ(Text(dialog, 1010), L"\u041d\u0430\u0439\u0442\u0438:"); // Найти:
            return true;
        },
        Screenshot(&ticks, ".noun"),
        [](HWND dialog) {
            // A table is shown: selecting none clears it (0) instead of keeping none (2).
            EXPECT_EQ(SendDlgItemMessageW(dialog, 1005, kFcmSelectTable, -1, 0), 0);
            Type(dialog, L"\u0447\u0438\u0442\u0430\u0435\u0442"); // читает
            Press(dialog, IDOK);
            EXPECT_EQ(Text(dialog, 1013),
                      L"\u0447\u0438\u0442\u0430\u0442\u044c"); // читать
            EXPECT_FALSE(Text(dialog, 1014).empty());
            return true;
        },
        Screenshot(&ticks, ".verb"),
        ClearAndClose(),
    };
    HostReturnBuf out;
    EXPECT_EQ(Show(u"\u0432 \u043b\u0435\u0441\u0443 ", 3, 0, &script, &out), 0);
    EXPECT_EQ(script.next, script.steps.size());
}

// The dictionary ./build.sh dict converts from OpenCorpora (skipped where it is not built): a
// verb's paradigm with its participles (идти: идущий, шедший).
TEST_F(ParadigmDialog, TheConvertedRussianDictionaryShowsAVerbWithItsParticiples) {
    const std::u16string path = HostWidePath(VELT_RU_LEX);
    if (GetFileAttributesW(reinterpret_cast<const wchar_t*>(path.c_str())) ==
        INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << VELT_RU_LEX << " is not built (./build.sh dict)";
    Open(VELT_RU_LEX, 1049, 1049);
    int ticks = 0;
    Script script;
    script.steps = {
        [](HWND dialog) {
            EXPECT_EQ(Text(dialog, 1009), L"\u0438\u0434\u0442\u0438"); // идти
            EXPECT_EQ(Text(dialog, 1013), L"\u0438\u0434\u0442\u0438"); // идти
            return true;
        },
        [&ticks](HWND dialog) {
            // The real dictionary's first lookup takes a while: paint before the picture.
            if (++ticks < 20) return false;
            ticks = 0;
            RedrawWindow(dialog, nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            return true;
        },
        Screenshot(&ticks),
        [](HWND dialog) {
            // The verb's table is shown: selecting none clears it (0).
            EXPECT_EQ(SendDlgItemMessageW(dialog, 1005, kFcmSelectTable, -1, 0), 0);
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            return true;
        },
    };
    HostReturnBuf out;
    EXPECT_EQ(Show(u"\u0438\u0434\u0442\u0438 ", 0, 0, &script, &out), 0);
    EXPECT_EQ(script.next, script.steps.size());
}

// uk.lex as ./build.sh dict converts it from spell-uk (skipped where it is not built): читати's
// paradigm with its adverbial participles and impersonal form. spell-uk lists the participles
// (читаний, читаючий) as adjectives of their own, so they keep their own adjective table,
// which the window shows when they are looked up; the verb's participle cells stay empty.
TEST_F(ParadigmDialog, TheConvertedUkrainianDictionaryShowsReadingWithItsParticiples) {
    const std::u16string path = HostWidePath(VELT_UK_LEX);
    if (GetFileAttributesW(reinterpret_cast<const wchar_t*>(path.c_str())) ==
        INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << VELT_UK_LEX << " is not built (./build.sh dict)";
    Open(VELT_UK_LEX, 1058, 1033);
    const auto has = [](const std::vector<std::string>& texts, const char* text) {
        for (const std::string& t : texts)
            if (t == text) return true;
        return false;
    };
    // The forms' cells hold the language's code page, 1251.
    const auto cp1251 = [](const wchar_t* word) {
        char buffer[64] = {};
        WideCharToMultiByte(1251, 0, word, -1, buffer, sizeof buffer, nullptr, nullptr);
        return std::string(buffer);
    };
    int ticks = 0;
    Script script;
    script.steps = {
        [](HWND dialog) {
            EXPECT_EQ(Text(dialog, 1009), L"\u0447\u0438\u0442\u0430\u0454");     // читає
            return Text(dialog, 1013) == L"\u0447\u0438\u0442\u0430\u0442\u0438"; // читати
        },
        [&](HWND dialog) {
            const std::vector<std::string> forms = FormTexts(dialog);
            for (const wchar_t* form : {
                     L"\u0447\u0438\u0442\u0430\u044e",                   // читаю
                     L"\u0447\u0438\u0442\u0430\u0442\u0438\u043c\u0443", // читатиму
                     L"\u0447\u0438\u0442\u0430\u0432",                   // читав
                     L"\u0447\u0438\u0442\u0430\u0439",                   // читай
                     L"\u0447\u0438\u0442\u0430\u044e\u0447\u0438",       // читаючи
                     L"\u0447\u0438\u0442\u0430\u0432\u0448\u0438",       // читавши
                     L"\u0447\u0438\u0442\u0430\u043d\u043e",             // читано
                 })
                EXPECT_TRUE(has(forms, cp1251(form).c_str())) << forms.size();
            RedrawWindow(dialog, nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            return true;
        },
        Screenshot(&ticks, ".verb"),
        [&](HWND dialog) {
            EXPECT_EQ(SendDlgItemMessageW(dialog, 1005, kFcmSelectTable, -1, 0), 0);
            Type(dialog, L"\u0447\u0438\u0442\u0430\u043d\u043e\u0433\u043e"); // читаного
            Press(dialog, IDOK);
            EXPECT_EQ(Text(dialog, 1013), L"\u0447\u0438\u0442\u0430\u043d\u0438\u0439");
            const std::vector<std::string> forms = FormTexts(dialog);
            EXPECT_TRUE(has(forms, cp1251(L"\u0447\u0438\u0442\u0430\u043d\u0430").c_str()));
            EXPECT_TRUE(
                has(forms, cp1251(L"\u0447\u0438\u0442\u0430\u043d\u0438\u043c\u0438").c_str()));
            return true;
        },
        Screenshot(&ticks, ".participle"),
        ClearAndClose(),
    };
    HostReturnBuf out;
    EXPECT_EQ(Show(u"\u0447\u0438\u0442\u0430\u0454 ", 0, 0, &script, &out), 0);
    EXPECT_EQ(script.next, script.steps.size());
}

// The Italian row with its paradigm template: a reflexive verb's person forms come with their
// pronouns, "mi " to "si ", before them.
TEST_F(ParadigmDialog, AnItalianReflexiveVerbShowsItsPronouns) {
    velt::test::ItaLexBuilder builder;
    builder.SetGroups(velt::test::ItaTestGroups());
    builder.AddEntry("lav", {100, 0, 0, 16});
    builder.common = {velt::test::MakeArticle("e", {423})};
    ASSERT_EQ(builder.Save(scratch_.file("it.lex")), VELT_OK);
    Open(scratch_.file("it.lex"), 1040, 1033);
    int ticks = 0;
    Script script;
    script.steps = {
        [](HWND dialog) {
            EXPECT_EQ(Text(dialog, 1013), L"lavare");
            EXPECT_FALSE(Text(dialog, 1014).empty());
            const std::vector<std::string> forms = FormTexts(dialog);
            for (const char* person :
                 {"mi lavo", "ti lavi", "si lava", "ci laviamo", "vi lavate", "si lavano"}) {
                bool found = false;
                for (const std::string& form : forms)
                    found = found || form == person;
                EXPECT_TRUE(found) << person;
            }
            return true;
        },
        Screenshot(&ticks),
        ClearAndClose(),
    };
    HostReturnBuf out;
    EXPECT_EQ(Show(u"lavo ", 0, 0, &script, &out), 0);
    EXPECT_EQ(script.next, script.steps.size());
}

// The French row with its paradigm template: a verb whose additional information carries the
// mark shows its second imperative form after the first ("va, vas"); the next verb, without
// the mark, shows its imperative alone (the dialog clears the table before each article).
TEST_F(ParadigmDialog, AFrenchVerbShowsItsImperativeSuffix) {
    velt::test::FraLexBuilder builder;
    builder.SetGroups(velt::test::FraTestGroups());
    builder.AddEntry("v", {251, 0, 0, 0}, velt::test::kImperativeMark);
    builder.AddEntry("aim", {250, 0, 0, 0});
    builder.common = {velt::test::MakeArticle("et", {455})};
    ASSERT_EQ(builder.Save(scratch_.file("fr.lex")), VELT_OK);
    Open(scratch_.file("fr.lex"), 1036, 1033);
    const auto has = [](const std::vector<std::string>& texts, const std::string& text) {
        for (const std::string& t : texts)
            if (t == text) return true;
        return false;
    };
    int ticks = 0;
    Script script;
    script.steps = {
        [&](HWND dialog) {
            EXPECT_EQ(Text(dialog, 1013), L"va");
            EXPECT_TRUE(has(FormTexts(dialog), "va, vas"));
            return true;
        },
        Screenshot(&ticks, ".marked"),
        [&](HWND dialog) {
            EXPECT_EQ(SendDlgItemMessageW(dialog, 1005, kFcmSelectTable, -1, 0), 0);
            Type(dialog, L"aime");
            Press(dialog, IDOK);
            EXPECT_EQ(Text(dialog, 1013), L"aimer");
            const std::vector<std::string> texts = FormTexts(dialog);
            EXPECT_TRUE(has(texts, "aime"));
            for (const std::string& text : texts)
                EXPECT_EQ(text.find(", "), std::string::npos) << text;
            return true;
        },
        Screenshot(&ticks, ".plain"),
        ClearAndClose(),
    };
    HostReturnBuf out;
    EXPECT_EQ(Show(u"va ", 0, 0, &script, &out), 0);
    EXPECT_EQ(script.next, script.steps.size());
}

} // namespace
