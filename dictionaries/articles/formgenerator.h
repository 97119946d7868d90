// CVeltBasedFormGenerator: the article engine's road to the morphology core. It opens a
// morphology dictionary (.lex) through the language object of its language and builds word
// forms: the form a token's form number names (display texts), all forms of a word (relevance
// scoring), a word's 16-byte grammatical information and its description, and the readings of
// a text. Also the conversion of the server's UTF-16 input to code page 1251 and the rank of a
// grammatical information record.
//
// Texts are code page 1251 outside, the language's internal letter code inside the core; every
// crossing converts.
#pragma once

#include <cstdint>

#include "dictionaries/articles/articlebase.h"
#include "dictionaries/articles/lexsearcher.h"
#include "morph/article.h"
#include "base/component.h"

class CVELT_Object;
class CVELT_IMorf;
class CVELT_IChar;
class CVELT_IVoc;
class CVELT_IVocManager;
class CMorphWord;
class CVELT_Analog;

// The readings a word-index lookup hands out at most.
inline constexpr int32_t kLookupRoom = 20;
// Forms and texts the generator writes hold 255 characters.
inline constexpr int32_t kFormRoom = 256;
// The first room of a CollectAllForms list; it grows as needed.
inline constexpr int32_t kFormListRoom = 10240;

// The language object of a LANGID: one creator per primary language; 74 for any other.
tagVELTErrorCode CreateLanguageObject(CVELT_IUnknown* outer, CVELT_Object** out, uint16_t langId);

class CVeltBasedFormGenerator {
public:
    CVeltBasedFormGenerator(const char* path, uint16_t language);
    virtual ~CVeltBasedFormGenerator();
    CVeltBasedFormGenerator(const CVeltBasedFormGenerator&) = delete;
    CVeltBasedFormGenerator& operator=(const CVeltBasedFormGenerator&) = delete;

    // Morphology-dictionary mode: the language object, its manager, the dictionary's
    // components; true once they are open (a failed open may be retried).
    bool Open();
    // Thesaurus mode (the server's): the synonym sub-dictionary's word index and the thesaurus
    // file's morphology, each failure ending the open.
    bool OpenThesaurus();
    bool IsReady() const { return ready_; }

    uint16_t GetLanguage() const { return language_; }
    CVELT_IChar* GetCharClass() const { return chars_; }
    CVELT_IMorf* GetMorphology() const { return morf_; }

    // The form the word's form number names into out (kFormRoom bytes); the text as written for
    // form 255 or none, and when the morphology has no such form. Answers the length.
    int32_t GetWordForm(const CMorphWord& word, char* out) const;
    // The form of an article record into out (kFormRoom bytes); -1 when the morphology has none.
    int32_t GetArticleForm(const _VELT_Article& record, int32_t form, char* out) const;
    // The word's grammatical information (16 bytes); false (out zero) when there is none.
    bool GetArticleInfo(const CMorphWord& word, uint8_t* out) const;
    // The readings' articles of a text (code page 1251) into out (kLookupRoom records).
    int32_t AnalyseWord(const char* text, _VELT_Article* out) const;
    // AnalyseWord of the word's text, sorted by word text, each stamped with the word's
    // headword record (byte 140); a paradigm group 1 reading with 4 class numbers loses bits 6
    // and 7 of the fourth, and the fourth itself when it becomes 0.
    int32_t GetArticles(const CMorphWord& word, _VELT_Article* out) const;
    // The other stems of an article whose paradigm alternates its stem (иной, иного; пройти,
    // пройдёт): the records the analysis of its forms stores, same paradigm and alternation,
    // another stem number, stamped with the article's headword record, into out (room
    // records). The analysis of a form finds only its own stem, so an index that is to find
    // every form holds each. Answers the number.
    int32_t GetStemVariants(const _VELT_Article& article, _VELT_Article* out, int32_t room) const;
    // Every existing form of every reading of the text, each ended by NUL, the list by an empty
    // text, in a new heap list (delete[]). Answers the number of forms.
    int32_t CollectAllForms(const char* text, char** out) const;
    // True when the morphology knows the label as a class label; code -1 otherwise.
    bool IsPartOfSpeechLabel(const char* label, int16_t* code) const;
    // The morphology's description of a grammatical information record into out (kFormRoom).
    bool DescribeArticleInfo(const uint8_t* info, char* out) const;
    // True when some reading of the first text and some of the second are the same article.
    bool ShareAnalysis(const char* first, const char* second) const;
    // True when b's paradigm group may replace a's (a derived reading of group 1 as group 19).
    bool AreClassesCompatible(const _VELT_Article* a, const _VELT_Article* b) const;
    // The forms of the target article with the grammatical features the source reading gives
    // the written word form: a new array of heap strings (FreeAnalogousForms), its size the
    // answer; 0 and none without forms.
    int32_t BuildAnalogousForms(const char* word, const _VELT_Article& source,
                                const _VELT_Article& target, char*** out) const;

private:
    void ReleaseComponents();
    // The readings' articles of a word in the internal code into out (kLookupRoom records).
    int32_t QueryInternal(const char* internal, _VELT_Article* out) const;

    bool ready_ = false;
    char path_[1023] = {};
    uint16_t language_;
    CVELT_Object* object_ = nullptr;
    CVELT_IMorf* morf_ = nullptr;
    CVELT_IChar* chars_ = nullptr;
    CVELT_IVocManager* manager_ = nullptr;
    CVELT_IVoc* voc_ = nullptr;
    ThesaurusComponents thesaurus_;
    CVELT_Analog* analog_ = nullptr;
};

// Frees what BuildAnalogousForms handed out.
void FreeAnalogousForms(char** forms, int32_t count);
// Forms BuildAnalogousForms asks for, and the room of their list.
inline constexpr int32_t kAnalogousFormsWanted = 3;
inline constexpr int32_t kAnalogousFormsRoom = 1024;

// UTF-16 text into out (260 bytes) in code page 1251, or 1252 when 1251 lacks a character; with
// `fold`, "ё" and "Ё" become "е". True when the last conversion needed no default character.
bool WideToCodePage1251(const char16_t* text, char* out, bool fold);
inline constexpr int32_t kWideInputRoom = 260;

// The rank of a grammatical information record: by its category, then its flags.
int32_t RankArticleInfo(const uint8_t* info);
