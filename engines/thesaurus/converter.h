// CSynonymsConverter: the synonym collection of one lookup as the host's lists. Mode 0 gives the
// meanings (each head's caption with its part-of-speech code), then the antonyms item (0x40)
// and the related item (0x41); mode 1 gives the list of the selected meaning, or the antonyms
// or related words. Items reach the host as terminated UTF-16 texts with one code each.
//
// An item that does not fit the host's code capacity, the 1,023-character list text or the
// host's text is left out with every item after it, in both modes alike, so an index the host
// got in mode 0 names the same meaning in mode 1, and the item count is the number written.
// A word holding "," or "!" becomes one item per piece, each with the word's code.
#pragma once

#include <cstdint>

#include "dictionaries/articles/objectcollection.h"
#include "dictionaries/articles/synonym.h"
#include "engines/thesaurus/api/thesresult.h"

class CVeltBasedFormGenerator;

class CSynonymsConverter {
public:
    static constexpr int32_t kTextRoom = 4096;
    static constexpr int32_t kTextLimit = 1024; // characters with the terminator
    static constexpr int32_t kWordRoom = 256;
    static constexpr int32_t kItemRoom = 1024;

    CSynonymsConverter(CObjectCollection<CSynonym>* collection, int32_t meaningCount,
                       const char* word, const CVeltBasedFormGenerator* generator);
    virtual ~CSynonymsConverter();
    CSynonymsConverter(const CSynonymsConverter&) = delete;
    CSynonymsConverter& operator=(const CSynonymsConverter&) = delete;

    // True when it produced a list (into the result when one is given).
    bool Convert(int32_t mode, ThesaurusResult* result, int32_t selector);

    static uint32_t RelationCode(const CSynonym& synonym);
    static uint32_t PartOfSpeechCode(const uint8_t* info);

    int32_t GetAntonymsItem() const { return antonymsItem_; }
    int32_t GetRelatedItem() const { return relatedItem_; }
    int32_t GetItemCount() const { return itemCount_; }

private:
    void BuildMeanings(ThesaurusResult* result);
    void ReplaceCaptions();
    void ReplaceCaption(int32_t k, const char* avoided, bool excludeHeads);
    bool IsHead(int32_t index) const;
    void BuildSelected(ThesaurusResult* result, int32_t selector);
    void ListGroup(ThesaurusResult* result, int32_t group);
    void ListAntonyms(ThesaurusResult* result);
    void ListRelated(ThesaurusResult* result);

    // Whether the word stands in the list as a whole item already.
    bool IsListed(const char* word) const;
    void StartList(const ThesaurusResult* result);
    // Appends the word's pieces ending with the mark; false once something did not fit (the
    // list then takes nothing more).
    bool Append(const char* word, char mark, uint32_t code);
    void FinishSynonymList();
    void WriteResult(ThesaurusResult* result);

    CObjectCollection<CSynonym>* collection_;
    int32_t meaningCount_;
    int32_t itemCount_ = 0;
    char text_[kTextRoom] = {};
    char word_[kWordRoom] = {};
    int32_t* heads_ = nullptr;
    int32_t headCount_ = 0;
    int32_t antonymsItem_ = -1;
    int32_t relatedItem_ = -1;
    const CVeltBasedFormGenerator* generator_;

    // The list being built: its length, codes and the limits of the host it is for.
    int32_t textLength_ = 0;
    uint32_t codes_[kItemRoom] = {};
    int32_t codeLimit_ = kItemRoom;
    int32_t hostChars_ = kTextLimit;
    bool full_ = false;
};
