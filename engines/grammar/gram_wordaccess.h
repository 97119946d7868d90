// The word access service: one word of the analysed sentence with its readings, as the rule
// code and the word-information query read it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engines/grammar/gram_dic.h"
#include "engines/grammar/gram_grammar.h"
#include "engines/grammar/gram_seams.h"
#include "morph/article.h"

namespace velt::gram {

inline constexpr int kWordInfoReadings = 20;
inline constexpr size_t kWordInfoFormBytes = 64;

struct GramWordInfoReading {
    int32_t code;                  // the reading's paradigm class
    char form[kWordInfoFormBytes]; // normal form, code page 1251, cut to 63 bytes
    int32_t flag;                  // the reading carries any of the six low flag bits
};
struct GramWordInfo {
    uint16_t index;
    uint16_t start;  // in the host's text
    uint16_t length; // 0 when negative
    uint32_t state;  // 1 with dictionary readings; 2 a word without; 0 a token not analysed
    uint16_t firstCount;
    uint16_t secondCount;
    GramWordInfoReading readings[kWordInfoReadings];
    uint16_t unitClass;
};

// One word of the sentence as the rules read it. The source text has room for a terminator
// after its 60 bytes, so that callers reading it as a NUL-terminated text stay inside it.
struct WordDescription {
    uint8_t length; // working length, cut to 60
    char lowered[31];
    char source[61];
    int16_t kind;
    int16_t unitClass;
    uint8_t lookUpFlags;
    uint8_t readingCount;
    uint8_t secondReadingCount;
    int16_t runFlags;
};

using FormCodeRecord = ReadingFormBlock;

struct WordReading {
    int16_t category;
    FormCodeRecord codes;
    uint16_t flags;
    uint8_t comparison;
    uint8_t exclusion;
    uint8_t formCount;
    uint8_t forms[20];
    int16_t addInfoOffset;
    int16_t addInfoLength;
};

// The dictionary codes of a reading outside the morphology.
struct PackedFormRecord {
    int16_t group;
    uint8_t textLength; // below 32
    char text[31];
    uint8_t classCount; // at most 10
    int16_t classes[10];
};

// One fetch of word index from the workspace; ownCodes delivers each reading's own code record
// even where a second piece completed it.
class CServiceGetWord {
public:
    CServiceGetWord(const GramWorkspace* workspace, uint16_t index, WordDescription* description,
                    WordReading* readings, bool ownCodes);
    virtual ~CServiceGetWord() = default;
    // 0, or 2 for an index at or past the word count (nothing written).
    int32_t Fetch();

private:
    const GramWorkspace* workspace_;
    uint16_t index_;
    WordDescription* description_;
    WordReading* readings_;
    bool ownCodes_;
};

int32_t GetSentenceWord(const GramWorkspace* workspace, uint16_t index,
                        WordDescription* description, WordReading* readings);
int32_t GetSentenceWordOwnCodes(const GramWorkspace* workspace, uint16_t index,
                                WordDescription* description, WordReading* readings);

// 1 when done, 0 for a missing argument or a length or count out of range.
int UnpackFormRecord(const PackedFormRecord* packed, _VELT_Article* article);
int UnpackCodeRecord(const FormCodeRecord* codes, _VELT_Article* article);
int PackFormRecord(const _VELT_Article* article, PackedFormRecord* packed);

// The gap after word index in the working text: 0, 4 past the words (empty gap) or with a
// sentence end before the gap (length 1), 6 without contexts, 2 without a dictionary layer.
int32_t GetTextAfterWord(CVELT_IGrammarDic* dic, uint16_t index, const char** out,
                         uint16_t* length);

// String id of the language from the module's table (none: the library's own) into the buffer,
// at most size - 1 bytes and a terminator; an empty text when the string is missing. Always 0.
int32_t LoadResourceText(const void* module, uint16_t language, uint32_t id, char* buffer,
                         int size);
// The loader of a module's string tables by language (Windows: the window library's, which takes
// US English for a language the module lacks and converts with the language's code page); none
// natively, where the library's own list answers.
GramLanguageStringLoader ModuleLanguageStringLoader();

// 0, or 13 when the word or its readings cannot be produced.
int32_t FillWordInfo(CVELT_IGrammarDic* dic, uint16_t index, GramWordInfo* out);

} // namespace velt::gram
