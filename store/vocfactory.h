// The vocabulary factory, through which a language object makes the vocabularies of a
// dictionary, and the vocabulary enumerator, which delivers a vocabulary's articles block after
// block: over the whole vocabulary, over a window of blocks around a word, or as the list of
// dictionary words around a word.
//
// The enumerator copies each block as it fetches it, so lookups on the same vocabulary (which
// reuse its record buffer) may go on between two calls of Next. It shares the vocabulary's
// unpacker with every other user of the vocabulary: each call sets the unpacker to the mode the
// vocabulary's own value-area flag asks for and puts the unpacker's mode back before returning.
#pragma once

#include <cstdint>

#include "base/component.h"
#include "morph/factory.h"
#include "store/vocabulary.h"

class CVELT_IMorf;

// Flag of the enumerators: deliver only articles that are their paradigm's base variant (needs
// a morphology).
inline constexpr int32_t VELT_ENUM_BASE_VARIANTS = 0x4000;
// The only request kind the enumerators take.
inline constexpr int32_t VELT_ENUM_REQUEST_ARTICLES = 1;
// The size of Next's item record (a tagWordResult).
inline constexpr uint64_t VELT_ENUM_ITEM_SIZE = 56;

// The vocabulary enumerator interface: after the four enumerator slots, IsAtStart and IsAtEnd.
class CVELT_IEnumVoc : public CVELT_IEnum {
public:
    using CVELT_IEnum::CVELT_IEnum;

    virtual int32_t IsAtStart() = 0;
    virtual int32_t IsAtEnd() = 0;

protected:
    ~CVELT_IEnumVoc() = default;
};

// The enumerator over blocks first .. end - 1 of a vocabulary. It only moves forward: Skip,
// Reset and Clone answer 51.
class CVELT_EnumVoc : public CVELT_IEnumVoc {
public:
    // Holds the vocabulary, the unpacker and the morphology (none allowed) with a reference each.
    CVELT_EnumVoc(CVELT_IUnknown* outer, CVELT_Voc* voc, CVELT_IUnPack* unpacker, CVELT_IMorf* morf,
                  int32_t flags, int32_t kind, int16_t first, int16_t end);

    // item is a tagWordResult; *size must be exactly 56 (else 50). The next article goes to the
    // item's buffer (a _VELT_Article) with count 1 and size 56; with no room (slots 0) the
    // answer is 54 and the article is skipped over. 60 at the end (also when a block cannot be
    // read), 6 when a block cannot be copied, 2 for a damaged block (the walk goes on with the
    // next block at the following call), or the unpacker's error.
    tagVELTErrorCode Next(void* item, uint64_t* size) override;
    tagVELTErrorCode Skip(uint64_t count) override;
    tagVELTErrorCode Reset() override;
    tagVELTErrorCode Clone(CVELT_IEnum** out) override;
    // 1 before anything was delivered while the current key is 0.
    int32_t IsAtStart() override;
    // 1 without a vocabulary or when every block has been walked; otherwise reads the next
    // article into a record without room, which consumes it, and answers 1 when there was none.
    int32_t IsAtEnd() override;

    int16_t CurrentKey() const { return currentKey_; }
    int16_t EndKey() const { return endKey_; }

protected:
    // Releases the three objects and frees the block copy (the iterator frees its table).
    ~CVELT_EnumVoc();

private:
    void DropBlock();

    CVELT_Voc* voc_;
    CVELT_IUnPack* unpacker_;
    CVELT_IMorf* morf_;
    uint8_t* block_ = nullptr;
    CSegIter iter_;
    int16_t currentKey_;
    int16_t endKey_;
    int32_t flags_;
    int32_t kind_;
    int32_t notStarted_ = 1;
};

// The enumerator of a dictionary with nothing in it: Next 60, Skip, Reset and Clone 51,
// IsAtStart and IsAtEnd 1.
class CVELT_IEnumVocImpl : public CVELT_IEnumVoc {
public:
    using CVELT_IEnumVoc::CVELT_IEnumVoc;

    int32_t IsAtStart() override;
    int32_t IsAtEnd() override;

protected:
    ~CVELT_IEnumVocImpl() = default;
};

// The factory of a language's vocabularies; it holds the language object. Short-lived: the
// vocabularies it makes hold the language object themselves.
class CVELT_FactoryVoc : public CVELT_IFactory {
public:
    CVELT_FactoryVoc(CVELT_IUnknown* outer, CVELT_IUnknown* language);

    // Kinds VELT_CID_VOCABULARY to VELT_CID_USER_VOC create and open a CVELT_Voc over the
    // descriptor (CreateVocInstance; any other kind VELT_E_NO_INTERFACE): the storage is asked
    // of the language object by id when the value is below VELT_STORAGE_POINTER_FROM, else it
    // is the storage itself; a user dictionary (request kind VELT_REQ_USER_VOC) without flags
    // is preloaded (VELT_VOC_OPEN_PRELOAD); the main and common vocabularies attach the trigram
    // model. VELT_E_BAD_ARGUMENT for a missing out pointer or descriptor; otherwise the
    // vocabulary's answer.
    tagVELTErrorCode CreateInstance(CVELT_IUnknown* outer, uint64_t kind, CVELT_IUnknown** out,
                                    const OpenDescriptor* descriptor) override;

    CVELT_IUnknown* Language() const { return language_; }

protected:
    ~CVELT_FactoryVoc();

private:
    CVELT_IUnknown* language_;
};

// What a vocabulary factory opens for a descriptor, as CVELT_FactoryVoc::CreateInstance says:
// the storage (a reference the caller releases), the open flags and whether the trigram model
// is attached. Every vocabulary factory resolves a descriptor this way.
struct SVocOpenRequest {
    CVELT_IStorage* storage = nullptr;
    int32_t flags = 0;
    int32_t withTrigram = 0;
};
// 50 without a descriptor or language object; the language object's answer when it has no
// storage of that id; else 0.
tagVELTErrorCode ResolveVocOpenRequest(CVELT_IUnknown* language, const OpenDescriptor* descriptor,
                                       SVocOpenRequest* out);

// Makes a vocabulary of a factory's own kind over the resolved request and the section name.
using VocMaker = tagVELTErrorCode (*)(CVELT_IUnknown* outer, CVELT_IUnknown** out,
                                      CVELT_IUnknown* language, const SVocOpenRequest& request,
                                      const char* name);

// A language's vocabulary creator (outer, out, language, storage, name, flags, with trigram) as
// a VocMaker: the vocabulary goes out as its CVELT_IVocMorf.
template <class Voc, tagVELTErrorCode (*Create)(CVELT_IUnknown*, Voc**, CVELT_IUnknown*,
                                                CVELT_IStorage*, const char*, int32_t, int32_t)>
tagVELTErrorCode MakeVocOf(CVELT_IUnknown* outer, CVELT_IUnknown** out, CVELT_IUnknown* language,
                           const SVocOpenRequest& request, const char* name) {
    Voc* voc = nullptr;
    const tagVELTErrorCode result =
        Create(outer, &voc, language, request.storage, name, request.flags, request.withTrigram);
    *out = static_cast<CVELT_IVocMorf*>(voc);
    return result;
}

// The CreateInstance of every vocabulary factory over its language object: the out pointer
// cleared (VELT_E_BAD_ARGUMENT without one); VELT_E_NO_INTERFACE for a kind outside
// VELT_CID_VOCABULARY to VELT_CID_USER_VOC; the descriptor resolved (ResolveVocOpenRequest,
// whose error it answers); then the kinds up to `lastOwnKind` made by `own`, the others a plain
// CVELT_Voc. The vocabulary's answer.
tagVELTErrorCode CreateVocInstance(CVELT_IUnknown* language, CVELT_IUnknown* outer, uint64_t kind,
                                   CVELT_IUnknown** out, const OpenDescriptor* descriptor,
                                   uint64_t lastOwnKind, VocMaker own);

// (outer, out factory, language object): the out pointer is cleared; VELT_E_BAD_ARGUMENT
// without a language object or out pointer; VELT_E_OUT_OF_MEMORY; else VELT_OK.
tagVELTErrorCode CreateVocFactory(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                  CVELT_IUnknown* language);

// The enumerator over blocks first .. first + count - 1. The out pointer is cleared; 51 for a
// request kind other than 1; 50 for the flag 0x4000 without a morphology, and without a
// vocabulary, unpacker or out pointer; 6 out of memory; else 0.
tagVELTErrorCode CreateEnumVoc(CVELT_IUnknown* outer, CVELT_IEnumVoc** out, CVELT_Voc* voc,
                               CVELT_IUnPack* unpacker, CVELT_IMorf* morf, int32_t flags,
                               int32_t kind, int16_t first, int16_t count);

// The empty enumerator; 6 out of memory, 50 without an out pointer.
tagVELTErrorCode CreateEmptyEnumVoc(CVELT_IUnknown* outer, CVELT_IEnumVoc** out);

// The bodies of CVELT_Voc's Enumerate, EnumerateFrom and ListNeighbours.
//
// EnumerateVoc: every block, with the vocabulary's unpacker and morphology.
tagVELTErrorCode EnumerateVoc(CVELT_Voc* voc, int32_t flags, CVELT_IEnumVoc** out, int32_t kind);
// EnumerateVocFrom: a word request (kind 5, else 51) gives the blocks of the window around the
// word: e = window / 32 + 1 segments on either side of the word's segment, reaching into the
// neighbouring blocks as far as they go (32 segments to a block).
tagVELTErrorCode EnumerateVocFrom(CVELT_Voc* voc, const tagWordRequest* request, int32_t flags,
                                  CVELT_IEnumVoc** out, int32_t kind, int16_t window);
// ListVocNeighbours: up to window distinct base forms around the word (request kind 5, result
// kind 7, else 51), sorted, into the result's buffer (each followed by a zero byte, the count
// raised per word; 54 when the buffer is full, the words that fitted staying), and in
// *position the place of the word's neighbourhood in the list. 50 without a morphology.
tagVELTErrorCode ListVocNeighbours(CVELT_Voc* voc, const tagWordRequest* request,
                                   tagWordResult* result, int16_t* position, uint64_t window);

// The block window of a word: FindKey of the word (its failure answered; a negative key or
// segment counts as 0), then first .. last, inside 0 .. key count - 1 (last < first for an
// empty vocabulary).
tagVELTErrorCode VocBlockWindow(CVELT_Voc* voc, const char* word, uint64_t window, int16_t* first,
                                int16_t* last, int16_t* key, int16_t* segment);
