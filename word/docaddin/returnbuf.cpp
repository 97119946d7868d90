/*
 * Blocks come from nothrow operator new, and FreeResults nulls what it frees, so the destructor
 * may repeat it without freeing twice.
 */
#include "word/docaddin/returnbuf.h"

#include <new>

void* CDocReturnBuf::Allocate(uint64_t size) {
    return ::operator new(static_cast<size_t>(size), std::nothrow);
}

void CDocReturnBuf::Free(void* block) {
    ::operator delete(block);
}

void CDocReturnBuf::FreeResults() {
    Free(strings);
    Free(pairs);
    resultCount = 0;
    strings = nullptr;
    stringCapacity = 0;
    stringLength = 0;
    pairs = nullptr;
    pairCapacity = 0;
    pairCount = 0;
}
