/*
 * Splits single-byte text into words by class bits: ASCII classes come from a switch, those from
 * 0x80 up from a table per code page, and the scanner's special characters override both. SetText
 * and SetWideText copy the text; the code page must be set first, since setting it drops the text.
 * NextWord moves a shared position past separators, addresses and edge punctuation, then reports a
 * word with flags drawn from its bytes and the byte after it. NextSegment hands out wide text
 * unsplit, and the free functions at the end find UTF-16 words that a code page cannot hold.
 */
#include "engines/speller/wordscanner.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "base/codepages.h"
#include "base/platform_nls.h"

namespace {

using HighTable = std::array<uint8_t, 128>;

// One row gives a single class to loose bytes and up to two inclusive ranges. The bytes must be
// 0x80 or above, because BuildTable subtracts 0x80 to get the index.
struct ClassRange {
    uint8_t cls;
    std::initializer_list<uint8_t> bytes; // single bytes
    uint8_t from = 0, to = 0;             // and an inclusive range (from 0: none)
    uint8_t from2 = 0, to2 = 0;
};

// Bytes that no row names keep class 0, and a later row overwrites an earlier one where they
// overlap.
HighTable BuildTable(std::initializer_list<ClassRange> rows) {
    HighTable table{};
    for (const ClassRange& row : rows) {
        for (uint8_t b : row.bytes)
            table[b - 0x80] = row.cls;
        // The counter is an int because a uint8_t could never pass a range end of 0xFF, and the
        // loop would not stop.
        if (row.from)
            for (int b = row.from; b <= row.to; ++b)
                table[b - 0x80] = row.cls;
        if (row.from2)
            for (int b = row.from2; b <= row.to2; ++b)
                table[b - 0x80] = row.cls;
    }
    return table;
}

const HighTable kCyrillic = BuildTable({
    {0x03,
     {0x80, 0x8A, 0x8C, 0x8D, 0x8E, 0x8F, 0xA1, 0xA3, 0xA5, 0xA8, 0xAA, 0xAF, 0xB2, 0xBD},
     0xC0,
     0xDF},
    {0x05,
     {0x81, 0x83, 0x90, 0x9A, 0x9C, 0x9D, 0x9E, 0x9F, 0xA2, 0xB3, 0xB4, 0xB8, 0xBA, 0xBC, 0xBE,
      0xBF},
     0xE0,
     0xFF},
    {0x10,
     {0x84, 0x88, 0x8B, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x9B, 0xA0, 0xAB, 0xB6, 0xB7, 0xBB}},
    {0x20, {0xA9, 0xB9}},
    {0x40, {0x99, 0xA4, 0xAE}},
    {0x60, {0x82, 0x85, 0x91, 0x92, 0xAD}},
});

// The letters need two ranges per case so that 0xD7 and 0xF7, the multiplication and division
// signs, stay at class 0. 0xDF is a letter with neither case bit, so it does not stop a word in
// capitals from counting as such.
const HighTable kWestern = BuildTable({
    {0x03, {0x8A, 0x8C, 0x9F}, 0xC0, 0xD6, 0xD8, 0xDE},
    {0x05, {0x9A, 0x9C}, 0xE0, 0xF6, 0xF8, 0xFF},
    {0x01, {0xDF}},
    {0x10, {0x80, 0x81, 0x83, 0x84, 0x8B, 0x8D, 0x8E, 0x8F, 0x90, 0x93, 0x94, 0x95, 0x96, 0x97,
            0x98, 0x9B, 0x9D, 0x9E, 0xA0, 0xAB, 0xB6, 0xB7, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE}},
    {0x20, {0xA9}},
    {0x40, {0x99, 0xA4, 0xAE}},
    {0x60, {0x82, 0x85, 0x91, 0x92, 0xA1, 0xAD, 0xBF}},
});

// With this table a byte from 0x80 up neither splits a word nor counts as a letter, so a run made
// only of such bytes is not reported.
const HighTable kNeutral{};

bool IsRomanLetter(char c) {
    // strchr also matches the terminating zero of its string, so a zero byte has to be ruled out
    // first.
    return c != 0 && std::strchr("ivxlcdmIVXLCDM", c) != nullptr;
}

} // namespace

// The result points at static storage that the caller must not free. It is indexed by byte minus
// 0x80.
const uint8_t* ScanClassTable(uint32_t codePage) {
    if (codePage == 1251) return kCyrillic.data();
    if (codePage == 1252) return kWestern.data();
    return kNeutral.data();
}

uint8_t ScanAsciiClass(uint8_t ch) {
    if (ch <= 0x20) return 0x10;
    if (ch >= 'A' && ch <= 'Z') return 0x03;
    if (ch >= 'a' && ch <= 'z') return 0x05;
    // Digits carry no class bits, so code that cares about them tests the byte value as well as
    // the class.
    if (ch >= '0' && ch <= '9') return 0x00;
    switch (ch) {
    case '"':
    case '(':
    case ')':
    case '*':
    case '/':
    case '<':
    case '>':
    case '[':
    case ']':
    case '{':
    case '}':
        return 0x10;
    case '#':
    case '$':
    case '%':
    case '&':
    case '+':
    case '\\':
    case '@':
        return 0x20;
    // These marks are stripped at the edges of a word but do not split it: 'don't' in single
    // quotes gives don't, with the inner apostrophe kept.
    case '!':
    case '\'':
    case ',':
    case '-':
    case '.':
    case ':':
    case ';':
    case '?':
    case '`':
        return 0x60;
    default:
        return 0x00;
    }
}

CWordScanner::CWordScanner(const uint8_t* specialChars, uint32_t mode)
    : table_(kNeutral.data()), mode_(mode) {
    // A non-null specialChars must supply kScanCharSetSize bytes, in the order of the kScan
    // indexes that GetClass uses.
    if (specialChars) std::memcpy(special_, specialChars, kScanCharSetSize);
}

int CWordScanner::SetCodePage(uint32_t codePage) {
    (void)SetText(nullptr, 0); // drops the text; nothing is kept, so the answer is 0
    UseCodePage(codePage);
    // Another code page is still passed to UseCodePage; the 0 only tells the caller that there is
    // no letter table for it.
    return (codePage == 1251 || codePage == 1252) ? 1 : 0;
}

namespace {

// A copy of the text, none when out of memory.
template <class Char> const Char* CopyOf(const Char* text, uint64_t length) {
    // malloc, not new, because FreeOwned releases the copy with free.
    auto* copy = static_cast<Char*>(std::malloc(static_cast<size_t>(length) * sizeof(Char)));
    if (copy) std::memcpy(copy, text, static_cast<size_t>(length) * sizeof(Char));
    return copy;
}

} // namespace

// A null or empty text leaves the scanner cleared and returns 0.
int CWordScanner::SetText(const char* text, uint64_t length) {
    Clear();
    return text && length ? Hold(CopyOf(text, length), nullptr, length, true) : 0;
}

int CWordScanner::SetWideText(const char16_t* text, uint64_t length) {
    Clear();
    return text && length ? Hold(nullptr, CopyOf(text, length), length, true) : 0;
}

// Both pointers must be null or come from malloc. They are not reset here, so the caller has to
// replace them before the scanner is used again.
void CWordScanner::FreeOwned() {
    std::free(const_cast<char*>(text_));
    std::free(const_cast<char16_t*>(wide_));
}

// The special characters are tested first, so they override the table and the ASCII classes. A
// soft hyphen stays inside a word and is stripped at its edges, while an ellipsis or em dash
// separates words.
uint8_t CWordScanner::GetClass(uint8_t ch) const {
    if (ch == special_[kScanSoftHyphen]) return 0x60;
    if (ch == special_[kScanEllipsis]) return 0x10;
    if (ch == special_[kScanEmDash]) return 0x10;
    if (ch >= 0x80) return table_[ch - 0x80];
    return ScanAsciiClass(ch);
}

// Describes the word at start, already trimmed by NextWord; leading and trailing say whether
// punctuation was dropped on either side. For example, "1,5" gets Digit and Number, but "3rd" only
// Digit.
uint32_t CWordScanner::Flags(uint64_t start, uint64_t length, bool leading, bool trailing) const {
    uint32_t flags = 0;
    bool digit = false, upper = false, lower = false;
    bool numberOk = true, roman = true, initials = true;
    for (uint64_t i = 0; i < length; ++i) {
        const auto ch = static_cast<uint8_t>(text_[start + i]);
        const uint8_t cls = GetClass(ch);
        const bool isDigit = ch >= '0' && ch <= '9';
        digit |= isDigit;
        if (cls & kScanUpper) upper = true;
        if (cls & kScanLower) lower = true;
        // A number: digits and punctuation that has class bits but is no letter.
        if (!isDigit && (cls == 0 || (cls & kScanLetter))) numberOk = false;
        if (!IsRomanLetter(static_cast<char>(ch))) roman = false;
        // Initials are capitals at even offsets with full stops between them, as in "A.S".
        if (i % 2 == 0 ? (cls & (kScanLetter | kScanUpper)) != (kScanLetter | kScanUpper)
                       : ch != '.')
            initials = false;
    }
    if (digit) flags |= scanflag::Digit;
    if (digit && numberOk) flags |= scanflag::Number;
    if (upper && !lower) flags |= scanflag::Capitals;
    if (roman && length) flags |= scanflag::Roman;
    if (leading) flags |= scanflag::LeadingPunct;
    if (trailing) flags |= scanflag::Trimmed;
    const uint64_t end = start + length;
    // The word's end is not the scan position: trimmed punctuation still stands at text_[end],
    // which is how a full stop or hyphen after the word is seen.
    if (end < length_) {
        const auto next = static_cast<uint8_t>(text_[end]);
        if (next == '.' || next == special_[kScanEllipsis]) {
            flags |= scanflag::FullStop;
            if (initials && length) {
                // The two ranges meet at length 3: "A" before a full stop is short, "A.S" is both
                // short and long, and "A.S.P" is long only.
                if (length <= 3) flags |= scanflag::ShortInitials;
                if (length >= 3) flags |= scanflag::LongInitials;
            }
        } else if (next == ')' && length == 1 &&
                   (GetClass(static_cast<uint8_t>(text_[start])) & kScanLetter)) {
            flags |= scanflag::ListLetter;
        } else if (next == '-' || next == special_[kScanEnDash]) {
            flags |= scanflag::Hyphen;
        }
    }
    return flags;
}

namespace {

bool IsAsciiLetter(uint8_t ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

bool IsAsciiDigit(uint8_t ch) {
    return ch >= '0' && ch <= '9';
}

bool IsAsciiWordChar(uint8_t ch) {
    return IsAsciiLetter(ch) || IsAsciiDigit(ch) || ch == '_' || ch == '-';
}

} // namespace

// The test for 0x20 and below must stay ahead of strchr, which would otherwise find a zero byte at
// the end of its string.
bool CWordScanner::EndsAddress(uint8_t ch) const {
    // White space, quotes and brackets end an address; its slashes and colons do not.
    if (ch <= 0x20) return true;
    if (std::strchr("\"<>()[]{}", ch) != nullptr) return true;
    return ch >= 0x80 && (GetClass(ch) & kScanSeparator);
}

// Returns the length of an address that begins at start, or 0 if none does. start may equal
// length_ but not exceed it, or the unsigned rest would wrap. Each pattern checks rest before it
// reads ahead.
uint64_t CWordScanner::AddressPrefixLength(uint64_t start) const {
    const auto at = [&](uint64_t i) { return static_cast<uint8_t>(text_[i]); };
    const uint64_t rest = length_ - start;
    bool address = false;
    // scheme://...
    uint64_t i = 0;
    while (i < rest && i < 16 &&
           (IsAsciiLetter(at(start + i)) ||
            (i > 0 && (IsAsciiDigit(at(start + i)) || at(start + i) == '+' ||
                       at(start + i) == '.' || at(start + i) == '-'))))
        ++i;
    if (i > 0 && i + 3 < rest && at(start + i) == ':' && at(start + i + 1) == '/' &&
        at(start + i + 2) == '/' && !EndsAddress(at(start + i + 3)))
        address = true;
    // www.host
    if (!address && rest > 4 && (at(start) | 0x20) == 'w' && (at(start + 1) | 0x20) == 'w' &&
        (at(start + 2) | 0x20) == 'w' && at(start + 3) == '.' && IsAsciiWordChar(at(start + 4)))
        address = true;
    // C:\path or C:/path, and \\server\share
    if (!address && rest > 3 && IsAsciiLetter(at(start)) && at(start + 1) == ':' &&
        (at(start + 2) == '\\' || at(start + 2) == '/') && !EndsAddress(at(start + 3)))
        address = true;
    if (!address && rest > 2 && at(start) == '\\' && at(start + 1) == '\\' &&
        IsAsciiWordChar(at(start + 2)))
        address = true;
    if (!address) return 0;
    // The address runs to the first ending character, so a full stop after it is taken too, and a
    // path with a space stops there: in "C:\My Files", "Files" is still scanned as a word.
    uint64_t end = start;
    while (end < length_ && !EndsAddress(at(end)))
        ++end;
    return end - start;
}

// Judges a whole run between separators, before NextWord trims it, for addresses that can only be
// recognised from their middle or end.
bool CWordScanner::IsAddressToken(uint64_t start, uint64_t end) const {
    const auto at = [&](uint64_t i) { return static_cast<uint8_t>(text_[i]); };
    const auto wordChar = [&](uint64_t i) {
        const uint8_t ch = at(i);
        return IsAsciiDigit(ch) || (GetClass(ch) & kScanLetter);
    };
    // name@host, a path with backslashes between its parts.
    for (uint64_t i = start + 1; i + 1 < end; ++i) {
        if ((at(i) == '@' || at(i) == '\\') && wordChar(i - 1) && wordChar(i + 1)) return true;
    }
    // A host or file name: dotted parts of ASCII letters, digits, '_' and '-', with a letter,
    // a part of two characters or more (so that e.g and i.e stay words) and a last part that
    // reads as a name's ending, in one case (so that a missed space as in "end.Then" stays two
    // words to check).
    while (end > start && at(end - 1) == '.')
        --end; // a full stop after the name
    uint64_t dots = 0, partLength = 0, lastStart = start;
    bool letter = false, longPart = false;
    for (uint64_t i = start; i < end; ++i) {
        const uint8_t ch = at(i);
        if (ch == '.') {
            // Two full stops in a row mean this is punctuation, not a name.
            if (partLength == 0) return false;
            longPart |= partLength >= 2;
            ++dots;
            partLength = 0;
            lastStart = i + 1;
            continue;
        }
        if (!IsAsciiWordChar(ch)) return false;
        letter |= IsAsciiLetter(ch);
        ++partLength;
    }
    if (dots == 0 || partLength == 0 || !letter) return false;
    longPart |= partLength >= 2;
    // The last part may have at most four characters: "readme.html" passes as a name, "end.there"
    // does not.
    if (!longPart || partLength > 4) return false;
    bool lower = false, upper = false;
    for (uint64_t i = lastStart; i < end; ++i) {
        lower |= at(i) >= 'a' && at(i) <= 'z';
        upper |= at(i) >= 'A' && at(i) <= 'Z';
    }
    // A last part without letters has no mixed case and passes too, as in "file.7".
    return !(lower && upper);
}

// Returns how many bytes of initials to drop, two for each. In "A.S.Pushkin" count reaches 2, the
// surname starts at offset 4 and the result is 4. At most three initials are taken, so a fourth
// makes the result 0.
uint64_t CWordScanner::InitialsBeforeWord(uint64_t start, uint64_t end) const {
    const auto capital = [&](uint64_t i) {
        return (GetClass(static_cast<uint8_t>(text_[i])) & (kScanLetter | kScanUpper)) ==
               (kScanLetter | kScanUpper);
    };
    uint64_t count = 0;
    while (count < 3 && start + 2 * count + 1 < end && capital(start + 2 * count) &&
           text_[start + 2 * count + 1] == '.')
        ++count;
    // word cannot pass end, as each counted pair lies inside the run, so the subtraction below
    // does not wrap. "A.S" leaves only one character after the first initial and gives 0, so it
    // stays whole for Flags to mark as initials.
    const uint64_t word = start + 2 * count;
    // The surname: a capital and at least one more character, not another initial.
    if (count == 0 || end - word < 2 || !capital(word) || text_[word + 1] == '.') return 0;
    return 2 * count;
}

// Returns 1 with the next word, or 0 at the end of the text, for wide text or for a null word.
// Offsets count from the start of the text. A pass that finds no word starts over from position_,
// which has moved on by then, so the loop ends.
int CWordScanner::NextWord(tagScanWord* word) {
    if (!word) return 0;
    *word = {0, position_, 0, 0};
    for (;;) {
        word->start = position_;
        bool leading = false, trailing = false;
        if (!text_ || position_ >= length_) {
            word->found = 0;
            word->length = 0;
            return 0;
        }
        while (position_ < length_) {
            const uint8_t cls = GetClass(static_cast<uint8_t>(text_[position_]));
            if (!(cls & (kScanSeparator | kScanSkipBefore))) break;
            // leading is reset only on a new pass, so it outlasts a space: in "- word" the hyphen
            // still marks the word as having punctuation before it.
            if (cls > kScanSkipBefore) leading = true;
            ++position_;
        }
        uint64_t start = position_;
        // Internet and file addresses are no words: passed over whole, like a number.
        if (const uint64_t address = AddressPrefixLength(start)) {
            position_ = start + address;
            continue;
        }
        while (position_ < length_ &&
               !(GetClass(static_cast<uint8_t>(text_[position_])) & kScanSeparator))
            ++position_;
        // position_ is already past the run, so continuing is enough to skip it.
        if (IsAddressToken(start, position_)) continue;
        uint64_t end = position_;
        // Only end moves back; position_ stays behind the trimmed characters, so they are not
        // scanned again.
        while (end > start) {
            const uint8_t cls = GetClass(static_cast<uint8_t>(text_[end - 1]));
            if (!(cls & kScanTrimAfter)) break;
            if (cls > kScanSkipBefore) trailing = true;
            --end;
        }
        // The run is empty when the text ended during skipping, or when trimming removed all of
        // it.
        if (end == start) continue;
        // Initials written onto their surname ("A.S.Pushkin"): the surname is the word.
        if (const uint64_t initials = InitialsBeforeWord(start, end)) {
            start += initials;
            leading = true;
        }
        bool hasLetterOrDigit = false;
        for (uint64_t i = start; i < end && !hasLetterOrDigit; ++i) {
            const auto ch = static_cast<uint8_t>(text_[i]);
            hasLetterOrDigit = (ch >= '0' && ch <= '9') || (GetClass(ch) & kScanLetter);
        }
        // A run such as "==" has no class bits, so neither skipping nor trimming removes it; it is
        // dropped here.
        if (!hasLetterOrDigit) continue;
        word->found = 1;
        word->start = start;
        word->length = end - start;
        word->flags = Flags(start, end - start, leading, trailing);
        return 1;
    }
}

// Hands out the rest of a wide text as one piece and moves to its end. With narrow text it returns
// 0 but still moves the position, so a later NextWord finds nothing.
int CWordScanner::NextSegment(tagScanWord* word) {
    if (!word) return 0;
    if (position_ >= length_) {
        *word = {0, position_, 0, 0};
        return 0;
    }
    word->found = wide_ ? 1 : 0;
    word->start = position_;
    word->length = length_ - position_;
    word->flags = 0;
    position_ = length_;
    return word->found ? 1 : 0;
}

uint32_t ClassifyWideChar(char16_t unit, const char16_t* extra, size_t count) {
    // Characters in extra count as letters without case, whatever the system lookup would say. A
    // null extra is allowed.
    for (size_t i = 0; extra && i < count; ++i)
        if (extra[i] == unit) return ctype1::Alpha;
    uint16_t type = 0;
    if (!VeltNlsCharTypeW(unit, &type)) return 0;
    return type & (ctype1::Upper | ctype1::Lower | ctype1::Digit | ctype1::Alpha);
}

bool WideUnitConverts(char16_t unit, uint32_t codePage) {
    // A zero unit would read as an empty string in the zero-terminated source below, so it is
    // accepted without converting.
    if (unit == 0) return true;
    char out[8] = {};
    const char16_t source[2] = {unit, 0};
    return UnicodeToAnsi(out, source, sizeof out, codePage) == 1;
}

// Reports the first place in [from, to) that does not fit the code page. The return value is 1 on
// every path; the outcome is in word->found: 0 for nothing, 1 for a word, 2 for a run of other
// characters. text must hold at least to units.
int FindUnconvertibleWord(uint32_t codePage, const char16_t* extra, size_t extraCount,
                          uint32_t /*conversionFlags: never best fit*/, const char16_t* text,
                          uint64_t from, uint64_t to, tagScanWord* word) {
    if (!word) return 1;
    *word = {};
    if (!text) return 1;
    constexpr uint32_t kLetterOrDigit = ctype1::Alpha | ctype1::Digit;
    for (uint64_t i = from; i < to; ++i) {
        if (WideUnitConverts(text[i], codePage)) continue;
        if (ClassifyWideChar(text[i], extra, extraCount) & kLetterOrDigit) {
            // The word grows both ways over letters and digits that do convert, so the whole word
            // is reported: "abжd" under 1252 is hit at index 2 and gives start 0, length 4. It
            // does not reach back before from.
            uint64_t start = i;
            while (start > from &&
                   (ClassifyWideChar(text[start - 1], extra, extraCount) & kLetterOrDigit))
                --start;
            uint64_t end = i + 1;
            while (end < to && (ClassifyWideChar(text[end], extra, extraCount) & kLetterOrDigit))
                ++end;
            bool anyDigit = false, allDigits = true, anyLetter = false, anyLower = false;
            for (uint64_t k = start; k < end; ++k) {
                const uint32_t t = ClassifyWideChar(text[k], extra, extraCount);
                if (t & ctype1::Digit)
                    anyDigit = true;
                else
                    allDigits = false;
                if (t & ctype1::Alpha) anyLetter = true;
                if (t & ctype1::Lower) anyLower = true;
            }
            word->found = 1;
            word->start = start;
            word->length = end - start;
            if (anyDigit) word->flags |= scanflag::Digit;
            if (allDigits) word->flags |= scanflag::Number;
            // Letters without case, including those from extra, do not prevent Capitals; a single
            // lowercase letter does.
            if (anyLetter && !anyLower) word->flags |= scanflag::Capitals;
            if (ClassifyWideChar(text[start], extra, extraCount) & ctype1::Upper)
                word->flags |= scanflag::InitialCapital;
        } else {
            // The run stops at the first character that converts or is a letter or digit, so a
            // word that follows is left for a later call.
            uint64_t end = i + 1;
            while (end < to && !WideUnitConverts(text[end], codePage) &&
                   !(ClassifyWideChar(text[end], extra, extraCount) & kLetterOrDigit))
                ++end;
            word->found = 2;
            word->start = i;
            word->length = end - i;
        }
        return 1;
    }
    return 1;
}
