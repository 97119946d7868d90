// Vocabularies: the sorted word lists of a dictionary, opened over the vocabulary file layout
// (store/voclayout.h) from a container section, two sections ("EVOC|EKEY") or a user-dictionary
// file, and their key-level lookups: the block that may hold a word (PackKey), the segment in
// it (FindKey), a block's bytes (GetKeyData), the letter-position maps (MayContain) and the walk
// over a block's segments (CSegIter).
//
// A vocabulary is read-only; the changing operations answer 51. It shares the language
// object's unpacker with every other vocabulary of that object, so each operation that
// unpacks sets the unpacker to the mode its own section asks for (value areas or not) and puts
// the unpacker's mode back before it returns.
#pragma once

#include <cstddef>
#include <cstdint>

#include "morph/article.h"
#include "base/component.h"
#include "store/lookupmemo.h"
#include "store/packing.h"
#include "store/voclayout.h"

class CVELT_IChar;
class CVELT_IEnumVoc;
class CVELT_IFile;
class CVELT_IStorage;
struct tagAnalysisItem;

// Kinds of a word request.
inline constexpr int32_t VELT_REQUEST_ARTICLE = 1; // text is a _VELT_Article
inline constexpr int32_t VELT_REQUEST_WORD = 5;    // text is a word in the internal code
inline constexpr int32_t VELT_REQUEST_LINE = 6;    // text is an 8-bit word or list line (code page)
inline constexpr int32_t VELT_REQUEST_LINE_WIDE = 9; // text is a UTF-16 word or list line
// Kinds of a word result.
inline constexpr int32_t VELT_RESULT_ARTICLES = 1;    // buffer: _VELT_Article[slots]
inline constexpr int32_t VELT_RESULT_READINGS = 3;    // buffer: tagAnalysisItem[slots]
inline constexpr int32_t VELT_RESULT_STRINGS = 7;     // buffer: words, each ending in a zero byte
inline constexpr int32_t VELT_RESULT_LINES = 8;       // buffer: 8-bit list lines, each ending in 0
inline constexpr int32_t VELT_RESULT_LINES_WIDE = 10; // buffer: UTF-16 list lines, each ending in 0

// The argument of every vocabulary query.
struct tagWordRequest {
    int32_t kind;
    int32_t value;
    uint64_t count;
    const void* text;
};
static_assert(offsetof(tagWordRequest, count) == 8);
static_assert(sizeof(void*) != 8 || sizeof(tagWordRequest) == 24);

// The result of every vocabulary query, and the item record of the vocabulary enumerators.
struct tagWordResult {
    int32_t kind;
    uint64_t slots;      // room in items
    uint64_t count;      // items delivered
    uint64_t bufferSize; // in units of the buffer
    uint64_t size;       // units needed
    void* buffer;
    int32_t* pairs; // or none
};
static_assert(offsetof(tagWordResult, slots) == 8);
static_assert(offsetof(tagWordResult, count) == 16);
static_assert(offsetof(tagWordResult, bufferSize) == 24);
static_assert(offsetof(tagWordResult, size) == 32);
static_assert(offsetof(tagWordResult, buffer) == 40);
static_assert(sizeof(void*) != 8 || offsetof(tagWordResult, pairs) == 48);
static_assert(sizeof(void*) != 8 || sizeof(tagWordResult) == 56);

// Open flags of CreateVoc.
inline constexpr int32_t VELT_VOC_OPEN_PRIVATE_COPY = 1;  // alone: read a temporary copy
inline constexpr int32_t VELT_VOC_OPEN_PRELOAD_ALIAS = 2; // read as 0x40
inline constexpr int32_t VELT_VOC_OPEN_READ_WRITE = 0x20; // data section read-write; drops others
inline constexpr int32_t VELT_VOC_OPEN_PRELOAD = 0x40;    // every block in memory, file released

// The interface of every vocabulary and word list.
class CVELT_IVoc : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;

    // Copies the information record (CopyVocInfo) when one is given.
    virtual tagVELTErrorCode GetInfo(tagVocStatInfo* info) = 0;
    virtual tagVELTErrorCode Query(const tagWordRequest* request, int32_t flags,
                                   tagWordResult* result) = 0;
    virtual tagVELTErrorCode ListNeighbours(const tagWordRequest* request, tagWordResult* result,
                                            int16_t* position, uint64_t window) = 0;
    virtual tagVELTErrorCode EnumerateFrom(const tagWordRequest* request, int32_t flags,
                                           CVELT_IEnumVoc** out, int32_t kind, int16_t window) = 0;
    virtual tagVELTErrorCode Enumerate(int32_t flags, CVELT_IEnumVoc** out, int32_t kind) = 0;
    virtual tagVELTErrorCode AddWords(const tagWordRequest* request, int32_t duplicates) = 0;
    virtual tagVELTErrorCode RemoveWords(const tagWordRequest* request) = 0;
    virtual tagVELTErrorCode RemoveAll() = 0;
    virtual tagVELTErrorCode CheckLanguage(CVELT_IChar* chars, int32_t set) = 0;
    virtual int32_t IsModified() = 0;
    virtual tagVELTErrorCode Save(CVELT_IFile* target) = 0;
    virtual tagVELTErrorCode Reserved() = 0;

protected:
    ~CVELT_IVoc() = default;
};

// The lookups of a morphological vocabulary.
class CVELT_IVocMorf : public CVELT_IVoc {
public:
    using CVELT_IVoc::CVELT_IVoc;

    // The readings of a written word; count is the room on entry and the number of readings on
    // return.
    virtual tagVELTErrorCode FindWordForms(const char* word, uint32_t flags, tagAnalysisItem* items,
                                           uint64_t* count) = 0;
    // 0 when an equal article (same word, prefix and class numbers) is stored, else 63; every
    // failure on the way also answers 63.
    virtual tagVELTErrorCode HasWord(const _VELT_Article* article) = 0;
    // The block whose key is the greatest not above the word's key; -1 below the first key.
    virtual tagVELTErrorCode PackKey(const char* word, int16_t* index) = 0;
    // With a negative index on entry finds it by PackKey; then the segment of that block that
    // may hold the word (-1 none) and whether the word is that segment's first word.
    virtual tagVELTErrorCode FindKey(const char* word, int16_t* index, int16_t* segment,
                                     int32_t* exact) = 0;
    // Block i and its length; the block is followed by the byte 0xFF. The pointer holds until
    // the next GetKeyData of another block (or for the vocabulary's life when preloaded).
    virtual tagVELTErrorCode GetKeyData(int16_t index, const uint8_t** block, uint16_t* length) = 0;
    virtual int16_t GetKeyCount() = 0;

protected:
    ~CVELT_IVocMorf() = default;
};

// The walk over the segments of one key block. Segment j spans its offset to the next; with
// paired tables the last value-area-length bytes of a segment are its value area. Any span that
// leaves the block makes the block damaged: Next then answers 2.
class CSegIter {
public:
    // Takes the unpacker's mode (paired tables when it is 1). The unpacker is not held. The
    // walk needs no table of its own any more: `table` and `room` are accepted, and unused, for
    // the callers that still hand one over.
    explicit CSegIter(CVELT_IUnPack* unpacker, uint16_t* table = nullptr, uint32_t room = 0);
    ~CSegIter();
    CSegIter(const CSegIter&) = delete;
    CSegIter& operator=(const CSegIter&) = delete;

    // Starts on segment a of the block; with ownCount the walk may go on to the block's last
    // segment, else it ends after segment a. 1, or 0 without a block or unpacker.
    int32_t Begin(const uint8_t* block, int32_t a, int32_t ownCount, uint16_t length);
    // Positions the cursor on segment a: 1 when its entries (and value area) could be begun.
    int32_t SetSegment(int32_t a);
    // The next article over segment boundaries: 0, 60 at the end, 2 for a damaged block, or the
    // unpacker's error.
    tagVELTErrorCode Next(_VELT_Article* article);
    // Paired tables for mode 1, and the unpacker's mode to match (1, else 0).
    void SetMode(int32_t mode);

    tagPackCursor* Cursor() { return &cursor_; }
    bool Damaged() const { return damaged_; }
    uint16_t SegmentCount() const { return segmentCount_; }
    uint16_t CurrentSegment() const { return current_; }

private:
    CVELT_IUnPack* unpacker_;
    const uint8_t* block_ = nullptr;
    uint16_t segmentCount_ = 0;
    uint16_t current_ = 0;
    tagPackCursor cursor_ = {};
    int32_t paired_ = 0;
    uint16_t length_ = 0;
    bool damaged_ = false;
};

// The first article of a block as a reader decodes it, with the unpacker in the mode of the
// block's form (value areas 1, else 0); the unpacker's own mode comes back. 2 for a block
// whose first segment cannot be begun.
tagVELTErrorCode ReadFirstArticle(CVELT_IUnPack* unpacker, int32_t valueMode, const uint8_t* block,
                                  uint32_t length, _VELT_Article* first);

// The unpacker in the given mode for one operation; its own mode comes back at the end.
class UnpackerModeScope {
public:
    UnpackerModeScope(CVELT_IUnPack* unpacker, int32_t mode);
    ~UnpackerModeScope();
    UnpackerModeScope(const UnpackerModeScope&) = delete;
    UnpackerModeScope& operator=(const UnpackerModeScope&) = delete;

private:
    CVELT_IUnPack* unpacker_;
    int32_t saved_ = 0;
};

// The same for the packer (the language object shares it between its vocabularies).
class PackerModeScope {
public:
    PackerModeScope(CVELT_IPack* packer, int32_t mode);
    ~PackerModeScope();
    PackerModeScope(const PackerModeScope&) = delete;
    PackerModeScope& operator=(const PackerModeScope&) = delete;

private:
    CVELT_IPack* packer_;
    int32_t saved_ = 0;
};

// The vocabulary of a dictionary or of a user-dictionary file.
class CVELT_Voc : public CVELT_IVocMorf, public tagKeyData {
public:
    explicit CVELT_Voc(CVELT_IUnknown* outer = nullptr);

    // Ids 1 and 11 the vocabulary; others 74 (an aggregated vocabulary asks its outer object).
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;

    tagVELTErrorCode GetInfo(tagVocStatInfo* info) override;
    // Request kind 1: HasWord of the article. Kind 5 with result kind 3: FindWordForms into the
    // buffer's analysis items; with result kind 1: the readings' articles. 50 otherwise.
    tagVELTErrorCode Query(const tagWordRequest* request, int32_t flags,
                           tagWordResult* result) override;
    tagVELTErrorCode ListNeighbours(const tagWordRequest* request, tagWordResult* result,
                                    int16_t* position, uint64_t window) override;
    tagVELTErrorCode EnumerateFrom(const tagWordRequest* request, int32_t flags,
                                   CVELT_IEnumVoc** out, int32_t kind, int16_t window) override;
    tagVELTErrorCode Enumerate(int32_t flags, CVELT_IEnumVoc** out, int32_t kind) override;
    tagVELTErrorCode AddWords(const tagWordRequest* request, int32_t duplicates) override;
    tagVELTErrorCode RemoveWords(const tagWordRequest* request) override;
    tagVELTErrorCode RemoveAll() override;
    // 50 without a class; 52 for another primary language; 51 for the same with set (a
    // read-only vocabulary keeps its LANGID); else 0.
    tagVELTErrorCode CheckLanguage(CVELT_IChar* chars, int32_t set) override;
    int32_t IsModified() override;
    tagVELTErrorCode Save(CVELT_IFile* target) override;
    tagVELTErrorCode Reserved() override;

    tagVELTErrorCode FindWordForms(const char* word, uint32_t flags, tagAnalysisItem* items,
                                   uint64_t* count) override;
    tagVELTErrorCode HasWord(const _VELT_Article* article) override;
    tagVELTErrorCode PackKey(const char* word, int16_t* index) override;
    tagVELTErrorCode FindKey(const char* word, int16_t* index, int16_t* segment,
                             int32_t* exact) override;
    tagVELTErrorCode GetKeyData(int16_t index, const uint8_t** block, uint16_t* length) override;
    int16_t GetKeyCount() override;

    // 0 when block i's letter-position map proves the word is not in the block (direction 0
    // from its first letter, 1 from its last); else 1.
    int32_t MayContain(const char* word, int32_t i, int32_t direction);
    // What lookups of words that are all prefixes of one text (the stems of one query) share:
    // their leading letters stand at the same places in each, so direction 0 of a block's
    // letter-position map reads each of them once, and each segment's first word is compared
    // with the text once (where first words are compared in place).
    struct tagPrefixLookup {
        explicit tagPrefixLookup(const char* prefixOf) : text(prefixOf) {}
        const char* text; // at most 63 letters of it are read
        // Direction 0 of the map of mapBlock: the leading letters read, and the letter that
        // decided with its answer (0 refused, 1 proves nothing; -1 none has).
        int16_t mapBlock = -1;
        uint8_t read = 0;
        int8_t answer = -1;
        uint8_t decidedAt = 0;
        // Each segment of segmentBlock whose first word was compared with the text: where the
        // comparison ended, and the text's and the first word's letter there (0 for an end).
        struct FirstWord {
            uint8_t at;
            uint8_t sought;
            uint8_t stored;
        };
        int16_t segmentBlock = -1;
        uint8_t known[VELT_VOC_MAX_SEGMENTS] = {};
        FirstWord first[VELT_VOC_MAX_SEGMENTS];
    };
    // FindKey for a word whose strnlen over 64 the caller knows; with a prefix lookup, the word
    // is a prefix of its text. Once a segment is searched for, the block searched (as GetKeyData
    // gives it) goes to blockOut when given.
    tagVELTErrorCode FindKeyOf(const char* word, size_t wordLength, int16_t* index,
                               int16_t* segment, int32_t* exact, tagPrefixLookup* prefix = nullptr,
                               const uint8_t** blockOut = nullptr, uint16_t* blockLength = nullptr);
    // The segment of the block whose first word is the word (0 or more), else -(insertion
    // point) - 1; the first words are those of the vocabulary's own table form. 2 for a block
    // whose segment table leaves it.
    tagVELTErrorCode FindSegment(const char* word, const uint8_t* block, uint16_t length,
                                 int32_t* found);

    // Asks the language object for the character class (5), the unpacker (9), the morphology
    // (27) and the inflection (8), answering the first failure; then, with the flag, for the
    // trigram model (6), whose absence is no failure.
    tagVELTErrorCode AttachComponents(CVELT_IUnknown* language, int32_t withTrigram);
    // Opens the named section (or "data|keys") of the storage (none: a folder storage over full
    // paths). 65 from an empty key section is success.
    tagVELTErrorCode Open(CVELT_IStorage* storage, const char* name, int32_t flags);

    // The mode the vocabulary's blocks are read in: 1 when its header announces value areas.
    int32_t ValueMode() const { return (info_.formatFlags & VELT_VOC_FLAG_VALUES) ? 1 : 0; }
    // The 16-bit format version of the key section's header (byte 33 the packing mode).
    uint16_t FormatVersion() const { return formatVersion_; }
    const tagVocStatInfo& Info() const { return info_; }
    const char* SectionName() const { return sectionName_; }
    int16_t CachedKey() const { return cachedKey_; }
    bool Preloaded() const { return preloaded_ != nullptr; }
    CVELT_IFile* DataFile() const { return dataFile_; }
    CVELT_IUnPack* Unpacker() const { return unpacker_; }
    CVELT_IChar* CharClass() const { return char_; }
    // The language's morphology, inflection and trigram model, as the language object handed
    // them out (the word analysis works with them); none when absent.
    CVELT_IUnknown* Morphology() const { return morf_; }
    CVELT_IUnknown* Inflection() const { return flex_; }
    CVELT_IUnknown* TrigramModel() const { return trigram_; }

protected:
    ~CVELT_Voc();

    // Step 5 of the open: the key table and, in one section, the descriptor.
    tagVELTErrorCode LoadKeyTable(CVELT_IStorage* storage, const char* keySection,
                                  int32_t sectionCount);
    // Reads every block into its own allocation and lets the data file go.
    tagVELTErrorCode PreloadBlocks();

    // The lookups kept for the next query of the same word: only for a vocabulary whose blocks
    // are all in memory and that never changes (a class that changes its words clears
    // memoAllowed_). Cleared whenever the open or the components change what a lookup reads.
    void ForgetLookups() { memo_.Forget(); }
    bool memoAllowed_ = true;

    CVELT_IFile* dataFile_ = nullptr;
    CVELT_IUnPack* unpacker_ = nullptr;
    CVELT_IChar* char_ = nullptr;
    CVELT_IUnknown* morf_ = nullptr;
    CVELT_IUnknown* flex_ = nullptr;
    CVELT_IUnknown* trigram_ = nullptr;
    uint8_t* recordBuffer_ = nullptr; // longest block + 1 bytes
    uint8_t** preloaded_ = nullptr;   // key count + 1 entries, the last none
    // The readings behind a query for articles; grows to the largest room asked for.
    tagAnalysisItem* queryItems_ = nullptr;
    uint64_t queryItemRoom_ = 0;
    int16_t cachedKey_ = -1;
    // The character class's map alphabet, asked once per class: MayContain runs for every block
    // a word is looked for in. Length -1: not asked yet; -2: the class gave none.
    char mapAlphabet_[VELT_VOC_ALPHABET_ROOM + 1] = {};
    int32_t mapAlphabetLength_ = -1;
    // Where the key and segment searches compare in place (the unpacker's key letters, the
    // class's byte order), learnt from the unpacker and class now attached; each is held, so
    // that no other object can come to stand at its address while it is remembered.
    void LearnInPlaceCompare() {
        if (lettersOf_ != unpacker_ || orderOf_ != char_) LearnInPlaceCompareAgain();
    }
    void LearnInPlaceCompareAgain();
    // What MayContain answers for a word of that length before reading the map's rows (either
    // direction): 0 or 1, else -1 with the block's map.
    int32_t MapAnswer(const char* word, size_t length, int32_t i, const uint8_t** map);
    // The rows of one direction of the map: 0 when they refuse the word, else 1.
    int32_t MapRowsAllow(const char* word, size_t length, const uint8_t* map,
                         int32_t direction) const;
    // MapRowsAllow of direction 0 through the prefix lookup, for block's map.
    int32_t LeadingRowsAllow(const char* word, size_t length, const uint8_t* map, int16_t block,
                             tagPrefixLookup* prefix) const;
    // FindSegment of block `index`; with a prefix lookup (the word of that length a prefix of
    // its text) the in-place comparisons go through it.
    tagVELTErrorCode FindSegmentOf(const char* word, size_t wordLength, const uint8_t* block,
                                   uint16_t length, int16_t index, int32_t* found,
                                   tagPrefixLookup* prefix);
    CVELT_IUnPack* lettersOf_ = nullptr;
    const uint8_t* keyLetters_ = nullptr; // none: DecodeKey and the class compare
    CVELT_IChar* orderOf_ = nullptr;
    bool byteOrder_ = false;
    // Each byte's row in the maps plus one (its first place in the alphabet), 0 for a byte
    // outside it; filled with the alphabet.
    uint8_t mapRows_[256] = {};
    char sectionName_[260] = {};
    tagVocStatInfo info_ = {};
    uint16_t formatVersion_ = 0;
    CLookupMemo memo_;
};

// Makes a vocabulary of class T (a CVELT_Voc) with the outer object, attaches the language
// object's components and opens it. The out pointer is cleared first and set only on success;
// a failed vocabulary is released. 50 without a language object, 6 out of memory.
template <class T>
tagVELTErrorCode CreateVocOf(CVELT_IUnknown* outer, T** out, CVELT_IUnknown* language,
                             CVELT_IStorage* storage, const char* name, int32_t flags,
                             int32_t withTrigram) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (!language) return VELT_E_BAD_ARGUMENT;
    T* voc = nullptr;
    const tagVELTErrorCode made = NewComponent(&voc, outer);
    if (made != VELT_OK) return made;
    tagVELTErrorCode result = voc->AttachComponents(language, withTrigram);
    if (result == VELT_OK) result = voc->Open(storage, name, flags);
    if (result != VELT_OK) {
        ReleaseAndClear(&voc);
        return result;
    }
    *out = voc;
    return VELT_OK;
}

tagVELTErrorCode CreateVoc(CVELT_IUnknown* outer, CVELT_Voc** out, CVELT_IUnknown* language,
                           CVELT_IStorage* storage, const char* name, int32_t flags,
                           int32_t withTrigram);
