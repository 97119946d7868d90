// The error buffer as the dialog reads it, and the texts it shows: each variant's message with
// its bracketed parts taken out as spans to mark bold, the variants one under the other with a
// separator line between them, and the checks an engine-supplied edit passes before it is used.
// The buffer comes from a library the registry names: a pointer that leaves the buffer, or a
// text with no end inside it, is read as none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

inline constexpr size_t kGramMaxVariants = 4;
// The longest message taken: the spans' positions are 16-bit.
inline constexpr size_t kGramMessageLimit = 32000;

// One bracketed part of a variant's display text.
struct VariantSpan {
    uint16_t start;
    uint16_t end;
    uint16_t variant;
    uint16_t textLength;
};

// Where a variant's message stands in the variants control (a line break counts one).
struct VariantRange {
    uint16_t start;
    uint16_t end;
    uint16_t variant;
};

// A variant as read from the buffer: its first edit only.
struct GramVariantView {
    uint16_t kind = 0;
    const char* message = ""; // never none
    bool hasEdit = false;     // an edit record was there
    bool editUsable = false;  // and it lies inside the paragraph text, from the sentence on
    uint16_t editPosition = 0;
    uint16_t editLength = 0;
    const char* editText = nullptr; // none: the edit deletes
};

struct GramErrorView {
    bool filled = false;
    size_t count = 0;
    GramVariantView variants[kGramMaxVariants];
};

// Reads the buffer of size bytes. An edit is usable when its start is at or after the sentence
// position and its start plus length lie within textLength (the characters the engine saw).
GramErrorView ReadGramError(const uint8_t* buffer, size_t size, size_t sentencePosition,
                            size_t textLength);

struct StrippedVariant {
    std::string text; // line breaks are "\n", one character
    std::vector<VariantSpan> spans;
};

// The display text of a message: a line break first for any variant but the first, the parts in
// braces (then, in what follows the last of them, in square brackets) without their marks and
// recorded as spans, a line break last.
StrippedVariant StripVariantBrackets(const char* message, uint16_t variant);

// All variants as the variants control holds them: each message on its lines, the separator
// line between two; every span moved to its place in the whole text.
struct VariantLayout {
    std::string text;
    std::vector<VariantRange> ranges;
    std::vector<VariantSpan> spans; // start and end in the whole text
};
VariantLayout LayOutVariants(const GramErrorView& error, const std::string& separator);

// The separator: dashes, " OR ", dashes, as wide as the control allows. width measures a text
// in the dialog's font.
std::string BuildSeparatorText(int rectangleWidth, int border,
                               const std::function<int(const std::string&)>& width);
