// Grammatical-model conditions: the condition codes 550 to 599 the rules ask of a word's
// readings (case, gender, number, animacy, person, verb forms), tested on one reading or on a
// phrase's 72-bit feature bitmap, and the word tests the rules share (categories, article
// specifications, letter case, dictionary tags, the abbreviation list).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engines/grammar/gram_wordaccess.h"

namespace velt::gram {

inline constexpr uint16_t kConditionFirst = 550;
inline constexpr uint16_t kConditionLast = 599;

// The answers of a reading that only the morphology has.
class ConditionQueries {
public:
    virtual ~ConditionQueries() = default;
    // The article-information flags of a category-0 reading (flag 8: accusative plural equals
    // nominative plural, 4: equals genitive plural), or -1 when they cannot be had.
    virtual int32_t ArticleFlags(const WordReading& reading) = 0;
    // 1 when the reading's paradigm has form 17 (its ending is not "-"), 0 when not, -1 when
    // that cannot be asked.
    virtual int32_t HasForm17(const WordReading& reading) = 0;
};

// What the construction search found for the word.
struct ConstructionState {
    bool found = false;
    int side = 0; // 1 the word is the auxiliary, 2 the word is the infinitive before it
};

// Whether one reading satisfies condition code (550..599); codes no test answers give false.
bool ReadingMeetsCondition(uint16_t code, const WordReading& reading,
                           const ConstructionState& construction, ConditionQueries* queries);

// The category-17 class numbers of list L.
bool IsInModelList(int32_t classNumber);

// The bits of the feature bitmap (n = ((a * 3 + g) * 2 + m) * 6 + c, the most significant bit
// of byte 0 first) that a code selects; out = 1 when the bitmap has one of them. Always 0.
int32_t MatchFeatureCode(uint16_t code, const uint8_t bitmap[9], uint8_t* out);

// The readings of a part selector: [*first, *end); false for a bad selector.
bool ReadingRange(const WordDescription& word, int selector, int* first, int* end);

} // namespace velt::gram
