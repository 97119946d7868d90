// The Italian word-form enumerator: the sequences of answers it gives per split (the base's,
// then the variants), its saved answer, and its classifiers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/faultseam.h"
#include "morph/enumsave.h"
#include "morph/lang/enumwfita.h"
#include "testsupport/ita_fixture.h"
#include "testsupport/faultseam.h"

namespace velt::test {
namespace {

// An answer as text: per segment its stem text with "<leading,trailing>" when it has affixes,
// the joiner number between segments, and "*" for a stem the variants marked.
std::string Render(const tagAnalysisItem* items, uint64_t count) {
    const tagAnalysisItem& whole = items[0];
    std::string text;
    for (int k = 0; k < whole.article.classCount; ++k) {
        const int s = whole.article.classes[k] & 0xFF;
        if (s < 1 || static_cast<uint64_t>(s) > count) return "bad";
        const tagAnalysisItem& segment = items[s - 1];
        const int t = segment.article.classes[0] & 0xFF;
        if (t < 1 || static_cast<uint64_t>(t) > count) return "bad";
        const tagAnalysisItem& stem = items[t - 1];
        if (k > 0) text += " " + std::to_string(whole.pieceNumbers[k - 1] * (k < 3)) + " ";
        text += stem.text;
        if (segment.categories & (VELT_PART_OPENER | VELT_PART_CLOSER))
            text += "<" + std::to_string(segment.pieceNumbers[0]) + "," +
                    std::to_string(segment.pieceNumbers[1]) + ">";
        if (stem.readingBits & VELT_ITA_VARIANT) text += "*";
    }
    return text;
}

class EnumItaTest : public ItaMorfTest {
protected:
    void TearDown() override {
        ReleaseAndClear(&enum_);
        ItaMorfTest::TearDown();
    }
    void Open(const char* word) {
        ReleaseAndClear(&enum_);
        ASSERT_EQ(morf_->EnumForms(ItaText(word).c_str(), 0, &enum_), VELT_OK);
        ASSERT_NE(enum_, nullptr);
    }
    // The next answer rendered; "end" at 60, "error N" otherwise.
    std::string Next(uint64_t room = VELT_ENUMWF_MAX_ITEMS) {
        tagAnalysisItem items[VELT_ENUMWF_MAX_ITEMS] = {};
        uint64_t count = room;
        const tagVELTErrorCode result = enum_->Next(items, &count);
        if (result == VELT_E_END_OF_DATA) return "end";
        if (result != VELT_OK) return "error " + std::to_string(result);
        std::string text = Render(items, count);
        if (items[0].readingBits & VELT_ITA_VARIANT) text += " !";
        // "vuol" also asks with the word it completes.
        for (uint64_t i = 0; i < count; ++i)
            if (items[i].article.groupIndex == VELT_GROUP_NO_PARADIGM && items[i].article.word[0])
                text += " [" + std::string(items[i].article.word) + "]";
        return text;
    }
    std::vector<std::string> All(const char* word) {
        Open(word);
        std::vector<std::string> answers;
        for (int i = 0; i < 400; ++i) {
            const std::string answer = Next();
            if (answer == "end") break;
            answers.push_back(answer);
        }
        return answers;
    }
    // The answers after the first one equal to `base` up to the next base answer of `length`.
    static std::vector<std::string> After(const std::vector<std::string>& answers,
                                          const std::string& base, size_t length) {
        for (size_t i = 0; i < answers.size(); ++i)
            if (answers[i] == base)
                return {answers.begin() + static_cast<long>(i) + 1,
                        answers.begin() +
                            static_cast<long>(std::min(answers.size(), i + 1 + length))};
        return {"no " + base};
    }

    CVELT_IEnum* enum_ = nullptr;
};

TEST_F(EnumItaTest, VariantSequencesPerSplit) {
    // A word with no Italian peculiarity: each split twice.
    EXPECT_EQ(All("casa"), (std::vector<std::string>{"casa", "casa"}));
    EXPECT_EQ(All("vuol"), (std::vector<std::string>{"vuol", "vuole [vuol]"}));
    // The doubled consonant of an elided imperative: the stem is asked for as da', di'.
    EXPECT_EQ(After(All("dammi"), "m<39,22>", 1), (std::vector<std::string>{"da'<39,22>*"}));
    EXPECT_EQ(After(All("dillo"), "l<42,16>", 1), (std::vector<std::string>{"di'<42,16>*"}));
    // A trailing "gli" after "da": the elided imperative with its leading affix.
    EXPECT_EQ(After(All("dagli"), "da<0,7>", 1), (std::vector<std::string>{"da'<39,7>*"}));
    // "ci", "ne", "ti": the stem, then the stem with "si"; "mi" only the stem.
    EXPECT_EQ(After(All("vederci"), "veder<0,6>", 2),
              (std::vector<std::string>{"veder<0,6>*", "vedersi<0,6>*"}));
    EXPECT_EQ(After(All("vederne"), "veder<0,23>", 2),
              (std::vector<std::string>{"veder<0,23>*", "vedersi<0,23>*"}));
    EXPECT_EQ(After(All("vederti"), "veder<0,35>", 2),
              (std::vector<std::string>{"veder<0,35>*", "vedersi<0,35>*"}));
    const std::vector<std::string> mi = After(All("vedermi"), "veder<0,22>", 2);
    ASSERT_GE(mi.size(), 1u);
    EXPECT_EQ(mi[0], "veder<0,22>*");
    if (mi.size() > 1) {
        EXPECT_NE(mi[1], "vedersi<0,22>*");
    }
    // An accented stem is asked for without its accent.
    EXPECT_EQ(After(All("perchémi"), ItaText("perché") + "<0,22>", 1),
              (std::vector<std::string>{"perche<0,22>*"}));
}

TEST_F(EnumItaTest, ApostropheAndMilaVariants) {
    // The five vowels, then none, after an apostrophe that is no ordinary elision.
    EXPECT_EQ(After(All("buon'amico"), "buon 3 amico", 6),
              (std::vector<std::string>{"buona 7 amico !", "buone 7 amico !", "buoni 7 amico !",
                                        "buono 7 amico !", "buonu 7 amico !", "buon 7 amico !"}));
    // After "dell'" one unchanged variant, then the next split.
    const std::vector<std::string> dell = After(All("dell'hotel"), "dell 3 hotel", 2);
    ASSERT_GE(dell.size(), 1u);
    EXPECT_EQ(dell[0], "dell 3 hotel");
    if (dell.size() > 1) {
        EXPECT_NE(dell[1], "dell 3 hotel");
        EXPECT_EQ(dell[1].find(" 7 "), std::string::npos);
    }
    // Three segments: no vowels.
    const std::vector<std::string> three = After(All("buon'a'mico"), "buon 3 a 3 mico", 2);
    ASSERT_GE(three.size(), 1u);
    EXPECT_EQ(three[0], "buon 3 a 3 mico");
    if (three.size() > 1) {
        EXPECT_NE(three[1], "buon 3 a 3 mico");
    }
    // Before "mila" a final e is é.
    EXPECT_EQ(After(All("ventitremilaquattro"), "ventitre 6 quattro", 1),
              (std::vector<std::string>{ItaText("ventitré") + " 6 quattro"}));
}

TEST_F(EnumItaTest, ResetRoomAndReferences) {
    Open("vuol");
    EXPECT_EQ(Next(), "vuol");
    ASSERT_EQ(enum_->Reset(), VELT_OK);
    EXPECT_EQ(Next(), "vuol"); // the base again, not the variant
    // Too little room for the variant: 54 with the count, then the same variant.
    tagAnalysisItem items[VELT_ENUMWF_MAX_ITEMS] = {};
    uint64_t count = 1;
    EXPECT_EQ(enum_->Next(items, &count), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(Next(), "vuole [vuol]");
    EXPECT_EQ(Next(), "end");

    // A second holder's Release does not cost the first its variants.
    Open("vederci");
    enum_->AddRef();
    enum_->Release();
    std::vector<std::string> answers;
    for (std::string a = Next(); a != "end"; a = Next())
        answers.push_back(a);
    EXPECT_EQ(After(answers, "veder<0,6>", 2),
              (std::vector<std::string>{"veder<0,6>*", "vedersi<0,6>*"}));
}

TEST_F(EnumItaTest, OutOfMemoryWhileSavingGivesNoVariants) {
    Open("casa");
    tagAnalysisItem items[VELT_ENUMWF_MAX_ITEMS] = {};
    uint64_t count = VELT_ENUMWF_MAX_ITEMS;
    {
        ArmedFaults armed(faultseam::Seam::Allocation, 1, true);
        EXPECT_EQ(enum_->Next(items, &count), VELT_E_OUT_OF_MEMORY);
    }
    EXPECT_EQ(Next(), "end");
}

TEST(EnumSaveTest, SaveAndRestoreCheckTheRoom) {
    tagEnumSavedAnswer saved;
    tagAnalysisItem items[3] = {};
    std::strcpy(items[2].text, "abc");
    tagAnalysisItem back[3] = {};
    uint64_t count = 3;
    EXPECT_EQ(RestoreEnumItems(&saved, back, &count), VELT_E_OUT_OF_MEMORY); // nothing saved
    EXPECT_EQ(SaveEnumItems(&saved, nullptr, 3), VELT_E_BAD_ARGUMENT);
    ASSERT_EQ(SaveEnumItems(&saved, items, 3), VELT_OK);
    saved.variant = 4;
    count = 2;
    EXPECT_EQ(RestoreEnumItems(&saved, back, &count), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(count, 3u);
    EXPECT_STREQ(back[2].text, "");
    EXPECT_EQ(saved.variant, 4);
    count = 5;
    ASSERT_EQ(RestoreEnumItems(&saved, back, &count), VELT_OK);
    EXPECT_EQ(count, 3u);
    EXPECT_STREQ(back[2].text, "abc");
    EXPECT_EQ(RestoreEnumItems(&saved, back, nullptr), VELT_E_BAD_ARGUMENT);
    saved.Free();
    EXPECT_EQ(saved.variant, 0);
    EXPECT_EQ(saved.items, nullptr);
}

TEST(EnumItaClassifiers, ElidedPrefixesAndDoubledConsonants) {
    const struct {
        const char* text;
        int32_t kind;
        int answer;
    } kPrefixes[] = {
        {"dell", 3, 1},
        {"l", 3, 1},
        {"un-po'", 1, 1},
        {"ex", 1, 1},
        {"ex", 3, 0},
        {"dell", 1, 0},
        {"buon", 3, 0},
        {"dell", 2, 0},
        {"", 3, 0},
        {"quest", 3, 1},
        {"sta", 3, 0},
        {"mill", 3, 0},
        {"averyverylongtext", 3, 0},
    };
    for (const auto& c : kPrefixes)
        EXPECT_EQ(IsItalianElidedPrefix(c.text, c.kind), c.answer) << c.text << " " << c.kind;
    EXPECT_EQ(IsItalianElidedPrefix(nullptr, 3), 1);
    const std::string longText(200, 'a');
    EXPECT_EQ(IsItalianElidedPrefix(longText.c_str(), 3), 0);
    const struct {
        const char* text;
        int answer;
    } kConsonants[] = {{"c", 1}, {"l", 2},  {"m", 3}, {"t", 4},
                       {"n", 5}, {"cc", 5}, {"", 5},  {"C", 5}};
    for (const auto& c : kConsonants)
        EXPECT_EQ(ClassifyDoubledConsonant(c.text), c.answer) << c.text;
    EXPECT_EQ(ClassifyDoubledConsonant(nullptr), 5);
}

} // namespace
} // namespace velt::test
