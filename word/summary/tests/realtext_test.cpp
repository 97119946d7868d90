// The summary engine end to end over rugram.lex and real Russian prose (the Debian New
// Maintainers' Guide, see testsupport/summarytext.h): the sentence bounds are the grammar
// checker's, the counts add up, sentences with cues carry the flags gists.txt gives them, and the
// temporary files go at Terminate. Skipped when ./build.sh dict has not made the files.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <set>
#include <tuple>

#include "engines/grammar/gram_tables.h"
#include "word/summary/keywords.h"
#include "word/summary/lemmafinder.h"
#include "testsupport/summarytext.h"
#include "word/summary/tests/summaryengine.h"

namespace {

using summarytest::ReadSentenceFile;
using velt::test::Cp1251;

class RealText : public ::testing::Test {
protected:
    void SetUp() override {
        dictionary_ = realtext::FileOf("VELT_RUGRAM_LEX", VELT_RUGRAM_LEX_DEFAULT);
        text_ = realtext::FileOf("VELT_SUMMARY_TEXT", VELT_SUMMARY_TEXT_DEFAULT);
        for (const std::string& path : {dictionary_, text_}) {
            if (!std::filesystem::exists(path)) {
                GTEST_SKIP() << path << " is not there (./build.sh dict)";
            }
        }
        paragraphs_ = realtext::ReadParagraphs(text_);
        ASSERT_GT(paragraphs_.size(), 500u);
    }
    std::string dictionary_, text_;
    std::vector<std::string> paragraphs_;
    int cues_[3] = {}; // sentences that begin with однако, hold например, begin with поэтому
};

// Whether the sentence's text has the word (1251, lower case) as a whole word, or begins with it.
bool HasWord(std::string text, const std::string& word, bool first) {
    LowerAnsiText(text.data());
    const size_t start = text.find_first_not_of(' ');
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const auto letter = [](char c) { return uint8_t(c) >= 0xC0 || std::isalnum(uint8_t(c)); };
        const bool before = at == 0 || !letter(text[at - 1]);
        const bool after = at + word.size() >= text.size() || !letter(text[at + word.size()]);
        if (before && after && (!first || at == start)) return true;
    }
    return false;
}

TEST_F(RealText, TheMaintainersGuideGoesInWithTheCheckersSentences) {
    CVELT_AutoSummary* engine = nullptr;
    ASSERT_EQ(CreateCVELT_AutoSummary(nullptr, &engine), VELT_OK);
    ASSERT_EQ(engine->Init(nullptr), VELT_OK);
    ASSERT_EQ(engine->OpenMdt(dictionary_.c_str()), VELT_OK);
    const realtext::Fed fed = realtext::FeedDocument(engine, paragraphs_);
    ASSERT_EQ(fed.result, VELT_OK);
    ASSERT_EQ(engine->State(), EngineState::TextComplete);
    const std::vector<SentenceRecord> records = ReadSentenceFile(engine->SentenceFileName());
    DocStats stats{};
    ASSERT_EQ(engine->GetDocStats(&stats), VELT_OK);
    int32_t words = 0;
    for (const SentenceRecord& r : records)
        words += r.words;
    EXPECT_EQ(stats.sentences, int32_t(records.size()));
    EXPECT_EQ(stats.words, words);
    EXPECT_EQ(stats.characters, fed.characters - 1) << "the last paragraph has no end mark";
    EXPECT_GT(words, 20000);

    // The bounds: per paragraph, the ends of the sentences with words as the checker finds
    // them (paragraphs longer than one piece are cut where the checker's are not).
    uint16_t handle = 0;
    ASSERT_TRUE(realtext::OpenChecker(dictionary_, &handle));
    size_t record = 0;
    int32_t position = 0;
    size_t compared = 0;
    for (const std::string& paragraph : paragraphs_) {
        std::vector<uint32_t> mine;
        while (record < records.size() &&
               records[record].start < position + int32_t(paragraph.size())) {
            mine.push_back(uint32_t(records[record].start + records[record].length - position));
            EXPECT_GE(records[record].start, position);
            ++record;
        }
        if (paragraph.size() <= 4096) {
            std::vector<uint32_t> checker;
            for (const realtext::CheckedSentence& s :
                 realtext::CheckerSentences(handle, paragraph)) {
                if (s.words > 0) checker.push_back(s.end);
            }
            EXPECT_EQ(mine, checker) << paragraph.substr(0, 80);
            compared += checker.size();
        }
        // The cues of the sentences of this paragraph.
        for (size_t r = record - mine.size(); r < record; ++r) {
            const SentenceRecord& s = records[r];
            const std::string text = paragraph.substr(size_t(s.start - position), s.length);
            if (HasWord(text, Cp1251("однако"), true)) {
                EXPECT_TRUE(s.flags & JoinPrevious) << text;
                ++cues_[0];
            }
            if (HasWord(text, Cp1251("например"), false)) {
                EXPECT_TRUE(s.flags & 0x0100) << text;
                ++cues_[1];
            }
            if (HasWord(text, Cp1251("поэтому"), true)) {
                EXPECT_TRUE(s.flags & JoinPrevious) << text;
                ++cues_[2];
            }
        }
        position += int32_t(paragraph.size()) + 1;
    }
    EXPECT_EQ(record, records.size());
    EXPECT_GT(compared, records.size() * 9 / 10);
    for (int found : cues_)
        EXPECT_GT(found, 0);
    (void)GramCloseMdt(handle);
    (void)GramTerminate(handle, nullptr);

    // The key words' store spilled to a file; everything goes at Terminate.
    const std::string files[] = {engine->SentenceFileName(), engine->OccurrenceFileName(),
                                 engine->KeyWordStore()->fileName};
    for (const std::string& file : files)
        EXPECT_TRUE(IsExistingFile(file.c_str())) << file;
    EXPECT_EQ(engine->Terminate(), VELT_OK);
    for (const std::string& file : files)
        EXPECT_FALSE(IsExistingFile(file.c_str())) << file;
    engine->Release();
}

TEST_F(RealText, ShorterPiecesGiveTheSameSentences) {
    // Pieces of 250 characters cut many sentences; the reader sends each again with the next
    // piece, so a paragraph's records are those of the whole paragraph. Compared where the
    // finder's own search stays in one chunk of the working text (paragraphs of at most 1760
    // characters) and no sentence is as long as a piece (one would be cut short, as kind 4 says).
    constexpr size_t kShortPiece = 250;
    std::vector<SentenceRecord> runs[2];
    for (size_t i = 0; i < 2; ++i) {
        CVELT_AutoSummary* engine = nullptr;
        ASSERT_EQ(CreateCVELT_AutoSummary(nullptr, &engine), VELT_OK);
        ASSERT_EQ(engine->Init(nullptr), VELT_OK);
        ASSERT_EQ(engine->OpenMdt(dictionary_.c_str()), VELT_OK);
        const realtext::Fed fed =
            realtext::FeedDocument(engine, paragraphs_, 1, i ? kShortPiece : 4096);
        ASSERT_EQ(fed.result, VELT_OK);
        runs[i] = ReadSentenceFile(engine->SentenceFileName());
        EXPECT_EQ(engine->Terminate(), VELT_OK);
        engine->Release();
    }
    using Sentence = std::tuple<int32_t, uint16_t, uint16_t>; // end, words, flags
    size_t at[2] = {0, 0};
    int32_t position = 0;
    int cutParagraphs = 0;
    for (const std::string& paragraph : paragraphs_) {
        const int32_t end = position + int32_t(paragraph.size());
        std::vector<Sentence> sentences[2];
        bool longSentence = false;
        for (int i = 0; i < 2; ++i) {
            for (; at[i] < runs[i].size() && runs[i][at[i]].start < end; ++at[i]) {
                const SentenceRecord& r = runs[i][at[i]];
                sentences[i].emplace_back(r.start + r.length, r.words, r.flags);
                longSentence = longSentence || r.length >= kShortPiece;
            }
        }
        if (paragraph.size() <= 1760 && !longSentence) {
            EXPECT_EQ(sentences[0], sentences[1]) << paragraph.substr(0, 80);
            if (paragraph.size() > kShortPiece) ++cutParagraphs;
        }
        position = end + 1;
    }
    EXPECT_GT(cutParagraphs, 10);
}

TEST_F(RealText, ASentenceTheAnalysisRefusesIsSkippedAndTheNextTaken) {
    // The word analysis holds 150 readings a sentence: 59 times «все» (pronoun, adjective,
    // particle, each in several cases) is more, so the sentence is refused. It is skipped with
    // its blank and the next one is taken. (The small dictionary has no word of so many
    // readings, and a token of any length is one unit the analysis takes.)
    std::string many;
    for (int i = 0; i < 59; ++i)
        many += i ? " все" : "Все";
    CVELT_AutoSummary* engine = nullptr;
    ASSERT_EQ(CreateCVELT_AutoSummary(nullptr, &engine), VELT_OK);
    ASSERT_EQ(engine->Init(nullptr), VELT_OK);
    ASSERT_EQ(engine->OpenMdt(dictionary_.c_str()), VELT_OK);
    const auto feed = [&](const std::string& utf8, int32_t position, int16_t kind) {
        const std::string text = Cp1251(utf8);
        uint16_t consumed = 0;
        const tagVELTErrorCode result = engine->ProcessBuffer(
            text.c_str(), position, uint16_t(text.size()), 0, &consumed, kind);
        EXPECT_EQ(result, VELT_OK) << utf8;
        return consumed;
    };
    // 11 + 235 + 2 + 14 characters.
    EXPECT_EQ(feed("Мы пришли. " + many + ". Лес был зелен.", 7, kPieceParagraphEnd), 262);
    using Fields = std::tuple<int32_t, int32_t, uint16_t, uint16_t, uint16_t>;
    std::vector<Fields> records;
    for (const SentenceRecord& r : ReadSentenceFile(engine->SentenceFileName()))
        records.emplace_back(r.number, r.start, r.length, r.words, r.flags);
    EXPECT_EQ(records, (std::vector<Fields>{{0, 7, 10, 2, 0}, {1, 7 + 248, 14, 3, 0}}));
    // A skipped last sentence still ends the text.
    EXPECT_EQ(feed("Лес был зелен. " + many + ".", 269, kPieceDocumentEnd), 251);
    EXPECT_EQ(engine->State(), EngineState::TextComplete);
    EXPECT_EQ(ReadSentenceFile(engine->SentenceFileName()).size(), 3u);
    EXPECT_EQ(engine->Terminate(), VELT_OK);
    engine->Release();
}

} // namespace

namespace {

// The current-position cues of gists.txt that lower a sentence's weight.
constexpr uint16_t kCueExample = 0x0100;  // например, к примеру: -20000
constexpr uint16_t kCueSetApart = 0x0400; // "Пример: ..." : -1000000

// 1251 text into 866 as the engine holds it.
std::string Cp866(const std::string& ansi) {
    std::string out = ansi;
    for (char& c : out) {
        const uint8_t b = uint8_t(c);
        if (b >= 0x80) c = char(velt::gram::kCp1251ToCp866[b - 0x80]);
    }
    return out;
}

TEST_F(RealText, KeyWordsAreLemmasAndEachLevelHoldsTheIntakesSentences) {
    CVELT_AutoSummary* engine = nullptr;
    ASSERT_EQ(CreateCVELT_AutoSummary(nullptr, &engine), VELT_OK);
    ASSERT_EQ(engine->Init(nullptr), VELT_OK);
    ASSERT_EQ(engine->OpenMdt(dictionary_.c_str()), VELT_OK);
    ASSERT_EQ(realtext::FeedDocument(engine, paragraphs_).result, VELT_OK);
    const std::vector<SentenceRecord> sentences = ReadSentenceFile(engine->SentenceFileName());
    ASSERT_GT(sentences.size(), 1000u);
    char list[321];
    ASSERT_EQ(engine->GetKeyWords(10, 1, list, sizeof list), VELT_OK);
    std::vector<std::string> words;
    for (const char* p = list; *p != '\0'; p += std::strlen(p) + 1)
        words.emplace_back(p);
    ASSERT_EQ(words.size(), 10u);
    // Each is the normal form of its own reading, and none is a word tagged as naming no topic.
    void* grammar = nullptr;
    ASSERT_EQ(engine->QueryInterface(kIidGrammarDictionary, &grammar), VELT_OK);
    LemmaCandidate candidates[kMaxLemmaCandidates];
    char texts[kCandidateTextSize];
    for (const std::string& word : words) {
        const std::string own = Cp866(word);
        const uint32_t found = FindLemmaCandidates(grammar, own.c_str(), kCaseLower, 4, candidates,
                                                   texts, sizeof texts);
        bool itself = false;
        for (uint32_t i = 0; i < found; ++i)
            itself =
                itself || (candidates[i].letter != 0 && own == candidates[i].text &&
                           candidates[i].weight > 0 && std::strchr("nj", candidates[i].letter));
        EXPECT_TRUE(itself);
        // (в, с, к and о are also read as the nouns naming the letters.)
        for (const char* stop : {"время", "раз", "случай", "образ", "часть", "в", "с", "к", "о"})
            EXPECT_NE(word, Cp1251(stop));
    }
    static_cast<velt::gram::CVELT_GrammarDic*>(grammar)->Release();

    uint8_t grade = 0;
    ASSERT_EQ(engine->CreateSummary(25, 0, 3, &grade), VELT_OK);
    std::set<std::pair<int32_t, uint16_t>> known;
    for (const SentenceRecord& s : sentences)
        known.insert({s.start, s.length});
    size_t previous = 0;
    for (uint8_t level : {10, 25, 101}) {
        std::vector<SummaryRecord> records;
        SummaryRecord piece[64];
        uint32_t count = 0;
        int32_t end = 0;
        while (end == 0) {
            ASSERT_EQ(engine->GetSummary(0, level, piece, sizeof piece, &count, &end), VELT_OK);
            records.insert(records.end(), piece, piece + count);
        }
        EXPECT_GT(records.size(), previous) << int(level);
        for (size_t i = 0; i < records.size(); ++i) {
            EXPECT_TRUE(known.count({records[i].start, records[i].length})) << int(level);
            if (i > 0) {
                EXPECT_GE(records[i].start, records[i - 1].start + records[i - 1].length);
            }
        }
        if (level == 101) {
            // The whole text but the sentences whose cues make their weight negative: "Пример:"
            // (-1000000) always, an example's "например" (-20000) over a low key-word score.
            std::set<int32_t> held;
            for (const SummaryRecord& r : records)
                held.insert(r.start);
            size_t examples = 0, examplesHeld = 0;
            for (const SentenceRecord& s : sentences) {
                const bool example = s.flags & kCueExample, apart = s.flags & kCueSetApart;
                examples += example;
                examplesHeld += example && held.count(s.start);
                if (apart) {
                    EXPECT_FALSE(held.count(s.start)) << s.number;
                } else if (!example) {
                    EXPECT_TRUE(held.count(s.start)) << s.number;
                }
            }
            EXPECT_GT(examplesHeld, 0u) << "a strong sentence survives its example cue";
            EXPECT_LT(examplesHeld, examples);
        }
        previous = records.size();
    }
    EXPECT_EQ(engine->Terminate(), VELT_OK);
    engine->Release();
}

} // namespace
