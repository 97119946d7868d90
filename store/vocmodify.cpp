#include "store/vocmodify.h"

#include <cstring>
#include <new>

#include "base/langid.h"
#include "morph/article_compare.h"
#include "store/charclass/charclass.h"
#include "morph/morftables.h"
#include "store/packing.h"
#include "store/vocmanager.h"

namespace {

// 50 for a request of another kind, without articles, or longer than the packer's check takes.
tagVELTErrorCode CheckWordRequest(const tagWordRequest* request, bool sortedKindToo) {
    if (!request) return VELT_E_BAD_ARGUMENT;
    const bool kindOk = request->kind == VELT_WORDS_ARTICLES ||
                        (sortedKindToo && request->kind == VELT_WORDS_ARTICLES_SORTED);
    if (!kindOk) return VELT_E_BAD_ARGUMENT;
    if (request->count > INT32_MAX || (request->count > 0 && !request->text))
        return VELT_E_BAD_ARGUMENT;
    return VELT_OK;
}

const _VELT_Article* ArticlesOf(const tagWordRequest* request) {
    return static_cast<const _VELT_Article*>(request->text);
}

bool PacksValueAreas(CVELT_IPack* packer) {
    int32_t mode = 0;
    (void)packer->GetMode(&mode); // fails only without an out pointer
    return mode == VELT_PACK_MODE_VALUES;
}

bool HoldsArticles(const SWordIndexNode* node) {
    if (!node->articles.empty()) return true;
    for (const SWordIndexNode* child : node->nodes)
        if (child->notLoaded || HoldsArticles(child)) return true;
    return false;
}

} // namespace

// ---- changing an existing dictionary -----------------------------------------------------------

tagVELTErrorCode CVELT_ModifyVoc::OpenForChanges(CVELT_IVocManager* vocManager,
                                                 const tagVocSpec* vocSpec) {
    const tagVELTErrorCode r = OpenFile(vocManager, vocSpec);
    return r == VELT_OK ? BuildIndex() : r;
}

tagVELTErrorCode CVELT_ModifyVoc::OpenFile(CVELT_IVocManager* vocManager,
                                           const tagVocSpec* vocSpec) {
    if (!vocManager || !vocSpec) return VELT_E_BAD_ARGUMENT;
    // The constructor's root is none when memory ran out.
    if (!root) return VELT_E_OUT_OF_MEMORY;
    tagVELTErrorCode r = AttachComponents(vocManager, vocSpec->storage);
    if (r == VELT_OK) r = Open(vocSpec, VELT_OPEN_CHANGE);
    if (r != VELT_OK) return r;
    if (vocabulary && !OpenedVoc()) return VELT_E_WRONG_KIND;
    return VELT_OK;
}

tagVELTErrorCode CVELT_ModifyVoc::BuildIndex() {
    // A dictionary without keys is empty: its words start a new index.
    if (vocabulary && OpenedVoc()->GetKeyCount() == 0) ReleaseAndClear(&vocabulary);
    return root->Build(unpacker, OpenedVoc());
}

tagVELTErrorCode CVELT_ModifyVoc::CheckRequest(const tagWordRequest* request) const {
    if (saved) return VELT_E_NOT_AVAILABLE;
    return CheckWordRequest(request, false);
}

tagVELTErrorCode CVELT_ModifyVoc::Find(const _VELT_Article* article, tagWordPath* path) {
    CVELT_Voc* voc = OpenedVoc();
    int32_t exact = 0;
    tagVELTErrorCode r = root->Locate(voc, article, path, &exact);
    if (r == VELT_OK) r = root->LoadPath(unpacker, path, voc);
    if (r == VELT_OK) r = root->FindArticle(article, chars, path);
    return r;
}

tagVELTErrorCode CVELT_ModifyVoc::AddWords(const tagWordRequest* request, int32_t duplicates) {
    tagVELTErrorCode r = CheckRequest(request);
    if (r != VELT_OK) return r;
    if (!packer || !unpacker || !chars) return VELT_E_NO_INTERFACE;
    const _VELT_Article* articles = ArticlesOf(request);
    const int32_t count = static_cast<int32_t>(request->count);
    if (count == 0) return VELT_OK;
    CVELT_Voc* voc = OpenedVoc();
    const int32_t valueMode = voc ? voc->ValueMode() : 0;
    // Every article must survive packing, in the form of the file's blocks, before anything
    // changes.
    {
        PackerModeScope packing(packer, valueMode);
        UnpackerModeScope unpacking(unpacker, valueMode);
        r = packer->Verify(unpacker, articles, count);
    }
    if (r != VELT_OK) return r;
    bool duplicate = false;
    for (int32_t i = 0; i < count; ++i) {
        const _VELT_Article& article = articles[i];
        tagWordPath path;
        r = Find(&article, &path);
        if (r == VELT_E_ENTRY_REFUSED) {
            if (duplicates) duplicate = true;
            continue;
        }
        if (r != VELT_E_NO_INFORMATION) return r;
        // A group of words sharing their first bytes stays in one block: refuse the word rather
        // than make a dictionary that cannot be written.
        r = root->CheckGroupRoom(&article, chars, unpacker, voc, keyLength, &path, valueMode);
        if (r == VELT_OK) r = root->InsertArticle(&article, &path);
        if (r != VELT_OK) return r;
        modified = 1;
        if (CountsAsWord(morphology, article)) ++wordCount;
    }
    return duplicate ? VELT_E_ENTRY_REFUSED : VELT_OK;
}

tagVELTErrorCode CVELT_ModifyVoc::RemoveWords(const tagWordRequest* request) {
    tagVELTErrorCode r = CheckRequest(request);
    if (r != VELT_OK) return r;
    if (!unpacker || !chars) return VELT_E_NO_INTERFACE;
    const _VELT_Article* articles = ArticlesOf(request);
    bool missing = false;
    for (uint64_t i = 0; i < request->count; ++i) {
        const _VELT_Article& article = articles[i];
        tagWordPath path;
        r = Find(&article, &path);
        if (r == VELT_E_NO_INFORMATION) {
            missing = true;
            continue;
        }
        if (r != VELT_E_ENTRY_REFUSED) return r;
        r = root->RemoveArticle(&path);
        if (r != VELT_OK) return r;
        modified = 1;
        if (CountsAsWord(morphology, article) && wordCount > 0) --wordCount;
    }
    return missing ? VELT_E_NO_INFORMATION : VELT_OK;
}

tagVELTErrorCode CVELT_ModifyVoc::RemoveAll() {
    if (saved) return VELT_E_NOT_AVAILABLE;
    // Articles that are no base variants do not count as words, yet they must go too: a
    // dictionary that holds anything is changed.
    if (wordCount != 0 || vocabulary || HoldsArticles(root)) modified = 1;
    wordCount = 0;
    // The old file's blocks are no longer copied.
    ReleaseAndClear(&vocabulary);
    root->Reset();
    return VELT_OK;
}

// ---- building a new dictionary -----------------------------------------------------------------

CVELT_CreateVoc::CVELT_CreateVoc(CVELT_IUnknown* outer)
    : CVELT_VocFile(outer),
      pending(SWordIndexNode::InitWordIndexNode(VELT_INDEX_LEVEL_SEGMENT, nullptr)),
      current(SWordIndexNode::InitWordIndexNode(VELT_INDEX_LEVEL_SEGMENT, nullptr)) {
    // A new dictionary is always written, and there is nothing to back up.
    modified = 1;
    noBackup = 1;
}

CVELT_CreateVoc::~CVELT_CreateVoc() {
    SWordIndexNode::Free(pending);
    SWordIndexNode::Free(current);
}

tagVELTErrorCode CVELT_CreateVoc::Start(CVELT_IVocManager* vocManager, const tagVocSpec* vocSpec) {
    if (!vocManager || !vocSpec || !vocSpec->name || !vocSpec->name[0]) return VELT_E_BAD_ARGUMENT;
    if (!pending || !current || !root) return VELT_E_OUT_OF_MEMORY;
    tagVELTErrorCode r = AttachComponents(vocManager, vocSpec->storage);
    // A missing morphology or packer is no reason to refuse: AddWords says what is missing.
    if (r == VELT_E_NO_INTERFACE && chars && workingStorage) r = VELT_OK;
    if (r != VELT_OK) return r;
    if (PrimaryLangId(chars->GetLangId()) == 0) return VELT_E_LANGUAGE;
    r = KeepName(vocSpec);
    if (r != VELT_OK) return r;
    // The file of that name, if there is one, stays as it is until Save replaces it.
    langId = chars->GetLangId();
    wordCount = 0;
    r = CreateWorkingFile();
    writePosition = 0;
    return r;
}

tagVELTErrorCode CVELT_CreateVoc::MoveCurrentToPending() {
    try {
        pending->articles.insert(pending->articles.end(), current->articles.begin(),
                                 current->articles.end());
    } catch (const std::bad_alloc&) {
        return VELT_E_OUT_OF_MEMORY;
    }
    current->articles.clear();
    pendingWords += currentWords;
    currentWords = 0;
    return VELT_OK;
}

tagVELTErrorCode CVELT_CreateVoc::PendingToBlock() {
    SWordIndexNode* segment = nullptr;
    // New dictionaries carry letter-position maps.
    const tagVELTErrorCode r = root->AddEmptyBlock(1, &segment);
    if (r != VELT_OK) return r;
    segment->articles.swap(pending->articles);
    pendingWords = 0;
    // New dictionaries take 16-word segments and blocks of up to 512 words.
    size_t position = root->nodes.size() - 1;
    return root->PrepareBlock(&position, chars, unpacker, nullptr, keyLength, true);
}

tagVELTErrorCode CVELT_CreateVoc::FlushPending() {
    // Blocks that a failed write left in the index are written again, before the new ones.
    if (!pending->articles.empty()) {
        const tagVELTErrorCode r = PendingToBlock();
        if (r != VELT_OK) return r;
    }
    if (root->nodes.empty()) return VELT_OK;
    tagVELTErrorCode r = StartVocFile(root, packer, workingFile, &writePosition);
    if (r != VELT_OK) return r;
    const size_t recordsBefore = root->records.size();
    const uint32_t positionBefore = writePosition;
    r = root->WriteBlocks(packer, unpacker, nullptr, workingFile, &writePosition);
    if (r != VELT_OK) {
        // The articles stay in the index's block nodes, so the next flush writes them again
        // from the same place.
        root->TruncateBlockRecords(recordsBefore);
        writePosition = positionBefore;
        return r;
    }
    return root->FreeChildren();
}

tagVELTErrorCode CVELT_CreateVoc::AddWords(const tagWordRequest* request,
                                           int32_t stopAtDuplicates) {
    if (saved) return VELT_E_NOT_AVAILABLE;
    if (!packer || !unpacker) return VELT_E_NO_INTERFACE;
    tagVELTErrorCode r = CheckWordRequest(request, true);
    if (r != VELT_OK) return r;
    if (!workingFile) return VELT_E_NOT_AVAILABLE;
    const int32_t valueMode = PacksValueAreas(packer) ? 1 : 0;
    const _VELT_Article* articles = ArticlesOf(request);
    for (uint64_t i = 0; i < request->count; ++i) {
        const _VELT_Article& article = articles[i];
        const int32_t order = chars->CompareText(article.word, previousArticle.word);
        if (order == 0 && IsSameArticle(&article, &previousArticle)) {
            if (stopAtDuplicates) return VELT_E_ENTRY_REFUSED;
            continue;
        }
        if (order < 0) return VELT_E_BAD_ARGUMENT;
        r = packer->Verify(unpacker, &article, 1);
        if (r != VELT_OK) return r;

        char key[64] = {};
        chars->CopyTextN(article.word, key, keyLength);
        const bool newGroup = chars->CompareTextN(key, previousKey, sizeof key) != 0;
        const bool newWord = strncmp(article.word, previousWord, sizeof previousWord - 1) != 0;
        // The group must still fit one block once its segments are cut again.
        const int32_t words = (newGroup ? 0 : groupWords_) + (newWord ? 1 : 0);
        const uint32_t bytes =
            (newGroup ? 0 : groupBytes_) +
            ArticleBlockBound(article, newGroup ? nullptr : &previousArticle, valueMode);
        if (!GroupFitsBlock(bytes, words)) return VELT_E_BUFFER_TOO_SMALL;

        if (newGroup) {
            if (pendingWords == 0 || pendingWords + currentWords <= blockLimit) {
                r = MoveCurrentToPending();
                if (r != VELT_OK) return r;
            }
            if (pendingWords + currentWords >= blockLimit) {
                r = FlushPending();
                if (r != VELT_OK) return r;
            }
        }
        r = current->AddArticle(&article);
        if (r != VELT_OK) return r;
        if (newWord) {
            memcpy(previousWord, article.word, sizeof previousWord - 1);
            previousWord[sizeof previousWord - 1] = 0;
            ++currentWords;
        }
        previousArticle = article;
        memcpy(previousKey, key, sizeof previousKey);
        groupWords_ = words;
        groupBytes_ = bytes;
        if (CountsAsWord(morphology, article)) ++wordCount;
    }
    return VELT_OK;
}

tagVELTErrorCode CVELT_CreateVoc::RemoveWords(const tagWordRequest*) {
    return VELT_E_NOT_SUPPORTED;
}

tagVELTErrorCode CVELT_CreateVoc::RemoveAll() {
    return VELT_E_NOT_SUPPORTED;
}

tagVELTErrorCode CVELT_CreateVoc::Save(CVELT_IFile* target) {
    // A save ends the list of words, whatever becomes of it.
    saved = 1;
    // A failed replace may have left the streamed file closed: it is opened again by name.
    if (!finished_ && ReopenWorkingFile() != VELT_OK) return VELT_E_NOT_AVAILABLE;
    if (!finished_) {
        tagVELTErrorCode r = VELT_OK;
        if (pendingWords == 0 || pendingWords + currentWords <= blockLimit)
            r = MoveCurrentToPending();
        if (r == VELT_OK && pendingWords + currentWords >= blockLimit) r = FlushPending();
        if (r == VELT_OK) r = MoveCurrentToPending();
        if (r == VELT_OK) r = FlushPending();
        if (r == VELT_OK) r = StartVocFile(root, packer, workingFile, &writePosition);
        // The key table goes after the blocks; a failed attempt is written again at the same
        // place.
        uint32_t end = writePosition;
        if (r == VELT_OK)
            r = FinishVocFile(root->records, workingFile, chars, keyLength, wordCount, langId,
                              &end);
        if (r == VELT_OK && workingFile->GetSize() != end) r = VELT_E_READ_WRITE;
        if (r != VELT_OK) return r;
        finished_ = true;
        packed = 1;
    }
    return CVELT_VocFile::Save(target);
}

// ---- creators ----------------------------------------------------------------------------------

namespace {

template <class T, class Starter>
tagVELTErrorCode MakeWriter(CVELT_IUnknown* outer, CVELT_IVoc** out, CVELT_IVocManager* manager,
                            const tagVocSpec* vocSpec, Starter start) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (!manager || !vocSpec) return VELT_E_BAD_ARGUMENT;
    T* made = nullptr;
    tagVELTErrorCode r = NewComponent(&made, outer);
    if (r != VELT_OK) return r;
    r = start(made);
    if (r != VELT_OK) {
        ReleaseAndClear(&made);
        return r;
    }
    *out = made;
    return VELT_OK;
}

} // namespace

tagVELTErrorCode CreateModifyVoc(CVELT_IUnknown* outer, CVELT_IVoc** out,
                                 CVELT_IVocManager* manager, const tagVocSpec* vocSpec) {
    return MakeWriter<CVELT_ModifyVoc>(outer, out, manager, vocSpec, [&](CVELT_ModifyVoc* made) {
        return made->OpenForChanges(manager, vocSpec);
    });
}

tagVELTErrorCode CreateCreateVoc(CVELT_IUnknown* outer, CVELT_IVoc** out,
                                 CVELT_IVocManager* manager, const tagVocSpec* vocSpec) {
    return MakeWriter<CVELT_CreateVoc>(outer, out, manager, vocSpec, [&](CVELT_CreateVoc* made) {
        return made->Start(manager, vocSpec);
    });
}
