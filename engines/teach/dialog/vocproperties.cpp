/*
 * Shows the statistics of a user dictionary in a modal sheet with a single page. ShowVocProperties
 * checks the call, builds page and sheet as local objects and answers VELT_OK however the sheet
 * was closed. The page's constructor copies the path, name and statistics out of the call;
 * OnInitDialog turns those copies into texts once the controls exist. One font made here serves
 * both the sheet and the page, so it has to outlive them.
 */
#include "engines/teach/dialog/vocproperties.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <cwchar>

#include "base/langid.h"
#include "base/sysutil.h"
#include "base/ui/drawing.h"
#include "base/ui/module.h"
#include "base/ui/resources.h"
#include "base/ui/sysfont.h"
#include "engines/teach/dialog/teachids.h"
#include "engines/teach/dialog/vocdialogs.h"

namespace {

// The 8-bit text in the code page of the LANGID as UTF-16.
std::wstring Wide(const char* text, uint16_t langId) {
    // Language 0, and a language for which no code page is found, both fall to the system's ANSI
    // page.
    const UINT page = langId ? GetAnsiCodePageOfLangId(langId) : CP_ACP;
    wchar_t out[MAX_PATH] = {};
    MultiByteToWideChar(page ? page : CP_ACP, 0, text, -1, out, MAX_PATH);
    return out;
}

// The last part of a path.
const char* FileNameOf(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
    return name;
}

} // namespace

tagVELTErrorCode ShowVocProperties(const VocMasterDialogCall& call) {
    // The display name is not required: without one the page falls back to the file name.
    if (!call.master || !call.descriptor || !call.descriptor->path || !call.info)
        return VELT_E_BAD_ARGUMENT;
    const uint16_t ui = call.master->UiLangId();
    HMODULE module = GetModuleInstance();
    HFONT sheetFont = CreateDefaultDialogFont(ui);
    {
        // The block ends the sheet and then the page before their font is deleted below.
        CVocPropertyPage page(call, sheetFont);
        page.SetTitleFromResource(IDS_VOC_GENERAL, ui, module);
        DL_PropertySheet sheet(static_cast<HWND>(call.owner));
        sheet.SetCaptionFromResource(IDS_VOC_PROPERTIES_CAPTION, ui, module);
        sheet.tabFont = sheetFont;
        sheet.AddPage(&page);
        (void)sheet.DoModal(); // the sheet only shows: its outcome changes nothing
    }
    if (sheetFont) DeleteObject(sheetFont);
    return VELT_OK;
}

CVocPropertyPage::CVocPropertyPage(const VocMasterDialogCall& call, HFONT sheetFont)
    : DL_PropertyPage(IDD_VOC_PROPERTIES), uiLangId_(call.master->UiLangId()),
      dialogFont_(static_cast<HFONT>(call.master->UiFont())), sheetFont_(sheetFont) {
    std::memcpy(&info_, call.info, sizeof info_);
    type_ = call.descriptor->type;
    // A type left to the file is settled by the class found in the statistics. With any other
    // class type_ stays as it is, and the page shows the dictionary as plain.
    if (type_ == velt::kVocTypeFromFile) {
        if (info_.infoClass == VELT_INFO_MORPHOLOGICAL)
            type_ = velt::kVocTypeMorphological;
        else if (info_.infoClass == VELT_INFO_WORD_LIST)
            type_ = velt::kVocTypeWordList;
    }
    // Both copies are cut to MAX_PATH - 1 characters and terminated. Without a name name_ stays
    // empty, which OnInitDialog tests.
    std::snprintf(path_, sizeof path_, "%s", call.descriptor->path);
    if (call.descriptor->name) std::snprintf(name_, sizeof name_, "%s", call.descriptor->name);
    SetUiLangId(uiLangId_);
}

CVocPropertyPage::~CVocPropertyPage() {
    // STM_SETICON does not hand the icon over to the control, so the page frees it.
    if (icon_) DestroyIconHandle(icon_);
}

void CVocPropertyPage::SetText(int control, const wchar_t* text) {
    SetDlgItemTextW(GetHwnd(), control, text);
}

void CVocPropertyPage::FormatDate(int32_t year, int32_t month, int32_t day, uint16_t uiLangId,
                                  wchar_t* text, int size) {
    text[0] = L'\0';
    // Dates that were not filled in, such as 0-0-0, end here with the empty text set above.
    if (year <= 0 || month < 1 || month > 12 || day < 1 || day > 31) return;
    SYSTEMTIME date = {};
    date.wYear = static_cast<WORD>(year);
    date.wMonth = static_cast<WORD>(month);
    date.wDay = static_cast<WORD>(day);
    if (GetDateFormatW(MAKELCID(uiLangId, SORT_DEFAULT), DATE_LONGDATE, &date, nullptr, text,
                       size) > 0)
        return;
    // The fallback when Windows cannot format the date for this language; it follows the C
    // runtime's locale instead. A tm counts years from 1900 and months from 0, so 9 March 2004
    // becomes 104, 2, 9.
    std::tm parts = {};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    // The buffer's content is undefined when wcsftime answers 0, so it is emptied again.
    if (std::wcsftime(text, static_cast<size_t>(size), L"%#x", &parts) == 0) text[0] = L'\0';
}

INT_PTR CVocPropertyPage::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    HWND window = GetHwnd();
    // A font without the interface language's letters gives way to the sheet's.
    HFONT font = dialogFont_;
    if (IsWindowUnicode(window) && sheetFont_ && (!font || !IsTrueTypeFont(font)))
        font = sheetFont_;
    if (font) SetFontOnChildren(window, font);
    if (!DL_PropertyPage::OnInitDialog(wParam, lParam)) return 0;
    HMODULE module = GetModuleInstance();

    // A display name is read in the interface language's code page. The file name taken in its
    // place goes through the ANSI call, like the path below.
    if (name_[0])
        SetText(IDC_VOC_DISPLAY_NAME, Wide(name_, uiLangId_).c_str());
    else
        SetDlgItemTextA(window, IDC_VOC_DISPLAY_NAME, FileNameOf(path_));
    SetDlgItemTextA(window, IDC_VOC_PATH, path_);
    wchar_t number[32];
    // A negative count is shown as 0.
    std::swprintf(number, 32, L"%d", info_.wordCount < 0 ? 0 : info_.wordCount);
    SetText(IDC_VOC_COUNT, number);
    const struct {
        int control;
        UINT text;
    } labels[] = {{IDC_VOC_PATH_LABEL, IDS_VOC_PATH},
                  {IDC_VOC_TYPE_LABEL, IDS_VOC_TYPE},
                  {IDC_VOC_LANGUAGE_LABEL, IDS_VOC_LANGUAGE},
                  {IDC_VOC_COUNT_LABEL, IDS_VOC_WORD_COUNT},
                  {IDC_VOC_DATE_LABEL, IDS_VOC_MODIFIED}};
    for (const auto& label : labels)
        SetVocText(window, label.control, label.text, uiLangId_, module);

    wchar_t date[128];
    FormatDate(info_.fileInfo.year, info_.fileInfo.month, info_.fileInfo.day, uiLangId_, date, 128);
    SetText(IDC_VOC_DATE, date);

    const bool morphological = type_ == velt::kVocTypeMorphological;
    SetVocText(window, IDC_VOC_TYPE_TEXT,
               morphological ? IDS_VOC_TYPE_MORPHOLOGICAL : IDS_VOC_TYPE_PLAIN, uiLangId_, module);
    icon_ = LoadIconResource(morphological ? IDI_VOC_MORPHOLOGICAL : IDI_VOC_PLAIN, module);
    if (icon_)
        SendDlgItemMessageW(window, IDC_VOC_TYPE_ICON, STM_SETICON, reinterpret_cast<WPARAM>(icon_),
                            0);

    // The language identifier is the low word; with 0 there the language text is not set.
    const uint16_t language = static_cast<uint16_t>(info_.langId & 0xFFFF);
    if (language != 0) {
        char16_t name[128] = {};
        const int64_t length = GetLanguageDisplayNameW(language, 6, name, 128, uiLangId_);
        std::wstring shown;
        if (length > 0 && name[0])
            shown.assign(reinterpret_cast<const wchar_t*>(name));
        else
            shown = std::to_wstring(language); // a language without a name is its number
        SetText(IDC_VOC_LANGUAGE, shown.c_str());
        HWND box = ::GetDlgItem(window, IDC_VOC_LANGUAGE_BOX);
        SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
        SendMessageW(box, CB_SETCURSEL, 0, 0);
    }
    // The language is read from the text control; the box holding the same name is disabled and
    // hidden whether or not a language is known.
    HWND box = ::GetDlgItem(window, IDC_VOC_LANGUAGE_BOX);
    EnableWindow(box, FALSE);
    ShowWindow(box, SW_HIDE);
    return 1;
}
