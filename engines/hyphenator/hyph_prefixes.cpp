// Prefix search: which prefix of the dictionary begins the rest of the word, and the own marks
// of a prefix record.
#include <bit>
#include <cstring>
#include <vector>

#include "engines/hyphenator/hyph_engine.h"

namespace {

// The letter sequences that keep a whole key from being a prefix when the rest of the word
// begins with them. Row 0 is list 0; row 1 adds list 1; row 2 adds list 2; rows 3 and 4 add
// their own list to row 2.
constexpr const char* kList0[] = {"ь", "ъ", "й", "ы"};
constexpr const char* kList1[] = {"ль", "нь", "ть", "чк", "чн"};
constexpr const char* kList2[] = {
    "бс",   "вк",   "вн",   "вск",  "вств", "вц",   "вщ",
#if VELT_HYPH_UKRAINIAN
    "дськ", "вськ", "дцьк", "вцьк", "цьк",  "нськ",
#endif
    "жк",   "жн",   "кт",   "кц",   "нв",   "нк",   "нл", "нч",
    "нщ",   "рс",   "стн",  "тн",   "тс",   "шк",   "шн",
};
constexpr const char* kList3[] = {"мн", "мл", "зн", "мщ", "тк"};
constexpr const char* kList4[] = {
    "бк",  "бн", "бч", "бщ", "вг", "вч", "гм", "дк", "дм", "дн",   "дп", "зм", "зь", "кб", "кг",
    "кп",  "лб", "лг", "лд",
#if VELT_HYPH_UKRAINIAN
    "лзь", "кх",
#endif
    "лж",  "лк", "лн", "лп", "лс", "лх", "лч", "лш", "мб", "мд",   "мж", "мк", "мп", "мр", "мт",
    "мф",  "мц", "нб", "нг", "нд", "нз", "нм", "нс", "мс", "нт",   "нц", "пн", "пк", "пт", "пц",
    "пч",  "рб", "рг", "рд", "рз", "рк", "рл", "рн", "рп", "рств", "рт", "рт", "рф", "рх", "рц",
    "рч",  "рш", "рь", "сь", "тч", "фт", "цк", "цм", "чв", "чс",   "щн", "фр",
};

// The entries of one row, grouped by their first letter so that a rest is compared only with
// the entries that begin with its first letter.
struct ExceptionRow {
    uint8_t strings[128][4];
    uint8_t lengths[128];
    uint8_t first[257]; // entries with first letter b: first[b] up to first[b + 1]
};

template <int N>
constexpr void AddEntries(const char* const (&texts)[N], uint8_t (*strings)[4], uint8_t* lengths,
                          int& count) {
    for (int i = 0; i < N; ++i) {
        lengths[count] = static_cast<uint8_t>(HyphCodeFromUtf8(texts[i], strings[count], 4));
        ++count;
    }
}

constexpr ExceptionRow MakeExceptionRow(int row) {
    uint8_t strings[128][4] = {};
    uint8_t lengths[128] = {};
    int count = 0;
    AddEntries(kList0, strings, lengths, count);
    if (row >= 1) AddEntries(kList1, strings, lengths, count);
    if (row >= 2) AddEntries(kList2, strings, lengths, count);
    if (row == 3) AddEntries(kList3, strings, lengths, count);
    if (row == 4) AddEntries(kList4, strings, lengths, count);
    ExceptionRow r{};
    int n = 0;
    for (int b = 0; b < 256; ++b) {
        r.first[b] = static_cast<uint8_t>(n);
        for (int i = 0; i < count; ++i) {
            if (strings[i][0] != b) continue;
            for (int k = 0; k < 4; ++k)
                r.strings[n][k] = strings[i][k];
            r.lengths[n++] = lengths[i];
        }
    }
    r.first[256] = static_cast<uint8_t>(n);
    return r;
}

constexpr bool RowsAreWellFormed(const ExceptionRow* rows) {
    for (int row = 0; row < 5; ++row)
        for (int i = 0; i < rows[row].first[256]; ++i)
            if (rows[row].lengths[i] < 1 || rows[row].lengths[i] > 4) return false;
    return true;
}

constexpr ExceptionRow kExceptionRows[] = {MakeExceptionRow(0), MakeExceptionRow(1),
                                           MakeExceptionRow(2), MakeExceptionRow(3),
                                           MakeExceptionRow(4)};
static_assert(RowsAreWellFormed(kExceptionRows));

constexpr uint8_t kMarkBytes[4] = {hyphmark::PrefixNoBreak, hyphmark::Fourth, hyphmark::Second,
                                   hyphmark::First};

// The number of letters before the first byte of 0x1C or below. Reads eight bytes at a time,
// which the zero bytes after the stream allow.
int StoredLetters(const uint8_t* p) {
    int n = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (;; n += 8) {
            uint64_t x;
            std::memcpy(&x, p + n, 8);
            // The high bit of each byte below 0x1D (the letters, wildcards and other key bytes
            // are above; so is every byte of 0x80 or more, whose high bit ~x clears).
            uint64_t low = (x - 0x1D1D1D1D1D1D1D1DULL) & ~x & 0x8080808080808080ULL;
            if (low) return n + std::countr_zero(low) / 8;
        }
    }
    while (p[n] > 0x1C)
        ++n;
    return n;
}

const uint8_t* StreamEnd() {
    std::span<const uint8_t> stream = HyphPrefixStream();
    return stream.data() + stream.size();
}

// Within each run of keys with the same first two letters (HyphPrefixPairs), where the keys
// with each third letter begin: a word needs only the run's head (its key of two letters and
// those whose third letter is a wildcard, which sort first) and the keys of its own third
// letter. The records between sort below the word and begin it not. Made once from the stream.
struct ThirdLetterRuns {
    static constexpr uint16_t kNone = 0xFFFF;
    static constexpr int kLetters = 36; // the letters of both builds, and one for any other byte
    uint8_t letterIndex[256];
    std::vector<uint16_t> headEnd;     // by pair: where the first key of a third letter begins
    std::vector<uint16_t> thirdLetter; // by pair and letter index: the keys of that third letter
};

ThirdLetterRuns MakeThirdLetterRuns() {
    ThirdLetterRuns t{};
    int letters = 0;
    for (int b = 0; b < 256; ++b)
        t.letterIndex[b] = HyphClassIndex(static_cast<uint8_t>(b)) != kHyphNotLetter &&
                                   HyphLetterCode(static_cast<uint8_t>(b)) == b &&
                                   letters < ThirdLetterRuns::kLetters - 1
                               ? static_cast<uint8_t>(letters++)
                               : ThirdLetterRuns::kLetters - 1;
    std::span<const HyphPrefixBlock> index = HyphPrefixIndex();
    std::span<const HyphPrefixPair> pairs = HyphPrefixPairs();
    const uint8_t* const stream = HyphPrefixStream().data();
    t.headEnd.assign(pairs.size(), ThirdLetterRuns::kNone);
    t.thirdLetter.assign(pairs.size() * ThirdLetterRuns::kLetters, ThirdLetterRuns::kNone);
    HyphPrefixCursor cursor{};
    const uint8_t* at = stream + index[0].offset;
    for (bool more = OpenPrefixBlock(cursor, 0); more;
         at = cursor.next, more = NextPrefixRecord(cursor)) {
        const HyphPrefixRecord& r = cursor.record;
        if (r.keyLength < 3 || r.key[2] == 'C' || r.key[2] == 'V') continue;
        for (int i = index[cursor.block].firstPair; i < index[cursor.block + 1].firstPair; ++i) {
            if (pairs[i].key[0] != r.key[0] || pairs[i].key[1] != r.key[1]) continue;
            const uint16_t offset = static_cast<uint16_t>(at - stream);
            uint16_t& first =
                t.thirdLetter[i * ThirdLetterRuns::kLetters + t.letterIndex[r.key[2]]];
            if (first == ThirdLetterRuns::kNone) first = offset;
            if (t.headEnd[i] == ThirdLetterRuns::kNone) t.headEnd[i] = offset;
            break;
        }
    }
    return t;
}

const ThirdLetterRuns& ThirdLetters() {
    static const ThirdLetterRuns runs = MakeThirdLetterRuns();
    return runs;
}

} // namespace

bool IsPrefixException(const uint8_t* rest, int length, int row) {
    if (!rest || length <= 0 || row < 0 || row > 4) return false;
    if (length >= 2 && rest[0] == rest[1]) return rest[0] != hyphcode::Zhe;
    const ExceptionRow& r = kExceptionRows[row];
    for (int i = r.first[rest[0]]; i < r.first[rest[0] + 1]; ++i) {
        const int n = r.lengths[i];
        if (n > length) continue;
        int k = 1;
        while (k < n && rest[k] == r.strings[i][k])
            ++k;
        if (k == n) return true;
    }
    return false;
}

namespace {

// By a word's first byte, the blocks a search compares it with: the blocks whose index key
// begins with that byte, and before them the last block of a lower first byte (keys with a
// lower first byte sort below the word, those with a higher one above it).
struct FirstByteBlocks {
    uint8_t first[256]; // the first block whose key begins with the byte
    uint8_t count[256]; // how many do
    uint8_t below[256]; // the last block whose key begins lower, or 0
};

FirstByteBlocks MakeFirstByteBlocks() {
    std::span<const HyphPrefixBlock> index = HyphPrefixIndex();
    const int blocks = static_cast<int>(index.size()) - 1; // the last entry is the sentinel key
    FirstByteBlocks t{};
    for (int b = 0; b < 256; ++b) {
        for (int i = 0; i < blocks; ++i) {
            if (index[i].key[0] < b) t.below[b] = static_cast<uint8_t>(i);
            if (index[i].key[0] == b && t.count[b]++ == 0) t.first[b] = static_cast<uint8_t>(i);
        }
    }
    return t;
}

} // namespace

int SeekPrefixBlock(const uint8_t* w, int length) {
    static const FirstByteBlocks t = MakeFirstByteBlocks();
    std::span<const HyphPrefixBlock> index = HyphPrefixIndex();
    if (length <= 0) return 0;
    // The last block whose index key does not sort after the word; the first block when
    // every key does.
    for (int i = t.first[w[0]] + t.count[w[0]] - 1; i >= t.first[w[0]] && t.count[w[0]]; --i)
        if (ComparePrefixKeys(w, length, index[i].key, index[i].keyLength) >= 0) return i;
    return t.below[w[0]];
}

int PrefixMarkBytes(const uint8_t* marks, int limit) {
    int n = 0;
    while (n < limit) {
        if ((marks[n++] >> 6) == 0) break;
    }
    return n;
}

int DecodePrefixMarks(const uint8_t* marks, int available, HyphPrefixMark* out, int capacity) {
    if (!marks || available <= 0) return 0;
    int codeCount = 4 * PrefixMarkBytes(marks, available);
    int j = 0;
    auto read = [&](uint8_t& code) {
        if (j >= codeCount) return false;
        code = static_cast<uint8_t>((marks[j / 4] >> (2 * (j % 4))) & 3);
        ++j;
        return true;
    };
    int count = 0;
    int p = 1;
    while (count < capacity) {
        uint8_t b = 0;
        bool first = j == 0;
        if (!read(b)) break;
        if (b == 0 && !first) break;
        p += b == 3 ? 2 : b;
        if (b == 3) continue;
        uint8_t m = 0;
        if (!read(m)) break;
        if (p > 0xFF) break;
        out[count++] = {static_cast<uint8_t>(p), m};
        if (m == 0) break;
    }
    return count;
}

void ApplyPrefixMarks(const HyphPrefixRecord& record, uint8_t* layout) {
    if (!record.marks) return;
    HyphPrefixMark marks[kHyphMaxKeyLength];
    int available = static_cast<int>(StreamEnd() - record.marks);
    int count = DecodePrefixMarks(record.marks, available, marks, kHyphMaxKeyLength);
    for (int i = 0; i < count; ++i)
        if (marks[i].position >= 1 && marks[i].position <= record.prefixLength)
            layout[2 * marks[i].position] = kMarkBytes[marks[i].code];
}

bool ParsePrefixRecord(HyphPrefixCursor& cursor, const uint8_t* currentKey, int currentLength) {
    const uint8_t* p = cursor.next;
    const uint8_t* end = StreamEnd();
    if (!p || p >= end || *p == 0) return false;
    HyphPrefixRecord& r = cursor.record;
    uint8_t head = *p++;
    int shared = head & 7;
    if (shared > currentLength) return false;
    // The current key may be the record's own key, so copy through a buffer.
    uint8_t key[kHyphMaxKeyLength];
    std::memcpy(key, currentKey, static_cast<size_t>(shared));
    int length = shared;
    while (p < end && p[0] > 0x1C) {
        if (length >= kHyphMaxKeyLength) return false;
        key[length++] = *p++;
    }
    if (p >= end || length == 0) return false;
    std::memcpy(r.key, key, static_cast<size_t>(length));
    r.keyLength = static_cast<uint8_t>(length);
    r.form = static_cast<uint8_t>(head >> 6);
    r.kind = static_cast<uint8_t>((head >> 3) & 3);
    uint8_t value = *p++;
    if (r.form == kHyphWholeKey) {
        r.row = value;
        r.prefixLength = r.keyLength;
    } else if (r.form == kHyphLengthStored && value <= r.keyLength) {
        r.row = 0;
        r.prefixLength = value;
    } else {
        return false;
    }
    r.marks = nullptr;
    if (head & 0x20) {
        r.marks = p;
        p += PrefixMarkBytes(p, static_cast<int>(end - p));
    }
    cursor.next = p;
    return true;
}

bool NextPrefixRecord(HyphPrefixCursor& cursor) {
    std::span<const HyphPrefixBlock> index = HyphPrefixIndex();
    int following = cursor.block + 1;
    if (following + 1 < static_cast<int>(index.size()) &&
        cursor.next == HyphPrefixStream().data() + index[following].offset) {
        // A block's first record shares its letters with the index key, not with the record
        // before it.
        cursor.block = following;
        return ParsePrefixRecord(cursor, index[following].key, index[following].keyLength);
    }
    return ParsePrefixRecord(cursor, cursor.record.key, cursor.record.keyLength);
}

bool OpenPrefixBlock(HyphPrefixCursor& cursor, int block) {
    std::span<const HyphPrefixBlock> index = HyphPrefixIndex();
    if (block < 0 || block + 1 >= static_cast<int>(index.size())) return false;
    cursor.next = HyphPrefixStream().data() + index[block].offset;
    cursor.block = block;
    return ParsePrefixRecord(cursor, index[block].key, index[block].keyLength);
}

bool IsPrefixSentinel(const HyphPrefixRecord& record) {
    return record.keyLength == 3 && record.key[0] == 0xF0 && record.key[1] == 0xF0 &&
           record.key[2] == 0xF0;
}

namespace {

// The record-by-record scan of the word's block; the trie below answers the same from a walk
// over the word's letters, and the scan stands in when the trie cannot be made.
bool ScanPrefixRecords(const uint8_t* w, int length, HyphPrefixRecord* found) {
    // Every key has two letters at least.
    if (!w || length < 2) return false;
    std::span<const HyphPrefixBlock> index = HyphPrefixIndex();
    std::span<const HyphPrefixPair> pairs = HyphPrefixPairs();
    const uint8_t* const stream = HyphPrefixStream().data();
    const uint8_t* const end = StreamEnd();
    const int block = SeekPrefixBlock(w, length);
    // The run of the block's records that begin with w's first two letters; only they can
    // begin w, and the records before them sort below w, so the scan starts there. No run: no
    // record of the block begins w.
    const HyphPrefixPair* run = nullptr;
    for (int i = index[block].firstPair; i < index[block + 1].firstPair; ++i) {
        if (pairs[i].key[0] == w[0] && pairs[i].key[1] == w[1]) {
            run = &pairs[i];
            break;
        }
    }
    if (!run) return false;
    const uint8_t* p = stream + run->offset;
    // After the run's head the scan goes on at the keys of the word's third letter (none: the
    // head decides).
    const ThirdLetterRuns& third = ThirdLetters();
    const size_t pair = static_cast<size_t>(run - pairs.data());
    const uint8_t* headEnd = nullptr;
    const uint8_t* ownLetter = nullptr;
    if (length >= 3 && third.headEnd[pair] != ThirdLetterRuns::kNone) {
        headEnd = stream + third.headEnd[pair];
        const uint16_t own =
            third.thirdLetter[pair * ThirdLetterRuns::kLetters + third.letterIndex[w[2]]];
        ownLetter = own == ThirdLetterRuns::kNone ? nullptr : stream + own;
    }
    bool jumped = false;
    // The next block's first record sorts above w, so the scan never needs to read it.
    const uint8_t* const blockEnd = stream + index[block + 1].offset;

    // The records are read in key order, each key built on the letters it shares with the one
    // before. lcp is the number of leading letters the last key has in common with w: a key
    // sharing more than that with its predecessor sorts below w as the predecessor did, and one
    // sharing fewer sorts above it; only a key sharing exactly that many needs comparing, and
    // its shared letters are then w's own.
    int lcp = -1;
    bool have = false;
    while (p < blockEnd) {
        if (p == headEnd) {
            if (!ownLetter) break;
            jumped = ownLetter != p;
            p = ownLetter;
            headEnd = nullptr;
        }
        const uint8_t head = *p++;
        if (head == 0) break;
        const int shared = head & 7;
        const uint8_t* letters = p;
        p += StoredLetters(p);
        if (p >= end) break;
        const int n = shared + static_cast<int>(p - letters);
        const uint8_t value = *p++;
        const uint8_t* marks = nullptr;
        if (head & 0x20) {
            marks = p;
            while (p < end && (*p++ >> 6) != 0) {
            }
        }
        if (n == 0 || n > kHyphMaxKeyLength) break;

        // Where the shared letters come from: for the run's first record its own first letters,
        // kept with the run; else w itself, which the last key agreed with up to lcp.
        const uint8_t* base = w;
        int j = shared;
        if (jumped) {
            // The first key of the word's third letter: it shares no more than the run's two
            // letters with the key before it, and they are the word's.
            jumped = false;
        } else if (lcp < 0) {
            if (shared > run->keyLength) break;
            base = run->key;
            j = 0;
        } else {
            if (shared > lcp) continue;
            if (shared < lcp && shared < 7) break;
        }
        auto keyAt = [&](int x) { return x < shared ? base[x] : letters[x - shared]; };
        while (j < n && j < length && keyAt(j) == w[j])
            ++j;
        lcp = j;
        // The sentinel ЁЁЁ ends every scan, also for a word of bytes that sort above it.
        if (n == 3 && keyAt(0) == 0xF0 && keyAt(1) == 0xF0 && keyAt(2) == 0xF0) break;
        bool match = j == n;
        if (!match) {
            const uint8_t k = keyAt(j);
            if (j == length || k > w[j]) break; // this key and all after it sort above w
            // A wildcard last letter stands for the word's letter of its class.
            const uint8_t c = HyphClassIndex(w[j]);
            match =
                j == n - 1 && ((k == 'C' && c == kHyphConsonant) || (k == 'V' && c == kHyphVowel));
        }
        if (!match) continue;
        const uint8_t form = static_cast<uint8_t>(head >> 6);
        if (form != kHyphWholeKey && (form != kHyphLengthStored || value > n)) break;
        have = !(form == kHyphWholeKey && IsPrefixException(w + n, length - n, value));
        if (have && found) {
            for (int x = 0; x < n; ++x)
                found->key[x] = keyAt(x);
            found->keyLength = static_cast<uint8_t>(n);
            found->form = form;
            found->kind = static_cast<uint8_t>((head >> 3) & 3);
            found->row = form == kHyphWholeKey ? value : 0;
            found->prefixLength = form == kHyphWholeKey ? static_cast<uint8_t>(n) : value;
            found->marks = marks;
        }
    }
    return have;
}

// The records as a trie over their keys' letters: a node per key prefix, with the record of the
// key that ends there and those of the keys that end there with a wildcard for the next letter.
// The keys that begin a word are met in key order along the walk (a key before its longer
// keys, s + wildcard before s + letter, since the wildcards sort below every letter), and the
// search's answer is the last of them, as the scan's. The scan reads only the word's block: a
// record of an earlier block is not seen by a word of a later one, which it can begin only when
// it begins that block's index key too (обC before the block of обн); such a record holds for
// a word only while the word sorts below the next block's key.
struct PrefixTrie {
    static constexpr uint8_t kNoLetter = 0xFF;
    static constexpr int16_t kNone = -1;
    struct Node {
        int16_t exact = kNone;
        int16_t wildcard[3] = {kNone, kNone, kNone}; // by WildcardOf the next letter
    };
    bool usable = false;
    int letters = 0;
    uint8_t letterIndex[256];
    // 1 for a vowel, 2 for a consonant, 0 for any other byte; a wildcard byte itself in a word
    // stands for its class, as the scan's comparison of the bytes has it.
    uint8_t wildcardOf[256];
    std::vector<Node> nodes;
    std::vector<uint16_t> children; // [node * letters + letter index], 0 for none
    std::vector<HyphPrefixRecord> records;
    std::vector<int16_t> hiddenFrom; // by record: the block from which on it is not seen, or -1
};

bool BeginsKey(const uint8_t* key, int keyLength, const uint8_t* s, int n) {
    return n <= keyLength && std::memcmp(key, s, static_cast<size_t>(n)) == 0;
}

PrefixTrie MakePrefixTrie() {
    PrefixTrie t;
    std::memset(t.letterIndex, PrefixTrie::kNoLetter, sizeof t.letterIndex);
    for (int b = 0; b < 256; ++b) {
        const uint8_t k = HyphClassIndex(static_cast<uint8_t>(b));
        t.wildcardOf[b] = b == 'V' || k == kHyphVowel ? 1 : b == 'C' || k == kHyphConsonant ? 2 : 0;
    }
    std::span<const HyphPrefixBlock> index = HyphPrefixIndex();
    std::vector<HyphPrefixRecord> records;
    std::vector<int> blocks;
    HyphPrefixCursor cursor{};
    for (bool more = OpenPrefixBlock(cursor, 0); more; more = NextPrefixRecord(cursor)) {
        if (IsPrefixSentinel(cursor.record)) break; // it ends every scan and begins no word
        records.push_back(cursor.record);
        blocks.push_back(cursor.block);
    }
    if (records.empty() || records.size() > 0x7FFF) return t;
    for (const HyphPrefixRecord& r : records) {
        const int n = r.keyLength;
        if (n < 2) return t;
        for (int x = 0; x < n; ++x) {
            const uint8_t c = r.key[x];
            const bool wildcard = c == 'C' || c == 'V';
            if (wildcard && x != n - 1) return t;
            if (!wildcard && t.letterIndex[c] == PrefixTrie::kNoLetter)
                t.letterIndex[c] = static_cast<uint8_t>(t.letters++);
        }
    }
    const int blockCount = static_cast<int>(index.size()) - 1;
    t.hiddenFrom.assign(records.size(), -1);
    for (size_t i = 0; i < records.size(); ++i) {
        const HyphPrefixRecord& r = records[i];
        const uint8_t last = r.key[r.keyLength - 1];
        const int letters = last == 'C' || last == 'V' ? r.keyLength - 1 : r.keyLength;
        for (int b = blocks[i] + 1; b < blockCount; ++b)
            if (BeginsKey(index[b].key, index[b].keyLength, r.key, letters))
                t.hiddenFrom[i] = static_cast<int16_t>(blocks[i] + 1);
    }
    t.nodes.emplace_back();
    t.children.assign(static_cast<size_t>(t.letters), 0);
    for (size_t i = 0; i < records.size(); ++i) {
        const HyphPrefixRecord& r = records[i];
        const uint8_t last = r.key[r.keyLength - 1];
        const bool wildcard = last == 'C' || last == 'V';
        size_t node = 0;
        for (int x = 0; x < r.keyLength - (wildcard ? 1 : 0); ++x) {
            uint16_t& child = t.children[node * t.letters + t.letterIndex[r.key[x]]];
            if (child == 0) {
                if (t.nodes.size() > 0xFFFF) return t;
                child = static_cast<uint16_t>(t.nodes.size());
                t.nodes.emplace_back();
                t.children.resize(t.children.size() + static_cast<size_t>(t.letters), 0);
            }
            node = t.children[node * t.letters + t.letterIndex[r.key[x]]];
        }
        PrefixTrie::Node& at = t.nodes[node];
        // Keys are distinct; a later record of the same key would be the scan's answer.
        int16_t& slot = !wildcard ? at.exact : at.wildcard[last == 'C' ? 2 : 1];
        slot = static_cast<int16_t>(i);
    }
    t.records = std::move(records);
    t.usable = true;
    return t;
}

const PrefixTrie& Trie() {
    static const PrefixTrie trie = MakePrefixTrie();
    return trie;
}

} // namespace

bool FindPrefixRecord(const uint8_t* w, int length, HyphPrefixRecord* found) {
    if (!w || length < 2) return false;
    const PrefixTrie& t = Trie();
    if (!t.usable) return ScanPrefixRecords(w, length, found);
    std::span<const HyphPrefixBlock> index = HyphPrefixIndex();
    auto seen = [&](int16_t record) {
        const int16_t from = t.hiddenFrom[static_cast<size_t>(record)];
        return from < 0 || ComparePrefixKeys(w, length, index[from].key, index[from].keyLength) < 0;
    };
    int last = PrefixTrie::kNone;
    size_t node = 0;
    for (int x = 0;; ++x) {
        const PrefixTrie::Node& at = t.nodes[node];
        if (at.exact != PrefixTrie::kNone && seen(at.exact)) last = at.exact;
        if (x == length) break;
        const int16_t wildcard = at.wildcard[t.wildcardOf[w[x]]];
        if (wildcard != PrefixTrie::kNone && seen(wildcard)) last = wildcard;
        const uint8_t letter = t.letterIndex[w[x]];
        if (letter == PrefixTrie::kNoLetter) break;
        node = t.children[node * t.letters + letter];
        if (node == 0) break;
    }
    if (last == PrefixTrie::kNone) return false;
    const HyphPrefixRecord& r = t.records[static_cast<size_t>(last)];
    if (r.form == kHyphWholeKey && IsPrefixException(w + r.keyLength, length - r.keyLength, r.row))
        return false;
    if (found) *found = r;
    return true;
}

void FindWordPrefix(HyphPrefixState& state, const uint8_t* codes, int length) {
    HyphPrefixRecord record{};
    if (!state.searchOn) {
        state.found = false;
        state.notFlag = false;
        return;
    }
    if (!FindPrefixRecord(codes, length, &record)) {
        state.searchOn = false;
        state.found = false;
        state.notFlag = false;
        return;
    }
    state.prefixLength = record.prefixLength;
    state.searchOn = false;
    state.notFlag = false;
    if (record.prefixLength == 0) {
        state.found = false;
        return;
    }
    if ((record.kind == 1 && state.notChain) || record.kind == 2 || record.kind == 3)
        state.searchOn = true;
    if (record.prefixLength == 2 && codes[0] == hyphcode::En && codes[1] == hyphcode::Ie)
        state.notFlag = true;
    state.found = true;
    state.record = record;
}
