/*
 * Trims, copies, measures, formats and parses zero-terminated strings of 8-bit or UTF-16
 * characters. The trimming, length and duplicating work is written once as templates in the
 * unnamed namespace, and the public functions of each width pass straight on to them. Nothing is
 * shared between calls: edits happen in the caller's buffer, and only the Duplicate functions
 * allocate, leaving the copy to the caller. A null string is tested for before it is read.
 */
#include "base/strings.h"

#include <cstring>
#include <new>

namespace {

template <typename Char> bool IsSpace(Char c) {
    // Holds for signed char too: bytes from 0x80 up are negative there and fail both tests.
    return (c >= 9 && c <= 13) || c == 32;
}

template <typename Char> size_t BoundedLength(const Char* text, uint32_t size) {
    size_t length = 0;
    // The size is tested first, so text[size] is never read; a result equal to size means no
    // terminator was found.
    while (length < size && text[length] != 0)
        ++length;
    return length;
}

template <typename Char> size_t Length(const Char* text) {
    size_t length = 0;
    while (text[length] != 0)
        ++length;
    return length;
}

template <typename Char> Char* TrimLeadingOf(Char* text, uint32_t size) {
    if (text == nullptr) return nullptr;
    if (size == 0) return text;
    size_t length = BoundedLength(text, size);
    if (length == size) text[--length] = 0; // no terminator within its room
    size_t skip = 0;
    while (skip < length && IsSpace(text[skip]))
        ++skip;
    // The + 1 carries the terminator along: "  ab" has length 4 and skip 2, so 3 characters move.
    // The ranges may overlap, which memmove allows.
    if (skip > 0) std::memmove(text, text + skip, (length - skip + 1) * sizeof(Char));
    return text;
}

// Scans for the terminator without a bound, so the text must have one.
template <typename Char> Char* TrimTrailingOf(Char* text) {
    if (text == nullptr) return nullptr;
    size_t length = Length(text);
    while (length > 0 && IsSpace(text[length - 1]))
        --length;
    text[length] = 0;
    return text;
}

template <typename Char> Char* TrimWhitespaceOf(Char* text, uint32_t size) {
    if (text == nullptr) return nullptr;
    if (size == 0) return text;
    // Must come before the trailing trim, which looks for a terminator without limit. Trimming the
    // end first also leaves less for the leading trim to move.
    if (BoundedLength(text, size) == size) text[size - 1] = 0;
    return TrimLeadingOf(TrimTrailingOf(text), size);
}

template <typename Char> Char* Duplicate(const Char* text) {
    if (text == nullptr) return nullptr;
    const size_t length = Length(text);
    Char* copy = new (std::nothrow) Char[length + 1];
    if (copy == nullptr) return nullptr;
    std::memcpy(copy, text, (length + 1) * sizeof(Char));
    return copy;
}

} // namespace

bool IsSpaceChar(char c) {
    return IsSpace(c);
}
bool IsSpaceCharW(char16_t c) {
    return IsSpace(c);
}
bool IsDigitChar(char c) {
    return c >= '0' && c <= '9';
}
bool IsDigitCharW(char16_t c) {
    return c >= u'0' && c <= u'9';
}
char ToUpperAsciiChar(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

char GetLastChar(const char* text) {
    if (text == nullptr || text[0] == '\0') return 0;
    return text[std::strlen(text) - 1];
}

char* TrimLeading(char* text, uint32_t size) {
    return TrimLeadingOf(text, size);
}
char16_t* TrimLeadingW(char16_t* text, uint32_t size) {
    return TrimLeadingOf(text, size);
}
char* TrimTrailing(char* text) {
    return TrimTrailingOf(text);
}
char16_t* TrimTrailingW(char16_t* text) {
    return TrimTrailingOf(text);
}
char* TrimWhitespace(char* text, uint32_t size) {
    return TrimWhitespaceOf(text, size);
}
char16_t* TrimWhitespaceW(char16_t* text, uint32_t size) {
    return TrimWhitespaceOf(text, size);
}

char* UpperCaseAscii(char* text) {
    if (text == nullptr) return nullptr;
    for (char* p = text; *p != '\0'; ++p)
        *p = ToUpperAsciiChar(*p);
    return text;
}

void* DeleteBytesInBuffer(void* buffer, uint32_t length, uint32_t position, uint32_t count) {
    if (buffer == nullptr) return nullptr;
    if (position >= length) return buffer;
    // Compared with the rest, not as position + count, which could wrap. With length 10, position
    // 4 and count 3, bytes 7 to 9 move down to 4 and their old places become 0.
    if (count > length - position) count = length - position;
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::memmove(bytes + position, bytes + position + count, length - position - count);
    std::memset(bytes + length - count, 0, count);
    return buffer;
}

char* CopyStringTruncated(char* destination, const char* source, uint32_t size) {
    if (destination == nullptr || source == nullptr || size == 0) return destination;
    // At most size - 1 bytes of the source are read, so it needs no terminator if it is that long.
    const size_t length = BoundedLength(source, size - 1);
    std::memmove(destination, source, length);
    destination[length] = '\0';
    return destination;
}

char* DuplicateStringA(const char* text) {
    return Duplicate(text);
}
size_t StringLengthW(const char16_t* text) {
    return text ? Length(text) : 0;
}

char16_t* DuplicateStringW(const char16_t* text) {
    return Duplicate(text);
}

char* FormatPositional(char* destination, uint32_t size, const char* pattern,
                       std::initializer_list<const char*> arguments) {
    if (destination == nullptr || size == 0) return destination;
    size_t length = 0;
    auto put = [&](char c) {
        // Characters past size - 1 are dropped while the pattern is still read to its end, so
        // length stays a valid index for the terminator.
        if (length + 1 < size) destination[length++] = c;
    };
    for (const char* p = pattern; p != nullptr && *p != '\0';) {
        if (*p != '%') {
            put(*p++);
            continue;
        }
        ++p;
        if (*p == '%') {
            put('%');
            ++p;
        } else if (IsDigitChar(*p)) {
            // Saturating, so a huge number is simply an argument that is not there.
            size_t index = 0;
            for (; IsDigitChar(*p); ++p) {
                // With two arguments "%123" goes 1, 12 and stays at 12, which is past the list and
                // writes "null".
                index = index > arguments.size() ? index : index * 10 + (*p - '0');
            }
            const char* argument = index < arguments.size() ? arguments.begin()[index] : nullptr;
            for (const char* a = argument != nullptr ? argument : "null"; *a != '\0'; ++a)
                put(*a);
        }
        // Any other character after "%" is taken as it comes; the "%" is dropped.
    }
    destination[length] = '\0';
    return destination;
}

char16_t* IntToStringW(int32_t value, char16_t* destination, int32_t base) {
    if (destination == nullptr) return nullptr;
    destination[0] = u'\0';
    if (base < 2 || base > 36) return destination;
    const bool negative = base == 10 && value < 0;
    uint32_t magnitude = static_cast<uint32_t>(value);
    // Unsigned negation also holds for -2147483648, whose magnitude 2147483648 does not fit an
    // int32_t.
    if (negative) magnitude = 0u - magnitude;
    char16_t digits[32];
    size_t count = 0;
    // Runs at least once, so 0 gives "0". Digits come out lowest first and are copied back in
    // reverse: -255 in base 16 gives "ffffff01".
    do {
        const uint32_t digit = magnitude % static_cast<uint32_t>(base);
        digits[count++] = static_cast<char16_t>(digit < 10 ? u'0' + digit : u'a' + digit - 10);
        magnitude /= static_cast<uint32_t>(base);
    } while (magnitude != 0);
    size_t length = 0;
    if (negative) destination[length++] = u'-';
    while (count > 0)
        destination[length++] = digits[--count];
    destination[length] = u'\0';
    return destination;
}

int32_t ParseIntW(const char16_t* text) {
    if (text == nullptr) return 0;
    const char16_t* p = text;
    while (IsSpaceCharW(*p))
        ++p;
    bool negative = false;
    // Steps over one sign at most; "+-5" therefore has no digits and gives 0.
    if (*p == u'-' || *p == u'+') negative = *p++ == u'-';
    uint32_t value = 0;
    for (; IsDigitCharW(*p); ++p)
        value = value * 10u + static_cast<uint32_t>(*p - u'0');
    if (negative) value = 0u - value;
    return static_cast<int32_t>(value);
}
