// The homonym dialog (template 114): the readings the word already has in the open
// dictionaries, deleting one from a user dictionary and a nested add-word dialog ("Add...");
// and the delete-word dialog over it, which lists only readings in some user dictionary,
// closes after a successful deletion and has two automatic modes.
#pragma once

#include "engines/teach/dialog/teachdialog.h"

class CTeach_HomDlg : public CTeach_Dlg {
public:
    CTeach_HomDlg(HWND owner, TeachDialogSource* source);

    LRESULT OnHelp(HWND window, HELPINFO* help) override;
    INT_PTR OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    BOOL OnOK() override;
    int AddWord() override;
    int DeleteWord() override;
    int AnalyseWord() override;
    int OnDictionaryChange() override;

protected:
    // Captions, lemmas and the first word: false when the dialog was ended.
    bool InitHomonyms();
};

class CTeach_DelDlg : public CTeach_HomDlg {
public:
    CTeach_DelDlg(HWND owner, TeachDialogSource* source);
    ~CTeach_DelDlg() override;

    INT_PTR OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    int DeleteWord() override;
    int AnalyseWord() override;
    int FillHypotheses() override;

private:
    uint8_t* flags_ = nullptr; // per hypothesis: found in a user dictionary
};
