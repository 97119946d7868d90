// The word scanner of the speller: where a word of 8-bit text begins and ends and what kind of
// token it is, by one class table per code page (1251, 1252, all zero otherwise) and the
// host's special characters. UTF-16 text is handed out as one piece.
//
// FindUnconvertibleWord serves the session set: the first word (or run of other characters)
// that the 8-bit code page cannot hold, converted one unit at a time without best fit, so that
// "café" in 1251 is a foreign word and never "cafe".
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Character classes.
inline constexpr uint8_t kScanLetter = 0x01;
inline constexpr uint8_t kScanUpper = 0x02;
inline constexpr uint8_t kScanLower = 0x04;
inline constexpr uint8_t kScanSeparator = 0x10;
inline constexpr uint8_t kScanSkipBefore = 0x20;
inline constexpr uint8_t kScanTrimAfter = 0x40;

// Word flags of tagScanWord.
namespace scanflag {
inline constexpr uint32_t Digit = 0x0001;
inline constexpr uint32_t Number = 0x0002;
inline constexpr uint32_t Capitals = 0x0004;
inline constexpr uint32_t Roman = 0x0008;
inline constexpr uint32_t FullStop = 0x0010;
inline constexpr uint32_t LeadingPunct = 0x0020;
inline constexpr uint32_t Trimmed = 0x0040;
inline constexpr uint32_t ListLetter = 0x0080;
inline constexpr uint32_t ShortInitials = 0x0100;
inline constexpr uint32_t LongInitials = 0x0200;
inline constexpr uint32_t InitialCapital = 0x4000; // FindUnconvertibleWord only
inline constexpr uint32_t Hyphen = 0x8000;
} // namespace scanflag

struct tagScanWord {
    uint32_t found; // FindUnconvertibleWord: 0 none, 1 foreign word, 2 run of other characters
    uint64_t start;
    uint64_t length;
    uint32_t flags;
};

// The 12-byte scanner character set of the speller.
inline constexpr size_t kScanCharSetSize = 12;
inline constexpr size_t kScanSoftHyphen = 2;
inline constexpr size_t kScanEmDash = 4;
inline constexpr size_t kScanEnDash = 5;
inline constexpr size_t kScanEllipsis = 6;

// The class table of the bytes 0x80 to 0xFF of a code page (the all-zero one for others).
const uint8_t* ScanClassTable(uint32_t codePage);

class CWordScanner {
public:
    CWordScanner(const uint8_t* specialChars, uint32_t mode);
    ~CWordScanner() { Clear(); }
    CWordScanner(const CWordScanner&) = delete;
    CWordScanner& operator=(const CWordScanner&) = delete;

    // The host's special characters (12 bytes) from now on.
    void SetSpecialChars(const uint8_t* specialChars) {
        std::memcpy(special_, specialChars, kScanCharSetSize);
    }
    // Drops the text; 1 when 1251 or 1252 chose a table of its own, else 0 (all-zero table).
    int SetCodePage(uint32_t codePage);
    // Keeps a copy of exactly length bytes; 1 when a copy is held.
    int SetText(const char* text, uint64_t length);
    int SetWideText(const char16_t* text, uint64_t length);
    // SetCodePage, then the text of the form given (8-bit or UTF-16) read in place, no copy:
    // it must stay as it is while the scanner reads it (a verify's own input). 1 with a text or
    // for length 0, 0 when the text was missing.
    int Borrow(uint32_t codePage, const char* text, const char16_t* wide, uint64_t length) {
        Clear();
        UseCodePage(codePage);
        return length == 0 || Hold(text, wide, length, false);
    }
    void Clear() {
        if (owned_) FreeOwned();
        text_ = nullptr;
        wide_ = nullptr;
        owned_ = false;
        length_ = position_ = 0;
    }

    uint8_t GetClass(uint8_t ch) const;
    // 1 with the next word, 0 at the end (found 0, length 0).
    int NextWord(tagScanWord* word);
    // The rest of the text as one piece: found 1 for UTF-16 text; 0 at the end.
    int NextSegment(tagScanWord* word);

    uint32_t Mode() const { return mode_; }
    uint64_t Length() const { return length_; }
    // Whether the text is read to its end (NextWord and NextSegment would answer 0).
    bool AtEnd() const { return position_ >= length_; }
    const char* Text() const { return text_; }

private:
    // The text the scanner reads from now on (one of the two forms); 0 when it has none.
    int Hold(const char* text, const char16_t* wide, uint64_t length, bool owned) {
        if (!text && !wide) return 0; // the copy failed
        text_ = text;
        wide_ = wide;
        owned_ = owned;
        length_ = length;
        return 1;
    }
    void FreeOwned();
    uint32_t Flags(uint64_t start, uint64_t length, bool leading, bool trailing) const;
    bool EndsAddress(uint8_t ch) const;
    // The length of an address that begins at start with its kind's mark (scheme://, www.,
    // a drive, \\server), running to white space or a bracket; 0 when none begins there.
    uint64_t AddressPrefixLength(uint64_t start) const;
    // Whether the unbroken token is an address (name@host, a\\b, file.tar.gz, debian.org).
    bool IsAddressToken(uint64_t start, uint64_t end) const;
    // The length of one to three initials ("A.B.") written onto a capitalised word, else 0.
    uint64_t InitialsBeforeWord(uint64_t start, uint64_t end) const;

    const char* text_ = nullptr;
    const char16_t* wide_ = nullptr;
    bool owned_ = false; // the texts are the scanner's own copies
    uint64_t length_ = 0;
    uint64_t position_ = 0;
    // The class table, looked up again only when the code page changes: a verify borrows its
    // text at every call, and a host may verify a word a call.
    void UseCodePage(uint32_t codePage) {
        if (codePage == tableCodePage_) return;
        table_ = ScanClassTable(codePage);
        tableCodePage_ = codePage;
    }

    const uint8_t* table_;
    uint32_t tableCodePage_ = 0; // table_'s code page (0: the neutral table)
    uint32_t mode_;
    uint8_t special_[kScanCharSetSize] = {};
};

// The class of an ASCII byte.
uint8_t ScanAsciiClass(uint8_t ch);

// 0x100 for one of the extra letters, else the unit's CT_CTYPE1 bits.
uint32_t ClassifyWideChar(char16_t unit, const char16_t* extra, size_t count);

// The first word holding a unit that the code page cannot hold, between from and to; always 1.
// The record's found: 0 all converts, 1 a foreign word, 2 a run of other such units.
int FindUnconvertibleWord(uint32_t codePage, const char16_t* extra, size_t extraCount,
                          uint32_t conversionFlags, const char16_t* text, uint64_t from,
                          uint64_t to, tagScanWord* word);
// Whether one unit converts to the code page without its default character.
bool WideUnitConverts(char16_t unit, uint32_t codePage);
