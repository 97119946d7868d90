#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "base/component.h"

namespace {

// An object that records its destruction, to see which Release destroys what.
class Probe : public CVELT_IUnknown {
public:
    Probe(CVELT_IUnknown* outer, int* destroyed) : CVELT_IUnknown(outer), destroyed_(destroyed) {}
    ~Probe() { ++*destroyed_; }

private:
    int* destroyed_;
};

// An outer object that answers id 7 with its inner component, as a language object does.
class Outer : public CVELT_IUnknown {
public:
    explicit Outer(int* destroyed) : destroyed_(destroyed) {}
    ~Outer() { ++*destroyed_; }

    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override {
        tagVELTErrorCode forwarded;
        if (ForwardQuery(id, out, &forwarded)) return forwarded;
        if (id == 7 && inner) {
            *out = inner;
            inner->AddRef();
            return VELT_OK;
        }
        return CVELT_IUnknown::QueryInterface(id, out);
    }

    CVELT_IUnknown* inner = nullptr;

private:
    int* destroyed_;
};

class CountingEnum : public CVELT_IEnum {
public:
    tagVELTErrorCode Next(void* item, uint64_t* size) override {
        const uint64_t room = *size;
        *size = 0;
        if (pos_ >= 3) return VELT_E_END_OF_DATA;
        const uint64_t need = pos_ + 2; // items of 2, 3 and 4 bytes
        if (room < need) {
            *size = need;
            return VELT_E_BUFFER_TOO_SMALL;
        }
        auto* bytes = static_cast<uint8_t*>(item);
        for (uint64_t i = 0; i < need; ++i)
            bytes[i] = static_cast<uint8_t>('a' + pos_);
        *size = need;
        ++pos_;
        return VELT_OK;
    }

private:
    uint64_t pos_ = 0;
};

TEST(ComponentModel, StandaloneCountsAndQuery) {
    const int32_t live = VeltLiveReferences();
    int destroyed = 0;
    auto* p = new VeltObject<Probe>(nullptr, &destroyed);
    EXPECT_EQ(VeltLiveReferences(), live + 1);
    EXPECT_EQ(p->AddRef(), 2u);

    void* out = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(p->QueryInterface(VELT_IID_SELF, &out), VELT_OK);
    EXPECT_EQ(out, p);
    EXPECT_EQ(p->RefCount(), 3);

    out = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(p->QueryInterface(2, &out), VELT_E_NO_INTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(p->QueryInterface(VELT_IID_SELF, nullptr), VELT_E_NO_OUTPUT);

    EXPECT_EQ(p->Release(), 2u);
    EXPECT_EQ(p->Release(), 1u);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(p->Release(), 0u);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(VeltLiveReferences(), live);
}

TEST(ComponentModel, AggregatedObjectForwardsCountsAndQueries) {
    const int32_t live = VeltLiveReferences();
    int outerGone = 0, innerGone = 0;
    auto* outer = new VeltObject<Outer>(&outerGone);
    auto* inner = new VeltObject<Probe>(outer, &innerGone);
    outer->inner = inner;

    // AddRef on the inner object answers the outer count: both gain a reference.
    EXPECT_EQ(inner->AddRef(), 2u);
    EXPECT_EQ(outer->RefCount(), 2);
    EXPECT_EQ(inner->RefCount(), 2);

    // Without the marker the question goes to the outer object, which answers for the aggregate.
    void* out = nullptr;
    EXPECT_EQ(inner->QueryInterface(VELT_IID_SELF, &out), VELT_OK);
    EXPECT_EQ(out, outer);
    ReleaseAndClear(reinterpret_cast<CVELT_IUnknown**>(&out));
    EXPECT_EQ(inner->QueryInterface(7, &out), VELT_OK);
    EXPECT_EQ(out, inner);
    ReleaseAndClear(reinterpret_cast<CVELT_IUnknown**>(&out));

    // With the marker the inner object answers itself.
    SetQueryMarker(&out);
    EXPECT_EQ(inner->QueryInterface(VELT_IID_SELF, &out), VELT_OK);
    EXPECT_EQ(out, inner);
    ReleaseAndClear(reinterpret_cast<CVELT_IUnknown**>(&out));
    SetQueryMarker(&out);
    EXPECT_EQ(inner->QueryInterface(7, &out), VELT_E_NO_INTERFACE);
    EXPECT_EQ(out, nullptr);

    // Release forwards while the own count is above 1 ...
    EXPECT_EQ(inner->Release(), 1u);
    EXPECT_EQ(outer->RefCount(), 1);
    // ... and at own count 1 destroys the inner object, leaving the outer count alone.
    outer->inner = nullptr;
    EXPECT_EQ(inner->Release(), 0u);
    EXPECT_EQ(innerGone, 1);
    EXPECT_EQ(outer->RefCount(), 1);
    EXPECT_EQ(outer->Release(), 0u);
    EXPECT_EQ(outerGone, 1);
    EXPECT_EQ(VeltLiveReferences(), live);
}

TEST(ComponentModel, ReleaseAndClear) {
    CVELT_IUnknown* empty = nullptr;
    EXPECT_EQ(ReleaseAndClear(&empty), 0u);
    EXPECT_EQ(empty, nullptr);

    int destroyed = 0;
    CVELT_IUnknown* held = new VeltObject<Probe>(nullptr, &destroyed);
    held->AddRef();
    CVELT_IUnknown* keep = held;
    EXPECT_EQ(ReleaseAndClear(&held), 1u);
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(destroyed, 0);
    held = keep;
    EXPECT_EQ(ReleaseAndClear(&held), 0u);
    EXPECT_EQ(destroyed, 1);
}

// Threads share objects (the hyphenator serves several at once): counts taken and given back at
// the same time from four threads all arrive, and of four last references given back together
// exactly one destroys the object, once.
TEST(ComponentModel, CountsHoldAcrossThreads) {
    const int32_t live = VeltLiveReferences();
    constexpr int kThreads = 4;
    int outerGone = 0;
    int innerGone = 0;
    auto* outer = new VeltObject<Outer>(&outerGone);
    auto* inner = new VeltObject<Probe>(outer, &innerGone);
    std::atomic<int> ready{0};
    auto start = [&ready] {
        ready.fetch_add(1);
        while (ready.load() < kThreads)
            std::this_thread::yield();
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            start();
            for (int i = 0; i < 100000; ++i) {
                inner->AddRef();
                (void)inner->Release(); // the count stays above 1 here
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(inner->RefCount(), 1);
    EXPECT_EQ(outer->RefCount(), 1);
    EXPECT_EQ(VeltLiveReferences(), live + 2);
    EXPECT_EQ(inner->Release(), 0u);
    EXPECT_EQ(innerGone, 1);

    for (int round = 0; round < 200; ++round) {
        int destroyed = 0;
        auto* shared = new VeltObject<Probe>(nullptr, &destroyed);
        for (int t = 1; t < kThreads; ++t)
            shared->AddRef();
        ready = 0;
        std::atomic<int> zeros{0};
        threads.clear();
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&] {
                start();
                if (shared->Release() == 0) zeros.fetch_add(1);
            });
        for (std::thread& thread : threads)
            thread.join();
        ASSERT_EQ(destroyed, 1) << round;
        ASSERT_EQ(zeros.load(), 1) << round;
    }
    EXPECT_EQ(outer->Release(), 0u);
    EXPECT_EQ(outerGone, 1);
    EXPECT_EQ(VeltLiveReferences(), live);
}

TEST(ComponentModel, NewComponentHandsOutOneReference) {
    int destroyed = 0;
    Probe* p = reinterpret_cast<Probe*>(0x1);
    ASSERT_EQ(NewComponent(&p, nullptr, &destroyed), VELT_OK);
    EXPECT_EQ(p->RefCount(), 1);
    EXPECT_EQ(p->Release(), 0u);
    EXPECT_EQ(destroyed, 1);
}

TEST(ComponentModel, EnumeratorKeepsItemOnSmallBuffer) {
    auto* e = new VeltObject<CountingEnum>;
    char buf[8];
    uint64_t size = 8;
    ASSERT_EQ(e->Next(buf, &size), VELT_OK);
    EXPECT_EQ(size, 2u);
    size = 2; // one byte short of the 3-byte item
    EXPECT_EQ(e->Next(buf, &size), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(size, 3u);
    size = 8;
    ASSERT_EQ(e->Next(buf, &size), VELT_OK);
    EXPECT_EQ(std::string(buf, size), "bbb");
    size = 8;
    ASSERT_EQ(e->Next(buf, &size), VELT_OK);
    size = 8;
    EXPECT_EQ(e->Next(buf, &size), VELT_E_END_OF_DATA);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(e->Release(), 0u);
}

TEST(ComponentModel, BaseEnumeratorBodies) {
    auto* e = new VeltObject<CVELT_IEnum>;
    uint64_t size = 16;
    char buf[16];
    EXPECT_EQ(e->Next(buf, &size), VELT_E_END_OF_DATA);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(e->Skip(1), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(e->Reset(), VELT_E_NOT_SUPPORTED);
    CVELT_IEnum* clone = e;
    EXPECT_EQ(e->Clone(&clone), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(clone, nullptr);
    auto* c = new VeltObject<CountingEnum>;
    EXPECT_EQ(c->Clone(&clone), VELT_E_NOT_SUPPORTED);
    e->Release();
    c->Release();
}

// How a caller in another module sees an object: a table of plain functions that take the object
// first. The slots must not move, whatever the compiler does with destructors.
struct ForeignSlots {
    void (*destroy)(void* self, int flags);
    uint32_t (*addRef)(void* self);
    uint32_t (*release)(void* self);
    int32_t (*queryInterface)(void* self, VELT_IID id, void** out);
    int32_t (*next)(void* self, void* item, uint64_t* size);
};

TEST(ComponentModel, SlotOrderSeenFromAnotherModule) {
    const int32_t live = VeltLiveReferences();
    CVELT_IEnum* e = new VeltObject<CountingEnum>;
    const auto* slots = *reinterpret_cast<ForeignSlots* const*>(e);
    EXPECT_EQ(slots->addRef(e), 2u);
    EXPECT_EQ(slots->release(e), 1u);
    void* out = nullptr;
    EXPECT_EQ(slots->queryInterface(e, VELT_IID_SELF, &out), VELT_OK);
    EXPECT_EQ(out, e);
    EXPECT_EQ(slots->release(e), 1u);
    char item[8];
    uint64_t size = sizeof item;
    EXPECT_EQ(slots->next(e, item, &size), VELT_OK);
    EXPECT_EQ(size, 2u);
    slots->destroy(e, 1);
    EXPECT_EQ(VeltLiveReferences(), live);
}

} // namespace
