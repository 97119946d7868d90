/*
 * Reads and writes word lists as text, in 8-bit code pages or little-endian UTF-16, and turns each
 * usable line into an entry with the forms needed for sorting and comparing. On import, bytes pass
 * from the file through one sliding buffer to the line readers, and the parsed entries go into a
 * narrow, a wide or a verbatim array, after which repeated texts are dropped. Export runs the
 * other way and puts the language line first. Reading and writing share the buffer and its
 * position but not a stream's mode, so a stream does one or the other between opening and closing.
 * A read error is remembered in the stream and ends the reading of the list.
 */
#include "store/textstream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <unordered_map>
#include <vector>

#include "base/faultseam.h"
#include "base/codepages.h"
#include "base/langid.h"
#include "base/strings.h"

namespace {

// n leaves out the terminator, which is added here, so a prefix of a longer text can be copied
// too. Returns null when memory runs out; the caller frees the copy with std::free.
char* CopyA(const char* text, size_t n) {
    char* copy = static_cast<char*>(faultseam::Malloc(n + 1));
    if (copy) {
        std::memcpy(copy, text, n);
        copy[n] = 0;
    }
    return copy;
}

// n counts UTF-16 units, not bytes.
char16_t* CopyW(const char16_t* text, size_t n) {
    char16_t* copy = static_cast<char16_t*>(faultseam::Malloc((n + 1) * sizeof(char16_t)));
    if (copy) {
        std::memcpy(copy, text, n * sizeof(char16_t));
        copy[n] = 0;
    }
    return copy;
}

// Takes the pointer by reference and clears it, so a later Release or a second call finds null and
// frees nothing twice.
template <typename T> void FreeText(T*& text) {
    std::free(text);
    text = nullptr;
}

// A null text counts as an empty one, and the result is cut down to -1, 0 or 1.
int32_t CompareBytes(const char* a, const char* b) {
    const int result = std::strcmp(a ? a : "", b ? b : "");
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// Orders by the value of the 16-bit units, not by code point: a surrogate such as 0xD83D sorts
// before the unit 0xFF21. Null counts as empty.
int32_t CompareUnits(const char16_t* a, const char16_t* b) {
    static const char16_t kEmpty[1] = {0};
    a = a ? a : kEmpty;
    b = b ? b : kEmpty;
    for (;; ++a, ++b) {
        if (*a != *b) return *a < *b ? -1 : 1;
        if (*a == 0) return 0;
    }
}

// Zero and 0x1A end a line as well as CR and LF, so a zero unit inside the data splits a line
// instead of hiding the rest of it.
bool IsLineEnd(uint32_t unit) {
    return unit == 0x0D || unit == 0x0A || unit == 0x1A || unit == 0;
}

// Word length and abbreviation flag of a text whose word ends at the separator (0: the end); a
// text without the separator is all word.
template <typename T>
void SplitWord(const T* text, size_t length, char separator, uint64_t* wordLength,
               int32_t* abbreviation) {
    // With a tab as separator, "etc.\tnote" first gives end 4; the dot before it sets the flag and
    // the word length becomes 3. A text of a single dot gives length 0, which the parsers refuse.
    size_t end = length;
    if (separator != 0) {
        // Going through uint8_t keeps a separator above 0x7F from being sign-extended: 0xA7 stays
        // 0x00A7 as a UTF-16 unit instead of turning into 0xFFA7.
        const T wanted = static_cast<T>(static_cast<uint8_t>(separator));
        for (size_t i = 0; i < length; ++i)
            if (text[i] == wanted) {
                end = i;
                break;
            }
    }
    *abbreviation = 0;
    if (end != 0 && text[end - 1] == static_cast<T>('.')) {
        *abbreviation = 1;
        // Only one dot is taken off, so "a.." keeps the word "a.".
        --end;
    }
    *wordLength = end;
}

int32_t CompareEntries(void*, const void* key, const void* item) {
    return static_cast<const SWordEntry*>(key)->Compare(*static_cast<const SWordEntry*>(item));
}

// Compares the normalized keys alone, so entries whose words differ but whose keys agree count as
// equal in an array that uses this order.
int32_t CompareEntryKeys(void*, const void* key, const void* item) {
    return static_cast<const SWordEntry*>(key)->CompareKey(*static_cast<const SWordEntry*>(item));
}

} // namespace

// -------------------------------------------------------------------------------------------------
// SWordEntry

tagVELTErrorCode SWordEntry::Parse(CVELT_IChar* charClass, const char* text, char separator) {
    // A null text parses the line already held once more, for example with another character
    // class; wordLength and abbreviation then stay as the earlier split left them. With a new text
    // the copy is made first, so running out of memory there leaves the entry as it was, and text
    // may even point to the entry's own line.
    if (text) {
        char* copy = CopyA(text, std::strlen(text));
        if (!copy) return VELT_E_OUT_OF_MEMORY;
        FreeText(line);
        FreeText(wideLine);
        FreeText(wideWord);
        // The entry becomes an 8-bit one again: its wide texts are gone, and Compare must go by
        // key and word.
        flags &= ~kEntryWide;
        line = copy;
        SplitWord(line, std::strlen(line), separator, &wordLength, &abbreviation);
    }
    if (!line) return VELT_E_BAD_CHARACTERS;
    // This check has to come before the copy below, as the two stack buffers hold just
    // kMaxEntryWord characters and a terminator.
    if (wordLength > kMaxEntryWord) return VELT_E_TOO_LONG;
    if (!charClass) return VELT_E_BAD_ARGUMENT;
    char external[kMaxEntryWord + 1];
    std::memcpy(external, line, wordLength);
    external[wordLength] = 0;
    char internal[kMaxEntryWord + 1];
    charClass->ToInternalText(external, internal);
    char normalized[128];
    // The case pattern has to be taken before ToLower, which wipes out the difference between
    // "Cat" and "cat" in the word.
    std::memset(&casePattern, 0, sizeof casePattern);
    (void)charClass->GetCasePattern(internal, &casePattern); // fails only without text or pattern
    charClass->ToLower(internal);
    charClass->Normalize(internal, normalized, sizeof normalized, 0x1000);
    // Both copies are made before the old word and key are freed, so a failed allocation never
    // leaves one of them new and the other old.
    char* newWord = CopyA(internal, std::strlen(internal));
    char* newKey = CopyA(normalized, std::strlen(normalized));
    if (!newWord || !newKey) {
        std::free(newWord);
        std::free(newKey);
        return VELT_E_OUT_OF_MEMORY;
    }
    FreeText(word);
    FreeText(key);
    word = newWord;
    key = newKey;
    // A line that starts with the separator has an empty word. The fields are filled all the same,
    // but the caller is told that the line is no usable entry.
    return wordLength == 0 ? VELT_E_BAD_CHARACTERS : VELT_OK;
}

// The wide counterpart of Parse, again with null meaning the line already held. It needs no
// character class: the word is a plain prefix of the line, neither lowercased nor normalized, so
// "Cat" and "cat" remain different words here.
tagVELTErrorCode SWordEntry::ParseW(const char16_t* text, char separator) {
    if (text) {
        char16_t* copy = CopyW(text, StringLengthW(text));
        if (!copy) return VELT_E_OUT_OF_MEMORY;
        FreeText(wideLine);
        wideLine = copy;
    }
    // The 8-bit forms go even if the parse fails further down, so that a wide entry cannot be left
    // with a key or word of an earlier text.
    FreeText(line);
    FreeText(word);
    FreeText(key);
    std::memset(&casePattern, 0, sizeof casePattern);
    if (!wideLine) return VELT_E_BAD_CHARACTERS;
    SplitWord(wideLine, StringLengthW(wideLine), separator, &wordLength, &abbreviation);
    flags |= kEntryWide;
    if (wordLength > kMaxEntryWord) return VELT_E_TOO_LONG;
    char16_t* newWord = CopyW(wideLine, wordLength);
    if (!newWord) return VELT_E_OUT_OF_MEMORY;
    FreeText(wideWord);
    wideWord = newWord;
    return wordLength == 0 ? VELT_E_BAD_CHARACTERS : VELT_OK;
}

// Prefers the 8-bit form and falls back to the wide one when the code page cannot hold the text.
// The caller learns which one was chosen from kEntryWide in flags.
tagVELTErrorCode SWordEntry::ParseWide(CVELT_IChar* charClass, const char16_t* text, char separator,
                                       uint32_t codePage) {
    if (!text) return VELT_E_BAD_ARGUMENT;
    const size_t units = StringLengthW(text);
    char* narrow = static_cast<char*>(faultseam::Malloc(units + 1));
    if (!narrow) return VELT_E_OUT_OF_MEMORY;
    const int64_t converted = UnicodeToAnsi(narrow, text, units + 1, codePage);
    tagVELTErrorCode result;
    // The conversion must give exactly one byte for each unit. With 5 units, a result of 5 leads
    // to Parse; a negative or any other result leads to ParseW with the original text.
    if (converted < 0 || static_cast<size_t>(converted) != units) {
        result = ParseW(text, separator);
    } else {
        result = Parse(charClass, narrow, separator);
        // The original UTF-16 line is kept beside the 8-bit one, for CompareText and for writing
        // to a UTF-16 file. Parse has already freed an older wideLine, so the plain assignment
        // loses nothing.
        if (result == VELT_OK) {
            char16_t* copy = CopyW(text, units);
            if (!copy)
                result = VELT_E_OUT_OF_MEMORY;
            else
                wideLine = copy;
        }
    }
    std::free(narrow);
    return result;
}

// Adds a UTF-16 form to an 8-bit entry without setting kEntryWide, so its place in the order does
// not change. The old wideLine is replaced only after the conversion has worked.
tagVELTErrorCode SWordEntry::MakeWideLine(uint32_t codePage) {
    if (!line) return VELT_E_NOT_AVAILABLE;
    const size_t n = std::strlen(line);
    char16_t* wide = static_cast<char16_t*>(faultseam::Malloc((n + 1) * sizeof(char16_t)));
    if (!wide) return VELT_E_OUT_OF_MEMORY;
    if (AnsiToUnicode(wide, line, n + 1, codePage) < 0) {
        std::free(wide);
        return VELT_E_BAD_CHARACTERS;
    }
    std::free(wideLine);
    wideLine = wide;
    return VELT_OK;
}

// Makes a deep copy in memory from Calloc, to be given back with Release and then std::free, as
// FreeItem does.
SWordEntry* SWordEntry::Clone() const {
    SWordEntry* copy = static_cast<SWordEntry*>(faultseam::Calloc(1, sizeof(SWordEntry)));
    if (!copy) return nullptr;
    *copy = *this;
    // The struct assignment has just copied the pointers of the original. All five must be
    // replaced before Release may run on the copy, or it would free texts the original still owns.
    copy->key = key ? CopyA(key, std::strlen(key)) : nullptr;
    copy->word = word ? CopyA(word, std::strlen(word)) : nullptr;
    copy->line = line ? CopyA(line, std::strlen(line)) : nullptr;
    copy->wideLine = wideLine ? CopyW(wideLine, StringLengthW(wideLine)) : nullptr;
    copy->wideWord = wideWord ? CopyW(wideWord, StringLengthW(wideWord)) : nullptr;
    // A null in the copy is a failure only where the original has a text; a narrow entry, for
    // instance, rightly has no wideWord.
    if ((key && !copy->key) || (word && !copy->word) || (line && !copy->line) ||
        (wideLine && !copy->wideLine) || (wideWord && !copy->wideWord)) {
        copy->Release();
        std::free(copy);
        return nullptr;
    }
    return copy;
}

// Frees the texts but not the struct itself, as entries also live on the stack. Clearing
// everything, flags included, allows a second Release or a new use of the entry.
void SWordEntry::Release() {
    std::free(key);
    std::free(word);
    std::free(line);
    std::free(wideLine);
    std::free(wideWord);
    std::memset(static_cast<void*>(this), 0, sizeof *this);
}

// Two 8-bit entries are ordered by normalized key first; the lowercased word decides only between
// equal keys. Two wide entries are ordered by the units of their words, with case counting.
int32_t SWordEntry::Compare(const SWordEntry& other) const {
    if (!(flags & kEntryWide) && !(other.flags & kEntryWide)) {
        const int32_t byKey = CompareBytes(key, other.key);
        return byKey != 0 ? byKey : CompareBytes(word, other.word);
    }
    if (wideWord && other.wideWord) return CompareUnits(wideWord, other.wideWord);
    return 1;
}

int32_t SWordEntry::CompareKey(const SWordEntry& other) const {
    return CompareBytes(key, other.key);
}

// Compares whole lines as they were read, so it tells apart entries that Compare calls equal, such
// as "Cat" and "cat". When two 8-bit lines agree, their UTF-16 originals still decide if both
// entries have one.
int32_t SWordEntry::CompareText(const SWordEntry& other) const {
    const bool wide = (flags & kEntryWide) || (other.flags & kEntryWide);
    if (!wide) {
        const int32_t result = CompareBytes(line, other.line);
        if (result != 0) return result;
    }
    if (wideLine && other.wideLine) return CompareUnits(wideLine, other.wideLine);
    return 0;
}

uint32_t SWordEntry::MatchCase(CVELT_IChar* charClass, const SWordEntry& other) const {
    // An entry parsed as wide has no 8-bit word and therefore gives 0.
    if (!charClass || !word) return 0;
    return charClass->MatchCasePattern(word, static_cast<int32_t>(wordLength), &casePattern,
                                       &other.casePattern);
}

// -------------------------------------------------------------------------------------------------
// CDicArray

CDicArray::~CDicArray() {
    // The items are freed here, while the object is still a CDicArray; a virtual call made from
    // the base destructor would no longer reach this class.
    RemoveAll();
}

// The clone shares no text with the entry passed in, so each side can be released without regard
// to the other.
void* CDicArray::CopyItem(const void* item) {
    return item ? static_cast<const SWordEntry*>(item)->Clone() : nullptr;
}

void CDicArray::FreeItem(void* item) {
    if (!item) return;
    // The texts go first, as Release still needs the struct that holds their pointers.
    static_cast<SWordEntry*>(item)->Release();
    std::free(item);
}

void SetEntryOrder(CIArray* array, int32_t flags) {
    // Any one of the bits 0x8000, 0x2000 and 0x1000 selects the order by key alone; flags of
    // 0x4000, for example, give the full order by key and word.
    if (array) array->SetCompare(nullptr, (flags & 0xB000) ? CompareEntryKeys : CompareEntries, 0);
}

// -------------------------------------------------------------------------------------------------
// CTextStream

CTextStream::~CTextStream() {
    // Bytes a writer still has buffered are dropped here, so a writer must call Close to get them
    // into the file.
    std::free(buffer_);
}

tagVELTErrorCode CTextStream::Open(CVELT_IFile* file, int32_t reading, uint64_t chunk) {
    // A stream still open is given up; a writer that wants the flush's answer closes it first.
    (void)Close();
    // The file stays the caller's: the stream keeps the pointer but does not close or free the
    // file, which has to outlive the stream's use of it.
    if (!file) return VELT_E_NOT_AVAILABLE;
    chunk_ = chunk ? chunk : kDefaultChunk;
    // Twice the chunk leaves room for an unread rest of up to one chunk plus at least one fresh
    // chunk. A chunk of 4096 gives a buffer of 8192, as long as kMaxCapacity allows it.
    capacity_ = chunk_ * 2 < kMaxCapacity ? chunk_ * 2 : kMaxCapacity;
    if (chunk_ > capacity_) chunk_ = capacity_;
    // Two more bytes for the two zero bytes that end the data (Consume writes them), so that a
    // UTF-16 text is ended as well.
    buffer_ = static_cast<uint8_t*>(faultseam::Malloc(capacity_ + 2));
    if (!buffer_) {
        (void)Close(); // nothing buffered, nothing to flush
        return VELT_E_OUT_OF_MEMORY;
    }
    buffer_[0] = buffer_[1] = 0;
    file_ = file;
    reading_ = reading ? 1 : 0;
    filled_ = 0;
    position_ = 0;
    readError_ = VELT_OK;
    if (reading_) {
        // Consuming nothing makes the first fill, so the encoding check finds data to look at.
        const tagVELTErrorCode result = Consume(0);
        if (result != VELT_OK) {
            (void)Close(); // a reading stream has nothing to flush
            return result;
        }
    }
    return VELT_OK;
}

// For a writer this flushes what is buffered and reports whether that worked; the buffer is freed
// and the fields are reset either way. A second call finds no buffer and returns VELT_OK.
tagVELTErrorCode CTextStream::Close() {
    tagVELTErrorCode result = VELT_OK;
    if (!reading_ && file_ && buffer_) result = Write(nullptr, 0);
    std::free(buffer_);
    buffer_ = nullptr;
    file_ = nullptr;
    reading_ = 0;
    capacity_ = chunk_ = filled_ = position_ = 0;
    return result;
}

// The pointer holds only until the next Consume or FillWhole, which move the data inside the
// buffer, or Close, which frees it. At the end of the data the result is null with length 0.
const uint8_t* CTextStream::PeekBuffer(uint64_t* length) const {
    if (!buffer_ || !reading_ || position_ >= filled_) {
        if (length) *length = 0;
        return nullptr;
    }
    if (length) *length = filled_ - position_;
    return buffer_ + position_;
}

bool CTextStream::AtEnd() const {
    return !buffer_ || position_ >= filled_;
}

tagVELTErrorCode CTextStream::Consume(uint64_t n) {
    if (!buffer_ || !reading_) return VELT_E_NOT_AVAILABLE;
    // Skipping more than is buffered stops at the end of the buffered data, which keeps position_
    // from passing filled_.
    position_ += n < filled_ - position_ ? n : filled_ - position_;
    // Once the rest is down to a chunk or less, it slides to the front to make room. With chunk 4,
    // capacity 8 and 8 bytes filled, consuming 5 leaves 3: they move to the start and up to 5 more
    // are read behind them. Consuming 3 leaves 5, and nothing is moved or read.
    if (filled_ - position_ <= chunk_ && file_) {
        std::memmove(buffer_, buffer_ + position_, filled_ - position_);
        filled_ -= position_;
        position_ = 0;
        // The end is marked before the read as well, so that the rest is still properly ended if
        // the read fails.
        buffer_[filled_] = 0;
        buffer_[filled_ + 1] = 0;
    }
    if (filled_ <= chunk_ && file_) {
        const uint64_t wanted = capacity_ - filled_;
        const int32_t got = file_->Read(buffer_ + filled_, static_cast<int32_t>(wanted));
        if (got < 0) {
            readError_ = VELT_E_READ_WRITE;
            return readError_;
        }
        // A short read means the end of the file. From here on a null file_ tells the line readers
        // that no more data will come, so an unfinished last line counts as complete.
        if (static_cast<uint64_t>(got) < wanted) file_ = nullptr;
        filled_ += static_cast<uint64_t>(got) < wanted ? static_cast<uint64_t>(got) : wanted;
    }
    buffer_[filled_] = 0;
    buffer_[filled_ + 1] = 0;
    return VELT_OK;
}

// While writing, position_ is the number of buffered bytes and filled_ stays 0. Null bytes ask for
// a flush, which is how Close uses it.
tagVELTErrorCode CTextStream::Write(const void* bytes, uint64_t n) {
    if (!buffer_ || reading_ || !file_) return VELT_E_NOT_AVAILABLE;
    const uint8_t* source = static_cast<const uint8_t*>(bytes);
    do {
        const uint64_t room = capacity_ - position_;
        // Takes what fits. With capacity 8, 6 bytes buffered and 5 to write, 2 are taken, the 8 go
        // to the file, and the next round buffers the other 3.
        const uint64_t take = (source && n < room) ? n : (source ? room : 0);
        if (take) {
            std::memcpy(buffer_ + position_, source, take);
            position_ += take;
            source += take;
            n -= take;
        }
        // A buffer that has just become full with nothing left over is not written yet; the next
        // call finds no room, takes nothing and writes it first.
        if ((n > 0 || !source) && position_ > 0) {
            const int32_t written = file_->Write(buffer_, static_cast<int32_t>(position_));
            // A partial write counts as a failure, and position_ keeps its value.
            if (written < 0 || static_cast<uint64_t>(written) != position_)
                return VELT_E_READ_WRITE;
            position_ = 0;
        }
    } while (source && n > 0);
    return VELT_OK;
}

tagVELTErrorCode CTextStream::OpenText(CVELT_IFile* file, int32_t reading, int32_t utf16,
                                       uint64_t chunk) {
    // Reset before Open, so a failed open does not leave the encoding or language of an earlier
    // file.
    utf16_ = 0;
    langId_ = 0;
    fileSize_ = 0;
    tagVELTErrorCode result = Open(file, reading, chunk);
    if (result != VELT_OK) return result;
    fileSize_ = static_cast<int32_t>(file->GetSize());
    if (reading_) {
        // The encoding has to be known first, since ReadLangIdLine looks at bytes or at 16-bit
        // units depending on utf16_.
        result = DetectEncoding();
        if (result != VELT_OK) {
            (void)Close(); // a reading stream has nothing to flush
            return result;
        }
        langId_ = ReadLangIdLine();
        return VELT_OK;
    }
    if (utf16) {
        utf16_ = 1;
        static const uint8_t kMark[2] = {0xFF, 0xFE};
        result = Write(kMark, 2);
    }
    return result;
}

tagVELTErrorCode CTextStream::DetectEncoding() {
    uint64_t length = 0;
    const uint8_t* data = PeekBuffer(&length);
    // The byte order mark alone is not enough: the file must also have an even size, as UTF-16
    // text consists of byte pairs.
    bool utf16 = data && length >= 2 && data[0] == 0xFF && data[1] == 0xFE && fileSize_ % 2 == 0;
    // A buffered space or line break brings a zero byte, so most real UTF-16 text passes without
    // the loop. Without one, FF FE 41 42 gives the unit 0x4241 and is read as 8-bit, while FF FE
    // 30 04 gives 0x0430 and stays UTF-16.
    if (utf16 && !std::memchr(data, 0, length)) {
        // Without a zero byte the text would have to be all above U+00FF: only the scripts below
        // U+0A00 are believed, anything else is 8-bit text that happens to start with FF FE.
        for (uint64_t i = 2; i + 1 < length; i += 2)
            if ((data[i] | (data[i + 1] << 8)) >= 0x0A00) {
                utf16 = false;
                break;
            }
    }
    if (!utf16) {
        // Control bytes below the tab, zero included, mark the data as something other than text.
        // Only the first buffer is looked at; an empty file passes as 8-bit text.
        for (uint64_t i = 0; i < length; ++i)
            if (data[i] < 9) return VELT_E_WRONG_KIND;
        utf16_ = 0;
        return VELT_OK;
    }
    utf16_ = 1;
    return Consume(2);
}

// Returns 0 if there is no language line, but also for a line that says 0 or has no digits. In
// those last two cases the line is still consumed.
uint16_t CTextStream::ReadLangIdLine() {
    uint64_t length = 0;
    const uint8_t* data = PeekBuffer(&length);
    const uint64_t unit = utf16_ ? 2 : 1;
    if (!data || length < 4 * unit) return 0;
    const uint64_t units = length / unit;
    auto at = [&](uint64_t i) -> uint32_t {
        return utf16_ ? static_cast<uint32_t>(data[2 * i] | (data[2 * i + 1] << 8)) : data[i];
    };
    // The tag must be the very first thing in the data, in capitals and with no blank before it;
    // otherwise nothing is consumed and the line is left to be read as an entry.
    if (at(0) != '#' || at(1) != 'L' || at(2) != 'I' || at(3) != 'D') return 0;
    uint64_t i = 4;
    while (i < units && (at(i) == ' ' || at(i) == '\t'))
        ++i;
    bool negative = false;
    if (i < units && (at(i) == '+' || at(i) == '-')) {
        negative = at(i) == '-';
        ++i;
    }
    uint32_t value = 0;
    for (; i < units && at(i) >= '0' && at(i) <= '9'; ++i)
        value = value * 10 + (at(i) - '0');
    // The sign works modulo 2^32 and the result keeps the low 16 bits: "#LID 1033" gives 1033,
    // "#LID -1" gives 65535. The number is read before the line is skipped, because ReadLine moves
    // the data that the lambda points to.
    if (negative) value = 0u - value;
    // Skips the language line; a failed refill stays in readError_ for the next read to report.
    (void)ReadLine(nullptr, 0, true);
    return static_cast<uint16_t>(value & 0xFFFF);
}

// out holds char16_t in a UTF-16 stream and char otherwise, and n counts such units, not bytes. An
// error sticks: later calls return it again until the stream is reopened.
tagVELTErrorCode CTextStream::ReadLine(void* out, uint64_t n, bool wholeLine) {
    const uint64_t consumed = utf16_ ? ReadLineW(static_cast<char16_t*>(out), n, wholeLine)
                                     : ReadLineA(static_cast<char*>(out), n, wholeLine);
    // A failed refill is reported, not taken for the end of the file.
    if (readError_ != VELT_OK) return readError_;
    return consumed == 0 ? VELT_E_END_OF_DATA : VELT_OK;
}

namespace {

// One line of units of the buffered data: the token or whole line into out, and the units
// consumed up to the start of the next non-empty line. A whole line that does not fit out, or
// whose end lies beyond the buffered data while more is to come, sets cut.
template <typename T, typename Get>
uint64_t ReadLineUnits(uint64_t units, Get at, T* out, uint64_t n, bool wholeLine, bool moreToCome,
                       bool* cut) {
    *cut = false;
    if (units == 0) {
        if (out && n > 0) out[0] = 0;
        return 0;
    }
    // For "  cat dog\r\n\r\nfox" the line ends at 9. A token read copies "cat", a whole-line read
    // "cat dog", and both return 13, so that the next call starts at "fox".
    uint64_t end = 0;
    while (end < units && !IsLineEnd(at(end)))
        ++end;
    uint64_t i = 0;
    while (i < end && at(i) <= 32)
        ++i;
    // Writing copied + 1 < n keeps one unit for the terminator and holds for n of 0, where n - 1
    // would wrap around. A token that is too long is shortened without setting cut.
    uint64_t copied = 0;
    for (; i < end && (wholeLine || at(i) > 32) && copied + 1 < n; ++i)
        if (out) out[copied++] = static_cast<T>(at(i));
    if (out && n > 0) out[copied] = 0;
    if (wholeLine && out && (i < end || (end == units && moreToCome))) *cut = true;
    // The whole run of line ends is skipped, so blank lines between two entries do not come back
    // as lines. If the buffered data starts with a line end, the result is an empty text with a
    // count above 0.
    while (end < units && IsLineEnd(at(end)))
        ++end;
    return end;
}

} // namespace

// Unlike Consume, refills even when more than a chunk is unread, to give a long line the full
// capacity. It returns false if the file has ended or a full buffer already starts at the current
// line, as trying again would then show nothing new.
bool CTextStream::FillWhole() {
    if (!buffer_ || !reading_ || !file_ || (position_ == 0 && filled_ == capacity_)) return false;
    std::memmove(buffer_, buffer_ + position_, filled_ - position_);
    filled_ -= position_;
    position_ = 0;
    const uint64_t wanted = capacity_ - filled_;
    const int32_t got = file_->Read(buffer_ + filled_, static_cast<int32_t>(wanted));
    if (got < 0) {
        readError_ = VELT_E_READ_WRITE;
        return false;
    }
    if (static_cast<uint64_t>(got) < wanted) file_ = nullptr;
    filled_ += static_cast<uint64_t>(got) < wanted ? static_cast<uint64_t>(got) : wanted;
    buffer_[filled_] = 0;
    buffer_[filled_ + 1] = 0;
    return true;
}

uint64_t CTextStream::ReadLineA(char* out, uint64_t n, bool wholeLine) {
    uint64_t length = 0;
    // At the end of the data this pointer is null with length 0, and ReadLineUnits returns before
    // it reads through it.
    const uint8_t* data = PeekBuffer(&length);
    bool cut = false;
    uint64_t consumed = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        consumed = ReadLineUnits<char>(
            length, [data](uint64_t i) -> uint32_t { return data[i]; }, out, n, wholeLine,
            file_ != nullptr, &cut);
        // A line whose end is not buffered yet gets the whole buffer once.
        if (!cut || !FillWhole()) break;
        // FillWhole has moved the data, so pointer and length must be fetched again before the
        // second try.
        data = PeekBuffer(&length);
    }
    // A line is never cut: a list with a line longer than the stream holds is refused.
    if (cut) {
        // An error that FillWhole met while reading takes precedence over the length error.
        // Nothing is consumed in either case.
        if (readError_ == VELT_OK) readError_ = VELT_E_TOO_LONG;
        return 0;
    }
    if (consumed) (void)Consume(consumed); // a failed refill stays in readError_ for ReadLine
    return consumed;
}

uint64_t CTextStream::ReadLineW(char16_t* out, uint64_t n, bool wholeLine) {
    uint64_t length = 0;
    const uint8_t* data = PeekBuffer(&length);
    // A lone odd byte at the very end is no unit; it is consumed with the last line.
    uint64_t units = length / 2;
    bool cut = false;
    uint64_t consumed = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        consumed = ReadLineUnits<char16_t>(
            units,
            [data](uint64_t i) -> uint32_t {
                return static_cast<uint32_t>(data[2 * i] | (data[2 * i + 1] << 8));
            },
            out, n, wholeLine, file_ != nullptr, &cut);
        if (!cut || !FillWhole()) break;
        data = PeekBuffer(&length);
        units = length / 2;
    }
    if (cut) {
        // n bounds the line here too: a whole line that does not fit out is refused, however much
        // of it is buffered.
        if (readError_ == VELT_OK) readError_ = VELT_E_TOO_LONG;
        return 0;
    }
    uint64_t bytes = consumed * 2;
    // With 7 bytes left there are 3 units; a line that takes all 3 consumes 7 bytes, not 6.
    if (consumed == units && length % 2) ++bytes;
    // Only a single byte is left. It is reported as an empty line with a count of 1, so that
    // ReadLine does not signal the end until the next call.
    if (consumed == 0 && length % 2) {
        (void)Consume(1); // a failed refill stays in readError_ for ReadLine
        if (out && n > 0) out[0] = 0;
        return 1;
    }
    if (bytes) (void)Consume(bytes); // a failed refill stays in readError_ for ReadLine
    return consumed;
}

// A null text writes nothing, not even a line end. codePage matters only for a UTF-16 stream; an
// 8-bit stream takes the bytes as they are.
tagVELTErrorCode CTextStream::WriteLine(const char* text, uint32_t codePage) {
    if (!text) return VELT_OK;
    if (!utf16_) {
        const tagVELTErrorCode result = Write(text, std::strlen(text));
        return result != VELT_OK ? result : Write("\r\n", 2);
    }
    const size_t n = std::strlen(text);
    char16_t* wide = static_cast<char16_t*>(faultseam::Malloc((n + 1) * sizeof(char16_t)));
    if (!wide) return VELT_E_OUT_OF_MEMORY;
    tagVELTErrorCode result = VELT_E_BAD_CHARACTERS;
    // The whole text is converted before the first byte is written, so a text that cannot be
    // converted leaves no half line behind.
    if (AnsiToUnicode(wide, text, n + 1, codePage) >= 0) result = WriteLineW(wide);
    std::free(wide);
    return result;
}

tagVELTErrorCode CTextStream::WriteLineW(const char16_t* text) {
    if (!text) return VELT_OK;
    if (!utf16_) return VELT_E_BAD_ARGUMENT;
    uint8_t pair[2];
    for (const char16_t* p = text;; ++p) {
        const char16_t unit = *p ? *p : 0;
        if (unit == 0) break;
        // The low byte goes first, matching the FF FE mark that OpenText writes and the way
        // ReadLineW joins the pairs. The small writes only fill the buffer.
        pair[0] = static_cast<uint8_t>(unit & 0xFF);
        pair[1] = static_cast<uint8_t>(unit >> 8);
        const tagVELTErrorCode result = Write(pair, 2);
        if (result != VELT_OK) return result;
    }
    static const uint8_t kEnd[4] = {0x0D, 0, 0x0A, 0};
    return Write(kEnd, 4);
}

tagVELTErrorCode CTextStream::WriteLangIdLine(uint16_t langId) {
    if (reading_) return VELT_OK;
    char text[16] = "#LID ";
    char digits[8];
    int count = 0;
    uint32_t value = langId;
    // Digits come out lowest first and are turned round below: 1033 gives 3, 3, 0, 1. The do loop
    // makes 0 come out as "0", and the largest value, 65535, needs 5 digits, so text uses at most
    // 11 of its 16 characters.
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    size_t at = 5;
    while (count > 0)
        text[at++] = digits[--count];
    text[at] = 0;
    return WriteLine(text);
}

tagVELTErrorCode CTextStream::ReadWordEntriesA(CIArray* first, CIArray* second, int32_t count,
                                               CVELT_IChar* charClass, char separator,
                                               CIArray* verbatim) {
    // Which encoding is read depends on the stream's own utf16_, not on which of the two
    // forwarding methods is called.
    return ReadWordEntries(first, second, count, charClass, separator, verbatim);
}

tagVELTErrorCode CTextStream::ReadWordEntriesW(CIArray* first, CIArray* second, int32_t count,
                                               CVELT_IChar* charClass, char separator,
                                               CIArray* verbatim) {
    return ReadWordEntries(first, second, count, charClass, separator, verbatim);
}

// Reads to the end of the data and adds each parsed entry to first or second. A line that cannot
// be parsed does not stop the reading: it goes to verbatim, or is dropped if there is no such
// array. Entries added before an error stay in the arrays.
tagVELTErrorCode CTextStream::ReadWordEntries(CIArray* first, CIArray* second, int32_t count,
                                              CVELT_IChar* charClass, char separator,
                                              CIArray* verbatim) {
    if (!first || !charClass) return VELT_E_BAD_ARGUMENT;
    const uint32_t codePage = GetAnsiCodePageOfLangId(charClass->GetLangId());
    // Lists split at a separator keep the whole line, which a line of up to one chunk fills;
    // the others take the line's first token.
    const bool wholeLine = separator != 0;
    // The extra unit is for the terminator. A whole line beyond this size ends the reading with
    // VELT_E_TOO_LONG, whereas an overlong token is just shortened.
    const uint64_t units = wholeLine ? chunk_ + 1 : kEntryLineUnits;
    const uint64_t unitSize = utf16_ ? 2 : 1;
    void* text = faultseam::Malloc(units * unitSize);
    if (!text) return VELT_E_OUT_OF_MEMORY;
    tagVELTErrorCode result = VELT_OK;
    for (;;) {
        const tagVELTErrorCode read = ReadLine(text, units, wholeLine);
        if (read != VELT_OK) {
            if (read != VELT_E_END_OF_DATA) result = read;
            break;
        }
        // Besides empty lines, this skips lines made up only of blanks, whose leading blanks were
        // already passed over.
        const bool empty =
            utf16_ ? static_cast<char16_t*>(text)[0] == 0 : static_cast<char*>(text)[0] == 0;
        if (empty) continue;
        // Starts zeroed, so Release is valid below even if parsing fails before any text is
        // stored.
        SWordEntry entry{};
        const tagVELTErrorCode parsed =
            utf16_ ? entry.ParseWide(charClass, static_cast<char16_t*>(text), separator, codePage)
                   : entry.Parse(charClass, static_cast<char*>(text), separator);
        CIArray* target = nullptr;
        // A count below 2 says that there is no array for wide entries. Such a line parses well
        // but has to be treated like an unusable one.
        const bool noPlace = parsed == VELT_OK && (entry.flags & kEntryWide) && count < 2;
        if (parsed == VELT_OK && !noPlace) {
            target = (entry.flags & kEntryWide) ? second : first;
        } else if (parsed == VELT_E_OUT_OF_MEMORY) {
            result = parsed;
        } else if (verbatim) {
            // Keep the line as it stands (also a wide line without a wide array) so that writing
            // the list back does not lose it.
            entry.Release();
            // Must follow Release, which clears the flags along with what a partly finished parse
            // left behind.
            entry.flags = kEntryVerbatim;
            entry.line =
                utf16_ ? nullptr
                       : CopyA(static_cast<char*>(text), std::strlen(static_cast<char*>(text)));
            entry.wideLine = utf16_ ? CopyW(static_cast<char16_t*>(text),
                                            StringLengthW(static_cast<char16_t*>(text)))
                                    : nullptr;
            if (!entry.line && !entry.wideLine)
                result = VELT_E_OUT_OF_MEMORY;
            else
                target = verbatim;
        }
        // The entry sits on the stack and is released right after this, so the array has to hold
        // its own copy.
        if (target && target->Add(&entry) < 0) result = VELT_E_OUT_OF_MEMORY;
        entry.Release();
        if (result != VELT_OK) break;
    }
    std::free(text);
    return result;
}

// -------------------------------------------------------------------------------------------------
// Import and export

namespace {

// Places of the entries in a sort that keeps the kept entries in their order and puts the
// duplicates behind them.
int32_t CompareRanks(void* context, const void* a, const void* b) {
    // Finds the rank by the item's address, so the map has to contain every item of the array
    // being sorted.
    const auto& ranks = *static_cast<const std::unordered_map<const void*, int32_t>*>(context);
    const int32_t x = ranks.at(a);
    const int32_t y = ranks.at(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

} // namespace

// Expects equal entries next to each other, as in an array sorted by its own order; it looks for
// repeats only inside such runs.
tagVELTErrorCode RemoveDuplicateEntries(CDicArray* array) {
    const int32_t n = array->GetCount();
    int32_t duplicates = 0;
    try {
        // In each run of equal entries (in the array's order: "cat", "Cat", "cat" is one run,
        // whatever order the sort left it in) an entry whose text an earlier one carries goes.
        // Each run is sorted by text once, so many repeated lines cost n log n.
        std::vector<char> duplicate(static_cast<size_t>(n), 0);
        std::vector<int32_t> run;
        for (int32_t start = 0; start < n;) {
            int32_t end = start + 1;
            while (end < n && array->Entry(end)->Compare(*array->Entry(start)) == 0)
                ++end;
            if (end - start > 1) {
                run.clear();
                for (int32_t i = start; i < end; ++i)
                    run.push_back(i);
                // Stable: of equal texts the first in the array's order comes first and stays.
                std::stable_sort(run.begin(), run.end(), [array](int32_t a, int32_t b) {
                    return array->Entry(a)->CompareText(*array->Entry(b)) < 0;
                });
                // After the sort equal texts are neighbours, so one look back is enough. For
                // "cat", "Cat", "cat" at 0, 1, 2 the run becomes 1, 0, 2, and only entry 2 is
                // marked.
                for (size_t k = 1; k < run.size(); ++k) {
                    if (array->Entry(run[k])->CompareText(*array->Entry(run[k - 1])) == 0) {
                        duplicate[static_cast<size_t>(run[k])] = 1;
                        ++duplicates;
                    }
                }
            }
            start = end;
        }
        if (duplicates == 0) return VELT_OK;
        // The duplicates move behind the kept entries in one sort and leave from the end, so
        // no removal moves the entries after it.
        std::unordered_map<const void*, int32_t> ranks;
        ranks.reserve(static_cast<size_t>(n));
        int32_t kept = 0;
        // With 5 entries of which 2 are duplicates, the kept ones get ranks 0 to 2 and the
        // duplicates 3 and 4.
        int32_t behind = n - duplicates;
        for (int32_t i = 0; i < n; ++i)
            ranks.emplace(array->GetAt(i), duplicate[static_cast<size_t>(i)] ? behind++ : kept++);
        // The array's own order is saved and put back after the sort by rank. The kept entries
        // have not changed places among themselves, so they still follow it.
        void* const context = array->GetCompareContext();
        const VeltCompareFunc compare = array->GetCompareFunction();
        const int32_t flags = array->GetFlags();
        array->SetCompare(&ranks, CompareRanks, 0);
        array->Sort();
        array->SetCompare(context, compare, flags);
    } catch (const std::bad_alloc&) {
        return VELT_E_OUT_OF_MEMORY;
    }
    for (int32_t i = 0; i < duplicates; ++i)
        array->RemoveAt(array->GetCount() - 1);
    return VELT_OK;
}

// Without a file only the character class is set up. Otherwise encoding, language and code page
// are taken from the file before its entries are parsed.
tagVELTErrorCode CWordListText::ImportText(CVELT_IFile* file) {
    if (!file) return SetCharClass(nullptr);
    CTextStream stream;
    tagVELTErrorCode result = stream.OpenText(file, 1, 0, CTextStream::kDefaultChunk);
    if (result != VELT_OK) return result;
    utf16 = stream.IsUtf16();
    formatFlags = utf16 ? (formatFlags | 4) : (formatFlags & ~4);
    // A file without a language line, or with "#LID 0", leaves the list's language and code page
    // as they are.
    if (stream.LangId() != 0) {
        langId = stream.LangId();
        codePage = GetAnsiCodePageOfLangId(langId);
    }
    result = SetCharClass(nullptr);
    if (result == VELT_OK)
        result = utf16 ? stream.ReadWordEntriesW(first, second, second ? 2 : 1, charClass,
                                                 separator, verbatim)
                       : stream.ReadWordEntriesA(first, second, second ? 2 : 1, charClass,
                                                 separator, verbatim);
    if (result == VELT_OK) result = RebuildKeys();
    // The verbatim lines are not in this loop, so repeated ones are kept as they were read.
    for (CDicArray* array : {first, second})
        if (result == VELT_OK && array) result = RemoveDuplicateEntries(array);
    (void)stream.Close(); // a reading stream has nothing to flush
    return result;
}

namespace {

// One entry in the stream's encoding; a word the 8-bit code page cannot hold is refused rather
// than left out of the file.
tagVELTErrorCode WriteEntry(CTextStream& stream, SWordEntry* entry, uint32_t codePage) {
    // The UTF-16 form made here stays in the entry, so a later export to UTF-16 need not convert
    // it again.
    if (stream.IsUtf16()) {
        if (!entry->wideLine && entry->line) {
            const tagVELTErrorCode made = entry->MakeWideLine(codePage);
            if (made != VELT_OK) return made;
        }
        return stream.WriteLineW(entry->wideLine);
    }
    if (entry->line) return stream.WriteLine(entry->line);
    if (!entry->wideLine) return VELT_OK;
    const size_t units = StringLengthW(entry->wideLine);
    char* narrow = static_cast<char*>(faultseam::Malloc(units + 1));
    if (!narrow) return VELT_E_OUT_OF_MEMORY;
    const int64_t converted = UnicodeToAnsi(narrow, entry->wideLine, units + 1, codePage);
    tagVELTErrorCode result = VELT_E_BAD_CHARACTERS;
    // Accepts only one byte for each unit, the same test by which ParseWide picks the 8-bit form.
    if (converted >= 0 && static_cast<size_t>(converted) == units)
        result = stream.WriteLine(narrow);
    std::free(narrow);
    return result;
}

// The text the reader takes for the language line at the start of a file.
bool StartsWithLangTag(const SWordEntry* entry) {
    static const char kTag[] = "#LID";
    // The entry must have a line or a wideLine, which ExportText checks first. A shorter text is
    // not overrun, since its terminator already differs from the tag and ends the loop.
    for (int i = 0; i < 4; ++i) {
        const uint32_t unit = entry->line ? static_cast<uint8_t>(entry->line[i])
                                          : static_cast<uint32_t>(entry->wideLine[i]);
        if (unit != static_cast<uint8_t>(kTag[i])) return false;
    }
    return true;
}

} // namespace

tagVELTErrorCode CWordListText::ExportText(CVELT_IFile* file) {
    CTextStream stream;
    tagVELTErrorCode result = stream.OpenText(file, 0, utf16, CTextStream::kDefaultChunk);
    if (result != VELT_OK) return result;
    // A newly created list without a language takes over that of its character class, and keeps it
    // after the export.
    if (created && langId == 0 && charClass) {
        langId = charClass->GetLangId();
        codePage = GetAnsiCodePageOfLangId(langId);
    }
    if (langId != 0) result = stream.WriteLangIdLine(langId);
    // A UTF-16 file with wide entries holds them first, then the others, each group in its
    // order.
    CDicArray* order[3] = {first, second, verbatim};
    if (utf16 && second && second->GetCount() > 0) {
        order[0] = second;
        order[1] = first;
    }
    // Without a LANGID the first entry is the first line, and a line that starts with "#LID"
    // there would be read back as the language line: a "#LID 0" line in front keeps it an entry.
    bool firstLine = langId == 0;
    for (CDicArray* array : order) {
        if (!array) continue;
        for (int32_t i = 0; i < array->GetCount() && result == VELT_OK; ++i) {
            SWordEntry* entry = array->Entry(i);
            // Entries marked as removed are still in the array but are not written, and do not
            // count as the first line.
            if (!entry || (entry->flags & kEntryRemoved)) continue;
            if (firstLine && (entry->line || entry->wideLine)) {
                firstLine = false;
                // An entry "#LIDO" would come first in the file and be swallowed as a language
                // line. With "#LID 0" before it, the reader consumes that line, gets 0 and keeps
                // its own language.
                if (StartsWithLangTag(entry)) result = stream.WriteLangIdLine(0);
                if (result != VELT_OK) break;
            }
            result = WriteEntry(stream, entry, codePage);
        }
    }
    // The last buffered bytes reach the file only here, so the flush can still fail after each
    // entry was accepted. An earlier error is the one reported.
    const tagVELTErrorCode closed = stream.Close();
    return result != VELT_OK ? result : closed;
}
