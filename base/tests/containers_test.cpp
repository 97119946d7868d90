/*
 * Checks which positions, items and orders the list, the array and the free search and sort
 * functions answer, with weight on equal keys, refused calls and bad arguments. Most tests run a
 * table of cases: a short text or a row of numbers is fed into a container, and a helper flattens
 * the result back into a string or vector that is compared with the expected one. Tests of
 * borrowed items take addresses from one shared value table, which the fixture refills before each
 * test. Two logging subclasses record copies and frees and can refuse a copy, so that ownership
 * and failure paths show up too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/containers.h"

namespace {

namespace cf = containerflag;

// A record sorted by key only; the tag shows where equal keys end up.
struct Rec {
    // The only field the compare function reads. Records with the same key count as equal even
    // when their tags differ.
    int32_t key;
    char tag;
};

// The search key comes first and the stored item second, so a negative answer means the key
// belongs before the item. Comparing instead of subtracting keeps the result right for keys whose
// difference would not fit in 32 bits.
int32_t CompareRec(void*, const void* key, const void* item) {
    const int32_t a = static_cast<const Rec*>(key)->key;
    const int32_t b = static_cast<const Rec*>(item)->key;
    return a < b ? -1 : (a > b ? 1 : 0);
}

int32_t CompareInt(void*, const void* key, const void* item) {
    const int32_t a = *static_cast<const int32_t*>(key);
    const int32_t b = *static_cast<const int32_t*>(item);
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Answers the extreme values a compare function may return, to see they are not overflowed.
int32_t CompareIntExtreme(void*, const void* key, const void* item) {
    const int32_t a = *static_cast<const int32_t*>(key);
    const int32_t b = *static_cast<const int32_t*>(item);
    // INT32_MIN has no positive counterpart in 32 bits, so code that turned the order round by
    // negating the result would overflow here. The descending cases run with this function for
    // that reason.
    return a < b ? INT32_MIN : (a > b ? INT32_MAX : 0);
}

int32_t CompareString(void*, const void* key, const void* item) {
    return std::strcmp(static_cast<const char*>(key), static_cast<const char*>(item));
}

// Counts the compare calls through the context, to see that contexts are passed through.
int32_t CountingCompareInt(void* context, const void* key, const void* item) {
    // The context is dereferenced without a test, so whoever registers this function must pass the
    // address of a living int.
    ++*static_cast<int*>(context);
    return CompareInt(nullptr, key, item);
}

std::vector<Rec> Recs(const char* text) {
    // "1a 3b 2c": key digit followed by tag letter.
    std::vector<Rec> out;
    // The body steps over the digit and the loop header over the tag, so "1a 3b" gives {1,'a'} and
    // {3,'b'}. A tag must follow each digit, because the second character is not tested for the
    // end of the text. Keys are single digits.
    for (const char* p = text; *p; ++p) {
        if (*p == ' ') continue;
        out.push_back({p[0] - '0', p[1]});
        ++p;
    }
    return out;
}

std::string Tags(const std::vector<Rec>& recs) {
    std::string out;
    for (const Rec& r : recs)
        out += r.tag;
    return out;
}

std::string ListTags(const CIList& list) {
    std::string out;
    // GetNext answers the item at the position and moves the position on, to none after the tail,
    // which ends the loop. Items are dereferenced untested, so the list must hold no none items.
    VELT_POSITION pos = list.GetHeadPosition();
    while (pos)
        out += static_cast<const Rec*>(list.GetNext(pos))->tag;
    return out;
}

std::string ArrayTags(const CIArray& array) {
    std::string out;
    // Meant for arrays whose slots are filled with Rec items. An empty slot would be dereferenced
    // here, while ArrayInts turns it into -1.
    for (int32_t i = 0; i < array.GetCount(); ++i)
        out += static_cast<const Rec*>(array.GetAt(i))->tag;
    return out;
}

// Checks the ring invariants and answers the items in order.
std::vector<int32_t> ListInts(const CIList& list) {
    std::vector<int32_t> out;
    VELT_POSITION head = list.GetHeadPosition();
    // An empty list must have neither head nor tail and a count of 0. Returning here also keeps
    // the ring walk below from dereferencing a missing head.
    if (!head) {
        EXPECT_EQ(list.GetCount(), 0);
        EXPECT_EQ(list.GetTailPosition(), nullptr);
        return out;
    }
    // The ring is closed: the node before the head is the tail, and the node after the tail is the
    // head again.
    EXPECT_EQ(head->prev, list.GetTailPosition());
    EXPECT_EQ(list.GetTailPosition()->next, head);
    VELT_POSITION node = head;
    // The walk ends on coming back to the head, since no link in the ring is null. The size limit
    // stops a damaged ring that never leads back, and the count check after the loop then reports
    // it. A none item is written as -1, so tests use values from 0 up.
    do {
        EXPECT_EQ(node->next->prev, node);
        out.push_back(node->item ? *static_cast<const int32_t*>(node->item) : -1);
        node = node->next;
    } while (node != head && out.size() <= 1000);
    EXPECT_EQ(static_cast<int32_t>(out.size()), list.GetCount());
    return out;
}

std::vector<int32_t> ArrayInts(const CIArray& array) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < array.GetCount(); ++i) {
        const void* item = array.GetAt(i);
        out.push_back(item ? *static_cast<const int32_t*>(item) : -1);
    }
    return out;
}

// A borrowing list that logs what it frees and can refuse copies, as an owning list does when
// memory runs out.
class LoggingList : public CIList {
public:
    // Items must be released while this class is still alive. In the base destructor a virtual
    // call would no longer reach the FreeItem below, and the freed vector would already be
    // destroyed.
    ~LoggingList() override { RemoveAll(); }
    void* CopyItem(const void* item) override {
        // Counts requests, refused ones included, so a test can tell that a copy was asked for
        // even though nothing was stored.
        ++copies;
        return failCopies ? nullptr : CIList::CopyItem(item);
    }
    // Logs the pointer and releases nothing, which suits borrowed items that live in the static
    // value table.
    void FreeItem(void* item) override { freed.push_back(item); }

    bool failCopies = false;
    int copies = 0;
    std::vector<void*> freed;
};

class LoggingArray : public CIArray {
public:
    using CIArray::CIArray;
    // Giving up the whole capacity frees the items through the FreeItem below. As in LoggingList,
    // this has to happen before the base destructor runs.
    ~LoggingArray() override { SetCapacity(0); }
    void* CopyItem(const void* item) override {
        ++copies;
        return failCopies ? nullptr : CIArray::CopyItem(item);
    }
    void FreeItem(void* item) override { freed.push_back(item); }

    bool failCopies = false;
    int copies = 0;
    std::vector<void*> freed;
};

// Each entry holds its own index, so a pointer can be checked by address and by value. Static
// storage outlives the containers, which keep these addresses without copying the values.
int32_t g_values[2000];

class ValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int32_t i = 0; i < 2000; ++i)
            g_values[i] = i;
    }
    // The index must be 0 to 1999; it is not checked.
    static int32_t* V(int32_t i) { return &g_values[i]; }
};

// -------------------------------------------------------------------------------------------------
// Lists

using ListTest = ValuesTest;

TEST_F(ListTest, InsertionsKeepTheRingAndTheHead) {
    CIList list;
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(list.GetTailPosition(), nullptr);
    ASSERT_NE(list.AddTail(V(2)), nullptr);
    ASSERT_NE(list.AddTail(V(4)), nullptr);
    ASSERT_NE(list.AddHead(V(1)), nullptr);
    VELT_POSITION four = list.GetTailPosition();
    // Before this call the list reads 1, 2, 4. Inserting 3 before the tail leaves 4 as the tail,
    // whereas the next call, after the tail, has to make 5 the new one.
    ASSERT_NE(list.InsertBefore(four, V(3)), nullptr);
    ASSERT_NE(list.InsertAfter(four, V(5)), nullptr);
    // In a ring the place before the head is also the place behind the tail. The links alone
    // cannot tell the two apart, so the insertion has to move the head to the new node, or 0 would
    // read as the last item.
    VELT_POSITION zero = list.InsertBefore(list.GetHeadPosition(), V(0));
    EXPECT_EQ(list.GetHeadPosition(), zero);
    EXPECT_EQ(ListInts(list), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(list.GetHead(), V(0));
    EXPECT_EQ(list.GetItemAt(3), V(3));
    EXPECT_EQ(list.FindIndex(5), list.GetTailPosition());
    EXPECT_EQ(list.FindIndex(-1), nullptr);
    EXPECT_EQ(list.FindIndex(6), nullptr);
    EXPECT_EQ(list.GetItemAt(6), nullptr);
    EXPECT_EQ(list.GetAt(nullptr), nullptr);

    // GetNext must not follow the ring from the tail back to the head. It answers 5 and sets the
    // position to none, and a none position in turn answers none.
    VELT_POSITION pos = list.GetTailPosition();
    EXPECT_EQ(list.GetNext(pos), V(5));
    EXPECT_EQ(pos, nullptr);
    EXPECT_EQ(list.GetNext(pos), nullptr);
}

TEST_F(ListTest, RefusedInsertionsLeaveTheListUnchanged) {
    LoggingList list;
    // On an empty list the position is none and the node becomes the only one.
    ASSERT_NE(list.InsertAfter(nullptr, V(1)), nullptr);
    ASSERT_NE(list.InsertBefore(list.GetHeadPosition(), V(0)), nullptr);
    // Once the list has nodes, a none position names no place and both insertions are refused. The
    // 9 in the expected list below comes from AddSorted alone.
    EXPECT_EQ(list.InsertBefore(nullptr, V(9)), nullptr);
    EXPECT_EQ(list.InsertAfter(nullptr, V(9)), nullptr);
    // Without a compare function AddSorted appends.
    VELT_POSITION appended = list.AddSorted(V(9), 0);
    EXPECT_EQ(appended, list.GetTailPosition());
    EXPECT_EQ(ListInts(list), (std::vector<int32_t>{0, 1, 9}));

    list.failCopies = true;
    // Each of the three refused insertions must ask for exactly one copy and link no node when it
    // gets none.
    const int copiesBefore = list.copies;
    EXPECT_EQ(list.AddHead(V(7)), nullptr);
    EXPECT_EQ(list.AddTail(V(7)), nullptr);
    EXPECT_EQ(list.InsertAfter(list.GetHeadPosition(), V(7)), nullptr);
    EXPECT_EQ(list.copies, copiesBefore + 3);
    EXPECT_EQ(ListInts(list), (std::vector<int32_t>{0, 1, 9}));

    // A none item is stored as none without a copy, and never freed.
    VELT_POSITION empty = list.AddTail(nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(list.copies, copiesBefore + 3);
    EXPECT_EQ(list.GetAt(empty), nullptr);
    list.RemoveAt(empty);
    EXPECT_TRUE(list.freed.empty());
    EXPECT_EQ(list.GetCount(), 3);
}

TEST_F(ListTest, RemovalMovesTheHeadAndFreesItems) {
    LoggingList list;
    list.AddTail(V(5));
    list.RemoveAt(list.GetHeadPosition());
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    EXPECT_EQ(list.GetCount(), 0);
    // On an empty list all three removals do nothing, and the log below shows that they free
    // nothing either.
    list.RemoveAt(nullptr);
    list.RemoveHead();
    list.RemoveTail();
    EXPECT_EQ(list.GetCount(), 0);

    for (int32_t i = 1; i <= 4; ++i)
        list.AddTail(V(i));
    list.RemoveHead();
    EXPECT_EQ(ListInts(list), (std::vector<int32_t>{2, 3, 4}));
    list.RemoveTail();
    list.RemoveAt(list.FindIndex(0));
    EXPECT_EQ(ListInts(list), (std::vector<int32_t>{3}));
    list.AddTail(V(6));
    list.RemoveAll();
    // The log follows the calls: 5 from the first removal, 1 from the head, 4 from the tail, then
    // 2 at index 0. That leaves 3, and 6 is added behind it, so the final 6, 3 shows that
    // RemoveAll frees from the tail towards the head.
    EXPECT_EQ(list.freed, (std::vector<void*>{V(5), V(1), V(4), V(2), V(6), V(3)}));
    EXPECT_EQ(ListInts(list), (std::vector<int32_t>{}));
}

TEST_F(ListTest, MoveAfterRelinksWithinTheList) {
    struct Case {
        int32_t position; // index, -1 none
        int32_t node;     // index
        int32_t result;
        std::vector<int32_t> order;
    };
    // Each row moves the node at the second index behind the one at the first. Moving a node
    // behind itself (2, 2) or behind the neighbour it already follows (1, 2) succeeds and changes
    // nothing, while a none position answers 0.
    const Case cases[] = {
        {3, 0, 1, {1, 2, 3, 0}}, // the head moves on to its successor
        {0, 3, 1, {0, 3, 1, 2}}, {1, 0, 1, {1, 0, 2, 3}},  {2, 2, 1, {0, 1, 2, 3}},
        {1, 2, 1, {0, 1, 2, 3}}, {-1, 2, 0, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        // A fresh list for each case, because the indexes in the table refer to the order 0, 1, 2,
        // 3.
        CIList list;
        for (int32_t i = 0; i < 4; ++i)
            list.AddTail(V(i));
        VELT_POSITION pos = c.position < 0 ? nullptr : list.FindIndex(c.position);
        EXPECT_EQ(list.MoveAfter(pos, list.FindIndex(c.node)), c.result)
            << c.position << " " << c.node;
        EXPECT_EQ(ListInts(list), c.order) << c.position << " " << c.node;
    }

    CIList list;
    list.AddTail(V(0));
    list.AddTail(V(1));
    // In a ring of two nodes each is both the successor and the predecessor of the other, so this
    // move changes no links. Only the head tells the order 0, 1 from 1, 0.
    EXPECT_EQ(list.MoveToTail(list.GetHeadPosition()), 1);
    EXPECT_EQ(ListInts(list), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(list.MoveAfter(list.GetHeadPosition(), nullptr), 0);
}

TEST_F(ListTest, MoveTailToCutsAndAppends) {
    struct Case {
        int32_t index;
        int32_t result;
        std::vector<int32_t> kept;
        std::vector<int32_t> other;
    };
    // The index names the first node that moves, so 1 keeps {0} and appends 1, 2, 3 behind 10, 11.
    // An index at or past the count, 4 or 99, moves nothing and still answers 1; a negative one is
    // refused with 0.
    const Case cases[] = {
        {0, 1, {}, {10, 11, 0, 1, 2, 3}}, {1, 1, {0}, {10, 11, 1, 2, 3}},
        {3, 1, {0, 1, 2}, {10, 11, 3}},   {4, 1, {0, 1, 2, 3}, {10, 11}},
        {99, 1, {0, 1, 2, 3}, {10, 11}},  {-1, 0, {0, 1, 2, 3}, {10, 11}},
    };
    for (const Case& c : cases) {
        CIList list, other;
        for (int32_t i = 0; i < 4; ++i)
            list.AddTail(V(i));
        other.AddTail(V(10));
        other.AddTail(V(11));
        EXPECT_EQ(list.MoveTailTo(c.index, other), c.result) << c.index;
        EXPECT_EQ(ListInts(list), c.kept) << c.index;
        EXPECT_EQ(ListInts(other), c.other) << c.index;
    }

    // Into an empty list, and all at once.
    CIList list, empty;
    for (int32_t i = 0; i < 3; ++i)
        list.AddTail(V(i));
    EXPECT_EQ(list.MoveTailTo(1, empty), 1);
    EXPECT_EQ(ListInts(empty), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(empty.MoveAllTo(list), 1);
    EXPECT_EQ(ListInts(list), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(ListInts(empty), (std::vector<int32_t>{}));
    EXPECT_EQ(empty.MoveAllTo(list), 1);
    // A list handed to itself must stay whole: both calls answer 1 and cut nothing, even from
    // index 1 on.
    EXPECT_EQ(list.MoveAllTo(list), 1);
    EXPECT_EQ(list.MoveTailTo(1, list), 1);
    EXPECT_EQ(ListInts(list), (std::vector<int32_t>{0, 1, 2}));
}

TEST(ListSorted, AddSortedPlacesEqualKeysByDuplicates) {
    struct Case {
        const char* input;
        int32_t flags;
        int32_t duplicates;
        const char* order;
    };
    // With 0 the later 2c and 2e are dropped, which leaves "bad". AfterEqual puts each new 2
    // behind the run, giving a, c, e. FirstEqual, like a plain 1, puts it in front of the run,
    // giving e, c, a. In the last unsorted row c and e still join the run behind a, although b has
    // already gone to the tail.
    const Case cases[] = {
        {"2a 1b 2c 3d 2e", 0, 0, "bad"},
        {"2a 1b 2c 3d 2e", 0, cf::AfterEqual, "baced"},
        {"2a 1b 2c 3d 2e", 0, 1, "becad"},
        {"2a 1b 2c 3d 2e", 0, cf::FirstEqual, "becad"},
        {"2a 1b 2c 3d 2e", cf::Descending, cf::AfterEqual, "daceb"},
        {"2a 1b 2c 3d 2e", cf::Descending, 0, "dab"},
        // Unsorted: only equality counts; new keys go to the tail.
        {"2a 1b 2c 3d 2e", cf::Unsorted, 0, "abd"},
        {"2a 1b 2c 3d 2e", cf::Unsorted, cf::AfterEqual, "acebd"},
    };
    for (const Case& c : cases) {
        CTList<Rec> list;
        list.SetCompare(nullptr, CompareRec, c.flags);
        // The address passed is that of the loop variable, which is gone after each turn. This
        // works because the list stores its own copy of the record.
        for (Rec r : Recs(c.input))
            list.AddSorted(&r, c.duplicates);
        EXPECT_EQ(ListTags(list), c.order) << "flags " << c.flags << " dup " << c.duplicates;
    }
}

TEST(ListSorted, UniqueKeysAnswerTheExistingNode) {
    CTList<Rec> list;
    list.SetCompare(nullptr, CompareRec, 0);
    Rec first{7, 'a'};
    VELT_POSITION node = list.AddSorted(&first, 0);
    ASSERT_NE(node, nullptr);
    for (char tag : {'b', 'c'}) {
        Rec again{7, tag};
        // A rejected duplicate answers the existing node and not none, so the return value alone
        // does not tell a caller that nothing was added. The count and the tag below show it.
        EXPECT_EQ(list.AddSorted(&again, 0), node);
    }
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(ListTags(list), "a");
    // The list owns a copy.
    first.tag = 'z';
    EXPECT_EQ(static_cast<Rec*>(list.GetHead())->tag, 'a');
}

TEST(ListSorted, SearchAndFind) {
    // Built by AddTail, so "2x" at the end sits behind a greater key.
    CTList<Rec> list;
    for (Rec r : Recs("1a 3b 3c 3d 5e 2x"))
        list.AddTail(&r);

    // The flags are registered with the list and apply to both calls, while extra goes to
    // SearchPosition alone. Found and index are the expected answers of SearchPosition, find that
    // of Find.
    struct Case {
        int32_t flags;
        int32_t extra;
        int32_t key;
        int32_t found;
        int32_t index; // of the search answer, -1 none
        int32_t find;  // index of Find, -1 none
    };
    // A sorted search that finds nothing still answers where the key would go: key 2 gives index
    // 1, before the first 3, key 0 gives the head, and key 9 gives none because it belongs behind
    // the tail. For key 3 the run covers indexes 1 to 3, so AfterEqual as an extra answers 4,
    // while as the list's own flag it makes Find answer 3.
    const Case cases[] = {
        {0, 0, 3, 1, 1, 1},
        {0, cf::AfterEqual, 3, 1, 4, 1},
        {cf::AfterEqual, 0, 3, 1, 1, 3}, // the list's own 0x20 is Find's only
        {0, 0, 2, 0, 1, -1},             // sorted: stops before 3, never reaches 2x
        {cf::Unsorted, 0, 2, 1, 5, 5},
        {cf::Unsorted, 0, 4, 0, -1, -1},
        {0, 0, 9, 0, -1, -1},
        {0, 0, 0, 0, 0, -1},
        {0, cf::AfterEqual, 5, 1, 5, 4},
    };
    for (const Case& c : cases) {
        list.SetCompare(nullptr, CompareRec, c.flags);
        Rec key{c.key, '?'};
        // Starts at a value no case expects, so a search that left it unset would fail the
        // comparison.
        int32_t found = -7;
        VELT_POSITION pos = list.SearchPosition(&key, &found, c.extra);
        EXPECT_EQ(found, c.found) << c.key << " " << c.flags << " " << c.extra;
        EXPECT_EQ(pos, c.index < 0 ? nullptr : list.FindIndex(c.index)) << c.key << " " << c.flags;
        EXPECT_EQ(list.Find(&key), c.find < 0 ? nullptr : list.FindIndex(c.find))
            << c.key << " " << c.flags;
    }

    // The run of equal nodes reaches the tail: the position after it is none.
    CTList<Rec> tailRun;
    tailRun.SetCompare(nullptr, CompareRec, 0);
    for (Rec r : Recs("1a 2b 2c"))
        tailRun.AddTail(&r);
    Rec two{2, '?'};
    int32_t found = 0;
    // None together with found set to 1 means that the key exists and the place behind its run is
    // the end of the list. Callers must therefore judge a hit by found and not by the position.
    EXPECT_EQ(tailRun.SearchPosition(&two, &found, cf::AfterEqual), nullptr);
    EXPECT_EQ(found, 1);
    tailRun.AddSorted(&two, cf::AfterEqual);
    EXPECT_EQ(ListTags(tailRun), "abc?");
}

TEST_F(ListTest, IdentityComparisonWithoutCompareFunction) {
    int32_t copyOfTwo = 2;
    CIList list;
    list.AddTail(V(1));
    list.AddTail(V(2));
    list.AddTail(V(2));
    // Sorted and without a compare function: no search applies.
    int32_t found = 5;
    EXPECT_EQ(list.SearchPosition(V(2), &found, 0), nullptr);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(list.Find(V(2)), nullptr);

    // On an unsorted list without a compare function, items are equal when their addresses are.
    // The pointer to 2 is stored at indexes 1 and 2, and AfterEqual makes Find answer the last of
    // that run. A different variable with the same value is not found.
    list.SetCompare(nullptr, nullptr, cf::Unsorted | cf::AfterEqual);
    EXPECT_EQ(list.Find(V(2)), list.FindIndex(2));
    EXPECT_EQ(list.Find(&copyOfTwo), nullptr);
    EXPECT_EQ(list.AddSorted(V(1), 0), list.GetHeadPosition());
    EXPECT_EQ(list.GetCount(), 3);
    list.AddSorted(&copyOfTwo, 0);
    // The node holds the very address that was passed in, since this list borrows its items.
    EXPECT_EQ(list.GetTailPosition()->item, &copyOfTwo);
}

TEST(ListOwning, CopiesRecordsAndFreesThem) {
    Rec recs[3] = {{1, 'a'}, {2, 'b'}, {3, 'c'}};
    CVList list(sizeof(Rec));
    // The size belongs to the list and not to the item, so none is accepted here. The string array
    // further down has to look at the item instead.
    EXPECT_EQ(list.GetItemSize(nullptr), sizeof(Rec));
    for (Rec& r : recs)
        ASSERT_NE(list.AddTail(&r), nullptr);
    recs[0].tag = 'z';
    EXPECT_EQ(ListTags(list), "abc");
    EXPECT_NE(list.GetHead(), &recs[0]);
    // Nodes move without copies; each list frees what it holds (the leak checker watches).
    CVList other(sizeof(Rec));
    EXPECT_EQ(list.MoveTailTo(1, other), 1);
    EXPECT_EQ(ListTags(list), "a");
    EXPECT_EQ(ListTags(other), "bc");
    list.RemoveAll();
    EXPECT_EQ(list.GetHead(), nullptr);
}

// -------------------------------------------------------------------------------------------------
// Arrays

using ArrayTest = ValuesTest;

TEST_F(ArrayTest, SetCapacityRequests) {
    struct Case {
        bool growable;
        int32_t before; // capacity asked first
        int32_t request;
        int32_t result;
    };
    // A growable array rounds up to whole blocks of 512, so 513 becomes 1024; a fixed one takes
    // the exact number. A refused request answers the capacity that stays in force. The last whole
    // block within int32_t ends at 2147483136, so INT32_MAX - 100, which is 2147483547, would have
    // to round up to 2147483648, one more than the type can hold.
    const Case cases[] = {
        {true, 0, 1, 512},
        {true, 0, 512, 512},
        {true, 0, 513, 1024},
        {true, 1024, 0, 0},
        {true, 1024, 1, 512},
        {true, 512, -1, 512},
        {true, 512, INT32_MAX, 512},
        {true, 512, INT32_MAX - 100, 512}, // beyond the last whole block
        {false, 4, 10, 10},
        {false, 4, 0, 0},
        {false, 4, -5, 4},
        {false, 4, INT32_MAX, 4},
    };
    for (const Case& c : cases) {
        // A constructor argument of 0 makes the array growable, and the other values used here fix
        // its size. The starting capacity of a growable case is therefore requested in a separate
        // step below.
        CIArray array(c.growable ? 0 : c.before);
        EXPECT_EQ(array.IsGrowable(), c.growable);
        if (c.growable) {
            EXPECT_EQ(array.SetCapacity(c.before), c.before);
        }
        EXPECT_EQ(array.SetCapacity(c.request), c.result) << c.growable << " " << c.request;
        EXPECT_EQ(array.GetCapacity(), c.result);
    }
}

TEST_F(ArrayTest, GrowableArrayGrowsInBlocksOf512) {
    CIArray array;
    EXPECT_EQ(array.GetCapacity(), 0);
    for (int32_t i = 0; i < 512; ++i)
        ASSERT_EQ(array.Add(V(i)), i);
    EXPECT_EQ(array.GetCapacity(), 512);
    EXPECT_EQ(array.Add(V(512)), 512);
    EXPECT_EQ(array.GetCapacity(), 1024);
    // There is room for this item, so the capacity stays and the 513 items move up by one: V(0)
    // goes to index 1 and V(512) to index 513.
    EXPECT_EQ(array.InsertAt(0, V(1999)), 0);
    EXPECT_EQ(array.GetCount(), 514);
    EXPECT_EQ(array.GetAt(0), V(1999));
    EXPECT_EQ(array.GetAt(1), V(0));
    EXPECT_EQ(array.GetAt(513), V(512));
}

TEST_F(ArrayTest, FixedArrayNeverGrows) {
    LoggingArray array(4);
    EXPECT_EQ(array.GetCapacity(), 4);
    for (int32_t i = 0; i < 4; ++i)
        ASSERT_EQ(array.Add(V(i)), i);
    EXPECT_EQ(array.Add(V(4)), -1);
    EXPECT_EQ(array.InsertAt(0, V(4)), -1);
    // The four copies belong to the four stored items. A full array turns Add and InsertAt down
    // before asking for a copy, so there is none to give back.
    EXPECT_EQ(array.copies, 4);
    EXPECT_EQ(ArrayInts(array), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(array.GetCapacity(), 4);

    // A negative capacity gives a fixed array of none.
    CIArray none(-3);
    EXPECT_FALSE(none.IsGrowable());
    EXPECT_EQ(none.Add(V(0)), -1);
    EXPECT_EQ(none.GetCapacity(), 0);
}

TEST_F(ArrayTest, ShrinkingFreesFromTheLastItemDown) {
    LoggingArray array;
    for (int32_t i = 0; i < 600; ++i)
        array.Add(V(i));
    // Emptying the slot frees V(599) at once. The log is cleared afterwards so that it holds just
    // what the shrinking frees.
    array.SetAt(599, nullptr);
    array.freed.clear();
    EXPECT_EQ(array.SetCapacity(1), 512);
    EXPECT_EQ(array.GetCount(), 512);
    ASSERT_EQ(array.freed.size(), 87u); // 598 down to 512; the emptied slot frees nothing
    EXPECT_EQ(array.freed.front(), V(598));
    EXPECT_EQ(array.freed.back(), V(512));
    EXPECT_EQ(array.GetAt(511), V(511));

    LoggingArray fixed(8);
    for (int32_t i = 0; i < 6; ++i)
        fixed.Add(V(i));
    EXPECT_EQ(fixed.SetCapacity(3), 3);
    EXPECT_EQ(fixed.freed, (std::vector<void*>{V(5), V(4), V(3)}));
    EXPECT_EQ(ArrayInts(fixed), (std::vector<int32_t>{0, 1, 2}));
    fixed.freed.clear();
    fixed.RemoveAll();
    // RemoveAll frees from the first item up, the reverse of shrinking, and keeps the capacity of
    // 3 for later use.
    EXPECT_EQ(fixed.freed, (std::vector<void*>{V(0), V(1), V(2)}));
    EXPECT_EQ(fixed.GetCapacity(), 3);
    EXPECT_EQ(fixed.GetCount(), 0);
}

TEST_F(ArrayTest, SetAtAndInsertAtEdges) {
    LoggingArray array;
    for (int32_t i = 0; i < 3; ++i)
        array.Add(V(i));
    struct Case {
        int32_t index;
        int32_t value; // -1 none
        int32_t result;
    };
    // SetAt reaches existing slots only, so index 3 with three items is refused and does not
    // append. Replacing 1 by 7 frees the old item, and so does storing none at index 2.
    const Case setCases[] = {{-1, 7, -1}, {3, 7, -1}, {1, 7, 1}, {2, -1, 2}};
    for (const Case& c : setCases)
        EXPECT_EQ(array.SetAt(c.index, c.value < 0 ? nullptr : V(c.value)), c.result) << c.index;
    EXPECT_EQ(ArrayInts(array), (std::vector<int32_t>{0, 7, -1}));
    EXPECT_EQ(array.freed, (std::vector<void*>{V(1), V(2)}));

    // A refused copy: the slot's old item is gone and the slot stays empty.
    array.failCopies = true;
    EXPECT_EQ(array.SetAt(0, V(9)), -1);
    EXPECT_EQ(ArrayInts(array), (std::vector<int32_t>{-1, 7, -1}));
    // A refused insertion must not leave a gap: the items are moved only when there is something
    // to store.
    EXPECT_EQ(array.InsertAt(1, V(9)), -1);
    EXPECT_EQ(array.Add(V(9)), -1);
    EXPECT_EQ(ArrayInts(array), (std::vector<int32_t>{-1, 7, -1}));
    // None needs no copy.
    EXPECT_EQ(array.InsertAt(1, nullptr), 1);
    array.failCopies = false;

    // The array now holds -1, -1, 7, -1. Index 5 lies past the count of 4 and is refused, while 4
    // equals the count and appends. The 6 then goes to the front, and the 8 to index 2 of the
    // array as it stands by then, which gives 6, -1, 8, -1, 7, -1, 5.
    const Case insertCases[] = {{-1, 5, -1}, {5, 5, -1}, {4, 5, 4}, {0, 6, 0}, {2, 8, 2}};
    for (const Case& c : insertCases)
        EXPECT_EQ(array.InsertAt(c.index, V(c.value)), c.result) << c.index;
    EXPECT_EQ(ArrayInts(array), (std::vector<int32_t>{6, -1, 8, -1, 7, -1, 5}));

    array.freed.clear();
    // With seven items, -1 and 7 are outside the range and do nothing. Index 2 is removed before
    // index 0, so the first removal does not shift the second.
    array.RemoveAt(-1);
    array.RemoveAt(7);
    array.RemoveAt(2);
    array.RemoveAt(0);
    EXPECT_EQ(ArrayInts(array), (std::vector<int32_t>{-1, -1, 7, -1, 5}));
    EXPECT_EQ(array.freed, (std::vector<void*>{V(8), V(6)}));
    EXPECT_EQ(array.GetAt(-1), nullptr);
    EXPECT_EQ(array.GetAt(5), nullptr);
}

TEST(ArraySorted, AddSortedPlacesEqualKeysByDuplicates) {
    struct Case {
        int32_t flags;
        int32_t duplicates;
        const char* order;
        // The index answered by each of the five calls. In the first row 2a goes to 0, 1b pushes
        // in before it at 0, 2c answers 1 because 2a is there by now, 3d is added at 2, and 2e
        // answers 1 again.
        std::vector<int32_t> results;
    };
    // Input "2a 1b 2c 3d 2e".
    const Case cases[] = {
        {0, 0, "bad", {0, 0, 1, 2, 1}},
        {0, cf::AfterEqual, "baced", {0, 0, 2, 3, 3}},
        {0, cf::FirstEqual, "becad", {0, 0, 1, 3, 1}},
        {cf::AfterEqual, 0, "bad", {0, 0, 1, 2, 1}}, // the array's own 0x20: still the equal one
        {cf::AfterEqual, cf::FirstEqual, "becad", {0, 0, 1, 3, 1}},
        {cf::Descending, cf::AfterEqual, "daceb", {0, 1, 1, 0, 3}},
        {cf::Descending, 0, "dab", {0, 1, 0, 0, 1}},
        {cf::Unsorted, 0, "abd", {0, 1, 0, 2, 0}},
        {cf::Unsorted, cf::AfterEqual, "acebd", {0, 1, 1, 3, 2}},
    };
    for (const Case& c : cases) {
        CVArray array(sizeof(Rec));
        array.SetCompare(nullptr, CompareRec, c.flags);
        std::vector<int32_t> results;
        for (Rec r : Recs("2a 1b 2c 3d 2e"))
            results.push_back(array.AddSorted(&r, c.duplicates));
        EXPECT_EQ(ArrayTags(array), c.order) << c.flags << " dup " << c.duplicates;
        EXPECT_EQ(results, c.results) << c.flags << " dup " << c.duplicates;
    }
}

TEST(ArraySorted, SearchAnswersIndexesAndFound) {
    CVArray array(sizeof(int32_t));
    int32_t found = 9;
    int32_t key = 3;
    EXPECT_EQ(array.Search(&key, &found, 0), 0); // no compare function: the count
    EXPECT_EQ(found, 0);
    int counted = 0;
    array.SetCompare(&counted, CountingCompareInt, 0);
    EXPECT_EQ(array.Search(&key, &found, 0), 0);
    for (int32_t v : {1, 3, 3, 3, 5, 7})
        array.Add(&v);
    struct Case {
        int32_t key;
        int32_t extra;
        int32_t index;
        int32_t found;
    };
    // A key that is missing gets its insertion index: 4 belongs at index 4, before the 5, and 8 at
    // 6, the count. Key 7 with AfterEqual answers 6 as well, but with found set, so an index may
    // equal the count even on a hit and must be checked before it is used to read an item.
    const Case cases[] = {{3, cf::FirstEqual, 1, 1},
                          {3, cf::AfterEqual, 4, 1},
                          {4, 0, 4, 0},
                          {0, 0, 0, 0},
                          {8, 0, 6, 0},
                          {7, 0, 5, 1},
                          {7, cf::AfterEqual, 6, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(array.Search(&c.key, &found, c.extra), c.index) << c.key << " " << c.extra;
        EXPECT_EQ(found, c.found) << c.key;
    }
    EXPECT_GT(counted, 0);
    // Key 3 against the first item, 1. The sign turns round under Descending, and without a
    // compare function the two count as equal.
    EXPECT_EQ(array.Compare(&cases[0].key, array.GetAt(0)), 1);
    array.SetCompare(nullptr, CompareInt, cf::Descending);
    EXPECT_EQ(array.Compare(&cases[0].key, array.GetAt(0)), -1);
    array.SetCompare(nullptr, nullptr, 0);
    EXPECT_EQ(array.Compare(&cases[0].key, array.GetAt(0)), 0);
    // The found pointer may be null. Without a compare function the search answers the count, 6,
    // which is why AddSorted below appends.
    EXPECT_EQ(array.Search(&key, nullptr, 0), 6);
    int32_t extra = 0;
    EXPECT_EQ(array.AddSorted(&extra, 0), 6); // appended
}

TEST(ArraySorted, SortOrdersByTheRegisteredCompare) {
    // The same input as the traced ten-item case below; pointers must not change the outcome.
    const std::vector<Rec> input = Recs("1a 3b 2c 1d 3e 2f 2g 1h 3i 2j");
    CVArray array(sizeof(Rec));
    for (const Rec& r : input)
        array.Add(&r);
    array.Sort(); // no compare function: nothing
    EXPECT_EQ(ArrayTags(array), "abcdefghij");
    array.SetCompare(nullptr, CompareRec, 0);
    array.Sort();
    // The sort does not keep the input order of equal keys: the records with key 1 went in as a,
    // d, h and come out as h, d, a.
    EXPECT_EQ(ArrayTags(array), "hdacfgjibe");

    CVArray down(sizeof(Rec));
    down.SetCompare(nullptr, CompareRec, cf::Descending);
    for (const Rec& r : Recs("1a 2b 1c 2d 0e"))
        down.Add(&r);
    down.Sort();
    EXPECT_EQ(ArrayTags(down), "bdcae");
}

TEST(ArrayOwning, StringsAndRecordsAreCopies) {
    CSzArray strings;
    char word[] = "beta";
    // Four letters and the terminator.
    EXPECT_EQ(strings.GetItemSize(word), 5u);
    strings.SetCompare(nullptr, CompareString, 0);
    EXPECT_EQ(strings.AddSorted(word, 0), 0);
    // "alpha" sorts before "beta" and pushes it to index 1. That is why the second "beta" below
    // answers 1 without being added, and the count stays at 3.
    EXPECT_EQ(strings.AddSorted("alpha", 0), 0);
    EXPECT_EQ(strings.AddSorted("gamma", 0), 2);
    EXPECT_EQ(strings.AddSorted("beta", 0), 1);
    word[0] = 'z';
    ASSERT_EQ(strings.GetCount(), 3);
    EXPECT_STREQ(static_cast<const char*>(strings.GetAt(1)), "beta");
    // Storing an item over itself keeps it.
    EXPECT_EQ(strings.SetAt(1, strings.GetAt(1)), 1);
    EXPECT_STREQ(static_cast<const char*>(strings.GetAt(1)), "beta");
    // SetAt goes by index alone and does not look at the sort order: this text would sort before
    // "beta" but stays at index 2.
    EXPECT_EQ(strings.SetAt(2, "a longer string than before"), 2);
    EXPECT_STREQ(static_cast<const char*>(strings.GetAt(2)), "a longer string than before");
    strings.RemoveAt(0);
    EXPECT_EQ(strings.GetCount(), 2);

    // Pointer lists up to their terminator, kept in order of their pointers.
    static const char texts[] = "abc";
    // The lists point into one character array, so their addresses have a defined order: texts,
    // then texts + 1, then texts + 2.
    const char* first[] = {texts, texts + 1, nullptr};
    const char* second[] = {texts, texts + 2, nullptr};
    const char* shorter[] = {texts, nullptr};
    CTFidArray<const char> lists;
    // The terminating null pointer is counted and copied with the list, hence three pointers. The
    // check of kept[2] below relies on it.
    EXPECT_EQ(lists.GetItemSize(first), 3 * sizeof(char*));
    lists.SetCompare(nullptr, ComparePointerLists, 0);
    EXPECT_EQ(lists.AddSorted(second, 0), 0);
    EXPECT_EQ(lists.AddSorted(first, 0), 0);
    // The first pointers are equal and this list then ends, which places it before the longer
    // ones. The order is now shorter, first, second, so adding second again answers 2 and index 1
    // holds the copy of first.
    EXPECT_EQ(lists.AddSorted(shorter, 0), 0);
    EXPECT_EQ(lists.AddSorted(second, 0), 2);
    ASSERT_EQ(lists.GetCount(), 3);
    first[1] = texts + 2; // the array holds its own copy
    const auto* kept = static_cast<const char* const*>(lists.GetAt(1));
    EXPECT_NE(static_cast<const void*>(kept), static_cast<const void*>(first));
    EXPECT_EQ(kept[0], texts);
    EXPECT_EQ(kept[1], texts + 1);
    EXPECT_EQ(kept[2], nullptr);

    // A record that could never be allocated is refused.
    struct Impossible : CVArray {
        Impossible() : CVArray(0) {}
        // The array asks this virtual method how much to allocate for a copy, so the answer makes
        // the copy of x fail. Storing none needs no copy and therefore still succeeds below.
        uint64_t GetItemSize(const void*) const override { return UINT64_MAX; }
    } impossible;
    int32_t x = 1;
    EXPECT_EQ(impossible.Add(&x), -1);
    EXPECT_EQ(impossible.GetCount(), 0);
    EXPECT_EQ(impossible.Add(nullptr), 0);
}

// -------------------------------------------------------------------------------------------------
// Search functions

TEST(SearchItems, BinaryAndLinear) {
    struct Case {
        bool linear;
        std::vector<int32_t> items;
        int32_t key;
        int32_t flags;
        int32_t pos;
        int32_t found;
    };
    // Without flags a binary search may answer any item of a run, here the middle 3 at index 2.
    // FirstEqual answers the start of the run, AfterEqual the index behind it, and FirstEqual wins
    // when both are given. The linear search stops at the first run, so AfterEqual gives 1 for {3,
    // 1, 3, 2, 3}, and a missing key gives the count whatever the direction.
    const Case cases[] = {
        {false, {}, 3, 0, 0, 0},
        {false, {5}, 7, 0, 1, 0},
        {false, {5}, 5, 0, 0, 1},
        {false, {5}, 3, 0, 0, 0},
        {false, {1, 3, 3, 3, 5}, 3, 0, 2, 1},
        {false, {1, 3, 3, 3, 5}, 3, cf::FirstEqual, 1, 1},
        {false, {1, 3, 3, 3, 5}, 3, cf::AfterEqual, 4, 1},
        {false, {1, 3, 3, 3, 5}, 3, cf::FirstEqual | cf::AfterEqual, 1, 1},
        {false, {1, 3, 3, 3, 5}, 4, 0, 4, 0},
        {false, {1, 3, 3, 3, 5}, 6, 0, 5, 0},
        {false, {1, 3, 3, 3, 5}, 0, 0, 0, 0},
        {false, {1, 2, 3, 3}, 3, cf::AfterEqual, 4, 1},
        {false, {3, 3, 3}, 3, cf::FirstEqual, 0, 1},
        {false, {5, 3, 3, 1}, 3, cf::Descending | cf::AfterEqual, 3, 1},
        {false, {5, 3, 3, 1}, 4, cf::Descending, 1, 0},
        {false, {5, 3, 3, 1}, 0, cf::Descending, 4, 0},
        {false, {5, 3, 3, 1}, 6, cf::Descending, 0, 0},
        {true, {}, 3, 0, 0, 0},
        {true, {3, 1, 3, 2, 3}, 3, 0, 0, 1},
        {true, {3, 1, 3, 2, 3}, 3, cf::AfterEqual, 1, 1},
        {true, {3, 1, 3, 2, 3}, 2, 0, 3, 1},
        {true, {3, 1, 3, 2, 3}, 9, 0, 5, 0},
        {true, {3, 1, 3, 2, 3}, 9, cf::Descending, 5, 0},
        {true, {2, 3, 3}, 3, cf::AfterEqual, 3, 1},
        {true, {2, 3, 3}, 3, cf::AfterEqual | cf::FirstEqual, 1, 1},
    };
    for (const Case& c : cases) {
        const int32_t count = static_cast<int32_t>(c.items.size());
        const int32_t* base = c.items.data();
        // Each case runs on the values themselves and on a table of pointers to them, and has to
        // give the same index both ways. PointerItems tells the search that an element holds the
        // address of the item to compare.
        for (bool pointers : {false, true}) {
            std::vector<const int32_t*> table;
            for (const int32_t& v : c.items)
                table.push_back(&v);
            const void* searchBase = pointers ? static_cast<const void*>(table.data()) : base;
            const size_t width = pointers ? sizeof(void*) : sizeof(int32_t);
            const int32_t flags = c.flags | (pointers ? cf::PointerItems : 0);
            int32_t found = -1;
            for (VeltCompareFunc compare : {CompareInt, CompareIntExtreme}) {
                void* pos = c.linear ? LinearSearchItems(&c.key, searchBase, count, width, compare,
                                                         &found, nullptr, flags)
                                     : BinarySearchItems(&c.key, searchBase, count, width, compare,
                                                         &found, nullptr, flags);
                // The search answers an address, so the distance in bytes is divided by the
                // element width. For a position past the end this gives the count.
                const auto index =
                    (static_cast<const char*>(pos) - static_cast<const char*>(searchBase)) /
                    static_cast<ptrdiff_t>(width);
                EXPECT_EQ(index, c.pos) << "key " << c.key << " flags " << flags << " linear "
                                        << c.linear << " items " << count;
                EXPECT_EQ(found, c.found) << "key " << c.key << " flags " << flags;
            }
        }
    }
}

TEST(SearchItems, BadArgumentsAnswerTheBase) {
    int32_t items[3] = {1, 2, 3};
    int32_t key = 2;
    int32_t found = 7;
    // Key 2 sits at items + 1, so an answer of items shows that no search took place. The last
    // call below, with valid arguments and no found pointer, does answer items + 1.
    EXPECT_EQ(BinarySearchItems(&key, items, 3, sizeof(int32_t), nullptr, &found, nullptr, 0),
              items);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(BinarySearchItems(&key, items, -4, sizeof(int32_t), CompareInt, &found, nullptr, 0),
              items);
    EXPECT_EQ(LinearSearchItems(&key, nullptr, 3, sizeof(int32_t), CompareInt, nullptr, nullptr, 0),
              nullptr);
    EXPECT_EQ(BinarySearchItems(&key, items, 3, sizeof(int32_t), CompareInt, nullptr, nullptr, 0),
              items + 1);
}

// -------------------------------------------------------------------------------------------------
// Sorting. The expected orders are traced by hand through the selection sort (the first of equal
// greatest items goes to the end) and the partition (middle pivot swapped to the front, the
// larger part pushed, the smaller continued).

TEST(SortItemsTest, EqualKeysLandWhereTheAlgorithmPutsThem) {
    struct Case {
        const char* input;
        int32_t flags;
        const char* order;
    };
    // Taking the first row by hand: 2b is the first of the greatest and changes places with 0e,
    // then 2d already stands at its end. Of a, e, c the first 1 is a, which changes places with c,
    // and finally c with e, giving e, c, a, d, b. The rows with eight and nine equal items lie on
    // either side of the size at which partitioning takes over.
    const Case cases[] = {
        // Five items: selection only.
        {"1a 2b 1c 2d 0e", 0, "ecadb"},
        {"1a 2b 1c 2d 0e", cf::Descending, "bdcae"},
        // Ten items, pivot 2f: partition, the right part pushed, both parts by selection.
        {"1a 3b 2c 1d 3e 2f 2g 1h 3i 2j", 0, "hdacfgjibe"},
        // Ten items, pivot 9f is the greatest: the left part is pushed, popped and partitioned
        // again as a range of nine.
        {"2a 1b 2c 1d 3e 9f 2g 3h 1i 2j", 0, "bdijagchef"},
        // Eight equal items: selection keeps moving the first one to the end.
        {"5a 5b 5c 5d 5e 5f 5g 5h", 0, "bcdefgha"},
        // Nine equal items: the partition.
        // Nine equal items: one partition; the pivot stays in front and nothing else moves.
        {"5a 5b 5c 5d 5e 5f 5g 5h 5i", 0, "ebcdafghi"},
    };
    for (const Case& c : cases) {
        std::vector<Rec> recs = Recs(c.input);
        SortItems(recs.data(), static_cast<int32_t>(recs.size()), sizeof(Rec), CompareRec, nullptr,
                  c.flags);
        EXPECT_EQ(Tags(recs), c.order) << c.input << " flags " << c.flags;

        // The same through a table of pointers.
        std::vector<Rec> pointed = Recs(c.input);
        // The table refers to a second, still unsorted set of records, as recs is in order by now.
        // Sorting moves the pointers, and the records stay where they are.
        std::vector<Rec*> table;
        for (Rec& r : pointed)
            table.push_back(&r);
        // The width given is 1 and not the size of a pointer. The same orders must come out, so
        // the width has no say when PointerItems is set.
        SortItems(table.data(), static_cast<int32_t>(table.size()), 1, CompareRec, nullptr,
                  c.flags | cf::PointerItems);
        std::string viaPointers;
        for (const Rec* r : table)
            viaPointers += r->tag;
        EXPECT_EQ(viaPointers, c.order) << c.input << " through pointers";
    }
}

TEST(SortItemsTest, LargeInputsEndSortedAndComplete) {
    // A fixed seed gives the same numbers on each run, so a failure can be repeated.
    std::mt19937 random(12345);
    for (int32_t count : {0, 1, 2, 8, 9, 10, 17, 64, 257, 1000, 5000}) {
        // A spread of 1 makes all items equal to 0 and a spread of 3 leaves long runs of equal
        // items, which put the partition to the test. The counts 8, 9 and 10 cover the change from
        // selection to partitioning.
        for (int32_t spread : {1, 3, 1000000}) {
            std::vector<int32_t> items(static_cast<size_t>(count));
            for (int32_t& v : items)
                v = static_cast<int32_t>(random() % static_cast<uint32_t>(spread));
            std::vector<int32_t> expected = items;
            std::sort(expected.begin(), expected.end());
            int calls = 0;
            SortItems(items.data(), count, sizeof(int32_t), CountingCompareInt, &calls, 0);
            // Comparing with the result of std::sort also shows that no value was lost or doubled.
            // Equal integers look alike, so their order among themselves does not matter here.
            EXPECT_EQ(items, expected) << count << " " << spread;

            std::reverse(items.begin(), items.end()); // descending input, ascending wanted
            QuickSortItems(items.data(), count, sizeof(int32_t), CompareInt, nullptr);
            EXPECT_EQ(items, expected) << count << " reversed";

            // The items are in ascending order at this point, so the descending sort has to turn
            // the whole range round.
            SortItems(items.data(), count, sizeof(int32_t), CompareIntExtreme, nullptr,
                      cf::Descending);
            std::reverse(expected.begin(), expected.end());
            EXPECT_EQ(items, expected) << count << " descending";
        }
    }
}

TEST(SortItemsTest, WorkersAndBadArguments) {
    int32_t items[4] = {4, 3, 2, 1};
    // Both ends of the range are included: 3, 2, 1 become 1, 2, 3, and the 4 in front stays
    // untouched.
    SelectionSortItems(&items[1], &items[3], sizeof(int32_t), CompareInt, nullptr);
    EXPECT_EQ(std::vector<int32_t>(items, items + 4), (std::vector<int32_t>{4, 1, 2, 3}));
    // Here the last item lies before the first. Such a range is taken as empty and nothing moves.
    SelectionSortItems(&items[3], &items[0], sizeof(int32_t), CompareInt, nullptr);
    SwapItemBytes(&items[0], &items[0], sizeof(int32_t));
    EXPECT_EQ(items[0], 4);
    // Only the given width is exchanged: the low halves (the whole values here, on both builds'
    // little-endian targets).
    SwapItemBytes(&items[0], &items[3], 2);
    EXPECT_EQ(std::vector<int32_t>(items, items + 4), (std::vector<int32_t>{3, 1, 2, 4}));
    // Width 0, none base, none compare and counts below 2 sort nothing.
    QuickSortItems(items, 4, 0, CompareInt, nullptr);
    QuickSortItems(nullptr, 4, sizeof(int32_t), CompareInt, nullptr);
    SortItems(items, 4, sizeof(int32_t), nullptr, nullptr, 0);
    SortItems(items, 1, sizeof(int32_t), CompareInt, nullptr, 0);
    SortItems(items, -3, sizeof(int32_t), CompareInt, nullptr, 0);
    // The values were left out of order on purpose: had one of the calls above sorted them, 3
    // would no longer stand in front.
    EXPECT_EQ(std::vector<int32_t>(items, items + 4), (std::vector<int32_t>{3, 1, 2, 4}));
}

} // namespace
