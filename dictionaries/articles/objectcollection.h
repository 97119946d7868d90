// CObjectCollection: the article engine's owning collection of heap objects with its iterative
// quicksort.
//
// The order of equal items after a sort is the one the exact steps of Sort and Partition give
// (callers and stored dictionaries rely on it), so those steps must stay as they are. A paired
// collection (of any item type) receives every swap at the same positions, so collections with
// items at matching positions stay aligned. A failed allocation raises
// CContext_OutOfMemoryException and leaves the collection as it was: Add grows before it stores,
// Sort makes its stack big enough before it moves an item.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "dictionaries/articles/articlebase.h"

// How many slots a collection of T grows by. synonymer's variant grows its CSynonym collection
// by 32768 (it specialises this beside CSynonym).
template <class T> struct CollectionGrowth { static constexpr int32_t value = 100; };

// The type-independent half: the item pointers, the pairing and the sort stack.
class CObjectCollectionBase {
public:
    CObjectCollectionBase() = default;
    CObjectCollectionBase(const CObjectCollectionBase&) = delete;
    CObjectCollectionBase& operator=(const CObjectCollectionBase&) = delete;

    int32_t GetCount() const { return count_; }
    int32_t GetCapacity() const { return capacity_; }
    int32_t GetStackCapacity() const { return stackCapacity_; }

    // Exchanges two items and has the paired collection (and its own pair) do the same.
    void Swap(int32_t i, int32_t j) {
        void* item = items_[i];
        items_[i] = items_[j];
        items_[j] = item;
        if (paired_) paired_->Swap(i, j);
    }

protected:
    ~CObjectCollectionBase() {
        delete[] items_;
        delete[] stack_;
    }

    // Makes room for one more item (one slot always stays free), growing by `growth`.
    void Reserve(int32_t growth) {
        if (count_ < capacity_ - 1) return;
        void** grown = ARTICLE_NEW_ARRAY(void*, static_cast<int64_t>(capacity_) + growth);
        if (capacity_ > 0) std::memcpy(grown, items_, sizeof(void*) * capacity_);
        delete[] items_;
        items_ = grown;
        capacity_ += growth;
    }

    // The stack grows by 32 entries when full; growing copies every stored entry.
    void GrowStack(int32_t entries) {
        int32_t capacity = stackCapacity_;
        while (capacity < entries)
            capacity += kStackGrowth;
        if (capacity == stackCapacity_) return;
        int32_t* grown = ARTICLE_NEW_ARRAY(int32_t, capacity);
        if (stackLength_ > 0) std::memcpy(grown, stack_, sizeof(int32_t) * stackLength_);
        delete[] stack_;
        stack_ = grown;
        stackCapacity_ = capacity;
    }
    void PushEntry(int32_t value) {
        if (stackLength_ >= stackCapacity_) GrowStack(stackLength_ + 1);
        stack_[stackLength_++] = value;
    }
    // A range is stored high end first, so that popping gives the low end first.
    void PushRange(int32_t lo, int32_t hi) {
        PushEntry(hi);
        PushEntry(lo);
    }
    int32_t PopEntry() { return stack_[--stackLength_]; }

    // Pending ranges never pass about log2(count) + 1, since the smaller side is handled first;
    // Sort asks for this many entries before it moves an item.
    static int32_t StackBound(int32_t count) {
        const int32_t levels = static_cast<int32_t>(std::bit_width(static_cast<uint32_t>(count)));
        return 2 * (levels + 3);
    }

    static constexpr int32_t kStackGrowth = 32;

    void** items_ = nullptr;
    int32_t capacity_ = 0;
    int32_t count_ = 0;
    CObjectCollectionBase* paired_ = nullptr;
    int32_t stackLength_ = 0;
    int32_t stackCapacity_ = 0;
    int32_t* stack_ = nullptr;
};

// Owns its items: they go with the collection through their own destructors. T supplies
// IsLess, IsGreater and IsEqual taking another T.
template <class T> class CObjectCollection : public CObjectCollectionBase {
public:
    CObjectCollection() = default;
    virtual ~CObjectCollection() {
        for (int32_t i = 0; i < count_; ++i)
            delete At(i);
    }

    // The new item's index; -1 when `unique` is set and a stored item IsEqual to it (the item
    // then stays the caller's).
    int32_t Add(T* item, bool unique) {
        if (unique) {
            for (int32_t i = 0; i < count_; ++i)
                if (At(i)->IsEqual(*item)) return -1;
        }
        Reserve(CollectionGrowth<T>::value);
        items_[count_++] = item;
        return count_ - 1;
    }

    // False for an index outside the items; otherwise the item goes (deleted unless `keep`).
    bool RemoveAt(int32_t index, bool keep) {
        if (index < 0 || index >= count_) return false;
        T* item = At(index);
        std::memmove(items_ + index, items_ + index + 1,
                     sizeof(void*) * static_cast<size_t>(count_ - index - 1));
        --count_;
        if (!keep) delete item;
        return true;
    }

    T* GetAt(int32_t index) const { return index >= 0 && index < count_ ? At(index) : nullptr; }

    // Ascending orders by IsLess (a lesser item first), descending by IsGreater. `paired` is
    // kept and receives every swap.
    template <class U> void Sort(bool ascending, CObjectCollection<U>* paired) {
        SortItems(ascending, paired);
    }
    void Sort(bool ascending) { SortItems(ascending, nullptr); }

    // After a sort: removes (and deletes) each item that `same` finds the same as the one before.
    template <class Same> void RemoveAdjacentDuplicates(Same same) {
        int32_t i = 0;
        while (i < count_ - 1) {
            if (same(*At(i), *At(i + 1)))
                (void)RemoveAt(i + 1, false); // in range: i + 1 < count
            else
                ++i;
        }
    }

private:
    T* At(int32_t index) const { return static_cast<T*>(items_[index]); }

    bool Before(const T* x, const T* y, bool ascending) const {
        return ascending ? x->IsLess(*y) : x->IsGreater(*y);
    }

    void SortItems(bool ascending, CObjectCollectionBase* paired) {
        GrowStack(StackBound(count_));
        paired_ = paired;
        stackLength_ = 0;
        PushRange(0, count_ - 1);
        while (stackLength_ > 0) {
            const int32_t lo = PopEntry();
            const int32_t hi = PopEntry();
            if (lo >= hi) continue;
            const int32_t p = Partition(lo, hi, ascending);
            if (hi - p < p - lo) {
                PushRange(lo, p - 1);
                PushRange(p + 1, hi);
            } else {
                PushRange(p + 1, hi);
                PushRange(lo, p - 1);
            }
        }
    }

    int32_t Partition(int32_t lo, int32_t hi, bool ascending) {
        const T* pivot = At(hi);
        int32_t i = lo - 1;
        int32_t j = hi;
        for (;;) {
            while (i < count_ - 1) {
                ++i;
                if (!Before(At(i), pivot, ascending)) break;
            }
            while (j > 0) {
                --j;
                if (!Before(pivot, At(j), ascending) || j == lo) break;
            }
            if (i >= j) break;
            Swap(i, j);
        }
        Swap(i, hi);
        return i;
    }
};
