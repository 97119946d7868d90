// Shared by the table tests: a stand-in for the language object (it hands out a character class
// as component 5), an invented language's morphology factory and a factory run over section
// bytes held in memory.
#pragma once

#include <cstdint>
#include <string>

#include "morph/charclass.h"
#include "morph/factory.h"
#include "morph/langobject.h"
#include "morph/morftables.h"
#include "store/exstorage.h"
#include "testsupport/lexwriter.h"
#include "testsupport/memfile.h"

namespace velt::test {

// Answers component 5 with its character class (74 when it has none) and every other id but 1
// with 50, as a language object does for an id it does not know.
class FakeLanguage : public CVELT_IUnknown {
public:
    explicit FakeLanguage(CVELT_IChar* charClass) : charClass_(AddRefed(charClass)) {}

    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override {
        if (!out) return VELT_E_NO_OUTPUT;
        tagVELTErrorCode forwarded;
        if (ForwardQuery(id, out, &forwarded)) return forwarded;
        if (id == VELT_IID_SELF) return GiveSelf(this, out);
        if (id != VELT_CID_CHAR) return VELT_E_BAD_ARGUMENT;
        if (!charClass_) return VELT_E_NO_INTERFACE;
        *out = AddRefed(charClass_);
        return VELT_OK;
    }

    static FakeLanguage* Make(CVELT_IChar* charClass) {
        return new VeltObject<FakeLanguage>(charClass);
    }

protected:
    ~FakeLanguage() { ReleaseAndClear(&charClass_); }

private:
    CVELT_IChar* charClass_;
};

// An invented language's morphology factory: its morphology is the base class.
class InventedFactoryMorf : public CVELT_FactoryMorf {
public:
    using CVELT_FactoryMorf::CVELT_FactoryMorf;
    using CVELT_FactoryMorf::PresetGroups;
    using CVELT_FactoryMorf::PresetLetterSet;

    CVELT_IUnknown* CreateObject(CVELT_IUnknown* outer, uint64_t kind) override {
        if (kind != VELT_CID_MORF) return nullptr;
        CVELT_Morf* morf = nullptr;
        // None when out of memory, which the caller checks.
        (void)NewComponent(&morf, outer);
        return morf;
    }

protected:
    ~InventedFactoryMorf() = default;
};

// A storage that hands out the bytes under every name.
inline CVELT_IStorage* StorageOver(const Bytes& bytes) {
    MemoryFile* file = MemoryFile::Make(bytes);
    CVELT_IStorage* storage = nullptr;
    EXPECT_EQ(CreatePrivateStorage(nullptr, &storage, file), VELT_OK);
    file->Release();
    return storage;
}

// Runs the factory's CreateInstance over the bytes (the storage given directly); the object (or
// none) goes to *out.
template <class T>
tagVELTErrorCode CreateOver(CVELT_IFactory* factory, const Bytes& section, uint64_t kind, T** out,
                            const char* name) {
    CVELT_IStorage* storage = StorageOver(section);
    const OpenDescriptor descriptor = {0, StorageValue(storage), name, 0};
    CVELT_IUnknown* object = nullptr;
    const tagVELTErrorCode result = factory->CreateInstance(nullptr, kind, &object, &descriptor);
    ReleaseAndClear(&storage);
    *out = static_cast<T*>(object);
    return result;
}

} // namespace velt::test
