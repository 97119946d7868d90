// The control wrappers over ANSI and UTF-16 windows (each 8-bit result equal to the system's own
// conversion in the LANGID's code page), the combo box's refusal of an item its buffer cannot
// hold, and the help file object through a recorder of the help calls.
#include <windows.h>

#include <commctrl.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "base/ui/controls.h"
#include "base/ui/drawing.h"
#include "base/ui/resources.h"
#include "base/ui/tests/testresources.h"
#include "testsupport/uitest.h"

namespace {

// Drives the control wrappers, the text sending routines and the help object against real windows
// or recording callbacks. Control tests create their windows through a fixture that keeps the
// handles and destroys them at the end; texts go in as 8-bit or UTF-16 and are read back and
// compared with the system's conversion. The window procedures and help callbacks have no
// parameter for test data, so they report through globals, which are cleared before a test counts
// on them. Help tests run with a recorder in place of the help calls, and their fixture puts the
// earlier calls back.
struct Language {
    uint16_t langId;
    UINT codePage;
    const wchar_t* word;
};
// Two code pages, so a conversion that used one fixed page would fail for at least one language.
// Both take one byte for a character: the first word is 11 characters and 11 bytes, the second 14
// and 14.
const Language kLanguages[] = {
    {1049, 1251, L"Привет, мир"},
    {1032, 1253, L"Καλημέρα κόσμε"},
};

// Holds the windows of one test. Make and Keep both add to the list, so a test may stop at a
// failed assertion without destroying anything itself.
class WrappersTest : public UiTest {
protected:
    void TearDown() override {
        // Goes in the order of creation. A parent kept before its children takes them with it; the
        // later DestroyWindow on a child then fails, and that result does not matter.
        for (HWND window : windows_)
            DestroyWindow(window);
        UiTest::TearDown();
    }
    // A control of the class as an ANSI or a UTF-16 window.
    HWND Make(const char* className, bool wide, DWORD style = 0) {
        HWND window;
        if (wide) {
            // Widens byte by byte, which is right for plain ASCII class names and for nothing
            // else.
            const std::wstring name(className, className + std::strlen(className));
            window = CreateWindowExW(0, name.c_str(), L"", WS_POPUP | style, 0, 0, 200, 100,
                                     nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        } else {
            window = CreateWindowExA(0, className, "", WS_POPUP | style, 0, 0, 200, 100, nullptr,
                                     nullptr, GetModuleHandleW(nullptr), nullptr);
        }
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // answer a handle.
        EXPECT_NE(window, nullptr);
        // Makes sure that the window is of the kind asked for; otherwise the ANSI pass could
        // quietly test a UTF-16 window.
        EXPECT_EQ(IsWindowUnicode(window) != FALSE, wide);
        windows_.push_back(window);
        return window;
    }
    // Hands a window made elsewhere to the fixture and answers the same handle, so that it can
    // wrap a creation call inside another call.
    HWND Keep(HWND window) {
        windows_.push_back(window);
        return window;
    }

private:
    std::vector<HWND> windows_;
};

// The item's text as the tree keeps it; "(unreadable)" when the tree does not answer.
std::wstring TreeItemText(const WM_Tree& tree, HTREEITEM item) {
    // Asks the tree with a raw message and not through the wrapper, so the inserted text is judged
    // by what the control really holds.
    wchar_t text[64] = {};
    TVITEMW read = {};
    read.mask = TVIF_HANDLE | TVIF_TEXT;
    read.hItem = item;
    read.pszText = text;
    read.cchTextMax = 64;
    if (!SendMessageW(tree.GetHwnd(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&read)))
        return L"(unreadable)";
    return text;
}

TEST_F(WrappersTest, TextsOverAnsiAndUnicodeWindowsMatchTheSystemConversion) {
    for (const Language& language : kLanguages) {
        for (bool wide : {false, true}) {
            SCOPED_TRACE(std::to_string(language.langId) + (wide ? " UTF-16" : " ANSI"));
            const std::string narrow = InCodePage(language.word, language.codePage);
            // An empty conversion would let the comparisons below pass without proving anything,
            // so the test stops here.
            ASSERT_FALSE(narrow.empty());

            WM_ListBox list;
            list.SetHwnd(Make("LISTBOX", wide, LBS_HASSTRINGS));
            list.SetUiLangId(language.langId);
            // Item 0 comes in as 8-bit text and item 1 as UTF-16. The loop below reads each of
            // them in both forms, which covers the four combinations.
            EXPECT_EQ(list.AddString(narrow.c_str()), 0);
            EXPECT_EQ(list.AddStringW(language.word), 1);
            // The refused null adds no item; the read of index 2 further down counts on the list
            // still ending at 1.
            EXPECT_EQ(list.AddString(nullptr), -1);
            char text[64];
            wchar_t wideText[64];
            for (int index : {0, 1}) {
                EXPECT_EQ(list.GetText(index, text, sizeof text),
                          static_cast<LRESULT>(narrow.size()));
                EXPECT_EQ(std::string(text), narrow);
                EXPECT_EQ(list.GetTextW(index, wideText, 64),
                          static_cast<LRESULT>(std::wcslen(language.word)));
                EXPECT_EQ(std::wstring(wideText), language.word);
            }
            // Past the end: -1 and an empty buffer; a short buffer: cut and terminated.
            EXPECT_EQ(list.GetText(2, text, sizeof text), -1);
            EXPECT_STREQ(text, "");
            // The size counts the terminator: 5 bytes hold four characters and the closing zero.
            EXPECT_EQ(list.GetText(0, text, 5), 4);
            EXPECT_EQ(std::string(text), narrow.substr(0, 4));
            // No buffer and size 0 ask for the length alone.
            EXPECT_EQ(list.GetText(0, nullptr, 0), static_cast<LRESULT>(narrow.size()));
            EXPECT_EQ(list.GetTextW(0, wideText, 3), 2);
            EXPECT_EQ(std::wstring(wideText), std::wstring(language.word).substr(0, 2));
            // Needs more than 32 bits, so a value squeezed through an int on the way would come
            // back different.
            list.SetItemData(0, static_cast<LPARAM>(0x123456789ABCLL));
            EXPECT_EQ(list.GetItemData(0), static_cast<LPARAM>(0x123456789ABCLL));

            WM_ComboBox combo;
            combo.SetHwnd(Make("COMBOBOX", wide, CBS_DROPDOWN | CBS_HASSTRINGS));
            // The combo box calls take the language with each call, while the list box above took
            // it once from SetUiLangId.
            EXPECT_EQ(combo.AddString(narrow.c_str(), language.langId), 0);
            EXPECT_EQ(combo.AddString("zeta", language.langId), 1);
            // Index -1 starts the search at the first item.
            EXPECT_EQ(combo.FindString(-1, narrow.c_str(), language.langId), 0);
            EXPECT_EQ(combo.FindStringW(-1, L"zeta", language.langId), 1);
            EXPECT_EQ(combo.GetLBText(0, text, sizeof text, language.langId),
                      static_cast<LRESULT>(narrow.size()));
            EXPECT_EQ(std::string(text), narrow);
            EXPECT_EQ(combo.GetLBTextW(0, wideText, 64, language.langId),
                      static_cast<LRESULT>(std::wcslen(language.word)));
            EXPECT_EQ(std::wstring(wideText), language.word);
            // Negative but not -1, which is CB_ERR, so a right answer cannot be confused with an
            // error.
            combo.SetItemData(1, static_cast<LPARAM>(-2));
            EXPECT_EQ(combo.GetItemData(1), static_cast<LPARAM>(-2));

            WM_Edit edit;
            edit.SetHwnd(Make("EDIT", wide));
            edit.SetUiLangId(language.langId);
            edit.SetTextW(language.word);
            EXPECT_EQ(edit.GetText(text, sizeof text), static_cast<int>(narrow.size()));
            EXPECT_EQ(std::string(text), narrow);
            // Like the list box, the edit wrapper answers the full length when it gets no buffer.
            EXPECT_EQ(edit.GetText(nullptr, 0), static_cast<int>(narrow.size()));
            EXPECT_EQ(edit.GetText(text, 4), 3);
            EXPECT_EQ(std::string(text), narrow.substr(0, 3));
            edit.SetSel(2, 5);
            int start = -1;
            int end = -1;
            edit.GetSel(&start, &end);
            EXPECT_EQ(start, 2);
            EXPECT_EQ(end, 5);
            // Text set by the program does not count as a change by the user.
            EXPECT_EQ(edit.GetModify(), 0);
            // The limit is shorter than the text already there. EM_LIMITTEXT restricts what the
            // user can enter and leaves the present text alone, so just the limit is read back.
            edit.LimitText(3);
            EXPECT_EQ(SendMessageW(edit.GetHwnd(), EM_GETLIMITTEXT, 0, 0), 3);

            // The send routines straight, against the system's conversion.
            HWND title = Make("STATIC", wide);
            EXPECT_EQ(SendTextParamMessage(title, WM_SETTEXT, 0, narrow.c_str(), language.langId),
                      TRUE);
            wchar_t read[64];
            // The expected length is in the window's own units, characters for UTF-16 and bytes
            // for ANSI. The two are equal for these words.
            EXPECT_EQ(SendTextMessageW(title, WM_GETTEXT, 64, read, 64, language.langId),
                      static_cast<LRESULT>(wide ? std::wcslen(language.word) : narrow.size()));
            EXPECT_EQ(std::wstring(read), FromCodePage(narrow.c_str(), language.codePage));
            EXPECT_EQ(SendTextParamMessageW(title, WM_SETTEXT, 0, L"abc", language.langId), TRUE);
            EXPECT_EQ(SendTextParamMessage(title, WM_SETTEXT, 0, nullptr, language.langId), -1);
            // The size argument decides: 0 is refused although wParam still says 64.
            EXPECT_EQ(SendTextMessageW(title, WM_GETTEXT, 64, read, 0, language.langId), -1);
        }
    }
}

TEST_F(WrappersTest, MoreControlsOverAnsiAndUnicodeWindowsMatchTheSystemConversion) {
    // Has to come before the tree is made, since SysTreeView32 is a class of the common controls
    // library and must be registered first.
    InitControlsLibrary();
    for (const Language& language : kLanguages) {
        for (bool wide : {false, true}) {
            SCOPED_TRACE(std::to_string(language.langId) + (wide ? " UTF-16" : " ANSI"));
            const std::string narrow = InCodePage(language.word, language.codePage);
            const std::wstring word = language.word;
            char text[64];
            wchar_t wideText[64];

            // Insertions at a position, in either character set, read back in both.
            WM_ListBox list;
            list.SetHwnd(Make("LISTBOX", wide, LBS_HASSTRINGS));
            list.SetUiLangId(language.langId);
            // Position -1 appends, which in an empty list gives index 0. The next two insertions
            // go in front of this item and push it to 1 and then to 2, so the loop finds the word
            // at 0 and 1.
            EXPECT_EQ(list.InsertString(-1, "end"), 0);
            EXPECT_EQ(list.InsertString(0, narrow.c_str()), 0);
            EXPECT_EQ(list.InsertStringW(1, language.word), 1);
            EXPECT_EQ(list.InsertStringW(0, nullptr), -1);
            for (int index : {0, 1}) {
                list.GetText(index, text, sizeof text);
                EXPECT_EQ(std::string(text), narrow);
                list.GetTextW(index, wideText, 64);
                EXPECT_EQ(std::wstring(wideText), word);
            }
            // Answers the number of items left. Three less one is 2, and "end" moves from index 2
            // to 1.
            EXPECT_EQ(list.DeleteString(0), 2);
            list.GetText(1, text, sizeof text);
            EXPECT_STREQ(text, "end");

            WM_ComboBox combo;
            combo.SetHwnd(Make("COMBOBOX", wide, CBS_DROPDOWNLIST | CBS_HASSTRINGS));
            // Appended at 0, then moved to 1 by the 8-bit insertion at 0. The item from UTF-16 is
            // thus read at index 1 and the one from 8-bit at index 0.
            EXPECT_EQ(combo.InsertStringW(-1, language.word, language.langId), 0);
            EXPECT_EQ(combo.InsertString(0, narrow.c_str(), language.langId), 0);
            for (int index : {0, 1}) {
                combo.GetLBText(index, text, sizeof text, language.langId);
                EXPECT_EQ(std::string(text), narrow);
                combo.GetLBTextW(index, wideText, 64, language.langId);
                EXPECT_EQ(std::wstring(wideText), word);
                // The routine below the wrapper gives the converted text, but its answer is the
                // length in the window's own units.
                EXPECT_EQ(SendTextMessage(combo.GetHwnd(), CB_GETLBTEXT, index, text, sizeof text,
                                          language.langId),
                          static_cast<LRESULT>(wide ? word.size() : narrow.size()));
                EXPECT_EQ(std::string(text), narrow);
            }

            // A button's text and check state.
            WM_Button button;
            button.SetHwnd(Make("BUTTON", wide, BS_AUTOCHECKBOX));
            button.SetUiLangId(language.langId);
            EXPECT_EQ(button.SetText(narrow.c_str()), 1);
            EXPECT_EQ(button.GetText(text, sizeof text), static_cast<int>(narrow.size()));
            EXPECT_EQ(std::string(text), narrow);
            EXPECT_EQ(button.GetTextW(wideText, 64), static_cast<int>(word.size()));
            EXPECT_EQ(std::wstring(wideText), word);

            // A tree item's 8-bit text in the language (the tree class is UTF-16 whichever
            // function makes it; the 8-bit fallback has a test of its own).
            WM_Tree tree;
            tree.SetHwnd(Make("SysTreeView32", true));
            TVINSERTSTRUCTA insert = {};
            insert.hParent = TVI_ROOT;
            insert.hInsertAfter = TVI_LAST;
            insert.item.mask = TVIF_TEXT;
            // The structure has a non-const pointer although an insertion just reads the text,
            // hence the cast.
            insert.item.pszText = const_cast<char*>(narrow.c_str());
            HTREEITEM item = tree.InsertItem(&insert, language.langId);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(TreeItemText(tree, item), word);

            // A window made by the wrapper takes its title in the language.
            WM_Wnd made;
            // The language must be set before the window is made, because the title is converted
            // during creation.
            made.SetUiLangId(language.langId);
            ASSERT_TRUE(made.CreateInRect("BUTTON", narrow.c_str(), WS_POPUP | BS_PUSHBUTTON,
                                          nullptr, nullptr, 0));
            // Given to the fixture as soon as the window exists, so that the checks after it need
            // no cleanup.
            Keep(made.GetHwnd());
            EXPECT_EQ(made.GetTextW(wideText, 64), static_cast<int>(word.size()));
            EXPECT_EQ(std::wstring(wideText), word);
            EXPECT_EQ(made.GetText(text, sizeof text), static_cast<int>(narrow.size()));
            EXPECT_EQ(std::string(text), narrow);
        }
    }
}

// Without the string styles an owner-drawn list stores the value itself in place of a text. If it
// were cut to 32 bits, the first value would come back as 0x12345678.
TEST_F(WrappersTest, OwnerDrawnListsWithoutStringsKeepPointerSizedValues) {
    // Values above 4 GB: the item records the dialogs keep in their lists.
    const LPARAM values[] = {static_cast<LPARAM>(0x7FF012345678LL), static_cast<LPARAM>(-8)};
    // Child windows need a parent. It is kept first and so destroyed first, together with the two
    // lists.
    HWND parent = Keep(CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 200, nullptr,
                                       nullptr, nullptr, nullptr));
    WM_ListBox list;
    list.SetHwnd(Keep(CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD | LBS_OWNERDRAWFIXED, 0, 0, 100,
                                      100, parent, nullptr, nullptr, nullptr)));
    WM_ComboBox combo;
    combo.SetHwnd(
        Keep(CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED,
                             0, 0, 100, 100, parent, nullptr, nullptr, nullptr)));
    // Neither control has a sort style, so items keep the order in which they were added and the
    // index equals i.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(list.AddItemData(values[i]), i);
        EXPECT_EQ(combo.AddItemData(values[i]), i);
    }
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(combo.GetCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(list.GetItemData(i), values[i]);
        EXPECT_EQ(combo.GetItemData(i), values[i]);
    }
}

// CB_GETLBTEXT has no size: an item that would overrun the caller's buffer is refused whole.
TEST_F(WrappersTest, ComboBoxItemTooLongForTheBufferAnswersError) {
    // Seven characters in seven bytes, so the same sizes and answers serve the 8-bit and the
    // UTF-16 reads.
    const std::string cyrillic = InCodePage(L"Словарь", 1251); // 7 bytes
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "UTF-16" : "ANSI");
        WM_ComboBox combo;
        combo.SetHwnd(Make("COMBOBOX", wide, CBS_DROPDOWNLIST | CBS_HASSTRINGS));
        ASSERT_EQ(combo.AddString(cyrillic.c_str(), 1049), 0);
        struct Case {
            int size;
            LRESULT answer;
        };
        // Size 7 holds the letters but not the terminator and is refused; size 8 is the smallest
        // that fits and answers 7. Size 1 has room for the terminator alone, which shows that a
        // refusal still ends the buffer.
        for (const Case c : {Case{7, CB_ERR}, Case{1, CB_ERR}, Case{8, 7}}) {
            SCOPED_TRACE(c.size);
            char buffer[16];
            // The fill makes a write past the given size visible, and makes the empty string after
            // a refusal the work of the call.
            std::memset(buffer, 'x', sizeof buffer);
            EXPECT_EQ(combo.GetLBText(0, buffer, c.size, 1049), c.answer);
            EXPECT_EQ(std::string(buffer), c.answer == CB_ERR ? "" : cyrillic);
            EXPECT_EQ(buffer[c.size], 'x'); // nothing written past the caller's size
            wchar_t wideBuffer[16];
            std::wmemset(wideBuffer, L'x', 16);
            EXPECT_EQ(combo.GetLBTextW(0, wideBuffer, c.size, 1049), c.answer);
            EXPECT_EQ(std::wstring(wideBuffer), c.answer == CB_ERR ? L"" : L"Словарь");
            EXPECT_EQ(wideBuffer[c.size], L'x');
        }
        // The combo box holds one item, at index 0.
        char buffer[4];
        EXPECT_EQ(combo.GetLBText(3, buffer, sizeof buffer, 1049), CB_ERR); // no such item
        // A null buffer is an error even with a size that would be enough for the item.
        EXPECT_EQ(combo.GetLBText(0, nullptr, 8, 1049), CB_ERR);
    }
}

TEST_F(WrappersTest, SendTextMessageWToAnAnsiWindowEndsTheBuffer) {
    HWND edit = Make("EDIT", false);
    SetWindowTextA(edit, "abcdef");
    wchar_t buffer[4];
    // Filled first, so that the zero found at the end must have been written by the call.
    std::wmemset(buffer, L'x', 4);
    // Four characters of room for "abcdef" leave three letters and the terminator.
    SendTextMessageW(edit, WM_GETTEXT, 4, buffer, 4, 1033);
    EXPECT_EQ(buffer[3], L'\0');
    EXPECT_EQ(std::wstring(buffer), L"abc");
    // For a handle that is no window the answer is -1, and the buffer is emptied, so the "abc" of
    // the call before does not stay in it.
    EXPECT_EQ(SendTextMessageW(reinterpret_cast<HWND>(0x1234), WM_GETTEXT, 4, buffer, 4, 1033), -1);
    EXPECT_EQ(buffer[0], L'\0');
}

// Plays a combo box that has no selection to report. The start is in the low word of the answer
// and the end in the high word, both 0xFFFF here. Going through an unsigned value, the answer is
// 4294967295 in a 64-bit LRESULT and not -1.
LRESULT CALLBACK RefusingComboProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == CB_GETEDITSEL) return static_cast<LRESULT>(0xFFFFFFFFu);
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(WrappersTest, EditSelectionAndButtonState) {
    WM_ComboBox combo;
    combo.SetHwnd(Make("COMBOBOX", true, CBS_DROPDOWN | CBS_HASSTRINGS));
    combo.AddString("selection");
    // Fills the edit field, which adding an item to the list does not do; without text there the
    // selection below would have nothing to cover.
    SetWindowTextW(combo.GetHwnd(), L"selection");
    // Characters 2 up to but not including 6 of "selection", which is "lect".
    EXPECT_NE(combo.SetEditSel(2, 6), 0);
    int start = -1;
    int end = -1;
    EXPECT_EQ(combo.GetEditSel(&start, &end), 1);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 6);

    // A class of its own, so that CB_GETEDITSEL reaches the procedure above. The registration
    // needs no check here, because Make reports a window that could not be created.
    WNDCLASSW refusing = {};
    refusing.lpfnWndProc = RefusingComboProc;
    refusing.hInstance = GetModuleHandleW(nullptr);
    refusing.lpszClassName = L"VeltRefusingCombo";
    RegisterClassW(&refusing);
    combo.SetHwnd(Make("VeltRefusingCombo", true));
    // Set to a value that neither answer uses, so the zeros below must come from the failed call.
    start = end = 7;
    EXPECT_EQ(combo.GetEditSel(&start, &end), 0);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 0);

    // Both kinds take checked and unchecked, but BST_INDETERMINATE belongs to three-state buttons,
    // hence the extra step for that kind.
    for (DWORD kind : {static_cast<DWORD>(BS_AUTOCHECKBOX), static_cast<DWORD>(BS_AUTO3STATE)}) {
        WM_Button button;
        button.SetHwnd(Make("BUTTON", true, kind));
        EXPECT_EQ(button.GetCheck(), BST_UNCHECKED);
        button.SetCheck(BST_CHECKED);
        EXPECT_EQ(button.GetCheck(), BST_CHECKED);
        if (kind == BS_AUTO3STATE) {
            button.SetCheck(BST_INDETERMINATE);
            EXPECT_EQ(button.GetCheck(), BST_INDETERMINATE);
        }
    }

    WM_Icon icon;
    // A static control keeps an icon when it has the SS_ICON style.
    icon.SetHwnd(Make("STATIC", true, SS_ICON));
    // A system icon loaded this way is shared, so the test must not destroy it.
    HICON question = LoadIconW(nullptr, MAKEINTRESOURCEW(32514)); // IDI_QUESTION
    icon.SetIcon(question);
    EXPECT_EQ(icon.GetIcon(), question);
    // Answers 1 here too, although other tests may have called it earlier in the same process.
    EXPECT_EQ(InitControlsLibrary(), 1);
}

// A tree that refuses TVM_INSERTITEMW, as an ANSI tree of the old controls does, and keeps the
// 8-bit texts it is given.
WNDPROC g_treeProc = nullptr;
// Filled by the procedure below and shared by the passes of a test, so it has to be cleared before
// each one.
std::vector<std::string> g_ansiInserts;
// Answering 0 to the UTF-16 insertion is a null item, which is how a tree reports failure. The
// 8-bit insertion is noted and still passed on, so the tree makes a real item whose data can be
// read.
LRESULT CALLBACK RefusingTreeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == TVM_INSERTITEMW) return 0;
    if (message == TVM_INSERTITEMA) {
        // Copied at once, since the pointer belongs to the sender and need not outlive the
        // message.
        g_ansiInserts.push_back(reinterpret_cast<TVINSERTSTRUCTA*>(lParam)->item.pszText);
    }
    return CallWindowProcW(g_treeProc, window, message, wParam, lParam);
}

// Adds an item at the end of its parent's children, so siblings stand in the order of the calls.
// The data value is what the search test looks for, and the text is taken as 8-bit text of
// language 1049.
HTREEITEM Insert(WM_Tree& tree, HTREEITEM parent, const char* text, LPARAM data) {
    TVINSERTSTRUCTA insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = const_cast<char*>(text);
    insert.item.lParam = data;
    return tree.InsertItem(&insert, 1049);
}

TEST_F(WrappersTest, TreeInsertsConvertedTextAndFallsBackToAnsi) {
    InitControlsLibrary();
    const std::string word = InCodePage(L"Существительное", 1251);
    for (bool refusing : {false, true}) {
        SCOPED_TRACE(refusing ? "refusing TVM_INSERTITEMW" : "UTF-16 tree");
        WM_Tree tree;
        tree.SetHwnd(Make("SysTreeView32", true));
        g_ansiInserts.clear();
        if (refusing) {
            // The call answers the procedure it replaces, which must be kept because
            // RefusingTreeProc forwards to it. This is done before the insertion, so that the
            // first attempt is already refused.
            g_treeProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
                tree.GetHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RefusingTreeProc)));
        }
        HTREEITEM item = Insert(tree, TVI_ROOT, word.c_str(), 7);
        ASSERT_NE(item, nullptr);
        if (refusing) {
            ASSERT_EQ(g_ansiInserts.size(), 1u);
            EXPECT_EQ(g_ansiInserts[0], word); // the caller's 8-bit text, unchanged
        } else {
            // When the UTF-16 message works, the 8-bit one must not be sent as well, or the item
            // would be there twice.
            EXPECT_TRUE(g_ansiInserts.empty());
            EXPECT_EQ(TreeItemText(tree, item), L"Существительное");
        }
        // The data value has to arrive by both routes, not just the text.
        EXPECT_EQ(tree.GetItemData(item), 7);
        if (refusing) {
            // Puts the tree's own procedure back, so the window is later destroyed without passing
            // through the recorder.
            SetWindowLongPtrW(tree.GetHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_treeProc));
        }
    }
}

TEST_F(WrappersTest, TreeFindItemByDataSearchesTheStartAndItsDescendants) {
    InitControlsLibrary();
    WM_Tree tree;
    tree.SetHwnd(Make("SysTreeView32", true));
    // first(1) { a(2) { a1(3) }, b(4) }, second(5) { c(6) }
    HTREEITEM first = Insert(tree, TVI_ROOT, "first", 1);
    HTREEITEM a = Insert(tree, first, "a", 2);
    HTREEITEM a1 = Insert(tree, a, "a1", 3);
    HTREEITEM b = Insert(tree, first, "b", 4);
    HTREEITEM second = Insert(tree, TVI_ROOT, "second", 5);
    HTREEITEM c = Insert(tree, second, "c", 6);
    struct Case {
        LPARAM data;
        HTREEITEM start;
        HTREEITEM found;
    };
    // From TVI_ROOT the search covers the first top-level item and what is below it. Data 4 is
    // found there because b is a sibling below the start, but from a it is not, since b lies
    // beside the start. Data 5 from second shows that the start item itself is compared too.
    const Case cases[] = {
        {1, TVI_ROOT, first},   {3, TVI_ROOT, a1},
        {4, TVI_ROOT, b},       {5, TVI_ROOT, nullptr}, // the root's siblings are not searched
        {6, TVI_ROOT, nullptr}, {6, second, c},
        {5, second, second},    {4, a, nullptr}, // nor the start item's siblings
        {9, TVI_ROOT, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(tree.FindItemByData(c.data, c.start), c.found);
    }
    // For TVI_ROOT the child is the first top-level item.
    EXPECT_EQ(tree.GetChild(TVI_ROOT), first);
    EXPECT_EQ(tree.GetParentItem(a1), a);
    EXPECT_EQ(tree.GetNextSibling(first), second);
    EXPECT_EQ(tree.SelectItem(b), 1);
    EXPECT_EQ(tree.GetSelection(), b);
    // With the tree emptied there is no first item to start from, and the search has to answer
    // null.
    EXPECT_TRUE(tree.DeleteAllItems());
    EXPECT_EQ(tree.GetRoot(), nullptr);
    EXPECT_EQ(tree.FindItemByData(1, TVI_ROOT), nullptr);
}

TEST_F(WrappersTest, MeasureOwnerDrawItemOverItsFlags) {
    HFONT small = MakeTahoma(-11);
    HFONT large = MakeTahoma(-24);
    // Works out the expected height on its own: the font's tmHeight plus 2. The earlier font is
    // selected back before the screen's device context is released.
    auto heightOf = [](HFONT font) {
        HDC dc = GetDC(nullptr);
        HGDIOBJ previous = SelectObject(dc, font);
        TEXTMETRICA metrics = {};
        GetTextMetricsA(dc, &metrics);
        SelectObject(dc, previous);
        ReleaseDC(nullptr, dc);
        return static_cast<int>(metrics.tmHeight) + 2;
    };
    HWND list = Make("LISTBOX", true);
    // Gives the list a font clearly larger than the one in the options, so the result tells which
    // of the two was measured.
    SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(large), FALSE);
    HBITMAP bitmap = CreateBitmap(20, 30, 1, 32, nullptr); // colour: cells of half its height
    int width = 0, height = 0, cellWidth = 0, cellHeight = 0;
    ASSERT_EQ(GetBitmapSize(bitmap, &width, &height, &cellWidth, &cellHeight), 1);
    struct Case {
        const char* name;
        uint32_t flags;
        UINT type;
        UINT height;
        UINT width; // menu items only
    };
    // The flags add up. 0xC0 is 0x40 with 0x80, and the options font wins over the window's. 0x140
    // is 0x40 with 0x100, which raises the small font's height to the minimum of 60. 0x802 is 0x2
    // with 0x800 and takes the cell size instead of the whole bitmap's. The same 0x2 on a list
    // item leaves both sizes at 0.
    const Case cases[] = {
        {"nothing", 0, ODT_LISTBOX, 0, 0},
        {"options font", 0x40, ODT_LISTBOX, static_cast<UINT>(heightOf(small)), 0},
        {"window font", 0x80, ODT_LISTBOX, static_cast<UINT>(heightOf(large)), 0},
        {"options font over the window's", 0xC0, ODT_LISTBOX, static_cast<UINT>(heightOf(small)),
         0},
        {"minimum", 0x140, ODT_LISTBOX, 60, 0},
        {"minimum not counted", 0x40, ODT_LISTBOX, static_cast<UINT>(heightOf(small)), 0},
        {"menu bitmap", 0x2, ODT_MENU, static_cast<UINT>(height), static_cast<UINT>(width)},
        {"menu bitmap cells", 0x802, ODT_MENU, static_cast<UINT>(cellHeight),
         static_cast<UINT>(cellWidth)},
        {"list bitmap", 0x2, ODT_LISTBOX, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OwnerDrawOptions options = {};
        options.flags = c.flags;
        options.font = small;
        options.bitmap = bitmap;
        options.window = list;
        // Set in every case, so a minimum that was applied without its flag would show as a height
        // of 60.
        options.minimumHeight = 60;
        MEASUREITEMSTRUCT item = {};
        item.CtlType = c.type;
        EXPECT_EQ(MeasureOwnerDrawItem(&item, &options), 1);
        EXPECT_EQ(item.itemHeight, c.height);
        EXPECT_EQ(item.itemWidth, c.width);
    }
    EXPECT_EQ(MeasureOwnerDrawItem(nullptr, nullptr), 0);
    // If the cell were as high as the bitmap, the two menu cases could not be told apart.
    EXPECT_NE(cellHeight, height);
    DeleteObject(bitmap);
    DeleteObject(small);
    DeleteObject(large);

    WM_ImageList images;
    HIMAGELIST made = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
    EXPECT_TRUE(images.Attach(made));
    EXPECT_EQ(images.Get(), made);
    // Detach gives the handle back and leaves the wrapper empty, so from here the test has to
    // destroy the image list.
    EXPECT_EQ(images.Detach(), made);
    EXPECT_EQ(images.Get(), nullptr);
    EXPECT_FALSE(images.Attach(nullptr));
    ImageList_Destroy(made);
}

TEST_F(WrappersTest, WideStringsOfALanguage) {
    struct Case {
        UINT id;
        uint16_t langId;
        int size;
        int answer;
        const wchar_t* text; // none: nothing may be written
    };
    // A size of 0 asks for the length, and size 4 leaves three letters and the terminator. A
    // string that exists in English alone is still found for 1049, with its 15 characters. An
    // unknown id answers 0 and empties the buffer.
    const Case cases[] = {
        {IDS_TEST_GREETING, 1049, 64, 6, L"Привет"},
        {IDS_TEST_GREETING, 1049, 0, 6, nullptr},
        {IDS_TEST_GREETING, 1049, 4, 3, L"При"},
        {IDS_TEST_GREETING, 1033, 64, 5, L"Hello"},
        {IDS_TEST_ENGLISH_ONLY, 1049, 64, 15, L"Only in English"},
        {IDS_TEST_ABSENT, 1049, 64, 0, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + "/" + std::to_string(c.langId) + "/" +
                     std::to_string(c.size));
        wchar_t buffer[64];
        std::wmemset(buffer, L'x', 64);
        EXPECT_EQ(
            LoadStringForLanguageW(c.id, c.size ? buffer : nullptr, c.size, c.langId, nullptr),
            c.answer);
        if (c.text) {
            EXPECT_EQ(std::wstring(buffer), c.text);
        } else {
            EXPECT_EQ(buffer[0], L'x');
        }
    }
    // A null buffer with a size other than 0 is refused and does not count as a question about the
    // length, which would have answered 6.
    EXPECT_EQ(LoadStringForLanguageW(IDS_TEST_GREETING, nullptr, 4, 1049, nullptr), 0);

    WM_Wnd window;
    window.SetHwnd(Make("STATIC", true));
    EXPECT_TRUE(window.Resize(123, 45));
    RECT rect = {};
    GetWindowRect(window.GetHwnd(), &rect);
    // GetWindowRect gives screen positions, so the size is the difference between the edges.
    EXPECT_EQ(rect.right - rect.left, 123);
    EXPECT_EQ(rect.bottom - rect.top, 45);
    // Show and Hide answer whether the window was visible before the call, not whether they
    // worked: false for the first Show, true for the Hide after it.
    EXPECT_FALSE(window.Show());
    EXPECT_TRUE(IsWindowVisible(window.GetHwnd()));
    EXPECT_TRUE(window.Hide());
    EXPECT_FALSE(IsWindowVisible(window.GetHwnd()));
}

// The help calls, as made.
struct HelpCall {
    HWND owner;
    // A copy, because the caller's text may be gone by the time the test looks at it.
    std::string helpFile;
    UINT command;
    ULONG_PTR data;
};
// Both recorders add to this list; a test clears it before the step whose calls it wants to count.
std::vector<HelpCall> g_calls;
// What the recorder answers. A test sets it to FALSE to play a help call that fails.
BOOL g_answer = TRUE;

BOOL RecordWinHelp(HWND owner, const char* helpFile, UINT command, ULONG_PTR data) {
    // A std::string cannot be built from a null pointer, so a missing file name is noted as
    // "(none)".
    g_calls.push_back({owner, helpFile ? helpFile : "(none)", command, data});
    return g_answer;
}

// Installs the recorder before each test and puts the replaced calls back after it, so no test
// here opens real help and none leaves its recorder behind.
class HelpTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        g_calls.clear();
        g_answer = TRUE;
        // SetHelpCalls answers the table it replaces, which TearDown needs.
        previous_ = SetHelpCalls({RecordWinHelp, nullptr});
    }
    void TearDown() override {
        SetHelpCalls(previous_);
        UiTest::TearDown();
    }
    HelpCallTable previous_{};
};

TEST_F(HelpTest, ShowsAndQuitsThroughTheRecorder) {
    WM_WinHelp help;
    // Not a real window. The recorder just notes the handle, and the test compares it.
    HWND owner = reinterpret_cast<HWND>(0x4242);
    EXPECT_TRUE(help.SetOwner(owner));
    // Without a file nothing is called.
    EXPECT_EQ(help.ShowIndex(), 0);
    // With nothing open, Quit succeeds without a call, whereas ShowIndex without a file answers 0.
    EXPECT_EQ(help.Quit(), 1);
    EXPECT_TRUE(g_calls.empty());

    ASSERT_EQ(help.SetFile("C:\\Help\\velt.hlp"), 1);
    struct Case {
        const char* window;
        // Lambdas without captures convert to this plain pointer, so calls with and without an
        // argument fit in one table.
        BOOL (*show)(WM_WinHelp&);
        UINT command;
        ULONG_PTR data;
        const char* helpFile;
    };
    // A window name is joined to the file with ">", while a null or empty name leaves the file
    // alone.
    const Case cases[] = {
        {nullptr, [](WM_WinHelp& h) { return h.ShowFinder(); }, HELP_FINDER, 0,
         "C:\\Help\\velt.hlp"},
        {"main", [](WM_WinHelp& h) { return h.ShowIndex(); }, HELP_INDEX, 0,
         "C:\\Help\\velt.hlp>main"},
        {"main", [](WM_WinHelp& h) { return h.ShowContext(17); }, HELP_CONTEXT, 17,
         "C:\\Help\\velt.hlp>main"},
        {"", [](WM_WinHelp& h) { return h.ShowContextPopup(5); }, HELP_CONTEXTPOPUP, 5,
         "C:\\Help\\velt.hlp"},
    };
    int count = 0;
    // One help object goes through all the cases, so its count of open calls rises from 1 to 4.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.helpFile);
        g_calls.clear();
        EXPECT_EQ(help.SetWindow(c.window), 1);
        EXPECT_EQ(c.show(help), TRUE);
        ASSERT_EQ(g_calls.size(), 1u);
        EXPECT_EQ(g_calls[0].owner, owner);
        EXPECT_EQ(g_calls[0].helpFile, c.helpFile);
        EXPECT_EQ(g_calls[0].command, c.command);
        EXPECT_EQ(g_calls[0].data, c.data);
        EXPECT_EQ(help.Count(), ++count);
    }
    // A refused call is not counted.
    g_answer = FALSE;
    EXPECT_EQ(help.ShowFinder(), FALSE);
    EXPECT_EQ(help.Count(), count);
    // Quit passes the file alone, once per open call, then nothing.
    g_calls.clear();
    // Two calls more than were opened: with four open, six calls to Quit all answer 1, but just
    // four reach the recorder.
    for (int i = 0; i < count + 2; ++i)
        EXPECT_EQ(help.Quit(), 1);
    ASSERT_EQ(g_calls.size(), static_cast<size_t>(count));
    for (const HelpCall& call : g_calls) {
        EXPECT_EQ(call.helpFile, "C:\\Help\\velt.hlp");
        EXPECT_EQ(call.command, static_cast<UINT>(HELP_QUIT));
    }
    EXPECT_EQ(help.Count(), 0);
}

TEST_F(HelpTest, NamesThatDoNotFitAreRefusedNotCut) {
    WM_WinHelp help;
    // 3 characters for the drive, 252 letters and 4 for the extension make 259, the longest name
    // accepted.
    const std::string file259 = "C:\\" + std::string(252, 'f') + ".hlp";
    const std::string file260 = file259 + "x";
    EXPECT_EQ(help.SetFile(file260.c_str()), 0);
    // The refused name leaves the file empty and is not stored cut.
    EXPECT_STREQ(help.File(), "");
    EXPECT_EQ(help.SetFile(file259.c_str()), 1);
    EXPECT_EQ(help.File(), file259);
    EXPECT_EQ(help.SetWindow(std::string(64, 'w').c_str()), 0);
    EXPECT_STREQ(help.Window(), "");
    // 259 characters of file alone reach the limit with any window: no call.
    EXPECT_EQ(help.SetWindow("w"), 1);
    // 259 and ">" and "w" would be 261 characters, two over the limit.
    EXPECT_EQ(help.ShowIndex(), 0);
    EXPECT_TRUE(g_calls.empty());
    // Cutting the extension short does no harm, as the recorder opens no file.
    const std::string file257 = file259.substr(0, 257);
    EXPECT_EQ(help.SetFile(file257.c_str()), 1);
    EXPECT_EQ(help.ShowIndex(), TRUE); // 257 + ">" + "w" = 259
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].helpFile, file257 + ">w");
    // Null clears the file and counts as success, unlike a name that is too long.
    EXPECT_EQ(help.SetFile(nullptr), 1);
    EXPECT_STREQ(help.File(), "");
}

UINT g_beeps = 0;
void CountBeep(UINT) {
    ++g_beeps;
}

// Shares the list with the other recorder and needs a file name that is not null. The made-up
// handle it answers lets the test see that the result is passed through.
HWND RecordHtmlHelp(HWND owner, const char* helpFile, UINT command, DWORD_PTR data) {
    g_calls.push_back({owner, helpFile, command, data});
    return reinterpret_cast<HWND>(0x77);
}

TEST_F(HelpTest, HtmlHelpAndBeepAreReplaceable) {
    // The answer can be dropped, because the fixture already holds the calls from before the test.
    SetHelpCalls({RecordWinHelp, RecordHtmlHelp});
    EXPECT_EQ(CallHtmlHelp(reinterpret_cast<HWND>(0x10), "velt.chm::/a.htm", 0, 3),
              reinterpret_cast<HWND>(0x77));
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].helpFile, "velt.chm::/a.htm");
    EXPECT_EQ(g_calls[0].data, 3u);
    // Putting the system's calls back leaves the recorder out.
    SetHelpCalls({RecordWinHelp, nullptr});
    // The fixture looks after the help calls but not the beep, so this test keeps the previous
    // function and restores it itself.
    const WarningBeepFunc previous = SetWarningBeep(CountBeep);
    g_beeps = 0;
    WarningBeep(MB_ICONEXCLAMATION);
    WarningBeep(MB_OK);
    EXPECT_EQ(g_beeps, 2u);
    SetWarningBeep(previous);
}

} // namespace
