// lexviewer's start: one viewer at a time. A second start hands its word to the running viewer
// (the word as the text of its word box 1001, then WM_VIEWER_SEARCH) and ends. A running viewer
// is a top-level dialog whose title holds the almanac's title in one of the three interface
// languages and whose process runs this program's own file: a dialog of any other program with
// such a title is passed over, so no other program receives the user's word.
#pragma once

#include <windows.h>

// Sent by a second viewer to the running one's main dialog: search the word box's text.
constexpr UINT WM_VIEWER_SEARCH = WM_USER + 2;
// The main dialog's search command, the message's wParam.
constexpr WPARAM kViewerSearchCommand = 20010;
constexpr int kViewerWordBoxId = 1001;

// The program's instance, stored by the start before the application object is made.
HINSTANCE GetAppInstance();

// The running viewer's main dialog and its word box, or none.
HWND FindRunningViewer(HWND* wordBox);

// Hands the word (code page 1251) to the running viewer: its word box gets the text, the
// dialog WM_VIEWER_SEARCH; then the dialog is brought to the top and shown.
void HandOverWord(HWND viewer, HWND wordBox, const char* word);

// The whole start for the entry point: the hand-over or the viewer's run. Answers the exit
// code, the thread's last error at the end.
int RunViewerProgram(HINSTANCE instance, const char* commandLine);
