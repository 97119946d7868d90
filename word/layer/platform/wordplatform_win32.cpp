// The Win32 side of the Word layer's platform: the dispatcher among the executable's exports,
// oleaut32's system strings, the thread's message queue, and a clipboard that gets back what the
// user had on it after a button image went through it.
#include <windows.h>
#include <oleauto.h>

#include <cstring>

#include "word/layer/platform.h"

namespace wordplatform {

WordCommandDispatchFn FindWordCommandDispatch() {
    HMODULE self = GetModuleHandleA(nullptr);
    if (!self) return nullptr;
    return reinterpret_cast<WordCommandDispatchFn>(
        reinterpret_cast<void*>(GetProcAddress(self, kWordCommandDispatchName)));
}

char16_t* AllocSystemString(const char16_t* text, uint32_t length) {
    return reinterpret_cast<char16_t*>(
        SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text), length));
}

void FreeSystemString(char16_t* text) {
    SysFreeString(reinterpret_cast<BSTR>(text));
}

bool TakeKeyboardMessage(uintptr_t* keyCode) {
    MSG message;
    if (!PeekMessageW(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) return false;
    *keyCode = message.wParam;
    return true;
}

void* ParentWindowOf(void* window) {
    return GetParent(static_cast<HWND>(window));
}

namespace {

struct KeptFormat {
    UINT format;
    std::vector<uint8_t> bytes;
};

// Formats whose data is a GDI or metafile handle, not a memory block: they cannot be copied as
// bytes (the bitmap formats come back synthesised from a kept DIB).
bool IsHandleFormat(UINT format) {
    switch (format) {
    case CF_BITMAP:
    case CF_PALETTE:
    case CF_METAFILEPICT:
    case CF_ENHMETAFILE:
    case CF_DSPBITMAP:
    case CF_DSPMETAFILEPICT:
    case CF_DSPENHMETAFILE:
    case CF_OWNERDISPLAY:
        return true;
    default:
        return format >= CF_GDIOBJFIRST && format <= CF_GDIOBJLAST;
    }
}

// With the clipboard open: every format held as a memory block, copied.
std::vector<KeptFormat> KeepClipboard(std::vector<uint32_t>* lost) {
    std::vector<KeptFormat> kept;
    for (UINT format = EnumClipboardFormats(0); format != 0;
         format = EnumClipboardFormats(format)) {
        HANDLE data = IsHandleFormat(format) ? nullptr : GetClipboardData(format);
        const SIZE_T size = data ? GlobalSize(data) : 0;
        const void* bytes = size ? GlobalLock(data) : nullptr;
        if (!bytes) {
            if (lost) lost->push_back(format);
            continue;
        }
        const auto* first = static_cast<const uint8_t*>(bytes);
        kept.push_back({format, std::vector<uint8_t>(first, first + size)});
        GlobalUnlock(data);
    }
    return kept;
}

// With the clipboard open and owned: the kept formats back on it.
void RestoreClipboard(const std::vector<KeptFormat>& kept, std::vector<uint32_t>* lost) {
    for (const KeptFormat& item : kept) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, item.bytes.size());
        void* bytes = block ? GlobalLock(block) : nullptr;
        if (bytes) {
            std::memcpy(bytes, item.bytes.data(), item.bytes.size());
            GlobalUnlock(block);
            if (SetClipboardData(item.format, block)) continue;
        }
        if (block) GlobalFree(block);
        if (lost) lost->push_back(item.format);
    }
}

} // namespace

bool RunWithBitmapOnClipboard(void* bitmap, const std::function<int16_t()>& command, int16_t* code,
                              std::vector<uint32_t>* lost) {
    if (!OpenClipboard(nullptr)) return false;
    const std::vector<KeptFormat> kept = KeepClipboard(lost);
    const bool placed = EmptyClipboard() && SetClipboardData(CF_BITMAP, bitmap) != nullptr;
    if (!placed) {
        RestoreClipboard(kept, lost);
        CloseClipboard();
        return false;
    }
    CloseClipboard();
    *code = command();
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        RestoreClipboard(kept, lost);
        CloseClipboard();
    }
    return true;
}

} // namespace wordplatform
