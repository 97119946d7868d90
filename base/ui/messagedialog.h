// The library's own message box: the message-box style bits (button set, icon, default button)
// in a dialog built in memory, with the captions in the suite's interface language and the text
// in its dialog font, grown to fit the text. DL_ErrorMessage keeps one pending error of a dialog
// and shows it through it, or only beeps.
#pragma once

#include <windows.h>

#include <cstdint>

// Control ids of the built dialog; the buttons carry their command ids.
inline constexpr int kMessageTextId = 1000;
inline constexpr int kMessageIconId = 1001;

// The command id of the button that closed the dialog (2 for the close box), or -1 when the
// dialog could not be made. Font none: the language's default dialog font, made for the call.
// Icon none: the icon of the style (0x10 hand, 0x20 question, 0x30 exclamation, 0x40 asterisk).
INT_PTR ShowMessageDialog(HWND owner, const char* text, const char* caption, UINT style,
                          uint16_t langId, HFONT font, HICON icon);

// The text's rectangle in the window's font: from the available width, widened in steps of 8
// pixels until its height is at most a fifth of its width, never beyond nine tenths of the
// screen. The rectangle starts at 0, 0.
void FitMessageTextRect(HWND window, const char* text, HFONT font, int availableWidth,
                        uint16_t langId, RECT* rect);

class DL_ErrorMessage {
public:
    DL_ErrorMessage();
    BOOL SetOwner(HWND owner);
    void SetFont(HFONT font) { font_ = font; }
    void SetLangId(uint16_t langId) { langId_ = langId; }
    // At most 63 characters are kept.
    void SetCaption(const char* caption);
    uint32_t GetError() const { return code_; }
    const char* GetMessage() const { return message_; }
    // Kept only when no error is pending (the first one wins); at most 511 characters.
    void SetError(uint32_t code, const char* message);
    void Clear();
    // Shows the pending error ("Unknown error (code)." without a message) with the exclamation
    // icon and OK, then clears it; answers 1.
    int Report();
    // The warning beep for a pending error, which is cleared; answers 1.
    int Beep();

private:
    HWND owner_ = nullptr;
    uint32_t code_ = 0;
    char caption_[64];
    char message_[512];
    HFONT font_ = nullptr;
    uint16_t langId_ = 0;
};
