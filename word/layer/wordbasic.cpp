// The plain Word automation object: each operation builds its command in the object's block and
// sends it with options 2 unless the command says otherwise.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/codepages.h"
#include "base/faultseam.h"
#include "base/langid.h"
#include "word/layer/platform.h"
#include "word/layer/wordbasicobject.h"
#include "word/layer/wordfields.h"

namespace {

// Longest style text in bytes, without the terminating zero; FindHeading adds one byte for it when
// it sizes its buffer, so that buffer holds 32.
inline constexpr int16_t kMaxStyleText = 31;

// Keeps the low byte of a version part, so neither part can spill into the other when
// ParseWordVersion packs them: 7 stays 7, and 256 would become 0.
uint16_t Low8(long value) {
    return static_cast<uint16_t>(value) & 0xFF;
}

// One spelling of a language name and the Windows language identifier it stands for. Several
// spellings may share an identifier.
struct LanguageRow {
    // Held as UTF-16 so that the table does not depend on a code page; SameLanguageName turns each
    // unit into a byte when it compares.
    const char16_t* name;
    uint16_t langId;
};

// Searched from the top for names whose first byte is below 0x80, and the first match wins. Native
// and English spellings sit side by side: "Deutsch" and "German" both give 1031. A spelling that
// occurs twice must keep the same identifier in both rows, or the later row would have no effect.
// The row "0" gives identifier 0 whatever fallback the caller passed.
constexpr LanguageRow kLatinLanguages[] = {
    {u"0", 0},
    {u"Deutsch", 1031},
    {u"Deutsch (Schweiz)", 2055},
    {u"English (AUS)", 3081},
    {u"English (Australian)", 3081},
    {u"English (UK)", 2057},
    {u"English (US)", 1033},
    {u"Espa\u00F1ol", 1034},
    {u"Fran\u00E7ais", 1036},
    {u"Canadien Fran\u00E7ais", 3084},
    {u"Italiano", 1040},
    {u"English (U.S.)", 1033},
    {u"French", 1036},
    {u"German", 1031},
    {u"Italian", 1040},
    {u"Portugu\u00EAs (POR)", 2070},
    {u"Portugu\u00EAs (BR)", 1046},
    {u"Portuguese", 2070},
    {u"Russian", 1049},
    {u"Spanish", 1034},
    {u"Ukrainian", 1058},
    {u"Francais", 1036},
    {u"Italiano", 1040},
    {u"Portugues", 2070},
    {u"Portugues (BR)", 1046},
    {u"Espanol", 1034},
};

// Searched when the first byte is 0x80 or above, with the names compared as code page 1251 bytes.
// FoldAscii leaves Cyrillic letters alone, so a name that may arrive with either a capital or a
// small first letter needs a row for each, as the two Spanish rows show.
constexpr LanguageRow kCyrillicLanguages[] = {
    {u"Русский", 1049},
    {u"Україньска", 1058},
    {u"Английский (США)", 1033},
    {u"Английский (Великобритания)", 1033},
    {u"Английский (Австралия)", 1033},
    {u"английский", 1033},
    {u"испанский", 1034},
    {u"Испанский", 1034},
    {u"итальянский", 1040},
    {u"Итальянский", 1040},
    {u"немецкий", 1031},
    {u"Немецкий", 1031},
    {u"португальский", 2070},
    {u"русский (Россия)", 1049},
    {u"украинский", 1058},
    {u"французский", 1036},
    {u"Французский", 1036},
};

// Folds A to Z and passes every other byte through unchanged, so the result does not depend on the
// locale. Accented and Cyrillic letters therefore still compare with case.
char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// A table name and a Word name of the same length, equal with ASCII letters folded. The table's
// names are single-byte: one UTF-16 unit, one byte of `codePage`.
bool SameLanguageName(const char16_t* row, const char* name, const int16_t* table) {
    size_t i = 0;
    for (; row[i] != 0; ++i) {
        // The name ended before the row did, so it is merely a prefix, as "English" is of "English
        // (UK)".
        if (name[i] == 0) return false;
        // The table is indexed by UTF-16 unit and gives the byte, with a negative value for a unit
        // that has none. Without a table each unit counts as unmapped, so no non-empty row can
        // match.
        const int16_t byte = table ? table[row[i]] : -1;
        // The negative test has to come before the cast to char, which would turn -1 into the
        // valid byte 0xFF.
        if (byte < 0 || FoldAscii(static_cast<char>(byte)) != FoldAscii(name[i])) return false;
    }
    // The row is used up here; the name must end at the same place, or "English (UK) x" would pass
    // for "English (UK)".
    return name[i] == 0;
}

// An 8-bit text compared without case as the system's lstrcmpiA does for ASCII letters.
bool SameTextNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (FoldAscii(*a) != FoldAscii(*b)) return false;
    // At least one text has ended. The two bytes are equal only when both have, so "Bold" does not
    // match "Boldface".
    return *a == *b;
}

} // namespace

// Turns a language name as Word reports it into an identifier. A null, empty or unlisted name
// gives the fallback; ReadWordInfo and GetSelectionLanguage both pass 0 there, so 0 means unknown
// to them.
uint16_t GetLangIdOfLanguageName(const char* name, uint16_t fallback) {
    if (!name) return fallback;
    // The first byte alone picks the table and the code page. A Latin-table name that began with
    // an accented letter would be looked up among the Cyrillic rows, so such a row must not be
    // added without changing this test.
    const bool cyrillic = static_cast<uint8_t>(name[0]) >= 0x80;
    const int16_t* table = NarrowTable(cyrillic ? 1251 : 1252);
    if (cyrillic) {
        for (const LanguageRow& row : kCyrillicLanguages)
            if (SameLanguageName(row.name, name, table)) return row.langId;
    } else {
        for (const LanguageRow& row : kLatinLanguages)
            if (SameLanguageName(row.name, name, table)) return row.langId;
    }
    return fallback;
}

// Gives the stem of the built-in heading style name, to which FindHeading adds the level. The
// choice goes by primary language, so 1033 and 2057, both with primary language 9, give "Heading",
// and 1049 gives the Russian word. Other languages, and the unknown language 0, give null, which
// the caller must check.
const char* GetHeadingStyleName(uint16_t langId) {
    switch (PrimaryLangId(langId)) {
    case 9:
        return "Heading";
    case 25:
        return "\xC7\xE0\xE3\xEE\xEB\xEE\xE2\xEE\xEA"; // Заголовок in code page 1251
    default:
        return nullptr;
    }
}

// Packs a version text as major in the high byte and minor in the low byte: "7.0" becomes 0x0700
// and "6.10" becomes 0x060A. The text must be a terminated string, not null. A text without
// leading digits gives major 0, since strtol then returns 0.
uint16_t ParseWordVersion(const char* text) {
    char* end = nullptr;
    const long major = std::strtol(text, &end, 10);
    const char* point = std::strchr(text, '.');
    // The minor part is read as a whole number after the first point and stops at the first
    // non-digit, so "8.0b" has minor 0. Without a point it is 0.
    const long minor = point ? std::strtol(point + 1, nullptr, 10) : 0;
    return static_cast<uint16_t>((Low8(major) << 8) | Low8(minor));
}

// Puts a bitmap on the face of an existing toolbar button by way of the clipboard. The position
// must be the one the button really has, which is why AddToolbarButtonWithImage passes the
// position AddButton corrected.
int16_t PasteButtonImage(int16_t context, const char* toolbar, int16_t position, void* bitmap) {
    // No bitmap means there is nothing to paste; the button keeps the face it was given and the
    // call succeeds.
    if (!bitmap) return worderror::Ok;
    int16_t code = worderror::Ok;
    const bool ran = wordplatform::RunWithBitmapOnClipboard(
        bitmap,
        [&] {
            // A block of its own, since this function has no object whose block it could use.
            WordCommandArgs block;
            InitWordCommandArgs(&block, wordarg::None);
            block.AddStringArg(toolbar);
            block.AddShortArg(position);
            block.AddShortArg(context);
            return SendWordCommand(&block, wordcmd::PasteButtonImage, wordoptions::Standard);
        },
        &code);
    // The command's code counts only if the clipboard step reports that it ran. Otherwise the
    // answer is Ok, so a missing picture does not make the adding of the button fail.
    return ran ? code : worderror::Ok;
}

// Sends a command without arguments or result. Like its siblings below it starts the object's
// single block anew, so a caller must not be halfway through filling that block when it calls one
// of them.
int16_t RunWordCommand(CVELT_WordBasic* object, uint16_t command) {
    InitWordCommandArgs(object->Args(), wordarg::None);
    return SendWordCommand(object->Args(), command, wordoptions::Standard);
}

int16_t RunWordCommandWithShort(CVELT_WordBasic* object, uint16_t command, int16_t value) {
    InitWordCommandArgs(object->Args(), wordarg::None);
    object->Args()->AddShortArg(value);
    return SendWordCommand(object->Args(), command, wordoptions::Standard);
}

// The text goes in as a positional argument, without a field number. Commands that expect a dialog
// field need AddNamedStringArg instead, as GoToDestination uses.
int16_t RunWordCommandWithString(CVELT_WordBasic* object, uint16_t command, const char* text) {
    InitWordCommandArgs(object->Args(), wordarg::None);
    object->Args()->AddStringArg(text);
    return SendWordCommand(object->Args(), command, wordoptions::Standard);
}

// Asks for a 32-bit answer, which document positions need. The output is written even when the
// command fails, so callers must look at the code before they trust the value.
int16_t GetWordCommandLong(CVELT_WordBasic* object, uint16_t command, int32_t* out) {
    InitWordCommandArgs(object->Args(), wordarg::Long);
    const int16_t code = SendWordCommand(object->Args(), command, wordoptions::Standard);
    *out = object->Args()->result.value.longValue;
    return code;
}

int16_t GetWordCommandString(CVELT_WordBasic* object, uint16_t command, char* buffer,
                             uint16_t size) {
    // The caller's buffer is handed to the block as the place for the result, so it must stay
    // alive until the command has been sent.
    InitWordCommandArgs(object->Args(), wordarg::String, buffer, size);
    const int16_t code = SendWordCommand(object->Args(), command, wordoptions::Standard);
    // Runs whatever code came back, before the caller can read the buffer as a string.
    EndWithinBuffer(buffer, size);
    return code;
}

CVELT_WordBasic::CVELT_WordBasic(CVELT_IUnknown* outer) : CVELT_IWordBasic(outer) {
    InitWordCommandArgs(&args_, wordarg::None);
}

tagVELTErrorCode CVELT_WordBasic::QueryInterface(VELT_IID id, void** out) {
    return AnswerOwnQuery(this, id, out);
}

// The plain object has neither an automation object nor a command dispatch to offer, so both
// getters answer null and callers must be ready for that.
void* CVELT_WordBasic::GetAutomationObject() {
    return nullptr;
}
CVELT_IDispatch* CVELT_WordBasic::GetCommandDispatch() {
    return nullptr;
}

int16_t CVELT_WordBasic::Send(uint16_t command) {
    return SendWordCommand(&args_, command, wordoptions::Standard);
}

// Asks a yes-or-no question and reduces the answer to 0 or 1, since a true value need not be 1; -1
// becomes 1 as well. With always set the output is written even after a failure. Without it a
// failure leaves the caller's value as it was.
int16_t CVELT_WordBasic::QueryShort(uint16_t command, int32_t* out, bool always) {
    InitWordCommandArgs(&args_, wordarg::Short);
    const int16_t code = Send(command);
    if (always || code == worderror::Ok) *out = ResultShort() != 0 ? 1 : 0;
    return code;
}

int16_t CVELT_WordBasic::QueryString(uint16_t command, char* buffer, uint16_t size) {
    return GetWordCommandString(this, command, buffer, size);
}

// Returns the code page that was set before, so a caller can switch for a while and put the old
// one back.
uint32_t CVELT_WordBasic::SetCodePage(uint32_t codePage) {
    const uint32_t previous = textCodePage_;
    textCodePage_ = codePage;
    return previous;
}

int16_t CVELT_WordBasic::AddMacroCommand(int16_t context, const char* name,
                                         const char* description) {
    return AddWordMacroCommand(context, name, description);
}

int16_t CVELT_WordBasic::ActivateWindow(const char* name) {
    return RunWordCommandWithString(this, 32866, name);
}

// One command both adds and deletes bookmarks. The action is chosen by which field carries the
// value 1: field::Add from AddBookmark, field::Delete from DeleteBookmark.
int16_t CVELT_WordBasic::RunBookmarkCommand(const char* name, uint16_t actionField) {
    InitWordCommandArgs(&args_, wordarg::None);
    args_.AddNamedStringArg(name, field::Name, wordarg::In, 0);
    args_.AddNamedShortArg(1, actionField, wordarg::In);
    return Send(wordcmd::Bookmark);
}

// The check, the deletion and the addition are three separate commands on the same block, each
// filling it afresh. A failed check stops here, before anything in the document has changed.
int16_t CVELT_WordBasic::AddBookmark(const char* name) {
    int32_t exists = 0;
    const int16_t code = BookmarkExists(&exists, name);
    if (code != worderror::Ok) return code;
    // An old bookmark of the name goes first; when it cannot, 168 moves it all the same.
    if (exists) (void)DeleteBookmark(name);
    return RunBookmarkCommand(name, field::Add);
}

// Folds a failed count into 0, so AddButton treats a toolbar that cannot be counted as an empty
// one.
int32_t CVELT_WordBasic::ButtonCount(int16_t context, const char* toolbar) {
    int32_t count = 0;
    return CountToolbarButtons(context, toolbar, &count) == worderror::Ok ? count : 0;
}

// Shared by both ways of adding a button. The position is passed by pointer because it may be
// lowered here, and the caller then needs the real place. With an image the button gets that
// number as its face; otherwise it gets the text, so exactly one of the two is sent.
int16_t CVELT_WordBasic::AddButton(int16_t context, const char* toolbar, int16_t* position,
                                   const char* macro, const char* text, const int16_t* image) {
    // Counting fills and sends the object's block, so it has to be done before the block is
    // prepared for the new button.
    const int32_t count = ButtonCount(context, toolbar);
    // A button can go at most one place after the last. With 5 buttons, a requested position 9
    // becomes 6; with a count of 0, any position above 1 becomes 1.
    if (*position > count + 1) *position = static_cast<int16_t>(count + 1);
    InitWordCommandArgs(&args_, wordarg::None);
    args_.AddStringArg(toolbar);
    args_.AddShortArg(*position);
    args_.AddShortArg(1);
    args_.AddStringArg(macro);
    if (image)
        args_.AddShortArg(*image);
    else
        args_.AddStringArg(text);
    args_.AddShortArg(context);
    // Goes out with the registration options instead of the standard ones, as AddToolbar does,
    // hence the direct call in place of Send.
    return SendWordCommand(&args_, wordcmd::AddToolbarButton, wordoptions::Registration);
}

int16_t CVELT_WordBasic::AddToolbarButton(int16_t context, const char* toolbar, int16_t position,
                                          const char* macro, const char* text) {
    return AddButton(context, toolbar, &position, macro, text, nullptr);
}

int16_t CVELT_WordBasic::AddToolbarButtonWithImage(int16_t context, const char* toolbar,
                                                   int16_t position, const char* macro,
                                                   int16_t image, void* bitmap) {
    // The parameter is a local copy, and AddButton writes the corrected position into it. The
    // paste below therefore goes to the button just added, even when the requested position was
    // too high.
    const int16_t code = AddButton(context, toolbar, &position, macro, nullptr, &image);
    if (code != worderror::Ok) return code;
    return PasteButtonImage(context, toolbar, position, bitmap);
}

// The block is prepared with the text buffer as its result before the item number is added; the
// item selects which piece of information comes back.
int16_t CVELT_WordBasic::GetAppInfo(char* buffer, uint16_t size, int16_t item) {
    InitWordCommandArgs(&args_, wordarg::String, buffer, size);
    args_.AddShortArg(item);
    const int16_t code = Send(wordcmd::AppInfo);
    EndWithinBuffer(buffer, size);
    return code;
}

// Answers from the value ReadWordInfo stored, without asking Word. It is 0 when Word's language
// name was not recognised.
int16_t CVELT_WordBasic::GetLanguage(uint16_t* out) {
    *out = language_;
    return worderror::Ok;
}

int16_t CVELT_WordBasic::GetVersion(uint16_t* out) {
    *out = version_;
    return worderror::Ok;
}

// Fills the language and version that GetLanguage, GetVersion and FindHeading rely on. The
// language is optional: if it cannot be read, the stored value stays and the version is still
// tried. The returned code speaks for the version alone.
int16_t CVELT_WordBasic::ReadWordInfo() {
    char text[128] = {};
    if (GetAppInfo(text, sizeof text, appinfo::LanguageName) == worderror::Ok)
        language_ = GetLangIdOfLanguageName(text, 0);
    // The buffer is used again for the version, so the language name is wiped first and none of it
    // can be left behind the new text.
    std::memset(text, 0, sizeof text);
    const int16_t code = GetAppInfo(text, sizeof text, appinfo::Version);
    if (code != worderror::Ok) return code;
    version_ = ParseWordVersion(text);
    return worderror::Ok;
}

// The arguments are named dialog fields, so each value is tied to its field number and not to its
// place in the list. The fields set to 1 are switches: Global, and Add for the action.
int16_t CVELT_WordBasic::AddKeyAssignment(int16_t context, int16_t key, const char* macro) {
    InitWordCommandArgs(&args_, wordarg::None);
    args_.AddNamedShortArg(key, field::Key, wordarg::In);
    args_.AddNamedShortArg(1, field::Global, wordarg::In);
    args_.AddNamedStringArg(macro, field::Name, wordarg::In, 0);
    args_.AddNamedShortArg(1, field::Add, wordarg::In);
    args_.AddNamedShortArg(context, field::Context, wordarg::In);
    return Send(432);
}

int16_t CVELT_WordBasic::AddMenu(int16_t context, const char* text, int16_t position,
                                 int16_t menuType) {
    InitWordCommandArgs(&args_, wordarg::None);
    args_.AddNamedStringArg(text, field::ItemText, wordarg::In, 0);
    args_.AddNamedShortArg(position, field::Position, wordarg::In);
    args_.AddNamedShortArg(1, field::Add, wordarg::In);
    args_.AddNamedShortArg(menuType, field::MenuType, wordarg::In);
    args_.AddNamedShortArg(context, field::Context, wordarg::In);
    return Send(615);
}

// Uses the same ToolsMacro command as RemoveMenuItem; there the Remove field is set where this
// sets Add.
int16_t CVELT_WordBasic::AddMenuItem(int16_t context, const char* menu, const char* macro,
                                     const char* item, int16_t position, int16_t menuType) {
    InitWordCommandArgs(&args_, wordarg::None);
    args_.AddNamedShortArg(context, field::Context, wordarg::In);
    args_.AddNamedStringArg(menu, field::MenuName, wordarg::In, 0);
    args_.AddNamedStringArg(macro, field::Name, wordarg::In, 0);
    args_.AddNamedStringArg(item, field::ItemText, wordarg::In, 0);
    args_.AddNamedShortArg(position, field::Position, wordarg::In);
    args_.AddNamedShortArg(menuType, field::MenuType, wordarg::In);
    args_.AddNamedShortArg(1, field::Global, wordarg::In);
    args_.AddNamedShortArg(1, field::Add, wordarg::In);
    return Send(wordcmd::ToolsMacro);
}

// On failure the answer is 0 even if the block still holds a non-zero result, which differs from
// the queries that go through QueryShort with always set.
int16_t CVELT_WordBasic::QueryCommand33244(int32_t* out) {
    InitWordCommandArgs(&args_, wordarg::Short);
    const int16_t code = Send(33244);
    *out = (code == worderror::Ok && ResultShort() != 0) ? 1 : 0;
    return code;
}

int16_t CVELT_WordBasic::QueryCommand33245(int32_t* out) {
    InitWordCommandArgs(&args_, wordarg::Short);
    const int16_t code = Send(33245);
    *out = (code == worderror::Ok && ResultShort() != 0) ? 1 : 0;
    return code;
}

int16_t CVELT_WordBasic::SetHighlightColour(int16_t value) {
    return RunWordCommandWithShort(this, 49193, value);
}

int16_t CVELT_WordBasic::RunCommand72() {
    return RunWordCommand(this, 72);
}

int16_t CVELT_WordBasic::AddToolbarCommand(int16_t context, const char* toolbar, int16_t position,
                                           int32_t, const char* commandName) {
    InitWordCommandArgs(&args_, wordarg::None);
    args_.AddNamedShortArg(position, field::ButtonPosition, wordarg::In);
    args_.AddNamedShortArg(context, field::Context, wordarg::In);
    args_.AddNamedStringArg(toolbar, field::Toolbar, wordarg::In, 0);
    args_.AddNamedStringArg(commandName, field::CommandName, wordarg::In, 0);
    return Send(627);
}

// Sends the same command 627 as AddToolbarCommand, but with a button face in place of a command
// name, and then pastes the bitmap. The position is sent as given, without the correction
// AddButton makes, so it must already be the button's real place.
int16_t CVELT_WordBasic::AddToolbarImageButton(int16_t context, const char* toolbar,
                                               int16_t position, int32_t, int16_t value,
                                               void* bitmap) {
    InitWordCommandArgs(&args_, wordarg::None);
    args_.AddNamedShortArg(value, field::ButtonFace, wordarg::In);
    args_.AddNamedShortArg(position, field::ButtonPosition, wordarg::In);
    args_.AddNamedShortArg(context, field::Context, wordarg::In);
    args_.AddNamedStringArg(toolbar, field::Toolbar, wordarg::In, 0);
    const int16_t code = Send(627);
    if (code != worderror::Ok) return code;
    return PasteButtonImage(context, toolbar, position, bitmap);
}

int16_t CVELT_WordBasic::SetTextColour(int16_t value) {
    return RunWordCommandWithShort(this, 32839, value);
}

int16_t CVELT_WordBasic::RunCommand49152() {
    return RunWordCommand(this, 49152);
}
int16_t CVELT_WordBasic::RunCommand49153() {
    return RunWordCommand(this, 49153);
}

// The short comes back as Word gave it, not reduced to 0 or 1, and is written even when the
// command fails.
int16_t CVELT_WordBasic::QueryCommand32791(int32_t* out, const char* first, const char* second) {
    InitWordCommandArgs(&args_, wordarg::Short);
    args_.AddStringArg(first);
    args_.AddStringArg(second);
    const int16_t code = Send(32791);
    *out = ResultShort();
    return code;
}

// Opens a new document based on the active one. If the active document has a path with a drive
// letter, that file serves as the template. Otherwise the content is carried over through the
// clipboard, which replaces what was there, and the insertion point ends at the start of the new
// document.
int16_t CVELT_WordBasic::NewDocumentFromActive() {
    char path[260] = {};
    int16_t code = GetPathInfo(path, sizeof path, 0);
    if (code != worderror::Ok) return code;
    // Looks for a path such as "C:\x.doc". An empty path, or a network path that starts with two
    // backslashes, has no colon in second place and takes the clipboard route below.
    if (path[0] != 0 && path[1] == ':') return NewDocument(path);
    // "\Doc" is Word's predefined bookmark for the whole document, so going to it selects
    // everything for the copy.
    if ((code = GoToBookmark("\\Doc")) != worderror::Ok) return code;
    // Must come before NewDocument, which makes another document the active one. A failed copy is
    // remembered but does not end the operation.
    const bool copied = Copy() == worderror::Ok;
    if ((code = NewDocument("")) != worderror::Ok) return code;
    // Pastes only what this call copied. After a failed copy the clipboard may hold something
    // unrelated, so the new document is left empty instead.
    if (copied && (code = Paste()) != worderror::Ok) return code;
    return RunCommand49168(0);
}

// The output is written whatever the code, so a caller has to test the code first; ButtonCount
// does this and returns 0 on failure.
int16_t CVELT_WordBasic::CountToolbarButtons(int16_t context, const char* toolbar, int32_t* out) {
    InitWordCommandArgs(&args_, wordarg::Short);
    args_.AddStringArg(toolbar);
    args_.AddShortArg(context);
    const int16_t code = Send(wordcmd::CountToolbarButtons);
    *out = ResultShort();
    return code;
}

// Deleting a bookmark that is not there counts as success: the check answers Ok, exists is 0, and
// no delete command is sent.
int16_t CVELT_WordBasic::DeleteBookmark(const char* name) {
    int32_t exists = 0;
    const int16_t code = BookmarkExists(&exists, name);
    if (code != worderror::Ok || !exists) return code;
    return RunBookmarkCommand(name, field::Delete);
}

int16_t CVELT_WordBasic::AddToolbar(int16_t context, const char* name, int16_t value) {
    InitWordCommandArgs(&args_, wordarg::None);
    args_.AddStringArg(name);
    args_.AddShortArg(value);
    args_.AddShortArg(context);
    return SendWordCommand(&args_, wordcmd::AddToolbar, wordoptions::Registration);
}

int16_t CVELT_WordBasic::DeleteToolbar(int16_t context, const char* name) {
    InitWordCommandArgs(&args_, wordarg::None);
    args_.AddNamedShortArg(context, field::Context, wordarg::In);
    args_.AddNamedStringArg(name, field::Toolbar, wordarg::In, 0);
    args_.AddNamedShortArg(1, field::Delete, wordarg::In);
    return Send(323);
}

int16_t CVELT_WordBasic::DeleteSelection(int16_t value) {
    return RunWordCommandWithShort(this, 32897, value);
}

int16_t CVELT_WordBasic::Copy() {
    return RunWordCommand(this, wordcmd::Copy);
}

// Common body of find and replace. In the low eight bits, mask says which options are sent and
// values says whether each is on. With values 0x05 and mask 0x07 the first three fields go out as
// 1, 0, 1 and the other five are left out.
int16_t CVELT_WordBasic::RunFindOptions(uint16_t command, const char* text, const char* replacement,
                                        uint32_t values, uint32_t mask) {
    // Formatting left from an earlier search would narrow this one, so it is cleared unless the
    // format option is both named in mask and set in values. The clearing is a command of its own
    // and must be done before the block is filled for the search.
    if (!((values & kFormatOption) && (mask & kFormatOption))) {
        const int16_t code = ClearFindFormatting();
        if (code != worderror::Ok) return code;
    }
    InitWordCommandArgs(&args_, wordarg::None);
    args_.AddNamedStringArg(text, field::FindText, wordarg::In, 0);
    args_.AddNamedStringArg(replacement, field::Replacement, wordarg::In, 0);
    for (int bit = 0; bit < 8; ++bit)
        if (mask & (1u << bit))
            args_.AddNamedShortArg((values >> bit) & 1, field::kFindOptionFields[bit], wordarg::In);
    // Bits 8 to 10 apply to replacing only and act as switches: a field goes out as 1 when its bit
    // is set in both values and mask, and is otherwise left out, not sent as 0. Bit 8 maps to the
    // first entry of kReplaceOptionFields.
    if (command == wordcmd::Replace)
        for (int bit = 8; bit < 11; ++bit)
            if ((mask & values) & (1u << bit))
                args_.AddNamedShortArg(1, field::kReplaceOptionFields[bit - 8], wordarg::In);
    return Send(command);
}

int16_t CVELT_WordBasic::FindWithOptions(const char* text, uint32_t values, uint32_t mask,
                                         uint32_t) {
    return RunFindOptions(wordcmd::Find, text, "", values, mask);
}

int16_t CVELT_WordBasic::ClearFindFormatting() {
    return RunWordCommand(this, wordcmd::ClearFindFormatting);
}

// Reports on the most recent search, so it has to be asked before another search is run.
int16_t CVELT_WordBasic::WasFound(int32_t* out) {
    return QueryShort(wordcmd::WasFound, out, true);
}

int16_t CVELT_WordBasic::GoToBookmark(const char* name) {
    return RunWordCommandWithString(this, wordcmd::GoTo, name);
}

// Uses the same command as GoToBookmark but puts the text in the named Destination field, where
// GoToBookmark passes it by position.
int16_t CVELT_WordBasic::GoToDestination(const char* text) {
    InitWordCommandArgs(&args_, wordarg::None);
    args_.AddNamedStringArg(text, field::Destination, wordarg::In, 0);
    return Send(wordcmd::GoTo);
}

int16_t CVELT_WordBasic::Paste() {
    return RunWordCommand(this, wordcmd::Paste);
}

int16_t CVELT_WordBasic::ReplaceWithOptions(const char* text, const char* replacement,
                                            uint32_t values, uint32_t mask, uint32_t) {
    return RunFindOptions(wordcmd::Replace, text, replacement, values, mask);
}

int16_t CVELT_WordBasic::RunCommand237() {
    return RunWordCommand(this, 237);
}

int16_t CVELT_WordBasic::RunCommand49169(int16_t value) {
    return RunWordCommandWithShort(this, 49169, value);
}

// The output is written even after a failure, so the code must be checked first, as AddBookmark
// and DeleteBookmark do.
int16_t CVELT_WordBasic::BookmarkExists(int32_t* out, const char* name) {
    InitWordCommandArgs(&args_, wordarg::Short);
    args_.AddStringArg(name);
    const int16_t code = Send(wordcmd::BookmarkExists);
    *out = ResultShort() != 0 ? 1 : 0;
    return code;
}

int16_t CVELT_WordBasic::RunCommand32920() {
    return RunWordCommand(this, 32920);
}

int16_t CVELT_WordBasic::RunCommand32928(int16_t value) {
    return RunWordCommandWithShort(this, 32928, value);
}

int16_t CVELT_WordBasic::GetPathInfo(char* buffer, uint16_t size, int16_t item) {
    InitWordCommandArgs(&args_, wordarg::String, buffer, size);
    args_.AddShortArg(item);
    const int16_t code = Send(wordcmd::PathInfo);
    EndWithinBuffer(buffer, size);
    return code;
}

int16_t CVELT_WordBasic::NewDocument(const char* templatePath) {
    InitWordCommandArgs(&args_, wordarg::None);
    // A null or empty path leaves the template field out altogether, so no empty name is sent;
    // NewDocumentFromActive relies on this when it passes "".
    if (templatePath && templatePath[0] != 0)
        args_.AddNamedStringArg(templatePath, field::TemplatePath, wordarg::In, 0);
    return Send(wordcmd::NewDocument);
}

// Properties given as null or empty are left out of the command, so a caller can set either one
// alone.
int16_t CVELT_WordBasic::SetDocumentProperties(const char* first, const char* second, uint32_t) {
    InitWordCommandArgs(&args_, wordarg::None);
    if (first && first[0] != 0)
        args_.AddNamedStringArg(first, field::FirstProperty, wordarg::In, 0);
    if (second && second[0] != 0)
        args_.AddNamedStringArg(second, field::SecondProperty, wordarg::In, 0);
    args_.AddNamedShortArg(0, field::PropertiesPrompt, wordarg::In);
    return Send(86);
}

// Gives the one-based place of the first button whose command name matches without regard to ASCII
// case, or 0 when there is none. Ok with 0 means not found; an error code means the search could
// not be completed.
int16_t CVELT_WordBasic::FindToolbarButton(int16_t context, const char* toolbar,
                                           const char* commandName, int32_t* out) {
    *out = 0;
    int32_t count = 0;
    int16_t code = CountToolbarButtons(context, toolbar, &count);
    // A toolbar without buttons returns the Ok of the count, with the output still 0.
    if (code != worderror::Ok || count <= 0) return code;
    for (int32_t i = 1; i <= count; ++i) {
        char name[128] = {};
        InitWordCommandArgs(&args_, wordarg::String, name, sizeof name);
        args_.AddStringArg(toolbar);
        args_.AddShortArg(static_cast<int16_t>(i));
        args_.AddShortArg(context);
        // One button that cannot be read ends the search with its code, so a match further along
        // is not reported.
        if ((code = Send(wordcmd::ToolbarButtonCommand)) != worderror::Ok) return code;
        EndWithinBuffer(name, sizeof name);
        if (SameTextNoCase(name, commandName)) {
            *out = i;
            break;
        }
    }
    return code;
}

// Searches from a position for the next paragraph in the heading style of the given level. The
// output says only whether there was one; the match itself is the selection Word leaves behind.
// The commands build on each other: place the insertion point, clear old formatting, set the
// style, search, then ask for the outcome.
int16_t CVELT_WordBasic::FindHeading(int16_t level, int32_t position, int32_t* found) {
    *found = 0;
    // Start and end are equal, so the selection collapses to an insertion point and the search
    // begins there.
    int16_t code = SetSelRange(position, position);
    if (code == worderror::Ok) code = ClearFindFormatting();
    if (code != worderror::Ok) return code;
    const char* styleName = GetHeadingStyleName(language_);
    // A language without a known heading name is answered as not found, not as an error. The
    // insertion point has already been moved by then.
    if (!styleName) return worderror::Ok;
    char style[kMaxStyleText + 1] = {};
    // Level 2 gives "Heading 2" in English Word. The longest stem has 9 bytes and an int16_t
    // prints in at most 6, so with the blank and the zero the text needs at most 17 of the 32
    // bytes.
    std::snprintf(style, sizeof style, "%s %d", styleName, level);
    InitWordCommandArgs(&args_, wordarg::None);
    args_.AddNamedStringArg(style, field::Style, wordarg::In, 0);
    if ((code = Send(wordcmd::FindStyle)) != worderror::Ok) return code;
    // With an empty text and Format set to 1 the search goes by the style sent just before. The
    // find formatting must not be cleared between the two commands.
    InitWordCommandArgs(&args_, wordarg::None);
    args_.AddNamedStringArg("", field::FindText, wordarg::In, 0);
    args_.AddNamedShortArg(1, field::Format, wordarg::In);
    args_.AddNamedShortArg(0, field::Direction, wordarg::In);
    args_.AddNamedShortArg(0, field::Wrap, wordarg::In);
    if ((code = Send(wordcmd::Find)) != worderror::Ok) return code;
    // The find command gives no result of its own here, so success is read with a second command,
    // and a failure of that command is returned with the output still 0.
    InitWordCommandArgs(&args_, wordarg::Short);
    if ((code = Send(wordcmd::WasFound)) != worderror::Ok) return code;
    *found = ResultShort() != 0 ? 1 : 0;
    return worderror::Ok;
}

int16_t CVELT_WordBasic::FindText(const char* text, int16_t wholeWord, int16_t direction,
                                  uint32_t) {
    int16_t code = ClearFindFormatting();
    if (code != worderror::Ok) return code;
    InitWordCommandArgs(&args_, wordarg::None);
    args_.AddNamedStringArg(text, field::FindText, wordarg::In, 0);
    // A leading "<" marks the text as a wildcard pattern, where it stands for the beginning of a
    // word. Such a text is sent with Wildcards on, and the caller's wholeWord value is then not
    // sent at all.
    if (text && text[0] == '<')
        args_.AddNamedShortArg(1, field::Wildcards, wordarg::In);
    else
        args_.AddNamedShortArg(wholeWord, field::WholeWord, wordarg::In);
    args_.AddNamedShortArg(direction, field::Direction, wordarg::In);
    args_.AddNamedShortArg(1, field::Wrap, wordarg::In);
    return Send(wordcmd::Find);
}

// Goes through the toolbars by number, from 1 up to the count Word gives, and compares names
// without regard to ASCII case. The output stays 0 when a command fails, so 0 means absent only
// together with Ok.
int16_t CVELT_WordBasic::ToolbarExists(int16_t context, const char* name, int32_t* out) {
    *out = 0;
    InitWordCommandArgs(&args_, wordarg::Short);
    args_.AddShortArg(context);
    int16_t code = Send(wordcmd::CountToolbars);
    if (code != worderror::Ok) return code;
    // Copied out at once, because the loop starts the same block anew for each name and the count
    // would be lost.
    const int16_t count = ResultShort();
    for (int16_t i = 1; i <= count; ++i) {
        char text[128] = {};
        InitWordCommandArgs(&args_, wordarg::String, text, sizeof text);
        args_.AddShortArg(i);
        if ((code = Send(wordcmd::ToolbarName)) != worderror::Ok) return code;
        EndWithinBuffer(text, sizeof text);
        if (SameTextNoCase(text, name)) {
            *out = 1;
            break;
        }
    }
    return code;
}

// The handle comes back as a 32-bit long and is then widened to intptr_t. The local starts at 0,
// but the command's answer replaces it even on failure.
int16_t CVELT_WordBasic::GetWordWindow(intptr_t* out) {
    int32_t window = 0;
    const int16_t code = GetWordCommandLong(this, 33249, &window);
    *out = window;
    return code;
}

// A language Word names but the tables do not list gives 0 with Ok, so 0 alone is no sign of an
// error.
int16_t CVELT_WordBasic::GetSelectionLanguage(uint16_t* out) {
    *out = 0;
    char text[128] = {};
    const int16_t code = GetWordCommandString(this, wordcmd::SelectionLanguage, text, sizeof text);
    if (code == worderror::Ok) *out = GetLangIdOfLanguageName(text, 0);
    return code;
}

// The code packs two numbers in decimal: 103 is sent as 1 and 3. RemoveMenuItem takes the menu
// type from the same code with the same division by 100.
int16_t CVELT_WordBasic::GetMenuName(int16_t menuCode, char* buffer, uint16_t size) {
    InitWordCommandArgs(&args_, wordarg::String, buffer, size);
    args_.AddShortArg(static_cast<int16_t>(menuCode / 100));
    args_.AddShortArg(static_cast<int16_t>(menuCode % 100));
    const int16_t code = Send(wordcmd::MenuName);
    EndWithinBuffer(buffer, size);
    return code;
}

// Reads one field of a dialog command. The field goes out as an Out argument, so the answer comes
// back in the argument itself and the block asks for no result.
int16_t CVELT_WordBasic::GetDialogFieldValue(uint16_t command, uint16_t fieldNumber, int32_t* out) {
    *out = 0;
    InitWordCommandArgs(&args_, wordarg::None);
    args_.AddNamedShortArg(0, fieldNumber, wordarg::Out);
    const int16_t code = Send(command);
    // The block was started afresh and received a single argument, so that argument is at index 0.
    if (code == worderror::Ok) *out = args_.args[0].value.shortValue;
    return code;
}

int16_t CVELT_WordBasic::GetScreenUpdating(int32_t* out) {
    return QueryShort(33041, out, true);
}

int16_t CVELT_WordBasic::GetSelectionEnd(int32_t* out) {
    return GetWordCommandLong(this, wordcmd::GetSelectionEnd, out);
}

int16_t CVELT_WordBasic::GetSelectionStart(int32_t* out) {
    return GetWordCommandLong(this, wordcmd::GetSelectionStart, out);
}

int16_t CVELT_WordBasic::GetText(char* buffer, int32_t start, int32_t end, uint16_t size,
                                 uint32_t) {
    // Empties the text before the command, so a caller that ignores a failure does not read old
    // content. A null buffer or a size of 0 is left untouched.
    if (buffer && size > 0) buffer[0] = 0;
    InitWordCommandArgs(&args_, wordarg::String, buffer, size);
    args_.AddLongArg(start);
    args_.AddLongArg(end);
    const int16_t code = Send(33138);
    EndWithinBuffer(buffer, size);
    return code;
}

// Asks each view in turn whether it is on: 0 for normal, 1 for page. Any other view also gives 0.
// The indexes match those of SetViewByIndex.
int16_t CVELT_WordBasic::GetViewIndex(int32_t* out) {
    *out = 0;
    const uint16_t views[2] = {wordcmd::ViewNormal, wordcmd::ViewPage};
    for (int32_t i = 0; i < 2; ++i) {
        // The same command numbers switch the view when sent without a result, as SetViewByIndex
        // does; asking for a short turns them into questions, so this must stay Short.
        InitWordCommandArgs(&args_, wordarg::Short);
        const int16_t code = Send(views[i]);
        if (code != worderror::Ok) return code;
        if (ResultShort() != 0) {
            *out = i;
            break;
        }
    }
    return worderror::Ok;
}

int16_t CVELT_WordBasic::RunCommand32845(int16_t value) {
    return RunWordCommandWithShort(this, 32845, value);
}

int16_t CVELT_WordBasic::RunCommand742() {
    return RunWordCommand(this, 742);
}

int16_t CVELT_WordBasic::InsertText(const char* text, uint32_t) {
    return RunWordCommandWithString(this, wordcmd::InsertText, text);
}

int16_t CVELT_WordBasic::RunCommand32787() {
    return RunWordCommand(this, 32787);
}

// Inserts a run of blanks in one command. A count of 0 inserts an empty text, and a negative count
// is refused before it could become a huge size.
int16_t CVELT_WordBasic::InsertSpaces(int32_t count) {
    if (count < 0) return worderror::NotSupported;
    // A summary above the document keeps its positions only with the whole padding: a buffer
    // that cannot be had is a failure, not a success.
    char* spaces = static_cast<char*>(faultseam::Malloc(static_cast<size_t>(count) + 1));
    if (!spaces) return worderror::NoStringMemory;
    std::memset(spaces, ' ', static_cast<size_t>(count));
    spaces[count] = 0;
    const int16_t code = InsertText(spaces, 0);
    // Freed after InsertText has returned, because the command's block was given this text; the
    // release also happens when the insertion failed.
    std::free(spaces);
    return code;
}

// Answers 1 when position is the start of a paragraph, or when the next paragraph starts beyond
// limit or cannot be reached. For a paragraph from 10 to 20 with limit 50, position 10 gives 1 and
// position 15 gives 0. The selection is moved on the way and not put back.
int16_t CVELT_WordBasic::IsWithinParagraph(int32_t* out, int32_t position, int32_t limit) {
    *out = 0;
    int32_t end = 0;
    int16_t code = SetSelRange(position, position);
    if (code == worderror::Ok) code = MoveParagraphDown(1, 0);
    if (code == worderror::Ok) code = GetSelectionStart(&end);
    if (code != worderror::Ok) return code;
    // After the step down, end is the start of the next paragraph. If it equals position, the
    // insertion point did not move; if it lies beyond limit, as 20 does with limit 15, no further
    // check is needed.
    if (end == position || end > limit) {
        *out = 1;
        return worderror::Ok;
    }
    code = MoveParagraphUp(1, 0);
    if (code == worderror::Ok) code = GetSelectionStart(&end);
    // From the next paragraph's start, one step up returns to the start of the paragraph that
    // holds position. From 20 it comes back to 10, which equals position only if position was
    // itself that start.
    if (code != worderror::Ok) return code;
    *out = end == position ? 1 : 0;
    return worderror::Ok;
}

int16_t CVELT_WordBasic::RunCommand49161() {
    return RunWordCommand(this, 49161);
}
int16_t CVELT_WordBasic::RunCommand49160() {
    return RunWordCommand(this, 49160);
}

int16_t CVELT_WordBasic::QueryCommand33106(int32_t* out) {
    return QueryShort(33106, out, true);
}

int16_t CVELT_WordBasic::RunNamedCommand586(int16_t context, const char* name) {
    InitWordCommandArgs(&args_, wordarg::None);
    args_.AddNamedStringArg(name, field::Name, wordarg::In, 0);
    args_.AddNamedShortArg(context, field::Context, wordarg::In);
    return Send(586);
}

int16_t CVELT_WordBasic::MoveParagraphDown(int16_t count, int16_t mode) {
    InitWordCommandArgs(&args_, wordarg::None);
    args_.AddShortArg(count);
    args_.AddShortArg(mode);
    return Send(wordcmd::ParagraphDown);
}

int16_t CVELT_WordBasic::MoveParagraphUp(int16_t count, int16_t mode) {
    InitWordCommandArgs(&args_, wordarg::None);
    args_.AddShortArg(count);
    args_.AddShortArg(mode);
    return Send(wordcmd::ParagraphUp);
}

int16_t CVELT_WordBasic::SetStatusText(const char* text) {
    return RunWordCommandWithString(this, 33194, text);
}

// Removes the item with the given text from a menu. It works in stages on the one block: menu
// name, item count, item text, the item's macro, then the removal. Anything still needed later is
// kept in locals, since each stage overwrites the block.
int16_t CVELT_WordBasic::RemoveMenuItem(int16_t context, int16_t menuCode, const char* item) {
    char menu[64] = {};
    // A menu without a name is asked for as it is; Word answers the item count 0 for it.
    (void)GetMenuName(menuCode, menu, sizeof menu);
    const int16_t menuType = static_cast<int16_t>(menuCode / 100);
    InitWordCommandArgs(&args_, wordarg::Short);
    args_.AddStringArg(menu);
    args_.AddShortArg(menuType);
    // If the items cannot be counted there is nothing to remove, and this too is answered with Ok.
    if (Send(wordcmd::CountMenuItems) != worderror::Ok) return worderror::Ok;
    int16_t found = 0;
    // Counts down from the last item, so among items with equal text the last one is chosen. Item
    // numbers start at 1, which leaves 0 free to mean not found. The count is read once, before
    // the body starts the block anew.
    for (int16_t i = ResultShort(); i >= 1 && found == 0; --i) {
        char text[64] = {};
        InitWordCommandArgs(&args_, wordarg::String, text, sizeof text);
        args_.AddStringArg(menu);
        args_.AddShortArg(menuType);
        args_.AddShortArg(i);
        // An item whose text cannot be read is passed over and the search goes on, unlike
        // FindToolbarButton, which stops at such a failure.
        if (Send(wordcmd::MenuItemText) != worderror::Ok) continue;
        EndWithinBuffer(text, sizeof text);
        if (SameTextNoCase(text, item)) found = i;
    }
    if (found == 0) return worderror::Ok;
    char macro[64] = {};
    InitWordCommandArgs(&args_, wordarg::String, macro, sizeof macro);
    args_.AddStringArg(menu);
    args_.AddShortArg(menuType);
    args_.AddShortArg(found);
    // The removal names the item by its macro; without one Word finds none, which changes nothing.
    (void)Send(wordcmd::MenuItemMacro);
    EndWithinBuffer(macro, sizeof macro);
    InitWordCommandArgs(&args_, wordarg::None);
    args_.AddNamedShortArg(menuType, field::MenuType, wordarg::In);
    args_.AddNamedShortArg(1, field::Remove, wordarg::In);
    args_.AddNamedShortArg(context, field::Context, wordarg::In);
    args_.AddNamedStringArg(macro, field::Name, wordarg::In, 0);
    args_.AddNamedStringArg(menu, field::MenuName, wordarg::In, 0);
    // The operation answers 0 whatever Word did: a menu item left in place is harmless.
    (void)Send(wordcmd::ToolsMacro);
    return worderror::Ok;
}

int16_t CVELT_WordBasic::RunCommand24() {
    return RunWordCommand(this, 24);
}

// The same command 33041 that GetScreenUpdating sends as a question; here it carries a value and
// asks for no result.
int16_t CVELT_WordBasic::SetScreenUpdating(int16_t value) {
    return RunWordCommandWithShort(this, 33041, value);
}

int16_t CVELT_WordBasic::RunCommand33047() {
    return RunWordCommand(this, 33047);
}
int16_t CVELT_WordBasic::RunCommand33046() {
    return RunWordCommand(this, 33046);
}

int16_t CVELT_WordBasic::GetCommandString32789(char* buffer, uint16_t size, uint32_t) {
    return QueryString(32789, buffer, size);
}

int16_t CVELT_WordBasic::RunCommand32804(int16_t value) {
    return RunWordCommandWithShort(this, 32804, value);
}

// Sets a single named field of any command, the writing counterpart of GetDialogFieldValue.
int16_t CVELT_WordBasic::RunCommandWithField(uint16_t command, uint16_t fieldNumber,
                                             int16_t value) {
    InitWordCommandArgs(&args_, wordarg::None);
    args_.AddNamedShortArg(value, fieldNumber, wordarg::In);
    return Send(command);
}

// Positions are sent as 32-bit values, since a long document goes past the range of a short. Equal
// values give an insertion point, which FindHeading and IsWithinParagraph use.
int16_t CVELT_WordBasic::SetSelRange(int32_t start, int32_t end) {
    InitWordCommandArgs(&args_, wordarg::None);
    args_.AddLongArg(start);
    args_.AddLongArg(end);
    return Send(wordcmd::SetSelRange);
}

int16_t CVELT_WordBasic::CopyBookmark(const char* source, const char* target) {
    InitWordCommandArgs(&args_, wordarg::None);
    args_.AddStringArg(source);
    args_.AddStringArg(target);
    return Send(32793);
}

// Index 0 selects normal view and 1 page view, as GetViewIndex reports them. A higher index is
// accepted and changes nothing.
int16_t CVELT_WordBasic::SetViewByIndex(int16_t index) {
    if (index > 1) return worderror::Ok;
    return RunWordCommand(this, index == 0 ? wordcmd::ViewNormal : wordcmd::ViewPage);
}

int16_t CVELT_WordBasic::RunCommand49168(int16_t value) {
    return RunWordCommandWithShort(this, wordcmd::MoveToDocumentStart, value);
}

int16_t CVELT_WordBasic::RunCommand139() {
    return RunWordCommand(this, 139);
}

// Reads the command name of one button, numbered from 1 as in FindToolbarButton. The buffer is
// emptied first, so a failure leaves no old text in it.
int16_t CVELT_WordBasic::GetToolbarButtonCommand(int16_t context, const char* toolbar,
                                                 int16_t number, char* buffer, uint16_t size) {
    if (buffer && size > 0) buffer[0] = 0;
    InitWordCommandArgs(&args_, wordarg::String, buffer, size);
    args_.AddStringArg(toolbar);
    args_.AddShortArg(number);
    args_.AddShortArg(context);
    const int16_t code = Send(wordcmd::ToolbarButtonCommand);
    EndWithinBuffer(buffer, size);
    return code;
}

int16_t CVELT_WordBasic::RunNamedCommand503(const char* name, int16_t value) {
    InitWordCommandArgs(&args_, wordarg::None);
    args_.AddNamedStringArg(name, field::MarkerName, wordarg::In, 0);
    args_.AddNamedShortArg(value, field::MarkerValue, wordarg::In);
    return Send(503);
}

int16_t CVELT_WordBasic::RunNamedCommand521(const char* name) {
    InitWordCommandArgs(&args_, wordarg::None);
    args_.AddNamedStringArg(name, field::MarkerName, wordarg::In, 0);
    return Send(521);
}

int16_t CVELT_WordBasic::IsEscapePressed(int32_t* out) {
    *out = 0;
    constexpr uintptr_t kEscape = 0x1B;
    uintptr_t key = 0;
    // The output is 1 only when a keyboard message was there and its key was Escape; no message
    // and any other key both leave it 0. Word is not asked, so the result is Ok in every case.
    if (wordplatform::TakeKeyboardMessage(&key)) *out = key == kEscape ? 1 : 0;
    return worderror::Ok;
}

int16_t CVELT_WordBasic::RunCommand33007(int16_t value) {
    return RunWordCommandWithShort(this, 33007, value);
}

int16_t CVELT_WordBasic::GetWindowName(char* buffer, uint16_t size) {
    return QueryString(32827, buffer, size);
}

int16_t CVELT_WordBasic::RunCommand49154(int16_t first, int16_t second) {
    InitWordCommandArgs(&args_, wordarg::None);
    args_.AddShortArg(first);
    args_.AddShortArg(second);
    return Send(49154);
}

int16_t CVELT_WordBasic::RunCommand49155(int16_t first, int16_t second) {
    InitWordCommandArgs(&args_, wordarg::None);
    args_.AddShortArg(first);
    args_.AddShortArg(second);
    return Send(49155);
}

// Creates the object and asks Word at once for its language and version, so the getters have their
// values before the caller sees the object. On lack of memory the output stays null.
tagVELTErrorCode CreateWordBasic(CVELT_IUnknown* outer, CVELT_IWordBasic** out) {
    *out = nullptr;
    auto* object = new (std::nothrow) VeltObject<CVELT_WordBasic>(outer);
    if (!object) return VELT_E_OUT_OF_MEMORY;
    // Outside Word, or with a Word that does not say, the object stays without language and
    // version; its commands then answer for themselves.
    (void)object->ReadWordInfo();
    *out = object;
    return VELT_OK;
}
