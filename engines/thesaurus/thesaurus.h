// CThesaurus: the thesaurus engine. It checks a thesaurus file's integrity (the byte sum against
// the ELLIPSIS checksum over the file mapped into memory), keeps its REFS and DOCS sections in
// memory (plain ones where they lie in that mapping, packed ones unpacked from LZO1X) with the
// headword list of TITLES, finds the articles whose headword phrases contain a
// word or phrase (the word index, then the headword records and their links), lists the
// neighbouring headwords of a word it does not know, collects the synonyms of the articles found
// and looks a word up for the host with the process-wide synonym cache.
//
// Everything read from the file is outside input: a section that runs past its end, a record
// that does not parse, a link cycle or more hits than the lists hold ends a walk or a load and
// never reads or writes outside a buffer. The hit and visited lists are fixed arrays.
#pragma once

#include <cstdint>
#include <memory>

#include "base/mappedfile.h"
#include "dictionaries/articles/articlebase.h"
#include "dictionaries/articles/formgenerator.h"
#include "dictionaries/articles/lexsearcher.h"
#include "dictionaries/articles/objectcollection.h"
#include "dictionaries/articles/synonym.h"
#include "engines/thesaurus/api/thesresult.h"

class CArticleLineParser;
class CAdditionalInformation;
class CDocumentArticle;

struct ThesaurusHit {
    int16_t positionInPhrase;
    int16_t wordsInPhrase;
    int16_t lineIndex;
    int32_t readingIndex;
};

class CThesaurus {
public:
    static constexpr int32_t kListRoom = 4096;
    static constexpr int32_t kWordRoom = 64;
    static constexpr int32_t kQueryWordsMax = 32;
    static constexpr int32_t kReadingsRoom = 20;
    // Section sizes and offsets lie in [1, kSectionLimit).
    static constexpr uint32_t kSectionLimit = 0xC00000;
    // The room an unpacked section may take.
    static constexpr uint32_t kUnpackRoom = 0x900000;
    static constexpr int32_t kTitleMax = 256;
    static constexpr int32_t kRemovedHit = -1;

    CThesaurus();
    virtual ~CThesaurus();
    CThesaurus(const CThesaurus&) = delete;
    CThesaurus& operator=(const CThesaurus&) = delete;

    // Checks, opens and loads the file (ANSI path); false leaves the engine unloaded.
    bool Open(const char* path);
    bool IsLoaded() const { return loaded_; }

    // Normalises the word in place (never past its end) and finds the articles of its headword
    // phrases: the number of hits kept, 0 for none.
    int32_t Search(char* word);
    // The headwords around the word's place into output (capacity characters, each entry
    // terminated, never reaching the capacity); the number written.
    int32_t ListNeighbours(const char* word, char16_t* output, int32_t capacity) const;
    // The host's lookup of a prepared word (code page 1251, normalised in place) in mode 0 (the
    // meanings) or 1 (the list of meaning `selector`), over the process-wide synonym cache.
    int32_t LookUp(char* word, int32_t mode, ThesaurusResult* result, int32_t selector);
    // The synonyms of the articles of the last search into the collection; true when an article
    // was read.
    bool CollectSynonyms(CObjectCollection<CSynonym>* collection);

    // What the collection and the converter read.
    CVeltBasedFormGenerator* GetFormGenerator() const { return generator_.get(); }
    int32_t GetMeaningCount() const { return meaningCount_; }
    int32_t GetGroupCounter() const { return groupCounter_; }
    const char* GetCurrentWord() const { return currentWord_; }
    int32_t GetWordCount() const { return wordCount_; }
    int32_t GetHitCount() const { return hitCount_; }
    const ThesaurusHit& GetHit(int32_t index) const { return hits_[index]; }
    int32_t GetHitArticle(int32_t index) const { return hitArticles_[index]; }
    int32_t GetHeadwordCount() const { return headwordCount_; }
    const char* GetHeadword(int32_t index) const {
        return index >= 0 && index < headwordCount_ ? headwords_[index] : nullptr;
    }
    uint32_t GetRefsSize() const { return refsSize_; }
    uint32_t GetDocsSize() const { return docsSize_; }
    const uint8_t* GetDocs() const { return docs_; }

private:
    void Unload();
    bool LoadSections();
    bool ParseTitles(const uint8_t* bytes, uint32_t size);
    void NormaliseWord(char* word) const;
    void LookUpToken(const char* text);
    void WalkReferences(uint32_t reference, int32_t readingIndex);
    bool ReadRefsRecord(uint32_t offset, CAdditionalInformation* record) const;
    void AddHit(const CAdditionalInformation& record, int32_t article, int32_t readingIndex);
    int32_t FilterHits();

    void CollectArticle(const CDocumentArticle& article, int32_t hit, int32_t reading,
                        int32_t docsOffset, CObjectCollection<CSynonym>* collection);
    void AddSynonym(CSynonym* synonym, int32_t reading, int32_t docsOffset,
                    CObjectCollection<CSynonym>* collection);
    bool MakeForms(CSynonym* synonym, int32_t reading, const _VELT_Article& target,
                   CObjectCollection<CSynonym>* collection);
    bool CanReach(uint32_t reference, int32_t docsOffset);
    bool IsIndeclinableReading(int32_t reading);
    // Moves the meanings of another part of speech than the asked reading's after those of its
    // own (тайну: the noun тайна's meanings before the adjective тайный's).
    void OwnPartOfSpeechFirst(CObjectCollection<CSynonym>* collection);
    // The part of speech of a reading of the asked word, -1 when the morphology has none.
    int32_t ReadingPartOfSpeech(int32_t reading) const;
    // The forms the indeclinable test compares.
    static constexpr int32_t kFormsTried = 64;
    // The readings of a synonym, as the dictionary gives them: a word stands in many meanings
    // of one search, and is looked up once per search. Answers the count and their place.
    int32_t SynonymReadings(const char* word, const _VELT_Article** readings);
    struct SynonymReadingsEntry {
        char word[kWordRoom];
        int32_t first;
        int32_t count;
    };
    static constexpr int32_t kKnownSynonymsRoom = 512;
    static constexpr int32_t kKnownReadingsRoom = 2048;
    static constexpr int32_t kKnownSlots = 1024; // a power of two, twice the words' room
    // The analogous forms of a reading of the asked word for a synonym's reading: made once
    // per search for a reading SynonymReadings keeps. Answers the count; the forms stay the
    // engine's (FreeKnownForms) when *owned is false, else they are the caller's.
    int32_t AnalogousForms(int32_t reading, const _VELT_Article& target, char*** forms,
                           bool* owned);
    void FreeKnownForms();
    struct KnownForms {
        int32_t target; // the index of the synonym's reading among the kept ones
        int32_t reading;
        char** forms;
        int32_t count;
        int32_t next; // the next entry of the same target, -1 none
    };
    static constexpr int32_t kKnownFormsRoom = 2048;

    std::unique_ptr<CLexSearcher> searcher_;
    std::unique_ptr<CVeltBasedFormGenerator> generator_;
    // The file as mapped by the integrity check; plain sections stay in its view.
    CMappedFile mapped_;
    uint8_t* refs_ = nullptr;
    uint8_t* docs_ = nullptr;
    bool sectionsOwned_ = false;
    char** headwords_ = nullptr;
    std::unique_ptr<CArticleLineParser> parser_;
    bool loaded_ = false;
    int32_t groupCounter_ = 0;
    int32_t meaningCount_ = 0;
    char currentWord_[kWordRoom] = {};
    int32_t wordCount_ = 0;
    _VELT_Article readings_[kReadingsRoom] = {};
    int32_t readingCount_ = 0;
    uint32_t refsSize_ = 0;
    uint32_t docsSize_ = 0;
    int32_t headwordCount_ = 0;
    ThesaurusHit hits_[kListRoom] = {};
    int32_t hitArticles_[kListRoom];
    int32_t hitCount_ = 0;
    uint32_t visited_[kListRoom];
    int32_t visitedCount_ = 0;
    // The reach test's own visited set, and the walk's stack of records being walked.
    uint32_t reached_[kListRoom];
    int32_t reachedCount_ = 0;
    // Per reading of the looked-up word: -1 not yet known, 1 indeclinable, 0 not.
    int8_t indeclinable_[kReadingsRoom] = {};
    CAdditionalInformation** walkStack_ = nullptr;
    int32_t* walkNext_ = nullptr;
    // The synonyms looked up in this search (made at the first), emptied by each search.
    std::unique_ptr<SynonymReadingsEntry[]> knownSynonyms_;
    std::unique_ptr<_VELT_Article[]> knownReadings_;
    std::unique_ptr<int32_t[]> knownSlots_; // open addressing by the word's hash, -1 empty
    int32_t knownSynonymCount_ = 0;
    int32_t knownReadingCount_ = 0;
    _VELT_Article scratchReadings_[kReadingsRoom] = {};
    std::unique_ptr<KnownForms[]> knownForms_;
    std::unique_ptr<int32_t[]> knownFormHeads_; // per kept reading: its first entry, -1 none
    int32_t knownFormCount_ = 0;
};

// The process-wide synonym cache of the lookups: the collection of the last word found and that
// word. The function set empties it on init, terminate, opening and closing a dictionary.
void ClearSynonymCache();
