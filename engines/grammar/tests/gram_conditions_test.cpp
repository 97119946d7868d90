// The condition codes 550 to 599 on readings made by the test, and their feature-bitmap test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/grammar/gram_conditions.h"

namespace velt::gram {
namespace {

// Checks condition codes against readings built in the test, table by table. Each row names a
// code, a reading, the expected answer and, where it matters, a construction; RunCases turns the
// row into a WordReading and asks ReadingMeetsCondition. Facts a reading does not carry come from
// a Queries stub whose answers the tests change between tables. The last test uses no readings and
// gives MatchFeatureCode bitmaps instead.
struct Reading {
    int16_t category;
    std::vector<uint8_t> forms;
    // Conditions read these by position, and a short list is itself a case: a missing fourth or
    // fifth number is not the same as an unlisted row.
    std::vector<int16_t> classes = {};
    uint16_t flags = 0;
    uint8_t comparison = 0;
};

// Copies the lists into the fixed arrays of WordReading without a bounds check, so a row must not
// list more forms or classes than those arrays hold. The category is written twice, as the
// reading's category and as the group of its codes.
WordReading Make(const Reading& r) {
    WordReading out = {};
    out.category = r.category;
    out.codes.group = r.category;
    out.codes.classCount = static_cast<uint8_t>(r.classes.size());
    for (size_t i = 0; i < r.classes.size(); ++i)
        out.codes.classes[i] = r.classes[i];
    out.flags = r.flags;
    out.comparison = r.comparison;
    out.formCount = static_cast<uint8_t>(r.forms.size());
    for (size_t i = 0; i < r.forms.size(); ++i)
        out.forms[i] = r.forms[i];
    return out;
}

class Queries : public ConditionQueries {
public:
    int32_t ArticleFlags(const WordReading&) override { return articleFlags; }
    int32_t HasForm17(const WordReading&) override { return form17; }
    // Holds flag bits, or -1 when the information could not be had.
    int32_t articleFlags = -1;
    // 1 for yes, 0 for no, -1 for no answer; the codes that ask must tell 0 and -1 apart.
    int32_t form17 = -1;
};

struct Case {
    uint16_t code;
    Reading reading;
    bool holds;
    // Becomes ConstructionState::found, with side beside it. Rows that leave both out run with no
    // construction.
    bool construction = false;
    int side = 0;
};

// Names the code, category and forms only. Rows that differ just in classes, flags, comparison or
// construction print the same label.
std::string Describe(const Case& c) {
    std::string forms;
    for (uint8_t f : c.reading.forms)
        forms += std::to_string(f) + " ";
    return std::to_string(c.code) + " on category " + std::to_string(c.reading.category) +
           " forms " + forms;
}

// Uses EXPECT, so one wrong row does not hide the rest of the table. The queries pointer may be
// null, which is a case of its own for noun animacy.
void RunCases(const std::vector<Case>& cases, Queries* queries) {
    for (const Case& c : cases) {
        ConstructionState construction;
        construction.found = c.construction;
        construction.side = c.side;
        EXPECT_EQ(ReadingMeetsCondition(c.code, Make(c.reading), construction, queries), c.holds)
            << Describe(c);
    }
}

TEST(GramConditions, CasesOnNounsAdjectivesAndOneFormACaseWords) {
    Queries queries;
    // A noun's forms 0 to 5 and 6 to 11 run through the same cases, so form 9 is 3 + 6 and meets
    // 550. The split also gives number: 576 takes form 6 but not 5, and 584 takes 5. A nonzero
    // comparison byte defeats both kinds of test. Adjectives have sets of their own, where 550
    // takes form 13 and not 3. In categories 2, 12, 14 and 15 the form is the case alone, so form
    // 3 in category 2 says nothing of gender, number or animacy.
    RunCases(
        {
            // A noun's case is its form and the form six above (the plural), comparison byte 0.
            {558, {0, {1, 7}}, true},
            {558, {0, {1, 7}, {}, 0, 1}, false},
            {584, {0, {1, 7}, {}, 0, 1}, false},
            {568, {0, {6}}, true},
            {555, {0, {8}}, true},
            {550, {0, {9}}, true},
            {564, {0, {10}}, true},
            {599, {0, {11}}, true},
            {599, {0, {4}}, false},
            {576, {0, {6}}, true},
            {576, {0, {5}}, false},
            {584, {0, {5}}, true},
            // Adjective sets (categories 1, 11 and 13 alike).
            {550, {1, {13}}, true},
            {550, {11, {3}}, false},
            {555, {13, {11}}, true},
            {558, {1, {14}}, true},
            {564, {1, {12}}, true},
            {568, {1, {16}}, true},
            {599, {11, {10}}, true},
            {599, {1, {10}, {}, 0, 2}, false},
            // One form a case (2, 12, 14, 15): a category-2 word in form 3 is accusative only.
            {550, {2, {3}}, true},
            {556, {2, {3}}, false},
            {566, {2, {3}}, false},
            {567, {2, {3}}, false},
            {576, {2, {3}}, false},
            {584, {2, {3}}, false},
            {552, {2, {3}}, false},
            {562, {2, {3}}, false},
            {568, {15, {0}}, true},
            {558, {14, {1}}, true},
            {564, {12, {4}}, true},
            // Categories the case conditions do not name.
            {568, {16, {0}}, false},
            {558, {5, {1}}, false},
        },
        &queries);
}

TEST(GramConditions, GenderNumberAndAnimacy) {
    Queries queries;
    // The fourth class number is read by category. On a noun, 1 meets 566 and 2 meets 556; on an
    // adjective, the same bits meet 562 and 552. In category 12 the bit 8 meets both 576 and 552,
    // and a list too short to have a fourth number falls to 584 and 562. For verbs one form
    // outside the excluded set is enough: 556 rejects {9, 10} in category 16 but accepts {9, 11}.
    RunCases(
        {
            // Nouns and category 12 by class 4.
            {556, {0, {0}, {10, 0, 0, 2}}, true},
            {566, {0, {0}, {10, 0, 0, 1}}, true},
            {567, {12, {0}, {10, 0, 0, 4}}, true},
            {566, {0, {0}, {10, 0, 1}}, false}, // fewer than four class numbers
            {576, {12, {0}, {10, 0, 0, 8}}, true},
            {584, {12, {0}, {10, 0, 0, 8}}, false},
            {584, {12, {0}, {10}}, true},
            // Adjective forms.
            {556, {1, {18}}, true},
            {556, {1, {0}}, false},
            {566, {13, {16}}, true},
            {567, {11, {15}}, true},
            {567, {1, {6}}, false},
            {576, {1, {9}}, true},
            {584, {1, {9}}, false},
            // Pronoun-like words by class 1.
            {556, {14, {0}, {550}}, false},
            {556, {14, {0}, {553}}, true},
            {566, {14, {0}, {553}}, false},
            {567, {14, {0}, {552}}, true},
            {556, {15, {0}, {581}}, false},
            {566, {15, {0}, {583}}, false},
            {567, {15, {0}, {580}}, true},
            {576, {14, {0}, {571}}, true},
            {584, {14, {0}, {553}}, true},
            {584, {14, {0}, {554}}, false},
            // Verbs: a form outside the set.
            {556, {16, {9, 10}}, false},
            {556, {16, {9, 11}}, true},
            {566, {16, {11}}, false},
            {567, {17, {7, 8}}, false},
            {567, {17, {9}}, true},
            {576, {16, {19}}, true},
            {576, {17, {16}}, true},
            {584, {16, {18}}, true},
            {584, {17, {15}}, true},
            {584, {17, {16}}, false},
            // Animacy of adjectives (class 4 AND 2 / AND 1) and of category 12.
            {552, {1, {0}, {1, 0, 0, 2}}, true},
            {562, {13, {0}, {1, 0, 0, 1}}, true},
            {552, {12, {0}, {1, 0, 0, 8}}, true},
            {562, {12, {0}, {1, 0, 0, 0x10}}, false},
            {562, {12, {0}, {1}}, true},
        },
        &queries);
}

// The reading is the same in every row, so only the stub's answer decides: bit 4 meets 552 and bit
// 8 meets 562.
TEST(GramConditions, NounAnimacyComesFromTheArticleInformation) {
    Queries queries;
    const Reading noun = {0, {0}};
    queries.articleFlags = 4;
    RunCases({{552, noun, true}, {562, noun, false}}, &queries);
    queries.articleFlags = 8;
    RunCases({{552, noun, false}, {562, noun, true}}, &queries);
    // As an integer -1 has every bit set, so a plain bit test would make both codes hold; failure
    // has to be told apart before the bits are read.
    queries.articleFlags = -1; // the information could not be had
    RunCases({{552, noun, false}, {562, noun, false}}, &queries);
    // Without a query object the condition fails rather than calling through null.
    RunCases({{552, noun, false}}, nullptr);
}

TEST(GramConditions, VerbFormsPersonsAndTheConstruction) {
    Queries queries;
    // The same code reads different form numbers in categories 16 and 17: 573 takes 4 in one and 9
    // in the other. For 557 a found construction replaces the form test: side 1 holds even with
    // form 7, side 2 fails even with form 1. 561 and 571 split category 17 by side 1. With first
    // class 896, a fourth number of 1 meets 586 and defeats 565, while 2 or a missing number meets
    // 565.
    RunCases(
        {
            {563, {16, {0}}, true},
            {563, {17, {0}}, true},
            {563, {1, {0}}, false},
            {573, {16, {4}}, true},
            {573, {17, {9}}, true},
            {574, {16, {5}}, true},
            {574, {17, {3}}, false},
            {575, {16, {13}}, true},
            {575, {17, {6}}, true},
            {560, {16, {19}}, true},
            {560, {17, {15}}, true},
            {560, {17, {18}}, false},
            {570, {16, {10}}, true},
            {570, {17, {15}}, false},
            {579, {16, {9}}, true},
            {579, {16, {10}}, false},
            // 557: the auxiliary's own forms, or side 1 of a construction.
            {557, {17, {1}}, true},
            {557, {17, {7}}, false},
            {557, {17, {7}}, true, true, 1},
            {557, {17, {1}}, false, true, 2},
            {557, {16, {1}}, false},
            {561, {16, {}}, true},
            {561, {17, {}}, false},
            {561, {17, {}}, true, true, 1},
            {571, {17, {}}, true},
            {571, {17, {}}, false, true, 1},
            // 572: a form outside {9, 16, 17} other than 0, or 0 with a construction.
            {572, {16, {0}}, false},
            {572, {16, {0}}, true, true, 2},
            {572, {16, {16, 3}}, true},
            {572, {17, {13, 14}}, false},
            {572, {17, {2}}, true},
            // List L and the model-code mark.
            {581, {17, {}, {870}}, true},
            {581, {17, {}, {896}}, false},
            {565, {17, {}, {896, 0, 0, 1}}, false},
            {565, {17, {}, {896, 0, 0, 2}}, true},
            {565, {17, {}, {896}}, true}, // fewer than four class numbers
            {586, {17, {}, {896, 0, 0, 1}}, true},
            {586, {17, {}, {962, 0, 0, 1}}, false},
        },
        &queries);
}

TEST(GramConditions, AdjectiveFlagsAndForm17) {
    Queries queries;
    // Flag bits answer differently by category: 0x02 meets 551 and 579 on category 1, while on
    // category 16 the bit 0x40 defeats 551 and meets 569. 553 needs form 17 and fails when 0x01 is
    // set. 559 and 578 read the fifth class number, so a list of four fails 559. 578 takes form 2
    // but not form 8, though the two share a case in the noun numbering.
    RunCases(
        {
            {551, {1, {}, {}, 0x02}, true},
            {551, {1, {}, {}, 0x01}, false},
            {551, {16, {}, {}, 0x40}, false},
            {551, {16, {}}, true},
            {551, {17, {}}, true},
            {561, {1, {}, {}, 0x08}, true},
            {569, {1, {}, {}, 0x04}, true},
            {569, {16, {}, {}, 0x40}, true},
            {570, {1, {}, {}, 0x20}, true},
            {571, {1, {}, {}, 0x10}, true},
            {579, {1, {}, {}, 0x02}, true},
            {553, {1, {17}}, true},
            {553, {1, {17}, {}, 0x01}, false},
            {583, {1, {15}}, true},
            {585, {1, {13}}, true},
            {583, {1, {12}}, false},
            {577, {1, {}, {348}}, true},
            {577, {1, {}, {347}}, false},
            {559, {0, {2}, {1, 0, 0, 0, 1}}, true},
            {559, {0, {2}, {1, 0, 0, 0}}, false},
            {578, {0, {2}, {1, 0, 0, 0, 2}}, true},
            {578, {0, {8}, {1, 0, 0, 0, 2}}, false},
        },
        &queries);
    const Reading plain = {1, {0}};
    queries.form17 = 1;
    RunCases({{580, plain, true}, {582, plain, false}}, &queries);
    queries.form17 = 0;
    RunCases({{580, plain, false}, {582, plain, true}, {580, {1, {0}, {}, 0x01}, false}}, &queries);
    // With no answer neither code holds, so 582 needs a definite 0 and is not simply the opposite
    // of 580.
    queries.form17 = -1;
    RunCases({{580, plain, false}, {582, plain, false}}, &queries);
}

TEST(GramConditions, CodesNoTestAnswersNeverHold) {
    Queries queries;
    // Queries and readings are filled with set bits and varied forms, so that a code falling into
    // some other code's test would very likely hold and show up.
    queries.articleFlags = 0xFF;
    queries.form17 = 1;
    const Reading readings[] = {{0, {0, 1, 2, 3}, {1, 2, 3, 0xFF, 0xFF}, 0xFFFF},
                                {1, {0, 13, 17}, {1, 2, 3, 0xFF}, 0xFFFF},
                                {16, {0, 1, 2}, {870, 0, 0, 0xFF}, 0xFFFF},
                                {17, {0, 1, 2}, {870, 0, 0, 0xFF}, 0xFFFF}};
    // 549 and 600 lie just outside the range; the other four are inside it but have no test.
    for (uint16_t code : {554, 587, 590, 598, 549, 600}) {
        for (const Reading& r : readings)
            EXPECT_FALSE(ReadingMeetsCondition(code, Make(r), ConstructionState{}, &queries))
                << code;
    }
}

TEST(GramConditions, FeatureCodesSelectTheirBits) {
    // Bits count from the top of each byte: n = 6 sets 0x80 >> 6 = 0x02 in byte 0. Nine bytes give
    // 72 bits, so n must stay below 72.
    const auto bitmapWith = [](int n) {
        std::vector<uint8_t> b(9, 0);
        b[n / 8] |= static_cast<uint8_t>(0x80 >> (n % 8));
        return b;
    };
    // Bit 6: inanimate masculine plural nominative.
    const std::vector<uint8_t> bit6 = bitmapWith(6);
    // One code each for number, case, gender and animacy matches this bit: 576, 568, 566 and 562.
    // Codes that are not features, such as 551 and 554, still return 0 and give no match.
    const struct {
        uint16_t code;
        uint8_t out;
    } cases[] = {{584, 0}, {576, 1}, {568, 1}, {566, 1}, {562, 1}, {552, 0},
                 {556, 0}, {558, 0}, {551, 0}, {563, 0}, {554, 0}};
    for (const auto& c : cases) {
        // Starts at a value that is neither answer, so a call that leaves it unwritten fails the
        // check.
        uint8_t out = 9;
        EXPECT_EQ(MatchFeatureCode(c.code, bit6.data(), &out), 0);
        EXPECT_EQ(out, c.out) << c.code;
    }
    // Each case code selects 12 bits, each number and animacy code 36, each gender code 24.
    const struct {
        uint16_t code;
        int bits;
    } counts[] = {{550, 12}, {555, 12}, {558, 12}, {564, 12}, {568, 12}, {599, 12}, {576, 36},
                  {584, 36}, {552, 36}, {562, 36}, {556, 24}, {566, 24}, {567, 24}};
    for (const auto& c : counts) {
        int selected = 0;
        // Sets one bit at a time, so the sum of the 0 or 1 answers is the number of bits the code
        // selects.
        for (int n = 0; n < 72; ++n) {
            uint8_t out = 0;
            MatchFeatureCode(c.code, bitmapWith(n).data(), &out);
            selected += out;
        }
        EXPECT_EQ(selected, c.bits) << c.code;
    }
}

} // namespace
} // namespace velt::gram
