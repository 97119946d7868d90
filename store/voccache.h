// The cached vocabulary: a user dictionary that is read whole into memory when it opens, serves
// every lookup from there (through the plain vocabulary's operations) and can be changed while it
// is in use. A change is visible to lookups at once: the blocks it touched are packed again in
// memory and the key table is replaced; every other block stays as it was read.
//
// The net changes since the open are kept as two word-ordered lists, added and removed, and a
// flag for RemoveAll. Save without a target replays them through a modifier of the same file
// (which unpacks only the blocks the changes fall into); Save with a target writes the cached
// content whole into the caller's file, after which the cache takes no more changes.
//
// The lists hold only changes that changed the dictionary: adding a word that is already there
// or removing one that is not records nothing, so cancelling a recorded change (adding a word
// that was removed, removing one that was added) always brings back the content the file has.
//
// A change replaces the blocks in memory: a block pointer from GetKeyData holds until the next
// change or RemoveAll, not for the cache's life. Enumerators copy each block they read, so one
// begun before a change reads on without harm.
//
// The Russian variant (CVELT_VocCacheRus, store/voccacherus.h) reads and writes files of the
// special Russian packing with the special packers; the manager hands it out for every Russian
// dictionary.
#pragma once

#include <cstdint>
#include <vector>

#include "morph/article.h"
#include "morph/factory.h"
#include "store/vocabulary.h"
#include "store/vocindex.h"

class CVELT_IMorf;
class CVELT_IPack;
class CVELT_IVocManager;

class CVELT_VocCache : public CVELT_Voc {
public:
    explicit CVELT_VocCache(CVELT_IUnknown* outer = nullptr);

    // Request kind 1 (articles, count of them), else 51. 2 after a Save into a caller's file;
    // the packer's 69 for an article that does not survive packing, before anything changes;
    // with duplicates 64 when an article was already there.
    tagVELTErrorCode AddWords(const tagWordRequest* request, int32_t duplicates) override;
    tagVELTErrorCode RemoveWords(const tagWordRequest* request) override;
    // Empties the cache and both lists and records the clearing. 2 after a Save into a
    // caller's file.
    tagVELTErrorCode RemoveAll() override;
    // 50 without a class; 52 for another primary language; with set, a LANGID that differs in
    // any bit is taken and the cache is modified (2 after a Save into a caller's file).
    tagVELTErrorCode CheckLanguage(CVELT_IChar* chars, int32_t set) override;
    int32_t IsModified() override;
    // Without a target: 0 when nothing changed; else the recorded changes replayed through the
    // manager's modifier of the file (its answers 63 and 64 count as success) and its Save.
    // With a target: the whole cached dictionary written into it from position 0; afterwards
    // changes answer 2 and Save 50. 50 after such a Save.
    tagVELTErrorCode Save(CVELT_IFile* target) override;

    // The plain vocabulary's components from the source, then its packer (10).
    tagVELTErrorCode AttachComponents(CVELT_IUnknown* source);
    // Opens the file with every block in memory and builds the word index over it. 50 when the
    // file carries no vocabulary descriptor.
    tagVELTErrorCode Open(CVELT_IStorage* storage, const char* name, int32_t flags);
    // The manager that makes the modifier at Save (held) and the storage id the file lies in.
    void SetManager(CVELT_IVocManager* manager, uint64_t storageId);

    // Adds (add 1) or removes the articles, records the net change and rebuilds the cache. The
    // first error is answered; the articles applied before it stay applied and visible.
    tagVELTErrorCode ApplyChanges(int32_t add, const _VELT_Article* articles, uint64_t count,
                                  int32_t duplicates);
    // Packs the blocks the word index changed, replaces the block cache and the key table, and
    // builds the word index again over the new blocks. On failure the old blocks and key table
    // stay in use and the rebuild is tried again before the next change.
    tagVELTErrorCode RebuildCache();

    const std::vector<_VELT_Article>& AddedArticles() const;
    const std::vector<_VELT_Article>& RemovedArticles() const;
    int32_t Cleared() const { return cleared_; }
    int32_t SavedToTarget() const { return saved_; }
    int32_t RebuildPending() const { return rebuildPending_; }
    CVELT_IVocManager* Manager() const { return manager_; }
    uint64_t StorageId() const { return storageId_; }

protected:
    ~CVELT_VocCache();

    // The two steps of Open: the file read whole (every block in memory, the file let go, a
    // descriptor required); then the lists and the word index over the blocks in memory.
    tagVELTErrorCode OpenBlocks(CVELT_IStorage* storage, const char* name);
    tagVELTErrorCode BuildIndex();
    // Replaces the held unpacker and packer by these (the references pass to the cache).
    void ReplacePackers(CVELT_IUnPack* unpacker, CVELT_IPack* packer);
    // The packing mode a save writes into header byte 33.
    void SetPackingMode(uint8_t mode) { packingMode_ = mode; }
    uint8_t PackingMode() const { return packingMode_; }

private:
    // A word-ordered list of articles, kept as the only segment of a root's only block so that
    // the word index's find, insert and remove work on it.
    struct ArticleList {
        SWordIndexNode* root = nullptr;
        SWordIndexNode* block = nullptr;
        SWordIndexNode* segment = nullptr;
        bool Make();
        void Free();
        // 64 found, 63 not; path index 3 the position either way.
        tagVELTErrorCode Find(const _VELT_Article* article, CVELT_IChar* chars, tagWordPath* path);
    };

    tagVELTErrorCode ApplyOne(int32_t add, const _VELT_Article* article, int32_t duplicates,
                              bool* changed, bool* reported);
    tagVELTErrorCode Replay();
    tagVELTErrorCode WriteTarget(CVELT_IFile* target);

    CVELT_IVocManager* manager_ = nullptr;
    CVELT_IVoc* modifier_ = nullptr;
    CVELT_IPack* packer_ = nullptr;
    CVELT_IMorf* morphology_ = nullptr;
    // The class whose LANGID CheckLanguage took; the replay hands it to the modifier.
    CVELT_IChar* languageSetBy_ = nullptr;
    uint64_t storageId_ = 0;
    SWordIndexNode* index_ = nullptr;
    ArticleList added_;
    ArticleList removed_;
    int32_t cleared_ = 0;
    int32_t modified_ = 0;
    int32_t saved_ = 0;
    int32_t rebuildPending_ = 0;
    bool listsMade_ = false;
    uint8_t packingMode_ = VELT_VOC_PACKING_LANGUAGE;
};

// The factory the manager of user-dictionary files hands out for cached vocabularies.
class CVELT_FactoryVocCache : public CVELT_IFactory {
public:
    // Holds both.
    CVELT_FactoryVocCache(CVELT_IUnknown* outer, CVELT_IUnknown* source,
                          CVELT_IVocManager* manager);

    // Kind 11 only (else 74): the descriptor's storage asked of the source by its id, then a
    // cache over the descriptor's name. 50 without out pointer or descriptor.
    tagVELTErrorCode CreateInstance(CVELT_IUnknown* outer, uint64_t kind, CVELT_IUnknown** out,
                                    const OpenDescriptor* descriptor) override;

    CVELT_IUnknown* Source() const { return source_; }
    CVELT_IVocManager* Manager() const { return manager_; }

protected:
    ~CVELT_FactoryVocCache();

private:
    CVELT_IUnknown* source_;
    CVELT_IVocManager* manager_;
};

// The out pointer is cleared; 50 without out pointer, source or manager; 6 out of memory.
tagVELTErrorCode CreateFactoryVocCache(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                       CVELT_IUnknown* source, CVELT_IVocManager* manager);

// A cache over the named file of the storage; the manager makes its modifier at Save, the
// storage id names the storage to it. The out pointer is cleared; 50 without out pointer,
// source, storage or manager; 6 out of memory; any error of the open releases the cache.
tagVELTErrorCode CreateVocCache(CVELT_IUnknown* outer, CVELT_VocCache** out, CVELT_IUnknown* source,
                                CVELT_IStorage* storage, const char* name,
                                CVELT_IVocManager* manager, uint64_t storageId);

// The steps every cache class is created by, as CreateVocCache gives them, for the cache classes
// of the languages (CVELT_VocCacheRus) as for the plain one.
template <typename Cache>
tagVELTErrorCode MakeVocCache(CVELT_IUnknown* outer, Cache** out, CVELT_IUnknown* source,
                              CVELT_IStorage* storage, const char* name, CVELT_IVocManager* manager,
                              uint64_t storageId) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (!source || !storage || !manager) return VELT_E_BAD_ARGUMENT;
    Cache* cache = nullptr;
    tagVELTErrorCode result = NewComponent(&cache, outer);
    if (result != VELT_OK) return result;
    result = cache->AttachComponents(source);
    if (result == VELT_OK) {
        cache->SetManager(manager, storageId);
        result = cache->Open(storage, name, VELT_VOC_OPEN_PRELOAD_ALIAS);
    }
    if (result != VELT_OK) {
        ReleaseAndClear(&cache);
        return result;
    }
    *out = cache;
    return VELT_OK;
}

// A cache factory's CreateInstance: the descriptor's storage asked of the source, then the
// cache of that class over it, handed out as its vocabulary interface.
template <typename Cache>
tagVELTErrorCode CreateVocCacheInstance(CVELT_IUnknown* source, CVELT_IVocManager* manager,
                                        CVELT_IUnknown* outer, uint64_t kind, CVELT_IUnknown** out,
                                        const OpenDescriptor* descriptor) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (kind != VELT_CID_VOCABULARY) return VELT_E_NO_INTERFACE;
    if (!descriptor || !source || !manager) return VELT_E_BAD_ARGUMENT;
    void* found = nullptr;
    tagVELTErrorCode result = source->QueryInterface(descriptor->storage, &found);
    if (result != VELT_OK) return result;
    if (!found) return VELT_E_NO_INTERFACE;
    auto* storage = static_cast<CVELT_IStorage*>(found);
    Cache* cache = nullptr;
    result = MakeVocCache(outer, &cache, source, storage, descriptor->name, manager,
                          descriptor->storage);
    ReleaseAndClear(&storage);
    if (result != VELT_OK) return result;
    // The object begins with its vocabulary interface.
    *out = static_cast<CVELT_IVoc*>(cache);
    return VELT_OK;
}
