// What the summary options dialog computes (portable): the size and unit of a typed or chosen
// size text, the preview of the summary's words and sentences for the document's statistics,
// and the Russian endings of the counts. Texts are code page 1251.
#pragma once

#include <cstdint>
#include <string>

#include "word/summary/api/summaryapi.h"

namespace summaryoptions {

// Units of a summary size.
inline constexpr int32_t kPercent = 0;
inline constexpr int32_t kCharacters = 1;
inline constexpr int32_t kWords = 2;
inline constexpr int32_t kSentences = 3;

// The options record the dialog fills (the summary command's).
struct SummaryOptions {
    uint32_t handle;
    int32_t mode;
    uint32_t size;
    int32_t unit;
    uint16_t flags;
    int32_t confirmed;
    summaryapi::Stats stats;
};

// The number of the text and the unit word after it ("%", "perc", "sent", "word", "проц",
// "пред", "слов", compared lower-cased on at most 4 characters; none: percent). 0 without a
// digit (size and unit 0). A number beyond 4294967295 stops there rather than wrapping.
int32_t ParseSummarySize(const char* text, uint32_t* size, int32_t* unit);

struct Preview {
    uint32_t words = 0;
    uint32_t sentences = 0;
    uint32_t percent = 0;
};
// The summary's share of the document; the size is lowered to what the document has (written
// back into the options). Products are taken in 64 bits. All 0 when words or sentences are 0.
Preview ComputeSummaryPreview(SummaryOptions* options, const summaryapi::Stats& stats);

// Kind 0: the ending after "слов" for n words; kind 1: after "предложени" for n sentences.
const char* GetRussianPluralEnding(int32_t kind, uint32_t n);

// "%ld слов%s в %ld предложени%s".
std::string SizeText(uint32_t words, uint32_t sentences);

} // namespace summaryoptions
