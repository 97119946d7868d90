// The modal dialog base under Wine: answers on Enter, Escape and close, keys through the
// message-filter hook, the choice of the 8-bit or UTF-16 box, and the hook's regard for dialogs
// that are not the library's. Every modal loop is ended by posted messages, and a watchdog timer
// ends it with an answer no test expects.
#include "base/ui/dialog.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/systraits.h"
#include "base/ui/tests/testresources.h"
#include "testsupport/uitest.h"

namespace {

// Ends a stuck modal loop with a value that none of the DoModal checks expects (those are -1, 1, 2
// and 42), so a hang shows up as a failed comparison instead of a test run that never returns.
constexpr INT_PTR kWatchdogAnswer = 99;
constexpr UINT_PTR kWatchdogTimer = 77;
constexpr UINT kStep = WM_APP + 1;   // the script's next step
constexpr UINT kFinish = WM_APP + 2; // posted behind everything the keys produced

// A dialog whose behaviour the test writes: what it does at WM_INITDIALOG and on the script's
// messages; it records what reached its handlers.
class ScriptedDialog : public DL_Dialog {
public:
    using Step = std::function<void(ScriptedDialog&, HWND)>;

    explicit ScriptedDialog(UINT id = IDD_TEST_EDIT, HWND parent = nullptr)
        : DL_Dialog(id, parent) {}

    // Any of the three may stay empty. An empty onInit or onStep does nothing, while an empty
    // onFinish makes kFinish end the box with 1, the value of IDOK. They must be set before
    // DoModal, since onInit runs while the box is being created.
    Step onInit;
    Step onStep;
    Step onFinish;

    std::vector<UINT> keys;
    std::vector<int> wheelDeltas;
    std::vector<int> commands;
    // The AtInit values and unicodeBox are copied at WM_INITDIALOG because the tests read them
    // after DoModal has returned, when the window is gone. If the box is never created they keep
    // these defaults.
    HWND windowAtInit = nullptr;
    bool unicodeBox = false;
    bool hookAtInit = false;
    bool userPointerAtInit = false;
    HFONT editFontAtInit = nullptr;

    // Usable only while the box has its window: GetHwnd() is null before creation and again after
    // EndDialog.
    HWND Edit() const { return ::GetDlgItem(GetHwnd(), IDC_TEST_EDIT); }

    // The base runs first, so the snapshots show the state it leaves behind. Its answer is kept
    // and returned last, because it tells the dialog manager whether to set the default focus.
    INT_PTR OnInitDialog(WPARAM wParam, LPARAM lParam) override {
        const INT_PTR answer = DL_Dialog::OnInitDialog(wParam, lParam);
        HWND window = GetHwnd();
        windowAtInit = window;
        unicodeBox = IsWindowUnicode(window) != FALSE;
        hookAtInit = GetHook() != nullptr;
        userPointerAtInit =
            GetWindowLongPtrW(window, DWLP_USER) == reinterpret_cast<LONG_PTR>(this);
        editFontAtInit = reinterpret_cast<HFONT>(SendMessageW(Edit(), WM_GETFONT, 0, 0));
        // Started before onInit, so no script runs without a limit. The timer procedure is called
        // from whichever message loop is running on the thread, five seconds later.
        SetTimer(window, kWatchdogTimer, 5000, &ScriptedDialog::Watchdog);
        if (onInit) onInit(*this, window);
        return answer;
    }

    // Records the key and then lets the base treat it as usual, so Enter and Escape can still end
    // the box. A key delivered twice would leave two entries here.
    LRESULT OnKey(HWND window, UINT key, BOOL down, int repeat, UINT keyData) override {
        keys.push_back(key);
        return DL_Dialog::OnKey(window, key, down, repeat, keyData);
    }

    // Takes the wheel without calling the base, and only the distance is kept.
    LRESULT OnMouseWheel(HWND, UINT, int delta, int, int) override {
        wheelDeltas.push_back(delta);
        return 0;
    }

    // Commands of accelerators and menus; the controls' notifications are not recorded.
    LRESULT OnCommand(HWND, int controlId, HWND control, UINT) override {
        // A notification carries its control's window, while accelerators and menus pass null. The
        // override neither calls the base nor ends the box, so the answers seen for the OK and
        // Cancel buttons are not produced here.
        if (!control) commands.push_back(controlId);
        return 0;
    }

    // The script's handler runs before the base, and the base still receives kStep and kFinish
    // afterwards, even when the handler has already ended the box. onFinish may open a second
    // modal box, so this method can be waiting on the stack while another dialog's messages are
    // handled.
    LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kStep && onStep) onStep(*this, window);
        if (message == kFinish) {
            if (onFinish)
                onFinish(*this, window);
            else
                EndDialog(1);
        }
        return DL_Dialog::OnMessage(window, message, wParam, lParam);
    }

private:
    static void CALLBACK Watchdog(HWND window, UINT, UINT_PTR, DWORD) {
        // A timer repeats until it is killed, so it is stopped before the box is ended. The Win32
        // EndDialog is named with its scope because this static function has no object on which to
        // call the class's own.
        KillTimer(window, kWatchdogTimer);
        ::EndDialog(window, kWatchdogAnswer);
    }
};

// Posts the key-down message alone, with no key-up and no change to the keyboard state. Shift
// therefore counts as not pressed, and the key 'A' types a small "a".
void PostKey(HWND target, UINT key) {
    PostMessageW(target, WM_KEYDOWN, key, KeyDownData(key));
}

// kStep first, so that the characters TranslateMessage posts for the keys come before kFinish.
void PostFinishAfterKeys(HWND dialog) {
    // With A, B and kStep queued, the characters for A and B land behind kStep. The dialog's
    // onStep must then post kFinish, which lands behind the characters. A test that calls this
    // without setting onStep would wait for the watchdog.
    PostMessageW(dialog, kStep, 0, 0);
}

// Text beyond 127 characters is cut to leave room for the terminator. If the call fails, the
// zeroed buffer gives an empty string.
std::wstring WindowText(HWND window) {
    wchar_t text[128] = {};
    GetWindowTextW(window, text, 128);
    return text;
}

class DialogTest : public UiTest {};

// act posts the one message that should end the box, answer is what DoModal must return, and keys
// lists what OnKey must have seen. Buttons and close messages involve no key, so their lists are
// empty.
struct EndingCase {
    const char* name;
    std::function<void(ScriptedDialog&)> act;
    INT_PTR answer;
    std::vector<UINT> keys;
};

// Six ways of ending, each tried with both settings of the flag, make twelve modal loops. IDOK is
// 1 and IDCANCEL is 2. No case posts kFinish, so an action that fails to end the box leaves it to
// the watchdog and the answer is 99.
TEST_F(DialogTest, EnterEscapeAndCloseEndTheBoxWithOneOrTwo) {
    const std::vector<EndingCase> cases = {
        {"Enter in the edit",
         [](ScriptedDialog& d) { PostKey(d.Edit(), VK_RETURN); },
         IDOK,
         {VK_RETURN}},
        {"Escape in the edit",
         [](ScriptedDialog& d) { PostKey(d.Edit(), VK_ESCAPE); },
         IDCANCEL,
         {VK_ESCAPE}},
        {"close box",
         [](ScriptedDialog& d) { PostMessageW(d.GetHwnd(), WM_SYSCOMMAND, SC_CLOSE, 0); },
         IDCANCEL,
         {}},
        {"WM_CLOSE",
         [](ScriptedDialog& d) { PostMessageW(d.GetHwnd(), WM_CLOSE, 0, 0); },
         IDCANCEL,
         {}},
        {"OK button",
         [](ScriptedDialog& d) { PostMessageW(::GetDlgItem(d.GetHwnd(), IDOK), BM_CLICK, 0, 0); },
         IDOK,
         {}},
        {"Cancel button",
         [](ScriptedDialog& d) {
             PostMessageW(::GetDlgItem(d.GetHwnd(), IDCANCEL), BM_CLICK, 0, 0);
         },
         IDCANCEL,
         {}},
    };
    for (bool unicodeAllowed : {true, false}) {
        for (const EndingCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (unicodeAllowed ? " (UTF-16 box)" : " (8-bit box)"));
            // A new object for each case keeps the recorded keys and commands of one box out of
            // the next comparison.
            ScriptedDialog dialog;
            dialog.SetUnicodeAllowed(unicodeAllowed);
            dialog.onInit = [&](ScriptedDialog& d, HWND) { c.act(d); };
            EXPECT_EQ(dialog.DoModal(), c.answer);
            EXPECT_EQ(dialog.keys, c.keys);
            EXPECT_TRUE(dialog.commands.empty());
        }
    }
}

// The two checks belong together: the key list shows that the dialog saw A and B once each, and
// the text "ab" shows that the same messages still went on to become characters in the edit.
TEST_F(DialogTest, EachKeyReachesOnKeyOnceAndIsStillTyped) {
    for (bool unicodeAllowed : {true, false}) {
        SCOPED_TRACE(unicodeAllowed ? "UTF-16 box" : "8-bit box");
        ScriptedDialog dialog;
        dialog.SetUnicodeAllowed(unicodeAllowed);
        std::wstring typed;
        dialog.onInit = [](ScriptedDialog& d, HWND window) {
            SetFocus(d.Edit());
            PostKey(d.Edit(), 'A');
            PostKey(d.Edit(), 'B');
            PostFinishAfterKeys(window);
        };
        dialog.onStep = [](ScriptedDialog&, HWND window) { PostMessageW(window, kFinish, 0, 0); };
        dialog.onFinish = [&](ScriptedDialog& d, HWND) {
            // Read before EndDialog, because Edit() finds the control through GetHwnd(), which is
            // null once the box has been ended.
            typed = WindowText(d.Edit());
            d.EndDialog(IDOK);
        };
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.keys, (std::vector<UINT>{'A', 'B'}));
        EXPECT_EQ(typed, L"ab");
    }
}

// A key addressed to the dialog window can pass both the hook and the dialog's own procedure, two
// places where it could be counted. The list must still hold a single VK_F2.
TEST_F(DialogTest, AKeyForTheDialogWindowItselfReachesOnKeyOnce) {
    ScriptedDialog dialog;
    dialog.onInit = [](ScriptedDialog&, HWND window) {
        PostKey(window, VK_F2);
        PostFinishAfterKeys(window);
    };
    dialog.onStep = [](ScriptedDialog&, HWND window) { PostMessageW(window, kFinish, 0, 0); };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.keys, (std::vector<UINT>{VK_F2}));
}

TEST_F(DialogTest, TheUnicodeAllowedFlagChoosesTheBox) {
    for (bool unicodeAllowed : {true, false}) {
        ScriptedDialog dialog;
        dialog.SetUnicodeAllowed(unicodeAllowed);
        dialog.onInit = [](ScriptedDialog&, HWND window) { PostMessageW(window, kFinish, 0, 0); };
        // Stops here on a failure, because unicodeBox would still hold its default of false and
        // the comparison below would say nothing about the box.
        ASSERT_EQ(dialog.DoModal(), IDOK);
        // Cleared, always the 8-bit box; allowed, the UTF-16 box on NT generation 6 and later.
        EXPECT_EQ(dialog.unicodeBox, unicodeAllowed && IsNtLevel6OrLater());
    }
}

TEST_F(DialogTest, WindowHookAndFontLiveFromInitDialogToTheEnd) {
    // The test owns the font and deletes it only after DoModal has returned, since the edit uses
    // this very handle while the box is open.
    HFONT font = MakeTahoma(-11);
    ScriptedDialog dialog;
    dialog.SetDialogFont(font);
    // A value that is not null, so that the null expected later can only come from the assignment
    // in onFinish.
    HWND afterEnd = reinterpret_cast<HWND>(1);
    dialog.onInit = [](ScriptedDialog&, HWND window) { PostMessageW(window, kFinish, 0, 0); };
    dialog.onFinish = [&](ScriptedDialog& d, HWND) {
        // 42 differs both from the default answer 1 and from the watchdog's 99. The handle is read
        // directly after the call, still inside the handler, to show that the object gives up its
        // window at EndDialog and not only when DoModal returns.
        d.EndDialog(42);
        afterEnd = d.GetHwnd();
    };
    EXPECT_EQ(dialog.DoModal(), 42);
    EXPECT_NE(dialog.windowAtInit, nullptr);
    EXPECT_TRUE(dialog.hookAtInit);
    EXPECT_TRUE(dialog.userPointerAtInit);
    EXPECT_EQ(dialog.editFontAtInit, font);
    EXPECT_EQ(afterEnd, nullptr);
    EXPECT_EQ(dialog.GetHwnd(), nullptr);
    EXPECT_EQ(dialog.GetHook(), nullptr);
    EXPECT_FALSE(IsWindow(dialog.windowAtInit));
    // With no window left, a second EndDialog must answer false.
    EXPECT_FALSE(dialog.EndDialog(3));
    DeleteObject(font);
}

// Without a template no window is created, so OnInitDialog never runs and windowAtInit stays null.
// The hook must be gone on this path too.
TEST_F(DialogTest, AMissingTemplateAnswersMinusOne) {
    ScriptedDialog dialog(IDD_TEST_MISSING);
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_EQ(dialog.windowAtInit, nullptr);
    EXPECT_EQ(dialog.GetHook(), nullptr);
}

TEST_F(DialogTest, TheHookTranslatesAcceleratorsAndHandsOverTheWheel) {
    // FVIRTKEY makes VK_F5 a virtual-key code instead of a character, and 500 is the command it
    // sends.
    ACCEL accelerator = {FVIRTKEY, VK_F5, 500};
    HACCEL table = CreateAcceleratorTableW(&accelerator, 1);
    ScriptedDialog dialog;
    dialog.SetAccelerators(table);
    dialog.onInit = [](ScriptedDialog& d, HWND window) {
        PostKey(d.Edit(), VK_F5);
        // The wheel distance sits in the high word of wParam, here 120, and the low word says that
        // no button or modifier is held. The message names the edit, yet the dialog must receive
        // it, and exactly once.
        PostMessageW(d.Edit(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(10, 10));
        // Posted directly, without the kStep detour, because neither F5 nor the wheel leaves
        // characters to wait for.
        PostMessageW(window, kFinish, 0, 0);
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.commands, (std::vector<int>{500}));
    EXPECT_TRUE(dialog.keys.empty()); // the accelerator consumed the key
    EXPECT_EQ(dialog.wheelDeltas, (std::vector<int>{WHEEL_DELTA}));
    DestroyAcceleratorTable(table);
}

// A dialog of someone else's: its own procedure, and in its user pointer a library dialog object
// that is not shown (as a foreign procedure may keep any pointer there).
struct ForeignDialog {
    // Never shown, so its lists must stay empty. Code that took the user pointer for a library
    // dialog without checking whose window it is would leave keys or wheel steps here.
    ScriptedDialog decoy;
    int keyDownsAtDialog = 0;
    HWND window = nullptr;

    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM, LPARAM lParam) {
        if (message == WM_INITDIALOG) {
            // lParam is the pointer given at creation. The user pointer gets the decoy, so the
            // window resembles a library dialog to anyone who looks only there.
            SetWindowLongPtrW(
                window, DWLP_USER,
                reinterpret_cast<LONG_PTR>(&reinterpret_cast<ForeignDialog*>(lParam)->decoy));
            // The procedure's own object is kept in a window property, because the user pointer is
            // already taken by the decoy.
            SetPropW(window, L"ForeignDialog", reinterpret_cast<HANDLE>(lParam));
            return TRUE;
        }
        // Messages that arrive before WM_INITDIALOG find no property, hence the null check below.
        // The property is removed at WM_DESTROY, as Windows expects before a window is gone.
        auto* self = static_cast<ForeignDialog*>(GetPropW(window, L"ForeignDialog"));
        if (self && message == WM_KEYDOWN) ++self->keyDownsAtDialog;
        if (message == WM_DESTROY) RemovePropW(window, L"ForeignDialog");
        return FALSE;
    }
};

// The foreign dialog is modeless and lives on the same thread, so the library box's modal loop
// fetches its messages and they pass the library's hook. The key and the wheel must leave no trace
// in either library object.
TEST_F(DialogTest, AForeignDialogUnderTheHookIsLeftAlone) {
    for (bool wideForeign : {true, false}) {
        SCOPED_TRACE(wideForeign ? "UTF-16 foreign dialog" : "8-bit foreign dialog");
        ForeignDialog foreign;
        std::wstring typed;
        ScriptedDialog dialog;
        dialog.onInit = [&](ScriptedDialog&, HWND window) {
            HINSTANCE instance = GetModuleHandleW(nullptr);
            foreign.window = wideForeign
                                 ? CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_TEST_FOREIGN),
                                                      nullptr, &ForeignDialog::Procedure,
                                                      reinterpret_cast<LPARAM>(&foreign))
                                 : CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_TEST_FOREIGN),
                                                      nullptr, &ForeignDialog::Procedure,
                                                      reinterpret_cast<LPARAM>(&foreign));
            HWND edit = ::GetDlgItem(foreign.window, IDC_TEST_EDIT);
            PostKey(edit, 'Q');
            PostMessageW(edit, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(5, 5));
            PostFinishAfterKeys(window);
        };
        dialog.onStep = [](ScriptedDialog&, HWND window) { PostMessageW(window, kFinish, 0, 0); };
        dialog.onFinish = [&](ScriptedDialog& d, HWND) {
            typed = WindowText(::GetDlgItem(foreign.window, IDC_TEST_EDIT));
            // A modeless dialog is closed with DestroyWindow, and its text must be read before
            // that.
            DestroyWindow(foreign.window);
            d.EndDialog(IDOK);
        };
        ASSERT_EQ(dialog.DoModal(), IDOK);
        // Had the foreign dialog not been created, the checks for empty lists below would hold
        // without proving anything.
        ASSERT_NE(foreign.window, nullptr);
        EXPECT_EQ(foreign.keyDownsAtDialog, 0);
        EXPECT_TRUE(foreign.decoy.keys.empty());
        EXPECT_TRUE(foreign.decoy.wheelDeltas.empty());
        EXPECT_TRUE(dialog.keys.empty());
        EXPECT_TRUE(dialog.wheelDeltas.empty());
        EXPECT_EQ(typed, L"q"); // the foreign dialog's own input goes on as usual
    }
}

TEST_F(DialogTest, NestedDialogsEachTakeTheirOwnKeysOnce) {
    ScriptedDialog outer;
    std::unique_ptr<ScriptedDialog> inner;
    INT_PTR innerAnswer = 0;
    // The outer box receives kFinish twice: the first opens the inner box and posts more work, the
    // second ends the outer one.
    int finishes = 0;
    outer.onInit = [](ScriptedDialog&, HWND window) { PostMessageW(window, kFinish, 0, 0); };
    outer.onStep = [](ScriptedDialog&, HWND window) { PostMessageW(window, kFinish, 0, 0); };
    outer.onFinish = [&](ScriptedDialog& d, HWND window) {
        if (++finishes > 1) {
            d.EndDialog(IDOK);
            return;
        }
        // The inner box runs while the outer one and its hook stay in place.
        inner = std::make_unique<ScriptedDialog>(IDD_TEST_EDIT, window);
        inner->onInit = [](ScriptedDialog& i, HWND innerWindow) {
            PostKey(i.Edit(), 'Z');
            PostFinishAfterKeys(innerWindow);
        };
        inner->onStep = [](ScriptedDialog&, HWND innerWindow) {
            PostMessageW(innerWindow, kFinish, 0, 0);
        };
        // Blocks inside the outer box's handler until the inner box has ended. Only then is Y
        // posted, which shows that the outer hook still works after the inner one has come and
        // gone.
        innerAnswer = inner->DoModal();
        PostKey(d.Edit(), 'Y');
        PostFinishAfterKeys(window);
    };
    EXPECT_EQ(outer.DoModal(), IDOK);
    EXPECT_EQ(innerAnswer, IDOK);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->keys, (std::vector<UINT>{'Z'}));
    EXPECT_EQ(outer.keys, (std::vector<UINT>{'Y'}));
    EXPECT_EQ(inner->GetHook(), nullptr);
    EXPECT_EQ(outer.GetHook(), nullptr);
}

} // namespace
