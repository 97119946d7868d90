#include "tools/uklexbuild/mapping.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace velt::uklexbuild {
namespace {

constexpr int kNone = -1;

// The parts of one reading that the mapping reads.
struct Reading {
    std::string pos;
    char gender = 0; // m f n p, 0 none
    std::string caseName;
    char person = 0;   // '1' '2' '3'
    char number = 0;   // 's' 'p'
    std::string tense; // inf pres futr past impr
    bool perf = false, imperf = false, bad = false, indeclinable = false, abbreviation = false;
};

Reading Parse(const std::string& text) {
    Reading r;
    size_t at = 0;
    bool first = true;
    for (;;) {
        const size_t colon = text.find(':', at);
        const std::string part = text.substr(at, colon == std::string::npos ? colon : colon - at);
        if (first) {
            r.pos = part;
            first = false;
        } else if (part.size() == 1 && std::string("mfnp").find(part[0]) != std::string::npos &&
                   !r.gender && r.number != 'p') {
            // "p" after "s" or a person is the number, not the plural "gender".
            r.gender = part[0];
        } else if (part.size() == 1 && part[0] >= '1' && part[0] <= '3') {
            r.person = part[0];
        } else if (part == "s") {
            r.number = 's';
        } else if (part.rfind("v_", 0) == 0 && r.caseName.empty()) {
            r.caseName = part;
        } else if (part == "inf" || part == "pres" || part == "futr" || part == "past" ||
                   part == "impr") {
            r.tense = part;
        } else if (part == "perf") {
            r.perf = true;
        } else if (part == "imperf") {
            r.imperf = true;
        } else if (part == "bad") {
            r.bad = true;
        } else if (part == "nv") {
            r.indeclinable = true;
        } else if (part == "abbr") {
            r.abbreviation = true;
        }
        if (colon == std::string::npos) break;
        at = colon + 1;
    }
    // A verb's "p" after its tense is the plural of its person, not a gender.
    if ((r.pos == "verb") && r.gender == 'p' && !r.tense.empty() && r.tense != "past") {
        r.gender = 0;
        r.number = 'p';
    }
    if (r.gender == 'p') r.number = 'p';
    return r;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

int CaseIndex(const std::string& name) {
    static const char* const kCases[] = {"v_naz", "v_rod", "v_dav", "v_zna",
                                         "v_oru", "v_mis", "v_kly"};
    for (int i = 0; i < 7; ++i)
        if (name == kCases[i]) return i;
    return kNone;
}

// The form numbers of a case, the first and the further ones a second text takes.
std::vector<int> NounSlots(const Reading& r) {
    // nominative genitive dative accusative instrumental locative vocative
    static const std::vector<int> kSingular[] = {{0},    {1, 2},     {3, 4},  {5},
                                                 {6, 7}, {8, 9, 10}, {11, 12}};
    static const std::vector<int> kPlural[] = {{13}, {14, 15}, {16}, {17, 18}, {19, 20}, {21}, {}};
    const int c = CaseIndex(r.caseName);
    if (c == kNone) return {};
    return r.number == 'p' ? kPlural[c] : kSingular[c];
}

// Adjective-like declension (adjectives, ordinals, один, pronoun adjectives): masculine and
// neuter share the oblique cases; an accusative like the nominative or genitive has no number
// of its own. A pronoun adjective's forms stand as its layout shows them: the masculine and
// neuter with a second locative text (моєму and моїм) at 6, the feminine with each case, the
// plural.
std::vector<int> AdjectiveSlots(const Reading& r, int group) {
    const int c = CaseIndex(r.caseName);
    if (c == kNone || c > 5) return {};
    struct Table {
        int masculine[6], feminine[6], plural[6];
    };
    // nominative genitive dative accusative instrumental locative
    static const Table kAdjectives = {
        {0, 2, 3, kNone, 4, 5}, {6, 7, 8, 9, 10, 8}, {11, 12, 13, kNone, 14, 12}};
    static const Table kPronouns = {
        {0, 2, 3, kNone, 4, 5}, {7, 8, 9, 10, 11, 12}, {13, 14, 15, kNone, 16, 17}};
    const bool pronoun = group == kPronounAdjective;
    const Table& table = pronoun ? kPronouns : kAdjectives;
    const bool masculine = r.gender != 'f' && r.number != 'p';
    int slot = kNone;
    if (r.gender == 'f')
        slot = table.feminine[c];
    else if (r.number == 'p')
        slot = table.plural[c];
    else if (r.gender == 'n' && c == 0)
        slot = 1;
    else
        slot = table.masculine[c];
    if (slot == kNone) return {};
    if (masculine && c == 5 && pronoun) return {5, 6};
    // один: the locative одному is the dative's text, однім is form 5.
    if (masculine && c == 5 && group == kGenderNumeral) return {3, 5};
    return {slot};
}

std::vector<int> CaseSlots(const Reading& r, int group) {
    const int c = CaseIndex(r.caseName);
    if (c == kNone || c > 5) return {};
    if (group == kCollective) {
        static const int kCollectiveForms[] = {0, 1, 2, kNone, 3, kNone};
        return kCollectiveForms[c] == kNone ? std::vector<int>{}
                                            : std::vector<int>{kCollectiveForms[c]};
    }
    return {c};
}

int PersonIndex(const Reading& r) {
    if (!r.person) return kNone;
    return (r.number == 'p' ? 3 : 0) + (r.person - '1');
}

// A participle's nominative: active (-учий, -ючий, -ачий, -ячий) or passive (-ний, -тий).
bool IsActiveParticiple(const std::string& text) {
    return EndsWith(text, "чий") || EndsWith(text, "чийся");
}

std::vector<int> VerbSlots(const Reading& r, const std::string& text, bool perfective) {
    if (r.pos == "impers") return {perfective ? 17 : 26};
    if (r.pos == "adp") return {perfective ? 15 : (r.perf ? 23 : 22)};
    if (r.pos == "adj") {
        // The participle's own nominative; its other forms are class 303's.
        if (r.gender != 'm' || r.caseName != "v_naz") return {};
        return {perfective ? 16 : (IsActiveParticiple(text) ? 24 : 25)};
    }
    if (r.pos != "verb") return {};
    if (r.tense == "inf") return {0};
    if (r.tense == "past") {
        const int g = r.number == 'p' || r.gender == 'p' ? 3
                      : r.gender == 'f'                  ? 1
                      : r.gender == 'n'                  ? 2
                                                         : 0;
        return {(perfective ? 7 : 14) + g};
    }
    const int person = PersonIndex(r);
    if (person == kNone) return {};
    if (r.tense == "impr") {
        // s2 p2 p1
        if (person == 1) return {perfective ? 11 : 18};
        if (person == 4) return {perfective ? 12 : 19};
        if (person == 3) return {perfective ? 13 : 20};
        return {};
    }
    if (perfective) return {1 + person}; // a perfective's present is its future
    if (r.tense == "pres") return {1 + person};
    if (r.tense == "futr") {
        static const int kFuture[] = {7, 8, 9, 10, 12, 13};
        return {kFuture[person]};
    }
    return {};
}

bool HasCapital(const std::string& word) {
    for (const char32_t letter : DecodeUtf8(word))
        if ((letter >= U'A' && letter <= U'Z') || (letter >= U'\u0410' && letter <= U'\u042F') ||
            letter == U'\u0404' || letter == U'\u0406' || letter == U'\u0407' ||
            letter == U'\u0490')
            return true;
    return false;
}

const std::set<std::string>& PersonalPronouns() {
    static const std::set<std::string> words = {"я",  "ти", "він",  "вона", "воно",
                                                "ми", "ви", "вони", "себе"};
    return words;
}

// The group of a lexeme from its readings and lemma; kNone when it is not mapped.
int GroupOf(const Lexeme& lexeme, const std::vector<Reading>& readings) {
    bool verb = false, perf = false, imperf = false, abbreviation = false;
    for (const Reading& r : readings) {
        verb |= r.pos == "verb" || r.pos == "adp" || r.pos == "impers";
        perf |= r.perf;
        imperf |= r.imperf;
        abbreviation |= r.abbreviation;
    }
    if (verb) return perf && !imperf ? kPerfective : kImperfective;
    const std::string& pos = readings.front().pos;
    if (abbreviation) return kAbbreviation;
    if (pos == "noun") return kNoun;
    if (pos == "adj") return kAdjective;
    if (pos == "prep") return kPreposition;
    if (pos == "intj" || pos == "excl") return kInterjection;
    if (pos == "adv") return kAdverb;
    if (pos == "conj") return kConjunction;
    if (pos == "part") return kParticle;
    if (pos == "predic") return kPredicative;
    // A word of one form written with a capital (Кеннеді, Монтевідео, ДНК) is an indeclinable
    // name: a noun, whose group keeps its case.
    if (pos == "unknown" && HasCapital(lexeme.lemma)) return kNoun;
    if (pos == "insert" || pos == "unknown") return kOtherInvariable;
    if (pos == "pron") {
        if (PersonalPronouns().count(lexeme.lemma)) return kPersonalPronoun;
        // Declined by gender and number (мій, цей, котрийсь): a pronoun adjective; by case alone
        // (хто, що, ніхто), as the personal ones; not at all (його, анічогісінько), invariable.
        bool gendered = false, declined = false;
        for (const Reading& r : readings) {
            gendered |= r.gender == 'f' || r.number == 'p';
            declined |= !r.caseName.empty() && !r.indeclinable;
        }
        if (!declined) return kInvariable;
        return gendered ? kPronounAdjective : kPersonalPronoun;
    }
    if (pos == "numr") {
        for (const Reading& r : readings)
            if (r.gender == 'f' && lexeme.lemma == "один") return kGenderNumeral;
        if (EndsWith(lexeme.lemma, "оє") || EndsWith(lexeme.lemma, "еро")) return kCollective;
        return kQuantitative;
    }
    return kNone;
}

std::vector<int> SlotsOf(int group, const Reading& r, const std::string& text) {
    switch (group) {
    case kNoun:
        return NounSlots(r);
    case kAdjective:
    case kOrdinal:
    case kGenderNumeral:
    case kPronounAdjective:
        return AdjectiveSlots(r, group);
    case kPersonalPronoun:
    case kQuantitative:
    case kCollective:
        return CaseSlots(r, group);
    case kImperfective:
    case kPerfective:
        return VerbSlots(r, text, group == kPerfective);
    default:
        return {0};
    }
}

// A reading the paradigm covers without a number of its own: an accusative like the nominative
// or genitive, an adjective's vocative, a participle's oblique forms (class 303 declines it).
bool LeftToRules(int group, const Reading& r) {
    if (group == kImperfective || group == kPerfective) return r.pos == "adj";
    if (group == kAdjective || group == kGenderNumeral || group == kOrdinal ||
        group == kPronounAdjective)
        return r.caseName == "v_zna" || r.caseName == "v_kly";
    if (group == kCollective) return r.caseName == "v_zna" || r.caseName == "v_mis";
    return false;
}

} // namespace

int FormCount(int group) {
    switch (group) {
    case kNoun:
    case kSurname:
        return 22;
    case kAdjective:
        return 31;
    case kPronounAdjective:
        return 18;
    case kPersonalPronoun:
    case kQuantitative:
        return 6;
    case kOrdinal:
    case kGenderNumeral:
        return 15;
    case kCollective:
        return 4;
    case kImperfective:
        return 27;
    case kPerfective:
        return 18;
    default:
        return 1;
    }
}

std::vector<Lexeme> JoinTagged(std::vector<Lexeme> lexemes) {
    std::vector<Lexeme> out;
    std::map<std::pair<std::string, std::string>, size_t> first; // (lemma, pos) to its lexeme
    const auto keyOf = [](const Lexeme& lexeme) {
        return std::make_pair(lexeme.lemma, Parse(lexeme.forms.front().reading).pos);
    };
    for (Lexeme& lexeme : lexemes)
        if (!lexeme.tagged && lexeme.prefix == 0 && !lexeme.forms.empty())
            first.emplace(keyOf(lexeme), &lexeme - lexemes.data());
    std::vector<std::vector<TaggedForm>> extra(lexemes.size());
    std::vector<bool> kept(lexemes.size(), true);
    for (size_t i = 0; i < lexemes.size(); ++i) {
        Lexeme& lexeme = lexemes[i];
        if (!lexeme.tagged || lexeme.forms.empty()) continue;
        const auto it = first.emplace(keyOf(lexeme), i).first;
        if (it->second == i) continue;
        for (TaggedForm& form : lexeme.forms)
            extra[it->second].push_back(std::move(form));
        kept[i] = false;
    }
    for (size_t i = 0; i < lexemes.size(); ++i) {
        if (!kept[i]) continue;
        for (TaggedForm& form : extra[i])
            lexemes[i].forms.push_back(std::move(form));
        out.push_back(std::move(lexemes[i]));
    }
    // The lemma's own form first, as in every other lexeme.
    for (Lexeme& lexeme : out)
        std::stable_partition(lexeme.forms.begin(), lexeme.forms.end(),
                              [&](const TaggedForm& f) { return f.text == lexeme.lemma; });
    return out;
}

std::vector<MappedArticle> MapLexeme(const Lexeme& lexeme, MappingCounts* counts,
                                     std::vector<std::string>* unplaced) {
    std::vector<Reading> readings;
    std::vector<const TaggedForm*> forms;
    for (const TaggedForm& form : lexeme.forms) {
        ++counts->forms;
        Reading r = Parse(form.reading);
        if (r.bad) {
            ++counts->excluded;
            continue;
        }
        readings.push_back(std::move(r));
        forms.push_back(&form);
    }
    if (readings.empty()) return {};
    const int group = GroupOf(lexeme, readings);
    const auto lose = [&](const TaggedForm& form) {
        ++counts->unplaced;
        if (unplaced) unplaced->push_back(form.text + " " + form.reading);
    };
    if (group == kNone) {
        for (const TaggedForm* form : forms)
            lose(*form);
        return {};
    }
    const size_t formCount = static_cast<size_t>(FormCount(group));
    // Per form number its texts, the first the main article's.
    std::vector<std::vector<std::string>> texts(formCount);
    const auto has = [&](size_t slot, const std::string& text) {
        return std::find(texts[slot].begin(), texts[slot].end(), text) != texts[slot].end();
    };
    // An indeclinable noun (an untagged name among them) has one text at every number.
    bool indeclinable = group == kNoun;
    for (const Reading& r : readings)
        indeclinable = indeclinable && (r.indeclinable || r.pos == "unknown");
    for (size_t i = 0; i < forms.size(); ++i) {
        const Reading& r = readings[i];
        const std::string& text = forms[i]->text;
        if (indeclinable) {
            for (size_t slot = 0; slot < formCount; ++slot)
                if (!has(slot, text) && (slot != 11 && slot != 12)) texts[slot].push_back(text);
            ++counts->placed;
            continue;
        }
        const std::vector<int> slots = SlotsOf(group, r, text);
        if (slots.empty()) {
            if (LeftToRules(group, r))
                ++counts->rules;
            else
                lose(*forms[i]);
            continue;
        }
        // Already there at one of its numbers (один's locative одному is its dative).
        bool there = false;
        for (const int slot : slots)
            there = there || has(static_cast<size_t>(slot), text);
        if (there) {
            ++counts->placed;
            continue;
        }
        // A reflexive verb's "-сь" form beside its "-ся" form: the morphology reads it so.
        if ((group == kImperfective || group == kPerfective) && EndsWith(text, "сь") &&
            has(static_cast<size_t>(slots[0]), text.substr(0, text.size() - 4) + "ся")) {
            ++counts->rules;
            continue;
        }
        // The first free number of the case, else the first one's variants.
        size_t target = static_cast<size_t>(slots[0]);
        for (const int slot : slots)
            if (texts[static_cast<size_t>(slot)].empty()) {
                target = static_cast<size_t>(slot);
                break;
            }
        texts[target].push_back(text);
        ++counts->placed;
    }
    // "-ся" forms come before the "-сь" ones a lexeme may list first.
    if (group == kImperfective || group == kPerfective)
        for (std::vector<std::string>& slot : texts) {
            std::vector<std::string> kept;
            for (const std::string& text : slot)
                if (!(EndsWith(text, "сь") &&
                      std::find(slot.begin(), slot.end(), text.substr(0, text.size() - 4) + "ся") !=
                          slot.end()))
                    kept.push_back(text);
            // Counted as placed when they came first; the rules make them.
            counts->placed -= slot.size() - kept.size();
            counts->rules += slot.size() - kept.size();
            slot = std::move(kept);
        }
    // Every imperfective verb has the -тиму future, made from its infinitive; spell-uk lists it
    // for some verbs only, and the rows with and without it would double the group's classes.
    if (group == kImperfective) {
        static const size_t kFuture[] = {7, 8, 9, 10, 12, 13};
        static const char* const kEndings[] = {"му", "меш", "ме", "мемо", "мете", "муть"};
        static const char* const kReflexive[] = {"муся",   "мешся",  "меться",
                                                 "мемося", "метеся", "муться"};
        bool listed = false;
        for (const size_t slot : kFuture)
            listed = listed || !texts[slot].empty();
        for (const std::string& infinitive : listed ? std::vector<std::string>{} : texts[0]) {
            const bool reflexive = EndsWith(infinitive, "тися");
            if (!reflexive && !EndsWith(infinitive, "ти")) continue; // читать, a spoken form
            const std::string stem = infinitive.substr(0, infinitive.size() - (reflexive ? 4 : 0));
            for (size_t k = 0; k < 6; ++k) {
                const std::string text = stem + (reflexive ? kReflexive[k] : kEndings[k]);
                if (!has(kFuture[k], text)) texts[kFuture[k]].push_back(text);
            }
            counts->future += 6;
        }
    }
    // A noun's genders are its fourth class number (1 masculine, 2 feminine, 4 neuter), as the
    // morphology reads and writes them; a noun of none (a plural-only one, a name without
    // tags) has all three, as the morphology gives one.
    int16_t genders = 0;
    if (group == kNoun) {
        for (const Reading& r : readings)
            genders = static_cast<int16_t>(genders | (r.gender == 'm'   ? 1
                                                      : r.gender == 'f' ? 2
                                                      : r.gender == 'n' ? 4
                                                                        : 0));
        if (genders == 0) genders = 7;
    }
    size_t variants = 0;
    for (const std::vector<std::string>& slot : texts)
        variants = std::max(variants, slot.size());
    std::vector<MappedArticle> out;
    for (size_t v = 0; v < variants; ++v) {
        MappedArticle article;
        article.group = group;
        article.lemma = lexeme.lemma;
        article.key = v == 0 ? "" : "v" + std::to_string(v);
        article.fourth = genders;
        article.forms.resize(formCount);
        // A verb's variant holds only the texts where it differs: copies of the whole paradigm
        // that differ in one ending would each need a class (and the verb groups have no second
        // numbers to hold them).
        const bool verb = group == kImperfective || group == kPerfective;
        for (size_t slot = 0; slot < formCount; ++slot)
            if (!texts[slot].empty() && (!verb || v == 0 || v < texts[slot].size()))
                article.forms[slot] = texts[slot][std::min(v, texts[slot].size() - 1)];
        out.push_back(std::move(article));
    }
    counts->articles += out.size();
    return out;
}

} // namespace velt::uklexbuild
