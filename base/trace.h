// The word trace: one line per seam a checked word passes (the speller's stages, the word
// checker, the article enumerator, the vocabulary search and the unpacker), so that a person can
// see why a word was flagged. VELT_TRACE, read once when the library is loaded, turns it on:
// unset, empty or "0" leaves it off; "1" or "stderr" writes to stderr; anything else names a
// file the lines are appended to. Off, a seam costs one predictable branch (`trace::On()`).
//
// A line reads `velt-trace: SEAM word="WORD" step=STEP answer=ANSWER`: the seam as
// "file:function", the word as the seam sees it (8-bit words in the code page the speller
// checks in, written as UTF-8), what the seam did and what it answered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace velt::trace {

// Whether lines are written; set at load, and by a test's capture.
extern bool g_on;

inline bool On() {
    return g_on;
}

// The code page of the 8-bit words that follow (the speller's, set as it begins a check); 0
// writes their bytes above 0x7F as \xNN.
void SetWordCodePage(uint32_t codePage);

void Line(const char* seam, const char* word, const char* step, const char* answerFormat, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 4, 5)))
#endif
    ;
void LineWide(const char* seam, const char16_t* word, const char* step, const char* answerFormat,
              ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 4, 5)))
#endif
    ;

// Tests: the lines go to the text (appended) and the trace is on; none restores what VELT_TRACE
// chose at load.
void CaptureForTest(std::string* into);

} // namespace velt::trace
