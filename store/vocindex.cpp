#include "store/vocindex.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "morph/article_compare.h"
#include "store/charclass/charclass.h"
#include "base/componentids.h"
#include "store/container/bytes.h"
#include "store/container/file.h"
#include "store/packing.h"
#include "store/container/section.h"
#include "store/vocabulary.h"
#include "store/voclayout.h"

namespace {

constexpr int32_t kWordLetters = static_cast<int32_t>(VELT_WORD_ROOM) - 1;
constexpr int32_t kNarrowSegmentWords = 8;
constexpr int32_t kWideSegmentWords = 16;
constexpr int32_t kNarrowBlockWords = 128;
constexpr int32_t kWideBlockWords = 512;
constexpr int32_t kBlockCutSegments = 33;
constexpr uint32_t kValueBytesPerArticle = 16;

// Two articles belong to one distinct word when their first 63 bytes agree.
bool SameWord(CVELT_IChar* chars, const _VELT_Article& a, const _VELT_Article& b) {
    char first[VELT_WORD_ROOM];
    char second[VELT_WORD_ROOM];
    chars->CopyTextN(a.word, first, kWordLetters);
    chars->CopyTextN(b.word, second, kWordLetters);
    return std::strcmp(first, second) == 0;
}

// An upper bound of the bytes an article takes in a block after the one before it (none for
// the first): prefix byte, the letters it does not share, the class group with two bytes a
// further number, and its value.
uint32_t ArticleBound(const _VELT_Article& a, const _VELT_Article* before, int32_t valueMode) {
    const uint32_t letters = static_cast<uint32_t>(strnlen(a.word, kWordLetters));
    uint32_t shared = 0;
    if (before)
        while (shared < letters && a.word[shared] == before->word[shared])
            ++shared;
    const uint32_t classes = a.classCount > 0 ? static_cast<uint32_t>(a.classCount) : 1u;
    return 1 + (letters - shared) + 2 + 2 * classes + (valueMode ? kValueBytesPerArticle : 0u);
}

// What each segment may add besides its entries: its first word in full and its table entries.
constexpr uint32_t kSegmentBound = kWordLetters + 4;

// An upper bound of the block the articles [from, to) of the pool make, cut into segments of
// eight words.
uint32_t PoolBound(const std::vector<_VELT_Article>& pool, size_t from, size_t to,
                   int32_t valueMode) {
    uint32_t bytes = 0;
    uint32_t words = 0;
    for (size_t i = from; i < to; ++i) {
        const _VELT_Article* before = i > from ? &pool[i - 1] : nullptr;
        bytes += ArticleBound(pool[i], before, valueMode);
        if (!before || std::strncmp(before->word, pool[i].word, kWordLetters) != 0) ++words;
    }
    return bytes + (words / kNarrowSegmentWords + 2) * kSegmentBound;
}

// Whether b may follow a in a segment (equal words are homonyms, kept in their order).
bool Ascends(CVELT_IChar* chars, const _VELT_Article& a, const _VELT_Article& b) {
    char first[sizeof a.word + 1] = {};
    char second[sizeof b.word + 1] = {};
    std::memcpy(first, a.word, sizeof a.word);
    std::memcpy(second, b.word, sizeof b.word);
    return chars->CompareText(first, second) <= 0;
}

struct KeyOf {
    char text[VELT_VOC_MAX_KEY_LENGTH + 1];
    KeyOf(CVELT_IChar* chars, const char* word, int32_t k) { chars->CopyTextN(word, text, k); }
};

// ---- the key of a written block ----------------------------------------------------------------
//
// Every written block takes its first word as key, as a reader decodes it. A block copied from
// the old file without being read (untouched, or damaged) needs more care: its bytes go over as
// they are, so its key decides what a reader of the new file finds in it. Its first word is
// trusted only when the block is sound but for its key: every segment reads to its end, its
// words ascend, the key it had sorts below its first word (so every change that fell between
// the two fell into this block and was refused) and has the byte sum of the first word's (the
// key table's check could not tell the two apart, so it is the key that may be damaged), and its
// words lie above everything of the block before and below the next block's key. Any other
// copied block keeps the key it had: what could not be read stays unreadable, and a removed word
// never comes back out of it.

struct BlockBytes {
    const uint8_t* bytes;
    uint32_t length;
};

struct KeyChoice {
    bool hasFirst = false; // the first article reads
    char first[64] = {};
    bool copied = false; // bytes of the old file, never read into the index
    char stored[VELT_VOC_MAX_KEY_LENGTH + 1] = {}; // copied: the key it had
    bool own = true;      // the key comes from the first word, else it is the stored one
    bool pending = false; // sound but for its key: takes its first word once the next block's
                          // key is known to lie above its last word
    char top[64] = {};    // pending: its last word
};

// Words compared by their keys, as the key table compares them.
int32_t KeyOrder(CVELT_IChar* chars, const char* a, const char* b) {
    char first[VELT_VOC_MAX_KEY_LENGTH + 1];
    char second[VELT_VOC_MAX_KEY_LENGTH + 1];
    chars->CopyTextN(a, first, VELT_VOC_KEY_LENGTH);
    chars->CopyTextN(b, second, VELT_VOC_KEY_LENGTH);
    return chars->CompareTextN(first, second, VELT_VOC_KEY_LENGTH);
}

// The lowest key a block may end up with, whichever way its own choice goes.
const char* LowestKey(CVELT_IChar* chars, const KeyChoice& choice) {
    if (!choice.hasFirst) return choice.stored;
    if (choice.copied && !choice.own && KeyOrder(chars, choice.stored, choice.first) < 0)
        return choice.stored;
    return choice.first;
}

tagVELTErrorCode ReadFirst(CVELT_IUnPack* unpacker, int32_t paired, const uint8_t* bytes,
                           uint32_t length, _VELT_Article* first) {
    *first = _VELT_Article{};
    UnpackerModeScope scope(unpacker, paired);
    CSegIter iter(unpacker);
    iter.SetMode(paired);
    return iter.Begin(bytes, 0, 0, static_cast<uint16_t>(length)) ? iter.Next(first)
                                                                  : VELT_E_NOT_AVAILABLE;
}

// What of a block reads: whether every segment reads to its end and the words ascend; into top
// the greatest word of the segments that read whole (empty when none does).
void ScanBlock(CVELT_IChar* chars, CVELT_IUnPack* unpacker, int32_t paired, const BlockBytes& block,
               bool* whole, bool* ascending, char* top) {
    *whole = block.length >= 1 && block.bytes[0] >= 2;
    *ascending = true;
    top[0] = 0;
    if (!*whole) return;
    const int32_t segments = block.bytes[0] - 1;
    UnpackerModeScope scope(unpacker, paired);
    char last[64] = {};
    bool any = false;
    for (int32_t q = 0; q < segments; ++q) {
        uint32_t start = 0;
        uint32_t span = 0;
        uint16_t values = 0;
        CSegIter iter(unpacker);
        iter.SetMode(paired);
        if (GetSegmentBounds(block.bytes, block.length, paired, q, &start, &span, &values) !=
                VELT_OK ||
            !iter.Begin(block.bytes, q, 0, static_cast<uint16_t>(block.length))) {
            *whole = false;
            continue;
        }
        char greatest[64] = {};
        for (;;) {
            _VELT_Article article = {};
            const tagVELTErrorCode next = iter.Next(&article);
            if (next == VELT_E_END_OF_DATA) break;
            if (next != VELT_OK) {
                *whole = false;
                greatest[0] = 0;
                break;
            }
            char word[sizeof article.word + 1] = {};
            std::memcpy(word, article.word, sizeof article.word);
            if (any && chars->CompareText(last, word) > 0) *ascending = false;
            std::memcpy(last, word, sizeof last);
            last[sizeof last - 1] = 0;
            any = true;
            if (!greatest[0] || chars->CompareText(greatest, last) < 0)
                std::memcpy(greatest, last, sizeof greatest);
        }
        if (greatest[0] && (!top[0] || chars->CompareText(top, greatest) < 0))
            std::memcpy(top, greatest, sizeof greatest);
    }
}

// The key of a copied block (choice has its first word, when it reads); the block before it was
// written from `last` with `previous`.
tagVELTErrorCode ChooseKey(CVELT_IChar* chars, CVELT_IUnPack* unpacker, int32_t paired,
                           CVELT_Voc* voc, int16_t index, const BlockBytes& block,
                           const BlockBytes& last, const KeyChoice& previous, KeyChoice* choice) {
    const uint8_t* key = voc->Key(index);
    const int32_t k = voc->keyLength;
    if (!key || k < 1 || k > VELT_VOC_MAX_KEY_LENGTH) return VELT_E_NOT_AVAILABLE;
    std::memcpy(choice->stored, key, static_cast<size_t>(k));
    choice->stored[k] = 0;
    choice->own = choice->hasFirst && KeyOrder(chars, choice->first, choice->stored) == 0;
    if (choice->own || !choice->hasFirst || k != VELT_VOC_KEY_LENGTH) return VELT_OK;
    // The key table passed its check, a byte sum: a key whose sum differs from its first
    // word's is the key that was written, and the first word is what was damaged.
    char own[VELT_VOC_MAX_KEY_LENGTH + 1] = {};
    chars->CopyTextN(choice->first, own, k);
    if (SumBytes(key, static_cast<uint32_t>(k)) !=
        SumBytes(reinterpret_cast<const uint8_t*>(own), static_cast<uint32_t>(k)))
        return VELT_OK;
    if (KeyOrder(chars, choice->stored, choice->first) >= 0) return VELT_OK;
    bool whole = false;
    bool ascending = false;
    ScanBlock(chars, unpacker, paired, block, &whole, &ascending, choice->top);
    if (!whole || !ascending || !choice->top[0]) return VELT_OK;
    if (last.length > 0) {
        // Above every key the block before may get and every word of it that reads.
        if (previous.hasFirst && KeyOrder(chars, previous.first, choice->first) >= 0)
            return VELT_OK;
        if (previous.copied && KeyOrder(chars, previous.stored, choice->first) >= 0) return VELT_OK;
        char top[64];
        bool lastWhole = false;
        bool lastAscending = false;
        ScanBlock(chars, unpacker, paired, last, &lastWhole, &lastAscending, top);
        if (top[0] && KeyOrder(chars, top, choice->first) >= 0) return VELT_OK;
    }
    choice->pending = true;
    return VELT_OK;
}

} // namespace

uint32_t ArticleBlockBound(const _VELT_Article& article, const _VELT_Article* before,
                           int32_t valueMode) {
    return ArticleBound(article, before, valueMode);
}

bool GroupFitsBlock(uint32_t articleBytes, int32_t words) {
    // Segments of eight words begin with a full word each; the packer asks for room for one
    // more entry before each one it writes.
    const uint32_t bytes =
        articleBytes + (static_cast<uint32_t>(words) / kNarrowSegmentWords + 2) * kSegmentBound;
    return words <= VELT_INDEX_MAX_GROUP_WORDS && bytes + VELT_PACK_PUT_ROOM <= VELT_VOC_MAX_BLOCK;
}

tagVELTErrorCode GetSegmentBounds(const uint8_t* block, uint32_t length, int32_t paired,
                                  int32_t index, uint32_t* start, uint32_t* span,
                                  uint16_t* valueLength) {
    if (!block || length < 1 || !start || !span || !valueLength) return VELT_E_BAD_ARGUMENT;
    const int32_t segments = block[0] - 1;
    if (index < 0 || index >= segments) return VELT_E_BAD_ARGUMENT;
    const uint32_t step = paired ? 2 : 1;
    SegmentSpan bounds;
    if (!SegmentTableFits(length, segments, step) ||
        !ReadSegmentSpan(block, length, step, static_cast<uint32_t>(index), &bounds))
        return VELT_E_BAD_ARGUMENT;
    // A segment never begins inside the table.
    const uint32_t tableEnd = 1 + 2 * (static_cast<uint32_t>(segments) * step + 1);
    if (bounds.start < tableEnd) return VELT_E_BAD_ARGUMENT;
    *start = bounds.start;
    *span = static_cast<uint32_t>(bounds.end - bounds.start);
    *valueLength = bounds.values;
    return VELT_OK;
}

SWordIndexNode* SWordIndexNode::InitWordIndexNode(int32_t level, const tagWordPath* path) {
    SWordIndexNode* node = new (std::nothrow) SWordIndexNode;
    if (!node) return nullptr;
    node->level = level;
    if (path) node->path = *path;
    node->notLoaded = (level >= 0 && level < 4 && node->path.index[level] >= 0) ? 1 : 0;
    return node;
}

SWordIndexNode* SWordIndexNode::MakeRoot() {
    SWordIndexNode* root = InitWordIndexNode(VELT_INDEX_LEVEL_ROOT, nullptr);
    if (root) root->notLoaded = 1;
    return root;
}

SWordIndexNode* SWordIndexNode::InitBlockNode(const tagWordPath* path, int32_t wants) {
    SWordIndexNode* node = InitWordIndexNode(VELT_INDEX_LEVEL_BLOCK, path);
    if (node) node->wantsMaps = wants;
    return node;
}

void SWordIndexNode::Free(SWordIndexNode* node) {
    delete node;
}

SWordIndexNode::~SWordIndexNode() {
    (void)FreeChildren(); // freeing cannot fail
    ClearBlockRecords();
}

void SWordIndexNode::ClearWordIndexBuffers() {
    std::memset(startMap, 0, sizeof startMap);
    std::memset(endMap, 0, sizeof endMap);
    longest = 0;
    alphabetLength = 0;
}

tagVELTErrorCode SWordIndexNode::SetStoreMode(uint8_t mode) {
    packingMode = mode;
    return VELT_OK;
}

tagVELTErrorCode SWordIndexNode::AddChild(SWordIndexNode* child) {
    if (notLoaded) return VELT_E_BAD_ARGUMENT;
    try {
        nodes.push_back(child);
    } catch (const std::bad_alloc&) {
        return VELT_E_OUT_OF_MEMORY;
    }
    return VELT_OK;
}

tagVELTErrorCode SWordIndexNode::AddArticle(const _VELT_Article* article) {
    if (notLoaded || !article) return VELT_E_BAD_ARGUMENT;
    try {
        articles.push_back(*article);
    } catch (const std::bad_alloc&) {
        return VELT_E_OUT_OF_MEMORY;
    }
    return VELT_OK;
}

tagVELTErrorCode SWordIndexNode::FreeChildren() {
    for (SWordIndexNode* child : nodes)
        delete child;
    nodes.clear();
    articles.clear();
    return VELT_OK;
}

void SWordIndexNode::ClearBlockRecords() {
    for (tagBlockRecord& record : records)
        delete[] record.map;
    records.clear();
}

void SWordIndexNode::TruncateBlockRecords(size_t count) {
    while (records.size() > count) {
        delete[] records.back().map;
        records.pop_back();
    }
}

void SWordIndexNode::Reset() {
    (void)FreeChildren(); // freeing cannot fail
    notLoaded = 1;
    ClearBlockRecords();
}

tagVELTErrorCode SWordIndexNode::Locate(CVELT_Voc* voc, const _VELT_Article* article,
                                        tagWordPath* out, int32_t* exact) {
    if (!article || !out || !exact) return VELT_E_BAD_ARGUMENT;
    out->index[1] = -1;
    out->index[2] = -1;
    *exact = 0;
    if (!voc || voc->GetKeyCount() == 0) {
        out->index[1] = 0;
        out->index[2] = 0;
        return VELT_OK;
    }
    int16_t index = -1;
    int16_t segment = -1;
    const tagVELTErrorCode found = voc->FindKey(article->word, &index, &segment, exact);
    if (found != VELT_OK) return found;
    if (index < 0) {
        out->index[1] = 0;
        out->index[2] = 0;
        return VELT_OK;
    }
    if (segment < 0) {
        // No segment: either the word sorts before the block's first, or the letter maps rule
        // it out; the segment search alone keeps the order in the second case.
        const uint8_t* block = nullptr;
        uint16_t length = 0;
        const tagVELTErrorCode read = voc->GetKeyData(index, &block, &length);
        if (read != VELT_OK) return read;
        int32_t place = -1;
        const tagVELTErrorCode searched = voc->FindSegment(article->word, block, length, &place);
        if (searched != VELT_OK) return searched;
        if (place >= 0) {
            segment = static_cast<int16_t>(place);
            *exact = 1;
        } else {
            segment = place < -1 ? static_cast<int16_t>(-place - 2) : 0;
        }
    }
    out->index[1] = index;
    out->index[2] = segment;
    return VELT_OK;
}

tagVELTErrorCode SWordIndexNode::Build(CVELT_IUnPack* unpacker, CVELT_Voc* voc) {
    tagWordPath none;
    return LoadPath(unpacker, &none, voc);
}

tagVELTErrorCode SWordIndexNode::AddEmptyBlock(int32_t wants, SWordIndexNode** segmentOut) {
    if (segmentOut) *segmentOut = nullptr;
    if (level != VELT_INDEX_LEVEL_ROOT) return VELT_E_BAD_ARGUMENT;
    SWordIndexNode* block = InitBlockNode(nullptr, wants);
    SWordIndexNode* segment = InitWordIndexNode(VELT_INDEX_LEVEL_SEGMENT, nullptr);
    if (!block || !segment) {
        delete block;
        delete segment;
        return VELT_E_OUT_OF_MEMORY;
    }
    const tagVELTErrorCode added = block->AddChild(segment);
    if (added != VELT_OK) {
        delete segment;
        delete block;
        return added;
    }
    // The root counts as loaded only once the block is in it.
    try {
        nodes.push_back(block);
    } catch (const std::bad_alloc&) {
        delete block;
        return VELT_E_OUT_OF_MEMORY;
    }
    notLoaded = 0;
    if (segmentOut) *segmentOut = segment;
    return VELT_OK;
}

tagVELTErrorCode SWordIndexNode::LoadPath(CVELT_IUnPack* unpacker, tagWordPath* where,
                                          CVELT_Voc* voc) {
    if (!where || level != VELT_INDEX_LEVEL_ROOT) return VELT_E_BAD_ARGUMENT;
    const int32_t keys = voc ? static_cast<uint16_t>(voc->GetKeyCount()) : 0;
    if (keys == 0 && notLoaded) return AddEmptyBlock(0, nullptr);
    if (notLoaded) {
        // The whole list first: a root marked loaded with part of its blocks would be written
        // without the others.
        std::vector<SWordIndexNode*> made;
        const tagVELTErrorCode built = MakeFileNodes(VELT_INDEX_LEVEL_BLOCK, keys, &made);
        if (built != VELT_OK) return built;
        (void)FreeChildren(); // freeing cannot fail
        nodes.swap(made);
        notLoaded = 0;
    }
    if (where->index[1] < 0) return VELT_OK;
    if (static_cast<size_t>(where->index[1]) >= nodes.size()) return VELT_E_BAD_ARGUMENT;
    SWordIndexNode* block = nodes[static_cast<size_t>(where->index[1])];
    if (!block) return VELT_E_NOT_AVAILABLE;
    const tagVELTErrorCode loaded = block->LoadSegments(unpacker, voc);
    if (loaded != VELT_OK) return loaded;
    if (where->index[2] < 0 || static_cast<size_t>(where->index[2]) >= block->nodes.size())
        return VELT_E_BAD_ARGUMENT;
    SWordIndexNode* segment = block->nodes[static_cast<size_t>(where->index[2])];
    if (!segment) return VELT_E_NOT_AVAILABLE;
    return segment->LoadArticles(unpacker, voc);
}

tagVELTErrorCode SWordIndexNode::LoadSegments(CVELT_IUnPack* unpacker, CVELT_Voc* voc) {
    if (!notLoaded) return VELT_OK;
    if (!voc || voc->GetKeyCount() == 0 || !unpacker) return VELT_E_NOT_AVAILABLE;
    const uint8_t* bytes = nullptr;
    uint16_t length = 0;
    const tagVELTErrorCode read = voc->GetKeyData(path.index[1], &bytes, &length);
    if (read != VELT_OK) return read;
    if (!bytes || length < 1) return VELT_E_NOT_AVAILABLE;
    // A block whose segment table or key disagrees with its words, or whose segments do not
    // begin in ascending order, is damaged: it stays not loaded, so every change that falls into
    // it is refused and Save copies it as it is.
    const int32_t segments = bytes[0] - 1;
    if (segments < 1) return VELT_E_NOT_AVAILABLE;
    {
        CVELT_IChar* chars = voc->CharClass();
        UnpackerModeScope scope(unpacker, voc->ValueMode());
        CSegIter iter(unpacker);
        iter.SetMode(voc->ValueMode());
        char before[sizeof(_VELT_Article::word) + 1] = {};
        for (int32_t q = 0; q < segments; ++q) {
            uint32_t start = 0;
            uint32_t span = 0;
            uint16_t values = 0;
            if (GetSegmentBounds(bytes, length, voc->ValueMode(), q, &start, &span, &values) !=
                    VELT_OK ||
                !iter.Begin(bytes, q, 0, length))
                return VELT_E_NOT_AVAILABLE;
            // A segment whose first word does not read is found damaged when it is loaded.
            _VELT_Article first = {};
            if (!chars || iter.Next(&first) != VELT_OK) continue;
            char word[sizeof first.word + 1] = {};
            std::memcpy(word, first.word, sizeof first.word);
            if (before[0] && chars->CompareText(before, word) >= 0) return VELT_E_NOT_AVAILABLE;
            std::memcpy(before, word, sizeof word);
        }
    }
    if (!KeyAgreesWithFirstWord(unpacker, voc, path.index[1], bytes, length))
        return VELT_E_NOT_AVAILABLE;
    std::vector<SWordIndexNode*> made;
    const tagVELTErrorCode built = MakeFileNodes(VELT_INDEX_LEVEL_SEGMENT, segments, &made);
    if (built != VELT_OK) return built;
    (void)FreeChildren(); // freeing cannot fail
    nodes.swap(made);
    notLoaded = 0;
    return VELT_OK;
}

tagVELTErrorCode SWordIndexNode::MakeFileNodes(int32_t childLevel, int32_t count,
                                               std::vector<SWordIndexNode*>* made) {
    try {
        made->reserve(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        return VELT_E_OUT_OF_MEMORY;
    }
    for (int32_t i = 0; i < count; ++i) {
        tagWordPath own = path;
        own.index[childLevel] = static_cast<int16_t>(i);
        SWordIndexNode* child = childLevel == VELT_INDEX_LEVEL_BLOCK
                                    ? InitBlockNode(&own, 0)
                                    : InitWordIndexNode(childLevel, &own);
        if (!child) {
            for (SWordIndexNode* node : *made)
                delete node;
            made->clear();
            return VELT_E_OUT_OF_MEMORY;
        }
        made->push_back(child);
    }
    return VELT_OK;
}

bool SWordIndexNode::KeyAgreesWithFirstWord(CVELT_IUnPack* unpacker, CVELT_Voc* voc, int32_t block,
                                            const uint8_t* bytes, uint32_t length) {
    CVELT_IChar* chars = voc->CharClass();
    const uint8_t* key = voc->Key(block);
    const int32_t k = voc->keyLength;
    if (!chars || !key || k < 1 || k > VELT_VOC_MAX_KEY_LENGTH) return false;
    _VELT_Article first;
    if (ReadFirstArticle(unpacker, voc->ValueMode(), bytes, length, &first) != VELT_OK)
        return false;
    char word[sizeof first.word + 1] = {};
    std::memcpy(word, first.word, sizeof first.word);
    char own[VELT_VOC_MAX_KEY_LENGTH + 1] = {};
    chars->CopyTextN(word, own, k);
    char stored[VELT_VOC_MAX_KEY_LENGTH + 1] = {};
    std::memcpy(stored, key, static_cast<size_t>(k));
    return chars->CompareTextN(own, stored, k) == 0;
}

tagVELTErrorCode SWordIndexNode::LoadArticles(CVELT_IUnPack* unpacker, CVELT_Voc* voc) {
    if (!notLoaded) return VELT_OK;
    if (!voc || !unpacker) return VELT_E_NOT_AVAILABLE;
    const uint8_t* bytes = nullptr;
    uint16_t length = 0;
    const tagVELTErrorCode read = voc->GetKeyData(path.index[1], &bytes, &length);
    if (read != VELT_OK) return read;
    UnpackerModeScope scope(unpacker, voc->ValueMode());
    CSegIter iter(unpacker);
    iter.SetMode(voc->ValueMode());
    if (!iter.Begin(bytes, path.index[2], 0, length)) return VELT_E_NOT_AVAILABLE;
    // Every article or none: a segment with words that cannot be read stays not loaded, and
    // Save copies it as it is rather than write it without them. So does a segment whose words
    // do not ascend up to the next segment's first: a word placed among them would be out of
    // order, and lookups would not find it.
    CVELT_IChar* chars = voc->CharClass();
    std::vector<_VELT_Article> loaded;
    try {
        for (;;) {
            _VELT_Article article = {};
            const tagVELTErrorCode next = iter.Next(&article);
            if (next == VELT_E_END_OF_DATA) break;
            if (next != VELT_OK) return VELT_E_NOT_AVAILABLE;
            if (chars && !loaded.empty() && !Ascends(chars, loaded.back(), article))
                return VELT_E_NOT_AVAILABLE;
            loaded.push_back(article);
        }
    } catch (const std::bad_alloc&) {
        return VELT_E_OUT_OF_MEMORY;
    }
    if (chars && !loaded.empty() && path.index[2] + 1 < bytes[0] - 1) {
        CSegIter after(unpacker);
        after.SetMode(voc->ValueMode());
        _VELT_Article next = {};
        if (after.Begin(bytes, path.index[2] + 1, 0, length) && after.Next(&next) == VELT_OK &&
            (!Ascends(chars, loaded.back(), next) || SameWord(chars, loaded.back(), next)))
            return VELT_E_NOT_AVAILABLE;
    }
    articles.swap(loaded);
    notLoaded = 0;
    return VELT_OK;
}

SWordIndexNode* SWordIndexNode::Walk(const tagWordPath* where, tagVELTErrorCode* error) {
    SWordIndexNode* node = this;
    for (int32_t step = 0; step < 2; ++step) {
        if (node->level != step || node->notLoaded) {
            *error = VELT_E_NOT_AVAILABLE;
            return nullptr;
        }
        const int16_t i = where->index[step + 1];
        if (i < 0 || static_cast<size_t>(i) >= node->nodes.size()) {
            *error = VELT_E_BAD_ARGUMENT;
            return nullptr;
        }
        node = node->nodes[static_cast<size_t>(i)];
    }
    if (node->level != VELT_INDEX_LEVEL_SEGMENT) {
        *error = VELT_E_NOT_AVAILABLE;
        return nullptr;
    }
    if (node->notLoaded) {
        *error = VELT_E_BAD_ARGUMENT;
        return nullptr;
    }
    *error = VELT_OK;
    return node;
}

tagVELTErrorCode SWordIndexNode::FindArticle(const _VELT_Article* article, CVELT_IChar* chars,
                                             tagWordPath* where) {
    if (!article || !chars || !where) return VELT_E_BAD_ARGUMENT;
    tagVELTErrorCode error = VELT_OK;
    SWordIndexNode* segment = Walk(where, &error);
    if (!segment) return error;
    size_t position = 0;
    tagVELTErrorCode result = VELT_E_NO_INFORMATION;
    for (; position < segment->articles.size(); ++position) {
        const _VELT_Article& stored = segment->articles[position];
        const int32_t order = chars->CompareText(article->word, stored.word);
        if (order < 0) break;
        if (order == 0 && IsSameArticle(article, &stored)) {
            result = VELT_E_ENTRY_REFUSED;
            break;
        }
    }
    where->index[3] = static_cast<int16_t>(position);
    return result;
}

tagVELTErrorCode SWordIndexNode::InsertArticle(const _VELT_Article* article,
                                               const tagWordPath* where) {
    if (!article || !where) return VELT_E_BAD_ARGUMENT;
    tagVELTErrorCode error = VELT_OK;
    SWordIndexNode* segment = Walk(where, &error);
    if (!segment) return error;
    const size_t at = where->index[3] > 0 ? static_cast<size_t>(where->index[3]) : 0;
    try {
        segment->articles.insert(segment->articles.begin() +
                                     static_cast<ptrdiff_t>(std::min(at, segment->articles.size())),
                                 *article);
    } catch (const std::bad_alloc&) {
        return VELT_E_NOT_AVAILABLE;
    }
    return VELT_OK;
}

tagVELTErrorCode SWordIndexNode::RemoveArticle(const tagWordPath* where) {
    if (!where) return VELT_E_BAD_ARGUMENT;
    tagVELTErrorCode error = VELT_OK;
    SWordIndexNode* segment = Walk(where, &error);
    if (!segment) return error;
    if (where->index[3] < 0 || static_cast<size_t>(where->index[3]) >= segment->articles.size())
        return VELT_E_NO_INFORMATION;
    segment->articles.erase(segment->articles.begin() + where->index[3]);
    return VELT_OK;
}

tagVELTErrorCode SWordIndexNode::CheckGroupRoom(const _VELT_Article* article, CVELT_IChar* chars,
                                                CVELT_IUnPack* unpacker, CVELT_Voc* voc,
                                                int32_t keyLength, const tagWordPath* where,
                                                int32_t valueMode) {
    if (!article || !chars || !where || keyLength < 1 || keyLength > VELT_VOC_MAX_KEY_LENGTH)
        return VELT_E_BAD_ARGUMENT;
    if (level != VELT_INDEX_LEVEL_ROOT || notLoaded) return VELT_E_NOT_AVAILABLE;
    if (where->index[1] < 0 || static_cast<size_t>(where->index[1]) >= nodes.size())
        return VELT_E_BAD_ARGUMENT;
    SWordIndexNode* block = nodes[static_cast<size_t>(where->index[1])];
    const tagVELTErrorCode loaded = block->LoadSegments(unpacker, voc);
    if (loaded != VELT_OK) return loaded;
    const KeyOf key(chars, article->word, keyLength);
    int32_t words = 1;
    bool present = false;
    uint32_t bytes = ArticleBound(*article, nullptr, valueMode);
    const _VELT_Article* previous = nullptr;
    for (SWordIndexNode* segment : block->nodes) {
        const tagVELTErrorCode read = segment->LoadArticles(unpacker, voc);
        if (read != VELT_OK) return read;
        for (const _VELT_Article& stored : segment->articles) {
            const KeyOf storedKey(chars, stored.word, keyLength);
            if (chars->CompareTextN(storedKey.text, key.text, VELT_VOC_MAX_KEY_LENGTH) != 0)
                continue;
            bytes += ArticleBound(stored, previous, valueMode);
            if (!previous || !SameWord(chars, *previous, stored)) ++words;
            if (SameWord(chars, stored, *article)) present = true;
            previous = &stored;
        }
    }
    if (present) --words;
    return GroupFitsBlock(bytes, words) ? VELT_OK : VELT_E_BUFFER_TOO_SMALL;
}

tagVELTErrorCode SWordIndexNode::Prepare(CVELT_IChar* chars, CVELT_IUnPack* unpacker,
                                         CVELT_Voc* voc, int32_t keyLength) {
    if (notLoaded || nodes.empty()) return VELT_OK;
    for (size_t position = 0; position < nodes.size();) {
        const tagVELTErrorCode prepared =
            PrepareBlock(&position, chars, unpacker, voc, keyLength, false);
        if (prepared != VELT_OK) return prepared;
        SWordIndexNode* block = nodes[position];
        if (!block->notLoaded && block->nodes.empty()) {
            delete block;
            nodes.erase(nodes.begin() + static_cast<ptrdiff_t>(position));
            continue;
        }
        ++position;
    }
    return VELT_OK;
}

tagVELTErrorCode SWordIndexNode::PrepareBlock(size_t* position, CVELT_IChar* chars,
                                              CVELT_IUnPack* unpacker, CVELT_Voc* voc,
                                              int32_t keyLength, bool wide) {
    if (!position || *position >= nodes.size() || !chars) return VELT_E_BAD_ARGUMENT;
    SWordIndexNode* block = nodes[*position];
    if (block->notLoaded || block->nodes.empty()) return VELT_OK;
    for (size_t q = 0; q < block->nodes.size();) {
        const tagVELTErrorCode cut = block->nodes[q]->CutSegment(chars, &block->nodes, &q, wide);
        if (cut != VELT_OK) return cut;
        // q now names the last piece of the cut; empty pieces go.
        SWordIndexNode* segment = block->nodes[q];
        if (!segment->notLoaded && segment->articles.empty()) {
            delete segment;
            block->nodes.erase(block->nodes.begin() + static_cast<ptrdiff_t>(q));
            continue;
        }
        ++q;
    }
    if (block->nodes.size() >= static_cast<size_t>(kBlockCutSegments))
        return CutBlock(position, chars, unpacker, voc, keyLength, wide);
    return VELT_OK;
}

tagVELTErrorCode SWordIndexNode::CutSegment(CVELT_IChar* chars,
                                            std::vector<SWordIndexNode*>* siblings,
                                            size_t* position, bool wide) {
    if (notLoaded || articles.empty()) return VELT_OK;
    // Where each distinct word starts.
    std::vector<size_t> starts;
    try {
        for (size_t i = 0; i < articles.size(); ++i)
            if (i == 0 || !SameWord(chars, articles[i - 1], articles[i])) starts.push_back(i);
    } catch (const std::bad_alloc&) {
        return VELT_E_OUT_OF_MEMORY;
    }
    if (starts.size() < 17) return VELT_OK;
    const size_t group = wide ? kWideSegmentWords : kNarrowSegmentWords;
    // The pieces after the first are made whole before anything changes; the first keeps its
    // place and, at the end, its head of the list.
    const size_t pieces = (starts.size() + group - 1) / group;
    std::vector<SWordIndexNode*> made;
    try {
        made.reserve(pieces - 1);
        for (size_t p = 1; p < pieces; ++p) {
            SWordIndexNode* node = InitWordIndexNode(VELT_INDEX_LEVEL_SEGMENT, nullptr);
            if (!node) throw std::bad_alloc();
            made.push_back(node);
            const size_t from = starts[p * group];
            const size_t to = p + 1 < pieces ? starts[(p + 1) * group] : articles.size();
            node->articles.assign(articles.begin() + static_cast<ptrdiff_t>(from),
                                  articles.begin() + static_cast<ptrdiff_t>(to));
        }
        siblings->insert(siblings->begin() + static_cast<ptrdiff_t>(*position) + 1, made.begin(),
                         made.end());
    } catch (const std::bad_alloc&) {
        for (SWordIndexNode* node : made)
            delete node;
        return VELT_E_OUT_OF_MEMORY;
    }
    articles.resize(starts[group]);
    *position += made.size();
    return VELT_OK;
}

tagVELTErrorCode SWordIndexNode::CutBlock(size_t* position, CVELT_IChar* chars,
                                          CVELT_IUnPack* unpacker, CVELT_Voc* voc,
                                          int32_t keyLength, bool wide) {
    if (keyLength < 1 || keyLength > VELT_VOC_MAX_KEY_LENGTH) return VELT_E_BAD_ARGUMENT;
    SWordIndexNode* block = nodes[*position];
    std::vector<_VELT_Article> pool;
    // Group g: its first article, its distinct words.
    std::vector<size_t> groupStart;
    std::vector<int32_t> groupWords;
    try {
        for (SWordIndexNode* segment : block->nodes) {
            if (block->path.index[1] >= 0) {
                const tagVELTErrorCode read = segment->LoadArticles(unpacker, voc);
                // A damaged segment is copied as it is, so its block is not cut: it is written
                // with all its segments.
                if (read == VELT_E_NOT_AVAILABLE) return VELT_OK;
                if (read != VELT_OK) return read;
            }
        }
        for (SWordIndexNode* segment : block->nodes)
            pool.insert(pool.end(), segment->articles.begin(), segment->articles.end());
        for (size_t i = 0; i < pool.size(); ++i) {
            const KeyOf key(chars, pool[i].word, keyLength);
            bool newGroup = i == 0;
            if (!newGroup) {
                const KeyOf before(chars, pool[i - 1].word, keyLength);
                newGroup = chars->CompareTextN(before.text, key.text, VELT_VOC_MAX_KEY_LENGTH) != 0;
            }
            if (newGroup) {
                groupStart.push_back(i);
                groupWords.push_back(0);
            }
            if (newGroup || !SameWord(chars, pool[i - 1], pool[i])) ++groupWords.back();
        }
        groupStart.push_back(pool.size());
    } catch (const std::bad_alloc&) {
        return VELT_E_OUT_OF_MEMORY;
    }
    // The new blocks are made whole beside the old one, which stays as it is until they all
    // exist.
    const int32_t limit = wide ? kWideBlockWords : kNarrowBlockWords;
    const int32_t valueMode = voc ? voc->ValueMode() : 0;
    int32_t remaining = 0;
    for (int32_t w : groupWords)
        remaining += w;
    const size_t groups = groupWords.size();
    std::vector<SWordIndexNode*> made;
    auto discard = [&made](tagVELTErrorCode error) {
        for (SWordIndexNode* node : made)
            delete node;
        return error;
    };
    try {
        made.reserve(groups);
    } catch (const std::bad_alloc&) {
        return VELT_E_OUT_OF_MEMORY;
    }
    size_t next = 0;
    while (next < groups) {
        SWordIndexNode* current = InitBlockNode(nullptr, block->wantsMaps);
        if (!current) return discard(VELT_E_OUT_OF_MEMORY);
        made.push_back(current);
        SWordIndexNode* segment = InitWordIndexNode(VELT_INDEX_LEVEL_SEGMENT, nullptr);
        if (!segment) return discard(VELT_E_OUT_OF_MEMORY);
        if (current->AddChild(segment) != VELT_OK) {
            delete segment;
            return discard(VELT_E_OUT_OF_MEMORY);
        }
        size_t end = next;
        int32_t taken = groupWords[end++];
        while (end < groups && taken + groupWords[end] <= limit)
            taken += groupWords[end++];
        remaining -= taken;
        // The last few groups join this block unless that could make it too long to write: a
        // group at the limit of its size fills a block nearly alone.
        if (!wide && remaining < limit &&
            PoolBound(pool, groupStart[next], pool.size(), valueMode) + VELT_PACK_PUT_ROOM <=
                VELT_VOC_MAX_BLOCK) {
            end = groups;
            remaining = 0;
        }
        try {
            segment->articles.assign(pool.begin() + static_cast<ptrdiff_t>(groupStart[next]),
                                     pool.begin() + static_cast<ptrdiff_t>(groupStart[end]));
        } catch (const std::bad_alloc&) {
            return discard(VELT_E_OUT_OF_MEMORY);
        }
        next = end;
        size_t q = 0;
        const tagVELTErrorCode cut = segment->CutSegment(chars, &current->nodes, &q, wide);
        if (cut != VELT_OK) return discard(cut);
    }
    if (made.empty()) return VELT_OK;
    try {
        nodes.insert(nodes.begin() + static_cast<ptrdiff_t>(*position) + 1, made.begin() + 1,
                     made.end());
    } catch (const std::bad_alloc&) {
        return discard(VELT_E_OUT_OF_MEMORY);
    }
    nodes[*position] = made.front();
    delete block;
    *position += made.size() - 1;
    return VELT_OK;
}

tagVELTErrorCode SWordIndexNode::WriteBlocks(CVELT_IPack* packer, CVELT_IUnPack* unpacker,
                                             CVELT_Voc* voc, CVELT_IFile* file,
                                             uint32_t* position) {
    if (!packer || !unpacker || !file || !position) return VELT_E_BAD_ARGUMENT;
    if (file->Seek(static_cast<int32_t>(*position), 0) != *position) return VELT_E_READ_WRITE;
    if (notLoaded || nodes.empty()) return VELT_OK;
    // Two buffers: the block being written and the one before it, which a copied block's key
    // decision looks back at.
    uint8_t* buffer = new (std::nothrow) uint8_t[VELT_VOC_MAX_BLOCK];
    uint8_t* before = new (std::nothrow) uint8_t[VELT_VOC_MAX_BLOCK];
    if (!buffer || !before) {
        delete[] buffer;
        delete[] before;
        return VELT_E_OUT_OF_MEMORY;
    }
    int32_t mode = 0;
    (void)packer->GetMode(&mode); // fails only without an out pointer
    const int32_t paired = mode == VELT_PACK_MODE_VALUES ? 1 : 0;
    CVELT_IChar* chars = voc ? voc->CharClass() : nullptr;
    tagVELTErrorCode result = VELT_OK;
    KeyChoice previous;
    uint32_t previousLength = 0;
    for (SWordIndexNode* block : nodes) {
        uint32_t length = 0;
        result = block->WriteBlock(packer, unpacker, voc, buffer, VELT_VOC_MAX_BLOCK, &length);
        if (result != VELT_OK) break;
        tagBlockRecord record = {};
        record.blockLength = static_cast<uint16_t>(length);
        if (!block->serialMap.empty()) {
            record.map = new (std::nothrow) uint8_t[block->serialMap.size()];
            if (!record.map) {
                result = VELT_E_OUT_OF_MEMORY;
                break;
            }
            std::memcpy(record.map, block->serialMap.data(), block->serialMap.size());
            record.mapLength = static_cast<uint16_t>(block->serialMap.size());
        }
        // The record's word: the block's first article, read back as the key table sees it;
        // a copied block whose key disagrees with it keeps its own key unless only the key is
        // wrong (ChooseKey).
        KeyChoice choice;
        _VELT_Article first;
        const tagVELTErrorCode decoded = ReadFirst(unpacker, paired, buffer, length, &first);
        if (decoded == VELT_OK) {
            choice.hasFirst = true;
            std::memcpy(choice.first, first.word, sizeof first.word);
            choice.first[sizeof choice.first - 1] = 0;
        }
        if (!block->notLoaded || !chars) {
            result = decoded;
            if (result == VELT_OK) std::memcpy(record.word, choice.first, sizeof record.word);
        } else {
            choice.copied = true;
            const BlockBytes current{buffer, length};
            const BlockBytes last{before, previousLength};
            result = ChooseKey(chars, unpacker, paired, voc, block->path.index[1], current, last,
                               previous, &choice);
            if (result == VELT_OK)
                std::memcpy(record.word, choice.own ? choice.first : choice.stored,
                            sizeof record.word);
        }
        if (result == VELT_OK && previous.pending) {
            // The block before may take its first word as key only when its last word stays
            // below this block's key, whichever key this block gets.
            if (KeyOrder(chars, previous.top, LowestKey(chars, choice)) < 0)
                std::memcpy(records.back().word, previous.first, sizeof records.back().word);
        }
        if (result == VELT_OK) {
            try {
                records.push_back(record);
            } catch (const std::bad_alloc&) {
                result = VELT_E_OUT_OF_MEMORY;
            }
        }
        if (result != VELT_OK) {
            delete[] record.map;
            break;
        }
        if (file->Write(buffer, static_cast<int32_t>(length)) != static_cast<int32_t>(length)) {
            result = VELT_E_READ_WRITE;
            break;
        }
        *position += length;
        previous = choice;
        previousLength = length;
        std::swap(buffer, before);
    }
    // The last block has only the end key after it.
    if (result == VELT_OK && previous.pending)
        std::memcpy(records.back().word, previous.first, sizeof records.back().word);
    delete[] buffer;
    delete[] before;
    return result;
}

tagVELTErrorCode SWordIndexNode::WriteBlock(CVELT_IPack* packer, CVELT_IUnPack* unpacker,
                                            CVELT_Voc* voc, uint8_t* buffer, uint32_t size,
                                            uint32_t* length) {
    (void)unpacker;
    if (!packer || !buffer || !length) return VELT_E_BAD_ARGUMENT;
    *length = 0;
    serialMap.clear();
    if (notLoaded) {
        if (!voc) return VELT_E_NOT_AVAILABLE;
        // A copy keeps its table form only when the file's form is the packer's; in another
        // form its bytes would read as something else.
        int32_t packing = 0;
        (void)packer->GetMode(&packing); // fails only without an out pointer
        if (voc->ValueMode() != (packing == VELT_PACK_MODE_VALUES ? 1 : 0))
            return VELT_E_NOT_AVAILABLE;
        const uint8_t* bytes = nullptr;
        uint16_t count = 0;
        const tagVELTErrorCode read = voc->GetKeyData(path.index[1], &bytes, &count);
        if (read != VELT_OK) return read;
        if (!bytes) return VELT_E_NOT_AVAILABLE;
        if (count > size) return VELT_E_BUFFER_TOO_SMALL;
        std::memcpy(buffer, bytes, count);
        *length = count;
        return VELT_OK;
    }
    int32_t mode = 0;
    (void)packer->GetMode(&mode); // fails only without an out pointer
    const uint32_t w = mode == VELT_PACK_MODE_VALUES ? 2 : 1;
    // Byte 0 holds S + 1.
    if (nodes.size() > static_cast<size_t>(VELT_VOC_MAX_SEGMENTS)) return VELT_E_BUFFER_TOO_SMALL;
    const uint32_t segments = static_cast<uint32_t>(nodes.size());
    const uint32_t tableEnd = 1 + 2 * (segments * w + 1);
    if (tableEnd > size) return VELT_E_BUFFER_TOO_SMALL;
    buffer[0] = static_cast<uint8_t>(segments + 1);
    StoreU16(buffer + 1, tableEnd);
    uint32_t offset = tableEnd;
    for (uint32_t q = 0; q < segments; ++q) {
        uint16_t values = 0;
        const tagVELTErrorCode written =
            nodes[q]->WriteSegment(packer, voc, buffer, size, &offset, &values);
        if (written != VELT_OK) return written;
        if (w == 2) {
            StoreU16(buffer + 1 + 2 * (1 + 2 * q), values);
            StoreU16(buffer + 1 + 2 * (2 + 2 * q), offset);
        } else {
            StoreU16(buffer + 1 + 2 * (1 + q), offset);
        }
        const tagVELTErrorCode merged = MergeLetterPositions(nodes[q]);
        if (merged != VELT_OK) return merged;
    }
    const tagVELTErrorCode built = BuildLetterPositionMap();
    if (built != VELT_OK) return built;
    *length = offset;
    return VELT_OK;
}

tagVELTErrorCode SWordIndexNode::WriteSegment(CVELT_IPack* packer, CVELT_Voc* voc, uint8_t* buffer,
                                              uint32_t size, uint32_t* offset,
                                              uint16_t* valueLength) {
    *valueLength = 0;
    int32_t mode = 0;
    (void)packer->GetMode(&mode); // fails only without an out pointer
    const int32_t paired = mode == VELT_PACK_MODE_VALUES ? 1 : 0;
    if (notLoaded) {
        if (path.index[1] < 0 || path.index[2] < 0 || !voc) return VELT_E_NOT_AVAILABLE;
        // A raw copy keeps its table form only when the file's form is the packer's.
        if (voc->ValueMode() != paired) return VELT_E_NOT_AVAILABLE;
        const uint8_t* bytes = nullptr;
        uint16_t count = 0;
        const tagVELTErrorCode read = voc->GetKeyData(path.index[1], &bytes, &count);
        if (read != VELT_OK) return read;
        if (!bytes) return VELT_E_NOT_AVAILABLE;
        uint32_t start = 0;
        uint32_t span = 0;
        const tagVELTErrorCode bounds =
            GetSegmentBounds(bytes, count, paired, path.index[2], &start, &span, valueLength);
        if (bounds != VELT_OK) return bounds;
        if (span > size - *offset) return VELT_E_BUFFER_TOO_SMALL;
        std::memcpy(buffer + *offset, bytes + start, span);
        *offset += span;
        return VELT_OK;
    }
    if (articles.empty()) return VELT_OK;
    const uint32_t room = std::min<uint32_t>(size - *offset, 0xFFFF);
    tagPackCursor cursor = {};
    tagVELTErrorCode result = packer->Begin(&cursor, buffer + *offset, static_cast<uint16_t>(room));
    if (result != VELT_OK) return result;
    std::vector<uint8_t> area;
    if (paired) {
        const size_t capacity =
            std::min<size_t>(kValueBytesPerArticle * articles.size() + 16, 0xFFFF);
        try {
            area.assign(capacity, 0);
        } catch (const std::bad_alloc&) {
            return VELT_E_OUT_OF_MEMORY;
        }
        result = packer->SetValueArea(
            &cursor, area.data(), static_cast<uint16_t>(capacity),
            static_cast<int16_t>(std::min<size_t>(articles.size(), INT16_MAX)));
        if (result != VELT_OK) return result;
    }
    ClearWordIndexBuffers();
    char alphabet[VELT_VOC_ALPHABET_ROOM + 1] = {};
    uint32_t letters = 0;
    void* found = nullptr;
    if (packer->QueryInterface(VELT_CID_CHAR, &found) == VELT_OK && found) {
        CVELT_IChar* chars = static_cast<CVELT_IChar*>(found);
        uint32_t asked = VELT_VOC_ALPHABET_ROOM;
        if (chars->GetAlphabet(alphabet, &asked, VELT_VOC_ALPHABET_KIND) == VELT_OK)
            letters = static_cast<uint32_t>(strnlen(alphabet, VELT_VOC_ALPHABET_ROOM));
        chars->Release();
    }
    for (_VELT_Article& article : articles) {
        (void)MarkLetterPositions(&article, alphabet, letters); // both are ours, never null
        _VELT_Article copy = article;
        result = packer->Put(&cursor, &copy);
        // The packer's want of room is the block's: it does not fit.
        if (result == VELT_E_OUT_OF_MEMORY) return VELT_E_BUFFER_TOO_SMALL;
        if (result != VELT_OK) return result;
    }
    *offset += static_cast<uint32_t>(cursor.position - (buffer + *offset));
    if (paired) {
        if (cursor.valueLength > size - *offset) return VELT_E_BUFFER_TOO_SMALL;
        std::memcpy(buffer + *offset, area.data(), cursor.valueLength);
        *offset += cursor.valueLength;
        *valueLength = cursor.valueLength;
    }
    return VELT_OK;
}

tagVELTErrorCode SWordIndexNode::MarkLetterPositions(const _VELT_Article* article,
                                                     const char* alphabet, uint32_t letterCount) {
    if (!article || !alphabet) return VELT_E_BAD_ARGUMENT;
    if (letterCount > 64) letterCount = 64;
    if (alphabetLength == 0) alphabetLength = static_cast<uint8_t>(letterCount);
    // The packer stores the text, so the maps follow the text, never the caller's length field.
    const uint32_t length = static_cast<uint32_t>(strnlen(article->word, kWordLetters));
    for (uint32_t p = 0; p < length; ++p) {
        const void* at = std::memchr(alphabet, article->word[p], letterCount);
        const uint32_t index =
            at ? static_cast<uint32_t>(static_cast<const char*>(at) - alphabet) : 0;
        startMap[index * 64 + p] = 1;
        endMap[index * 64 + (length - 1 - p)] = 1;
    }
    longest = std::max<uint8_t>(longest, static_cast<uint8_t>(length));
    return VELT_OK;
}

tagVELTErrorCode SWordIndexNode::MergeLetterPositions(const SWordIndexNode* segment) {
    if (!wantsMaps) return VELT_OK;
    if (!segment) return VELT_E_BAD_ARGUMENT;
    for (uint32_t i = 0; i < VELT_INDEX_MAP_CELLS; ++i) {
        startMap[i] |= segment->startMap[i];
        endMap[i] |= segment->endMap[i];
    }
    longest = std::max(longest, segment->longest);
    alphabetLength = std::max(alphabetLength, segment->alphabetLength);
    return VELT_OK;
}

tagVELTErrorCode SWordIndexNode::BuildLetterPositionMap() {
    if (!wantsMaps) return VELT_OK;
    const uint32_t rowSize = (longest + 7u) / 8u;
    try {
        serialMap.assign(VocMapSize(longest, alphabetLength), 0);
    } catch (const std::bad_alloc&) {
        return VELT_E_OUT_OF_MEMORY;
    }
    serialMap[0] = longest;
    serialMap[1] = alphabetLength;
    uint8_t* starts = serialMap.data() + 2;
    uint8_t* ends = starts + alphabetLength * rowSize;
    for (uint32_t r = 0; r < alphabetLength; ++r)
        for (uint32_t p = 0; p < longest; ++p) {
            const uint8_t bit = static_cast<uint8_t>(1u << (p % 8));
            if (startMap[r * 64 + p]) starts[r * rowSize + p / 8] |= bit;
            if (endMap[r * 64 + p]) ends[r * rowSize + p / 8] |= bit;
        }
    return VELT_OK;
}
