// Word packing: the byte format (worked examples, class layouts, value records), the limits and
// damage answers, the search, the check, the factories, seeded round trips of many articles in
// every packing, and a seeded mutation run over the unpackers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "base/componentids.h"
#include "morph/article_compare.h"
#include "store/charclass/charclass.h"
#include "store/charclass/chareuro.h"
#include "store/charclass/charrus.h"
#include "store/packing.h"
#include "store/writers/random.h"

namespace {

using Bytes = std::vector<uint8_t>;

using velt::test::Random;

// Builds an article from plain values. The text is copied up to the size of the word field, so a
// word that fills the field exactly, such as 64 letters, stays without a terminator. The refusal
// test depends on that. The value defaults to the no-value mark, so entries without a value just
// leave the argument out.
_VELT_Article MakeArticle(const std::string& word, std::initializer_list<int> classes,
                          int32_t value = VELT_PACK_NO_VALUE) {
    // Zeroes the whole article first, so the class positions that are not filled below read as 0
    // and the prefix is empty.
    _VELT_Article a = {};
    memcpy(a.word, word.data(), std::min<size_t>(word.size(), sizeof a.word));
    // The terminator is written only where there is room for it; writing it unconditionally would
    // run past the field for a word as long as the field or longer.
    if (word.size() < sizeof a.word) a.word[word.size()] = '\0';
    a.wordLength = static_cast<uint8_t>(std::min<size_t>(word.size(), 255));
    // The count is the length of the list given, even if fewer numbers are copied below, so a test
    // can state a count the format has to refuse.
    a.classCount = static_cast<int16_t>(classes.size());
    int i = 0;
    for (int c : classes)
        if (i < VELT_ARTICLE_MAX_CLASSES) a.classes[i++] = static_cast<int16_t>(c);
    a.addInfoIndex = value;
    return a;
}

// One packing: its packer and unpacker, made by its factory.
struct Packing {
    // Goes into SCOPED_TRACE, so that a failure inside a loop over the packings tells which one
    // failed.
    const char* name;
    // Doubles as the packing's identity: Packers compares this function pointer to choose the
    // matching character class.
    VELT_FactoryCreator creator;
    // The letters its words are made of in the round trips (internal code).
    std::string letters;
};

// The characters from one code to another, both ends included. The loop variable is an int, so an
// upper end of 0xFF would still end the loop, and codes above 0x7F are cast one by one.
std::string Range(int from, int to) {
    std::string s;
    for (int c = from; c <= to; ++c)
        s += static_cast<char>(c);
    return s;
}

// Every letter here is below 0x80. This packing marks a letter by setting bit 7 and drops that bit
// on reading, so a letter that has the bit already could not come back as it was.
const Packing kMain{"Main", CreateFactoryPackMain, Range('a', 'z') + Range('0', '9') + "-'A"};
// Mixes letters above 0x7F with Latin a to f, which this packing moves to other codes: 'a' is
// stored as 0x81, not as 0xE1.
const Packing kRus{"Rus", CreateFactoryPackRus,
                   Range(0xA0, 0xAF) + Range(0xE0, 0xEF) + "-'" + Range('a', 'f')};
const Packing kUkr{"Ukr", CreateFactoryPackUkr,
                   Range(0xA0, 0xAF) + Range(0xE0, 0xEF) + "'\xB1\xDB\xD8\xC8"};
const Packing kEuro{"Euro", CreateFactoryPackEuro,
                    Range('a', 'z') + "'-<>" + "\xE3\xE5\xE7\xE9\xEB\xED\xEF\xF1" +
                        "\xB1\xB3\xB5\xB7\xB9\xBB\xBD\xBF\xC1\xC3\xC4\xC7\xC9\xCA\xCD\xCF" +
                        "\xD0\xD1\xD3\xD5\xD7\xD9\xDB\xDF\xE0"};
// Holds pointers to the constants above, not copies. Tests and RandomArticles ask which packing
// they have by comparing with addresses such as &kMain, so a copied Packing would not be
// recognised.
const Packing* const kAllPackings[] = {&kMain, &kRus, &kUkr, &kEuro};

// The packer and unpacker of a packing, and a character class of its language.
class Packers {
public:
    // Makes the three components through the factory. The checks are EXPECT because gtest's ASSERT
    // macros return from the function, which a constructor does not allow; after a failed creation
    // the pointers below are therefore still used.
    explicit Packers(const Packing& packing) {
        CVELT_IFactory* factory = nullptr;
        EXPECT_EQ(packing.creator(nullptr, &factory, nullptr), VELT_OK);
        CVELT_IUnknown* object = nullptr;
        EXPECT_EQ(factory->CreateInstance(nullptr, VELT_CID_PACKER, &object, nullptr), VELT_OK);
        // The factory hands out a CVELT_IUnknown, so the cast goes down through CVELT_IPack to the
        // concrete class. The concrete type is wanted because tests call members such as
        // EncodeLetter on it.
        pack = static_cast<CVELT_PackMain*>(static_cast<CVELT_IPack*>(object));
        EXPECT_EQ(factory->CreateInstance(nullptr, VELT_CID_UNPACKER, &object, nullptr), VELT_OK);
        unpack = static_cast<CVELT_UnPackMain*>(static_cast<CVELT_IUnPack*>(object));
        // The factory is let go at once; the packer and unpacker have to live on without it.
        ReleaseAndClear(&factory);
        tagVELTErrorCode made = VELT_OK;
        // One of the four comparisons holds for the packings above. With a creator that matches
        // none, made would stay VELT_OK and chars null, so a new packing needs its own line here.
        if (packing.creator == CreateFactoryPackRus) made = CreateCharRus(nullptr, &chars, 0);
        if (packing.creator == CreateFactoryPackUkr) made = CreateCharUkr(nullptr, &chars, 0);
        if (packing.creator == CreateFactoryPackEuro) made = CreateCharEngEuro(nullptr, &chars, 0);
        if (packing.creator == CreateFactoryPackMain) made = CreateCharNeutral(nullptr, &chars, 0);
        EXPECT_EQ(made, VELT_OK);
    }
    // Gives back the one reference held on each component. Tests that query or wrap them must
    // balance the references they take themselves.
    ~Packers() {
        ReleaseAndClear(&pack);
        ReleaseAndClear(&unpack);
        ReleaseAndClear(&chars);
    }
    // A copy would release the same three references a second time in its destructor.
    Packers(const Packers&) = delete;
    Packers& operator=(const Packers&) = delete;

    // Sets both sides together. The mode decides whether Put writes and Next reads value records,
    // and a packer and unpacker that disagree would not describe the same data.
    void SetMode(int32_t mode) {
        EXPECT_EQ(pack->SetMode(mode), VELT_OK);
        EXPECT_EQ(unpack->SetMode(mode), VELT_OK);
    }

    CVELT_PackMain* pack = nullptr;
    CVELT_UnPackMain* unpack = nullptr;
    CVELT_IChar* chars = nullptr;
};

// The block and value area one pass of a packer filled.
struct Packed {
    // The entries alone, cut to the bytes the packer used.
    Bytes block;
    // The value records with their header; empty when the packer was not in value mode, which
    // UnpackAll takes as "no area".
    Bytes area;
};

// Packs the articles into one block (room: capacity bytes, so 128 more than the entries need)
// and, in mode 1, a value area for wordCount words. Every Put must succeed.
Packed PackAll(CVELT_IPack* pack, std::vector<_VELT_Article> articles, int16_t wordCount = 0,
               size_t capacity = 512) {
    // Large enough for the tests' blocks and still within the 16 bits that the area's capacity
    // has.
    constexpr uint16_t kAreaCapacity = 8192;
    Packed out;
    out.block.assign(capacity, 0);
    out.area.assign(kAreaCapacity, 0);
    tagPackCursor cursor;
    EXPECT_EQ(pack->Begin(&cursor, out.block.data(), static_cast<uint16_t>(capacity)), VELT_OK);
    // The mode is asked from the packer and not passed in, so the caller chooses it beforehand
    // with Packers::SetMode.
    int32_t mode = 0;
    EXPECT_EQ(pack->GetMode(&mode), VELT_OK);
    if (mode == VELT_PACK_MODE_VALUES) {
        // wordCount must be known before the first Put, because the area starts with a header
        // whose size depends on it. PackIntoBlocks gets it from a first pass without values.
        EXPECT_EQ(pack->SetValueArea(&cursor, out.area.data(), kAreaCapacity, wordCount), VELT_OK);
    }
    // Put takes a pointer it may write through, as it clears the class positions after the count.
    // Since the vector came by value, the caller's articles stay as they were for the later
    // comparison.
    for (_VELT_Article& a : articles)
        EXPECT_EQ(pack->Put(&cursor, &a), VELT_OK) << a.word;
    // The distance from the block start to the cursor is the number of bytes written; the zero
    // filling behind it is cut off so that blocks can be compared byte by byte.
    out.block.resize(static_cast<size_t>(cursor.position - cursor.blockStart));
    out.area.resize(mode == VELT_PACK_MODE_VALUES ? cursor.valueLength : 0);
    return out;
}

// Every entry of a block (and value area) until Next stops; the answer that stopped it.
tagVELTErrorCode UnpackAll(CVELT_IUnPack* unpack, const Bytes& block, const Bytes& area,
                           std::vector<_VELT_Article>* articles) {
    // Unpacks from a fresh cursor. Articles read before the stop stay in the list, so a caller can
    // check how far a damaged block was readable. The function returns a value, which is why its
    // checks are EXPECT and not ASSERT.
    tagPackCursor cursor;
    EXPECT_EQ(unpack->Begin(&cursor, block.data(), static_cast<uint16_t>(block.size())), VELT_OK);
    // An empty area is not set at all. In value mode Next then answers VELT_E_VALUE_AREA, in the
    // plain mode it is not needed.
    if (!area.empty()) {
        EXPECT_EQ(unpack->SetValueArea(&cursor, area.data(), static_cast<uint16_t>(area.size())),
                  VELT_OK);
    }
    // Ends at the first answer other than VELT_OK; for an undamaged block that is
    // VELT_E_END_OF_DATA, which callers expect explicitly.
    for (;;) {
        _VELT_Article a = {};
        const tagVELTErrorCode result = unpack->Next(&cursor, &a);
        if (result != VELT_OK) return result;
        articles->push_back(a);
    }
}

void ExpectSameArticles(const std::vector<_VELT_Article>& expected,
                        const std::vector<_VELT_Article>& actual, bool values) {
    // Has to be an ASSERT: the loop below indexes both lists with the same number.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(IsSameArticle(&expected[i], &actual[i])) << "entry " << i;
        // Measured from the text and not taken from the expected wordLength, because
        // RandomArticles copies only the text of a word into its further entries and leaves their
        // length field alone.
        EXPECT_EQ(actual[i].wordLength, strlen(expected[i].word)) << "entry " << i;
        EXPECT_EQ(actual[i].groupIndex, -1);
        // Without a value area the unpacker cannot know the values, so each entry has to come back
        // with the no-value mark even if the original carried one.
        EXPECT_EQ(actual[i].addInfoIndex, values ? expected[i].addInfoIndex : VELT_PACK_NO_VALUE)
            << "entry " << i;
    }
}

// ---- the worked example -------------------------------------------------------------------

std::vector<_VELT_Article> ExampleArticles() {
    // Four entries chosen to meet different cases: a repeated word, a word that shares 3 letters
    // with the one before, a word that shares 1, two zero classes, and a further class above 127.
    // Two of the entries have values.
    return {MakeArticle("cat", {300, 5, 7}, 258), MakeArticle("cat", {12}),
            MakeArticle("cats", {300, 0, 0}, 7), MakeArticle("cow", {1500, 200, 3})};
}

// Traced: E3 E1 F4 is "cat" with bit 7 set. 2C 22 is class 300 (0x2C plus 2 times 128) with layout
// 2, then 5 and 7. 0C 00 is class 12 alone, for the repeated word. 83 F3 keeps 3 letters and adds
// "s"; 2C 72 is 300 with layout 7, two zeros. 81 EF F7 keeps "c" and adds "ow". 5C 6B is 1500
// (0x5C plus 11 times 128) with layout 6: 2 numbers, bit byte 01, 200 less 128 as 48, then 3.
const Bytes kExampleBlock = {0xE3, 0xE1, 0xF4, 0x2C, 0x22, 0x05, 0x07, 0x0C, 0x00, 0x83, 0xF3,
                             0x2C, 0x72, 0x81, 0xEF, 0xF7, 0x5C, 0x6B, 0x02, 0x01, 0x48, 0x03};

TEST(PackingGolden, FourEntriesPackIntoTheTwentyTwoBytesAndBack) {
    Packers p(kEuro);
    const Packed packed = PackAll(p.pack, ExampleArticles());
    EXPECT_EQ(packed.block, kExampleBlock);

    std::vector<_VELT_Article> read;
    // The empty list stands for "no value area"; the packers are still in the plain mode here.
    EXPECT_EQ(UnpackAll(p.unpack, packed.block, {}, &read), VELT_E_END_OF_DATA);
    ExpectSameArticles(ExampleArticles(), read, false);
    // The second entry has no word part: it takes the previous word's text and length.
    EXPECT_STREQ(read[1].word, "cat");
    EXPECT_EQ(read[1].wordLength, 3);
}

TEST(PackingGolden, ValuesOfTheExampleMakeTheThirteenByteArea) {
    Packers p(kEuro);
    p.SetMode(VELT_PACK_MODE_VALUES);
    // Three words, not four entries: both entries of "cat" belong to word 1.
    const Packed packed = PackAll(p.pack, ExampleArticles(), 3);
    EXPECT_EQ(packed.block, kExampleBlock); // values do not change the entries
    // Traced: 03 00 is the word count, low byte first. The bit byte 03 says that words 1 and 2
    // have a record. 80 marks a record whose only value belongs to the word's first entry; 00 00
    // 01 02 is 258, high byte first. The second record is 80 with the value 7. The word "cow" has
    // no value, so its bit is clear and no record follows.
    EXPECT_EQ(packed.area, (Bytes{0x03, 0x00, 0x03, 0x80, 0x00, 0x00, 0x01, 0x02, 0x80, 0x00, 0x00,
                                  0x00, 0x07}));

    std::vector<_VELT_Article> read;
    EXPECT_EQ(UnpackAll(p.unpack, packed.block, packed.area, &read), VELT_E_END_OF_DATA);
    ExpectSameArticles(ExampleArticles(), read, true);
}

// ---- class groups and word parts ----------------------------------------------------------

struct LayoutCase {
    // The first number is stored in 11 bits, the further ones in 7 bits each, with an eighth bit
    // kept apart where it is needed.
    std::vector<int> classes;
    // The bytes expected after the word part.
    Bytes group;
};

// Packs one article per case and compares the raw bytes before reading them back, so a packer and
// unpacker that changed together would still be caught.
TEST(PackingFormat, ClassListsSelectEachLayout) {
    // The second byte of a group holds the layout in bits 4 to 6 and the top bits of the first
    // class below it. Layouts 0 to 4 are the number of further classes, 5 adds a count byte, 6
    // adds a count and bit bytes, 7 stands for two zeros. Bit bytes carry 7 flags each: with 200
    // as seventh further class the flag is 0x40 of the first byte, with 130 as eighth it is 0x01
    // of the second.
    const LayoutCase cases[] = {
        {{5}, {0x05, 0x00}},                                  // L 0
        {{300, 1, 2, 3, 4}, {0x2C, 0x42, 1, 2, 3, 4}},        // L 4
        {{5, 1, 2, 3, 4, 5}, {0x05, 0x50, 5, 1, 2, 3, 4, 5}}, // L 5
        {{5, 200}, {0x05, 0x60, 1, 0x01, 0x48}},              // high bit at 1
        {{5, 1, 2, 3, 4, 5, 6, 200}, {0x05, 0x60, 7, 0x40, 1, 2, 3, 4, 5, 6, 0x48}}, // at 7
        {{5, 1, 2, 3, 4, 5, 6, 7, 130},
         {0x05, 0x60, 8, 0x00, 0x01, 1, 2, 3, 4, 5, 6, 7, 0x02}}, // at 8: a second bit byte
        {{5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 255},
         {0x05, 0x60, 14, 0x00, 0x40, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0x7F}}, // at 14
        {{5, 0, 0}, {0x05, 0x70}},                                                       // L 7
        {{5, 0, 3}, {0x05, 0x20, 0, 3}}, // only one of two is 0: L 2
        {{2047, 255}, {0x7F, 0x6F, 1, 0x01, 0x7F}},
    };
    Packers p(kMain);
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.classes));
        // Made without classes and filled below, because an initializer_list cannot be built from
        // the case's vector.
        _VELT_Article a = MakeArticle("w", {});
        a.classCount = static_cast<int16_t>(c.classes.size());
        std::copy(c.classes.begin(), c.classes.end(), a.classes);
        const Packed packed = PackAll(p.pack, {a});
        // The first word part of a block has no prefix byte, so a one-letter word is a single
        // byte: 'w' is 0x77 and becomes 0xF7.
        Bytes expected = {'w' | 0x80};
        expected.insert(expected.end(), c.group.begin(), c.group.end());
        EXPECT_EQ(packed.block, expected);
        std::vector<_VELT_Article> read;
        EXPECT_EQ(UnpackAll(p.unpack, packed.block, {}, &read), VELT_E_END_OF_DATA);
        ExpectSameArticles({a}, read, false);
    }
}

// Each article breaks one rule: a first class beyond 2047 or negative, a further class beyond 255
// or negative, more than 15 classes or fewer than one, a word without terminator, an empty word, a
// letter the packing does not have.
TEST(PackingFormat, ArticlesTheFormatCannotHoldMakePutAnswer2) {
    _VELT_Article tooMany =
        MakeArticle("w", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    _VELT_Article noClasses = MakeArticle("w", {});
    _VELT_Article negativeCount = MakeArticle("w", {1});
    // Set by hand, since MakeArticle takes the count from the length of the list.
    negativeCount.classCount = -3;
    // Fills the word field to its last byte, so there is no terminator for Put to find.
    _VELT_Article unterminated = MakeArticle(std::string(64, 'a'), {1});
    const std::vector<_VELT_Article> refused = {
        MakeArticle("w", {2048}),
        MakeArticle("w", {-1}),
        MakeArticle("w", {5, 256}),
        MakeArticle("w", {5, 2, -1}),
        tooMany,
        noClasses,
        negativeCount,
        unterminated,
        MakeArticle("", {1}),
        MakeArticle("Cat", {1}), // a capital is outside the West European set
    };
    Packers p(kEuro);
    // A copy per round, because Put may change the article and the list is constant.
    for (_VELT_Article a : refused) {
        // Bounded by the field size, as one of these words has no terminator.
        SCOPED_TRACE(std::string(a.word, strnlen(a.word, 64)) + " count " +
                     std::to_string(a.classCount));
        // 256 bytes are well above the 128 that Put asks for, so a refusal here comes from the
        // article and not from lack of room.
        uint8_t block[256] = {};
        tagPackCursor cursor;
        ASSERT_EQ(p.pack->Begin(&cursor, block, sizeof block), VELT_OK);
        EXPECT_EQ(p.pack->Put(&cursor, &a), VELT_E_NOT_AVAILABLE);
    }
    // The class positions after the count are cleared by Put.
    _VELT_Article a = MakeArticle("w", {9, 8});
    // Leftovers beyond the count of 2, one right behind it and one in the sixteenth position, to
    // see that the clearing reaches from one to the other.
    a.classes[2] = 77;
    a.classes[15] = 66;
    uint8_t block[256];
    tagPackCursor cursor;
    EXPECT_EQ(p.pack->Begin(&cursor, block, sizeof block), VELT_OK);
    ASSERT_EQ(p.pack->Put(&cursor, &a), VELT_OK);
    EXPECT_EQ(a.classes[2], 0);
    EXPECT_EQ(a.classes[15], 0);
}

TEST(PackingFormat, WordPartsShareThePreviousWordsLetters) {
    Packers p(kMain);
    // 63 letters are the longest word the format holds; with 64 Put refuses the article and Next
    // the entry.
    const std::string longest(63, 'q');
    // "cat" after "cats" adds no letters of its own, and the last article repeats the word before
    // it, so that no word part at all may be written for it.
    const std::vector<_VELT_Article> articles = {MakeArticle("cats", {1}), MakeArticle("cat", {2}),
                                                 MakeArticle("dog", {3}), MakeArticle(longest, {4}),
                                                 MakeArticle(longest + "", {5})};
    const Packed packed = PackAll(p.pack, articles);
    Bytes expected = {0xE3, 0xE1, 0xF4, 0xF3, 1, 0, // first entry: no prefix byte
                      0x83, 2,    0,                // cat after cats: the prefix byte alone
                      0x80, 0xE4, 0xEF, 0xE7, 3, 0, // nothing shared: 0x80
                      0x80};
    // Nothing is shared with "dog", so the 63 letters follow the 0x80 in full.
    expected.insert(expected.end(), 63, 'q' | 0x80);
    // Two class groups in a row: 4 for the long word's first entry and 5 for its second, with no
    // word part between them.
    expected.insert(expected.end(), {4, 0, 5, 0});
    EXPECT_EQ(packed.block, expected);
    std::vector<_VELT_Article> read;
    EXPECT_EQ(UnpackAll(p.unpack, packed.block, {}, &read), VELT_E_END_OF_DATA);
    ExpectSameArticles(articles, read, false);
}

struct DamageCase {
    // Names the damage in the failure message.
    const char* what;
    Bytes block;
};

// The blocks are written by hand, since the packer refuses to produce such data. Some begin with a
// good entry, which Next may deliver before it meets the damage; the test looks at the answer that
// stopped the reading.
TEST(PackingFormat, DamagedEntriesMakeNextAnswer2) {
    // One letter more than a word may have, with a complete class group behind it, so that the
    // length is the only damage.
    Bytes sixtyFour(64, 'q' | 0x80);
    sixtyFour.insert(sixtyFour.end(), {1, 0});
    // Example of the shared count: E1 is "a" with class group 05 00, then 0x82 claims two letters
    // of a word that has one. For the cut groups the reading has to stop at the block's end
    // instead of taking bytes from behind it. The cases with 15 further numbers are complete, so
    // it is the count that makes them wrong.
    const DamageCase cases[] = {
        {"word part of 64 letters", sixtyFour},
        {"block begins with a class group", {0x05, 0x00}},
        {"word part without letters", {0x80, 0x05, 0x00}},
        {"more shared letters than the previous word has", {0xE1, 0x05, 0x00, 0x82, 0xE2, 1, 0}},
        {"class group cut after its first byte", {0xE1, 0x05}},
        {"counted layout cut before its count", {0xE1, 0x05, 0x50}},
        {"counted layout cut inside its numbers", {0xE1, 0x05, 0x50, 5, 1, 2}},
        {"high-bit layout cut before its bit byte", {0xE1, 0x05, 0x60, 2}},
        {"counted layout with 15 further numbers",
         {0xE1, 0x05, 0x50, 15, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {"high-bit layout with 15 further numbers",
         {0xE1, 0x05, 0x60, 15, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {"class group byte with bit 7", {0xE1, 0x80, 0x00}},
        {"direct layout number with bit 7", {0xE1, 0x05, 0x10, 0x90}},
    };
    Packers p(kMain);
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<_VELT_Article> read;
        EXPECT_EQ(UnpackAll(p.unpack, c.block, {}, &read), VELT_E_NOT_AVAILABLE);
    }
    // The Euro letters: a byte outside the table is no letter.
    Packers euro(kEuro);
    std::vector<_VELT_Article> read;
    // E1 is "a" in this packing, but 0xC5 has no entry in its letter table. The byte has bit 7
    // set, so it cannot be the start of a class group either.
    EXPECT_EQ(UnpackAll(euro.unpack, {0xE1, 0xC5, 0x05, 0x00}, {}, &read), VELT_E_NOT_AVAILABLE);
}

TEST(PackingFormat, PutNeedsAtLeast128BytesLeft) {
    Packers p(kMain);
    // 6 is the size of the entry packed below: four letters of "cats" and a class group of two
    // bytes.
    for (const uint16_t first : {0, 6}) { // at the block start and after one entry
        for (const uint16_t left : {128, 127}) {
            SCOPED_TRACE(std::to_string(first) + " then " + std::to_string(left) + " left");
            // The vector is 32 bytes longer than the capacity told to Begin, so the answer has to
            // come from the stated capacity.
            std::vector<uint8_t> block(first + left + 32);
            tagPackCursor cursor;
            ASSERT_EQ(p.pack->Begin(&cursor, block.data(), first + left), VELT_OK);
            if (first) {
                _VELT_Article a = MakeArticle("cats", {1});
                ASSERT_EQ(p.pack->Put(&cursor, &a), VELT_OK);
                // Makes sure that exactly the intended room is left; otherwise the 127 and 128
                // would test something else.
                ASSERT_EQ(cursor.position - cursor.blockStart, first);
            }
            _VELT_Article b = MakeArticle("dog", {2});
            // The entry for "dog" would need far fewer bytes. The limit is fixed and does not
            // depend on the size of the entry, so Put can refuse before it writes.
            EXPECT_EQ(p.pack->Put(&cursor, &b), left == 128 ? VELT_OK : VELT_E_OUT_OF_MEMORY);
        }
    }
}

// ---- value records ------------------------------------------------------------------------

TEST(PackingValues, ListFormsCoverTheEntriesUpToTheLastValue) {
    // A record that has more than a single value on the first entry takes the list form: the
    // number of entries covered, one flag byte for each, then the values of the flagged entries.
    Packers p(kMain);
    p.SetMode(VELT_PACK_MODE_VALUES);
    const std::vector<_VELT_Article> articles = {
        MakeArticle("a", {1}, 0x01020304),
        MakeArticle("a", {2}),
        MakeArticle("a", {3}, 0x0A0B0C0D), // word 1: entries 1 and 3
        MakeArticle("b", {4}),
        MakeArticle("b", {5}, 99), // word 2: entry 2 only
        MakeArticle("c", {6}),     // word 3: none
        MakeArticle("d", {7}, 5),
        MakeArticle("d", {8}, 6),
        MakeArticle("d", {9}),
        MakeArticle("d", {10}, -7), // word 4: 1, 2, 4
    };
    // Four words: a, b, c and d. The third has no value but still counts, because the header has
    // one bit for each word.
    const Packed packed = PackAll(p.pack, articles, 4);
    // The header 4, 0 is the count and 0x0B is binary 1011: words 1, 2 and 4 have records. Word 1
    // covers 3 entries with flags 1, 0, 1 and two values. Word 2 covers 2 entries with flags 0, 1
    // and the value 99. Word 4 covers 4 entries with three values; -7 appears as FF FF FF F9.
    EXPECT_EQ(
        packed.area,
        (Bytes{4, 0, 0x0B,                                         // header
               3, 1, 0,    1, 1, 2, 3,  4, 0x0A, 0x0B, 0x0C, 0x0D, // word 1
               2, 0, 1,    0, 0, 0, 99,                            // word 2
               4, 1, 1,    0, 1, 0, 0,  0, 5,    0,    0,    0,    6, 0xFF, 0xFF, 0xFF, 0xF9}));
    std::vector<_VELT_Article> read;
    EXPECT_EQ(UnpackAll(p.unpack, packed.block, packed.area, &read), VELT_E_END_OF_DATA);
    ExpectSameArticles(articles, read, true);
}

TEST(PackingValues, AValueThatCannotBeStoredMakesPutAnswer85) {
    Packers p(kMain);
    p.SetMode(VELT_PACK_MODE_VALUES);
    // The block is large enough for the few entries of each part, so the refusals below come from
    // the value area.
    uint8_t block[256];
    uint8_t area[16] = {};
    _VELT_Article first = MakeArticle("a", {1}, 1);
    _VELT_Article second = MakeArticle("b", {1}, 2);
    _VELT_Article noValue = MakeArticle("c", {1});
    tagPackCursor cursor;

    // No value area.
    EXPECT_EQ(p.pack->Begin(&cursor, block, sizeof block), VELT_OK);
    // In value mode an entry with a value needs an area; the Begin before this has left the cursor
    // without one.
    EXPECT_EQ(p.pack->Put(&cursor, &first), VELT_E_VALUE_AREA);
    // One word announced, a second word with a value.
    EXPECT_EQ(p.pack->Begin(&cursor, block, sizeof block), VELT_OK);
    // The header of one word takes 3 bytes, two for the count and one for the bits. There is no
    // bit for a second word, so its value has no place.
    ASSERT_EQ(p.pack->SetValueArea(&cursor, area, sizeof area, 1), VELT_OK);
    EXPECT_EQ(p.pack->Put(&cursor, &first), VELT_OK);
    EXPECT_EQ(p.pack->Put(&cursor, &second), VELT_E_VALUE_AREA);
    // A record that does not fit: 3 header bytes and 5 record bytes in a capacity of 7.
    EXPECT_EQ(p.pack->Begin(&cursor, block, sizeof block), VELT_OK);
    ASSERT_EQ(p.pack->SetValueArea(&cursor, area, 7, 2), VELT_OK);
    EXPECT_EQ(p.pack->Put(&cursor, &first), VELT_E_VALUE_AREA);
    // The length still covers the header alone: a refused record must not be counted as written.
    EXPECT_EQ(cursor.valueLength, 3);
    // A full area refuses even an entry without a value.
    EXPECT_EQ(p.pack->Begin(&cursor, block, sizeof block), VELT_OK);
    // The capacity is exactly the 3 header bytes and the 5 bytes of the first record, so the area
    // is full after one Put.
    ASSERT_EQ(p.pack->SetValueArea(&cursor, area, 8, 2), VELT_OK);
    EXPECT_EQ(p.pack->Put(&cursor, &first), VELT_OK);
    EXPECT_EQ(p.pack->Put(&cursor, &noValue), VELT_E_VALUE_AREA);
    // A record that cannot grow: the second value of a word needs 6 more bytes than the 11.
    uint8_t guarded[16];
    // The pattern makes a write behind the accepted 8 bytes visible.
    memset(guarded, 0xEE, sizeof guarded);
    _VELT_Article again = MakeArticle("a", {2}, 3);
    EXPECT_EQ(p.pack->Begin(&cursor, block, sizeof block), VELT_OK);
    // The first value takes the short form, 5 bytes, which brings the area to 8. With a second
    // value the word needs the list form: 1 count, 2 flags and 8 value bytes, 11 in all, and 14
    // with the header. The capacity is 11.
    ASSERT_EQ(p.pack->SetValueArea(&cursor, guarded, 11, 1), VELT_OK);
    EXPECT_EQ(p.pack->Put(&cursor, &first), VELT_OK);
    EXPECT_EQ(p.pack->Put(&cursor, &again), VELT_E_VALUE_AREA);
    // The refused growth must leave the first record as it was, both in length and in content;
    // half a conversion to the list form would make the first value unreadable.
    EXPECT_EQ(cursor.valueLength, 8);
    EXPECT_EQ(Bytes(guarded, guarded + 8), (Bytes{1, 0, 1, 0x80, 0, 0, 0, 1}));
    EXPECT_EQ(Bytes(guarded + 8, guarded + 16), Bytes(8, 0xEE));
    // Header larger than the capacity; a negative word count.
    EXPECT_EQ(p.pack->SetValueArea(&cursor, area, 2, 1), VELT_E_VALUE_AREA);
    EXPECT_EQ(p.pack->SetValueArea(&cursor, area, 16, -1), VELT_E_BAD_ARGUMENT);
}

// The entry counter of the cursor is a byte. If it wrapped, entry 257 would be numbered 1 again
// and would come back with the value 42 of the first entry.
TEST(PackingValues, EntriesPastTheCounterTopNeverTakeAnEarlierEntrysValue) {
    Packers p(kMain);
    p.SetMode(VELT_PACK_MODE_VALUES);
    std::vector<_VELT_Article> articles(300, MakeArticle("a", {1}));
    articles[0].addInfoIndex = 42;
    // The block is one letter and 300 class groups of 2 bytes, 601 bytes, and Put wants 128 more
    // free, so the default capacity would not do.
    const Packed packed = PackAll(p.pack, articles, 1, 1024);
    std::vector<_VELT_Article> read;
    EXPECT_EQ(UnpackAll(p.unpack, packed.block, packed.area, &read), VELT_E_END_OF_DATA);
    ExpectSameArticles(articles, read, true);
    // A value on an entry past the 127 a record can cover cannot be stored.
    uint8_t block[512];
    uint8_t area[64] = {};
    tagPackCursor cursor;
    EXPECT_EQ(p.pack->Begin(&cursor, block, sizeof block), VELT_OK);
    EXPECT_EQ(p.pack->SetValueArea(&cursor, area, sizeof area, 1), VELT_OK);
    _VELT_Article a = MakeArticle("a", {1});
    // Puts the 127 entries a record can cover, none with a value. The article set up after the
    // loop is then number 128, and the block still has the room Put asks for: 255 bytes are used
    // of 512.
    for (int i = 0; i < 127; ++i)
        ASSERT_EQ(p.pack->Put(&cursor, &a), VELT_OK);
    a.addInfoIndex = 5;
    EXPECT_EQ(p.pack->Put(&cursor, &a), VELT_E_VALUE_AREA);
}

TEST(PackingValues, AnAreaThatDoesNotDescribeTheBlockMakesNextAnswer85) {
    Packers p(kMain);
    p.SetMode(VELT_PACK_MODE_VALUES);
    // One value on the first entry of each word gives an area of 13 bytes: 3 for the header and 5
    // for each record. The damages below rely on these positions.
    const std::vector<_VELT_Article> articles = {MakeArticle("a", {1}, 1),
                                                 MakeArticle("b", {2}, 2)};
    const Packed packed = PackAll(p.pack, articles, 2);
    std::vector<_VELT_Article> read;

    tagPackCursor cursor;
    _VELT_Article a;
    EXPECT_EQ(
        p.unpack->Begin(&cursor, packed.block.data(), static_cast<uint16_t>(packed.block.size())),
        VELT_OK);
    // The cursor comes fresh from Begin and has no area, while the mode demands one.
    EXPECT_EQ(p.unpack->Next(&cursor, &a), VELT_E_VALUE_AREA); // no area

    Bytes fewer = packed.area;
    // One word and two words both need a single bit byte, so the records stay where they were. The
    // first word reads normally and the second is beyond the announced count.
    fewer[0] = 1; // announces one word
    EXPECT_EQ(UnpackAll(p.unpack, packed.block, fewer, &read), VELT_E_VALUE_AREA);
    EXPECT_EQ(read.size(), 1u);

    // Takes one byte off the second value; the first record is untouched, so one entry must still
    // come out.
    Bytes cut(packed.area.begin(), packed.area.end() - 1); // second record cut off
    read.clear();
    EXPECT_EQ(UnpackAll(p.unpack, packed.block, cut, &read), VELT_E_VALUE_AREA);
    EXPECT_EQ(read.size(), 1u);

    Bytes longList = packed.area;
    // Byte 3 is the form byte of the first record, 0x80 before. As a number of flags, 100 reaches
    // far beyond the area, so the very first entry has to fail.
    longList[3] = 100; // a list form of 100 flags in an area of 13 bytes
    read.clear();
    EXPECT_EQ(UnpackAll(p.unpack, packed.block, longList, &read), VELT_E_VALUE_AREA);
    EXPECT_TRUE(read.empty());
}

// ---- search -------------------------------------------------------------------------------

TEST(PackingFind, ByteOrderedSearchStopsAtTheFirstGreaterWordTheVariantsScan) {
    // "cherry" stands before "banana" on purpose: a search that relies on byte order gives up
    // there, one that does not has to go on.
    const std::vector<_VELT_Article> unordered = {
        MakeArticle("apple", {1}), MakeArticle("cherry", {2}), MakeArticle("banana", {3}),
        MakeArticle("banana", {4})};
    for (const Packing* packing : kAllPackings) {
        SCOPED_TRACE(packing->name);
        Packers p(*packing);
        const Packed packed = PackAll(p.pack, unordered);
        tagPackCursor cursor;
        EXPECT_EQ(p.unpack->Begin(&cursor, packed.block.data(),
                                  static_cast<uint16_t>(packed.block.size())),
                  VELT_OK);
        // Find moves the cursor forward and leaves it in front of the matching entry, so that the
        // following Next delivers it.
        const tagVELTErrorCode found = p.unpack->Find(&cursor, "banana", p.chars, 0);
        // Main's unpacker is the one that declares itself byte-ordered.
        if (packing == &kMain) {
            EXPECT_EQ(found, VELT_E_NO_INFORMATION);
            // It stopped at cherry: the word part of banana is still ahead.
            EXPECT_EQ(cursor.wordNumber, 2);
            continue;
        }
        ASSERT_EQ(found, VELT_OK);
        _VELT_Article a;
        ASSERT_EQ(p.unpack->Next(&cursor, &a), VELT_OK);
        EXPECT_STREQ(a.word, "banana");
        EXPECT_EQ(a.classes[0], 3);
        // The cursor stands between the two entries of the word. There is no word part ahead, so
        // the match is made with the word the cursor holds.
        EXPECT_EQ(p.unpack->Find(&cursor, "banana", p.chars, 0), VELT_OK); // the same word
        ASSERT_EQ(p.unpack->Next(&cursor, &a), VELT_OK);
        EXPECT_EQ(a.classes[0], 4);
        // "apple" exists, but behind the cursor. Find looks forward from where it is and does not
        // start over.
        EXPECT_EQ(p.unpack->Find(&cursor, "apple", p.chars, 0), VELT_E_NO_INFORMATION);
    }
}

TEST(PackingFind, FoundEntriesKeepTheirValuesAndNormalisedSearchFindsAccentedWords) {
    Packers p(kEuro);
    p.SetMode(VELT_PACK_MODE_VALUES);
    const std::vector<_VELT_Article> articles = {
        MakeArticle("abc", {1}, 10), MakeArticle("caf\xBD", {2}, 20),
        MakeArticle("caf\xBD", {3}, 30), MakeArticle("zoo", {4}, 40)};
    // Three words: the accented one has two entries.
    const Packed packed = PackAll(p.pack, articles, 3);
    tagPackCursor cursor;
    EXPECT_EQ(
        p.unpack->Begin(&cursor, packed.block.data(), static_cast<uint16_t>(packed.block.size())),
        VELT_OK);
    EXPECT_EQ(p.unpack->SetValueArea(&cursor, packed.area.data(),
                                     static_cast<uint16_t>(packed.area.size())),
              VELT_OK);
    // Without flags the letters must be equal, so plain "e" does not match the accented one. The
    // failed search has moved the cursor, which is why Begin and SetValueArea follow again; Begin
    // alone would leave the cursor without its area.
    EXPECT_EQ(p.unpack->Find(&cursor, "cafe", p.chars, 0), VELT_E_NO_INFORMATION);
    EXPECT_EQ(
        p.unpack->Begin(&cursor, packed.block.data(), static_cast<uint16_t>(packed.block.size())),
        VELT_OK);
    EXPECT_EQ(p.unpack->SetValueArea(&cursor, packed.area.data(),
                                     static_cast<uint16_t>(packed.area.size())),
              VELT_OK);
    ASSERT_EQ(p.unpack->Find(&cursor, "cafe", p.chars, VELT_NORM_BASE_LETTERS), VELT_OK);
    _VELT_Article a;
    ASSERT_EQ(p.unpack->Next(&cursor, &a), VELT_OK);
    EXPECT_STREQ(a.word, "caf\xBD");
    EXPECT_EQ(a.addInfoIndex, 20);
    // Starts after the first entry of the accented word and has to step over the second one. The
    // value 40 shows that the word and entry counters kept pace with the entries skipped, since
    // the value record is chosen by them.
    ASSERT_EQ(p.unpack->Find(&cursor, "zoo", p.chars, 0), VELT_OK);
    ASSERT_EQ(p.unpack->Next(&cursor, &a), VELT_OK);
    EXPECT_EQ(a.addInfoIndex, 40);

    // Normalising needs a character class; the byte-ordered search without flags does not.
    EXPECT_EQ(p.unpack->Find(&cursor, "zoo", nullptr, 0), VELT_E_BAD_ARGUMENT);
    Packers main(kMain);
    const Packed plain = PackAll(main.pack, {MakeArticle("abc", {1})});
    EXPECT_EQ(
        main.unpack->Begin(&cursor, plain.block.data(), static_cast<uint16_t>(plain.block.size())),
        VELT_OK);
    // Bytes are compared directly in this packing when there are no flags, so the null character
    // class is not needed.
    EXPECT_EQ(main.unpack->Find(&cursor, "abc", nullptr, 0), VELT_OK);
}

// An unpacker of its own kind over the format's unpacker, as a prefix unpacker is: it has only
// the comparing search of the base.
class WrappingUnPack : public CVELT_UnPack {
public:
    // Takes a reference of its own on the inner unpacker, given back in the destructor; the
    // wrapper can therefore outlive the caller's reference.
    WrappingUnPack(CVELT_IUnknown* outer, CVELT_IUnPack* inner)
        : CVELT_UnPack(outer), inner_(AddRefed(inner)) {}
    // Passes the wrapper's mode on before each entry. The base class keeps the mode set on the
    // wrapper, and the inner unpacker would otherwise go on with its own, reading or leaving out
    // values against the caller's choice.
    tagVELTErrorCode Next(tagPackCursor* cursor, _VELT_Article* article) override {
        // SetMode takes any mode.
        (void)inner_->SetMode(mode_);
        return inner_->Next(cursor, article);
    }
    // Handed on unchanged; the key's letters depend on the inner unpacker's coding.
    int32_t DecodeKey(const uint8_t* bytes, _VELT_Article* article) override {
        return inner_->DecodeKey(bytes, article);
    }

protected:
    // Protected, so code outside cannot delete the object directly; the tests drop it with
    // ReleaseAndClear.
    ~WrappingUnPack() { ReleaseAndClear(&inner_); }

private:
    CVELT_IUnPack* inner_;
};

TEST(PackingFind, ComparingSearchPutsTheCursorBackBeforeTheMatch) {
    Packers p(kRus);
    p.SetMode(VELT_PACK_MODE_VALUES);
    // The last "apple" is out of order and comes as a fourth word of its own, since a word part
    // compares with the word just before it and not with earlier ones.
    const std::vector<_VELT_Article> articles = {
        MakeArticle("apple", {1}, 1), MakeArticle("banana", {2}, 2), MakeArticle("banana", {3}, 3),
        MakeArticle("cherry", {4}, 4), MakeArticle("apple", {5}, 5)};
    const Packed packed = PackAll(p.pack, articles, 4);
    WrappingUnPack* wrap = nullptr;
    ASSERT_EQ(NewComponent(&wrap, nullptr, p.unpack), VELT_OK);
    // The wrapper has its own mode, apart from the one p.SetMode gave the inner unpacker.
    EXPECT_EQ(wrap->SetMode(VELT_PACK_MODE_VALUES), VELT_OK);

    tagPackCursor cursor;
    EXPECT_EQ(wrap->Begin(&cursor, packed.block.data(), static_cast<uint16_t>(packed.block.size())),
              VELT_OK);
    EXPECT_EQ(
        wrap->SetValueArea(&cursor, packed.area.data(), static_cast<uint16_t>(packed.area.size())),
        VELT_OK);
    _VELT_Article a;
    // This search reads entries with Next and so passes the match before it knows it. It must then
    // restore the cursor, counters included, or the Next below would give the second entry of the
    // word.
    ASSERT_EQ(wrap->Find(&cursor, "banana", p.chars, 0), VELT_OK);
    ASSERT_EQ(wrap->Next(&cursor, &a), VELT_OK);
    EXPECT_EQ(a.addInfoIndex, 2);
    // From the second entry of banana: the match is that entry, with its own value.
    ASSERT_EQ(wrap->Find(&cursor, "banana", p.chars, 0), VELT_OK);
    ASSERT_EQ(wrap->Next(&cursor, &a), VELT_OK);
    EXPECT_EQ(a.classes[0], 3);
    EXPECT_EQ(a.addInfoIndex, 3);
    ASSERT_EQ(wrap->Find(&cursor, "cherry", p.chars, 0), VELT_OK);
    ASSERT_EQ(wrap->Next(&cursor, &a), VELT_OK);
    EXPECT_EQ(a.addInfoIndex, 4);
    // The search is not byte-ordered, but it does rely on order: a greater word ends it.
    EXPECT_EQ(wrap->Begin(&cursor, packed.block.data(), static_cast<uint16_t>(packed.block.size())),
              VELT_OK);
    EXPECT_EQ(
        wrap->SetValueArea(&cursor, packed.area.data(), static_cast<uint16_t>(packed.area.size())),
        VELT_OK);
    // "avocado" lies between apple and banana, so banana, being greater, ends the search.
    EXPECT_EQ(wrap->Find(&cursor, "avocado", p.chars, 0), VELT_E_NO_INFORMATION);
    EXPECT_EQ(wrap->Find(&cursor, "zebra", p.chars, 0), VELT_E_NO_INFORMATION); // to the end
    EXPECT_EQ(wrap->Find(&cursor, "zebra", nullptr, 0), VELT_E_BAD_ARGUMENT);
    ReleaseAndClear(&wrap);
}

// The entry-by-entry search the format's own (front-coded) search must agree with: every word
// part read whole, compared whole, the rest of its entries skipped.
tagVELTErrorCode ScanFind(CVELT_UnPackMain* unpack, tagPackCursor* cursor, const char* word) {
    // The position is compared with this end before each byte is looked at, so a search that finds
    // nothing ends here without reading behind the block.
    const uint8_t* end = cursor->blockStart + cursor->blockLength;
    while (cursor->position >= cursor->blockStart && cursor->position < end) {
        _VELT_Article scratch;
        // In the middle of a word's entries there is no word part ahead, and the comparison takes
        // the word the cursor already holds.
        const char* stored = cursor->previousWord;
        // Bit 7 opens a word part, except where the state says that one has just been read. A
        // class group must come then, and a byte with bit 7 in that place is damage for
        // SkipEntries to deal with.
        if (*cursor->position >= VELT_PACK_PREFIX && cursor->state != VELT_PACK_STATE_WORD) {
            if (!unpack->ReadWord(cursor, &scratch)) return VELT_E_NOT_AVAILABLE;
            // Counters move as in a normal reading: one word further, and no entry of it passed
            // yet. The value record of the next entry is found through them.
            ++cursor->wordNumber;
            cursor->entryNumber = 0;
            stored = scratch.word;
        } else if (cursor->wordNumber == 0) {
            // A class group before any word part: no word to compare with, so the block is
            // damaged.
            return VELT_E_NOT_AVAILABLE;
        }
        // strcmp compares as unsigned bytes, which is the order the byte-ordered blocks are sorted
        // in.
        const int order = strcmp(stored, word);
        if (order == 0) return VELT_OK;
        // Stopping at a greater word is correct only where the words are known to be sorted; the
        // other unpackers have to look at the remaining ones.
        if (unpack->ByteOrdered() && order > 0) return VELT_E_NO_INFORMATION;
        EXPECT_EQ(unpack->SkipEntries(cursor), 1);
        // Stays at 255 instead of wrapping to 0, so that in a long word a later entry is not taken
        // for an early one.
        if (cursor->entryNumber != UINT8_MAX) ++cursor->entryNumber;
    }
    return VELT_E_NO_INFORMATION;
}

// Find and ScanFind from the same cursor: the same answer and the same cursor after (held word,
// position, counters, state), and so the same entry read by the Next after it, which decodes the
// following word part against the held word. The held word is its letters up to the
// terminator: what lies after it is never read (Next, ReadWord and Find read it as a string).
void ExpectFindAsScan(const Packers& p, const tagPackCursor& from, const char* word) {
    CVELT_UnPackMain* unpack = p.unpack;
    SCOPED_TRACE(word);
    // A cursor holds its whole state by value, so two copies can be moved independently while the
    // caller's cursor stays where it is.
    tagPackCursor found = from;
    tagPackCursor scanned = from;
    // Compares the answers with each other and not with a fixed result, which lets the same check
    // run on damaged blocks too.
    EXPECT_EQ(unpack->Find(&found, word, p.chars, 0), ScanFind(unpack, &scanned, word));
    // Bounded by the size of the array, as a damaged block should not be able to make the test
    // itself read past it.
    const auto heldWord = [](const tagPackCursor& c) {
        return std::string(c.previousWord, strnlen(c.previousWord, sizeof c.previousWord));
    };
    const auto expectSameCursor = [&] {
        EXPECT_EQ(heldWord(found), heldWord(scanned));
        EXPECT_EQ(found.position, scanned.position);
        EXPECT_EQ(found.wordNumber, scanned.wordNumber);
        EXPECT_EQ(found.entryNumber, scanned.entryNumber);
        EXPECT_EQ(found.state, scanned.state);
    };
    // Checked even when the search failed, because a caller may go on reading from the cursor
    // afterwards.
    expectSameCursor();
    _VELT_Article afterFound = {};
    _VELT_Article afterScanned = {};
    // The next word part may share letters with the held word, so a wrongly assembled held word
    // shows up here as a different article.
    const tagVELTErrorCode next = unpack->Next(&found, &afterFound);
    EXPECT_EQ(next, unpack->Next(&scanned, &afterScanned));
    // After a failed Next the articles are not compared; the equal answers and the equal cursors
    // are what counts.
    if (next == VELT_OK) {
        EXPECT_TRUE(IsSameArticle(&afterFound, &afterScanned))
            << afterFound.word << " / " << afterScanned.word;
    }
    // Once more after Next, which updates the held word and the counters on its own.
    expectSameCursor();
}

struct FrontCodedCase {
    const char* what;
    // Raw bytes, so that damaged blocks can be given as well as packed ones.
    Bytes block;
    std::vector<std::string> words; // sought from the block's start
};

TEST(PackingFind, TheFrontCodedSearchEndsAsTheEntryByEntryScan) {
    // apple, applesauce, apply (shares 4 of applesauce), ban, banana (2 entries), band, bandana
    // (shares 4 of band: more than band has in common with most sought words), ba.
    const std::vector<_VELT_Article> words = {
        MakeArticle("apple", {1}), MakeArticle("applesauce", {2}), MakeArticle("apply", {3}),
        MakeArticle("ban", {4}),   MakeArticle("banana", {5}),     MakeArticle("banana", {6}),
        MakeArticle("band", {7}),  MakeArticle("bandana", {8}),    MakeArticle("ba", {9})};
    // Has words that are there, beginnings of them, words with a letter too many, words before and
    // after the rest, the empty string, and a text of 64 letters, one more than an entry can hold.
    const std::vector<std::string> sought = {"apple",
                                             "appl",
                                             "applesauc",
                                             "applesauce",
                                             "applesauces",
                                             "apply",
                                             "ban",
                                             "bana",
                                             "banana",
                                             "bananas",
                                             "band",
                                             "bandana",
                                             "bandan",
                                             "ba",
                                             "b",
                                             "aardvark",
                                             "zebra",
                                             "",
                                             std::string(63, 'a') + "x"};
    // Words the search steps over one after another, each sharing more letters than the held
    // word has in common with most sought words: the held word after them is pieced together
    // from several word parts (a, abcde, abcdf, abcg, abcgh, abd, abdxyz, abdxz, b).
    const std::vector<_VELT_Article> steppedOver = {
        MakeArticle("a", {1}),      MakeArticle("abcde", {2}), MakeArticle("abcdf", {3}),
        MakeArticle("abcg", {4}),   MakeArticle("abcgh", {5}), MakeArticle("abd", {6}),
        MakeArticle("abdxyz", {7}), MakeArticle("abdxz", {8}), MakeArticle("b", {9})};
    // More word parts in a row than the search keeps track of before it writes the held word:
    // every word of one to four of the letters a to d that begins with a, in order.
    std::vector<_VELT_Article> manyStepped;
    {
        // 1 word of one letter, 4 of two, 16 of three and 64 of four make 85 words.
        std::vector<std::string> texts;
        for (int length = 1; length <= 4; ++length)
            for (int n = 0; n < (1 << (2 * (length - 1))); ++n) {
                // Each pair of bits in n chooses one letter after the first. For length 3 and n =
                // 6 the lowest pair is 2 and gives "c", the next is 1 and gives "b": the word is
                // "acb".
                std::string text = "a";
                for (int k = 1; k < length; ++k)
                    text += static_cast<char>('a' + ((n >> (2 * (k - 1))) & 3));
                texts.push_back(text);
            }
        // The lowest bits choose the second letter, so the words are not made in alphabetical
        // order. Sorted, they share long beginnings with their neighbours, which the byte-ordered
        // search needs as well.
        std::sort(texts.begin(), texts.end());
        for (const std::string& text : texts)
            manyStepped.push_back(MakeArticle(text, {static_cast<int>(manyStepped.size())}));
    }
    // Main searches in byte order, Rus and Euro without relying on it, so both ways of ending the
    // search are run.
    for (const Packing* packing : {&kMain, &kRus, &kEuro}) {
        SCOPED_TRACE(packing->name);
        Packers p(*packing);
        const Packed packed = PackAll(p.pack, words);
        const Packed stepped = PackAll(p.pack, steppedOver);
        const Packed many = PackAll(p.pack, manyStepped, 0, 2048);
        // One word of 300 entries: past 255 the entry counter stays at its top.
        const Packed manyEntries =
            PackAll(p.pack, std::vector<_VELT_Article>(300, MakeArticle("ab", {1})), 0, 2048);
        Bytes steppedNoLast = stepped.block;
        steppedNoLast.resize(steppedNoLast.size() - 3); // ends inside abdxz's class group
        // The handwritten blocks use the same bytes in each packing although the letters differ:
        // 0xE1 is "a" for Main and Euro but stays 0xE1 for Rus. That is why no result is written
        // down here; the two searches only have to agree.
        const FrontCodedCase cases[] = {
            {"the packed words", packed.block, sought},
            // The last word part cut before its class group, and a block of one word part.
            {"cut after a word part",
             Bytes(packed.block.end() - 3, packed.block.end() - 2),
             {"a", "b"}},
            {"more shared letters than the held word has",
             {0xE1, 0xE2, 5, 0, 0x83, 0xE3, 6, 0, 0x85, 0xE4, 7, 0},
             {"ab", "abc", "abcd", "abd", "x"}},
            {"a shared count the held word only just has",
             {0xE1, 0xE2, 5, 0, 0x82, 6, 0, 0x82, 0xE3, 7, 0},
             {"ab", "abc", "a"}},
            {"a damaged shared count after a word part the search stepped over",
             {0xE1, 0xE2, 5, 0, 0x81, 0xE3, 6, 0, 0x85, 0xE4, 7, 0},
             {"ab", "ac", "x"}},
            {"64 letters after a word part the search stepped over",
             [] {
                 // The words are "a" and "ab"; the third shares one letter and brings 63, which
                 // makes 64, one more than allowed. The limit has to count the shared letters too.
                 Bytes b = {0xE1, 5, 0, 0x81, 0xE2, 6, 0, 0x81};
                 b.insert(b.end(), 63, 0xE3);
                 b.insert(b.end(), {7, 0});
                 return b;
             }(),
             {"a", "ab", "x"}},
            {"a word part without letters", {0xE1, 5, 0, 0x80, 6, 0}, {"a", "b"}},
            {"a word part running to the block's end",
             {0xE1, 5, 0, 0x81, 0xE2, 0xE3},
             {"abc", "ab"}},
            {"a block beginning with a class group", {5, 0, 0xE1, 6, 0}, {"a"}},
            {"64 letters",
             Bytes(64, 0xE1),
             {std::string(63, 'a'), std::string(64, 'a'), std::string(70, 'a')}},
            {"64 letters after a shared count",
             [] {
                 // The same length damage directly after the first word, with equal letters, so
                 // that the sought texts of 63, 64 and 70 letters match far into it.
                 Bytes b = {0xE1, 5, 0, 0x81};
                 b.insert(b.end(), 63, 0xE1);
                 b.insert(b.end(), {6, 0});
                 return b;
             }(),
             {"a", std::string(63, 'a'), std::string(64, 'a'), std::string(70, 'a'), "ab"}},
            {"word parts stepped over",
             stepped.block,
             {"a", "ab", "abc", "abcd", "abcde", "abcdf", "abcg", "abcgh", "abcgx", "abd", "abdx",
              "abdxyz", "abdxz", "abe", "ac", "b", "c", ""}},
            {"word parts stepped over, cut in the last class group",
             steppedNoLast,
             {"ab", "abdxz", "abz", "b"}},
            {"more word parts stepped over than are kept track of",
             many.block,
             {"b", "ab", "abcd", "add", "addd", "adddd", "a", "aa", ""}},
            {"a word of 300 entries", manyEntries.block, {"ab", "a", "b"}},
            {"a byte no letter of the variant's ends a word part stepped over",
             {0xE1, 0xE2, 5, 0, 0x82, 0xE3, 0xE4, 6, 0, 0x83, 0xE5, 0xFF, 7, 0},
             {"ab", "abcd", "ac", "abcde", "x"}},
        };
        for (const FrontCodedCase& c : cases) {
            SCOPED_TRACE(c.what);
            tagPackCursor cursor;
            ASSERT_EQ(
                p.unpack->Begin(&cursor, c.block.data(), static_cast<uint16_t>(c.block.size())),
                VELT_OK);
            // From the block's start, then after each entry Next reads, as a lookup's walk goes
            // on (the held word is then the cursor's own, not one the search decoded).
            for (size_t i = 0; i <= c.block.size(); ++i) {
                // Number of entries already read before the searches start, to find the failing
                // position.
                SCOPED_TRACE(i);
                for (const std::string& word : c.words)
                    ExpectFindAsScan(p, cursor, word.c_str());
                _VELT_Article a;
                // Moves the shared cursor one entry further. In a damaged block the first failing
                // Next ends the walk, after the searches from that place have been compared.
                if (p.unpack->Next(&cursor, &a) != VELT_OK) break;
            }
        }
        // A held word the block's search does not know: it is compared like any other, and the
        // next word part shares its letters.
        tagPackCursor cursor;
        ASSERT_EQ(p.unpack->Begin(&cursor, packed.block.data(),
                                  static_cast<uint16_t>(packed.block.size())),
                  VELT_OK);
        _VELT_Article first;
        ASSERT_EQ(p.unpack->Next(&cursor, &first), VELT_OK);
        // After "apple" comes a part that shares 5 letters and adds "sauce". With the replaced
        // word it has to decode to "bandasauce", which shows that the letters come from the cursor
        // and not from the block.
        strcpy(cursor.previousWord, "bandana");
        for (const std::string& word : sought)
            ExpectFindAsScan(p, cursor, word.c_str());
    }
    // The Euro letters have gaps: a byte outside the table ends the word part as damage.
    Packers euro(kEuro);
    // "a" with one entry, then a part that shares it and adds E2 before the unknown byte 0xC5. The
    // damage lies in a part the search may be stepping over rather than comparing.
    const Bytes gap = {0xE1, 5, 0, 0x81, 0xE2, 0xC5, 6, 0};
    tagPackCursor cursor;
    ASSERT_EQ(euro.unpack->Begin(&cursor, gap.data(), static_cast<uint16_t>(gap.size())), VELT_OK);
    for (const char* word : {"a", "ab", "b"})
        ExpectFindAsScan(euro, cursor, word);
}

// What the vocabulary's key and segment searches compare in place with: the key letters of the
// format's unpackers (DecodeKey's own decoding, byte by byte) and the classes that order bytes.
TEST(PackingFind, KeyLettersAndByteOrderAreAnsweredOnlyWhereTheyHold) {
    // A key of several coded letters ended by a class group byte, 0x05, whose bit 7 is clear. For
    // Euro the first byte is already no letter, so the expected text is empty there.
    const uint8_t run[] = {0x81, 0x9C, 0xA0, 0xE1, 0xFF, 0x05};
    for (const Packing* packing : kAllPackings) {
        SCOPED_TRACE(packing->name);
        Packers p(*packing);
        void* own = nullptr;
        // The marker is put into the result variable itself, and the query reads it from there. It
        // has to be set again before each marked query, because the answer overwrites it.
        SetQueryMarker(&own);
        ASSERT_EQ(p.unpack->QueryInterface(VELT_IID_KEY_LETTERS, &own), VELT_OK);
        // Compared as the CVELT_IUnPack part of the object, since a pointer to the derived class
        // need not have the same address as one to its base.
        ASSERT_EQ(own, static_cast<void*>(static_cast<CVELT_IUnPack*>(p.unpack)));
        // A successful query has added a reference, which is given back at once; the object itself
        // stays alive through p.
        static_cast<CVELT_IUnPack*>(own)->Release();
        // The table is what DecodeKey reads through.
        const uint8_t* letters = p.unpack->KeyLetters();
        _VELT_Article a = {};
        ASSERT_EQ(p.unpack->DecodeKey(run, &a), 1);
        std::string expected;
        // Rebuilds the decoding by hand: a byte without bit 7 ends the letters, and so does one
        // whose table entry is 0.
        for (uint8_t byte : run) {
            if (!(byte & 0x80) || letters[byte] == 0) break;
            expected += static_cast<char>(letters[byte]);
        }
        EXPECT_EQ(std::string(a.word), expected);
        // Other ids as before; without the marker the question goes as any other.
        own = nullptr;
        EXPECT_EQ(p.unpack->QueryInterface(VELT_CID_UNPACKER, &own), VELT_OK);
        ReleaseAndClear(reinterpret_cast<CVELT_IUnPack**>(&own));

        SetQueryMarker(&own);
        const bool rus = packing == &kRus;
        // Of the four character classes only the Rus one claims that comparing bytes gives its
        // text order. The others must refuse, or a search using plain byte comparison would go
        // wrong for their languages.
        EXPECT_EQ(p.chars->QueryInterface(VELT_IID_BYTE_TEXT_ORDER, &own),
                  rus ? VELT_OK : VELT_E_NO_INTERFACE);
        if (rus) {
            EXPECT_EQ(own, static_cast<void*>(p.chars));
            ReleaseAndClear(reinterpret_cast<CVELT_IChar**>(&own));
        }
        EXPECT_EQ(p.chars->QueryInterface(VELT_IID_SELF, &own), VELT_OK);
        ReleaseAndClear(reinterpret_cast<CVELT_IUnknown**>(&own));
    }
    // An unpacker of another kind has no key letters to give.
    Packers p(kRus);
    // The wrapper stands for an unpacker whose letters are not simply a table. It has to refuse
    // instead of passing the question to the inner unpacker.
    WrappingUnPack* wrap = nullptr;
    ASSERT_EQ(NewComponent(&wrap, nullptr, p.unpack), VELT_OK);
    void* own = nullptr;
    SetQueryMarker(&own);
    EXPECT_EQ(wrap->QueryInterface(VELT_IID_KEY_LETTERS, &own), VELT_E_NO_INTERFACE);
    ReleaseAndClear(&wrap);
}

// ---- the check ----------------------------------------------------------------------------

TEST(PackingVerify, AnArticleThatDoesNotSurvivePackingAnswers69) {
    struct Case {
        // The case names its packing, because the same letters may survive in one and be lost in
        // another.
        const Packing* packing;
        _VELT_Article article;
        tagVELTErrorCode expected;
    };
    _VELT_Article withPrefix = MakeArticle("cat", {1});
    strcpy(withPrefix.prefix, "po");
    withPrefix.prefixLength = 2;
    // Some words are lost without any refusal by Put: in Main 0xE9 is stored as it is but read
    // back as 0x69, so the accented word returns as "cafi". In Rus 0x81 is also the code of "a".
    // Such changes are found by unpacking and comparing, which is what Verify adds to Put.
    const Case cases[] = {
        {&kEuro, MakeArticle("caf\xBD", {1, 2, 200}, 5), VELT_OK},
        {&kEuro, MakeArticle("Cat", {1}), VELT_E_PACKING},     // capital: codes to 0x80
        {&kRus, MakeArticle("\xA0\xE1-'", {1}), VELT_OK},      // small letters, hyphen
        {&kRus, MakeArticle("\x81\xA0", {1}), VELT_E_PACKING}, // Б comes back as "a"
        {&kRus, MakeArticle("\x80\xA0", {1}), VELT_E_PACKING}, // А codes to 0x80
        {&kUkr, MakeArticle("\xB1\xC8'", {7}), VELT_OK},
        {&kMain, MakeArticle("word", {2047, 255}), VELT_OK},
        {&kMain, MakeArticle("caf\xE9", {1}), VELT_E_PACKING}, // loses bit 7
        {&kMain, withPrefix, VELT_E_PACKING},                  // the prefix is not stored
        {&kMain, MakeArticle("word", {2048}), VELT_E_PACKING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.packing->name) + " " + c.article.word);
        Packers p(*c.packing);
        // The result must not depend on whether values are stored.
        for (const int32_t mode : {0, VELT_PACK_MODE_VALUES}) {
            EXPECT_EQ(p.pack->SetMode(mode), VELT_OK);
            // 7 is just a number that differs from both tested modes, so it can be told whether
            // Verify put the unpacker's mode back after using it.
            EXPECT_EQ(p.unpack->SetMode(7), VELT_OK);
            EXPECT_EQ(p.pack->Verify(p.unpack, &c.article, 1), c.expected);
            int32_t after = 0;
            EXPECT_EQ(p.unpack->GetMode(&after), VELT_OK);
            EXPECT_EQ(after, 7); // the unpacker's own mode comes back
        }
    }
    // The articles are checked one by one; one failure fails the list.
    Packers p(kEuro);
    // The third word has a capital, which Euro cannot code. With a count of 2 it lies outside the
    // list and must not matter; with 3 it fails the whole call.
    const _VELT_Article list[] = {MakeArticle("a", {1}), MakeArticle("b", {2}),
                                  MakeArticle("C", {3})};
    EXPECT_EQ(p.pack->Verify(p.unpack, list, 2), VELT_OK);
    EXPECT_EQ(p.pack->Verify(p.unpack, list, 3), VELT_E_PACKING);
    EXPECT_EQ(p.pack->Verify(p.unpack, list, 0), VELT_OK);
    EXPECT_EQ(p.pack->Verify(nullptr, list, 1), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(p.pack->Verify(p.unpack, nullptr, 1), VELT_E_BAD_ARGUMENT);
}

// ---- components and factories -------------------------------------------------------------

TEST(PackingFactory, EachFactoryMakesItsOwnPairAndNothingElse) {
    // Taken before anything is made and compared at the end, so a reference left over by any step
    // below shows as a difference.
    const int32_t start = VeltLiveReferences();
    CVELT_IChar* source = nullptr;
    ASSERT_EQ(CreateCharNeutral(nullptr, &source, 0), VELT_OK);
    struct Expect {
        const Packing* packing;
        bool byteOrdered;
        uint8_t packedA;  // EncodeLetter('a')
        uint8_t unpacked; // DecodeLetter(0xE1)
    };
    // The codes tell the pairs apart where class names cannot: a factory that made another
    // packing's packer or unpacker would give other bytes here, except that Rus and Ukr share both
    // values.
    const Expect expects[] = {{&kMain, true, 0xE1, 0x61},
                              {&kRus, false, 0x81, 0xE1},
                              {&kUkr, false, 0x81, 0xE1},
                              {&kEuro, false, 0xE1, 0x61}};
    for (const Expect& e : expects) {
        SCOPED_TRACE(e.packing->name);
        CVELT_IFactory* factory = nullptr;
        ASSERT_EQ(e.packing->creator(nullptr, &factory, source), VELT_OK);
        EXPECT_EQ(source->RefCount(), 2); // the factory holds its source
        auto* base = static_cast<CVELT_FactoryPackMain*>(factory);
        EXPECT_EQ(base->Load(), VELT_OK);
        EXPECT_EQ(base->Unload(), VELT_OK);
        EXPECT_EQ(base->Bind(VELT_CID_PACKER, nullptr), VELT_OK);

        // Starts as something other than null, so that the check below proves that the factory
        // cleared it. The value is not used as a pointer.
        CVELT_IUnknown* object = reinterpret_cast<CVELT_IUnknown*>(1);
        // 11 is neither the packer's nor the unpacker's id.
        EXPECT_EQ(factory->CreateInstance(nullptr, 11, &object, nullptr), VELT_E_NOT_AVAILABLE);
        EXPECT_EQ(object, nullptr);

        ASSERT_EQ(factory->CreateInstance(nullptr, VELT_CID_UNPACKER, &object, nullptr), VELT_OK);
        auto* unpack = static_cast<CVELT_UnPackMain*>(static_cast<CVELT_IUnPack*>(object));
        EXPECT_EQ(unpack->ByteOrdered(), e.byteOrdered);
        EXPECT_EQ(unpack->DecodeLetter(0xE1), e.unpacked);
        int32_t mode = -1;
        EXPECT_EQ(unpack->GetMode(&mode), VELT_OK);
        EXPECT_EQ(mode, 0);
        void* asked = nullptr;
        SetQueryMarker(&asked);
        EXPECT_EQ(unpack->QueryInterface(VELT_CID_UNPACKER, &asked), VELT_OK);
        EXPECT_EQ(asked, static_cast<void*>(static_cast<CVELT_IUnPack*>(unpack)));
        // Gives back the reference the query added; the one from CreateInstance is released at the
        // end of the round.
        unpack->Release();
        SetQueryMarker(&asked);
        EXPECT_EQ(unpack->QueryInterface(VELT_CID_PACKER, &asked), VELT_E_NO_INTERFACE);

        ASSERT_EQ(factory->CreateInstance(nullptr, VELT_CID_PACKER, &object, nullptr), VELT_OK);
        auto* pack = static_cast<CVELT_PackMain*>(static_cast<CVELT_IPack*>(object));
        EXPECT_EQ(pack->EncodeLetter('a'), e.packedA);
        EXPECT_EQ(pack->GetMode(&mode), VELT_OK);
        EXPECT_EQ(mode, 0);
        SetQueryMarker(&asked);
        EXPECT_EQ(pack->QueryInterface(VELT_CID_PACKER, &asked), VELT_OK);
        pack->Release();

        ReleaseAndClear(&factory);
        // Checked while the packer and unpacker still live: the count is back to 1, so the factory
        // alone held the source and its products do not.
        EXPECT_EQ(source->RefCount(), 1);
        ReleaseAndClear(&pack);
        ReleaseAndClear(&unpack);
    }
    CVELT_IFactory* factory = nullptr;
    // The source is optional, the place for the result is not.
    EXPECT_EQ(CreateFactoryPackEuro(nullptr, &factory, nullptr), VELT_OK);
    ReleaseAndClear(&factory);
    EXPECT_EQ(CreateFactoryPackRus(nullptr, nullptr, source), VELT_E_BAD_ARGUMENT);
    ReleaseAndClear(&source);
    EXPECT_EQ(VeltLiveReferences(), start);
}

TEST(PackingFactory, MissingArgumentsAnswer50AndTheEndAnswers60) {
    Packers p(kMain);
    // The word "a" with class 1 takes three bytes, and Begin below is told 3; the fourth byte is
    // there only for the calls with a length of 4.
    uint8_t block[4] = {0xE1, 1, 0, 0};
    tagPackCursor cursor;
    _VELT_Article a;
    EXPECT_EQ(p.pack->Begin(nullptr, block, 4), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(p.pack->Begin(&cursor, nullptr, 4), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(p.unpack->Begin(&cursor, nullptr, 4), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(p.pack->SetValueArea(&cursor, nullptr, 4, 1), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(p.unpack->SetValueArea(&cursor, nullptr, 4), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(p.pack->GetMode(nullptr), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(p.unpack->GetMode(nullptr), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(p.pack->Put(&cursor, nullptr), VELT_E_BAD_ARGUMENT);

    ASSERT_EQ(p.unpack->Begin(&cursor, block, 3), VELT_OK);
    EXPECT_EQ(p.unpack->Next(nullptr, &a), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(p.unpack->Next(&cursor, &a), VELT_OK);
    EXPECT_EQ(p.unpack->Next(&cursor, &a), VELT_E_END_OF_DATA);
    // Asked a second time, to show that the end is a lasting answer and the cursor does not run
    // on.
    EXPECT_EQ(p.unpack->Next(&cursor, &a), VELT_E_END_OF_DATA);
    // A length of 0 with a real buffer is a valid empty block, not a bad argument.
    ASSERT_EQ(p.unpack->Begin(&cursor, block, 0), VELT_OK);
    EXPECT_EQ(p.unpack->Next(&cursor, &a), VELT_E_END_OF_DATA);
    EXPECT_EQ(p.unpack->Find(&cursor, "a", nullptr, 0), VELT_E_NO_INFORMATION);
}

TEST(PackingFactory, DecodeKeyReadsTheLettersOfAFirstWord) {
    Packers rus(kRus);
    Packers euro(kEuro);
    _VELT_Article a;
    // Filled beforehand, because DecodeKey has to clear the prefix: a caller may pass an article
    // left over from an earlier word.
    strcpy(a.prefix, "x");
    a.prefixLength = 1;
    // For Rus 0x81 is "a", 0x9C the hyphen and 0xA0 itself. 0x05 has bit 7 clear and ends the key,
    // so the 0xE1 behind it must not be read.
    const uint8_t key[] = {0x81, 0x9C, 0xA0, 0x05, 0xE1};
    EXPECT_EQ(rus.unpack->DecodeKey(key, &a), 1);
    EXPECT_STREQ(a.word, "a-\xA0");
    EXPECT_EQ(a.wordLength, 3);
    EXPECT_EQ(a.prefix[0], '\0');
    EXPECT_EQ(a.prefixLength, 0);
    EXPECT_EQ(euro.unpack->DecodeKey(key, &a), 1); // 0x81 is no West European letter
    EXPECT_EQ(a.wordLength, 0);
    // DecodeKey is given no length and stops at the first byte that is no letter. This key has
    // none among its 80 bytes, so the limit on the number of letters is what ends the reading.
    Bytes longKey(80, 0xE1);
    EXPECT_EQ(euro.unpack->DecodeKey(longKey.data(), &a), 1);
    EXPECT_EQ(a.wordLength, VELT_PACK_MAX_LETTERS);
    EXPECT_EQ(euro.unpack->DecodeKey(nullptr, &a), 0);
}

// ---- round trips --------------------------------------------------------------------------

_VELT_Article RandomArticle(Random& random, const std::string& letters) {
    std::string word;
    // One word in twenty has the full 63 letters, to meet the limit regularly; a quarter of the
    // others may be of any length up to 63 and the rest have 1 to 10.
    const int length = random.OneIn(20) ? 63 : 1 + random.Below(random.OneIn(4) ? 63 : 10);
    for (int i = 0; i < length; ++i)
        word += letters[random.Below(static_cast<int>(letters.size()))];
    _VELT_Article a = MakeArticle(word, {});
    // 1 to 4 classes as a rule, and in a quarter of the cases 1 to 15, which reaches the layouts
    // with a count byte.
    a.classCount = static_cast<int16_t>(1 + (random.OneIn(4) ? random.Below(15) : random.Below(4)));
    // 0 to 2047, the full range of the 11 bits of a first class.
    a.classes[0] = static_cast<int16_t>(random.Below(2048));
    // Now and then all further classes are 0, which with exactly two of them leads to the layout
    // that stores neither.
    const bool zeros = random.OneIn(8);
    // A further class up to 255 may need its eighth bit and so the layout with bit bytes; those
    // below 128 go into the shorter layouts.
    for (int j = 1; j < a.classCount; ++j)
        a.classes[j] =
            zeros ? 0
                  : static_cast<int16_t>(random.OneIn(3) ? random.Below(256) : random.Below(128));
    if (!random.OneIn(3)) {
        a.addInfoIndex = static_cast<int32_t>(static_cast<uint32_t>(random.Next()));
        // A drawn value equal to the no-value mark would be read as "no value", so it is replaced
        // by 0, which is an ordinary value.
        if (a.addInfoIndex == VELT_PACK_NO_VALUE) a.addInfoIndex = 0;
    }
    return a;
}

// Invented articles, each word with one to a few entries; in byte order of the words for the
// byte-ordered unpacker, in the order made for the others.
std::vector<_VELT_Article> RandomArticles(Random& random, const Packing& packing, int count) {
    std::vector<_VELT_Article> articles;
    // The last word may bring more entries than are missing, so the list can end up to 3 longer
    // than count.
    while (static_cast<int>(articles.size()) < count) {
        _VELT_Article a = RandomArticle(random, packing.letters);
        const int entries = random.OneIn(3) ? 1 + random.Below(4) : 1;
        for (int e = 0; e < entries; ++e) {
            _VELT_Article b = RandomArticle(random, packing.letters);
            // Only the text is taken over; classes and value stay those drawn for this entry, so
            // the entries of one word differ.
            memcpy(b.word, a.word, sizeof a.word);
            articles.push_back(b);
        }
    }
    // Decided by address, so the caller has to pass the constant itself. The stable sort keeps
    // entries of equal words in the order they were drawn.
    if (&packing == &kMain)
        std::stable_sort(articles.begin(), articles.end(),
                         [](const _VELT_Article& x, const _VELT_Article& y) {
                             return strcmp(x.word, y.word) < 0;
                         });
    return articles;
}

// Blocks as a vocabulary writer makes them: as many articles as the block holds, then in mode
// 1 the same articles again with the value area sized for their word count.
struct Block {
    // The part of the article list that went into this block, for comparing with what is read
    // back.
    size_t first, count;
    Packed packed;
};

std::vector<Block> PackIntoBlocks(Packers& p, std::vector<_VELT_Article> articles, bool values,
                                  uint16_t blockSize) {
    // Two passes are needed in value mode: the area's header is sized by the number of words, and
    // that is known only once the block is full. The block size must be at least 128 bytes; with
    // less, Put would refuse the first entry each time and the outer loop would make no progress.
    std::vector<Block> blocks;
    size_t next = 0;
    while (next < articles.size()) {
        Block block{next, 0, {}};
        block.packed.block.assign(blockSize, 0);
        p.SetMode(0);
        tagPackCursor cursor;
        EXPECT_EQ(p.pack->Begin(&cursor, block.packed.block.data(), blockSize), VELT_OK);
        while (next < articles.size()) {
            const tagVELTErrorCode result = p.pack->Put(&cursor, &articles[next]);
            // The refused article is not counted: next stays on it and it becomes the first entry
            // of the following block, where it is packed without a shared prefix.
            if (result == VELT_E_OUT_OF_MEMORY) break;
            EXPECT_EQ(result, VELT_OK);
            ++next;
        }
        block.count = next - block.first;
        block.packed.block.resize(static_cast<size_t>(cursor.position - cursor.blockStart));
        if (values) {
            // The cursor has counted word parts, so two entries of one word in a row count once
            // and a word that returns later counts again.
            const int16_t words = static_cast<int16_t>(cursor.wordNumber);
            p.SetMode(VELT_PACK_MODE_VALUES);
            std::vector<_VELT_Article> part(articles.begin() + block.first,
                                            articles.begin() + next);
            const Packed again = PackAll(p.pack, part, words, blockSize);
            // The second pass must give the same bytes; otherwise the word count taken from the
            // first would not belong to the block.
            EXPECT_EQ(again.block, block.packed.block);
            block.packed.area = again.area;
        }
        blocks.push_back(std::move(block));
    }
    return blocks;
}

TEST(PackingRoundTrip, ThousandsOfInventedArticlesComeBackInEveryPacking) {
    for (const Packing* packing : kAllPackings) {
        for (const bool values : {false, true}) {
            SCOPED_TRACE(std::string(packing->name) + (values ? " with values" : ""));
            Packers p(*packing);
            // The seed differs between the packings' alphabets and between the two modes, but it
            // is fixed for each, so a failure can be repeated.
            Random random(0x5EED0000u + static_cast<uint64_t>(packing->letters.size()) +
                          (values ? 1 : 0));
            const std::vector<_VELT_Article> articles = RandomArticles(random, *packing, 3000);
            const std::vector<Block> blocks = PackIntoBlocks(p, articles, values, 2048);
            // Makes sure the articles really spread over many blocks; entries at the start of a
            // block are coded differently from the rest.
            EXPECT_GT(blocks.size(), 10u);
            p.SetMode(values ? VELT_PACK_MODE_VALUES : 0);

            size_t total = 0;
            for (const Block& block : blocks) {
                std::vector<_VELT_Article> read;
                ASSERT_EQ(UnpackAll(p.unpack, block.packed.block, block.packed.area, &read),
                          VELT_E_END_OF_DATA);
                const std::vector<_VELT_Article> expected(
                    articles.begin() + block.first, articles.begin() + block.first + block.count);
                ExpectSameArticles(expected, read, values);
                total += read.size();

                // Find each word from the block start: the first entry of that word comes next.
                for (size_t i = 0; i < expected.size(); i += 7) {
                    const char* word = expected[i].word;
                    // The entry searched for need not be the word's first one. The loop needs no
                    // bound, because entry i itself matches at the latest.
                    size_t firstOf = 0;
                    while (strcmp(expected[firstOf].word, word) != 0)
                        ++firstOf;
                    tagPackCursor cursor;
                    EXPECT_EQ(p.unpack->Begin(&cursor, block.packed.block.data(),
                                              static_cast<uint16_t>(block.packed.block.size())),
                              VELT_OK);
                    if (values) {
                        EXPECT_EQ(
                            p.unpack->SetValueArea(&cursor, block.packed.area.data(),
                                                   static_cast<uint16_t>(block.packed.area.size())),
                            VELT_OK);
                    }
                    ASSERT_EQ(p.unpack->Find(&cursor, word, p.chars, 0), VELT_OK) << word;
                    _VELT_Article a;
                    ASSERT_EQ(p.unpack->Next(&cursor, &a), VELT_OK);
                    EXPECT_TRUE(IsSameArticle(&a, &expected[firstOf]));
                    if (values) {
                        EXPECT_EQ(a.addInfoIndex, expected[firstOf].addInfoIndex);
                    }
                }
                // A word that is not there.
                tagPackCursor cursor;
                EXPECT_EQ(p.unpack->Begin(&cursor, block.packed.block.data(),
                                          static_cast<uint16_t>(block.packed.block.size())),
                          VELT_OK);
                // With the added "x" the text has 64 letters, more than any stored word, so it
                // cannot be in the block whatever was drawn.
                const std::string absent(64 - 1, packing->letters[0]);
                EXPECT_EQ(p.unpack->Find(&cursor, (absent + "x").c_str(), p.chars, 0),
                          VELT_E_NO_INFORMATION);
            }
            // No article was lost between two blocks or packed twice.
            EXPECT_EQ(total, articles.size());
        }
    }
}

// ---- damaged data -------------------------------------------------------------------------

// A buffer of exactly the given bytes on the heap, so that any read past them is a sanitizer
// report in the native build.
class ExactBuffer {
public:
    // An empty list still gets one byte, so that data() is a real pointer and Begin sees a length
    // of 0 instead of a missing buffer.
    explicit ExactBuffer(const Bytes& bytes)
        : size_(bytes.size()), data_(new uint8_t[bytes.empty() ? 1 : bytes.size()]) {
        std::copy(bytes.begin(), bytes.end(), data_.get());
    }
    const uint8_t* data() const { return data_.get(); }
    // The blocks here have at most 600 bytes and the areas at most 8192, so the cast loses
    // nothing.
    uint16_t size() const { return static_cast<uint16_t>(size_); }

private:
    size_t size_;
    std::unique_ptr<uint8_t[]> data_;
};

// Makes one to four random changes in place. It leaves an empty list alone, as there would be no
// position to draw.
void Mutate(Random& random, Bytes* bytes) {
    if (bytes->empty()) return;
    const int edits = 1 + random.Below(4);
    for (int i = 0; i < edits; ++i) {
        const size_t at = static_cast<size_t>(random.Below(static_cast<int>(bytes->size())));
        switch (random.Below(4)) {
        // Any value at all.
        case 0:
            (*bytes)[at] = static_cast<uint8_t>(random.Next());
            break;
        // A single flipped bit, which often leaves the entry nearly right: a neighbouring letter,
        // another layout, a slightly wrong count.
        case 1:
            (*bytes)[at] ^= static_cast<uint8_t>(1u << random.Below(8));
            break;
        // The two sides of bit 7, the bit that separates word parts from class groups: the lowest
        // byte that has it and the highest that does not.
        case 2:
            (*bytes)[at] = random.OneIn(2) ? 0x80 : 0x7F;
            break;
        default:
            // The position may be 0, which leaves an empty list, so no further change is tried
            // after the cut.
            bytes->resize(at); // cut off
            return;
        }
    }
}

TEST(PackingMutation, DamagedBlocksAndAreasGetAnAnswerNeverACrash) {
    for (const Packing* packing : kAllPackings) {
        SCOPED_TRACE(packing->name);
        Packers p(*packing);
        // Fixed for each packing, so that a failing round comes back on the next run.
        Random random(0xDA3A6E00u + packing->letters.size());
        const std::vector<_VELT_Article> articles = RandomArticles(random, *packing, 300);
        const std::vector<Block> blocks = PackIntoBlocks(p, articles, true, 600);
        for (int round = 0; round < 3000; ++round) {
            const Block& source =
                blocks[static_cast<size_t>(random.Below(static_cast<int>(blocks.size())))];
            Bytes block = source.packed.block;
            Bytes area = source.packed.area;
            // Block and area are changed independently, each in two rounds of three, so one is
            // often damaged while the other is right, and now and then neither is.
            if (!random.OneIn(3)) Mutate(random, &block);
            if (!random.OneIn(3)) Mutate(random, &area);
            const ExactBuffer b(block), v(area);
            const int32_t mode = random.OneIn(4) ? 0 : VELT_PACK_MODE_VALUES;
            EXPECT_EQ(p.unpack->SetMode(mode), VELT_OK);

            tagPackCursor cursor;
            ASSERT_EQ(p.unpack->Begin(&cursor, b.data(), b.size()), VELT_OK);
            // A missing area is one of the damages: Next and Find answer for it.
            (void)p.unpack->SetValueArea(&cursor, v.data(), v.size());
            tagVELTErrorCode result = VELT_OK;
            // An entry takes at least one byte, so a block cannot give more entries than it has
            // bytes. The bound keeps the test itself from looping if Next stopped moving.
            for (int n = 0; n <= b.size() && result == VELT_OK; ++n) {
                const uint8_t* before = cursor.position;
                _VELT_Article a;
                result = p.unpack->Next(&cursor, &a);
                if (result == VELT_OK) {
                    ASSERT_GT(cursor.position, before); // every entry moves on
                    // Whatever the damage, an article that Next accepts must keep the promises its
                    // users rely on: a terminated word and a class count within the format's
                    // limits.
                    ASSERT_LT(strnlen(a.word, 64), 64u);
                    ASSERT_GE(a.classCount, 1);
                    ASSERT_LE(a.classCount, VELT_PACK_MAX_CLASSES);
                }
            }
            // One of these three ends the loop. VELT_OK left over here would mean that more
            // entries came out than the block has bytes.
            EXPECT_TRUE(result == VELT_E_END_OF_DATA || result == VELT_E_NOT_AVAILABLE ||
                        result == VELT_E_VALUE_AREA)
                << result;

            // Drawn from the whole list and not just from this block, so both words that are there
            // and words that are not get searched.
            const _VELT_Article& target =
                articles[static_cast<size_t>(random.Below(static_cast<int>(articles.size())))];
            ASSERT_EQ(p.unpack->Begin(&cursor, b.data(), b.size()), VELT_OK);
            // A missing area is one of the damages: Next and Find answer for it.
            (void)p.unpack->SetValueArea(&cursor, v.data(), v.size());
            // Works on copies, so the cursor is still at the block's start for the direct Find
            // that follows.
            ExpectFindAsScan(p, cursor, target.word);
            result = p.unpack->Find(&cursor, target.word, p.chars, 0);
            // A damaged value area is not among the answers allowed here: Find passes over entries
            // without reading their values, and that damage is met by the Next after it.
            EXPECT_TRUE(result == VELT_OK || result == VELT_E_NO_INFORMATION ||
                        result == VELT_E_NOT_AVAILABLE)
                << result;
            if (result == VELT_OK) {
                _VELT_Article a;
                result = p.unpack->Next(&cursor, &a);
                // Find has judged the word part alone, so the entry behind a match may still turn
                // out damaged, in its classes or in its value record.
                EXPECT_TRUE(result == VELT_OK || result == VELT_E_NOT_AVAILABLE ||
                            result == VELT_E_VALUE_AREA || result == VELT_E_END_OF_DATA)
                    << result;
            }
        }
    }
}

} // namespace
