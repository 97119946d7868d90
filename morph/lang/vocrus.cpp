/*
 * Looks Russian words up, with a second attempt for a word written with one hyphen, and switches a
 * vocabulary to the special packing when its section header asks for it. CreateVocRus ties the
 * steps together: it opens the vocabulary the common way, then lets LoadSpecialPacking read the
 * header again and replace the unpacker. The packer made along with it is kept only to be handed
 * out by QueryInterface. The factory feeds CreateVocRus to the shared creation helper.
 */
#include "morph/lang/vocrus.h"

#include <cstring>

#include "morph/analysis.h"
#include "morph/langobject.h"
#include "store/packing.h"
#include "store/packruscompact.h"
#include "store/container/storage.h"
#include "store/vocfactory.h"
#include "store/voclayout.h"

namespace {

// Header byte 33 below this asks for the special packing.
constexpr uint8_t kFirstLanguagePacking = VELT_VOC_PACKING_LANGUAGE;
constexpr char kHyphen = '-';
constexpr size_t kWordRoom = 64;

} // namespace

// ---- the vocabulary ----------------------------------------------------------------------------

CVELT_VocRus::~CVELT_VocRus() {
    ReleaseAndClear(&specialPacker_);
}

tagVELTErrorCode CVELT_VocRus::QueryInterface(VELT_IID id, void** out) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    if (id == VELT_CID_UNPACKER) {
        *out = nullptr;
        // Answered from the vocabulary's own field, so a missing unpacker is an error here and is
        // not looked for through the plain vocabulary.
        if (!unpacker_) return VELT_E_NO_INTERFACE;
        *out = AddRefed(unpacker_);
        return VELT_OK;
    }
    if (id == VELT_CID_PACKER && specialPacker_) {
        *out = AddRefed(specialPacker_);
        // A reference has been handed over with this code as well, so a caller that tests only for
        // VELT_OK would take it for a failure and never release the packer.
        return VELT_S_SPECIAL_PACKER;
    }
    return CVELT_Voc::QueryInterface(id, out);
}

tagVELTErrorCode CVELT_VocRus::FindWordForms(const char* word, uint32_t flags,
                                             tagAnalysisItem* items, uint64_t* count) {
    if (!word || !count) return VELT_E_BAD_ARGUMENT;
    const uint64_t capacity = *count;
    tagVELTErrorCode result = CVELT_Voc::FindWordForms(word, flags, items, count);
    // Only "nothing found" is retried: a damaged block or a full buffer is the answer.
    if (result != VELT_OK || *count > 0) return result;

    *count = capacity;
    const char* hyphen = std::strchr(word, kHyphen);
    // Exactly one hyphen is wanted: "ab" and "a-b-c" both end here with a count of 0, while "a-b"
    // goes on to be looked up as "ab".
    if (!hyphen || std::strchr(hyphen + 1, kHyphen)) {
        *count = 0;
        return VELT_OK;
    }
    char joined[kWordRoom];
    const size_t before = static_cast<size_t>(hyphen - word);
    // The bounded length stops counting at kWordRoom, which is already enough to fail the check
    // below.
    const size_t after = strnlen(hyphen + 1, kWordRoom);
    // One byte is needed for the terminator: parts of 30 and 33 bytes make 63 and fit, 30 and 34
    // make 64 and do not.
    if (before + after >= kWordRoom) {
        // A word this long is no dictionary word, with or without its hyphen.
        *count = 0;
        return VELT_OK;
    }
    std::memcpy(joined, word, before);
    std::memcpy(joined + before, hyphen + 1, after);
    joined[before + after] = '\0';

    result = CVELT_Voc::FindWordForms(joined, flags, items, count);
    if (result == VELT_OK || result == VELT_E_BUFFER_TOO_SMALL) {
        // With a buffer too small the count may be larger than the capacity. For a capacity of 4
        // and a count of 7 only items 0 to 3 are marked, so nothing is written past the caller's
        // array.
        const uint64_t filled = *count < capacity ? *count : capacity;
        for (uint64_t i = 0; i < filled; ++i) {
            items[i].flags |= VELT_ITEM_FLAG_HYPHEN_JOINED;
            items[i].flags &= ~VELT_ITEM_FLAG_FIT;
        }
    }
    return result;
}

tagVELTErrorCode CVELT_VocRus::LoadSpecialPacking(CVELT_IUnknown* language, CVELT_IStorage* storage,
                                                  const char* name) {
    if (!storage || !name) return VELT_E_BAD_ARGUMENT;
    // Of two sections ("data|keys") the header is the data section's, as the open reads it.
    char dataName[VELT_SECTION_NAME_SIZE];
    const char* bar = std::strchr(name, '|');
    // For "data|keys" the length is 4, the part before the bar. Without a bar the scan is bounded,
    // and a name that fills the whole buffer is refused below because its terminator would not
    // fit.
    const size_t length = bar ? static_cast<size_t>(bar - name) : strnlen(name, sizeof dataName);
    if (length >= sizeof dataName) return VELT_E_TOO_LONG;
    std::memcpy(dataName, name, length);
    dataName[length] = '\0';

    uint8_t header[VELT_VOC_HEADER_SIZE];
    tagVELTErrorCode result = ReadSectionHeader(storage, dataName, header);
    if (result != VELT_OK) return result;
    if (header[VELT_VOC_PACKING_MODE_AT] >= kFirstLanguagePacking) return VELT_OK;

    ForgetLookups();
    // From here on a failure does not bring the old unpacker back; CreateVocRus answers it by
    // releasing the whole vocabulary.
    ReleaseAndClear(&unpacker_);
    ReleaseAndClear(&specialPacker_);
    CVELT_IFactory* factory = nullptr;
    result = CreateFactoryPackRusSpec(nullptr, &factory, language);
    // Success without an object is turned into an error, here and after both creations below, so
    // that no null pointer is used or stored as a result.
    if (result == VELT_OK && !factory) result = VELT_E_NOT_AVAILABLE;
    if (result == VELT_OK) {
        // The "PACK" section always lies in the main dictionary, also for a user dictionary.
        const OpenDescriptor descriptor{VELT_REQ_PACK, VELT_STORAGE_DICTIONARY, "PACK", 0};
        CVELT_IUnknown* made = nullptr;
        result = factory->CreateInstance(nullptr, VELT_CID_UNPACKER, &made, &descriptor);
        if (result == VELT_OK && !made) result = VELT_E_NO_INTERFACE;
        if (result == VELT_OK) {
            unpacker_ = static_cast<CVELT_IUnPack*>(made);
            // The reference now belongs to unpacker_. Without this reset, a failure while making
            // the packer could release the unpacker through made as well.
            made = nullptr;
            result = factory->CreateInstance(nullptr, VELT_CID_PACKER, &made, &descriptor);
            if (result == VELT_OK && !made) result = VELT_E_NO_INTERFACE;
            if (result == VELT_OK) specialPacker_ = static_cast<CVELT_IPack*>(made);
        }
        // On success made still points to the packer, whose reference specialPacker_ has taken
        // over, so it is released only on failure.
        if (result != VELT_OK) ReleaseAndClear(&made);
    }
    ReleaseAndClear(&factory);
    return result;
}

tagVELTErrorCode CreateVocRus(CVELT_IUnknown* outer, CVELT_VocRus** out, CVELT_IUnknown* language,
                              CVELT_IStorage* storage, const char* name, int32_t flags,
                              int32_t withTrigram) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    // Without a storage the plain open would take the name for a file of the working folder.
    if (!language || !storage) return VELT_E_BAD_ARGUMENT;
    CVELT_VocRus* voc = nullptr;
    tagVELTErrorCode result = CreateVocOf(outer, &voc, language, storage, name,
                                          flags | VELT_VOC_OPEN_PRELOAD, withTrigram);
    if (result != VELT_OK) return result;
    // This has to follow the open, since it replaces the unpacker the open has set up.
    result = voc->LoadSpecialPacking(language, storage, name);
    if (result != VELT_OK) {
        ReleaseAndClear(&voc);
        return result;
    }
    *out = voc;
    return VELT_OK;
}

// ---- the factory -------------------------------------------------------------------------------

CVELT_FactoryVocRus::CVELT_FactoryVocRus(CVELT_IUnknown* outer, CVELT_IUnknown* language)
    : CVELT_IFactory(outer), language_(AddRefed(language)) {}

CVELT_FactoryVocRus::~CVELT_FactoryVocRus() {
    ReleaseAndClear(&language_);
}

tagVELTErrorCode CVELT_FactoryVocRus::CreateInstance(CVELT_IUnknown* outer, uint64_t kind,
                                                     CVELT_IUnknown** out,
                                                     const OpenDescriptor* descriptor) {
    // The last kind given here is the common vocabulary, where the German factory gives the main
    // one, so common vocabularies are Russian ones too.
    return CreateVocInstance(language_, outer, kind, out, descriptor, VELT_CID_COMMON_VOC,
                             MakeVocOf<CVELT_VocRus, CreateVocRus>);
}

tagVELTErrorCode CreateFactoryVocRus(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                     CVELT_IUnknown* language) {
    return NewFactoryOver<CVELT_FactoryVocRus>(outer, out, language);
}
