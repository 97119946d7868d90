#include "dictionaries/viewer/win32/viewerstart_win32.h"

#include <ole2.h>

#include "base/ui/module.h"
#include "dictionaries/viewer/viewerargs.h"
#include "dictionaries/viewer/win32/verdalisapp_win32.h"

namespace {

HINSTANCE g_appInstance = nullptr;

// The module object: the instance and the viewer's module id, in place of ATL's.
struct ViewerModule {
    HINSTANCE instance = nullptr;
    GUID moduleId = {};
    void Init(HINSTANCE moduleInstance, const GUID& id) {
        instance = moduleInstance;
        moduleId = id;
        // The dialog library reads the program's templates and string tables from it.
        (void)SetModuleInstance(moduleInstance); // the previous one is none
    }
};

// {A5E6F5A9-42E7-4C5B-BA41-9DDAB7B5E7E3}
constexpr GUID kViewerModuleId = {
    0xa5e6f5a9, 0x42e7, 0x4c5b, {0xba, 0x41, 0x9d, 0xda, 0xb7, 0xb5, 0xe7, 0xe3}};

constexpr const wchar_t* kViewerTitles[] = {L"Русский альманах", L"Russian Almanac",
                                            L"Russischer Almanach"};
constexpr int kTitleSize = 1024;
constexpr int kHandOverWordSize = 256;

bool HasViewerTitle(HWND window) {
    wchar_t title[kTitleSize] = {};
    if (GetWindowTextW(window, title, kTitleSize) <= 0) return false;
    for (const wchar_t* text : kViewerTitles)
        if (wcsstr(title, text)) return true;
    return false;
}

// The full path of the program the window's process runs; false when it cannot be read.
bool ProcessImageOf(HWND window, wchar_t* path, DWORD size) {
    DWORD processId = 0;
    if (!GetWindowThreadProcessId(window, &processId) || !processId) return false;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process) return false;
    const BOOL read = QueryFullProcessImageNameW(process, 0, path, &size);
    CloseHandle(process);
    return read != FALSE;
}

bool RunsThisProgram(HWND window) {
    wchar_t own[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameW(nullptr, own, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH) return false;
    wchar_t other[MAX_PATH + 1] = {};
    if (!ProcessImageOf(window, other, MAX_PATH + 1)) return false;
    return CompareStringOrdinal(own, -1, other, -1, TRUE) == CSTR_EQUAL;
}

} // namespace

HINSTANCE GetAppInstance() {
    return g_appInstance;
}

HWND FindRunningViewer(HWND* wordBox) {
    *wordBox = nullptr;
    for (HWND window = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); window;
         window = FindWindowExW(nullptr, window, L"#32770", nullptr)) {
        if (!HasViewerTitle(window) || !RunsThisProgram(window)) continue;
        *wordBox = GetDlgItem(window, kViewerWordBoxId);
        return window;
    }
    return nullptr;
}

void HandOverWord(HWND viewer, HWND wordBox, const char* word) {
    if (wordBox) {
        if (IsWindowUnicode(wordBox)) {
            wchar_t wide[kHandOverWordSize] = {};
            if (MultiByteToWideChar(1251, 0, word, -1, wide, kHandOverWordSize) == 0)
                wide[kHandOverWordSize - 1] = 0; // longer than the box takes: cut at 255
            (void)SendMessageW(wordBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide));
        } else {
            (void)SendMessageA(wordBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(word));
        }
    }
    // A word box that did not take the text still searches what it holds.
    (void)SendMessageW(viewer, WM_VIEWER_SEARCH, kViewerSearchCommand, 0);
}

namespace {

void BringViewerForward(HWND viewer, HWND wordBox) {
    SetLastError(0);
    (void)BringWindowToTop(viewer);
    (void)SetForegroundWindow(viewer);
    (void)ShowWindow(viewer, SW_SHOW);
    if (wordBox) (void)SendMessageW(wordBox, WM_PAINT, 0, 0);
    (void)BringWindowToTop(viewer);
}

} // namespace

int RunViewerProgram(HINSTANCE instance, const char* commandLine) {
    HWND wordBox = nullptr;
    HWND running = FindRunningViewer(&wordBox);
    char word[kWordBufferSize];
    const bool hasWord = ParseWordArgument(commandLine, word) && word[0];
    if (running) {
        if (hasWord) HandOverWord(running, wordBox, word);
        BringViewerForward(running, wordBox);
        return static_cast<int>(GetLastError());
    }
    // Failures here show up as a missing server, which the application reports.
    const HRESULT com = CoInitialize(nullptr);
    const HRESULT ole = OleInitialize(nullptr);
    g_appInstance = instance;
    {
        CVerdalisApp app;
        ViewerModule module;
        module.Init(instance, kViewerModuleId);
        (void)app.Init(); // a failed start is reported by Run
        (void)app.Run(word);
    }
    if (SUCCEEDED(ole)) OleUninitialize();
    if (SUCCEEDED(com)) CoUninitialize();
    return static_cast<int>(GetLastError());
}
