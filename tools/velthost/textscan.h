// How the host walks a UTF-16 text: the buffers it hands to the speller, the words it counts and
// hyphenates, and the line and column of a place. A buffer never ends inside a word: it is cut
// only next to white space, so no word reaches the speller in two halves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/velthost/textdecode.h"

namespace velthost {

// The size of the buffers a host hands to the session speller, in UTF-16 units; well below the
// 65535 characters the engine's 16-bit text length can carry.
inline constexpr size_t kHostBufferUnits = 4096;

bool IsWhiteSpace(char16_t ch);
// Letters of the scripts the host counts and hyphenates: Latin (with its accented letters),
// Cyrillic, and the combining acute accent a Russian text puts on stressed vowels.
bool IsWordLetter(char16_t ch);

struct TextPiece {
    size_t start = 0;
    size_t length = 0;
    // One run without white space longer than a buffer: it is not handed to the speller at all
    // (it would have to be cut), and the host reports it as too long to check.
    bool overlong = false;
};

// Consecutive pieces covering the whole text, each at most limit units unless overlong; a cut
// falls after the last white space of the window.
std::vector<TextPiece> CutIntoBuffers(std::u16string_view text, size_t limit);

struct WordSpan {
    size_t start = 0;
    size_t length = 0;
};

// Words: runs of letters and digits, with a hyphen or an apostrophe (', U+2019, U+02BC) inside
// one (по-русски, д'Артаньян, мʼясо) kept in it. Calls sink(WordSpan) for each, in order.
template <typename Sink> void ForEachWord(std::u16string_view text, Sink&& sink);
size_t CountWords(std::u16string_view text);

// Whether every character of the text has a form in code page 1251 (without best fit).
bool FitsCodePage1251(std::u16string_view text);

// Line and column of places visited in increasing order, in time proportional to the text walked
// (a 1 MB line with thousands of findings stays linear).
class PositionTracker {
public:
    explicit PositionTracker(std::u16string_view text) : text_(text) {}
    // The place of the unit at index (index must not be smaller than the last one asked).
    void MoveTo(size_t index);
    uint64_t line() const { return counter_.line(); }
    uint64_t column() const { return counter_.column(); }

private:
    std::u16string_view text_;
    size_t index_ = 0;
    LineCounter counter_;
};

bool IsWordJoiner(char16_t ch);
bool IsWordCharacter(char16_t ch);

template <typename Sink> void ForEachWord(std::u16string_view text, Sink&& sink) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        if (!IsWordCharacter(text[i])) {
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < n) {
            if (IsWordCharacter(text[i])) {
                ++i;
            } else if (IsWordJoiner(text[i]) && i + 1 < n && IsWordCharacter(text[i + 1])) {
                i += 2;
            } else {
                break;
            }
        }
        sink(WordSpan{start, i - start});
    }
}

} // namespace velthost
