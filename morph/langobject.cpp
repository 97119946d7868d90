/*
 * Holds the parts of one language (character class, storages, vocabularies, morphology, packers
 * and others) and hands them out by id. InitObject makes the working storage and the character
 * class, which every opening needs. OpenFile or OpenComponents then sets the dictionary storage
 * and walks a request list; for each request OpenRequest finds the section name, makes the fitting
 * factory and fills the field. QueryInterface reads those same fields, so a part can be had only
 * after its request has been opened. ReleaseComponents empties them all except the working
 * storage.
 */
#include "morph/langobject.h"

#include <cstring>

#include "store/charclass/charclass.h"
#include "morph/trigram.h"
#include "store/container/exstorage.h"
#include "store/container/storage.h"
#include "store/vocfactory.h"

namespace {

// Primary languages with section-name fall-backs of their own.
constexpr uint16_t kPrimaryEnglish = 9;
constexpr uint16_t kPrimaryRussian = 25;

// Only "not found" counts as absent. With any other error the section is taken as present, so the
// usual name is kept and no fall-back name hides the error.
bool HasSection(CVELT_IStorage* storage, const char* name) {
    return storage->GetFileInfo(name, nullptr, nullptr) != VELT_E_NOT_FOUND;
}

// The buffer must hold VELT_SECTION_NAME_SIZE bytes. A longer text is cut to one byte less, so the
// name is always terminated.
void SetName(char* name, const char* text) {
    const size_t length = strnlen(text, VELT_SECTION_NAME_SIZE - 1);
    memcpy(name, text, length);
    name[length] = '\0';
}

// Hands out what a variable holds, with a reference for the caller.
template <class T> tagVELTErrorCode GiveField(T* field, void** out) {
    if (!field) return VELT_E_NO_INTERFACE;
    field->AddRef();
    *out = static_cast<void*>(field);
    return VELT_OK;
}

// A freshly made object goes out with the reference its creator gave it.
template <class T> tagVELTErrorCode GiveNew(tagVELTErrorCode result, T* made, void** out) {
    if (result != VELT_OK) {
        ReleaseAndClear(&made);
        return result;
    }
    // A creator may report success and still leave nothing made; the caller then gets an error and
    // not a null object with VELT_OK.
    if (!made) return VELT_E_NO_INTERFACE;
    *out = static_cast<void*>(made);
    return VELT_OK;
}

} // namespace

// VELT_OK from here means that *out is not null and carries a reference the caller must release.
// On failure whatever was handed over is released and *out is null.
tagVELTErrorCode QueryCharClass(CVELT_IUnknown* asker, CVELT_IChar** out) {
    void* found = nullptr;
    const tagVELTErrorCode result = asker->QueryInterface(VELT_CID_CHAR, &found);
    *out = static_cast<CVELT_IChar*>(found);
    if (result != VELT_OK) {
        ReleaseAndClear(out);
        return result;
    }
    return *out ? VELT_OK : VELT_E_NO_INTERFACE;
}

CVELT_Object::CVELT_Object(CVELT_IUnknown* outer) : CVELT_IObject(outer) {}

CVELT_Object::~CVELT_Object() {
    // ReleaseComponents leaves the working storage alone, because it outlives a Close, so the
    // destructor releases it separately.
    ReleaseComponents();
    ReleaseAndClear(&workingStorage_);
}

tagVELTErrorCode CVELT_Object::CreateFactoryVoc(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                                CVELT_IUnknown* source) {
    return CreateVocFactory(outer, out, source);
}

tagVELTErrorCode CVELT_Object::CreateFactoryUserVoc(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                                    CVELT_IUnknown* source) {
    return CreateVocFactory(outer, out, source);
}

tagVELTErrorCode CVELT_Object::CreateFactory3Gram(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                                  CVELT_IUnknown* source) {
    // The leading :: picks the free function. Without it the member would call itself without end;
    // the same holds for CreateFactoryClsAlt below.
    return ::CreateFactory3Gram(outer, out, source);
}

tagVELTErrorCode CVELT_Object::CreateFactoryClsAlt(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                                   CVELT_IUnknown* source) {
    return ::CreateFactoryClsAlt(outer, out, source);
}

// Has to succeed before anything is opened, since OpenComponents and OpenFile refuse to work
// without both objects. If the character class fails, the working storage already made stays held
// until the destructor.
tagVELTErrorCode CVELT_Object::InitObject(uint16_t langId) {
    tagVELTErrorCode result =
        CreateFolderStorage(nullptr, &workingStorage_, VELT_WORKING_STORAGE_MODE);
    if (result != VELT_OK) return result;
    return CreateChar(nullptr, &char_, langId);
}

// Returns the address of the field and not its content, so that QueryInterface can tell an unknown
// id (null) from a known part that is not open (the address of an empty field).
CVELT_IUnknown** CVELT_Object::FieldOf(VELT_IID id) {
    switch (id) {
    case VELT_CID_TRIGRAM:
        return &trigram_;
    case VELT_CID_FLEX:
        return &flex_;
    case VELT_CID_UNPACKER:
        return &unpacker_;
    case VELT_CID_PACKER:
        return &packer_;
    case VELT_CID_MAIN_VOC:
        return &mainVoc_;
    case VELT_CID_COMMON_VOC:
        return &commonVoc_;
    case VELT_CID_INVERSE_VOC:
        return &inverseVoc_;
    case VELT_CID_USER_VOC:
        return &userVoc_;
    case VELT_CID_CLSALT:
        return &clsAlt_;
    case VELT_CID_MORF:
        return &morf_;
    case VELT_CID_ADDINFO:
        return &addInfo_;
    default:
        return nullptr;
    }
}

tagVELTErrorCode CVELT_Object::QueryInterface(VELT_IID id, void** out) {
    tagVELTErrorCode answered;
    if (QueryAnswered(id, out, &answered)) return answered;
    switch (id) {
    case VELT_CID_OBJECT:
    case VELT_CID_LANGUAGE_OBJECT:
        return GiveSelf(static_cast<CVELT_IObject*>(this), out);
    case VELT_CID_DICTIONARY_STORAGE:
        return GiveField(dictionaryStorage_, out);
    case VELT_CID_WORKING_STORAGE:
        return GiveField(workingStorage_, out);
    case VELT_CID_CHAR:
        return GiveField(char_, out);
    // The ids of this group make a new object at each query and keep nothing, so two queries give
    // two factories. The component ids further down give the one object held.
    case VELT_CID_NEW_VOC_FACTORY: {
        CVELT_IFactory* factory = nullptr;
        const tagVELTErrorCode result = CreateFactoryVoc(nullptr, &factory, this);
        return GiveNew(result, factory, out);
    }
    case VELT_CID_NEW_USER_VOC_FACTORY: {
        CVELT_IFactory* factory = nullptr;
        const tagVELTErrorCode result = CreateFactoryUserVoc(nullptr, &factory, this);
        return GiveNew(result, factory, out);
    }
    case VELT_CID_NEW_TRIGRAM_FACTORY: {
        CVELT_IFactory* factory = nullptr;
        const tagVELTErrorCode result = CreateFactory3Gram(nullptr, &factory, this);
        return GiveNew(result, factory, out);
    }
    case VELT_CID_NEW_TEMPLATE: {
        CVELT_IUnknown* made = nullptr;
        const tagVELTErrorCode result = CreateTemplate(nullptr, &made, this);
        return GiveNew(result, made, out);
    }
    default:
        break;
    }
    CVELT_IUnknown** field = FieldOf(id);
    // An unknown id is a bad argument, while a known part that has not been opened gives
    // VELT_E_NO_INTERFACE from GiveField.
    if (!field) return VELT_E_BAD_ARGUMENT;
    return GiveField(*field, out);
}

// Picks the usual name for a kind and, for English and Russian, another one when the storage lacks
// the usual section. The name stays empty without a storage, for an unknown kind, and for the
// packing of any language but Russian.
void CVELT_Object::GetSectionName(CVELT_IStorage* storage, int32_t kind, char* name) {
    if (!name) return;
    name[0] = '\0';
    if (!storage) return;
    // Without a character class the language is 0, which matches neither special case, so the
    // usual names stand.
    const uint16_t language = char_ ? char_->GetPrimaryLanguage() : 0;
    switch (kind) {
    case VELT_REQ_TRIGRAM:
        SetName(name, "3GRAM");
        // A Russian storage without "3GRAM" gives "TRIG". The second name is not checked in turn,
        // so if it is missing too, that shows only when the section is opened.
        if (language == kPrimaryRussian && !HasSection(storage, name)) SetName(name, "TRIG");
        break;
    case VELT_REQ_MORF:
        SetName(name, "MORF");
        break;
    case VELT_REQ_FLEX:
        SetName(name, "FLEX");
        if (language == kPrimaryEnglish && !HasSection(storage, name)) SetName(name, "EFLE");
        break;
    case VELT_REQ_PACK:
        if (language == kPrimaryRussian) SetName(name, "PACK");
        break;
    case VELT_REQ_MAIN_VOC:
        SetName(name, "VOCW");
        if (language == kPrimaryRussian && !HasSection(storage, name)) SetName(name, "VOCWORD");
        // The bar joins two sections, the data before it and the keys after it, so this fall-back
        // names a vocabulary split over both.
        if (language == kPrimaryEnglish && !HasSection(storage, name)) SetName(name, "EVOC|EKEY");
        break;
    case VELT_REQ_COMMON_VOC:
        SetName(name, "COMM");
        if (language == kPrimaryRussian && !HasSection(storage, name)) SetName(name, "COMMON");
        break;
    case VELT_REQ_INVERSE_VOC:
        SetName(name, "INVE");
        // Here the test runs the other way: a present "ENGL" section extends the name, and no
        // missing section replaces it.
        if (language == kPrimaryEnglish && HasSection(storage, "ENGL")) SetName(name, "INVE|ENGL");
        break;
    case VELT_REQ_CLSALT:
        SetName(name, "CLSALT");
        break;
    case VELT_REQ_ADDINFO:
        SetName(name, "ADDINF");
        break;
    default:
        break;
    }
}

// Opens one part in three steps: settle the section name, choose the factory and the field or
// fields to fill, then create into them. A name given in the request is used as it stands, without
// the fall-backs.
tagVELTErrorCode CVELT_Object::OpenRequest(const ComponentRequest& request) {
    char name[VELT_SECTION_NAME_SIZE];
    OpenDescriptor descriptor{request.kind, request.storage, request.name, 0};
    if (!request.name) {
        CVELT_IStorage* storage = nullptr;
        if (request.storage == VELT_STORAGE_DICTIONARY) storage = dictionaryStorage_;
        if (request.storage == VELT_STORAGE_WORKING) storage = workingStorage_;
        // A storage code that is neither of the two leaves the pointer null, and the name then
        // comes out empty.
        GetSectionName(storage, request.kind, name);
        // This points into the local buffer, so the name is good only until this call returns.
        descriptor.name = name;
    }

    // Object kinds of the request, each with the field it fills.
    struct Target {
        uint64_t kind;
        CVELT_IUnknown** field;
    };
    Target targets[2] = {};
    int count = 1;
    CVELT_IFactory* factory = nullptr;
    tagVELTErrorCode made = VELT_OK;
    switch (request.kind) {
    case VELT_REQ_TRIGRAM:
        made = CreateFactory3Gram(nullptr, &factory, this);
        targets[0] = {VELT_CID_TRIGRAM, &trigram_};
        break;
    case VELT_REQ_MORF:
        made = CreateFactoryMorf(nullptr, &factory, this);
        targets[0] = {VELT_CID_MORF, &morf_};
        break;
    case VELT_REQ_FLEX:
        made = CreateFactoryFlex(nullptr, &factory, this);
        targets[0] = {VELT_CID_FLEX, &flex_};
        break;
    case VELT_REQ_PACK:
        made = CreateFactoryPack(nullptr, &factory, this);
        // One factory makes both halves from the same descriptor, the unpacker first.
        targets[0] = {VELT_CID_UNPACKER, &unpacker_};
        targets[1] = {VELT_CID_PACKER, &packer_};
        count = 2;
        break;
    case VELT_REQ_MAIN_VOC:
        made = CreateFactoryVoc(nullptr, &factory, this);
        // The main, common and inverse vocabularies are all asked for as VELT_CID_VOCABULARY; what
        // tells them apart is the field they go to and the request kind inside the descriptor.
        targets[0] = {VELT_CID_VOCABULARY, &mainVoc_};
        break;
    case VELT_REQ_COMMON_VOC:
        made = CreateFactoryVoc(nullptr, &factory, this);
        targets[0] = {VELT_CID_VOCABULARY, &commonVoc_};
        break;
    case VELT_REQ_INVERSE_VOC:
        made = CreateFactoryVoc(nullptr, &factory, this);
        targets[0] = {VELT_CID_VOCABULARY, &inverseVoc_};
        break;
    case VELT_REQ_CLSALT:
        made = CreateFactoryClsAlt(nullptr, &factory, this);
        targets[0] = {VELT_CID_CLSALT, &clsAlt_};
        break;
    // No factory exists yet at this point, so there is nothing to release, and no field is
    // changed. The same goes for the default case.
    case VELT_REQ_SKIPPED:
        return VELT_OK;
    case VELT_REQ_ADDINFO:
        made = CreateFactoryAddInf(nullptr, &factory, this);
        targets[0] = {VELT_CID_ADDINFO, &addInfo_};
        break;
    default:
        return VELT_E_BAD_ARGUMENT;
    }
    if (made != VELT_OK) {
        ReleaseAndClear(&factory);
        return made;
    }
    if (!factory) return VELT_E_NOT_AVAILABLE;

    tagVELTErrorCode result = VELT_OK;
    // The first failure ends the loop. If the packer cannot be made, the new unpacker stays in its
    // field until the next opening or release.
    for (int i = 0; i < count && result == VELT_OK; ++i) {
        // A field that still holds a component from an earlier opening gives it up here rather
        // than losing it.
        ReleaseAndClear(targets[i].field);
        result = CreateByFactory(factory, this, targets[i].kind, targets[i].field, &descriptor);
    }
    ReleaseAndClear(&factory);
    return result;
}

tagVELTErrorCode CVELT_Object::OpenComponents(CVELT_IStorage* storage,
                                              const ComponentRequest* list) {
    // Both come from InitObject. ReleaseComponents drops the character class, so after a Close
    // this check refuses to open until char_ is set again.
    if (!workingStorage_ || !char_) return VELT_E_NOT_AVAILABLE;
    if (storage != dictionaryStorage_) {
        CVELT_IStorage* old = dictionaryStorage_;
        // The new storage is stored before the old one is released, so the field never points to a
        // storage already given up. When the same storage is passed again the block is skipped and
        // the reference count stays as it is.
        dictionaryStorage_ = AddRefed(storage);
        ReleaseAndClear(&old);
    }
    if (!list) return VELT_OK;
    // The list must end with a VELT_REQ_END entry, as nothing else stops the walk. Parts are
    // opened in list order, so a part that asks this object for another finds only what earlier
    // entries, or an earlier opening, have filled.
    for (const ComponentRequest* request = list; request->kind != VELT_REQ_END; ++request) {
        const tagVELTErrorCode result = OpenRequest(*request);
        // The parts opened before the failure stay in their fields; the caller can drop them with
        // CloseComponents.
        if (result != VELT_OK) return result;
    }
    return VELT_OK;
}

// Each field is null afterwards, so the destructor can run this again after a Close without
// releasing anything twice.
void CVELT_Object::ReleaseComponents() {
    // Vocabularies first: they hold on to the packers and the morphology.
    ReleaseAndClear(&mainVoc_);
    ReleaseAndClear(&commonVoc_);
    ReleaseAndClear(&inverseVoc_);
    ReleaseAndClear(&userVoc_);
    ReleaseAndClear(&morf_);
    ReleaseAndClear(&flex_);
    ReleaseAndClear(&unpacker_);
    ReleaseAndClear(&packer_);
    ReleaseAndClear(&clsAlt_);
    ReleaseAndClear(&trigram_);
    ReleaseAndClear(&addInfo_);
    ReleaseAndClear(&char_);
    ReleaseAndClear(&dictionaryStorage_);
}

tagVELTErrorCode CVELT_Object::CloseComponents() {
    ReleaseComponents();
    return VELT_OK;
}

tagVELTErrorCode CVELT_Object::OpenFile(const char* path, const ComponentRequest* list) {
    // Checked before the file is touched.
    if (!workingStorage_ || !char_) return VELT_E_NOT_AVAILABLE;
    if (!path) return VELT_E_BAD_ARGUMENT;
    CVELT_IStorage* storage = nullptr;
    const tagVELTErrorCode opened = OpenFileStorage(path, &storage, VELT_OBJECT_CONTAINER_MODE);
    if (opened != VELT_OK) return opened;
    const tagVELTErrorCode result = OpenComponents(storage, list);
    // OpenComponents has taken a reference of its own for dictionaryStorage_, so this drops only
    // the local one and the file stays in use by the object, even when one of the requests failed.
    ReleaseAndClear(&storage);
    return result;
}

tagVELTErrorCode CVELT_Object::Close() {
    return CloseComponents();
}

tagVELTErrorCode CVELT_Object::OpenUserVocabulary(const char* path) {
    CVELT_IFactory* factory = nullptr;
    const tagVELTErrorCode made = CreateFactoryUserVoc(nullptr, &factory, this);
    if (made != VELT_OK) {
        ReleaseAndClear(&factory);
        return made;
    }
    if (!factory) return VELT_E_NOT_AVAILABLE;
    // The path takes the place of a section name and is looked for in the working storage, not in
    // the dictionary.
    const OpenDescriptor descriptor{VELT_REQ_USER_VOC, VELT_STORAGE_WORKING, path, 0};
    // The old user vocabulary is given up only once a factory is at hand: a failure before this
    // point leaves it open, a failure in the creation below leaves none.
    ReleaseAndClear(&userVoc_);
    const tagVELTErrorCode result =
        CreateByFactory(factory, this, VELT_CID_VOCABULARY, &userVoc_, &descriptor);
    ReleaseAndClear(&factory);
    return result;
}

tagVELTErrorCode CVELT_Object::CloseUserVocabulary() {
    // Touches only the user vocabulary; the dictionary and its parts stay open.
    ReleaseAndClear(&userVoc_);
    return VELT_OK;
}
