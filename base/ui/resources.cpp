/*
 * Looks up Win32 resources by number and language and delivers strings and window texts in caller
 * buffers. Both string loaders go through WithStringUnits, which resolves the module, picks the
 * block with FindResourceForLanguage and hands the UTF-16 units to a callback while the block is
 * still held; the loaders differ in that callback and in what size 0 means. SendTextMessage works
 * apart from resources: it asks the window for the text, measures list items beforehand and
 * converts the answer when the window is Unicode. The bitmap, cursor, icon and menu functions are
 * thin calls that fill in the module.
 */
#include "base/ui/resources.h"

#include <cstring>
#include <vector>

#include "base/codepages.h"
#include "base/langid.h"
#include "base/ui/module.h"

namespace {

constexpr int kInternalStringSize = 256;

HMODULE ModuleOrLibrary(HMODULE module) {
    return module ? module : GetModuleInstance();
}

bool IsListItemMessage(UINT message) {
    return message == LB_GETTEXT || message == CB_GETLBTEXT;
}

UINT ItemLengthMessage(UINT message) {
    return message == LB_GETTEXT ? LB_GETTEXTLEN : CB_GETLBTEXTLEN;
}

// The string-table entry: its UTF-16 units and their count, or false when the block is too
// short to hold it (a damaged table).
bool FindStringEntry(const WORD* block, DWORD blockBytes, UINT entry, const WORD** units,
                     size_t* count) {
    // The block is a run of entries, each a length WORD followed by that many units without a
    // terminator. All bounds below are in WORDs, so an odd last byte is left out.
    const size_t total = blockBytes / sizeof(WORD);
    size_t at = 0;
    for (UINT i = 0;; ++i) {
        if (at >= total) return false;
        const size_t length = block[at];
        // The length comes from the block itself, so it is checked before it is used. With total
        // 5, at 2 and length 3 the entry would end at 6 and the search fails.
        if (at + 1 + length > total) return false;
        // An entry of length 0 counts as found, with a count of 0.
        if (i == entry) {
            *units = block + at + 1;
            *count = length;
            return true;
        }
        at += 1 + length;
    }
}

} // namespace

namespace {

// Finds the string of the language (falling back to US English), hands its units to `use` and
// releases the block; false when it is missing.
template <typename Use> bool WithStringUnits(UINT id, uint16_t langId, HMODULE module, Use use) {
    module = ModuleOrLibrary(module);
    // String tables hold 16 strings to a block, numbered from 1: id 35 is entry 3 of block 3. The
    // language fallback therefore works on whole blocks, and an entry left empty in the language's
    // block is not looked up in English.
    HRSRC resource = FindResourceForLanguage(RT_STRING, id / 16 + 1, langId, module);
    if (!resource) return false;
    HGLOBAL loaded = LoadResourceOf(resource, module);
    const WORD* block = loaded ? static_cast<const WORD*>(LockResource(loaded)) : nullptr;
    const WORD* units = nullptr;
    size_t count = 0;
    const bool found =
        block && FindStringEntry(block, SizeofResource(module, resource), id % 16, &units, &count);
    // The units point into the locked block, so the callback must copy what it needs before the
    // block is released.
    if (found) use(units, count);
    if (loaded) FreeResourceOf(loaded);
    return found;
}

} // namespace

HRSRC FindResourceForLanguage(LPCSTR type, UINT id, uint16_t langId, HMODULE module) {
    module = ModuleOrLibrary(module);
    HRSRC found = FindResourceExA(module, type, MAKEINTRESOURCEA(id), langId);
    if (!found && langId != kFallbackLangId)
        found = FindResourceExA(module, type, MAKEINTRESOURCEA(id), kFallbackLangId);
    return found;
}

HGLOBAL LoadResourceOf(HRSRC resource, HMODULE module) {
    if (!resource) return nullptr;
    return LoadResource(ModuleOrLibrary(module), resource);
}

BOOL FreeResourceOf(HGLOBAL resource) {
    return FreeResource(resource);
}

int LoadStringForLanguage(UINT id, char* buffer, int size, uint16_t langId, HMODULE module) {
    char internal[kInternalStringSize];
    if (size < 0 || (size > 0 && !buffer)) return 0;
    if (size == 0) {
        buffer = internal;
        // The length answered for size 0 is therefore at most 255 bytes, while the UTF-16 loader
        // answers the full count.
        size = kInternalStringSize;
    }
    std::memset(buffer, 0, static_cast<size_t>(size));
    // With size 1 there is room for the terminator only, and the memset has already written it.
    if (size > 1) {
        (void)WithStringUnits(id, langId, module, [&](const WORD* units, size_t count) {
            const size_t room = static_cast<size_t>(size) - 1;
            const int64_t written = UnicodeToAnsiN(buffer, reinterpret_cast<const char16_t*>(units),
                                                   room, count, GetAnsiCodePageOfLangId(langId));
            // With size 5 room is 4: a result of 4 fills buffer[0] to buffer[3], and the next line
            // ends the text at buffer[4].
            if (written >= 0 && static_cast<size_t>(written) < room) buffer[written] = 0;
            buffer[size - 1] = 0;
        });
    }
    return static_cast<int>(std::strlen(buffer));
}

int LoadStringForLanguageW(UINT id, wchar_t* buffer, int size, uint16_t langId, HMODULE module) {
    if (size < 0 || (size > 0 && !buffer)) return 0;
    if (size > 0) buffer[0] = L'\0';
    int result = 0;
    (void)WithStringUnits(id, langId, module, [&](const WORD* units, size_t count) {
        if (size == 0) {
            result = static_cast<int>(count);
            return;
        }
        // For size 5 and an entry of 8 units, 4 are copied and the terminator goes to buffer[4].
        const size_t copied = count < static_cast<size_t>(size) - 1 ? count : size - 1;
        std::memcpy(buffer, units, copied * sizeof(wchar_t));
        buffer[copied] = L'\0';
        result = static_cast<int>(copied);
    });
    return result;
}

HBITMAP LoadBitmapResource(UINT id, HMODULE module) {
    return LoadBitmapA(ModuleOrLibrary(module), MAKEINTRESOURCEA(id));
}

BOOL DeleteBitmap(HBITMAP bitmap) {
    return DeleteObject(bitmap);
}

HCURSOR LoadCursorResource(UINT id, HMODULE module) {
    return LoadCursorA(ModuleOrLibrary(module), MAKEINTRESOURCEA(id));
}

HCURSOR LoadSystemCursor(UINT id) {
    return LoadCursorA(nullptr, MAKEINTRESOURCEA(id));
}

BOOL DestroyCursorHandle(HCURSOR cursor) {
    return DestroyCursor(cursor);
}

HICON LoadIconResource(UINT id, HMODULE module) {
    return LoadIconA(ModuleOrLibrary(module), MAKEINTRESOURCEA(id));
}

HICON LoadSystemIcon(UINT id) {
    return LoadIconA(nullptr, MAKEINTRESOURCEA(id));
}

BOOL DestroyIconHandle(HICON icon) {
    return DestroyIcon(icon);
}

HMENU LoadMenuResource(UINT id, HMODULE module) {
    return LoadMenuA(ModuleOrLibrary(module), MAKEINTRESOURCEA(id));
}

BOOL DestroyMenuHandle(HMENU menu) {
    return DestroyMenu(menu);
}

HCURSOR SetCurrentCursor(HCURSOR cursor) {
    return SetCursor(cursor);
}

LRESULT SendTextMessage(HWND window, UINT message, WPARAM wParam, char* buffer, int size,
                        uint16_t langId) {
    if (size <= 0 || !buffer) return -1;
    std::memset(buffer, 0, static_cast<size_t>(size));
    // Checked after the buffer is emptied, so a bad handle leaves an empty string and not the
    // earlier content.
    if (!IsWindow(window)) return -1;
    const bool unicode = IsWindowUnicode(window) != FALSE;
    // WM_GETTEXT copies at most wParam characters: never more than the buffer holds.
    if (message == WM_GETTEXT && wParam > static_cast<WPARAM>(size)) wParam = size;
    // LB_GETTEXT and CB_GETLBTEXT take no size: an item longer than the buffer is read whole
    // into a buffer of its own and cut.
    LRESULT itemLength = -1;
    if (IsListItemMessage(message)) {
        itemLength = unicode ? SendMessageW(window, ItemLengthMessage(message), wParam, 0)
                             : SendMessageA(window, ItemLengthMessage(message), wParam, 0);
        if (itemLength < 0) return itemLength;
    }
    if (!unicode) {
        // WM_GETTEXT keeps itemLength at -1 and also goes this way. For size 8 an item of 7
        // characters fits with its terminator; one of 8 needs the larger buffer.
        if (itemLength < size)
            return SendMessageA(window, message, wParam, reinterpret_cast<LPARAM>(buffer));
        std::vector<char> whole(static_cast<size_t>(itemLength) + 1, '\0');
        const LRESULT answer =
            SendMessageA(window, message, wParam, reinterpret_cast<LPARAM>(whole.data()));
        if (answer < 0) return answer;
        lstrcpynA(buffer, whole.data(), size);
        return static_cast<LRESULT>(std::strlen(buffer));
    }
    const bool cut = itemLength >= size;
    std::vector<wchar_t> wide(cut ? static_cast<size_t>(itemLength) + 1 : static_cast<size_t>(size),
                              L'\0');
    const LRESULT answer =
        SendMessageW(window, message, wParam, reinterpret_cast<LPARAM>(wide.data()));
    // The conversion gets no source length, only the target size, so the source is made to end
    // inside the vector.
    wide.back() = L'\0';
    UnicodeToAnsi(buffer, reinterpret_cast<const char16_t*>(wide.data()), static_cast<size_t>(size),
                  GetAnsiCodePageOfLangId(langId));
    buffer[size - 1] = 0;
    if (cut && answer >= 0) return static_cast<LRESULT>(std::strlen(buffer));
    return answer;
}
