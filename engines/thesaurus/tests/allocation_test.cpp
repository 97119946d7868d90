// An exhausted heap in a lookup surfaces as CContext_OutOfMemoryException (never std::bad_alloc)
// and leaks nothing: every allocation point of the search, the collection and the conversion in
// both modes, failed in turn; a lookup after each failure answers as before.
#include <gtest/gtest.h>

#include <cstring>

#include "testsupport/thesfixture.h"
#include "testsupport/faultseam.h"

namespace {

using namespace thesaurus_test;

TEST(Allocation, EveryFailedAllocationOfALookUpRaisesTheEnginesException) {
    velt::test::ScratchDir scratch;
    ThesFixture f;
    const int32_t synset = f.AddArticle({Line("лес"), Line("стол", {"разг."}), Line("рука")});
    const int32_t pair = f.AddArticle({Line("лес"), Line("стол", {"противоп."}, 6)});
    f.AddHeadword("лес", {1, 0, 0}, "лес", {synset, pair}, 0);
    f.AddHeadword("стол", {4, 0, 0}, "стол", {synset}, 1);
    f.AddHeadword("рук", {0, 0, 0}, "рука", {synset}, 2);
    f.titles = {"лес"};
    auto engine = OpenEngine(f.Save(scratch));
    // The word and the host's buffers are made before the seam is armed.
    const std::string asked = Cp1251("лесами");
    auto ask = [&](int32_t mode, HostResult& host) {
        char word[64] = {};
        std::memcpy(word, asked.data(), asked.size());
        return engine->LookUp(word, mode, &host.record, 0);
    };
    auto lookUp = [&](int32_t mode) {
        HostResult host;
        const int32_t code = ask(mode, host);
        return std::to_string(code) + ":" + ::testing::PrintToString(host.Items());
    };
    ClearSynonymCache();
    const std::string meanings = lookUp(0), synonyms = lookUp(1);
    ASSERT_EQ(meanings.substr(0, 2), "0:");
    for (const bool persistent : {false, true}) {
        const int64_t points = velt::test::ForEachFaultPoint(
            faultseam::Seam::Allocation, persistent, [&](const velt::test::FaultRun& run) {
                ClearSynonymCache();
                HostResult first, second;
                {
                    velt::test::ArmedFaults faults(run.seam, run.failAt, run.persistent);
                    try {
                        (void)ask(0, first);
                        (void)ask(1, second);
                    } catch (const CContext_OutOfMemoryException&) {
                        EXPECT_GT(faultseam::Failures(run.seam), 0);
                    } catch (const std::bad_alloc&) {
                        faultseam::Paused paused(faultseam::Seam::Allocation);
                        ADD_FAILURE() << "std::bad_alloc at allocation " << run.failAt;
                    }
                }
                ClearSynonymCache();
                EXPECT_EQ(lookUp(0), meanings);
                EXPECT_EQ(lookUp(1), synonyms);
            });
        EXPECT_GT(points, 0);
    }
    ClearSynonymCache();
}

} // namespace
