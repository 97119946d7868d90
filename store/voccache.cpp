#include "store/voccache.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "base/faultseam.h"
#include "base/langid.h"
#include "store/charclass/charclass.h"
#include "base/componentids.h"
#include "morph/morftables.h"
#include "store/container/file.h"
#include "store/packing.h"
#include "store/container/storage.h"
#include "store/vocfile.h"
#include "store/voclayout.h"
#include "store/vocmanager.h"

namespace {

// The key table the cache builds has keys of this length, and the blocks are grouped by the
// same prefix, so no two neighbouring blocks can share a key.
constexpr int32_t kCacheKeyLength = VELT_VOC_KEY_LENGTH;
constexpr uint64_t kMaxRequestArticles = 0x7FFFFFFF;

// Exchanges two key tables whole (keys, offsets, maps and counts).
void SwapKeyTables(tagKeyData& a, tagKeyData& b) {
    std::swap(a.offsets, b.offsets);
    std::swap(a.keys, b.keys);
    std::swap(a.longestBlock, b.longestBlock);
    std::swap(a.keyCount, b.keyCount);
    std::swap(a.keyLength, b.keyLength);
    std::swap(a.unused, b.unused);
    std::swap(a.storedKeyCount, b.storedKeyCount);
    std::swap(a.maps, b.maps);
    std::swap(a.mapSize, b.mapSize);
    std::swap(a.mapOffsets, b.mapOffsets);
}

// A block array of n entries and the closing none, all none.
uint8_t** NewBlockArray(size_t n) {
    return static_cast<uint8_t**>(faultseam::Calloc(n + 1, sizeof(uint8_t*)));
}

} // namespace

// ---- the article lists -------------------------------------------------------------------------

bool CVELT_VocCache::ArticleList::Make() {
    root = SWordIndexNode::MakeRoot();
    if (!root || root->AddEmptyBlock(0, &segment) != VELT_OK) {
        Free();
        return false;
    }
    block = root->nodes[0];
    return true;
}

void CVELT_VocCache::ArticleList::Free() {
    SWordIndexNode::Free(root);
    root = block = segment = nullptr;
}

tagVELTErrorCode CVELT_VocCache::ArticleList::Find(const _VELT_Article* article, CVELT_IChar* chars,
                                                   tagWordPath* path) {
    if (!root) return VELT_E_NOT_AVAILABLE;
    *path = tagWordPath{};
    path->index[0] = 0;
    path->index[1] = 0;
    path->index[2] = 0;
    return root->FindArticle(article, chars, path);
}

// ---- the cache ---------------------------------------------------------------------------------

CVELT_VocCache::CVELT_VocCache(CVELT_IUnknown* outer) : CVELT_Voc(outer) {
    // Its words change: a kept lookup could outlive them.
    memoAllowed_ = false;
}

CVELT_VocCache::~CVELT_VocCache() {
    ReleaseAndClear(&modifier_);
    ReleaseAndClear(&manager_);
    ReleaseAndClear(&packer_);
    ReleaseAndClear(&morphology_);
    ReleaseAndClear(&languageSetBy_);
    if (index_) index_->Reset();
    SWordIndexNode::Free(index_);
    index_ = nullptr;
    added_.Free();
    removed_.Free();
}

const std::vector<_VELT_Article>& CVELT_VocCache::AddedArticles() const {
    static const std::vector<_VELT_Article> none;
    return added_.segment ? added_.segment->articles : none;
}

const std::vector<_VELT_Article>& CVELT_VocCache::RemovedArticles() const {
    static const std::vector<_VELT_Article> none;
    return removed_.segment ? removed_.segment->articles : none;
}

void CVELT_VocCache::SetManager(CVELT_IVocManager* manager, uint64_t storageId) {
    if (manager != manager_) {
        ReleaseAndClear(&manager_);
        manager_ = AddRefed(manager);
    }
    storageId_ = storageId;
}

tagVELTErrorCode CVELT_VocCache::AttachComponents(CVELT_IUnknown* source) {
    if (!source) return VELT_E_BAD_ARGUMENT;
    tagVELTErrorCode result = CVELT_Voc::AttachComponents(source, 0);
    if (result != VELT_OK) return result;
    ReleaseAndClear(&packer_);
    void* found = nullptr;
    result = source->QueryInterface(VELT_CID_PACKER, &found);
    if (result != VELT_OK) return result;
    if (!found) return VELT_E_NO_INTERFACE;
    packer_ = static_cast<CVELT_IPack*>(found);
    // The word count follows the base variants; without a morphology interface every article
    // counts.
    ReleaseAndClear(&morphology_);
    morphology_ = MorphologyOf(morf_);
    return VELT_OK;
}

tagVELTErrorCode CVELT_VocCache::Open(CVELT_IStorage* storage, const char* name, int32_t) {
    const tagVELTErrorCode result = OpenBlocks(storage, name);
    return result == VELT_OK ? BuildIndex() : result;
}

tagVELTErrorCode CVELT_VocCache::OpenBlocks(CVELT_IStorage* storage, const char* name) {
    // Every block is read into memory and the file is let go: the modifier of a later Save
    // opens the same file for writing.
    const tagVELTErrorCode result = CVELT_Voc::Open(storage, name, VELT_VOC_OPEN_PRELOAD_ALIAS);
    if (result != VELT_OK) return result;
    if (!preloaded_) return VELT_E_NOT_AVAILABLE;
    // A file without vocabulary descriptor has no word count and no LANGID to save.
    if (info_.wordCount < 0) return VELT_E_BAD_ARGUMENT;
    return VELT_OK;
}

void CVELT_VocCache::ReplacePackers(CVELT_IUnPack* unpacker, CVELT_IPack* packer) {
    ReleaseAndClear(&unpacker_);
    ReleaseAndClear(&packer_);
    unpacker_ = unpacker;
    packer_ = packer;
}

tagVELTErrorCode CVELT_VocCache::BuildIndex() {
    if (!index_) index_ = SWordIndexNode::MakeRoot();
    if (!index_) return VELT_E_OUT_OF_MEMORY;
    // A save into a caller's file writes the index's packing mode as header byte 33.
    tagVELTErrorCode result = index_->SetStoreMode(packingMode_);
    if (result != VELT_OK) return result;
    if (!listsMade_) {
        if (!added_.Make() || !removed_.Make()) return VELT_E_OUT_OF_MEMORY;
        listsMade_ = true;
    }
    index_->Reset();
    return index_->Build(unpacker_, this);
}

tagVELTErrorCode CVELT_VocCache::AddWords(const tagWordRequest* request, int32_t duplicates) {
    if (!request) return VELT_E_BAD_ARGUMENT;
    if (request->kind != VELT_REQUEST_ARTICLE) return VELT_E_NOT_SUPPORTED;
    return ApplyChanges(1, static_cast<const _VELT_Article*>(request->text), request->count,
                        duplicates);
}

tagVELTErrorCode CVELT_VocCache::RemoveWords(const tagWordRequest* request) {
    if (!request) return VELT_E_BAD_ARGUMENT;
    if (request->kind != VELT_REQUEST_ARTICLE) return VELT_E_NOT_SUPPORTED;
    return ApplyChanges(0, static_cast<const _VELT_Article*>(request->text), request->count, 0);
}

tagVELTErrorCode CVELT_VocCache::ApplyOne(int32_t add, const _VELT_Article* article,
                                          int32_t duplicates, bool* changed, bool* reported) {
    // Where the article stands in the cached dictionary.
    tagWordPath path;
    int32_t exact = 0;
    tagVELTErrorCode result = index_->Locate(this, article, &path, &exact);
    if (result == VELT_OK) result = index_->LoadPath(unpacker_, &path, this);
    if (result != VELT_OK) return result;
    result = index_->FindArticle(article, char_, &path);
    if (result != VELT_E_NO_INFORMATION && result != VELT_E_ENTRY_REFUSED) return result;
    const bool present = result == VELT_E_ENTRY_REFUSED;
    if (add ? present : !present) {
        // No change to the dictionary, so nothing to record: a recorded no-op would later cancel
        // a real change (adding a word of the file, then removing it, would leave the file's
        // copy in place at Save).
        if (add && duplicates) *reported = true;
        return VELT_OK;
    }

    if (add) {
        // A group of words sharing their first bytes must still fit one block, or no rebuild
        // could write it.
        result = index_->CheckGroupRoom(article, char_, unpacker_, this, kCacheKeyLength, &path,
                                        ValueMode());
        if (result != VELT_OK) return result;
    }

    ArticleList& same = add ? added_ : removed_;
    ArticleList& opposite = add ? removed_ : added_;
    tagWordPath inOpposite;
    result = opposite.Find(article, char_, &inOpposite);
    if (result != VELT_E_NO_INFORMATION && result != VELT_E_ENTRY_REFUSED) return result;
    const bool cancels = result == VELT_E_ENTRY_REFUSED;
    tagWordPath inSame;
    bool recorded = false;
    if (!cancels) {
        result = same.Find(article, char_, &inSame);
        if (result != VELT_E_NO_INFORMATION && result != VELT_E_ENTRY_REFUSED) return result;
        recorded = result == VELT_E_ENTRY_REFUSED;
    }

    // The index first, then the list; a list that cannot take the change undoes the index's, so
    // lookups and the recorded changes never disagree.
    result = add ? index_->InsertArticle(article, &path) : index_->RemoveArticle(&path);
    if (result != VELT_OK) return result;
    if (cancels)
        result = opposite.root->RemoveArticle(&inOpposite);
    else if (!recorded)
        result = same.root->InsertArticle(article, &inSame);
    if (result != VELT_OK) {
        // The list's failure is the answer; the undo restores what the index held a moment ago.
        if (add)
            (void)index_->RemoveArticle(&path);
        else
            (void)index_->InsertArticle(article, &path);
        return result;
    }
    if (CountsAsWord(morphology_, *article)) info_.wordCount += add ? 1 : -1;
    if (info_.wordCount < 0) info_.wordCount = 0;
    *changed = true;
    return VELT_OK;
}

tagVELTErrorCode CVELT_VocCache::ApplyChanges(int32_t add, const _VELT_Article* articles,
                                              uint64_t count, int32_t duplicates) {
    if (saved_) return VELT_E_NOT_AVAILABLE;
    if ((count > 0 && !articles) || count > kMaxRequestArticles) return VELT_E_BAD_ARGUMENT;
    if (!index_ || !packer_ || !unpacker_ || !char_) return VELT_E_NOT_AVAILABLE;
    const int32_t mode = ValueMode();
    PackerModeScope packing(packer_, mode);
    // The whole list is checked before anything changes.
    tagVELTErrorCode result = packer_->Verify(unpacker_, articles, static_cast<int32_t>(count));
    if (result != VELT_OK) return result;
    // A rebuild that failed last time first: until it succeeds the index does not describe the
    // key table the lookups use.
    if (rebuildPending_) {
        result = RebuildCache();
        if (result != VELT_OK) return result;
    }
    // A change is kept only once the cache is packed with it: the lists as they were, to go
    // back to when that fails.
    std::vector<_VELT_Article> addedBefore;
    std::vector<_VELT_Article> removedBefore;
    try {
        addedBefore = added_.segment->articles;
        removedBefore = removed_.segment->articles;
    } catch (const std::bad_alloc&) {
        return VELT_E_OUT_OF_MEMORY;
    }
    const int32_t countBefore = info_.wordCount;
    const int32_t modifiedBefore = modified_;
    bool changed = false;
    bool reported = false;
    for (uint64_t i = 0; i < count && result == VELT_OK; ++i)
        result = ApplyOne(add, &articles[i], duplicates, &changed, &reported);
    if (changed) {
        modified_ = 1;
        // The articles applied before an error are visible too, so lookups always show what
        // the lists record and a Save would write.
        const tagVELTErrorCode rebuilt = RebuildCache();
        if (rebuilt != VELT_OK) {
            // The blocks in memory are still the old ones: nothing of this request stays, the
            // lists go back and the index is read from the blocks again when next needed.
            added_.segment->articles.swap(addedBefore);
            removed_.segment->articles.swap(removedBefore);
            info_.wordCount = countBefore;
            modified_ = modifiedBefore;
            index_->Reset();
            rebuildPending_ = 0;
            return rebuilt;
        }
    }
    if (result == VELT_OK && reported) result = VELT_E_ENTRY_REFUSED;
    return result;
}

tagVELTErrorCode CVELT_VocCache::RebuildCache() {
    if (!index_ || !packer_ || !unpacker_ || !char_) return VELT_E_NOT_AVAILABLE;
    const int32_t mode = ValueMode();
    PackerModeScope packing(packer_, mode);
    UnpackerModeScope unpacking(unpacker_, mode);
    rebuildPending_ = 1;
    tagVELTErrorCode result = VELT_OK;
    // An index that a failed rebuild reset stands for the blocks in memory again.
    if (index_->notLoaded) {
        result = index_->Build(unpacker_, this);
        if (result != VELT_OK) {
            index_->Reset();
            return result;
        }
    }
    index_->ClearBlockRecords();
    result = index_->Prepare(char_, unpacker_, this, kCacheKeyLength);
    if (result != VELT_OK) return result;
    const size_t n = index_->nodes.size();
    if (n >= VELT_VOC_MAX_STORED_KEYS) return VELT_E_BUFFER_TOO_SMALL;

    // Everything new is made beside the old blocks and key table, which stay in use until the
    // last block is written.
    uint8_t** blocks = NewBlockArray(n);
    auto* buffer = static_cast<uint8_t*>(faultseam::Malloc(VELT_VOC_MAX_BLOCK));
    tagKeyData table;
    if (!blocks || !buffer) result = VELT_E_OUT_OF_MEMORY;
    if (result == VELT_OK) result = table.InitKeyTable(static_cast<int32_t>(n));
    uint32_t offset = VELT_VOC_DATA_START;
    for (size_t i = 0; result == VELT_OK && i < n; ++i) {
        uint32_t length = 0;
        result = index_->nodes[i]->WriteBlock(packer_, unpacker_, this, buffer, VELT_VOC_MAX_BLOCK,
                                              &length);
        if (result != VELT_OK) break;
        if (length == 0 || length > VELT_VOC_MAX_BLOCK) {
            result = VELT_E_NOT_AVAILABLE;
            break;
        }
        auto* copy = static_cast<uint8_t*>(faultseam::Malloc(static_cast<size_t>(length) + 1));
        if (!copy) {
            result = VELT_E_OUT_OF_MEMORY;
            break;
        }
        std::memcpy(copy, buffer, length);
        copy[length] = 0xFF;
        blocks[i] = copy;
        char key[VELT_VOC_MAX_KEY_LENGTH + 1] = {};
        const SWordIndexNode* node = index_->nodes[i];
        const int16_t old = node->path.index[1];
        const bool untouched = node->notLoaded && old >= 0 && old < keyCount;
        if (untouched && keyLength >= kCacheKeyLength) {
            // A block no change touched keeps its key (a longer key begins with the shorter
            // one); its bytes need not even be readable.
            std::memcpy(key, Key(old), kCacheKeyLength);
        } else {
            // The key is the block's first word as a reader decodes it.
            _VELT_Article first;
            const tagVELTErrorCode decoded =
                ReadFirstArticle(unpacker_, mode, copy, length, &first);
            if (decoded == VELT_OK) {
                char word[sizeof first.word + 1] = {};
                std::memcpy(word, first.word, sizeof first.word);
                char_->CopyTextN(word, key, kCacheKeyLength);
            } else if (untouched) {
                // A damaged block of a file with shorter keys keeps its own, zero-padded: its
                // words cannot be read, the others can.
                std::memcpy(key, Key(old), static_cast<size_t>(keyLength));
            } else {
                result = decoded;
                break;
            }
        }
        const tagBlockRange range{offset, static_cast<uint16_t>(length)};
        result = table.SetKeyEntry(static_cast<int32_t>(i), &range,
                                   reinterpret_cast<const uint8_t*>(key));
        offset += length;
    }
    std::free(buffer);
    if (result != VELT_OK) {
        FreePreloadedBlocks(blocks);
        return result;
    }

    // The new blocks and keys replace the old ones in one step. The letter-position maps read
    // from the file described the old blocks and go with the old table.
    FreePreloadedBlocks(preloaded_);
    preloaded_ = blocks;
    SwapKeyTables(*this, table);
    cachedKey_ = -1;
    index_->Reset();
    // The new blocks are in use: an index that cannot be built now is read from them when next
    // needed.
    if (index_->Build(unpacker_, this) != VELT_OK) index_->Reset();
    rebuildPending_ = 0;
    return VELT_OK;
}

tagVELTErrorCode CVELT_VocCache::RemoveAll() {
    if (saved_) return VELT_E_NOT_AVAILABLE;
    if (!index_) return VELT_E_NOT_AVAILABLE;
    uint8_t** blocks = NewBlockArray(0);
    if (!blocks) return VELT_E_OUT_OF_MEMORY;
    tagKeyData table;
    const tagVELTErrorCode made = table.InitKeyTable(0);
    if (made != VELT_OK) {
        std::free(blocks);
        return made;
    }
    modified_ = 1;
    cleared_ = 1;
    index_->Reset();
    info_.wordCount = 0;
    if (added_.segment) added_.segment->articles.clear();
    if (removed_.segment) removed_.segment->articles.clear();
    ReleaseAndClear(&dataFile_);
    FreePreloadedBlocks(preloaded_);
    preloaded_ = blocks;
    SwapKeyTables(*this, table);
    cachedKey_ = -1;
    rebuildPending_ = 0;
    const tagVELTErrorCode built = index_->Build(unpacker_, this);
    if (built != VELT_OK) {
        index_->Reset();
        rebuildPending_ = 1;
    }
    return built;
}

tagVELTErrorCode CVELT_VocCache::CheckLanguage(CVELT_IChar* chars, int32_t set) {
    if (!chars) return VELT_E_BAD_ARGUMENT;
    const uint16_t theirs = chars->GetLangId();
    if (!IsSameLanguage(theirs, info_.langId)) return VELT_E_LANGUAGE;
    if (set && theirs != static_cast<uint16_t>(info_.langId)) {
        if (saved_) return VELT_E_NOT_AVAILABLE;
        info_.langId = theirs;
        modified_ = 1;
        if (chars != languageSetBy_) {
            ReleaseAndClear(&languageSetBy_);
            languageSetBy_ = AddRefed(chars);
        }
    }
    return VELT_OK;
}

int32_t CVELT_VocCache::IsModified() {
    return modified_;
}

tagVELTErrorCode CVELT_VocCache::Save(CVELT_IFile* target) {
    if (!target && !modified_) return VELT_OK;
    if (saved_) return VELT_E_BAD_ARGUMENT;
    const tagVELTErrorCode result = target ? WriteTarget(target) : Replay();
    ReleaseAndClear(&modifier_);
    return result;
}

tagVELTErrorCode CVELT_VocCache::Replay() {
    if (!manager_) return VELT_E_NOT_AVAILABLE;
    const tagVocSpec vocSpec{VELT_VOC_KIND_USER, storageId_, SectionName(), nullptr};
    ReleaseAndClear(&modifier_);
    tagVELTErrorCode result = manager_->CreateModifier(&vocSpec, &modifier_);
    if (result == VELT_OK && !modifier_) result = VELT_E_NOT_AVAILABLE;
    if (result != VELT_OK) return result;
    if (cleared_) {
        result = modifier_->RemoveAll();
        if (result != VELT_OK) return result;
    }
    // A change the file already holds (a second Save) answers 63 or 64.
    auto replay = [this](const std::vector<_VELT_Article>& list, int32_t add) {
        for (const _VELT_Article& article : list) {
            const tagWordRequest request{VELT_REQUEST_ARTICLE, 0, 1, &article};
            const tagVELTErrorCode answer =
                add ? modifier_->AddWords(&request, 0) : modifier_->RemoveWords(&request);
            if (answer != VELT_OK && answer != VELT_E_NO_INFORMATION &&
                answer != VELT_E_ENTRY_REFUSED)
                return answer;
        }
        return VELT_OK;
    };
    result = replay(AddedArticles(), 1);
    if (result == VELT_OK) result = replay(RemovedArticles(), 0);
    if (result != VELT_OK) return result;
    // The LANGID the cache took, else the language's; the answer does not matter.
    (void)modifier_->CheckLanguage(languageSetBy_ ? languageSetBy_ : char_, 1);
    return modifier_->Save(nullptr);
}

tagVELTErrorCode CVELT_VocCache::WriteTarget(CVELT_IFile* target) {
    if (!index_ || !packer_ || !unpacker_ || !char_) return VELT_E_NOT_AVAILABLE;
    const int32_t mode = ValueMode();
    PackerModeScope packing(packer_, mode);
    UnpackerModeScope unpacking(unpacker_, mode);
    // The writer goes through the index: it must describe the blocks in memory (an index not
    // loaded would write no block at all).
    if (rebuildPending_) {
        const tagVELTErrorCode rebuilt = RebuildCache();
        if (rebuilt != VELT_OK) return rebuilt;
    }
    if (index_->notLoaded) {
        const tagVELTErrorCode built = index_->Build(unpacker_, this);
        if (built != VELT_OK) {
            index_->Reset();
            return built;
        }
    }
    uint32_t position = 0;
    const uint32_t words = info_.wordCount < 0 ? 0u : static_cast<uint32_t>(info_.wordCount);
    tagVELTErrorCode result =
        WriteVocFile(index_, packer_, unpacker_, this, target, char_, VELT_VOC_KEY_LENGTH, words,
                     static_cast<uint16_t>(info_.langId), &position);
    if (result != VELT_OK) return result;
    // The file cannot be cut: bytes of an older content after the new end would be read as
    // letter-position maps.
    if (target->GetSize() != position) return VELT_E_READ_WRITE;
    // Only a complete file in the caller's hands ends the cache's life for changes; after a
    // failed write the changes can still be saved elsewhere.
    saved_ = 1;
    return VELT_OK;
}

// ---- creators and the factory ------------------------------------------------------------------

tagVELTErrorCode CreateVocCache(CVELT_IUnknown* outer, CVELT_VocCache** out, CVELT_IUnknown* source,
                                CVELT_IStorage* storage, const char* name,
                                CVELT_IVocManager* manager, uint64_t storageId) {
    return MakeVocCache(outer, out, source, storage, name, manager, storageId);
}

CVELT_FactoryVocCache::CVELT_FactoryVocCache(CVELT_IUnknown* outer, CVELT_IUnknown* source,
                                             CVELT_IVocManager* manager)
    : CVELT_IFactory(outer), source_(AddRefed(source)), manager_(AddRefed(manager)) {}

CVELT_FactoryVocCache::~CVELT_FactoryVocCache() {
    ReleaseAndClear(&source_);
    ReleaseAndClear(&manager_);
}

tagVELTErrorCode CVELT_FactoryVocCache::CreateInstance(CVELT_IUnknown* outer, uint64_t kind,
                                                       CVELT_IUnknown** out,
                                                       const OpenDescriptor* descriptor) {
    return CreateVocCacheInstance<CVELT_VocCache>(source_, manager_, outer, kind, out, descriptor);
}

tagVELTErrorCode CreateFactoryVocCache(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                       CVELT_IUnknown* source, CVELT_IVocManager* manager) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (!source || !manager) return VELT_E_BAD_ARGUMENT;
    CVELT_FactoryVocCache* factory = nullptr;
    const tagVELTErrorCode made = NewComponent(&factory, outer, source, manager);
    *out = factory;
    return made;
}
