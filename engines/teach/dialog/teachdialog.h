// The common base of the modal teach dialogs (add word, homonyms, delete word): the word box
// with the lemmas of the request, the hypothesis list, the word forms of the selected
// hypothesis, the dictionary box, the error state turned into a beep after each command, and
// the commit that adds or deletes the selected hypothesis and fills the caller's result.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdlib>

#include "base/ui/controls.h"
#include "base/ui/dialog.h"
#include "base/ui/formcontrol.h"
#include "base/ui/sysfont.h"
#include "engines/speller/workbuffer.h"
#include "engines/teach/teachengine.h"
#include "engines/teach/teachtree.h"
#include "store/charclass/charclass.h"
#include "morph/template.h"

// What a dialog needs of the engine beyond its interface: the languages, the paradigm
// template, the three font objects, the help file and the user-dictionary slots. The runner
// gives the engine's, tests give their fake's. It outlives the dialog.
class TeachDialogSource {
public:
    enum FontKind { kWordFont = 0, kInterfaceFont = 1, kDescriptionFont = 2 };

    virtual ~TeachDialogSource() = default;
    virtual CVELT_ITeach* Engine() = 0;
    virtual CVELT_ITemplate* Paradigms() = 0; // may be none
    virtual uint16_t DictionaryLanguage() = 0;
    virtual uint16_t InterfaceLanguage() = 0;
    virtual uint16_t TermLanguage() = 0;
    // None when the engine has no such font object.
    virtual CSYS_IFont* FontObject(FontKind kind) = 0;
    // The engine's help file; none or empty without one.
    virtual const char* HelpFile() = 0;
    // 1 with the copy filled when the user-dictionary slot of the id is in use, else 0.
    virtual int CopyUserSlot(uint32_t id, TeachSlotCopy* copy) = 0;
    // The parts-of-speech tree of the language's rules with a reference; none without one.
    virtual CTeach_ITree* Tree() = 0;
    // The engine's dialog flag word (SetDialogFlags): non-zero puts the add dialog in batch mode.
    virtual uint32_t EngineDialogFlags() = 0;
    // The character class of the dictionary language (the source's reference; may be none).
    virtual CVELT_IChar* Chars() = 0;
};

// The dictionary viewer the "Show" button opens; its host sets it (none: "Show" fails).
struct TeachViewerRecord {
    HINSTANCE module;
    uint16_t dictionaryLanguage;
    uint16_t interfaceLanguage;
    uint16_t termLanguage;
    HFONT wordFont;
    HFONT interfaceFont;
    HFONT descriptionFont;
    const char* helpFile;
};
// Shows the dictionary of the descriptor in the mode, owned by the window; the viewer's code.
using TeachViewerFunc = tagVELTErrorCode (*)(const TeachViewerRecord& record,
                                             const velt::tagVocDescriptor* descriptor, HWND owner,
                                             uint32_t mode);
TeachViewerFunc SetTeachViewer(TeachViewerFunc viewer);

// The message box that tells the user a word was not added (the library's message dialog:
// ShowMessageDialog without a font or icon of its own); tests put a recorder in its place.
using TeachMessageFunc = INT_PTR (*)(HWND owner, const char* text, const char* caption, UINT style,
                                     uint16_t langId);
TeachMessageFunc SetTeachMessage(TeachMessageFunc message);

// The hint popup of a control from the help file's hints in English and Russian interfaces
// (HTML Help's text popup, owned by popupOwner, at the mouse when it is inside the control,
// else at the control's corner); other interfaces open the help file at the fallback context,
// owned by the fallback window.
void ShowTeachHint(const char* helpFile, uint16_t interfaceLanguage, HWND control, HWND popupOwner,
                   UINT hint, POINT mouse, UINT fallbackContext, HWND fallbackOwner);

// The dialog flag word.
namespace teachflag {
inline constexpr uint32_t BatchLimit = 0xFFFF;
inline constexpr uint32_t AutomaticMask = 0x30000;
inline constexpr uint32_t PreselectMask = 0x300000;
inline constexpr uint32_t ResultFormMask = 0xF000000;
inline constexpr uint32_t ResultOnly = 0x10000000;
inline constexpr uint32_t HideShow = 0x20000000;
} // namespace teachflag

// End codes.
inline constexpr INT_PTR kTeachEndDone = 0;
inline constexpr INT_PTR kTeachEndFailed = 2;
inline constexpr INT_PTR kTeachEndNoMemory = 6;
inline constexpr INT_PTR kTeachEndClosed = 72;

// An item of the word box: the place in the request text it stands for (length 0: its own
// text is explained) and its text.
struct TeachWordEntry {
    uint16_t start;
    uint16_t length;
    char text[64];
};
static_assert(sizeof(TeachWordEntry) == 68);

struct TeachHypothesisEntry {
    uint16_t index;
    char form[64];
    char description[32];
    uint8_t reserved[2];
    uint32_t dictionaryMask;
    uint8_t kind;
    uint8_t reserved2[3];
};
static_assert(sizeof(TeachHypothesisEntry) == 108);

struct TeachDictionaryEntry {
    uint32_t id;
    uint32_t flags;
    velt::tagVocDescriptor descriptor;
    char path[260];
    char name[260];
};
static_assert(sizeof(TeachDictionaryEntry) == 576);

// A growable array of plain records that reports a failed growth instead of throwing.
template <typename T> class TeachArray {
public:
    TeachArray() = default;
    ~TeachArray() { std::free(items_); }
    TeachArray(const TeachArray&) = delete;
    TeachArray& operator=(const TeachArray&) = delete;

    int Count() const { return count_; }
    T* At(int index) { return index >= 0 && index < count_ ? &items_[index] : nullptr; }
    const T* At(int index) const { return index >= 0 && index < count_ ? &items_[index] : nullptr; }
    // 0 when memory runs out (the array unchanged).
    int Insert(int index, const T& item);
    void Clear() { count_ = 0; }
    int Capacity() const { return capacity_; }

private:
    T* items_ = nullptr;
    int count_ = 0;
    int capacity_ = 0;
};

class CTeach_Dlg;

// The word box: the lemmas of the request and typed words.
class CTeachWordCombo {
public:
    ~CTeachWordCombo();
    int Init(CTeach_Dlg* dialog, HWND box, HFONT font, uint16_t langId, bool ownerDrawn);
    // Adds unless an equal entry is there; position -1 the end. 1 added or present, 0 out of
    // memory.
    int Add(const TeachWordEntry& entry, int position);
    // The selected entry; with none selected the edit text (at most 63 bytes) as a new top
    // entry. 0 without one, -1 out of memory.
    int Current(TeachWordEntry* out);
    // The edit text is exactly one word: the first word the character class finds in it
    // starts at its first character and runs to its end.
    bool EditIsOneWord();
    // The first word of the text by the character class: its start and length; false when the
    // text has none (or there is no class).
    bool FindWord(const char* text, size_t* start, size_t* length) const;
    void DropDown();
    HWND Window() const { return box_.GetHwnd(); }
    const TeachArray<TeachWordEntry>& Entries() const { return entries_; }
    int Draw(const DRAWITEMSTRUCT* item);
    int Measure(MEASUREITEMSTRUCT* item);

private:
    static int DrawText(void* context, const DRAWITEMSTRUCT* item, const char* text,
                        const RECT* rect);
    WM_ComboBox box_;
    TeachArray<TeachWordEntry> entries_;
    CVELT_IChar* chars_ = nullptr;
    HFONT font_ = nullptr;
    HFONT bold_ = nullptr;
    uint16_t langId_ = 0;
    int itemHeight_ = 0;
};

class CTeachHypothesisList {
public:
    int Init(HWND list, HFONT wordFont, HFONT descriptionFont, uint16_t dictionaryLanguage,
             uint16_t termLanguage, const HBITMAP marks[3]);
    void Clear();
    // The new item's index, -1 out of memory.
    int Append(const TeachHypothesisEntry& entry);
    int Selected() const;
    void Select(int item);
    const TeachHypothesisEntry* At(int item) const { return entries_.At(item); }
    TeachHypothesisEntry* At(int item) { return entries_.At(item); }
    int Count() const { return entries_.Count(); }
    void SetMarks(bool on) { marks_ = on; }
    HWND Window() const { return list_.GetHwnd(); }
    void Show(bool show) { ShowWindow(list_.GetHwnd(), show ? SW_SHOW : SW_HIDE); }
    int Draw(const DRAWITEMSTRUCT* item);
    int Measure(MEASUREITEMSTRUCT* item);

private:
    static int DrawText(void* context, const DRAWITEMSTRUCT* item, const char* text,
                        const RECT* rect);
    WM_ListBox list_;
    TeachArray<TeachHypothesisEntry> entries_;
    HFONT wordFont_ = nullptr;
    HFONT descriptionFont_ = nullptr;
    uint16_t dictionaryLanguage_ = 0;
    uint16_t termLanguage_ = 0;
    HBITMAP bitmaps_[3] = {};
    bool marks_ = false;
    int itemHeight_ = 0;
};

class CTeachFormGroup {
public:
    int Init(HWND control, HWND description, HWND label, uint16_t dictionaryLanguage,
             uint16_t interfaceLanguage, const FormControlSetup* setup);
    void SetMode(uint32_t mode) { mode_ = mode; }
    uint32_t Mode() const { return mode_; }
    // 1 when the control took the layout.
    int Fill(int32_t layout, const char* description, const char* forms,
             const uint8_t* positionMask, const uint8_t* formStates, uint64_t formLimit);
    void Clear();
    HWND Control() const { return control_; }

private:
    HWND control_ = nullptr;
    WM_Edit description_;
    uint32_t mode_ = 1;
};

class CTeachDicCombo {
public:
    ~CTeachDicCombo();
    int Init(HWND box, HWND label, HWND show, HFONT font, uint16_t interfaceLanguage,
             bool ownerDrawn);
    // 0 out of memory.
    int Add(const TeachDictionaryEntry& entry);
    void SelectId(uint32_t id);
    uint32_t CurrentId() const;
    const TeachDictionaryEntry* Current() const;
    const TeachDictionaryEntry* At(int index) const { return entries_.At(index); }
    int Count() const { return entries_.Count(); }
    HWND Window() const { return box_.GetHwnd(); }
    HWND ShowButton() const { return show_; }
    void HideRow();
    int Draw(const DRAWITEMSTRUCT* item);
    int Measure(MEASUREITEMSTRUCT* item);

private:
    WM_ComboBox box_;
    HWND label_ = nullptr;
    HWND show_ = nullptr;
    TeachArray<TeachDictionaryEntry> entries_;
    HBITMAP plain_ = nullptr;
    HBITMAP morph_ = nullptr;
    int itemHeight_ = 0;
};

class CTeach_Dlg : public DL_Dialog {
public:
    CTeach_Dlg(UINT templateId, HWND owner, TeachDialogSource* source);
    ~CTeach_Dlg() override;

    // Set by the engine before DoModal.
    const tagTeachWordRequest* request = nullptr;
    tagTeachWordInfo* result = nullptr;
    uint64_t callerValue = 0;
    void* ownerRecord = nullptr;
    uint32_t flags = 0;

    // With no parent the active window stands in for one, and the windows that must not take
    // input meanwhile are disabled; the end code.
    INT_PTR RunModal();

    LRESULT OnCommand(HWND window, int controlId, HWND control, UINT code) override;
    LRESULT OnDrawItem(HWND window, DRAWITEMSTRUCT* item) override;
    LRESULT OnMeasureItem(HWND window, MEASUREITEMSTRUCT* item) override;
    BOOL EndDialog(INT_PTR code) override;
    INT_PTR OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    BOOL OnOK() override;
    BOOL OnCancel() override;

    virtual int AddWord();
    virtual int DeleteWord();
    virtual int ShowHypothesis();
    virtual int AnalyseWord();
    virtual int OnPartOfSpeech() { return 1; }
    virtual int OnCaseChange() { return 1; }
    virtual int OnExpert() { return 1; }
    virtual int OnFormCheck(int /*form*/, int /*state*/) { return 1; }
    virtual int OnFormVariants(int /*form*/) { return 1; }
    virtual int OnFormVariantChosen(int /*form*/) { return 1; }
    virtual int OnDictionaryChange();
    virtual int ShowDictionary();
    virtual int FillHypotheses();

    // The first error wins; Beep clears it.
    void SetError(uint32_t code) {
        if (error_ == 0) error_ = code;
    }
    uint32_t PendingError() const { return error_; }
    void Beep();
    // Tells the user, in a message box, why the add just failed (the dictionary cannot be
    // changed, or it could not be saved) and clears the pending error; the word stays in the
    // word box for another try.
    void ReportFailedAdd();

    // 0 on success, else the engine's answer (or 2 / 6 of the dialog).
    uint16_t CommitChange(bool adding, uint32_t dictionaryId);

    const TeachWordEntry& CurrentWord() const { return current_; }
    const tagTeachWordRequest& WorkingRequest() const { return working_; }
    tagTeachWordQuery& Query() { return query_; }
    const tagTeachFilterResult& FilterResult() const { return filter_; }
    uint64_t HypothesisLimit() const { return sizes_[0]; }
    uint64_t FormLimit() const { return sizes_[1]; }
    uint64_t NodeLimit() const { return sizes_[2]; }
    uint64_t TextBufferSize() const { return text_.GetCapacity(); }
    CTeachWordCombo& WordBox() { return words_; }
    CTeachHypothesisList& Hypotheses() { return hypotheses_; }
    CTeachFormGroup& Forms() { return forms_; }
    CTeachDicCombo& Dictionaries() { return dictionaries_; }
    HFONT WordFont() const { return wordFont_; }
    HFONT InterfaceFont() const { return interfaceFont_; }
    HFONT DescriptionFont() const { return descriptionFont_; }
    HFONT DictionaryFont() const { return dictionaryFont_; }
    uint16_t DictionaryLanguage() const { return dictionaryLanguage_; }
    uint16_t TermLanguage() const { return termLanguage_; }
    TeachDialogSource* Source() const { return source_; }
    uint16_t HypothesisCount() const { return hypothesisCount_; }
    void SetNodeCount(uint16_t count) { nodeCount_ = count; }
    uint16_t InterfaceLanguage() const { return interfaceLanguage_; }
    WM_WinHelp& Help() { return help_; }
    // Construction failed for want of memory: OnInitDialog ends the dialog with 6.
    bool ConstructionFailed() const { return constructionFailed_; }

protected:
    // Runs a handler's body: an exception (the window library's text conversions when memory
    // runs out) leaves no window procedure; it raises error 6 and the fallback is answered.
    template <typename Body, typename Result>
    Result Guarded(Body&& body, Result fallback) noexcept {
        try {
            return body();
        } catch (...) {
            SetError(kTeachEndNoMemory);
            return fallback;
        }
    }
    // An initialisation that throws ends the dialog with 6.
    template <typename Body> INT_PTR GuardedInit(Body&& body) noexcept {
        try {
            return body();
        } catch (...) {
            SetError(kTeachEndNoMemory);
            ::EndDialog(GetHwnd(), kTeachEndNoMemory);
            return 0;
        }
    }
    // The request is the caller's: 1 when its text, word and id lists can be read.
    bool RequestIsSound() const;
    // Sets the caption from the string in the interface language.
    void SetControlText(int controlId, UINT stringId);
    // A query into the info record, doubling the text buffer while it is too small: 0, the
    // engine's code, or 6 when the buffer cannot grow.
    uint16_t QueryText(uint32_t code, const tagTeachWordQuery* query, bool grow);
    // The word-form text of the info record after a text query.
    const char* InfoText() const;
    // The word box filled with the engine's lemmas of the request, asked with firstMode and then
    // nextMode until the engine says it has no more; a lemma keeps its place in the request when
    // it covers less than the text or the text holds '$'. False, with the error set, when the
    // engine fails or memory runs out.
    bool FillWordBox(uint32_t firstMode, uint32_t nextMode, bool hasDollar);
    // The hint popup of a control in English and Russian; other languages open the help file
    // at the fallback context, owned by the fallback window.
    void ShowHint(HWND control, UINT hint, POINT mouse, UINT fallbackContext, HWND fallbackOwner);

    TeachDialogSource* source_;
    CVELT_ITeach* engine_;
    CVELT_ITemplate* paradigms_;
    uint16_t dictionaryLanguage_;
    uint16_t interfaceLanguage_;
    uint16_t termLanguage_;
    CWorkBuffer text_;
    TeachWordEntry current_ = {};
    uint64_t sizes_[3] = {};
    tagTeachWordRequest working_ = {};
    char workingText_[64] = {};
    tagTeachWordInfo info_ = {};
    tagTeachWordQuery query_ = {};
    tagTeachFilterResult filter_ = {};
    uint16_t nodeCount_ = 0;
    uint16_t hypothesisCount_ = 0;
    WM_WinHelp help_;
    uint32_t error_ = 0;
    WM_Button ok_;
    CTeachWordCombo words_;
    CTeachHypothesisList hypotheses_;
    CTeachFormGroup forms_;
    CTeachDicCombo dictionaries_;
    uint32_t helpContext_ = 1000;
    HBITMAP formMarked_ = nullptr;
    HBITMAP formChoice_ = nullptr;
    HBITMAP marks_[3] = {};
    HCURSOR cursors_[2] = {};
    HFONT wordFont_ = nullptr;
    HFONT interfaceFont_ = nullptr;
    HFONT descriptionFont_ = nullptr;
    HFONT dictionaryFont_ = nullptr;
    uint8_t* positionMask_ = nullptr;
    FormControlSetup formSetup_ = {};
    bool controlsReady_ = false;
    bool classRegistered_ = false;
    bool constructionFailed_ = false;
    bool ownerDrawn_ = false;
};
