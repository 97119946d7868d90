/*
 * Gathers readability counts one sentence at a time and turns them into label and value strings
 * for the host. InitStats clears the counters, AddStats adds the sentence that the last check left
 * in the work buffer, and Stats or StatsDlg format the totals through BuildStatsStrings. AddStats
 * therefore has to run after a sentence's check and before its work memory is given up, which it
 * does itself when the store is empty. Averages are kept as scaled integers, so no floating point
 * is used.
 */
#include "engines/grammar/gram_stats.h"

#include <cstdio>
#include <cstring>

#include "engines/grammar/gram_tables.h"
#include "engines/grammar/gram_wordaccess.h"
#include "store/charclass/charclass.h"

namespace velt::gram {
namespace {

// One dialog for the whole process; while it is null, StatsDlg returns kGramFailure.
GramStatsDialog g_statsDialog = nullptr;

// The labels in code page 866.
const char* const kLabels[kGramStatsPairs] = {
    "\x91\xAB\xAE\xA2",                             // Слов
    "\x91\xA8\xAC\xA2\xAE\xAB\xAE\xA2",             // Символов
    "\x80\xA1\xA7\xA0\xE6\xA5\xA2",                 // Абзацев
    "\x8F\xE0\xA5\xA4\xAB\xAE\xA6\xA5\xAD\xA8\xA9", // Предложений
    "\x8F\xE0\xA5\xA4\xAB\xAE\xA6\xA5\xAD\xA8\xA9 \xA2 \xA0\xA1\xA7\xA0\xE6\xA5", // Предложений в
                                                                                  // абзаце
    "\x91\xAB\xAE\xA2 \xA2 \xAF\xE0\xA5\xA4\xAB\xAE\xA6\xA5\xAD\xA8\xA8", // Слов в предложении
    "\x91\xA8\xAC\xA2\xAE\xAB\xAE\xA2 \xA2 \xE1\xAB\xAE\xA2\xA5", // Символов в слове
    // Уровень образования (1-20)
    "\x93\xE0\xAE\xA2\xA5\xAD\xEC \xAE\xA1\xE0\xA0\xA7\xAE\xA2\xA0\xAD\xA8\xEF (1-20)",
    // Легкость чтения (0-100)
    "\x8B\xA5\xA3\xAA\xAE\xE1\xE2\xEC \xE7\xE2\xA5\xAD\xA8\xEF (0-100)",
    // Число сложных фраз (в %), with a Cyrillic с
    "\x97\xA8\xE1\xAB\xAE \xE1\xAB\xAE\xA6\xAD\xEB\xE5 \xE4\xE0\xA0\xA7 (\xA2 %)",
    // Благозвучие (0-100)
    "\x81\xAB\xA0\xA3\xAE\xA7\xA2\xE3\xE7\xA8\xA5 (0-100)",
};

// Weights for words per sentence, vowels per word and a constant, in thousandths. The averages
// they multiply are in tenths, so the sums come out in ten-thousandths, and the constant is
// multiplied by 10 to match.
constexpr int32_t kGrade[3] = {390, 8000, -15590};
constexpr int32_t kEase[3] = {-2000, -20000, 150000};
constexpr int32_t kComplexThreshold[7] = {60, 40, 30, 30, 20, 20, 30};

bool IsWordLike(int16_t unitClass) {
    return (unitClass >= 1 && unitClass <= 9) || (unitClass >= 12 && unitClass <= 15);
}

bool IsVowel(uint8_t c) {
    switch (c) {
    case 0x80:
    case 0x85:
    case 0xF0:
    case 0x88:
    case 0x8E:
    case 0x93:
    case 0x9D:
    case 0x9E:
    case 0x9F:
    case 0xA0:
    case 0xA5:
    case 0xF1:
    case 0xA8:
    case 0xAE:
    case 0xE3:
    case 0xED:
    case 0xEE:
    case 0xEF:
        return true;
    default:
        return false;
    }
}

// These letters count in letters but in neither vowels nor otherLetters, so each one lowers the
// last figure.
bool IsSibilant(uint8_t c) {
    switch (c) {
    case 0x91:
    case 0x96:
    case 0x97:
    case 0x98:
    case 0x99:
    case 0xE1:
    case 0xE6:
    case 0xE7:
    case 0xE8:
    case 0xE9:
        return true;
    default:
        return false;
    }
}

// The reading group of a word's first reading that has one, or -1.
int ReadingGroup(const WordDescription& word, const WordReading* readings, int count) {
    for (int r = 0; r < count; ++r) {
        const int16_t c = readings[r].category;
        const bool marked = (readings[r].flags & 0x3F) != 0;
        if (c == 0) return 0;
        // A category 1 reading of a word written with a Cyrillic capital (0x80 to 0x9F) gives no
        // group here; the search goes on with the next reading.
        if (c == 1 && static_cast<uint8_t>(word.source[0]) >= 0xA0) return 1;
        // Must stay ahead of the later test for 16 and 17, which takes the marked readings that
        // are left.
        if ((c == 16 || c == 17) && !marked) return 2;
        if (c == 2) return 3;
        if (c == 13 || c == 14) return 4;
        if (c == 16 || c == 17) return 5;
        if (c == 11 || c == 12) return 6;
    }
    return -1;
}

} // namespace

void SetGramStatsDialog(GramStatsDialog dialog) {
    g_statsDialog = dialog;
}

void BuildStatsStrings(const GramStatsCounters& s, int32_t countOnly, uint16_t* pairs, char* buffer,
                       size_t budget) {
    if (pairs) *pairs = kGramStatsPairs;
    if (countOnly || !buffer || budget == 0) return;
    char values[kGramStatsPairs][50];
    const auto tenths = [](char* out, uint32_t x) {
        std::snprintf(out, 50, "%lu.%lu", static_cast<unsigned long>(x / 10),
                      static_cast<unsigned long>(x % 10));
    };
    // Cuts to one decimal without rounding: 83456 gives "8.3". The value must not be negative.
    const auto tenThousandths = [](char* out, int64_t y) {
        std::snprintf(out, 50, "%lld.%lld", static_cast<long long>(y / 10000),
                      static_cast<long long>((y / 1000) % 10));
    };
    // A paragraph whose end has not been seen yet counts as one, so the total is 1 right after
    // InitStats.
    const uint32_t paragraphs = s.paragraphs + s.paragraphOpen;
    std::snprintf(values[0], 50, "%lu", static_cast<unsigned long>(s.tokens));
    std::snprintf(values[1], 50, "%lu", static_cast<unsigned long>(s.characters));
    std::snprintf(values[2], 50, "%lu", static_cast<unsigned long>(paragraphs));
    std::snprintf(values[3], 50, "%lu", static_cast<unsigned long>(s.sentences));
    tenths(values[4], paragraphs ? s.sentences * 10 / paragraphs : 0);
    const uint32_t a = s.sentences ? s.words * 10 / s.sentences : 0;
    tenths(values[5], a);
    tenths(values[6], s.words ? s.letters * 10 / s.words : 0);
    const uint32_t b = s.words ? s.vowels * 10 / s.words : 0;
    // With 12.0 words per sentence (a = 120) and 2.5 vowels per word (b = 25): 46800 + 200000 -
    // 155900 = 90900, shown as "9.0". The clamps hold the result to 1.0 to 20.0; with nothing
    // counted it is 1.0.
    int64_t grade = static_cast<int64_t>(kGrade[0]) * a + static_cast<int64_t>(kGrade[1]) * b +
                    static_cast<int64_t>(kGrade[2]) * 10;
    if (grade <= 9999) grade = 10000;
    if (grade > 200000) grade = 200000;
    tenThousandths(values[7], grade);
    // The same averages give 1500000 - 240000 - 500000 = 760000, shown as "76.0".
    int64_t ease = static_cast<int64_t>(kEase[2]) * 10 + static_cast<int64_t>(kEase[0]) * a +
                   static_cast<int64_t>(kEase[1]) * b;
    if (ease < 0) ease = 0;
    if (ease > 1000000) ease = 1000000;
    tenThousandths(values[8], ease);
    // The share is cut to whole thousandths first: 1 complex sentence of 8 gives 125, then 125000,
    // shown as "12.5".
    tenThousandths(
        values[9],
        s.sentences ? static_cast<int64_t>(s.complexSentences * 1000ull / s.sentences) * 1000 : 0);
    tenThousandths(values[10], s.letters ? static_cast<int64_t>(
                                               (static_cast<uint64_t>(s.otherLetters) + s.vowels) *
                                               1000 / s.letters) *
                                               1000
                                         : 0);
    size_t at = 0;
    const auto append = [&](const char* text) {
        const size_t n = std::strlen(text);
        // The NUL is part of the space needed. The first string that does not fit ends the list,
        // so a label can stand last without its value.
        if (at + n + 1 > budget) return false;
        std::memcpy(buffer + at, text, n + 1);
        at += n + 1;
        return true;
    };
    for (uint16_t i = 0; i < kGramStatsPairs; ++i) {
        if (!append(kLabels[i]) || !append(values[i])) break;
    }
}

int32_t CVELT_Grammar::InitStats(void*) {
    stats_ = GramStatsCounters{};
    stats_.paragraphOpen = 1;
    return 0;
}

int32_t CVELT_Grammar::AddStats(const GramCheckResult* result, void*) {
    if (!work_.memory) return kGramNoWorkMemory;
    GramWorkspace& w = Workspace();
    // The smaller count keeps the loops within the words the workspace holds.
    const uint16_t count = std::min<uint16_t>(wordCount_, w.wordCount);
    WordDescription word{};
    WordReading readings[2 * kWordLookUpReadings] = {};
    bool paragraphEnd = false;
    // The run after the last word tells whether the paragraph ends here. Without words, or when
    // the word cannot be read, the paragraph stays open.
    if (count > 0 && GetSentenceWord(&w, static_cast<uint16_t>(count - 1), &word, readings) == 0)
        paragraphEnd = (static_cast<uint16_t>(word.runFlags) & kRunLineEnd) != 0;
    stats_.paragraphs += paragraphEnd ? 1 : 0;
    stats_.paragraphOpen = paragraphEnd ? 0 : 1;
    stats_.sentences += 1;
    stats_.tokens += wordCount_;
    uint32_t groups[7] = {};
    uint32_t spaced = 0;
    for (uint16_t i = 0; i < count; ++i) {
        if (GetSentenceWord(&w, i, &word, readings) != 0) continue;
        if (IsWordLike(word.unitClass)) {
            ++stats_.words;
            stats_.letters += word.length;
            const int scan = std::min<int>(word.length, 30);
            for (int k = 0; k < scan; ++k) {
                const uint8_t c = static_cast<uint8_t>(word.source[k]);
                // The scan ends at the first byte up to 0x7A, such as a hyphen, digit or Latin
                // letter: "кое-кто" adds two vowels and one other letter, while letters grows by
                // the full length.
                if (IsVowel(c))
                    ++stats_.vowels;
                else if (c <= 0x7A)
                    break;
                else if (!IsSibilant(c))
                    ++stats_.otherLetters;
            }
        }
        const int readingCount = word.readingCount + word.secondReadingCount;
        if (readingCount == 0) continue;
        const int group =
            ReadingGroup(word, readings, std::min(readingCount, 2 * kWordLookUpReadings));
        if (group >= 0) ++groups[group];
        // An exact comparison: a run that carries a further flag, such as a comma, is not counted.
        if (static_cast<uint16_t>(word.runFlags) == kRunNotSingleBlank) ++spaced;
    }
    const uint32_t tokens = wordCount_;
    // For 20 tokens the second test needs at least 8 such runs, since 20 / 5 + 3 = 7 has to be
    // exceeded.
    bool complex = tokens > 50 || (tokens > 10 && spaced > tokens / 5 + 3);
    for (int g = 0; g < 7 && !complex; ++g) {
        const int64_t n10 = static_cast<int64_t>(groups[g]) * 10;
        const int64_t t = kComplexThreshold[g];
        // For a threshold of 30, 40 tokens need 9 words of the group (30 * 60 / 20 = 90). Up to 20
        // tokens the second bound rules and asks for 6 words.
        if (n10 >= t * (tokens + 20) / 20 && n10 >= t * 2) complex = true;
    }
    if (complex) ++stats_.complexSentences;
    if (result) stats_.characters += result->next;
    // The next check allocates a new buffer.
    if (Store().count == 0) {
        // The three fields go together. A further AddStats before the next check then returns
        // kGramNoWorkMemory.
        work_.memory.reset();
        work_.capacity = 0;
        work_.used = 0;
    }
    return 0;
}

int32_t CVELT_Grammar::Stats(int32_t countOnly, uint16_t* pairs, char* buffer, void*) {
    BuildStatsStrings(stats_, countOnly, pairs, buffer, kGramStatsTextSize);
    if (countOnly || !buffer) return 0;
    // Label, value, label, ...: each string converted to the host's code page in place.
    size_t at = 0;
    for (int i = 0; i < 2 * kGramStatsPairs && at < kGramStatsTextSize; ++i) {
        char* text = buffer + at;
        const size_t n = strnlen(text, kGramStatsTextSize - at);
        if (n == 0) break;
        if (CharClass())
            CharClass()->FromInternalText(text, text, static_cast<int32_t>(n + 1));
        else
            (void)ConvertCp866ToCp1251(text, text, static_cast<int16_t>(n + 1));
        // The step uses the length measured before the conversion, so a conversion in place must
        // keep each string's length.
        at += n + 1;
    }
    return 0;
}

// The dialog's own answer is dropped: OK and cancel both return 0.
int32_t CVELT_Grammar::StatsDlg(void* owner, uintptr_t value, void*) {
    char text[kGramStatsTextSize] = {};
    uint16_t pairs = 0;
    (void)Stats(0, &pairs, text, nullptr);   // building the text cannot fail
    if (!g_statsDialog) return kGramFailure; // no dialog in this build
    (void)g_statsDialog(owner, value, text);
    return 0;
}

} // namespace velt::gram
