// The host's grammar check over a whole text, written against a small port so that the order of
// calls, the paragraph walk and the findings are the same for the Win64 program (a port over
// syntaxer.dll's exports) and for the native tests (a fake).
//
// The text goes to the engine a paragraph at a time (the lines up to a blank line), converted to
// code page 1251 one character for one, so that the engine's positions are the text's: a line
// break becomes blanks (a sentence runs on over it), a character 1251 lacks becomes 0x1A (never a
// letter or a stop). The engine then walks it sentence after sentence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velthost {

// The engine's largest block: its text positions are 16-bit.
inline constexpr size_t kGrammarBlockUnits = 65535;
// The byte a character code page 1251 lacks becomes.
inline constexpr char kGrammarUnknown = 0x1A;

namespace gram {
inline constexpr uint16_t kOk = 0;
inline constexpr uint16_t kErrorsFound = 1;
inline constexpr uint16_t kNothingToCheck = 5;
inline constexpr uint16_t kRuleActive = 16;
} // namespace gram

// One sentence as GramCheck answered.
struct GrammarSentence {
    uint16_t start = 0;
    uint16_t length = 0;
    uint16_t next = 0;
    uint16_t errors = 0; // the sum of the three class counts
    // The errors of class 1, which come first: the token classes' (an unknown or ill-written
    // word).
    uint16_t tokenClassErrors = 0;
};

// One variant of an error, with the first of its edits (the one a host applies).
struct GrammarVariant {
    std::string message; // code page 1251, emphasis marks as the engine gave them
    bool hasEdit = false;
    uint16_t position = 0; // in the block
    uint16_t length = 0;
    bool hasText = false;
    std::string text; // code page 1251
};

class GrammarPort {
public:
    virtual ~GrammarPort() = default;
    // GramCheck in mode 1 of the sentence that starts the search at start; the export's answer.
    virtual uint16_t Check(const std::string& block, uint16_t start, GrammarSentence* sentence) = 0;
    // GramIsRuleIgnored of an error of the sentence checked last.
    virtual uint16_t IsRuleIgnored(uint16_t index) = 0;
    // GramGetError: the variants of an error of the sentence checked last.
    virtual uint16_t GetError(const std::string& block, uint16_t index,
                              std::vector<GrammarVariant>* variants) = 0;
    // GramGetErrorInformation: the rule's name.
    virtual uint16_t RuleName(uint16_t index, std::u16string* name) = 0;
};

struct GrammarFinding {
    size_t start = 0; // index into the whole text
    size_t length = 0;
    uint64_t line = 0;
    uint64_t column = 0;
    std::u16string rule;
    std::u16string message; // the emphasis marks dropped
    struct Variant {
        std::u16string marked;      // the text the edit spans
        bool replaces = false;      // false: the edit only marks the text
        std::u16string replacement; // "" with replaces deletes
    };
    // Each variant's first edit.
    std::vector<Variant> variants;
};

struct GrammarFailure {
    std::string what; // "GramCheck", "GramGetError", ...
    uint16_t code = 0;
    uint64_t line = 0;
    uint64_t column = 0;
};

struct GrammarTotals {
    uint64_t sentences = 0;
    uint64_t errors = 0;           // findings reported
    uint64_t flaggedSentences = 0; // sentences with at least one finding
    uint64_t failures = 0;
};

struct GrammarSinks {
    std::function<void(const GrammarFinding&)> finding;
    std::function<void(const GrammarFailure&)> failure;
    // Whether the speller reported this stretch of the text (start, length): a token-class
    // finding on it would mark the word a second time, and is dropped.
    std::function<bool(size_t, size_t)> spelled;
};

// The paragraphs of a text: each line run up to a blank line, cut at a line break (or, in a
// single line longer than the block, at the block's end) when longer than limit units.
struct GrammarParagraph {
    size_t start = 0;
    size_t length = 0;
};
std::vector<GrammarParagraph> SplitGrammarParagraphs(std::u16string_view text,
                                                     size_t limit = kGrammarBlockUnits);

// The engine's block of a paragraph: one byte a UTF-16 unit.
std::string ToGrammarBlock(std::u16string_view paragraph);
// A code page 1251 text in UTF-16.
std::u16string FromCp1251(std::string_view text);
// A message without its emphasis marks: each "{...}" first, then each "[...]" in the rest.
std::u16string DropEmphasisMarks(std::u16string_view message);

GrammarTotals CheckGrammar(std::u16string_view text, GrammarPort* port, const GrammarSinks& sinks);

} // namespace velthost
