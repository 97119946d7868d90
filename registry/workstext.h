// The texts of Works' proofing-tool list: the suite's slot texts, the default-tool texts and the
// hyphenator value "engine,dictionary". Portable; the registry side is in win32/works.h.
#pragma once

#include <cstdint>

inline constexpr uint32_t kWorksTextSize = 100; // slot and default texts: 99 characters at most

// "language name:tool language,0" as the suite writes a slot; false when it does not fit.
bool FormatWorksSlotText(char (&out)[kWorksTextSize], const char* languageName, const char* tool,
                         uint16_t language);
// "tool language,0", the default-tool text and the hyphenator value's name; false when it does
// not fit.
bool FormatWorksToolText(char (&out)[kWorksTextSize], const char* tool, uint16_t language);
// Whether a slot text is the suite's for the tool and language: exactly "tool language,0" after
// its first ":". Other vendors' entries that merely contain the digits are not.
bool IsSuiteWorksSlotText(const char* text, const char* tool, uint16_t language);
// The decimal number after the tool name and its blank, up to the first comma or the end, as a
// 16-bit number; 0 for a text shorter than the tool name and its blank.
uint16_t ParseWorksToolLid(const char* text, const char* tool);
// Splits "engine,dictionary" in place: the engine (value kind 0) ends at the comma; the
// dictionary (1) is what follows it without leading blanks, moved to the start. False without a
// comma, for an empty part or another value kind.
bool SplitWorksHyphenatorText(char* text, int valueKind);
