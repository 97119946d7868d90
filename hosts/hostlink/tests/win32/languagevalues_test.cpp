// A host's language setting read as a number or as text, with 1033 for everything unusable, and
// the plain text writer.
#include "hosts/hostlink/win32/languagevalues.h"

#include "hosts/hostlink/tests/support/hostregistry.h"

namespace hostlink {
namespace {

constexpr const char* kKey = "Software\\Host\\Options";

class LanguageValues : public hostlinktest::HostRegistryTest {};

TEST_F(LanguageValues, UnusableSettingsReadAsEnglish) {
    hostlinktest::SetDword(HKEY_CURRENT_USER, kKey, "Dword", 1049);
    hostlinktest::SetDword(HKEY_CURRENT_USER, kKey, "Zero", 0);
    hostlinktest::SetString(HKEY_CURRENT_USER, kKey, "Text", "1058");
    hostlinktest::SetString(HKEY_CURRENT_USER, kKey, "Word", "Russian");
    hostlinktest::SetString(HKEY_CURRENT_USER, kKey, "Long", std::string(200, '1'));
    struct Case {
        const char* name;
        DWORD asDword;
        DWORD asText;
    };
    const Case cases[] = {
        {"Dword", 1049, 1033}, {"Zero", 1033, 1033}, {"Text", 1033, 1058},
        {"Word", 1033, 1033},  {"Long", 1033, 1033}, {"Missing", 1033, 1033},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadLanguageDword(HKEY_CURRENT_USER, kKey, c.name), c.asDword);
        EXPECT_EQ(ReadLanguageText(HKEY_CURRENT_USER, kKey, c.name), c.asText);
    }
}

TEST_F(LanguageValues, AStringIsWrittenCreatingItsKey) {
    ASSERT_EQ(WriteRegString("SOFTWARE\\Host\\Setting", "Speller", "C:\\Velt\\spellbridge.dll"), 1);
    // (Wine's ANSI layer reports the stored text with a terminator, so only the text is checked.)
    EXPECT_EQ(hostlinktest::GetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Host\\Setting", "Speller"),
              "C:\\Velt\\spellbridge.dll");
    EXPECT_EQ(WriteRegString(nullptr, "Speller", "x"), 0);
}

} // namespace
} // namespace hostlink
