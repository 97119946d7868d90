// What only Windows has: the clipboard a button image passes through, the keyboard messages of
// the thread's queue, and window parents.
#include <windows.h>

#include <cstring>
#include <string>

#include "testsupport/wordstand/wordhost.h"
#include "word/layer/addincaller.h"
#include "word/layer/tests/wordtest.h"

namespace {

using namespace wordtest;

using wordstand::ClipboardText;

// Puts real Windows state in place, such as clipboard text, posted keys or a pair of windows,
// calls the layer, and checks both the answer and the state left behind. The clipboard and the
// thread's message queue outlive a test, so the clipboard tests first put their own text there and
// SetUp empties the queue of keys. Keys are posted to the thread that runs the test, the one whose
// queue is read.
class WinLayerTest : public WordTest {
protected:
    void SetUp() override {
        MSG message;
        // PostThreadMessageW fails for a thread that has no message queue yet; this peek creates
        // one without taking anything from it.
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE); // the thread's queue exists
        while (PeekMessageW(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
        }
    }
};

TEST_F(WinLayerTest, AButtonImageGoesThroughTheClipboardAndTheUsersTextComesBack) {
    ASSERT_TRUE(wordstand::PutClipboardText(u"what the user copied"));
    // Both flags start at the opposite of what is expected, so the test also fails if the command
    // never runs. They are read inside the command because the user's text is back once the call
    // returns.
    bool bitmapDuringCommand = false, textDuringCommand = true;
    stand.onCommand = [&](uint16_t command) {
        if (command != 33169) return;
        bitmapDuringCommand = IsClipboardFormatAvailable(CF_BITMAP);
        textDuringCommand = IsClipboardFormatAvailable(CF_UNICODETEXT);
    };
    HBITMAP bitmap = CreateBitmap(16, 16, 1, 32, nullptr);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(PasteButtonImage(3, "Velt", 2, bitmap), 0);
    EXPECT_TRUE(bitmapDuringCommand);
    EXPECT_FALSE(textDuringCommand);
    ExpectCall(stand.log.back(), 33169, 2, {T("Velt"), S(2), S(3)}, kNone);
    EXPECT_EQ(ClipboardText(), u"what the user copied");
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
}

TEST_F(WinLayerTest, AButtonWithImageIsAddedThenGivenItsImage) {
    ASSERT_TRUE(wordstand::PutClipboardText(u"kept"));
    // One button is already there, so the added one comes second and its image belongs at 2,
    // although 9 is passed below.
    stand.toolbars = {{u"Velt", {u"A"}}};
    CVELT_IWordBasic* word = Make(false);
    HBITMAP bitmap = CreateBitmap(16, 16, 1, 32, nullptr);
    ASSERT_EQ(word->AddToolbarButtonWithImage(3, "Velt", 9, "VELTAutoSummary", 5, bitmap), 0);
    EXPECT_EQ(Commands(stand), (std::vector<uint16_t>{33241, 33141, 33169}));
    ASSERT_EQ(stand.pastedImages.size(), 1u);
    EXPECT_EQ(stand.pastedImages[0], 2); // the position the button was given
    EXPECT_EQ(ClipboardText(), u"kept");
}

TEST_F(WinLayerTest, EscapeIsTheFirstKeyboardMessageWaiting) {
    CVELT_IWordBasic* word = Make(false);
    int32_t escape = -1;
    ASSERT_EQ(word->IsEscapePressed(&escape), 0);
    EXPECT_EQ(escape, 0);
    PostThreadMessageW(GetCurrentThreadId(), WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_EQ(word->IsEscapePressed(&escape), 0);
    EXPECT_EQ(escape, 1);
    // Another key is taken all the same, so that it cannot reach the document after the pass.
    PostThreadMessageW(GetCurrentThreadId(), WM_KEYDOWN, 'A', 0);
    // Each call takes one message: the first removes 'A' and answers 0, the second finds Escape
    // and answers 1.
    PostThreadMessageW(GetCurrentThreadId(), WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_EQ(word->IsEscapePressed(&escape), 0);
    EXPECT_EQ(escape, 0);
    ASSERT_EQ(word->IsEscapePressed(&escape), 0);
    EXPECT_EQ(escape, 1);
    MSG message;
    EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
}

TEST_F(WinLayerTest, AnEscapeTypedWhileWordWorksIsSeenAfterTheCommand) {
    CVELT_IWordBasic* word = Make(false);
    // The key arrives with the second command, so the check after the first still finds the queue
    // empty.
    stand.postKeyAfter = 2;
    ASSERT_EQ(word->SetStatusText("1"), 0);
    int32_t escape = -1;
    ASSERT_EQ(word->IsEscapePressed(&escape), 0);
    EXPECT_EQ(escape, 0);
    ASSERT_EQ(word->SetStatusText("2"), 0);
    ASSERT_EQ(word->IsEscapePressed(&escape), 0);
    EXPECT_EQ(escape, 1);
}

TEST_F(WinLayerTest, TheHostsWindowIsReplacedByItsParent) {
    HWND parent = CreateWindowExW(0, L"STATIC", L"Word", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                  nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindowExW(0, L"STATIC", L"Document", WS_CHILD, 0, 0, 10, 10, parent, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    // Window handles carry 32 significant bits even in a 64-bit process, so the narrowing loses
    // nothing.
    stand.wordWindow = static_cast<int32_t>(reinterpret_cast<intptr_t>(child));
    CAddInBasicCaller caller(stand.HostTable(), 67);
    intptr_t window = 0;
    ASSERT_EQ(caller.GetWordWindow(&window), 0);
    EXPECT_EQ(reinterpret_cast<HWND>(window), parent);
    DestroyWindow(parent);
}

TEST_F(WinLayerTest, SystemStringsAreOleautsOwn) {
    char16_t* text = AllocBstrFromCodePage("\xCF\xF0\xE8", 1251);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text), u"При");
    // SysStringLen reads the length stored in front of the text, so it has meaning only for a
    // system string. The second string reports 10 although its first unit is 0.
    EXPECT_EQ(SysStringLen(reinterpret_cast<BSTR>(text)), 3u);
    FreeBstr(text);
    char16_t* empty = AllocEmptyBstr(10);
    EXPECT_EQ(SysStringLen(reinterpret_cast<BSTR>(empty)), 10u);
    EXPECT_EQ(empty[0], 0);
    FreeBstr(empty);
}

} // namespace
