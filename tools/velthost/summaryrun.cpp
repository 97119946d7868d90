// The host's summary of a text; see summaryrun.h.
#include "tools/velthost/summaryrun.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "tools/velthost/grammarrun.h"
#include "tools/velthost/textdecode.h"

namespace velthost {
namespace {

// Runs a text through a summary engine behind a SummaryPort and formats what comes back.
// SummariseText feeds the text paragraph by paragraph, closes the document, and only then asks for
// counts, key words and the summary; the first nonzero code ends the run with the call's name in
// the error. The engine is fed bytes and answers with positions, which Locate applies to the
// UTF-16 text, so FormatSummaryReport must get the same text as SummariseText.
bool IsBlank(char16_t ch) {
    return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n' || ch == 0x00A0;
}

// True means failure, so callers return false on it; *error is written only for a nonzero code.
bool Failed(const char* call, uint32_t code, std::string* error) {
    if (code == 0) return false;
    *error = std::string(call) + " answered " + std::to_string(code);
    return true;
}

// Sends the text's paragraphs, then the empty end of the document.
bool FeedText(std::u16string_view text, SummaryPort* port, std::string* error) {
    for (const GrammarParagraph& paragraph : SplitGrammarParagraphs(text, SIZE_MAX)) {
        // Offsets in the block are added to paragraph.start to give positions in text, which holds
        // only while the block has one byte for each UTF-16 unit.
        const std::string block = ToGrammarBlock(text.substr(paragraph.start, paragraph.length));
        size_t at = 0;
        while (at < block.size()) {
            // The length is passed on as uint16_t, so kSummaryPieceUnits has to stay within
            // 65,535.
            const size_t length = std::min(kSummaryPieceUnits, block.size() - at);
            uint16_t kind = at + length == block.size() ? summaryapi::kPieceParagraphEnd
                                                        : summaryapi::kPieceMoreFollows;
            const int32_t position = static_cast<int32_t>(paragraph.start + at);
            uint16_t consumed = 0;
            uint32_t code = port->ProcessBuffer(block.data() + at, position,
                                                static_cast<uint16_t>(length), &consumed, kind);
            // The second try sends the same bytes at the same position under another kind. Without
            // it, a sentence longer than a piece would reach the consumed == 0 test and the rest
            // of its paragraph would be dropped.
            if (code == 0 && consumed == 0 && kind == summaryapi::kPieceMoreFollows) {
                // No sentence ends in the piece: it goes in cut short.
                kind = summaryapi::kPieceCutShort;
                code = port->ProcessBuffer(block.data() + at, position,
                                           static_cast<uint16_t>(length), &consumed, kind);
            }
            if (Failed("SummaryProcessBuffer", code, error)) return false;
            if (consumed == 0) break; // the engine took the rest of the paragraph as it stands
            // Moves on by what was taken, not by what was sent: if 430 of 500 bytes were consumed,
            // the next piece starts with the 70 left over.
            at += consumed;
        }
    }
    uint16_t consumed = 0;
    return !Failed("SummaryProcessBuffer",
                   port->ProcessBuffer("", static_cast<int32_t>(text.size()), 0, &consumed,
                                       summaryapi::kPieceDocumentEnd),
                   error);
}

std::vector<std::u16string> SplitKeyWords(const char* list, size_t size) {
    std::vector<std::u16string> words;
    // A NUL ends each entry and an empty entry ends the list: "ab\0cd\0\0" gives the words at 0
    // and 3 and stops at 6. strnlen keeps an entry without a NUL within size.
    for (size_t at = 0; at < size && list[at] != '\0';) {
        const size_t length = strnlen(list + at, size - at);
        words.push_back(FromCp1251(std::string_view(list + at, length)));
        at += length + 1;
    }
    return words;
}

// The record's stretch without its leading blanks, with its line and column.
SummarySentence Locate(std::u16string_view text, const summaryapi::Record& record) {
    SummarySentence sentence;
    // A negative start becomes 0, and both ends are held to the size of the text, which keeps the
    // indexing below in range.
    size_t start = std::min<size_t>(static_cast<size_t>(std::max(record.start, 0)), text.size());
    size_t end = std::min(text.size(), start + record.length);
    while (start < end && IsBlank(text[start]))
        ++start;
    sentence.start = start;
    sentence.length = end - start;
    sentence.grade = record.grade;
    sentence.line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < start; ++i) {
        if (text[i] == u'\n') {
            ++sentence.line;
            lineStart = i + 1;
        }
    }
    sentence.column = start - lineStart + 1;
    return sentence;
}

} // namespace

bool SummariseText(std::u16string_view text, uint32_t percent, SummaryPort* port,
                   SummaryOutcome* out, std::string* error) {
    *out = SummaryOutcome{};
    if (!FeedText(text, port, error)) return false;
    if (Failed("SummaryGetDocStats", port->GetDocStats(&out->stats), error)) return false;
    // Zeroed, so that SplitKeyWords finds an empty list if nothing is written to it.
    char list[kSummaryKeyWordBuffer] = {};
    if (Failed("SummaryGetKeyWords", port->GetKeyWords(kSummaryKeyWords, list, sizeof list),
               error)) {
        return false;
    }
    out->keyWords = SplitKeyWords(list, sizeof list);
    if (Failed("SummaryCreateSummary", port->CreateSummary(percent, &out->level), error)) {
        return false;
    }
    // Capped before the narrowing: 256 would otherwise become 0 in a uint8_t.
    const uint8_t highest = static_cast<uint8_t>(std::min<uint32_t>(percent, 101));
    // Sentences come in batches of up to 64. The arguments are the same each time, so the port has
    // to move on by itself; only a nonzero done or a failure ends the loop.
    for (int32_t done = 0; done == 0;) {
        summaryapi::Record records[64];
        uint32_t count = 0;
        if (Failed("SummaryGetSummary",
                   port->GetSummary(0, highest, records, sizeof records, &count, &done), error)) {
            return false;
        }
        // The room was given in bytes but count is in records; the second bound keeps the reads
        // inside the array.
        for (uint32_t i = 0; i < count && i < 64; ++i)
            out->sentences.push_back(Locate(text, records[i]));
    }
    return true;
}

std::vector<std::string> FormatSummaryReport(std::u16string_view text, uint32_t percent,
                                             const SummaryOutcome& outcome, double seconds) {
    std::vector<std::string> lines;
    std::u16string words;
    for (const std::u16string& word : outcome.keyWords)
        words += (words.empty() ? u"" : u", ") + word;
    lines.push_back("key words: " + ToUtf8(words));
    lines.push_back(std::to_string(outcome.stats.sentences) + " sentences, " +
                    std::to_string(outcome.stats.words) + " words, " +
                    std::to_string(outcome.stats.characters) + " characters");
    lines.push_back("summary at " + std::to_string(percent) +
                    " %: " + std::to_string(outcome.sentences.size()) + " sentences");
    for (const SummarySentence& s : outcome.sentences) {
        std::u16string shown;
        for (char16_t ch : text.substr(s.start, s.length)) {
            // Folds line breaks and other blanks into one, so a sentence fills a single line: "a
            // \r\n b" prints as "a b". A leading blank is dropped because shown is still empty.
            if (IsBlank(ch)) {
                if (!shown.empty() && shown.back() != u' ') shown += u' ';
            } else {
                shown += ch;
            }
        }
        while (!shown.empty() && shown.back() == u' ')
            shown.pop_back();
        lines.push_back(std::to_string(s.line) + ":" + std::to_string(s.column) + "  " +
                        ToUtf8(shown));
    }
    char time[64];
    std::snprintf(time, sizeof time, "time: %.3f s", seconds);
    lines.push_back(time);
    return lines;
}

} // namespace velthost
