// Word's interface language and version, learned when the object is made: the language tables
// row for row, the version word, and the object the version selects.
#include <cstring>

#include "testsupport/faultseam.h"
#include "word/layer/tests/wordtest.h"

namespace {

using namespace wordtest;

// Names are kept in UTF-16 so they can be read here; each test turns them into the 8-bit text that
// the lookup takes.
struct NameCase {
    std::u16string name;
    uint16_t langId;
};

// The code page must be that of the table under test: 1252 for the Latin names, 1251 for the
// Cyrillic ones. In the wrong one the accented or Cyrillic letters would have no byte of their
// own.
std::string Bytes(const std::u16string& name, uint32_t codePage) {
    return wordstand::ToBytes(name, codePage);
}

// The second argument, 999, comes back when no row matches. No row has it as its identifier, so a
// missing name can't pass for a found one, not even for "0", whose identifier is 0.
TEST(LanguageNames, EveryRowOfTheLatinTableGivesItsIdentifier) {
    const NameCase rows[] = {
        {u"0", 0},
        {u"Deutsch", 1031},
        {u"Deutsch (Schweiz)", 2055},
        {u"English (AUS)", 3081},
        {u"English (Australian)", 3081},
        {u"English (UK)", 2057},
        {u"English (US)", 1033},
        {u"Español", 1034},
        {u"Français", 1036},
        {u"Canadien Français", 3084},
        {u"Italiano", 1040},
        {u"English (U.S.)", 1033},
        {u"French", 1036},
        {u"German", 1031},
        {u"Italian", 1040},
        {u"Português (POR)", 2070},
        {u"Português (BR)", 1046},
        {u"Portuguese", 2070},
        {u"Russian", 1049},
        {u"Spanish", 1034},
        {u"Ukrainian", 1058},
        {u"Francais", 1036},
        {u"Portugues", 2070},
        {u"Portugues (BR)", 1046},
        {u"Espanol", 1034},
    };
    for (const NameCase& row : rows) {
        const std::string name = Bytes(row.name, 1252);
        SCOPED_TRACE(name);
        EXPECT_EQ(GetLangIdOfLanguageName(name.c_str(), 999), row.langId);
    }
}

// One identifier can have several spellings, and each is a row to itself. "русский (Россия)" is
// one, yet a bare "русский" is not and fails in the next test.
TEST(LanguageNames, EveryRowOfTheCyrillicTableGivesItsIdentifier) {
    // By identifier: the Cyrillic names of British and Australian English give 1033 too.
    const std::pair<uint16_t, std::vector<std::u16string>> groups[] = {
        {1049, {u"Русский", u"русский (Россия)"}},
        {1058, {u"Україньска", u"украинский"}},
        {1033,
         {u"Английский (США)", u"Английский (Великобритания)", u"Английский (Австралия)",
          u"английский"}},
        {1034, {u"испанский", u"Испанский"}},
        {1040, {u"итальянский", u"Итальянский"}},
        {1031, {u"немецкий", u"Немецкий"}},
        {2070, {u"португальский"}},
        {1036, {u"французский", u"Французский"}},
    };
    for (const auto& [langId, names] : groups)
        for (const std::u16string& name : names) {
            const std::string bytes = Bytes(name, 1251);
            SCOPED_TRACE(bytes);
            EXPECT_EQ(GetLangIdOfLanguageName(bytes.c_str(), 999), langId);
        }
}

TEST(LanguageNames, OnlyAsciiLettersAreFoldedAndTheLengthMustMatch) {
    // "RUSSIAN" matches "Russian" because A to Z are folded. "РУССКИЙ" doesn't match "Русский",
    // since bytes above 127 are compared as they are. "Russia" and "Russian " differ from the row
    // in length, so neither a prefix nor a trailing space is accepted.
    const NameCase cases[] = {
        {u"russian", 1049}, {u"RUSSIAN", 1049}, {u"ENGLISH (us)", 1033},
        {u"РУССКИЙ", 999},  {u"русский", 999},  {u"Russian ", 999},
        {u"Russia", 999},   {u"", 999},         {u"Klingon", 999},
    };
    for (const NameCase& c : cases) {
        const std::string name = Bytes(c.name, 1251);
        SCOPED_TRACE(name);
        EXPECT_EQ(GetLangIdOfLanguageName(name.c_str(), 999), c.langId);
    }
    EXPECT_EQ(GetLangIdOfLanguageName(nullptr, 999), 999);
}

// The name comes without its level; FindHeading's style is this name, a space and the number, as
// in "Heading 2". A null means that the language has no name here, so callers must test for it.
// Ukrainian gives null too, though it has rows in the language tables.
TEST(LanguageNames, HeadingStylesAreNamedInEnglishAndRussianWordOnly) {
    EXPECT_STREQ(GetHeadingStyleName(1033), "Heading");
    EXPECT_STREQ(GetHeadingStyleName(2057), "Heading");
    EXPECT_EQ(GetHeadingStyleName(1049), Bytes(u"Заголовок", 1251));
    EXPECT_EQ(GetHeadingStyleName(1058), nullptr);
    EXPECT_EQ(GetHeadingStyleName(1031), nullptr);
}

class WordInfoTest : public WordTest {};

TEST_F(WordInfoTest, TheVersionTextSelectsTheObject) {
    struct Case {
        std::u16string text;
        uint16_t version;
        bool wide;
    };
    // The version word is the major number times 256 plus the minor one: "11.5" gives 11 * 256 + 5
    // = 2821. A missing minor part counts as 0 and an empty text gives 0. The UTF-16 object is
    // chosen at 2048, version 8, but not yet at 1792.
    const Case cases[] = {
        {u"8.0", 2048, true},  {u"9.0", 2304, true}, {u"11.5", 2821, true},
        {u"7.0", 1792, false}, {u"8", 2048, true},   {u"", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        stand.versionText = c.text;
        CVELT_IWordBasic* word = nullptr;
        ASSERT_EQ(CreateWordBasicForVersion(nullptr, &word), VELT_OK);
        // A start value of 1 lets the empty text's 0 show that GetVersion really wrote its answer.
        uint16_t version = 1;
        EXPECT_EQ(word->GetVersion(&version), 0);
        EXPECT_EQ(version, c.version);
        // Only the UTF-16 object hands out a dispatch helper, so a null pointer tells the two
        // kinds apart. The pointer comes with a reference that the caller has to release.
        CVELT_IDispatch* dispatch = word->GetCommandDispatch();
        EXPECT_EQ(dispatch != nullptr, c.wide);
        if (dispatch) dispatch->Release();
        word->Release();
    }
}

TEST_F(WordInfoTest, BothObjectsLearnARussianWordsLanguage) {
    stand.languageName = u"Русский";
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "UTF-16 object" : "plain object");
        // The calls are counted for each object by itself; without this the second round would
        // also count the first object's two.
        stand.log.clear();
        CVELT_IWordBasic* word = nullptr;
        ASSERT_EQ(wide ? CreateWBasicA(nullptr, &word) : CreateWordBasic(nullptr, &word), VELT_OK);
        uint16_t language = 0;
        EXPECT_EQ(word->GetLanguage(&language), 0);
        EXPECT_EQ(language, 1049);
        // The UTF-16 object reads the name through 1252 first, sees '?', and again through 1251.
        EXPECT_EQ(stand.Calls(32949), wide ? 3 : 2);
        word->Release();
    }
}

TEST_F(WordInfoTest, AFailingVersionLeavesZeroAndThePlainObject) {
    // Version and language are both asked with this command, so its failure leaves both at 0. The
    // object is made all the same, and a version of 0 is below 2048, which selects the plain one.
    stand.FailCall(32949, 0, 4321);
    CVELT_IWordBasic* word = nullptr;
    ASSERT_EQ(CreateWordBasicForVersion(nullptr, &word), VELT_OK);
    uint16_t version = 1, language = 1;
    EXPECT_EQ(word->GetVersion(&version), 0);
    EXPECT_EQ(word->GetLanguage(&language), 0);
    EXPECT_EQ(version, 0);
    EXPECT_EQ(language, 0);
    EXPECT_EQ(word->GetCommandDispatch(), nullptr);
    word->Release();
}

// The failing allocation moves on by one each round until a UTF-16 object comes out. On the way
// two other results are allowed: an error with no object, or a plain object that works. The limit
// of 200 keeps the loop from running on if neither ever changes.
TEST_F(WordInfoTest, RunningOutOfMemoryLeavesNoObjectOrThePlainOne) {
    bool plainSeen = false, wideSeen = false;
    for (int64_t failAt = 1; failAt < 200 && !wideSeen; ++failAt) {
        SCOPED_TRACE(failAt);
        CVELT_IWordBasic* word = nullptr;
        tagVELTErrorCode made;
        {
            velt::test::ArmedFaults faults(faultseam::Seam::Allocation, failAt, false);
            made = CreateWordBasicForVersion(nullptr, &word);
        }
        if (made != VELT_OK) {
            EXPECT_EQ(made, VELT_E_OUT_OF_MEMORY);
            // The pointer stays null after an error, so there is nothing to release before the
            // next round.
            EXPECT_EQ(word, nullptr);
            continue;
        }
        ASSERT_NE(word, nullptr);
        uint16_t version = 0;
        EXPECT_EQ(word->GetVersion(&version), 0);
        CVELT_IDispatch* dispatch = word->GetCommandDispatch();
        if (dispatch) {
            dispatch->Release();
            wideSeen = true;
        } else if (version >= 2048) {
            plainSeen = true; // the UTF-16 object could not be made: the plain one serves
        }
        EXPECT_EQ(word->SetStatusText("still works"), 0);
        word->Release();
    }
    // Both flags are needed: a loop that never met the fallback would pass its other checks
    // without having tested it.
    EXPECT_TRUE(plainSeen);
    EXPECT_TRUE(wideSeen);
}

} // namespace
