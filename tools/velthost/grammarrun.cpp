// The host's grammar check; see grammarrun.h.
#include "tools/velthost/grammarrun.h"

#include <algorithm>
#include <array>

#include "base/codepages.h"
#include "tools/velthost/textscan.h"

namespace velthost {
namespace {

bool IsLineBreak(char16_t ch) {
    return ch == u'\n' || ch == u'\r';
}

// The 1251 byte of each UTF-16 unit 0x80 and above that has one.
struct Cp1251Table {
    // Indexed by byte minus 0x80. A byte that does not convert to exactly one unit keeps 0, and
    // Byte turns a NUL away before the search, so such a slot never matches.
    std::array<char16_t, 128> upper{};
    Cp1251Table() {
        for (int b = 0x80; b <= 0xFF; ++b) {
            const char byte = static_cast<char>(b);
            char16_t ch = 0;
            upper[b - 0x80] = AnsiToUnicodeN(&ch, &byte, 1, 1, 1251) == 1 ? ch : 0;
        }
    }
    char Byte(char16_t ch) const {
        if (ch == 0) return kGrammarUnknown; // a NUL would end the block
        if (ch < 0x80) return static_cast<char>(ch);
        for (int i = 0; i < 128; ++i) {
            if (upper[i] == ch && ch != 0) return static_cast<char>(0x80 + i);
        }
        return kGrammarUnknown;
    }
};

// Built on first use and shared by later calls, so the 128 conversions run once.
const Cp1251Table& Table() {
    static const Cp1251Table table;
    return table;
}

// A stretch of the text as shown on one line: its line breaks as blanks.
std::u16string Shown(std::u16string_view text) {
    std::u16string out(text);
    std::replace_if(out.begin(), out.end(), IsLineBreak, u' ');
    return out;
}

// Walks the text paragraph by paragraph and turns the port's answers into findings. A block has
// one byte per UTF-16 unit of its paragraph, so an offset from the port is also an offset into the
// paragraph, and adding paragraph_.start gives the place in the whole text.
class GrammarChecker {
public:
    GrammarChecker(std::u16string_view text, GrammarPort* port, const GrammarSinks& sinks)
        : text_(text), port_(port), sinks_(sinks), places_(text) {}

    GrammarTotals Run() {
        for (const GrammarParagraph& p : SplitGrammarParagraphs(text_)) {
            // Leaves the tracker at the paragraph's start, which is where Place begins each of its
            // walks.
            places_.MoveTo(p.start);
            paragraph_ = p;
            CheckParagraph();
        }
        return totals_;
    }

private:
    void CheckParagraph() {
        const std::string block = ToGrammarBlock(text_.substr(paragraph_.start, paragraph_.length));
        size_t start = 0;
        while (start < block.size()) {
            GrammarSentence sentence;
            // The offset travels as 16 bits, so a block has to be short enough for its offsets to
            // fit; the limit in SplitGrammarParagraphs is what bounds it.
            const uint16_t code = port_->Check(block, static_cast<uint16_t>(start), &sentence);
            if (code == gram::kNothingToCheck) break;
            if (code != gram::kOk && code != gram::kErrorsFound) {
                Fail("GramCheck", code, start);
                break; // the rest of the paragraph cannot be walked
            }
            ++totals_.sentences;
            // A sentence counts as flagged only if ReportError really added an error; ignored
            // rules and findings left to the spelling sink do not count.
            const uint64_t before = totals_.errors;
            for (uint16_t i = 0; i < sentence.errors; ++i)
                ReportError(block, sentence, i);
            if (totals_.errors != before) ++totals_.flaggedSentences;
            // An advance of zero would check the same sentence forever. Otherwise next is relative
            // to start: 12 and then 9 lead to offsets 0, 12 and 21.
            if (sentence.next == 0) break;
            start += sentence.next;
        }
    }

    void ReportError(const std::string& block, const GrammarSentence& sentence, uint16_t index) {
        const uint16_t active = port_->IsRuleIgnored(index);
        if (active != gram::kRuleActive) {
            // kOk here means the rule is ignored, so the error is dropped silently; any other code
            // is recorded as a failure.
            if (active != gram::kOk) Fail("GramIsRuleIgnored", active, sentence.start);
            return;
        }
        std::vector<GrammarVariant> variants;
        const uint16_t code = port_->GetError(block, index, &variants);
        if (code != gram::kOk) {
            Fail("GramGetError", code, sentence.start);
            // A failed call that still delivered variants goes on to be reported, so it can count
            // both as a failure and as an error.
            if (variants.empty()) return;
        }
        GrammarFinding finding;
        const uint16_t named = port_->RuleName(index, &finding.rule);
        if (named != gram::kOk) Fail("GramGetErrorInformation", named, sentence.start);
        size_t at = sentence.start;
        size_t end = std::min<size_t>(block.size(), size_t{sentence.start} + sentence.length);
        // The first variant's edit gives the narrowest place. Without one the whole sentence is
        // marked, less the white space at both ends.
        if (!variants.empty() && variants[0].hasEdit) {
            at = std::min<size_t>(variants[0].position, block.size());
            end = std::min<size_t>(at + variants[0].length, block.size());
        } else {
            const std::u16string_view p = text_.substr(paragraph_.start, paragraph_.length);
            while (at < end && IsWhiteSpace(p[at]))
                ++at;
            while (end > at && IsWhiteSpace(p[end - 1]))
                --end;
        }
        finding.start = paragraph_.start + at;
        finding.length = end - at;
        // Errors with an index below tokenClassErrors are offered to the spelled sink first. If it
        // returns true the finding is dropped before it is counted or passed on.
        if (index < sentence.tokenClassErrors && sinks_.spelled &&
            sinks_.spelled(finding.start, finding.length))
            return;
        if (!variants.empty()) finding.message = DropEmphasisMarks(FromCp1251(variants[0].message));
        for (const GrammarVariant& v : variants) {
            if (!v.hasEdit) continue;
            // Clamped to the paragraph so that substr stays in range: with length 20, position 18
            // and an edit of 5, two units are shown.
            const size_t from = std::min<size_t>(v.position, paragraph_.length);
            const size_t count = std::min<size_t>(v.length, paragraph_.length - from);
            finding.variants.push_back({Shown(text_.substr(paragraph_.start + from, count)),
                                        v.hasText, v.hasText ? FromCp1251(v.text) : u""});
        }
        Place(finding.start, &finding.line, &finding.column);
        ++totals_.errors;
        if (sinks_.finding) sinks_.finding(finding);
    }

    void Fail(const char* what, uint16_t code, size_t at) {
        GrammarFailure failure;
        failure.what = what;
        failure.code = code;
        Place(paragraph_.start + std::min(at, paragraph_.length), &failure.line, &failure.column);
        ++totals_.failures;
        if (sinks_.failure) sinks_.failure(failure);
    }

    // Places inside the paragraph come in any order: each is walked to from its start.
    void Place(size_t index, uint64_t* line, uint64_t* column) const {
        // Walks a copy, so places_ stays at the paragraph's start and a later call may ask for an
        // earlier index.
        PositionTracker tracker = places_;
        tracker.MoveTo(index);
        *line = tracker.line();
        *column = tracker.column();
    }

    std::u16string_view text_;
    GrammarPort* port_;
    // Held by reference, so the sinks must outlive the checker.
    const GrammarSinks& sinks_;
    PositionTracker places_;
    GrammarParagraph paragraph_;
    GrammarTotals totals_;
};

} // namespace

// Lines that are empty or only white space separate paragraphs. The pieces come in text order,
// none longer than limit, which must be above zero for the cutting to advance.
std::vector<GrammarParagraph> SplitGrammarParagraphs(std::u16string_view text, size_t limit) {
    std::vector<GrammarParagraph> out;
    const size_t n = text.size();
    size_t pos = 0;
    size_t paragraphStart = 0;
    size_t paragraphEnd = 0; // the end of its last line, without the break
    bool open = false;
    const auto close = [&]() {
        if (!open) return;
        size_t from = paragraphStart;
        while (paragraphEnd - from > limit) {
            // The last line break that leaves a piece within the limit.
            size_t cut = 0;
            // Stops short of from, so a cut always moves forward and 0 can stand for no break
            // found.
            for (size_t i = from + limit; i > from; --i) {
                if (IsLineBreak(text[i])) {
                    cut = i;
                    break;
                }
            }
            // With limit 10, a single line of 25 units gives pieces of 10, 10 and 5.
            if (cut == 0) cut = from + limit; // one line longer than a block
            out.push_back({from, cut - from});
            from = cut;
            while (from < paragraphEnd && IsLineBreak(text[from]))
                ++from;
        }
        if (paragraphEnd > from) out.push_back({from, paragraphEnd - from});
        open = false;
    };
    while (pos < n) {
        size_t lineEnd = pos;
        while (lineEnd < n && !IsLineBreak(text[lineEnd]))
            ++lineEnd;
        bool blank = true;
        for (size_t i = pos; i < lineEnd && blank; ++i)
            blank = IsWhiteSpace(text[i]);
        if (blank) {
            close();
        } else {
            if (!open) paragraphStart = pos;
            open = true;
            paragraphEnd = lineEnd;
        }
        pos = lineEnd;
        // CR LF is taken as one break. Taken as two, it would leave an empty line between them and
        // end the paragraph after every line.
        if (pos < n && text[pos] == u'\r') ++pos;
        if (pos < n && text[pos] == u'\n') ++pos;
    }
    // The last paragraph may have no blank line after it.
    close();
    return out;
}

// Keeps the length, one byte per unit, because the checker's offsets depend on it. A surrogate
// pair therefore becomes two unknown bytes.
std::string ToGrammarBlock(std::u16string_view paragraph) {
    std::string block(paragraph.size(), ' ');
    for (size_t i = 0; i < paragraph.size(); ++i) {
        const char16_t ch = paragraph[i];
        block[i] = IsLineBreak(ch) ? ' ' : Table().Byte(ch);
    }
    return block;
}

std::u16string FromCp1251(std::string_view text) {
    std::u16string out(text.size(), u'\0');
    const int64_t n = AnsiToUnicodeN(out.data(), text.data(), out.size(), text.size(), 1251);
    // A conversion that fails or yields nothing gives an empty string.
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

// Removes paired marks and keeps the text between them, looking for square brackets only once no
// curly one is left: "x {y} [z]" becomes "x y z". An opening mark without its partner ends the
// loop, and the rest is copied unchanged.
std::u16string DropEmphasisMarks(std::u16string_view message) {
    std::u16string out;
    std::u16string_view rest = message;
    while (true) {
        size_t open = rest.find(u'{');
        char16_t closing = u'}';
        if (open == std::u16string_view::npos) {
            open = rest.find(u'[');
            closing = u']';
        }
        if (open == std::u16string_view::npos) break;
        const size_t close = rest.find(closing, open + 1);
        if (close == std::u16string_view::npos) break;
        out.append(rest.substr(0, open));
        out.append(rest.substr(open + 1, close - open - 1));
        rest = rest.substr(close + 1);
    }
    out.append(rest);
    return out;
}

GrammarTotals CheckGrammar(std::u16string_view text, GrammarPort* port, const GrammarSinks& sinks) {
    return GrammarChecker(text, port, sinks).Run();
}

} // namespace velthost
