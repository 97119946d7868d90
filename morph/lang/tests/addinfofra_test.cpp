// The French additional information: the records of "COMP" in mode 1, the imperative mark in
// mode 2, the one-record cache, failed reads, and the factory that makes the component.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "morph/lang/addinfofra.h"
#include "morph/langobject.h"
#include "store/writers/compwriter.h"
#include "store/writers/memfile.h"
#include "store/writers/random.h"
#include "store/writers/vocwriter.h"

namespace velt::test {
namespace {

// Runs lookups against records built in memory and checks the return code, the reported size and
// the copied bytes. Open puts the records into a storage, attaches it to a new component and then
// opens them; after that Look asks by reference, which is the byte offset where a record starts,
// and by mode. Through file_ a test can alter the bytes, make reads fail or count them beneath the
// open component, which tells cached answers from fresh ones. The factory test skips Open and gets
// its component from the factory.
class AddInfoFraTest : public ::testing::Test {
protected:
    // The count is compared with this starting value, not with zero, so references held elsewhere
    // in the process do not disturb the check.
    void SetUp() override { live_ = VeltLiveReferences(); }
    void TearDown() override {
        ReleaseAndClear(&info_);
        ReleaseAndClear(&storage_);
        // Must follow both releases, or the fixture's own objects would count as leaked.
        EXPECT_EQ(VeltLiveReferences(), live_);
    }
    // A component bound to the records as the French factory binds it.
    void Open(const CompWriter& records) {
        // An ASSERT that fails in this helper leaves only Open; the calling test goes on with
        // whatever was set up so far.
        storage_ = MemoryStorage::Make();
        file_ = storage_->Put("COMP", records.Build());
        ASSERT_EQ(NewComponent(&info_, nullptr), VELT_OK);
        ASSERT_EQ(info_->AttachStorage(storage_), VELT_OK);
        ASSERT_EQ(info_->OpenRecords(), VELT_OK);
        ASSERT_NE(info_->Records(), nullptr);
    }
    tagVELTErrorCode Look(int32_t reference, int32_t mode, uint64_t* size, void* buffer = nullptr) {
        return info_->Lookup(reference, mode, buffer, size);
    }

    int32_t live_ = 0;
    MemoryStorage* storage_ = nullptr;
    // Handed out by Put and not released in TearDown; use it only while storage_ is held.
    MemoryFile* file_ = nullptr;
    CVELT_AddInfoFra* info_ = nullptr;
};

TEST_F(AddInfoFraTest, WholeRecordsAnswerAsEveryComponentDoes) {
    CompWriter records;
    const int32_t small = records.Add({"ab"});
    const std::string text(300, 'v');
    const int32_t large = records.Add({text}); // its length byte is 255, the 16-bit length follows
    const int32_t empty = records.AddBody({});
    Open(records);
    // The reference serves directly as an index into the file's bytes.
    ASSERT_EQ(file_->bytes[static_cast<size_t>(large)], 255);

    // Filled with 'x' so that the string comparison below ends at 300 letters only if the record's
    // closing zero was copied too: 300 + 1 = 301.
    std::vector<char> buffer(400, 'x');
    uint64_t size = buffer.size();
    ASSERT_EQ(Look(large, VELT_AIF_RECORD, &size, buffer.data()), VELT_OK);
    EXPECT_EQ(size, 301u);
    EXPECT_EQ(std::string(buffer.data()), text);

    // Without room: 54 and the record's length, nothing copied.
    const struct {
        // False passes a null buffer, which is refused even with room for 100. With a buffer, 2 is
        // one byte less than the 3 that "ab" and its zero need.
        bool buffer;
        uint64_t room;
    } kShort[] = {{false, 100}, {true, 2}, {true, 0}};
    for (const auto& c : kShort) {
        char out[8] = "xxxxxxx";
        size = c.room;
        EXPECT_EQ(Look(small, VELT_AIF_RECORD, &size, c.buffer ? out : nullptr),
                  VELT_E_BUFFER_TOO_SMALL);
        EXPECT_EQ(size, 3u);
        EXPECT_STREQ(out, "xxxxxxx");
    }
    char out[8] = {};
    // An exact fit is enough.
    size = 3;
    ASSERT_EQ(Look(small, VELT_AIF_RECORD, &size, out), VELT_OK);
    EXPECT_EQ(std::memcmp(out, "ab\0", 3), 0);
    // No size pointer: 54, nothing written; an empty record has nothing.
    EXPECT_EQ(Look(small, VELT_AIF_RECORD, nullptr, out), VELT_E_BUFFER_TOO_SMALL);
    size = 9;
    EXPECT_EQ(Look(empty, VELT_AIF_RECORD, &size, out), VELT_E_NO_INFORMATION);
}

TEST_F(AddInfoFraTest, TheImperativeMarkStartsAText) {
    CompWriter records;
    // The mark matches in either letter case, in any text of the record and with more text after
    // it. One letter missing or a space in front is no match.
    const struct {
        std::vector<std::string> texts;
        bool marked;
    } kRecords[] = {
        {{"WF_IMP_VA_VAS"}, true},
        {{"wf_imp_va_vas"}, true},
        {{"WF_IMP_VA_VAS and more"}, true},
        {{"other", "Wf_Imp_Va_Vas"}, true},
        {{"WF_IMP_VA_VA"}, false},
        {{" WF_IMP_VA_VAS"}, false},
        {{"QF NOTWORD"}, false},
        {{""}, false},
    };
    std::vector<int32_t> at;
    for (const auto& r : kRecords)
        at.push_back(records.Add(r.texts));
    Open(records);
    for (size_t i = 0; i < at.size(); ++i) {
        // 7 is a sentinel: a found mark sets the size to 0, a missing one leaves 7 standing.
        uint64_t size = 7;
        EXPECT_EQ(Look(at[i], VELT_AIF_IMPERATIVE, &size),
                  kRecords[i].marked ? VELT_OK : VELT_E_NO_INFORMATION)
            << i;
        EXPECT_EQ(size, kRecords[i].marked ? 0u : 7u) << i;
        // Without a size pointer the answer is the same.
        EXPECT_EQ(Look(at[i], VELT_AIF_IMPERATIVE, nullptr),
                  kRecords[i].marked ? VELT_OK : VELT_E_NO_INFORMATION)
            << i;
    }
    // Other modes have nothing.
    for (const int32_t mode : {0, 3, 4, 16, -1}) {
        // Room and buffer are ample and at[0] carries the mark, so only the mode can cause the
        // refusal.
        uint64_t size = 100;
        char out[100];
        EXPECT_EQ(Look(at[0], mode, &size, out), VELT_E_NO_INFORMATION) << mode;
    }
}

TEST_F(AddInfoFraTest, ReferencesTheCacheAndFailedReads) {
    CompWriter records;
    const int32_t first = records.Add({"WF_IMP_VA_VAS"});
    const int32_t second = records.Add({"x"});
    Open(records);
    uint64_t size = 5;
    // Reference -1 in mode 2 finds nothing yet still clears the size, whereas -7 in mode 1 below
    // leaves it at 5.
    EXPECT_EQ(Look(-1, VELT_AIF_IMPERATIVE, &size), VELT_E_NO_INFORMATION);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(Look(-1, VELT_AIF_IMPERATIVE, nullptr), VELT_E_NO_INFORMATION);
    size = 5;
    EXPECT_EQ(Look(-7, VELT_AIF_RECORD, &size), VELT_E_NO_INFORMATION);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(Look(100000, VELT_AIF_IMPERATIVE, &size), VELT_E_NO_INFORMATION);

    // Two lookups of one reference read the file once.
    ASSERT_EQ(Look(first, VELT_AIF_IMPERATIVE, &size), VELT_OK);
    // Taken after the first lookup; the two that follow, one in each mode, must add no read, so
    // both modes share the cached record.
    const size_t reads = file_->reads.size();
    ASSERT_EQ(Look(first, VELT_AIF_IMPERATIVE, &size), VELT_OK);
    size = 0;
    EXPECT_EQ(Look(first, VELT_AIF_RECORD, &size), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(file_->reads.size(), reads);
    EXPECT_EQ(info_->CachedReference(), first);

    // A failed or short read leaves nothing cached; the next good one finds the record.
    const Bytes whole = file_->bytes;
    const struct {
        const char* name;
        // Index of the first read to fail, with -1 for none. A record takes two reads, so 0 hits
        // the length and 1 the text.
        int failReadFrom;
        size_t keep;
    } kFaults[] = {
        {"length read fails", 0, whole.size()},
        {"text read fails", 1, whole.size()},
        {"short text", -1, static_cast<size_t>(second) - 2},
    };
    for (const auto& fault : kFaults) {
        SCOPED_TRACE(fault.name);
        // Puts the other record into the single cache slot; otherwise the lookup of first would be
        // answered without touching the damaged file. A record without the mark is cached all the
        // same.
        ASSERT_EQ(Look(second, VELT_AIF_IMPERATIVE, &size), VELT_E_NO_INFORMATION);
        ASSERT_EQ(info_->CachedReference(), second);
        file_->bytes.assign(whole.begin(), whole.begin() + static_cast<long>(fault.keep));
        // failReadFrom counts along this list, so it has to be empty for 0 to mean the next read.
        file_->reads.clear();
        file_->failReadFrom = fault.failReadFrom;
        EXPECT_EQ(Look(first, VELT_AIF_IMPERATIVE, &size), VELT_E_NO_INFORMATION);
        EXPECT_EQ(info_->CachedReference(), -1);
        file_->bytes = whole;
        file_->failReadFrom = -1;
        EXPECT_EQ(Look(first, VELT_AIF_IMPERATIVE, &size), VELT_OK);
        EXPECT_EQ(info_->CachedReference(), first);
    }
}

TEST_F(AddInfoFraTest, WordsKeepTheirFlagsAndEntries) {
    CompWriter records;
    const int32_t at = records.Add({"QF NOTWORD"});
    Open(records);
    _VELT_Article article = MakeArticle("va", {251});
    article.addInfoIndex = at;
    // An arbitrary value that must survive: the word is accepted and the flag is not written,
    // although the article points at a real record.
    int32_t allowed = 7;
    EXPECT_EQ(info_->IsWordAllowed(&article, &allowed), VELT_OK);
    EXPECT_EQ(allowed, 7);
    EXPECT_EQ(info_->IsWordAllowed(nullptr, nullptr), VELT_OK);
    _VELT_Article out = MakeArticle("keep", {1});
    EXPECT_EQ(info_->GetSuggestion(&article, &out), VELT_OK);
    EXPECT_STREQ(out.word, "keep");
}

TEST_F(AddInfoFraTest, TheFactoryMakesTheFrenchComponent) {
    CVELT_IFactory* factory = nullptr;
    ASSERT_EQ(CreateFactoryAddInfFra(nullptr, &factory, nullptr), VELT_OK);
    auto* french = dynamic_cast<CVELT_FactoryAddInfFra*>(factory);
    ASSERT_NE(french, nullptr);
    // A dictionary without "ADDINFO": the component has no records and finds nothing.
    ASSERT_EQ(french->Load(), VELT_OK);
    EXPECT_EQ(french->Opened(), nullptr);
    EXPECT_EQ(french->CreateObject(nullptr, 27), nullptr);
    CVELT_IUnknown* made = french->CreateObject(nullptr, VELT_CID_ADDINFO);
    ASSERT_NE(made, nullptr);
    // The static step is unchecked and relies on the class id passed to CreateObject; the dynamic
    // one then proves the concrete type.
    auto* info = dynamic_cast<CVELT_AddInfoFra*>(static_cast<CVELT_IAddInfo*>(made));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->CachedReference(), -1);
    EXPECT_EQ(french->Bind(VELT_CID_ADDINFO, made), VELT_OK);
    EXPECT_EQ(french->Bind(27, made), VELT_E_BAD_ARGUMENT);
    // Without records even a lookup with no size pointer answers that there is no information, not
    // that the buffer is too small, and the size stays 3.
    uint64_t size = 3;
    EXPECT_EQ(info->Lookup(0, VELT_AIF_IMPERATIVE, nullptr, &size), VELT_E_NO_INFORMATION);
    EXPECT_EQ(info->Lookup(0, VELT_AIF_RECORD, nullptr, nullptr), VELT_E_NO_INFORMATION);
    EXPECT_EQ(size, 3u);
    // info points to this same object and holds no reference of its own, so it must not be used
    // from here on.
    made->Release();
    EXPECT_EQ(french->Unload(), VELT_OK);
    factory->Release();
    EXPECT_EQ(CreateFactoryAddInfFra(nullptr, nullptr, nullptr), VELT_E_BAD_ARGUMENT);
}

// Arbitrary bytes and references never take the lookup outside the record or the file.
TEST_F(AddInfoFraTest, MutatedRecordsAndReferencesRunClean) {
    CompWriter records;
    records.Add({"WF_IMP_VA_VAS", "x"});
    records.Add({std::string(300, 'w')});
    records.Add({"a", "wf_imp_va_vas more"});
    Open(records);
    const Bytes base = file_->bytes;
    // The fixed seed makes a failing round repeatable.
    Random random(20261217);
    std::vector<uint8_t> buffer(512);
    for (int round = 0; round < 3000; ++round) {
        // Each round starts from the intact bytes, so damage does not pile up.
        Bytes bytes = base;
        const size_t changes = 1 + random.Below(8);
        for (size_t i = 0; i < changes; ++i)
            bytes[random.Below(bytes.size())] = static_cast<uint8_t>(random.Next());
        if (random.OneIn(4)) bytes.resize(random.Below(bytes.size() + 1));
        file_->bytes = bytes;
        // Mostly an offset from 0 to 3 past the end; the + 4 also keeps the bound above zero when
        // the file was cut to nothing. One in eight is any 32-bit value, negative ones included.
        const int32_t reference = random.OneIn(8)
                                      ? static_cast<int32_t>(random.Next())
                                      : static_cast<int32_t>(random.Below(bytes.size() + 4));
        for (const int32_t mode : {1, 2, 3}) {
            // At most 512, the buffer's real length, since a larger claim would permit a write
            // past its end.
            uint64_t size = random.Below(buffer.size() + 1);
            const tagVELTErrorCode result = Look(reference, mode, random.OneIn(6) ? nullptr : &size,
                                                 random.OneIn(5) ? nullptr : buffer.data());
            EXPECT_TRUE(result == VELT_OK || result == VELT_E_NO_INFORMATION ||
                        result == VELT_E_BUFFER_TOO_SMALL)
                << result;
        }
        // A failed read drops the cache, so that the next round reads its record.
        uint64_t size = 0;
        // The list is not cleared here, so its length is the index of the next read, the one that
        // must fail.
        file_->failReadFrom = static_cast<int>(file_->reads.size());
        // Asks for a reference other than the cached one; the same one would be answered from the
        // cache, and no read would take place to fail.
        EXPECT_EQ(Look(info_->CachedReference() == 0 ? 1 : 0, 1, &size), VELT_E_NO_INFORMATION);
        EXPECT_EQ(info_->CachedReference(), -1);
        file_->failReadFrom = -1;
    }
}

} // namespace
} // namespace velt::test
