/*
 * Parses an AT&T listing into numbered symbols and per-state arcs, walks those arcs to list pairs
 * of form and analysis, and cuts an analysis into readings. ReadAtText has to fill the AtText
 * first, because arcs hold indices into its one symbol table, shared by its transducers.
 * ForEachPath decides once per symbol whether it may stand in a form; a recursive walk then
 * extends and shortens two shared strings and hands accepted pairs to the sink. SplitAnalysis
 * depends on neither and takes any analysis string.
 */
#include "tools/lexcore/apertium/attext.h"

#include <charconv>
#include <unordered_map>

namespace velt::lexcore::apertium {
namespace {

// A path of more arcs is cut: the analysers' longest (a form of 63 letters with the tags of a
// few joined readings) has far fewer, and the walk's depth stays bounded on any input.
constexpr size_t kMaxPathArcs = 512;
// The highest state number read: the analysers have a few hundred thousand states.
constexpr uint32_t kMaxState = 1u << 22;

// The code point of a symbol of one letter, or 0 for any other symbol.
char32_t SingleLetter(std::string_view s) {
    if (s.empty()) return 0;
    const auto c = static_cast<unsigned char>(s[0]);
    // The lead byte gives the length, 0 for a stray continuation byte. A tag such as "<n>" has a
    // one-byte lead but three bytes, so the size test below refuses it.
    const size_t n = c < 0x80 ? 1 : c < 0xC0 ? 0 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (n == 0 || n != s.size()) return 0;
    char32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // An overlong form (C1 B5 for "u") or a surrogate is no letter: the form keeps the bytes.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return cp;
}

// The whole field must be the number: from_chars stops at the first other character, so "12x"
// leaves ptr short of the end, while an empty field or a value over 32 bits sets ec.
bool ParseState(std::string_view field, uint32_t* out) {
    const char* end = field.data() + field.size();
    const auto [ptr, ec] = std::from_chars(field.data(), end, *out);
    return ec == std::errc() && ptr == end;
}

// Weights are not stored, so the field is checked for its characters and no number is built from
// it.
bool ParseWeight(std::string_view field) {
    if (field.empty()) return false;
    for (const char c : field)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
    return true;
}

// The result has at least one field, even for an empty line, so f[0] can be read without a test.
// Two tabs in a row give an empty field, which is how a missing symbol shows. The views point into
// the line and copy nothing.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

class Symbols {
public:
    // Entry 0 is the empty string, so real symbols start at 1 and the walk can append symbols[0]
    // without a special case.
    explicit Symbols(std::vector<std::string>* table) : table_(table) {
        table_->assign(1, std::string());
    }
    uint32_t Of(std::string_view text) {
        if (text == "\xCE\xB5") return 0; // ε
        std::string symbol = text == "@_SPACE_@" ? " "
                             : text == "@_TAB_@" ? "\t"
                                                 : std::string(text);
        // The number offered is the table's size before the push, which keeps numbers and
        // positions equal; a known symbol keeps its first number. The map copies the text, so it
        // can still be moved into the table.
        const auto [it, added] = ids_.emplace(symbol, static_cast<uint32_t>(table_->size()));
        if (added) table_->push_back(std::move(symbol));
        return it->second;
    }

private:
    std::vector<std::string>* table_;
    std::unordered_map<std::string, uint32_t> ids_;
};

// States may come in any order and with gaps. Both tables grow together because the walk indexes
// them by the same state without a bounds check.
void Grow(Transducer* t, uint32_t state) {
    if (state >= t->arcs.size()) {
        t->arcs.resize(state + 1);
        t->finals.resize(state + 1, false);
    }
}

struct Walk {
    const AtText& text;
    const Transducer& t;
    const LetterFilter& letters;
    size_t maxLetters;
    const PathSink& sink;
    std::vector<bool> onPath;
    std::vector<char32_t> allowed; // by input symbol: its letter, or 0 when it may not stand
    std::string form, analysis;
    size_t formLetters = 0, paths = 0, depth = 0;

    void From(uint32_t state) {
        // Tested before the depth limit, so a path ending after exactly 512 arcs is still given. A
        // final state does not end the walk, since longer forms may run through it.
        if (t.finals[state] && formLetters > 0) {
            sink(form, analysis);
            ++paths;
        }
        if (depth == kMaxPathArcs) return;
        onPath[state] = true;
        ++depth;
        for (const Arc& arc : t.arcs[state]) {
            // Marks cover the current path alone and are cleared on return, so another branch may
            // still pass through the same state.
            if (onPath[arc.to]) continue; // the cycle closes here
            const bool letter = arc.in != 0;
            // The length limit stops further letters but not arcs with an empty input, so the tags
            // after a form's last letter are still collected.
            if (letter && (allowed[arc.in] == 0 || formLetters == maxLetters)) continue;
            // The sizes are bytes while formLetters counts letters: "ñ" adds 2 to the one and 1 to
            // the other, so both must be undone.
            const size_t formSize = form.size(), analysisSize = analysis.size();
            if (letter) {
                form += text.symbols[arc.in];
                ++formLetters;
            }
            analysis += text.symbols[arc.out];
            From(arc.to);
            form.resize(formSize);
            analysis.resize(analysisSize);
            formLetters -= letter ? 1 : 0;
        }
        onPath[state] = false;
        --depth;
    }
};

} // namespace

// On failure out keeps what was read before the damaged line, so its content counts only when the
// answer is true.
bool ReadAtText(std::string_view text, AtText* out, std::string* error) {
    *out = AtText();
    Symbols symbols(&out->symbols);
    Transducer* current = nullptr;
    bool started = false; // the current transducer has a line (its first names the initial state)
    size_t lineNumber = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Blank lines are counted before they are skipped, so errors name the line as an editor
        // shows it.
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        const auto fail = [&](const char* what) {
            *error = "line " + std::to_string(lineNumber) + ": " + what;
            return false;
        };
        if (line == "--") {
            current = nullptr;
            continue;
        }
        if (!current) {
            out->transducers.emplace_back();
            // The pointer into the vector stays valid because another transducer is added only
            // after "--" has cleared it. A doubled or trailing "--" therefore adds no empty
            // transducer.
            current = &out->transducers.back();
            started = false;
        }
        std::vector<std::string_view> f = Fields(line);
        if (f.size() > 1 && f.back().empty()) f.pop_back(); // lt-print ends an arc with a tab
        uint32_t from = 0;
        if (!ParseState(f[0], &from)) return fail("no state number");
        // Checked before Grow, which sizes the tables by the highest state number, not by the
        // count of states.
        if (from > kMaxState) return fail("a state number out of range");
        if (!started) current->initial = from;
        started = true;
        Grow(current, from);
        if (f.size() <= 2) {
            if (f.size() == 2 && !ParseWeight(f[1])) return fail("a final state's weight");
            current->finals[from] = true;
            continue;
        }
        if (f.size() < 4 || f.size() > 5) return fail("neither an arc nor a final state");
        if (f.size() == 5 && !ParseWeight(f[4])) return fail("an arc's weight");
        uint32_t to = 0;
        if (!ParseState(f[1], &to) || to > kMaxState) return fail("an arc's target state");
        if (f[2].empty() || f[3].empty()) return fail("an arc without its symbols");
        // The target needs its entry even if no line starts with it, or the walk would index past
        // the tables.
        Grow(current, to);
        current->arcs[from].push_back({to, symbols.Of(f[2]), symbols.Of(f[3])});
    }
    return true;
}

size_t ForEachPath(const AtText& text, const Transducer& transducer, const LetterFilter& letters,
                   size_t maxLetters, const PathSink& sink) {
    if (transducer.initial >= transducer.arcs.size()) return 0;
    Walk walk{text, transducer, letters, maxLetters, sink, {}, {}, {}, {}, 0, 0, 0};
    walk.onPath.assign(transducer.arcs.size(), false);
    walk.allowed.resize(text.symbols.size(), 0);
    for (size_t i = 1; i < text.symbols.size(); ++i) {
        const char32_t c = SingleLetter(text.symbols[i]);
        if (c == U'-' || c == U'\'' || (c != 0 && letters(c))) walk.allowed[i] = c;
    }
    walk.From(transducer.initial);
    return walk.paths;
}

std::vector<Reading> SplitAnalysis(std::string_view analysis) {
    std::vector<Reading> readings(1);
    enum { kLemma, kTags, kTail } part = kLemma;
    for (size_t i = 0; i < analysis.size(); ++i) {
        const char c = analysis[i];
        Reading& r = readings.back();
        if (c == '<') {
            const size_t close = analysis.find('>', i);
            if (close != std::string_view::npos) {
                r.tags.emplace_back(analysis.substr(i + 1, close - i - 1));
                i = close;
                if (part == kLemma) part = kTags;
                continue;
            }
        }
        // Only a "+" after a tag or a "#" joins words: in "C++<np>" no tag has been read yet, so
        // both signs stay in the lemma.
        if (c == '+' && part != kLemma) {
            readings.emplace_back();
            part = kLemma;
            continue;
        }
        // The first "#" of a reading opens its tail and is dropped; a later one is kept as tail
        // text. Tags found after it are still stored, without closing the tail.
        if (c == '#' && part != kTail) {
            part = kTail;
            continue;
        }
        (part == kTail ? r.tail : r.lemma) += c;
    }
    return readings;
}

} // namespace velt::lexcore::apertium
