/*
 * Walks a vocabulary's packed blocks article by article, lists the words around a given word, and
 * turns an open descriptor into a vocabulary. The enumerating calls choose a range of block keys,
 * CreateEnumVoc checks and clamps it, and Next copies one block at a time and unpacks it. The
 * neighbour list finds its blocks with VocBlockWindow, picks an anchor word in the segment found,
 * collects base forms through the enumerator and cuts a window around the anchor. The factory part
 * resolves the storage first, then passes it to a maker chosen by the requested kind.
 */
#include "store/vocfactory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/componentids.h"
#include "base/faultseam.h"
#include "base/strings.h"
#include "store/charclass/charclass.h"
#include "morph/morftables.h"
#include "store/container/storage.h"

namespace {

constexpr int32_t kUserVocRequest = 8;
// Segments counted to a block by the window.
constexpr int64_t kWindowSegments = 32;
// Larger windows than this cover every block anyway.
constexpr uint64_t kMaxWindow = 1u << 30;

// The morphology interface of the vocabulary's morphology component, with a reference; none
// when the component is not a morphology.
CVELT_IMorf* MorfOf(CVELT_Voc* voc) {
    return MorphologyOf(voc ? voc->Morphology() : nullptr);
}

// Block keys are 16-bit, so sums are made in 64 bits and held to 0..32767 here: 32760 + 100 gives
// 32767 instead of wrapping to a negative key.
int16_t ClampKey(int64_t value) {
    if (value < 0) return 0;
    if (value > INT16_MAX) return INT16_MAX;
    return static_cast<int16_t>(value);
}

// The base form (form 0) of an article, or false when it has none.
bool BaseForm(CVELT_IMorf* morf, _VELT_Article* article, char* form) {
    // The caller's buffer must have 64 bytes. A failing form text and a text that starts with a
    // dash both mean that the article has no base form; the last byte is zeroed so that the string
    // ends even when the text fills the buffer.
    form[0] = '\0';
    if (morf->GetFormText(article, 0, form, 64) != VELT_OK) return false;
    form[63] = '\0';
    return form[0] != '-';
}

} // namespace

// ---- enumerator --------------------------------------------------------------------------------

CVELT_EnumVoc::CVELT_EnumVoc(CVELT_IUnknown* outer, CVELT_Voc* voc, CVELT_IUnPack* unpacker,
                             CVELT_IMorf* morf, int32_t flags, int32_t kind, int16_t first,
                             int16_t end)
    : CVELT_IEnumVoc(outer), voc_(AddRefed(voc)), unpacker_(AddRefed(unpacker)),
      morf_(AddRefed(morf)), iter_(unpacker), currentKey_(first), endKey_(end), flags_(flags),
      kind_(kind) {}

CVELT_EnumVoc::~CVELT_EnumVoc() {
    DropBlock();
    ReleaseAndClear(&voc_);
    ReleaseAndClear(&unpacker_);
    ReleaseAndClear(&morf_);
}

void CVELT_EnumVoc::DropBlock() {
    std::free(block_);
    block_ = nullptr;
}

// The caller sets the size to VELT_ENUM_ITEM_SIZE before every call, because it is zeroed here and
// set again only when an article was found. A call yields at most one article, however many slots
// are offered.
tagVELTErrorCode CVELT_EnumVoc::Next(void* item, uint64_t* size) {
    if (!size || *size != VELT_ENUM_ITEM_SIZE || !item) return VELT_E_BAD_ARGUMENT;
    auto* record = static_cast<tagWordResult*>(item);
    *size = 0;
    record->count = 0;
    if (record->slots && !record->buffer) return VELT_E_BAD_ARGUMENT;
    if (!voc_) return VELT_E_END_OF_DATA;

    const int32_t mode = voc_->ValueMode();
    // The value mode is asked of the vocabulary on every call and set for the unpacker and the
    // iterator alike, since the unpacker is shared with the vocabulary and other walks may use it
    // between calls.
    UnpackerModeScope scope(unpacker_, mode);
    iter_.SetMode(mode);
    for (;;) {
        if (!block_) {
            if (currentKey_ >= endKey_) return VELT_E_END_OF_DATA;
            // The key moves on before the block is read, so a block that cannot be copied or begun
            // is not fetched a second time.
            const int16_t key = currentKey_++;
            const uint8_t* data = nullptr;
            uint16_t length = 0;
            if (voc_->GetKeyData(key, &data, &length) != VELT_OK || !data)
                return VELT_E_END_OF_DATA;
            // The vocabulary's 0xFF end byte comes along.
            block_ = static_cast<uint8_t*>(faultseam::Malloc(static_cast<size_t>(length) + 1));
            if (!block_) return VELT_E_OUT_OF_MEMORY;
            std::memcpy(block_, data, static_cast<size_t>(length) + 1);
            // Starts at segment 0 and runs on through the block's segments; FindAnchor passes 0 as
            // the third argument to stay within one.
            if (!iter_.Begin(block_, 0, 1, length)) {
                DropBlock();
                return VELT_E_NOT_AVAILABLE;
            }
        }
        _VELT_Article article = {};
        const tagVELTErrorCode result = iter_.Next(&article);
        // A used-up block is not the end of the walk: the loop goes on to the next key, and so
        // passes over blocks in which the base-variant filter leaves nothing.
        if (result == VELT_E_END_OF_DATA) {
            DropBlock();
            continue;
        }
        if (result != VELT_OK) {
            // The rest of a damaged block cannot be trusted; the next call goes on with the next
            // block instead of answering the same fault again.
            DropBlock();
            return result;
        }
        // CreateEnumVoc refuses this flag without a morphology, so the pointer is not tested here.
        if ((flags_ & VELT_ENUM_BASE_VARIANTS) && !morf_->IsBaseVariant(&article)) continue;
        record->count = 1;
        *size = VELT_ENUM_ITEM_SIZE;
        if (!record->slots) return VELT_E_BUFFER_TOO_SMALL;
        std::memcpy(record->buffer, &article, sizeof article);
        notStarted_ = 0;
        return VELT_OK;
    }
}

// The walk goes forward only: Skip, Reset and Clone are all refused, though Clone still clears the
// out pointer.
tagVELTErrorCode CVELT_EnumVoc::Skip(uint64_t) {
    return VELT_E_NOT_SUPPORTED;
}

tagVELTErrorCode CVELT_EnumVoc::Reset() {
    return VELT_E_NOT_SUPPORTED;
}

tagVELTErrorCode CVELT_EnumVoc::Clone(CVELT_IEnum** out) {
    if (out) *out = nullptr;
    return VELT_E_NOT_SUPPORTED;
}

// Holds only for a walk that begins at block 0 and has fetched nothing yet; a walk over a window
// that begins at block 5 answers 0 from the outset.
int32_t CVELT_EnumVoc::IsAtStart() {
    return notStarted_ && currentKey_ == 0 ? 1 : 0;
}

int32_t CVELT_EnumVoc::IsAtEnd() {
    // The block being walked may still hold articles after the last key was fetched.
    if (!voc_ || (currentKey_ >= endKey_ && !block_)) return 1;
    tagWordResult probe = {};
    uint64_t size = VELT_ENUM_ITEM_SIZE;
    return Next(&probe, &size) == VELT_E_END_OF_DATA ? 1 : 0;
}

int32_t CVELT_IEnumVocImpl::IsAtStart() {
    return 1;
}

int32_t CVELT_IEnumVocImpl::IsAtEnd() {
    return 1;
}

// The walk covers the keys from start up to, but not including, end, and the end is worked out
// from the first key as given: first -3 and count 10 cover keys 0 to 6, not 0 to 9. A negative
// count is an empty range.
tagVELTErrorCode CreateEnumVoc(CVELT_IUnknown* outer, CVELT_IEnumVoc** out, CVELT_Voc* voc,
                               CVELT_IUnPack* unpacker, CVELT_IMorf* morf, int32_t flags,
                               int32_t kind, int16_t first, int16_t count) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (kind != VELT_ENUM_REQUEST_ARTICLES) return VELT_E_NOT_SUPPORTED;
    if ((flags & VELT_ENUM_BASE_VARIANTS) && !morf) return VELT_E_BAD_ARGUMENT;
    if (!voc || !unpacker) return VELT_E_BAD_ARGUMENT;
    const int16_t start = first < 0 ? int16_t{0} : first;
    const int16_t end = ClampKey(static_cast<int64_t>(first) + (count < 0 ? 0 : count));
    CVELT_EnumVoc* enumerator = nullptr;
    const tagVELTErrorCode made = NewComponent(&enumerator, outer, voc, unpacker, morf, flags, kind,
                                               start, end < start ? start : end);
    *out = enumerator;
    return made;
}

tagVELTErrorCode CreateEmptyEnumVoc(CVELT_IUnknown* outer, CVELT_IEnumVoc** out) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    CVELT_IEnumVocImpl* enumerator = nullptr;
    const tagVELTErrorCode made = NewComponent(&enumerator, outer);
    *out = enumerator;
    return made;
}

// ---- the vocabulary's walks --------------------------------------------------------------------

tagVELTErrorCode EnumerateVoc(CVELT_Voc* voc, int32_t flags, CVELT_IEnumVoc** out, int32_t kind) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (!voc) return VELT_E_BAD_ARGUMENT;
    CVELT_IMorf* morf = MorfOf(voc);
    const tagVELTErrorCode result =
        CreateEnumVoc(nullptr, out, voc, voc->Unpacker(), morf, flags, kind, 0, voc->GetKeyCount());
    ReleaseAndClear(&morf);
    return result;
}

tagVELTErrorCode VocBlockWindow(CVELT_Voc* voc, const char* word, uint64_t window, int16_t* first,
                                int16_t* last, int16_t* key, int16_t* segment) {
    if (!voc || !word || !first || !last) return VELT_E_BAD_ARGUMENT;
    int16_t index = -1;
    int16_t seg = -1;
    int32_t exact = 0;
    const tagVELTErrorCode found = voc->FindKey(word, &index, &seg, &exact);
    if (found != VELT_OK) return found;
    if (index < 0) index = 0;
    if (seg < 0) seg = 0;
    // e is the number of segments reached on each side; window 64 gives 3. For a word in block 10,
    // segment 1, 1 - 3 is below 0 and from becomes 10 - (2 / 32 + 1) = 9, while to stays 10. In
    // segment 30, from stays 10 and 30 + 3 = 33 exceeds 32, so to becomes 10 + 33 / 32 = 11.
    const int64_t e = static_cast<int64_t>(std::min(window, kMaxWindow)) / kWindowSegments + 1;
    int64_t from = index;
    if (seg - e < 0) from = index - ((e - seg) / kWindowSegments + 1);
    int64_t to = index;
    if (seg + e > kWindowSegments) to = index + (seg + e) / kWindowSegments;
    // Without blocks lastKey is -1, so first becomes 0 and last -1; the callers read last < first
    // as a walk over no blocks.
    const int64_t lastKey = static_cast<int64_t>(voc->GetKeyCount()) - 1;
    if (from < 0) from = 0;
    if (to > lastKey) to = lastKey;
    *first = static_cast<int16_t>(from);
    *last = static_cast<int16_t>(to < -1 ? -1 : to);
    if (key) *key = index;
    if (segment) *segment = seg;
    return VELT_OK;
}

tagVELTErrorCode EnumerateVocFrom(CVELT_Voc* voc, const tagWordRequest* request, int32_t flags,
                                  CVELT_IEnumVoc** out, int32_t kind, int16_t window) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (!voc || !request) return VELT_E_BAD_ARGUMENT;
    if (request->kind != VELT_REQUEST_WORD) return VELT_E_NOT_SUPPORTED;
    if (!request->text) return VELT_E_BAD_ARGUMENT;
    int16_t first = 0;
    int16_t last = -1;
    // A negative window counts as 0, which still covers the word's own block and, when the word
    // lies in segment 0, the block before it if there is one.
    const tagVELTErrorCode placed = VocBlockWindow(voc, static_cast<const char*>(request->text),
                                                   window < 0 ? 0u : static_cast<uint64_t>(window),
                                                   &first, &last, nullptr, nullptr);
    if (placed != VELT_OK) return placed;
    CVELT_IMorf* morf = MorfOf(voc);
    const tagVELTErrorCode result =
        CreateEnumVoc(nullptr, out, voc, voc->Unpacker(), morf, flags, kind, first,
                      static_cast<int16_t>(last < first ? 0 : last - first + 1));
    ReleaseAndClear(&morf);
    return result;
}

namespace {

// The sorted word list of ListNeighbours: both words lower-cased, then the class's order.
struct NeighbourOrder {
    CVELT_IChar* chars;
    // ToLower works in place, so both words are copied first. Words that differ only in case
    // compare as equal, which lets ListVocNeighbours find its anchor in the list whatever its
    // capitals.
    int32_t Compare(const std::string& a, const std::string& b) const {
        char left[64];
        char right[64];
        CopyCut(left, a);
        CopyCut(right, b);
        chars->ToLower(left);
        chars->ToLower(right);
        return chars->CompareText(left, right);
    }
    static void CopyCut(char* dest, const std::string& text) {
        const size_t n = std::min<size_t>(text.size(), 63);
        std::memcpy(dest, text.data(), n);
        dest[n] = '\0';
    }
};

// The base form of the word's neighbourhood in its own segment: the first one after the word,
// or the segment's last one; empty when the segment has none.
tagVELTErrorCode FindAnchor(CVELT_Voc* voc, CVELT_IMorf* morf, const char* word, int16_t key,
                            int16_t segment, std::string* anchor) {
    anchor->clear();
    if (voc->GetKeyCount() <= 0) return VELT_OK;
    const uint8_t* block = nullptr;
    uint16_t length = 0;
    const tagVELTErrorCode read = voc->GetKeyData(key, &block, &length);
    if (read != VELT_OK || !block) return read == VELT_OK ? VELT_E_NOT_AVAILABLE : read;
    CVELT_IChar* chars = voc->CharClass();
    // Only the iterator's mode is set here; the caller must hold an UnpackerModeScope for the
    // unpacker, as ListVocNeighbours does.
    CSegIter iter(voc->Unpacker());
    iter.SetMode(voc->ValueMode());
    if (!iter.Begin(block, segment, 0, length)) return VELT_E_NOT_AVAILABLE;
    _VELT_Article article = {};
    for (;;) {
        const tagVELTErrorCode next = iter.Next(&article);
        if (next == VELT_E_END_OF_DATA) return VELT_OK;
        if (next != VELT_OK) return next;
        char form[64];
        if (!BaseForm(morf, &article, form)) continue;
        *anchor = form;
        // Compared over the form's length only, so a form that the word begins with does not count
        // as after it: in alphabetical order, the walk for "worker" passes "work" and stops at
        // "world". The anchor is set before the test, so the last form seen remains when none
        // follows the word.
        if (chars->CompareTextN(word, form, static_cast<int32_t>(std::strlen(form))) < 0)
            return VELT_OK;
    }
}

tagVELTErrorCode CollectNeighbours(CVELT_IEnumVoc* enumerator, CVELT_IMorf* morf,
                                   const NeighbourOrder& order, std::vector<std::string>* list) {
    std::string previous;
    bool havePrevious = false;
    for (;;) {
        _VELT_Article article = {};
        tagWordResult item = {};
        item.slots = 1;
        item.buffer = &article;
        uint64_t size = VELT_ENUM_ITEM_SIZE;
        const tagVELTErrorCode next = enumerator->Next(&item, &size);
        if (next == VELT_E_END_OF_DATA) return VELT_OK;
        if (next != VELT_OK) return next;
        char form[64];
        if (!BaseForm(morf, &article, form)) continue;
        // Articles with the same base form that follow each other give one entry. The comparison
        // is with the last form kept, not with the whole list, so an equal form met later is
        // listed again.
        if (havePrevious && order.chars->CompareText(form, previous.c_str()) == 0) continue;
        previous = form;
        havePrevious = true;
        const auto at = std::upper_bound(
            list->begin(), list->end(), previous,
            [&](const std::string& a, const std::string& b) { return order.Compare(a, b) < 0; });
        list->insert(at, previous);
    }
}

} // namespace

tagVELTErrorCode ListVocNeighbours(CVELT_Voc* voc, const tagWordRequest* request,
                                   tagWordResult* result, int16_t* position, uint64_t window) {
    if (!voc || !request || !result) return VELT_E_BAD_ARGUMENT;
    if (request->kind != VELT_REQUEST_WORD || result->kind != VELT_RESULT_STRINGS)
        return VELT_E_NOT_SUPPORTED;
    CVELT_IChar* chars = voc->CharClass();
    if (!request->text || !chars || (result->bufferSize && !result->buffer))
        return VELT_E_BAD_ARGUMENT;
    CVELT_IMorf* morf = MorfOf(voc);
    if (!morf) return VELT_E_BAD_ARGUMENT;

    char word[64];
    CopyStringTruncated(word, static_cast<const char*>(request->text), sizeof word);
    chars->ToLower(word);

    const uint64_t n = std::min(window, kMaxWindow);
    int16_t first = 0;
    int16_t last = -1;
    int16_t key = 0;
    int16_t segment = 0;
    tagVELTErrorCode status = VocBlockWindow(voc, word, n, &first, &last, &key, &segment);
    std::string anchor;
    CVELT_IEnumVoc* enumerator = nullptr;
    std::vector<std::string> list;
    const NeighbourOrder order{chars};
    if (status == VELT_OK) {
        UnpackerModeScope scope(voc->Unpacker(), voc->ValueMode());
        // The anchor string may have to allocate; the exception is turned into a status so that
        // the references are still released below.
        try {
            status = FindAnchor(voc, morf, word, key, segment, &anchor);
        } catch (const std::bad_alloc&) {
            status = VELT_E_OUT_OF_MEMORY;
        }
    }
    if (status == VELT_OK)
        status = CreateEnumVoc(nullptr, &enumerator, voc, voc->Unpacker(), morf,
                               VELT_ENUM_BASE_VARIANTS, VELT_ENUM_REQUEST_ARTICLES, first,
                               static_cast<int16_t>(last < first ? 0 : last - first + 1));
    if (status == VELT_OK) {
        try {
            status = CollectNeighbours(enumerator, morf, order, &list);
        } catch (const std::bad_alloc&) {
            status = VELT_E_OUT_OF_MEMORY;
        }
    }
    ReleaseAndClear(&enumerator);
    ReleaseAndClear(&morf);
    if (status != VELT_OK) return status;

    // The anchor's place: the first of equal words, or where it would go; when it is listed,
    // the word before it is the last one not after the written word.
    const auto at = std::lower_bound(
        list.begin(), list.end(), anchor,
        [&](const std::string& a, const std::string& b) { return order.Compare(a, b) < 0; });
    int64_t p = at - list.begin();
    if (at != list.end() && order.Compare(*at, anchor) == 0 && p > 0) --p;
    const int64_t count = static_cast<int64_t>(list.size());
    // With 10 words, the anchor at index 6 and n = 6, p has become 5, half is 3, words 2 to 7 are
    // written and the position is 3. Near the end the window is cut, not moved back: with p = 9
    // only words 6 to 9 are written.
    const int64_t half = static_cast<int64_t>(n / 2);
    const int64_t start = std::max<int64_t>(0, p - half);
    const int64_t end = std::min<int64_t>(count, start + static_cast<int64_t>(n));
    p -= start;

    char* buffer = static_cast<char*>(result->buffer);
    uint64_t used = 0;
    tagVELTErrorCode answer = VELT_OK;
    for (int64_t i = start; i < end; ++i) {
        const std::string& form = list[static_cast<size_t>(i)];
        // The test asks for one byte beyond the word and its zero: a 5-letter word needs 7 free
        // bytes and uses 6. When the room runs out, the words already written and their count
        // stay, and the position is still set.
        if (used + form.size() + 2 > result->bufferSize) {
            answer = VELT_E_BUFFER_TOO_SMALL;
            break;
        }
        std::memcpy(buffer + used, form.c_str(), form.size() + 1);
        used += form.size() + 1;
        ++result->count;
    }
    if (position) *position = static_cast<int16_t>(p);
    return answer;
}

// ---- factory -----------------------------------------------------------------------------------

tagVELTErrorCode ResolveVocOpenRequest(CVELT_IUnknown* language, const OpenDescriptor* descriptor,
                                       SVocOpenRequest* out) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = SVocOpenRequest{};
    if (!descriptor || !language) return VELT_E_BAD_ARGUMENT;
    // The storage field carries either an interface id or a pointer; values below the limit are
    // ids, which the language object is asked for. On success out->storage has a reference that
    // the caller must release.
    if (descriptor->storage < VELT_STORAGE_POINTER_FROM) {
        void* given = nullptr;
        const tagVELTErrorCode asked = language->QueryInterface(descriptor->storage, &given);
        if (asked != VELT_OK) return asked;
        out->storage = static_cast<CVELT_IStorage*>(given);
    } else {
        out->storage = AddRefed(StorageFromValue(descriptor->storage));
    }
    out->flags = descriptor->flags;
    // Only a request of kind 8 without flags gets the preload flag; flags the descriptor gives are
    // left as they are.
    if (out->flags == 0 && descriptor->kind == kUserVocRequest) out->flags = VELT_VOC_OPEN_PRELOAD;
    out->withTrigram =
        descriptor->kind == VELT_REQ_MAIN_VOC || descriptor->kind == VELT_REQ_COMMON_VOC ? 1 : 0;
    return VELT_OK;
}

CVELT_FactoryVoc::CVELT_FactoryVoc(CVELT_IUnknown* outer, CVELT_IUnknown* language)
    : CVELT_IFactory(outer), language_(AddRefed(language)) {}

CVELT_FactoryVoc::~CVELT_FactoryVoc() {
    ReleaseAndClear(&language_);
}

// The maker passed as own serves the kinds up to lastOwnKind and the plain vocabulary's maker the
// rest, so a factory can put its own class in place of the lower kinds alone.
tagVELTErrorCode CreateVocInstance(CVELT_IUnknown* language, CVELT_IUnknown* outer, uint64_t kind,
                                   CVELT_IUnknown** out, const OpenDescriptor* descriptor,
                                   uint64_t lastOwnKind, VocMaker own) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (kind < VELT_CID_VOCABULARY || kind > VELT_CID_USER_VOC) return VELT_E_NO_INTERFACE;
    SVocOpenRequest request;
    const tagVELTErrorCode resolved = ResolveVocOpenRequest(language, descriptor, &request);
    if (resolved != VELT_OK) return resolved;
    const VocMaker make = kind <= lastOwnKind ? own : MakeVocOf<CVELT_Voc, CreateVoc>;
    const tagVELTErrorCode result = make(outer, out, language, request, descriptor->name);
    // Released on success as on failure; a vocabulary that needs the storage later must hold its
    // own reference.
    ReleaseAndClear(&request.storage);
    return result;
}

tagVELTErrorCode CVELT_FactoryVoc::CreateInstance(CVELT_IUnknown* outer, uint64_t kind,
                                                  CVELT_IUnknown** out,
                                                  const OpenDescriptor* descriptor) {
    // VELT_CID_USER_VOC is the top of the accepted range, so here every accepted kind goes to the
    // same maker.
    return CreateVocInstance(language_, outer, kind, out, descriptor, VELT_CID_USER_VOC,
                             MakeVocOf<CVELT_Voc, CreateVoc>);
}

tagVELTErrorCode CreateVocFactory(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                  CVELT_IUnknown* language) {
    return NewFactoryOver<CVELT_FactoryVoc>(outer, out, language);
}
