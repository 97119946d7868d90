// The entries of a Word add-in library over its application object. Under Win32 this is also
// the library's DllMain; the dialog library then takes its resources from the add-in's module.
#include "word/addin/entry/wllentry.h"

#include "word/addin/apwll.h"

#if defined(_WIN32)
#include <windows.h>

#include "base/ui/module.h"
#endif

int32_t WllEntryPoint(void* instance, uint32_t reason) {
    if (reason != wllreason::ProcessAttach && reason != wllreason::ProcessDetach) return 1;
    AP_Wll* app = GetAddInApp();
    if (!app) return 0;
    if (reason == wllreason::ProcessDetach) return app->OnProcessDetach();
    app->SetInstance(instance);
    return app->OnProcessAttach();
}

extern "C" int32_t wdAutoOpen(uint16_t addInId) {
    AP_Wll* app = GetAddInApp();
    return app ? app->OnAutoOpen(addInId) : 0;
}

extern "C" int32_t wdAutoRemove() {
    AP_Wll* app = GetAddInApp();
    return app ? app->OnAutoRemove() : 0;
}

#if defined(_WIN32)
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    // The window library's resources come from this module, the one the application object
    // holds; the previous instance is the image base the library recorded itself.
    if (reason == DLL_PROCESS_ATTACH) (void)SetModuleInstance(instance);
    return WllEntryPoint(instance, reason) != 0 ? TRUE : FALSE;
}
#endif
