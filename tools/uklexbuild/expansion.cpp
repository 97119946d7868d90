/*
 * Turns one word-list entry into lexemes with their tagged forms. ExpandEntry answers a tagged
 * line directly; for other entries it runs ExpandWord on the plain word and then again on each
 * word a prefix rule makes. ExpandWord sorts the text of every fitting suffix rule, by flag and
 * raw reading, into the word's own forms, reflexive forms, adverbs or patronymics, and builds the
 * lexemes only after all flags are read, because the word's own reading is inferred from its
 * derived forms. UniqueForms drops repeated forms, and the optional report collects flags that
 * have no rule or fit nothing.
 */
#include "tools/uklexbuild/expansion.h"

#include <algorithm>
#include <set>
#include <unordered_set>
#include <utility>

namespace velt::uklexbuild {
namespace {

// The flag whose forms are patronymics, lexemes of their own (Петро: Петрович, Петрівна).
constexpr char kPatronymicFlag = 'p';

// The result has at least one part, since an empty reading gives one empty string, but parts[1]
// exists only after a colon, so callers check the size first.
std::vector<std::string> Parts(const std::string& reading) {
    std::vector<std::string> out;
    size_t at = 0;
    for (;;) {
        const size_t colon = reading.find(':', at);
        out.push_back(reading.substr(at, colon == std::string::npos ? colon : colon - at));
        if (colon == std::string::npos) return out;
        at = colon + 1;
    }
}

std::string PosOf(const std::string& reading) {
    return reading.substr(0, reading.find(':'));
}

// Compares bytes, which is sound for whole UTF-8 letters: "ся" is four bytes and cannot match from
// the middle of another letter.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool IsReflexiveWord(const std::string& word) {
    return EndsWith(word, "ся") || EndsWith(word, "сь");
}

// Looks for "rev" as a whole part at any position, so "verb:rev:inf" counts.
bool IsReflexiveReading(const std::string& reading) {
    const std::vector<std::string> parts = Parts(reading);
    return std::find(parts.begin(), parts.end(), "rev") != parts.end();
}

// The entry's own tags on a reading: its part of speech in place of the reading's, its extra
// tags after it.
std::string Finish(const std::string& reading, const ListEntry& entry) {
    // With main tag "noun" and extra ":bad", "adj:m:v_naz" becomes "noun:m:v_naz:bad". A reading
    // without a colon is replaced whole, so "unknown" becomes just "noun:bad".
    std::string out = reading;
    if (!entry.mainTag.empty()) {
        const size_t colon = out.find(':');
        out = entry.mainTag + (colon == std::string::npos ? "" : out.substr(colon));
    }
    return out + entry.extra;
}

// The reading of the word itself, which no rule makes: the infinitive, the nominative singular
// of the gender its forms have, or the nominative the ending shows.
std::string BaseReading(const std::string& word, const std::vector<TaggedForm>& forms) {
    // The forms passed in are the word's own derived ones, already finished with the entry's tags;
    // with none of them there is nothing to infer from.
    if (forms.empty()) return "unknown";
    // One verb form anywhere decides, even when a participle's reading comes first in flag order.
    for (const TaggedForm& form : forms)
        if (PosOf(form.reading) == "verb")
            return IsReflexiveWord(word) ? "verb:rev:inf" : "verb:inf";
    const std::string pos = PosOf(forms.front().reading);
    if (pos == "noun") {
        // The first form with a singular gender sets it; a noun whose forms carry none of the
        // three is taken as plural only.
        for (const TaggedForm& form : forms) {
            const std::vector<std::string> parts = Parts(form.reading);
            if (parts.size() > 1 && (parts[1] == "m" || parts[1] == "f" || parts[1] == "n"))
                return "noun:" + parts[1] + ":v_naz";
        }
        return "noun:p:v_naz";
    }
    if (pos == "adj") {
        const std::string gender = EndsWith(word, "е") || EndsWith(word, "є")   ? "n"
                                   : EndsWith(word, "а") || EndsWith(word, "я") ? "f"
                                                                                : "m";
        return "adj:" + gender + ":v_naz";
    }
    return pos + ":v_naz";
}

Lexeme NewLexeme(const std::string& lemma, char prefix, const ListEntry& entry) {
    Lexeme lexeme;
    lexeme.lemma = lemma;
    lexeme.prefix = prefix;
    lexeme.person = entry.person;
    lexeme.male = entry.male;
    lexeme.file = entry.file;
    lexeme.line = entry.line;
    return lexeme;
}

// The forms of a lexeme, each text and reading once (a verb has some 300: a set, not a scan).
class UniqueForms {
public:
    // Seeds the set with the forms already present, so a derived form equal to the word's own is
    // not added twice. The lexeme is held by pointer and must stay in place until the last Add.
    explicit UniqueForms(Lexeme* lexeme) : lexeme_(lexeme) {
        for (const TaggedForm& form : lexeme->forms)
            seen_.insert(form.text + '\n' + form.reading);
    }
    void Add(TaggedForm form) {
        // The newline keeps text and reading apart in the key, so two different pairs cannot join
        // into the same string.
        if (seen_.insert(form.text + '\n' + form.reading).second)
            lexeme_->forms.push_back(std::move(form));
    }

private:
    Lexeme* lexeme_;
    std::unordered_set<std::string> seen_;
};

std::string Where(const ListEntry& entry) {
    return entry.file + ":" + std::to_string(entry.line) + ": ";
}

// The lexemes of one word by the suffix flags: the word's own, then the reflexive, adverb and
// patronymic ones its flags make.
std::vector<Lexeme> ExpandWord(const std::string& word, char prefix, const ListEntry& entry,
                               const AffixTable& affixes, bool suffixes, ExpansionReport* report) {
    Lexeme own = NewLexeme(word, prefix, entry);
    // For a word that already ends in "ся" or "сь" the reflexive lexeme stays empty, as its
    // reflexive forms go to the word itself.
    const std::string reflexiveLemma = IsReflexiveWord(word) ? word : word + "ся";
    Lexeme reflexive = NewLexeme(reflexiveLemma, prefix, entry);
    UniqueForms reflexiveForms(&reflexive);
    std::vector<Lexeme> adverbs;
    std::vector<std::pair<TaggedForm, std::string>> patronymics; // form, its gender
    std::vector<TaggedForm> derived;
    const std::u32string letters = DecodeUtf8(word);
    for (const char flag : entry.flags) {
        const AffixFlag* rules = affixes.Find(flag);
        if (!rules) {
            // ExpandWord runs again for each prefixed word with the same flags; reporting only for
            // prefix 0 names an unknown flag once per entry.
            if (report && prefix == 0)
                report->unknownFlags.push_back(Where(entry) + "flag " + std::string(1, flag) +
                                               " has no rule");
            continue;
        }
        if (rules->prefix || !suffixes || !rules->crossProduct) continue;
        bool applied = false;
        // There is no stop at the first match: each rule that fits adds its forms.
        for (const AffixRule& rule : rules->rules) {
            std::string text;
            if (!ApplyRule(*rules, rule, word, letters, &text) || text.empty()) continue;
            applied = true;
            // A rule without readings still yields its form, under "unknown".
            const std::vector<std::string> readings =
                rule.readings.empty() ? std::vector<std::string>{"unknown"} : rule.readings;
            for (const std::string& reading : readings) {
                TaggedForm form{text, Finish(reading, entry)};
                // Tested before the reading, so everything this flag makes goes to the
                // patronymics. The gender is taken from the raw reading, before the entry's tags
                // are put on.
                if (flag == kPatronymicFlag) {
                    const std::vector<std::string> parts = Parts(reading);
                    patronymics.emplace_back(form, parts.size() > 1 ? parts[1] : "");
                } else if (reading == "adv") {
                    // Each adverb becomes a lexeme of its own with its text as the lemma. Only the
                    // bare reading "adv" matches, not one with further parts.
                    Lexeme adverb = NewLexeme(text, prefix, entry);
                    adverb.forms.push_back(std::move(form));
                    adverbs.push_back(std::move(adverb));
                } else if (IsReflexiveReading(reading) && !IsReflexiveWord(word)) {
                    reflexiveForms.Add(std::move(form));
                } else {
                    derived.push_back(std::move(form));
                }
            }
        }
        if (!applied && report && prefix == 0)
            report->inapplicable.push_back(Where(entry) + "no rule of flag " +
                                           std::string(1, flag) + " fits \"" + word + "\"");
    }
    // Has to follow the flag loop, since BaseReading needs the derived forms, and precede
    // ownForms, so that the lemma stays first.
    own.forms.push_back({word, Finish(BaseReading(word, derived), entry)});
    UniqueForms ownForms(&own);
    for (TaggedForm& form : derived)
        ownForms.Add(std::move(form));
    std::vector<Lexeme> out;
    out.push_back(std::move(own));
    if (!reflexive.forms.empty()) {
        // Its infinitive first, as the lemma's reading comes first in every lexeme.
        std::stable_partition(reflexive.forms.begin(), reflexive.forms.end(),
                              [&](const TaggedForm& f) { return f.text == reflexiveLemma; });
        out.push_back(std::move(reflexive));
    }
    for (Lexeme& adverb : adverbs)
        out.push_back(std::move(adverb));
    // A patronymic's lemma is its nominative of its gender; the plural goes with the masculine.
    std::string masculine, feminine;
    // Matches the start of the finished reading, so extra tags after "v_naz" do no harm; the first
    // nominative of each gender becomes the lemma.
    for (const auto& [form, gender] : patronymics) {
        if (form.reading.rfind("noun:m:v_naz", 0) == 0 && masculine.empty()) masculine = form.text;
        if (form.reading.rfind("noun:f:v_naz", 0) == 0 && feminine.empty()) feminine = form.text;
    }
    Lexeme male = NewLexeme(masculine, prefix, entry), female = NewLexeme(feminine, prefix, entry);
    UniqueForms maleForms(&male), femaleForms(&female);
    // Feminine forms go to the masculine lexeme when no feminine nominative was found; plural
    // forms always go there.
    for (auto& [form, gender] : patronymics)
        (gender == "f" && !feminine.empty() ? femaleForms : maleForms).Add(std::move(form));
    for (Lexeme* patronymic : {&male, &female}) {
        if (patronymic->forms.empty()) continue;
        // Without a nominative the first form collected serves as the lemma.
        if (patronymic->lemma.empty()) patronymic->lemma = patronymic->forms.front().text;
        std::stable_partition(patronymic->forms.begin(), patronymic->forms.end(),
                              [&](const TaggedForm& f) { return f.text == patronymic->lemma; });
        out.push_back(std::move(*patronymic));
    }
    return out;
}

} // namespace

// Matches the whole tag only: "noun:m:v_naz:bad" and "noun:bad:v_naz" are true, a longer tag that
// merely begins with "bad" is not.
bool IsBad(const std::string& reading) {
    return EndsWith(reading, ":bad") || reading.find(":bad:") != std::string::npos;
}

std::vector<Lexeme> ExpandEntry(const ListEntry& entry, const AffixTable& affixes,
                                ExpansionReport* report) {
    // A tagged line never reaches the affix rules. Tags "adj:m:v_rod/v_zna" give two forms with
    // the same text, and tags that expand to nothing give no lexeme.
    if (entry.tagged) {
        Lexeme lexeme = NewLexeme(entry.lemma.empty() ? entry.word : entry.lemma, 0, entry);
        lexeme.tagged = true;
        UniqueForms forms(&lexeme);
        for (const std::string& reading : ExpandReadings(entry.tags))
            forms.Add({entry.word, Finish(reading, entry)});
        if (lexeme.forms.empty()) return {};
        return {std::move(lexeme)};
    }
    std::vector<Lexeme> out = ExpandWord(entry.word, 0, entry, affixes, true, report);
    // Each prefix rule that applies makes the word's forms again with the prefix.
    for (const char flag : entry.flags) {
        const AffixFlag* rules = affixes.Find(flag);
        // An unknown flag is passed over silently here because ExpandWord has already reported it.
        if (!rules || !rules->prefix) continue;
        bool applied = false;
        for (const AffixRule& rule : rules->rules) {
            std::string word;
            // Prefix rules start from the entry's word, not from an earlier prefix's result, so
            // two prefixes never stack.
            if (!ApplyRule(*rules, rule, entry.word, &word) || word.empty()) continue;
            applied = true;
            // The suffix rules are matched against the prefixed word itself. When the prefix flag
            // does not combine with suffixes, only that word comes back, without derived forms.
            for (Lexeme& lexeme :
                 ExpandWord(word, flag, entry, affixes, rules->crossProduct, report))
                out.push_back(std::move(lexeme));
        }
        if (!applied && report)
            report->inapplicable.push_back(Where(entry) + "no rule of flag " +
                                           std::string(1, flag) + " fits \"" + entry.word + "\"");
    }
    return out;
}

} // namespace velt::uklexbuild
