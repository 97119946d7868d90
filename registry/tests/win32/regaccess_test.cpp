// The registry helpers: key deletion with and without subkeys, the reverse walker, key tests,
// and text that ends inside its buffer.
#include "registry/win32/regaccess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "registry/tests/win32/regtest.h"

namespace {

using regtest::KeyExists;
using regtest::MakeKey;

// The base class redirects the machine key, so these tests can create and even delete SOFTWARE
// there.
class RegAccess : public regtest::ScratchRegistryTest {};

constexpr const char* kTree = "SOFTWARE\\Tree";

void MakeThreeLevels() {
    // Creating A11 creates A and A1 on the way. The result is A with two subkeys, one of them with
    // a child of its own, and B as a leaf.
    MakeKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tree\\A\\A1\\A11");
    MakeKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tree\\A\\A2");
    MakeKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tree\\B");
    regtest::SetDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tree\\A\\A1\\A11", "Leaf", 1);
}

TEST_F(RegAccess, DeleteRegistryKeyRemovesATreeOnlyWithTheFlag) {
    MakeThreeLevels();
    // Without the flag a key with subkeys is left whole, yet the answer is 0. A caller that must
    // know whether the key is gone has to test for it.
    EXPECT_EQ(DeleteRegistryKey(HKEY_LOCAL_MACHINE, kTree, FALSE), 0);
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tree\\A\\A1\\A11"));
    // A leaf goes without the flag.
    EXPECT_EQ(DeleteRegistryKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tree\\B", FALSE), 0);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tree\\B"));

    EXPECT_EQ(DeleteRegistryKey(HKEY_LOCAL_MACHINE, kTree, TRUE), 0);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kTree));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE"));

    // Only a key that is not there gives an error, so a second deletion differs from a refused
    // one.
    EXPECT_EQ(DeleteRegistryKey(HKEY_LOCAL_MACHINE, kTree, TRUE), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegAccess, WalkerGivesTheLastItemFirst) {
    // Values and subkeys get the same three names, so both walks can be held against the same
    // list.
    for (const char* name : {"A", "B", "C"}) {
        regtest::SetString(HKEY_LOCAL_MACHINE, kTree, name, std::string("data of ") + name);
        MakeKey(HKEY_LOCAL_MACHINE, (std::string(kTree) + "\\" + name).c_str());
    }
    CRegKeyEnum values;
    ASSERT_EQ(values.Open(CRegKeyEnum::kValues, HKEY_LOCAL_MACHINE, kTree), 0);
    std::vector<std::string> seen;
    for (;;) {
        char name[16];
        char data[32];
        DWORD type = 0;
        // The size is passed by pointer and may come back changed, so each round sets it to the
        // full buffer again.
        DWORD size = sizeof data;
        const LONG result =
            values.NextValue(name, sizeof name, &type, reinterpret_cast<BYTE*>(data), &size);
        // Any failure ends the loop, so an unexpected error fails the check below and cannot make
        // it run forever.
        if (result != 0) {
            EXPECT_EQ(result, ERROR_NO_MORE_ITEMS);
            break;
        }
        EXPECT_EQ(type, DWORD(REG_SZ));
        // Each value's data repeats its name, which shows that both come from the same item.
        EXPECT_EQ(std::string(data), std::string("data of ") + name);
        seen.push_back(name);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(values.Close(), 0);

    CRegKeyEnum subkeys;
    ASSERT_EQ(subkeys.Open(CRegKeyEnum::kSubKeys, HKEY_LOCAL_MACHINE, kTree), 0);
    seen.clear();
    char name[16];
    FILETIME written;
    while (subkeys.NextSubKey(name, sizeof name, nullptr, 0, &written) == 0)
        seen.push_back(name);
    EXPECT_EQ(seen, (std::vector<std::string>{"C", "B", "A"}));
    // The time is optional, and a walker that has reached its end keeps saying so when asked
    // again.
    EXPECT_EQ(subkeys.NextSubKey(name, sizeof name, nullptr, 0, nullptr), ERROR_NO_MORE_ITEMS);

    CRegKeyEnum missing;
    EXPECT_EQ(missing.Open(CRegKeyEnum::kSubKeys, HKEY_LOCAL_MACHINE, "SOFTWARE\\None"),
              ERROR_FILE_NOT_FOUND);
    // After a failed Open the walker behaves like an empty one, so a loop over it simply does not
    // run.
    EXPECT_EQ(missing.NextSubKey(name, sizeof name, nullptr, 0, nullptr), ERROR_NO_MORE_ITEMS);
}

TEST_F(RegAccess, WalkerOverAnOpenRootLeavesItOpen) {
    MakeKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tree\\Only");
    HKEY root = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kTree, 0, KEY_READ, &root), 0);
    {
        CRegKeyEnum walker;
        // With a null subkey the walker goes over the handle it is given. That handle still
        // belongs to the caller, so neither Close nor the end of this block may close it; the
        // calls on root below would fail otherwise.
        ASSERT_EQ(walker.Open(CRegKeyEnum::kSubKeys, root, nullptr), 0);
        char name[16];
        EXPECT_EQ(walker.NextSubKey(name, sizeof name, nullptr, 0, nullptr), 0);
        EXPECT_STREQ(name, "Only");
        EXPECT_EQ(walker.Close(), 0);
    }
    DWORD subkeys = 0;
    // Starts at 7 so that the 0 is seen to be written.
    DWORD values = 7;
    EXPECT_EQ(QueryRegKeyCounts(root, &subkeys, &values), 0);
    EXPECT_EQ(subkeys, 1u);
    EXPECT_EQ(values, 0u);
    EXPECT_EQ(RegCloseKey(root), 0);
}

TEST_F(RegAccess, WritesAndDeletesValuesCreatingTheKeys) {
    const DWORD value = 42;
    // Neither New nor Deep exists yet; the write creates both.
    EXPECT_EQ(WriteRegistryValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\New\\Deep", "N", REG_DWORD, &value,
                                 sizeof value),
              0);
    EXPECT_EQ(regtest::GetDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\New\\Deep", "N"), 42u);
    DWORD read = 0;
    DWORD size = sizeof read;
    DWORD type = 0;
    EXPECT_EQ(
        ReadRegistryValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\New\\Deep", "N", &read, &size, &type), 0);
    EXPECT_EQ(read, 42u);
    EXPECT_EQ(DeleteRegistryValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\New\\Deep", "N"), 0);
    // A missing value and a missing key give the same error, so the result does not tell which was
    // absent.
    EXPECT_EQ(DeleteRegistryValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\New\\Deep", "N"),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(DeleteRegistryValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Nothing", "N"),
              ERROR_FILE_NOT_FOUND);
}

TEST_F(RegAccess, KeyPartsExistWithPartsLeftOut) {
    MakeKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Base\\One\\Two\\Three");
    // An empty part is left out of the path, while "X" is looked up as a fourth level and not
    // found. Null parts and omitted arguments count as empty too.
    EXPECT_EQ(RegKeyPartsExist(HKEY_LOCAL_MACHINE, "SOFTWARE\\Base", "One", "Two", "Three", ""), 1);
    EXPECT_EQ(RegKeyPartsExist(HKEY_LOCAL_MACHINE, "SOFTWARE\\Base", "One", "Two", "Three", "X"),
              0);
    EXPECT_EQ(
        RegKeyPartsExist(HKEY_LOCAL_MACHINE, "SOFTWARE\\Base", "One", "Two", nullptr, nullptr), 1);
    EXPECT_EQ(RegKeyPartsExist(HKEY_LOCAL_MACHINE, "SOFTWARE\\Base", "One", "Two"), 1);
    // The parts are joined in the order given: One\Two exists under Base, Two\One does not.
    EXPECT_EQ(RegKeyPartsExist(HKEY_LOCAL_MACHINE, "SOFTWARE\\Base", "Two", "One"), 0);
    // A key name holds at most 255 characters, so this part can match nothing. The answer must be
    // a plain 0.
    const std::string long_(300, 'x');
    EXPECT_EQ(RegKeyPartsExist(HKEY_LOCAL_MACHINE, "SOFTWARE\\Base", long_.c_str(), "Two"), 0);
}

TEST_F(RegAccess, CanWriteAMissingKeyWhenSoftwareIsWritable) {
    MakeKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Present");
    EXPECT_EQ(CanWriteRegistryKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Present"), 1);
    // Neither Missing nor Key exists, so the answer rests on SOFTWARE, where they would be
    // created.
    EXPECT_EQ(CanWriteRegistryKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Missing\\Key"), 1);
    // Without SOFTWARE under the (redirected) machine key a missing key cannot be written.
    ASSERT_EQ(RegDeleteTreeA(HKEY_LOCAL_MACHINE, "SOFTWARE"), 0); // the key itself goes too
    ASSERT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE"));
    EXPECT_EQ(CanWriteRegistryKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Missing\\Key"), 0);
}

TEST_F(RegAccess, RegistryTextEndsInsideItsBuffer) {
    // Four letters stored without their terminator, as another program may write them.
    ASSERT_EQ(regtest::SetValue(HKEY_LOCAL_MACHINE, kTree, "Bare", REG_SZ, "abcd", 4), 0);
    char text[8];
    // Four bytes hold the stored letters but not the terminator that has to be added, so the read
    // must report a buffer that is too small and not hand back open text.
    DWORD size = 4;
    DWORD type = 0;
    EXPECT_EQ(ReadRegistryText(HKEY_LOCAL_MACHINE, kTree, "Bare", text, &size, &type),
              ERROR_MORE_DATA);
    // Filling with 'x' makes sure the zero after "abcd" was written by the read and was not there
    // before.
    std::memset(text, 'x', sizeof text);
    size = sizeof text;
    EXPECT_EQ(ReadRegistryText(HKEY_LOCAL_MACHINE, kTree, "Bare", text, &size, &type), 0);
    EXPECT_STREQ(text, "abcd");
    // Four stored bytes and the added terminator make 5, one more than the registry itself holds.
    EXPECT_EQ(size, 5u);
    // A DWORD passes as it is.
    regtest::SetDword(HKEY_LOCAL_MACHINE, kTree, "Number", 0x01020304);
    DWORD number = 0;
    // The buffer is exactly four bytes. If a terminator were added for numbers as well, five would
    // be needed and this read would fail.
    size = sizeof number;
    EXPECT_EQ(ReadRegistryText(HKEY_LOCAL_MACHINE, kTree, "Number",
                               reinterpret_cast<char*>(&number), &size, &type),
              0);
    EXPECT_EQ(number, 0x01020304u);
    EXPECT_EQ(size, 4u);
}

} // namespace
