// The record a host hands to syntaxui.dll's GrammarCheck: three callbacks over the host's text,
// the slot through which it delivers a paragraph, and the range being checked. The host fills
// and owns it (and every paragraph text it delivers) for the whole call; the module changes the
// host's text only through ReplaceRange and keeps ParagraphStart and RangeEnd up to date.
// Texts are code page 1251; positions are the host's own.
//
//   0  GetParagraph    int (char** text, int position, int reserved = -1): nonzero when a
//                      paragraph (its mark included) was delivered, 0 at the end of the range
//   8  ReplaceRange    int (const char* text, int start, int end): text none deletes
//  16  SelectRange     int (int start, int stop): the reported sentence is start .. stop - 1
//  24  ParagraphText   the slot GetParagraph delivers through
//  32  CheckText       0: only the engine's options dialog
//  36  CheckTokens     its low byte switches on the engine's token-class rules
//  40  HostChars       10 bytes of the host's special characters, or none for the defaults
//  48  ParagraphStart  host position of the current paragraph's first character
//  52  RangeEnd        host position of the end of the range
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

using GramGetParagraphFn = int (*)(char** text, int position, int reserved);
using GramReplaceRangeFn = int (*)(const char* text, int start, int end);
using GramSelectRangeFn = int (*)(int start, int stop);

struct GramHostCallbacks {
    GramGetParagraphFn GetParagraph;
    GramReplaceRangeFn ReplaceRange;
    GramSelectRangeFn SelectRange;
    char* ParagraphText;
    int32_t CheckText;
    int32_t CheckTokens;
    const uint8_t* HostChars;
    int32_t ParagraphStart;
    int32_t RangeEnd;
};

// GrammarCheck's results.
enum GrammarCheckResult : int {
    kGrammarCheckRan = 0,
    kGrammarCheckNotRun = 1, // no module, no rich-edit library or no dialog
    kGrammarCheckNoRecord = 2,
    kGrammarCheckNoCallback = 3,
};

using GrammarCheckFn = int (*)(GramHostCallbacks* host);

} // extern "C"

static_assert(sizeof(void*) != 8 || sizeof(GramHostCallbacks) == 56);
static_assert(sizeof(void*) != 8 || offsetof(GramHostCallbacks, ReplaceRange) == 8);
static_assert(sizeof(void*) != 8 || offsetof(GramHostCallbacks, SelectRange) == 16);
static_assert(sizeof(void*) != 8 || offsetof(GramHostCallbacks, ParagraphText) == 24);
static_assert(sizeof(void*) != 8 || offsetof(GramHostCallbacks, CheckText) == 32);
static_assert(sizeof(void*) != 8 || offsetof(GramHostCallbacks, CheckTokens) == 36);
static_assert(sizeof(void*) != 8 || offsetof(GramHostCallbacks, HostChars) == 40);
static_assert(sizeof(void*) != 8 || offsetof(GramHostCallbacks, ParagraphStart) == 48);
static_assert(sizeof(void*) != 8 || offsetof(GramHostCallbacks, RangeEnd) == 52);
