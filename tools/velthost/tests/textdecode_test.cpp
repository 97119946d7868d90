// Input decoding: every encoding the host reads, and the exact place of the first byte that is
// not text (the host stops there and checks nothing).
#include "tools/velthost/textdecode.h"

#include <gtest/gtest.h>

namespace velthost {
namespace {

using Kind = DecodeError::Kind;

// Raw bytes go through DecodeText with a requested encoding, and the tests check the encoding
// used, the UTF-16 text or the kind and place of the first error. This struct is one row of the
// main table: a row expects either a text or an error with its line, column and byte offset.
// Further tests cover the single-byte encodings, which Auto refuses with a hint when a text looks
// like KOI8-R or code page 866, and the wording DescribeDecodeError gives. The last one checks
// ToUtf8, the way back, against the decoder.
struct DecodeCase {
    const char* name;
    std::string bytes;
    TextEncoding requested;
    TextEncoding used;
    std::u16string text; // expected when error is None
    Kind error;
    uint64_t line, column, offset;
};

// Rows with NUL bytes build their string with an explicit length, since a plain literal would end
// at the first NUL. Some literals are split after a hex escape because it takes in every hex digit
// that follows: \xBF directly before "ab" would be read as one escape.
TEST(DecodeText, ReadsEachEncodingAndPlacesTheFirstError) {
    const DecodeCase cases[] = {
        {"utf-8 with mark", "\xEF\xBB\xBF\xD0\xBC\xD0\xB8\xD1\x80", TextEncoding::Auto,
         TextEncoding::Utf8, u"мир", Kind::None, 0, 0, 0},
        {"utf-8 without mark", "\xD0\xBC\xD0\xB8\xD1\x80 ok", TextEncoding::Auto,
         TextEncoding::Utf8, u"мир ok", Kind::None, 0, 0, 0},
        {"cp1251 guessed", "\xEC\xE8\xF0, \xB8\xEB\xEA\xE0", TextEncoding::Auto,
         TextEncoding::Cp1251, u"мир, ёлка", Kind::None, 0, 0, 0},
        {"utf-16 with mark", std::string("\xFF\xFE\x3C\x04\x38\x04\x3D\xD8\x00\xDE", 10),
         TextEncoding::Auto, TextEncoding::Utf16, u"ми\U0001F600", Kind::None, 0, 0, 0},
        {"ascii is utf-8", "plain text", TextEncoding::Auto, TextEncoding::Utf8, u"plain text",
         Kind::None, 0, 0, 0},
        // A UTF-8 text damaged after its first Cyrillic letters is reported, not read as 1251.
        {"damaged utf-8", "\xD0\xBC\xD0\xB8\xD1\x80\n\xD0\xB4\xD0\xB0\xFF", TextEncoding::Auto,
         TextEncoding::Utf8, u"", Kind::InvalidUtf8, 2, 3, 11},
        {"truncated sequence",
         "\xEF\xBB\xBF"
         "ab\xD0",
         TextEncoding::Auto, TextEncoding::Utf8, u"", Kind::InvalidUtf8, 1, 3, 5},
        {"overlong form", "a\xC0\xAF", TextEncoding::Utf8, TextEncoding::Utf8, u"",
         Kind::InvalidUtf8, 1, 2, 1},
        {"encoded surrogate", "\xED\xA0\x80", TextEncoding::Utf8, TextEncoding::Utf8, u"",
         Kind::InvalidUtf8, 1, 1, 0},
        {"past U+10FFFF", "\xF4\x90\x80\x80", TextEncoding::Utf8, TextEncoding::Utf8, u"",
         Kind::InvalidUtf8, 1, 1, 0},
        // CR LF, LF and a lone CR each end one line; a four-byte character is one column.
        {"line ends and columns", "a\r\nb\rc\n\xF0\x9F\x98\x80x\xFF", TextEncoding::Utf8,
         TextEncoding::Utf8, u"", Kind::InvalidUtf8, 4, 3, 12},
        {"1251 hole 0x98", "ab\x98", TextEncoding::Cp1251, TextEncoding::Cp1251, u"",
         Kind::UndefinedByte, 1, 3, 2},
        {"nul in utf-8", std::string("ab\n\0c", 5), TextEncoding::Auto, TextEncoding::Utf8, u"",
         Kind::NulByte, 2, 1, 3},
        {"unpaired surrogate",
         std::string("\xFF\xFE"
                     "a\0\x00\xD8"
                     "b\0",
                     8),
         TextEncoding::Auto, TextEncoding::Utf16, u"", Kind::UnpairedSurrogate, 1, 2, 4},
        // Without a mark: the side the NUL bytes are on tells the order.
        {"utf-16le without mark",
         std::string("\x22\x04\x38\x04\x48\x04\x35\x04 \0\x35\x04\x34\x04"
                     "\x35\x04\x48\x04\x4C\x04",
                     20),
         TextEncoding::Auto, TextEncoding::Utf16, u"Тише едешь", Kind::None, 0, 0, 0},
        {"utf-16be without mark",
         std::string("\x04\x22\x04\x38\x04\x48\x04\x35\0 \x04\x35\x04\x34"
                     "\x04\x35\x04\x48\x04\x4C",
                     20),
         TextEncoding::Auto, TextEncoding::Utf16Be, u"Тише едешь", Kind::None, 0, 0, 0},
        {"utf-16be with mark", std::string("\xFE\xFF\x04\x3C\x04\x38\0a", 8), TextEncoding::Auto,
         TextEncoding::Utf16Be, u"миa", Kind::None, 0, 0, 0},
        {"utf-16be asked", std::string("\x04\x3C\0 ", 4), TextEncoding::Utf16Be,
         TextEncoding::Utf16Be, u"м ", Kind::None, 0, 0, 0},
        // NUL bytes on both sides: neither a text nor UTF-16.
        {"nul on both sides", std::string("ab\0c\0\0defghijklmnopqrst", 24), TextEncoding::Auto,
         TextEncoding::Utf8, u"", Kind::NulByte, 1, 3, 2},
        {"odd utf-16 length",
         std::string("\xFF\xFE"
                     "a\0b",
                     5),
         TextEncoding::Auto, TextEncoding::Utf16, u"", Kind::OddUtf16Length, 1, 2, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedText out;
        DecodeError error;
        const bool ok = DecodeText(c.bytes, c.requested, &out, &error);
        // The encoding is checked for failures too: a refused text still reports the encoding it
        // was being read as.
        EXPECT_EQ(out.encoding, c.used);
        EXPECT_EQ(ok, c.error == Kind::None);
        EXPECT_EQ(error.kind, c.error);
        // The place is compared only for errors; the zeros in the good rows are fillers.
        if (c.error == Kind::None) {
            EXPECT_EQ(out.text, c.text);
        } else {
            EXPECT_TRUE(out.text.empty()) << "nothing may be checked half-converted";
            EXPECT_EQ(error.line, c.line);
            EXPECT_EQ(error.column, c.column);
            EXPECT_EQ(error.byteOffset, c.offset);
        }
    }
}

// The same proverb in three single-byte encodings.
const char16_t kProverb[] = u"Тише едешь - дальше будешь. Ёлка";
// KOI8-R has small letters where 1251 has capitals and the other way round: \xF4 is Т here but ф
// in 1251, and \xC9 is и here but Й in 1251.
const char kProverbKoi8r[] = "\xF4\xC9\xDB\xC5 \xC5\xC4\xC5\xDB\xD8 - \xC4\xC1\xCC\xD8\xDB\xC5 "
                             "\xC2\xD5\xC4\xC5\xDB\xD8. \xB3\xCC\xCB\xC1";
// Code page 866 has а at \xA0 and л at \xAB, where 1251 has the no-break space and an opening
// quotation mark.
const char kProverb866[] = "\x92\xA8\xE8\xA5 \xA5\xA4\xA5\xE8\xEC - \xA4\xA0\xAB\xEC\xE8\xA5 "
                           "\xA1\xE3\xA4\xA5\xE8\xEC. \xF0\xAB\xAA\xA0";

// KOI8-R and 866 are read only when named. Auto does not switch to them by itself: it fails with a
// kind of its own, whose message names the option to use.
TEST(DecodeText, ReadsKoi8rAndCp866WhenAskedAndRefusesEitherTakenFor1251) {
    DecodedText out;
    DecodeError error;
    ASSERT_TRUE(DecodeText(kProverbKoi8r, TextEncoding::Koi8r, &out, &error));
    EXPECT_EQ(out.text, kProverb);
    ASSERT_TRUE(DecodeText(kProverb866, TextEncoding::Cp866, &out, &error));
    EXPECT_EQ(out.text, kProverb);
    // Read automatically, KOI8-R would come out as 1251 with its cases turned round: refused.
    EXPECT_FALSE(DecodeText(kProverbKoi8r, TextEncoding::Auto, &out, &error));
    EXPECT_EQ(error.kind, DecodeError::Kind::LooksLikeKoi8r);
    // These two messages give no line or column, because the error concerns the text as a whole
    // and not one byte.
    EXPECT_EQ(DescribeDecodeError(error), "looks like KOI8-R; use --encoding koi8-r");
    // out still held the proverb from the successful call above, so a failed call has to clear it.
    EXPECT_TRUE(out.text.empty());
    // Code page 866 read as 1251 has its letters on 1251's punctuation: refused the same way.
    EXPECT_FALSE(DecodeText(kProverb866, TextEncoding::Auto, &out, &error));
    EXPECT_EQ(error.kind, DecodeError::Kind::LooksLikeCp866);
    EXPECT_EQ(DescribeDecodeError(error), "looks like code page 866; use --encoding cp866");
    EXPECT_TRUE(out.text.empty());
    // Asked for 1251, the user gets what was asked for.
    EXPECT_TRUE(DecodeText(kProverbKoi8r, TextEncoding::Cp1251, &out, &error));
    // A 1251 text, capitals and all, is no KOI8-R text and no 866 one.
    for (const char* text :
         {"\xD2\xE8\xF8\xE5 \xE5\xE4\xE5\xF8\xFC - \xE4\xE0\xEB\xFC\xF8\xE5 "
          "\xE1\xF3\xE4\xE5\xF8\xFC. \xA8\xEB\xEA\xE0 \xAB\xEC\xE8\xF0\xBB \x97 \xB9",
          "\xD2\xE8\xF8\xE5 \xE5\xE4\xE5\xF8\xFC", // Тише едешь
          "\xC2\xCD\xC8\xCC\xC0\xCD\xC8\xC5 \xd1\xd2\xce\xcf"}) {
        // The first text has Ё, quotation marks, a dash and № on bytes above \x7F outside the main
        // run of letters. The second is only two words, so there is little to judge by. The third
        // is all capitals, bytes from \xC0 to \xDF, where KOI8-R has its small letters, so
        // capitals alone must not count as a sign of KOI8-R.
        SCOPED_TRACE(text);
        EXPECT_TRUE(DecodeText(text, TextEncoding::Auto, &out, &error));
        EXPECT_EQ(out.encoding, TextEncoding::Cp1251);
    }
}

TEST(DecodeText, ANulByteOfASingleByteTextIsANulWithItsOffset) {
    for (TextEncoding encoding : {TextEncoding::Auto, TextEncoding::Cp1251, TextEncoding::Koi8r}) {
        SCOPED_TRACE(EncodingName(encoding));
        DecodedText out;
        DecodeError error;
        ASSERT_FALSE(DecodeText(std::string("\xEC\xE8\n\xF0\0x", 6), encoding, &out, &error));
        EXPECT_EQ(error.kind, DecodeError::Kind::NulByte);
        EXPECT_EQ(error.byteOffset, 4u);
        EXPECT_EQ(DescribeDecodeError(error),
                  "a NUL byte (not a text file, nor UTF-16 without its mark, whose NUL bytes "
                  "would all be on one side of its 16-bit units) at line 2, column 2 (byte 4)");
    }
    DecodedText out;
    DecodeError error;
    // 1251 assigns no character to \x98, so even an encoding that was asked for can fail. The one
    // letter before it makes this column 2 but byte 1.
    ASSERT_FALSE(DecodeText("a\x98", TextEncoding::Cp1251, &out, &error));
    EXPECT_EQ(DescribeDecodeError(error),
              "a byte that is no character of code page 1251 at line 1, column 2 (byte 1)");
}

TEST(DecodeText, ErrorMessageNamesLineColumnAndByte) {
    DecodedText out;
    DecodeError error;
    ASSERT_FALSE(DecodeText("\xEF\xBB\xBFok\n\xC3", TextEncoding::Auto, &out, &error));
    EXPECT_EQ(DescribeDecodeError(error), "invalid UTF-8 at line 2, column 1 (byte 6)");
}

TEST(ToUtf8, EncodesPairsAndReplacesUnpairedSurrogates) {
    const std::u16string text = u"aё\U0001F600" + std::u16string(1, u'\xD800') + u"z";
    // The pair becomes one four-byte sequence, not two of three bytes. The lone surrogate becomes
    // U+FFFD (\xEF\xBF\xBD), and the z shows that encoding goes on after it.
    EXPECT_EQ(ToUtf8(text), "a\xD1\x91\xF0\x9F\x98\x80\xEF\xBF\xBDz");
    // The decoder reads back what ToUtf8 wrote.
    DecodedText out;
    DecodeError error;
    // ToUtf8 output starts with no mark here, so Auto has to recognise UTF-8 from the bytes
    // themselves.
    ASSERT_TRUE(
        DecodeText(ToUtf8(u"Съешь же ещё этих мягких булок"), TextEncoding::Auto, &out, &error));
    EXPECT_EQ(out.text, u"Съешь же ещё этих мягких булок");
}

} // namespace
} // namespace velthost
