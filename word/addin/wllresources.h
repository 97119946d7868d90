// What the registration takes from an add-in's module: the texts of its string table in the
// interface language and its bitmaps. A seam, so that the registration runs natively with texts
// and bitmaps of a test's own; the module's own (platform/) reads the Win32 resources.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class WllResources {
public:
    virtual ~WllResources() = default;
    // The text of a string id in the language, cut to size - 1 bytes and terminated; an empty text
    // when the table lacks it. Nothing is written with size 0.
    virtual void LoadText(int32_t stringId, uint16_t language, char* buffer, size_t size) = 0;
    // A bitmap resource, none when it cannot be loaded; the caller frees it with FreeBitmap.
    virtual void* LoadBitmap(int16_t bitmapId) = 0;
    virtual void FreeBitmap(void* bitmap) = 0;
};

// The resources of a module (none: the add-in's own, the instance the framework recorded).
// Without Win32 resources (the posix build) every text is empty and no bitmap loads.
std::unique_ptr<WllResources> ModuleResources(void* module);
