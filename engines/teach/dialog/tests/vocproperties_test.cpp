// The properties sheet of a user dictionary as the manager shows it: a timer reads the page's
// texts on the shown sheet and cancels it.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <prsht.h>

#include <fstream>
#include <string>

#include "testsupport/screenshot.h"
#include "engines/teach/dialog/teachids.h"
#include "testsupport/editorplayer.h"
#include "engines/teach/dialog/vocproperties.h"
#include "store/writers/scratch.h"
#include "testsupport/winepath.h"

namespace {

// Returns at most 259 characters, and an empty string when the page has no such control.
std::wstring Text(HWND page, int id) {
    wchar_t text[260] = {};
    GetDlgItemTextW(page, id, text, 260);
    return text;
}

// Filled while the sheet is on the screen and compared after it has closed, when its controls no
// longer exist.
struct PageTexts {
    std::wstring name, path, type, language, count, date, pathLabel;
    bool icon = false;
    bool boxHidden = false;
};

class VocPropertiesTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (master_) master_->Release();
    }
    // The pointer is cleared between the release and the new creation. If creation fails, TearDown
    // then finds null and does not release the old master a second time.
    void MakeMaster(uint16_t ui) {
        if (master_) master_->Release();
        master_ = nullptr;
        VocMasterParams params = {};
        ASSERT_EQ(CreateVocMaster(nullptr, &master_, 0x0419, ui, &params), VELT_OK);
    }
    // Runs the call with the sheet's page read (and, with a name, saved as a screenshot).
    template <typename Call> PageTexts Read(Call call, const char* screenshot = nullptr) {
        // Filled by reference from the step below, which runs inside the call's modal loop. By the
        // time the call returns the texts are complete.
        PageTexts texts;
        const tagVELTErrorCode result = editorplayer::Run(
            [&](HWND sheet) {
                // The controls belong to the page, a child window of the sheet, so looking them up
                // on the sheet itself would find nothing.
                HWND page =
                    reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
                texts.name = Text(page, IDC_VOC_DISPLAY_NAME);
                texts.path = Text(page, IDC_VOC_PATH);
                texts.type = Text(page, IDC_VOC_TYPE_TEXT);
                texts.language = Text(page, IDC_VOC_LANGUAGE);
                texts.count = Text(page, IDC_VOC_COUNT);
                texts.date = Text(page, IDC_VOC_DATE);
                texts.pathLabel = Text(page, IDC_VOC_PATH_LABEL);
                texts.icon = SendDlgItemMessageW(page, IDC_VOC_TYPE_ICON, STM_GETICON, 0, 0) != 0;
                // IsWindowVisible also depends on the parents. It is asked while the sheet is
                // shown, so a hidden result is about the box and not about a sheet not yet on the
                // screen.
                texts.boxHidden = !IsWindowVisible(GetDlgItem(page, IDC_VOC_LANGUAGE_BOX));
                if (screenshot) {
                    editorplayer::Settle(400);
                    EXPECT_TRUE(SaveWindowImage(sheet, ScreenshotPath(screenshot)));
                }
                // Posted so that the step can return before the sheet closes. Cancelling is the
                // normal end here, and the call is still expected to return VELT_OK.
                PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
            },
            call);
        EXPECT_EQ(result, VELT_OK);
        return texts;
    }

    CSYS_IVocMaster* master_ = nullptr;
    velt::test::ScratchDir dir_;
};

// Feeds a descriptor and ready statistics straight to ShowVocProperties and compares the page. The
// cases cover a given name, a name taken from the path, a type taken from the statistics, and a
// language that has no display name.
TEST_F(VocPropertiesTest, ThePageShowsTheDictionaryInTheInterfaceLanguage) {
    struct Case {
        const char* what;
        const char* name;
        // Zero leaves the type to infoClass of the statistics: the Russian case has type 0 and
        // infoClass 1, and must show the morphological text.
        uint32_t type;
        int32_t infoClass;
        uint16_t language;
        uint16_t ui;
        const wchar_t* shownName;
        const wchar_t* typeText;
        const wchar_t* languageText; // none: a display name, not the number
        const wchar_t* pathLabel;
        const wchar_t* month;
    } const cases[] = {
        {"named morphological", "Special words", 1, 1, 0x0419, 0x0409, L"Special words",
         L"Morphological Dictionary", nullptr, L"Path:", L"March"},
        {"no name: the file name with its extension", nullptr, 2, 2, 0x0419, 0x0409, L"user.dic",
         L"Non-morphological Dictionary", nullptr, L"Path:", L"March"},
        {"type from the statistics, Russian interface", "\xD1\xEB\xEE\xE2\xE0", 0, 1, 0x0419,
         0x0419, L"\x0421\x043B\x043E\x0432\x0430",
         L"\x041C\x043E\x0440\x0444\x043E\x043B\x043E"
         L"\x0433\x0438\x0447\x0435\x0441\x043A\x0438\x0439 "
         L"\x0441\x043B\x043E\x0432\x0430\x0440\x044C",
         nullptr, L"\x041F\x0443\x0442\x044C:", L"\x043C\x0430\x0440\x0442\x0430"},
        {"a language without a display name", nullptr, 1, 1, 0x03FE, 0x0409, L"user.dic",
         L"Morphological Dictionary", L"1022", L"Path:", L"March"},
    };
    // The test does not create this file. The values compared below come from the descriptor and
    // the statistics filled in here.
    const std::string path = "C:\\dictionaries\\user.dic";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeMaster(c.ui);
        velt::tagVocDescriptor voc = {};
        voc.size = sizeof voc;
        voc.path = path.c_str();
        voc.name = c.name;
        voc.type = c.type;
        tagVocStatInfo info = {};
        info.infoClass = c.infoClass;
        info.wordCount = 1234;
        info.langId = c.language;
        // The date is 5 March 2024. Just the year and the month name are looked for later, because
        // the order and the separators depend on the date format of the language.
        info.fileInfo.year = 2024;
        info.fileInfo.month = 3;
        info.fileInfo.day = 5;
        const VocMasterDialogCall call = {static_cast<CSYS_VocMaster*>(master_), &voc, &info,
                                          nullptr, 0};
        const PageTexts texts = Read([&] { return ShowVocProperties(call); });
        EXPECT_EQ(texts.name, c.shownName);
        EXPECT_EQ(texts.path, L"C:\\dictionaries\\user.dic");
        EXPECT_EQ(texts.type, c.typeText);
        EXPECT_EQ(texts.count, L"1234");
        EXPECT_EQ(texts.pathLabel, c.pathLabel);
        EXPECT_NE(texts.date.find(L"2024"), std::wstring::npos) << texts.date.c_str();
        EXPECT_NE(texts.date.find(c.month), std::wstring::npos) << texts.date.c_str();
        // A language text is given where the number itself is expected: 0x03FE has to appear as
        // 1022. For 0x0419 the display name may differ between systems, so it is enough that the
        // text is not empty and is not 1049.
        if (c.languageText) {
            EXPECT_EQ(texts.language, c.languageText);
        } else {
            EXPECT_FALSE(texts.language.empty());
            EXPECT_NE(texts.language, std::to_wstring(c.language));
        }
        EXPECT_TRUE(texts.icon);
        EXPECT_TRUE(texts.boxHidden);
    }
}

// Goes through the master's VocProperty with no statistics and type 0, so the count and the type
// have to be found from the file. The three lines must give a count of 3 and the non-morphological
// type.
TEST_F(VocPropertiesTest, TheManagerReadsTheStatisticsItselfWithoutThem) {
    VocMasterEnvironment environment = {};
    environment.properties = &ShowVocProperties;
    // VocProperty reaches the sheet through this global environment, so it is set before the call
    // and cleared after it, to keep later tests from seeing it.
    SetVocMasterEnvironment(&environment);
    MakeMaster(0x0409);
    const std::string list = Windows(dir_.file("words.txt"));
    // The temporary stream closes the file at the end of the statement, so the three words are on
    // disk before they are counted.
    std::ofstream(list, std::ios::binary) << "alpha\r\nbeta\r\ngamma\r\n";
    velt::tagVocDescriptor voc = {};
    voc.size = sizeof voc;
    voc.path = list.c_str();
    voc.type = 0; // found from the file
    const PageTexts texts = Read([&] { return master_->VocProperty(&voc, nullptr, nullptr); });
    SetVocMasterEnvironment(nullptr);
    EXPECT_EQ(texts.name, L"words.txt");
    EXPECT_EQ(texts.count, L"3");
    EXPECT_EQ(texts.type, L"Non-morphological Dictionary");
}

// Shows the same made-up dictionary in English and in Russian and saves a picture of each sheet.
// The texts are not compared here; Read still checks that the image was saved and that the call
// succeeded.
TEST_F(VocPropertiesTest, VocPropertiesScreenshots) {
    const std::string path = "C:\\dictionaries\\user.voc";
    for (const uint16_t ui : {uint16_t{0x0409}, uint16_t{0x0419}}) {
        MakeMaster(ui);
        velt::tagVocDescriptor voc = {};
        voc.size = sizeof voc;
        voc.path = path.c_str();
        // No name is set, so the sheet has to fall back on the file name, as the test of the
        // page's texts checks.
        voc.type = 1;
        tagVocStatInfo info = {};
        info.infoClass = 1;
        info.wordCount = 1234;
        info.langId = 0x0419;
        info.fileInfo = {};
        info.fileInfo.year = 2024;
        info.fileInfo.month = 3;
        info.fileInfo.day = 5;
        const VocMasterDialogCall call = {static_cast<CSYS_VocMaster*>(master_), &voc, &info,
                                          nullptr, 0};
        Read([&] { return ShowVocProperties(call); },
             ui == 0x0419 ? "VocProperties_Russian" : "VocProperties_English");
    }
}

} // namespace
