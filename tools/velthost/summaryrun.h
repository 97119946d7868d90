// The host's summary of a text (--summary PERCENT), written against a small port so that the
// order of calls and the lines printed are the same for the Win64 program (a port over
// abstracter.wll's Summary set) and the native tests (a port over the set linked in).
//
// The text goes in as the add-in's document reader sends a document: paragraph by paragraph
// (a paragraph is a run of lines up to a blank line, its line breaks read as blanks), in pieces
// of at most 4096 characters of code page 1251, kind 0 inside a paragraph, 1 at its end, and an
// empty piece of kind 2 at the end of the text. Positions are the text's UTF-16 units, so that
// each summary record names its stretch of the text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "word/summary/api/summaryapi.h"

namespace velthost {

inline constexpr size_t kSummaryPieceUnits = 4096;
inline constexpr uint16_t kSummaryKeyWords = 10;
inline constexpr uint16_t kSummaryKeyWordBuffer = 321; // ten lemmas of up to 31 letters
inline constexpr uint16_t kSummaryFlags = 3;           // every sentence graded, headings first

// The Summary set of one engine; each call answers the set's code.
class SummaryPort {
public:
    virtual ~SummaryPort() = default;
    virtual uint32_t ProcessBuffer(const char* text, int32_t position, uint16_t length,
                                   uint16_t* consumed, uint16_t kind) = 0;
    virtual uint32_t GetDocStats(summaryapi::Stats* stats) = 0;
    virtual uint32_t GetKeyWords(uint16_t count, char* buffer, uint16_t size) = 0;
    virtual uint32_t CreateSummary(uint32_t percent, uint8_t* level) = 0;
    virtual uint32_t GetSummary(uint8_t lowest, uint8_t highest, summaryapi::Record* records,
                                uint32_t size, uint32_t* count, int32_t* done) = 0;
};

struct SummarySentence {
    size_t start = 0;  // in the text's UTF-16 units, the blanks before the sentence left out
    size_t length = 0; // up to the sentence's end
    size_t line = 0;   // from 1
    size_t column = 0; // from 1, in UTF-16 units
    uint8_t grade = 0;
};

struct SummaryOutcome {
    summaryapi::Stats stats{};
    std::vector<std::u16string> keyWords;
    uint8_t level = 0; // what CreateSummary reached
    std::vector<SummarySentence> sentences;
};

// The whole calling order after Init and OpenMdt, for a percentage 0 to 101: the sentences of
// classes 0 to the percentage, in document order. false with a message naming the failed call.
bool SummariseText(std::u16string_view text, uint32_t percent, SummaryPort* port,
                   SummaryOutcome* out, std::string* error);

// The lines printed: the key words, the statistics, then each sentence as "LINE:COLUMN  TEXT"
// (its line breaks and runs of blanks shown as one blank), and the time taken.
std::vector<std::string> FormatSummaryReport(std::u16string_view text, uint32_t percent,
                                             const SummaryOutcome& outcome, double seconds);

} // namespace velthost
