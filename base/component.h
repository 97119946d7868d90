// Reference-counted component base of the linguistic core, aggregation and the enumerator contract.
//
// Objects that cross module boundaries keep this slot order: Destroy, AddRef, Release,
// QueryInterface, then the slots of each interface. Destroy is an explicit virtual instead of a
// virtual destructor because g++ would put two destructor slots into the table. Destructors are
// therefore non-virtual and protected; every object is allocated as VeltObject<T>, whose Destroy
// runs the whole destructor chain of T.
#pragma once

#include <atomic>
#include <cstdint>

#include "base/errors.h"

using VELT_IID = uint64_t;

// Id 1 names the object itself for every class.
inline constexpr VELT_IID VELT_IID_SELF = 1;

// Low 32 bits of the out pointer's incoming value: ask for the object's own answer, not the
// outer object's.
inline constexpr uint32_t VELT_QUERY_MARKER = 0xFFFFFFFFu;

class CVELT_IUnknown {
public:
    explicit CVELT_IUnknown(CVELT_IUnknown* outer = nullptr);
    CVELT_IUnknown(const CVELT_IUnknown&) = delete;
    CVELT_IUnknown& operator=(const CVELT_IUnknown&) = delete;

    // Bit 0 of flags: free the memory after destruction. Supplied by VeltObject<T>.
    virtual void Destroy(int flags) = 0;
    virtual uint32_t AddRef();
    virtual uint32_t Release();
    virtual tagVELTErrorCode QueryInterface(VELT_IID id, void** out);

    int32_t RefCount() const { return refCount_.load(std::memory_order_relaxed); }
    CVELT_IUnknown* Outer() const { return outer_; }

protected:
    // Destruction goes through Destroy/Release only.
    ~CVELT_IUnknown();

    // Steps 1 to 3 of every QueryInterface: reads the marker, clears *out and, for an aggregated
    // object asked without the marker, forwards to the outer object. Returns true when the
    // question was forwarded and *result holds the outer answer.
    bool ForwardQuery(VELT_IID id, void** out, tagVELTErrorCode* result);

    // Steps 0 to 3 together: true when the question is answered already, *result then being
    // VELT_E_NO_OUTPUT without an out pointer or the outer object's answer (see ForwardQuery).
    bool QueryAnswered(VELT_IID id, void** out, tagVELTErrorCode* result);

    // The whole QueryInterface of an object with one interface: after the steps above, self
    // under VELT_IID_SELF and under its class id (when it has one); VELT_E_NO_INTERFACE else.
    tagVELTErrorCode AnswerOwnQuery(void* self, VELT_IID id, void** out,
                                    VELT_IID classId = VELT_IID_SELF);

    // Hands out this object under an id: stores it and takes a reference.
    tagVELTErrorCode GiveSelf(void* self, void** out) {
        *out = self;
        AddRef();
        return VELT_OK;
    }

private:
    // Objects are shared between threads (a hyphenator serves several at once), so the count
    // is atomic; it keeps the width and place of a plain 32-bit count in the object.
    std::atomic<int32_t> refCount_;
    CVELT_IUnknown* outer_;
};
static_assert(sizeof(std::atomic<int32_t>) == sizeof(int32_t) &&
              std::atomic<int32_t>::is_always_lock_free);

// Module-wide sum of the reference counts of all live objects (atomic, like the counts).
int32_t VeltLiveReferences();

// Puts the marker into an out variable before QueryInterface.
inline void SetQueryMarker(void** out) {
    *out = reinterpret_cast<void*>(static_cast<uintptr_t>(VELT_QUERY_MARKER));
}

// Asks an object for its own answer to an id, not its outer object's (the marker): what it
// gives, with a reference, or none.
inline void* QueryOwn(CVELT_IUnknown* object, VELT_IID id) {
    void* out = nullptr;
    SetQueryMarker(&out);
    if (object->QueryInterface(id, &out) != VELT_OK) return nullptr;
    return out;
}

// Releases the object a variable holds and sets the variable to none; 0 for an empty variable.
template <class T> uint32_t ReleaseAndClear(T** holder) {
    if (!holder || !*holder) return 0;
    T* object = *holder;
    *holder = nullptr;
    return object->Release();
}

// Takes a reference for a kept argument; none stays none.
template <class T> T* AddRefed(T* object) {
    if (object) object->AddRef();
    return object;
}

// The allocated form of every component: the most derived class, which knows how to destroy
// itself.
template <class T> class VeltObject final : public T {
public:
    using T::T;
    void Destroy(int flags) override {
        this->~VeltObject();
        if (flags & 1) ::operator delete(static_cast<void*>(this));
    }
};

// Creators of the core use this to build an object without exceptions: the out pointer is none
// unless the result is success.
template <class T, class... Args> tagVELTErrorCode NewComponent(T** out, Args&&... args);

// Enumerator interface of the core. Next writes one item; a too-small buffer gives 54 with the
// needed size and leaves the position on that item.
class CVELT_IEnum : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;

    virtual tagVELTErrorCode Next(void* item, uint64_t* size);
    virtual tagVELTErrorCode Skip(uint64_t count);
    virtual tagVELTErrorCode Reset();
    virtual tagVELTErrorCode Clone(CVELT_IEnum** out);
};

#include <new>

template <class T, class... Args> tagVELTErrorCode NewComponent(T** out, Args&&... args) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = new (std::nothrow) VeltObject<T>(static_cast<Args&&>(args)...);
    return *out ? VELT_OK : VELT_E_OUT_OF_MEMORY;
}
