/*
 * Opens a dictionary for changes while working with the packer pair of its own vocabulary. The
 * creator makes the object and runs OpenForChanges, which opens the file, swaps the pair in and
 * only then builds the index, because BuildIndex hands the index the unpacker held at that moment.
 */
#include "store/vocmodifyrus.h"

#include "base/componentids.h"
#include "store/packing.h"

tagVELTErrorCode CVELT_ModifyVocRus::OpenForChanges(CVELT_IVocManager* vocManager,
                                                    const tagVocSpec* vocSpec) {
    tagVELTErrorCode r = OpenFile(vocManager, vocSpec);
    // Adopted before an empty vocabulary is let go: an empty special-packed file stays special.
    if (r == VELT_OK) r = AdoptVocabularyPacking();
    return r == VELT_OK ? BuildIndex() : r;
}

tagVELTErrorCode CVELT_ModifyVocRus::AdoptVocabularyPacking() {
    if (!vocabulary) return VELT_OK;
    void* found = nullptr;
    // The special answer is a success with a code of its own: it is noted, then folded into
    // VELT_OK, since the tests below take every other code for a failure.
    tagVELTErrorCode r = vocabulary->QueryInterface(VELT_CID_PACKER, &found);
    auto* vocPacker = static_cast<CVELT_IPack*>(found);
    const bool special = r == VELT_S_SPECIAL_PACKER;
    if (special) r = VELT_OK;
    if (r == VELT_OK && !vocPacker) r = VELT_E_NO_INTERFACE;
    if (r != VELT_OK) {
        ReleaseAndClear(&vocPacker);
        return r;
    }
    found = nullptr;
    r = vocabulary->QueryInterface(VELT_CID_UNPACKER, &found);
    auto* vocUnpacker = static_cast<CVELT_IUnPack*>(found);
    if (r == VELT_OK && !vocUnpacker) r = VELT_E_NO_INTERFACE;
    if (r != VELT_OK) {
        ReleaseAndClear(&vocUnpacker);
        ReleaseAndClear(&vocPacker);
        return r;
    }
    // The references obtained from QueryInterface pass to the members here, so this path does not
    // release them as the failure paths do.
    ReleaseAndClear(&packer);
    ReleaseAndClear(&unpacker);
    packer = vocPacker;
    unpacker = vocUnpacker;
    if (special) return root->SetStoreMode(VELT_VOC_PACKING_SPECIAL);
    return VELT_OK;
}

tagVELTErrorCode CreateModifyVocRus(CVELT_IUnknown* outer, CVELT_IVoc** out,
                                    CVELT_IVocManager* manager, const tagVocSpec* vocSpec) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (!manager || !vocSpec) return VELT_E_BAD_ARGUMENT;
    CVELT_ModifyVocRus* made = nullptr;
    tagVELTErrorCode r = NewComponent(&made, outer);
    if (r != VELT_OK) return r;
    r = made->OpenForChanges(manager, vocSpec);
    if (r != VELT_OK) {
        ReleaseAndClear(&made);
        return r;
    }
    *out = made;
    return VELT_OK;
}
