// docaddin's result buffer for the morphology engine: the allocator the engine grows the result
// blocks through, over the general heap, and the clean-up a caller does after reading them.
#pragma once

#include "engines/morphology/api/morphlibiface.h"

class CDocReturnBuf final : public _MorphReturnBuf {
public:
    CDocReturnBuf() = default;
    ~CDocReturnBuf() { FreeResults(); }
    CDocReturnBuf(const CDocReturnBuf&) = delete;
    CDocReturnBuf& operator=(const CDocReturnBuf&) = delete;

    // None when memory runs out.
    void* Allocate(uint64_t size) override;
    // A null block is allowed.
    void Free(void* block) override;
    // Frees the text and item blocks and clears every result field.
    void FreeResults();
};
