/*
 * Compares the analysed words of a sentence with small built-in lists of Russian phrases.
 * MarkFixedExpressions walks the workspace's words from left to right, picks a recogniser by the
 * key word, sets mask bits for the words it reports and then jumps past them.
 * CheckPrepositionWithoutNoun judges a single word from its readings, the punctuation behind it
 * and its neighbours. Both see the words through Sentence, a view that owns nothing and needs the
 * workspace to be filled beforehand.
 */
#include "engines/grammar/gram_fixed.h"

#include <cstring>
#include <initializer_list>
#include <string>

#include "engines/grammar/gram_features.h"
#include "engines/grammar/gram_wordtests.h"

namespace velt::gram {
namespace {

constexpr int kConditionSecondAgrees = 568;
constexpr int kConditionSecondPlural = 566;
constexpr int kConditionSecondDative = 584;

// grammar is null when CheckPrepositionWithoutNoun builds the view, so code reached from there
// must keep away from Condition. count is cut to kSentenceWordLimit and can be smaller than the
// workspace's wordCount.
struct Sentence {
    CVELT_Grammar* grammar;
    const GramWorkspace* ws;
    int count;

    bool In(int i) const { return i >= 0 && i < count; }
    const SentenceWord& Word(int i) const { return ws->words[i]; }
    // A position outside the sentence is simply a mismatch, which lets recognisers ask about w - 1
    // or w + 2 without a range test of their own. Word does no such test, so direct uses of it
    // need In first.
    bool Is(int i, const char* utf8) const {
        if (!In(i)) return false;
        const std::string t = Cp866(utf8);
        return std::strlen(Word(i).text) == t.size() && t == Word(i).text;
    }
    bool IsOneOf(int i, std::initializer_list<const char*> list) const {
        for (const char* s : list)
            if (Is(i, s)) return true;
        return false;
    }
    // Bits 0x30 of the look-up flags are ignored here: a word with flags 0x20 is plain, one with
    // 0x40 or 0x01 is not.
    bool Plain(int i) const { return In(i) && TestWordRecordKind(Word(i), 3, 0); }
    bool Analysed(int i) const { return In(i) && TestWordRecordKind(Word(i), 0, 0); }
    int Part(int i) const { return TestWordRecordKind(Word(i), 2, 5) ? 2 : 1; }
    bool Category(int i, int part, int test) const {
        uint8_t out = 0;
        return In(i) && WordHasCategory(ws, static_cast<uint16_t>(i), part, test, &out) == 0 && out;
    }
    bool Condition(int i, int part, int code) const {
        uint8_t out = 0;
        int16_t distance = 0;
        uint16_t filter = 0;
        return In(i) &&
               RunGrammarModelCheck(grammar, static_cast<uint16_t>(i), part, &distance,
                                    static_cast<uint16_t>(count), static_cast<uint16_t>(code),
                                    &filter, 0, &out) == 0 &&
               out;
    }
};

// Each recogniser: how many words from the key word the expression covers, its own mask of the
// covered words that are marked (bit 0 the key word; all set on entry).
int RecogniseO(const Sentence& s, int w, uint64_t*) {
    // Only «о» is covered; the word after it is evidence and is examined next as a possible key
    // word.
    return s.IsOneOf(w + 1, {"да", "нет", "боже", "боги", "господи", "родина"}) ? 1 : 0;
}

int RecogniseNa(const Sentence& s, int w, uint64_t*) {
    if (s.IsOneOf(w + 1, {"ура", "бис", "фиг", "корню", "сегодня", "завтра", "послезавтра", "потом",
                          "бегу", "весу", "манер"}))
        return 2;
    if (s.Is(w + 1, "равных")) {
        const int n = w + 2;
        if (!s.In(n)) return 2;
        // «на равных» is not taken when the next word has an unflagged, unexcluded reading of
        // group 0 whose second formSet byte is exactly 16. At the end of the sentence there is no
        // such word and the phrase stands.
        const SentenceWord& next = s.Word(n);
        if (next.kind == 1 && next.unitClass == 1 && (next.lookUpFlags & 0x0F) < 5 &&
            s.ws->readings)
            for (int r = 0; r < next.readingCount; ++r) {
                const SentenceReading& reading = s.ws->readings[next.firstReading + r];
                if (reading.flags == 0 && reading.exclusion == 0 && reading.form.group == 0 &&
                    reading.formSet[1] == 16)
                    return 0;
            }
        return 2;
    }
    if (s.Is(w + 1, "круги")) return s.Is(w + 2, "своя") ? 3 : 0;
    // A three-word pattern such as «на новый манер»: the middle word is free, but it must pass
    // category 1 and all three conditions under the part its flags select.
    if (s.Is(w + 2, "манер") && s.Analysed(w + 1)) {
        const int part = s.Part(w + 1);
        if (s.Category(w + 1, part, 1) && s.Condition(w + 1, part, kConditionSecondAgrees) &&
            s.Condition(w + 1, part, kConditionSecondPlural) &&
            s.Condition(w + 1, part, kConditionSecondDative))
            return 3;
    }
    return 0;
}

int RecogniseDo(const Sentence& s, int w, uint64_t*) {
    // This branch looks backwards and covers «до» alone. After the stem the whole rest must be a
    // listed ending, so «нотах» fits and «нотариус» does not.
    if (s.In(w - 1)) {
        const char* t = s.Word(w - 1).text;
        const std::string stem = Cp866("нот");
        if (std::strncmp(t, stem.c_str(), stem.size()) == 0) {
            const char* rest = t + stem.size();
            if (!*rest) return 1;
            for (const char* e : {"а", "е", "у", "ы", "ой", "ам", "ах", "ами"})
                if (Cp866(e) == rest) return 1;
        }
    }
    return s.Is(w + 1, "фига") ? 2 : 0;
}

int RecogniseChto(const Sentence& s, int w, uint64_t* own) {
    if (w + 3 >= s.count) return 0;
    if (s.Is(w + 1, "ни") && s.Is(w + 2, "на") && s.Is(w + 3, "есть")) return 4;
    int found = 0;
    // «за» may stand one to five words on and needs a word after it, hence count - 1. If that word
    // is not analysed or lacks category 5 the search ends; if it only fails the agreement
    // condition, the search goes on.
    for (int j = 1; j <= 5 && w + j < s.count - 1; ++j) {
        if (!s.Plain(w + j) || !s.Is(w + j, "за")) continue;
        const int next = w + j + 1;
        if (!s.Analysed(next) || !s.Category(next, 0, 5)) break;
        if (s.Condition(next, s.Part(next), kConditionSecondAgrees)) {
            found = j;
            break;
        }
    }
    if (found == 0) return 0;
    // Words between «что» and «за» are covered but not marked, except «же» or «ж» directly after
    // «что». In «что же это за человек», if the noun passes, found is 3 and kept is 2: bit 2 is
    // cleared, and the result 4 still carries the caller past «это».
    const int kept = found > 1 && s.Plain(w + 1) && s.IsOneOf(w + 1, {"же", "ж"}) ? 2 : 1;
    for (int i = kept; i < found; ++i)
        *own &= ~(uint64_t{1} << i);
    return found + 1;
}

int RecogniseNem(const Sentence& s, int w, uint64_t*) {
    return w + 3 < s.count + 1 && s.Is(w + 1, "как") && s.Is(w + 2, "рыба") ? 1 : 0;
}

// «как миленький», «как проклятый» after a verb whose form agrees with the ending.
int RecogniseKak(const Sentence& s, int w, uint64_t*) {
    if (w == 0 || w + 2 > s.count || !s.ws->readings) return 0;
    if (!s.Plain(w - 1) || !s.Category(w - 1, 1, 520)) return 0;
    if (!s.Plain(w + 1) || !s.Category(w + 1, 1, 1) || s.Word(w + 1).readingCount == 0) return 0;
    const std::string text = s.Word(w + 1).text;
    int ending = -1;
    // The second string is the vowel that follows the stem: «миленьк» takes «ий» and «ие»,
    // «проклят» takes «ый» and «ые», while «ая» serves both.
    static const char* const kStems[2][2] = {{"миленьк", "и"}, {"проклят", "ы"}};
    for (const auto& stem : kStems) {
        const std::string base = Cp866(stem[0]);
        const std::string letter = Cp866(stem[1]);
        if (text.size() != base.size() + 2 || text.compare(0, base.size(), base) != 0) continue;
        const std::string rest = text.substr(base.size());
        if (rest == letter + Cp866("й"))
            ending = 0;
        else if (rest == Cp866("ая"))
            ending = 1;
        else if (rest == letter + Cp866("е"))
            ending = 2;
    }
    if (ending < 0) return 0;
    // Indexed by ending, then by verb group 16 or 17. The values are bit numbers in formSet
    // counted from the top bit of byte 0, so bit 10 is byte 1, mask 0x20. One matching bit in one
    // usable reading is enough.
    static const uint8_t kRows[3][2][5] = {{{1, 2, 3, 10, 18}, {1, 2, 3, 7, 15}},
                                           {{1, 2, 3, 11, 18}, {1, 2, 3, 8, 15}},
                                           {{4, 5, 6, 13, 19}, {4, 5, 6, 10, 16}}};
    const SentenceWord& verb = s.Word(w - 1);
    for (int r = 0; r < verb.readingCount; ++r) {
        const SentenceReading& reading = s.ws->readings[verb.firstReading + r];
        const int g = reading.form.group;
        if (reading.exclusion != 0 || (reading.flags & 0x3F) != 0 || (g != 16 && g != 17)) continue;
        for (uint8_t bit : kRows[ending][g - 16])
            if (reading.formSet[bit / 8] & (0x80 >> (bit % 8))) return 2;
    }
    return 0;
}

int RecogniseDrug(const Sentence& s, int w, uint64_t*) {
    if (w == 0 || w + 1 >= s.count) return 0;
    const bool genitive = s.IsOneOf(w + 1, {"друга", "дружки"});
    const bool dative = s.IsOneOf(w + 1, {"другу", "дружке"});
    const bool accusative = s.Is(w + 1, "дружку");
    // The form of the second word must suit the preposition: «вокруг друг друга» fits, «вокруг
    // друг другу» does not.
    if (genitive && s.IsOneOf(w - 1, {"вместо", "мимо", "около", "относительно", "кроме", "помимо",
                                      "вблизи", "взамен", "вокруг", "кругом", "напротив"}))
        return 1;
    if (dative && s.IsOneOf(w - 1, {"благодаря", "вопреки", "согласно", "навстречу", "наперекор"}))
        return 1;
    if ((s.Is(w + 1, "друга") || accusative) && s.Is(w - 1, "сквозь")) return 1;
    return 0;
}

int RecogniseKrome(const Sentence& s, int w, uint64_t*) {
    return s.Is(w + 1, "как") ? 2 : 0;
}

int RecogniseNikomu(const Sentence& s, int w, uint64_t*) {
    if (w == 0 || w + 2 >= s.count || !s.Is(w + 1, "не")) return 0;
    if (!s.Plain(w - 1) || !s.Category(w - 1, 1, 14)) return 0;
    if (!s.Analysed(w + 2) || !s.Category(w + 2, s.Part(w + 2), 1)) return 0;
    return 1;
}

using Recogniser = int (*)(const Sentence&, int, uint64_t*);

// The length narrows the candidates before any text is compared. CP866 has one byte per letter, so
// «никому» is found under 6; a new key word must go under its own length or it is never tried.
Recogniser RecogniserOf(const Sentence& s, int w) {
    switch (s.Word(w).workingLength) {
    case 1:
        return s.Is(w, "о") ? RecogniseO : nullptr;
    case 2:
        return s.Is(w, "на") ? RecogniseNa : s.Is(w, "до") ? RecogniseDo : nullptr;
    case 3:
        return s.Is(w, "что")   ? RecogniseChto
               : s.Is(w, "нем") ? RecogniseNem
               : s.Is(w, "как") ? RecogniseKak
                                : nullptr;
    case 4:
        return s.Is(w, "друг") ? RecogniseDrug : nullptr;
    case 5:
        return s.Is(w, "кроме") ? RecogniseKrome : nullptr;
    case 6:
        return s.Is(w, "никому") ? RecogniseNikomu : nullptr;
    default:
        return nullptr;
    }
}

} // namespace

bool TestWordRecordKind(const SentenceWord& word, int test, uint8_t value) {
    if (!(word.kind & 1) || word.unitClass != 1) return false;
    switch (test) {
    case 0:
        return true;
    case 1:
        return (word.lookUpFlags & 0xC0) == (value & 0xC0);
    case 2:
        return (word.lookUpFlags & 0x0F) == (value & 0x0F);
    case 3:
        return (word.lookUpFlags & 0xCF) == (value & 0xCF);
    default:
        return false;
    }
}

int32_t MarkFixedExpressions(CVELT_Grammar* grammar, uint8_t* mask, int length) {
    if (!grammar || !mask || length <= 0) return kGramInvalid;
    std::memset(mask, 0, static_cast<size_t>(length));
    const GramWorkspace& ws = grammar->Workspace();
    const Sentence s{grammar, &ws, std::min<int>(ws.wordCount, kSentenceWordLimit)};
    for (int w = 0; w < s.count;) {
        const SentenceWord& word = s.Word(w);
        Recogniser recognise = (word.kind & 1) && word.unitClass == 1 && word.lookUpFlags == 0
                                   ? RecogniserOf(s, w)
                                   : nullptr;
        // All bits start set, so a recogniser that leaves own alone has every covered word marked.
        uint64_t own = ~uint64_t{0};
        const int n = recognise ? recognise(s, w, &own) : 0;
        if (n <= 0) {
            ++w;
            continue;
        }
        // Shifting a 64-bit value by 64 or more is undefined, hence the second bound.
        for (int i = 0; i < n && i < 64; ++i)
            if ((own >> i) & 1) SetMaskBit(mask, length, w + i, 0);
        // Covered words are stepped over even when unmarked, so no other expression can begin
        // inside this one.
        w += n;
    }
    return 0;
}

int CheckPrepositionWithoutNoun(const GramSentenceContext* context, const GramWorkspace* ws,
                                int w) {
    if (!context || !ws || !ws->readings || w < 0 || w >= ws->wordCount) return 0;
    const Sentence s{nullptr, ws, std::min<int>(ws->wordCount, kSentenceWordLimit)};
    const SentenceWord& word = s.Word(w);
    // 1. A word that may also be read as a noun, adjective or the like is ordinary.
    for (int r = 0; r < word.readingCount; ++r) {
        const SentenceReading& reading = ws->readings[word.firstReading + r];
        const int g = reading.form.group;
        if (reading.flags == 0 && reading.exclusion == 0 && ((g >= 3 && g <= 10) || g == 18))
            return 0;
    }
    // 2. The punctuation after the word.
    const bool last = w == s.count - 1;
    const bool punct = (word.runFlags & kRunNotSingleBlank) != 0;
    bool stopAfter = false;
    bool nothingAfter = false;
    if (punct && ws->text) {
        // The scan runs to the next word, or to the end of the text after the last word.
        // Characters of class up to kCharOther are passed over, and the first one above it decides
        // whether a stop follows; if none is found, nothingAfter is set.
        const size_t end = last ? std::strlen(ws->text) : s.Word(w + 1).workingPosition;
        size_t i = word.workingPosition + word.workingLength;
        while (i < end && GramCharClass[static_cast<uint8_t>(ws->text[i])] <= kCharOther)
            ++i;
        if (i < end)
            stopAfter = GramCharClass[static_cast<uint8_t>(ws->text[i])] == kCharStop;
        else
            nothingAfter = true;
    }
    // 3. Before an abbreviation-like word after a full stop.
    if (stopAfter && !last) {
        const SentenceWord& next = s.Word(w + 1);
        bool abbreviation = next.kind == 1 && (next.unitClass == -4 || next.unitClass == -5);
        if (next.unitClass == 1)
            for (int i = 0; i < next.readingCount + next.secondReadingCount; ++i)
                if (ws->readings[next.firstReading + i].form.group == 14) abbreviation = true;
        if (abbreviation) return 2;
    }
    // 4. The fourteen prepositions.
    static const char* const kPrepositions[14] = {"ради",  "с",      "без", "до",    "после",
                                                  "за",    "против", "над", "под",   "от",
                                                  "перед", "о",      "у",   "спустя"};
    int p = -1;
    // p indexes kPrepositions, kPartner and kDirection alike, so the three tables must keep one
    // order. Indexes 0, 11, 12 and 13 are also tested by number below, and moving a preposition
    // means changing those tests too.
    for (int i = 0; i < 14 && p < 0; ++i)
        if (s.Is(w, kPrepositions[i])) p = i;
    if (p < 0) return 0;
    if (p == 0)
        return w > 0 && s.IsOneOf(w - 1,
                                  {"бога", "христа", "справедливости", "шутки", "забавы", "славы"})
                   ? 1
                   : 0;
    if (p == 13) {
        if (w == 0) return 0;
        static const uint8_t kTime[9] = {0x51, 0x45, 0x14, 0x51, 0x40, 0, 0, 0, 0};
        // The previous word's entries run from its firstEntry up to this word's firstEntry, or to
        // entryCount when this word has none. A negative first means no entries, and the loop does
        // not run.
        const int first = context->wordEntries[w - 1].firstEntry;
        const int end = context->wordEntries[w].firstEntry >= 0 ? context->wordEntries[w].firstEntry
                                                                : context->entryCount;
        auto* mutableContext = const_cast<GramSentenceContext*>(context);
        for (int e = first; first >= 0 && e < end; ++e) {
            const uint8_t* entry = FeatureEntry(mutableContext, e);
            if (!entry) continue;
            const uint8_t kind = EntryKind(entry[0]);
            if ((kind != 0 && kind != 78) || !(entry[1 + kFeatureBitmapBytes] & 0x80)) continue;
            for (int b = 0; b < 9; ++b)
                if (entry[1 + b] & kTime[b]) return 1;
        }
        return 0;
    }
    // This has to come before the general test for «о», which answers 0 after a full stop. Here a
    // stop followed by a capitalised analysed word gives 2.
    if (p == 11 && stopAfter && !last && s.Analysed(w + 1) && s.Word(w + 1).workingLength > 0 &&
        ws->text && IsUpperCyrillic(static_cast<uint8_t>(ws->text[s.Word(w + 1).workingPosition])))
        return 2;
    if (p == 11 || p == 12) return punct && !stopAfter && !nothingAfter ? 1 : 0;
    // 8. The pairs.
    static const uint8_t kPartner[14] = {255, 2, 255, 4, 3, 6, 5, 8, 7, 3, 4, 255, 255, 255};
    // Value 2 lets a preposition search to the right for its partner; value 1 lets the partner,
    // met later, search back for it. In «до и после обеда», «до» has index 3, direction 3 and
    // partner 4, and «и» follows it, so «после» is found to the right and the answer is 1.
    static const uint8_t kDirection[14] = {255, 1, 255, 3, 3, 3, 3, 2, 2, 3, 3, 255, 255, 255};
    const bool beforeConjunction =
        !last && !punct && s.IsOneOf(w + 1, {"и", "а", "да", "но", "то", "или", "либо"});
    if (!punct && !beforeConjunction) return 0;
    if (kPartner[p] != 255 && (kDirection[p] & 2) && !last)
        for (int k = w + 1; k < s.count; ++k)
            if (s.Is(k, kPrepositions[kPartner[p]])) return 1;
    if (w > 0)
        for (int m = 1; m < 14; ++m) {
            if (kPartner[m] != p || kDirection[m] == 255 || !(kDirection[m] & 1)) continue;
            for (int k = w - 1; k >= 0; --k)
                if (s.Is(k, kPrepositions[m])) return 1;
        }
    return 0;
}

} // namespace velt::gram
