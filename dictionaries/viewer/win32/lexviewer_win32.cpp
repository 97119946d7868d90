// lexviewer.exe, the explanatory-dictionary viewer: the suite's programs start it with the
// word to look up ("/w" and the word's code page 1251 bytes in hexadecimal).
#include <windows.h>

#include "dictionaries/viewer/win32/viewerstart_win32.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    return RunViewerProgram(instance, commandLine);
}
