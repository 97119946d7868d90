/*
 * Cuts a list inside its own copy: Split turns the separators into NULs and Next steps from NUL to
 * NUL, so a piece answered without an out buffer points into that copy and lasts until the next
 * Split or the list's destruction.
 */
#include "engines/speller/bridge/tokenlist.h"

#include <cstring>
#include <new>

CTokenList::~CTokenList() {
    delete[] buffer_;
}

int CTokenList::Split(char separator, const char* text, size_t length) {
    delete[] buffer_;
    buffer_ = nullptr;
    position_ = 0;
    length_ = 0;
    separator_ = separator;
    if (!text) length = 0;
    size_t skip = 0;
    while (skip < length && text[skip] == separator)
        ++skip;
    const size_t rest = length - skip;
    // Two spare NULs: the last piece always ends, and so does the list after it.
    buffer_ = new (std::nothrow) char[rest + 2]();
    if (!buffer_) return 0;
    if (rest) std::memcpy(buffer_, text + skip, rest);
    if (separator != 0) {
        for (size_t i = 0; i < rest; ++i) {
            if (buffer_[i] == separator) buffer_[i] = 0;
        }
    }
    length_ = rest;
    return 1;
}

const char* CTokenList::Next(char* out, size_t size) {
    // For "a,b" length_ is 3; after "b" the position is 4, past it, and the walk ends.
    if (!buffer_ || position_ > length_ || buffer_[position_] == 0) return nullptr;
    const char* piece = buffer_ + position_;
    const size_t pieceLength = std::strlen(piece);
    if (out) {
        if (pieceLength >= size) return nullptr;
        std::memcpy(out, piece, pieceLength + 1);
    }
    position_ += pieceLength + 1;
    return out ? out : piece;
}
