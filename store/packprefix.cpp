/*
 * Wraps another unpacker, packer and packing factory so that a word's prefix travels inside the
 * packed word as a marker letter. On the way in, Put turns the prefix fields into a marker and
 * hands a marked copy to the inner packer; on the way out, Next and DecodeKey let the inner
 * unpacker decode and then turn the marker back into prefix fields. The block format and the
 * cursor remain the inner object's business, so Begin, SetValueArea and the mode are passed on.
 * Each wrapper holds one reference to its inner object, and the factory builds the inner object
 * first and wraps it.
 */
#include "store/packprefix.h"

#include <cstring>

#include "base/componentids.h"

namespace {

// Letters of a word and of the prefix field.
constexpr int32_t kMaxWord = 63;
constexpr int32_t kMaxPrefix = 31;

// The smaller of the stored length and the text's own length, so a length field that runs past the
// terminator is not believed: length 9 with the text "auf" gives 3.
int32_t WordLengthOf(const _VELT_Article& article) {
    const int32_t text = static_cast<int32_t>(strnlen(article.word, kMaxWord));
    return article.wordLength < text ? article.wordLength : text;
}

// Copies at most 31 letters and stores the shortened length with them. The field is cleared first,
// so the bytes after the copied letters are 0.
void SetPrefix(_VELT_Article* article, const char* text, int32_t length, int16_t kept) {
    const int32_t n = length < kMaxPrefix ? length : kMaxPrefix;
    std::memset(article->prefix, 0, sizeof article->prefix);
    std::memcpy(article->prefix, text, static_cast<size_t>(n));
    article->prefixLength = static_cast<uint8_t>(n);
    article->prefixKept = kept;
}

} // namespace

// A word without a marker is left untouched, prefix fields included. '>' is looked for first, so a
// '<' in the same word then stays an ordinary letter.
int SplitPrefixMarker(_VELT_Article* article) {
    if (!article) return 1;
    const int32_t length = WordLengthOf(*article);
    char* word = article->word;
    char* marker = static_cast<char*>(std::memchr(word, '>', static_cast<size_t>(length)));
    if (marker) {
        const int32_t i = static_cast<int32_t>(marker - word);
        // Kept prefix: the letters before '>' go into the prefix field and also stay in the word.
        // "ver>stehen" gives the word "verstehen", length 9, with prefix "ver".
        SetPrefix(article, word, i, 1);
        std::memmove(marker, marker + 1, static_cast<size_t>(length - i - 1));
        // Closing the gap leaves the last letter standing twice; clearing from the new end removes
        // the copy.
        std::memset(word + length - 1, 0, sizeof article->word - static_cast<size_t>(length - 1));
        article->wordLength = static_cast<uint8_t>(length - 1);
        return 1;
    }
    marker = static_cast<char*>(std::memchr(word, '<', static_cast<size_t>(length)));
    if (!marker) return 1;
    const int32_t i = static_cast<int32_t>(marker - word);
    // Separate prefix: "stehen<auf" gives the word "stehen" and prefix "auf". The prefix must be
    // copied before the next step, which wipes the marker and everything after it.
    SetPrefix(article, marker + 1, length - i - 1, 0);
    std::memset(marker, 0, sizeof article->word - static_cast<size_t>(i));
    article->wordLength = static_cast<uint8_t>(i);
    return 1;
}

// The reverse of SplitPrefixMarker. Both length checks come before the first write, so an article
// answered with 0 is unchanged.
int JoinPrefixMarker(_VELT_Article* article) {
    if (!article) return 0;
    const int32_t length = WordLengthOf(*article);
    const int32_t prefix =
        static_cast<int32_t>(strnlen(article->prefix, kMaxPrefix)) < article->prefixLength
            ? static_cast<int32_t>(strnlen(article->prefix, kMaxPrefix))
            : article->prefixLength;
    char* word = article->word;
    if (article->prefixKept) {
        // The marker adds one letter, so the word may have 62 at most. Only the prefix's length is
        // used here, since its letters are taken to be the first ones of the word; "verstehen"
        // with length 3 becomes "ver>stehen".
        if (length > kMaxWord - 1 || prefix > length) return 0;
        std::memmove(word + prefix + 1, word + prefix, static_cast<size_t>(length - prefix));
        word[prefix] = '>';
        word[length + 1] = '\0';
        article->wordLength = static_cast<uint8_t>(length + 1);
    } else {
        // Word, marker and prefix together must fit into 63 letters, which puts the terminator at
        // index 63 at the latest.
        if (length + prefix > kMaxWord - 1) return 0;
        word[length] = '<';
        std::memcpy(word + length + 1, article->prefix, static_cast<size_t>(prefix));
        word[length + 1 + prefix] = '\0';
        article->wordLength = static_cast<uint8_t>(length + 1 + prefix);
    }
    // The marker now carries the prefix, so the fields are emptied.
    std::memset(article->prefix, 0, sizeof article->prefix);
    article->prefixLength = 0;
    article->prefixKept = 0;
    return 1;
}

// ---- unpacker ----

CVELT_UnPackPrefix::CVELT_UnPackPrefix(CVELT_IUnknown* outer, CVELT_IUnPack* inner)
    : CVELT_UnPack(outer), inner_(AddRefed(inner)) {}

CVELT_UnPackPrefix::~CVELT_UnPackPrefix() {
    ReleaseAndClear(&inner_);
}

tagVELTErrorCode CVELT_UnPackPrefix::Begin(tagPackCursor* cursor, const uint8_t* block,
                                           uint16_t length) {
    return inner_->Begin(cursor, block, length);
}

tagVELTErrorCode CVELT_UnPackPrefix::SetValueArea(tagPackCursor* cursor, const uint8_t* area,
                                                  uint16_t length) {
    return inner_->SetValueArea(cursor, area, length);
}

tagVELTErrorCode CVELT_UnPackPrefix::Next(tagPackCursor* cursor, _VELT_Article* article) {
    const tagVELTErrorCode result = inner_->Next(cursor, article);
    // Only a delivered entry is split; on an error or at the block's end the article stays as the
    // inner unpacker left it.
    if (result == VELT_OK) (void)SplitPrefixMarker(article); // always 1
    return result;
}

int32_t CVELT_UnPackPrefix::DecodeKey(const uint8_t* bytes, _VELT_Article* article) {
    if (!inner_->DecodeKey(bytes, article)) return 0;
    (void)SplitPrefixMarker(article); // always 1
    return 1;
}

tagVELTErrorCode CVELT_UnPackPrefix::SetMode(int32_t mode) {
    // The mode is kept here too because Mode() reads this copy, while GetMode asks the inner
    // object.
    mode_ = mode;
    return inner_->SetMode(mode);
}

tagVELTErrorCode CVELT_UnPackPrefix::GetMode(int32_t* mode) {
    if (!mode) return VELT_E_BAD_ARGUMENT;
    return inner_->GetMode(mode);
}

// ---- packer ----

CVELT_PackPrefix::CVELT_PackPrefix(CVELT_IUnknown* outer, CVELT_IPack* inner)
    : CVELT_Pack(outer), inner_(AddRefed(inner)) {}

CVELT_PackPrefix::~CVELT_PackPrefix() {
    ReleaseAndClear(&inner_);
}

tagVELTErrorCode CVELT_PackPrefix::Begin(tagPackCursor* cursor, uint8_t* block, uint16_t size) {
    return inner_->Begin(cursor, block, size);
}

tagVELTErrorCode CVELT_PackPrefix::SetValueArea(tagPackCursor* cursor, uint8_t* area,
                                                uint16_t capacity, int16_t wordCount) {
    return inner_->SetValueArea(cursor, area, capacity, wordCount);
}

tagVELTErrorCode CVELT_PackPrefix::Put(tagPackCursor* cursor, _VELT_Article* article) {
    if (!cursor || !article) return VELT_E_BAD_ARGUMENT;
    if (article->prefixLength == 0) return inner_->Put(cursor, article);
    // The marker goes into a copy, so the caller's word and prefix fields survive. The inner
    // packer must be able to code '<' and '>' as letters; one that cannot, such as the Russian
    // variant, refuses the article.
    _VELT_Article marked = *article;
    if (!JoinPrefixMarker(&marked)) return VELT_E_TOO_LONG;
    const tagVELTErrorCode result = inner_->Put(cursor, &marked);
    // The inner packer clears the class positions after the count; the caller sees the same.
    std::memcpy(article->classes, marked.classes, sizeof article->classes);
    return result;
}

tagVELTErrorCode CVELT_PackPrefix::SetMode(int32_t mode) {
    mode_ = mode;
    return inner_->SetMode(mode);
}

tagVELTErrorCode CVELT_PackPrefix::GetMode(int32_t* mode) {
    if (!mode) return VELT_E_BAD_ARGUMENT;
    return inner_->GetMode(mode);
}

// ---- factory ----

CVELT_FactoryPackPrefix::CVELT_FactoryPackPrefix(CVELT_IUnknown* outer, CVELT_IFactory* inner)
    : CVELT_IFactory(outer), inner_(AddRefed(inner)) {}

CVELT_FactoryPackPrefix::~CVELT_FactoryPackPrefix() {
    ReleaseAndClear(&inner_);
}

tagVELTErrorCode CVELT_FactoryPackPrefix::CreateInstance(CVELT_IUnknown* outer, uint64_t kind,
                                                         CVELT_IUnknown** out,
                                                         const OpenDescriptor* descriptor) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (kind != VELT_CID_UNPACKER && kind != VELT_CID_PACKER) return VELT_E_NO_INTERFACE;
    if (!inner_) return VELT_E_NOT_AVAILABLE;
    CVELT_IUnknown* made = nullptr;
    // The inner object is made without an outer, which goes to the wrapper alone.
    const tagVELTErrorCode result = inner_->CreateInstance(nullptr, kind, &made, descriptor);
    if (result != VELT_OK) return result;
    if (!made) return VELT_E_NOT_AVAILABLE;
    tagVELTErrorCode wrapped;
    if (kind == VELT_CID_UNPACKER) {
        CVELT_IUnPack* unpacker = nullptr;
        // The cast relies on the inner factory answering kind 9 with an unpacker, as kind 10 below
        // with a packer.
        wrapped = CreateUnPackPrefix(outer, &unpacker, static_cast<CVELT_IUnPack*>(made));
        *out = unpacker;
    } else {
        CVELT_IPack* packer = nullptr;
        wrapped = CreatePackPrefix(outer, &packer, static_cast<CVELT_IPack*>(made));
        *out = packer;
    }
    // The wrapper keeps its own reference to the inner object.
    made->Release();
    return wrapped;
}

tagVELTErrorCode CreateFactoryPackPrefix(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                         CVELT_IFactory* inner) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    // A missing inner factory is not refused here; CreateInstance then answers
    // VELT_E_NOT_AVAILABLE.
    CVELT_FactoryPackPrefix* factory = nullptr;
    const tagVELTErrorCode result = NewComponent(&factory, outer, inner);
    *out = factory;
    return result;
}

tagVELTErrorCode CreateUnPackPrefix(CVELT_IUnknown* outer, CVELT_IUnPack** out,
                                    CVELT_IUnPack* inner) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    // The wrapper's methods call the inner object without testing it, so a missing one has to be
    // refused here.
    if (!inner) return VELT_E_BAD_ARGUMENT;
    CVELT_UnPackPrefix* unpacker = nullptr;
    const tagVELTErrorCode result = NewComponent(&unpacker, outer, inner);
    *out = unpacker;
    return result;
}

tagVELTErrorCode CreatePackPrefix(CVELT_IUnknown* outer, CVELT_IPack** out, CVELT_IPack* inner) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (!inner) return VELT_E_BAD_ARGUMENT;
    CVELT_PackPrefix* packer = nullptr;
    const tagVELTErrorCode result = NewComponent(&packer, outer, inner);
    *out = packer;
    return result;
}
