// Saving a window as the screen shows it, for the dialog tests' screenshots.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// Paints the window, its frame and its children anew before the copy. A window of this thread
// is repainted through its queue, the paint messages dispatched until none is left: from a
// synchronous redraw (RDW_UPDATENOW) owner-drawn labels, tabs and list contents came out blank
// under Wine. A window of another thread keeps the synchronous redraw.
inline void RepaintForImage(HWND window) {
    constexpr UINT kAll = RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME;
    if (GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId()) {
        RedrawWindow(window, nullptr, nullptr, kAll | RDW_UPDATENOW);
        return;
    }
    RedrawWindow(window, nullptr, nullptr, kAll);
    MSG message;
    // Bounded: a window that invalidates itself while painting must not hold the test.
    for (int painted = 0; painted < 1000; ++painted) {
        if (!PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) break;
        DispatchMessageW(&message);
    }
    GdiFlush();
}

// The window as the screen shows it, as a 24-bit BMP.
inline bool SaveWindowImage(HWND window, const std::string& path) {
    RepaintForImage(window);
    RECT rect = {};
    GetWindowRect(window, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) return false;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    const BOOL copied = BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    SelectObject(memory, previous);
    BITMAPINFOHEADER header = {sizeof header, width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    const DWORD stride = ((width * 3 + 3) / 4) * 4;
    std::vector<uint8_t> pixels(static_cast<size_t>(stride) * height);
    const int lines = GetDIBits(memory, bitmap, 0, height, pixels.data(),
                                reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    if (!copied || lines != height) return false;
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
    HANDLE out = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (out == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok =
        WriteFile(out, &file, sizeof file, &written, nullptr) &&
        WriteFile(out, &header, sizeof header, &written, nullptr) &&
        WriteFile(out, pixels.data(), static_cast<DWORD>(pixels.size()), &written, nullptr);
    CloseHandle(out);
    return ok;
}

#ifdef VELT_SCREENSHOT_DIR
// The screenshot file of the name in the build tree's screenshot folder (made when missing), as
// the Windows program sees it.
inline std::string ScreenshotPath(const std::string& name) {
    std::string folder = VELT_SCREENSHOT_DIR;
    for (char& c : folder) {
        if (c == '/') c = '\\';
    }
    folder = "Z:" + folder;
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder + "\\" + name + ".bmp";
}
#endif
