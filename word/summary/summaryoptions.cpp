// The options dialog's computations (summaryoptions.h).
#include "word/summary/summaryoptions.h"

#include <cstdio>
#include <cstring>

#include "word/summary/autosummary.h"

namespace summaryoptions {

namespace {

// Turns a typed size text into a number and a unit, scales the document's counts by that size, and
// words two counts in Russian. ParseSummarySize reads the digits and matches the start of the word
// after them against kUnitWords. ComputeSummaryPreview takes size and unit from the options and
// lowers the size in place. SizeText joins two counts with the endings from
// GetRussianPluralEnding. Nothing is kept between calls.
struct UnitWord {
    const char* word; // code page 1251
    int32_t unit;
};
// In the order they are compared.
constexpr UnitWord kUnitWords[] = {
    {"%", kPercent},
    {"perc", kPercent},
    {"sent", kSentences},
    {"word", kWords},
    {"\xEF\xF0\xEE\xF6", kPercent},   // "проц"
    {"\xEF\xF0\xE5\xE4", kSentences}, // "пред"
    {"\xF1\xEB\xEE\xE2", kWords},     // "слов"
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsBlank(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Zero is not a blank, so a loop that skips blanks stops at the end of the text.
    return u >= 1 && u <= 32;
}

} // namespace

int32_t ParseSummarySize(const char* text, uint32_t* size, int32_t* unit) {
    *size = 0;
    *unit = kPercent;
    if (!text) return 0;
    // Anything before the first digit is dropped, a minus sign too: "-5" gives 5.
    while (*text && !IsDigit(*text))
        ++text;
    if (!*text) return 0;
    uint64_t number = 0;
    for (; IsDigit(*text); ++text) {
        number = number * 10 + static_cast<uint64_t>(*text - '0');
        if (number > UINT32_MAX) number = UINT32_MAX; // stays there for the digits left
    }
    *size = static_cast<uint32_t>(number);
    while (IsBlank(*text))
        ++text;
    if (!*text) return 1;
    char word[5] = {};
    // At most four characters are copied, so the fifth byte stays zero and ends the string:
    // "percent" becomes "perc".
    for (int i = 0; i < 4 && text[i] && !IsBlank(text[i]); ++i)
        word[i] = text[i];
    LowerAnsiText(word);
    for (const UnitWord& u : kUnitWords) {
        if (std::strcmp(word, u.word) == 0) {
            *unit = u.unit;
            break;
        }
    }
    return 1;
}

Preview ComputeSummaryPreview(SummaryOptions* options, const summaryapi::Stats& stats) {
    uint64_t base = 0;
    auto lowerTo = [&](uint32_t most) {
        if (options->size > most) options->size = most;
        base = most;
    };
    switch (options->unit) {
    case kPercent:
        lowerTo(100);
        break;
    case kCharacters:
        lowerTo(stats.characters);
        break;
    case kWords:
        lowerTo(stats.words);
        break;
    case kSentences:
        lowerTo(stats.sentences);
        break;
    default:
        break;
    }
    // A document without the counted unit gives a base of 0; 1 keeps the divisions defined.
    if (base == 0) base = 1;
    const uint64_t size = options->size;
    Preview preview;
    // 25 percent of 1000 words and 40 sentences gives 25 * 1000 / 100 = 250 words and 25 * 40 /
    // 100 = 10 sentences; fractions are dropped.
    preview.words = static_cast<uint32_t>(size * stats.words / base);
    preview.sentences = static_cast<uint32_t>(size * stats.sentences / base);
    preview.percent = static_cast<uint32_t>(size * 100 / base);
    if (preview.words == 0 || preview.sentences == 0) preview = Preview{};
    return preview;
}

const char* GetRussianPluralEnding(int32_t kind, uint32_t n) {
    // The last two digits decide: for kind 0, 11 and 111 take no ending, 21 takes "о" and 22 takes
    // "а".
    const uint32_t m = n % 100;
    if (kind == 0) {
        if (m >= 10 && m <= 19) return "";
        const uint32_t last = m % 10;
        if (last == 1) return "\xEE";              // "о"
        if (last >= 2 && last <= 4) return "\xE0"; // "а"
        return "";
    }
    if (kind == 1) return m % 10 == 1 && m != 11 ? "\xE8" : "\xFF\xF5"; // "и", "ях"
    return "";
}

std::string SizeText(uint32_t words, uint32_t sentences) {
    char text[128];
    // "%lu слов%s в %lu предложени%s"
    std::snprintf(text, sizeof(text),
                  "%lu \xF1\xEB\xEE\xE2%s \xE2 %lu \xEF\xF0\xE5\xE4\xEB\xEE\xE6\xE5\xED\xE8%s",
                  static_cast<unsigned long>(words), GetRussianPluralEnding(0, words),
                  static_cast<unsigned long>(sentences), GetRussianPluralEnding(1, sentences));
    return text;
}

} // namespace summaryoptions
