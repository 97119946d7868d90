// The rule engine: layouts, rule matching with the class shift, joining of parts and the
// marked-up word.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "engines/hyphenator/hyph_engine.h"

namespace {

// Shared by every hyphenator object of the module; the caller's engine lock guards it.
HyphWorkArea g_workArea;

// A copy of fixed size compiles to a few vector moves, where a memset of this size may become a
// slow string instruction.
void ClearLayout(uint8_t* layout) {
    static constexpr uint8_t kEmpty[kHyphLayoutSize] = {};
    std::memcpy(layout, kEmpty, kHyphLayoutSize);
}

// 1 for the gap bytes that are written out: the four break marks.
constexpr std::array<uint8_t, 256> MakeBreakMarks() {
    std::array<uint8_t, 256> table{};
    for (uint8_t c : {hyphmark::First, hyphmark::Second, hyphmark::Third, hyphmark::Fourth})
        table[c] = 1;
    return table;
}
constexpr std::array<uint8_t, 256> kIsBreakMark = MakeBreakMarks();

// The letters of a layout as test bits and class indexes, by layout position, and for every
// test bit the letters (bit j for letter j + 1) that have it. Rules write only into gaps, so
// this holds while a rule list runs.
struct LayoutLetters {
    uint64_t bits[kHyphLayoutSize];
    uint8_t classes[kHyphLayoutSize];
    uint64_t present; // the union over the letters
    uint64_t having[kHyphPropertyBits];
    uint64_t signature; // see HyphRuleSignature
};

// Per byte: its property bits, class index and the numbers of its letter and class bits.
struct ByteLetter {
    uint64_t bits;
    uint8_t classIndex;
    uint8_t letterBit;
    uint8_t classBit;
};

constexpr std::array<ByteLetter, 256> MakeByteLetters() {
    std::array<ByteLetter, 256> table{};
    for (int b = 0; b < 256; ++b) {
        uint8_t code = static_cast<uint8_t>(b);
        ByteLetter& e = table[b];
        e.bits = HyphLetterProperties(code);
        e.classIndex = HyphClassIndex(code);
        if (e.classIndex != kHyphNotLetter) {
            e.letterBit = static_cast<uint8_t>(std::countr_zero(HyphLetterBit(code)));
            e.classBit = static_cast<uint8_t>(std::countr_zero(HyphClassBit(e.classIndex)));
        }
    }
    return table;
}
constexpr std::array<ByteLetter, 256> kByteLetters = MakeByteLetters();

void ReadLayoutLetters(const uint8_t* layout, int m, LayoutLetters& letters) {
    constexpr int any = std::countr_zero(kHyphAnyByteBit);
    uint64_t present = 0;
    for (int i = 1; i <= m; ++i) {
        const ByteLetter& e = kByteLetters[layout[2 * i - 1]];
        letters.bits[2 * i - 1] = e.bits;
        letters.classes[2 * i - 1] = e.classIndex;
        present |= e.bits;
    }
    // Only the bits the part has are ever asked for (a rule needing another one is no
    // candidate), so only they are cleared.
    for (uint64_t b = present; b; b &= b - 1)
        letters.having[std::countr_zero(b)] = 0;
    for (int i = 1; i <= m; ++i) {
        const ByteLetter& e = kByteLetters[layout[2 * i - 1]];
        if (e.classIndex == kHyphNotLetter) continue;
        const uint64_t at = uint64_t{1} << (i - 1);
        letters.having[e.letterBit] |= at;
        letters.having[e.classBit] |= at;
    }
    letters.having[any] = m >= 64 ? ~uint64_t{0} : (uint64_t{1} << m) - 1;
    letters.present = present;
    uint64_t signature = 0;
    for (int s = 0; s < 4 && s < m; ++s) {
        const uint64_t first = (uint64_t{1} << letters.classes[2 * s + 1]) | 16;
        const uint64_t last = (uint64_t{1} << letters.classes[2 * (m - s) - 1]) | 16;
        signature |= first << (5 * s) | last << (32 + 5 * s);
    }
    letters.signature = signature;
}

// The offsets where the rule's letters match, for all offsets at once: bit q for offset 2q.
// Lets a list pass over the rules that cannot apply, which are most of them, and start the
// others at their first match.
uint64_t MatchingOffsets(const HyphRule& rule, const LayoutLetters& letters, int m) {
    const int h = rule.testCount;
    const uint64_t atEnd = m >= h ? uint64_t{1} << (m - h) : 0;
    uint64_t q = rule.anchor == hyphmark::Start ? 1
                 : rule.anchor == hyphmark::End ? atEnd
                                                : ~uint64_t{0};
    // Three tests decide most rules; the rest only for the rules that pass them.
    for (int f = 0; f < 3; ++f)
        q &= letters.having[rule.filterBits[f]] >> rule.filterShifts[f];
    for (int f = 3; f < rule.filterCount && q; ++f)
        q &= letters.having[rule.filterBits[f]] >> rule.filterShifts[f];
    return q;
}

bool MatchAt(const HyphRule& rule, const LayoutLetters& letters, int& offset) {
    const int length = rule.shift.length;
    int i = length - 2;
    for (int t = 0; t < rule.testCount; ++t, i -= 2) {
        if ((letters.bits[offset + i] >> rule.testBits[t]) & 1) continue;
        uint8_t k = letters.classes[offset + i];
        // A byte of no letter class can only lie under a '?', which the class shifts do not
        // cover, so the rule moves on by one letter.
        int advance = k == kHyphNotLetter ? 2 : i + 2 + rule.shift.shift[k - 1] - length;
        offset += advance < 2 ? 2 : advance;
        return false;
    }
    return true;
}

void WriteMarks(const HyphRule& rule, uint8_t* layout, int offset) {
    for (unsigned m = rule.markMask; m; m &= m - 1) {
        const int j = 2 * std::countr_zero(m);
        layout[offset + j] = rule.text[j];
    }
}

// Slides the rule over the offsets from start to stop (from 0 or its anchor to the part's last
// offset, or a narrower range outside which it is known not to match).
void SlideFrom(const HyphRule& rule, uint8_t* layout, const LayoutLetters& letters, int m,
               int start, int stop) {
    const int length = rule.shift.length;
    const int last = std::min(2 * m + 1 - length, stop);
    const bool atStart = rule.anchor == hyphmark::Start;
    int offset = rule.anchor == hyphmark::End ? last : start;
    while (offset <= last) {
        if (offset < 0 || (offset > 0 && atStart)) break;
        if (MatchAt(rule, letters, offset)) {
            WriteMarks(rule, layout, offset);
            offset += 2;
        }
    }
}

void ApplyListAt(const HyphRuleList& rules, uint8_t* layout, const LayoutLetters& letters, int m) {
    // The candidates: every rule but those needing a letter or class the part lacks.
    static_assert(kHyphRuleSetWords == 5);
    uint64_t e0 = 0, e1 = 0, e2 = 0, e3 = 0, e4 = 0;
    for (uint64_t absent = rules.used & ~letters.present; absent; absent &= absent - 1) {
        const uint64_t* needing = rules.needing[std::countr_zero(absent)];
        e0 |= needing[0];
        e1 |= needing[1];
        e2 |= needing[2];
        e3 |= needing[3];
        e4 |= needing[4];
    }
    const uint64_t excluded[kHyphRuleSetWords] = {e0, e1, e2, e3, e4};
    // First the rules that match somewhere, then, in list order (a later rule overwrites the
    // marks of an earlier one), their slides from their first match to their last. An anchored
    // rule has its one offset, where it is known to match now.
    const int words = static_cast<int>((rules.count + 63) / 64);
    uint64_t matching[kHyphRuleSetWords] = {};
    uint8_t first[64 * kHyphRuleSetWords], final[64 * kHyphRuleSetWords];
    for (int w = 0; w < words; ++w) {
        for (uint64_t c = rules.bySignature[w]; c; c &= c - 1) {
            const int bit = std::countr_zero(c);
            const HyphRuleSignature& s = rules.signatures[64 * w + bit];
            matching[w] |= static_cast<uint64_t>((letters.signature & s.mask) == s.value) << bit;
        }
        size_t left = rules.count - 64 * static_cast<size_t>(w);
        uint64_t all = left >= 64 ? ~uint64_t{0} : (uint64_t{1} << left) - 1;
        for (uint64_t c = all & ~excluded[w] & ~rules.bySignature[w]; c; c &= c - 1) {
            const int bit = std::countr_zero(c);
            const uint64_t q = MatchingOffsets(rules.rules[64 * w + bit], letters, m);
            first[64 * w + bit] =
                static_cast<uint8_t>(2 * std::countr_zero(q | (uint64_t{1} << 63)));
            final[64 * w + bit] = static_cast<uint8_t>(2 * (63 - std::countl_zero(q | 1)));
            matching[w] |= static_cast<uint64_t>(q != 0) << bit;
        }
    }
    for (int w = 0; w < words; ++w) {
        for (uint64_t c = matching[w]; c; c &= c - 1) {
            const int i = 64 * w + std::countr_zero(c);
            const HyphRule& rule = rules.rules[i];
            if (rule.anchor == hyphmark::Start)
                WriteMarks(rule, layout, 0);
            else if (rule.anchor == hyphmark::End)
                WriteMarks(rule, layout, 2 * (m - rule.testCount));
            else
                SlideFrom(rule, layout, letters, m, first[i], final[i]);
        }
    }
}

// Copies part P of k letters into the whole-word layout at letter position pos.
void JoinHyphPart(const uint8_t* part, int k, uint8_t* whole, int pos) {
    std::memcpy(whole + 2 * pos + 1, part + 1, static_cast<size_t>(2 * k));
    // The junction after a prefix is a first-class break unless a mark already stands there.
    if (pos > 0 && whole[2 * pos] == hyphmark::End) whole[2 * pos] = hyphmark::First;
}

// A list with its automaton, when it has one.
struct ListOf {
    HyphRuleList rules;
    const HyphRuleAutomaton* automaton;
};

struct BuildLists {
    ListOf breaks{HyphBreakRules(), HyphAutomatonOf(HyphBreakRules())};
    ListOf edge{HyphEdgeRules(), HyphAutomatonOf(HyphEdgeRules())};
    const HyphRuleAutomaton* both = HyphBothListsAutomaton();
};

const BuildLists& Lists() {
    static const BuildLists lists;
    return lists;
}

// A list through its automaton, or rule by rule when it has none.
void ApplyList(const ListOf& list, uint8_t* layout, int m) {
    if (list.automaton) {
        RunHyphRuleAutomaton(*list.automaton, list.rules, layout, m);
        return;
    }
    LayoutLetters letters;
    ReadLayoutLetters(layout, m, letters);
    ApplyListAt(list.rules, layout, letters, m);
}

void ApplyBothLists(uint8_t* layout, int m) {
    const BuildLists& lists = Lists();
    if (lists.both) {
        RunHyphRuleAutomaton(*lists.both, lists.breaks.rules, layout, m);
        return;
    }
    ApplyList(lists.breaks, layout, m);
    ApplyList(lists.edge, layout, m);
}

void EmitHyphenatedWord(const uint8_t* word, int n, const uint8_t* whole, char* out) {
    int o = 0;
    for (int i = 1; i < n; ++i) {
        // The gap byte goes out on trial; the next letter takes its place unless it is a mark.
        out[o++] = static_cast<char>(word[i - 1]);
        out[o] = static_cast<char>(whole[2 * i]);
        o += kIsBreakMark[whole[2 * i]];
    }
    out[o++] = static_cast<char>(word[n - 1]);
    out[o] = 0;
}

} // namespace

const HyphWorkArea& HyphSharedWorkArea() {
    return g_workArea;
}

void ToLetterCodes(const uint8_t* word, int n, uint8_t* codes) {
    for (int i = 0; i < n; ++i)
        codes[i] = HyphLetterCode(word[i]);
}

void LayOutHyphWord(const uint8_t* codes, int m, uint8_t* layout) {
    ClearLayout(layout);
    if (m < 0) m = 0;
    if (m > kHyphMaxLetters) m = kHyphMaxLetters;
    layout[0] = hyphmark::Start;
    for (int i = 1; i <= m; ++i) {
        layout[2 * i - 1] = codes[i - 1];
        layout[2 * i] = hyphmark::Undecided;
    }
    layout[m == 0 ? 1 : 2 * m] = hyphmark::End;
}

bool MatchHyphRule(const HyphRule& rule, const uint8_t* layout, int& offset) {
    // The letters under the rule at this offset: those up to its end.
    const int m = (offset + rule.shift.length) / 2;
    if (offset < 0 || offset % 2 != 0 || m > kHyphMaxLetters) return false;
    LayoutLetters letters;
    ReadLayoutLetters(layout, m, letters);
    return MatchAt(rule, letters, offset);
}

void WriteRuleMarks(const HyphRule& rule, uint8_t* layout, int offset) {
    WriteMarks(rule, layout, offset);
}

void SlideHyphRule(const HyphRule& rule, uint8_t* layout, int m) {
    LayoutLetters letters;
    ReadLayoutLetters(layout, m, letters);
    SlideFrom(rule, layout, letters, m, 0, kHyphLayoutSize);
}

void ApplyHyphRuleList(const HyphRuleList& rules, uint8_t* layout, int m) {
    ApplyList(ListOf{rules, HyphAutomatonOf(rules)}, layout, m);
}

char* ApplyHyphenationRules(int n, const char* word, char* out) {
    if (!out) return out;
    out[0] = 0;
    if (!word || n < 1 || n > kHyphMaxLetters) return out;
    if (const void* end = std::memchr(word, 0, static_cast<size_t>(n)))
        n = static_cast<int>(static_cast<const char*>(end) - word);
    if (n == 0) return out;
    EmitHyphenatedWord(reinterpret_cast<const uint8_t*>(word), n, MarkHyphenationGaps(n, word),
                       out);
    return out;
}

const uint8_t* MarkHyphenationGaps(int n, const char* word) {
    const uint8_t* letters = reinterpret_cast<const uint8_t*>(word);
    HyphWorkArea& wa = g_workArea;
    std::memcpy(wa.word, letters, static_cast<size_t>(n));
    wa.word[n] = 0;
    if (kHyphUkrainian) {
        // The rules treat the apostrophe as the separating sign.
        for (int i = 0; i < n; ++i)
            if (wa.word[i] == hyphcode::Apostrophe) wa.word[i] = hyphcode::Hard;
    }
    ToLetterCodes(wa.word, n, wa.codes);

    HyphPrefixState& st = wa.prefix;
    st = HyphPrefixState{};
    st.notChain = true;
    st.searchOn = true;
    ClearLayout(wa.whole);
    wa.whole[0] = hyphmark::Start;

    int rest = n;
    int pos = 0;
    bool edgeRulesHadWholeWord = false;
    while (pos < n) {
        FindWordPrefix(st, wa.codes + pos, n - pos);
        if (st.found) {
            int k = st.prefixLength;
            rest -= k;
            LayOutHyphWord(wa.codes + pos, k, wa.part);
            if (st.record.marks)
                ApplyPrefixMarks(st.record, wa.part);
            else if (k >= 4)
                ApplyBothLists(wa.part, k);
            JoinHyphPart(wa.part, k, wa.whole, pos);
            pos += k;
        } else if (pos == 0) {
            // The word is one part: laid out, it is the whole-word layout already.
            LayOutHyphWord(wa.codes, rest, wa.whole);
            if (rest >= 4) ApplyBothLists(wa.whole, rest);
            edgeRulesHadWholeWord = rest >= 4;
            pos = rest;
        } else {
            LayOutHyphWord(wa.codes + pos, rest, wa.part);
            if (rest >= 4) ApplyBothLists(wa.part, rest);
            JoinHyphPart(wa.part, rest, wa.whole, pos);
            pos += rest;
        }
        if (!st.notChain) st.notFlag = false;
        if (!st.notFlag) st.notChain = false;
    }
    // The edge rules once more over the whole word. When the word was a single part that has
    // just had them, a second pass would write the same marks again (the rules match on letters
    // only), so it is left out.
    if (pos >= 3 && st.prefixLength != pos && !edgeRulesHadWholeWord)
        ApplyList(Lists().edge, wa.whole, pos);
    return wa.whole;
}
