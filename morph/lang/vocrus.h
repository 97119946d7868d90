// The Russian vocabulary and the factory through which the Russian language object makes its
// vocabularies.
//
// CVELT_VocRus is a plain vocabulary that reads the special Russian packing when its section
// asks for it: header byte 33 below 2. It then unpacks with the special unpacker made from the
// main dictionary's "PACK" section and keeps the matching packer, which it hands out under id 10
// with the success code VELT_S_SPECIAL_PACKER, so that a writer of the same file packs its
// changed blocks like the unchanged ones. Byte 33 of 2 or more keeps the language's own unpacker.
//
// It also finds a hyphenated word that is stored without its hyphen (кто-то as ктото), but only
// when the word as written found nothing: an error of the lookup (a damaged block) is never
// papered over by a second lookup.
#pragma once

#include <cstdint>

#include "morph/factory.h"
#include "store/vocabulary.h"

class CVELT_IPack;
class CVELT_IStorage;
struct tagAnalysisItem;

// Feature-mask flag of a reading found for the word without its one hyphen.
inline constexpr uint32_t VELT_ITEM_FLAG_HYPHEN_JOINED = 0x4000;

class CVELT_VocRus : public CVELT_Voc {
public:
    using CVELT_Voc::CVELT_Voc;

    // 50 without an out pointer. Id 9 the unpacker (74 without one); id 10 the special packer
    // with VELT_S_SPECIAL_PACKER when the vocabulary has one; every other id (and 10 without a
    // special packer) as the plain vocabulary answers, which asks an outer object.
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;
    // The plain lookup; when it answers 0 with no reading and the word has exactly one hyphen,
    // the word without it, each reading marked VELT_ITEM_FLAG_HYPHEN_JOINED and not
    // VELT_ITEM_FLAG_FIT. 50 without word or count.
    tagVELTErrorCode FindWordForms(const char* word, uint32_t flags, tagAnalysisItem* items,
                                   uint64_t* count) override;

    // After the open: when the section's header byte 33 is below 2, the special unpacker and
    // packer from the "PACK" section of the language object's dictionary storage replace the
    // unpacker. 50 without storage or name; the header's or the packing factory's failure.
    tagVELTErrorCode LoadSpecialPacking(CVELT_IUnknown* language, CVELT_IStorage* storage,
                                        const char* name);

    CVELT_IPack* SpecialPacker() const { return specialPacker_; }

protected:
    ~CVELT_VocRus();

private:
    CVELT_IPack* specialPacker_ = nullptr;
};

// The vocabulary factory of the Russian language object; it holds the language object.
class CVELT_FactoryVocRus : public CVELT_IFactory {
public:
    CVELT_FactoryVocRus(CVELT_IUnknown* outer, CVELT_IUnknown* language);

    // CreateVocInstance with kinds VELT_CID_VOCABULARY to VELT_CID_COMMON_VOC a CVELT_VocRus,
    // the inverse and user vocabularies plain ones.
    tagVELTErrorCode CreateInstance(CVELT_IUnknown* outer, uint64_t kind, CVELT_IUnknown** out,
                                    const OpenDescriptor* descriptor) override;

    CVELT_IUnknown* Language() const { return language_; }

protected:
    ~CVELT_FactoryVocRus();

private:
    CVELT_IUnknown* language_;
};

// (outer, out factory, language object): the out pointer is cleared; 50 without out pointer or
// language object; 6 out of memory.
tagVELTErrorCode CreateFactoryVocRus(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                     CVELT_IUnknown* language);

// A Russian vocabulary over the named section of the storage, opened with every key preloaded,
// then switched to the special packing when its header asks for it. The out pointer is cleared
// and set only on success. 50 without out pointer, language object or storage (before anything
// is opened); 6 out of memory; any failure releases the vocabulary.
tagVELTErrorCode CreateVocRus(CVELT_IUnknown* outer, CVELT_VocRus** out, CVELT_IUnknown* language,
                              CVELT_IStorage* storage, const char* name, int32_t flags,
                              int32_t withTrigram);
