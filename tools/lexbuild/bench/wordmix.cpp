// The word mix the speed and answer checks of ru.lex go through.
#include "tools/lexbuild/bench/wordmix.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <utility>

#include "morph/check.h"
#include "store/writers/trigramwriter.h"
#include "tools/lexbuild/azreader.h"
#include "tools/lexbuild/mapping.h"

namespace velt::lexbuild {
namespace {

// Every `step`th form of the lexicon (internal code), in the package's order.
std::vector<std::string> LexiconSample(const std::string& azDicts, size_t step) {
    using namespace velt::lexbuild;
    std::vector<std::string> out;
    AzLexicon lexicon;
    std::string error;
    if (!ReadAzTables(azDicts, &lexicon, &error)) {
        std::fprintf(stderr, "word mix: %s\n", error.c_str());
        return out;
    }
    size_t counter = 0;
    const bool read = ForEachLexeme(
        azDicts, lexicon,
        [&](uint32_t paradigm, const std::string& stem) {
            for (const AzForm& form : lexicon.paradigms[paradigm]) {
                // The counter runs on across lexemes: with step 250 it takes forms 250, 500 and so
                // on, whichever paradigm they fall in. A form that ToInternal refuses is counted
                // but adds no word.
                if (++counter % step != 0) continue;
                std::string text;
                if (ToInternal(AzPrefixes()[form.prefix] + stem + lexicon.suffixes[form.suffix],
                               &text))
                    out.push_back(text);
            }
        },
        &error);
    // Words gathered before the failure are still returned.
    if (!read) std::fprintf(stderr, "word mix: %s\n", error.c_str());
    return out;
}

// The Cyrillic words of a UTF-8 file (letters and inner hyphens), in the internal code.
std::vector<std::string> WordFile(const char* path) {
    // A file that cannot be opened reads as empty and gives no words, which makes BuildWordMix
    // return false.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> out;
    std::u16string word;
    const auto flush = [&] {
        // A hyphen is accepted once a word has begun, before it is known whether a letter follows,
        // so trailing ones are taken off here.
        while (!word.empty() && word.back() == u'-')
            word.pop_back();
        // Runs of 64 characters or more are dropped whole, not cut.
        if (!word.empty() && word.size() < 64) out.push_back(velt::test::RusInternal(word));
        word.clear();
    };
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<uint8_t>(bytes[i]);
        char16_t ch = b;
        // 0xD0 0x96 gives 0x10 << 6 | 0x16 = 0x416, the letter Ж; the ++i inside consumes the
        // second byte.
        if ((b & 0xE0) == 0xC0 && i + 1 < bytes.size()) {
            ch = static_cast<char16_t>(((b & 0x1F) << 6) |
                                       (static_cast<uint8_t>(bytes[++i]) & 0x3F));
        } else if (b >= 0x80) {
            // The bytes of a longer sequence come here one by one. The first ends the word, and
            // flushing an empty word again does nothing.
            ch = 0; // beyond two bytes: no Cyrillic letter
        }
        if (ch >= 0x410 && ch <= 0x44F)
            word.push_back(ch);
        else if ((ch == 0x401 || ch == 0x451))
            word.push_back(ch == 0x401 ? u'\u0415' : u'\u0435');
        else if (ch == u'-' && !word.empty())
            word.push_back(ch);
        else
            flush();
    }
    // The last word may run up to the end of the file with nothing after it to end it.
    flush();
    return out;
}

// The capital of an internal-code letter: а-п 0xA0.. as 0x80.., р-я 0xE0.. as 0x90...
char Capital(char ch) {
    // Compared as unsigned, because a signed char would make these codes negative and miss both
    // ranges.
    const uint8_t c = static_cast<uint8_t>(ch);
    if (c >= 0xA0 && c <= 0xAF) return static_cast<char>(c - 0x20);
    if (c >= 0xE0 && c <= 0xEF) return static_cast<char>(c - 0x50);
    return ch;
}

// Common words of 4 to 14 letters, and misspellings made from them by fixed edits.
const std::vector<std::u16string>& CommonWords() {
    static const std::vector<std::u16string> words = {
        u"дом",          u"стол",         u"окно",         u"книга",        u"работа",
        u"человек",      u"говорить",     u"большой",      u"хороший",      u"сказать",
        u"молоко",       u"собака",       u"привет",       u"вместе",       u"корова",
        u"город",        u"дорога",       u"учитель",      u"больница",     u"правительство",
        u"государство",  u"предложение",  u"информация",   u"возможность",  u"неожиданно",
        u"председатель", u"университет",  u"исследование", u"использовать", u"определенный",
        u"читать",       u"писать",       u"вернуться",    u"смеяться",     u"красивый",
        u"вопрос",       u"ответ",        u"деревня",      u"школьный",     u"маленький",
        u"понимать",     u"думать",       u"сегодня",      u"завтра",       u"всегда",
        u"никогда",      u"здравствуйте", u"пожалуйста",   u"спасибо",      u"интересный"};
    return words;
}

// Needs at least two letters, since the remainder is taken by size - 1. The position is never 0,
// so the swap has a left neighbour. For k = 4 and five letters, at is 1 and the first two letters
// change places. Swapping equal letters returns the word unchanged.
std::string Misspell(const std::string& word, size_t k) {
    std::string out = word;
    const size_t at = 1 + k % (out.size() - 1);
    switch (k % 3) {
    case 0: // a letter changed
        // а becomes о and any other letter becomes а, so this edit changes the word in every case.
        out[at] = out[at] == '\xA0' ? '\xAE' : '\xA0';
        break;
    case 1: // two letters swapped
        std::swap(out[at - 1], out[at]);
        break;
    default: // a letter doubled
        out.insert(out.begin() + static_cast<long>(at), out[at]);
        break;
    }
    return out;
}

} // namespace

bool BuildWordMix(WordChecker& checker, const std::string& azDicts, const char* wordFile,
                  std::vector<std::string>* mixOut, std::vector<std::string>* wrongOut) {
    std::vector<std::string>& mix = *mixOut;
    std::vector<std::string>& wrong = *wrongOut;
    mix.clear();
    wrong.clear();
    // Words of a file keep their order and repeats, without the shuffle below. The misspelt ones
    // are those the checker itself rejects, 2000 at most.
    if (wordFile && wordFile[0]) {
        mix = WordFile(wordFile);
        for (const std::string& word : mix)
            if (wrong.size() < 2000 && word.size() >= 4 && word.size() <= 14 &&
                !checker.Accepts(word))
                wrong.push_back(word);
        return !mix.empty();
    }
    size_t k = 0;
    for (const std::u16string& word : CommonWords()) {
        const std::string internal = velt::test::RusInternal(word);
        mix.push_back(internal);
        const std::string bad = Misspell(internal, k++);
        mix.push_back(bad);
        // An edit can yield another real word, so only rejected results count as wrong, though the
        // mix takes them all.
        if (bad.size() >= 4 && bad.size() <= 14 && !checker.Accepts(bad)) wrong.push_back(bad);
    }
    for (const std::string& text : LexiconSample(azDicts, 250)) {
        if (text.size() < 2) continue;
        ++k;
        if (k % 3 == 0) {
            // k is a multiple of 3 here and would pick the same edit each time; k / 3 goes through
            // all three. After the 50 common words the first such k is 51, and 17 % 3 = 2 doubles
            // a letter.
            const std::string bad = Misspell(text, k / 3);
            if (!checker.Accepts(bad)) mix.push_back(bad);
            continue;
        }
        // As a text writes it: a name with its capital, an acronym in capitals.
        std::string initial = text;
        initial[0] = Capital(initial[0]);
        std::string capitals = text;
        for (char& ch : capitals)
            ch = Capital(ch);
        // The first spelling the checker finds correct is taken; a form with none is left out.
        for (const std::string& written : {text, initial, capitals})
            if (checker.Check(written) & VELT_CHECK_CORRECT) {
                mix.push_back(written);
                break;
            }
    }
    // Shuffled (seeded), so that neighbours in the lexicon are not neighbours here.
    uint32_t state = 99;
    for (size_t i = mix.size(); i > 1; --i) {
        state = state * 1103515245u + 12345u;
        // Each position swaps with one at or below it. The low bits of this generator repeat after
        // short periods, so they are shifted out before the remainder.
        std::swap(mix[i - 1], mix[(state >> 8) % i]);
    }
    return !mix.empty();
}

} // namespace velt::lexbuild
