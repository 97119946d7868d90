// CSYS_Library: a loaded library whose exports are resolved by name. The interface is portable
// so that portable code can take a library object (and tests a fake one); the loader itself is
// Win32 only.
//
// Only a fully qualified path is loaded (a drive letter, colon and backslash, or "\\"): no
// search order is consulted, and the library's own folder serves its dependencies. Any other
// name answers 55 without loading, a path over 259 characters 53; it is never cut.
#pragma once

#include <cstdint>

#include "base/component.h"

using VeltModule = void*;
using VeltProc = void (*)();

class CSYS_ILibrary : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;

    virtual VeltModule GetHandle() = 0;
    // None when the name is not exported or no module is held.
    virtual VeltProc GetProc(const char* name) = 0;

protected:
    ~CSYS_ILibrary() = default;
};

inline constexpr int kSysPathCapacity = 260;

// A drive letter, colon and backslash, or two backslashes.
bool IsFullyQualifiedPath(const char* path);

// Loads the library (the object then owns it). A failure leaves the out pointer none and answers
// the mapped Windows error (55 file not found, 68 access denied, ...), 55 for a name that is not
// fully qualified, 53 for one over 259 characters, 6 when the object cannot be made.
tagVELTErrorCode CreateLibrary(CVELT_IUnknown* outer, CSYS_ILibrary** out, const char* fileName);
// Wraps a module already loaded; owns says whether destruction frees it. 50 for no module.
tagVELTErrorCode CreateLibraryFromHandle(CVELT_IUnknown* outer, CSYS_ILibrary** out,
                                         VeltModule module, uint32_t owns);
