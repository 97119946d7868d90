// formsearch.wll loaded by its full path as Word loads an add-in, this program playing Word over
// the stand-in (and, on the host road, a host over an in-memory text), with ru.lex registered as
// the spelling tool's dictionary: the export table, the commands Word gets, the dialog driven by
// window messages, find and Replace All through it, the buttons and keys, the engine's lifetime
// over both roads, and the factory.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engines/teach/harness/scripted/api/scriptlog.h"
#include "testsupport/cp1251text.h"
#include "testsupport/dialogscript.h"
#include "testsupport/rulexpath.h"
#include "testsupport/screenshot.h"
#include "store/writers/scratch.h"
#include "testsupport/suiteregistration.h"
#include "testsupport/winepath.h"
#include "testsupport/wordstand/wordhost.h"
#include "testsupport/wordstand/wordstand.h"
#include "word/formsearch/findreplace.h"
#include "word/formsearch/tests/support/formtest.h"

namespace {

using wordstand::WordHost;

using InitFn = int32_t (*)();
using ShowFn = int32_t (*)(void*, void*);
using FactoryFn = tagVELTErrorCode (*)(CVELT_IUnknown*, uint64_t, void**, uint16_t, uint16_t,
                                       uint32_t);

// AutoOpen hands this number to the library, and each macro it registers must carry the number
// back as the first half of its pair.
constexpr uint16_t kAddInId = 21;

// The text goes to UTF-16 by way of code page 1251, the one the dictionary side works in, so test
// strings must keep to characters that page can hold.
std::u16string U16(const std::string& utf8) {
    return wordstand::FromBytes(velt::test::Cp1251(utf8), 1251);
}
std::string Utf8(const std::u16string& text) {
    return velt::test::Utf8FromCp1251(wordstand::ToBytes(text, 1251));
}
// A window's text, Ukrainian letters included.
std::string Utf8(const std::wstring& text) {
    // A UTF-16 unit needs at most three bytes in UTF-8, and the one byte more keeps the buffer
    // from being empty for an empty text. "дом" gets 10 bytes here and is cut to the 6 it needs.
    std::string out(text.size() * 3 + 1, '\0');
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                      out.data(), static_cast<int>(out.size()), nullptr, nullptr);
    // The call returns 0 for an empty text and on failure, so both end as an empty string. The
    // length was passed explicitly, so no terminator is counted.
    out.resize(static_cast<size_t>(n > 0 ? n : 0));
    return out;
}

// Every text of w4-41's end-to-end run: the stand-in's sample text and our paragraph.
std::string SampleUtf8() {
    return FileBytes(Windows(VELT_SAMPLE_TEXT)) + formtest::kDomParagraph;
}

// Word's paragraphs end with "\r".
std::u16string AsDocument(const std::string& utf8) {
    std::u16string text = U16(utf8);
    std::replace(text.begin(), text.end(), u'\n', u'\r');
    // A last paragraph without its end mark gets one, and an empty text becomes a single "\r". A
    // text that ends in "\n" already has its mark from the line above.
    if (text.empty() || text.back() != u'\r') text += u'\r';
    return text;
}

// Empties the thread's queue and returns without waiting for more. There is no IsDialogMessage
// call, so Tab and Enter act as dialog keys in these tests only if the library sees to them
// itself.
void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// The find dialog of this thread: the window that holds the search field and the box.
HWND FindDialog() {
    HWND found = nullptr;
    // The enumeration takes in hidden windows too, which lets a test find the dialog before a
    // command has shown it. With no match the result stays null.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            if (GetDlgItem(window, 999) && GetDlgItem(window, 997) && GetDlgItem(window, 986)) {
                *reinterpret_cast<HWND*>(data) = window;
                // FALSE ends the enumeration at the first match, so a second dialog on the thread
                // would go unnoticed here.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Longer texts are cut at 511 characters. The buffer starts zeroed, so a window without text, or a
// null handle, gives an empty string.
std::wstring Text(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

// LoadString takes no language, so the resource is read by hand. String tables (type 6) are stored
// in blocks of sixteen, numbered from 1: id 3012 is entry 4 of block 189, as 188 * 16 = 3008. A
// language without the block gives an empty string.
std::wstring LoadedString(HMODULE module, UINT id, LANGID language) {
    // The table's block of the language, as the dialog reads it.
    HRSRC block =
        FindResourceExW(module, MAKEINTRESOURCEW(6), MAKEINTRESOURCEW(id / 16 + 1), language);
    if (!block) return L"";
    const wchar_t* at = static_cast<const wchar_t*>(LockResource(LoadResource(module, block)));
    // Each entry is a length word followed by that many characters with no terminator, so the step
    // is one more than the length. An unused entry is a lone zero word and is stepped over in the
    // same way.
    for (UINT i = 0; i < id % 16; ++i)
        at += 1 + *at;
    return std::wstring(at + 1, *at);
}

// The rectangle is turned from screen to client coordinates of the dialog, so layouts can be
// compared wherever the window stands. Passing two points maps both corners in one call.
RECT ChildRect(HWND dialog, int id) {
    RECT rect = {};
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The rows of the window's image that hold anything but its background (the colour of its
// top-left corner), counted as bands of adjacent rows: one per line of text.
int InkBands(HWND window) {
    // The pixels are copied from the screen and not from the window, so the window must be
    // visible, uncovered and freshly painted by the time of the copy.
    RepaintForImage(window);
    RECT rect = {};
    GetWindowRect(window, &rect);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    // Inside the list's border.
    const COLORREF background = GetPixel(memory, 2, 2);
    int bands = 0;
    bool inBand = false;
    // A band is counted on the step from a blank row to an inked one: ink in rows 5 to 12 and 16
    // to 22 makes two. Lines with no blank row between them would count as one. The two outer
    // pixels on every side are left out so that the border is not taken for ink.
    for (int y = 2; y < height - 2; ++y) {
        bool ink = false;
        for (int x = 2; x < width - 2 && !ink; ++x)
            ink = GetPixel(memory, x, y) != background;
        if (ink && !inBand) ++bands;
        inBand = ink;
    }
    // The bitmap has to leave the memory context before it is deleted, since GDI does not delete
    // an object that is still selected.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return bands;
}

class FormsearchHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        ruLex_ = DictionaryPath();
        // A skip here leaves host_ null, which TearDown has to allow for.
        if (ruLex_.empty()) GTEST_SKIP() << "ru.lex is not built (./build.sh dict)";
        const std::string prefix = registration_.Prefix();
        registration_.String(HKEY_LOCAL_MACHINE,
                             prefix + "\\Proofing Tools\\Spelling\\1049\\Normal", "Dictionary",
                             Windows(ruLex_));
        stand.versionText = u"9.0";
        stand.languageName = u"Русский";
        stand.menuNames[{0, 2}] = u"Правка";
        stand.SetText(AsDocument(SampleUtf8()));
        host_ = std::make_unique<WordHost>(VELT_FORMSEARCH_WLL);
        ASSERT_TRUE(host_->Loaded()) << host_->LoadError();
    }
    // host_ is null after a skip or when a test has unloaded the library itself, and not null but
    // unloaded when loading failed. Where the library is loaded, the remove must answer 1 even if
    // the test never opened it or has removed it once already.
    void TearDown() override {
        // The window's code goes with the library: Word's remove ends it first.
        if (host_ && host_->Loaded()) {
            EXPECT_EQ(host_->AutoRemove(), 1);
        }
        host_.reset();
    }
    // The cast checks nothing, so Fn must match the export's real signature.
    template <class Fn> Fn Bind(const char* name) {
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(host_->Export(name)));
    }
    // Word runs the macro with whatever its registers hold.
    HWND RunWordMacro(const char* name) {
        // A macro has to answer 0. The queue is emptied before the dialog is looked for, and the
        // result is null if there is none, so callers check it.
        EXPECT_EQ(host_->RunMacro(name), 0);
        Pump();
        return FindDialog();
    }
    void SetField(int id, const std::string& utf8) {
        HWND field = GetDlgItem(dialog_, id);
        // The box's field is its edit child, whose changes the box passes on.
        if (id == 997) field = FindWindowExW(field, nullptr, L"Edit", nullptr);
        const std::u16string text = U16(utf8);
        // wchar_t has 16 bits on Windows, so the UTF-16 text can be passed as it is.
        SetWindowTextW(field, reinterpret_cast<const wchar_t*>(text.c_str()));
        // Wine's box passes on only typed changes; a set text gets the box's notification here.
        if (id == 997)
            SendMessageW(dialog_, WM_COMMAND, MAKEWPARAM(997, CBN_EDITCHANGE),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog_, 997)));
        Pump();
    }
    std::string Field(int id) { return Utf8(Text(GetDlgItem(dialog_, id))); }
    bool Enabled(int id) { return IsWindowEnabled(GetDlgItem(dialog_, id)) != FALSE; }
    // Presses the button; the message boxes it raises are answered in turn (No when none is
    // left) and their texts kept.
    void Click(int id, std::vector<int> answers = {}) {
        velt::test::DialogScript script;
        // The counter lives inside the lambda and so carries over from one message box to the next
        // within this click. The texts go into boxes_, which keeps growing over several clicks
        // until a test clears it.
        script.steps.push_back([this, answers, at = size_t{0}](HWND box) mutable {
            if (GetDlgItem(box, 999)) return false; // the find dialog itself
            // 0xFFFF is the control id of the text in a standard message box.
            boxes_.push_back(Utf8(Text(GetDlgItem(box, 0xFFFF))));
            // The name is used up by the first box, so one request gives one screenshot. The box's
            // caption is checked against the string table on the same occasion.
            if (!boxShot_.empty()) {
                EXPECT_EQ(Text(box), LoadedString(host_->Module(), 3012, 1049));
                EXPECT_TRUE(SaveWindowImage(box, ScreenshotPath(boxShot_)));
                boxShot_.clear();
            }
            // With answers {IDYES} the first box gets Yes and a second one No.
            const int answer = at < answers.size() ? answers[at++] : IDNO;
            // A box without a No button can only be acknowledged, so it gets OK whatever the
            // answer list says. The command is posted, not sent, so this step returns before the
            // box starts to close.
            PostMessageW(box, WM_COMMAND, GetDlgItem(box, IDNO) ? answer : IDOK, 0);
            return false; // every later box too
        });
        // The sent click returns only when the button's handler is through, message boxes
        // included, so the boxes must be answered while this call is still running. That is why
        // the press is made inside the script.
        velt::test::RunDialogScript(&script, 20000, 20, [&] {
            SendMessageW(GetDlgItem(dialog_, id), BM_CLICK, 0, 0);
            return 0;
        });
        EXPECT_FALSE(script.timedOut);
        Pump();
    }
    // The selection is a pair of offsets into the document's text, the end not included, so an
    // empty selection gives an empty string.
    std::string Selected() {
        const auto& doc = stand.Doc();
        return Utf8(doc.text.substr(static_cast<size_t>(doc.selection.start),
                                    static_cast<size_t>(doc.selection.end - doc.selection.start)));
    }
    std::vector<std::string> Items() {
        std::vector<std::string> items;
        HWND box = GetDlgItem(dialog_, 997);
        const LRESULT count = SendMessageW(box, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            // CB_GETLBTEXT is not told the size of the buffer, so an offered form must stay under
            // 128 characters.
            wchar_t text[128] = {};
            SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            items.push_back(Utf8(std::wstring(text)));
        }
        return items;
    }
    // Chooses the offered form as the user does, then closes the list.
    void Choose(const std::string& utf8) {
        HWND box = GetDlgItem(dialog_, 997);
        const std::vector<std::string> items = Items();
        const auto at = std::find(items.begin(), items.end(), utf8);
        ASSERT_NE(at, items.end()) << utf8;
        // CB_SETCURSEL does not notify the parent, so the dialog would not learn of the choice
        // without the CBN_SELCHANGE sent after it.
        SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(at - items.begin()), 0);
        SendMessageW(dialog_, WM_COMMAND, MAKEWPARAM(997, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(box));
        SendMessageW(box, CB_SHOWDROPDOWN, FALSE, 0);
        Pump();
    }
    // Replace All from the document's start, choosing the forms where it stops; the stops.
    std::vector<std::string>
    ReplaceAll(const std::string& word, const std::string& replacement,
               const std::vector<std::pair<std::string, std::string>>& choices) {
        stand.Doc().selection = {0, 0};
        SetField(999, word);
        SetField(997, replacement);
        std::vector<std::string> stops;
        // Each press runs to the next stop or to the end, and a new message box marks the end. For
        // дом to здание the first press stops at "дому" and зданию is chosen, the second stops at
        // "доме" and здании is chosen, and the third brings the box, leaving two stops.
        for (size_t chosen = 0;; ++chosen) {
            const size_t before = boxes_.size();
            Click(995);
            if (boxes_.size() > before) break; // the end's question
            stops.push_back(Field(999));
            // A stop that is not the next one expected ends the loop, which also keeps it from
            // running forever. With no choices given, the first stop is recorded and the box is
            // left as the dialog set it, for the test to look at.
            if (chosen >= choices.size() || Field(999) != choices[chosen].first) break;
            Choose(choices[chosen].second);
        }
        return stops;
    }

    velt::test::SuiteRegistration registration_;
    wordstand::WordStand stand;
    wordstand::WordStand::Scope scope{stand};
    std::unique_ptr<WordHost> host_;
    std::string ruLex_;
    HWND dialog_ = nullptr;
    std::vector<std::string> boxes_;
    std::string boxShot_; // the next message box's screenshot
};

TEST_F(FormsearchHostTest, TheExportTableHoldsTheEightNamesAtOrdinals2To9) {
    // A module handle is the address at which the image is mapped, so its headers can be read in
    // place and the table's relative addresses added to it.
    const auto* base = reinterpret_cast<const BYTE*>(host_->Module());
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
        base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(
        base + nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT].VirtualAddress);
    // Base is the first ordinal: eight functions from 2 give ordinals 2 to 9, and name i of the
    // list below belongs to ordinal i + 2. As many names as functions means that no ordinal is
    // unnamed.
    EXPECT_EQ(exports->Base, 2u);
    EXPECT_EQ(exports->NumberOfFunctions, 8u);
    EXPECT_EQ(exports->NumberOfNames, 8u);
    const char* names[] = {"VeltAddInInit", "VeltFind",  "VeltReplace",  "wdAutoOpen",
                           "wdAutoRemove",  "VeltFind2", "VeltReplace2", "DLL_CreateInstance"};
    // A set drops duplicates, so eight entries at the end prove that no two names lead to the same
    // address.
    std::set<FARPROC> addresses;
    for (uint16_t ordinal = 2; ordinal <= 9; ++ordinal) {
        SCOPED_TRACE(names[ordinal - 2]);
        ASSERT_NE(host_->Export(names[ordinal - 2]), nullptr);
        EXPECT_EQ(host_->Export(names[ordinal - 2]), host_->ExportByOrdinal(ordinal));
        addresses.insert(host_->ExportByOrdinal(ordinal));
    }
    EXPECT_EQ(addresses.size(), 8u);
    // The ordinals just outside the range must give nothing.
    EXPECT_EQ(host_->ExportByOrdinal(1), nullptr);
    EXPECT_EQ(host_->ExportByOrdinal(10), nullptr);
}

TEST_F(FormsearchHostTest, AutoOpenRegistersTwoMacrosAndTwoEditMenuItems) {
    ASSERT_EQ(host_->AutoOpen(kAddInId), 1);
    ASSERT_EQ(stand.macros.size(), 2u);
    EXPECT_EQ(stand.macros[0], (std::pair<int16_t, std::u16string>{kAddInId, u"VeltFind"}));
    EXPECT_EQ(stand.macros[1], (std::pair<int16_t, std::u16string>{kAddInId, u"VeltReplace"}));
    EXPECT_EQ(stand.macroDescriptions,
              (std::vector<std::u16string>{u"ВЕЛТ Найти", u"ВЕЛТ Заменить"}));
    const auto& items = stand.menus[u"Правка"];
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].macro, u"VeltFind");
    EXPECT_EQ(items[1].macro, u"VeltReplace");
    // The positions are gathered from the command log in call order, so the check covers both
    // their values and that 13 was asked for before 14.
    std::vector<int64_t> positions;
    for (const auto& call : stand.log)
        if (call.command == 433)
            for (const auto& arg : call.args)
                if (arg.field == 43) positions.push_back(arg.value);
    EXPECT_EQ(positions, (std::vector<int64_t>{13, 14}));
    EXPECT_TRUE(stand.toolbars.empty());
    // Made at the open, hidden until a command shows it.
    dialog_ = FindDialog();
    ASSERT_NE(dialog_, nullptr);
    EXPECT_FALSE(IsWindowVisible(dialog_));
}

TEST_F(FormsearchHostTest, ReplaceAndFindShowOneWindowInTheirLayouts) {
    ASSERT_EQ(host_->AutoOpen(kAddInId), 1);
    dialog_ = RunWordMacro("VeltReplace");
    ASSERT_NE(dialog_, nullptr);
    EXPECT_TRUE(IsWindowVisible(dialog_));
    EXPECT_EQ(Text(dialog_), LoadedString(host_->Module(), 3013, 1049));
    EXPECT_EQ(Utf8(Text(dialog_)), "Найти и заменить (во всех формах)");
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog_, 997)));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog_, 995)));
    EXPECT_EQ(Field(998), "&Найти");
    // The Replace layout is measured before the Find command changes the same window; the checks
    // below compare the two states.
    const RECT group = ChildRect(dialog_, 987);
    RECT frame = {};
    GetWindowRect(dialog_, &frame);

    EXPECT_EQ(RunWordMacro("VeltFind"), dialog_);
    EXPECT_EQ(Utf8(Text(dialog_)), "Найти (во всех формах)");
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog_, 997)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog_, 995)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog_, 3010)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog_, 996)));
    // The group box goes up to the box's top, the radio buttons with it, the height shrinks.
    const RECT box = ChildRect(dialog_, 997);
    const RECT moved = ChildRect(dialog_, 987);
    EXPECT_EQ(moved.top, box.top);
    EXPECT_EQ(moved.left, group.left);
    const RECT forward = ChildRect(dialog_, 990), backward = ChildRect(dialog_, 989);
    // The pair of radio buttons is centred in the height of the group box. With a group 50 high
    // and buttons 16 high, the first starts (50 - 32) / 2 = 9 below the group's top and the second
    // one pixel under the first, at 26.
    EXPECT_EQ(forward.top,
              box.top + (moved.bottom - moved.top - 2 * (forward.bottom - forward.top)) / 2);
    EXPECT_EQ(backward.top, forward.bottom + 1);
    RECT shrunk = {};
    GetWindowRect(dialog_, &shrunk);
    // The window loses exactly the height by which the group box moved up, so the space below the
    // group stays as it was.
    EXPECT_EQ((frame.bottom - frame.top) - (shrunk.bottom - shrunk.top), group.top - box.top);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog_, 999));
}

TEST_F(FormsearchHostTest, FindSelectsEachFormOfTheWordInTextOrder) {
    ASSERT_EQ(host_->AutoOpen(kAddInId), 1);
    dialog_ = RunWordMacro("VeltFind");
    ASSERT_NE(dialog_, nullptr);
    stand.Doc().selection = {0, 0};
    SetField(999, "дом");
    ASSERT_TRUE(Enabled(998));
    std::vector<std::string> hits;
    // The limit turns a search that never reaches the end into a failed comparison instead of a
    // hang.
    for (int i = 0; i < 200; ++i) {
        const size_t before = boxes_.size();
        Click(998);
        if (boxes_.size() > before) break;
        hits.push_back(Field(999));
        // After a hit the search field shows the form as found, and it must equal the text
        // selected in the document.
        EXPECT_EQ(Selected(), hits.back());
        if (hits.size() == 1) {
            EXPECT_EQ(Text(dialog_), LoadedString(host_->Module(), 3012, 1049));
            EXPECT_TRUE(SaveWindowImage(dialog_, ScreenshotPath("FormsearchFind")));
        }
    }
    const std::vector<std::string> expected = formtest::FormsOfDomIn(stand.Doc().text);
    EXPECT_EQ(hits, expected);
    EXPECT_EQ(boxes_, (std::vector<std::string>{"Достигнут конец документа."}));
    // A run begun in the middle asks at the end to go on from the start, after hits without
    // "not found".
    boxes_.clear();
    boxShot_ = "FormsearchWrapQuestion";
    stand.Doc().selection = {stand.Doc().Length() / 2, stand.Doc().Length() / 2};
    // Hits overwrite the search field, so the word is entered again for the second run.
    SetField(999, "дом");
    size_t found = 0;
    for (; found < 200; ++found) {
        const size_t before = boxes_.size();
        Click(998);
        if (boxes_.size() > before) break;
    }
    // The click answers the question with No, as no answer was given, so the run does not wrap and
    // must find some of the forms but fewer than the full run did.
    EXPECT_GT(found, 0u);
    EXPECT_LT(found, hits.size());
    EXPECT_EQ(boxes_, (std::vector<std::string>{"Просмотр документа закончен. Хотите продолжить "
                                                "поиск с начала документа?"}));
}

TEST_F(FormsearchHostTest, ReplaceAllThroughTheDialogGivesTheExpectedText) {
    ASSERT_EQ(host_->AutoOpen(kAddInId), 1);
    dialog_ = RunWordMacro("VeltReplace");
    ASSERT_NE(dialog_, nullptr);
    // Counted before the replacement, because the forms of дом are gone from the text afterwards.
    const size_t hits = formtest::FormsOfDomIn(stand.Doc().text).size();
    const std::vector<std::string> stops =
        ReplaceAll("дом", "здание", {{"дому", "зданию"}, {"доме", "здании"}});
    EXPECT_EQ(stops, (std::vector<std::string>{"дому", "доме"}));
    std::u16string text = stand.Doc().text;
    std::replace(text.begin(), text.end(), u'\r', u'\n');
    const std::string expected =
        FileBytes(Windows(std::string(VELT_FORMSEARCH_DATA) + "/dom-zdanie.txt"));
    EXPECT_EQ(Utf8(text), expected);
    EXPECT_EQ(Field(986), "Сделано замен: " + std::to_string(hits));
    // Each replacement through Word's replace command, as a whole word with its case kept.
    size_t replaces = 0;
    for (const auto& call : stand.log) {
        if (call.command != 117) continue;
        ++replaces;
        // A field missing from the command reads as 0 from the map and so fails the checks for 1.
        std::map<uint16_t, int64_t> fields;
        for (const auto& arg : call.args)
            fields[arg.field] = arg.value;
        EXPECT_EQ(fields[206], 1);
        EXPECT_EQ(fields[755], 1);
        EXPECT_EQ(fields[483], 1);
    }
    // One replace command for each hit: the two forms chosen by hand go the same way as the
    // automatic ones.
    EXPECT_EQ(replaces, hits);
}

TEST_F(FormsearchHostTest, ReplacementsOfOtherPartsOfSpeechAndUnknownForms) {
    ASSERT_EQ(host_->AutoOpen(kAddInId), 1);
    dialog_ = RunWordMacro("VeltReplace");
    ASSERT_NE(dialog_, nullptr);
    // стол has two forms for дома (genitive singular, nominative plural): the box offers both.
    stand.SetText(AsDocument("Возле дома росли липы.\n"));
    const std::vector<std::string> stops = ReplaceAll("дом", "стол", {});
    EXPECT_EQ(stops, (std::vector<std::string>{"дома"}));
    const std::vector<std::string> items = Items();
    EXPECT_NE(std::find(items.begin(), items.end(), "стола"), items.end());
    EXPECT_NE(std::find(items.begin(), items.end(), "столы"), items.end());
    EXPECT_TRUE(SendMessageW(GetDlgItem(dialog_, 997), CB_GETDROPPEDSTATE, 0, 0));
    // The two forms stand as two painted rows of the dropped list.
    COMBOBOXINFO info = {};
    // GetComboBoxInfo fails unless the structure's size is filled in first.
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(GetDlgItem(dialog_, 997), &info));
    EXPECT_EQ(Text(dialog_), LoadedString(host_->Module(), 3013, 1049));
    EXPECT_TRUE(SaveWindowImage(dialog_, ScreenshotPath("FormsearchReplaceForms")));
    EXPECT_TRUE(SaveWindowImage(info.hwndList, ScreenshotPath("FormsearchReplaceFormsList")));
    // Comparing painted bands with the item count catches a list that holds both forms but is too
    // low to show them.
    EXPECT_EQ(InkBands(info.hwndList), static_cast<int>(items.size()));
    EXPECT_EQ(items.size(), 2u);
    SendMessageW(GetDlgItem(dialog_, 997), CB_SHOWDROPDOWN, FALSE, 0);
    // A verb for a noun: the parts of speech disagree, once.
    stand.SetText(AsDocument("Старый дом стоял у реки. Возле дома росли липы.\n"));
    boxes_.clear();
    stand.Doc().selection = {0, 0};
    const std::u16string before = stand.Doc().text;
    SetField(999, "дом");
    SetField(997, "бежать");
    Click(995);
    // The text holds two forms of дом, yet one box is expected, so the mismatch must be reported
    // for the run and not for every hit.
    EXPECT_EQ(boxes_, (std::vector<std::string>{"Несоответствие частей речи!"}));
    EXPECT_EQ(stand.Doc().text, before);
}

TEST_F(FormsearchHostTest, AnUnknownWordIsOfferedForTeachingAndNoSearchesNothing) {
    ASSERT_EQ(host_->AutoOpen(kAddInId), 1);
    dialog_ = RunWordMacro("VeltFind");
    ASSERT_NE(dialog_, nullptr);
    // The caret stands away from the start so that an untouched selection can be told from one
    // reset to 0.
    stand.Doc().selection = {5, 5};
    SetField(999, "кадабрамонить");
    ASSERT_TRUE(Enabled(998));
    // The log already holds the commands of the opening, so only those added after this point are
    // examined.
    const size_t calls = stand.log.size();
    Click(998, {IDNO});
    EXPECT_EQ(boxes_, (std::vector<std::string>{"Слова для поиска нет в словаре ВЕЛТ. Добавить?"}));
    EXPECT_EQ(stand.Doc().selection.start, 5);
    EXPECT_EQ(stand.Doc().selection.end, 5);
    for (size_t i = calls; i < stand.log.size(); ++i)
        EXPECT_NE(stand.log[i].command, 112) << "searched";
}

TEST_F(FormsearchHostTest, YesTeachesTheWordIntoTheRegisteredUserDictionary) {
    // The registered user dictionary, and vocabkit_scripted as the teach engine playing the add
    // dialog's user: the verb's paradigm of the script's node.
    velt::test::ScratchDir scratch;
    const std::string user = scratch.file("user.udr");
    std::fclose(std::fopen(user.c_str(), "wb"));
    const std::string users = registration_.Prefix() + "\\User Dictionaries\\FormsearchHost";
    registration_.String(HKEY_LOCAL_MACHINE, users, "Dictionary", Windows(user));
    registration_.Dword(HKEY_LOCAL_MACHINE, users, "LID", 1049);
    registration_.Dword(HKEY_LOCAL_MACHINE, users, "Active", 1);
    const std::string teach = "SOFTWARE\\Tervalonic\\Teach\\1049";
    registration_.String(HKEY_LOCAL_MACHINE, teach, "Engine", Windows(VELT_VOCABKIT_SCRIPTED));
    registration_.String(HKEY_LOCAL_MACHINE, teach, "Dictionary", Windows(ruLex_));
    // The scripted engine reports into this local structure, whose address it gets as hexadecimal
    // text in an environment variable. This works because the engine runs in the same process, and
    // the structure must outlive the engine's use of it.
    ScriptedTeachLog script = {};
    script.node = 31;
    const std::string lemma = velt::test::Cp1251("кадабрамонить");
    std::snprintf(script.want, sizeof script.want, "%s", lemma.c_str());
    char address[32];
    std::snprintf(address, sizeof address, "%llx",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&script)));
    _putenv_s("VELT_SCRIPTED_TEACH_LOG", address);

    stand.SetText(AsDocument("Надо кадабрамонить, говорят они.\n"));
    ASSERT_EQ(host_->AutoOpen(kAddInId), 1);
    dialog_ = RunWordMacro("VeltFind");
    ASSERT_NE(dialog_, nullptr);
    stand.Doc().selection = {0, 0};
    SetField(999, "кадабрамонить");
    Click(998, {IDYES});
    // An empty value removes the variable, so no later test can pick up the address of a structure
    // that is gone.
    _putenv_s("VELT_SCRIPTED_TEACH_LOG", "");
    EXPECT_EQ(boxes_, (std::vector<std::string>{"Слова для поиска нет в словаре ВЕЛТ. Добавить?"}));
    EXPECT_EQ(script.adds, 1);
    EXPECT_EQ(script.userCount, 1);
    EXPECT_EQ(script.writeAnswer, 0);
    EXPECT_EQ(std::string(script.word), lemma);
    // The dictionaries were opened again: the word is known now, no offer comes, and Find finds
    // it (the registered dictionary is a word list: the word has no other forms).
    boxes_.clear();
    Click(998);
    // The streamed text is evaluated only when the check fails, and then the list has a first
    // element.
    EXPECT_TRUE(boxes_.empty()) << boxes_[0];
    EXPECT_EQ(Selected(), "кадабрамонить");
}

TEST_F(FormsearchHostTest, ButtonsFollowTheirFieldsAndTheKeysReachTheDialog) {
    ASSERT_EQ(host_->AutoOpen(kAddInId), 1);
    dialog_ = RunWordMacro("VeltReplace");
    ASSERT_NE(dialog_, nullptr);
    // A single letter is enough to enable the buttons, while an empty field, a space inside the
    // word or a sign that is no letter disables them.
    const struct {
        const char* text;
        bool enabled;
    } rows[] = {{"дом", true}, {"до м", false}, {"", false}, {"%", false}, {"д", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        SetField(999, row.text);
        EXPECT_EQ(Enabled(998), row.enabled);
        SetField(997, row.text);
        // Both fields hold the row's text at this point, so these two checks do not tell which of
        // the fields a button follows.
        EXPECT_EQ(Enabled(996), row.enabled);
        EXPECT_EQ(Enabled(995), row.enabled);
    }
    // Enter in the search field runs Find; Tab moves on from it. The keys come through the host's
    // own message loop.
    stand.Doc().selection = {0, 0};
    SetField(999, "дом");
    HWND search = GetDlgItem(dialog_, 999);
    SetFocus(search);
    // The key is posted so that it passes through the queue and Pump; a sent message would go
    // straight to the field and bypass the message loop.
    PostMessageW(search, WM_KEYDOWN, VK_RETURN, 0);
    Pump();
    EXPECT_GT(stand.Doc().selection.end, 0);
    EXPECT_EQ(Selected(), Field(999));
    PostMessageW(search, WM_KEYDOWN, VK_TAB, 0);
    Pump();
    EXPECT_NE(GetFocus(), search);
    // IsChild also accepts a control nested deeper, such as the edit inside the combo box.
    EXPECT_TRUE(IsChild(dialog_, GetFocus()));
}

TEST_F(FormsearchHostTest, CancelHidesAndRemoveEndsTheEngineAndItsWindow) {
    ASSERT_EQ(host_->AutoOpen(kAddInId), 1);
    dialog_ = RunWordMacro("VeltFind");
    ASSERT_NE(dialog_, nullptr);
    SetField(999, "дом");
    Click(998);
    const std::string hit = Field(999);
    const auto selection = stand.Doc().selection;
    SendMessageW(GetDlgItem(dialog_, IDCANCEL), BM_CLICK, 0, 0);
    Pump();
    EXPECT_FALSE(IsWindowVisible(dialog_));
    EXPECT_EQ(RunWordMacro("VeltFind"), dialog_);
    EXPECT_TRUE(IsWindowVisible(dialog_));
    EXPECT_EQ(Field(999), hit);
    // A start beyond the earlier hit shows that hiding and showing the window kept the place in
    // the text.
    Click(998); // the run goes on past the first hit
    EXPECT_GT(stand.Doc().selection.start, selection.start);

    EXPECT_EQ(host_->AutoRemove(), 1);
    Pump();
    EXPECT_FALSE(IsWindow(dialog_));
    EXPECT_EQ(FindDialog(), nullptr);
    // With the engine ended the command answers 23 and makes no new one. Only the init call below
    // brings an engine back, with a hidden window that TearDown's remove then ends.
    EXPECT_EQ(Bind<ShowFn>("VeltFind2")(nullptr, nullptr), 23);
    EXPECT_EQ(Bind<InitFn>("VeltAddInInit")(), 0);
    HWND again = FindDialog();
    EXPECT_NE(again, nullptr);
    EXPECT_FALSE(IsWindowVisible(again));
}

TEST_F(FormsearchHostTest, HostRoadReplacesTheSameWordsAsWordsRoad) {
    formtest::TextHost text(velt::test::Cp1251("Старый дом стоял у реки. Возле дома росли "
                                               "липы, между домами растут деревья.\n"));
    void* find = reinterpret_cast<void*>(&formtest::TextHost::Find);
    void* operation = reinterpret_cast<void*>(&formtest::TextHost::Operation);
    // Before the init call the command is refused with 23 and no window appears, even though both
    // callbacks are given.
    EXPECT_EQ(Bind<ShowFn>("VeltFind2")(find, operation), 23);
    EXPECT_EQ(FindDialog(), nullptr);
    EXPECT_EQ(Bind<InitFn>("VeltAddInInit")(), 0);
    dialog_ = FindDialog();
    EXPECT_EQ(Bind<InitFn>("VeltAddInInit")(), 0);
    EXPECT_EQ(FindDialog(), dialog_); // one engine, one window
    ASSERT_EQ(Bind<ShowFn>("VeltReplace2")(find, operation), 0);
    Pump();
    ASSERT_TRUE(IsWindowVisible(dialog_));
    SetField(999, "дом");
    SetField(997, "здание");
    // One press is enough: дома may be genitive singular or nominative plural, but здание has
    // здания for both, so there is nothing to choose. With стол the same word makes the dialog
    // stop.
    Click(995);
    EXPECT_EQ(velt::test::Utf8FromCp1251(text.Text()),
              "Старый здание стоял у реки. Возле здания росли липы, между зданиями растут "
              "деревья.\n");
}

TEST_F(FormsearchHostTest, AHostThatUnloadsTheLibraryLeavesNoWindowNorHookBehind) {
    ASSERT_EQ(Bind<InitFn>("VeltAddInInit")(), 0);
    // Once the engine exists the command accepts null for both callbacks and shows the dialog.
    ASSERT_EQ(Bind<ShowFn>("VeltFind2")(nullptr, nullptr), 0);
    Pump();
    dialog_ = FindDialog();
    ASSERT_NE(dialog_, nullptr);
    HWND search = GetDlgItem(dialog_, 999);
    host_.reset(); // unloaded without Word's remove
    EXPECT_FALSE(IsWindow(dialog_));
    // The thread's messages still flow: a hook left behind would run freed code here.
    HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, nullptr,
                                nullptr);
    PostMessageW(edit, WM_KEYDOWN, VK_TAB, 0);
    PostMessageW(search, WM_KEYDOWN, VK_RETURN, 0);
    Pump();
    DestroyWindow(edit);
}

TEST_F(FormsearchHostTest, TheFactoryMakesAnUnopenedEngineOfInterface300) {
    const FactoryFn create = Bind<FactoryFn>("DLL_CreateInstance");
    // The pointer starts as a value other than null, so the check after the refused id shows that
    // a failure clears it.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(create(nullptr, 301, &out, 0, 0, 0), VELT_E_NO_INTERFACE);
    EXPECT_EQ(out, nullptr);
    ASSERT_EQ(create(nullptr, 300, &out, 0, 0, 0), VELT_OK);
    ASSERT_NE(out, nullptr);
    auto* engine = static_cast<CVELT_IFindReplace*>(out);
    tagDictionaryRef ref = {};
    const std::string path = Windows(ruLex_);
    ASSERT_EQ(engine->OpenDictionary(path.c_str(), 1049, &ref), 0);
    EXPECT_EQ(ref.langId, 1049);
    // Starts at -1 so that 0 can only come from the listing itself.
    int32_t listed = -1;
    const std::vector<std::string> forms = formtest::ListedForms(engine, "дом", &listed);
    EXPECT_EQ(listed, 0);
    for (const char* form : {"дом", "дома", "домами", "домах"})
        EXPECT_NE(std::find(forms.begin(), forms.end(), form), forms.end()) << form;
    EXPECT_EQ(engine->Close(), 0);
    // A count of 0 shows that the caller held the one reference, so the engine keeps none to
    // itself after Close.
    EXPECT_EQ(engine->Release(), 0u);
}

TEST_F(FormsearchHostTest, TheInterfaceLanguageChoosesTheDialogsTable) {
    const FactoryFn create = Bind<FactoryFn>("DLL_CreateInstance");
    const struct {
        uint16_t language;
        const char* caption;
        const char* find;
    } rows[] = {{0, "Find and replace (all forms)", "&Find"},
                {1049, "Найти и заменить (во всех формах)", "&Найти"},
                {1058, "Знайти й замінити (в усіх формах)", "&Знайти"},
                {1036, "Find and replace (all forms)", "&Find"}}; // no table: English
    for (const auto& row : rows) {
        SCOPED_TRACE(row.language);
        void* out = nullptr;
        ASSERT_EQ(create(nullptr, 300, &out, 0, row.language, 0), VELT_OK);
        auto* engine = static_cast<CVELT_IFindReplace*>(out);
        // The sequence is open, choose the mode, then show; mode 1 gives the caption of the
        // Replace layout.
        ASSERT_EQ(engine->Open(), 0);
        ASSERT_EQ(engine->SetMode(1), 0);
        ASSERT_EQ(engine->ShowDialog(), 0);
        Pump();
        dialog_ = FindDialog();
        ASSERT_NE(dialog_, nullptr);
        EXPECT_EQ(Utf8(Text(dialog_)), row.caption);
        EXPECT_EQ(Field(998), row.find);
        // Close must take the window with it: FindDialog returns the first match on the thread, so
        // a dialog left from one row could be mistaken for the next row's.
        EXPECT_EQ(engine->Close(), 0);
        EXPECT_FALSE(IsWindow(dialog_));
        EXPECT_EQ(engine->Release(), 0u);
    }
}

TEST(FormsearchNoMessageTest, WithoutItsMessageNoEngineIsMade) {
    WordHost host(VELT_FORMSEARCH_NOMESSAGE);
    ASSERT_TRUE(host.Loaded()) << host.LoadError();
    auto init = reinterpret_cast<InitFn>(reinterpret_cast<void*>(host.Export("VeltAddInInit")));
    auto find = reinterpret_cast<ShowFn>(reinterpret_cast<void*>(host.Export("VeltFind")));
    // Init answers 0 even though no engine comes of it, so the failure shows only in the command's
    // 23 and in the absence of a window.
    EXPECT_EQ(init(), 0);
    EXPECT_EQ(find(nullptr, nullptr), 23);
    EXPECT_EQ(FindDialog(), nullptr);
}

} // namespace
