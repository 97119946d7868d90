// The engine's dialog settings.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "base/langid.h"
#include "base/suitekey.h"
#include "base/platform/registry_win32.h"
#include "base/systraits.h"
#include "engines/morphology/dialog/morphdlg.h"

namespace {

// One pass: the value of the key when it is a REG_SZ that fits with its terminator.
bool ReadPass(const char* subkey, const char* name, char* buffer, DWORD size) {
    DWORD type = 0;
    DWORD read = size;
    if (ReadRegistryValue(HKEY_LOCAL_MACHINE, subkey, name, buffer, &read, &type) != ERROR_SUCCESS)
        return false;
    if (type != REG_SZ) return false;
    if (read < size) {
        buffer[read] = 0;
        return true;
    }
    // The data fills the buffer: a string only when its terminator came with it.
    return read == size && buffer[size - 1] == 0;
}

} // namespace

bool ReadEngineSetting(const char* name, char* buffer, DWORD size, const char* defaultValue,
                       uint16_t langId) {
    if (!buffer || size == 0) return false;
    if (!IsNeutralLangId(langId)) {
        const std::string subkey = SuiteKey({"Morph", std::to_string(langId).c_str()});
        if (ReadPass(subkey.c_str(), name, buffer, size)) return true;
    }
    if (ReadPass(SuiteKey({"Morph"}).c_str(), name, buffer, size)) return true;
    const char* fallback = defaultValue ? defaultValue : "";
    const size_t length = std::strlen(fallback);
    const size_t kept = length < size - 1 ? length : size - 1;
    std::memcpy(buffer, fallback, kept);
    buffer[kept] = 0;
    return false;
}
