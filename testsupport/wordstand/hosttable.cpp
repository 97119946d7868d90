// The stand-in's model behind a host's callback table: every entry logs its call with the texts
// and values as the host receives them, and the entries the add-ins read act on the model.
#include <algorithm>

#include "base/faultseam.h"
#include "testsupport/wordstand/wordcall.h"

namespace wordstand {

namespace {

// The table's entries are plain functions with no context argument, so they reach their model
// through Current(). A WordStand must be current whenever an entry is called, because the pointer
// is dereferenced without a check.
WordStand& S() {
    return *WordStand::Current();
}

// Starts the record of a call with its entry number; the entry adds its texts and values and
// passes the record to LogHost.
HostCall Logged(int entry) {
    HostCall call;
    call.entry = entry;
    return call;
}

// The length is stored as the caller passed it and is not used to cut the text, so a test can
// compare the two.
void AddText(HostCall& call, const char16_t* text, int32_t length) {
    call.texts.push_back(WideOf(text));
    call.lengths.push_back(length);
}

// A host answer into a UTF-16 buffer of `room` units besides its terminator.
void Answer(char16_t* buffer, size_t room, const std::u16string& text) {
    // Imitates a host that leaves out the terminator: all `room` units are filled, padded with
    // 'x', and the unit after them is not touched. Room 4 with "ab" gives "abxx".
    if (S().unterminatedResults) {
        for (size_t i = 0; i < room; ++i)
            buffer[i] = i < text.size() ? text[i] : u'x';
        return;
    }
    // Longer text is cut to `room` units and the terminator goes after it, so the buffer must hold
    // room + 1 units. Room 4 with "abcdef" writes "abcd" and a 0 in the fifth unit.
    const size_t n = std::min(text.size(), room);
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), buffer);
    buffer[n] = 0;
}

// N is fixed at compile time, which gives each slot its own function that knows its number. Two of
// the entries also change the model: SetStatusText stores the text, and ActivateWindow makes the
// document with that window name active. An unknown name leaves the active document as it was;
// among equal names the last one wins.
template <int N> void TextEntry(const char16_t* text, int32_t length) {
    HostCall call = Logged(N);
    AddText(call, text, length);
    WordStand& s = S();
    if (N == addin::SetStatusText) s.statusText = text;
    if (N == addin::ActivateWindow)
        for (size_t i = 0; i < s.documents.size(); ++i)
            if (s.documents[i].windowName == text) s.active = i;
    s.LogHost(call);
}

template <int N> void TwoTextEntry(const char16_t* a, int32_t la, const char16_t* b, int32_t lb) {
    HostCall call = Logged(N);
    AddText(call, a, la);
    AddText(call, b, lb);
    S().LogHost(call);
}

// Only logs. SetScreenUpdating and SetViewByIndex come through here, so the values that
// GetScreenUpdating and GetViewIndex answer stay as they were.
template <int N> void ValueEntry(int32_t value) {
    HostCall call = Logged(N);
    call.values.push_back(value);
    S().LogHost(call);
}

// Separate from ValueEntry because the parameter type is part of the function's signature, and
// these entries are called with a 16-bit argument.
template <int N> void ShortEntry(int16_t value) {
    HostCall call = Logged(N);
    call.values.push_back(value);
    S().LogHost(call);
}

template <int N> void NoArgEntry() {
    S().LogHost(Logged(N));
}

// Answers one number from the model through `out`. The log records that the entry was called, not
// the value it gave.
template <int N> void OutEntry(int32_t* out) {
    WordStand& s = S();
    HostCall call = Logged(N);
    const Document& doc = s.Doc();
    switch (N) {
    case addin::GetSelectionStart:
        *out = doc.selection.start;
        break;
    case addin::GetSelectionEnd:
        *out = doc.selection.end;
        break;
    case addin::GetScreenUpdating:
        *out = s.screenUpdating ? 1 : 0;
        break;
    case addin::GetViewIndex:
        *out = s.view;
        break;
    case addin::WasFound:
        *out = s.findFound ? 1 : 0;
        break;
    // QueryCommand33245 and QueryCommand33244 both end here and give the same answer.
    default:
        *out = s.macroWindow ? 1 : 0;
        break;
    }
    s.LogHost(call);
}

void TwoValueEntry(int entry, int32_t a, int32_t b) {
    WordStand& s = S();
    HostCall call = Logged(entry);
    // Logged before any clamping, so the log shows the caller's own numbers even when they lie
    // outside the document.
    call.values = {a, b};
    Document& doc = s.Doc();
    if (entry == addin::SetSelRange) {
        // Accepts ends in either order and outside the text: in a document of length 10, the pair
        // 12 and -3 becomes 10 and 0 and selects 0 to 10.
        a = std::clamp(a, 0, doc.Length());
        b = std::clamp(b, 0, doc.Length());
        doc.selection = {std::min(a, b), std::max(a, b)};
    } else if (entry == addin::MoveParagraphDown) {
        // Both moves ignore a and b and collapse the selection to a single position. When no later
        // paragraph exists, the position is held at the last one of the text, 9 for a length of
        // 10.
        int32_t p = doc.NextParagraphStart(doc.selection.end);
        if (p >= doc.Length()) p = doc.Length() - 1;
        doc.selection = {p, p};
    } else if (entry == addin::MoveParagraphUp) {
        // Goes to the start of the current paragraph, or to the previous one when already there.
        // With paragraphs starting at 0 and 6, position 8 moves to 6 and position 6 moves to 0;
        // position 0 stays.
        int32_t p = doc.ParagraphStart(doc.selection.start);
        if (p == doc.selection.start && p > 0) p = doc.ParagraphStart(p - 1);
        doc.selection = {p, p};
    }
    s.LogHost(call);
}

// Supplies the entry number, so that the shared logic above can remain an ordinary function.
template <int N> void TwoValues(int32_t a, int32_t b) {
    TwoValueEntry(N, a, b);
}

void AppInfoEntry(char16_t* buffer, int32_t item) {
    WordStand& s = S();
    HostCall call = Logged(addin::GetAppInfo);
    call.values.push_back(item);
    // Answer writes its terminator one unit past the room it is given, so the - 1 keeps the whole
    // answer within kTextRoom units. Items other than 16 and 2 get an empty text.
    Answer(buffer, addin::kTextRoom - 1,
           item == 16  ? s.hostLanguage
           : item == 2 ? s.versionText
                       : u"");
    s.LogHost(call);
}

void PathInfoEntry(char16_t* buffer, int16_t size, int32_t item) {
    WordStand& s = S();
    HostCall call = Logged(addin::GetPathInfo);
    // The size is only logged; the answer is bounded by kTextRoom. Item 0 gives the active
    // document's path, other items an empty text.
    call.values = {size, item};
    Answer(buffer, addin::kTextRoom - 1, item == 0 ? s.Doc().path : u"");
    s.LogHost(call);
}

void WindowNameEntry(char16_t* buffer) {
    WordStand& s = S();
    s.LogHost(Logged(addin::GetWindowName));
    Answer(buffer, addin::kTextRoom - 1, s.Doc().windowName);
}

// Gives the text between two positions of the active document, leaving out positions marked as
// objects, so the result can be shorter than the range: positions 2 to 6 with one object among
// them give 3 units.
void RangeTextEntry(char16_t* buffer, int32_t room, int32_t start, int32_t end) {
    WordStand& s = S();
    HostCall call = Logged(addin::GetText);
    call.values = {room, start, end};
    const Document& doc = s.Doc();
    start = std::clamp(start, 0, doc.Length());
    // Using start as the lower bound turns a reversed range into an empty one.
    end = std::clamp(end, start, doc.Length());
    std::u16string text;
    for (int32_t i = start; i < end; ++i)
        if (!doc.object[i]) text.push_back(doc.text[i]);
    // Here the room comes from the caller and is used without the - 1 of the fixed-size answers,
    // so the buffer needs one more unit for the terminator.
    Answer(buffer, static_cast<size_t>(room), text);
    s.LogHost(call);
}

void CommandStringEntry(char16_t* buffer, int32_t room) {
    WordStand& s = S();
    HostCall call = Logged(addin::GetCommandString32789);
    call.values = {room};
    Answer(buffer, static_cast<size_t>(room), s.commandString);
    s.LogHost(call);
}

// Answers 1 whatever the two texts are.
void QueryTwoTextsEntry(int32_t* out, const char16_t* a, int32_t la, const char16_t* b,
                        int32_t lb) {
    HostCall call = Logged(addin::QueryCommand32791);
    AddText(call, a, la);
    AddText(call, b, lb);
    *out = 1;
    S().LogHost(call);
}

// The name is looked up up to its terminator; the length goes only into the log.
void BookmarkExistsEntry(const char16_t* text, int32_t length, int32_t* out) {
    WordStand& s = S();
    HostCall call = Logged(addin::BookmarkExists);
    AddText(call, text, length);
    *out = s.Doc().bookmarks.count(text) ? 1 : 0;
    s.LogHost(call);
}

// No search takes place. What WasFound reports afterwards is the model's findFound, which this
// call does not change.
void FindOptionsEntry(const char16_t* text, int32_t length, int16_t mask) {
    HostCall call = Logged(addin::FindWithOptions);
    AddText(call, text, length);
    call.values.push_back(mask);
    S().LogHost(call);
}

// The texts and flags are logged in argument order; the document's text is not changed.
void ReplaceOptionsEntry(const char16_t* a, int32_t la, const char16_t* b, int32_t lb, int16_t mask,
                         int16_t values) {
    HostCall call = Logged(addin::ReplaceWithOptions);
    AddText(call, a, la);
    AddText(call, b, lb);
    call.values = {mask, values};
    S().LogHost(call);
}

// Reports a heading as found for any position and level, and leaves the selection where it was.
void FindHeadingEntry(int32_t position, int16_t level, int32_t* out) {
    HostCall call = Logged(addin::FindHeading);
    call.values = {position, level};
    *out = 1;
    S().LogHost(call);
}

void FindTextEntry(const char16_t* text, int32_t length, int32_t whole, int32_t direction) {
    HostCall call = Logged(addin::FindText);
    AddText(call, text, length);
    call.values = {whole, direction};
    S().LogHost(call);
}

// The handle is kept as a number and widened through intptr_t, so that it has a pointer's size
// before the cast.
void WordWindowEntry(void** window) {
    WordStand& s = S();
    s.LogHost(Logged(addin::GetWordWindow));
    *window = reinterpret_cast<void*>(static_cast<intptr_t>(s.wordWindow));
}

void RunCommand139Entry(int16_t* out) {
    WordStand& s = S();
    s.LogHost(Logged(addin::RunCommand139));
    // Tests the start of the selection against half-open table ranges: for a table from 5 to 9,
    // position 5 answers 0 and position 9 answers kNotInTable.
    const Document& doc = s.Doc();
    *out = kNotInTable;
    for (const Range& table : doc.tables)
        if (doc.selection.start >= table.start && doc.selection.start < table.end) *out = 0;
}

// Entries past the 62 the caller copies: calling one is a fault of the caller.
void CallerOwnEntry() {
    // -1 is no entry's number, so such calls stand out in the log.
    S().LogHost(Logged(-1));
}

// Brings functions of different signatures to the one type of the table. A slot must be cast back
// to its function's real signature before the call; C++ leaves a call through another type
// undefined.
template <class Fn> addin::Entry E(Fn fn) {
    return reinterpret_cast<addin::Entry>(fn);
}

} // namespace

void WordStand::LogHost(HostCall call) {
    faultseam::Paused paused(faultseam::Seam::Allocation);
    hostLog.push_back(std::move(call));
}

// Fills the shared table once, then copies it into this stand's table_ and blanks the removed
// entries. The returned pointer leads into the stand, so it is valid only as long as the stand
// lives, and a further call rewrites the same array.
const addin::Entry* WordStand::HostTable() const {
    static bool ready = false;
    static addin::Entry full[addin::kMaxHostCount + 2];
    if (!ready) {
        // Every slot gets a function first, so those not assigned below keep CallerOwnEntry
        // instead of a null pointer.
        for (int i = 0; i < addin::kMaxHostCount + 2; ++i)
            full[i] = E(&CallerOwnEntry);
        // The index is the slot the caller uses and the template argument is the number that gets
        // logged; the two must agree, or calls appear under the wrong entry.
        full[0] = E(&NoArgEntry<0>);
        full[addin::ActivateWindow] = E(&TextEntry<addin::ActivateWindow>);
        full[addin::GetAppInfo] = E(&AppInfoEntry);
        full[3] = E(&NoArgEntry<3>);
        full[4] = E(&NoArgEntry<4>);
        full[addin::QueryCommand33245] = E(&OutEntry<addin::QueryCommand33245>);
        full[addin::QueryCommand33244] = E(&OutEntry<addin::QueryCommand33244>);
        full[addin::SetHighlightColour] = E(&ShortEntry<addin::SetHighlightColour>);
        full[addin::SetTextColour] = E(&ShortEntry<addin::SetTextColour>);
        full[addin::RunCommand49152] = E(&NoArgEntry<addin::RunCommand49152>);
        full[addin::RunCommand49153] = E(&NoArgEntry<addin::RunCommand49153>);
        full[addin::QueryCommand32791] = E(&QueryTwoTextsEntry);
        full[12] = E(&NoArgEntry<12>);
        full[addin::DeleteBookmark] = E(&TextEntry<addin::DeleteBookmark>);
        full[addin::DeleteSelection] = E(&ValueEntry<addin::DeleteSelection>);
        full[addin::Copy] = E(&NoArgEntry<addin::Copy>);
        full[addin::FindWithOptions] = E(&FindOptionsEntry);
        full[17] = E(&NoArgEntry<17>);
        full[addin::WasFound] = E(&OutEntry<addin::WasFound>);
        full[addin::GoToBookmark] = E(&TextEntry<addin::GoToBookmark>);
        full[addin::GoToDestination] = E(&TextEntry<addin::GoToDestination>);
        full[addin::Paste] = E(&NoArgEntry<addin::Paste>);
        full[addin::ReplaceWithOptions] = E(&ReplaceOptionsEntry);
        full[addin::RunCommand237] = E(&NoArgEntry<addin::RunCommand237>);
        full[addin::RunCommand49169] = E(&ValueEntry<addin::RunCommand49169>);
        full[addin::BookmarkExists] = E(&BookmarkExistsEntry);
        full[addin::GetPathInfo] = E(&PathInfoEntry);
        full[addin::RunCommand32928] = E(&ValueEntry<addin::RunCommand32928>);
        full[addin::NewDocument] = E(&TextEntry<addin::NewDocument>);
        full[addin::SetDocumentProperties] = E(&TwoTextEntry<addin::SetDocumentProperties>);
        full[addin::FindHeading] = E(&FindHeadingEntry);
        full[addin::FindText] = E(&FindTextEntry);
        full[addin::GetWordWindow] = E(&WordWindowEntry);
        full[addin::GetScreenUpdating] = E(&OutEntry<addin::GetScreenUpdating>);
        full[addin::GetSelectionStart] = E(&OutEntry<addin::GetSelectionStart>);
        full[addin::GetSelectionEnd] = E(&OutEntry<addin::GetSelectionEnd>);
        full[addin::GetText] = E(&RangeTextEntry);
        full[addin::GetViewIndex] = E(&OutEntry<addin::GetViewIndex>);
        full[addin::RunCommand32845] = E(&ValueEntry<addin::RunCommand32845>);
        full[39] = E(&NoArgEntry<39>);
        full[40] = E(&NoArgEntry<40>);
        full[41] = E(&NoArgEntry<41>);
        full[42] = E(&NoArgEntry<42>);
        full[46] = E(&NoArgEntry<46>);
        full[47] = E(&NoArgEntry<47>);
        full[addin::MoveParagraphDown] = E(&TwoValues<addin::MoveParagraphDown>);
        full[addin::MoveParagraphUp] = E(&TwoValues<addin::MoveParagraphUp>);
        full[addin::SetStatusText] = E(&TextEntry<addin::SetStatusText>);
        full[addin::SetScreenUpdating] = E(&ValueEntry<addin::SetScreenUpdating>);
        full[addin::RunCommand33047] = E(&NoArgEntry<addin::RunCommand33047>);
        full[addin::RunCommand33046] = E(&NoArgEntry<addin::RunCommand33046>);
        full[addin::GetCommandString32789] = E(&CommandStringEntry);
        full[addin::RunCommand32804] = E(&ValueEntry<addin::RunCommand32804>);
        full[addin::SetSelRange] = E(&TwoValues<addin::SetSelRange>);
        full[addin::CopyBookmark] = E(&TwoTextEntry<addin::CopyBookmark>);
        full[addin::RunCommand49168] = E(&ValueEntry<addin::RunCommand49168>);
        full[addin::SetViewByIndex] = E(&ValueEntry<addin::SetViewByIndex>);
        full[addin::RunCommand139] = E(&RunCommand139Entry);
        full[addin::RunNamedCommand503] = E(&NoArgEntry<addin::RunNamedCommand503>);
        full[addin::RunNamedCommand521] = E(&NoArgEntry<addin::RunNamedCommand521>);
        full[addin::RunCommand33007] = E(&ValueEntry<addin::RunCommand33007>);
        full[addin::GetWindowName] = E(&WindowNameEntry);
        ready = true;
    }
    // The const_cast lets this const method write table_. Starting from a full copy each time
    // keeps one stand's removed entries out of the table shared by all stands.
    auto* self = const_cast<WordStand*>(this);
    std::copy(std::begin(full), std::end(full), self->table_);
    for (int entry : withoutEntries_)
        self->table_[entry] = nullptr;
    return self->table_;
}

// Takes effect at the next HostTable call, not in a table already handed out. The entry must be a
// valid index of table_, since HostTable writes a null there; naming the same entry twice makes no
// difference.
void WordStand::WithoutEntry(int entry) {
    withoutEntries_.push_back(entry);
}

} // namespace wordstand
