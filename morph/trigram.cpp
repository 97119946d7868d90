/*
 * Holds a model of which three-letter sequences occur in a language, kept as bit tables with one
 * bit per trigram, and the factory that loads it from a stored section. Load recognises either a
 * "3GRAM" section or an older headerless table and notes where the parts lie; Bind then hands the
 * block to the model, unpacks the tables and builds the letter map. Checking and learning turn
 * bytes into codes through that map, and the codes into a bit index. The word table and the
 * position table are independent, and either may be absent. WriteSection stores the model in the
 * layout that Load3Gram reads.
 */
#include "morph/trigram.h"

#include <cstring>
#include <new>

#include "store/charclass/charclass.h"
#include "morph/langobject.h"
#include "store/container/file.h"
#include "store/container/section.h"

// а-п, then р-я, in the internal code.
const char kVeltTrigLetters[33] =
    "\xA0\xA1\xA2\xA3\xA4\xA5\xA6\xA7\xA8\xA9\xAA\xAB\xAC\xAD\xAE\xAF"
    "\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF";

namespace {

constexpr uint16_t kPrimaryRussian = 25;
// Opens a two-byte code in the packed tables: followed by 1 to 127 it stands for that many zero
// bytes, followed by 0 for a literal 255.
constexpr uint8_t kRunMark = 255;
// Encoder and decoder share this limit: longer runs are split when written, and a larger count is
// refused as damage when read.
constexpr uint32_t kLongestRun = 127;
// Writes go out in chunks no larger than this.
constexpr uint32_t kWriteChunk = 32768;
// Room an extra text may take so that the section's size still fits its 32-bit field.
constexpr uint32_t kLongestExtraText = 0x7FFF0000u;

// The size is tested first so that the header's tag and kind are compared only when the block is
// long enough to hold them.
bool IsNamed3Gram(const uint8_t* block, uint32_t size) {
    return size >= VELT_SECTION_KIND_AT + 8 && IsSectionHeader(block, "3GRAM");
}

// Bits are numbered from the lowest bit of each byte: index 786 is bit 2 of byte 98. The caller
// must keep the index below bitCount_, since nothing is checked here.
bool TestBit(const uint8_t* table, uint32_t index) {
    return (table[index >> 3] >> (index & 7)) & 1;
}

void SetBit(uint8_t* table, uint32_t index) {
    table[index >> 3] = static_cast<uint8_t>(table[index >> 3] | (1u << (index & 7)));
}

// Swaps halves, then pairs, then neighbouring bits. 0x13 becomes 0x31, then 0xC4, then 0xC8, which
// is 0x13 read backwards.
uint8_t ReverseBits(uint8_t b) {
    b = static_cast<uint8_t>(((b & 0xF0) >> 4) | ((b & 0x0F) << 4));
    b = static_cast<uint8_t>(((b & 0xCC) >> 2) | ((b & 0x33) << 2));
    return static_cast<uint8_t>(((b & 0xAA) >> 1) | ((b & 0x55) << 1));
}

// The older table keeps its bits in 32-bit words, the first bit the most significant; the
// model numbers them from the lowest bit of each byte.
void ConvertTrigBitOrder(uint8_t* table) {
    // Reversing the four bytes of each word puts its most significant byte first. The top bit of
    // byte 3 moves to byte 0 here, and the bit reversal below makes it bit 0, so it ends up as
    // index 0 of that word.
    for (uint32_t g = 0; g < VELT_TRIG_TABLE_SIZE; g += 4) {
        uint8_t t = table[g];
        table[g] = table[g + 3];
        table[g + 3] = t;
        t = table[g + 1];
        table[g + 1] = table[g + 2];
        table[g + 2] = t;
    }
    for (uint32_t i = 0; i < VELT_TRIG_TABLE_SIZE; ++i)
        table[i] = ReverseBits(table[i]);
}

// The number of trigrams over n codes, 19683 for 27. The product is 32-bit, so n has to be bounded
// before the result is relied on.
uint32_t Cube(uint32_t n) {
    return n * n * n;
}

// The one coder behind Encode3GramTable and WriteSection; `put` takes each coded byte.
template <class Put> void EncodeRuns(const uint8_t* table, uint32_t size, Put&& put) {
    uint32_t i = 0;
    while (i < size) {
        const uint8_t b = table[i];
        if (b == 0) {
            uint32_t run = 1;
            // The bound is tested before the byte is read, so a run that reaches the table's end
            // stops there.
            while (run < kLongestRun && i + run < size && table[i + run] == 0)
                ++run;
            // A mark and a count take two bytes, so one or two zeros are written as they are and
            // only three or more gain. 200 zeros become 255 127 255 73.
            if (run >= 3) {
                put(kRunMark);
                put(static_cast<uint8_t>(run));
            } else {
                for (uint32_t k = 0; k < run; ++k)
                    put(0);
            }
            i += run;
        } else if (b == kRunMark) {
            // A literal 255 has to be escaped, or the decoder would take the byte after it for a
            // run length. This is the one case where the coded form grows.
            put(kRunMark);
            put(0);
            ++i;
        } else {
            put(b);
            ++i;
        }
    }
}

// Writes the section's bytes in order, counting them and their sum; remembers the first failure.
class SectionOutput {
public:
    explicit SectionOutput(CVELT_IFile* file) : file_(file) {}

    // Bytes that count toward the section's size; summed unless `sum` is false.
    void Put(const void* data, uint32_t count, bool sum = true) {
        // The count moves only after the whole piece went out, so Written() can serve as the
        // offset of the next part.
        if (Write(data, count, sum)) written_ += count;
    }
    // Bytes that overwrite a place already counted (the finished header).
    void Rewrite(const void* data, uint32_t count) { Write(data, count, true); }

    // Collects the coded bytes in a small buffer so that the file is not called once per byte; the
    // rest is flushed after the last run.
    void PutCoded(const uint8_t* table, uint32_t size) {
        uint8_t buffer[1024];
        uint32_t used = 0;
        EncodeRuns(table, size, [&](uint8_t b) {
            buffer[used++] = b;
            if (used == sizeof buffer) {
                Put(buffer, used);
                used = 0;
            }
        });
        if (used) Put(buffer, used);
    }

    uint32_t Written() const { return written_; }
    uint8_t Sum() const { return sum_; }
    bool Failed() const { return failed_; }

private:
    bool Write(const void* data, uint32_t count, bool sum) {
        // After one failure nothing more is written, which lets WriteSection make several calls
        // and look at Failed() once.
        if (failed_) return false;
        const auto* bytes = static_cast<const uint8_t*>(data);
        for (uint32_t done = 0; done < count;) {
            const uint32_t chunk = count - done < kWriteChunk ? count - done : kWriteChunk;
            // A short write counts as a failure, the same as an error.
            if (file_->Write(bytes + done, static_cast<int32_t>(chunk)) !=
                static_cast<int32_t>(chunk)) {
                failed_ = true;
                return false;
            }
            // The sum is kept modulo 256, so adding it up chunk by chunk gives the same byte as
            // summing everything at once.
            if (sum) sum_ = static_cast<uint8_t>(sum_ + SumBytes(bytes + done, chunk));
            done += chunk;
        }
        return true;
    }

    CVELT_IFile* file_;
    uint32_t written_ = 0;
    uint8_t sum_ = 0;
    bool failed_ = false;
};

} // namespace

// Returns the coded length. The caller must provide room for twice `size`, because a table of
// nothing but 255 doubles. A null pointer gives 0.
uint32_t Encode3GramTable(const uint8_t* table, uint32_t size, uint8_t* out) {
    if (!table || !out) return 0;
    uint32_t length = 0;
    EncodeRuns(table, size, [&](uint8_t b) { out[length++] = b; });
    return length;
}

// Undoes EncodeRuns and accepts only input that fills the table exactly: too few bytes, too many,
// a mark at the very end or a run above 127 are all reported as damage. On failure the table may
// already be partly written.
tagVELTErrorCode Decode3GramTable(const uint8_t* coded, uint32_t length, uint8_t* table,
                                  uint32_t size) {
    if ((!coded && length) || (!table && size)) return VELT_E_BAD_ARGUMENT;
    uint32_t o = 0;
    uint32_t i = 0;
    while (i < length) {
        const uint8_t b = coded[i++];
        if (b != kRunMark) {
            if (o >= size) return VELT_E_DAMAGED_SECTION;
            table[o++] = b;
            continue;
        }
        if (i >= length) return VELT_E_DAMAGED_SECTION;
        const uint8_t n = coded[i++];
        if (n == 0) {
            if (o >= size) return VELT_E_DAMAGED_SECTION;
            table[o++] = kRunMark;
        } else {
            // Comparing with the room left cannot wrap, because o never exceeds size.
            if (n > kLongestRun || n > size - o) return VELT_E_DAMAGED_SECTION;
            std::memset(table + o, 0, n);
            o += n;
        }
    }
    return o == size ? VELT_OK : VELT_E_DAMAGED_SECTION;
}

// ---- CVELT_3Gram ----

CVELT_3Gram::CVELT_3Gram(CVELT_IUnknown* outer) : CVELT_I3Gram(outer) {
    // Until Bind has built the map no byte counts as a letter, not even the terminator.
    std::memset(letterMap_, VELT_3GRAM_NOT_LETTER, sizeof letterMap_);
}

CVELT_3Gram::~CVELT_3Gram() {
    Clear();
}

// Returns the model to its unbound state. The extra text lies inside the block, so its pointer
// must go together with the block; the two tables are separate allocations. Bind relies on the
// zeroed alphabet for the terminator it does not copy.
void CVELT_3Gram::Clear() {
    FreeSectionBlock(block_);
    block_ = nullptr;
    delete[] positionTable_;
    positionTable_ = nullptr;
    delete[] wordTable_;
    wordTable_ = nullptr;
    bitCount_ = 0;
    codeCount_ = 0;
    tableSize_ = 0;
    std::memset(letterMap_, VELT_3GRAM_NOT_LETTER, sizeof letterMap_);
    langId_ = 0;
    std::memset(alphabet_, 0, sizeof alphabet_);
    version_ = 0;
    boundary_ = 0;
    extraText_ = nullptr;
    extraLength_ = 0;
}

tagVELTErrorCode CVELT_3Gram::QueryInterface(VELT_IID id, void** out) {
    return AnswerOwnQuery(static_cast<CVELT_I3Gram*>(this), id, out, VELT_CID_TRIGRAM);
}

// Gives each byte its code; needs alphabet_ and boundary_ to be set already. If a letter occurs
// twice in the alphabet, the later code wins.
void CVELT_3Gram::BuildLetterMap() {
    std::memset(letterMap_, VELT_3GRAM_NOT_LETTER, sizeof letterMap_);
    letterMap_[0] = boundary_;
    // A hyphen joins words; the trigrams across it say nothing about either. Set before the
    // letters so that an alphabet with its own hyphen keeps it as a letter.
    letterMap_[static_cast<uint8_t>('-')] = VELT_3GRAM_NOT_CHECKED;
    // With boundary code 0 the letters start at 1, so "abc" gets 1, 2, 3. In the older table the
    // boundary has no code of its own and the same letters get 0, 1, 2.
    const uint8_t first = boundary_ == 0 ? 1 : 0;
    for (uint32_t i = 0; i < VELT_3GRAM_MAX_LETTERS && alphabet_[i]; ++i)
        letterMap_[static_cast<uint8_t>(alphabet_[i])] = static_cast<uint8_t>(first + i);
}

bool CVELT_3Gram::TrigramIndex(uint8_t c0, uint8_t c1, uint8_t c2, uint32_t* index,
                               bool* invalid) const {
    *invalid =
        c0 == VELT_3GRAM_NOT_LETTER || c1 == VELT_3GRAM_NOT_LETTER || c2 == VELT_3GRAM_NOT_LETTER;
    // A byte outside the alphabet outweighs an unchecked one, so a hyphen beside such a byte still
    // reports invalid. *index is set only when the result is true.
    if (*invalid) return false;
    if (c0 == VELT_3GRAM_NOT_CHECKED || c1 == VELT_3GRAM_NOT_CHECKED ||
        c2 == VELT_3GRAM_NOT_CHECKED)
        return false;
    // The codes are the digits of a number in base n: with 27 codes, 1, 2, 3 give (1 * 27 + 2) *
    // 27 + 3 = 786.
    const uint32_t n = codeCount_;
    *index = (c0 * n + c1) * n + c2;
    return true;
}

namespace {

// The codes of the word's first 63 bytes and the two boundary codes after them; the number of
// bytes coded.
uint32_t CodeWord(const char* word, const uint8_t* map, uint8_t* codes) {
    uint32_t length = 0;
    while (length < VELT_3GRAM_WORD_LIMIT && word[length]) {
        codes[length] = map[static_cast<uint8_t>(word[length])];
        ++length;
    }
    // Two boundary codes let a trigram start at the last letter. With boundary 0, "ab" becomes 1 2
    // 0 0 and yields (1,2,0) and (2,0,0). A word cut at the limit is treated as if it ended there.
    codes[length] = map[0];
    codes[length + 1] = map[0];
    return length;
}

// True when the word reaches the position: its terminator may stand there, not before it.
bool Reaches(const char* word, uint16_t position) {
    for (uint32_t i = 0; i < position; ++i)
        if (!word[i]) return false;
    return true;
}

} // namespace

// Accepts a word when each of its checkable trigrams has its bit set. One trigram starts at each
// letter, so the word's end is tested with the boundary but its beginning is not. An empty word
// has no trigrams and passes.
tagVELTErrorCode CVELT_3Gram::CheckWord(const char* word) {
    if (!word) return VELT_E_BAD_ARGUMENT;
    if (!wordTable_) return VELT_E_NOT_SUPPORTED;
    uint8_t codes[VELT_3GRAM_WORD_LIMIT + 2];
    const uint32_t length = CodeWord(word, letterMap_, codes);
    for (uint32_t i = 0; i < length; ++i) {
        uint32_t index = 0;
        bool invalid = false;
        if (!TrigramIndex(codes[i], codes[i + 1], codes[i + 2], &index, &invalid)) {
            if (invalid) return VELT_E_TRIGRAM;
            continue;
        }
        if (index >= bitCount_ || !TestBit(wordTable_, index)) return VELT_E_TRIGRAM;
    }
    return VELT_OK;
}

// Sets the bits that CheckWord looks up. Trigrams with a byte outside the alphabet are skipped and
// the others still learned, so CheckWord goes on refusing such a word afterwards.
tagVELTErrorCode CVELT_3Gram::LearnWord(const char* word) {
    if (!word) return VELT_E_BAD_ARGUMENT;
    if (!wordTable_) return VELT_E_NOT_SUPPORTED;
    uint8_t codes[VELT_3GRAM_WORD_LIMIT + 2];
    const uint32_t length = CodeWord(word, letterMap_, codes);
    for (uint32_t i = 0; i < length; ++i) {
        uint32_t index = 0;
        bool invalid = false;
        if (TrigramIndex(codes[i], codes[i + 1], codes[i + 2], &index, &invalid) &&
            index < bitCount_)
            SetBit(wordTable_, index);
    }
    return VELT_OK;
}

// Frees the table and, unless releaseOnly is set, replaces it with one whose bits are all clear.
// Learning into a model that came without a table needs this call first. After a release or a
// failed allocation the pointer is null, and checking and learning answer VELT_E_NOT_SUPPORTED.
tagVELTErrorCode CVELT_3Gram::ResetTable(uint8_t** table, int32_t releaseOnly) {
    delete[] * table;
    *table = nullptr;
    if (releaseOnly) return VELT_OK;
    const size_t size = static_cast<size_t>(tableSize_);
    *table = new (std::nothrow) uint8_t[size ? size : 1]();
    return *table ? VELT_OK : VELT_E_OUT_OF_MEMORY;
}

tagVELTErrorCode CVELT_3Gram::ResetWordTable(int32_t releaseOnly) {
    return ResetTable(&wordTable_, releaseOnly);
}

tagVELTErrorCode CVELT_3Gram::ResetPositionTable(int32_t releaseOnly) {
    return ResetTable(&positionTable_, releaseOnly);
}

// Finds the two trigrams in which the letter at `position` is last and middle. For "cat" at
// position 1 the bytes are 0 c a t, giving (0,c,a) and (c,a,t); places before the word's start
// count as boundary. Fails when any of the four bytes has no code.
tagVELTErrorCode CVELT_3Gram::PositionTrigrams(const char* word, uint16_t position,
                                               uint32_t index[2], bool present[2]) const {
    if (!Reaches(word, position)) return VELT_E_BAD_ARGUMENT;
    uint8_t bytes[4] = {};
    if (position >= 2) bytes[0] = static_cast<uint8_t>(word[position - 2]);
    if (position >= 1) bytes[1] = static_cast<uint8_t>(word[position - 1]);
    // Forward the word ends at its terminator or at ".".
    const uint8_t at = static_cast<uint8_t>(word[position]);
    if (at != 0 && at != '.') {
        bytes[2] = at;
        // This byte exists because the one before it is not the terminator; it may be the
        // terminator itself.
        const uint8_t next = static_cast<uint8_t>(word[position + 1]);
        if (next != '.') bytes[3] = next;
    }
    uint8_t codes[4];
    for (int k = 0; k < 4; ++k) {
        codes[k] = letterMap_[bytes[k]];
        if (codes[k] == VELT_3GRAM_NOT_LETTER) return VELT_E_BAD_ARGUMENT;
    }
    for (int t = 0; t < 2; ++t) {
        bool invalid = false;
        present[t] = TrigramIndex(codes[t], codes[t + 1], codes[t + 2], &index[t], &invalid);
        if (present[t] && index[t] >= bitCount_) return VELT_E_BAD_ARGUMENT;
    }
    return VELT_OK;
}

tagVELTErrorCode CVELT_3Gram::CheckPosition(const char* word, uint16_t position) {
    if (!word) return VELT_E_BAD_ARGUMENT;
    if (!positionTable_) return VELT_E_NOT_SUPPORTED;
    // Must come before word[position] is read, which could otherwise lie past the terminator.
    if (!Reaches(word, position)) return VELT_E_BAD_ARGUMENT;
    const uint8_t at = static_cast<uint8_t>(word[position]);
    // At the end of the word there is no letter to judge, so the table is not consulted.
    if (at == 0 || at == '.') return VELT_OK;
    uint32_t index[2] = {};
    bool present[2] = {};
    const tagVELTErrorCode result = PositionTrigrams(word, position, index, present);
    if (result != VELT_OK) return result;
    // A trigram left out (one that touches a hyphen or an unmarked boundary) counts as unknown.
    for (int t = 0; t < 2; ++t)
        if (!present[t] || !TestBit(positionTable_, index[t])) return VELT_E_TRIGRAM;
    return VELT_OK;
}

// Sets the bits for both trigrams at the position, leaving out those that touch an unchecked code.
// Unlike CheckPosition it also works at the word's end, where it records the trigrams that run
// into the boundary. An error is returned before either bit is set.
tagVELTErrorCode CVELT_3Gram::LearnPosition(const char* word, uint16_t position) {
    if (!word) return VELT_E_BAD_ARGUMENT;
    if (!positionTable_) return VELT_E_NOT_SUPPORTED;
    uint32_t index[2] = {};
    bool present[2] = {};
    const tagVELTErrorCode result = PositionTrigrams(word, position, index, present);
    if (result != VELT_OK) return result;
    for (int t = 0; t < 2; ++t)
        if (present[t]) SetBit(positionTable_, index[t]);
    return VELT_OK;
}

// Writes header, extra text, alphabet, tables and check byte, then goes back to fill in the
// header. Offsets count from the first byte written, so the file has to stand at its start and
// hold nothing longer than the new section.
tagVELTErrorCode CVELT_3Gram::WriteSection(CVELT_IFile* file, const char* extra) {
    if (!file) return VELT_E_BAD_ARGUMENT;
    // The codes of an older table leave no room for the boundary a "3GRAM" section has: written
    // as one, its bits would mean other trigrams.
    if (boundary_ != 0) return VELT_E_NOT_SUPPORTED;
    // A null `extra` keeps the text the model was loaded with; a text of length zero leaves the
    // section without one.
    const char* extraText = extra ? extra : extraText_;
    const size_t extraLength = extra ? std::strlen(extra) : extraLength_;
    if (extraLength > kLongestExtraText) return VELT_E_TOO_LONG;

    tag3GramHeader header;
    std::memset(&header, 0, sizeof header);
    std::memcpy(header.tag, "TVLNC", 5);
    std::memcpy(header.kind, "3GRAM", 5);
    FormatCurrentDate(&header);
    // A model built from nothing has version 0 and is stored as a plain, uncoded section.
    header.version = version_ ? version_ : VELT_3GRAM_VERSION_PLAIN;
    header.langId = langId_;
    header.codeCount = codeCount_;
    header.bitCount = bitCount_;
    const bool coded = header.version >= VELT_3GRAM_VERSION_CODED;
    const auto tableSize = static_cast<uint32_t>(tableSize_);

    SectionOutput out(file);
    // Reserves the header's place; the finished header is summed when it is written again.
    out.Put(&header, sizeof header, false);
    if (extraText && extraLength) {
        header.extraOffset = out.Written();
        header.extraLength = static_cast<uint32_t>(extraLength);
        out.Put(extraText, static_cast<uint32_t>(extraLength));
    }
    header.alphabet = out.Written();
    out.Put(alphabet_, static_cast<uint32_t>(std::strlen(alphabet_) + 1));
    // The tables must come last: Load3Gram takes a table's length from the start of the other
    // table or the check byte, so anything between would be read as table data. The order,
    // position table first, matches the one in Bind.
    uint8_t* const tables[2] = {positionTable_, wordTable_};
    uint32_t* const offsets[2] = {&header.tableA, &header.tableB};
    for (int t = 0; t < 2; ++t) {
        // The offset stays 0, which the loader reads as "no such table".
        if (!tables[t]) continue;
        *offsets[t] = out.Written();
        if (coded)
            out.PutCoded(tables[t], tableSize);
        else
            out.Put(tables[t], tableSize);
    }
    if (out.Failed()) return VELT_E_READ_WRITE;

    const uint32_t body = out.Written();
    // The size includes the check byte that is still to come.
    header.size = body + 1;
    // From here on the header's fields are in stored byte order and no longer usable as numbers,
    // which is why `body` is kept apart.
    FixHeaderByteOrder(&header);
    if (file->Seek(0, 0) != 0) return VELT_E_READ_WRITE;
    out.Rewrite(&header, sizeof header);
    // The seek returns to the end for the check byte and also confirms that the file is exactly as
    // long as what was written.
    if (out.Failed() || file->Seek(0, 2) != body) return VELT_E_READ_WRITE;
    const uint8_t check = out.Sum();
    out.Put(&check, 1, false);
    return out.Failed() ? VELT_E_READ_WRITE : VELT_OK;
}

// ---- CVELT_Factory3Gram ----

CVELT_Factory3Gram::CVELT_Factory3Gram(CVELT_IUnknown* outer, CVELT_IUnknown* source)
    : CVELT_Factory(outer, source) {}

CVELT_Factory3Gram::~CVELT_Factory3Gram() {
    Drop();
}

// Forgets everything Load found. The table, alphabet and text pointers may point into the block,
// so they are cleared with it.
void CVELT_Factory3Gram::Drop() {
    FreeSectionBlock(block_);
    block_ = nullptr;
    tableA_ = nullptr;
    tableALength_ = 0;
    tableB_ = nullptr;
    tableBLength_ = 0;
    alphabet_ = nullptr;
    extraText_ = nullptr;
    extraLength_ = 0;
    bitCount_ = 0;
    codeCount_ = 0;
    boundary_ = 0;
    langId_ = 0;
    version_ = 0;
}

// Fills the factory's fields for the following Bind, starting from a clean state so that nothing
// from an earlier section remains.
tagVELTErrorCode CVELT_Factory3Gram::Load() {
    Drop();
    // A factory opened on no storage makes a model to be built from nothing.
    if (!Storage()) return VELT_OK;
    void* data = nullptr;
    uint32_t size = 0;
    tagVELTErrorCode result = LoadSectionData(true, &data, &size);
    if (result != VELT_OK) return result;
    if (!data) return VELT_E_NOT_AVAILABLE;
    block_ = static_cast<uint8_t*>(data);
    result = IsNamed3Gram(block_, size) ? Load3Gram(size) : LoadTrig(size);
    // The loaders set fields while they are still checking, so a failure has to undo them along
    // with the block.
    if (result != VELT_OK) Drop();
    return result;
}

tagVELTErrorCode CVELT_Factory3Gram::Load3Gram(uint32_t size) {
    if (size < sizeof(tag3GramHeader)) return VELT_E_DAMAGED_SECTION;
    tag3GramHeader header;
    std::memcpy(&header, block_, sizeof header);
    FixHeaderByteOrder(&header);
    if (header.size != size) return VELT_E_DAMAGED_SECTION;
    const tagVELTErrorCode version =
        CheckVersionRange(&header, VELT_3GRAM_VERSION_NEWEST, VELT_3GRAM_VERSION_OLDEST);
    if (version != VELT_OK) return version;
    const uint32_t n = header.codeCount;
    // The bound on n is tested first, which keeps the cube from being taken of an arbitrary
    // number. 33 codes require a bit count of 35937.
    if (n > VELT_3GRAM_MAX_CODES || header.bitCount != Cube(n)) return VELT_E_DAMAGED_SECTION;

    // Every part lies between the header and the check byte.
    const uint32_t start = sizeof header;
    const uint32_t end = size - 1;
    if (header.extraOffset) {
        // The sum is formed in 64 bits so that a large offset and length cannot wrap around and
        // pass.
        if (header.extraOffset < start ||
            static_cast<uint64_t>(header.extraOffset) + header.extraLength > end)
            return VELT_E_DAMAGED_SECTION;
        extraText_ = reinterpret_cast<const char*>(block_ + header.extraOffset);
        extraLength_ = header.extraLength;
    }
    if (header.alphabet) {
        if (header.alphabet < start || header.alphabet >= end) return VELT_E_DAMAGED_SECTION;
        const char* text = reinterpret_cast<const char*>(block_ + header.alphabet);
        const size_t room = end - header.alphabet;
        // The terminator has to stand before the check byte; without one the text would run out of
        // the section.
        const size_t length = strnlen(text, room);
        if (length == room) return VELT_E_DAMAGED_SECTION;
        if (length > VELT_3GRAM_MAX_LETTERS) return VELT_E_BAD_ARGUMENT;
        // The letters and the boundary must all have codes below N.
        if (length + 1 > n) return VELT_E_DAMAGED_SECTION;
        alphabet_ = text;
    }
    const uint32_t a = header.tableA;
    const uint32_t b = header.tableB;
    if ((a && (a < start || a > end)) || (b && (b < start || b > end)))
        return VELT_E_DAMAGED_SECTION;
    // A stored table reaches the other table when that follows it, else the check byte.
    if (a) {
        tableA_ = block_ + a;
        tableALength_ = (b > a ? b : end) - a;
    }
    if (b) {
        tableB_ = block_ + b;
        tableBLength_ = (a > b ? a : end) - b;
    }
    langId_ = header.langId;
    version_ = header.version;
    codeCount_ = static_cast<uint16_t>(n);
    bitCount_ = header.bitCount;
    boundary_ = 0;
    return VELT_OK;
}

// The older table has no header, so its language is taken from the character class, and anything
// but Russian is refused. Version and extra text stay as Drop left them.
tagVELTErrorCode CVELT_Factory3Gram::LoadTrig(uint32_t size) {
    CVELT_IChar* chars = nullptr;
    const tagVELTErrorCode found = QueryCharClass(this, &chars);
    if (found != VELT_OK) return found;
    const uint16_t langId = chars->GetLangId();
    const uint16_t primary = chars->GetPrimaryLanguage();
    ReleaseAndClear(&chars);
    if (primary != kPrimaryRussian) return VELT_E_LANGUAGE;
    if (size < VELT_TRIG_TABLE_SIZE) return VELT_E_DAMAGED_SECTION;
    // Converts in place, after the size test because it touches the full table length.
    ConvertTrigBitOrder(block_);
    boundary_ = VELT_3GRAM_NOT_CHECKED;
    codeCount_ = VELT_TRIG_CODE_COUNT;
    bitCount_ = Cube(VELT_TRIG_CODE_COUNT);
    tableB_ = block_;
    tableBLength_ = VELT_TRIG_TABLE_SIZE;
    alphabet_ = kVeltTrigLetters;
    langId_ = langId;
    return VELT_OK;
}

tagVELTErrorCode CVELT_Factory3Gram::Unload() {
    Drop();
    return VELT_OK;
}

CVELT_IUnknown* CVELT_Factory3Gram::CreateObject(CVELT_IUnknown* outer, uint64_t kind) {
    return NewObjectOfKind<CVELT_3Gram>(outer, kind, VELT_CID_TRIGRAM);
}

// Moves the loaded section into the model. The factory is empty afterwards, so another Bind finds
// section data only after a new Load. On an error the model stays partly filled, but it already
// owns the block and tables and frees them in Clear.
tagVELTErrorCode CVELT_Factory3Gram::Bind(uint64_t kind, CVELT_IUnknown* object) {
    // Only CreateObject's own kind is a CVELT_3Gram.
    if (kind != VELT_CID_TRIGRAM || !object) return VELT_E_BAD_ARGUMENT;
    auto* model = static_cast<CVELT_3Gram*>(object);
    model->Clear();
    model->langId_ = langId_;
    model->version_ = version_;
    model->extraText_ = extraText_;
    model->extraLength_ = extraLength_;
    model->bitCount_ = bitCount_;
    model->codeCount_ = codeCount_;
    // Rounded up to whole bytes: 35937 bits take 4493. The 64-bit sum cannot wrap.
    model->tableSize_ = (static_cast<uint64_t>(bitCount_) + 7) / 8;
    model->boundary_ = boundary_;
    // The places found by Load lie in the block, which is the model's from here on; the factory
    // keeps nothing that points into it.
    const uint8_t* const sources[2] = {tableA_, tableB_};
    // Pointers and lengths are copied out first because Drop clears the factory's own.
    const uint32_t lengths[2] = {tableALength_, tableBLength_};
    const char* const alphabet = alphabet_;
    const bool coded = version_ >= VELT_3GRAM_VERSION_CODED;
    model->block_ = block_;
    // Must be null before Drop, which would otherwise free the block the model has just received.
    block_ = nullptr;
    Drop();

    const auto tableSize = static_cast<uint32_t>(model->tableSize_);
    uint8_t** const tables[2] = {&model->positionTable_, &model->wordTable_};
    for (int t = 0; t < 2; ++t) {
        if (!sources[t]) continue;
        *tables[t] = new (std::nothrow) uint8_t[tableSize ? tableSize : 1];
        if (!*tables[t]) return VELT_E_OUT_OF_MEMORY;
        if (coded) {
            const tagVELTErrorCode decoded =
                Decode3GramTable(sources[t], lengths[t], *tables[t], tableSize);
            if (decoded != VELT_OK) return decoded;
        } else {
            // A plain table has to fill its space exactly; a gap before the next part counts as
            // damage.
            if (lengths[t] != tableSize) return VELT_E_DAMAGED_SECTION;
            std::memcpy(*tables[t], sources[t], tableSize);
        }
    }

    if (alphabet) {
        const size_t length = strnlen(alphabet, VELT_3GRAM_MAX_CODES);
        if (length > VELT_3GRAM_MAX_LETTERS) return VELT_E_BAD_ARGUMENT;
        std::memcpy(model->alphabet_, alphabet, length);
    } else {
        // Without a stored alphabet the letters and language come from the character class. This
        // also serves a model built from nothing.
        CVELT_IChar* chars = nullptr;
        const tagVELTErrorCode found = QueryCharClass(this, &chars);
        if (found != VELT_OK) return found;
        char letters[VELT_3GRAM_MAX_CODES] = {};
        uint32_t room = sizeof letters;
        const tagVELTErrorCode got = chars->GetAlphabet(letters, &room, 1);
        model->langId_ = chars->GetLangId();
        ReleaseAndClear(&chars);
        // An alphabet that overflows the buffer gets the same answer as one with too many letters.
        if (got == VELT_E_BUFFER_TOO_SMALL) return VELT_E_BAD_ARGUMENT;
        if (got != VELT_OK) return got;
        const size_t length = strnlen(letters, VELT_3GRAM_MAX_CODES);
        if (length > VELT_3GRAM_MAX_LETTERS) return VELT_E_BAD_ARGUMENT;
        std::memcpy(model->alphabet_, letters, length);
        // N counts the boundary code of a "3GRAM" model.
        const auto n = static_cast<uint32_t>(length + (model->boundary_ == 0 ? 1 : 0));
        // Tables from the section were made for the section's code count.
        if ((sources[0] || sources[1]) && n != model->codeCount_) return VELT_E_DAMAGED_SECTION;
        // The counts follow the alphabet just read: 26 letters and the boundary make 27 codes,
        // 19683 bits and 2461 bytes. ResetTable later allocates by this size.
        model->codeCount_ = static_cast<uint16_t>(n);
        model->bitCount_ = Cube(n);
        model->tableSize_ = (static_cast<uint64_t>(model->bitCount_) + 7) / 8;
    }
    // Comes last because it needs the final alphabet and boundary.
    model->BuildLetterMap();
    return VELT_OK;
}

tagVELTErrorCode CreateFactory3Gram(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                    CVELT_IUnknown* source) {
    return NewFactory<CVELT_Factory3Gram>(outer, out, source);
}
