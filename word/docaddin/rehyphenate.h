// The hyphenate command's portable rules, which the Word road and the host road share: the
// options record, re-hyphenating one word in its buffer, the code the user types for the mark,
// the remembered marks of the "Symbols" setting, and the language of an Office installation.
#pragma once

#include <cstddef>
#include <cstdint>

class CVELT_IHyphenator;

// Bits of HyphOptions::options.
inline constexpr uint32_t kHyphCapitals = 1; // hyphenate words in capitals
inline constexpr uint32_t kHyphEnglish = 2;  // add the hyphenator's second engine

inline constexpr uint32_t kQualityBook = 1;
inline constexpr uint32_t kQualityNewspaper = 4;

// Room of the remembered marks: four marks of up to three characters, each NUL-terminated, and the
// list's final NUL.
inline constexpr size_t kSymbolsSize = 4 * 4 + 1;

// The optional hyphen Word shows; the default mark.
inline constexpr char kDefaultMarkChar = 31;

// The most a word's text may take in its buffer, its terminator included.
inline constexpr size_t kWordTextSize = 255;

struct HyphOptions {
    uint16_t language = 0;
    uint32_t options = 0;
    uint32_t quality = kQualityBook;
    char mark[4] = {kDefaultMarkChar, 0, 0, 0};
    uint64_t markLength = 1;
    char symbols[kSymbolsSize] = {}; // NUL-separated, a double NUL at the end
};

// A character of a word as the command sees it: bytes of 128 and above, ASCII letters, '-', '\''
// and '`'.
bool IsHyphWordChar(unsigned char ch);

// Whether a mark may be used. A mark that could be part of a word would take the user's own
// hyphens, apostrophes and letters with it when old marks are removed; so it may hold none of
// '-', '\'', '`', an ASCII letter or a letter of code page 1251, and a mark of two or three
// characters none above 127 (which words take in). An empty mark is refused too.
bool IsUsableMark(const char* mark);

// The mark a typed or stored code stands for: a code beginning with a digit is the one character
// of that decimal value; anything else is itself. False, *mark untouched, for a code that gives
// no usable mark (0, above 255, or a word character).
bool MarkFromCode(const char* code, char mark[4], uint64_t* length);

// Re-hyphenates the word in `text` (NUL-terminated within `bufferSize` bytes, at most 255 of which
// are used): removes old marks (character 31 and the mark), then inserts the mark at each break
// the hyphenator reports for the text's first word, as many as fit. Returns 1 when the text
// changed, else 0. Without a hyphenator, with an unusable mark or an unterminated text nothing
// changes.
int RehyphenateWord(CVELT_IHyphenator* hyphenator, const HyphOptions& options, char* text,
                    size_t bufferSize);

// The code field's text as the mark's text (at most three characters): leading characters up to
// code 32 skipped, cut at the next such character; an empty text or one that begins with the
// default code gives "31".
void ReadCodeText(const char* fieldText, const char* defaultCode, char out[4]);

// Reads a stored "Symbols" text into the options' list and mark: up to four tokens separated by
// characters up to code 32, each cut to three characters; the first is the mark. An unusable
// first token gives the default mark (the list keeps "31" first then).
void LoadSymbols(const char* stored, HyphOptions* options);

// The "Symbols" text to store: the current mark's text first, then the other remembered marks.
// `markText` is the code as typed ("31", "~"). Writes at most `size` bytes, terminated.
void FormatSymbols(const char* markText, const HyphOptions& options, char* out, size_t size);

// The language of an Office installation from a value name under a component's key: the name's
// characters from the fifth on must equal those of the product code, and its first four, reversed,
// are the language in hexadecimal. 0 when it is no installation of the product.
uint16_t InstallerLanguage(const char* valueName, const char* productCode);

// One buffer of a host (at least 255 bytes): a text holding "?", a character the code page could
// not show, stays as it is; any other is re-hyphenated within 255 bytes.
void HyphenateHostBuffer(CVELT_IHyphenator* hyphenator, const HyphOptions& options, char* text);
