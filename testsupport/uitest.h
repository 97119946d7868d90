// Shared support of the dialog library's tests: the test program's module as the library's
// module, 8-bit texts in a given code page, a TrueType font and a memory drawing surface.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "base/ui/module.h"

// The test program keeps the dialog templates and string tables.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override { previous_ = SetModuleInstance(GetModuleHandleW(nullptr)); }
    void TearDown() override { SetModuleInstance(previous_); }

private:
    HINSTANCE previous_ = nullptr;
};

// The text in a code page, converted by the system (an oracle independent of the library).
inline std::string InCodePage(const wchar_t* text, UINT codePage) {
    char buffer[512] = {};
    WideCharToMultiByte(codePage, 0, text, -1, buffer, sizeof(buffer) - 1, nullptr, nullptr);
    return buffer;
}

inline std::wstring FromCodePage(const char* text, UINT codePage) {
    wchar_t buffer[512] = {};
    MultiByteToWideChar(codePage, 0, text, -1, buffer, 511);
    return buffer;
}

// Tahoma (TrueType, with Greek and Cyrillic) of the given pixel height.
inline HFONT MakeTahoma(int height = -13, int weight = FW_NORMAL) {
    return CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
}

// A memory device context over a 32-bit DIB, filled white, with a font selected.
class Surface {
public:
    Surface(int width, int height, HFONT font) {
        dc_ = CreateCompatibleDC(nullptr);
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        oldBitmap_ = SelectObject(dc_, bitmap_);
        if (font) oldFont_ = SelectObject(dc_, font);
        RECT all = {0, 0, width, height};
        FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~Surface() {
        if (oldFont_) SelectObject(dc_, oldFont_);
        SelectObject(dc_, oldBitmap_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    HDC dc() const { return dc_; }
    COLORREF Pixel(int x, int y) const { return GetPixel(dc_, x, y); }
    int Width(const char* text) const {
        SIZE size = {};
        GetTextExtentPoint32A(dc_, text, lstrlenA(text), &size);
        return size.cx;
    }
    int WidthW(const wchar_t* text) const {
        SIZE size = {};
        GetTextExtentPoint32W(dc_, text, lstrlenW(text), &size);
        return size.cx;
    }

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    HGDIOBJ oldFont_ = nullptr;
};

// Dispatches what is waiting in the thread's queue.
inline void PumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Dispatches messages until none has come for `quietMs`, `limitMs` at the most. The X server
// answers the showing and focusing of a window a while later, under load much later: the focus
// change its answer brings must not land in the middle of a test (it closes a drop-down list).
inline void PumpUntilQuiet(DWORD quietMs = 150, DWORD limitMs = 5000) {
    const DWORD start = GetTickCount();
    for (;;) {
        PumpMessages();
        if (GetTickCount() - start >= limitMs) return;
        if (MsgWaitForMultipleObjects(0, nullptr, FALSE, quietMs, QS_ALLINPUT) == WAIT_TIMEOUT)
            return;
    }
}

// Activation and focus come with the X server's answers to the showing, the later the busier
// the machine, and a late one moves the focus again: a shown window is used once it is the
// active window holding the focus and its messages have gone quiet (or after the limit, when the
// test then fails).
inline void PumpUntilActive(HWND window, DWORD limitMs = 5000) {
    const DWORD start = GetTickCount();
    while ((GetActiveWindow() != window || !GetFocus()) && GetTickCount() - start < limitMs) {
        PumpMessages();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    PumpUntilQuiet(300, limitMs);
}

// lParam of a key press: repeat count 1 and the key's scan code.
inline LPARAM KeyDownData(UINT key) {
    return 1 | (static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16);
}
