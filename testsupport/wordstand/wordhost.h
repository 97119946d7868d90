// The Word host of the add-ins' end-to-end tests (Win32): loads an add-in library by its full
// path, as Word does, takes its `wdAutoOpen`, `wdAutoRemove` and macros by name, and calls them
// with an add-in id. The program that uses it plays Word: it exports `wdCommandDispatch`
// (forwarding it to the stand-in) for the add-in's Word layer to find.
#pragma once

#if defined(_WIN32)

#include <windows.h>

#include <cstdint>
#include <string>

namespace wordstand {

class WordHost {
public:
    // A build path (a Unix path under Wine's Z: drive, or already a Windows one). A relative path
    // is refused, never searched for.
    explicit WordHost(const std::string& path);
    ~WordHost();
    WordHost(const WordHost&) = delete;
    WordHost& operator=(const WordHost&) = delete;

    bool Loaded() const { return module_ != nullptr; }
    DWORD LoadError() const { return error_; }
    HMODULE Module() const { return module_; }

    // An export by name or by ordinal, none when the library has none.
    FARPROC Export(const char* name) const;
    FARPROC ExportByOrdinal(uint16_t ordinal) const;

    // Word's calls; -1 when the library lacks the export.
    int32_t AutoOpen(uint16_t addInId) const;
    int32_t AutoRemove() const;
    int32_t RunMacro(const char* name) const;

    // The Windows form of a build path.
    static std::wstring WindowsPath(const std::string& path);

private:
    HMODULE module_ = nullptr;
    DWORD error_ = 0;
};

// The user's clipboard as the tests set and read it: one UTF-16 text. ClipboardText answers
// "(not opened)" when the clipboard cannot be opened; PutClipboardText false then.
std::u16string ClipboardText();
bool PutClipboardText(const std::u16string& text);

} // namespace wordstand

#endif
