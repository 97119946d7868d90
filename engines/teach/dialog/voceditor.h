// The editor of a morphological user dictionary (template 113, CSYS_CViewDialog): the sorted
// normal forms of its articles, a find box with the searched words, the forms and grammatical
// description of the selected word, and Add, Edit and Delete through the manager's host teach
// object. Changes stay in the opened dictionary until OK saves it; Cancel drops them.
//
// A dictionary of fewer than 16,000 entries is loaded whole; a larger one in windows of at most
// 8,000 entries from the find text, refilled when a new text is searched.
//
// An Edit deletes the old article's variants before adding the edited article; when the add
// fails the variants go back, so the dictionary and the list are as before.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "base/ui/controls.h"
#include "base/ui/dialog.h"
#include "base/ui/formcontrol.h"
#include "engines/speller/api/vocdescriptor.h"
#include "engines/teach/manager/vocmaster.h"
#include "morph/article.h"

class CVELT_IChar;
class CVELT_IMorf;
class CVELT_ITemplate;
class CVELT_IVoc;

// Dictionaries from this many entries are shown in windows.
inline constexpr int32_t kVocEditorWholeLimit = 16000;
inline constexpr int32_t kVocEditorWindow = 8000;

// The editor for a morphological dictionary (type 1; 50 otherwise, 74 without the language's
// forms); Cancel answers 0, an initialisation failure its code.
tagVELTErrorCode RunVocEditor(const VocMasterDialogCall& call);

class CSYS_CViewDialog : public DL_Dialog {
public:
    struct Entry {
        _VELT_Article article;
        char normal[64]; // internal letter code
    };

    CSYS_CViewDialog(const VocMasterDialogCall& call, HWND owner);
    ~CSYS_CViewDialog() override;

    INT_PTR OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    BOOL OnOK() override;
    BOOL OnCancel() override;
    LRESULT OnCommand(HWND window, int id, HWND control, UINT code) override;
    LRESULT OnDrawItem(HWND window, DRAWITEMSTRUCT* item) override;
    LRESULT OnMeasureItem(HWND window, MEASUREITEMSTRUCT* item) override;
    LRESULT OnHelp(HWND window, HELPINFO* help) override;

    const std::vector<Entry>& Entries() const { return entries_; }
    bool WholeLoaded() const { return wholeLoaded_; }
    bool Modified() const { return modified_; }
    uint32_t Mode() const { return mode_; }

private:
    tagVELTErrorCode Init();
    tagVELTErrorCode Fill();
    // The find box's text in the internal code, lower-cased.
    void FindKey(char* key) const;
    void JumpToFind();
    void Find();
    void AddToHistory();
    void ShowSelected();
    void UpdateButtons();
    int Selected() const;
    void Select(int index);
    int Compare(const Entry& a, const Entry& b) const;
    // The entry at its sorted place in the array and the list: its index, -1 when it cannot be
    // kept.
    int Insert(const Entry& entry);
    tagVELTErrorCode MakeEntry(const _VELT_Article& article, Entry* entry) const;
    // The article's spelling variants.
    tagVELTErrorCode Variants(const _VELT_Article& article, std::vector<_VELT_Article>* out) const;
    tagVELTErrorCode DeleteSelected(std::vector<_VELT_Article>* removed);
    tagVELTErrorCode Teach(bool edit);
    tagVELTErrorCode ShowProperties();
    void SetError(tagVELTErrorCode code) {
        if (error_ == VELT_OK) error_ = code;
    }
    void BeepOnError();

    CSYS_VocMaster* master_;
    CVELT_IChar* chars_ = nullptr;
    CVELT_IMorf* morf_ = nullptr;
    CVELT_ITemplate* template_ = nullptr;
    CVELT_IVoc* voc_ = nullptr;
    HFONT wordFont_;
    HFONT termFont_;
    uint16_t langId_;
    uint16_t uiLangId_;
    uint16_t termLangId_;
    char helpPath_[MAX_PATH] = {};
    uint32_t mode_;
    velt::tagVocDescriptor descriptor_;
    char path_[MAX_PATH] = {};
    char name_[MAX_PATH] = {};
    std::vector<Entry> entries_;
    bool modified_ = false;
    bool wholeLoaded_ = false;
    char lastSearch_[64] = {};
    HFONT labelFont_ = nullptr;
    HBITMAP labelBitmap_ = nullptr;
    HBITMAP headBitmap_ = nullptr;
    int itemHeight_ = 0;
    tagVELTErrorCode error_ = VELT_OK;
    FormControlSetup formSetup_ = {};
    WM_ComboBox find_;
    WM_ListBox words_;
    WM_Edit description_;
    HWND forms_ = nullptr;
};
