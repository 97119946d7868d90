// A fake engine that imports a library of its own folder: it loads only when that folder serves
// its dependencies.
#include <windows.h>

extern "C" __declspec(dllimport) int FakeDependency(void);

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
    return FakeDependency() == 7;
}
