/*
 * Sets window texts in the interface language, draws the dictionary name label and answers context
 * help for two editors, one of a dictionary and one of a word list. A help request goes from
 * ShowVocEditorHelp to VocEditorHelpTopic, which looks the control up in a constant table. Nothing
 * is kept between calls: bitmap, font and help file name come from the caller.
 */
#include "engines/teach/dialog/vocdialogs.h"

#include "base/ui/controls.h"
#include "base/ui/drawing.h"
#include "base/ui/resources.h"
#include "engines/teach/dialog/teachdialog.h"
#include "engines/teach/dialog/teachids.h"

namespace {

constexpr UINT kContentsTopic = 1006;
constexpr UINT kHtmlHelpContext = 15;
// A COLORREF is 0x00BBGGRR, so this is red 0, green 128, blue 128, a teal.
constexpr COLORREF kLabelBitmapBackground = 0x808000;

struct HelpRow {
    int control;
    UINT topic;
    int editors; // 1 dictionary editor, 2 word-list editor, 3 both
};
constexpr HelpRow kHelpRows[] = {
    {IDOK, 1041, 3},
    {IDCANCEL, 1045, 3},
    {IDC_TEACH_HELP, 1047, 3},
    {IDC_VOC_FIND, 1031, 1},
    {IDC_VOC_FIND_LABEL, 1031, 1},
    {IDC_VOC_PROPERTIES, 1074, 3},
    {IDC_VOC_DELETE, 1038, 1},
    {IDC_VOC_LIST_LABEL, 1072, 3},
    {IDC_VOC_WORDS, 1072, 1},
    {IDC_VOC_LIST, 1072, 2},
    {IDC_TEACH_DESCRIPTION, 1033, 1},
    {IDC_VOC_DESCRIPTION_LABEL, 1033, 1},
    {IDC_TEACH_FORMS, 1032, 1},
    {IDC_TEACH_FORMS_LABEL, 1032, 1},
    {IDC_TEACH_DICTIONARY_LABEL, 1046, 3},
    {IDC_VOC_NAME, 1046, 3},
    {IDC_VOC_ADD, 1071, 1},
    {IDC_VOC_EDIT, 1073, 1},
};

} // namespace

void SetVocText(HWND window, int control, UINT stringId, uint16_t uiLangId, HMODULE module) {
    // The buffer starts empty, so a load that writes nothing clears the text instead of showing
    // stray characters.
    wchar_t text[256] = {};
    LoadStringForLanguageW(stringId, text, 256, uiLangId, module);
    if (control == 0)
        SetWindowTextW(window, text);
    else
        SetDlgItemTextW(window, control, text);
}

int DrawVocNameLabel(const DRAWITEMSTRUCT* item, HBITMAP bitmap, HFONT font) {
    OwnerDrawOptions options = {};
    options.flags = ownerdraw::DrawBitmap | ownerdraw::PathEllipsis | ownerdraw::TransparentBitmap;
    options.bitmap = bitmap;
    options.transparentColour = kLabelBitmapBackground;
    if (font) {
        options.flags |= ownerdraw::SelectFont;
        options.font = font;
    }
    return DrawOwnerDrawItem(item, &options);
}

UINT VocEditorHelpTopic(int control, bool dictionaryEditor) {
    // The row's mask is tested by bit: IDC_VOC_WORDS has 1, so the word-list editor gets 1 & 2 = 0
    // and topic 0, while IDOK has 3 and gives 1041 to both.
    const int editor = dictionaryEditor ? 1 : 2;
    for (const HelpRow& row : kHelpRows)
        if (row.control == control && (row.editors & editor)) return row.topic;
    return 0;
}

bool ShowVocEditorHelp(const char* helpFile, uint16_t uiLangId, const HELPINFO* help,
                       bool dictionaryEditor) {
    // For a menu item hItemHandle is a menu and not a window, so such requests end here.
    if (!help || help->iContextType != HELPINFO_WINDOW) return false;
    HWND control = static_cast<HWND>(help->hItemHandle);
    const UINT topic = VocEditorHelpTopic(help->iCtrlId, dictionaryEditor);
    if (!topic || !control) return false;
    // The dictionary editor's popups belong to the control, the word-list editor's to the dialog.
    HWND popupOwner = dictionaryEditor ? control : ::GetParent(control);
    ShowTeachHint(helpFile, uiLangId, control, popupOwner, topic, help->MousePos, kContentsTopic,
                  ::GetParent(control));
    return true;
}

void ShowVocEditorContents(HWND owner, const char* helpFile) {
    CallHtmlHelp(owner, helpFile, kHtmlHelpContext, kContentsTopic);
}
