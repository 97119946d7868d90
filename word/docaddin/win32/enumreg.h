// An enumerator over the subkeys or the values of a registry key, for the hyphenate command's
// module lists: it walks forward once (Skip, Reset and Clone keep the base answer 51).
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/component.h"

namespace enumreg {
inline constexpr uint32_t Subkeys = 1; // else values
inline constexpr uint32_t Wide = 2;    // UTF-16 names, else ANSI
} // namespace enumreg

class CEnumReg : public CVELT_IEnum {
public:
    CEnumReg(CVELT_IUnknown* outer, uint32_t flags) : CVELT_IEnum(outer), flags_(flags) {}

    // 0, or 71 when the key cannot be opened. The name is ANSI or UTF-16 by the flags.
    [[nodiscard]] tagVELTErrorCode Open(HKEY parent, const void* name);

    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;
    // One name into the buffer, whose room in characters the low 32 bits of *length give; then
    // *length is the name's length plus its terminator. 60 at the end, 71 for an entry that
    // cannot be read (a buffer too small among them); neither moves on.
    tagVELTErrorCode Next(void* name, uint64_t* length) override;

protected:
    ~CEnumReg();

private:
    HKEY key_ = nullptr;
    uint32_t index_ = 0;
    uint32_t flags_;
};

// *out none unless 0. 50 without a parent key or a name, 6 when out of memory, else Open's answer.
[[nodiscard]] tagVELTErrorCode CreateEnumReg(CVELT_IUnknown* outer, CVELT_IEnum** out, HKEY parent,
                                             const void* name, uint32_t flags);
[[nodiscard]] tagVELTErrorCode CreateSubkeyEnum(CVELT_IUnknown* outer, CVELT_IEnum** out,
                                                HKEY parent, const char* name);
[[nodiscard]] tagVELTErrorCode CreateValueEnum(CVELT_IUnknown* outer, CVELT_IEnum** out,
                                               HKEY parent, const char* name);
[[nodiscard]] tagVELTErrorCode CreateSubkeyEnumW(CVELT_IUnknown* outer, CVELT_IEnum** out,
                                                 HKEY parent, const wchar_t* name);
[[nodiscard]] tagVELTErrorCode CreateValueEnumW(CVELT_IUnknown* outer, CVELT_IEnum** out,
                                                HKEY parent, const wchar_t* name);
