/*
 * Checks the classes for the western European languages against tables: their letter codes, class
 * bytes, alphabets, folding and sort keys. A text comes in from code page 1252, is worked on in
 * the internal code and goes out again, and kLetters holds the expected pairs for that path. Two
 * language masks in each class decide which letters it treats as its own, while conversion, case
 * and folding work alike for all of them. The later tests build on this folding, which
 * CompareText, CopyTextN, Normalize, CompareWords and MakeSortKey all show in their results. Each
 * test makes its own objects, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "store/charclass/chareuro.h"

// Internal-code bytes are written in hex, or in octal where a hex digit follows.

namespace {

using Creator = tagVELTErrorCode (*)(CVELT_IUnknown*, CVELT_IChar**, uint16_t);

// Takes the creator as an argument so that one table row can name the class to build; LANGID 0
// leaves the choice to the class. It can be neither copied nor moved, so it lives and releases
// where it was made.
struct CharRef {
    CVELT_IChar* p = nullptr;
    explicit CharRef(Creator create, uint16_t langId = 0) {
        EXPECT_EQ(create(nullptr, &p, langId), VELT_OK);
    }
    CharRef(const CharRef&) = delete;
    ~CharRef() { ReleaseAndClear(&p); }
    CVELT_IChar* operator->() const { return p; }
};

// A borrowed pointer without a reference of its own, valid while the CharRef lives; null if the
// object is no euro class.
CVELT_CharEuro* Euro(const CharRef& c) {
    return dynamic_cast<CVELT_CharEuro*>(c.p);
}

// Makes a std::string so that trace messages can be joined with +.
std::string Bytes(const char* s) {
    return std::string(s);
}

// Both masks are the same for each language but English, which owns letters (0x10) and accepts
// none (0). That difference shows again in the class bytes and the alphabets below.
TEST(EuroClasses, DefaultsAndMasks) {
    const struct {
        const char* name;
        Creator create;
        uint16_t langId;
        uint8_t accepted, own;
        bool french;
    } cases[] = {
        {"Deu", CreateCharDeu, 1031, 1, 1, false},
        {"Esp", CreateCharEsp, 1034, 2, 2, false},
        {"Fra", CreateCharFra, 1036, 4, 4, true},
        {"Ita", CreateCharIta, 1040, 8, 8, false},
        {"Prt", CreateCharPrt, 2070, 0x20, 0x20, false},
        {"Eng", CreateCharEngEuro, 1033, 0, 0x10, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        CharRef c(k.create);
        ASSERT_NE(Euro(c), nullptr);
        EXPECT_EQ(c->GetLangId(), k.langId);
        EXPECT_EQ(Euro(c)->AcceptedLanguages(), k.accepted);
        EXPECT_EQ(Euro(c)->OwnLanguages(), k.own);
        EXPECT_EQ(Euro(c)->FrenchOrder(), k.french);
        // A non-zero LANGID replaces the default, even one of another language.
        CharRef other(k.create, 0x2C0A);
        EXPECT_EQ(other->GetLangId(), 0x2C0A);
    }
    // The base class on its own has both masks empty, so even e-acute (0xBD) counts as foreign:
    // 128 + 32 + 9. It is held by a bare pointer and needs the Release below.
    CVELT_CharEuro* plain = nullptr;
    ASSERT_EQ(NewComponent(&plain, nullptr), VELT_OK);
    EXPECT_EQ(plain->GetLangId(), 1033);
    EXPECT_EQ(plain->AcceptedLanguages() | plain->OwnLanguages(), 0);
    EXPECT_FALSE(plain->FrenchOrder());
    EXPECT_EQ(plain->GetCharClass(0xBD), 128 + 32 + 9);
    plain->Release();
}

// The letter table: code page 1252 byte and internal code of every letter, capital first.
const struct {
    // The order of the rows matters: an even row is a capital and the next one its small letter,
    // and the test below finds partners that way. The internal codes follow no fixed step (0xC5
    // pairs with 0xCA), so a partner cannot be had by adding 1.
    uint8_t external, internal;
} kLetters[] = {
    {0xC1, 0xB0}, {0xE1, 0xB1}, {0xC0, 0xB2}, {0xE0, 0xB3}, {0xC4, 0xB4}, {0xE4, 0xB5},
    {0xC2, 0xB6}, {0xE2, 0xB7}, {0xC7, 0xB8}, {0xE7, 0xB9}, {0xCB, 0xBA}, {0xEB, 0xBB},
    {0xC9, 0xBC}, {0xE9, 0xBD}, {0xC8, 0xBE}, {0xE8, 0xBF}, {0xCA, 0xC0}, {0xEA, 0xC1},
    {0xCD, 0xC2}, {0xED, 0xC3}, {0xCE, 0xC5}, {0xEE, 0xCA}, {0xCC, 0xC6}, {0xEC, 0xC7},
    {0xCF, 0xC8}, {0xEF, 0xC9}, {0xD4, 0xCB}, {0xF4, 0xD1}, {0xD3, 0xCC}, {0xF3, 0xCD},
    {0xD2, 0xCE}, {0xF2, 0xCF}, {0xD1, 0xDD}, {0xF1, 0xD0}, {0xD6, 0xD2}, {0xF6, 0xD3},
    {0xD9, 0xD4}, {0xF9, 0xD5}, {0x8C, 0xD6}, {0x9C, 0xD7}, {0xDB, 0xD8}, {0xFB, 0xD9},
    {0xDA, 0xDA}, {0xFA, 0xDB}, {0xDC, 0xDE}, {0xFC, 0xDF}, {0xC3, 0xE2}, {0xE3, 0xE3},
    {0xC5, 0xE4}, {0xE5, 0xE5}, {0xC6, 0xE6}, {0xE6, 0xE7}, {0xD5, 0xE8}, {0xF5, 0xE9},
    {0xD8, 0xEA}, {0xF8, 0xEB}, {0xDD, 0xEC}, {0xFD, 0xED}, {0x9F, 0xEE}, {0xFF, 0xEF},
    {0x8A, 0xF0}, {0x9A, 0xF1},
};

// One German object serves for the whole table, including letters German does not use, since
// conversion and case do not depend on the masks.
TEST(EuroLetters, ConversionAndCasePartners) {
    CharRef c(CreateCharDeu);
    for (size_t i = 0; i < std::size(kLetters); ++i) {
        const auto& l = kLetters[i];
        SCOPED_TRACE(static_cast<int>(l.external));
        const char ext[2] = {static_cast<char>(l.external), 0};
        char in[4], back[4];
        c->ToInternalText(ext, in);
        EXPECT_EQ(static_cast<uint8_t>(in[0]), l.internal);
        c->FromInternalText(in, back, sizeof back);
        EXPECT_EQ(static_cast<uint8_t>(back[0]), l.external);
        EXPECT_TRUE(IsEuroLetter(l.internal));
        // Rows come in capital/small pairs.
        const auto& partner = kLetters[i ^ 1];
        // i ^ 1 flips the lowest bit of the index, so row 2 (0xB2) is checked against row 3 (0xB3)
        // and row 3 against row 2. A letter already in the wanted case must stay as it is.
        if (i % 2 == 0) {
            EXPECT_EQ(c->ToLowerChar(l.internal), partner.internal);
            EXPECT_EQ(c->ToUpperChar(l.internal), l.internal);
        } else {
            EXPECT_EQ(c->ToUpperChar(l.internal), partner.internal);
            EXPECT_EQ(c->ToLowerChar(l.internal), l.internal);
        }
    }
    // ß has no case partner; the marked h converts to plain letters and has one.
    EXPECT_EQ(EuroToInternal(0xDF), 0xC4);
    EXPECT_EQ(EuroToExternal(0xC4), 0xDF);
    EXPECT_EQ(c->ToUpperChar(0xC4), 0xC4);
    EXPECT_EQ(c->ToLowerChar(VELT_EURO_MARKED_H), VELT_EURO_MARKED_SMALL_H);
    char buf[8];
    // The mark exists in the internal code alone. On the way out 0xDC and 0xE0 become plain H and
    // h, so a round trip loses it.
    EXPECT_STREQ(c->FromInternalText("\xDC\xE0", buf, sizeof buf), "Hh");
    // Bytes that are no letters keep their value both ways.
    for (int b : {0x80, 0xA9, 0xAF}) {
        EXPECT_EQ(EuroToInternal(static_cast<uint8_t>(b)), b);
        EXPECT_EQ(EuroToExternal(static_cast<uint8_t>(b)), b);
        EXPECT_FALSE(IsEuroLetter(static_cast<uint8_t>(b)));
    }
    // 0xE1 is a gap between letter codes and 0xF2 comes right after the last one. ASCII letters
    // are not counted either: the function is about the letters above ASCII.
    EXPECT_FALSE(IsEuroLetter(0xE1));
    EXPECT_FALSE(IsEuroLetter(0xF2));
    EXPECT_FALSE(IsEuroLetter('a'));
}

// The quotes 0x91 and 0x92 become the ASCII apostrophe on the way in. It has class 8 and may stand
// in a word, so CheckWordChars accepts l'homme.
TEST(EuroLetters, TypographicQuotesBecomeApostrophes) {
    CharRef c(CreateCharFra);
    char in[16];
    EXPECT_STREQ(c->ToInternalText("l\x92homme", in), "l'homme");
    EXPECT_EQ(c->GetCharClass(static_cast<uint8_t>(in[1])), 8);
    uint32_t props = 0;
    EXPECT_EQ(c->CheckWordChars(in, &props), VELT_OK);
    EXPECT_STREQ(c->ToInternalText("\221a", in), "'a");
    char out[16];
    // The change is one-way: the apostrophe goes out as it is and does not turn back into a quote.
    EXPECT_STREQ(c->FromInternalText("l'homme", out, sizeof out), "l'homme");
}

// To the usual 9, 10 or 8, these rows add 128 for a letter outside the class's own mask and 32 for
// one outside the accepted mask. E-acute is outside both for German (128 + 32 + 10), but English
// owns e-acute without accepting it (32 + 9). Codes that are no letters get 128 alone.
TEST(EuroLetters, ClassBytesFollowTheMasks) {
    const struct {
        const char* name;
        Creator create;
        uint8_t ch;
        uint8_t cls;
    } cases[] = {
        {"Deu a-umlaut", CreateCharDeu, 0xB5, 9},
        {"Deu U-umlaut", CreateCharDeu, 0xDE, 10},
        {"Deu sharp s", CreateCharDeu, 0xC4, 8},
        {"Deu E-acute", CreateCharDeu, 0xBC, 128 + 32 + 10},
        {"Esp n-tilde", CreateCharEsp, 0xD0, 9},
        {"Esp N-tilde", CreateCharEsp, 0xDD, 10},
        {"Esp sharp s", CreateCharEsp, 0xC4, 128 + 32 + 8},
        {"Ita n-tilde", CreateCharIta, 0xD0, 128 + 32 + 9},
        {"Ita a-grave", CreateCharIta, 0xB3, 9},
        {"Fra marked H", CreateCharFra, VELT_EURO_MARKED_H, 10},
        {"Fra marked h", CreateCharFra, VELT_EURO_MARKED_SMALL_H, 9},
        {"Fra oe", CreateCharFra, 0xD7, 9},
        {"Prt a-tilde", CreateCharPrt, 0xE3, 9},
        {"Prt a-umlaut", CreateCharPrt, 0xB5, 128 + 32 + 9},
        {"Eng e-acute", CreateCharEngEuro, 0xBD, 32 + 9},
        {"Eng E-acute", CreateCharEngEuro, 0xBC, 32 + 10},
        {"Eng sharp s", CreateCharEngEuro, 0xC4, 32 + 8},
        {"Eng a-ring", CreateCharEngEuro, 0xE5, 32 + 9},
        {"no letter 0x80", CreateCharDeu, 0x80, 128},
        {"no letter 0xE1", CreateCharEngEuro, 0xE1, 128},
        {"no letter 0xFF", CreateCharEngEuro, 0xFF, 128},
        {"ASCII", CreateCharDeu, 'a', 9},
        {"hyphen", CreateCharDeu, '-', 16},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        CharRef c(k.create);
        EXPECT_EQ(c->GetCharClass(k.ch), k.cls);
    }
}

// The 128 in a class byte makes the word fail, while the 32 is just reported as property 0x20. So
// n-tilde spoils an Italian word, and the English word passes with 0x20 set.
TEST(EuroLetters, CheckWordCharsByLanguage) {
    const struct {
        const char* name;
        Creator create;
        const char* text;
        tagVELTErrorCode rc;
        uint32_t props;
    } cases[] = {
        {"Italian with n-tilde", CreateCharIta, "espa\320a", VELT_E_BAD_CHARACTERS, 0x20},
        {"Spanish with n-tilde", CreateCharEsp, "espa\320a", VELT_OK, 0},
        {"German sharp s", CreateCharDeu, "Stra\304e", VELT_OK, 0},
        {"German with E-acute", CreateCharDeu, "\274cole", VELT_E_BAD_CHARACTERS, 0x20},
        {"English owns every letter", CreateCharEngEuro, "na\xC9ve", VELT_OK, 0x20},
        {"letter part and sign part", CreateCharFra, "\xBD-2", VELT_E_BAD_CHARACTERS, 0x82},
        {"two letter parts", CreateCharFra, "\xBD-\xBF", VELT_OK, 0x80},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        CharRef c(k.create);
        uint32_t props = 0xDEAD;
        EXPECT_EQ(c->CheckWordChars(k.text, &props), k.rc);
        EXPECT_EQ(props, k.props);
    }
}

// The size is 28 for the English part, one for each added letter and one for the terminator: 28 +
// 4 + 1 = 33 for German. Kind 1 goes by the own mask and kind 2 by the accepted one, so English
// drops from 62 to 29. The added letters are small ones, in the order of their internal codes.
TEST(EuroAlphabet, SizesAndLetters) {
    const std::string english = "'abcdefghijklmnopqrstuvwxyz-";
    const struct {
        const char* name;
        Creator create;
        int kind;
        uint32_t size;
        std::string added;
    } cases[] = {
        {"Deu", CreateCharDeu, 1, 33, "\xB5\xC4\xD3\xDF"},
        {"Deu accepted", CreateCharDeu, 2, 33, "\xB5\xC4\xD3\xDF"},
        {"Esp", CreateCharEsp, 1, 36, "\xB1\xBD\xC3\xCD\xD0\xDB\xDF"},
        {"Ita", CreateCharIta, 1, 35, "\xB3\xBD\xBF\xC7\xCF\xD5"},
        {"Prt", CreateCharPrt, 1, 42, "\xB1\xB3\xB7\xB9\xBD\xC1\xC3\xCD\xD1\xDB\xDF\xE3\xE9"},
        {"Fra", CreateCharFra, 1, 44,
         "\xB3\xB7\xB9\xBB\xBD\xBF\xC1\xC9\xCA\xD1\xD5\xD7\xD9\xDF\xE0"},
        {"Eng own", CreateCharEngEuro, 1, 62,
         "\xB1\xB3\xB5\xB7\xB9\xBB\xBD\xBF\xC1\xC3\xC4\xC7\xC9\xCA\xCD\xCF\xD0\xD1\xD3\xD5\xD7"
         "\xD9\xDB\xDF\xE0\xE3\xE5\xE7\xE9\xEB\xED\xEF\xF1"},
        {"Eng accepted", CreateCharEngEuro, 2, 29, ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        CharRef c(k.create);
        char buf[80];
        // One byte too few must be refused and the needed size reported; a null buffer with size 0
        // then has to report the same.
        uint32_t size = k.size - 1;
        EXPECT_EQ(c->GetAlphabet(buf, &size, k.kind), VELT_E_BUFFER_TOO_SMALL);
        EXPECT_EQ(size, k.size);
        size = 0;
        EXPECT_EQ(c->GetAlphabet(nullptr, &size, k.kind), VELT_E_BUFFER_TOO_SMALL);
        EXPECT_EQ(size, k.size);
        size = k.size;
        ASSERT_EQ(c->GetAlphabet(buf, &size, k.kind), VELT_OK);
        EXPECT_EQ(size, k.size);
        EXPECT_EQ(std::string(buf), english + k.added);
    }
}

// CompareText works in two stages: folded texts first, then the bytes as they are to break a tie.
// The Spanish object folds the German sharp s too, since folding ignores the masks.
TEST(EuroFolding, CompareTextTable) {
    CharRef c(CreateCharEsp);
    const struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"caf\xBD", "cafe", 1}, // folded equal, then the accent above the plain letter
        {"cafe", "caf\xBD", -1},
        {"caf\xBD", "cafg", -1}, // folding decides before the bytes
        {"caf\xBD", "caf\xBD", 0},
        {"Stra\304e", "Strasse", 1},
        {"Stra\304e", "Strasst", -1},
        {"\xD6"
         "uvre",
         "OEuvre", 1},
        {"\xE7r", "aeq", 1},
        {"\xE6r", "aeq", -1}, // AE before ae
        {"\xB0", "a", -1},    // case is kept: A before a
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(Bytes(k.a) + " / " + k.b);
        const int r = c->CompareText(k.a, k.b);
        // Reduces the result to -1, 0 or 1, because the table fixes its sign and not its size.
        EXPECT_EQ((r > 0) - (r < 0), k.sign);
    }
    // This function is the first stage alone, so words that CompareText tells apart by their bytes
    // come out as equal here.
    EXPECT_EQ(CompareFoldedEuroText("Stra\304e", "Strasse"), 0);
    EXPECT_EQ(CompareFoldedEuroText("\xD6"
                                    "uvre",
                                    "OEuvre"),
              0);
    EXPECT_EQ(CompareFoldedEuroText("\334ache", "Hache"), 0);
    // A ligature is compared as its two letters, although it is a single byte: o ends where oe
    // goes on, and so it comes first.
    EXPECT_LT(CompareFoldedEuroText("o", "\xD7"), 0); // "o" against "oe"
}

// n counts characters written, not read, and a ligature can be cut in two: with 5, the sharp s
// adds one s and the copy ends.
TEST(EuroFolding, CopyTextNAndNormalize) {
    CharRef c(CreateCharDeu);
    char buf[64];
    const struct {
        const char* source;
        int n;
        const char* expected;
    } copies[] = {
        {"Stra\304e", 63, "Strasse"},
        {"Stra\304e", 5, "Stras"}, // the ligature meets the limit
        {"\xD7", 1, "o"},
        {"\xD7", 2, "oe"},
        {"a\275b", 2, "ae"},
        {"\334ache", 63, "Hache"},
        {"x\x80y", 63, "x\x80y"},
        {"abc", 0, ""},
    };
    for (const auto& k : copies) {
        SCOPED_TRACE(k.expected);
        EXPECT_STREQ(c->CopyTextN(k.source, buf, k.n), k.expected);
    }

    // The word holds two accented letters (0xBD, 0xBC) and two ligatures (0xD7, 0xC4), which the
    // flags treat differently. Folding covers what the base-letter flag does, so both together
    // give the same as folding alone. Here size includes the terminator: 5 leaves room for Ceoe.
    const char* word = "C\xBD\xD7\xC4\xBC";
    const struct {
        uint32_t flags;
        int size;
        const char* expected;
    } norms[] = {
        {0, 64, "C\xBD\xD7\xC4\xBC"},
        {VELT_NORM_CAPITALS, 64, "C\xBD\xD7\xC4\xBC"}, // no effect outside French
        {VELT_NORM_BASE_LETTERS, 64, "Ce\xD7\304E"},   // ligatures stay
        {VELT_NORM_FOLD, 64, "CeoessE"},
        {VELT_NORM_FOLD | VELT_NORM_BASE_LETTERS, 64, "CeoessE"},
        {VELT_NORM_FOLD, 5, "Ceoe"},
        {VELT_NORM_BASE_LETTERS, 3, "Ce"},
        {0, 1, ""},
    };
    for (const auto& k : norms) {
        SCOPED_TRACE(k.flags * 100 + k.size);
        EXPECT_STREQ(c->Normalize(word, buf, k.size, k.flags), k.expected);
    }
}

// The flags normalise the second word and not the first, so swapping the words can change the
// answer: ecole matches the accented form, but the accented form does not match ecole. A match
// returns the flags along with VELT_CW_EQUAL.
TEST(EuroFolding, CompareWordsWithNormalisation) {
    CharRef deu(CreateCharDeu);
    CharRef esp(CreateCharEsp);
    const struct {
        CVELT_IChar* c;
        const char* a;
        const char* b;
        uint32_t flags;
        uint32_t expected;
    } cases[] = {
        {deu.p, "Strasse", "Stra\304e", VELT_NORM_FOLD, VELT_CW_EQUAL | VELT_NORM_FOLD},
        {deu.p, "Strasse", "Stra\304e", VELT_NORM_BASE_LETTERS, 0},
        {deu.p, "Stra\304e", "Strasse", VELT_NORM_FOLD, 0}, // the first word is written out
        {esp.p, "ecole", "\275cole", VELT_NORM_BASE_LETTERS,
         VELT_CW_EQUAL | VELT_NORM_BASE_LETTERS},
        {esp.p, "ECOLE", "\275cole", VELT_NORM_ALL, VELT_CW_EQUAL | VELT_NORM_ALL},
        {esp.p, "\275cole", "ecole", VELT_NORM_BASE_LETTERS, 0},
        {esp.p, "\274COLE", "\275cole", 0, VELT_CW_EQUAL}, // accented capitals lower-case
        {esp.p, "\274COLE", "\275cole", VELT_CW_AS_GIVEN, 0},
        {esp.p, "ecole", "\275cole", 0, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(Bytes(k.a) + " / " + k.b);
        EXPECT_EQ(k.c->CompareWords(k.a, k.b, k.flags), k.expected);
    }
}

// The exact size is 7 + 1 + 6 + 1 + 6 + 1 = 22, because the first level writes the sharp s as two
// letters and the other two levels keep it as one byte.
TEST(EuroSortKey, SizesAndLayout) {
    CharRef c(CreateCharDeu);
    const char* word = "Stra\304e"; // L = 6, primary "strasse"
    char key[64];
    uint32_t size = 20;
    // 20 is below 3L + 3 = 21, the size the key would have if no letter grew, so the call answers
    // with the estimate 28 and not the exact size.
    EXPECT_EQ(c->MakeSortKey(word, nullptr, key, &size), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(size, 28u);
    // 21 gets past that first check, and the exact size 22 is reported.
    size = 21;
    EXPECT_EQ(c->MakeSortKey(word, nullptr, key, &size), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(size, 22u);
    size = 0;
    EXPECT_EQ(c->MakeSortKey(word, nullptr, nullptr, &size), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(size, 28u);
    size = 22;
    ASSERT_EQ(c->MakeSortKey(word, nullptr, key, &size), VELT_OK);
    EXPECT_EQ(size, 22u);
    EXPECT_EQ(std::string(key, 22), std::string("strasse\x01stra\304e\x01Stra\304e", 22));

    // Shows what each level keeps: the first has no case or accents, the second has accents and
    // ligatures in lower case, and the third is the word as given.
    size = sizeof key;
    ASSERT_EQ(c->MakeSortKey("\xBC\xD6", nullptr, key, &size), VELT_OK);
    EXPECT_STREQ(key, "eoe\x01\xBD\xD7\x01\xBC\xD6");
}

// The classes differ in the second level of the key. Seen from the end, the first accent
// difference between coteCirc and coteAcute is the last letter, where plain e comes before 0xBD,
// so coteCirc is first.
TEST(EuroSortKey, FrenchOrdersAccentsFromTheEnd) {
    auto keyOf = [](CVELT_IChar* c, const char* w) {
        char buf[64];
        uint32_t n = sizeof buf;
        EXPECT_EQ(c->MakeSortKey(w, nullptr, buf, &n), VELT_OK);
        // The first NUL ends the string, so the comparison covers the three levels. std::string
        // compares bytes as unsigned, which puts accented letters above ASCII ones.
        return std::string(buf);
    };
    const char* cote = "cote";
    const char* coteCirc = "c\xD1te";  // côte
    const char* coteAcute = "cot\xBD"; // coté
    const char* both = "c\xD1t\xBD";   // côté
    CharRef fra(CreateCharFra);
    EXPECT_LT(keyOf(fra.p, cote), keyOf(fra.p, coteCirc));
    EXPECT_LT(keyOf(fra.p, coteCirc), keyOf(fra.p, coteAcute));
    EXPECT_LT(keyOf(fra.p, coteAcute), keyOf(fra.p, both));
    CharRef deu(CreateCharDeu);
    EXPECT_LT(keyOf(deu.p, cote), keyOf(deu.p, coteAcute));
    // Read from the start, the second letter decides: plain o (0x6F) is below 0xD1, so German has
    // these two the other way round from French.
    EXPECT_LT(keyOf(deu.p, coteAcute), keyOf(deu.p, coteCirc));
    EXPECT_LT(keyOf(deu.p, coteCirc), keyOf(deu.p, both));
    // Accents and case come after the letters: "Cotes" sorts after all four; case decides last.
    EXPECT_LT(keyOf(fra.p, both), keyOf(fra.p, "Cotes"));
    EXPECT_LT(keyOf(deu.p, "Cote"), keyOf(deu.p, "cote"));
    // By case alone the capital C would come first, but the accent level stands before the case
    // level in the key.
    EXPECT_LT(keyOf(deu.p, "cote"), keyOf(deu.p, "Cot\xBD"));
}

// The sharp s has no capital and stays, so changing case never changes the length and can be done
// in place.
TEST(EuroClasses, CaseAndClassesOfWords) {
    CharRef c(CreateCharDeu);
    char word[] = "stra\304e\xBD";
    EXPECT_STREQ(c->ToUpper(word), "STRA\304E\xBC");
    EXPECT_STREQ(c->ToLower(word), "stra\304e\xBD");

    tagCasePattern p;
    // The case patterns come from the shared interface but follow this class's letters: 0xBC
    // counts as a capital initial, and applying the pattern turns 0xBD into 0xBC.
    EXPECT_EQ(c->GetCasePattern("\274cole", &p), VELT_OK);
    EXPECT_EQ(p.kind, 1);
    char text[] = "\275COLE";
    EXPECT_EQ(c->ApplyCasePattern(text, &p), VELT_OK);
    EXPECT_STREQ(text, "\274cole");

    uint8_t out[6];
    // Kind 2 gives 2 for a vowel, 1 for another letter and 0 for the rest. The sharp s counts as
    // 1, and the code 0x80 as 0.
    ASSERT_EQ(c->GetCharClasses(2, "\xB9\xBD\xC4\200b", 5, out), VELT_OK);
    const uint8_t kinds[] = {1, 2, 1, 0, 1};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(out[i], kinds[i]) << i;
    // With length -1 the terminator is classed as well, so three letters fill four bytes of out.
    ASSERT_EQ(c->GetCharClasses(2, "\xDC\xF1\xE5", -1, out), VELT_OK);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 1);
    EXPECT_EQ(out[2], 2);
    EXPECT_EQ(out[3], 0);
    ASSERT_EQ(c->GetCharClasses(1, "\xB5\xBC", 2, out), VELT_OK);
    EXPECT_EQ(out[0], 9);
    // 170 is 128 + 32 + 10: a capital that is foreign to German.
    EXPECT_EQ(out[1], 170);
    EXPECT_EQ(c->GetCharClasses(5, "a", 1, out), VELT_E_BAD_ARGUMENT);
}

// EuroFoldLetter returns how many characters it wrote, 1 or 2, and the test gives the string that
// length because two has no room for a terminator.
TEST(EuroClasses, FoldHelpers) {
    char two[2];
    EXPECT_EQ(EuroFoldLetter(0xC4, two), 2);
    EXPECT_EQ(std::string(two, 2), "ss");
    EXPECT_EQ(EuroFoldLetter(0xE6, two), 2);
    EXPECT_EQ(std::string(two, 2), "AE");
    EXPECT_EQ(EuroFoldLetter(0xBD, two), 1);
    EXPECT_EQ(two[0], 'e');
    // A code that is no letter folds to itself, with count 1, so a caller can copy the result
    // without testing for letters first.
    EXPECT_EQ(EuroFoldLetter(0x80, two), 1);
    EXPECT_EQ(static_cast<uint8_t>(two[0]), 0x80);
    EXPECT_EQ(EuroBaseLetter(0xDD), 'N');
    // Here 0 means there is no base letter, so a caller must keep the original byte in that case.
    EXPECT_EQ(EuroBaseLetter(0xD6), 0); // a ligature has no single base letter
    EXPECT_EQ(EuroBaseLetter(0x80), 0);
    // Italian is the one language missing from this mask, which agrees with the alphabets above:
    // 0xDF is in all the own ones but the Italian.
    EXPECT_EQ(EuroLetterLanguages(0xDF),
              VELT_EURO_DEU | VELT_EURO_ESP | VELT_EURO_FRA | VELT_EURO_PRT | VELT_EURO_ENG);
    EXPECT_EQ(EuroLetterLanguages(0xF1), VELT_EURO_ENG);
    EXPECT_TRUE(IsEuroConsonant(0xB8));
    EXPECT_FALSE(IsEuroConsonant(0xB0));
}

} // namespace
