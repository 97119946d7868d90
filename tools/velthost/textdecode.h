// The host's reading of an input text: UTF-8 (with or without a byte-order mark), UTF-16LE with a
// mark, code page 1251, KOI8-R or code page 866, into the UTF-16 text the session speller takes,
// with the place of the first byte that is not text. Nothing is returned half-converted: a text
// with an error yields no text at all, so no word of it is ever checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velthost {

enum class TextEncoding { Auto, Utf8, Utf16, Utf16Be, Cp1251, Koi8r, Cp866 };

// "UTF-8", "code page 1251", "KOI8-R", ...
const char* EncodingName(TextEncoding encoding);

// Lines and columns as a person counts them: both from 1, a column per character (a surrogate
// pair is one), and CR LF, LF or a lone CR ending a line.
class LineCounter {
public:
    void Feed(char32_t ch);
    uint64_t line() const { return line_; }
    uint64_t column() const { return column_; }

private:
    uint64_t line_ = 1;
    uint64_t column_ = 1;
    bool afterCr_ = false;
};

struct DecodeError {
    enum class Kind {
        None,
        InvalidUtf8,
        UnpairedSurrogate,
        OddUtf16Length,
        UndefinedByte, // no character of the single-byte encoding
        NulByte,
        LooksLikeKoi8r, // read automatically, the letter cases say KOI8-R, not 1251
        LooksLikeCp866  // read automatically, the letters lie where code page 866 has them
    };
    Kind kind = Kind::None;
    TextEncoding encoding = TextEncoding::Auto; // the one the bytes were read in
    uint64_t byteOffset = 0;                    // of the first byte that is not text
    uint64_t line = 0;
    uint64_t column = 0;
};

struct DecodedText {
    std::u16string text;
    TextEncoding encoding = TextEncoding::Auto; // the one used, never Auto
    bool byteOrderMark = false;
};

// Auto: a UTF-8 or UTF-16 mark (either order) decides; without one, NUL bytes on one side of
// the units only (the odd bytes of little-endian UTF-16, where every ASCII character and the
// high byte of nothing else is 0, the even ones of big-endian) make it UTF-16 of that order;
// else the bytes are UTF-8 when they are valid UTF-8, or when a valid multi-byte sequence comes
// before the first invalid one (a UTF-8 text damaged further on, reported as such); otherwise
// they are code page 1251, where almost no Russian text is valid UTF-8, unless most Cyrillic
// letters inside words read as capitals there, as a KOI8-R text does, or most letters lie where
// code page 866 has its Cyrillic and 1251 its punctuation (both refused: they are not guessed,
// the user says so). A NUL byte (a NUL character in UTF-16) is refused: this is not a text
// file, and the speller would stop reading at it.
bool DecodeText(std::string_view bytes, TextEncoding requested, DecodedText* out,
                DecodeError* error);

// A message naming the error and its place, in English, for the host's stderr.
std::string DescribeDecodeError(const DecodeError& error);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);
void AppendUtf8(std::string* out, char32_t ch);

// The code point at index i (a pair read whole) and how many units it takes.
char32_t CodePointAt(std::u16string_view text, size_t i, size_t* units);

} // namespace velthost
