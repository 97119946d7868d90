// The reader of lt-print's text and the walk over its paths, over small invented transducers.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/lexcore/apertium/attext.h"

namespace velt::lexcore::apertium {
namespace {

// casa (singular and plural), a cycle back from "cas", a multiword with a blank, a word with a
// letter the filter refuses; then, after "--", del as the join of de and el.
constexpr const char* kText = "0\t1\tc\tc\n"
                              "1\t2\ta\ta\n"
                              "2\t3\ts\ts\n"
                              "3\t4\ta\ta\n"
                              "3\t1\tx\tx\n" // closes a cycle: cut
                              "4\t5\t\xCE\xB5\t<n>\t0.5\n"
                              "5\t6\t\xCE\xB5\t<f>\n"
                              "6\t7\t\xCE\xB5\t<sg>\n"
                              "4\t8\ts\t<n>\n"
                              "8\t9\t\xCE\xB5\t<f>\n"
                              "9\t7\t\xCE\xB5\t<pl>\n"
                              "0\t10\t\xC3\xB1\t\xC3\xB1\n" // ñ
                              "10\t7\ta\ta\n"
                              "0\t10\t\xC1\xA1\ta\n" // "a" written overlong: no letter
                              "0\t11\ta\ta\n"
                              "11\t12\t@_SPACE_@\t@_SPACE_@\n"
                              "12\t7\tb\tb\n"
                              "7\t0.000000\n"
                              "--\n"
                              "0\t1\td\td\t0.000000\t\n" // as lt-print writes it
                              "1\t2\te\te\n"
                              "2\t3\t\xCE\xB5\t<pr>\n"
                              "3\t4\t\xCE\xB5\t+\n"
                              "4\t5\tl\te\n"
                              "5\t6\t\xCE\xB5\tl\n"
                              "6\t7\t\xCE\xB5\t<det>\n"
                              "7\n";

using Paths = std::set<std::pair<std::string, std::string>>;

// Gathers the paths of all transducers in one set, so neither their order nor a path found twice
// matters to the comparisons. With tilde the filter also lets U+00F1 (ñ) through.
Paths Walk(const AtText& text, size_t maxLetters, bool tilde) {
    Paths paths;
    for (const Transducer& t : text.transducers)
        ForEachPath(
            text, t, [&](char32_t c) { return (c >= U'a' && c <= U'z') || (tilde && c == 0xF1); },
            maxLetters,
            [&](const std::string& form, const std::string& analysis) {
                paths.insert({form, analysis});
            });
    return paths;
}

// Checks the walk's refusals by comparing whole sets: a cycle not cut, a blank let through or the
// overlong "a" taken for a letter would each add a pair that is not expected.
TEST(AtText, WalksEachTransducersPathsCuttingCyclesAndForeignLetters) {
    AtText text;
    std::string error;
    ASSERT_TRUE(ReadAtText(kText, &text, &error)) << error;
    ASSERT_EQ(text.transducers.size(), 2u);
    // "casa" runs through states 0 to 4 and then three arcs of empty input that add its tags;
    // "casas" leaves state 4 by the "s" arc instead. In "del" the "l" is read on an arc that
    // writes "e", and the next arc writes the "l" without reading, which gives "de<pr>+el<det>".
    // The arc from 3 back to 1 is refused because state 1 is on the path.
    EXPECT_EQ(Walk(text, 63, false), (Paths{{"casa", "casa<n><f><sg>"},
                                            {"casas", "casa<n><f><pl>"},
                                            {"del", "de<pr>+el<det>"}}));
    // The filter's letter passes; the blank never does.
    EXPECT_EQ(Walk(text, 63, true)
                  .count({"\xC3\xB1"
                          "a",
                          "\xC3\xB1"
                          "a"}),
              1u);
    // A form longer than the limit is left out.
    EXPECT_EQ(Walk(text, 4, false), (Paths{{"casa", "casa<n><f><sg>"}, {"del", "de<pr>+el<det>"}}));
}

TEST(AtText, NamesTheLineOfADamagedText) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"0\t1\ta\ta\n0\t1\ta\n", "line 2: neither an arc nor a final state"},
        {"x\t1\ta\ta\n", "line 1: no state number"},
        {"0\t1\ta\ta\tw\n", "line 1: an arc's weight"},
        {"0\t1\ta\ta\n\n1\tw\n", "line 3: a final state's weight"},
        {"0\t1\t\ta\n", "line 1: an arc without its symbols"},
        {"0\t99999999\ta\ta\n", "line 1: an arc's target state"},
    };
    // The trace prints the input of a failing case, since the cases share the same checks.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        AtText text;
        std::string error;
        EXPECT_FALSE(ReadAtText(c.text, &text, &error));
        EXPECT_EQ(error, c.error);
    }
}

// Covers the three signs that steer the split: tags, "+" as a join or as part of a lemma, and "#"
// before a tail. The tail is expected with its leading blank, so that lemma and tail put together
// give "echar de menos".
TEST(AtText, SplitsAnAnalysisIntoItsReadings) {
    using Readings = std::vector<std::tuple<std::string, std::vector<std::string>, std::string>>;
    const std::pair<const char*, Readings> cases[] = {
        {"casa<n><f><sg>", {{"casa", {"n", "f", "sg"}, ""}}},
        {"de<pr>+el<det><def><m><sg>", {{"de", {"pr"}, ""}, {"el", {"det", "def", "m", "sg"}, ""}}},
        {"dar<vblex><imp><p2><sg>+me<prn><enc>+lo<prn><enc>",
         {{"dar", {"vblex", "imp", "p2", "sg"}, ""},
          {"me", {"prn", "enc"}, ""},
          {"lo", {"prn", "enc"}, ""}}},
        {"echar<vblex><inf># de menos", {{"echar", {"vblex", "inf"}, " de menos"}}},
        {"C++<np>", {{"C++", {"np"}, ""}}}, // a "+" in the lemma is no join
    };
    for (const auto& [analysis, expected] : cases) {
        SCOPED_TRACE(analysis);
        Readings got;
        // Readings are copied into tuples, which compare member by member and so let one check
        // cover lemma, tags, tail and their order.
        for (const Reading& r : SplitAnalysis(analysis))
            got.emplace_back(r.lemma, r.tags, r.tail);
        EXPECT_EQ(got, expected);
    }
}

} // namespace
} // namespace velt::lexcore::apertium
