/*
 * Opens a cached vocabulary whose file may be in either of two packings, and supplies the factory
 * that makes such caches. Creation runs from the factory through the shared templates to
 * AttachComponents and then Open, which reads the blocks, looks at the file's header, swaps in the
 * special unpacker and packer if the header asks for them, and builds the word index last. The
 * special packers are made from the source that AttachComponents keeps, so Open refuses to run
 * without it.
 */
#include "store/voccacherus.h"

#include "base/componentids.h"
#include "base/files.h"
#include "store/container/file.h"
#include "store/packing.h"
#include "store/container/section.h"
#include "store/packruscompact.h"
#include "store/container/storage.h"
#include "store/voclayout.h"

CVELT_VocCacheRus::~CVELT_VocCacheRus() {
    ReleaseAndClear(&source_);
}

// MakeVocCache calls this through a pointer to the concrete class, so this version is the one
// reached. The source is kept only after the plain cache has accepted it.
tagVELTErrorCode CVELT_VocCacheRus::AttachComponents(CVELT_IUnknown* source) {
    const tagVELTErrorCode result = CVELT_VocCache::AttachComponents(source);
    if (result != VELT_OK) return result;
    if (source != source_) {
        ReleaseAndClear(&source_);
        source_ = AddRefed(source);
    }
    return VELT_OK;
}

tagVELTErrorCode CVELT_VocCacheRus::ReadPackingMode(CVELT_IStorage* storage, const char* name) {
    if (!storage || !name) return VELT_E_BAD_ARGUMENT;
    // Cleared before the file is opened, so a repeated call that fails does not leave the 1 of an
    // earlier file.
    packingState_ = 0;
    CVELT_IFile* file = nullptr;
    tagVELTErrorCode result = OpenStorageFile(storage, name, &file, filemode::OpenRead);
    if (result != VELT_OK) return result;
    uint8_t header[VELT_VOC_HEADER_SIZE] = {};
    const uint32_t size = file->GetSize();
    // An empty file (the cache takes one) has no packing yet: its words are written in the
    // language's packing, as a new dictionary's are.
    const bool empty = size == 0;
    // The size is tested first, so the read runs only when a full header is there. A failed seek
    // or a short read gives the same error.
    if (!empty && (size == kFileFailure || size < VELT_VOC_HEADER_SIZE || file->Seek(0, 0) != 0 ||
                   file->Read(header, static_cast<int32_t>(VELT_VOC_HEADER_SIZE)) !=
                       static_cast<int32_t>(VELT_VOC_HEADER_SIZE)))
        result = VELT_E_READ_WRITE;
    ReleaseAndClear(&file);
    if (result != VELT_OK || empty) return result;
    // The Russian vocabulary's rule: below 2 is the special packing (1 as well as 0).
    if (header[VELT_VOC_PACKING_MODE_AT] < VELT_VOC_PACKING_LANGUAGE) packingState_ = 1;
    return VELT_OK;
}

tagVELTErrorCode CVELT_VocCacheRus::LoadSpecialPackers() {
    CVELT_IFactory* factory = nullptr;
    tagVELTErrorCode result = CreateFactoryPackRusSpec(nullptr, &factory, source_);
    if (result == VELT_OK && !factory) result = VELT_E_NOT_AVAILABLE;
    CVELT_IUnknown* unpacker = nullptr;
    CVELT_IUnknown* packer = nullptr;
    if (result == VELT_OK) {
        const OpenDescriptor descriptor{VELT_REQ_PACK, VELT_STORAGE_DICTIONARY, "PACK", 0};
        result = factory->CreateInstance(nullptr, VELT_CID_UNPACKER, &unpacker, &descriptor);
        // Success without an object is turned into an error, because ReplacePackers must receive
        // both.
        if (result == VELT_OK && !unpacker) result = VELT_E_NO_INTERFACE;
        if (result == VELT_OK)
            result = factory->CreateInstance(nullptr, VELT_CID_PACKER, &packer, &descriptor);
        if (result == VELT_OK && !packer) result = VELT_E_NO_INTERFACE;
    }
    ReleaseAndClear(&factory);
    // Both are replaced or neither: when the packer fails after the unpacker was made, the new
    // unpacker is released and the cache keeps the pair it had.
    if (result != VELT_OK) {
        ReleaseAndClear(&unpacker);
        ReleaseAndClear(&packer);
        return result;
    }
    ReplacePackers(static_cast<CVELT_IUnPack*>(unpacker), static_cast<CVELT_IPack*>(packer));
    SetPackingMode(VELT_VOC_PACKING_SPECIAL);
    return VELT_OK;
}

// The index is built over the packed blocks, so the fitting unpacker must be in place before that
// last step. The flags are not looked at.
tagVELTErrorCode CVELT_VocCacheRus::Open(CVELT_IStorage* storage, const char* name, int32_t) {
    if (!source_) return VELT_E_NOT_AVAILABLE;
    tagVELTErrorCode result = OpenBlocks(storage, name);
    if (result == VELT_OK) result = ReadPackingMode(storage, name);
    if (result == VELT_OK && packingState_ == 1) result = LoadSpecialPackers();
    return result == VELT_OK ? BuildIndex() : result;
}

tagVELTErrorCode CreateVocCacheRus(CVELT_IUnknown* outer, CVELT_VocCacheRus** out,
                                   CVELT_IUnknown* source, CVELT_IStorage* storage,
                                   const char* name, CVELT_IVocManager* manager,
                                   uint64_t storageId) {
    return MakeVocCache(outer, out, source, storage, name, manager, storageId);
}

tagVELTErrorCode CVELT_FactoryVocCacheRus::CreateInstance(CVELT_IUnknown* outer, uint64_t kind,
                                                          CVELT_IUnknown** out,
                                                          const OpenDescriptor* descriptor) {
    return CreateVocCacheInstance<CVELT_VocCacheRus>(Source(), Manager(), outer, kind, out,
                                                     descriptor);
}

tagVELTErrorCode CreateFactoryVocCacheRus(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                          CVELT_IUnknown* source, CVELT_IVocManager* manager) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (!source || !manager) return VELT_E_BAD_ARGUMENT;
    CVELT_FactoryVocCacheRus* factory = nullptr;
    const tagVELTErrorCode made = NewComponent(&factory, outer, source, manager);
    *out = factory;
    return made;
}
