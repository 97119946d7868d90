// The add-in's process-wide state and the routing of its Word operations (Win32, abstracter.wll).
// Every Word operation goes through a routing function of the operation's name: to the host's
// operations when a host gave them, else to the Word object, else nothing is done and the answer
// is 5003, never a success. The Word object lives while the open count is above 0.
#pragma once

#include <windows.h>

#include <cstdint>

class CAddInBasicCaller;
class CVELT_IWordBasic;

namespace summaryaddin {

inline constexpr char kMacroName[] = "VELTAutoSummary";
inline constexpr int16_t kToolsMenu = 6;
inline constexpr int16_t kMenuItemPosition = 4;
inline constexpr uint16_t kRussian = 1049;
inline constexpr int kOptionBitmaps = 4;
inline constexpr int kBarBitmaps = 5;

// The dialogs' own font, "Velt SSerif Cyr" of 8 points in the Cyrillic character set, from the
// file "VSSrf204.fon" in the folder the summary key's "Dir" names. Zeros when there is none.
struct AddInDialogFont {
    int32_t pointSize = 0;
    char* path = nullptr; // the file added to the system's font table (owned)
    const char* faceName = nullptr;
    HFONT font = nullptr;
};

inline constexpr char kFontFolderValue[] = "Dir";
inline constexpr char kDialogFontFile[] = "VSSrf204.fon";

struct AddInState {
    int16_t context = 0;
    CAddInBasicCaller* host = nullptr;
    CVELT_IWordBasic* word = nullptr;
    int32_t openCount = 0;
    int32_t russianWord = 0;
    uint16_t wordVersion = 0;
    int platformKind = 0;
    // Presentation modes 0 to 3: "SUM_HIGHLIGHT", "SUM_HIDDEN", "SUM_TOP", "SUM_NEW".
    HBITMAP optionBitmaps[kOptionBitmaps] = {};
    // "HIGHLIGHT_BMP", "HIDDEN_BMP", "KEY_BMP", "PREVIOUS_BMP", "NEXT_BMP".
    HBITMAP barBitmaps[kBarBitmaps] = {};
    AddInDialogFont dialogFont;
};

AddInState& State();
HINSTANCE GetAddInInstance();
int32_t IsWordRussian();

// 1 when the font exists afterwards; without the folder value or the file, 0 and the dialogs
// keep their templates' font.
int32_t RegisterAddInDialogFont();
void RemoveAddInDialogFont();

// The failure message over the active window, in the dialog font (nothing when both are 0).
void ReportSummaryError(int32_t addInError, int16_t wordError);

// Routed Word operations (a Word error: 0 success).
int16_t SetCodePage(uint32_t codePage);
int16_t GetLanguage(uint16_t* out);
int16_t GetVersion(uint16_t* out);
int16_t GetMenuName(int16_t menuCode, char* buffer, uint16_t size);
int16_t AddMacroCommand(int16_t context, const char* name, const char* description);
int16_t AddMenuItem(int16_t context, const char* menu, const char* macro, const char* item,
                    int16_t position, int16_t menuType);
// With neither a host nor a Word object: the window with the keyboard focus, and 0.
int16_t GetWordWindow(intptr_t* out);

} // namespace summaryaddin

extern "C" {
int32_t wdAutoOpen(int16_t context);
int32_t wdAutoRemove();
}
