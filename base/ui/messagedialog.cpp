/*
 * Shows message boxes whose texts, fonts and button captions follow a given LANGID, and keeps one
 * pending error to report through them. ShowMessageDialog gathers the request in a record on its
 * stack, has an in-memory dialog template built from it and runs the dialog modally. The template
 * fixes the controls and the size of the buttons but leaves the texts empty; when the dialog
 * starts, Layout fills them in, measures them and places everything in pixels. The record must
 * outlive the dialog, which the modal call ensures. The error class holds the first error set
 * until it is reported or cleared.
 */
#include "base/ui/messagedialog.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/codepages.h"
#include "base/langid.h"
#include "base/systraits.h"
#include "base/ui/controls.h"
#include "base/ui/drawing.h"
#include "base/ui/sysfont.h"
#include "base/ui/window.h"

namespace {

constexpr DWORD kTemplateStyle =
    0x80C800C0; // WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT
constexpr size_t kTemplateSize = 540;
constexpr int kMaxButtons = 3;

// The command id serves as the button's control id and, when the button is pressed, as the
// dialog's result.
struct ButtonKind {
    int32_t caption;
    int commandId;
};
// ButtonSet refers to these rows by index, so their order must not change without it.
constexpr ButtonKind kButtons[] = {
    {caption::Ok, IDOK},       {caption::Cancel, IDCANCEL}, {caption::Abort, IDABORT},
    {caption::Retry, IDRETRY}, {caption::Ignore, IDIGNORE}, {caption::Yes, IDYES},
    {caption::No, IDNO},
};

// One request, read by BuildTemplate and Layout. Icon, text and font may be null. buttons holds
// indexes into kButtons, of which the first buttonCount are valid.
struct MessageRecord {
    DWORD templateStyle;
    const char* text;
    const char* caption;
    HICON icon;
    UINT style;
    HFONT font;
    uint16_t buttonCount;
    uint16_t defaultButton;
    uint16_t langId;
    int32_t buttons[kMaxButtons];
};

// The low four bits of the style choose the set, written from left to right as indexes into
// kButtons: MB_YESNO writes 5 and 6, the Yes and No rows. An unknown set answers 0 and the dialog
// gets no buttons.
int ButtonSet(UINT style, int32_t* buttons) {
    switch (style & 0xF) {
    case MB_OK:
        buttons[0] = 0;
        return 1;
    case MB_OKCANCEL:
        buttons[0] = 0;
        buttons[1] = 1;
        return 2;
    case MB_ABORTRETRYIGNORE:
        buttons[0] = 2;
        buttons[1] = 3;
        buttons[2] = 1;
        return 3;
    case MB_YESNOCANCEL:
        buttons[0] = 5;
        buttons[1] = 6;
        buttons[2] = 1;
        return 3;
    case MB_YESNO:
        buttons[0] = 5;
        buttons[1] = 6;
        return 2;
    case MB_RETRYCANCEL:
        buttons[0] = 3;
        buttons[1] = 1;
        return 2;
    default:
        return 0;
    }
}

// Used when the caller gives no icon of its own. The system's icons are shared and must not be
// destroyed; a style without an icon answers null, and the dialog then has no icon item.
HICON IconOfStyle(UINT style) {
    LPCSTR name = nullptr;
    switch (style & 0xF0) {
    case 0x10:
        name = MAKEINTRESOURCEA(32513);
        break; // IDI_HAND
    case 0x20:
        name = MAKEINTRESOURCEA(32514);
        break; // IDI_QUESTION
    case 0x30:
        name = MAKEINTRESOURCEA(32515);
        break; // IDI_EXCLAMATION
    case 0x40:
        name = MAKEINTRESOURCEA(32516);
        break; // IDI_ASTERISK
    default:
        return nullptr;
    }
    return LoadIconA(nullptr, name);
}

// Writes the in-memory template; false when it would not fit the buffer.
class TemplateWriter {
public:
    explicit TemplateWriter(uint8_t* buffer) : buffer_(buffer) {}
    bool Put16(uint16_t value) { return Put(&value, 2); }
    bool Put32(uint32_t value) { return Put(&value, 4); }
    // Dialog items must begin on a 4-byte boundary. Values are written in 2 or 4 bytes, so one
    // zero word at most is needed, as from 46 to 48.
    bool Align4() {
        while (size_ % 4) {
            if (!Put16(0)) return false;
        }
        return true;
    }
    size_t Size() const { return size_; }
    uint8_t* At(size_t offset) { return buffer_ + offset; }

private:
    // Writes whole values or nothing. A failure runs up through the chained calls, and
    // BuildTemplate answers false instead of leaving a cut-off template in use.
    bool Put(const void* bytes, size_t n) {
        if (size_ + n > kTemplateSize) return false;
        std::memcpy(buffer_ + size_, bytes, n);
        size_ += n;
        return true;
    }
    uint8_t* buffer_;
    size_t size_ = 0;
};

// One item of the template: style and position, control id, the class as 0xFFFF and an atom, an
// empty title and no creation data. That makes 26 bytes, padded to 28. The position is 0, 0
// because Layout moves the control later.
bool PutItem(TemplateWriter& out, DWORD style, short cx, short cy, uint16_t id, uint16_t atom) {
    return out.Put32(style) && out.Put32(0) && out.Put16(0) && out.Put16(0) &&
           out.Put16(static_cast<uint16_t>(cx)) && out.Put16(static_cast<uint16_t>(cy)) &&
           out.Put16(id) && out.Put16(0xFFFF) && out.Put16(atom) && out.Put16(0) && out.Put16(0) &&
           out.Align4();
}

bool BuildTemplate(const MessageRecord& record, uint8_t* buffer) {
    TemplateWriter out(buffer);
    DWORD style = record.templateStyle;
    if (GetWindowsLevel() == 4) {
        style |= DS_3DLOOK;
    } else {
        style &= ~static_cast<DWORD>(DS_3DLOOK);
    }
    // Must agree with the items written below; icon and text are counted under the same conditions
    // that write them.
    const uint16_t items =
        static_cast<uint16_t>((record.icon ? 1 : 0) + (record.text ? 1 : 0) + record.buttonCount);
    // The fixed header of 18 bytes, with position and size left at 0 for Layout, then three zero
    // words for no menu, the standard dialog class and an empty title.
    bool ok = out.Put32(style) && out.Put32(0) && out.Put16(items) && out.Put16(0) &&
              out.Put16(0) && out.Put16(0) && out.Put16(0) && out.Put16(0) && out.Put16(0) &&
              out.Put16(0);
    LOGFONTA logFont = {};
    if (record.font) GetObjectA(record.font, sizeof logFont, &logFont);
    // Point size and face name follow the header because the style has DS_SETFONT. Without a font
    // the cleared LOGFONT gives an empty name.
    ok = ok && out.Put16(static_cast<uint16_t>(FontHeightToPointSize(&logFont)));
    wchar_t face[LF_FACESIZE + 32] = {};
    MultiByteToWideChar(CP_ACP, 0, logFont.lfFaceName, -1, face, 64);
    face[63] = L'\0';
    // Runs up to and including the terminator, which the template needs after the name.
    for (size_t i = 0; ok && i <= std::wcslen(face); ++i)
        ok = out.Put16(face[i]);
    ok = ok && out.Align4();
    if (record.icon) ok = ok && PutItem(out, 0x50000003, 0, 0, kMessageIconId, 0x0082);
    if (record.text) ok = ok && PutItem(out, 0x50000000, 0, 0, kMessageTextId, 0x0082);
    // The buttons share one width, taken from the longest caption but from at least 12 characters.
    // A dialog unit is a quarter of an average character, so 12 gives 4 * 12 + 2 = 50 units and a
    // caption of 20 gives 82.
    int widest = 12;
    for (int i = 0; i < record.buttonCount; ++i) {
        const int length = static_cast<int>(
            GetButtonCaption(kButtons[record.buttons[i]].caption, nullptr, 0, record.langId));
        if (length > widest) widest = length;
    }
    for (int i = 0; ok && i < record.buttonCount; ++i) {
        ok = PutItem(out, 0x50010000, static_cast<short>(4 * widest + 2), 14,
                     static_cast<uint16_t>(kButtons[record.buttons[i]].commandId), 0x0080);
    }
    return ok;
}

// The width of the caption text in the system's caption font, with the frame and the caption
// buttons; 0 when the metrics cannot be read.
int CaptionWidth(HWND dialog, const char* caption, uint16_t langId, int frameWidth) {
    NONCLIENTMETRICSA metrics = {};
    metrics.cbSize = 344;
    if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 344, &metrics, 0)) return 0;
    HFONT font = CreateFontIndirectA(&metrics.lfCaptionFont);
    if (!font) return 0;
    HDC dc = GetWindowDC(dialog);
    HGDIOBJ previous = SelectObject(dc, font);
    const size_t length = caption ? std::strlen(caption) : 0;
    // Measured as UTF-16 converted through the LANGID's code page, so a caption outside the
    // system's own code page gets its proper width. A missing caption measures as empty text.
    std::vector<char16_t> wide(length + 1, u'\0');
    if (caption)
        (void)AnsiToUnicode(wide.data(), caption, length + 1, GetAnsiCodePageOfLangId(langId));
    SIZE size = {};
    GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(wide.data()),
                          static_cast<int>(std::char_traits<char16_t>::length(wide.data())), &size);
    // The font has to leave the context before it can be deleted.
    SelectObject(dc, previous);
    ReleaseDC(dialog, dc);
    DeleteObject(font);
    return size.cx + 2 * frameWidth + metrics.iCaptionWidth + metrics.iSmCaptionWidth;
}

// Moves or sizes without touching stacking order or activation. Callers pass SWP_NOMOVE or
// SWP_NOSIZE to have one pair of values ignored.
void Place(HWND window, int x, int y, int cx, int cy, UINT flags) {
    SetWindowPos(window, nullptr, x, y, cx, cy, flags | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Texts and font are set first, since the sizes follow from them; then come the measurements, the
// window's size, the controls and last the centring.
INT_PTR Layout(HWND dialog, const MessageRecord& record) {
    WM_Wnd wrapper;
    wrapper.SetHwnd(dialog);
    if (record.icon)
        SendDlgItemMessageA(dialog, kMessageIconId, STM_SETICON,
                            reinterpret_cast<WPARAM>(record.icon), 0);
    wrapper.SetText(record.caption, record.langId);
    WM_Wnd text;
    text.SetHwnd(GetDlgItem(dialog, kMessageTextId));
    if (record.text) text.SetText(record.text, record.langId);
    for (int i = 0; i < record.buttonCount; ++i) {
        const ButtonKind& kind = kButtons[record.buttons[i]];
        char caption[80];
        GetButtonCaption(kind.caption, caption, sizeof caption, record.langId);
        WM_Wnd button;
        button.SetHwnd(GetDlgItem(dialog, kind.commandId));
        button.SetText(caption, record.langId);
        // The default button is the one Enter presses, is drawn as such and gets the focus. When
        // the style names a button beyond the last, none of this happens.
        if (i == record.defaultButton) {
            SendMessageA(dialog, DM_SETDEFID, static_cast<WPARAM>(kind.commandId), 0);
            SendMessageA(button.GetHwnd(), BM_SETSTYLE, BS_DEFPUSHBUTTON, FALSE);
            SetFocus(button.GetHwnd());
        }
    }
    if (record.font) SetFontOnChildren(dialog, record.font);

    const int captionHeight = GetSystemMetrics(SM_CYCAPTION);
    const int frameWidth = GetSystemMetrics(SM_CXDLGFRAME);
    const int frameHeight = GetSystemMetrics(SM_CYDLGFRAME);
    // The window is at least an eighth of the screen wide, and wide enough for its caption where
    // that can be measured.
    int minimumWidth = GetSystemMetrics(SM_CXSCREEN) / 8;
    if (IsWin9xFamily() || IsNtFamily()) {
        const int needed = CaptionWidth(dialog, record.caption, record.langId, frameWidth);
        if (needed > minimumWidth) minimumWidth = needed;
    }

    int buttonWidth = 0;
    int buttonHeight = 0;
    int rowWidth = 0;
    if (record.buttonCount > 0) {
        RECT first = {};
        // The first button stands for all, as the template gave them one size; Windows has already
        // converted it from dialog units to pixels.
        GetWindowRect(GetDlgItem(dialog, kButtons[record.buttons[0]].commandId), &first);
        buttonWidth = first.right - first.left;
        buttonHeight = first.bottom - first.top;
        // Ten pixels between buttons and none after the last: three buttons of 75 make 245.
        rowWidth = record.buttonCount * (buttonWidth + 10) - 10;
    }
    constexpr int kLeft = 8;
    constexpr int kTop = 8;
    int iconWidth = 0;
    int iconHeight = 0;
    int gap = 0;
    if (record.icon) {
        ICONINFO info = {};
        if (GetIconInfo(record.icon, &info)) {
            BITMAP mask = {};
            if (info.hbmMask && GetObjectA(info.hbmMask, sizeof mask, &mask)) {
                iconWidth = mask.bmWidth;
                // A monochrome icon keeps image and mask in one bitmap of twice the height.
                iconHeight = info.hbmColor ? mask.bmHeight : mask.bmHeight / 2;
            }
            // GetIconInfo hands out copies of both bitmaps, which the caller must delete. The icon
            // itself stays untouched.
            if (info.hbmMask) DeleteObject(info.hbmMask);
            if (info.hbmColor) DeleteObject(info.hbmColor);
        }
        gap = 10;
        Place(GetDlgItem(dialog, kMessageIconId), kLeft, kTop, iconWidth, iconHeight, SWP_NOREDRAW);
    }
    const int textX = kLeft + iconWidth + gap;
    const int textY = kTop;
    int textWidth = 0;
    int textHeight = 0;
    int below = 0;
    if (record.text) {
        int available = rowWidth - iconWidth - gap;
        // Text gets at least 320 pixels to wrap in, or the rest of the button row when that is
        // wider.
        if (available < 320) available = 320;
        RECT fitted = {};
        HFONT font = record.font ? record.font
                                 : reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
        FitMessageTextRect(dialog, record.text, font, available, record.langId, &fitted);
        textWidth = fitted.right - fitted.left;
        textHeight = fitted.bottom - fitted.top;
        below = 8;
    }
    const int contentWidth = iconWidth + textWidth + gap;
    const int contentHeight = textHeight > iconHeight ? textHeight : iconHeight;
    const int clientWidth = rowWidth > contentWidth ? rowWidth : contentWidth;
    const int clientHeight = contentHeight + buttonHeight + below;
    int windowWidth = clientWidth + 2 * frameWidth + 16;
    if (windowWidth < minimumWidth) windowWidth = minimumWidth;
    // The 16 is a margin of 8 above and below. Content 60, buttons 23 and gap 8 make 91; with a
    // caption of 19 and frames of 3 the window is 91 + 19 + 6 + 16 = 132 high.
    const int windowHeight = clientHeight + captionHeight + 2 * frameHeight + 16;
    Place(dialog, 0, 0, windowWidth, windowHeight, SWP_NOMOVE | SWP_NOREDRAW);
    if (record.text) Place(text.GetHwnd(), textX, textY, textWidth, textHeight, SWP_NOREDRAW);
    const int buttonY = textY + contentHeight + below;
    int x = (windowWidth - rowWidth) / 2;
    for (int i = 0; i < record.buttonCount; ++i) {
        Place(GetDlgItem(dialog, kButtons[record.buttons[i]].commandId), x, buttonY, buttonWidth,
              buttonHeight, SWP_NOREDRAW);
        x += buttonWidth + 10;
    }
    RECT desktop = {};
    // Centred on the primary screen, not over the owner.
    GetWindowRect(GetDesktopWindow(), &desktop);
    Place(dialog, desktop.left + (desktop.right - desktop.left - windowWidth) / 2,
          desktop.top + (desktop.bottom - desktop.top - windowHeight) / 2, 0, 0,
          SWP_NOSIZE | SWP_NOREDRAW);
    // Answering 0 to WM_INITDIALOG tells Windows that the focus is already set; any other answer
    // would move it to the first control that can take it.
    return 0;
}

INT_PTR CALLBACK MessageDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        // The parameter is the record on ShowMessageDialog's stack.
        return Layout(dialog, *reinterpret_cast<const MessageRecord*>(lParam));
    case WM_COMMAND:
        // The id of the command becomes the result. Esc and the close box arrive as IDCANCEL as
        // well.
        EndDialog(dialog, LOWORD(wParam));
        return 0;
    default:
        return 0;
    }
}

} // namespace

// Finds a text rectangle of pleasing shape: starting from the available width it widens in steps
// of 8 pixels until the text is at least five times as wide as high, or the next step would pass
// nine tenths of the screen. The result starts at 0, 0 and is empty for a null text.
void FitMessageTextRect(HWND window, const char* text, HFONT font, int availableWidth,
                        uint16_t langId, RECT* rect) {
    if (!rect) return;
    *rect = RECT{0, 0, 0, 0};
    if (!text) return;
    // The text in the LANGID's code page, measured as the control will show it.
    const size_t length = std::strlen(text);
    std::vector<char16_t> wide(length + 1, u'\0');
    (void)AnsiToUnicode(wide.data(), text, length + 1, GetAnsiCodePageOfLangId(langId));
    const wchar_t* shown = reinterpret_cast<const wchar_t*>(wide.data());
    // Divided first, so the limit is a multiple of 9: a screen 1920 wide gives 1728.
    const int maximum = GetSystemMetrics(SM_CXSCREEN) / 10 * 9;
    HDC dc = GetDC(window);
    HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
    RECT measured = {0, 0, maximum, 0};
    DrawTextW(dc, shown, -1, &measured, DT_CALCRECT | DT_WORDBREAK);
    int width = availableWidth;
    for (;;) {
        measured = RECT{0, 0, width, 0};
        DrawTextW(dc, shown, -1, &measured, DT_CALCRECT | DT_WORDBREAK);
        // A text measured as 320 by 80 fails, as 400 exceeds 320; one of 400 by 64 passes with
        // 320.
        if ((measured.bottom - measured.top) * 5 <= measured.right - measured.left ||
            width + 8 > maximum) {
            break;
        }
        width += 8;
    }
    if (previous) SelectObject(dc, previous);
    ReleaseDC(window, dc);
    *rect = measured;
}

// Answers the id of the command that closed the dialog, or -1 when the template does not fit its
// buffer or the dialog cannot be created.
INT_PTR ShowMessageDialog(HWND owner, const char* text, const char* caption, UINT style,
                          uint16_t langId, HFONT font, HICON icon) {
    MessageRecord record = {};
    record.templateStyle = kTemplateStyle;
    record.text = text;
    record.caption = caption;
    record.icon = icon ? icon : IconOfStyle(style);
    record.style = style;
    HFONT made = nullptr;
    // Only a font made here is deleted at the end; the caller's stays the caller's. The controls
    // use it until the modal call returns, so it cannot go earlier.
    if (!font) font = made = CreateDefaultDialogFont(langId);
    record.font = font;
    record.langId = langId;
    record.buttonCount = static_cast<uint16_t>(ButtonSet(style, record.buttons));
    // The style's default-button bits as an index from 0: MB_DEFBUTTON2, 0x100, gives 1.
    record.defaultButton = static_cast<uint16_t>((style & 0xF00) / 256);
    // The system expects the template itself on a 4-byte boundary, and TemplateWriter aligns only
    // relative to the buffer's start.
    alignas(4) uint8_t buffer[kTemplateSize] = {};
    INT_PTR result = -1;
    if (BuildTemplate(record, buffer)) {
        const auto* dialogTemplate = reinterpret_cast<const DLGTEMPLATE*>(buffer);
        const LPARAM parameter = reinterpret_cast<LPARAM>(&record);
        HINSTANCE instance = GetModuleHandleW(nullptr);
        if ((IsUnicodeSystem() && IsTrueTypeFont(font)) || IsNtLevel6OrLater()) {
            result = DialogBoxIndirectParamW(instance, dialogTemplate, owner, MessageDialogProc,
                                             parameter);
        } else {
            result = DialogBoxIndirectParamA(instance, dialogTemplate, owner, MessageDialogProc,
                                             parameter);
        }
    }
    if (made) DeleteObject(made);
    return result;
}

DL_ErrorMessage::DL_ErrorMessage() {
    // Six bytes, so that the terminator is copied too.
    std::memcpy(caption_, "Error", 6);
    message_[0] = '\0';
}

// A null owner is stored as well and answered with FALSE; the dialog then has no owner window.
BOOL DL_ErrorMessage::SetOwner(HWND owner) {
    owner_ = owner;
    return owner != nullptr;
}

void DL_ErrorMessage::SetCaption(const char* caption) {
    caption_[0] = '\0';
    // lstrcpynA cuts a long caption to the buffer and still terminates it.
    if (caption) lstrcpynA(caption_, caption, sizeof caption_);
}

void DL_ErrorMessage::SetError(uint32_t code, const char* message) {
    // The first error wins: later ones, often its consequences, are dropped until Report, Beep or
    // Clear resets the code. Code 0 means no error, so a message passed with it is not reported.
    if (code_ != 0) return;
    code_ = code;
    message_[0] = '\0';
    if (message) lstrcpynA(message_, message, sizeof message_);
}

void DL_ErrorMessage::Clear() {
    code_ = 0;
    message_[0] = '\0';
}

// Shows the pending error, if there is one, and clears it; the answer is 1 either way.
int DL_ErrorMessage::Report() {
    if (code_ == 0) return 1;
    if (!message_[0]) {
        // The code is printed as a signed number, so 0xFFFFFFFF appears as -1.
        std::snprintf(message_, sizeof message_, "Unknown error (%d).", static_cast<int>(code_));
    }
    (void)ShowMessageDialog(owner_, message_, caption_, MB_ICONEXCLAMATION | MB_OK, langId_, font_,
                            nullptr);
    // Cleared only after the dialog has closed, so errors set while it is open are dropped, not
    // queued.
    Clear();
    return 1;
}

// The silent counterpart of Report: the pending error is used up with a sound and its text is not
// shown.
int DL_ErrorMessage::Beep() {
    if (code_ != 0) {
        WarningBeep(MB_ICONEXCLAMATION);
        Clear();
    }
    return 1;
}
