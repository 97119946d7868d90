// The sentence analysis over the real grammar dictionary: sentence bounds of a paragraph of
// Russian text, and words with their readings and unit classes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engines/grammar/gram_exports.h"
#include "engines/grammar/gram_grammar.h"
#include "engines/grammar/gram_sentence.h"
#include "engines/grammar/gram_wordaccess.h"
#include "engines/grammar/tests/gram_sentence_fixture.h"

namespace velt::gram {
namespace {

class RealSentences : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = GramSlots();
        if (!std::filesystem::exists(RugramPath()))
            GTEST_SKIP() << RugramPath() << " is not built (./build.sh dict)";
        // The sentence analysis alone, whatever phases the tests before this one registered.
        GramSlots() = GramSlotTable{};
        RegisterSentenceAnalysis();
        ASSERT_NO_FATAL_FAILURE(OpenRealGrammar(names_, &handle_));
        object_ = LookUpHandle(handle_);
    }
    void TearDown() override {
        if (object_) {
            EXPECT_EQ(GramCloseMdt(handle_), 0);
            EXPECT_EQ(GramTerminate(handle_, nullptr), 0);
        }
        GramSlots() = saved_;
    }
    struct Sentence {
        uint16_t start, length, next, status, answer;
    };
    std::vector<Sentence> Sentences(const std::string& text, uint16_t mode = 4) {
        std::vector<Sentence> out;
        uint16_t start = 0;
        while (start < text.size() && out.size() < 50) {
            GramTextBlock block{static_cast<uint16_t>(text.size()), start, 1, text.c_str()};
            GramCheckOptions options{{0, 0, 0, 1}};
            GramCheckResult result{};
            const uint16_t answer = GramCheck(handle_, mode, &options, &block, &result);
            out.push_back({result.start, result.length, result.next, result.status, answer});
            if (answer == 5 || result.next == 0) break;
            start = static_cast<uint16_t>(start + result.next);
        }
        return out;
    }

    // The sentence analysis of the text (UTF-8), which stays in text_ while its words are read.
    const GramWorkspace& Analyse(const char* utf8) {
        text_ = Cp1251(utf8);
        GramTextBlock block{static_cast<uint16_t>(text_.size()), 0, 1, text_.c_str()};
        GramAnalysisResult result{};
        EXPECT_EQ(object_->AnalyseSentence(&block, &result), 0) << utf8;
        return object_->Workspace();
    }

    GramSlotTable saved_;
    std::string text_;
    uint16_t handle_ = 0;
    CVELT_Grammar* object_ = nullptr;
    char names_[6 * 40] = {};
};

const char* const kParagraph =
    "В 1837 г. А. С. Пушкин написал «Капитанскую дочку» — повесть о бунте. Ёлка стояла "
    "у окна, т. е. в углу. Мы купили хлеб, молоко и т. д. Цена 3.14 рубля выросла "
    "10.05.2010 вдвое! Кто-нибудь пришёл?";

TEST_F(RealSentences, ParagraphBoundsAsTheScannerDecidesThem) {
    const std::string text = Cp1251(kParagraph);
    const std::vector<Sentence> got = Sentences(text);
    // "г." and the initials do not end the first sentence, "т. е." not the second; "и т. д."
    // before a capital is read as the abbreviation inside the third.
    const Sentence expected[] = {
        {0, 69, 70, 0, 0}, {70, 33, 34, 0, 0}, {104, 72, 73, 0, 0}, {177, 18, 18, 0, 0}};
    ASSERT_EQ(got.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(got[i].start, expected[i].start) << i;
        EXPECT_EQ(got[i].length, expected[i].length) << i;
        EXPECT_EQ(got[i].next, expected[i].next) << i;
        EXPECT_EQ(got[i].status, 0) << i;
        EXPECT_EQ(got[i].answer, 0) << i;
    }
    EXPECT_EQ(text.substr(got[1].start, got[1].length),
              Cp1251("Ёлка стояла у окна, т. е. в углу."));
    // The end of the text.
    GramTextBlock block{static_cast<uint16_t>(text.size()), static_cast<uint16_t>(text.size()), 1,
                        text.c_str()};
    GramCheckOptions options{{0, 0, 0, 1}};
    GramCheckResult result{};
    EXPECT_EQ(GramCheck(handle_, 4, &options, &block, &result), 5);
}

TEST_F(RealSentences, WordsWithTheirReadingsAndUnitClasses) {
    const std::string words = Cp1251(
        "стол стали кто-нибудь северо-восток полдома пол-лимона км москва сТол iPhone'ом 12 А.");
    GramTextBlock block{static_cast<uint16_t>(words.size()), 0, 1, words.c_str()};
    GramAnalysisResult result{};
    ASSERT_EQ(object_->AnalyseSentence(&block, &result), 0);
    ASSERT_EQ(result.wordCount, 12u);
    ASSERT_EQ(object_->Store().count, 12); // the words are the hits
    struct Expected {
        int16_t unitClass;
        uint32_t state;
        std::vector<std::pair<int32_t, const char*>> readings; // some of them
    };
    const Expected expected[] = {
        {1, 1, {{2, "стол"}}},
        {1, 1, {{1010, "стать"}, {12, "сталь"}}}, // verb and noun
        {1, 1, {{540, "кто-нибудь"}}},            // stored whole: mode 0
        {1, 1, {{15, "северо-восток"}}},
        {1, 1, {{190, "полдома"}}},
        {1, 1, {{2, "лимон"}}},   // after "пол-"
        {1, 1, {{154, "км"}}},    // lower case, as ru.lex stores it
        {4, 1, {{26, "Москва"}}}, // a proper name in lower case keeps its readings
        {3, 2, {}},               // a capital inside
        {kUnitLatinCaseEnding, 0, {}},
        {-4, 2, {}},
        {-2, 2, {}},
    };
    for (uint16_t i = 0; i < 12; ++i) {
        GramWordInfo info{};
        ASSERT_EQ(object_->GetWordInfo(i, &info), 0) << i;
        EXPECT_EQ(static_cast<int16_t>(info.unitClass), expected[i].unitClass) << i;
        EXPECT_EQ(info.state, expected[i].state) << i;
        for (const auto& [code, form] : expected[i].readings) {
            bool found = false;
            for (int k = 0; k < info.firstCount + info.secondCount && k < 20; ++k)
                found |= info.readings[k].code == code && Cp1251(form) == info.readings[k].form;
            EXPECT_TRUE(found) << i << " " << code;
        }
    }
    GramWordInfo info{};
    EXPECT_EQ(object_->GetWordInfo(12, &info), kGramBadIndex);
}

TEST_F(RealSentences, FolkShortFormsAndInvariableFirstParts) {
    // The folk short forms the morphology's rules read carry their comparison byte: masculine and
    // neuter dative and feminine accusative for "белу" (and its mark 0x80), "синю".
    const GramWorkspace& ws = Analyse("по белу свету синю морю");
    ASSERT_EQ(ws.wordCount, 5);
    const auto folk = [&](int w) -> const SentenceReading* {
        for (int r = 0; r < ws.words[w].readingCount; ++r)
            if (ws.readings[ws.words[w].firstReading + r].form.group == 1)
                return &ws.readings[ws.words[w].firstReading + r];
        return nullptr;
    };
    ASSERT_NE(folk(1), nullptr);
    EXPECT_EQ(folk(1)->comparison, 7);
    EXPECT_EQ(folk(1)->flags, 0x80);
    ASSERT_NE(folk(3), nullptr);
    EXPECT_EQ(folk(3)->comparison, 7);
    EXPECT_EQ(folk(4), nullptr);
    // A first part the dictionary marks invariable ("NEIZM-") agrees in its normal form with the
    // second part in any case; another noun does not.
    ASSERT_EQ(Analyse("фитнес-клуба вагон-ресторана").wordCount, 2);
    EXPECT_EQ(ws.words[0].unitClass, 1);
    EXPECT_EQ(ws.words[1].unitClass, 12);
}

TEST_F(RealSentences, AnIntensifiedRepetitionWantsAComparative) {
    // Look-up mode 7 takes adjectives whose paradigm has form 17: «деревянный» has none.
    const GramWorkspace& ws = Analyse("добрый-предобрый деревянный-предеревянный");
    ASSERT_EQ(ws.wordCount, 2);
    EXPECT_EQ(ws.words[0].unitClass, 1);
    EXPECT_EQ(ws.words[0].lookUpFlags & 0x0F, 7);
    EXPECT_EQ(ws.words[1].unitClass, 2);
}

std::string RealWords(int count) {
    static const char* const kWords[] = {"мама", "мыла", "раму", "и", "пела", "песню"};
    std::string out;
    for (int i = 0; i < count; ++i)
        out += std::string(i ? " " : "") + kWords[i % 6];
    return Cp1251(out + ".");
}

TEST_F(RealSentences, LongSentencesAndTheLengthRule) {
    const auto check = [&](const std::string& text, uint16_t* status) {
        GramTextBlock block{static_cast<uint16_t>(text.size()), 0, 1, text.c_str()};
        GramCheckOptions options{{0, 0, 0, 1}};
        GramCheckResult result{};
        const uint16_t answer = GramCheck(handle_, 1, &options, &block, &result);
        *status = result.status;
        return std::make_pair(answer, result.classCounts[1]);
    };
    uint16_t status = 0;
    // 61 words: the sentence stops at the sixtieth, status 1 and one class-2 error.
    auto got = check(RealWords(61), &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(got.second, 1);
    // 52 words: too long for rule set 0 (45), not for set 2 (55).
    ASSERT_EQ(GramUseOptions(handle_, 0, nullptr), 0);
    got = check(RealWords(52), &status);
    EXPECT_EQ(got.second, 1);
    EXPECT_EQ(status, 2);
    ASSERT_EQ(GramUseOptions(handle_, 2, nullptr), 0);
    got = check(RealWords(52), &status);
    EXPECT_EQ(got.second, 0);
    EXPECT_EQ(status, 0);
}

} // namespace
} // namespace velt::gram
