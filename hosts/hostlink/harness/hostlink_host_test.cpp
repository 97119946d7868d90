// hostlink.dll as its callers load it: by full path, every export of its .def resolved by name,
// and the removal's calls (restore of every Office version, then both Office detaches) giving
// the seed back after an attach made through the same library.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "hosts/hostlink/tests/support/hostregistry.h"

namespace {

using hostlinktest::Diff;

constexpr const char* kComponents =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\S-1-5-18\\Components";
constexpr int kOfficeVersions[] = {9, 10, 11, 12, 14};

// Office's Russian spelling and hyphenation components, each with its versions' product codes
// (the harness links nothing of the library, so the ids are written out here).
void SeedOffice() {
    struct Component {
        const char* id;
        bool version9; // else versions 10 to 14
    };
    const Component components[] = {
        {"CEF3839E23492D1109A00008F5B92110", true},  {"7DF3839E23492D1109A00008F5B92110", true},
        {"6857C3C6DC6D2D117B870008F5A40D05", true},  {"5857C3C6DC6D2D117B870008F5A40D05", true},
        {"926383E6C50A778428907699D9D70EAD", false}, {"284129329527B774C904386343A6F8E0", false},
        {"E7D750AEA9681764E851306AC1323128", false}, {"D9CF8504FA0BBCC4EAF2F9FB09511A6C", false},
    };
    const char* later[] = {"00063D11C8EF00054038389C", "00063D11C8EF10054038389C"};
    for (const Component& component : components) {
        const std::string key = std::string(kComponents) + "\\" + component.id;
        const std::string path = std::string("C?\\Office\\") + component.id + ".dll";
        if (component.version9) {
            hostlinktest::SetString(HKEY_LOCAL_MACHINE, key.c_str(),
                                    "914000001E872D116BF00006799C897E", path);
        } else {
            for (const char* suffix : later) {
                hostlinktest::SetString(HKEY_LOCAL_MACHINE, key.c_str(),
                                        (std::string("91400000") + suffix).c_str(), path);
            }
        }
    }
    hostlinktest::MakeKey(HKEY_LOCAL_MACHINE,
                          "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
                          "{00000419-78E1-11D2-B60F-006097C998E7}");
}

using RegisterOffice90Fn = int (*)(int, int, const char*, const char*, const char*, int, int);
using DetachOfficeFn = int (*)();
using AttachOfficeFn = int (*)(const char*);
using ToolFn = void (*)(int, int);

// The export names of the .def, in its order.
std::vector<std::string> DefExports() {
    std::ifstream def(VELT_HOSTLINK_DEF);
    std::vector<std::string> names;
    std::string line;
    bool exports = false;
    while (std::getline(def, line)) {
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos) continue;
        const std::string word = line.substr(start, line.find_first_of(" \t\r", start) - start);
        if (word == "EXPORTS") {
            exports = true;
        } else if (exports) {
            names.push_back(word);
        }
    }
    return names;
}

class HostlinkLibrary : public hostlinktest::HostRegistryTest {
protected:
    void SetUp() override {
        HostRegistryTest::SetUp();
        SeedSuite(6);
        SeedOffice();
        // Loaded after the seed: the library reads the suite's version once per load.
        library_ = LoadLibraryA(VELT_HOSTLINK_PATH);
        ASSERT_NE(library_, nullptr);
    }
    void TearDown() override {
        if (library_) FreeLibrary(library_);
        HostRegistryTest::TearDown();
    }
    template <typename Fn> Fn Export(const char* name) {
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library_, name)));
    }
    HMODULE library_ = nullptr;
};

TEST_F(HostlinkLibrary, EveryExportOfTheDefResolvesByName) {
    const std::vector<std::string> names = DefExports();
    ASSERT_EQ(names.size(), 14u);
    for (const std::string& name : names) {
        EXPECT_NE(GetProcAddress(library_, name.c_str()), nullptr) << name;
    }
}

TEST_F(HostlinkLibrary, TheRemovalsCallsGiveTheSeedBack) {
    const hostlinktest::Snapshot seed = Take();
    auto reg = Export<RegisterOffice90Fn>("RegisterOffice90");
    ASSERT_NE(reg, nullptr);
    for (int version : kOfficeVersions) {
        EXPECT_EQ(
            reg(0, 1049, installFolder().c_str(), "spellbridge.dll", "SPRUNORM.LEX", 0, version),
            1);
        EXPECT_EQ(reg(3, 1049, installFolder().c_str(), "syllabru.dll", "HYRUNORM.LEX", 0, version),
                  1);
    }
    Export<ToolFn>("DetachMS2010ProofingTool")(1, 1049);
    EXPECT_NE(Diff(seed, Take()), "");
    for (int kind = 0; kind <= 3; ++kind) {
        for (int version = 9; version <= 14; ++version) {
            (void)reg(kind, 1049, nullptr, nullptr, nullptr, 1, version); // -1 for 13
        }
    }
    EXPECT_EQ(Export<DetachOfficeFn>("DetachOffice14")(), 1);
    EXPECT_EQ(Export<DetachOfficeFn>("DetachOffice12")(), 1);
    EXPECT_EQ(Diff(seed, Take()), "");
}

} // namespace
