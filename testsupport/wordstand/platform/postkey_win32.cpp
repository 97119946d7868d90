// A key posted to the calling thread's queue, as if typed while Word ran a command.
#include <windows.h>

#include "testsupport/wordstand/wordstand.h"

namespace wordstand {
void PostKey(uintptr_t key) {
    PostThreadMessageW(GetCurrentThreadId(), WM_KEYDOWN, key, 0);
}
} // namespace wordstand
