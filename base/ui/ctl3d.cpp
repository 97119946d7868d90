/*
 * Makes an object whose four calls lead into ctl3d32.dll when the Windows level asks for it, and
 * otherwise answer TRUE by themselves. The creation function builds the object, loads the library
 * and hands it over through Bind; from then on each call goes through a pointer that may be null.
 * The object owns the library, so the pointers hold until its destructor frees it.
 */
#include "base/ui/ctl3d.h"

#include <cstring>
#include <new>

#include "base/systraits.h"

namespace {

HMODULE LoadByPath(const char* path) {
    return LoadLibraryA(path);
}

template <class T> T Bound(HMODULE library, const char* name) {
    return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// The levels of Windows NT 3.x and the level code 1 that used the library.
bool UsesCtl3D(int32_t level) {
    return level == 1 || level == 3;
}

} // namespace

CSYS_Ctl3D::~CSYS_Ctl3D() {
    if (library_) FreeLibrary(library_);
}

// Meant for one call per object: a second would overwrite library_ without freeing the first. An
// export that is not found leaves its pointer null.
void CSYS_Ctl3D::Bind(HMODULE library) {
    library_ = library;
    register_ = Bound<InstanceCall>(library, "Ctl3DRegister");
    unregister_ = Bound<InstanceCall>(library, "Ctl3DUnRegister");
    autoSubclass_ = Bound<InstanceCall>(library, "Ctl3DAutoSubClass");
    subclassDialog_ = Bound<DialogCall>(library, "Ctl3DSubClassDlgEx");
}

BOOL CSYS_Ctl3D::Register(HINSTANCE instance) {
    return register_ ? register_(instance) : TRUE;
}
BOOL CSYS_Ctl3D::Unregister(HINSTANCE instance) {
    return unregister_ ? unregister_(instance) : TRUE;
}
BOOL CSYS_Ctl3D::AutoSubclass(HINSTANCE instance) {
    return autoSubclass_ ? autoSubclass_(instance) : TRUE;
}
BOOL CSYS_Ctl3D::SubclassDialog(HWND window, DWORD flags) {
    return subclassDialog_ ? subclassDialog_(window, flags) : TRUE;
}

tagVELTErrorCode CreateSysCtl3DFor(CVELT_IUnknown* outer, CSYS_ICtl3D** out, int32_t level,
                                   SysLibraryLoader load) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    CSYS_Ctl3D* controls = new (std::nothrow) VeltObject<CSYS_Ctl3D>(outer);
    if (!controls) return VELT_E_OUT_OF_MEMORY;
    if (UsesCtl3D(level)) {
        // Only the system folder's copy: a library of that name elsewhere is never loaded.
        char path[MAX_PATH + 16];
        // Answers 0 on failure and the needed size when the buffer is too small; both fall outside
        // the range tested below and end as VELT_E_NOT_FOUND. At most 259 characters, a backslash,
        // the 11 of the name and the closing 0 take 272 of the 276 bytes.
        const UINT length = GetSystemDirectoryA(path, MAX_PATH);
        HMODULE library = nullptr;
        if (length > 0 && length < MAX_PATH) {
            if (path[length - 1] != '\\') std::strcat(path, "\\");
            std::strcat(path, "ctl3d32.dll");
            library = (load ? load : LoadByPath)(path);
        }
        if (!library) {
            controls->Release();
            return VELT_E_NOT_FOUND;
        }
        controls->Bind(library);
    }
    *out = controls;
    return VELT_OK;
}

tagVELTErrorCode CreateSysCtl3D(CVELT_IUnknown* outer, CSYS_ICtl3D** out) {
    return CreateSysCtl3DFor(outer, out, GetWindowsLevel(), LoadByPath);
}
