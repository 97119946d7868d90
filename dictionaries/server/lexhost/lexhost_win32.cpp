// lexhost: the dictionary server program (COM local server). See lexhostmodule_win32.h.
#include <windows.h>

#include "dictionaries/server/lexhost/lexhostmodule_win32.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
    CLexhostModule module;
    return module.Run(commandLine);
}
