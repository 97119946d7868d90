// The lock-counted work buffer.
#include <gtest/gtest.h>

#include <cstring>

#include "engines/speller/workbuffer.h"

namespace {

TEST(WorkBuffer, ResizeKeepsTheItemsThatFit) {
    // Sizes count items of the width given here, 4 bytes, so Resize(2) keeps 2 * 4 = 8 bytes.
    CWorkBuffer buffer(4);
    ASSERT_EQ(buffer.Allocate(4), 1);
    const uint32_t items[4] = {1, 2, 3, 4};
    std::memcpy(buffer.Data(), items, sizeof items);
    ASSERT_EQ(buffer.Resize(2), 1);
    EXPECT_EQ(buffer.GetCapacity(), 2u);
    EXPECT_EQ(std::memcmp(buffer.Data(), items, 2 * sizeof(uint32_t)), 0);
    // Growing back compares just the first two items; what the regained two hold is left open.
    ASSERT_EQ(buffer.Resize(4), 1);
    EXPECT_EQ(std::memcmp(buffer.Data(), items, 2 * sizeof(uint32_t)), 0);
    ASSERT_EQ(buffer.Resize(0), 1);
    EXPECT_EQ(buffer.Data(), nullptr);
    EXPECT_EQ(buffer.Allocate(0), 1);
    EXPECT_EQ(buffer.GetCapacity(), 0u);
}

TEST(WorkBuffer, ALockedBufferNeverMoves) {
    CWorkBuffer buffer;
    ASSERT_EQ(buffer.Allocate(8), 1);
    void* data = buffer.Lock();
    (void)buffer.Lock();
    EXPECT_EQ(buffer.IsLocked(), 1);
    // With two locks held, all three calls must return 0 and leave pointer and capacity untouched.
    EXPECT_EQ(buffer.Allocate(16), 0);
    EXPECT_EQ(buffer.Resize(16), 0);
    EXPECT_EQ(buffer.Free(), 0);
    EXPECT_EQ(buffer.Data(), data);
    EXPECT_EQ(buffer.GetCapacity(), 8u);
    // Locks nest: the first Unlock returns 1 with one lock still held, the second 0, after which
    // Resize works again.
    EXPECT_EQ(buffer.Unlock(), 1);
    EXPECT_EQ(buffer.Unlock(), 0);
    EXPECT_EQ(buffer.Resize(16), 1);

    // Passing false turns lock counting off, so Resize succeeds even after Lock.
    CWorkBuffer plain(1, false);
    ASSERT_EQ(plain.Allocate(8), 1);
    (void)plain.Lock();
    EXPECT_EQ(plain.IsLocked(), 0);
    EXPECT_EQ(plain.Resize(32), 1);
}

} // namespace
