#include "dictionaries/viewer/viewerhistory.h"

#include <cstdio>
#include <cstring>
#include <string_view>

using namespace viewerhistory;

namespace {

constexpr char kHeaderLine[] = "<?xml version=\"1.0\" encoding=\"Windows-1251\" ?>";
constexpr char kOpenEntry[] = "<string>";
constexpr char kCloseEntry[] = "</string>";
constexpr char kCloseFile[] = "</verdalis_history>";

// The file's lines without their line ends; a last line without one counts.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Where the attribute's name first stands, npos when missing; a name at the very start of the
// line is not an attribute. The word's value, which may hold any text, is not searched.
size_t FindName(std::string_view line, std::string_view name, size_t maskFrom, size_t maskTo) {
    for (size_t at = line.find(name); at != std::string_view::npos; at = line.find(name, at + 1)) {
        if (at >= maskFrom && at < maskTo) continue;
        return at == 0 ? std::string_view::npos : at;
    }
    return std::string_view::npos;
}

size_t SkipBlanks(std::string_view line, size_t at) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
        ++at;
    return at;
}

// A hexadecimal number at `at` that fits 32 bits; false leaves value as it was.
bool ReadHex(std::string_view line, size_t at, uint32_t& value) {
    at = SkipBlanks(line, at);
    uint64_t read = 0;
    size_t digits = 0;
    for (; at < line.size(); ++at, ++digits) {
        const char c = line[at];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        read = read * 16 + static_cast<uint64_t>(digit);
        if (read > UINT32_MAX) return false;
    }
    if (digits == 0) return false;
    value = static_cast<uint32_t>(read);
    return true;
}

// A decimal number at `at`; one out of int's range reads as -1 (outside every dictionary).
bool ReadDecimal(std::string_view line, size_t at, int& value) {
    at = SkipBlanks(line, at);
    bool negative = false;
    if (at < line.size() && (line[at] == '-' || line[at] == '+')) negative = line[at++] == '-';
    int64_t read = 0;
    size_t digits = 0;
    for (; at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at, ++digits)
        if (read <= INT32_MAX) read = read * 10 + (line[at] - '0');
    if (digits == 0) return false;
    value = read > INT32_MAX ? -1 : static_cast<int>(negative ? -read : read);
    return true;
}

void ParseAttributes(std::string_view line, ViewerHistoryState& state) {
    size_t wordFrom = std::string_view::npos, wordTo = std::string_view::npos;
    const size_t wordName = FindName(line, "word", wordFrom, wordTo);
    if (wordName != std::string_view::npos) {
        wordFrom = wordName + 6 < line.size() ? wordName + 6 : line.size();
        wordTo = line.find('"', wordFrom);
        if (wordTo == std::string_view::npos) wordTo = line.size();
        if (state.word.empty()) {
            const size_t length = wordTo - wordFrom;
            state.word.assign(
                line.substr(wordFrom, length < kWordBufferSize ? length : kWordBufferSize - 1));
        }
    }
    const size_t buttons = FindName(line, "buttons", wordFrom, wordTo);
    if (buttons != std::string_view::npos) (void)ReadHex(line, buttons + 9, state.buttons);
    const size_t size = FindName(line, "size", wordFrom, wordTo);
    if (size != std::string_view::npos) (void)ReadHex(line, size + 6, state.size);
    const size_t dic = FindName(line, "dic", wordFrom, wordTo);
    if (dic != std::string_view::npos) {
        (void)ReadDecimal(line, dic + 5, state.dictionary);
        if (state.dictionary < 0 || state.dictionary >= kDictionaryCount) state.dictionary = 0;
        state.dictionaryButtonSet = true;
    }
}

// The entry lines end at the first line without a closing tag (the file's last line).
void ParseEntries(const std::vector<std::string_view>& lines, size_t from,
                  ViewerHistoryState& state) {
    for (size_t i = from; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        // Longer than an entry can be: a line the writer never made whole; skipped, not split.
        if (line.size() > kMaxLineText) continue;
        const size_t close = line.find(kCloseEntry);
        if (close == std::string_view::npos || close == 0) return;
        const size_t open = line.substr(0, close).find(kOpenEntry);
        if (open == std::string_view::npos) continue;
        const size_t text = open + std::strlen(kOpenEntry);
        if (text > close) continue;
        state.entries.emplace_back(line.substr(text, close - text));
    }
}

} // namespace

std::string FormatHistory(const ViewerHistoryState& state) {
    char attributes[64];
    std::string text = kHeaderLine;
    text += "\r\n<verdalis_history buttons=\"";
    std::snprintf(attributes, sizeof attributes, "%x", static_cast<unsigned>(state.buttons));
    text += attributes;
    text += "\" word=\"";
    text += state.word;
    std::snprintf(attributes, sizeof attributes, "\" size=\"%x\" dic=\"%d\">\r\n",
                  static_cast<unsigned>(state.size), state.dictionary);
    text += attributes;
    const size_t count = state.entries.size() < kMaxEntries ? state.entries.size() : kMaxEntries;
    for (size_t i = 0; i < count; ++i) {
        text += kOpenEntry;
        text += state.entries[i];
        text += kCloseEntry;
        text += "\r\n";
    }
    text += kCloseFile;
    text += "\r\n";
    return text;
}

void ParseHistory(const std::string& text, ViewerHistoryState& state) {
    const std::vector<std::string_view> lines = SplitLines(text);
    if (lines.size() < 2) return; // line 1 is not read
    ParseAttributes(lines[1], state);
    ParseEntries(lines, 2, state);
}

bool SaveHistory(const char* path, const ViewerHistoryState& state) {
    if (!state.loaded || !path) return false;
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    const std::string text = FormatHistory(state);
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

void LoadHistory(const char* path, ViewerHistoryState& state) {
    state.loaded = true;
    std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
    if (!file) {
        state.buttons = kShowSynonyms | kShowExamples;
        return;
    }
    std::string text;
    char block[4096];
    for (size_t read; (read = std::fread(block, 1, sizeof block, file)) > 0;)
        text.append(block, read);
    const bool readWhole = !std::ferror(file);
    (void)std::fclose(file); // only read: nothing to lose
    // A file that could not be read through counts as one that could not be opened.
    if (!readWhole) {
        state.buttons = kShowSynonyms | kShowExamples;
        return;
    }
    ParseHistory(text, state);
}
