// A Word stand-in of our own for the Word layer's tests and the add-ins built on it: a small
// document model behind a command dispatcher of Word's shape and behind a host's 62-entry callback
// table. It models the effects the add-ins rely on (texts and positions, selection, paragraphs and
// heading styles, bookmarks, find, views, status and window texts, markers, summary fields, macros,
// menus and toolbars) and nothing beyond them. Every call is logged raw, every record is checked
// against its flags, and a command can be made to fail on its n-th call.
//
// A test program that plays Word exports `wdCommandDispatch` itself (a .def under Win64, a
// visible symbol natively) and forwards it to `wordstand::Dispatch`, which serves the stand made
// current with `WordStand::Scope`.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "word/layer/api/wordcommand.h"

namespace wordstand {

struct Call;

// Answers of the stand's own, which no Word command gives.
inline constexpr int16_t kUnknownCommand = 7001; // a command the stand does not know
inline constexpr int16_t kBadRecord = 7002;      // a record whose flags and contents disagree
inline constexpr int16_t kBadOptions = 7003;     // options other than 0, 2 and 0x8002
inline constexpr int16_t kNoStand = 7004;        // no stand is current
inline constexpr int16_t kProtected = 5003;      // 503 on a protected document
inline constexpr int16_t kNotInTable = 509;      // 139 outside a table
inline constexpr int16_t kNoBookmark = 5101;     // 122 or 32793 with an unknown bookmark
inline constexpr int16_t kNoWindow = 5102;       // 32866 with an unknown window name
inline constexpr int16_t kBeyondEnd = 512;       // 33137 with a position beyond the end
inline constexpr int16_t kNoButton = 5103;       // 33140 with no such toolbar or button

// One record as Word received it.
struct LoggedArg {
    uint16_t flags = 0;
    uint16_t field = 0;
    uint16_t bufferSize = 0;
    uint64_t reserved = 0;
    uint16_t padding = 0;
    int64_t value = 0; // the 16- or 32-bit integer by type
    double doubleValue = 0;
    std::string text;    // a string of an 8-bit call, as its bytes
    std::u16string wide; // a string of a UTF-16 call
    bool hasText = false;

    uint16_t Type() const { return flags & wordarg::TypeMask; }
    uint16_t Direction() const { return (flags & wordarg::DirectionMask) >> 5; }
};

struct LoggedCall {
    uint16_t command = 0;
    uint16_t options = 0;
    int16_t count = 0;
    bool hasResult = false;
    uint16_t resultFlags = 0;
    uint16_t resultBufferSize = 0;
    std::vector<LoggedArg> args;
    int16_t code = 0;
};

// One call of a host callback table entry.
struct HostCall {
    int entry = 0;
    std::vector<std::u16string> texts; // each text as received, up to its terminator
    std::vector<int32_t> lengths;      // the lengths passed with them
    std::vector<int64_t> values;       // the integers, in order
};

struct Range {
    int32_t start = 0;
    int32_t end = 0;
};

struct Document {
    std::u16string text = u"\r"; // paragraphs end with "\r"; the last mark cannot be deleted
    std::vector<int16_t> highlight;
    std::vector<int16_t> colour;
    std::vector<bool> hidden;
    std::vector<bool> object; // an embedded object's character reads as nothing in 33138
    std::map<int32_t, std::u16string> styles; // paragraph start -> style name
    std::vector<Range> tables;
    std::map<std::u16string, Range> bookmarks;
    Range selection;
    std::u16string path; // empty: never saved
    std::u16string windowName = u"Document1";
    bool protectedDoc = false;
    std::vector<std::u16string> markers;
    std::u16string summaryTitle;   // field 98
    std::u16string summarySubject; // field 101
    // Language names by the start of the character range they cover (to the next start); 32894
    // answers the one at the selection's start, the stand's selectionLanguage outside them.
    std::map<int32_t, std::u16string> languages;

    // Keeps the per-character vectors as long as the text.
    void Normalise();
    int32_t Length() const { return static_cast<int32_t>(text.size()); }
    int32_t ParagraphStart(int32_t position) const;
    int32_t NextParagraphStart(int32_t position) const;
};

struct MenuItem {
    std::u16string text;
    std::u16string macro;
};

struct Toolbar {
    std::u16string name;
    std::vector<std::u16string> buttons; // each button's command name
};

// A scripted answer that takes the place of the model for one command.
struct Answer {
    int16_t code = 0;
    int32_t result = 0;                  // the 16- or 32-bit result
    std::optional<std::u16string> text;  // the string result
    std::map<uint16_t, int16_t> outputs; // named output fields and the values written back
};

class WordStand {
public:
    WordStand();

    // Makes a stand current for the program's exported dispatcher and the callback table.
    class Scope {
    public:
        explicit Scope(WordStand& stand);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        WordStand* previous_;
    };

    int16_t Dispatch(intptr_t command, intptr_t options, intptr_t count, WordCommandArg* args,
                     WordCommandArg* result);

    // The model.
    std::vector<Document> documents{Document{}};
    size_t active = 0;
    Document& Doc() { return documents[active]; }
    void SetText(const std::u16string& text); // the active document's text (ends with "\r")
    std::u16string versionText = u"8.0";
    std::u16string languageName = u"English (US)";
    std::u16string selectionLanguage = u"English (US)";
    uint32_t codePage = 1251; // of the strings of 8-bit calls
    bool screenUpdating = true;
    int16_t view = 0;
    std::u16string statusText;
    bool macroWindow = false;
    int16_t longWork = 0;
    int32_t wordWindow = 0x1234;
    std::u16string commandString;
    std::vector<std::pair<int16_t, std::u16string>> macros; // context, name
    std::vector<std::u16string> macroDescriptions;
    std::map<std::pair<int16_t, int16_t>, std::u16string> menuNames; // (type, index) -> name
    std::map<std::u16string, std::vector<MenuItem>> menus;
    std::vector<Toolbar> toolbars;
    std::vector<uint16_t> pastedImages; // 33169 calls: the position given
    std::map<std::pair<uint16_t, uint16_t>, int16_t> dialogFields; // (command, field) -> value
    // Word's find: the style of 115, the conditions of the last 112 (which 24 repeats), and
    // whether it found.
    std::u16string findStyle;
    bool findFound = false;
    struct FindSpec {
        std::u16string text;
        bool wildcards = false;
        bool wholeWords = false;
        bool matchCase = false;
        bool up = false;
        bool format = false;
        bool wrap = false;
    };
    std::optional<FindSpec> lastFind;
    // Extend mode of 32920 and the unit it has grown the selection to (0 none, 1 word, 2 sentence).
    bool extendMode = false;
    int extendUnit = 0;
    std::u16string clipboard;

    // Faults and answers.
    void FailCall(uint16_t command, int nth, int16_t code); // nth 0: every call
    void Script(uint16_t command, Answer answer);
    // Strings results fill the whole buffer Word was told, without a terminator.
    bool unterminatedResults = false;
    // Writes string results itself (the fuzz target): the record and the area Word may fill.
    std::function<void(WordCommandArg* result, bool wide)> resultWriter;
    // Called with each command before the model runs it (a test that looks at the system then).
    std::function<void(uint16_t command)> onCommand;
    // Posts a key to the thread's queue after this many more calls (Win32; 0 never).
    int postKeyAfter = 0;
    uintptr_t postedKey = 0x1B;

    std::vector<LoggedCall> log;
    std::vector<HostCall> hostLog;
    // The callback table over this model (entries 0 to 68; 62 to 68 are the caller's own).
    const addin::Entry* HostTable() const;
    // Entries the table leaves null (an operation the host does not serve).
    void WithoutEntry(int entry);
    std::u16string hostLanguage = u"1049"; // entry 2 item 16 answers the identifier in decimal

    // The last logged call of a command, or none.
    const LoggedCall* Last(uint16_t command) const;
    int Calls(uint16_t command) const;

    // For the callback entries.
    static WordStand* Current();
    void LogHost(HostCall call);

private:
    struct Fault {
        int nth;
        int16_t code;
    };
    std::map<uint16_t, std::vector<Fault>> faults_;
    std::map<uint16_t, Answer> scripts_;
    std::map<uint16_t, int> callCounts_;
    addin::Entry table_[addin::kMaxHostCount + 2];
    std::vector<int> withoutEntries_;

    friend struct Call;
    int16_t Run(const Call& call);
};

// What the program's exported `wdCommandDispatch` forwards to.
int16_t Dispatch(intptr_t command, intptr_t options, intptr_t count, WordCommandArg* args,
                 WordCommandArg* result);

// Posts a keyboard message to the calling thread's queue (Win32; natively nothing).
void PostKey(uintptr_t key);

// Word's find over a text, for hosts of other kinds that the tests play: the first match from
// `from` on (upwards: the last one that begins before it), with '<', '>', "[...]" and '*' when
// wildcards are on, letters folded unless matchCase; none when there is none.
std::optional<std::pair<size_t, size_t>> FindInText(const std::u16string& text, size_t from,
                                                    const std::u16string& pattern, bool wildcards,
                                                    bool matchCase, bool up);

// UTF-16 and the 8-bit text of a code page, for tests that compare what was sent.
std::u16string FromBytes(const std::string& bytes, uint32_t codePage);
std::string ToBytes(const std::u16string& text, uint32_t codePage);

} // namespace wordstand
