// An exhausted heap anywhere in the engine surfaces as CContext_OutOfMemoryException (never
// std::bad_alloc) and leaks nothing: every allocation point of parsing lines, building their
// headword records, reading and writing records, failed in turn.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "dictionaries/articles/documentarticle.h"
#include "dictionaries/articles/headwordrecord.h"
#include "dictionaries/articles/lineparser.h"
#include "dictionaries/articles/morphword.h"
#include "testsupport/allocationfaults.h"

namespace {

using velt::test::ArmedFaults;
using velt::test::FaultRun;

// Fixes the expected exception type for the tests below. The steps run again for each allocation
// made to fail, so they must build all their state anew.
void EveryAllocationFails(const std::function<void()>& steps) {
    velt::test::EveryAllocationRaises<CContext_OutOfMemoryException>(steps);
}

TEST(Allocation, ParsingALineRaisesTheEnginesException) {
    EveryAllocationFails([] {
        CArticleLineParser line("R 2 dom$1 2&3|P4|razg.* hodit/idti, sad...", 1049, 1049);
        CMorphWord** words = nullptr;
        // When this throws, the cleanup below is skipped, so CloneWords itself must release
        // whatever it had built.
        const int32_t count = line.CloneWords(&words);
        for (int32_t i = 0; i < count; ++i)
            delete words[i];
        // Freed before the next call, so that a failure there cannot leak the words.
        delete[] words;
        CAdditionalInformation** records = nullptr;
        const int32_t made = line.MakeAdditionalInformation(nullptr, &records);
        for (int32_t i = 0; i < made; ++i)
            delete records[i];
        delete[] records;
        // Checked unarmed: a failed check's message allocates.
        faultseam::Paused paused(faultseam::Seam::Allocation);
        EXPECT_EQ(count, 4);
        EXPECT_EQ(made, 3);
    });
    // Only construction is exercised here; a constructor that throws never reaches its own
    // destructor, so it must leave nothing allocated.
    EveryAllocationFails([] { CArticleLineParser pair("$E a dog == b c", 1033, 1049); });
}

TEST(Allocation, RecordsRaiseTheEnginesException) {
    EveryAllocationFails([] {
        CAdditionalInformation record;
        record.SetName("w");
        record.AddReference(1);
        record.AddReference(2);
        // The smart pointer frees the clone when a later step throws.
        std::unique_ptr<CAdditionalInformation> copy(record.Clone());
        copy->MergeReferences(record);
        uint8_t bytes[128];
        const int32_t length = copy->Encode(bytes, sizeof bytes);
        CAdditionalInformation read;
        // The result waits in a local, because it can be checked only once faults are paused.
        const bool valid = read.ReadRecord(bytes, length);
        faultseam::Paused paused(faultseam::Seam::Allocation);
        EXPECT_TRUE(valid);
        // Two references from the clone plus two merged ones: the repeated numbers 1 and 2 are not
        // folded together.
        EXPECT_EQ(read.GetReferenceCount(), 4);
    });
    EveryAllocationFails([] {
        CDocumentArticle article(nullptr, nullptr);
        // A null argument still adds a line, which the GetLine(0) calls rely on.
        article.AddLine(nullptr);
        article.GetLine(0)->AddLabel("P2", 0);
        article.GetLine(0)->AddLabel("x", 1);
        std::unique_ptr<CDocumentLine> copy(article.GetLine(0)->Clone());
        uint8_t bytes[128];
        const int32_t length = copy->WriteRecord(bytes, sizeof bytes);
        CDocumentLine read(0);
        const int32_t used = read.ReadRecord(bytes, length);
        faultseam::Paused paused(faultseam::Seam::Allocation);
        // Reading must consume exactly the bytes that writing produced.
        EXPECT_EQ(used, length);
    });
}

} // namespace
