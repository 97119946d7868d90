// Property sheets: the header and page records handed to the platform (through a recorder), the
// page procedure's notification table, and real sheets under Wine (8-bit Cyrillic tab titles in
// a UTF-16 sheet, the tab font and one row of tabs, a refused apply and a refused
// cancel keeping the sheet open). Every sheet is closed by its timer, a watchdog cancels it.
#include "base/ui/propsheet.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "testsupport/screenshot.h"
#include "base/ui/tests/testresources.h"
#include "testsupport/uitest.h"
#include "testsupport/faultseam.h"

// <windows.h> names PropertySheetA or W "PropertySheet"; the suite keeps the plain name.
#undef PropertySheet

namespace {

// Russian text fits code page 1251 and Greek text 1253, and neither page holds the other's
// letters, so a conversion under the wrong language changes the text and fails the comparison.
const wchar_t kRussianTitle[] = L"Словарь";
const wchar_t kGreekTitle[] = L"Λεξικό";
const wchar_t kCaption[] = L"Свойства словаря";

// A page whose handlers return preset answers and log their names in the order they are called. A
// test thus steers the sheet from outside and afterwards checks which handlers ran. The answers
// start at 1, which permits the action; a test sets 0 to refuse it, even while the sheet is
// running.
class ScriptedPage : public DL_PropertyPage {
public:
    explicit ScriptedPage(UINT id = IDD_TEST_PAGE) : DL_PropertyPage(id) {}
    int setActive = 1;
    int killActive = 1;
    int apply = 1;
    int queryCancel = 1;
    std::vector<std::string> calls;
    std::function<void(ScriptedPage&)> onActive;

    int OnSetActive() override {
        calls.push_back("setactive");
        if (onActive) onActive(*this);
        return setActive;
    }
    int OnKillActive() override {
        calls.push_back("killactive");
        return killActive;
    }
    int OnApply() override {
        calls.push_back("apply");
        return apply;
    }
    void OnReset() override { calls.push_back("reset"); }
    int OnQueryCancel() override {
        calls.push_back("querycancel");
        return queryCancel;
    }
    LRESULT OnHelp(HWND, HELPINFO*) override {
        calls.push_back("help");
        return 0;
    }
};

// What the platform was handed.
struct Handed {
    int calls = 0;
    // A shallow copy: its pointers still lead to the memory of the sheet that made the call.
    // Caption and titles are therefore copied as strings while the call runs.
    PROPSHEETHEADERW header = {};
    std::wstring caption;
    std::vector<PropSheetPageRecord> pages;
    std::vector<std::wstring> titles;
};
Handed g_handed;

// Takes the place of the platform's wide call: it copies what it is given, shows no window and
// returns at once. The 42 is a marker; a test that gets it back from DoModal knows the platform's
// result was passed on unchanged.
INT_PTR RecordSheetW(const PROPSHEETHEADERW* header) {
    ++g_handed.calls;
    g_handed.header = *header;
    // A null caption is stored as an empty string, since a std::wstring must not be built from a
    // null pointer.
    g_handed.caption = header->pszCaption ? header->pszCaption : L"";
    // The records lie in one array, so indexing steps by the size of PropSheetPageRecord. With no
    // pages the pointer may be null, as the loop then reads nothing.
    const auto* pages = reinterpret_cast<const PropSheetPageRecord*>(header->ppsp);
    for (UINT i = 0; i < header->nPages; ++i) {
        g_handed.pages.push_back(pages[i]);
        // The title pointer counts only when the flag is set, so it is not read otherwise. The
        // text behind it is UTF-16 despite the field's type, hence the cast.
        g_handed.titles.push_back((pages[i].dwFlags & PSP_USETITLE)
                                      ? reinterpret_cast<const wchar_t*>(pages[i].pszTitle)
                                      : L"(none)");
    }
    return 42;
}

class PropertySheet : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The recording is global; without this, the call count and the page lists of one test
        // would run on into the next.
        g_handed = {};
    }
    void TearDown() override {
        // The recorder must not outlive its test: the tests that show real sheets install no calls
        // of their own.
        SetPropertySheetCalls({});
        UiTest::TearDown();
    }
};

// A title or caption set in one character set must be readable in the other. The LANGID picks the
// code page: 1032 gives 1253 and 1049 gives 1251.
TEST_F(PropertySheet, TitlesAndCaptionsKeepBothCharacterSets) {
    ScriptedPage page;
    page.SetTitle(InCodePage(kGreekTitle, 1253).c_str(), 1032);
    EXPECT_EQ(std::wstring(page.GetTitleW()), kGreekTitle);
    page.SetTitleW(kRussianTitle, 1049);
    EXPECT_EQ(std::string(page.GetTitle()), InCodePage(kRussianTitle, 1251));
    // LANGID 0 is the page's window LANGID.
    page.SetUiLangId(1032);
    // Without a LANGID argument the title takes the 1032 just set on the page, so the 8-bit copy
    // is expected in 1253 and not in the 1251 of the title before.
    page.SetTitleW(kGreekTitle);
    EXPECT_EQ(std::string(page.GetTitle()), InCodePage(kGreekTitle, 1253));
    page.SetTitleFromResource(IDS_TEST_GREETING, 1049);
    EXPECT_EQ(std::wstring(page.GetTitleW()), L"Привет");
    // Null removes the title in both forms: the getters return null afterwards, not an empty
    // string.
    page.SetTitle(nullptr);
    EXPECT_EQ(page.GetTitle(), nullptr);
    EXPECT_EQ(page.GetTitleW(), nullptr);

    DL_PropertySheet sheet(nullptr);
    sheet.SetCaptionFromResource(IDS_TEST_CANCEL, 1049);
    EXPECT_EQ(std::wstring(sheet.GetCaptionW()), L"Отмена");
    sheet.SetCaption(InCodePage(kCaption, 1251).c_str(), 1049);
    EXPECT_EQ(std::wstring(sheet.GetCaptionW()), kCaption);
    sheet.SetCaptionW(nullptr);
    EXPECT_EQ(sheet.GetCaption(), nullptr);
}

TEST_F(PropertySheet, TheHeaderAndPageRecordsHandedToThePlatform) {
    SetPropertySheetCalls({nullptr, RecordSheetW});
    // Never shown; it only supplies a real handle to compare with the header's parent.
    HWND owner = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
    ScriptedPage russian;
    russian.SetTitle(InCodePage(kRussianTitle, 1251).c_str(), 1049);
    // The page in the middle has another template and no title, so a wrong order, or a title flag
    // carried over from its neighbour, shows up in the records.
    ScriptedPage untitled(IDD_TEST_EDIT);
    ScriptedPage greek;
    greek.SetTitleW(kGreekTitle, 1032);
    DL_PropertySheet sheet(owner);
    sheet.SetCaption(InCodePage(kCaption, 1251).c_str(), 1049);
    EXPECT_EQ(sheet.AddPage(&russian), 1);
    EXPECT_EQ(sheet.AddPage(&untitled), 1);
    EXPECT_EQ(sheet.AddPage(&greek), 1);
    // A null page is refused with 0 and leaves no gap: the header below still counts three pages.
    EXPECT_EQ(sheet.AddPage(nullptr), 0);
    EXPECT_EQ(sheet.DoModal(), 42);

    ASSERT_EQ(g_handed.calls, 1);
    const PROPSHEETHEADERW& header = g_handed.header;
    // The full size of the structure in a 64-bit build, as are the 104 bytes of each page record
    // below; a 32-bit build would give other numbers.
    EXPECT_EQ(header.dwSize, 96u);
    EXPECT_EQ(header.dwFlags, 0x108u);
    EXPECT_EQ(header.hwndParent, owner);
    EXPECT_EQ(header.pfnCallback, &DL_PropertySheet::SheetCallback);
    EXPECT_EQ(header.hInstance, nullptr);
    EXPECT_EQ(header.nStartPage, 0u);
    EXPECT_EQ(g_handed.caption, kCaption);
    ASSERT_EQ(header.nPages, 3u);
    EXPECT_EQ(g_handed.titles, (std::vector<std::wstring>{kRussianTitle, L"(none)", kGreekTitle}));
    const UINT templates[] = {IDD_TEST_PAGE, IDD_TEST_EDIT, IDD_TEST_PAGE};
    const DL_PropertyPage* objects[] = {&russian, &untitled, &greek};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const PropSheetPageRecord& record = g_handed.pages[i];
        EXPECT_EQ(record.dwSize, 104u);
        EXPECT_EQ(record.dwFlags, i == 1 ? 0u : static_cast<DWORD>(PSP_USETITLE));
        EXPECT_EQ(record.hInstance, GetModuleHandleW(nullptr));
        EXPECT_EQ(record.pszTemplate, MAKEINTRESOURCEA(templates[i]));
        EXPECT_EQ(record.pfnDlgProc, &DL_PropertyPage::PageProc);
        // The record carries the address of its page object, which is how the shared static page
        // procedure can find the page it serves.
        EXPECT_EQ(record.lParam, reinterpret_cast<LPARAM>(objects[i]));
        EXPECT_EQ(record.pfnCallback, nullptr);
        EXPECT_EQ(record.hbmHeader, nullptr);
    }
    // The pages' own records are unchanged.
    EXPECT_EQ(russian.GetPageRecord().dwFlags, 0u);

    // No pages: the platform is called with none.
    g_handed = {};
    DL_PropertySheet empty(nullptr);
    EXPECT_EQ(empty.DoModal(), 42);
    EXPECT_EQ(g_handed.calls, 1);
    EXPECT_EQ(g_handed.header.nPages, 0u);
    EXPECT_EQ(g_handed.header.ppsp, nullptr);
    EXPECT_EQ(g_handed.caption, L"");
    DestroyWindow(owner);
}

TEST_F(PropertySheet, PageRecordsThatCannotBeAllocatedShowNothing) {
    SetPropertySheetCalls({nullptr, RecordSheetW});
    ScriptedPage page;
    DL_PropertySheet sheet(nullptr);
    sheet.AddPage(&page);
    // Starts at a value other than the expected -1, so only DoModal can make the check pass.
    INT_PTR result = 0;
    {
        // The fault is armed for this block alone: adding the page before it and the expectations
        // after it may allocate memory themselves.
        velt::test::ArmedFaults armed(faultseam::Seam::Allocation, 1, true);
        result = sheet.DoModal();
    }
    EXPECT_EQ(result, -1);
    // The failure must end DoModal before the platform is called, not after it was given an
    // incomplete array.
    EXPECT_EQ(g_handed.calls, 0);
}

TEST_F(PropertySheet, ThePageProcedureAnswersTheNotificationTable) {
    // Written to DWLP_MSGRESULT before each row. None of the real answers is 77, so finding it
    // afterwards proves that the procedure left the slot alone.
    const LONG_PTR kUntouched = 77;
    struct Row {
        const char* name;
        UINT code;
        int answer; // what the handler answers
        INT_PTR returned;
        LONG_PTR result; // left in DWLP_MSGRESULT
        const char* call;
    };
    // The returned value says whether the notification was handled; the answer itself goes into
    // DWLP_MSGRESULT. Refusals differ by code: a handler's 0 becomes -1 for setactive but 1 for
    // killactive. A permitted cancel returns 0 and writes nothing.
    const Row rows[] = {
        {"setactive yes", static_cast<UINT>(PSN_SETACTIVE), 1, 1, 0, "setactive"},
        {"setactive no", static_cast<UINT>(PSN_SETACTIVE), 0, 1, -1, "setactive"},
        {"killactive yes", static_cast<UINT>(PSN_KILLACTIVE), 1, 1, 0, "killactive"},
        {"killactive no", static_cast<UINT>(PSN_KILLACTIVE), 0, 1, 1, "killactive"},
        {"apply yes", static_cast<UINT>(PSN_APPLY), 1, 1, PSNRET_NOERROR, "apply"},
        {"apply no", static_cast<UINT>(PSN_APPLY), 0, 1, PSNRET_INVALID_NOCHANGEPAGE, "apply"},
        {"reset", static_cast<UINT>(PSN_RESET), 0, 1, 0, "reset"},
        {"help", static_cast<UINT>(PSN_HELP), 0, 1, 0, ""},
        {"querycancel yes", static_cast<UINT>(PSN_QUERYCANCEL), 1, 0, kUntouched, "querycancel"},
        // A refusal is left where the sheet reads it.
        {"querycancel no", static_cast<UINT>(PSN_QUERYCANCEL), 0, 1, TRUE, "querycancel"},
        {"other", static_cast<UINT>(PSN_WIZNEXT), 0, 0, kUntouched, ""},
        {"control", static_cast<UINT>(NM_CLICK), 0, 0, kUntouched, ""},
    };
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr,
                                  nullptr, nullptr);
    ScriptedPage page;
    // Creates the page window directly, without a sheet, passing the page's record as the creation
    // parameter. The two checks that follow expect the page to know its window and the window to
    // hold the page in DWLP_USER.
    HWND window = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_TEST_PAGE),
                                     parent, &DL_PropertyPage::PageProc,
                                     reinterpret_cast<LPARAM>(&page.GetPageRecord()));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(page.GetHwnd(), window);
    EXPECT_EQ(GetWindowLongPtrW(window, DWLP_USER), reinterpret_cast<LONG_PTR>(&page));
    // Not centred: the template's place in the parent.
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    ScreenToClient(parent, &origin);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        page.calls.clear();
        // All four answers are set alike, since just the handler reached by the row's code reads
        // its own; the call log shows which one that was.
        page.setActive = page.killActive = page.apply = page.queryCancel = row.answer;
        SetWindowLongPtrW(window, DWLP_MSGRESULT, kUntouched);
        NMHDR header = {parent, 0, row.code};
        EXPECT_EQ(
            DL_PropertyPage::PageProc(window, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header)),
            row.returned);
        EXPECT_EQ(GetWindowLongPtrW(window, DWLP_MSGRESULT), row.result);
        EXPECT_EQ(page.calls,
                  *row.call ? std::vector<std::string>{row.call} : std::vector<std::string>{});
    }

    // Help reaches its handler and answers 1; OK and Cancel of the page do nothing.
    page.calls.clear();
    HELPINFO help = {};
    help.cbSize = sizeof help;
    EXPECT_EQ(DL_PropertyPage::PageProc(window, WM_HELP, 0, reinterpret_cast<LPARAM>(&help)), 1);
    EXPECT_EQ(page.calls, std::vector<std::string>{"help"});
    SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(page.GetHwnd(), window);

    // Destroying the parent destroys the page window with it, and the page must then drop its
    // handle.
    DestroyWindow(parent);
    EXPECT_EQ(page.GetHwnd(), nullptr);
    // The window gone, nothing leads to the page.
    EXPECT_EQ(DL_PropertyPage::PageProc(window, WM_NOTIFY, 0, 0), 0);
}

// Drives a running sheet from a thread timer: each tick runs the next step once the sheet has
// its window; a watchdog cancels it.
struct SheetDriver {
    DL_PropertySheet* sheet = nullptr;
    std::vector<std::function<void(HWND)>> steps;
    // Index of the step to run; it equals the number of steps once all have run, which RunSheet
    // checks at the end.
    size_t next = 0;
    DWORD started = 0;
    bool timedOut = false;
};
SheetDriver* g_driver = nullptr;

// Runs inside the sheet's own message loop. Ticks that come before the window exists are passed
// over, and each later tick runs a single step, so messages posted by one step can be handled
// before the next looks at the outcome.
void CALLBACK DriveSheet(HWND, UINT, UINT_PTR timer, DWORD) {
    SheetDriver& d = *g_driver;
    HWND window = d.sheet->GetHwnd();
    // The unsigned difference stays right when the tick count wraps around. Ten seconds are about
    // 250 ticks of 40 ms.
    if (GetTickCount() - d.started > 10000) {
        d.timedOut = true;
        KillTimer(nullptr, timer);
        if (window) PostMessageW(window, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        return;
    }
    if (!window || d.next >= d.steps.size()) return;
    // The index moves on before the step is called, so a tick arriving while the step pumps
    // messages cannot run the same step again.
    d.steps[d.next++](window);
    // After the last step the timer stops, and the watchdog with it. The last step must therefore
    // close the sheet, or DoModal would not return.
    if (d.next >= d.steps.size()) KillTimer(nullptr, timer);
}

// Shows the sheet and returns DoModal's result once the steps have closed it. The driver lives on
// this stack frame and is reached through the global pointer, so one sheet can be driven at a
// time.
INT_PTR RunSheet(DL_PropertySheet& sheet, std::vector<std::function<void(HWND)>> steps) {
    SheetDriver driver;
    driver.sheet = &sheet;
    driver.steps = std::move(steps);
    driver.started = GetTickCount();
    g_driver = &driver;
    // With no window given, the system chooses the timer's id, and the callback stops the timer by
    // the id it receives.
    SetTimer(nullptr, 0, 40, DriveSheet);
    const INT_PTR result = sheet.DoModal();
    g_driver = nullptr;
    EXPECT_FALSE(driver.timedOut);
    // A sheet that closes early leaves steps unrun; their captured results would then be mere
    // initial values.
    EXPECT_EQ(driver.next, driver.steps.size());
    return result;
}

// The screenshot's name: the test's.
std::string TestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

// Reads up to 63 characters of a tab's label. The buffer starts zeroed, so a tab that does not
// exist gives an empty string.
std::wstring TabText(HWND tab, int index) {
    wchar_t text[64] = {};
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 64;
    SendMessageW(tab, TCM_GETITEMW, index, reinterpret_cast<LPARAM>(&item));
    return text;
}

TEST_F(PropertySheet, ACyrillicTabTitleInAUnicodeSheet) {
    HFONT font = MakeTahoma(-14);
    ScriptedPage russian;
    russian.SetTitle(InCodePage(kRussianTitle, 1251).c_str(), 1049);
    ScriptedPage greeting(IDD_TEST_EDIT);
    greeting.SetTitleFromResource(IDS_TEST_GREETING, 1049);
    // Offered only once the sheet is open; it must be refused with 0 and leave the page count at
    // 2.
    ScriptedPage late;
    DL_PropertySheet sheet(nullptr);
    sheet.SetCaption(InCodePage(kCaption, 1251).c_str(), 1049);
    sheet.tabFont = font;
    sheet.AddPage(&russian);
    sheet.AddPage(&greeting);

    std::vector<std::wstring> tabs;
    HFONT tabFont = nullptr;
    // All bits set, so the check for a single row of tabs fails if the first step never stored the
    // real style.
    LONG tabStyle = -1;
    bool unicode = false;
    std::wstring caption;
    int lateAdded = -1;
    const INT_PTR result =
        RunSheet(sheet, {[&](HWND window) {
                             HWND tab = PropSheet_GetTabControl(window);
                             // Leaves this step only, not the test; the values below then keep
                             // their initial state and fail the later checks.
                             ASSERT_NE(tab, nullptr);
                             unicode = IsWindowUnicode(window) != FALSE;
                             tabs = {TabText(tab, 0), TabText(tab, 1)};
                             tabFont = reinterpret_cast<HFONT>(SendMessageW(tab, WM_GETFONT, 0, 0));
                             tabStyle = GetWindowLongW(tab, GWL_STYLE);
                             wchar_t text[64] = {};
                             GetWindowTextW(window, text, 64);
                             caption = text;
                             lateAdded = sheet.AddPage(&late);
                         },
                         [](HWND) {}, [](HWND) {},
                         [&](HWND window) {
                             // The two empty steps before this one let two more ticks pass, about
                             // 80 ms, so the sheet can paint before its image is saved.
                             EXPECT_TRUE(SaveWindowImage(window, ScreenshotPath(TestName())));
                             PropSheet_PressButton(window, PSBTN_OK);
                         }});
    EXPECT_GT(result, 0);
    EXPECT_TRUE(unicode);
    EXPECT_EQ(tabs, (std::vector<std::wstring>{kRussianTitle, L"Привет"}));
    // Only the beginning of the window text is compared.
    EXPECT_EQ(caption.find(kCaption), 0u) << "caption";
    EXPECT_EQ(tabFont, font);
    EXPECT_EQ(tabStyle & TCS_MULTILINE, 0);
    EXPECT_EQ(lateAdded, 0);
    EXPECT_EQ(sheet.GetPageCount(), 2);
    EXPECT_EQ(sheet.GetHwnd(), nullptr);
    // OK applied the shown page; its record went to the platform only as a copy.
    EXPECT_NE(std::find(russian.calls.begin(), russian.calls.end(), "apply"), russian.calls.end());
    // The tab control uses this font while the sheet is open, so it is deleted only after DoModal
    // has returned.
    DeleteObject(font);
}

TEST_F(PropertySheet, ARefusedApplyOrCancelKeepsTheSheetOpen) {
    ScriptedPage page;
    page.apply = 0;
    page.queryCancel = 0;
    DL_PropertySheet sheet(nullptr);
    sheet.AddPage(&page);
    bool openAfterOk = false;
    bool openAfterCancel = false;
    const INT_PTR result =
        RunSheet(sheet, {[](HWND window) { PropSheet_PressButton(window, PSBTN_OK); },
                         [&](HWND window) {
                             // The press of the step before was only posted, so its effect can be
                             // seen a tick later at the earliest. A refused apply must leave the
                             // window visible here.
                             openAfterOk = IsWindowVisible(window) != FALSE;
                             PropSheet_PressButton(window, PSBTN_CANCEL);
                         },
                         [&](HWND window) {
                             openAfterCancel = IsWindowVisible(window) != FALSE;
                             // Permits the cancel from now on; while the page refuses, neither
                             // button can close the sheet.
                             page.queryCancel = 1;
                             PropSheet_PressButton(window, PSBTN_CANCEL);
                         }});
    EXPECT_TRUE(openAfterOk);
    EXPECT_TRUE(openAfterCancel);
    // A sheet closed by Cancel gives 0, while the one closed by OK in the test above gives a
    // positive value.
    EXPECT_EQ(result, 0);
    EXPECT_NE(std::find(page.calls.begin(), page.calls.end(), "apply"), page.calls.end());
    // One question for the refused cancel and one for the permitted; the press of OK asks none.
    EXPECT_EQ(std::count(page.calls.begin(), page.calls.end(), std::string("querycancel")), 2);
}

} // namespace
