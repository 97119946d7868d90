// docaddin.wll's macro exports: Word runs the export named by a macro; each runs its command when
// the command is made and does nothing otherwise. The WORDVANE_ names keep macros recorded under
// the older names working. VELT_AddInInit prepares the commands for a host without Word.
#include <cstdint>

#include "word/docaddin/win32/veltwlib.h"

namespace {

void RunCommand(int index) {
    if (CVELT_ICmd* command = VeltWLib().Command(index))
        (void)command->Execute(); // each command reports its own failures to the user
}

} // namespace

extern "C" {

void VELT_HyphAll() {
    RunCommand(veltcmd::HyphAll);
}
void VELT_Verdalis() {
    RunCommand(veltcmd::Verdalis);
}
void VELT_Tutorial() {
    RunCommand(veltcmd::Tutorial);
}
void VELT_WordForms() {
    RunCommand(veltcmd::Paradigm);
}
void VELT_Setup() {
    RunCommand(veltcmd::Setup);
}

void WORDVANE_HyphAll() {
    VELT_HyphAll();
}
void WORDVANE_Verdalis() {
    VELT_Verdalis();
}
void WORDVANE_Tutorial() {
    VELT_Tutorial();
}
void WORDVANE_WordForms() {
    VELT_WordForms();
}
void WORDVANE_Setup() {
    VELT_Setup();
}

int32_t VELT_AddInInit() {
    (void)VeltWLib().InitWithoutWord(); // the host road answers 0 whatever the settings gave
    return 0;
}
}
