// The word checker: asks the vocabularies of a caller's list for the readings of a word and
// turns them into a verdict, or collects them; makes the article enumerator.
//
// Every request takes the list of vocabularies to consult, in order. A refusal list (entry flag
// 0x40) that accepts the word makes it wrong; callers put refusal lists before the vocabularies
// whose verdict they override.
#pragma once

#include <cstddef>
#include <cstdint>

#include "morph/analysis.h"
#include "store/charclass/charclass.h"
#include "base/component.h"
#include "base/errors.h"
#include "morph/morftables.h"
#include "store/vocabulary.h"

// Entry flags of a vocabulary list.
inline constexpr uint32_t VELT_VOCLIST_SELECT = 0x1;     // tested by request flags 0x200/0x400
inline constexpr uint32_t VELT_VOCLIST_REFUSAL = 0x40;   // a list of words that are wrong
inline constexpr uint32_t VELT_VOCLIST_MAY_STOP = 0x200; // AnalyseWord may stop after it (0x80)

// One vocabulary of the caller's list.
struct tagVocListEntry {
    CVELT_IVoc* voc; // none: the entry is skipped
    uint32_t flags;
    uint32_t source; // a bit naming the vocabulary; written into the readings it gave
};
static_assert(offsetof(tagVocListEntry, flags) == sizeof(void*));
static_assert(offsetof(tagVocListEntry, source) == sizeof(void*) + 4);
static_assert(sizeof(void*) != 8 || sizeof(tagVocListEntry) == 16);

// Request flags of the checker; other bits go on to the vocabularies and enumerators.
inline constexpr uint32_t VELT_CHECK_STOP_FIRST = 0x1;
inline constexpr uint32_t VELT_CHECK_KEEP_STOP = 0x20;       // CheckByArticles: flag 1 unchanged
inline constexpr uint32_t VELT_CHECK_STOP_AFTER_MARK = 0x80; // AnalyseWord: see entry 0x200
inline constexpr uint32_t VELT_CHECK_ONLY_SELECTED = 0x200;
inline constexpr uint32_t VELT_CHECK_ONLY_UNSELECTED = 0x400;
inline constexpr uint32_t VELT_CHECK_CHAR_PROPS = 0x00FF0000; // accept on these word properties
inline constexpr uint32_t VELT_CHECK_STOP_ACCEPTABLE = 0x10000000;

// Verdict and reading flags.
inline constexpr uint32_t VELT_CHECK_CORRECT = 0x10000000;
inline constexpr uint32_t VELT_CHECK_EXACT_CASE = 0x20; // with VELT_CHECK_CORRECT
inline constexpr uint32_t VELT_CHECK_FROM_LIST = 0x800; // set by AnalyseWord
inline constexpr uint32_t VELT_CHECK_RESTRICTED = 0x4000;

// Readings in the checker's buffer after creation.
inline constexpr uint64_t VELT_CHECK_INITIAL_ROOM = 20;

class CVELT_ICheck : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;

    // *result: the verdict flags (0 unknown; 0x10000000 correct; 0x10000020 correct in the
    // dictionary's exact case; else the union of the readings' flags).
    virtual tagVELTErrorCode CheckWord(const tagVocListEntry* list, uint64_t count,
                                       const char* word, uint32_t flags, uint32_t* result) = 0;
    // *count: room in readings on entry, readings written on return; 54 when more were found,
    // with the room needed (an upper bound).
    virtual tagVELTErrorCode AnalyseWord(const tagVocListEntry* list, uint64_t count,
                                         const char* word, uint32_t flags,
                                         tagAnalysisItem* readings, uint64_t* readingCount) = 0;
    virtual tagVELTErrorCode Reserved1(void** out) = 0;
    virtual tagVELTErrorCode CheckByArticles(const tagVocListEntry* list, uint64_t count,
                                             const char* word, uint32_t flags,
                                             uint32_t* result) = 0;
    virtual tagVELTErrorCode EnumArticles(const tagVocListEntry* list, uint64_t count,
                                          const char* word, uint32_t flags, CVELT_IEnum** out) = 0;
    virtual tagVELTErrorCode Reserved2(void** out) = 0;
    // The ranked suggestions for a misspelt word (CEnumSuggestions).
    virtual tagVELTErrorCode EnumSuggestions(const tagVocListEntry* list, uint64_t count,
                                             const char* word, uint32_t flags,
                                             CVELT_IEnum** out) = 0;

protected:
    ~CVELT_ICheck() = default;
};

class CVELT_Check : public CVELT_ICheck {
public:
    explicit CVELT_Check(CVELT_IUnknown* outer = nullptr);

    // Id 1 the checker itself.
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;

    tagVELTErrorCode CheckWord(const tagVocListEntry* list, uint64_t count, const char* word,
                               uint32_t flags, uint32_t* result) override;
    tagVELTErrorCode AnalyseWord(const tagVocListEntry* list, uint64_t count, const char* word,
                                 uint32_t flags, tagAnalysisItem* readings,
                                 uint64_t* readingCount) override;
    // Reserved slots: *out none, 51.
    tagVELTErrorCode Reserved1(void** out) override;
    tagVELTErrorCode CheckByArticles(const tagVocListEntry* list, uint64_t count, const char* word,
                                     uint32_t flags, uint32_t* result) override;
    tagVELTErrorCode EnumArticles(const tagVocListEntry* list, uint64_t count, const char* word,
                                  uint32_t flags, CVELT_IEnum** out) override;
    tagVELTErrorCode Reserved2(void** out) override;
    tagVELTErrorCode EnumSuggestions(const tagVocListEntry* list, uint64_t count, const char* word,
                                     uint32_t flags, CVELT_IEnum** out) override;

    // Takes the morphology (27) and character class (5) of the language object; their answer
    // is returned unchanged. Then the 20-reading buffer (6 without memory).
    tagVELTErrorCode Attach(CVELT_IUnknown* language);
    // 0 frees the buffer; above the capacity a new, uninitialised buffer of n readings (6 and
    // the old one kept without memory); 1 .. capacity: 6, nothing changes.
    tagVELTErrorCode EnsureCapacity(uint64_t n);

    uint64_t Capacity() const { return capacity_; }
    CVELT_IMorf* Morphology() const { return morf_; }
    CVELT_IChar* CharClass() const { return char_; }

protected:
    ~CVELT_Check();

    // Asks one vocabulary for the word's readings into the buffer, growing it on 54; *found the
    // readings there.
    tagVELTErrorCode QueryVoc(CVELT_IVoc* voc, const char* word, uint32_t flags, uint64_t* found);

    CVELT_IMorf* morf_ = nullptr;
    CVELT_IChar* char_ = nullptr;
    tagAnalysisItem* buffer_ = nullptr;
    uint64_t capacity_ = 0;
};

// Whether the entry is consulted under the request flags (0x200, 0x400).
bool IsVocEntrySelected(const tagVocListEntry& entry, uint32_t flags);
// Joins reading flags into a verdict; true when the check may stop.
bool MergeCheckResult(uint32_t flags, uint32_t readingFlags, uint32_t* result);
// False for none, and for a correct reading of category bit 0 while the verdict has 0x4000.
bool IsReadingUsable(const tagAnalysisItem* reading, uint32_t result);
// Numbers equal to old become new; so do parents, and with new 0 their readings are dropped.
uint64_t RenumberAnalysisLinks(tagAnalysisItem* readings, uint64_t count, uint8_t oldNumber,
                               uint8_t newNumber);
// Merges one vocabulary's readings into the caller's array (room capacity, *count used):
// readings equal to one already there join their flags into it, new ones are appended while
// there is room. *needed goes up by every new reading, kept or not. 0 when collecting may stop
// (collector flags 1, or 0x10000000 and a complete acceptable reading), else 1.
int CollectReadings(tagAnalysisItem* readings, uint64_t n, tagAnalysisItem* out, uint64_t* count,
                    uint64_t capacity, uint32_t collectorFlags, uint64_t* needed);

// Makes a checker over the language object's morphology and character class. *out none unless
// the result is 0.
tagVELTErrorCode CreateCheck(CVELT_IUnknown* outer, CVELT_ICheck** out, CVELT_IUnknown* language);
