// Test support of the registry library's Win32 tests: a scratch registry per test, with
// HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER redirected into it, so that the code under test reads
// and writes its real key names without touching a key the test did not create; plus direct
// registry writers and readers that do not go through the code under test, and the fixtures'
// folder.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace regtest {

inline constexpr const char* kTestPrefix = "Software\\VeltRegistryTests";

inline std::string FixturePath(const char* name) {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string dir(path, length);
    dir.resize(dir.rfind('\\') + 1);
    return dir + "fixtures\\" + name;
}

inline LONG SetValue(HKEY root, const char* key, const char* name, DWORD type, const void* data,
                     DWORD size) {
    HKEY handle = nullptr;
    LONG result = RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle,
                                  nullptr);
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
    ASSERT_EQ(RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle,
                              nullptr),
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

// Each test gets HKCU\Software\VeltRegistryTests\<test> with "hklm" and "hkcu" below it, and
// the two predefined keys redirected there until it ends, also when it fails.
class ScratchRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        scratch_ = std::string(kTestPrefix) + "\\" + info->test_suite_name() + "." + info->name();
        (void)RegDeleteTreeA(HKEY_CURRENT_USER, scratch_.c_str()); // ours, left by a crash
        ASSERT_EQ(Create("hklm", &machine_), 0);
        ASSERT_EQ(Create("hkcu", &user_), 0);
        ASSERT_EQ(RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine_), 0);
        ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, user_), 0);
        redirected_ = true;
    }

    void TearDown() override {
        if (redirected_) {
            EXPECT_EQ(RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr), 0);
            EXPECT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, nullptr), 0);
        }
        if (machine_) RegCloseKey(machine_);
        if (user_) RegCloseKey(user_);
        EXPECT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, scratch_.c_str()), 0);
        // The prefix itself goes when this was its last test.
        (void)RegDeleteKeyA(HKEY_CURRENT_USER, kTestPrefix);
    }

    // The real key behind a redirected HKEY_LOCAL_MACHINE path, for assertions on ACLs.
    HKEY machine() const { return machine_; }

private:
    LONG Create(const char* name, HKEY* key) {
        const std::string path = scratch_ + "\\" + name;
        return RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                               nullptr, key, nullptr);
    }

    std::string scratch_;
    HKEY machine_ = nullptr;
    HKEY user_ = nullptr;
    bool redirected_ = false;
};

} // namespace regtest
