// Word-list dictionaries: a word-list text held wholly in memory and presented as a vocabulary.
// Entries with an 8-bit line live in the first array, entries that exist only in UTF-16 in the
// second; both stay sorted in the entry order. Changes are kept in the entries' flags (added,
// removed) until a save writes them back.
#pragma once

#include <cstdint>

#include "store/container/file.h"
#include "store/textstream.h"
#include "store/vocabulary.h"
#include "store/vocfactory.h"
#include "store/vocmanager.h"

class CVELT_IStorage;

class CDM_Dic : public CVELT_IVoc, public CWordListText {
public:
    explicit CDM_Dic(CVELT_IUnknown* outer = nullptr);

    tagVELTErrorCode GetInfo(tagVocStatInfo* info) override;
    // Request kinds 5, 6, 9; result kinds 3 (analysis items), 8 (8-bit lines) and 10 (UTF-16
    // lines).
    tagVELTErrorCode Query(const tagWordRequest* request, int32_t flags,
                           tagWordResult* result) override;
    tagVELTErrorCode ListNeighbours(const tagWordRequest* request, tagWordResult* result,
                                    int16_t* position, uint64_t window) override;
    tagVELTErrorCode EnumerateFrom(const tagWordRequest* request, int32_t flags,
                                   CVELT_IEnumVoc** out, int32_t kind, int16_t window) override;
    tagVELTErrorCode Enumerate(int32_t flags, CVELT_IEnumVoc** out, int32_t kind) override;
    tagVELTErrorCode AddWords(const tagWordRequest* request, int32_t duplicates) override;
    tagVELTErrorCode RemoveWords(const tagWordRequest* request) override;
    tagVELTErrorCode RemoveAll() override;
    tagVELTErrorCode CheckLanguage(CVELT_IChar* chars, int32_t set) override;
    int32_t IsModified() override;
    // With a target: a copy of the list, nothing else changes. Without: the list's changes go to
    // its file, through a temporary file beside it that replaces it only when complete.
    tagVELTErrorCode Save(CVELT_IFile* target) override;
    tagVELTErrorCode Reserved() override;

    tagVELTErrorCode SetCharClass(CVELT_IChar* chars) override;
    tagVELTErrorCode RebuildKeys() override;
    // Frees the old array (0 first, 1 second) with its entries and keeps the new one.
    void SetWordArray(int32_t which, CDicArray* array);

    // The steps of creation after allocation (see CreateDmDic).
    tagVELTErrorCode Init(CVELT_IVocManager* manager, const tagVocSpec* vocSpec, int32_t mode,
                          int32_t create);

    uint16_t LangId() const { return langId; }
    int32_t Mode() const { return mode_; }

protected:
    ~CDM_Dic();

    // The steps a save takes on the file system; a test puts its faults here. The working file
    // is the temporary file beside the list, created empty for writing.
    virtual tagVELTErrorCode OpenWorkingFile(const char* path, CVELT_IFile** out);
    // Puts the complete working file in place of the list's file in one step; on failure the
    // list's file is untouched.
    virtual tagVELTErrorCode ReplaceListFile(const char* source, const char* target);

private:
    tagVELTErrorCode Storage(CVELT_IStorage** out);
    tagVELTErrorCode SearchNarrow(const char* word, int32_t flags, char* buffer, uint64_t size,
                                  int32_t* pairs, uint64_t pairCount, uint64_t* needed,
                                  uint64_t* found);
    tagVELTErrorCode SearchWide(const char16_t* word, int32_t flags, char16_t* buffer,
                                uint64_t size, int32_t* pairs, uint64_t pairCount, uint64_t* needed,
                                uint64_t* found);
    tagVELTErrorCode QueryReadings(const char* word, int32_t flags, tagWordResult* result);
    // The content (this list, or the merged modifier) in place of the list's file.
    tagVELTErrorCode WriteFile(CVELT_IStorage* storage, CWordListText& content);
    tagVELTErrorCode MergeSave(CVELT_IStorage* storage);
    void Commit();

    CVELT_IVocManager* manager_ = nullptr;
    tagVocSpec descriptor_ = {};
    int32_t mode_ = 0;
    int32_t modified_ = 0;
    int32_t rewrite_ = 0;
    char path_[VELT_PATH_SIZE] = {};
    char16_t pathW_[VELT_PATH_SIZE] = {};
    tagVocStatInfo info_ = {};
};

// The enumerator over a copy of a list's entries (kind 6: 8-bit lines).
class CDM_EnumDic : public CVELT_IEnumVoc {
public:
    explicit CDM_EnumDic(CVELT_IUnknown* outer = nullptr) : CVELT_IEnumVoc(outer) {}

    // item is a tagWordResult; *size 56 or 0 (0 learns the record size: 54).
    tagVELTErrorCode Next(void* item, uint64_t* size) override;
    tagVELTErrorCode Skip(uint64_t count) override;
    tagVELTErrorCode Reset() override;
    tagVELTErrorCode Clone(CVELT_IEnum** out) override;
    int32_t IsAtStart() override { return position_ == 0; }
    int32_t IsAtEnd() override { return position_ >= count_; }

    tagVELTErrorCode Init(CDM_Dic* list, const CDicArray* first, const CDicArray* second,
                          int32_t flags, int32_t kind, int32_t start, int32_t mark, int32_t window);

protected:
    ~CDM_EnumDic();

private:
    CDM_Dic* list_ = nullptr;
    CDicArray entries_;
    int32_t position_ = 0;
    int32_t count_ = 0;
    int32_t remaining_ = -1;
    int32_t mark_ = -1;
    // Kept as given; the list makes enumerators of kind 6 only, which Next serves.
    int32_t flags_ = 0;
    int32_t kind_ = 0;
};

// The word-list creator of the word-list manager: kinds 9, 10, 11, 14 (else 50); 53 for a name
// that does not fit 259 units. A new list (create) starts empty; the file on disk is replaced
// only by the first successful save.
tagVELTErrorCode CreateDmDic(CVELT_IUnknown* outer, CDM_Dic** out, CVELT_IVocManager* manager,
                             const tagVocSpec* vocSpec, int32_t mode, int32_t create);
