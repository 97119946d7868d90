// Component factories: the open descriptor that tells a factory where its data lies, the factory
// interface, and the load-and-bind base shared by the factories of the core.
//
// A load-and-bind factory makes each object in four steps (CreateObject, Open, Load, Bind) and
// then drops what it still holds (Unload), so the object owns its data and outlives the factory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/component.h"

class CVELT_IStorage;

// Values of the descriptor's storage field that are ids, not storage pointers.
inline constexpr uint64_t VELT_STORAGE_NONE = 0;
inline constexpr uint64_t VELT_STORAGE_DICTIONARY = 3; // the language object's dictionary storage
inline constexpr uint64_t VELT_STORAGE_WORKING = 4;    // a storage over the file system
inline constexpr uint64_t VELT_STORAGE_PRIVATE = 22;   // a private storage over a given file
// Below this every value is an id; from it on the value is a CVELT_IStorage pointer.
inline constexpr uint64_t VELT_STORAGE_POINTER_FROM = 0x10000;
// The mode of the folder storage a working storage opens (read and write, existing files).
inline constexpr uint32_t VELT_WORKING_STORAGE_MODE = 0x8002;

// The id under which a factory hands out the storage it holds.
inline constexpr VELT_IID VELT_IID_FACTORY_STORAGE = 22;

// Room for a section name with its terminator.
inline constexpr uint32_t VELT_SECTION_NAME_SIZE = 260;

// Where a factory finds its data. Made by the caller, read during Open.
struct OpenDescriptor {
    // The language object's section request kind; 8 for a user vocabulary.
    int32_t kind;
    // 0, 3, 4, 22, or a CVELT_IStorage pointer given directly (see StorageValue).
    uint64_t storage;
    // ANSI section name (at most 259 bytes are kept); for storage 22 the CVELT_IFile to wrap.
    const char* name;
    // For the component; the base factory only keeps them.
    int32_t flags;
};
static_assert(offsetof(OpenDescriptor, kind) == 0);
static_assert(offsetof(OpenDescriptor, storage) == 8);
static_assert(sizeof(void*) != 8 || offsetof(OpenDescriptor, name) == 16);
static_assert(sizeof(void*) != 8 || offsetof(OpenDescriptor, flags) == 24);

// The storage field's value for a storage given directly, and back.
inline uint64_t StorageValue(CVELT_IStorage* storage) {
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(storage));
}
inline CVELT_IStorage* StorageFromValue(uint64_t value) {
    return reinterpret_cast<CVELT_IStorage*>(static_cast<uintptr_t>(value));
}

// The interface every factory offers.
class CVELT_IFactory : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;

    // Makes an object of the kind with the given outer object, opened over the descriptor's data.
    // The out object is none unless the result is 0.
    virtual tagVELTErrorCode CreateInstance(CVELT_IUnknown* outer, uint64_t kind,
                                            CVELT_IUnknown** out,
                                            const OpenDescriptor* descriptor) = 0;

protected:
    ~CVELT_IFactory() = default;
};

// The factory's CreateInstance; 50 without a factory. The language object opens every component
// through it.
tagVELTErrorCode CreateByFactory(CVELT_IFactory* factory, CVELT_IUnknown* outer, uint64_t kind,
                                 CVELT_IUnknown** out, const OpenDescriptor* descriptor);

// The load-and-bind base. The source object is the language object (or other component) the
// factory works for; questions the factory cannot answer go to it.
class CVELT_Factory : public CVELT_IFactory {
public:
    // Takes a reference on the source when one is given.
    explicit CVELT_Factory(CVELT_IUnknown* outer = nullptr, CVELT_IUnknown* source = nullptr);

    // The last own reference unloads before it destroys.
    uint32_t Release() override;
    // Id 1 the factory, id 22 its storage (when it holds one); every other id is asked of the
    // source object, 74 without one.
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;

    // CreateObject, Open, Load, Bind, Unload. 2 when the kind is not made here, before anything
    // is read; on any failure the half-made object is destroyed.
    tagVELTErrorCode CreateInstance(CVELT_IUnknown* outer, uint64_t kind, CVELT_IUnknown** out,
                                    const OpenDescriptor* descriptor) override;
    // Resets the factory, then takes the descriptor's storage, kind, flags and name. None only
    // resets. A storage that cannot be resolved is returned and the factory stays reset.
    virtual tagVELTErrorCode Open(const OpenDescriptor* descriptor);
    // Reads the factory's data.
    virtual tagVELTErrorCode Load() = 0;
    // Drops whatever loaded data the factory still holds.
    virtual tagVELTErrorCode Unload() = 0;
    // A new object of the kind with the given outer object and one reference, or none for a kind
    // this factory does not make (or no memory).
    virtual CVELT_IUnknown* CreateObject(CVELT_IUnknown* outer, uint64_t kind) = 0;
    // Hands the loaded data to the object. The base has nothing to hand and answers 0.
    virtual tagVELTErrorCode Bind(uint64_t kind, CVELT_IUnknown* object);

    // Replaces the source object (references are taken and released as needed).
    void SetSource(CVELT_IUnknown* source);

    int32_t Kind() const { return kind_; }
    CVELT_IStorage* Storage() const { return storage_; }
    CVELT_IUnknown* Source() const { return source_; }
    // 0, 3, 4 or 22; a storage given directly is remembered as 22.
    uint64_t StorageId() const { return storageId_; }
    const char* SectionName() const { return sectionName_; }
    int32_t Flags() const { return flags_; }

protected:
    ~CVELT_Factory();

    // Reads the named section whole from the storage that the remembered id reaches through
    // QueryInterface (3 and 4 the language object's storages, 22 the factory's own; 0 gives the
    // source's answer, 50 from a language object). With the check flag the trailing check byte
    // must be right (58). The block belongs to the caller (FreeSectionBlock).
    tagVELTErrorCode LoadSectionData(bool check, void** block, uint32_t* size);
    // The same, also checking the 64-byte header's size (2) and kind name (57); no block on
    // failure.
    tagVELTErrorCode LoadValidatedSection(bool check, void** block, const char* kind);

private:
    // Drops kind, id, flags, name and the held storage.
    void ResetDescriptor();
    // The storage for an id or a pointer; none for id 0.
    tagVELTErrorCode CreateStorageForDescriptor(const OpenDescriptor* descriptor,
                                                CVELT_IStorage** out);

    int32_t kind_ = 0;
    CVELT_IStorage* storage_ = nullptr;
    CVELT_IUnknown* source_ = nullptr;
    uint64_t storageId_ = 0;
    char sectionName_[VELT_SECTION_NAME_SIZE] = {};
    int32_t flags_ = 0;
};

// A creator of a factory: (outer, out factory, source object) in the creators' argument order.
using VELT_FactoryCreator = tagVELTErrorCode (*)(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                                 CVELT_IUnknown* source);

// Makes a factory of class F (constructed with outer and source); out none and 6 when out of
// memory, 50 without an out pointer.
template <class F>
tagVELTErrorCode NewFactory(CVELT_IUnknown* outer, CVELT_IFactory** out, CVELT_IUnknown* source) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    F* factory = nullptr;
    const tagVELTErrorCode result = NewComponent<F>(&factory, outer, source);
    *out = factory;
    return result;
}

// NewFactory for a factory that needs its source (a vocabulary factory its language object):
// the out pointer cleared first, VELT_E_BAD_ARGUMENT without a source.
template <class F>
tagVELTErrorCode NewFactoryOver(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                CVELT_IUnknown* source) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (!source) return VELT_E_BAD_ARGUMENT;
    return NewFactory<F>(outer, out, source);
}

// A load-and-bind factory's CreateObject of one kind: a new T, handed out as its interface I,
// for the kind `id`; none for any other kind or out of memory (the caller checks).
template <class T, class I = T>
CVELT_IUnknown* NewObjectOfKind(CVELT_IUnknown* outer, uint64_t kind, VELT_IID id) {
    if (kind != id) return nullptr;
    T* object = nullptr;
    if (NewComponent(&object, outer) != VELT_OK) return nullptr;
    return static_cast<I*>(object);
}

// The class-alternatives factory's creator: makes a CVELT_FactoryClsAlt with its tables cleared,
// keeping the language object as its source (a reference) when one is given; 6 out of memory.
// Its CreateObject makes a CVELT_ClsAlt for kind 20 only. Defined beside CVELT_FactoryClsAlt.
tagVELTErrorCode CreateFactoryClsAlt(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                     CVELT_IUnknown* source);
