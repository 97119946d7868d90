// The word access service over word records and readings written directly, the packed
// records and the gap after a word.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdio>
#include <cstring>
#include <string>

#include "engines/grammar/gram_seams.h"
#include "engines/grammar/gram_wordaccess.h"
#include "engines/grammar/tests/gram_sentence_fixture.h"

namespace velt::gram {
namespace {

// Fixture for the word access tests. SetUp builds one sentence of three words at offsets 0, 77 and
// 80. Each word covers one case: an overlong token, a word with two readings, and a last word
// whose gap runs to the sentence end.
class GramWordAccess : public ::testing::Test {
protected:
    void SetUp() override {
        // Byte offsets: the long token fills 0 to 74, two spaces 75 and 76, the second word 77 and
        // 78, a space 79, the third word 80 and the full stop 81. The positions given to AddWord
        // below must follow any change here.
        text_ = std::string(75, '\xA0') + "  " + "\xAD\xA0 " + "\xA8.";
        bench_.SetText(text_, 0, 0);
        bench_.AddWord(0, 75, 1, -6, std::string(30, '\xA0'));
        bench_.AddWord(77, 2, 1, 1, "\xAD\xA0", 0x0100);
        // Reading 0 completed by a second piece, reading 1 with a flag outside the low six.
        SentenceReading& completed = bench_.AddReading(16, {700}, {0}, 0x0004);
        // The second piece differs from the reading's own group 16 and class 700, so a test can
        // tell which of the two was reported.
        completed.second.group = 1;
        completed.second.classCount = 2;
        completed.second.classes[0] = 310;
        // Group 9 is a decoy: it would show up as the category if flag 0x40 were taken for a sign
        // of a second piece.
        bench_.AddReading(0, {2}, {7, 19}, 0x0040).second.group = 9;
        bench_.AddWord(80, 1, 0, 0);
        // One past the full stop, so the last word, ending at 81, has a gap of one byte.
        bench_.context_->sentenceEnd = 82;
    }

    ScannerBench bench_;
    std::string text_;
};

TEST_F(GramWordAccess, LongTokenIsCutTo60AndTheSourceTextStaysTerminated) {
    WordDescription d{};
    WordReading r[20] = {};
    ASSERT_EQ(GetSentenceWord(bench_.workspace_, 0, &d, r), 0);
    // The length is that of the cut source, 60 of 75 bytes. The lowered text is stored separately
    // and keeps its own 30.
    EXPECT_EQ(d.length, 60);
    EXPECT_EQ(std::strlen(d.source), 60u); // the terminator after 60 bytes is the record's own
    EXPECT_EQ(std::strlen(d.lowered), 30u);
    EXPECT_EQ(d.unitClass, -6);
}

TEST_F(GramWordAccess, SecondPiecesAndOwnCodes) {
    WordDescription d{};
    WordReading r[20] = {};
    ASSERT_EQ(GetSentenceWord(bench_.workspace_, 1, &d, r), 0);
    EXPECT_EQ(d.readingCount, 2);
    EXPECT_EQ(d.runFlags, 0x0100);
    EXPECT_EQ(r[0].category, 1); // the second piece
    EXPECT_EQ(r[0].codes.classes[0], 310);
    EXPECT_EQ(r[1].category, 0); // 0x40 is no piece flag
    EXPECT_EQ(r[0].formCount, 1);
    EXPECT_EQ(r[0].forms[0], 0);
    ASSERT_EQ(r[1].formCount, 2);
    EXPECT_EQ(r[1].forms[0], 7);
    EXPECT_EQ(r[1].forms[1], 19);
    // A fresh array, so the codes checked below cannot be left over from the call before.
    WordReading own[20] = {};
    ASSERT_EQ(GetSentenceWordOwnCodes(bench_.workspace_, 1, &d, own), 0);
    EXPECT_EQ(own[0].category, 16);
    EXPECT_EQ(own[0].codes.classes[0], 700);
    EXPECT_EQ(own[1].category, 0);
    // Past the words: 2, nothing written.
    WordDescription untouched{};
    // A marker value: the words are 0 to 2, and index 3 must leave it alone.
    untouched.length = 7;
    EXPECT_EQ(GetSentenceWord(bench_.workspace_, 3, &untouched, r), 2);
    EXPECT_EQ(untouched.length, 7);
}

TEST_F(GramWordAccess, TextAfterWords) {
    const char* gap = nullptr;
    uint16_t length = 0;
    ASSERT_EQ(GetTextAfterWord(bench_.dic_, 0, &gap, &length), 0);
    // Word 0 ends at 75 and word 1 starts at 77.
    EXPECT_EQ(length, 2);
    EXPECT_EQ(gap, bench_.context_->text + 75);
    ASSERT_EQ(GetTextAfterWord(bench_.dic_, 2, &gap, &length), 0);
    EXPECT_EQ(length, 1); // up to the sentence end
    EXPECT_EQ(GetTextAfterWord(bench_.dic_, 3, &gap, &length), 4);
    EXPECT_EQ(length, 0);
    // The sentence now ends before word 2 does (70 against 81), which gives code 4. The length was
    // 0 after the previous call, so the 1 is written by this one.
    bench_.context_->sentenceEnd = 70;
    EXPECT_EQ(GetTextAfterWord(bench_.dic_, 2, &gap, &length), 4);
    EXPECT_EQ(length, 1);
    EXPECT_EQ(GetTextAfterWord(nullptr, 0, &gap, &length), 2);
}

TEST(GramPackedRecords, PackAndUnpackWithTheirBounds) {
    _VELT_Article article{};
    std::memcpy(article.word, "\xE1\xE2\xAE\xAB", 4);
    article.wordLength = 4;
    article.classCount = 2;
    article.classes[0] = 2;
    article.classes[1] = 7;
    article.groupIndex = 0;
    PackedFormRecord packed{};
    // The record functions return 1 for success and 0 for refusal, the reverse of the word access
    // calls, where 0 is success.
    ASSERT_EQ(PackFormRecord(&article, &packed), 1);
    _VELT_Article back{};
    ASSERT_EQ(UnpackFormRecord(&packed, &back), 1);
    EXPECT_EQ(std::string(back.word, back.wordLength), std::string(article.word, 4));
    EXPECT_EQ(back.classCount, 2);
    EXPECT_EQ(back.classes[1], 7);
    packed.textLength = 32;
    EXPECT_EQ(UnpackFormRecord(&packed, &back), 0);
    // Put back to a valid length so that the class count alone causes the next refusal.
    packed.textLength = 4;
    packed.classCount = 11;
    EXPECT_EQ(UnpackFormRecord(&packed, &back), 0);
    article.classCount = 11;
    EXPECT_EQ(PackFormRecord(&article, &packed), 0);
    FormCodeRecord codes{};
    codes.group = 16;
    codes.classCount = 1;
    codes.classes[0] = 700;
    ASSERT_EQ(UnpackCodeRecord(&codes, &back), 1);
    // A code record carries no text. The article is reused from the unpacking above, which had set
    // its length to 4.
    EXPECT_EQ(back.wordLength, 0);
    EXPECT_EQ(back.groupIndex, 16);
    EXPECT_EQ(UnpackCodeRecord(nullptr, &back), 0);
}

TEST(GramResourceText, LanguageTablesThroughTheLoaderSeam) {
    char text[64];
    // Without a loader: the library's own table, whatever the language; cut to the buffer.
    ASSERT_EQ(LoadResourceText(nullptr, 0x419, 1032, text, sizeof text), 0);
    EXPECT_STREQ(text, "\xD1\xF2\xF0\xEE\xE3\xEE (\xE2\xF1\xE5 \xEF\xF0\xE0\xE2\xE8\xEB\xE0)");
    // A size of 4 leaves room for three characters and the terminator.
    ASSERT_EQ(LoadResourceText(nullptr, 0x419, 1032, text, 4), 0);
    EXPECT_STREQ(text, "\xD1\xF2\xF0");
    // Old content shows that an unknown id empties the buffer and still returns 0.
    std::strcpy(text, "stale");
    EXPECT_EQ(LoadResourceText(nullptr, 0x419, 9999, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(LoadResourceText(nullptr, 0x419, 1032, nullptr, 10), 0);
    // A loader gets the module and the language.
    static const void* seenModule = nullptr;
    static uint16_t seenLanguage = 0;
    SetGramLanguageStringLoader(
        [](const void* module, uint16_t language, uint32_t, char* buffer, int size) {
            seenModule = module;
            seenLanguage = language;
            const char* answer = language == 0x422 ? "uk" : "other";
            std::snprintf(buffer, static_cast<size_t>(size), "%s", answer);
            // Counts what fitted, not what was wanted: with size 3, "other" becomes "ot" and the
            // result is 2, where snprintf itself returns 5.
            return static_cast<int>(std::strlen(buffer));
        });
    // Only the address matters, as an identity to compare; the loader never reads through it.
    int module = 0;
    ASSERT_EQ(LoadResourceText(&module, 0x422, 1032, text, sizeof text), 0);
    EXPECT_STREQ(text, "uk");
    EXPECT_EQ(seenModule, &module);
    EXPECT_EQ(seenLanguage, 0x422);
    ASSERT_EQ(LoadResourceText(&module, 0x409, 1032, text, 3), 0);
    EXPECT_STREQ(text, "ot");
    // The loader outlives the test, so it is removed for tests that expect the library's own
    // table.
    SetGramLanguageStringLoader(nullptr);
}

#ifdef _WIN32
TEST(GramResourceText, AModulesTablesByLanguage) {
    // The test program's tables (gram_wordaccess_test.rc): 40001 in Russian, Ukrainian and US
    // English, 40002 in the Russian block alone.
    SetGramLanguageStringLoader(ModuleLanguageStringLoader());
    // A null name yields the handle of the running executable, which holds the test tables; it
    // needs no release.
    const void* self = GetModuleHandleW(nullptr);
    const char* const russian =
        "\xD1\xF2\xF0\xEE\xE3\xEE (\xE2\xF1\xE5 \xEF\xF0\xE0\xE2\xE8\xEB\xE0)";
    const char* const ukrainian =
        "\xD1\xF3\xE2\xEE\xF0\xEE (\xF3\xF1\xB3 \xEF\xF0\xE0\xE2\xE8\xEB\xE0)";
    struct Case {
        const void* module;
        uint16_t language;
        uint32_t id;
        int size;
        const char* text;
    };
    const Case cases[] = {
        {self, 0x419, 40001, 64, russian},
        {self, 0x422, 40001, 64, ukrainian},
        {self, 0x409, 40001, 64, "Strict (all rules)"},
        {self, 0x407, 40001, 64, "Strict (all rules)"}, // a language without a table: US English
        {nullptr, 0x422, 40001, 64, ukrainian},         // none: the library's own module
        {self, 0x419, 40001, 4, "\xD1\xF2\xF0"},
        {self, 0x419, 40002, 64, "\xD2\xEE\xEB\xFC\xEA\xEE \xEF\xEE-\xF0\xF3\xF1\xF1\xEA\xE8"},
        {self, 0x422, 40002, 64, ""}, // the Ukrainian block has no such string
        {self, 0x419, 40099, 64, ""},
    };
    for (const Case& c : cases) {
        char text[64];
        // Refilled for each row, so an expected empty string has to be written by the call.
        std::strcpy(text, "stale");
        ASSERT_EQ(LoadResourceText(c.module, c.language, c.id, text, c.size), 0);
        // The streamed values identify the failing row; std::dec is needed because std::hex stays
        // in force on the stream.
        EXPECT_STREQ(text, c.text)
            << std::hex << c.language << " " << std::dec << c.id << " " << c.size;
    }
    SetGramLanguageStringLoader(nullptr);
}
#endif

} // namespace
} // namespace velt::gram
