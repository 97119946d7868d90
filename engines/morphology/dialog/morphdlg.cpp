// The engine's dialog base and the paradigm dialog.
#include "engines/morphology/dialog/morphdlg.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>

#include "base/codepages.h"
#include "base/langid.h"
#include "base/systraits.h"
#include "base/ui/drawing.h"
#include "base/ui/module.h"
#include "base/ui/resources.h"
#include "engines/morphology/paradigmlookup.h"
#include "store/charclass/charclass.h"
#include "morph/langobject.h"
#include "morph/morftables.h"
#include "morph/template.h"

namespace {

// Room in UTF-16 units with the terminator, so a word taken from the edit field has at most 63
// characters. DoLookup also uses it as a byte count for the 8-bit word.
constexpr int kWordRoom = 64;
constexpr int kShortLabelSize = 32;
constexpr int kLongDescriptionSize = 100;
constexpr int kStringSize = 256;
constexpr int32_t kBoldWeight = 700;
constexpr int kTermLidSize = 80;
constexpr int kFontSettingSize = 256;
constexpr UINT kOwnerDrawFlags =
    ownerdraw::HasContext | ownerdraw::ExplicitText | ownerdraw::TextCallback; // 0x15
constexpr int kEllipsisKeep = 5;
// Recognised by content in DrawWordListText, so the item can be a separately allocated copy. The
// array is two bytes with its terminator, and AddNoSuggestions copies both.
constexpr char kNoSuggestionsItem[] = "\n";

// Space and the control characters 9 to 13 (tab through carriage return). A no-break space does
// not count, so it neither ends a word nor is trimmed.
bool IsBlankW(wchar_t ch) {
    return ch == L' ' || (ch >= 9 && ch <= 13);
}

HINSTANCE LibraryInstance() {
    return GetModuleInstance();
}

// The context must be the CParadigmDlg that OnDrawItem put into its options; the cast has no
// check.
int WordListTextProc(void* context, const DRAWITEMSTRUCT* item, const char* text,
                     const RECT* rect) {
    return static_cast<CParadigmDlg*>(context)->DrawWordListText(item->hDC, text, rect);
}

// UTF-16 to the 8-bit text of a LANGID's code page, cut to the size.
void ToCodePage(const char16_t* text, uint16_t langId, char* out, size_t size) {
    // Zeroed first and terminated last, so the result is a string even when the conversion writes
    // little or fails. For a 64-byte buffer at most 63 units go in; in a double-byte code page
    // they can need more than 63 bytes, hence the size passed along and the forced last byte.
    std::memset(out, 0, size);
    size_t n = 0;
    while (text[n] && n < size - 1)
        ++n;
    (void)UnicodeToAnsiN(out, text, size, n, GetAnsiCodePageOfLangId(langId));
    out[size - 1] = 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CMorphDlg

CMorphDlg::CMorphDlg(CVELT_MorphLib* engine, UINT resourceId, const tagMorphDialogRequest* request)
    : DL_Dialog(resourceId, request ? static_cast<HWND>(request->parent) : nullptr),
      engine_(AddRefed(engine)) {
    // The languages come first: CreateFonts picks each role's font by these LANGIDs and reads the
    // "Font" setting under the dictionary language.
    LoadLanguageSettings();
    CreateFonts(request);
}

// The font handles are not deleted here, since they came from the font objects released below. A
// derived destructor has already run by now, so whatever it made from these fonts is gone before
// them.
CMorphDlg::~CMorphDlg() {
    ReleaseAndClear(&interfaceFontObject_);
    ReleaseAndClear(&termFontObject_);
    ReleaseAndClear(&wordFontObject_);
    ReleaseAndClear(&engine_);
}

// Must run before DoModal. The pointers are kept without a reference or a copy, so the caller's
// list, input and buffer have to outlive the dialog's run; without a list each lookup fails.
tagVELTErrorCode CMorphDlg::Prepare(SArtInfoList* readings, const tagMorphInput* input,
                                    _MorphReturnBuf* out) {
    readings_ = readings;
    input_ = input;
    out_ = out;
    return VELT_OK;
}

// The term language is settled in three steps, each tried only while the result is still neutral:
// engine option 3, the "Term LID" setting, then the dictionary language. The constructor calls
// this once, so a later change of the option does not reach an open dialog.
void CMorphDlg::LoadLanguageSettings() {
    uiLangId_ = engine_ ? engine_->UiLangId() : 1033;
    int32_t term = 0;
    // A failed call may have left something in term; zero sends the choice on to the registry
    // setting.
    if (!engine_ || engine_->GetOption(3, &term) != VELT_OK) term = 0;
    termLangId_ = static_cast<uint16_t>(term);
    dictLangId_ = engine_ ? engine_->DictionaryLangId() : 0;
    if (IsNeutralLangId(termLangId_)) {
        char value[kTermLidSize];
        (void)ReadEngineSetting("Term LID", value, sizeof value, "", dictLangId_);
        // The conversion stops at the first character that is not a digit, so "1033 English" gives
        // 1033. Text without a leading number gives 0, which the next step replaces with the
        // dictionary language.
        if (value[0]) termLangId_ = static_cast<uint16_t>(std::strtoul(value, nullptr, 10));
    }
    if (IsNeutralLangId(termLangId_)) termLangId_ = dictLangId_;
    (void)SetLangId(uiLangId_);
}

// Fills the three roles (interface, term, word) in one loop. A font handed over in the request
// wins over the setting; the other roles share one description and differ by LANGID. A null
// request means that no font was given.
void CMorphDlg::CreateFonts(const tagMorphDialogRequest* request) {
    char description[kFontSettingSize];
    (void)ReadEngineSetting("Font", description, sizeof description,
                            IsUnicodeSystem() ? "Tahoma" : "", dictLangId_);
    // The last two members point at the dialog's own fields, so the loop stores the object for the
    // destructor and the handle for drawing.
    struct Role {
        HFONT given;
        uint16_t langId;
        CSYS_IFont** object;
        HFONT* handle;
    } roles[3] = {
        {request ? static_cast<HFONT>(request->interfaceFont) : nullptr, uiLangId_,
         &interfaceFontObject_, &interfaceFont_},
        {request ? static_cast<HFONT>(request->termFont) : nullptr, termLangId_, &termFontObject_,
         &termFont_},
        {request ? static_cast<HFONT>(request->wordFont) : nullptr, dictLangId_, &wordFontObject_,
         &wordFont_},
    };
    for (Role& role : roles) {
        // A role whose font cannot be made keeps none: its text falls back to the control's.
        const tagVELTErrorCode made =
            role.given ? CreateSysFont(nullptr, role.object, role.given, 0)
                       : CreateDialogFont(nullptr, role.object, role.langId, 0, description);
        if (made == VELT_OK && *role.object) *role.handle = (*role.object)->GetFont(0);
    }
    SetDialogFont(interfaceFont_);
}

// ---------------------------------------------------------------------------------------------
// The word list

void CParadigmDlg::SWordList::Attach(HWND window, CParadigmDlg* owner) {
    dialog = owner;
    (void)list.SetHwnd(window);
}

// The list is emptied before the strings are freed, because its items point straight into them.
// Once the window is gone only the strings are left to free. A second call finds nothing to do,
// which matters because both the dialog's destructor and this struct's own call it.
void CParadigmDlg::SWordList::Clear() {
    if (IsWindow(list.GetHwnd())) {
        list.ResetContent();
        // Undoes the disabling done by AddNoSuggestions; otherwise the list would stay dead after
        // the next successful lookup.
        list.Enable(TRUE);
    }
    for (char* text : strings)
        std::free(text);
    strings.clear();
}

char* CParadigmDlg::SWordList::Keep(size_t size) {
    if (strings.size() == strings.capacity()) {
        // Room first, so that a string is never made that the list could not own.
        std::vector<char*> grown;
        // Grows 0, 8, 24, 56 and so on. With the room reserved, the push_back after the allocation
        // cannot reallocate and throw, which would lose the new string.
        grown.reserve(strings.size() * 2 + 8);
        grown.assign(strings.begin(), strings.end());
        strings.swap(grown);
    }
    char* text = static_cast<char*>(std::calloc(size, 1));
    if (text) strings.push_back(text);
    return text;
}

// Answers the item's index, or -1 when memory runs out or the list refuses the item (LB_ERR and
// LB_ERRSPACE are both negative). A refused string stays in strings until Clear. ReadingAt uses
// list positions as indexes into the readings, so items have to be added in the order of the
// readings.
int CParadigmDlg::SWordList::Add(const char* word, const char* description) {
    char* text = Keep(kWordListItemSize);
    if (!text) return -1;
    FormatWordListItem(word, description, text);
    // The item's data is the pointer itself, which OnDrawItem reads back from itemData, so the
    // string may not move or be freed while the item exists.
    const LRESULT index =
        SendMessageW(list.GetHwnd(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    return index < 0 ? -1 : static_cast<int>(index);
}

// The item stands for no reading, so the list is disabled to keep it from being selected.
void CParadigmDlg::SWordList::AddNoSuggestions() {
    char* text = Keep(sizeof kNoSuggestionsItem);
    if (text) {
        std::memcpy(text, kNoSuggestionsItem, sizeof kNoSuggestionsItem);
        SendMessageW(list.GetHwnd(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    list.Enable(FALSE);
}

void CParadigmDlg::SWordList::Select(int index) {
    list.SetCurSel(index);
}

int CParadigmDlg::SWordList::GetSelection() const {
    return static_cast<int>(list.GetCurSel());
}

// ---------------------------------------------------------------------------------------------
// CParadigmDlg

CParadigmDlg::CParadigmDlg(CVELT_MorphLib* engine, UINT resourceId,
                           const tagMorphDialogRequest* request)
    : CMorphDlg(engine, resourceId, request) {
    if (engine) {
        morf_ = AddRefed(engine->Morphology());
        chars_ = AddRefed(engine->CharClass());
    }
    // Done before DoModal creates the dialog's controls. The result is remembered so that the
    // destructor takes back only a registration that succeeded here.
    registeredClass_ = RegisterFormControlClass(LibraryInstance()) == 1;
    // A separate GDI font that this class owns and deletes itself, unlike wordFont_, which belongs
    // to the base.
    if (wordFont_) boldWordFont_ = CreateFontWithWeight(wordFont_, kBoldWeight);
}

CParadigmDlg::~CParadigmDlg() {
    words_.Clear();
    if (registeredClass_) (void)UnregisterFormControlClass(LibraryInstance());
    if (boldWordFont_) DeleteGdiObject(boldWordFont_);
    ReleaseAndClear(&morf_);
    ReleaseAndClear(&chars_);
}

void CParadigmDlg::SetLabel(int controlId, UINT stringId) {
    WM_Wnd label;
    if (label.SetHwnd(GetDlgItem(controlId))) (void)label.SetTextFromResource(stringId, uiLangId_);
}

// Sets up in dependent order: texts, then control windows with their fonts and languages, then the
// form control's data, and last the word from the input with a first lookup. DoLookup writes to
// all of those controls, so it has to come after they are attached.
INT_PTR CParadigmDlg::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    DL_Dialog::OnInitDialog(wParam, lParam);

    char title[kStringSize] = {};
    (void)LoadStringForLanguage(paradigm::kCaptionString, title, sizeof title, uiLangId_, nullptr);
    // The count for strncat leaves out the terminator, hence the -1: after a 10-character caption,
    // 256 - 10 - 1 = 245 more characters fit.
    std::strncat(title, ": ", sizeof title - std::strlen(title) - 1);
    char name[kStringSize] = {};
    const int32_t kind =
        uiLangId_ == 1033 ? namekind::EnglishLanguage : namekind::LocalizedLanguage;
    if (GetLanguageDisplayName(dictLangId_, kind, name, sizeof name, uiLangId_) > 0)
        std::strncat(title, name, sizeof title - std::strlen(title) - 1);
    (void)SetText(title, uiLangId_);

    SetLabel(paradigm::kLookedUpLabel, paradigm::kLookedUpString);
    SetLabel(paradigm::kWordsLabel, paradigm::kWordsString);
    SetLabel(paradigm::kFormsLabel, paradigm::kFormsString);
    SetLabel(IDOK, paradigm::kLookUpString);
    char16_t close[kStringSize] = {};
    if (GetButtonCaptionW(caption::Close, close, kStringSize, uiLangId_) > 0) {
        WM_Wnd button;
        if (button.SetHwnd(GetDlgItem(IDCANCEL)))
            (void)button.SetTextW(reinterpret_cast<const wchar_t*>(close), uiLangId_);
    }

    (void)edit_.SetHwnd(GetDlgItem(paradigm::kEdit));
    if (wordFont_) edit_.SetFont(wordFont_, FALSE);
    (void)edit_.SetLangId(dictLangId_);
    (void)normalForm_.SetHwnd(GetDlgItem(paradigm::kNormalForm));
    if (boldWordFont_) normalForm_.SetFont(boldWordFont_, FALSE);
    (void)normalForm_.SetLangId(dictLangId_);
    (void)description_.SetHwnd(GetDlgItem(paradigm::kDescription));
    if (wordFont_) description_.SetFont(wordFont_, FALSE);
    (void)description_.SetLangId(termLangId_);
    words_.Attach(GetDlgItem(paradigm::kWordList), this);
    (void)forms_.SetHwnd(GetDlgItem(paradigm::kFormControl));

    // A language without a paradigm template leaves the form control empty.
    CVELT_Object* object = engine_ ? engine_->LanguageObject() : nullptr;
    // The template is asked for by query, and a language object that does not offer it is no
    // error. Word forms are drawn in the word font and headers in the term font, matching the
    // label language chosen here.
    if (object) {
        void* found = nullptr;
        SetQueryMarker(&found);
        if (object->QueryInterface(VELT_CID_NEW_TEMPLATE, &found) == VELT_OK && found) {
            // The void pointer is first taken back to CVELT_IUnknown and only then cast down, so
            // that the compiler can adjust the address if the template class has several bases.
            auto* paradigmTemplate =
                static_cast<CVELT_ITemplate*>(static_cast<CVELT_IUnknown*>(found));
            (void)paradigmTemplate->SelectLabelLanguage(termLangId_);
            FormControlSetup setup = {};
            setup.mode = 1;
            setup.textFont = wordFont_;
            setup.headerFont = termFont_;
            setup.paradigmTemplate = paradigmTemplate;
            setup.morphology = morf_;
            setup.charClass = chars_;
            forms_.SetData(&setup);
            paradigmTemplate->Release(); // the control keeps its own reference
        }
    }

    char16_t word[kWordRoom] = {};
    bool notation = true;
    // The flag goes in as true and can come back cleared. In that case the word is taken once more
    // with false going in, and the second result replaces the first.
    ExtractWordAtSelection(input_, dictLangId_, word, kWordRoom, &notation);
    if (!notation) ExtractWordAtSelection(input_, dictLangId_, word, kWordRoom, &notation);
    size_t start = 0;
    size_t end = 0;
    while (word[end])
        ++end;
    while (start < end && IsBlankW(word[start]))
        ++start;
    while (end > start && IsBlankW(word[end - 1]))
        --end;
    // Zeroed, so the copied units are followed by a terminator. " walk " gives start 1 and end 5,
    // so 4 units are copied; a word of blanks alone gives an empty text.
    wchar_t trimmed[kWordRoom] = {};
    std::memcpy(trimmed, word + start, (end - start) * sizeof(wchar_t));
    (void)edit_.SetTextWOk(trimmed);

    // A failed first lookup closes the dialog from within its initialisation, so it never reaches
    // its message loop. Later failures leave it open.
    if (!DoLookup()) EndDialog(IDCANCEL);
    return 1;
}

// Remembers whether the edit field or the word list had the focus last. Pressing the button moves
// the focus to the button itself, so DoLookup could not find this out by asking for the current
// focus.
LRESULT CParadigmDlg::OnCommand(HWND window, int controlId, HWND control, UINT code) {
    if (controlId == paradigm::kWordList) {
        if (code == LBN_SELCHANGE)
            ShowSelectedReading();
        else if (code == LBN_DBLCLK)
            (void)DoLookup();
        else if (code == LBN_SETFOCUS)
            lastFocus_ = paradigm::kWordList;
        return 0;
    }
    if (controlId == paradigm::kEdit && code == EN_SETFOCUS) {
        lastFocus_ = paradigm::kEdit;
        return 0;
    }
    return CMorphDlg::OnCommand(window, controlId, control, code);
}

BOOL CParadigmDlg::OnOK() {
    (void)DoLookup(); // a failed lookup shows its labels; the dialog stays open
    return TRUE;
}

// A list without a selection reports LB_ERR, which is -1; it ends here as null, and callers treat
// that as no reading.
const SArtInfo* CParadigmDlg::ReadingAt(int index) const {
    if (!readings_ || index < 0) return nullptr;
    return static_cast<const SArtInfo*>(readings_->GetItemAt(index));
}

// Runs one lookup: picks the text, clears the view, lets RunLookupQueries work on the readings,
// then rebuilds the list and shows the first reading. It answers false when the list has the focus
// but no selection, when there are no readings, or when the queries fail.
bool CParadigmDlg::DoLookup() {
    if (lastFocus_ == paradigm::kWordList) {
        const SArtInfo* reading = ReadingAt(words_.GetSelection());
        // Leaves before anything is cleared, so the present view stays. Otherwise the reading's
        // normal form goes into the edit field now, before the queries work on the list that owns
        // it.
        if (!reading) return false;
        (void)edit_.SetTextWOk(reinterpret_cast<const wchar_t*>(reading->normalW));
    }
    wchar_t text[kWordRoom] = {};
    (void)edit_.GetTextWTrimmed(text, kWordRoom);
    // Text without a '$' is cut at its first blank, so "walk home" looks up "walk"; with a '$' it
    // keeps its blanks. The result is written back so that the field shows what was really looked
    // up.
    if (!std::wcschr(text, L'$'))
        for (wchar_t* at = text; *at; ++at)
            if (IsBlankW(*at)) {
                *at = 0;
                break;
            }
    (void)edit_.SetTextWOk(text);
    ClearLookupView();
    if (!readings_) return false;
    bool found = false;
    if (!RunLookupQueries(engine_, readings_, reinterpret_cast<const char16_t*>(text), input_,
                          termLangId_, &found)) {
        // The value -1 takes the same branch as 1 and restores the ordinary captions, in case the
        // previous lookup had shown suggestions.
        SetLookupCaptions(-1);
        return false;
    }
    SetLookupCaptions(found ? 1 : 2);
    for (VELT_POSITION at = readings_->GetHeadPosition(); at;) {
        SArtInfo* reading = static_cast<SArtInfo*>(readings_->GetNext(at));
        if (!reading) continue;
        char word[kWordRoom];
        ToCodePage(reading->normalW, dictLangId_, word, sizeof word);
        char label[kShortLabelSize] = {};
        // Suggestions get no label; their items show the word alone.
        if (found && morf_ &&
            morf_->DescribeArticle(&reading->item.article, nullptr, termLangId_, nullptr, label, 0,
                                   sizeof label) != VELT_OK)
            label[0] = 0;
        label[sizeof label - 1] = 0;
        (void)words_.Add(word, label);
    }
    // Selecting from code sends no LBN_SELCHANGE, so the reading is shown by the explicit call
    // below. With the "no suggestions" item nothing is selected, and that same call empties the
    // fields.
    if (words_.list.GetCount() == 0)
        words_.AddNoSuggestions();
    else
        words_.Select(0);
    ShowSelectedReading();
    return true;
}

void CParadigmDlg::ShowSelectedReading() {
    const SArtInfo* reading = ReadingAt(words_.GetSelection());
    // Nothing of the previous word may stay in a cell the next layout leaves empty.
    forms_.ClearTable();
    if (!reading) {
        (void)normalForm_.SetText("");
        (void)description_.SetText("");
        return;
    }
    (void)normalForm_.SetTextW(reinterpret_cast<const wchar_t*>(reading->normalW), dictLangId_);
    char text[kLongDescriptionSize + 1] = {};
    // The description is asked for on a copy, so anything the call writes into the article stays
    // out of the list's reading, which the form control is given afterwards.
    SArtInfo copy = *reading;
    if (copy.item.article.classCount > 0 && morf_ &&
        morf_->DescribeArticle(&copy.item.article, nullptr, termLangId_, text, nullptr,
                               kLongDescriptionSize, 0) != VELT_OK)
        text[0] = 0;
    // The buffer has 101 bytes for a length of 100, so index 100 is the spare place for the
    // terminator.
    text[kLongDescriptionSize] = 0;
    (void)description_.SetText(text, termLangId_);
    forms_.ShowArticle(&reading->item.article);
}

// State 2 means not found, with suggestions; any other value gives the ordinary pair. Both labels
// are set each time, so no caption of the previous lookup remains.
void CParadigmDlg::SetLookupCaptions(int state) {
    if (state == 2) {
        SetLabel(paradigm::kLookedUpLabel, paradigm::kNotFoundString);
        SetLabel(paradigm::kWordsLabel, paradigm::kSuggestionsString);
    } else {
        SetLabel(paradigm::kLookedUpLabel, paradigm::kLookedUpString);
        SetLabel(paradigm::kWordsLabel, paradigm::kWordsString);
    }
}

void CParadigmDlg::ClearLookupView() {
    words_.Clear();
    forms_.ClearTable();
    (void)normalForm_.SetText("");
    (void)description_.SetText("");
}

// Windows can ask for this while the controls are being created, before OnInitDialog, which is why
// the fonts are made in the constructor. If the list is not found yet, GetDC(nullptr) measures on
// the screen instead. The result is kept for later calls.
LRESULT CParadigmDlg::OnMeasureItem(HWND /*window*/, MEASUREITEMSTRUCT* item) {
    if (!item || item->CtlID != static_cast<UINT>(paradigm::kWordList)) return 0;
    if (words_.itemHeight == 0) {
        HWND list = GetDlgItem(paradigm::kWordList);
        HDC dc = GetDC(list);
        if (dc) {
            for (HFONT font : {wordFont_, interfaceFont_, termFont_}) {
                if (!font) continue;
                HGDIOBJ previous = SelectObject(dc, font);
                TEXTMETRICA metrics = {};
                // The tallest font decides, plus one pixel above and one below: heights 13, 16 and
                // 13 give 18. DrawWordListText starts one pixel below the top to match.
                if (GetTextMetricsA(dc, &metrics) && metrics.tmHeight + 2 > words_.itemHeight)
                    words_.itemHeight = metrics.tmHeight + 2;
                SelectObject(dc, previous);
            }
            ReleaseDC(list, dc);
        }
    }
    // Without a measured font the height that Windows proposed stays.
    if (words_.itemHeight) item->itemHeight = static_cast<UINT>(words_.itemHeight);
    return 1;
}

LRESULT CParadigmDlg::OnDrawItem(HWND /*window*/, DRAWITEMSTRUCT* item) {
    if (!item || item->CtlID != static_cast<UINT>(paradigm::kWordList)) return 0;
    OwnerDrawOptions options = {};
    options.flags = kOwnerDrawFlags;
    options.context = this;
    // Windows sends an itemID of -1 for an empty list that has the focus; itemData is then no
    // string and must not be read.
    const char* text = item->itemID == static_cast<UINT>(-1)
                           ? nullptr
                           : reinterpret_cast<const char*>(item->itemData);
    options.text = text ? text : "";
    options.textCallback = &WordListTextProc;
    return DrawOwnerDrawItem(item, &options);
}

// Splits "word<tab>description" into parts 0 and 1, or loads part 2 for the marker item, then
// draws them from left to right, each in its role's font and language.
int CParadigmDlg::DrawWordListText(HDC dc, const char* text, const RECT* rect) {
    if (!dc || !rect) return 1;
    char parts[3][kStringSize] = {};
    if (text && std::strcmp(text, kNoSuggestionsItem) == 0) {
        (void)LoadStringForLanguage(paradigm::kNoSuggestionsString, parts[2], kStringSize,
                                    uiLangId_, nullptr);
    } else if (text) {
        char copy[kWordListItemSize] = {};
        std::strncpy(copy, text, kWordListItemSize - 1);
        char* tab = std::strchr(copy, '\t');
        if (tab) {
            *tab = 0;
            // Copied without a bound, so kStringSize must not become smaller than
            // kWordListItemSize.
            std::strcpy(parts[1], tab + 1);
        }
        std::strcpy(parts[0], copy);
    }
    const HFONT fonts[3] = {wordFont_, termFont_, interfaceFont_};
    const uint16_t languages[3] = {dictLangId_, termLangId_, uiLangId_};
    int x = rect->left;
    const int y = rect->top + 1;
    for (int i = 0; i < 3; ++i) {
        // A part without text or without a font is passed over and x stays where it is.
        if (!parts[i][0] || !fonts[i]) continue;
        HGDIOBJ previous = SelectObject(dc, fonts[i]);
        // Only the word is shortened to the room left. It is changed in place, so the width
        // measured below is that of the shortened text and the description follows it directly: at
        // left 2, a word 40 wide puts the description at 42.
        if (i == 0)
            (void)FitTextWithEllipsis(dc, parts[i], rect->right - x, kEllipsisKeep, 0,
                                      languages[i]);
        DrawTextAtPoint(dc, x, y, parts[i], -1, languages[i]);
        SIZE size = {};
        if (GetTextExtentForLang(dc, parts[i], -1, &size, languages[i])) x += size.cx;
        SelectObject(dc, previous);
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------

tagVELTErrorCode RunParadigmDialog(CVELT_MorphLib* engine, CVELT_MorphLib::SContext* context,
                                   const tagMorphDialogRequest* request, const tagMorphInput* input,
                                   _MorphReturnBuf* out) {
    // A null request is allowed, since the constructors check for it.
    if (!engine || !context) return VELT_E_BAD_ARGUMENT;
    CParadigmDlg* dialog = new (std::nothrow) CParadigmDlg(engine, kParadigmDialogId, request);
    if (!dialog) return VELT_E_OUT_OF_MEMORY;
    // The readings live in the caller's context and not in the dialog, so they are still there
    // after the delete.
    tagVELTErrorCode result = dialog->Prepare(&context->readings, input, out);
    // Only a dialog that could not be run gives an error. One that was cancelled, or that closed
    // itself after a failed first lookup, still answers VELT_OK.
    if (result == VELT_OK && dialog->DoModal() == -1) result = VELT_E_NOT_AVAILABLE;
    delete dialog;
    return result;
}
