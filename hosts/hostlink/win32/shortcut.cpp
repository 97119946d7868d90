#include "hosts/hostlink/win32/shortcut.h"

#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

#include "hosts/hostlink/names.h"

namespace hostlink {

namespace {

HRESULT SaveLink(const char* targetPath, const char* shortcutFile, const char* iconPath,
                 int iconIndex) {
    wchar_t file[kPathSize];
    if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, shortcutFile, -1, file, kPathSize) == 0) {
        return E_INVALIDARG; // too long or not a text of the ANSI code page: never cut
    }
    IShellLinkA* link = nullptr;
    HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IShellLinkA, reinterpret_cast<void**>(&link));
    if (FAILED(result)) return result;
    result = link->SetPath(targetPath);
    if (SUCCEEDED(result) && iconPath) result = link->SetIconLocation(iconPath, iconIndex);
    IPersistFile* persist = nullptr;
    if (SUCCEEDED(result)) {
        result = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist));
    }
    if (SUCCEEDED(result)) {
        result = persist->Save(file, TRUE); // TRUE: the file becomes the current one
        persist->Release();
    }
    link->Release();
    return result;
}

} // namespace

HRESULT CreateShortcut(const char* targetPath, const char* shortcutFile, const char* iconPath,
                       int iconIndex) {
    if (!targetPath || !shortcutFile) return E_INVALIDARG;
    const HRESULT initialised = CoInitialize(nullptr);
    const HRESULT result = SaveLink(targetPath, shortcutFile, iconPath, iconIndex);
    // Only a successful initialisation (S_OK or S_FALSE) is balanced.
    if (SUCCEEDED(initialised)) CoUninitialize();
    return result;
}

} // namespace hostlink
