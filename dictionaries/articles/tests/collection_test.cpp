// The owning collection: its exact sort steps (where equal items land), pairing, growth of the
// item array and the sort stack, uniqueness, removal, and a failed allocation at every point of
// Add and Sort leaving the collection as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "dictionaries/articles/objectcollection.h"
#include "testsupport/faultseam.h"
#include "store/writers/random.h"

namespace {

// An item with a sort key and an identity, counting its destructions.
struct Item : ICompareable<Item> {
    // Tests that don't count destructions leave deaths null. Where it is given, the counter must
    // be declared before the collection, since the collection's destructor still writes to it.
    Item(int key, int id, int* deaths = nullptr) : key(key), id(id), deaths(deaths) {}
    ~Item() override {
        if (deaths) ++*deaths;
    }
    // The three comparisons look at the key alone, so two items with the same key are equal to the
    // sort and to a unique Add, while their ids still tell them apart.
    bool IsLess(const Item& other) const override { return key < other.key; }
    bool IsGreater(const Item& other) const override { return key > other.key; }
    bool IsEqual(const Item& other) const override { return key == other.key; }
    int key;
    int id;
    int* deaths;
};

// Reads the ids in the collection's present order. After Fill and a sort, this list is the
// permutation that the sort applied.
std::vector<int> Ids(const CObjectCollection<Item>& items) {
    std::vector<int> ids;
    for (int32_t i = 0; i < items.GetCount(); ++i)
        ids.push_back(items.GetAt(i)->id);
    return ids;
}

// Each id is the item's starting index, which the tests rely on to trace an item back to where it
// began. The collection takes ownership of the items. A failed ASSERT leaves only this helper, not
// the calling test.
void Fill(CObjectCollection<Item>* items, const std::vector<int>& keys) {
    for (size_t i = 0; i < keys.size(); ++i)
        ASSERT_EQ(items->Add(new Item(keys[i], static_cast<int>(i)), false),
                  static_cast<int32_t>(i));
}

// The sort's steps written out once more over plain vectors, as the oracle of where equal
// items land.
struct ModelSort {
    // ids is moved in step with keys and must have the same length before Run, since Swap indexes
    // both.
    std::vector<int> keys, ids;
    bool ascending;
    // Strict in both directions: equal keys are never before one another, so both scans of
    // Partition stop on a key equal to the pivot.
    bool Before(int x, int y) const { return ascending ? x < y : x > y; }
    void Swap(int i, int j) {
        std::swap(keys[i], keys[j]);
        std::swap(ids[i], ids[j]);
    }
    // Two scans close in on each other and swap what stands on the wrong side of the last key. For
    // keys 2 1 3 2 1 ascending, the pivot is 1: positions 0 and 1 are swapped, the scans cross at
    // i = 1, and swapping 1 with 4 gives 1 1 3 2 2 with split point 1.
    int Partition(int lo, int hi) {
        const int pivot = keys[hi];
        const int count = static_cast<int>(keys.size());
        int i = lo - 1, j = hi;
        for (;;) {
            // The bound is that of the whole array, not of the range, yet i cannot pass hi: the
            // pivot stands there and is not before itself.
            while (i < count - 1) {
                ++i;
                if (!Before(keys[i], pivot)) break;
            }
            while (j > 0) {
                --j;
                // The test for lo keeps the scan inside the range. With a pivot that goes before
                // every other key of the range, j would otherwise run on into the neighbouring
                // range, as j > 0 only guards the start of the array.
                if (!Before(pivot, keys[j]) || j == lo) break;
            }
            if (i >= j) break;
            Swap(i, j);
        }
        // The key at i is not before the pivot, so it may move to the end of the range, and the
        // pivot takes its final place between the two parts.
        Swap(i, hi);
        return i;
    }
    void Run() {
        // A range is held as two entries with its low end on top. No keys at all give the range 0
        // to -1, which the lo >= hi test drops before Partition can read keys[hi].
        std::vector<int> stack = {static_cast<int>(keys.size()) - 1, 0};
        while (!stack.empty()) {
            const int lo = stack.back();
            stack.pop_back();
            const int hi = stack.back();
            stack.pop_back();
            if (lo >= hi) continue;
            const int p = Partition(lo, hi);
            const auto push = [&](int a, int b) {
                stack.push_back(b);
                stack.push_back(a);
            };
            // The larger part goes in first, so the smaller one is on top and is split next. That
            // keeps the stack short: each range split while others wait is at most half of the one
            // before. The order has no effect on where items land, because the two parts don't
            // overlap.
            if (hi - p < p - lo) {
                push(lo, p - 1);
                push(p + 1, hi);
            } else {
                push(p + 1, hi);
                push(lo, p - 1);
            }
        }
    }
};

TEST(Collection, EqualItemsLandWhereTheStepsPutThem) {
    // The empty and one-item lists never reach a partition. The others are mostly ties, where a
    // change in the scans or swaps shows up in the ids even though the keys would still be in
    // order.
    const std::vector<std::vector<int>> cases = {
        {},
        {7},
        {2, 1},
        {1, 1, 1, 1, 1},
        {3, 1, 3, 2, 1, 3, 2, 1},
        {5, 4, 3, 2, 1, 1, 2, 3, 4, 5},
        {0, 0, 1, 0, 1, 1, 0, 2, 2, 0, 1},
    };
    for (bool ascending : {true, false}) {
        for (const auto& keys : cases) {
            SCOPED_TRACE(::testing::Message()
                         << "ascending " << ascending << ", " << keys.size() << " keys");
            CObjectCollection<Item> items;
            Fill(&items, keys);
            items.Sort(ascending);
            // The model starts with the ids 0, 1, 2 and so on, the same numbering that Fill gives,
            // so the two id lists can be compared directly.
            ModelSort model{keys, {}, ascending};
            for (size_t i = 0; i < keys.size(); ++i)
                model.ids.push_back(static_cast<int>(i));
            model.Run();
            EXPECT_EQ(Ids(items), model.ids);
        }
    }
    // One pinned by hand: the stable order would be 1 4 0 3 2, the steps give this.
    CObjectCollection<Item> items;
    Fill(&items, {2, 1, 3, 2, 1});
    items.Sort(true);
    // This expectation doesn't depend on the model. The first partition leaves ids 1 4 2 3 0; the
    // range 2 to 4 then swaps positions 2 and 3, and its pivot moves from 4 to 3, giving 1 4 3 0
    // 2.
    EXPECT_EQ(Ids(items), (std::vector<int>{1, 4, 3, 0, 2}));
}

TEST(Collection, RandomKeysSortAsTheModelDoes) {
    velt::test::Random random(17);
    for (int run = 0; run < 50; ++run) {
        const int n = 1 + static_cast<int>(random.Below(200));
        std::vector<int> keys;
        // Few different keys against up to 200 items force many ties, and ties are the only place
        // where two correct sorts can differ.
        for (int i = 0; i < n; ++i)
            keys.push_back(static_cast<int>(random.Below(8)));
        CObjectCollection<Item> items;
        Fill(&items, keys);
        items.Sort(run % 2 == 0);
        ModelSort model{keys, {}, run % 2 == 0};
        for (int i = 0; i < n; ++i)
            model.ids.push_back(i);
        model.Run();
        ASSERT_EQ(Ids(items), model.ids) << "run " << run;
    }
}

TEST(Collection, APairedCollectionReceivesEverySwap) {
    CObjectCollection<Item> items, paired, third;
    const std::vector<int> keys = {4, 2, 9, 2, 7, 1, 4};
    Fill(&items, keys);
    // These keys differ from one another, so sorting them has one possible result. The list also
    // happens to be its own inverse permutation, which is why the expected ids below are the same
    // numbers as the keys.
    Fill(&paired, {3, 1, 2, 0, 6, 5, 4});
    // All keys are equal here, so the order that the third collection ends up in can only come
    // from the swaps passed on to it.
    Fill(&third, std::vector<int>(keys.size(), 0));
    // Sorting the pair once pairs it with the third, which follows it.
    paired.Sort(true, &third);
    EXPECT_EQ(Ids(paired), (std::vector<int>{3, 1, 2, 0, 6, 5, 4}));
    EXPECT_EQ(Ids(third), Ids(paired));
    const std::vector<int> pairedBefore = Ids(paired);
    // Only the pair is named in this call. The third collection has to follow through the link
    // that the earlier sort left in the pair.
    items.Sort(false, &paired);
    // The sorted collection's ids are the permutation its swaps made; the pair (and its own
    // pair) went through the same one.
    std::vector<int> expected;
    // An id in items is the position the item started from, so it picks what stood there in the
    // pair. Key 9 has id 2 and comes first, so the pair must begin with pairedBefore[2], which is
    // 2.
    for (const int id : Ids(items))
        expected.push_back(pairedBefore[id]);
    EXPECT_EQ(Ids(paired), expected);
    EXPECT_EQ(Ids(third), expected);
    for (int32_t i = 1; i < items.GetCount(); ++i)
        EXPECT_GE(items.GetAt(i - 1)->key, items.GetAt(i)->key);
}

TEST(Collection, ManyItemsSortWithEachPresentOnceAndTheStackGrownBy32) {
    constexpr int kCount = 300000;
    CObjectCollection<Item> items;
    velt::test::Random random(5);
    for (int i = 0; i < kCount; ++i)
        items.Add(new Item(static_cast<int>(random.Below(1000000)), i), false);
    items.Sort(true);
    // With the count checked below, no id seen twice means that every id is still there: nothing
    // was lost or doubled by the swaps.
    std::vector<bool> seen(kCount, false);
    for (int32_t i = 0; i < items.GetCount(); ++i) {
        if (i > 0) {
            ASSERT_LE(items.GetAt(i - 1)->key, items.GetAt(i)->key);
        }
        ASSERT_FALSE(seen[items.GetAt(i)->id]);
        seen[items.GetAt(i)->id] = true;
    }
    EXPECT_EQ(items.GetCount(), kCount);
    // More than 32 pending entries: the stack grew once by 32 to 64.
    EXPECT_EQ(items.GetStackCapacity(), 64);
    // All equal: every step swaps, the ranges halve.
    CObjectCollection<Item> equal;
    // This depends on both scans stopping at equal keys. If they ran over them, each split would
    // take off a single item, and 50000 items would cost about 1.25 billion comparisons.
    for (int i = 0; i < 50000; ++i)
        equal.Add(new Item(1, i), false);
    equal.Sort(true);
    EXPECT_EQ(equal.GetCount(), 50000);
}

TEST(Collection, AddGrowsBy100AndKeepsOneSlotFree) {
    CObjectCollection<Item> items;
    EXPECT_EQ(items.GetCapacity(), 0);
    // The array grows as soon as an Add would fill its last slot. 99 items fit in 100 slots, while
    // the hundredth item already brings the capacity to 200.
    Fill(&items, std::vector<int>(99, 0));
    EXPECT_EQ(items.GetCapacity(), 100);
    items.Add(new Item(0, 99), false);
    EXPECT_EQ(items.GetCapacity(), 200);
}

TEST(Collection, AUniqueAddOfAnEqualItemIsRefusedAndTheItemStaysTheCallers) {
    int deaths = 0;
    CObjectCollection<Item> items;
    items.Add(new Item(1, 0, &deaths), true);
    items.Add(new Item(2, 1, &deaths), true);
    // This item lives on the stack, so the collection must not keep it: its destructor would
    // delete the item a second time.
    Item refused(2, 2, &deaths);
    EXPECT_EQ(items.Add(&refused, true), -1);
    EXPECT_EQ(items.GetCount(), 2);
    EXPECT_EQ(deaths, 0);
    Item* other = new Item(2, 3, &deaths);
    // Without the uniqueness flag an item equal to a stored one is accepted, and the answer is its
    // index.
    EXPECT_EQ(items.Add(other, false), 2);
}

TEST(Collection, RemoveAtDeletesUnlessKeptAndRefusesOutsideIndexes) {
    int deaths = 0;
    CObjectCollection<Item> items;
    for (int i = 0; i < 4; ++i)
        items.Add(new Item(i, i, &deaths), false);
    EXPECT_FALSE(items.RemoveAt(-1, false));
    // Index 4 equals the count and is the first one outside. RemoveAt answers false for it and
    // GetAt gives null.
    EXPECT_FALSE(items.RemoveAt(4, false));
    EXPECT_EQ(items.GetAt(4), nullptr);
    Item* kept = items.GetAt(1);
    // With true the item leaves the collection undeleted and belongs to the caller, so its pointer
    // has to be fetched beforehand. The count of deaths goes to 1 by the delete below and to 2 by
    // RemoveAt(0, false).
    EXPECT_TRUE(items.RemoveAt(1, true));
    EXPECT_EQ(deaths, 0);
    delete kept;
    EXPECT_TRUE(items.RemoveAt(0, false));
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(Ids(items), (std::vector<int>{2, 3}));
}

TEST(Collection, RemoveAdjacentDuplicatesTestsThePositionAgain) {
    CObjectCollection<Item> items;
    Fill(&items, {1, 1, 1, 2, 3, 3});
    // Removing id 1 moves id 2 into the same position. If the loop stepped on at once, id 2 would
    // never be compared with id 0 and would survive; the first item of each run is the one that
    // stays.
    items.RemoveAdjacentDuplicates([](const Item& a, const Item& b) { return a.key == b.key; });
    EXPECT_EQ(Ids(items), (std::vector<int>{0, 3, 4}));
}

TEST(Collection, TheDestructorDeletesEveryItem) {
    int deaths = 0;
    {
        CObjectCollection<Item> items;
        // 150 items take the array past its first growth, so the count also shows that enlarging
        // it neither deletes an item nor loses one.
        for (int i = 0; i < 150; ++i)
            items.Add(new Item(i, i, &deaths), false);
    }
    EXPECT_EQ(deaths, 150);
}

// Every allocation of Add and Sort, failed in turn: the exception, and the collection as it was.
TEST(Collection, AFailedAllocationLeavesTheCollectionAsItWas) {
    using velt::test::ArmedFaults;
    using velt::test::FaultRun;
    // Each of these counts is one short of needing more room: the next Add takes the capacity from
    // 0 to 100, from 100 to 200 or from 200 to 300.
    for (const int existing : {0, 99, 199}) {
        SCOPED_TRACE(existing);
        const int64_t points = velt::test::ForEachFaultPoint(
            faultseam::Seam::Allocation, false, [&](const FaultRun& run) {
                CObjectCollection<Item> items;
                Fill(&items, std::vector<int>(existing, 3));
                // The item is made before the faults are armed, so that the armed scope covers Add
                // alone.
                Item* item = new Item(1, existing);
                bool raised = false;
                {
                    ArmedFaults faults(run.seam, run.failAt, run.persistent);
                    try {
                        items.Add(item, false);
                    } catch (const CContext_OutOfMemoryException&) {
                        raised = true;
                    }
                }
                EXPECT_EQ(raised, faultseam::Failures(run.seam) > 0);
                EXPECT_EQ(items.GetCount(), existing + (raised ? 0 : 1));
                // An Add that throws has not taken the item, so the caller still has to delete it.
                // After a successful Add the collection does so, and a delete here would be the
                // second.
                if (raised) delete item;
            });
        EXPECT_EQ(points, 1); // these counts all need a larger array
    }
    // Sort: the stack is the only allocation; the first sort of a collection makes it.
    for (const int count : {0, 5, 20000}) {
        SCOPED_TRACE(count);
        const int64_t points = velt::test::ForEachFaultPoint(
            faultseam::Seam::Allocation, false, [&](const FaultRun& run) {
                CObjectCollection<Item> items;
                std::vector<int> keys;
                for (int i = 0; i < count; ++i)
                    keys.push_back((i * 7919) % 101);
                Fill(&items, keys);
                const std::vector<int> before = Ids(items);
                bool raised = false;
                {
                    ArmedFaults faults(run.seam, run.failAt, run.persistent);
                    try {
                        items.Sort(true);
                    } catch (const CContext_OutOfMemoryException& error) {
                        raised = true;
                        // GetText hands out a new array that the caller must release with
                        // delete[].
                        char* text = error.GetText();
                        ASSERT_NE(text, nullptr);
                        EXPECT_EQ(std::string(text).rfind("Out Of Memory Exception at line  ", 0),
                                  0u);
                        delete[] text;
                    }
                }
                if (raised) {
                    // The order can only be unchanged if the stack is obtained before the first
                    // swap.
                    EXPECT_EQ(Ids(items), before);
                }
            });
        EXPECT_EQ(points, 1);
    }
}

TEST(ArticleExceptions, TheTextsReadAsTheEngineWritesThem) {
    try {
        ThrowArticleErrorIf(true, "bad token", 42, "/src/unit.cpp");
        FAIL();
    } catch (const CArticleException& error) {
        // The texts are read from a copy, so copying the exception must carry them along.
        const CArticleException copy(error);
        if (kArticlesSynonymer) {
            EXPECT_STREQ(copy.GetText(), "");
        } else {
            // Only the last part of the path is kept: /src/unit.cpp becomes unit.cpp. The number
            // follows the word line without a blank.
            EXPECT_STREQ(
                copy.GetText(),
                "ArticleException was thrown at line42 file unit.cpp description bad token");
            EXPECT_STREQ(copy.GetDescription(), "bad token");
        }
    }
    EXPECT_FALSE(ThrowArticleErrorIf(false, "never", 1, "x"));
    const CContext_OutOfMemoryException memory(7, "a/b/store.cpp");
    // The copy is a temporary that is gone after this statement, so the text must be an array of
    // its own, released below.
    char* text = CContext_OutOfMemoryException(memory).GetText();
    EXPECT_STREQ(text, "Out Of Memory Exception at line  7,  file  store.cpp");
    delete[] text;
    // A null pointer counts as a failed allocation only when the size, the last argument, is not
    // 0.
    EXPECT_NO_THROW(CheckAllocation(nullptr, 1, "x", 0));
    EXPECT_THROW(CheckAllocation(nullptr, 1, "x", 1), CContext_OutOfMemoryException);
}

} // namespace
