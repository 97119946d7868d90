// lexviewer's application object: the interface language and the folders, the connection to
// the dictionary server (lexhost, through COM) with the six dictionaries opened, then the main
// dialog's modal run. A start that cannot reach all six dictionaries shows message dialog 127
// with text 125 and no main window.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

struct IDictionariesServer;

// The viewer's dictionaries, by position.
constexpr int kViewerDictionaryCount = 6;
extern const wchar_t* const kViewerDictionaryFiles[kViewerDictionaryCount];

// The server's index of the dictionary at a position, as OpenDictionary answered it (the
// server numbers its files for all its clients); -1 before it was opened.
long ViewerDictionaryIndex(int position);
// Test seam: all -1 again.
void ResetViewerDictionaryIndexes();

class CVerdalisApp {
public:
    CVerdalisApp() = default;
    CVerdalisApp(const CVerdalisApp&) = delete;
    CVerdalisApp& operator=(const CVerdalisApp&) = delete;
    virtual ~CVerdalisApp();

    // The folders, the language and the dictionaries; the result of OpenDictionaries.
    HRESULT Init();
    // The main dialog's end code with the command-line word (code page 1251), or -1 when the
    // message dialog was shown instead.
    INT_PTR Run(const char* word);

    // The installation folder (ending in a backslash) from the suite's uninstall key; size:
    // in the capacity, out the length. false leaves the buffer unused.
    bool ReadInstallFolder(char* folder, size_t* size);
    // The first key of setup32.inf's "INTERFACE LANGUAGE" as a number; 1033 otherwise.
    uint16_t ReadInterfaceLanguage(const char* installFolder);
    bool DetectWindowsNT();
    // Creates the server and opens the six files of the folder (ending in a backslash) in
    // order; the first failure is the result. A path past MAX_PATH is not opened: E_FAIL.
    HRESULT OpenDictionaries(const wchar_t* programFolder);

    uint16_t GetInterfaceLanguage() const { return langId_; }
    const char* GetInstallFolder() const { return installFolder_; }
    IDictionariesServer* GetServer() const { return server_; }

private:
    void ReleaseServer();

    IDictionariesServer* server_ = nullptr;
    uint16_t langId_ = 1033;
    bool nt_ = false;
    char installFolder_[1024] = {};
};

// The folder of the program's own file (GetModuleFileNameW), with its backslash; false when
// the path does not fit MAX_PATH.
bool GetProgramFolder(wchar_t* folder, size_t capacity);
