// The explanatory dictionary builder on the fixture morphology: the viewer dictionaries' notation
// from MyThes texts, files built plain and packed that the processor reads alike, the plain
// reader's article bound, the description and the picture, and the check.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "dictionaries/articles/documentarticle.h"
#include "dictionaries/articles/formgenerator.h"
#include "dictionaries/server/dictprocessor.h"
#include "testsupport/explanatory_source.h"
#include "testsupport/sectionfixture.h"
#include "tools/dictbuild/dictbuild.h"
#include "tools/thesbuild/mythes.h"
#include "testsupport/thesbuildfixture.h"

namespace {

using namespace thesbuild_test;
using namespace velt::dictbuild;
using velt::thesbuild::NotationKind;

// Each test gets its own scratch folder and fixture morphology, so files built by one test are
// never seen by another.
class DictBuild : public ::testing::Test {
protected:
    void SetUp() override { morphology_ = SaveMorphology(scratch_); }

    // Runs entries through the same reader and writer types a MyThes build rests on, but returns
    // the text. The byte order mark and encoding line are put in front here, so tests pass only
    // the entries.
    std::string Notation(const std::string& entries, NotationKind kind) {
        velt::thesbuild::MyThesText text;
        std::string error;
        EXPECT_TRUE(velt::thesbuild::ReadMyThes("\xEF\xBB\xBFUTF-8\n" + entries, &text, &error))
            << error;
        CVeltBasedFormGenerator generator(morphology_.c_str(), 1049);
        EXPECT_TRUE(generator.Open());
        velt::thesbuild::NotationWriter writer(&generator, kind);
        const std::string notation = writer.Write(text);
        // Drops the notation's first line, which is not an article; the expectations then hold
        // article lines only.
        return velt::thesbuild::Cp1251ToUtf8(notation.substr(notation.find('\n') + 1));
    }

    // Builds the notation (UTF-8 article lines) into a file; the path, or "" with the error.
    std::string Build(const std::string& articles, bool packed, std::string* error,
                      const std::string& description = "", const std::string& image = "") {
        // The line "title" stands where a notation source has its own first line, ahead of the
        // articles.
        const std::string source = WriteText(scratch_, "source.txt", "title\n" + Cp1251(articles));
        BuildRequest request;
        request.lex = morphology_;
        // The name depends on `packed` alone: two builds of the same kind in one test share a
        // path, while a plain and a packed one can stand side by side.
        request.out = scratch_.file(packed ? "packed.lex" : "plain.lex");
        request.source = source;
        request.packed = packed;
        request.description = description;
        request.image = image;
        std::string report;
        return BuildDictionary(request, &report, error) ? request.out : "";
    }

    velt::test::ScratchDir scratch_;
    std::string morphology_;
};

TEST_F(DictBuild, TheViewerNotationsTakeOneRelationEach) {
    // лес and стол name each other as synonyms, yet one article must come out. лес and рука do the
    // same as antonyms. белый is only a related term, so it must show in neither of the two viewer
    // notations.
    const char* entries = "лес|3\n(синоним)|стол\n(антоним)|рука\n(связанный термин)|белый\n"
                          "стол|1\n(синоним)|лес\nрука|1\n(антоним)|лес\n";
    // A synset once for both of its headwords; related terms in neither.
    EXPECT_EQ(Notation(entries, NotationKind::Synonyms), "R 1 лес$1 0 0&0\nR 1 стол$4 0 0&0\n#\n");
    // An antonym pair once for both directions, as two «R 1» lines.
    EXPECT_EQ(Notation(entries, NotationKind::Antonyms), "R 1 лес$1 0 0&0\nR 1 рук$0 0 0&0\n#\n");
    // The thesaurus keeps every relation.
    EXPECT_NE(Notation(entries, NotationKind::Thesaurus).find("противоп."), std::string::npos);
}

TEST_F(DictBuild, AMyThesTextTooSmallForTheContentChecksFails) {
    // The single antonym pair gives one entry, too few for the builder's content checks, and the
    // message must carry that count. The target must not exist afterwards either.
    const std::string dat =
        WriteText(scratch_, "th.dat", "\xEF\xBB\xBFUTF-8\nлес|1\n(антоним)|стол\n");
    BuildRequest request;
    request.lex = morphology_;
    request.out = scratch_.file("anton.lex");
    request.mythes = dat;
    request.kind = NotationKind::Antonyms;
    std::string report, error;
    EXPECT_FALSE(BuildDictionary(request, &report, &error));
    EXPECT_NE(error.find("only 1 entries"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(request.out));
}

// Four articles under three distinct headwords: the third article has both лес and стол as titles,
// so a search for either one finds its own article and the pair.
const char kArticles[] = "R 1 лес$1 0 0&0\nT много деревьев\n#\n"
                         "R 1 стол$4 0 0&0\nT предмет мебели\n#\n"
                         "R 1 лес$1 0 0&0\nR 1 стол$4 0 0&0\n#\n"
                         "R 1 рук$0 0 0&0\nT часть тела\n#\n";

// What a processor answers for a text: the articles' first lines and the lists.
std::string Answers(CDictionaryProcessor& processor, const std::string& utf8) {
    // Builds one string of the form "count:line;line;|surrounding,match,fast,suggest", so that a
    // single comparison covers all the calls and a mismatch shows which part differs.
    const std::string text = Cp1251(utf8);
    // Search has to come first: GetArticles takes no text and answers for the search made last.
    std::string all = std::to_string(processor.Search(text.c_str(), 0)) + ":";
    CObjectCollection<CDocumentArticle> articles;
    std::unique_ptr<CVeltBasedFormGenerator> generator;
    (void)processor.GetArticles(&articles, &generator); // the count above says whether any
    for (int32_t i = 0; i < articles.GetCount(); ++i)
        for (int32_t k = 0; k < articles.GetAt(i)->GetLineCount(); ++k)
            all += std::string(articles.GetAt(i)->GetLine(k)->text) + ";";
    // One list serves the three calls. Only their return values and the match index enter the
    // answer, not the list's contents.
    DictionaryList list;
    int32_t match = -1;
    all += "|" + std::to_string(processor.GetSurrounding(text.c_str(), &list, 100, &match));
    all += "," + std::to_string(match) + "," +
           std::to_string(processor.GetFastTyping(text.c_str(), &list));
    all += "," + std::to_string(processor.SuggestPhrase(text.c_str(), &list));
    return all;
}

TEST_F(DictBuild, PlainAndPackedFilesAnswerAlike) {
    std::string error;
    const std::string description = WriteText(scratch_, "d.xml", "<dictionary id=\"t\"/>");
    const std::string image = WriteText(scratch_, "p.bmp", "BM picture");
    const std::string plain = Build(kArticles, false, &error, description, image);
    ASSERT_FALSE(plain.empty()) << error;
    const std::string packed = Build(kArticles, true, &error, description, image);
    ASSERT_FALSE(packed.empty()) << error;
    // Widening byte by byte gives a correct path only while the scratch path is ASCII.
    const std::u16string plainPath(plain.begin(), plain.end()),
        packedPath(packed.begin(), packed.end());
    CDictionaryProcessor a(plainPath.c_str()), b(packedPath.c_str());
    ASSERT_TRUE(a.Open());
    ASSERT_TRUE(b.Open());
    EXPECT_FALSE(a.IsPacked());
    EXPECT_TRUE(b.IsPacked());
    // The texts cover inflected forms, a plain headword, the two-word pair, a bare prefix and two
    // words that are no headwords here, so failed searches are compared as well as successful
    // ones.
    for (const char* text : {"лесами", "стол", "руку", "лес стол", "ле", "стул", "дом"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Answers(a, text), Answers(b, text));
    }
    // Equal answers could both be empty, so one is pinned down: лес finds its own article and the
    // pair with стол, which makes 2.
    EXPECT_EQ(Answers(a, "лес").substr(0, 2), "2:");
    for (CDictionaryProcessor* p : {&a, &b}) {
        // Starts from a wrong value, so the 10, the length of "BM picture", can only have come
        // from GetImage.
        int32_t size = 100;
        const std::unique_ptr<uint8_t[]> bytes = p->GetImage(&size);
        ASSERT_EQ(size, 10);
        EXPECT_EQ(std::string(bytes.get(), bytes.get() + size), "BM picture");
        DictionaryText text;
        ASSERT_TRUE(p->GetDescription(&text));
        EXPECT_EQ(velt::test::Utf8(std::u16string(text.text.get(), text.length)),
                  "<dictionary id=\"t\"/>");
    }
    // ru.lex's header tag.
    const Bytes file = ReadBytes(packed);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 5), "TVLNC");
}

// The invented explanatory dictionary of testsupport, plain and packed: every call alike for every
// title, and the check passes on both.
TEST_F(DictBuild, TheInventedDictionaryAnswersAlikePlainAndPacked) {
    const std::string source = scratch_.file("invented.txt");
    ASSERT_TRUE(velt::test::SaveInventedExplanatorySource(source));
    std::string paths[2];
    // The plain file is built first, then the packed one; `packed` also serves as the index, so
    // paths[0] is plain and paths[1] packed.
    for (const bool packed : {false, true}) {
        BuildRequest request;
        request.lex = morphology_;
        request.out = scratch_.file(packed ? "invented-packed.lex" : "invented.lex");
        request.source = source;
        request.packed = packed;
        std::string report, error;
        ASSERT_TRUE(BuildDictionary(request, &report, &error)) << error;
        paths[packed] = request.out;
        CheckResult result;
        ASSERT_TRUE(CheckDictionary(request.out, &result, &error)) << error;
        // Distinct articles are counted, so an article reached through several titles adds one,
        // and the number is the same for both forms.
        EXPECT_EQ(result.articles, 30);
    }
    const std::u16string plainPath(paths[0].begin(), paths[0].end()),
        packedPath(paths[1].begin(), paths[1].end());
    CDictionaryProcessor a(plainPath.c_str()), b(packedPath.c_str());
    ASSERT_TRUE(a.Open());
    ASSERT_TRUE(b.Open());
    // Stops the test on a difference, because the loop below uses a's count to index the titles
    // and asks both processors for each of them.
    ASSERT_EQ(a.GetHeadwordCount(), b.GetHeadwordCount());
    ASSERT_GE(a.GetHeadwordCount(), 28);
    for (int32_t i = 0; i < a.GetHeadwordCount(); ++i) {
        // Headwords come in code page 1251, while Answers takes UTF-8 and converts it back itself.
        const std::string title = velt::thesbuild::Cp1251ToUtf8(a.GetHeadword(i));
        SCOPED_TRACE(title);
        EXPECT_EQ(Answers(a, title), Answers(b, title));
    }
    // The three senses of «лес», and the texts as written.
    const std::string forest = Answers(a, "лесом");
    EXPECT_EQ(forest.substr(0, 2), "3:"); // three senses; «зеленый лес» is a two-word headword
    // Characters that mean something in markup must come through as plain text.
    EXPECT_NE(Answers(a, "знак").find(Cp1251("a < b & c.")), std::string::npos);
    EXPECT_NE(Answers(a, "елка").find("\\u1105'"), std::string::npos);
}

TEST_F(DictBuild, APlainArticleOverTheReadersBoundFailsNamingIt) {
    // One article of 40 lines of about 900 bytes: over 32,768 bytes.
    std::string articles = kArticles;
    articles += "R 1 стол$4 0 0&0\n";
    // Each line is 2 + 900 + 1 = 903 bytes of source, and 40 of them make 36,120, over the bound
    // of 32,768.
    const std::string line = "T " + std::string(900, 'x') + "\n";
    for (int i = 0; i < 40; ++i)
        articles += line;
    articles += "#\n";
    std::string error;
    // The message must name the article by its headword and state the bound, and no target file
    // may be left behind.
    EXPECT_TRUE(Build(articles, false, &error).empty());
    EXPECT_NE(error.find("«стол»"), std::string::npos) << error;
    EXPECT_NE(error.find("32768"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(scratch_.file("plain.lex")));
    // Packed, the reader takes the article whole.
    const std::string packed = Build(articles, true, &error);
    ASSERT_FALSE(packed.empty()) << error;
    CheckResult result;
    EXPECT_TRUE(CheckDictionary(packed, &result, &error)) << error;
}

TEST_F(DictBuild, SidesOverTheReadersLimitAreRefused) {
    // The picture exists and is readable, so its size of 65,536 bytes is the only reason for
    // refusal. The description is passed empty to leave it out of the build.
    const std::string big = WriteText(scratch_, "big.bmp", std::string(65536, 'x'));
    std::string error;
    EXPECT_TRUE(Build(kArticles, false, &error, "", big).empty());
    EXPECT_NE(error.find("65536 bytes"), std::string::npos) << error;
    // This path was never written: a description that was asked for but cannot be read fails the
    // build instead of being dropped.
    EXPECT_TRUE(Build(kArticles, false, &error, scratch_.file("none.xml")).empty());
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

TEST_F(DictBuild, TheCheckSearchesEveryTitle) {
    std::string error;
    const std::string path = Build(kArticles + std::string("R 1 дом$504&0\n#\n"), false, &error);
    ASSERT_FALSE(path.empty()) << error;
    CheckResult result;
    ASSERT_TRUE(CheckDictionary(path, &result, &error)) << error;
    // The titles are лес, стол, рука and дом. The articles are the four of kArticles and the one
    // added for дом; the pair is found from two titles but counted once.
    EXPECT_EQ(result.titles, 4);
    EXPECT_EQ(result.filtered, 0);
    EXPECT_EQ(result.articles, 5); // the pair лес + стол among them
    EXPECT_GE(result.indexWords, 4);
    // The tool prints the check's line.
    const std::string command =
        std::string(VELT_DICTBUILD_TOOL) + " --check " + path + " > " + scratch_.file("out.txt");
    // Running the real program also covers main's option handling and its exit code of 0. The
    // expected line begins with the bare file name although a full path was passed.
    ASSERT_EQ(std::system(command.c_str()), 0);
    const Bytes out = ReadBytes(scratch_.file("out.txt"));
    EXPECT_EQ(std::string(out.begin(), out.end()),
              "plain.lex: 4 titles (0 filtered), every one found; 5 articles, " +
                  std::to_string(result.indexWords) + " index words\n");
}

TEST_F(DictBuild, TheCheckFailsOnATitleThatFindsNothing) {
    // A damaged DOCS: the articles do not parse, so no title finds one.
    std::string error;
    // The build must be plain: in a packed file DOCS is one compressed block, and a byte offset
    // into it would not point at an article's record.
    const std::string path = Build(kArticles, false, &error);
    ASSERT_FALSE(path.empty()) << error;
    CheckResult result;
    // Break the first line marker of every article in place.
    Bytes file = ReadBytes(path);
    velt::test::LexDirectory root(file);
    velt::test::LexDirectory syndic = root.Nested(static_cast<unsigned>(root.Find("SYNDIC")));
    const size_t docs = syndic.SectionPos(static_cast<unsigned>(syndic.Find("DOCS")));
    // Flips the bits of one byte, the fifth of DOCS, without changing the file's length, so the
    // positions in the directories stay valid and only the article data is damaged.
    file[docs + 4] ^= 0xFF;
    // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
    // before CheckDictionary opens the file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
    EXPECT_FALSE(CheckDictionary(path, &result, &error));
    EXPECT_NE(error.find("find no article: «лес»"), std::string::npos) << error;
    // A file that cannot be opened is reported as a failure too, not as a dictionary without
    // titles.
    EXPECT_FALSE(CheckDictionary(scratch_.file("missing.lex"), &result, &error));
}

} // namespace
