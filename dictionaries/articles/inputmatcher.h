// CInputMatcher: how well an article line matches the user's search text. The search text is
// read as an "R" line; each of its words brings every form of its readings, and a line scores
// by the words found in it, their order around the word at the cursor and their adjacency.
// Not part of synonymer's variant.
#pragma once

#include <cstdint>

#include "dictionaries/articles/articlebase.h"

class CVeltBasedFormGenerator;

class CInputMatcher {
public:
    static constexpr int32_t kWordsMax = 32;
    static constexpr int32_t kInputMax = 1023;
    // The characters that may stand between two adjacent words.
    static constexpr char kAdjacencySet[] = "!@#$%^&*()\"'?/|\\-_+={}[]:;,.<>";

    // Input that is not valid notation leaves the matcher without words.
    CInputMatcher(const char* input, CVeltBasedFormGenerator* generator, int32_t cursor);
    virtual ~CInputMatcher();
    CInputMatcher(const CInputMatcher&) = delete;
    CInputMatcher& operator=(const CInputMatcher&) = delete;

    // 1.0·A + 0.7·B + 0.7·C + 0.5·D (found words; before, after the cursor word; adjacent
    // neighbours).
    float Score(const char* text);
    int32_t GetWordCount() const { return wordCount_; }
    int32_t GetCursorWord() const { return cursorWord_; }
    // The cursor word's offset in the last scored text; -1 when it was not found there.
    int32_t GetMatchPosition() const { return matchPosition_; }

private:
    struct Entry {
        char text[256];
        char* forms; // NUL-separated, ending with an empty text; owned
    };
    // The offset of the entry's first form found in the text; -1 when none occurs.
    int32_t FindEntry(const Entry& entry, const char* text) const;
    static bool Adjacent(const char* text, int32_t p, int32_t q);

    char input_[kInputMax + 1] = {};
    int32_t wordCount_ = 0;
    int32_t cursorWord_ = 0;
    int32_t matchPosition_ = -1;
    Entry entries_[kWordsMax] = {};
};
