/*
 * Opens a thesaurus file as a language object that answers for both morphology and up to three
 * sub-dictionaries. OpenFile has the inner Russian object open the file first, then uses a factory
 * to create each requested sub-dictionary and bind it to its nested storage. Queries go to the
 * object's own ids, then to the inner object, and last to the synonyms. Objects are shared by
 * reference count: setters add their own reference and local ones are given back on each path.
 * Parts of a sub-dictionary must be fetched before its first Release, which drops them.
 */
#include "dictionaries/articles/thesdic.h"

#include <cstring>

#include "morph/lang/vocrus.h"
#include "morph/langtable.h"
#include "store/container/storage.h"
#include "store/vocabulary.h"

namespace {

// What the inner Russian object opens of a thesaurus file: morphology, inflection, packing,
// trigram model and class alternatives, each in the file's storage under its default name.
const ComponentRequest kThesComponents[] = {
    {VELT_REQ_MORF, VELT_STORAGE_DICTIONARY, nullptr},
    {VELT_REQ_FLEX, VELT_STORAGE_DICTIONARY, nullptr},
    {VELT_REQ_PACK, VELT_STORAGE_DICTIONARY, nullptr},
    {VELT_REQ_TRIGRAM, VELT_STORAGE_DICTIONARY, nullptr},
    {VELT_REQ_CLSALT, VELT_STORAGE_DICTIONARY, nullptr},
    {VELT_REQ_END, 0, nullptr},
};

// The name of the nested storage for a sub-dictionary id. Null for any other id, which Open turns
// into VELT_E_BAD_ARGUMENT.
const char* NestedName(VELT_IID kind) {
    switch (kind) {
    case VELT_CID_SYNONYMS:
        return "SYNDIC";
    case VELT_CID_ANTONYMS:
        return "ANTDIC";
    case VELT_CID_RELATED:
        return "RELDIC";
    default:
        return nullptr;
    }
}

template <class T> tagVELTErrorCode Keep(T** field, T* object) {
    // The new reference is taken before the old one goes, so setting the object that is already
    // held cannot destroy it: its count goes up by one and back. A null object just empties the
    // field.
    if (object) object->AddRef();
    T* old = *field;
    *field = object;
    ReleaseAndClear(&old); // the replaced object is given back, so a second Open leaks nothing
    return VELT_OK;
}

} // namespace

// ---- CVELT_ThesDic ----

CVELT_ThesDic::~CVELT_ThesDic() = default;

void CVELT_ThesDic::DropParts() {
    ReleaseAndClear(&voc_);
    ReleaseAndClear(&refs_);
    ReleaseAndClear(&docs_);
    ReleaseAndClear(&titles_);
}

uint32_t CVELT_ThesDic::Release() {
    // The parts go first because the base Release may destroy the object, after which its fields
    // must not be touched.
    DropParts();
    return CVELT_IThesDic::Release();
}

tagVELTErrorCode CVELT_ThesDic::QueryInterface(VELT_IID id, void** out) {
    tagVELTErrorCode answered;
    // When this returns true the answer is complete and is passed on as it is. The switch below is
    // the sub-dictionary's own answer, which a caller gets by setting the query marker first.
    if (QueryAnswered(id, out, &answered)) return answered;
    CVELT_IUnknown* part = nullptr;
    switch (id) {
    case VELT_IID_SELF:
    case VELT_CID_SYNONYMS:
    case VELT_CID_ANTONYMS:
    case VELT_CID_RELATED:
        // The three kinds are not told apart: a sub-dictionary opened as synonyms also gives
        // itself for the antonym id.
        return GiveSelf(static_cast<CVELT_IThesDic*>(this), out);
    case VELT_CID_MAIN_VOC:
        part = voc_;
        break;
    case VELT_CID_REFS:
        part = refs_;
        break;
    case VELT_CID_DOCS:
        part = docs_;
        break;
    case VELT_CID_TITLES:
        part = titles_;
        break;
    default:
        return VELT_E_BAD_ARGUMENT;
    }
    *out = AddRefed(part);
    return VELT_OK;
}

tagVELTErrorCode CVELT_ThesDic::GetSectionInfo(VELT_IID id, FileInfoRecord* out) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    // The ids run in the order of the records: 734 gives index 0 (REFS) and 738 gives index 4
    // (XMLDESCR). Another id leaves the caller's record untouched and still returns VELT_OK.
    if (id >= VELT_CID_REFS && id <= VELT_CID_XMLDESCR) *out = records_[id - VELT_CID_REFS];
    return VELT_OK;
}

// Fills the records, files and word index from one nested storage. Once that storage is open,
// errors travel in result and do not return at once, so that the storage is released at the end.
// Parts set before a failure stay held until Release drops them.
tagVELTErrorCode CVELT_ThesDic::Open(CVELT_IUnknown* source, VELT_IID kind,
                                     CVELT_IStorage* storage) {
    const char* name = NestedName(kind);
    if (!name || !storage) return VELT_E_BAD_ARGUMENT;
    CVELT_IStorage* nested = nullptr;
    tagVELTErrorCode result = storage->OpenStorage(name, &nested, VELT_THES_STORAGE_MODE);
    if (result != VELT_OK) return result;
    FileInfoRecord own = {};
    result = storage->GetFileInfo(name, &own, nullptr);
    // Section offsets are relative to the nested storage, so its own place in the file is added to
    // each. With the storage at 1000, a section at 40 gets the offset 1040.
    const uint32_t base = own.offset;

    static const char* const kOptional[] = {"IMAGE", "XMLDESCR"};
    for (int i = 0; result == VELT_OK && i < 2; ++i) {
        FileInfoRecord record = {};
        // An absent optional section is no error: its record keeps its value, zero on a first
        // Open, and result is left alone.
        if (nested->GetFileInfo(kOptional[i], &record, nullptr) != VELT_OK) continue; // absent
        record.offset += base;
        // IMAGE and XMLDESCR take the places 3 and 4, after the three required sections.
        records_[3 + i] = record;
    }
    static const char* const kSections[] = {"REFS", "DOCS", "TITLES"};
    // The position in kSections is also the index in records_ and picks the setter below, so the
    // three must keep the same order.
    for (int i = 0; result == VELT_OK && i < 3; ++i) {
        FileInfoRecord record = {};
        result = nested->GetFileInfo(kSections[i], &record, nullptr);
        if (result != VELT_OK) break;
        record.offset += base;
        records_[i] = record;
        CVELT_IFile* file = nullptr;
        result = nested->OpenFile(kSections[i], &file, VELT_THES_FILE_MODE, nullptr);
        if (result != VELT_OK) break;
        if (i == 0) result = SetRefsFile(file);
        if (i == 1) result = SetDocsFile(file);
        if (i == 2) result = SetTitlesFile(file);
        // The setter took its own reference, so the local one goes back whether or not it
        // succeeded.
        ReleaseAndClear(&file);
    }
    if (result == VELT_OK) {
        CVELT_VocRus* voc = nullptr;
        // The word index is opened from the nested storage, while source is the object the factory
        // was made for.
        result = CreateVocRus(nullptr, &voc, source, nested, "VOCW", 0, 0);
        if (result == VELT_OK) result = SetWordIndex(voc);
        ReleaseAndClear(&voc);
    }
    ReleaseAndClear(&nested);
    return result;
}

tagVELTErrorCode CVELT_ThesDic::SetWordIndex(CVELT_IVoc* voc) {
    return Keep(&voc_, voc);
}
tagVELTErrorCode CVELT_ThesDic::SetRefsFile(CVELT_IFile* file) {
    return Keep(&refs_, file);
}
tagVELTErrorCode CVELT_ThesDic::SetDocsFile(CVELT_IFile* file) {
    return Keep(&docs_, file);
}
tagVELTErrorCode CVELT_ThesDic::SetTitlesFile(CVELT_IFile* file) {
    return Keep(&titles_, file);
}

// ---- CVELT_FactoryThesDic ----

CVELT_IUnknown* CVELT_FactoryThesDic::CreateObject(CVELT_IUnknown* outer, uint64_t kind) {
    // The range test needs the three ids to stay consecutive. Null means either a foreign kind or,
    // from the line below, no memory.
    if (kind < VELT_CID_SYNONYMS || kind > VELT_CID_RELATED) return nullptr;
    return new (std::nothrow) VeltObject<CVELT_ThesDic>(outer);
}

// Gets the storage from the factory itself and opens the sub-dictionary over it. The object must
// be one that CreateObject made, since the cast does not check its type.
tagVELTErrorCode CVELT_FactoryThesDic::Bind(uint64_t kind, CVELT_IUnknown* object) {
    void* out = nullptr;
    tagVELTErrorCode result = QueryInterface(VELT_IID_FACTORY_STORAGE, &out);
    if (result != VELT_OK) return result;
    // The query can succeed and still have no storage to give, so the pointer is tested apart from
    // the code.
    if (!out) return VELT_E_NOT_AVAILABLE;
    CVELT_IStorage* storage = static_cast<CVELT_IStorage*>(static_cast<CVELT_IUnknown*>(out));
    auto* dictionary = static_cast<CVELT_IThesDic*>(object);
    result = dictionary->Open(Source(), kind, storage);
    storage->Release();
    return result;
}

tagVELTErrorCode CreateFactoryThesDic(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                      CVELT_IUnknown* source) {
    return NewFactory<CVELT_FactoryThesDic>(outer, out, source);
}

// ---- CVELT_ObjectThes ----

CVELT_ObjectThes::~CVELT_ObjectThes() {
    // An object released without Close leaves nothing behind.
    ReleaseAndClear(&synonyms_);
    ReleaseAndClear(&antonyms_);
    ReleaseAndClear(&related_);
    // Close clears inner_, so an object already closed does not close it again here.
    if (inner_) {
        (void)inner_->Close(); // the object goes either way
        ReleaseAndClear(&inner_);
    }
}

// Returns the address of the field, not its value: QueryInterface reads through it and OpenFile
// stores the new sub-dictionary through it. Null tells the caller that the id is not a
// sub-dictionary's.
CVELT_IUnknown** CVELT_ObjectThes::FieldOf(VELT_IID id) {
    switch (id) {
    case VELT_CID_SYNONYMS:
        return &synonyms_;
    case VELT_CID_ANTONYMS:
        return &antonyms_;
    case VELT_CID_RELATED:
        return &related_;
    default:
        return nullptr;
    }
}

tagVELTErrorCode CVELT_ObjectThes::QueryInterface(VELT_IID id, void** out) {
    tagVELTErrorCode answered;
    if (QueryAnswered(id, out, &answered)) return answered;
    if (id == VELT_IID_SELF || id == VELT_CID_THES_OBJECT)
        return GiveSelf(static_cast<CVELT_IObject*>(this), out);
    if (CVELT_IUnknown** field = FieldOf(id)) {
        *out = AddRefed(*field);
        return VELT_OK;
    }
    if (!inner_) return VELT_E_NO_INTERFACE;
    tagVELTErrorCode result = inner_->QueryInterface(id, out);
    // The pointer is tested, not the code: a VELT_OK without an object also counts as no answer.
    // This is how the section ids reach the synonyms from the outside. Antonyms and related words
    // are not asked.
    if (!*out && synonyms_) {
        // The sub-dictionary's own answer: asked plainly it would ask this object again.
        SetQueryMarker(out);
        result = synonyms_->QueryInterface(id, out);
    }
    return result;
}

// The caller's list is ignored and no sub-dictionary is opened on this path; only OpenFile does
// that.
tagVELTErrorCode CVELT_ObjectThes::OpenComponents(CVELT_IStorage* storage,
                                                  const ComponentRequest*) {
    if (!inner_) return VELT_E_NO_INTERFACE;
    return inner_->OpenComponents(storage, kThesComponents);
}

tagVELTErrorCode CVELT_ObjectThes::CloseComponents() {
    if (!inner_) return VELT_E_NO_INTERFACE;
    return inner_->CloseComponents();
}

tagVELTErrorCode CVELT_ObjectThes::OpenFile(const char* path, const ComponentRequest* list) {
    if (!inner_) return VELT_E_NO_INTERFACE;
    // If a later step fails, the inner object keeps the file open, so the caller still has to
    // close or release this object.
    tagVELTErrorCode result = inner_->OpenFile(path, kThesComponents);
    if (result != VELT_OK) return result;
    CVELT_IFactory* factory = nullptr;
    result = CreateFactoryThesDic(nullptr, &factory, this);
    if (result != VELT_OK) return result;
    // A null list is allowed and opens only the inner components.
    for (const ComponentRequest* request = list; request && request->kind != VELT_REQ_END;
         ++request) {
        const OpenDescriptor descriptor = {request->kind, request->storage, request->name, 0};
        VELT_IID component = 0;
        if (request->kind == VELT_REQ_SYNONYMS) component = VELT_CID_SYNONYMS;
        if (request->kind == VELT_REQ_ANTONYMS) component = VELT_CID_ANTONYMS;
        if (request->kind == VELT_REQ_RELATED) component = VELT_CID_RELATED;
        // A kind that matched none of the three leaves component at 0. The loop is left with
        // break, not return, so that the factory is released below.
        if (component == 0) {
            result = VELT_E_BAD_ARGUMENT;
            break;
        }
        CVELT_IUnknown** field = FieldOf(component);
        ReleaseAndClear(field); // one held from an earlier opening is given back, not lost
        result = CreateByFactory(factory, this, component, field, &descriptor);
        if (result != VELT_OK) break;
    }
    ReleaseAndClear(&factory);
    return result;
}

tagVELTErrorCode CVELT_ObjectThes::Close() {
    if (!inner_) return VELT_E_NO_INTERFACE;
    // The inner object's code is kept for the caller, but everything is released even if that
    // Close fails. Afterwards inner_ is null, so a second Close or another OpenFile gives
    // VELT_E_NO_INTERFACE.
    const tagVELTErrorCode result = inner_->Close();
    ReleaseAndClear(&inner_);
    ReleaseAndClear(&synonyms_);
    ReleaseAndClear(&antonyms_);
    ReleaseAndClear(&related_);
    return result;
}

tagVELTErrorCode CVELT_ObjectThes::OpenUserVocabulary(const char* path) {
    if (!inner_) return VELT_E_NO_INTERFACE;
    return inner_->OpenUserVocabulary(path);
}

tagVELTErrorCode CVELT_ObjectThes::CloseUserVocabulary() {
    if (!inner_) return VELT_E_NO_INTERFACE;
    return inner_->CloseUserVocabulary();
}

tagVELTErrorCode CreateObjectThes(CVELT_IUnknown* outer, CVELT_ObjectThes** out, uint16_t langId) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    CVELT_ObjectThes* object = nullptr;
    if (NewComponent<CVELT_ObjectThes>(&object, outer) != VELT_OK) {
        *out = nullptr;
        return VELT_E_OUT_OF_MEMORY;
    }
    CVELT_Object* inner = nullptr;
    // Success without an object is treated as a failure too. The half-made object is then
    // released, which works because its destructor accepts a null inner_.
    if (CreateObjectRus(outer, &inner, langId) != VELT_OK || !inner) {
        object->Release();
        *out = nullptr;
        return VELT_E_OUT_OF_MEMORY;
    }
    // SetInner adds no reference: the one from CreateObjectRus passes to the object, so it must
    // not be released here.
    object->SetInner(inner);
    *out = object;
    return VELT_OK;
}
