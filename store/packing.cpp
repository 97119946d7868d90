#include "store/packing.h"

#include <cstring>
#include <type_traits>

#include "base/componentids.h"
#include "morph/article_compare.h"
#include "store/charclass/charclass.h"
#include "store/packruscompact.h"

namespace {

// Layouts of the class group.
constexpr int kLayoutCounted = 5;  // count byte, then the numbers
constexpr int kLayoutHighBits = 6; // count byte, bit-7 bytes, then the low bits
constexpr int kLayoutTwoZeros = 7; // two further numbers, both 0

// Layouts 0 to 4 carry that many further numbers directly.
constexpr int kDirectLayouts = 4;
// Further numbers whose bit 7 goes into the first bit-7 byte of layout 6.
constexpr int kFirstHighByteNumbers = 7;

// The scratch sizes of Verify: a block of 128 bytes inside 144 (so a reader that ran on would
// meet 0xFF, which starts no entry), and a value area of 16.
constexpr size_t kVerifyBlockSize = 144;
constexpr uint16_t kVerifyBlockLength = 128;
constexpr uint16_t kVerifyAreaSize = 16;

// Value records: a list form covers at most 127 entries, each value takes 4 bytes.
constexpr int kMaxListEntries = 127;
constexpr size_t kValueSize = 4;
constexpr size_t kSingleRecordSize = 1 + kValueSize;
constexpr size_t kWordCountSize = 2;

uint8_t* BlockEnd(const tagPackCursor* cursor) {
    return cursor->blockStart + cursor->blockLength;
}

// Bytes left from the position to the block's end; 0 for a position outside the block.
size_t BytesLeft(const tagPackCursor* cursor) {
    if (cursor->position < cursor->blockStart) return 0;
    const uint8_t* end = BlockEnd(cursor);
    return cursor->position < end ? static_cast<size_t>(end - cursor->position) : 0;
}

void ResetCursor(tagPackCursor* cursor, uint8_t* block, uint16_t length) {
    cursor->previousWord[0] = '\0';
    cursor->blockStart = block;
    cursor->position = block;
    cursor->blockLength = length;
    cursor->valueArea = nullptr;
    cursor->valueLength = 0;
    cursor->valueCapacity = 0;
    cursor->wordNumber = 0;
    cursor->entryNumber = 0;
    cursor->state = VELT_PACK_STATE_BEGUN;
}

// The entry counter stops at its top rather than wrapping round to entry 0: past 127 entries a
// word has no values, and a wrapped counter would give a later entry the value of an earlier.
void CountEntry(tagPackCursor* cursor) {
    if (cursor->entryNumber != UINT8_MAX) ++cursor->entryNumber;
}

// The first byte at or after `in` that is not a class-group byte (below 0x80), or the end.
// Eight bytes at a time below `wide` (the last place eight bytes fit, or the block's start when
// they never do): a word's entries take several.
const uint8_t* SkipClassBytes(const uint8_t* in, const uint8_t* wide, const uint8_t* end) {
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    constexpr uint64_t kHighBits = 0x8080808080808080u;
    for (; in < wide; in += 8) {
        uint64_t bytes;
        memcpy(&bytes, in, sizeof bytes);
        const uint64_t high = bytes & kHighBits;
        if (high != 0) return in + (static_cast<unsigned>(__builtin_ctzll(high)) >> 3);
    }
#else
    (void)wide;
#endif
    while (in < end && *in < VELT_PACK_PREFIX)
        ++in;
    return in;
}

void ClearPrefix(_VELT_Article* article) {
    article->prefix[0] = '\0';
    article->prefixLength = 0;
    article->prefixKept = 0;
}

// The word text of an article as the packer sees it: its length, or 64 when it has no
// terminator within its field.
size_t WordLength(const _VELT_Article* article) {
    return strnlen(article->word, sizeof article->word);
}

int16_t ReadWordCount(const uint8_t* area) {
    return static_cast<int16_t>(static_cast<uint16_t>(area[0] | (area[1] << 8)));
}

size_t BitmapSize(int32_t wordCount) {
    return static_cast<size_t>((wordCount + 7) / 8);
}

bool WordFlagged(const uint8_t* area, uint32_t word) {
    return (area[kWordCountSize + (word - 1) / 8] >> ((word - 1) % 8)) & 1;
}

// Size of the value record at the offset when it lies wholly before the limit, else 0.
size_t RecordSize(const uint8_t* area, size_t at, size_t limit) {
    if (at >= limit) return 0;
    const uint8_t head = area[at];
    size_t size = kSingleRecordSize;
    if (head < VELT_PACK_SINGLE_VALUE) {
        const size_t flags = head;
        if (at + 1 + flags > limit) return 0;
        size_t flagged = 0;
        for (size_t k = 0; k < flags; ++k)
            flagged += area[at + 1 + k] != 0;
        size = 1 + flags + kValueSize * flagged;
    }
    return at + size <= limit ? size : 0;
}

// Offset of the record of a flagged word: past the records of the flagged words before it.
// False when one of them does not lie before the limit.
bool FindRecord(const uint8_t* area, size_t recordsStart, size_t limit, uint32_t word, size_t* at) {
    size_t offset = recordsStart;
    for (uint32_t w = 1; w < word; ++w) {
        if (!WordFlagged(area, w)) continue;
        const size_t size = RecordSize(area, offset, limit);
        if (size == 0) return false;
        offset += size;
    }
    *at = offset;
    return true;
}

void StoreValue(uint8_t* at, int32_t value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    at[0] = static_cast<uint8_t>(bits >> 24);
    at[1] = static_cast<uint8_t>(bits >> 16);
    at[2] = static_cast<uint8_t>(bits >> 8);
    at[3] = static_cast<uint8_t>(bits);
}

int32_t LoadValue(const uint8_t* at) {
    return static_cast<int32_t>((static_cast<uint32_t>(at[0]) << 24) |
                                (static_cast<uint32_t>(at[1]) << 16) |
                                (static_cast<uint32_t>(at[2]) << 8) | at[3]);
}

// The West European letter table: internal letter -> packed byte, and back.
struct EuroTables {
    uint8_t pack[256];
    uint8_t unpack[256];

    constexpr void Set(uint8_t letter, uint8_t packed) {
        pack[letter] = packed;
        unpack[packed] = letter;
    }

    constexpr EuroTables() : pack(), unpack() {
        for (int i = 0; i < 256; ++i) {
            pack[i] = VELT_PACK_NO_LETTER;
            unpack[i] = 0;
        }
        for (int c = 'a'; c <= 'z'; ++c)
            Set(static_cast<uint8_t>(c), static_cast<uint8_t>(c + 0x80));
        Set('\'', 0xA7);
        Set('-', 0xAD);
        Set('<', 0xBC);
        Set('>', 0xBE);
        // The small letters from 0xE1 up would meet the packed ASCII letters: they move down
        // into the places of capitals, which are not stored.
        constexpr uint8_t kMoved[][2] = {{0xE3, 0xB0}, {0xE5, 0xB2}, {0xE7, 0xB4}, {0xE9, 0xB6},
                                         {0xEB, 0xB8}, {0xED, 0xBA}, {0xEF, 0xC0}, {0xF1, 0xC2}};
        for (const auto& m : kMoved)
            Set(m[0], m[1]);
        constexpr uint8_t kSame[] = {0xB1, 0xB3, 0xB5, 0xB7, 0xB9, 0xBB, 0xBD, 0xBF, 0xC1,
                                     0xC3, 0xC4, 0xC7, 0xC9, 0xCA, 0xCD, 0xCF, 0xD0, 0xD1,
                                     0xD3, 0xD5, 0xD7, 0xD9, 0xDB, 0xDF, 0xE0};
        for (uint8_t s : kSame)
            Set(s, s);
        pack[0] = 0;
        unpack[0] = 0;
    }
};

constexpr EuroTables kEuro;

// The scan of Find over the format's own word parts, which are front-coded. It keeps the length
// `common` of the common prefix of the held word and the sought one. A word part sharing more
// letters than that differs from the sought word where the held word does, so it is neither
// compared nor decoded: its letters are only counted (and checked as ReadWord checks them),
// and its place is kept in a run. One sharing fewer is compared from its shared letters on.
// The held word is written once, on the way out: the sought word up to `common`, then the
// runs. The cursor ends as the entry-by-entry scan leaves it (the held word, the position, the
// counters and the state), damage included.
// kDense: every byte above 0x80 is a letter, so a run ends at the first byte that is not above.
// kTerminated: the block ends with a class-group byte, so no run reaches the block's end.
// kOrdered: the block is in byte order of its words, and a greater word ends the search.
template <bool kDense, bool kTerminated, bool kOrdered>
tagVELTErrorCode ScanPlain(tagPackCursor* cursor, const char* word, const uint8_t* decode) {
    char* held = cursor->previousWord;
    constexpr size_t kHeld = sizeof cursor->previousWord; // 64: one more than a word may have
    const uint8_t* start = cursor->blockStart;
    const uint8_t* end = start + cursor->blockLength;
    const uint8_t* wide = cursor->blockLength >= 8 ? end - 7 : start;
    const uint8_t* in = cursor->position;
    uint16_t wordNumber = cursor->wordNumber;
    uint8_t entryNumber = cursor->entryNumber;
    int32_t state = cursor->state;

    // The held word is mostly empty here (a segment's walk has just begun): no call for its
    // length.
    size_t heldLength = 0;
    while (heldLength < kHeld - 1 && held[heldLength] != '\0')
        ++heldLength;
    size_t common = 0;
    while (common < heldLength && held[common] == word[common])
        ++common;
    // The held word's letter at `common`, 0 where it ends there.
    uint8_t differing = common == heldLength ? 0 : static_cast<uint8_t>(held[common]);
    // The runs of letters of the word parts passed over since the held word was last written, in
    // the order read: run r gives the held word's letters from runFrom[r] (up to the next run's
    // runFrom) out of runRaw[r]. Each letter of the held word is that of the last run reaching
    // it, the letters before `common` are the sought word's, and the letters no run reaches
    // (before every run's runFrom) are still those in the cursor.
    uint8_t runFrom[kHeld];
    const uint8_t* runRaw[kHeld];
    size_t runCount = 0;

    auto isLetter = [&](const uint8_t* at) {
        return (kTerminated || at < end) && *at > VELT_PACK_PREFIX && (kDense || decode[*at] != 0);
    };
    // The held word of `length` letters into the cursor: from the last run back, each run gives
    // the letters below those of the runs after it.
    auto writeHeld = [&](size_t length) {
        const size_t known = common < length ? common : length;
        held[length] = '\0';
        size_t to = length;
        for (size_t r = runCount; r-- > 0 && to > known;) {
            const size_t from = runFrom[r];
            for (size_t at = from > known ? from : known; at < to; ++at)
                held[at] = static_cast<char>(decode[runRaw[r][at - from]]);
            if (from < to) to = from;
        }
        memcpy(held, word, known);
    };
    // The held word (when a word part was read), the counters and the position into the cursor.
    auto leave = [&](tagVELTErrorCode answer, size_t length) {
        if (runCount > 0) writeHeld(length);
        cursor->position = const_cast<uint8_t*>(in);
        cursor->wordNumber = wordNumber;
        cursor->entryNumber = entryNumber;
        cursor->state = state;
        return answer;
    };

    // The held word against the sought one, from their first difference: true when the search
    // ends there with `answer`.
    tagVELTErrorCode answer = VELT_OK;
    auto decided = [&] {
        if (common == heldLength && word[common] == '\0') {
            answer = VELT_OK; // the cursor stands on the entry's class group
            return true;
        }
        answer = VELT_E_NO_INFORMATION;
        return kOrdered && differing > static_cast<uint8_t>(word[common]);
    };
    // The shared count of the word part at `in`, none at the block's start; false when the held
    // word does not have that many letters.
    size_t shared = 0;
    auto readShared = [&] {
        shared = *in++ & 0x7F;
        if (shared <= heldLength) return true;
        held[0] = '\0';
        runCount = 0;
        return false;
    };

    // The first entry may be one more of the held word's (the cursor stands inside its entries):
    // it is compared and its entries are skipped, as SkipEntries and CountEntry do.
    if (*in < VELT_PACK_PREFIX || state == VELT_PACK_STATE_WORD) {
        if (wordNumber == 0) return leave(VELT_E_NOT_AVAILABLE, heldLength);
        if (decided()) return leave(answer, heldLength);
        state = VELT_PACK_STATE_CLASSES;
        in = SkipClassBytes(in, wide, end);
        if (entryNumber != UINT8_MAX) ++entryNumber;
        if (in >= end) return leave(VELT_E_NO_INFORMATION, heldLength);
    }
    // From here on the cursor stands on a word part, which begins the block or has a prefix byte.
    if (in != start && !readShared()) return leave(VELT_E_NOT_AVAILABLE, 0);
    for (;;) {
        state = VELT_PACK_STATE_WORD;
        const uint8_t* letters = in;
        size_t run = 0;
        if (shared <= common) {
            // The word is the sought one up to its shared letters: compared from there.
            const char* sought = word + shared;
            while (isLetter(letters + run) &&
                   decode[letters[run]] == static_cast<uint8_t>(sought[run]))
                ++run;
            common = shared + run;
            runCount = 0;
            differing = isLetter(letters + run) ? decode[letters[run]] : 0;
        } else if (runCount == kHeld) {
            // No room for another run: the held word is written, and the runs begin again.
            writeHeld(heldLength);
            runCount = 0;
        }
        runFrom[runCount] = static_cast<uint8_t>(shared);
        runRaw[runCount++] = letters;
        while (isLetter(letters + run))
            ++run;
        const size_t count = shared + run;
        if (count == 0 || count > VELT_PACK_MAX_LETTERS) {
            // ReadWord stops after one letter more than a word may have.
            const size_t read = count > kHeld ? kHeld - shared : run;
            in = letters + read;
            return leave(VELT_E_NOT_AVAILABLE,
                         count > VELT_PACK_MAX_LETTERS ? VELT_PACK_MAX_LETTERS : count);
        }
        in = letters + run;
        // A dense run ends at a byte that is no letter or at the block's end.
        if (!kDense && in<end&& * in> VELT_PACK_PREFIX) return leave(VELT_E_NOT_AVAILABLE, count);
        heldLength = count;
        ++wordNumber;
        entryNumber = 0;
        if (decided()) return leave(answer, heldLength);
        // The remaining entries of the word, as SkipEntries and CountEntry: the word's first
        // entry counted.
        state = VELT_PACK_STATE_CLASSES;
        in = SkipClassBytes(in, wide, end);
        entryNumber = 1;
        if (in >= end) return leave(VELT_E_NO_INFORMATION, heldLength);
        // A word part follows, after the letters just read.
        if (!readShared()) return leave(VELT_E_NOT_AVAILABLE, 0);
    }
}

} // namespace

// ---- letter codings ------------------------------------------------------------------------

uint8_t EncodeLetterCyr(uint8_t letter) {
    if (letter >= 'a' && letter <= 'z') return static_cast<uint8_t>(letter + 32);
    if (letter == '\'') return 0x9B;
    if (letter == '-') return 0x9C;
    if (letter >= 0x80) return letter;
    return VELT_PACK_NO_LETTER;
}

uint8_t DecodeLetterCyr(uint8_t byte) {
    if (byte >= 0x81 && byte <= 0x9A) return static_cast<uint8_t>(byte - 32);
    if (byte == 0x9B) return '\'';
    if (byte == 0x9C) return '-';
    return byte;
}

uint8_t EncodeLetterEuro(uint8_t letter) {
    return kEuro.pack[letter];
}

uint8_t DecodeLetterEuro(uint8_t byte) {
    return byte < 0x80 ? 0 : kEuro.unpack[byte];
}

// ---- packers -------------------------------------------------------------------------------

tagVELTErrorCode CVELT_Pack::QueryInterface(VELT_IID id, void** out) {
    return AnswerOwnQuery(static_cast<CVELT_IPack*>(this), id, out, VELT_CID_PACKER);
}

tagVELTErrorCode CVELT_Pack::Begin(tagPackCursor* cursor, uint8_t* block, uint16_t size) {
    if (!cursor || !block) return VELT_E_BAD_ARGUMENT;
    ResetCursor(cursor, block, size);
    return VELT_OK;
}

tagVELTErrorCode CVELT_Pack::SetValueArea(tagPackCursor* cursor, uint8_t* area, uint16_t capacity,
                                          int16_t wordCount) {
    if (!cursor || !area || wordCount < 0) return VELT_E_BAD_ARGUMENT;
    const size_t header = kWordCountSize + BitmapSize(wordCount);
    if (header > capacity) return VELT_E_VALUE_AREA;
    const uint16_t count = static_cast<uint16_t>(wordCount);
    area[0] = static_cast<uint8_t>(count);
    area[1] = static_cast<uint8_t>(count >> 8);
    // PutValue reads the bitmap to tell a word's first record from a later one.
    memset(area + kWordCountSize, 0, header - kWordCountSize);
    cursor->valueArea = area;
    cursor->valueCapacity = capacity;
    cursor->valueLength = static_cast<uint16_t>(header);
    return VELT_OK;
}

tagVELTErrorCode CVELT_Pack::Verify(CVELT_IUnPack* unpacker, const _VELT_Article* articles,
                                    int32_t count) {
    if (!unpacker || count < 0 || (count > 0 && !articles)) return VELT_E_BAD_ARGUMENT;
    const bool values = mode_ == VELT_PACK_MODE_VALUES;
    int32_t unpackerMode = 0;
    // GetMode fails only without an out pointer, SetMode never.
    (void)unpacker->GetMode(&unpackerMode);
    (void)unpacker->SetMode(values ? VELT_PACK_MODE_VALUES : 0);

    bool passed = true;
    for (int32_t i = 0; i < count && passed; ++i) {
        uint8_t block[kVerifyBlockSize];
        uint8_t area[kVerifyAreaSize] = {};
        memset(block, 0xFF, sizeof block);
        // Put clears the class positions after the count; the caller's article stays as it is.
        _VELT_Article copy = articles[i];
        tagPackCursor writer;
        tagVELTErrorCode result = Begin(&writer, block, kVerifyBlockLength);
        if (result == VELT_OK && values) result = SetValueArea(&writer, area, sizeof area, 1);
        if (result == VELT_OK) result = Put(&writer, &copy);

        _VELT_Article unpacked = {};
        tagPackCursor reader;
        if (result == VELT_OK) result = unpacker->Begin(&reader, block, kVerifyBlockLength);
        if (result == VELT_OK && values)
            result = unpacker->SetValueArea(&reader, area, sizeof area);
        if (result == VELT_OK) result = unpacker->Next(&reader, &unpacked);
        passed = result == VELT_OK && IsSameArticle(&articles[i], &unpacked);
    }

    // The unpacker is usually the language object's own, shared with every vocabulary.
    (void)unpacker->SetMode(unpackerMode);
    return passed ? VELT_OK : VELT_E_PACKING;
}

tagVELTErrorCode CVELT_Pack::SetMode(int32_t mode) {
    mode_ = mode;
    return VELT_OK;
}

tagVELTErrorCode CVELT_Pack::GetMode(int32_t* mode) {
    if (!mode) return VELT_E_BAD_ARGUMENT;
    *mode = mode_;
    return VELT_OK;
}

tagVELTErrorCode CVELT_PackMain::Put(tagPackCursor* cursor, _VELT_Article* article) {
    if (!cursor || !article || !cursor->blockStart) return VELT_E_BAD_ARGUMENT;
    if (BytesLeft(cursor) < VELT_PACK_PUT_ROOM) return VELT_E_OUT_OF_MEMORY;
    // Every entry needs a word: the first one of a block always carries its word part.
    if (WordLength(article) == 0) return VELT_E_NOT_AVAILABLE;
    if (strncmp(article->word, cursor->previousWord, sizeof article->word) != 0) {
        if (!PutWord(cursor, article)) return VELT_E_NOT_AVAILABLE;
        ++cursor->wordNumber;
        cursor->entryNumber = 0;
    }
    if (!PutClasses(cursor, article)) return VELT_E_NOT_AVAILABLE;
    CountEntry(cursor);
    if (mode_ == VELT_PACK_MODE_VALUES && !PutValue(cursor, article)) return VELT_E_VALUE_AREA;
    return VELT_OK;
}

int32_t CVELT_PackMain::PutWord(tagPackCursor* cursor, _VELT_Article* article) {
    if (!cursor || !article || !cursor->blockStart) return 0;
    const size_t length = WordLength(article);
    if (length == 0 || length > VELT_PACK_MAX_LETTERS) return 0;
    const char* word = article->word;
    const bool first = cursor->position == cursor->blockStart;

    size_t shared = 0;
    if (!first)
        while (shared < length && cursor->previousWord[shared] != '\0' &&
               cursor->previousWord[shared] == word[shared])
            ++shared;
    // A letter coded to 0x80 or below would end the word part early and be read as a class
    // group: such a word cannot be stored at all.
    for (size_t i = shared; i < length; ++i)
        if (EncodeLetter(static_cast<uint8_t>(word[i])) <= VELT_PACK_NO_LETTER) return 0;
    if ((first ? 0 : 1) + (length - shared) > BytesLeft(cursor)) return 0;

    if (!first) *cursor->position++ = static_cast<uint8_t>(VELT_PACK_PREFIX | shared);
    for (size_t i = shared; i < length; ++i) {
        cursor->previousWord[i] = word[i];
        *cursor->position++ = EncodeLetter(static_cast<uint8_t>(word[i]));
    }
    cursor->previousWord[length] = '\0';
    cursor->state = VELT_PACK_STATE_WORD;
    return 1;
}

int32_t CVELT_PackMain::PutClasses(tagPackCursor* cursor, _VELT_Article* article) {
    if (!cursor || !article || !cursor->blockStart) return 0;
    const int count = article->classCount;
    if (count < 1 || count > VELT_PACK_MAX_CLASSES) return 0;
    for (int i = count; i < VELT_ARTICLE_MAX_CLASSES; ++i)
        article->classes[i] = 0;
    const int16_t* classes = article->classes;
    if (classes[0] < 0 || classes[0] > VELT_PACK_MAX_FIRST_CLASS) return 0;
    const int further = count - 1;
    bool high = false;
    for (int j = 1; j <= further; ++j) {
        if (classes[j] < 0 || classes[j] > VELT_PACK_MAX_FURTHER_CLASS) return 0;
        high = high || classes[j] >= 0x80;
    }

    int layout;
    size_t size = 2;
    if (further == 2 && classes[1] == 0 && classes[2] == 0) {
        layout = kLayoutTwoZeros;
    } else if (high) {
        layout = kLayoutHighBits;
        size += 2 + (further > kFirstHighByteNumbers ? 1 : 0) + further;
    } else if (further <= kDirectLayouts) {
        layout = further;
        size += further;
    } else {
        layout = kLayoutCounted;
        size += 1 + further;
    }
    if (size > BytesLeft(cursor)) return 0;

    uint8_t* out = cursor->position;
    out[0] = static_cast<uint8_t>(classes[0] & 0x7F);
    out[1] = static_cast<uint8_t>(((classes[0] >> 7) & 0x0F) | (layout << 4));
    size_t at = 2;
    if (layout == kLayoutHighBits) {
        out[at++] = static_cast<uint8_t>(further);
        uint8_t bits[2] = {0, 0};
        for (int j = 1; j <= further; ++j)
            if (classes[j] & 0x80) bits[(j - 1) / kFirstHighByteNumbers] |= 1 << ((j - 1) % 7);
        out[at++] = bits[0];
        if (further > kFirstHighByteNumbers) out[at++] = bits[1];
        for (int j = 1; j <= further; ++j)
            out[at++] = static_cast<uint8_t>(classes[j] & 0x7F);
    } else if (layout != kLayoutTwoZeros) {
        if (layout == kLayoutCounted) out[at++] = static_cast<uint8_t>(further);
        for (int j = 1; j <= further; ++j)
            out[at++] = static_cast<uint8_t>(classes[j]);
    }
    cursor->position += size;
    cursor->state = VELT_PACK_STATE_CLASSES;
    return 1;
}

int32_t CVELT_PackMain::PutValue(tagPackCursor* cursor, _VELT_Article* article) {
    if (!cursor || !article) return 0;
    uint8_t* area = cursor->valueArea;
    const size_t used = cursor->valueLength;
    const size_t capacity = cursor->valueCapacity;
    if (!area || used >= capacity) return 0;
    if (article->addInfoIndex == VELT_PACK_NO_VALUE) return 1;

    const int32_t wordCount = ReadWordCount(area);
    const uint32_t word = cursor->wordNumber;
    const int entry = cursor->entryNumber;
    if (word < 1 || static_cast<int32_t>(word) > wordCount) return 0;
    if (entry < 1 || entry > kMaxListEntries) return 0;
    const size_t recordsStart = kWordCountSize + BitmapSize(wordCount);
    if (recordsStart > used) return 0;

    uint8_t& bitmapByte = area[kWordCountSize + (word - 1) / 8];
    const uint8_t bit = static_cast<uint8_t>(1 << ((word - 1) % 8));
    if (!(bitmapByte & bit)) {
        const size_t size = entry == 1 ? kSingleRecordSize : 1 + entry + kValueSize;
        if (used + size > capacity) return 0;
        bitmapByte |= bit;
        uint8_t* record = area + used;
        if (entry == 1) {
            record[0] = VELT_PACK_SINGLE_VALUE;
        } else {
            record[0] = static_cast<uint8_t>(entry);
            memset(record + 1, 0, entry - 1);
            record[entry] = 1;
        }
        StoreValue(record + size - kValueSize, article->addInfoIndex);
        cursor->valueLength = static_cast<uint16_t>(used + size);
        return 1;
    }

    // The word already has a record; being the current word it is the last one, ending the
    // bytes used. It grows to cover the current entry.
    size_t at = 0;
    if (!FindRecord(area, recordsStart, used, word, &at)) return 0;
    const size_t size = RecordSize(area, at, used);
    if (size == 0 || at + size != used) return 0;
    uint8_t* record = area + at;
    const bool single = record[0] >= VELT_PACK_SINGLE_VALUE;
    const int covered = single ? 1 : record[0];
    if (entry <= covered) return 0; // the entry already has its place
    // A single form becomes a list whose first flag is set, so all its entry's flags are new.
    const size_t added = single ? entry : entry - covered;
    if (used + added + kValueSize > capacity) return 0;

    const size_t oldFlags = single ? 0 : covered;
    const size_t values = size - 1 - oldFlags;
    memmove(record + 1 + entry, record + 1 + oldFlags, values);
    if (single) record[1] = 1;
    for (int k = (single ? 2 : covered + 1); k < entry; ++k)
        record[k] = 0;
    record[entry] = 1;
    record[0] = static_cast<uint8_t>(entry);
    StoreValue(record + 1 + entry + values, article->addInfoIndex);
    cursor->valueLength = static_cast<uint16_t>(used + added + kValueSize);
    return 1;
}

uint8_t CVELT_PackMain::EncodeLetter(uint8_t letter) {
    return static_cast<uint8_t>(letter | 0x80);
}

uint8_t CVELT_PackRus::EncodeLetter(uint8_t letter) {
    return EncodeLetterCyr(letter);
}

uint8_t CVELT_PackUkr::EncodeLetter(uint8_t letter) {
    return EncodeLetterCyr(letter);
}

uint8_t CVELT_PackEuro::EncodeLetter(uint8_t letter) {
    return EncodeLetterEuro(letter);
}

// ---- unpackers -----------------------------------------------------------------------------

tagVELTErrorCode CVELT_UnPack::QueryInterface(VELT_IID id, void** out) {
    return AnswerOwnQuery(static_cast<CVELT_IUnPack*>(this), id, out, VELT_CID_UNPACKER);
}

tagVELTErrorCode CVELT_UnPack::Begin(tagPackCursor* cursor, const uint8_t* block, uint16_t length) {
    if (!cursor || !block) return VELT_E_BAD_ARGUMENT;
    // The cursor type serves writers too; an unpacker only reads through it.
    ResetCursor(cursor, const_cast<uint8_t*>(block), length);
    return VELT_OK;
}

tagVELTErrorCode CVELT_UnPack::SetValueArea(tagPackCursor* cursor, const uint8_t* area,
                                            uint16_t length) {
    if (!cursor || !area) return VELT_E_BAD_ARGUMENT;
    cursor->valueArea = const_cast<uint8_t*>(area);
    cursor->valueLength = length;
    return VELT_OK;
}

tagVELTErrorCode CVELT_UnPack::Find(tagPackCursor* cursor, const char* word, CVELT_IChar* chars,
                                    uint32_t flags) {
    if (!cursor || !word || !chars) return VELT_E_BAD_ARGUMENT;
    for (;;) {
        // A match puts the whole cursor back, so the next Next reads the entry exactly as this
        // one did (word number and entry number included).
        const tagPackCursor before = *cursor;
        _VELT_Article article = {};
        const tagVELTErrorCode result = Next(cursor, &article);
        if (result == VELT_E_END_OF_DATA) return VELT_E_NO_INFORMATION;
        if (result != VELT_OK) return result;
        char text[64];
        chars->Normalize(article.word, text, sizeof text, flags);
        const int32_t order = chars->CompareText(text, word);
        if (order == 0) {
            *cursor = before;
            return VELT_OK;
        }
        if (order > 0) return VELT_E_NO_INFORMATION;
    }
}

tagVELTErrorCode CVELT_UnPack::SetMode(int32_t mode) {
    mode_ = mode;
    return VELT_OK;
}

tagVELTErrorCode CVELT_UnPack::GetMode(int32_t* mode) {
    if (!mode) return VELT_E_BAD_ARGUMENT;
    *mode = mode_;
    return VELT_OK;
}

tagVELTErrorCode CVELT_UnPackMain::QueryInterface(VELT_IID id, void** out) {
    if (!out) return VELT_E_NO_OUTPUT;
    if (id != VELT_IID_KEY_LETTERS) return CVELT_UnPack::QueryInterface(id, out);
    tagVELTErrorCode forwarded;
    if (ForwardQuery(id, out, &forwarded)) return forwarded;
    return GiveSelf(static_cast<CVELT_IUnPack*>(this), out);
}

tagVELTErrorCode CVELT_UnPackMain::Next(tagPackCursor* cursor, _VELT_Article* article) {
    if (!cursor || !article || !cursor->blockStart) return VELT_E_BAD_ARGUMENT;
    if (BytesLeft(cursor) == 0) return VELT_E_END_OF_DATA;
    if (*cursor->position >= VELT_PACK_PREFIX && cursor->state != VELT_PACK_STATE_WORD) {
        if (!ReadWord(cursor, article)) return VELT_E_NOT_AVAILABLE;
        ++cursor->wordNumber;
        cursor->entryNumber = 0;
    } else {
        // An entry without word part before any word: the block does not begin with one.
        if (cursor->wordNumber == 0) return VELT_E_NOT_AVAILABLE;
        const size_t length = strnlen(cursor->previousWord, sizeof cursor->previousWord - 1);
        memcpy(article->word, cursor->previousWord, length);
        article->word[length] = '\0';
        article->wordLength = static_cast<uint8_t>(length);
        ClearPrefix(article);
    }
    if (!ReadClasses(cursor, article)) return VELT_E_NOT_AVAILABLE;
    CountEntry(cursor);
    article->groupIndex = -1;
    if (mode_ == VELT_PACK_MODE_VALUES) {
        if (!ReadValue(cursor, article)) return VELT_E_VALUE_AREA;
    } else {
        article->addInfoIndex = VELT_PACK_NO_VALUE;
    }
    return VELT_OK;
}

const uint8_t* CVELT_UnPackMain::LetterTable() {
    if (!lettersReady_) {
        lettersDense_ = true;
        for (int byte = 0; byte < 256; ++byte) {
            letters_[byte] = DecodeLetter(static_cast<uint8_t>(byte));
            if (byte > VELT_PACK_PREFIX && letters_[byte] == 0) lettersDense_ = false;
        }
        lettersReady_ = true;
    }
    return letters_;
}

int32_t CVELT_UnPackMain::DecodeKey(const uint8_t* bytes, _VELT_Article* article) {
    if (!bytes || !article) return 0;
    ClearPrefix(article);
    const uint8_t* decode = LetterTable();
    int length = 0;
    while (length < VELT_PACK_MAX_LETTERS && (bytes[length] & 0x80)) {
        const uint8_t letter = decode[bytes[length]];
        if (letter == 0) break;
        article->word[length++] = static_cast<char>(letter);
    }
    article->word[length] = '\0';
    article->wordLength = static_cast<uint8_t>(length);
    return 1;
}

tagVELTErrorCode CVELT_UnPackMain::Find(tagPackCursor* cursor, const char* word, CVELT_IChar* chars,
                                        uint32_t flags) {
    if (!cursor || !word || !cursor->blockStart) return VELT_E_BAD_ARGUMENT;
    // A byte-ordered unpacker asked without normalisation needs no character class.
    if (!(byteOrdered_ && (flags & VELT_NORM_ALL) == 0) && !chars) return VELT_E_BAD_ARGUMENT;
    // Without normalisation flags Normalize only copies (charclass.h): the stored word is
    // compared as it is, which spares a copy of every word the scan passes.
    const bool normalise = (flags & VELT_NORM_ALL) != 0;
    if (!normalise && plainParts_) return FindPlain(cursor, word);
    while (BytesLeft(cursor) > 0) {
        _VELT_Article scratch;
        const char* stored = cursor->previousWord;
        if (*cursor->position >= VELT_PACK_PREFIX && cursor->state != VELT_PACK_STATE_WORD) {
            if (!ReadWord(cursor, &scratch)) return VELT_E_NOT_AVAILABLE;
            ++cursor->wordNumber;
            cursor->entryNumber = 0;
            stored = scratch.word;
        } else if (cursor->wordNumber == 0) {
            return VELT_E_NOT_AVAILABLE;
        }
        char text[64];
        if (normalise) {
            chars->Normalize(stored, text, sizeof text, flags);
            stored = text;
        }
        const int order = strcmp(stored, word);
        if (order == 0) return VELT_OK; // the cursor stands on the entry's class group
        if (byteOrdered_ && order > 0) return VELT_E_NO_INFORMATION;
        if (!SkipEntries(cursor)) return VELT_E_NOT_AVAILABLE;
        CountEntry(cursor);
    }
    return VELT_E_NO_INFORMATION;
}

tagVELTErrorCode CVELT_UnPackMain::FindPlain(tagPackCursor* cursor, const char* word) {
    const uint8_t* decode = LetterTable();
    const uint8_t* start = cursor->blockStart;
    const uint8_t* end = BlockEnd(cursor);
    if (cursor->position < start || cursor->position >= end) return VELT_E_NO_INFORMATION;
    // The block's last byte a class-group byte: every run of letters stops inside the block.
    const bool terminated = end[-1] < VELT_PACK_PREFIX;
    if (byteOrdered_) {
        if (lettersDense_)
            return terminated ? ScanPlain<true, true, true>(cursor, word, decode)
                              : ScanPlain<true, false, true>(cursor, word, decode);
        return terminated ? ScanPlain<false, true, true>(cursor, word, decode)
                          : ScanPlain<false, false, true>(cursor, word, decode);
    }
    if (lettersDense_)
        return terminated ? ScanPlain<true, true, false>(cursor, word, decode)
                          : ScanPlain<true, false, false>(cursor, word, decode);
    return terminated ? ScanPlain<false, true, false>(cursor, word, decode)
                      : ScanPlain<false, false, false>(cursor, word, decode);
}

int32_t CVELT_UnPackMain::ReadWord(tagPackCursor* cursor, _VELT_Article* article) {
    if (!cursor || !article || BytesLeft(cursor) == 0) return 0;
    ClearPrefix(article);
    const uint8_t* end = BlockEnd(cursor);
    char* held = cursor->previousWord;
    size_t count = 0;
    if (cursor->position != cursor->blockStart) {
        const size_t shared = *cursor->position++ & 0x7F;
        // The shared letters must be letters of the previous word.
        if (shared > strnlen(held, sizeof cursor->previousWord - 1)) {
            held[0] = '\0';
            return 0;
        }
        count = shared;
    }
    cursor->state = VELT_PACK_STATE_WORD;
    // The scan runs on locals: written through `held`, the cursor's fields would be read again
    // for every letter.
    const uint8_t* decode = LetterTable();
    const uint8_t* in = cursor->position;
    while (in<end&& * in> VELT_PACK_PREFIX && count < sizeof cursor->previousWord) {
        const uint8_t letter = decode[*in];
        if (letter == 0) break; // a byte outside the letter set: damaged
        held[count++] = static_cast<char>(letter);
        ++in;
    }
    cursor->position = const_cast<uint8_t*>(in);
    const bool ended = in >= end || *in <= VELT_PACK_PREFIX;
    if (count == 0 || count > VELT_PACK_MAX_LETTERS || !ended) {
        held[count > VELT_PACK_MAX_LETTERS ? VELT_PACK_MAX_LETTERS : count] = '\0';
        return 0;
    }
    held[count] = '\0';
    memcpy(article->word, held, count + 1);
    article->wordLength = static_cast<uint8_t>(count);
    return 1;
}

int32_t CVELT_UnPackMain::ReadClasses(tagPackCursor* cursor, _VELT_Article* article) {
    if (!cursor || !article) return 0;
    cursor->state = VELT_PACK_STATE_CLASSES;
    const size_t left = BytesLeft(cursor);
    const uint8_t* in = cursor->position;
    if (left < 2) return 0;
    // Class-group bytes are below 0x80; anything else is not a group the format can hold.
    if ((in[0] | in[1]) & 0x80) return 0;
    const int layout = (in[1] >> 4) & 7;
    const int16_t first = static_cast<int16_t>(in[0] | ((in[1] & 0x0F) << 7));
    if (layout <= kDirectLayouts) {
        // Most groups: the further numbers stand as they are, and once they are checked they go
        // straight into the article.
        const size_t size = 2 + static_cast<size_t>(layout);
        if (left < size) return 0;
        uint8_t bytes = 0;
        for (int j = 0; j < layout; ++j)
            bytes |= in[2 + j];
        if (bytes & 0x80) return 0;
        article->classes[0] = first;
        for (int j = 0; j < layout; ++j)
            article->classes[1 + j] = in[2 + j];
        article->classCount = static_cast<int16_t>(layout + 1);
        cursor->position += size;
        return 1;
    }
    int16_t further[VELT_PACK_MAX_FURTHER] = {};
    int count = 0;
    size_t at = 2;
    if (layout == kLayoutTwoZeros) {
        count = 2;
    } else {
        // A count, then (layout 6) the bit-7 bytes, then the numbers.
        if (left < 3) return 0;
        count = in[at++];
        if (count > VELT_PACK_MAX_FURTHER) return 0;
        uint8_t bits[2] = {0, 0};
        if (layout == kLayoutHighBits) {
            const size_t bitBytes = count > kFirstHighByteNumbers ? 2 : 1;
            if (left < at + bitBytes) return 0;
            for (size_t b = 0; b < bitBytes; ++b) {
                if (in[at] & 0x80) return 0;
                bits[b] = in[at++];
            }
        }
        if (left < at + count) return 0;
        for (int j = 1; j <= count; ++j) {
            const uint8_t low = in[at++];
            if (low & 0x80) return 0;
            const bool high = (bits[(j - 1) / kFirstHighByteNumbers] >> ((j - 1) % 7)) & 1;
            further[j - 1] = static_cast<int16_t>(low | (high ? 0x80 : 0));
        }
    }
    article->classes[0] = first;
    for (int j = 0; j < count; ++j)
        article->classes[1 + j] = further[j];
    article->classCount = static_cast<int16_t>(count + 1);
    cursor->position += at;
    return 1;
}

int32_t CVELT_UnPackMain::ReadValue(tagPackCursor* cursor, _VELT_Article* article) {
    if (!cursor || !article) return 0;
    article->addInfoIndex = VELT_PACK_NO_VALUE;
    const uint8_t* area = cursor->valueArea;
    const size_t length = cursor->valueLength;
    if (!area || length < kWordCountSize) return 0;
    const int32_t wordCount = ReadWordCount(area);
    const uint32_t word = cursor->wordNumber;
    if (word < 1 || static_cast<int32_t>(word) > wordCount) return 0;
    if (kWordCountSize + (word - 1) / 8 >= length) return 0;
    if (!WordFlagged(area, word)) return 1;

    size_t at = 0;
    if (!FindRecord(area, kWordCountSize + BitmapSize(wordCount), length, word, &at)) return 0;
    if (RecordSize(area, at, length) == 0) return 0;
    const uint8_t* record = area + at;
    const int entry = cursor->entryNumber;
    if (record[0] >= VELT_PACK_SINGLE_VALUE) {
        if (entry == 1) article->addInfoIndex = LoadValue(record + 1);
        return 1;
    }
    const int covered = record[0];
    if (entry < 1 || entry > covered || record[entry] == 0) return 1;
    size_t before = 0;
    for (int k = 1; k < entry; ++k)
        before += record[k] != 0;
    article->addInfoIndex = LoadValue(record + 1 + covered + kValueSize * before);
    return 1;
}

int32_t CVELT_UnPackMain::SkipEntries(tagPackCursor* cursor) {
    if (!cursor) return 0;
    cursor->state = VELT_PACK_STATE_CLASSES;
    const uint8_t* end = BlockEnd(cursor);
    while (cursor->position < end && *cursor->position < VELT_PACK_PREFIX)
        ++cursor->position;
    return 1;
}

uint8_t CVELT_UnPackMain::DecodeLetter(uint8_t byte) {
    return static_cast<uint8_t>(byte & 0x7F);
}

uint8_t CVELT_UnPackRus::DecodeLetter(uint8_t byte) {
    return DecodeLetterCyr(byte);
}

uint8_t CVELT_UnPackUkr::DecodeLetter(uint8_t byte) {
    return DecodeLetterCyr(byte);
}

uint8_t CVELT_UnPackEuro::DecodeLetter(uint8_t byte) {
    return DecodeLetterEuro(byte);
}

// KeyLetters() is what DecodeKey reads through in every unpacker of the format, the special
// Russian one included: none declares a DecodeKey of its own.
static_assert(std::is_same_v<decltype(&CVELT_UnPackRus::DecodeKey),
                             int32_t (CVELT_UnPackMain::*)(const uint8_t*, _VELT_Article*)>);
static_assert(std::is_same_v<decltype(&CVELT_UnPackUkr::DecodeKey),
                             int32_t (CVELT_UnPackMain::*)(const uint8_t*, _VELT_Article*)>);
static_assert(std::is_same_v<decltype(&CVELT_UnPackEuro::DecodeKey),
                             int32_t (CVELT_UnPackMain::*)(const uint8_t*, _VELT_Article*)>);
static_assert(std::is_same_v<decltype(&CVELT_UnPackRusSpec::DecodeKey),
                             int32_t (CVELT_UnPackMain::*)(const uint8_t*, _VELT_Article*)>);

// ---- factories -----------------------------------------------------------------------------

tagVELTErrorCode CVELT_FactoryPackMain::Load() {
    return VELT_OK;
}

tagVELTErrorCode CVELT_FactoryPackMain::Unload() {
    return VELT_OK;
}

tagVELTErrorCode CVELT_FactoryPackMain::Bind(uint64_t, CVELT_IUnknown*) {
    return VELT_OK;
}

CVELT_IUnknown* CVELT_FactoryPackMain::CreateObject(CVELT_IUnknown* outer, uint64_t kind) {
    return MakePackingObject<CVELT_UnPackMain, CVELT_PackMain>(outer, kind);
}

CVELT_IUnknown* CVELT_FactoryPackRus::CreateObject(CVELT_IUnknown* outer, uint64_t kind) {
    return MakePackingObject<CVELT_UnPackRus, CVELT_PackRus>(outer, kind);
}

CVELT_IUnknown* CVELT_FactoryPackUkr::CreateObject(CVELT_IUnknown* outer, uint64_t kind) {
    return MakePackingObject<CVELT_UnPackUkr, CVELT_PackUkr>(outer, kind);
}

CVELT_IUnknown* CVELT_FactoryPackEuro::CreateObject(CVELT_IUnknown* outer, uint64_t kind) {
    return MakePackingObject<CVELT_UnPackEuro, CVELT_PackEuro>(outer, kind);
}

tagVELTErrorCode CreateFactoryPackMain(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                       CVELT_IUnknown* source) {
    return NewFactory<CVELT_FactoryPackMain>(outer, out, source);
}

tagVELTErrorCode CreateFactoryPackRus(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                      CVELT_IUnknown* source) {
    return NewFactory<CVELT_FactoryPackRus>(outer, out, source);
}

tagVELTErrorCode CreateFactoryPackUkr(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                      CVELT_IUnknown* source) {
    return NewFactory<CVELT_FactoryPackUkr>(outer, out, source);
}

tagVELTErrorCode CreateFactoryPackEuro(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                       CVELT_IUnknown* source) {
    return NewFactory<CVELT_FactoryPackEuro>(outer, out, source);
}
