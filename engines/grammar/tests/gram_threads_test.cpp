// Several threads on one handle: a host fault, but one the library survives. Four threads
// each check the same sentences 10,000 times on one handle over the real grammar dictionary;
// each export holds the handle's lock, so every answer is the one a single thread gets.
#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engines/grammar/tests/gram_sentence_fixture.h"
#include "testsupport/threadrun.h"

namespace velt::gram {
namespace {

struct Answer {
    uint16_t code;
    GramCheckResult result;
    bool operator==(const Answer& other) const {
        return code == other.code && std::memcmp(&result, &other.result, sizeof result) == 0;
    }
};

Answer CheckOnce(uint16_t handle, const std::string& text) {
    GramTextBlock block{static_cast<uint16_t>(text.size()), 0, 1, text.c_str()};
    GramCheckOptions options{{0, 0, 1, 1}};
    Answer answer{};
    answer.code = GramCheck(handle, 1, &options, &block, &answer.result);
    return answer;
}

TEST(GramThreads, FourThreadsOnOneHandleGetTheAnswersOfOne) {
    if (!std::filesystem::exists(RugramPath())) GTEST_SKIP() << "rugram.lex is not built";
    char names[6 * 40];
    uint16_t handle = 0;
    ASSERT_NO_FATAL_FAILURE(OpenRealGrammar(names, &handle));
    const std::array<std::string, 4> texts = {
        Cp1251("москва большая."),
        Cp1251("Дом большой."),
        Cp1251("Он пришёл во-время."),
        Cp1251("доМ стоит."),
    };
    std::array<Answer, 4> alone{};
    for (size_t i = 0; i < texts.size(); ++i)
        alone[i] = CheckOnce(handle, texts[i]);
    const int wrong = test::CountFailedOnThreads(4, 10000, [&](size_t t, size_t call) {
        const size_t i = (call + t) % texts.size();
        return CheckOnce(handle, texts[i]) == alone[i];
    });
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(GramTerminate(handle, nullptr), 0);
}

} // namespace
} // namespace velt::gram
