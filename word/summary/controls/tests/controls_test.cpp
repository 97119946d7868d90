// The add-in's window classes in a test window, driven by the mouse and key messages a user's
// hand gives: the icon button's states and notifications, the percent control and its line,
// the bitmap radio buttons' group. The classes are registered with this program, which carries
// the same bitmaps as abstracter.wll; the parent records what is posted to it.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "word/summary/controls/controls.h"

namespace {

// Each test creates controls inside a fresh visible parent, sends them messages directly, and then
// checks their answers, the mouse capture, painted pixels or the commands the parent received.
// Messages are sent, so a control has handled one when the call returns, but its notification
// waits in the queue until Pump dispatches it to ParentProc, which appends it to g_commands. Codes
// pumps, reads and empties that list. A test that needs a sender or an id pumps by itself and
// reads the list directly. The window classes are registered once for the suite, before the first
// control can be created.
struct Command {
    WORD id;
    WORD code;
    HWND from;
};
std::vector<Command> g_commands;

// A control packs its id in the low word of wParam and its code in the high word, with its handle
// in lParam. Recording does not consume the message: it still goes on to the default procedure.
LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND)
        g_commands.push_back({LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
    return DefWindowProcA(window, message, wParam, lParam);
}

// A negative coordinate keeps its low 16 bits: -3 travels as 0xFFFD and is -3 again when read as a
// signed short, the form in which a captured mouse reports points left of or above the window.
LPARAM At(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

class Controls : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        instance_ = GetModuleHandleA(nullptr);
        WNDCLASSA cls = {};
        cls.lpfnWndProc = ParentProc;
        cls.hInstance = instance_;
        cls.lpszClassName = "VeltControlsTestParent";
        // A class takes a system colour in place of a brush as the colour's index plus one, since
        // index 0 would otherwise be the same as no brush.
        cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        ASSERT_TRUE(RegisterClassA(&cls));
        ASSERT_TRUE(RegisterIconButtonClass(instance_));
        ASSERT_TRUE(RegisterPercentControlClass(instance_));
        ASSERT_TRUE(RegisterBmpRadioButtonClass(instance_));
    }
    // A class can be unregistered only when no window of it is left, which holds here because
    // TearDown has destroyed each test's parent and the controls in it.
    static void TearDownTestSuite() {
        UnregisterBmpRadioButtonClass(instance_);
        UnregisterPercentControlClass(instance_);
        UnregisterIconButtonClass(instance_);
        UnregisterClassA("VeltControlsTestParent", instance_);
    }
    void SetUp() override {
        // The parent must be visible: a child of a hidden window has no visible region, and Pixel
        // could then read no colour from it.
        parent_ = CreateWindowExA(0, "VeltControlsTestParent", "Controls",
                                  WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                  nullptr, instance_, nullptr);
        ASSERT_NE(parent_, nullptr);
        // Whatever creation and showing posted is dispatched first and then dropped, so a test
        // counts only its own commands.
        Pump();
        g_commands.clear();
    }
    void TearDown() override {
        // Destroying the parent destroys its children too, so a test need not destroy its controls
        // itself.
        DestroyWindow(parent_);
        Pump();
    }

    // PeekMessageA returns at once on an empty queue, where GetMessageA would wait for good. The
    // null window handle takes the messages of all the thread's windows, parent and controls
    // alike.
    static void Pump() {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
    }
    // What the parent was posted since the last call.
    static std::vector<WORD> Codes() {
        // Without this pump the posted notifications would still be in the queue and the answer
        // would be empty.
        Pump();
        std::vector<WORD> codes;
        for (const Command& c : g_commands)
            codes.push_back(c.code);
        g_commands.clear();
        return codes;
    }

    // A child window has no menu, so the menu argument carries its id, widened to pointer size
    // before the cast. A failed creation is reported but does not stop the test, which goes on
    // with a null handle.
    HWND Make(const char* cls, DWORD style, int x, int y, int width, int height, int id,
              const char* name = "") {
        HWND window = CreateWindowExA(
            0, cls, name, WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent_,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
        EXPECT_NE(window, nullptr) << cls;
        return window;
    }
    // The button is 40 by 30, so (5, 5) lies inside, while x = 200, x = -3 or y = 90 lies outside.
    // Two buttons of one test may share this place, because messages go to a handle and not to a
    // screen position.
    HWND Button(DWORD style = 0, int id = 7) {
        return Make("AS_IconButton", style, 10, 10, 40, 30, id);
    }

    static void Click(HWND window, int x = 5, int y = 5) {
        SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
        SendMessageA(window, WM_LBUTTONUP, 0, At(x, y));
    }
    static LRESULT State(HWND button) { return SendMessageA(button, AS_IB_GETSTATE, 0, 0); }

    // A pixel of the window as painted.
    static COLORREF Pixel(HWND window, int x, int y) {
        // RDW_UPDATENOW paints before the call returns. A plain invalidation would leave the
        // painting to a later WM_PAINT, and GetPixel would read the old picture.
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        HDC dc = GetDC(window);
        const COLORREF colour = GetPixel(dc, x, y);
        ReleaseDC(window, dc);
        return colour;
    }

    static HINSTANCE instance_;
    HWND parent_ = nullptr;
};
HINSTANCE Controls::instance_ = nullptr;

TEST_F(Controls, IconButtonsNotifyTheirKindsActivation) {
    // twoClicks holds the codes of two full clicks in order, after the state they leave. A toggle
    // goes down and up again, hence 2 then 1. A radio button goes down with 2 and its second click
    // sends nothing, as it is down already. A push button sends 1 for each click and rests up.
    struct Case {
        const char* name;
        DWORD style;
        std::vector<WORD> twoClicks;
        LRESULT after;
    };
    const Case cases[] = {
        {"push", 0, {1, 1}, 1},
        {"toggle", AS_IBS_TOGGLE, {2, 1}, 1},
        {"radio", AS_IBS_RADIO, {2}, 2},
        {"toggle wins over radio", AS_IBS_TOGGLE | AS_IBS_RADIO, {2, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND button = Button(c.style);
        EXPECT_EQ(State(button), kIconButtonUp);
        // The first click is spelled out so that the pressed state and the capture can be checked
        // between press and release; the Click below is the second one.
        SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
        EXPECT_EQ(State(button), kIconButtonPressed);
        EXPECT_EQ(GetCapture(), button);
        SendMessageA(button, WM_LBUTTONUP, 0, At(5, 5));
        EXPECT_EQ(GetCapture(), nullptr);
        Click(button);
        EXPECT_EQ(Codes(), c.twoClicks);
        EXPECT_EQ(State(button), c.after);
        DestroyWindow(button);
    }
}

TEST_F(Controls, IconButtonSlidOffReturnsToItsStateAndNotifiesOnlyWhenAsked) {
    HWND plain = Button(AS_IBS_TOGGLE);
    SendMessageA(plain, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    // x = 200 is beyond the 40 pixels of width, so the button shows the state it had before the
    // press.
    SendMessageA(plain, WM_MOUSEMOVE, MK_LBUTTON, At(200, 5));
    EXPECT_EQ(State(plain), kIconButtonUp);
    EXPECT_EQ(GetCapture(), plain); // still held: coming back presses it again
    SendMessageA(plain, WM_MOUSEMOVE, MK_LBUTTON, At(6, 6));
    EXPECT_EQ(State(plain), kIconButtonPressed);
    // The release happens outside, so the toggle does not flip and sends nothing, although it was
    // pressed again a moment before.
    SendMessageA(plain, WM_MOUSEMOVE, MK_LBUTTON, At(-3, 6));
    SendMessageA(plain, WM_LBUTTONUP, 0, At(-3, 6));
    EXPECT_EQ(State(plain), kIconButtonUp);
    EXPECT_TRUE(Codes().empty());

    HWND leaving = Button(AS_IBS_RELEASEONLEAVE, 8);
    SendMessageA(leaving, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    // With this style, leaving ends the press: y = 90 is below the 30 pixels of height, the
    // capture is given up and AS_IBN_LEFT is sent. That is the one code expected at the end, since
    // the first button's list was emptied above.
    SendMessageA(leaving, WM_MOUSEMOVE, MK_LBUTTON, At(5, 90));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(State(leaving), kIconButtonUp);
    SendMessageA(leaving, WM_LBUTTONUP, 0, At(5, 5)); // no capture any more: no activation
    EXPECT_EQ(Codes(), std::vector<WORD>{AS_IBN_LEFT});
}

TEST_F(Controls, DisabledIconButtonIgnoresClicksAndKeepsTheStateItReturnsTo) {
    HWND button = Button(AS_IBS_TOGGLE);
    EXPECT_EQ(SendMessageA(button, AS_IB_SETSTATE, kIconButtonDown, 0), 1);
    EnableWindow(button, FALSE);
    // EnableWindow keeps the user's input away, but a sent message still reaches a disabled
    // window, so the button itself has to refuse the click.
    Click(button);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(State(button), kIconButtonDown);
    SendMessageA(button, AS_IB_SETSTATE, kIconButtonUp, 0); // kept for the enabling
    EXPECT_EQ(State(button), kIconButtonUp);
    EnableWindow(button, TRUE);
    EXPECT_EQ(State(button), kIconButtonUp);
    EXPECT_TRUE(Codes().empty());

    // Here the button is disabled from its creation, with no earlier enabled state to return to.
    // It must still answer up, and work as a radio button once enabled.
    HWND disabledAtBirth = Button(WS_DISABLED | AS_IBS_RADIO, 9);
    EXPECT_EQ(State(disabledAtBirth), kIconButtonUp);
    EnableWindow(disabledAtBirth, TRUE);
    Click(disabledAtBirth);
    EXPECT_EQ(Codes(), std::vector<WORD>{kIconButtonDown});
}

TEST_F(Controls, IconButtonKeysActivateAndAHeldKeyDoesNotStickAToggle) {
    HWND toggle = Button(AS_IBS_TOGGLE);
    SendMessageA(toggle, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(State(toggle), kIconButtonPressed);
    SendMessageA(toggle, WM_KEYUP, VK_SPACE, 0);
    EXPECT_EQ(State(toggle), kIconButtonDown);
    // Auto-repeat sends key-down again while held: the toggle must still come up.
    SendMessageA(toggle, WM_KEYDOWN, VK_RETURN, 0);
    SendMessageA(toggle, WM_KEYDOWN, VK_RETURN, 0);
    // The key-up activates, not the key-downs: from down, two key-downs and one key-up give up and
    // a single code 1.
    SendMessageA(toggle, WM_KEYUP, VK_RETURN, 0);
    EXPECT_EQ(State(toggle), kIconButtonUp);
    // Other keys add no code, so the two codes below come from Space and Return.
    SendMessageA(toggle, WM_KEYDOWN, 'A', 0);
    SendMessageA(toggle, WM_KEYUP, 'A', 0);
    EXPECT_EQ(Codes(), (std::vector<WORD>{2, 1}));
}

TEST_F(Controls, IconButtonKeepsItsValuesAndRefusesNone) {
    HWND push = Button();
    // A push button takes no state, and 3 is no state to set.
    SendMessageA(push, AS_IB_SETSTATE, kIconButtonDown, 0);
    EXPECT_EQ(State(push), kIconButtonUp);
    HWND toggle = Button(AS_IBS_TOGGLE, 8);
    SendMessageA(toggle, AS_IB_SETSTATE, kIconButtonPressed, 0);
    EXPECT_EQ(State(toggle), kIconButtonUp);

    // The bitmap's pixels are left undefined, as only its handle matters here; a null handle is
    // answered with 0.
    HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, nullptr);
    EXPECT_EQ(SendMessageA(push, AS_IB_SETBITMAP, 1, reinterpret_cast<LPARAM>(bitmap)), 1);
    EXPECT_EQ(SendMessageA(push, AS_IB_SETBITMAP, 1, 0), 0);

    // Bits are set in both 16-bit halves, so a value cut to a word would show. The top bit is
    // clear, so the value stays positive when widened to LRESULT.
    EXPECT_EQ(SendMessageA(push, AS_IB_SETDATA, 0, 0x7F00FF01), 1);
    EXPECT_EQ(SendMessageA(push, AS_IB_GETDATA, 0, 0), 0x7F00FF01);
    SendMessageA(push, AS_IB_SETMARKER, 0x101, RGB(255, 0, 0));
    // The same switch again changes nothing, the colour neither.
    SendMessageA(push, AS_IB_SETMARKER, 0x001, RGB(0, 0, 255));
    // 0x101 reads back as 1, and 0x001 counted as the same switch: the bit above the low byte is
    // not kept.
    EXPECT_EQ(SendMessageA(push, AS_IB_GETMARKER, 0, 0), 1);
    EXPECT_EQ(SendMessageA(push, AS_IB_GETMARKERCOLOR, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(SendMessageA(push, AS_IB_NOTHING, 0, 0), 1);
    // The bitmap belongs to the test, which deletes it after the button that was given it is gone.
    DestroyWindow(push);
    DeleteObject(bitmap);
}

TEST_F(Controls, IconButtonStatesPaintTheirFaces) {
    HWND button = Button(AS_IBS_TOGGLE);
    // Inside the frame, away from the bitmap: the face, the checkerboard, the pressed shadow.
    const COLORREF up = Pixel(button, 2, 2);
    EXPECT_EQ(up, GetSysColor(COLOR_BTNFACE));
    // The frame from outside in: black at x = 0, the highlight at (1, 1), then the face from (2,
    // 2).
    EXPECT_EQ(Pixel(button, 1, 1), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(Pixel(button, 0, 5), RGB(0, 0, 0));
    SendMessageA(button, AS_IB_SETSTATE, kIconButtonDown, 0);
    // Two neighbours in one row must differ in a checkerboard; which of them has which colour is
    // left open.
    const COLORREF a = Pixel(button, 4, 4), b = Pixel(button, 5, 4);
    EXPECT_NE(a, b) << "the down state's checkerboard";
    SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    EXPECT_EQ(Pixel(button, 2, 2), GetSysColor(COLOR_BTNSHADOW));
    // The release gives back the capture, which would otherwise outlast the checks.
    SendMessageA(button, WM_LBUTTONUP, 0, At(5, 5));
}

TEST_F(Controls, PercentControlGrowsAndReportsItsParts) {
    // Asked for 93 by 15, the control enlarges itself to 141 by 20.
    HWND control = Make("AS_PercentControl", 0, 20, 30, 93, 15, 44);
    RECT rect;
    GetWindowRect(control, &rect);
    EXPECT_EQ(rect.right - rect.left, 141);
    EXPECT_EQ(rect.bottom - rect.top, 20);
    HWND decrease = GetDlgItem(control, kPercentDecreaseId);
    HWND increase = GetDlgItem(control, kPercentIncreaseId);
    HWND line = GetDlgItem(control, kPercentLineId);
    ASSERT_TRUE(decrease && increase && line);
    RECT lineRect;
    GetClientRect(line, &lineRect);
    // That makes 101 pixels. The press below is at 101 / 2 = 50 in whole numbers, which must read
    // as 50 percent.
    EXPECT_EQ(lineRect.right, 141 - 38 - 2); // within its border

    Click(decrease);
    Click(increase);
    EXPECT_EQ(Codes(), (std::vector<WORD>{AS_PCN_DECREASE, AS_PCN_INCREASE}));
    EXPECT_EQ(SendMessageA(control, AS_GETPERCENT, 0, 0), 0) << "the arrows change nothing";

    // On the line: the press sets the value, the release reports its own position's.
    SendMessageA(line, WM_LBUTTONDOWN, MK_LBUTTON, At(lineRect.right / 2, 5));
    EXPECT_EQ(GetCapture(), line);
    EXPECT_EQ(SendMessageA(control, AS_GETPERCENT, 0, 0), 50);
    // While the button is held the value follows the mouse, and a point 40 pixels past the right
    // end is limited to 100.
    SendMessageA(line, WM_MOUSEMOVE, MK_LBUTTON, At(lineRect.right + 40, 5));
    EXPECT_EQ(SendMessageA(control, AS_GETPERCENT, 0, 0), 100);
    SendMessageA(line, WM_LBUTTONUP, 0, At(-20, 5));
    EXPECT_EQ(GetCapture(), nullptr);
    // Codes would drop the id and the sender, which are compared here, so the list is read
    // directly.
    Pump();
    // The line tells the control, the control tells its parent, under its own id.
    ASSERT_EQ(g_commands.size(), 1u);
    EXPECT_EQ(g_commands[0].id, 44);
    // The code is the percent itself: x = -20 is limited to 0, although the last move had set 100.
    EXPECT_EQ(g_commands[0].code, 0);
    EXPECT_EQ(g_commands[0].from, control);
    g_commands.clear();
}

TEST_F(Controls, PercentValuesOffTheScaleAreKeptAndShownLimited) {
    HWND control = Make("AS_PercentControl", 0, 0, 0, 200, 20, 45);
    HWND line = GetDlgItem(control, kPercentLineId);
    const struct {
        int value;
        // -1 is sent as the word 0xFFFF and comes back as 65535, yet it paints an empty line, as 0
        // does. 101 comes back unchanged and paints a full line, as 100 does.
        LRESULT answer;
        bool filled;
    } cases[] = {{-1, 65535, false}, {101, 101, true}, {0, 0, false}, {100, 100, true}};
    RECT client;
    GetClientRect(line, &client);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(SendMessageA(control, AS_SETPERCENT, static_cast<WORD>(c.value), 0), 0);
        EXPECT_EQ(SendMessageA(control, AS_GETPERCENT, 0, 0), c.answer);
        // Near the right end, off the text: yellow only for a full line.
        const COLORREF end = Pixel(line, client.right - 3, 2);
        EXPECT_EQ(end == RGB(255, 255, 0), c.filled);
    }
}

TEST_F(Controls, RadioButtonsSelectTheirGroupByClickAndSpace) {
    HWND buttons[4];
    for (int i = 0; i < 4; ++i)
        buttons[i] = Make("AS_BMPRadioButton", i == 0 ? WS_GROUP | WS_TABSTOP : 0, 10 + 60 * i, 10,
                          56, 66, 2002 + i);
    // A group runs from one WS_GROUP control to the next, so this button ends the group of four
    // and starts its own. It is checked beforehand, so a selection reaching past the group would
    // show.
    HWND outside = Make("AS_BMPRadioButton", WS_GROUP, 10, 100, 56, 66, 2010);
    SendMessageA(outside, AS_RB_SETCHECK, 1, 0);
    SendMessageA(buttons[0], AS_RB_SETCHECK, 1, 0);
    auto checks = [&] {
        std::vector<LRESULT> out;
        for (HWND b : buttons)
            out.push_back(SendMessageA(b, AS_RB_GETCHECK, 0, 0));
        return out;
    };
    // The press alone selects; no release is sent. The same holds for the key-down of Space below.
    SendMessageA(buttons[1], WM_LBUTTONDOWN, MK_LBUTTON, At(20, 20));
    EXPECT_EQ(checks(), (std::vector<LRESULT>{0, 1, 0, 0}));
    EXPECT_EQ(GetFocus(), buttons[1]);
    SendMessageA(buttons[3], WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(checks(), (std::vector<LRESULT>{0, 0, 0, 1}));
    EXPECT_EQ(SendMessageA(outside, AS_RB_GETCHECK, 0, 0), 1) << "another group";
    EXPECT_EQ(SendMessageA(buttons[3], AS_RB_SETCHECK, 1, 0), 1);
    EXPECT_EQ(SendMessageA(buttons[2], AS_RB_SETCHECK, 0, 0), 0);
    EXPECT_TRUE(Codes().empty()) << "the buttons send nothing";
}

TEST_F(Controls, RadioButtonPaintsItsFramePictureAndSelection) {
    HWND button = Make("AS_BMPRadioButton", 0, 10, 10, 56, 66, 2002);
    // A black 20 x 20 picture (two-half: image black, mask black) in the middle.
    HDC screen = GetDC(nullptr);
    // Compatibility with the screen gives a colour bitmap, where a fresh memory DC would give a
    // monochrome one. The 40 rows are two halves of 20, so the picture drawn is 20 by 20.
    HBITMAP picture = CreateCompatibleBitmap(screen, 20, 40);
    HBITMAP tooLarge = CreateCompatibleBitmap(screen, 60, 40);
    ReleaseDC(nullptr, screen);
    for (HBITMAP b : {picture, tooLarge}) {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, b);
        PatBlt(dc, 0, 0, 60, 40, BLACKNESS);
        // The bitmap is taken out of the DC first, since it cannot be selected into another DC or
        // deleted while it is still in this one.
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    EXPECT_EQ(SendMessageA(button, AS_RB_SETBITMAP, 1, reinterpret_cast<LPARAM>(picture)), 0);
    // Centred in 56 by 66, the picture covers x from 18 to 37 and y from 23 to 42. (28, 33) is
    // therefore inside it, and (15, 15) shows the background.
    EXPECT_EQ(Pixel(button, 28, 33), RGB(0, 0, 0));
    EXPECT_EQ(Pixel(button, 0, 0), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(Pixel(button, 15, 15), GetSysColor(COLOR_WINDOW));
    EXPECT_NE(Pixel(button, 7, 30), GetSysColor(COLOR_ACTIVECAPTION));
    SendMessageA(button, AS_RB_SETCHECK, 1, 0);
    EXPECT_EQ(Pixel(button, 7, 30), GetSysColor(COLOR_ACTIVECAPTION));
    // A picture larger than the frame is not drawn at all.
    EXPECT_EQ(SendMessageA(button, AS_RB_SETBITMAP, 1, reinterpret_cast<LPARAM>(tooLarge)),
              reinterpret_cast<LRESULT>(picture));
    // The second picture is 60 wide and the button 56, so the middle shows the background, not the
    // previous picture either.
    EXPECT_EQ(Pixel(button, 28, 33), GetSysColor(COLOR_WINDOW));
    EnableWindow(button, FALSE);
    EXPECT_EQ(Pixel(button, 15, 15), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(Pixel(button, 7, 30), GetSysColor(COLOR_ACTIVECAPTION)) << "still selected";
    DestroyWindow(button);
    DeleteObject(picture);
    DeleteObject(tooLarge);
}

} // namespace
