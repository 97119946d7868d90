// The analysers of apertium's Debian packages, read as lt-print writes them: an AT&T text of
// each transducer ("SRC<TAB>DST<TAB>IN<TAB>OUT[<TAB>WEIGHT]" an arc, lt-print adding a tab at the
// end, "STATE[<TAB>WEIGHT]" a final state, "--" between transducers; "ε" the empty symbol, a
// blank as itself or as "@_SPACE_@" and "@_TAB_@",
// "<n>" a tag). The input side of a path is the written form, its output the analysis:
// "lemma<tag><tag>", "+" before a joined word's reading ("de<pr>+el<det><def><m><sg>") and "#"
// before a multiword's invariable tail. Shared by the converters over apertium's data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velt::lexcore::apertium {

struct Arc {
    uint32_t to = 0;
    uint32_t in = 0, out = 0; // symbols; 0 is the empty one
};

struct Transducer {
    uint32_t initial = 0;
    std::vector<std::vector<Arc>> arcs; // by state
    std::vector<bool> finals;           // by state
};

struct AtText {
    std::vector<std::string> symbols; // 0 is "" (the empty symbol)
    std::vector<Transducer> transducers;
};

// Reads lt-print's text; false with an error naming the line for a damaged one.
bool ReadAtText(std::string_view text, AtText* out, std::string* error);

// Whether a letter may stand in a form (besides the hyphen and the apostrophe, always allowed).
using LetterFilter = std::function<bool(char32_t)>;
// One path: its written form and its analysis (UTF-8).
using PathSink = std::function<void(const std::string& form, const std::string& analysis)>;

// Every path from the initial state to a final one, depth first, no state twice on a path (a
// cycle is cut where it closes; a path of over 512 arcs too), keeping only forms of 1 to maxLetters
// letters that the filter, the hyphen or the apostrophe allow (a tag on the input side is none).
// Answers the paths given.
size_t ForEachPath(const AtText& text, const Transducer& transducer, const LetterFilter& letters,
                   size_t maxLetters, const PathSink& sink);

struct Reading {
    std::string lemma;
    std::vector<std::string> tags; // without their brackets
    std::string tail; // a multiword's invariable part after "#" (lemma + tail: the whole lemma)
};

// An analysis as its readings: one, or one a word of a "+" join, in order.
std::vector<Reading> SplitAnalysis(std::string_view analysis);

} // namespace velt::lexcore::apertium
