// The summary section's encoder. See gistsencode.h; the layout and the look-up it must satisfy
// are word/summary/summarysection.h's.
#include "tools/grambuild/gistsencode.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "word/summary/summarysection.h"

namespace velt::gists {
namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low byte first and drops bits above the sixteenth silently, so a caller has to make
// sure the value fits.
void Put16(Bytes* out, uint32_t value) {
    out->push_back(static_cast<uint8_t>(value));
    out->push_back(static_cast<uint8_t>(value >> 8));
}
void Put32(Bytes* out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}
void Patch16(Bytes* out, size_t at, uint32_t value) {
    (*out)[at] = static_cast<uint8_t>(value);
    (*out)[at + 1] = static_cast<uint8_t>(value >> 8);
}

// Code page 866 bytes compare as the look-up compares them: unsigned.
bool ByteLess(const std::string& a, const std::string& b) {
    // With plain char, which may be signed, letters from 0x80 up would compare below '-', and the
    // order would differ from the look-up's.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return uint8_t(x) < uint8_t(y); });
}

// Tokens equal to one of these texts become fixed codes; any other token is taken for a word and
// has to pass CheckWord.
const std::pair<const char*, int32_t> kPunctuation[] = {
    {",", kTokenComma},     {"-", kTokenDash},  {".", kTokenStop},    {":", kTokenColon},
    {";", kTokenSemicolon}, {"^", kTokenStart}, {"*", kTokenAnyWord}, {"?", kTokenOther}};

bool PunctuationCode(const std::string& token, int32_t* code) {
    for (const auto& [text, value] : kPunctuation) {
        if (token == text) {
            *code = value;
            return true;
        }
    }
    return false;
}

bool CheckWord(const std::string& word, std::string* error) {
    if (word.empty() || word.size() > kCueWordMax) {
        *error = "a word of 1 to 32 letters expected";
        return false;
    }
    // A letter code of 0 means the character has none. IndexAndNodes also uses 0 for the missing
    // second letter of a one-letter word, so no real letter may have it.
    for (char c : word) {
        if (CueLetterCode(uint8_t(c)) == 0) {
            *error = "a character without a letter code (lower-case а to я and '-' only)";
            return false;
        }
    }
    if (word[0] == '-') {
        *error = "a word beginning with a hyphen cannot be looked up";
        return false;
    }
    return true;
}

// The words that stand in patterns as tokens, checked.
bool TokenWords(const CuePattern& pattern, std::set<std::string>* words, std::string* error) {
    for (const auto* side : {&pattern.before, &pattern.after}) {
        for (const std::string& token : *side) {
            // Punctuation is tried first, so a lone "-" is the dash token and never reaches
            // CheckWord, which would refuse it for its leading hyphen.
            int32_t code = 0;
            if (PunctuationCode(token, &code)) {
                if (code == kTokenStart && side == &pattern.after) {
                    *error = "the sentence start \"^\" after the cue word";
                    return false;
                }
                continue;
            }
            if (!CheckWord(token, error)) return false;
            words->insert(token);
        }
    }
    return true;
}

// The node trie of one two-letter index entry: `set` holds the words' rests (sorted, unique)
// with their ids. The smallest rest is the node; the others branch by the letters they share
// with it.
size_t EmitNodes(const std::vector<std::pair<std::string, uint16_t>>& set, Bytes* nodes) {
    // As the set is sorted and unique, set[0] is never longer than its shared part with a rest
    // unless they differ in a letter, so every child rest is non-empty. For "ab", "abc", "ad" the
    // node is "ab"; "c" branches at 2 and "d" at 1.
    const std::string& own = set[0].first;
    std::map<size_t, std::vector<std::pair<std::string, uint16_t>>> branches;
    for (size_t i = 1; i < set.size(); ++i) {
        const std::string& rest = set[i].first;
        size_t k = 0;
        while (k < own.size() && k < rest.size() && own[k] == rest[k])
            ++k;
        branches[k].push_back({rest.substr(k), set[i].second});
    }
    const size_t at = nodes->size();
    nodes->insert(nodes->end(), own.begin(), own.end());
    nodes->push_back(0);
    Put16(nodes, set[0].second);
    std::vector<size_t> patches;
    for (const auto& [k, children] : branches) {
        nodes->push_back(static_cast<uint8_t>(k));
        patches.push_back(nodes->size());
        // The children's offsets are unknown until they are written, so zeros hold the places and
        // `patches` remembers where they are.
        Put16(nodes, 0);
    }
    nodes->push_back(kGistsBranchEnd);
    size_t patch = 0;
    // Walks the same map in the same order as the loop above, which is what pairs each child with
    // its patch. Children keep their sorting, because those under one k share the k letters cut
    // off.
    for (const auto& [k, children] : branches) {
        const size_t child = EmitNodes(children, nodes);
        Patch16(nodes, patches[patch++], static_cast<uint32_t>(child));
    }
    return at;
}

struct Layout {
    std::vector<size_t> order;          // pattern indexes sorted by flags
    std::vector<uint32_t> position;     // table-3 index of each pattern (by pattern index)
    std::map<std::string, uint16_t> id; // every word's id
    // One past the greatest cue-word id. Words that occur only as tokens get ids from here up, so
    // comparing with this limit separates the two kinds.
    uint16_t idLimit = 1;
    Bytes flagRanges, lists;
};

// Pattern positions, the flag ranges, the lists and the ids.
bool LayOut(const std::vector<CuePattern>& patterns, Layout* layout, std::string* error) {
    layout->order.resize(patterns.size());
    for (size_t i = 0; i < patterns.size(); ++i)
        layout->order[i] = i;
    // Brings patterns with equal flags together, so one range can describe them; the stable sort
    // keeps their given order within a range.
    std::stable_sort(layout->order.begin(), layout->order.end(),
                     [&](size_t a, size_t b) { return patterns[a].flags < patterns[b].flags; });
    layout->position.assign(patterns.size(), 0);
    uint32_t at = 1; // the -1 that opens table 3
    for (size_t n = 0; n < layout->order.size(); ++n) {
        const CuePattern& p = patterns[layout->order[n]];
        at += uint32_t(p.before.size());
        // The position is the entry just after the `before` tokens; the cue itself is not stored.
        // With two tokens before and one after, starting at 1, the position is 3, the end mark
        // stands at 4 and the next pattern starts at 5.
        layout->position[layout->order[n]] = at;
        at += uint32_t(p.after.size()) + 1;
        const bool lastOfFlags =
            n + 1 == layout->order.size() || patterns[layout->order[n + 1]].flags != p.flags;
        if (lastOfFlags) {
            // Each range is an upper bound, one past the position of its last pattern, followed by
            // the flags shared up to there.
            Put16(&layout->flagRanges, layout->position[layout->order[n]] + 1);
            Put16(&layout->flagRanges, p.flags);
        }
    }
    // The closing pair of zeros cannot be mistaken for a range, as EncodeGists refuses patterns
    // whose flags are 0.
    Put16(&layout->flagRanges, 0);
    Put16(&layout->flagRanges, 0);
    if (at * 2 > 0xFFFF) {
        *error = "too many pattern tokens for even cue-word ids";
        return false;
    }
    // Cue words in byte order, each with its patterns in table order.
    std::map<std::string, std::vector<uint32_t>, decltype(&ByteLess)> cues(&ByteLess);
    // Going by layout->order makes each word's positions ascend, and two patterns with the same
    // cue end up in one list.
    for (size_t i : layout->order)
        cues[patterns[i].cue].push_back(layout->position[i]);
    // A mark opens the table, so the first list starts at entry 1, and each list is closed by a
    // mark of its own.
    Put16(&layout->lists, kGistsListMark);
    for (const auto& [word, positions] : cues) {
        // An even id is twice the position of the word's only pattern; an odd one is twice the
        // index of its list plus 1. A single pattern at position 3 gives 6, and the first list, at
        // entry 1, gives 3.
        uint32_t id = 2 * positions[0];
        if (positions.size() > 1) {
            id = 2 * uint32_t(layout->lists.size() / 2) + 1;
            for (uint32_t p : positions)
                Put16(&layout->lists, p);
            Put16(&layout->lists, kGistsListMark);
        }
        if (id > kCueWordIdMax) {
            *error = "too many patterns: a cue-word id passes " + std::to_string(kCueWordIdMax);
            return false;
        }
        layout->id[word] = static_cast<uint16_t>(id);
        layout->idLimit = std::max<uint16_t>(layout->idLimit, static_cast<uint16_t>(id + 1));
    }
    std::set<std::string> tokenWords;
    for (const CuePattern& p : patterns) {
        if (!TokenWords(p, &tokenWords, error)) return false;
    }
    uint32_t next = layout->idLimit;
    for (const std::string& word : tokenWords) {
        // A word that is both a cue and a token keeps its cue id, so one id serves both uses.
        if (layout->id.count(word)) continue;
        if (next > kCueWordIdMax) {
            *error = "too many words";
            return false;
        }
        layout->id[word] = static_cast<uint16_t>(next++);
    }
    return true;
}

Bytes PatternTable(const std::vector<CuePattern>& patterns, const Layout& layout) {
    Bytes table;
    auto code = [&](const std::string& token) {
        int32_t value = 0;
        // at() finds every word here, because LayOut has already given an id to each token that is
        // not punctuation.
        if (!PunctuationCode(token, &value)) value = layout.id.at(token);
        return uint32_t(value);
    };
    // The opening end mark gives the first pattern's `before` tokens a boundary on their left, as
    // the previous pattern's end mark does for the later ones.
    Put32(&table, uint32_t(kTokenEnd));
    for (size_t i : layout.order) {
        for (const std::string& token : patterns[i].before)
            Put32(&table, code(token));
        for (const std::string& token : patterns[i].after)
            Put32(&table, code(token));
        Put32(&table, uint32_t(kTokenEnd));
    }
    return table;
}

struct Filter {
    uint16_t mask;
    uint8_t width;
    uint8_t charMask = 0x3F; // every letter code fits six bits, so masked codes stay distinct
    uint8_t step = 5;
    Bytes bits;
};

// About sixteen filter bits a word, between 256 and 32768 bits.
Filter MakeFilter(const std::map<std::string, uint16_t>& ids) {
    Filter filter;
    filter.width = 8;
    // Doubles the size until there are 16 bits a word or the width reaches 15. For 100 words,
    // 1,600 bits are wanted and the width becomes 11, or 2,048 bits; beyond 2,048 words the share
    // falls below 16.
    while ((1u << filter.width) < 16 * ids.size() && filter.width < 15)
        ++filter.width;
    filter.mask = static_cast<uint16_t>((1u << filter.width) - 1);
    filter.bits.assign((1u << filter.width) / 8, 0);
    for (const auto& [word, id] : ids) {
        // The buffer is large enough because each word with an id has passed CheckWord, which
        // limits it to kCueWordMax letters.
        uint8_t codes[kCueWordMax];
        for (size_t i = 0; i < word.size(); ++i)
            codes[i] = CueLetterCode(uint8_t(word[i]));
        const uint16_t h =
            GistsHash(codes, word.size(), filter.mask, filter.width, filter.charMask, filter.step);
        // Words may share a bit, so a set bit only says that a word may be present, while a clear
        // one rules it out.
        filter.bits[h / 8] |= static_cast<uint8_t>(1u << (h % 8));
    }
    return filter;
}

// The two-letter index and the node trie behind it.
void IndexAndNodes(const std::map<std::string, uint16_t>& ids, Bytes* index, Bytes* nodes) {
    std::map<uint32_t, std::vector<std::pair<std::string, uint16_t>>> groups;
    for (const auto& [word, id] : ids) {
        const uint32_t first = CueLetterCode(uint8_t(word[0]));
        // A one-letter word takes 0 as its second code and an empty rest. A two-letter word has an
        // empty rest too, but under another key, so rests stay unique within a group.
        const uint32_t second = word.size() > 1 ? CueLetterCode(uint8_t(word[1])) : 0;
        groups[first * kCueLetterCodes + second].push_back(
            {word.substr(word.size() > 1 ? 2 : 1), id});
    }
    // Pairs of letters that begin no word keep kGistsNoWord, so the index always has its full
    // number of entries.
    std::vector<uint16_t> offsets(kGistsIndexEntries, kGistsNoWord);
    for (auto& [key, set] : groups) {
        // EmitNodes takes the first element as the node and relies on the rest being greater by
        // unsigned bytes.
        std::sort(set.begin(), set.end(),
                  [](const auto& a, const auto& b) { return ByteLess(a.first, b.first); });
        offsets[key - kGistsIndexBase] = static_cast<uint16_t>(EmitNodes(set, nodes));
    }
    for (uint16_t offset : offsets)
        Put16(index, offset);
}

} // namespace

bool EncodeGists(const std::vector<CuePattern>& patterns, std::vector<uint8_t>* out,
                 std::string* error) {
    // Cleared first and written to only after the last check, so a failed call leaves it empty.
    out->clear();
    for (const CuePattern& p : patterns) {
        if (p.cue.empty()) {
            *error = "a pattern without a cue word";
            return false;
        }
        if (!CheckWord(p.cue, error)) return false;
        if (p.flags == 0) {
            *error = "a pattern without flags does nothing";
            return false;
        }
    }
    Layout layout;
    if (!LayOut(patterns, &layout, error)) return false;
    const Bytes table3 = PatternTable(patterns, layout);
    const Filter filter = MakeFilter(layout.id);
    Bytes index, nodes;
    IndexAndNodes(layout.id, &index, &nodes);
    // This order is used twice below, for the sizes in the header and for the tables themselves,
    // so both follow one array. The nodes come last and their size is not written; it follows from
    // the total.
    const Bytes* tables[] = {&filter.bits, &layout.flagRanges, &layout.lists, &table3, &index};
    size_t body = nodes.size();
    for (const Bytes* t : tables)
        body += t->size();
    if (body >= kGistsBodyLimit) {
        *error = "the section's body takes " + std::to_string(body) + " bytes, below " +
                 std::to_string(kGistsBodyLimit) + " allowed";
        return false;
    }
    // The total counts the header as well. The fields from here to idLimit take 4 + 10 + 2 + 2 + 4
    // + 2 = 24 bytes, and kGistsHeaderSize has to agree with them.
    Put32(out, uint32_t(kGistsHeaderSize + body));
    for (const Bytes* t : tables)
        Put16(out, uint32_t(t->size()));
    Put16(out, 0);
    Put16(out, filter.mask);
    out->push_back(filter.width);
    out->push_back(filter.charMask);
    out->push_back(filter.step);
    out->push_back(kGistsFormat);
    Put16(out, layout.idLimit);
    for (const Bytes* t : tables)
        out->insert(out->end(), t->begin(), t->end());
    out->insert(out->end(), nodes.begin(), nodes.end());
    return true;
}

} // namespace velt::gists
