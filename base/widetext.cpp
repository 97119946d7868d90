/*
 * Handles terminated UTF-16 texts and splits, joins and rewrites file paths in buffers of fixed
 * size. The path functions build their result in local arrays and write to the caller only once
 * everything fits, so input and output may share a buffer. ReplaceFileExtensionW is a split
 * followed by a join. Their failures set the last error and return false or null.
 */
#include "base/widetext.h"

#include <cstring>

#include "base/files.h"
#include "base/platform.h"
#include "base/strings.h"

namespace {

bool IsSeparatorW(char16_t unit) {
    return unit == u'\\' || unit == u'/';
}

bool FailW(uint32_t error) {
    VeltSetLastError(error);
    return false;
}

// Reads at most room units, so an unterminated text is not overrun. A result equal to room means
// that no terminator was found there.
size_t LengthWithin(const char16_t* text, size_t room) {
    size_t n = 0;
    while (n < room && text[n])
        ++n;
    return n;
}

void ClearPartW(char16_t* part, uint32_t size) {
    if (part && size) part[0] = 0;
}

// The strict comparison keeps a unit for the terminator: 7 units need a size of at least 8. An
// absent part fits.
bool PartFitsW(const char16_t* part, uint32_t size, size_t length) {
    return !part || length < size;
}

// Takes no size, so the caller must have checked PartFitsW first.
void PutPartW(char16_t* part, const char16_t* from, size_t length) {
    if (!part) return;
    std::memmove(part, from, length * sizeof(char16_t));
    part[length] = 0;
}

} // namespace

size_t CopyBytesToWide(char16_t* out, const char* bytes, size_t count) {
    if (!out || !bytes) return 0;
    for (size_t i = 0; i < count; ++i) {
        // Through unsigned char, byte 0xC0 becomes 0x00C0; a signed char would become 0xFFC0. No
        // terminator is added when count bytes pass without a NUL.
        out[i] = static_cast<unsigned char>(bytes[i]);
        if (bytes[i] == 0) return i;
    }
    return count;
}

char16_t GetLastCharW(const char16_t* text) {
    if (!text || !text[0]) return 0;
    return text[StringLengthW(text) - 1];
}

const char16_t* FindLastCharW(const char16_t* text, char16_t unit) {
    if (!text) return nullptr;
    const size_t length = StringLengthW(text);
    if (unit == 0) return text + length;
    for (size_t i = length; i > 0; --i)
        if (text[i - 1] == unit) return text + i - 1;
    return nullptr;
}

bool SplitFilePathW(const char16_t* path, char16_t* folder, uint32_t folderSize, char16_t* name,
                    uint32_t nameSize, char16_t* extension, uint32_t extensionSize) {
    ClearPartW(folder, folderSize);
    ClearPartW(name, nameSize);
    ClearPartW(extension, extensionSize);
    if (!path) return FailW(winerr::InvalidParameter);
    const size_t length = LengthWithin(path, kMaxPath);
    if (length >= kMaxPath) return FailW(winerr::FilenameExcedRange);
    // Built aside: an out part may be the caller's path buffer itself.
    char16_t copy[kMaxPath];
    std::memcpy(copy, path, (length + 1) * sizeof(char16_t));

    size_t nameStart = 0;
    for (size_t i = 0; i < length; ++i)
        if (IsSeparatorW(copy[i])) nameStart = i + 1;
    // Without a separator a drive prefix still counts as the folder: C:file.txt gives C: and
    // file.txt.
    if (nameStart == 0) {
        for (size_t i = 0; i < length; ++i)
            if (copy[i] == u':') {
                nameStart = i + 1;
                break;
            }
    }
    size_t dot = length;
    // Stops at the name's start, so a dot in a folder is not taken. A name such as .profile
    // becomes an empty name with the extension .profile.
    for (size_t i = length; i > nameStart; --i)
        if (copy[i - 1] == u'.') {
            dot = i - 1;
            break;
        }
    const size_t nameLength = dot - nameStart;
    const size_t extensionLength = length - dot;
    // All parts are checked before the first is written, so a failure leaves each of them empty.
    if (!PartFitsW(folder, folderSize, nameStart) || !PartFitsW(name, nameSize, nameLength) ||
        !PartFitsW(extension, extensionSize, extensionLength))
        return FailW(winerr::InsufficientBuffer);
    PutPartW(extension, copy + dot, extensionLength);
    PutPartW(name, copy + nameStart, nameLength);
    PutPartW(folder, copy, nameStart);
    return true;
}

bool MakeFilePathW(char16_t* buffer, uint32_t size, const char16_t* folder, const char16_t* name,
                   const char16_t* extension) {
    if (!buffer || size == 0) return FailW(winerr::InvalidParameter);
    // Built aside because folder, name or extension may point into buffer.
    char16_t made[kMaxPath];
    size_t length = 0;
    bool fits = true;
    auto append = [&](const char16_t* text, size_t count) {
        // Keeps room for the terminator: with 250 units used, 9 more are accepted and 10 refused.
        // After one refusal fits stays false, so later parts are not joined to a path with a gap.
        if (!fits || count >= kMaxPath - length) {
            fits = false;
            return;
        }
        std::memcpy(made + length, text, count * sizeof(char16_t));
        length += count;
    };
    if (folder && folder[0]) {
        const size_t folderLength = LengthWithin(folder, kMaxPath);
        append(folder, folderLength);
        if (fits && !IsSeparatorW(folder[folderLength - 1])) append(u"\\", 1);
    }
    if (name) append(name, LengthWithin(name, kMaxPath));
    if (extension && extension[0]) {
        if (extension[0] != u'.') append(u".", 1);
        append(extension, LengthWithin(extension, kMaxPath));
    }
    // Emptied only now, after the parts were read, since one of them may be this buffer.
    buffer[0] = 0;
    if (!fits) return FailW(winerr::FilenameExcedRange);
    if (length >= size) return FailW(winerr::InsufficientBuffer);
    std::memcpy(buffer, made, length * sizeof(char16_t));
    buffer[length] = 0;
    return true;
}

char16_t* ReplaceFileExtensionW(char16_t* path, uint32_t size, const char16_t* extension) {
    if (!path) {
        VeltSetLastError(winerr::InvalidParameter);
        return nullptr;
    }
    char16_t folder[kMaxPath];
    char16_t name[kMaxPath];
    if (!SplitFilePathW(path, folder, kMaxPath, name, kMaxPath, nullptr, 0)) return nullptr;
    // Capped because made holds kMaxPath units, while a smaller caller size still limits the
    // result: 1000 becomes 260, and 20 stays 20.
    const uint32_t room = size < kMaxPath ? size : kMaxPath;
    if (room == 0) {
        VeltSetLastError(winerr::InvalidParameter);
        return nullptr;
    }
    char16_t made[kMaxPath];
    if (!MakeFilePathW(made, room, folder, name, extension)) return nullptr;
    // The caller's path is first touched here, so any earlier failure leaves it unchanged.
    std::memcpy(path, made, (StringLengthW(made) + 1) * sizeof(char16_t));
    return path;
}

char* LowerCaseAscii(char* text) {
    if (!text) return text;
    for (char* p = text; *p; ++p)
        *p = AsciiToLower(*p);
    return text;
}
