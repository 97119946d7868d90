// Test side of the fake vocabkit (Win32): the teach registration a test writes and the handing
// of its log record to the fake.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engines/speller/teach/tests/fakes/api/fake_teach_log.h"

inline void SetTeachValue(const char* key, const char* name, const std::string& text) {
    HKEY opened = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &opened, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(opened, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>(text.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(opened);
}

// The fake finds the record through the environment of the process.
inline void HandLogToFake(FakeTeachLog* log) {
    char address[32];
    std::snprintf(address, sizeof address, "%llx",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(log)));
    _putenv_s("VELT_FAKE_TEACH_LOG", address);
}
