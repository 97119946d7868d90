// The viewer's message dialog: a caption and up to three texts from the program's string
// tables (dialog 127 reports a fatal error, 131 is the About box). The texts are loaded when
// the object is made; it is run with DoModal and keeps its template's position.
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/ui/dialog.h"
#include "base/ui/window.h"
#include "dictionaries/viewer/dialogtext.h"

class CErrorDialog : public DL_Dialog {
public:
    // Text ids 0 leave the second and third texts empty.
    CErrorDialog(UINT dialogId, HWND parent, UINT captionId, UINT textId, UINT secondId,
                 UINT thirdId, uint16_t langId);
    ~CErrorDialog() override;

    // Centres the first and third texts in their controls.
    void SetCentered(bool centered) { centered_ = centered; }
    // The string of the language, else of US English, up to its end mark, "$ " as a line
    // break; empty when missing.
    static void LoadDialogString(UINT id, uint16_t langId, wchar_t* buffer);

    INT_PTR OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    const wchar_t* GetCaption() const { return caption_; }
    const wchar_t* GetText() const { return text_; }

private:
    wchar_t caption_[kDialogTextSize] = {};
    wchar_t text_[kDialogTextSize] = {};
    wchar_t second_[kDialogTextSize] = {};
    wchar_t third_[kDialogTextSize] = {};
    WM_Static first_;
    WM_Static secondControl_;
    WM_Static thirdControl_;
    uint16_t langId_;
    bool centered_ = false;
};

// Message dialog 127 with caption 127 and the text, modal; `centered` for text 126.
void ShowViewerError(HWND parent, UINT textId, uint16_t langId, bool centered);
