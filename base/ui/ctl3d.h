// The optional three-dimensional controls library "ctl3d32.dll": bound only on the Windows
// levels that used it (1 and 3), and then only from the system folder; everywhere else the
// object binds nothing and answers every call as done.
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/component.h"

class CSYS_ICtl3D : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;

    virtual BOOL Register(HINSTANCE instance) = 0;
    virtual BOOL Unregister(HINSTANCE instance) = 0;
    virtual BOOL AutoSubclass(HINSTANCE instance) = 0;
    virtual BOOL SubclassDialog(HWND window, DWORD flags) = 0;

protected:
    ~CSYS_ICtl3D() = default;
};

class CSYS_Ctl3D : public CSYS_ICtl3D {
public:
    explicit CSYS_Ctl3D(CVELT_IUnknown* outer) : CSYS_ICtl3D(outer) {}

    BOOL Register(HINSTANCE instance) override;
    BOOL Unregister(HINSTANCE instance) override;
    BOOL AutoSubclass(HINSTANCE instance) override;
    BOOL SubclassDialog(HWND window, DWORD flags) override;

    // Binds the library's four functions (those it lacks stay none); the object frees it.
    void Bind(HMODULE library);

protected:
    ~CSYS_Ctl3D();

private:
    using InstanceCall = BOOL(WINAPI*)(HINSTANCE);
    using DialogCall = BOOL(WINAPI*)(HWND, DWORD);

    HMODULE library_ = nullptr;
    InstanceCall register_ = nullptr;
    InstanceCall unregister_ = nullptr;
    InstanceCall autoSubclass_ = nullptr;
    DialogCall subclassDialog_ = nullptr;
};

// Loads a library by its full path (LoadLibraryA); replaceable by the tests.
using SysLibraryLoader = HMODULE (*)(const char* path);

// (outer, out): 0; 6 out of memory; 55 when the library should be used but does not load.
tagVELTErrorCode CreateSysCtl3D(CVELT_IUnknown* outer, CSYS_ICtl3D** out);
// The same for a given Windows level and loader.
tagVELTErrorCode CreateSysCtl3DFor(CVELT_IUnknown* outer, CSYS_ICtl3D** out, int32_t level,
                                   SysLibraryLoader load);
