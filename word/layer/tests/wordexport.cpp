// The dispatcher this test program exports, as Word does from its executable: it forwards to the
// stand-in made current by the test.
#include "testsupport/wordstand/wordstand.h"

#if defined(_WIN32)
#define WORD_EXPORT
#else
#define WORD_EXPORT __attribute__((visibility("default")))
#endif

extern "C" WORD_EXPORT int16_t wdCommandDispatch(intptr_t command, intptr_t options, intptr_t count,
                                                 WordCommandArg* args, WordCommandArg* result) {
    return wordstand::Dispatch(command, options, count, args, result);
}
