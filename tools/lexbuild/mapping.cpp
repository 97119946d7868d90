#include "tools/lexbuild/mapping.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <sstream>

namespace velt::lexbuild {
namespace {

bool IsCapital(char ch) {
    const uint8_t c = static_cast<uint8_t>(ch);
    return c >= 0x80 && c <= 0x9F;
}

char Capital(char ch) {
    const uint8_t c = static_cast<uint8_t>(ch);
    if (c >= 0xA0 && c <= 0xAF) return static_cast<char>(c - 0x20);
    if (c >= 0xE0 && c <= 0xEF) return static_cast<char>(c - 0x50);
    return ch;
}

char Lower(char ch) {
    const uint8_t c = static_cast<uint8_t>(ch);
    if (c >= 0x80 && c <= 0x8F) return static_cast<char>(c + 0x20);
    if (c >= 0x90 && c <= 0x9F) return static_cast<char>(c + 0x50);
    return ch;
}

std::string LowerText(std::string text) {
    for (char& ch : text)
        ch = Lower(ch);
    return text;
}

// Parts of a hyphenated name that stay in lower case inside it: Ростов-на-Дону, Мамед-оглы.
bool LowerNamePart(const std::string& part) {
    static const std::set<std::string> parts = [] {
        std::set<std::string> out;
        for (const char* text : {"на", "де", "ди", "дю", "ла", "ле", "фон", "ван", "дер", "ибн",
                                 "аль", "эль", "бен", "оглы", "кызы"})
            out.insert(Utf8ToInternal(text));
        return out;
    }();
    return parts.count(part) != 0;
}

// How abbreviations are written; OpenCorpora has them in lower case. Units, calendar and
// address abbreviations and the short forms of common words stay in lower case; units named
// after people take their capital (Гц, Вт for ватт); acronyms not listed are capitals. An entry
// with a lemma holds only for the abbreviations of that lexeme (вт: ватт, вторник).
struct AbbreviationEntry {
    const char* written;
    const char* lemma;
};
const AbbreviationEntry kAbbreviations[] = {
    // units
    {"г", nullptr},
    {"кг", nullptr},
    {"мг", nullptr},
    {"т", nullptr},
    {"ц", nullptr},
    {"м", nullptr},
    {"км", nullptr},
    {"см", nullptr},
    {"мм", nullptr},
    {"мкм", nullptr},
    {"нм", nullptr},
    {"л", nullptr},
    {"мл", nullptr},
    {"ч", nullptr},
    {"мин", nullptr},
    {"с", nullptr},
    {"сек", nullptr},
    {"мс", nullptr},
    {"кгс", nullptr},
    {"шт", nullptr},
    {"руб", nullptr},
    {"р", nullptr},
    {"коп", nullptr},
    {"долл", nullptr},
    {"проц", nullptr},
    {"тыс", nullptr},
    {"млн", nullptr},
    {"млрд", nullptr},
    {"трлн", nullptr},
    {"Гц", nullptr},
    {"Вт", "ватт"},
    {"МПа", nullptr},
    // calendar
    {"гг", nullptr},
    {"в", nullptr},
    {"вв", nullptr},
    {"ст", nullptr},
    {"мес", nullptr},
    {"сут", nullptr},
    {"пн", nullptr},
    {"вт", "вторник"},
    {"ср", nullptr},
    {"чт", nullptr},
    {"пт", nullptr},
    {"сб", nullptr},
    {"вс", "воскресенье"},
    {"э", nullptr},
    // address and place
    {"д", nullptr},
    {"кв", nullptr},
    {"ул", nullptr},
    {"пл", nullptr},
    {"обл", nullptr},
    {"гор", nullptr},
    {"о", nullptr},
    {"ш", nullptr},
    {"СПб", nullptr},
    // short forms of common words
    {"вопр", nullptr},
    {"вып", nullptr},
    {"гл", nullptr},
    {"г-н", nullptr},
    {"дис", nullptr},
    {"е", nullptr},
    {"им", nullptr},
    {"и", nullptr},
    {"к", nullptr},
    {"канд", nullptr},
    {"кн", nullptr},
    {"кон", nullptr},
    {"н", nullptr},
    {"нач", nullptr},
    {"об", nullptr},
    {"об-во", nullptr},
    {"п", nullptr},
    {"подп", nullptr},
    {"пол", nullptr},
    {"проф", nullptr},
    {"ред", nullptr},
    {"рис", nullptr},
    {"сер", nullptr},
    {"стр", nullptr},
    {"табл", nullptr},
    {"тел", nullptr},
    {"ф", nullptr},
    {"чел", nullptr},
    {"четв", nullptr},
    {"изд-во", nullptr},
    // mixed and capitals the default would miss
    {"ТВ", nullptr},
    {"СанПиН", nullptr},
    {"СНиП", nullptr},
    {"Быт", nullptr},
};

// The letter-by-letter case of `pattern` laid over `text` (same letters in lower case); letters
// beyond the pattern stay in lower case.
std::string CaseLike(const std::string& text, const std::string& pattern) {
    std::string out = text;
    for (size_t i = 0; i < out.size() && i < pattern.size(); ++i)
        if (IsCapital(pattern[i])) out[i] = Capital(out[i]);
    return out;
}

constexpr int kFormCounts[kGroupCount] = {12, 19, 6, 1,  1, 1, 1,  1,  1, 1,
                                          1,  19, 6, 19, 6, 6, 20, 17, 1};

int CaseIndex(const std::string& name) {
    static const char* const kCases[] = {"nomn", "gent", "datv", "accs", "ablt", "loct"};
    for (int i = 0; i < 6; ++i)
        if (name == kCases[i]) return i;
    return -1;
}

// The one-form groups and the class each takes, by the lexeme part's POS.
int InvariableGroup(const Tag& tag) {
    if (tag.prnt) return kIntroductory;
    if (tag.pos == "ADVB") return kAdverb;
    if (tag.pos == "PRED") return kPredicative;
    if (tag.pos == "CONJ") return kConjunction;
    if (tag.pos == "PRCL") return kParticle;
    if (tag.pos == "INTJ") return kInterjection;
    return -1;
}

// Adjective-type form number (groups 1, 11, 13) of a full or short form; -1 none. An
// accusative is handled by the caller.
int AdjectiveSlot(const Tag& tag) {
    const bool shortForm = tag.pos == "ADJS" || tag.pos == "PRTS";
    if (shortForm) {
        if (tag.number == 1) return 16;
        if (tag.gender == "masc") return 13;
        if (tag.gender == "femn") return 14;
        if (tag.gender == "neut") return 15;
        return -1;
    }
    const int c = tag.gramCase;
    if (tag.number == 1) {
        static const int kPlural[] = {9, 10, 11, -1, 12, 10};
        return c >= 0 ? kPlural[c] : -1;
    }
    if (tag.gender == "femn") {
        if (c == 0) return 6;
        if (c == 4 && (tag.vOy || tag.vEy)) return 18;
        return c == 3 ? 8 : c >= 0 ? 7 : -1;
    }
    static const int kMasculine[] = {0, 2, 3, -1, 4, 5};
    if (tag.gender == "neut" && (c == 0 || c == 3)) return 1; // the accusative is the nominative
    return c >= 0 ? kMasculine[c] : -1;
}

int PersonSlot(const Tag& tag) {
    const int person = tag.person < 0 && tag.impe ? 2 : tag.person;
    if (person < 0 || tag.number < 0) return -1;
    return 1 + tag.number * 3 + person;
}

struct Bucket {
    int group = 0;
    std::string key;
    std::vector<std::string> forms;
    std::vector<std::pair<int, std::string>> alternates;
    int16_t fourth = 0;
    int16_t fifth = 0;
    std::string participle;
    bool sharedPlural = false; // noun plural forms without a gender of their own
    bool patronymic = false;
    std::string written; // the first placed form as written, for the case kind
    bool builtIn = false;
};

class LexemeMapper {
public:
    LexemeMapper(MappingCounts* counts, std::vector<std::string>* unplaced,
                 const PrepositionTable& prepositions, std::vector<std::string>* ungoverned)
        : counts_(counts), unplaced_(unplaced), prepositions_(prepositions),
          ungoverned_(ungoverned) {}

    std::vector<MappedArticle> Map(const std::vector<LexemeForm>& forms);
    void RefuseArticles(const std::string& lemma, std::vector<MappedArticle>* out);

private:
    Bucket& BucketOf(int group, const std::string& key) {
        for (Bucket& bucket : buckets_)
            if (bucket.group == group && bucket.key == key) return bucket;
        buckets_.emplace_back();
        Bucket& made = buckets_.back();
        made.group = group;
        made.key = key;
        made.forms.assign(static_cast<size_t>(FormCount(group)), std::string());
        return made;
    }
    // Puts a text at a form number: a second text becomes a variant unless a rule makes it.
    void Put(Bucket& bucket, int slot, const std::string& text, bool rule = false) {
        std::string& at = bucket.forms[static_cast<size_t>(slot)];
        if (at.empty()) {
            at = text;
        } else if (at != text) {
            if (rule) {
                ++counts_->rules;
                return;
            }
            for (const auto& [s, t] : bucket.alternates)
                if (s == slot && t == text) {
                    ++counts_->placed;
                    return;
                }
            bucket.alternates.emplace_back(slot, text);
        }
        ++counts_->placed;
    }
    void Unplaced(const std::string& text) {
        ++counts_->unplaced;
        if (unplaced_) unplaced_->push_back(text);
    }
    void Invariable(int group, const std::string& text, bool interrogative = false) {
        for (const MappedArticle& article : invariables_)
            if (article.group == group && article.forms[0] == text &&
                article.interrogative == interrogative) {
                ++counts_->placed;
                return;
            }
        MappedArticle article;
        article.group = group;
        article.interrogative = interrogative && group == kAdverb;
        article.forms.assign(static_cast<size_t>(FormCount(group)), text);
        invariables_.push_back(std::move(article));
        ++counts_->placed;
    }
    // A preposition's text at the form of each case it governs (all six when the table does
    // not know it): the grammar reads the matched forms as the cases it links.
    void Preposition(const std::string& text) {
        const CaseSet cases = prepositions_.Cases(text);
        for (const MappedArticle& article : invariables_)
            if (article.group == kPreposition && FirstText(article) == text) {
                ++counts_->placed;
                return;
            }
        MappedArticle article;
        article.group = kPreposition;
        article.forms.assign(static_cast<size_t>(FormCount(kPreposition)), std::string());
        for (size_t k = 0; k < article.forms.size(); ++k)
            if (cases == 0 || (cases >> k & 1u)) article.forms[k] = text;
        if (cases == 0 && ungoverned_) ungoverned_->push_back(text);
        invariables_.push_back(std::move(article));
        ++counts_->placed;
    }
    static const std::string& FirstText(const MappedArticle& article) {
        for (const std::string& form : article.forms)
            if (!form.empty()) return form;
        return article.forms[0];
    }
    void PlaceNoun(const LexemeForm& form, const std::string& text, bool second);
    void PlaceAdjectival(int group, const std::string& key, const Tag& tag, const std::string& text,
                         bool second);
    void PlaceVerb(const Tag& tag, const std::string& text);

    MappingCounts* counts_;
    std::vector<std::string>* unplaced_;
    const PrepositionTable& prepositions_;
    std::vector<std::string>* ungoverned_;
    std::deque<Bucket> buckets_;
    std::vector<MappedArticle> invariables_;
    std::string lemma_;
    bool qualitative_ = false; // a full adjective that makes по- adverbs in -ому (по-крупному)
};

void LexemeMapper::PlaceNoun(const LexemeForm& form, const std::string& text, bool second) {
    const Tag& tag = *form.tag;
    const bool extraCase =
        tag.caseName == "gen2" || tag.caseName == "loc2" || tag.caseName == "acc2";
    if (extraCase != second) return;
    const bool plural = tag.number == 1;
    // Abbreviated forms joined to a full lexeme (г. for год) are an article of their own.
    std::string key = tag.abbr ? "a" : "";
    if (tag.patr) key += "P";
    key += plural && (tag.gender.empty() || tag.gender == "GNdr") ? "*" : tag.gender;
    Bucket& bucket = BucketOf(kNoun, key);
    bucket.sharedPlural = key.back() == '*';
    bucket.patronymic = tag.patr;
    if (tag.gender == "masc") bucket.fourth = 1;
    if (tag.gender == "femn") bucket.fourth = 2;
    if (tag.gender == "neut") bucket.fourth = 4;
    if (tag.gender == "Ms-f") bucket.fourth = 3;
    if (bucket.written.empty()) bucket.written = WrittenForm(text, tag, lemma_);
    if ((tag.pltm || tag.fixd) && tag.anim) bucket.fifth |= 4;
    const int base = plural ? 6 : 0;
    if (!extraCase) {
        const bool rule = tag.gramCase == 4 && (tag.vOy || tag.vEy);
        Put(bucket, base + tag.gramCase, text, rule);
        return;
    }
    // gen2 and loc2 spelled like the dative are the noun's fifth class number bits.
    if (tag.caseName == "acc2") {
        Put(bucket, base + 3, text);
        return;
    }
    const bool gen2 = tag.caseName == "gen2";
    if (bucket.forms[static_cast<size_t>(base + 2)] == text && !plural) {
        bucket.fifth |= gen2 ? 1 : 2;
        ++counts_->placed;
        return;
    }
    Put(bucket, base + (gen2 ? 1 : 5), text);
}

void LexemeMapper::PlaceAdjectival(int group, const std::string& key, const Tag& tag,
                                   const std::string& text, bool second) {
    Bucket& bucket = BucketOf(group, key);
    if (bucket.written.empty()) bucket.written = WrittenForm(text, tag, lemma_);
    const bool accusative =
        tag.gramCase == 3 && tag.gender != "femn" && !(tag.gender == "neut" && tag.number == 0);
    if (accusative != second) return;
    if (!accusative) {
        const int slot = AdjectiveSlot(tag);
        if (slot < 0) return Unplaced(text);
        Put(bucket, slot, text);
        return;
    }
    // Masculine and plural accusatives are the nominative or the genitive form.
    const int nominative = tag.number == 1 ? 9 : 0;
    const int genitive = tag.number == 1 ? 10 : 2;
    if (bucket.forms[static_cast<size_t>(nominative)] == text ||
        bucket.forms[static_cast<size_t>(genitive)] == text) {
        ++counts_->placed;
        return;
    }
    Put(bucket, tag.anim ? genitive : nominative, text);
}

const std::string kByt = "\xA1\xEB\xE2\xEC"; // быть

void LexemeMapper::PlaceVerb(const Tag& tag, const std::string& text) {
    if (tag.abbr) {
        ++counts_->excluded; // an abbreviation is no form of a full lexeme (е of быть)
        return;
    }
    const bool perfective = tag.aspect == "perf";
    const int group = perfective ? kPerfective : kImperfective;
    Bucket& bucket = BucketOf(group, "v");
    int slot = -1;
    if (tag.pos == "INFN") {
        slot = 0;
    } else if (tag.pos == "GRND") {
        if (perfective)
            slot = tag.vSh ? 14 : 13;
        else
            slot = tag.tense == "pres" ? 9 : tag.vSh ? 17 : 16;
    } else if (tag.mood == "impr") {
        if (tag.involvement == "incl") {
            ++counts_->rules; // the joint imperative is the rules' (form 4, or form 4 + "те")
            return;
        }
        slot = (perfective ? 15 : 18) + (tag.number == 1 ? 1 : 0);
    } else if (tag.tense == "past") {
        const int first = perfective ? 7 : 10;
        if (tag.number == 1)
            slot = first + 3;
        else if (tag.gender == "masc")
            slot = first;
        else if (tag.gender == "femn")
            slot = first + 1;
        else if (tag.gender == "neut")
            slot = first + 2;
    } else if (lemma_ == kByt && !perfective && (tag.tense == "futr" || tag.tense == "pres")) {
        // быть's future (буду ... будут) is its paradigm's forms 1-6; its present (есть, суть)
        // is left out, those texts are words of their own. The future also makes the pinned
        // class of the analytic future's auxiliary "буд", an article the find-and-replace
        // builds itself, so it is allocated but not stored.
        if (tag.tense == "pres") {
            ++counts_->excluded;
            return;
        }
        slot = PersonSlot(tag);
        Bucket& bud = BucketOf(kPerfective, "bud");
        bud.fourth = 3;
        bud.builtIn = true;
        if (slot > 0) Put(bud, slot, text);
    } else if (tag.tense == "futr" && !perfective) {
        // An imperfective future of another verb has no form number: unplaced below.
    } else if ((tag.tense == "futr") == perfective) {
        slot = PersonSlot(tag);
    }
    if (slot < 0) return Unplaced(text);
    Put(bucket, slot, text);
}

std::vector<MappedArticle> LexemeMapper::Map(const std::vector<LexemeForm>& forms) {
    std::string first;
    if (!forms.empty() && !ToInternal(forms[0].text, &first)) first.clear();
    std::vector<std::string> texts(forms.size());
    std::vector<bool> usable(forms.size(), false);
    struct Comparative {
        int group;
        std::string key, text;
    };
    std::vector<Comparative> comparativesEj;
    bool reflexive = false;
    for (size_t i = 0; i < forms.size(); ++i) {
        ++counts_->forms;
        const Tag& tag = *forms[i].tag;
        if (tag.erro || tag.dist || !ToInternal(forms[i].text, &texts[i])) {
            ++counts_->excluded;
            continue;
        }
        usable[i] = true;
        if (lemma_.empty()) lemma_ = texts[i];
    }
    if (lemma_.size() > 2) {
        const std::string tail = lemma_.substr(lemma_.size() - 2);
        reflexive = tail == "\xE1\xEF" || tail == "\xE1\xEC"; // ся, сь
    }
    // A personal pronoun with forms after a preposition (него, нему): its н-less forms (его,
    // ему) carry the pronoun mark, which the grammar's pronoun rule reads on them.
    bool hasAfterPreposition = false;
    for (size_t i = 0; i < forms.size(); ++i)
        hasAfterPreposition =
            hasAfterPreposition || (usable[i] && forms[i].tag->pos == "NPRO" && forms[i].tag->afp);
    // Two passes: forms that only make sense beside the main ones (extra cases, accusatives
    // that repeat the nominative or genitive) come second.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < forms.size(); ++i) {
            if (!usable[i]) continue;
            const Tag& tag = *forms[i].tag;
            const std::string& text = texts[i];
            const bool second = pass == 1;
            if (tag.pos == "NOUN") {
                if (tag.caseName == "voct") {
                    // A name's vocative (Вань) keeps its capital: an indeclinable noun, since
                    // the invariable groups hold no case.
                    if (second) continue;
                    if (WrittenForm(text, tag, lemma_) == text) {
                        Invariable(kInvariable, text);
                    } else {
                        Bucket& bucket = BucketOf(kNoun, "v" + text);
                        bucket.written = WrittenForm(text, tag, lemma_);
                        bucket.fourth = tag.gender == "femn" ? 2 : 1;
                        bucket.forms.assign(bucket.forms.size(), text);
                        ++counts_->placed;
                    }
                } else {
                    PlaceNoun(forms[i], text, second);
                }
            } else if (tag.pos == "ADJF" || tag.pos == "ADJS" || tag.pos == "COMP") {
                const int group = tag.apro ? kPronounAdjective : tag.anum ? kOrdinal : kAdjective;
                const std::string key = tag.supr ? "S" : "A";
                if (tag.pos == "COMP") {
                    if (second) continue;
                    if (tag.cmp2) {
                        ++counts_->rules; // по- comparatives are the rules'
                        continue;
                    }
                    if (tag.vEj) {
                        // -ей is the rules' where the comparative ends in -ее; known once
                        // every form is placed.
                        comparativesEj.push_back({group, key, text});
                        continue;
                    }
                    Put(BucketOf(group, key), 17, text);
                    continue;
                }
                if (tag.pos == "ADJS" && second) continue;
                if (group == kAdjective && (tag.qual || tag.poss)) qualitative_ = true;
                PlaceAdjectival(group, key, tag, text, second);
            } else if (tag.pos == "PRTF" || tag.pos == "PRTS") {
                const std::string kind = tag.tense + " " + tag.voice;
                Bucket& bucket = BucketOf(kAdjective, "p " + kind + " " + tag.aspect);
                bucket.participle = kind;
                bucket.fourth = 64;
                if (tag.pos == "PRTS" && second) continue;
                PlaceAdjectival(kAdjective, bucket.key, tag, text, second);
            } else if (tag.pos == "INFN" || tag.pos == "VERB" || tag.pos == "GRND") {
                if (!second) PlaceVerb(tag, text);
            } else if (tag.pos == "NPRO") {
                std::string key = tag.afp ? "N" : "";
                key += tag.gender + (tag.number == 1 ? "p" : "");
                Bucket& bucket = BucketOf(kPronoun, key);
                int16_t fourth = 0;
                if (tag.gender == "masc") fourth = 1;
                if (tag.gender == "femn") fourth = 2;
                if (tag.gender == "neut") fourth = 4;
                if (tag.number == 1) fourth |= 8;
                if (tag.anim) fourth |= 16;
                if (hasAfterPreposition && !tag.afp) fourth |= 32;
                bucket.fourth = fourth;
                if (!second && tag.gramCase >= 0) Put(bucket, tag.gramCase, text);
                if (!second && tag.gramCase < 0) Unplaced(text);
            } else if (tag.pos == "NUMR") {
                // оба / обе are collective numerals to the suite, not to OpenCorpora.
                const bool oba = lemma_ == "\xAE\xA1\xA0";
                const int group = tag.coll || oba ? kCollective : kNumeral;
                Bucket& bucket = BucketOf(group, tag.gender);
                const bool animateAccusative = tag.gramCase == 3 && tag.anim;
                if (animateAccusative != second) continue;
                if (tag.gramCase < 0) {
                    Unplaced(text);
                } else if (animateAccusative && bucket.forms[1] == text) {
                    ++counts_->placed;
                } else {
                    Put(bucket, tag.gramCase, text);
                }
            } else if (tag.pos == "PREP") {
                if (!second) Preposition(text);
            } else if (InvariableGroup(tag) >= 0) {
                if (!second) Invariable(InvariableGroup(tag), text, tag.ques);
            } else if (!second) {
                Unplaced(text);
            }
        }
    }

    // A comparative in -ей the rules make from one in -ее (быстрее, быстрей) is theirs; one
    // they cannot make (бойче, бойчей) is stored as a second text of form 17.
    for (const auto& [group, key, text] : comparativesEj) {
        Bucket& bucket = BucketOf(group, key);
        const std::string& main = bucket.forms[17];
        const std::string ee = "\xA5\xA5", ey = "\xA5\xA9"; // ее ей
        if (main.size() > 2 && main.compare(main.size() - 2, 2, ee) == 0 &&
            text == main.substr(0, main.size() - 2) + ey) {
            ++counts_->rules;
            continue;
        }
        Put(bucket, 17, text);
    }

    // Noun plurals without a gender belong to every singular article of the lexeme.
    for (Bucket& shared : buckets_) {
        if (shared.group != kNoun || !shared.sharedPlural) continue;
        bool joined = false;
        for (Bucket& bucket : buckets_) {
            if (&bucket == &shared || bucket.group != kNoun || bucket.sharedPlural ||
                bucket.patronymic != shared.patronymic)
                continue;
            bool empty = true;
            for (int f = 6; f < 12; ++f)
                empty = empty && bucket.forms[static_cast<size_t>(f)].empty();
            if (!empty) continue;
            for (int f = 6; f < 12; ++f)
                bucket.forms[static_cast<size_t>(f)] = shared.forms[static_cast<size_t>(f)];
            for (const auto& alternate : shared.alternates)
                bucket.alternates.push_back(alternate);
            bucket.fifth |= shared.fifth;
            if (bucket.written.empty()) bucket.written = shared.written;
            joined = true;
        }
        if (joined) shared.forms.assign(shared.forms.size(), std::string());
        // A plural-only noun (часы, брюки) has no gender of its own: every gender, so that its
        // feature sets are not empty and it agrees by case with a singular noun (часы-браслет).
        else if (shared.fourth == 0)
            shared.fourth = 7;
    }

    // The verb's participle forms (imperfective 7, 8, 14, 15; perfective 11, 12) are the
    // masculine nominative singular of its participle articles, which stay articles of their
    // own for their declension.
    for (size_t b = 0; b < buckets_.size(); ++b) {
        const Bucket& participle = buckets_[b];
        if (participle.participle.empty() || participle.forms[0].empty()) continue;
        const bool perfective = participle.key.size() > 4 &&
                                participle.key.compare(participle.key.size() - 4, 4, "perf") == 0;
        const int group = perfective ? kPerfective : kImperfective;
        Bucket* verb = nullptr;
        for (Bucket& bucket : buckets_)
            if (bucket.group == group && bucket.key == "v") verb = &bucket;
        if (!verb) continue;
        const std::string& kind = participle.participle;
        int slot = -1;
        if (perfective)
            slot = kind == "past actv" ? 11 : kind == "past pssv" ? 12 : -1;
        else
            slot = kind == "pres actv"   ? 7
                   : kind == "pres pssv" ? 8
                   : kind == "past actv" ? 14
                   : kind == "past pssv" ? 15
                                         : -1;
        if (slot >= 0 && verb->forms[static_cast<size_t>(slot)].empty())
            verb->forms[static_cast<size_t>(slot)] = participle.forms[0];
    }

    // Words of a full adjective the lexicon leaves out: the feminine instrumental in -ою/-ею
    // (остальною), which the Russian rules make only for nouns; the adverbs по-китайски,
    // по-крупному, по-птичьему and акустически.
    std::vector<Bucket> instrumentals;
    for (Bucket& bucket : buckets_) {
        // A pronoun adjective's -ою/-ею (каждою, одною) is an adjective article of that one
        // form: the 21 class numbers of the pronoun adjectives are all used, and a form 18
        // there would need 26. Where the class keeps form 7's -ой/-ей whole the rules make
        // the same text (которою), which then has two readings.
        if (bucket.group == kPronounAdjective && bucket.key == "A" && bucket.forms[18].empty() &&
            bucket.alternates.empty() && bucket.forms[7].size() > 2) {
            const std::string& genitive = bucket.forms[7];
            const std::string tail = genitive.substr(genitive.size() - 2);
            if (tail == "\xAE\xA9" || tail == "\xA5\xA9") { // ой ей
                Bucket own;
                own.group = kAdjective;
                own.key = "A-oyu";
                own.forms.assign(static_cast<size_t>(FormCount(kAdjective)), std::string());
                own.forms[18] = genitive.substr(0, genitive.size() - 1) + "\xEE"; // ю
                instrumentals.push_back(std::move(own));
            }
        }
        const bool adjective = bucket.group == kAdjective || bucket.group == kOrdinal;
        if (!adjective || bucket.key != "A") continue;
        const std::string oy = "\xAE\xA9", ey = "\xA5\xA9"; // ой ей
        const std::string& genitive = bucket.forms[7];
        if (bucket.forms[18].empty() && bucket.alternates.empty() && genitive.size() > 2) {
            const std::string tail = genitive.substr(genitive.size() - 2);
            if (tail == oy || tail == ey)
                bucket.forms[18] = genitive.substr(0, genitive.size() - 1) + "\xEE"; // ю
        }
        if (bucket.group != kAdjective) continue;
        const std::string& lemma = bucket.forms[0];
        const std::string& dative = bucket.forms[3];
        const std::string po = "\xAF\xAE-"; // по-
        const auto endsWith = [](const std::string& text, const std::string& tail) {
            return text.size() > tail.size() &&
                   text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
        };
        if (endsWith(lemma, "\xE1\xAA\xA8\xA9") || endsWith(lemma, "\xE6\xAA\xA8\xA9")) {
            const std::string adverb = lemma.substr(0, lemma.size() - 1); // китайски
            Invariable(kAdverb, po + adverb);
            if (endsWith(lemma, "\xA8\xE7\xA5\xE1\xAA\xA8\xA9")) Invariable(kAdverb, adverb);
        }
        // Not of не- adjectives: по-не... would crowd one vocabulary key past its block.
        if (qualitative_ && !dative.empty() && dative.compare(0, 2, "\xAD\xA5") != 0)
            Invariable(kAdverb, po + dative);
    }

    for (Bucket& own : instrumentals)
        buckets_.push_back(std::move(own));

    // A mixed-case name whose capitals lie past the letters all its forms share (both parts
    // declined: Петропавловск-Камчатский) cannot keep them in its stem's bitmap: each form
    // becomes an indeclinable noun of its own.
    std::vector<Bucket> split;
    for (Bucket& bucket : buckets_) {
        if (bucket.group != kNoun && bucket.group != kAdjective) continue;
        std::vector<int16_t> bitmap;
        if (CaseKindOf(bucket.written, &bitmap) != 3) continue;
        size_t lcp = std::string::npos;
        const std::string* first = nullptr;
        for (const std::string& text : bucket.forms) {
            if (text.empty()) continue;
            if (!first) {
                first = &text;
                lcp = text.size();
            }
            size_t k = 0;
            while (k < lcp && k < text.size() && text[k] == (*first)[k])
                ++k;
            lcp = k;
        }
        size_t lastCapital = 0;
        for (size_t i = 0; i < bucket.written.size(); ++i)
            if (IsCapital(bucket.written[i])) lastCapital = i;
        // The stem keeps at least one letter before every ending and gives up a hyphen.
        if (!first || lastCapital < lcp) continue;
        std::set<std::string> texts(bucket.forms.begin(), bucket.forms.end());
        texts.erase(std::string());
        for (const std::string& text : texts) {
            Bucket own;
            own.group = kNoun;
            own.key = "x" + text;
            own.forms.assign(static_cast<size_t>(FormCount(kNoun)), text);
            own.fourth = bucket.group == kNoun ? bucket.fourth : 1;
            own.fifth = bucket.group == kNoun ? bucket.fifth : 0;
            // A name's parts decline each (Петропавловска-Камчатского); an acronym's case
            // stays letter by letter.
            own.written = bucket.written.find('-') != std::string::npos
                              ? NameCase(text)
                              : CaseLike(text, bucket.written);
            split.push_back(std::move(own));
        }
        bucket.forms.assign(bucket.forms.size(), std::string());
        bucket.alternates.clear();
    }
    for (Bucket& own : split)
        buckets_.push_back(std::move(own));

    std::vector<MappedArticle> out;
    for (Bucket& bucket : buckets_) {
        bool any = false;
        for (const std::string& text : bucket.forms)
            any = any || !text.empty();
        if (!any) continue;
        MappedArticle article;
        article.group = bucket.group;
        article.forms = bucket.forms;
        article.fourth = bucket.fourth;
        article.fifth = bucket.fifth;
        // The case kind: a noun's in its fifth class number, an adjective's (Басманная) in
        // its fourth, the capital-letter bitmap after it.
        if (bucket.group == kNoun) {
            const int kind = CaseKindOf(bucket.written, &article.capitals);
            article.fifth = static_cast<int16_t>((article.fifth & ~24) | kind << 3);
        } else if (bucket.group == kAdjective && article.fifth == 0) {
            const int kind = CaseKindOf(bucket.written, &article.capitals);
            article.fourth = static_cast<int16_t>((article.fourth & ~12) | kind << 2);
        }
        article.participle = bucket.participle;
        article.builtIn = bucket.builtIn;
        article.reflexive =
            reflexive && (bucket.group == kImperfective || bucket.group == kPerfective);
        article.lemma = lemma_;
        article.key = bucket.key;
        out.push_back(article);
        // Variant k: the main article with the k-th second text of each form number.
        std::map<int, int> seen;
        std::vector<MappedArticle> variants;
        for (const auto& [slot, text] : bucket.alternates) {
            const int k = seen[slot]++;
            if (static_cast<size_t>(k) >= variants.size()) variants.push_back(article);
            variants[static_cast<size_t>(k)].forms[static_cast<size_t>(slot)] = text;
        }
        for (MappedArticle& variant : variants) {
            variant.key += "~";
            out.push_back(std::move(variant));
        }
    }
    for (MappedArticle& article : invariables_) {
        article.lemma = lemma_;
        out.push_back(std::move(article));
    }
    RefuseArticles(first, &out);
    counts_->articles += out.size();
    return out;
}

void LexemeMapper::RefuseArticles(const std::string& lemma, std::vector<MappedArticle>* out) {
    // An article holding a form refused on purpose stays in its group's allocation, so that the
    // classes come out as they would with it (leaving it out moves the greedy merging of a full
    // verb group elsewhere), but it is not stored: its forms are no words.
    std::set<std::string> refused;
    for (MappedArticle& article : *out)
        for (const std::string& text : article.forms) {
            if (text.empty()) continue;
            const int row = RefusedRow(lemma, text);
            if (row < 0) continue;
            article.builtIn = true;
            if (!refused.insert(text).second) continue;
            counts_->refused.resize(RefusedWords().size());
            ++counts_->refused[static_cast<size_t>(row)];
        }
    if (refused.empty()) return;
    // Its good forms must stay words through another article of the lexeme.
    std::set<std::string> kept;
    for (const MappedArticle& article : *out)
        if (!article.builtIn) kept.insert(article.forms.begin(), article.forms.end());
    for (const MappedArticle& article : *out)
        if (article.builtIn)
            for (const std::string& text : article.forms)
                if (!text.empty() && !refused.count(text) && !kept.count(text))
                    ++counts_->refusedLost;
}

} // namespace

std::string Utf8ToInternal(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t b = static_cast<uint8_t>(text[i]);
        if ((b == 0xD0 || b == 0xD1) && i + 1 < text.size()) {
            const uint32_t cp = ((b & 0x1Fu) << 6) | (static_cast<uint8_t>(text[++i]) & 0x3Fu);
            if (cp >= 0x0410 && cp <= 0x041F)
                out.push_back(static_cast<char>(0x80 + cp - 0x0410));
            else if (cp >= 0x0420 && cp <= 0x042F)
                out.push_back(static_cast<char>(0x90 + cp - 0x0420));
            else if (cp >= 0x0430 && cp <= 0x043F)
                out.push_back(static_cast<char>(0xA0 + cp - 0x0430));
            else if (cp >= 0x0440 && cp <= 0x044F)
                out.push_back(static_cast<char>(0xE0 + cp - 0x0440));
            else if (cp == 0x0451)
                out.push_back('\xA5'); // ё is е
            else if (cp == 0x0401)
                out.push_back('\x85');
            else
                out.push_back('?');
        } else {
            out.push_back(static_cast<char>(b));
        }
    }
    return out;
}

std::string TableAbbreviation(const std::string& text, const std::string& lemma) {
    struct Entry {
        std::string written, lemma;
    };
    static const std::map<std::string, std::vector<Entry>> table = [] {
        std::map<std::string, std::vector<Entry>> out;
        for (const AbbreviationEntry& entry : kAbbreviations) {
            const std::string written = Utf8ToInternal(entry.written);
            out[LowerText(written)].push_back(
                {written, entry.lemma ? Utf8ToInternal(entry.lemma) : std::string()});
        }
        return out;
    }();
    const auto found = table.find(text);
    if (found == table.end()) return {};
    for (const Entry& entry : found->second)
        if (entry.lemma.empty() || entry.lemma == lemma) return entry.written;
    return {};
}

int NameCaseOverride(const std::string& lemma) {
    // The lexicon has the adjective украинский only as a place name's (Geox), with no common
    // lexeme beside it: in capitals, every lower-case украинская would be told to take one.
    // It has the name Франциско as a common noun, so that сан (a rank) joined to it made
    // «Сан-франциско» a word.
    static const std::map<std::string, int> lemmas = {{Utf8ToInternal("украинский"), 0},
                                                      {Utf8ToInternal("франциско"), 1}};
    const auto found = lemmas.find(lemma);
    return found == lemmas.end() ? -1 : found->second;
}

std::string WrittenForm(const std::string& text, const Tag& tag, const std::string& lemma) {
    if (tag.abbr && tag.pos == "NOUN") {
        // The table by the text, else by the lexeme's lemma (the case of ГОСТ over ГОСТа);
        // an acronym it does not list is capitals over its lemma's letters.
        std::string written = TableAbbreviation(text, lemma);
        if (!written.empty()) return written;
        written = TableAbbreviation(lemma, lemma);
        if (!written.empty()) return CaseLike(text, written);
        // The abbreviated forms of a full word (изд-ва of издательство) are in lower case.
        if (!lemma.empty() && text.compare(0, std::min(text.size(), lemma.size()), lemma) != 0)
            return text;
        std::string capitals = lemma.empty() ? text : lemma;
        for (char& ch : capitals)
            ch = Capital(ch);
        return CaseLike(text, capitals);
    }
    const int override = NameCaseOverride(lemma);
    if (override >= 0) return override ? NameCase(text) : text;
    if (!(tag.name || tag.surn || tag.patr || tag.geox || tag.orgn)) return text;
    return NameCase(text);
}

std::string NameCase(const std::string& text) {
    std::string out = text;
    for (size_t start = 0; start < out.size();) {
        size_t end = out.find('-', start);
        if (end == std::string::npos) end = out.size();
        if (start == 0 || !LowerNamePart(out.substr(start, end - start)))
            out[start] = Capital(out[start]);
        start = end + 1;
    }
    return out;
}

int CaseKindOf(const std::string& written, std::vector<int16_t>* bitmap) {
    bitmap->clear();
    size_t letters = 0, upper = 0;
    for (const char ch : written) {
        if (ch == '-' || ch == '\'') continue;
        if (IsCapital(ch)) {
            ++upper;
            if (bitmap->size() <= letters / 8) bitmap->resize(letters / 8 + 1, 0);
            (*bitmap)[letters / 8] =
                static_cast<int16_t>((*bitmap)[letters / 8] | 1 << (letters % 8));
        }
        ++letters;
    }
    const bool initial = !written.empty() && IsCapital(written[0]);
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

const std::vector<std::string>& CompoundFirstParts() {
    static const std::vector<std::string> parts = [] {
        std::vector<std::string> out;
        for (const char* text :
             {"русско",     "англо",        "франко",   "германо", "греко",     "испано",
              "итало",      "китайско",     "японско",  "немецко", "польско",   "украинско",
              "белорусско", "латино",       "арабско",  "турецко", "индо",      "австро",
              "венгерско",  "чешско",       "шведско",  "финско",  "норвежско", "датско",
              "голландско", "португальско", "корейско", "монголо", "советско",  "американско",
              "европейско", "славяно",      "тюрко"})
            out.push_back(Utf8ToInternal(text));
        return out;
    }();
    return parts;
}

const std::vector<std::string>& DottedAbbreviations() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> out;
        for (const char* text : {"т",   "д",   "к",    "п",   "е",    "др",   "пр",   "см",  "ср",
                                 "кв",  "куб", "тыс",  "млн", "млрд", "г",    "гг",   "в",   "вв",
                                 "ул",  "стр", "рис",  "руб", "коп",  "им",   "тел",  "обл", "пос",
                                 "дер", "ст",  "проф", "доц", "зам",  "напр", "прим", "ред", "изд"})
            out.push_back(Utf8ToInternal(text));
        return out;
    }();
    return texts;
}

std::vector<size_t> PassiveParticipleForms(int group) {
    if (group == kImperfective) return {8, 15};
    if (group == kPerfective) return {12};
    return {};
}

int FormCount(int group) {
    return group >= 0 && group < kGroupCount ? kFormCounts[group] : 0;
}

Tag ParseTag(const std::string& text) {
    Tag tag;
    std::string item;
    std::istringstream in(text);
    bool first = true;
    std::string grammemes = text;
    for (char& ch : grammemes)
        if (ch == ',') ch = ' ';
    std::istringstream words(grammemes);
    while (words >> item) {
        if (first) {
            tag.pos = item;
            first = false;
            continue;
        }
        const int c = CaseIndex(item);
        if (c >= 0 || item == "gen2" || item == "loc2" || item == "voct" || item == "acc2" ||
            item == "gen1" || item == "loc1") {
            tag.caseName = item;
            tag.gramCase = c >= 0 ? c : item == "gen1" ? 1 : item == "loc1" ? 5 : -1;
        } else if (item == "sing" || item == "plur") {
            tag.number = item == "plur" ? 1 : 0;
        } else if (item == "masc" || item == "femn" || item == "neut" || item == "Ms-f" ||
                   item == "GNdr") {
            tag.gender = item;
        } else if (item == "1per" || item == "2per" || item == "3per") {
            tag.person = item[0] - '1';
        } else if (item == "pres" || item == "past" || item == "futr") {
            tag.tense = item;
        } else if (item == "perf" || item == "impf") {
            tag.aspect = item;
        } else if (item == "actv" || item == "pssv") {
            tag.voice = item;
        } else if (item == "indc" || item == "impr") {
            tag.mood = item;
        } else if (item == "incl" || item == "excl") {
            tag.involvement = item;
        } else {
            static const std::pair<const char*, bool Tag::*> kFlags[] = {
                {"anim", &Tag::anim}, {"inan", &Tag::inan}, {"Erro", &Tag::erro},
                {"Dist", &Tag::dist}, {"V-oy", &Tag::vOy},  {"V-ey", &Tag::vEy},
                {"V-ej", &Tag::vEj},  {"V-sh", &Tag::vSh},  {"V-be", &Tag::vBe},
                {"Cmp2", &Tag::cmp2}, {"Supr", &Tag::supr}, {"Af-p", &Tag::afp},
                {"Apro", &Tag::apro}, {"Anum", &Tag::anum}, {"Coll", &Tag::coll},
                {"Name", &Tag::name}, {"Surn", &Tag::surn}, {"Patr", &Tag::patr},
                {"Geox", &Tag::geox}, {"Orgn", &Tag::orgn}, {"Abbr", &Tag::abbr},
                {"Fixd", &Tag::fixd}, {"Prnt", &Tag::prnt}, {"Pltm", &Tag::pltm},
                {"Sgtm", &Tag::sgtm}, {"Impe", &Tag::impe}, {"Ques", &Tag::ques},
                {"Qual", &Tag::qual}, {"Poss", &Tag::poss}};
            for (const auto& [name, flag] : kFlags)
                if (item == name) tag.*flag = true;
        }
    }
    return tag;
}

bool ToInternal(const std::string& text1251, std::string* out) {
    out->clear();
    for (const char ch : text1251) {
        const uint8_t c = static_cast<uint8_t>(ch);
        if (c >= 0xE0 && c <= 0xEF)
            out->push_back(static_cast<char>(0xA0 + (c - 0xE0)));
        else if (c >= 0xF0)
            out->push_back(static_cast<char>(0xE0 + (c - 0xF0)));
        else if (c == 0xB8)
            out->push_back('\xA5'); // ё is е
        else if (c == '-')
            out->push_back('-');
        else
            return false;
    }
    // A word of the dictionary has at least one letter and fits a 63-byte word.
    return !out->empty() && out->size() <= 63 && (*out)[0] != '-';
}

const std::vector<RefusedWord>& RefusedWords() {
    static const std::vector<RefusedWord> rows = {
        {"дермантин", "", "дерматин", "a common misspelling the lexicon holds as a word"},
        {"конкурентноспособный", "", "конкурентоспособный",
         "a common misspelling the lexicon holds as a word"},
        {"подчерк", "", "почерк", "a common misspelling the lexicon holds as a word"},
        {"ехать", "ехай", "езжай", "colloquial, not standard: the imperative of ехать is езжай"},
        {"класть", "лож", "кладут",
         "colloquial, not standard: класть has no forms from лож- (кладу, кладёт, кладут)"},
    };
    return rows;
}

int RefusedRow(const std::string& lemma, const std::string& text) {
    struct Row {
        std::string lemma, stem;
    };
    static const std::vector<Row> rows = [] {
        std::vector<Row> out;
        for (const RefusedWord& word : RefusedWords())
            out.push_back({Utf8ToInternal(word.lemma), Utf8ToInternal(word.stem)});
        return out;
    }();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].lemma == lemma && text.compare(0, rows[i].stem.size(), rows[i].stem) == 0)
            return static_cast<int>(i);
    return -1;
}

std::vector<MappedArticle> MapLexeme(const std::vector<LexemeForm>& forms, MappingCounts* counts,
                                     std::vector<std::string>* unplaced,
                                     const PrepositionTable& prepositions,
                                     std::vector<std::string>* ungoverned) {
    LexemeMapper mapper(counts, unplaced, prepositions, ungoverned);
    return mapper.Map(forms);
}

} // namespace velt::lexbuild
