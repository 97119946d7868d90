// The add-word dialog (template 112): the lemmas of the request's word, the engine's
// hypotheses for the chosen one, the Expert states in which the user narrows the paradigm by
// part of speech, capitalisation and marked forms, the automatic and batch modes, and the
// context help popups.
#pragma once

#include <vector>

#include "base/ui/controls.h"
#include "engines/teach/dialog/teachdialog.h"

class CTeachPosTree {
public:
    ~CTeachPosTree();
    // 1; 0 with error 2 raised when a node cannot be inserted.
    int Init(CTeach_Dlg* dialog);
    void Show(bool on);
    void Expand(bool on);
    void SelectNode(uint16_t node);
    uint16_t SelectedNode() const;
    void SetNodeVisible(uint16_t node, bool visible);
    WM_Tree& Tree() { return tree_; }

private:
    HTREEITEM Insert(uint16_t node, HTREEITEM parent, HTREEITEM after);
    // 1 with the node's level and text (empty when it does not fit).
    int ReadNode(uint16_t node, uint16_t* level, char* text);
    // The item of a node among the first top-level item and its descendants, as a search of
    // the tree from its root finds it; the items are remembered between searches.
    HTREEITEM Find(uint16_t node);
    void Remember(HTREEITEM item);
    void Collect(HTREEITEM item, std::vector<uint16_t>* nodes) const;
    void Delete(HTREEITEM item);

    std::vector<HTREEITEM> items_;
    bool itemsKnown_ = false;
    int deleting_ = 0;
    unsigned changes_ = 0;

    CTeach_ITree* object_ = nullptr;
    uint16_t termLanguage_ = 0;
    uint16_t interfaceLanguage_ = 0;
    uint64_t nodeLimit_ = 0;
    WM_Tree tree_;
    WM_ImageList images_;
    HWND label_ = nullptr;
};

class CTeachExpertCheck {
public:
    ~CTeachExpertCheck();
    int Init(HWND dialog, uint16_t interfaceLanguage);
    void SetState(int state);
    int GetState();

private:
    WM_Button check_;
    HWND group_ = nullptr;
    WM_Static hint_;
    WM_Icon icon_;
    HICON icons_[3] = {};
    uint16_t interfaceLanguage_ = 0;
};

class CTeachCaseCombo {
public:
    int Init(HWND dialog, uint16_t interfaceLanguage);
    void Fill(int value, uint8_t mask);
    int Get();

private:
    WM_ComboBox box_;
    HWND label_ = nullptr;
    char texts_[3][128] = {};
    uint16_t interfaceLanguage_ = 0;
};

class CTeach_AddDlg : public CTeach_Dlg {
public:
    CTeach_AddDlg(HWND owner, TeachDialogSource* source);

    LRESULT OnNotify(HWND window, int controlId, NMHDR* header) override;
    LRESULT OnNotifyW(HWND window, int controlId, NMHDR* header) override;
    LRESULT OnHelp(HWND window, HELPINFO* help) override;
    INT_PTR OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    BOOL OnOK() override;
    int AnalyseWord() override;
    int OnPartOfSpeech() override;
    int OnCaseChange() override;
    int OnExpert() override;
    int OnFormCheck(int form, int state) override;
    int OnFormVariants(int form) override;
    int OnFormVariantChosen(int form) override;
    int OnDictionaryChange() override;
    int FillHypotheses() override;

    CTeachPosTree& PosTree() { return tree_; }
    CTeachExpertCheck& Expert() { return expert_; }
    CTeachCaseCombo& CaseBox() { return case_; }

private:
    // Initialisation after the base's: false ends the dialog with the pending code.
    bool InitAdd();
    LRESULT TreeNotification(NMHDR* header, bool wide);

    CTeachPosTree tree_;
    CTeachExpertCheck expert_;
    CTeachCaseCombo case_;
    uint32_t batchLimit_ = 0;
    bool hasDollar_ = false;
    // The last OnExpert reached state 3: no hypothesis, not even a fixed word form, passes.
    bool nothingFits_ = false;
};
