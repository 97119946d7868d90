// The Win32 resources of an add-in's module: its string table through the dialog library's
// language-aware loader, its bitmaps as GDI bitmaps.
#include <windows.h>

#include "base/ui/module.h"
#include "base/ui/resources.h"
#include "word/addin/wllresources.h"

namespace {

class ModuleResourcesWin32 final : public WllResources {
public:
    explicit ModuleResourcesWin32(HMODULE module) : module_(module) {}
    void LoadText(int32_t stringId, uint16_t language, char* buffer, size_t size) override {
        if (size == 0) return;
        buffer[0] = 0;
        if (stringId == 0) return;
        const int room = size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(size);
        if (LoadStringForLanguage(static_cast<UINT>(stringId), buffer, room, language, module_) <=
            0)
            buffer[0] = 0;
    }
    void* LoadBitmap(int16_t bitmapId) override {
        return LoadBitmapResource(static_cast<UINT>(static_cast<uint16_t>(bitmapId)), module_);
    }
    void FreeBitmap(void* bitmap) override {
        // Our own bitmap, pasted already: nothing is left to do when it cannot be deleted.
        if (bitmap) (void)DeleteBitmap(static_cast<HBITMAP>(bitmap));
    }

private:
    HMODULE module_;
};

} // namespace

std::unique_ptr<WllResources> ModuleResources(void* module) {
    HMODULE chosen = module ? static_cast<HMODULE>(module) : GetModuleInstance();
    return std::make_unique<ModuleResourcesWin32>(chosen);
}
