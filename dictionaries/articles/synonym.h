// CSynonym: one synonym, antonym or related word of a thesaurus lookup, with the article line it
// came from (its labels, order and grammatical information) and its meaning group; the
// dictionary builder also sorts and de-duplicates its headword titles with it.
//
// Ordering: the key K = ((100 when related) + (1 when antonym)) * 10000 + group puts plain
// synonyms first by group, then antonyms, related words and related antonyms; equal keys compare
// the words (unsigned bytes, code page 1251) when sort-by-word is set, else the line orders.
#pragma once

#include <cstdint>

#include "dictionaries/articles/articlebase.h"
#include "dictionaries/articles/objectcollection.h"

// Unsigned byte order of code page 1251 texts (below 0, 0 or above 0).
int32_t CompareCp1251(const char* a, const char* b);

class CSynonym : public ICompareable<CSynonym>, public IClonable<CSynonym> {
public:
    static constexpr int32_t kWordMax = 255;
    // A new synonym keeps at most this many characters of its text.
    static constexpr int32_t kTextMax = 254;

    // The text with leading blanks skipped.
    explicit CSynonym(const char* text);
    ~CSynonym() override;
    CSynonym(const CSynonym&) = delete;
    CSynonym& operator=(const CSynonym&) = delete;

    // "противоп." sets the antonym flag, else "related" the related flag; other labels are kept.
    void SetLabels(const char* const* labels, int32_t count);
    CSynonym* Clone() const override;

    bool IsLess(const CSynonym& other) const override;
    bool IsGreater(const CSynonym& other) const override;
    // The same title: equal words, and, when either carries the generated-form marker, equal
    // groups.
    bool IsEqual(const CSynonym& other) const override;
    int32_t SortKey() const;

    const char* GetWord() const { return word_; }
    // At most kWordMax characters of the text.
    void SetWord(const char* text);
    int32_t GetLabelCount() const { return labelCount_; }
    const char* GetLabel(int32_t index) const {
        return index >= 0 && index < labelCount_ ? labels_[index] : nullptr;
    }
    // The part-of-speech number and the flags of the grammatical information.
    int32_t InfoValue(int32_t index) const;

    bool generatedForm = false;
    int32_t order = 0;
    uint8_t info[16] = {};
    bool head = false;
    int32_t group = -1;
    int32_t readingIndex = 0;
    bool antonym = false;
    bool related = false;
    bool firstForm = false;
    bool sortByWord = true;

private:
    void ClearLabels();

    char word_[kWordMax + 1] = {};
    char** labels_ = nullptr;
    int32_t labelCount_ = 0;
};

// synonymer's collection of synonyms grows in large steps: a lookup may collect thousands.
template <> struct CollectionGrowth<CSynonym> {
    static constexpr int32_t value = kArticlesSynonymer ? 32768 : 100;
};
