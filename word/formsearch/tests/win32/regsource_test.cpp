// Open over the product registry: the "Normal" dictionary of the spelling tool and a switched-on
// user dictionary, each opened once however often the host opens the engine.
#include <windows.h>

#include <gtest/gtest.h>

#include "testsupport/regkeys.h"
#include "word/formsearch/tests/support/formtest.h"
#include "word/formsearch/win32/regsource.h"

namespace {

constexpr const char* kSpelling =
    "Software\\Tervalonic\\Velt\\10.0\\Proofing Tools\\Spelling\\1049\\Normal";
constexpr const char* kUser = "Software\\Tervalonic\\Velt\\10.0\\User Dictionaries\\FormTest";

class RegistrySourceTest : public formtest::EngineTest {
protected:
    // Cleaning before the test as well as after it removes keys left by a run that ended before
    // its TearDown; a leftover dictionary would upset the slot checks.
    void SetUp() override {
        EngineTest::SetUp();
        Clean();
    }
    void TearDown() override {
        Clean();
        EngineTest::TearDown();
    }
    static void Clean() {
        (void)RegDeleteTreeA(HKEY_LOCAL_MACHINE, kSpelling); // ours; gone is what we want
        (void)RegDeleteTreeA(HKEY_LOCAL_MACHINE, kUser);
    }
};

TEST_F(RegistrySourceTest, OpenTakesTheRegisteredDictionariesOnce) {
    const std::string words = dir_.file("words.txt");
    FILE* file = std::fopen(words.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    const std::string list = formtest::Cp("кошка\r\n");
    // Writes exactly the bytes of the one-word list, without a terminating zero. The file is
    // closed before Open, so the buffered bytes are on disk when the dictionary is read.
    std::fwrite(list.data(), 1, list.size(), file);
    std::fclose(file);
    velt::test::SetString(HKEY_LOCAL_MACHINE, kSpelling, "Dictionary", fixture_);
    velt::test::SetString(HKEY_LOCAL_MACHINE, kUser, "Dictionary", words);
    velt::test::SetDword(HKEY_LOCAL_MACHINE, kUser, "LID", 1049);
    velt::test::SetDword(HKEY_LOCAL_MACHINE, kUser, "Active", 1);

    ASSERT_EQ(CreateFindReplace(nullptr, &engine_, 0, 0, 0, MakeRegistrySource,
                                formtest::MakeLoggedWindow),
              VELT_OK);
    // The second pass is the point of the test: an Open that added the registered dictionaries
    // again would fill slot 2 of the main or the user slots. Slot 1 filled and slot 2 empty must
    // hold after both passes.
    for (int open = 0; open < 2; ++open) {
        ASSERT_EQ(engine_->Open(), 0);
        EXPECT_NE(engine_->MainSlots().GetDictionary(1), nullptr);
        EXPECT_EQ(engine_->MainSlots().GetDictionary(2), nullptr);
        EXPECT_NE(engine_->UserSlots().GetDictionary(1), nullptr);
        EXPECT_EQ(engine_->UserSlots().GetDescriptor(2), nullptr);
    }
    EXPECT_EQ(Readings("кота").size(), 1u);
    // This word was written to words.txt above, so its reading shows that the user dictionary is
    // searched and not merely listed in a slot.
    EXPECT_EQ(Readings("кошка").size(), 1u);
}

} // namespace
