#include "base/component.h"

namespace {
std::atomic<int32_t> g_liveReferences{0};
}

int32_t VeltLiveReferences() {
    return g_liveReferences.load(std::memory_order_acquire);
}

CVELT_IUnknown::CVELT_IUnknown(CVELT_IUnknown* outer) : refCount_(1), outer_(outer) {
    g_liveReferences.fetch_add(1, std::memory_order_relaxed);
}

CVELT_IUnknown::~CVELT_IUnknown() {
    // The reference the object was made with (Release has already counted its own down).
    g_liveReferences.fetch_sub(1, std::memory_order_acq_rel);
    outer_ = nullptr;
}

uint32_t CVELT_IUnknown::AddRef() {
    const int32_t now = refCount_.fetch_add(1, std::memory_order_relaxed) + 1;
    g_liveReferences.fetch_add(1, std::memory_order_relaxed);
    if (outer_) return outer_->AddRef();
    return static_cast<uint32_t>(now);
}

uint32_t CVELT_IUnknown::Release() {
    // Once the count is given back another thread may destroy the object: nothing of it is read
    // after that step, which decides alone which caller gave back the last own reference.
    CVELT_IUnknown* const outer = outer_;
    const int32_t now = refCount_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (now == 0) {
        // The last own reference destroys the object even inside an aggregate; the outer
        // object keeps its count.
        Destroy(1);
        return 0;
    }
    g_liveReferences.fetch_sub(1, std::memory_order_acq_rel);
    if (outer) return outer->Release();
    return static_cast<uint32_t>(now);
}

bool CVELT_IUnknown::ForwardQuery(VELT_IID id, void** out, tagVELTErrorCode* result) {
    const bool marker =
        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(*out)) == VELT_QUERY_MARKER;
    *out = nullptr;
    if (outer_ && !marker) {
        *result = outer_->QueryInterface(id, out);
        return true;
    }
    return false;
}

bool CVELT_IUnknown::QueryAnswered(VELT_IID id, void** out, tagVELTErrorCode* result) {
    if (!out) {
        *result = VELT_E_NO_OUTPUT;
        return true;
    }
    return ForwardQuery(id, out, result);
}

tagVELTErrorCode CVELT_IUnknown::AnswerOwnQuery(void* self, VELT_IID id, void** out,
                                                VELT_IID classId) {
    tagVELTErrorCode answered;
    if (QueryAnswered(id, out, &answered)) return answered;
    if (id == VELT_IID_SELF || id == classId) return GiveSelf(self, out);
    return VELT_E_NO_INTERFACE;
}

tagVELTErrorCode CVELT_IUnknown::QueryInterface(VELT_IID id, void** out) {
    return AnswerOwnQuery(this, id, out);
}

tagVELTErrorCode CVELT_IEnum::Next(void*, uint64_t* size) {
    if (size) *size = 0;
    return VELT_E_END_OF_DATA;
}

tagVELTErrorCode CVELT_IEnum::Skip(uint64_t) {
    return VELT_E_NOT_SUPPORTED;
}
tagVELTErrorCode CVELT_IEnum::Reset() {
    return VELT_E_NOT_SUPPORTED;
}

tagVELTErrorCode CVELT_IEnum::Clone(CVELT_IEnum** out) {
    if (out) *out = nullptr;
    return VELT_E_NOT_SUPPORTED;
}
