// Without Win32 resources a module has no string table and no bitmaps: every text is empty and
// no bitmap loads, so a registration adds its buttons with their faces only.
#include "word/addin/wllresources.h"

namespace {

class NoResources final : public WllResources {
public:
    void LoadText(int32_t, uint16_t, char* buffer, size_t size) override {
        if (size) buffer[0] = 0;
    }
    void* LoadBitmap(int16_t) override { return nullptr; }
    void FreeBitmap(void*) override {}
};

} // namespace

std::unique_ptr<WllResources> ModuleResources(void*) {
    return std::make_unique<NoResources>();
}
