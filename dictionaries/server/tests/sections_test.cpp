// How the processor reads a file: absolute section offsets, the plain and packed forms with the
// unpack limit, the headword list that keeps what it read up to a bad length, and the picture and
// description limits.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "dictionaries/server/testfixture/dictfixture.h"

namespace {

using namespace dictserver_test;

// AddArticle answers the reference that AddHeadword needs, so the articles come first. The titles
// are a list of their own: the headword count comes from them, while a search goes through the
// headwords and articles. A test can therefore spoil one side and watch the other.
DictFixture SmallDictionary() {
    DictFixture f;
    const int32_t forest =
        f.AddArticle({DocsLine("лес"), DocsLine("участок земли с деревьями", {}, 4)});
    const int32_t table = f.AddArticle({DocsLine("стол"), DocsLine("предмет мебели", {}, 4)});
    f.AddHeadword("лес", {1, 0, 0}, "лес", {forest});
    f.AddHeadword("стол", {4, 0, 0}, "стол", {table});
    f.titles = {"лес", "стол"};
    return f;
}

// Binary mode keeps the bytes untranslated, so an index into the result is an offset in the file.
// A file that cannot be opened gives an empty result.
Bytes ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(Sections, OffsetsAreAbsoluteAndTheSignatureChoosesTheForm) {
    for (const bool packed : {false, true}) {
        SCOPED_TRACE(packed ? "packed" : "plain");
        velt::test::ScratchDir scratch;
        DictFixture f = SmallDictionary();
        f.packed = packed;
        // These six bytes are looked for in the saved file as they stand, in the packed form too:
        // the picture is stored unpacked in both.
        f.image = Bytes{'P', 'N', 'G', 1, 2, 3};
        const std::string path = f.Save(scratch);
        auto processor = OpenProcessor(path);
        EXPECT_EQ(processor->IsPacked(), packed);
        // Each record names its bytes by their place in the whole file, past SYNDIC's own offset.
        const Bytes file = ReadFile(path);
        const FileInfoRecord& refs = processor->GetSection(0);
        const FileInfoRecord& image = processor->GetSection(3);
        // This one is fatal because the iterators below are built from the offset and would run
        // past the end of the bytes.
        ASSERT_LE(refs.offset + refs.size, file.size());
        EXPECT_GT(refs.offset, 512u);
        // Ten bytes are the length of the signature compared next. The plain form must start with
        // it and the packed form must not, hence the comparison with !packed.
        const Bytes head(file.begin() + refs.offset, file.begin() + refs.offset + 10);
        EXPECT_EQ(std::string(head.begin(), head.end()) == "Tervalonic", !packed);
        EXPECT_EQ(Bytes(file.begin() + image.offset, file.begin() + image.offset + image.size),
                  *f.image);
        EXPECT_EQ(processor->GetHeadwordCount(), 2);
        // The query is an inflected form that is not in the titles, so the answer has to come
        // through REFS and DOCS, the same in both forms.
        EXPECT_EQ(Found(*processor, "столом", 1),
                  std::vector<std::string>{"стол* / предмет мебели"});
    }
}

// A packed section that does not unpack counts as empty: the others stay.
TEST(Sections, ABlockThatDoesNotUnpackIsEmpty) {
    const Bytes plainTitles = velt::test::EncodeTitles({Cp1251("лес"), Cp1251("стол")});
    Bytes cut = PackBlock(plainTitles);
    // Half the block keeps a readable start, yet the expected count is 0: nothing unpacked before
    // the break is used.
    cut.resize(cut.size() / 2);
    Bytes flipped = PackBlock(plainTitles);
    flipped[flipped.size() - 2] ^= 0x40; // the end marker
    // Past the 32 MiB limit by one byte: a valid list with padding after it.
    Bytes huge = plainTitles;
    // The count in front still says two, so the zeros after the second title are not read as
    // entries. Only the unpacked size separates this case from the one at the limit, which gives 2
    // headwords.
    huge.resize(CDictionaryProcessor::kUnpackLimit + 1, 0);
    Bytes atLimit = plainTitles;
    atLimit.resize(CDictionaryProcessor::kUnpackLimit, 0);
    struct Case {
        const char* name;
        Bytes titles;
        int32_t headwords;
    } cases[] = {
        {"cut block", cut, 0},
        {"damaged end marker", flipped, 0},
        {"32 MiB + 1 unpacked", PackBlock(huge), 0},
        {"32 MiB unpacked", PackBlock(atLimit), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        velt::test::ScratchDir scratch;
        DictFixture f = SmallDictionary();
        f.packed = true;
        // The raw bytes stand in for the TITLES section, already packed or damaged, while REFS and
        // DOCS are still made from the dictionary.
        f.rawTitles = c.titles;
        auto processor = OpenProcessor(f.Save(scratch));
        EXPECT_TRUE(processor->IsPacked());
        EXPECT_EQ(processor->GetHeadwordCount(), c.headwords);
        // REFS and DOCS unpacked: the search still works.
        EXPECT_EQ(Found(*processor, "лес", 1).size(), 1u);
    }
    // A damaged REFS or DOCS makes every search find nothing.
    for (const int which : {0, 1}) {
        // The same independence the other way round: 40 equal bytes are no packed block, so the
        // search loses its data, but the titles are whole and still count 2.
        velt::test::ScratchDir scratch;
        DictFixture f = SmallDictionary();
        f.packed = true;
        (which == 0 ? f.rawRefs : f.rawDocs) = Bytes(40, 0x11);
        auto processor = OpenProcessor(f.Save(scratch));
        EXPECT_TRUE(Found(*processor, "лес", 1).empty()) << which;
        EXPECT_EQ(processor->GetHeadwordCount(), 2);
    }
}

// Builds a plain title list: a 32-bit count, then for each length two bytes, low byte first, and
// that many characters. The count is written as given and not checked against the lengths, so a
// case can announce 1000 entries and supply two.
Bytes TitlesWithLengths(int32_t count, const std::vector<int32_t>& lengths) {
    Bytes out(4);
    std::memcpy(out.data(), &count, 4);
    for (const int32_t length : lengths) {
        // A length of -1 becomes the bytes FF FF, and the loop below adds no characters for it. A
        // length of 257 becomes 01 01.
        const int16_t l = static_cast<int16_t>(length);
        out.push_back(static_cast<uint8_t>(l & 0xFF));
        out.push_back(static_cast<uint8_t>((l >> 8) & 0xFF));
        // The characters run from 0xE0 to 0xFF and start again, so none is zero and strlen can
        // measure a headword later.
        for (int32_t i = 0; i < length; ++i)
            out.push_back(static_cast<uint8_t>(0xE0 + i % 32));
    }
    return out;
}

TEST(Sections, TheHeadwordListKeepsWhatItReadUpToABadLength) {
    Bytes truncated = TitlesWithLengths(2, {3, 4});
    // The full list has 4 + (2 + 3) + (2 + 4) = 15 bytes. Without the last one, the second entry
    // promises four characters and has three, so just the first headword counts.
    truncated.resize(truncated.size() - 1);
    // The headwords field is the number of good entries before the first bad one. For lengths 2,
    // 0, 5 it is 1: the zero length stops the reading, and the valid entry after it is not
    // reached. A length of 256 is the longest accepted.
    struct Case {
        const char* name;
        Bytes titles;
        int32_t headwords;
    } cases[] = {
        {"lengths 2, 0, 5", TitlesWithLengths(3, {2, 0, 5}), 1},
        {"256 bytes", TitlesWithLengths(2, {256, 1}), 2},
        {"257 bytes", TitlesWithLengths(2, {1, 257}), 1},
        {"negative length", TitlesWithLengths(2, {-1}), 0},
        {"count past the entries", TitlesWithLengths(1000, {1, 2}), 2},
        {"last entry cut", truncated, 1},
        {"negative count", TitlesWithLengths(-5, {1}), 0},
        {"no count", Bytes{1, 0}, 0},
    };
    for (const Case& c : cases) {
        for (const bool packed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (packed ? " packed" : " plain"));
            velt::test::ScratchDir scratch;
            DictFixture f = SmallDictionary();
            f.packed = packed;
            f.rawTitles = packed ? PackBlock(c.titles) : c.titles;
            auto processor = OpenProcessor(f.Save(scratch));
            // Fatal, because GetHeadword(0) below is asked for only when the list has a first
            // entry.
            ASSERT_EQ(processor->GetHeadwordCount(), c.headwords);
            if (c.headwords > 0) {
                // Bytes 4 and 5 hold the first length, right after the count. For the 256 case
                // they are 00 and 01, so 0 | 1 << 8 gives 256, and the headword must come back
                // whole and terminated.
                EXPECT_EQ(std::strlen(processor->GetHeadword(0)),
                          static_cast<size_t>(c.titles[4] | c.titles[5] << 8));
            }
        }
    }
}

TEST(Sections, PictureAndDescriptionBelow65536BytesOnly) {
    const std::string xml = "<dictionary><id>тест</id></dictionary>";
    struct Case {
        size_t size;
        bool kept;
    } cases[] = {{xml.size(), true}, {65535, true}, {65536, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        velt::test::ScratchDir scratch;
        DictFixture f = SmallDictionary();
        Bytes image(c.size, 0x5A);
        // A first byte unlike the rest makes the comparison below fail if the copy is shifted.
        image[0] = 0x89;
        Bytes description(xml.begin(), xml.end());
        // Spaces after the closing tag leave the XML well formed, and each is one byte and one
        // character, so the padding does not disturb the length sum below.
        description.resize(c.size, ' ');
        f.image = image;
        f.xmlDescription = description;
        auto processor = OpenProcessor(f.Save(scratch));
        // The size goes in as the room the caller has and comes back as the picture's real size,
        // or 0 when there is no picture.
        int32_t size = static_cast<int32_t>(c.size);
        std::unique_ptr<uint8_t[]> bytes = processor->GetImage(&size);
        DictionaryText text;
        EXPECT_EQ(processor->GetDescription(&text), c.kept);
        if (!c.kept) {
            EXPECT_FALSE(bytes);
            EXPECT_EQ(size, 0);
            continue;
        }
        ASSERT_TRUE(bytes);
        EXPECT_EQ(size, static_cast<int32_t>(c.size));
        EXPECT_EQ(Bytes(bytes.get(), bytes.get() + size), image);
        // The buffer has one byte more than the size tells, and it is zero.
        EXPECT_EQ(bytes[size], 0);
        // «тест» is 8 bytes of UTF-8 and 4 characters.
        ASSERT_EQ(text.length, static_cast<int32_t>(c.size) - 4);
        // The XML has 42 bytes and so 38 characters; what follows them is padding and is left out
        // of the comparison.
        EXPECT_EQ(Utf8(std::u16string(text.text.get(), xml.size() - 4)), xml);
        // Too small a buffer: no bytes, the size told.
        size = static_cast<int32_t>(c.size) - 1;
        EXPECT_FALSE(processor->GetImage(&size));
        EXPECT_EQ(size, static_cast<int32_t>(c.size));
    }
}

TEST(Sections, AFileThatIsNoDictionaryDoesNotOpen) {
    velt::test::ScratchDir scratch;
    const std::string missing = scratch.file("missing.lex");
    // The processor exists even though its file did not open, and its calls must answer with
    // nothing found.
    auto none = OpenProcessor(missing, false);
    DictionaryList list;
    int32_t match = -1;
    EXPECT_EQ(none->Search(Cp1251("лес").c_str(), 0), 0);
    EXPECT_EQ(none->GetSurrounding(Cp1251("лес").c_str(), &list, 100, &match), 0);
    EXPECT_EQ(none->GetFastTyping(Cp1251("лес").c_str(), &list), 0);
    EXPECT_EQ(none->SuggestPhrase(Cp1251("лес").c_str(), &list), 0);
    // Starts above zero so that the 0 expected below proves the call wrote it.
    int32_t size = 100;
    EXPECT_FALSE(none->GetImage(&size));
    EXPECT_EQ(size, 0);
    // A file without one of the required parts.
    const struct {
        const char* name;
        void (*remove)(velt::test::ThesLexBuilder&);
    } missingParts[] = {
        {"SYNDIC", [](velt::test::ThesLexBuilder& b) { b.dictionaries.clear(); }},
        {"VOCW", [](velt::test::ThesLexBuilder& b) { b.dictionaries[0].withWordIndex = false; }},
        {"REFS", [](velt::test::ThesLexBuilder& b) { b.dictionaries[0].refs.reset(); }},
        {"DOCS", [](velt::test::ThesLexBuilder& b) { b.dictionaries[0].docs.reset(); }},
        {"TITLES", [](velt::test::ThesLexBuilder& b) { b.dictionaries[0].titles.reset(); }},
    };
    for (const auto& part : missingParts) {
        SCOPED_TRACE(part.name);
        // A fresh builder for each case, so that exactly one part is gone.
        velt::test::ThesLexBuilder builder = SmallDictionary().Builder();
        part.remove(builder);
        const std::string path = scratch.file(std::string("no") + part.name + ".lex");
        // The container itself saves without error; it is the lacking part that makes the
        // processor refuse it.
        ASSERT_EQ(builder.Save(path), VELT_OK);
        auto processor = OpenProcessor(path, false);
        // Without TITLES even the search finds nothing, though REFS and DOCS are there. That
        // differs from a damaged packed TITLES, which only empties the headword list.
        EXPECT_EQ(processor->Search(Cp1251("лес").c_str(), 0), 0);
        EXPECT_EQ(processor->GetHeadwordCount(), 0);
    }
}

} // namespace
