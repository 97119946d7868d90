// The records of the phrase analysis that the sentence context carries: the per-word entry
// ranges, the phrase workspace with its 2880-byte area, and the results of the best-combination
// analysis. Kept apart from the operations so that the sentence context can hold them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velt::gram {

inline constexpr size_t kPhraseAreaSize = 2880;
inline constexpr int kPhraseWordLimit = 60;
// Every analysis of a sentence, and every span analysis, stops after this many steps.
inline constexpr int kPhraseStepBudget = 3000;

// The working position, working length and first feature entry of a word (-1: no entries).
struct GramWordEntryRange {
    int16_t position;
    int16_t length;
    int16_t firstEntry;
};

// One reading combination as a graph: groups (noun-like), links (adjective-like) and members
// (prepositions), each a node; dependents (members, then links) list the groups they may depend
// on. Every pointer points into the area the layout gave.
struct PhraseWorkspace {
    uint8_t* dependentHeads;
    int16_t* candidateCounts; // per dependent: candidates - 1, -1 none
    int16_t dependentCount;   // N = M + K
    uint8_t* dependentMarks;
    uint8_t** candidateRows; // per dependent: G group indexes
    int16_t itemTotal;       // T = G + M + K
    uint8_t* nodeGroup;
    int16_t memberCount;        // M
    const uint8_t** nodeBitmap; // 9 bytes each
    uint8_t** groupRows;        // 9 bytes per group
    uint8_t* groupList;         // node number, 0x80 a special group
    uint8_t* linkList;
    int16_t linkCount;       // K
    int16_t groupCount;      // G
    uint8_t* dependentNodes; // members in reverse order, then links
    uint8_t* nodeWord;
    uint8_t* memberList;
    int16_t specialCount; // D
    uint8_t* specialList;
    uint8_t* nodeMarks;
    uint8_t* groupMarks[3];
    uint8_t* memberPairs;     // 2M
    uint8_t* computedBitmaps; // 9E
    int16_t computedCount;    // E
    int16_t partitiveCount;   // F
    uint8_t* partitiveList;
    int16_t spareCount;
    uint32_t keptLimit; // survives a reset: phase 2's antecedent search limit
};

// The odometer over one feature entry per word of a span; the start word changes fastest.
struct ReadingOdometer {
    int16_t spanLength;
    int16_t start; // first word of the span with entries
    int16_t end;   // last word of the span + 1
    int16_t position;
    uint8_t done;
    int16_t choice[kPhraseWordLimit];  // entry number of each word, -1 without entries
    int16_t maximum[kPhraseWordLimit]; // entries of the word - 1
};

// Bit n of an 8-byte set is bit n % 8 of byte n / 8, least significant first.
struct PartitiveRecord {
    int32_t flag;
    uint8_t prepositions[8]; // the words "из" and "среди" that may start a partitive phrase
    uint8_t nodes[8];        // partitive group nodes
};
static_assert(sizeof(PartitiveRecord) == 20);

// Prepositions that govern no group of their own (a preposition before a word of kind 18 or 20).
struct PhrasePrepositionList {
    int16_t count;
    int16_t words[5];
};

struct PhraseSpanRecord {
    int16_t skipFlag; // 1 every word, 0 the skip set's words left out
    int16_t first;
    int16_t last;
};

struct PhraseSkipRecord {
    int16_t wordCount;
    uint8_t words[8];
    uint8_t second[8];
    uint8_t merged[8];
};

// The feature entry chosen for each word of a combination (none: the word is passed over).
using PhraseEntries = const uint8_t* [kPhraseWordLimit];

// The phrase state of a sentence context: its workspace over the area, and what the best
// combination found. The combination slots are saved across the search and written back.
struct GramPhraseState {
    PhraseWorkspace workspace;
    alignas(8) uint8_t area[kPhraseAreaSize];
    uint8_t resultFlag;     // 1 when an analysis named a key word
    uint8_t analysisResult; // 0 nothing analysed, 1 analysed, 2 failure
    int8_t sentenceType;    // of the best combination
    int16_t keyWord;
    int16_t secondKeyWord;
    int16_t stepsUsed;    // of the sentence's budget
    int32_t combinations; // analysed in this sentence
    int32_t linkSteps;    // the link search's steps in this sentence
};

} // namespace velt::gram
