#include "tools/lexbuild/allocator.h"

#include <algorithm>
#include <set>

#include "morph/langtable.h"
#include "tools/lexbuild/clsalt.h"
#include "tools/lexbuild/lexout.h"

namespace velt::lexbuild {
namespace {

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The row of an adjective-type participle class: full forms 0-12 and 18, short 13-16.
std::vector<std::string> AdjectiveRow(const std::vector<std::string>& full,
                                      const std::vector<std::string>& shortForms,
                                      const std::string& second) {
    std::vector<std::string> row = full;
    row.insert(row.end(), shortForms.begin(), shortForms.end());
    row.push_back(kMissing);
    row.push_back(second);
    return row;
}

// Texts in the internal code.
const std::vector<std::string> kHardFull =
    {
        "\xEB\xA9", "\xAE\xA5", "\xAE\xA3\xAE", "\xAE\xAC\xE3", "\xEB\xAC",
        "\xAE\xAC", "\xA0\xEF", "\xAE\xA9",     "\xE3\xEE",     "\xEB\xA5",
        "\xEB\xE5", "\xEB\xAC", "\xEB\xAC\xA8"}; // ый ое ого ому ым ом ая ой ую ые ых ым ыми
const std::vector<std::string> kHardShort = {"", "\xA0", "\xAE", "\xEB"}; // "" а о ы
const std::vector<std::string> kSoftFull =
    {
        "\xA8\xA9", "\xA5\xA5", "\xA5\xA3\xAE", "\xA5\xAC\xE3", "\xA8\xAC",
        "\xA5\xAC", "\xA0\xEF", "\xA5\xA9",     "\xE3\xEE",     "\xA8\xA5",
        "\xA8\xE5", "\xA8\xAC", "\xA8\xAC\xA8"}; // ий ее его ему им ем ая ей ую ие их им ими
const std::vector<std::string> kNoShort = {kMissing, kMissing, kMissing, kMissing};
const std::string kSya = "\xE1\xEF"; // ся

std::vector<std::string> Reflexive(std::vector<std::string> row) {
    for (std::string& ending : row)
        if (ending != kMissing) ending += kSya;
    return row;
}

// A row whose ending of a form the Russian rules vary carries stem letters before the text the
// rules compare whole (noun form 4 "ой"/"ей" with "ою"/"ею", the comparative "ее" with "ей"):
// with "кой" or "нее" the rules never make абазинкою or абажурней.
bool HidesRuleEnding(int group, const std::vector<std::string>& row) {
    const auto hides = [&row](size_t form, const char* text) {
        return form < row.size() && row[form].size() > 2 && EndsWith(row[form], text);
    };
    if (group == kNoun) return hides(4, "\xAE\xA9") || hides(4, "\xA5\xA9"); // ой ей
    if (group == kAdjective) return hides(17, "\xA5\xA5");                   // ее
    // The joint imperative reads form 4's ending up to its first с as the part before "ся":
    // an с of the stem there (бро + сим for бросим) leaves бросимте unmade.
    if (group == kPerfective && row.size() > 4) {
        const std::string& e = row[4];
        const size_t s = e.find('\xE1');
        return e != kMissing && s != std::string::npos &&
               e.compare(s, std::string::npos, kSya) != 0;
    }
    return false;
}

// For an article whose own row hides a rule's ending: the row with the letters before that
// ending moved into the stem (басня: басн + я ... басен as басн + ""; бросить: брос + им ...
// брошу as брош + у), a class others of its kind can share through alternation rows; empty
// when a form does not go that way.
std::vector<std::string> DerivedRow(int group, const MappedArticle& article,
                                    const std::vector<std::string>& natural) {
    const size_t form = group == kNoun || group == kPerfective ? 4
                        : group == kAdjective                  ? 17
                                                               : natural.size();
    if (form >= natural.size() || article.forms[form].empty()) return {};
    const std::string& text = article.forms[form];
    const size_t lcp = text.size() - natural[form].size();
    // The rule's texts have two letters; a verb's form 4 gives up its letters to its first с.
    const size_t moved =
        group == kPerfective ? natural[form].find('\xE1') + 1 : natural[form].size() - 2;
    if (moved == 0 || lcp == 0 || moved > natural[form].size()) return {};
    const std::string stem = text.substr(0, lcp + moved);
    const char last = stem.back();
    std::vector<std::string> row(natural.size(), kMissing);
    for (size_t f = 0; f < natural.size(); ++f) {
        const std::string& written = article.forms[f];
        if (written.empty()) continue;
        if (written.compare(0, stem.size(), stem) == 0) {
            row[f] = written.substr(stem.size());
            continue;
        }
        // The moved letters changed (басен, брошу): after the last of them, else as many.
        const size_t at = written.rfind(last);
        if (at != std::string::npos && at >= lcp)
            row[f] = written.substr(at + 1);
        else if (written.size() > lcp + moved)
            row[f] = written.substr(lcp + moved);
        else
            return {};
    }
    return row;
}

// Alternations of vowels and "*" wildcards only; for adjectives also the н of -нный / -н
// (авторизованный, авторизован), the participles' own row; for perfective verbs any (their
// texts are few).
bool WildOnly(int group, const std::vector<std::string>& alternations) {
    if (group == kPerfective) return true;
    for (const std::string& text : alternations)
        for (const char ch : text)
            if (WildcardLetters().find(ch) != std::string::npos &&
                !(group == kAdjective && ch == '\xAD'))
                return false;
    return true;
}
std::vector<uint8_t> NumeralAttributes(int group, int firstClass, const GroupTables& tables,
                                       const std::vector<_VELT_Article>& articles) {
    std::vector<uint8_t> out(tables.endings.size(), 0);
    if (group != kNumeral && group != kCollective) return out;
    // The numeral's forms stand for its case in the plural of the genders it counts: half 11
    // of the attribute masculine and neuter (два, оба, полтора), 12 feminine (две, обе,
    // полторы), 10 every gender. So «день-два» finds the plural of «день» in «два».
    static const std::set<std::string> kMasculine = {"\xA4\xA2\xA0", "\xAE\xA1\xA0",
                                                     "\xAF\xAE\xAB\xE2\xAE\xE0\xA0"};
    static const std::set<std::string> kFeminine = {"\xA4\xA2\xA5", "\xAE\xA1\xA5",
                                                    "\xAF\xAE\xAB\xE2\xAE\xE0\xEB"};
    std::vector<int> half(out.size(), -1);
    for (const _VELT_Article& article : articles) {
        const size_t row = static_cast<size_t>(article.classes[0] - firstClass);
        // The class number alone names the group here: the articles carry no group yet.
        if (article.classCount < 1 || article.classes[0] < firstClass || row >= out.size())
            continue;
        const std::string& ending = tables.endings[row].empty() ? kMissing : tables.endings[row][0];
        const std::string text = std::string(article.word, article.wordLength) +
                                 (ending == kMissing ? std::string() : ending);
        const int own = kMasculine.count(text) ? 11 : kFeminine.count(text) ? 12 : 10;
        half[row] = half[row] < 0 || half[row] == own ? own : 10;
    }
    for (size_t r = 0; r < out.size(); ++r) {
        const int number = firstClass + static_cast<int>(r);
        out[r] = static_cast<uint8_t>((half[r] < 0 ? 10 : half[r]) * 2);
        // Bit 0: the nominative heads a numeral phrase over a genitive singular (два дня), the
        // classes the feature entries flag.
        if (group == kNumeral && number >= 554 && number <= 561) out[r] |= 0x01;
    }
    return out;
}

// The Russian alphabet of the trigram model: а-я in the internal code, the hyphen.
std::string GramAlphabet() {
    std::string letters;
    for (int c = 0xA0; c <= 0xAF; ++c)
        letters.push_back(static_cast<char>(c));
    for (int c = 0xE0; c <= 0xEF; ++c)
        letters.push_back(static_cast<char>(c));
    letters.push_back('-');
    return letters;
}

} // namespace

const GroupLayout& LayoutOf(int group) {
    // Groups 1 and 2 as the Russian module's built-in table has them: the adjectives 300-479
    // (they use some 130 classes), the prepositions 480-499, a class for each set of cases.
    static const GroupLayout kLayouts[kGroupCount] = {
        {0, 300, 1, 12, 255},   {300, 180, 1, 19, 180},  {480, 20, 0, 6, 20}, {500, 2, 2, 1, 2},
        {502, 2, 2, 1, 2},      {504, 2, 2, 1, 2},       {506, 4, 2, 1, 4},   {510, 2, 2, 1, 2},
        {512, 2, 2, 1, 2},      {514, 2, 2, 1, 2},       {516, 3, 2, 1, 3},   {519, 21, 1, 19, 21},
        {540, 7, 1, 6, 7},      {547, 3, 1, 19, 3},      {550, 30, 0, 6, 30}, {580, 20, 0, 6, 20},
        {600, 264, 0, 20, 255}, {864, 1136, 0, 17, 255}, {2000, 48, 7, 1, 48}};
    return kLayouts[group >= 0 && group < kGroupCount ? group : 0];
}

const std::string& WildcardLetters() {
    // б в г д ж з к л м н п р с т ф х ц ч ш щ
    static const std::string letters =
        "\xA1\xA2\xA3\xA4\xA6\xA7\xAA\xAB\xAC\xAD\xAF\xE0\xE1\xE2\xE4\xE5\xE6\xE7\xE8\xE9";
    return letters;
}

std::vector<int16_t> ReflexiveModelClasses(int group) {
    // The class numbers the grammar rules and the reflexive-suffix rule single out as models;
    // the reading chosen for them is "the reflexive classes".
    static const std::vector<std::pair<int16_t, int16_t>> kImperfectiveModels = {
        {600, 600}, {603, 603}, {606, 606}, {609, 610}, {619, 619}, {625, 630}, {658, 669},
        {675, 675}, {704, 704}, {708, 717}, {727, 728}, {738, 738}, {760, 763}, {765, 766},
        {769, 771}, {777, 777}, {779, 780}, {785, 787}, {793, 794}, {796, 796}};
    static const std::vector<std::pair<int16_t, int16_t>> kPerfectiveModels = {
        {864, 894}, {897, 897}, {917, 925}, {937, 939}, {955, 959}, {961, 963}};
    std::vector<int16_t> out;
    const auto* ranges = group == kImperfective ? &kImperfectiveModels
                         : group == kPerfective ? &kPerfectiveModels
                                                : nullptr;
    if (!ranges) return out;
    for (const auto& [first, last] : *ranges)
        for (int n = first; n <= last; ++n)
            out.push_back(static_cast<int16_t>(n));
    return out;
}

const std::vector<ClassPin>& ClassPins() {
    static const std::vector<ClassPin> pins = [] {
        std::vector<ClassPin> list;
        ClassPin indeclinable{kNoun,
                              154,
                              std::vector<std::string>(12, ""),
                              "",
                              "",
                              -1,
                              {},
                              "the default noun of words built without a dictionary: indeclinable"};
        list.push_back(indeclinable);
        ClassPin presentPassive{kAdjective,
                                300,
                                AdjectiveRow(kHardFull, kHardShort, "\xAE\xEE"),
                                "",
                                "p pres pssv",
                                -1,
                                {},
                                "present passive participle in -ый"};
        list.push_back(presentPassive);
        // н in the full forms, none in the short ones: читанный / читан.
        std::vector<std::string> row9(19, "\xAD");
        for (int f = 13; f <= 16; ++f)
            row9[static_cast<size_t>(f)] = "";
        row9[17] = "";
        ClassPin pastPassive{kAdjective,
                             304,
                             AdjectiveRow(kHardFull, kHardShort, "\xAE\xEE"),
                             "",
                             "p past pssv",
                             9,
                             row9,
                             "past passive participle in -нный / -н (alternation row 9)"};
        list.push_back(pastPassive);
        ClassPin pastPassiveT{kAdjective,
                              314,
                              AdjectiveRow(kHardFull, kHardShort, "\xAE\xEE"),
                              "",
                              "p past pssv",
                              -1,
                              {},
                              "past passive participle without the н row (-тый / -т): the reading "
                              "chosen for a number whose meaning is left open"};
        list.push_back(pastPassiveT);
        ClassPin active{kAdjective,
                        336,
                        AdjectiveRow(kSoftFull, kNoShort, "\xA5\xEE"),
                        "",
                        "p",
                        -1,
                        {},
                        "active participle in -щий / -ший"};
        list.push_back(active);
        ClassPin activeReflexive{kAdjective,
                                 340,
                                 Reflexive(AdjectiveRow(kSoftFull, kNoShort, "\xA5\xEE")),
                                 "",
                                 "p",
                                 -1,
                                 {},
                                 "active participle in -щийся / -шийся"};
        list.push_back(activeReflexive);
        // чист + ый ... чищ + е: the preposition rule's article "чист$301 12 0" (во чистом поле).
        std::vector<std::string> cleanRow(19, "\xE1\xE2"); // ст
        cleanRow[17] = "\xE9";                             // щ
        std::vector<std::string> cleanEndings = AdjectiveRow(kHardFull, kHardShort, "\xAE\xEE");
        cleanEndings[17] = "\xA5"; // е
        list.push_back({kAdjective, 301, cleanEndings, "\xE7\xA8\xE1\xE2\xEB\xA9", "A", 12,
                        cleanRow, "чистый, the adjective of во чистом поле"});
        list.push_back(
            {kPronounAdjective, 526, {}, "\xAA\xAE\xE2\xAE\xE0\xEB\xA9", "A", -1, {}, "который"});
        list.push_back({kPronounAdjective, 531, {}, "\xED\xE2\xAE\xE2", "A", -1, {}, "этот"});
        list.push_back({kPronounAdjective, 534, {}, "\xE2\xAE\xE2", "A", -1, {}, "тот"});
        // Numerals: the agreement rules read the gender from the class number.
        const auto byBase = [&list](int group, int16_t number, const char* base, const char* why) {
            ClassPin pin{group, number, {}, "", "", -1, {}, why};
            pin.base = base;
            list.push_back(pin);
        };
        byBase(kNumeral, 554, "\xA4\xA2\xA0", "два: not feminine (flag 1)");
        byBase(kNumeral, 556, "\xA4\xA2\xA5", "две: feminine (flag 1)");
        // The other numerals over a genitive singular (flag 1 for 554-561): три, четыре,
        // полтора and полторы, so that no numeral over a genitive plural takes those classes.
        byBase(kNumeral, 557, "\xAF\xAE\xAB\xE2\xAE\xE0\xEB", "полторы: feminine (flag 1)");
        byBase(kNumeral, 558, "\xE2\xE0\xA8", "три (flag 1)");
        byBase(kNumeral, 559, "\xE7\xA5\xE2\xEB\xE0\xA5", "четыре (flag 1)");
        byBase(kNumeral, 561, "\xAF\xAE\xAB\xE2\xAE\xE0\xA0", "полтора (flag 1)");
        // The rest of 554-561 stays empty: a numeral over a genitive plural there (несколько)
        // would be read as one over a genitive singular. No article's key begins with "-".
        for (const int16_t number : {int16_t{555}, int16_t{560}})
            list.push_back({kNumeral,
                            number,
                            std::vector<std::string>(6, kMissing),
                            "",
                            "-",
                            -1,
                            {},
                            "kept empty: flag 1 without a numeral of it"});
        byBase(kCollective, 580, "\xAE\xA1\xA0", "оба: masculine and neuter");
        byBase(kCollective, 582, "\xAE\xA1\xA5", "обе: feminine");
        // Above 583 the grammar reads a collective over a genitive plural (двое суток).
        byBase(kCollective, 584, "\xA4\xA2\xAE\xA5", "двое (flags 1 and 2)");
        byBase(kCollective, 585, "\xE2\xE0\xAE\xA5", "трое (flags 1 and 2)");
        list.push_back({kPerfective,
                        941,
                        {},
                        "\xA1\xEB\xE2\xEC",
                        "bud",
                        59,
                        std::vector<std::string>(17, ""),
                        "the future of быть, буду ... будут, for the analytic future"});
        return list;
    }();
    return pins;
}

int16_t InvariableClass(int group, bool interrogative) {
    if (group == kAdverb) return interrogative ? 503 : 502;
    if (group == kPredicative) return 508;
    return LayoutOf(group).firstClass;
}

std::vector<std::string> RuleEndings(int group, const std::vector<std::string>& row) {
    // ой ою ей ею ее ей те сь: the texts of the morphology's variant and joint-imperative rules.
    static const std::string kOy = "\xAE\xA9", kOyu = "\xAE\xEE", kEy = "\xA5\xA9",
                             kEyu = "\xA5\xEE", kEe = "\xA5\xA5", kTe = "\xE2\xA5",
                             kSj = "\xE1\xEC";
    std::vector<std::string> out;
    const auto at = [&row](size_t form) -> const std::string& {
        static const std::string none = kMissing;
        return form < row.size() ? row[form] : none;
    };
    if (group == kNoun || group == kNumeral) {
        if (at(4) == kOy) out.push_back(kOyu);
        if (at(4) == kEy) out.push_back(kEyu);
    } else if (group == kAdjective) {
        if (at(17) == kEe) out.push_back(kEy);
    } else if (group == kPronounAdjective) {
        if (at(7) == kOy) out.push_back(kOyu);
        if (at(7) == kEy) out.push_back(kEyu);
    } else if ((group == kPerfective || group == kImperfective) && at(4) != kMissing) {
        // Form 4 with "те" before its reflexive "ся", which becomes "сь": пойдем-те, вернем-тесь.
        const std::string& e = at(4);
        const size_t s = e.find('\xE1');
        out.push_back(s == std::string::npos ? e + kTe : e.substr(0, s) + kTe + kSj);
    }
    return out;
}

GroupRules RussianGroupRules(int group) {
    GroupRules rules;
    rules.group = group;
    rules.layout = LayoutOf(group);
    rules.wildcardLetters = WildcardLetters();
    rules.reflexiveModels = ReflexiveModelClasses(group);
    rules.reflexiveEndings = {"\xE1\xEF", "\xE1\xEC"}; // ся сь
    rules.hidesRuleEnding = [group](const std::vector<std::string>& row) {
        return HidesRuleEnding(group, row);
    };
    rules.derivedRow = [group](const MappedArticle& article,
                               const std::vector<std::string>& natural) {
        return DerivedRow(group, article, natural);
    };
    // A noun row whose form 4 is the rule's ending itself (вожатая: вожат + ой).
    rules.keepsRuleEnding = [group](const std::vector<std::string>& row) {
        return group == kNoun && row.size() > 4 &&
               (row[4] == "\xAE\xA9" || row[4] == "\xA5\xA9"); // ой ей
    };
    rules.wildOnly = [group](const std::vector<std::string>& alternations) {
        return WildOnly(group, alternations);
    };
    return rules;
}

const std::string& MorfLetterSet() {
    return WildcardLetters();
}

const LanguageSpec& RussianLanguage() {
    static const LanguageSpec languageSpec = [] {
        LanguageSpec s;
        s.langId = kRusLangId;
        s.name = "Russian";
        s.createObject = CreateObjectRus;
        for (int g = 0; g < kGroupCount; ++g)
            s.groups.push_back(LayoutOf(g));
        s.letterSet = MorfLetterSet();
        s.gramAlphabet = GramAlphabet();
        s.auxiliaryTables = 6;
        s.genderGroup = kNoun;
        s.newWordClass = kDefaultNewWordClass;
        s.ruleEndings = RuleEndings;
        s.attributes = NumeralAttributes;
        return s;
    }();
    return languageSpec;
}

bool BuildLex(LexInput& input, const std::string& work, test::Bytes* out, std::string* error) {
    return lexcore::BuildLex(input, RussianLanguage(), work, out, error);
}

std::vector<test::ClsAltClassDesc> ClsAltClasses(int group, size_t classCount,
                                                 const GroupTables* tables,
                                                 const std::vector<_VELT_Article>& articles) {
    return lexcore::ClsAltClasses(RussianLanguage(), group, classCount, tables, articles);
}

} // namespace velt::lexbuild
