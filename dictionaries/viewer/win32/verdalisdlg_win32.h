// The viewer's main dialog (template 101): the word box 1001 with its history, the headword
// list 1003 and the frame 1023 across the dialog. It restores its size, dictionary and history
// from "history.xml" at start and writes them whenever it closes; the list and the word box
// follow the dialog's width; it never gets smaller than 380 x 430. A second viewer's
// WM_VIEWER_SEARCH brings it back with the word the second viewer put into the word box.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "base/ui/controls.h"
#include "base/ui/dialog.h"
#include "base/ui/window.h"
#include "dictionaries/viewer/viewerhistory.h"
#include "dictionaries/viewer/win32/sizebox_win32.h"

struct IDictionariesServer;

constexpr int kViewerMinWidth = 380;
constexpr int kViewerMinHeight = 430;
constexpr size_t kViewerResultBufferSize = 102400;

// The string of the interface language (else US English) in its ANSI code page, cut at its
// end mark '#'; answers its length.
int LoadUIString(UINT id, char* buffer, int size, uint16_t langId);

class CVerdalisDlg : public DL_ResizableDialog {
public:
    CVerdalisDlg(UINT resourceId, HWND parent, bool nt, const char* installFolder,
                 const char* word);
    ~CVerdalisDlg() override;

    void SetLanguage(uint16_t langId);
    // Keeps the server (the reference is handed over); E_POINTER without one, E_OUTOFMEMORY
    // without the result buffer.
    HRESULT AttachServer(IDictionariesServer* server);

    INT_PTR OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnSize(HWND window, UINT type, int width, int height) override;
    LRESULT OnClose(HWND window) override;
    BOOL OnCancel() override;

    void RestoreWindow();
    void LayoutControls();
    // The history file's path: the temporary folder, else the installation folder.
    void HistoryPath(char* path, size_t size) const;
    void SaveHistory();
    void LoadHistory();

    int GetCurrentDictionary() const { return currentDictionary_; }
    // The server's index of the current dictionary.
    long ServerDictionaryIndex() const;
    bool GetShowSynonyms() const { return showSynonyms_; }
    bool GetShowExamples() const { return showExamples_; }

private:
    void ClientSize(int* width, int* height) const;

    HWND dialogWindow_ = nullptr;
    char lastWord_[viewerhistory::kWordBufferSize] = {};
    char installFolder_[1024] = {};
    int currentDictionary_ = 0;
    WM_ComboBox wordBox_;
    WM_ListBox list_;
    WM_Static frame_;
    IDictionariesServer* server_ = nullptr;
    std::unique_ptr<char[]> result_;
    int previousClientWidth_ = 0;
    int previousClientHeight_ = 0;
    int frameLeft_ = 0;
    int frameTop_ = 0;
    bool showSynonyms_ = true;
    bool showExamples_ = true;
    bool nt_ = false;
    // As read at start; SaveHistory writes only once it was read.
    ViewerHistoryState history_;
    uint16_t langId_ = 1033;
    HANDLE createdEvent_ = nullptr;
};
