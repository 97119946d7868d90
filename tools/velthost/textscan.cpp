// The host's text walk; see textscan.h.
#include "tools/velthost/textscan.h"

#include "base/codepages.h"

namespace velthost {

bool IsWhiteSpace(char16_t ch) {
    switch (ch) {
    case u' ':
    case u'\t':
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case 0x00A0: // no-break space: still a space between words
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        return ch >= 0x2000 && ch <= 0x200A;
    }
}

bool IsWordLetter(char16_t ch) {
    return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') ||
           (ch >= 0x00C0 && ch <= 0x024F && ch != 0x00D7 && ch != 0x00F7) ||
           (ch >= 0x0400 && ch <= 0x04FF) || ch == 0x0301;
}

bool IsWordCharacter(char16_t ch) {
    return IsWordLetter(ch) || (ch >= u'0' && ch <= u'9');
}

bool IsWordJoiner(char16_t ch) {
    // U+02BC: the apostrophe as Ukrainian typesetting writes it (мʼясо).
    return ch == u'-' || ch == u'\'' || ch == 0x2019 || ch == 0x02BC || ch == 0x00AD ||
           ch == 0x2011;
}

std::vector<TextPiece> CutIntoBuffers(std::u16string_view text, size_t limit) {
    std::vector<TextPiece> pieces;
    size_t pos = 0;
    const size_t n = text.size();
    while (pos < n) {
        if (n - pos <= limit) {
            pieces.push_back({pos, n - pos, false});
            break;
        }
        // The last cut in the window: between i - 1 and i, with white space on one side.
        size_t cut = 0;
        for (size_t i = pos + limit; i > pos; --i) {
            if (IsWhiteSpace(text[i - 1]) || IsWhiteSpace(text[i])) {
                cut = i;
                break;
            }
        }
        if (cut != 0) {
            pieces.push_back({pos, cut - pos, false});
            pos = cut;
            continue;
        }
        // The window is one run without white space: it goes whole to its end, unchecked.
        size_t end = pos + limit;
        while (end < n && !IsWhiteSpace(text[end])) {
            ++end;
        }
        pieces.push_back({pos, end - pos, true});
        pos = end;
    }
    return pieces;
}

size_t CountWords(std::u16string_view text) {
    size_t count = 0;
    ForEachWord(text, [&](WordSpan) { ++count; });
    return count;
}

bool FitsCodePage1251(std::u16string_view text) {
    if (text.empty()) {
        return true;
    }
    // A stress mark after a letter is no character of the word: the speller reads it without.
    std::u16string unmarked;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(i > 0 && (text[i] == u'\u0301' || text[i] == u'\u0300'))) unmarked += text[i];
    if (unmarked.size() != text.size()) return FitsCodePage1251(unmarked);
    // UnicodeToAnsiN answers -1 for any character that had to become the default character. It
    // stops at a NUL, so each piece between NULs is asked on its own.
    std::string bytes(text.size() * 2 + 1, '\0');
    while (!text.empty()) {
        const size_t nul = text.find(u'\0');
        const std::u16string_view piece = text.substr(0, nul);
        if (!piece.empty() &&
            UnicodeToAnsiN(bytes.data(), piece.data(), bytes.size(), piece.size(), 1251) < 0) {
            return false;
        }
        text.remove_prefix(nul == std::u16string_view::npos ? text.size() : nul + 1);
    }
    return true;
}

void PositionTracker::MoveTo(size_t index) {
    while (index_ < index && index_ < text_.size()) {
        size_t units;
        counter_.Feed(CodePointAt(text_, index_, &units));
        index_ += units;
    }
}

} // namespace velthost
