// The dictionary builder over small article sources: the four files it writes, the links of
// equal words, variants, words indexed under their analyses, titles, and its failures.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>

#include "dictionaries/articles/dictbuilder.h"
#include "dictionaries/articles/documentarticle.h"
#include "dictionaries/articles/headwordrecord.h"
#include "dictionaries/articles/lexsearcher.h"
#include "dictionaries/articles/morphword.h"
#include "dictionaries/format/thesfile.h"
#include "tools/thesbuild/converter.h"
#include "testsupport/thesbuildfixture.h"

namespace {

using namespace thesbuild_test;

struct Built {
    bool docs = false, refs = false, voc = false, titles = false;
    Bytes refsBytes, docsBytes, titlesBytes;
    int32_t articles = 0;
    std::vector<std::string> words; // "text@refs offset"
    std::string folder;
};

// Runs every step in the order the steps need, over the source (code page 1251 lines).
Built Build(velt::test::ScratchDir& scratch, const std::string& morphology,
            const std::string& source) {
    Built built;
    const std::string sourcePath = WriteText(scratch, "source.txt", "title line\n" + source);
    CDictionaryParser parser(sourcePath.c_str());
    EXPECT_TRUE(parser.Open(1049, 1049, 0, morphology.c_str(), morphology.c_str()));
    while (parser.ProcessArticle()) {
    }
    parser.MergeDuplicateWords();
    built.folder = scratch.file("");
    built.docs = parser.WriteDocs((built.folder + "/DOCS").c_str());
    parser.ResolveArticleReferences();
    built.refs = parser.WriteRefs((built.folder + "/REFS").c_str()) &&
                 parser.WriteRefs((built.folder + "/REFS").c_str());
    parser.ResolveWordRecords();
    built.voc = parser.WriteVoc(2, (built.folder + "/VOCW").c_str(), morphology.c_str());
    built.titles = parser.WriteTitles((built.folder + "/TITLES").c_str());
    built.refsBytes = ReadBytes(built.folder + "/REFS");
    built.docsBytes = ReadBytes(built.folder + "/DOCS");
    built.titlesBytes = ReadBytes(built.folder + "/TITLES");
    built.articles = parser.GetArticles().GetCount();
    for (int32_t i = 0; i < parser.GetWords().GetCount(); ++i) {
        const CMorphWord* word = parser.GetWords().GetAt(i);
        built.words.push_back(std::string(word->GetText()) + "@" +
                              std::to_string(word->GetRecordIndex()));
    }
    return built;
}

std::unique_ptr<CAdditionalInformation> RecordAt(const Built& built, uint32_t offset) {
    auto record = std::make_unique<CAdditionalInformation>();
    EXPECT_LT(offset, built.refsBytes.size());
    if (offset < built.refsBytes.size()) {
        EXPECT_TRUE(record->ReadRecord(built.refsBytes.data() + offset,
                                       static_cast<int64_t>(built.refsBytes.size() - offset)));
    }
    return record;
}

std::vector<std::string> Titles(const Built& built) {
    std::vector<std::string> titles;
    if (built.titlesBytes.size() < 4) return titles;
    int32_t count = 0;
    std::memcpy(&count, built.titlesBytes.data(), 4);
    size_t at = 4;
    for (int32_t i = 0; i < count; ++i) {
        const uint16_t length =
            static_cast<uint16_t>(built.titlesBytes[at] | built.titlesBytes[at + 1] << 8);
        titles.emplace_back(reinterpret_cast<const char*>(built.titlesBytes.data() + at + 2),
                            length);
        at += 2 + length;
    }
    return titles;
}

class Builder : public ::testing::Test {
protected:
    void SetUp() override { morphology_ = SaveMorphology(scratch_); }
    velt::test::ScratchDir scratch_;
    std::string morphology_;
};

TEST_F(Builder, EqualWordsOfTwoArticlesBecomeOneIndexWordWhoseRecordLinksTheOther) {
    const Built built =
        Build(scratch_, morphology_, Cp1251("R 1 лес$1 0 0&0\nR 1 рука\n#\nR 1 лес$1 0 0&0\n#\n"));
    ASSERT_TRUE(built.docs && built.refs && built.voc && built.titles);
    EXPECT_EQ(built.articles, 2);
    // REFS: the 40-byte header, then the records; the first at 40.
    ASSERT_GE(built.refsBytes.size(), 40u);
    EXPECT_EQ(std::memcmp(built.refsBytes.data(), kRefsHeader, kRefsHeaderSize), 0);
    const auto first = RecordAt(built, 40);
    ASSERT_EQ(first->GetReferenceCount(), 2);
    EXPECT_EQ(first->GetReferences()[0], 0); // article 0 at DOCS offset 0
    const uint32_t link = static_cast<uint32_t>(first->GetReferences()[1]);
    ASSERT_TRUE(link & kReferenceLink);
    // The link names the third record (лес of the second article) by its REFS offset.
    const auto linked = RecordAt(built, link & ~kReferenceLink);
    ASSERT_EQ(linked->GetReferenceCount(), 1);
    EXPECT_GT(linked->GetReferences()[0], 0); // the second article
    CDocumentArticle second(nullptr, nullptr);
    const uint32_t docs = static_cast<uint32_t>(linked->GetReferences()[0]);
    ASSERT_LT(docs, built.docsBytes.size());
    EXPECT_TRUE(second.ReadFromDocs(built.docsBytes.data() + docs,
                                    static_cast<int64_t>(built.docsBytes.size() - docs)));
    // One лес in the index, carrying the first record's offset; рука indexed under its analysis.
    EXPECT_EQ(built.words, (std::vector<std::string>{
                               Cp1251("лес") + "@40",
                               Cp1251("рук") + "@" + std::to_string(40 + first->GetRecordSize())}));
    EXPECT_EQ(Titles(built), (std::vector<std::string>{Cp1251("лес"), Cp1251("рука")}));
}

TEST_F(Builder, VariantsShareARecordAndUnknownWordsAreIndexedAsWritten) {
    const Built built = Build(scratch_, morphology_,
                              Cp1251("\n#\n\nR 1 ходить/идти\n#\nR 1 стол\nR 1 зззз\n#\n"
                                     "R 1 лес$1 0 0&0/лес$1 0 0&0\n#\nR 1 стол\n#\n"));
    ASSERT_TRUE(built.docs && built.refs && built.voc && built.titles);
    // The empty article made nothing; ходить and идти share the record of идти.
    EXPECT_EQ(built.articles, 4);
    std::map<std::string, std::string> where;
    for (const std::string& w : built.words)
        where[w.substr(0, w.find('@'))] += w.substr(w.find('@')) + " ";
    EXPECT_EQ(where[Cp1251("ходить")], where[Cp1251("идти")]);
    EXPECT_EQ(where[Cp1251("ходить")], "@40 ");
    // стол without class numbers: under its one analysis (its stored word), in both articles.
    EXPECT_EQ(where.count(Cp1251("стол")), 1u);
    EXPECT_EQ(where.count(Cp1251("зззз")), 1u);
    // A variant of the same word shares its record: no link of the record to itself.
    const std::string forest = where[Cp1251("лес")];
    ASSERT_FALSE(forest.empty());
    const auto record = RecordAt(built, static_cast<uint32_t>(std::stoul(forest.substr(1))));
    for (int32_t k = 0; k < record->GetReferenceCount(); ++k)
        EXPECT_FALSE(static_cast<uint32_t>(record->GetReferences()[k]) & kReferenceLink);
    // Only идти is shown; стол, written twice, is one title.
    EXPECT_EQ(Titles(built), (std::vector<std::string>{Cp1251("зззз"), Cp1251("идти"),
                                                       Cp1251("лес"), Cp1251("стол")}));
}

TEST_F(Builder, FailuresOfTheRecordsTheIndexAndLongTitles) {
    {
        // A headword of 16,400 records: its links would pass 65535 bytes.
        std::string line = "R 1";
        for (int i = 0; i < 100; ++i)
            line += Cp1251(" лес$1 0 0&0");
        std::string source;
        for (int i = 0; i < 164; ++i)
            source += line + "\n#\n";
        const Built built = Build(scratch_, morphology_, source);
        EXPECT_TRUE(built.docs);
        EXPECT_FALSE(built.refs);
    }
    {
        // A title of 300 bytes is left out; the rest is written.
        const Built built =
            Build(scratch_, morphology_,
                  "R 1 " + std::string(300, 'a') + "\n#\n" + Cp1251("R 1 лес\n#\n"));
        EXPECT_TRUE(built.titles);
        EXPECT_EQ(Titles(built), (std::vector<std::string>{Cp1251("лес")}));
    }
    {
        // A class number the packer cannot hold: the index refuses the word and fails.
        const Built built = Build(scratch_, morphology_, Cp1251("R 1 лес$30000 0 0&0\n#\n"));
        EXPECT_FALSE(built.voc);
    }
}

} // namespace
