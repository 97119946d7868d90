// The rule hyphenator object: break modes from one engine run, case classes, the word guards,
// the language table of the build, and hyphenated compounds hyphenated part by part.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engines/hyphenator/hyph_objects.h"
#include "testsupport/hyph_cp1251.h"
#include "testsupport/hyph_fault_words.h"

using hyphhost::BreakCase;
using hyphhost::BreakCaseFault;
using hyphhost::Cp1251;
using hyphhost::ShowBreaks;

namespace {

// Reads each byte as unsigned, so a code page 1251 letter prints as 224 and not as a negative
// number. The words it shows are not UTF-8 and would be unreadable in a failure message.
std::string ShowBytes(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes)
        out += std::to_string(c) + " ";
    return out;
}

// Owns one object for the length of a test: the constructor creates it with the mode and opens a
// language, and the destructor releases it. Passing 0 for open leaves it without a language. Hand
// it on by reference, since a copy would hold the same pointer and release it a second time. The
// constructor uses EXPECT because the ASSERT macros return from the function and cannot stand in a
// constructor.
struct Hyphenator {
    explicit Hyphenator(uint32_t mode, uint16_t open = HyphModuleLanguage()) {
        const tagHyphInitInfo info{sizeof(tagHyphInitInfo), 0, mode};
        EXPECT_EQ(CreateHyphenator(nullptr, &object, 0, &info), VELT_OK);
        if (open) {
            EXPECT_EQ(object->OpenLang(open, nullptr), 0);
        }
    }
    ~Hyphenator() { (void)ReleaseAndClear(&object); }

    // The word with its breaks, or the code when it is not 0.
    std::string Show(const std::string& utf8) {
        tagHyphResult result{};
        uint16_t code = object->Hyphenate(Cp1251(utf8).c_str(), &result);
        // The breaks are read only after code 0, because a refused word may leave the record as it
        // was.
        if (code != 0) return "code " + std::to_string(code);
        return ShowBreaks(utf8, result.breaks);
    }

    CVELT_IHyphenator* object = nullptr;
};

// One row: expected is the word with '|' at each break, in the form Show returns.
struct ModeCase {
    const char* word;
    uint32_t mode;
    const char* expected;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of ModeCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.word << " mode " << c.mode;
}

class HyphenatorWords : public ::testing::TestWithParam<ModeCase> {};

TEST_P(HyphenatorWords, BreakAsTheModeCounts) {
    Hyphenator h(GetParam().mode);
    EXPECT_EQ(h.Show(GetParam().word), GetParam().expected);
}

#if VELT_HYPH_UKRAINIAN
const ModeCase kModeCases[] = {
    {"м'ясо", 1, "м'я|со"},
    {"підручник", 1, "під|руч|ник"},
    {"підручник", 4, "під|ру|ч|ник"},
};
#else
// A higher mode keeps the breaks of the lower ones and may add more. In безопасность mode 1 breaks
// after letters 4 and 7, mode 2 adds 3, mode 3 adds nothing, and mode 4 adds 2 and 6.
const ModeCase kModeCases[] = {
    // бе.з·о-па.с-ность: every break strength from one engine run.
    {"безопасность", 1, "безо|пас|ность"},
    {"безопасность", 2, "без|о|пас|ность"},
    {"безопасность", 3, "без|о|пас|ность"},
    {"безопасность", 4, "бе|з|о|па|с|ность"},
    // Modes outside 1..4 count as 1.
    {"безопасность", 0, "безо|пас|ность"},
    {"безопасность", 5, "безо|пас|ность"},
    // Compounds: each part is a word of its own, the hyphen between letters a break.
    {"кто-нибудь", 1, "кто-|ни|будь"},
    {"пол-литра", 1, "пол-|лит|ра"},
    {"пол-литра", 4, "пол-|ли|т|ра"},
    {"Санкт-Петербург", 1, "Санкт-|Пе|тер|бург"},
    {"по-русски", 1, "по-|рус|ски"},
    {"по-старому", 1, "по-|ста|ро|му"},
    {"северо-западный", 1, "се|ве|ро-|за|пад|ный"},
    {"кто-", 1, "кто-"},
    {"молоко", 1, "мо|ло|ко"},
};
#endif
// Both builds name their table kModeCases, so this one line serves either.
INSTANTIATE_TEST_SUITE_P(Build, HyphenatorWords, ::testing::ValuesIn(kModeCases));

// Breaks only where a line may be broken: the "must not" breaks in every mode, the "must" ones
// in mode 1 and so in every mode (each counts the first-class marks).
class BreakTable : public ::testing::TestWithParam<BreakCase> {};

TEST_P(BreakTable, BreaksOnlyWhereALineMayBeBroken) {
    for (uint32_t mode : {1u, 4u}) {
        SCOPED_TRACE(mode);
        // The mode is fixed when the object is created, so each mode needs an object of its own.
        Hyphenator h(mode);
        tagHyphResult result{};
        ASSERT_EQ(h.object->Hyphenate(Cp1251(GetParam().word).c_str(), &result), 0);
        EXPECT_EQ(BreakCaseFault(GetParam(), result.breaks), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Hyphens, BreakTable, ::testing::ValuesIn(hyphhost::kHyphenBreakCases));
#if VELT_HYPH_UKRAINIAN
// The hyphen cases above run in both builds, the word cases only in the build of their language.
INSTANTIATE_TEST_SUITE_P(Words, BreakTable, ::testing::ValuesIn(hyphhost::kUkrainianBreakCases));
#else
INSTANTIATE_TEST_SUITE_P(Words, BreakTable, ::testing::ValuesIn(hyphhost::kRussianBreakCases));
#endif

// The object converts and checks a word in one pass over what it read of the character object
// when the language opened; the answers stay the character object's: the conversion and
// normalisation, then CheckWordChars (a failure, or a word wholly of visible ASCII, is no word:
// 4) and the case class of GetCasePattern. Every byte alone and beside letters, then random
// words of letters, capitals, joiners and signs.
TEST(Hyphenator, ChecksWordsAsItsCharacterObjectDoes) {
    Hyphenator h(1);
    CVELT_IChar* chars = nullptr;
    // A second character object, made by the factory of the default table entry, serves as the
    // reference. The lambda below copies only the pointer, so it must not be called after the
    // release at the end.
    ASSERT_EQ(kHyphLanguageTable[kHyphDefaultEntry].factory(nullptr, &chars, 0), VELT_OK);
    auto expected = [chars](const std::string& word) {
        char work[64];
        chars->ToInternalText(word.c_str(), work);
        // The length counts the closing zero, and the text is normalised in place.
        chars->Normalize(work, work, static_cast<int32_t>(word.size() + 1), 0x1000);
        uint32_t properties = 0;
        // The order matters: the properties are looked at only when the check itself succeeded.
        if (chars->CheckWordChars(work, &properties) != VELT_OK ||
            (properties & VELT_WP_ALL_VISIBLE))
            return std::string("code 4");
        tagCasePattern pattern{};
        EXPECT_EQ(chars->GetCasePattern(work, &pattern), VELT_OK);
        // A kind outside 0..3 counts as class 0, so a kind of 5 would be expected as "case 0".
        return "case " + std::to_string(pattern.kind >= 0 && pattern.kind <= 3 ? pattern.kind : 0);
    };
    // Gives its answer in the same text form as expected, so one comparison covers both refusal
    // and case class, and any code other than 4 shows up as a difference.
    auto actual = [&h](const std::string& word) {
        tagHyphResult result{};
        const uint16_t code = h.object->Hyphenate(word.c_str(), &result);
        return code ? "code " + std::to_string(code) : "case " + std::to_string(result.caseClass);
    };
    std::vector<std::string> words;
    const std::string a = Cp1251("а"), capitalA = Cp1251("А");
    // Starts at 1 because a zero byte would end the C string. The 255 values in four shapes give
    // 1020 words.
    for (int b = 1; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        for (const std::string& w : {one, a + one + a, capitalA + one, one + one})
            words.push_back(w);
    }
    // The last three bytes are already in code page 1251, so they are appended after the
    // conversion.
    const std::string pool = Cp1251("абвгджзийкоуыьъэюяёіїєґАБВЁІЇЄҐЯ") + "-'`aZ09.!? \x92\xA0\x85";
    // With a fixed seed and plain remainders instead of a library distribution, the same words
    // come up on every run and platform.
    std::mt19937 random(1251);
    for (int i = 0; i < 20000; ++i) {
        std::string w(1 + random() % 8, ' ');
        for (char& c : w)
            c = pool[random() % pool.size()];
        words.push_back(w);
    }
    for (const std::string& w : words)
        ASSERT_EQ(actual(w), expected(w)) << ShowBytes(w);
    (void)ReleaseAndClear(&chars);
}

#if VELT_HYPH_UKRAINIAN
TEST(Hyphenator, ReadsGheWithUpturnAsGhe) {
    Hyphenator h(4);
    for (const char* pair : {"ґанок|ганок", "Ґудзик|Гудзик"}) {
        std::string p = pair;
        std::string upturn = p.substr(0, p.find('|')), plain = p.substr(p.find('|') + 1);
        // Both records start zeroed, so a field the call does not write cannot upset the memcmp of
        // the whole record.
        tagHyphResult a{}, b{};
        ASSERT_EQ(h.object->Hyphenate(Cp1251(upturn).c_str(), &a), 0);
        ASSERT_EQ(h.object->Hyphenate(Cp1251(plain).c_str(), &b), 0);
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << upturn;
    }
}
#endif

TEST(Hyphenator, RefusesWhatIsNoWordOfTheLanguage) {
    Hyphenator h(1);
    tagHyphResult result;
    // The fill pattern makes an untouched record visible: the 16-bit caseClass still reads 0xABAB
    // after the refusal.
    std::memset(&result, 0xAB, sizeof result);
    const std::string forty(40, static_cast<char>(0xE0)); // а x 40
    EXPECT_EQ(h.object->Hyphenate(forty.c_str(), &result), 4);
    EXPECT_EQ(result.caseClass, 0xABAB) << "a word too long leaves the record untouched";
    EXPECT_EQ(h.Show("word"), "code 4");
    EXPECT_EQ(h.Show("123"), "code 4");
    EXPECT_EQ(h.object->Hyphenate(nullptr, &result), 2);
    // With a record to fill, a Latin word such as "x" would get 4. The answer 2 shows that the
    // arguments are checked before the word.
    EXPECT_EQ(h.object->Hyphenate("x", nullptr), 2);
}

TEST(Hyphenator, AnswersTwoWithoutALanguage) {
    Hyphenator h(1, 0);
    EXPECT_EQ(h.Show("молоко"), "code 2");
    // Opening and closing again must lead back to the state of an object that never had a
    // language.
    EXPECT_EQ(h.object->OpenLang(HyphModuleLanguage(), nullptr), 0);
    EXPECT_EQ(h.object->CloseLang(0), 0);
    EXPECT_EQ(h.Show("молоко"), "code 2");
}

// The class is taken over all parts of a compound, and the hyphen does not disturb it: ПО-РУССКИ
// is 2 like МОЛОКО.
TEST(Hyphenator, GivesTheCaseClassOfTheWholeWord) {
    Hyphenator h(1);
    const struct {
        const char* word;
        uint16_t caseClass;
    } cases[] = {{"молоко", 0}, {"Молоко", 1}, {"МОЛОКО", 2}, {"моЛоко", 3}, {"ПО-РУССКИ", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        tagHyphResult result{};
        ASSERT_EQ(h.object->Hyphenate(Cp1251(c.word).c_str(), &result), 0);
        EXPECT_EQ(result.caseClass, c.caseClass);
    }
}

TEST(Hyphenator, OpensOnlyItsOwnLanguage) {
    Hyphenator h(1, 0);
    // LanguageId is reached through the concrete class. It reports the identifier as it was passed
    // to OpenLang, and -1 when no language is open.
    auto* plain = static_cast<CVELT_Hyphenator*>(h.object);
#if VELT_HYPH_UKRAINIAN
    EXPECT_EQ(h.object->OpenLang(1049, nullptr), 2);
    EXPECT_EQ(h.object->OpenLang(1058, nullptr), 0);
    EXPECT_EQ(plain->LanguageId(), 1058);
#else
    EXPECT_EQ(h.object->OpenLang(1058, nullptr), 2);
    // The low ten bits hold the primary language: 2073 is 2 * 1024 + 25 and 1049 is 1024 + 25, so
    // both are Russian, while 1058 is 1024 + 34.
    EXPECT_EQ(h.object->OpenLang(2073, nullptr), 0) << "Russian of Moldova: primary language 25";
    EXPECT_EQ(plain->LanguageId(), 2073);
#endif
    EXPECT_EQ(h.object->CloseLang(0), 0);
    EXPECT_EQ(plain->LanguageId(), -1);
}

// The same error maps differently by operation: VELT_E_LANGUAGE becomes 1 on init, 2 on opening a
// language and 4 on hyphenating.
TEST(HyphCodes, MapHyphErrorByOperation) {
    const struct {
        tagVELTErrorCode code;
        HyphOperation op;
        uint16_t expected;
    } cases[] = {
        {VELT_OK, kHyphOpInit, 0},
        {VELT_OK, kHyphOpHyphenate, 0},
        {VELT_E_LANGUAGE, kHyphOpInit, 1},
        {VELT_E_LANGUAGE, kHyphOpOpenLang, 2},
        {VELT_E_OUT_OF_MEMORY, kHyphOpTerminate, 2},
        {VELT_E_TOO_LONG, kHyphOpCloseLang, 2},
        {VELT_E_BAD_ARGUMENT, kHyphOpHyphenate, 4},
        {VELT_E_LANGUAGE, kHyphOpHyphenate, 4},
        {VELT_E_TOO_LONG, kHyphOpHyphenate, 4},
        {VELT_E_BAD_CHARACTERS, kHyphOpHyphenate, 4},
        {VELT_E_NOT_AVAILABLE, kHyphOpHyphenate, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " op " << c.op);
        EXPECT_EQ(MapHyphError(c.code, c.op), c.expected);
    }
}

TEST(HyphCodes, HasNoCyrillicLetter) {
    EXPECT_TRUE(HasNoCyrillicLetter("word"));
    EXPECT_TRUE(HasNoCyrillicLetter("1234"));
    EXPECT_TRUE(HasNoCyrillicLetter("\xA0\xB0")); // no-break space, degree sign
    // А and я are the two ends of the main letter block, 0xC0 to 0xFF. The letters from Ё to ї lie
    // below it, scattered among signs, so a plain range test would miss them.
    for (const char* letter : {"ж", "Ё", "ё", "І", "і", "Ґ", "ґ", "Є", "є", "Ї", "ї", "А", "я"}) {
        SCOPED_TRACE(letter);
        // The leading "ab" puts the letter last, so the scan has to go past ASCII to find it.
        EXPECT_FALSE(HasNoCyrillicLetter(("ab" + Cp1251(letter)).c_str()));
    }
}

} // namespace
