// Writing and removing Office proofing-tool registrations, read back by the tool lookup.
#include "registry/win32/toolregistration.h"

#include <gtest/gtest.h>

#include <string>

#include "registry/tests/win32/regtest.h"
#include "registry/win32/toollookup.h"
#include "registry/win32/works.h"

namespace {

using regtest::GetString;
using regtest::KeyExists;

class ToolRegistration : public regtest::ScratchRegistryTest {};

TEST_F(ToolRegistration, RegistersASharedToolTheLookupFinds) {
    // Returns 1 for success, not a registry code. The directory and each file name are joined with
    // a backslash before they are stored.
    EXPECT_EQ(RegisterSharedProofingTool("Hyphenation", "C:\\Tools", "hy.dll", "hy.lex", 1049), 1);
    const std::string key = std::string(kSharedProofingTools) + "\\Hyphenation\\1049\\Normal";
    EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, key.c_str(), "Engine"), "C:\\Tools\\hy.dll");
    EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, key.c_str(), "Dictionary"), "C:\\Tools\\hy.lex");
    char path[260];
    DWORD size = sizeof path;
    EXPECT_EQ(GetHostProofingTool("WINWORD", 3, 1, 1049, 1049, path, &size, 2), 1049);
    EXPECT_STREQ(path, "C:\\Tools\\hy.lex");

    EXPECT_EQ(RemoveSharedProofingTool(3, 1049, 2), 1);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, key.c_str()));
    EXPECT_EQ(RemoveSharedProofingTool(3, 1049, 2), 1); // nothing left to remove
    EXPECT_EQ(RemoveSharedProofingTool(3, 1058, 9), 1);
}

TEST_F(ToolRegistration, AnUnnamedDictionaryKindWritesNothing) {
    // Kind 5 has to be refused before a key is created, or an empty branch would stay behind: not
    // even the parent SOFTWARE\Tools may exist afterwards.
    EXPECT_EQ(
        WriteProofingToolEntry(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tools\\Spelling", "e", "d", 5, 1049),
        ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tools"));
    const std::string directory(254, 'd'); // the engine path is 260 characters
    // 254 characters, a backslash and "e.dll" make the 260, and MAX_PATH counts the ending zero as
    // well, so the path is one too long.
    EXPECT_EQ(RegisterSharedProofingTool("Spelling", directory.c_str(), "e.dll", "d.lex", 1049), 0);
}

TEST_F(ToolRegistration, Word7WritesBothKeysEvenWhenTheFirstFails) {
    // The per-user entry key exists and grants nothing, so it cannot be written.
    const std::string userEntry = std::string(kWord7ProofingTools) + "\\Hyphenate\\1049\\Normal";
    regtest::MakeKey(HKEY_CURRENT_USER, userEntry.c_str());
    HKEY key = nullptr;
    // Opened before access is taken away: Windows checks rights when a key is opened, so this
    // handle can still restore the DACL once the key grants nothing.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, userEntry.c_str(), 0, WRITE_DAC, &key), 0);
    SECURITY_DESCRIPTOR descriptor;
    InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
    ACL acl;
    InitializeAcl(&acl, sizeof acl, ACL_REVISION);
    SetSecurityDescriptorDacl(&descriptor, TRUE, &acl, FALSE); // an empty DACL grants nothing
    ASSERT_EQ(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &descriptor), 0);

    // 0 means that a write failed, not that nothing was written: the machine-wide key checked next
    // has its engine all the same.
    EXPECT_EQ(RegisterWord7ProofingTool(3, "C:\\Tools", "hy.dll", "hy.lex", 1049), 0);
    EXPECT_EQ(
        GetString(HKEY_LOCAL_MACHINE,
                  (std::string(kWord7NewUserProofingTools) + "\\Hyphenate\\1049\\Normal").c_str(),
                  "Engine"),
        "C:\\Tools\\hy.dll");

    // TearDown needs this as well, since it could not delete a key that grants nothing. The checks
    // between locking the key and this point are therefore EXPECTs, which do not end the test
    // early.
    SetSecurityDescriptorDacl(&descriptor, FALSE, nullptr, FALSE); // no DACL: all access again
    EXPECT_EQ(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &descriptor), 0);
    RegCloseKey(key);
    EXPECT_EQ(RegisterWord7ProofingTool(3, "C:\\Tools", "hy.dll", "hy.lex", 1049), 1);
    EXPECT_EQ(RemoveWord7ProofingTool(1049, 3), 1);
    EXPECT_EQ(Word7ProofingToolExists("Hyphenate", 1049), 0);
}

TEST_F(ToolRegistration, RemovingFromWorksMovesItsDefault) {
    regtest::MakeKey(HKEY_LOCAL_MACHINE, kWorksToolsKey); // Works is installed
    EXPECT_EQ(AttachWorks(1049, 0, nullptr, nullptr, nullptr, nullptr), 1);
    // Takes out 1049's entry of kind 0 and makes the first argument the new default: 0x10000 |
    // 1033 is 0x10409, whose low half, 0x0409, is 1033 again.
    EXPECT_EQ(RemoveWorksProofingTool(0x10000u | 1033, 1049, 0), 1); // only the low 16 bits
    EXPECT_EQ(IsWorksDictRegistered(0, 1049), 0);
    EXPECT_EQ(GetWorksDefaultToolLid(0), 1033);
    EXPECT_EQ(SetWorksHyphenator(1049, "C:\\T", "h.dll", "h.dic"), 1);
    EXPECT_EQ(RemoveWorksProofingTool(0x00010000, 1049, 3), 1); // low bits 0: the default goes
    EXPECT_EQ(IsWorksHyphenatorRegistered(1049), 0);
    EXPECT_EQ(GetWorksDefaultToolLid(3), 0);
}

} // namespace
