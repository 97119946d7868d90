// The base library's containers: a ring list and a growable array of item pointers, their
// owning variants, and the search and sort routines that other code also runs directly over
// plain tables of fixed-width records.
//
// Containers never report errors: out of memory shows as a none node, -1 or an unchanged
// capacity, and the container stays as it was. Nothing here throws or locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

// Orders a key against an item: negative when the key sorts before the item, 0 when equal,
// positive after. The context is the one registered with the container, passed through.
using VeltCompareFunc = int32_t (*)(void* context, const void* key, const void* item);

// Ordering and search flags of lists, arrays and the free search and sort functions. Other bits
// may be set by callers; they are kept and have no effect.
namespace containerflag {
// Descending order: every compare result is negated before it is used.
inline constexpr int32_t Descending = 0x02;
// Search and sort only: the items are pointers and the compare function receives the pointer
// held in an item, not the item's address. Arrays add it when they work on their own slots.
inline constexpr int32_t PointerItems = 0x04;
// Array search: a successful search answers the first item of a run of equal items.
inline constexpr int32_t FirstEqual = 0x10;
// Array search: a successful search answers the position just after the run of equal items
// (FirstEqual wins when both are set). List insertion: after the last equal node. The list's own
// flag: Find answers the last node of the run.
inline constexpr int32_t AfterEqual = 0x20;
// Unsorted: searches only test for equality and never stop early on order.
inline constexpr int32_t Unsorted = 0x40;
} // namespace containerflag

// Base of both container families. The two virtual operations decide whether a container
// borrows the pointers it is given (the defaults) or keeps copies of its own.
class CIContainer {
public:
    int32_t GetCount() const { return count_; }

    // Answers what the container stores for an item; none means the copy failed.
    virtual void* CopyItem(const void* item);
    // Disposes of a stored item that is leaving the container.
    virtual void FreeItem(void* item);

protected:
    CIContainer() = default;
    ~CIContainer() = default;
    CIContainer(const CIContainer&) = delete;
    CIContainer& operator=(const CIContainer&) = delete;

    int32_t count_ = 0;
};

// -------------------------------------------------------------------------------------------------
// Lists

// A node of a ring: the head's previous node is the tail, the tail's next node is the head.
struct CIListNode {
    CIListNode* prev;
    CIListNode* next;
    void* item;
};

// A position handed out by a list; none means no position.
using VELT_POSITION = CIListNode*;

// Circular doubly linked list of item pointers, kept in the order of a compare function when the
// caller inserts with AddSorted.
class CIList : public CIContainer {
public:
    CIList() = default;
    virtual ~CIList();

    void SetCompare(void* context, VeltCompareFunc compare, int32_t flags);
    void* GetCompareContext() const { return context_; }
    VeltCompareFunc GetCompareFunction() const { return compare_; }
    int32_t GetFlags() const { return flags_; }

    VELT_POSITION GetHeadPosition() const { return head_; }
    VELT_POSITION GetTailPosition() const { return head_ ? head_->prev : nullptr; }
    // Answers the item at the position and moves on; after the tail the position becomes none.
    void* GetNext(VELT_POSITION& position) const;
    void* GetAt(VELT_POSITION position) const { return position ? position->item : nullptr; }
    void* GetHead() const { return head_ ? head_->item : nullptr; }
    VELT_POSITION FindIndex(int32_t index) const;
    void* GetItemAt(int32_t index) const { return GetAt(FindIndex(index)); }

    // The new node, or none when the list is not empty and the position is none, or out of
    // memory (the list is then unchanged). A none item is stored as none without a copy.
    VELT_POSITION InsertBefore(VELT_POSITION position, const void* item);
    VELT_POSITION InsertAfter(VELT_POSITION position, const void* item);
    VELT_POSITION AddHead(const void* item) { return InsertBefore(head_, item); }
    VELT_POSITION AddTail(const void* item) { return InsertAfter(GetTailPosition(), item); }

    void RemoveAt(VELT_POSITION position);
    void RemoveHead() { RemoveAt(head_); }
    void RemoveTail() { RemoveAt(GetTailPosition()); }
    void RemoveAll();

    // Relinks a node of this list after the position: 0 for a none position or node, else 1.
    int32_t MoveAfter(VELT_POSITION position, VELT_POSITION node);
    int32_t MoveToTail(VELT_POSITION node) { return MoveAfter(GetTailPosition(), node); }
    // Moves every node, in order, behind the tail of the other list; items are not copied.
    int32_t MoveAllTo(CIList& other);
    // Moves the node at the index and all after it behind the tail of the other list: 0 for a
    // negative index, else 1 (an index not below the count moves nothing).
    int32_t MoveTailTo(int32_t index, CIList& other);

    // The first equal node (found 1), or where the key would be inserted (found 0); with 0x20
    // in the extra flags the node after the run of equal nodes. None at the end, or when no
    // comparison applies.
    VELT_POSITION SearchPosition(const void* key, int32_t* found, int32_t extraFlags) const;
    // Duplicates 0 keeps keys unique (the existing node is answered, nothing is copied); any other
    // value inserts before the first equal node, and one with 0x20 after the last.
    VELT_POSITION AddSorted(const void* item, int32_t duplicates);
    // The first node equal to the key (the last of its run with the list's flag 0x20), or none.
    VELT_POSITION Find(const void* key) const;

private:
    // The walk of every search: from the head to the first node equal to the key (equal set) or,
    // in a sorted list, to the first node the key sorts before. None when the walk passes the
    // tail or no comparison applies.
    CIListNode* WalkToKey(const void* key, bool* equal) const;
    // The list's compare function, or pointer identity for an unsorted list without one.
    bool IsEqual(const void* key, const CIListNode* node) const;
    // A detached node holding the stored form of the item (none stays none); none when out of
    // memory or the copy fails.
    CIListNode* MakeNode(const void* item);
    // Links a detached node after the position, or before it when after is false.
    void LinkNode(CIListNode* node, CIListNode* position, bool after);
    void UnlinkNode(CIListNode* node);
    // Appends a detached chain first..last behind the tail.
    void AppendChain(CIListNode* first, CIListNode* last, int32_t count);

    CIListNode* head_ = nullptr;
    VeltCompareFunc compare_ = nullptr;
    int32_t flags_ = 0;
    void* context_ = nullptr;
};

// List of owned copies of fixed-size records.
class CVList : public CIList {
public:
    explicit CVList(uint64_t itemSize) : itemSize_(itemSize) {}
    ~CVList() override;

    void* CopyItem(const void* item) override;
    void FreeItem(void* item) override;
    virtual uint64_t GetItemSize(const void* item) const;

private:
    uint64_t itemSize_;
};

// List of owned copies of records of type T.
template <class T> class CTList : public CIList {
public:
    CTList() = default;
    ~CTList() override { RemoveAll(); }

    void* CopyItem(const void* item) override {
        return new (std::nothrow) T(*static_cast<const T*>(item));
    }
    void FreeItem(void* item) override { delete static_cast<T*>(item); }
};

// -------------------------------------------------------------------------------------------------
// Arrays

// Growable array of item pointers. Constructed with capacity 0 it grows by itself in whole blocks
// of 512 slots; constructed with a capacity it never grows by itself.
class CIArray : public CIContainer {
public:
    static constexpr int32_t kGrowBlock = 512;

    explicit CIArray(int32_t capacity = 0);
    virtual ~CIArray();

    // The resulting capacity; items beyond a smaller capacity are freed. Out of memory leaves the
    // table as it was.
    int32_t SetCapacity(int32_t capacity);
    int32_t GetCapacity() const { return capacity_; }
    bool IsGrowable() const { return growable_ != 0; }

    void SetCompare(void* context, VeltCompareFunc compare, int32_t flags);
    void* GetCompareContext() const { return context_; }
    VeltCompareFunc GetCompareFunction() const { return compare_; }
    int32_t GetFlags() const { return flags_; }

    void* GetAt(int32_t index) const;
    // Replaces the item: the index, or -1 for a bad index or a failed copy (the slot is then
    // empty). A none item leaves the slot empty.
    int32_t SetAt(int32_t index, const void* item);
    // Inserts at 0..count: the index, or -1 when the index is bad, the table is full and cannot
    // grow, or the copy fails (the array is then unchanged).
    int32_t InsertAt(int32_t index, const void* item);
    int32_t Add(const void* item) { return InsertAt(count_, item); }
    void RemoveAt(int32_t index);
    void RemoveAll();

    // The registered compare function's answer, negated for a descending array; 0 without one.
    int32_t Compare(const void* key, const void* item) const;
    // Index of the equal item or of the insertion position (found tells which); the count when
    // no compare function is set.
    int32_t Search(const void* key, int32_t* found, int32_t extraFlags) const;
    // Callers pass 0 (unique keys: an equal item's index is answered), 0x10 (before the equal
    // items) or 0x20 (after them, so equal items stay in insertion order).
    int32_t AddSorted(const void* item, int32_t duplicates);
    void Sort();

private:
    // Opens a slot at the index, moving the following slots up; the table has room.
    void OpenSlot(int32_t index);
    void CloseSlot(int32_t index);

    int32_t capacity_ = 0;
    int32_t growable_ = 0;
    void** slots_ = nullptr;
    VeltCompareFunc compare_ = nullptr;
    int32_t flags_ = 0;
    void* context_ = nullptr;
};

// Array of owned copies of fixed-size records.
class CVArray : public CIArray {
public:
    explicit CVArray(uint64_t itemSize, int32_t capacity = 0)
        : CIArray(capacity), itemSize_(itemSize) {}
    ~CVArray() override;

    void* CopyItem(const void* item) override;
    void FreeItem(void* item) override;
    virtual uint64_t GetItemSize(const void* item) const;

private:
    uint64_t itemSize_;
};

// Array of owned copies of zero-terminated 8-bit strings.
class CSzArray : public CVArray {
public:
    explicit CSzArray(int32_t capacity = 0) : CVArray(0, capacity) {}

    uint64_t GetItemSize(const void* item) const override;
};

// Array of owned copies of pointer lists that end in a none pointer; an item's size counts its
// pointers and the terminator. The pointers are copied, not what they point at.
template <class T> class CTFidArray : public CVArray {
public:
    explicit CTFidArray(int32_t capacity = 0) : CVArray(0, capacity) {}

    uint64_t GetItemSize(const void* item) const override {
        if (!item) return 0;
        const T* const* list = static_cast<const T* const*>(item);
        uint64_t count = 0;
        while (list[count])
            ++count;
        return sizeof(T*) * (count + 1);
    }
};

// The compare function of a CTFidArray: the pointer values element by element; a list that ends
// first is the smaller.
int32_t ComparePointerLists(void* context, const void* key, const void* item);

// -------------------------------------------------------------------------------------------------
// Search and sort over any array of fixed-width items

// Bisection over a sorted array: the address of the equal item (found 1) or of the insertion
// position (found 0). Flags: 2, 4, 0x10, 0x20. Found may be none.
void* BinarySearchItems(const void* key, const void* base, int32_t count, size_t width,
                        VeltCompareFunc compare, int32_t* found, void* context, int32_t flags);
// The same by a scan from the front over an unsorted array; order flags are not used.
void* LinearSearchItems(const void* key, const void* base, int32_t count, size_t width,
                        VeltCompareFunc compare, int32_t* found, void* context, int32_t flags);
// Sorts in place by the library's own quick sort. Flags: 2 and 4. The sort is not stable, but
// equal items always end in the same places for the same input.
void SortItems(void* base, int32_t count, size_t width, VeltCompareFunc compare, void* context,
               int32_t flags);

// The sort's workers.
void QuickSortItems(void* base, int32_t count, size_t width, VeltCompareFunc compare,
                    void* context);
// Sorts first..last (both inclusive) by repeatedly moving the greatest item to the end.
void SelectionSortItems(void* first, void* last, size_t width, VeltCompareFunc compare,
                        void* context);
void SwapItemBytes(void* a, void* b, size_t width);
