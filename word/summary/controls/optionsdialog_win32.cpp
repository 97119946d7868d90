// Dialog 2016, the summary options (controls.h): the four presentation modes as picture radio
// buttons, the size as an editable list with a live preview, the document-properties box. The
// dialog owns nothing: the record is the caller's, the bitmaps the add-in's.
#include <string>

#include "base/codepages.h"
#include "base/langid.h"
#include "word/summary/controls/controls.h"
#include "word/summary/summaryoptions.h"
#include "word/summary/summaryset.h"

using summaryoptions::SummaryOptions;

namespace {

// Runs the options dialog of the summary. MainDlgProc receives the caller's record at
// WM_INITDIALOG, InitOptionsDialog stores its address in the dialog's DWLP_USER slot and fills the
// controls, and later commands fetch it through RecordOf. A size picked or typed is parsed into
// the record at once and the preview is computed from it; OK then rebuilds the record from the
// controls, while Cancel resets it. Texts are held in code page 1251 and converted only for
// Unicode windows. The mode bitmaps are shared by the module, so SetOptionsDialogBitmaps has to
// run before the dialog opens.
constexpr uint16_t kRussian = 1049;
constexpr int kSizeList = 2201;
constexpr int kSummaryPreview = 2204;
constexpr int kDocumentSize = 2206;
constexpr int kPropertiesBox = 2301;
// An index into kSizes that must name the size InitOptionsDialog writes to the record: entry 5 is
// s5, "25 %", beside size 25 and kPercent.
constexpr int kFirstSize = 5;                            // "25 %"
constexpr int kModeButtons[] = {2002, 2003, 2004, 2005}; // modes 0 to 3
// Both limits count characters without the terminator; ControlText adds the one for it.
constexpr int kTypedSizeMost = 100;
constexpr int kReadSizeMost = 200;

// "Автореферат"
constexpr char kCaptionText[] = "\xC0\xE2\xF2\xEE\xF0\xE5\xF4\xE5\xF0\xE0\xF2";
// "Сделать"
constexpr char kOkText[] = "\xD1\xE4\xE5\xEB\xE0\xF2\xFC";
// "Отменить"
constexpr char kCancelText[] = "\xCE\xF2\xEC\xE5\xED\xE8\xF2\xFC";
// "ВЕЛТ проанализировала документ и сделала выборку ключевых слов и фраз."
constexpr char kAnalysed[] =
    "\xC2\xC5\xCB\xD2 \xEF\xF0\xEE\xE0\xED\xE0\xEB\xE8\xE7\xE8\xF0\xEE\xE2\xE0\xEB\xE0 "
    "\xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2 \xE8 \xF1\xE4\xE5\xEB\xE0\xEB\xE0 "
    "\xE2\xFB\xE1\xEE\xF0\xEA\xF3 \xEA\xEB\xFE\xF7\xE5\xE2\xFB\xF5 \xF1\xEB\xEE\xE2 \xE8 "
    "\xF4\xF0\xE0\xE7.";
// "Представление аннотации"
constexpr char kPresentation[] =
    "\xCF\xF0\xE5\xE4\xF1\xF2\xE0\xE2\xEB\xE5\xED\xE8\xE5 \xE0\xED\xED\xEE\xF2\xE0\xF6\xE8\xE8";
// "&Подсветить ключевые фразы"
constexpr char kHighlight[] = "&\xCF\xEE\xE4\xF1\xE2\xE5\xF2\xE8\xF2\xFC "
                              "\xEA\xEB\xFE\xF7\xE5\xE2\xFB\xE5 \xF4\xF0\xE0\xE7\xFB";
// "&Сделать текст документа скрытым, кроме текста автореферата"
constexpr char kHidden[] =
    "&\xD1\xE4\xE5\xEB\xE0\xF2\xFC \xF2\xE5\xEA\xF1\xF2 \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xE0 "
    "\xF1\xEA\xF0\xFB\xF2\xFB\xEC, \xEA\xF0\xEE\xEC\xE5 \xF2\xE5\xEA\xF1\xF2\xE0 "
    "\xE0\xE2\xF2\xEE\xF0\xE5\xF4\xE5\xF0\xE0\xF2\xE0";
// "&Вставить подготовленный автореферат в начало документа"
constexpr char kTop[] =
    "&\xC2\xF1\xF2\xE0\xE2\xE8\xF2\xFC \xEF\xEE\xE4\xE3\xEE\xF2\xEE\xE2\xEB\xE5\xED\xED\xFB\xE9 "
    "\xE0\xE2\xF2\xEE\xF0\xE5\xF4\xE5\xF0\xE0\xF2 \xE2 \xED\xE0\xF7\xE0\xEB\xEE "
    "\xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xE0";
// "Создать &новый документ и поместить туда автореферат"
constexpr char kNew[] =
    "\xD1\xEE\xE7\xE4\xE0\xF2\xFC &\xED\xEE\xE2\xFB\xE9 \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2 \xE8 "
    "\xEF\xEE\xEC\xE5\xF1\xF2\xE8\xF2\xFC \xF2\xF3\xE4\xE0 "
    "\xE0\xE2\xF2\xEE\xF0\xE5\xF4\xE5\xF0\xE0\xF2";
// "Объем автореферата"
constexpr char kVolume[] = "\xCE\xE1\xFA\xE5\xEC \xE0\xE2\xF2\xEE\xF0\xE5\xF4\xE5\xF0\xE0\xF2\xE0";
// "Автореферат составит:"
constexpr char kWillBe[] =
    "\xC0\xE2\xF2\xEE\xF0\xE5\xF4\xE5\xF0\xE0\xF2 \xF1\xEE\xF1\xF2\xE0\xE2\xE8\xF2:";
// "Автореферат:"
constexpr char kSummaryLabel[] = "\xC0\xE2\xF2\xEE\xF0\xE5\xF4\xE5\xF0\xE0\xF2:";
// "Исходный документ:"
constexpr char kDocumentLabel[] =
    "\xC8\xF1\xF5\xEE\xE4\xED\xFB\xE9 \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2:";
// "&Обновить свойства документа (щелкните пункт Свойства)"
constexpr char kProperties[] =
    "&\xCE\xE1\xED\xEE\xE2\xE8\xF2\xFC \xF1\xE2\xEE\xE9\xF1\xF2\xE2\xE0 "
    "\xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xE0 (\xF9\xE5\xEB\xEA\xED\xE8\xF2\xE5 \xEF\xF3\xED\xEA\xF2 "
    "\xD1\xE2\xEE\xE9\xF1\xF2\xE2\xE0)";
// "10 предложений"
constexpr char s0[] = "10 \xEF\xF0\xE5\xE4\xEB\xEE\xE6\xE5\xED\xE8\xE9";
// "20 предложений"
constexpr char s1[] = "20 \xEF\xF0\xE5\xE4\xEB\xEE\xE6\xE5\xED\xE8\xE9";
// "100 слов или меньше"
constexpr char s2[] = "100 \xF1\xEB\xEE\xE2 \xE8\xEB\xE8 \xEC\xE5\xED\xFC\xF8\xE5";
// "500 слов или меньше"
constexpr char s3[] = "500 \xF1\xEB\xEE\xE2 \xE8\xEB\xE8 \xEC\xE5\xED\xFC\xF8\xE5";
// "10 %"
constexpr char s4[] = "10 %";
// "25 %"
constexpr char s5[] = "25 %";
// "50 %"
constexpr char s6[] = "50 %";
// "100 % (весь документ)"
constexpr char s7[] = "100 % (\xE2\xE5\xF1\xFC \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2)";
// The order is that of the list on screen: kFirstSize and SelectedSize use list positions as
// indices here, so a new entry shifts them and a sorting list style would break the match.
constexpr const char* kSizes[] = {s0, s1, s2, s3, s4, s5, s6, s7};

// The function ControlText further down has the same name and hides this type from there on; code
// after it would have to write "struct ControlText".
struct ControlText {
    int id;
    const char* text;
};
constexpr ControlText kTexts[] = {
    {IDOK, kOkText},    {IDCANCEL, kCancelText}, {2001, kAnalysed},     {2006, kPresentation},
    {2011, kHighlight}, {2012, kHidden},         {2013, kTop},          {2014, kNew},
    {2200, kVolume},    {2202, kWillBe},         {2203, kSummaryLabel}, {2205, kDocumentLabel},
};

// Borrowed handles, indexed by mode like kModeButtons; nothing here deletes them.
HBITMAP g_modeBitmaps[4] = {};

// Null until InitOptionsDialog has stored the record, and also when the dialog was opened without
// one, so callers check before they use it.
SummaryOptions* RecordOf(HWND dialog) {
    return reinterpret_cast<SummaryOptions*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

// Works from the record's size, unit and statistics, not from the controls, so these three have to
// be set before the call.
void ShowPreview(HWND dialog, SummaryOptions* record) {
    const summaryoptions::Preview preview =
        summaryoptions::ComputeSummaryPreview(record, record->stats);
    SetControlText(GetDlgItem(dialog, kSummaryPreview),
                   summaryoptions::SizeText(preview.words, preview.sentences).c_str());
}

// The screen's work area keeps the whole dialog.
void CentreOnParent(HWND dialog) {
    HWND parent = GetParent(dialog);
    RECT client, around;
    GetClientRect(dialog, &client);
    if (!parent || !GetWindowRect(parent, &around)) return;
    // The outer size is worked out from the client area plus caption and dialog frames, since the
    // centring needs the size of the whole window.
    const int width = client.right + 2 * GetSystemMetrics(SM_CXDLGFRAME);
    const int height =
        client.bottom + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYDLGFRAME);
    auto within = [](int value, int most) { return value < 0 ? 0 : value > most ? most : value; };
    // Equal margins on both sides of the parent: for a parent from 100 to 900 and a width of 400,
    // (100 + 900 - 400) / 2 gives 300. For one from -600 to 200 the result is -400, which is
    // raised to 0 so the left edge stays on the screen.
    const int x =
        within((around.left + around.right - width) / 2, GetSystemMetrics(SM_CXSCREEN) - width);
    const int y =
        within((around.top + around.bottom - height) / 2, GetSystemMetrics(SM_CYSCREEN) - height);
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
}

// A text of code page 1251 in UTF-16; empty when it does not convert.
std::wstring Wide(const char* text) {
    // One UTF-16 unit for each byte plus the terminator is enough, as a single-byte code page
    // gives one unit per character.
    std::u16string wide(std::char_traits<char>::length(text) + 1, u'\0');
    const int64_t length =
        AnsiToUnicode(wide.data(), text, wide.size(), GetAnsiCodePageOfLangId(kRussian));
    if (length < 0) return {};
    // Only the converted length is copied. The cast holds because wchar_t has 16 bits on Windows,
    // like char16_t.
    return std::wstring(reinterpret_cast<const wchar_t*>(wide.c_str()),
                        static_cast<size_t>(length));
}

// Adds the sizes in the form the list's window takes: UTF-16 for a Unicode list, the 1251 bytes as
// they are for an 8-bit one. The temporary from Wide lives until SendMessageW has returned, which
// is long enough for the call.
BOOL FillSizeList(HWND dialog) {
    HWND list = GetDlgItem(dialog, kSizeList);
    const bool unicode = IsWindowUnicode(list) != FALSE;
    for (const char* size : kSizes) {
        const LRESULT added =
            unicode
                ? SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(size).c_str()))
                : SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(size));
        // CB_ERR and CB_ERRSPACE are both negative; a list with an entry missing would no longer
        // match the indices of kSizes.
        if (added < 0) return FALSE;
    }
    SendMessageW(list, CB_SETCURSEL, kFirstSize, 0);
    return TRUE;
}

// Prepares record and controls in a fixed order: the statistics come first, then the list, then
// size and unit, because ShowPreview needs all of them. The record is stored even when null, so
// that RecordOf gives null and the commands can tell.
BOOL InitOptionsDialog(HWND dialog, SummaryOptions* record) {
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(record));
    if (!record) return FALSE;
    record->stats = summaryapi::Stats{};
    // Statistics of an engine that read nothing are zeros: the preview then shows none.
    (void)summaryset::SummaryGetDocStats(record->handle, &record->stats);
    SetControlText(dialog, kCaptionText);
    for (const ControlText& t : kTexts)
        SetControlText(GetDlgItem(dialog, t.id), t.text);
    for (int i = 0; i < 4; ++i)
        SendDlgItemMessageW(dialog, kModeButtons[i], AS_RB_SETBITMAP, 1,
                            reinterpret_cast<LPARAM>(g_modeBitmaps[i]));
    SendDlgItemMessageW(dialog, kModeButtons[0], AS_RB_SETCHECK, 1, 0);
    if (!FillSizeList(dialog)) return FALSE;
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the preselected "25 %" has to be put into the record
    // by hand before the first preview.
    record->size = 25;
    record->unit = summaryoptions::kPercent;
    ShowPreview(dialog, record);
    SetControlText(GetDlgItem(dialog, kDocumentSize),
                   summaryoptions::SizeText(record->stats.words, record->stats.sentences).c_str());
    SetControlText(GetDlgItem(dialog, kPropertiesBox), kProperties);
    CheckDlgButton(dialog, kPropertiesBox, BST_CHECKED);
    CentreOnParent(dialog);
    return TRUE;
}

// A control's text in code page 1251, at most `most` characters.
std::string ControlText(HWND control, int most) {
    // The text is read in the window's own character set and always returned as 1251 bytes, the
    // form of the strings in kSizes, so ParseSummarySize gets one encoding from both sources.
    if (IsWindowUnicode(control)) {
        std::wstring wide(static_cast<size_t>(most) + 1, L'\0');
        wide.resize(static_cast<size_t>(GetWindowTextW(control, wide.data(), most + 1)));
        // Two bytes per unit plus a terminator. With -1 as the source length the result counts the
        // terminator too: "25 %" has 4 units, a buffer of 9 bytes and a result of 5, which is cut
        // to 4. A failed conversion returns 0 and gives an empty string.
        std::string text(wide.size() * 2 + 1, '\0');
        const int length =
            WideCharToMultiByte(GetAnsiCodePageOfLangId(kRussian), 0, wide.c_str(), -1, text.data(),
                                static_cast<int>(text.size()), nullptr, nullptr);
        text.resize(length > 0 ? static_cast<size_t>(length - 1) : 0);
        return text;
    }
    std::string text(static_cast<size_t>(most) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(control, text.data(), most + 1)));
    return text;
}

// Takes the size from the list position, because at CBN_SELCHANGE the edit field still holds the
// previous text. Without a selection the index is CB_ERR, which is -1, and the result is empty.
std::string SelectedSize(HWND list) {
    const LRESULT index = SendMessageW(list, CB_GETCURSEL, 0, 0);
    if (index < 0 || index >= static_cast<LRESULT>(std::size(kSizes))) return {};
    return kSizes[index];
}

// Starts from a default record, so nothing of the earlier one survives, the statistics and the
// handle included; what the controls do not supply keeps its default. Returns 0 without a record
// and 1 otherwise.
int32_t ReadOptionsDialog(HWND dialog, SummaryOptions* record) {
    if (!record) return 0;
    *record = SummaryOptions{};
    record->confirmed = 1;
    for (int i = 0; i < 4; ++i) {
        // The first checked button decides; with none checked the mode keeps its default.
        if (SendDlgItemMessageW(dialog, kModeButtons[i], AS_RB_GETCHECK, 0, 0)) {
            record->mode = i;
            break;
        }
    }
    record->flags = 1;
    // The flags end as 3 with the box checked and as 1 without.
    if (IsDlgButtonChecked(dialog, kPropertiesBox) == BST_CHECKED) record->flags |= 2;
    // Reads the edit field rather than the selection, so a typed size counts as well as a picked
    // one. An empty field is not parsed and leaves the default size and unit.
    const std::string size = ControlText(GetDlgItem(dialog, kSizeList), kReadSizeMost);
    if (!size.empty())
        (void)summaryoptions::ParseSummarySize(size.c_str(), &record->size, &record->unit);
    return 1;
}

void OnOptionsCommand(HWND dialog, int id, HWND control, int notification) {
    SummaryOptions* record = RecordOf(dialog);
    if (id == IDOK) {
        (void)ReadOptionsDialog(dialog, record);
        EndDialog(dialog, 1);
        return;
    }
    // Escape and the close box arrive as IDCANCEL too, so each way of leaving without OK resets
    // the record.
    if (id == IDCANCEL) {
        if (record) *record = SummaryOptions{};
        EndDialog(dialog, 0);
        return;
    }
    if (id != kSizeList || !record) return;
    std::string size;
    // The two notifications need different sources: a pick is read by its index, typing from the
    // edit field, which is already up to date at CBN_EDITCHANGE. Other notifications leave record
    // and preview alone.
    if (notification == CBN_SELCHANGE)
        size = SelectedSize(control);
    else if (notification == CBN_EDITCHANGE)
        size = ControlText(control, kTypedSizeMost);
    else
        return;
    (void)summaryoptions::ParseSummarySize(size.c_str(), &record->size, &record->unit);
    ShowPreview(dialog, record);
}

} // namespace

// Copies four handles, so a non-null array must have four entries; null clears them all. The
// bitmaps themselves must stay alive as long as a dialog shows them.
void SetOptionsDialogBitmaps(const HBITMAP* bitmaps) {
    for (int i = 0; i < 4; ++i)
        g_modeBitmaps[i] = bitmaps ? bitmaps[i] : nullptr;
}

// Sends 1251 bytes unchanged to an 8-bit window and converts them for a Unicode one. A missing
// window or text is ignored. When the conversion fails the old text stays, while an empty text
// still goes through and clears the window.
void SetControlText(HWND window, const char* text) {
    if (!window || !text) return;
    if (!IsWindowUnicode(window)) {
        SetWindowTextA(window, text);
        return;
    }
    const std::wstring wide = Wide(text);
    if (!wide.empty() || !*text) SetWindowTextW(window, wide.c_str()); // never shown garbled
}

extern "C" INT_PTR CALLBACK MainDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_HELP:
        // A nonzero result marks the message as handled; otherwise default processing would pass
        // the help request on to the parent window.
        return 1;
    case WM_INITDIALOG:
        return InitOptionsDialog(dialog, reinterpret_cast<SummaryOptions*>(lParam));
    case WM_COMMAND:
        OnOptionsCommand(dialog, LOWORD(wParam), reinterpret_cast<HWND>(lParam), HIWORD(wParam));
        return 0;
    default:
        return 0;
    }
}
