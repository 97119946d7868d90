// Reading a user word list; see wordlist.h.
#include "tools/velthost/wordlist.h"

#include "base/langid.h"
#include "tools/velthost/textscan.h"

namespace velthost {

namespace {

// The view is narrowed in place and nothing is copied, so the result points into the caller's
// text. A line of white space only comes back empty, which ParseWordList skips.
std::u16string_view Trim(std::u16string_view line) {
    while (!line.empty() && IsWhiteSpace(line.front())) {
        line.remove_prefix(1);
    }
    while (!line.empty() && IsWhiteSpace(line.back())) {
        line.remove_suffix(1);
    }
    return line;
}

std::string LineText(size_t line) {
    return "line " + std::to_string(line);
}

// "#LID 1049" (the space optional, as the light speller writes it): the number, or -1.
int64_t ParseLidLine(std::u16string_view line) {
    // The caller has already matched the four characters "#LID", so the removal cannot run past
    // the end. For "#LID 1049" this leaves " 1049", and Trim makes it "1049".
    line.remove_prefix(4);
    line = Trim(line);
    // Five digits hold the largest 16-bit id, 65535, and keep the sum below far from overflow.
    // 99999 still gets through here and is refused by the range test at the end.
    if (line.empty() || line.size() > 5) {
        return -1;
    }
    int64_t value = 0;
    for (char16_t ch : line) {
        if (ch < u'0' || ch > u'9') {
            return -1;
        }
        value = value * 10 + (ch - u'0');
    }
    return value <= 0xFFFF ? value : -1;
}

} // namespace

// Words are appended as they are read, so after a false return *out may hold those before the bad
// line; use it only on true. The language is compared last, so a faulty line is reported before a
// foreign list.
bool ParseWordList(std::string_view bytes, uint16_t language, WordList* out, WordListError* error) {
    *out = WordList{};
    DecodedText decoded;
    DecodeError decodeError;
    if (!DecodeText(bytes, TextEncoding::Auto, &decoded, &decodeError)) {
        error->message = DescribeDecodeError(decodeError);
        return false;
    }
    out->encoding = decoded.encoding;
    bool ascii = true;
    // The cast matters where char is signed: a byte such as 0xC0 would otherwise be negative and
    // pass as below 0x80.
    for (char byte : bytes) {
        ascii = ascii && static_cast<unsigned char>(byte) < 0x80;
    }
    out->storeReadable = ascii || decoded.encoding == TextEncoding::Cp1251 ||
                         (decoded.encoding == TextEncoding::Utf16 && decoded.byteOrderMark);
    const std::u16string_view text = decoded.text;
    size_t lineNumber = 0;
    bool headerRead = false;
    // The bound is <= so that a last line without a line end is still read, and an empty text gets
    // one pass with an empty line.
    for (size_t pos = 0; pos <= text.size();) {
        size_t end = pos;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r') {
            ++end;
        }
        // Blank lines are counted too, so the number in a message matches what an editor shows.
        ++lineNumber;
        const std::u16string_view line = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        // CR LF counts as one line end: in "a\r\nb" end is 1 and pos goes to 3, not 2. A lone CR
        // or LF also ends a line.
        if (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n') {
            ++pos;
        }
        if (line.empty()) {
            continue;
        }
        // The list's first line names its language: "#LID 1049" for Russian.
        if (!headerRead) {
            headerRead = true;
            if (line.substr(0, 4) != u"#LID") {
                error->message = LineText(lineNumber) +
                                 ": a user dictionary begins with the line \"#LID 1049\" "
                                 "(its language, Russian), not with \"" +
                                 ToUtf8(line.substr(0, 20)) + (line.size() > 20 ? "...\"" : "\"");
                return false;
            }
            const int64_t lid = ParseLidLine(line);
            if (lid < 0) {
                error->message = LineText(lineNumber) + ": the \"#LID\" line needs a decimal "
                                                        "language id, such as \"#LID 1049\"";
                return false;
            }
            // An id of 0 is accepted: the language comparison at the end is then skipped, and
            // EncodeWordListUtf16 writes 1049 in its place.
            out->langId = static_cast<uint16_t>(lid);
            continue;
        }
        // Trim has taken the white space off both ends, so any found here stands between two
        // words.
        for (char16_t ch : line) {
            if (IsWhiteSpace(ch)) {
                error->message = LineText(lineNumber) + ": holds more than one word";
                return false;
            }
        }
        if (line.size() > kMaxListWord) {
            error->message = LineText(lineNumber) + ": a word of " + std::to_string(line.size()) +
                             " characters (at most " + std::to_string(kMaxListWord) + ")";
            return false;
        }
        // Copies the word, since the view points into the decoded text, which is gone on return.
        out->words.emplace_back(line);
    }
    // Reached with no header only when every line was blank.
    if (!headerRead) {
        error->message = "an empty user dictionary: it begins with the line \"#LID 1049\"";
        return false;
    }
    // A list for another sublanguage is still of the language.
    if (out->langId != 0 && !IsSameLanguage(out->langId, language)) {
        error->message = "the list is for language " + std::to_string(out->langId) + ", not " +
                         (IsSameLanguage(language, kLangRussian) ? "Russian" : "Ukrainian") + " (" +
                         std::to_string(language) + ")";
        return false;
    }
    return true;
}

std::string EncodeWordListUtf16(const WordList& list) {
    std::u16string text = u"#LID ";
    for (char ch : std::to_string(list.langId != 0 ? list.langId : kLangRussian)) {
        text.push_back(static_cast<char16_t>(ch));
    }
    text += u"\r\n";
    for (const auto& word : list.words) {
        text += word;
        text += u"\r\n";
    }
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) {
        // Low byte first, whatever the machine's own byte order: U+0419 becomes 19 04.
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

} // namespace velthost
