// The additional information of a sentence's readings: the check driver's step 11 copies the
// record of every dictionary reading from the additional-information component (800) into the
// sentence's text pool, where the dictionary tags and the pattern rules read it.
//
// The pool (in the work buffer, 1000 * word count + 10000 bytes), per reading with a text of
// its own, in reading order:
//   1 byte   length L when L < 256; else 0xFF and L as 16 bits little-endian
//   L bytes  the record: NUL-terminated lines ("QF PROF", "QF PRE_VERB", ...)
//   1 byte   NUL
// The reading then holds the text's offset (of its first byte, behind the prefix) in the low 16
// bits of its key field and L in its place field (GetSentenceWord hands both out). No text
// (key -1), a text that does not fit, and one that would start past 32767 (the offset is 16
// bits) give length 0. A reading whose key equals that of an earlier one among the first 150
// shares its offset and length.
//
// Tags in rugram.lex: the grammar dictionary's "ADDINFO" storage holds in "COMP" one record per
// tagged lemma and group, its texts "QF " + tag; every article of that lemma in that group
// keeps the record's reference in its value area of "VOCW". The source is tools/grambuild's
// ru/tags.txt, one tag a line: "TAG lemma group reason...", the group the paradigm group (the
// category the rules test: 0 nouns, 2 prepositions, ...), "#" lines comments.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engines/grammar/gram_dic.h"
#include "engines/grammar/gram_sentence_records.h"

class CVELT_IUnknown;

namespace velt::gram {

inline constexpr int kAddInfoKeyLimit = kSentenceReadingLimit;
inline constexpr size_t kAddInfoOffsetLimit = 32767;

// Fills the pool from start for count readings: 0; 50 without a grammar object; the component
// query's error when component 800 cannot be had; the first failing component call's code
// other than 54.
int32_t FetchWordAddInfo(CVELT_IUnknown* grammar, uint8_t* pool, size_t start, size_t capacity,
                         uint16_t count, SentenceReading* readings);
// The index of an earlier reading (below index) with the reading's key, -1 none (also for index
// 150 and above). keys holds the keys of the readings before index.
int FindSharedAddInfo(const uint32_t* keys, int index, const SentenceReading& reading);

// Whether one of the reading's lines is "QF", blanks and the tag (whole word).
bool AddInfoHasTag(const char* text, size_t length, const char* tag);

// The driver's step 11 over the grammar object: fills its pool and points the word workspace
// at it.
int32_t AddInfoStep(class CVELT_Grammar* grammar, uint16_t wordCount);
// Puts the step into the driver's slot.
void RegisterAddInfoStep();

} // namespace velt::gram
