// The host's input decoding; see textdecode.h.
#include "tools/velthost/textdecode.h"

#include <algorithm>
#include <array>

#include "base/codepages.h"

namespace velthost {

namespace {

constexpr uint32_t kCodePage1251 = 1251;
constexpr uint32_t kCodePageKoi8r = 20866;
constexpr uint32_t kCodePage866 = 866;

bool IsContinuation(uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at bytes[i] and its code point, or 0 when it is not one
// (overlong forms, surrogates and values past U+10FFFF included).
size_t Utf8SequenceAt(std::string_view bytes, size_t i, char32_t* ch) {
    const auto at = [&](size_t k) { return static_cast<uint8_t>(bytes[k]); };
    const uint8_t lead = at(i);
    size_t length;
    char32_t value;
    if (lead < 0x80) {
        *ch = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    if (bytes.size() - i < length) {
        return 0;
    }
    for (size_t k = 1; k < length; ++k) {
        if (!IsContinuation(at(i + k))) {
            return 0;
        }
        value = (value << 6) | (at(i + k) & 0x3F);
    }
    static constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    *ch = value;
    return length;
}

void AppendUtf16(std::u16string* out, char32_t ch) {
    if (ch < 0x10000) {
        out->push_back(static_cast<char16_t>(ch));
    } else {
        ch -= 0x10000;
        out->push_back(static_cast<char16_t>(0xD800 + (ch >> 10)));
        out->push_back(static_cast<char16_t>(0xDC00 + (ch & 0x3FF)));
    }
}

// The whole text decoded into out, or the first error with its place.
class Decoder {
public:
    Decoder(DecodedText* out, DecodeError* error) : out_(out), error_(error) {}

    bool Put(char32_t ch, uint64_t byteOffset) {
        if (ch == 0) {
            return Fail(DecodeError::Kind::NulByte, byteOffset);
        }
        AppendUtf16(&out_->text, ch);
        counter_.Feed(ch);
        return true;
    }
    bool Fail(DecodeError::Kind kind, uint64_t byteOffset) {
        error_->kind = kind;
        error_->encoding = out_->encoding;
        error_->byteOffset = byteOffset;
        error_->line = counter_.line();
        error_->column = counter_.column();
        out_->text.clear();
        return false;
    }

private:
    DecodedText* out_;
    DecodeError* error_;
    LineCounter counter_;
};

bool DecodeUtf8(std::string_view bytes, size_t offset, Decoder* decoder) {
    for (size_t i = offset; i < bytes.size();) {
        char32_t ch;
        const size_t length = Utf8SequenceAt(bytes, i, &ch);
        if (length == 0) {
            return decoder->Fail(DecodeError::Kind::InvalidUtf8, i);
        }
        if (!decoder->Put(ch, i)) {
            return false;
        }
        i += length;
    }
    return true;
}

bool DecodeUtf16(std::string_view bytes, size_t offset, bool bigEndian, Decoder* decoder) {
    const auto unitAt = [&](size_t k) {
        const auto low = static_cast<uint8_t>(bytes[k + (bigEndian ? 1 : 0)]);
        const auto high = static_cast<uint8_t>(bytes[k + (bigEndian ? 0 : 1)]);
        return static_cast<char16_t>(low | (high << 8));
    };
    size_t i = offset;
    for (; i + 1 < bytes.size(); i += 2) {
        const char16_t unit = unitAt(i);
        char32_t ch = unit;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
            const char16_t low = unitAt(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                ch = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            }
        }
        if (ch >= 0xD800 && ch <= 0xDFFF) {
            return decoder->Fail(DecodeError::Kind::UnpairedSurrogate, i);
        }
        if (!decoder->Put(ch, i)) {
            return false;
        }
        if (ch >= 0x10000) {
            i += 2;
        }
    }
    if (i < bytes.size()) {
        return decoder->Fail(DecodeError::Kind::OddUtf16Length, i);
    }
    return true;
}

// A code page's characters from the project's own tables (the same in every build). 1251's one
// hole, 0x98, comes back as the C1 control U+0098, as from Windows: no text holds a C1 control.
using ByteTable = std::array<char16_t, 256>;

ByteTable MakeTable(uint32_t codePage) {
    ByteTable t{};
    for (int b = 1; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        char16_t ch[2] = {};
        if (AnsiToUnicodeN(ch, &byte, 2, 1, codePage) != 1) {
            ch[0] = 0x98; // unconvertible: refused below like the hole
        }
        t[b] = ch[0];
    }
    return t; // byte 0 stays NUL, refused as such
}

const ByteTable& TableOf(TextEncoding encoding) {
    static const ByteTable cp1251 = MakeTable(kCodePage1251);
    static const ByteTable koi8r = MakeTable(kCodePageKoi8r);
    static const ByteTable cp866 = MakeTable(kCodePage866);
    return encoding == TextEncoding::Koi8r   ? koi8r
           : encoding == TextEncoding::Cp866 ? cp866
                                             : cp1251;
}

bool DecodeSingleByte(std::string_view bytes, TextEncoding encoding, Decoder* decoder) {
    const ByteTable& table = TableOf(encoding);
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char16_t ch = table[static_cast<uint8_t>(bytes[i])];
        if (ch >= 0x80 && ch <= 0x9F) {
            return decoder->Fail(DecodeError::Kind::UndefinedByte, i);
        }
        if (!decoder->Put(ch, i)) {
            return false;
        }
    }
    return true;
}

// A KOI8-R text read as 1251 has its cases turned round: most letters inside words come out as
// capitals, and a capitalised word as a small letter before capitals. A 1251 text in capitals
// has no such word.
bool ReadsAsKoi8r(std::string_view bytes) {
    const auto cyrillic = [](uint8_t b) { return b >= 0xC0; }; // 1251's А to я
    const auto upper = [](uint8_t b) { return b >= 0xC0 && b <= 0xDF; };
    uint64_t inside = 0, insideUpper = 0, turned = 0;
    for (size_t i = 1; i < bytes.size(); ++i) {
        const auto before = static_cast<uint8_t>(bytes[i - 1]);
        const auto ch = static_cast<uint8_t>(bytes[i]);
        if (!cyrillic(ch) || !cyrillic(before)) {
            continue;
        }
        ++inside;
        insideUpper += upper(ch) ? 1 : 0;
        turned += upper(ch) && !upper(before) ? 1 : 0;
    }
    return inside != 0 && insideUpper * 2 > inside && turned != 0;
}

// A code page 866 text read as 1251: its capitals and а to п (0x80 to 0xAF) are 1251's
// punctuation, quotes and signs, which a Russian 1251 text holds only here and there; its р to
// я (0xE0 to 0xEF) are 1251's а to п, so they prove nothing.
bool ReadsAsCp866(std::string_view bytes) {
    uint64_t high = 0, low866 = 0;
    for (const char c : bytes) {
        const auto b = static_cast<uint8_t>(c);
        if (b < 0x80) continue;
        ++high;
        low866 += b <= 0xAF ? 1 : 0;
    }
    return high != 0 && low866 * 2 > high;
}

// Which side of the 16-bit units the NUL bytes fall on: 1 the odd bytes (little-endian UTF-16),
// 2 the even ones (big-endian), 0 none or not so. A side counts as UTF-16's high bytes only when
// they look so: eight units at least, NUL (an ASCII character) for one unit in 16 or more and,
// with the two most common other values (the script's block, 0x04 for Cyrillic, and the stress
// marks' 0x03 or the punctuation's 0x20), nine in ten of them; a text with a stray NUL has
// letters of every kind there.
int NulSides(std::string_view bytes) {
    uint64_t nul[2] = {}, counts[2][256] = {};
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<uint8_t>(bytes[i]);
        ++counts[i % 2][b];
        nul[i % 2] += b == 0 ? 1 : 0;
    }
    if (nul[0] == 0 && nul[1] == 0) return 0;
    const auto high = [&](int side) {
        const uint64_t total = (bytes.size() + (side ? 0 : 1)) / 2;
        uint64_t first = 0, second = 0; // the two most common other values
        for (int b = 1; b < 256; ++b) {
            const uint64_t n = counts[side][b];
            if (n > first) {
                second = first;
                first = n;
            } else if (n > second) {
                second = n;
            }
        }
        const uint64_t common = first + second;
        return total >= 8 && nul[side] * 16 >= total && nul[1 - side] == 0 &&
               (nul[side] + common) * 10 >= total * 9;
    };
    return high(1) ? 1 : high(0) ? 2 : 0;
}

// Auto without a mark: UTF-8 unless the first invalid byte comes before any multi-byte sequence.
TextEncoding GuessEncoding(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        char32_t ch;
        const size_t length = Utf8SequenceAt(bytes, i, &ch);
        if (length == 0) {
            return TextEncoding::Cp1251;
        }
        if (length > 1) {
            return TextEncoding::Utf8;
        }
        i += length;
    }
    return TextEncoding::Utf8;
}

} // namespace

void LineCounter::Feed(char32_t ch) {
    if (ch == U'\n' && afterCr_) {
        afterCr_ = false;
        return;
    }
    afterCr_ = ch == U'\r';
    if (ch == U'\n' || ch == U'\r') {
        ++line_;
        column_ = 1;
    } else {
        ++column_;
    }
}

bool DecodeText(std::string_view bytes, TextEncoding requested, DecodedText* out,
                DecodeError* error) {
    *out = DecodedText{};
    *error = DecodeError{};
    Decoder decoder(out, error);
    const bool utf8Mark = bytes.substr(0, 3) == "\xEF\xBB\xBF";
    const bool utf16Mark = bytes.substr(0, 2) == "\xFF\xFE";
    const bool utf16BeMark = bytes.substr(0, 2) == "\xFE\xFF";
    TextEncoding encoding = requested;
    if (encoding == TextEncoding::Auto) {
        const int nulSides = utf8Mark || utf16Mark || utf16BeMark ? 0 : NulSides(bytes);
        encoding = utf8Mark                       ? TextEncoding::Utf8
                   : utf16Mark || nulSides == 1   ? TextEncoding::Utf16
                   : utf16BeMark || nulSides == 2 ? TextEncoding::Utf16Be
                                                  : GuessEncoding(bytes);
    }
    out->encoding = encoding;
    switch (encoding) {
    case TextEncoding::Utf8:
        out->byteOrderMark = utf8Mark;
        return DecodeUtf8(bytes, utf8Mark ? 3 : 0, &decoder);
    case TextEncoding::Utf16:
        out->byteOrderMark = utf16Mark;
        return DecodeUtf16(bytes, utf16Mark ? 2 : 0, false, &decoder);
    case TextEncoding::Utf16Be:
        out->byteOrderMark = utf16BeMark;
        return DecodeUtf16(bytes, utf16BeMark ? 2 : 0, true, &decoder);
    case TextEncoding::Cp1251:
    case TextEncoding::Koi8r:
    case TextEncoding::Cp866:
    case TextEncoding::Auto:
        break;
    }
    // Before the reading: a byte 1251 lacks would otherwise hide what the text is.
    if (requested == TextEncoding::Auto && ReadsAsCp866(bytes)) {
        return decoder.Fail(DecodeError::Kind::LooksLikeCp866, 0);
    }
    if (!DecodeSingleByte(bytes, encoding, &decoder)) {
        return false;
    }
    if (requested == TextEncoding::Auto && ReadsAsKoi8r(bytes)) {
        return decoder.Fail(DecodeError::Kind::LooksLikeKoi8r, 0);
    }
    return true;
}

const char* EncodingName(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Auto:
        return "automatic";
    case TextEncoding::Utf8:
        return "UTF-8";
    case TextEncoding::Utf16:
        return "UTF-16";
    case TextEncoding::Utf16Be:
        return "UTF-16 big-endian";
    case TextEncoding::Cp1251:
        return "code page 1251";
    case TextEncoding::Koi8r:
        return "KOI8-R";
    case TextEncoding::Cp866:
        return "code page 866";
    }
    return "";
}

std::string DescribeDecodeError(const DecodeError& error) {
    std::string what;
    switch (error.kind) {
    case DecodeError::Kind::None:
        return "no error";
    case DecodeError::Kind::LooksLikeKoi8r:
        return "looks like KOI8-R; use --encoding koi8-r";
    case DecodeError::Kind::LooksLikeCp866:
        return "looks like code page 866; use --encoding cp866";
    case DecodeError::Kind::InvalidUtf8:
        what = "invalid UTF-8";
        break;
    case DecodeError::Kind::UnpairedSurrogate:
        what = "an unpaired UTF-16 surrogate";
        break;
    case DecodeError::Kind::OddUtf16Length:
        what = "a UTF-16 text of an odd number of bytes";
        break;
    case DecodeError::Kind::UndefinedByte:
        what = std::string("a byte that is no character of ") + EncodingName(error.encoding);
        break;
    case DecodeError::Kind::NulByte:
        what = error.encoding == TextEncoding::Utf16 || error.encoding == TextEncoding::Utf16Be
                   ? "a NUL character (not a text file)"
                   : "a NUL byte (not a text file, nor UTF-16 without its mark, whose NUL bytes "
                     "would all be on one side of its 16-bit units)";
        break;
    }
    return what + " at line " + std::to_string(error.line) + ", column " +
           std::to_string(error.column) + " (byte " + std::to_string(error.byteOffset) + ")";
}

void AppendUtf8(std::string* out, char32_t ch) {
    if (ch < 0x80) {
        out->push_back(static_cast<char>(ch));
    } else if (ch < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (ch >> 6)));
        out->push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else if (ch < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (ch >> 12)));
        out->push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (ch >> 18)));
        out->push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    }
}

char32_t CodePointAt(std::u16string_view text, size_t i, size_t* units) {
    const char16_t unit = text[i];
    *units = 1;
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
        *units = 2;
        return 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) {
        return 0xFFFD;
    }
    return unit;
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size();) {
        size_t units;
        AppendUtf8(&out, CodePointAt(text, i, &units));
        i += units;
    }
    return out;
}

} // namespace velthost
