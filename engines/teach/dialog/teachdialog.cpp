/*
 * Runs the window in which the user picks a word, sees the engine's hypotheses with their word
 * forms, and adds the word to a user dictionary or deletes it. Small wrappers for the word box,
 * hypothesis list, form table and dictionary box each pair a control with their own data;
 * CTeach_Dlg owns them and routes its messages to them. A chosen word goes through AnalyseWord
 * into working_, Filtrate narrows the hypotheses, and ShowHypothesis fills the form table. The
 * steps share query_, filter_ and the answer buffer behind info_, so an answer must be used or
 * copied before the next query. Handlers leave failures in error_.
 */
#include "engines/teach/dialog/teachdialog.h"

#include <cstdio>
#include <cstring>

#include "base/faultseam.h"
#include "base/langid.h"
#include "base/ui/drawing.h"
#include "base/ui/messagedialog.h"
#include "base/ui/module.h"
#include "base/ui/resources.h"
#include "engines/teach/dialog/teachids.h"
#include "engines/teach/win32/ownerwindows.h"

namespace {

// Process-wide and null until SetTeachViewer is called; ShowDictionary treats null as a failure.
TeachViewerFunc g_viewer = nullptr;

// The box's edit limit of 63 and the cut in FillWordBox both follow from this size less the
// terminator, so the three must change together.
constexpr size_t kWordTextSize = 64; // a word box text with its terminator
constexpr uint32_t kInfoWordForm = 1024;
constexpr uint32_t kInfoFormList = 1025;
constexpr uint32_t kInfoLongDescription = 1026;
constexpr uint32_t kInfoShortDescription = 1027;
constexpr uint32_t kInfoKind = 1028;
constexpr uint32_t kInfoArticleNotation = 1029;
constexpr uint32_t kInfoArticle = 2048;
constexpr uint32_t kInfoDictionaryMask = 2049;
constexpr uint32_t kInfoEntryText = 2051;
// QueryText doubles this when it is allowed to grow the buffer: 1024, 2048 and so on up to 32768.
// The next step, 65536, would not fit the 16-bit capacity of info_.
constexpr size_t kInitialTextBuffer = 1024;

// Two entries are the same only if text and place both agree, so one lemma found at two places in
// the request stays as two choices.
bool SameEntry(const TeachWordEntry& a, const TeachWordEntry& b) {
    return std::strcmp(a.text, b.text) == 0 && a.length == b.length && a.start == b.start;
}

// Cuts a text that is too long and always terminates the result; null counts as empty. The size
// must be at least 1, since one byte is kept for the terminator: with size 64, a text of 70 bytes
// keeps its first 63.
void CopyText(char* target, size_t size, const char* text) {
    size_t length = text ? std::strlen(text) : 0;
    if (length >= size) length = size - 1;
    if (length) std::memcpy(target, text, length);
    target[length] = 0;
}

// Picks, from the form bits of the dialog's flags, which answer CommitChange asks the engine to
// write into the caller's result. Values outside the listed ones get the same answer as 0x1000000.
uint32_t ResultCode(uint32_t flags) {
    switch (flags & teachflag::ResultFormMask) {
    case 0:
        return kInfoWordForm;
    case 0x1000000:
        return kInfoArticleNotation;
    case 0x2000000:
        return kInfoArticle;
    case 0x3000000:
        return kInfoEntryText;
    default:
        return kInfoArticleNotation;
    }
}

// The owner record's window and its two font overrides (fields 1, 4 and 5).
struct OwnerRecordView {
    // The view is laid over the caller's untyped ownerRecord, so field order and sizes must match
    // that record. The second and third fields are not read here; they hold the two fonts at their
    // offsets.
    HWND window;
    uint64_t second;
    uint64_t third;
    HFONT wordFont;
    HFONT interfaceFont;
};

// HTML Help's text popup record (72 bytes).
struct TeachHelpPopup {
    // Holds the record's own size, which ShowTeachHint fills in before the call.
    int32_t size;
    HINSTANCE instance;
    UINT textId;
    const char* text;
    POINT position;
    COLORREF foreground;
    COLORREF background;
    RECT margins;
    const char* font;
};
// The record is handed to HTML Help as raw memory, so its layout is fixed. 72 bytes come out only
// with 8-byte pointers, counting the padding after size and after textId.
static_assert(sizeof(TeachHelpPopup) == 72);

} // namespace

static INT_PTR ShowTeachMessage(HWND owner, const char* text, const char* caption, UINT style,
                                uint16_t langId) {
    return ShowMessageDialog(owner, text, caption, style, langId, nullptr, nullptr);
}
// Message boxes of this dialog go through this pointer, so a caller can replace them; it never
// holds null.
static TeachMessageFunc g_message = &ShowTeachMessage;

// Null puts the standard message box back. The previous function is returned so that the caller
// can restore it later.
TeachMessageFunc SetTeachMessage(TeachMessageFunc message) {
    TeachMessageFunc previous = g_message;
    g_message = message ? message : &ShowTeachMessage;
    return previous;
}

// Unlike the message function, null is kept as it is and means that no viewer exists.
TeachViewerFunc SetTeachViewer(TeachViewerFunc viewer) {
    TeachViewerFunc previous = g_viewer;
    g_viewer = viewer;
    return previous;
}

// Puts a copy of the item at the index and shifts the later ones up; an index outside 0 to count_
// appends. Returns 0 when memory runs out, with the array unchanged. Growing frees the old block,
// so pointers got from At may go stale after an insert, and the item passed in must not lie in
// this same array. Elements are moved as raw bytes, so T must be a plain structure.
template <typename T> int TeachArray<T>::Insert(int index, const T& item) {
    if (count_ == capacity_) {
        // Room starts at 8 elements and doubles, so the ninth insert moves the array to a block of
        // 16.
        const int grown = capacity_ ? capacity_ * 2 : 8;
        T* items = static_cast<T*>(faultseam::Malloc(sizeof(T) * static_cast<size_t>(grown)));
        if (!items) return 0;
        if (count_) std::memcpy(items, items_, sizeof(T) * static_cast<size_t>(count_));
        std::free(items_);
        items_ = items;
        capacity_ = grown;
    }
    if (index < 0 || index > count_) index = count_;
    // Moves the tail by one place, as overlapping memory: with 5 elements and index 2, elements 2
    // to 4 go to 3 to 5. When appending, the length is zero and nothing moves.
    std::memmove(items_ + index + 1, items_ + index,
                 sizeof(T) * static_cast<size_t>(count_ - index));
    items_[index] = item;
    ++count_;
    return 1;
}

// Insert is defined only in this source, so each element type used elsewhere needs its
// instantiation here; a new type without one fails to link.
template class TeachArray<TeachWordEntry>;
template class TeachArray<TeachHypothesisEntry>;
template class TeachArray<TeachDictionaryEntry>;

// ---- word box ----

CTeachWordCombo::~CTeachWordCombo() {
    // The bold font is made in Init and belongs to the box. The normal font is only borrowed, so
    // it is not deleted here.
    if (bold_) DeleteObject(bold_);
    if (chars_) chars_->Release();
}

int CTeachWordCombo::Init(CTeach_Dlg* dialog, HWND box, HFONT font, uint16_t langId, bool) {
    if (!box) return 0;
    // The reference is taken only when chars_ is still empty, so a repeated Init does not add a
    // second one that the destructor would never release. Without a character table FindWord finds
    // nothing and the text is drawn in one colour.
    if (!chars_ && dialog && dialog->Source() && (chars_ = dialog->Source()->Chars()))
        chars_->AddRef();
    box_.SetHwnd(box);
    box_.SetLangId(langId);
    langId_ = langId;
    font_ = font;
    if (font) {
        box_.SetFont(font, FALSE);
        bold_ = CreateFontWithWeight(font, FW_BOLD);
    }
    box_.LimitText(63);
    return 1;
}

// Adding a known entry succeeds and changes nothing. A negative position appends. The entry goes
// into the array and the control at the same index, because Current and Draw use the control's
// item number to look up the array.
int CTeachWordCombo::Add(const TeachWordEntry& entry, int position) {
    for (int i = 0; i < entries_.Count(); ++i)
        if (SameEntry(*entries_.At(i), entry)) return 1;
    const int index = position < 0 ? entries_.Count() : position;
    if (!entries_.Insert(index, entry)) return 0;
    box_.InsertString(index, entry.text, langId_);
    return 1;
}

// Returns 1 with the entry, 0 for an empty box and -1 when memory runs out. The selected item
// wins; otherwise the typed text becomes an entry.
int CTeachWordCombo::Current(TeachWordEntry* out) {
    const LRESULT selected = box_.GetCurSel();
    if (selected >= 0 && entries_.At(static_cast<int>(selected))) {
        *out = *entries_.At(static_cast<int>(selected));
        return 1;
    }
    // A typed entry keeps start and length at zero. AnalyseWord takes a zero length to mean that
    // the entry's own text is to be analysed, not a part of the request's text.
    TeachWordEntry typed = {};
    box_.GetText(typed.text, sizeof typed.text, langId_);
    if (!typed.text[0]) return 0;
    // Typed words go to the top of the list. A word already there as a typed entry is not added
    // twice, as Add compares first.
    if (!Add(typed, 0)) return -1;
    *out = typed;
    return 1;
}

// Finds the first run of letters, letting a hyphen through only when a letter follows it. In "
// re-do-" the run starts at 1 and is 5 bytes long: the first hyphen has a letter after it, the
// last has none. Both outputs are zero when nothing is found, which DrawText relies on.
bool CTeachWordCombo::FindWord(const char* text, size_t* start, size_t* length) const {
    *start = *length = 0;
    if (!chars_ || !text) return false;
    // The class reads the internal code, one byte for each of the text's.
    char internal[kWordTextSize] = {};
    // The text is copied first because the conversion writes over its input, and the caller's text
    // has to stay as it is for drawing.
    CopyText(internal, sizeof internal, text);
    chars_->ToInternalText(internal, internal);
    const size_t n = std::strlen(internal);
    auto classOf = [&](size_t i) {
        return chars_->GetCharClass(static_cast<uint8_t>(internal[i]));
    };
    auto letter = [&](size_t i) { return (classOf(i) & VELT_CC_LETTER) != 0; };
    size_t i = 0;
    while (i < n && !letter(i))
        ++i;
    if (i == n) return false;
    // The run begins on a letter, so a hyphen that is accepted always has a letter before it as
    // well; a double hyphen ends the word.
    size_t end = i;
    // Letters, and a hyphen between two of them.
    while (end < n &&
           (letter(end) || (end + 1 < n && letter(end + 1) && (classOf(end) & VELT_CC_HYPHEN))))
        ++end;
    *start = i;
    *length = end - i;
    return true;
}

bool CTeachWordCombo::EditIsOneWord() {
    char text[kWordTextSize] = {};
    box_.GetText(text, sizeof text, langId_);
    size_t start = 0, length = 0;
    // True only when the found run covers the text from its first byte to its last, so a space,
    // digit or mark anywhere makes it false, and so does an empty box.
    return FindWord(text, &start, &length) && start == 0 && length == std::strlen(text);
}

void CTeachWordCombo::DropDown() {
    // Posted instead of sent, so the list opens only after the message now being handled is
    // finished.
    PostMessageW(box_.GetHwnd(), CB_SHOWDROPDOWN, TRUE, 0);
    SetCurrentCursor(LoadSystemCursor(static_cast<UINT>(reinterpret_cast<UINT_PTR>(IDC_ARROW))));
}

// The recognised word in red and bold, the rest of the text in the normal colour and font.
int CTeachWordCombo::DrawText(void* context, const DRAWITEMSTRUCT* item, const char* text,
                              const RECT* rect) {
    auto* self = static_cast<CTeachWordCombo*>(context);
    const size_t total = std::strlen(text);
    size_t start = 0, length = 0;
    // With no word found, start moves to the end and length stays zero, so the first part is the
    // whole text and the other two are empty.
    if (!self->FindWord(text, &start, &length)) start = total;
    // For "12 abc!" with the word at 3, the parts are "12 " from 0, "abc" from 3 and "!" from 6.
    const size_t parts[3][2] = {
        {0, start}, {start, length}, {start + length, total - start - length}};
    RECT place = *rect;
    const COLORREF normal = GetTextColor(item->hDC);
    for (int part = 0; part < 3; ++part) {
        const size_t from = parts[part][0], count = parts[part][1];
        if (!count) continue;
        const bool word = part == 1;
        HFONT font = word && self->bold_ ? self->bold_ : self->font_;
        HGDIOBJ previous = font ? SelectObject(item->hDC, font) : nullptr;
        SetTextColor(item->hDC, word ? RGB(255, 0, 0) : normal);
        SIZE size = {};
        // The width is measured while the part's own font is selected; bold text is usually wider,
        // and the next part starts where this one ends.
        GetTextExtentForLang(item->hDC, text + from, static_cast<int>(count), &size, self->langId_);
        DrawTextForLang(item->hDC, &place, text + from, static_cast<int>(count),
                        DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, self->langId_);
        place.left += size.cx;
        if (previous) SelectObject(item->hDC, previous);
    }
    // The device context belongs to the caller, so its text colour is put back, as the font was
    // after each part.
    SetTextColor(item->hDC, normal);
    return 1;
}

int CTeachWordCombo::Draw(const DRAWITEMSTRUCT* item) {
    const TeachWordEntry* entry = entries_.At(static_cast<int>(item->itemID));
    OwnerDrawOptions options = {};
    options.flags = ownerdraw::HasContext | ownerdraw::TextCallback | ownerdraw::TextLangId |
                    ownerdraw::ExplicitText;
    options.context = this;
    // An item number with no entry behind it is drawn as empty text.
    options.text = entry ? entry->text : "";
    options.textCallback = &CTeachWordCombo::DrawText;
    options.langId = langId_;
    options.font = font_;
    return DrawOwnerDrawItem(item, &options);
}

int CTeachWordCombo::Measure(MEASUREITEMSTRUCT* item) {
    // Zero means not measured yet. The first answer is kept and serves every later row, so a font
    // change after that does not alter the height.
    if (!itemHeight_) {
        OwnerDrawOptions options = {};
        options.flags = ownerdraw::HasWindow;
        options.window = box_.GetHwnd();
        MeasureOwnerDrawItem(item, &options);
        itemHeight_ = static_cast<int>(item->itemHeight);
    }
    item->itemHeight = static_cast<UINT>(itemHeight_);
    return 1;
}

// ---- hypothesis list ----

int CTeachHypothesisList::Init(HWND list, HFONT wordFont, HFONT descriptionFont,
                               uint16_t dictionaryLanguage, uint16_t termLanguage,
                               const HBITMAP marks[3]) {
    if (!list) return 0;
    list_.SetHwnd(list);
    wordFont_ = wordFont;
    descriptionFont_ = descriptionFont;
    dictionaryLanguage_ = dictionaryLanguage;
    termLanguage_ = termLanguage;
    for (int i = 0; i < 3; ++i)
        bitmaps_[i] = marks[i];
    if (descriptionFont) list_.SetFont(descriptionFont, FALSE);
    return 1;
}

// The control and the array are emptied together, as one's item numbers are the other's indexes.
void CTeachHypothesisList::Clear() {
    list_.ResetContent();
    entries_.Clear();
}

// Returns the item's index in the list, or -1 when memory runs out. The text is the form, two
// spaces and the description in brackets; DrawText splits it at the bracket, so both places that
// build it must keep that shape.
int CTeachHypothesisList::Append(const TeachHypothesisEntry& entry) {
    if (!entries_.Insert(entries_.Count(), entry)) return -1;
    char text[100];
    if (entry.description[0])
        wsprintfA(text, "%s  (%s)", entry.form, entry.description);
    else
        CopyText(text, sizeof text, entry.form);
    const LRESULT index = list_.AddString(text, dictionaryLanguage_);
    // If the control refuses the item, the index of the entry in the array is returned instead, so
    // -1 keeps its single meaning of no memory.
    return index < 0 ? entries_.Count() - 1 : static_cast<int>(index);
}

int CTeachHypothesisList::Selected() const {
    return static_cast<int>(list_.GetCurSel());
}

void CTeachHypothesisList::Select(int item) {
    list_.SetCurSel(item);
}

int CTeachHypothesisList::DrawText(void* context, const DRAWITEMSTRUCT* item, const char* text,
                                   const RECT* rect) {
    auto* self = static_cast<CTeachHypothesisList*>(context);
    const char* open = std::strchr(text, '(');
    // For "dom  (noun)" the bracket is at 5, so the head is the form with its two spaces. With no
    // bracket the head is -1, which stands for the text up to its terminator.
    const int head = open ? static_cast<int>(open - text) : -1;
    RECT place = *rect;
    HGDIOBJ previous = SelectObject(item->hDC, self->wordFont_ ? self->wordFont_
                                                               : GetStockObject(DEFAULT_GUI_FONT));
    SIZE size = {};
    GetTextExtentForLang(item->hDC, text, head, &size, self->dictionaryLanguage_);
    DrawTextForLang(item->hDC, &place, text, head, DT_LEFT | DT_VCENTER | DT_SINGLELINE,
                    self->dictionaryLanguage_);
    // The word font is taken out before the description is drawn, so that part uses the font the
    // list was drawing with.
    SelectObject(item->hDC, previous);
    if (open) {
        place.left += size.cx;
        DrawTextForLang(item->hDC, &place, open, -1, DT_LEFT | DT_VCENTER | DT_SINGLELINE,
                        self->termLanguage_);
    }
    return 1;
}

int CTeachHypothesisList::Draw(const DRAWITEMSTRUCT* item) {
    const TeachHypothesisEntry* entry = entries_.At(static_cast<int>(item->itemID));
    // The text is built again from the entry, so drawing does not depend on what the control has
    // stored.
    char text[100] = {};
    if (entry) {
        if (entry->description[0])
            wsprintfA(text, "%s  (%s)", entry->form, entry->description);
        else
            CopyText(text, sizeof text, entry->form);
    }
    OwnerDrawOptions options = {};
    options.flags = ownerdraw::HasContext | ownerdraw::TextCallback | ownerdraw::ExplicitText;
    options.context = this;
    options.text = text;
    options.textCallback = &CTeachHypothesisList::DrawText;
    if (marks_ && entry) {
        options.flags |= ownerdraw::DrawBitmap;
        // The marks come in the order they were loaded by the dialog: kind 3 takes the first, kind
        // 2 the second, and each other kind the third.
        options.bitmap = entry->kind == 2   ? bitmaps_[1]
                         : entry->kind == 3 ? bitmaps_[0]
                                            : bitmaps_[2];
    }
    return DrawOwnerDrawItem(item, &options);
}

int CTeachHypothesisList::Measure(MEASUREITEMSTRUCT* item) {
    // A row must fit both the form and the description, so the height is that of the taller font
    // plus 2. Heights of 13 and 16 give 18 for each row. The value is worked out once and kept.
    if (!itemHeight_) {
        HDC dc = GetDC(list_.GetHwnd());
        auto height = [dc](HFONT font) {
            TEXTMETRICW metrics = {};
            HGDIOBJ previous = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
            GetTextMetricsW(dc, &metrics);
            // The old font goes back before the context is released, since a font still selected
            // there could not be deleted by its owner.
            SelectObject(dc, previous);
            return static_cast<int>(metrics.tmHeight) + 2;
        };
        const int own = height(list_.GetFont());
        const int word = height(wordFont_);
        ReleaseDC(list_.GetHwnd(), dc);
        itemHeight_ = own > word ? own : word;
    }
    item->itemHeight = static_cast<UINT>(itemHeight_);
    return 1;
}

// ---- word forms ----

int CTeachFormGroup::Init(HWND control, HWND description, HWND label, uint16_t dictionaryLanguage,
                          uint16_t interfaceLanguage, const FormControlSetup* setup) {
    // The form table and the description are required. The label is optional, so a template may
    // leave it out.
    if (!control || !description) return 0;
    control_ = control;
    description_.SetHwnd(description);
    if (setup->headerFont) description_.SetFont(setup->headerFont, FALSE);
    if (label) {
        WM_Static text;
        text.SetHwnd(label);
        text.SetTextFromResource(IDS_TEACH_WORD_FORMS, interfaceLanguage);
        text.ReleaseHwnd();
    }
    SendMessageW(control, FCM_SETLANGID, dictionaryLanguage, 0);
    // The control gets the address of the caller's setup. The dialog keeps the setup as a member,
    // so the address is good for as long as the dialog exists.
    SendMessageW(control, FCM_SETDATA, 0, reinterpret_cast<LPARAM>(setup));
    return 1;
}

// Selects the table layout, then sends the forms one by one with their marks. Returns 0 if the
// control rejects the layout; the description has been replaced by then, but no form has been
// sent.
int CTeachFormGroup::Fill(int32_t layout, const char* description, const char* forms,
                          const uint8_t* positionMask, const uint8_t* formStates,
                          uint64_t formLimit) {
    description_.SetText(description);
    SendMessageW(control_, FCM_SETMODE, mode_, 0);
    if (!SendMessageW(control_, FCM_SELECTTABLE, static_cast<WPARAM>(layout), 0)) return 0;
    uint64_t index = 0;
    // The forms lie one after another, each with its terminator, and an empty one ends the list:
    // "dom", "doma" and an empty string give indexes 0 and 1. Null gives no forms.
    for (const char* form = forms; form && *form; form += std::strlen(form) + 1, ++index) {
        // The index also reads both masks, so the limit must not exceed their length.
        // ShowHypothesis passes the engine's form count, with which it allocated both.
        if (index >= formLimit) break;
        SendMessageA(control_, FCM_SETFORMTEXT, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(form));
        SendMessageW(control_, FCM_SETFORMMARK, static_cast<WPARAM>(index),
                     positionMask ? positionMask[index] : 0);
        // Only in mode 0 is the control told which forms are enabled; there a missing state array
        // disables them all.
        if (mode_ == 0)
            SendMessageW(control_, FCM_SETFORMENABLED, static_cast<WPARAM>(index),
                         formStates ? formStates[index] : 0);
    }
    return 1;
}

void CTeachFormGroup::Clear() {
    SendMessageW(control_, FCM_CLEARTABLE, 0, 0);
    description_.SetText("");
}

// ---- dictionary box ----

CTeachDicCombo::~CTeachDicCombo() {
    if (plain_) DeleteBitmap(plain_);
    if (morph_) DeleteBitmap(morph_);
}

int CTeachDicCombo::Init(HWND box, HWND label, HWND show, HFONT font, uint16_t interfaceLanguage,
                         bool) {
    // The label may be missing, but the list and its Show button are used without further checks
    // later on.
    if (!box || !show) return 0;
    box_.SetHwnd(box);
    label_ = label;
    show_ = show;
    if (font) box_.SetFont(font, FALSE);
    WM_Static text;
    if (label && text.SetHwnd(label)) {
        text.SetTextFromResource(IDS_TEACH_DICTIONARY, interfaceLanguage);
        text.ReleaseHwnd();
    }
    WM_Button button;
    button.SetHwnd(show);
    button.SetTextFromResource(IDS_TEACH_SHOW, interfaceLanguage);
    button.ReleaseHwnd();
    HMODULE module = GetModuleInstance();
    plain_ = LoadBitmapResource(IDB_TEACH_DIC_PLAIN, module);
    morph_ = LoadBitmapResource(IDB_TEACH_DIC_MORPH, module);
    return 1;
}

int CTeachDicCombo::Add(const TeachDictionaryEntry& entry) {
    if (!entries_.Insert(entries_.Count(), entry)) return 0;
    const TeachDictionaryEntry* kept = entries_.At(entries_.Count() - 1);
    // A dictionary without a name is listed by its path; Draw makes the same choice.
    box_.AddString(kept->name[0] ? kept->name : kept->path);
    return 1;
}

// Selects the dictionary with this id. An unknown id clears the selection, because -1 means no
// item to the combo box. The Show button is enabled only for a nonzero id that is in the list.
void CTeachDicCombo::SelectId(uint32_t id) {
    int found = -1;
    for (int i = 0; i < entries_.Count(); ++i)
        if (entries_.At(i)->id == id) found = i;
    box_.SetCurSel(found);
    EnableWindow(show_, id != 0 && found >= 0);
}

const TeachDictionaryEntry* CTeachDicCombo::Current() const {
    return entries_.At(static_cast<int>(box_.GetCurSel()));
}

// Zero means that nothing is selected, so callers can test the id alone.
uint32_t CTeachDicCombo::CurrentId() const {
    const TeachDictionaryEntry* entry = Current();
    return entry ? entry->id : 0;
}

void CTeachDicCombo::HideRow() {
    ShowWindow(box_.GetHwnd(), SW_HIDE);
    if (label_) ShowWindow(label_, SW_HIDE);
    ShowWindow(show_, SW_HIDE);
}

int CTeachDicCombo::Draw(const DRAWITEMSTRUCT* item) {
    const TeachDictionaryEntry* entry = entries_.At(static_cast<int>(item->itemID));
    OwnerDrawOptions options = {};
    options.flags = ownerdraw::DrawBitmap | ownerdraw::ExplicitText | ownerdraw::PathEllipsis |
                    ownerdraw::TransparentBitmap;
    options.text = entry ? (entry->name[0] ? entry->name : entry->path) : "";
    // Plain-text dictionaries get their own picture; the rest, and items without an entry, get the
    // other one.
    options.bitmap = entry && (entry->flags & kTeachSlotPlainText) ? plain_ : morph_;
    options.transparentColour = 0x808000;
    return DrawOwnerDrawItem(item, &options);
}

int CTeachDicCombo::Measure(MEASUREITEMSTRUCT* item) {
    if (!itemHeight_) {
        OwnerDrawOptions options = {};
        options.flags = ownerdraw::HasWindow | ownerdraw::MinimumHeight;
        options.window = box_.GetHwnd();
        options.minimumHeight = 18;
        MeasureOwnerDrawItem(item, &options);
        itemHeight_ = static_cast<int>(item->itemHeight);
    }
    item->itemHeight = static_cast<UINT>(itemHeight_);
    return 1;
}

// ---- the dialog ----

CTeach_Dlg::CTeach_Dlg(UINT templateId, HWND owner, TeachDialogSource* source)
    : DL_Dialog(templateId, owner), source_(source), engine_(source->Engine()),
      paradigms_(source->Paradigms()), dictionaryLanguage_(source->DictionaryLanguage()),
      interfaceLanguage_(source->InterfaceLanguage()), termLanguage_(source->TermLanguage()),
      text_(1, true) {
    // The dialog takes its own references here and gives them back in the destructor. The source
    // itself is only pointed to, and must not be null and must outlive the dialog.
    if (engine_) engine_->AddRef();
    if (paradigms_) paradigms_->AddRef();
    SetUiLangId(interfaceLanguage_);
    // Three of the version fields size the masks: the number of hypotheses, of word forms and of
    // tree nodes. Without an engine they stay zero, and OnInitDialog then ends the dialog.
    uint16_t version[5] = {};
    if (engine_ && engine_->GetVersion(version) == VELT_OK) {
        sizes_[0] = version[2];
        sizes_[1] = version[3];
        sizes_[2] = version[4];
    }
    // At least one byte is requested for each mask, since an allocation of zero bytes may return
    // null and would be taken for lack of memory.
    const uint64_t forms = sizes_[1] ? sizes_[1] : 1;
    positionMask_ = static_cast<uint8_t*>(faultseam::Calloc(forms, 1));
    filter_.itemMask = static_cast<uint8_t*>(faultseam::Calloc(sizes_[0] ? sizes_[0] : 1, 1));
    filter_.positionMask = static_cast<uint8_t*>(faultseam::Calloc(forms, 1));
    filter_.nodeMask = static_cast<uint8_t*>(faultseam::Calloc(sizes_[2] ? sizes_[2] : 1, 1));
    if (!positionMask_ || !filter_.itemMask || !filter_.positionMask || !filter_.nodeMask ||
        !text_.Allocate(kInitialTextBuffer))
        constructionFailed_ = true;
    if (text_.Data()) std::memset(text_.Data(), 0, kInitialTextBuffer);
    info_.buffer = static_cast<char*>(text_.Data());
    info_.capacity = static_cast<uint16_t>(text_.GetCapacity());
    query_.itemIndex = 0xFFFF;
    query_.subclass = 0xFFFF;
    query_.node = 0;
    query_.caseMode = 3;
    query_.minimumLevel = 0;
    query_.dictionaryBit = 0;
    // The query borrows this mask, which goes to the engine with each call. It is separate from
    // the mask in filter_, which ShowHypothesis uses for the enabled state of the forms.
    query_.positionMask = positionMask_;
    HMODULE module = GetModuleInstance();
    formMarked_ = LoadBitmapResource(IDB_TEACH_FORM_MARKED, module);
    formChoice_ = LoadBitmapResource(IDB_TEACH_FORM_CHOICE, module);
    marks_[0] = LoadBitmapResource(IDB_TEACH_MARK_DICTIONARY, module);
    marks_[1] = LoadBitmapResource(IDB_TEACH_MARK_SYNTHESIS, module);
    marks_[2] = LoadBitmapResource(IDB_TEACH_MARK_OTHER, module);
    // The same cursor is loaded once for each slot, because the destructor destroys each slot's
    // handle on its own.
    cursors_[0] = LoadCursorResource(IDC_TEACH_FORM_POINTER, module);
    cursors_[1] = LoadCursorResource(IDC_TEACH_FORM_POINTER, module);
    const bool controls = InitControlsLibrary() != 0;
    // Kept apart from controlsReady_, so the destructor unregisters the class even when the common
    // controls failed to start.
    classRegistered_ = RegisterFormControlClass(module) != 0;
    controlsReady_ = controls && classRegistered_;
}

CTeach_Dlg::~CTeach_Dlg() {
    if (engine_) engine_->Release();
    if (paradigms_) paradigms_->Release();
    // The masks came from a C allocation and are freed the same way; query_ and filter_ hold
    // pointers to them and must not be used after this.
    std::free(positionMask_);
    std::free(filter_.itemMask);
    std::free(filter_.positionMask);
    std::free(filter_.nodeMask);
    if (classRegistered_) UnregisterFormControlClass(GetModuleInstance());
    for (HBITMAP bitmap : {formMarked_, formChoice_, marks_[0], marks_[1], marks_[2]})
        if (bitmap) DeleteBitmap(bitmap);
    // Only the dictionary box's font is made by this dialog. The word, interface and description
    // fonts come from the owner record or the source and are left to them.
    if (dictionaryFont_) DeleteObject(dictionaryFont_);
    for (HCURSOR cursor : cursors_)
        if (cursor) DestroyCursorHandle(cursor);
}

// Checks the request before anything reads it. The word may reach the end of the text but not pass
// it: start 3 and length 4 need a text of at least 7. A null id array is accepted only with a
// count of zero.
bool CTeach_Dlg::RequestIsSound() const {
    if (!request || !request->text) return false;
    if (static_cast<uint32_t>(request->wordStart) + request->wordLength > request->textLength)
        return false;
    if (request->userCount && !request->userIds) return false;
    if (request->mainCount && !request->mainIds) return false;
    return true;
}

void CTeach_Dlg::SetControlText(int controlId, UINT stringId) {
    HWND control = ::GetDlgItem(GetHwnd(), controlId);
    // A control that the template lacks is skipped, so different templates can share this setup.
    if (!control) return;
    WM_Static text;
    text.SetHwnd(control);
    text.SetTextFromResource(stringId, interfaceLanguage_);
    text.ReleaseHwnd();
}

// Sounds the warning and forgets the error, so one failure is reported once and does not become
// the end code of a later OK.
void CTeach_Dlg::Beep() {
    WarningBeep(MB_ICONEXCLAMATION);
    error_ = 0;
}

INT_PTR CTeach_Dlg::RunModal() {
    CIList* disabled = nullptr;
    // With no parent given, the active window takes its place and a list of disabled windows is
    // kept until the modal loop ends. With a parent, no such list exists and nothing is enabled
    // again.
    if (!parent_) {
        parent_ = GetActiveWindow();
        disabled = DisableOwnerWindows(parent_);
    }
    const INT_PTR code = DoModal();
    if (disabled) EnableOwnerWindows(disabled);
    return code;
}

INT_PTR CTeach_Dlg::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    return GuardedInit([&]() -> INT_PTR {
        // Comes before anything else, because the code below uses the buffers whose allocation may
        // have failed.
        if (constructionFailed_) {
            EndDialog(kTeachEndNoMemory);
            return 0;
        }
        if (!controlsReady_) return 0;
        DL_Dialog::OnInitDialog(wParam, lParam);
        // Each of the three counts must be nonzero; a zero means the engine is missing or did not
        // report its sizes.
        if (!RequestIsSound() || !sizes_[0] || !sizes_[1] || !sizes_[2]) {
            EndDialog(kTeachEndFailed);
            return 0;
        }
        HWND window = GetHwnd();
        if (ownerRecord) {
            const auto* owner = static_cast<const OwnerRecordView*>(ownerRecord);
            // An empty font in the owner record does not override; it is filled from the source
            // further down.
            if (owner->wordFont) wordFont_ = owner->wordFont;
            if (owner->interfaceFont) interfaceFont_ = owner->interfaceFont;
        }
        // Descriptions in the dictionary's language share the word font, others the interface
        // font. This runs after the owner's overrides so that they carry over, and before the
        // defaults so that a font still empty is asked for under its own kind.
        if (IsSameLanguage(termLanguage_, dictionaryLanguage_))
            descriptionFont_ = wordFont_;
        else
            descriptionFont_ = interfaceFont_;
        struct {
            HFONT* font;
            TeachDialogSource::FontKind kind;
        } fonts[] = {{&wordFont_, TeachDialogSource::kWordFont},
                     {&interfaceFont_, TeachDialogSource::kInterfaceFont},
                     {&descriptionFont_, TeachDialogSource::kDescriptionFont}};
        for (auto& font : fonts) {
            if (*font.font) continue;
            if (CSYS_IFont* object = source_->FontObject(font.kind))
                *font.font = object->GetFont(0);
        }
        // The box shows file names and paths, which are in the system's ANSI code page.
        dictionaryFont_ = CreateDefaultDialogFont(GetSystemDefaultLangID());

        SetControlText(IDOK, IDS_TEACH_OK);
        SetControlText(IDCANCEL, IDS_TEACH_CLOSE);
        SetControlText(IDC_TEACH_HELP, IDS_TEACH_HELP);
        ok_.SetHwnd(::GetDlgItem(window, IDOK));

        help_.SetOwner(window);
        const char* helpFile = source_->HelpFile();
        const bool haveHelp = helpFile && helpFile[0] && help_.SetFile(helpFile) &&
                              GetFileAttributesA(helpFile) != INVALID_FILE_ATTRIBUTES;
        help_.SetWindow("Large");
        // Help is offered only if a file is named, accepted and present on disk.
        if (!haveHelp) EnableWindow(::GetDlgItem(window, IDC_TEACH_HELP), FALSE);

        ownerDrawn_ = (GetWindowLongW(::GetDlgItem(window, IDC_TEACH_WORD), GWL_STYLE) &
                       CBS_OWNERDRAWVARIABLE) != 0;
        if (!words_.Init(this, ::GetDlgItem(window, IDC_TEACH_WORD), wordFont_, dictionaryLanguage_,
                         ownerDrawn_))
            return 0;
        // A member and not a local, because the form control is given its address.
        FormControlSetup& setup = formSetup_;
        setup = {};
        setup.mode = 1;
        setup.textFont = wordFont_;
        setup.headerFont = descriptionFont_;
        setup.paradigmTemplate = paradigms_;
        setup.choiceCursor = cursors_[0];
        setup.markCursor = cursors_[1];
        setup.markedImage = formMarked_;
        setup.unmarkedImage = formChoice_;
        if (!forms_.Init(::GetDlgItem(window, IDC_TEACH_FORMS),
                         ::GetDlgItem(window, IDC_TEACH_DESCRIPTION),
                         ::GetDlgItem(window, IDC_TEACH_FORMS_LABEL), dictionaryLanguage_,
                         interfaceLanguage_, &setup))
            return 0;
        if (!hypotheses_.Init(::GetDlgItem(window, IDC_TEACH_HYPOTHESES), wordFont_,
                              descriptionFont_, dictionaryLanguage_, termLanguage_, marks_))
            return 0;
        if (!dictionaries_.Init(::GetDlgItem(window, IDC_TEACH_DICTIONARY),
                                ::GetDlgItem(window, IDC_TEACH_DICTIONARY_LABEL),
                                ::GetDlgItem(window, IDC_TEACH_SHOW),
                                dictionaryFont_ ? dictionaryFont_ : GetDialogFont(),
                                interfaceLanguage_, ownerDrawn_))
            return 1;

        for (uint16_t i = 0; i < request->userCount; ++i) {
            TeachSlotCopy copy = {};
            // A dictionary the source cannot copy is left out of the box and does not stop the
            // dialog.
            if (!source_->CopyUserSlot(request->userIds[i], &copy)) continue;
            TeachDictionaryEntry entry = {};
            entry.id = request->userIds[i];
            entry.flags = copy.slot.flags;
            entry.descriptor = copy.slot.descriptor;
            CopyText(entry.path, sizeof entry.path, copy.path);
            CopyText(entry.name, sizeof entry.name, copy.name);
            if (!dictionaries_.Add(entry)) {
                EndDialog(kTeachEndNoMemory);
                return 0;
            }
        }
        // The first id of the request is the one preselected. If it did not get into the box,
        // nothing is selected, CurrentId gives 0 and the dictionary row is hidden below.
        if (request->userCount) dictionaries_.SelectId(request->userIds[0]);
        if (dictionaries_.CurrentId()) {
            if (flags & teachflag::HideShow) ShowWindow(dictionaries_.ShowButton(), SW_HIDE);
            return 1;
        }
        dictionaries_.HideRow();
        RECT box = {}, frame = {};
        GetWindowRect(dictionaries_.Window(), &box);
        // A drop-down list's window is its closed height.
        const int boxHeight = box.bottom - box.top;
        // The window gives up the height of the hidden row plus a gap of 6: with a box 22 high, a
        // window of 300 becomes 272. Its position and its order among other windows stay.
        GetWindowRect(window, &frame);
        SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left,
                     frame.bottom - frame.top - (boxHeight + 6), SWP_NOMOVE | SWP_NOZORDER);
        return 1;
    });
}

// Sends each control's notice to its handler, then looks at error_ once at the end, so a handler
// only has to set it. An error makes a beep and the answer 1.
LRESULT CTeach_Dlg::OnCommand(HWND, int controlId, HWND, UINT code) {
    return Guarded(
        [&]() -> LRESULT {
            switch (controlId) {
            case IDC_TEACH_HELP:
                CallHtmlHelp(::GetDlgItem(GetHwnd(), IDC_TEACH_HELP), help_.File(), 15,
                             helpContext_);
                break;
            case IDC_TEACH_WORD:
                // Leaving the box counts like choosing a word, since typed text sends no selection
                // change. AnalyseWord ignores a word that is already current, so getting both
                // notices does no harm.
                if (code == CBN_SELCHANGE || code == CBN_KILLFOCUS)
                    AnalyseWord();
                else if (code == CBN_SETFOCUS || code == CBN_EDITCHANGE)
                    EnableWindow(ok_.GetHwnd(), TRUE);
                else if (code == CBN_DROPDOWN)
                    hypotheses_.Show(false);
                else if (code == CBN_CLOSEUP)
                    hypotheses_.Show(true);
                break;
            case IDC_TEACH_DICTIONARY:
                if (code == CBN_SELCHANGE) OnDictionaryChange();
                break;
            case IDC_TEACH_CASE:
                if (code == CBN_SELCHANGE) OnCaseChange();
                break;
            case IDC_TEACH_EXPERT:
                OnExpert();
                break;
            case IDC_TEACH_SHOW:
                ShowDictionary();
                break;
            case IDC_TEACH_DELETE:
                DeleteWord();
                break;
            case IDC_TEACH_FORMS: {
                // The form table packs its action into the high byte of the notice and the form
                // number into the low one: 0x0205 is action 2 on form 5. Actions 0 and 1 pass on
                // the states 1 and 0.
                const int high = static_cast<int>((code >> 8) & 0xFF);
                const int form = static_cast<int>(code & 0xFF);
                if (high == 0 || high == 1)
                    OnFormCheck(form, high == 0 ? 1 : 0);
                else if (high == 2)
                    OnFormVariants(form);
                else if (high == 3)
                    OnFormVariantChosen(form);
                break;
            }
            case IDC_TEACH_ADD_MORE:
                AddWord();
                break;
            case IDC_TEACH_HYPOTHESES:
                if (code == LBN_SELCHANGE) ShowHypothesis();
                break;
            default:
                break;
            }
            if (error_) {
                Beep();
                return 1;
            }
            return 0;
        },
        1);
}

LRESULT CTeach_Dlg::OnDrawItem(HWND, DRAWITEMSTRUCT* item) {
    return Guarded(
        [&]() -> LRESULT {
            // Windows sends item -1 for an empty list or box that only has the focus, so there is
            // no entry to draw.
            if (item->itemID == static_cast<UINT>(-1)) return 0;
            switch (item->CtlID) {
            case IDC_TEACH_WORD:
                return words_.Draw(item);
            case IDC_TEACH_DICTIONARY:
                return dictionaries_.Draw(item);
            case IDC_TEACH_HYPOTHESES:
                return hypotheses_.Draw(item);
            default:
                return 0;
            }
        },
        0);
}

LRESULT CTeach_Dlg::OnMeasureItem(HWND, MEASUREITEMSTRUCT* item) {
    return Guarded(
        [&]() -> LRESULT {
            switch (item->CtlID) {
            case IDC_TEACH_WORD:
                return words_.Measure(item);
            case IDC_TEACH_DICTIONARY:
                return dictionaries_.Measure(item);
            case IDC_TEACH_HYPOTHESES:
                return hypotheses_.Measure(item);
            default:
                return 0;
            }
        },
        0);
}

BOOL CTeach_Dlg::EndDialog(INT_PTR code) {
    // Help is closed before the window goes, and this override puts that step on every path that
    // ends the dialog through it.
    help_.Quit();
    return DL_Dialog::EndDialog(code);
}

BOOL CTeach_Dlg::OnOK() {
    // The code is zero unless a failure is still pending; Beep clears those already reported.
    return EndDialog(error_);
}

BOOL CTeach_Dlg::OnCancel() {
    return EndDialog(kTeachEndClosed);
}

// Takes the chosen word into working_ and returns 1 only if it differs from the current one. It
// returns 0 for an empty box, an unchanged word and a failure, so a caller that needs to tell them
// apart has to look at error_.
int CTeach_Dlg::AnalyseWord() {
    TeachWordEntry entry = {};
    const int found = words_.Current(&entry);
    if (found < 0) SetError(kTeachEndNoMemory);
    if (found <= 0) return 0;
    if (SameEntry(entry, current_)) return 0;
    current_ = entry;
    // Starts from the request each time, so nothing of the previously analysed word remains.
    working_ = *request;
    working_.wordStart = entry.start;
    working_.wordLength = entry.length;
    // An entry with a length points into the request's text. One without a length is a word of its
    // own: "dom" gives a text of length 3 with the word at 0, also of length 3.
    if (entry.length == 0) {
        // The dialog's own copy: the word box's entries move when entries are added.
        CopyText(workingText_, sizeof workingText_, entry.text);
        const auto length = static_cast<uint16_t>(std::strlen(workingText_));
        working_.text = workingText_;
        working_.textLength = length;
        working_.wordStart = 0;
        working_.wordLength = length;
    }
    return 1;
}

// The engine answers either with a pointer in result or by writing into the buffer. The text lasts
// only until info_ is used again, so callers copy it or use it at once.
const char* CTeach_Dlg::InfoText() const {
    return info_.result ? reinterpret_cast<const char*>(static_cast<uintptr_t>(info_.result))
                        : info_.buffer;
}

// Lists the lemmas of the request's word in the word box, one for each Check call: the first call
// uses firstMode, later ones nextMode. A nonzero status ends the list and counts as success, even
// when no word was added.
bool CTeach_Dlg::FillWordBox(uint32_t firstMode, uint32_t nextMode, bool hasDollar) {
    for (uint32_t mode = firstMode;; mode = nextMode) {
        info_.buffer = static_cast<char*>(text_.Data());
        info_.capacity = static_cast<uint16_t>(text_.GetCapacity());
        if (engine_->Check(mode, request, &info_) != 0) {
            SetError(kTeachEndFailed);
            return false;
        }
        if (info_.status != 0) return true;
        // An answer without lemmas is skipped, and the loop goes on with nextMode.
        if (info_.count == 0) continue;
        TeachWordEntry entry = {};
        const char* lemma = InfoText();
        size_t length = lemma ? std::strlen(lemma) : 0;
        if (length > 63) length = 63;
        if (length) std::memcpy(entry.text, lemma, length);
        // A lemma shorter than the request's text, or any lemma when hasDollar is set, keeps its
        // place: at 8 with length 4, AnalyseWord marks those 4 characters in the request.
        // Otherwise the range stays zero and the lemma's own text is analysed.
        if (info_.lemmaLength < request->textLength || hasDollar) {
            entry.start = info_.lemmaStart;
            entry.length = info_.lemmaLength;
        }
        if (!words_.Add(entry, -1)) {
            SetError(kTeachEndNoMemory);
            return false;
        }
    }
}

// Asks the engine for one answer. A zero return means only that the call worked, so callers must
// still check info_.status. With grow set, an answer that does not fit doubles the buffer and asks
// again; without it, the no-room status is left to the caller.
uint16_t CTeach_Dlg::QueryText(uint32_t code, const tagTeachWordQuery* query, bool grow) {
    for (;;) {
        // Set on each round, since a resize can move the buffer.
        info_.buffer = static_cast<char*>(text_.Data());
        info_.capacity =
            static_cast<uint16_t>(text_.GetCapacity() > 0xFFFF ? 0xFFFF : text_.GetCapacity());
        const uint16_t answer = engine_->GetWordInfo(code, query, &info_);
        if (answer != 0) return answer;
        if (!grow || info_.status != kTeachStatusNoRoom) return 0;
        const uint64_t doubled = text_.GetCapacity() * 2;
        // The capacity field has 16 bits, so growth stops below 65536 and is reported as lack of
        // memory, as a failed resize is.
        if (doubled > 0xFFFF || !text_.Resize(doubled)) return kTeachEndNoMemory;
    }
}

// Rebuilds the list from the hypotheses that pass the current query, selects the engine's best one
// and shows its forms. An error or a missing text stops it with 0 and leaves the list partly
// filled.
int CTeach_Dlg::FillHypotheses() {
    hypotheses_.Clear();
    if (engine_->Filtrate(&query_, &filter_, 0) != 0) {
        SetError(kTeachEndFailed);
        return 0;
    }
    query_.itemIndex = filter_.bestIndex;
    // The loop indexes itemMask, which has sizes_[0] elements, so a larger hypothesis count is cut
    // to that.
    const uint64_t count = hypothesisCount_ < sizes_[0] ? hypothesisCount_ : sizes_[0];
    for (uint64_t i = 0; i < count; ++i) {
        if (!filter_.itemMask[i]) continue;
        // Each hypothesis is asked about through a copy, so query_ keeps pointing at the best one
        // during the loop.
        tagTeachWordQuery one = query_;
        one.itemIndex = static_cast<uint16_t>(i);
        TeachHypothesisEntry entry = {};
        entry.index = static_cast<uint16_t>(i);
        if (QueryText(kInfoWordForm, &one, false) || info_.status) return 0;
        CopyText(entry.form, sizeof entry.form, InfoText());
        if (QueryText(kInfoShortDescription, &one, false) || info_.status) return 0;
        CopyText(entry.description, sizeof entry.description, InfoText());
        if (engine_->GetWordInfo(kInfoDictionaryMask, &one, &info_)) return 0;
        entry.dictionaryMask = static_cast<uint32_t>(info_.result);
        if (engine_->GetWordInfo(kInfoKind, &one, &info_)) return 0;
        // The kind is in bits 48 to 55 of the answer: 0x0003000000000000 gives 3.
        entry.kind = static_cast<uint8_t>(info_.result >> 48);
        const int item = hypotheses_.Append(entry);
        if (item < 0) {
            SetError(kTeachEndNoMemory);
            return 0;
        }
        // List items and hypothesis numbers differ once some are filtered out: if 0 and 2 pass and
        // 1 does not, hypothesis 2 is list item 1. That is why the entry stores its own index.
        if (i == query_.itemIndex) hypotheses_.Select(item);
    }
    ShowHypothesis();
    return 1;
}

// Shows the forms of the selected hypothesis and makes it the one that AddWord and DeleteWord act
// on, through query_. No selection is not an error: the table is cleared and 1 is returned.
int CTeach_Dlg::ShowHypothesis() {
    const int selected = hypotheses_.Selected();
    if (selected < 0) {
        forms_.Clear();
        return 1;
    }
    const TeachHypothesisEntry* entry = hypotheses_.At(selected);
    if (!entry) {
        SetError(kTeachEndFailed);
        return 0;
    }
    query_.itemIndex = entry->index;
    // Filtered again for this one hypothesis, because the form mask passed to the table below
    // comes from filter_.
    if (engine_->Filtrate(&query_, &filter_, 0) != 0) {
        SetError(kTeachEndFailed);
        return 0;
    }
    if (QueryText(kInfoArticle, &query_, false) || info_.status ||
        info_.capacity < sizeof(_VELT_Article)) {
        SetError(kTeachEndFailed);
        return 0;
    }
    _VELT_Article article;
    // Copied out as a whole before the next query writes over the buffer, which also avoids
    // reading a structure from an address that may not be aligned for it.
    std::memcpy(&article, info_.buffer, sizeof article);
    int32_t layout = -1;
    if (paradigms_) {
        // Such an article is not used for the layout; the label is built from category 12 with the
        // other fields zero. Without a paradigm table the layout stays -1.
        if (static_cast<uint16_t>(article.groupIndex) == 0xFFFE) {
            tagArticleInfo fixed = {};
            fixed.category = 12;
            layout = paradigms_->BuildLabel(&fixed);
        } else {
            layout = paradigms_->GetArticleLabel(&article);
        }
    }
    char description[100] = {};
    QueryText(kInfoLongDescription, &query_, false);
    // The long description may be missing: the text then stays empty and the forms are still
    // shown. It is copied because the form list is queried next.
    if (!info_.status) CopyText(description, sizeof description, InfoText());
    // The only query here allowed to grow the buffer, since a word can have many forms. It comes
    // last, so InfoText still points at the list when Fill reads it.
    const uint16_t forms = QueryText(kInfoFormList, &query_, true);
    if (forms == kTeachEndNoMemory) {
        SetError(kTeachEndNoMemory);
        return 0;
    }
    if (forms) return 0;
    return forms_.Fill(layout, description, InfoText(), positionMask_, filter_.positionMask,
                       sizes_[1]);
}

// Adds or deletes the word of query_, then fills the caller's result if there is one. Returns 0 on
// success. With ResultOnly set, no dictionary is touched and only the result is filled.
uint16_t CTeach_Dlg::CommitChange(bool adding, uint32_t dictionaryId) {
    uint16_t answer = 0;
    if (!(flags & teachflag::ResultOnly)) {
        answer = adding ? engine_->AddUdr(dictionaryId, &query_)
                        : engine_->DelUdr(dictionaryId, &query_);
        if (answer) return answer;
    }
    if (result) {
        answer = engine_->GetWordInfo(ResultCode(flags), &query_, result);
        if (answer == 0 && dictionaryId && result->ids && result->idCapacity) {
            // Moves the dictionary's id to the front of the result's list without repeating it.
            // With room to spare, 5, 7 plus 9 becomes 9, 5, 7; if 9 was last in 5, 7, 9, the
            // outcome is the same.
            uint16_t count = result->idCount;
            if (count > result->idCapacity) count = result->idCapacity;
            uint16_t at = count;
            for (uint16_t i = 0; i < count; ++i)
                if (result->ids[i] == dictionaryId) at = i;
            if (at == count && count < result->idCapacity) ++count;
            // In a full list the last id is dropped: with room for two, 5, 7 plus 9 becomes 9, 5.
            if (at == count || at >= result->idCapacity) at = count - 1;
            // Runs from the back so that no id is overwritten before it has been moved.
            for (uint16_t i = at; i > 0; --i)
                result->ids[i] = result->ids[i - 1];
            result->ids[0] = dictionaryId;
            result->idCount = count;
        }
    }
    return answer;
}

// Needs a selected hypothesis and a selected dictionary. When either is missing the user only
// hears the beep and no error is set.
int CTeach_Dlg::AddWord() {
    const TeachHypothesisEntry* entry = hypotheses_.At(hypotheses_.Selected());
    const uint32_t id = dictionaries_.CurrentId();
    const bool done = entry && id && CommitChange(true, id) == 0;
    if (!done) WarningBeep(MB_ICONEXCLAMATION);
    // A word the engine did not save is the dialog's error: an unattended add that ends here
    // never reports it as learnt.
    if (!done && entry && id) SetError(kTeachEndFailed);
    return done ? 1 : 0;
}

void CTeach_Dlg::ReportFailedAdd() {
    if (!error_) return;
    // Cleared first, so the failure told here is not reported again when the dialog ends.
    error_ = 0;
    TeachSlotCopy copy;
    const uint32_t id = dictionaries_.CurrentId();
    // The slot is read anew from the source, as the flags kept in the box date from when the
    // dialog opened. The copy is looked at only if that read succeeds.
    const bool readOnly =
        id && source_->CopyUserSlot(id, &copy) && (copy.slot.flags & kTeachSlotReadOnly);
    char text[256] = {};
    char caption[64] = {};
    HMODULE module = GetModuleInstance();
    if (LoadStringForLanguage(readOnly ? IDS_TEACH_READ_ONLY : IDS_TEACH_NOT_SAVED, text,
                              sizeof text, interfaceLanguage_, module) <= 0 ||
        LoadStringForLanguage(IDS_TEACH_ERROR_CAPTION, caption, sizeof caption, interfaceLanguage_,
                              module) <= 0)
        return; // without its texts the beep of the failed add is all the user gets
    // OK is its only button: the answer says nothing.
    (void)g_message(GetHwnd(), text, caption, MB_ICONEXCLAMATION | MB_OK, interfaceLanguage_);
}

// Removes the word from the selected dictionary. Returns 1 only when no bit of the word's
// dictionary mask is left; 0 can mean a failure or a word that other dictionaries still hold.
int CTeach_Dlg::DeleteWord() {
    TeachHypothesisEntry* entry = hypotheses_.At(hypotheses_.Selected());
    const TeachDictionaryEntry* dictionary = dictionaries_.Current();
    if (!entry || !dictionary) {
        WarningBeep(MB_ICONEXCLAMATION);
        return 0;
    }
    // A dictionary's bit is its id modulo 32: id 5 gives 0x20.
    const uint32_t bit = 1u << (dictionary->id & 31);
    if (!(entry->dictionaryMask & bit)) {
        WarningBeep(MB_ICONEXCLAMATION);
        return 0;
    }
    if (CommitChange(false, dictionary->id) != 0) {
        // The word stays: the command's error beeps, an unattended delete ends with it.
        SetError(kTeachEndFailed);
        return 0;
    }
    // The entry is updated in place, so a second delete from the same dictionary is refused above.
    // With a mask of 0x24, deleting from id 5 leaves 0x04 and the answer is 0.
    entry->dictionaryMask &= ~bit;
    return entry->dictionaryMask == 0 ? 1 : 0;
}

int CTeach_Dlg::OnDictionaryChange() {
    // Choosing the current id again looks pointless, but it sets the Show button's enabled state
    // to match the new selection.
    dictionaries_.SelectId(dictionaries_.CurrentId());
    return 1;
}

// Opens the selected dictionary in the viewer set by SetTeachViewer. No selection returns 0
// quietly; a missing or failing viewer also sets the error.
int CTeach_Dlg::ShowDictionary() {
    const TeachDictionaryEntry* entry = dictionaries_.Current();
    if (!entry) return 0;
    tagVELTErrorCode answer = VELT_E_NOT_AVAILABLE;
    if (g_viewer) {
        TeachViewerRecord record = {GetModuleInstance(), dictionaryLanguage_, interfaceLanguage_,
                                    termLanguage_,       wordFont_,           interfaceFont_,
                                    descriptionFont_,    source_->HelpFile()};
        // The descriptor's texts are the entry's own (the entries move as the box grows).
        velt::tagVocDescriptor descriptor = entry->descriptor;
        descriptor.path = entry->path;
        descriptor.name = entry->name[0] ? entry->name : nullptr;
        answer = g_viewer(record, &descriptor, GetHwnd(), 4);
        // A viewer that does not support the dictionary is not treated as a failure, so no beep
        // follows.
        if (answer == VELT_E_NOT_SUPPORTED) answer = VELT_OK;
    }
    if (answer != VELT_OK) {
        SetError(kTeachEndFailed);
        return 0;
    }
    return 1;
}

// The popup belongs to the control's parent window, while the fallback help uses the owner passed
// in.
void CTeach_Dlg::ShowHint(HWND control, UINT hint, POINT mouse, UINT fallbackContext,
                          HWND fallbackOwner) {
    ShowTeachHint(help_.File(), interfaceLanguage_, control, ::GetParent(control), hint, mouse,
                  fallbackContext, fallbackOwner);
}

// Shows a short help text for a control. Hint texts are named for two interface languages, each
// with its own topic file and font; for other languages the normal help opens at fallbackContext.
void ShowTeachHint(const char* helpFile, uint16_t interfaceLanguage, HWND control, HWND popupOwner,
                   UINT hint, POINT mouse, UINT fallbackContext, HWND fallbackOwner) {
    const char* hintFile = nullptr;
    const char* font = nullptr;
    if (interfaceLanguage == 0x0409) {
        hintFile = "::/HintsEn.txt";
        font = "MS Sans Serif, 10, 0";
    } else if (interfaceLanguage == 0x0419) {
        hintFile = "::/HintsRu.txt";
        font = "MS Sans Serif, 10, 204";
    }
    if (!hintFile) {
        CallHtmlHelp(fallbackOwner, helpFile, 15, fallbackContext);
        return;
    }
    // The help file and topic are named only when they fit; otherwise nothing is shown.
    char helpTarget[260];
    // The function returns the length the whole text would need, so 260 or more means it was cut.
    // A help file "a.chm" gives "a.chm::/HintsEn.txt".
    const int written = std::snprintf(helpTarget, sizeof helpTarget, "%s%s", helpFile, hintFile);
    if (written < 0 || written >= static_cast<int>(sizeof helpTarget)) return;
    TeachHelpPopup popup = {};
    popup.size = sizeof popup;
    popup.textId = hint;
    // In HTML Help's popup record, -1 asks for the default colours and margins.
    popup.foreground = static_cast<COLORREF>(-1);
    popup.background = static_cast<COLORREF>(-1);
    popup.margins = {-1, -1, -1, -1};
    popup.font = font;
    RECT rect = {};
    GetWindowRect(control, &rect);
    // The popup appears at the mouse if it is over the control, and otherwise at the control's top
    // left corner, as when help is called from the keyboard.
    popup.position = PtInRect(&rect, mouse) ? mouse : POINT{rect.left, rect.top};
    CallHtmlHelp(popupOwner, helpTarget, 14, reinterpret_cast<DWORD_PTR>(&popup));
}
