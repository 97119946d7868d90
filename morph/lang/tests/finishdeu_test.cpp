// The German check of split readings: each part's additional-information record must allow the
// part as a word of its own, and a hyphen joins nouns and adjectives only.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "morph/analysis.h"
#include "morph/lang/addinfo.h"
#include "morph/lang/enumwfdeu.h"
#include "testsupport/deu_fixture.h"
#include "morph/tests/raw_items.h"

namespace velt::test {
namespace {

// Additional information whose records with an "RR" entry are the given references: kind 3
// answers 54 for them (the entry exists, no room asked), 63 for every other.
class FakeStandAlone : public CVELT_AddInfo {
public:
    using CVELT_AddInfo::CVELT_AddInfo;
    std::set<int32_t> standing;
    std::vector<int32_t> asked;
    tagVELTErrorCode Lookup(int32_t reference, int32_t kind, void*, uint64_t* size) override {
        asked.push_back(reference);
        if (size) *size = 0;
        if (kind != 3) return VELT_E_NO_INFORMATION;
        return standing.count(reference) ? VELT_E_BUFFER_TOO_SMALL : VELT_E_NO_INFORMATION;
    }

protected:
    ~FakeStandAlone() = default;
};

const std::vector<std::string> kJoiners = {"-"};

RawSegment Seg(const char* written, _VELT_Article article, int32_t record = -1) {
    RawSegment s;
    s.written = DeuText(written);
    s.article = article;
    s.article.addInfoIndex = record;
    s.text = DeuText(written);
    return s;
}

class FinishDeuTest : public DeuMorfTest {
protected:
    void SetUp() override {
        DeuMorfTest::SetUp();
        ASSERT_EQ(NewComponent(&addInfo_, nullptr), VELT_OK);
        addInfo_->standing = {10, 20};
    }
    void TearDown() override {
        ReleaseAndClear(&addInfo_);
        DeuMorfTest::TearDown();
    }
    // EnumForms for the word, as an analysis begins, with the fake as additional information.
    void Begin(const char* word, uint32_t flags = 0) {
        CVELT_IEnum* enumerator = nullptr;
        ASSERT_EQ(morf_->EnumForms(DeuText(word).c_str(), flags, &enumerator), VELT_OK);
        ASSERT_NE(enumerator, nullptr);
        enumerator->Release(); // the morphology keeps its own reference
        ASSERT_EQ(morf_->SetRuleComponent(CVELT_MorfDeu::kKeptAddInfo, addInfo_), VELT_OK);
    }
    bool Kept(const std::vector<tagAnalysisItem>& raw) {
        std::vector<tagAnalysisItem> out(raw.size() + 1);
        int32_t capacity = static_cast<int32_t>(out.size());
        EXPECT_EQ(morf_->FinishAnalysis(raw.data(), static_cast<int32_t>(raw.size()), out.data(),
                                        &capacity),
                  VELT_OK);
        return capacity > 0;
    }
    FakeStandAlone* addInfo_ = nullptr;
};

const _VELT_Article kHaus = DeuArticle("haus", {0, 0, 0, 4});
const _VELT_Article kTuer = DeuArticle("tuer", {0, 0, 0, 2});
const _VELT_Article kRot = DeuArticle("rot", {300});
const _VELT_Article kMachen = DeuArticle("mach", {160});
const _VELT_Article kIn = DeuArticle("in", {470});

TEST_F(FinishDeuTest, AHyphenJoinsNounsAndAdjectivesOnly) {
    Begin("haus-tuer");
    const struct {
        const char* name;
        _VELT_Article left, right;
        bool kept;
    } kCases[] = {
        {"noun and noun", kHaus, kTuer, true},       {"adjective and noun", kRot, kTuer, true},
        {"noun and verb", kHaus, kMachen, false},    {"verb and noun", kMachen, kTuer, false},
        {"preposition and noun", kIn, kHaus, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Kept(RawItems(morf_, {Seg("a", c.left), Seg("b", c.right)}, {1}, kJoiners)),
                  c.kept);
    }
    // A single word passes to the base; a joint of another joiner is refused.
    EXPECT_TRUE(Kept(RawItems(morf_, {Seg("haus", kHaus)}, {}, kJoiners)));
    EXPECT_FALSE(Kept(RawItems(morf_, {Seg("a", kHaus), Seg("b", kTuer)}, {2}, {"-", "."})));
}

TEST_F(FinishDeuTest, AThirdJointHasNoJoinCodeAndIsRefused) {
    Begin("a-b-c-d");
    const auto raw =
        RawItems(morf_, {Seg("a", kHaus), Seg("b", kTuer), Seg("c", kHaus)}, {1, 1}, kJoiners);
    EXPECT_TRUE(Kept(raw));
    const auto four =
        RawItems(morf_, {Seg("a", kHaus), Seg("b", kTuer), Seg("c", kHaus), Seg("d", kTuer)},
                 {1, 1, 1}, kJoiners);
    EXPECT_FALSE(Kept(four));
}

TEST_F(FinishDeuTest, APartWhoseRecordLacksRRIsRefusedUnlessTheRulesAreRelaxed) {
    const struct {
        const char* name;
        int32_t left, right;
        uint32_t flags;
        bool kept;
    } kCases[] = {
        {"both with RR", 10, 20, 0, true},
        {"no records", -1, -1, 0, true},
        {"left without RR", 30, 20, 0, false},
        {"right without RR", 10, 30, 0, false},
        {"without RR, relaxed", 30, 30, VELT_QUERY_RELAXED_COMPOUND, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Begin("haus-tuer", c.flags);
        EXPECT_EQ(Kept(RawItems(morf_, {Seg("haus", kHaus, c.left), Seg("tuer", kTuer, c.right)},
                                {1}, kJoiners)),
                  c.kept);
    }
    // A single word without RR is refused too.
    Begin("haus");
    EXPECT_FALSE(Kept(RawItems(morf_, {Seg("haus", kHaus, 30)}, {}, kJoiners)));
}

TEST_F(FinishDeuTest, WithoutAnEarlierEnumFormsNoReadingIsKept) {
    const auto raw = RawItems(morf_, {Seg("haus", kHaus)}, {}, kJoiners);
    std::vector<tagAnalysisItem> out(4);
    int32_t capacity = 4;
    ASSERT_EQ(morf_->FinishAnalysis(raw.data(), 3, out.data(), &capacity), VELT_OK);
    EXPECT_EQ(capacity, 0);
}

TEST_F(FinishDeuTest, ItemNumbersOutsideTheItemsAnswerFifty) {
    Begin("haus-tuer");
    std::vector<tagAnalysisItem> raw =
        RawItems(morf_, {Seg("haus", kHaus), Seg("tuer", kTuer)}, {1}, kJoiners);
    std::vector<tagAnalysisItem> out(8);
    for (const int which : {0, 1}) {
        std::vector<tagAnalysisItem> bad = raw;
        if (which == 0)
            bad[0].article.classes[1] = 9; // a segment pattern item past the five
        else
            bad[3].article.classes[0] = 0; // a stem item numbered 0
        int32_t capacity = 8;
        EXPECT_EQ(morf_->FinishAnalysis(bad.data(), 5, out.data(), &capacity), VELT_E_BAD_ARGUMENT)
            << which;
        EXPECT_EQ(capacity, 0);
    }
}

TEST_F(FinishDeuTest, EnumFormsKeepsTheLastEnumeratorAndSplitsAtHyphens) {
    CVELT_IEnum* first = nullptr;
    ASSERT_EQ(morf_->EnumForms(DeuText("haus-tuer").c_str(), 0, &first), VELT_OK);
    EXPECT_EQ(morf_->RuleComponent(CVELT_MorfDeu::kKeptEnumerator), first);
    // Its splits: the whole word, then the two parts joined by joiner 1.
    std::vector<size_t> counts;
    for (int guard = 0; guard < 10; ++guard) {
        tagAnalysisItem items[8] = {};
        uint64_t n = 8;
        if (first->Next(items, &n) != VELT_OK) break;
        counts.push_back(static_cast<size_t>(n));
        if (n == 5) {
            EXPECT_EQ(items[0].pieceNumbers[0], 1);
        }
    }
    EXPECT_EQ(counts, (std::vector<size_t>{3, 5}));
    // A word of 64 letters: the creator's 50, the kept enumerator stays.
    CVELT_IEnum* failed = reinterpret_cast<CVELT_IEnum*>(1);
    EXPECT_EQ(morf_->EnumForms(std::string(64, 'a').c_str(), 0, &failed), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(failed, nullptr);
    EXPECT_EQ(morf_->RuleComponent(CVELT_MorfDeu::kKeptEnumerator), first);
    first->Release();
}

} // namespace
} // namespace velt::test
