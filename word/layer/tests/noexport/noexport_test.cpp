// A program that exports no dispatcher, as any host other than Word: every command answers 5003,
// and the dispatcher is looked for again each time, never cached as missing.
#include <gtest/gtest.h>

#include "word/layer/wbasica.h"

namespace {

TEST(WithoutWordsDispatcher, EveryCallAnswers5003AndLooksAgain) {
    const uint32_t before = WordDispatchLookups();
    WordCommandArgs block;
    InitWordCommandArgs(&block, wordarg::None);
    EXPECT_EQ(CallWordCommandDispatch(72, 2, 0, block.args, nullptr), worderror::NoDispatcher);
    EXPECT_EQ(CallWordCommandDispatch(72, 2, 0, block.args, nullptr), worderror::NoDispatcher);
    EXPECT_EQ(AddWordMacroCommand(1, "Macro", nullptr), worderror::NoDispatcher);
    EXPECT_EQ(WordDispatchLookups() - before, 3u);
}

TEST(WithoutWordsDispatcher, TheObjectIsMadeAndItsCommandsAnswer5003) {
    CVELT_IWordBasic* word = nullptr;
    ASSERT_EQ(CreateWordBasicForVersion(nullptr, &word), VELT_OK);
    ASSERT_NE(word, nullptr);
    uint16_t version = 1, language = 1;
    EXPECT_EQ(word->GetVersion(&version), 0);
    EXPECT_EQ(word->GetLanguage(&language), 0);
    EXPECT_EQ(version, 0);
    EXPECT_EQ(language, 0);
    EXPECT_EQ(word->GetCommandDispatch(), nullptr); // no version: the plain object
    int32_t start = -1;
    EXPECT_EQ(word->GetSelectionStart(&start), worderror::NoDispatcher);
    EXPECT_EQ(start, 0); // the zeroed result record, copied whatever the code
    EXPECT_EQ(word->SetStatusText("x"), worderror::NoDispatcher);
    word->Release();
}

} // namespace
