// Running one Word command: the binding of Word's dispatcher, cached for the process, and the
// block in which a caller collects the command's argument records and its result record.
//
// A block holds at most 34 arguments. The 35th is refused and remembered: the command is then not
// sent and answers 5005, so that a wrong caller neither writes past the records nor sends a
// command short of an argument.
#pragma once

#include <cstdint>

#include "word/layer/api/wordcommand.h"

inline constexpr int kWordCommandMaxArgs = 34;

// Word command numbers the layer sends itself.
namespace wordcmd {
inline constexpr uint16_t AddMacroCommand = 33142;
} // namespace wordcmd

struct WordCommandArgs {
    int16_t count;
    WordCommandArg result;
    WordCommandArg args[kWordCommandMaxArgs];
    // An argument past the last record was refused since the block was last initialised.
    bool overflowed;

    void AddShortArg(int16_t value);
    void AddLongArg(int32_t value);
    // The text is not copied: it must live until the command has been sent.
    void AddStringArg(const char* text);
    void AddNamedShortArg(int16_t value, uint16_t field, uint16_t direction);
    void AddNamedStringArg(const char* text, uint16_t field, uint16_t direction,
                           uint16_t bufferSize);
    // The next record, cleared, with the count grown; none (and the block marked) when all 34 are
    // in use.
    WordCommandArg* Append();
};

// Zero-fills the block; the result record wants `resultType`, and a string result goes into
// `buffer` of `size` characters.
void InitWordCommandArgs(WordCommandArgs* block, uint16_t resultType, void* buffer = nullptr,
                         uint16_t size = 0);

// One call of Word's dispatcher: its code, or 5003 when the program exports none (looked for
// again at the next call). `result` may be none.
[[nodiscard]] int16_t CallWordCommandDispatch(uint16_t command, uint16_t options, int16_t count,
                                              WordCommandArg* args, WordCommandArg* result);

// Sends the block's command: the result record only when the block wants a result; 5005 without a
// call when an argument was refused.
[[nodiscard]] int16_t SendWordCommand(WordCommandArgs* block, uint16_t command, uint16_t options);

// Registers a macro command in Word (33142, options 0) in a block of its own: context, name and,
// when given, the description.
[[nodiscard]] int16_t AddWordMacroCommand(int16_t context, const char* name,
                                          const char* description);

// A string result Word wrote into a caller's buffer, ended within it: at most size - 1
// characters, whatever Word wrote.
void EndWithinBuffer(char* buffer, uint16_t size);

// Lookups of the dispatcher so far (each call finds it again until one succeeds).
uint32_t WordDispatchLookups();
