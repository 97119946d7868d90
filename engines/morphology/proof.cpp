/*
 * Keeps the list of dictionaries a proofing object has open, together with the language components
 * built from the main one. Opening converts the path and then either builds language object,
 * manager, character class and morphology from the first main file, or opens a user dictionary
 * through the manager. Both routes end in a record in one list, whose position is the caller's
 * handle, and queries collect their vocabularies from those records. User vocabularies depend on
 * the manager that opened them, so replacing it detaches their records and a later refresh reopens
 * them under the same handles.
 */
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/codepages.h"
#include "base/langid.h"
#include "engines/morphology/morphlib.h"
#include "store/charclass/charclass.h"
#include "morph/check.h"
#include "morph/factory.h"
#include "morph/langobject.h"
#include "morph/morftables.h"
#include "store/dicsections.h"
#include "store/container/storage.h"
#include "store/vocabulary.h"
#include "store/vocmanager.h"

namespace {

// The callers hand ConvertDictionaryPath a buffer of this size, where its two limits meet: a
// measured length of 259 passes and 260 is refused.
constexpr size_t kPathRoom = 260;

size_t WideLength(const char16_t* text) {
    size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

// Null stands for a null source as well as for failed memory, so a caller that must tell them
// apart checks the source first. The copy belongs to the caller and goes with delete[].
char16_t* DuplicateWide(const char16_t* text) {
    if (!text) return nullptr;
    const size_t n = WideLength(text) + 1;
    char16_t* copy = new (std::nothrow) char16_t[n];
    if (copy) std::memcpy(copy, text, n * sizeof(char16_t));
    return copy;
}

// Type 0, or any type other than 2 and 3, becomes the probe kind, with which OpenUserDictionary
// asks the manager what the file is.
int32_t UserTypeToManagerKind(uint32_t type) {
    if (type == 2) return VELT_VOC_KIND_USER;
    if (type == 3) return VELT_VOC_KIND_LIST;
    return VELT_VOC_KIND_PROBE;
}

// The way back from the class the manager reports. 0 leaves the type undetermined, the same value
// a caller passes when it does not know it.
uint32_t VocKindToUserType(int32_t infoClass) {
    if (infoClass == VELT_INFO_MORPHOLOGICAL) return 2;
    if (infoClass == VELT_INFO_WORD_LIST) return 3;
    return 0;
}

// The name buffer belongs to the caller and is touched only when it has room for a terminator.
void ClearLexResult(tagMorphLexResult* result) {
    result->handle = nullptr;
    result->type = 0;
    result->langId = kAnyLangId;
    if (result->name && result->nameSize) result->name[0] = 0;
}

} // namespace

// Measures with a null buffer before converting, so a path that is too long is refused and never
// shortened. Once the arguments are accepted, each failure leaves an empty string in out.
tagVELTErrorCode ConvertDictionaryPath(const char16_t* path, char* out, size_t size) {
    if (!path || !out || size == 0) return VELT_E_BAD_ARGUMENT;
    out[0] = 0;
    const int64_t needed = UnicodeToAnsi(nullptr, path, 0, 0);
    if (needed < 0) return VELT_E_BAD_ARGUMENT;
    if (static_cast<uint64_t>(needed) >= size || needed > 259) return VELT_E_TOO_LONG;
    // -1 also when a character had to become the default character: another file's name.
    if (UnicodeToAnsi(out, path, size, 0) < 0) {
        out[0] = 0;
        return VELT_E_BAD_ARGUMENT;
    }
    return VELT_OK;
}

// ---------------------------------------------------------------------------------------------
// Records and lists

CVELT_Proof::SLexInfo::SLexInfo(const SLexInfo& other)
    : handle(other.handle), kind(other.kind), type(other.type), first(AddRefed(other.first)),
      second(AddRefed(other.second)), info(other.info) {
    // A constructor cannot answer an error, so a failed path copy is noted in valid, which
    // CopyItem tests before the list gets the copy.
    if (other.path) {
        path = DuplicateWide(other.path);
        valid = path != nullptr;
    }
}

// Each record owns its path and one reference to each vocabulary. That lets the openers build a
// record on the stack, add it and let it go while the list's copy lives on.
CVELT_Proof::SLexInfo::~SLexInfo() {
    delete[] path;
    ReleaseAndClear(&first);
    ReleaseAndClear(&second);
}

// The old pair is released before the new one is taken, so the caller must hold its own references
// to the new vocabularies. They stay set even when GetInfo fails; the caller decides what to do
// with the error.
tagVELTErrorCode CVELT_Proof::SLexInfo::SetVocabularies(CVELT_IVoc* newFirst,
                                                        CVELT_IVoc* newSecond) {
    ReleaseAndClear(&first);
    ReleaseAndClear(&second);
    std::memset(&info, 0, sizeof info);
    first = AddRefed(newFirst);
    second = AddRefed(newSecond);
    // info describes the first vocabulary. Without one it stays zeroed and the call succeeds,
    // which is why detaching a record cannot fail.
    if (!first) return VELT_OK;
    return first->GetInfo(&info);
}

// A copy that lost its path for want of memory is deleted and answered as null, because a user
// record without its path could not be reopened later.
void* CVELT_Proof::CLexList::CopyItem(const void* item) {
    SLexInfo* copy = new (std::nothrow) SLexInfo(*static_cast<const SLexInfo*>(item));
    if (copy && !copy->valid) {
        delete copy;
        copy = nullptr;
    }
    return copy;
}

// Refuses a record that already carries a handle, so a copy taken from the list cannot enter it as
// a second entry.
VELT_POSITION CVELT_Proof::CLexList::Add(const SLexInfo& record) {
    // Records are only appended: a handle stays the same record for its whole life.
    if (record.handle) return nullptr;
    VELT_POSITION at = AddTail(&record);
    if (!at) return nullptr;
    // The handle goes into the item the list holds. The caller's record is a separate object and
    // keeps its null handle.
    static_cast<SLexInfo*>(GetAt(at))->handle = at;
    return at;
}

// Compares positions and does not follow the handle, so a value that is no longer in the list, or
// never was, answers null. The walk is linear in the number of open dictionaries.
CVELT_Proof::SLexInfo* CVELT_Proof::CLexList::Find(VELT_POSITION handle) const {
    if (!handle) return nullptr;
    for (VELT_POSITION at = GetHeadPosition(); at;) {
        // GetNext moves at forward, so the position of the item it returns has to be saved first.
        const VELT_POSITION here = at;
        void* item = GetNext(at);
        if (here == handle) return static_cast<SLexInfo*>(item);
    }
    return nullptr;
}

// RemoveAt gets a position just confirmed to be in this list; an unknown handle answers false and
// changes nothing.
bool CVELT_Proof::CLexList::Remove(VELT_POSITION handle) {
    if (!Find(handle)) return false;
    RemoveAt(handle);
    return true;
}

// Gives up the vocabularies but keeps path, type and handle, which is all OpenUserVocabulary needs
// to bring the record back.
bool CVELT_Proof::CLexList::Detach(VELT_POSITION handle) {
    SLexInfo* record = Find(handle);
    if (!record) return false;
    // Without vocabularies there is nothing to read, so GetInfo is not asked.
    (void)record->SetVocabularies(nullptr, nullptr);
    return true;
}

CVELT_Proof::CVocList::~CVocList() {
    Clear();
    std::free(entries_);
}

// Drops the references but keeps the array, so a list that is filled again reuses its memory.
void CVELT_Proof::CVocList::Clear() {
    for (uint64_t i = 0; i < count_; ++i)
        ReleaseAndClear(&entries_[i].voc);
    count_ = 0;
}

bool CVELT_Proof::CVocList::Reserve(uint64_t capacity) {
    if (capacity <= capacity_) return true;
    void* grown = std::realloc(entries_, capacity * sizeof(tagVocListEntry));
    // A failed realloc leaves the old block as it was, so entries_ and capacity_ still match when
    // this returns false.
    if (!grown) return false;
    entries_ = static_cast<tagVocListEntry*>(grown);
    capacity_ = capacity;
    return true;
}

// A null vocabulary counts as success: detached records and records with one vocabulary pass null
// here. False means that memory ran out.
bool CVELT_Proof::CVocList::Add(CVELT_IVoc* voc, uint32_t flags) {
    if (!voc) return true;
    // Grows 1, 2, 4, 8 and so on. The collectors reserve room first, so this step serves them just
    // when that reservation failed.
    if (count_ == capacity_ && !Reserve(capacity_ ? capacity_ * 2 : 1)) return false;
    entries_[count_++] = {AddRefed(voc), flags, 0};
    return true;
}

// ---------------------------------------------------------------------------------------------
// The proofing object

CVELT_Proof::~CVELT_Proof() {
    // Terminate always answers 0.
    (void)TerminateProof();
    delete[] entries_;
}

// The copy is made before the old table goes, so running out of memory leaves the old entries in
// force. A count of 0 or less empties the table. Pointers from FindLanguageEntry do not outlive
// this call.
tagVELTErrorCode CVELT_Proof::SetLanguageEntries(const SLangEntry* entries, int count) {
    SLangEntry* copy = nullptr;
    if (count > 0) {
        copy = new (std::nothrow) SLangEntry[count];
        if (!copy) return VELT_E_OUT_OF_MEMORY;
        std::memcpy(copy, entries, sizeof(SLangEntry) * count);
    }
    delete[] entries_;
    entries_ = copy;
    entryCount_ = count > 0 ? count : 0;
    return VELT_OK;
}

// An exact LANGID wins at once, then the first entry of the same language, then the last neutral
// entry. With entries 0x0409 and 0x0407, a request for 0x0809 gets 0x0409, since both are English.
// Null means that no entry fits.
const CVELT_Proof::SLangEntry* CVELT_Proof::FindLanguageEntry(uint16_t langId) const {
    const SLangEntry* primary = nullptr;
    const SLangEntry* neutral = nullptr;
    for (int i = 0; i < entryCount_; ++i) {
        const SLangEntry& entry = entries_[i];
        if (entry.langId == langId) return &entry;
        if (IsSameLanguage(entry.langId, langId)) {
            if (!primary) primary = &entry;
        } else if (IsNeutralLangId(entry.langId)) {
            neutral = &entry;
        }
    }
    return primary ? primary : neutral;
}

// Stores "any language" as 0 and derives the code page from the stored value, so the two fields
// change together.
void CVELT_Proof::SetDictionaryLangId(uint16_t langId) {
    langId_ = langId == kAnyLangId ? 0 : langId;
    codePage_ = GetAnsiCodePageOfLangId(langId_);
}

tagVELTErrorCode CVELT_Proof::InitializeProof() {
    const SLangEntry* entry = FindLanguageEntry(0);
    if (!entry || !entry->managerCreator) return VELT_E_NOT_AVAILABLE;
    // With a main dictionary open the manager is made over its language object, as the open
    // made it: one without language could neither create nor read a user dictionary of that
    // language (52), and a host may initialise after opening.
    CVELT_IVocManager* manager = nullptr;
    const tagVELTErrorCode result = entry->managerCreator(nullptr, &manager, object_);
    if (result != VELT_OK) return result;
    // The manager is swapped after its creation has succeeded, so a failed call leaves the old one
    // working. The swap detaches the user records, and the refresh below needs char_ to check
    // their language.
    ReplaceManager(manager);
    // The user dictionaries the old manager had opened come back through the new one.
    if (object_ && char_) RefreshUserDictionaries();
    return VELT_OK;
}

// Takes over the caller's reference; null leaves the object without a manager. User records come
// out detached, so a caller with a language open must refresh them afterwards.
void CVELT_Proof::ReplaceManager(CVELT_IVocManager* manager) {
    // A user vocabulary lives inside the manager that opened it and does not keep it alive:
    // every one is given up before that manager goes, and the records wait detached.
    for (VELT_POSITION at = lexList_.GetHeadPosition(); at;) {
        const VELT_POSITION handle = at;
        const SLexInfo* record = static_cast<const SLexInfo*>(lexList_.GetNext(at));
        // Main records are passed over: their vocabularies were opened over the language object
        // and a storage, not through the manager.
        if (record && record->kind == 2 && record->first) (void)lexList_.Detach(handle);
    }
    ReleaseAndClear(&manager_);
    manager_ = manager;
}

// Expects the list to be free of user vocabularies, since those must not outlive the manager
// released here.
void CVELT_Proof::ReleaseLanguage() {
    ReleaseAndClear(&morf_);
    ReleaseAndClear(&char_);
    ReleaseAndClear(&manager_);
    ReleaseAndClear(&object_);
}

tagVELTErrorCode CVELT_Proof::TerminateProof() {
    // The records go first, while the manager and the language object behind their vocabularies
    // still exist.
    lexList_.RemoveAll();
    const tagVELTErrorCode closed = CloseMainDictionary();
    ReleaseLanguage();
    return closed;
}

// The value is stored as given, unsupported bits included; GetProofOption masks them when it
// reads. Types other than 0 are accepted without effect.
tagVELTErrorCode CVELT_Proof::SetProofOption(int32_t type, int32_t value) {
    if (type == 0) options_ = static_cast<uint32_t>(value);
    return VELT_OK;
}

// Type 0 answers the set options that are supported, type 1 the supported mask. With options 0x7
// and a mask of 0x5, type 0 answers 0x5. For an unknown type the output is 0 and the call fails.
tagVELTErrorCode CVELT_Proof::GetProofOption(int32_t type, int32_t* out) {
    if (!out) return VELT_E_NO_OUTPUT;
    *out = 0;
    if (type == 0) {
        *out = static_cast<int32_t>(options_ & supported_);
        return VELT_OK;
    }
    if (type == 1) {
        *out = static_cast<int32_t>(supported_);
        return VELT_OK;
    }
    return VELT_E_NOT_SUPPORTED;
}

tagVELTErrorCode CVELT_Proof::OpenProofDictionary(const tagMorphLexDesc* desc,
                                                  tagMorphLexResult* result) {
    if (!result) return VELT_E_BAD_ARGUMENT;
    // Cleared before the remaining checks, so a caller that ignores the error still finds a null
    // handle.
    ClearLexResult(result);
    if (!desc) return VELT_E_BAD_ARGUMENT;
    if (desc->kind != 1 && desc->kind != 2) return VELT_E_BAD_ARGUMENT;
    char path[kPathRoom];
    // This also refuses a null path, so both openers may copy desc->path without testing it again.
    const tagVELTErrorCode converted = ConvertDictionaryPath(desc->path, path, sizeof path);
    if (converted != VELT_OK) return converted;
    if (desc->kind == 1) return OpenMainDictionary(desc, path, result);
    return OpenUserDictionary(desc, path, result);
}

// Builds the whole language side from the first main file. A failure part way can leave members
// already replaced; OpenMainDictionary undoes that, so it has to be the caller.
tagVELTErrorCode CVELT_Proof::OpenDictionaryFile(const tagMorphLexDesc* desc, const char* path) {
    // 0 means that the request names no particular language, and the file's header decides.
    uint16_t langId = NeutralLangIdToZero(desc->langId);
    if (langId == 0) {
        uint16_t fileLangId = 0;
        const tagVELTErrorCode read = ReadStorageLangId(path, 0, &fileLangId);
        if (read != VELT_OK) return read;
        // A header without LANGID leaves the engine's own language.
        langId = fileLangId ? fileLangId : langId_;
    }
    // The entry may be one for a related or neutral language. The creator still receives the
    // wanted LANGID, so one entry can serve several.
    const SLangEntry* entry = FindLanguageEntry(langId);
    if (!entry) return VELT_E_LANGUAGE;
    if (!entry->creator || !entry->managerCreator) return VELT_E_NOT_AVAILABLE;
    CVELT_Object* object = nullptr;
    tagVELTErrorCode result = entry->creator(nullptr, &object, langId);
    if (result != VELT_OK) return result;
    if (!object) return VELT_E_OUT_OF_MEMORY;
    ReleaseAndClear(&object_);
    object_ = object;
    CVELT_IVocManager* manager = nullptr;
    result = entry->managerCreator(nullptr, &manager, object_);
    if (result != VELT_OK) return result;
    ReplaceManager(manager);

    // The morphology, its endings and the packers always; the trigram model, the class
    // alternatives and the additional information when the file holds them.
    CVELT_IStorage* storage = nullptr;
    result = OpenFileStorage(path, &storage, VELT_OBJECT_CONTAINER_MODE);
    if (result != VELT_OK) {
        ReleaseAndClear(&storage);
        return result;
    }
    // Seven slots are exactly enough: three fixed requests, up to three optional ones and the end
    // mark.
    ComponentRequest list[7] = {
        {VELT_REQ_MORF, VELT_STORAGE_DICTIONARY, nullptr},
        {VELT_REQ_FLEX, VELT_STORAGE_DICTIONARY, nullptr},
        {VELT_REQ_PACK, VELT_STORAGE_WORKING, ""},
    };
    size_t requests = 3;
    const int32_t optional[3] = {VELT_REQ_TRIGRAM, VELT_REQ_CLSALT, VELT_REQ_ADDINFO};
    for (int32_t kind : optional) {
        char name[VELT_SECTION_NAME_SIZE] = {};
        object_->GetSectionName(storage, kind, name);
        // The additional information is the nested container "ADDINFO", which the request
        // names by its short name.
        const bool present = HasSection(storage, name) ||
                             (kind == VELT_REQ_ADDINFO && HasSection(storage, "ADDINFO"));
        if (present) list[requests++] = {kind, VELT_STORAGE_DICTIONARY, nullptr};
    }
    list[requests] = {VELT_REQ_END, 0, nullptr};
    // The storage was opened to look for sections. It is released before the object opens the same
    // path for itself.
    ReleaseAndClear(&storage);
    result = object_->OpenFile(path, list);
    if (result != VELT_OK) return result;

    result = QueryCharClass(object_, &char_);
    if (result != VELT_OK) return result;
    void* morf = nullptr;
    result = object_->QueryInterface(VELT_CID_MORF, &morf);
    if (result != VELT_OK) return result;
    morf_ = static_cast<CVELT_IMorf*>(morf);
    // A successful query may still hand back null, and the queries use the morphology without
    // testing it.
    if (!morf_) return VELT_E_NO_INTERFACE;
    // Set before the hook, so that code run there already sees the new language and code page.
    SetDictionaryLangId(langId);
    result = OnMainDictionaryOpened();
    if (result != VELT_OK) return result;
    // Comes last because reopening needs object_ and manager_, and the language check needs char_.
    RefreshUserDictionaries();
    return VELT_OK;
}

tagVELTErrorCode CVELT_Proof::OpenMainDictionary(const tagMorphLexDesc* desc, const char* path,
                                                 tagMorphLexResult* result) {
    // True again after the main dictionary was closed, because closing resets main_; the next main
    // file then rebuilds the language.
    const bool first = main_ == nullptr;
    const bool hadManager = manager_ != nullptr;
    tagVELTErrorCode code = VELT_OK;
    if (first) {
        code = OpenDictionaryFile(desc, path);
    } else {
        // A further file must be of the main dictionary's language: it is read with its
        // language object.
        uint16_t fileLangId = 0;
        code = ReadStorageLangId(path, 0, &fileLangId);
        // Fails just when both LANGIDs are specific and name different languages. With 0x0409
        // open, a file of 0x0809 passes and one of 0x0407 is refused.
        if (code == VELT_OK && IsSpecificLangId(fileLangId) && IsSpecificLangId(langId_) &&
            !IsSameLanguage(fileLangId, langId_))
            code = VELT_E_LANGUAGE;
    }

    CVELT_IStorage* storage = nullptr;
    CVELT_IVoc* vocs[2] = {};
    // Each step runs only while code is still good, so success and failure both reach the releases
    // at the end.
    if (code == VELT_OK) code = OpenFileStorage(path, &storage, VELT_OBJECT_CONTAINER_MODE);
    if (code == VELT_OK) code = OpenDictionaryVocabularies(object_, storage, 0, vocs);
    if (code == VELT_OK) {
        SLexInfo record;
        record.path = DuplicateWide(desc->path);
        record.kind = 1;
        record.type = 1;
        if (!record.path) code = VELT_E_OUT_OF_MEMORY;
        if (code == VELT_OK) code = record.SetVocabularies(vocs[0], vocs[1]);
        VELT_POSITION handle = nullptr;
        if (code == VELT_OK) {
            handle = lexList_.Add(record);
            if (!handle) code = VELT_E_NOT_AVAILABLE;
        }
        if (code == VELT_OK) {
            // Only the first file becomes main_. Closing a further one removes its record and
            // leaves the language open.
            if (first) main_ = handle;
            result->handle = handle;
            result->type = 1;
            result->langId = langId_;
        }
    }
    // The record took its own references, so the local ones are dropped on success too.
    ReleaseAndClear(&vocs[0]);
    ReleaseAndClear(&vocs[1]);
    ReleaseAndClear(&storage);
    // A failed first open is undone whole, so a retry starts clean: the manager made for the
    // failed language object goes too, and one without language takes its place when there was
    // one before.
    if (code != VELT_OK && first && object_) {
        (void)CloseMainDictionary(); // always 0
        // CloseMainDictionary does not touch the manager, so it is given up here. User records
        // stay in the list, detached.
        ReplaceManager(nullptr);
        // Without it user dictionaries answer 2 until Initialize; the open's own error is the
        // one to report.
        if (hadManager) (void)InitializeProof();
    }
    return code;
}

// With a language object open the vocabulary is opened at once. Without one the file is only
// recorded, and the refresh after the next main open brings it in.
tagVELTErrorCode CVELT_Proof::OpenUserDictionary(const tagMorphLexDesc* desc, const char* path,
                                                 tagMorphLexResult* result) {
    if (!manager_) return VELT_E_NOT_AVAILABLE;
    uint32_t type = desc->type;
    uint16_t langId = NeutralLangIdToZero(desc->langId);
    tagVocSpec vocSpec = {UserTypeToManagerKind(type), VELT_STORAGE_WORKING, path, nullptr};
    tagVocStatInfo info = {};
    tagVELTErrorCode code = manager_->GetVocInfo(&vocSpec, &info);
    if (code == VELT_OK) {
        // A type the caller gave is kept; the file's own class is used only for type 0.
        if (type == 0) type = VocKindToUserType(info.infoClass);
        langId = static_cast<uint16_t>(info.langId & 0xFFFF);
    } else if (code == VELT_E_NOT_FOUND) {
        // A missing file is an error unless the caller asked for it to be created.
        if (!desc->create) return code;
        code = CreateUserDictionary(desc, path);
        if (code != VELT_OK) return code;
        if (type == 2 && langId == 0) langId = langId_;
    } else if (code == VELT_E_NOTHING_TO_DO) {
        if (type == 0) type = 3;
    } else {
        return code;
    }

    CVELT_IVoc* voc = nullptr;
    if (object_) {
        vocSpec.kind = UserTypeToManagerKind(type);
        code = manager_->OpenVoc(&vocSpec, &voc, VELT_OPEN_READ);
        // "Nothing to do" is accepted here as it is in OpenUserVocabulary: the dictionary is
        // listed even if no vocabulary came back.
        if (code != VELT_OK && code != VELT_E_NOTHING_TO_DO) {
            ReleaseAndClear(&voc);
            return code;
        }
    }
    SLexInfo record;
    record.path = DuplicateWide(desc->path);
    record.kind = 2;
    record.type = type;
    code = record.path ? VELT_OK : VELT_E_OUT_OF_MEMORY;
    if (code == VELT_OK) code = record.SetVocabularies(voc, nullptr);
    ReleaseAndClear(&voc);
    if (code != VELT_OK) return code;
    VELT_POSITION handle = lexList_.Add(record);
    if (!handle) return VELT_E_NOT_AVAILABLE;
    result->handle = handle;
    result->type = type;
    // Inside, 0 means no particular language; the caller is told "any" instead.
    result->langId = NeutralLangIdToAny(langId);
    return VELT_OK;
}

// Makes the file on disk and lets its vocabulary go again. OpenUserDictionary then opens it for
// reading like an existing file.
tagVELTErrorCode CVELT_Proof::CreateUserDictionary(const tagMorphLexDesc* desc, const char* path) {
    CVELT_IChar* chars = nullptr;
    tagVELTErrorCode code = CreateCharNeutral(nullptr, &chars, NeutralLangIdToZero(desc->langId));
    if (code != VELT_OK) return code;
    const tagVocSpec vocSpec = {UserTypeToManagerKind(desc->type), VELT_STORAGE_WORKING, path,
                                nullptr};
    CVELT_IVoc* voc = nullptr;
    code = manager_->CreateVocFile(&vocSpec, &voc);
    // Success without a vocabulary is turned into an error, since the steps below call through
    // voc.
    if (code == VELT_OK && !voc) code = VELT_E_NOT_AVAILABLE;
    if (code == VELT_OK) {
        // Binding the new file to its language: a word list keeps no language, which is fine.
        (void)voc->CheckLanguage(chars, 1);
        code = voc->Save(nullptr);
    }
    ReleaseAndClear(&voc);
    ReleaseAndClear(&chars);
    return code;
}

tagVELTErrorCode CVELT_Proof::OpenUserVocabulary(VELT_POSITION handle) {
    SLexInfo* record = lexList_.Find(handle);
    if (!record) return VELT_E_UNKNOWN_HANDLE;
    // Releasing only: nothing to read.
    (void)record->SetVocabularies(nullptr, nullptr);
    // Without a language or manager the record waits detached, and that counts as success.
    if (!object_ || !manager_) return VELT_OK;
    char path[kPathRoom];
    tagVELTErrorCode code = ConvertDictionaryPath(record->path, path, sizeof path);
    if (code != VELT_OK) return code;
    const tagVocSpec vocSpec = {UserTypeToManagerKind(record->type), VELT_STORAGE_WORKING, path,
                                nullptr};
    CVELT_IVoc* voc = nullptr;
    code = manager_->OpenVoc(&vocSpec, &voc, VELT_OPEN_READ);
    if (code == VELT_E_NOTHING_TO_DO) code = VELT_OK;
    if (code == VELT_OK) code = record->SetVocabularies(voc, nullptr);
    ReleaseAndClear(&voc);
    return code;
}

void CVELT_Proof::RefreshUserDictionaries() {
    for (VELT_POSITION at = lexList_.GetHeadPosition(); at;) {
        // The saved position stays good through the calls below, because detaching empties a
        // record and does not remove it from the list.
        const VELT_POSITION handle = at;
        SLexInfo* record = static_cast<SLexInfo*>(lexList_.GetNext(at));
        if (!record || record->kind != 2) continue;
        if (!record->first) {
            // A dictionary that cannot be opened stays detached; the main open goes on.
            (void)OpenUserVocabulary(handle);
        }
        // One just opened is checked too: a file of another language never joins the queries.
        if (record->first && record->first->CheckLanguage(char_, 0) != VELT_OK)
            (void)lexList_.Detach(handle);
    }
}

// Drops the main dictionary's language components but keeps the manager and the list, so user
// records survive until the next main open. The hook runs first, while the object still exists.
tagVELTErrorCode CVELT_Proof::CloseMainDictionary() {
    if (object_) {
        const tagVELTErrorCode hook = OnDictionaryClosed();
        (void)hook; // releasing the checker cannot fail in a way the close could mend
    }
    main_ = nullptr;
    SetDictionaryLangId(0);
    // Both interfaces were obtained from object_, so they are released before it is closed.
    ReleaseAndClear(&morf_);
    ReleaseAndClear(&char_);
    if (object_) {
        // The object is released right after; what Close answers changes nothing.
        (void)object_->Close();
        ReleaseAndClear(&object_);
    }
    return VELT_OK;
}

tagVELTErrorCode CVELT_Proof::CloseProofDictionary(void* handle) {
    VELT_POSITION position = static_cast<VELT_POSITION>(handle);
    if (!lexList_.Find(position)) return VELT_E_UNKNOWN_HANDLE;
    const bool wasMain = position == main_;
    (void)lexList_.Remove(position); // found just above
    // The record is already gone by now, so its vocabularies were released before the language
    // object closes.
    if (wasMain) return CloseMainDictionary();
    return VELT_OK;
}

bool CVELT_Proof::CollectAllVocabularies(CVocList* list) const {
    list->Clear();
    // Two vocabularies per record plus one spare, so the array is never asked for zero bytes.
    // Three records reserve 7 slots and fill at most 6.
    bool fine = list->Reserve(2 * static_cast<uint64_t>(lexList_.GetCount()) + 1);
    for (VELT_POSITION at = lexList_.GetHeadPosition(); at;) {
        const SLexInfo* record = static_cast<const SLexInfo*>(lexList_.GetNext(at));
        if (!record) continue;
        const uint32_t flags = static_cast<uint32_t>(record->info.formatFlags);
        // Add stands before "&& fine", so it still runs after an earlier failure and the list
        // holds everything that could be added.
        fine = list->Add(record->first, flags) && fine;
        fine = list->Add(record->second, flags | kMorphCommonVocFlag) && fine;
    }
    return fine;
}

// An unknown handle makes the answer false but the others are still collected. Null handles give
// an empty list, and a handle given twice enters its vocabularies twice.
bool CVELT_Proof::CollectVocabularies(CVocList* list, void* const* handles, uint64_t count) const {
    list->Clear();
    bool fine = list->Reserve(2 * count + 1);
    for (uint64_t i = 0; handles && i < count; ++i) {
        const SLexInfo* record = lexList_.Find(static_cast<VELT_POSITION>(handles[i]));
        if (!record) {
            fine = false;
            continue;
        }
        const uint32_t flags = static_cast<uint32_t>(record->info.formatFlags);
        fine = list->Add(record->first, flags) && fine;
        fine = list->Add(record->second, flags | kMorphCommonVocFlag) && fine;
    }
    return fine;
}
