// The word analysis of a vocabulary: the state of one FindWordForms call and the steps it is
// built from, open to the tests and to vocabularies of other kinds that analyse words the same
// way.
#pragma once

#include <cstdint>

#include "morph/analysis.h"
#include "store/charclass/charclass.h"

class CVELT_IMorf;
class CVELT_I3Gram;

// Lookup flags of FindWordForms (and of CVELT_IVoc::Query with a word request).
inline constexpr uint32_t VELT_LOOKUP_FIRST = 0x1;      // stop after the first accepted reading
inline constexpr uint32_t VELT_LOOKUP_NO_SPECIAL = 0x2; // plain endings only
inline constexpr uint32_t VELT_LOOKUP_NO_BASE = 0x4;    // leave out readings marked 0x200
inline constexpr uint32_t VELT_LOOKUP_NO_SPECIAL_FORM = 0x8; // leave out readings marked 0x100
inline constexpr uint32_t VELT_LOOKUP_NO_DOTTED = 0x10;      // leave out groups with group flag 4
inline constexpr uint32_t VELT_LOOKUP_CASE_FITS = 0x20;      // only readings whose case fits
inline constexpr uint32_t VELT_LOOKUP_TRIGRAM = 0x40; // the trigram model may refuse the word
// Any of these makes the lookup report every matching form of an entry.
inline constexpr uint32_t VELT_LOOKUP_ALL_FORMS = 0xB000;

// Marks the analysis sets in an item's flags.
inline constexpr uint32_t VELT_READING_DOTTED = 0x10;
inline constexpr uint32_t VELT_READING_SPECIAL = 0x100;
inline constexpr uint32_t VELT_READING_BASE = 0x200;

// The state of one lookup.
struct tagLookupContext {
    CVELT_IMorf* morf;
    CVELT_IChar* chars;
    CVELT_I3Gram* trigram; // or none
    tagAnalysisItem* items;
    uint64_t capacity;
    uint64_t* count;
    uint8_t readings; // numbers given so far
    int32_t flags;
    tagCasePattern pattern; // of the written word
    char lower[64];         // the written word in lower case
};

// Fills the context; the caller's count is taken as the capacity and becomes 0. 0 for no word,
// an empty one or one of 64 characters or more, else 1.
int32_t InitLookupContext(tagLookupContext* context, CVELT_IMorf* morf, CVELT_IChar* chars,
                          CVELT_I3Gram* trigram, const char* word, uint32_t flags,
                          tagAnalysisItem* items, uint64_t* count);
// 1 without a trigram model or without VELT_LOOKUP_TRIGRAM; else 0 when the model refuses the
// word (61), 1 otherwise.
int32_t TrigramAllows(const tagLookupContext* context, const char* word);
// Adds the readings (second may be none) as the lookup flags allow: each counted one is written
// while there is room, numbered, its parent set and its text filled; the count grows in any
// case. 0 when the search is to stop (VELT_LOOKUP_FIRST and a reading was taken), else 1.
int32_t AddReading(tagLookupContext* context, tagAnalysisItem* first, tagAnalysisItem* second);
