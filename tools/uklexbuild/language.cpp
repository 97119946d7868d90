#include "tools/uklexbuild/language.h"

#include "base/codepages.h"
#include "base/component.h"
#include "store/charclass/charrus.h"
#include "morph/langtable.h"
#include "morph/morftables.h"
#include "tools/uklexbuild/affixes.h"
#include "tools/uklexbuild/mapping.h"

namespace velt::uklexbuild {
namespace {

// The internal code of one letter given in UTF-8.
uint8_t Internal(const char* utf8) {
    std::string out;
    return ToInternal(utf8, &out) && out.size() == 1 ? static_cast<uint8_t>(out[0]) : 0;
}

// Ukrainian lower-case letters in alphabetical order.
const char* const kLetters[] = {"а", "б", "в", "г", "ґ", "д", "е", "є", "ж", "з", "и",
                                "і", "ї", "й", "к", "л", "м", "н", "о", "п", "р", "с",
                                "т", "у", "ф", "х", "ц", "ч", "ш", "щ", "ь", "ю", "я"};

} // namespace

bool ToInternal(const std::string& utf8, std::string* out) {
    static const int16_t* const table = NarrowTable(1251);
    out->clear();
    for (const char32_t c : DecodeUtf8(utf8)) {
        if (c == U'\u02BC' || c == U'\u2019' || c == U'\'') {
            out->push_back('\'');
            continue;
        }
        if (c == U'-' || c == U'.') {
            out->push_back(static_cast<char>(c));
            continue;
        }
        // The Cyrillic block, less the letters Ukrainian does not write.
        const bool cyrillic = (c >= 0x0410 && c <= 0x044F) || c == 0x0404 || c == 0x0454 ||
                              c == 0x0406 || c == 0x0456 || c == 0x0407 || c == 0x0457 ||
                              c == 0x0490 || c == 0x0491;
        const bool russianOnly =
            c == 0x042A || c == 0x042B || c == 0x042D || c == 0x044A || c == 0x044B || c == 0x044D;
        if (!cyrillic || russianOnly || !table || table[c] < 0) return false;
        out->push_back(static_cast<char>(UkrToInternal(static_cast<uint8_t>(table[c]))));
    }
    return !out->empty();
}

std::string FromInternal(const std::string& text) {
    std::string out;
    for (const char ch : text) {
        if (ch == '\'' || ch == '-' || ch == '.') {
            out.push_back(ch);
            continue;
        }
        const char external[2] = {static_cast<char>(UkrToExternal(static_cast<uint8_t>(ch))), 0};
        char16_t converted[2] = {};
        const char16_t wide = AnsiToUnicode(converted, external, 2, 1251) > 0 ? converted[0] : u'?';
        if (wide < 0x80) {
            out.push_back(static_cast<char>(wide));
        } else if (wide < 0x800) {
            out.push_back(static_cast<char>(0xC0 | wide >> 6));
            out.push_back(static_cast<char>(0x80 | (wide & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | wide >> 12));
            out.push_back(static_cast<char>(0x80 | (wide >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (wide & 0x3F)));
        }
    }
    return out;
}

int CaseKindOf(const std::string& text, std::string* lower, std::vector<int16_t>* bitmap) {
    lower->clear();
    bitmap->clear();
    size_t letters = 0, upper = 0;
    bool initial = false;
    for (const char ch : text) {
        if (ch == '-' || ch == '\'' || ch == '.') {
            lower->push_back(ch);
            continue;
        }
        // Through code page 1251, where the capitals are А-Я and Ґ Є І Ї.
        uint8_t external = UkrToExternal(static_cast<uint8_t>(ch));
        bool capital = true;
        if (external >= 0xC0 && external <= 0xDF)
            external = static_cast<uint8_t>(external + 0x20);
        else if (external == 0xA5)
            external = 0xB4;
        else if (external == 0xAA)
            external = 0xBA;
        else if (external == 0xB2)
            external = 0xB3;
        else if (external == 0xAF)
            external = 0xBF;
        else
            capital = false;
        if (capital) {
            ++upper;
            initial = initial || letters == 0;
            if (bitmap->size() <= letters / 8) bitmap->resize(letters / 8 + 1, 0);
            (*bitmap)[letters / 8] =
                static_cast<int16_t>((*bitmap)[letters / 8] | 1 << (letters % 8));
        }
        lower->push_back(static_cast<char>(UkrToInternal(external)));
        ++letters;
    }
    int kind = 3;
    if (upper == 0)
        kind = 0;
    else if (upper == letters)
        kind = 2;
    else if (upper == 1 && initial)
        kind = 1;
    if (kind != 3) bitmap->clear();
    return kind;
}

const lexcore::GroupLayout& UkrLayoutOf(int group) {
    // {first class, class count, flags, forms, classes the allocator may use}
    constexpr uint16_t kRule = VELT_GF_CASE_RULE, kOne = VELT_GF_NO_ENDINGS;
    static const lexcore::GroupLayout kLayouts[kGroupCount] = {
        {0, 300, kRule, 22, 255},    // nouns
        {300, 180, kRule, 31, 180},  // adjectives (303 the participles' class)
        {480, 10, kOne, 1, 10},      // prepositions
        {490, 10, kOne, 1, 10},      // interjections
        {500, 4, kOne, 1, 4},        // adverbs
        {504, 2, kOne, 1, 2},        // invariables
        {506, 1, kOne, 1, 1},        // conjunctions
        {507, 1, kOne, 1, 1},        // particles
        {508, 2, kOne, 1, 2},        // predicatives
        {510, 10, kOne, 1, 10},      // inserts, unknown words
        {520, 30, kRule, 18, 30},    // pronoun adjectives
        {550, 20, 0, 6, 20},         // personal pronouns
        {570, 10, kRule, 15, 10},    // ordinals
        {580, 10, 0, 6, 10},         // quantitative numerals
        {590, 10, 0, 4, 10},         // collective numerals
        {600, 264, 0, 27, 255},      // imperfective verbs
        {864, 256, 0, 18, 255},      // perfective verbs
        {1120, 10, kOne, 1, 10},     // abbreviations
        {1130, 10, kRule, 15, 10},   // numerals of every gender
        {1140, 260, kRule, 22, 255}, // surnames
    };
    return kLayouts[group >= 0 && group < kGroupCount ? group : 0];
}

const std::string& UkrWildcardLetters() {
    static const std::string letters = [] {
        std::string out;
        for (const char* letter : {"б", "в", "г", "ґ", "д", "ж", "з", "к", "л", "м", "н",
                                   "п", "р", "с", "т", "ф", "х", "ц", "ч", "ш", "щ"})
            out.push_back(static_cast<char>(Internal(letter)));
        return out;
    }();
    return letters;
}

lexcore::GroupRules UkrainianGroupRules(int group) {
    lexcore::GroupRules rules;
    rules.group = group;
    rules.layout = UkrLayoutOf(group);
    rules.wildcardLetters = UkrWildcardLetters();
    std::string sia, s;
    if (ToInternal("ся", &sia) && ToInternal("сь", &s)) rules.reflexiveEndings = {sia, s};
    return rules;
}

void ConfigureAllocator(int group, lexcore::Allocator* allocator) {
    // Measured over spell-uk 1.8.0: at 20 the nouns' rare rows leave 261 alternation texts
    // (limit 256); at 300, 231.
    allocator->candidateThreshold = 300;
    allocator->emptyEndingClasses = group == kQuantitative;
    if (group == kImperfective) allocator->neverAdded = {24, 25};
    if (group == kPerfective) allocator->neverAdded = {16};
}

const lexcore::LanguageSpec& UkrainianLanguage() {
    static const lexcore::LanguageSpec languageSpec = [] {
        lexcore::LanguageSpec out;
        out.langId = kUkrLangId;
        out.name = "Ukrainian";
        out.createObject = CreateObjectUkr;
        for (int g = 0; g < kGroupCount; ++g)
            out.groups.push_back(UkrLayoutOf(g));
        out.letterSet = UkrWildcardLetters();
        for (const char* letter : kLetters)
            out.gramAlphabet.push_back(static_cast<char>(Internal(letter)));
        out.gramAlphabet += "-'";
        // The three auxiliary tables of the Ukrainian inflection (the participles).
        out.auxiliaryTables = 3;
        // The vocabulary's order is the Ukrainian letter object's: apostrophes aside and ґ as
        // г first, then by the letters' weights.
        out.compareWords = [](const char* a, const char* b) {
            // Kept for the program's life.
            static CVELT_CharUkr* const chars = new VeltObject<CVELT_CharUkr>();
            return chars->CompareText(a, b);
        };
        // A reflexive verb form may be written with "сь" after a vowel, в or й; the
        // morphology reads it through its "ся" form, once the inflection table leads the word
        // there: the "сь" spelling of every such ending.
        out.ruleEndings = [](int group, const std::vector<std::string>& row) {
            std::vector<std::string> endings;
            if (group != kImperfective && group != kPerfective) return endings;
            std::string sia, s, before;
            if (!ToInternal("ся", &sia) || !ToInternal("сь", &s) ||
                !ToInternal("авеийоую", &before))
                return endings;
            for (const std::string& ending : row) {
                if (ending == lexcore::kMissing || ending.size() < sia.size() ||
                    ending.compare(ending.size() - sia.size(), sia.size(), sia) != 0)
                    continue;
                const std::string stem = ending.substr(0, ending.size() - sia.size());
                if (!stem.empty() && before.find(stem.back()) == std::string::npos) continue;
                endings.push_back(stem + s);
            }
            return endings;
        };
        out.genderGroup = kNoun;
        out.newWordClass = UkrLayoutOf(kNoun).firstClass;
        return out;
    }();
    return languageSpec;
}

} // namespace velt::uklexbuild
