// A seeded run of random words, request items and handle arrays through Query: every answer is
// a known code and the result buffer stays well formed (the sanitizers watch the rest).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/morphology/morphlib.h"
#include "store/writers/random.h"
#include "store/writers/scratch.h"
#include "testsupport/spelldict.h"

namespace {

// One engine, one dictionary and one context serve all rounds, so state left behind by an earlier
// query is exercised too. Each round draws a word, items, handles and a request kind, then checks
// the shape of the result and not which readings it holds.
TEST(MorphMutation, RandomQueriesStayWellFormed) {
    velt::test::ScratchDir scratch;
    const std::string file = scratch.file("main.lex");
    ASSERT_TRUE(velt::test::WriteSpellerDictionary(file));
    CVELT_IMorphLib* made = nullptr;
    ASSERT_EQ(CreateMorphInstance(nullptr, VELT_IID_MORPHLIB, &made, 1033, 1033), VELT_OK);
    CVELT_MorphLib* engine = static_cast<CVELT_MorphLib*>(made);
    const std::u16string path(file.begin(), file.end());
    const tagMorphLexDesc desc = {path.c_str(), 0, 1, 0, 0};
    tagMorphLexResult opened = {};
    ASSERT_EQ(engine->OpenDictionary(&desc, &opened), VELT_OK);
    void* context = nullptr;
    ASSERT_EQ(engine->CreateContext(&context), VELT_OK);

    // The fixed seed repeats the same sequence on each run, so the round number in a failure
    // message is enough to find the input again. An added draw shifts all later ones.
    velt::test::Random random(20261217);
    const char16_t alphabet[] = u"walkgreenbtsd.'-\u00e9\u0416\u03b1 ";
    const uint32_t kinds[] = {1, 2, 3, 100, 7};
    int dummy = 0;
    for (int round = 0; round < 400; ++round) {
        std::u16string word;
        const size_t length = random.Below(80);
        // The array size counts the literal's closing zero; subtracting one keeps that zero out of
        // the word.
        for (size_t i = 0; i < length; ++i)
            word += alphabet[random.Below(sizeof alphabet / sizeof alphabet[0] - 1)];
        std::vector<tagMorphRequestItem> items(random.Below(14));
        for (tagMorphRequestItem& item : items)
            item = {static_cast<uint32_t>(random.Below(5)), static_cast<uint32_t>(random.Below(40)),
                    static_cast<uint32_t>(random.Next())};
        std::vector<void*> handles(random.Below(4));
        // The handles mix the open dictionary, null and the address of a local int that is no
        // dictionary, and duplicates can occur.
        for (void*& handle : handles)
            handle = random.OneIn(2) ? opened.handle : (random.OneIn(2) ? nullptr : &dummy);
        // The option is drawn anew in rounds 0, 50 and so on up to 350, eight times in all, and
        // stays set for the rounds between.
        if (round % 50 == 0) {
            ASSERT_EQ(engine->SetOption(0, random.OneIn(2) ? kMorphOptionAllDictionaries : 0),
                      VELT_OK);
        }
        const tagMorphRequest request = {kinds[random.Below(5)], items.data(), items.size()};
        const tagMorphInput input = {word.c_str(),   word.size(),   0, 0,
                                     handles.data(), handles.size()};
        mrb_t out;
        const tagVELTErrorCode code =
            engine->Query(random.OneIn(2) ? context : nullptr, &request, &input, &out);
        ASSERT_TRUE(code == VELT_OK || code == VELT_E_NOT_SUPPORTED) << round << " " << code;
        // These bounds are checked before the code is looked at: even a refused query must leave
        // at least one unit in the string buffer.
        ASSERT_GE(out.stringLength, 1u);
        ASSERT_LE(out.stringLength, out.stringCapacity);
        ASSERT_LE(out.pairCount, out.pairCapacity);
        if (code == VELT_OK) {
            EXPECT_EQ(out.strings[out.stringLength - 1], 0);
            // The last unit closes the whole list and is left out of the count. For "walk" and
            // "walks" the buffer holds 5 + 6 + 1 = 12 units, and the loop meets 2 zeros, one for
            // each result.
            uint64_t strings = 0;
            for (uint64_t i = 0; i + 1 < out.stringLength; ++i)
                strings += out.strings[i] == 0;
            EXPECT_EQ(strings, out.resultCount) << round;
            // The pair list ends with an entry of code 0, which pairCount includes.
            EXPECT_EQ(out.pairs[out.pairCount - 1].code, 0);
        }
    }
    EXPECT_EQ(engine->Release(), 0u);
}

} // namespace
