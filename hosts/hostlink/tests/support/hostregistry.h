// Test support of hostlink's Win32 tests and of the host families' tests: a scratch registry per
// test with HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER and HKEY_CLASSES_ROOT redirected into it, a
// scratch folder, the suite's seed (uninstall key, "UninstallString", startup folders, suite
// files), and a snapshot of the redirected registry and of the folder (every key, value, type
// and byte; every file's name and bytes) with a line diff, so a test of an undo can ask for the
// seed back exactly. Header only.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engines/speller/bridge/win32/bridgeconfig.h"
#include "testsupport/regkeys.h"

namespace hostlinktest {

inline constexpr const char* kScratchPrefix = "Software\\VeltHostlinkTests";

using velt::test::GetDword;
using velt::test::GetString;
using velt::test::KeyExists;
using velt::test::MakeKey;
using velt::test::SetDword;
using velt::test::SetString;
using velt::test::SetValue;

// One line per key and value: "ROOT\key" and "ROOT\key :name type hexbytes"; files as
// "FILE rel\path hexbytes". Sorted, so two snapshots compare line by line.
using Snapshot = std::map<std::string, std::string>;

inline std::string Hex(const BYTE* data, DWORD size) {
    std::string text;
    char pair[3];
    for (DWORD i = 0; i < size; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", data[i]);
        text += pair;
    }
    return text;
}

inline void SnapshotKey(HKEY key, const std::string& path, Snapshot* out) {
    (*out)[path] = "";
    for (DWORD index = 0;; ++index) {
        char name[16384];
        DWORD nameSize = sizeof name;
        static BYTE data[65536];
        DWORD dataSize = sizeof data;
        DWORD type = 0;
        if (RegEnumValueA(key, index, name, &nameSize, nullptr, &type, data, &dataSize) !=
            ERROR_SUCCESS) {
            break;
        }
        (*out)[path + " :" + name] = std::to_string(type) + " " + Hex(data, dataSize);
    }
    for (DWORD index = 0;; ++index) {
        char name[256];
        DWORD nameSize = sizeof name;
        if (RegEnumKeyExA(key, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            break;
        }
        HKEY child = nullptr;
        if (RegOpenKeyExA(key, name, 0, KEY_READ, &child) != ERROR_SUCCESS) continue;
        SnapshotKey(child, path + "\\" + name, out);
        RegCloseKey(child);
    }
}

inline void SnapshotFolder(const std::string& folder, const std::string& relative, Snapshot* out) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        const std::string path = folder + "\\" + name;
        const std::string rel = relative.empty() ? name : relative + "\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            (*out)["DIR " + rel] = "";
            SnapshotFolder(path, rel, out);
        } else {
            std::ifstream in(path, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            const std::string text = bytes.str();
            (*out)["FILE " + rel] =
                Hex(reinterpret_cast<const BYTE*>(text.data()), static_cast<DWORD>(text.size()));
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

// The lines only one side has or that differ, "-" before and "+" after; empty when equal.
inline std::string Diff(const Snapshot& before, const Snapshot& after) {
    std::string text;
    for (const auto& [line, data] : before) {
        const auto other = after.find(line);
        if (other == after.end()) {
            text += "- " + line + " " + data + "\n";
        } else if (other->second != data) {
            text += "- " + line + " " + data + "\n+ " + line + " " + other->second + "\n";
        }
    }
    for (const auto& [line, data] : after) {
        if (!before.count(line)) text += "+ " + line + " " + data + "\n";
    }
    return text;
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

// The three roots redirected under HKCU\Software\VeltHostlinkTests\<test>, and a folder
// %TEMP%\velt-hostlink-<test>, both removed when the test ends, also when it fails. The suite's
// cached major version is forgotten at both ends.
class HostRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string test = std::string(info->test_suite_name()) + "." + info->name();
        scratch_ = std::string(kScratchPrefix) + "\\" + test;
        (void)RegDeleteTreeA(HKEY_CURRENT_USER, scratch_.c_str()); // ours, left by a crash
        ASSERT_EQ(Create("hklm", &machine_), 0);
        ASSERT_EQ(Create("hkcu", &user_), 0);
        ASSERT_EQ(Create("hkcr", &classes_), 0);
        ASSERT_EQ(RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine_), 0);
        ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, user_), 0);
        ASSERT_EQ(RegOverridePredefKey(HKEY_CLASSES_ROOT, classes_), 0);
        redirected_ = true;
        char temp[MAX_PATH];
        ASSERT_NE(GetTempPathA(sizeof temp, temp), 0u);
        folder_ = std::string(temp) + "velt-hostlink-" + test;
        RemoveTree(folder_);
        ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr)) << folder_;
        ResetProductMajorVersionForTesting();
    }

    void TearDown() override {
        ResetProductMajorVersionForTesting();
        if (redirected_) {
            EXPECT_EQ(RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr), 0);
            EXPECT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, nullptr), 0);
            EXPECT_EQ(RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr), 0);
        }
        for (HKEY key : {machine_, user_, classes_}) {
            if (key) RegCloseKey(key);
        }
        EXPECT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, scratch_.c_str()), 0);
        (void)RegDeleteKeyA(HKEY_CURRENT_USER, kScratchPrefix); // when this was its last test
        RemoveTree(folder_);
    }

    // A folder below the scratch folder, created with its parents.
    std::string Folder(const std::string& relative) {
        std::string path = folder_;
        size_t start = 0;
        while (start <= relative.size()) {
            const size_t end = relative.find('\\', start);
            path += "\\" + relative.substr(start, end - start);
            CreateDirectoryA(path.c_str(), nullptr);
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return path;
    }

    // The suite as its installer leaves it: the uninstall key with the version subkey and a quoted
    // "UninstallString" into the installation folder, and the startup folder per language.
    void SeedSuite(int majorVersion = 6) {
        installFolder_ = Folder("Velt");
        const std::string version = std::to_string(majorVersion) + ".0";
        const std::string uninstall =
            std::string("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Velt\\") +
            version;
        SetString(HKEY_LOCAL_MACHINE, uninstall.c_str(), "UninstallString",
                  "\"" + installFolder_ + "\\uninst.exe\" /u");
        for (int language : {1049, 1058}) {
            const std::string options =
                "SOFTWARE\\Tervalonic\\Velt\\" + version + "\\Options\\" + std::to_string(language);
            SetString(HKEY_LOCAL_MACHINE, options.c_str(), "Velt startup dir", installFolder_);
        }
    }

    // A proofing entry with existing files: key\language\entry "Engine" and "Dictionary".
    void SeedEntryWithFiles(HKEY root, const std::string& key, int language,
                            const std::string& entry, const std::string& folder) {
        const std::string engine = folder + "\\eng" + std::to_string(language) + ".dll";
        const std::string dictionary = folder + "\\eng" + std::to_string(language) + ".lex";
        WriteFile(engine, "engine");
        WriteFile(dictionary, "lexicon");
        const std::string entryKey = key + "\\" + std::to_string(language) + "\\" + entry;
        SetString(root, entryKey.c_str(), "Engine", engine);
        SetString(root, entryKey.c_str(), "Dictionary", dictionary);
    }

    Snapshot Take() const {
        Snapshot snapshot;
        SnapshotKey(machine_, "HKLM", &snapshot);
        SnapshotKey(user_, "HKCU", &snapshot);
        SnapshotKey(classes_, "HKCR", &snapshot);
        SnapshotFolder(folder_, "", &snapshot);
        return snapshot;
    }

    const std::string& folder() const { return folder_; }
    const std::string& installFolder() const { return installFolder_; }

private:
    LONG Create(const char* name, HKEY* key) {
        const std::string path = scratch_ + "\\" + name;
        return RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                               nullptr, key, nullptr);
    }

    static void RemoveTree(const std::string& folder) {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::string name = found.cFileName;
                if (name == "." || name == "..") continue;
                const std::string path = folder + "\\" + name;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    RemoveTree(path);
                } else {
                    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                    DeleteFileA(path.c_str());
                }
            } while (FindNextFileA(search, &found));
            FindClose(search);
        }
        RemoveDirectoryA(folder.c_str());
    }

    std::string scratch_;
    std::string folder_;
    std::string installFolder_;
    HKEY machine_ = nullptr;
    HKEY user_ = nullptr;
    HKEY classes_ = nullptr;
    bool redirected_ = false;
};

} // namespace hostlinktest
