/*
 * Runs a modal dialog from template 105, with captions from the module's Russian string table and
 * values from a flat text of NUL-terminated pairs. RunStatsDialog builds the dialog on the stack
 * and OnInitDialog does all the filling. The OK and Cancel handlers close help first and then end
 * the dialog with 1 or 0. The text is borrowed by pointer, so it must stay alive until the modal
 * run returns.
 */
#include "engines/grammar/dll/gram_statsdlg_win32.h"

#include <windows.h>

#include <cstring>

#include "base/ui/dialog.h"
#include "base/ui/module.h"
#include "engines/grammar/dll/gram_help_win32.h"

namespace velt::gram {
namespace {

constexpr UINT kTemplate = 105;
constexpr uint16_t kRussian = 1049;
constexpr UINT kTitleString = 1049;
constexpr int kFirstLabel = 100;
constexpr UINT kFirstLabelString = 1017;
constexpr int kLabelCount = 14;
constexpr int kFirstValue = 115;
constexpr int kValueCount = 11;
constexpr int kHelpButton = 127;
constexpr UINT kHelpButtonString = 1015;
constexpr UINT kHelpTopic = 2000;
// The statistics text's pairs and their bytes at most.
constexpr size_t kTextBytes = 1100;

class CGramm_StatsDlg : public DL_Dialog {
public:
    CGramm_StatsDlg(HWND owner, const char* text) : DL_Dialog(kTemplate, owner), text_(text) {
        SetUiLangId(kRussian);
    }

    INT_PTR OnInitDialog(WPARAM wParam, LPARAM lParam) override {
        const INT_PTR result = DL_Dialog::OnInitDialog(wParam, lParam);
        if (!text_) {
            EndDialog(0);
            return result;
        }
        SetForegroundWindow(hwnd_);
        SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        HMODULE module = GetModuleInstance();
        SetTextFromResource(kTitleString, kRussian, module);
        // Control 100 + i takes string 1017 + i, so both number ranges must stay unbroken:
        // controls 100 to 113, strings 1017 to 1030.
        for (int i = 0; i < kLabelCount; ++i)
            Control(kFirstLabel + i).SetTextFromResource(kFirstLabelString + i, kRussian, module);
        Control(kHelpButton).SetTextFromResource(kHelpButtonString, kRussian, module);
        // The values are the second string of each pair.
        size_t at = 0;
        // With "Words", "12" as the first pair, at goes from 0 to 6, control 115 gets "12", and at
        // moves on to 9. An empty label ends the walk early and leaves the remaining value
        // controls untouched.
        for (int pair = 0; pair < kValueCount && at < kTextBytes && text_[at]; ++pair) {
            at += std::strlen(text_ + at) + 1; // the label
            if (at >= kTextBytes) break;
            Control(kFirstValue + pair).SetText(text_ + at, kRussian);
            at += std::strlen(text_ + at) + 1;
        }
        return result;
    }

    LRESULT OnCommand(HWND window, int controlId, HWND control, UINT code) override {
        if (controlId == kHelpButton && code == BN_CLICKED) {
            OpenHelpTopic(hwnd_, kHelpTopic);
            return 0;
        }
        return DL_Dialog::OnCommand(window, controlId, control, code);
    }

    BOOL OnOK() override {
        CloseHelp(hwnd_);
        return EndDialog(1);
    }
    BOOL OnCancel() override {
        CloseHelp(hwnd_);
        return EndDialog(0);
    }

private:
    // A control of the dialog as a wrapper in the dialog's language.
    WM_Wnd& Control(int id) {
        // One wrapper serves all controls, so it lets go of the previous handle before taking the
        // next. The returned reference is good until the next call.
        control_.ReleaseHwnd();
        control_.SetHwnd(GetDlgItem(id));
        control_.SetUiLangId(kRussian);
        return control_;
    }

    const char* text_;
    WM_Wnd control_;
};

} // namespace

int32_t RunStatsDialog(void* owner, uintptr_t, const char* text) {
    CGramm_StatsDlg dialog(static_cast<HWND>(owner), text);
    return static_cast<int32_t>(dialog.DoModal());
}

} // namespace velt::gram
