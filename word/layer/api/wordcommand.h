// What a program that plays Word, or a host that serves Word operations, shares with the Word
// layer: the 24-byte argument record of Word's command dispatcher, the dispatcher's signature, the
// Word errors the layer adds and the entry types of a host's callback table. Nothing here links
// anything; the layer, the stand-in and the test programs include it alike.
#pragma once

#include <cstddef>
#include <cstdint>

// One argument or result record of a Word command, little-endian, shared with Word:
//
//   offset width field
//   0      8     value: type 1 int16 in bytes 0-1, type 2 int32 in 0-3, type 3 double, type 4 a
//                pointer to a terminated string (UTF-16 when the options carry 0x8000)
//   8      8     reserved, zero
//   16     2     buffer size in characters (a string Word fills), else 0
//   18     2     flags: bits 0-3 type, bits 5-6 direction (1 input, 2 output), all else zero
//   20     2     dialog field (0 for a positional argument)
//   22     2     padding, zero
struct WordCommandArg {
    union {
        int16_t shortValue;
        int32_t longValue;
        double doubleValue;
        void* pointer;
        uint8_t bytes[8];
    } value;
    uint64_t reserved;
    uint16_t bufferSize;
    uint16_t flags;
    uint16_t field;
    uint16_t padding;
};
static_assert(sizeof(WordCommandArg) == 24);
static_assert(offsetof(WordCommandArg, value) == 0);
static_assert(offsetof(WordCommandArg, reserved) == 8);
static_assert(offsetof(WordCommandArg, bufferSize) == 16);
static_assert(offsetof(WordCommandArg, flags) == 18);
static_assert(offsetof(WordCommandArg, field) == 20);
static_assert(offsetof(WordCommandArg, padding) == 22);

namespace wordarg {
// Record types (bits 0-3 of the flags).
inline constexpr uint16_t None = 0;
inline constexpr uint16_t Short = 1;
inline constexpr uint16_t Long = 2;
inline constexpr uint16_t Double = 3;
inline constexpr uint16_t String = 4;
inline constexpr uint16_t TypeMask = 0x000F;
// Directions of a named argument (bits 5-6 together).
inline constexpr uint16_t DirectionShift = 5;
inline constexpr uint16_t DirectionMask = 0x0060;
inline constexpr uint16_t In = 1;
inline constexpr uint16_t Out = 2;
inline constexpr uint16_t InFlag = In << DirectionShift;
inline constexpr uint16_t OutFlag = Out << DirectionShift;

constexpr uint16_t TypeOf(const WordCommandArg& arg) {
    return arg.flags & TypeMask;
}
constexpr uint16_t DirectionOf(const WordCommandArg& arg) {
    return (arg.flags & DirectionMask) >> DirectionShift;
}
} // namespace wordarg

namespace wordoptions {
inline constexpr uint16_t Registration = 0; // 33140 to 33142 with 8-bit strings
inline constexpr uint16_t Standard = 2;
inline constexpr uint16_t WideStrings = 0x8000;
inline constexpr uint16_t Wide = WideStrings | Standard; // 0x8002
} // namespace wordoptions

// Word errors: the signed 16-bit answer of every Word operation, 0 for success; the layer adds
// these three to Word's own.
namespace worderror {
inline constexpr int16_t Ok = 0;
inline constexpr int16_t NoDispatcher = 5003;   // the hosting program exports no dispatcher
inline constexpr int16_t NotSupported = 5005;   // an operation or argument the layer refuses
inline constexpr int16_t NoStringMemory = 5014; // no room for a string of a command
} // namespace worderror

// The dispatcher Word exports from its executable as "wdCommandDispatch". Command, options and
// count travel as signed 16-bit values widened to the register width.
using WordCommandDispatchFn = int16_t (*)(intptr_t command, intptr_t options, intptr_t count,
                                          WordCommandArg* args, WordCommandArg* result);
inline constexpr const char* kWordCommandDispatchName = "wdCommandDispatch";

// The host callback table a host add-in hands over: 62 plain functions, entries 0 to 61. Texts are
// terminated UTF-16 followed by their length in units; the return values are ignored.
namespace addin {
inline constexpr int kEntryCount = 62;
inline constexpr int kMaxHostCount = 67; // a larger or negative count sets no entry
inline constexpr int kTextRoom = 1024;   // UTF-16 buffer of every text passed or received

using Entry = void (*)();
using Text = void (*)(const char16_t* text, int32_t length);
using TwoTexts = void (*)(const char16_t* first, int32_t firstLength, const char16_t* second,
                          int32_t secondLength);
using Value = void (*)(int32_t value);
using ShortValue = void (*)(int16_t value);
using TwoValues = void (*)(int32_t first, int32_t second);
using NoArgs = void (*)();
using OutValue = void (*)(int32_t* out);
using OutShort = void (*)(int16_t* out);
using OutWindow = void (*)(void** window);
using OutAndTwoTexts = void (*)(int32_t* out, const char16_t* first, int32_t firstLength,
                                const char16_t* second, int32_t secondLength);
using TextAndOut = void (*)(const char16_t* text, int32_t length, int32_t* out);
using AppInfo = void (*)(char16_t* buffer, int32_t item);
using PathInfo = void (*)(char16_t* buffer, int16_t size, int32_t item);
using FindOptions = void (*)(const char16_t* text, int32_t length, int16_t mask);
using ReplaceOptions = void (*)(const char16_t* text, int32_t length, const char16_t* replacement,
                                int32_t replacementLength, int16_t mask, int16_t values);
using HeadingSearch = void (*)(int32_t position, int16_t level, int32_t* out);
using TextSearch = void (*)(const char16_t* text, int32_t length, int32_t wholeWord,
                            int32_t direction);
using RangeText = void (*)(char16_t* buffer, int32_t room, int32_t start, int32_t end);
using BufferText = void (*)(char16_t* buffer, int32_t room);
using WindowName = void (*)(char16_t* buffer);

// The entries the operations call.
enum Slot : int {
    ActivateWindow = 1,
    GetAppInfo = 2,
    QueryCommand33245 = 5,
    QueryCommand33244 = 6,
    SetHighlightColour = 7,
    SetTextColour = 8,
    RunCommand49152 = 9,
    RunCommand49153 = 10,
    QueryCommand32791 = 11,
    DeleteBookmark = 13,
    DeleteSelection = 14,
    Copy = 15,
    FindWithOptions = 16,
    WasFound = 18,
    GoToBookmark = 19,
    GoToDestination = 20,
    Paste = 21,
    ReplaceWithOptions = 22,
    RunCommand237 = 23,
    RunCommand49169 = 24,
    BookmarkExists = 25,
    GetPathInfo = 26,
    RunCommand32928 = 27,
    NewDocument = 28,
    SetDocumentProperties = 29,
    FindHeading = 30,
    FindText = 31,
    GetWordWindow = 32,
    GetScreenUpdating = 33,
    GetSelectionStart = 34,
    GetSelectionEnd = 35,
    GetText = 36,
    GetViewIndex = 37,
    RunCommand32845 = 38,
    MoveParagraphDown = 43,
    MoveParagraphUp = 44,
    SetStatusText = 45,
    SetScreenUpdating = 48,
    RunCommand33047 = 49,
    RunCommand33046 = 50,
    GetCommandString32789 = 51,
    RunCommand32804 = 52,
    SetSelRange = 53,
    CopyBookmark = 54,
    RunCommand49168 = 55,
    SetViewByIndex = 56,
    RunCommand139 = 57,
    RunNamedCommand503 = 58,
    RunNamedCommand521 = 59,
    RunCommand33007 = 60,
    GetWindowName = 61,
};
} // namespace addin

// The table as a host passes it: at least kMaxHostCount + 2 entries are readable.
using AddInCallbackTable = addin::Entry[addin::kEntryCount];
