/*
 * Looks German words up in the dictionary and, when that succeeds without a reading, tries to read
 * the word as a compound. The fallback borrows the morphology and the additional information for
 * one analysis; the analyser object waits detached in spare_ between calls, so it is normally made
 * only once. The factory passes the held language object to the shared vocabulary helpers and
 * names CVELT_VocDeu as the class to make.
 */
#include "morph/lang/vocdeu.h"

#include <limits>
#include <utility>

#include "morph/analysis.h"
#include "morph/lang/addinfo.h"
#include "morph/lang/compdeu.h"
#include "morph/langobject.h"
#include "morph/morf.h"
#include "store/container/storage.h"
#include "store/vocfactory.h"

// ---- the vocabulary ----------------------------------------------------------------------------

tagVELTErrorCode CVELT_VocDeu::FindWordForms(const char* word, uint32_t flags,
                                             tagAnalysisItem* items, uint64_t* count) {
    if (!word || !count) return VELT_E_BAD_ARGUMENT;
    // The plain lookup overwrites *count with its own result, so the caller's capacity is saved
    // here for the compound analysis.
    const uint64_t capacity = *count;
    const tagVELTErrorCode result = CVELT_Voc::FindWordForms(word, flags, items, count);
    // The flag ends the recursion: a lookup that carries it never reaches the analysis below,
    // whatever it found.
    if (result != VELT_OK || *count > 0 || (flags & VELT_COMP_OWN_LOOKUP)) return result;
    auto* morphology = static_cast<CVELT_IMorf*>(Morphology());
    if (!morphology) return VELT_OK;
    // The language object answers for its morphology.
    CVELT_IAddInfo* addInfo = AddInfoOf(morphology);
    if (!addInfo) return VELT_OK;
    // The kept analyser is taken while it works, so that an analysis inside this one (none
    // now: its own lookups never analyse) would make its own.
    CVELT_CompDeu* compounds = spare_;
    spare_ = nullptr;
    tagVELTErrorCode analysed = VELT_OK;
    if (compounds)
        compounds->Attach(this, morphology, CharClass(), addInfo);
    else
        analysed = CreateCompDeu(nullptr, &compounds, this, morphology, CharClass(), addInfo);
    if (analysed == VELT_OK) {
        // Analyse counts in signed 32 bits. A capacity of 20 stays 20, while 5000000000 is cut to
        // 2147483647 instead of wrapping to a wrong or negative room.
        int32_t room = capacity > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                           ? std::numeric_limits<int32_t>::max()
                           : static_cast<int32_t>(capacity);
        analysed = compounds->Analyse(word, flags, items, &room);
        *count = static_cast<uint64_t>(room);
        compounds->Detach();
        // If spare_ is still empty the swap stores this analyser and leaves compounds null, so the
        // release below has nothing to drop. If an inner analysis has already filled spare_, this
        // analyser is the surplus one and is released.
        if (!spare_) std::swap(spare_, compounds);
    }
    ReleaseAndClear(&compounds);
    ReleaseAndClear(&addInfo);
    return analysed;
}

CVELT_VocDeu::~CVELT_VocDeu() {
    ReleaseAndClear(&spare_);
}

tagVELTErrorCode CreateVocDeu(CVELT_IUnknown* outer, CVELT_VocDeu** out, CVELT_IUnknown* language,
                              CVELT_IStorage* storage, const char* name, int32_t flags,
                              int32_t withTrigram) {
    return CreateVocOf(outer, out, language, storage, name, flags, withTrigram);
}

// ---- the factory -------------------------------------------------------------------------------

CVELT_FactoryVocDeu::CVELT_FactoryVocDeu(CVELT_IUnknown* outer, CVELT_IUnknown* language)
    : CVELT_IFactory(outer), language_(AddRefed(language)) {}

CVELT_FactoryVocDeu::~CVELT_FactoryVocDeu() {
    ReleaseAndClear(&language_);
}

tagVELTErrorCode CVELT_FactoryVocDeu::CreateInstance(CVELT_IUnknown* outer, uint64_t kind,
                                                     CVELT_IUnknown** out,
                                                     const OpenDescriptor* descriptor) {
    return CreateVocInstance(language_, outer, kind, out, descriptor, VELT_CID_MAIN_VOC,
                             MakeVocOf<CVELT_VocDeu, CreateVocDeu>);
}

tagVELTErrorCode CreateFactoryVocDeu(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                     CVELT_IUnknown* language) {
    return NewFactoryOver<CVELT_FactoryVocDeu>(outer, out, language);
}
