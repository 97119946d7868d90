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

#include "testsupport/regkeys.h"

namespace regtest {

inline constexpr const char* kTestPrefix = "Software\\VeltRegistryTests";

inline std::string FixturePath(const char* name) {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string dir(path, length);
    dir.resize(dir.rfind('\\') + 1);
    return dir + "fixtures\\" + name;
}

// The direct writers and readers live in the shared test support.
using velt::test::GetDword;
using velt::test::GetString;
using velt::test::KeyExists;
using velt::test::MakeKey;
using velt::test::SetDword;
using velt::test::SetString;
using velt::test::SetValue;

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
