// The word index of a user dictionary: the in-memory picture of the dictionary's blocks and
// segments (store/voclayout.h) while it is changed or built. A root holds one block node per
// block, a block node one segment node per segment, a segment node the segment's articles in
// ascending word order. Nodes are read from the opened vocabulary only when a word falls into
// them; everything else stays as bytes in the file and is copied unchanged when written.
//
// Writing: Prepare cuts crowded segments (more than 16 distinct words) into segments of 8 (16
// wide) and redistributes blocks of 33 or more segments by key prefix; WriteBlocks rebuilds or
// copies every block into a 32767-byte buffer and collects one block record per block for the
// key table.
#pragma once

#include <cstdint>
#include <vector>

#include "morph/article.h"
#include "base/errors.h"

class CVELT_IChar;
class CVELT_IFile;
class CVELT_IPack;
class CVELT_IUnPack;
class CVELT_Voc;

// A place in the index: index 1 the block, 2 the segment, 3 the article; -1 unset. Index 0 is
// carried along.
struct tagWordPath {
    int16_t index[4] = {-1, -1, -1, -1};
};

// What the key table needs of one written block. The map is owned by the record.
struct tagBlockRecord {
    char word[VELT_WORD_ROOM];
    uint16_t blockLength;
    uint8_t* map;
    uint16_t mapLength;
};

inline constexpr int32_t VELT_INDEX_LEVEL_ROOT = 0;
inline constexpr int32_t VELT_INDEX_LEVEL_BLOCK = 1;
inline constexpr int32_t VELT_INDEX_LEVEL_SEGMENT = 2;
// One letter-position map: alphabet letter x 64 + position.
inline constexpr uint32_t VELT_INDEX_MAP_CELLS = 64 * 64;
// A group of words sharing their first K bytes stays in one block; a rebuilt block is cut into
// 8-word segments and the last cut may add up to 127 further words to it, so with at most 254
// segments a block a group holds at most this many distinct words.
inline constexpr int32_t VELT_INDEX_MAX_GROUP_WORDS = 254 * 8 - 127;

struct SWordIndexNode {
    // A node at the level; with a path the node stands for file data and starts not loaded.
    // None when out of memory.
    static SWordIndexNode* InitWordIndexNode(int32_t level, const tagWordPath* path);
    // The root: not loaded, packing mode 2.
    static SWordIndexNode* MakeRoot();
    // Block node: the wants-maps value, maps cleared.
    static SWordIndexNode* InitBlockNode(const tagWordPath* path, int32_t wantsMaps);
    // Frees the node with everything under it (and a root's block records).
    static void Free(SWordIndexNode* node);

    // Construction and freeing.
    void ClearWordIndexBuffers();
    tagVELTErrorCode SetStoreMode(uint8_t mode);
    // 50 when this node is not loaded; 6 when the list cannot grow.
    tagVELTErrorCode AddChild(SWordIndexNode* child);
    tagVELTErrorCode AddArticle(const _VELT_Article* article);
    tagVELTErrorCode FreeChildren();
    // Root: FreeChildren, not loaded again, block records emptied.
    void Reset();
    // Root: frees the block records' maps and empties the list.
    void ClearBlockRecords();
    // Root: frees the records after the first count (a failed write takes back what it added).
    void TruncateBlockRecords(size_t count);

    // Root: appends a block node (with the wants-maps value) holding one empty segment node, both
    // loaded, and gives that segment; the root counts as loaded from then on.
    tagVELTErrorCode AddEmptyBlock(int32_t wantsMaps, SWordIndexNode** segment);

    // Lookup and loading (root). The vocabulary may be none (a new dictionary).
    // Names the block and segment a word belongs to: the vocabulary's FindKey; a word before
    // every key goes to (0, 0); a word the letter maps rule out is placed by the segment search
    // alone, so the order stays and the word is found again.
    tagVELTErrorCode Locate(CVELT_Voc* voc, const _VELT_Article* article, tagWordPath* path,
                            int32_t* exact);
    tagVELTErrorCode Build(CVELT_IUnPack* unpacker, CVELT_Voc* voc);
    tagVELTErrorCode LoadPath(CVELT_IUnPack* unpacker, tagWordPath* path, CVELT_Voc* voc);
    // 64 found (index 3 its position), 63 not (index 3 the insertion position).
    tagVELTErrorCode FindArticle(const _VELT_Article* article, CVELT_IChar* chars,
                                 tagWordPath* path);
    tagVELTErrorCode InsertArticle(const _VELT_Article* article, const tagWordPath* path);
    tagVELTErrorCode RemoveArticle(const tagWordPath* path);
    // Before inserting a new word at the path: 54 when the words sharing its first K bytes would
    // then number more than VELT_INDEX_MAX_GROUP_WORDS distinct words or pack into more than a
    // block holds (the index is unchanged except that the block's segments are read). Loads the
    // block's segments.
    tagVELTErrorCode CheckGroupRoom(const _VELT_Article* article, CVELT_IChar* chars,
                                    CVELT_IUnPack* unpacker, CVELT_Voc* voc, int32_t keyLength,
                                    const tagWordPath* path, int32_t valueMode);

    // Writing (root).
    tagVELTErrorCode Prepare(CVELT_IChar* chars, CVELT_IUnPack* unpacker, CVELT_Voc* voc,
                             int32_t keyLength);
    // The block node at position of the root's list; wide cuts 16-word segments and 512-word
    // blocks.
    tagVELTErrorCode PrepareBlock(size_t* position, CVELT_IChar* chars, CVELT_IUnPack* unpacker,
                                  CVELT_Voc* voc, int32_t keyLength, bool wide);
    // Seeks to the write position, writes every block, adds its record and advances the
    // position. 59 for a failed seek or a short write, 54 for a block that does not fit. A
    // record's word is the block's first word; a block copied unread whose key disagrees with
    // its first word keeps its own key unless nothing but that key is wrong (store/vocindex.cpp).
    tagVELTErrorCode WriteBlocks(CVELT_IPack* packer, CVELT_IUnPack* unpacker, CVELT_Voc* voc,
                                 CVELT_IFile* file, uint32_t* position);
    // One block node into the buffer.
    tagVELTErrorCode WriteBlock(CVELT_IPack* packer, CVELT_IUnPack* unpacker, CVELT_Voc* voc,
                                uint8_t* buffer, uint32_t size, uint32_t* length);

    // Letter maps.
    tagVELTErrorCode MarkLetterPositions(const _VELT_Article* article, const char* alphabet,
                                         uint32_t alphabetLength);
    tagVELTErrorCode MergeLetterPositions(const SWordIndexNode* segment);
    tagVELTErrorCode BuildLetterPositionMap();

    int32_t level = 0;
    tagWordPath path;
    std::vector<SWordIndexNode*> nodes;  // block nodes under the root, segment nodes under a block
    std::vector<_VELT_Article> articles; // under a segment node
    int32_t notLoaded = 0;

    // Segment and block nodes.
    uint8_t startMap[VELT_INDEX_MAP_CELLS] = {};
    uint8_t endMap[VELT_INDEX_MAP_CELLS] = {};
    uint8_t longest = 0;
    uint8_t alphabetLength = 0;
    // Block nodes.
    int32_t wantsMaps = 0;
    std::vector<uint8_t> serialMap;
    // Root.
    std::vector<tagBlockRecord> records;
    uint8_t packingMode = 2;

private:
    SWordIndexNode() = default;
    ~SWordIndexNode();
    tagVELTErrorCode LoadSegments(CVELT_IUnPack* unpacker, CVELT_Voc* voc);
    tagVELTErrorCode LoadArticles(CVELT_IUnPack* unpacker, CVELT_Voc* voc);
    // Children standing for file data 0 .. count - 1 at the level, all or none.
    tagVELTErrorCode MakeFileNodes(int32_t childLevel, int32_t count,
                                   std::vector<SWordIndexNode*>* made);
    // Whether the key table's key of the block is its first word's.
    static bool KeyAgreesWithFirstWord(CVELT_IUnPack* unpacker, CVELT_Voc* voc, int32_t block,
                                       const uint8_t* bytes, uint32_t length);
    SWordIndexNode* Walk(const tagWordPath* path, tagVELTErrorCode* error);
    tagVELTErrorCode CutSegment(CVELT_IChar* chars, std::vector<SWordIndexNode*>* siblings,
                                size_t* position, bool wide);
    tagVELTErrorCode CutBlock(size_t* position, CVELT_IChar* chars, CVELT_IUnPack* unpacker,
                              CVELT_Voc* voc, int32_t keyLength, bool wide);
    tagVELTErrorCode WriteSegment(CVELT_IPack* packer, CVELT_Voc* voc, uint8_t* buffer,
                                  uint32_t size, uint32_t* offset, uint16_t* valueLength);
};

// An upper bound of the bytes an article adds to a block after the one before it (none for the
// first of a block).
uint32_t ArticleBlockBound(const _VELT_Article& article, const _VELT_Article* before,
                           int32_t valueMode);
// Whether a group of words sharing their first K bytes, of this many distinct words whose
// articles add up to this bound, can always be written in one block.
bool GroupFitsBlock(uint32_t articleBytes, int32_t words);

// Where segment i of a block lies: start, whole length (value area included), value-area
// length (paired tables only). 50 for an index outside the table or a table that leaves the
// block.
tagVELTErrorCode GetSegmentBounds(const uint8_t* block, uint32_t length, int32_t paired,
                                  int32_t index, uint32_t* start, uint32_t* span,
                                  uint16_t* valueLength);
