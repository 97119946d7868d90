// The host's output lines; see report.h.
#include "tools/velthost/report.h"

#include <algorithm>
#include <cstdio>

namespace velthost {

namespace {

// Builds the host's UTF-8 output lines from results already computed, and draws the progress of a
// long run. The formatters keep no state and print nothing; only ProgressLine writes, through the
// callback it was given. Findings carry offsets, so FormatFinding and FormatGrammarFinding need
// the same text the check ran on, and both pass the run through ShownText, which cuts it and
// removes its line breaks. ProgressLine remembers what it last drew, so that Update writes only on
// a change and Clear can wipe the line before other output.
const char* KindText(Finding::Kind kind) {
    switch (kind) {
    case Finding::Kind::Misspelt:
        return "misspelt";
    case Finding::Kind::Capitalisation:
        return "capitalisation";
    case Finding::Kind::Repeated:
        return "repeated word";
    case Finding::Kind::OutsideCodePage:
        return "not checked: holds characters code page 1251 lacks";
    case Finding::Kind::TooLong:
        return "not checked: too long";
    }
    return "";
}

// A run of text as a finding shows it: cut after 40 characters, with its length; line breaks
// inside it as blanks.
std::string ShownText(std::u16string_view word) {
    // The cut and the total shown after it both count UTF-16 units: a run of 55 shows its first 40
    // and "(55 characters)".
    std::u16string shown(word.substr(0, std::min(word.size(), kShownWordUnits)));
    for (char16_t& ch : shown) {
        if (ch == u'\n' || ch == u'\r') {
            ch = u' ';
        }
    }
    if (word.size() <= kShownWordUnits) {
        return ToUtf8(shown);
    }
    // The cut may fall between the halves of a surrogate pair, and a lone half has no valid UTF-8
    // form. back() is defined because only runs longer than 40 units get this far.
    if (shown.back() >= 0xD800 && shown.back() <= 0xDBFF) {
        shown.pop_back(); // never half a pair
    }
    return ToUtf8(shown) + "\xE2\x80\xA6 (" + std::to_string(word.size()) + " characters)";
}

} // namespace

std::string FormatFinding(const Finding& finding, std::u16string_view text) {
    std::string line = std::to_string(finding.line) + ":" + std::to_string(finding.column) + ": ";
    // start must not lie past the end of text, or substr throws std::out_of_range; a length that
    // runs over is clipped.
    line += ShownText(text.substr(finding.start, finding.length));
    line += ": ";
    line += KindText(finding.kind);
    if (!finding.suggestions.empty()) {
        line += "; suggestions: ";
        // Lists all the suggestions the finding holds; their number is not limited here.
        for (size_t i = 0; i < finding.suggestions.size(); ++i) {
            if (i != 0) {
                line += ", ";
            }
            line += ToUtf8(finding.suggestions[i]);
        }
    }
    return line;
}

std::string FormatGrammarFinding(const GrammarFinding& finding, std::u16string_view text) {
    std::string line = std::to_string(finding.line) + ":" + std::to_string(finding.column) + ": ";
    line += ShownText(text.substr(finding.start, finding.length));
    line += ": grammar: " + ToUtf8(finding.rule) + ": " + ToUtf8(finding.message);
    // Kept uncut, unlike the shown form, so that the comparison with a variant's mark also works
    // for runs over 40 units.
    const std::u16string_view marked = text.substr(finding.start, finding.length);
    // Marks the first variant printed, not the first in the list: variants can be skipped, and a
    // test on the index could then lose the "; variants: " heading.
    bool first = true;
    for (const GrammarFinding::Variant& v : finding.variants) {
        // A mark of the finding's own text says nothing the line has not said; a mark elsewhere
        // is shown without an arrow, which would read as a deletion.
        if (!v.replaces && v.marked == marked) continue;
        line += first ? "; variants: " : ", ";
        first = false;
        line += "\"" + ToUtf8(v.marked) + "\"";
        if (v.replaces) line += " -> \"" + ToUtf8(v.replacement) + "\"";
    }
    return line;
}

std::vector<std::string>
FormatGrammarRuleCounts(const std::vector<std::pair<std::u16string, uint64_t>>& perRule,
                        const GrammarTotals& totals) {
    // At least 1, so an empty corpus does not divide by zero. 3 findings in 2,000 sentences give
    // 1000 * 3 / 2000 = 1.5.
    const double sentences = static_cast<double>(std::max<uint64_t>(totals.sentences, 1));
    std::vector<std::pair<std::u16string, uint64_t>> rules = perRule;
    // Stable, so rules with equal counts keep the order the caller gave them.
    std::stable_sort(rules.begin(), rules.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<std::string> lines;
    char line[200];
    std::snprintf(line, sizeof line,
                  "grammar findings: %.1f per 1,000 sentences, %.2f%% of sentences with any",
                  1000.0 * static_cast<double>(totals.errors) / sentences,
                  100.0 * static_cast<double>(totals.flaggedSentences) / sentences);
    lines.emplace_back(line);
    for (const auto& [rule, count] : rules) {
        std::snprintf(line, sizeof line, "%8.1f  ",
                      1000.0 * static_cast<double>(count) / sentences);
        // The buffer holds only the number, padded to 8 places to line up the column; the rule's
        // name is joined outside it, so its length does not matter.
        lines.push_back(line + ToUtf8(rule));
    }
    return lines;
}

std::string FormatGrammarFailure(const GrammarFailure& failure) {
    std::string line = "the grammar checker's " + failure.what + " failed at line " +
                       std::to_string(failure.line) + ", column " + std::to_string(failure.column) +
                       " with " + std::to_string(failure.code);
    // A rule's message that does not take the describer's arguments: most often a message the
    // library asks for is missing from a grammar dictionary built before it.
    if (failure.what == "GramGetError" && failure.code == 2)
        line += " (a rule message does not fit its arguments: is rugram.lex older than "
                "syntaxer.dll? ./build.sh dict)";
    return line;
}

std::string FormatFailure(const EngineFailure& failure) {
    return "the speller's " + failure.what + " failed at line " + std::to_string(failure.line) +
           ", column " + std::to_string(failure.column) + " with " +
           DescribeSessionCode(failure.code) + "; the rest of that buffer is unchecked";
}

std::string FormatSummary(const CheckTotals& totals, double seconds, const GrammarTotals* grammar) {
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", seconds);
    std::string line = "words checked: " + std::to_string(totals.wordsChecked) +
                       ", flagged: " + std::to_string(totals.flagged);
    if (totals.outsideCodePage != 0) {
        line += ", outside code page 1251: " + std::to_string(totals.outsideCodePage);
    }
    if (totals.tooLong != 0) {
        line += ", too long to check: " + std::to_string(totals.tooLong);
    }
    if (totals.failures != 0) {
        line += ", speller failures: " + std::to_string(totals.failures);
    }
    // Null leaves the grammar figures out; otherwise sentences and errors are printed even at 0,
    // unlike the failure counts.
    if (grammar != nullptr) {
        line += ", sentences: " + std::to_string(grammar->sentences) +
                ", grammar errors: " + std::to_string(grammar->errors);
        if (grammar->failures != 0) {
            line += ", grammar failures: " + std::to_string(grammar->failures);
        }
    }
    return line + ", time: " + time + " s";
}

std::string FormatProgress(uint64_t done, uint64_t total) {
    // Rounds down and stops at 100: 199 of 200 is 99%, and a total of 0 counts as finished instead
    // of dividing by zero.
    const uint64_t percent = total == 0 ? 100 : (done >= total ? 100 : done * 100 / total);
    return "\rvelthost: " + std::to_string(percent) + "%";
}

} // namespace velthost

namespace velthost {

void ProgressLine::Update(uint64_t done) {
    // The same rule as in FormatProgress, so that a change of percent here is a change in the text
    // drawn.
    const int percent = static_cast<int>(total_ == 0 || done >= total_ ? 100 : done * 100 / total_);
    // Draws when the number moves or when Clear has wiped the line; other calls write nothing.
    if (mode_ == Mode::InPlace && (percent != last_ || !drawn_)) {
        last_ = percent;
        drawn_ = true;
        write_(FormatProgress(done, total_));
    } else if (mode_ == Mode::Lines) {
        // Every tenth passed gets its line, also when one buffer passed two.
        for (last_ = std::max(last_, 0); last_ < percent / 10;) {
            // last_ counts tenths here, not percent: with last_ at 1, an update at 37% writes 20%
            // and 30% and leaves 3. Counting starts from 0, so there is no 0% line.
            ++last_;
            write_("velthost: " + std::to_string(last_ * 10) + "%\n");
        }
    }
}

// Also called by the destructor; drawn_ keeps a second call from writing again.
void ProgressLine::Clear() {
    if (mode_ == Mode::InPlace && drawn_) {
        drawn_ = false;
        // The blanks have to cover the longest line, the 14 characters of "velthost: 100%"; the
        // last carriage return puts the cursor back at the start.
        write_("\r                \r");
    }
}

} // namespace velthost
