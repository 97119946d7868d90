// docaddin.wll's hyphenation exports for hosts other than Word: the short road InitHyphenator,
// HyphenateSingleWord per word and FinalizeHyphenator, and VELT_HyphBuffer and
// VELT_FinalizeHyphenator after VELT_AddInInit, and the run's questions (VELT_ShowDialog). Each
// works on the application object's hyphenate command; before it is made a buffer answers 1 and an
// initialisation E_FAIL.
#include <cstdint>

#include <windows.h>

#include "word/docaddin/win32/hyphall.h"
#include "word/docaddin/win32/unhyphdlg.h"
#include "word/docaddin/win32/veltwlib.h"

namespace {

constexpr int32_t kFail = static_cast<int32_t>(0x80004005); // E_FAIL

int32_t HyphBuffer(char* text) {
    CHyphAll* command = HyphAllCommand();
    if (!command) return 1;
    return command->HyphBuffer(text);
}

} // namespace

extern "C" {

int32_t InitHyphenator(uint16_t language, uint32_t code, uint32_t quality) {
    (void)VeltWLib().InitWithoutWord(); // the command below tells whether it worked
    CHyphAll* command = HyphAllCommand();
    if (!command) return kFail;
    return command->InitHyphenator(language, code, quality);
}

int32_t VELT_HyphBuffer(char* text) {
    return HyphBuffer(text);
}

int32_t HyphenateSingleWord(char* text) {
    return HyphBuffer(text);
}

void VELT_FinalizeHyphenator() {
    if (CHyphAll* command = HyphAllCommand()) (void)command->Finalize(); // always 0
}

int32_t FinalizeHyphenator() {
    VELT_FinalizeHyphenator();
    return 0;
}

// Types 1 to 4 ask or tell through the hyphenation sink, 5 to 8 about removing marks.
int32_t VELT_ShowDialog(int32_t type, intptr_t, intptr_t, intptr_t) {
    CHyphAll* command = HyphAllCommand();
    if (!command) return kFail;
    switch (type) {
    case 1:
        return command->ShowDialog1();
    case 2:
        return command->ShowDialog2();
    case 3:
        return command->ShowDialog3();
    case 4:
        return command->ShowDialog4();
    case 5:
        return command->ShowDialog5();
    case 6:
        return command->ShowDialog6();
    case 7:
        return command->ShowDialog7();
    case 8:
        return command->ShowDialog8();
    default:
        return kFail;
    }
}
}

extern "C" {

// Dialog 112: the mark a host is to remove, as its decimal code (0 for a mark that is not a
// number, and after Cancel). 0.
int32_t VELT_UnHyphGetSymbol(uint16_t interfaceLanguage, int32_t* code) {
    const HWND focus = GetFocus();
    CUnHyphDlg dialog(focus ? GetParent(focus) : nullptr, interfaceLanguage);
    const INT_PTR pressed = dialog.DoModal();
    if (code) *code = pressed == IDOK ? CodeOfMarkText(dialog.MarkText()) : 0;
    return 0;
}
}
