/*
 * Checks the Russian and Ukrainian character classes through the CVELT_IChar interface: conversion
 * between code page 1251 and the internal bytes, letter classes, case, ordering, sort keys,
 * alphabets and creation. A test makes its objects through CharRef, turns UTF-16 words into
 * internal bytes with In, calls the class, and compares bytes or converts them back with Out.
 * Hand-picked tables pin exact bytes and weights, and a seeded random run then checks that the
 * same methods agree with one another. The last test takes code page 1251 text directly, because
 * KeepTypedLetters edits a suggestion in that form.
 */
#include "store/charclass/charrus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/codepages.h"
#include "morph/suggest.h"

// Cyrillic test words are written as UTF-16 literals and reach the internal code through code
// page 1251 and the class's own ToInternalText, so the tables under test do the work.

namespace {

using Creator = tagVELTErrorCode (*)(CVELT_IUnknown*, CVELT_IChar**, uint16_t);

// Owns one reference to a class made by the given creator and releases it at the end of the scope.
// Copying is deleted because two copies would release the same pointer twice. The constructor uses
// EXPECT_EQ since the fatal ASSERT macros need a function returning void, so after a failed
// creation the test goes on with whatever p holds.
struct CharRef {
    CVELT_IChar* p = nullptr;
    explicit CharRef(Creator create, uint16_t langId = 0) {
        EXPECT_EQ(create(nullptr, &p, langId), VELT_OK);
    }
    CharRef(const CharRef&) = delete;
    ~CharRef() { ReleaseAndClear(&p); }
    CVELT_IChar* operator->() const { return p; }
};

// The converter returns the number of bytes without the terminator, or a negative value on
// failure. A failure is reported and gives an empty string, so the cast to size_t never sees a
// negative length. Literals have to fit the 512-byte buffer.
std::string To1251(const char16_t* text) {
    char buf[512];
    const int64_t n = UnicodeToAnsi(buf, text, sizeof buf, 1251);
    EXPECT_GE(n, 0);
    return n < 0 ? std::string() : std::string(buf, static_cast<size_t>(n));
}

// The capacity is passed as 512 elements and not as sizeof buf, which would be 1024 here because a
// char16_t takes two bytes. As in To1251, a negative result is reported and becomes an empty
// string.
std::u16string From(const std::string& bytes, uint32_t codePage) {
    char16_t buf[512];
    const int64_t n = AnsiToUnicode(buf, bytes.c_str(), 512, codePage);
    EXPECT_GE(n, 0);
    return n < 0 ? std::u16string() : std::u16string(buf, static_cast<size_t>(n));
}

// UTF-16 text to the class's internal code.
std::string In(CVELT_IChar* c, const char16_t* text) {
    const std::string external = To1251(text);
    // Conversion gives one byte for one byte, so the external length plus the terminator is enough
    // room. ToInternalText gets no output size, which makes the caller responsible for this.
    std::vector<char> buf(external.size() + 1);
    c->ToInternalText(external.c_str(), buf.data());
    return buf.data();
}

// Internal code back to UTF-16.
std::u16string Out(CVELT_IChar* c, const std::string& internal) {
    std::vector<char> buf(internal.size() + 1);
    // The size handed over counts the terminator: with internal.size() alone the last letter would
    // be cut off.
    c->FromInternalText(internal.c_str(), buf.data(), static_cast<int32_t>(buf.size()));
    return From(buf.data(), 1251);
}

// Makes internal bytes readable in failure messages. Reading them as unsigned char keeps 0x80 at
// "80 "; a negative char would be widened to FFFFFF80 and cut off by the four-byte part, which has
// room for two digits, a space and the terminator.
std::string Hex(const std::string& s) {
    std::string out;
    char part[4];
    for (unsigned char ch : s) {
        std::snprintf(part, sizeof part, "%02X ", ch);
        out += part;
    }
    return out;
}

// Converts a single byte by wrapping it in a terminated string. A zero byte gives an empty string,
// and ToInternalByte still reads 0 from it, because index 0 of an empty std::string is its
// terminator.
std::string Internal1(CVELT_IChar* c, uint8_t external) {
    const char in[2] = {static_cast<char>(external), 0};
    char out[2] = {};
    c->ToInternalText(in, out);
    return out;
}

uint8_t ToInternalByte(CVELT_IChar* c, uint8_t external) {
    return static_cast<uint8_t>(Internal1(c, external)[0]);
}

uint8_t ToExternalByte(CVELT_IChar* c, uint8_t internal) {
    const char in[2] = {static_cast<char>(internal), 0};
    char out[2] = {};
    c->FromInternalText(in, out, 2);
    return static_cast<uint8_t>(out[0]);
}

// Reduces a comparison result to -1, 0 or 1. The classes return weight differences of varying
// size, such as -1 for ганок against ґанок and -64 for мята against м'ята, so tests of order look
// at the sign.
int Sign(int32_t v) {
    return (v > 0) - (v < 0);
}

// ---- conversion ----

TEST(CyrConversion, RussianLettersStandAtTheirCodePage866Places) {
    for (Creator create : {CreateCharRus, CreateCharUkr}) {
        CharRef c(create);
        SCOPED_TRACE(c->GetLangId());
        for (int b = 0x80; b <= 0xF1; ++b) {
            // Code page 866 has box drawing characters from 0xB0 to 0xDF. The classes use that
            // range for signs and for Ukrainian letters, so it has nothing to compare here.
            if (b >= 0xB0 && b < 0xE0) continue;
            SCOPED_TRACE(b);
            const std::string internal(1, static_cast<char>(b));
            // 0xF0 and 0xF1 are Ё and ё in code page 866 and go out as such.
            EXPECT_EQ(Out(c.p, internal), From(internal, 866));
            // The way in is left out for 0xF0 and 0xF1: Ё and ё are folded to Е and е, so they
            // arrive as 0x85 and 0xA5.
            if (b < 0xF0) {
                EXPECT_EQ(In(c.p, From(internal, 866).c_str()), internal);
            }
        }
    }
}

// Capitals and the first sixteen small letters move down by 0x40 (0xC0 to 0x80, 0xEF to 0xAF), the
// rest by 0x10 (0xF0 to 0xE0). Signs move up, by 0x30 below 0xB0 and by 0x40 from 0xB2. The signs
// 0xB0 and 0xB1 would land on 0xF0 and 0xF1, the outgoing codes of Ё and ё, so they take 0xD8 and
// 0xF8, the places that the folded 0xA8 and 0xB8 leave free.
TEST(CyrConversion, RussianTableBothWays) {
    CharRef c(CreateCharRus);
    const struct {
        uint8_t external, internal;
    } in[] = {
        {0xC0, 0x80}, {0xDF, 0x9F}, {0xE0, 0xA0}, {0xEF, 0xAF}, {0xF0, 0xE0}, {0xFF, 0xEF},
        {0xA8, 0x85}, {0xB8, 0xA5}, {0x91, 0x27}, {0x92, 0x27}, {0x93, 0x22}, {0x94, 0x22},
        {0xAB, 0x22}, {0xBB, 0x22}, {0xA0, 0x20}, {0xB0, 0xD8}, {0xB1, 0xF8}, {0x80, 0xB0},
        {0x81, 0xB1}, {0x98, 0xC8}, {0xA5, 0xD5}, {0xA7, 0xD7}, {0xAA, 0xDA}, {0xAC, 0xDC},
        {0xAF, 0xDF}, {0xB2, 0xF2}, {0xB3, 0xF3}, {0xB4, 0xF4}, {0xBA, 0xFA}, {0xBF, 0xFF},
        {'A', 'A'},   {'`', '`'},   {0x7F, 0x7F},
    };
    for (const auto& k : in) {
        SCOPED_TRACE(k.external);
        EXPECT_EQ(ToInternalByte(c.p, k.external), k.internal);
    }
    const struct {
        uint8_t internal, external;
    } out[] = {
        {0x80, 0xC0}, {0x9F, 0xDF}, {0xA0, 0xE0}, {0xAF, 0xEF}, {0xE0, 0xF0}, {0xEF, 0xFF},
        {0xD8, 0xB0}, {0xF0, 0xA8}, {0xF1, 0xB8}, {0xF8, 0xB1}, {0xB0, 0x80}, {0xB1, 0x81},
        {0xC1, 0x91}, {0xC8, 0x98}, {0xD7, 0xA7}, {0xDA, 0xAA}, {0xDB, 0xAB}, {0xDC, 0xAC},
        {0xDF, 0xAF}, {0xF2, 0xB2}, {0xF9, 0xB9}, {0xFF, 0xBF}, {'`', '`'},
    };
    for (const auto& k : out) {
        SCOPED_TRACE(k.internal);
        EXPECT_EQ(ToExternalByte(c.p, k.internal), k.external);
    }
    // Every byte that is not folded onto another comes back as itself.
    const std::string folded = "\xA8\xB8\x91\x92\x93\x94\xAB\xBB\xA0";
    for (int b = 0x80; b < 0x100; ++b) {
        // A folded byte comes back as the one it was folded onto: 0xA8 goes in as 0x85 and out as
        // 0xC5, and 0xA0 goes in as 0x20 and stays a plain space.
        if (folded.find(static_cast<char>(b)) != std::string::npos) continue;
        EXPECT_EQ(ToExternalByte(c.p, ToInternalByte(c.p, static_cast<uint8_t>(b))), b) << b;
    }
}

TEST(CyrConversion, UkrainianChangesOnlyItsLetters) {
    CharRef rus(CreateCharRus), ukr(CreateCharUkr);
    const struct {
        uint8_t external, internal;
    } letters[] = {
        {0xA5, 0xB0}, {0xB4, 0xB1}, {0xAA, 0xDA}, {0xBA, 0xDB},
        {0xB2, 0xDC}, {0xB3, 0xD8}, {0xAF, 0xD7}, {0xBF, 0xC8},
    };
    // Collect the bytes of the eight letters, external and internal, while the table is checked.
    // The loop over 0x80 to 0xFF needs them complete, since it demands the Russian answer for the
    // remaining bytes in both directions.
    std::string changedIn, changedOut;
    for (const auto& k : letters) {
        SCOPED_TRACE(k.external);
        EXPECT_EQ(ToInternalByte(ukr.p, k.external), k.internal);
        EXPECT_EQ(ToExternalByte(ukr.p, k.internal), k.external);
        changedIn += static_cast<char>(k.external);
        changedOut += static_cast<char>(k.internal);
    }
    EXPECT_EQ(In(ukr.p, u"ҐґЄєІіЇї"), "\xB0\xB1\xDA\xDB\xDC\xD8\xD7\xC8");
    EXPECT_EQ(Out(ukr.p, "\xB0\xB1\xDA\xDB\xDC\xD8\xD7\xC8"), u"ҐґЄєІіЇї");
    for (int b = 0x80; b < 0x100; ++b) {
        const char ch = static_cast<char>(b);
        if (changedIn.find(ch) == std::string::npos) {
            EXPECT_EQ(ToInternalByte(ukr.p, ch), ToInternalByte(rus.p, ch)) << b;
        }
        if (changedOut.find(ch) == std::string::npos) {
            EXPECT_EQ(ToExternalByte(ukr.p, ch), ToExternalByte(rus.p, ch)) << b;
        }
    }
    // The signs whose internal bytes the letters took come back as those letters: the degree
    // sign as і, the section sign as Ї.
    const struct {
        uint8_t external;
        const char16_t* letter;
    } taken[] = {{0x80, u"Ґ"}, {0x81, u"ґ"}, {0x98, u"ї"},
                 {0xA7, u"Ї"}, {0xAC, u"І"}, {0xB0, u"і"}};
    // Six signs are listed for eight letters because Є and є displace no incoming sign. Є (0xAA)
    // has 0xDA in the Russian table too, and є takes 0xDB, where 0xAB would stand if it did not go
    // in as the plain quote 0x22.
    for (const auto& k : taken) {
        SCOPED_TRACE(k.external);
        EXPECT_EQ(Out(ukr.p, Internal1(ukr.p, k.external)), k.letter);
    }
}

TEST(CyrConversion, YoQuotesSpacesAndGraveAccent) {
    CharRef rus(CreateCharRus), ukr(CreateCharUkr);
    EXPECT_EQ(In(rus.p, u"Ёлка"), In(rus.p, u"Елка"));
    EXPECT_EQ(In(rus.p, u"ёж"), In(rus.p, u"еж"));
    EXPECT_EQ(Out(rus.p, "\xF1"), u"ё");
    EXPECT_EQ(Out(rus.p, "\xF0"), u"Ё");
    EXPECT_EQ(In(rus.p, u"\u2018а\u2019 \u201Cб\u201D\u00A0«в»"), In(rus.p, u"'а' \"б\" \"в\""));
    EXPECT_EQ(In(ukr.p, u"м`ята"), In(ukr.p, u"м'ята"));
    // м is one byte, so the grave accent is found at index 1. The Ukrainian class turns it into an
    // apostrophe, which has class 8 and may stand in a word, while the grave accent has class 0x80
    // like the digits.
    EXPECT_EQ(In(rus.p, u"м`ята").find('`'), 1u); // only the Ukrainian class takes it
    // The apostrophe a Ukrainian keyboard types, U+2019, too.
    EXPECT_EQ(In(ukr.p, u"м\u2019ята"), In(ukr.p, u"м'ята"));
}

TEST(CyrConversion, InPlaceAndBoundedOutput) {
    for (Creator create : {CreateCharRus, CreateCharUkr}) {
        CharRef c(create);
        SCOPED_TRACE(c->GetLangId());
        std::string text = To1251(u"Привет, мир");
        std::vector<char> buf(text.begin(), text.end());
        buf.push_back(0);
        // Source and destination are the same buffer. That works as long as one byte is read and
        // one written per step; a conversion that changed the length would overwrite text it had
        // not yet read.
        c->ToInternalText(buf.data(), buf.data());
        EXPECT_EQ(std::string(buf.data()), In(c.p, u"Привет, мир"));
        c->FromInternalText(buf.data(), buf.data(), static_cast<int32_t>(buf.size()));
        EXPECT_EQ(std::string(buf.data()), text);

        // The output size is honoured: size - 1 bytes and the terminator, nothing beyond.
        const std::string internal = In(c.p, u"слово");
        char out[8];
        std::memset(out, '#', sizeof out);
        // Size 3 leaves room for two letters and the terminator, so слово is cut to сл and out[3]
        // keeps its filler. Size 0 writes nothing, not even a terminator. A null source still
        // returns the output pointer, and a null output returns null.
        EXPECT_EQ(c->FromInternalText(internal.c_str(), out, 3), out);
        EXPECT_EQ(std::string(out), To1251(u"сл"));
        EXPECT_EQ(out[3], '#');
        std::memset(out, '#', sizeof out);
        c->FromInternalText(internal.c_str(), out, 0);
        EXPECT_EQ(out[0], '#');
        EXPECT_EQ(c->ToInternalText(nullptr, out), out);
        EXPECT_EQ(c->FromInternalText(internal.c_str(), nullptr, 8), nullptr);
    }
}

// ---- classes and case ----

TEST(CyrClasses, LetterClassesOfBothClasses) {
    // The values are bit sets. The low two bits give the case, 2 for a capital and 1 for a small
    // letter, and 8 is set for letters and the apostrophe, so 10 and 9 are the two cases of the
    // class's own letters. Latin letters add 0x80 to the same bits (0x8A, 0x89), which is how they
    // keep their case and are still refused in a Cyrillic word. The Ukrainian class answers plain
    // 0x80 for Ъ, Ы and Э.
    CharRef rus(CreateCharRus), ukr(CreateCharUkr);
    const struct {
        uint8_t byte;
        uint8_t rus, ukr;
    } cases[] = {
        {0x80, 10, 10},     {0x99, 10, 10},     {0x9A, 10, 0x80},   {0x9B, 10, 0x80},
        {0x9C, 10, 10},     {0x9D, 10, 0x80},   {0x9F, 10, 10},     {0xA0, 9, 9},
        {0xAF, 9, 9},       {0xE0, 9, 9},       {0xE9, 9, 9},       {0xEA, 9, 0x80},
        {0xEB, 9, 0x80},    {0xEC, 9, 9},       {0xED, 9, 0x80},    {0xEF, 9, 9},
        {0xB0, 0x80, 10},   {0xB1, 0x80, 9},    {0xDA, 0x80, 10},   {0xDB, 0x80, 9},
        {0xDC, 0x80, 10},   {0xD8, 0x80, 9},    {0xD7, 0x80, 10},   {0xC8, 0x80, 9},
        {0xF0, 0x80, 0x80}, {0xF1, 0x80, 0x80}, {0xFF, 0x80, 0x80}, {0, 0, 0},
        {'\'', 8, 8},       {'-', 16, 16},      {'A', 0x8A, 0x8A},  {'z', 0x89, 0x89},
        {'1', 0x80, 0x80},  {' ', 0x80, 0x80},  {'`', 0x80, 0x80},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.byte);
        EXPECT_EQ(rus->GetCharClass(k.byte), k.rus);
        EXPECT_EQ(ukr->GetCharClass(k.byte), k.ukr);
    }
    int counts[2][3] = {};
    for (int b = 0x80; b < 0x100; ++b)
        for (int which = 0; which < 2; ++which) {
            const uint8_t cls = (which ? ukr : rus)->GetCharClass(static_cast<uint8_t>(b));
            // The columns count capitals, small letters and the rest. Russian has 32 letters in
            // each case, since ё is read as е. Ukrainian loses ъ, ы and э and gains ґ, є, і and ї:
            // 32 - 3 + 4 = 33.
            counts[which][cls == 10 ? 0 : cls == 9 ? 1 : 2]++;
        }
    EXPECT_EQ(counts[0][0], 32);
    EXPECT_EQ(counts[0][1], 32);
    EXPECT_EQ(counts[1][0], 33);
    EXPECT_EQ(counts[1][1], 33);
}

TEST(CyrClasses, WordCharactersFollowTheClasses) {
    CharRef rus(CreateCharRus), ukr(CreateCharUkr);
    const struct {
        CVELT_IChar* c;
        const char16_t* word;
        tagVELTErrorCode rc;
    } cases[] = {
        {rus.p, u"объём", VELT_OK},
        {rus.p, u"Санкт-Петербург", VELT_OK},
        {rus.p, u"мирA", VELT_E_BAD_CHARACTERS},
        {rus.p, u"мир1", VELT_E_BAD_CHARACTERS},
        {rus.p, u"мир мир", VELT_E_BAD_CHARACTERS},
        {rus.p, u"ґанок", VELT_E_BAD_CHARACTERS},
        {ukr.p, u"з'їзд", VELT_OK},
        {ukr.p, u"Ґанок", VELT_OK},
        {ukr.p, u"объезд", VELT_E_BAD_CHARACTERS},
        {ukr.p, u"мир1", VELT_E_BAD_CHARACTERS},
    };
    // объём passes because In has already folded ё to е; the byte 0xF1 itself has class 0x80. The
    // same word check depends on the class asked: ґ is refused by the Russian one and ъ by the
    // Ukrainian one.
    for (const auto& k : cases) {
        const std::string w = In(k.c, k.word);
        SCOPED_TRACE(Hex(w));
        EXPECT_EQ(k.c->CheckWordChars(w.c_str(), nullptr), k.rc);
    }
    uint32_t props = 0;
    EXPECT_EQ(rus->CheckWordChars(In(rus.p, u"МИР").c_str(), &props), VELT_OK);
    EXPECT_EQ(props & VELT_WP_ALL_CAPITAL, VELT_WP_ALL_CAPITAL);
}

TEST(CyrCase, CaseTablesOfBothClasses) {
    CharRef rus(CreateCharRus), ukr(CreateCharUkr);
    const struct {
        CVELT_IChar* c;
        const char16_t* capitals;
        const char16_t* small;
    } alphabets[] = {
        {rus.p, u"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ", u"абвгдежзийклмнопрстуфхцчшщъыьэюя"},
        {ukr.p, u"АБВГҐДЕЄЖЗИІЇЙКЛМНОПРСТУФХЦЧШЩЬЮЯ", u"абвгґдеєжзиіїйклмнопрстуфхцчшщьюя"},
    };
    // Capitals and small letters stand at equal positions in both strings, so mapping one whole
    // string has to give the other. This also covers the Ukrainian pairs, whose bytes lie at no
    // common distance: Ґ and ґ are 0xB0 and 0xB1, І and і are 0xDC and 0xD8.
    for (const auto& k : alphabets) {
        SCOPED_TRACE(k.c->GetLangId());
        std::string up = In(k.c, k.capitals), down = In(k.c, k.small);
        ASSERT_EQ(up.size(), down.size());
        std::string lowered = up, raised = down;
        k.c->ToLower(lowered.data());
        k.c->ToUpper(raised.data());
        EXPECT_EQ(lowered, down);
        EXPECT_EQ(raised, up);
        // Every other byte from 0x80 up keeps its case in both directions.
        for (int b = 0x80; b < 0x100; ++b) {
            const char ch = static_cast<char>(b);
            // Letters were checked above, so what is left are signs, and in the Ukrainian class
            // also Ъ, Ы, Э and their small forms.
            if (up.find(ch) != std::string::npos || down.find(ch) != std::string::npos) continue;
            EXPECT_EQ(k.c->ToLowerChar(static_cast<uint8_t>(b)), b) << b;
            EXPECT_EQ(k.c->ToUpperChar(static_cast<uint8_t>(b)), b) << b;
        }
        EXPECT_EQ(k.c->ToLowerChar('Q'), 'q');
        EXPECT_EQ(k.c->ToUpperChar('q'), 'Q');
        EXPECT_EQ(k.c->ToUpperChar('\''), '\'');
    }
    // Ukrainian has no Ъ Ы Э: they keep their case.
    std::string signs = In(ukr.p, u"ЪЫЭъыэ");
    const std::string before = signs;
    ukr->ToLower(signs.data());
    EXPECT_EQ(signs, before);
    ukr->ToUpper(signs.data());
    EXPECT_EQ(signs, before);

    // Case patterns run through the overridden slots.
    tagCasePattern p;
    // Ґанок gives kind 1, a leading capital. Applying it to їжак raises ї (0xC8) to Ї (0xD7),
    // which succeeds only if the pattern code uses the Ukrainian case mapping. The two words
    // differ in length, five letters against four, and the pattern still applies.
    std::string word = In(ukr.p, u"Ґанок");
    ASSERT_EQ(ukr->GetCasePattern(word.c_str(), &p), VELT_OK);
    EXPECT_EQ(p.kind, 1);
    std::string other = In(ukr.p, u"їжак");
    EXPECT_EQ(ukr->ApplyCasePattern(other.data(), &p), VELT_OK);
    EXPECT_EQ(Out(ukr.p, other), u"Їжак");
}

// The word loops read byte tables filled from the classes' own answers: over every byte they
// must give what the per-byte slots give.
TEST(CyrCase, WordLoopsAgreeWithThePerByteAnswersOverEveryByte) {
    CharRef rus(CreateCharRus), ukr(CreateCharUkr);
    for (CVELT_IChar* c : {rus.p, ukr.p}) {
        SCOPED_TRACE(c->GetLangId());
        std::string all;
        // Starts at 1 because a zero byte would end the text. Byte b therefore stands at index b -
        // 1.
        for (int b = 1; b < 256; ++b)
            all += static_cast<char>(b);
        std::string lowered = all, raised = all;
        c->ToLower(lowered.data());
        c->ToUpper(raised.data());
        // The 255 bytes are cut into chunks of 63, four full ones and a last one of three, so that
        // a capitals pattern of length 64 covers every position of a chunk. Results of the
        // whole-string calls are found at start + i: with start 126 and i 1 that is index 127, the
        // byte 0x80.
        for (size_t start = 0; start < all.size(); start += 63) {
            const std::string chunk = all.substr(start, 63);
            tagCasePattern pattern;
            ASSERT_EQ(c->GetCasePattern(chunk.c_str(), &pattern), VELT_OK);
            // An empty pattern has kind 0 and lowers the word, while kind 2 raises it. Both are
            // built by hand so that the two mapping directions run over every byte, whatever
            // GetCasePattern would have answered for the chunk.
            tagCasePattern lower = {}, capitals = {};
            capitals.kind = 2;
            capitals.length = 64;
            std::string down = chunk, up = chunk;
            ASSERT_EQ(c->ApplyCasePattern(down.data(), &lower), VELT_OK);
            ASSERT_EQ(c->ApplyCasePattern(up.data(), &capitals), VELT_OK);
            for (size_t i = 0; i < chunk.size(); ++i) {
                const auto b = static_cast<uint8_t>(chunk[i]);
                EXPECT_EQ(pattern.classes[i], c->GetCharClass(b)) << int{b};
                EXPECT_EQ(static_cast<uint8_t>(lowered[start + i]), c->ToLowerChar(b)) << int{b};
                EXPECT_EQ(static_cast<uint8_t>(raised[start + i]), c->ToUpperChar(b)) << int{b};
                EXPECT_EQ(static_cast<uint8_t>(down[i]), c->ToLowerChar(b)) << int{b};
                EXPECT_EQ(static_cast<uint8_t>(up[i]), c->ToUpperChar(b)) << int{b};
            }
        }
    }
}

// Kind 2 answers 2 for a vowel, 1 for a consonant and 0 for what is no letter of the class. The
// Russian class gives ь and ъ their own value 4, while the Ukrainian one counts ь as a consonant
// and answers 0 for ъ, ы and э. Latin A is a vowel in both.
TEST(CyrClasses, VowelsAndSignsOfKind2) {
    CharRef rus(CreateCharRus), ukr(CreateCharUkr);
    const struct {
        CVELT_IChar* c;
        const char16_t* text;
        std::vector<uint8_t> kinds;
    } cases[] = {
        {rus.p, u"ьЬъЪюЫэкA1-'", {4, 4, 4, 4, 2, 2, 2, 1, 2, 0, 0, 0}},
        {ukr.p, u"ьЬюкЄєІіЇїґA", {1, 1, 2, 1, 2, 2, 2, 2, 2, 2, 1, 2}},
        {rus.p, u"АаЕеИиОоУуЫыЭэЮюЯя", std::vector<uint8_t>(18, 2)},
        {ukr.p, u"АаЕеИиОоУуЮюЯя", std::vector<uint8_t>(14, 2)},
        {ukr.p, u"ЪъЫыЭэ", std::vector<uint8_t>(6, 0)},
        {rus.p, u"бвгджзйклмнпрстфхцчшщ", std::vector<uint8_t>(21, 1)},
    };
    for (const auto& k : cases) {
        const std::string text = In(k.c, k.text);
        SCOPED_TRACE(Hex(text));
        ASSERT_EQ(text.size(), k.kinds.size());
        std::vector<uint8_t> out(text.size() + 1, 0xEE);
        // A count of -1 means up to the terminator, which gets an answer of its own. The output
        // therefore needs one byte more than the text, and the 0xEE filler shows that this last
        // zero was really written.
        ASSERT_EQ(k.c->GetCharClasses(2, text.c_str(), -1, out.data()), VELT_OK);
        EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.end() - 1), k.kinds);
        EXPECT_EQ(out.back(), 0); // the terminator
    }
    // Ё's own byte is no letter here; kind 1 still gives the classes.
    uint8_t out[4];
    ASSERT_EQ(rus->GetCharClasses(2, "\xF0\xA0", 2, out), VELT_OK);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 2);
    ASSERT_EQ(ukr->GetCharClasses(1, "\xB0\xEA", 2, out), VELT_OK);
    EXPECT_EQ(out[0], 10);
    EXPECT_EQ(out[1], 0x80);
    // A kind other than 1 and 2 is refused as a bad argument. A missing text gives the same code
    // as a missing output.
    EXPECT_EQ(rus->GetCharClasses(3, "a", 1, out), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(ukr->GetCharClasses(2, "a", 1, nullptr), VELT_E_NO_OUTPUT);
    EXPECT_EQ(ukr->GetCharClasses(2, nullptr, 1, out), VELT_E_NO_OUTPUT);
}

// ---- Ukrainian order ----

TEST(UkrOrder, LetterWeights) {
    // An ordinary byte weighs four times its value, which leaves three free places after it for
    // the Ukrainian letters. г is 0xA3 and weighs 652, so ґ gets 653 and stands before д at 656. и
    // weighs 672, followed by і at 673, ї at 674 and й at 676. The apostrophe weighs 1020, as much
    // as 0xFF and more than any letter.
    const struct {
        uint8_t byte;
        uint16_t weight;
    } cases[] = {{0xB0, 525},      {0xB1, 653},      {0xDA, 533}, {0xDB, 661},  {0xDC, 545},
                 {0xD8, 673},      {0xD7, 546},      {0xC8, 674}, {'\'', 1020}, {'a', 4 * 'a'},
                 {0x83, 4 * 0x83}, {0xFF, 4 * 0xFF}, {0, 0}};
    for (const auto& k : cases)
        EXPECT_EQ(UkrLetterWeight(k.byte), k.weight) << int(k.byte);
}

// Words are first compared folded, with ґ as г and the apostrophe left out, which puts ґанок
// before гусак and м'ята before мятий. Weights decide only between words that fold alike: Ґава
// (525), гава (652), ґава (653). Each list is compared in both directions and with itself, so
// symmetry and equality are covered too.
TEST(UkrOrder, CompareTextOrdersTheUkrainianAlphabet) {
    CharRef ukr(CreateCharUkr), rus(CreateCharRus);
    const std::vector<std::vector<const char16_t*>> ordered = {
        {u"ганок", u"ґанок", u"гусак", u"мята", u"м'ята", u"мятий"},
        {u"г", u"ґ", u"д", u"е", u"є", u"ж", u"и", u"і", u"ї", u"й"},
        {u"Ґава", u"гава", u"ґава"},
        {u"Г", u"Ґ", u"Д", u"Е", u"Є", u"Ж", u"И", u"І", u"Ї", u"Й"},
    };
    for (const auto& list : ordered)
        for (size_t i = 0; i < list.size(); ++i)
            for (size_t j = 0; j < list.size(); ++j) {
                const std::string a = In(ukr.p, list[i]), b = In(ukr.p, list[j]);
                SCOPED_TRACE(Hex(a) + "/ " + Hex(b));
                EXPECT_EQ(Sign(ukr->CompareText(a.c_str(), b.c_str())),
                          i < j ? -1 : (i > j ? 1 : 0));
            }
    // Equal when folded, then by the weight of the first difference.
    EXPECT_EQ(ukr->CompareText(In(ukr.p, u"ганок").c_str(), In(ukr.p, u"ґанок").c_str()), -1);
    // The first difference is я (0xEF, weight 956) against the apostrophe (1020), which gives -64:
    // the word without the apostrophe comes first.
    EXPECT_EQ(ukr->CompareText(In(ukr.p, u"мята").c_str(), In(ukr.p, u"м'ята").c_str()),
              4 * 0xEF - 1020);
    // The Russian class compares bytes: ґ has no place among its letters.
    const std::string ghe = In(ukr.p, u"ґ"), de = In(ukr.p, u"д");
    // ґ is 0xB1 and д is 0xA4, so by bytes ґ comes later. By weight it is 653 against 656 and
    // comes first.
    EXPECT_GT(rus->CompareText(ghe.c_str(), de.c_str()), 0);
    EXPECT_LT(ukr->CompareText(ghe.c_str(), de.c_str()), 0);
    // A null text counts as an empty one: equal to "" and before "a".
    EXPECT_EQ(ukr->CompareText(nullptr, ""), 0);
    EXPECT_LT(ukr->CompareText(nullptr, "a"), 0);
}

TEST(UkrOrder, CompareTextNIsUnfoldedAndLimitedTo64) {
    CharRef ukr(CreateCharUkr);
    const std::string a = In(ukr.p, u"ганок"), b = In(ukr.p, u"ґанок");
    EXPECT_EQ(ukr->CompareTextN(a.c_str(), b.c_str(), 3), -1);
    EXPECT_EQ(ukr->CompareTextN(a.c_str(), b.c_str(), 0), 0);
    // Without folding the apostrophe takes part at its own position, so the second letters already
    // decide, 956 against 1020. A text that ends first comes first, since the terminator weighs 0.
    EXPECT_LT(ukr->CompareTextN(In(ukr.p, u"мята").c_str(), In(ukr.p, u"м'ята").c_str(), 5), 0);
    EXPECT_LT(ukr->CompareTextN("ab", "abc", 5), 0);
    const std::string longA = std::string(64, 'a') + "b", longB = std::string(64, 'a') + "c";
    // The texts differ at index 64, just past the limit, so a count of 100 still finds them equal.
    // Moving longB on by one brings its c to index 63, the last position compared, and the
    // difference counts.
    EXPECT_EQ(ukr->CompareTextN(longA.c_str(), longB.c_str(), 100), 0);
    EXPECT_LT(ukr->CompareTextN(longA.c_str(), longB.c_str() + 1, 100), 0);
    const std::string i = In(ukr.p, u"і"), y = In(ukr.p, u"й");
    EXPECT_LT(ukr->CompareTextN(i.c_str(), y.c_str(), 64), 0);
}

TEST(UkrOrder, FoldingCopyAndNormalize) {
    CharRef ukr(CreateCharUkr);
    char out[24];
    const std::string word = In(ukr.p, u"Ґ'анок");
    // The count limits the letters written, not the bytes read: three letters of Ґ'анок give Ган,
    // although four bytes are consumed. A count of -1 still writes the terminator and leaves an
    // empty string.
    EXPECT_EQ(ukr->CopyTextN(word.c_str(), out, 3), out);
    EXPECT_EQ(std::string(out), In(ukr.p, u"Ган")); // the apostrophe does not count
    ukr->CopyTextN(In(ukr.p, u"ґ'ґ'").c_str(), out, 10);
    EXPECT_EQ(std::string(out), In(ukr.p, u"гг"));
    ukr->CopyTextN(word.c_str(), out, -1);
    EXPECT_EQ(out[0], 0);

    // VELT_NORM_FOLD turns ґ into г and drops apostrophes, VELT_NORM_BASE_LETTERS changes the
    // letters but keeps apostrophes, and with both set the folding wins.
    const std::string text = In(ukr.p, u"ґрунт'ґ");
    const struct {
        uint32_t flags;
        int32_t size;
        const char16_t* expected;
    } cases[] = {
        {VELT_NORM_FOLD, 16, u"грунтг"},
        {VELT_NORM_BASE_LETTERS, 16, u"грунт'г"},
        {0, 16, u"ґрунт'ґ"},
        {VELT_NORM_FOLD | VELT_NORM_BASE_LETTERS, 16, u"грунтг"},
        {VELT_NORM_FOLD, 4, u"гру"},
        {VELT_NORM_BASE_LETTERS, 3, u"гр"},
        {0, 2, u"ґ"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.flags);
        std::memset(out, '#', sizeof out);
        EXPECT_EQ(ukr->Normalize(text.c_str(), out, k.size, k.flags), out);
        EXPECT_EQ(std::string(out), In(ukr.p, k.expected));
        // The last byte of the given size has to be zero even when the text is much shorter, and
        // the byte after it has to stay untouched. The largest size, 16, keeps this index inside
        // out.
        EXPECT_EQ(out[k.size - 1], 0);
        EXPECT_EQ(out[k.size], '#');
    }
    // CompareWords reaches the override: a word with ґ matches the plain one only one way.
    EXPECT_EQ(ukr->CompareWords(In(ukr.p, u"ганок").c_str(), In(ukr.p, u"ґанок").c_str(),
                                VELT_NORM_BASE_LETTERS),
              VELT_CW_EQUAL | VELT_NORM_BASE_LETTERS);
    EXPECT_EQ(ukr->CompareWords(In(ukr.p, u"ґанок").c_str(), In(ukr.p, u"ганок").c_str(),
                                VELT_NORM_BASE_LETTERS),
              0u);
}

// Follows the two-step size protocol: a call without a buffer reports the room needed, and a
// second one fills it and sets the true size. The result is built with that size because the key
// includes its terminating zero. If the second call reports more than the room it was given,
// nothing is read from the buffer.
std::string SortKey(CVELT_IChar* c, const std::string& word) {
    uint32_t size = 0;
    EXPECT_EQ(c->MakeSortKey(word.c_str(), nullptr, nullptr, &size), VELT_E_BUFFER_TOO_SMALL);
    std::vector<char> key(size + 4, '#');
    const uint32_t room = size;
    EXPECT_EQ(c->MakeSortKey(word.c_str(), nullptr, key.data(), &size), VELT_OK);
    if (size > room) return std::string();
    return std::string(key.data(), size);
}

TEST(UkrOrder, SortKeyLevelsAndSizes) {
    CharRef ukr(CreateCharUkr);
    const std::string gava = In(ukr.p, u"Ґава");
    // The key has three levels separated by 0x01: the folded small letters, a rank for each
    // letter, and the word in its own case with base letters. Rank 0x02 is a plain letter, 0x03
    // here marks Ґ, and 0x04 below marks ї. Ranks start above the separator, so they cannot be
    // mistaken for it. An apostrophe is missing from the first level, adds 0xF2 to the second and
    // stays in the third.
    std::string expected = In(ukr.p, u"гава") + "\x01\x03\x02\x02\x02\x01" + In(ukr.p, u"Гава");
    expected += '\0';
    EXPECT_EQ(Hex(SortKey(ukr.p, gava)), Hex(expected));

    const std::string myata = In(ukr.p, u"м'ятї");
    expected = In(ukr.p, u"мяти") + "\x01\x02\xF2\x02\x02\x04\x01" + In(ukr.p, u"м'яти");
    expected += '\0';
    EXPECT_EQ(Hex(SortKey(ukr.p, myata)), Hex(expected));

    // First the estimate 3L + 3 below 2L + 2, then the exact size.
    char key[32];
    // м'ятї has L = 5. Size 11 is below 2L + 2 = 12, so the answer is the estimate 3L + 3 = 18.
    // Size 16 passes that check but is short of the real key, 4 letters + 1 + 5 ranks + 1 + 5
    // bytes + 1 = 17, so the exact 17 is reported. The empty word needs 3: two separators and the
    // terminator.
    uint32_t size = 2 * 5 + 1;
    EXPECT_EQ(ukr->MakeSortKey(myata.c_str(), nullptr, key, &size), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(size, 18u);
    size = 16;
    EXPECT_EQ(ukr->MakeSortKey(myata.c_str(), nullptr, key, &size), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(size, 17u);
    EXPECT_EQ(ukr->MakeSortKey(myata.c_str(), nullptr, key, &size), VELT_OK);
    EXPECT_EQ(size, 17u);
    size = 2;
    EXPECT_EQ(ukr->MakeSortKey("", nullptr, key, &size), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(ukr->MakeSortKey("", nullptr, key, &size), VELT_OK);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(std::string(key, 3), std::string("\x01\x01\x00", 3));
    EXPECT_EQ(ukr->MakeSortKey(nullptr, nullptr, key, &size), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(ukr->MakeSortKey("a", nullptr, key, nullptr), VELT_E_BAD_ARGUMENT);

    // Keys sort by letters, then by rank and apostrophes, then by case.
    const std::vector<const char16_t*> ordered = {u"гава",  u"Ґава", u"ґава",  u"ганок", u"ґанок",
                                                  u"гусак", u"мята", u"м'ята", u"мятий"};
    // Here гава comes before Ґава, while CompareText puts Ґава first: the key looks at the rank of
    // a letter before its case, and CompareText uses one weight for both. The two orders are
    // therefore not interchangeable for words that differ in capitals.
    for (size_t i = 0; i + 1 < ordered.size(); ++i) {
        const std::string a = SortKey(ukr.p, In(ukr.p, ordered[i]));
        const std::string b = SortKey(ukr.p, In(ukr.p, ordered[i + 1]));
        EXPECT_LT(std::memcmp(a.data(), b.data(), std::min(a.size(), b.size())), 0) << i;
    }

    // The Russian class keeps the neutral key: lower case, 0x01, the word.
    CharRef rus(CreateCharRus);
    const std::string dom = In(rus.p, u"Дом");
    EXPECT_EQ(Hex(SortKey(rus.p, dom)), Hex(In(rus.p, u"дом") + '\x01' + dom + '\0'));
}

// ---- alphabets ----

TEST(CyrAlphabet, LettersAndSizeProtocol) {
    // The Russian size is 32 letters, hyphen, apostrophe and terminator, 35 in all. The Ukrainian
    // one is 29 shared letters, the two signs, four letters of its own and the terminator, 36.
    // Those four letters come after the signs and not at their alphabetical places.
    CharRef rus(CreateCharRus), ukr(CreateCharUkr);
    const struct {
        CVELT_IChar* c;
        const char16_t* letters;
        uint32_t needed;
    } cases[] = {
        {rus.p, u"абвгдежзийклмнопрстуфхцчшщъыьэюя-'", 35},
        {ukr.p, u"абвгдежзийклмнопрстуфхцчшщьюя-'ґєії", 36},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.needed);
        char buf[64];
        std::memset(buf, '#', sizeof buf);
        // One byte too few has to leave the buffer untouched and report the full size, terminator
        // included. The last argument makes no difference to the result: 0 and 7 are both
        // accepted.
        uint32_t size = k.needed - 1;
        EXPECT_EQ(k.c->GetAlphabet(buf, &size, 0), VELT_E_BUFFER_TOO_SMALL);
        EXPECT_EQ(size, k.needed);
        EXPECT_EQ(buf[0], '#');
        size = 0;
        EXPECT_EQ(k.c->GetAlphabet(nullptr, &size, 0), VELT_E_BUFFER_TOO_SMALL);
        EXPECT_EQ(size, k.needed);
        EXPECT_EQ(k.c->GetAlphabet(buf, &size, 7), VELT_OK);
        EXPECT_EQ(size, k.needed);
        EXPECT_EQ(std::strlen(buf) + 1, k.needed);
        EXPECT_EQ(buf, In(k.c, k.letters));
        EXPECT_EQ(buf[k.needed], '#');
        EXPECT_EQ(k.c->GetAlphabet(buf, nullptr, 0), VELT_E_BAD_ARGUMENT);
    }
    char buf[40];
    uint32_t size = sizeof buf;
    ASSERT_EQ(rus->GetAlphabet(buf, &size, 0), VELT_OK);
    std::string bytes;
    for (int b = 0xA0; b <= 0xAF; ++b)
        bytes += static_cast<char>(b);
    for (int b = 0xE0; b <= 0xEF; ++b)
        bytes += static_cast<char>(b);
    // Compares raw byte ranges, so this check does not depend on ToInternalText as the one above
    // does.
    EXPECT_EQ(Hex(buf), Hex(bytes + "-'"));
}

// ---- creators ----

TEST(CyrCreate, CreatorsAndCreateChar) {
    // Baseline for the leak check at the end. The CharRef objects further down sit in a block of
    // their own, so that they are released before the count is compared again.
    const int32_t live = VeltLiveReferences();
    const struct {
        uint16_t langId;
        bool ukrainian;
        uint16_t expected;
    } cases[] = {{0x0419, false, 0x0419}, {0x0819, false, 0x0819}, {0x0422, true, 0x0422}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.langId);
        for (int strict = 0; strict < 2; ++strict) {
            CVELT_IChar* c = nullptr;
            ASSERT_EQ(strict ? CreateCharByLanguage(nullptr, &c, k.langId, 1)
                             : CreateChar(nullptr, &c, k.langId),
                      VELT_OK);
            EXPECT_EQ(c->GetLangId(), k.expected);
            // Tells the two classes apart by their type: a Ukrainian object must not pass as a
            // CVELT_CharRus, nor the reverse. The language id alone would not show it, because
            // 0x0819 is kept as given and still makes a Russian object.
            EXPECT_EQ(dynamic_cast<CVELT_CharUkr*>(c) != nullptr, k.ukrainian);
            EXPECT_EQ(dynamic_cast<CVELT_CharRus*>(c) != nullptr, !k.ukrainian);
            ReleaseAndClear(&c);
        }
    }
    {
        CharRef rus(CreateCharRus), ukr(CreateCharUkr), rusOther(CreateCharRus, 0x0819);
        // Language id 0 selects the class's default, 1049 (0x0419) or 1058 (0x0422), and another
        // id is kept. The primary language is the low ten bits of the id: 0x0422 gives 0x22, which
        // is 34.
        EXPECT_EQ(rus->GetLangId(), 1049);
        EXPECT_EQ(ukr->GetLangId(), 1058);
        EXPECT_EQ(rusOther->GetLangId(), 0x0819);
        EXPECT_EQ(ukr->GetPrimaryLanguage(), 34);
    }
    EXPECT_EQ(CreateCharRus(nullptr, nullptr, 0), VELT_E_BAD_ARGUMENT);

    CVELT_IUnknown* outer = nullptr;
    ASSERT_EQ(NewComponent(&outer, nullptr), VELT_OK);
    CVELT_IChar* c = nullptr;
    ASSERT_EQ(CreateCharUkr(outer, &c, 0), VELT_OK);
    // The object has to report the outer component it was created with. It is released before that
    // component, and both have to be gone for the live count to match.
    EXPECT_EQ(c->Outer(), outer);
    ReleaseAndClear(&c);
    ReleaseAndClear(&outer);
    EXPECT_EQ(VeltLiveReferences(), live);
}

// ---- arbitrary bytes ----

std::string RandomText(std::mt19937& rng, size_t maxLength) {
    // Lengths start at 0, so empty texts occur. Bytes start at 1, because a zero would end the
    // text early and break the length checks that follow.
    std::uniform_int_distribution<size_t> length(0, maxLength);
    std::uniform_int_distribution<int> byte(1, 255);
    std::string s(length(rng), ' ');
    for (char& ch : s)
        ch = static_cast<char>(byte(rng));
    return s;
}

std::string ToInternal(CVELT_IChar* c, const std::string& s) {
    std::vector<char> buf(s.size() + 1);
    c->ToInternalText(s.c_str(), buf.data());
    return buf.data();
}

std::string ToExternal(CVELT_IChar* c, const std::string& s) {
    std::vector<char> buf(s.size() + 1);
    c->FromInternalText(s.c_str(), buf.data(), static_cast<int32_t>(buf.size()));
    return buf.data();
}

TEST(CyrFuzz, ArbitraryBytesThroughConversionsAndOrder) {
    // The fixed seed gives the same texts on each run with the same standard library, so a failure
    // can be repeated. Both classes draw from this one generator, which means that adding a draw
    // changes the texts of everything after it.
    std::mt19937 rng(20240611);
    for (Creator create : {CreateCharRus, CreateCharUkr}) {
        CharRef c(create);
        const bool ukrainian = c->GetLangId() == 1058;
        SCOPED_TRACE(c->GetLangId());
        // Bytes that a round trip does not bring back: external ones that fold onto another
        // letter or sign, internal ones that go out as such a byte.
        const std::string externalFolds =
            ukrainian ? std::string("\xA8\xB8\x91\x92\x93\x94\xAB\xBB\xA0`\x80\x81\x98\xA7\xAC\xB0")
                      : std::string("\xA8\xB8\x91\x92\x93\x94\xAB\xBB\xA0");
        // Built by following a byte out and in again. In the Russian class 0xC1 goes out as 0x91
        // and returns as 0x27. In the Ukrainian one 0xD5 goes out as 0xA5, which is Ґ, and returns
        // as 0xB0. 0xDB is in the Russian list alone, since it is є in the other class.
        const std::string internalFolds =
            ukrainian ? std::string("\xC1\xC2\xC3\xC4\xD0\xFB\xF0\xF1`\xD5\xF4\xFA\xF2\xF3\xDF\xFF")
                      : std::string("\xC1\xC2\xC3\xC4\xD0\xDB\xFB\xF0\xF1");
        for (int round = 0; round < 4000; ++round) {
            const std::string x = RandomText(rng, 80);
            const std::string in = ToInternal(c.p, x);
            ASSERT_EQ(in.size(), x.size()) << Hex(x);
            // A converted text is stable under a further round trip.
            const std::string back = ToExternal(c.p, in);
            ASSERT_EQ(back.size(), x.size());
            ASSERT_EQ(ToInternal(c.p, back), in) << Hex(x);
            for (size_t i = 0; i < x.size(); ++i) {
                const uint8_t b = static_cast<uint8_t>(x[i]);
                if (ukrainian) {
                    ASSERT_NE(in[i], '`');
                }
                // Works in one direction: a changed byte must be in the list, but a listed byte
                // that comes back unchanged is not noticed. The exact bytes are pinned by the
                // conversion tests above.
                if (back[i] != x[i]) {
                    ASSERT_NE(externalFolds.find(static_cast<char>(b)), std::string::npos)
                        << int(b);
                }
            }

            // Arbitrary internal text.
            const std::string y = RandomText(rng, 80);
            const std::string out = ToExternal(c.p, y);
            ASSERT_EQ(out.size(), y.size());
            const std::string again = ToInternal(c.p, out);
            ASSERT_EQ(again.size(), y.size());
            for (size_t i = 0; i < y.size(); ++i) {
                if (again[i] != y[i]) {
                    ASSERT_NE(internalFolds.find(y[i]), std::string::npos) << int(uint8_t(y[i]));
                }
            }
            // A bounded conversion writes a prefix of the full one and nothing beyond.
            const int32_t size = std::uniform_int_distribution<int32_t>(1, 90)(rng);
            // One byte more than the size passed, as a guard. Sizes run up to 90 while texts end
            // at 80, so both cut and complete conversions occur.
            std::vector<char> bounded(size + 1, '#');
            c->FromInternalText(y.c_str(), bounded.data(), size);
            ASSERT_EQ(bounded[size], '#');
            ASSERT_EQ(std::string(bounded.data()), out.substr(0, size - 1));

            // Case mapping keeps letters letters and comes back.
            for (unsigned char ch : y) {
                const uint8_t cls = c->GetCharClass(ch);
                const uint8_t low = c->ToLowerChar(ch), up = c->ToUpperChar(ch);
                // The mask 3 leaves just the case bits, as Latin letters also carry 0x80. A
                // capital must have a small partner that leads back to the same byte, and its own
                // upper form must be itself; small letters mirror this, and bytes without a case
                // map to themselves.
                if (cls & VELT_CC_UPPER) {
                    ASSERT_EQ(c->GetCharClass(low) & 3, VELT_CC_LOWER) << int(ch);
                    ASSERT_EQ(c->ToUpperChar(low), ch);
                    ASSERT_EQ(up, ch);
                } else if (cls & VELT_CC_LOWER) {
                    ASSERT_EQ(c->GetCharClass(up) & 3, VELT_CC_UPPER) << int(ch);
                    ASSERT_EQ(c->ToLowerChar(up), ch);
                    ASSERT_EQ(low, ch);
                } else {
                    ASSERT_EQ(low, ch);
                    ASSERT_EQ(up, ch);
                }
            }

            // The order is antisymmetric and reflexive; sort keys keep their size protocol.
            ASSERT_EQ(Sign(c->CompareText(y.c_str(), in.c_str())),
                      -Sign(c->CompareText(in.c_str(), y.c_str())));
            ASSERT_EQ(c->CompareText(y.c_str(), y.c_str()), 0);
            ASSERT_EQ(Sign(c->CompareTextN(y.c_str(), in.c_str(), 40)),
                      -Sign(c->CompareTextN(in.c_str(), y.c_str(), 40)));
            uint32_t keySize = 0;
            ASSERT_EQ(c->MakeSortKey(y.c_str(), nullptr, nullptr, &keySize),
                      VELT_E_BUFFER_TOO_SMALL);
            // The reported size may not exceed the estimate of three bytes per letter plus three.
            // The second call then has to succeed with exactly the size the first one reported,
            // end in a zero and leave the guard byte alone.
            ASSERT_LE(keySize, 3 * y.size() + 3);
            std::vector<char> key(keySize + 1, '#');
            ASSERT_EQ(c->MakeSortKey(y.c_str(), nullptr, key.data(), &keySize), VELT_OK);
            ASSERT_EQ(key[keySize - 1], 0);
            ASSERT_EQ(key[keySize], '#');
            char normalized[32];
            c->Normalize(y.c_str(), normalized, sizeof normalized, VELT_NORM_FOLD);
            ASSERT_LT(std::strlen(normalized), sizeof normalized);
        }
    }
}

// The class reads ё as е, so a suggestion comes out with е; the speller puts a typed ё back
// where the edit aligns it with that е.
TEST(SuggestionLetters, ATypedYoIsKeptWhereTheEditAlignsItWithTheSuggestionsE) {
    CharRef c(CreateCharRus);
    const struct {
        const char16_t *typed, *suggestion, *kept;
    } cases[] = {
        {u"расотёт", u"растет", u"растёт"},   // an insertion before the ё
        {u"ёлкаа", u"елка", u"ёлка"},         // a deletion after it
        {u"Ёлкаа", u"Елка", u"Ёлка"},         // the capital
        {u"тёк", u"ток", u"ток"},             // replaced by the edit: no е to put it on
        {u"вёсёлый", u"веселый", u"вёсёлый"}, // every aligned ё
        {u"слёзы", u"слезы", u"слёзы"},
        {u"трава", u"тава", u"тава"}, // nothing folded
        {u"ёжик", u"ежики", u"ёжики"},
        {u"мёд", u"Мед", u"Мёд"},     // another letter's case does not matter
        {u"ёлкаа", u"Елка", u"Елка"}, // the е capitalised: left as it is
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(To1251(k.typed));
        // The suggestion is edited in place, one byte for one, so its length stays the same.
        // Letters pair up when they fold to the same internal byte: ё (0xB8) and е (0xE5) both
        // become 0xA5. Е becomes 0x85, which is why ёлкаа leaves Елка as it is, while the М of Мед
        // does not stop ё from being kept further on.
        std::string suggestion = To1251(k.suggestion);
        KeepTypedLetters(c.p, To1251(k.typed).c_str(), suggestion.data());
        EXPECT_EQ(suggestion, To1251(k.kept));
    }
    // A typographic apostrophe folds too (to '): kept where it stands.
    std::string quoted = To1251(u"д'Артаньян");
    // The typed U+2019 is 0x92 in code page 1251 and goes in as 0x27, the same byte as the plain
    // apostrophe, so it is treated like ё over е. The doubled н at the end makes the two words
    // differ by an edit.
    KeepTypedLetters(c.p, To1251(u"д’Артаньянн").c_str(), quoted.data());
    EXPECT_EQ(quoted, To1251(u"д’Артаньян"));
    // Too long, or nothing: left alone, never read past.
    std::string longWord(70, '\xE0');
    const std::string before = longWord;
    KeepTypedLetters(c.p, To1251(u"ёж").c_str(), longWord.data());
    EXPECT_EQ(longWord, before);
    // With a null class, typed word or suggestion the call just has to return.
    KeepTypedLetters(nullptr, "a", longWord.data());
    KeepTypedLetters(c.p, nullptr, longWord.data());
    KeepTypedLetters(c.p, "a", nullptr);
}

} // namespace
