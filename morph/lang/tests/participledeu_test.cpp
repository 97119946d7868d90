// The German participles as adjectives over invented verb paradigms: a strong verb "sing" whose
// base form's stem alternation "in*" becomes "un*" in its past participle (form 20, prefix
// "ge"), and a weak verb "mach" (forms 14 and 15).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/cyr_fixture.h"
#include "testsupport/deu_fixture.h"

namespace velt::test {
namespace {

constexpr int kVerbForms = 21;

// Verb endings: 0 "en", 14 "end", 15 "t", 19 "end", 20 "en"; the others missing.
MorfEntryDesc DeuTestVerbs() {
    MorfEntryDesc verbs;
    verbs.endings = {
        DeuRow(kVerbForms, {{0, "en"}, {14, "end"}, {15, "t"}, {19, "end"}, {20, "en"}})};
    verbs.alternations = {"", "in*", "un*"};
    std::vector<uint8_t> plain(kVerbForms, 0), strong(kVerbForms, 1);
    strong[20] = 2;
    verbs.alternationRows = {plain, strong};
    return verbs;
}

// Prefix row 0: "ge" in forms 15 and 20; row 1: "-" in every form (no participles).
MorfEntryDesc DeuTestPrefixes() {
    MorfEntryDesc prefixes;
    prefixes.endings = {std::vector<std::string>(kVerbForms, ""),
                        std::vector<std::string>(kVerbForms, "")};
    prefixes.alternations = {"", "ge", "-"};
    std::vector<uint8_t> ge(kVerbForms, 0), none(kVerbForms, 2);
    ge[15] = ge[20] = 1;
    prefixes.alternationRows = {ge, none};
    return prefixes;
}

class DeuParticipleTest : public LanguageMorfTest<CVELT_MorfDeu> {
protected:
    void SetUp() override {
        std::vector<LexGroup> groups = DeuTestGroups();
        for (int g : {VELT_DEU_STRONG_VERB, VELT_DEU_WEAK_VERB}) {
            groups[static_cast<size_t>(g)].flags = VELT_GF_PREFIX_TABLE;
            groups[static_cast<size_t>(g)].entry = DeuTestVerbs();
        }
        DeuLexBuilder builder;
        builder.SetGroups(groups);
        MorfWriter morf = builder.Paradigms();
        morf.AddPrefixTable(0, 2, 0, DeuTestPrefixes()).AddPrefixTable(0, 2, 0, DeuTestPrefixes());
        Make(CreateCharDeu, kDeuLangId, CreateFactoryMorfDeu, morf.Build());
    }
    std::vector<std::string> Extra(_VELT_Article verb, int32_t capacity = 4,
                                   tagVELTErrorCode expected = VELT_OK, int32_t count = -1) {
        std::vector<std::string> out;
        for (const _VELT_Article& a : ExtraArticlesOf(morf_, verb, capacity, expected, count))
            out.push_back(DescribeArticle(a, [](const std::string& s) { return s; }));
        return out;
    }
    // The reading of the word as the participle `code` of the verb: its text and form, or "".
    std::string Match(const char* word, uint32_t code, _VELT_Article verb, int32_t capacity = 1,
                      tagVELTErrorCode expected = VELT_OK) {
        tagAnalysisItem item = {};
        item.article = verb;
        tagAnalysisItem out[2] = {};
        int32_t count = capacity;
        EXPECT_EQ(morf_->AnalyseSpecialForm(word, code, &item, out, &count, 0), expected) << word;
        if (count == 0 || capacity == 0) return "";
        EXPECT_EQ(count, 1);
        EXPECT_EQ(out[0].article.classes[0], VELT_DEU_PARTICIPLE_CLASS);
        EXPECT_EQ(out[0].article.addInfoIndex, -1);
        return std::string(out[0].text) + " &" + std::to_string(out[0].article.formNumber) +
               " of " + std::to_string(out[0].parent);
    }
};

TEST_F(DeuParticipleTest, ParticipleArticlesOfStrongAndWeakVerbs) {
    EXPECT_EQ(Extra(DeuArticle("sing", {100, 1, 0, 0})),
              (std::vector<std::string>{"singend $ 302 0 0 &19", "gesungen $ 302 0 0 &20"}));
    EXPECT_EQ(Extra(DeuArticle("mach", {150, 0, 0, 0})),
              (std::vector<std::string>{"machend $ 302 0 0 &14", "gemacht $ 302 0 0 &15"}));
    // Room for one: the first, 54 with the count of both.
    EXPECT_EQ(Extra(DeuArticle("sing", {100, 1, 0, 0}), 1, VELT_E_BUFFER_TOO_SMALL, 2),
              (std::vector<std::string>{"singend $ 302 0 0 &19"}));
    // A prefix row of "-" everywhere, a noun, an adjective: none.
    EXPECT_TRUE(Extra(DeuArticle("sing", {100, 1, 0, 1}), 4, VELT_OK, 0).empty());
    EXPECT_TRUE(Extra(DeuArticle("haus", {0, 0, 0, 0}), 4, VELT_OK, 0).empty());
    EXPECT_TRUE(Extra(DeuArticle("gross", {300}), 4, VELT_OK, 0).empty());
}

TEST_F(DeuParticipleTest, WordsReadAsParticiples) {
    // The stored stem of the past participle: stem alternation and prefix of form 20.
    const _VELT_Article sung = DeuArticle("gesung", {100, 1, 20, 0});
    const _VELT_Article making = DeuArticle("mach", {150, 0, 14, 0});
    const uint32_t past = 2 << 1 | 2 << 6; // strong verbs' second participle, "en" kept
    const struct {
        const char* word;
        uint32_t code;
        _VELT_Article verb;
        const char* reading;
    } kCases[] = {
        {"gesungene", past, sung, "gesungene &1 of 20"},
        {"gesungen", past, sung, "gesungen &0 of 20"},
        {"gesungenem", past, sung, "gesungenem &5 of 20"},
        {"gesungenx", past, sung, ""},            // no adjective ending
        {"gesungeste", past, sung, ""},           // the participle's ending differs
        {"gesungene", 2 << 6, sung, ""},          // selector 0
        {"gesungene", 5 << 1 | 2 << 6, sung, ""}, // past the table
        {"gesungene", 1 << 1 | 2 << 6, sung, ""}, // form 19: another stem alternation
        {"machende", 1 << 4 | 3 << 6, making, "machende &1 of 14"},
        {"machende", 3 << 4 | 3 << 6, making, ""},
        {"gesungene", past, DeuArticle("haus", {0, 0, 0, 0}), ""},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Match(c.word, c.code, c.verb), c.reading) << c.word << " " << c.code;
    EXPECT_EQ(Match("gesungene", past, sung, 0, VELT_E_BUFFER_TOO_SMALL), "");
}

} // namespace
} // namespace velt::test
