// What the Word layer asks of the operating system, with a Win32 backend and a posix twin in
// platform/: the lookup of Word's dispatcher in the running program, OLE system strings, the
// keyboard messages of the thread's queue, window parents and the clipboard. The posix twin finds
// the dispatcher among the program's own exported symbols, makes system strings of the same
// layout on the heap, and has no queue and no clipboard.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "word/layer/api/wordcommand.h"

namespace wordplatform {

// One lookup of "wdCommandDispatch" among the exports of the program's own executable: none when
// it exports no such function.
WordCommandDispatchFn FindWordCommandDispatch();

// An OLE system string: a 32-bit byte count before the characters and a terminator after them.
// With text, `length` units are copied; without, the area is left for the caller to fill. None
// when memory runs out.
char16_t* AllocSystemString(const char16_t* text, uint32_t length);
void FreeSystemString(char16_t* text);

// Removes the first keyboard message waiting in the thread's queue: true with its key code, false
// when none waits.
bool TakeKeyboardMessage(uintptr_t* keyCode);

// The parent of a window, or none.
void* ParentWindowOf(void* window);

// Runs `command` while `bitmap` is on the clipboard as its only bitmap and puts back what the user
// had there. Every format held as a memory block is kept; one that cannot be read as such (a GDI
// handle, or one its owner renders on demand and did not) is lost, and lands in `lost` when given.
// False, with `command` not run, when the clipboard cannot be opened or the bitmap not placed.
bool RunWithBitmapOnClipboard(void* bitmap, const std::function<int16_t()>& command, int16_t* code,
                              std::vector<uint32_t>* lost = nullptr);

} // namespace wordplatform
