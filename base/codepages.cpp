/*
 * Converts text between 8-bit code pages and UTF-16 and tests character types. The four conversion
 * entry points check their arguments and measure the source in ConvertTerminated or
 * ConvertCounted, which hand ToWide or ToAnsi to ConvertText as the converter. ConvertText turns
 * the converter's raw count into the public result and reads the last error straight after a
 * failed call, to tell a short destination from other failures. TestCharType borrows ToAnsi to get
 * a single byte when only the ANSI functions are usable.
 */
#include "base/codepages.h"

#include <new>

#include "base/langid.h"
#include "base/nls_tables.h"
#include "base/platform.h"
#include "base/platform_nls.h"

namespace {

constexpr char kDefaultChar = '?'; // the default character of every table code page

// Conversions shaped like the system's: the exact source length (terminator included when it is
// to be converted); dstSize 0 asks the needed count; the count produced, or 0 with the reason in
// the last error (122 when the destination is too small).
int64_t ToWide(uint32_t codePage, const char* src, size_t srcLength, char16_t* dst, size_t dstSize,
               bool* usedDefault) {
    *usedDefault = false;
    const char16_t* units = SingleByteUnits(codePage);
    if (units == nullptr) return VeltNlsToWide(codePage, src, srcLength, dst, dstSize);
    if (dstSize != 0) {
        // One byte gives one unit, so the room is checked up front and nothing is written when it
        // is too small.
        if (dstSize < srcLength) {
            VeltSetLastError(winerr::InsufficientBuffer);
            return 0;
        }
        // The cast keeps the index in 0 to 255: where char is signed, byte 0xE9 is -23 and would
        // read before the table.
        for (size_t i = 0; i < srcLength; ++i)
            dst[i] = units[static_cast<uint8_t>(src[i])];
    }
    return static_cast<int64_t>(srcLength);
}

int64_t ToAnsi(uint32_t codePage, const char16_t* src, size_t srcLength, char* dst, size_t dstSize,
               bool* usedDefault) {
    *usedDefault = false;
    const int16_t* reverse = SingleByteReverse(codePage);
    if (reverse == nullptr)
        return VeltNlsToMultiByte(codePage, src, srcLength, dst, dstSize, usedDefault);
    if (dstSize != 0 && dstSize < srcLength) {
        VeltSetLastError(winerr::InsufficientBuffer);
        return 0;
    }
    for (size_t i = 0; i < srcLength; ++i) {
        // The table is 16 bits wide so that -1 (no byte) stays distinct from the bytes 128 to 255.
        int16_t byte = reverse[src[i]];
        if (byte < 0) {
            byte = static_cast<uint8_t>(kDefaultChar);
            *usedDefault = true;
        }
        if (dstSize != 0) dst[i] = static_cast<char>(byte);
    }
    return static_cast<int64_t>(srcLength);
}

// The bound is tested before the read, so text[m] is not touched; the result m means no terminator
// was found.
template <class Src> size_t LengthWithin(const Src* text, size_t m) {
    size_t length = 0;
    while (length < m && text[length] != 0)
        ++length;
    return length;
}

// The length conventions shared by every direction. srcLength counts the source to convert,
// its terminator included when `terminated`.
template <class Src, class Dst, class Convert>
int64_t ConvertText(Dst* dst, const Src* src, size_t n, size_t srcLength, bool terminated,
                    bool failOnDefault, uint32_t codePage, Convert convert) {
    codePage = VeltNlsResolveCodePage(codePage);
    const int64_t terminator = terminated ? 1 : 0;
    bool used = false;
    if (n == 0) {
        // For "abc" with its terminator the converter counts 4 and the result is 3. The callers
        // pass at least one character, so a count of 0 can only be a failure.
        int64_t needed = convert(codePage, src, srcLength, nullptr, 0, &used);
        return needed > 0 ? needed - terminator : -1;
    }
    int64_t written = convert(codePage, src, srcLength, dst, n, &used);
    if (written > 0) {
        int64_t length = written - terminator;
        // Needed when the source had no terminator: "abc" with m = 3 and n = 4 gets dst[3] = 0,
        // while n = 3 leaves the text unterminated.
        if (static_cast<size_t>(length) < n) dst[length] = 0;
        return (failOnDefault && used) ? -1 : length;
    }
    if (VeltGetLastError() != winerr::InsufficientBuffer) return -1;
    // Too little room: the whole text goes to a buffer of its own and its beginning is copied.
    int64_t needed = convert(codePage, src, srcLength, nullptr, 0, &used);
    if (needed <= 0) return -1;
    Dst* whole = new (std::nothrow) Dst[static_cast<size_t>(needed)];
    if (whole == nullptr) {
        VeltSetLastError(winerr::NotEnoughMemory);
        return -1;
    }
    // This call sets `used` afresh for the whole text, so a default character beyond the first n
    // characters also makes the result -1.
    written = convert(codePage, src, srcLength, whole, static_cast<size_t>(needed), &used);
    if (written <= 0) {
        delete[] whole;
        return -1;
    }
    const size_t copied = static_cast<size_t>(written) < n ? static_cast<size_t>(written) : n;
    for (size_t i = 0; i < copied; ++i)
        dst[i] = whole[i];
    delete[] whole;
    return (failOnDefault && used) ? -1 : static_cast<int64_t>(n);
}

template <class Src, class Dst, class Convert>
int64_t ConvertTerminated(Dst* dst, const Src* src, size_t n, bool failOnDefault, uint32_t codePage,
                          Convert convert) {
    // A missing destination is accepted for n = 0 only, where the text is just counted.
    if (src == nullptr || (n != 0 && dst == nullptr)) {
        VeltSetLastError(winerr::InvalidParameter);
        return -1;
    }
    size_t length = 0;
    while (src[length] != 0)
        ++length;
    return ConvertText(dst, src, n, length + 1, true, failOnDefault, codePage, convert);
}

template <class Src, class Dst, class Convert>
int64_t ConvertCounted(Dst* dst, const Src* src, size_t n, size_t m, bool failOnDefault,
                       uint32_t codePage, Convert convert) {
    if (n != 0 && dst == nullptr) {
        VeltSetLastError(winerr::InvalidParameter);
        return -1;
    }
    // Tested before the source pointer, so an empty source may be null and still gives 0.
    if (m == 0) {
        if (n != 0) dst[0] = 0;
        return 0;
    }
    if (src == nullptr) {
        VeltSetLastError(winerr::InvalidParameter);
        return -1;
    }
    const size_t length = LengthWithin(src, m);
    // With m = 5 and "abc" terminated, length is 3 and 4 characters are converted; with m = 3
    // there is no terminator and 3 are converted.
    const bool terminated = length < m;
    return ConvertText(dst, src, n, terminated ? length + 1 : m, terminated, failOnDefault,
                       codePage, convert);
}

template <class Char> const Char* FindWithin(const Char* text, size_t m, Char ch) {
    if (text == nullptr) return nullptr;
    for (size_t i = 0; i < m; ++i) {
        // Compared before the terminator test, otherwise a search for 0 would end without finding
        // it.
        if (text[i] == ch) return text + i;
        if (text[i] == 0) break;
    }
    return nullptr;
}

} // namespace

int64_t AnsiToUnicode(char16_t* dst, const char* src, size_t n, uint32_t codePage) {
    return ConvertTerminated(dst, src, n, false, codePage, ToWide);
}

int64_t UnicodeToAnsi(char* dst, const char16_t* src, size_t n, uint32_t codePage) {
    return ConvertTerminated(dst, src, n, true, codePage, ToAnsi);
}

int64_t AnsiToUnicodeN(char16_t* dst, const char* src, size_t n, size_t m, uint32_t codePage) {
    return ConvertCounted(dst, src, n, m, false, codePage, ToWide);
}

int64_t UnicodeToAnsiN(char* dst, const char16_t* src, size_t n, size_t m, uint32_t codePage) {
    return ConvertCounted(dst, src, n, m, true, codePage, ToAnsi);
}

const int16_t* NarrowTable(uint32_t codePage) {
    return SingleByteReverse(VeltNlsResolveCodePage(codePage));
}

const char* FindCharN(const char* text, size_t m, char ch) {
    return FindWithin(text, m, ch);
}

const char16_t* FindCharNW(const char16_t* text, size_t m, char16_t ch) {
    return FindWithin(text, m, ch);
}

uint32_t TestCharType(char16_t ch, uint32_t mask, uint16_t langId, const PlatformFlags& families) {
    uint16_t type = 0;
    if (families.wideUsable) {
        if (!VeltNlsCharTypeW(ch, &type)) return 0;
    } else if (families.ansiUsable) {
        char byte = 0;
        bool used = false;
        const uint32_t codePage = VeltNlsResolveCodePage(GetAnsiCodePageOfLangId(langId));
        // `used` must be tested too: a character without a byte would otherwise get the type of
        // '?'.
        if (ToAnsi(codePage, &ch, 1, &byte, 1, &used) != 1 || used) return 0;
        if (!VeltNlsCharTypeA(langId, byte, &type)) return 0;
    }
    return type & mask;
}

uint32_t TestCharType(char16_t ch, uint32_t mask, uint16_t langId) {
    return TestCharType(ch, mask, langId, GetPlatformFlags());
}

uint32_t IsAlphaNumericChar(char16_t ch, uint16_t langId) {
    return TestCharType(ch, ctype1::Alpha | ctype1::Digit, langId);
}
