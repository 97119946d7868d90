// The Portuguese word-form enumerator: the answers it gives per split (the base's, merged where
// a mesoclisis is, then the restored ones), its alternatives and its saved answer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/faultseam.h"
#include "morph/lang/enumwfprt.h"
#include "testsupport/prt_fixture.h"
#include "testsupport/faultseam.h"

namespace velt::test {
namespace {

// An answer as text: per segment its stem text, "<leading,trailing>" and "[pattern]" when it has
// affixes, the joiner number between segments; a merged single segment ends with
// " {joiner,ending code}".
std::string Render(const tagAnalysisItem* items, uint64_t count) {
    const tagAnalysisItem& whole = items[0];
    std::string text;
    for (int k = 0; k < whole.article.classCount; ++k) {
        const int s = whole.article.classes[k] & 0xFF;
        if (s < 1 || static_cast<uint64_t>(s) > count) return "bad";
        const tagAnalysisItem& segment = items[s - 1];
        const int t = segment.article.classes[0] & 0xFF;
        if (t < 1 || static_cast<uint64_t>(t) > count) return "bad";
        if (k > 0) text += " " + std::to_string(whole.pieceNumbers[k - 1] * (k < 3)) + " ";
        text += items[t - 1].text;
        if (segment.categories & (VELT_PART_OPENER | VELT_PART_CLOSER))
            text += "<" + std::to_string(segment.pieceNumbers[0]) + "," +
                    std::to_string(segment.pieceNumbers[1]) + ">[" + segment.article.word + "]";
    }
    if (whole.article.classCount == 1 && whole.pieceNumbers[0])
        text += " {" + std::to_string(whole.pieceNumbers[0]) + "," +
                static_cast<char>(whole.pieceNumbers[1]) + "}";
    return text;
}

class EnumPrtTest : public PrtMorfTest {
protected:
    void TearDown() override {
        ReleaseAndClear(&enum_);
        PrtMorfTest::TearDown();
    }
    void Open(const char* word) {
        ReleaseAndClear(&enum_);
        ASSERT_EQ(morf_->EnumForms(EuroText(word).c_str(), 0, &enum_), VELT_OK);
        ASSERT_NE(enum_, nullptr);
    }
    // The next answer rendered (in UTF-8 terms: the texts are internal code); "end" at 60.
    std::string Next(uint64_t room = VELT_ENUMWF_MAX_ITEMS) {
        tagAnalysisItem items[VELT_ENUMWF_MAX_ITEMS] = {};
        uint64_t count = room;
        const tagVELTErrorCode result = enum_->Next(items, &count);
        if (result == VELT_E_END_OF_DATA) return "end";
        if (result != VELT_OK) return "error " + std::to_string(result);
        return Render(items, count);
    }
    std::vector<std::string> Rest() {
        std::vector<std::string> answers;
        for (int i = 0; i < 2000; ++i) {
            const std::string answer = Next();
            if (answer == "end") break;
            answers.push_back(answer);
        }
        return answers;
    }
    std::vector<std::string> All(const char* word) {
        Open(word);
        return Rest();
    }
    // The answers from the first one equal to `first` on, `length` of them.
    static std::vector<std::string> From(const std::vector<std::string>& answers,
                                         const std::string& first, size_t length) {
        for (size_t i = 0; i < answers.size(); ++i)
            if (answers[i] == first)
                return {answers.begin() + static_cast<long>(i),
                        answers.begin() + static_cast<long>(std::min(answers.size(), i + length))};
        return {"no " + first};
    }

    CVELT_IEnum* enum_ = nullptr;
};

TEST_F(EnumPrtTest, YieldsPerSplit) {
    const std::string lo = "<0,5>[%s-lo]";
    const struct {
        const char* word;
        std::string first;
        std::vector<std::string> answers;
    } kCases[] = {
        // Mesoclisis: merged first (a future form), then the split as the base made it.
        {"dá-lo-ei", "darei {2,-}", {"darei {2,-}", EuroText("dá") + " 2 ei"}},
        {"dir-me-á",
         EuroText("dirá") + " {6,/}",
         {EuroText("dirá") + " {6,/}", "dir 6 " + EuroText("á")}},
        // The letters lost before "-lo": ten alternatives after the plain split, then the next
        // split.
        {"amá-lo",
         EuroText("amá") + lo,
         {EuroText("amá") + lo, EuroText("amá") + lo, EuroText("amás<0,5>[%s%s-lo]"),
          EuroText("amá") + lo, EuroText("amá") + lo, "amar<0,5>[%s%ar-lo]", EuroText("amá") + lo,
          EuroText("amá") + lo, EuroText("amá") + lo, "amaz<0,5>[%s%az-lo]", EuroText("amá") + lo,
          EuroText("amá") + " 1 lo"}},
        {"tem-lo", "tem" + lo, {"tem" + lo, "tens<0,5>[]", "tem" + lo}},
        // The "s" lost before "-nos": one alternative.
        {"vamo-nos", "vamo<0,3>[%s-nos]", {"vamo<0,3>[%s-nos]", "vamos<0,3>[%s%s-nos]"}},
        // Any other pronoun: twice, identically.
        {"fala-me", "fala<0,16>[%s-me]", {"fala<0,16>[%s-me]", "fala<0,16>[%s-me]", "fala 1 me"}},
    };
    for (const auto& c : kCases) {
        const std::vector<std::string> all = All(c.word);
        const std::vector<std::string> got = From(all, c.first, c.answers.size());
        EXPECT_EQ(got, c.answers) << c.word;
    }
}

TEST_F(EnumPrtTest, RestoreRoomResetAndReferences) {
    Open("amá-lo");
    std::string answer;
    while ((answer = Next()) != EuroText("amá<0,5>[%s-lo]") && answer != "end") {
    }
    ASSERT_NE(answer, "end");
    EXPECT_EQ(Next(), EuroText("amá<0,5>[%s-lo]")); // counter 0
    // Too little room for the saved split: 54 with the count, then the same alternative.
    tagAnalysisItem items[VELT_ENUMWF_MAX_ITEMS] = {};
    uint64_t count = 1;
    EXPECT_EQ(enum_->Next(items, &count), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(Next(), EuroText("amás<0,5>[%s%s-lo]"));
    // Reset ends the run: the first split again.
    ASSERT_EQ(enum_->Reset(), VELT_OK);
    EXPECT_EQ(Next(), EuroText("amá-lo"));

    // A second holder's Release does not cost the first its run.
    const std::vector<std::string> whole = All("amá-lo");
    Open("amá-lo");
    enum_->AddRef();
    enum_->Release();
    EXPECT_EQ(Rest(), whole);
}

TEST_F(EnumPrtTest, FailedSaveStartsNoRun) {
    Open("casa");
    tagAnalysisItem items[VELT_ENUMWF_MAX_ITEMS] = {};
    uint64_t count = VELT_ENUMWF_MAX_ITEMS;
    {
        ArmedFaults armed(faultseam::Seam::Allocation, 1, true);
        EXPECT_EQ(enum_->Next(items, &count), VELT_E_OUT_OF_MEMORY);
    }
    EXPECT_EQ(Next(), "end"); // the base again, not a restore of the caller's array
}

TEST_F(EnumPrtTest, MakeVariantCasesAndRoom) {
    CVELT_IEnum* made = nullptr;
    ASSERT_EQ(CreateEnumWFPrt(nullptr, &made, chars_, "x", 0, kPrtInnerList, kPrtLeadingList,
                              kPrtTrailingList),
              VELT_OK);
    auto* e = static_cast<CVELT_EnumWFPrt*>(made);
    const std::string a61(59, 'a'); // with two more letters: 61
    const struct {
        int32_t variant, counter;
        std::string stem;
        int32_t trailing;
        int result;
        std::string after, pattern;
    } kCases[] = {
        {2, 0, "vamo", 3, 1, "vamos", "%s%s-nos"},
        {2, 0, "vam", 3, 0, "vam", ""},
        {2, 0, a61 + "mo", 3, 1, a61 + "mos", "%s%s-nos"}, // 61 letters: 63 fit
        {2, 0, a61 + "amo", 3, 0, a61 + "amo", ""},        // 62 letters: no room
        {3, 0, "tem", 5, 1, "tens", ""},
        {3, 0, "ama", 5, 0, "ama", ""},
        {3, 1, "ama", 5, 1, "amas", "%s%s-lo"},
        {3, 1, EuroText("amá"), 8, 1, EuroText("amás"), "%s%s-las"},
        {3, 1, "pu", 5, 1, "pus", "%s%s-lo"},
        {3, 1, "fiz", 5, 0, "fiz", ""},
        {3, 1, a61 + "aaa", 5, 0, a61 + "aaa", ""}, // 62 + 1 + 1 reaches 64
        {3, 1, a61 + "aa", 5, 1, a61 + "aas", "%s%s-lo"},
        {3, 2, EuroText("pô"), 5, 1, EuroText("pôr"), "%s%r-lo"},
        {3, 2, "parti", 6, 1, "partir", "%s%r-la"},
        {3, 2, EuroText("amá"), 5, 0, EuroText("amá"), ""},
        {3, 3, "condu", 5, 1, "conduz", "%s%z-lo"},
        {3, 4, EuroText("amá"), 5, 1, "amar", "%s%ar-lo"},
        {3, 4, a61 + EuroText("aaá"), 5, 0, a61 + EuroText("aaá"), ""}, // 62 + 2 reaches 64
        {3, 4, a61 + EuroText("aá"), 5, 1, a61 + "aar", "%s%ar-lo"},
        {3, 5, EuroText("partí"), 5, 1, "partir", "%s%ir-lo"},
        {3, 6, EuroText("fazê"), 7, 1, "fazer", "%s%er-los"},
        {3, 6, EuroText("fazé"), 5, 1, "fazer", "%s%er-lo"},
        {3, 7, EuroText("compô"), 5, 1, "compor", "%s%or-lo"},
        {3, 7, EuroText("pô"), 5, 0, EuroText("pô"), ""},
        {3, 8, EuroText("trá"), 5, 1, "traz", "%s%az-lo"},
        {3, 9, EuroText("fê"), 5, 1, "fez", "%s%ez-lo"},
        {3, 9, "fe", 5, 0, "fe", ""},
        {1, 0, "ama", 5, 0, "ama", ""},
        {3, 1, "", 5, 0, "", ""},
    };
    for (const auto& c : kCases) {
        e->SetVariant(c.variant);
        for (int32_t i = 0; i < c.counter; ++i)
            ASSERT_EQ(e->NextVariant(), 1);
        ASSERT_EQ(e->Counter(), c.counter);
        char stem[64] = {};
        std::strncpy(stem, c.stem.c_str(), 63);
        char pattern[64] = {};
        EXPECT_EQ(e->MakeVariant(stem, sizeof stem, pattern, sizeof pattern, c.trailing), c.result)
            << c.variant << "/" << c.counter << " " << c.stem;
        EXPECT_EQ(std::string(stem), c.after) << c.variant << "/" << c.counter << " " << c.stem;
        EXPECT_EQ(std::string(pattern), c.pattern)
            << c.variant << "/" << c.counter << " " << c.stem;
    }
    // The runs' lengths: one alternative for "-nos", ten for "-lo".
    e->SetVariant(2);
    EXPECT_EQ(e->NextVariant(), 0);
    e->SetVariant(3);
    int steps = 0;
    while (e->NextVariant())
        ++steps;
    EXPECT_EQ(steps, 9);
    made->Release();
}

TEST(PrtEnumHelpers, EndingCodesAndItemWords) {
    const struct {
        const char* text;
        char code;
    } kCodes[] = {{"ei", '-'},  {"ás", '.'}, {"á", '/'},   {"emos", '0'},  {"eis", '1'},
                  {"ão", '2'},  {"ia", '3'}, {"ias", '4'}, {"íamos", '5'}, {"íeis", '6'},
                  {"iam", '7'}, {"amos", 0}, {"", 0},      {"e", 0}};
    for (const auto& c : kCodes)
        EXPECT_EQ(PrtEndingCode(EuroText(c.text).c_str()), c.code) << c.text;
    EXPECT_EQ(PrtEndingCode(nullptr), 0);
    tagAnalysisItem item = {};
    EXPECT_EQ(SetItemWord(&item, "%s-lo"), 1);
    EXPECT_STREQ(item.article.word, "%s-lo");
    EXPECT_EQ(item.article.wordLength, 5);
    EXPECT_EQ(SetItemWord(&item, std::string(64, 'a').c_str()), 0);
    EXPECT_STREQ(item.article.word, "%s-lo");
    EXPECT_EQ(SetItemWord(&item, std::string(63, 'a').c_str()), 1);
    EXPECT_EQ(item.article.wordLength, 63);
}

} // namespace
} // namespace velt::test
