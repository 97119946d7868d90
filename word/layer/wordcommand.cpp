// Word's dispatcher and the argument block of a command.
#include "word/layer/wordcommand.h"

#include <atomic>
#include <cstring>

#include "word/layer/platform.h"

namespace {

// Set on the first successful lookup and kept for the life of the library; written without a
// lock since every writer stores the same value.
std::atomic<WordCommandDispatchFn> g_dispatch{nullptr};
// Counts attempts, not successes: threads that find g_dispatch empty at the same moment each add
// one, so the count can pass 1 although the first lookup succeeded.
std::atomic<uint32_t> g_lookups{0};

// Word reads every string record it is given: a caller's missing text goes as an empty one, never
// as a null pointer.
char* TextOrEmpty(const char* text) {
    // Not const because the record's pointer is not, yet a single byte shared by all callers: it
    // suits only records that Word reads.
    static char empty[1] = {0};
    return text ? const_cast<char*>(text) : empty;
}

} // namespace

WordCommandArg* WordCommandArgs::Append() {
    // Records 0 to 33 are given out; at 34 the call is refused and count stays as it is. The count
    // is a public signed field, hence the test below zero as well.
    if (count < 0 || count >= kWordCommandMaxArgs) {
        overflowed = true;
        return nullptr;
    }
    WordCommandArg* arg = &args[count++];
    // The adders set only the fields they need; clearing keeps remains of an earlier command out
    // of the others.
    std::memset(arg, 0, sizeof *arg);
    return arg;
}

void WordCommandArgs::AddShortArg(int16_t value) {
    if (WordCommandArg* arg = Append()) {
        arg->value.shortValue = value;
        arg->flags = wordarg::Short;
    }
}

void WordCommandArgs::AddLongArg(int32_t value) {
    if (WordCommandArg* arg = Append()) {
        arg->value.longValue = value;
        arg->flags = wordarg::Long;
    }
}

void WordCommandArgs::AddStringArg(const char* text) {
    if (WordCommandArg* arg = Append()) {
        arg->value.pointer = TextOrEmpty(text);
        arg->flags = wordarg::String;
    }
}

void WordCommandArgs::AddNamedShortArg(int16_t value, uint16_t field, uint16_t direction) {
    if (WordCommandArg* arg = Append()) {
        arg->value.shortValue = value;
        // Two bits are kept so that a direction cannot spill into neighbouring flags once shifted:
        // 5 would go as 1.
        arg->flags = wordarg::Short | ((direction & 3) << wordarg::DirectionShift);
        arg->field = field;
    }
}

void WordCommandArgs::AddNamedStringArg(const char* text, uint16_t field, uint16_t direction,
                                        uint16_t bufferSize) {
    if (WordCommandArg* arg = Append()) {
        arg->value.pointer = TextOrEmpty(text);
        arg->flags = wordarg::String | ((direction & 3) << wordarg::DirectionShift);
        arg->field = field;
        arg->bufferSize = bufferSize;
    }
}

void InitWordCommandArgs(WordCommandArgs* block, uint16_t resultType, void* buffer, uint16_t size) {
    // Resets count and overflowed too, so this must come before the first argument is added;
    // otherwise a reused block still carries its old ones.
    std::memset(block, 0, sizeof *block);
    block->result.flags = resultType & wordarg::TypeMask;
    if (block->result.flags == wordarg::String) {
        block->result.value.pointer = buffer;
        block->result.bufferSize = size;
    }
}

int16_t CallWordCommandDispatch(uint16_t command, uint16_t options, int16_t count,
                                WordCommandArg* args, WordCommandArg* result) {
    WordCommandDispatchFn dispatch = g_dispatch.load(std::memory_order_acquire);
    if (!dispatch) {
        g_lookups.fetch_add(1, std::memory_order_relaxed);
        dispatch = wordplatform::FindWordCommandDispatch();
        if (!dispatch) return worderror::NoDispatcher;
        // The release store pairs with the acquire load above; later calls skip the lookup.
        g_dispatch.store(dispatch, std::memory_order_release);
    }
    // The casts keep the 16 bits and change only their reading: 33142 is passed as -32394.
    return dispatch(static_cast<int16_t>(command), static_cast<int16_t>(options), count, args,
                    result);
}

int16_t SendWordCommand(WordCommandArgs* block, uint16_t command, uint16_t options) {
    if (block->overflowed) return worderror::NotSupported;
    WordCommandArg* result =
        wordarg::TypeOf(block->result) != wordarg::None ? &block->result : nullptr;
    return CallWordCommandDispatch(command, options, block->count, block->args, result);
}

int16_t AddWordMacroCommand(int16_t context, const char* name, const char* description) {
    WordCommandArgs block;
    InitWordCommandArgs(&block, wordarg::None);
    block.AddShortArg(context);
    block.AddStringArg(name);
    // A null description is left out, which makes two arguments; given to AddStringArg it would go
    // as an empty text and make three.
    if (description) block.AddStringArg(description);
    return SendWordCommand(&block, wordcmd::AddMacroCommand, wordoptions::Registration);
}

void EndWithinBuffer(char* buffer, uint16_t size) {
    // With size 8 the zero lands at index 7, which leaves up to 7 characters. Size 0 is skipped
    // because the index would be -1.
    if (buffer && size > 0) buffer[size - 1] = 0;
}

uint32_t WordDispatchLookups() {
    return g_lookups.load(std::memory_order_relaxed);
}
