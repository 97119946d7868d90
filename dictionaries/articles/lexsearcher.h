// CLexSearcher: the headword lookup of an explanatory or thesaurus dictionary file. It opens
// the file's synonym sub-dictionary through the thesaurus language object and looks words up in
// its word index; each hit is an article record whose value at byte 140 (addInfoIndex) is the
// offset of the word's headword record in REFS.
#pragma once

#include <cstdint>

#include "dictionaries/articles/articlebase.h"
#include "morph/article.h"
#include "store/container/file.h"

class CVELT_IObject;
class CVELT_IMorf;
class CVELT_IChar;
class CVELT_IVoc;
class CVELT_IVocManager;
class CVELT_IThesDic;

// The components of a thesaurus file that the searcher and the generator's thesaurus mode hold.
struct ThesaurusComponents {
    CVELT_IObject* object = nullptr;
    CVELT_IVocManager* manager = nullptr;
    CVELT_IThesDic* synonyms = nullptr;
    CVELT_IChar* chars = nullptr;
    CVELT_IVoc* voc = nullptr;
    CVELT_IMorf* morf = nullptr;

    // The thesaurus object, its manager, the file with the synonym sub-dictionary, then the
    // character class, the word index and the morphology (which may be missing). False at the
    // first other failure; what was taken stays for Release.
    bool Open(const char* path, uint16_t language);
    void Release();
};

class CLexSearcher {
public:
    static constexpr int32_t kFoundRoom = 20;

    CLexSearcher(const char* path, uint16_t language);
    virtual ~CLexSearcher();
    CLexSearcher(const CLexSearcher&) = delete;
    CLexSearcher& operator=(const CLexSearcher&) = delete;

    bool Open();
    bool IsReady() const { return ready_; }
    // The records of REFS, DOCS, TITLES, IMAGE and XMLDESCR into out[0..4].
    void GetSectionInfo(FileInfoRecord* out) const;
    // The readings' articles of a word (code page 1251): their number. A failed lookup stores
    // 0, so that GetResults never hands out an earlier word's readings.
    int32_t Lookup(const char* word);
    // At most max of the stored records; with `convert` each word back in code page 1251.
    int32_t GetResults(_VELT_Article* out, int32_t max, bool convert) const;
    CVELT_IChar* GetCharClass() const { return parts_.chars; }

private:
    bool ready_ = false;
    char path_[260] = {};
    uint16_t language_;
    _VELT_Article found_[kFoundRoom] = {};
    int32_t count_ = 0;
    ThesaurusComponents parts_;
};

// Lower-cases a code page 1251 text in place through the character class (its internal letter
// code, as the word index compares); the text keeps its length. Texts of 260 bytes or more, and
// a missing class, leave it as it is.
void LowerCaseThroughClass(CVELT_IChar* chars, char* text);
inline constexpr int32_t kLowerCaseRoom = 260;
