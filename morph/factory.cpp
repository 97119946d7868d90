/*
 * Turns an open descriptor into a ready object: the object is made first, the descriptor's storage
 * is resolved, the data is read, and then it is bound to the object and any rest is dropped. Open
 * leaves the storage, its id and the section name in the factory, and the two section readers work
 * from that state, so they are of use only after an Open that named a storage. They reach the
 * storage by asking QueryInterface for the remembered id, which the factory answers itself or
 * passes on to its source.
 */
#include "morph/factory.h"

#include <cstring>

#include "store/container/exstorage.h"
#include "store/container/section.h"
#include "store/container/storage.h"

tagVELTErrorCode CreateByFactory(CVELT_IFactory* factory, CVELT_IUnknown* outer, uint64_t kind,
                                 CVELT_IUnknown** out, const OpenDescriptor* descriptor) {
    if (!factory) {
        if (out) *out = nullptr;
        return VELT_E_BAD_ARGUMENT;
    }
    return factory->CreateInstance(outer, kind, out, descriptor);
}

CVELT_Factory::CVELT_Factory(CVELT_IUnknown* outer, CVELT_IUnknown* source)
    : CVELT_IFactory(outer), source_(AddRefed(source)) {}

CVELT_Factory::~CVELT_Factory() {
    ReleaseAndClear(&storage_);
    ReleaseAndClear(&source_);
}

// The new reference is taken before the old one is dropped, so setting the same source again
// cannot destroy it in between.
void CVELT_Factory::SetSource(CVELT_IUnknown* source) {
    CVELT_IUnknown* old = source_;
    source_ = AddRefed(source);
    ReleaseAndClear(&old);
}

uint32_t CVELT_Factory::Release() {
    // Unload is virtual and must run while the derived object is still whole; from the base
    // destructor the derived override could no longer be reached.
    if (RefCount() == 1) (void)Unload(); // a factory going away has no one to tell
    return CVELT_IFactory::Release();
}

tagVELTErrorCode CVELT_Factory::QueryInterface(VELT_IID id, void** out) {
    tagVELTErrorCode answered;
    if (QueryAnswered(id, out, &answered)) return answered;
    if (id == VELT_IID_SELF) return GiveSelf(static_cast<CVELT_IFactory*>(this), out);
    // Without a held storage this id falls through to the source like any unknown one.
    if (id == VELT_IID_FACTORY_STORAGE && storage_) {
        *out = AddRefed(storage_);
        return VELT_OK;
    }
    if (!source_) return VELT_E_NO_INTERFACE;
    return source_->QueryInterface(id, out);
}

tagVELTErrorCode CVELT_Factory::CreateInstance(CVELT_IUnknown* outer, uint64_t kind,
                                               CVELT_IUnknown** out,
                                               const OpenDescriptor* descriptor) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    // Made before Open, so a refused kind leaves the descriptor state of an earlier Open
    // untouched.
    CVELT_IUnknown* object = CreateObject(outer, kind);
    if (!object) return VELT_E_NOT_AVAILABLE;
    tagVELTErrorCode result = Open(descriptor);
    if (result == VELT_OK) result = Load();
    if (result == VELT_OK) {
        result = Bind(kind, object);
        // Whatever Bind took over is the object's now; the rest goes, and Bind's answer counts.
        (void)Unload();
    }
    // The object's reference is still held here alone, so dropping it destroys the object, and the
    // caller's pointer stays null.
    if (result != VELT_OK) {
        ReleaseAndClear(&object);
        return result;
    }
    *out = object;
    return VELT_OK;
}

void CVELT_Factory::ResetDescriptor() {
    kind_ = 0;
    storageId_ = VELT_STORAGE_NONE;
    flags_ = 0;
    sectionName_[0] = '\0';
    ReleaseAndClear(&storage_);
}

tagVELTErrorCode CVELT_Factory::CreateStorageForDescriptor(const OpenDescriptor* descriptor,
                                                           CVELT_IStorage** out) {
    *out = nullptr;
    const uint64_t id = descriptor->storage;
    switch (id) {
    case VELT_STORAGE_NONE:
        return VELT_OK;
    // The factory does not answer this id itself, so the request ends at the source; a success
    // that brings no storage is turned into an error.
    case VELT_STORAGE_DICTIONARY: {
        void* storage = nullptr;
        const tagVELTErrorCode result = QueryInterface(VELT_STORAGE_DICTIONARY, &storage);
        if (result != VELT_OK) return result;
        *out = static_cast<CVELT_IStorage*>(storage);
        return *out ? VELT_OK : VELT_E_NO_INTERFACE;
    }
    case VELT_STORAGE_WORKING:
        return CreateFolderStorage(nullptr, out, VELT_WORKING_STORAGE_MODE);
    case VELT_STORAGE_PRIVATE: {
        // The name field carries the file object to wrap.
        auto* object = reinterpret_cast<CVELT_IFile*>(const_cast<char*>(descriptor->name));
        if (!object) return VELT_E_BAD_ARGUMENT;
        return CreatePrivateStorage(this, out, object);
    }
    default:
        // Small values are ids nobody gives a meaning to, never addresses.
        if (id < VELT_STORAGE_POINTER_FROM) return VELT_E_BAD_ARGUMENT;
        *out = AddRefed(StorageFromValue(id));
        return VELT_OK;
    }
}

tagVELTErrorCode CVELT_Factory::Open(const OpenDescriptor* descriptor) {
    // Runs even without a descriptor, so nothing of an earlier Open survives a failed or empty
    // one.
    ResetDescriptor();
    if (!descriptor) return VELT_OK;
    CVELT_IStorage* storage = nullptr;
    const tagVELTErrorCode result = CreateStorageForDescriptor(descriptor, &storage);
    if (result != VELT_OK) return result;
    storage_ = storage;
    kind_ = descriptor->kind;
    storageId_ = descriptor->storage;
    flags_ = descriptor->flags;
    // For a private storage the name field points to a file object and must not be read as text.
    // Otherwise a name of 300 bytes is cut to 259, with the terminator at index 259, the last of
    // the array.
    if (descriptor->name && storageId_ != VELT_STORAGE_PRIVATE) {
        const size_t length = strnlen(descriptor->name, VELT_SECTION_NAME_SIZE - 1);
        memcpy(sectionName_, descriptor->name, length);
        sectionName_[length] = '\0';
    }
    // Must follow the name copy: a storage given directly still has its pointer value as id there,
    // so its name is kept as text. Mapped to the private id any earlier, it would lose its name.
    if (storageId_ != VELT_STORAGE_NONE && storageId_ != VELT_STORAGE_DICTIONARY &&
        storageId_ != VELT_STORAGE_WORKING)
        storageId_ = VELT_STORAGE_PRIVATE; // later loads ask for the factory's own storage
    return VELT_OK;
}

// An override must take what it hands over out of the factory, because CreateInstance calls Unload
// straight afterwards, even when Bind fails.
tagVELTErrorCode CVELT_Factory::Bind(uint64_t, CVELT_IUnknown*) {
    return VELT_OK;
}

tagVELTErrorCode CVELT_Factory::LoadSectionData(bool check, void** block, uint32_t* size) {
    if (block) *block = nullptr;
    if (size) *size = 0;
    if (!block) return VELT_E_BAD_ARGUMENT;
    void* storage = nullptr;
    // Only the private id leads back to the factory's held storage; the dictionary and working ids
    // are asked of the source again, although Open resolved a storage for them too.
    const tagVELTErrorCode found = QueryInterface(storageId_, &storage);
    if (found != VELT_OK) return found;
    if (!storage) return VELT_E_NO_INTERFACE;
    auto* held = static_cast<CVELT_IStorage*>(storage);
    // A local length lets the caller pass no size pointer.
    uint32_t length = 0;
    const tagVELTErrorCode result = ReadStorageFile(held, sectionName_, check, block, &length);
    ReleaseAndClear(&held);
    if (size) *size = length;
    return result;
}

tagVELTErrorCode CVELT_Factory::LoadValidatedSection(bool check, void** block, const char* kind) {
    if (block) *block = nullptr;
    if (!block) return VELT_E_BAD_ARGUMENT;
    void* storage = nullptr;
    const tagVELTErrorCode found = QueryInterface(storageId_, &storage);
    if (found != VELT_OK) return found;
    if (!storage) return VELT_E_NO_INTERFACE;
    auto* held = static_cast<CVELT_IStorage*>(storage);
    // The kind here is the name expected in the section's header, unrelated to the descriptor's
    // numeric kind.
    const tagVELTErrorCode result = ReadSection(held, sectionName_, check, block, kind);
    ReleaseAndClear(&held);
    return result;
}
