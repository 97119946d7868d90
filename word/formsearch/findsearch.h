// The search run of the find dialog, apart from its window: the Find, Replace and Replace All
// steps, the questions at the document's ends and the analysis of the two fields. It works over
// `CFind_Face`, the few controls it reads and sets; the Windows dialog is that face over its real
// controls, the tests a scripted one.
#pragma once

#include <cstdint>

#include "word/formsearch/findreplace.h"

// Message box answers.
inline constexpr int32_t kAnswerOk = 1;
inline constexpr int32_t kAnswerYes = 6;
inline constexpr int32_t kAnswerNo = 7;

// The string ids of the dialog's texts.
namespace findtext {
inline constexpr int32_t Caption = 3012;
inline constexpr int32_t DocumentDone = 3014;
inline constexpr int32_t EndReached = 3015;
inline constexpr int32_t StartReached = 3016;
inline constexpr int32_t NotFound = 3017;
inline constexpr int32_t Continue = 3018;
inline constexpr int32_t FromStart = 3019;
inline constexpr int32_t FromEnd = 3020;
inline constexpr int32_t AddSearchWord = 3021;
inline constexpr int32_t AddReplacementWord = 3022;
inline constexpr int32_t PartsOfSpeech = 3025;
inline constexpr int32_t SelectionDone = 3027;
inline constexpr int32_t RestOfDocument = 3028;
inline constexpr int32_t Replacements = 3029;
} // namespace findtext

// The controls the run uses: the direction (990), match case (988), the search field (999), the
// replacement box (997) with its list, the status text (986), message boxes and the layout.
// Texts are ANSI in the dictionary language.
class CFind_Face {
public:
    virtual ~CFind_Face() = default;
    virtual bool IsForward() = 0;
    virtual bool IsMatchCase() = 0;
    // The length written, at most size - 1 bytes and the terminator.
    virtual int32_t GetSearchText(char* out, int32_t size) = 0;
    virtual void SetSearchText(const char* text) = 0;
    virtual int32_t GetReplacementText(char* out, int32_t size) = 0;
    virtual void ClearReplacements() = 0;
    virtual void AddReplacement(const char* text) = 0;
    // Selecting an item puts its text into the box's field.
    virtual void SelectReplacement(int32_t index) = 0;
    virtual int32_t GetReplacementCount() = 0;
    // -1 when none is selected.
    virtual int32_t GetReplacementSelection() = 0;
    virtual int32_t GetReplacementItem(int32_t index, char* out, int32_t size) = 0;
    virtual void DropDownReplacements() = 0;
    virtual void SetStatusText(const char* text) = 0;
    // A string of the table in the interface language; empty when it has none.
    virtual int32_t LoadText(int32_t id, char* out, int32_t size) = 0;
    // The texts of the ids joined, with the caption and the information icon; Yes and No or OK
    // alone. The pressed button's answer.
    virtual int32_t MessageBox(const int32_t* ids, int32_t count, int32_t caption, bool yesNo) = 0;
    // 0 the find layout, 1 find and replace; the Replace buttons follow the replacement field.
    virtual void SetLayout(int32_t mode) = 0;
};

class CFind_Search {
public:
    CFind_Search(CVELT_FindReplace* engine, CFind_Face* face) : engine_(engine), face_(face) {}
    virtual ~CFind_Search() = default;
    CFind_Search(const CFind_Search&) = delete;
    CFind_Search& operator=(const CFind_Search&) = delete;

    // 9995 a hit accepted, 9998 the search ended, 9999 the access failed, 9996 no access manager
    // or character class, 0 no pattern.
    int32_t SearchDocument(const char* forms, uint16_t bytes, uint16_t count, const char* pattern,
                           bool continued);
    int32_t ContinueSearch();
    int32_t DoFind(bool analyse);
    int32_t OnReplace(bool all);
    int32_t ReplaceCurrent();
    void FillReplacementCombo(const char* list, uint16_t count);
    int32_t AskWrap(CVELT_IWApiMngr* access, bool inSelection, bool atStart, bool atEnd,
                    bool forward);
    int32_t AskWrapAfterHits(CVELT_IWApiMngr* access, bool inSelection, bool atStart, bool atEnd,
                             bool forward);

    int32_t AnalyseSearchWord();
    int32_t AnalyseReplacementWord();
    int32_t CheckReplacementAgreement();
    // kind: frcode::NoSearchReadings or frcode::NoReplacementReadings.
    void OfferToAddWord(const char* word, int32_t kind);

    uint16_t Hits() const { return hits_; }
    uint16_t Replacements() const { return replacements_; }

protected:
    // Puts the word into a user dictionary through the teach dialog; the portable run has no
    // teach object and answers 2.
    virtual int32_t AddWordToUserDictionary(const char* word);
    // The text is the replacement box's selected item, written the same.
    bool IsOfferedForm(const char* text);

private:
    // The forms list and pattern of the readings held, with the given match case.
    int32_t BuildSearchForms(const char* field, bool matchCase);
    int32_t Ask(CVELT_IWApiMngr* access, bool withHits);
    uint16_t SearchFlags() const;
    uint32_t CodePage() const;
    void Collapse(CVELT_IWApiMngr* access, bool towardsHit);

    CVELT_FindReplace* engine_;
    CFind_Face* face_;
    // The run: valid from a new search to the next.
    bool forward_ = true;
    int32_t matchCase_ = 777; // none stored yet
    bool atStart_ = false;
    bool atEnd_ = false;
    bool inSelection_ = false;
    uint16_t hits_ = 0;
    uint16_t replacements_ = 0;
};
