// Direct registry writers and readers for Win32 tests: they do not go through the code under
// test, so a test can set up and check the keys that code reads and writes. Header only, for
// the Windows test programs.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace velt::test {

inline LONG SetValue(HKEY root, const char* key, const char* name, DWORD type, const void* data,
                     DWORD size) {
    HKEY handle = nullptr;
    LONG result =
        RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr);
    if (result != ERROR_SUCCESS) return result;
    result = RegSetValueExA(handle, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(handle);
    return result;
}

inline void SetString(HKEY root, const char* key, const char* name, const std::string& text) {
    ASSERT_EQ(SetValue(root, key, name, REG_SZ, text.c_str(), DWORD(text.size() + 1)), 0) << key;
}

inline void SetDword(HKEY root, const char* key, const char* name, DWORD value) {
    ASSERT_EQ(SetValue(root, key, name, REG_DWORD, &value, sizeof value), 0) << key;
}

inline void MakeKey(HKEY root, const char* key) {
    HKEY handle = nullptr;
    ASSERT_EQ(RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr),
              0)
        << key;
    RegCloseKey(handle);
}

inline bool KeyExists(HKEY root, const char* key) {
    HKEY handle = nullptr;
    if (RegOpenKeyExA(root, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
    RegCloseKey(handle);
    return true;
}

inline std::string GetString(HKEY root, const char* key, const char* name) {
    char data[1024] = "";
    DWORD size = sizeof data - 1;
    if (RegGetValueA(root, key, name, RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS) {
        return "(none)";
    }
    return data;
}

inline DWORD GetDword(HKEY root, const char* key, const char* name) {
    DWORD value = 0xDEADBEEF;
    DWORD size = sizeof value;
    (void)RegGetValueA(root, key, name, RRF_RT_REG_DWORD, nullptr, &value, &size);
    return value;
}

} // namespace velt::test
