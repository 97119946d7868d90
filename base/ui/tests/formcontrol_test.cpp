// The word-form list control under a real window: its messages and their answers, the table
// layout and form texts, hit testing and painting of cut-off rows, scrolling, clicks in selection
// and check mode with the notifications they post to the parent, the in-place choice list, Copy
// to the clipboard, and a screenshot of a small Russian paradigm saved as a test artefact.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/ui/formcontrol.h"
#include "testsupport/uitest.h"
#include "base/ui/winnames.h"
#include "morph/article.h"
#include "store/charclass/charclass.h"
#include "morph/morftables.h"
#include "morph/template.h"

namespace {

constexpr uint16_t kRussian = 1049;
constexpr int kControlId = 42;
constexpr int32_t kParadigmKey = 7; // 3 columns x 4 rows: cases by number
constexpr int32_t kTwinKey = 9;     // 2 x 2: the head form twice, a prefixed form
constexpr int32_t kTallKey = 11;    // 1 x 30 forms, needs the scroll bar

// Label ids of the test language's labels.
enum : int32_t {
    kSingular,
    kPlural,
    kNominative,
    kGenitive,
    kDative,
    kPrefixNot,
    kCaption,
    kSuffixLong,
    kLabelRows
};

const wchar_t* const kLabelTexts[kLabelRows] = {L"Ед. ч.", L"Мн. ч.", L"Им.", L"Род.",
                                                L"Дат.",   L"не ",    L"Вид", nullptr};

// Label-table items: kind, prefix id, group, suffix id, label id, caption id.
#define EMPTY_CELL 0, -1, 0, -1, -1, -1
#define LABEL(id) 1, -1, 0, -1, id, -1
#define FORM(group) 2, -1, group, -1, -1, -1
const int32_t kLabelTable[] = {
    3,
    0,
    kParadigmKey,
    0,
    3,
    4,
    EMPTY_CELL,
    LABEL(kNominative),
    LABEL(kGenitive),
    LABEL(kDative),
    LABEL(kSingular),
    FORM(0),
    FORM(1),
    FORM(2),
    LABEL(kPlural),
    FORM(3),
    FORM(4),
    FORM(5),
    3,
    0,
    kTwinKey,
    0,
    2,
    2,
    FORM(1000),
    2,
    kPrefixNot,
    5,
    kSuffixLong,
    -1,
    kCaption,
    FORM(1000),
    FORM(5),
    3,
    0,
    kTallKey,
    0,
    1,
    30,
    FORM(0),
    FORM(1),
    FORM(2),
    FORM(3),
    FORM(4),
    FORM(5),
    FORM(6),
    FORM(7),
    FORM(8),
    FORM(9),
    FORM(10),
    FORM(11),
    FORM(12),
    FORM(13),
    FORM(14),
    FORM(15),
    FORM(16),
    FORM(17),
    FORM(18),
    FORM(19),
    FORM(20),
    FORM(21),
    FORM(22),
    FORM(23),
    FORM(24),
    FORM(25),
    FORM(26),
    FORM(27),
    FORM(28),
    FORM(29),
    -1,
    0,
    0,
    0,
    0,
    0,
};
#undef EMPTY_CELL
#undef LABEL
#undef FORM

// A template of the invented test language: the layout above, Russian labels in code page 1251.
class TestTemplate : public CVELT_ITemplate {
public:
    TestTemplate(CVELT_IUnknown* outer, CVELT_IText* text) : CVELT_ITemplate(outer), text_(text) {}
    const int32_t* GetLabelTable() override { return kLabelTable; }
    int32_t GetArticleLabel(_VELT_Article*) override { return kParadigmKey; }
    int32_t BuildLabel(const tagArticleInfo* info) override {
        return info && info->category == 12 ? kTwinKey : -1;
    }
    CVELT_IText* GetLabelText() override { return AddRefed(text_); }
    uint16_t GetLabelLanguage() override { return text_ ? text_->GetLangId() : 0; }
    uint16_t SelectLabelLanguage(uint16_t langId) override {
        return text_ ? text_->SelectLangId(langId) : 0;
    }

protected:
    ~TestTemplate() { ReleaseAndClear(&text_); }

private:
    CVELT_IText* text_;
};

std::string Cp1251(const wchar_t* text) {
    return InCodePage(text, 1251);
}

// The parent records the WM_COMMAND notifications the control posts.
std::vector<std::pair<WPARAM, LPARAM>> g_commands;
LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) g_commands.emplace_back(wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

// Watches the control for a popup menu being shown.
WNDPROC g_controlProc = nullptr;
int g_menusShown = 0;
LRESULT CALLBACK WatchProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITMENUPOPUP) ++g_menusShown;
    return CallWindowProcA(g_controlProc, window, message, wParam, lParam);
}
void CALLBACK EndMenuTimer(HWND, UINT, UINT_PTR, DWORD) {
    EndMenu();
}

class FormControlTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        instance_ = GetModuleHandleW(nullptr);
        ASSERT_EQ(RegisterFormControlClass(instance_), 1);
        WNDCLASSW parentClass = {};
        parentClass.lpfnWndProc = ParentProc;
        parentClass.hInstance = instance_;
        parentClass.lpszClassName = L"FormControlTestParent";
        RegisterClassW(&parentClass);

        for (int i = 0; i < kLabelRows; ++i)
            labels_[i] = kLabelTexts[i] ? Cp1251(kLabelTexts[i]) : std::string(70, 'x');
        for (int i = 0; i < kLabelRows; ++i)
            labelTable_[i] = labels_[i].c_str();
        labelTable_[kLabelRows] = nullptr;
        const uint16_t columns[] = {kRussian, 0};
        CVELT_IText* text = nullptr;
        ASSERT_EQ(CreateText(nullptr, &text, columns, kRussian, labelTable_, kLabelRows), VELT_OK);
        TestTemplate* paradigm = nullptr;
        ASSERT_EQ(NewComponent(&paradigm, nullptr, text), VELT_OK);
        template_ = paradigm;
        CVELT_Char* charClass = nullptr;
        ASSERT_EQ(NewComponent(&charClass, nullptr, kRussian), VELT_OK);
        charClass_ = charClass;
        CVELT_Morf* morf = nullptr;
        ASSERT_EQ(NewComponent(&morf, nullptr), VELT_OK);
        morf_ = morf;

        font_ = MakeTahoma();
        image_ = MakeImage(true);
        unmarked_ = MakeImage(false);
        parent_ = CreateWindowExW(0, L"FormControlTestParent", L"Формы", WS_OVERLAPPEDWINDOW, 20,
                                  20, 480, 260, nullptr, nullptr, instance_, nullptr);
        ASSERT_TRUE(parent_);
        control_ =
            CreateWindowExA(0, kFormControlClassName, "", WS_CHILD | WS_VISIBLE, 10, 10, 420, 150,
                            parent_, reinterpret_cast<HMENU>(kControlId), instance_, nullptr);
        ASSERT_TRUE(control_);
        PumpMessages();
        g_commands.clear();
    }

    void TearDown() override {
        SetKeys(false, false);
        if (parent_) DestroyWindow(parent_);
        PumpMessages();
        ReleaseAndClear(&template_);
        ReleaseAndClear(&charClass_);
        ReleaseAndClear(&morf_);
        DeleteObject(font_);
        DeleteObject(image_);
        DeleteObject(unmarked_);
        UnregisterClassW(L"FormControlTestParent", instance_);
        UnregisterFormControlClass(instance_);
        UiTest::TearDown();
    }

    // A colour bitmap of 10 x 20: the upper half the image, the lower half its mask (white where
    // the cell shows through). Marked: a filled box; unmarked: an empty frame.
    static HBITMAP MakeImage(bool filled) {
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 10, 20);
        ReleaseDC(nullptr, screen);
        HGDIOBJ old = SelectObject(dc, bitmap);
        RECT image = {0, 0, 10, 10}, mask = {0, 10, 10, 20};
        FillRect(dc, &image, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        FillRect(dc, &mask, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        RECT box = {1, 1, 9, 9}, boxMask = {1, 11, 9, 19};
        HBRUSH blue = CreateSolidBrush(RGB(0, 0, 160));
        (filled ? FillRect : FrameRect)(dc, &box, blue);
        (filled ? FillRect : FrameRect)(dc, &boxMask,
                                        static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        DeleteObject(blue);
        SelectObject(dc, old);
        DeleteDC(dc);
        return bitmap;
    }

    // On screen, for what needs focus, a shown menu or pixels. (Showing and hiding a window
    // costs about two seconds under Wine without a window manager, so only those tests do.)
    void Show() {
        ShowWindow(parent_, SW_SHOWNORMAL);
        SetForegroundWindow(parent_);
        PumpUntilActive(parent_);
    }
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return SendMessageA(control_, message, wParam, lParam);
    }
    LRESULT Attach(uint32_t mode = 0, bool withImages = true) {
        FormControlSetup setup = {};
        setup.mode = mode;
        setup.textFont = font_;
        setup.headerFont = font_;
        setup.paradigmTemplate = template_;
        setup.morphology = morf_;
        setup.charClass = charClass_;
        setup.choiceCursor = LoadCursor(nullptr, IDC_HAND);
        setup.markCursor = LoadCursor(nullptr, IDC_CROSS);
        if (withImages) {
            setup.markedImage = setup.selectionImage = image_;
            setup.unmarkedImage = unmarked_;
        }
        return Send(FCM_SETDATA, 0, reinterpret_cast<LPARAM>(&setup));
    }
    LRESULT SetText(int32_t group, const std::string& text) {
        return Send(FCM_SETFORMTEXT, static_cast<WPARAM>(group),
                    reinterpret_cast<LPARAM>(text.c_str()));
    }
    FormControlData* Data() const { return formctl::GetData(control_); }
    FormCell& Cell(int column, int row) const { return *formctl::CellAt(Data(), column, row); }
    bool Selected(int column, int row) const {
        return Data()->selected[column * Data()->rows + row] != 0;
    }
    POINT CellPoint(int column, int row, int dx = -1) const {
        RECT rect;
        formctl::GetCellRect(Data(), column, row, &rect);
        return {dx < 0 ? (rect.left + rect.right) / 2 : rect.left + dx,
                (rect.top + rect.bottom) / 2};
    }
    void Click(POINT point, UINT message = WM_LBUTTONDOWN) {
        Send(message, 0, MAKELPARAM(point.x, point.y));
    }
    void ClickUpDown(POINT point) {
        Click(point, WM_LBUTTONDOWN);
        Click(point, WM_LBUTTONUP);
        PumpMessages();
    }
    static void SetKeys(bool ctrl, bool shift) {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_CONTROL] = ctrl ? 0x80 : 0;
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(keys);
    }
    // The notification codes the parent has received, in order.
    std::vector<UINT> Notifications() {
        PumpMessages();
        std::vector<UINT> codes;
        for (const auto& command : g_commands) {
            EXPECT_EQ(LOWORD(command.first), kControlId);
            EXPECT_EQ(reinterpret_cast<HWND>(command.second), control_);
            codes.push_back(HIWORD(command.first));
        }
        g_commands.clear();
        return codes;
    }
    std::wstring ClipboardText() {
        std::wstring text;
        if (!OpenClipboard(nullptr)) return L"<no clipboard>";
        if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
            if (auto* wide = static_cast<const wchar_t*>(GlobalLock(block))) {
                text = wide;
                GlobalUnlock(block);
            }
        }
        CloseClipboard();
        return text;
    }

    HINSTANCE instance_ = nullptr;
    HWND parent_ = nullptr;
    HWND control_ = nullptr;
    HFONT font_ = nullptr;
    HBITMAP image_ = nullptr;
    HBITMAP unmarked_ = nullptr;
    CVELT_ITemplate* template_ = nullptr;
    CVELT_IChar* charClass_ = nullptr;
    CVELT_IMorf* morf_ = nullptr;
    std::string labels_[kLabelRows];
    const char* labelTable_[kLabelRows + 1] = {};
};

// Registration and answers without data

TEST_F(FormControlTest, RegistrationCountsItsUses) {
    WNDCLASSA info = {};
    EXPECT_TRUE(GetClassInfoA(instance_, kFormControlClassName, &info));
    EXPECT_EQ(info.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW));
    EXPECT_EQ(info.cbWndExtra, static_cast<int>(sizeof(void*)));
    EXPECT_EQ(RegisterFormControlClass(instance_), 1);   // second use
    EXPECT_EQ(UnregisterFormControlClass(instance_), 1); // back to the fixture's use
    EXPECT_TRUE(GetClassInfoA(instance_, kFormControlClassName, &info));
}

TEST_F(FormControlTest, MessagesWithoutDataAnswerAsDocumented) {
    FormControlData* data = Data();
    ASSERT_TRUE(data);
    SetWindowLongPtrA(control_, 0, 0);
    const struct {
        UINT message;
        LRESULT answer;
    } cases[] = {{FCM_SETMODE, 1},        {FCM_SETDATA, 0},     {FCM_SETFONTS, 0},
                 {FCM_SELECTTABLE, 0},    {FCM_SETFORMTEXT, 0}, {FCM_SETFORMMARK, 0},
                 {FCM_SETFORMENABLED, 0}, {FCM_OPENCHOICES, 1}, {FCM_GETCHOICE, -1},
                 {FCM_CLEARTABLE, 0},     {FCM_HASMARKED, 0},   {FCM_SETLANGID, 0},
                 {FCM_SHOWARTICLE, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(Send(c.message), c.answer);
    }
    SetWindowLongPtrA(control_, 0, reinterpret_cast<LONG_PTR>(data));
}

// Layout

TEST_F(FormControlTest, SelectTableLaysOutCellsAndAnswersNewSameOrNone) {
    ASSERT_EQ(Attach(), 1);
    EXPECT_EQ(Data()->formLangId, kRussian); // from the character class
    EXPECT_EQ(Data()->imageWidth, 10);
    EXPECT_GE(Data()->rowHeight, 15);
    EXPECT_EQ(Send(FCM_SELECTTABLE, kParadigmKey), 1);
    ASSERT_EQ(Data()->columns, 3);
    ASSERT_EQ(Data()->rows, 4);
    EXPECT_EQ(Cell(0, 0).kind, FC_CELL_EMPTY);
    EXPECT_EQ(Cell(0, 1).kind, FC_CELL_LABEL);
    EXPECT_EQ(std::string(Cell(0, 1).text), Cp1251(L"Им."));
    EXPECT_EQ(std::string(Cell(2, 0).text), Cp1251(L"Мн. ч."));
    EXPECT_EQ(Cell(2, 3).kind, FC_CELL_FORM);
    EXPECT_EQ(Cell(2, 3).group, 5);
    EXPECT_EQ(Cell(2, 3).enabled, 1);

    ASSERT_EQ(SetText(0, "w"), 1);
    EXPECT_EQ(Send(FCM_SELECTTABLE, kParadigmKey), 2); // same table: the cells are kept
    EXPECT_STREQ(Cell(1, 1).text, "w");
    EXPECT_EQ(Send(FCM_SELECTTABLE, 12345), 0); // not in the template: empty grid
    EXPECT_EQ(Data()->tableKey, -1);
    EXPECT_EQ(Data()->cells, nullptr);
    EXPECT_EQ(Send(FCM_SETFORMTEXT, 0, reinterpret_cast<LPARAM>("w")), 0);
}

TEST_F(FormControlTest, SetDataKeepsTheOldCellsAndSetFontsEmptiesTheGrid) {
    ASSERT_EQ(Attach(), 1);
    ASSERT_EQ(Send(FCM_SELECTTABLE, kParadigmKey), 1);
    ASSERT_EQ(SetText(3, "a"), 1);
    ASSERT_EQ(Attach(), 1);
    EXPECT_EQ(Data()->tableKey, -1);
    ASSERT_TRUE(Data()->cells);
    EXPECT_STREQ(Cell(2, 1).text, "a");

    ASSERT_EQ(Send(FCM_SELECTTABLE, kParadigmKey), 1);
    const HFONT pair[2] = {font_, font_};
    EXPECT_EQ(Send(FCM_SETFONTS, 0, reinterpret_cast<LPARAM>(pair)), 1);
    EXPECT_EQ(Data()->cells, nullptr);

    FormControlSetup noTemplate = {};
    EXPECT_EQ(Send(FCM_SETDATA, 0, reinterpret_cast<LPARAM>(&noTemplate)), 0);
    EXPECT_EQ(Send(FCM_SETDATA, 0, 0), 1); // clears
    EXPECT_EQ(Data()->paradigmTemplate, nullptr);
    EXPECT_EQ(Send(FCM_SELECTTABLE, kParadigmKey), 0); // no index any more
}

TEST_F(FormControlTest, ScrollBarAppearsForTallTablesAndPageDownStopsAtTheEnd) {
    ASSERT_EQ(Attach(), 1);
    ASSERT_EQ(Send(FCM_SELECTTABLE, kTallKey), 1);
    ASSERT_TRUE(Data()->scrollBar);
    const int visible = (Data()->grid.bottom - Data()->grid.top) / Data()->rowHeight;
    ASSERT_GT(visible, 1);
    ASSERT_LT(visible, 15);
    Send(WM_VSCROLL, SB_PAGEDOWN);
    EXPECT_EQ(Data()->firstRow, visible);
    for (int i = 0; i < 10; ++i)
        Send(WM_VSCROLL, SB_PAGEDOWN);
    EXPECT_EQ(Data()->firstRow, 30 - visible);
    EXPECT_EQ(GetScrollPos(Data()->scrollBar, SB_CTL), 30 - visible);
    Send(WM_VSCROLL, SB_LINEUP);
    EXPECT_EQ(Data()->firstRow, 29 - visible);
    Send(WM_VSCROLL, SB_TOP);
    EXPECT_EQ(Data()->firstRow, 0);
    Send(WM_VSCROLL, SB_LINEUP);
    EXPECT_EQ(Data()->firstRow, 0);

    ASSERT_EQ(Send(FCM_SELECTTABLE, kParadigmKey), 1);
    EXPECT_EQ(Data()->scrollBar, nullptr);
}

TEST_F(FormControlTest, ACutOffRowIsNeitherHitNorDrawn) {
    ASSERT_EQ(Attach(), 1);
    ASSERT_EQ(Send(FCM_SELECTTABLE, kTallKey), 1);
    FormControlData* data = Data();
    // Make the last visible row stick out of the grid by a few pixels.
    const int whole = (data->grid.bottom - data->grid.top) / data->rowHeight;
    data->grid.bottom = data->grid.top + whole * data->rowHeight + data->rowHeight / 2;
    int column = -1, row = -1;
    const POINT inside = CellPoint(0, whole - 1);
    EXPECT_TRUE(formctl::HitTestCell(data, inside.x, inside.y, &column, &row));
    EXPECT_EQ(row, whole - 1);
    const POINT cut = {inside.x, data->grid.top + whole * data->rowHeight + 2};
    EXPECT_FALSE(formctl::HitTestCell(data, cut.x, cut.y, &column, &row));

    Surface surface(500, 400, font_);
    RECT all = {0, 0, 500, 400};
    FillRect(surface.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    formctl::DrawFormCell(data, surface.dc(), 0, whole - 1);
    formctl::DrawFormCell(data, surface.dc(), 0, whole);
    EXPECT_EQ(surface.Pixel(inside.x + 60, inside.y), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(surface.Pixel(cut.x + 60, cut.y), RGB(0, 0, 0));
}

// Form texts

TEST_F(FormControlTest, SetFormTextRefusesLongTextsAndDropsPrefixesThatDoNotFit) {
    ASSERT_EQ(Attach(), 1);
    ASSERT_EQ(Send(FCM_SELECTTABLE, kTwinKey), 1);
    const std::string text63(63, 'a');
    EXPECT_EQ(SetText(1000, text63), 1);
    EXPECT_EQ(std::string(Cell(0, 0).text), text63);
    EXPECT_EQ(SetText(1000, std::string(64, 'b')), 0);
    EXPECT_EQ(std::string(Cell(0, 0).text), text63);

    // Cell (0, 1) has the prefix "не " and a 70-byte suffix: both left out together.
    EXPECT_EQ(SetText(5, "x"), 1);
    EXPECT_STREQ(Cell(0, 1).text, "x");
    EXPECT_STREQ(Cell(1, 1).text, "x"); // same group, not a twin, also set
    EXPECT_EQ(SetText(1000, "-"), 1);
    EXPECT_STREQ(Cell(0, 0).text, "-"); // stored as given, drawn as a dash
    EXPECT_EQ(SetText(77, "x"), 0);     // no cell
}

TEST_F(FormControlTest, PrefixIsPutBeforeAFormWhenItFits) {
    labels_[kSuffixLong] = Cp1251(L"ый"); // short now
    labelTable_[kSuffixLong] = labels_[kSuffixLong].c_str();
    ASSERT_EQ(Attach(), 1);
    ASSERT_EQ(Send(FCM_SELECTTABLE, kTwinKey), 1);
    EXPECT_EQ(SetText(5, "бел"), 1);
    EXPECT_EQ(std::string(Cell(0, 1).text), Cp1251(L"не ") + "бел" + Cp1251(L"ый"));
    EXPECT_EQ(SetText(5, "-"), 1);
    EXPECT_STREQ(Cell(0, 1).text, "-"); // a missing form gets neither
}

TEST_F(FormControlTest, HeadFormTextReachesOnlyGroup1000AndItsTwins) {
    ASSERT_EQ(Attach(), 1);
    ASSERT_EQ(Send(FCM_SELECTTABLE, kTwinKey), 1);
    EXPECT_EQ(Send(FCM_SETFORMMARK, 1000, 1), 1);
    EXPECT_EQ(Cell(1, 0).mark, 1); // the twin follows
    EXPECT_EQ(SetText(1000, "head"), 1);
    EXPECT_STREQ(Cell(0, 0).text, "head");
    EXPECT_STREQ(Cell(1, 0).text, "head");
    EXPECT_STREQ(Cell(1, 1).text, "");
    EXPECT_EQ(Send(FCM_SETFORMENABLED, 1000, 0), 1);
    EXPECT_EQ(Cell(1, 0).enabled, 0);
    EXPECT_EQ(Send(FCM_HASMARKED, 5), 0);
    EXPECT_EQ(Send(FCM_HASMARKED, 1000), 1);
    EXPECT_EQ(Send(FCM_HASMARKED, static_cast<WPARAM>(-1)), 1);
    EXPECT_EQ(Send(FCM_SETFORMMARK, 42, 1), 0);
    EXPECT_EQ(Send(FCM_SETMODE, 0), 1); // resets marks and enabled states
    EXPECT_EQ(Cell(1, 0).mark, 0);
    EXPECT_EQ(Cell(1, 0).enabled, 1);
    EXPECT_EQ(Send(FCM_HASMARKED, static_cast<WPARAM>(-1)), 0);
}

TEST_F(FormControlTest, FillingStartsAtThePendingCell) {
    ASSERT_EQ(Attach(), 1);
    ASSERT_EQ(Send(FCM_SELECTTABLE, kTwinKey), 1);
    Data()->pending = &Cell(1, 1); // group 5, after (0, 1) in reading order
    EXPECT_EQ(SetText(5, "y"), 1);
    EXPECT_STREQ(Cell(1, 1).text, "y");
    EXPECT_STREQ(Cell(0, 1).text, ""); // before the pending cell: not visited
    Data()->pending = nullptr;
}

TEST_F(FormControlTest, ChangeTrackingFlagsOnlyReplacedTexts) {
    ASSERT_EQ(Attach(FC_MODE_TRACKCHANGES), 1);
    ASSERT_EQ(Send(FCM_SELECTTABLE, kParadigmKey), 1);
    SetText(0, "one");
    EXPECT_EQ(Cell(1, 1).changed, 0); // was empty
    SetText(0, "one");
    EXPECT_EQ(Cell(1, 1).changed, 0); // same text
    SetText(0, "two");
    EXPECT_EQ(Cell(1, 1).changed, 1);
    // Twins keep the flag: the second cell of the head form is not set over again.
    ASSERT_EQ(Send(FCM_SELECTTABLE, kTwinKey), 1);
    SetText(1000, "one");
    SetText(1000, "two");
    EXPECT_EQ(Cell(0, 0).changed, 1);
    EXPECT_EQ(Cell(1, 0).changed, 1);
    ASSERT_EQ(Send(FCM_SELECTTABLE, kParadigmKey), 1);
    SetText(0, "one");
    ASSERT_EQ(Send(FCM_SETMODE, 0), 1);
    SetText(0, "three");
    EXPECT_EQ(Cell(1, 1).changed, 0); // not tracked any more
}

TEST_F(FormControlTest, ShowArticleWithoutClassesShowsTheWordAsHeadForm) {
    ASSERT_EQ(Attach(), 1);
    _VELT_Article article = {};
    strcpy(article.word, "word");
    EXPECT_EQ(Send(FCM_SHOWARTICLE, 0, reinterpret_cast<LPARAM>(&article)), 1);
    EXPECT_EQ(Data()->tableKey, kTwinKey); // BuildLabel of category 12
    EXPECT_STREQ(Cell(0, 0).text, "word"); // form 0 is not in this table, the head form is
    EXPECT_STREQ(Cell(1, 0).text, "word");
    EXPECT_EQ(Send(FCM_SHOWARTICLE, 0, 0), 0);

    // An article with classes takes its table from the template; a morphology without tables
    // makes no forms, so the table stays selected with empty form cells and the answer is 0.
    article.classCount = 1;
    article.classes[0] = 1;
    EXPECT_EQ(Send(FCM_SHOWARTICLE, 0, reinterpret_cast<LPARAM>(&article)), 0);
    EXPECT_EQ(Data()->tableKey, kParadigmKey);
    EXPECT_STREQ(Cell(1, 1).text, "");

    FormControlSetup noMorphology = {};
    noMorphology.paradigmTemplate = template_;
    ASSERT_EQ(Send(FCM_SETDATA, 0, reinterpret_cast<LPARAM>(&noMorphology)), 1);
    article.classCount = 0;
    EXPECT_EQ(Send(FCM_SHOWARTICLE, 0, reinterpret_cast<LPARAM>(&article)), 0);
}

TEST_F(FormControlTest, SetLangIdAnswersThePreviousOne) {
    ASSERT_EQ(Attach(), 1);
    EXPECT_EQ(Send(FCM_SETLANGID, 1058), kRussian);
    EXPECT_EQ(Send(FCM_SETLANGID, kRussian), 1058);
}

// Selection mode

TEST_F(FormControlTest, SelectionClicksWithCtrlAndShiftRanges) {
    ASSERT_EQ(Attach(FC_MODE_SELECT), 1);
    ASSERT_EQ(Send(FCM_SELECTTABLE, kParadigmKey), 1);
    auto selectedCells = [&] {
        std::vector<int> numbers;
        for (int n = 0; n < 12; ++n)
            if (Data()->selected[n]) numbers.push_back(n);
        return numbers;
    };
    // Shift without an anchor selects just the cell.
    SetKeys(false, true);
    Click(CellPoint(1, 2));
    EXPECT_EQ(selectedCells(), std::vector<int>({6}));
    SetKeys(false, false);
    Click(CellPoint(1, 1));
    EXPECT_EQ(selectedCells(), std::vector<int>({5}));
    SetKeys(true, false);
    Click(CellPoint(2, 3));
    EXPECT_EQ(selectedCells(), std::vector<int>({5, 11}));
    // Shift from the anchor (2, 3) back to (1, 2): column-major numbers 6 to 11.
    SetKeys(false, true);
    Click(CellPoint(1, 2));
    EXPECT_EQ(selectedCells(), std::vector<int>({6, 7, 8, 9, 10, 11}));
    // Forward from (1, 2) through the next column from its row 0.
    Click(CellPoint(2, 1));
    EXPECT_EQ(selectedCells(), std::vector<int>({6, 7, 8, 9}));
    // Ctrl and Shift together: only Shift counts.
    SetKeys(true, true);
    Click(CellPoint(2, 2));
    EXPECT_EQ(selectedCells(), std::vector<int>({9, 10}));
    SetKeys(false, false);
    EXPECT_TRUE(Notifications().empty()); // selection mode posts nothing
}

TEST_F(FormControlTest, RightClickShowsTheMenuOnlyOnASelectedCell) {
    Show();
    ASSERT_EQ(Attach(FC_MODE_SELECT), 1);
    ASSERT_EQ(Send(FCM_SELECTTABLE, kParadigmKey), 1);
    SetText(0, "form");
    g_controlProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(control_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchProc)));
    g_menusShown = 0;
    const UINT_PTR timer = SetTimer(nullptr, 0, 300, EndMenuTimer); // closes a shown menu
    const POINT text = CellPoint(1, 1, Data()->imageWidth + 3);
    Click(text, WM_RBUTTONDOWN);
    EXPECT_EQ(g_menusShown, 0);
    Click(text);
    Click(text, WM_RBUTTONDOWN);
    EXPECT_EQ(g_menusShown, 1);
    KillTimer(nullptr, timer);
    SetWindowLongPtrA(control_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_controlProc));
}

// Copy

TEST_F(FormControlTest, CopyPutsTheSelectedTextsOnTheClipboard) {
    ASSERT_EQ(Attach(FC_MODE_SELECT), 1);
    ASSERT_EQ(Send(FCM_SELECTTABLE, kParadigmKey), 1);
    SetText(0, Cp1251(L"стол"));
    SetText(3, Cp1251(L"столы"));
    SetText(1, "ab");

    Click(CellPoint(1, 1));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    Send(WM_COMMAND, FC_COMMAND_COPY, 0);
    EXPECT_EQ(ClipboardText(), L"стол"); // one cell: no TAB, no line feed

    // Two cells of one row: each padded to its column's longest text (the label "Мн. ч." in the
    // second column), then a TAB; a line feed after the last selected column.
    SetKeys(true, false);
    Click(CellPoint(2, 1));
    SetKeys(false, false);
    Send(WM_COMMAND, FC_COMMAND_COPY, 0);
    EXPECT_EQ(ClipboardText(), L"стол\tстолы \t\n");

    // Two rows of one column: after the line feed the walk goes on through the columns of the
    // table, so the unselected columns give empty fields with their TABs.
    Click(CellPoint(1, 1));
    SetKeys(true, false);
    Click(CellPoint(1, 2));
    SetKeys(false, false);
    size_t size = 0;
    ASSERT_EQ(formctl::BuildCopyText(Data(), nullptr, &size), 1);
    std::vector<char> text(size + 1);
    ASSERT_EQ(formctl::BuildCopyText(Data(), text.data(), &size), 1);
    EXPECT_EQ(std::string(text.data()), Cp1251(L"стол") + "\t\n\t\tab  \t\n");
    EXPECT_EQ(size, strlen(text.data()) + 1);

    // Nothing selected: nothing copied, the clipboard stays as it was.
    Send(FCM_CLEARTABLE);
    Send(FCM_SELECTTABLE, kParadigmKey);
    EXPECT_EQ(formctl::BuildCopyText(Data(), nullptr, &size), 0);
    Send(WM_COMMAND, FC_COMMAND_COPY, 0);
    EXPECT_EQ(ClipboardText(), L"стол\tстолы \t\n");
}

// Check mode

TEST_F(FormControlTest, CheckModeClicksToggleMarksAndRequestChoices) {
    ASSERT_EQ(Attach(), 1);
    ASSERT_EQ(Send(FCM_SELECTTABLE, kParadigmKey), 1);
    SetText(4, "ab");
    const POINT image = CellPoint(2, 2, 3);
    ClickUpDown(image);
    EXPECT_EQ(Cell(2, 2).mark, 1);
    EXPECT_EQ(Notifications(), std::vector<UINT>({4 | FCN_MARKSET}));
    EXPECT_EQ(GetCapture(), nullptr);
    ClickUpDown(image);
    EXPECT_EQ(Cell(2, 2).mark, 0);
    EXPECT_EQ(Notifications(), std::vector<UINT>({4 | FCN_MARKCLEARED}));

    // Just right of the image, within 50 pixels, the short text still counts as the text.
    const POINT text = CellPoint(2, 2, Data()->imageWidth + 45);
    ClickUpDown(text);
    EXPECT_EQ(Notifications(), std::vector<UINT>({4 | FCN_CHOICEREQUEST}));
    EXPECT_EQ(Data()->pending, &Cell(2, 2));

    // A disabled form's text does nothing; its image still toggles the mark.
    Send(FCM_SETFORMENABLED, 4, 0);
    ClickUpDown(text);
    EXPECT_TRUE(Notifications().empty());
    ClickUpDown(image);
    EXPECT_EQ(Notifications(), std::vector<UINT>({4 | FCN_MARKSET}));
    // Far right of the text and off any form: nothing.
    ClickUpDown(CellPoint(2, 2, Data()->imageWidth + 80));
    ClickUpDown(CellPoint(0, 1));
    EXPECT_TRUE(Notifications().empty());
    // A button release without the press (no capture) is ignored.
    Click(image, WM_LBUTTONUP);
    EXPECT_TRUE(Notifications().empty());
}

TEST_F(FormControlTest, ChoiceListSetsTheFormAndCutsLongChoicesTo63Bytes) {
    Show();
    ASSERT_EQ(Attach(), 1);
    ASSERT_EQ(Send(FCM_SELECTTABLE, kParadigmKey), 1);
    SetText(1, "first");
    ClickUpDown(CellPoint(1, 2, Data()->imageWidth + 5));
    ASSERT_EQ(Notifications(), std::vector<UINT>({1 | FCN_CHOICEREQUEST}));

    const std::string longChoice(100, 'z');
    const FormChoice choices[] = {
        {"first", 10, nullptr}, {longChoice.c_str(), 20, nullptr}, {nullptr, 0, nullptr}};
    EXPECT_EQ(Send(FCM_OPENCHOICES, 1, reinterpret_cast<LPARAM>(choices)), 1);
    HWND list = Data()->choiceList;
    ASSERT_TRUE(list);
    EXPECT_EQ(Data()->choiceCount, 2);
    EXPECT_EQ(SendMessageA(list, CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), 0); // the current text
    EXPECT_EQ(SendMessageA(list, CB_GETLBTEXTLEN, 1, 0), 63);
    char item[64] = {};
    SendMessageA(list, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(item));
    EXPECT_EQ(std::string(item), std::string(63, 'z'));
    EXPECT_TRUE(GetPropA(list, "LPFCD_HI") || GetPropA(list, "LPFCD_LO"));
    PumpMessages(); // the items are painted through the control

    // Picking the long entry: the form gets its (cut) text and the parent hears of it.
    SendMessageA(list, CB_SETCURSEL, 1, 0);
    Send(WM_COMMAND, MAKEWPARAM(0, CBN_SELENDOK), reinterpret_cast<LPARAM>(list));
    EXPECT_EQ(std::string(Cell(1, 2).text), std::string(63, 'z'));
    EXPECT_EQ(Send(FCM_GETCHOICE), 20);
    EXPECT_EQ(Notifications(), std::vector<UINT>({1 | FCN_CHOICEMADE}));
    // Picking the one already shown still reports it.
    Send(WM_COMMAND, MAKEWPARAM(0, CBN_SELENDOK), reinterpret_cast<LPARAM>(list));
    EXPECT_EQ(Notifications(), std::vector<UINT>({1 | FCN_CHOICEMADE}));

    // Losing the focus closes the list; the combo box goes after the posted WM_CLOSE.
    SetFocus(parent_);
    EXPECT_EQ(Data()->choiceList, nullptr);
    EXPECT_EQ(Data()->pending, nullptr);
    PumpMessages();
    EXPECT_FALSE(IsWindow(list));
}

TEST_F(FormControlTest, ChoiceListClosesOnTableChangeAndShowsTheCaption) {
    Show();
    ASSERT_EQ(Attach(), 1);
    ASSERT_EQ(Send(FCM_SELECTTABLE, kTwinKey), 1);
    const FormChoice choices[] = {{"-", 1, nullptr}, {nullptr, 0, nullptr}};
    EXPECT_EQ(Send(FCM_OPENCHOICES, 5, reinterpret_cast<LPARAM>(choices)), 1);
    HWND list = Data()->choiceList;
    ASSERT_TRUE(list);
    ASSERT_TRUE(Data()->choiceCaption); // cell (0, 1) has a caption
    char caption[32] = {};
    GetWindowTextA(Data()->choiceCaption, caption, sizeof(caption));
    EXPECT_EQ(std::string(caption), Cp1251(L"Вид"));
    EXPECT_EQ(Data()->pending, &Cell(0, 1));
    EXPECT_EQ(Send(FCM_OPENCHOICES, 77, reinterpret_cast<LPARAM>(choices)), 1); // no cell
    EXPECT_EQ(Data()->choiceList, list);
    EXPECT_EQ(Send(FCM_SELECTTABLE, kParadigmKey), 1);
    EXPECT_EQ(Data()->choiceList, nullptr);
    EXPECT_EQ(Data()->choiceCaption, nullptr);
    PumpMessages();
    EXPECT_FALSE(IsWindow(list));
}

// The paradigm on screen, saved as a test artefact.

bool SaveWindowBitmap(HWND window, const std::string& path, int* inkPixels) {
    RECT client;
    GetClientRect(window, &client);
    const int width = client.right, height = client.bottom;
    HDC windowDc = GetDC(window);
    HDC memory = CreateCompatibleDC(windowDc);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height; // bottom-up, as BMP files keep it
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, windowDc, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* pixels = static_cast<const uint32_t*>(bits);
    const uint32_t windowColour = GetSysColor(COLOR_WINDOW);
    const uint32_t windowBgr =
        ((windowColour & 0xFF) << 16) | (windowColour & 0xFF00) | ((windowColour >> 16) & 0xFF);
    *inkPixels = 0;
    for (int i = 0; i < width * height; ++i)
        if ((pixels[i] & 0xFFFFFF) != windowBgr) ++*inkPixels;

    BITMAPFILEHEADER file = {};
    const DWORD imageSize = static_cast<DWORD>(width * height * 4);
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    file.bfSize = file.bfOffBits + imageSize;
    bool written = false;
    if (FILE* out = fopen(path.c_str(), "wb")) {
        written = fwrite(&file, sizeof(file), 1, out) == 1 &&
                  fwrite(&info.bmiHeader, sizeof(info.bmiHeader), 1, out) == 1 &&
                  fwrite(bits, imageSize, 1, out) == 1;
        fclose(out);
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, windowDc);
    return written;
}

TEST_F(FormControlTest, ParadigmWithCyrillicLabelsIsPaintedAndSaved) {
    Show();
    ASSERT_EQ(Attach(), 1);
    ASSERT_EQ(Send(FCM_SELECTTABLE, kParadigmKey), 1);
    const wchar_t* forms[] = {L"стол", L"стола", L"столу", L"столы", L"столов", L"столам"};
    for (int group = 0; group < 6; ++group)
        ASSERT_EQ(SetText(group, Cp1251(forms[group])), 1);
    Send(FCM_SETFORMMARK, 0, 1);
    RedrawWindow(control_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    PumpMessages();

    // The Cyrillic labels render: the label cell shows glyphs, not an empty or one-box line.
    RECT label;
    formctl::GetCellRect(Data(), 0, 1, &label);
    HDC dc = GetDC(control_);
    int ink = 0;
    for (int y = label.top; y < label.bottom; ++y)
        for (int x = label.left; x < label.right; ++x)
            if (GetPixel(dc, x, y) != GetSysColor(COLOR_WINDOW)) ++ink;
    ReleaseDC(control_, dc);
    EXPECT_GT(ink, 20);

    // The cursor over the image is the mark cursor, over the text the choice cursor.
    auto cursorAt = [&](POINT point) {
        ClientToScreen(control_, &point);
        SetCursorPos(point.x, point.y);
        EXPECT_EQ(Send(WM_SETCURSOR, reinterpret_cast<WPARAM>(control_), HTCLIENT), 1);
        return GetCursor();
    };
    EXPECT_EQ(cursorAt(CellPoint(1, 1, 3)), LoadCursor(nullptr, IDC_CROSS));
    EXPECT_EQ(cursorAt(CellPoint(1, 1, Data()->imageWidth + 5)), LoadCursor(nullptr, IDC_HAND));
    EXPECT_EQ(cursorAt(CellPoint(0, 1)), LoadCursor(nullptr, IDC_ARROW));

    char folder[MAX_PATH] = {};
    GetTempPathA(sizeof(folder), folder);
    const std::string path = std::string(folder) + "velt_formcontrol_paradigm.bmp";
    int inkPixels = 0;
    ASSERT_TRUE(SaveWindowBitmap(control_, path, &inkPixels)) << path;
    EXPECT_GT(inkPixels, 200);
    RecordProperty("screenshot", path);
    printf("screenshot: %s\n", path.c_str());
}

} // namespace
