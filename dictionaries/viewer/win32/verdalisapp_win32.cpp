/*
 * Starts the viewer: finds the install folder and the interface language, opens the six
 * dictionaries on the lexhost server and runs the main dialog. Init does the first two before it
 * opens anything, so that Run can report a failure in the right language. The server's index for
 * each dictionary goes into a table shared by the whole process, which the dialog reads through
 * ViewerDictionaryIndex. The server reference belongs to the application object until Run hands it
 * to the dialog.
 */
#include "dictionaries/viewer/win32/verdalisapp_win32.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>

#include "dictionaries/viewer/win32/errordialog_win32.h"
#include "dictionaries/viewer/win32/verdalisdlg_win32.h"
#include "engines/speller/bridge/win32/bridgeconfig.h"
#include "lexhost_h.h"

// The place in this list is the viewer's own number for a dictionary and also its place in
// g_dictionaryIndexes, so the order must not change on its own.
const wchar_t* const kViewerDictionaryFiles[kViewerDictionaryCount] = {
    L"synon.lex", L"anton.lex", L"paron.lex", L"etymol.lex", L"rald.lex", L"tolk.lex"};

namespace {

constexpr UINT kStartFailedText = 125;
constexpr uint16_t kEnglishLangId = 1033;
constexpr char kUninstallKeyFormat[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
                                       "Velt\\%d.0";

// The server numbers files across all its clients, so an index may differ from the position here.
// -1 means not opened.
long g_dictionaryIndexes[kViewerDictionaryCount] = {-1, -1, -1, -1, -1, -1};

// The text up to and including its last backslash; the whole text without one.
size_t FolderLength(const char* path) {
    // Counts the backslash, so "C:\Velt\setup.exe" gives 8. A text without a backslash gives 0,
    // which callers take as no folder.
    const char* slash = std::strrchr(path, '\\');
    return slash ? static_cast<size_t>(slash - path) + 1 : 0;
}

} // namespace

long ViewerDictionaryIndex(int position) {
    // A position outside the table answers -1, the same as a dictionary not opened.
    return position >= 0 && position < kViewerDictionaryCount ? g_dictionaryIndexes[position] : -1;
}

void ResetViewerDictionaryIndexes() {
    for (long& index : g_dictionaryIndexes)
        index = -1;
}

bool GetProgramFolder(wchar_t* folder, size_t capacity) {
    wchar_t path[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH + 1);
    // A path that does not fit is cut and answered with the full buffer size, MAX_PATH + 1, so any
    // length above MAX_PATH is refused.
    if (length == 0 || length > MAX_PATH) return false;
    wchar_t* slash = std::wcsrchr(path, L'\\');
    if (!slash) return false;
    // Ends the text after the last backslash; at worst this overwrites the closing null with
    // another one.
    slash[1] = 0;
    if (std::wcslen(path) + 1 > capacity) return false;
    std::wcscpy(folder, path);
    return true;
}

CVerdalisApp::~CVerdalisApp() {
    ReleaseServer();
}

void CVerdalisApp::ReleaseServer() {
    if (server_) server_->Release();
    server_ = nullptr;
}

HRESULT CVerdalisApp::Init() {
    size_t size = sizeof installFolder_ - 1;
    // Without a usable uninstall entry the program's own folder takes its place, and a program
    // path that fills the buffer may be cut and counts as no folder at all.
    if (!ReadInstallFolder(installFolder_, &size)) {
        char program[1024] = {};
        const DWORD length = GetModuleFileNameA(nullptr, program, sizeof program - 1);
        const size_t folder = length > 0 && length < sizeof program - 1 ? FolderLength(program) : 0;
        std::memcpy(installFolder_, program, folder);
        installFolder_[folder] = 0;
    }
    (void)ReadInterfaceLanguage(installFolder_);
    (void)DetectWindowsNT();
    wchar_t programFolder[MAX_PATH + 1] = {};
    // A program path past MAX_PATH opens nothing: a cut path names other files.
    const HRESULT result =
        GetProgramFolder(programFolder, MAX_PATH + 1) ? OpenDictionaries(programFolder) : E_FAIL;
    // OpenDictionaries may fail with the server already connected, so the reference is given back
    // here.
    if (FAILED(result)) ReleaseServer();
    return result;
}

bool CVerdalisApp::ReadInstallFolder(char* folder, size_t* size) {
    char key[160];
    std::snprintf(key, sizeof key, kUninstallKeyFormat, GetProductMajorVersion());
    char value[1024] = {};
    // One byte less than the buffer, which keeps room for the closing null set below even when the
    // stored value has none.
    DWORD bytes = sizeof value - 1;
    DWORD type = 0;
    if (ReadRegistryValueExpanded(HKEY_LOCAL_MACHINE, key, "UninstallString", value, &bytes,
                                  &type) != ERROR_SUCCESS)
        return false;
    value[sizeof value - 1] = 0;
    // The value may name the program in quotes.
    const char* path = value[0] == '"' ? value + 1 : value;
    const size_t length = FolderLength(path);
    // *size is the room on entry and the folder's length on success. A folder must be shorter than
    // the room, so that its closing null still fits.
    if (length == 0 || length >= *size) return false;
    std::memcpy(folder, path, length);
    folder[length] = 0;
    *size = length;
    return true;
}

uint16_t CVerdalisApp::ReadInterfaceLanguage(const char* installFolder) {
    char path[1100];
    std::snprintf(path, sizeof path, "%s\\setup32.inf", installFolder);
    char names[32] = {};
    // With no key given, the call lists the names of all keys in the section, each ended by a
    // null, so names reads as the first one alone. A missing section or file gives the default
    // "1033=EN", which is why the text is also cut at "=".
    const DWORD read = GetPrivateProfileStringA("INTERFACE LANGUAGE", nullptr, "1033=EN", names,
                                                sizeof names, path);
    if (read > 0) {
        char* equals = std::strchr(names, '=');
        if (equals) *equals = 0;
        const long number = std::strtol(names, nullptr, 10);
        // "1049" gives 1049, while "RU" converts to 0 and becomes 1033. The upper limit keeps the
        // number within 16 bits instead of wrapping to another language.
        langId_ = number > 0 && number <= 0xFFFF ? static_cast<uint16_t>(number) : kEnglishLangId;
    }
    return langId_;
}

bool CVerdalisApp::DetectWindowsNT() {
    // Every system this suite runs on is of the NT line.
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const BOOL known = GetVersionExA(&version);
#pragma GCC diagnostic pop
    // An unanswered version query counts as not NT.
    nt_ = known && version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion >= 4;
    return nt_;
}

HRESULT CVerdalisApp::OpenDictionaries(const wchar_t* programFolder) {
    // A second call starts with a new connection and must not leak the first one.
    ReleaseServer();
    HRESULT result = CoCreateInstance(CLSID_DictionariesServer, nullptr, CLSCTX_LOCAL_SERVER,
                                      IID_IDictionariesServer, reinterpret_cast<void**>(&server_));
    if (FAILED(result)) {
        server_ = nullptr;
        return result;
    }
    // Stops at the first file the server refuses and answers its error; files opened before it
    // keep their indexes in the table.
    for (int i = 0; i < kViewerDictionaryCount && SUCCEEDED(result); ++i) {
        wchar_t path[MAX_PATH];
        const size_t folder = std::wcslen(programFolder);
        const size_t file = std::wcslen(kViewerDictionaryFiles[i]);
        // At most 259 characters pass, which with the closing null fill the 260 of path.
        if (folder + file >= MAX_PATH) return E_FAIL; // not opened, never cut
        std::wmemcpy(path, programFolder, folder);
        // The extra character is the file name's closing null.
        std::wmemcpy(path + folder, kViewerDictionaryFiles[i], file + 1);
        BSTR name = SysAllocString(path);
        if (!name) return E_OUTOFMEMORY;
        result = server_->OpenDictionary(name, &g_dictionaryIndexes[i]);
        SysFreeString(name);
    }
    return result;
}

INT_PTR CVerdalisApp::Run(const char* word) {
    // Without memory for the dialog, attached keeps E_OUTOFMEMORY and the failure message is shown
    // in its place.
    CVerdalisDlg* dialog = new (std::nothrow) CVerdalisDlg(101, nullptr, nt_, installFolder_, word);
    HRESULT attached = E_OUTOFMEMORY;
    if (dialog) {
        dialog->SetLanguage(langId_);
        attached = dialog->AttachServer(server_);
    }
    INT_PTR result = -1;
    if (SUCCEEDED(attached)) {
        // Cleared before DoModal so that the destructor does not release the reference a second
        // time.
        server_ = nullptr; // the dialog closes the dictionaries and releases it
        result = dialog->DoModal();
    } else {
        // Also reached with no server, as the dialog refuses to attach a null one. The result then
        // stays -1.
        ShowViewerError(nullptr, kStartFailedText, langId_, false);
    }
    delete dialog;
    return result;
}
