// The prefix dictionary: the stream and its index, the search rules (longest key, literal before
// wildcard, exception rows, stop records, kinds) and the own-marks code.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engines/hyphenator/tests/hyph_test_text.h"

using hyphtest::Code;
using hyphtest::Utf8;

namespace {

const uint8_t* Bytes(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}
int Length(const std::string& s) {
    return static_cast<int>(s.size());
}
std::string KeyOf(const HyphPrefixRecord& r) {
    return std::string(reinterpret_cast<const char*>(r.key), r.keyLength);
}

// Every record of the stream in order, read from the first block on.
std::vector<HyphPrefixRecord> AllRecords() {
    std::vector<HyphPrefixRecord> records;
    HyphPrefixCursor cursor{};
    if (!OpenPrefixBlock(cursor, 0)) return records;
    do
        records.push_back(cursor.record);
    while (NextPrefixRecord(cursor));
    return records;
}

TEST(PrefixStream, RecordCountsAscendingKeysAndSentinel) {
    std::vector<HyphPrefixRecord> records = AllRecords();
    // With the closing sentinel and the stop records added for roots that begin like a prefix;
    // the Ukrainian dictionary lacks two records that could not be recovered.
    EXPECT_EQ(records.size(), kHyphUkrainian ? 1766u : 979u);
    ASSERT_FALSE(records.empty());
    EXPECT_TRUE(IsPrefixSentinel(records.back()));
    EXPECT_EQ(records.back().prefixLength, 2);
    EXPECT_EQ(records.back().kind, 0);
    for (size_t i = 1; i < records.size(); ++i)
        ASSERT_LT(ComparePrefixKeys(records[i - 1].key, records[i - 1].keyLength, records[i].key,
                                    records[i].keyLength),
                  0)
            << Utf8(KeyOf(records[i - 1])) << " before " << Utf8(KeyOf(records[i]));
    // The byte after the sentinel ends the stream.
    std::span<const uint8_t> stream = HyphPrefixStream();
    EXPECT_EQ(stream.back(), 0);
}

TEST(PrefixStream, EveryBlockStartsAtTheRecordOfItsIndexKey) {
    std::span<const HyphPrefixBlock> index = HyphPrefixIndex();
    ASSERT_EQ(index.size(), kHyphUkrainian ? 33u : 26u); // blocks and the sentinel key
    EXPECT_EQ(index.back().keyLength, 1);
    EXPECT_EQ(index.back().key[0], 0xF4);
    std::vector<HyphPrefixRecord> records = AllRecords();
    size_t next = 0;
    for (size_t b = 0; b + 1 < index.size(); ++b) {
        HyphPrefixCursor cursor{};
        ASSERT_TRUE(OpenPrefixBlock(cursor, static_cast<int>(b)));
        std::string key(reinterpret_cast<const char*>(index[b].key), index[b].keyLength);
        EXPECT_EQ(KeyOf(cursor.record), key);
        // The block's first record is one of the sequence, read the same way from the block.
        while (next < records.size() && KeyOf(records[next]) != key)
            ++next;
        ASSERT_LT(next, records.size()) << Utf8(key);
        EXPECT_EQ(cursor.record.prefixLength, records[next].prefixLength);
        ASSERT_TRUE(NextPrefixRecord(cursor));
        EXPECT_EQ(KeyOf(cursor.record), KeyOf(records[next + 1]));
    }
}

TEST(PrefixKeys, CompareAnswersOrderAndProperPrefixes) {
    struct {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"без", "без", 0}, {"без", "безе", -2}, {"безе", "без", 2}, {"бе", "бз", -1},
        {"бз", "бе", 1},   {"я", "а", 1},       {"", "а", -2},      {"а", "", 2},
        {"бе", "беC", -2}, {"бех", "беC", 1}, // the wildcards sort below every letter
    };
    for (const auto& c : cases) {
        std::string a = Code(c.a), b = Code(c.b);
        EXPECT_EQ(ComparePrefixKeys(Bytes(a), Length(a), Bytes(b), Length(b)), c.expected)
            << c.a << " / " << c.b;
    }
    // Bytes compare unsigned.
    const uint8_t high[] = {0xF0}, low[] = {0x41};
    EXPECT_EQ(ComparePrefixKeys(high, 1, low, 1), 1);
}

struct FoundPrefix {
    bool found;
    std::string key;
    int prefixLength;
    int kind;
};

FoundPrefix Find(const char* word) {
    std::string w = Code(word);
    HyphPrefixRecord r{};
    if (!FindPrefixRecord(Bytes(w), Length(w), &r)) return {false, "", -1, -1};
    return {true, Utf8(KeyOf(r)), r.prefixLength, r.kind};
}

// The search as the dictionary defines it, record by record from the block's first record:
// the reference for the quick scan.
bool ReferenceFind(const std::string& w, HyphPrefixRecord* result) {
    std::span<const HyphPrefixBlock> index = HyphPrefixIndex();
    int block = static_cast<int>(index.size()) - 2;
    for (size_t k = 0; k < index.size(); ++k) {
        if (ComparePrefixKeys(Bytes(w), Length(w), index[k].key, index[k].keyLength) < 0) {
            block = k == 0 ? 0 : static_cast<int>(k) - 1;
            break;
        }
    }
    HyphPrefixCursor cursor{};
    if (!OpenPrefixBlock(cursor, block)) return false;
    bool have = false;
    do {
        const HyphPrefixRecord& r = cursor.record;
        if (IsPrefixSentinel(r)) break;
        std::string key = KeyOf(r);
        char& last = key.back();
        if (key.size() <= w.size()) {
            uint8_t k = HyphClassIndex(static_cast<uint8_t>(w[key.size() - 1]));
            if ((last == 'C' && k == kHyphConsonant) || (last == 'V' && k == kHyphVowel))
                last = w[key.size() - 1];
        }
        if (ComparePrefixKeys(Bytes(key), Length(key), Bytes(w), Length(w)) > 0) break;
        if (key.size() <= w.size() && w.compare(0, key.size(), key) == 0) {
            have = !(r.form == kHyphWholeKey &&
                     IsPrefixException(Bytes(w) + key.size(), Length(w) - Length(key), r.row));
            if (have) *result = r;
        }
    } while (NextPrefixRecord(cursor));
    return have;
}

TEST(PrefixSearch, QuickScanFindsWhatTheRecordByRecordSearchFinds) {
    std::vector<std::string> keys;
    for (const HyphPrefixRecord& r : AllRecords())
        keys.push_back(KeyOf(r));
    const std::string letters = Code(kHyphUkrainian ? "абвгдежзийклмнопрстуфхцчшщьюяіїє'"
                                                    : "абвгдежзийклмнопрстуфхцчшщъыьэюя");
    std::mt19937 random(974);
    auto randomLetters = [&](size_t n) {
        std::string s;
        for (size_t i = 0; i < n; ++i)
            s += letters[random() % letters.size()];
        return s;
    };
    std::vector<std::string> words;
    for (const std::string& key : keys) {
        // The key (its wildcard as a letter of either class), cut short, and continued.
        std::string k = key;
        if (k.back() == 'C' || k.back() == 'V') k.back() = letters[random() % letters.size()];
        words.push_back(k);
        words.push_back(k.substr(0, k.size() - 1));
        words.push_back(k + randomLetters(1 + random() % 6));
        words.push_back(k + k.substr(0, 2) + randomLetters(random() % 3));
    }
    for (int i = 0; i < 20000; ++i)
        words.push_back(randomLetters(1 + random() % 12));
    // Around each block's index key: a record of the block before may begin such a word (обC
    // before the block of обн) and yet not be among the records its search reads.
    for (const HyphPrefixBlock& block : HyphPrefixIndex()) {
        const std::string key(reinterpret_cast<const char*>(block.key), block.keyLength);
        for (char c : letters) {
            words.push_back(key + c);
            words.push_back(key.substr(0, key.size() - 1) + c + randomLetters(random() % 4));
        }
    }
    for (const std::string& w : words) {
        if (w.empty() || w.size() > static_cast<size_t>(kHyphMaxLetters)) continue;
        HyphPrefixRecord quick{}, reference{};
        bool q = FindPrefixRecord(Bytes(w), Length(w), &quick);
        bool r = ReferenceFind(w, &reference);
        ASSERT_EQ(q, r) << Utf8(w);
        if (!q) continue;
        ASSERT_EQ(KeyOf(quick), KeyOf(reference)) << Utf8(w);
        ASSERT_EQ(quick.prefixLength, reference.prefixLength) << Utf8(w);
        ASSERT_EQ(quick.kind, reference.kind) << Utf8(w);
        ASSERT_EQ(quick.form, reference.form) << Utf8(w);
        ASSERT_EQ(quick.row, reference.row) << Utf8(w);
        ASSERT_EQ(quick.marks, reference.marks) << Utf8(w);
    }
}

TEST(PrefixSearch, LongestKeyThatBeginsTheWordDecides) {
    // вне, the stop record внеш and внешторг|б all begin the word; the longest wins.
    FoundPrefix f = Find("внешторгбанк");
    ASSERT_TRUE(f.found);
    EXPECT_EQ(f.key, "внешторгб");
    EXPECT_EQ(f.prefixLength, 8);
    EXPECT_EQ(f.kind, 0);
    f = Find("внеплановый");
    ASSERT_TRUE(f.found);
    EXPECT_EQ(f.key, "вне");
    EXPECT_EQ(f.prefixLength, 3);
    // A key longer than the rest of the word does not begin it.
    f = Find("вн");
    EXPECT_FALSE(f.found);
}

TEST(PrefixSearch, StopRecordsAnswerLengthZero) {
    for (const char* word : {"внешний", "безе", "подъезд", "ползти"}) {
        FoundPrefix f = Find(word);
        ASSERT_TRUE(f.found) << word;
        EXPECT_EQ(f.prefixLength, 0) << word;
        std::string w = Code(word);
        HyphPrefixState state{};
        state.searchOn = true;
        state.notChain = true;
        FindWordPrefix(state, Bytes(w), Length(w));
        EXPECT_FALSE(state.found) << word;
        EXPECT_FALSE(state.searchOn) << word;
        EXPECT_EQ(state.prefixLength, 0) << word;
    }
}

TEST(PrefixSearch, WildcardKeysAndTheLiteralKeyOfTheSameLength) {
    // вос[C] takes any consonant; the literal воск sorts after it and so decides for воскр...
    FoundPrefix f = Find("восход");
    ASSERT_TRUE(f.found);
    EXPECT_EQ(f.key, "восC"); // the record as stored
    EXPECT_EQ(f.prefixLength, 3);
    EXPECT_EQ(f.kind, 1);
    f = Find("воскресенье");
    ASSERT_TRUE(f.found);
    EXPECT_EQ(f.key, "воск");
    EXPECT_EQ(f.prefixLength, 3);
    EXPECT_EQ(f.kind, 0);
    // над[C]: a consonant matches, a vowel does not.
    f = Find("надпись");
    ASSERT_TRUE(f.found);
    EXPECT_EQ(f.prefixLength, 3);
    // пол[C] matches полдень; the literal stop record полз decides for ползти.
    f = Find("полдень");
    ASSERT_TRUE(f.found);
    EXPECT_EQ(f.key, "полC");
    EXPECT_EQ(f.prefixLength, 3);
}

TEST(PrefixSearch, WholeKeyExceptionRows) {
    // без (row 4) is no prefix before вк; the word is hyphenated whole.
    EXPECT_FALSE(Find("безвкусный").found);
    // A rest that begins with a doubled letter rejects a whole key, except жж.
    FoundPrefix f = Find("вожжи");
    ASSERT_TRUE(f.found);
    EXPECT_EQ(f.key, "во");
    EXPECT_FALSE(Find("волла").found);
    // An empty rest is no exception: the whole word is the prefix.
    f = Find("пере");
    ASSERT_TRUE(f.found);
    EXPECT_EQ(f.prefixLength, 4);
}

TEST(PrefixSearch, ExceptionRowsHoldTheirLists) {
    struct {
        const char* rest;
        int row;
        bool expected;
    } cases[] = {
        {"", 4, false},
        {"ь", 0, true},
        {"ы", 0, true},
        {"ль", 0, false},
        {"ль", 1, true},
        {"чнй", 1, true},
        {"вств", 1, false},
        {"вств", 2, true},
        {"мн", 2, false},
        {"мн", 3, true},
        {"мн", 4, false},
        {"рт", 3, false},
        {"рств", 4, true},
        {"бк", 2, false},
        {"бк", 4, true},
        {"сса", 0, true},
        {"жжи", 4, false},
        {"р", 4, false},
        {"ст", 2, false},
        {"стн", 2, true},
#if VELT_HYPH_UKRAINIAN
        {"дськ", 2, true},
        {"лзь", 4, true},
        {"лзь", 2, false},
        {"кх", 4, true},
#else
        {"дськ", 2, false},
        {"лзь", 4, false},
        {"кх", 4, false},
#endif
    };
    for (const auto& c : cases) {
        std::string rest = Code(c.rest);
        EXPECT_EQ(IsPrefixException(Bytes(rest), Length(rest), c.row), c.expected)
            << c.rest << " in row " << c.row;
    }
}

TEST(PrefixSearch, BlockIndexCutsPoOffFromWordsFromPoliOn) {
    FoundPrefix f = Find("поляк");
#if VELT_HYPH_UKRAINIAN
    // The index keys поли and поя put поляк into a block that does not hold по.
    EXPECT_FALSE(f.found);
    f = Find("поки");
    ASSERT_TRUE(f.found);
    EXPECT_EQ(f.key, "по");
#else
    ASSERT_TRUE(f.found);
    EXPECT_EQ(f.key, "по");
    EXPECT_EQ(f.prefixLength, 2);
#endif
}

TEST(PrefixSearch, KindsDecideWhetherTheSearchGoesOn) {
    struct {
        const char* rest;
        bool notChain;
        bool searchOn;
        bool notFlag;
    } cases[] = {
        {"небезопасный", true, true, true},     // не, kind 2
        {"сверхзвуковой", true, true, false},   // kind 1 while only не came before
        {"сверхзвуковой", false, false, false}, // kind 1 after another part
        {"переоценка", false, true, false},     // kind 3
        {"безопасность", true, false, false},   // kind 0
    };
    for (const auto& c : cases) {
        std::string w = Code(c.rest);
        HyphPrefixState state{};
        state.searchOn = true;
        state.notChain = c.notChain;
        FindWordPrefix(state, Bytes(w), Length(w));
        EXPECT_TRUE(state.found) << c.rest;
        EXPECT_EQ(state.searchOn, c.searchOn) << c.rest;
        EXPECT_EQ(state.notFlag, c.notFlag) << c.rest;
    }
    // With the search off nothing is looked up and the prefix length stays.
    std::string w = Code("небезопасный");
    HyphPrefixState state{};
    state.prefixLength = 5;
    state.notFlag = true;
    FindWordPrefix(state, Bytes(w), Length(w));
    EXPECT_FALSE(state.found);
    EXPECT_FALSE(state.notFlag);
    EXPECT_EQ(state.prefixLength, 5);
}

std::vector<HyphPrefixMark> MarksOf(const HyphPrefixRecord& r) {
    HyphPrefixMark marks[kHyphMaxKeyLength];
    std::span<const uint8_t> stream = HyphPrefixStream();
    int available = static_cast<int>(stream.data() + stream.size() - r.marks);
    int n = DecodePrefixMarks(r.marks, available, marks, kHyphMaxKeyLength);
    return std::vector<HyphPrefixMark>(marks, marks + n);
}

TEST(PrefixMarks, RecordMarksDecodeAsWritten) {
    // бе.з·о|па: '.' after е, 0xFA after з.
    std::string w = Code("безопасность");
    HyphPrefixRecord r{};
    ASSERT_TRUE(FindPrefixRecord(Bytes(w), Length(w), &r));
    ASSERT_NE(r.marks, nullptr);
    std::vector<HyphPrefixMark> marks = MarksOf(r);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].position, 2);
    EXPECT_EQ(marks[0].code, 1);
    EXPECT_EQ(marks[1].position, 3);
    EXPECT_EQ(marks[1].code, 2);
    // The layout gets them in its gaps and nothing else changes.
    uint8_t layout[kHyphLayoutSize];
    LayOutHyphWord(Bytes(w), r.prefixLength, layout);
    ApplyPrefixMarks(r, layout);
    EXPECT_EQ(Utf8(std::string(reinterpret_cast<char*>(layout), 2 * r.prefixLength + 1)),
              "^б_е.з·о$");
    // вольт-ам-пер-ом|ме: the step from 7 to 10 needs the long advance code.
    w = Code("вольтамперомметр");
    ASSERT_TRUE(FindPrefixRecord(Bytes(w), Length(w), &r));
    EXPECT_EQ(r.prefixLength, 12);
    marks = MarksOf(r);
    ASSERT_EQ(marks.size(), 3u);
    const int positions[] = {5, 7, 10};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(marks[i].position, positions[i]);
        EXPECT_EQ(marks[i].code, 3);
    }
}

TEST(PrefixMarks, NoBreakMarkEndsTheList) {
    // в/|пер: the no-break mark after в, at the prefix's end, stops the junction's break.
    std::string w = Code("вперед");
    HyphPrefixRecord r{};
    ASSERT_TRUE(FindPrefixRecord(Bytes(w), Length(w), &r));
    EXPECT_EQ(r.prefixLength, 1);
    std::vector<HyphPrefixMark> marks = MarksOf(r);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].position, 1);
    EXPECT_EQ(marks[0].code, 0);
}

TEST(PrefixMarks, EncodeDecodeRoundTrip) {
    std::mt19937 random(20240611);
    for (int round = 0; round < 5000; ++round) {
        std::vector<HyphPrefixMark> marks;
        int p = 1 + static_cast<int>(random() % 3);
        int count = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < count && p <= 20; ++i) {
            marks.push_back({static_cast<uint8_t>(p), static_cast<uint8_t>(1 + random() % 3)});
            p += 1 + static_cast<int>(random() % 6);
        }
        if (random() % 4 == 0) marks.back().code = 0; // '/' may close the list
        uint8_t bytes[kHyphMaxKeyLength];
        int n = EncodePrefixMarks(marks.data(), static_cast<int>(marks.size()), bytes,
                                  kHyphMaxKeyLength);
        ASSERT_GT(n, 0);
        EXPECT_EQ(PrefixMarkBytes(bytes, n), n);
        HyphPrefixMark decoded[kHyphMaxKeyLength];
        int m = DecodePrefixMarks(bytes, n, decoded, kHyphMaxKeyLength);
        ASSERT_EQ(m, static_cast<int>(marks.size()));
        for (int i = 0; i < m; ++i) {
            EXPECT_EQ(decoded[i].position, marks[i].position);
            EXPECT_EQ(decoded[i].code, marks[i].code);
        }
    }
    // Every record's marks re-encode to the bytes of the stream.
    for (const HyphPrefixRecord& r : AllRecords()) {
        if (!r.marks) continue;
        std::vector<HyphPrefixMark> marks = MarksOf(r);
        ASSERT_FALSE(marks.empty());
        for (const HyphPrefixMark& m : marks)
            EXPECT_LE(m.position, r.prefixLength);
        uint8_t bytes[kHyphMaxKeyLength];
        int n = EncodePrefixMarks(marks.data(), static_cast<int>(marks.size()), bytes,
                                  kHyphMaxKeyLength);
        ASSERT_GT(n, 0);
        EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + n),
                  std::vector<uint8_t>(r.marks, r.marks + n));
    }
}

TEST(PrefixMarks, EncoderRefusesListsItCannotStore) {
    const HyphPrefixMark falling[] = {{3, 1}, {2, 1}};
    const HyphPrefixMark slashInside[] = {{1, 0}, {2, 3}};
    const HyphPrefixMark repeated[] = {{2, 1}, {2, 3}};
    uint8_t bytes[kHyphMaxKeyLength];
    EXPECT_EQ(EncodePrefixMarks(falling, 2, bytes, kHyphMaxKeyLength), -1);
    EXPECT_EQ(EncodePrefixMarks(slashInside, 2, bytes, kHyphMaxKeyLength), -1);
    EXPECT_EQ(EncodePrefixMarks(repeated, 2, bytes, kHyphMaxKeyLength), -1);
    EXPECT_EQ(EncodePrefixMarks(falling, 0, bytes, kHyphMaxKeyLength), -1);
    EXPECT_EQ(EncodePrefixMarks(falling, 1, bytes, 0), -1);
}

} // namespace
