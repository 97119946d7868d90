// The German additional information over record files in memory: the "RR", "CO", "SP" and
// "SM" entries, the sizes they need, the cache after failed reads, and whether a word stands.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "morph/lang/addinfodeu.h"
#include "store/writers/compwriter.h"
#include "store/writers/memfile.h"
#include "store/writers/random.h"
#include "store/writers/vocwriter.h"

namespace velt::test {
namespace {

class AddInfoDeuTest : public ::testing::Test {
protected:
    // Taken before Open makes the storage and the component, so TearDown can ask for exactly this
    // count once both are released.
    void SetUp() override { live_ = VeltLiveReferences(); }
    void TearDown() override {
        ReleaseAndClear(&info_);
        ReleaseAndClear(&storage_);
        EXPECT_EQ(VeltLiveReferences(), live_);
    }
    // Binds a new component to the records as the German factory does.
    void Open(const CompWriter& records) {
        storage_ = MemoryStorage::Make();
        file_ = storage_->Put("COMP", records.Build());
        ASSERT_EQ(NewComponent(&info_, nullptr), VELT_OK);
        ASSERT_EQ(info_->AttachStorage(storage_), VELT_OK);
        // Binds the file without reading records yet; the reading starts with the first lookup, so
        // a test can still set failReadFrom after Open.
        ASSERT_EQ(info_->OpenRecords(), VELT_OK);
    }
    // The answer, the size and what the buffer of `room` zeroed bytes holds (up to its NUL).
    struct Answer {
        // On success the size leaves out the NUL for kinds 4 to 6; when the room is too small it
        // tells the bytes needed, NUL included.
        tagVELTErrorCode result;
        uint64_t size;
        std::string text;
    };
    // Without a buffer the room is still passed as the size, so a test can tell a null buffer from
    // a small one.
    Answer Look(int32_t reference, int32_t kind, uint64_t room, bool buffer = true) {
        // The eight spare zero bytes end the text even when an answer fills its room, and give
        // data() something to point at when the room is 0.
        std::vector<char> bytes(room + 8, 0);
        uint64_t size = room;
        const tagVELTErrorCode result =
            info_->Lookup(reference, kind, buffer ? bytes.data() : nullptr, &size);
        return {result, size, std::string(bytes.data())};
    }

    int32_t live_ = 0;
    MemoryStorage* storage_ = nullptr;
    MemoryFile* file_ = nullptr;
    CVELT_AddInfoDeu* info_ = nullptr;
};

TEST_F(AddInfoDeuTest, EntriesByKind) {
    CompWriter records;
    // The digits of the CO entries are gathered without repeats, so 1, 4, 1 gives "14": size 2, or
    // 3 asked for when the room is short. The SP values are joined by a comma into "s,es": size 4,
    // or 5 asked for.
    const int32_t haus = records.Add({"RR", "CO1", "CO 4", "CO1", "SP s", "SP es", "SM e"});
    // An unknown tag, half a tag, and two tags with no value behind them: none of these counts as
    // an entry.
    const int32_t plain = records.Add({"XX", "R", "CO", "SP  "});
    Open(records);
    const struct {
        const char* name;
        int32_t reference, kind;
        uint64_t room;
        bool buffer;
        // Kind 3 has no value to copy. With RR present it gives VELT_OK for a buffer and
        // VELT_E_BUFFER_TOO_SMALL without one, the size being 0 both times, so either code means
        // yes.
        tagVELTErrorCode result;
        // Where the record lacks the kind, or the kind is unknown, the size stays as passed, here
        // 8; without a record it becomes 0.
        uint64_t size;
        const char* text;
    } kCases[] = {
        {"RR without buffer", haus, 3, 0, false, VELT_E_BUFFER_TOO_SMALL, 0, ""},
        {"RR with buffer", haus, 3, 4, true, VELT_OK, 0, ""},
        {"no RR", plain, 3, 0, false, VELT_E_NO_INFORMATION, 0, ""},
        {"CO digits once each", haus, 4, 4, true, VELT_OK, 2, "14"},
        {"CO, room of the value only", haus, 4, 2, true, VELT_E_BUFFER_TOO_SMALL, 3, ""},
        {"CO without buffer", haus, 4, 8, false, VELT_E_BUFFER_TOO_SMALL, 3, ""},
        {"SP joined", haus, 5, 512, true, VELT_OK, 4, "s,es"},
        {"SP, room of the value only", haus, 5, 4, true, VELT_E_BUFFER_TOO_SMALL, 5, ""},
        {"SP, room for its NUL", haus, 5, 5, true, VELT_OK, 4, "s,es"},
        {"SM", haus, 6, 512, true, VELT_OK, 1, "e"},
        {"an empty CO or SP is none", plain, 4, 8, true, VELT_E_NO_INFORMATION, 8, ""},
        {"an empty SP is none", plain, 5, 8, true, VELT_E_NO_INFORMATION, 8, ""},
        {"kind 2 never", haus, 2, 8, true, VELT_E_NO_INFORMATION, 8, ""},
        {"kind 7 unknown", haus, 7, 8, true, VELT_E_NO_INFORMATION, 8, ""},
        {"kind 0 unknown", haus, 0, 8, true, VELT_E_NO_INFORMATION, 8, ""},
        {"no record", -1, 4, 8, true, VELT_E_NO_INFORMATION, 0, ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const Answer a = Look(c.reference, c.kind, c.room, c.buffer);
        EXPECT_EQ(a.result, c.result);
        EXPECT_EQ(a.size, c.size);
        EXPECT_EQ(a.text, c.text);
    }
}

TEST_F(AddInfoDeuTest, KindOneCopiesTheRecordAndLongRecordsReadTheirLength) {
    CompWriter records;
    const std::string value(300, 'x');
    const int32_t shortOne = records.Add({"RR", "CO5"});
    // RR stands behind the long value, so finding it shows that the search gets past an entry of
    // more than 300 bytes.
    const int32_t longOne = records.Add({"SP " + value, "RR"});
    Open(records);
    // "RR" and "CO5" with a NUL each make 3 + 4 = 7 bytes. For the whole record the size counts
    // these NULs, so a room of 7 is just enough.
    Answer a = Look(shortOne, 1, 7);
    EXPECT_EQ(a.result, VELT_OK);
    EXPECT_EQ(a.size, 7u);
    a = Look(shortOne, 1, 6);
    EXPECT_EQ(a.result, VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(a.size, 7u);
    EXPECT_EQ(file_->bytes[static_cast<size_t>(longOne)], 255);
    a = Look(longOne, 5, 512);
    EXPECT_EQ(a.result, VELT_OK);
    EXPECT_EQ(a.text, value);
    EXPECT_EQ(Look(longOne, 3, 0, false).result, VELT_E_BUFFER_TOO_SMALL);
}

TEST_F(AddInfoDeuTest, WithoutASizeOrAReadableRecordNothingIsCached) {
    CompWriter records;
    const int32_t at = records.Add({"RR"});
    Open(records);
    // The missing size is refused before the record is loaded, which is why the cache is still
    // empty afterwards.
    EXPECT_EQ(info_->Lookup(at, 3, nullptr, nullptr), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(info_->CachedReference(), -1);
    file_->failReadFrom = 0;
    EXPECT_EQ(Look(at, 3, 0, false).result, VELT_E_NO_INFORMATION);
    EXPECT_EQ(info_->CachedReference(), -1);
    file_->failReadFrom = -1;
    // The failed read is not held against the file: the next lookup reads again. Without a buffer
    // this code means that RR was found.
    EXPECT_EQ(Look(at, 3, 0, false).result, VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(info_->CachedReference(), at);
    // No record file: nothing for any reference.
    CVELT_AddInfoDeu* bare = nullptr;
    ASSERT_EQ(NewComponent(&bare, nullptr), VELT_OK);
    uint64_t size = 3;
    EXPECT_EQ(bare->Lookup(at, 3, nullptr, &size), VELT_E_NO_INFORMATION);
    bare->Release();
}

TEST_F(AddInfoDeuTest, AWordStandsWithRROrWithoutRecord) {
    CompWriter records;
    // RR counts in any position, here after another entry.
    const int32_t standing = records.Add({"CO1", "RR"});
    // A record without RR refuses the word, unlike the Russian component, where a record refuses
    // it only through its NOTWORD mark. With no record the word stands in both.
    const int32_t part = records.Add({"CO1"});
    Open(records);
    const struct {
        int32_t reference;
        int32_t allowed;
    } kCases[] = {{standing, 1}, {part, 0}, {-1, 1}};
    for (const auto& c : kCases) {
        _VELT_Article article = MakeArticle("haus", {0}, c.reference);
        int32_t allowed = 7;
        EXPECT_EQ(info_->IsWordAllowed(&article, &allowed), VELT_OK) << c.reference;
        EXPECT_EQ(allowed, c.allowed) << c.reference;
    }
    int32_t allowed = 0;
    const _VELT_Article article = MakeArticle("haus", {0});
    EXPECT_EQ(info_->IsWordAllowed(nullptr, &allowed), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(info_->IsWordAllowed(&article, nullptr), VELT_E_BAD_ARGUMENT);
}

// Records of random entries, some damaged (values left open, a record without its length);
// their references.
std::vector<int32_t> DamagedRecords(Random& random, CompWriter* records) {
    // The one-letter tags can grow into real ones, since the random characters run from '0' to
    // code 127 and so include the capital letters.
    const char* const tags[] = {"RR", "CO", "SP", "SM", "R", "C", "XX"};
    std::vector<int32_t> references;
    for (int r = 0; r < 200; ++r) {
        Bytes body;
        // At most five entries of a two-letter tag, four characters and a NUL: 35 bytes, so these
        // bodies stay far below the 255 that calls for the long length form.
        const size_t entries = random.Below(6);
        for (size_t e = 0; e < entries; ++e) {
            const std::string tag = tags[random.Below(std::size(tags))];
            body.insert(body.end(), tag.begin(), tag.end());
            for (size_t n = random.Below(5); n > 0; --n)
                body.push_back(random.OneIn(3) ? ' '
                                               : static_cast<uint8_t>('0' + random.Below(80)));
            // Without this NUL the tag of the next entry runs on into the value, or the record
            // ends with no NUL at all.
            if (!random.OneIn(8)) body.push_back(0); // sometimes the last entry is left open
        }
        // In a raw record the first byte of the body stands where the length is expected: a body
        // that begins with 'R' is taken for 82 bytes and reaches into the records behind it.
        references.push_back(random.OneIn(10) ? records->AddRaw(body) : records->AddBody(body));
    }
    return references;
}

// Damaged records, random kinds, sizes and references: every answer is one of the three, a
// value found fits its buffer with its NUL, and nothing is read outside the buffers.
TEST_F(AddInfoDeuTest, SeededMutationsOfRecordsNeverLeaveTheirBuffers) {
    Random random(0xD0E5);
    CompWriter records;
    const std::vector<int32_t> references = DamagedRecords(random, &records);
    Open(records);
    for (int i = 0; i < 4000; ++i) {
        // One reference in twenty is any offset below 5000, which may fall inside a record or past
        // the end of the file.
        const int32_t reference = random.OneIn(20) ? static_cast<int32_t>(random.Below(5000))
                                                   : references[random.Below(references.size())];
        const int32_t kind = static_cast<int32_t>(random.Below(9));
        const uint64_t room = random.Below(12);
        const bool buffer = !random.OneIn(4);
        const Answer a = Look(reference, kind, room, buffer);
        ASSERT_TRUE(a.result == VELT_OK || a.result == VELT_E_BUFFER_TOO_SMALL ||
                    a.result == VELT_E_NO_INFORMATION)
            << a.result;
        // Kinds 1 and 3 are left out: the size of a whole record includes its NULs and may equal
        // the room, and kind 3 reports 0 even when it asks for a buffer.
        if (a.result == VELT_OK && kind >= 4) {
            EXPECT_LT(a.size, room);
            EXPECT_EQ(a.text.size(), a.size);
        }
        if (a.result == VELT_E_BUFFER_TOO_SMALL && kind >= 4) {
            // The size asked for must exceed what was offered, or a caller who retries with it
            // would fail again. Without a buffer it is at least 1, for the NUL.
            EXPECT_GT(a.size, buffer ? room : 0);
        }
    }
}

// The record file is read whole at the first record asked for, and later records cost no read;
// they answer as records read one at a time from a file too large to be read whole, damaged
// ones and references past the end included.
TEST_F(AddInfoDeuTest, RecordsReadWholeAnswerAsRecordsReadOneByOne) {
    Random random(0x5EAD);
    CompWriter records;
    const std::vector<int32_t> references = DamagedRecords(random, &records);
    Open(records);
    MemoryStorage* large = MemoryStorage::Make();
    MemoryFile* largeFile = large->Put("COMP", records.Build());
    // The bytes are the same as in the first file; only the size it reports is over the limit,
    // which keeps this component from reading it whole.
    largeFile->reportedSize = VELT_ADDINFO_DEU_PRELOAD_LIMIT + 1;
    CVELT_AddInfoDeu* oneByOne = nullptr;
    ASSERT_EQ(NewComponent(&oneByOne, nullptr), VELT_OK);
    ASSERT_EQ(oneByOne->AttachStorage(large), VELT_OK);
    ASSERT_EQ(oneByOne->OpenRecords(), VELT_OK);
    for (int i = 0; i < 2000; ++i) {
        const int32_t reference =
            random.OneIn(10)
                ? static_cast<int32_t>(random.Below(static_cast<uint32_t>(file_->bytes.size()) + 8))
                : references[random.Below(references.size())];
        const int32_t kind = static_cast<int32_t>(1 + random.Below(6));
        const uint64_t room = random.Below(16);
        const Answer whole = Look(reference, kind, room);
        // Set up as in Look, with the same room and zeroed spare bytes, so that the two texts can
        // be compared.
        std::vector<char> bytes(room + 8, 0);
        uint64_t size = room;
        const tagVELTErrorCode result = oneByOne->Lookup(reference, kind, bytes.data(), &size);
        ASSERT_EQ(whole.result, result) << reference << " " << kind;
        EXPECT_EQ(whole.size, size) << reference << " " << kind;
        EXPECT_EQ(whole.text, std::string(bytes.data())) << reference << " " << kind;
    }
    // One read served the 2000 lookups, while the other component had to go back to its file for
    // record after record.
    EXPECT_EQ(file_->reads.size(), 1u);
    EXPECT_GT(largeFile->reads.size(), 200u);
    oneByOne->Release();
    large->Release();
}

// Records opened again come from the new file, not from what was read of the old one.
TEST_F(AddInfoDeuTest, ANewRecordFileIsReadAfresh) {
    CompWriter before, after;
    const int32_t at = before.Add({"CO1"});
    // Both files must give the same reference; otherwise the second lookup would miss the old
    // cache by itself and prove nothing.
    ASSERT_EQ(after.Add({"CO4"}), at);
    Open(before);
    // This lookup loads the old file, so there is something stale to be dropped when the records
    // are opened again.
    EXPECT_EQ(Look(at, 4, 8).text, "1");
    MemoryStorage* other = MemoryStorage::Make();
    other->Put("COMP", after.Build());
    ASSERT_EQ(info_->AttachStorage(other), VELT_OK);
    ASSERT_EQ(info_->OpenRecords(), VELT_OK);
    EXPECT_EQ(Look(at, 4, 8).text, "4");
    // Gives up the reference this test made; storage_ still names the first storage, which
    // TearDown releases.
    other->Release();
}

} // namespace
} // namespace velt::test
