// The language object: the root of one opened dictionary. It owns its language's character class
// and a working storage over the file system, opens the components of a dictionary container
// through factories, and hands them out by component id. Every component it makes is aggregated
// into it, so a component finds its siblings through its own QueryInterface, and each reference
// on a component also keeps the language object alive.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/component.h"
#include "base/componentids.h"
#include "morph/factory.h"

class CVELT_IChar;
class CVELT_IStorage;

// The character class the asker reaches through its QueryInterface, with a reference: the error
// of the query (the class none), 74 when the query gave none, else 0.
tagVELTErrorCode QueryCharClass(CVELT_IUnknown* asker, CVELT_IChar** out);

// One entry of a request list; the list ends with an entry of kind 0.
struct ComponentRequest {
    int32_t kind;
    // 3 the dictionary storage, 4 the working storage (passed on in the OpenDescriptor).
    uint64_t storage;
    // Section name, or none to let the object choose it (GetSectionName).
    const char* name;
};
static_assert(offsetof(ComponentRequest, storage) == 8);
static_assert(sizeof(void*) != 8 || sizeof(ComponentRequest) == 24);

// The language object's interface.
class CVELT_IObject : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;

    virtual tagVELTErrorCode OpenComponents(CVELT_IStorage* storage,
                                            const ComponentRequest* list) = 0;
    virtual tagVELTErrorCode CloseComponents() = 0;
    virtual tagVELTErrorCode OpenFile(const char* path, const ComponentRequest* list) = 0;
    virtual tagVELTErrorCode Close() = 0;
    virtual tagVELTErrorCode OpenUserVocabulary(const char* path) = 0;
    virtual tagVELTErrorCode CloseUserVocabulary() = 0;

protected:
    ~CVELT_IObject() = default;
};

// The language-independent language object. Each language derives a class that supplies the
// creator slots.
class CVELT_Object : public CVELT_IObject {
public:
    explicit CVELT_Object(CVELT_IUnknown* outer = nullptr);

    // Ids 1 and 2 the object; the component ids hand out their field (74 when it holds none);
    // 16, 17, 18 and 21 a new object each time (the creator's error, 74 for a creator that made
    // none); any other id 50. A component goes out as the pointer its factory made (the
    // interfaces of the core begin their objects), with a reference for the caller.
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;

    // 2 without character class or working storage. Keeps the storage as the dictionary storage
    // and opens each request in order; the first failure ends the opening with its result and
    // the components opened before it stay open.
    tagVELTErrorCode OpenComponents(CVELT_IStorage* storage, const ComponentRequest* list) override;
    // Releases every component, the character class and the dictionary storage; the working
    // storage stays. Afterwards the object cannot open again (2).
    tagVELTErrorCode CloseComponents() override;
    // Opens the container (mode 0x28000) and its components.
    tagVELTErrorCode OpenFile(const char* path, const ComponentRequest* list) override;
    tagVELTErrorCode Close() override;
    // The user vocabulary (kind 11) from the user-vocabulary factory: request kind 8, storage 4,
    // the path as section name.
    tagVELTErrorCode OpenUserVocabulary(const char* path) override;
    tagVELTErrorCode CloseUserVocabulary() override;

    // Creator slots: (outer, out object, argument). The argument is the LANGID for CreateChar and
    // the language object, as source, for the others.
    virtual tagVELTErrorCode CreateChar(CVELT_IUnknown* outer, CVELT_IChar** out,
                                        uint16_t langId) = 0;
    virtual tagVELTErrorCode CreateFactoryMorf(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                               CVELT_IUnknown* source) = 0;
    virtual tagVELTErrorCode CreateFactoryFlex(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                               CVELT_IUnknown* source) = 0;
    virtual tagVELTErrorCode CreateFactoryPack(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                               CVELT_IUnknown* source) = 0;
    virtual tagVELTErrorCode CreateTemplate(CVELT_IUnknown* outer, CVELT_IUnknown** out,
                                            CVELT_IUnknown* source) = 0;
    // Both make the generic vocabulary factory over the source (CreateVocFactory: 50 without a
    // source, 6 out of memory); languages with vocabularies of their own replace them.
    virtual tagVELTErrorCode CreateFactoryVoc(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                              CVELT_IUnknown* source);
    virtual tagVELTErrorCode CreateFactoryUserVoc(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                                  CVELT_IUnknown* source);
    virtual tagVELTErrorCode CreateFactoryAddInf(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                                 CVELT_IUnknown* source) = 0;
    // The trigram factory (request kind 1, component id 18) and the class-alternatives factory
    // (request kind 12), appended after the creator slots so their order stays; they make the
    // factories of CreateFactory3Gram and CreateFactoryClsAlt.
    virtual tagVELTErrorCode CreateFactory3Gram(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                                CVELT_IUnknown* source);
    virtual tagVELTErrorCode CreateFactoryClsAlt(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                                 CVELT_IUnknown* source);

    // Run by each language creator right after construction: the working storage (a folder
    // storage without root, mode 0x8002), then the character class with the LANGID.
    tagVELTErrorCode InitObject(uint16_t langId);

    // The section name for a request kind, chosen by what the storage holds and the character
    // class's primary language; empty with no storage. `name` has room for
    // VELT_SECTION_NAME_SIZE bytes.
    void GetSectionName(CVELT_IStorage* storage, int32_t kind, char* name);

protected:
    // Releases the components as CloseComponents does, then the working storage, so an object
    // released without Close leaves nothing behind.
    ~CVELT_Object();

private:
    // The field that holds the component of an id, or none.
    CVELT_IUnknown** FieldOf(VELT_IID id);
    // Makes the request's factory and its objects.
    tagVELTErrorCode OpenRequest(const ComponentRequest& request);
    void ReleaseComponents();

    CVELT_IStorage* dictionaryStorage_ = nullptr;
    CVELT_IStorage* workingStorage_ = nullptr;
    CVELT_IChar* char_ = nullptr;
    CVELT_IUnknown* morf_ = nullptr;
    CVELT_IUnknown* flex_ = nullptr;
    CVELT_IUnknown* unpacker_ = nullptr;
    CVELT_IUnknown* packer_ = nullptr;
    CVELT_IUnknown* mainVoc_ = nullptr;
    CVELT_IUnknown* commonVoc_ = nullptr;
    CVELT_IUnknown* inverseVoc_ = nullptr;
    CVELT_IUnknown* userVoc_ = nullptr;
    CVELT_IUnknown* clsAlt_ = nullptr;
    CVELT_IUnknown* trigram_ = nullptr;
    CVELT_IUnknown* addInfo_ = nullptr;
};
