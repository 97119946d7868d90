/*
 * Turns the index lines and message templates of the pattern rules into offsets, an ordered list,
 * yes-or-no answers and finished text. Parsing and sorting cut a line at the same two blanks, so
 * the list orders lines by the very fields that later give a record's place. The conditions behind
 * those fields are tested one by one against the trigger word through the word services. Message
 * expansion copies literal text and hands each placeholder to a helper, which reports how far it
 * read so that copying resumes there. Apart from the list's own buffer nothing is kept between
 * calls, and a non-zero status from a service is passed straight up.
 */
#include "engines/grammar/gram_patterns.h"

#include <cstring>

namespace velt::gram {
namespace {

bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

// The id number and the record offset of an index line, as digit strings.
void SplitIndexLine(const char* line, std::string* number, std::string* offset) {
    // The three-character prefix is skipped unread, so the line must be at least that long.
    const char* at = line + 3;
    const char* blank = std::strchr(at, ' ');
    *number = blank ? std::string(at, blank) : std::string(at);
    offset->clear();
    if (!blank) return;
    // The offset ends at the second blank; the conditions that follow are no part of it.
    for (const char* p = blank + 1; *p && *p != ' '; ++p)
        *offset += *p;
}

// Digit strings: the longer is the greater; equal lengths compare bytewise.
int CompareDigits(const std::string& a, const std::string& b) {
    // Numeric order without conversion: "9" sorts before "10" because it is shorter. Leading zeros
    // count as length, so "010" sorts after "99".
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

// The compacted text around a word: at most 19 characters, as the services give it.
int32_t TextAfter(PatternWordServices* services, uint16_t word, std::string* out) {
    return services->CompactTextAfter(word, out);
}

// Code page 866 texts of the placeholder nouns.
constexpr char kWordNoun[] = "\xE1\xAB\xAE\xA2"; // слов
// Both nouns are stems without their case ending; ExpandPlaceholder appends one from kCaseEndings.
constexpr char kPhraseNoun[] =
    "\xE1\xAB\xAE\xA2\xAE\xE1\xAE\xE7\xA5\xE2\xA0\xAD\xA8"; // словосочетани
struct CaseEnding {
    char word[3];
    char phrase[3];
    char code[5];
};
// ExpandPlaceholder takes row 3 as its default by position, so INS must stay fourth.
constexpr CaseEnding kCaseEndings[6] = {
    {"\xAE", "\xA5", "ACC"},         {"\xE3", "\xEE", "DAT"}, {"\xA0", "\xEF", "GEN"},
    {"\xAE\xAC", "\xA5\xAC", "INS"}, {"\xAE", "\xA5", "NOM"}, {"\xA5", "\xA8", "PREP"},
};
constexpr char kUnpackedMarker[] = "!Error on dic packing!";

} // namespace

int32_t ParseIndexLine(const char* line, const GramPatternRuleId* ids, int idCount,
                       uint32_t* offset, int* tableIndex) {
    if (!line || std::strncmp(line, "VI ", 3) != 0 || !ids) return 4;
    std::string number, recordOffset;
    SplitIndexLine(line, &number, &recordOffset);
    // Nine digits at most keep the later strtoul within 32 bits.
    if (number.empty() || number.size() > 4 || recordOffset.empty() || recordOffset.size() > 9)
        return 4;
    for (const char ch : recordOffset)
        if (!IsDigit(ch)) return 4;
    for (int i = 0; i < idCount; ++i) {
        const GramPatternRuleId& id = ids[i];
        // An id with group size 0 is passed over even when its digits match. The comparison is
        // bounded by the field's size, so digits that fill the field without a NUL still match.
        if (id.groupSize == 0 || std::strncmp(id.digits, number.c_str(), sizeof id.digits) != 0)
            continue;
        const unsigned long within = std::strtoul(recordOffset.c_str(), nullptr, 10);
        // Tested before adding, so that the 32-bit sum cannot wrap: with a group offset of
        // 4294967000, 295 is the greatest offset accepted.
        if (within > 0xFFFFFFFFul - id.groupOffset) return 4;
        *offset = id.groupOffset + static_cast<uint32_t>(within);
        *tableIndex = i;
        return 0;
    }
    return 4;
}

bool PatternIndexList::Insert(const char* line) {
    std::string number, offset;
    SplitIndexLine(line, &number, &offset);
    const size_t length = std::strlen(line);
    size_t at = 0;
    // Walks the NUL-terminated lines to the first one that sorts after the new line, or to the
    // end. Because the buffer is kept sorted, a duplicate is met before that point.
    while (at < bytes_.size()) {
        const char* held = bytes_.c_str() + at;
        std::string heldNumber, heldOffset;
        SplitIndexLine(held, &heldNumber, &heldOffset);
        if (std::strcmp(held, line) == 0 || (heldNumber == number && heldOffset == offset))
            return true; // held already
        int order = CompareDigits(number, heldNumber);
        if (order == 0) order = CompareDigits(offset, heldOffset);
        if (order < 0) break;
        at += std::strlen(held) + 1;
    }
    // The limit counts the NUL of every line, so a line of 10 characters takes 11 bytes.
    if (bytes_.size() + length + 1 > kPatternIndexListBytes) return false;
    // The length includes the NUL, which is what separates the lines in the buffer.
    bytes_.insert(at, std::string(line, length + 1));
    return true;
}

int32_t IndexLineConditionsHold(const char* line, const IndexLineTrigger& trigger,
                                PatternWordServices* services, bool* holds) {
    *holds = true;
    // A line too short to hold conditions counts as fulfilled.
    if (!line || std::strlen(line) < 3) return 0;
    bool firstCondition = true;
    // Conditions are joined by "and": the scan ends at the first that fails. The number and offset
    // are scanned too, but their digits and blanks start no condition.
    for (const char* p = line + 3; *p && *holds; ++p) {
        const auto byte = static_cast<uint8_t>(*p);
        if (*p == '!') {
            std::string word;
            for (const char* q = p + 1; static_cast<uint8_t>(*q) > ' '; ++q)
                word += *q;
            // Leaves p on the word's last character; the loop's own step then moves behind it.
            p += word.size();
            if (word.empty()) continue;
            const auto first = static_cast<uint8_t>(word[0]);
            // Two different first letters settle the matter without asking the services. The
            // shortcut needs both letters known and the condition's letter within 160..239.
            if (trigger.firstLetter && first >= 160 && first <= 239 &&
                first != trigger.firstLetter) {
                *holds = false;
                break;
            }
            if (const int32_t status =
                    services->TextEquals(trigger.word, trigger.part, word.c_str(), holds))
                return status;
        } else if (byte == 0xFB) {
            // The run may hold signs as well as digits. It is skipped whole, but only its leading
            // digits form the code.
            std::string digits;
            for (const char* q = p + 1; *q >= '!' && *q <= '9'; ++q)
                digits += *q;
            p += digits.size();
            size_t used = 0;
            while (used < digits.size() && IsDigit(digits[used]))
                ++used;
            if (used == 0) continue;
            unsigned long code = std::strtoul(digits.substr(0, used).c_str(), nullptr, 10);
            // With the offset of 10000, code 10012 tests condition 12 and turns the answer round.
            const bool negated = code > static_cast<unsigned long>(kConditionNegated);
            if (negated) code -= kConditionNegated;
            bool value = false;
            if (const int32_t status =
                    services->ModelCheck(trigger.word, trigger.part, static_cast<uint16_t>(code),
                                         firstCondition, &value))
                return status;
            // Cleared by a 0xFB condition only; a "!" word before it leaves the next code the
            // first one.
            firstCondition = false;
            *holds = negated ? !value : value;
        } else if (*p == '^') {
            // One or two letters may follow, as in "^AD", and both must hold. They are not skipped
            // afterwards, but the outer scan finds no condition in them.
            for (int k = 1; k <= 2 && *holds; ++k) {
                const char letter = p[k];
                if (letter < 'A' || letter > 'D') break;
                std::string text;
                // The text before a word is read as the text after its predecessor. A and C want
                // nothing there, B and D exactly a comma. Word 0 has no predecessor, so A and B
                // are passed over for it.
                if (letter == 'A' || letter == 'B') {
                    if (trigger.word == 0) continue;
                    if (const int32_t status = TextAfter(services, trigger.word - 1u, &text))
                        return status;
                } else if (const int32_t status = TextAfter(services, trigger.word, &text)) {
                    return status;
                }
                *holds = (letter == 'A' || letter == 'C') ? text.empty() : text == ",";
            }
        }
    }
    return 0;
}

int32_t CheckJoinedWords(const std::string& first, const std::string& second,
                         const DictionaryWordTest& isDictionaryWord, int* joinKind) {
    *joinKind = 0;
    if (first.size() + second.size() > kJoinedWordsBytes) return 0;
    const struct {
        const char* between;
        int kind;
    } kJoins[] = {{"\xEA", 3}, {"-", 2}, {"", 1}}; // ъ, a hyphen, nothing
    // The first spelling found wins, so the order decides when several are dictionary words.
    for (const auto& join : kJoins) {
        bool word = false;
        if (const int32_t status = isDictionaryWord(first + join.between + second, &word))
            return status;
        if (word) {
            *joinKind = join.kind;
            return 0;
        }
    }
    return 0;
}

// For "%12+GEN" the element is number 12 of type 1, the noun takes the GEN ending and *consumed is
// 6. "!" in place of "+GEN" leaves the noun out and gives just the quoted words in braces.
std::string ExpandPlaceholder(const char* at, const char* end, const BracketList& brackets,
                              const PatternWordText& wordText, size_t* consumed) {
    *consumed = 0;
    const uint32_t type = *at == '*' ? 2 : 1;
    const char* p = at + 1;
    int n = 0;
    // Reading stops once the number reaches 1000, so it stays below 10000 and further digits
    // remain in the message as text.
    while (p < end && IsDigit(*p) && n < 1000)
        n = n * 10 + (*p++ - '0');
    uint16_t first = 0, last = 0;
    // For an element that was not recorded only the digits are consumed; a "!" or "+GEN" behind
    // them stays in the message.
    if (FindBracket(brackets, n, type, &first, &last) != 0) {
        *consumed = static_cast<size_t>(p - at - 1);
        return "?";
    }
    bool noun = true;
    std::string code;
    if (p < end && *p == '!') {
        noun = false;
        ++p;
    } else if (p < end && *p == '+') {
        ++p;
        while (p < end && *p >= 'A' && *p <= 'Z' && code.size() < 4)
            code += *p++;
    }
    *consumed = static_cast<size_t>(p - at - 1);
    std::string out;
    if (noun) {
        const bool oneWord = first >= last;
        // A missing or unknown case code keeps this default.
        const CaseEnding* ending = &kCaseEndings[3]; // INS
        for (const CaseEnding& row : kCaseEndings)
            if (code == row.code) ending = &row;
        out += oneWord ? kWordNoun : kPhraseNoun;
        out += oneWord ? ending->word : ending->phrase;
    }
    out += " {\"";
    // The counter is wider than the word numbers, so the loop also ends when last is 65535.
    for (uint32_t w = first; w <= last; ++w) {
        if (w > first) out += ' ';
        out += wordText(static_cast<uint16_t>(w));
    }
    out += "\"}";
    if (out.size() > kPatternPlaceholderBytes) out.resize(kPatternPlaceholderBytes);
    return out;
}

std::string ExpandPatternMessage(const char* begin, const char* end, const BracketList& brackets,
                                 const PatternWordText& wordText, bool unpacked) {
    const void* mark = std::memchr(begin, static_cast<char>(kPatternSectionMark),
                                   static_cast<size_t>(end - begin));
    if (mark) end = static_cast<const char*>(mark);
    std::string out;
    const char* p = begin;
    while (p < end) {
        const char* next = p;
        while (next < end && *next != '*' && *next != '%')
            ++next;
        // No placeholder is left; the rest is appended after the loop.
        if (next == end) break;
        size_t literal = static_cast<size_t>(next - p);
        // What lies beyond 500 characters is dropped, since p moves on behind the placeholder.
        if (literal > 500) literal = 500;
        if (unpacked) {
            // The marker has 22 characters and its sizeof is 23. A stretch of 5 becomes "!Erro",
            // one of 22 the whole marker, and one of 23 or more makes the marker the entire
            // message.
            if (literal >= sizeof kUnpackedMarker) return kUnpackedMarker;
            out.append(kUnpackedMarker, literal);
        } else {
            out.append(p, literal);
        }
        size_t consumed = 0;
        out += ExpandPlaceholder(next, end, brackets, wordText, &consumed);
        p = next + 1 + consumed;
    }
    if (p < end) out.append(p, std::min<size_t>(static_cast<size_t>(end - p), 500));
    if (out.size() > kPatternMessageBytes) out.resize(kPatternMessageBytes);
    return out;
}

} // namespace velt::gram
