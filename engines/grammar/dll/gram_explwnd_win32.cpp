/*
 * Shows a grammar rule's name and explanation in a popup window holding an owner-drawn list box.
 * SetTexts stores the two strings, and ShowRule has Refill wrap them to the list's width and add
 * one item a line. Each item's data points to an ExplanationLine owned by lines_, which OnDrawItem
 * reads back to paint the line. The window object outlives its popup: closing destroys the popup,
 * while the texts and last position stay for the next Open. SetTexts must come before ShowRule,
 * since the rule number itself does not select any text.
 */
#include "engines/grammar/dll/gram_explwnd_win32.h"

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/ui/drawing.h"
#include "base/ui/module.h"
#include "base/ui/resources.h"
#include "base/ui/window.h"
#include "engines/grammar/gram_grammar.h"

namespace velt::gram {
namespace {

constexpr char kClassName[] = "GramExplain";
constexpr UINT kListId = 1004;
constexpr UINT kTitleString = 1038;
constexpr UINT kLabelString = 1039;
constexpr uint16_t kRussian = 1049;
constexpr UINT kCodePage = 1251;
constexpr uint16_t kNoRule = 0xFFFF;
constexpr int kTextBytes = 255;
// Asked by ExplainDlg of an open window: answered 1, nothing changes.
constexpr UINT kRuleMessage = WM_USER + 1;

// The item data of a list line.
struct ExplanationLine {
    // Kept in code page 1251; the list box gets a wide copy of it.
    std::string text;
    // Borrowed from the window or from the system's stock fonts, so it is not deleted with the
    // line.
    HFONT font = nullptr;
    void* reserved = nullptr;
    uint16_t language = kRussian;
};

// Converts code page 1251 text to UTF-16. The code page has one byte a character, so a buffer of
// text.size() units is large enough. Empty text skips the call, which rejects a length of zero.
std::wstring Wide(const std::string& text) {
    std::wstring out(text.size(), L'\0');
    const int n =
        text.empty() ? 0
                     : MultiByteToWideChar(kCodePage, 0, text.data(), static_cast<int>(text.size()),
                                           out.data(), static_cast<int>(out.size()));
    // A failed conversion returns 0 and so gives an empty string instead of a run of null
    // characters.
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

class CGramm_ExplWnd : public WM_Window, public GramExplanationWindow {
public:
    explicit CGramm_ExplWnd(CVELT_Grammar* grammar) : grammar_(AddRefed(grammar)) {
        SetUiLangId(kRussian);
    }
    ~CGramm_ExplWnd() override {
        // The popup must go while this class's overrides are still in force: from a base
        // destructor, the virtual call would no longer reach OnDestroy here, and the grammar
        // reference would not be given back.
        if (IsOpen()) WM_Wnd::DestroyWindow();
        lines_.clear();
    }

    // The cast selects the right base before the type is lost in the void pointer; with two bases,
    // their addresses within the object can differ.
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override {
        if (id == kGramExplanationWindowId)
            return GiveSelf(static_cast<GramExplanationWindow*>(this), out);
        return CVELT_IUnknown::QueryInterface(id, out);
    }

    bool IsOpen() const override { return hwnd_ && IsWindow(hwnd_); }

    // The position comes from the first source that has one: where an earlier popup last stood,
    // then the caller's rectangle, then a place worked out from the owner by PlaceWindow. A
    // caller's rectangle therefore has no effect once the popup has been shown and moved or sized.
    bool Open(void* owner, const void* rect, void* font, void* boldFont) override {
        RECT place = {};
        if (!IsRectEmpty(&lastRect_))
            place = lastRect_;
        else if (rect)
            place = *static_cast<const RECT*>(rect);
        HWND ownerWindow = static_cast<HWND>(owner);
        PlaceWindow(ownerWindow, &place);
        // The fonts are stored before the popup is made because creating the owner-drawn list
        // already asks OnMeasureItem for a line height.
        font_ = static_cast<HFONT>(font);
        boldFont_ = static_cast<HFONT>(boldFont);
        if (CreatePopup(place, ownerWindow)) return true;
        // No popup to close later: the reference it would have given back goes now.
        GiveBackGrammar();
        return false;
    }

    // Copies both strings, so the caller's buffers may go afterwards. If either is null, the
    // earlier pair stays whole. Nothing is redrawn until ShowRule or a resize.
    void SetTexts(const char* name, const char* explanation) override {
        if (!name || !explanation) return;
        name_ = name;
        explanation_ = explanation;
        haveTexts_ = true;
    }

    void ShowRule(uint16_t rule) override {
        if (rule == kNoRule) return;
        // The texts were just set for this rule: they are shown even when it is the one shown.
        Refill();
        ruleShown_ = rule;
        if (IsOpen()) ShowWindow(hwnd_, SW_SHOW);
    }

    void Close() override {
        if (IsOpen()) WM_Wnd::DestroyWindow();
    }

    LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kRuleMessage) return 1;
        return WM_Window::OnMessage(window, message, wParam, lParam);
    }

    LRESULT OnCreate(HWND window, CREATESTRUCTW*) override {
        HMODULE module = GetModuleInstance();
        LoadStringForLanguage(kTitleString, title_, kTextBytes, kRussian, module);
        LoadStringForLanguage(kLabelString, label_, kTextBytes, kRussian, module);
        SetTextFromResource(kTitleString, kRussian, module);
        RECT client = {};
        GetClientRect(window, &client);
        // The lines keep their texts as well, so the list reads as it shows.
        list_.SetUiLangId(kRussian);
        // With LBS_OWNERDRAWFIXED one height serves the whole list. LBS_NOINTEGRALHEIGHT lets the
        // list fill the client area exactly instead of shrinking to a whole number of lines.
        list_.CreateInRect("LISTBOX", "",
                           WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED |
                               LBS_HASSTRINGS | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT,
                           &client, window, kListId);
        return 1;
    }

    LRESULT OnDestroy(HWND window) override {
        lines_.clear();
        // Detaches the wrapper from the list box, which the system destroys together with its
        // parent.
        list_.ReleaseHwnd();
        // A popup made again starts empty, whatever rule the last one showed.
        ruleShown_ = kNoRule;
        const LRESULT result = WM_Window::OnDestroy(window);
        // The options dialog registers this window with the grammar object, so the two can hold
        // each other; giving the reference back here breaks that ring. It comes last, after the
        // base handler has finished with the window.
        GiveBackGrammar();
        return result;
    }

    LRESULT OnSize(HWND window, UINT type, int width, int height) override {
        // The list is resized before the refill because AddWrappedText wraps to the list's current
        // client width.
        if (list_.GetHwnd()) MoveWindow(list_.GetHwnd(), 0, 0, width, height, TRUE);
        Refill();
        KeepPlace(window);
        return WM_Window::OnSize(window, type, width, height);
    }

    LRESULT OnMove(HWND window, int x, int y) override {
        KeepPlace(window);
        return WM_Window::OnMove(window, x, y);
    }

    // Both kinds of line share the height of the bold font when there is one. A text height of 16
    // with no external leading gives items of 17 pixels.
    LRESULT OnMeasureItem(HWND window, MEASUREITEMSTRUCT* item) override {
        if (!item || item->CtlID != kListId) return WM_Window::OnMeasureItem(window, item);
        HDC dc = GetDC(window);
        HGDIOBJ old = SelectObject(dc, boldFont_ ? boldFont_ : LineFont(false));
        TEXTMETRICW metrics = {};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(window, dc);
        item->itemHeight = static_cast<UINT>(metrics.tmHeight + metrics.tmExternalLeading + 1);
        return TRUE;
    }

    LRESULT OnDrawItem(HWND window, DRAWITEMSTRUCT* item) override {
        if (!item || item->CtlID != kListId) return WM_Window::OnDrawItem(window, item);
        const auto* line = reinterpret_cast<const ExplanationLine*>(item->itemData);
        // Item -1 is what an empty list sends to have its focus drawn. The data is still null if
        // an item is painted between AddStringW and SetItemData in AddWrappedText.
        if (item->itemID == static_cast<UINT>(-1) || !line) return TRUE;
        OwnerDrawOptions options = {};
        options.flags = ownerdraw::ExplicitText | ownerdraw::SelectFont | ownerdraw::TextLangId |
                        ownerdraw::NoShortening;
        options.text = line->text.c_str();
        options.font = line->font;
        options.langId = line->language;
        DrawOwnerDrawItem(item, &options);
        return TRUE;
    }

private:
    // Bold falls back to the regular font, and a missing regular font to the stock GUI font, so
    // the result can be selected without a further check.
    HFONT LineFont(bool bold) const {
        HFONT font = bold && boldFont_ ? boldFont_ : font_;
        return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }

    // An empty rectangle becomes the lower right part of the owner.
    static void PlaceWindow(HWND owner, RECT* place) {
        if (!IsRectEmpty(place)) return;
        RECT o = {};
        if (owner)
            GetWindowRect(owner, &o);
        else
            SystemParametersInfoW(SPI_GETWORKAREA, 0, &o, 0);
        // The popup starts a third of the way across and two thirds of the way down, 5 pixels
        // short of the right and bottom edges. An owner at (0, 0) to (900, 600) gives (300, 400)
        // to (895, 595).
        place->left = o.left + (o.right - o.left) / 3;
        place->right = o.right - 5;
        place->top = o.top + ((o.bottom - o.top) / 3) * 2;
        place->bottom = o.bottom - 5;
    }

    bool CreatePopup(const RECT& place, HWND owner) {
        WNDCLASSA windowClass = {};
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.cbWndExtra = 4;
        windowClass.hInstance = GetModuleInstance();
        windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        windowClass.lpszClassName = kClassName;
        // The class of an earlier popup stays registered; the window is made with it.
        (void)RegisterLibraryWindowClass(&windowClass);
        return Create(kClassName, "",
                      WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_DLGFRAME | WS_THICKFRAME,
                      &place, owner, 0) != FALSE;
    }

    // Does nothing until both the texts and the list exist, so OnSize may call it at any time,
    // even while the popup is being created.
    void Refill() {
        if (!haveTexts_ || !list_.GetHwnd()) return;
        // The items go before the lines: the other order would leave items whose data points to
        // freed memory.
        list_.ResetContent();
        lines_.clear();
        AddWrappedText(ExplanationTitleLine(label_, name_.c_str()), true);
        AddWrappedText(explanation_, false);
        InvalidateRect(list_.GetHwnd(), nullptr, TRUE);
    }

    void AddWrappedText(const std::string& text, bool bold) {
        HWND list = list_.GetHwnd();
        RECT client = {};
        GetClientRect(list, &client);
        // Room for the scroll bar is left even when it is not showing, so that lines still fit
        // once it appears. A client width of 300 with a 17 pixel bar leaves 300 - 17 - 6 = 277.
        const int width = client.right - client.left - GetSystemMetrics(SM_CXVSCROLL) - 6;
        const HFONT font = LineFont(bold);
        HDC dc = GetDC(list);
        // Measured in the font the lines are later drawn in; with another font the wrapped lines
        // could overrun the width.
        HGDIOBJ old = SelectObject(dc, font);
        // Uses the device context, so the wrapping has to be complete before ReleaseDC.
        const auto measure = [dc](const char* piece, size_t size) {
            const std::wstring wide = Wide(std::string(piece, size));
            SIZE extent = {};
            GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &extent);
            return static_cast<int>(extent.cx);
        };
        const std::vector<std::string> wrapped = WrapExplanationText(text.c_str(), width, measure);
        SelectObject(dc, old);
        ReleaseDC(list, dc);
        for (const std::string& piece : wrapped) {
            auto line = std::make_unique<ExplanationLine>();
            line->text = piece;
            line->font = font;
            const LRESULT index = list_.AddStringW(Wide(piece).c_str());
            // A negative index means the list refused the string; the line is then freed at the
            // end of this pass.
            if (index < 0) continue;
            // Moving the unique_ptr into lines_ does not move the line itself, so the address
            // stored in the item stays valid.
            list_.SetItemData(static_cast<int>(index), reinterpret_cast<LPARAM>(line.get()));
            lines_.push_back(std::move(line));
        }
    }

    // Kept in screen coordinates, as Open passes them on for the next popup.
    void KeepPlace(HWND window) { GetWindowRect(window, &lastRect_); }

    // The reference taken when the window object was made, given back once.
    void GiveBackGrammar() {
        // The member is cleared before the release, so a second call, or one made during Release,
        // finds null and does nothing.
        CVELT_Grammar* grammar = grammar_;
        grammar_ = nullptr;
        if (grammar) grammar->Release();
    }

    CVELT_Grammar* grammar_;
    uint16_t ruleShown_ = kNoRule;
    std::string name_;
    std::string explanation_;
    bool haveTexts_ = false;
    // Both fonts belong to the caller of Open and must stay valid while the popup is in use.
    HFONT font_ = nullptr;
    HFONT boldFont_ = nullptr;
    char title_[kTextBytes] = {};
    char label_[kTextBytes] = {};
    RECT lastRect_ = {};
    WM_ListBox list_;
    // Owns the structures the list items point to.
    std::vector<std::unique_ptr<ExplanationLine>> lines_;
};

} // namespace

GramExplanationWindow* MakeExplanationWindow(CVELT_Grammar* grammar) {
    // Null when memory runs out, which callers have to check.
    return new (std::nothrow) VeltObject<CGramm_ExplWnd>(grammar);
}

void ShowRuleDescription(GramExplanationWindow* window, const char* messageText, size_t messageSize,
                         const GramRuleInfo* rules, uint16_t ruleCount, uint16_t rule) {
    // The range check also refuses 0xFFFF, since a 16-bit rule count cannot exceed it.
    if (!window || !messageText || !rules || rule >= ruleCount) return;
    // An offset outside the message text gives an empty string: with 100 bytes, 99 is accepted and
    // 100 is not. An accepted offset must lead to a null-terminated string, because SetTexts
    // copies up to the null.
    const auto at = [&](uint32_t offset) {
        return offset < messageSize ? messageText + offset : "";
    };
    window->SetTexts(at(rules[rule].nameOffset), at(rules[rule].explanationOffset));
    window->ShowRule(rule);
}

GramExplanationWindow* CreateExplanationWindow(CVELT_Grammar* grammar, const char* messageText,
                                               size_t messageSize, const GramRuleInfo* rules,
                                               uint16_t ruleCount, const RECT* rect, HWND owner,
                                               uint16_t rule, HFONT font, HFONT boldFont) {
    GramExplanationWindow* window = MakeExplanationWindow(grammar);
    if (!window) return nullptr;
    // A popup that cannot be made leaves the window closed; ExplainDlg may open it later.
    if (window->Open(owner, rect, font, boldFont) && rule != kNoRule)
        ShowRuleDescription(window, messageText, messageSize, rules, ruleCount, rule);
    return window;
}

void UnregisterExplanationClass(HINSTANCE instance) {
    // The literal has to match kClassName. The system refuses to unregister a class that still has
    // windows, so popups must be closed first.
    UnregisterClassW(L"GramExplain", instance);
    UnregisterClassA(kClassName, instance);
}

} // namespace velt::gram
