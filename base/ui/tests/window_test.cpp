// Window wrappers and font objects: texts converted in the wrapper's language, centring inside
// the work area, subclassing that leaves the window's own procedure in charge of what the
// handlers do not take, and the font's weight classes.
#include "base/ui/window.h"

#include <string>
#include <vector>

#include "base/ui/sysfont.h"
#include "base/ui/tests/testresources.h"
#include "testsupport/uitest.h"

namespace {

// Both numbers are Windows LANGIDs. The Greek one matters most: its text does not fit the
// process's code page 1251, so a conversion that ignored the LANGID would lose it. The greeting
// counts 8 characters and the Russian word 6, the lengths expected further down.
constexpr uint16_t kRussian = 1049;
constexpr uint16_t kGreek = 1032;
const wchar_t kGreekText[] = L"Καλημέρα";
const wchar_t kRussianText[] = L"Привет";

// Static and Popup remember each window they make, so it is destroyed even when an ASSERT leaves a
// test early. Windows made in other ways are destroyed by the tests themselves.
class WindowTest : public UiTest {
protected:
    void TearDown() override {
        for (HWND window : windows_)
            DestroyWindow(window);
        UiTest::TearDown();
    }
    // For a system class such as STATIC, the creating function decides the character set: the W
    // call gives a UTF-16 window, the A call an 8-bit one. Without WS_VISIBLE the window stays
    // hidden.
    HWND Static(bool wide) {
        HWND window = wide ? CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 100, 20, nullptr,
                                             nullptr, nullptr, nullptr)
                           : CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 20, nullptr,
                                             nullptr, nullptr, nullptr);
        windows_.push_back(window);
        return window;
    }
    HWND Popup(int width, int height) {
        HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, width, height, nullptr,
                                      nullptr, nullptr, nullptr);
        windows_.push_back(window);
        return window;
    }

private:
    std::vector<HWND> windows_;
};

// Reads through the system, not the wrapper, so a mistake made the same way in setting and getting
// cannot hide. On an 8-bit window the bytes come back as stored. Text beyond 255 bytes would be
// cut.
std::string TextA(HWND window) {
    char text[256] = {};
    GetWindowTextA(window, text, sizeof(text));
    return text;
}

std::wstring TextW(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

TEST_F(WindowTest, TextsAreConvertedWithTheCodePageOfTheLanguage) {
    const std::string greek = InCodePage(kGreekText, 1253);
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "UTF-16 window" : "8-bit window");
        WM_Wnd wrapper;
        ASSERT_TRUE(wrapper.SetHwnd(Static(wide)));

        // The bytes go in under 1253 and come back as 8 wide characters, one per byte. Only the
        // wrapper knows the language, so both directions must be given the same LANGID.
        ASSERT_EQ(wrapper.SetText(greek.c_str(), kGreek), 1);
        wchar_t back[64];
        EXPECT_EQ(wrapper.GetTextW(back, 64, kGreek), 8);
        EXPECT_STREQ(back, kGreekText);
        // Only the UTF-16 window can be checked this way. For an 8-bit window GetWindowTextW would
        // convert with the system's code page and turn the Greek into something else.
        if (wide) {
            EXPECT_EQ(TextW(wrapper.GetHwnd()), kGreekText);
        }

        ASSERT_EQ(wrapper.SetTextW(kGreekText, kGreek), 1);
        EXPECT_EQ(wrapper.GetTextW(back, 64, kGreek), 8);
        EXPECT_STREQ(back, kGreekText);
        // An 8-bit window holds the bytes of the language's code page (not the system's 1251).
        if (!wide) {
            EXPECT_EQ(TextA(wrapper.GetHwnd()), greek);
        }

        // LANGID 0 is the wrapper's UI language.
        wrapper.SetUiLangId(kGreek);
        ASSERT_EQ(wrapper.SetText(greek.c_str()), 1);
        EXPECT_EQ(wrapper.GetTextW(back, 64), 8);
        EXPECT_STREQ(back, kGreekText);
    }
}

TEST_F(WindowTest, GetTextWMeasuresCutsAndEmpties) {
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "UTF-16 window" : "8-bit window");
        WM_Wnd wrapper;
        wrapper.SetHwnd(Static(wide));
        wrapper.SetUiLangId(kRussian);
        wrapper.SetTextW(kRussianText);

        // A size of 0 only measures: the answer is the full length, 6, without the terminator, and
        // the buffer must stay as it was.
        wchar_t untouched[4] = {L'x', L'y', L'z', 0};
        EXPECT_EQ(wrapper.GetTextW(untouched, 0), 6);
        EXPECT_STREQ(untouched, L"xyz");

        // The size includes the terminator, so 4 leaves room for 3 characters, and the answer
        // counts what was copied, not the full 6.
        wchar_t cut[4];
        EXPECT_EQ(wrapper.GetTextW(cut, 4), 3);
        EXPECT_STREQ(cut, L"При");

        // A null buffer with a size other than 0 is no measuring call and answers 0.
        EXPECT_EQ(wrapper.GetTextW(nullptr, 4), 0);

        ASSERT_EQ(wrapper.SetText(nullptr), 1);
        EXPECT_EQ(wrapper.GetTextW(untouched, 0), 0);
        // The text is set again first so that the null of the next call has something to clear;
        // null means empty text and counts as success.
        ASSERT_EQ(wrapper.SetTextW(kRussianText), 1);
        ASSERT_EQ(wrapper.SetTextW(nullptr), 1);
        EXPECT_EQ(TextW(wrapper.GetHwnd()), L"");
    }
    // Without a window the setters and the getter answer 0, the same value as an empty text gives
    // the getter. SetHwnd refuses null.
    WM_Wnd none;
    wchar_t buffer[8];
    EXPECT_EQ(none.SetText("x"), 0);
    EXPECT_EQ(none.SetTextW(L"x"), 0);
    EXPECT_EQ(none.GetTextW(buffer, 8), 0);
    EXPECT_EQ(none.SetHwnd(nullptr), FALSE);
}

TEST_F(WindowTest, SetTextFromResourceLoadsTheStringOfTheLanguage) {
    WM_Wnd wrapper;
    wrapper.SetHwnd(Static(true));
    EXPECT_EQ(wrapper.SetTextFromResource(IDS_TEST_GREETING, kRussian), 1);
    EXPECT_EQ(TextW(wrapper.GetHwnd()), kRussianText);
    // With no LANGID in the next call the UI language decides, so the same number now gives the
    // English string.
    wrapper.SetUiLangId(1033);
    EXPECT_EQ(wrapper.SetTextFromResource(IDS_TEST_GREETING), 1);
    EXPECT_EQ(TextW(wrapper.GetHwnd()), L"Hello");
    // When the string is missing the call answers 0 and the window keeps its old text; it is not
    // emptied.
    EXPECT_EQ(wrapper.SetTextFromResource(IDS_TEST_ABSENT, kRussian), 0);
    EXPECT_EQ(TextW(wrapper.GetHwnd()), L"Hello");
}

TEST_F(WindowTest, CenterOverKeepsTheWindowInTheWorkArea) {
    RECT work;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    const int workWidth = work.right - work.left;
    const int workHeight = work.bottom - work.top;

    WM_Wnd reference;
    reference.SetHwnd(Popup(300, 200));
    // The popup has no parent, so its position is in screen coordinates, and the work area's
    // origin must be added because a taskbar at the left or top moves it away from 0.
    ASSERT_TRUE(reference.MoveTo(work.left + 100, work.top + 100));
    WM_Wnd small;
    small.SetHwnd(Popup(100, 50));
    ASSERT_TRUE(small.CenterOver(reference.GetHwnd()));
    RECT rect;
    small.GetRectInParent(&rect);
    // Half the difference in size is added to the reference's corner: 100 + (300 - 100) / 2 = 200
    // from the left of the work area, and 100 + (200 - 50) / 2 = 175 from its top.
    EXPECT_EQ(rect.left, work.left + 100 + (300 - 100) / 2);
    EXPECT_EQ(rect.top, work.top + 100 + (200 - 50) / 2);

    // Near the top left corner the centred position would leave the work area.
    ASSERT_TRUE(reference.MoveTo(work.left, work.top));
    WM_Wnd wide;
    // Centring 600 by 400 over 300 by 200 at the corner gives offsets of -150 and -100, so both
    // are pulled back to the edge of the work area.
    wide.SetHwnd(Popup(600, 400));
    ASSERT_TRUE(wide.CenterOver(reference.GetHwnd()));
    wide.GetRectInParent(&rect);
    EXPECT_EQ(rect.left, work.left);
    EXPECT_EQ(rect.top, work.top);

    // Larger than the work area: flush with its right and bottom edges.
    WM_Wnd huge;
    huge.SetHwnd(Popup(workWidth + 200, workHeight + 100));
    // The size is read back, not taken from the request, so that the expected edges follow what
    // the system really made.
    RECT hugeRect;
    GetWindowRect(huge.GetHwnd(), &hugeRect);
    const int hugeWidth = hugeRect.right - hugeRect.left;
    const int hugeHeight = hugeRect.bottom - hugeRect.top;
    ASSERT_GT(hugeWidth, workWidth);
    // No reference window is needed. When both edges cannot fit, right and bottom win: in a work
    // area 1000 wide starting at 0, a window 1200 wide begins at -200.
    ASSERT_TRUE(huge.CenterOver(nullptr));
    huge.GetRectInParent(&rect);
    EXPECT_EQ(rect.right, work.right);
    EXPECT_EQ(rect.bottom, work.bottom);
    EXPECT_EQ(rect.left, work.right - hugeWidth);
    EXPECT_EQ(rect.top, work.bottom - hugeHeight);

    WM_Wnd none;
    // There is no window to move, so the answer is FALSE although a reference was given.
    EXPECT_FALSE(none.CenterOver(reinterpret_cast<HWND>(0x12345)));
}

// A window class of the test's own whose procedure records what reaches it.
struct TargetLog {
    std::vector<UINT> messages;
    std::vector<LPARAM> keyData;
    int Count(UINT message) const {
        int n = 0;
        for (UINT m : messages)
            n += m == message;
        return n;
    }
};
// Window procedures are plain functions without an object, so both write to this one log. A test
// must clear it before MakeTarget, and since creation itself sends messages, tests count single
// messages instead of comparing the whole list.
TargetLog g_target;

LRESULT CALLBACK TargetProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    g_target.messages.push_back(message);
    if (message == WM_KEYDOWN) g_target.keyData.push_back(lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

// The 8-bit twin must end in DefWindowProcA; the W default would read its text messages as UTF-16.
LRESULT CALLBACK TargetProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    g_target.messages.push_back(message);
    if (message == WM_KEYDOWN) g_target.keyData.push_back(lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

// A class stays registered until the process ends, hence the static flag. Two classes are needed
// because, for a program's own class, the registering function fixes the window's character set,
// not the creating one. The caller must destroy the window.
HWND MakeTarget(bool wide) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSW classW = {};
        classW.lpfnWndProc = TargetProcW;
        classW.hInstance = GetModuleHandleW(nullptr);
        classW.lpszClassName = L"VeltTestTargetW";
        RegisterClassW(&classW);
        WNDCLASSA classA = {};
        classA.lpfnWndProc = TargetProcA;
        classA.hInstance = GetModuleHandleW(nullptr);
        classA.lpszClassName = "VeltTestTargetA";
        RegisterClassA(&classA);
        registered = true;
    }
    return wide ? CreateWindowExW(0, L"VeltTestTargetW", L"", WS_POPUP, 0, 0, 50, 50, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr)
                : CreateWindowExA(0, "VeltTestTargetA", "", WS_POPUP, 0, 0, 50, 50, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
}

// Each override records and then calls the base handler, which is what lets the message go on to
// the window's own procedure. An override that answered by itself would leave nothing in g_target.
class RecordingWindow : public WM_Window {
public:
    std::vector<UINT> keys;
    std::vector<UINT> characters;
    std::vector<UINT> narrowCharacters;
    int destroys = 0;
    LRESULT OnKey(HWND window, UINT key, BOOL down, int repeat, UINT keyData) override {
        keys.push_back(key);
        return WM_Window::OnKey(window, key, down, repeat, keyData);
    }
    LRESULT OnCharW(HWND window, UINT character, UINT keyData) override {
        characters.push_back(character);
        return WM_Window::OnCharW(window, character, keyData);
    }
    LRESULT OnChar(HWND window, UINT character, UINT keyData) override {
        narrowCharacters.push_back(character);
        return WM_Window::OnChar(window, character, keyData);
    }
    LRESULT OnDestroy(HWND window) override {
        ++destroys;
        return WM_Window::OnDestroy(window);
    }
};

TEST_F(WindowTest, ASubclassedWindowGivesItsMessagesToTheHandlersFirst) {
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "UTF-16 window" : "8-bit window");
        g_target = {};
        HWND window = MakeTarget(wide);
        ASSERT_NE(window, nullptr);
        // The procedure is read with the call that matches the window's character set. With the
        // other one the system may answer a conversion handle instead of the address, and the
        // later comparison would not be of like with like.
        const LONG_PTR own = wide ? GetWindowLongPtrW(window, GWLP_WNDPROC)
                                  : GetWindowLongPtrA(window, GWLP_WNDPROC);
        RecordingWindow wrapper;
        ASSERT_TRUE(wrapper.Subclass(window));
        EXPECT_TRUE(wrapper.IsSubclassed());
        EXPECT_EQ(wrapper.IsUnicode(), wide);

        // The same value is expected in g_target.keyData below, which shows that splitting it into
        // handler arguments and putting it together again loses no bits.
        const LPARAM data = KeyDownData('K');
        SendMessageW(window, WM_KEYDOWN, 'K', data);
        // WM_CHAR carries text, and the system converts it when the sending call and the window
        // differ in character set. The matching call keeps the number as written. WM_KEYDOWN needs
        // no such care.
        if (wide)
            SendMessageW(window, WM_CHAR, 0x0416, 1); // Ж
        else
            SendMessageA(window, WM_CHAR, 0xC6, 1); // Ж in code page 1251
        EXPECT_EQ(wrapper.keys, (std::vector<UINT>{'K'}));
        if (wide) {
            EXPECT_EQ(wrapper.characters, (std::vector<UINT>{0x0416}));
        } else {
            EXPECT_EQ(wrapper.narrowCharacters, (std::vector<UINT>{0xC6}));
        }
        // The window's own procedure still gets the key, with the key data as it was.
        EXPECT_EQ(g_target.keyData, (std::vector<LPARAM>{data}));
        // Once, not twice: the handler's pass to the own procedure is the only one.
        EXPECT_EQ(g_target.Count(WM_CHAR), 1);

        EXPECT_TRUE(wrapper.Unsubclass());
        // The first call already gave the window back, so there is nothing left to undo.
        EXPECT_FALSE(wrapper.Unsubclass());
        EXPECT_EQ(wide ? GetWindowLongPtrW(window, GWLP_WNDPROC)
                       : GetWindowLongPtrA(window, GWLP_WNDPROC),
                  own);
        // With the own procedure back in place, this key goes past the wrapper: its list stays at
        // one key while the log grows to two.
        SendMessageW(window, WM_KEYDOWN, 'L', data);
        EXPECT_EQ(wrapper.keys.size(), 1u);
        EXPECT_EQ(g_target.keyData.size(), 2u);

        // Destroyed while subclassed: the handler runs, the window's own procedure still gets
        // WM_DESTROY, and the wrapper lets go of the window.
        ASSERT_TRUE(wrapper.Subclass(window));
        // DestroyWindow sends WM_DESTROY and then WM_NCDESTROY before it returns, so everything
        // can be checked at once. The wrapper may let go only after it has passed on WM_NCDESTROY,
        // the window's last message.
        DestroyWindow(window);
        EXPECT_EQ(wrapper.destroys, 1);
        EXPECT_EQ(g_target.Count(WM_DESTROY), 1);
        EXPECT_EQ(g_target.Count(WM_NCDESTROY), 1);
        EXPECT_EQ(wrapper.GetHwnd(), nullptr);
        EXPECT_FALSE(wrapper.IsSubclassed());
    }
}

TEST_F(WindowTest, AWrapperThatGoesAwayPutsTheProcedureBack) {
    g_target = {};
    HWND window = MakeTarget(true);
    const LONG_PTR own = GetWindowLongPtrW(window, GWLP_WNDPROC);
    {
        // The inner scope ends the wrapper while the window lives on. If its destructor did not
        // restore the procedure, the next message would be led to an object that no longer exists.
        RecordingWindow wrapper;
        ASSERT_TRUE(wrapper.Subclass(window));
        EXPECT_NE(GetWindowLongPtrW(window, GWLP_WNDPROC), own);
    }
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), own);
    SendMessageW(window, WM_KEYDOWN, 'M', 0); // no wrapper left to reach
    EXPECT_EQ(g_target.keyData.size(), 1u);
    DestroyWindow(window);

    WM_Window wrapper;
    // A number that names no window is refused, and the wrapper stays empty instead of keeping the
    // handle.
    EXPECT_FALSE(wrapper.Attach(reinterpret_cast<HWND>(0x4321)));
    EXPECT_EQ(wrapper.GetHwnd(), nullptr);
    EXPECT_FALSE(wrapper.Subclass(nullptr));
}

TEST_F(WindowTest, ListBoxWrapperSendsTheListMessages) {
    // Without LBS_SORT the strings keep the order of adding, so "two" is at index 1. They are
    // added with plain messages so that GetCount is checked against the control itself.
    HWND list = CreateWindowExW(0, L"LISTBOX", L"", WS_POPUP | LBS_HASSTRINGS, 0, 0, 100, 100,
                                nullptr, nullptr, nullptr, nullptr);
    WM_ListBox wrapper;
    wrapper.SetHwnd(list);
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"one"));
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"two"));
    EXPECT_EQ(wrapper.GetCount(), 2);
    // With nothing chosen the control answers LB_ERR, which the wrapper hands on unchanged.
    EXPECT_EQ(wrapper.GetCurSel(), LB_ERR);
    EXPECT_EQ(wrapper.SetCurSel(1), 1);
    EXPECT_EQ(wrapper.GetCurSel(), 1);
    wrapper.ResetContent();
    EXPECT_EQ(wrapper.GetCount(), 0);
    DestroyWindow(list);
}

class FontTest : public UiTest {};

TEST_F(FontTest, GetFontAnswersTheBaseFontOrOneBoldVariant) {
    HFONT base = MakeTahoma();
    // Taken before the font object is made, so the comparison after Release shows whether any
    // reference was left behind.
    const int32_t references = VeltLiveReferences();
    CSYS_IFont* font = nullptr;
    ASSERT_EQ(CreateSysFont(nullptr, &font, base, 0), VELT_OK);
    ASSERT_NE(font, nullptr);
    // Weights fall into two classes with the border at 700: 699 still gives the base font and 700
    // the bold one. Nothing lighter than the base is made for 300.
    for (int32_t weight : {0, 300, 399, 400, 550, 699})
        EXPECT_EQ(font->GetFont(weight), base);
    // The first heavy request is for 900, yet later ones for 700 and 900 must give the same
    // handle, so callers can ask repeatedly without making new GDI objects.
    HFONT bold = font->GetFont(900);
    ASSERT_NE(bold, nullptr);
    EXPECT_NE(bold, base);
    EXPECT_EQ(font->GetFont(700), bold);
    EXPECT_EQ(font->GetFont(900), bold);
    LOGFONTA record;
    ASSERT_EQ(GetObjectA(bold, sizeof(record), &record), static_cast<int>(sizeof(record)));
    // The variant has weight 700 even though 900 was asked for; the face name is carried over from
    // the base.
    EXPECT_EQ(record.lfWeight, 700);
    EXPECT_STREQ(record.lfFaceName, "Tahoma");

    font->Release();
    EXPECT_EQ(VeltLiveReferences(), references);
    EXPECT_EQ(GetObjectType(bold), 0u);              // the variant goes with the object
    EXPECT_EQ(GetObjectType(base), DWORD(OBJ_FONT)); // a font not owned stays
    DeleteObject(base);
}

TEST_F(FontTest, CreatorsRefuseMissingFontsAndOwnWhatTheyMake) {
    // The pointer starts as a value that is not null, so finding null afterwards proves that a
    // failing creator clears its result.
    CSYS_IFont* font = reinterpret_cast<CSYS_IFont*>(1);
    EXPECT_EQ(CreateSysFont(nullptr, &font, nullptr, 1), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(font, nullptr);
    font = reinterpret_cast<CSYS_IFont*>(1);
    EXPECT_EQ(CreateSysFontFromLogFont(nullptr, &font, nullptr), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(font, nullptr);

    LOGFONTA record = {};
    // A negative height asks for the character height without internal leading, here 12 pixels.
    // The fields left at zero let the system choose.
    record.lfHeight = -12;
    lstrcpyA(record.lfFaceName, "Tahoma");
    // Both creators have the same signature, so one loop serves them. No handle is passed in, so
    // the font made belongs to the object and must be gone after Release.
    for (auto create : {&CreateSysFontFromLogFont, &CreateSysFontIndirect}) {
        ASSERT_EQ(create(nullptr, &font, &record), VELT_OK);
        HFONT made = font->GetFont(400);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(GetObjectType(made), DWORD(OBJ_FONT));
        font->Release();
        EXPECT_EQ(GetObjectType(made), 0u);
    }
}

} // namespace
