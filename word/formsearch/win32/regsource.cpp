// The registered dictionaries through the product registry.
#include "word/formsearch/win32/regsource.h"

#include <memory>
#include <new>

#include "registry/win32/regvelt.h"

namespace {

class CFindRegistrySource : public CFindDictionarySource {
public:
    explicit CFindRegistrySource(CRegVELT10* registry) : registry_(registry) {}

    int32_t NextDictionaryEntry(int32_t continueWalk, velt::tagVocDescriptor* entry,
                                int32_t listKind) override {
        if (!entry) return 2;
        RegDictionaryEntry next = {};
        path_[0] = name_[0] = 0;
        next.path = path_;
        next.name = name_;
        // Any failure of the walk ends the list.
        if (registry_->NextDictionaryEntry(continueWalk, &next, listKind) != 0) return 2;
        *entry = {};
        entry->size = sizeof *entry;
        entry->path = path_;
        entry->name = name_;
        // The registry names no dictionary type: the file tells.
        entry->type = velt::kVocTypeFromFile;
        entry->flags = next.flags;
        return 0;
    }

private:
    std::unique_ptr<CRegVELT10> registry_;
    // The registry's entries are read through buffers of this size.
    char path_[260];
    char name_[260];
};

} // namespace

CFindDictionarySource* MakeRegistrySource(uint16_t langId) {
    CRegVELT10* registry = CreateRegVELT10(langId);
    if (!registry) return nullptr;
    CFindDictionarySource* source = new (std::nothrow) CFindRegistrySource(registry);
    if (!source) delete registry;
    return source;
}
