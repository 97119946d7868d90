// Letters, layouts and rule matching: the class-shift matcher against plain matching at every
// permitted offset, over every rule of the build.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engines/hyphenator/tests/hyph_test_text.h"

using hyphtest::Code;
using hyphtest::Utf8;

namespace {

std::string LayoutText(const uint8_t* layout, int m) {
    return Utf8(std::string(reinterpret_cast<const char*>(layout), static_cast<size_t>(2 * m + 1)));
}

TEST(Letters, ClassTableOfTheBuild) {
    struct {
        const char* letters;
        uint8_t classIndex;
    } groups[] = {
        {"аеиоуыэюяАЕИОУЫЭЮЯ", kHyphVowel},
        {"бвгджзклмнпрстфхцчшщБВГДЖЗКЛМНПРСТФХЦЧШЩ", kHyphConsonant},
        {"йъьЙЪЬ", kHyphOtherLetter},
        {kHyphUkrainian ? "іїєІЇЄ" : "", kHyphVowel},
    };
    for (const auto& g : groups) {
        std::string codes = Code(g.letters);
        for (unsigned char b : codes) {
            EXPECT_EQ(HyphClassIndex(b), g.classIndex) << Utf8(std::string(1, char(b)));
            const HyphLetterClass& e = kHyphLetterClasses[b - 0x80];
            EXPECT_EQ(e.vowel + e.consonant + e.other, 1);
        }
    }
    // Letter codes are the lower-case letters; anything else stays itself.
    EXPECT_EQ(Code("ЖЁЛТЫЙ").size(), 0u) << "Ё has no place in the code";
    std::string upper = Code("ЖЕЛТЫЙ"), lower = Code("желтый");
    for (size_t i = 0; i < upper.size(); ++i)
        EXPECT_EQ(HyphLetterCode(static_cast<uint8_t>(upper[i])), static_cast<uint8_t>(lower[i]));
    if (kHyphUkrainian) {
        EXPECT_EQ(HyphLetterCode(hyphcode::UkrCapI), hyphcode::UkrI);
        EXPECT_EQ(HyphLetterCode(hyphcode::UkrCapYi), hyphcode::UkrYi);
        EXPECT_EQ(HyphLetterCode(hyphcode::UkrCapYe), hyphcode::UkrYe);
    } else {
        // Box-drawing positions of code page 866, not letters in the Russian build.
        EXPECT_EQ(HyphClassIndex(hyphcode::UkrI), kHyphNotLetter);
        EXPECT_EQ(HyphLetterCode(hyphcode::UkrCapI), hyphcode::UkrCapI);
    }
    for (uint8_t b : {uint8_t{'-'}, uint8_t{'7'}, uint8_t{'a'}, uint8_t{0xF0}, uint8_t{0xFA}}) {
        EXPECT_EQ(HyphClassIndex(b), kHyphNotLetter);
        EXPECT_EQ(HyphLetterCode(b), b);
    }
}

TEST(Layouts, LettersAtOddPositionsGapsAtEvenOnes) {
    std::string w = Code("кот");
    uint8_t layout[kHyphLayoutSize];
    std::memset(layout, 'x', sizeof layout);
    LayOutHyphWord(reinterpret_cast<const uint8_t*>(w.data()), 3, layout);
    EXPECT_EQ(LayoutText(layout, 3), "^к_о_т$");
    for (int i = 7; i < kHyphLayoutSize; ++i)
        EXPECT_EQ(layout[i], 0) << i;
    LayOutHyphWord(nullptr, 0, layout);
    EXPECT_EQ(layout[0], '^');
    EXPECT_EQ(layout[1], '$');
    EXPECT_EQ(layout[2], 0);
}

TEST(Rules, ListSizes) {
    EXPECT_EQ(HyphBreakRules().size(), kHyphUkrainian ? 311u : 231u);
    EXPECT_EQ(HyphEdgeRules().size(), 24u);
}

TEST(Rules, ShiftRecordsFollowTheLastAcceptingPosition) {
    struct {
        size_t index;
        uint8_t expected[5];
    } cases[] = {
        // _V-C+V_: V at 1, C at 3 (positions up to length - 4); no other-letter test.
        {0, {7, 4, 2, 6, 0}},
        // _?_C+ъ-?_: the ? at 1 takes every class, ъ at 5 the other letters.
        {9, {9, 6, 4, 2, 0}},
    };
    for (const auto& c : cases) {
        const HyphShiftRecord& s = HyphBreakRules()[c.index].shift;
        const uint8_t got[5] = {s.length, s.shift[0], s.shift[1], s.shift[2], s.reserved};
        EXPECT_EQ(0, std::memcmp(got, c.expected, 5)) << "rule " << c.index + 1;
    }
}

// Plain matching: the rule at every permitted offset in increasing order.
bool Accepts(uint8_t test, uint8_t code) {
    switch (test) {
    case '?':
        return true;
    case 'V':
        return HyphClassIndex(code) == kHyphVowel;
    case 'C':
        return HyphClassIndex(code) == kHyphConsonant;
    case 'O':
        return HyphClassIndex(code) == kHyphOtherLetter;
    default:
        return test == code;
    }
}

void NaiveSlide(const HyphRule& rule, uint8_t* layout, int m) {
    const int length = static_cast<int>(std::strlen(reinterpret_cast<const char*>(rule.text)));
    const int last = 2 * m + 1 - length;
    for (int o = 0; o <= last; o += 2) {
        if (rule.text[0] == '^' && o != 0) continue;
        if (rule.text[length - 1] == '$' && o != last) continue;
        bool all = true;
        for (int i = 1; i < length; i += 2)
            all = all && Accepts(rule.text[i], layout[o + i]);
        if (!all) continue;
        for (int j = 0; j < length; j += 2) {
            uint8_t c = rule.text[j];
            if (c == '+' || c == '-' || c == 0xFA || c == '\'' || c == '.' || c == '|')
                layout[o + j] = c;
        }
    }
}

// Random words over the build's letters (both cases), with now and then a byte of no letter
// class, as hyphenated compounds and stray characters bring.
std::string RandomWord(std::mt19937& random, int m) {
    static const std::string alphabet =
        Code(kHyphUkrainian ? "абвгдежзийклмнопрстуфхцчшщьюяіїєАБВЕИОНСТЇ"
                            : "абвгдежзийклмнопрстуфхцчшщъыьэюяАБВЕИОНСТЪ");
    static const std::string strays = "-'7a\xF0\xFA";
    std::string w;
    for (int i = 0; i < m; ++i) {
        if (random() % 16 == 0)
            w += strays[random() % strays.size()];
        else
            w += alphabet[random() % alphabet.size()];
    }
    return w;
}

// Gaps hold '_' or an earlier mark; the rules must give the same marks either way.
void RandomGaps(std::mt19937& random, uint8_t* layout, int m) {
    static const uint8_t marks[] = {'_', '_', '_', '+', '-', 0xFA, '\'', '.', '|', '/'};
    for (int i = 1; i < m; ++i)
        layout[2 * i] = marks[random() % sizeof marks];
}

TEST(Matching, BothListsHaveTheirAutomaton) {
    // Without one a list is applied rule by rule: the same marks, far slower.
    EXPECT_NE(HyphAutomatonOf(HyphBreakRules()), nullptr);
    EXPECT_NE(HyphAutomatonOf(HyphEdgeRules()), nullptr);
}

TEST(Matching, ShiftMatchingEqualsMatchingAtEveryOffset) {
    std::mt19937 random(8103);
    const HyphRuleList lists[] = {HyphBreakRules(), HyphEdgeRules()};
    for (int round = 0; round < 1500; ++round) {
        int m = 1 + static_cast<int>(random() % kHyphMaxLetters);
        if (round % 3 == 0) m = 3 + static_cast<int>(random() % 10); // typical lengths
        std::string w = RandomWord(random, m);
        uint8_t codes[kHyphMaxLetters];
        ToLetterCodes(reinterpret_cast<const uint8_t*>(w.data()), m, codes);
        uint8_t base[kHyphLayoutSize];
        LayOutHyphWord(codes, m, base);
        if (round % 2) RandomGaps(random, base, m);
        for (const HyphRuleList& list : lists) {
            for (const HyphRule& rule : list) {
                uint8_t fast[kHyphLayoutSize], plain[kHyphLayoutSize];
                std::memcpy(fast, base, sizeof base);
                std::memcpy(plain, base, sizeof base);
                SlideHyphRule(rule, fast, m);
                NaiveSlide(rule, plain, m);
                ASSERT_EQ(0, std::memcmp(fast, plain, sizeof fast))
                    << "rule " << Utf8(reinterpret_cast<const char*>(rule.text)) << " on "
                    << LayoutText(base, m) << ": " << LayoutText(fast, m) << " instead of "
                    << LayoutText(plain, m);
            }
            // The whole list, with its skipping of rules whose letters the part lacks.
            uint8_t fast[kHyphLayoutSize], plain[kHyphLayoutSize];
            std::memcpy(fast, base, sizeof base);
            std::memcpy(plain, base, sizeof base);
            ApplyHyphRuleList(list, fast, m);
            for (const HyphRule& rule : list)
                NaiveSlide(rule, plain, m);
            ASSERT_EQ(0, std::memcmp(fast, plain, sizeof fast)) << LayoutText(base, m);
        }
    }
}

TEST(Matching, MismatchOnANonLetterKeepsTheRuleOnLetters) {
    // A hyphen under the rule's last test: the rule must go on at even offsets only, or it would
    // write marks over letters.
    std::string w = Code("кто-нибудь");
    const int m = static_cast<int>(w.size());
    uint8_t codes[kHyphMaxLetters];
    ToLetterCodes(reinterpret_cast<const uint8_t*>(w.data()), m, codes);
    uint8_t layout[kHyphLayoutSize];
    LayOutHyphWord(codes, m, layout);
    for (const HyphRule& rule : HyphBreakRules()) {
        int offset = 0;
        while (offset <= 2 * m + 1 - rule.shift.length) {
            if (!MatchHyphRule(rule, layout, offset)) {
                ASSERT_EQ(offset % 2, 0) << Utf8(reinterpret_cast<const char*>(rule.text));
            } else {
                offset += 2;
            }
        }
    }
    ApplyHyphRuleList(HyphBreakRules(), layout, m);
    for (int i = 1; i <= m; ++i)
        EXPECT_EQ(layout[2 * i - 1], codes[i - 1]);
}

TEST(Matching, AnchoredRulesApplyOnlyAtTheirEnd) {
    // ^C+ marks only the gap after the first letter, +C$ only the gap before the last one.
    const HyphRule* start = nullptr;
    const HyphRule* end = nullptr;
    for (const HyphRule& r : HyphEdgeRules()) {
        std::string t = reinterpret_cast<const char*>(r.text);
        if (t == "^C+") start = &r;
        if (t == "+C$") end = &r;
    }
    ASSERT_TRUE(start && end);
    std::string w = Code("ствтс");
    uint8_t layout[kHyphLayoutSize];
    LayOutHyphWord(reinterpret_cast<const uint8_t*>(w.data()), 5, layout);
    SlideHyphRule(*start, layout, 5);
    EXPECT_EQ(LayoutText(layout, 5), "^с+т_в_т_с$");
    SlideHyphRule(*end, layout, 5);
    EXPECT_EQ(LayoutText(layout, 5), "^с+т_в_т+с$");
    // A rule longer than the part never applies.
    LayOutHyphWord(reinterpret_cast<const uint8_t*>(w.data()), 1, layout);
    SlideHyphRule(HyphEdgeRules()[3], layout, 1); // ^C+C+
    EXPECT_EQ(LayoutText(layout, 1), "^с$");
}

} // namespace
