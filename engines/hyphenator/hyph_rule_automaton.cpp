// A rule list as one automaton over a part's letters: the rules' letter tests read left to
// right, all rules at once, so that a part costs a table step per letter and a few steps per
// match instead of a test of every rule that might apply.
//
// A state is the set of rule prefixes that the letters read so far end with (rule r with its
// first k tests passed), the start state also holding the rules anchored at the part's start.
// Rules write only into gaps and test only letters, so which rules match where does not depend
// on the order they are applied in: of all the writes into one gap the last is the one that
// stands, that of the latest rule at its highest offset. The automaton keeps, for each gap, the
// latest write found so far, and each state brings the writes of the rules that end there,
// merged per gap. The states are made once, when a list is first used.
#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <unordered_map>
#include <vector>

#include "engines/hyphenator/hyph_engine.h"

struct HyphRuleAutomaton {
    uint8_t symbolOf[256];
    int symbols = 0;
    std::vector<uint16_t> next; // [state * symbols + symbol]
    // By state, what the rules whose last test a letter leading into the state passed write:
    // for each gap they write (counted back from the gap after that letter, rel <= 0) the mark
    // of the one written last, the latest rule's, with its rank: rule * 64 minus the rule's
    // letters, which plus the letter's number orders the writes as the rules and offsets
    // would. From writeBegin the writes of the rules that hold anywhere, from endBegin those
    // that hold only at the part's end. A write keeps its gap counted in gaps (rel / 2) and its
    // rank and mark in one number, (rank + 1) * 256 + mark, so that adding the letter's number
    // times 256 gives a key that orders the writes of a gap as their ranks do and is positive.
    struct Write {
        int32_t key;
        int32_t gap;
    };
    std::vector<uint32_t> writeBegin, endBegin;
    std::vector<Write> writes, endWrites;
};

namespace {

constexpr uint16_t kStartState = 0;
// More states than a state number holds: the list is applied rule by rule instead.
constexpr size_t kMaxStates = 0xFFFF;

using ItemSet = std::vector<uint64_t>;

struct ItemSetHash {
    size_t operator()(const ItemSet& s) const {
        uint64_t h = 0x9E3779B97F4A7C15ULL;
        for (uint64_t w : s)
            h = (h ^ w) * 0x100000001B3ULL + (h >> 29);
        return static_cast<size_t>(h);
    }
};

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
        std::unordered_map<ItemSet, uint16_t, ItemSetHash> numbers;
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
        // A state's writes: per gap, the write of the latest of its rules.
        auto addWrites = [&](std::vector<HyphRuleAutomaton::Write>& out, const ItemSet& state,
                             bool atEnd) {
            const size_t from = out.size();
            for (size_t item = 0; item < items; ++item) {
                if (!Has(state, item) || !Has(last, item)) continue;
                const uint16_t r = ruleOfItem[item];
                const HyphRule& rule = rules[r];
                if ((rule.anchor == hyphmark::End) != atEnd) continue;
                for (unsigned marks = rule.markMask; marks; marks &= marks - 1) {
                    const int j = 2 * __builtin_ctz(marks);
                    const int rank = 64 * r - rule.testCount;
                    const HyphRuleAutomaton::Write write{(rank + 1) * 256 + rule.text[j],
                                                         j / 2 - rule.testCount};
                    size_t k = from;
                    while (k < out.size() && out[k].gap != write.gap)
                        ++k;
                    if (k == out.size())
                        out.push_back(write);
                    else if (out[k].key < write.key)
                        out[k] = write;
                }
            }
        };
        for (const ItemSet& state : states) {
            a->writeBegin.push_back(static_cast<uint32_t>(a->writes.size()));
            a->endBegin.push_back(static_cast<uint32_t>(a->endWrites.size()));
            addWrites(a->writes, state, false);
            addWrites(a->endWrites, state, true);
        }
        a->writeBegin.push_back(static_cast<uint32_t>(a->writes.size()));
        a->endBegin.push_back(static_cast<uint32_t>(a->endWrites.size()));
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

const HyphRuleAutomaton* HyphBothListsAutomaton() {
    // The break rules and then the edge rules as one list: what applying one list after the
    // other writes, from one walk over the part.
    struct Both {
        std::vector<HyphRule> rules;
        const HyphRuleAutomaton* automaton = nullptr;
        Both() {
            try {
                rules.assign(HyphBreakRules().begin(), HyphBreakRules().end());
                rules.insert(rules.end(), HyphEdgeRules().begin(), HyphEdgeRules().end());
            } catch (const std::bad_alloc&) {
                return;
            }
            HyphRuleList list{};
            list.rules = rules.data();
            list.count = rules.size();
            automaton = Build(list);
        }
    };
    static const Both both;
    return both.automaton;
}

void RunHyphRuleAutomaton(const HyphRuleAutomaton& a, const HyphRuleList&, uint8_t* layout, int m) {
    // For each gap (gap h after letter h) the key of the latest write so far, 0 for none.
    int32_t latest[kHyphMaxLetters + 1] = {};
    auto apply = [&](const HyphRuleAutomaton::Write* w, const HyphRuleAutomaton::Write* stop,
                     int j) {
        const int32_t at = 256 * j;
        for (; w < stop; ++w) {
            int32_t& gap = latest[j + w->gap];
            gap = std::max(gap, w->key + at);
        }
    };
    unsigned state = kStartState;
    const uint16_t* next = a.next.data();
    const uint32_t* writeBegin = a.writeBegin.data();
    const HyphRuleAutomaton::Write* writes = a.writes.data();
    const int symbols = a.symbols;
    for (int j = 1; j <= m; ++j) {
        state = next[state * symbols + a.symbolOf[layout[2 * j - 1]]];
        apply(writes + writeBegin[state], writes + writeBegin[state + 1], j);
    }
    if (m > 0)
        apply(a.endWrites.data() + a.endBegin[state], a.endWrites.data() + a.endBegin[state + 1],
              m);
    for (int h = 0; h <= m; ++h)
        if (latest[h]) layout[2 * h] = static_cast<uint8_t>(latest[h]);
}
