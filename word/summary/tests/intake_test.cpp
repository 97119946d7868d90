// The summary engine's text intake over the small grammar dictionary: pieces of each kind, the
// sentence records byte for byte, headings, the host's special characters, the counts and the
// sentence file's failures.
#include <gtest/gtest.h>

#include <ostream>

#include "store/writers/ruslex.h"
#include "testsupport/faultseam.h"
#include "word/summary/tests/storetestkit.h"
#include "word/summary/tests/summaryengine.h"

// (Beside the record, where the comparisons find them.)
bool operator==(const SentenceRecord& a, const SentenceRecord& b) {
    // The last value of the initialisers below is not compared, so the zero written there says
    // nothing about what the engine stores.
    return a.number == b.number && a.start == b.start && a.length == b.length &&
           a.words == b.words && a.flags == b.flags;
}
// GoogleTest finds this function by the argument's type and prints failed comparisons with it. The
// stream keeps its number base, so std::dec has to follow std::hex or later numbers would come out
// in hex too.
void PrintTo(const SentenceRecord& r, std::ostream* out) {
    *out << "{" << r.number << ", " << r.start << ", " << r.length << ", " << r.words << ", 0x"
         << std::hex << r.flags << std::dec << "}";
}

namespace summarytest {
namespace {

using velt::test::Cp1251;

class Intake : public SummaryEngine {};

TEST_F(Intake, RecordsEverySentenceWithTheBlanksBeforeIt) {
    // Two blanks after the first sentence: they start the second one's record.
    const Piece piece =
        Feed("Итак, мы пришли в лес.  Лес был зелен. В заключение, все ушли", 100, 1);
    // The lengths are 22, 16 and 23, together the 61 bytes consumed, and each start is the one
    // before plus its length: 100, 122, 138. The last sentence has no full stop; the end of the
    // paragraph closes it.
    EXPECT_EQ(piece.result, VELT_OK);
    EXPECT_EQ(piece.consumed, 61);
    const std::vector<SentenceRecord> expected = {
        {0, 100, 22, 5, 0x0040, 0},
        {1, 122, 16, 3, 0, 0},
        {2, 138, 23, 4, 0x0020, 0},
    };
    EXPECT_EQ(Records(), expected);
    // The piece ended a paragraph, not the document, so the engine still takes text.
    EXPECT_EQ(engine_->State(), EngineState::Reading);
}

TEST_F(Intake, APieceOfKindZeroLeavesItsCutSentenceForTheNextPiece) {
    // The caller sends the cut sentence again at the position where the consumed count stopped.
    Piece piece = Feed("Мы пришли. Лес был", 0, kPieceMoreFollows);
    EXPECT_EQ(piece.result, VELT_OK);
    // The first sentence has 10 bytes and the blank after it makes 11. That blank is consumed but
    // belongs to no record: the next piece begins at 11 with the sentence itself. Within one piece
    // the blank would start the following record.
    EXPECT_EQ(piece.consumed, 11);
    piece = Feed("Лес был зелен. Итак", 11, kPieceMoreFollows);
    EXPECT_EQ(piece.result, VELT_OK);
    EXPECT_EQ(piece.consumed, 15);
    // The position is the sum of the consumed counts so far, 11 and 15.
    piece = Feed("Итак", 26, 4); // a piece cut short ends its paragraph as kind 1 does
    EXPECT_EQ(piece.result, VELT_OK);
    EXPECT_EQ(piece.consumed, 4);
    const std::vector<SentenceRecord> expected = {
        {0, 0, 10, 2, 0, 0},
        {1, 11, 14, 3, 0, 0},
        {2, 26, 4, 1, 0x0040, 0},
    };
    EXPECT_EQ(Records(), expected);
}

TEST_F(Intake, ASentenceEndAtTheEndOfAPieceOfKindZeroWaitsForTheNextPiece) {
    // "зелен." may be "зелен.ru" or go on with an abbreviation: only the next piece tells.
    for (const char* text : {"Мы пришли. Лес был зелен.", "Мы пришли. Лес был зелен.  "}) {
        SCOPED_TRACE(text);
        const Piece piece = Feed(text, 0, kPieceMoreFollows);
        EXPECT_EQ(piece.result, VELT_OK);
        // Only the first sentence and its blank are taken. Blanks after the last full stop do not
        // settle the matter, so both texts give the same count.
        EXPECT_EQ(piece.consumed, 11);
    }
    // The two pieces were fed at the same position and nothing removes records between them, so
    // the first sentence is there twice.
    EXPECT_EQ(Records().size(), 2u) << "the first sentence, once for each piece";
}

TEST_F(Intake, APieceWithoutASentenceEndTakesNothingUntilItsParagraphEnds) {
    Piece piece = Feed("Мы пришли в лес", 40, kPieceMoreFollows);
    EXPECT_EQ(piece.result, VELT_OK);
    // A count of 0 with VELT_OK means that the caller has to send the same text again with more
    // after it. Nothing has been recorded, so the second call at position 40 makes no duplicate.
    EXPECT_EQ(piece.consumed, 0);
    EXPECT_TRUE(Records().empty());
    piece = Feed("Мы пришли в лес", 40, kPieceParagraphEnd);
    EXPECT_EQ(piece.consumed, 15);
    EXPECT_EQ(Records(), (std::vector<SentenceRecord>{{0, 40, 15, 4, 0, 0}}));
}

TEST_F(Intake, TheLastPieceCompletesTheTextAndItsCounts) {
    ASSERT_EQ(Feed("Итак, мы пришли. ", 0, kPieceParagraphEnd).result, VELT_OK);
    // The first piece has 17 bytes, so this one starts at 17. It has 14 bytes of sentence and two
    // blanks, all consumed, because nothing can follow to claim them.
    const Piece piece = Feed("Лес был зелен.  ", 17, kPieceDocumentEnd);
    EXPECT_EQ(piece.result, VELT_OK);
    EXPECT_EQ(piece.consumed, 16);
    EXPECT_EQ(engine_->State(), EngineState::TextComplete);
    const DocStats stats = Stats();
    EXPECT_EQ(stats.sentences, 2);
    EXPECT_EQ(stats.words, 6);
    // 17 and 16 bytes: the blanks between the sentences and at the end count as characters.
    EXPECT_EQ(stats.characters, 33);
    EXPECT_EQ(Records().size(), 2u);
    // Nothing more comes in.
    uint16_t consumed = 9;
    // The 9 set before the call shows that a refused call still writes the consumed count, as 0.
    EXPECT_EQ(engine_->ProcessBuffer("x", 33, 1, 0, &consumed, kPieceDocumentEnd),
              VELT_E_NOT_AVAILABLE);
    EXPECT_EQ(consumed, 0);
}

TEST_F(Intake, AnEmptyTextIsComplete) {
    const Piece piece = Feed("", 250, kPieceDocumentEnd);
    EXPECT_EQ(piece.result, VELT_OK);
    EXPECT_EQ(piece.consumed, 0);
    EXPECT_EQ(engine_->State(), EngineState::TextComplete);
    const DocStats stats = Stats();
    EXPECT_EQ(stats.sentences, 0);
    EXPECT_EQ(stats.words, 0);
    // The character count is the position where the text ends, not the number of bytes fed: an
    // empty piece at 250 gives 250.
    EXPECT_EQ(stats.characters, 250);
    EXPECT_EQ(engine_->SentenceFileName()[0], '\0') << "no sentence, no file";
}

// Each text with a cue is fed both as a heading and as plain text, so the pairs differ only in the
// flags that the heading drops.
TEST_F(Intake, AHeadingKeepsItsCuesButNotItsOpenEndOrJoin) {
    struct Case {
        const char* text;
        uint16_t heading;
        uint16_t flags;
    };
    const Case cases[] = {
        {"Итак:", 0, 0x0040 | OpenEnd},    {"Итак:", 1, 0x0040 | Heading},
        {"Однако мы пришли.", 1, Heading}, {"Однако мы пришли.", 0, JoinPrevious},
        {"Мы пришли,", 0, OpenEnd},
    };
    int32_t position = 0;
    std::vector<SentenceRecord> expected;
    for (const Case& c : cases) {
        const Piece piece = Feed(c.text, position, kPieceParagraphEnd, c.heading);
        ASSERT_EQ(piece.result, VELT_OK) << c.text;
        // No text here ends in blanks, so the consumed count is also the record's length. The word
        // count is put as 0 on both sides, as the flags are what is tested.
        expected.push_back({int32_t(expected.size()), position, piece.consumed, 0, c.flags, 0});
        position += piece.consumed;
    }
    std::vector<SentenceRecord> records = Records();
    ASSERT_EQ(records.size(), expected.size());
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(cases[i].text);
        records[i].words = 0;
        EXPECT_EQ(records[i], expected[i]);
    }
}

TEST_F(Intake, TheHostsDashesAreDashesAndItsEllipsisIsNot) {
    // "[и] - *" matches a dash between и and a word.
    struct Case {
        const char* name;
        std::string mark;
        uint16_t flags;
    };
    const Case cases[] = {{"151", "\x97", 0x0100},
                          {"152", "\x98", 0x0100},
                          {"a hyphen", "-", 0x0100},
                          {"133", "\x85", 0},
                          {"two hyphens", "--", 0}};
    int32_t position = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mark is added as a raw byte after the text around it has been converted. Code page
        // 1251 has no character at 0x98, so no conversion could produce that case.
        const std::string text = Cp1251("Он пришёл, и ") + c.mark + Cp1251(" как всегда.");
        uint16_t consumed = 0;
        ASSERT_EQ(engine_->ProcessBuffer(text.c_str(), position, uint16_t(text.size()), 0,
                                         &consumed, kPieceParagraphEnd),
                  VELT_OK);
        EXPECT_EQ(consumed, text.size());
        position += consumed;
        ASSERT_FALSE(Records().empty());
        // The cases write into one engine and their records pile up, so only the last one belongs
        // to this case.
        EXPECT_EQ(Records().back().flags, c.flags);
    }
}

TEST_F(Intake, ASentenceFileThatCannotBeMadeOrWrittenFailsThePiece) {
    // From the given file step on, every later one fails too. Each round makes its own engine,
    // since after the failure nothing but Terminate is left to do with it.
    for (int64_t failAt : {1, 2, 3}) {
        SCOPED_TRACE(failAt);
        CVELT_AutoSummary* engine = nullptr;
        ASSERT_EQ(CreateCVELT_AutoSummary(nullptr, &engine), VELT_OK);
        ASSERT_EQ(engine->Init(nullptr), VELT_OK);
        ASSERT_EQ(engine->OpenMdt(path_.c_str()), VELT_OK);
        const std::string text = Cp1251("Мы пришли. Лес был зелен.");
        uint16_t consumed = 0;
        tagVELTErrorCode result;
        {
            // The faults end with these braces, so Terminate runs with working file steps and can
            // remove what was made.
            velt::test::ArmedFaults armed(faultseam::Seam::File, failAt, true);
            result = engine->ProcessBuffer(text.c_str(), 0, uint16_t(text.size()), 0, &consumed,
                                           kPieceParagraphEnd);
        }
        EXPECT_EQ(result, VELT_E_NOT_AVAILABLE);
        EXPECT_EQ(engine->State(), EngineState::Reading) << "the caller can only terminate";
        // The name is copied before Terminate, because the file is looked for afterwards. It may
        // be empty, when the failure came before there was a file.
        const std::string name = engine->SentenceFileName();
        EXPECT_EQ(engine->Terminate(), VELT_OK);
        if (!name.empty()) {
            EXPECT_FALSE(IsExistingFile(name.c_str()));
        }
        engine->Release();
    }
}

TEST_F(Intake, TerminateRemovesTheTemporaryFiles) {
    ASSERT_EQ(Feed("Мы пришли. Лес был зелен.", 0, kPieceDocumentEnd).result, VELT_OK);
    // The names are copied while the engine still has them. The files must exist first, or their
    // absence after Terminate would prove nothing.
    const std::string names[] = {engine_->SentenceFileName(), engine_->OccurrenceFileName()};
    for (const std::string& name : names) {
        ASSERT_FALSE(name.empty());
        EXPECT_TRUE(IsExistingFile(name.c_str()));
    }
    EXPECT_EQ(engine_->Terminate(), VELT_OK);
    for (const std::string& name : names)
        EXPECT_FALSE(IsExistingFile(name.c_str())) << name;
}

TEST_F(Intake, AnExclusionTakesItsWordsOutOfTheOccurrencesOnly) {
    ASSERT_EQ(
        Feed("Таким образом мы победили. Мы пришли таким путём.", 0, kPieceDocumentEnd).result,
        VELT_OK);
    std::vector<storekit::Bytes> records;
    ASSERT_TRUE(storekit::ReadAll(engine_->KeyWordStore(), "ssll", 0, &records));
    std::vector<std::string> forms;
    for (const storekit::Bytes& r : records) {
        const char* word = reinterpret_cast<const char*>(r.data());
        // The second string of the record starts after the first one's zero, so an entry reads as
        // word, slash, pattern.
        forms.push_back(velt::test::RusUtf8(word) + "/" + (word + std::strlen(word) + 1));
    }
    // "Таким образом" is a stock phrase; "таким" alone is an ordinary word (ё is read as е).
    const std::vector<std::string> expected = {"мы/1",    "мы/",    "победили/",
                                               "пришли/", "путем/", "таким/"};
    // Eight words came in and six occurrences are left, as both words of the phrase are missing.
    // The two uses of one word stay apart by their pattern: "1" for the one that begins its
    // sentence, which sorts before the other.
    EXPECT_EQ(forms, expected);
    EXPECT_EQ(Records().size(), 2u);
    EXPECT_EQ(Records()[0].words, 4) << "the sentence keeps its word count";
}

} // namespace
} // namespace summarytest
