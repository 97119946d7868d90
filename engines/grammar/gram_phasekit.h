// What the rule phases 4 to 7 and the inner phrases share: the workspace of a grammar object, one
// word fetched with its readings, and the letters of a word in lower case.
#pragma once

#include <cstdint>

#include "engines/grammar/gram_grammar.h"
#include "engines/grammar/gram_sentence_records.h"
#include "engines/grammar/gram_wordaccess.h"

namespace velt::gram {

inline GramWorkspace* PhaseWorkspace(CVELT_Grammar* grammar) {
    void* out = nullptr;
    if (!grammar || grammar->GetContext(1, &out) != 0) return nullptr;
    return static_cast<GramWorkspace*>(out);
}

// One word of the sentence as GetSentenceWord gives it.
struct FetchedWord {
    WordDescription d{};
    WordReading readings[2 * kWordLookUpReadings] = {};

    int32_t Fetch(const GramWorkspace* workspace, uint16_t index) {
        d = WordDescription{};
        return GetSentenceWord(workspace, index, &d, readings);
    }
    int ReadingCount() const {
        return d.readingCount + d.secondReadingCount < 2 * kWordLookUpReadings
                   ? d.readingCount + d.secondReadingCount
                   : 2 * kWordLookUpReadings;
    }
    // The readings of the whole word or its first part.
    int FirstPartCount() const {
        return d.readingCount < 2 * kWordLookUpReadings ? d.readingCount : 2 * kWordLookUpReadings;
    }
    bool HasReadings() const { return d.readingCount + d.secondReadingCount > 0; }
    // Letter k in lower case: the stored lower-case text holds 30 bytes, so a longer word is
    // lowered from its source text.
    uint8_t Lower(int k) const {
        if (k < 0 || k >= d.length) return 0;
        if (d.length > kWordTextMax) return ToLowerCyrillic(static_cast<uint8_t>(d.source[k]));
        return static_cast<uint8_t>(d.lowered[k]);
    }
    uint8_t Source(int k) const {
        return k >= 0 && k < d.length ? static_cast<uint8_t>(d.source[k]) : 0;
    }
};

} // namespace velt::gram
