// Word forms end to end: docaddin.wll opens morphcore.dll on ru.lex (the real dictionary built
// from OpenCorpora) through the registry, as an installed suite has it, and morphcore's paradigm
// dialog shows the forms of дом, from Simple_WFORM and from the Word macro with the caret in
// «домами». Screenshots go to the build tree's screenshots folder (DocaddinWordForms...).
#include <cstdio>
#include <memory>
#include <functional>
#include <string>

#include "testsupport/dialogscript.h"
#include "testsupport/screenshot.h"
#include "word/docaddin/tests/host/docaddinhost.h"

namespace {

using docaddintest::DocaddinHost;
using docaddintest::WindowsPath;
using docaddintest::WordFormsFn;

constexpr int kWordEdit = 1009;
constexpr int kFormList = 1002;
constexpr int kNormalForm = 1013;

std::wstring Text(HWND dialog, int id) {
    wchar_t buffer[512] = {};
    GetDlgItemTextW(dialog, id, buffer, 512);
    return buffer;
}

class EndToEnd : public DocaddinHost {
protected:
    void SetUp() override {
        DocaddinHost::SetUp();
        const std::string dictionary = WindowsPath(VELT_RU_LEX);
        if (GetFileAttributesA(dictionary.c_str()) == INVALID_FILE_ATTRIBUTES)
            GTEST_SKIP() << "no ru.lex: ./build.sh dict builds it";
        const std::string key = "SOFTWARE\\Tervalonic\\Morph\\1049";
        registration.String(HKEY_LOCAL_MACHINE, key, "Engine", WindowsPath(VELT_MORPHCORE_PATH));
        registration.String(HKEY_LOCAL_MACHINE, key, "Dictionary", dictionary);
    }

    // The steps: the dialog shows дом's forms, a screenshot once it has painted, then Close.
    velt::test::DialogScript FormsOfDom(const std::string& shot, int* rows) {
        velt::test::DialogScript script;
        auto ticks = std::make_shared<int>(0);
        script.steps = {
            [rows](HWND dialog) {
                EXPECT_EQ(Text(dialog, kWordEdit), L"домами");
                EXPECT_EQ(Text(dialog, kNormalForm), L"дом");
                *rows = static_cast<int>(SendDlgItemMessageW(dialog, kFormList, LB_GETCOUNT, 0, 0));
                return true;
            },
            [ticks, shot](HWND dialog) {
                if (++*ticks < 4) return false;
                const std::string path = ScreenshotPath(shot);
                EXPECT_TRUE(SaveWindowImage(dialog, path)) << path;
                std::printf("screenshot: %s\n", path.c_str());
                return true;
            },
            [](HWND dialog) {
                PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                return true;
            },
        };
        return script;
    }
};

TEST_F(EndToEnd, SimpleWformShowsTheFormsOfDom) {
    int rows = 0;
    velt::test::DialogScript script = FormsOfDom("DocaddinWordForms.Simple", &rows);
    const int32_t code = velt::test::RunDialogScript(&script, 60000, 50, [&] {
        return Bind<WordFormsFn>("Simple_WFORM")(nullptr, L"домами", 1049, 1049);
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(script.next, script.steps.size());
    EXPECT_GE(rows, 1);
}

TEST_F(EndToEnd, TheWordMacroShowsTheSameDialogForTheWordAtTheCaret) {
    Attach("Paradigm");
    stand.languageName = u"Russian";
    stand.selectionLanguage = u"Russian";
    stand.wordWindow = 0;
    stand.SetText(u"Между домами росли старые липы.\r");
    ASSERT_EQ(host->AutoOpen(3), 1);
    stand.Doc().selection = {9, 9}; // inside «домами»
    int rows = 0;
    velt::test::DialogScript script = FormsOfDom("DocaddinWordForms.Word", &rows);
    velt::test::RunDialogScript(&script, 60000, 50, [&] {
        Run("VELT_WordForms");
        return 0;
    });
    EXPECT_EQ(script.next, script.steps.size());
    EXPECT_GE(rows, 1);
    EXPECT_EQ(stand.Doc().selection.start, 6); // the caret at the word's start
    ASSERT_EQ(host->AutoRemove(), 1);
}

} // namespace
