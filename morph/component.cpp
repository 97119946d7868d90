/*
 * Implements reference counting for components, optionally aggregated in an outer object, and the
 * refusing defaults for enumerators. Each object starts with one reference, and its own count
 * moves together with a total over all objects, so the total returns to zero once every reference
 * is gone. Counting calls and queries are passed on to the outer object when there is one.
 */
#include "morph/component.h"

namespace {
int32_t g_liveReferences = 0;
}

int32_t VeltLiveReferences() {
    return g_liveReferences;
}

CVELT_IUnknown::CVELT_IUnknown(CVELT_IUnknown* outer) : refCount_(1), outer_(outer) {
    ++g_liveReferences;
}

CVELT_IUnknown::~CVELT_IUnknown() {
    --refCount_;
    --g_liveReferences;
    outer_ = nullptr;
}

uint32_t CVELT_IUnknown::AddRef() {
    ++refCount_;
    ++g_liveReferences;
    if (outer_) return outer_->AddRef();
    return static_cast<uint32_t>(refCount_);
}

uint32_t CVELT_IUnknown::Release() {
    if (refCount_ == 1) {
        // The last own reference destroys the object even inside an aggregate; the outer
        // object keeps its count.
        Destroy(1);
        return 0;
    }
    --refCount_;
    --g_liveReferences;
    if (outer_) return outer_->Release();
    return static_cast<uint32_t>(refCount_);
}

bool CVELT_IUnknown::ForwardQuery(VELT_IID id, void** out, tagVELTErrorCode* result) {
    // The caller must set *out beforehand, because its low 32 bits are read as input before being
    // cleared. The marker makes an aggregated object answer for itself instead of asking the outer
    // one.
    const bool marker =
        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(*out)) == VELT_QUERY_MARKER;
    *out = nullptr;
    if (outer_ && !marker) {
        *result = outer_->QueryInterface(id, out);
        return true;
    }
    return false;
}

tagVELTErrorCode CVELT_IUnknown::QueryInterface(VELT_IID id, void** out) {
    if (!out) return VELT_E_NO_OUTPUT;
    tagVELTErrorCode forwarded;
    if (ForwardQuery(id, out, &forwarded)) return forwarded;
    if (id == VELT_IID_SELF) return GiveSelf(this, out);
    return VELT_E_NO_INTERFACE;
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
