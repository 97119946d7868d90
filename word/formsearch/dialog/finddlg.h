// The find/replace dialog (Win32): the modeless dialog 102 of the add-in's module over the search
// run. The engine makes it at Open through `MakeFindDialog`, shows it on each find or replace
// command and destroys it at Close; Cancel only hides it. While the window exists a hook on the
// thread's messages gives it its keys (Tab, Enter, Esc), since the host's message loop does not
// know the dialog.
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/ui/controls.h"
#include "base/ui/dialog.h"
#include "word/formsearch/findsearch.h"

class CFind_Dlg : public DL_Dialog, public CFind_Search, public CFind_Face, public CFind_Window {
public:
    // The engine outlives the dialog: it holds no reference (the engine's owner does).
    CFind_Dlg(UINT resourceId, HWND parent, CVELT_FindReplace* engine);
    ~CFind_Dlg() override;

    // CFind_Window.
    int32_t Create() override;
    void ShowAndFocus() override;
    void DestroyWindow() override;
    // 0 the find layout, 1 find and replace, each only from the other; then redrawn.
    void SetLayout(int32_t mode) override;
    void SetMode(int32_t mode) { SetLayout(mode); }

    // Enables the buttons that act on the field (999 Find, 997 Replace and Replace All) when its
    // text is an offered form or a word of letters only.
    void UpdateButtons(int controlId);
    // 997 the replacement field, 999 the search field; 24 for any other id.
    int32_t AnalyseField(int controlId);

    LRESULT OnCommand(HWND window, int controlId, HWND control, UINT code) override;
    LRESULT OnDrawItem(HWND window, DRAWITEMSTRUCT* item) override;
    // Activation is not passed on.
    LRESULT OnActivate(HWND window, UINT state, HWND other, BOOL minimized) override;
    INT_PTR OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    BOOL OnOK() override;     // nothing: Enter reaches Find as the default button
    BOOL OnCancel() override; // hides

    // CFind_Face over the controls.
    bool IsForward() override;
    bool IsMatchCase() override;
    int32_t GetSearchText(char* out, int32_t size) override;
    void SetSearchText(const char* text) override;
    int32_t GetReplacementText(char* out, int32_t size) override;
    void ClearReplacements() override;
    void AddReplacement(const char* text) override;
    void SelectReplacement(int32_t index) override;
    int32_t GetReplacementCount() override;
    int32_t GetReplacementSelection() override;
    int32_t GetReplacementItem(int32_t index, char* out, int32_t size) override;
    void DropDownReplacements() override;
    void SetStatusText(const char* text) override;
    int32_t LoadText(int32_t id, char* out, int32_t size) override;
    int32_t MessageBox(const int32_t* ids, int32_t count, int32_t caption, bool yesNo) override;

protected:
    // Through the suite's teach dialog, owned by the parent's parent, else the parent, else
    // this dialog: a modal dialog never gets a null owner.
    int32_t AddWordToUserDictionary(const char* word) override;

private:
    void SetCaption(UINT stringId);
    void SetItemString(int controlId, UINT stringId);
    RECT ItemRect(int controlId) const;
    void MoveItem(int controlId, int x, int y);
    // The radio buttons inside the group box whose top is given.
    void PlaceDirection(int groupTop, int groupHeight);
    static LRESULT CALLBACK KeyHook(int code, WPARAM wParam, LPARAM lParam);

    CVELT_FindReplace* engine_;
    uint16_t langId_;
    uint16_t uiLangId_;
    WM_Button find_, replace_, replaceAll_, matchCase_, forward_, backward_;
    WM_Edit search_;
    WM_ComboBox replacement_;
    RECT groupRect_ = {};
    HHOOK keyHook_ = nullptr;
};

// The engine's dialog maker: dialog resource of the add-in's module, owned by the window given.
CFind_Window* MakeFindDialog(CVELT_FindReplace* engine, uint16_t resource, intptr_t owner);
