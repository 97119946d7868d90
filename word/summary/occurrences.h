// Word occurrences of the summary engine: while text comes in, every word of every sentence is
// kept with its letter case and its sentence's number in the occurrence block (8191 entries in
// up to eight 65535-byte blocks); a full block is sorted and merged into the key-word store.
// At the end of the text the last merge writes each word form's sentence numbers to the
// occurrence file and a count and an offset into the store.
//
// Key-word store records (formats of spillstore.h):
//   stage 1, while text comes in ("ss|l"): word, case pattern, the sentence numbers, -1
//   stage 2, after the last sentence ("ssll"): word, case pattern, count, offset of its list
// The occurrence file: the lists of sentence numbers, each ended by -1, back to back from 0.
//
// What must stay true: the sentence numbers of a word form stay in document order through
// every merge; a failed merge leaves the key-word store empty, never half merged.
#pragma once

#include <cstdint>
#include <memory>

#include "base/errors.h"
#include "base/files.h"
#include "word/summary/spillstore.h"
#include "word/summary/summarysection.h"

inline constexpr uint32_t kOccurrenceSlots = 8191;
inline constexpr uint32_t kOccurrenceBlocks = 8;
inline constexpr uint32_t kOccurrenceBlockSize = 65535;

struct OccurrenceBlock {
    // Each slot is an entry's address: word lower-cased, zero, case pattern, zero, int32
    // sentence number. The blocks stay where they are, so addresses serve as the slots.
    std::unique_ptr<const uint8_t*[]> slots;
    std::unique_ptr<uint8_t[]> blocks[kOccurrenceBlocks];
    uint32_t current = 0; // the block being filled
    uint32_t held = 0;    // entries
    uint32_t used = 0;    // bytes of the current block
};
void FreeOccurrenceBlock(OccurrenceBlock* block);

enum class EntryRoom { Given, Full, NoMemory };
// Room for an entry of `size` bytes: a slot and the bytes, in the next block when the current
// one would pass 65535 bytes; Full without a slot or after the eighth block.
EntryRoom AllocOccurrenceEntry(OccurrenceBlock* block, uint32_t size, uint8_t** entry);

// Upper-cases code page 866 letters: a-z, а-п and р-я (ё stays).
uint8_t ToUpper866(uint8_t c);
// Lower-cases the word in place and writes its case pattern into digits (room for
// length / 4 + 2 bytes): one digit '0' + bits per group of four characters (8 an upper-case
// first character, 4 the second, 2 the third, 1 the fourth), up to the group of the last
// upper-case character. The number of digits; "" for a word without upper case.
uint32_t EncodeCasePattern(char* word, char* digits);
// Gives a lower-cased word its letter case back.
void ApplyCasePattern(char* word, const char* digits);

// Entries and stage-1 records: word by byte value, then case pattern by byte value, the higher
// first.
int CompareOccurrence(const uint8_t* left, const uint8_t* right);

// Sorts the block's entries and merges them into the key-word store, then empties the block.
// With `occurrenceFile` (the last flush) the store's records become stage 2 and the lists go to
// a new occurrence file, whose name is written there. False when a merge or a file fails (the
// store is then empty).
[[nodiscard]] bool FlushOccurrences(OccurrenceBlock* block, SpillStore* keyWords,
                                    char (*occurrenceFile)[kMaxPath]);

// Adds one sentence's words (a cue scan's list) with its number; with `last` the block is
// flushed for the end of the text and freed. 0, 2 (a sentence that a flush cannot make room
// for, a failed flush) or 6.
[[nodiscard]] tagVELTErrorCode CollectSentenceWords(int32_t sentence, const CueWordList& words,
                                                    SpillStore* keyWords,
                                                    char (&occurrenceFile)[kMaxPath],
                                                    OccurrenceBlock* block, bool last);
