// The add-ins' Word host: a library loaded by its full path and its Word entries called by name.
#include "testsupport/wordstand/wordhost.h"

#include <cstring>

namespace wordstand {

namespace {

// An export as the function type it has.
template <class Fn> Fn As(FARPROC proc) {
    // The signature is the caller's word and nothing checks it, so it must match the export's real
    // one. A missing export stays null through both casts, which is what callers test before
    // calling.
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(proc));
}

bool IsFullPath(const std::wstring& path) {
    // The size tests come first to keep the indexing in bounds. "C:lib.dll" is no full path:
    // without the backslash at index 2 it depends on the drive's current directory.
    const bool drive = path.size() >= 3 && path[1] == L':' && path[2] == L'\\';
    const bool share = path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\';
    return drive || share;
}

} // namespace

std::wstring WordHost::WindowsPath(const std::string& path) {
    std::wstring out;
    // "/build/a.dll" becomes "Z:\build\a.dll"; a path that does not begin with a slash gets no
    // drive.
    if (!path.empty() && path[0] == '/') out = L"Z:";
    // The step through unsigned char keeps a byte above 0x7F from being sign-extended into a
    // 0xFF.. unit.
    for (char c : path)
        out += c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c));
    return out;
}

WordHost::WordHost(const std::string& path) {
    const std::wstring full = WindowsPath(path);
    if (!IsFullPath(full)) {
        // Set by hand, since no system call has failed yet that GetLastError could report.
        error_ = ERROR_BAD_PATHNAME;
        return;
    }
    // With this flag the library's own dependencies are looked for in its directory first, and the
    // flag needs a full path.
    module_ = LoadLibraryExW(full.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module_) error_ = GetLastError();
}

WordHost::~WordHost() {
    // A test that ends here has nothing left to do with a library that will not unload.
    if (module_) (void)FreeLibrary(module_);
}

FARPROC WordHost::Export(const char* name) const {
    return module_ ? GetProcAddress(module_, name) : nullptr;
}

FARPROC WordHost::ExportByOrdinal(uint16_t ordinal) const {
    // The ordinal travels in the low word of the name pointer, the form GetProcAddress takes for
    // one.
    return module_ ? GetProcAddress(module_, MAKEINTRESOURCEA(ordinal)) : nullptr;
}

int32_t WordHost::AutoOpen(uint16_t addInId) const {
    auto open = As<int32_t (*)(uint16_t)>(Export("wdAutoOpen"));
    // An add-in may return -1 itself; Export tells that apart from a missing entry.
    return open ? open(addInId) : -1;
}

int32_t WordHost::AutoRemove() const {
    auto remove = As<int32_t (*)()>(Export("wdAutoRemove"));
    return remove ? remove() : -1;
}

int32_t WordHost::RunMacro(const char* name) const {
    auto macro = As<int32_t (*)()>(Export(name));
    return macro ? macro() : -1;
}

std::u16string ClipboardText() {
    std::u16string text;
    if (!OpenClipboard(nullptr)) return u"(not opened)";
    // The handle belongs to the clipboard: it is unlocked after the copy, never freed here.
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT))
        if (auto* units = static_cast<const char16_t*>(GlobalLock(data))) {
            text = units;
            GlobalUnlock(data);
        }
    CloseClipboard();
    return text;
}

bool PutClipboardText(const std::u16string& text) {
    if (!OpenClipboard(nullptr)) return false;
    const size_t bytes = (text.size() + 1) * sizeof(char16_t);
    // SetClipboardData requires movable memory.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    void* area = block ? GlobalLock(block) : nullptr;
    bool placed = false;
    if (area) {
        std::memcpy(area, text.c_str(), bytes);
        GlobalUnlock(block);
        // Once SetClipboardData succeeds the system owns the block, so only a failed placement may
        // free it.
        placed = EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    }
    if (!placed && block) GlobalFree(block); // the clipboard did not take it
    CloseClipboard();
    return placed;
}

} // namespace wordstand
