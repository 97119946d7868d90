// Word-list texts: a buffered text stream over a file object, the parsed entry each line becomes,
// and the routines that move a whole word list between a file and its two entry arrays.
//
// The format: an optional byte-order mark FF FE (UTF-16LE text, lines ended by 000D 000A; without
// it 8-bit text in the list's ANSI code page, lines ended by 0D 0A), an optional first line
// "#LID <decimal LANGID>", then one entry per line.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/containers.h"
#include "store/charclass/charclass.h"
#include "base/errors.h"
#include "store/container/file.h"

// Entry flags.
inline constexpr int32_t kEntryAdded = 1;    // added since the last save
inline constexpr int32_t kEntryRemoved = 2;  // removed, kept until the next save
inline constexpr int32_t kEntryWide = 4;     // only UTF-16 texts exist
inline constexpr int32_t kEntryVerbatim = 8; // a line that does not parse, kept to be written back

// Longest word, without the terminator.
inline constexpr uint64_t kMaxEntryWord = 63;
// Room of the line buffer of the token reader (kinds 9 and 14), terminator included.
inline constexpr size_t kEntryLineUnits = 512;

struct SWordEntry {
    tagCasePattern casePattern; // of the word as written
    char* key;                  // internal code, lower-cased, normalized: the first sort key
    char* word;                 // internal code, lower-cased
    char* line;                 // as read or added, in the list's code page; none when wide
    char16_t* wideLine;
    char16_t* wideWord; // wide entries only
    uint64_t wordLength;
    int32_t abbreviation; // 1 when the word was followed by "."
    int32_t flags;
    int32_t value;

    // With a text: the entry becomes that line. With none: word, key and case pattern are made
    // again from the stored line (after the character class changed). The word ends at the
    // separator (0: the whole text); a text without the separator is a word of its own. 53 for a
    // word of 64 characters or more, 78 for an empty one, 6 out of memory, 50 without a class.
    tagVELTErrorCode Parse(CVELT_IChar* charClass, const char* text, char separator);
    // The same for a UTF-16 line, which keeps its case: only the wide texts are set.
    tagVELTErrorCode ParseW(const char16_t* text, char separator);
    // Parse on the line converted to the code page when it converts without loss (keeping the
    // UTF-16 line as the wide line), ParseW otherwise.
    tagVELTErrorCode ParseWide(CVELT_IChar* charClass, const char16_t* text, char separator,
                               uint32_t codePage);
    // The wide line from the 8-bit line. 6 out of memory, 78 when the code page cannot convert it,
    // 2 without a line.
    tagVELTErrorCode MakeWideLine(uint32_t codePage);
    // A new entry with copies of all texts; none out of memory.
    SWordEntry* Clone() const;
    void Release();

    // The entry order: keys then words, bytewise; wide entries by their wide words, an entry
    // without a wide word after a wide one.
    int32_t Compare(const SWordEntry& other) const;
    // The order by key alone (the normalizing queries).
    int32_t CompareKey(const SWordEntry& other) const;
    // 0 when both carry the same text (the whole line: for lists split at a separator, two lines
    // with one word but different text are different entries).
    int32_t CompareText(const SWordEntry& other) const;
    uint32_t MatchCase(CVELT_IChar* charClass, const SWordEntry& other) const;
};
static_assert(sizeof(SWordEntry) == 136);
static_assert(offsetof(SWordEntry, key) == 72);
static_assert(offsetof(SWordEntry, wordLength) == 112);
static_assert(offsetof(SWordEntry, abbreviation) == 120);
static_assert(offsetof(SWordEntry, flags) == 124);
static_assert(offsetof(SWordEntry, value) == 128);

// An array of owned entries: stores a Clone of what it is given and releases what leaves it.
class CDicArray : public CIArray {
public:
    explicit CDicArray(int32_t capacity = 0) : CIArray(capacity) {}
    ~CDicArray() override;
    void* CopyItem(const void* item) override;
    void FreeItem(void* item) override;
    SWordEntry* Entry(int32_t index) const { return static_cast<SWordEntry*>(GetAt(index)); }
};

// Any of the bits 0xB000 select the key order, otherwise the entry order.
void SetEntryOrder(CIArray* array, int32_t flags);
// Removes the repeated entries of a list sorted in the entry order: of the entries that are
// equal and carry the same text the first stays. 6 out of memory (nothing removed).
tagVELTErrorCode RemoveDuplicateEntries(CDicArray* array);

class CTextStream {
public:
    static constexpr uint64_t kDefaultChunk = 32750;
    static constexpr uint64_t kMaxCapacity = 65500;

    CTextStream() = default;
    ~CTextStream();
    CTextStream(const CTextStream&) = delete;
    CTextStream& operator=(const CTextStream&) = delete;

    // 2 without a file, 6 out of memory; a reading stream fills its buffer at once.
    tagVELTErrorCode Open(CVELT_IFile* file, int32_t reading, uint64_t chunk);
    // Writes out what waits (59 on a short write) and empties the stream.
    tagVELTErrorCode Close();
    const uint8_t* PeekBuffer(uint64_t* length) const;
    bool AtEnd() const;
    tagVELTErrorCode Consume(uint64_t n);
    // Bytes none with n 0 flushes.
    tagVELTErrorCode Write(const void* bytes, uint64_t n);

    tagVELTErrorCode OpenText(CVELT_IFile* file, int32_t reading, int32_t utf16, uint64_t chunk);
    tagVELTErrorCode DetectEncoding();
    uint16_t ReadLangIdLine();

    // The line's first token (or, with wholeLine, everything up to the line end after leading
    // blanks) into out, at most n - 1 units; 60 when no data is left, 59 when a refill failed.
    // out may be none.
    tagVELTErrorCode ReadLine(void* out, uint64_t n, bool wholeLine = false);
    uint64_t ReadLineA(char* out, uint64_t n, bool wholeLine);
    uint64_t ReadLineW(char16_t* out, uint64_t n, bool wholeLine);

    // The 8-bit text and CR LF; a UTF-16 stream converts it with the code page (6 without the
    // temporary buffer, 78 when it cannot be converted).
    tagVELTErrorCode WriteLine(const char* text, uint32_t codePage = 1252);
    // The UTF-16 text and CR LF on a UTF-16 stream; 50 on an 8-bit stream.
    tagVELTErrorCode WriteLineW(const char16_t* text);
    tagVELTErrorCode WriteLangIdLine(uint16_t langId);

    // Reads every line into entries: entries with an 8-bit line to first, wide ones to second
    // (dropped when count is 1). With a separator the whole line is the entry's text. Lines that do
    // not parse go to verbatim when given. 6 when an entry cannot be stored.
    tagVELTErrorCode ReadWordEntriesA(CIArray* first, CIArray* second, int32_t count,
                                      CVELT_IChar* charClass, char separator,
                                      CIArray* verbatim = nullptr);
    tagVELTErrorCode ReadWordEntriesW(CIArray* first, CIArray* second, int32_t count,
                                      CVELT_IChar* charClass, char separator,
                                      CIArray* verbatim = nullptr);

    int32_t IsUtf16() const { return utf16_; }
    uint16_t LangId() const { return langId_; }
    int32_t FileSize() const { return fileSize_; }
    uint64_t Capacity() const { return capacity_; }
    uint64_t Chunk() const { return chunk_; }

private:
    // Moves the unread data to the front and fills the buffer behind it; false when it was
    // full already, the file is read to its end, or the read failed (readError_).
    bool FillWhole();
    tagVELTErrorCode ReadWordEntries(CIArray* first, CIArray* second, int32_t count,
                                     CVELT_IChar* charClass, char separator, CIArray* verbatim);

    CVELT_IFile* file_ = nullptr;
    int32_t reading_ = 0;
    uint8_t* buffer_ = nullptr;
    uint64_t capacity_ = 0;
    uint64_t chunk_ = 0;
    uint64_t filled_ = 0;
    uint64_t position_ = 0;
    int32_t utf16_ = 0;
    uint16_t langId_ = 0;
    int32_t fileSize_ = 0;
    tagVELTErrorCode readError_ = VELT_OK; // a refill failed: the rest of the file is unknown
};

// What the text routines read and change of a word list. The list binds its character class and
// rebuilds its keys itself.
class CWordListText {
public:
    CDicArray* first = nullptr;    // entries with an 8-bit line
    CDicArray* second = nullptr;   // wide entries
    CDicArray* verbatim = nullptr; // lines that do not parse; none drops them
    CVELT_IChar* charClass = nullptr;
    char separator = 0;
    int32_t utf16 = 0;
    int32_t created = 0;
    int32_t formatFlags = 0; // 4 is set with utf16 by ImportText
    uint16_t langId = 0;
    uint32_t codePage = 0;

    virtual tagVELTErrorCode SetCharClass(CVELT_IChar* charClass) = 0;
    virtual tagVELTErrorCode RebuildKeys() = 0;

    // Reads the list from the file (none: only binds the character class).
    tagVELTErrorCode ImportText(CVELT_IFile* file);
    // Writes the list. An 8-bit list holding a word its code page cannot hold answers 78 and
    // leaves the rest unwritten, so the caller keeps the old file.
    tagVELTErrorCode ExportText(CVELT_IFile* file);

protected:
    CWordListText() = default;
    ~CWordListText() = default;
};
