// The user dictionaries of the product registry (version 10): the keys under the product's
// "User Dictionaries" whose language is the reader's, in the registry's order.
#include <windows.h>

#include <new>

#include "engines/grammar/gram_seams.h"
#include "registry/win32/regvelt.h"

namespace velt::gram {
namespace {

class RegistryDictionaries : public GramUserDictionarySource {
public:
    explicit RegistryDictionaries(CRegVELT10* reader) : reader_(reader) {}
    ~RegistryDictionaries() override { delete reader_; }

    int32_t Next(int continueWalk, GramUserDictionaryEntry* entry) override {
        char name[MAX_PATH] = {};
        RegDictionaryEntry record = {};
        record.size = sizeof record;
        record.path = entry->path;
        record.name = name;
        entry->path[0] = '\0';
        const LONG result = reader_->EnumUserDictionaries(continueWalk, &record);
        if (result != ERROR_SUCCESS) return 2;
        entry->flags = (record.flags & kDictionarySwitchedOn) ? kGramDictionaryActive : 0;
        return 0;
    }

private:
    CRegVELT10* reader_;
};

GramUserDictionarySource* MakeRegistryDictionaries(uint16_t language) {
    CRegVELT10* reader = CreateRegVELT10(language);
    if (!reader) return nullptr;
    return new (std::nothrow) RegistryDictionaries(reader);
}

} // namespace

GramUserDictionaryFactory RegistryUserDictionaryFactory() {
    return MakeRegistryDictionaries;
}

} // namespace velt::gram
