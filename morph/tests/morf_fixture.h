// An invented language for the paradigm, case and analysis tests: ASCII letters, a folding
// normalisation and one MORF section with every kind of paradigm group.
//
// Groups (class numbers):
//   0  nouns 1-3, case rule, 4 forms, stem alternations (some with "*" wildcards)
//        row 0: "" "es" "'s" "-"     row 1: "us" "i" "y" "o"     row 2: "-" "en" "ens" "en"
//        alternations 0 "" 1 "f" 2 "v" 3 "*e" 4 "*i" 5 "**o" 6 "*u*" 7 "vvv"
//        stem rows: 0 {0,0,0,0} 1 {1,2,2,2} 2 {3,4,4,3} 3 {5,6,5,6} 4 {1,7,7,7}
//   1  10-11 no endings, case rule
//   2  12    no endings, every form ends with "."
//   3  20-21 verbs with a prefix table, case rule: row 0 "" "ed" "ing", row 1 "" "t" "-"
//        prefix alternations 0 "" 1 "ge" 2 "*" 3 "*zu" 4 "-";
//        prefix rows: 0 {0,1,0} 1 {2,3,2} 2 {4,0,0}
//   4  30    no endings, capital initial by default
//   5  31    names, capital initial by default: "" "s"
//   6  40    long ending: "" "abcdefghij" "-"
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "store/charclass/charclass.h"
#include "morph/morf.h"
#include "testsupport/tables_fixture.h"
#include "store/writers/morfwriter.h"

namespace velt::test {

// English letters whose normalisation (0x1000) folds "y" onto "i", as an accent-removing class
// would fold a marked letter onto its base letter.
class FoldingChar : public CVELT_CharEng {
public:
    using CVELT_CharEng::CVELT_CharEng;
    char* Normalize(const char* source, char* dest, int32_t size, uint32_t flags) override {
        CVELT_CharEng::Normalize(source, dest, size, flags);
        if (dest && size > 0 && (flags & VELT_NORM_BASE_LETTERS))
            for (char* p = dest; *p; ++p)
                if (*p == 'y') *p = 'i';
        return dest;
    }

protected:
    ~FoldingChar() = default;
};

// The base morphology with what a language variant would add: a feature-category table, second
// endings and a look at the room MatchForm is given.
class TestMorf : public CVELT_Morf {
public:
    using CVELT_Morf::CVELT_Morf;

    uint64_t SecondEndingForms(int32_t entry) const override {
        uint64_t forms = 0;
        for (const auto& [key, text] : secondEndings)
            if (std::get<0>(key) == entry && std::get<2>(key) < 64)
                forms |= uint64_t{1} << std::get<2>(key);
        return forms;
    }

    const char* SecondEnding(int32_t entry, int32_t row, int32_t form, const char*,
                             int32_t length) const override {
        const auto found = secondEndings.find({entry, row, form});
        if (found == secondEndings.end() || static_cast<int32_t>(found->second.size()) != length)
            return nullptr;
        return found->second.c_str();
    }

    tagVELTErrorCode MatchForm(tagAnalysisItem* item, tagMatchQuery* query, int32_t start,
                               uint32_t flags, tagMatchRecord* records, int32_t* count) override {
        lastRoom = count ? *count : -1;
        return CVELT_Morf::MatchForm(item, query, start, flags, records, count);
    }

    void SetFeatures(const tagFeatureCategory (&table)[VELT_MORF_FEATURE_CATEGORIES]) {
        std::memcpy(features_, table, sizeof features_);
    }

    std::map<std::tuple<int32_t, int32_t, int32_t>, std::string> secondEndings;
    int32_t lastRoom = -2;

protected:
    ~TestMorf() = default;
};

class TestFactoryMorf : public CVELT_FactoryMorf {
public:
    using CVELT_FactoryMorf::CVELT_FactoryMorf;
    CVELT_IUnknown* CreateObject(CVELT_IUnknown* outer, uint64_t kind) override {
        if (kind != VELT_CID_MORF) return nullptr;
        TestMorf* morf = nullptr;
        // None when out of memory, which the caller checks.
        (void)NewComponent(&morf, outer);
        return morf;
    }

protected:
    ~TestFactoryMorf() = default;
};

inline MorfWriter InventedParadigms() {
    MorfEntryDesc nouns;
    nouns.endings = {{"", "es", "'s", "-"}, {"us", "i", "y", "o"}, {"-", "en", "ens", "en"}};
    nouns.attributes = {5, 6, 7};
    nouns.alternations = {"", "f", "v", "*e", "*i", "**o", "*u*", "vvv"};
    nouns.alternationRows = {{0, 0, 0, 0}, {1, 2, 2, 2}, {3, 4, 4, 3}, {5, 6, 5, 6}, {1, 7, 7, 7}};
    MorfEntryDesc verbs;
    verbs.endings = {{"", "ed", "ing"}, {"", "t", "-"}};
    MorfEntryDesc names;
    names.endings = {{"", "s"}};
    MorfEntryDesc longs;
    longs.endings = {{"", "abcdefghij", "-"}};
    MorfEntryDesc prefixes;
    prefixes.endings = {{"", "", ""}, {"", "", ""}, {"", "", ""}};
    prefixes.alternations = {"", "ge", "*", "*zu", "-"};
    prefixes.alternationRows = {{0, 1, 0}, {2, 3, 2}, {4, 0, 0}};
    MorfWriter writer;
    writer.SetLangId(1033)
        .AddGroup(1, 3, VELT_GF_CASE_RULE, nouns)
        .AddGroup(10, 2, VELT_GF_NO_ENDINGS | VELT_GF_CASE_RULE, MorfEntryDesc::None())
        .AddGroup(12, 1, VELT_GF_NO_ENDINGS | VELT_GF_FINAL_DOT, MorfEntryDesc::None())
        .AddGroup(20, 2, VELT_GF_PREFIX_TABLE | VELT_GF_CASE_RULE, verbs)
        .AddGroup(30, 1, VELT_GF_NO_ENDINGS | VELT_GF_CAPITAL_DEFAULT, MorfEntryDesc::None())
        .AddGroup(31, 1, VELT_GF_CAPITAL_DEFAULT, names)
        .AddGroup(40, 1, 0, longs)
        .AddPrefixTable(0, 3, 0, prefixes);
    return writer;
}

// Group numbers of the invented section.
inline constexpr int16_t kNouns = 0;
inline constexpr int16_t kPlain = 1;
inline constexpr int16_t kDotted = 2;
inline constexpr int16_t kVerbs = 3;
inline constexpr int16_t kNames = 4;
inline constexpr int16_t kNameNouns = 5;
inline constexpr int16_t kLongs = 6;

// A morphology over the invented section.
class MorfFixture : public ::testing::Test {
protected:
    void SetUp() override {
        live_ = VeltLiveReferences();
        ASSERT_EQ(NewComponent(&charClass_, nullptr, static_cast<uint16_t>(1033)), VELT_OK);
        language_ = FakeLanguage::Make(charClass_);
        CVELT_IFactory* made = nullptr;
        ASSERT_EQ(NewFactory<TestFactoryMorf>(nullptr, &made, language_), VELT_OK);
        factory_ = static_cast<TestFactoryMorf*>(made);
        ASSERT_EQ(CreateOver(factory_, InventedParadigms().Build(), VELT_CID_MORF, &morf_, "MORF"),
                  VELT_OK);
        ASSERT_NE(morf_, nullptr);
    }
    void TearDown() override {
        ReleaseAndClear(&morf_);
        ReleaseAndClear(&factory_);
        ReleaseAndClear(&language_);
        ReleaseAndClear(&charClass_);
        EXPECT_EQ(VeltLiveReferences(), live_);
    }

    static _VELT_Article Article(const char* notation) {
        _VELT_Article article;
        EXPECT_EQ(ParseArticle(&article, notation), VELT_OK) << notation;
        return article;
    }

    static std::vector<std::string> Texts(const tagVELT_Forms& forms) {
        std::vector<std::string> texts;
        for (int16_t f = 0; f < forms.count; ++f)
            texts.push_back(forms.forms[f] ? forms.forms[f] : "<unset>");
        return texts;
    }

    // The forms of an article, or the error code as text.
    std::vector<std::string> Forms(const char* notation) {
        _VELT_Article article = Article(notation);
        tagVELT_Forms forms;
        const tagVELTErrorCode result = morf_->GetForms(&article, &forms);
        if (result != VELT_OK) return {"error " + std::to_string(result)};
        return Texts(forms);
    }
    std::vector<std::string> CasedForms(_VELT_Article article) {
        tagVELT_Forms forms;
        const tagVELTErrorCode result = morf_->GetCasedForms(&article, &forms);
        if (result != VELT_OK) return {"error " + std::to_string(result)};
        return Texts(forms);
    }

    int32_t live_ = 0;
    FoldingChar* charClass_ = nullptr;
    FakeLanguage* language_ = nullptr;
    TestFactoryMorf* factory_ = nullptr;
    TestMorf* morf_ = nullptr;
};

} // namespace velt::test
