/*
 * Packs each entry as a word part followed by a class record, and reads both back. A block's first
 * word is stored as raw letters; later ones give the count of letters shared with the previous
 * word, then single-letter or pair codes. Classes take a one-byte, table or long record, and the
 * encoder keeps the first candidate that the reader's own routine decodes to the wanted numbers.
 * The factory loads the tables and Bind copies them into a packer or unpacker. The cursor carries
 * the previous word and state between calls, so entries are read in the order written, word before
 * classes.
 */
#include "store/packruscompact.h"

#include <cstring>
#include <initializer_list>

#include "base/componentids.h"
#include "store/container/section.h"

namespace {

// The three kinds of record by their first byte.
constexpr uint8_t kTableForm = 0x40;     // 0x40-0x5F: a table code follows
constexpr uint8_t kLongForm = 0x60;      // 0x60-0x7F: kind (bits 2-4) and e (bits 0-1)
constexpr uint8_t kTableHighHalf = 0x10; // table form: the code is 128 or more

// Long-form kinds, each for a range of first class numbers.
enum LongKind : int {
    kLongNoun = 0,      // 0-299
    kLongAdjective = 1, // 300-479
    kLongVerb = 2,      // 600-996
    kLongShort = 3,     // 480-519 and 997-999: one byte after the head
    kLong545 = 4,
    kLong540 = 5,
    kLong550 = 6,
    kLong520 = 7,
};

// A record's numbers that the seven-bit groups begin with are the low bytes of a per-letter
// bitmap; these many of them travel in the record's fixed bytes before the groups.
constexpr int kNounGroupsFrom = 5;      // the sixth number on
constexpr int kAdjectiveGroupsFrom = 4; // the fifth number on
// The fifth (noun) or fourth (adjective) number from which groups follow.
constexpr int kNounGroupsFifth = 24;
constexpr int kAdjectiveGroupsFourth = 12;
// The bitmap bytes a packer puts into the groups.
constexpr int kGroupBytes = 4;

// The longest record: a head, four fixed bytes and the groups of a 63-letter word.
constexpr size_t kMaxRecord = 5 + 9;

uint8_t* BlockEnd(const tagPackCursor* cursor) {
    return cursor->blockStart + cursor->blockLength;
}

// Gives 0 when the position lies before the block or at or past its end, so the subtraction never
// wraps to a huge unsigned size. Callers test it before they read or copy a byte.
size_t BytesLeft(const tagPackCursor* cursor) {
    if (cursor->position < cursor->blockStart) return 0;
    const uint8_t* end = BlockEnd(cursor);
    return cursor->position < end ? static_cast<size_t>(end - cursor->position) : 0;
}

// A record reading more numbers than an article holds is damaged, as is one reading none.
int CheckedCount(int count) {
    return count >= 1 && count <= VELT_PACK_RUS_MAX_NUMBERS ? count : -1;
}

// Low byte first, put together bytewise so neither the alignment of the address nor the byte order
// of the machine matters: 2C 01 reads as 300.
uint16_t ReadU16(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

// The letters of a word that are not hyphens (the letter count the seven-bit groups go by).
int LettersWithoutHyphens(const char* word, size_t size) {
    // Both spellings of a hyphen are left out, so packer and unpacker reach the same count for a
    // word. They must agree, because this count alone decides how many group bytes a record has.
    int letters = 0;
    for (size_t i = 0; i < size && word[i] != '\0'; ++i)
        if (word[i] != '-' && static_cast<uint8_t>(word[i]) != VELT_PACK_RUS_HYPHEN_MARK) ++letters;
    return letters;
}

// A record's bytes from `at` (its first byte v already resolved from a pair), never reading at
// or past end. The numbers (16 positions, all written: zero after the count) and the count, or
// -1; *after is the byte after the record.
int DecodeRecordBytes(const tagPACKDATA_RUS& t, uint8_t v, const uint8_t* at, const uint8_t* end,
                      int letters, int16_t* n, const uint8_t** after) {
    // Positions that a form does not set stay zero, which lets the chooser compare whole arrays
    // whatever the count.
    for (int i = 0; i < VELT_PACK_RUS_MAX_NUMBERS; ++i)
        n[i] = 0;
    // Compares against what is left instead of moving the pointer first; at must not be past end
    // on entry, which both callers ensure by having at least the first byte.
    auto take = [&](size_t bytes) { return static_cast<size_t>(end - at) >= bytes; };
    int count = 0;
    // The byte itself is the index: 5 takes combinationFirsts[5] and the triple at 15 to 17. A
    // zero fourth number means a list of three.
    if (v < kTableForm) {
        n[0] = t.combinationFirsts[v];
        n[1] = t.combinationTriples[3 * v];
        n[2] = t.combinationTriples[3 * v + 1];
        n[3] = t.combinationTriples[3 * v + 2];
        count = n[3] ? 4 : 3;
    } else if (v < kLongForm) {
        if (!take(1)) return -1;
        // The head's bit 4 adds 128, so head 0x50 and byte 3 give code 131. The byte has eight
        // bits and the sum can pass the tables, hence the limit test before any lookup.
        const int j = *at++ + ((v & kTableHighHalf) ? 128 : 0);
        if (j >= VELT_PACK_RUS_TABLE_CODES) return -1;
        const int first = t.tableFirsts[j];
        const int s = v & 15;
        n[0] = static_cast<int16_t>(first);
        n[1] = t.tableSeconds[j];
        // The head's low four bits are two indexes of two bits each. Firsts below 200 use entries
        // 0 to 3 of both tables and the others entries 4 to 7: with first 250 and s = 9, the third
        // number is entry 6 and the fourth entry 5.
        if (first < 500) {
            const int h = first >= 200 ? 4 : 0;
            n[2] = t.thirdNumbers[h + (s >> 2)];
            const int e = s & 3;
            // For firsts below 200 the index 3 is an escape, not a table entry: one more byte
            // holds the fourth number in its low three bits and the fifth above them. 0x2B gives
            // fourth 3 and fifth 5.
            if (first < 200 && e == 3) {
                if (!take(1)) return -1;
                const uint8_t g = *at++;
                n[3] = g & 7;
                n[4] = g >> 3;
                count = n[4] ? 5 : 4;
            } else {
                n[3] = t.fourthNumbers[h + e];
                count = n[3] ? 4 : 3;
            }
        } else {
            // From 500 on the split is three bits and one: an index into eight third numbers, then
            // the fourth number itself, 0 or 1.
            n[2] = t.highThirdNumbers[s >> 1];
            n[3] = static_cast<int16_t>(s & 1);
            count = n[3] ? 4 : 3;
        }
    } else {
        const int kind = (v >> 2) & 7;
        const int e = v & 3;
        static constexpr uint8_t kFixedBytes[8] = {3, 3, 3, 1, 2, 3, 2, 3};
        // The fixed bytes of the kind are checked for together, so x1 to x3 need no tests of their
        // own. The optional byte and the groups are checked where they are read.
        if (!take(kFixedBytes[kind])) return -1;
        const uint8_t x1 = at[0];
        const uint8_t x2 = kFixedBytes[kind] > 1 ? at[1] : 0;
        const uint8_t x3 = kFixedBytes[kind] > 2 ? at[2] : 0;
        at += kFixedBytes[kind];
        int groupsFrom = -1;
        switch (kind) {
        case kLongNoun:
            // Bit 1 of e adds 128 to the first number, bit 0 announces a fifth. Numbers 200, 7, 4,
            // 2 are head 0x62 and bytes 72, 7, 34, since 72 + 128 = 200 and 34 = 4 * 8 + 2. A zero
            // fourth number still counts here.
            n[0] = static_cast<int16_t>(x1 + (e >= 2 ? 128 : 0));
            n[1] = x2;
            n[2] = x3 >> 3;
            n[3] = x3 & 7;
            count = 4;
            if (e & 1) {
                if (!take(1)) return -1;
                n[4] = *at++;
                count = 5;
                // The value of the fifth number doubles as the flag for groups: 23 ends the
                // record, 24 means that groups follow. The packer must apply the same limit.
                if (n[4] >= kNounGroupsFifth) groupsFrom = kNounGroupsFrom;
            }
            break;
        case kLongAdjective:
            n[0] = static_cast<int16_t>(x1 + 300);
            n[1] = x2;
            n[2] = x3 >> 2;
            // The fourth number has four bits, the lower two in x3 and the upper two in e: 13 is e
            // = 3 with 1 in x3. From 12 on, where e is 3, groups follow with the fifth number.
            n[3] = static_cast<int16_t>((x3 & 3) + 4 * e);
            count = n[3] == 0 ? 3 : 4;
            if (n[3] >= kAdjectiveGroupsFourth) groupsFrom = kAdjectiveGroupsFrom;
            break;
        case kLongVerb: {
            n[0] = static_cast<int16_t>(x1 + 128 * e + 600);
            n[1] = x2;
            n[2] = x3 >> 2;
            // m is the fourth number itself when 0 to 2, and 0 also shortens the list to three. 3
            // is an escape: the number has a byte of its own.
            const int m = x3 & 3;
            count = m == 0 ? 3 : 4;
            if (m == 3) {
                if (!take(1)) return -1;
                n[3] = *at++;
            } else {
                n[3] = static_cast<int16_t>(m);
            }
            break;
        }
        // Three ranges share this kind and e tells them apart: 0 counts from 500, 1 from 480 with
        // a third number, and the rest from 997 with a second number.
        case kLongShort:
            if (e == 0) {
                n[0] = static_cast<int16_t>(x1 + 500);
                count = 1;
            } else if (e == 1) {
                n[0] = static_cast<int16_t>((x1 >> 3) + 480);
                // The second number has no place in this layout and stays zero.
                n[2] = x1 & 7;
                count = 3;
            } else {
                n[0] = static_cast<int16_t>((x1 & 7) + 997);
                n[1] = x1 >> 3;
                count = n[1] ? 2 : 1;
            }
            break;
        case kLong545:
            n[0] = static_cast<int16_t>(e + 545);
            n[2] = x1;
            n[3] = x2;
            count = n[3] ? 4 : 3;
            break;
        case kLong540:
            n[0] = static_cast<int16_t>((x1 >> 3) + 540);
            n[1] = x2;
            n[2] = x1 & 7;
            n[3] = x3;
            count = 4;
            break;
        case kLong550:
            n[0] = static_cast<int16_t>(x1 + 550);
            // The second number has five bits, split between x2 and e: 21 is 5 in the low bits of
            // x2 and e = 2.
            n[1] = static_cast<int16_t>((x2 & 7) + 8 * e);
            n[2] = x2 >> 3;
            count = 3;
            break;
        case kLong520:
            n[0] = static_cast<int16_t>(x1 + 520);
            n[1] = x2 & 7;
            n[2] = x3;
            n[3] = x2 >> 3;
            count = n[3] ? 4 : 3;
            break;
        }
        if (groupsFrom >= 0) {
            const int got = UnpackSevenBitGroups(
                n + groupsFrom, VELT_PACK_RUS_MAX_NUMBERS - groupsFrom, &at, end, letters);
            if (got < 0) return -1;
            // Replaces the count set by the kind, since the numbers from the groups carry on
            // directly after the fixed ones.
            count = groupsFrom + got;
        }
    }
    *after = at;
    return CheckedCount(count);
}

// The record's first byte: a pair code stands for its pair's second byte. -1 for a byte that
// starts no record.
int RecordHead(const tagPACKDATA_RUS& t, uint8_t byte) {
    // Bytes below 0x80 are record heads as they stand. From there up to the first pair code lie
    // the single letters, which cannot begin a record. A pair whose second byte is a letter is
    // refused too.
    if (byte < 0x80) return byte;
    if (byte < VELT_PACK_RUS_FIRST_PAIR) return -1;
    const uint8_t second = t.pairs[2 * (byte - VELT_PACK_RUS_FIRST_PAIR) + 1];
    return second < 0x80 ? second : -1;
}

// The numbers an article's class list stands for: its count of them, zeros after.
struct Numbers {
    int16_t n[VELT_PACK_RUS_MAX_NUMBERS] = {};
};

// Compares every position and not the counts, so a list with trailing zeros matches a record that
// reads back shorter: 5, 3, 2, 0 equals 5, 3, 2.
bool SameNumbers(const int16_t* a, const int16_t* b) {
    return std::memcmp(a, b, sizeof(int16_t) * VELT_PACK_RUS_MAX_NUMBERS) == 0;
}

// Collects the candidate records in the packer's order of preference and keeps the first that
// reads back as the wanted numbers.
class RecordChooser {
public:
    RecordChooser(const tagPACKDATA_RUS& t, const int16_t* wanted, int letters)
        : t_(t), wanted_(wanted), letters_(letters) {}

    // True when this candidate is the chosen record.
    bool Try(const uint8_t* bytes, size_t length) {
        // Refuses an empty candidate, which has no first byte to decode, and one longer than the
        // chosen_ buffer.
        if (length == 0 || length > sizeof chosen_) return false;
        int16_t got[VELT_PACK_RUS_MAX_NUMBERS];
        const uint8_t* after = nullptr;
        const int count =
            DecodeRecordBytes(t_, bytes[0], bytes + 1, bytes + length, letters_, got, &after);
        // This is where values too big for their bits are caught, so the builders may cut them
        // without checks. A noun's third number 40 with fourth 0 makes 320, stored as 64, which
        // reads back as 8 and is refused. The record must also be used up exactly, or the reader
        // would stop in the wrong place.
        if (count < 0 || after != bytes + length || !SameNumbers(got, wanted_)) return false;
        std::memcpy(chosen_, bytes, length);
        chosenLength_ = length;
        return true;
    }
    bool Try(std::initializer_list<uint8_t> bytes) { return Try(bytes.begin(), bytes.size()); }

    // Meaningful only after a Try has returned true; until then the length is 0.
    const uint8_t* Chosen() const { return chosen_; }
    size_t ChosenLength() const { return chosenLength_; }

private:
    const tagPACKDATA_RUS& t_;
    // Borrowed, not copied: the tables and the wanted numbers must outlive the chooser, and all 16
    // positions of wanted must be readable.
    const int16_t* wanted_;
    int letters_;
    uint8_t chosen_[kMaxRecord] = {};
    size_t chosenLength_ = 0;
};

// Drops the bits above the eighth without a signal; the read-back in Try notices the loss.
uint8_t Byte(int value) {
    return static_cast<uint8_t>(value & 0xFF);
}

bool TryShortForm(RecordChooser& chooser) {
    // The code is the whole record, so each one is simply decoded and compared. Where two codes
    // stand for the same numbers, the lower one wins.
    for (int i = 0; i < VELT_PACK_RUS_SHORT_CODES; ++i)
        if (chooser.Try({static_cast<uint8_t>(i)})) return true;
    return false;
}

bool TryTableForm(const tagPACKDATA_RUS& t, const int16_t* n, RecordChooser& chooser) {
    const int first = n[0];
    for (int j = 0; j < VELT_PACK_RUS_TABLE_CODES; ++j) {
        // Several codes may share the same first and second number, so the search goes on after a
        // match whose third or fourth number cannot be expressed.
        if (t.tableFirsts[j] != first || t.tableSeconds[j] != n[1]) continue;
        // Codes from 128 on set bit 4 of the head and keep their low seven bits in the next byte:
        // code 131 becomes head 0x50 and byte 3, before the index bits are added.
        const uint8_t head = static_cast<uint8_t>(kTableForm | (j >= 128 ? kTableHighHalf : 0));
        const uint8_t code = static_cast<uint8_t>(j & 0x7F);
        if (first >= 500) {
            for (int a = 0; a < 8; ++a) {
                if (t.highThirdNumbers[a] != n[2] || (n[3] != 0 && n[3] != 1)) continue;
                if (chooser.Try({static_cast<uint8_t>(head | (a * 2 + n[3])), code})) return true;
            }
            continue;
        }
        const int h = first >= 200 ? 4 : 0;
        for (int a = 0; a < 4; ++a) {
            if (t.thirdNumbers[h + a] != n[2]) continue;
            // Index 3 is left out below 200 because the reader takes it as the sign of an extra
            // byte, not as a fourth number from the table.
            const int options = first < 200 ? 3 : 4;
            for (int e = 0; e < options; ++e)
                if (t.fourthNumbers[h + e] == n[3] &&
                    chooser.Try({static_cast<uint8_t>(head | (a * 4 + e)), code}))
                    return true;
            // Tried after the table indexes, so the extra byte is spent only when they fail. With
            // at most 7 and 15 the byte is at most 7 + 8 * 15 = 127.
            if (first < 200 && n[3] >= 0 && n[3] <= 7 && n[4] >= 0 && n[4] <= 15 &&
                chooser.Try({static_cast<uint8_t>(head | (a * 4 + 3)), code,
                             static_cast<uint8_t>(n[3] + 8 * n[4])}))
                return true;
        }
    }
    return false;
}

uint8_t LongHead(int kind, int e) {
    // The kind goes into bits 2 to 4. An e above 3 is cut here, and the read-back then refuses the
    // record.
    return static_cast<uint8_t>(kLongForm + 4 * kind + (e & 3));
}

// The first number alone selects the layout, so there is one candidate, and each branch must
// mirror its kind in DecodeRecordBytes. Nothing is range-checked while building, because the
// chooser decodes the result.
bool TryLongForm(const int16_t* n, int count, int letters, RecordChooser& chooser) {
    const int first = n[0];
    uint8_t r[kMaxRecord + kGroupBytes];
    size_t length = 0;
    auto groups = [&](int from) {
        // Four numbers travel in the groups, a byte each: positions 5 to 8 for nouns, 4 to 7 for
        // adjectives. A non-zero number after them, or bits that the word's letter count leaves no
        // group for, make the read-back fail.
        const uint8_t four[kGroupBytes] = {Byte(n[from]), Byte(n[from + 1]), Byte(n[from + 2]),
                                           Byte(n[from + 3])};
        length += static_cast<size_t>(PackSevenBitGroups(r + length, four, letters));
    };
    if (first < 0) return false;
    if (first < 300) {
        const bool high = first >= 128;
        const bool withFifth = count != 4;
        r[length++] = LongHead(kLongNoun, (high ? 2 : 0) + (withFifth ? 1 : 0));
        r[length++] = Byte(first - (high ? 128 : 0));
        r[length++] = Byte(n[1]);
        r[length++] = Byte(n[2] * 8 + n[3]);
        if (withFifth) {
            r[length++] = Byte(n[4]);
            // Tests the byte as stored, not the number, because that byte is what the reader
            // decides by.
            if (Byte(n[4]) >= kNounGroupsFifth) groups(kNounGroupsFrom);
        }
    } else if (first < 480) {
        // For a fourth number of 9, e is 2 and the remaining 1 goes into the low bits of the last
        // fixed byte.
        r[length++] = LongHead(kLongAdjective, n[3] >> 2);
        r[length++] = Byte(first - 300);
        r[length++] = Byte(n[1]);
        r[length++] = Byte(n[2] * 4 + (n[3] & 3));
        if (n[3] >= kAdjectiveGroupsFourth) groups(kAdjectiveGroupsFrom);
    } else if (first < 500) {
        r[length++] = LongHead(kLongShort, 1);
        // Example: 483 with third number 5 gives 3 * 8 + 5 = 29 after head 0x6D. A third number
        // above 7 would spill into the first and is refused by the read-back.
        r[length++] = Byte((first - 480) * 8 + n[2]);
    } else if (first < 520) {
        r[length++] = LongHead(kLongShort, 0);
        r[length++] = Byte(first - 500);
    } else if (first < 540) {
        r[length++] = LongHead(kLong520, 0);
        r[length++] = Byte(first - 520);
        r[length++] = Byte(n[1] + 8 * n[3]);
        r[length++] = Byte(n[2]);
    } else if (first < 545) {
        r[length++] = LongHead(kLong540, 0);
        r[length++] = Byte((first - 540) * 8 + n[2]);
        r[length++] = Byte(n[1]);
        r[length++] = Byte(n[3]);
    } else if (first < 549) {
        // e adds 0 to 3, so this kind ends at 548.
        r[length++] = LongHead(kLong545, first - 545);
        r[length++] = Byte(n[2]);
        r[length++] = Byte(n[3]);
    } else if (first == 549) {
        return false; // no long form has a place for it
    } else if (first < 600) {
        r[length++] = LongHead(kLong550, n[1] >> 3);
        r[length++] = Byte(first - 550);
        r[length++] = Byte(n[2] * 8 + (n[1] & 7));
    } else if (first < 997) {
        // Numbers 730, 4, 6, 9 need the escape: 130 splits into e = 1 and 2, so the record is
        // 0x69, 2, 4, 27, 9, where 27 = 6 * 4 + 3. A negative fourth number also lands on the
        // escape and fails the read-back.
        const int m = count <= 3 ? 0 : (n[3] >= 0 && n[3] <= 2 ? n[3] : 3);
        r[length++] = LongHead(kLongVerb, (first - 600) >> 7);
        r[length++] = Byte((first - 600) & 0x7F);
        r[length++] = Byte(n[1]);
        r[length++] = Byte(n[2] * 4 + m);
        if (m == 3) r[length++] = Byte(n[3]);
    } else if (first <= 999) {
        r[length++] = LongHead(kLongShort, 2);
        // Example: 998 with second number 4 gives 1 + 8 * 4 = 33.
        r[length++] = Byte(count == 2 ? (first - 997) + 8 * n[1] : first - 997);
    } else {
        return false;
    }
    return chooser.Try(r, length);
}

} // namespace

// ---- letters and groups --------------------------------------------------------------------

int GetRusLetterCode(uint8_t letter) {
    // Codes 0 to 15 and 16 to 31 close the gap between the two letter ranges, and the hyphen
    // follows as 32. An unknown byte also gives 0, the code of 0xA0, so callers must check the
    // letter first.
    if (letter >= 0xA0 && letter <= 0xAF) return letter - 0xA0;
    if (letter >= 0xE0 && letter <= 0xEF) return letter - 0xE0 + 16;
    if (letter == '-' || letter == VELT_PACK_RUS_HYPHEN_MARK) return 32;
    return 0;
}

bool IsRusSpecLetter(uint8_t letter) {
    // Takes the plain hyphen but not the hyphen mark: the packer checks the caller's word with
    // this before it marks the hyphens.
    return (letter >= 0xA0 && letter <= 0xAF) || (letter >= 0xE0 && letter <= 0xEF) ||
           letter == '-';
}

// Works in place. A plain '-' is below 0x80, where the reader takes a word to be over, so it
// cannot stand in the raw first word of a block.
void MarkHyphens(char* text) {
    if (!text) return;
    for (; *text; ++text)
        if (*text == '-') *text = static_cast<char>(VELT_PACK_RUS_HYPHEN_MARK);
}

int SevenBitGroupCount(int letterCount) {
    // Rounds up to one group per seven letters begun: 7 letters give 1, 8 give 2, 63 give 9. Zero
    // letters also give 1, because the division truncates toward zero.
    return (letterCount - 1) / 7 + 1;
}

int PackSevenBitGroups(uint8_t* out, const uint8_t four[4], int letterCount) {
    // Joins the bytes with the first one lowest, so the groups can be cut from the low end. Bytes
    // 0x81, 1, 0, 0 make 0x181; for 8 letters the two groups are 1 and 3. The caller provides room
    // for as many bytes as there are groups.
    const uint64_t bits = static_cast<uint64_t>(four[0]) | static_cast<uint64_t>(four[1]) << 8 |
                          static_cast<uint64_t>(four[2]) << 16 |
                          static_cast<uint64_t>(four[3]) << 24;
    const int groups = SevenBitGroupCount(letterCount);
    for (int g = 0; g < groups; ++g)
        out[g] = 7 * g < 64 ? static_cast<uint8_t>((bits >> (7 * g)) & 0x7F) : 0;
    return groups;
}

int UnpackSevenBitGroups(int16_t* numbers, int room, const uint8_t** position, const uint8_t* end,
                         int letterCount) {
    const int groups = SevenBitGroupCount(letterCount);
    const uint8_t* at = *position;
    if (groups < 1 || end - at < groups) return -1;
    // The numbers the groups will yield, a partial last one included: 9 groups are 63 bits and
    // give 8. Checking this against the room first means that a failure writes nothing and leaves
    // *position alone.
    const int total = (7 * groups + 7) / 8;
    if (total > room) return -1;
    uint32_t held = 0;
    int bits = 0;
    int written = 0;
    for (int g = 0; g < groups; ++g) {
        // Groups arrive low bits first, and a number leaves as soon as eight bits are held. Groups
        // 1 and 3 make 0x181: 0x81 is written and 1 stays over for the end.
        held |= static_cast<uint32_t>(at[g] & 0x7F) << bits;
        bits += 7;
        if (bits >= 8) {
            numbers[written++] = static_cast<int16_t>(held & 0xFF);
            held >>= 8;
            bits -= 8;
        }
    }
    // The leftover bits always count as a number, even when zero, so how many come back depends on
    // the letter count and not on the contents.
    if (bits > 0) numbers[written++] = static_cast<int16_t>(held);
    *position = at + groups;
    return written;
}

int32_t DecodeRusSpecRecord(const tagPACKDATA_RUS* tables, tagPackCursor* cursor, int16_t* numbers,
                            int letterCount) {
    if (!tables || !cursor || !numbers || !cursor->blockStart || BytesLeft(cursor) == 0) return -1;
    const uint8_t* at = cursor->position;
    const int head = RecordHead(*tables, *at);
    if (head < 0) return -1;
    // Decodes into a local array, so a damaged record leaves both the caller's numbers and the
    // cursor as they were.
    int16_t n[VELT_PACK_RUS_MAX_NUMBERS];
    const uint8_t* after = nullptr;
    const int count = DecodeRecordBytes(*tables, static_cast<uint8_t>(head), at + 1,
                                        BlockEnd(cursor), letterCount, n, &after);
    if (count < 0) return -1;
    // Copies just the numbers read: later positions of the caller's array keep their old values,
    // and the returned count says which are valid.
    std::memcpy(numbers, n, sizeof(int16_t) * static_cast<size_t>(count));
    cursor->position = const_cast<uint8_t*>(after);
    return count;
}

int EncodeRusSpecClasses(const tagPACKDATA_RUS* tables, const int16_t* classes, int count,
                         int letterCount, uint8_t* out, size_t room) {
    if (!tables || !classes || !out || count < 1 || count > VELT_PACK_RUS_MAX_NUMBERS) return 0;
    // Zero-filled past count, because the chooser compares all 16 positions.
    Numbers wanted;
    for (int i = 0; i < count; ++i)
        wanted.n[i] = classes[i];
    RecordChooser chooser(*tables, wanted.n, letterCount);
    // The order is part of the result: the one-byte form first, then table codes, then the long
    // form. The || chain stops at the first success, which is the record the chooser holds.
    if (!TryShortForm(chooser) && !TryTableForm(*tables, wanted.n, chooser) &&
        !TryLongForm(wanted.n, count, letterCount, chooser))
        return 0;
    if (chooser.ChosenLength() > room) return 0;
    std::memcpy(out, chooser.Chosen(), chooser.ChosenLength());
    return static_cast<int>(chooser.ChosenLength());
}

// ---- unpacker ------------------------------------------------------------------------------

CVELT_UnPackRusSpec::CVELT_UnPackRusSpec(CVELT_IUnknown* outer)
    : CVELT_UnPackMain(outer, 1), tagPACKDATA_RUS() {}

// Assigns just the table part of the object. The tables are copied, so the unpacker does not
// depend on the factory's own copy afterwards.
void CVELT_UnPackRusSpec::SetTables(const tagPACKDATA_RUS& tables) {
    static_cast<tagPACKDATA_RUS&>(*this) = tables;
}

int32_t CVELT_UnPackRusSpec::ReadWord(tagPackCursor* cursor, _VELT_Article* article) {
    if (!cursor || !article || !cursor->blockStart || BytesLeft(cursor) == 0) return 0;
    // A word part holds no prefix, so the fields are cleared lest values from an earlier entry
    // remain.
    article->prefix[0] = '\0';
    article->prefixLength = 0;
    article->prefixKept = 0;
    cursor->state = VELT_PACK_STATE_WORD;
    const uint8_t* end = BlockEnd(cursor);
    // The word is built over the previous one: the shared letters are already in place and just
    // the rest is written. This is why words must be read in sequence from the start of the block.
    char* held = cursor->previousWord;
    constexpr size_t kHeld = sizeof cursor->previousWord; // 64: one more than a word may have
    size_t count = 0;
    bool damaged = false;
    // Goes on counting when the buffer is full but stops writing, so a word that is too long is
    // noticed by its count below.
    auto append = [&](uint8_t letter) {
        if (count < kHeld) held[count] = static_cast<char>(letter);
        ++count;
    };

    // The first word has no head and no pair codes, just raw letters up to the first byte below
    // 0x80, which begins its class record.
    if (cursor->position == cursor->blockStart) {
        while (cursor->position < end && *cursor->position >= 0x80 && count < kHeld)
            append(*cursor->position++);
    } else {
        const uint8_t head = *cursor->position++;
        // The low four bits are the shared letters and bits 4 to 6 a shortcut number, 0 for none:
        // 0xA3 keeps 3 letters and appends shortcut 2. Bit 7 is not looked at.
        const size_t shared = head & 15;
        const int shortcut = (head >> 4) & 7;
        // Sharing more letters than the previous word has would bring stale bytes from behind its
        // end into the new word.
        if (shared > strnlen(held, kHeld - 1)) damaged = true;
        count = shared;
        if (!damaged && shortcut) {
            const uint8_t letter = shortcuts[shortcut - 1];
            if (letter < 0x80) damaged = true; // tables never bound
            append(letter);
        }
        while (!damaged && cursor->position < end && *cursor->position >= 0x80 && count < kHeld) {
            const uint8_t code = *cursor->position;
            if (code < VELT_PACK_RUS_HYPHEN_CODE) {
                // Undoes the packer's letter codes: 0x85 becomes 0xA5 and 0x93 becomes 0xE3.
                append(static_cast<uint8_t>(code < 0x90 ? code + 32 : code + 80));
            } else if (code == VELT_PACK_RUS_HYPHEN_CODE) {
                append(VELT_PACK_RUS_HYPHEN_MARK);
            } else {
                const uint8_t* pair = pairs + 2 * (code - VELT_PACK_RUS_FIRST_PAIR);
                // A pair's first byte is a letter; anything below 0x80 would end the word.
                if (pair[0] < 0x80 && pair[0] != '-') {
                    damaged = true;
                    break;
                }
                append(pair[0]);
                // A second byte below 0x80 is the class record's first byte: the code byte
                // stays for the record reader.
                if (pair[1] < 0x80) break;
                append(pair[1]);
            }
            ++cursor->position;
        }
    }
    if (damaged || count == 0 || count > VELT_PACK_MAX_LETTERS) {
        // The buffer stays terminated after a failure, because later calls scan it as a string.
        held[count < kHeld ? count : kHeld - 1] = '\0';
        return 0;
    }
    held[count] = '\0';
    // The previous word is kept with plain hyphens, the same spelling the packer keeps and
    // compares with.
    for (size_t i = 0; i < count; ++i)
        if (static_cast<uint8_t>(held[i]) == VELT_PACK_RUS_HYPHEN_MARK) held[i] = '-';
    std::memcpy(article->word, held, count + 1);
    article->wordLength = static_cast<uint8_t>(count);
    return 1;
}

int32_t CVELT_UnPackRusSpec::ReadClasses(tagPackCursor* cursor, _VELT_Article* article) {
    if (!cursor || !article) return 0;
    cursor->state = VELT_PACK_STATE_CLASSES;
    // Taken from the word just read, so ReadWord must have run for this entry; another word's
    // length would make the reader take the wrong number of group bytes.
    const int letters = LettersWithoutHyphens(cursor->previousWord, sizeof cursor->previousWord);
    const int32_t count = DecodeRusSpecRecord(this, cursor, article->classes, letters % 256);
    if (count < 0) return 0;
    article->classCount = static_cast<int16_t>(count);
    return 1;
}

int32_t CVELT_UnPackRusSpec::SkipEntries(tagPackCursor* cursor) {
    // Leaves the cursor on the next word's head or at the end of the block.
    if (!cursor || !cursor->blockStart) return 0;
    // Right after a word part the record may begin on a last-letter pair code.
    bool recordMayBePair = cursor->state == VELT_PACK_STATE_WORD;
    cursor->state = VELT_PACK_STATE_CLASSES;
    const int letters = LettersWithoutHyphens(cursor->previousWord, sizeof cursor->previousWord);
    while (BytesLeft(cursor) > 0) {
        const uint8_t byte = *cursor->position;
        // A byte from 0x80 on normally begins the next word. Straight after a word part it may
        // instead be the pair code that ReadWord left in place, and this holds for the first
        // record alone, so the flag is dropped once one is read.
        if (byte >= 0x80 && !(recordMayBePair && byte >= VELT_PACK_RUS_FIRST_PAIR)) break;
        int16_t scratch[VELT_PACK_RUS_MAX_NUMBERS];
        if (DecodeRusSpecRecord(this, cursor, scratch, letters % 256) < 0) return 0;
        recordMayBePair = false;
    }
    return 1;
}

uint8_t CVELT_UnPackRusSpec::DecodeLetter(uint8_t byte) {
    return byte == VELT_PACK_RUS_HYPHEN_MARK ? static_cast<uint8_t>('-') : byte;
}

// ---- packer --------------------------------------------------------------------------------

CVELT_PackRusSpec::CVELT_PackRusSpec(CVELT_IUnknown* outer)
    : CVELT_PackMain(outer), tagPACKDATA_RUS() {
    std::memset(pairIndex_, VELT_PACK_RUS_NO_PAIR, sizeof pairIndex_);
}

void CVELT_PackRusSpec::SetTables(const tagPACKDATA_RUS& tables) {
    static_cast<tagPACKDATA_RUS&>(*this) = tables;
    // The reverse index is rebuilt from nothing, so no pair of earlier tables survives.
    zero_ = 0;
    std::memcpy(shortcutsCopy_, shortcuts, sizeof shortcutsCopy_);
    std::memset(pairIndex_, VELT_PACK_RUS_NO_PAIR, sizeof pairIndex_);
    for (int i = 0; i < VELT_PACK_RUS_PAIRS; ++i) {
        const uint8_t first = pairs[2 * i];
        // A pair whose first byte is no letter of the packing would stand in for the letter of
        // code 0 and read back as another word.
        if (!IsRusSpecLetter(first) && first != VELT_PACK_RUS_HYPHEN_MARK) continue;
        // Rows go by letter code, columns by the raw second byte. That byte may be a letter or,
        // below 0x80, the head of a class record, so one index serves both PutWord and PutClasses.
        // If a pair occurs twice, the later code is used.
        pairIndex_[GetRusLetterCode(first)][pairs[2 * i + 1]] =
            static_cast<uint8_t>(VELT_PACK_RUS_FIRST_PAIR + i);
    }
}

tagVELTErrorCode CVELT_PackRusSpec::Begin(tagPackCursor* cursor, uint8_t* block, uint16_t size) {
    const tagVELTErrorCode result = CVELT_PackMain::Begin(cursor, block, size);
    // Touches the cursor only once the base call has accepted it. The flag must not survive into a
    // new block, where there is no letter before the first record to join with.
    if (result == VELT_OK) cursor->lastSingleLetter = 0;
    return result;
}

tagVELTErrorCode CVELT_PackRusSpec::Put(tagPackCursor* cursor, _VELT_Article* article) {
    if (!cursor) return VELT_E_BAD_ARGUMENT;
    // Brings back the position, the previous word and the state together. If just the position
    // were restored, the next word would count shared letters against a word that was never kept.
    const tagPackCursor before = *cursor;
    const tagVELTErrorCode result = CVELT_PackMain::Put(cursor, article);
    // A word part written for a record that then could not be: the entry never happened.
    if (result == VELT_E_NOT_AVAILABLE) *cursor = before;
    return result;
}

int32_t CVELT_PackRusSpec::PutWord(tagPackCursor* cursor, _VELT_Article* article) {
    if (!cursor || !article || !cursor->blockStart) return 0;
    const char* word = article->word;
    const size_t length = strnlen(word, sizeof article->word);
    if (length == 0 || length > VELT_PACK_MAX_LETTERS) return 0;
    // An unknown byte would get letter code 0 and read back as a different word, so the whole word
    // is refused before anything is written.
    for (size_t i = 0; i < length; ++i)
        if (!IsRusSpecLetter(static_cast<uint8_t>(word[i]))) return 0;
    char marked[sizeof article->word];
    std::memcpy(marked, word, length);
    marked[length] = '\0';
    MarkHyphens(marked);

    // Built aside and copied once it is known to fit, so a failure changes neither block nor
    // cursor. A head and at most one byte per letter bound its size.
    uint8_t out[1 + VELT_PACK_MAX_LETTERS];
    size_t written = 0;
    bool single = false;
    if (cursor->position == cursor->blockStart) {
        std::memcpy(out, marked, length);
        written = length;
    } else {
        size_t shared = 0;
        // Stops at 15, the most that four bits hold; further equal letters are written out again.
        // The unmarked word is compared because the previous word is kept with plain hyphens.
        while (shared < length && shared < 15 && cursor->previousWord[shared] != '\0' &&
               cursor->previousWord[shared] == word[shared])
            ++shared;
        uint8_t head = static_cast<uint8_t>(VELT_PACK_PREFIX + shared);
        size_t at = shared;
        // The first letter that differs may travel inside the head and cost no byte. With no
        // letter left, as when the word is a beginning of the previous one, the shortcut number
        // stays 0.
        if (at < length)
            for (int k = VELT_PACK_RUS_SHORTCUTS; k >= 1; --k)
                if (shortcutsCopy_[k - 1] == static_cast<uint8_t>(marked[at])) {
                    head = static_cast<uint8_t>(head + 16 * k);
                    ++at;
                    break;
                }
        out[written++] = head;
        // Goes from left to right and takes a pair wherever the next two letters have one, else
        // one byte for one letter. It does not look ahead for a better split.
        while (at < length) {
            const int code = GetRusLetterCode(static_cast<uint8_t>(marked[at]));
            const uint8_t pair = at + 1 < length
                                     ? PairCode(code, static_cast<uint8_t>(marked[at + 1]))
                                     : VELT_PACK_RUS_NO_PAIR;
            if (pair != VELT_PACK_RUS_NO_PAIR) {
                out[written++] = pair;
                at += 2;
                single = false;
            } else {
                out[written++] = static_cast<uint8_t>(0x80 + code);
                ++at;
                single = true;
            }
        }
    }
    if (written > BytesLeft(cursor)) return 0;
    std::memcpy(cursor->position, out, written);
    cursor->position += written;
    std::memcpy(cursor->previousWord, word, length);
    cursor->previousWord[length] = '\0';
    cursor->state = VELT_PACK_STATE_WORD;
    // Set only when the last byte written is a single-letter code. Otherwise it is a head, a pair
    // or a raw letter, and PutClasses must not replace it.
    cursor->lastSingleLetter = single ? 1 : 0;
    return 1;
}

int32_t CVELT_PackRusSpec::PutClasses(tagPackCursor* cursor, _VELT_Article* article) {
    if (!cursor || !article || !cursor->blockStart) return 0;
    const int count = article->classCount;
    if (count < 1 || count > VELT_PACK_RUS_MAX_NUMBERS) return 0;
    // Changes the caller's article: positions after its classes are zeroed, even when the record
    // then cannot be made.
    for (int i = count; i < VELT_ARTICLE_MAX_CLASSES; ++i)
        article->classes[i] = 0;
    // Counted from the word PutWord has just kept, the same text the reader will have when it
    // decodes this record.
    const int letters = LettersWithoutHyphens(cursor->previousWord, sizeof cursor->previousWord);
    uint8_t record[kMaxRecord];
    const int length =
        EncodeRusSpecClasses(this, article->classes, count, letters % 256, record, sizeof record);
    if (length == 0) return 0;

    // The word's last letter and the record's first byte may share one pair code.
    uint8_t pair = VELT_PACK_RUS_NO_PAIR;
    if (cursor->lastSingleLetter && cursor->state == VELT_PACK_STATE_WORD &&
        cursor->position > cursor->blockStart) {
        const uint8_t last = cursor->position[-1];
        if (last >= 0x80 && last <= VELT_PACK_RUS_HYPHEN_CODE)
            pair = PairCode(last - 0x80, record[0]);
    }
    const bool merge = pair != VELT_PACK_RUS_NO_PAIR;
    // In a merge the pair code replaces the letter and stands for the record's first byte too, so
    // a one-byte record adds nothing to the block and a three-byte one adds two.
    const size_t written = merge ? static_cast<size_t>(length) - 1 : static_cast<size_t>(length);
    // Must come before the letter is replaced: a record that does not fit leaves the word's last
    // byte intact.
    if (written > BytesLeft(cursor)) return 0;
    if (merge) cursor->position[-1] = pair;
    std::memcpy(cursor->position, record + (merge ? 1 : 0), written);
    cursor->position += written;
    cursor->state = VELT_PACK_STATE_CLASSES;
    cursor->lastSingleLetter = 0;
    return 1;
}

// ---- factory -------------------------------------------------------------------------------

CVELT_FactoryPackRusSpec::CVELT_FactoryPackRusSpec(CVELT_IUnknown* outer, CVELT_IUnknown* source)
    : CVELT_FactoryPackMain(outer, source), tagPACKDATA_RUS() {}

// Reads at fixed offsets without checks of its own, so the section must have the minimum size that
// Load tests for. The shortcut letters come from a constant and not from the section.
void CVELT_FactoryPackRusSpec::CopyTables(const uint8_t* section) {
    tagPACKDATA_RUS& t = *this;
    std::memcpy(t.combinationTriples, section + VELT_PACK_RUS_TRIPLES_AT,
                sizeof t.combinationTriples);
    for (int i = 0; i < VELT_PACK_RUS_SHORT_CODES; ++i)
        t.combinationFirsts[i] =
            static_cast<int16_t>(ReadU16(section + VELT_PACK_RUS_COMBINATION_FIRSTS_AT + 2 * i));
    for (int j = 0; j < VELT_PACK_RUS_TABLE_CODES; ++j)
        t.tableFirsts[j] =
            static_cast<int16_t>(ReadU16(section + VELT_PACK_RUS_TABLE_FIRSTS_AT + 2 * j));
    std::memcpy(t.tableSeconds, section + VELT_PACK_RUS_TABLE_SECONDS_AT, sizeof t.tableSeconds);
    std::memcpy(t.thirdNumbers, section + VELT_PACK_RUS_THIRDS_AT, sizeof t.thirdNumbers);
    std::memcpy(t.highThirdNumbers, section + VELT_PACK_RUS_HIGH_THIRDS_AT,
                sizeof t.highThirdNumbers);
    std::memcpy(t.fourthNumbers, section + VELT_PACK_RUS_FOURTHS_AT, sizeof t.fourthNumbers);
    std::memcpy(t.pairs, section + VELT_PACK_RUS_PAIRS_AT, sizeof t.pairs);
    std::memcpy(t.shortcuts, kRusShortcutLetters, sizeof t.shortcuts);
}

tagVELTErrorCode CVELT_FactoryPackRusSpec::Load() {
    // Cleared first, so a failed load leaves empty tables and not those of an earlier one.
    static_cast<tagPACKDATA_RUS&>(*this) = tagPACKDATA_RUS();
    void* block = nullptr;
    uint32_t size = 0;
    const tagVELTErrorCode result = LoadSectionData(true, &block, &size);
    if (result != VELT_OK) {
        FreeSectionBlock(block);
        return result;
    }
    // The load can succeed and still give no block; without one there are no tables to offer.
    if (!block) return VELT_E_NOT_AVAILABLE;
    if (size < VELT_PACK_RUS_SECTION_MIN) {
        FreeSectionBlock(block);
        return VELT_E_DAMAGED_SECTION;
    }
    CopyTables(static_cast<const uint8_t*>(block));
    FreeSectionBlock(block);
    return VELT_OK;
}

tagVELTErrorCode CVELT_FactoryPackRusSpec::Unload() {
    // Nothing to release: Load frees the section block as soon as the tables are copied, and those
    // stay in the object.
    return VELT_OK;
}

CVELT_IUnknown* CVELT_FactoryPackRusSpec::CreateObject(CVELT_IUnknown* outer, uint64_t kind) {
    return MakePackingObject<CVELT_UnPackRusSpec, CVELT_PackRusSpec>(outer, kind);
}

// Gives the object its own copy of the current tables, so a later Load does not reach objects
// already bound. An object of another class than the kind calls for is refused by the cast.
tagVELTErrorCode CVELT_FactoryPackRusSpec::Bind(uint64_t kind, CVELT_IUnknown* object) {
    if (!object) return VELT_E_BAD_ARGUMENT;
    if (kind == VELT_CID_UNPACKER) {
        auto* unpacker = dynamic_cast<CVELT_UnPackRusSpec*>(object);
        if (!unpacker) return VELT_E_BAD_ARGUMENT;
        unpacker->SetTables(*this);
        return VELT_OK;
    }
    if (kind == VELT_CID_PACKER) {
        auto* packer = dynamic_cast<CVELT_PackRusSpec*>(object);
        if (!packer) return VELT_E_BAD_ARGUMENT;
        packer->SetTables(*this);
        return VELT_OK;
    }
    return VELT_E_BAD_ARGUMENT;
}

tagVELTErrorCode CreateFactoryPackRusSpec(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                          CVELT_IUnknown* source) {
    return NewFactory<CVELT_FactoryPackRusSpec>(outer, out, source);
}
