// The thesaurus over the inflected words of a real text, a report run by hand:
//     thesaurus_text_report TEXT [thrunorm.lex [ru.lex]]
// TEXT is UTF-8 (a Russian manual page as `man` prints it will do). Its first 300 distinct
// Cyrillic words that ru.lex's morphology reads and none of whose readings has the word as its
// normal form are looked up as a host does (mode 0, then mode 1 for the first meaning).
// Reported: how many are found; of the first three one-word synonyms of each, how many stand in
// the asked word's form (among those of a compatible class), how many are left as written and
// how many are no form ru.lex knows; the median and the slowest lookup.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "dictionaries/articles/formgenerator.h"
#include "engines/thesaurus/converter.h"
#include "engines/thesaurus/thesaurus.h"
#include "testsupport/cp1251text.h"

namespace {

constexpr size_t kWordsWanted = 300;

// Lower-case Cyrillic runs of the UTF-8 text, in code page 1251, ё as е.
std::vector<std::string> CyrillicWords(const std::string& utf8) {
    std::vector<std::string> words;
    std::string run;
    // Ends the current word: a run of at least six UTF-8 bytes is converted and kept, a shorter
    // one dropped. Calling it on an empty run does nothing, so separators may follow one another.
    auto flush = [&] {
        if (run.size() >= 6) words.push_back(velt::test::Cp1251(run)); // three letters or more
        run.clear();
    };
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // These two lead bytes cover U+0400 to U+047F, which holds the whole Russian alphabet.
        if ((b == 0xD0 || b == 0xD1) && i + 1 < utf8.size()) {
            // Capital Д is D0 94: 0x10 << 6 | 0x14 gives 0x414, adding 0x20 gives 0x434, and the
            // lines below write it back as D0 B4, the small letter.
            unsigned cp = ((b & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
            if (cp >= 0x410 && cp <= 0x42F) cp += 0x20; // capitals
            if (cp == 0x401 || cp == 0x451) cp = 0x435; // ё as е
            if (cp >= 0x430 && cp <= 0x44F) {
                run += static_cast<char>(0xC0 | (cp >> 6));
                run += static_cast<char>(0x80 | (cp & 0x3F));
                i += 2;
                continue;
            }
        }
        // Anything else ends the word and is passed one byte at a time. A continuation byte left
        // over from another character is no lead byte, so it just flushes an empty run.
        flush();
        ++i;
    }
    flush();
    return words;
}

// One answer of the engine, with items and codes in parallel; the code stays -1 until a lookup has
// set it.
struct Lookup {
    int32_t code = -1;
    std::vector<std::string> items; // code page 1251
    std::vector<uint32_t> codes;
};

// Looks one word up with fresh buffers and turns the UTF-16 items back into code page 1251, so
// that they can be compared with the dictionary's forms byte by byte.
Lookup Ask(CThesaurus* engine, const std::string& word, int32_t mode, int32_t selector) {
    std::u16string text(1061, u'\0');
    std::vector<uint32_t> codes(128, 0);
    char16_t asked[64] = {};
    ThesaurusResult record = {};
    record.text = text.data();
    record.codes = codes.data();
    record.word = asked;
    // The text size is in bytes (1061 characters make 2122), the code capacity in entries.
    record.textSize = static_cast<int32_t>(text.size() * 2);
    record.codeCapacity = static_cast<int32_t>(codes.size());
    // LookUp takes a writable pointer, so it gets a copy, with one more zero inside the string,
    // and the caller's word stays as it is.
    std::string copy = word;
    copy.resize(copy.size() + 1);
    Lookup out;
    out.code = engine->LookUp(copy.data(), mode, &record, selector);
    // The items stand one after another, each with its terminator: after a three-letter item at 0
    // the next begins at 4.
    size_t at = 0;
    for (int32_t i = 0; i < record.itemCount && at < text.size(); ++i) {
        const size_t end = text.find(u'\0', at);
        std::string item;
        for (size_t k = at; k < end; ++k) {
            // U+0410 to U+044F map in one run onto 0xC0 to 0xFF, so 0x434 becomes 0xE4; ё lies
            // outside the run and is mapped apart. Other characters become a question mark, which
            // keeps the item's length.
            const char16_t c = text[k];
            if (c < 0x80)
                item += static_cast<char>(c);
            else if (c >= 0x410 && c <= 0x44F)
                item += static_cast<char>(c - 0x410 + 0xC0);
            else if (c == 0x451)
                item += static_cast<char>(0xB8);
            else
                item += '?';
        }
        out.items.push_back(item);
        out.codes.push_back(codes[static_cast<size_t>(i)]);
        at = end + 1;
    }
    return out;
}

std::string Show(const std::string& cp1251) {
    return velt::test::Utf8FromCp1251(cp1251);
}

} // namespace

// Works in two passes: the first picks the words by ru.lex alone, the second asks the thesaurus
// and sorts each answer into the counters. The exit code is 2 for missing arguments and 1 for an
// input that does not open; the figures themselves never make the run fail.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::printf("usage: thesaurus_text_report TEXT [thrunorm.lex [ru.lex]]\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::printf("%s cannot be read\n", argv[1]);
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(file)), {});
    CThesaurus engine;
    const char* lex = argc > 2 ? argv[2] : VELT_THRUNORM_LEX;
    if (!engine.Open(lex)) {
        std::printf("%s does not open\n", lex);
        return 1;
    }
    // The words and the synonyms are read by ru.lex's own index, which knows every form.
    const std::string lexPath(lex);
    // Without a third argument ru.lex is taken from the folder of the thesaurus: data/thrunorm.lex
    // gives data/ru.lex. A path with no slash makes find_last_of return npos, which plus 1 is 0,
    // so the name alone remains.
    const std::string ruLex =
        argc > 3 ? argv[3] : lexPath.substr(0, lexPath.find_last_of('/') + 1) + "ru.lex";
    CVeltBasedFormGenerator dictionary(ruLex.c_str(), 1049);
    if (!dictionary.Open()) {
        std::printf("%s does not open\n", ruLex.c_str());
        return 1;
    }
    CVeltBasedFormGenerator* generator = &dictionary;
    std::vector<std::string> words;
    std::set<std::string> seen;
    for (const std::string& word : CyrillicWords(text)) {
        if (words.size() >= kWordsWanted) break;
        // Rejected words are remembered too, so each spelling is analysed once.
        if (!seen.insert(word).second) continue;
        _VELT_Article readings[kLookupRoom];
        const int32_t n = generator->AnalyseWord(word.c_str(), readings);
        if (n <= 0) continue;
        bool normal = false;
        char form[kFormRoom];
        // Form 0 is the normal form. The result is tested before the comparison because form holds
        // nothing usable until a call succeeds; one matching reading is enough to leave the word
        // out.
        for (int32_t i = 0; i < n && !normal; ++i)
            normal = generator->GetArticleForm(readings[i], 0, form) >= 0 && word == form;
        if (!normal) words.push_back(word);
    }
    int found = 0, synonyms = 0, inForm = 0, compatibleCount = 0, asWritten = 0, unreal = 0;
    std::vector<double> times;
    std::vector<std::string> wrong, unknown, notFound, formsNotFound;
    for (const std::string& word : words) {
        // Only this first question is timed, including the conversion of its items in Ask; the
        // lemma and mode 1 questions below are not.
        const auto start = std::chrono::steady_clock::now();
        const Lookup meanings = Ask(&engine, word, 0, 0);
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        if (meanings.code != kThesaurusFound || meanings.items.empty()) {
            // A form of a headword the thesaurus finds by its lemma.
            _VELT_Article readings[kLookupRoom];
            const int32_t n = generator->AnalyseWord(word.c_str(), readings);
            std::string lemmaFound;
            char lemma[kFormRoom];
            // Tries the normal form of each reading until the thesaurus finds one. This only
            // decides which list the word goes to: it does not count as found.
            for (int32_t i = 0; i < n && lemmaFound.empty(); ++i)
                if (generator->GetArticleForm(readings[i], 0, lemma) >= 0 &&
                    Ask(&engine, lemma, 0, 0).code == kThesaurusFound)
                    lemmaFound = lemma;
            if (lemmaFound.empty()) {
                notFound.push_back(Show(word));
            } else {
                formsNotFound.push_back(Show(word) + " (" + Show(lemmaFound) + ")");
            }
            continue;
        }
        ++found;
        const Lookup list = Ask(&engine, word, 1, 0);
        _VELT_Article readings[kLookupRoom];
        const int32_t n = generator->AnalyseWord(word.c_str(), readings);
        // Counts the one-word synonyms examined for this word. Phrases are passed over before the
        // count, while a synonym unknown to ru.lex uses up one of the three places.
        int taken = 0;
        for (const std::string& synonym : list.items) {
            if (taken == 3) break;
            if (synonym.find(' ') != std::string::npos) continue;
            ++taken;
            ++synonyms;
            _VELT_Article targets[kLookupRoom];
            const int32_t m = generator->AnalyseWord(synonym.c_str(), targets);
            if (m <= 0) {
                ++unreal;
                unknown.push_back(Show(word) + ": " + Show(synonym));
                continue;
            }
            // One compatible pair of readings is enough to judge the synonym, and one pair whose
            // forms include it is enough to accept it, since the text does not tell which reading
            // was meant.
            bool compatible = false, carries = false;
            for (int32_t i = 0; i < n; ++i)
                for (int32_t j = 0; j < m; ++j) {
                    if (!generator->AreClassesCompatible(&readings[i], &targets[j])) continue;
                    compatible = true;
                    char** forms = nullptr;
                    const int32_t count = generator->BuildAnalogousForms(word.c_str(), readings[i],
                                                                         targets[j], &forms);
                    for (int32_t k = 0; k < count; ++k)
                        carries = carries || synonym == forms[k];
                    // Freed for every pair with the count it came with; the comparison above has
                    // finished with the strings.
                    FreeAnalogousForms(forms, count);
                }
            // From here each synonym falls into exactly one group, so unreal, asWritten and
            // compatibleCount add up to synonyms: of 10, with 1 unknown and 2 of another class, 7
            // are judged by form.
            if (!compatible) {
                ++asWritten;
                continue;
            }
            ++compatibleCount;
            if (carries)
                ++inForm;
            else
                wrong.push_back(Show(word) + ": " + Show(synonym));
        }
    }
    std::sort(times.begin(), times.end());
    // With no words the divisor is 1, so the share prints as 0 instead of dividing by zero.
    const double total = words.empty() ? 1 : static_cast<double>(words.size());
    std::printf("%zu inflected words looked up, %d found (%.1f%%)\n", words.size(), found,
                100.0 * found / total);
    std::printf("first three one-word synonyms: %d; of a compatible class %d, in the asked form "
                "%d (%.1f%%); another class, as written %d; no form ru.lex knows %d (real "
                "forms %.1f%%)\n",
                synonyms, compatibleCount, inForm,
                compatibleCount ? 100.0 * inForm / compatibleCount : 0.0, asWritten, unreal,
                synonyms ? 100.0 * (synonyms - unreal) / synonyms : 0.0);
    if (!times.empty())
        std::printf("lookup (mode 0): median %.2f ms, slowest %.2f ms\n", times[times.size() / 2],
                    times.back());
    // Prints the full count but at most 40 entries.
    auto list = [](const char* what, const std::vector<std::string>& items) {
        std::printf("%s (%zu):", what, items.size());
        for (size_t i = 0; i < items.size() && i < 40; ++i)
            std::printf(" %s;", items[i].c_str());
        std::printf("\n");
    };
    list("not found, a form of a headword found by its lemma", formsNotFound);
    list("not found, nor its lemma", notFound);
    list("not in the asked form", wrong);
    list("no form ru.lex knows", unknown);
    return 0;
}
