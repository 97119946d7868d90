// The thesaurus dictionary objects: an explanatory or thesaurus dictionary file in the component
// model of the morphology core.
//
// Inside the container a nested storage "SYNDIC" (and in thesaurus files "ANTDIC" and
// "RELDIC") holds one sub-dictionary: the word index "VOCW", the headword records "REFS", the
// articles "DOCS", the headword list "TITLES", and optionally "IMAGE" and "XMLDESCR".
// CVELT_ObjectThes is the file's language object: it wraps a Russian language object (the
// morphology, inflection, packing, trigram model and class alternatives) and holds up to three
// sub-dictionaries, which CVELT_FactoryThesDic makes and CVELT_ThesDic is. The section records a
// sub-dictionary copies out carry absolute offsets in the file.
#pragma once

#include <cstdint>

#include "morph/factory.h"
#include "morph/langobject.h"
#include "store/container/file.h"

class CVELT_IVoc;
class CVELT_IStorage;

inline constexpr VELT_IID VELT_CID_THES_OBJECT = 730;
inline constexpr VELT_IID VELT_CID_SYNONYMS = 731;
inline constexpr VELT_IID VELT_CID_ANTONYMS = 732;
inline constexpr VELT_IID VELT_CID_RELATED = 733;
inline constexpr VELT_IID VELT_CID_REFS = 734;
inline constexpr VELT_IID VELT_CID_DOCS = 735;
inline constexpr VELT_IID VELT_CID_TITLES = 736;
inline constexpr VELT_IID VELT_CID_IMAGE = 737;
inline constexpr VELT_IID VELT_CID_XMLDESCR = 738;
// Request kinds of the sub-dictionaries in an OpenFile list.
inline constexpr int32_t VELT_REQ_SYNONYMS = 16;
inline constexpr int32_t VELT_REQ_ANTONYMS = 17;
inline constexpr int32_t VELT_REQ_RELATED = 18;
// Modes of the nested storage and of its section files (a container's storages are read-only
// whatever the mode asks).
inline constexpr uint32_t VELT_THES_STORAGE_MODE = 0x38002;
inline constexpr uint32_t VELT_THES_FILE_MODE = 0x28000;

// One opened sub-dictionary.
class CVELT_IThesDic : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;

    // 734 to 738: the record of REFS, DOCS, TITLES, IMAGE or XMLDESCR; any other id copies
    // nothing. 50 without a record.
    virtual tagVELTErrorCode GetSectionInfo(VELT_IID id, FileInfoRecord* out) = 0;
    virtual tagVELTErrorCode Open(CVELT_IUnknown* source, VELT_IID kind,
                                  CVELT_IStorage* storage) = 0;
    // Each keeps the object with a reference and releases the one it replaces.
    virtual tagVELTErrorCode SetWordIndex(CVELT_IVoc* voc) = 0;
    virtual tagVELTErrorCode SetRefsFile(CVELT_IFile* file) = 0;
    virtual tagVELTErrorCode SetDocsFile(CVELT_IFile* file) = 0;
    virtual tagVELTErrorCode SetTitlesFile(CVELT_IFile* file) = 0;

protected:
    ~CVELT_IThesDic() = default;
};

class CVELT_ThesDic : public CVELT_IThesDic {
public:
    explicit CVELT_ThesDic(CVELT_IUnknown* outer) : CVELT_IThesDic(outer) {}

    // Every call first drops the word index and the section files (their users hold their own
    // references), then gives back the reference.
    uint32_t Release() override;
    // 1 and 731 to 733 the object; 12 the word index, 734 to 736 the section files (0 even when
    // none is held); any other id 50.
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;
    tagVELTErrorCode GetSectionInfo(VELT_IID id, FileInfoRecord* out) override;
    // Opens the nested storage of the kind and its sections; 50 for another kind or without a
    // storage, else the storage's code for a missing storage, REFS, DOCS, TITLES or VOCW.
    tagVELTErrorCode Open(CVELT_IUnknown* source, VELT_IID kind, CVELT_IStorage* storage) override;
    tagVELTErrorCode SetWordIndex(CVELT_IVoc* voc) override;
    tagVELTErrorCode SetRefsFile(CVELT_IFile* file) override;
    tagVELTErrorCode SetDocsFile(CVELT_IFile* file) override;
    tagVELTErrorCode SetTitlesFile(CVELT_IFile* file) override;

protected:
    ~CVELT_ThesDic();

private:
    void DropParts();

    CVELT_IVoc* voc_ = nullptr;
    // REFS, DOCS, TITLES, IMAGE, XMLDESCR.
    FileInfoRecord records_[5] = {};
    CVELT_IFile* refs_ = nullptr;
    CVELT_IFile* docs_ = nullptr;
    CVELT_IFile* titles_ = nullptr;
};

// The thesaurus language object.
class CVELT_ObjectThes : public CVELT_IObject {
public:
    explicit CVELT_ObjectThes(CVELT_IUnknown* outer) : CVELT_IObject(outer) {}

    // 1 and 730 the object; 731 to 733 the held sub-dictionary (0 with none); any other id the
    // inner language object's answer, or, when it gives none, the synonym sub-dictionary's.
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;
    // The inner object's, with the thesaurus component list.
    tagVELTErrorCode OpenComponents(CVELT_IStorage* storage, const ComponentRequest* list) override;
    tagVELTErrorCode CloseComponents() override;
    // The inner object opens the file with the thesaurus component list; then each request of
    // kind 16, 17 or 18 opens its sub-dictionary (any other kind: 50). The first failure ends
    // the walk; sub-dictionaries opened before it stay held.
    tagVELTErrorCode OpenFile(const char* path, const ComponentRequest* list) override;
    // The inner object's Close; then the inner object and the sub-dictionaries are released.
    tagVELTErrorCode Close() override;
    tagVELTErrorCode OpenUserVocabulary(const char* path) override;
    tagVELTErrorCode CloseUserVocabulary() override;

    void SetInner(CVELT_Object* inner) { inner_ = inner; }

protected:
    ~CVELT_ObjectThes();

private:
    CVELT_IUnknown** FieldOf(VELT_IID id);

    CVELT_Object* inner_ = nullptr;
    CVELT_IUnknown* synonyms_ = nullptr;
    CVELT_IUnknown* antonyms_ = nullptr;
    CVELT_IUnknown* related_ = nullptr;
};

// Makes and opens the sub-dictionaries (kinds 731 to 733) for its source object.
class CVELT_FactoryThesDic : public CVELT_Factory {
public:
    using CVELT_Factory::CVELT_Factory;

    tagVELTErrorCode Load() override { return VELT_OK; }
    tagVELTErrorCode Unload() override { return VELT_OK; }
    CVELT_IUnknown* CreateObject(CVELT_IUnknown* outer, uint64_t kind) override;
    // Opens the sub-dictionary over the storage the descriptor names.
    tagVELTErrorCode Bind(uint64_t kind, CVELT_IUnknown* object) override;

protected:
    ~CVELT_FactoryThesDic() = default;
};

// The thesaurus object with its inner Russian object for the LANGID; 6 (out none) when either
// cannot be made, 50 without an out pointer.
tagVELTErrorCode CreateObjectThes(CVELT_IUnknown* outer, CVELT_ObjectThes** out, uint16_t langId);
// The factory, keeping the source with a reference; 6 out of memory.
tagVELTErrorCode CreateFactoryThesDic(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                      CVELT_IUnknown* source);
