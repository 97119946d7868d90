// CDictionaryParser and CVOCWriter: the dictionary builder of the full engine. It reads article
// source text (a first line it skips, then articles in the notation, each ended by a "#" line)
// and writes the four files of an explanatory or thesaurus sub-dictionary: DOCS (the articles),
// REFS (the headword records, after the 40-byte header), TITLES (the sorted headword list) and
// the word index, a vocabulary of the store whose entries carry the REFS offset of their
// headword record. Not part of synonymer's variant.
//
// What must stay true: a record never links to itself; a word the index refuses fails the word
// index (an index without it would lose headwords); a REFS record over 65535 bytes fails REFS,
// naming its headword; a title over 256 bytes is left out and reported.
#pragma once

#ifndef VELT_ARTICLES_SYNONYMER

#include <cstdint>
#include <cstdio>

#include "dictionaries/articles/articlebase.h"
#include "dictionaries/articles/objectcollection.h"
#include "base/errors.h"

class CArticleParser;
class CMorphWord;
class CAdditionalInformation;
class CDocumentArticle;
class CVeltBasedFormGenerator;
class CVELT_Object;
class CVELT_IVocManager;
class CVELT_IStorage;
class CVELT_IChar;
class CVELT_IMorf;
class CVELT_IUnknown;
class CVELT_IPack;
class CVELT_IVoc;
class CVELT_IFile;

// The 96-byte header at the start of a written word index.
inline constexpr int32_t kWordIndexHeaderSize = 96;
inline constexpr uint16_t kWordIndexVersion = 0x0200;
// Titles longer than this are left out of TITLES (a title is sorted as a CSynonym, which holds
// 254 characters of a text; the list itself allows 256).
inline constexpr int32_t kBuilderTitleMax = 254;

class CVOCWriter {
public:
    CVOCWriter(CObjectCollection<CMorphWord>* words, const char* indexPath,
               const char* dictionaryPath, uint16_t language, CVeltBasedFormGenerator* generator);
    virtual ~CVOCWriter();
    CVOCWriter(const CVOCWriter&) = delete;
    CVOCWriter& operator=(const CVOCWriter&) = delete;

    tagVELTErrorCode Init();
    // Sorts the list into the character class's order first: the store's new-dictionary writer
    // takes its articles only in that order. Any refused word fails the index.
    tagVELTErrorCode Write();
    tagVELTErrorCode Close();

private:
    tagVELTErrorCode WriteHeader();

    CObjectCollection<CMorphWord>* words_;
    CVeltBasedFormGenerator* generator_;
    CVELT_Object* object_ = nullptr;
    CVELT_IVocManager* manager_ = nullptr;
    CVELT_IStorage* storage_ = nullptr;
    CVELT_IChar* chars_ = nullptr;
    CVELT_IMorf* morf_ = nullptr;
    CVELT_IUnknown* clsalt_ = nullptr;
    CVELT_IPack* packer_ = nullptr;
    CVELT_IUnknown* unpacker_ = nullptr;
    CVELT_IVoc* voc_ = nullptr;
    CVELT_IFile* file_ = nullptr;
    char indexPath_[260] = {};
    char dictionaryPath_[260] = {};
    uint16_t language_;
};

class CDictionaryParser {
public:
    explicit CDictionaryParser(const char* sourcePath);
    virtual ~CDictionaryParser();
    CDictionaryParser(const CDictionaryParser&) = delete;
    CDictionaryParser& operator=(const CDictionaryParser&) = delete;

    bool Open(uint16_t language1, uint16_t language2, uint16_t third, const char* dictionaryPath1,
              const char* dictionaryPath2);
    // Reads and adds the next article: true to go on (a corrupted article was skipped, or one
    // was added), false when the source is exhausted.
    bool ProcessArticle();
    void MergeDuplicateWords();
    bool WriteDocs(const char* path);
    void ResolveArticleReferences();
    bool WriteRefs(const char* path);
    void ResolveWordRecords();
    bool WriteVoc(int32_t side, const char* indexPath, const char* dictionaryPath);
    bool WriteTitles(const char* path);

    int32_t GetWordTotal() const { return wordTotal_; }
    const CObjectCollection<CMorphWord>& GetWords() const { return words_; }
    const CObjectCollection<CAdditionalInformation>& GetRecords() const { return records_; }
    const CObjectCollection<CDocumentArticle>& GetArticles() const { return articles_; }
    bool IsCorrupted() const { return corrupted_; }
    // Titles left out for their length by the last WriteTitles.
    int32_t GetLongTitles() const { return longTitles_; }

private:
    bool ReadArticle();
    void AddWords(CMorphWord** words, int32_t wordCount, CAdditionalInformation** records,
                  int32_t recordCount);
    void ExpandWord(CMorphWord* word);
    // The word's other stems (a paradigm that alternates its stem) into the index, under the
    // word's record, so that every form of the headword finds it.
    void AddStemVariants(const CMorphWord& word);
    void AddLink(uint32_t recordIndex, uint32_t linkedIndex);

    CArticleParser* parser_ = nullptr;
    int32_t wordTotal_ = 0;
    char sourcePath_[260] = {};
    std::FILE* source_ = nullptr;
    uint16_t language1_ = 0;
    uint16_t language2_ = 0;
    uint16_t third_ = 0;
    bool refsPositions_ = false;
    bool linksResolved_ = false;
    char dictionaryPath1_[260] = {};
    char dictionaryPath2_[260] = {};
    CVeltBasedFormGenerator* generator1_ = nullptr;
    CVeltBasedFormGenerator* generator2_ = nullptr;
    CObjectCollection<CMorphWord> words_;
    CObjectCollection<CAdditionalInformation> records_;
    CObjectCollection<CDocumentArticle> articles_;
    bool corrupted_ = false;
    uint32_t recordCounter_ = 0;
    int32_t longTitles_ = 0;
};

#endif
