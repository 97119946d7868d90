// lexviewer.exe from outside, as the suite's programs meet it: a staged folder with the program
// and six dictionaries, lexhost registered, the viewer started by its full path with "/w" and
// hex; the tests read its windows and its history file.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/lexhostprocess.h"
#include "testsupport/viewerstage.h"

namespace {

// The built program; each test runs a copy of it from its own folder, never this file itself.
const std::wstring kViewerExe = lexhost_test::Wide(Windows(VELT_LEXVIEWER_EXE));
// The six files the viewer opens from its own folder at start. They must match
// kViewerDictionaryFiles by name, since one missing file makes the whole start fail.
constexpr const char* kDictionaries[] = {"synon.lex",  "anton.lex", "paron.lex",
                                         "etymol.lex", "rald.lex",  "tolk.lex"};
// The key the viewer builds from its product major version, 6 giving "Velt\6.0". If the version
// changes, this has to follow, or the viewer finds no setup32.inf through it and the language
// cases fail.
constexpr wchar_t kUninstallKey[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Velt\\6.0";

// What DialogOf looks for and what it found, carried through the LPARAM of EnumWindows because a
// callback without captures has no other way to reach them. The title is borrowed, so it has to
// outlive the enumeration.
struct Found {
    DWORD processId;
    const wchar_t* title;
    HWND window;
};

// A top-level dialog of the process whose title is the text.
HWND DialogOf(DWORD processId, const wchar_t* title) {
    Found found = {processId, title, nullptr};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* f = reinterpret_cast<Found*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t text[256] = {}, name[32] = {};
            GetClassNameW(window, name, 32);
            GetWindowTextW(window, text, 256);
            // The process id keeps out dialogs of other programs with the same title, and #32770
            // is the system's dialog class. A dialog that exists but is not shown yet does not
            // count, so a caller never gets a window before it is visible.
            if (owner == f->processId && wcscmp(name, L"#32770") == 0 &&
                wcscmp(text, f->title) == 0 && IsWindowVisible(window)) {
                f->window = window;
                // FALSE stops the enumeration at the first match, the topmost one.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.window;
}

// Looks every 100 ms, so 30000 gives 300 looks, and answers null when the time is up. Callers
// check the result before they use the window.
HWND WaitForDialog(DWORD processId, const wchar_t* title, DWORD milliseconds = 30000) {
    for (DWORD waited = 0; waited < milliseconds; waited += 100) {
        if (HWND window = DialogOf(processId, title)) return window;
        Sleep(100);
    }
    return nullptr;
}

// Sends WM_GETTEXT itself because GetWindowText does not read the text of a control in another
// process. A viewer that does not answer within 5 seconds gives an empty text instead of hanging
// the test.
std::wstring TextOf(HWND window) {
    wchar_t text[4096] = {};
    SendMessageTimeoutW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text), SMTO_BLOCK, 5000,
                        nullptr);
    return text;
}

RECT RectOf(HWND window) {
    RECT r = {};
    GetWindowRect(window, &r);
    return r;
}

int Width(const RECT& r) {
    return r.right - r.left;
}

// The window's outer width and height.
std::pair<int, int> SizeOf(HWND window) {
    const RECT r = RectOf(window);
    return {Width(r), r.bottom - r.top};
}

// The history lies in the user's temporary folder and not in the scratch folder, so every test
// shares one file. GetTempPathA ends its answer with a backslash, which is why the name is simply
// added.
std::string HistoryPath() {
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    return std::string(folder) + "history.xml";
}

// Binary mode keeps the "\r\n" and the code page 1251 bytes as written. A file that cannot be
// opened reads as empty.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Stages a fresh program folder for each test and keeps the handle of each process it starts.
// SetUp and TearDown both clear the two things that live outside that folder, the history file and
// the uninstall key, so that neither an aborted run nor the previous test decides the size, word
// or language of the next viewer.
class Viewer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(lexhost_test::RunSwitch(L"/RegServer"), S_OK); }

    void SetUp() override {
        // A history left over would bring back its own size and words and break the tests that
        // expect the defaults.
        std::remove(HistoryPath().c_str());
        // Without the key the viewer takes its own folder as the install folder, finds no
        // setup32.inf there and speaks English.
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kUninstallKey);
        // The closing backslash is part of folder_; Program and WriteInterfaceLanguage append bare
        // file names to it.
        folder_ = lexhost_test::Wide(scratch_.path().string()) + L"\\";
        ASSERT_TRUE(CopyFileW(kViewerExe.c_str(), Program().c_str(), FALSE));
        for (const char* name : kDictionaries)
            SaveDictionary(name);
    }

    // Only the two English titles are asked to close. A dialog with another caption would use up
    // the 10 seconds and then be terminated, so a test that starts the viewer in another language
    // has to close it itself.
    void TearDown() override {
        for (PROCESS_INFORMATION& p : started_) {
            // A viewer that ends by its close releases lexhost, which then ends in its turn; a
            // terminated one would keep lexhost waiting for it.
            for (const wchar_t* title : {L"Russian Almanac", L"Fatal Error!"})
                if (HWND dialog = DialogOf(p.dwProcessId, title))
                    PostMessageW(dialog, WM_CLOSE, 0, 0);
            if (WaitForSingleObject(p.hProcess, 10000) == WAIT_TIMEOUT) {
                TerminateProcess(p.hProcess, 1);
                WaitForSingleObject(p.hProcess, 5000);
            }
            CloseHandle(p.hProcess);
        }
        std::remove(HistoryPath().c_str());
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kUninstallKey);
    }

    std::wstring Program() const { return folder_ + L"lexviewer.exe"; }

    void SaveDictionary(const std::string& name) {
        (void)viewer_test::SaveViewerDictionary(scratch_, name); // the path is the folder's
    }

    // Starts the staged program with the arguments; its process id.
    DWORD Start(const std::wstring& arguments) {
        // The quoted path comes first, as the program name of the command line; the arguments
        // follow it. The text is a local string because CreateProcessW may write into the buffer
        // it is given.
        std::wstring command = L"\"" + Program() + L"\" " + arguments;
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process = {};
        EXPECT_TRUE(CreateProcessW(Program().c_str(), command.data(), nullptr, nullptr, FALSE, 0,
                                   nullptr, nullptr, &startup, &process));
        CloseHandle(process.hThread);
        // The process handle stays open until TearDown. This lets Ends wait on it and also keeps
        // the system from giving the same process id to another program while the tests still
        // search by it.
        started_.push_back(process);
        return process.dwProcessId;
    }

    // The exit of the process started last, within the milliseconds. The test's own windows
    // keep answering meanwhile: the viewers send them activation messages.
    bool Ends(DWORD milliseconds = 20000) {
        // The deadline may wrap past 2^32; the signed difference below still comes out right. From
        // 0xFFFFFF00, 20000 ms later is 0x00004D20, and the subtraction gives 20000 again.
        const DWORD until = GetTickCount() + milliseconds;
        for (;;) {
            const DWORD now = GetTickCount();
            if (static_cast<LONG>(until - now) <= 0) return false;
            const DWORD woke = MsgWaitForMultipleObjects(1, &started_.back().hProcess, FALSE,
                                                         until - now, QS_ALLINPUT);
            // With one handle, WAIT_OBJECT_0 means that the process ended and WAIT_OBJECT_0 + 1
            // that messages arrived. Anything else is a timeout or a failed wait and counts as not
            // ended.
            if (woke == WAIT_OBJECT_0) return true;
            if (woke != WAIT_OBJECT_0 + 1) return false;
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
        }
    }

    // Points the viewer to the scratch folder as its install folder and puts the given setup32.inf
    // there. Call it before Start, as the viewer reads both while it starts.
    void WriteInterfaceLanguage(const std::string& section) {
        // No setup.exe is made: the viewer only uses the folder part of the value.
        const std::wstring setup = folder_ + L"setup.exe";
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, 0, nullptr, 0, KEY_WRITE,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // The size is in bytes and includes the closing null, as REG_SZ data should.
        ASSERT_EQ(RegSetValueExW(key, L"UninstallString", 0, REG_SZ,
                                 reinterpret_cast<const BYTE*>(setup.c_str()),
                                 static_cast<DWORD>((setup.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before a viewer starts. An earlier content is replaced.
        std::ofstream(scratch_.path() / "setup32.inf", std::ios::binary) << section;
    }

    velt::test::ScratchDir scratch_;
    std::wstring folder_;
    std::vector<PROCESS_INFORMATION> started_;
};

TEST_F(Viewer, AnEmptyStartShowsA380x430DialogCentredAndTheEvent) {
    HWND dialog = WaitForDialog(Start(L""), L"Russian Almanac");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(SizeOf(dialog), std::make_pair(380, 430));
    const RECT r = RectOf(dialog);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_EQ(r.left, (screenWidth - 380) / 2);
    EXPECT_EQ(r.top, (screenHeight - 430) / 2);
    // OpenEvent finds only an event that already exists, so a handle proves that the running
    // viewer has created it.
    HANDLE created = OpenEventA(SYNCHRONIZE, FALSE, "VELT_VERDALIS_CREATED_OK");
    EXPECT_TRUE(created);
    if (created) CloseHandle(created);
    EXPECT_EQ(TextOf(GetDlgItem(dialog, 1001)), L"");

    // 100 pixels wider: the list and the word box follow.
    const int list = Width(RectOf(GetDlgItem(dialog, 1003)));
    const int word = Width(RectOf(GetDlgItem(dialog, 1001)));
    // The call returns after the viewer's thread has handled the size change, so the widths can be
    // read at once without waiting.
    SetWindowPos(dialog, nullptr, 0, 0, 480, 430, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(Width(RectOf(GetDlgItem(dialog, 1003))), list + 100);
    EXPECT_EQ(Width(RectOf(GetDlgItem(dialog, 1001))), word + 100);
    // The grip keeps the client area's corner.
    HWND grip = FindWindowExW(dialog, nullptr, L"TVL_SizeBoxWndClass", nullptr);
    ASSERT_TRUE(grip);
    RECT client = {};
    GetClientRect(dialog, &client);
    POINT corner = {client.right, client.bottom};
    ClientToScreen(dialog, &corner);
    // The right and bottom of a window rectangle lie one past its last pixel, just like those of
    // the client area, so the two corners compare equal without a correction.
    EXPECT_EQ(RectOf(grip).right, corner.x);
    EXPECT_EQ(RectOf(grip).bottom, corner.y);
    // Minimised and restored: the layout stays.
    ShowWindow(dialog, SW_MINIMIZE);
    ShowWindow(dialog, SW_RESTORE);
    EXPECT_EQ(Width(RectOf(GetDlgItem(dialog, 1003))), list + 100);
}

TEST_F(Viewer, TheHistoryIsWrittenAtCloseAndReadAtTheNextStart) {
    // The size is one hexadecimal number, width in the high 16 bits and height in the low ones:
    // 2a801f4 is 02A8 and 01F4, or 680 x 500. The word bytes are code page 1251, and the second
    // string holds a bare "<" and "&" to show that the viewer reads and writes them unescaped.
    const std::string stored =
        "<?xml version=\"1.0\" encoding=\"Windows-1251\" ?>\r\n"
        "<verdalis_history buttons=\"c0000000\" word=\"\xEB\xE5\xF1\" size=\"2a801f4\" "
        "dic=\"3\">\r\n<string>\xEB\xE5\xF1</string>\r\n<string>a<b&c</string>\r\n"
        "</verdalis_history>\r\n";
    std::ofstream(HistoryPath(), std::ios::binary) << stored;
    HWND dialog = WaitForDialog(Start(L""), L"Russian Almanac");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(SizeOf(dialog), std::make_pair(680, 500));
    HWND wordBox = GetDlgItem(dialog, 1001);
    // One entry for each stored string.
    EXPECT_EQ(SendMessageW(wordBox, CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(TextOf(wordBox), L"лес");

    // WM_CLOSE writes through OnClose and OnCancel, alike.
    PostMessageW(dialog, WM_CLOSE, 0, 0);
    // The history is read only after the process has ended, when the file is sure to be complete.
    ASSERT_TRUE(Ends());
    const std::string written = FileText(HistoryPath());
    // The window was not resized and no other dictionary chosen, so the size and the number come
    // back unchanged.
    EXPECT_NE(written.find("size=\"2a801f4\" dic=\"3\""), std::string::npos) << written;
    EXPECT_NE(written.find("<string>\xEB\xE5\xF1</string>\r\n<string>a<b&c</string>\r\n"),
              std::string::npos)
        << written;
}

TEST_F(Viewer, ASmallStoredSizeIsRaised) {
    // 640064 stands for 0064 by 0064, or 100 x 100 pixels, below the smallest size of 380 x 430.
    std::ofstream(HistoryPath(), std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"Windows-1251\" ?>\r\n"
           "<verdalis_history buttons=\"0\" word=\"\" size=\"640064\" dic=\"0\">\r\n"
           "</verdalis_history>\r\n";
    HWND dialog = WaitForDialog(Start(L""), L"Russian Almanac");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(SizeOf(dialog), std::make_pair(380, 430));
}

TEST_F(Viewer, ASecondStartHandsItsWordOverAndOnlyToTheViewer) {
    const DWORD first = Start(L"");
    HWND dialog = WaitForDialog(first, L"Russian Almanac");
    ASSERT_TRUE(dialog);

    // A dialog of another program with the title and an edit 1001, above the viewer.
    HWND impostor = CreateWindowExW(0, L"#32770", L"Russian Almanac", WS_POPUP | WS_VISIBLE, 0, 0,
                                    100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(impostor);
    HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD, 0, 0, 50, 20, impostor,
                                reinterpret_cast<HMENU>(1001), nullptr, nullptr);
    ASSERT_TRUE(edit);
    // At the top of the z-order it is met before the viewer, so a search that stopped at the first
    // matching title would hand the word to it.
    SetWindowPos(impostor, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

    // The cases run in order against the one viewer: the second expects "abc" because the first
    // put it there. In "0061" the first byte is zero and ends the word at once; the third case has
    // another argument before the switch and uses "-w" instead of "/w".
    const struct {
        const wchar_t* arguments;
        const wchar_t* word; // in the viewer's word box afterwards
    } cases[] = {
        {L"/w616263", L"abc"},
        {L"/w0061", L"abc"}, // an empty word: the viewer only comes to the top
        {L"x -wEBE5F1", L"лес"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        Start(c.arguments);
        // The second process has to end by itself. Ends dispatches messages meanwhile, without
        // which the test's own window could hold up a viewer that sends to it.
        ASSERT_TRUE(Ends());
        EXPECT_EQ(TextOf(GetDlgItem(dialog, 1001)), c.word);
        EXPECT_EQ(TextOf(edit), L"");
        EXPECT_FALSE(DialogOf(started_.back().dwProcessId, L"Russian Almanac"));
    }
    DestroyWindow(impostor);
}

TEST_F(Viewer, AMissingDictionaryShowsTheStartFailureAndNoMainWindow) {
    // One of the six is enough: the viewer opens the whole set or reports a failed start.
    std::filesystem::remove(scratch_.path() / "rald.lex");
    const DWORD viewer = Start(L"/w616263");
    HWND message = WaitForDialog(viewer, L"Fatal Error!");
    ASSERT_TRUE(message);
    EXPECT_EQ(TextOf(GetDlgItem(message, 1025)),
              L"Unable to initialize search engine. Possible reasons:\r\n1. Dictionaries are "
              L"not installed.\r\n2. Search Engine or one of it components are not installed "
              L"properly.");
    EXPECT_FALSE(DialogOf(viewer, L"Russian Almanac"));
    // The same command as a click on OK; it ends the message and with it the program.
    PostMessageW(message, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(Ends());
    // No history appears, since the main dialog that writes it never ran.
    EXPECT_FALSE(std::filesystem::exists(HistoryPath()));
}

TEST_F(Viewer, TheInterfaceLanguageComesFromSetup32Inf) {
    // The language is the name of the first entry in the section, read as a decimal number. So
    // "1049=RU" gives Russian, while "RU=1049" gives no number and falls back to English.
    const struct {
        const char* section;
        const wchar_t* caption;
    } cases[] = {
        {"[INTERFACE LANGUAGE]\r\n1049=RU\r\n", L"Русский альманах"},
        {"[INTERFACE LANGUAGE]\r\n1031=DE\r\n", L"Russischer Almanach"},
        {"[INTERFACE LANGUAGE]\r\nRU=1049\r\n", L"Russian Almanac"}, // not a number
        {"[OTHER]\r\n1049=RU\r\n", L"Russian Almanac"},              // no section
        {"[INTERFACE LANGUAGE]\r\n1058=UK\r\n", L"Russian Almanac"}, // no table: English
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        WriteInterfaceLanguage(c.section);
        const DWORD viewer = Start(L"");
        HWND dialog = WaitForDialog(viewer, c.caption);
        EXPECT_TRUE(dialog);
        // TearDown knows only the English titles, so each viewer is closed here by the handle just
        // found.
        if (dialog) PostMessageW(dialog, WM_CLOSE, 0, 0);
        // The viewer must be gone before the next case, or the next start would hand over to it
        // and show no dialog of its own.
        EXPECT_TRUE(Ends());
    }
}

} // namespace
