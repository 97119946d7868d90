/*
 * Checks how the Russian component answers questions about a word from its record: marks, number
 * sets, a suggested article or the raw text, picked by kind. A test adds lists of entries to a
 * CompWriter, keeps the references it returns, and calls Open, which builds the bytes into a
 * memory file and binds a new component to it. Look then asks through Lookup, whose size argument
 * carries the room in and the length out. The component keeps one record cached, so some tests
 * change the bytes of file_, count its reads or make them fail to see when that cache is used or
 * dropped.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "morph/lang/addinfo.h"
#include "store/writers/compwriter.h"
#include "store/writers/memfile.h"
#include "store/writers/random.h"
#include "store/writers/ruslex.h"
#include "store/writers/vocwriter.h"

namespace velt::test {
namespace {

// A Russian component over a record file in memory.
class AddInfoTest : public ::testing::Test {
protected:
    // The count is taken before the test makes anything and compared after both releases, so a
    // reference left over by the component or by a test shows as a difference.
    void SetUp() override { live_ = VeltLiveReferences(); }
    void TearDown() override {
        ReleaseAndClear(&info_);
        ReleaseAndClear(&storage_);
        EXPECT_EQ(VeltLiveReferences(), live_);
    }
    // Binds a new component to the records as the Russian factory does.
    void Open(const CompWriter& records) {
        // Meant for one call per test: storage_ and info_ are overwritten without a release, so a
        // second call would lose the first pair and upset the count in TearDown.
        storage_ = MemoryStorage::Make();
        // file_ is borrowed from the storage and not released in TearDown. Tests use it to change
        // bytes or fail reads after the component is bound.
        file_ = storage_->Put("COMP", records.Build());
        ASSERT_EQ(NewComponent(&info_, nullptr), VELT_OK);
        ASSERT_EQ(info_->AttachStorage(storage_), VELT_OK);
        ASSERT_EQ(info_->OpenRecords(), VELT_OK);
        ASSERT_NE(info_->Records(), nullptr);
    }
    // Takes the size before the buffer, the reverse of Lookup, so that the buffer can be left out
    // and default to null.
    tagVELTErrorCode Look(int32_t reference, int32_t kind, uint64_t* size, void* buffer = nullptr) {
        return info_->Lookup(reference, kind, buffer, size);
    }

    int32_t live_ = 0;
    MemoryStorage* storage_ = nullptr;
    MemoryFile* file_ = nullptr;
    CVELT_AddInfoRus* info_ = nullptr;
};

TEST_F(AddInfoTest, EachKindFindsItsKeyword) {
    CompWriter records;
    // Near misses: the keyword without QF, QF with nothing or blanks after it, a split prefix, and
    // a blank before QF. That leading blank defeats a mark, although the suggestion test below
    // accepts one before its keyword.
    const int32_t plain = records.Add({"NEIZM-", "QF", "QF  ", "Q F NOTWORD", " QF NOTA"});
    // One entry for each of the six kinds, behind an entry that has no keyword. The third shows
    // that lower case, several blanks and trailing words still match.
    const int32_t marks = records.Add(
        {"text", "QF NEIZM-", "qf   notword more", "QF NO-COMP", "QF NOTA", "QF BONUS", "QF STOP"});
    Open(records);
    const int32_t kinds[] = {3, 4, 7, 8, 32, 64};
    for (const int32_t kind : kinds) {
        SCOPED_TRACE(kind);
        // Starts at 99 so that the 0 expected after a hit must have been written by the lookup.
        uint64_t size = 99;
        EXPECT_EQ(Look(marks, kind, &size), VELT_OK);
        EXPECT_EQ(size, 0u);
        size = 99;
        EXPECT_EQ(Look(plain, kind, &size), VELT_E_NO_INFORMATION);
    }
    uint64_t size = 0;
    // Kinds are compared as whole values, not as bits: 9 is 8 + 1 and 17 is 16 + 1, yet neither
    // answers although 1, 8 and 16 are kinds of their own.
    for (const int32_t unknown : {0, 2, 9, 17, 128, -1})
        EXPECT_EQ(Look(marks, unknown, &size), VELT_E_NO_INFORMATION) << unknown;
}

TEST_F(AddInfoTest, KeywordTestsUpperCaseTheCachedRecord) {
    CompWriter records;
    const int32_t at = records.Add({"qf   notword more"});
    Open(records);
    uint64_t size = 0;
    // Has to come before the copy: this keyword test turns the cached text to upper case in place,
    // and the whole record is then served from that same cache.
    ASSERT_EQ(Look(at, VELT_AIK_NOT_WORD, &size), VELT_OK);
    char copy[32] = {};
    size = sizeof copy;
    ASSERT_EQ(Look(at, VELT_AIK_RECORD, &size, copy), VELT_OK);
    // 17 characters and the NUL.
    EXPECT_EQ(size, 18u);
    EXPECT_STREQ(copy, "QF   NOTWORD MORE");
}

TEST_F(AddInfoTest, NumberSetsTakeTheNumbersBelow32) {
    CompWriter records;
    // Number n sets bit n: 1, 3 and 12 give 2 + 8 + 4096 = 0x100A. A number of 32 or more, even
    // one too long for an integer, is skipped and reading goes on, so the fourth case still yields
    // bit 2. With 40 alone the answer is VELT_OK and an empty set, so success means that the
    // keyword is there, not that a number was taken.
    const struct {
        const char* text;
        int32_t kind;
        uint32_t set;
    } cases[] = {
        {"QF PREFIX- 1, 3, 12", 5, 0x100A}, {"QF PREFIX- 40", 5, 0},
        {"QF PREFIX-31,0", 5, 0x80000001u}, {"QF PREFIX- 99999999999999999999 2", 5, 0x4},
        {"QF -POSTFIX 5;6", 6, 0x60},
    };
    std::vector<int32_t> at;
    // The mark in front makes the lookup go past a first entry that does not match.
    for (const auto& c : cases)
        at.push_back(records.Add({"QF NOTA", c.text}));
    Open(records);
    for (size_t i = 0; i < at.size(); ++i) {
        SCOPED_TRACE(cases[i].text);
        uint32_t set[16];
        // The fill pattern shows how far the lookup writes: the reported size is 64, but the
        // second word must keep its 0xEE bytes.
        std::memset(set, 0xEE, sizeof set);
        uint64_t size = sizeof set;
        ASSERT_EQ(Look(at[i], cases[i].kind, &size, set), VELT_OK);
        EXPECT_EQ(size, 64u);
        EXPECT_EQ(set[0], cases[i].set);
        EXPECT_EQ(set[1], 0xEEEEEEEEu); // the set is 4 bytes
        // Too little room, or none: the text does not count, the size asks for 64.
        size = 63;
        EXPECT_EQ(Look(at[i], cases[i].kind, &size, set), VELT_E_NO_INFORMATION);
        EXPECT_EQ(size, 64u);
        // Room enough this time, so the refusal comes from the missing buffer alone.
        size = 64;
        EXPECT_EQ(Look(at[i], cases[i].kind, &size), VELT_E_NO_INFORMATION);
        EXPECT_EQ(size, 64u);
    }
}

TEST_F(AddInfoTest, ASuggestionParsesIntoAnArticle) {
    CompWriter records;
    // The word ends at "$", the classes 4, 1 and 0 follow, and the number after "&" is the form,
    // hence a count of 3 and form 3. The text names no record, so addInfoIndex comes out as -1.
    const int32_t at = records.Add({"QF NOTWORD", "  qf  sugg  " + RusText("рука") + "$4 1 0&3"});
    // Nothing stands on either side of the "$", so the entry does not parse and counts as no
    // information, even with full room.
    const int32_t broken = records.Add({"QF SUGG $"});
    Open(records);
    _VELT_Article article;
    std::memset(&article, 0x5A, sizeof article);
    uint64_t size = sizeof article;
    ASSERT_EQ(Look(at, VELT_AIK_SUGGESTION, &size, &article), VELT_OK);
    EXPECT_EQ(size, 144u);
    EXPECT_EQ(std::string(article.word), RusText("рука"));
    EXPECT_EQ(article.classCount, 3);
    EXPECT_EQ(article.classes[0], 4);
    EXPECT_EQ(article.formNumber, 3);
    EXPECT_EQ(article.addInfoIndex, -1);
    size = 143;
    EXPECT_EQ(Look(at, VELT_AIK_SUGGESTION, &size, &article), VELT_E_NO_INFORMATION);
    EXPECT_EQ(size, 144u);
    size = 144;
    EXPECT_EQ(Look(broken, VELT_AIK_SUGGESTION, &size, &article), VELT_E_NO_INFORMATION);
}

TEST_F(AddInfoTest, WholeRecordsOfEveryLength) {
    CompWriter records;
    const int32_t empty = records.Add({});
    const std::string text(254, 'x'); // 255 bytes with its NUL: the 16-bit length
    const int32_t longer = records.Add({text});
    const int32_t shortOne = records.Add({"ab"});
    Open(records);
    // A reference is the offset of the record in the file, where its length byte stands. The value
    // 255 announces the longer length, so a record of exactly 255 bytes already needs that form.
    EXPECT_EQ(file_->bytes[static_cast<size_t>(longer)], 255);
    std::vector<char> buffer(300, '#');
    uint64_t size = buffer.size();
    ASSERT_EQ(Look(longer, VELT_AIK_RECORD, &size, buffer.data()), VELT_OK);
    EXPECT_EQ(size, 255u);
    EXPECT_EQ(std::string(buffer.data()), text);
    EXPECT_EQ(buffer[255], '#');
    // No room, or too little: the size tells the length, nothing is copied.
    char small[4] = {'#', '#', '#', '#'};
    size = sizeof small;
    EXPECT_EQ(Look(shortOne, VELT_AIK_RECORD, &size, small), VELT_OK);
    EXPECT_EQ(size, 3u);
    size = 2;
    small[0] = '#';
    // A whole record that does not fit has an error code of its own, whereas number sets and
    // suggestions report VELT_E_NO_INFORMATION for too little room.
    EXPECT_EQ(Look(shortOne, VELT_AIK_RECORD, &size, small), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(small[0], '#');
    size = 100;
    // A null buffer counts as no room, whatever the size says.
    EXPECT_EQ(Look(shortOne, VELT_AIK_RECORD, &size), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(size, 3u);
    // A record of length 0 has nothing of any kind.
    for (const int32_t kind : {1, 3, 4, 5, 6, 7, 8, 16, 32, 64}) {
        size = buffer.size();
        EXPECT_EQ(Look(empty, kind, &size, buffer.data()), VELT_E_NO_INFORMATION) << kind;
    }
}

TEST_F(AddInfoTest, OneRecordIsCachedAndReadOnce) {
    CompWriter records;
    const int32_t first = records.Add({"QF NOTWORD"});
    const int32_t second = records.Add({"QF NOTA"});
    Open(records);
    uint64_t size = 0;
    ASSERT_EQ(Look(first, VELT_AIK_NOT_WORD, &size), VELT_OK);
    const size_t reads = file_->reads.size();
    // A kind that the record lacks is answered from the cache too, and the miss does not drop the
    // record.
    ASSERT_EQ(Look(first, VELT_AIK_NOTA, &size), VELT_E_NO_INFORMATION);
    ASSERT_EQ(Look(first, VELT_AIK_NOT_WORD, &size), VELT_OK);
    EXPECT_EQ(file_->reads.size(), reads);
    ASSERT_EQ(Look(second, VELT_AIK_NOTA, &size), VELT_OK);
    EXPECT_GT(file_->reads.size(), reads);
    EXPECT_EQ(info_->CachedReference(), second);
}

TEST_F(AddInfoTest, AFailedReadLeavesNothingCached) {
    CompWriter records;
    const int32_t at = records.Add({"QF NOTWORD"});
    Open(records);
    uint64_t size = 0;
    const Bytes whole = file_->bytes;
    struct Fault {
        const char* name;
        // Index of the first read that fails, counted in file_->reads; -1 lets them succeed. A
        // record here takes one read for its length and one for its text.
        int failReadFrom;
        size_t keep; // bytes of the file left
    } faults[] = {
        {"length read fails", 0, whole.size()},
        {"text read fails", 1, whole.size()},
        {"short text", -1, whole.size() - 3},
        {"no length", -1, 0},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        file_->bytes.assign(whole.begin(), whole.begin() + static_cast<long>(fault.keep));
        // The log is emptied so that the indexes 0 and 1 mean the first and second read of this
        // lookup.
        file_->reads.clear();
        file_->failReadFrom = fault.failReadFrom;
        EXPECT_EQ(Look(at, VELT_AIK_NOT_WORD, &size), VELT_E_NO_INFORMATION);
        EXPECT_EQ(info_->CachedReference(), -1);
        file_->bytes = whole;
        file_->failReadFrom = -1;
        // The failure is not remembered: the same reference is read again and answers once the
        // file is whole.
        EXPECT_EQ(Look(at, VELT_AIK_NOT_WORD, &size), VELT_OK);
        EXPECT_EQ(info_->CachedReference(), at);
        // A failed read elsewhere drops the cache, so that the next fault reads anew.
        file_->failReadFrom = static_cast<int>(file_->reads.size());
        // The reference must differ from the cached one, or the answer would come from the cache
        // without any read to fail.
        EXPECT_EQ(Look(at + 1, VELT_AIK_NOT_WORD, &size), VELT_E_NO_INFORMATION);
        EXPECT_EQ(info_->CachedReference(), -1);
        file_->failReadFrom = -1;
        file_->bytes = whole;
    }
}

TEST_F(AddInfoTest, ReferencesAndArgumentsWithoutARecord) {
    CompWriter records;
    const int32_t at = records.Add({"QF NOTWORD"});
    Open(records);
    uint64_t size = 77;
    EXPECT_EQ(Look(-1, VELT_AIK_RECORD, &size), VELT_E_NO_INFORMATION);
    EXPECT_EQ(size, 0u);
    size = 77;
    EXPECT_EQ(Look(-5, VELT_AIK_RECORD, &size), VELT_E_NO_INFORMATION);
    EXPECT_EQ(Look(100000, VELT_AIK_NOT_WORD, &size), VELT_E_NO_INFORMATION);
    // Without a size pointer nothing changes, not even the cache.
    EXPECT_EQ(Look(at, VELT_AIK_NOT_WORD, nullptr), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(info_->CachedReference(), -1);

    // No record file: nothing for any reference.
    CVELT_AddInfoRus* bare = nullptr;
    ASSERT_EQ(NewComponent(&bare, nullptr), VELT_OK);
    size = 5;
    EXPECT_EQ(bare->Lookup(at, VELT_AIK_NOT_WORD, nullptr, &size), VELT_E_NO_INFORMATION);
    ASSERT_EQ(bare->OpenRecords(), VELT_OK); // no storage: still none
    EXPECT_EQ(bare->Records(), nullptr);
    bare->Release();
}

TEST_F(AddInfoTest, WordsAllowedAndSuggestions) {
    CompWriter records;
    const int32_t notWord = records.Add({"QF NOTWORD", "QF SUGG " + RusText("рука") + "$4"});
    const int32_t other = records.Add({"QF NOTA"});
    Open(records);
    _VELT_Article article = MakeArticle(RusText("руки"), {4}, notWord);
    int32_t allowed = 7;
    EXPECT_EQ(info_->IsWordAllowed(&article, &allowed), VELT_OK);
    EXPECT_EQ(allowed, 0);
    // Both a record without the NOTWORD mark and no record at all leave the word allowed.
    for (const int32_t reference : {other, -1}) {
        article.addInfoIndex = reference;
        allowed = 7;
        EXPECT_EQ(info_->IsWordAllowed(&article, &allowed), VELT_OK);
        EXPECT_EQ(allowed, 1);
    }
    EXPECT_EQ(info_->IsWordAllowed(nullptr, &allowed), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(info_->IsWordAllowed(&article, nullptr), VELT_E_BAD_ARGUMENT);

    // The suggestion replaces the whole article, also in place.
    article.addInfoIndex = notWord;
    // Input and output are the same article here, so its reference has to be used before the
    // result overwrites it.
    EXPECT_EQ(info_->GetSuggestion(&article, &article), VELT_OK);
    EXPECT_EQ(std::string(article.word), RusText("рука"));
    // The reference is set anew because the suggestion has just replaced the whole article.
    article.addInfoIndex = other;
    _VELT_Article out = article;
    EXPECT_EQ(info_->GetSuggestion(&article, &out), VELT_E_NO_INFORMATION);
    EXPECT_EQ(info_->GetSuggestion(nullptr, &out), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(info_->GetSuggestion(&article, nullptr), VELT_E_BAD_ARGUMENT);

    // The generic component knows no records: every word is allowed.
    CVELT_AddInfo* generic = nullptr;
    ASSERT_EQ(NewComponent(&generic, nullptr), VELT_OK);
    // The reference that made the Russian component refuse the word, so the 1 below shows that the
    // generic one does not look at it.
    article.addInfoIndex = notWord;
    allowed = 7;
    EXPECT_EQ(generic->IsWordAllowed(&article, &allowed), VELT_OK);
    EXPECT_EQ(allowed, 1);
    EXPECT_EQ(generic->IsWordAllowed(&article, nullptr), VELT_E_BAD_ARGUMENT);
    uint64_t size = 9;
    // VELT_OK here does not mean that something was found: the size keeps its 9.
    EXPECT_EQ(generic->Lookup(notWord, VELT_AIK_NOT_WORD, nullptr, &size), VELT_OK);
    EXPECT_EQ(size, 9u);
    generic->Release();
}

// Arbitrary bytes and references never take the lookup outside the record or the file.
TEST_F(AddInfoTest, MutatedRecordsAndReferencesRunClean) {
    CompWriter records;
    records.Add({"QF NOTWORD", "QF PREFIX- 1, 2", "QF SUGG " + RusText("рука") + "$4 0 0&2"});
    // Longer than 254 bytes, so that the changes can also hit a 16-bit length.
    records.Add({std::string(300, 'q')});
    records.Add({"QF -POSTFIX 7", "QF BONUS"});
    Open(records);
    const Bytes base = file_->bytes;
    Random random(20261217);
    const int32_t kinds[] = {1, 3, 4, 5, 6, 7, 8, 16, 32, 64, 2};
    std::vector<uint8_t> buffer(512);
    for (int round = 0; round < 3000; ++round) {
        Bytes bytes = base;
        const size_t changes = 1 + random.Below(8);
        for (size_t i = 0; i < changes; ++i)
            bytes[random.Below(bytes.size())] = static_cast<uint8_t>(random.Next());
        // One file in four is cut, possibly to nothing. The + 4 in the reference below keeps its
        // range above zero then, and reaches a little past the end.
        if (random.OneIn(4)) bytes.resize(random.Below(bytes.size() + 1));
        file_->bytes = bytes;
        // A new reference each round, so that the record is read again.
        const int32_t reference = random.OneIn(8)
                                      ? static_cast<int32_t>(random.Next())
                                      : static_cast<int32_t>(random.Below(bytes.size() + 4));
        for (const int32_t kind : kinds) {
            // The announced room stays within the 512 bytes of the buffer, so a write beyond it
            // would break the lookup's own promise.
            uint64_t size = random.Below(buffer.size() + 1);
            const tagVELTErrorCode result =
                Look(reference, kind, &size, random.OneIn(5) ? nullptr : buffer.data());
            EXPECT_TRUE(result == VELT_OK || result == VELT_E_NO_INFORMATION ||
                        result == VELT_E_BUFFER_TOO_SMALL)
                << result;
        }
        // The missing size is reported ahead of the reference, which would otherwise give no
        // information.
        EXPECT_EQ(Look(-1, 1, nullptr), VELT_E_BAD_ARGUMENT);
        // A failed read drops the cache, so that the next round reads its record.
        uint64_t size = 0;
        file_->failReadFrom = static_cast<int>(file_->reads.size());
        // Asks for 0, or for 1 when 0 is the cached record, so that a read really takes place and
        // fails.
        EXPECT_EQ(Look(info_->CachedReference() == 0 ? 1 : 0, 1, &size), VELT_E_NO_INFORMATION);
        EXPECT_EQ(info_->CachedReference(), -1);
        file_->failReadFrom = -1;
    }
}

} // namespace
} // namespace velt::test
