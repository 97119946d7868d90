// The summary engine object: every operation in every state, the component queries, Init
// without memory, dictionaries OpenMdt refuses, and the 1251 lower-casing.
#include <gtest/gtest.h>

#include <functional>

#include "engines/grammar/gram_dic.h"
#include "engines/grammar/gram_rules.h"
#include "testsupport/faultseam.h"
#include "word/summary/tests/summaryengine.h"

namespace summarytest {
namespace {

using velt::test::Cp1251;

// EngineIn builds engines separate from the fixture's own engine_, so a test can hold both at
// once. It drives each one through the real calls in their required order rather than setting the
// state directly. The caller owns the result and must Release it, and the tests call Terminate
// first.
class Engine : public SummaryEngine {
protected:
    // An engine driven into the state.
    CVELT_AutoSummary* EngineIn(EngineState state) {
        CVELT_AutoSummary* engine = nullptr;
        EXPECT_EQ(CreateCVELT_AutoSummary(nullptr, &engine), VELT_OK);
        if (state == EngineState::Constructed) return engine;
        EXPECT_EQ(engine->Init(nullptr), VELT_OK);
        EXPECT_EQ(engine->OpenMdt(path_.c_str()), VELT_OK);
        uint16_t consumed = 0;
        char buffer[16];
        uint8_t grade = 0;
        SummaryRecord records[2];
        uint32_t count = 0;
        int32_t end = 0;
        // One step for each move to the next state, in calling order. The lambdas capture the
        // locals above by reference, which holds because they run only before this function
        // returns.
        const std::function<void()> steps[] = {
            [&] {
                const std::string text = Cp1251("Мы пришли.");
                EXPECT_EQ(engine->ProcessBuffer(text.c_str(), 0, uint16_t(text.size()), 0,
                                                &consumed, kPieceParagraphEnd),
                          VELT_OK);
            },
            [&] {
                EXPECT_EQ(engine->ProcessBuffer("", 10, 0, 0, &consumed, kPieceDocumentEnd),
                          VELT_OK);
            },
            [&] { (void)engine->GetKeyWords(10, 1, buffer, sizeof buffer); },
            [&] { (void)engine->CreateSummary(30, 0, 0, &grade); },
            [&] { EXPECT_EQ(engine->GetSummary(0, 100, records, 16, &count, &end), VELT_OK); },
            [&] { EXPECT_EQ(engine->ReleaseSummary(), VELT_OK); },
        };
        // Terminated is reached straight from Ready, after Init and OpenMdt. The object itself
        // stays alive until the caller's Release, so it can still be asked for its state.
        if (state == EngineState::Terminated) {
            EXPECT_EQ(engine->Terminate(), VELT_OK);
            return engine;
        }
        // Reading holds a sentence; the later states come through the empty text, where every
        // step succeeds without the key words and the weighting.
        for (size_t i = state == EngineState::Reading ? 0 : 1; i < std::size(steps); ++i) {
            // The state is tested before each step, so the loop stops at the first match. For
            // Ready no step runs; for SummaryBuilt the steps at index 1, 2 and 3 run, and the test
            // at index 4 ends the loop.
            if (engine->State() == state) break;
            steps[i]();
        }
        // Some steps drop their result, and Released is reached only as the loop runs out, so this
        // is the check that the wanted state was really reached.
        EXPECT_EQ(engine->State(), state);
        return engine;
    }
};

// Tries seven operations in nine states, 63 pairs, each on a fresh engine because an allowed call
// may move the state and spoil the next pair.
TEST_F(Engine, EveryOperationAnswersTwoOutOfOrder) {
    using S = EngineState;
    const S states[] = {S::Constructed,  S::Ready,         S::Reading,
                        S::TextComplete, S::KeyWordsReady, S::SummaryBuilt,
                        S::Delivered,    S::Released,      S::Terminated};
    struct Operation {
        const char* name;
        std::function<tagVELTErrorCode(CVELT_AutoSummary*)> call;
        // The states in which the call must succeed; in every other state it must be refused. A
        // new state has to be added to the states array and to each list that allows it.
        std::vector<S> allowed;
    };
    char buffer[64];
    SummaryRecord records[4];
    uint32_t count = 0;
    int32_t end = 0;
    uint8_t grade = 0;
    DocStats stats{};
    // Init is allowed in Terminated as well as Constructed, so an engine can be started again
    // after it ends. Terminate is allowed everywhere, even twice, which the clean-up at the end of
    // each pair relies on.
    const Operation operations[] = {
        {"ProcessBuffer",
         [](CVELT_AutoSummary* e) {
             uint16_t consumed = 0;
             return e->ProcessBuffer("", 0, 0, 0, &consumed, kPieceParagraphEnd);
         },
         {S::Ready, S::Reading}},
        {"GetDocStats",
         [&](CVELT_AutoSummary* e) { return e->GetDocStats(&stats); },
         {S::TextComplete, S::KeyWordsReady, S::SummaryBuilt, S::Delivered, S::Released}},
        {"CreateSummary",
         [&](CVELT_AutoSummary* e) { return e->CreateSummary(10, 3, 0, &grade); },
         {S::KeyWordsReady}},
        {"GetSummary",
         [&](CVELT_AutoSummary* e) {
             return e->GetSummary(0, 100, records, sizeof records, &count, &end);
         },
         {S::SummaryBuilt, S::Delivered}},
        {"ReleaseSummary",
         [](CVELT_AutoSummary* e) { return e->ReleaseSummary(); },
         {S::SummaryBuilt, S::Delivered}},
        {"Init",
         [](CVELT_AutoSummary* e) { return e->Init(nullptr); },
         {S::Constructed, S::Terminated}},
        {"Terminate",
         [](CVELT_AutoSummary* e) { return e->Terminate(); },
         {S::Constructed, S::Ready, S::Reading, S::TextComplete, S::KeyWordsReady, S::SummaryBuilt,
          S::Delivered, S::Released, S::Terminated}},
    };
    for (const Operation& operation : operations) {
        for (S state : states) {
            SCOPED_TRACE(std::string(operation.name) + " in state " + std::to_string(int(state)));
            CVELT_AutoSummary* engine = EngineIn(state);
            const bool allowed = std::find(operation.allowed.begin(), operation.allowed.end(),
                                           state) != operation.allowed.end();
            const tagVELTErrorCode result = operation.call(engine);
            if (allowed) {
                EXPECT_EQ(result, VELT_OK);
            } else {
                EXPECT_EQ(result, VELT_E_NOT_AVAILABLE);
                // Checked for refused calls only, since an allowed call may rightly change the
                // state.
                EXPECT_EQ(engine->State(), state) << "a refused call changes nothing";
            }
            (void)engine->Terminate(); // every state ends so
            // Terminate ends the work but does not give up the reference that creation handed out;
            // this does.
            engine->Release();
        }
    }
    // GetKeyWords belongs to TextComplete alone and is done once.
    CVELT_AutoSummary* engine = EngineIn(S::TextComplete);
    (void)engine->GetKeyWords(10, 1, buffer, sizeof buffer);
    EXPECT_EQ(engine->State(), S::KeyWordsReady);
    // The arguments are the same as before, so only the changed state can cause the refusal.
    EXPECT_EQ(engine->GetKeyWords(10, 1, buffer, sizeof buffer), VELT_E_NOT_AVAILABLE);
    EXPECT_EQ(engine->Terminate(), VELT_OK);
    engine->Release();
}

TEST_F(Engine, AnEmptySummaryIsDeliveredAndCanBeReadAgain) {
    CVELT_AutoSummary* engine = EngineIn(EngineState::SummaryBuilt);
    SummaryRecord records[4];
    // Starts at 9, and end at 0, so the first round passes only if GetSummary writes both. The
    // second round shows that reading on from Delivered gives the same answer.
    uint32_t count = 9;
    int32_t end = 0;
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(engine->GetSummary(0, 100, records, sizeof records, &count, &end), VELT_OK);
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(end, 1);
        EXPECT_EQ(engine->State(), EngineState::Delivered);
    }
    EXPECT_EQ(engine->ReleaseSummary(), VELT_OK);
    // The first release has moved the engine to Released, where a second one is refused.
    EXPECT_EQ(engine->ReleaseSummary(), VELT_E_NOT_AVAILABLE);
    EXPECT_EQ(engine->Terminate(), VELT_OK);
    engine->Release();
}

TEST_F(Engine, QueryInterfaceAnswersItsIdsAndNothingAfterTerminate) {
    struct Case {
        VELT_IID id;
        bool given;
        // True when the answer must be the engine's own address, false when it must be another
        // object's.
        bool self;
    };
    const Case cases[] = {{1, true, true},     {900, true, true},  {323, true, false},
                          {3, true, false},    {5, true, false},   {2, false, false},
                          {321, false, false}, {901, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        void* out = nullptr;
        const tagVELTErrorCode result = engine_->QueryInterface(c.id, &out);
        EXPECT_EQ(result, c.given ? VELT_OK : VELT_E_NO_INTERFACE);
        EXPECT_EQ(out != nullptr, c.given);
        if (out != nullptr) {
            EXPECT_EQ(out == static_cast<void*>(engine_), c.self);
            // Each pointer given carries a reference of its own, which must be returned or the
            // object would never be freed.
            static_cast<CVELT_IUnknown*>(out)->Release();
        }
    }
    ASSERT_EQ(engine_->Terminate(), VELT_OK);
    // 323, 3 and 5 were answered before Terminate, so their refusal now shows that the components
    // can no longer be reached. Ids 1 and 900 are not asked again, so nothing here fixes their
    // answer.
    for (VELT_IID id : {VELT_IID(323), VELT_IID(3), VELT_IID(5), VELT_IID(27), VELT_IID(800)}) {
        void* out = nullptr;
        EXPECT_EQ(engine_->QueryInterface(id, &out), VELT_E_NO_INTERFACE) << id;
        EXPECT_EQ(out, nullptr);
    }
}

TEST_F(Engine, InitWithoutMemoryAnswersSixAndLeavesTheEngineUnready) {
    const int64_t points = velt::test::ForEachFaultPoint(
        faultseam::Seam::Allocation, true, [&](const velt::test::FaultRun& run) {
            CVELT_AutoSummary* engine = nullptr;
            // Created before the faults are armed, so only allocations made by Init can fail.
            ASSERT_EQ(CreateCVELT_AutoSummary(nullptr, &engine), VELT_OK);
            tagVELTErrorCode result;
            {
                // The inner block disarms the faults at its end; otherwise the second Init below
                // could fail as well.
                velt::test::ArmedFaults armed(run.seam, run.failAt, run.persistent);
                result = engine->Init(nullptr);
            }
            if (result != VELT_OK) {
                EXPECT_EQ(result, VELT_E_OUT_OF_MEMORY);
                EXPECT_EQ(engine->State(), EngineState::Constructed);
                EXPECT_EQ(engine->Init(nullptr), VELT_OK) << "a later Init succeeds";
            }
            // Reached on both paths: Init succeeded at once, or the repeat after the failure did.
            EXPECT_EQ(engine->State(), EngineState::Ready);
            EXPECT_EQ(engine->Terminate(), VELT_OK);
            engine->Release();
        });
    // Without at least one fault point the test would pass with no allocation ever having failed.
    EXPECT_GE(points, 1);
}

TEST_F(Engine, OpenMdtRefusesADictionaryWithoutASoundSummarySection) {
    std::vector<uint8_t> format1 = velt::test::EncodeCues(velt::test::SmallCueSet());
    format1[21] = 1;
    std::vector<uint8_t> damaged = velt::test::EncodeCues(velt::test::SmallCueSet());
    // Flipping a bit always changes the byte, whatever the encoder wrote there.
    damaged[0] ^= 0x40;
    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"no GISTS", SaveDictionary(scratch_, "none.lex", nullptr)},
        {"format 1", SaveDictionary(scratch_, "format1.lex", &format1)},
        {"a damaged header", SaveDictionary(scratch_, "damaged.lex", &damaged)},
        {"no file", scratch_.file("missing.lex")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVELT_AutoSummary* engine = nullptr;
        ASSERT_EQ(CreateCVELT_AutoSummary(nullptr, &engine), VELT_OK);
        // The answer is about the file, not the state: a bad dictionary gets the same code before
        // and after Init.
        EXPECT_EQ(engine->OpenMdt(c.path.c_str()), VELT_E_BAD_FILE) << "before Init";
        ASSERT_EQ(engine->Init(nullptr), VELT_OK);
        EXPECT_EQ(engine->OpenMdt(c.path.c_str()), VELT_E_BAD_FILE);
        // The dictionary was closed again: a good one opens after it.
        EXPECT_EQ(engine->OpenMdt(path_.c_str()), VELT_OK);
        EXPECT_EQ(engine->CloseMdt(), VELT_OK);
        EXPECT_EQ(engine->Terminate(), VELT_OK);
        engine->Release();
    }
    EXPECT_EQ(engine_->CheckDictionary(path_.c_str()), VELT_OK);
    EXPECT_EQ(engine_->CheckDictionary(scratch_.file("missing.lex").c_str()), VELT_E_BAD_FILE);
}

TEST_F(Engine, OneEnginesTerminateLeavesTheRuleTableToTheOthers) {
    // A count taken now, not a fixed number, so members that already exist do not matter: one more
    // engine makes it members + 1, and its end brings it back.
    const int members = velt::gram::RuleTableMembers();
    CVELT_AutoSummary* other = EngineIn(EngineState::Ready);
    EXPECT_EQ(velt::gram::RuleTableMembers(), members + 1);
    EXPECT_EQ(other->Terminate(), VELT_OK);
    other->Release();
    EXPECT_EQ(velt::gram::RuleTableMembers(), members);
    const velt::gram::GramRuleTable& table = velt::gram::SharedRuleTable();
    EXPECT_TRUE(table.filled);
    EXPECT_GT(table.ruleCount, 0);
    // The fixture's engine must still read text after the other has gone; two sentences give two
    // records.
    ASSERT_EQ(Feed("Мы пришли. Лес был зелен.", 0, kPieceParagraphEnd).result, VELT_OK);
    EXPECT_EQ(Records().size(), 2u);
}

TEST(SummaryText, LowerAnsiTextLowersRussianAndLatinLettersOnly) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {{"АБВ Я абв", "абв я абв"},
                          {"ПРИВЕТ, Мир!", "привет, мир!"},
                          {"ABC xyz 123", "abc xyz 123"},
                          {"«Ёж» — №5", "«еж» — №5"}}; // the grammar's code page 866 has no Ё
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // A writable copy, because LowerAnsiText changes the bytes in place.
        std::string text = Cp1251(c.in);
        LowerAnsiText(text.data());
        // Compares whole strings, so signs such as quotes, the dash and № must come through
        // unchanged, while "Ёж" becomes "еж".
        EXPECT_EQ(text, Cp1251(c.out));
    }
}

} // namespace
} // namespace summarytest
