/*
 * Tests word lists kept in text files, down to the bytes a save leaves on disk. A typical test
 * writes a small list file into a scratch folder, opens it through the manager, queries, changes
 * or enumerates it, and compares the file or a freshly opened list with what is expected. A save
 * may merge with lines that reached the file after the list was opened, and it writes a temporary
 * file that then replaces the list file. The last test makes those steps fail on demand.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "morph/analysis.h"
#include "store/charclass/charclass.h"
#include "store/dmdic.h"
#include "store/vocfactory.h"
#include "store/vocmanager.h"
#include "store/writers/scratch.h"
#include "testsupport/userdict.h"

using namespace velt::test;

namespace {

// Bit in the first number of a result pair and in an analysis item's flags, set when the query's
// capitals suit the entry: against "Paris", the query "Paris" gets it and "paris" does not.
constexpr uint32_t kFits = 0x10000000;

// Lists and enumerators that a test obtains are its own to release; TearDown releases just the
// manager, while the scratch folder still exists.
class DmDicTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CreateDicManager(nullptr, &manager_, nullptr), VELT_OK); }
    void TearDown() override { ReleaseAndClear(&manager_); }

    // Replaces the whole file. The stream is a temporary, closed by the end of the statement, so a
    // list opened next sees the bytes; binary mode keeps \r\n as written.
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_.file(name), std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) {
        std::ifstream in(dir_.file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The spec holds a bare pointer to the path, so names_ keeps the string alive. Use a spec
    // before asking for the next one, since a growing vector may move its strings.
    tagVocSpec VocSpecOf(int32_t kind, const std::string& name) {
        names_.push_back(dir_.file(name));
        return tagVocSpec{kind, 4, names_.back().c_str(), nullptr};
    }
    // A failed open is recorded but does not stop the test, as gtest's ASSERT macros need a
    // function returning void; callers check the pointer themselves.
    CVELT_IVoc* Open(int32_t kind, const std::string& name, int32_t mode) {
        tagVocSpec vocSpec = VocSpecOf(kind, name);
        CVELT_IVoc* list = nullptr;
        EXPECT_EQ(manager_->OpenVoc(&vocSpec, &list, mode), VELT_OK);
        return list;
    }
    // A request for one byte-string word (kind 6; the UTF-16 requests below use 9). It stores the
    // pointer, not a copy, so the text must outlive it.
    static tagWordRequest Word(const char* text, int32_t value = 0) {
        return tagWordRequest{6, value, 1, text};
    }
    // The lines a query finds, with their pairs.
    static tagVELTErrorCode Find(CVELT_IVoc* list, const char* word, int32_t flags,
                                 std::vector<std::string>* lines,
                                 std::vector<int32_t>* pairs = nullptr) {
        tagWordRequest request = Word(word);
        char buffer[256] = {};
        int32_t pairArray[16] = {};
        // The second 8 is the room in pairs of two numbers, hence the 16 places of pairArray.
        tagWordResult result = {8, 8, 0, sizeof buffer, 0, buffer, pairArray};
        const tagVELTErrorCode r = list->Query(&request, flags, &result);
        lines->clear();
        // The lines stand one after another, each with its NUL, and an empty string ends them.
        // After a failed query lines stays empty.
        for (const char* p = buffer; r == VELT_OK && *p; p += std::strlen(p) + 1)
            lines->push_back(p);
        // The first number of a pair carries match flags, the second the entry's value.
        if (pairs) pairs->assign(pairArray, pairArray + 2 * result.count);
        return r;
    }
    static int32_t Count(CVELT_IVoc* list) {
        tagVocStatInfo info = {};
        EXPECT_EQ(list->GetInfo(&info), VELT_OK);
        return info.wordCount;
    }

    ScratchDir dir_;
    std::vector<std::string> names_;
    CVELT_IVocManager* manager_ = nullptr;
};

// With 0x20 the entry's capitals are required, but a capital may stand for its small letters:
// "PARIS" finds "Paris", "paris" does not. With 0 case is ignored. With 0x40000000 even "PARIS" no
// longer finds "Paris".
TEST_F(DmDicTest, QueryAppliesTheCaseFlags) {
    Write("w.txt", "#LID 1033\r\nParis\r\nrome\r\n");
    CVELT_IVoc* list = Open(9, "w.txt", 0);
    ASSERT_NE(list, nullptr);
    std::vector<std::string> lines;
    std::vector<int32_t> pairs;
    struct Case {
        const char* word;
        int32_t flags;
        bool found;
    } cases[] = {
        {"Paris", 0x20, true},        {"PARIS", 0x20, true}, {"paris", 0x20, false},
        {"paris", 0, true},           {"PARIS", 0, true},    {"Paris", 0x40000000, true},
        {"PARIS", 0x40000000, false}, {"rome", 0x20, true},  {"Rome", 0x20, true},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Find(list, c.word, c.flags, &lines), VELT_OK) << c.word;
        EXPECT_EQ(!lines.empty(), c.found) << c.word << " " << c.flags;
    }
    // Without 0x20 all spellings find it, with different match flags.
    ASSERT_EQ(Find(list, "paris", 0, &lines, &pairs), VELT_OK);
    const int32_t lower = pairs.at(0);
    ASSERT_EQ(Find(list, "Paris", 0, &lines, &pairs), VELT_OK);
    EXPECT_EQ(lines, std::vector<std::string>{"Paris"});
    EXPECT_TRUE(pairs.at(0) & kFits);
    EXPECT_FALSE(lower & kFits);

    // Too small a buffer reports the needed size.
    tagWordRequest request = Word("paris");
    char small[3] = {};
    tagWordResult result = {8, 0, 0, sizeof small, 0, small, nullptr};
    EXPECT_EQ(list->Query(&request, 0, &result), VELT_E_BUFFER_TOO_SMALL);
    // The failed call still tells what a second try needs: 5 letters, their NUL and the closing
    // NUL make 7 bytes.
    EXPECT_EQ(result.size, 7u);
    EXPECT_EQ(result.count, 1u);
    result.kind = 99;
    EXPECT_EQ(list->Query(&request, 0, &result), VELT_E_BAD_ARGUMENT);
    ReleaseAndClear(&list);
}

// A readings query fills analysis items instead of text, so its room is counted in items, 2 here.
// The article carries the spelling asked for, "paris", not the entry's "Paris".
TEST_F(DmDicTest, ReadingsQueryFillsAnalysisItems) {
    Write("w.txt", "#LID 1033\r\nParis\r\n");
    CVELT_IVoc* list = Open(9, "w.txt", 0);
    ASSERT_NE(list, nullptr);
    tagWordRequest request = Word("paris");
    tagAnalysisItem items[2];
    tagWordResult result = {VELT_RESULT_READINGS, 2, 0, 0, 0, items, nullptr};
    ASSERT_EQ(list->Query(&request, 0, &result), VELT_OK);
    ASSERT_EQ(result.count, 1u);
    EXPECT_STREQ(items[0].article.word, "paris");
    EXPECT_EQ(items[0].article.wordLength, 5);
    EXPECT_EQ(items[0].article.groupIndex, -2);
    EXPECT_EQ(items[0].article.addInfoIndex, -1);
    EXPECT_EQ(items[0].number, 1);
    EXPECT_FALSE(items[0].flags & kFits);
    ReleaseAndClear(&list);
}

// The second argument of AddWords decides what a duplicate does: 1 refuses it, 0 lets the new
// request replace the old entry.
TEST_F(DmDicTest, AddAndRemoveFollowTheEntryFlags) {
    Write("w.txt", "#LID 1033\r\nalpha\r\nbeta\r\n");
    CVELT_IVoc* list = Open(9, "w.txt", 0);
    ASSERT_NE(list, nullptr);
    std::vector<std::string> lines;
    std::vector<int32_t> pairs;
    tagWordRequest gamma = Word("gamma", 7);
    EXPECT_EQ(list->AddWords(&gamma, 1), VELT_OK);
    EXPECT_EQ(list->AddWords(&gamma, 1), VELT_E_ENTRY_REFUSED);
    gamma.value = 9;
    EXPECT_EQ(list->AddWords(&gamma, 0), VELT_OK); // replaces, with the new value
    ASSERT_EQ(Find(list, "gamma", 0x20000000, &lines, &pairs), VELT_OK);
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(pairs.at(1), 9);
    EXPECT_EQ(Count(list), 3);
    EXPECT_TRUE(list->IsModified());

    // Removing an added word deletes it; removing a saved one hides it; a second time 63.
    EXPECT_EQ(list->RemoveWords(&gamma), VELT_OK);
    EXPECT_EQ(list->RemoveWords(&gamma), VELT_E_NO_INFORMATION);
    tagWordRequest beta = Word("beta");
    EXPECT_EQ(list->RemoveWords(&beta), VELT_OK);
    ASSERT_EQ(Find(list, "beta", 0, &lines), VELT_OK);
    EXPECT_TRUE(lines.empty());
    // Of alpha, beta and gamma one is left: gamma is deleted, and beta, though still in the file,
    // is hidden and not counted.
    EXPECT_EQ(Count(list), 1);
    // A removed word is revived by adding it, even with duplicates refused.
    EXPECT_EQ(list->AddWords(&beta, 1), VELT_OK);
    EXPECT_EQ(Count(list), 2);
    EXPECT_EQ(list->RemoveWords(&beta), VELT_OK); // added now: deleted outright
    tagWordRequest bad = Word("alpha");
    // The word is in the list, so it is the count of 2 that gets the request refused. The saved
    // text below shows that alpha survived the refused removal.
    bad.count = 2;
    EXPECT_EQ(list->AddWords(&bad, 0), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(list->RemoveWords(&bad), VELT_E_BAD_ARGUMENT);
    tagWordRequest empty = Word("");
    EXPECT_EQ(list->AddWords(&empty, 0), VELT_E_BAD_CHARACTERS);
    const std::string longWord(64, 'a');
    tagWordRequest tooLong = Word(longWord.c_str());
    EXPECT_EQ(list->AddWords(&tooLong, 0), VELT_E_TOO_LONG);

    ASSERT_EQ(list->Save(nullptr), VELT_OK);
    EXPECT_FALSE(list->IsModified());
    EXPECT_EQ(Read("w.txt"), "#LID 1033\r\nalpha\r\n");
    // Nothing changed: the file is left alone.
    Write("w.txt", "untouched");
    // With no change since the last save, Save answers VELT_OK without writing, so even text that
    // is no list survives.
    EXPECT_EQ(list->Save(nullptr), VELT_OK);
    EXPECT_EQ(Read("w.txt"), "untouched");
    ReleaseAndClear(&list);
}

// The file still holds both words when Save runs, so the removals have to reach the file too and
// not just the list in memory.
TEST_F(DmDicTest, RemoveAllThenSaveLeavesTheLangIdLine) {
    Write("w.txt", "#LID 1033\r\none\r\ntwo\r\n");
    CVELT_IVoc* list = Open(9, "w.txt", 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->RemoveAll(), VELT_OK);
    EXPECT_TRUE(list->IsModified());
    EXPECT_EQ(Count(list), 0);
    ASSERT_EQ(list->Save(nullptr), VELT_OK);
    EXPECT_EQ(Read("w.txt"), "#LID 1033\r\n");
    ReleaseAndClear(&list);
}

// Save has to combine this list's changes with the file as it stands by then: "gone" is dropped
// though the rewritten file has it, "mine" is added, and "theirs", which the list has not seen,
// stays.
TEST_F(DmDicTest, MergeSaveKeepsLinesAnotherWriterAdded) {
    Write("w.txt", "#LID 1033\r\nold\r\ngone\r\n");
    CVELT_IVoc* list = Open(9, "w.txt", 0);
    ASSERT_NE(list, nullptr);
    tagWordRequest mine = Word("mine");
    tagWordRequest gone = Word("gone");
    ASSERT_EQ(list->AddWords(&mine, 0), VELT_OK);
    ASSERT_EQ(list->RemoveWords(&gone), VELT_OK);
    // Meanwhile another writer adds a line, and one too long to be a word.
    const std::string longLine(100, 'z');
    Write("w.txt", "#LID 1033\r\nold\r\ngone\r\ntheirs\r\n" + longLine + "\r\n");
    ASSERT_EQ(list->Save(nullptr), VELT_OK);
    // A line of 100 letters is not loaded as a word, yet it must pass through the merge unchanged.
    // It is also why the count below is 3 and not 4.
    EXPECT_NE(Read("w.txt").find(longLine + "\r\n"), std::string::npos);
    CVELT_IVoc* again = Open(9, "w.txt", 0);
    ASSERT_NE(again, nullptr);
    std::vector<std::string> lines;
    for (const char* word : {"old", "theirs", "mine"}) {
        ASSERT_EQ(Find(again, word, 0, &lines), VELT_OK);
        EXPECT_EQ(lines.size(), 1u) << word;
    }
    ASSERT_EQ(Find(again, "gone", 0, &lines), VELT_OK);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(Count(again), 3);
    ReleaseAndClear(&again);
    ReleaseAndClear(&list);
}

// An entry of a kind 10 list is the whole line, so two lines may share their first word. Removing
// "cat pet" must leave "cat feline", both in the list and in the merge.
TEST_F(DmDicTest, SpaceListsKeepWholeLinesThroughAMerge) {
    Write("w.txt", "#LID 1033\r\ncat feline\r\ncat pet\r\ndog canine\r\n");
    CVELT_IVoc* list = Open(10, "w.txt", 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Count(list), 3);
    tagWordRequest one = Word("cat pet");
    ASSERT_EQ(list->RemoveWords(&one), VELT_OK);
    tagWordRequest added = Word("eel fish");
    ASSERT_EQ(list->AddWords(&added, 0), VELT_OK);
    ASSERT_EQ(list->Save(nullptr), VELT_OK);
    const std::string text = Read("w.txt");
    EXPECT_NE(text.find("cat feline\r\n"), std::string::npos);
    EXPECT_NE(text.find("dog canine\r\n"), std::string::npos);
    EXPECT_NE(text.find("eel fish\r\n"), std::string::npos);
    EXPECT_EQ(text.find("cat pet"), std::string::npos);
    ReleaseAndClear(&list);
}

// A list opened for change can be written back, so a line read short would lose its tail in the
// file at the next save. Refusing the open prevents that.
TEST_F(DmDicTest, WholeLinesAreNeverCut) {
    for (const int32_t kind : {10, 11}) {
        SCOPED_TRACE(kind);
        // A line longer than the stream holds: the list is refused rather than read short.
        const std::string tooLong(40000, 'q');
        Write("w.txt", "#LID 1033\r\nfirst line\r\n" + tooLong + "\r\nlast\r\n");
        tagVocSpec vocSpec = VocSpecOf(kind, "w.txt");
        CVELT_IVoc* list = nullptr;
        EXPECT_EQ(manager_->OpenVoc(&vocSpec, &list, VELT_OPEN_CHANGE), VELT_E_TOO_LONG);
        ReleaseAndClear(&list);
        // One that fits, beyond the first buffer, comes back whole.
        const std::string fits = "long " + std::string(32000, 'p');
        std::string before = "#LID 1033\r\n";
        for (int i = 0; i < 5; ++i)
            before += std::string(10000, static_cast<char>('a' + i)) + "\r\n";
        Write("w.txt", before + fits + "\r\nlast\r\n");
        list = Open(kind, "w.txt", VELT_OPEN_CHANGE);
        ASSERT_NE(list, nullptr);
        // Some change is needed, or Save would leave the file alone and the comparison below would
        // prove nothing.
        tagWordRequest added = Word("added line");
        ASSERT_EQ(list->AddWords(&added, 0), VELT_OK);
        ASSERT_EQ(list->Save(nullptr), VELT_OK);
        ReleaseAndClear(&list);
        EXPECT_NE(Read("w.txt").find("\r\n" + fits + "\r\n"), std::string::npos);
    }
}

// The list's language is 1033, so the English table is accepted and the Russian one (1049)
// refused. A refusal must leave langId as it was, and an agreement must not mark the list as
// modified.
TEST_F(DmDicTest, CheckLanguageRefusesAnotherLanguage) {
    Write("w.txt", "#LID 1033\r\nword\r\n");
    CVELT_IVoc* list = Open(9, "w.txt", 0);
    ASSERT_NE(list, nullptr);
    CVELT_IChar* russian = nullptr;
    ASSERT_EQ(CreateChar(nullptr, &russian, 1049), VELT_OK);
    CVELT_IChar* english = nullptr;
    ASSERT_EQ(CreateChar(nullptr, &english, 1033), VELT_OK);
    EXPECT_EQ(list->CheckLanguage(russian, 1), VELT_E_LANGUAGE);
    EXPECT_EQ(list->CheckLanguage(nullptr, 1), VELT_E_BAD_ARGUMENT);
    tagVocStatInfo info = {};
    EXPECT_EQ(list->GetInfo(&info), VELT_OK);
    EXPECT_EQ(info.langId, 1033u);
    EXPECT_EQ(list->CheckLanguage(english, 1), VELT_OK);
    EXPECT_FALSE(list->IsModified());
    ReleaseAndClear(&english);
    ReleaseAndClear(&russian);
    ReleaseAndClear(&list);
}

// The record size travels in size; a call without a record answers the size needed, 56. When the
// text buffer is too short, item.size gets the text's size and the enumerator stays on that entry,
// so the next call delivers it.
TEST_F(DmDicTest, EnumeratorProbesAndRepeatsAnEntryThatDidNotFit) {
    Write("w.txt", "#LID 1033\r\nab\r\ncd\r\n");
    CVELT_IVoc* list = Open(9, "w.txt", 0);
    ASSERT_NE(list, nullptr);
    CVELT_IEnumVoc* e = nullptr;
    EXPECT_EQ(list->Enumerate(0, &e, 7), VELT_E_NOT_SUPPORTED);
    ASSERT_EQ(list->Enumerate(0, &e, 6), VELT_OK);
    uint64_t size = 0;
    EXPECT_EQ(e->Next(nullptr, &size), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(size, 56u);
    char buffer[8] = {};
    tagWordResult item = {6, 0, 0, 2, 0, buffer, nullptr};
    size = 56;
    EXPECT_EQ(e->Next(&item, &size), VELT_E_BUFFER_TOO_SMALL);
    // "ab" and its NUL; unlike a query, an enumerator asks for no closing NUL.
    EXPECT_EQ(item.size, 3u);
    item.bufferSize = sizeof buffer;
    size = 56;
    ASSERT_EQ(e->Next(&item, &size), VELT_OK);
    EXPECT_STREQ(buffer, "ab");
    size = 56;
    ASSERT_EQ(e->Next(&item, &size), VELT_OK);
    EXPECT_STREQ(buffer, "cd");
    size = 56;
    EXPECT_EQ(e->Next(&item, &size), VELT_E_END_OF_DATA);
    // The record size is tested before the position: even at the end of the data a wrong one gives
    // VELT_E_BAD_ARGUMENT.
    size = 12;
    EXPECT_EQ(e->Next(&item, &size), VELT_E_BAD_ARGUMENT);
    ReleaseAndClear(&e);
    ReleaseAndClear(&list);
}

// Of the 20 words "kk" has index 10. A window of 10 starts 10 / 2 = 5 entries earlier, so it
// covers indexes 5 to 14, "ff" to "oo", and ends though five words remain.
TEST_F(DmDicTest, EnumerateFromStartsHalfAWindowBeforeTheWord) {
    std::string text = "#LID 1033\r\n";
    for (char c = 'a'; c <= 't'; ++c)
        text += std::string(2, c) + "\r\n";
    Write("w.txt", text);
    CVELT_IVoc* list = Open(9, "w.txt", 0);
    ASSERT_NE(list, nullptr);
    tagWordRequest request = Word("kk");
    CVELT_IEnumVoc* e = nullptr;
    ASSERT_EQ(list->EnumerateFrom(&request, 0, &e, 6, 10), VELT_OK);
    std::vector<std::string> seen;
    int32_t marked = -1;
    for (;;) {
        char buffer[8] = {};
        int32_t pair[2] = {};
        tagWordResult item = {6, 1, 0, sizeof buffer, 0, buffer, pair};
        uint64_t size = 56;
        if (e->Next(&item, &size) != VELT_OK) break;
        // Bit 0x20000000 marks the entry the window was built around. The size is taken before
        // push_back, so it is that entry's index.
        if (pair[0] & 0x20000000) marked = static_cast<int32_t>(seen.size());
        seen.push_back(buffer);
    }
    ASSERT_EQ(seen.size(), 10u);
    EXPECT_EQ(seen.front(), "ff");
    EXPECT_EQ(marked, 5);
    EXPECT_EQ(seen.at(5), "kk");
    ReleaseAndClear(&e);
    ReleaseAndClear(&list);
}

// CreateVocFile starts an empty list over an existing file, and the save does not merge: "old"
// must be gone afterwards, unlike with a list opened in mode 0.
TEST_F(DmDicTest, NewListLeavesTheOldFileUntilSaved) {
    Write("w.txt", "#LID 1033\r\nold\r\n");
    tagVocSpec vocSpec = VocSpecOf(9, "w.txt");
    CVELT_IVoc* list = nullptr;
    ASSERT_EQ(manager_->CreateVocFile(&vocSpec, &list), VELT_OK);
    EXPECT_EQ(Read("w.txt"), "#LID 1033\r\nold\r\n");
    EXPECT_EQ(Count(list), 0);
    tagWordRequest fresh = Word("fresh");
    ASSERT_EQ(list->AddWords(&fresh, 0), VELT_OK);
    CVELT_IChar* english = nullptr;
    ASSERT_EQ(CreateChar(nullptr, &english, 1033), VELT_OK);
    ASSERT_EQ(list->CheckLanguage(english, 1), VELT_OK);
    ReleaseAndClear(&english);
    // A word the code page cannot hold is refused instead of being lost on write.
    const char16_t cyrillic[] = u"\u0434\u043e\u043c";
    // Kind 9 in a request means UTF-16 text, unlike the list kind 9. The list keeps words in its
    // own code page, so Latin letters pass and Cyrillic ones do not.
    tagWordRequest wide = {9, 0, 1, cyrillic};
    EXPECT_EQ(list->AddWords(&wide, 0), VELT_E_BAD_CHARACTERS);
    const char16_t latin[] = u"plain";
    wide.text = latin;
    EXPECT_EQ(list->AddWords(&wide, 0), VELT_OK);
    ASSERT_EQ(list->Save(nullptr), VELT_OK);
    const std::string text = Read("w.txt");
    EXPECT_EQ(text.find("old"), std::string::npos);
    EXPECT_NE(text.find("fresh\r\n"), std::string::npos);
    EXPECT_NE(text.find("plain\r\n"), std::string::npos);
    ReleaseAndClear(&list);

    // A name that would have to be cut is refused.
    std::string name(300, 'n');
    tagVocSpec longSpec = {9, 4, name.c_str(), nullptr};
    CDM_Dic* dic = nullptr;
    EXPECT_EQ(CreateDmDic(nullptr, &dic, manager_, &longSpec, 0, 1), VELT_E_TOO_LONG);
    EXPECT_EQ(dic, nullptr);
    // The name is still too long, so the different answer shows that the kind is tested first.
    longSpec.kind = 8;
    EXPECT_EQ(CreateDmDic(nullptr, &dic, manager_, &longSpec, 0, 1), VELT_E_BAD_ARGUMENT);
}

// A kind 14 list stores UTF-16 with a byte order mark (0xFF 0xFE, little-endian), so it can keep
// the word that the code page list above refuses.
TEST_F(DmDicTest, WideListKeepsUtf16Words) {
    tagVocSpec vocSpec = VocSpecOf(14, "u.txt");
    CVELT_IVoc* list = nullptr;
    ASSERT_EQ(manager_->CreateVocFile(&vocSpec, &list), VELT_OK);
    const char16_t cyrillic[] = u"\u0434\u043e\u043c";
    tagWordRequest wide = {9, 0, 1, cyrillic};
    ASSERT_EQ(list->AddWords(&wide, 0), VELT_OK);
    ASSERT_EQ(list->Save(nullptr), VELT_OK);
    ReleaseAndClear(&list);
    const std::string bytes = Read("u.txt");
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<uint8_t>(bytes[1]), 0xFE);
    // Three letters of two bytes each, taken straight from memory, so the comparison counts on a
    // little-endian host.
    const std::string word(reinterpret_cast<const char*>(cyrillic), 6);
    EXPECT_NE(bytes.find(word), std::string::npos);

    list = Open(14, "u.txt", 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Count(list), 1);
    char16_t buffer[16] = {};
    tagWordResult result = {10, 0, 0, 16, 0, buffer, nullptr};
    ASSERT_EQ(list->Query(&wide, 0, &result), VELT_OK);
    EXPECT_EQ(result.count, 1u);
    EXPECT_EQ(std::u16string(buffer), std::u16string(cyrillic));
    ReleaseAndClear(&list);
}

// A file that passes everything to another one but accepts only so many bytes in all: the write
// that crosses the limit is cut short.
class ShortWriteFile : public CVELT_IFile {
public:
    // Takes over the caller's reference to inner; the destructor releases it.
    ShortWriteFile(CVELT_IFile* inner, int64_t writable) : inner_(inner), writable_(writable) {}
    int32_t Read(void* buffer, int32_t count) override { return inner_->Read(buffer, count); }
    // The limit runs across calls. With 100 bytes left, a write of 65500 passes on 100 and the
    // next one answers 0 without reaching the inner file. The answer falling short of count is how
    // the writer learns of the fault.
    int32_t Write(const void* buffer, int32_t count) override {
        const int32_t take = writable_ < count ? static_cast<int32_t>(writable_) : count;
        writable_ -= take;
        return take > 0 ? inner_->Write(buffer, take) : 0;
    }
    uint32_t Seek(int32_t offset, int16_t origin) override { return inner_->Seek(offset, origin); }
    uint32_t GetSize() override { return inner_->GetSize(); }
    tagVELTErrorCode GetFileInfo(FileInfoRecord* record) override {
        return inner_->GetFileInfo(record);
    }

protected:
    ~ShortWriteFile() { ReleaseAndClear(&inner_); }

private:
    CVELT_IFile* inner_;
    int64_t writable_;
};

// A word list whose save steps fail on request.
class FaultyList : public CDM_Dic {
public:
    using CDM_Dic::CDM_Dic;

    // Each open starts a new wrapper with this limit, so it stays in force over repeated saves,
    // while failReplaces counts down and has to be set again.
    int64_t writableBytes = -1; // the temporary file takes no more than this many bytes
    int failReplaces = 0;       // the next replaces fail with 59
    std::string lastWorkingPath;

protected:
    // The real file is opened first and then wrapped; *out passes from one to the other together
    // with the reference. If the wrapper cannot be made, the real file is released, so the caller
    // gets no file along with an error.
    tagVELTErrorCode OpenWorkingFile(const char* path, CVELT_IFile** out) override {
        lastWorkingPath = path;
        tagVELTErrorCode r = CDM_Dic::OpenWorkingFile(path, out);
        if (r != VELT_OK || writableBytes < 0) return r;
        ShortWriteFile* cut = nullptr;
        r = NewComponent(&cut, *out, writableBytes);
        if (r != VELT_OK) {
            ReleaseAndClear(out);
            return r;
        }
        *out = cut;
        return VELT_OK;
    }
    // An injected failure comes before the target is touched, so the old list file stays and the
    // temporary file is left for the save to remove.
    tagVELTErrorCode ReplaceListFile(const char* source, const char* target) override {
        if (failReplaces > 0) {
            --failReplaces;
            return VELT_E_READ_WRITE;
        }
        return CDM_Dic::ReplaceListFile(source, target);
    }
};

// Eight-letter words "aaaaaaaa", "aaaaaaab", ... by index.
std::string LetterWord(int index) {
    // The index is written in base 26 from the last letter: 27 gives 27 % 26 = 1, 'b', then 27 /
    // 26 = 1, 'b' again, so "aaaaaabb". Words rise with the index and do not repeat in the range
    // used here.
    std::string word(8, 'a');
    for (int i = 7; i >= 0; --i, index /= 26)
        word[i] = static_cast<char>('a' + index % 26);
    return word;
}

// Each case runs the same course: change the list, let the file change beneath it, fail two saves,
// succeed with a retry, then fail one more save and release the list.
TEST_F(DmDicTest, FailedSaveKeepsTheFileAndARetryWritesEverything) {
    // Over 65500 bytes of text, so that the stream hands the file over in two writes and a
    // fault can hit the second one.
    std::string original = "#LID 1033\r\n";
    std::multiset<std::string> old;
    for (int i = 0; i < 6600; ++i) {
        old.insert(LetterWord(i));
        original += LetterWord(i) + "\r\n";
    }
    ASSERT_GT(original.size(), 65500u);
    // The original has 11 + 6600 * 10 = 66,011 bytes. Less 10 for the removed word and plus 13 for
    // "mine" and "zebra", a rewrite makes 66,014; a merge adds 8 for "theirs", 66,022. A limit of
    // 66000 thus cuts both near their end.
    struct Case {
        const char* what;
        int32_t mode;     // 0: a merge into the file as it is now; 2: the list rewrites it
        int64_t writable; // bytes the temporary file takes; -1 all
        int failReplaces; // replaces that fail
    } cases[] = {
        {"merge, nothing written", 0, 0, 0},
        {"merge, cut in the first write", 0, 100, 0},
        {"merge, cut in the second write", 0, 66000, 0},
        {"merge, replace fails", 0, -1, 1},
        {"rewrite, cut in the first write", 2, 100, 0},
        {"rewrite, cut in the second write", 2, 66000, 0},
        {"rewrite, replace fails", 2, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("w.txt", original);
        tagVocSpec vocSpec = VocSpecOf(9, "w.txt");
        FaultyList* list = nullptr;
        ASSERT_EQ(NewComponent(&list, manager_), VELT_OK);
        ASSERT_EQ(list->Init(manager_, &vocSpec, c.mode, 0), VELT_OK);
        std::multiset<std::string> expected = old;
        for (const char* word : {"mine", "zebra"}) {
            tagWordRequest add = Word(word);
            ASSERT_EQ(list->AddWords(&add, 0), VELT_OK);
            expected.insert(word);
        }
        tagWordRequest gone = Word("aaaaaaab");
        ASSERT_EQ(list->RemoveWords(&gone), VELT_OK);
        expected.erase("aaaaaaab");
        // Meanwhile another writer adds a line: a merge keeps it, a rewrite does not.
        const std::string current = original + "theirs\r\n";
        // Comes after the edits and before the save, so that Save meets a file other than the one
        // the list was read from.
        Write("w.txt", current);
        if (c.mode == 0) expected.insert("theirs");

        list->writableBytes = c.writable;
        list->failReplaces = c.failReplaces;
        EXPECT_EQ(list->Save(nullptr), VELT_E_READ_WRITE);
        EXPECT_EQ(Read("w.txt"), current);
        EXPECT_FALSE(std::filesystem::exists(list->lastWorkingPath)) << list->lastWorkingPath;
        // The list must still count as modified, or the retry would find nothing to save.
        EXPECT_TRUE(list->IsModified());
        {
            CVELT_IVoc* check = Open(9, "w.txt", 0);
            ASSERT_NE(check, nullptr);
            // 6600 words and "theirs": the removed word is still in the file, "mine" and "zebra"
            // are not.
            EXPECT_EQ(Count(check), 6601);
            ReleaseAndClear(&check);
        }
        // A second failure changes nothing either.
        list->failReplaces = c.failReplaces;
        EXPECT_EQ(list->Save(nullptr), VELT_E_READ_WRITE);
        EXPECT_EQ(Read("w.txt"), current);

        // The fault is gone: the retry writes every word.
        list->writableBytes = -1;
        list->failReplaces = 0;
        ASSERT_EQ(list->Save(nullptr), VELT_OK);
        EXPECT_FALSE(list->IsModified());
        // A merge does not read the other writer's lines into this list.
        std::multiset<std::string> own = expected;
        if (c.mode == 0) own.erase("theirs");
        EXPECT_EQ(WordListLines(list), own);
        CVELT_IVoc* again = Open(9, "w.txt", 0);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(WordListLines(again), expected);
        ReleaseAndClear(&again);
        list->writableBytes = 0; // a later failed save ...
        tagWordRequest late = Word("late");
        ASSERT_EQ(list->AddWords(&late, 0), VELT_OK);
        const std::string saved = Read("w.txt");
        EXPECT_EQ(list->Save(nullptr), VELT_E_READ_WRITE);
        ReleaseAndClear(&list);
        // ... and the release leave the saved file and nothing else in the folder.
        EXPECT_EQ(Read("w.txt"), saved);
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
            left.push_back(entry.path().filename().string());
        // Listed after the release, so a temporary file left behind by the failed save or by the
        // list's end would show up here.
        EXPECT_EQ(left, std::vector<std::string>{"w.txt"});
    }
}

} // namespace
