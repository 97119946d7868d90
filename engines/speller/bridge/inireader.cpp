/*
 * Looks up values and key lists in an INI-style file by scanning it from the top on every call;
 * nothing is kept between calls. Both readers open the file as an IniLines, let FindSection
 * consume lines up to the heading, and then go on from that same file position until a line
 * beginning with "[". ReadIniValue picks one of them by whether a key is given and falls back to
 * the default text.
 */
#include "engines/speller/bridge/inireader.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Only ASCII letters are folded, so bytes of national code pages must match exactly and the locale
// plays no part.
constexpr char Lower(char ch) {
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

bool StartsWithNoCase(const std::string& line, const char* prefix, size_t length) {
    if (line.size() < length) return false;
    for (size_t i = 0; i < length; ++i) {
        if (Lower(line[i]) != Lower(prefix[i])) return false;
    }
    return true;
}

// Lines of a file opened in binary mode: "\n" ends a line and a "\r" before it is dropped, so
// CRLF and LF files read alike in every build.
class IniLines {
public:
    // A failed open leaves file_ null, so IsOpen must be asked before Next, which reads from file_
    // unchecked.
    explicit IniLines(const char* path) : file_(std::fopen(path, "rb")) {}
    ~IniLines() {
        if (file_) std::fclose(file_); // read-only: nothing to lose
    }
    IniLines(const IniLines&) = delete;
    IniLines& operator=(const IniLines&) = delete;

    bool IsOpen() const { return file_ != nullptr; }

    // False at the end of the file. A line over kIniLineMax bytes is consumed and skipped.
    bool Next(std::string* line) {
        for (;;) {
            line->clear();
            bool tooLong = false;
            int ch = 0;
            // Tells an empty line from the end of the file: a lone "\n" sets it, and so does a
            // last line without a line end.
            bool any = false;
            while ((ch = std::fgetc(file_)) != EOF) {
                any = true;
                if (ch == '\n') break;
                // One byte over the limit is kept so that a line of 4095 bytes plus "\r" still
                // passes once the "\r" is dropped; 4096 bytes without one are refused below.
                if (line->size() <= kIniLineMax) {
                    line->push_back(static_cast<char>(ch));
                } else {
                    tooLong = true;
                }
            }
            if (!any) return false;
            if (!line->empty() && line->back() == '\r') line->pop_back();
            if (tooLong || line->size() > kIniLineMax) continue;
            return true;
        }
    }

private:
    std::FILE* file_;
};

// The heading must start in the first column; whatever follows the "]" is ignored, so "[APP_NAME]
// x" matches too.
bool IsSectionLine(const std::string& line, const char* section, size_t length) {
    if (line.empty() || line[0] != '[') return false;
    if (line.size() < length + 2) return false;
    for (size_t i = 0; i < length; ++i) {
        if (Lower(line[1 + i]) != Lower(section[i])) return false;
    }
    return line[1 + length] == ']';
}

// Moves to the line after the section's heading; false when there is none.
bool FindSection(IniLines& lines, const char* section) {
    const size_t length = std::strlen(section);
    std::string line;
    while (lines.Next(&line)) {
        if (IsSectionLine(line, section, length)) return true;
    }
    return false;
}

// Needs size of at least 1, or size - 1 would wrap; ReadIniValue has refused 0 by then.
void CopyCut(const char* text, char* out, uint32_t size) {
    const size_t length = strnlen(text, size - 1);
    std::memcpy(out, text, length);
    out[length] = 0;
}

} // namespace

int ReadIniEntry(const char* section, const char* key, char* out, uint32_t* size,
                 const char* path) {
    if (!section || !key || !out || !size || !path) return 0;
    IniLines lines(path);
    if (!lines.IsOpen() || !FindSection(lines, section)) return 0;
    const size_t keyLength = std::strlen(key);
    std::string line;
    while (lines.Next(&line)) {
        if (!line.empty() && line[0] == '[') return 0; // the next section
        if (!StartsWithNoCase(line, key, keyLength) || line.size() <= keyLength ||
            line[keyLength] != '=') {
            continue;
        }
        size_t begin = keyLength + 1;
        size_t end = line.size();
        while (begin < end && static_cast<unsigned char>(line[begin]) <= 0x20)
            ++begin;
        while (end > begin && static_cast<unsigned char>(line[end - 1]) < 0x21)
            --end;
        // Quotes go after the blanks around them, so blanks inside stay: ' "a b " ' gives 'a b '.
        // A lone quote is kept, as a pair needs two bytes.
        if (end - begin >= 2 && line[begin] == '"' && line[end - 1] == '"') {
            ++begin;
            --end;
        }
        const size_t length = end - begin;
        // With *size 8 the longest value taken is 6 bytes. The test for 0 comes first because
        // *size - 1 would wrap.
        if (*size == 0 || length >= *size - 1) return 0; // a cut value would be another value
        std::memcpy(out, line.data() + begin, length);
        out[length] = 0;
        *size = static_cast<uint32_t>(length + 1);
        return 1;
    }
    return 0;
}

int ReadIniSectionKeys(const char* section, char* out, uint32_t* size, const char* path) {
    if (!section || !out || !size || !path) return 0;
    IniLines lines(path);
    if (!lines.IsOpen() || !FindSection(lines, section)) return 0;
    std::string keys; // each key with its NUL
    std::string line;
    while (lines.Next(&line)) {
        if (!line.empty() && line[0] == '[') break;
        if (!line.empty() && (line[0] == ';' || line[0] == '\'')) continue;
        size_t begin = 0;
        while (begin < line.size() && static_cast<unsigned char>(line[begin]) <= 0x20)
            ++begin;
        if (begin == line.size()) continue; // blank
        size_t end = begin;
        // A space does not end a key, but a tab does: "Key One=1" gives "Key One".
        while (end < line.size() && line[end] != '=' &&
               static_cast<unsigned char>(line[end]) >= 0x20) {
            ++end;
        }
        keys.append(line, begin, end - begin);
        keys.push_back(0);
    }
    if (keys.empty()) return 0;
    // Two keys "A" and "B" take 4 bytes with their NULs, so *size must be at least 6.
    if (*size < 2 || keys.size() > *size - 2) {
        if (*size >= 1) out[0] = 0;
        if (*size >= 2) out[1] = 0;
        if (*size >= 1) *size -= 1;
        return 0;
    }
    std::memcpy(out, keys.data(), keys.size());
    out[keys.size()] = 0;
    *size = static_cast<uint32_t>(keys.size());
    return 1;
}

uint32_t ReadIniValue(const char* section, const char* key, const char* defaultText, char* out,
                      uint32_t size, const char* path) {
    if (!section || !defaultText || !out || !path || size == 0) return 0;
    uint32_t found = size;
    if (key) {
        // ReadIniEntry counts the terminator and ReadIniSectionKeys does not, hence the different
        // answers.
        if (ReadIniEntry(section, key, out, &found, path)) return found - 1;
    } else {
        if (ReadIniSectionKeys(section, out, &found, path)) return found;
    }
    // Overwrites the empty list a failed key listing may have left, using the caller's size rather
    // than the changed found.
    CopyCut(defaultText, out, size);
    return static_cast<uint32_t>(std::strlen(out));
}
