// A component library that imports fake_base.dll, which lies beside it only.
#include <cstdint>

#include "base/component.h"

extern "C" int FakeBaseValue();

extern "C" tagVELTErrorCode DLL_CreateInstance(CVELT_IUnknown*, VELT_IID kind, void** out,
                                               uint16_t langId, uint16_t, uint32_t) {
    *out = nullptr;
    // The answer tells the test what reached the factory: the kind, the language and the import.
    return static_cast<tagVELTErrorCode>(kind + langId + FakeBaseValue());
}
