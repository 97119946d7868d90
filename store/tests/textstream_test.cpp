/*
 * Checks the text form of word lists, from bytes in a memory file to sorted entries and back to
 * bytes. TestList supplies the class and the sorting that loading relies on; Import and Export
 * wrap one pass in each direction, and several tests chain them to see that a written list reads
 * back the same. Further tests go below the list, to the stream with its buffer and line rules and
 * to the parsing and comparing of single entries. The last one loads randomly damaged files and
 * checks the entry rules on whatever was accepted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/langid.h"
#include "store/textstream.h"
#include "store/writers/memfile.h"
#include "store/writers/random.h"

namespace {

using velt::test::MemoryFile;
using Bytes = std::vector<uint8_t>;

Bytes B(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// UTF-16LE bytes of an ASCII text, with the mark when asked.
Bytes W(const std::string& text, bool mark = true) {
    Bytes out;
    if (mark) out = {0xFF, 0xFE};
    for (unsigned char c : text) {
        out.push_back(c);
        out.push_back(0);
    }
    return out;
}

// Stands in for a real conversion so that expected values stay plain: U+0B0B followed by z becomes
// "?z", and a null text becomes an empty string.
std::string Narrow(const char16_t* text) {
    std::string out;
    for (; text && *text; ++text)
        out += *text < 0x80 ? static_cast<char>(*text) : '?';
    return out;
}

// A word list as the dictionary keeps it: its own class, made for its LANGID (Russian without
// one), and both arrays sorted after loading.
class TestList : public CWordListText {
public:
    explicit TestList(char sep = 0) {
        first = new CDicArray;
        second = new CDicArray;
        verbatim = new CDicArray;
        separator = sep;
    }
    ~TestList() {
        delete first;
        delete second;
        delete verbatim;
        ReleaseAndClear(&charClass);
    }
    // The class is chosen once: a given one is shared and gets a reference, otherwise one is made
    // for langId, or for 1049 when langId is 0. The code page follows the class and not langId,
    // since langId may be 0. The order is set on both arrays on each call, even when the class is
    // already there.
    tagVELTErrorCode SetCharClass(CVELT_IChar* given) override {
        if (!charClass) {
            if (given) {
                given->AddRef();
                charClass = given;
            } else {
                const tagVELTErrorCode made =
                    CreateChar(nullptr, &charClass, langId ? langId : 1049);
                if (made != VELT_OK) return made;
            }
            codePage = GetAnsiCodePageOfLangId(charClass->GetLangId());
        }
        SetEntryOrder(first, 0);
        SetEntryOrder(second, 0);
        return VELT_OK;
    }
    // Narrow entries are parsed again from their own lines, which is what the null text asks for;
    // wide ones do not depend on the class and are only sorted. Sorting comes last because new
    // keys may change the order that AddSorted relies on.
    tagVELTErrorCode RebuildKeys() override {
        for (int32_t i = 0; i < first->GetCount(); ++i)
            if (!(first->Entry(i)->flags & kEntryWide))
                // A line the class cannot read keeps its old key, as in the list.
                (void)first->Entry(i)->Parse(charClass, nullptr, separator);
        first->Sort();
        second->Sort();
        return VELT_OK;
    }

    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (int32_t i = 0; i < first->GetCount(); ++i)
            out.push_back(first->Entry(i)->line);
        return out;
    }
    std::vector<std::string> WideLines() const {
        std::vector<std::string> out;
        for (int32_t i = 0; i < second->GetCount(); ++i)
            out.push_back(Narrow(second->Entry(i)->wideLine));
        return out;
    }
    // Adds an entry the way a dictionary does, kept in order.
    void Add(const char* text) {
        SWordEntry entry{};
        // A failed ASSERT leaves only this helper: the calling test is marked as failed but goes
        // on without the entry.
        ASSERT_EQ(entry.Parse(charClass, text, separator), VELT_OK) << text;
        first->AddSorted(&entry, 0x20);
        entry.Release();
    }
    void AddWide(const std::u16string& text) {
        SWordEntry entry{};
        ASSERT_EQ(entry.ParseW(text.c_str(), separator), VELT_OK);
        second->AddSorted(&entry, 0x20);
        entry.Release();
    }
};

tagVELTErrorCode Import(TestList& list, const Bytes& bytes) {
    MemoryFile* file = MemoryFile::Make(bytes);
    const tagVELTErrorCode result = list.ImportText(file);
    file->Release();
    return result;
}

Bytes Export(TestList& list, tagVELTErrorCode* result, int32_t writeLimit = -1) {
    MemoryFile* file = MemoryFile::Make();
    file->writeLimit = writeLimit;
    *result = list.ExportText(file);
    // The bytes are copied before the file is released, and they are returned after a failed
    // export too, so callers must look at the result first.
    Bytes out = file->bytes;
    file->Release();
    return out;
}

// A TestList local to a test body is destroyed before TearDown runs, so the class it holds is
// already given back when the counts are compared.
class TextStreamTest : public ::testing::Test {
protected:
    void SetUp() override { live_ = VeltLiveReferences(); }
    void TearDown() override { EXPECT_EQ(VeltLiveReferences(), live_); }
    int32_t live_ = 0;
};

TEST_F(TextStreamTest, ImportDetectsTheEncodingAndTheLanguageLine) {
    const std::string word64(64, 'a');
    const std::string word63(63, 'b');
    // The byte 07 at 66000 lies behind the first buffer of 65500 bytes, so the check for control
    // bytes does not see it. The long run of x exceeds the 63 characters of an entry, which leaves
    // "w" as the only one.
    Bytes far(70000, 'x');
    far[0] = 'w';
    far[1] = '\n';
    far[66000] = 0x07;
    Bytes early = B("cat\r\ndog\x07\r\n");
    // FF FE and units at or above 0x0A00 without a zero byte: 8-bit text, whose token ends at
    // the byte 0B. The same with a CR LF is UTF-16 and the unit has no place in code page 1251.
    const Bytes highNoZero = {0xFF, 0xFE, 0x0B, 0x0B, 0x0B, 0x0B};
    Bytes highCrLf = highNoZero;
    highCrLf.insert(highCrLf.end(), {0x0D, 0x00, 0x0A, 0x00});
    // "Кот" in UTF-16 has no zero byte and stays below 0x0A00.
    const Bytes cyrillic = {0xFF, 0xFE, 0x1A, 0x04, 0x3E, 0x04, 0x42, 0x04};
    Bytes odd = {0xFF, 0xFE, 'a', 'b', 'c'};
    // The field lines holds the narrow entries and wide those that do not fit the code page, as
    // Narrow shows them. These lists have no separator, so an entry is the first word of its line:
    // "  cat  dog" gives "cat", and a language line that is not the first line gives the entry
    // "#LID". Some literals are split after a hex escape because a following letter such as a or f
    // would be read as part of it.
    struct Case {
        const char* name;
        Bytes bytes;
        tagVELTErrorCode result;
        int32_t utf16;
        uint16_t langId;
        std::vector<std::string> lines;
        std::vector<std::string> wide;
    } cases[] = {
        {"empty file", {}, VELT_OK, 0, 0, {}, {}},
        {"language line, last line without CR LF",
         B("#LID 1049\r\ndog\r\ncat"),
         VELT_OK,
         0,
         1049,
         {"cat", "dog"},
         {}},
        {"language line with blanks and sign",
         B("#LID   +1058\r\ncat\r\n"),
         VELT_OK,
         0,
         1058,
         {"cat"},
         {}},
        {"language line further down is an entry",
         B("cat\r\n#LID 1049\r\n"),
         VELT_OK,
         0,
         0,
         {"#LID", "cat"},
         {}},
        {"token rules",
         B("  cat  dog\r\n\r\n\rbird\n\n\x1a"
           "fish\x1a"
           "emu"),
         VELT_OK,
         0,
         0,
         {"bird", "cat", "emu", "fish"},
         {}},
        {"abbreviation and long words",
         B("etc.\r\n" + word64 + "\r\n" + word63 + "\r\n"),
         VELT_OK,
         0,
         0,
         {word63, "etc."},
         {}},
        {"duplicates, case kept apart",
         B("cat\r\ncat\r\nCat\r\ncat\r\n"),
         VELT_OK,
         0,
         0,
         {"cat", "Cat"},
         {}},
        {"byte below 9 in the first buffer", early, VELT_E_WRONG_KIND, 0, 0, {}, {}},
        {"byte below 9 further on is not tested", far, VELT_OK, 0, 0, {"w"}, {}},
        {"UTF-16 with language line",
         W("#LID 1049\r\ndog\r\ncat\r\n"),
         VELT_OK,
         1,
         1049,
         {"cat", "dog"},
         {}},
        {"odd size with a mark is 8-bit",
         odd,
         VELT_OK,
         0,
         0,
         {"\xFF\xFE"
          "abc"},
         {}},
        {"0x0A00 rule: no zero byte", highNoZero, VELT_OK, 0, 0, {"\xFF\xFE"}, {}},
        {"0x0A00 rule: zero bytes present", highCrLf, VELT_OK, 1, 0, {}, {"??"}},
        {"UTF-16 without zero bytes", cyrillic, VELT_OK, 1, 0, {"\xCA\xEE\xF2"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestList list;
        ASSERT_EQ(Import(list, c.bytes), c.result);
        if (c.result != VELT_OK) continue;
        EXPECT_EQ(list.utf16, c.utf16);
        EXPECT_EQ(list.formatFlags & 4, c.utf16 ? 4 : 0);
        EXPECT_EQ(list.langId, c.langId);
        std::vector<std::string> lines = list.Lines();
        std::vector<std::string> expected = c.lines;
        // Both sides are put in byte order because the list sorts by its class and treats "cat"
        // and "Cat" as equal, so their places in the list are not fixed.
        std::sort(lines.begin(), lines.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(list.WideLines(), c.wide);
    }
}

TEST_F(TextStreamTest, AbbreviationAndWordFields) {
    TestList list;
    ASSERT_EQ(Import(list, B("etc.\r\nCat\r\n")), VELT_OK);
    ASSERT_EQ(list.first->GetCount(), 2);
    const SWordEntry* cat = list.first->Entry(0);
    const SWordEntry* etc = list.first->Entry(1);
    EXPECT_STREQ(etc->line, "etc.");
    // The line keeps the dot for writing back, while the word drops it: "etc." has a word length
    // of 3 and is marked as an abbreviation.
    EXPECT_EQ(etc->wordLength, 3u);
    EXPECT_EQ(etc->abbreviation, 1);
    EXPECT_STREQ(cat->word, "cat");
    EXPECT_EQ(cat->abbreviation, 0);
    EXPECT_EQ(cat->casePattern.kind, 1);
    // A word too long for an entry is no entry but is kept to be written back.
    const std::string word64(64, 'a');
    TestList kept;
    ASSERT_EQ(Import(kept, B("#LID 1049\r\ncat\r\n" + word64 + "\r\n")), VELT_OK);
    EXPECT_EQ(kept.Lines(), std::vector<std::string>{"cat"});
    // The 64-letter word is missing from first but stands here, so loading and saving a list does
    // not lose the line.
    ASSERT_EQ(kept.verbatim->GetCount(), 1);
    tagVELTErrorCode result;
    EXPECT_EQ(Export(kept, &result), B("#LID 1049\r\ncat\r\n" + word64 + "\r\n"));
    EXPECT_EQ(result, VELT_OK);
}

TEST_F(TextStreamTest, SeparatedListsKeepWholeLines) {
    using Entries = std::vector<std::pair<std::string, uint64_t>>; // line, word length
    // The separator decides where the word ends, while the line is kept from its first non-blank
    // character on. With a blank, "  bird  song " is kept as "bird  song " with a word of 4. With
    // a tab, "emu x" holds no separator, so the whole 5 characters are the word. Only equal lines
    // are duplicates: "cat meow" and "cat purr" share a word and both stay.
    struct Case {
        char separator;
        std::string text;
        Entries entries;
    } cases[] = {
        {' ',
         "#LID 1049\r\ncat meow\r\ncat purr\r\ncat meow\r\n  bird  song \r\ndog\r\nok. yes\r\n",
         {{"bird  song ", 4}, {"cat meow", 3}, {"cat purr", 3}, {"dog", 3}, {"ok. yes", 2}}},
        {'\t',
         "cat\tfeline animal\r\nCat\tship\r\n\temu\r\nemu x\r\n",
         {{"Cat\tship", 3}, {"cat\tfeline animal", 3}, {"emu", 3}, {"emu x", 5}}},
    };
    auto entriesOf = [](const TestList& list) {
        Entries out;
        for (int32_t i = 0; i < list.first->GetCount(); ++i)
            out.emplace_back(list.first->Entry(i)->line, list.first->Entry(i)->wordLength);
        std::sort(out.begin(), out.end());
        return out;
    };
    for (Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.separator));
        std::sort(c.entries.begin(), c.entries.end());
        TestList list(c.separator);
        ASSERT_EQ(Import(list, B(c.text)), VELT_OK);
        EXPECT_EQ(entriesOf(list), c.entries);
        // Written back, the lines come again as they were (the duplicate gone).
        tagVELTErrorCode result;
        const Bytes written = Export(list, &result);
        ASSERT_EQ(result, VELT_OK);
        TestList again(c.separator);
        ASSERT_EQ(Import(again, written), VELT_OK);
        EXPECT_EQ(entriesOf(again), c.entries);
        EXPECT_EQ(again.langId, list.langId);
    }
}

TEST_F(TextStreamTest, ExportWritesTheExactBytes) {
    tagVELTErrorCode result;
    {
        TestList list;
        list.langId = 1049;
        // A null file loads nothing but still gives the list its class, which Add needs because
        // Parse refuses a null one. langId must be set before this call, as the class is not
        // chosen again later.
        ASSERT_EQ(list.ImportText(nullptr), VELT_OK);
        list.Add("dog");
        list.Add("cat");
        list.Add("etc.");
        list.Add("gone");
        // Sorted, the list is cat, dog, etc., gone, so the last entry is "gone". The mark leaves
        // it in the array and only keeps it out of the written file.
        list.first->Entry(list.first->GetCount() - 1)->flags |= kEntryRemoved;
        EXPECT_EQ(Export(list, &result), B("#LID 1049\r\ncat\r\ndog\r\netc.\r\n"));
        EXPECT_EQ(result, VELT_OK);
        list.langId = 0;
        EXPECT_EQ(Export(list, &result), B("cat\r\ndog\r\netc.\r\n"));
        // A list created new takes its class's LANGID.
        list.created = 1;
        EXPECT_EQ(Export(list, &result), B("#LID 1049\r\ncat\r\ndog\r\netc.\r\n"));
    }
    {
        // UTF-16: the mark, wide entries first, then the others; 0D 00 0A 00 after each line.
        TestList list;
        list.langId = 1049;
        list.utf16 = 1;
        ASSERT_EQ(list.ImportText(nullptr), VELT_OK);
        list.Add("\xEA\xEE\xF2"); // кот in code page 1251
        list.Add("ant");
        list.AddWide(u"\u0B0Bz");
        Bytes expected = W("#LID 1049\r\n");
        expected.insert(expected.end(), {0x0B, 0x0B, 'z', 0, 0x0D, 0, 0x0A, 0});
        expected.insert(expected.end(), {'a', 0, 'n', 0, 't', 0, 0x0D, 0, 0x0A, 0});
        // The narrow bytes EA EE F2 are converted through code page 1251 to U+043A, U+043E and
        // U+0442, each written with its low byte first.
        expected.insert(expected.end(), {0x3A, 0x04, 0x3E, 0x04, 0x42, 0x04, 0x0D, 0, 0x0A, 0});
        EXPECT_EQ(Export(list, &result), expected);
        EXPECT_EQ(result, VELT_OK);
        // And it reads back with the same entries.
        TestList again;
        ASSERT_EQ(Import(again, expected), VELT_OK);
        EXPECT_EQ(again.utf16, 1);
        EXPECT_EQ(again.Lines(), (std::vector<std::string>{"ant", "\xEA\xEE\xF2"}));
        EXPECT_EQ(again.WideLines(), std::vector<std::string>{"?z"});
    }
}

// Without a LANGID the first entry is the file's first line: an entry that starts with "#LID"
// there must not come back as the language line.
TEST_F(TextStreamTest, AnEntryStartingWithTheLangTagSurvivesAWriteWithoutLangId) {
    // "#LID 0" is read as a language line that names no language, so langId stays 0. If it were
    // not written again, "#LIDA" would become the first line and be taken for the language line,
    // and the entry would be lost. Both encodings have to keep it.
    struct Case {
        Bytes file;
        int32_t utf16;
    } cases[] = {
        {B("#LID 0\r\n#LIDA\r\nzebra\r\n"), 0},
        {W("#LID 0\r\n#LIDA\r\nzebra\r\n"), 1},
    };
    for (const Case& c : cases) {
        TestList list;
        ASSERT_EQ(Import(list, c.file), VELT_OK);
        ASSERT_EQ(list.langId, 0);
        ASSERT_EQ(list.Lines(), (std::vector<std::string>{"#LIDA", "zebra"}));
        tagVELTErrorCode result;
        const Bytes written = Export(list, &result);
        ASSERT_EQ(result, VELT_OK);
        const Bytes expected =
            c.utf16 ? W("#LID 0\r\n#LIDA\r\nzebra\r\n") : B("#LID 0\r\n#LIDA\r\nzebra\r\n");
        EXPECT_EQ(written, expected);
        TestList again;
        ASSERT_EQ(Import(again, written), VELT_OK);
        EXPECT_EQ(again.Lines(), list.Lines());
    }
    // Any other first line keeps the file free of a "#LID" line.
    TestList plain;
    ASSERT_EQ(Import(plain, B("#LID 0\r\n#LIX\r\n")), VELT_OK);
    tagVELTErrorCode result;
    EXPECT_EQ(Export(plain, &result), B("#LIX\r\n"));
}

TEST_F(TextStreamTest, WideWordsInAnEightBitListAreConvertedOrRefused) {
    tagVELTErrorCode result;
    TestList list;
    list.langId = 1049;
    ASSERT_EQ(list.ImportText(nullptr), VELT_OK);
    list.Add("cat");
    list.AddWide(u"\u043A\u043E\u0442"); // fits code page 1251
    EXPECT_EQ(Export(list, &result), B("#LID 1049\r\ncat\r\n\xEA\xEE\xF2\r\n"));
    EXPECT_EQ(result, VELT_OK);
    // U+0B0B has no place in code page 1251, so the export must fail and not write a substitute
    // character.
    list.AddWide(u"\u0B0B");
    Export(list, &result);
    EXPECT_EQ(result, VELT_E_BAD_CHARACTERS);
}

TEST_F(TextStreamTest, ShortWritesAndFailedReadsAnswer59) {
    tagVELTErrorCode result;
    TestList list;
    ASSERT_EQ(list.ImportText(nullptr), VELT_OK);
    // The entries w0 to w9999 take 10000 letters, 38890 digits and 20000 bytes of CR LF, 68890 in
    // all. That is more than the 65500 of one buffer, so a write happens before Close, and a later
    // read of the same bytes needs a refill.
    for (int i = 0; i < 10000; ++i)
        list.Add(("w" + std::to_string(i)).c_str());
    // A full buffer that the file does not take.
    const Bytes full = Export(list, &result);
    ASSERT_EQ(result, VELT_OK);
    ASSERT_GT(full.size(), 65500u);
    Export(list, &result, 1000);
    EXPECT_EQ(result, VELT_E_READ_WRITE);
    // A small list fails in the flush of Close.
    TestList small;
    // "cat" with CR LF is 5 bytes and never fills the buffer, so the limit of 2 is met only by the
    // last flush; its failure must still reach the caller of ExportText.
    ASSERT_EQ(small.ImportText(nullptr), VELT_OK);
    small.Add("cat");
    Export(small, &result, 2);
    EXPECT_EQ(result, VELT_E_READ_WRITE);

    MemoryFile* file = MemoryFile::Make(full);
    // Reads count from 0: the first buffer arrives and the refill fails. With 0 set further down,
    // the first read of OpenText fails, so the error shows on opening already.
    file->failReadFrom = 1;
    TestList reader;
    // A failed refill is no end of the file: the list would lose its later lines.
    EXPECT_EQ(reader.ImportText(file), VELT_E_READ_WRITE);
    file->position = 0;
    file->failReadFrom = 0;
    CTextStream stream;
    EXPECT_EQ(stream.OpenText(file, 1, 0, 0), VELT_E_READ_WRITE);
    EXPECT_EQ(stream.OpenText(nullptr, 1, 0, 0), VELT_E_NOT_AVAILABLE);
    file->Release();
}

TEST_F(TextStreamTest, ReadLineTokenRules) {
    // A run of line ends closes one line, so two LF at the start give one empty token and not two;
    // CR, LF, NUL and 1A all count as line ends. Blanks and control bytes before a token are
    // skipped. Without wholeLine the token stops at the next blank and the rest of the line is
    // dropped. An overlong token loses its tail as well: of 600 letters 511 are returned, which
    // with the ending zero fill the 512 bytes of out, and the next call gives "r".
    struct Case {
        const char* name;
        Bytes bytes;
        bool wholeLine;
        std::vector<std::string> tokens;
    } cases[] = {
        {"CR only", B("a\rb\rc"), false, {"a", "b", "c"}},
        {"LF only, blank lines", B("\n\na\n \n\nb\n"), false, {"", "a", "", "b"}},
        {"NUL and 1A as line ends",
         B(std::string("a\0b\x1a\x1a"
                       "c",
                       6)),
         false,
         {"a", "b", "c"}},
        {"leading controls and tabs", B("\t\x0b x y\r\n"), false, {"x"}},
        {"whole line keeps inner blanks", B("\t x  y \r\nz"), true, {"x  y ", "z"}},
        {"long token cut at 511",
         B(std::string(600, 'q') + "\r\nr"),
         false,
         {std::string(511, 'q'), "r"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFile* file = MemoryFile::Make(c.bytes);
        CTextStream stream;
        ASSERT_EQ(stream.Open(file, 1, 0), VELT_OK);
        std::vector<std::string> tokens;
        char out[512];
        while (stream.ReadLine(out, sizeof out, c.wholeLine) == VELT_OK)
            tokens.push_back(out);
        EXPECT_EQ(tokens, c.tokens);
        EXPECT_TRUE(stream.AtEnd());
        EXPECT_EQ(stream.ReadLine(out, sizeof out), VELT_E_END_OF_DATA);
        EXPECT_EQ(stream.Close(), VELT_OK);
        file->Release();
    }
}

TEST_F(TextStreamTest, StreamBufferAndChunks) {
    CTextStream stream;
    MemoryFile* file = MemoryFile::Make(Bytes(200000, 'a'));
    ASSERT_EQ(stream.Open(file, 1, 0), VELT_OK);
    // The buffer holds two chunks. A chunk argument of 0 gives the default of 32750 and so 65500
    // bytes; the 100 used further down gives 200.
    EXPECT_EQ(stream.Capacity(), 65500u);
    EXPECT_EQ(stream.Chunk(), 32750u);
    uint64_t length = 0;
    stream.PeekBuffer(&length);
    EXPECT_EQ(length, 65500u);
    // Consuming past the chunk refills so that more than one chunk stays unread.
    ASSERT_EQ(stream.Consume(40000), VELT_OK);
    stream.PeekBuffer(&length);
    EXPECT_EQ(length, 65500u);
    // After 40000 bytes are consumed 25500 remain, less than one chunk, so the stream moves them
    // up and reads 40000 more to be full again.
    EXPECT_EQ(file->reads, (std::vector<int32_t>{65500, 40000}));
    EXPECT_EQ(stream.Close(), VELT_OK);
    // A writing stream writes only full buffers and the final flush.
    MemoryFile* out = MemoryFile::Make();
    ASSERT_EQ(stream.Open(out, 0, 100), VELT_OK);
    EXPECT_EQ(stream.Capacity(), 200u);
    const Bytes data(450, 'z');
    // 450 bytes fill the buffer of 200 twice; the other 50 stay inside the stream until Close, so
    // a writer that skips Close loses them.
    ASSERT_EQ(stream.Write(data.data(), data.size()), VELT_OK);
    EXPECT_EQ(out->writes, (std::vector<int32_t>{200, 200}));
    EXPECT_EQ(stream.Close(), VELT_OK);
    EXPECT_EQ(out->writes, (std::vector<int32_t>{200, 200, 50}));
    EXPECT_EQ(out->bytes, data);
    out->Release();
    file->Release();
}

TEST_F(TextStreamTest, EntryParsing) {
    CVELT_IChar* russian = nullptr;
    ASSERT_EQ(CreateChar(nullptr, &russian, 1049), VELT_OK);
    SWordEntry entry{};
    // The limit applies to the word without its dot: 64 letters are too many, while 63 letters and
    // a dot pass. A dot alone leaves no word and is refused.
    EXPECT_EQ(entry.Parse(russian, std::string(64, 'a').c_str(), 0), VELT_E_TOO_LONG);
    EXPECT_EQ(entry.Parse(russian, (std::string(63, 'a') + ".").c_str(), 0), VELT_OK);
    EXPECT_EQ(entry.abbreviation, 1);
    EXPECT_EQ(entry.Parse(russian, "", 0), VELT_E_BAD_CHARACTERS);
    EXPECT_EQ(entry.Parse(russian, ".", 0), VELT_E_BAD_CHARACTERS);
    EXPECT_EQ(entry.Parse(nullptr, "cat", 0), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(entry.ParseW(std::u16string(64, u'a').c_str(), 0), VELT_E_TOO_LONG);
    EXPECT_EQ(entry.ParseW(u"", 0), VELT_E_BAD_CHARACTERS);
    // ParseWide: convertible text becomes a narrow entry with both lines, other text wide.
    EXPECT_EQ(entry.ParseWide(russian, u"\u041A\u043E\u0442", 0, 1251), VELT_OK);
    EXPECT_FALSE(entry.flags & kEntryWide);
    EXPECT_STREQ(entry.line, "\xCA\xEE\xF2");
    EXPECT_EQ(entry.casePattern.kind, 1);
    SWordEntry wide{};
    EXPECT_EQ(wide.ParseWide(russian, u"\u0B0B.", 0, 1251), VELT_OK);
    EXPECT_TRUE(wide.flags & kEntryWide);
    EXPECT_EQ(wide.line, nullptr);
    EXPECT_EQ(wide.wordLength, 1u);
    EXPECT_EQ(wide.abbreviation, 1);
    // Between a narrow and a wide entry Compare answers 1 both ways, so it gives no usable order
    // for a mixture. An array must therefore hold one kind only, which is why a list has two.
    EXPECT_EQ(entry.Compare(wide), 1);
    EXPECT_EQ(wide.Compare(entry), 1);
    SWordEntry* copy = wide.Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Compare(wide), 0);
    EXPECT_EQ(copy->CompareText(wide), 0);
    EXPECT_NE(copy->wideLine, wide.wideLine);
    // Two steps are needed: Release frees the texts the entry holds, and free gives back the entry
    // itself, which Clone allocated.
    copy->Release();
    std::free(copy);
    // Same word, other case: equal in the entry order, different texts.
    SWordEntry lower{};
    ASSERT_EQ(lower.Parse(russian, "\xEA\xEE\xF2", 0), VELT_OK);
    // Compare ignores case and CompareText does not. A list sorts by the first, and the difference
    // seen by the second lets "cat" and "Cat" stay side by side.
    EXPECT_EQ(lower.Compare(entry), 0);
    EXPECT_NE(lower.CompareText(entry), 0);
    EXPECT_TRUE(entry.MatchCase(russian, lower) & VELT_CASE_ACCEPTABLE);
    lower.Release();
    wide.Release();
    entry.Release();
    russian->Release();
}

// Damaged files never crash the reader, and what it reads obeys the entry rules.
TEST_F(TextStreamTest, MutatedFilesReadSoundly) {
    // The third seed has one line that fits code page 1251 and one unit, U+0B0B, that does not, so
    // before any damage it fills both arrays of a list.
    const std::vector<Bytes> seeds = {
        B("#LID 1049\r\ncat\r\ndog meow\r\netc.\r\n\xCA\xEE\xF2\tx\r\n"),
        W("#LID 1058\r\nant\r\nbee hive\r\n"),
        {0xFF, 0xFE, 0x1A, 0x04, 0x3E, 0x04, 0x0D, 0x00, 0x0A, 0x00, 0x0B, 0x0B},
    };
    velt::test::Random random(0x5eed1142);
    for (int round = 0; round < 3000; ++round) {
        Bytes bytes = seeds[random.Below(seeds.size())];
        const size_t edits = 1 + random.Below(6);
        for (size_t e = 0; e < edits; ++e) {
            switch (random.Below(4)) {
            case 0:
                if (!bytes.empty())
                    bytes[random.Below(bytes.size())] = static_cast<uint8_t>(random.Next());
                break;
            case 1:
                bytes.insert(bytes.begin() + static_cast<long>(random.Below(bytes.size() + 1)),
                             static_cast<uint8_t>(random.Next()));
                break;
            case 2:
                if (!bytes.empty())
                    bytes.erase(bytes.begin() + static_cast<long>(random.Below(bytes.size())));
                break;
            default:
                // Up to 99 letters at once can push a word over the 63-letter limit, and an odd
                // number changes the parity of the size, which turns a file with the UTF-16 mark
                // into 8-bit text.
                bytes.insert(bytes.end(), random.Below(100), static_cast<uint8_t>('a'));
            }
        }
        const char separators[] = {0, ' ', '\t'};
        TestList list(separators[random.Below(3)]);
        const tagVELTErrorCode result = Import(list, bytes);
        if (result != VELT_OK) continue;
        for (CDicArray* array : {list.first, list.second}) {
            for (int32_t i = 0; i < array->GetCount(); ++i) {
                const SWordEntry* entry = array->Entry(i);
                ASSERT_LE(entry->wordLength, kMaxEntryWord);
                ASSERT_GT(entry->wordLength, 0u);
                // Each array holds its own kind of entry; the order check that follows depends on
                // this, since Compare has no order between the two kinds.
                ASSERT_EQ((entry->flags & kEntryWide) != 0, array == list.second);
                if (i > 0) {
                    ASSERT_LE(array->Entry(i - 1)->Compare(*entry), 0);
                }
            }
        }
        // The memory file has no write limit here, so a character that does not fit is the only
        // failure allowed.
        tagVELTErrorCode exported;
        Export(list, &exported);
        ASSERT_TRUE(exported == VELT_OK || exported == VELT_E_BAD_CHARACTERS) << round;
    }
}

} // namespace
