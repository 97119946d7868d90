/*
 * Runs the neutral character class, the plain English alphabet and the creators through tables of
 * inputs and expected results. Most tests get an object from Neutral(), whose CharRef gives its
 * reference back when the test ends, and then call it through the CVELT_IChar interface. The case
 * tests work in two steps: GetCasePattern records a model word, and ApplyCasePattern or
 * MatchCasePattern uses that record on another text. The creator tests at the end check which
 * class a LANGID selects and compare a count of live references taken before and after, so nothing
 * in between may stay held.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "store/charclass/charclass.h"
#include "store/charclass/chareuro.h"

namespace {

// Holds one reference on a class and releases it at the end of the test.
struct CharRef {
    CVELT_IChar* p = nullptr;
    CharRef() = default;
    // Neutral() returns its object by value and copying is deleted, so this constructor has to
    // exist. Clearing other.p keeps the one reference from being released twice.
    CharRef(CharRef&& other) noexcept : p(other.p) { other.p = nullptr; }
    CharRef(const CharRef&) = delete;
    ~CharRef() { ReleaseAndClear(&p); }
    CVELT_IChar* operator->() const { return p; }
};

// The creator writes straight into the wrapper's pointer, so the reference it hands out is owned
// from the start.
CharRef Neutral(uint16_t langId = 0) {
    CharRef c;
    EXPECT_EQ(CreateCharNeutral(nullptr, &c.p, langId), VELT_OK);
    return c;
}

// Clears nothing itself, so a caller that checks the whole pattern also checks that GetCasePattern
// filled all of it.
tagCasePattern PatternOf(CVELT_IChar* c, const char* text) {
    tagCasePattern p;
    EXPECT_EQ(c->GetCasePattern(text, &p), VELT_OK);
    return p;
}

// In these rows a capital and its small letter differ in the low bits alone: A is 0xA81 and a is
// 0xA82. Bit 0x100 goes with C, I, L, V and X but not with D, which matters to the Roman-letter
// rows of CheckWordChars below.
TEST(CharTable, ValuesOfEachGroup) {
    struct Case {
        int ch;
        uint16_t value;
    } cases[] = {
        {0, 0x20},    {8, 0x20},    {9, 0x28},    {13, 0x28},   {14, 0x20},   {31, 0x20},
        {127, 0x20},  {' ', 0x48},  {'!', 0x10},  {'~', 0x10},  {'-', 0x10},  {'\'', 0x10},
        {'0', 0x84},  {'9', 0x84},  {'A', 0xA81}, {'E', 0xA81}, {'I', 0xB01}, {'O', 0xA01},
        {'U', 0xA01}, {'Y', 0xA01}, {'B', 0x681}, {'D', 0x681}, {'F', 0x681}, {'C', 0x781},
        {'L', 0x701}, {'V', 0x701}, {'X', 0x701}, {'G', 0x601}, {'Z', 0x601}, {'a', 0xA82},
        {'i', 0xB02}, {'c', 0x782}, {'x', 0x702}, {'q', 0x602}, {0x80, 0},    {0xFF, 0},
    };
    // ch is an int so that a failure prints the code as a number; the cast then makes it the byte
    // the function takes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ch);
        EXPECT_EQ(CharTableValue(static_cast<uint8_t>(c.ch)), c.value);
    }
}

// Bit 8 is common to letters and the apostrophe: 10 is 8 + 2 for a capital, 9 is 8 + 1 for a small
// letter, and the bare 8 has no case. Bytes above ASCII get 128 like digits, since this class has
// no letters there.
TEST(NeutralClass, ClassesAndCase) {
    CharRef c = Neutral();
    const struct {
        int ch;
        uint8_t cls;
    } cases[] = {{'A', 10}, {'Z', 10},  {'a', 9},   {'z', 9},    {'\'', 8}, {'-', 16},
                 {0, 0},    {'0', 128}, {' ', 128}, {0xC4, 128}, {'@', 128}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.ch);
        EXPECT_EQ(c->GetCharClass(static_cast<uint8_t>(k.ch)), k.cls);
    }
    EXPECT_EQ(c->ToLowerChar('Q'), 'q');
    EXPECT_EQ(c->ToUpperChar('q'), 'Q');
    // A byte without a case partner must come back unchanged.
    EXPECT_EQ(c->ToUpperChar(0xE4), 0xE4);
    char word[] = "MiXeD-1";
    EXPECT_STREQ(c->ToLower(word), "mixed-1");
    EXPECT_STREQ(c->ToUpper(word), "MIXED-1");
    EXPECT_EQ(c->ToLower(nullptr), nullptr);
    EXPECT_EQ(c->Reserved(), VELT_E_NOT_SUPPORTED);
}

// In all rows length is the position just after the last capital: 3 for McDonald, 2 for -Abc, 0
// without capitals. A single capital counts as all capitals (kind 2), not as a capital initial
// (kind 1).
TEST(CasePattern, KindsAndLengths) {
    CharRef c = Neutral();
    const struct {
        const char* text;
        int kind;
        int length;
    } cases[] = {
        {"", 0, 0},         {"abc", 0, 0},    {"Abc", 1, 1}, {"-Abc", 1, 2},
        {"ABCD", 2, 4},     {"A-B", 2, 3},    {"ABc", 3, 2}, {"aBc", 3, 2},
        {"McDonald", 3, 3}, {"O'Neil", 3, 3}, {"A", 2, 1},   {"rock'n'roll", 0, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        const tagCasePattern p = PatternOf(c.p, k.text);
        EXPECT_EQ(p.kind, k.kind);
        EXPECT_EQ(p.length, k.length);
        const size_t n = std::strlen(k.text);
        // Runs over all 64 slots, not just the word, because the slots past its end must hold 0.
        for (size_t i = 0; i < 64; ++i)
            EXPECT_EQ(p.classes[i], i < n ? c->GetCharClass(k.text[i]) : 0);
    }
}

// Kind 0 lowers the text beyond the model's length: abc has 3 letters, yet all 5 of HeLLo change.
// Kind 2 raises as many characters as the pattern's length, so ABCD turns hello into HELLo.
TEST(CasePattern, ApplyRecasesByKind) {
    CharRef c = Neutral();
    const struct {
        const char* model;
        const char* text;
        const char* expected;
    } cases[] = {
        {"abc", "HeLLo", "hello"},
        {"Abc", "hELLO", "Hello"},
        {"ABCD", "hello world", "HELLo world"},
        {"McDonald", "mCdONALDS", "McDonaldS"}, // kind 3: past the model's end nothing changes
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.model);
        const tagCasePattern p = PatternOf(c.p, k.model);
        std::string text = k.text;
        EXPECT_EQ(c->ApplyCasePattern(text.data(), &p), VELT_OK);
        EXPECT_EQ(text, k.expected);
    }
    // An unknown kind is no error: the call succeeds and the text stays as it was.
    tagCasePattern odd = PatternOf(c.p, "abc");
    odd.kind = 7;
    char text[] = "AbC";
    EXPECT_EQ(c->ApplyCasePattern(text, &odd), VELT_OK);
    EXPECT_STREQ(text, "AbC");
    EXPECT_EQ(c->ApplyCasePattern(nullptr, &odd), VELT_E_BAD_ARGUMENT);
}

// A pattern has room for 64 classes, so a word of 70 capitals is recorded as if it ended there.
TEST(CasePattern, LongWordsStopAtSixtyFour) {
    CharRef c = Neutral();
    const std::string capitals(70, 'A');
    const tagCasePattern p = PatternOf(c.p, capitals.c_str());
    EXPECT_EQ(p.kind, 2);
    EXPECT_EQ(p.length, 64);
    EXPECT_EQ(p.classes[63], 10);

    // The same bound holds when a pattern is applied: the model has 3 letters, 64 characters are
    // lowered and the last 6 keep their case.
    const tagCasePattern lower = PatternOf(c.p, "abc");
    std::string text = capitals;
    EXPECT_EQ(c->ApplyCasePattern(text.data(), &lower), VELT_OK);
    EXPECT_EQ(text, std::string(64, 'a') + std::string(6, 'A'));
}

// A result other than exact is 1 shifted left by the dictionary word's kind: 1, 2, 4 or 8. Bit
// 0x10000000 joins it where the text is all capitals or differs just by a capital initial. So
// PARIS against Paris (kind 1) gives 0x10000002, while paris against Paris gives a plain 2.
TEST(CasePattern, MatchTable) {
    CharRef c = Neutral();
    const std::string caps64(64, 'A');
    const struct {
        std::string text;
        int length;
        const char* dict;
        uint32_t expected;
    } cases[] = {
        {"paris", 5, "paris", VELT_CASE_EXACT},
        {"paris", 5, "Paris", 0x2},
        {"paris", 5, "PARIS", 0x4},
        {"paris", 8, "McDonald", 0x8},
        {"Paris", 5, "paris", 0x10000001},
        {"Paris", 5, "Paris", VELT_CASE_EXACT},
        {"Paris", 5, "PARIS", 0x4},
        {"Ab", 1, "AB", VELT_CASE_EXACT}, // only the initial is compared
        {"PARIS", 5, "paris", 0x10000001},
        {"PARIS", 5, "Paris", 0x10000002},
        {"PARIS", 5, "PARIS", VELT_CASE_EXACT},
        {"MCDONALD", 8, "McDonald", 0x10000008},
        {"AB", 2, "ABC", VELT_CASE_EXACT}, // capitals reach the text's end
        {"AB", 5, "AB-C", VELT_CASE_EXACT},
        {"ABC", 3, "AB", 0x10000004},
        {"McDonald", 8, "McDonald", VELT_CASE_EXACT},
        {"McDonald", 8, "mcDonald", 0x10000008}, // a capital initial is tolerated
        {"mcDonald", 8, "McDonald", 0x8},
        {"MCDonald", 8, "McDonald", 0x8},
        {"McDonald", 8, "Mcdonald", 0x2},
        {caps64 + "--", 66, "abc", 0x10000001},
        {caps64 + "bc", 66, "abc", 0x1}, // lower case after the recorded 64 characters
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text + " / " + k.dict);
        const tagCasePattern d = PatternOf(c.p, k.dict);
        EXPECT_EQ(c->MatchCasePattern(k.text.c_str(), k.length, nullptr, &d), k.expected);
        // The text's own pattern is optional. Passing it must give the same result as passing
        // null, even for the 66-character rows, where the pattern ends at 64 and the rest has to
        // be read from the text.
        const tagCasePattern t = PatternOf(c.p, k.text.c_str());
        EXPECT_EQ(c->MatchCasePattern(k.text.c_str(), k.length, &t, &d), k.expected);
    }
    // Without a dictionary pattern there is nothing to match, and the result is 0.
    EXPECT_EQ(c->MatchCasePattern("abc", 3, nullptr, nullptr), 0u);
}

// Bit 1 marks words all in capitals, and bit 4 words of Roman letters in one case. 19-th has 0x40
// for digits, a hyphen and letters, and loses it as 19-t1. The -abc row gets the same bits as abd,
// so a caller must look at the return code to see the refusal.
TEST(CheckWordChars, NeutralTable) {
    CharRef c = Neutral();
    const struct {
        const char* text;
        tagVELTErrorCode rc;
        uint32_t props;
    } cases[] = {
        {"", VELT_OK, 0},
        {"abd", VELT_OK, 0x28},
        {"ABD", VELT_OK, 0x29},
        {"civil", VELT_OK, 0x2C},
        {"XIV", VELT_OK, 0x2D},
        {"CiV", VELT_OK, 0x28}, // Roman letters that disagree on case
        {"rock'n'roll", VELT_OK, 0x28},
        {"ab1c", VELT_E_BAD_CHARACTERS, 0x22},
        {"123", VELT_E_BAD_CHARACTERS, 0x32},
        {"19-th", VELT_E_BAD_CHARACTERS, 0x62},
        {"19-t1", VELT_E_BAD_CHARACTERS, 0x22},
        {"-abc", VELT_E_BAD_CHARACTERS, 0x28},
        {"a b", VELT_E_BAD_CHARACTERS, 0x0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        // The odd start value shows whether the call writes the properties at all, which matters
        // for the rows that expect 0.
        uint32_t props = 0xDEAD;
        EXPECT_EQ(c->CheckWordChars(k.text, &props), k.rc);
        EXPECT_EQ(props, k.props);
        EXPECT_EQ(c->CheckWordChars(k.text, nullptr), k.rc);
    }
    // Even when the text is null the properties are set to 0, so no old value survives the error.
    uint32_t props = 7;
    EXPECT_EQ(c->CheckWordChars(nullptr, &props), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(props, 0u);
}

// Words up to 63 characters can be equal; at 64 a word does not even equal itself. With no flags
// case is ignored, and VELT_CW_AS_GIVEN makes it count.
TEST(CompareWords, NeutralClass) {
    CharRef c = Neutral();
    const std::string w63(63, 'q'), w64(64, 'q');
    const struct {
        std::string a, b;
        uint32_t flags;
        uint32_t expected;
    } cases[] = {
        {"Word", "word", 0, VELT_CW_EQUAL},
        {"Word", "word", VELT_CW_AS_GIVEN, 0},
        {"word", "word", VELT_CW_AS_GIVEN, VELT_CW_EQUAL},
        {"abc", "abd", VELT_NORM_ALL, 0},
        {w63, w63, 0, VELT_CW_EQUAL},
        {w64, w64, 0, 0},
        {w64, "q", 0, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.a + " / " + k.b);
        EXPECT_EQ(c->CompareWords(k.a.c_str(), k.b.c_str(), k.flags), k.expected);
    }
}

// The key is the word in lower case, 0x01, the word as given and a NUL: 3 + 1 + 3 + 1 = 8 bytes
// for Abc. A buffer of 7 is refused and size is set to the 8 that are needed.
TEST(SortKey, NeutralSizesAndOrder) {
    CharRef c = Neutral();
    char key[16];
    uint32_t size = 7;
    EXPECT_EQ(c->MakeSortKey("Abc", nullptr, key, &size), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(size, 8u);
    // A null key with size 0 is the way to ask for the size.
    size = 0;
    EXPECT_EQ(c->MakeSortKey("Abc", nullptr, nullptr, &size), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(size, 8u);
    size = 8;
    ASSERT_EQ(c->MakeSortKey("Abc", nullptr, key, &size), VELT_OK);
    EXPECT_EQ(size, 8u);
    // The separator is written in octal because \x01 would swallow the A, b and c after it as hex
    // digits.
    EXPECT_EQ(std::string(key, 8), std::string("abc\001Abc\0", 8));

    // Letters decide before case; case only between words of the same letters.
    auto keyOf = [&](const char* w) {
        char buf[64];
        uint32_t n = sizeof buf;
        EXPECT_EQ(c->MakeSortKey(w, nullptr, buf, &n), VELT_OK);
        return std::string(buf);
    };
    EXPECT_LT(keyOf("abc"), keyOf("Abd"));
    EXPECT_LT(keyOf("Abc"), keyOf("abc"));
    // The 0x01 after the first level is below any letter, so a word sorts before its own
    // extensions.
    EXPECT_LT(keyOf("ab"), keyOf("abc"));
    EXPECT_EQ(c->MakeSortKey(nullptr, nullptr, key, &size), VELT_E_BAD_ARGUMENT);
}

// With length -1 the text is read to its terminator, and the terminator gets a class too: Eb5
// fills four bytes. With a given length exactly that many are written.
TEST(CharClasses, KindsAndErrors) {
    CharRef c = Neutral();
    uint8_t out[8];
    std::memset(out, 0xEE, sizeof out);
    ASSERT_EQ(c->GetCharClasses(2, "Eb5", -1, out), VELT_OK);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[1], 1);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], 0);
    EXPECT_EQ(out[4], 0xEE); // nothing past the terminator
    std::memset(out, 0xEE, sizeof out);
    ASSERT_EQ(c->GetCharClasses(1, "Ab-x", 3, out), VELT_OK);
    EXPECT_EQ(out[0], 10);
    EXPECT_EQ(out[1], 9);
    EXPECT_EQ(out[2], 16);
    EXPECT_EQ(out[3], 0xEE);
    EXPECT_EQ(c->GetCharClasses(1, "A", 1, nullptr), VELT_E_NO_OUTPUT);
    EXPECT_EQ(c->GetCharClasses(1, nullptr, 3, out), VELT_E_NO_OUTPUT);
    EXPECT_EQ(c->GetCharClasses(1, nullptr, -1, out), VELT_E_NO_OUTPUT);
    // A null text passes when the length is 0, since nothing is read from it.
    EXPECT_EQ(c->GetCharClasses(1, nullptr, 0, out), VELT_OK);
    EXPECT_EQ(c->GetCharClasses(3, "A", 1, out), VELT_E_BAD_ARGUMENT);
}

// The primary language is the low ten bits of the LANGID: 0x0415 gives 0x15.
TEST(NeutralClass, TextOperations) {
    CharRef c = Neutral(0x0415);
    EXPECT_EQ(c->GetLangId(), 0x0415);
    EXPECT_EQ(c->GetPrimaryLanguage(), 0x15);

    uint32_t size = 99;
    EXPECT_EQ(c->GetAlphabet(nullptr, &size, 1), VELT_OK);
    EXPECT_EQ(size, 0u);

    EXPECT_LT(c->CompareText("abc", "abd"), 0);
    // Unsigned, 0xC4 is 196 and stands above z (122); as a signed char it would be negative and
    // sort first.
    EXPECT_GT(c->CompareText("ab\xC4", "abz"), 0); // bytes compare unsigned
    EXPECT_EQ(c->CompareText("abc", "abc"), 0);
    EXPECT_EQ(c->CompareTextN("abcx", "abcy", 3), 0);
    EXPECT_LT(c->CompareTextN("abcx", "abcy", 4), 0);
    EXPECT_EQ(CompareBytesN("ab", "ab", 10), 0);
    // A text that has ended counts as 0, so the result is 0 - 'c'. The limit of 10 is never
    // reached.
    EXPECT_EQ(CompareBytesN("ab", "abc", 10), -'c');

    char buf[16];
    // The limits differ: n of CopyTextN leaves out the terminator and size of Normalize includes
    // it, so 3 and 4 give the same text.
    EXPECT_STREQ(c->CopyTextN("abcdef", buf, 3), "abc");
    EXPECT_STREQ(c->Normalize("abcdef", buf, 4, VELT_NORM_ALL), "abc");
    // An empty or null source leaves the destination untouched; it is not cut to an empty text.
    std::strcpy(buf, "keep");
    EXPECT_STREQ(c->CopyText("", buf), "keep");
    EXPECT_STREQ(c->CopyText(nullptr, buf), "keep");
    EXPECT_STREQ(c->CopyTextAgain("new", buf), "new");

    EXPECT_STREQ(c->ToInternalText("a\xE9z", buf), "a\xE9z");
    EXPECT_STREQ(c->FromInternalText("abcdef", buf, 4), "abc"); // the size is honoured

    // The table is indexed by the byte minus 0x80 and must hold 128 entries: 0x80 takes entry 0,
    // 0x81 entry 1 and 0xFF entry 127, the first four rows of marks starting at 124. Bytes below
    // 0x80 pass through.
    const uint8_t* table = reinterpret_cast<const uint8_t*>(
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmno"
        "pqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!!!!!!!!!!!!!!!!!!!!!!!!");
    EXPECT_STREQ(TranslateHighBytes(table, "x\x80\x81y\xFF", buf), "x01y!");
}

// 29 is the apostrophe, 26 letters, the hyphen and the terminator. The second call passes the size
// the refusal wrote.
TEST(EnglishAlphabet, NeedsTwentyNine) {
    CVELT_CharEng* eng = nullptr;
    ASSERT_EQ(NewComponent(&eng, nullptr, uint16_t{1033}), VELT_OK);
    char buf[29];
    uint32_t size = 28;
    EXPECT_EQ(eng->GetAlphabet(buf, &size, 1), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(size, 29u);
    EXPECT_EQ(eng->GetAlphabet(buf, &size, 1), VELT_OK);
    EXPECT_STREQ(buf, "'abcdefghijklmnopqrstuvwxyz-");
    eng->Release();
}

// The low bits of the LANGID choose the class and the whole LANGID is kept: 0x0407 and 0x0807 both
// give the German class, each with its own id.
TEST(CreateChar, ByPrimaryLanguage) {
    const int32_t live = VeltLiveReferences();
    enum Kind { kNeutral, kDeu, kEng, kEsp, kFra, kIta, kPrt };
    const struct {
        uint16_t langId;
        Kind kind;
        uint16_t expectedLangId;
    } cases[] = {
        {0, kNeutral, 0},       {0x0415, kNeutral, 0x0415}, {0x0407, kDeu, 0x0407},
        {0x0807, kDeu, 0x0807}, {0x0409, kEng, 0x0409},     {0x0809, kEng, 0x0809},
        {0x0C0A, kEsp, 0x0C0A}, {0x040C, kFra, 0x040C},     {0x0410, kIta, 0x0410},
        {0x0816, kPrt, 0x0816}, {0x0416, kPrt, 0x0416},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.langId);
        CharRef c;
        ASSERT_EQ(CreateChar(nullptr, &c.p, k.langId), VELT_OK);
        ASSERT_NE(c.p, nullptr);
        EXPECT_EQ(c->GetLangId(), k.expectedLangId);
        // This check also covers the neutral rows, which is why their branch in the switch is
        // empty.
        const bool euro = dynamic_cast<CVELT_CharEuro*>(c.p) != nullptr;
        EXPECT_EQ(euro, k.kind != kNeutral);
        switch (k.kind) {
        case kDeu:
            EXPECT_NE(dynamic_cast<CVELT_CharDeu*>(c.p), nullptr);
            break;
        case kEng:
            EXPECT_NE(dynamic_cast<CVELT_CharEngEuro*>(c.p), nullptr);
            break;
        case kEsp:
            EXPECT_NE(dynamic_cast<CVELT_CharEsp*>(c.p), nullptr);
            break;
        case kFra:
            EXPECT_NE(dynamic_cast<CVELT_CharFra*>(c.p), nullptr);
            break;
        case kIta:
            EXPECT_NE(dynamic_cast<CVELT_CharIta*>(c.p), nullptr);
            break;
        case kPrt:
            EXPECT_NE(dynamic_cast<CVELT_CharPrt*>(c.p), nullptr);
            break;
        case kNeutral:
            break;
        }
    }

    // Starts as a non-null dummy so that the refusal has to overwrite it with null.
    CVELT_IChar* out = reinterpret_cast<CVELT_IChar*>(0x1);
    // With 1 as the last argument a language without a class of its own is refused, where
    // CreateChar above fell back to the neutral class.
    EXPECT_EQ(CreateCharByLanguage(nullptr, &out, 0x0415, 1), VELT_E_LANGUAGE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(CreateCharByLanguage(nullptr, &out, 0x0407, 1), VELT_OK);
    ReleaseAndClear(&out);
    EXPECT_EQ(CreateChar(nullptr, nullptr, 0x0407), VELT_E_BAD_ARGUMENT);
    // Each CharRef in the loop ends with its iteration, so the count must be back at its starting
    // value.
    EXPECT_EQ(VeltLiveReferences(), live);
}

// LANGID 0 asks for the class's default, here 1031.
TEST(CreateChar, AggregatedClassCountsOnItsOuterObject) {
    CVELT_IUnknown* outer = nullptr;
    ASSERT_EQ(NewComponent(&outer, nullptr), VELT_OK);
    CVELT_IChar* c = nullptr;
    ASSERT_EQ(CreateCharDeu(outer, &c, 0), VELT_OK);
    EXPECT_EQ(c->GetLangId(), 1031);
    EXPECT_EQ(c->Outer(), outer);
    // Counting goes through to the outer object: AddRef on the inner one takes the outer count
    // from 1 to 2.
    c->AddRef();
    EXPECT_EQ(outer->RefCount(), 2);
    c->Release();
    EXPECT_EQ(outer->RefCount(), 1);
    ReleaseAndClear(&c);
    ReleaseAndClear(&outer);
}

} // namespace
