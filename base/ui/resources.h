// Resources and strings of a given language, one registry value, and the text of a window or
// list item delivered as 8-bit text whatever the window's character set.
#pragma once

#include <windows.h>

#include "base/platform/registry_win32.h" // ReadRegistryValue

#include <cstdint>

inline constexpr uint16_t kFallbackLangId = 1033; // US English

// Module none means the library's own module (GetModuleInstance).
// The resource in the language, else in US English; none when neither has it.
HRSRC FindResourceForLanguage(LPCSTR type, UINT id, uint16_t langId, HMODULE module);
HGLOBAL LoadResourceOf(HRSRC resource, HMODULE module);
BOOL FreeResourceOf(HGLOBAL resource);

// The string in the language (the string-table block is taken from US English when the language
// has none), converted to 8-bit with the LANGID's code page, cut to size - 1 bytes and
// terminated. A size of 0 reads into an internal buffer of 256 bytes and only answers the
// length. Answers the length of the 8-bit string; 0 when missing.
int LoadStringForLanguage(UINT id, char* buffer, int size, uint16_t langId, HMODULE module);
// The same string in UTF-16: size 0 answers its length and writes nothing; otherwise at most
// size - 1 units, terminated, and their count. 0 when missing.
int LoadStringForLanguageW(UINT id, wchar_t* buffer, int size, uint16_t langId, HMODULE module);

// Resources by number (module none: the library's module) and the system's own (module none of
// the platform), and their release.
HBITMAP LoadBitmapResource(UINT id, HMODULE module);
#ifdef DeleteBitmap
#undef DeleteBitmap // <windowsx.h>'s macro of the same call
#endif
BOOL DeleteBitmap(HBITMAP bitmap);
HCURSOR LoadCursorResource(UINT id, HMODULE module);
HCURSOR LoadSystemCursor(UINT id);
BOOL DestroyCursorHandle(HCURSOR cursor);
HICON LoadIconResource(UINT id, HMODULE module);
HICON LoadSystemIcon(UINT id);
BOOL DestroyIconHandle(HICON icon);
HMENU LoadMenuResource(UINT id, HMODULE module);
BOOL DestroyMenuHandle(HMENU menu);
// Answers the cursor before.
HCURSOR SetCurrentCursor(HCURSOR cursor);

// Sends a message that fills a text buffer (WM_GETTEXT, LB_GETTEXT, CB_GETLBTEXT) and delivers
// 8-bit text: a Unicode window's text is converted with the LANGID's code page. The buffer is
// emptied first and never written past size bytes (a longer list item is cut). -1 for a size of
// 0 or less, no buffer or a handle that is not a window; else the message's answer, or for a cut
// list item the length delivered.
LRESULT SendTextMessage(HWND window, UINT message, WPARAM wParam, char* buffer, int size,
                        uint16_t langId);
