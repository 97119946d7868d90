// Memory running out inside the exported functions, as a host meets it: every allocation point of
// a host's session (open, check, suggest, add, close) fails in turn. No C++ exception may leave
// an export; a failing call answers the set's out-of-memory status and leaves the object as it
// was, so the same call made again without the fault succeeds.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engines/speller/tests/spellfixture.h"
#include "testsupport/faultseam.h"

namespace velt::test {
namespace {

// One step of a host: its status, and whether what it did is right when it answered 0.
struct HostStep {
    const char* name;
    std::function<uint32_t()> run;
    std::function<bool()> right;
};

// Runs the steps with the seam armed over all of them. A step that fails answers `outOfMemory`
// and succeeds when made again (the fault was transient); a step that answered 0 is checked, and
// made again when a fault it absorbed left it short. No exception gets out of any step.
void RunUnderFaults(const FaultRun& run, const std::vector<HostStep>& steps, uint32_t outOfMemory) {
    ArmedFaults armed(run.seam, run.failAt, run.persistent);
    // Only the exports' own allocations are counted, never the test's: the seam is paused but
    // while a step runs.
    std::optional<faultseam::Paused> paused(std::in_place, run.seam);
    const auto call = [&](const HostStep& step) -> std::optional<uint32_t> {
        paused.reset();
        std::optional<uint32_t> status;
        try {
            status = step.run();
        } catch (...) {
        }
        paused.emplace(run.seam);
        if (!status) ADD_FAILURE() << "an exception left the export";
        return status;
    };
    for (const HostStep& step : steps) {
        SCOPED_TRACE(step.name);
        const int64_t failedBefore = faultseam::Failures(run.seam);
        std::optional<uint32_t> status = call(step);
        if (!status) return;
        const bool hit = faultseam::Failures(run.seam) != failedBefore;
        if (*status != 0) {
            EXPECT_TRUE(hit);
            // Out of memory, or 2 where the core answers so for any failure of a step (the
            // creation of an object, a language object without its parts, a list that cannot
            // store an entry).
            EXPECT_TRUE(*status == outOfMemory || *status == spellstatus::EngineError) << *status;
        }
        if (*status != 0 || (hit && !step.right())) {
            // After a persistent fault the retry runs without one.
            if (run.persistent) faultseam::Disarm(run.seam);
            status = call(step);
            if (!status) return;
            EXPECT_EQ(*status, 0u);
        }
        EXPECT_TRUE(step.right());
    }
}

class ExportsUnderFaults : public ::testing::Test {
protected:
    void SetUp() override {
        path = scratch.file("main.lex");
        ASSERT_TRUE(WriteSpellerDictionary(path));
    }
    ScratchDir scratch;
    std::string path;
};

TEST_F(ExportsUnderFaults, TheClassicSetAnswersOutOfMemoryAndRecovers) {
    int list = 0; // a new user list for every run
    for (const bool persistent : {false, true}) {
        SCOPED_TRACE(persistent ? "persistent" : "transient");
        const int64_t points =
            ForEachFaultPoint(faultseam::Seam::Allocation, persistent, [&](const FaultRun& run) {
                uint64_t speller = 0, udr = 0;
                uint32_t readOnly = 0;
                SpellMdrRecord mdr = {};
                ClassicCall verify, suggest;
                verify.text = "walk grean";
                suggest.text = "bakd";
                verify.users.reserve(1);
                const std::string user = scratch.file("user" + std::to_string(++list) + ".dic");
                const std::vector<HostStep> steps = {
                    {"init", [&] { return uint32_t(SpellInit(&speller, &kHostChars)); },
                     [&] { return speller != 0; }},
                    {"open main",
                     [&] {
                         return uint32_t(
                             SpellOpenMdr(speller, path.c_str(), nullptr, 0, 0, 0, &mdr));
                     },
                     [&] { return mdr.handle != 0; }},
                    {"open user",
                     [&] {
                         return uint32_t(
                             SpellOpenUdr(speller, user.c_str(), 1, kUdrKindUser, &udr, &readOnly));
                     },
                     [&] { return udr != 0; }},
                    {"check",
                     [&] {
                         verify.mains[0] = mdr.handle;
                         verify.users.assign(1, udr);
                         return uint32_t(verify.Run(speller, 1));
                     },
                     [&] {
                         EXPECT_EQ(verify.result.status, 1);
                         EXPECT_EQ(verify.result.errorPosition, 5);
                         return verify.result.status == 1 && verify.result.errorPosition == 5;
                     }},
                    {"suggest",
                     [&] {
                         suggest.mains[0] = mdr.handle;
                         return uint32_t(suggest.Run(speller, 3));
                     },
                     [&] { return suggest.result.count > 0; }},
                    {"add", [&] { return uint32_t(SpellAddUdr(speller, udr, "grean")); },
                     [&] {
                         ClassicCall again;
                         again.text = "grean";
                         again.mains = {mdr.handle};
                         again.users = {udr};
                         return again.Run(speller, 1) == 0 && again.result.status == 0;
                     }},
                    {"close", [&] { return uint32_t(SpellCloseUdr(speller, udr, 1)); },
                     [&] { return true; }},
                    {"terminate", [&] { return uint32_t(SpellTerminate(speller, 0)); },
                     [&] { return true; }},
                };
                RunUnderFaults(run, steps, spellstatus::OutOfMemory);
                faultseam::Disarm(run.seam);
                // A step that could not end the speller leaves it to the end of the run.
                if (SpellOptions(speller, 0) == 0) {
                    EXPECT_EQ(SpellTerminate(speller, 1), 0);
                }
            });
        EXPECT_GT(points, 0);
    }
}

TEST_F(ExportsUnderFaults, TheSessionSetAnswersOutOfMemoryAndRecovers) {
    int list = 0; // a new user list for every run
    for (const bool persistent : {false, true}) {
        SCOPED_TRACE(persistent ? "persistent" : "transient");
        const std::u16string mainW(path.begin(), path.end());
        const int64_t points =
            ForEachFaultPoint(faultseam::Seam::Allocation, persistent, [&](const FaultRun& run) {
                uint64_t session = 0;
                SpellerLexRecord main = {}, user = {};
                const std::string userPath = scratch.file("user" + std::to_string(++list) + ".dic");
                const std::u16string userW(userPath.begin(), userPath.end());
                std::vector<uint64_t> lexicons(2);
                const std::u16string text = u"walk grean", misspelt = u"bakd", added = u"grean";
                char16_t strings[256] = {};
                SpellerSuggestion suggestions[16] = {};
                SpellerCheckResult result = {};
                const auto check = [&](uint32_t command, const std::u16string& text) {
                    SpellerCheckInput input = {
                        text.c_str(), lexicons.data(), text.size(), lexicons.size(), 0, 0,
                        text.size()};
                    result = {};
                    result.strings = strings;
                    result.size = 256;
                    result.list = suggestions;
                    result.listSize = 16;
                    return SpellerCheck(session, command, &input, &result);
                };
                const SpellerInitParams params = {0x03000000};
                const std::vector<HostStep> steps = {
                    {"init", [&] { return SpellerInit(&session, &params); },
                     [&] { return session != 0; }},
                    {"open main",
                     [&] {
                         SpellerLexInfo info = {mainW.c_str(), 0, kLexMain, 0};
                         return SpellerOpenLex(session, &info, &main);
                     },
                     [&] { return main.handle != 0; }},
                    {"open user",
                     [&] {
                         SpellerLexInfo info = {userW.c_str(), 1, kLexUser, 0};
                         return SpellerOpenLex(session, &info, &user);
                     },
                     [&] {
                         lexicons[0] = main.handle;
                         lexicons[1] = user.handle;
                         return user.handle != 0;
                     }},
                    {"check", [&] { return check(2, text); },
                     [&] { return result.status == 1 && result.errorPosition == 5; }},
                    {"suggest", [&] { return check(3, misspelt); },
                     [&] { return result.count > 0; }},
                    {"add", [&] { return SpellerAddUdr(session, user.handle, added.c_str()); },
                     [&] { return check(2, added) == 0 && result.status == 0; }},
                    {"close", [&] { return SpellerCloseLex(session, user.handle, 1); },
                     [&] { return true; }},
                    {"terminate", [&] { return SpellerTerminate(session, 0); },
                     [&] { return true; }},
                };
                RunUnderFaults(run, steps, spellstatus::OutOfMemory);
                faultseam::Disarm(run.seam);
                uint32_t value = 0;
                if (SpellerGetOptions(session, 0, &value) == 0) {
                    EXPECT_EQ(SpellerTerminate(session, 1), 0u);
                }
            });
        EXPECT_GT(points, 0);
    }
}

} // namespace
} // namespace velt::test
