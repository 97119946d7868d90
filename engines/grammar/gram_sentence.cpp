/*
 * Finds where a sentence ends in a block of Russian text, cuts it into words and collects their
 * dictionary readings. LocateSentence, SplitSentenceIntoWords and LookUpSentenceWords run in that
 * order over a working copy of one chunk, with a map back to source positions. Each takes a unit
 * at unitStart, then calls ScanSentenceCharacters, which judges the punctuation behind unitEnd and
 * moves unitStart on. They share the sentence context and the workspace kept by the dictionary
 * object, and the later passes rely on their units falling where the earlier ones put them.
 */
#include "engines/grammar/gram_sentence.h"
#include "engines/grammar/gram_errors.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "engines/grammar/gram_units.h"
#include "morph/analysis.h"
#include "store/vocabulary.h"

namespace velt::gram {

// clang-format off
const uint8_t GramCharClass[256] = {
    // 0x00
    3, 3, 3, 3, 12, 12, 21, 3, 3, 3, 5, 3, 3, 3, 3, 3,
    3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,
    // 0x20  ! " # $ % & ' ( ) * + , - . /
    4, 15, 13, 3, 3, 3, 3, 20, 8, 9, 3, 3, 7, 12, 6, 3,
    // 0x30 digits : ; < = > ?
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 10, 11, 3, 3, 3, 14,
    // 0x40 @ A-O
    3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    // 0x50 P-Z [ \ ] ^ _
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 16, 3, 17, 3, 3,
    // 0x60 ` a-o
    21, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    // 0x70 p-z { | } ~ DEL
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 18, 3, 19, 22, 3,
    // 0x80-0xAF Cyrillic
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0xB0-0xDF box drawing
    3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,
    3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,
    3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,
    // 0xE0-0xEF Cyrillic
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0xF0-0xFF
    3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,
};
// clang-format on

uint8_t ToUpperCyrillic(uint8_t c) {
    // The small letters lie in two blocks with different distances to their capitals: 0xA0 becomes
    // 0x80, but 0xE0 becomes 0x90. Bytes 0xF0 and 0xF1 come back unchanged; NormalizeChunk
    // replaces them in the working text.
    if (c >= 0xA0 && c <= 0xAF) return static_cast<uint8_t>(c - 0x20);
    if (c >= 0xE0 && c <= 0xEF) return static_cast<uint8_t>(c - 0x50);
    return c;
}

uint8_t ToLowerCyrillic(uint8_t c) {
    if (c >= 0x80 && c <= 0x8F) return static_cast<uint8_t>(c + 0x20);
    if (c >= 0x90 && c <= 0x9F) return static_cast<uint8_t>(c + 0x50);
    return c;
}

// The two output pointers are written only on success; after false the caller's variables keep
// their old values.
bool GetAnalysisContexts(CVELT_IGrammarDic* dic, GramSentenceContext** sentence,
                         GramWorkspace** workspace) {
    if (!dic) return false;
    void* first = nullptr;
    void* second = nullptr;
    if (dic->GetContext(0, &first) != 0 || dic->GetContext(1, &second) != 0) return false;
    if (!first || !second) return false;
    *sentence = static_cast<GramSentenceContext*>(first);
    *workspace = static_cast<GramWorkspace*>(second);
    return true;
}

void InitSentenceContext(GramSentenceContext* context) {
    *context = GramSentenceContext{};
    context->charClass = GramCharClass;
}

// Drops byte 31 and records for each kept byte where it came from. The map gets one entry more
// than there are kept bytes, the source length, so that the end can be mapped too: a, 31, b gives
// 2 bytes and the map 0, 2, 3. A chunk longer than kGramPositionMapSize gives 0, and out gets no
// terminator.
uint16_t NormalizeChunk(const char* chunk, size_t length, char* out, uint16_t* map) {
    if (length > kGramPositionMapSize) return 0;
    uint16_t kept = 0;
    for (size_t i = 0; i < length; ++i) {
        uint8_t c = static_cast<uint8_t>(chunk[i]);
        if (c == 31) continue;
        if (c == 5)
            c = '-';
        else if (c == 0xF0)
            c = 0x85;
        else if (c == 0xF1)
            c = 0xA5;
        out[kept] = static_cast<char>(c);
        map[kept] = static_cast<uint16_t>(i);
        ++kept;
    }
    map[kept] = static_cast<uint16_t>(length);
    return kept;
}

namespace {

// Characters a token may end in; TakeToken trims others from the tail. In "word), "
// ClassifyTokenShape stops before the comma at length 5, and trimming the bracket leaves 4.
bool IsTokenKeeper(uint8_t c) {
    return IsGramLetterOrDigit(c) || c == '#' || c == '$' || c == '%' || c == '&' || c == '*' ||
           c == '@';
}

bool IsPunctuationClass(uint8_t k) {
    return (k >= 6 && k <= 11) || (k >= 13 && k <= 22);
}

} // namespace

// Walks to the first blank, line feed or sign of class kCharOther and decides the shape only after
// the walk. A punctuation mark stays inside unless one of these or the end follows: "a.b" has
// length 3 and innerPunctuation set, "a. b" ends at length 1. Skipped byte 31 marks count in the
// length.
TokenInfo ClassifyTokenShape(const uint8_t* text, size_t start, size_t end) {
    TokenInfo info{0, TokenShape::kOther, false};
    size_t i = start;
    bool cyrillic = false, latin = false, digit = false, allUpper = true, anyLetter = false;
    bool digitBeforeSecond = false, dashAfterLatin = false;
    int firstAlphabet = -1;
    uint8_t previous = 0;
    while (i < end) {
        const uint8_t c = text[i];
        if (c == 31) {
            ++i;
            continue;
        }
        const uint8_t k = GramCharClass[c];
        if (k == kCharOther || k == kCharSpace || k == kCharLineFeed) break;
        if (IsPunctuationClass(k)) {
            const uint8_t nk = i + 1 < end ? GramCharClass[text[i + 1]] : uint8_t{kCharSpace};
            if (nk == kCharOther || nk == kCharSpace || nk == kCharLineFeed) break;
            if (nk <= kCharDigit || nk == kCharDash) info.innerPunctuation = true;
        } else if (k == kCharCyrillic || k == kCharLatin) {
            anyLetter = true;
            const int alphabet = static_cast<int>(k);
            // A digit matters only when it comes before the first letter of the second alphabet;
            // the token then cannot get the mixed shape. Digits after both alphabets have been met
            // do not prevent it.
            if (firstAlphabet < 0)
                firstAlphabet = alphabet;
            else if (alphabet != firstAlphabet && !(k == kCharCyrillic ? cyrillic : latin) && digit)
                digitBeforeSecond = true;
            if (k == kCharCyrillic) {
                cyrillic = true;
                if (!IsUpperCyrillic(c)) allUpper = false;
            } else {
                latin = true;
            }
        } else if (k == kCharDigit) {
            digit = true;
        } else if (k == kCharDash && GramCharClass[previous] == kCharLatin) {
            dashAfterLatin = true;
        }
        previous = c;
        ++i;
    }
    info.length = static_cast<uint16_t>(i - start);
    if (cyrillic && !latin && !digit && !allUpper)
        info.shape = TokenShape::kPlain;
    else if (cyrillic && latin && !digitBeforeSecond && !dashAfterLatin)
        info.shape = TokenShape::kMixedLatinCyrillic;
    (void)anyLetter;
    return info;
}

// Accepts three or more Latin letters, one mark of the apostrophe, ellipsis or tilde class, then
// one listed Cyrillic ending and nothing else. The second list is tried only when the Latin part
// ends in l or L.
bool IsLatinWordWithCaseEnding(const uint8_t* text, size_t length) {
    static const char* const kEndings[] = {"\xA0",
                                           "\xE3",
                                           "\xAE\xAC",
                                           "\xA5",
                                           "\xEB",
                                           "\xA0\xAC",
                                           "\xA0\xAC\xA8",
                                           "\xA0\xE5",
                                           "\xAE\xA2\xE1\xAA\xA8\xA9",
                                           "\xAE\xA2\xE1\xAA\xAE\xA3\xAE",
                                           "\xAE\xA2\xE1\xAA\xAE\xAC\xE3",
                                           "\xAE\xA2\xE1\xAA\xA8\xAC",
                                           "\xAE\xA2\xE1\xAA\xAE\xAC",
                                           "\xAE\xA2\xE1\xAA\xA0\xEF",
                                           "\xAE\xA2\xE1\xAA\xAE\xA9",
                                           "\xAE\xA2\xE1\xAA\xAE\xA5",
                                           "\xAE\xA2\xE1\xAA\xA8\xA5",
                                           "\xAE\xA2\xE1\xAA\xA8\xE5",
                                           "\xAE\xA2\xE1\xAA\xA8\xAC\xA8"};
    static const char* const kSoftEndings[] = {"\xEF",
                                               "\xEE",
                                               "\xA5\xAC",
                                               "\xA5",
                                               "\xA8",
                                               "\xEF\xAC",
                                               "\xEF\xAC\xA8",
                                               "\xEF\xE5",
                                               "\xA5\xA2\xE1\xAA\xA8\xA9",
                                               "\xA5\xA2\xE1\xAA\xAE\xA3\xAE",
                                               "\xA5\xA2\xE1\xAA\xAE\xAC\xE3",
                                               "\xA5\xA2\xE1\xAA\xA8\xAC",
                                               "\xA5\xA2\xE1\xAA\xAE\xAC",
                                               "\xA5\xA2\xE1\xAA\xA0\xEF",
                                               "\xA5\xA2\xE1\xAA\xAE\xA9",
                                               "\xA5\xA2\xE1\xAA\xAE\xA5",
                                               "\xA5\xA2\xE1\xAA\xA8\xA5",
                                               "\xA5\xA2\xE1\xAA\xA8\xE5",
                                               "\xA5\xA2\xE1\xAA\xA8\xAC\xA8"};
    size_t latin = 0;
    while (latin < length && GramCharClass[text[latin]] == kCharLatin)
        ++latin;
    if (latin < 3 || latin >= length) return false;
    const uint8_t mark = GramCharClass[text[latin]];
    if (mark != kCharApostrophe && mark != kCharEllipsis && mark != kCharTilde) return false;
    const size_t from = latin + 1;
    const size_t rest = length - from;
    // The lists hold endings of 1, 2, 3, 6 and 7 bytes. Refusing other lengths also keeps the 8
    // zeroed bytes of lowered terminated for strcmp, so a longer ending needs this test and the
    // array changed together.
    if (!(rest >= 1 && rest <= 3) && rest != 6 && rest != 7) return false;
    char lowered[8] = {};
    for (size_t i = 0; i < rest; ++i) {
        if (GramCharClass[text[from + i]] != kCharCyrillic) return false;
        lowered[i] = static_cast<char>(ToLowerCyrillic(text[from + i]));
    }
    const bool soft = text[latin - 1] == 'l' || text[latin - 1] == 'L';
    for (const char* ending : kEndings)
        if (std::strcmp(ending, lowered) == 0) return true;
    if (soft)
        for (const char* ending : kSoftEndings)
            if (std::strcmp(ending, lowered) == 0) return true;
    return false;
}

// Runs a state machine over letters, digits and inner hyphens: 1 Cyrillic, -5 Latin, -4 digits, -3
// Latin followed by a hyphen, -7 both alphabets, -9 digits with Cyrillic, -1 other mixtures. Later
// tests may replace the shape by -6, -2 or -8. Only shape 1 refreshes wordText; after other shapes
// it is left as it was. unitStart is not moved.
int16_t MeasureWordUnit(GramSentenceContext* context) {
    const uint8_t* text = reinterpret_cast<const uint8_t*>(context->text);
    const size_t end = context->textLength;
    const size_t start = context->unitStart;
    int16_t shape = 0;
    size_t i = start;
    while (i < end) {
        const uint8_t c = text[i];
        const uint8_t k = GramCharClass[c];
        if (k == kCharCyrillic) {
            if (shape == 0)
                shape = 1;
            else if (shape == -5)
                shape = -7;
            else if (shape == -4)
                shape = -9;
        } else if (k == kCharLatin) {
            // A Latin letter behind the hyphen turns -3 back into -5: "on-line" goes -5, -3, -5. A
            // Cyrillic letter there leaves -3 standing.
            if (shape == 0 || shape == -3)
                shape = -5;
            else if (shape == 1)
                shape = -7;
            else if (shape == -4 || shape == -9)
                shape = -1;
        } else if (k == kCharDigit) {
            if (shape == 0 || shape == -4)
                shape = -4;
            else if (shape == 1)
                shape = -9;
            else
                shape = -1;
        } else if (c == '-' && i > start && i + 1 < end && IsGramLetterOrDigit(text[i + 1])) {
            if (i - start < 256) context->hyphenPosition = static_cast<uint8_t>(i - start);
            if (shape == -5) shape = -3;
        } else {
            break;
        }
        ++i;
    }
    // Has to come before the number loop: a unit of 32 or more characters gets -6 and is then no
    // longer extended as a decimal number.
    if (i - start > 31) shape = -6;
    // Decimal numbers and dates.
    while (shape == -4 && i + 1 < end && (text[i] == '.' || text[i] == ',') &&
           GramCharClass[text[i + 1]] == kCharDigit) {
        // Taken only with a digit behind it: "12.05.24" is one unit of 8 characters, while in "12.
        // 05" the stop is left to the punctuation scan.
        i += 1;
        while (i < end && GramCharClass[text[i]] == kCharDigit)
            ++i;
    }
    i = std::min(i, end);
    // A lone Cyrillic capital takes its stop into the unit, so the scan behind it does not see
    // that stop. For "1)" the bracket is only looked at: the shape becomes -8, but unitEnd stays
    // before it.
    if (i - start == 1) {
        if (IsUpperCyrillic(text[start]) && i < end && text[i] == '.') {
            ++i;
            shape = -2;
        } else if (i < end && text[i] == ')') {
            shape = -8;
        }
    }
    context->unitEnd = static_cast<uint16_t>(i);
    context->wordLength = static_cast<int16_t>(i - start);
    if (shape == 1) {
        const size_t length = std::min<size_t>(i - start, kWordTextMax);
        CopyWordLowered(context, context->wordText, context->text + start, length);
    }
    return shape;
}

int16_t ReadWordUnit(GramSentenceContext* context) {
    context->hyphenPosition = 0;
    context->unitShape = 0;
    context->wordStart = context->text + context->unitStart;
    context->unitShape = MeasureWordUnit(context);
    return context->unitShape;
}

// Asks the dictionary for the token as written. Returns -2 when the call fails, -1 when nothing is
// found or the token has 64 characters or more, otherwise 1 or 2. The flags of up to 20 readings
// are merged, so the two bits needed for 1 may come from different readings, and one form ending
// in a stop is enough for formEndsInStop.
int32_t LookUpWholeToken(CVELT_IGrammarDic* dic, const char* token, size_t length,
                         bool* formEndsInStop) {
    *formEndsInStop = false;
    if (length >= 64) return -1;
    char word[64];
    std::memcpy(word, token, length);
    word[length] = 0;
    constexpr size_t kItems = 20;
    tagAnalysisItem items[kItems];
    tagWordRequest request{VELT_REQUEST_WORD, 1, 0, word};
    tagWordResult result{};
    result.kind = VELT_RESULT_READINGS;
    result.slots = kItems;
    result.bufferSize = kItems;
    result.buffer = items;
    if (dic->LookUpWord(&request, &result, 0, kPartUser) != 0) return -2;
    if (result.count == 0) return -1;
    uint32_t flags = 0;
    for (uint64_t i = 0; i < result.count && i < kItems; ++i) {
        flags |= items[i].flags;
        const size_t n = strnlen(items[i].text, sizeof items[i].text);
        if (n > 0 && items[i].text[n - 1] == '.') *formEndsInStop = true;
    }
    return (flags & 0x20) && (flags & VELT_ITEM_FLAG_FIT) ? 1 : 2;
}

// ---------------------------------------------------------------------------------------------
// The punctuation-run scanner.
namespace {

// kDots and kQueryDots do not come from a single character; Reduce makes them from three stops and
// from a question or exclamation mark with two stops. kEdge marks the end of a run. The values
// index the tables below and are bit numbers in a CodeSet, so a new code needs a row in each table
// and must stay below 16.
enum RunCode : uint8_t {
    kSpace = 0,
    kLine,
    kStop,
    kDash,
    kOpen,
    kClose,
    kComma,
    kQueryDots,
    kQuote,
    kColon,
    kDots,
    kQuery,
    kEdge,
    kCodeCount
};
using CodeSet = uint16_t;
constexpr CodeSet Bit(RunCode c) {
    return static_cast<CodeSet>(1u << c);
}
constexpr CodeSet kNone = 0;

// A character without a code of its own, a tab or a slash for instance, becomes kSpace, so kSpace
// does not prove a real blank.
RunCode CodeOfClass(uint8_t k) {
    switch (k) {
    case kCharLineFeed:
        return kLine;
    case kCharStop:
        return kStop;
    case kCharDash:
        return kDash;
    case kCharOpen:
    case kCharOpenSquare:
    case kCharOpenCurly:
        return kOpen;
    case kCharClose:
    case kCharCloseSquare:
    case kCharCloseCurly:
        return kClose;
    case kCharComma:
        return kComma;
    case kCharQuote:
    case kCharApostrophe:
    case kCharEllipsis:
    case kCharTilde:
        return kQuote;
    case kCharColon:
    case kCharSemicolon:
        return kColon;
    case kCharQuestion:
    case kCharExclamation:
        return kQuery;
    default:
        return kSpace;
    }
}

// One rewriting rule: when the newest codes of a run equal codes, replaced takes their place. Each
// rule in the table shortens the run, which is why Reduce comes to an end. Reduce knows rules 6,
// 13 and 19 by their index, so add new ones at the end.
struct Pattern {
    uint8_t size;
    RunCode codes[4]; // oldest first
    uint8_t replacedSize;
    RunCode replaced[3];
};
// clang-format off
const Pattern kPatterns[] = {
    {2, {kSpace, kSpace}, 1, {kSpace}},
    {2, {kLine, kSpace}, 1, {kLine}},
    {2, {kOpen, kSpace}, 1, {kOpen}},
    {3, {kOpen, kDots, kSpace}, 2, {kOpen, kDots}},
    {4, {kSpace, kQuote, kStop, kSpace}, 3, {kQuote, kStop, kSpace}},
    {2, {kSpace, kLine}, 1, {kLine}},
    {2, {kLine, kLine}, 1, {kLine}},
    {3, {kDots, kStop, kLine}, 2, {kDots, kLine}},
    {3, {kSpace, kQuote, kLine}, 2, {kQuote, kLine}},
    {3, {kDots, kDots, kLine}, 2, {kDots, kLine}},
    {4, {kDots, kStop, kStop, kLine}, 2, {kDots, kLine}},
    {4, {kSpace, kQuote, kStop, kLine}, 3, {kQuote, kStop, kLine}},
    {4, {kQuote, kSpace, kDash, kLine}, 3, {kQuote, kDash, kLine}},
    {4, {kLine, kDash, kDash, kLine}, 1, {kLine}},
    {4, {kSpace, kQuote, kDash, kLine}, 3, {kQuote, kDash, kLine}},
    {4, {kSpace, kDots, kQuote, kLine}, 3, {kDots, kQuote, kLine}},
    {4, {kSpace, kQuote, kDots, kLine}, 3, {kQuote, kDots, kLine}},
    {3, {kStop, kStop, kStop}, 1, {kDots}},
    {3, {kQuery, kStop, kStop}, 1, {kQueryDots}},
    {3, {kDash, kDash, kDash}, 2, {kDash, kDash}},
    {2, {kOpen, kOpen}, 1, {kOpen}},
    {2, {kSpace, kClose}, 1, {kClose}},
    {2, {kClose, kClose}, 1, {kClose}},
    {3, {kSpace, kQuote, kClose}, 2, {kQuote, kClose}},
    {3, {kSpace, kDots, kClose}, 2, {kDots, kClose}},
    {3, {kOpen, kDots, kClose}, 0, {}},
    {3, {kOpen, kQuery, kClose}, 0, {}},
    {4, {kSpace, kDots, kQuote, kClose}, 3, {kDots, kQuote, kClose}},
    {4, {kSpace, kQuote, kDots, kClose}, 3, {kQuote, kDots, kClose}},
    {3, {kSpace, kQuote, kComma}, 2, {kQuote, kComma}},
    {3, {kSpace, kDots, kComma}, 2, {kDots, kComma}},
    {4, {kSpace, kDots, kQuote, kComma}, 3, {kDots, kQuote, kComma}},
    {4, {kSpace, kQuote, kDots, kComma}, 3, {kQuote, kDots, kComma}},
    {2, {kQuote, kQuote}, 1, {kQuote}},
    {2, {kSpace, kColon}, 1, {kColon}},
    {3, {kSpace, kQuote, kColon}, 2, {kQuote, kColon}},
    {3, {kSpace, kDots, kColon}, 2, {kDots, kColon}},
    {4, {kSpace, kDots, kQuote, kColon}, 3, {kDots, kQuote, kColon}},
    {4, {kSpace, kQuote, kDots, kColon}, 3, {kQuote, kDots, kColon}},
    {2, {kSpace, kQuery}, 1, {kQuery}},
    {3, {kSpace, kQuote, kQuery}, 2, {kQuote, kQuery}},
    {3, {kSpace, kDots, kQuery}, 2, {kDots, kQuery}},
    {4, {kSpace, kDots, kQuote, kQuery}, 3, {kDots, kQuote, kQuery}},
    {4, {kSpace, kQuote, kDots, kQuery}, 3, {kQuote, kDots, kQuery}},
};
// Previous codes allowed, by the newest code.
const CodeSet kSetA[kCodeCount] = {
    Bit(kSpace) | Bit(kLine) | Bit(kStop) | Bit(kOpen) | Bit(kDots),                 // space
    Bit(kSpace) | Bit(kLine) | Bit(kStop) | Bit(kDash) | Bit(kQuote) | Bit(kDots),   // line
    Bit(kStop), Bit(kDash), Bit(kOpen),                                               // stop dash open
    Bit(kSpace) | Bit(kClose) | Bit(kQuote) | Bit(kDots) | Bit(kQuery),              // close
    Bit(kQuote) | Bit(kDots),                                                         // comma
    kNone,                                                                            // query-dots
    Bit(kQuote),                                                                      // quote
    Bit(kSpace) | Bit(kQuote) | Bit(kDots),                                           // colon
    kNone,                                                                            // dots
    Bit(kSpace) | Bit(kQuote) | Bit(kDots),                                           // query
    kNone,
};
// Codes two back allowed, by the previous code.
const CodeSet kSetB[kCodeCount] = {
    kNone, kNone,
    Bit(kStop) | Bit(kQuote) | Bit(kDots) | Bit(kQuery),  // stop
    Bit(kSpace) | Bit(kDash) | Bit(kQuote),               // dash
    kNone, kNone, kNone, kNone,
    Bit(kSpace) | Bit(kDots),                             // quote
    kNone,
    Bit(kSpace) | Bit(kOpen) | Bit(kQuote) | Bit(kDots),  // dots
    Bit(kOpen),                                           // query
    kNone,
};
constexpr CodeSet kM2Common = Bit(kLine) | Bit(kDash) | Bit(kOpen) | Bit(kComma) | Bit(kColon);
// By the current code, the codes that clash with it when directly before it. A comma behind a
// blank is such a case: kM1[kComma] holds kSpace. The first clash stops the check of the run.
const CodeSet kM1[kCodeCount] = {
    kNone,
    kNone,
    Bit(kSpace) | Bit(kStop) | Bit(kQueryDots) | Bit(kDots) | Bit(kQuery),
    Bit(kEdge),
    Bit(kStop) | Bit(kDash) | Bit(kClose) | Bit(kComma) | Bit(kQueryDots) | Bit(kColon) |
        Bit(kQuery) | Bit(kEdge),
    kNone,
    Bit(kSpace) | Bit(kStop) | Bit(kQuery),
    Bit(kStop) | Bit(kQueryDots) | Bit(kDots),
    Bit(kStop) | Bit(kDash) | Bit(kComma) | Bit(kColon),
    Bit(kStop),
    Bit(kStop) | Bit(kDash) | Bit(kComma) | Bit(kQueryDots) | Bit(kColon) | Bit(kDots) |
        Bit(kQuery),
    Bit(kStop) | Bit(kQueryDots),
    Bit(kStop) | Bit(kDash) | Bit(kClose) | Bit(kComma) | Bit(kQueryDots) | Bit(kColon) |
        Bit(kQuery),
};
// Tested against all codes seen so far in the run, not just the neighbour: kM2[kDash] holds kOpen,
// so a dash clashes with an open bracket further back.
const CodeSet kM2[kCodeCount] = {
    kNone, Bit(kOpen), kM2Common, Bit(kDash) | Bit(kOpen), kNone, kM2Common, kM2Common,
    kM2Common, kNone, kM2Common, kNone, kM2Common, kNone,
};
// clang-format on

constexpr int kMaxRunCodes = 196;

// The run in reduced form. doubleLine and tripleDash remember what a reduction wipes out, as two
// line feeds leave one kLine and three dashes leave two. The spare places take the space and edge
// codes appended after reading.
struct Run {
    RunCode codes[kMaxRunCodes + 8];
    int size = 0;
    bool doubleLine = false;
    bool tripleDash = false;

    bool Matches(const Pattern& p) const {
        if (size < p.size) return false;
        for (int i = 0; i < p.size; ++i)
            if (codes[size - p.size + i] != p.codes[i]) return false;
        return true;
    }
    // Tries the rules on the tail of the run, two codes first, then three, then four, and starts
    // over after a replacement because the new tail may match again. Two stops match no rule; a
    // third turns them into kDots.
    void Reduce() {
        bool again = true;
        while (again) {
            again = false;
            for (int d = 1; d <= 3 && size > d; ++d) {
                const RunCode c = codes[size - 1];
                const RunCode p1 = codes[size - 2];
                // Quick test before the table is searched. A rule whose neighbouring codes are not
                // allowed by kSetA and kSetB is never tried, so a new rule may need entries there
                // too.
                if (!(kSetA[c] & Bit(p1))) break;
                if (d >= 2 && !(kSetB[p1] & Bit(codes[size - 3]))) break;
                const Pattern* found = nullptr;
                for (const Pattern& p : kPatterns) {
                    if (p.size == d + 1 && Matches(p)) {
                        found = &p;
                        break;
                    }
                }
                if (!found) continue;
                const int index = static_cast<int>(found - kPatterns);
                if (index == 6 || index == 13) doubleLine = true;
                if (index == 19) tripleDash = true;
                size -= found->size;
                for (int i = 0; i < found->replacedSize; ++i)
                    codes[size++] = found->replaced[i];
                again = size > 1;
                break;
            }
        }
    }
};

bool IsCyrillicAt(const uint8_t* text, size_t at, size_t end) {
    return at < end && GramCharClass[text[at]] == kCharCyrillic;
}

} // namespace

// Reads the run between unitEnd and the next letter or digit, reduces it to codes and judges from
// them, from wordKind and from the next character whether the sentence ends. Callers set unitEnd,
// wordStart and wordKind first. It leaves unitStart at the next unit and returns flag bits, or -1
// without context or text. nextSentenceStart is written only when the sentence ends.
int32_t ScanSentenceCharacters(CVELT_IGrammarDic* dic) {
    GramSentenceContext* context = nullptr;
    GramWorkspace* workspace = nullptr;
    if (!GetAnalysisContexts(dic, &context, &workspace) || !context->text) return -1;
    const uint8_t* text = reinterpret_cast<const uint8_t*>(context->text);
    const size_t end = context->textLength;
    const size_t unitEnd = std::min<size_t>(context->unitEnd, end);
    // Bit 0 allows reading the word as an abbreviation, bit 1 as an ordinary word. Both stay set
    // until the run rules one out; LookUpSentenceWords filters by them when wordKind is 3.
    context->runKind = 3;
    uint32_t flags = 0;
    Run run;
    size_t read = 0;
    bool otherSeen = false;
    size_t at = unitEnd;
    // Step 1.
    for (; at < end && !IsGramLetterOrDigit(text[at]); ++at) {
        const uint8_t c = text[at];
        const uint8_t k = GramCharClass[c];
        if (c == ';') flags |= kRunSemicolon;
        if (c == ',') flags |= kRunComma;
        if (k > kCharSpace) flags |= kRunNotSingleBlank;
        if (k == kCharOther) otherSeen = true;
        ++read;
        // Keeps an overlong run inside the array. Such a run is refused below by read, not by
        // size, because reductions make size smaller.
        if (run.size < kMaxRunCodes + 1) {
            run.codes[run.size++] = CodeOfClass(k);
            run.Reduce();
        }
    }
    const size_t runEnd = at;
    // Step 3.
    if (read == 0) {
        context->unitStart = context->sentenceEnd = static_cast<uint16_t>(runEnd);
        return 0;
    }
    if (read > static_cast<size_t>(kMaxRunCodes)) {
        context->unitStart = context->sentenceEnd = static_cast<uint16_t>(runEnd);
        return kRunTooLong;
    }
    // Step 4.
    const bool atTextEnd = runEnd >= end;
    const uint8_t next = atTextEnd ? ' ' : text[runEnd];
    const uint8_t afterNext = runEnd + 1 < end ? text[runEnd + 1] : ' ';
    const uint8_t last = unitEnd > 0 ? text[unitEnd - 1] : 0;
    const int runLength = static_cast<int>(runEnd - unitEnd);
    const RunCode firstRaw = run.size > 0 ? run.codes[0] : kSpace;
    // A stop or dash directly before a digit is counted with the number, so " -5" leaves only the
    // blank. A stop that is the whole run stays.
    if (GramCharClass[next] == kCharDigit) {
        if (run.size >= 2 && run.codes[run.size - 2] == kDash && run.codes[run.size - 1] == kStop)
            run.size -= 2;
        else if (run.size > 1 && run.codes[run.size - 1] == kStop)
            --run.size;
        else if (run.size > 0 && run.codes[run.size - 1] == kDash)
            --run.size;
    }
    // The text end acts as a blank: a final stop gets a kSpace behind it, and stopIndex becomes 1
    // just as between two words.
    if (atTextEnd) run.codes[run.size++] = kSpace;
    const int codes = run.size; // the run's own codes, without the edges
    run.codes[run.size++] = kEdge;
    run.codes[run.size++] = kEdge;
    const RunCode* r = run.codes;
    const bool beginsStop = codes > 0 && r[0] == kStop;
    const bool beginsDots = codes > 0 && r[0] == kDots;
    // Step 5.
    CodeSet previous = Bit(kEdge);
    // With kEdge as the previous code, a dash or open bracket stuck to the word counts as a clash.
    // After a digit, at the text end and for a dash that opens the sentence this is not wanted, so
    // previous starts empty.
    if ((codes > 0 && r[0] == kDash && unitEnd <= context->sentenceStart) ||
        GramCharClass[last] == kCharDigit || atTextEnd)
        previous = kNone;
    CodeSet seen = kNone;
    CodeSet evidence = kNone;
    bool stopSkipped = false, spaceSeen = false, lineSeen = false, commaSeen = false;
    int terminalIndex = 0, stopIndex = 0;
    int endedAt = -1;
    bool endedDashAfterDash = false;
    // A stop before another stop, an open bracket or dots is evidence of a clash at once. In ".,"
    // the stop is instead taken as the word's own: it is skipped, and the check resumes behind the
    // pair with the comma as previous code.
    if (beginsStop && codes >= 2 && (r[1] == kStop || r[1] == kOpen || r[1] == kDots)) {
        evidence = Bit(kStop);
        endedAt = 0;
    } else {
        int i = 0;
        if (beginsStop && codes >= 2 && (kM1[r[1]] & Bit(kStop))) {
            stopSkipped = true;
            previous = seen = Bit(r[1]);
            i = 2;
        }
        for (; i < run.size; ++i) {
            const RunCode c = r[i];
            evidence = static_cast<CodeSet>((previous & kM1[c]) | (seen & kM2[c]));
            if (evidence) {
                endedAt = i;
                endedDashAfterDash = c == kDash && i > 0 && r[i - 1] == kDash;
                // A quote at the end of the run or before an open bracket is counted with what
                // follows; as kEdge evidence it later gives flag 0x0010 instead of 0x0040.
                if (c == kQuote && i + 1 < run.size &&
                    (r[i + 1] == kOpen || r[i + 1] == kEdge ||
                     (r[i + 1] == kSpace && i + 2 < run.size && r[i + 2] == kEdge)))
                    evidence = Bit(kEdge);
                break;
            }
            if (c == kSpace || c == kLine) spaceSeen = true;
            if (c == kLine) {
                lineSeen = true;
                flags |= kRunLineEnd;
            }
            if (c == kComma) {
                commaSeen = true;
                flags |= kRunComma;
            }
            // terminalIndex lies just behind the last mark that can close a sentence, stopIndex at
            // the blank, line or dash right behind a stop. For ". " both are 1, and stopIndex 1
            // means that the stop touches the word; for "). " stopIndex is 2.
            if (c == kStop || c == kQueryDots || c == kDots || c == kQuery || c == kColon)
                terminalIndex = i + 1;
            if ((c == kSpace || c == kLine || c == kDash) && i > 0 && r[i - 1] == kStop)
                stopIndex = i;
            previous = Bit(c);
            seen |= Bit(c);
            if (c == kEdge) break;
        }
    }
    // The loop above may have left early, so brackets and line feeds are collected again over the
    // whole run.
    for (int i = 0; i < codes; ++i) {
        if (r[i] == kOpen || r[i] == kClose) flags |= kRunBracket;
        if (r[i] == kLine) {
            flags |= kRunLineEnd;
            lineSeen = true;
        }
    }
    const bool nextLower = IsLowerCyrillic(next) && afterNext != ')';
    // Step 6.
    if (context->analysisMode != 17) {
        // The cases below are those where kind and run leave a doubt, such as a stop behind a word
        // of kind 0 or none behind one of kind 1. The word is then read once more, which may
        // change wordKind.
        const uint8_t kind = context->wordKind;
        const bool reexamine =
            (kind == 2 && beginsStop &&
             (!spaceSeen || (stopSkipped && !evidence) || (stopIndex == 1 && nextLower))) ||
            (kind == 0 && beginsStop) ||
            (kind == 0 && terminalIndex > 0 && IsUpperCyrillic(next)) ||
            (kind == 1 && !beginsStop && !beginsDots) ||
            (kind == 1 && beginsStop && IsLowerCyrillic(next));
        if (reexamine && context->unitStart < unitEnd) {
            // A scan made in mode 17 skips this step, so the reading cannot start another one.
            // Mode and positions are put back; a new wordKind stays and is picked up below.
            const int32_t mode = context->analysisMode;
            const uint16_t savedStart = context->unitStart;
            context->analysisMode = 17;
            (void)ReadNextSyntacticUnit(dic);
            context->analysisMode = mode;
            context->unitStart = savedStart;
            context->unitEnd = static_cast<uint16_t>(unitEnd);
        }
    }
    const uint8_t wordKind = context->wordKind;
    // Step 7.
    context->unitStart = context->sentenceEnd = static_cast<uint16_t>(runEnd);
    // A run without a blank ties two words together and becomes kEdge evidence. For a single comma
    // between two letters the check stops at the edge with kComma, which is replaced here.
    if ((!spaceSeen && !evidence && unitEnd > context->sentenceStart && !otherSeen) ||
        (evidence && endedAt >= 0 && (r[endedAt] == kOpen || r[endedAt] == kEdge)))
        evidence = Bit(kEdge);
    if (evidence || stopSkipped) {
        // Evidence counts only behind a Cyrillic letter and before another one or the text end.
        // Runs beside Latin letters or digits and runs with three dashes are let through.
        const bool keep = IsCyrillicAt(text, unitEnd - (unitEnd > 0 ? 1 : 0), end) && unitEnd > 0 &&
                          (IsCyrillicAt(text, runEnd, end) || atTextEnd) && !run.tripleDash &&
                          !(endedDashAfterDash && otherSeen);
        if (!keep) {
            evidence = kNone;
            stopSkipped = false;
        }
    }
    if (evidence && !(evidence & Bit(kSpace))) {
        // A stop one or two characters behind the next unit's start points to a chain such as
        // "т.е.". Unless the word is of kind 2, the evidence is dropped and both indexes are
        // cleared, so that step 9 does not take the stop for a sentence end.
        const bool dotNear = (runEnd + 1 < end && text[runEnd + 1] == '.') ||
                             (runEnd + 2 < end && text[runEnd + 2] == '.');
        const bool shortRun = runLength == 1 || (runLength == 2 && text[unitEnd + 1] == '-');
        if (beginsStop && dotNear && shortRun) {
            if (wordKind != 2) {
                evidence = kNone;
                stopIndex = terminalIndex = 0;
            } else {
                flags |= kRunOwnStop;
            }
        }
    } else if (evidence) {
        // kSpace may stand for a slash, so the raw text must show a blank right before a comma or
        // stop, or a run of several characters must end in one: " ," is kept, while "/, " is
        // dropped.
        bool blankThenMark = false;
        for (size_t i = unitEnd; i + 1 < runEnd; ++i) {
            if ((text[i] == ' ' || text[i] == '\t' || text[i] == 0xFA) &&
                (text[i + 1] == ',' || text[i + 1] == '.'))
                blankThenMark = true;
        }
        const bool endsMark = runLength > 1 && (text[runEnd - 1] == ',' || text[runEnd - 1] == '.');
        if (!blankThenMark && !endsMark) {
            evidence = kNone;
            stopSkipped = false;
        }
    }
    // Step 8.
    if (!(codes == 1 && (r[0] == kSpace || r[0] == kLine)) || run.doubleLine)
        flags |= kRunNotSingleBlank;
    // No stop touches the word, so the abbreviation reading is ruled out and only bit 1 stays. A
    // run starting with a blank and then a stop is excepted.
    if (!beginsStop && !beginsDots && !(codes >= 2 && r[0] == kSpace && r[1] == kStop)) {
        context->runKind = 2;
        if (wordKind == 1) flags |= 0x0084;
    }
    (void)firstRaw;
    // Step 9.
    bool ends = false;
    bool general = false;
    if (evidence) {
        // The order of these tests matters, since evidence may hold several bits and the first
        // match chooses the flags. A run with evidence ends the sentence only if it holds a line
        // feed.
        const RunCode endCode = endedAt >= 0 ? r[endedAt] : kEdge;
        if ((evidence & Bit(kLine)) || endCode == kLine)
            flags |= 0x0030;
        else if (evidence == Bit(kEdge))
            flags |= 0x0010;
        else if (evidence & Bit(kSpace))
            flags |= 0x0020;
        else if (endCode == kQuote)
            flags |= 0x0040;
        flags |= kRunContinues;
        ends = lineSeen;
    } else if (stopSkipped) {
        context->runKind = 1;
        if (wordKind == 2) flags |= 0x0088;
        ends = lineSeen;
    } else if (nextLower && (!lineSeen || terminalIndex > 0)) {
        // A small letter follows. A stop touching the word is then taken as an abbreviation's, a
        // later one sets kRunLowerAfterStop, and both end the sentence only with a line feed.
        // Without a stop only a line feed or semicolon can end it.
        if (stopIndex == 1 && !atTextEnd) {
            context->runKind = 1;
            flags |= (wordKind == 2 && !atTextEnd) ? 0x8080 : kRunOwnStop;
            ends = lineSeen;
        } else if (stopIndex == 0 || atTextEnd) {
            general = lineSeen || (flags & kRunSemicolon);
        } else {
            flags |= kRunLowerAfterStop;
            ends = lineSeen;
        }
    } else {
        general = true;
    }
    if (general) {
        // Behind a line feed a small Latin letter, a digit or a label such as "a)" counts as a
        // beginning too.
        const bool capital = IsUpperCyrillic(next) || (next >= 'A' && next <= 'Z') ||
                             (lineSeen && (GramCharClass[next] == kCharLatin ||
                                           GramCharClass[next] == kCharDigit || afterNext == ')'));
        // unitStart already points to the next unit, so the word's own start comes from wordStart.
        // Without one the length is 0 and the abbreviation tests below fail.
        const size_t unitStart =
            context->wordStart
                ? static_cast<size_t>(reinterpret_cast<const uint8_t*>(context->wordStart) - text)
                : unitEnd;
        const size_t unitLength = unitEnd > unitStart ? unitEnd - unitStart : 0;
        const bool farIn = unitEnd > static_cast<size_t>(context->sentenceStart) + 3;
        const bool stopFollows = unitEnd < end && text[unitEnd] == '.';
        const bool shortAbbreviation =
            farIn && stopFollows &&
            ((unitLength == 1 &&
              (ToLowerCyrillic(text[unitStart]) == 0xA4 ||
               ToLowerCyrillic(text[unitStart]) == 0xAF) &&
              unitStart > 0 && text[unitStart - 1] == '.') ||
             (unitLength == 2 && ToLowerCyrillic(text[unitStart]) == 0xAF &&
              ToLowerCyrillic(text[unitStart + 1]) == 0xE0));
        const bool terminal = terminalIndex > 0;
        const bool unlisted =
            wordKind == 0 && farIn && terminal && capital && GramCharClass[last] == kCharCyrillic;
        // A line feed, the text end or a semicolon ends the sentence alone. Otherwise a closing
        // mark and a capital are needed, and behind a Cyrillic word also no comma and a sign that
        // the stop is not merely an abbreviation's: kind 1 with ". " before a capital goes on,
        // except for the short forms above.
        ends = (capital && terminal && !commaSeen &&
                (wordKind == 2 || unlisted || stopIndex >= 2 || shortAbbreviation)) ||
               (capital && terminal &&
                (GramCharClass[last] == kCharLatin || GramCharClass[last] == kCharDigit)) ||
               lineSeen || atTextEnd || (flags & kRunSemicolon);
        if (ends && (!IsUpperCyrillic(next) || atTextEnd) && stopIndex == 1 && wordKind != 0)
            flags |= kRunOwnStop;
    }
    // Step 10.
    if (ends) {
        // Walks back from the next unit to collect marks that open the new sentence: those with no
        // blank before the unit, and an open bracket. A closing bracket or line feed ends the
        // walk. For stop, blank, quote the next sentence starts at the quote.
        size_t nextStart = runEnd;
        bool spaceMet = atTextEnd; // the space code appended at the text end
        for (size_t i = runEnd; i > unitEnd; --i) {
            const RunCode c = CodeOfClass(GramCharClass[text[i - 1]]);
            if (c == kClose) break;
            if (c == kLine) {
                nextStart = i; // after the line: the last non-space met
                for (size_t j = i; j < runEnd; ++j) {
                    if (CodeOfClass(GramCharClass[text[j]]) != kSpace) {
                        nextStart = j;
                        break;
                    }
                    nextStart = runEnd;
                }
                break;
            }
            if (c == kOpen) {
                nextStart = i - 1;
                spaceMet = false;
            } else if (c == kSpace) {
                spaceMet = true;
            } else if (!spaceMet) {
                nextStart = i - 1;
            }
        }
        // Walks forward over the marks that close the old sentence. Blanks move the end only if a
        // closing mark follows; an open bracket, dash or line feed stops the walk. For stop,
        // blank, quote the sentence ends right behind the stop.
        size_t sentenceEnd = unitEnd;
        for (size_t i = unitEnd; i < nextStart; ++i) {
            const RunCode c = CodeOfClass(GramCharClass[text[i]]);
            if (c == kOpen || c == kDash) break;
            if (c == kLine) {
                sentenceEnd = i;
                break;
            }
            if (c == kStop || c == kClose || c == kColon || c == kQuery || c == kQuote ||
                c == kComma)
                sentenceEnd = i + 1;
        }
        context->nextSentenceStart = static_cast<uint16_t>(nextStart);
        context->sentenceEnd = static_cast<uint16_t>(sentenceEnd);
        flags |= kRunSentenceEnd;
    }
    // Cut to 16 bits the result cannot be negative, so callers can tell it from -1.
    return static_cast<int32_t>(flags & 0xFFFF);
}

// ---------------------------------------------------------------------------------------------
// Locating, splitting and looking up.
namespace {

// Result of one attempt to take a token whole. length is set even when accepted is false; callers
// then read that stretch in word units.
struct TokenStep {
    bool accepted = false;
    bool latinCaseEnding = false;
    bool abbreviationStop = false;
    uint16_t length = 0;
};

// Algorithm 1 at the unit start: -2 on a look-up failure.
int32_t TakeToken(CVELT_IGrammarDic* dic, GramSentenceContext* context, TokenStep* step) {
    *step = TokenStep{};
    const uint8_t* text = reinterpret_cast<const uint8_t*>(context->text);
    const size_t start = context->unitStart;
    const size_t end = context->textLength;
    TokenInfo info = ClassifyTokenShape(text, start, end);
    size_t length = info.length;
    while (length > 0 && !IsTokenKeeper(text[start + length - 1]))
        --length;
    length = std::min(length, end - start);
    // Nothing is left after trimming: accepted stays false and callers count at least one
    // character as the token.
    if (length == 0) return 0;
    const bool stopAfter = start + length < end && text[start + length] == '.';
    bool special = info.innerPunctuation;
    for (size_t i = 0; i < length; ++i) {
        const uint8_t c = text[start + i];
        if (c == '#' || c == '$' || c == '%' || c == '&' || c == '*' || c == '@') special = true;
    }
    int32_t found = -1;
    bool formStop = false;
    // A plain Cyrillic word without inner marks or a stop behind it is not looked up here; it
    // stays unaccepted, and the caller reads it as a word unit.
    if (!(info.shape == TokenShape::kPlain && !special && !stopAfter)) {
        found = LookUpWholeToken(dic, context->text + start, length, &formStop);
        if (found == -2) return -2;
    }
    if (found < 0 && info.shape == TokenShape::kMixedLatinCyrillic && special &&
        IsLatinWordWithCaseEnding(text + start, length))
        step->latinCaseEnding = true;
    step->accepted = found > 0 || step->latinCaseEnding;
    step->abbreviationStop = stopAfter && formStop;
    step->length = static_cast<uint16_t>(length);
    return found;
}

// Points the context at the work buffer and rewinds it. Needed again whenever the buffer's memory
// was replaced, because context->text is a bare pointer into it.
void ResetWorkingText(GramSentenceContext* context, GramWorkBuffer* work) {
    context->text = reinterpret_cast<char*>(work->memory.get());
    context->sentenceStart = 0;
    context->analysisMode = 10;
    context->unitStart = context->unitEnd = 0;
    context->wordStart = nullptr;
    context->wordKind = 0;
    context->entryCount = context->poolUsed = context->firstEntry = 0;
}

// The working text of a chunk: its length, or false when the buffer cannot hold it.
bool PrepareChunk(GramSentenceContext* context, GramWorkspace* workspace, GramWorkBuffer* work,
                  const char* chunk, size_t length) {
    if (!work->memory || work->capacity < std::min(length, kGramChunkSize) + 1) return false;
    std::memset(workspace->positionMap, 0, sizeof workspace->positionMap);
    context->textLength = NormalizeChunk(chunk, length, context->text, workspace->positionMap);
    return true;
}

struct SentenceLimit {
    bool on;
    uint8_t limit; // 0: the rule does not check
};

// The length rule is the first rule of the phase: byte 0 switches it on, byte 1 is the word limit.
// A limit of 0 switches it off as well.
SentenceLimit LengthRule(const GramPhaseRules* rules) {
    if (!rules || rules->count == 0) return {false, 0};
    return {rules->ruleFlags[0] != 0 && rules->ruleFlags[1] != 0, rules->ruleFlags[1]};
}

} // namespace

// Takes the first chunk from block->start on that holds a letter or digit and counts units until a
// run ends the sentence, the word maximum is reached or the chunk is used up. The measures in
// bounds differ: chunkStart counts from the start of the block's text, next from block->start and
// length from chunkStart. hit is written only when a length check fails. kGramCodeNothing means no
// unit was found.
int32_t LocateSentence(CVELT_IGrammarDic* dic, GramHit* hit, const GramSentenceDescriptor* block,
                       GramSentenceBounds* bounds, GramWorkBuffer* work,
                       const GramPhaseRules* rules) {
    GramSentenceContext* context = nullptr;
    GramWorkspace* workspace = nullptr;
    if (!GetAnalysisContexts(dic, &context, &workspace) || !block || !bounds || !work ||
        !work->memory)
        return VELT_E_OUT_OF_MEMORY;
    ResetWorkingText(context, work);
    const size_t start = block->start;
    const size_t end = block->length;
    if (start >= end) {
        *bounds = GramSentenceBounds{0, 0, static_cast<uint16_t>(start), 0};
        return kGramCodeNothing;
    }
    // Step 2.
    const size_t chunkCount = (end - start) / kGramChunkSize + 1;
    // When the length is an exact multiple of the chunk size, the count above is one too high; the
    // chunkStart test in the loop catches that.
    size_t chunk = 0;
    size_t chunkStart = start;
    bool found = false;
    for (; chunk < chunkCount; ++chunk) {
        chunkStart = start + kGramChunkSize * chunk;
        if (chunkStart >= end) break;
        const size_t chunkEnd = std::min(end, chunkStart + kGramChunkSize);
        if (!PrepareChunk(context, workspace, work, block->text + chunkStart,
                          chunkEnd - chunkStart))
            return VELT_E_OUT_OF_MEMORY;
        context->unitStart = context->unitEnd = 0;
        context->wordKind = 0;
        context->wordStart = nullptr;
        if (ScanSentenceCharacters(dic) < 0) return VELT_E_OUT_OF_MEMORY;
        if (context->unitStart < context->textLength) {
            found = true;
            break;
        }
    }
    if (!found) {
        *bounds = GramSentenceBounds{0, 0, static_cast<uint16_t>(start),
                                     static_cast<uint16_t>(end - start)};
        return kGramCodeNothing;
    }
    const bool lastChunk = chunk + 1 >= chunkCount || chunkStart + kGramChunkSize >= end;
    // Step 3.
    const SentenceLimit rule = LengthRule(rules);
    const uint16_t length = context->textLength;
    int count = 0;
    // While true, a token that was not accepted whole is read piece by piece until tokenEnd is
    // reached; then whole tokens are tried again.
    bool wordUnits = false;
    size_t tokenEnd = 0;
    bool endFound = false, tooLong = false;
    bool semicolon = false;
    uint16_t semicolonNext = 0, semicolonEnd = 0;
    int semicolonCount = 0;
    while (context->unitStart < length) {
        bool abbreviationStop = false;
        if (!wordUnits) {
            TokenStep step;
            if (TakeToken(dic, context, &step) == -2) return kGramCodeDictionary;
            if (!step.accepted) {
                wordUnits = true;
                // At least one character, so that tokenEnd lies behind unitStart. The loop comes
                // back to the same place without having counted anything.
                tokenEnd = context->unitStart + std::max<uint16_t>(step.length, 1);
                continue;
            }
            abbreviationStop = step.abbreviationStop;
            context->unitEnd = static_cast<uint16_t>(context->unitStart + step.length);
            context->wordStart = context->text + context->unitStart;
            if (context->unitEnd >= length)
                context->unitEnd = context->sentenceEnd = context->nextSentenceStart = length;
        } else {
            ReadWordUnit(context);
            if (context->unitEnd >= length) {
                ++count;
                if (count > 59) tooLong = true;
                context->unitEnd = context->sentenceEnd = context->nextSentenceStart = length;
                break;
            }
        }
        ++count;
        if (wordUnits && context->unitEnd >= tokenEnd) wordUnits = false;
        context->wordKind = abbreviationStop ? 1 : 0;
        const int32_t flags = ScanSentenceCharacters(dic);
        if (flags < 0) return VELT_E_OUT_OF_MEMORY;
        // At the word maximum the search gives up. If a semicolon was passed, the sentence is cut
        // there and takes the count saved with it.
        if (count >= kGramMaxWords) {
            if (semicolon) {
                context->nextSentenceStart = semicolonNext;
                context->sentenceEnd = semicolonEnd;
                count = semicolonCount;
                endFound = true;
            } else {
                tooLong = true;
            }
            break;
        }
        if (!(flags & (kRunSentenceEnd | kRunLineEnd))) continue;
        // A semicolon is only remembered while the rule is off or the count is below the limit.
        // With a limit of 40, one behind 12 words is passed over, one behind 45 ends the sentence.
        if ((flags & kRunSemicolon) && (!rule.on || count < rule.limit) && !(flags & kRunLineEnd)) {
            semicolon = true;
            semicolonNext = context->nextSentenceStart;
            semicolonEnd = context->sentenceEnd;
            semicolonCount = count;
            continue;
        }
        endFound = true;
        break;
    }
    // Step 4.
    const uint16_t* map = workspace->positionMap;
    bounds->wordCount = static_cast<uint16_t>(count);
    bounds->chunkStart = static_cast<uint16_t>(chunkStart);
    context->chunkStart = static_cast<uint16_t>(chunkStart);
    const bool inside = context->unitStart < length && context->unitEnd < length;
    size_t nextPosition = end;
    int32_t result = 0;
    if (inside) {
        nextPosition = chunkStart + map[endFound ? context->nextSentenceStart : context->unitStart];
    } else {
        const bool endsInLine = length > 0 && context->text[length - 1] == '\n';
        // More text is asked for only when the sentence ran to the end of the block unclosed, the
        // host has not marked the block as last and it does not end in a line feed.
        if (lastChunk && !endFound && !tooLong && block->lastBlock == 0 && !endsInLine)
            result = kGramCodeMoreText;
    }
    size_t endPosition = end;
    if (endFound)
        endPosition = chunkStart + map[std::min(context->sentenceEnd, length)];
    else if (tooLong && inside)
        endPosition = chunkStart + map[context->unitEnd];
    bounds->next = static_cast<uint16_t>(nextPosition - start);
    bounds->length = static_cast<uint16_t>(endPosition - chunkStart);
    // Counts the working bytes that came from before the source end; dropped byte 31 marks make
    // the two lengths differ.
    uint16_t working = 0;
    while (working < length && map[working] < bounds->length)
        ++working;
    context->workingBound = static_cast<uint16_t>(working + 2);
    // Step 5.
    if (result == 0 && hit) {
        // Several checks can fail at once; subKind prefers more than 59 words (1), then a chunk
        // without an end that is not the last (2), then the rule's limit (3). With 65 words and a
        // limit of 40 it is 1.
        const bool bit0 = count > 59;
        const bool bit1 = rule.on && count > rule.limit;
        const bool bit2 = !lastChunk && !endFound && !tooLong;
        if (bit0 || bit1 || bit2) {
            *hit = GramHit{};
            hit->hitClass = 2;
            hit->rule = 0;
            hit->subKind = bit0 ? 1 : bit2 ? 2 : 3;
            hit->lastWord = static_cast<uint16_t>(count > 0 ? count - 1 : 0);
        }
    }
    return result;
}

// Walks the located sentence again and fills workspace->words with positions, lengths and run
// flags. Only chunkStart and wordCount of bounds are used, and they must be those LocateSentence
// found for this block, since the chunk is prepared afresh.
int32_t SplitSentenceIntoWords(CVELT_IGrammarDic* dic, const GramSentenceDescriptor* block,
                               const GramSentenceBounds* bounds, GramWorkBuffer* work) {
    GramSentenceContext* context = nullptr;
    GramWorkspace* workspace = nullptr;
    if (!GetAnalysisContexts(dic, &context, &workspace) || !block || !bounds || !work ||
        !work->memory)
        return VELT_E_OUT_OF_MEMORY;
    ResetWorkingText(context, work);
    const size_t from = bounds->chunkStart;
    const size_t available = block->length > from ? block->length - from : 0;
    if (!PrepareChunk(context, workspace, work, block->text + from,
                      std::min(available, kGramChunkSize)))
        return VELT_E_OUT_OF_MEMORY;
    if (ScanSentenceCharacters(dic) < 0) return VELT_E_OUT_OF_MEMORY;
    const uint16_t length = context->textLength;
    const uint16_t* map = workspace->positionMap;
    const uint16_t wanted = std::min<uint16_t>(bounds->wordCount, kSentenceWordLimit);
    uint16_t filled = 0;
    bool wordUnits = false;
    size_t tokenEnd = 0;
    while (filled < wanted && context->unitStart < length) {
        SentenceWord& word = workspace->words[filled];
        // Cleared on each pass, because after a refused token the loop returns to the same slot.
        word = SentenceWord{};
        word.workingPosition = context->unitStart;
        word.sourcePosition = static_cast<int16_t>(from + map[context->unitStart]);
        bool abbreviationStop = false;
        bool last = false;
        if (!wordUnits) {
            TokenStep step;
            if (TakeToken(dic, context, &step) == -2) return kGramCodeOutOfRange;
            if (!step.accepted) {
                wordUnits = true;
                tokenEnd = context->unitStart + std::max<uint16_t>(step.length, 1);
                continue;
            }
            abbreviationStop = step.abbreviationStop;
            if (step.latinCaseEnding) word.unitClass = kUnitLatinCaseEnding;
            context->unitEnd = static_cast<uint16_t>(context->unitStart + step.length);
            context->wordStart = context->text + context->unitStart;
            if (context->unitEnd >= length) context->unitEnd = length;
        } else {
            ReadWordUnit(context);
            if (context->unitEnd >= length) {
                context->unitEnd = length;
                last = true;
            }
        }
        word.workingLength = static_cast<uint16_t>(context->unitEnd - context->unitStart);
        // A difference of source positions, so byte 31 marks inside the word count here but not in
        // workingLength.
        word.sourceLength = static_cast<uint16_t>(map[context->unitEnd] - map[context->unitStart]);
        ++filled;
        if (last) break;
        if (wordUnits && context->unitEnd >= tokenEnd) wordUnits = false;
        context->wordKind = abbreviationStop ? 1 : 0;
        const int32_t flags = ScanSentenceCharacters(dic);
        if (flags < 0) return VELT_E_OUT_OF_MEMORY;
        word.runFlags = static_cast<int16_t>(flags);
    }
    workspace->wordCount = filled;
    workspace->text = context->text;
    workspace->readings = nullptr; // until the words are looked up
    return 0;
}

// The readings share the work buffer with the text, at a fixed offset. Null means the buffer has
// no room for the full number of readings; a pointer is good only as long as the buffer's memory.
SentenceReading* SentenceReadings(GramWorkBuffer* work) {
    if (!work || !work->memory ||
        work->capacity < kGramLookUpAreaAt + kSentenceReadingLimit * sizeof(SentenceReading))
        return nullptr;
    return reinterpret_cast<SentenceReading*>(work->memory.get() + kGramLookUpAreaAt);
}

namespace {

// Counts numbers and Latin units (-4, -5) and Cyrillic words with a reading of group 14. The word
// must have been looked up already, so callers ask only about the one before.
bool IsAbbreviationLikeWord(const SentenceWord& word, const SentenceReading* readings) {
    if (word.kind == 1 && (word.unitClass == -4 || word.unitClass == -5)) return true;
    if (word.unitClass != 1) return false;
    for (int i = 0; i < word.readingCount + word.secondReadingCount; ++i)
        if (readings[word.firstReading + i].form.group == 14) return true;
    return false;
}

// Cyrillic letters and hyphens followed only by characters of class 3 and above other than "-".
bool IsCyrillicThenOther(const uint8_t* text, size_t length) {
    size_t i = 0;
    while (i < length && (GramCharClass[text[i]] == kCharCyrillic || text[i] == '-'))
        ++i;
    if (i == 0 || i == length) return false;
    for (; i < length; ++i)
        if (GramCharClass[text[i]] < kCharOther || text[i] == '-') return false;
    return true;
}

// Exchanges entry 0 and entry k in a mask whose bits run from the top of byte 0. For k = 10 that
// is bit 0x20 of byte 1: 80 00 00 becomes 00 20 00. Both bits are read before either is written,
// as for k below 8 they share a byte.
void SwapMaskBits(uint8_t mask[3], int k) {
    if (k <= 0 || k >= 24) return;
    const bool a = mask[0] & 0x80;
    const bool b = mask[k / 8] & (0x80 >> (k % 8));
    mask[0] = static_cast<uint8_t>(b ? mask[0] | 0x80 : mask[0] & ~0x80);
    const uint8_t bit = static_cast<uint8_t>(0x80 >> (k % 8));
    mask[k / 8] = static_cast<uint8_t>(a ? mask[k / 8] | bit : mask[k / 8] & ~bit);
}

bool MasksMeet(const uint8_t* a, const uint8_t* b) {
    return (a[0] & b[0]) || (a[1] & b[1]) || (a[2] & b[2]);
}

} // namespace

// Looks up the words SplitSentenceIntoWords left and appends their readings to one array. It
// repeats the walk over the text and breaks off with kGramCodeOutOfRange when a unit does not fall
// where the split put it. A word kept as a whole token gets no readings; one read by
// ReadNextSyntacticUnit gets kind 1.
int32_t LookUpSentenceWords(CVELT_IGrammarDic* dic, uint16_t wordCount, GramWorkBuffer* work,
                            int keepAll) {
    GramSentenceContext* context = nullptr;
    GramWorkspace* workspace = nullptr;
    if (!GetAnalysisContexts(dic, &context, &workspace)) return VELT_E_OUT_OF_MEMORY;
    SentenceReading* readings = SentenceReadings(work);
    if (!readings || !context->text) return VELT_E_OUT_OF_MEMORY;
    WordLookUpBuffer buffer;
    context->sentenceStart = 0;
    context->unitStart = context->unitEnd = 0;
    context->analysisMode = 7;
    wordCount = std::min<uint16_t>(wordCount, workspace->wordCount);
    const uint8_t* text = reinterpret_cast<const uint8_t*>(context->text);
    int32_t code = 0;
    for (uint16_t i = 0; i < wordCount; ++i) {
        SentenceWord& word = workspace->words[i];
        word.readingCount = word.secondReadingCount = 0;
        // The readings lie without gaps: each word begins where both lists of the one before end,
        // so its counts must be final by then.
        word.firstReading = i == 0
                                ? 0
                                : static_cast<int16_t>(workspace->words[i - 1].firstReading +
                                                       workspace->words[i - 1].readingCount +
                                                       workspace->words[i - 1].secondReadingCount);
        workspace->readingCounter = word.firstReading;
        context->entryCount = context->firstEntry = context->poolUsed = 0;
        // Only the first word needs a scan over leading marks; for later ones the scan behind the
        // previous word has set unitStart.
        if (i == 0) {
            context->unitEnd = 0;
            context->wordStart = nullptr;
            context->wordKind = 0;
            if (ScanSentenceCharacters(dic) < 0) return VELT_E_OUT_OF_MEMORY;
        }
        if (context->unitStart != word.workingPosition) {
            code = kGramCodeOutOfRange;
            break;
        }
        const size_t at = word.workingPosition;
        const bool stopAfter =
            at + word.workingLength < context->textLength && text[at + word.workingLength] == '.';
        bool formStop = false;
        const int32_t whole =
            LookUpWholeToken(dic, context->text + at, word.workingLength, &formStop);
        if (whole == -2) {
            code = kGramCodeDictionary;
            break;
        }
        bool maybeWord = false;
        // Completes a word that stays a whole token: sets the unit back to the token's bounds and
        // scans behind it, so that unitStart is right for the next word.
        const auto finishToken = [&](bool abbreviationStop) {
            context->wordKind = abbreviationStop ? 1 : 0;
            context->unitEnd = static_cast<uint16_t>(at + word.workingLength);
            context->wordStart = context->text + at;
            word.runFlags = static_cast<int16_t>(ScanSentenceCharacters(dic));
        };
        if (whole > 0 || word.unitClass == kUnitLatinCaseEnding) {
            // A listed token of Cyrillic letters with marks behind them may still be an ordinary
            // word. It is read as one below and stays a token unless its class is 1.
            if (whole == 2 && IsCyrillicThenOther(text + at, word.workingLength)) maybeWord = true;
            const bool abbreviationStop = stopAfter && formStop;
            if (word.unitClass != kUnitLatinCaseEnding) {
                word.kind = 2;
                word.unitClass = static_cast<int16_t>(whole);
            }
            if (!maybeWord) {
                finishToken(abbreviationStop);
                continue;
            }
        }
        // The buffer is a local lent to the context for the call, so lookUp is set back to null
        // afterwards. Clearing it keeps out the previous word's readings.
        std::memset(&buffer, 0, sizeof buffer);
        context->lookUp = &buffer;
        if (stopAfter && i > 0 && IsAbbreviationLikeWord(workspace->words[i - 1], readings))
            context->analysisMode = 17;
        const int16_t unitClass = ReadNextSyntacticUnit(dic);
        context->lookUp = nullptr;
        context->analysisMode = 7;
        if (maybeWord && unitClass != 1) {
            finishToken(formStop && stopAfter);
            continue;
        }
        // Split and look-up must agree on the unit's end, or positions and run flags would not
        // match the readings.
        if (context->unitEnd != at + word.workingLength) {
            code = kGramCodeOutOfRange;
            break;
        }
        word.kind = 1;
        word.unitClass = unitClass;
        // A Latin part before a hyphen: the first result is thrown away and the look-up is done
        // again behind the prefix.
        if (unitClass == -3) {
            std::memset(&buffer, 0, sizeof buffer);
            context->lookUp = &buffer;
            (void)LookUpAfterLatinPrefix(dic); // the readings it finds are the result
            context->lookUp = nullptr;
        }
        const int32_t flags = ScanSentenceCharacters(dic);
        if (flags < 0) {
            code = VELT_E_OUT_OF_MEMORY;
            break;
        }
        word.runFlags = static_cast<int16_t>(flags);
        // A proper noun written in lower case keeps its readings for the phrase analysis.
        if (unitClass != 1 && !((unitClass == -3 || unitClass == 4) && buffer.count > 0)) continue;
        const size_t textLength = std::min<size_t>(std::strlen(context->wordText), kWordTextMax);
        for (size_t k = 0; k < textLength; ++k) {
            const uint8_t c = static_cast<uint8_t>(context->wordText[k]);
            word.text[k] = c == 0x97 ? '-' : static_cast<char>(c);
        }
        word.text[textLength] = 0;
        word.lookUpFlags = buffer.flags;
        // Checked before copying and with all readings counted, even those filtered out later, so
        // the copies cannot run past the array.
        if (word.firstReading + buffer.count + buffer.secondCount > kSentenceReadingLimit - 1) {
            code = kGramCodeUnknownPhase;
            break;
        }
        // Appends a reading, with its form text at the same index of readingForms. The place comes
        // from both counts, so a count is raised only after the call, and the first list is
        // finished before the second.
        const auto copyReading = [&](const SentenceReading& reading, int list, int index) {
            const int to = word.firstReading + word.readingCount + word.secondReadingCount;
            readings[to] = reading;
            std::memcpy(workspace->readingForms[to], context->lookUpForms[list][index],
                        kReadingFormText);
        };
        // The buffer holds two lists with entry masks here. The preferred entry changes places
        // with entry 0 in each mask, then only readings sharing an entry with the mask are kept,
        // unless keepAll is set.
        if ((buffer.flags & 0x0F) == 5) {
            SwapMaskBits(buffer.firstEntryMask, buffer.preferred[0]);
            SwapMaskBits(buffer.secondEntryMask, buffer.preferred[1]);
            for (int k = 0; k < buffer.count; ++k) {
                if (keepAll || MasksMeet(buffer.readings[k].entryMask, buffer.firstEntryMask)) {
                    copyReading(buffer.readings[k], 0, k);
                    ++word.readingCount;
                }
            }
            for (int k = 0; k < buffer.secondCount; ++k) {
                if (keepAll ||
                    MasksMeet(buffer.secondReadings[k].entryMask, buffer.secondEntryMask)) {
                    copyReading(buffer.secondReadings[k], 1, k);
                    ++word.secondReadingCount;
                }
            }
        } else {
            const uint8_t wordKind = context->wordKind;
            for (int k = 0; k < buffer.count; ++k) {
                const SentenceReading& reading = buffer.readings[k];
                bool take = true;
                // Words of kind 3 can be read both ways, and runKind decides: 1 passes
                // abbreviations, 2 ordinary readings, 3 both. If none has passed by the last
                // reading, that one is kept, so the word does not end up without any.
                if (wordKind == 3) {
                    take = reading.form.group == kAbbreviationGroup ? (context->runKind & 1) != 0
                                                                    : (context->runKind & 2) != 0;
                    if (!take && k == buffer.count - 1 && word.readingCount == 0) take = true;
                }
                if (!take) continue;
                copyReading(reading, 0, k);
                // The place copyReading has just filled: the second count is 0 in this branch and
                // the first is not raised yet.
                SentenceReading& stored = readings[word.firstReading + word.readingCount];
                if (word.workingLength == 1 && stored.form.group == 0) {
                    const bool quoteBefore = at > 0 && text[at - 1] == '"';
                    const bool quoteAfter = at + 1 < context->textLength && text[at + 1] == '"';
                    const bool afterAbbreviation =
                        i > 0 && IsAbbreviationLikeWord(workspace->words[i - 1], readings);
                    if (i == 0 || (!quoteBefore && !quoteAfter && !afterAbbreviation))
                        stored.flags |= 0x0100;
                }
                ++word.readingCount;
            }
        }
        workspace->readingCounter = static_cast<int16_t>(
            workspace->readingCounter + word.readingCount + word.secondReadingCount);
    }
    context->wordCount = static_cast<int16_t>(wordCount);
    context->lookUp = nullptr;
    workspace->text = context->text;
    workspace->readings = readings;
    return code;
}

namespace {

CVELT_IGrammarDic* Dic(CVELT_Grammar* grammar) {
    return static_cast<CVELT_GrammarDic*>(grammar);
}

int32_t LocateStep(CVELT_Grammar* grammar, GramHit* hit, const GramSentenceDescriptor* sentence,
                   GramSentenceBounds* bounds, GramWorkBuffer* work, const GramPhaseRules* rules) {
    return LocateSentence(Dic(grammar), hit, sentence, bounds, work, rules);
}

// Splits the sentence and looks its words up. LocateSentence must have run before on the same
// object, because the chunk start is read from the context. tail gets the last word's run flags,
// or 0 without words, even when an error is returned.
int32_t WordStep(CVELT_Grammar* grammar, const GramSentenceDescriptor* sentence, uint16_t wordCount,
                 GramWorkBuffer* work, int keepAll, uint32_t* tail) {
    GramSentenceContext* context = nullptr;
    GramWorkspace* workspace = nullptr;
    CVELT_IGrammarDic* dic = Dic(grammar);
    if (!GetAnalysisContexts(dic, &context, &workspace) || !work) return VELT_E_OUT_OF_MEMORY;
    // The analysis-only check sizes the buffer for the text alone; the readings need their area.
    const size_t need = (static_cast<size_t>(wordCount) + 10) * 1000 + kGramTextArea + 11100;
    // Growing drops the old text; the split builds it anew and points the context at the new
    // memory. If the allocation fails, the old buffer stays as it was.
    if (work->capacity < need) {
        std::unique_ptr<uint8_t[]> memory(new (std::nothrow) uint8_t[need]());
        if (!memory) return VELT_E_OUT_OF_MEMORY;
        std::memset(memory.get(), ' ', kGramTextArea);
        work->memory = std::move(memory);
        work->capacity = need;
        work->used = kGramTextArea;
    }
    GramSentenceBounds bounds = {};
    bounds.wordCount = wordCount;
    // The split starts from the chunk that held the located sentence.
    bounds.chunkStart = context->chunkStart;
    int32_t code = SplitSentenceIntoWords(dic, sentence, &bounds, work);
    if (code == kGramCodeDictionary) code = kGramCodeOutOfRange;
    if (code == 0) code = LookUpSentenceWords(dic, workspace->wordCount, work, keepAll);
    // The unsigned cast keeps a flag in bit 15, as in 0x8080, from filling the upper half of tail
    // with ones.
    if (tail) {
        *tail = workspace->wordCount > 0
                    ? static_cast<uint16_t>(workspace->words[workspace->wordCount - 1].runFlags)
                    : 0;
    }
    return code;
}

} // namespace

// Has to run before the slots are used; it enters both steps and the error text function for index
// 0.
void RegisterSentenceAnalysis() {
    GramSlots().locateSentence = LocateStep;
    GramSlots().analyseWords = WordStep;
    GramSlots().describers[0] = DescribeSentenceScanError;
}

} // namespace velt::gram
