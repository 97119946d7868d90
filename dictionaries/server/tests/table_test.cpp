// The server object's table and operations without COM: paths and their indexes, the reopening
// of a dictionary that failed to open, argument checks, the ranked XML of a search through the
// native document, and an exhausted heap answered as a result code.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "dictionaries/articles/xmltextdocument.h"
#include "dictionaries/server/dictionarytable.h"
#include "dictionaries/server/testfixture/dictfixture.h"
#include "testsupport/faultseam.h"

namespace {

using namespace dictserver_test;
using namespace dictresult;

// The native document with the server's "articles" root.
class ResultDocument : public IResultDocument {
public:
    // The root is made here, so the articles have a parent before the table appends the first one.
    // The check is EXPECT because gtest's fatal ASSERT cannot be used in a constructor.
    ResultDocument() {
        root_ = document_.CreateElement(u"articles");
        EXPECT_TRUE(document_.SetRoot(root_));
    }
    CArticleXmlNode* CreateElement(const char16_t* name) override {
        return document_.CreateElement(name);
    }
    bool SetAttribute(CArticleXmlNode* element, const char16_t* name,
                      const char16_t* value) override {
        return document_.SetAttribute(element, name, value);
    }
    bool AppendChild(CArticleXmlNode* parent, CArticleXmlNode* child) override {
        return document_.AppendChild(parent, child);
    }
    void Release(CArticleXmlNode* element) override { document_.Release(element); }
    CArticleXmlNode* GetArticlesElement() override { return root_; }
    bool GetXml(DictionaryText* out) override {
        const std::u16string xml = document_.Serialise();
        // One unit more than the text, for the terminator: copy does not write one, so it is set
        // by hand. The length leaves it out.
        out->text.reset(new char16_t[xml.size() + 1]);
        xml.copy(out->text.get(), xml.size());
        out->text[xml.size()] = 0;
        out->length = static_cast<int32_t>(xml.size());
        return true;
    }

private:
    CXmlTextDocument document_;
    CArticleXmlNode* root_ = nullptr;
};

// The XML of the last search, or "null" without one.
std::string Xml(CDictionaryTable& table) {
    // A new document per call, so the articles of an earlier search do not pile up under the root.
    // The flag starts true, so "null" means that the table cleared it.
    ResultDocument document;
    DictionaryText text;
    bool present = true;
    EXPECT_EQ(table.GetXMLSearchResult(&document, &text, &present), kOk);
    if (!present) return "null";
    return Utf8(std::u16string(text.text.get(), static_cast<size_t>(text.length)));
}

TEST(DictionaryTable, PathsKeepTheirIndexAndAFailedOpenIsRetried) {
    velt::test::ScratchDir scratch;
    const std::u16string good = Wide(ForestDictionary().Save(scratch));
    const std::string laterPath = scratch.file("later.lex");
    const std::u16string later = Wide(laterPath);
    CDictionaryTable table;
    // Starts at a value no call here should answer, so the 0 below is known to be written even
    // though the open fails.
    int32_t index = 7;
    // A failed open still takes a slot for its path. That is why the second try answers 0 again
    // and the good file gets 1.
    EXPECT_EQ(table.OpenDictionary(later.c_str(), &index), kFail);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(table.OpenDictionary(later.c_str(), &index), kFail); // still missing
    EXPECT_EQ(index, 0);
    EXPECT_EQ(table.OpenDictionary(good.c_str(), &index), kOk);
    EXPECT_EQ(index, 1);
    // The file made, the same path opens in its old slot.
    {
        std::ifstream in(Utf8(good), std::ios::binary);
        // The temporary output stream closes at the end of this statement, so the copy is complete
        // before the table opens it.
        std::ofstream(laterPath, std::ios::binary) << in.rdbuf();
    }
    EXPECT_EQ(table.OpenDictionary(later.c_str(), &index), kOk);
    EXPECT_EQ(index, 0);
    // An opened slot is never reopened: its file gone, it still answers. (Windows refuses to
    // remove the open file: there the slot simply still has it.)
    (void)std::remove(laterPath.c_str());
    EXPECT_EQ(table.OpenDictionary(later.c_str(), &index), kOk);
    EXPECT_EQ(index, 0);
    // Case matters: two missing files whose names differ in case take two slots.
    const std::u16string lower = Wide(scratch.file("missing.lex"));
    std::u16string upper = lower;
    // The file name has 11 units, so this place is its first letter. Both files are missing, so
    // the opens fail on a file system that ignores case too, and only the table's own comparison
    // of paths decides the slot.
    upper[upper.size() - 11] = u'M'; // «Missing.lex»
    EXPECT_EQ(table.OpenDictionary(lower.c_str(), &index), kFail);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(table.OpenDictionary(upper.c_str(), &index), kFail);
    EXPECT_EQ(index, 3);
    // The highest index in use, not the count: four paths take slots 0 to 3.
    EXPECT_EQ(table.GetTopIndex(), 3);

    int32_t found = -1;
    // Slot 0 answers from the dictionary opened through the later path, whose file was removed
    // above.
    EXPECT_EQ(table.SearchPhrase(0, u"лесом", 0, &found), kOk);
    EXPECT_EQ(found, 2);
    EXPECT_EQ(table.CloseAllDictionaries(), kOk);
    EXPECT_EQ(table.GetTopIndex(), -1);
    // With the table empty, index 0 is out of range and so a bad argument, unlike a slot whose
    // dictionary failed to open.
    EXPECT_EQ(table.SearchPhrase(0, u"лес", 0, &found), kInvalidArg);
    EXPECT_EQ(Xml(table), "null"); // the last search is forgotten
    // Numbering starts again: the path that had slot 3 now takes 0.
    EXPECT_EQ(table.OpenDictionary(upper.c_str(), &index), kFail);
    EXPECT_EQ(index, 0);
}

TEST(DictionaryTable, The257thPathFindsNoSlot) {
    velt::test::ScratchDir scratch;
    CDictionaryTable table;
    int32_t index = 0;
    for (int32_t i = 0; i < CDictionaryTable::kSlots; ++i) {
        const std::u16string path = Wide(scratch.file("missing" + std::to_string(i) + ".lex"));
        // Missing files are enough to fill the table, since a failed open keeps its slot. The
        // check on the index also proves that slots are given out in order.
        ASSERT_EQ(table.OpenDictionary(path.c_str(), &index), kFail);
        ASSERT_EQ(index, i);
    }
    // The full table has its own result code, and the index comes back as -1 instead of keeping
    // 255 from the last round.
    EXPECT_EQ(table.OpenDictionary(u"one more", &index), kTooManyOpenFiles);
    EXPECT_EQ(index, -1);
    int32_t found = -1;
    // Slot 255 holds a path whose file is missing. The index is valid, so the search succeeds and
    // finds nothing; 256 is past the last slot and is refused.
    EXPECT_EQ(table.SearchPhrase(255, u"лес", 0, &found), kOk);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(table.SearchPhrase(256, u"лес", 0, &found), kInvalidArg);
}

TEST(DictionaryTable, MissingArgumentsAndBadIndexesChangeNothing) {
    ForestTable forest;
    CDictionaryTable& table = forest.table;
    const std::u16string& path = forest.path;
    int32_t index = -1, found = 0, count = 0, match = 0, size = 3;
    // This search gives the table a result to lose. The refused calls below must leave its XML as
    // it was.
    ASSERT_EQ(table.SearchPhrase(0, u"лес", 0, &found), kOk);
    const std::string before = Xml(table);
    ASSERT_NE(before, "null");

    DictionaryList list;
    DictionaryText text;
    bool present = false;
    std::unique_ptr<uint8_t[]> image;
    ResultDocument document;
    EXPECT_EQ(table.OpenDictionary(nullptr, &index), kPointer);
    EXPECT_EQ(table.OpenDictionary(path.c_str(), nullptr), kPointer);
    EXPECT_EQ(table.GetXMLSearchResult(&document, nullptr, &present), kInvalidArg);
    // The table has one dictionary, so -1 and 1 lie just outside its indexes. With 0 the index
    // passes and the missing pointer alone must cause the refusal.
    for (const int32_t bad : {-1, 1, 0}) {
        SCOPED_TRACE(bad);
        // Index 0 is valid: its cases miss a text or an out pointer.
        const char16_t* t = bad == 0 ? nullptr : u"лес";
        EXPECT_EQ(table.SearchPhrase(bad, t, 0, &found), kInvalidArg);
        EXPECT_EQ(table.GetSurrounding(bad, t, &count, &match, &list), kInvalidArg);
        EXPECT_EQ(table.GetFastTyping(bad, t, &list, &count), kInvalidArg);
        EXPECT_EQ(table.SuggestPhrase(bad, t, &list, &found), kInvalidArg);
        EXPECT_EQ(table.GetDictionaryImage(bad, bad == 0 ? nullptr : &image, &size), kInvalidArg);
        EXPECT_EQ(table.GetDictionaryDescription(bad, bad == 0 ? nullptr : &text, &present),
                  kInvalidArg);
    }
    EXPECT_EQ(table.SearchPhrase(0, u"лес", 0, nullptr), kInvalidArg);
    EXPECT_EQ(table.GetSurrounding(0, u"лес", &count, nullptr, &list), kInvalidArg);
    EXPECT_EQ(table.GetDictionaryImage(0, &image, nullptr), kInvalidArg);
    EXPECT_EQ(Xml(table), before);

    // The lists, the picture and the description still answer.
    EXPECT_EQ(table.GetSurrounding(0, u"лёс", &count, &match, &list), kOk); // folded
    EXPECT_EQ(Entries(list), (std::vector<std::string>{"лес", "стол"}));
    EXPECT_EQ(count, 2);
    // Too little room for the three bytes is no error: the call answers kOk, gives no picture and
    // sets size to 3. The second call passes that size straight back and gets the bytes.
    size = 2;
    EXPECT_EQ(table.GetDictionaryImage(0, &image, &size), kOk);
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(table.GetDictionaryImage(0, &image, &size), kOk);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image[0], 7);
    EXPECT_EQ(image[2], 9);
    // A dictionary without a description is no error either: the result is kOk and only the flag
    // tells.
    EXPECT_EQ(table.GetDictionaryDescription(0, &text, &present), kOk);
    EXPECT_FALSE(present);
}

TEST(DictionaryTable, SearchResultIsTheRankedArticlesAsXml) {
    ForestTable forest;
    CDictionaryTable& table = forest.table;
    int32_t found = -1;
    EXPECT_EQ(Xml(table), "null"); // no search yet
    // A search without a match succeeds with 0 found, and its result reads as "null", not as an
    // empty articles element.
    ASSERT_EQ(table.SearchPhrase(0, u"дом", 0, &found), kOk);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(Xml(table), "null");
    ASSERT_EQ(table.SearchPhrase(0, u"лес", 0, &found), kOk);
    // Both articles appear in the XML, and only the exact match carries a priority. The
    // definition's brackets are escaped twice: «<» is first turned into the text &lt;, and writing
    // the attribute then turns its ampersand into &amp;. The stress markup in the synonym is
    // escaped once.
    EXPECT_EQ(found, 2);
    // The exact match ranks first, the dictionary's «<» and «>» as entity texts.
    EXPECT_EQ(Xml(table),
              "<articles><article><synonym text=\"л&lt;font class=&quot;stress_letter&quot;"
              "&gt;е&lt;/font&gt;с\" match=\"1\" priority=\"2\"/><definition text=\"много "
              "&amp;lt;деревьев&amp;gt;\"/></article><article><synonym text=\"лесной край\" "
              "match=\"1\"/><definition text=\"пример\"/></article></articles>");
    // Without a document: a null string.
    DictionaryText text;
    bool present = true;
    EXPECT_EQ(table.GetXMLSearchResult(nullptr, &text, &present), kOk);
    EXPECT_FALSE(present);
}

TEST(DictionaryTable, AnExhaustedHeapAnswersOutOfMemoryAndTheNextCallWorks) {
    ForestTable forest;
    CDictionaryTable& table = forest.table;
    int32_t found = -1;
    ASSERT_EQ(table.SearchPhrase(0, u"лес", 0, &found), kOk);
    // Taken before any fault is armed, as the yardstick for the recovery check at the end of each
    // run.
    const std::string expected = Xml(table);
    int64_t failures = 0;
    velt::test::ForEachFaultPoint(
        faultseam::Seam::Allocation, false, [&](const velt::test::FaultRun& run) {
            int32_t searched = 0, written = 0;
            // Built outside the armed block, so creating the root does not meet the fault.
            ResultDocument document;
            DictionaryText text;
            bool present = false;
            {
                // The faults last only as long as this object. The block ends before the checks,
                // which may allocate themselves.
                velt::test::ArmedFaults faults(run.seam, run.failAt, run.persistent);
                searched = table.SearchPhrase(0, u"лес", 0, &found);
                written = table.GetXMLSearchResult(&document, &text, &present);
            }
            ASSERT_TRUE(searched == kOk || searched == kOutOfMemory) << run.failAt;
            ASSERT_TRUE(written == kOk || written == kOutOfMemory) << run.failAt;
            // The search before this run left 2 in found, so the 0 shows that a failed search
            // resets it. It also drops the old result, so the XML call that follows has nothing to
            // give.
            if (searched == kOutOfMemory) {
                ++failures;
                EXPECT_EQ(found, 0);
                EXPECT_FALSE(present); // nothing found
            }
            if (written == kOutOfMemory) {
                ++failures;
                EXPECT_FALSE(present);
            }
            // The next calls work.
            ASSERT_EQ(table.SearchPhrase(0, u"лес", 0, &found), kOk);
            ASSERT_EQ(Xml(table), expected);
        });
    // Without this the test would also pass if no fault ever reached the two calls.
    EXPECT_GT(failures, 0);
}

} // namespace
