/*
 * Finds where a word begins and ends in single-byte text and prepares it for lookup. The
 * language's own letters come from a callback in LanguageClasses, while a fixed set of marks
 * belongs to words in every language.
 */
#include "word/docaddin/wordbounds.h"

#include <algorithm>

namespace {

constexpr unsigned char kLeftQuote = 145;
constexpr unsigned char kRightQuote = 146;

bool IsBlank(unsigned char ch) {
    return ch == ' ' || ch == '\t' || ch == 160;
}

} // namespace

// Without a callback only the marks count as word characters.
bool IsWordCharacter(unsigned char ch, const LanguageClasses& classes) {
    switch (ch) {
    case '\'':
    case '-':
    case '.':
    case '`':
    case kLeftQuote:
    case kRightQuote:
        return true;
    default:
        return classes.isAlphanumeric && classes.isAlphanumeric(ch, classes.context);
    }
}

// Positions are document positions, and sentence[0] lies at sentenceSpan.start. With "a well-known
// fact" at 100 and the word "known " at 107 to 113, the blank is dropped, then the start moves
// left over the hyphen: 102 to 112.
TextSpan WidenWord(const char* sentence, TextSpan sentenceSpan, TextSpan word,
                   const LanguageClasses& classes) {
    const auto at = [&](int32_t position) {
        return static_cast<unsigned char>(sentence[position - sentenceSpan.start]);
    };
    TextSpan span{std::clamp(word.start, sentenceSpan.start, sentenceSpan.end),
                  std::clamp(word.end, sentenceSpan.start, sentenceSpan.end)};
    span.end = std::max(span.end, span.start);
    while (span.end > span.start && IsBlank(at(span.end - 1)))
        --span.end;
    while (span.start > sentenceSpan.start && IsWordCharacter(at(span.start - 1), classes))
        --span.start;
    while (span.end < sentenceSpan.end && IsWordCharacter(at(span.end), classes))
        ++span.end;
    return span;
}

int32_t SelectionWordLength(const char* text, int32_t length, const LanguageClasses& classes) {
    int32_t n = 0;
    while (n < length && text[n] && IsWordCharacter(static_cast<unsigned char>(text[n]), classes))
        ++n;
    return n;
}

// Cuts at the last hyphen, again and again, until the word fits; with no hyphen left it cuts at
// the limit. The hyphen itself goes too, so each pass shortens the word.
int32_t LimitWordLength(const char* text, int32_t length) {
    while (length > kWordFormsMaxWord) {
        int32_t hyphen = length - 1;
        while (hyphen >= 0 && text[hyphen] != '-')
            --hyphen;
        if (hyphen < 0) return kWordFormsMaxWord;
        length = hyphen;
    }
    return length;
}

// Replaces byte for byte, so lengths and positions stay valid.
void NormaliseApostrophes(char* text) {
    for (; *text; ++text) {
        const auto ch = static_cast<unsigned char>(*text);
        if (ch == kLeftQuote || ch == kRightQuote || ch == '`') *text = '\'';
    }
}
