// The word-list editor as the manager runs it: a thread timer plays the user on the shown dialog
// (edits, OK, Cancel) and a watchdog ends a dialog left open with an answer no test expects. The
// list file is checked byte for byte after each run.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>

#include "base/ui/controls.h"
#include "testsupport/screenshot.h"
#include "engines/teach/dialog/teachids.h"
#include "testsupport/editorplayer.h"
#include "engines/teach/dialog/wordlisteditor.h"
#include "store/vocabulary.h"
#include "store/vocmanager.h"
#include "testsupport/faultseam.h"
#include "store/writers/scratch.h"
#include "testsupport/winepath.h"

namespace {

using editorplayer::kWatchdog;
using editorplayer::Press;

// Not cleared by SetUp in this file, so a test that counts beeps sets it to zero itself before the
// run.
int g_beeps = 0;
void CountBeep(UINT) {
    ++g_beeps;
}

// The top-level window whose title names the file and the notepad.
HWND g_found = nullptr;
// Carries the wanted text from NotepadOf to the enumeration callback, and g_found carries the
// window back.
const char* g_wanted = nullptr;
BOOL CALLBACK MatchTitle(HWND window, LPARAM) {
    char title[256] = {};
    GetWindowTextA(window, title, sizeof title);
    char name[32] = {};
    GetClassNameA(window, name, sizeof name);
    // The window class is compared as well as the title. Another program that merely has the
    // file's name in its title is not taken for the notepad.
    if (std::strstr(title, g_wanted) && std::strcmp(name, "Notepad") == 0) {
        g_found = window;
        return FALSE;
    }
    return TRUE;
}
// Clears the last result first, so a window found by an earlier call is not returned again. The
// result of EnumWindows is of no use here: it is also FALSE when the callback stops at a match.
HWND NotepadOf(const char* file) {
    g_found = nullptr;
    g_wanted = file;
    EnumWindows(&MatchTitle, 0);
    return g_found;
}

// Setting the text by program does not count as an edit by the user and leaves the modify flag
// clear. The flag is therefore set after the text; in the other order it would be lost, and OK
// would see an unchanged list.
void Type(HWND dialog, const wchar_t* text) {
    HWND edit = GetDlgItem(dialog, IDC_VOC_LIST);
    SetWindowTextW(edit, text);
    SendMessageW(edit, EM_SETMODIFY, TRUE, 0);
}

class WordListEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        VocMasterParams params = {};
        ASSERT_EQ(CreateVocMaster(nullptr, &master_, 0x0419, ui_, &params), VELT_OK);
        path_ = Windows(dir_.file("user.txt"));
        previousBeep_ = SetWarningBeep(&CountBeep);
    }
    void TearDown() override {
        SetWarningBeep(previousBeep_);
        if (master_) master_->Release();
    }
    // Binary mode keeps the line ends and the 1251 bytes as given, and opening the file discards
    // its former content.
    void WriteList(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
    // A missing file gives an empty string, the same as an empty one; where the difference
    // matters, the tests ask whether the file exists.
    std::string Bytes(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Runs the editor with the step played on its dialog.
    tagVELTErrorCode Run(uint32_t mode, std::function<void(HWND)> step) {
        // The descriptor and the call stay in this frame, which outlives the modal dialog. A
        // dialog ended by the watchdog returns a code other than VELT_OK, so the caller's check
        // fails instead of the test hanging.
        velt::tagVocDescriptor voc = {};
        voc.size = sizeof voc;
        voc.path = path_.c_str();
        voc.type = velt::kVocTypeWordList;
        const VocMasterDialogCall call = {static_cast<CSYS_VocMaster*>(master_), &voc, nullptr,
                                          nullptr, mode};
        const tagVELTErrorCode result =
            editorplayer::Run(std::move(step), [&] { return RunWordListEditor(call); });
        return result;
    }

    WarningBeepFunc previousBeep_ = nullptr;
    uint16_t ui_ = 0x0409;
    CSYS_IVocMaster* master_ = nullptr;
    velt::test::ScratchDir dir_;
    std::string path_;
};

TEST_F(WordListEditorTest, OkSavesAndKeepsTheOldListAsBak) {
    WriteList("alpha\r\nbeta\r\n");
    std::wstring shown;
    ASSERT_EQ(Run(kVocEditAll,
                  [&](HWND d) {
                      wchar_t text[64] = {};
                      GetDlgItemTextW(d, IDC_VOC_LIST, text, 64);
                      shown = text;
                      Type(d, L"alpha\r\nbeta\r\ngamma\r\n");
                      Press(d, IDOK);
                  }),
              VELT_OK);
    EXPECT_EQ(shown, L"alpha\r\nbeta\r\n");
    EXPECT_EQ(Bytes(path_), "alpha\r\nbeta\r\ngamma\r\n");
    EXPECT_EQ(Bytes(Windows(dir_.file("user.bak"))), "alpha\r\nbeta\r\n");
}

TEST_F(WordListEditorTest, CancelAndUnchangedOkLeaveTheListAlone) {
    const std::string list = "\xE4\xEE\xEC\r\nalpha\r\n"; // дом in 1251
    for (const int button : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(button);
        WriteList(list);
        ASSERT_EQ(Run(kVocEditAll,
                      [&](HWND d) {
                          // Just the Cancel round changes the text. The OK round leaves the modify
                          // flag clear, so neither may write the list or create a backup.
                          if (button == IDCANCEL) Type(d, L"changed\r\n");
                          Press(d, button);
                      }),
                  VELT_OK);
        EXPECT_EQ(Bytes(path_), list);
        EXPECT_FALSE(std::filesystem::exists(dir_.file("user.bak")));
    }
}

// The letter é has no place in code page 1251, so saving in the list's own encoding would lose it.
// The file must become UTF-16 with a byte order mark.
TEST_F(WordListEditorTest, TextTheCodePageCannotHoldIsSavedAsUtf16) {
    WriteList("\xE4\xEE\xEC\r\n");
    ASSERT_EQ(Run(kVocEditAll,
                  [&](HWND d) {
                      Type(d, L"\x0434\x043E\x043C\r\ncaf\x00E9\r\n"); // дом, café
                      Press(d, IDOK);
                  }),
              VELT_OK);
    const std::wstring expected = L"\xFEFF\x0434\x043E\x043C\r\ncaf\x00E9\r\n";
    // Compares raw bytes, two for each character: the mark, 5 characters of the first line and 6
    // of the second make 12 characters, or 24 bytes. This relies on a 2-byte wchar_t.
    EXPECT_EQ(Bytes(path_),
              std::string(reinterpret_cast<const char*>(expected.c_str()), expected.size() * 2));
    // The core's word-list reader takes the UTF-16 list: both words are found.
    CVELT_IVocManager* lists = nullptr;
    ASSERT_EQ(CreateCommonManager(nullptr, &lists, nullptr), VELT_OK);
    const tagVocSpec vocFile{VELT_VOC_KIND_LIST, 4, path_.c_str(), nullptr};
    tagVocStatInfo info = {};
    EXPECT_EQ(lists->GetVocInfo(&vocFile, &info), VELT_OK);
    EXPECT_EQ(info.wordCount, 2);
    lists->Release();
    // And the editor reads it back as it was saved.
    std::wstring shown;
    ASSERT_EQ(Run(kVocEditAll,
                  [&](HWND d) {
                      wchar_t text[64] = {};
                      GetDlgItemTextW(d, IDC_VOC_LIST, text, 64);
                      shown = text;
                      Press(d, IDCANCEL);
                  }),
              VELT_OK);
    // The mark belongs to the file and not to the text, so the editor must show the rest without
    // it.
    EXPECT_EQ(shown, expected.substr(1));
}

// What a failed save must leave: the dialog open after one beep, the list as it was, at most
// its backup (a copy of the unchanged list) beside it, and no staged file.
void ExpectNothingLost(const velt::test::ScratchDir& dir, const std::string& list, bool open,
                       int beeps) {
    EXPECT_TRUE(open);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(FileBytes(list), "alpha\r\n");
    size_t files = 0;
    std::string names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        // Wine's ReplaceFile, which the platform's replace falls back to under an open reader,
        // leaves its own "rf" staging file when it fails; the editor's files start "dic".
        if (name.rfind("rf", 0) == 0) continue;
        names += name + " ";
        ++files;
    }
    // Two files are allowed, the list and its backup; a third would be a staged file that the
    // failed save did not remove.
    EXPECT_LE(files, 2u) << "a staged file was left: " << names;
    if (std::filesystem::exists(dir.file("user.bak"))) {
        EXPECT_EQ(FileBytes(dir.file("user.bak")), "alpha\r\n");
    }
}

TEST_F(WordListEditorTest, AFailedSaveKeepsTheDialogOpenAndTheListAsItWas) {
    // The list cannot be replaced: another reader holds it without sharing its deletion.
    WriteList("alpha\r\n");
    // The reader shares reading alone. The editor can still load the list, but writing, deleting
    // or renaming it is refused until the handle is closed.
    HANDLE reader = CreateFileA(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    g_beeps = 0;
    bool open = false;
    ASSERT_EQ(Run(kVocEditAll,
                  [&](HWND d) {
                      Type(d, L"beta\r\n");
                      Press(d, IDOK);
                      // Asked after OK and before Cancel, because that is the moment when the
                      // dialog must have survived the failed save. Cancel then ends it so that Run
                      // can return.
                      open = IsWindow(d) && IsWindowVisible(d);
                      Press(d, IDCANCEL);
                  }),
              VELT_OK);
    CloseHandle(reader);
    ExpectNothingLost(dir_, dir_.file("user.txt"), open, g_beeps);
}

// Repeats one save with a file fault at a different point each time. A round ends either with the
// dialog open and nothing lost, or with the dialog closed and the new text in the file.
TEST_F(WordListEditorTest, EveryFileFaultOfASaveKeepsTheListAndTheDialog) {
    const int64_t points = velt::test::ForEachFaultPoint(
        faultseam::Seam::File, false, [&](const velt::test::FaultRun& run) {
            SCOPED_TRACE(run.failAt);
            // A backup from the round before would be counted as this round's, so it is removed
            // before the list is written again.
            std::filesystem::remove(dir_.file("user.bak"));
            WriteList("alpha\r\n");
            g_beeps = 0;
            bool open = false;
            ASSERT_EQ(Run(kVocEditAll,
                          [&](HWND d) {
                              Type(d, L"beta\r\n");
                              {
                                  // The faults are armed for the press of OK alone. The inner
                                  // block ends them before the window is checked and cancelled,
                                  // and loading the list took place before they were armed.
                                  velt::test::ArmedFaults faults(run.seam, run.failAt,
                                                                 run.persistent);
                                  Press(d, IDOK);
                              }
                              open = IsWindow(d) && IsWindowVisible(d);
                              // After a save that went through, the dialog is already gone and
                              // there is nothing left to cancel.
                              if (open) Press(d, IDCANCEL);
                          }),
                      VELT_OK);
            if (!open) {
                // No fault was hit: the save went through.
                EXPECT_EQ(Bytes(path_), "beta\r\n");
                return;
            }
            ExpectNothingLost(dir_, dir_.file("user.txt"), open, g_beeps);
        });
    // Guards against a sweep that passes because it hardly tried any faults.
    EXPECT_GT(points, 2);
}

TEST_F(WordListEditorTest, ViewModeIsReadOnly) {
    WriteList("alpha\r\n");
    LONG style = 0;
    ASSERT_EQ(Run(kVocEditView,
                  [&](HWND d) {
                      // Read while the dialog is open, since the edit control goes away with it.
                      style = GetWindowLongW(GetDlgItem(d, IDC_VOC_LIST), GWL_STYLE);
                      Press(d, IDOK);
                  }),
              VELT_OK);
    EXPECT_NE(style & ES_READONLY, 0);
}

TEST_F(WordListEditorTest, LargeListsGoToTheTextEditorAndBadPathsAreRefused) {
    // A Windows file name cannot contain a double quote, so such a path must be refused as a bad
    // argument. An editor program that does not exist must give a different code,
    // VELT_E_NOT_AVAILABLE.
    EXPECT_EQ(OpenInTextEditor(nullptr, "C:\\a\"b.txt"), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(OpenInTextEditor("C:\\nowhere\\editor.exe", path_.c_str()), VELT_E_NOT_AVAILABLE);
    WriteList(std::string(40000, 'a'));
    // The real notepad of the system folder opens the list; its window is found by its title.
    ASSERT_EQ(Run(kVocEditAll, [](HWND d) { ::EndDialog(d, kWatchdog); }), VELT_OK);
    HWND notepad = nullptr;
    // The notepad is a separate process and its window appears some time later, so it is polled
    // for: 300 tries of 50 ms, about 15 seconds. The search stops at the first match.
    for (int i = 0; i < 300 && !notepad; ++i) {
        Sleep(50);
        notepad = NotepadOf("user");
    }
    EXPECT_NE(notepad, nullptr);
    // Closes the notepad that was started, so that it does not stay open after the test. The
    // message is posted, so a slow notepad cannot hold up the test.
    if (notepad) PostMessageW(notepad, WM_CLOSE, 0, 0);
}

TEST_F(WordListEditorTest, WordListEditorScreenshots) {
    WriteList("alpha\r\nbeta\r\n\xE4\xEE\xEC\r\n");
    for (const uint16_t language : {uint16_t{0x0409}, uint16_t{0x0419}}) {
        // SetUp has already made a master with the English interface. The language is given at
        // creation, so each round replaces the master and does not change it.
        master_->Release();
        VocMasterParams params = {};
        ASSERT_EQ(CreateVocMaster(nullptr, &master_, 0x0419, language, &params), VELT_OK);
        bool saved = false;
        ASSERT_EQ(Run(kVocEditAll,
                      [&](HWND d) {
                          editorplayer::Settle(400);
                          // The list holds Latin and Cyrillic words, so each picture shows both
                          // scripts whatever the interface language is.
                          saved = SaveWindowImage(
                              d, ScreenshotPath(language == 0x0419 ? "WordListEditor_Russian"
                                                                   : "WordListEditor_English"));
                          Press(d, IDCANCEL);
                      }),
                  VELT_OK);
        EXPECT_TRUE(saved);
    }
}

} // namespace
