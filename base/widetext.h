// UTF-16 text and path helpers beside the base library's 8-bit ones, and an ASCII lower-case
// conversion. The path helpers behave as the 8-bit ones of base/files.h: the extension is taken
// only after the last separator (so the ".bak" of C:\a.b\file is C:\a.b\file.bak), and a part
// that does not fit is refused with an empty result, never cut: a cut path names another file.
#pragma once

#include <cstddef>
#include <cstdint>

// Widens each byte to one unit for at most count units, stopping after a NUL; the units copied
// before the NUL (count when none was met).
size_t CopyBytesToWide(char16_t* out, const char* bytes, size_t count);
// The last unit of a terminated text; 0 for none or an empty text.
char16_t GetLastCharW(const char16_t* text);
// The last occurrence of the unit (for 0 the terminator); none when absent.
const char16_t* FindLastCharW(const char16_t* text, char16_t unit);

// Sizes count units with the terminator; each out part may be none. False (outs emptied) for
// none, for a path of 260 units or more and for a part that does not fit its buffer.
bool SplitFilePathW(const char16_t* path, char16_t* folder, uint32_t folderSize, char16_t* name,
                    uint32_t nameSize, char16_t* extension, uint32_t extensionSize);
// folder + "\" (unless it ends in one) + name + "." (unless the extension begins with one) +
// extension. False with an empty result when it does not fit 260 units or the caller's size.
bool MakeFilePathW(char16_t* buffer, uint32_t size, const char16_t* folder, const char16_t* name,
                   const char16_t* extension);
// The path with its extension replaced (none or empty removes it); none when the result does
// not fit, the path then unchanged.
char16_t* ReplaceFileExtensionW(char16_t* path, uint32_t size, const char16_t* extension);

constexpr char AsciiToLower(char ch) {
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}
// Every byte of a terminated text through AsciiToLower, in place; the text.
char* LowerCaseAscii(char* text);
