// The suite's registration as the setup and options programs write it, for Win32 tests of code
// that reads the real keys (other processes must see them, so nothing is redirected). Every key
// the helper creates is remembered by its topmost new part, which gets a marker value; at the
// end those keys go again, and a value written into a key that was there before gets its old
// data back (or goes, when it was not there). A marked key left by a test that crashed is removed
// at the start. A key the helper did not make (the uninstall key "Velt" of an installed suite among
// them) is never deleted: a test that needs to make such a key fails instead. Tests using it take
// ctest's velt_registry_keys lock.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/suitekey.h"
#include "testsupport/regkeys.h"

namespace velt::test {

inline constexpr const char* kRegistrationMarker = "VeltTestRegistration";
inline constexpr const char* kUninstallVeltKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Velt";

class SuiteRegistration {
public:
    // The suite's major version, the uninstall subkey ("10.0") and the product prefix
    // ("SOFTWARE\Tervalonic\Velt\10.0").
    explicit SuiteRegistration(int majorVersion = 10) : major_(majorVersion) {
        RemoveMarked(HKEY_LOCAL_MACHINE, kUninstallVeltKey);
        RemoveMarked(HKEY_LOCAL_MACHINE, SuiteKey().c_str());
        RemoveMarked(HKEY_CURRENT_USER, SuiteKey().c_str());
        RemoveMarked(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Shared Tools\\Proofing Tools");
    }
    ~SuiteRegistration() {
        for (auto it = written_.rbegin(); it != written_.rend(); ++it) {
            if (it->existed) {
                (void)SetValue(it->root, it->key.c_str(), it->name.c_str(), it->type,
                               it->data.data(), static_cast<DWORD>(it->data.size()));
            } else {
                (void)RegDeleteKeyValueA(it->root, it->key.c_str(), it->name.c_str());
            }
        }
        for (auto it = created_.rbegin(); it != created_.rend(); ++it) {
            (void)RegDeleteTreeA(it->root, it->key.c_str()); // ours; gone is what we want
            (void)RegDeleteKeyA(it->root, it->key.c_str());
        }
    }
    SuiteRegistration(const SuiteRegistration&) = delete;
    SuiteRegistration& operator=(const SuiteRegistration&) = delete;

    std::string Prefix() const { return SuiteVersionKey(major_); }

    // Writers that remember what they create.
    void String(HKEY root, const std::string& key, const char* name, const std::string& text,
                DWORD type = REG_SZ) {
        Track(root, key);
        Keep(root, key, name);
        ASSERT_EQ(SetValue(root, key.c_str(), name, type, text.c_str(),
                           static_cast<DWORD>(text.size() + 1)),
                  0)
            << key;
    }
    void Dword(HKEY root, const std::string& key, const char* name, DWORD value) {
        Track(root, key);
        Keep(root, key, name);
        ASSERT_EQ(SetValue(root, key.c_str(), name, REG_DWORD, &value, sizeof value), 0) << key;
    }
    void Raw(HKEY root, const std::string& key, const char* name, DWORD type, const void* data,
             DWORD size) {
        Track(root, key);
        Keep(root, key, name);
        ASSERT_EQ(SetValue(root, key.c_str(), name, type, data, size), 0) << key;
    }
    void Key(HKEY root, const std::string& key) {
        Track(root, key);
        MakeKey(root, key.c_str());
    }

    // The uninstall key "Velt" with "UninstallString" and the version subkey ("10.0").
    void Uninstall(const std::string& uninstallString) {
        String(HKEY_LOCAL_MACHINE, kUninstallVeltKey, "UninstallString", uninstallString);
        Key(HKEY_LOCAL_MACHINE,
            std::string(kUninstallVeltKey) + "\\" + std::to_string(major_) + ".0");
    }
    void StartupDir(const std::string& folder) {
        String(HKEY_LOCAL_MACHINE, Prefix() + "\\Options", "Velt startup dir", folder);
    }
    // A "Proofing Tools" entry of the suite.
    void ProofingTool(const char* tool, uint16_t language, const char* name,
                      const std::string& engine, const std::string& dictionary) {
        const std::string key =
            Prefix() + "\\Proofing Tools\\" + tool + "\\" + std::to_string(language) + "\\" + name;
        if (!engine.empty()) String(HKEY_LOCAL_MACHINE, key, "Engine", engine);
        if (!dictionary.empty()) String(HKEY_LOCAL_MACHINE, key, "Dictionary", dictionary);
    }
    // The product key of a program, version, tool and language.
    std::string ProductKey(const char* host, const char* version, const char* tool,
                           uint16_t language) const {
        std::string key = Prefix() + "\\Products\\" + host + "\\" + version;
        if (tool) key += std::string("\\") + tool;
        if (language) key += "\\" + std::to_string(language);
        return key;
    }
    // A user dictionary with its language and switch.
    void UserDictionary(const std::string& name, DWORD language, DWORD active,
                        const std::string& path) {
        const std::string key = Prefix() + "\\User Dictionaries\\" + name;
        Dword(HKEY_LOCAL_MACHINE, key, "LID", language);
        Dword(HKEY_LOCAL_MACHINE, key, "Active", active);
        if (!path.empty()) String(HKEY_LOCAL_MACHINE, key, "Dictionary", path);
    }

private:
    struct Created {
        HKEY root;
        std::string key;
    };
    struct Written {
        HKEY root;
        std::string key;
        std::string name;
        bool existed;
        DWORD type;
        std::vector<BYTE> data;
    };

    bool InCreatedKey(HKEY root, const std::string& key) const {
        for (const Created& created : created_) {
            if (created.root == root && key.compare(0, created.key.size(), created.key) == 0) {
                return true;
            }
        }
        return false;
    }

    // A value about to be written into a key that was there before: its old data, if any.
    void Keep(HKEY root, const std::string& key, const char* name) {
        if (InCreatedKey(root, key)) return;
        for (const Written& written : written_) {
            if (written.root == root && written.key == key && written.name == name) return;
        }
        Written written{root, key, name, false, REG_NONE, {}};
        DWORD size = 0;
        if (RegGetValueA(root, key.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &written.type, nullptr,
                         &size) == ERROR_SUCCESS) {
            written.data.resize(size);
            written.existed =
                RegGetValueA(root, key.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &written.type,
                             written.data.data(), &size) == ERROR_SUCCESS;
            written.data.resize(size);
        }
        written_.push_back(std::move(written));
    }

    static void RemoveMarked(HKEY root, const char* key) {
        DWORD marker = 0;
        DWORD size = sizeof marker;
        if (RegGetValueA(root, key, kRegistrationMarker, RRF_RT_REG_DWORD, nullptr, &marker,
                         &size) == ERROR_SUCCESS) {
            (void)RegDeleteTreeA(root, key); // a leftover of ours
            (void)RegDeleteKeyA(root, key);
        }
    }

    // Remembers the topmost part of the key that does not exist yet, and marks it.
    void Track(HKEY root, const std::string& key) {
        size_t at = 0;
        for (;;) {
            const size_t slash = key.find('\\', at);
            const std::string part = key.substr(0, slash);
            if (!KeyExists(root, part.c_str())) {
                MakeKey(root, part.c_str());
                const DWORD one = 1;
                ASSERT_EQ(
                    SetValue(root, part.c_str(), kRegistrationMarker, REG_DWORD, &one, sizeof one),
                    0);
                created_.push_back({root, part});
                return;
            }
            if (slash == std::string::npos) return;
            at = slash + 1;
        }
    }

    int major_;
    std::vector<Created> created_;
    std::vector<Written> written_;
};

} // namespace velt::test
