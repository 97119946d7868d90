/*
 * Drives the main dialog from creation to close. OnInitDialog binds the three controls, lays them
 * out, restores the window from the history and posts the first search; OnClose and OnCancel write
 * the history back. SetLanguage belongs before the dialog is created, because OnInitDialog passes
 * langId_ on to the controls and RestoreWindow loads the caption with it. LayoutControls,
 * RestoreWindow and OnSize work by differences: the previous client size is the state they share
 * with OnMessage, and the controls keep their distance to the right edge only while it is current.
 */
#include "dictionaries/viewer/win32/verdalisdlg_win32.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "base/ui/resources.h"
#include "dictionaries/viewer/win32/verdalisapp_win32.h"
#include "dictionaries/viewer/win32/viewerstart_win32.h"
#include "lexhost_h.h"

using namespace viewerhistory;

namespace {

constexpr int kListId = 1003;
constexpr int kFrameId = 1023;
constexpr UINT kCaptionText = 128;
constexpr uint16_t kRussianLangId = 1049; // the history's and the word's code page, 1251
constexpr int kRightMargin = 10;
constexpr int kWordBoxShorter = 88;
// With kFrameLeft the frame spans x from -1000 to 9000, so its left and right edges stay outside
// any client area up to 9000 wide.
constexpr int kFrameWidth = 10000;
constexpr int kFrameLeft = -1000;
constexpr int kHandOverWordBytes = 255;
constexpr char kHistoryFile[] = "history.xml";
constexpr char kCreatedEvent[] = "VELT_VERDALIS_CREATED_OK";

int Width(const RECT& r) {
    return r.right - r.left;
}
int Height(const RECT& r) {
    return r.bottom - r.top;
}

} // namespace

// The length is measured after the cut: "Word#12" leaves "Word" and answers 4. A null buffer or a
// size below 1 answers 0 and nothing is written.
int LoadUIString(UINT id, char* buffer, int size, uint16_t langId) {
    if (!buffer || size <= 0) return 0;
    (void)LoadStringForLanguage(id, buffer, size, langId, nullptr); // empty when missing
    char* mark = std::strchr(buffer, '#');
    if (mark) *mark = 0;
    return static_cast<int>(std::strlen(buffer));
}

// Null arguments leave the buffers empty, longer ones are cut to fit. A word given here wins over
// the one in the history, see LoadHistory.
CVerdalisDlg::CVerdalisDlg(UINT resourceId, HWND parent, bool nt, const char* installFolder,
                           const char* word)
    : DL_ResizableDialog(resourceId, parent), nt_(nt) {
    if (installFolder) std::snprintf(installFolder_, sizeof installFolder_, "%s", installFolder);
    if (word) std::snprintf(lastWord_, sizeof lastWord_, "%s", word);
}

CVerdalisDlg::~CVerdalisDlg() {
    if (server_) {
        // Closing is the server's housekeeping for this client; nothing to do on failure.
        (void)server_->CloseAllDictionaries();
        server_->Release();
    }
    if (createdEvent_) CloseHandle(createdEvent_);
}

void CVerdalisDlg::SetLanguage(uint16_t langId) {
    langId_ = langId;
    SetUiLangId(langId);
    (void)SetLangId(langId); // the previous language is of no use
}

// The buffer comes first, so server_ is set only when the call succeeds. After a failure the
// caller still owns the reference and the destructor has nothing to release.
HRESULT CVerdalisDlg::AttachServer(IDictionariesServer* server) {
    if (!server) return E_POINTER;
    result_.reset(new (std::nothrow) char[kViewerResultBufferSize]);
    if (!result_) return E_OUTOFMEMORY;
    server_ = server;
    return S_OK;
}

// currentDictionary_ is the viewer's own position, the number kept in the history; calls to the
// server need its index instead, which is -1 for a dictionary not opened.
long CVerdalisDlg::ServerDictionaryIndex() const {
    return ViewerDictionaryIndex(currentDictionary_);
}

void CVerdalisDlg::ClientSize(int* width, int* height) const {
    RECT client = {};
    (void)GetClientRect(GetHwnd(), &client); // the dialog's own window
    *width = Width(client);
    *height = Height(client);
}

// The order matters: the controls need their windows before the layout measures them, and the word
// is set after RestoreWindow because LoadHistory may fill lastWord_. Answering 1 leaves the
// initial focus to the dialog manager.
INT_PTR CVerdalisDlg::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    (void)DL_ResizableDialog::OnInitDialog(wParam, lParam); // the grip, centred; answers 1
    dialogWindow_ = GetHwnd();
    (void)wordBox_.SetHwnd(GetDlgItem(kViewerWordBoxId));
    (void)list_.SetHwnd(GetDlgItem(kListId));
    (void)frame_.SetHwnd(GetDlgItem(kFrameId));
    wordBox_.SetUiLangId(langId_);
    list_.SetUiLangId(langId_);
    LayoutControls();
    RestoreWindow();
    (void)wordBox_.SetText(lastWord_, kRussianLangId);
    // The first search runs once the message loop starts.
    (void)PostMessageW(dialogWindow_, WM_COMMAND, kViewerSearchCommand, 0);
    // Manual-reset and signalled from the start, so a wait on this name returns at once. The name
    // lasts while a handle is open, hence the handle is kept until the destructor.
    createdEvent_ = CreateEventA(nullptr, TRUE, TRUE, kCreatedEvent);
    return 1;
}

void CVerdalisDlg::LayoutControls() {
    RECT frame = {};
    if (frame_.GetRectInParent(&frame)) {
        frameLeft_ = frame.left;
        frameTop_ = frame.top;
        // Only its top and bottom edges show, across the whole dialog.
        (void)frame_.Resize(kFrameWidth, Height(frame));
        (void)frame_.MoveTo(kFrameLeft, frame.top);
    }
    int clientWidth = 0, clientHeight = 0;
    ClientSize(&clientWidth, &clientHeight);
    RECT list = {}, word = {};
    // Only narrows, never widens. With a client width of 400 and a list from 10 to 395, 395 + 10
    // exceeds 400, so the list becomes 400 - 10 - 10 = 380 wide and the word box 292.
    if (list_.GetRectInParent(&list) && wordBox_.GetRectInParent(&word) &&
        list.right + kRightMargin > clientWidth) {
        const int width = clientWidth - list.left - kRightMargin;
        (void)list_.Resize(width, Height(list));
        (void)wordBox_.Resize(width - kWordBoxShorter, Height(word));
    }
}

void CVerdalisDlg::RestoreWindow() {
    LoadHistory();
    char caption[256];
    (void)LoadUIString(kCaptionText, caption, sizeof caption, langId_);
    (void)SetText(caption, langId_); // answers 1
    // The width sits in the high 16 bits, the height in the low 16. A stored 0 gives 0 x 0 and is
    // raised to the minimum, 380 x 430.
    int width = static_cast<int>(history_.size >> 16);
    int height = static_cast<int>(history_.size & 0xFFFF);
    if (width < kViewerMinWidth) width = kViewerMinWidth;
    if (height < kViewerMinHeight) height = kViewerMinHeight;
    // Centres the window: on a 1920 x 1080 desktop, 380 x 430 lands at 770, 325.
    RECT desktop = {};
    (void)GetWindowRect(GetDesktopWindow(), &desktop);
    // The layout follows the change from the size the window had before.
    ClientSize(&previousClientWidth_, &previousClientHeight_);
    (void)SetWindowPos(GetHwnd(), nullptr, (Width(desktop) - width) / 2,
                       (Height(desktop) - height) / 2, width, height, SWP_NOZORDER);
    (void)ShowWindow(GetHwnd(), SW_SHOW); // answers the previous visibility
}

void CVerdalisDlg::HistoryPath(char* path, size_t size) const {
    char folder[1024] = {};
    // GetTempPathA answers 0 on failure and the needed size when the buffer is too small; both
    // cases fall back to the installation folder. Its path ends in a backslash, so the file name
    // is appended directly.
    const DWORD length = GetTempPathA(sizeof folder, folder);
    const char* base = length > 0 && length < sizeof folder ? folder : installFolder_;
    std::snprintf(path, size, "%s%s", base, kHistoryFile);
}

void CVerdalisDlg::LoadHistory() {
    char path[1100];
    HistoryPath(path, sizeof path);
    // The state starts from the present word and dictionary. The call below needs its :: because
    // this method hides the free function of the same name.
    ViewerHistoryState state;
    state.word = lastWord_;
    state.dictionary = currentDictionary_;
    ::LoadHistory(path, state);
    if (!lastWord_[0]) std::snprintf(lastWord_, sizeof lastWord_, "%s", state.word.c_str());
    currentDictionary_ = state.dictionary;
    showSynonyms_ = (state.buttons & kShowSynonyms) != 0;
    showExamples_ = (state.buttons & kShowExamples) != 0;
    for (const std::string& entry : state.entries)
        (void)wordBox_.AddString(entry.c_str(), kRussianLangId); // a full list drops the rest
    history_ = state;
}

void CVerdalisDlg::SaveHistory() {
    if (!history_.loaded) return; // the user's file stays as it was
    ViewerHistoryState state;
    state.loaded = true;
    state.buttons = (showSynonyms_ ? kShowSynonyms : 0) | (showExamples_ ? kShowExamples : 0);
    char text[kWordBufferSize];
    // CB_ERR is negative, so without a selected entry the saved word keeps its default.
    const LRESULT selected = wordBox_.GetCurSel();
    if (selected >= 0 &&
        wordBox_.GetLBText(static_cast<int>(selected), text, sizeof text, kRussianLangId) >= 0)
        state.word = text;
    // The outer size, as RestoreWindow gives it to SetWindowPos, packed the same way; the mask
    // keeps the height out of the width's bits.
    RECT window = {};
    if (GetWindowRect(GetHwnd(), &window))
        state.size = static_cast<uint32_t>(Width(window)) << 16 |
                     static_cast<uint32_t>(Height(window) & 0xFFFF);
    state.dictionary = currentDictionary_;
    const LRESULT count = wordBox_.GetCount();
    for (int i = 0; i < count && state.entries.size() < kMaxEntries; ++i)
        if (wordBox_.GetLBText(i, text, sizeof text, kRussianLangId) >= 0)
            state.entries.emplace_back(text);
    char path[1100];
    HistoryPath(path, sizeof path);
    // An unwritable file loses this run's history, which is not the user's to decide on.
    (void)::SaveHistory(path, state);
}

LRESULT CVerdalisDlg::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETMINMAXINFO && window == GetHwnd()) {
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        limits->ptMinTrackSize.x = kViewerMinWidth;
        limits->ptMinTrackSize.y = kViewerMinHeight;
    } else if (message == WM_SHOWWINDOW && window == GetHwnd()) {
        ClientSize(&previousClientWidth_, &previousClientHeight_);
    } else if (message == WM_VIEWER_SEARCH) {
        // The search of the word box's text comes with the search engine's display; until
        // then the word stays in the box and the window comes back.
        char word[kHandOverWordBytes] = {};
        (void)wordBox_.GetText(word, sizeof word, kRussianLangId);
        (void)wordBox_.SetText(word, kRussianLangId);
        (void)ShowWindow(GetHwnd(), SW_RESTORE);
        (void)ShowWindow(GetHwnd(), SW_SHOWNORMAL);
    }
    return DL_ResizableDialog::OnMessage(window, message, wParam, lParam);
}

LRESULT CVerdalisDlg::OnSize(HWND window, UINT type, int width, int height) {
    const LRESULT result = DL_ResizableDialog::OnSize(window, type, width, height);
    // Minimizing reports a client size of 0 x 0. Leaving the previous size alone keeps the
    // controls' widths right when the window comes back.
    if (type == SIZE_MINIMIZED) return result;
    // Negative when the dialog grows: from 400 to 450 it is -50, and subtracting it widens both
    // controls by 50.
    const int widthChange = previousClientWidth_ - width;
    RECT list = {}, word = {};
    if (widthChange && list_.GetRectInParent(&list) && wordBox_.GetRectInParent(&word)) {
        (void)list_.Resize(Width(list) - widthChange, Height(list));
        (void)wordBox_.Resize(Width(word) - widthChange, Height(word));
    }
    previousClientWidth_ = width;
    previousClientHeight_ = height;
    return result;
}

// SaveHistory reads the word box and the window's rectangle, so here and in OnCancel it runs
// before the base class ends the dialog.
LRESULT CVerdalisDlg::OnClose(HWND window) {
    SaveHistory();
    return DL_ResizableDialog::OnClose(window);
}

BOOL CVerdalisDlg::OnCancel() {
    SaveHistory();
    return DL_ResizableDialog::OnCancel();
}
