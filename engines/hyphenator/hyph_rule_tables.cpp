// The compiled-in break rules and edge rules, with their shift records.
//
// A rule is laid over a part's layout at an even offset: odd positions test letters (V a vowel,
// C a consonant, O й ъ ь, ? anything, a lower-case letter itself), even positions say what the
// rule writes into the gap ('_' leaves it). '^' first binds the rule to the start of the part,
// '$' last to its end. A later rule overwrites the marks of an earlier one, so the order of
// each list is part of the data. The Ukrainian lists are the Russian ones with the edits below.
#include <array>
#include <bit>
#include <cstddef>

#include "engines/hyphenator/hyph_engine.h"

// Not defined: reaching it while a table is built at compile time stops the build.
void VeltHyphBadRuleTable();

namespace {

// The call to the undefined function must sit behind a condition: before C++23 a constexpr
// function has to be constant for some argument, and bad = false gives that case. With the default
// argument the call is reached, it is no constant expression, and the table being built fails to
// compile.
constexpr void BadRuleTable(bool bad = true) {
    if (bad) VeltHyphBadRuleTable();
}

// The bytes a rule text may hold at an even position. '_' is accepted although it writes nothing.
// '^' and '$' are left out here because they are valid only at the two ends, which CompileRule
// checks by position.
constexpr bool IsGapWrite(uint8_t c) {
    return c == '_' || c == '+' || c == '-' || c == hyphcode::MiddleDot || c == '\'' || c == '.' ||
           c == '|';
}

// Coarser than TestMask on purpose: a literal letter accepts its whole class, so a test for с
// accepts every consonant. The shift table is indexed by class, and a shift worked out this way
// can be too short but never jumps over a match.
constexpr bool TestAcceptsClass(uint8_t test, uint8_t classIndex) {
    switch (test) {
    case '?':
        return true;
    case 'V':
        return classIndex == kHyphVowel;
    case 'C':
        return classIndex == kHyphConsonant;
    case 'O':
        return classIndex == kHyphOtherLetter;
    default:
        return HyphClassIndex(test) == classIndex;
    }
}

// The one property bit a letter must have to pass the test. A literal letter asks for its letter
// bit only, not for its class bit as well, since CompileRule stores a single bit number per test.
constexpr uint64_t TestMask(uint8_t test) {
    switch (test) {
    case '?':
        return kHyphAnyByteBit;
    case 'V':
        return HyphClassBit(kHyphVowel);
    case 'C':
        return HyphClassBit(kHyphConsonant);
    case 'O':
        return HyphClassBit(kHyphOtherLetter);
    default:
        return HyphLetterBit(test);
    }
}

// 0 for the rarer letters, 1 for the common ones.
constexpr int LetterRank(uint8_t code) {
    // Filled with the fifteen letters of the string, one slot to spare. A slot left at zero
    // matches nothing, because CompileRule calls this only for literal letters, whose codes are
    // 0x80 or above.
    uint8_t common[16] = {};
    HyphCodeFromUtf8("оеаинтсрвлкмдпу", common, 16);
    for (uint8_t c : common)
        if (c == code) return 1;
    return 0;
}

// Turns one rule text into the record the matchers use: marks to write, letter tests, filters and
// class shifts. For "_V-C+V_" the length is 7, the marks at positions 2 and 4 give markMask 0b110,
// and there are three tests. It is evaluated at compile time, so a malformed text stops the build.
constexpr HyphRule CompileRule(const char* text) {
    HyphRule rule{};
    int length = HyphCodeFromUtf8(text, rule.text, kHyphMaxRuleLength);
    // A rule of n letters has n + 1 gaps around them, so its length is odd and at least 3. The
    // even offsets and the odd letter positions used by the matchers depend on this.
    if (length < 3 || length % 2 == 0) BadRuleTable();
    for (int j = 0; j < length; ++j) {
        uint8_t c = rule.text[j];
        if (j % 2 == 1) {
            // A literal must be its own letter code, because layouts are filled with codes that
            // have been through HyphLetterCode. A letter in any other form could not equal what it
            // is compared with.
            bool letter =
                c >= 0x80 && HyphClassIndex(c) != kHyphNotLetter && HyphLetterCode(c) == c;
            if (!(letter || c == 'V' || c == 'C' || c == 'O' || c == '?')) BadRuleTable();
        } else if (!(IsGapWrite(c) || (c == '^' && j == 0) || (c == '$' && j == length - 1))) {
            BadRuleTable();
        } else if (c != '_' && c != '^' && c != '$') {
            // Bit b stands for position 2 * b, which is how WriteMarks finds the byte again. A '_'
            // sets no bit, so the gap keeps what an earlier rule wrote there.
            rule.markMask = static_cast<uint16_t>(rule.markMask | (1u << (j / 2)));
        }
    }
    // The tests are stored from the last letter to the first, the order in which MatchAt walks
    // down from length - 2. The automaton's TestBit turns the index round to read them left to
    // right.
    for (int i = length - 2; i >= 1; i -= 2) {
        uint64_t mask = TestMask(rule.text[i]);
        uint8_t bit = 0;
        // Finds the number of the mask's single bit. A mask of zero would run on to a shift by 64,
        // which is no constant expression, so it too would stop the build.
        while ((mask >> bit) != 1)
            ++bit;
        rule.testBits[rule.testCount++] = bit;
    }
    rule.anchor = rule.text[0] == '^' ? '^' : rule.text[length - 1] == '$' ? '$' : 0;
    // The anchor field holds one value, so with both marks present the '$' would be lost.
    if (rule.text[0] == '^' && rule.text[length - 1] == '$') BadRuleTable();
    // Filter order: literal letters, the rarer first, then the classes; a '?' only where it
    // bounds the offsets (the last letter).
    for (int pass = 0; pass < 4; ++pass) {
        // One pass per rank puts the most selective filters in front: MatchingOffsets applies the
        // first three to each rule it looks at and the others only while some offset is left.
        for (int t = 0; t < rule.testCount; ++t) {
            uint8_t c = rule.text[length - 2 - 2 * t];
            int rank = c == '?' ? 3 : (c == 'V' || c == 'C' || c == 'O') ? 2 : LetterRank(c);
            // An inner '?' adds nothing, since the last letter lying within the part implies the
            // earlier ones do. For "_?_C+ъ-?_" the filters are ъ with shift 2, C with shift 1 and
            // the last '?' with shift 3. In a part of six letters that '?' turns 0b111111 into
            // 0b111, leaving offsets 0, 2 and 4.
            if (rank != pass || (c == '?' && t != 0)) continue;
            rule.filterBits[rule.filterCount] = rule.testBits[t];
            // The shift is the letter's index from the rule's left end. Shifting the set of
            // letters right by it lines each one up with the offset at which the rule would have
            // to start.
            rule.filterShifts[rule.filterCount++] = static_cast<uint8_t>(rule.testCount - 1 - t);
        }
    }
    // MatchingOffsets reads three filters without looking at filterCount, so "+C$", with one test,
    // needs two neutral ones. The any-byte bit with shift 0 keeps every offset that has a letter
    // after it, and so every offset where a rule can match.
    for (int f = rule.filterCount; f < kHyphMaxRuleLength / 2; ++f) {
        rule.filterBits[f] = static_cast<uint8_t>(std::countr_zero(kHyphAnyByteBit));
        rule.filterShifts[f] = 0;
    }
    rule.shift.length = static_cast<uint8_t>(length);
    // The shift moves the rule until its nearest earlier test that accepts the class of the letter
    // under its last test lies over that letter. For "_V-C+V_" a consonant gives 7 - 2 - 3 = 2 and
    // a vowel 7 - 2 - 1 = 4. The third class has no such test, so r stays -1 and the shift is 6,
    // past the letter altogether. Shifts are always even, which keeps offsets on gaps.
    for (uint8_t k = 1; k <= 3; ++k) {
        int r = -1;
        // Stops one letter before the last test. If that were included, its own class would get a
        // shift of 0.
        for (int j = 1; j <= length - 4; j += 2)
            if (TestAcceptsClass(rule.text[j], k)) r = j;
        rule.shift.shift[k - 1] = static_cast<uint8_t>(length - 2 - r);
    }
    return rule;
}

template <std::size_t N>
constexpr std::array<HyphRule, N> CompileRules(const char* const (&texts)[N]) {
    std::array<HyphRule, N> rules{};
    // Rule i stays at text i. Later rules overwrite earlier ones, and the need sets and signatures
    // are addressed by the same index.
    for (std::size_t i = 0; i < N; ++i)
        rules[i] = CompileRule(texts[i]);
    return rules;
}

// Break rules; the numbers are positions in the Russian list.
constexpr const char* kBreakRuleTexts[] = {
    // 1 to 8
    "_V-C+V_",
    "_V+C-C+V_",
    "_V_C-C_C_V_",
    "_V_C-C_C-C_V_",
    "_C_V-V_C_",
#if VELT_HYPH_UKRAINIAN
    "_C_V.V-C_V_",
    "_C_V.V-с_к_",
    "_C_V.V-с_т_",
#else
    "_C_V'V-C_V_",
    "_C_V'V-с_к_",
    "_C_V'V-с_т_",
#endif
    // 9 to 16
    "_V.V-V_C_",
    "_?_C+ъ-?_",
    "_V_C+ь-?_",
    "_V+C-C+ь-V_",
    "_?_C+ь-C_V_",
    "_?_C+ь+C-C_",
    "_C+ь-ш+т_",
    "_V+й-C_",
    // 17 to 24
    "_V+й+C-C_",
    "_V+й-V_",
    "_V-V+й_",
    "_?+O-ц.з_",
    "_?+O-ч.ж_",
#if VELT_HYPH_UKRAINIAN
    "_?+O-д+ж_",
#else
    "_?+O-д.ж_",
#endif
    "_V+C+C-л_",
    "_V+C+C-н_",
    // 25 to 32
    "_?+?-г+р+а_",
    "-с+т-C_",
    "-с+т+V_",
    "-с+т+ь_",
    "_C+C-с+к_",
    "-с+к-C_",
    "-с+к+V_",
#if VELT_HYPH_UKRAINIAN
    "_C+V-м+ъ+V_",
    "_V+C-м+ъ+V_",
    "_C+V-в+ъ+V_",
    "_V+C-в+ъ+V_",
    "_C+V-ф+ъ+V_",
    "_V+C-ф+ъ+V_",
    "_C+V-п+ъ+я_",
    "_V+C-п+ъ+я_",
    "^V+в+ъ+V_",
    "_C+V-п+ъ+V_",
    "_C+V-б+ъ+V_",
    "_C+V-б+ъ+є_",
    "_V+н-с_ь-к+V_",
    "_V+в-с_ь-к+V_",
    "_C-с_ь-к+V_",
    "_C+V-ї-C+V_",
    "_V+C_ь-й-V_C_",
    "_м+ъ+я_",
    "_V-п+ъ+я_",
    "_е·н+ь-к_V_",
    "_ф+ъ+о_",
    "_C-ф+ъ+о_",
    "_C+V-й+о-в+V_",
    "_C+V-й+о+в-н+V_",
    "_C+V-й+о+в-д+V_",
    "_C+V-й+о-р+V_",
    "_C+V-й+о_C_",
    "_C+V-C+й+о_",
    "_C+V-й+о_к$",
    "_C+ь-й+о_",
    "-д+з+ь_о_б_",
    "_ь+о_",
    "_C+V-C+ь+о_",
    "_C+ъ+V-C+ь+о_",
    "_C+V·V-C+ь+о_",
#else
    "_ч+е-с.к+V_",
#endif
    // 33 to 40
    "^V_с-т_",
    "^V_с-к_",
#if !VELT_HYPH_UKRAINIAN
    "^н+е-о·C_V_",
#endif
    "^C+V·с-C+V_",
    "_V+с-с+V_",
    "_V-V+V$",
    "_V-C+ь+V$",
    "_V-V+с+т$",
    // 41 to 48
    "_V-V+с+т+р$",
    "_V·в-л_V_",
    "_V·к-л+V_",
    "_V-г·д+V_",
    "_V-ж-д+V_",
#if VELT_HYPH_UKRAINIAN
    "_V-д·ц+я_т_",
#else
    "_V-д·ц+а_т_",
#endif
    "_?_V-к-в+V_",
    "_?_V.д-л+V_",
    // 49 to 56
    "-п-л+V_",
    ".ж-н_",
    "_?_V.п-ц+V_",
    "_?_V·м-л+V_",
    "_?_V.л-н+V_",
    "_?_V.к-н+V_",
    "_?_V·б-р+V_",
    "_?_V·г-р+е_",
    // 57 to 64
    "_?_V.д-р+V_",
    "_?_V·к-р+V_",
    "_?_V·т-р+V_",
    "_?_V.х-р+V_",
    "_V·п-р_V_",
    "_?_V.з-д+V_",
    "_?_V.с-п+V_",
    "_?_V.с-л+V_",
    // 65 to 72
    "_?_V·к-с+V_",
    "_?_V.п-т+V_",
    "_?_V·к-т+V_",
    "_?_V.з-к+V_",
    "_?_V.ч-к+V_",
    "_?_V.с-н+V_",
    "_?_V.ч-н+V_",
#if VELT_HYPH_UKRAINIAN
    "_V-д+з+V_",
    "_V-д+ж+V_",
#endif
    "_р·т-в_",
    // 73 to 80
    "_C.C-г+V_",
    "_р.н-C_",
    "_C.C-п+р_",
    "_C.м-т+р_",
#if VELT_HYPH_UKRAINIAN
    "_V+C-д+з+V_",
    "_C-д+ж+V_",
    "_V·ц·т·в+V_",
#else
    "_V+C·д-з+V_",
    "_C·д-ж+V_",
#endif
    "_V+л.в-к+V_",
    "_V+C+д-к+V_",
    // 81 to 88
    "_V+р.ж-к+V_",
    "_V+C+д-к+V_",
    "_V+C.з-к+V_",
    "_V+C.ч-к+V_",
    "_V+C.C-ч+V_",
    "_V+р.м-к+V_",
    "_V+C.п-к+V_",
    "_V+C.т-к+V_",
    // 89 to 96
    "_V-с+т-к+V_",
    "_V+C·к-л+V_",
    "_V+C·г-л+V_",
    "_V+C-п·л+е_",
    "_V+C-п·л+и_",
    "_C-ф+л_",
    "_V+м-б·р+V_",
    "_н-т·р_",
    // 97 to 104
    "_к-т·р_",
    "_C-д-р_",
    "_V+C.г-с+V_",
    "_V+C.C-с+V_н_",
    "_р+м-C+V_",
    "_C.C-ш+V_",
    "_н.г-т_",
    "_V+C.д-т+V_",
    // 105 to 112
    "_н·к-т_",
    "_р.к-т_",
    "_V+л.з-т+V_",
    "_V+C.C-х+V_",
    "_V+C.C-ф+V_",
    "_C+C-ц+V_",
    "_C+ц-C+V_",
    "_V+C.C-щ+V_",
    // 113 to 120
    "_V-э·C+V_",
    "_о-о.C+V_",
    "_е-о-C+V_",
    "_C.C-п+о+р_т_",
    "_п+о+р+т-C_",
    "_л+л+ь_",
#if !VELT_HYPH_UKRAINIAN
    "-э+к+с-C+",
    "+?-э+к+с_",
#endif
    // 121 to 128
    "_?_V-п+р+о_",
    "_C_V-п.р+е_",
    "_?_V-п+р+и_",
#if VELT_HYPH_UKRAINIAN
    "_?_V-п+р+і_",
#endif
    "_?+C.C-б+е+р_г_",
    "_?+C.C-б+о-р_о_",
    "_C+C-б+и$",
    "_C.C-в+и_л_л_",
    "_?+C.C-б+у+р_г_",
    // 129 to 136
    "_C.C-д+о+р_ф_",
    "_C.C-л+а+н_д_",
    "_?+C.C-м_а_н_",
    "_?+C.C-х+а-ф_е_н_",
    "+?-п+л+а+т_ц_",
    "_?+C.C-т+о+н$",
    "_?+C-с.т+о+н$",
    "_C.C-т+а+у_н_",
    // 137 to 144
    "_?.?-ш+т+а+д_т_",
    "_?_V·V-н+о$",
    "_V·V-ч+и$",
    "_о·V-л+V$",
    "_е·я-л+V$",
    "_V·V-ч+и_с+?$",
    "_о·V-л+V_с+?$",
    "_е·я-л+V_с+?$",
    // 145 to 152
    "_V·я-м+и$",
    "_V·е-м+V+?$",
#if !VELT_HYPH_UKRAINIAN
    "_V·е-м+ы_?_",
#endif
    "_V·я-н+V$",
    "_V·е-т+е$",
    "_V·и-т+е$",
    "_V·е-т+е_с+?$",
    "_V·и-т+е_с+?$",
#if VELT_HYPH_UKRAINIAN
    "_ю-т+ь-с+я$",
    "_я·ю-т+ь-с+я$",
    "_е-т+ь-с+я$",
    "_V-р+ъ+я$",
    "-с_ь·к+V$",
    "-с_ь·к+V+?$",
    "_є-т+ь-с+я$",
    "-ц+ь·к+V_",
    "_V-з+ь·к+V_",
#endif
    // 153 to 160
    "_V·ю-щ+V_",
    "_V·я-щ+V_",
    "+?-а+ц+е_т_",
    "_?+?-г.л+а_в_",
    "_V-г+л+а_з_",
    "+?-г+р+у+п_п_?_",
    "_?_?-г.л+а_с_",
    "_?_?-г.л+а_ш_",
    // 161 to 168
    "_?_?-г.л+я_д_",
    "_V_г.р+у+з_",
    "_о-д+в+и_",
    "+?-д+р+о_м_",
#if VELT_HYPH_UKRAINIAN
    "_?+?-с+в+і_т_",
    "+?-з+н+а-в+е_ц_",
    "+?-з+н+а.в-с.т_в_",
    "+?-з+н+а.в_ч_",
    "+?-з+н+а.в_ц_",
    "+е-ш+к+і_р_",
    "+о-ш+к+і_р_",
    "+е-ш+к+і_л_ь_",
    "+о-ш+к+і_л_ь_",
    "+е-в+л+а_с_н_",
    "+о-в+л+а_с_н_",
    "+?-д+б+а+й-л+и_в_",
    "+?-п+х+н+у_т_",
    "+?-п+х+а_",
#endif
    "_?+V-з.н+а_к_",
    "_?+V-з.н+а_ч_",
    "_C-з+н+а_?_",
    "+?-и+з-д+а_т_",
#if VELT_HYPH_UKRAINIAN
    "_г+о+с+п-в+и_д_",
    "_м+і+с+ь+к-а+в-т+о_",
    "_м+і+с+ь+к-C_",
#endif
    // 169 to 176
    "_?_?-к.л+о_н_",
    "+?-к+н+и_г_",
    "_?+V-к+р+а_",
#if VELT_HYPH_UKRAINIAN
    "_?+?-к+р+и_л_",
#else
    "_?+?-к+р+ы_",
#endif
    "+?-к+л+а_с_с_",
#if VELT_HYPH_UKRAINIAN
    "+?-к+л+а_с_н_",
#endif
    "_V.о-л+о_г_",
    "+?-м+V+й_с_т_",
    "+?-м+е+т_р_",
    // 177 to 184
    "+е-о+б-р+а_з_",
    "+о-о+б-р+а_з_",
    "+?-о+т-д+е_л_",
    "_о-и+с-к+V_",
    "_о-у.C+V_",
    "_о-у+с·т+V_",
    "_е-у.C+V_",
    "_е-у+с·т+V_",
    // 185 to 192
    "_V-у+с-т-р+о_",
    "_C+V-п+л+а_в_",
    "+?-п+л+а_з_",
    "+?-п+л+а_с_т_",
    "_?-п+л+а_н_",
    "+C-п+л+а_т_",
    "_C+V-п+л+е_т_",
    "_C+V-п+р+а_в_",
    // 193 to 200
    "-у+п·р+а_в_",
#if !VELT_HYPH_UKRAINIAN
    "+?-у+п·р+а_в_",
#endif
    "_?-п+р+о-в+о_",
    "_п+у·с-к+V_",
    "_п+у·с-т+V_",
    "_?+?-с+л+о_в_",
    "_?_V-с.л+а_в_",
    "_?-с+н+а_б_",
    // 201 to 208
    "_?+?-с+т.р+о_е_",
    "_?+?-с+т.р+о·и-т_",
    "_?+?-с+л+о_ж_н_",
    "_?+?-с+л+у_ж_",
    "+V-с+п+о_с_",
#if VELT_HYPH_UKRAINIAN
    "+V-з+д+а_т_н_",
    "+?-с+х+о_в_",
    "+?-д+р+о-б+а_р_",
    "+?-д+р+о-б+и_л_ь_н_",
    "+о-б+р+а_л_к_",
    "+?-з+б+и-р+а_",
    "_?+є+о.ч+и+с_н_",
#endif
    "_о-с+ъ.е_",
    "+?-с+ф+е_р_",
    "_т+а·с-к+V_",
    // 209 to 216
    "-т+в+о_р_",
#if VELT_HYPH_UKRAINIAN
    "-у+т-в+о-р_е_",
#endif
    "-т+р+а_в_",
    "_т+р+а+н.с-C+",
    "_а+н-с.т-в_V_",
    "+?-т+р+о_п_",
    "+?-т.р+о_н_",
    "+о-т+р+о_ф_",
    "_?+?-т+р+я_с_",
    // 217 to 224
    "+?-у.г+о.л+ь_",
    "+?-х+в+о_с_т_",
    "_C+V-х+р+а_н_",
    "_о-о+х·р+а_н_",
    "_?_?-х+р+о_м_",
    "_?-х+р+о_н_",
#if VELT_HYPH_UKRAINIAN
    "+?-ц+в+і_т_",
    "+о-г+р+у_д_",
    "+о-т+р+и_в_к_",
    "+о-с+п+р_о_м_о_",
#else
    "+?-ц+в+е_т_",
#endif
    "+?-ш+в+и-л+и$",
    // 225 to 231
    "+?-ш+к+о-л_",
    "+?-ш+т+е+й_н_",
    "_C.C-ш+и+р_",
    "_C-ш.л+V_",
    "+?-х+л+о_р_",
#if VELT_HYPH_UKRAINIAN
    "+?-е+н+е_р_г_",
    "+C-с+п+і+л_к_",
    "+є-о+ч+и+с_н_",
    "_с+і+л+ь-г+о+с+п-C_",
    "_т+о-т+р+а+н_с_",
    "_б+у+д+м-C_",
    "_C+V-V+C-е+н+е_р_г_",
    "+?-е+л+е.к-т_р_",
    "+о-я.з+и_ч_",
    "+о-я.з+и_к_",
    "+?-е+т+а_ж_",
#else
    "+?-э+н+е_р_",
    "_C+V-V+C-э+н+е_р_",
#endif
};
// Catches a line lost or doubled in either alphabet's list, and also a missing comma, which would
// silently join two neighbouring texts into one.
static_assert(std::size(kBreakRuleTexts) == (kHyphUkrainian ? 311 : 231));

// These rules run after the break rules, so where both write into a gap the edge mark stands:
// "^C+" puts '+' after a part's first letter when that is a consonant, whatever was there. A word
// made of several parts can get them once more as a whole.
constexpr const char* kEdgeRuleTexts[] = {
// 1 to 8
#if VELT_HYPH_UKRAINIAN
    "+ъ_",
    "+ь_",
#else
    "+O_",
    "+ы_",
#endif
    "^C+",
    "^C+C+",
    "^C+C+C+",
    "^C+C+C+C+",
    "^C+C+O+",
    "^C+O+",
    // 9 to 16
    ".ф_у_й_",
    "+х_у_й_",
    "+х_у_V_",
    "+х_е_р_",
    "+C$",
    "+C+C$",
    "+C+C+C$",
    "+C+C+C+C$",
    // 17 to 24
    "+O$",
    "+C+O$",
    "+C+C+O$",
    "+C+C+C+O$",
    "^V+",
    "+V$",
    "^O+",
    "+C+ь+C$",
};
// The same count serves both alphabets, because the conditional block swaps two texts for two.
static_assert(std::size(kEdgeRuleTexts) == 24);

// Sets of rules, with rule i at bit i % 64 of word i / 64. ApplyListAt joins the needing sets of
// all used properties a part lacks and drops those rules unseen. The rules in bySignature are
// decided by one masked comparison instead.
struct NeedIndex {
    uint64_t needing[kHyphPropertyBits][kHyphRuleSetWords];
    uint64_t used;
    uint64_t bySignature[kHyphRuleSetWords];
};

// The letter and class bits a part must hold for the rule to match anywhere in it.
constexpr uint64_t RuleNeeds(const HyphRule& rule) {
    uint64_t needs = 0;
    // A '?' is left out because it demands no property. The result is necessary but not
    // sufficient: "_V·к-л+V_" needs a vowel, к and л, so a part without л rules it out, while one
    // holding all three still has to be matched.
    for (int j = 1; j < rule.shift.length; j += 2)
        if (rule.text[j] != '?') needs |= TestMask(rule.text[j]);
    return needs;
}

// The signature test of an anchored rule of classes only and at most four letters; a zero
// mask for any other rule.
constexpr HyphRuleSignature RuleSignature(const HyphRule& rule) {
    HyphRuleSignature signature{};
    // ReadLayoutLetters records only four letters from each end, five bits apiece. Slots beyond a
    // shorter part stay zero there, so a rule longer than the part fails without a length check.
    if (!rule.anchor || rule.testCount > 4) return signature;
    for (int t = 0; t < rule.testCount; ++t) {
        // Test t counts from the rule's last letter; its slot counts from the part's first
        // letter for a rule at the start, from its last letter for a rule at the end.
        const uint8_t c = rule.text[rule.shift.length - 2 - 2 * t];
        const int slot = rule.anchor == '^' ? rule.testCount - 1 - t : t;
        // Slots from the start fill the low half and slots from the end begin at bit 32. In
        // "+C+O$" the O is slot 0 at base 32 and the C is slot 1 at base 37.
        const int base = 5 * slot + (rule.anchor == '^' ? 0 : 32);
        uint64_t bit = 0;
        // Bit 4 of a slot is set for any letter present, so a '?' still requires that the part
        // reaches that far.
        if (c == '?')
            bit = uint64_t{1} << (base + 4);
        else if (c == 'V')
            bit = uint64_t{1} << (base + kHyphVowel);
        else if (c == 'C')
            bit = uint64_t{1} << (base + kHyphConsonant);
        else if (c == 'O')
            bit = uint64_t{1} << (base + kHyphOtherLetter);
        else
            return HyphRuleSignature{};
        // Mask and value stay equal, since a test only asks for bits to be set. A slot's other
        // bits are not compared.
        signature.mask |= bit;
        signature.value |= bit;
    }
    return signature;
}

template <std::size_t N> constexpr NeedIndex IndexNeeds(const std::array<HyphRule, N>& rules) {
    // The Ukrainian break list, at 311 rules, comes close to the 320 that five words hold.
    // ApplyListAt handles exactly five, so a longer list needs changes in both places.
    static_assert(N <= 64 * kHyphRuleSetWords);
    NeedIndex index{};
    for (std::size_t i = 0; i < N; ++i)
        for (int b = 0; b < kHyphPropertyBits; ++b)
            if ((RuleNeeds(rules[i]) >> b) & 1) index.needing[b][i / 64] |= uint64_t{1} << (i % 64);
    for (std::size_t i = 0; i < N; ++i)
        index.used |= RuleNeeds(rules[i]);
    // A zero mask means that the rule has no signature test, and it then goes through the filters.
    for (std::size_t i = 0; i < N; ++i)
        if (RuleSignature(rules[i]).mask) index.bySignature[i / 64] |= uint64_t{1} << (i % 64);
    return index;
}

template <std::size_t N>
constexpr std::array<HyphRuleSignature, N> SignaturesOf(const std::array<HyphRule, N>& rules) {
    // One entry per rule, including those without a signature, so that the rule's index serves
    // here too. A zero entry would match every part, which is why bySignature must be consulted
    // first.
    std::array<HyphRuleSignature, N> signatures{};
    for (std::size_t i = 0; i < N; ++i)
        signatures[i] = RuleSignature(rules[i]);
    return signatures;
}

// Being constexpr, the tables are worked out during the build, and that is what makes BadRuleTable
// take effect. The need sets and signatures are derived from the compiled rules and follow any
// edit of the texts.
constexpr auto kBreakRules = CompileRules(kBreakRuleTexts);
constexpr auto kEdgeRules = CompileRules(kEdgeRuleTexts);
constexpr NeedIndex kBreakNeeds = IndexNeeds(kBreakRules);
constexpr NeedIndex kEdgeNeeds = IndexNeeds(kEdgeRules);
constexpr auto kBreakSignatures = SignaturesOf(kBreakRules);
constexpr auto kEdgeSignatures = SignaturesOf(kEdgeRules);

} // namespace

// The list only points into the constant tables, so copies stay valid for the life of the process.
// HyphAutomatonOf recognises a list by its rules pointer, and a copied array of the same rules
// would get no automaton from it.
HyphRuleList HyphBreakRules() {
    return {kBreakRules.data(), kBreakRules.size(),      kBreakNeeds.needing,
            kBreakNeeds.used,   kBreakNeeds.bySignature, kBreakSignatures.data()};
}
HyphRuleList HyphEdgeRules() {
    return {kEdgeRules.data(), kEdgeRules.size(),      kEdgeNeeds.needing,
            kEdgeNeeds.used,   kEdgeNeeds.bySignature, kEdgeSignatures.data()};
}
