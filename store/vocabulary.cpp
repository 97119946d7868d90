#include "store/vocabulary.h"

#include <cstdlib>
#include <cstring>

#include "base/componentids.h"
#include "base/faultseam.h"
#include "base/files.h"
#include "base/langid.h"
#include "base/strings.h"
#include "base/trace.h"
#include "morph/analysis.h"
#include "morph/article_compare.h"
#include "store/charclass/charclass.h"
#include "store/container/bytes.h"
#include "store/container/exstorage.h"
#include "store/container/section.h"
#include "store/container/storage.h"
#include "store/vocfactory.h"

namespace {

// Words are compared over at most 63 letters, the longest word the packing stores.
constexpr int32_t kWordLetters = static_cast<int32_t>(VELT_WORD_ROOM) - 1;
constexpr int32_t kWordRoom = static_cast<int32_t>(VELT_WORD_ROOM);

// Primary language of a LANGID.

// A text against the first word of a segment as the key decoder reads it from at most `taken`
// bytes (up to the first byte without bit 7 or that is no letter, at most 63 letters), in byte
// order: where the comparison ended, and the text's and the first word's letter there (0 for an
// end). The text is read as cut to 63 letters, so it needs no copy. PrefixOrder gives from it
// the sign CompareBytesN gives the first word and any prefix of the text, the whole text
// included.
CVELT_Voc::tagPrefixLookup::FirstWord CompareTextWithFirstWord(const char* text,
                                                               const uint8_t* bytes, size_t taken,
                                                               const uint8_t* decode) {
    const size_t limit = taken < static_cast<size_t>(kWordLetters) ? taken : kWordLetters;
    size_t i = 0;
    for (; i < limit && (bytes[i] & 0x80); ++i) {
        const uint8_t stored = decode[bytes[i]];
        const uint8_t sought = static_cast<uint8_t>(text[i]);
        if (sought != stored || sought == 0) return {static_cast<uint8_t>(i), sought, stored};
    }
    const uint8_t sought =
        i < static_cast<size_t>(kWordLetters) ? static_cast<uint8_t>(text[i]) : 0;
    return {static_cast<uint8_t>(i), sought, 0};
}

// That sign for the text's first `length` letters: where the text and the first word part before
// them, as for the text; where they part just there, the prefix has ended against the first
// word's letter; past it the first word goes on with the text's next letter after the prefix
// has ended.
int32_t PrefixOrder(const CVELT_Voc::tagPrefixLookup::FirstWord& first, size_t length) {
    if (first.at < length) return int32_t{first.sought} - int32_t{first.stored};
    if (first.at == length) return -int32_t{first.stored};
    return -1;
}

// CompareBytesN of a stored key (length bytes, no terminator of its own) and a word's key.
int32_t CompareKey(const char* key, const char* wordKey, int32_t length) {
    for (int32_t i = 0; i < length; ++i) {
        const uint8_t x = static_cast<uint8_t>(key[i]);
        const uint8_t y = static_cast<uint8_t>(wordKey[i]);
        if (x != y) return int32_t{x} - int32_t{y};
        if (x == 0) return 0;
    }
    return 0;
}

// One letter of one direction of a letter-position map (rows of rowSize bytes, rowCount of them;
// a letter's row plus one in letterRows): 0 when the map refuses the letter at place p, 1 when it
// proves nothing (a letter outside the alphabet, whose place 0 wraps round, or past the rows of a
// map over a shorter alphabet), -1 when the letter may stand there.
inline int32_t MapLetterAnswer(const uint8_t* letterRows, const uint8_t* rows, uint32_t rowCount,
                               uint32_t rowSize, uint8_t letter, size_t p) {
    const uint32_t r = letterRows[letter] - 1u;
    if (r >= rowCount) return 1;
    return ((rows[r * rowSize + p / 8] >> (p % 8)) & 1) ? -1 : 0;
}

// PackKey's binary search over keys 0 to count - 1: a key equal to the word's key met on the
// way, else the last one below it; -1 when the word's key is below key 0. order(i) compares key
// i with the word's key, wordFirst() the word's key with key 0.
template <class Order, class WordFirst>
int16_t SearchKeys(int32_t count, Order order, WordFirst wordFirst) {
    int32_t lower = 0;
    int32_t upper = count;
    while (upper - lower > 1) {
        const int32_t middle = (lower + upper) / 2;
        const int32_t compared = order(middle);
        if (compared == 0) return static_cast<int16_t>(middle);
        if (compared < 0)
            lower = middle;
        else
            upper = middle;
    }
    if (lower == 0 && wordFirst() < 0) return -1;
    return static_cast<int16_t>(lower);
}

} // namespace

// ---- segment iterator --------------------------------------------------------------------------

CSegIter::CSegIter(CVELT_IUnPack* unpacker, uint16_t*, uint32_t) : unpacker_(unpacker) {
    int32_t mode = 0;
    if (unpacker_ && unpacker_->GetMode(&mode) == VELT_OK) paired_ = mode == 1 ? 1 : 0;
}

CSegIter::~CSegIter() = default;

int32_t CSegIter::Begin(const uint8_t* block, int32_t a, int32_t ownCount, uint16_t length) {
    block_ = nullptr;
    segmentCount_ = 0;
    current_ = 0;
    length_ = 0;
    damaged_ = false;
    if (!block || !unpacker_) return 0;
    // The segment spans are read from the block itself as each segment is begun
    // (ReadSegmentSpan), so a lookup costs the segments it visits, not a copy of the block.
    block_ = block;
    length_ = length;

    int32_t segments = length > 0 ? block[0] - 1 : -1;
    if (segments < 0 || !SegmentTableFits(length, segments, paired_ ? 2 : 1)) {
        damaged_ = true;
        segments = 0;
    }
    int32_t count = segments;
    if (!ownCount) count = a < 0 ? 0 : (a + 1 < segments ? a + 1 : segments);
    segmentCount_ = static_cast<uint16_t>(count);
    // A segment that cannot be started yields no entries; a damaged one shows in Next.
    SetSegment(a);
    return 1;
}

int32_t CSegIter::SetSegment(int32_t a) {
    if (a < 0) {
        current_ = segmentCount_;
        return 0;
    }
    current_ = static_cast<uint16_t>(a < segmentCount_ ? a : segmentCount_);
    if (!block_ || a >= segmentCount_ || damaged_) return 0;
    SegmentSpan span;
    if (!ReadSegmentSpan(block_, length_, paired_ ? 2 : 1, static_cast<uint32_t>(a), &span)) {
        damaged_ = true;
        return 0;
    }
    const uint16_t entries = static_cast<uint16_t>(span.end - span.start - span.values);
    if (unpacker_->Begin(&cursor_, block_ + span.start, entries) != VELT_OK) {
        damaged_ = true;
        return 0;
    }
    if (paired_ && unpacker_->SetValueArea(&cursor_, block_ + span.end - span.values,
                                           span.values) != VELT_OK) {
        damaged_ = true;
        return 0;
    }
    return 1;
}

tagVELTErrorCode CSegIter::Next(_VELT_Article* article) {
    if (!article) return VELT_E_BAD_ARGUMENT;
    while (!damaged_ && current_ < segmentCount_) {
        const tagVELTErrorCode result = unpacker_->Next(&cursor_, article);
        if (result != VELT_E_END_OF_DATA) return result;
        if (current_ + 1 >= segmentCount_) {
            current_ = segmentCount_;
            break;
        }
        SetSegment(current_ + 1);
    }
    return damaged_ ? VELT_E_NOT_AVAILABLE : VELT_E_END_OF_DATA;
}

void CSegIter::SetMode(int32_t mode) {
    paired_ = mode == 1 ? 1 : 0;
    if (unpacker_) (void)unpacker_->SetMode(paired_); // SetMode takes any mode
}

tagVELTErrorCode ReadFirstArticle(CVELT_IUnPack* unpacker, int32_t valueMode, const uint8_t* block,
                                  uint32_t length, _VELT_Article* first) {
    *first = _VELT_Article{};
    UnpackerModeScope scope(unpacker, valueMode);
    CSegIter iter(unpacker);
    iter.SetMode(valueMode);
    return iter.Begin(block, 0, 0, static_cast<uint16_t>(length)) ? iter.Next(first)
                                                                  : VELT_E_NOT_AVAILABLE;
}

// GetMode fails only without an out pointer, SetMode never.
UnpackerModeScope::UnpackerModeScope(CVELT_IUnPack* unpacker, int32_t mode) : unpacker_(unpacker) {
    if (!unpacker_) return;
    (void)unpacker_->GetMode(&saved_);
    (void)unpacker_->SetMode(mode);
}

UnpackerModeScope::~UnpackerModeScope() {
    if (unpacker_) (void)unpacker_->SetMode(saved_);
}

PackerModeScope::PackerModeScope(CVELT_IPack* packer, int32_t mode) : packer_(packer) {
    if (!packer_) return;
    (void)packer_->GetMode(&saved_);
    (void)packer_->SetMode(mode);
}

PackerModeScope::~PackerModeScope() {
    if (packer_) (void)packer_->SetMode(saved_);
}

// ---- vocabulary --------------------------------------------------------------------------------

CVELT_Voc::CVELT_Voc(CVELT_IUnknown* outer) : CVELT_IVocMorf(outer) {}

CVELT_Voc::~CVELT_Voc() {
    ReleaseAndClear(&lettersOf_);
    ReleaseAndClear(&orderOf_);
    ReleaseAndClear(&char_);
    ReleaseAndClear(&unpacker_);
    ReleaseAndClear(&morf_);
    ReleaseAndClear(&flex_);
    ReleaseAndClear(&trigram_);
    ReleaseAndClear(&dataFile_);
    FreeKeyTable();
    std::free(recordBuffer_);
    recordBuffer_ = nullptr;
    std::free(queryItems_);
    queryItems_ = nullptr;
    FreePreloadedBlocks(preloaded_);
    preloaded_ = nullptr;
}

tagVELTErrorCode CVELT_Voc::QueryInterface(VELT_IID id, void** out) {
    return AnswerOwnQuery(static_cast<CVELT_IVocMorf*>(this), id, out, VELT_CID_VOCABULARY);
}

tagVELTErrorCode CVELT_Voc::GetInfo(tagVocStatInfo* info) {
    if (info) CopyVocInfo(&info_, info);
    return VELT_OK;
}

tagVELTErrorCode CVELT_Voc::Query(const tagWordRequest* request, int32_t flags,
                                  tagWordResult* result) {
    if (!request) return VELT_E_BAD_ARGUMENT;
    if (request->kind == VELT_REQUEST_ARTICLE)
        return HasWord(static_cast<const _VELT_Article*>(request->text));
    if (request->kind != VELT_REQUEST_WORD || !result) return VELT_E_BAD_ARGUMENT;

    const char* word = static_cast<const char*>(request->text);
    const uint32_t lookupFlags = static_cast<uint32_t>(flags);
    if (result->kind == VELT_RESULT_READINGS) {
        auto* items = static_cast<tagAnalysisItem*>(result->buffer);
        // A traced lookup shows its whole way, so it is never served from the memo.
        const bool memo = memoAllowed_ && preloaded_ && word && !velt::trace::On();
        if (memo && memo_.Serve(word, lookupFlags, items, result->slots, &result->count))
            return VELT_OK;
        result->count = result->slots;
        const tagVELTErrorCode found = FindWordForms(word, lookupFlags, items, &result->count);
        if (memo && found == VELT_OK && result->count <= result->slots)
            memo_.Keep(word, lookupFlags, items, result->count);
        if (velt::trace::On()) [[unlikely]]
            velt::trace::Line("vocabulary.cpp:CVELT_Voc::Query", word, "readings",
                              "code=%d count=%llu", static_cast<int>(found),
                              static_cast<unsigned long long>(result->count));
        return found;
    }
    if (result->kind != VELT_RESULT_ARTICLES) return VELT_E_BAD_ARGUMENT;

    // The readings go through the vocabulary's own array, kept for the next query, so that
    // repeated queries allocate nothing.
    const uint64_t slots = result->slots;
    if (slots > queryItemRoom_) {
        if (slots > SIZE_MAX / sizeof(tagAnalysisItem)) return VELT_E_OUT_OF_MEMORY;
        auto* grown = static_cast<tagAnalysisItem*>(
            faultseam::Calloc(static_cast<size_t>(slots), sizeof(tagAnalysisItem)));
        if (!grown) return VELT_E_OUT_OF_MEMORY;
        std::free(queryItems_);
        queryItems_ = grown;
        queryItemRoom_ = slots;
    }
    tagAnalysisItem* items = slots > 0 ? queryItems_ : nullptr;
    uint64_t count = slots;
    tagVELTErrorCode answer = FindWordForms(word, lookupFlags, items, &count);
    if (answer == VELT_OK && count > slots) answer = VELT_E_BUFFER_TOO_SMALL;
    if (answer == VELT_OK && count > 0 && !result->buffer) answer = VELT_E_BAD_ARGUMENT;
    if (answer == VELT_OK) {
        auto* articles = static_cast<_VELT_Article*>(result->buffer);
        for (uint64_t i = 0; i < count; ++i)
            articles[i] = items[i].article;
    }
    result->count = count;
    if (velt::trace::On()) [[unlikely]]
        velt::trace::Line("vocabulary.cpp:CVELT_Voc::Query", word, "articles", "code=%d count=%llu",
                          static_cast<int>(answer), static_cast<unsigned long long>(count));
    return answer;
}

tagVELTErrorCode CVELT_Voc::CheckLanguage(CVELT_IChar* chars, int32_t set) {
    if (!chars) return VELT_E_BAD_ARGUMENT;
    if (!IsSameLanguage(chars->GetLangId(), info_.langId)) return VELT_E_LANGUAGE;
    return set ? VELT_E_NOT_SUPPORTED : VELT_OK;
}

tagVELTErrorCode CVELT_Voc::AddWords(const tagWordRequest*, int32_t) {
    return VELT_E_NOT_SUPPORTED;
}

tagVELTErrorCode CVELT_Voc::RemoveWords(const tagWordRequest*) {
    return VELT_E_NOT_SUPPORTED;
}

tagVELTErrorCode CVELT_Voc::RemoveAll() {
    return VELT_E_NOT_SUPPORTED;
}

int32_t CVELT_Voc::IsModified() {
    return 0;
}

tagVELTErrorCode CVELT_Voc::Save(CVELT_IFile*) {
    return VELT_E_NOT_SUPPORTED;
}

tagVELTErrorCode CVELT_Voc::Reserved() {
    return VELT_E_NOT_SUPPORTED;
}

int16_t CVELT_Voc::GetKeyCount() {
    return keyCount;
}

// ---- word lookups ------------------------------------------------------------------------------

tagVELTErrorCode CVELT_Voc::HasWord(const _VELT_Article* article) {
    if (!article || !unpacker_ || !char_) return VELT_E_NO_INFORMATION;
    char word[kWordRoom];
    CopyStringTruncated(word, article->word, sizeof word);
    int16_t index = -1;
    int16_t segment = -1;
    int32_t exact = 0;
    if (FindKey(word, &index, &segment, &exact) != VELT_OK || index < 0 || segment < 0)
        return VELT_E_NO_INFORMATION;
    const uint8_t* block = nullptr;
    uint16_t length = 0;
    if (GetKeyData(index, &block, &length) != VELT_OK || !block) return VELT_E_NO_INFORMATION;

    // The unpacker is shared: it reads this vocabulary's blocks in this vocabulary's mode.
    UnpackerModeScope mode(unpacker_, ValueMode());
    CSegIter iterator(unpacker_);
    iterator.SetMode(ValueMode());
    if (!iterator.Begin(block, segment, 0, length) || iterator.Damaged() ||
        iterator.CurrentSegment() != segment)
        return VELT_E_NO_INFORMATION;
    if (unpacker_->Find(iterator.Cursor(), word, char_, 0) != VELT_OK) return VELT_E_NO_INFORMATION;
    for (int entry = 0;; ++entry) {
        _VELT_Article stored = {};
        if (iterator.Next(&stored) != VELT_OK) return VELT_E_NO_INFORMATION;
        if (IsSameArticle(&stored, article)) return VELT_OK;
        if (entry > 0) {
            char normalised[kWordRoom];
            char_->Normalize(stored.word, normalised, kWordRoom, 0);
            if (std::strcmp(normalised, word) != 0) return VELT_E_NO_INFORMATION;
        }
    }
}

tagVELTErrorCode CVELT_Voc::PackKey(const char* word, int16_t* index) {
    if (!index) return VELT_E_BAD_ARGUMENT;
    *index = -1;
    if (!word || !char_) return VELT_E_BAD_ARGUMENT;
    if (!keys || keyCount <= 0) return VELT_OK;
    const int32_t length = keyLength;
    LearnInPlaceCompare();
    const bool inPlace = byteOrder_;
    // In place the class's copy is a plain one, and CompareKey stops at the word's end: the
    // word itself serves as its key.
    char copied[VELT_VOC_MAX_KEY_LENGTH + 1];
    if (!inPlace) char_->CopyTextN(word, copied, length);
    const char* wordKey = inPlace ? word : copied;
    // Stored keys have no terminator of their own.
    char key[VELT_VOC_MAX_KEY_LENGTH + 1];
    auto keyText = [&](int32_t i) {
        std::memcpy(key, Key(i), static_cast<size_t>(length));
        key[length] = '\0';
        return key;
    };
    if (inPlace) {
        // The keys are read where they stand (every index searched lies inside the table).
        const char* table = reinterpret_cast<const char*>(keys);
        *index = SearchKeys(
            keyCount, [&](int32_t i) { return CompareKey(table + i * length, wordKey, length); },
            [&] { return CompareKey(wordKey, table, length); });
    } else {
        *index = SearchKeys(
            keyCount, [&](int32_t i) { return char_->CompareTextN(keyText(i), wordKey, length); },
            [&] { return char_->CompareTextN(wordKey, keyText(0), length); });
    }
    return VELT_OK;
}

tagVELTErrorCode CVELT_Voc::FindKey(const char* word, int16_t* index, int16_t* segment,
                                    int32_t* exact) {
    return FindKeyOf(word, word ? strnlen(word, kWordRoom) : 0, index, segment, exact);
}

tagVELTErrorCode CVELT_Voc::FindKeyOf(const char* word, size_t wordLength, int16_t* index,
                                      int16_t* segment, int32_t* exact, tagPrefixLookup* prefix,
                                      const uint8_t** blockOut, uint16_t* blockLength) {
    if (exact) *exact = 0;
    if (segment) *segment = -1;
    if (!word || !index || !segment || !exact) return VELT_E_BAD_ARGUMENT;
    if (*index < 0) {
        const tagVELTErrorCode packed = PackKey(word, index);
        if (packed != VELT_OK) return packed;
        if (*index < 0) return VELT_OK;
    }
    // Both directions of MayContain, the second only when the first lets the word through.
    const uint8_t* map = nullptr;
    const int32_t early = MapAnswer(word, wordLength, *index, &map);
    if (early == 0) return VELT_OK;
    if (early < 0) {
        const int32_t first = prefix ? LeadingRowsAllow(word, wordLength, map, *index, prefix)
                                     : MapRowsAllow(word, wordLength, map, 0);
        if (!first || !MapRowsAllow(word, wordLength, map, 1)) return VELT_OK;
    }
    const uint8_t* block = nullptr;
    uint16_t length = 0;
    const tagVELTErrorCode read = GetKeyData(*index, &block, &length);
    if (read != VELT_OK) return read;
    if (!block) return VELT_E_NOT_AVAILABLE;
    int32_t found = -1;
    const tagVELTErrorCode searched =
        FindSegmentOf(word, wordLength, block, length, *index, &found, prefix);
    if (searched != VELT_OK) return searched;
    if (blockOut) *blockOut = block;
    if (blockLength) *blockLength = length;
    if (found >= 0) {
        *exact = 1;
        *segment = static_cast<int16_t>(found);
    } else if (found < -1) {
        *segment = static_cast<int16_t>(-found - 2);
    }
    return VELT_OK;
}

tagVELTErrorCode CVELT_Voc::FindSegment(const char* word, const uint8_t* block, uint16_t length,
                                        int32_t* found) {
    return FindSegmentOf(word, word ? strnlen(word, kWordRoom) : 0, block, length, -1, found,
                         nullptr);
}

tagVELTErrorCode CVELT_Voc::FindSegmentOf(const char* word, size_t wordLength, const uint8_t* block,
                                          uint16_t length, int16_t index, int32_t* found,
                                          tagPrefixLookup* prefix) {
    if (!found) return VELT_E_BAD_ARGUMENT;
    *found = -1;
    if (!word || !block || !unpacker_ || !char_) return VELT_E_BAD_ARGUMENT;
    if (length < 1 || block[0] == 0) return VELT_E_NOT_AVAILABLE;
    const int32_t segments = block[0] - 1;
    // The table's form is this vocabulary's, whatever mode the shared unpacker is in.
    const uint32_t step = ValueMode() ? 2 : 1;
    if (!SegmentTableFits(length, segments, step)) return VELT_E_NOT_AVAILABLE;

    // The first words are read in place where the unpacker's key letters and the class's byte
    // order allow (the word then needs no copy: the class's copy is a plain one), else decoded
    // (DecodeKey writes the word, its length and the prefix fields: nothing else of the article
    // is read) and compared through the class.
    LearnInPlaceCompare();
    const bool inPlace = keyLetters_ && byteOrder_;
    char target[kWordRoom];
    if (!inPlace) char_->CopyTextN(word, target, kWordLetters);
    // Through the prefix lookup a segment whose first word was compared with the text (and so
    // whose span was read and found whole) is not read again.
    tagPrefixLookup* memo = inPlace && prefix && index >= 0 ? prefix : nullptr;
    if (memo && memo->segmentBlock != index) {
        memo->segmentBlock = index;
        std::memset(memo->known, 0, sizeof memo->known);
    }
    _VELT_Article first;
    int32_t lower = 0;
    int32_t upper = segments - 1;
    while (lower <= upper) {
        const int32_t middle = (lower + upper) / 2;
        int32_t order;
        if (memo && memo->known[middle]) {
            order = PrefixOrder(memo->first[middle], wordLength);
        } else {
            SegmentSpan span;
            if (!ReadSegmentSpan(block, length, step, static_cast<uint32_t>(middle), &span))
                return VELT_E_NOT_AVAILABLE;
            // The first word's letters end with the segment's entries at the latest.
            const size_t available = static_cast<size_t>(span.end - span.values - span.start);
            const size_t taken = available < kWordLetters ? available : kWordLetters;
            const uint8_t* letters = block + span.start;
            if (memo) {
                memo->first[middle] =
                    CompareTextWithFirstWord(memo->text, letters, taken, keyLetters_);
                memo->known[middle] = 1;
                order = PrefixOrder(memo->first[middle], wordLength);
            } else if (inPlace) {
                order = PrefixOrder(CompareTextWithFirstWord(word, letters, taken, keyLetters_),
                                    wordLength);
            } else {
                // The decoder reads letters up to the first byte without bit 7: it reads the block
                // in place when such a byte lies within the segment's entries, else a copy that
                // ends with them, so that it cannot run past them.
                size_t run = 0;
                while (run < taken && (letters[run] & 0x80))
                    ++run;
                uint8_t copy[kWordRoom];
                if (run == taken) {
                    std::memcpy(copy, letters, taken);
                    copy[taken] = 0;
                    letters = copy;
                }
                first.word[0] = '\0';
                unpacker_->DecodeKey(letters, &first);
                char firstWord[kWordRoom];
                char_->CopyTextN(first.word, firstWord, kWordLetters);
                order = char_->CompareTextN(target, firstWord, kWordRoom);
            }
        }
        if (order == 0) {
            *found = middle;
            return VELT_OK;
        }
        if (order > 0)
            lower = middle + 1;
        else
            upper = middle - 1;
    }
    *found = -lower - 1;
    return VELT_OK;
}

void CVELT_Voc::LearnInPlaceCompareAgain() {
    if (lettersOf_ != unpacker_) {
        ReleaseAndClear(&lettersOf_);
        keyLetters_ = nullptr;
        if (unpacker_) {
            if (void* own = QueryOwn(unpacker_, VELT_IID_KEY_LETTERS)) {
                auto* format = static_cast<CVELT_UnPackMain*>(static_cast<CVELT_IUnPack*>(own));
                keyLetters_ = format->KeyLetters();
                format->Release();
            }
            lettersOf_ = AddRefed(unpacker_);
        }
    }
    if (orderOf_ != char_) {
        ReleaseAndClear(&orderOf_);
        byteOrder_ = false;
        if (char_) {
            if (void* own = QueryOwn(char_, VELT_IID_BYTE_TEXT_ORDER)) {
                byteOrder_ = true;
                static_cast<CVELT_IChar*>(own)->Release();
            }
            orderOf_ = AddRefed(char_);
        }
    }
}

int32_t CVELT_Voc::MayContain(const char* word, int32_t i, int32_t direction) {
    const size_t length = word ? strnlen(word, kWordRoom) : 0;
    const uint8_t* map = nullptr;
    const int32_t early = MapAnswer(word, length, i, &map);
    if (early >= 0) return early;
    if (direction != 0 && direction != 1) return 1;
    return MapRowsAllow(word, length, map, direction);
}

inline int32_t CVELT_Voc::MapAnswer(const char* word, size_t length, int32_t i,
                                    const uint8_t** map) {
    if (!maps || mapSize == 0) return 1;
    if (!word || i < 0 || i >= keyCount) return 0;
    const uint8_t* own = Map(i);
    if (!own) return 1;            // the maps ran out before this block
    if (length > own[0]) return 0; // longer than the block's longest word

    if (!char_) return 1;
    if (mapAlphabetLength_ == -1) {
        uint32_t size = VELT_VOC_ALPHABET_ROOM;
        std::memset(mapAlphabet_, 0, sizeof mapAlphabet_);
        mapAlphabetLength_ =
            char_->GetAlphabet(mapAlphabet_, &size, VELT_VOC_ALPHABET_KIND) == VELT_OK
                ? static_cast<int32_t>(strnlen(mapAlphabet_, VELT_VOC_ALPHABET_ROOM))
                : -2;
        // A letter's row is its first place in the alphabet.
        std::memset(mapRows_, 0, sizeof mapRows_);
        for (int32_t r = mapAlphabetLength_ - 1; r >= 0; --r)
            mapRows_[static_cast<uint8_t>(mapAlphabet_[r])] = static_cast<uint8_t>(r + 1);
    }
    if (mapAlphabetLength_ < 0) return 1;
    *map = own;
    return -1;
}

inline int32_t CVELT_Voc::MapRowsAllow(const char* word, size_t length, const uint8_t* map,
                                       int32_t direction) const {
    const uint32_t rowCount = map[1];
    const uint32_t rowSize = (map[0] + 7u) / 8u;
    const uint8_t* rows = map + 2 + (direction == 1 ? rowCount * rowSize : 0);
    const auto* letters = reinterpret_cast<const uint8_t*>(word);
    if (direction == 0) {
        for (size_t p = 0; p < length; ++p)
            if (const int32_t answer =
                    MapLetterAnswer(mapRows_, rows, rowCount, rowSize, letters[p], p);
                answer >= 0)
                return answer;
    } else {
        for (size_t p = 0; p < length; ++p)
            if (const int32_t answer =
                    MapLetterAnswer(mapRows_, rows, rowCount, rowSize, letters[length - 1 - p], p);
                answer >= 0)
                return answer;
    }
    return 1;
}

inline int32_t CVELT_Voc::LeadingRowsAllow(const char* word, size_t length, const uint8_t* map,
                                           int16_t block, tagPrefixLookup* scan) const {
    if (scan->mapBlock != block) {
        scan->mapBlock = block;
        scan->read = 0;
        scan->answer = -1;
        scan->decidedAt = 0;
    }
    if (scan->answer < 0 && scan->read < length) {
        const uint32_t rowCount = map[1];
        const uint32_t rowSize = (map[0] + 7u) / 8u;
        const auto* letters = reinterpret_cast<const uint8_t*>(word);
        size_t p = scan->read;
        for (; p < length; ++p) {
            const int32_t answer =
                MapLetterAnswer(mapRows_, map + 2, rowCount, rowSize, letters[p], p);
            if (answer >= 0) {
                scan->answer = static_cast<int8_t>(answer);
                scan->decidedAt = static_cast<uint8_t>(p);
                break;
            }
        }
        scan->read = static_cast<uint8_t>(p < length ? p + 1 : length);
    }
    // The first letter that decides does so for every word that reaches it; a shorter word
    // passed every letter it has.
    return scan->answer >= 0 && scan->decidedAt < length ? scan->answer : 1;
}

tagVELTErrorCode CVELT_Voc::GetKeyData(int16_t index, const uint8_t** block, uint16_t* length) {
    if (block) *block = nullptr;
    if (length) *length = 0;
    if (index >= 0 && index == cachedKey_ && recordBuffer_ && index < keyCount) {
        if (block) *block = recordBuffer_;
        if (length) (void)GetKeyRange(index, nullptr, length); // the cached index is in range
        return VELT_OK;
    }
    uint32_t offset = 0;
    uint16_t size = 0;
    if (GetKeyRange(index, &offset, &size) != VELT_OK) return VELT_E_BAD_ARGUMENT;
    if (!block) {
        if (length) *length = size;
        return VELT_OK;
    }
    if (preloaded_ && preloaded_[index]) {
        *block = preloaded_[index];
        if (length) *length = size;
        return VELT_OK;
    }
    if (!dataFile_ || !recordBuffer_ || size > static_cast<uint16_t>(longestBlock))
        return VELT_E_NOT_AVAILABLE;
    if (offset > static_cast<uint32_t>(INT32_MAX) ||
        dataFile_->Seek(static_cast<int32_t>(offset), 0) != offset)
        return VELT_E_NOT_AVAILABLE;
    if (dataFile_->Read(recordBuffer_, size) != size) {
        cachedKey_ = -1;
        return VELT_E_NOT_AVAILABLE;
    }
    recordBuffer_[size] = 0xFF;
    cachedKey_ = index;
    *block = recordBuffer_;
    if (length) *length = size;
    return VELT_OK;
}

// ---- attaching and opening ---------------------------------------------------------------------

tagVELTErrorCode CVELT_Voc::AttachComponents(CVELT_IUnknown* language, int32_t withTrigram) {
    if (!language) return VELT_E_BAD_ARGUMENT;
    ForgetLookups();
    // Each component goes out as the pointer its maker made, which begins the object.
    auto ask = [language](VELT_IID id, CVELT_IUnknown** field) {
        ReleaseAndClear(field);
        void* found = nullptr;
        const tagVELTErrorCode result = language->QueryInterface(id, &found);
        if (result != VELT_OK) return result;
        if (!found) return VELT_E_NO_INTERFACE;
        *field = static_cast<CVELT_IUnknown*>(found);
        return VELT_OK;
    };
    CVELT_IUnknown* chars = nullptr;
    tagVELTErrorCode result = ask(VELT_CID_CHAR, &chars);
    if (result != VELT_OK) return result;
    ReleaseAndClear(&char_);
    char_ = static_cast<CVELT_IChar*>(chars);
    mapAlphabetLength_ = -1;
    CVELT_IUnknown* unpacker = nullptr;
    result = ask(VELT_CID_UNPACKER, &unpacker);
    if (result != VELT_OK) return result;
    ReleaseAndClear(&unpacker_);
    unpacker_ = static_cast<CVELT_IUnPack*>(unpacker);
    result = ask(VELT_CID_MORF, &morf_);
    if (result != VELT_OK) return result;
    result = ask(VELT_CID_FLEX, &flex_);
    if (result != VELT_OK) return result;
    // The trigram model is optional: without one no letter sequence is refused.
    if (withTrigram) (void)ask(VELT_CID_TRIGRAM, &trigram_);
    return VELT_OK;
}

tagVELTErrorCode CVELT_Voc::Open(CVELT_IStorage* storage, const char* name, int32_t flags) {
    if (!name) return VELT_E_BAD_ARGUMENT;
    // A name that does not fit is refused, never cut: a cut name opens another file.
    if (std::strlen(name) >= sizeof sectionName_) return VELT_E_TOO_LONG;
    if (!char_ || !unpacker_) return VELT_E_NOT_AVAILABLE;
    ForgetLookups();
    CVELT_IStorage* held = AddRefed(storage);
    if (!held) {
        const tagVELTErrorCode made = CreateFolderStorage(nullptr, &held, filemode::OpenReadWrite);
        if (made != VELT_OK) {
            ReleaseAndClear(&held);
            return made;
        }
        if (!held) return VELT_E_NOT_AVAILABLE;
    }

    std::memset(&info_, 0, sizeof info_);
    info_.infoClass = 1;
    info_.formatFlags = VELT_VOC_FLAGS;
    info_.wordCount = -1;
    info_.langId = char_->GetLangId();
    CopyStringTruncated(sectionName_, name, sizeof sectionName_);

    // "data|keys", or one name for both.
    char dataName[sizeof sectionName_];
    char keyName[sizeof sectionName_];
    const char* bar = std::strchr(sectionName_, '|');
    int32_t sections = 1;
    if (bar) {
        const size_t before = static_cast<size_t>(bar - sectionName_);
        std::memcpy(dataName, sectionName_, before);
        dataName[before] = '\0';
        std::strcpy(keyName, bar + 1);
        sections = 2;
    } else {
        std::strcpy(dataName, sectionName_);
        std::strcpy(keyName, sectionName_);
    }

    tagVELTErrorCode result = VELT_OK;
    do {
        // The keys of the two-section form start at the key section's first byte, so the
        // header comes from the section in front of the blocks.
        uint8_t header[VELT_VOC_HEADER_SIZE];
        result = ReadSectionHeader(held, sections == 2 ? dataName : keyName, header);
        if (result != VELT_OK) break;
        if (header[VELT_VOC_VALUES_AT]) info_.formatFlags |= VELT_VOC_FLAG_VALUES;
        formatVersion_ = LoadU16(header + VELT_VOC_VERSION_AT);

        result = LoadKeyTable(held, keyName, sections);
        if (result == VELT_E_NOTHING_TO_DO) result = VELT_OK;
        if (result != VELT_OK) break;

        ReleaseAndClear(&dataFile_);
        const uint32_t mode = (flags & VELT_VOC_OPEN_READ_WRITE)
                                  ? filemode::OpenReadWrite | filemode::ShareReadOnly
                                  : filemode::OpenRead;
        result = OpenStorageFile(held, dataName, &dataFile_, mode);
        if (result != VELT_OK) break;
        // A container section tells its state through its storage.
        // A storage that cannot tell either leaves the record's file information empty.
        if (dataFile_->GetFileInfo(&info_.fileInfo) != VELT_OK)
            (void)held->GetFileInfo(dataName, &info_.fileInfo, nullptr);
        const uint32_t dataSize = dataFile_->GetSize();
        if (dataSize == kFileFailure) {
            result = VELT_E_READ_WRITE;
            break;
        }
        if (!OffsetsWithin(dataSize)) {
            result = VELT_E_WRONG_KIND;
            break;
        }

        if (flags & VELT_VOC_OPEN_READ_WRITE) flags = 0;
        if (flags & VELT_VOC_OPEN_PRELOAD_ALIAS)
            flags = (flags & ~VELT_VOC_OPEN_PRELOAD_ALIAS) | VELT_VOC_OPEN_PRELOAD;

        std::free(recordBuffer_);
        recordBuffer_ =
            static_cast<uint8_t*>(faultseam::Calloc(static_cast<size_t>(longestBlock) + 1, 1));
        cachedKey_ = -1;
        if (!recordBuffer_) {
            result = VELT_E_OUT_OF_MEMORY;
            break;
        }

        if (flags == VELT_VOC_OPEN_PRIVATE_COPY) {
            CVELT_IFile* copy = nullptr;
            result = held->CreateFile(nullptr, &copy, filemode::OpenTemporary, nullptr);
            if (result == VELT_OK && !copy) result = VELT_E_NOT_AVAILABLE;
            if (result == VELT_OK) result = dataFile_->CopyTo(copy);
            if (result != VELT_OK) {
                ReleaseAndClear(&copy);
                break;
            }
            ReleaseAndClear(&dataFile_);
            dataFile_ = copy;
        }
        if (flags & VELT_VOC_OPEN_PRELOAD) result = PreloadBlocks();
    } while (false);

    ReleaseAndClear(&held);
    return result;
}

tagVELTErrorCode CVELT_Voc::LoadKeyTable(CVELT_IStorage* storage, const char* keySection,
                                         int32_t sectionCount) {
    if (keys) return VELT_OK;
    CVELT_IFile* file = nullptr;
    tagVELTErrorCode result = OpenStorageFile(storage, keySection, &file, filemode::OpenRead);
    if (result != VELT_OK) return result;

    do {
        const uint32_t size = file->GetSize();
        if (size == kFileFailure) {
            result = VELT_E_READ_WRITE;
            break;
        }
        if (size == 0) {
            result = InitKeyTable(0);
            if (result != VELT_OK) break;
            info_.wordCount = 0;
            result = VELT_E_NOTHING_TO_DO;
            break;
        }

        uint32_t position = 0;
        uint32_t stored = 0;
        uint32_t length = VELT_VOC_KEY_LENGTH;
        bool check = false;
        uint8_t checkByte = 0;
        if (sectionCount == 1) {
            tagVocDescriptor descriptor = {};
            if (file->Seek(VELT_VOC_DESCRIPTOR_AT, 0) != VELT_VOC_DESCRIPTOR_AT ||
                !ReadDescriptor(file, &descriptor)) {
                result = VELT_E_WRONG_KIND;
                break;
            }
            if (descriptor.tag[0] == 'V') {
                const uint16_t langId = VocDescriptorLangId(&descriptor);
                if (!IsSameLanguage(langId, info_.langId)) {
                    result = VELT_E_LANGUAGE;
                    break;
                }
                info_.wordCount = static_cast<int32_t>(descriptor.wordCount);
                info_.langId = langId;
            }
            uint8_t bytes[VELT_VOC_KEY_RECORD_SIZE];
            if (file->Seek(VELT_VOC_KEY_RECORD_AT, 0) != VELT_VOC_KEY_RECORD_AT ||
                file->Read(bytes, sizeof bytes) != static_cast<int32_t>(sizeof bytes)) {
                result = VELT_E_READ_WRITE;
                break;
            }
            tagVocKeyRecord record;
            DecodeVocKeyRecord(bytes, &record);
            position = record.keyTableAt;
            stored = record.keyCount;
            length = record.keyLength;
            check = true;
            checkByte = record.tableCheck;
        } else {
            stored = size / VELT_VOC_PAIR_ENTRY_SIZE;
        }

        result = ReadTable(file, position, stored, length, check, checkByte);
        if (result != VELT_OK) break;
        // Whatever follows the offsets, to the end of the section, is letter-position maps.
        const uint64_t tableEnd =
            static_cast<uint64_t>(position) + static_cast<uint64_t>(stored) * (length + 4);
        const uint32_t mapBytes = size > tableEnd ? static_cast<uint32_t>(size - tableEnd) : 0;
        result = ReadMaps(file, mapBytes);
        if (result != VELT_OK) FreeKeyTable();
    } while (false);

    ReleaseAndClear(&file);
    return result;
}

tagVELTErrorCode CVELT_Voc::PreloadBlocks() {
    FreePreloadedBlocks(preloaded_);
    preloaded_ = static_cast<uint8_t**>(
        faultseam::Calloc(static_cast<size_t>(keyCount) + 1, sizeof(uint8_t*)));
    if (!preloaded_) return VELT_E_OUT_OF_MEMORY;
    for (int16_t i = 0; i < keyCount; ++i) {
        const uint8_t* block = nullptr;
        uint16_t length = 0;
        const tagVELTErrorCode read = GetKeyData(i, &block, &length);
        if (read != VELT_OK) return read;
        if (!block) return VELT_E_NOT_AVAILABLE;
        auto* copy = static_cast<uint8_t*>(faultseam::Malloc(static_cast<size_t>(length) + 1));
        if (!copy) return VELT_E_OUT_OF_MEMORY;
        std::memcpy(copy, block, length);
        copy[length] = 0xFF;
        preloaded_[i] = copy;
    }
    ReleaseAndClear(&dataFile_);
    std::free(recordBuffer_);
    recordBuffer_ = nullptr;
    cachedKey_ = -1;
    return VELT_OK;
}

tagVELTErrorCode CreateVoc(CVELT_IUnknown* outer, CVELT_Voc** out, CVELT_IUnknown* language,
                           CVELT_IStorage* storage, const char* name, int32_t flags,
                           int32_t withTrigram) {
    return CreateVocOf<CVELT_Voc>(outer, out, language, storage, name, flags, withTrigram);
}

// ---- enumerating -------------------------------------------------------------------------------

// The walks live with the vocabulary enumerator.

tagVELTErrorCode CVELT_Voc::ListNeighbours(const tagWordRequest* request, tagWordResult* result,
                                           int16_t* position, uint64_t window) {
    return ListVocNeighbours(this, request, result, position, window);
}

tagVELTErrorCode CVELT_Voc::EnumerateFrom(const tagWordRequest* request, int32_t flags,
                                          CVELT_IEnumVoc** out, int32_t kind, int16_t window) {
    return EnumerateVocFrom(this, request, flags, out, kind, window);
}

tagVELTErrorCode CVELT_Voc::Enumerate(int32_t flags, CVELT_IEnumVoc** out, int32_t kind) {
    return EnumerateVoc(this, flags, out, kind);
}
