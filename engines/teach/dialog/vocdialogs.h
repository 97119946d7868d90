// What the user-dictionary manager's windows share: their texts from the library's tables in the
// interface language, the owner-drawn dictionary label, and the context help of the two editors.
#pragma once

#include <windows.h>

#include <cstdint>

// The string of the interface language on the control (0: the window's caption).
void SetVocText(HWND window, int control, UINT stringId, uint16_t uiLangId, HMODULE module);

// The dictionary label of an editor: its bitmap, then the name (a path shortened in the middle)
// in the label font.
int DrawVocNameLabel(const DRAWITEMSTRUCT* item, HBITMAP bitmap, HFONT font);

// The editors' help topic of a control (1 for template 113, 0 for 116); 0 for a control
// without help.
UINT VocEditorHelpTopic(int control, bool dictionaryEditor);
// Context help of an editor control: a popup of the help file's hints (English and Russian
// interfaces), owned by popupOwner, or the help file at its contents topic for other
// interfaces. Answers whether the control has help.
bool ShowVocEditorHelp(const char* helpFile, uint16_t uiLangId, const HELPINFO* help,
                       bool dictionaryEditor);
// The Help button: the help file at its contents topic.
void ShowVocEditorContents(HWND owner, const char* helpFile);
