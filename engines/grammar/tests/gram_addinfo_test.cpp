// The additional-information pool: prefixes, shared keys, texts that do not fit (by room or by
// the 16-bit offset), and the component's failures, over a component of invented records.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engines/grammar/gram_addinfo.h"
#include "base/errors.h"
#include "morph/lang/addinfo.h"
#include "morph/langobject.h"

namespace velt::gram {
namespace {

// Packs records from an in-memory component into a byte pool and checks the resulting bytes,
// offsets and error codes. The fixture passes a grammar to FetchWordAddInfo, which asks it for the
// record component and reads texts by reference. A reading goes in with a reference in addInfoKey
// and comes back with the text's offset in that field and its length in addInfoPlace. The last two
// tests call the sharing and tag helpers directly, without a component.
class FakeAddInfo : public CVELT_AddInfo {
public:
    std::map<int32_t, std::string> records;
    tagVELTErrorCode failWith = VELT_OK;
    int32_t failAt = -1;
    // Counts completed copies, so a size query or a failed lookup adds nothing.
    int reads = 0;

    tagVELTErrorCode Lookup(int32_t reference, int32_t kind, void* buffer,
                            uint64_t* size) override {
        // Checked before the map, so a failing reference needs no record.
        if (reference == failAt) return failWith;
        auto it = records.find(reference);
        if (kind != VELT_AIK_RECORD || it == records.end()) return VELT_E_NO_INFORMATION;
        // The caller's *size is the room on entry and the length on return, so the room has to be
        // judged before it is overwritten. A null or short buffer still learns the length it
        // needs.
        const bool room = buffer && *size >= it->second.size();
        *size = it->second.size();
        if (!room) return VELT_E_BUFFER_TOO_SMALL;
        ++reads;
        std::memcpy(buffer, it->second.data(), it->second.size());
        return VELT_OK;
    }

protected:
    ~FakeAddInfo() = default;
};

class FakeGrammar : public CVELT_IUnknown {
public:
    // Borrowed from the fixture, which holds the reference; null makes QueryInterface answer that
    // there is no such interface.
    FakeAddInfo* component = nullptr;
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override {
        if (id != VELT_CID_ADDINFO || !component) return VELT_E_NO_INTERFACE;
        *out = AddRefed(component);
        return VELT_OK;
    }

protected:
    ~FakeGrammar() = default;
};

class AddInfoPoolTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(NewComponent(&component_), VELT_OK);
        ASSERT_EQ(NewComponent(&grammar_), VELT_OK);
        grammar_->component = component_;
    }
    // Gives back the two references from NewComponent. The component goes through the fixture's
    // own pointer, so a test may clear grammar_->component without losing it.
    void TearDown() override {
        grammar_->Release();
        component_->Release();
    }
    std::vector<SentenceReading> Readings(const std::vector<int32_t>& keys) {
        std::vector<SentenceReading> out(keys.size());
        for (size_t i = 0; i < keys.size(); ++i)
            out[i].addInfoKey = static_cast<uint32_t>(keys[i]);
        return out;
    }
    // Meaningful only after a fetch, when the key holds an offset. The length comes from
    // addInfoPlace because a record may contain NULs.
    static std::string Text(const std::vector<uint8_t>& pool, const SentenceReading& r) {
        return std::string(reinterpret_cast<const char*>(pool.data()) + (r.addInfoKey & 0xFFFF),
                           static_cast<size_t>(r.addInfoPlace));
    }
    int32_t Fetch(std::vector<uint8_t>* pool, std::vector<SentenceReading>* readings) {
        return FetchWordAddInfo(grammar_, pool->data(), 0, pool->size(),
                                static_cast<uint16_t>(readings->size()), readings->data());
    }

    FakeAddInfo* component_ = nullptr;
    FakeGrammar* grammar_ = nullptr;
};

TEST_F(AddInfoPoolTest, WritesPrefixedTextsAndSharesKeys) {
    // The explicit length keeps the record's own NUL: seven characters and that byte make 8. They
    // fill pool[1] to pool[8], and the pool's closing NUL is a separate byte at 9.
    component_->records[10] = std::string("QF PROF\0", 8);
    component_->records[20] = std::string(299, 'x') + '\0';
    std::vector<SentenceReading> r = Readings({10, -1, 20, 10});
    std::vector<uint8_t> pool(2000, 0xEE);
    ASSERT_EQ(Fetch(&pool, &r), 0);
    // A short text: one length byte in front, a NUL behind.
    EXPECT_EQ(pool[0], 8);
    EXPECT_EQ(r[0].addInfoKey, 1u);
    EXPECT_EQ(Text(pool, r[0]), std::string("QF PROF\0", 8));
    EXPECT_EQ(pool[9], 0);
    EXPECT_EQ(r[1].addInfoPlace, 0);
    // 300 bytes: 0xFF and the 16-bit length.
    EXPECT_EQ(pool[10], 0xFF);
    // Low byte first: 300 is stored as 0x2C, 0x01. The text then starts at 10 + 3 = 13.
    EXPECT_EQ(pool[11] | pool[12] << 8, 300);
    EXPECT_EQ(r[2].addInfoKey, 13u);
    EXPECT_EQ(r[2].addInfoPlace, 300);
    // The same key again is not written again.
    EXPECT_EQ(r[3].addInfoKey, r[0].addInfoKey);
    EXPECT_EQ(r[3].addInfoPlace, 8);
    // Four readings cost two copies: the -1 reading has no text and the second 10 reuses the
    // first.
    EXPECT_EQ(component_->reads, 2);
    // The long text ends at 312 and its NUL is at 313, so 314 must still hold the fill byte.
    EXPECT_EQ(pool[13 + 300 + 1], 0xEE);
}

TEST_F(AddInfoPoolTest, TextsThatDoNotFitGetLengthZero) {
    component_->records[1] = std::string(100, 'a');
    component_->records[2] = std::string(10, 'b');
    // In a pool of 40, the 10-byte text takes 1 + 10 + 1 = 12 bytes and leaves 28. The 100-byte
    // text is skipped without ending the walk, and the 5-byte one follows at offset 13.
    std::vector<SentenceReading> r = Readings({2, 1, 2, 2});
    r[2].addInfoKey = 3;
    component_->records[3] = std::string(5, 'c');
    std::vector<uint8_t> pool(40);
    ASSERT_EQ(Fetch(&pool, &r), 0);
    EXPECT_EQ(r[0].addInfoPlace, 10);
    EXPECT_EQ(r[1].addInfoPlace, 0);      // too long for the room left
    EXPECT_EQ(Text(pool, r[2]), "ccccc"); // a shorter one still fits
}

TEST_F(AddInfoPoolTest, ATextStartingPast32767GetsLengthZero) {
    // The offset is 16 bits: a large pool fills only up to it.
    std::vector<int32_t> keys;
    // Each text takes 252 bytes with its prefix and NUL, so 140 of them need 35280. The pool of
    // 70000 has room for all, which leaves the offset as the only limit.
    for (int k = 0; k < 140; ++k) {
        component_->records[k] = std::string(250, static_cast<char>('a' + k % 26));
        keys.push_back(k);
    }
    std::vector<SentenceReading> r = Readings(keys);
    std::vector<uint8_t> pool(70000);
    ASSERT_EQ(Fetch(&pool, &r), 0);
    int kept = 0;
    for (const SentenceReading& s : r) {
        if (s.addInfoPlace == 0) continue;
        ++kept;
        EXPECT_LE(s.addInfoKey, 32767u);
        EXPECT_EQ(Text(pool, s), std::string(250, static_cast<char>('a' + (&s - r.data()) % 26)));
    }
    // Text i starts at 1 + 252 * i. The last one kept is i = 130 at 32761, since the next would
    // start at 33013; that makes 131 texts.
    EXPECT_EQ(kept, 32767 / 252 + 1);
    EXPECT_EQ(r.back().addInfoPlace, 0);
}

TEST_F(AddInfoPoolTest, FailuresStopWithTheirCode) {
    component_->records[1] = "a";
    component_->failAt = 2;
    component_->failWith = VELT_E_READ_WRITE;
    std::vector<SentenceReading> r = Readings({1, 2, 1});
    std::vector<uint8_t> pool(100);
    EXPECT_EQ(Fetch(&pool, &r), VELT_E_READ_WRITE);
    EXPECT_EQ(r[0].addInfoPlace, 1); // kept what was done

    EXPECT_EQ(FetchWordAddInfo(nullptr, pool.data(), 0, pool.size(), 1, r.data()),
              VELT_E_BAD_ARGUMENT);
    // The lookup of the component fails here, before any record is read.
    grammar_->component = nullptr;
    EXPECT_EQ(Fetch(&pool, &r), VELT_E_NO_INTERFACE);
}

// Searches only the entries before the given index and returns the first match: index 3 finds 1,
// not 2. At index 150 there are equal keys earlier, yet the answer is -1.
TEST(AddInfoSharing, FindsTheEarlierKeyBelow150Only) {
    std::vector<uint32_t> keys(200, 7);
    keys[0] = 5;
    SentenceReading r = {};
    r.addInfoKey = 7;
    EXPECT_EQ(FindSharedAddInfo(keys.data(), 0, r), -1);
    EXPECT_EQ(FindSharedAddInfo(keys.data(), 1, r), -1);
    EXPECT_EQ(FindSharedAddInfo(keys.data(), 3, r), 1);
    EXPECT_EQ(FindSharedAddInfo(keys.data(), 150, r), -1);
}

TEST(AddInfoTags, MatchesWholeTagsOfQfLines) {
    // The length is given because the text holds NULs between its lines. A tag counts only as a
    // whole word on a line starting with QF, whatever the spacing or the words after it, and an
    // empty tag never matches.
    const std::string text("NOTWORD\0QF  PROF\0QF PREPN 2\0", 28);
    struct Case {
        const char* tag;
        bool found;
    } cases[] = {{"PROF", true},     {"PREPN", true},  {"PRE", false},
                 {"NOTWORD", false}, {"PROFX", false}, {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(AddInfoHasTag(text.data(), text.size(), c.tag), c.found) << c.tag;
}

} // namespace
} // namespace velt::gram
