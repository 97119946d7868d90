// The teach handle table: handles are never used twice, stale and unknown ones reach nothing,
// and a call's look-up holds its own reference.
#include <gtest/gtest.h>

#include "engines/teach/manager/teachhandles.h"
#include "engines/teach/manager/vocmaster.h"
#include "engines/teach/teachengine.h"

using velt::teach::TeachHandleTable;

namespace {

CVELT_ITeach* NewEngine() {
    CVELT_ITeach* engine = nullptr;
    EXPECT_EQ(CreateTeachEngine(nullptr, &engine, 0, 0, nullptr), VELT_OK);
    return engine;
}

TEST(TeachHandles, StaleZeroAndNeverIssuedHandlesReachNothing) {
    TeachHandleTable table;
    CVELT_ITeach* first = NewEngine();
    const uint32_t a = table.Add(first);
    ASSERT_NE(a, 0u);
    CVELT_ITeach* removed = table.Remove(a);
    EXPECT_EQ(removed, first);
    EXPECT_EQ(removed->Release(), 0u);

    // A new engine gets a new handle even though the old one is free again.
    CVELT_ITeach* second = NewEngine();
    const uint32_t b = table.Add(second);
    EXPECT_NE(b, a);
    EXPECT_NE(b, 0u);
    for (const uint32_t handle : {0u, a, b + 1, 0xFFFFFFFFu}) {
        SCOPED_TRACE(handle);
        EXPECT_EQ(table.Acquire(handle), nullptr);
        EXPECT_EQ(table.Remove(handle), nullptr);
    }
    EXPECT_EQ(table.Add(nullptr), 0u);
    EXPECT_EQ(table.Size(), 1u);
    EXPECT_EQ(table.Remove(b)->Release(), 0u);
}

TEST(TeachHandles, TheLookUpHoldsAReferenceForTheCall) {
    TeachHandleTable table;
    CVELT_ITeach* engine = NewEngine();
    const uint32_t handle = table.Add(engine);
    CVELT_ITeach* held = table.Acquire(handle);
    ASSERT_EQ(held, engine);
    // The handle dies during the call (another caller terminates it): the engine lives on.
    EXPECT_EQ(table.Remove(handle)->Release(), 1u);
    EXPECT_EQ(held->RefCount(), 1);
    EXPECT_EQ(held->Release(), 0u);
}

} // namespace

namespace {

TEST(VocMasterHandles, OnlyManagersHandedOutAreTakenBack) {
    velt::teach::VocMasterHandles handles;
    CSYS_IVocMaster* master = nullptr;
    ASSERT_EQ(CreateVocMaster(nullptr, &master, 0, 0, nullptr), VELT_OK);
    ASSERT_TRUE(handles.Add(master));
    int other = 0;
    EXPECT_EQ(handles.Acquire(&other), nullptr);
    EXPECT_EQ(handles.Remove(&other), nullptr);
    EXPECT_EQ(handles.Acquire(nullptr), nullptr);
    CSYS_IVocMaster* held = handles.Acquire(master);
    ASSERT_EQ(held, master);
    EXPECT_EQ(held->Release(), 1u);
    EXPECT_EQ(handles.Remove(master), master);
    // Once taken back, the address is no handle any more.
    EXPECT_EQ(handles.Remove(master), nullptr);
    EXPECT_EQ(master->Release(), 0u);
}

} // namespace
