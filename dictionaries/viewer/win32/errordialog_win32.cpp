/*
 * Shows a modal error box with texts in a chosen language. The constructor loads the caption and
 * up to three texts into the object's own buffers, and OnInitDialog later copies them into the
 * controls, once the window exists. ShowViewerError wraps this for the common case of a single
 * text.
 */
#include "dictionaries/viewer/win32/errordialog_win32.h"

#include <vector>

#include "base/ui/resources.h"

namespace {

constexpr UINT kFirstTextControl = 1025;
constexpr UINT kSecondTextControl = 1029;
constexpr UINT kThirdTextControl = 1030;
constexpr UINT kErrorDialogId = 127;
constexpr UINT kErrorCaptionId = 127;

} // namespace

CErrorDialog::CErrorDialog(UINT dialogId, HWND parent, UINT captionId, UINT textId, UINT secondId,
                           UINT thirdId, uint16_t langId)
    : DL_Dialog(dialogId, parent), langId_(langId) {
    LoadDialogString(captionId, langId, caption_);
    LoadDialogString(textId, langId, text_);
    // An id of 0 means the text is not wanted, and no string is loaded for it.
    if (secondId) LoadDialogString(secondId, langId, second_);
    if (thirdId) LoadDialogString(thirdId, langId, third_);
}

CErrorDialog::~CErrorDialog() = default;

// Loads in two steps: the first call, without a buffer, only asks for the length, and the second
// reads into a buffer with room for the terminator. A missing string leaves the text empty.
void CErrorDialog::LoadDialogString(UINT id, uint16_t langId, wchar_t* buffer) {
    buffer[0] = 0;
    const int length = LoadStringForLanguageW(id, nullptr, 0, langId, nullptr);
    if (length <= 0) return;
    std::vector<wchar_t> entry(static_cast<size_t>(length) + 1);
    const int read = LoadStringForLanguageW(id, entry.data(), length + 1, langId, nullptr);
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 units");
    (void)DialogTextFromEntry(reinterpret_cast<const char16_t*>(entry.data()),
                              static_cast<size_t>(read > 0 ? read : 0),
                              reinterpret_cast<char16_t*>(buffer));
}

INT_PTR CErrorDialog::OnInitDialog(WPARAM, LPARAM) {
    (void)SetTextW(caption_, langId_); // answers 1
    if (first_.SetHwnd(GetDlgItem(kFirstTextControl))) (void)first_.SetTextW(text_, langId_);
    // An empty text leaves its control as the template made it.
    if (second_[0] && secondControl_.SetHwnd(GetDlgItem(kSecondTextControl)))
        (void)secondControl_.SetTextW(second_, langId_);
    if (third_[0] && thirdControl_.SetHwnd(GetDlgItem(kThirdTextControl)))
        (void)thirdControl_.SetTextW(third_, langId_);
    // Only the first and third controls are centred.
    if (centered_) {
        WM_Static first, third;
        if (first.SetHwnd(GetDlgItem(kFirstTextControl))) (void)first.ModifyStyle(0, SS_CENTER);
        if (third.SetHwnd(GetDlgItem(kThirdTextControl))) (void)third.ModifyStyle(0, SS_CENTER);
    }
    // The template's position stands: the library's centring over the parent is not applied.
    return 1;
}

void ShowViewerError(HWND parent, UINT textId, uint16_t langId, bool centered) {
    CErrorDialog dialog(kErrorDialogId, parent, kErrorCaptionId, textId, 0, 0, langId);
    // Must come before DoModal, because OnInitDialog reads the flag while the dialog is being set
    // up.
    dialog.SetCentered(centered);
    (void)dialog.DoModal(); // OK is the only way out; there is nothing to decide
}
