/*
 * Keeps item pointers in a circular linked list or a slot table, and searches and sorts flat
 * tables of fixed-width items. Items pass through the virtual CopyItem on the way in and FreeItem
 * on the way out, so the same linking and slot code serves both borrowing and owning containers.
 * Sorted insertion searches first and then inserts at the position found. The array hands its
 * slots to the free search and sort functions as a table of pointers, while the list walks its
 * ring itself. Set a compare function before relying on order, because setting one never
 * rearranges what is already stored.
 */
#include "base/containers.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Negation that cannot overflow: the most negative answer becomes the most positive one.
int32_t NegateOrder(int32_t result) {
    return result == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max()
                                                         : -result;
}

// Owned records of the copying containers are plain heap blocks.
void* CopyRecord(const void* item, uint64_t size) {
    if (!item) return nullptr;
    // No block can be larger than the address space allows; refuse instead of asking.
    if (size > static_cast<uint64_t>(std::numeric_limits<ptrdiff_t>::max())) return nullptr;
    // A zero size still allocates one byte, because MakeNode, InsertAt and SetAt read a null copy
    // as a failure.
    void* copy = std::malloc(size ? static_cast<size_t>(size) : 1);
    if (copy && size) std::memcpy(copy, item, static_cast<size_t>(size));
    return copy;
}

// Pairs with the malloc in CopyRecord, so only blocks made there may come here.
void FreeRecord(void* item) {
    std::free(item);
}

// The pointer held in an item; items of pointer tables need not be aligned.
const void* StoredPointer(const char* item) {
    const void* pointer;
    std::memcpy(&pointer, item, sizeof pointer);
    return pointer;
}

// Compare of one search call with its flags applied.
struct ItemProbe {
    const void* key;
    const char* base;
    size_t width;
    VeltCompareFunc compare;
    void* context;
    int32_t flags;

    // With ordered false only zero against nonzero matters, so the Descending negation is skipped.
    // Callers that act on the sign must pass true, or a descending table is searched in the wrong
    // direction.
    int32_t operator()(int64_t index, bool ordered) const {
        const char* item = base + static_cast<size_t>(index) * width;
        // For a pointer table the compare function gets the stored pointer; otherwise it gets the
        // address of the item inside the table.
        const void* arg = (flags & containerflag::PointerItems) ? StoredPointer(item) : item;
        const int32_t result = compare(context, key, arg);
        return (ordered && (flags & containerflag::Descending)) ? NegateOrder(result) : result;
    }
};

// After an equal item was found at pos: the first of its run with 0x10, the position after the
// run with 0x20 (0x10 wins), else pos itself.
int64_t SettleOnRun(const ItemProbe& probe, int64_t pos, int32_t count) {
    // With 1, 3, 3, 3, 7 and key 3, bisection hits position 2; FirstEqual steps back to 1 and
    // AfterEqual moves on to 4. The answer can equal count when the run reaches the end. Only
    // neighbours are tested, so in an unsorted table equal items further away are not part of the
    // run.
    if (probe.flags & containerflag::FirstEqual) {
        while (pos > 0 && probe(pos - 1, false) == 0)
            --pos;
    } else if (probe.flags & containerflag::AfterEqual) {
        do {
            ++pos;
        } while (pos < count && probe(pos, false) == 0);
    }
    return pos;
}

// Carries the caller's compare function, context and flags through the single context pointer of
// QuickSortItems, which itself knows nothing about flags.
struct SortAdapter {
    VeltCompareFunc compare;
    void* context;
    int32_t flags;
};

// Here the context is the SortAdapter, and the caller's own context is passed on from inside it.
// Both arguments are item addresses during a sort, so both are dereferenced for pointer tables,
// whereas ItemProbe does that for the item alone.
int32_t AdaptedCompare(void* context, const void* a, const void* b) {
    const auto* adapter = static_cast<const SortAdapter*>(context);
    if (adapter->flags & containerflag::PointerItems) {
        a = StoredPointer(static_cast<const char*>(a));
        b = StoredPointer(static_cast<const char*>(b));
    }
    const int32_t result = adapter->compare(adapter->context, a, b);
    return (adapter->flags & containerflag::Descending) ? NegateOrder(result) : result;
}

} // namespace

// -------------------------------------------------------------------------------------------------
// CIContainer

void* CIContainer::CopyItem(const void* item) {
    // Borrowing default: the caller's pointer itself is stored, so the item must outlive its stay
    // in the container.
    return const_cast<void*>(item);
}

// Nothing to release, since the default CopyItem took no ownership.
void CIContainer::FreeItem(void*) {}

// -------------------------------------------------------------------------------------------------
// CIList

CIList::~CIList() {
    // Virtual calls made here no longer reach a derived FreeItem, so an owning subclass must empty
    // the list in its own destructor. This call then finds an empty ring.
    RemoveAll();
}

void CIList::SetCompare(void* context, VeltCompareFunc compare, int32_t flags) {
    context_ = context;
    compare_ = compare;
    flags_ = flags;
}

// The position advances before the item is returned, so the caller may remove the node just
// visited and carry on. A stored null item looks the same as the end in the return value; loop on
// the position instead.
void* CIList::GetNext(VELT_POSITION& position) const {
    CIListNode* node = position;
    if (!node) return nullptr;
    position = node->next == head_ ? nullptr : node->next;
    return node->item;
}

VELT_POSITION CIList::FindIndex(int32_t index) const {
    // The range check also stops the walk from running round the ring and answering a node for an
    // index past the tail.
    if (index < 0 || index >= count_) return nullptr;
    CIListNode* node = head_;
    while (index-- > 0)
        node = node->next;
    return node;
}

// Changes links only; head_ and count_ are left to the callers. Both neighbours are read before
// anything is written, and in a ring of one node they are the same node.
void CIList::LinkNode(CIListNode* node, CIListNode* position, bool after) {
    CIListNode* prev = after ? position : position->prev;
    CIListNode* next = after ? position->next : position;
    node->prev = prev;
    node->next = next;
    prev->next = node;
    next->prev = node;
}

// Leaves count_ alone, so RemoveAt lowers it and MoveAfter, which relinks the node, does not.
void CIList::UnlinkNode(CIListNode* node) {
    // A node that is its own neighbour is the last one, and the ring becomes empty.
    if (node->next == node) {
        head_ = nullptr;
    } else {
        if (node == head_) head_ = node->next;
        node->prev->next = node->next;
        node->next->prev = node->prev;
    }
    node->prev = node->next = node;
}

// The links inside the chain must already be intact; only its outer ends are joined here. Setting
// last->next and head_->prev closes the ring in both cases, and for an empty list head_ is first
// itself.
void CIList::AppendChain(CIListNode* first, CIListNode* last, int32_t count) {
    if (!head_) {
        head_ = first;
    } else {
        CIListNode* tail = head_->prev;
        tail->next = first;
        first->prev = tail;
    }
    last->next = head_;
    head_->prev = last;
    count_ += count;
}

CIListNode* CIList::MakeNode(const void* item) {
    auto* node = new (std::nothrow) CIListNode{nullptr, nullptr, nullptr};
    if (!node) return nullptr;
    // A null item skips CopyItem, so a null answer from CopyItem can only mean failure, and the
    // node is then discarded.
    if (item) {
        node->item = CopyItem(item);
        if (!node->item) {
            delete node;
            return nullptr;
        }
    }
    return node;
}

VELT_POSITION CIList::InsertBefore(VELT_POSITION position, const void* item) {
    // Tested before MakeNode so that a refused call copies nothing. In an empty list the position
    // is ignored.
    if (head_ && !position) return nullptr;
    CIListNode* node = MakeNode(item);
    if (!node) return nullptr;
    if (!head_) {
        node->prev = node->next = node;
        head_ = node;
    } else {
        LinkNode(node, position, false);
        // Before the head and after the tail are the same place in a ring. Only moving head_ makes
        // the new node the first; without this it would be the tail.
        if (position == head_) head_ = node;
    }
    ++count_;
    return node;
}

VELT_POSITION CIList::InsertAfter(VELT_POSITION position, const void* item) {
    // AddTail on an empty list arrives with a null position, so this test must come before the
    // position check.
    if (!head_) return InsertBefore(nullptr, item);
    if (!position) return nullptr;
    CIListNode* node = MakeNode(item);
    if (!node) return nullptr;
    // head_ stays put, so a node linked after the tail becomes the new tail.
    LinkNode(node, position, true);
    ++count_;
    return node;
}

void CIList::RemoveAt(VELT_POSITION position) {
    if (!position) return;
    // The node leaves the ring and the count before FreeItem runs, so an overridden FreeItem sees
    // a consistent list. The position must belong to this list and is dead afterwards.
    UnlinkNode(position);
    --count_;
    if (position->item) FreeItem(position->item);
    delete position;
}

void CIList::RemoveAll() {
    // Works from tail to head, so head_ stays valid until the last node goes.
    while (head_)
        RemoveAt(head_->prev);
    count_ = 0;
}

int32_t CIList::MoveAfter(VELT_POSITION position, VELT_POSITION node) {
    if (!position || !node) return 0;
    // A node cannot be linked after itself: once unlinked, its links point only to itself and it
    // would be lost from the ring.
    if (position == node) return 1;
    // If the node is the head, head_ moves to its successor first. In A, B, C, moving A after C
    // makes B the head and gives B, C, A.
    UnlinkNode(node);
    LinkNode(node, position, true);
    return 1;
}

// The other list will later dispose of the items with its own FreeItem, so both lists must store
// items the same way. A block from CopyRecord, for example, must not end up in a list that uses
// delete.
int32_t CIList::MoveAllTo(CIList& other) {
    if (!head_) return 1;
    CIListNode* first = head_;
    CIListNode* last = head_->prev;
    const int32_t moved = count_;
    // Emptied before the append, so moving a list to itself simply puts the chain back.
    head_ = nullptr;
    count_ = 0;
    other.AppendChain(first, last, moved);
    return 1;
}

int32_t CIList::MoveTailTo(int32_t index, CIList& other) {
    if (index < 0) return 0;
    // Also catches an empty list, so head_ is not null below.
    if (index >= count_) return 1;
    // Index 0 leaves no kept tail: first->prev would be the last node of the chain being moved.
    if (index == 0) return MoveAllTo(other);
    CIListNode* first = FindIndex(index);
    // The old tail must be read before head_->prev is redirected. With A, B, C, D and index 2, the
    // chain is C..D, B becomes the kept tail and is closed onto A, and both counts change by 2.
    CIListNode* last = head_->prev;
    CIListNode* keptTail = first->prev;
    keptTail->next = head_;
    head_->prev = keptTail;
    const int32_t moved = count_ - index;
    count_ = index;
    other.AppendChain(first, last, moved);
    return 1;
}

bool CIList::IsEqual(const void* key, const CIListNode* node) const {
    if (compare_) return compare_(context_, key, node->item) == 0;
    return node->item == key;
}

CIListNode* CIList::WalkToKey(const void* key, bool* equal) const {
    *equal = false;
    const bool unsorted = (flags_ & containerflag::Unsorted) != 0;
    // A list meant to be sorted but lacking a compare function has no order to follow. The null
    // answer makes AddSorted append.
    if (!compare_ && !unsorted) return nullptr;
    CIListNode* node = head_;
    if (!node) return nullptr;
    do {
        // Without a compare function this gives 0 for the same pointer and 1 otherwise, which is
        // enough because only unsorted lists get here without one.
        int32_t result = compare_ ? compare_(context_, key, node->item) : node->item != key;
        if (result == 0) {
            *equal = true;
            return node;
        }
        if (!unsorted) {
            if (flags_ & containerflag::Descending) result = NegateOrder(result);
            // The first node that sorts after the key is the insertion point. In 2, 5, 9 with key
            // 6 the walk passes 2 and 5 and stops at 9; key 10 passes the tail and yields null.
            if (result < 0) return node;
        }
        node = node->next;
    } while (node != head_);
    return nullptr;
}

VELT_POSITION CIList::SearchPosition(const void* key, int32_t* found, int32_t extraFlags) const {
    if (found) *found = 0;
    bool equal;
    CIListNode* node = WalkToKey(key, &equal);
    if (!equal) return node;
    if (found) *found = 1;
    // Only the extra flags count here; the list's own AfterEqual bit affects Find alone.
    if (extraFlags & containerflag::AfterEqual) {
        do {
            node = node->next;
        } while (node != head_ && IsEqual(key, node));
        // The run reaches the tail, so the place after it is the end. Answering the head would
        // make AddSorted insert at the front. Null together with found 1 is therefore a valid
        // result.
        if (node == head_) return nullptr;
    }
    return node;
}

// The new item serves as the search key, so the compare function must accept a stored item as its
// key. In 3, 5, 5, 8 a further 5 goes before 8 with 0x20 and before the first 5 with 0x10.
VELT_POSITION CIList::AddSorted(const void* item, int32_t duplicates) {
    int32_t found = 0;
    CIListNode* position = SearchPosition(item, &found, duplicates);
    if (found && duplicates == 0) return position;
    return position ? InsertBefore(position, item) : AddTail(item);
}

VELT_POSITION CIList::Find(const void* key) const {
    bool equal;
    CIListNode* node = WalkToKey(key, &equal);
    if (!equal) return nullptr;
    // Answers the last equal node itself, where SearchPosition answers the one after it.
    if (flags_ & containerflag::AfterEqual) {
        while (node->next != head_ && IsEqual(key, node->next))
            node = node->next;
    }
    return node;
}

// -------------------------------------------------------------------------------------------------
// CVList

// The base destructor only sees the base's FreeItem, so the owning list frees its records here.
CVList::~CVList() {
    RemoveAll();
}

void* CVList::CopyItem(const void* item) {
    // The size comes from the virtual GetItemSize, so a subclass can vary it per item by
    // overriding that alone.
    return CopyRecord(item, GetItemSize(item));
}

void CVList::FreeItem(void* item) {
    FreeRecord(item);
}

uint64_t CVList::GetItemSize(const void*) const {
    return itemSize_;
}

// -------------------------------------------------------------------------------------------------
// CIArray

CIArray::CIArray(int32_t capacity) : growable_(capacity == 0 ? kGrowBlock : 0) {
    // With capacity 0 no table is allocated until the first insertion. If a fixed table cannot be
    // allocated, the capacity stays 0 and insertions return -1.
    SetCapacity(capacity);
}

CIArray::~CIArray() {
    SetCapacity(0);
}

int32_t CIArray::SetCapacity(int32_t capacity) {
    if (capacity < 0) return capacity_;
    if (growable_) {
        // Rounds up to whole blocks in 64 bits, so the addition cannot overflow: 0 stays 0, 1
        // gives 512 and 513 gives 1024.
        const int64_t rounded =
            (static_cast<int64_t>(capacity) + kGrowBlock - 1) / kGrowBlock * kGrowBlock;
        // A request beyond the last whole block cannot be met.
        if (rounded > std::numeric_limits<int32_t>::max()) return capacity_;
        capacity = static_cast<int32_t>(rounded);
    }
    if (capacity == std::numeric_limits<int32_t>::max()) return capacity_;
    // Surplus items are freed from the top down and count_ is lowered here, so the copy below
    // never writes past the smaller table.
    if (capacity < count_) {
        for (int32_t i = count_ - 1; i >= capacity; --i) {
            void* item = slots_[i];
            slots_[i] = nullptr;
            if (item) FreeItem(item);
        }
        count_ = capacity;
    }
    if (capacity == capacity_) return capacity_;
    void** table = nullptr;
    if (capacity > 0) {
        // A fresh table instead of resizing in place: the old one stays usable if this fails. The
        // slots above count_ start out null.
        table = static_cast<void**>(std::calloc(static_cast<size_t>(capacity), sizeof(void*)));
        if (!table) return capacity_;
    }
    if (table && count_ > 0)
        std::memcpy(table, slots_, static_cast<size_t>(count_) * sizeof(void*));
    std::free(slots_);
    slots_ = table;
    capacity_ = capacity;
    return capacity_;
}

void CIArray::SetCompare(void* context, VeltCompareFunc compare, int32_t flags) {
    context_ = context;
    compare_ = compare;
    flags_ = flags;
}

void* CIArray::GetAt(int32_t index) const {
    if (index < 0 || index >= count_) return nullptr;
    return slots_[index];
}

// Replaces in place without regard to order, so in a sorted array the new item must belong at this
// index or Sort must follow.
int32_t CIArray::SetAt(int32_t index, const void* item) {
    if (index < 0 || index >= count_) return -1;
    // Copy before freeing: the new item may be the stored one itself.
    void* copy = item ? CopyItem(item) : nullptr;
    void* old = slots_[index];
    slots_[index] = nullptr;
    if (old) FreeItem(old);
    if (!item) return index;
    if (!copy) return -1;
    slots_[index] = copy;
    return index;
}

void CIArray::OpenSlot(int32_t index) {
    std::memmove(slots_ + index + 1, slots_ + index,
                 static_cast<size_t>(count_ - index) * sizeof(void*));
    // The shift leaves the old pointer here as well as one slot up. Clearing it keeps one item
    // from being held twice.
    slots_[index] = nullptr;
    ++count_;
}

// Does not free the item; RemoveAt does that first, because the shift overwrites its pointer. The
// stale pointer left above count_ is not read, as the methods stay below count_.
void CIArray::CloseSlot(int32_t index) {
    std::memmove(slots_ + index, slots_ + index + 1,
                 static_cast<size_t>(count_ - index - 1) * sizeof(void*));
    --count_;
}

int32_t CIArray::InsertAt(int32_t index, const void* item) {
    if (index < 0 || index > count_) return -1;
    if (count_ >= capacity_) {
        if (!growable_) return -1;
        if (capacity_ == std::numeric_limits<int32_t>::max()) return -1;
        // A failed growth returns the old capacity, which is no larger than count_. A full table
        // of 512 asks for 513 and gets 1024.
        if (SetCapacity(capacity_ + 1) <= count_) return -1;
    }
    // Growth and copying are finished before a slot is opened, so a failure in either leaves the
    // items and their order untouched.
    void* copy = nullptr;
    if (item) {
        copy = CopyItem(item);
        if (!copy) return -1;
    }
    OpenSlot(index);
    slots_[index] = copy;
    return index;
}

void CIArray::RemoveAt(int32_t index) {
    if (index < 0 || index >= count_) return;
    if (slots_[index]) FreeItem(slots_[index]);
    CloseSlot(index);
}

// Keeps the table and its capacity for reuse; SetCapacity(0) releases the table too.
void CIArray::RemoveAll() {
    for (int32_t i = 0; i < count_; ++i) {
        void* item = slots_[i];
        slots_[i] = nullptr;
        if (item) FreeItem(item);
    }
    count_ = 0;
}

int32_t CIArray::Compare(const void* key, const void* item) const {
    if (!compare_) return 0;
    const int32_t result = compare_(context_, key, item);
    return (flags_ & containerflag::Descending) ? NegateOrder(result) : result;
}

int32_t CIArray::Search(const void* key, int32_t* found, int32_t extraFlags) const {
    if (found) *found = 0;
    if (!compare_) return count_;
    // The table may still be null here, so the search functions are not called and the subtraction
    // below is avoided.
    if (count_ == 0) return 0;
    // Slots hold pointers, so PointerItems is needed for the compare function to see items and not
    // slot addresses. The array's own FirstEqual and AfterEqual bits join those of the call.
    const int32_t flags = flags_ | containerflag::PointerItems | extraFlags;
    void* position = (flags_ & containerflag::Unsorted)
                         ? LinearSearchItems(key, slots_, count_, sizeof(void*), compare_, found,
                                             context_, flags)
                         : BinarySearchItems(key, slots_, count_, sizeof(void*), compare_, found,
                                             context_, flags);
    // Turns the slot address back into an index, which is count_ when the position lies after the
    // last item.
    return static_cast<int32_t>(static_cast<void**>(position) - slots_);
}

int32_t CIArray::AddSorted(const void* item, int32_t duplicates) {
    int32_t found = 0;
    // The duplicates value doubles as search flags. A nonzero value without 0x10 or 0x20 allows
    // duplicates but inserts at whichever equal item the search met, unless the array's own flags
    // settle it.
    const int32_t index = Search(item, &found, duplicates);
    if (found && duplicates == 0) {
        // The array's own 0x20 makes the search answer the slot after the equal items; the caller
        // is told the index of the equal item, so step back onto the last of them.
        const int32_t flags = flags_ | duplicates;
        // In 2, 5, 5, 9 with key 5 the search answers 3, so 2 is returned, the index of the second
        // 5.
        if ((flags & containerflag::AfterEqual) && !(flags & containerflag::FirstEqual))
            return index - 1;
        return index;
    }
    return InsertAt(index, item);
}

// Needed after SetCompare changes the order of a filled array, since bisection relies on sorted
// slots. The compare function receives two stored items here.
void CIArray::Sort() {
    if (!compare_) return;
    SortItems(slots_, count_, sizeof(void*), compare_, context_,
              flags_ | containerflag::PointerItems);
}

// -------------------------------------------------------------------------------------------------
// CVArray, CSzArray

// The base destructor only sees the base's FreeItem, so the owning array frees its records here.
CVArray::~CVArray() {
    SetCapacity(0);
}

void* CVArray::CopyItem(const void* item) {
    return CopyRecord(item, GetItemSize(item));
}

void CVArray::FreeItem(void* item) {
    FreeRecord(item);
}

uint64_t CVArray::GetItemSize(const void*) const {
    return itemSize_;
}

uint64_t CSzArray::GetItemSize(const void* item) const {
    // Counts the terminator, so "abc" needs 4 bytes and the copy stays terminated.
    return item ? std::strlen(static_cast<const char*>(item)) + 1 : 0;
}

int32_t ComparePointerLists(void*, const void* key, const void* item) {
    const auto* a = static_cast<const void* const*>(key);
    const auto* b = static_cast<const void* const*>(item);
    for (;; ++a, ++b) {
        const auto x = reinterpret_cast<uintptr_t>(*a), y = reinterpret_cast<uintptr_t>(*b);
        // The terminator compares as 0, below other pointers, so a list that is a prefix of the
        // other sorts first. Either list ending alone makes x and y differ, so neither is read
        // past its end.
        if (x != y) return x < y ? -1 : 1;
        if (!x) return 0;
    }
}

// -------------------------------------------------------------------------------------------------
// Search and sort

void* BinarySearchItems(const void* key, const void* base, int32_t count, size_t width,
                        VeltCompareFunc compare, int32_t* found, void* context, int32_t flags) {
    if (found) *found = 0;
    if (count <= 0 || !base || !compare) return const_cast<void*>(base);
    const ItemProbe probe{key, static_cast<const char*>(base), width, compare, context, flags};
    int32_t lo = 0;
    int32_t hi = count - 1;
    int64_t pos;
    bool equal = false;
    // The insertion position always lies in lo..hi, or just after hi while hi is still the last
    // item. For 10, 20, 30, 40 and key 25, mid 1 moves lo to 2, mid 2 moves hi to 2, and the final
    // probe answers 2. Key 50 ends with lo at 3 and answers 4, the count.
    for (;;) {
        if (lo == hi) {
            const int32_t result = probe(lo, true);
            pos = result > 0 ? lo + 1 : lo;
            equal = result == 0;
            break;
        }
        // Added in 64 bits so large indexes cannot overflow. Rounding down keeps mid below hi, so
        // both branches shrink the range and the loop ends.
        const int32_t mid = static_cast<int32_t>((static_cast<int64_t>(lo) + hi) >> 1);
        const int32_t result = probe(mid, true);
        if (result == 0) {
            pos = mid;
            equal = true;
            break;
        }
        // hi keeps mid because the key may have to go exactly there; lo can skip mid, which sorts
        // before the key.
        if (result < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    if (equal) {
        if (found) *found = 1;
        pos = SettleOnRun(probe, pos, count);
    }
    return const_cast<char*>(probe.base) + static_cast<size_t>(pos) * width;
}

void* LinearSearchItems(const void* key, const void* base, int32_t count, size_t width,
                        VeltCompareFunc compare, int32_t* found, void* context, int32_t flags) {
    if (found) *found = 0;
    if (count <= 0 || !base || !compare) return const_cast<void*>(base);
    const ItemProbe probe{key, static_cast<const char*>(base), width, compare, context, flags};
    int64_t pos = 0;
    // A miss ends at count, the address just past the table, which for an unsorted array means
    // append.
    while (pos < count && probe(pos, false) != 0)
        ++pos;
    if (pos < count) {
        if (found) *found = 1;
        pos = SettleOnRun(probe, pos, count);
    }
    return const_cast<char*>(probe.base) + static_cast<size_t>(pos) * width;
}

void SortItems(void* base, int32_t count, size_t width, VeltCompareFunc compare, void* context,
               int32_t flags) {
    if (count < 2 || !base || !compare) return;
    // Without these flags the caller's compare function can go to the sort directly, saving a call
    // per comparison.
    if (!(flags & (containerflag::Descending | containerflag::PointerItems))) {
        QuickSortItems(base, count, width, compare, context);
        return;
    }
    SortAdapter adapter{compare, context, flags};
    // Pointer tables are stepped by pointer size whatever width the caller gave.
    if (flags & containerflag::PointerItems) width = sizeof(void*);
    QuickSortItems(base, count, width, AdaptedCompare, &adapter);
}

// Works byte by byte, so items need no alignment. The ranges must be identical or disjoint.
void SwapItemBytes(void* a, void* b, size_t width) {
    if (a == b || !a || !b) return;
    auto* x = static_cast<unsigned char*>(a);
    auto* y = static_cast<unsigned char*>(b);
    for (size_t i = 0; i < width; ++i) {
        const unsigned char t = x[i];
        x[i] = y[i];
        y[i] = t;
    }
}

void SelectionSortItems(void* first, void* last, size_t width, VeltCompareFunc compare,
                        void* context) {
    if (!first || !last || !compare || width == 0) return;
    char* lo = static_cast<char*>(first);
    char* hi = static_cast<char*>(last);
    // Each pass fixes the greatest item at hi: 3, 1, 2 becomes 2, 1, 3 and then 1, 2, 3.
    while (hi > lo) {
        // A later item takes over only when strictly greater: the first of equal maxima moves.
        char* max = lo;
        for (char* p = lo + width; p <= hi; p += width) {
            if (compare(context, p, max) > 0) max = p;
        }
        SwapItemBytes(max, hi, width);
        hi -= width;
    }
}

void QuickSortItems(void* base, int32_t count, size_t width, VeltCompareFunc compare,
                    void* context) {
    if (count < 2 || width == 0 || !base || !compare) return;

    // Ranges of at most this many items are sorted by selection.
    constexpr size_t kCutoff = 8;
    // Only the larger part of a partition is pushed and every partitioned range holds more than
    // kCutoff items, so the depth stays below log2(count) - 2 < 30 for any 32-bit count.
    constexpr int kStackSize = 30;
    // Postponed ranges, with both ends inclusive.
    char* loStack[kStackSize];
    char* hiStack[kStackSize];
    int depth = 0;

    char* lo = static_cast<char*>(base);
    char* hi = lo + static_cast<size_t>(count - 1) * width;

    for (;;) {
        const size_t size = static_cast<size_t>(hi - lo) / width + 1;
        if (size <= kCutoff) {
            SelectionSortItems(lo, hi, width, compare, context);
        } else {
            // The middle item becomes the pivot and waits at lo during the partition. On input
            // that is already sorted this splits the range near its middle.
            SwapItemBytes(lo + (size / 2) * width, lo, width);
            char* i = lo;
            char* j = hi + width;
            for (;;) {
                // Both scans pass over items equal to the pivot, and their bounds are tested
                // before the compare so nothing outside the range is read.
                do {
                    i += width;
                } while (i <= hi && compare(context, i, lo) <= 0);
                do {
                    j -= width;
                } while (j > lo && compare(context, j, lo) >= 0);
                if (j < i) break;
                SwapItemBytes(i, j, width);
            }
            // j now stands on the last item of the left side, or on lo, so this swap puts the
            // pivot in its final place. Items between j and i equal the pivot and belong to
            // neither part; a range of all equal items is finished in one pass.
            SwapItemBytes(lo, j, width);

            // Left part [lo, j - 1 item], right part [i, hi]; push the larger, go on with the
            // other.
            const ptrdiff_t leftBytes = (j - lo) - 1;
            const ptrdiff_t rightBytes = hi - i;
            const bool leftHasTwo = lo + width < j;
            const bool rightHasTwo = i < hi;
            // The missing byte on the left makes this a comparison of item counts. At width 8,
            // three items on each side give 23 against 16 and the left is pushed; two against
            // three give 15 against 16 and the right is pushed. An empty side gives a negative
            // value, hence the signed type.
            if (leftBytes >= rightBytes) {
                if (leftHasTwo) {
                    loStack[depth] = lo;
                    hiStack[depth] = j - width;
                    ++depth;
                }
                // With fewer than two items in the smaller part there is nothing to go on with,
                // and control falls through to pop a range, possibly the one just pushed.
                if (rightHasTwo) {
                    lo = i;
                    continue;
                }
            } else {
                if (rightHasTwo) {
                    loStack[depth] = i;
                    hiStack[depth] = hi;
                    ++depth;
                }
                if (leftHasTwo) {
                    hi = j - width;
                    continue;
                }
            }
        }
        if (depth == 0) return;
        --depth;
        lo = loStack[depth];
        hi = hiStack[depth];
    }
}
