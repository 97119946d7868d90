// Dialog 112, in which the user picks the mark a host is to remove: the default code or one typed
// in. On OK the code field's text becomes the dialog's mark text; it starts as the default, so a
// cancelled dialog leaves "31".
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/ui/dialog.h"

inline constexpr UINT kUnHyphDialog = 112;

namespace hyphdlg {
inline constexpr int Description = 1018;
inline constexpr int CodeLabel = 1004;
inline constexpr int Code = 1005;
inline constexpr int Help = 1021;
} // namespace hyphdlg

class CUnHyphDlg : public DL_Dialog {
public:
    CUnHyphDlg(HWND parent, uint16_t interfaceLanguage);

    INT_PTR OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    BOOL OnOK() override;
    LRESULT OnCommand(HWND window, int controlId, HWND control, UINT code) override;

    // The code text as read on OK, at most three characters.
    const char* MarkText() const { return mark_; }

private:
    void SetText(int control, UINT stringId);

    uint16_t interfaceLanguage_;
    char mark_[4] = {'3', '1', 0, 0};
};

// The decimal value of a mark's text; 0 for a text that is not a number.
int32_t CodeOfMarkText(const char* text);
