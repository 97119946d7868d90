// The host's output lines, in UTF-8: one line per finding, "LINE:COLUMN: WORD: WHAT", with the
// first suggestions after "; suggestions: "; and the last line that sums up the run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/velthost/grammarrun.h"
#include "tools/velthost/hostrun.h"

namespace velthost {

// A run without white space of more than this many characters is shown cut, with its length.
inline constexpr size_t kShownWordUnits = 40;

std::string FormatFinding(const Finding& finding, std::u16string_view text);
// "LINE:COLUMN: TEXT: grammar: RULE: MESSAGE; variants: "OLD" -> "NEW", ..."
std::string FormatGrammarFinding(const GrammarFinding& finding, std::u16string_view text);
std::string FormatGrammarFailure(const GrammarFailure& failure);
// The benchmark's lines of the findings by rule over a corpus of sentences: the share of
// sentences with any, then each rule's findings per 1,000 sentences, the most first.
std::vector<std::string>
FormatGrammarRuleCounts(const std::vector<std::pair<std::u16string, uint64_t>>& perRule,
                        const GrammarTotals& totals);
std::string FormatFailure(const EngineFailure& failure);
std::string FormatSummary(const CheckTotals& totals, double seconds,
                          const GrammarTotals* grammar = nullptr);
// "velthost: 37%" after a carriage return, for a terminal's standard error.
std::string FormatProgress(uint64_t done, uint64_t total);

// The progress of a long check on a terminal's standard error. With the findings on the same
// terminal it is one line that a carriage return rewrites, cleared before each line of the
// findings or of a message (so that no finding is glued to it); with the findings going to a
// file it is a line at every tenth.
class ProgressLine {
public:
    enum class Mode { Hidden, InPlace, Lines };
    ProgressLine(uint64_t total, Mode mode, std::function<void(const std::string&)> write)
        : total_(total), mode_(mode), write_(std::move(write)) {}
    ~ProgressLine() { Clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void Update(uint64_t done);
    // Before another line goes to the terminal: the progress line is wiped (and drawn again at
    // the next update).
    void Clear();

private:
    uint64_t total_;
    Mode mode_;
    std::function<void(const std::string&)> write_;
    int last_ = -1; // the percentage drawn in place, or the last tenth written as a line
    bool drawn_ = false;
};

} // namespace velthost
