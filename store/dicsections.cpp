/*
 * Probes a container for a section and builds the pair of vocabularies from two of its sections.
 * Objects come back through reference-counted out pointers, and the probe drops at once what it
 * opened. The opener gets a factory from the language object, describes each section to it in an
 * OpenDescriptor, and passes on the pair only when both were made.
 */
#include "store/dicsections.h"

#include "base/componentids.h"
#include "morph/factory.h"
#include "store/container/storage.h"
#include "store/vocabulary.h"

bool HasSection(CVELT_IStorage* storage, const char* name) {
    if (!storage || !name || !name[0]) return false;
    CVELT_IFile* file = nullptr;
    const bool asFile =
        storage->OpenFile(name, &file, VELT_OBJECT_CONTAINER_MODE, nullptr) == VELT_OK;
    ReleaseAndClear(&file);
    if (asFile) return true;
    // Reached when the section does not open as a file; any error of this second open counts as
    // absence.
    CVELT_IStorage* nested = nullptr;
    const bool asStorage =
        storage->OpenStorage(name, &nested, VELT_OBJECT_CONTAINER_MODE) == VELT_OK;
    ReleaseAndClear(&nested);
    return asStorage;
}

tagVELTErrorCode OpenDictionaryVocabularies(CVELT_IUnknown* language, CVELT_IStorage* storage,
                                            int32_t flags, CVELT_IVoc* vocs[2]) {
    if (!vocs) return VELT_E_BAD_ARGUMENT;
    vocs[0] = vocs[1] = nullptr;
    if (!language || !storage) return VELT_E_BAD_ARGUMENT;
    const struct {
        int32_t kind;
        VELT_IID component;
        const char* section;
    } sections[2] = {{VELT_REQ_MAIN_VOC, VELT_CID_MAIN_VOC, "VOCW"},
                     {VELT_REQ_COMMON_VOC, VELT_CID_COMMON_VOC, "COMM"}};
    tagVELTErrorCode result = VELT_OK;
    for (int i = 0; i < 2 && result == VELT_OK; ++i) {
        void* given = nullptr;
        result = language->QueryInterface(VELT_CID_NEW_VOC_FACTORY, &given);
        CVELT_IFactory* factory = static_cast<CVELT_IFactory*>(given);
        // CreateByFactory needs a factory to work with, so success without an object becomes an
        // error before the call.
        if (result == VELT_OK && !factory) result = VELT_E_NO_INTERFACE;
        if (result == VELT_OK) {
            const OpenDescriptor descriptor = {sections[i].kind, StorageValue(storage),
                                               sections[i].section, flags};
            CVELT_IUnknown* made = nullptr;
            result = CreateByFactory(factory, nullptr, sections[i].component, &made, &descriptor);
            vocs[i] = static_cast<CVELT_IVoc*>(made);
            if (result == VELT_OK && !vocs[i]) result = VELT_E_NO_INTERFACE;
        }
        ReleaseAndClear(&factory);
    }
    // When the second vocabulary fails, the first already stands in vocs[0] and has to be released
    // here.
    if (result != VELT_OK) {
        ReleaseAndClear(&vocs[0]);
        ReleaseAndClear(&vocs[1]);
    }
    return result;
}
