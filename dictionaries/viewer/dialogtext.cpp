/*
 * Copies one entry in a single pass, stopping at the end mark, the end of input or a full buffer.
 */
#include "dictionaries/viewer/dialogtext.h"

size_t DialogTextFromEntry(const char16_t* units, size_t count, char16_t* text) {
    constexpr size_t room = kDialogTextSize - 1;
    size_t written = 0;
    for (size_t i = 0; i < count && units[i] != u'#'; ++i) {
        if (units[i] == u'$') {
            if (written + 2 > room) break;
            text[written++] = u'\r';
            text[written++] = u'\n';
            // An end mark here is not skipped, so the loop condition still meets it.
            if (i + 1 < count && units[i + 1] != u'#') ++i; // the space after the mark
            continue;
        }
        if (written == room) break;
        text[written++] = units[i];
    }
    text[written] = 0;
    return written;
}
