// Shared by the table tests: a factory run over section bytes held in memory (the language
// object stand-in and the invented morphology factory are in testsupport/tablesources.h).
#pragma once

#include <cstdint>
#include <string>

#include "store/charclass/charclass.h"
#include "morph/factory.h"
#include "morph/langobject.h"
#include "morph/morftables.h"
#include "store/container/exstorage.h"
#include "store/writers/lexwriter.h"
#include "store/writers/memfile.h"
#include "testsupport/tablesources.h"

namespace velt::test {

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
