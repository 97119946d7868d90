// The German vocabulary and the factory through which the German language object makes its
// dictionary vocabularies. A word the dictionary has no reading for is analysed as a compound of
// dictionary words (morph/lang/compdeu.h), when the dictionary has additional information.
#pragma once

#include <cstdint>

#include "morph/factory.h"
#include "store/vocabulary.h"

struct tagAnalysisItem;
class CVELT_CompDeu;

class CVELT_VocDeu : public CVELT_Voc {
public:
    using CVELT_Voc::CVELT_Voc;

    // The plain lookup; when it answers 0 with no reading and the flags lack
    // VELT_COMP_OWN_LOOKUP, the compound readings of the word (with the caller's capacity).
    // Without additional information the plain answer stands; a failure to make the analyser or
    // of its lookups is the answer.
    tagVELTErrorCode FindWordForms(const char* word, uint32_t flags, tagAnalysisItem* items,
                                   uint64_t* count) override;

protected:
    ~CVELT_VocDeu();

private:
    // The analyser of the last analysis, detached, for the next one.
    CVELT_CompDeu* spare_ = nullptr;
};

// The vocabulary factory of the German language object; it holds the language object.
class CVELT_FactoryVocDeu : public CVELT_IFactory {
public:
    CVELT_FactoryVocDeu(CVELT_IUnknown* outer, CVELT_IUnknown* language);

    // CreateVocInstance with kinds VELT_CID_VOCABULARY and VELT_CID_MAIN_VOC a CVELT_VocDeu,
    // the others plain vocabularies.
    tagVELTErrorCode CreateInstance(CVELT_IUnknown* outer, uint64_t kind, CVELT_IUnknown** out,
                                    const OpenDescriptor* descriptor) override;

    CVELT_IUnknown* Language() const { return language_; }

protected:
    ~CVELT_FactoryVocDeu();

private:
    CVELT_IUnknown* language_;
};

// (outer, out factory, language object): the out pointer is cleared; 50 without out pointer or
// language object; 6 out of memory.
tagVELTErrorCode CreateFactoryVocDeu(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                     CVELT_IUnknown* language);

// A German vocabulary over the named section of the storage (CreateVocOf: the out pointer is
// cleared and set only on success; 50 without out pointer or language object).
tagVELTErrorCode CreateVocDeu(CVELT_IUnknown* outer, CVELT_VocDeu** out, CVELT_IUnknown* language,
                              CVELT_IStorage* storage, const char* name, int32_t flags,
                              int32_t withTrigram);
