// The modifier of a Russian user dictionary (every character class of primary language 25). It
// changes the file as CVELT_ModifyVoc does, but packs with the packers of the vocabulary that
// reads the file: a file in the special Russian packing (header byte 33 below 2) has its changed
// blocks packed by the special packer and is written back with header byte 33 = 0, so that its
// untouched blocks, copied as they are, and its changed ones are read alike. The plain modifier
// would write the changed blocks in the language's packing under the same header.
#pragma once

#include "store/vocmodify.h"

class CVELT_ModifyVocRus : public CVELT_ModifyVoc {
public:
    using CVELT_ModifyVoc::CVELT_ModifyVoc;

    // As CVELT_ModifyVoc's, with the vocabulary's packing adopted before the word index is
    // built.
    tagVELTErrorCode OpenForChanges(CVELT_IVocManager* manager, const tagVocSpec* vocSpec);

    // 0 without an opened vocabulary. Asks it for its packer (10): VELT_S_SPECIAL_PACKER marks
    // the special packing (the file is then written with header byte 33 = 0); 74 when it hands
    // out none; another failure is answered. Then its unpacker (9): the pair replaces the held
    // packer and unpacker; a failure to give the unpacker is answered and nothing changes.
    tagVELTErrorCode AdoptVocabularyPacking();

    // Whether the file is written in the special Russian packing.
    bool SpecialPacking() const { return root && root->packingMode == VELT_VOC_PACKING_SPECIAL; }

protected:
    ~CVELT_ModifyVocRus() = default;
};

// (outer, out, manager, descriptor): the out pointer is cleared first and set only on success;
// a failure releases the half-made modifier. 50 without an out pointer, manager or descriptor,
// 6 out of memory.
tagVELTErrorCode CreateModifyVocRus(CVELT_IUnknown* outer, CVELT_IVoc** out,
                                    CVELT_IVocManager* manager, const tagVocSpec* vocSpec);
