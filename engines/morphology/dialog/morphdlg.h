// The morphology engine's dialogs (Windows only): the base every word-form dialog of the engine
// shares (the engine, its three languages and three fonts), the paradigm dialog (resource 102)
// with its word list and word-form control, and the engine's dialog settings and fonts.
//
// What must stay true:
// - A font file added for a dialog font stays added exactly while the font object that added it
//   lives; a path that does not fit is never cut (the role then has no font).
// - Every string the word list holds is owned by its item and freed when the list is cleared or
//   the dialog goes.
// - The dialog holds its references (engine, morphology, character class) only for one
//   ShowParadigm call.
#pragma once

#include <windows.h>

#include "base/ui/winnames.h"

#include <cstdint>
#include <vector>

#include "base/ui/dialog.h"
#include "base/ui/dialogfont.h"
#include "base/ui/formcontrol.h"
#include "base/ui/sysfont.h"
#include "base/ui/window.h"
#include "engines/morphology/morphlib.h"

// Dialog resources and strings of morphcore.
inline constexpr UINT kParadigmDialogId = 102;
namespace paradigm {
inline constexpr int kLookedUpLabel = 1010;
inline constexpr int kEdit = 1009;
inline constexpr int kNormalForm = 1013;
inline constexpr int kDescription = 1014;
inline constexpr int kWordsLabel = 1011;
inline constexpr int kWordList = 1002;
inline constexpr int kFormsLabel = 1012;
inline constexpr int kFormControl = 1005;
inline constexpr UINT kCaptionString = 0;
inline constexpr UINT kLookUpString = 16;
inline constexpr UINT kLookedUpString = 17;
inline constexpr UINT kWordsString = 18;
inline constexpr UINT kFormsString = 19;
inline constexpr UINT kNotFoundString = 20;
inline constexpr UINT kSuggestionsString = 21;
inline constexpr UINT kNoSuggestionsString = 22;
} // namespace paradigm

// Registry settings of the engine: HKEY_LOCAL_MACHINE "SOFTWARE\Tervalonic\Morph", the LANGID's
// subkey first. A REG_SZ value is found when it fits with its terminator; otherwise the default
// (none: "") is copied, cut to the buffer. The buffer is always terminated. Answers whether the
// value was found.
bool ReadEngineSetting(const char* name, char* buffer, DWORD size, const char* defaultValue,
                       uint16_t langId);

class CMorphDlg : public DL_Dialog {
public:
    CMorphDlg(CVELT_MorphLib* engine, UINT resourceId, const tagMorphDialogRequest* request);
    ~CMorphDlg() override;

    virtual tagVELTErrorCode Prepare(SArtInfoList* readings, const tagMorphInput* input,
                                     _MorphReturnBuf* out);

    void LoadLanguageSettings();
    void CreateFonts(const tagMorphDialogRequest* request);

    uint16_t UiLangId() const { return uiLangId_; }
    uint16_t TermLangId() const { return termLangId_; }
    uint16_t DictLangId() const { return dictLangId_; }
    HFONT InterfaceFont() const { return interfaceFont_; }
    HFONT TermFont() const { return termFont_; }
    HFONT WordFont() const { return wordFont_; }

protected:
    CVELT_MorphLib* engine_;
    SArtInfoList* readings_ = nullptr;
    const tagMorphInput* input_ = nullptr;
    _MorphReturnBuf* out_ = nullptr;
    uint16_t uiLangId_ = 1033;
    uint16_t termLangId_ = 0;
    uint16_t dictLangId_ = 0;
    HFONT interfaceFont_ = nullptr;
    HFONT termFont_ = nullptr;
    HFONT wordFont_ = nullptr;
    CSYS_IFont* interfaceFontObject_ = nullptr;
    CSYS_IFont* termFontObject_ = nullptr;
    CSYS_IFont* wordFontObject_ = nullptr;
};

class CParadigmDlg : public CMorphDlg {
public:
    // The word list: owned 8-bit strings as item data; "\n" is the "no suggestions" item.
    struct SWordList {
        SWordList() = default;
        SWordList(const SWordList&) = delete;
        SWordList& operator=(const SWordList&) = delete;
        ~SWordList() { Clear(); }

        CParadigmDlg* dialog = nullptr;
        WM_ListBox list;
        int32_t itemHeight = 0;
        std::vector<char*> strings; // the items' data, owned

        void Attach(HWND window, CParadigmDlg* owner);
        void Clear();
        int Add(const char* word, const char* description);
        void AddNoSuggestions();
        void Select(int index);
        int GetSelection() const;
        // A zeroed string of the size that the list owns; none without memory.
        char* Keep(size_t size);
    };

    CParadigmDlg(CVELT_MorphLib* engine, UINT resourceId, const tagMorphDialogRequest* request);
    ~CParadigmDlg() override;

    INT_PTR OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCommand(HWND window, int controlId, HWND control, UINT code) override;
    BOOL OnOK() override;
    LRESULT OnDrawItem(HWND window, DRAWITEMSTRUCT* item) override;
    LRESULT OnMeasureItem(HWND window, MEASUREITEMSTRUCT* item) override;

    bool DoLookup();
    void ShowSelectedReading();
    void SetLookupCaptions(int state);
    void ClearLookupView();
    // The item text drawn in its three parts (word, description, "no suggestions").
    int DrawWordListText(HDC dc, const char* text, const RECT* rect);

private:
    const SArtInfo* ReadingAt(int index) const;
    void SetLabel(int controlId, UINT stringId);

    WM_Edit edit_;
    SWordList words_;
    WM_Static normalForm_;
    WM_Static description_;
    WM_FormCtrl forms_;
    CVELT_IMorf* morf_ = nullptr;
    CVELT_IChar* chars_ = nullptr;
    bool registeredClass_ = false;
    HFONT boldWordFont_ = nullptr;
    int lastFocus_ = 0;
};
