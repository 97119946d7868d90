/*
 * Cuts a text to a span short enough for the viewer, then writes the viewer's command line into
 * the caller's buffer. The two window functions work on character positions alone and never see
 * the text. The line builder works on bytes and cuts the digits to the room by itself, so it does
 * not depend on a window having been taken first.
 */
#include "word/docaddin/viewerline.h"

#include <algorithm>
#include <cstring>

TextSpan CaretWindow(TextSpan word, int32_t caret) {
    if (word.Length() <= kViewerLongText) return word;
    // For a word from 0 to 300, caret 150 gives 23 to 276, caret 200 gives 47 to 300 and caret 100
    // gives 0 to 253.
    const bool farFromStart = caret - word.start > kViewerHalfWindow;
    const bool farFromEnd = word.end - caret > kViewerHalfWindow;
    if (farFromStart && farFromEnd) {
        const int32_t start = caret - kViewerHalfWindow;
        return {start, start + kViewerWindow};
    }
    if (farFromStart) return {word.end - kViewerWindow, word.end};
    return {word.start, word.start + kViewerWindow};
}

TextSpan SelectionWindow(TextSpan selection) {
    if (selection.Length() <= kViewerLongText) return selection;
    return {selection.start, selection.start + kViewerWindow};
}

tagVELTErrorCode BuildViewerCommandLine(const char* viewerPath, const char* text, size_t length,
                                        char* out, size_t size) {
    if (!viewerPath || !out || size == 0) return VELT_E_BAD_ARGUMENT;
    out[0] = 0;
    const size_t room = std::min(size, kCommandLineRoom) - 1; // characters before the terminator
    static constexpr char kSwitch[] = "\" /w";
    const size_t pathLength = std::strlen(viewerPath);
    const size_t prefix = 1 + pathLength + sizeof kSwitch - 1;
    if (prefix > room) return VELT_E_TOO_LONG;
    char* p = out;
    *p++ = '"';
    std::memcpy(p, viewerPath, pathLength);
    p += pathLength;
    std::memcpy(p, kSwitch, sizeof kSwitch - 1);
    p += sizeof kSwitch - 1;
    if (!text) length = 0;
    static constexpr char kDigits[] = "0123456789abcdef";
    // With a 20-character path and 260 bytes of room the prefix takes 25 of 259 characters, so 234
    // are left for 117 bytes of text.
    size_t left = room - prefix;
    for (size_t i = 0; i < length && left >= 2; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\r' || byte == '\n') continue;
        // Two digits for every byte, as the viewer reads pairs: "%x" would give one below 0x10.
        *p++ = kDigits[byte >> 4];
        *p++ = kDigits[byte & 15];
        left -= 2;
    }
    *p = 0;
    return VELT_OK;
}
