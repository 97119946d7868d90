// The add-in's own window classes (8-bit): "AS_IconButton", a bitmap button that acts as a push
// button, a toggle or a radio button and may carry a marker dot; "AS_PercentControl", a
// percentage spinner of two icon buttons around an "AS_PercentLine"; "AS_BMPRadioButton", a
// picture radio button whose dialog group selects itself out. Every notification is a
// WM_COMMAND posted to the parent. Bitmaps set on a control stay the caller's to delete.
//
// The classes are registered with the module that holds the bitmaps CHESS_BMP, DECREASE_BMP
// and INCREASE_BMP (abstracter.wll, or a test program carrying the same resources).
#pragma once

#include <windows.h>

#include <cstdint>

// Percent control and percent line.
constexpr UINT AS_GETPERCENT = 2996;
constexpr UINT AS_SETPERCENT = 2997;
constexpr WORD AS_PCN_DECREASE = 101;
constexpr WORD AS_PCN_INCREASE = 102;

// Icon button.
constexpr UINT AS_IB_NOTHING = 2258; // answers 1 and does nothing
constexpr UINT AS_IB_SETBITMAP = 2259;
constexpr UINT AS_IB_SETSTATE = 2260;
constexpr UINT AS_IB_GETSTATE = 2261;
constexpr UINT AS_IB_SETDATA = 2262;
constexpr UINT AS_IB_GETDATA = 2263;
constexpr UINT AS_IB_SETMARKER = 2264;
constexpr UINT AS_IB_GETMARKER = 2265;
constexpr UINT AS_IB_GETMARKERCOLOR = 2266;
constexpr DWORD AS_IBS_TOGGLE = 0x200;
constexpr DWORD AS_IBS_RADIO = 0x400;
constexpr DWORD AS_IBS_RELEASEONLEAVE = 0x800;
constexpr WORD AS_IBN_LEFT = 100;
// The icon button's states, as AS_IB_GETSTATE answers them.
constexpr int kIconButtonDisabled = 0;
constexpr int kIconButtonUp = 1;
constexpr int kIconButtonDown = 2;
constexpr int kIconButtonPressed = 3;

// Bitmap radio button.
constexpr UINT AS_RB_SETBITMAP = 2996;
constexpr UINT AS_RB_GETCHECK = 2997;
constexpr UINT AS_RB_SETCHECK = 2998;

// The percent control's children.
constexpr int kPercentDecreaseId = 301;
constexpr int kPercentIncreaseId = 302;
constexpr int kPercentLineId = 303;

// Registration answers 0 when the class cannot be registered (already registered included)
// or a bitmap it needs is missing; the percent control needs "AS_IconButton" registered
// before one is created.
BOOL RegisterIconButtonClass(HINSTANCE instance);
void UnregisterIconButtonClass(HINSTANCE instance);
BOOL RegisterPercentLineClass(HINSTANCE instance);
void UnregisterPercentLineClass(HINSTANCE instance);
BOOL RegisterPercentControlClass(HINSTANCE instance);
void UnregisterPercentControlClass(HINSTANCE instance);
BOOL RegisterBmpRadioButtonClass(HINSTANCE instance);
void UnregisterBmpRadioButtonClass(HINSTANCE instance);

extern "C" {
LRESULT CALLBACK s_iconbtn_IconButtonWndFn(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK PercentControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK PercentLineProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK BmpRadioButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
}

// The add-in's failure message in a warning box with OK, captioned "ВЕЛТ Аннотация": the
// system's Unicode box for a Unicode owner, else the dialog-built box with the Russian captions
// in `font` (none: the language's default dialog font). Nothing when both errors are 0. The main
// dictionary's path comes from the summary key's "Dictionary". Answers the box's result, 0 when
// nothing was shown.
INT_PTR ShowSummaryError(HWND owner, int32_t addInError, int16_t wordError, HFONT font);
// 8-bit text and caption in code page 1251, shown with `type` in the owner's kind of box.
INT_PTR ShowAddInMessage(HWND owner, const char* text, const char* caption, UINT type,
                         uint16_t langId, HFONT font, HICON icon);

// Dialog 2016, the summary options: its procedure takes the caller's summaryoptions record as
// the WM_INITDIALOG parameter and fills it at OK (confirmed 1), clears it at Cancel. The four
// mode pictures are the add-in's, set before the dialog runs (none: no pictures).
void SetOptionsDialogBitmaps(const HBITMAP* fourBitmaps);
// A text of code page 1251 on a window: converted to UTF-16 for a Unicode window.
void SetControlText(HWND window, const char* text);
extern "C" INT_PTR CALLBACK MainDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
