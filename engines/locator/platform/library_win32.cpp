// CSYS_Library over LoadLibraryExW: only full paths, so no search order finds the library
// itself, and its dependencies come from its own folder and the system folder only, never from
// the current folder or PATH (LOAD_LIBRARY_SEARCH_*; a loader without them gets the altered
// search path).
#include <windows.h>

#include <cstring>

#include "base/codepages.h"
#include "base/files.h"
#include "engines/locator/api/syslibrary.h"

namespace {

class CSYS_Library : public CSYS_ILibrary {
public:
    CSYS_Library(CVELT_IUnknown* outer, HMODULE module, uint32_t owns)
        : CSYS_ILibrary(outer), module_(module), owns_(owns) {}

    VeltModule GetHandle() override { return module_; }
    VeltProc GetProc(const char* name) override {
        if (!module_ || !name) return nullptr;
        return reinterpret_cast<VeltProc>(GetProcAddress(module_, name));
    }

protected:
    // Freeing an owned module also ends the use of every pointer GetProc gave out, so callers must
    // keep this object as long as they call into the library.
    ~CSYS_Library() {
        if (owns_ && module_) FreeLibrary(module_);
        module_ = nullptr;
    }

private:
    HMODULE module_;
    uint32_t owns_;
};

// The search flags came with AddDllDirectory; a loader without it refuses them.
bool SearchFlagsSupported() {
    // GetModuleHandleW adds no reference to the module, so there is nothing to free.
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    return kernel && GetProcAddress(kernel, "AddDllDirectory") != nullptr;
}

} // namespace

bool IsFullyQualifiedPath(const char* path) {
    if (!path) return false;
    const char c = path[0];
    // The tests run left to right and stop at the first mismatch, so a short text such as "C" is
    // not read past its terminator. "C:name" and "C:/name" both fail.
    const bool drive =
        ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && path[1] == ':' && path[2] == '\\';
    return drive || (path[0] == '\\' && path[1] == '\\');
}

tagVELTErrorCode CreateLibrary(CVELT_IUnknown* outer, CSYS_ILibrary** out, const char* fileName) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (!IsFullyQualifiedPath(fileName)) return VELT_E_NOT_FOUND;
    // The null pointer is already refused above. The count stops at 260 bytes, so 259 characters
    // pass and leave room for the terminator.
    if (strnlen(fileName, kSysPathCapacity) >= static_cast<size_t>(kSysPathCapacity))
        return VELT_E_TOO_LONG;
    char16_t wide[kSysPathCapacity];
    int64_t n = AnsiToUnicode(wide, fileName, kSysPathCapacity, codepage::Ansi);
    // At most 259 units may pass, which keeps the terminator written next inside the array.
    if (n < 0 || n >= kSysPathCapacity) return VELT_E_NOT_FOUND;
    wide[n] = 0;
    HMODULE module = nullptr;
    if (SearchFlagsSupported()) {
        module = LoadLibraryExW(reinterpret_cast<const wchar_t*>(wide), nullptr,
                                LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    } else {
        module = LoadLibraryExW(reinterpret_cast<const wchar_t*>(wide), nullptr,
                                LOAD_WITH_ALTERED_SEARCH_PATH);
    }
    // The last error belongs to the load just tried, so no other system call may come between the
    // two.
    if (!module) return MapLastErrorToCode(VELT_E_NOT_AVAILABLE);
    CSYS_Library* library = nullptr;
    tagVELTErrorCode code = NewComponent(&library, outer, module, 1u);
    // No object has taken over the module yet, so it is freed here; after success the destructor
    // does it.
    if (code != VELT_OK) {
        FreeLibrary(module);
        return code;
    }
    *out = library;
    return VELT_OK;
}

tagVELTErrorCode CreateLibraryFromHandle(CVELT_IUnknown* outer, CSYS_ILibrary** out,
                                         VeltModule module, uint32_t owns) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (!module) return VELT_E_BAD_ARGUMENT;
    CSYS_Library* library = nullptr;
    // Unlike CreateLibrary, a failure here does not free the module, even when owns is set: the
    // caller loaded it and still has to deal with it.
    tagVELTErrorCode code = NewComponent(&library, outer, static_cast<HMODULE>(module), owns);
    *out = library;
    return code;
}
