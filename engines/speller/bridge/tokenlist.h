// The splitter for the comma-separated lists the registry holds ("Normal,Medical", a user
// dictionary list), and for NUL-separated key lists.
#pragma once

#include <cstddef>
#include <cstdint>

class CTokenList {
public:
    CTokenList() = default;
    ~CTokenList();
    CTokenList(const CTokenList&) = delete;
    CTokenList& operator=(const CTokenList&) = delete;

    // Copies length bytes of text (less its leading separators) and cuts it at each separator
    // (a NUL separator leaves the text as it is). Only the given length is read, so an
    // unterminated registry value is safe. 0 when out of memory (the list is then empty).
    int Split(char separator, const char* text, size_t length);
    // The next piece, copied into out when out is given (out must hold size bytes; a piece
    // that does not fit is refused: none is answered and the list stays where it was). None at
    // the end: an empty piece (two separators in a row, a trailing separator) ends the list.
    const char* Next(char* out = nullptr, size_t size = 0);

private:
    char* buffer_ = nullptr;
    size_t position_ = 0;
    size_t length_ = 0; // bytes of the buffer in use, its two closing NULs not counted
    char separator_ = 0;
};
