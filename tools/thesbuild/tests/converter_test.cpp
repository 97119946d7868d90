// The thesaurus converter over small MyThes texts, one case per rule, on the fixture
// morphology: what article notation each entry becomes; then a whole conversion assembled into
// a thesaurus file, and sections past the engine's limits failing the build.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "dictionaries/articles/formgenerator.h"
#include "dictionaries/articles/lexsearcher.h"
#include "dictionaries/format/thesfile.h"
#include "tools/thesbuild/converter.h"
#include "tools/thesbuild/mythes.h"
#include "testsupport/thesbuildfixture.h"

namespace {

using namespace thesbuild_test;
using namespace velt::thesbuild;

// gtest builds this fixture anew for each test, so no test sees another's scratch directory,
// morphology file or writer.
class Converter : public ::testing::Test {
protected:
    // The morphology has to be on disk before the generator is made, since the generator is given
    // only its path. A fatal failure here makes gtest skip the test body, so no case runs on an
    // unopened generator.
    void SetUp() override {
        morphology_ = SaveMorphology(scratch_);
        generator_ = std::make_unique<CVeltBasedFormGenerator>(morphology_.c_str(), 1049);
        ASSERT_TRUE(generator_->Open());
    }
    // The notation of a MyThes text (UTF-8 entry lines after the header), in UTF-8.
    std::string Notation(const std::string& entries, MyThesText* read = nullptr) {
        MyThesText text;
        std::string error;
        EXPECT_TRUE(ReadMyThes("\xEF\xBB\xBFUTF-8\n" + entries, &text, &error)) << error;
        if (read) *read = text;
        // A new writer for each call keeps the statistics of one text apart from the next; writer_
        // stays behind so that a test can ask for Stats() afterwards.
        writer_ = std::make_unique<NotationWriter>(generator_.get());
        const std::string notation = writer_->Write(text);
        // The first line of the notation is cut off, as the expected strings hold articles only.
        // If there were no newline, npos + 1 wraps to 0 and the whole text is returned.
        return Cp1251ToUtf8(notation.substr(notation.find('\n') + 1));
    }
    // The order matters on destruction: writer_ is given a bare pointer to the generator, so it is
    // declared last and goes first, and scratch_ goes last, after the objects that were given a
    // path in it.
    velt::test::ScratchDir scratch_;
    std::string morphology_;
    std::unique_ptr<CVeltBasedFormGenerator> generator_;
    std::unique_ptr<NotationWriter> writer_;
};

TEST_F(Converter, EachRelationBecomesItsArticles) {
    // The expected lines repeat what the fixture stored: рука is covered by the entry рук with {0,
    // 0, 0} and so becomes "рук$0 0 0&0", while стол with {4, 0, 0} becomes "стол$4 0 0&0". A word
    // with no entry, such as бор, is expected with $504 instead. A change to the fixture's entries
    // therefore changes this table too.
    const struct {
        const char* what;
        const char* entries;
        const char* notation;
    } cases[] = {
        {"a synset, written once for both of its headwords; the stored words with their classes",
         "лес|1\n(синоним)|стол|Рука\nстол|1\n(синоним)|рука|лес\n",
         "R 1 лес$1 0 0&0\nR 1 стол$4 0 0&0\nR 1 рук$0 0 0&0\n#\n"},
        {"an antonym and its mirror", "лес|1\n(антоним)|стол\n",
         "R 1 лес$1 0 0&0\n^ стол$4 0 0&0|противоп.\n#\nR 1 стол$4 0 0&0\n^ лес$1 0 "
         "0&0|противоп.\n#\n"},
        {"related pairs, once per unordered pair",
         "лес|2\n(сходный термин)|стол\n(связанный термин)|рука\nстол|1\n(связанный термин)|лес\n",
         "R 1 лес$1 0 0&0|related\nR 1 стол$4 0 0&0|related\n#\n"
         "R 1 лес$1 0 0&0|related\nR 1 рук$0 0 0&0|related\n#\n"},
        {"a note as a label, шуточн. as the table's шутл.; the headword and repeats dropped",
         "лес|1\n(синоним)|стол (прост.)|рука (шуточн.)|лес|стол (прост.)\n",
         "R 1 лес$1 0 0&0\nR 1 стол$4 0 0&0|прост.\nR 1 рук$0 0 0&0|шутл.\n#\n"},
        {"a damaged label read by its prefix", "лес|1\n(синоним)а|стол\n",
         "R 1 лес$1 0 0&0\nR 1 стол$4 0 0&0\n#\n"},
        {"a word ru.lex does not know, alone and inside a multiword item",
         "лес|1\n(синоним)|бор|темный лес\n",
         "R 1 лес$1 0 0&0\nR 1 бор$504&0\nR 1 темный$504&0 лес\n#\n"},
        {"the majority of the synset chooses the adjective белый", "зеленый|1\n(синоним)|белый\n",
         "R 1 зелен$300 0 0&0\nR 1 бел$300 0 0&0\n#\n"},
        {"the majority chooses the noun белый", "лес|1\n(синоним)|белый|стол\n",
         "R 1 лес$1 0 0&0\nR 1 белый$1 0 0&0\nR 1 стол$4 0 0&0\n#\n"},
        {"(гл.) and (сущ.) choose the analyses of their part of speech",
         "читать (гл.)|1\n(синоним)|лес\nчитать (сущ.)|1\n(синоним)|стол\n",
         "R 1 чита$605 0 0&0\nR 1 лес$1 0 0&0\n#\nR 1 читать$1 0 0&0\nR 1 стол$4 0 0&0\n#\n"},
    };
    // The trace adds the case's description to a failure, which would otherwise show only two
    // notations.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Notation(c.entries), c.notation);
    }
    // Damaged labels are counted by the reader in MyThesText, not by the writer in its statistics,
    // so this text is converted once more just to get at the text read.
    MyThesText read;
    (void)Notation("лес|1\n(синоним)а|стол\n", &read);
    EXPECT_EQ(read.damagedLabels, 1);
}

TEST_F(Converter, DamagedItemsAreMendedOrLeftOutAndCounted) {
    const struct {
        const char* what;
        const char* entries;
        const char* notation;
        // How many items of the entry the writer must report as mended and as dropped; an unknown
        // word that is kept counts as neither, as the last case shows.
        int64_t mended, dropped;
    } cases[] = {
        {"a doubled last letter, the word without it known", "лес|1\n(синоним)|столл|рука\n",
         "R 1 лес$1 0 0&0\nR 1 стол$4 0 0&0\nR 1 рук$0 0 0&0\n#\n", 1, 0},
        {"one letter in a line of nouns", "лес|1\n(синоним)|стол|п|рука\n",
         "R 1 лес$1 0 0&0\nR 1 стол$4 0 0&0\nR 1 рук$0 0 0&0\n#\n", 0, 1},
        {"two letters the dictionary lacks", "лес|1\n(синоним)|ра|стол\n",
         "R 1 лес$1 0 0&0\nR 1 стол$4 0 0&0\n#\n", 0, 1},
        {"a typo of the table left out, a word of the table kept",
         "лес|1\n(синоним)|достойныйский|ор\n", "R 1 лес$1 0 0&0\nR 1 ор$504&0\n#\n", 0, 1},
        {"a word the dictionary lacks with no sign of damage stays", "лес|1\n(синоним)|борр|бор\n",
         "R 1 лес$1 0 0&0\nR 1 борр$504&0\nR 1 бор$504&0\n#\n", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Notation(c.entries), c.notation);
        // These are counts for this case alone because Notation has just replaced the writer. With
        // a shared writer the third case would see 2 dropped items, its own and the one of the
        // case before.
        EXPECT_EQ(writer_->Stats().mendedFragments, c.mended);
        EXPECT_EQ(writer_->Stats().droppedFragments, c.dropped);
    }
}

TEST_F(Converter, ATextOfAnotherLayoutStopsTheReaderSayingWhere) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"ISO8859-5\nлес|1\n", "line 1: the first line is not \"UTF-8\""},
        {"UTF-8\nлес 1\n", "line 2: an entry line is not «word|count»"},
        {"UTF-8\nлес|2\n(синоним)|стол\n", "line 3: the text ends inside an entry"},
        {"UTF-8\nлес|x\n", "line 2: a meaning count is not a number"},
        {"UTF-8\nлес|1\nстол|рука\n", "line 3: a meaning line does not begin with a relation"},
    };
    for (const auto& c : cases) {
        MyThesText text;
        std::string error;
        EXPECT_FALSE(ReadMyThes(c.text, &text, &error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST_F(Converter, AConversionBuildsAThesaurusFileWhoseIndexFindsItsWords) {
    // Two articles, each closed by "#": a synset of лес and стол, then лес with стол as its
    // antonym. This input is already in the notation, so the test does not depend on the
    // NotationWriter.
    const std::string notation = WriteText(
        scratch_, "articles.txt",
        "title\n" + Cp1251("R 1 лес$1 0 0&0\nR 1 стол$4 0 0&0\n#\nR 1 лес$1 0 0&0\n^ стол$4 0 0&0|"
                           "противоп.\n#\n"));
    // BuildSubDictionary and AssembleThesaurus share this folder: the second takes the sections
    // from the place where the first was told to put them.
    const std::string folder = scratch_.file("built");
    std::filesystem::create_directories(folder);
    std::string error;
    ASSERT_TRUE(BuildSubDictionary(notation, morphology_, folder, &error)) << error;
    Bytes image;
    ASSERT_TRUE(AssembleThesaurus(morphology_, folder, &image, &error)) << error;
    EXPECT_EQ(std::string(image.begin(), image.begin() + 5), "TVLNC");
    // The checksum holds over the whole image.
    velt::test::LexDirectory directory(image);
    // Find answers with a negative number when the section is absent, so this is asserted before
    // the index is cast to unsigned below.
    const int ellipsis = directory.Find(kThesaurusChecksumSection);
    ASSERT_GE(ellipsis, 0);
    uint32_t sum = 0, value = 0;
    // The sum takes in every byte, the four of the stored value among them, so
    // ThesaurusChecksumHolds is handed both numbers. It is unsigned and may wrap.
    for (const uint8_t byte : image)
        sum += byte;
    // Copied rather than read through a pointer, as nothing here promises that the offset is
    // aligned for a 32-bit value.
    std::memcpy(&value,
                image.data() + directory.SectionPos(static_cast<unsigned>(ellipsis)) +
                    kThesaurusChecksumOffset,
                4);
    EXPECT_TRUE(ThesaurusChecksumHolds(sum, value));
    // ru.lex's morphology sections byte for byte.
    const Bytes morphology = ReadBytes(morphology_);
    velt::test::LexDirectory source(const_cast<Bytes&>(morphology));
    for (const char* name : {"MORF", "FLEX", "CLSALT"}) {
        const unsigned a = static_cast<unsigned>(source.Find(name)),
                       b = static_cast<unsigned>(directory.Find(name));
        // Equal sizes must be asserted first: std::equal below takes its length from the source
        // section alone and would run past a shorter one in the image.
        ASSERT_EQ(source.SectionSize(a), directory.SectionSize(b)) << name;
        EXPECT_TRUE(std::equal(morphology.begin() + static_cast<long>(source.SectionPos(a)),
                               morphology.begin() +
                                   static_cast<long>(source.SectionPos(a) + source.SectionSize(a)),
                               image.begin() + static_cast<long>(directory.SectionPos(b))))
            << name;
    }
    const std::string path = scratch_.file("thes.lex");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the searcher opens the file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
    CLexSearcher searcher(path.c_str(), 1049);
    ASSERT_TRUE(searcher.Open());
    // Inflected forms that the articles do not spell out, so a hit needs the morphology copied
    // into the file as well as the word index.
    for (const char* word : {"леса", "столами"}) {
        SCOPED_TRACE(word);
        ASSERT_GE(searcher.Lookup(Cp1251(word).c_str()), 1);
        _VELT_Article found[CLexSearcher::kFoundRoom];
        ASSERT_GE(searcher.GetResults(found, CLexSearcher::kFoundRoom, false), 1);
        EXPECT_GE(found[0].addInfoIndex, kRefsHeaderSize);
    }
}

TEST_F(Converter, SectionsPastTheEnginesLimitsFailTheBuild) {
    const std::string folder = scratch_.file("big");
    std::filesystem::create_directories(folder);
    // The other sections get one byte each, so that the size of DOCS is the only thing out of
    // range.
    for (const char* name : {"VOCW", "REFS", "TITLES"})
        WriteText(scratch_, std::string("big/") + name, "x");
    // 0xC00000 is one more than the 0xBFFFFF named in the expected message, the smallest size that
    // must be refused.
    WriteText(scratch_, "big/DOCS", std::string(0xC00000, 'd'));
    Bytes image;
    std::string error;
    EXPECT_FALSE(AssembleThesaurus(morphology_, folder, &image, &error));
    EXPECT_NE(error.find("DOCS"), std::string::npos) << error;
    EXPECT_NE(error.find("1..0xBFFFFF"), std::string::npos) << error;
}

} // namespace
