// A rule list as one automaton over a part's letters: the rules' letter tests read left to
// right, all rules at once, so that a part costs a table step per letter and a few steps per
// match instead of a test of every rule that might apply.
//
// A state is the set of rule prefixes that the letters read so far end with (rule r with its
// first k tests passed), the start state also holding the rules anchored at the part's start.
// Rules write only into gaps and test only letters, so which rules match where does not depend
// on the order they are applied in: the automaton finds every (rule, offset) first, and the marks
// are then written rule by rule in list order, each rule's offsets rising, as sliding each rule
// over the part would write them. The states are made once, when a list is first used.
#include <cstring>
#include <map>
#include <new>
#include <vector>

#include "engines/hyphenator/hyph_engine.h"

struct HyphRuleAutomaton {
    uint8_t symbolOf[256];
    int symbols = 0;
    std::vector<uint16_t> next; // [state * symbols + symbol]
    // By state: the rules whose last test a letter leading into the state passed, those that hold
    // anywhere (from emitBegin) and those that hold only at the part's end.
    struct Emit {
        uint16_t rule;
        uint16_t tests; // the rule's letters
    };
    std::vector<uint32_t> emitBegin, endBegin;
    std::vector<Emit> emits, endEmits;
};

namespace {

constexpr uint16_t kStartState = 0;
// More states than a state number holds: the list is applied rule by rule instead.
constexpr size_t kMaxStates = 0xFFFF;

using ItemSet = std::vector<uint64_t>;

bool Has(const ItemSet& s, size_t i) {
    return (s[i / 64] >> (i % 64)) & 1;
}
void Put(ItemSet& s, size_t i) {
    s[i / 64] |= uint64_t{1} << (i % 64);
}

// The left-to-right letter test k (0-based) of a rule: its bit number.
uint8_t TestBit(const HyphRule& rule, int k) {
    return rule.testBits[rule.testCount - 1 - k]; // testBits run right to left
}

HyphRuleAutomaton* Build(const HyphRuleList& rules) {
    auto* a = new (std::nothrow) HyphRuleAutomaton;
    if (!a) return nullptr;
    try {
        // Symbols: bytes that every test of the list treats alike.
        uint64_t tested = 0;
        for (const HyphRule& rule : rules)
            for (int k = 0; k < rule.testCount; ++k)
                tested |= uint64_t{1} << TestBit(rule, k);
        std::map<uint64_t, int> symbolOfKey;
        std::vector<uint64_t> keyOf;
        for (int b = 0; b < 256; ++b) {
            const uint64_t key = HyphLetterProperties(static_cast<uint8_t>(b)) & tested;
            auto [it, added] = symbolOfKey.emplace(key, static_cast<int>(keyOf.size()));
            if (added) keyOf.push_back(key);
            a->symbolOf[b] = static_cast<uint8_t>(it->second);
        }
        a->symbols = static_cast<int>(keyOf.size());

        // Items: rule r with k + 1 tests passed is item base[r] + k.
        std::vector<size_t> base(rules.size() + 1);
        for (size_t r = 0; r < rules.size(); ++r)
            base[r + 1] = base[r] + rules[r].testCount;
        const size_t items = base[rules.size()];
        const size_t words = (items + 64) / 64; // room for the shift out of the last item
        ItemSet first(words), anchoredFirst(words), advancing(words), last(words);
        std::vector<ItemSet> accepts(a->symbols, ItemSet(words));
        std::vector<uint16_t> ruleOfItem(items);
        for (size_t r = 0; r < rules.size(); ++r) {
            const HyphRule& rule = rules[r];
            for (int k = 0; k < rule.testCount; ++k) {
                const size_t item = base[r] + k;
                ruleOfItem[item] = static_cast<uint16_t>(r);
                for (int s = 0; s < a->symbols; ++s)
                    if ((keyOf[s] >> TestBit(rule, k)) & 1) Put(accepts[s], item);
                if (k + 1 < rule.testCount) Put(advancing, item);
            }
            if (rule.testCount == 0) continue;
            Put(rule.anchor == hyphmark::Start ? anchoredFirst : first, base[r]);
            Put(last, base[r] + rule.testCount - 1);
        }

        // The states, breadth first from the start state (its set is empty, and only it starts
        // the anchored rules).
        std::vector<ItemSet> states{ItemSet(words)};
        std::map<ItemSet, uint16_t> numbers;
        for (size_t q = 0; q < states.size(); ++q) {
            const ItemSet from = states[q];
            ItemSet moved(words);
            uint64_t carry = 0;
            for (size_t w = 0; w < words; ++w) {
                const uint64_t x = from[w] & advancing[w];
                moved[w] = (x << 1) | carry | first[w] | (q == kStartState ? anchoredFirst[w] : 0);
                carry = x >> 63;
            }
            for (int s = 0; s < a->symbols; ++s) {
                ItemSet to(words);
                for (size_t w = 0; w < words; ++w)
                    to[w] = moved[w] & accepts[s][w];
                auto [it, added] = numbers.emplace(to, static_cast<uint16_t>(states.size()));
                if (added) {
                    if (states.size() >= kMaxStates) {
                        delete a;
                        return nullptr;
                    }
                    states.push_back(to);
                }
                a->next.push_back(it->second);
            }
        }
        for (const ItemSet& state : states) {
            a->emitBegin.push_back(static_cast<uint32_t>(a->emits.size()));
            a->endBegin.push_back(static_cast<uint32_t>(a->endEmits.size()));
            for (size_t item = 0; item < items; ++item) {
                if (!Has(state, item) || !Has(last, item)) continue;
                const uint16_t r = ruleOfItem[item];
                (rules[r].anchor == hyphmark::End ? a->endEmits : a->emits)
                    .push_back({r, rules[r].testCount});
            }
        }
        a->emitBegin.push_back(static_cast<uint32_t>(a->emits.size()));
        a->endBegin.push_back(static_cast<uint32_t>(a->endEmits.size()));
    } catch (const std::bad_alloc&) {
        delete a;
        return nullptr;
    }
    return a;
}

} // namespace

const HyphRuleAutomaton* HyphAutomatonOf(const HyphRuleList& rules) {
    // Made once for each of the build's two lists (thread-safe static initialisation); kept
    // for the life of the process.
    static const HyphRuleAutomaton* const breakRules = Build(HyphBreakRules());
    static const HyphRuleAutomaton* const edgeRules = Build(HyphEdgeRules());
    if (rules.rules == HyphBreakRules().rules) return breakRules;
    if (rules.rules == HyphEdgeRules().rules) return edgeRules;
    return nullptr;
}

void RunHyphRuleAutomaton(const HyphRuleAutomaton& a, const HyphRuleList& rules,
                          uint8_t* layout, int m) {
    // Every match, as rule and start letter: matched[r / 64] bit r % 64, starts[r] bit i for a
    // match whose first letter is letter i + 1 (offset 2i). starts[r] is valid once matched.
    uint64_t matched[kHyphRuleSetWords] = {};
    uint64_t starts[64 * kHyphRuleSetWords];
    auto record = [&](HyphRuleAutomaton::Emit e, int end) {
        const unsigned r = e.rule;
        const int start = end - e.tests; // letters before the match
        const uint64_t bit = uint64_t{1} << (r % 64);
        if (!(matched[r / 64] & bit)) {
            matched[r / 64] |= bit;
            starts[r] = 0;
        }
        starts[r] |= uint64_t{1} << start;
    };
    unsigned state = kStartState;
    const uint16_t* next = a.next.data();
    const int symbols = a.symbols;
    for (int j = 1; j <= m; ++j) {
        state = next[state * symbols + a.symbolOf[layout[2 * j - 1]]];
        for (uint32_t e = a.emitBegin[state]; e < a.emitBegin[state + 1]; ++e)
            record(a.emits[e], j);
    }
    if (m > 0)
        for (uint32_t e = a.endBegin[state]; e < a.endBegin[state + 1]; ++e)
            record(a.endEmits[e], m);
    for (int w = 0; w < kHyphRuleSetWords; ++w)
        for (uint64_t c = matched[w]; c; c &= c - 1) {
            const int r = 64 * w + __builtin_ctzll(c);
            const HyphRule& rule = rules.rules[r];
            for (uint64_t s = starts[r]; s; s &= s - 1) {
                const int offset = 2 * __builtin_ctzll(s);
                for (unsigned marks = rule.markMask; marks; marks &= marks - 1) {
                    const int j = 2 * __builtin_ctz(marks);
                    layout[offset + j] = rule.text[j];
                }
            }
        }
}
