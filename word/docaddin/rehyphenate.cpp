#include "word/docaddin/rehyphenate.h"

#include <cstring>

#include "word/api/hyphenator_iface.h"

namespace {

constexpr size_t kMaxWord = kHyphWordCapacity - 1; // the result record's flags, one for the NUL

bool IsBlankCode(unsigned char ch) {
    return ch != 0 && ch <= 32;
}

// Letters of code page 1251 above ASCII.
bool IsCp1251Letter(unsigned char ch) {
    if (ch >= 0xC0) return true;
    static constexpr unsigned char kLetters[] = {0x80, 0x81, 0x83, 0x8A, 0x8C, 0x8D, 0x8E, 0x8F,
                                                 0x90, 0x9A, 0x9C, 0x9D, 0x9E, 0x9F, 0xA1, 0xA2,
                                                 0xA3, 0xA5, 0xA8, 0xAA, 0xAF, 0xB2, 0xB3, 0xB4,
                                                 0xB5, 0xB8, 0xBA, 0xBC, 0xBD, 0xBE, 0xBF};
    for (unsigned char letter : kLetters)
        if (ch == letter) return true;
    return false;
}

bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

} // namespace

bool IsHyphWordChar(unsigned char ch) {
    return ch >= 128 || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '-' ||
           ch == '\'' || ch == '`';
}

bool IsUsableMark(const char* mark) {
    if (!mark || !*mark) return false;
    const size_t length = strnlen(mark, 3);
    for (size_t i = 0; i < length; ++i) {
        const auto ch = static_cast<unsigned char>(mark[i]);
        if ((ch < 128 && IsHyphWordChar(ch)) || IsCp1251Letter(ch)) return false;
        // Beside the letter it follows, a longer mark holding a byte the word takes could join
        // the user's own characters into a mark that the next run removes.
        if (length > 1 && ch >= 128) return false;
    }
    return true;
}

bool MarkFromCode(const char* code, char mark[4], uint64_t* length) {
    if (!code) return false;
    char candidate[4] = {};
    if (IsDigit(code[0])) {
        unsigned value = 0;
        for (size_t i = 0; IsDigit(code[i]) && value <= 255; ++i)
            value = value * 10 + static_cast<unsigned>(code[i] - '0');
        if (value == 0 || value > 255) return false;
        candidate[0] = static_cast<char>(value);
    } else {
        for (size_t i = 0; i < 3 && code[i]; ++i)
            candidate[i] = code[i];
    }
    if (!IsUsableMark(candidate)) return false;
    std::memcpy(mark, candidate, sizeof candidate);
    *length = std::strlen(candidate);
    return true;
}

int RehyphenateWord(CVELT_IHyphenator* hyphenator, const HyphOptions& options, char* text,
                    size_t bufferSize) {
    if (!hyphenator || !text || bufferSize == 0) return 0;
    if (bufferSize > kWordTextSize) bufferSize = kWordTextSize;
    // A record whose mark length disagrees with its mark is not guessed at.
    if (options.markLength == 0 || options.markLength > 3 ||
        strnlen(options.mark, sizeof options.mark) < options.markLength ||
        !IsUsableMark(options.mark))
        return 0;
    const auto markLength = static_cast<size_t>(options.markLength);
    size_t length = strnlen(text, bufferSize);
    if (length == bufferSize) return 0; // no terminator where the host said the text ends

    // Old marks go first, so that a second run gives the same text.
    bool removed = false;
    for (size_t at = 0; at < length;) {
        // The mark before character 31: a mark that holds 31 goes whole, not leaving its rest.
        size_t drop = 0;
        if (length - at >= markLength && std::memcmp(text + at, options.mark, markLength) == 0)
            drop = markLength;
        else if (text[at] == kDefaultMarkChar)
            drop = 1;
        if (drop == 0) {
            ++at;
            continue;
        }
        std::memmove(text + at, text + at + drop, length - at - drop + 1);
        length -= drop;
        removed = true;
        // What closed up may form a mark that begins a little before: look again from there, so
        // that no mark is left for the next run to take.
        at = at >= markLength - 1 ? at - (markLength - 1) : 0;
    }

    size_t start = 0;
    while (start < length && !IsHyphWordChar(static_cast<unsigned char>(text[start])))
        ++start;
    char word[kHyphWordCapacity] = {};
    size_t wordLength = 0;
    while (wordLength < kMaxWord && start + wordLength < length &&
           IsHyphWordChar(static_cast<unsigned char>(text[start + wordLength]))) {
        word[wordLength] = text[start + wordLength];
        ++wordLength;
    }
    if (wordLength == 0) return 0;

    tagHyphResult result;
    std::memset(&result, 0, sizeof result);
    // A hyphenator that fails on the word reports no change, as for an unknown word.
    if (hyphenator->Hyphenate(word, &result) != hyphcode16::Ok) return 0;
    if ((options.options & kHyphCapitals) == 0 && result.caseClass == 2) return removed ? 1 : 0;

    bool inserted = false;
    size_t total = length + 1;
    size_t added = 0;
    for (size_t i = 0; i < wordLength; ++i) {
        if (result.breaks[i] != 1) continue;
        total += markLength;
        if (total >= bufferSize) continue; // later marks cannot fit either
        const size_t gap = start + i + 1 + added;
        std::memmove(text + gap + markLength, text + gap, length + added - gap + 1);
        std::memcpy(text + gap, options.mark, markLength);
        added += markLength;
        inserted = true;
    }
    return removed || inserted ? 1 : 0;
}

void ReadCodeText(const char* fieldText, const char* defaultCode, char out[4]) {
    std::memset(out, 0, 4);
    const char* text = fieldText ? fieldText : "";
    while (IsBlankCode(static_cast<unsigned char>(*text)))
        ++text;
    const size_t defaultLength = defaultCode ? std::strlen(defaultCode) : 0;
    if (*text == 0 || (defaultLength > 0 && std::strncmp(text, defaultCode, defaultLength) == 0)) {
        std::memcpy(out, "31", 3);
        return;
    }
    for (size_t i = 0; i < 3 && text[i] && !IsBlankCode(static_cast<unsigned char>(text[i])); ++i)
        out[i] = text[i];
}

void LoadSymbols(const char* stored, HyphOptions* options) {
    std::memset(options->symbols, 0, sizeof options->symbols);
    options->mark[0] = kDefaultMarkChar;
    options->mark[1] = options->mark[2] = options->mark[3] = 0;
    options->markLength = 1;
    const char* text = stored ? stored : "";
    size_t out = 0;
    for (int tokens = 0; tokens < 4;) {
        while (IsBlankCode(static_cast<unsigned char>(*text)))
            ++text;
        if (*text == 0) break;
        char token[4] = {};
        size_t taken = 0;
        for (; *text && !IsBlankCode(static_cast<unsigned char>(*text)); ++text)
            if (taken < 3) token[taken++] = *text;
        ++tokens;
        char mark[4] = {};
        uint64_t length = 0;
        // A stored mark that would take the user's own characters with it is forgotten; when it
        // was the current one, the default takes its place.
        if (!MarkFromCode(token, mark, &length)) {
            if (tokens == 1) {
                std::memcpy(options->symbols, "31", 2);
                out = 3;
            }
            continue;
        }
        if (tokens == 1) {
            std::memcpy(options->mark, mark, sizeof mark);
            options->markLength = length;
        } else if (out > 0 && std::strcmp(token, options->symbols) == 0) {
            continue;
        }
        std::memcpy(options->symbols + out, token, taken);
        out += taken + 1;
    }
    if (out == 0) std::memcpy(options->symbols, "31", 2);
}

void FormatSymbols(const char* markText, const HyphOptions& options, char* out, size_t size) {
    if (!out || size == 0) return;
    const char* mark = markText && *markText ? markText : "31";
    size_t used = 0;
    auto append = [&](const char* piece, size_t length) {
        const size_t room = size - 1 - used;
        const size_t n = length < room ? length : room;
        std::memcpy(out + used, piece, n);
        used += n;
    };
    append(mark, strnlen(mark, 3));
    for (const char* entry = options.symbols; *entry; entry += std::strlen(entry) + 1) {
        if (std::strncmp(entry, mark, 3) == 0) continue;
        append(" ", 1);
        append(entry, std::strlen(entry));
    }
    out[used] = 0;
}

uint16_t InstallerLanguage(const char* valueName, const char* productCode) {
    if (!valueName || !productCode) return 0;
    if (strnlen(valueName, 5) < 4 || strnlen(productCode, 5) < 4) return 0;
    if (std::strcmp(valueName + 4, productCode + 4) != 0) return 0;
    unsigned language = 0;
    for (int i = 3; i >= 0; --i) {
        const char ch = valueName[i];
        unsigned digit = 0;
        if (ch >= '0' && ch <= '9')
            digit = static_cast<unsigned>(ch - '0');
        else if (ch >= 'A' && ch <= 'F')
            digit = static_cast<unsigned>(ch - 'A' + 10);
        else if (ch >= 'a' && ch <= 'f')
            digit = static_cast<unsigned>(ch - 'a' + 10);
        else
            return 0;
        language = language * 16 + digit;
    }
    return static_cast<uint16_t>(language);
}

void HyphenateHostBuffer(CVELT_IHyphenator* hyphenator, const HyphOptions& options, char* text) {
    if (!text) return;
    if (std::memchr(text, '?', strnlen(text, kWordTextSize)) != nullptr) return;
    (void)RehyphenateWord(hyphenator, options, text, kWordTextSize); // the host sees the text
}
