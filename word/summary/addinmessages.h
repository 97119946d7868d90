// The add-in's failure messages (code page 1251): one text for an add-in error and a Word error,
// the Word error deciding whenever it is not 0. Portable; the box that shows them is the add-in
// library's (dll/).
#pragma once

#include <cstdint>
#include <string>

namespace summarymessages {

// The add-in errors that have a text of their own.
inline constexpr int32_t kProgramError = 2;
inline constexpr int32_t kNoMemory = 6;
inline constexpr int32_t kMainDictionaryBroken = 7;
inline constexpr int32_t kUserDictionaryBroken = 8;
inline constexpr int32_t kMainDictionaryMissing = 11;
// The Word errors of the add-in's own checks.
inline constexpr int16_t kDocumentProtected = 10000;
inline constexpr int16_t kMacroWindowActive = 10001;
inline constexpr int16_t kInSummaryMode = 10002;
inline constexpr int16_t kTooManyDocuments = 10003;
inline constexpr int16_t kInterrupted = 10004;

// The most a message holds, its terminator included: a longer path is cut at this size.
inline constexpr size_t kMessageSize = 360;

// "ВЕЛТ Аннотация", the caption of every box.
extern const char kCaption[];

// Which dictionary path the text names (the caller reads only that one).
enum class PathNeeded { None, MainDictionary, UserDictionary };
PathNeeded PathForError(int32_t addInError, int16_t wordError);

// The message; empty when both errors are 0 (nothing to report). `path` is the one PathForError
// asked for, empty when it could not be read.
std::string SummaryErrorText(int32_t addInError, int16_t wordError, const std::string& path);

} // namespace summarymessages
