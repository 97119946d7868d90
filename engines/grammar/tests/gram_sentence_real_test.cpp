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
        if (!std::filesystem::exists(RugramPath()))
            GTEST_SKIP() << RugramPath() << " is not built (./build.sh dict)";
        RegisterSentenceAnalysis();
        GramProcessAttach();
        const GramHostChars host = {183, 15, 172, 45, 151, 150, 133, 0, 13, 13};
        ASSERT_EQ(GramInit(&handle_, &host, nullptr, nullptr), 0);
        uint16_t language = 1049;
        ASSERT_EQ(GramOpenMdt(handle_, RugramPath().c_str(), &language, 0, nullptr), 0);
        object_ = LookUpHandle(handle_);
    }
    void TearDown() override {
        if (object_) {
            EXPECT_EQ(GramCloseMdt(handle_), 0);
            EXPECT_EQ(GramTerminate(handle_, nullptr), 0);
        }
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

    uint16_t handle_ = 0;
    CVELT_Grammar* object_ = nullptr;
};

TEST_F(RealSentences, Dump) {
    const std::string text = Cp1251(
        "В 1837 г. А. С. Пушкин написал «Капитанскую дочку» — повесть о бунте. Ёлка стояла "
        "у окна, т. е. в углу. Мы купили хлеб, молоко и т. д. Цена 3.14 рубля выросла "
        "10.05.2010 вдвое! Кто-нибудь пришёл?");
    for (const Sentence& s : Sentences(text))
        std::printf("%u %u %u %u %u [%s]\n", s.start, s.length, s.next, s.status, s.answer,
                    text.substr(s.start, s.length).c_str());
    GramTextBlock block{static_cast<uint16_t>(text.size()), 0, 1, text.c_str()};
    GramAnalysisResult result{};
    std::printf("analyse %d\n", object_->AnalyseSentence(&block, &result));
    std::printf("words %u\n", result.wordCount);
    const std::string words = Cp1251(
        "стол стали кто-нибудь северо-восток полдома пол-лимона км москва сТол iPhone'ом 12 А. г.");
    GramTextBlock wb{static_cast<uint16_t>(words.size()), 0, 1, words.c_str()};
    std::printf("analyse %d ", object_->AnalyseSentence(&wb, &result));
    std::printf("words %u store %u\n", result.wordCount, object_->Store().count);
    for (uint16_t i = 0; i < result.wordCount; ++i) {
        GramWordInfo info{};
        const int32_t code = object_->GetWordInfo(i, &info);
        std::printf("%u: code %d start %u len %u state %u counts %u %u class %d |", i, code,
                    info.start, info.length, info.state, info.firstCount, info.secondCount,
                    static_cast<int16_t>(info.unitClass));
        for (int k = 0; k < info.firstCount + info.secondCount && k < 20; ++k)
            std::printf(" %d:%s", info.readings[k].code, info.readings[k].form);
        std::printf("\n");
    }
}

} // namespace
} // namespace velt::gram
