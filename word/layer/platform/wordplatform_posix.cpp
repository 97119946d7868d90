// The posix twin of the Word layer's platform: the dispatcher comes from the program's own
// dynamic symbols (a test program that plays Word exports it), system strings live on the heap
// with the Windows layout, and there is neither a message queue nor a clipboard.
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

#include "base/faultseam.h"

#include "word/layer/platform.h"

namespace wordplatform {

WordCommandDispatchFn FindWordCommandDispatch() {
    void* self = dlopen(nullptr, RTLD_NOW);
    if (!self) return nullptr;
    void* found = dlsym(self, kWordCommandDispatchName);
    dlclose(self);
    return reinterpret_cast<WordCommandDispatchFn>(found);
}

char16_t* AllocSystemString(const char16_t* text, uint32_t length) {
    const size_t bytes = static_cast<size_t>(length) * sizeof(char16_t);
    auto* block =
        static_cast<uint8_t*>(faultseam::Malloc(sizeof(uint32_t) + bytes + sizeof(char16_t)));
    if (!block) return nullptr;
    const uint32_t byteCount = static_cast<uint32_t>(bytes);
    std::memcpy(block, &byteCount, sizeof byteCount);
    auto* chars = reinterpret_cast<char16_t*>(block + sizeof(uint32_t));
    if (text) std::memcpy(chars, text, bytes);
    chars[length] = 0;
    return chars;
}

void FreeSystemString(char16_t* text) {
    if (text) std::free(reinterpret_cast<uint8_t*>(text) - sizeof(uint32_t));
}

bool TakeKeyboardMessage(uintptr_t*) {
    return false;
}

void* ParentWindowOf(void*) {
    return nullptr;
}

bool RunWithBitmapOnClipboard(void*, const std::function<int16_t()>&, int16_t*,
                              std::vector<uint32_t>*) {
    return false;
}

} // namespace wordplatform
