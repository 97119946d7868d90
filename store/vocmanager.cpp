/*
 * Turns a descriptor of kind, storage and name into an open dictionary, a new file, a modifier, an
 * enumerator, a count or an information record, and retires dictionary files. Shared steps sit in
 * the base class and call virtual methods such as OpenVoc and GetVocState, so the derived manager
 * decides how a file is read. Storages, the character class and factories are asked for by id
 * through QueryInterface, which passes most questions to the language object. That object, and the
 * two sub-managers of the common manager, are the state kept between calls. The creators install
 * them before a manager is handed out.
 */
#include "store/vocmanager.h"

#include <cstring>

#include "base/files.h"
#include "base/langid.h"
#include "store/charclass/charclass.h"
#include "morph/factory.h"
#include "base/componentids.h"
#include "store/dmdic.h"
#include "store/container/exstorage.h"
#include "store/container/storage.h"
#include "store/vocabulary.h"
#include "store/voccache.h"
#include "store/voccacherus.h"
#include "store/vocfactory.h"
#include "store/vocmodify.h"
#include "store/vocmodifyrus.h"

namespace {

// The mode a dictionary file is read in for its state: read, binary, others may read.
constexpr uint32_t kStateOpenMode = filemode::OpenRead;
// Every class of this primary language gets the Russian modifier and cache.
constexpr uint16_t kPrimaryRussian = 25;
// The mode of the folder storage a manager without language object makes.
constexpr uint32_t kWorkingStorageMode = filemode::OpenReadWrite;
// The extension a retired dictionary gets.
constexpr const char* kBackupExtension = "bak";

// True when the name (none counts as empty) fits a 260-byte buffer with its terminator.
bool NameFits(const char* name) {
    // The scan is bounded, so a name without a terminator in its first 260 bytes is refused
    // without reading further. A name of 259 characters passes, one of 260 does not.
    return !name || strnlen(name, VELT_PATH_SIZE) < static_cast<size_t>(VELT_PATH_SIZE);
}

bool IsEmptyName(const char* name) {
    return !name || !*name;
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Names compared as the file system of the dictionaries compares them (ASCII case folded).
bool SameFileName(const char* a, const char* b) {
    // The loop stops at the first difference or at the end of the shorter name.
    for (; *a && *b; ++a, ++b)
        if (LowerAscii(*a) != LowerAscii(*b)) return false;
    // Both names must have ended here: "a.ba" and "a.bak" leave the loop with 0 against 'k' and so
    // differ.
    return *a == *b;
}

// The common-words kind is left out although the vocabulary manager opens it, so GetVocInfo files
// it under VELT_INFO_OTHER and does not refuse an empty section of that kind.
bool IsMorphologicalKind(int32_t kind) {
    return kind == VELT_VOC_KIND_MAIN || kind == VELT_VOC_KIND_USER;
}

} // namespace

// ---- CIVocManager ------------------------------------------------------------------------------

CIVocManager::CIVocManager(CVELT_IUnknown* outer) : CVELT_IVocManager(outer) {}

CIVocManager::~CIVocManager() {
    ReleaseAndClear(&language_);
}

void CIVocManager::SetLanguageObject(CVELT_IUnknown* language) {
    // The new reference is taken before the old one is given up. If the same object is set again
    // and this manager held its last reference, the reverse order would destroy it before it could
    // be kept.
    CVELT_IUnknown* kept = AddRefed(language);
    ReleaseAndClear(&language_);
    language_ = kept;
}

tagVELTErrorCode CIVocManager::QueryInterface(VELT_IID id, void** out) {
    tagVELTErrorCode answered;
    // QueryAnswered goes first and may settle the question itself; the ids below are looked at
    // when it does not.
    if (QueryAnswered(id, out, &answered)) return answered;
    if (id == VELT_IID_SELF || id == VELT_CID_VOC_MANAGER) return GiveSelf(this, out);
    // A held language object has the final word: its refusal is returned as it is, and the two
    // fallbacks below serve a manager without one.
    if (language_) return language_->QueryInterface(id, out);
    if (id == VELT_CID_WORKING_STORAGE) {
        // The typed local is needed because the creator writes an interface pointer, while out is
        // an untyped slot.
        CVELT_IStorage* storage = nullptr;
        const tagVELTErrorCode made = CreateFolderStorage(nullptr, &storage, kWorkingStorageMode);
        *out = storage;
        return made;
    }
    if (id == VELT_CID_CHAR) {
        CVELT_IChar* chars = nullptr;
        const tagVELTErrorCode made = CreateCharNeutral(nullptr, &chars, 0);
        *out = chars;
        return made;
    }
    return VELT_E_NO_INTERFACE;
}

// Callers get one simple rule from this: VELT_OK means a usable pointer, and any other answer
// comes with a cleared one. A query that reports success but delivers nothing is turned into
// VELT_E_NO_INTERFACE.
tagVELTErrorCode CIVocManager::Component(VELT_IID id, void** out) {
    *out = nullptr;
    const tagVELTErrorCode result = QueryInterface(id, out);
    if (result != VELT_OK) {
        *out = nullptr;
        return result;
    }
    return *out ? VELT_OK : VELT_E_NO_INTERFACE;
}

tagVELTErrorCode CIVocManager::CreateVocCache(const tagVocSpec*, CVELT_IFactory** out,
                                              CVELT_IUnknown*) {
    if (out) *out = nullptr;
    return VELT_E_NOT_SUPPORTED;
}

tagVELTErrorCode CIVocManager::CreateVocFile(const tagVocSpec*, CVELT_IVoc** out) {
    if (out) *out = nullptr;
    return VELT_E_NOT_SUPPORTED;
}

tagVELTErrorCode CIVocManager::OpenVoc(const tagVocSpec*, CVELT_IVoc** out, int32_t) {
    if (out) *out = nullptr;
    return VELT_E_NOT_SUPPORTED;
}

tagVELTErrorCode CIVocManager::CreateModifier(const tagVocSpec* vocSpec, CVELT_IVoc** out) {
    // The call is virtual, so a derived manager that overrides OpenVoc but not this method gets
    // its own opening here.
    return OpenVoc(vocSpec, out, VELT_OPEN_CACHED);
}

tagVELTErrorCode CIVocManager::Reserved(const tagVocSpec*) {
    return VELT_E_NOT_SUPPORTED;
}

tagVELTErrorCode CIVocManager::GetVocState(const tagVocSpec*, int32_t* count, uint16_t* langId,
                                           int32_t* flags) {
    // A count of -1 means unknown, which differs from 0 for an empty dictionary; GetVocInfo starts
    // its own counting on a negative value.
    if (count) *count = -1;
    if (langId) *langId = 0;
    if (flags) *flags = 0;
    return VELT_E_NOT_SUPPORTED;
}

tagVELTErrorCode CIVocManager::RemoveVoc(const tagVocSpec* vocSpec) {
    if (!vocSpec || IsEmptyName(vocSpec->name)) return VELT_E_BAD_ARGUMENT;
    // A cut name would rename or delete another file.
    if (!NameFits(vocSpec->name)) return VELT_E_TOO_LONG;
    char backup[VELT_PATH_SIZE];
    // The length was checked above, so the copy with its terminator takes at most 260 bytes. The
    // new extension may still need more room than the old one, which is why the next step can fail
    // too.
    std::memcpy(backup, vocSpec->name, std::strlen(vocSpec->name) + 1);
    if (!ReplaceFileExtension(backup, sizeof backup, kBackupExtension)) return VELT_E_TOO_LONG;
    // Deleting the "old backup" would delete the dictionary itself.
    if (SameFileName(backup, vocSpec->name)) return VELT_E_BAD_ARGUMENT;

    CVELT_IStorage* storage = nullptr;
    tagVELTErrorCode result = ComponentAs(vocSpec->storage, &storage);
    if (result != VELT_OK) return result;
    // The old backup is the only copy left of an earlier dictionary: keep it when there is
    // nothing to retire in its place.
    result = storage->GetFileInfo(vocSpec->name, nullptr, nullptr);
    // Just the not-found answer stops the removal. After another failure of the lookup the delete
    // and rename are still tried, and the rename's answer is what the caller sees.
    if (result != VELT_E_NOT_FOUND) {
        // A missing backup is no error; one that cannot go makes the rename below fail.
        (void)storage->DeleteFile(backup);
        result = storage->RenameFile(vocSpec->name, backup);
    }
    ReleaseAndClear(&storage);
    return result;
}

tagVELTErrorCode CIVocManager::EnumerateVoc(const tagVocSpec* vocSpec, CVELT_IEnumVoc** out,
                                            int32_t flags, int32_t kind) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (!vocSpec) return VELT_E_BAD_ARGUMENT;
    CVELT_IVoc* voc = nullptr;
    tagVELTErrorCode result = OpenVoc(vocSpec, &voc, VELT_OPEN_READ);
    // OpenVoc in read mode passes on this state for an empty file. It is a valid dictionary with
    // no words, so the caller gets an enumerator that has nothing to give instead of an error.
    if (result == VELT_E_NOTHING_TO_DO) {
        ReleaseAndClear(&voc);
        return CreateEmptyEnumVoc(nullptr, out);
    }
    if (result != VELT_OK) {
        ReleaseAndClear(&voc);
        return result;
    }
    result = voc->Enumerate(flags, out, kind);
    // A failed Enumerate may have left an object behind; it is released so that the caller never
    // owns something after an error.
    if (result != VELT_OK && *out) ReleaseAndClear(out);
    // The local reference to the vocabulary ends here, so an enumerator that outlives this call
    // cannot lean on it.
    ReleaseAndClear(&voc);
    return result;
}

tagVELTErrorCode CIVocManager::GetVocCount(const tagVocSpec* vocSpec, int32_t* count,
                                           uint16_t* langId) {
    int32_t flags = 0;
    // The format flags are read into a local and dropped. The outputs are set by GetVocState,
    // including the -1 when no count is known.
    return GetVocState(vocSpec, count, langId, &flags);
}

tagVELTErrorCode CIVocManager::GetVocInfo(const tagVocSpec* vocSpec, tagVocStatInfo* info) {
    // The record is cleared before the first check, so a caller that gets an early error finds
    // zeros and not old contents.
    if (info) std::memset(info, 0, sizeof *info);
    if (!vocSpec) return VELT_E_BAD_ARGUMENT;

    int32_t count = -1;
    uint16_t langId = 0;
    int32_t flags = 0;
    const tagVELTErrorCode state = GetVocState(vocSpec, &count, &langId, &flags);
    // Three states go on: success, an empty file and a language mismatch. The last two still allow
    // a useful record, while other failures end the inquiry.
    if (state != VELT_OK && state != VELT_E_NOTHING_TO_DO && state != VELT_E_LANGUAGE) return state;

    // No count in the file: count the base forms.
    if (state != VELT_E_LANGUAGE && count < 0) {
        // This path serves files without a stored count, such as a main section without a
        // descriptor. A language mismatch is kept out because OpenVoc would refuse the file with
        // that same code, and an empty file already has the count 0.
        CVELT_IEnumVoc* enumerator = nullptr;
        tagVELTErrorCode result =
            EnumerateVoc(vocSpec, &enumerator, VELT_ENUM_BASE_VARIANTS, VELT_ENUM_REQUEST_ARTICLES);
        if (result != VELT_OK) return result;
        count = 0;
        for (;;) {
            // The article is fetched just to be counted and its contents are thrown away. Item,
            // buffer and size are set up again in each round because Next gets them by pointer and
            // may change them.
            _VELT_Article article = {};
            tagWordResult item = {};
            item.kind = VELT_RESULT_ARTICLES;
            item.slots = 1;
            item.bufferSize = sizeof article;
            item.buffer = &article;
            uint64_t size = VELT_ENUM_ITEM_SIZE;
            result = enumerator->Next(&item, &size);
            if (result != VELT_OK) break;
            // The count stays at INT32_MAX instead of overflowing, which would be undefined for a
            // signed integer.
            if (count < INT32_MAX) ++count;
        }
        ReleaseAndClear(&enumerator);
        // Running out of data is the normal end of the loop. Another answer means the count is
        // incomplete, so it is returned as an error and the partial number is not reported.
        if (result != VELT_E_END_OF_DATA) return result;
    }

    CVELT_IStorage* storage = nullptr;
    const tagVELTErrorCode found = ComponentAs(vocSpec->storage, &storage);
    if (found != VELT_OK) return found;

    // A morphological dictionary whose file is empty is no dictionary of its kind, whether or
    // not the caller wants the record.
    const bool emptyMorphological =
        IsMorphologicalKind(vocSpec->kind) && state == VELT_E_NOTHING_TO_DO;
    if (info) {
        if (IsMorphologicalKind(vocSpec->kind))
            info->infoClass = emptyMorphological ? VELT_INFO_OTHER : VELT_INFO_MORPHOLOGICAL;
        else if (IsWordListKind(vocSpec->kind))
            info->infoClass = VELT_INFO_WORD_LIST;
        else
            info->infoClass = VELT_INFO_OTHER;
        info->formatFlags = flags;
        info->reserved = 0;
        info->wordCount = count;
        info->langId = langId;
        // The record keeps what the storage could tell; its answer does not change the result.
        (void)storage->GetFileInfo(vocSpec->name, &info->fileInfo, vocSpec->nameW);
    }
    ReleaseAndClear(&storage);
    // The record has been filled by now even for the wrong-kind answer. The common manager relies
    // on that answer to try an empty probed file as a word list.
    return emptyMorphological ? VELT_E_WRONG_KIND : VELT_OK;
}

// ---- CVELT_VocManager --------------------------------------------------------------------------

int32_t CVELT_VocManager::OpenFlags(int32_t kind, int32_t mode) {
    // Flags depend on the mode for user dictionaries alone: kind 8 in mode 2 gives
    // VELT_VOC_OPEN_READ_WRITE, while kind 5 in mode 2 gives 0. A mode outside the three known
    // ones also gives 0.
    if (kind != VELT_VOC_KIND_USER) return 0;
    switch (mode) {
    case VELT_OPEN_READ:
        return VELT_VOC_OPEN_PRELOAD;
    case VELT_OPEN_CACHED:
        return VELT_VOC_OPEN_PRELOAD_ALIAS;
    case VELT_OPEN_CHANGE:
        return VELT_VOC_OPEN_READ_WRITE;
    default:
        return 0;
    }
}

bool CVELT_VocManager::HasRussianClass() {
    CVELT_IChar* chars = nullptr;
    // No character class counts as not Russian, so the callers fall back to the plain cache and
    // modifier instead of failing.
    const bool russian = ComponentAs(VELT_CID_CHAR, &chars) == VELT_OK && chars &&
                         chars->GetPrimaryLanguage() == kPrimaryRussian;
    ReleaseAndClear(&chars);
    return russian;
}

tagVELTErrorCode CVELT_VocManager::CreateVocCache(const tagVocSpec*, CVELT_IFactory** out,
                                                  CVELT_IUnknown*) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    // The cache asks this manager for its components (which reaches the language object) and
    // for the modifier it saves through. A Russian dictionary may be in the special Russian
    // packing, which only the Russian cache reads and writes.
    if (HasRussianClass()) return CreateFactoryVocCacheRus(nullptr, out, this, this);
    return CreateFactoryVocCache(nullptr, out, this, this);
}

tagVELTErrorCode CVELT_VocManager::CreateVocFile(const tagVocSpec* vocSpec, CVELT_IVoc** out) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (!vocSpec) return VELT_E_BAD_ARGUMENT;
    if (!NameFits(vocSpec->name)) return VELT_E_TOO_LONG;
    // No state check comes first, unlike in OpenVoc, since a dictionary about to be created need
    // not exist yet.
    return CreateCreateVoc(nullptr, out, this, vocSpec);
}

tagVELTErrorCode CVELT_VocManager::CreateModifier(const tagVocSpec* vocSpec, CVELT_IVoc** out) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (!vocSpec) return VELT_E_BAD_ARGUMENT;
    if (!NameFits(vocSpec->name)) return VELT_E_TOO_LONG;
    // The plain modifier would pack the changed blocks of a special-packed Russian file in the
    // language's packing under a header that still says special: a file of mixed packing.
    if (HasRussianClass()) return CreateModifyVocRus(nullptr, out, this, vocSpec);
    return CreateModifyVoc(nullptr, out, this, vocSpec);
}

tagVELTErrorCode CVELT_VocManager::OpenVoc(const tagVocSpec* vocSpec, CVELT_IVoc** out,
                                           int32_t mode) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (!vocSpec) return VELT_E_BAD_ARGUMENT;
    const int32_t kind = vocSpec->kind;
    if (kind != VELT_VOC_KIND_MAIN && kind != VELT_VOC_KIND_COMMON && kind != VELT_VOC_KIND_USER)
        return VELT_E_BAD_ARGUMENT;
    // The vocabulary keeps at most 259 bytes of its name.
    if (!NameFits(vocSpec->name)) return VELT_E_TOO_LONG;

    int32_t count = 0;
    // This reads and closes the file once before a factory is asked for, so a file that is not
    // found, of the wrong kind or of another language is refused early. The count itself is not
    // used; it is passed because GetVocState insists on a place for it.
    tagVELTErrorCode result = GetVocCount(vocSpec, &count, nullptr);
    // The cached vocabulary takes an empty file: words are added to it later.
    if (result == VELT_E_NOTHING_TO_DO && mode == VELT_OPEN_CACHED) result = VELT_OK;
    if (result != VELT_OK) return result;

    CVELT_IFactory* factory = nullptr;
    // The cached factory is built by this manager, because it needs the manager as its source of
    // components and modifiers. The other factories are found by id like any component.
    if (kind == VELT_VOC_KIND_USER && mode == VELT_OPEN_CACHED)
        result = CreateVocCache(nullptr, &factory, this);
    else
        result = ComponentAs(kind == VELT_VOC_KIND_USER ? VELT_CID_NEW_USER_VOC_FACTORY
                                                        : VELT_CID_NEW_VOC_FACTORY,
                             &factory);
    if (result == VELT_OK && !factory) result = VELT_E_NO_INTERFACE;
    if (result != VELT_OK) {
        ReleaseAndClear(&factory);
        return result;
    }

    // The descriptor lives on this stack frame and its name still points into the caller's
    // descriptor. A vocabulary must copy what it needs while CreateInstance runs.
    const OpenDescriptor descriptor{kind, vocSpec->storage, vocSpec->name, OpenFlags(kind, mode)};
    CVELT_IUnknown* made = nullptr;
    // Passing this manager as the outer object aggregates the vocabulary, so component questions
    // put to it can reach the manager and through it the language object.
    result = factory->CreateInstance(this, VELT_CID_VOCABULARY, &made, &descriptor);
    ReleaseAndClear(&factory);
    if (result != VELT_OK) {
        ReleaseAndClear(&made);
        return result;
    }
    if (!made) return VELT_E_NOT_AVAILABLE;
    // Every vocabulary object begins with its CVELT_IVoc interface.
    *out = static_cast<CVELT_IVoc*>(made);
    return VELT_OK;
}

tagVELTErrorCode CVELT_VocManager::GetVocState(const tagVocSpec* vocSpec, int32_t* count,
                                               uint16_t* langId, int32_t* flags) {
    if (count) *count = -1;
    if (langId) *langId = 0;
    if (flags) *flags = 0;
    // The count is the one output that must be given; language id and flags may be left out and
    // are tested before each write.
    if (!vocSpec || !count) return VELT_E_BAD_ARGUMENT;
    if (!NameFits(vocSpec->name)) return VELT_E_TOO_LONG;

    CVELT_IStorage* storage = nullptr;
    tagVELTErrorCode result = ComponentAs(vocSpec->storage, &storage);
    if (result != VELT_OK) return result;
    CVELT_IFile* file = nullptr;
    result = storage->OpenFile(vocSpec->name, &file, kStateOpenMode, nullptr);
    // The storage is needed just to open the file, and giving it up here spares every later exit
    // from releasing it.
    ReleaseAndClear(&storage);
    if (result == VELT_OK && !file) result = VELT_E_NOT_FOUND;
    if (result != VELT_OK) {
        ReleaseAndClear(&file);
        return result;
    }

    CVELT_IChar* chars = nullptr;
    // The body runs once. Each break leaves with result set and meets the common release of class
    // and file below.
    do {
        const uint32_t size = file->GetSize();
        // The failure value must be tested before the size is used, or a read error would pass for
        // a file with contents.
        if (size == kFileFailure) {
            result = VELT_E_READ_WRITE;
            break;
        }
        // Emptiness is decided before the character class is asked for, so an empty file is
        // recognised even when no class is available.
        if (size == 0) {
            *count = 0;
            result = VELT_E_NOTHING_TO_DO;
            break;
        }
        result = ComponentAs(VELT_CID_CHAR, &chars);
        if (result != VELT_OK) break;

        tagVocDescriptor descriptor = {};
        // Both the seek landing on the exact position and a full descriptor read are required. A
        // file too short for a descriptor is therefore the wrong kind, not a read error.
        if (file->Seek(static_cast<int32_t>(VELT_VOC_DESCRIPTOR_AT), 0) != VELT_VOC_DESCRIPTOR_AT ||
            !tagKeyData::ReadDescriptor(file, &descriptor)) {
            result = VELT_E_WRONG_KIND;
            break;
        }
        if (descriptor.tag[0] != 'V') {
            // A user dictionary must carry its descriptor; a section without one is still the
            // dictionary's, in its language, with the words to be counted.
            if (vocSpec->kind == VELT_VOC_KIND_USER) {
                result = VELT_E_WRONG_KIND;
            } else {
                // The count keeps the -1 set at the start, which is what makes GetVocInfo count
                // the words by enumeration.
                if (langId) *langId = chars->GetLangId();
                result = VELT_OK;
            }
            break;
        }

        uint16_t fileLangId = descriptor.langId;
        // A "V4" file with no language id is taken as 1049, that is 0x0419. Its primary part is
        // the low ten bits, 0x19 or 25, so such a file matches a Russian class and gives a
        // mismatch with a class of another known language.
        if (fileLangId == 0 && descriptor.tag[1] == '4') fileLangId = VELT_VOC_DEFAULT_LANGID;
        const uint16_t classLangId = chars->GetLangId();
        result = VELT_OK;
        // An id of 0 on either side means the language is not known, and then no mismatch is
        // reported. Only primary languages are compared, so regional variants of one language go
        // together.
        if (fileLangId != 0 && classLangId != 0 &&
            PrimaryLangId(fileLangId) != chars->GetPrimaryLanguage())
            result = VELT_E_LANGUAGE;
        *count = static_cast<int32_t>(descriptor.wordCount);
        // Language id, count and flags are delivered even on a mismatch, because GetVocInfo
        // accepts that state and copies them into its record.
        if (langId) *langId = fileLangId;
        if (flags) *flags = VELT_STATE_HAS_DESCRIPTOR;
        // A bad tag outranks a language mismatch: an outdated format is reported as such even when
        // the language differs too.
        const tagVELTErrorCode tag = CheckVocTag(&descriptor);
        if (tag != VELT_OK) result = tag;
    } while (false);

    ReleaseAndClear(&chars);
    ReleaseAndClear(&file);
    return result;
}

// ---- CVELT_DicManager --------------------------------------------------------------------------

tagVELTErrorCode CVELT_DicManager::MakeWordList(const tagVocSpec* vocSpec, CVELT_IVoc** out,
                                                int32_t mode, int32_t create) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (!vocSpec || !IsWordListKind(vocSpec->kind)) return VELT_E_BAD_ARGUMENT;
    if (!NameFits(vocSpec->name)) return VELT_E_TOO_LONG;
    // The list is aggregated into the manager, which also answers its component questions.
    CDM_Dic* list = nullptr;
    // The create argument alone separates opening from making a list; the three public methods
    // below differ just in mode and in this value. The out pointer is set after success, so a
    // failure leaves it cleared.
    const tagVELTErrorCode result = CreateDmDic(this, &list, this, vocSpec, mode, create);
    if (result != VELT_OK) return result;
    *out = list;
    return VELT_OK;
}

tagVELTErrorCode CVELT_DicManager::OpenVoc(const tagVocSpec* vocSpec, CVELT_IVoc** out,
                                           int32_t mode) {
    return MakeWordList(vocSpec, out, mode, 0);
}

tagVELTErrorCode CVELT_DicManager::CreateModifier(const tagVocSpec* vocSpec, CVELT_IVoc** out) {
    return MakeWordList(vocSpec, out, VELT_OPEN_CHANGE, 0);
}

tagVELTErrorCode CVELT_DicManager::CreateVocFile(const tagVocSpec* vocSpec, CVELT_IVoc** out) {
    return MakeWordList(vocSpec, out, VELT_OPEN_CHANGE, 1);
}

tagVELTErrorCode CVELT_DicManager::GetVocState(const tagVocSpec* vocSpec, int32_t* count,
                                               uint16_t* langId, int32_t* flags) {
    if (count) *count = -1;
    if (langId) *langId = 0;
    if (flags) *flags = 0;
    if (!vocSpec || !count) return VELT_E_BAD_ARGUMENT;
    CVELT_IVoc* list = nullptr;
    // A word list has no header that could be read by itself here, so it is opened in full for
    // reading and asked for its record. Errors of the opening, such as a wrong kind or a name that
    // is too long, become the state.
    const tagVELTErrorCode result = OpenVoc(vocSpec, &list, VELT_OPEN_READ);
    if (result != VELT_OK) {
        ReleaseAndClear(&list);
        return result;
    }
    tagVocStatInfo info = {};
    const tagVELTErrorCode told = list->GetInfo(&info);
    ReleaseAndClear(&list);
    if (told != VELT_OK) return told;
    *count = info.wordCount;
    // The id is narrowed to the 16 bits of a language id.
    if (langId) *langId = static_cast<uint16_t>(info.langId);
    if (flags) *flags = info.formatFlags;
    return VELT_OK;
}

// ---- CVELT_CommonManager -----------------------------------------------------------------------

CVELT_CommonManager::~CVELT_CommonManager() {
    ReleaseAndClear(&vocManager_);
    ReleaseAndClear(&dicManager_);
}

CIVocManager* CVELT_CommonManager::Route(const tagVocSpec* vocSpec) const {
    // A null descriptor and unknown kinds go to the vocabulary manager, whose own argument checks
    // then refuse them. That keeps the error codes the same as for a direct call.
    if (vocSpec && IsWordListKind(vocSpec->kind)) return dicManager_;
    return vocManager_;
}

tagVELTErrorCode CVELT_CommonManager::CreateVocFile(const tagVocSpec* vocSpec, CVELT_IVoc** out) {
    CIVocManager* target = Route(vocSpec);
    // The sub-managers are null until CreateCommonManager fills them in, so a manager built in
    // another way answers not available instead of calling through null.
    if (!target) return VELT_E_NOT_AVAILABLE;
    return target->CreateVocFile(vocSpec, out);
}

// The inherited body must run on the sub-manager, not on this object. CreateCommonManager gives
// the language object to the sub-managers alone, so the dictionary storage could not be found from
// here.
tagVELTErrorCode CVELT_CommonManager::RemoveVoc(const tagVocSpec* vocSpec) {
    CIVocManager* target = Route(vocSpec);
    if (!target) return VELT_E_NOT_AVAILABLE;
    return target->RemoveVoc(vocSpec);
}

tagVELTErrorCode CVELT_CommonManager::OpenVoc(const tagVocSpec* vocSpec, CVELT_IVoc** out,
                                              int32_t mode) {
    CIVocManager* target = Route(vocSpec);
    if (!target) return VELT_E_NOT_AVAILABLE;
    return target->OpenVoc(vocSpec, out, mode);
}

tagVELTErrorCode CVELT_CommonManager::CreateModifier(const tagVocSpec* vocSpec, CVELT_IVoc** out) {
    CIVocManager* target = Route(vocSpec);
    if (!target) return VELT_E_NOT_AVAILABLE;
    return target->CreateModifier(vocSpec, out);
}

tagVELTErrorCode CVELT_CommonManager::Reserved(const tagVocSpec* vocSpec) {
    CIVocManager* target = Route(vocSpec);
    if (!target) return VELT_E_NOT_AVAILABLE;
    return target->Reserved(vocSpec);
}

// Without this forwarding the inherited version would call OpenVoc on this object and build on its
// routing, but the sub-manager already has both steps in one place.
tagVELTErrorCode CVELT_CommonManager::EnumerateVoc(const tagVocSpec* vocSpec, CVELT_IEnumVoc** out,
                                                   int32_t flags, int32_t kind) {
    CIVocManager* target = Route(vocSpec);
    if (!target) return VELT_E_NOT_AVAILABLE;
    return target->EnumerateVoc(vocSpec, out, flags, kind);
}

// The inherited version would ask this object for GetVocState, which is not routed and answers not
// supported; forwarding reaches a manager that can read the file.
tagVELTErrorCode CVELT_CommonManager::GetVocCount(const tagVocSpec* vocSpec, int32_t* count,
                                                  uint16_t* langId) {
    CIVocManager* target = Route(vocSpec);
    if (!target) return VELT_E_NOT_AVAILABLE;
    return target->GetVocCount(vocSpec, count, langId);
}

tagVELTErrorCode CVELT_CommonManager::GetVocInfo(const tagVocSpec* vocSpec, tagVocStatInfo* info) {
    // Both are required up front because a probe may need the second manager after the first.
    if (!vocManager_ || !dicManager_) return VELT_E_NOT_AVAILABLE;
    if (!vocSpec || vocSpec->kind != VELT_VOC_KIND_PROBE)
        return Route(vocSpec)->GetVocInfo(vocSpec, info);
    // The probe works on a copy, so the caller's descriptor keeps its kind 0 whatever happens.
    tagVocSpec probe = *vocSpec;
    // The user kind is the strict test: a file without the vocabulary tag answers wrong kind,
    // whereas a main section would be accepted without one. An empty file also answers wrong kind
    // and so is tried as a word list.
    probe.kind = VELT_VOC_KIND_USER;
    const tagVELTErrorCode asVoc = vocManager_->GetVocInfo(&probe, info);
    // Success and errors such as file not found end the probe here. Going on after them would hide
    // the real cause behind the word-list manager's answer.
    if (asVoc != VELT_E_WRONG_KIND) return asVoc;
    probe.kind = VELT_VOC_KIND_LIST;
    // This call clears the record again before filling it, so nothing remains from the first
    // attempt.
    return dicManager_->GetVocInfo(&probe, info);
}

// ---- creators ----------------------------------------------------------------------------------

namespace {

// The class to build is deduced from the type of the out pointer. The language object is set
// before the manager is handed out, so the caller never sees one that cannot yet find its
// components.
template <class M>
tagVELTErrorCode CreateManagerOf(CVELT_IUnknown* outer, M** out, CVELT_IUnknown* language) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    M* manager = nullptr;
    const tagVELTErrorCode made = NewComponent(&manager, outer);
    if (made != VELT_OK) return made;
    manager->SetLanguageObject(language);
    *out = manager;
    return VELT_OK;
}

} // namespace

tagVELTErrorCode CreateVocManager(CVELT_IUnknown* outer, CVELT_IVocManager** out,
                                  CVELT_IUnknown* language) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    // The local has the concrete type because the template deduces its class from it, and a
    // pointer to a derived pointer does not convert to one of the interface. On failure it stays
    // null, which also clears the caller's pointer.
    CVELT_VocManager* manager = nullptr;
    const tagVELTErrorCode result = CreateManagerOf(outer, &manager, language);
    *out = manager;
    return result;
}

tagVELTErrorCode CreateDicManager(CVELT_IUnknown* outer, CVELT_IVocManager** out,
                                  CVELT_IUnknown* language) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    CVELT_DicManager* manager = nullptr;
    const tagVELTErrorCode result = CreateManagerOf(outer, &manager, language);
    *out = manager;
    return result;
}

tagVELTErrorCode CreateCommonManager(CVELT_IUnknown* outer, CVELT_IVocManager** out,
                                     CVELT_IUnknown* language) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    CVELT_CommonManager* common = nullptr;
    tagVELTErrorCode result = NewComponent(&common, outer);
    if (result != VELT_OK) return result;
    // The sub-managers are written straight into the private members, which is why this function
    // is a friend. From that moment the common manager owns them.
    result = CreateManagerOf(outer, &common->vocManager_, language);
    if (result == VELT_OK) result = CreateManagerOf(outer, &common->dicManager_, language);
    if (result != VELT_OK) {
        // Nothing else has to be undone: the destructor releases the vocabulary manager if it was
        // made before the word-list manager failed.
        ReleaseAndClear(&common);
        return result;
    }
    *out = common;
    return VELT_OK;
}
