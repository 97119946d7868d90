// The cached vocabulary of a Russian user dictionary (every character class of primary language
// 25). A file in the special Russian packing (header byte 33 below 2, the rule every Russian
// reader follows) is read with the special unpacker made from the main dictionary's "PACK"
// section, its changed blocks are packed in memory by the matching packer, and a save into a
// caller's file writes header byte 33 = 0; a save without target replays the changes through the
// manager's Russian modifier, which keeps the file's packing the same way. Any other file works
// as in the plain cache, with the language's packers.
#pragma once

#include <cstdint>

#include "store/voccache.h"

class CVELT_VocCacheRus : public CVELT_VocCache {
public:
    using CVELT_VocCache::CVELT_VocCache;

    // The plain cache's components; the source is kept (held) to reach the "PACK" section of
    // the language's dictionary storage at the open.
    tagVELTErrorCode AttachComponents(CVELT_IUnknown* source);
    // The plain cache's open, with the packing read from the header between its two steps: for
    // the special packing the special unpacker and packer replace the held ones. The packing
    // factory's failure is answered (a missing "PACK" section, a wrong check byte).
    tagVELTErrorCode Open(CVELT_IStorage* storage, const char* name, int32_t flags);
    // 50 without storage or name. The packing state: 0, then 1 when the named file's header byte
    // 33 is below 2 (an empty file keeps 0); the open's or the read's failure is answered (59 for
    // a file shorter than its header).
    tagVELTErrorCode ReadPackingMode(CVELT_IStorage* storage, const char* name);

    // 1 for the special packing, else 0.
    int32_t PackingState() const { return packingState_; }

protected:
    ~CVELT_VocCacheRus();

private:
    tagVELTErrorCode LoadSpecialPackers();

    CVELT_IUnknown* source_ = nullptr;
    int32_t packingState_ = 0;
};

// The factory the manager of user-dictionary files hands out for Russian cached vocabularies:
// as CVELT_FactoryVocCache, making CVELT_VocCacheRus.
class CVELT_FactoryVocCacheRus : public CVELT_FactoryVocCache {
public:
    using CVELT_FactoryVocCache::CVELT_FactoryVocCache;

    tagVELTErrorCode CreateInstance(CVELT_IUnknown* outer, uint64_t kind, CVELT_IUnknown** out,
                                    const OpenDescriptor* descriptor) override;

protected:
    ~CVELT_FactoryVocCacheRus() = default;
};

// The out pointer is cleared; 50 without out pointer, source or manager; 6 out of memory.
tagVELTErrorCode CreateFactoryVocCacheRus(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                          CVELT_IUnknown* source, CVELT_IVocManager* manager);

// As CreateVocCache, making a CVELT_VocCacheRus.
tagVELTErrorCode CreateVocCacheRus(CVELT_IUnknown* outer, CVELT_VocCacheRus** out,
                                   CVELT_IUnknown* source, CVELT_IStorage* storage,
                                   const char* name, CVELT_IVocManager* manager,
                                   uint64_t storageId);
