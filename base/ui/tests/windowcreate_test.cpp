// Windows made by the wrappers: the library's window classes and procedures (creation through
// OnCreate, the message map of each character set, a wrapper that goes away first), titles in
// the window's language whatever the process locale, the default position and size, menus and
// control ids, the check box sizing, and the modeless dialog.
#include "base/ui/window.h"

#include <memory>
#include <string>
#include <vector>

#include "base/ui/controls.h"
#include "base/ui/dialog.h"
#include "base/ui/resources.h"
#include "base/ui/tests/testresources.h"
#include "testsupport/uitest.h"

namespace {

// The fixture registers the first class without a procedure and gets the UTF-16 one; the second
// names the 8-bit procedure. Tests use the name to choose the character set of a window.
const char kLibraryClass[] = "VeltTestLibraryWindow";
const char kLibraryClassA[] = "VeltTestLibraryWindowA";

// Position and keys are compared as the handler received them. The coordinates are signed because
// a captured mouse can be left of or above the client area.
struct Click {
    BOOL doubleClick;
    int x;
    int y;
    UINT keys;
    bool operator==(const Click& other) const {
        return doubleClick == other.doubleClick && x == other.x && y == other.y &&
               keys == other.keys;
    }
};

// Unlike a wrapper that only listens, this one answers most messages itself, so the result of
// SendMessage shows which handler ran. OnSize alone goes on to the base class.
class Recorder : public WM_Window {
public:
    // Here 1 lets creation go on and 0 stops it. That is the reverse of a raw WM_CREATE, where 0
    // continues and -1 fails.
    LRESULT createAnswer = 1;
    int creates = 0;
    HWND windowAtCreate = nullptr;
    std::wstring titleAtCreate;
    std::vector<Click> clicks;
    std::vector<UINT> characters;
    std::vector<UINT> narrowCharacters;
    std::vector<int> notifyW;
    std::vector<int> notifyA;
    std::vector<std::pair<int, int>> sizes;

    LRESULT OnCreate(HWND window, CREATESTRUCTW* create) override {
        ++creates;
        // Taken from the wrapper, not from the parameter, to show that the handle was already
        // attached when the handler ran.
        windowAtCreate = GetHwnd();
        // The name is read as wide text only for a UTF-16 window. A null name becomes an empty
        // string, because a std::wstring must not be built from null.
        if (IsWindowUnicode(window)) titleAtCreate = create->lpszName ? create->lpszName : L"";
        return createAnswer;
    }
    LRESULT OnLButtonDown(HWND, BOOL doubleClick, int x, int y, UINT keys) override {
        clicks.push_back({doubleClick, x, y, keys});
        return 0;
    }
    LRESULT OnCharW(HWND, UINT character, UINT) override {
        characters.push_back(character);
        return 0;
    }
    LRESULT OnChar(HWND, UINT character, UINT) override {
        narrowCharacters.push_back(character);
        return 0;
    }
    LRESULT OnNotifyW(HWND, int controlId, NMHDR*) override {
        notifyW.push_back(controlId);
        // The UTF-16 handler answers 5 and the 8-bit one 6, so the sender can tell which message
        // map was used.
        return 5;
    }
    LRESULT OnNotify(HWND, int controlId, NMHDR*) override {
        notifyA.push_back(controlId);
        return 6;
    }
    LRESULT OnSize(HWND window, UINT type, int width, int height) override {
        sizes.emplace_back(width, height);
        return WM_Window::OnSize(window, type, width, height);
    }
};

class WindowCreateTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Registered once per process: no instance and no procedure, as a caller leaves them.
        static const bool registered = [] {
            WNDCLASSA record = {};
            record.lpszClassName = kLibraryClass;
            record.hCursor = LoadCursorA(nullptr, IDC_ARROW);
            WNDCLASSA narrow = {};
            narrow.lpszClassName = kLibraryClassA;
            narrow.lpfnWndProc = LibraryWindowProcA;
            return RegisterLibraryWindowClass(&record) == 1 &&
                   RegisterLibraryWindowClass(&narrow) == 1;
        }();
        ASSERT_TRUE(registered);
    }
    void TearDown() override {
        // Some tests destroy a kept window themselves, hence the IsWindow check. The wrappers,
        // being locals of the test, are already gone here, so no handler of theirs runs.
        for (HWND window : windows_)
            if (IsWindow(window)) DestroyWindow(window);
        UiTest::TearDown();
    }
    // Answers the handle it was given, so a creating call can be wrapped in place.
    HWND Keep(HWND window) {
        windows_.push_back(window);
        return window;
    }

private:
    std::vector<HWND> windows_;
};

std::wstring TextW(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

TEST_F(WindowCreateTest, RegistrationFillsInTheLibrarysModuleAndRefusesWhatTheSystemRefuses) {
    WNDCLASSW info = {};
    // The caller left the instance null, but the class is found under the process's module, so the
    // registration filled it in. The null procedure became the UTF-16 one.
    ASSERT_TRUE(GetClassInfoW(GetModuleHandleW(nullptr), L"VeltTestLibraryWindow", &info));
    EXPECT_EQ(info.lpfnWndProc, &LibraryWindowProcW);
    WNDCLASSA again = {};
    again.lpszClassName = kLibraryClass;
    // The name is taken by the fixture's registration, so the system refuses it and the answer is
    // 0, the same as for a null record.
    EXPECT_EQ(RegisterLibraryWindowClass(&again), 0);
    EXPECT_EQ(RegisterLibraryWindowClass(nullptr), 0);
}

TEST_F(WindowCreateTest, CreationReachesOnCreateWhoseZeroMakesItFail) {
    Recorder wrapper;
    // The rectangle holds edges, while the system wants a size: 220 - 20 gives the width 200 and
    // 130 - 30 the height 100.
    RECT rect = {20, 30, 220, 130};
    ASSERT_TRUE(wrapper.Create(kLibraryClass, "x", WS_POPUP, &rect, nullptr, 0));
    Keep(wrapper.GetHwnd());
    EXPECT_EQ(wrapper.creates, 1);
    // Attached before OnCreate runs, and led to from the window's user data.
    EXPECT_EQ(wrapper.windowAtCreate, wrapper.GetHwnd());
    EXPECT_EQ(GetWindowLongPtrW(wrapper.GetHwnd(), GWLP_USERDATA),
              reinterpret_cast<LONG_PTR>(&wrapper));
    EXPECT_TRUE(wrapper.IsUnicode());
    RECT placed = {};
    GetWindowRect(wrapper.GetHwnd(), &placed);
    EXPECT_EQ(placed.left, 20);
    EXPECT_EQ(placed.top, 30);
    EXPECT_EQ(placed.right - placed.left, 200);
    EXPECT_EQ(placed.bottom - placed.top, 100);

    // The handler runs once and its 0 undoes the creation: the call fails and the wrapper,
    // attached before OnCreate, is empty again.
    Recorder refusing;
    refusing.createAnswer = 0;
    EXPECT_FALSE(refusing.Create(kLibraryClass, "x", WS_POPUP, &rect, nullptr, 0));
    EXPECT_EQ(refusing.creates, 1);
    EXPECT_EQ(refusing.GetHwnd(), nullptr);
    // Both windows had the same class and title, so a refused window that had survived could be
    // found here instead.
    EXPECT_EQ(FindWindowW(L"VeltTestLibraryWindow", L"x"), wrapper.GetHwnd());
}

TEST_F(WindowCreateTest, TitlesAreConvertedWithTheWindowsLanguageNotTheProcessLocale) {
    // The process's code page is 1251: Greek comes through only by the LANGID's 1253.
    struct Case {
        uint16_t langId;
        UINT codePage;
        const wchar_t* title;
    };
    const Case cases[] = {{1049, 1251, L"Проверка орфографии"}, {1032, 1253, L"Ορθογραφία"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.langId);
        // The same title as bytes of the language's own code page, one byte per character: 19 for
        // the Russian title and 10 for the Greek.
        const std::string narrow = InCodePage(c.title, c.codePage);
        Recorder wrapper;
        // The language must be set before Create, which has no LANGID argument and converts the
        // title while the window is being made.
        wrapper.SetUiLangId(c.langId);
        ASSERT_TRUE(wrapper.Create(kLibraryClass, narrow.c_str(), WS_POPUP, nullptr, nullptr, 0));
        Keep(wrapper.GetHwnd());
        // The title is already right in the creation record, so it was converted before the window
        // existed and not corrected afterwards.
        EXPECT_EQ(wrapper.titleAtCreate, c.title);
        EXPECT_EQ(TextW(wrapper.GetHwnd()), c.title);
        char back[64];
        // The way back uses the same language, and the answer counts bytes without the terminator.
        EXPECT_EQ(wrapper.GetText(back, sizeof back), static_cast<int>(narrow.size()));
        EXPECT_EQ(back, narrow);

        // A system class gets the same conversion.
        WM_Wnd label;
        label.SetUiLangId(c.langId);
        ASSERT_TRUE(label.CreateInRect("STATIC", narrow.c_str(), WS_POPUP, nullptr, nullptr, 0));
        Keep(label.GetHwnd());
        EXPECT_EQ(TextW(label.GetHwnd()), c.title);
    }
}

TEST_F(WindowCreateTest, WithoutARectangleTheSystemsDefaultPlaceAndSizeAreUsed) {
    // The yardstick is a window made directly with CW_USEDEFAULT. The style must be an overlapped
    // one, since for a popup the system does not choose a size. Only the sizes are compared,
    // because the system shifts the default position from one window to the next.
    HWND reference = Keep(CreateWindowExW(
        0, L"VeltTestLibraryWindow", L"", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
    Recorder wrapper;
    ASSERT_TRUE(wrapper.Create(kLibraryClass, "", WS_OVERLAPPEDWINDOW, nullptr, nullptr, 0));
    Keep(wrapper.GetHwnd());
    RECT expected = {};
    RECT placed = {};
    GetWindowRect(reference, &expected);
    GetWindowRect(wrapper.GetHwnd(), &placed);
    EXPECT_GT(placed.right - placed.left, 0);
    EXPECT_EQ(placed.right - placed.left, expected.right - expected.left);
    EXPECT_EQ(placed.bottom - placed.top, expected.bottom - expected.top);
}

TEST_F(WindowCreateTest, TheNumberIsAChildsControlIdAndAnotherWindowsMenu) {
    Recorder frame;
    // The frame is no child, so the last argument is taken as a menu resource, loaded and
    // attached; the window owns the menu from then on.
    ASSERT_TRUE(
        frame.Create(kLibraryClass, "", WS_OVERLAPPEDWINDOW, nullptr, nullptr, IDM_TEST_MENU));
    Keep(frame.GetHwnd());
    HMENU menu = GetMenu(frame.GetHwnd());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetMenuItemCount(menu), 2);

    WM_ComboBox combo;
    RECT rect = {5, 5, 155, 105};
    // With WS_CHILD the same argument is the control id, and 1234 is not looked up as a menu. A
    // null title is accepted. The combo box is not kept, as it is destroyed together with its
    // parent.
    ASSERT_TRUE(combo.CreateInRect("combobox", nullptr, WS_CHILD | CBS_DROPDOWNLIST, &rect,
                                   frame.GetHwnd(), 1234));
    EXPECT_EQ(GetDlgCtrlID(combo.GetHwnd()), 1234);
    EXPECT_EQ(::GetParent(combo.GetHwnd()), frame.GetHwnd());
    EXPECT_EQ(combo.AddString("один", 1049), 0);

    // A plain wrapper as the creation parameter of a library class gets no handlers.
    WM_Wnd plain;
    ASSERT_TRUE(plain.CreateInRect(kLibraryClass, "", WS_POPUP, &rect, nullptr, 0));
    Keep(plain.GetHwnd());
    EXPECT_EQ(GetWindowLongPtrW(plain.GetHwnd(), GWLP_USERDATA), 0);

    WM_Wnd none;
    // When the system does not know the class, creation fails and the wrapper stays without a
    // handle.
    EXPECT_FALSE(none.CreateInRect("NoSuchClassAnywhere", "", WS_POPUP, &rect, nullptr, 0));
    EXPECT_EQ(none.GetHwnd(), nullptr);
}

TEST_F(WindowCreateTest, TheMessageMapOfEachCharacterSet) {
    for (const char* className : {kLibraryClass, kLibraryClassA}) {
        // Comparing pointers is enough, because the loop runs over these same two arrays.
        const bool wide = className == kLibraryClass;
        SCOPED_TRACE(className);
        Recorder wrapper;
        ASSERT_TRUE(wrapper.Create(className, "", WS_POPUP, nullptr, nullptr, 0));
        HWND window = Keep(wrapper.GetHwnd());
        EXPECT_EQ(IsWindowUnicode(window) != FALSE, wide);

        // The position is packed into 16-bit halves, so -5 travels as 0xFFFB. It must be widened
        // with its sign; read as unsigned it would arrive as 65531.
        SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-5, 7));
        // A double click reaches the same handler as a single one and differs only in its first
        // argument.
        SendMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON | MK_SHIFT, MAKELPARAM(3, 4));
        EXPECT_EQ(wrapper.clicks, (std::vector<Click>{{FALSE, -5, 7, MK_LBUTTON},
                                                      {TRUE, 3, 4, MK_LBUTTON | MK_SHIFT}}));

        // The id handed to the handler is 17. The header lies in this process, so its pointer can
        // go to either kind of window.
        NMHDR header = {window, 17, 0};
        EXPECT_EQ(SendMessageW(window, WM_NOTIFY, 17, reinterpret_cast<LPARAM>(&header)),
                  wide ? 5 : 6);
        EXPECT_EQ(wide ? wrapper.notifyW : wrapper.notifyA, std::vector<int>{17});
        // The handler of the other character set must not have run as well.
        EXPECT_TRUE((wide ? wrapper.notifyA : wrapper.notifyW).empty());
        if (wide) {
            SendMessageW(window, WM_CHAR, 0x0416, 1); // Ж
            EXPECT_EQ(wrapper.characters, std::vector<UINT>{0x0416});
        } else {
            SendMessageA(window, WM_CHAR, 0xC6, 1); // Ж in code page 1251
            EXPECT_EQ(wrapper.narrowCharacters, std::vector<UINT>{0xC6});
        }

        // Subclassing its own library window changes nothing: default handling still ends.
        EXPECT_TRUE(wrapper.Subclass(window));
        EXPECT_FALSE(wrapper.IsSubclassed());
        // The title passes through the library's procedure to the default handling. Had the window
        // been made its own predecessor by Subclass, this call would go round without end.
        SetWindowTextW(window, L"abc");
        EXPECT_EQ(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0), 3);

        // The window's current size reaches OnSize.
        SetWindowPos(window, nullptr, 0, 0, 120, 80, SWP_NOMOVE | SWP_NOZORDER);
        // Creation and the resizing above have already reported sizes; clearing them leaves just
        // the one caused by the next call.
        wrapper.sizes.clear();
        SendWindowPosChanged(window);
        RECT client = {};
        ::GetClientRect(window, &client);
        // The handler gets the size of the client area, which is why it is compared with
        // GetClientRect and not with the 120 by 80 of the whole window.
        EXPECT_EQ(wrapper.sizes, (std::vector<std::pair<int, int>>{{client.right, client.bottom}}));
    }
    // The maps straight, and without a wrapper the default procedure.
    Recorder wrapper;
    HWND window = Keep(CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                       nullptr, nullptr));
    // Attached but not subclassed, so nothing sent to the window reaches the handlers; they run
    // only through the direct call below.
    wrapper.Attach(window);
    // An 8-bit character is the low byte of the argument: 0x1C6 becomes 0xC6.
    EXPECT_EQ(DispatchWindowMessageA(&wrapper, window, WM_CHAR, 0x1C6, 0), 0);
    EXPECT_EQ(wrapper.narrowCharacters, std::vector<UINT>{0xC6});
    EXPECT_EQ(DispatchWindowMessageW(nullptr, window, WM_GETTEXTLENGTH, 0, 0), 0);
}

TEST_F(WindowCreateTest, AWrapperThatGoesAwayFirstLeavesTheWindowToTheDefaultProcedure) {
    HWND window = nullptr;
    {
        // Held by a pointer in an inner scope, so the wrapper is destroyed while its window still
        // exists.
        auto wrapper = std::make_unique<Recorder>();
        ASSERT_TRUE(wrapper->Create(kLibraryClass, "", WS_POPUP, nullptr, nullptr, 0));
        window = Keep(wrapper->GetHwnd());
    }
    // The window's user data is what leads the class procedure to the wrapper. It must be cleared
    // when the wrapper goes, or the click sent next would be handled through a dead object.
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_USERDATA), 0);
    SendMessageW(window, WM_LBUTTONDOWN, 0, 0);
    EXPECT_TRUE(DestroyWindow(window));

    // A window destroyed first lets go of its wrapper.
    Recorder wrapper;
    ASSERT_TRUE(wrapper.Create(kLibraryClass, "", WS_POPUP, nullptr, nullptr, 0));
    EXPECT_TRUE(DestroyWindow(wrapper.GetHwnd()));
    EXPECT_EQ(wrapper.GetHwnd(), nullptr);
}

TEST_F(WindowCreateTest, HandleOperations) {
    HFONT font = MakeTahoma();
    WM_Wnd wrapper;
    ASSERT_TRUE(wrapper.CreateInRect("EDIT", "", WS_POPUP | ES_AUTOHSCROLL, nullptr, nullptr, 0));
    HWND window = Keep(wrapper.GetHwnd());
    // Null is the control's answer as long as no font was set and it draws with the system font.
    EXPECT_EQ(wrapper.GetFont(), nullptr);
    wrapper.SetFont(font, FALSE);
    EXPECT_EQ(wrapper.GetFont(), font);

    // The first argument names the bits to take away, the second those to add, both in one call.
    EXPECT_EQ(wrapper.ModifyStyle(ES_AUTOHSCROLL, WS_BORDER), 1);
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    EXPECT_FALSE(style & ES_AUTOHSCROLL);
    EXPECT_TRUE(style & WS_BORDER);

    wrapper.SetFocus();
    EXPECT_EQ(WM_Wnd::GetFocus(), window);
    EXPECT_TRUE(wrapper.Update());

    // Releasing hands the window back without destroying it. Afterwards the wrapper's calls find
    // no window and answer null or 0, and the test has to destroy the window itself.
    EXPECT_EQ(wrapper.ReleaseHwnd(), window);
    EXPECT_EQ(wrapper.GetHwnd(), nullptr);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(wrapper.GetFont(), nullptr);
    EXPECT_EQ(wrapper.ModifyStyle(0, WS_BORDER), 0);
    // The window goes before the font, because an edit control uses the font it was given but does
    // not own it.
    DestroyWindow(window);
    DeleteObject(font);
}

TEST_F(WindowCreateTest, AutoSizeCheckBoxSizesOnlyCheckBoxesToTheirText) {
    HFONT font = MakeTahoma(-15);
    const wchar_t kLabel[] = L"Учитывать регистр";
    const std::string label = InCodePage(kLabel, 1251);
    // A drawing surface with the same font as the boxes, so the expected width is measured and
    // does not depend on how the machine renders the font.
    Surface surface(10, 10, font);
    const int textWidth = surface.WidthW(kLabel);
    struct Case {
        DWORD kind;
        bool sized;
    };
    // All of these are kinds of the one button class, told apart by their style. Just the four
    // check box kinds, with two or three states, are sized.
    const Case cases[] = {{BS_PUSHBUTTON, false},  {BS_DEFPUSHBUTTON, false},
                          {BS_CHECKBOX, true},     {BS_AUTOCHECKBOX, true},
                          {BS_3STATE, true},       {BS_AUTO3STATE, true},
                          {BS_RADIOBUTTON, false}, {BS_AUTORADIOBUTTON, false},
                          {BS_GROUPBOX, false},    {BS_OWNERDRAW, false}};
    for (bool wide : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.kind) + (wide ? " UTF-16" : " ANSI"));
            HWND window = Keep(wide ? CreateWindowExW(0, L"Button", L"", WS_POPUP | c.kind, 0, 0,
                                                      300, 40, nullptr, nullptr, nullptr, nullptr)
                                    : CreateWindowExA(0, "BUTTON", "", WS_POPUP | c.kind, 0, 0, 300,
                                                      40, nullptr, nullptr, nullptr, nullptr));
            WM_Wnd box;
            box.SetHwnd(window);
            // The language comes before the text, which SetText converts with it, and the font
            // before the sizing, which measures with it.
            box.SetUiLangId(1049);
            box.SetText(label.c_str());
            box.SetFont(font, FALSE);
            EXPECT_EQ(box.AutoSizeCheckBox(), c.sized ? 1 : 0);
            RECT rect = {};
            GetWindowRect(window, &rect);
            // A check box becomes as wide as its text plus 20 pixels: a label of 130 gives 150.
            // The other kinds keep their 300.
            EXPECT_EQ(rect.right - rect.left, c.sized ? textWidth + 20 : 300);
            if (c.sized) {
                SIZE size = {};
                GetTextExtentPoint32W(surface.dc(), kLabel, lstrlenW(kLabel), &size);
                // The height is that of one line of the text, in place of the 40 the window was
                // made with.
                EXPECT_EQ(rect.bottom - rect.top, size.cy);
            }
        }
    }
    WM_Wnd empty;
    // A real check box, but without text there is nothing to measure, so the answer is 0.
    empty.SetHwnd(Keep(CreateWindowExW(0, L"BUTTON", L"", WS_POPUP | BS_AUTOCHECKBOX, 0, 0, 300, 40,
                                       nullptr, nullptr, nullptr, nullptr)));
    EXPECT_EQ(empty.AutoSizeCheckBox(1049), 0);
    WM_Wnd label2;
    // The style bits alone do not make a check box: on another class the same bits mean something
    // else, so the class has to be checked too.
    label2.SetHwnd(Keep(CreateWindowExW(0, L"STATIC", L"text", WS_POPUP | BS_AUTOCHECKBOX, 0, 0,
                                        300, 40, nullptr, nullptr, nullptr, nullptr)));
    EXPECT_EQ(label2.AutoSizeCheckBox(1049), 0);
    EXPECT_EQ(WM_Wnd().AutoSizeCheckBox(1049), 0);
    DeleteObject(font);
}

TEST_F(WindowCreateTest, ResourcesOfTheLibrarysModuleAndTheSystems) {
    HMENU menu = LoadMenuResource(IDM_TEST_MENU, nullptr);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetMenuItemCount(menu), 2);
    // A menu that was never attached to a window is not freed with one and has to be destroyed by
    // whoever loaded it.
    EXPECT_TRUE(DestroyMenuHandle(menu));
    // For each resource type an absent number gives null.
    EXPECT_EQ(LoadMenuResource(IDD_TEST_MISSING, nullptr), nullptr);
    EXPECT_EQ(LoadBitmapResource(IDD_TEST_MISSING, nullptr), nullptr);
    EXPECT_EQ(LoadIconResource(IDD_TEST_MISSING, nullptr), nullptr);
    EXPECT_EQ(LoadCursorResource(IDD_TEST_MISSING, nullptr), nullptr);

    HCURSOR arrow = LoadSystemCursor(32512); // IDC_ARROW
    ASSERT_NE(arrow, nullptr);
    // System cursors are shared: loading one again gives the same handle, so the handles can be
    // compared and need no destroying.
    EXPECT_EQ(arrow, LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));
    HCURSOR wait = LoadSystemCursor(32514); // IDC_WAIT
    // This first call only sets a known starting point. Each later call answers the cursor it
    // replaced, which must be the one set just before.
    SetCurrentCursor(arrow);
    EXPECT_EQ(SetCurrentCursor(wait), arrow);
    EXPECT_EQ(SetCurrentCursor(arrow), wait);
    EXPECT_EQ(LoadSystemIcon(32516),
              LoadIconW(nullptr, MAKEINTRESOURCEW(32516))); // IDI_INFORMATION

    HBITMAP bitmap = CreateBitmap(4, 4, 1, 1, nullptr);
    EXPECT_TRUE(DeleteBitmap(bitmap));
    // The handle is already gone, so the second deletion reports failure.
    EXPECT_FALSE(DeleteBitmap(bitmap));
}

class Modeless : public DL_Dialog {
public:
    explicit Modeless(UINT id) : DL_Dialog(id, nullptr) {}
    int inits = 0;
    int destroys = 0;
    std::vector<int> commands;
    LRESULT OnCommand(HWND, int controlId, HWND control, UINT) override {
        // Commands from accelerators and menus come without a control handle. Notifications from
        // the dialog's own controls carry one and are left out, so that the list holds just the
        // accelerator's command.
        if (!control) commands.push_back(controlId);
        return 0;
    }
    INT_PTR OnInitDialog(WPARAM wParam, LPARAM lParam) override {
        ++inits;
        return DL_Dialog::OnInitDialog(wParam, lParam);
    }
    LRESULT OnDestroy(HWND window) override {
        ++destroys;
        return DL_Dialog::OnDestroy(window);
    }
};

TEST_F(WindowCreateTest, AModelessDialogLivesUntilItsWindowIsDestroyed) {
    // F5 without modifier keys gives command 500, the number expected in the list below.
    ACCEL accelerator = {FVIRTKEY, VK_F5, 500};
    HACCEL table = CreateAcceleratorTableW(&accelerator, 1);
    Modeless dialog(IDD_TEST_EDIT);
    dialog.SetAccelerators(table);
    ASSERT_TRUE(dialog.Create());
    HWND window = dialog.GetHwnd();
    ASSERT_NE(window, nullptr);
    // The host's loop serves the dialog: IsDialogMessage runs the dialog's filter, which
    // translates its accelerators.
    PostMessageW(dialog.GetDlgItem(IDC_TEST_EDIT), WM_KEYDOWN, VK_F5, KeyDownData(VK_F5));
    MSG message;
    // PeekMessage ends the loop once the queue is empty, where GetMessage would wait. A message
    // that IsDialogMessageW has taken must not be dispatched again, or it would be handled twice.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (!IsDialogMessageW(window, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    EXPECT_EQ(dialog.commands, std::vector<int>{500});
    EXPECT_EQ(dialog.inits, 1);
    EXPECT_FALSE(dialog.IsModal());
    EXPECT_TRUE(dialog.IsUnicode());
    EXPECT_TRUE(IsWindowUnicode(window));
    EXPECT_NE(dialog.GetHook(), nullptr);
    // The search starts from a control inside the dialog and must climb to the window that has a
    // dialog object.
    EXPECT_EQ(DL_Dialog::FromWindow(dialog.GetDlgItem(IDC_TEST_EDIT), nullptr), &dialog);
    // The dialog manager's default handling through the object: the template's default button.
    EXPECT_EQ(dialog.DefDialogProc(window, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));

    // A modeless dialog ends with its window. By the time the call returns OnDestroy has run once,
    // and both the handle and the message hook are gone.
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_EQ(dialog.destroys, 1);
    EXPECT_EQ(dialog.GetHwnd(), nullptr);
    EXPECT_EQ(dialog.GetHook(), nullptr);

    // The dialog only borrows the table, so it is destroyed here, after the window that used it.
    DestroyAcceleratorTable(table);

    // Without a template no window is made, so Create fails and OnInitDialog never runs.
    Modeless missing(IDD_TEST_MISSING);
    EXPECT_FALSE(missing.Create());
    EXPECT_EQ(missing.GetHwnd(), nullptr);
    EXPECT_EQ(missing.inits, 0);
}

TEST_F(WindowCreateTest, SetAcceleratorsRefusesNone) {
    ACCEL entry = {FVIRTKEY | FCONTROL, 'K', 500};
    HACCEL table = CreateAcceleratorTableW(&entry, 1);
    DL_Dialog dialog(IDD_TEST_EDIT, nullptr);
    // Null is refused both before and after a table was set, and the second refusal leaves the
    // earlier table in place. The dialog needs no window for this.
    EXPECT_FALSE(dialog.SetAccelerators(nullptr));
    EXPECT_TRUE(dialog.SetAccelerators(table));
    EXPECT_FALSE(dialog.SetAccelerators(nullptr));
    EXPECT_EQ(dialog.GetAccelerators(), table);
    DestroyAcceleratorTable(table);
}

} // namespace
