// The host-served Word operations.
#include "word/layer/addincaller.h"

#include <cstdlib>
#include <cstring>

#include "base/faultseam.h"
#include "word/layer/platform.h"
#include "word/layer/textunits.h"
#include "word/layer/wordbasicobject.h"

namespace {

// Carries out Word operations through a table of functions supplied by the host. The constructor
// copies the table; an operation then asks Serves about its entry, widens its texts to UTF-16 and
// calls the entry through EntryAs with the matching signature. Text answers come back as UTF-16
// and are narrowed into the caller's buffer. An entry that is not served still answers
// worderror::Ok, so the code alone does not tell whether the host did anything. Codes of another
// kind start in two places: a failed allocation in CallBufferText and the host's own answer in
// RunCommand139.
inline constexpr uint32_t kLatinCodePage = 1252;
inline constexpr uint32_t kCyrillicCodePage = 1251;
// The host names bookmarks, windows and paths in code page 1251.
inline constexpr uint32_t kNameCodePage = kCyrillicCodePage;
// Longest text GetAppInfo hands back, without the terminator.
inline constexpr size_t kAppInfoBytes = 32;
// Answered by CallBufferText when its temporary UTF-16 buffer cannot be allocated.
inline constexpr int16_t kNoTempBuffer = 7;

// An 8-bit text as the host receives it: UTF-16 of at most 1023 characters, terminated.
struct HostText {
    char16_t units[addin::kTextRoom] = {};
    int32_t length = 0;
    bool converted = true;

    HostText(const char* text, uint32_t codePage) {
        // A negative result means failure and becomes length 0. CallText and its like still call
        // the host then, with that length; only ActivateWindow looks at converted and holds the
        // call back.
        const int64_t result = WidenText(units, addin::kTextRoom, text, codePage);
        converted = result >= 0;
        length = converted ? static_cast<int32_t>(result) : 0;
    }
    // Looks only at the converted characters, so it answers false after a failed conversion;
    // converted has to be tested as well.
    bool HasQuestionMark() const {
        for (int32_t i = 0; i < length; ++i)
            if (units[i] == u'?') return true;
        return false;
    }
};

// A UTF-16 answer area of the host's, ended within its room whatever the host wrote.
struct HostAnswer {
    char16_t units[addin::kTextRoom] = {};
    // Must run after the host call and before the text is read. It overwrites the last unit, so at
    // most kTextRoom - 1 characters of an answer count.
    void End() { units[addin::kTextRoom - 1] = 0; }
};

} // namespace

CAddInBasicCaller::CAddInBasicCaller(const addin::Entry* table, int32_t count) {
    if (!table || count < 0 || count > addin::kMaxHostCount) return;
    for (int i = 0; i < addin::kEntryCount; ++i)
        entries_[i] = table[i];
}

// The widened text lives on this stack frame, so the pointer given to the host is good only until
// the entry returns.
int16_t CAddInBasicCaller::CallText(int entry, const char* text, uint32_t codePage) {
    if (!Serves(entry)) return worderror::Ok;
    const HostText host(text, codePage);
    EntryAs<addin::Text>(entry)(host.units, host.length);
    return worderror::Ok;
}

// Both texts are read in the same code page, and each is followed by its own converted length.
int16_t CAddInBasicCaller::CallTwoTexts(int entry, const char* first, const char* second,
                                        uint32_t codePage) {
    if (!Serves(entry)) return worderror::Ok;
    const HostText one(first, codePage);
    const HostText two(second, codePage);
    EntryAs<addin::TwoTexts>(entry)(one.units, one.length, two.units, two.length);
    return worderror::Ok;
}

int16_t CAddInBasicCaller::CallValue(int entry, int32_t value) {
    if (Serves(entry)) EntryAs<addin::Value>(entry)(value);
    return worderror::Ok;
}

// Kept apart from CallValue because the entry is called through another function type. Calling a
// function through a type that does not match its own is undefined, so each entry has to go
// through the helper that fits it.
int16_t CAddInBasicCaller::CallShortValue(int entry, int16_t value) {
    if (Serves(entry)) EntryAs<addin::ShortValue>(entry)(value);
    return worderror::Ok;
}

int16_t CAddInBasicCaller::CallNoArgs(int entry) {
    if (Serves(entry)) EntryAs<addin::NoArgs>(entry)();
    return worderror::Ok;
}

// The host writes straight into *out. When the entry is not served, *out keeps what the caller put
// there, so callers should set it beforehand.
int16_t CAddInBasicCaller::CallOut(int entry, int32_t* out) {
    if (Serves(entry)) EntryAs<addin::OutValue>(entry)(out);
    return worderror::Ok;
}

// Applies to SetStatusText and GetWindowName. The other text operations use a fixed code page or
// take one as an argument.
int16_t CAddInBasicCaller::SetCodePage(uint32_t codePage) {
    textCodePage_ = codePage;
    return worderror::Ok;
}

int16_t CAddInBasicCaller::ActivateWindow(const char* name) {
    if (!Serves(addin::ActivateWindow)) return worderror::Ok;
    const HostText host(name, kNameCodePage);
    // A name that does not convert would activate some other window.
    if (!host.converted || host.HasQuestionMark()) return worderror::Ok;
    EntryAs<addin::Text>(addin::ActivateWindow)(host.units, host.length);
    return worderror::Ok;
}

int16_t CAddInBasicCaller::GetAppInfo(char* buffer, uint16_t size, int16_t item) {
    if (!Serves(addin::GetAppInfo) || !buffer || size == 0) return worderror::Ok;
    // Caps the room at 33 bytes, 32 and the terminator: a size of 256 gives 33, a size of 10 stays
    // 10.
    const size_t room = size < kAppInfoBytes + 1 ? size : kAppInfoBytes + 1;
    HostAnswer answer;
    const auto entry = EntryAs<addin::AppInfo>(addin::GetAppInfo);
    if (item != appinfo::LanguageName) {
        entry(answer.units, item);
        answer.End();
        NarrowEachUnit(buffer, room, answer.units, addin::kTextRoom, kLatinCodePage);
        return worderror::Ok;
    }
    // Tries 1252 first and takes 1251 only when the narrowed text holds a '?', the sign of a
    // character the code page lacks. The host is asked anew each round. The 1251 text is kept even
    // if it holds a '?' too.
    for (uint32_t codePage : {kLatinCodePage, kCyrillicCodePage}) {
        entry(answer.units, item);
        answer.End();
        NarrowEachUnit(buffer, room, answer.units, addin::kTextRoom, codePage);
        if (!std::strchr(buffer, '?')) break;
    }
    return worderror::Ok;
}

int16_t CAddInBasicCaller::GetLanguage(uint16_t* out) {
    // Zeroed so that an entry that is not served leaves an empty text, which strtol turns into 0.
    // A text such as "1049" gives 1049; one that does not start with a number gives 0.
    char text[256] = {};
    (void)GetAppInfo(text, sizeof text, appinfo::LanguageName); // always 0
    *out = static_cast<uint16_t>(std::strtol(text, nullptr, 10));
    return worderror::Ok;
}

int16_t CAddInBasicCaller::GetVersion(uint16_t* out) {
    // Zeroed for the same reason: ParseWordVersion then gets an empty text, not stray bytes.
    char text[256] = {};
    (void)GetAppInfo(text, sizeof text, appinfo::Version); // always 0
    *out = ParseWordVersion(text);
    return worderror::Ok;
}

int16_t CAddInBasicCaller::QueryCommand33245(int32_t* out) {
    return CallOut(addin::QueryCommand33245, out);
}
int16_t CAddInBasicCaller::QueryCommand33244(int32_t* out) {
    return CallOut(addin::QueryCommand33244, out);
}
int16_t CAddInBasicCaller::SetHighlightColour(int16_t value) {
    return CallShortValue(addin::SetHighlightColour, value);
}
int16_t CAddInBasicCaller::SetTextColour(int16_t value) {
    return CallShortValue(addin::SetTextColour, value);
}
int16_t CAddInBasicCaller::RunCommand49152() {
    return CallNoArgs(addin::RunCommand49152);
}
int16_t CAddInBasicCaller::RunCommand49153() {
    return CallNoArgs(addin::RunCommand49153);
}

int16_t CAddInBasicCaller::QueryCommand32791(int32_t* out, const char* first, const char* second) {
    if (!Serves(addin::QueryCommand32791)) return worderror::Ok;
    const HostText one(first, kNameCodePage);
    const HostText two(second, kNameCodePage);
    EntryAs<addin::OutAndTwoTexts>(addin::QueryCommand32791)(out, one.units, one.length, two.units,
                                                             two.length);
    return worderror::Ok;
}

// Opens a new document with the content of the active one, in one of two ways. A path with a drive
// letter is used as the template; otherwise the content travels over the clipboard, whose former
// content is lost. The first step that does not answer Ok ends the work, and its code is returned.
int16_t CAddInBasicCaller::NewDocumentFromActive() {
    char path[addin::kTextRoom] = {};
    int16_t code = GetPathInfo(path, sizeof path, 0);
    if (code != worderror::Ok) return code;
    // "C:\a.doc" has ':' in second place and passes. An empty path and a network path such as
    // "\\server\a.doc" do not, and go on to the copy.
    if (path[0] != 0 && path[1] == ':') return NewDocument(path);
    // \Doc is Word's predefined bookmark for the whole document. The order matters: it must be
    // selected before Copy, and the new document must be open before Paste, which goes to the
    // active document.
    if ((code = GoToBookmark("\\Doc")) != worderror::Ok) return code;
    if ((code = Copy()) != worderror::Ok) return code;
    if ((code = NewDocument("")) != worderror::Ok) return code;
    if ((code = Paste()) != worderror::Ok) return code;
    return RunCommand49168(0);
}

int16_t CAddInBasicCaller::DeleteBookmark(const char* name) {
    return CallText(addin::DeleteBookmark, name, kNameCodePage);
}
int16_t CAddInBasicCaller::DeleteSelection(int16_t value) {
    return CallValue(addin::DeleteSelection, value);
}
int16_t CAddInBasicCaller::Copy() {
    return CallNoArgs(addin::Copy);
}

// The unnamed second parameter is not handed on: this entry takes just the text and the low 16
// bits of mask. ReplaceWithOptions, by contrast, passes both mask and values.
int16_t CAddInBasicCaller::FindWithOptions(const char* text, uint32_t, uint32_t mask,
                                           uint32_t codePage) {
    if (!Serves(addin::FindWithOptions)) return worderror::Ok;
    const HostText host(text, codePage);
    EntryAs<addin::FindOptions>(addin::FindWithOptions)(host.units, host.length,
                                                        static_cast<int16_t>(mask));
    return worderror::Ok;
}

int16_t CAddInBasicCaller::WasFound(int32_t* out) {
    if (!Serves(addin::WasFound)) return worderror::Ok;
    // Starts at 0, so a host that writes nothing counts as not found. If the entry is not served,
    // *out is not written at all.
    int32_t found = 0;
    EntryAs<addin::OutValue>(addin::WasFound)(&found);
    *out = found;
    return worderror::Ok;
}

int16_t CAddInBasicCaller::GoToBookmark(const char* name) {
    return CallText(addin::GoToBookmark, name, kNameCodePage);
}
int16_t CAddInBasicCaller::GoToDestination(const char* text) {
    return CallText(addin::GoToDestination, text, kNameCodePage);
}
int16_t CAddInBasicCaller::Paste() {
    return CallNoArgs(addin::Paste);
}

int16_t CAddInBasicCaller::ReplaceWithOptions(const char* text, const char* replacement,
                                              uint32_t values, uint32_t mask, uint32_t codePage) {
    if (!Serves(addin::ReplaceWithOptions)) return worderror::Ok;
    const HostText one(text, codePage);
    const HostText two(replacement, codePage);
    // The entry wants mask ahead of values, the reverse of this method's parameters, and both are
    // cut to 16 bits.
    EntryAs<addin::ReplaceOptions>(addin::ReplaceWithOptions)(
        one.units, one.length, two.units, two.length, static_cast<int16_t>(mask),
        static_cast<int16_t>(values));
    return worderror::Ok;
}

int16_t CAddInBasicCaller::RunCommand237() {
    return CallNoArgs(addin::RunCommand237);
}
int16_t CAddInBasicCaller::RunCommand49169(int16_t value) {
    return CallValue(addin::RunCommand49169, value);
}

// The entry takes out last, after the name and its length. Without the entry *out stays as it was,
// so a caller should preset it to the answer it wants in that case.
int16_t CAddInBasicCaller::BookmarkExists(int32_t* out, const char* name) {
    if (!Serves(addin::BookmarkExists)) return worderror::Ok;
    const HostText host(name, kNameCodePage);
    EntryAs<addin::TextAndOut>(addin::BookmarkExists)(host.units, host.length, out);
    return worderror::Ok;
}

int16_t CAddInBasicCaller::GetPathInfo(char* buffer, uint16_t size, int16_t item) {
    if (!Serves(addin::GetPathInfo) || !buffer || size == 0) return worderror::Ok;
    // Comes after the guard, so an entry that is not served leaves the buffer untouched.
    // NewDocumentFromActive zeroes its path beforehand and reads that case as no path.
    std::memset(buffer, 0, size);
    HostAnswer answer;
    EntryAs<addin::PathInfo>(addin::GetPathInfo)(answer.units, static_cast<int16_t>(size), item);
    answer.End();
    NarrowEachUnit(buffer, size, answer.units, addin::kTextRoom, kNameCodePage);
    return worderror::Ok;
}

int16_t CAddInBasicCaller::RunCommand32928(int16_t value) {
    return CallValue(addin::RunCommand32928, value);
}
int16_t CAddInBasicCaller::NewDocument(const char* templatePath) {
    return CallText(addin::NewDocument, templatePath, kNameCodePage);
}

int16_t CAddInBasicCaller::SetDocumentProperties(const char* first, const char* second,
                                                 uint32_t codePage) {
    // The lengths are those of the converted texts: the host reads no further than they go.
    return CallTwoTexts(addin::SetDocumentProperties, first, second, codePage);
}

// The entry takes position before level, the other way round from the parameters here. *found is
// left alone when the entry is not served.
int16_t CAddInBasicCaller::FindHeading(int16_t level, int32_t position, int32_t* found) {
    if (Serves(addin::FindHeading))
        EntryAs<addin::HeadingSearch>(addin::FindHeading)(position, level, found);
    return worderror::Ok;
}

int16_t CAddInBasicCaller::FindText(const char* text, int16_t wholeWord, int16_t direction,
                                    uint32_t codePage) {
    if (!Serves(addin::FindText)) return worderror::Ok;
    const HostText host(text, codePage);
    EntryAs<addin::TextSearch>(addin::FindText)(host.units, host.length, wholeWord, direction);
    return worderror::Ok;
}

int16_t CAddInBasicCaller::GetWordWindow(intptr_t* out) {
    if (!Serves(addin::GetWordWindow)) return worderror::Ok;
    // *out is input as well as output: its value is the starting value the host sees, and it
    // stands if the host writes nothing. The caller must therefore initialise it.
    void* window = reinterpret_cast<void*>(*out);
    EntryAs<addin::OutWindow>(addin::GetWordWindow)(&window);
    // Climbs one level only: the parent replaces the host's window if there is one, a window
    // without a parent is returned itself, and null stays null.
    if (window)
        if (void* parent = wordplatform::ParentWindowOf(window)) window = parent;
    *out = reinterpret_cast<intptr_t>(window);
    return worderror::Ok;
}

int16_t CAddInBasicCaller::GetScreenUpdating(int32_t* out) {
    return CallOut(addin::GetScreenUpdating, out);
}
int16_t CAddInBasicCaller::GetSelectionStart(int32_t* out) {
    return CallOut(addin::GetSelectionStart, out);
}
int16_t CAddInBasicCaller::GetSelectionEnd(int32_t* out) {
    return CallOut(addin::GetSelectionEnd, out);
}

// Fetches a text of up to size - 1 characters through a temporary UTF-16 buffer. A range selects
// the entry type that takes start and end; null selects the one without. On a failed allocation
// the caller's buffer is not yet cleared and keeps its content.
int16_t CAddInBasicCaller::CallBufferText(int entry, char* buffer, uint16_t size, uint32_t codePage,
                                          const int32_t* range) {
    if (!Serves(entry) || !buffer || size == 0) return worderror::Ok;
    // On the heap because size can reach 65535, which makes 131070 bytes. The zeroed units read as
    // an empty text if the host writes nothing.
    auto* units = static_cast<char16_t*>(faultseam::Calloc(size, sizeof(char16_t)));
    if (!units) return kNoTempBuffer;
    std::memset(buffer, 0, size);
    // The host is told one unit less than there is: for size 256 it gets 255, and units[255] is
    // left for the terminator set after the call.
    const int32_t room = size - 1;
    if (range)
        EntryAs<addin::RangeText>(entry)(units, room, range[0], range[1]);
    else
        EntryAs<addin::BufferText>(entry)(units, room);
    units[size - 1] = 0;
    NarrowEachUnit(buffer, size, units, size, codePage);
    std::free(units);
    return worderror::Ok;
}

int16_t CAddInBasicCaller::GetText(char* buffer, int32_t start, int32_t end, uint16_t size,
                                   uint32_t codePage) {
    // CallBufferText reads index 0 as the start and index 1 as the end.
    const int32_t range[2] = {start, end};
    return CallBufferText(addin::GetText, buffer, size, codePage, range);
}

int16_t CAddInBasicCaller::GetViewIndex(int32_t* out) {
    return CallOut(addin::GetViewIndex, out);
}
int16_t CAddInBasicCaller::RunCommand32845(int16_t value) {
    return CallValue(addin::RunCommand32845, value);
}

// Finds out by moving the selection, which is not put back, so a caller that needs the old one
// must save it first. The answer is 1 when the paragraph around position runs past limit, when the
// move down goes nowhere, or when position is itself a paragraph start; otherwise 0.
int16_t CAddInBasicCaller::IsWithinParagraph(int32_t* out, int32_t position, int32_t limit) {
    int32_t end = 0;
    (void)SetSelRange(position, position); // the host's steps always answer 0
    (void)MoveParagraphDown(1, 0);
    (void)GetSelectionStart(&end);
    // With position 10 in a paragraph from 0 and the next one starting at 50, end becomes 50. A
    // limit of 40 gives 1 here; a limit of 60 goes on to the second test.
    if (end == position || end > limit) {
        *out = 1;
        return worderror::Ok;
    }
    (void)MoveParagraphUp(1, 0);
    (void)GetSelectionStart(&end);
    *out = end == position ? 1 : 0;
    return worderror::Ok;
}

int16_t CAddInBasicCaller::MoveParagraphDown(int16_t count, int16_t mode) {
    if (Serves(addin::MoveParagraphDown))
        EntryAs<addin::TwoValues>(addin::MoveParagraphDown)(count, mode);
    return worderror::Ok;
}

int16_t CAddInBasicCaller::MoveParagraphUp(int16_t count, int16_t mode) {
    if (Serves(addin::MoveParagraphUp))
        EntryAs<addin::TwoValues>(addin::MoveParagraphUp)(count, mode);
    return worderror::Ok;
}

int16_t CAddInBasicCaller::SetStatusText(const char* text) {
    return CallText(addin::SetStatusText, text, textCodePage_);
}
int16_t CAddInBasicCaller::SetScreenUpdating(int16_t value) {
    return CallValue(addin::SetScreenUpdating, value);
}
int16_t CAddInBasicCaller::RunCommand33047() {
    return CallNoArgs(addin::RunCommand33047);
}
int16_t CAddInBasicCaller::RunCommand33046() {
    return CallNoArgs(addin::RunCommand33046);
}

int16_t CAddInBasicCaller::GetCommandString32789(char* buffer, uint16_t size, uint32_t codePage) {
    // The null range picks the entry type without start and end.
    return CallBufferText(addin::GetCommandString32789, buffer, size, codePage, nullptr);
}

int16_t CAddInBasicCaller::RunCommand32804(int16_t value) {
    return CallValue(addin::RunCommand32804, value);
}

int16_t CAddInBasicCaller::SetSelRange(int32_t start, int32_t end) {
    if (Serves(addin::SetSelRange)) EntryAs<addin::TwoValues>(addin::SetSelRange)(start, end);
    return worderror::Ok;
}

int16_t CAddInBasicCaller::CopyBookmark(const char* source, const char* target) {
    return CallTwoTexts(addin::CopyBookmark, source, target, kNameCodePage);
}

int16_t CAddInBasicCaller::RunCommand49168(int16_t value) {
    return CallValue(addin::RunCommand49168, value);
}
int16_t CAddInBasicCaller::SetViewByIndex(int16_t index) {
    return CallValue(addin::SetViewByIndex, index);
}

// Unlike the other operations, this one returns what the host reports: the entry writes its code
// through the pointer. A host that writes nothing leaves the 0 set beforehand.
int16_t CAddInBasicCaller::RunCommand139() {
    if (!Serves(addin::RunCommand139)) return worderror::Ok;
    int16_t code = 0;
    EntryAs<addin::OutShort>(addin::RunCommand139)(&code);
    return code;
}

// The name and the value are dropped, since the entry takes no arguments. The same goes for the
// name in RunNamedCommand521.
int16_t CAddInBasicCaller::RunNamedCommand503(const char*, int16_t) {
    return CallNoArgs(addin::RunNamedCommand503);
}
int16_t CAddInBasicCaller::RunNamedCommand521(const char*) {
    return CallNoArgs(addin::RunNamedCommand521);
}
int16_t CAddInBasicCaller::RunCommand33007(int16_t value) {
    return CallValue(addin::RunCommand33007, value);
}

int16_t CAddInBasicCaller::GetWindowName(char* buffer, uint16_t size) {
    if (!Serves(addin::GetWindowName) || !buffer || size == 0) return worderror::Ok;
    std::memset(buffer, 0, size);
    HostAnswer answer;
    // The entry takes no size, so the host writes into a full kTextRoom area and the text is
    // fitted to the caller's size only by the narrowing.
    EntryAs<addin::WindowName>(addin::GetWindowName)(answer.units);
    answer.End();
    NarrowEachUnit(buffer, size, answer.units, addin::kTextRoom, textCodePage_);
    return worderror::Ok;
}

// From here down the operations do not call the host: they ignore their arguments and answer 0.
int16_t CAddInBasicCaller::AddMacroCommand(int16_t, const char*, const char*) {
    return 0;
}
int16_t CAddInBasicCaller::AddMenuItem(int16_t, const char*, const char*, const char*, int16_t,
                                       int16_t) {
    return 0;
}
int16_t CAddInBasicCaller::ClearFindFormatting() {
    return 0;
}
// The buffer is not written, not even a terminator, so a caller that reads it must have
// initialised it.
int16_t CAddInBasicCaller::GetMenuName(int16_t, char*, uint16_t) {
    return 0;
}
// *out keeps the caller's value although the answer is 0.
int16_t CAddInBasicCaller::QueryCommand33106(int32_t*) {
    return 0;
}
int16_t CAddInBasicCaller::RunCommand742() {
    return 0;
}
int16_t CAddInBasicCaller::RunCommand32787() {
    return 0;
}
int16_t CAddInBasicCaller::InsertSpaces(int32_t) {
    return 0;
}
int16_t CAddInBasicCaller::RunCommand24() {
    return 0;
}
