/*
 * Reads textual font descriptions into face, file, size and character set, and completes a file
 * and face pair from a table of three built-in dialog fonts. The two parsers are independent: the
 * short form also splits at a dot, while the longer one does not, because its file names contain
 * dots. PickDialogFontIn and CompleteFontFile change the caller's buffers in place and build paths
 * through one helper that refuses more than 259 characters. The disk is consulted only when
 * neither a file nor a face is given.
 */
#include "base/fontdesc.h"

#include <algorithm>
#include <cstring>

#include "base/files.h"

namespace {

bool IsSeparator(char c) {
    return c == ',' || c == ';' || c == '.';
}

constexpr size_t kMaxFontPath = kFontFileSize - 1;

bool IsBlank(char ch) {
    return ch == ' ' || (ch >= 9 && ch <= 13);
}

// Folds only A to Z, so the result does not depend on the locale and bytes above 127 must match
// exactly.
bool EndsWithNoCase(const char* text, size_t length, const char* tail) {
    const size_t n = std::strlen(tail);
    if (length < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char a = text[length - n + i];
        char b = tail[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

bool EqualNoCase(const char* a, const char* b) {
    const size_t n = std::strlen(a);
    return n == std::strlen(b) && EndsWithNoCase(a, n, b);
}

// Copies a part of a token; false (nothing written) when it does not fit with its terminator.
bool CopyPart(char* out, size_t size, const char* text, size_t length) {
    if (length >= size) return false;
    std::memcpy(out, text, length);
    out[length] = 0;
    return true;
}

bool HasFolder(const char* file) {
    return std::strchr(file, '\\') || std::strchr(file, '/') || std::strchr(file, ':');
}

// folder + name into out (kFontFileSize bytes); false when it would pass 259 characters.
bool JoinFontPath(const char* folder, const char* name, char* out) {
    const size_t folderLength = std::strlen(folder);
    const bool separated =
        folderLength == 0 || folder[folderLength - 1] == '\\' || folder[folderLength - 1] == '/';
    char separator = '\\';
    // "/" is used only for a folder that has "/" and no "\"; a mixed folder, or one with neither,
    // gets "\".
    if (const char* slash = std::strrchr(folder, '/'); slash && !std::strrchr(folder, '\\'))
        separator = *slash;
    const size_t total = folderLength + (separated ? 0 : 1) + std::strlen(name);
    // A folder of 247 characters without a final separator plus "VeltDlg.fon" makes 247 + 1 + 11 =
    // 259 and fits; one character more is refused with out untouched.
    if (total > kMaxFontPath) return false;
    char joined[kFontFileSize] = {};
    std::memcpy(joined, folder, folderLength);
    size_t at = folderLength;
    if (!separated) joined[at++] = separator;
    std::memcpy(joined + at, name, std::strlen(name));
    // Copies all 260 bytes, the zero fill that terminates the text included, so out must have that
    // room.
    std::memcpy(out, joined, kFontFileSize);
    return true;
}

// The order matters: the search without a file or face takes the first existing match, so
// character set 204 tries VSSrf204.fon before VeltDlg.fon.
const SDialogFontFile kDialogFonts[3] = {
    {"VSSrf0.fon", "Velt SSerif", 0},
    {"VSSrf204.fon", "Velt SSerif Cyr", 204},
    {"VeltDlg.fon", "VELT Dialog", 204},
};

constexpr int32_t kDefaultPoints = 8;
constexpr int32_t kDefaultCharset = 1;

} // namespace

bool ParseDecimalInt32(const char* text, int32_t* value) {
    // Text without digits reads as 0 and succeeds; a missing argument or a number out of range
    // gives false and leaves the value as it was.
    if (!text || !value) return false;
    while (IsBlank(*text))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    int64_t number = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        number = number * 10 + (*text - '0');
        // Lets 2147483648 through, since with a minus sign it is INT32_MIN; the positive case is
        // refused after the loop. Stopping here also keeps long digit runs from overflowing the
        // 64-bit number.
        if (number > static_cast<int64_t>(INT32_MAX) + 1) return false;
    }
    if (negative) number = -number;
    if (number > INT32_MAX || number < INT32_MIN) return false;
    *value = static_cast<int32_t>(number);
    return true;
}

tagVELTErrorCode ParseSysFontSpec(const char* description, tagSysFontSpec* out) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = {};
    out->points = kDefaultPoints;
    out->charset = kDefaultCharset;
    if (!description) return VELT_E_BAD_ARGUMENT;
    while (*description == ' ')
        ++description;
    const char* end = description;
    while (*end && !IsSeparator(*end))
        ++end;
    size_t length = static_cast<size_t>(end - description);
    while (length > 0 && description[length - 1] == ' ')
        --length;
    if (length >= kSysFaceSize) return VELT_E_NOT_AVAILABLE;
    if (length == 0) return VELT_E_BAD_ARGUMENT;
    std::memcpy(out->face, description, length);
    out->face[length] = 0;
    if (!*end) return VELT_OK;
    int32_t number = 0;
    // The reading stops at the next separator by itself. An empty field reads as 0, not as absent:
    // "Arial,,204" gives points 0 and character set 204, while "Arial" alone keeps 8 and 1.
    if (ParseDecimalInt32(end + 1, &number)) out->points = number;
    const char* next = end + 1;
    while (*next && !IsSeparator(*next))
        ++next;
    if (!*next) return VELT_OK;
    if (ParseDecimalInt32(next + 1, &number)) out->charset = number;
    return VELT_OK;
}

int ParseFontDescription(const char* description, char* file, char* face, int32_t* points,
                         uint8_t* charset) {
    if (file) file[0] = 0;
    if (face) face[0] = 0;
    if (points) *points = 0;
    if (charset) *charset = 1;
    if (!description) return 1;
    bool numberSeen = false;
    bool emptyBefore = false;
    const char* at = description;
    for (;;) {
        while (IsBlank(*at))
            ++at;
        const char* start = at;
        while (*at && *at != ',' && *at != ';')
            ++at;
        const size_t length = static_cast<size_t>(at - start);
        if (length == 0) {
            // An empty field before the first number marks the size as skipped: in "Arial,,204"
            // the 204 becomes the character set and points stay 0, while "Arial,8,204" gives 8 and
            // 204.
            if (!numberSeen) emptyBefore = true;
        } else if (*start >= '0' && *start <= '9') {
            // A number of any length saturates below 100000: no size or character set is that
            // large, and the reading never overflows.
            uint32_t value = 0;
            for (const char* d = start; d < at && *d >= '0' && *d <= '9'; ++d)
                value = std::min<uint32_t>(value * 10 + static_cast<uint32_t>(*d - '0'), 99999);
            if (!numberSeen && !emptyBefore) {
                if (points) *points = static_cast<int32_t>(value);
            } else if (charset && value <= 255) {
                *charset = static_cast<uint8_t>(value);
            }
            numberSeen = true;
        } else {
            const char* separator = nullptr;
            for (const char* c = start; c + 1 < at; ++c)
                if (c[0] == ':' && c[1] == ':') {
                    separator = c;
                    break;
                }
            if (separator) {
                if (file) (void)CopyPart(file, kFontFileSize, start, separator - start);
                if (face) (void)CopyPart(face, kFontFaceSize, separator + 2, at - separator - 2);
            } else if (length > 4 && EndsWithNoCase(start, length, ".fon")) {
                if (file) (void)CopyPart(file, kFontFileSize, start, length);
            } else if (face) {
                (void)CopyPart(face, kFontFaceSize, start, length); // 32 or more: ignored
            }
        }
        if (!*at) break;
        ++at;
    }
    return 1;
}

const SDialogFontFile* DialogFontFiles(int* count) {
    if (count) *count = 3;
    return kDialogFonts;
}

tagVELTErrorCode PickDialogFontIn(const char* folder, char* file, char* face, uint8_t charset) {
    if (!folder) folder = "";
    // Both buffers are read before they are written, so they must hold terminated strings on entry
    // and have room for 260 and 32 bytes. A pair that is already complete passes through
    // unchanged.
    const bool hasFile = file[0] != 0;
    const bool hasFace = face[0] != 0;
    if (!hasFile && !hasFace) {
        for (const SDialogFontFile& font : kDialogFonts) {
            // 0 accepts any entry; 1 matches none of them and so ends with the fallback face.
            if (charset != 0 && font.charset != charset) continue;
            char path[kFontFileSize] = {};
            if (!JoinFontPath(folder, font.file, path)) {
                face[0] = 0;
                return VELT_E_NOT_FOUND;
            }
            if (!IsExistingFile(path)) continue;
            std::memcpy(file, path, kFontFileSize);
            std::strcpy(face, font.face);
            break;
        }
    } else if (!hasFile) {
        // A built-in face gets its path without a look at the disk; any other face is kept with an
        // empty file.
        for (const SDialogFontFile& font : kDialogFonts) {
            if (!EqualNoCase(face, font.face)) continue;
            if (!JoinFontPath(folder, font.file, file)) {
                file[0] = 0;
                face[0] = 0;
                return VELT_E_NOT_FOUND;
            }
            break;
        }
    } else if (!hasFace) {
        const size_t length = std::strlen(file);
        // The strict length test needs something before the name, so a bare "VeltDlg.fon" is not
        // recognised; CompleteFontFile with a non-empty folder puts a path in front of it.
        for (const SDialogFontFile& font : kDialogFonts)
            if (length > std::strlen(font.file) && EndsWithNoCase(file, length, font.file)) {
                std::strcpy(face, font.face);
                break;
            }
    }
    if (!face[0]) {
        file[0] = 0;
        std::strcpy(face, kFallbackDialogFace);
    }
    return VELT_OK;
}

tagVELTErrorCode CompleteFontFile(const char* folder, char* file) {
    if (!file[0] || HasFolder(file)) return VELT_OK;
    char name[kFontFileSize];
    std::memcpy(name, file, kFontFileSize);
    if (!JoinFontPath(folder ? folder : "", name, file)) {
        file[0] = 0;
        return VELT_E_NOT_FOUND;
    }
    return VELT_OK;
}
