// The special Russian packing: record goldens in both directions and the record forms' limits,
// the word part (head byte, shortcut letter, pairs, the last-letter pair shared with the record,
// hyphens), refusals that leave the cursor as it was, the search over records of any byte, the
// PACK loader's answers and Bind, seeded round trips of many invented articles over invented
// tables (Put, Next, Find, Verify, value areas, a vocabulary over the blocks), and seeded
// mutation runs over the unpacker and the loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/componentids.h"
#include "store/packruscompact.h"
#include "store/vocabulary.h"
#include "store/writers/packwriter.h"
#include "store/writers/random.h"
#include "store/writers/ruslex.h"
#include "store/writers/vocwriter.h"

namespace {

using velt::test::Bytes;
using velt::test::LexDirectory;
using velt::test::MakeRusSpecPacking;
using velt::test::MemoryStorage;
using velt::test::PackWriter;
using velt::test::Random;
using velt::test::RusLexBuilder;
using velt::test::RusText;
using velt::test::RusUtf8;
using velt::test::VocTestLanguage;
using velt::test::VocWriter;

_VELT_Article Article(const std::string& word, std::vector<int16_t> classes, int32_t value = -1) {
    _VELT_Article a = {};
    std::memcpy(a.word, word.data(), std::min<size_t>(word.size(), 63));
    a.wordLength = static_cast<uint8_t>(std::min<size_t>(word.size(), 63));
    a.classCount = static_cast<int16_t>(classes.size());
    for (size_t i = 0; i < classes.size() && i < 16; ++i)
        a.classes[i] = classes[i];
    a.addInfoIndex = value;
    return a;
}

std::vector<int16_t> ClassesOf(const _VELT_Article& a) {
    return std::vector<int16_t>(a.classes, a.classes + a.classCount);
}

// Class lists compared as the format does: trailing zeros aside.
std::vector<int16_t> Trimmed(std::vector<int16_t> v) {
    while (!v.empty() && v.back() == 0)
        v.pop_back();
    return v;
}

// A special packer and unpacker made by the real factory over the tables.
struct SpecialPacking {
    explicit SpecialPacking(const PackWriter& tables) : SpecialPacking(tables.Build()) {}
    explicit SpecialPacking(const Bytes& section) {
        CVELT_IPack* p = nullptr;
        CVELT_IUnPack* u = nullptr;
        result = MakeRusSpecPacking(section, &p, &u);
        pack = static_cast<CVELT_PackRusSpec*>(p);
        unpack = static_cast<CVELT_UnPackRusSpec*>(u);
    }
    ~SpecialPacking() {
        if (pack) pack->Release();
        if (unpack) unpack->Release();
    }
    SpecialPacking(const SpecialPacking&) = delete;
    SpecialPacking& operator=(const SpecialPacking&) = delete;

    tagVELTErrorCode result;
    CVELT_PackRusSpec* pack = nullptr;
    CVELT_UnPackRusSpec* unpack = nullptr;
};

// Packs the articles into one block (exactly its used length); fails the test on a refusal.
Bytes PackBlock(CVELT_IPack* pack, const std::vector<_VELT_Article>& articles) {
    Bytes buffer(8192, 0);
    tagPackCursor cursor;
    EXPECT_EQ(pack->Begin(&cursor, buffer.data(), static_cast<uint16_t>(buffer.size())), VELT_OK);
    for (const _VELT_Article& a : articles) {
        _VELT_Article copy = a;
        EXPECT_EQ(pack->Put(&cursor, &copy), VELT_OK) << RusUtf8(a.word);
    }
    return Bytes(buffer.data(), cursor.position);
}

// Every entry of a block, until Next answers something else than 0; that answer in *last.
std::vector<_VELT_Article> ReadBlock(CVELT_IUnPack* unpack, const Bytes& block,
                                     tagVELTErrorCode* last) {
    std::vector<_VELT_Article> out;
    tagPackCursor cursor;
    *last = unpack->Begin(&cursor, block.data(), static_cast<uint16_t>(block.size()));
    while (*last == VELT_OK) {
        _VELT_Article a = {};
        *last = unpack->Next(&cursor, &a);
        if (*last == VELT_OK) out.push_back(a);
    }
    return out;
}

// The record the encoder writes for the numbers with the tables.
Bytes Encode(const tagPACKDATA_RUS& t, std::vector<int16_t> classes, int letters) {
    uint8_t out[32];
    const int n = EncodeRusSpecClasses(&t, classes.data(), static_cast<int>(classes.size()),
                                       letters, out, sizeof out);
    return Bytes(out, out + n);
}

// The numbers a record decodes to, or none; the bytes it took in *taken.
std::vector<int16_t> Decode(const tagPACKDATA_RUS& t, Bytes record, int letters,
                            size_t* taken = nullptr) {
    tagPackCursor cursor = {};
    cursor.blockStart = record.data();
    cursor.position = record.data();
    cursor.blockLength = static_cast<uint16_t>(record.size());
    int16_t numbers[16] = {};
    const int32_t count = DecodeRusSpecRecord(&t, &cursor, numbers, letters);
    if (taken) *taken = static_cast<size_t>(cursor.position - record.data());
    if (count < 0) return {-1000};
    return std::vector<int16_t>(numbers, numbers + count);
}

const tagPACKDATA_RUS kNoTables = {};

// ---- class records -------------------------------------------------------------------------

TEST(RusSpecRecord, LongFormsDecodeAndAreWrittenWhenNoShorterFormApplies) {
    struct Case {
        const char* what;
        std::vector<int16_t> classes;
        int letters;
        Bytes record;
    };
    const Case cases[] = {
        {"noun of 128 and more, four numbers", {133, 17, 3, 2}, 5, {0x62, 0x05, 0x11, 0x1A}},
        {"noun with a fifth and a capital bitmap of a 9-letter word",
         {12, 0, 3, 2, 28, 0x5A, 0x01},
         9,
         {0x61, 0x0C, 0x00, 0x1A, 0x1C, 0x5A, 0x02}},
        {"noun with a fifth below 24: no groups",
         {12, 0, 3, 2, 20},
         9,
         {0x61, 0x0C, 0x00, 0x1A, 0x14}},
        {"noun of three numbers carries a zero fifth", {40, 1, 2}, 4, {0x61, 40, 1, 16, 0}},
        {"noun of 256 to 299", {290, 200, 31, 7}, 3, {0x62, 162, 200, 255}},
        {"adjective", {305, 1, 2, 3}, 6, {0x64, 5, 1, 11}},
        {"adjective with a fourth of 12 and more: groups from the fifth",
         {305, 1, 2, 13, 0x41},
         3,
         {0x67, 5, 1, 9, 0x41}},
        {"480 to 499", {485, 0, 3}, 4, {0x6D, 43}},
        {"500 to 519", {507}, 4, {0x6C, 0x07}},
        {"520 to 539", {525, 3, 9, 4}, 4, {0x7C, 5, 35, 9}},
        {"540 to 544", {542, 7, 5, 200}, 4, {0x74, 21, 7, 200}},
        {"545 to 548", {547, 0, 9, 4}, 4, {0x72, 9, 4}},
        {"550 to 599", {560, 19, 6}, 4, {0x7A, 10, 51}},
        {"verb with a fourth of at most 2", {900, 5, 7, 2}, 4, {0x6A, 0x2C, 5, 30}},
        {"verb with a larger fourth", {700, 5, 7, 9}, 4, {0x68, 100, 5, 31, 9}},
        {"verb of three numbers", {650, 1, 2}, 4, {0x68, 50, 1, 8}},
        {"997 to 999 with a second", {999, 3}, 4, {0x6E, 0x1A}},
        {"997 to 999 alone", {998}, 4, {0x6E, 0x01}},
        {"997 to 999 alone, the last", {999}, 4, {0x6E, 0x02}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Encode(kNoTables, c.classes, c.letters), c.record);
        size_t taken = 0;
        EXPECT_EQ(Trimmed(Decode(kNoTables, c.record, c.letters, &taken)), Trimmed(c.classes));
        EXPECT_EQ(taken, c.record.size());
    }
    // The golden counts: trailing zeros are numbers the record holds.
    EXPECT_EQ(Decode(kNoTables, {0x62, 0x05, 0x11, 0x1A}, 5),
              (std::vector<int16_t>{133, 17, 3, 2}));
    EXPECT_EQ(Decode(kNoTables, {0x6C, 0x07}, 5), (std::vector<int16_t>{507}));
    EXPECT_EQ(Decode(kNoTables, {0x6E, 0x1A}, 5), (std::vector<int16_t>{999, 3}));
    EXPECT_EQ(Decode(kNoTables, {0x61, 0x0C, 0x00, 0x1A, 0x1C, 0x5A, 0x02}, 9).size(), 7u);
    EXPECT_EQ(Decode(kNoTables, {0x6E, 0x02}, 4), (std::vector<int16_t>{999}));

    // The capital bitmap of a word of 43 to 49 letters: seven groups, which read back as seven
    // numbers (the last from the 49th bit); the record carries the sixth to ninth numbers, so
    // capitals in the first 32 letters survive and one past them makes the record refused.
    for (const int letters : {43, 45, 49}) {
        SCOPED_TRACE(letters);
        std::vector<int16_t> classes = {12, 0, 3, 2, 28, 0x01, 0x00, 0x10, 0x80};
        const Bytes record = Encode(kNoTables, classes, letters);
        EXPECT_EQ(record.size(), 5u + 7u);
        size_t taken = 0;
        const std::vector<int16_t> read = Decode(kNoTables, record, letters, &taken);
        EXPECT_EQ(read.size(), 12u);
        EXPECT_EQ(Trimmed(read), Trimmed(classes));
        EXPECT_EQ(taken, record.size());
        classes.push_back(0x01); // a capital at letter 33
        EXPECT_TRUE(Encode(kNoTables, classes, letters).empty());
    }
}

TEST(RusSpecRecord, ShortAndTableFormsComeFirst) {
    PackWriter w;
    w.SetShort(5, 12, 0, 3, 2).SetShort(9, 12, 0, 3, 2); // the lower code wins
    w.SetTable(3, 150, 4).SetTable(130, 250, 6).SetTable(200, 700, 1);
    w.SetThirds({7, 8, 9, 10, 20, 21, 22, 23});
    w.SetFourths({0, 5, 6, 0, 0, 1, 2, 3});
    w.SetHighThirds({4, 5, 6, 7, 8, 9, 10, 11});
    SpecialPacking special(w);
    ASSERT_EQ(special.result, VELT_OK);
    const tagPACKDATA_RUS& t = *special.pack;
    struct Case {
        const char* what;
        std::vector<int16_t> classes;
        Bytes record;
    };
    const Case cases[] = {
        {"short code", {12, 0, 3, 2}, {5}},
        {"table below 200, listed fourth", {150, 4, 9, 6}, {0x40 | (2 * 4 + 2), 3}},
        {"table below 200, no fourth", {150, 4, 8}, {0x40 | (1 * 4 + 0), 3}},
        {"table below 200, fourth and fifth in the extra byte",
         {150, 4, 10, 7, 15},
         {0x40 | (3 * 4 + 3), 3, 7 + 8 * 15}},
        {"table 200 to 499, code of 128 and more", {250, 6, 22, 3}, {0x50 | (2 * 4 + 3), 2}},
        {"table 500 and more, fourth 1", {700, 1, 9, 1}, {0x50 | (5 * 2 + 1), 72}},
        {"table 500 and more, the verb's own long form when the third is not listed",
         {700, 1, 3},
         {0x68, 100, 1, 12}},
        {"a fifth above 15 leaves the table for the long form",
         {150, 4, 10, 7, 16},
         {0x63, 150 - 128, 4, 10 * 8 + 7, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Encode(t, c.classes, 6), c.record);
        EXPECT_EQ(Trimmed(Decode(t, c.record, 6)), Trimmed(c.classes));
    }
}

TEST(RusSpecRecord, NumbersNoFormCarriesAreRefused) {
    struct Case {
        const char* what;
        std::vector<int16_t> classes;
        int letters;
    };
    const Case cases[] = {
        {"first above 999", {1000}, 4},
        {"first 549", {549, 0, 1}, 4},
        {"negative first", {-1, 0, 0}, 4},
        {"second above 255: only the low byte travels", {12, 300, 3, 2}, 4},
        {"negative second", {12, -2, 3, 2}, 4},
        {"noun fourth beyond its 3 bits", {12, 0, 3, 8}, 4},
        {"noun third beyond its 5 bits", {12, 0, 32, 1}, 4},
        {"adjective fourth of 16 in its long form", {305, 1, 2, 16}, 4},
        {"second of 480 to 499 not 0", {485, 1, 3}, 4},
        {"third of 480 to 499 beyond 7", {485, 0, 8}, 4},
        {"a number beyond the one 500 to 519 holds", {507, 1}, 4},
        {"second of 545 to 548 not 0", {546, 2, 1, 1}, 4},
        {"fifth number after a verb", {700, 1, 2, 3, 4}, 4},
        {"noun: sixth number without groups (fifth below 24)", {12, 0, 3, 2, 20, 1}, 9},
        {"noun: bitmap bits beyond the groups of the word", {12, 0, 3, 2, 28, 0xFF, 0xFF}, 9},
        {"capital after the 32nd letter", {12, 0, 3, 2, 28, 0, 0, 0, 0, 1}, 40},
        {"too many numbers for an article", std::vector<int16_t>(17, 1), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(Encode(kNoTables, c.classes, c.letters).empty());
    }
    // A capital at the 32nd letter still travels.
    EXPECT_FALSE(Encode(kNoTables, {12, 0, 3, 2, 28, 0, 0, 0, 0x80}, 40).empty());
}

TEST(RusSpecRecord, DamagedRecordsAnswerMinusOneAndStayPut) {
    PackWriter w;
    w.SetPair(0, 0xAD, 0x6C); // н + record byte
    w.SetPair(1, 0xAD, 0xAE); // но
    SpecialPacking special(w);
    ASSERT_EQ(special.result, VELT_OK);
    const tagPACKDATA_RUS& t = *special.unpack;
    struct Case {
        const char* what;
        Bytes record;
        int letters;
    };
    const Case cases[] = {
        {"word byte 0x80", {0x80, 1, 2}, 4},
        {"hyphen code 0xA0", {0xA0, 1, 2}, 4},
        {"pair standing for a letter", {0xA2, 1, 2}, 4},
        {"table code above 255", {0x50, 0x80}, 4},
        {"table form cut off", {0x40}, 4},
        {"table extra byte cut off", {0x43, 0x01}, 4},
        {"long form cut off", {0x62, 0x05, 0x11}, 4},
        {"fifth cut off", {0x61, 0x0C, 0x00, 0x1A}, 4},
        {"groups cut off", {0x61, 0x0C, 0x00, 0x1A, 0x1C, 0x5A}, 9},
        {"verb's fourth byte cut off", {0x68, 100, 5, 31}, 4},
        {"nothing at all", {}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        size_t taken = 99;
        EXPECT_EQ(Decode(t, c.record, c.letters, &taken), (std::vector<int16_t>{-1000}));
        EXPECT_EQ(taken, 0u);
    }
    // A pair standing for a record byte is that byte.
    EXPECT_EQ(Decode(t, {0xA1, 0x07}, 4), (std::vector<int16_t>{507}));
}

TEST(RusSpecRecord, SevenBitGroupsFollowTheLetterCount) {
    struct Case {
        int letters, groups, numbers;
    };
    const Case cases[] = {{1, 1, 1},  {7, 1, 1},  {8, 2, 2},  {9, 2, 2},  {15, 3, 3}, {16, 3, 3},
                          {28, 4, 4}, {32, 5, 5}, {43, 7, 7}, {49, 7, 7}, {63, 9, 8}};
    const uint8_t four[4] = {0xA5, 0x3C, 0x81, 0x7E};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letters);
        uint8_t out[16] = {};
        ASSERT_EQ(PackSevenBitGroups(out, four, c.letters), c.groups);
        int16_t numbers[16] = {};
        const uint8_t* at = out;
        ASSERT_EQ(UnpackSevenBitGroups(numbers, 16, &at, out + c.groups, c.letters), c.numbers);
        EXPECT_EQ(at, out + c.groups);
        const uint64_t bits = 0x7E813CA5u & ((uint64_t{1} << std::min(7 * c.groups, 32)) - 1);
        for (int i = 0; i < c.numbers; ++i)
            EXPECT_EQ(numbers[i], static_cast<int16_t>((bits >> (8 * i)) & 0xFF)) << i;
        // One byte short: refused, nothing moved.
        at = out;
        EXPECT_EQ(UnpackSevenBitGroups(numbers, 16, &at, out + c.groups - 1, c.letters), -1);
        EXPECT_EQ(at, out);
    }
}

// ---- word parts ----------------------------------------------------------------------------

TEST(RusSpecWord, LetterCodesAndHyphenMarks) {
    struct Case {
        uint8_t letter;
        int code;
    };
    const Case cases[] = {{0xA0, 0},  {0xAF, 15}, {0xE0, 16}, {0xEF, 31}, {'-', 32},
                          {0x97, 32}, {0x9F, 0},  {0xB0, 0},  {0xF1, 0},  {'a', 0}};
    for (const Case& c : cases)
        EXPECT_EQ(GetRusLetterCode(c.letter), c.code) << int(c.letter);
    char text[] = "-a-b-";
    MarkHyphens(text);
    EXPECT_EQ(std::string(text), "\x97"
                                 "a\x97"
                                 "b\x97");
}

TEST(RusSpecWord, HeadByteSharesLettersAndCarriesAShortcutLetter) {
    SpecialPacking special((PackWriter()));
    ASSERT_EQ(special.result, VELT_OK);
    const std::string slon = RusText("слон"), son = RusText("сон");
    const Bytes block = PackBlock(special.pack, {Article(slon, {507}), Article(son, {507})});
    // слон as it stands; сон shares с, о is shortcut 6: 0x80 + 6 x 16 + 1; н is code 13.
    EXPECT_EQ(block, (Bytes{0xE1, 0xAB, 0xAE, 0xAD, 0x6C, 0x07, 0xE1, 0x8D, 0x6C, 0x07}));

    // A shortcut letter after two shared letters: стена after стол, е is shortcut 4.
    const Bytes second = PackBlock(
        special.pack, {Article(RusText("стол"), {507}), Article(RusText("стена"), {507})});
    EXPECT_EQ(Bytes(second.begin() + 6, second.end()), (Bytes{0xC2, 0x8D, 0x80, 0x6C, 0x07}));

    // ас after а: one shared letter, с is shortcut 1: 0x80 + 1 x 16 + 1, and nothing follows.
    const Bytes fourth =
        PackBlock(special.pack, {Article(RusText("а"), {507}), Article(RusText("ас"), {507})});
    EXPECT_EQ(Bytes(fourth.begin() + 3, fourth.end()), (Bytes{0x91, 0x6C, 0x07}));

    // More than 15 shared letters are 15, the rest coded.
    const std::string longWord = RusText("переосвидетельствоваться");
    const std::string other = longWord.substr(0, 18) + RusText("ать");
    const Bytes third = PackBlock(special.pack, {Article(longWord, {507}), Article(other, {507})});
    const size_t head = longWord.size() + 2;
    ASSERT_LT(head, third.size());
    EXPECT_EQ(third[head] & 0x0F, 15);

    for (const Bytes* b : {&block, &second, &third, &fourth}) {
        tagVELTErrorCode last;
        const std::vector<_VELT_Article> read = ReadBlock(special.unpack, *b, &last);
        EXPECT_EQ(last, VELT_E_END_OF_DATA);
        ASSERT_EQ(read.size(), 2u);
        EXPECT_EQ(read[0].classCount, 1);
        EXPECT_EQ(read[1].classes[0], 507);
    }
    tagVELTErrorCode last;
    EXPECT_EQ(std::string(ReadBlock(special.unpack, third, &last)[1].word), other);
    EXPECT_EQ(std::string(ReadBlock(special.unpack, block, &last)[1].word), son);
}

TEST(RusSpecWord, PairsAndTheLastLetterPairSharedWithTheRecord) {
    PackWriter w;
    w.SetPair(0, 0xAD, 0x6C); // н, then a record beginning 0x6C
    w.SetPair(1, 0xE2, 0xAE); // то
    w.SetPair(2, 0xE2, 0x6C); // т, then 0x6C: not for a т coded inside a pair
    SpecialPacking special(w);
    ASSERT_EQ(special.result, VELT_OK);
    const std::vector<_VELT_Article> articles = {
        Article(RusText("слон"), {507}), Article(RusText("сон"), {507}),
        Article(RusText("сото"), {507}), Article(RusText("сото"), {1}),
        Article(RusText("сотон"), {998})};
    const Bytes block = PackBlock(special.pack, articles);
    const Bytes expected = {
        0xE1, 0xAB, 0xAE, 0xAD, 0x6C, 0x07, // слон as it stands: no merge in a block's first word
        0xE1, 0xA1, 0x07,                   // сон: н merged with the record's 0x6C
        0x82, 0xA2, 0x6C, 0x07,       // сото: shares со, the pair то: no merge after it
        0x61, 0x01, 0x00, 0x00, 0x00, // сото again: only a record
        0xF4, 0x6E, 0x01,             // сотон: shares сото, н is shortcut 7
    };
    EXPECT_EQ(block, expected);
    tagVELTErrorCode last;
    const std::vector<_VELT_Article> read = ReadBlock(special.unpack, block, &last);
    EXPECT_EQ(last, VELT_E_END_OF_DATA);
    ASSERT_EQ(read.size(), articles.size());
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(std::string(read[i].word), std::string(articles[i].word)) << i;
        EXPECT_EQ(Trimmed(ClassesOf(read[i])), ClassesOf(articles[i])) << i;
    }
    // The packer's index: the pair's code at (letter code, second byte); no pair is 1.
    EXPECT_EQ(special.pack->PairCode(13, 0x6C), 0xA1);
    EXPECT_EQ(special.pack->PairCode(18, 0xAE), 0xA2);
    EXPECT_EQ(special.pack->PairCode(18, 0xAF), VELT_PACK_RUS_NO_PAIR);
}

TEST(RusSpecWord, HyphensAreMarkedAndNotCountedAsLetters) {
    SpecialPacking special((PackWriter()));
    ASSERT_EQ(special.result, VELT_OK);
    // какой-то has 7 letters without its hyphen: one seven-bit group, two with it.
    const std::string first = RusText("какой-то"), later = RusText("кто-нибудь");
    const std::vector<_VELT_Article> articles = {Article(first, {12, 0, 3, 2, 28, 0x41}),
                                                 Article(RusText("кто"), {507}),
                                                 Article(later, {12, 0, 3, 2, 30, 0x05, 0x01})};
    const Bytes block = PackBlock(special.pack, articles);
    // First word as it stands with 0x97; later a hyphen code 0xA0.
    EXPECT_EQ(Bytes(block.begin(), block.begin() + 8),
              (Bytes{0xAA, 0xA0, 0xAA, 0xAE, 0xA9, 0x97, 0xE2, 0xAE}));
    const Bytes laterPart = {0x83, VELT_PACK_RUS_HYPHEN_CODE, 0x8D};
    EXPECT_NE(std::search(block.begin(), block.end(), laterPart.begin(), laterPart.end()),
              block.end());
    tagVELTErrorCode last;
    const std::vector<_VELT_Article> read = ReadBlock(special.unpack, block, &last);
    EXPECT_EQ(last, VELT_E_END_OF_DATA);
    ASSERT_EQ(read.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(std::string(read[i].word), std::string(articles[i].word)) << i;
        EXPECT_EQ(ClassesOf(read[i]), ClassesOf(articles[i])) << i;
    }
    // DecodeKey reads the block's first word with its hyphen.
    _VELT_Article key = {};
    EXPECT_EQ(special.unpack->DecodeKey(block.data(), &key), 1);
    EXPECT_EQ(std::string(key.word), first);
}

// ---- refusals ------------------------------------------------------------------------------

TEST(RusSpecPacker, RefusedEntriesLeaveTheCursorAsItWasAndFailVerify) {
    SpecialPacking special(PackWriter::Typical());
    ASSERT_EQ(special.result, VELT_OK);
    const std::string kot = RusText("кот");
    struct Case {
        const char* what;
        _VELT_Article article;
    };
    const Case cases[] = {
        {"ё", Article("\xF1\xA6", {1})},
        {"capital letter", Article(RusText("Кот"), {1})},
        {"Latin letter", Article("kot", {1})},
        {"digit", Article(kot + "1", {1})},
        {"apostrophe", Article(kot + "'", {1})},
        {"letter 0xB0", Article(kot + "\xB0", {1})},
        {"first above 999", Article(kot, {1200})},
        {"549", Article(kot, {549})},
        {"second above 255", Article(kot, {12, 256, 0, 1})},
        {"adjective fourth of 16", Article(kot, {310, 0, 1, 16})},
        {"no class numbers", Article(kot, {})},
        {"capital after the 32nd letter",
         Article(std::string(40, '\xA0'), {12, 0, 3, 2, 28, 0, 0, 0, 0, 1})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // As a block's first word and after one.
        for (bool afterOne : {false, true}) {
            Bytes buffer(512, 0xEE);
            tagPackCursor cursor;
            ASSERT_EQ(special.pack->Begin(&cursor, buffer.data(), 512), VELT_OK);
            _VELT_Article firstEntry = Article(RusText("дом"), {12, 0, 3, 2});
            if (afterOne) {
                ASSERT_EQ(special.pack->Put(&cursor, &firstEntry), VELT_OK);
            }
            const tagPackCursor before = cursor;
            _VELT_Article copy = c.article;
            EXPECT_EQ(special.pack->Put(&cursor, &copy), VELT_E_NOT_AVAILABLE);
            EXPECT_EQ(std::memcmp(&before, &cursor, sizeof cursor), 0);
            // The block goes on as if the refused entry had never come.
            _VELT_Article next = Article(RusText("дорога"), {507});
            ASSERT_EQ(special.pack->Put(&cursor, &next), VELT_OK);
            const Bytes block(buffer.data(), cursor.position);
            tagVELTErrorCode last;
            const std::vector<_VELT_Article> read = ReadBlock(special.unpack, block, &last);
            EXPECT_EQ(last, VELT_E_END_OF_DATA);
            ASSERT_EQ(read.size(), afterOne ? 2u : 1u);
            EXPECT_EQ(std::string(read.back().word), RusText("дорога"));
        }
        const _VELT_Article both[] = {Article(kot, {507}), c.article};
        EXPECT_EQ(special.pack->Verify(special.unpack, both, 2), VELT_E_PACKING);
        EXPECT_EQ(special.pack->Verify(special.unpack, both, 1), VELT_OK);
    }
}

// ---- search --------------------------------------------------------------------------------

TEST(RusSpecUnpacker, FindSkipsRecordsHoldingAnyByteAndStopsAtAGreaterWord) {
    PackWriter w;
    w.SetPair(0, 0xA1, 0x74); // б, then a record beginning 0x74
    SpecialPacking special(w);
    ASSERT_EQ(special.result, VELT_OK);
    // The 540 record holds 0xC8, which a byte-by-byte skip would take for a word part.
    const std::vector<_VELT_Article> articles = {
        Article(RusText("аб"), {542, 7, 5, 200}), Article(RusText("аб"), {543, 7, 5, 201}),
        Article(RusText("ав"), {1, 0, 0, 0, 0x30, 0x44}), Article(RusText("ага"), {507}),
        Article(RusText("ад"), {998})};
    const Bytes block = PackBlock(special.pack, articles);
    struct Case {
        const char* word;
        tagVELTErrorCode result;
        int16_t first;
    };
    const Case cases[] = {{"аб", VELT_OK, 542},
                          {"ав", VELT_OK, 1},
                          {"ага", VELT_OK, 507},
                          {"ад", VELT_OK, 998},
                          {"аг", VELT_E_NO_INFORMATION, 0},
                          {"а", VELT_E_NO_INFORMATION, 0},
                          {"яя", VELT_E_NO_INFORMATION, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        tagPackCursor cursor;
        ASSERT_EQ(special.unpack->Begin(&cursor, block.data(), static_cast<uint16_t>(block.size())),
                  VELT_OK);
        const std::string word = RusText(c.word);
        ASSERT_EQ(special.unpack->Find(&cursor, word.c_str(), nullptr, 0), c.result);
        if (c.result != VELT_OK) continue;
        _VELT_Article a = {};
        ASSERT_EQ(special.unpack->Next(&cursor, &a), VELT_OK);
        EXPECT_EQ(std::string(a.word), word);
        EXPECT_EQ(a.classes[0], c.first);
    }
    // Byte order: the search stops at the first greater word, even when a later one matches.
    const Bytes unordered =
        PackBlock(special.pack, {Article(RusText("в"), {1}), Article(RusText("а"), {1})});
    tagPackCursor cursor;
    ASSERT_EQ(
        special.unpack->Begin(&cursor, unordered.data(), static_cast<uint16_t>(unordered.size())),
        VELT_OK);
    EXPECT_EQ(special.unpack->Find(&cursor, RusText("а").c_str(), nullptr, 0),
              VELT_E_NO_INFORMATION);
}

// ---- damage --------------------------------------------------------------------------------

TEST(RusSpecUnpacker, DamagedWordPartsAnswerTwo) {
    PackWriter w;
    w.SetPair(0, 0xA0, 0xA0); // аа
    w.SetPair(1, 0x41, 0xA0); // a first byte below 0x80
    SpecialPacking special(w);
    ASSERT_EQ(special.result, VELT_OK);
    const Bytes kot = {0xAA, 0xAE, 0xE2, 0x6C, 0x07}; // кот 507
    auto withLater = [&](Bytes later) {
        Bytes b = kot;
        b.insert(b.end(), later.begin(), later.end());
        return b;
    };
    Bytes letters63(63, 0x80), letters62(62, 0x80);
    struct Case {
        const char* what;
        Bytes block;
        size_t good; // entries read before the damage
    };
    const Case cases[] = {
        {"first word of 64 letters", Bytes(64, 0xA0), 0},
        {"head byte keeping more letters than the previous word has",
         withLater({0x84, 0x80, 0x6C, 0x07}), 1},
        {"no letters at all after the head byte", withLater({0x80, 0x6C, 0x07}), 1},
        {"pair whose first byte is no letter", withLater({0x81, 0xA2, 0x6C, 0x07}), 1},
        {"word part of 64 letters", withLater([&] {
             Bytes b = {0x83};
             b.insert(b.end(), 61, 0x80);
             b.push_back(0x6C);
             b.push_back(7);
             return b;
         }()),
         1},
        {"a pair appended at the 63rd letter", withLater([&] {
             Bytes b = {0x83};
             b.insert(b.end(), 59, 0x80);
             b.push_back(0xA1);
             b.push_back(0x6C);
             b.push_back(7);
             return b;
         }()),
         1},
        {"record cut off by the block's end", withLater({0x81, 0x80, 0x62, 0x05}), 1},
        {"table code above 255", withLater({0x81, 0x80, 0x50, 0x90}), 1},
        {"block beginning with a record", {0x6C, 0x07}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tagVELTErrorCode last;
        const std::vector<_VELT_Article> read = ReadBlock(special.unpack, c.block, &last);
        EXPECT_EQ(last, VELT_E_NOT_AVAILABLE);
        EXPECT_EQ(read.size(), c.good);
    }
    // 63 letters is a word.
    Bytes ok = withLater([&] {
        Bytes b = {0x83};
        b.insert(b.end(), 60, 0x80);
        b.push_back(0x6C);
        b.push_back(7);
        return b;
    }());
    tagVELTErrorCode last;
    const std::vector<_VELT_Article> read = ReadBlock(special.unpack, ok, &last);
    EXPECT_EQ(last, VELT_E_END_OF_DATA);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].wordLength, 63);
}

// ---- factory -------------------------------------------------------------------------------

TEST(RusSpecFactory, LoadAnswersAndLeavesTheTablesZeroOnFailure) {
    struct Case {
        const char* what;
        PackWriter writer;
        tagVELTErrorCode result;
    };
    PackWriter broken = PackWriter::Typical();
    broken.breakCheckByte = true;
    PackWriter shortSection = PackWriter::Typical();
    shortSection.cutTo = VELT_PACK_RUS_SECTION_MIN - 1;
    PackWriter exact = PackWriter::Typical();
    exact.cutTo = VELT_PACK_RUS_SECTION_MIN; // the last pair byte is the check byte
    PackWriter longer = PackWriter::Typical();
    longer.padding = 100;
    const Case cases[] = {
        {"typical", PackWriter::Typical(), VELT_OK},
        {"longer section", longer, VELT_OK},
        {"exactly the tables", exact, VELT_OK},
        {"wrong check byte", broken, VELT_E_SECTION_CHECK},
        {"shorter than the tables", shortSection, VELT_E_DAMAGED_SECTION},
    };
    const tagPACKDATA_RUS zero = {};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryStorage* storage = MemoryStorage::Make();
        storage->Put("PACK", c.writer.Build());
        CVELT_IFactory* made = nullptr;
        ASSERT_EQ(CreateFactoryPackRusSpec(nullptr, &made, nullptr), VELT_OK);
        auto* factory = static_cast<CVELT_FactoryPackRusSpec*>(made);
        // A good load first, so that a failing one must clear what it had.
        MemoryStorage* good = MemoryStorage::Make();
        good->Put("PACK", PackWriter::Typical().Build());
        OpenDescriptor d{VELT_REQ_PACK, StorageValue(good), "PACK", 0};
        ASSERT_EQ(factory->Open(&d), VELT_OK);
        ASSERT_EQ(factory->Load(), VELT_OK);
        d.storage = StorageValue(storage);
        ASSERT_EQ(factory->Open(&d), VELT_OK);
        EXPECT_EQ(factory->Load(), c.result);
        const tagPACKDATA_RUS& t = *factory;
        if (c.result == VELT_OK) {
            EXPECT_EQ(std::memcmp(t.shortcuts, kRusShortcutLetters, 7), 0);
            const Bytes section = c.writer.Build();
            EXPECT_EQ(t.tableFirsts[255],
                      static_cast<int16_t>(section[320 + 510] | section[321 + 510] << 8));
            EXPECT_EQ(t.pairs[0], section[1113]);
        } else {
            EXPECT_EQ(std::memcmp(&t, &zero, sizeof zero), 0);
        }
        // CreateInstance answers the same.
        CVELT_IUnknown* object = nullptr;
        EXPECT_EQ(factory->CreateInstance(nullptr, VELT_CID_UNPACKER, &object, &d), c.result);
        EXPECT_EQ(object != nullptr, c.result == VELT_OK);
        if (object) object->Release();
        factory->Release();
        storage->Release();
        good->Release();
    }

    // A section that cannot be read (59) and one that is missing (the open's answer).
    MemoryStorage* storage = MemoryStorage::Make();
    storage->Put("PACK", PackWriter::Typical().Build())->failReadFrom = 0;
    CVELT_IFactory* factory = nullptr;
    ASSERT_EQ(CreateFactoryPackRusSpec(nullptr, &factory, nullptr), VELT_OK);
    CVELT_IUnknown* object = nullptr;
    const OpenDescriptor unreadable{VELT_REQ_PACK, StorageValue(storage), "PACK", 0};
    EXPECT_EQ(factory->CreateInstance(nullptr, VELT_CID_PACKER, &object, &unreadable),
              VELT_E_READ_WRITE);
    const OpenDescriptor missing{VELT_REQ_PACK, StorageValue(storage), "NONE", 0};
    EXPECT_EQ(factory->CreateInstance(nullptr, VELT_CID_PACKER, &object, &missing),
              VELT_E_NOT_FOUND);
    EXPECT_EQ(object, nullptr);
    factory->Release();
    storage->Release();
}

TEST(RusSpecFactory, BindHandsTheTablesToItsOwnObjectsOnly) {
    PackWriter w = PackWriter::Typical();
    w.SetPair(0, 0xAD, 0xAE).SetPair(1, 0xAD, 0xAE); // a later pair wins
    MemoryStorage* storage = MemoryStorage::Make();
    storage->Put("PACK", w.Build());
    CVELT_IFactory* made = nullptr;
    ASSERT_EQ(CreateFactoryPackRusSpec(nullptr, &made, nullptr), VELT_OK);
    auto* factory = static_cast<CVELT_FactoryPackRusSpec*>(made);
    const OpenDescriptor d{VELT_REQ_PACK, StorageValue(storage), "PACK", 0};
    ASSERT_EQ(factory->Open(&d), VELT_OK);
    ASSERT_EQ(factory->Load(), VELT_OK);

    CVELT_IUnknown* unpacker = factory->CreateObject(nullptr, VELT_CID_UNPACKER);
    CVELT_IUnknown* packer = factory->CreateObject(nullptr, VELT_CID_PACKER);
    ASSERT_TRUE(unpacker && packer);
    EXPECT_EQ(factory->CreateObject(nullptr, 11), nullptr);
    EXPECT_EQ(factory->Bind(VELT_CID_UNPACKER, unpacker), VELT_OK);
    EXPECT_EQ(factory->Bind(VELT_CID_PACKER, packer), VELT_OK);
    const tagPACKDATA_RUS& loaded = *factory;
    const tagPACKDATA_RUS& inUnpacker =
        *static_cast<CVELT_UnPackRusSpec*>(static_cast<CVELT_IUnPack*>(unpacker));
    auto* pack = static_cast<CVELT_PackRusSpec*>(static_cast<CVELT_IPack*>(packer));
    EXPECT_EQ(std::memcmp(&loaded, &inUnpacker, sizeof loaded), 0);
    EXPECT_EQ(std::memcmp(&loaded, static_cast<const tagPACKDATA_RUS*>(pack), sizeof loaded), 0);
    EXPECT_EQ(pack->PairCode(13, 0xAE), 0xA2);

    // Other kinds, no object, or an object of another packing: 50.
    CVELT_IFactory* mainFactory = nullptr;
    ASSERT_EQ(CreateFactoryPackRus(nullptr, &mainFactory, nullptr), VELT_OK);
    CVELT_IUnknown* other = nullptr;
    ASSERT_EQ(mainFactory->CreateInstance(nullptr, VELT_CID_UNPACKER, &other, nullptr), VELT_OK);
    EXPECT_EQ(factory->Bind(8, unpacker), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(factory->Bind(11, packer), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(factory->Bind(VELT_CID_UNPACKER, nullptr), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(factory->Bind(VELT_CID_UNPACKER, other), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(factory->Bind(VELT_CID_PACKER, unpacker), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(factory->Unload(), VELT_OK);

    // The component ids: 9 and 10 as for every packing.
    void* asked = nullptr;
    EXPECT_EQ(unpacker->QueryInterface(VELT_CID_UNPACKER, &asked), VELT_OK);
    static_cast<CVELT_IUnknown*>(static_cast<CVELT_IUnPack*>(asked))->Release();
    int32_t mode = -1;
    EXPECT_EQ(pack->GetMode(&mode), VELT_OK);
    EXPECT_EQ(mode, 0);

    other->Release();
    mainFactory->Release();
    unpacker->Release();
    packer->Release();
    factory->Release();
    storage->Release();
}

// ---- seeded round trips --------------------------------------------------------------------

// The record forms the generator aims at.
enum Form {
    kShort,
    kTable,
    kNoun,
    kNounGroups,
    kAdjective,
    kAdjectiveGroups,
    kFirst480,
    kFirst500,
    kFirst520,
    kFirst540,
    kFirst545,
    kFirst550,
    kVerb,
    kFirst997,
    kForms
};

// What a record's first bytes say about its form: short, table, long kinds 0-7, and the two
// long forms with seven-bit groups.
enum Written {
    kWrittenShort,
    kWrittenTable,
    kWrittenLong0,
    kWrittenGroups0 = kWrittenLong0 + 8,
    kWrittenGroups1,
    kWrittenKinds
};

int WrittenForm(const Bytes& record) {
    const uint8_t v = record.at(0);
    if (v < 0x40) return kWrittenShort;
    if (v < 0x60) return kWrittenTable;
    const int kind = (v >> 2) & 7, e = v & 3;
    if (kind == 0 && (e & 1) && record.at(4) >= 24) return kWrittenGroups0;
    if (kind == 1 && (record.at(3) & 3) + 4 * e >= 12) return kWrittenGroups1;
    return kWrittenLong0 + kind;
}

// A class list that some record form carries, for a word of the letter count.
std::vector<int16_t> InventClasses(Random& r, const tagPACKDATA_RUS& t, int letters) {
    auto below = [&](int n) { return static_cast<int16_t>(r.Below(static_cast<size_t>(n))); };
    const int form = static_cast<int>(r.Below(kForms));
    auto bitmap = [&](std::vector<int16_t>& v, int from, int count) {
        // A capital bitmap of the word's letters, within the groups' bits and 32 letters.
        const int bits = std::min({7 * SevenBitGroupCount(letters), 32, letters});
        uint32_t map = 0;
        for (int b = 0; b < bits; ++b)
            if (r.OneIn(3)) map |= 1u << b;
        for (int i = 0; i < count; ++i)
            v[static_cast<size_t>(from + i)] = static_cast<int16_t>((map >> (8 * i)) & 0xFF);
    };
    switch (form) {
    case kShort: {
        const int i = below(64);
        std::vector<int16_t> v = {t.combinationFirsts[i], t.combinationTriples[3 * i],
                                  t.combinationTriples[3 * i + 1], t.combinationTriples[3 * i + 2]};
        return v;
    }
    case kTable: {
        const int j = below(256);
        const int first = t.tableFirsts[j];
        std::vector<int16_t> v = {static_cast<int16_t>(first), t.tableSeconds[j], 0, 0};
        if (first >= 500) {
            v[2] = t.highThirdNumbers[below(8)];
            v[3] = below(2);
        } else {
            const int h = first >= 200 ? 4 : 0;
            v[2] = t.thirdNumbers[h + below(4)];
            if (first < 200 && r.OneIn(2)) {
                v[3] = below(8);
                v.push_back(below(16));
            } else {
                v[3] = t.fourthNumbers[h + below(first < 200 ? 3 : 4)];
            }
        }
        return v;
    }
    case kNoun:
        return {below(300), below(256), below(32), below(8), below(24)};
    case kNounGroups: {
        std::vector<int16_t> v = {
            below(300), below(256), below(32), below(8), static_cast<int16_t>(24 + below(232)),
            0,          0,          0,         0};
        bitmap(v, 5, 4);
        return v;
    }
    case kAdjective:
        return {static_cast<int16_t>(300 + below(180)), below(256), below(64), below(12)};
    case kAdjectiveGroups: {
        std::vector<int16_t> v = {static_cast<int16_t>(300 + below(180)),
                                  below(256),
                                  below(64),
                                  static_cast<int16_t>(12 + below(4)),
                                  0,
                                  0,
                                  0,
                                  0};
        bitmap(v, 4, 4);
        return v;
    }
    case kFirst480:
        return {static_cast<int16_t>(480 + below(20)), 0, below(8)};
    case kFirst500:
        return {static_cast<int16_t>(500 + below(20))};
    case kFirst520:
        return {static_cast<int16_t>(520 + below(20)), below(8), below(256), below(32)};
    case kFirst540:
        return {static_cast<int16_t>(540 + below(5)), below(256), below(8), below(256)};
    case kFirst545:
        return {static_cast<int16_t>(545 + below(4)), 0, below(256), below(256)};
    case kFirst550:
        return {static_cast<int16_t>(550 + below(50)), below(32), below(32)};
    case kVerb:
        return r.OneIn(3) ? std::vector<int16_t>{static_cast<int16_t>(600 + below(397)), below(256),
                                                 below(64)}
                          : std::vector<int16_t>{static_cast<int16_t>(600 + below(397)), below(256),
                                                 below(64), below(256)};
    default:
        return r.OneIn(2) ? std::vector<int16_t>{static_cast<int16_t>(997 + below(3)), below(32)}
                          : std::vector<int16_t>{static_cast<int16_t>(997 + below(3))};
    }
}

uint8_t RandomLetter(Random& r) {
    const int i = static_cast<int>(r.Below(32));
    return static_cast<uint8_t>(i < 16 ? 0xA0 + i : 0xE0 + (i - 16));
}

// Words of а-я with a few hyphens, many sharing long beginnings (some more than 15 letters),
// up to 63 letters; the dictionary's words in byte order with their entries.
std::map<std::string, std::vector<std::vector<int16_t>>>
InventDictionary(Random& r, const tagPACKDATA_RUS& t, size_t articles) {
    std::map<std::string, std::vector<std::vector<int16_t>>> dictionary;
    std::vector<std::string> made;
    size_t count = 0;
    while (count < articles) {
        std::string word;
        if (!made.empty() && r.OneIn(2)) {
            const std::string& base = made[r.Below(made.size())];
            word = base.substr(0, r.Below(base.size() + 1));
        }
        const size_t more = r.OneIn(30) ? 40 + r.Below(24) : 1 + r.Below(9);
        for (size_t i = 0; i < more && word.size() < 63; ++i)
            word += r.OneIn(25) ? '-' : static_cast<char>(RandomLetter(r));
        if (word.empty()) continue;
        made.push_back(word);
        int letters = 0;
        for (char c : word)
            letters += c != '-';
        const size_t entries = r.OneIn(4) ? 2 + r.Below(3) : 1;
        for (size_t e = 0; e < entries; ++e)
            dictionary[word].push_back(InventClasses(r, t, letters));
        count += entries;
    }
    return dictionary;
}

struct Entry {
    std::string word;
    std::vector<int16_t> classes;
    int32_t value;
};

TEST(RusSpecRoundTrip, InventedArticlesOverInventedTablesSurvivePutNextFindAndVerify) {
    int written[kWrittenKinds] = {};
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        Random r(seed * 7919);
        const PackWriter tables = seed == 1 ? PackWriter::Typical() : PackWriter::Invented(r);
        SpecialPacking special(tables);
        ASSERT_EQ(special.result, VELT_OK);
        const tagPACKDATA_RUS& t = *special.pack;
        const auto dictionary = InventDictionary(r, t, 1500);

        std::vector<Entry> entries;
        std::vector<_VELT_Article> all;
        for (const auto& [word, lists] : dictionary)
            for (const std::vector<int16_t>& classes : lists) {
                const int32_t value = r.OneIn(3) ? static_cast<int32_t>(r.Below(1u << 30)) : -1;
                entries.push_back({word, classes, value});
                all.push_back(Article(word, classes, value));
                int letters = 0;
                for (char c : word)
                    letters += c != '-';
                const Bytes record = Encode(t, classes, letters);
                ASSERT_FALSE(record.empty()) << RusUtf8(word) << " " << classes[0];
                ++written[WrittenForm(record)];
            }
        ASSERT_EQ(
            special.pack->Verify(special.unpack, all.data(), static_cast<int32_t>(all.size())),
            VELT_OK);

        // Blocks of a few words each, with and without value areas.
        size_t at = 0;
        while (at < entries.size()) {
            const bool values = r.OneIn(2);
            ASSERT_EQ(special.pack->SetMode(values ? VELT_PACK_MODE_VALUES : 0), VELT_OK);
            ASSERT_EQ(special.unpack->SetMode(values ? VELT_PACK_MODE_VALUES : 0), VELT_OK);
            size_t end = at;
            std::vector<std::string> words;
            const size_t wanted = 1 + r.Below(40);
            while (end < entries.size() &&
                   (words.size() < wanted || entries[end].word == words.back())) {
                if (words.empty() || entries[end].word != words.back())
                    words.push_back(entries[end].word);
                ++end;
            }
            Bytes buffer(8192, 0), area(4096, 0);
            tagPackCursor cursor;
            ASSERT_EQ(special.pack->Begin(&cursor, buffer.data(), 8192), VELT_OK);
            if (values) {
                ASSERT_EQ(special.pack->SetValueArea(&cursor, area.data(), 4096,
                                                     static_cast<int16_t>(words.size())),
                          VELT_OK);
            }
            for (size_t i = at; i < end; ++i) {
                _VELT_Article a = Article(entries[i].word, entries[i].classes, entries[i].value);
                ASSERT_EQ(special.pack->Put(&cursor, &a), VELT_OK) << RusUtf8(entries[i].word);
            }
            // Exactly the used bytes, so a read past them is a sanitizer's finding.
            const Bytes block(buffer.data(), cursor.position);
            const Bytes usedArea(area.begin(), area.begin() + cursor.valueLength);

            tagPackCursor reader;
            ASSERT_EQ(
                special.unpack->Begin(&reader, block.data(), static_cast<uint16_t>(block.size())),
                VELT_OK);
            if (values) {
                ASSERT_EQ(special.unpack->SetValueArea(&reader, usedArea.data(),
                                                       static_cast<uint16_t>(usedArea.size())),
                          VELT_OK);
            }
            for (size_t i = at; i < end; ++i) {
                _VELT_Article a = {};
                ASSERT_EQ(special.unpack->Next(&reader, &a), VELT_OK) << RusUtf8(entries[i].word);
                ASSERT_EQ(std::string(a.word), entries[i].word);
                ASSERT_EQ(Trimmed(ClassesOf(a)), Trimmed(entries[i].classes))
                    << RusUtf8(entries[i].word);
                EXPECT_EQ(a.addInfoIndex, values ? entries[i].value : -1);
            }
            _VELT_Article none = {};
            EXPECT_EQ(special.unpack->Next(&reader, &none), VELT_E_END_OF_DATA);

            // Each word from the block's start, and the entry Find stops on is its first.
            size_t first = at;
            for (const std::string& word : words) {
                while (entries[first].word != word)
                    ++first;
                tagPackCursor finder;
                ASSERT_EQ(special.unpack->Begin(&finder, block.data(),
                                                static_cast<uint16_t>(block.size())),
                          VELT_OK);
                if (values) {
                    ASSERT_EQ(special.unpack->SetValueArea(&finder, usedArea.data(),
                                                           static_cast<uint16_t>(usedArea.size())),
                              VELT_OK);
                }
                ASSERT_EQ(special.unpack->Find(&finder, word.c_str(), nullptr, 0), VELT_OK)
                    << RusUtf8(word);
                _VELT_Article a = {};
                ASSERT_EQ(special.unpack->Next(&finder, &a), VELT_OK);
                EXPECT_EQ(Trimmed(ClassesOf(a)), Trimmed(entries[first].classes));
                EXPECT_EQ(a.addInfoIndex, values ? entries[first].value : -1);
            }
            at = end;
        }
    }
    for (int k = 0; k < kWrittenKinds; ++k)
        EXPECT_GT(written[k], 0) << "record form " << k << " never written";
}

// A vocabulary over blocks of the special packer reads through the special unpacker: every
// article is there, in segments with value areas.
TEST(RusSpecRoundTrip, AVocabularyOfSpecialPackedBlocksFindsEveryArticle) {
    Random r(42);
    SpecialPacking special(PackWriter::Typical());
    ASSERT_EQ(special.result, VELT_OK);
    const auto dictionary = InventDictionary(r, *special.pack, 3000);
    VocWriter writer(special.pack, "VOCW", 1049);
    writer.packingMode = 0;
    writer.valueAreas = true;
    int32_t value = 0;
    for (const auto& [word, lists] : dictionary)
        for (const std::vector<int16_t>& classes : lists)
            writer.Add(Article(word, classes, value++ % 5 == 0 ? value : -1));
    MemoryStorage* storage = MemoryStorage::Make();
    const Bytes section = writer.Build();
    EXPECT_EQ(section[33], 0);
    storage->Put("VOCW", section);
    VocTestLanguage* language = VocTestLanguage::Make(1049);
    ReleaseAndClear(&language->unpacker);
    special.unpack->AddRef();
    language->unpacker = special.unpack;
    CVELT_Voc* voc = nullptr;
    ASSERT_EQ(CreateVoc(nullptr, &voc, language, storage, "VOCW", 0, 0), VELT_OK);
    for (const _VELT_Article& a : writer.Articles())
        ASSERT_EQ(voc->HasWord(&a), VELT_OK) << RusUtf8(a.word);
    _VELT_Article missing = Article(RusText("яяяяяя"), {1});
    EXPECT_EQ(voc->HasWord(&missing), VELT_E_NO_INFORMATION);
    voc->Release();
    language->Release();
    storage->Release();
}

// The Russian dictionary builder writes VOCW in either packing; the special one with its PACK
// section and header byte 33 = 0, read back through the tables of that section.
TEST(RusSpecRoundTrip, TheRussianDictionaryBuilderWritesEitherPacking) {
    Random r(7);
    SpecialPacking typical(PackWriter::Typical());
    ASSERT_EQ(typical.result, VELT_OK);
    const auto dictionary = InventDictionary(r, *typical.pack, 400);
    for (bool special : {false, true}) {
        SCOPED_TRACE(special);
        RusLexBuilder builder;
        builder.SetGroups(velt::test::RusGroupRanges());
        for (const auto& [word, lists] : dictionary)
            for (const std::vector<int16_t>& classes : lists)
                builder.AddEntry(word, classes,
                                 r.OneIn(4) ? std::vector<std::string>{"x"}
                                            : std::vector<std::string>{});
        builder.specialPacking = special;
        Bytes image;
        ASSERT_EQ(builder.Build(&image), VELT_OK);
        LexDirectory directory(image);
        const int vocw = directory.Find("VOCW");
        ASSERT_GE(vocw, 0);
        const Bytes section(image.begin() + static_cast<long>(directory.SectionPos(vocw)),
                            image.begin() + static_cast<long>(directory.SectionPos(vocw) +
                                                              directory.SectionSize(vocw)));
        EXPECT_EQ(section[33], special ? 0 : 2);
        const int pack = directory.Find("PACK");
        ASSERT_EQ(pack >= 0, special);

        MemoryStorage* storage = MemoryStorage::Make();
        storage->Put("VOCW", section);
        VocTestLanguage* language = VocTestLanguage::Make(1049);
        SpecialPacking fromSection(
            special ? Bytes(image.begin() + static_cast<long>(directory.SectionPos(pack)),
                            image.begin() + static_cast<long>(directory.SectionPos(pack) +
                                                              directory.SectionSize(pack)))
                    : PackWriter::Typical().Build());
        ASSERT_EQ(fromSection.result, VELT_OK);
        if (special) {
            ReleaseAndClear(&language->unpacker);
            fromSection.unpack->AddRef();
            language->unpacker = fromSection.unpack;
        }
        CVELT_Voc* voc = nullptr;
        ASSERT_EQ(CreateVoc(nullptr, &voc, language, storage, "VOCW", 0, 0), VELT_OK);
        ASSERT_FALSE(builder.Written().empty());
        for (const _VELT_Article& a : builder.Written())
            ASSERT_EQ(voc->HasWord(&a), VELT_OK) << RusUtf8(a.word);
        voc->Release();
        language->Release();
        storage->Release();
    }
}

// ---- seeded mutations ----------------------------------------------------------------------

TEST(RusSpecMutation, DamagedBlocksAnswerKnownCodesWithoutReadingOutside) {
    for (uint64_t seed = 1; seed <= 3; ++seed) {
        Random r(seed * 104729);
        const PackWriter tables = seed == 1 ? PackWriter::Typical() : PackWriter::Invented(r);
        SpecialPacking special(tables);
        ASSERT_EQ(special.result, VELT_OK);
        const auto dictionary = InventDictionary(r, *special.pack, 60);
        std::vector<_VELT_Article> articles;
        std::vector<std::string> words;
        for (const auto& [word, lists] : dictionary) {
            words.push_back(word);
            for (const std::vector<int16_t>& classes : lists)
                articles.push_back(Article(word, classes));
        }
        const Bytes block = PackBlock(special.pack, articles);
        for (int round = 0; round < 3000; ++round) {
            Bytes damaged = block;
            const size_t changes = 1 + r.Below(4);
            for (size_t c = 0; c < changes; ++c)
                damaged[r.Below(damaged.size())] = static_cast<uint8_t>(r.Next());
            if (r.OneIn(4)) damaged.resize(r.Below(damaged.size()) + 1);
            // Its own allocation of exactly its length.
            const std::vector<uint8_t> exact(damaged.begin(), damaged.end());
            tagVELTErrorCode last;
            const std::vector<_VELT_Article> read = ReadBlock(special.unpack, exact, &last);
            ASSERT_TRUE(last == VELT_E_END_OF_DATA || last == VELT_E_NOT_AVAILABLE) << last;
            for (const _VELT_Article& a : read) {
                ASSERT_LT(a.wordLength, 64);
                ASSERT_EQ(std::strlen(a.word), a.wordLength);
                ASSERT_GE(a.classCount, 1);
                ASSERT_LE(a.classCount, 16);
            }
            tagPackCursor cursor;
            ASSERT_EQ(
                special.unpack->Begin(&cursor, exact.data(), static_cast<uint16_t>(exact.size())),
                VELT_OK);
            const tagVELTErrorCode found =
                special.unpack->Find(&cursor, words[r.Below(words.size())].c_str(), nullptr, 0);
            ASSERT_TRUE(found == VELT_OK || found == VELT_E_NO_INFORMATION ||
                        found == VELT_E_NOT_AVAILABLE)
                << found;
        }
    }
}

TEST(RusSpecMutation, DamagedPackSectionsAreRefusedOrGiveObjectsThatStaySafe) {
    Random r(2027);
    const Bytes good = PackWriter::Typical().Build();
    int loaded = 0;
    for (int round = 0; round < 300; ++round) {
        Bytes section = good;
        const size_t changes = 1 + r.Below(40);
        for (size_t c = 0; c < changes; ++c)
            section[r.Below(section.size())] = static_cast<uint8_t>(r.Next());
        if (r.OneIn(5)) section.resize(r.Below(section.size()) + 1);
        // Mostly with a right check byte, so the tables themselves are what is damaged.
        if (!r.OneIn(5) && section.size() > 1)
            section.back() = velt::test::ByteSum(section.data(), section.size() - 1);
        SpecialPacking special(section);
        const tagVELTErrorCode result = special.result;
        ASSERT_TRUE(result == VELT_OK || result == VELT_E_SECTION_CHECK ||
                    result == VELT_E_DAMAGED_SECTION)
            << result;
        if (result != VELT_OK) continue;
        ++loaded;
        // Whatever the tables say, the packer writes only what reads back, and the unpacker
        // stays inside random blocks.
        for (int a = 0; a < 20; ++a) {
            std::string word;
            const size_t length = 1 + r.Below(12);
            for (size_t i = 0; i < length; ++i)
                word += r.OneIn(20) ? '-' : static_cast<char>(RandomLetter(r));
            std::vector<int16_t> classes(1 + r.Below(6));
            for (int16_t& c : classes)
                c = static_cast<int16_t>(r.Below(r.OneIn(2) ? 1100 : 40));
            const _VELT_Article pair[] = {Article(RusText("дом"), {1, 0, 0}),
                                          Article(word, classes)};
            Bytes buffer(1024, 0);
            tagPackCursor cursor;
            ASSERT_EQ(special.pack->Begin(&cursor, buffer.data(), 1024), VELT_OK);
            bool packed = true;
            for (const _VELT_Article& p : pair) {
                _VELT_Article copy = p;
                packed = packed && special.pack->Put(&cursor, &copy) == VELT_OK;
            }
            if (!packed) continue;
            const Bytes block(buffer.data(), cursor.position);
            tagVELTErrorCode last;
            const std::vector<_VELT_Article> read = ReadBlock(special.unpack, block, &last);
            ASSERT_EQ(last, VELT_E_END_OF_DATA);
            ASSERT_EQ(read.size(), 2u);
            ASSERT_EQ(std::string(read[1].word), word);
            ASSERT_EQ(Trimmed(ClassesOf(read[1])), Trimmed(classes));
        }
        for (int b = 0; b < 20; ++b) {
            std::vector<uint8_t> random(1 + r.Below(64));
            for (uint8_t& byte : random)
                byte = static_cast<uint8_t>(r.Next());
            tagVELTErrorCode last;
            (void)ReadBlock(special.unpack, random, &last);
            ASSERT_TRUE(last == VELT_E_END_OF_DATA || last == VELT_E_NOT_AVAILABLE) << last;
        }
    }
    EXPECT_GT(loaded, 100);
}

} // namespace
