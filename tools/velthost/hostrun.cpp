// The host's drive of the ports over a text; see hostrun.h.
#include "tools/velthost/hostrun.h"

namespace velthost {

namespace {

struct StatusName {
    uint32_t code;
    const char* name;
};

constexpr StatusName kSessionCodes[] = {
    {1, "out of memory"},
    {2, "engine error"},
    {3, "main dictionary read or write error"},
    {4, "user dictionary read or write error"},
    {5, "not supported"},
    {129, "invalid handle"},
    {131, "invalid main lexicon"},
    {132, "invalid user dictionary"},
    {133, "invalid command"},
    {134, "invalid main dictionary file"},
    {142, "invalid user dictionary entry"},
    {143, "entry too long"},
    {145, "no room for another user dictionary"},
};

// Whether the word at wordStart repeats the one before it across the end of a block of text,
// which a host with paragraphs never hands the speller as one: a paragraph's end (an empty
// line between them), or a heading's (the line before ends without final punctuation, and the
// word after the break starts with a capital, as a sentence does: «8.1.2. APT» then «APT
// is ...»). A lower-case repetition across a plain line wrap stays a repetition.
bool AcrossBlockEnd(std::u16string_view text, size_t wordStart) {
    size_t breaks = 0;
    size_t at = wordStart;
    while (at > 0 && IsWhiteSpace(text[at - 1])) {
        const char16_t ch = text[at - 1];
        if (ch == u'\n' || (ch == u'\r' && (at >= text.size() || text[at] != u'\n'))) ++breaks;
        --at;
    }
    if (breaks >= 2) return true;
    if (breaks == 0 || at == 0) return false;
    const char16_t last = text[at - 1];
    const bool finalPunctuation = last == u'.' || last == u'!' || last == u'?' ||
                                  last == u'\u2026' || last == u':' || last == u';';
    const char16_t first = text[wordStart];
    const bool capital = (first >= u'A' && first <= u'Z') ||
                         (first >= u'\u0410' && first <= u'\u042F') || first == u'\u0401';
    return !finalPunctuation && capital;
}

// The word with U+02BC written as the plain apostrophe.
std::u16string PlainApostrophes(std::u16string_view word) {
    std::u16string plain(word);
    for (char16_t& ch : plain)
        if (ch == u'\u02BC') ch = u'\'';
    return plain;
}

// The kind of finding a verify status is, or false for a status a verify never answers.
bool FindingKindOf(uint32_t status, Finding::Kind* kind) {
    switch (status) {
    case session::kStatusUnknownWord:
    case session::kStatusChangeAlways: // no change list is ever filled by this host
    case session::kStatusChangeOnce:
        *kind = Finding::Kind::Misspelt;
        return true;
    case session::kStatusCapitalisation:
        *kind = Finding::Kind::Capitalisation;
        return true;
    case session::kStatusRepeatedWord:
        *kind = Finding::Kind::Repeated;
        return true;
    default:
        return false;
    }
}

class TextChecker {
public:
    TextChecker(std::u16string_view text, SpellerPort* speller, const CheckOptions& options,
                const CheckSinks& sinks)
        : text_(text), speller_(speller), options_(options), sinks_(sinks), places_(text) {}

    CheckTotals Run() {
        bool first = true;
        for (const TextPiece& piece : CutIntoBuffers(text_, options_.bufferUnits)) {
            if (piece.overlong) {
                Report(Finding::Kind::TooLong, piece.start, piece.length, {});
                ++totals_.tooLong;
            } else {
                CheckBuffer(piece,
                            first ? session::kStateStartsSentence : session::kStateContinues);
                totals_.wordsChecked += CountWords(text_.substr(piece.start, piece.length));
                first = false;
            }
            if (sinks_.progress) {
                sinks_.progress(totals_.wordsChecked);
            }
        }
        return totals_;
    }

private:
    void CheckBuffer(const TextPiece& piece, uint32_t spellState) {
        const std::u16string_view buffer = text_.substr(piece.start, piece.length);
        size_t from = 0;
        while (from < buffer.size()) {
            VerifyAnswer answer;
            const uint32_t code = speller_->Verify(buffer, from, spellState, &answer);
            if (code != session::kOk) {
                Fail("verify", code, piece.start + from);
                return;
            }
            if (answer.status == session::kOk) {
                return;
            }
            Finding::Kind kind;
            if (!FindingKindOf(answer.status, &kind) || answer.errorStart < from ||
                answer.errorLength == 0 || answer.errorStart + answer.errorLength > buffer.size()) {
                // An answer outside the buffer or of no verify status: nothing of it can be
                // trusted, and going on from it could loop.
                Fail("verify", answer.status, piece.start + from);
                return;
            }
            const std::u16string_view word = buffer.substr(answer.errorStart, answer.errorLength);
            const size_t start = piece.start + answer.errorStart;
            if (kind == Finding::Kind::Repeated && AcrossBlockEnd(text_, start)) {
                // No finding: the next verify goes on from the word as if none had been.
            } else if (!FitsCodePage1251(options_.modifierApostrophe ? PlainApostrophes(word)
                                                                     : std::u16string(word))) {
                Report(Finding::Kind::OutsideCodePage, start, word.size(), {});
                ++totals_.outsideCodePage;
            } else {
                std::vector<std::u16string> suggestions;
                if (kind != Finding::Kind::Repeated && options_.askSuggestions &&
                    options_.suggestions != 0) {
                    const uint32_t suggestCode =
                        speller_->Suggest(word, options_.suggestions, &suggestions);
                    if (suggestCode != session::kOk) {
                        Fail("suggestions", suggestCode, start);
                        suggestions.clear();
                    }
                }
                Report(kind, start, word.size(), std::move(suggestions));
                ++totals_.flagged;
            }
            from = answer.errorStart + answer.errorLength;
            spellState = session::kStateContinues;
        }
    }

    void Report(Finding::Kind kind, size_t start, size_t length,
                std::vector<std::u16string> suggestions) {
        places_.MoveTo(start);
        Finding finding;
        finding.kind = kind;
        finding.start = start;
        finding.length = length;
        finding.line = places_.line();
        finding.column = places_.column();
        finding.suggestions = std::move(suggestions);
        if (sinks_.finding) {
            sinks_.finding(finding);
        }
    }

    void Fail(const char* what, uint32_t code, size_t at) {
        places_.MoveTo(at);
        ++totals_.failures;
        if (sinks_.failure) {
            sinks_.failure(EngineFailure{what, code, places_.line(), places_.column()});
        }
    }

    std::u16string_view text_;
    SpellerPort* speller_;
    const CheckOptions& options_;
    const CheckSinks& sinks_;
    PositionTracker places_;
    CheckTotals totals_;
};

} // namespace

std::string DescribeSessionCode(uint32_t code) {
    for (const auto& entry : kSessionCodes) {
        if (entry.code == code) {
            return std::to_string(code) + " (" + entry.name + ")";
        }
    }
    return std::to_string(code);
}

CheckTotals CheckText(std::u16string_view text, SpellerPort* speller, const CheckOptions& options,
                      const CheckSinks& sinks) {
    return TextChecker(text, speller, options, sinks).Run();
}

std::u16string HyphenateText(std::u16string_view text, HyphenatorPort* hyphenator,
                             std::u16string_view mark, uint64_t* failures) {
    std::u16string out;
    out.reserve(text.size() + text.size() / 4);
    size_t copied = 0;
    std::vector<uint8_t> breaks;
    ForEachWord(text, [&](WordSpan span) {
        out.append(text.substr(copied, span.start - copied));
        copied = span.start + span.length;
        const std::u16string_view word = text.substr(span.start, span.length);
        breaks.clear();
        uint32_t code = session::kHyphWordTooLong;
        if (word.size() < 64) {
            code = hyphenator->Hyphenate(word, &breaks);
        }
        if (code != session::kOk) {
            if (code != session::kHyphNotAWord && code != session::kHyphWordTooLong) {
                ++*failures;
            }
            out.append(word);
            return;
        }
        for (size_t i = 0; i < word.size(); ++i) {
            out.push_back(word[i]);
            const bool last = i + 1 == word.size();
            if (!last && i < breaks.size() && breaks[i] != 0 && !IsWordJoiner(word[i])) {
                out.append(mark);
            }
        }
    });
    out.append(text.substr(copied));
    return out;
}

} // namespace velthost
