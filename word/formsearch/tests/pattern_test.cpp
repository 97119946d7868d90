// The wildcard pattern over a forms list, and the hit comparison.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "store/charclass/charclass.h"
#include "store/charclass/charrus.h"
#include "store/writers/ruslex.h"
#include "word/formsearch/findreplace.h"
#include "word/formsearch/formmatch.h"
#include "word/formsearch/tests/support/formtest.h"

namespace {

using formtest::Cp;
using velt::test::RusText;

// Calls BuildFormPattern and FindFormOfHit directly, with no engine or search run between. Both
// take the forms as one NUL-separated list in the internal code, while patterns and hits are in
// code page 1251, so the helpers convert in both directions.
class PatternTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CreateCharRus(nullptr, &chars_, 1049), VELT_OK); }
    void TearDown() override { ReleaseAndClear(&chars_); }

    // The NUL-separated list of the forms (UTF-8) in the internal code.
    static std::string List(const std::vector<std::string>& forms) {
        std::string list;
        // The last form gets its NUL too, and list.size() counts it. An empty form adds a lone NUL
        // and still takes up an index.
        for (const std::string& form : forms)
            list += RusText(form) + '\0';
        return list;
    }
    // The pattern in code page 1251, as the document's find gets it.
    std::string Pattern(const std::string& list, bool matchCase, int32_t* result = nullptr) {
        char internal[kFindPatternSize];
        const int32_t built =
            BuildFormPattern(chars_, list.data(), static_cast<uint32_t>(list.size()), matchCase,
                             internal, sizeof internal);
        if (result) *result = built;
        // A refused list and an empty pattern look the same to the caller; pass result to tell
        // them apart.
        if (built != 0) return {};
        char out[kFindPatternSize];
        chars_->FromInternalText(internal, out, sizeof out);
        return out;
    }

    CVELT_IChar* chars_ = nullptr;
};

TEST_F(PatternTest, GroupsAndThePlainPrefix) {
    const struct {
        std::vector<std::string> forms;
        bool matchCase;
        const char* expected;
    } rows[] = {
        {{"кот", "кота", "коту"}, true, "кот"},
        {{"кот", "кота", "коту"}, false, "кот"},
        {{"лев", "льва", "льву"}, true, "<л[еь]в*>"},
        {{"лев", "льва", "льву"}, false, "<[лЛ][еЕьЬ][вВ]*>"},
        {{"дом"}, true, "дом"},
        {{"ёж"}, true, "<еж*>"},
        {{"да"}, false, "<[дД][аА]*>"},
        {{"идти", "шел", "шла", "шли"}, false, "<[иИшШ][дДеЕлЛ][тТлЛаАиИ]*>"},
        {{"Дом", "дома"}, true, "<[Дд]ом*>"},
        {{"Дом", "дома"}, false, "дом"},
    };
    // Groups run only as far as the shortest form: идти, шел, шла, шли give three, the second
    // holding д, е and л in order of first appearance. Where the first three letters agree, as in
    // кот, кота, коту, the plain prefix is enough; да and ёж are too short for that and get the
    // bracketed kind.
    for (const auto& row : rows) {
        EXPECT_EQ(Pattern(List(row.forms), row.matchCase), Cp(row.expected))
            << row.forms[0] << (row.matchCase ? " case" : "");
    }
    int32_t result = 0;
    EXPECT_EQ(Pattern(std::string(), false, &result), "");
    EXPECT_EQ(result, 50);
    // The explicit length keeps both NULs: a list of two empty forms is refused just like no list
    // at all.
    EXPECT_EQ(Pattern(std::string("\0\0", 2), false, &result), "");
    EXPECT_EQ(result, 50);
}

TEST_F(PatternTest, ForbiddingFormsEndTheirPatternWithinTheBufferAndStillFindEachForm) {
    // Sixty forms of forty letters, every position a different mix: the groups would need far
    // more than 499 characters.
    const std::string letters = "абвгдежзийклмнопрстуфхцчшщъыьэюя";
    std::vector<std::string> forms;
    std::string text;
    for (int f = 0; f < 60; ++f) {
        std::string form;
        for (int p = 0; p < 40; ++p) {
            // Both 7 and 13 are odd, so each position runs through all 32 letters as f grows: form
            // 0 begins а, н and form 1 з, ф. Full groups would take 34 characters each, 1360 for
            // forty positions, even without the second case. From f = 32 the forms repeat, which
            // the set of hits below absorbs.
            const size_t letter = static_cast<size_t>((f * 7 + p * 13) % 32);
            form += letters.substr(letter * 2, 2); // two UTF-8 bytes per Cyrillic letter
        }
        forms.push_back(form);
        text += form + " x ";
    }
    for (bool matchCase : {false, true}) {
        const std::string pattern = Pattern(List(forms), matchCase);
        ASSERT_FALSE(pattern.empty());
        EXPECT_LT(pattern.size(), 500u);
        EXPECT_EQ(pattern.front(), '<');
        // The closing "*>" shows that the pattern stopped at a whole group and was not cut inside
        // a bracket.
        EXPECT_EQ(pattern.substr(pattern.size() - 2), "*>");
        // Every form is a candidate of the document's find.
        formtest::TextHost host(Cp(text));
        std::set<std::string> found;
        char hit[kHostHitBufferSize];
        int32_t start = 0, end = 0;
        while (formtest::TextHost::Find(pattern.c_str(), hit, &start, &end, 1) == 0)
            found.insert(hit);
        for (const std::string& form : forms)
            EXPECT_TRUE(found.count(Cp(form))) << form;
        EXPECT_FALSE(found.count("x"));
    }
}

TEST_F(PatternTest, AHitIsAcceptedOnlyAsOneOfTheForms) {
    // The empty form in the middle counts, so коту has index 3, yet an empty hit must not match
    // it.
    const std::string list = List({"кот", "кота", "", "коту"});
    const struct {
        const char* hit;
        bool matchCase;
        int32_t index;
    } rows[] = {
        {"кота", false, 1},    {"КОТА", false, 1}, {"КОТА", true, -1}, {"коту", true, 3},
        {"котами", false, -1}, {"ко", false, -1},  {"", false, -1},
    };
    for (const auto& row : rows) {
        char hit[kHostHitBufferSize] = {};
        const std::string text = Cp(row.hit);
        // copy writes no terminator; the zeroed buffer supplies it.
        text.copy(hit, text.size());
        EXPECT_EQ(FindFormOfHit(chars_, hit, sizeof hit, list.data(),
                                static_cast<uint32_t>(list.size()), row.matchCase, nullptr),
                  row.index)
            << row.hit;
    }
    // A hit that fills the whole buffer, cut by its terminator: passed over by its length.
    char full[kHostHitBufferSize];
    std::memset(full, '\xE0', sizeof full);
    EXPECT_EQ(FindFormOfHit(chars_, full, sizeof full, list.data(),
                            static_cast<uint32_t>(list.size()), false, nullptr),
              -1);
}

} // namespace
