// Dialog 2016 run modally with the wide dialog call, as on every NT 5 and later, and driven
// through its controls: the Russian texts, "25 %" and the previews, each mode and each size
// chosen, a typed size, OK and Cancel.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testsupport/dialogscript.h"
#include "testsupport/screenshot.h"
#include "word/summary/controls/controls.h"
#include "word/summary/summaryoptions.h"

namespace {

using summaryoptions::SummaryOptions;

// Each test runs the modal dialog on a SummaryOptions record, and a step called while the dialog
// is open works its controls, copies what it sees into the test's locals and closes it by posting
// a button press. When Run returns, the dialog is gone and the test compares the locals and the
// record. The fixture registers the radio button class first, because a dialog whose template uses
// an unknown class cannot be created, and hands over the four mode pictures.
constexpr const char* kModeBitmaps[] = {"SUM_HIGHLIGHT", "SUM_HIDDEN", "SUM_TOP", "SUM_NEW"};
// The index is the mode, here and in the names above: mode 2 is control 2004.
constexpr int kModeIds[] = {2002, 2003, 2004, 2005};

// At most 255 characters are read and a longer text is cut. The zeroed buffer gives an empty
// string for a control that does not exist.
std::wstring Text(HWND dialog, int id) {
    wchar_t text[256] = {};
    GetDlgItemTextW(dialog, id, text, 256);
    return text;
}

class OptionsDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        instance_ = GetModuleHandleW(nullptr);
        ASSERT_TRUE(RegisterBmpRadioButtonClass(instance_));
        for (int i = 0; i < 4; ++i)
            bitmaps_[i] = LoadBitmapA(instance_, kModeBitmaps[i]);
        SetOptionsDialogBitmaps(bitmaps_);
    }
    static void TearDownTestSuite() {
        // The dialog's pictures are withdrawn before they are deleted, so it is not left with
        // handles to deleted bitmaps.
        SetOptionsDialogBitmaps(nullptr);
        for (HBITMAP b : bitmaps_)
            DeleteObject(b);
        UnregisterBmpRadioButtonClass(instance_);
    }

    // Runs the dialog with the steps, then answers its result.
    INT_PTR Run(SummaryOptions* record, std::vector<std::function<bool(HWND)>> steps) {
        velt::test::DialogScript script;
        script.caption = L"Автореферат";
        script.steps = std::move(steps);
        // DialogBoxParamW blocks until the dialog ends, so the call is handed over as a function
        // to be run together with the steps. The script and the record live on the callers'
        // stacks, which is enough because the call returns only after the dialog has closed.
        const INT_PTR result = velt::test::RunDialogScript(&script, 20000, 30, [&] {
            return DialogBoxParamW(instance_, MAKEINTRESOURCEW(2016), nullptr, MainDlgProc,
                                   reinterpret_cast<LPARAM>(record));
        });
        EXPECT_FALSE(script.timedOut);
        return result;
    }

    static HINSTANCE instance_;
    static HBITMAP bitmaps_[4];
};
HINSTANCE OptionsDialog::instance_ = nullptr;
HBITMAP OptionsDialog::bitmaps_[4] = {};

// The click is posted, not sent, so the step returns before the dialog handles it and closes.
// wParam and lParam are those of a real click. The constant true serves as the step's own answer.
bool Press(HWND dialog, int id) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    return true;
}

TEST_F(OptionsDialog, OpensWithItsTextsTheFirstModeAndAQuarter) {
    SummaryOptions record{};
    record.handle = 0xDEAD; // no engine: statistics of zeros
    std::wstring texts[6];
    LRESULT checks[4] = {};
    UINT box = 0;
    // All texts and checks are copied here, while the controls still exist; after Run there is
    // nothing left to ask.
    const INT_PTR result = Run(&record, {[&](HWND d) {
        texts[0] = Text(d, 2001);
        texts[1] = Text(d, 2201);
        texts[2] = Text(d, 2204);
        texts[3] = Text(d, IDOK);
        texts[4] = Text(d, 2012);
        wchar_t caption[64] = {};
        GetWindowTextW(d, caption, 64);
        texts[5] = caption;
        for (int i = 0; i < 4; ++i)
            checks[i] = SendDlgItemMessageW(d, kModeIds[i], AS_RB_GETCHECK, 0, 0);
        box = IsDlgButtonChecked(d, 2301);
        return Press(d, IDOK);
    }});
    EXPECT_EQ(result, 1);
    EXPECT_EQ(texts[0], L"ВЕЛТ проанализировала документ и сделала выборку ключевых слов и фраз.");
    EXPECT_EQ(texts[1], L"25 %");
    EXPECT_EQ(texts[2], L"0 слов в 0 предложениях");
    EXPECT_EQ(texts[3], L"Сделать");
    EXPECT_EQ(texts[4], L"&Сделать текст документа скрытым, кроме текста автореферата");
    EXPECT_EQ(texts[5], L"Автореферат");
    EXPECT_EQ(checks[0], 1);
    EXPECT_EQ(checks[1] + checks[2] + checks[3], 0);
    EXPECT_EQ(box, static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(record.confirmed, 1);
    EXPECT_EQ(record.mode, 0);
    // The preset text "25 %" is read back as the number 25 with the percent unit.
    EXPECT_EQ(record.size, 25u);
    EXPECT_EQ(record.unit, summaryoptions::kPercent);
    // With box 2301 checked the flags are 3, and the next test, which unchecks it, gets 1: the box
    // accounts for the 2.
    EXPECT_EQ(record.flags, 3);
}

TEST_F(OptionsDialog, EachModeClickedIsTheRecordsMode) {
    for (int mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(mode);
        // A new record for each mode keeps a value from the previous round from passing the check.
        SummaryOptions record{};
        Run(&record, {[&](HWND d) {
            // The press selects the button at once, so OK can follow without a release.
            SendDlgItemMessageW(d, kModeIds[mode], WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
            CheckDlgButton(d, 2301, BST_UNCHECKED);
            return Press(d, IDOK);
        }});
        EXPECT_EQ(record.mode, mode);
        EXPECT_EQ(record.flags, 1);
    }
}

TEST_F(OptionsDialog, SizesChosenOrTypedAreRead) {
    // An item is an index in the list: item 3 must give 500 words. Typed text needs no exact
    // spelling: the shortened "ПРЕДЛ" in capitals means sentences, and the English "perc" means
    // percent. Text without a number gives size 0 in percent.
    const struct {
        int item; // -1: typed
        const wchar_t* typed;
        uint32_t size;
        int32_t unit;
    } cases[] = {
        {0, nullptr, 10, summaryoptions::kSentences},
        {3, nullptr, 500, summaryoptions::kWords},
        {7, nullptr, 100, summaryoptions::kPercent},
        {-1, L"7 ПРЕДЛ", 7, summaryoptions::kSentences},
        {-1, L"30 perc", 30, summaryoptions::kPercent},
        {-1, L"нет", 0, summaryoptions::kPercent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        SummaryOptions record{};
        Run(&record, {[&](HWND d) {
            HWND list = GetDlgItem(d, 2201);
            if (c.item >= 0) {
                // CB_SETCURSEL does not notify the parent, so the message a user's choice would
                // cause is sent by hand.
                SendMessageW(list, CB_SETCURSEL, c.item, 0);
                SendMessageW(d, WM_COMMAND, MAKEWPARAM(2201, CBN_SELCHANGE),
                             reinterpret_cast<LPARAM>(list));
            } else {
                SetWindowTextW(list, c.typed);
                // This stands for the user's typing. It is sent, so the dialog has handled the new
                // text before OK is posted.
                SendMessageW(d, WM_COMMAND, MAKEWPARAM(2201, CBN_EDITCHANGE),
                             reinterpret_cast<LPARAM>(list));
            }
            return Press(d, IDOK);
        }});
        EXPECT_EQ(record.size, c.size);
        EXPECT_EQ(record.unit, c.unit);
        // OK confirms even when no number could be read and the size is 0.
        EXPECT_EQ(record.confirmed, 1);
    }
}

TEST_F(OptionsDialog, CancelClearsTheWholeRecord) {
    SummaryOptions record{};
    // The fields start with values other than 0, so the zeros below show that Cancel cleared them.
    record.handle = 7;
    record.mode = 2;
    record.size = 40;
    record.confirmed = 1;
    EXPECT_EQ(Run(&record, {[&](HWND d) { return Press(d, IDCANCEL); }}), 0);
    EXPECT_EQ(record.handle, 0u);
    EXPECT_EQ(record.mode, 0);
    EXPECT_EQ(record.size, 0u);
    EXPECT_EQ(record.unit, 0);
    EXPECT_EQ(record.flags, 0);
    EXPECT_EQ(record.confirmed, 0);
    EXPECT_EQ(record.stats.sentences + record.stats.words + record.stats.characters, 0u);
}

// One screenshot per mode: the selection frame moves with the mode, so the four images differ,
// and only the selected picture carries the caption-coloured frame.
TEST_F(OptionsDialog, EachModeShowsItsSelectionFrame) {
    std::vector<std::string> images;
    std::vector<std::vector<COLORREF>> frames;
    SummaryOptions record{};
    Run(&record, {[&](HWND d) {
        for (int mode = 0; mode < 4; ++mode) {
            SendDlgItemMessageW(d, kModeIds[mode], WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
            const std::string path = ScreenshotPath("summary_options_mode" + std::to_string(mode));
            EXPECT_TRUE(SaveWindowImage(d, path));
            // The file is read as binary, so the comparison below works on the exact bytes of the
            // image.
            std::ifstream in(path, std::ios::binary);
            images.emplace_back(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
            std::vector<COLORREF> frame;
            for (int id : kModeIds) {
                HWND button = GetDlgItem(d, id);
                HDC dc = GetDC(button);
                // This point lies on the selection frame of a 56 by 66 button and has the caption
                // colour while the button is selected. It is read from the screen as it stands,
                // with no repaint asked for here.
                frame.push_back(GetPixel(dc, 7, 30));
                ReleaseDC(button, dc);
            }
            frames.push_back(frame);
        }
        return Press(d, IDOK);
    }});
    // The loops below index four entries, so the test stops here if there are fewer.
    ASSERT_EQ(images.size(), 4u);
    const COLORREF caption = GetSysColor(COLOR_ACTIVECAPTION);
    for (int mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(mode);
        EXPECT_GT(images[mode].size(), 1000u);
        // Each image is compared with the earlier ones, which covers all six pairs once.
        for (int other = 0; other < mode; ++other)
            EXPECT_NE(images[mode], images[other]);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(frames[mode][i] == caption, i == mode) << i;
    }
    // The modes were clicked in order within one dialog, so the last one is what OK stores.
    EXPECT_EQ(record.mode, 3);
}

} // namespace
