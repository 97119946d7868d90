#include "engines/grammar/gram_entries.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engines/grammar/gram_features.h"
#include "engines/grammar/gram_phrase.h"
#include "engines/grammar/gram_fixed.h"
#include "engines/grammar/gram_units.h"
#include "engines/grammar/gram_wordaccess.h"
#include "engines/grammar/gram_wordtests.h"
#include "morph/analysis.h"
#include "morph/langobject.h"
#include "morph/morftables.h"

namespace velt::gram {
namespace {

constexpr uint8_t kKindWholeToken = 20;
constexpr uint8_t kKindUnknown = 23;

bool AddShort(GramSentenceContext* context, uint8_t kind) {
    return AddFeatureEntry(context, kind, kEntryShort, nullptr) >= 0;
}

CVELT_IMorf* MorfOf(CVELT_Grammar* grammar) {
    void* raw = nullptr;
    if (static_cast<CVELT_IGrammar2*>(grammar)->QueryInterface(VELT_CID_MORF, &raw) != VELT_OK)
        return nullptr;
    return static_cast<CVELT_IMorf*>(static_cast<CVELT_IUnknown*>(raw));
}

// The analysed word j (kind 1, unit class 1) or none.
const SentenceWord* Analysed(const GramWorkspace& ws, int j) {
    if (j < 0 || j >= ws.wordCount || j >= kSentenceWordLimit) return nullptr;
    const SentenceWord& w = ws.words[j];
    return w.kind == 1 && w.unitClass == 1 ? &w : nullptr;
}

const SentenceReading* ReadingOf(const GramWorkspace& ws, const SentenceWord& w, int r) {
    const int at = w.firstReading + r;
    if (!ws.readings || r < 0 || at < 0 || at >= kSentenceReadingLimit) return nullptr;
    return &ws.readings[at];
}

bool WordIs(const SentenceWord& w, const char* utf8) {
    const std::string t = Cp866(utf8);
    return strnlen(w.text, sizeof w.text) == t.size() &&
           std::memcmp(w.text, t.data(), t.size()) == 0;
}

// Whether the word's lower-case text is one of the forms (UTF-8, converted once per list).
template <size_t N> bool WordIsOneOf(const SentenceWord& w, const char* const (&utf8)[N]) {
    static const std::vector<std::string> forms = [&utf8] {
        std::vector<std::string> out;
        for (const char* t : utf8)
            out.push_back(Cp866(t));
        return out;
    }();
    const size_t n = strnlen(w.text, sizeof w.text);
    for (const std::string& f : forms)
        if (f.size() == n && std::memcmp(w.text, f.data(), n) == 0) return true;
    return false;
}

// «тот» and «весь» before a comma and the word that opens a clause («часть того, что», «у тех,
// кто», «для того, чтобы», «до того, как»), or after the comma of a sentence that such a word
// opens («Кто сгорел, того…»): the pronoun the clause stands for, a noun.
bool IsCorrelativeBeforeClause(const GramWorkspace& ws, int j, int words) {
    if (j + 1 >= words) return false;
    const SentenceWord& w = ws.words[j];
    static const char* const kPronouns[] = {"тот",  "того",  "тому",  "тем",  "том",  "та",
                                            "той",  "ту",    "то",    "те",   "тех",  "теми",
                                            "весь", "всего", "всему", "всем", "всём", "вся",
                                            "всей", "всю",   "все",   "всё",  "всех", "всеми"};
    static const char* const kOpeners[] = {"что", "кто",  "чтобы",  "как",  "когда",
                                           "где", "куда", "откуда", "чего", "кого",
                                           "чем", "кем",  "кому",   "чему"};
    if (!WordIsOneOf(w, kPronouns)) return false;
    if ((w.runFlags & kRunComma) && WordIsOneOf(ws.words[j + 1], kOpeners)) return true;
    // After the clause: «Кто сгорел, того не подожжёшь».
    return j > 0 && (ws.words[j - 1].runFlags & kRunComma) && WordIsOneOf(ws.words[0], kOpeners);
}

// A word with the ending of a full adjective form (a short form is a predicate).
bool HasForm(const SentenceReading& s, int form);

bool HasFullAdjectiveEnding(const SentenceWord& x) {
    static const std::vector<std::string> endings = [] {
        std::vector<std::string> out;
        for (const char* e :
             {"ый",  "ий", "ой", "ая", "яя", "ое", "ее", "ые", "ие", "ого", "его", "ому",
              "ему", "ым", "им", "ом", "ем", "ую", "юю", "ей", "ых", "их",  "ыми", "ими"})
            out.push_back(Cp866(e));
        return out;
    }();
    size_t n = strnlen(x.text, sizeof x.text);
    // A reflexive participle's ending stands before its «-ся» («опирающийся», «боровшихся»).
    static const std::string reflexive = Cp866("ся");
    if (n > 4 && std::memcmp(x.text + n - 2, reflexive.data(), 2) == 0) n -= 2;
    for (const std::string& t : endings)
        if (n > t.size() + 1 && std::memcmp(x.text + n - t.size(), t.data(), t.size()) == 0)
            return true;
    return false;
}

// The pronominal adjectives that stand for a noun without one after them («Не завидуй другим»,
// «Одно дело…», «каждому своё», «всех не переспоришь», «Кроме того», «у того винт», «брать его
// таким»): one of their forms with no noun reading
// in the next word, or with a mark after it.
bool IsSubstantivePronoun(const GramWorkspace& ws, int j, int words) {
    static const char* const kForms[] = {
        "другой", "другая", "другое",    "другие",    "другого",   "другому",   "другим",
        "другом", "другую", "других",    "другими",   "один",      "одна",      "одно",
        "одни",   "одного", "одному",    "одним",     "одном",     "одну",      "одной",
        "одних",  "одними", "каждый",    "каждая",    "каждое",    "каждого",   "каждому",
        "каждым", "каждом", "каждую",    "каждой",    "сам",       "сама",      "само",
        "сами",   "самого", "самому",    "самим",     "самом",     "саму",      "самой",
        "самих",  "самими", "остальное", "остальные", "остальных", "остальным", "остальными",
        "иное",   "иные",   "иных",      "иным",      "иными",     "всего",     "всему",
        "всем",   "все",    "всех",      "всеми"};
    // The demonstratives, which before an adjective are its determiner («тот другой»).
    static const char* const kDemonstratives[] = {
        "тот", "того", "тому", "тем",   "том",    "та",    "той",   "ту",    "то",
        "те",  "тех",  "теми", "таким", "такими", "такой", "такое", "такие", "таких"};
    const SentenceWord& w = ws.words[j];
    const bool demonstrative = WordIsOneOf(w, kDemonstratives);
    if (!demonstrative && !WordIsOneOf(w, kForms)) return false;
    if (j + 1 >= words || (w.runFlags & kRunNotSingleBlank) || !ws.readings) return true;
    const SentenceWord& next = ws.words[j + 1];
    for (int r = 0; r < next.readingCount + next.secondReadingCount; ++r) {
        const int at = next.firstReading + r;
        if (at < 0 || at >= kSentenceReadingLimit) break;
        const int group = ws.readings[at].form.group;
        const bool modifier = group == 1 || (group >= 11 && group <= 14);
        if (group == 0 || (demonstrative && modifier && HasFullAdjectiveEnding(next))) return false;
    }
    return true;
}

// An adjective in the instrumental after a link verb, with no noun after it: the predicate
// («стать счастливым», «будет считаться правильной», «может быть неполной»).
bool IsPredicativeInstrumental(const GramWorkspace& ws, int j, int words) {
    if (j == 0 || !ws.readings) return false;
    const SentenceWord& w = ws.words[j];
    static const std::vector<std::string> endings = [] {
        std::vector<std::string> out;
        for (const char* e : {"ым", "им", "ыми", "ими", "ой", "ей", "ою", "ею"})
            out.push_back(Cp866(e));
        return out;
    }();
    const size_t n = strnlen(w.text, sizeof w.text);
    bool ending = false;
    for (const std::string& t : endings)
        ending =
            ending || (n > t.size() && std::memcmp(w.text + n - t.size(), t.data(), t.size()) == 0);
    if (!ending) return false;
    // A participle is read by its adjective codes.
    const auto groups = [&](const SentenceWord& x, int group) {
        for (int r = 0; r < x.readingCount; ++r) {
            const int at = x.firstReading + r;
            if (at < 0 || at >= kSentenceReadingLimit) break;
            const SentenceReading& s = ws.readings[at];
            if (((s.flags & 0x3F) ? s.second : s.form).group == group) return true;
        }
        return false;
    };
    if (!groups(w, 1) || groups(w, 0)) return false;
    if (j + 1 < words && !(w.runFlags & kRunNotSingleBlank) && groups(ws.words[j + 1], 0))
        return false;
    static const char* const kLinks[] = {
        "быть",        "стать",      "становиться",  "считаться", "казаться", "оказаться",
        "оказываться", "оставаться", "остаться",     "являться",  "явиться",  "делаться",
        "сделаться",   "называться", "притворяться", "выглядеть", "родиться", "умереть",
        "лежать",      "считать",    "делать",       "сделать",   "находить", "найти"};
    static const std::vector<std::string> links = [] {
        std::vector<std::string> out;
        for (const char* t : kLinks)
            out.push_back(Cp866(t));
        return out;
    }();
    for (int k = std::max(0, j - 3); k < j; ++k) {
        const SentenceWord& v = ws.words[k];
        if (k < j - 1 && (v.runFlags & kRunNotSingleBlank)) continue;
        for (int r = 0; r < v.readingCount; ++r) {
            const int at = v.firstReading + r;
            if (at < 0 || at >= kSentenceReadingLimit) break;
            const int g = ws.readings[at].form.group;
            if (g != 16 && g != 17) continue;
            const char* normal = ws.readingForms[at];
            const size_t m = strnlen(normal, kReadingFormText);
            for (const std::string& l : links)
                if (l.size() == m && std::memcmp(normal, l.data(), m) == 0) return true;
        }
    }
    return false;
}

// An adjective or participle in a full form with neither a noun nor another adjective after it,
// in a sentence with a verb or a dash: it names the one who has the quality or what has it
// («Честный боится преступления», «Сердце умного подобно весам», «говорить хорошее о себе»,
// «Красивая и добрая - диво не малое»). Without a verb or a dash the sentence is only a
// modifier and stays one («Очень красивый.»); a short form is a predicate, never a noun.
bool IsSubstantiveAdjective(const GramWorkspace& ws, int j, int words) {
    if (!ws.readings) return false;
    const SentenceWord& w = ws.words[j];
    if (!HasFullAdjectiveEnding(w)) return false;
    const auto groups = [&](const SentenceWord& x, int group) {
        for (int r = 0; r < x.readingCount; ++r) {
            const int at = x.firstReading + r;
            if (at < 0 || at >= kSentenceReadingLimit) break;
            const SentenceReading& s = ws.readings[at];
            if (((s.flags & 0x3F) ? s.second : s.form).group == group) return true;
        }
        return false;
    };
    // The comparative form of an adjective (form 17): «Здоровый нищий счастливее больного».
    const auto comparative = [&](const SentenceWord& x) {
        for (int r = 0; r < x.readingCount; ++r) {
            const int at = x.firstReading + r;
            if (at < 0 || at >= kSentenceReadingLimit) break;
            const SentenceReading& s = ws.readings[at];
            if (s.form.group == 1 && (s.formSet[2] & 0x40)) return true;
        }
        return false;
    };
    // Whether a full adjective's form can agree with the next word's noun form in number and
    // case. The adjective's forms 0-8 are singular (nominative masculine and neuter, genitive,
    // dative, instrumental, prepositional, nominative, oblique and accusative feminine), 9-12
    // plural (nominative, genitive, dative, instrumental); a noun's forms are the six cases,
    // singular then plural. A form outside these agrees, as the rule did before.
    const auto agree = [&](const SentenceWord& adjective, const SentenceWord& noun) {
        static const uint8_t kCases[13] = {0x09, 0x09, 0x0A, 0x04, 0x10, 0x20, 0x01,
                                           0x36, 0x08, 0x09, 0x2A, 0x04, 0x10};
        const auto forms = [&](const SentenceWord& x, int group, uint32_t* set) {
            for (int r = 0; r < x.readingCount; ++r) {
                const int at = x.firstReading + r;
                if (at < 0 || at >= kSentenceReadingLimit) break;
                const SentenceReading& s = ws.readings[at];
                if (((s.flags & 0x3F) ? s.second : s.form).group != group) continue;
                for (int form = 0; form < 24; ++form)
                    if (HasForm(s, form)) *set |= 1u << form;
            }
        };
        uint32_t a = 0, n = 0;
        forms(adjective, 1, &a);
        forms(noun, 0, &n);
        if ((a & ~0x1FFFu) || (n & ~0xFFFu) || !a || !n) return true;
        for (int f = 0; f < 13; ++f)
            for (int g = 0; g < 12; ++g)
                if ((a >> f & 1) && (n >> g & 1) && (f >= 9) == (g >= 6) &&
                    (kCases[f] >> (g % 6) & 1))
                    return true;
        return false;
    };
    if (!groups(w, 1) || groups(w, 0)) return false;
    // The word before a noun or a full adjective is their modifier; a preposition (with the
    // letter-name noun readings of в, о, с) opens a group of its own. A noun it cannot agree
    // with is a participle's object or a word of its own («обогнавшие время», «Равным
    // превосходства не прощаются»).
    if (j + 1 < words && !(w.runFlags & kRunNotSingleBlank)) {
        const SentenceWord& next = ws.words[j + 1];
        // A comparative («счастливее») is a predicate, never a modifier's noun.
        if (!groups(next, 2) &&
            ((groups(next, 0) && agree(w, next)) ||
             (groups(next, 1) && !comparative(next) && HasFullAdjectiveEnding(next))))
            return false;
    }
    for (int k = 0; k < words; ++k) {
        if (k != j &&
            (groups(ws.words[k], 16) || groups(ws.words[k], 17) || comparative(ws.words[k])))
            return true;
        // A dash between two words stands for the verb left out.
        if (k + 1 < words && ws.text) {
            const SentenceWord& a = ws.words[k];
            for (int c = a.workingPosition + a.workingLength; c < ws.words[k + 1].workingPosition;
                 ++c)
                if (ws.text[c] == '-' && ws.text[c - 1] == ' ') return true;
        }
    }
    return false;
}

bool HasForm(const SentenceReading& s, int form) {
    return (s.formSet[form / 8] & (0x80 >> (form % 8))) != 0;
}

int Forms(const SentenceReading& s, uint8_t* out) {
    int count = 0;
    for (int n = 0; n < 20; ++n)
        if (HasForm(s, n)) out[count++] = static_cast<uint8_t>(n);
    return count;
}

// The reading's part of the word's text begins with the prefix (and is longer than min).
bool PartBegins(const SentenceWord& w, const SentenceReading& s, const char* utf8,
                size_t longer = 0) {
    const std::string t = Cp866(utf8);
    const size_t length = strnlen(w.text, sizeof w.text);
    const size_t at = s.form.partOffset;
    if (at >= length) return false;
    const size_t part = length - at;
    return part > longer && part >= t.size() && std::memcmp(w.text + at, t.data(), t.size()) == 0;
}

bool InList(GramSentenceContext* context, const GramWorkspace& ws, const SentenceWord& w, int r,
            int list) {
    const int at = w.firstReading + r;
    const SentenceReading* s = ReadingOf(ws, w, r);
    if (!s) return false;
    const char* form = ws.readingForms[at];
    return IsLemmaInWordList(context, list, form, strnlen(form, kReadingFormText), s->form.group);
}

// Some entry of word j of this kind, from its first entry up to end.
bool WordHasEntryKind(GramSentenceContext* context, int j, int end, uint8_t kind) {
    if (j < 0 || j >= kSentenceWordLimit) return false;
    const int first = context->wordEntries[j].firstEntry;
    for (int e = std::max(first, 0); first >= 0 && e < end; ++e) {
        const uint8_t* entry = FeatureEntry(context, e);
        if (entry && EntryKind(entry[0]) == kind) return true;
    }
    return false;
}

// The feature entries' bitmap of an entry of 11 bytes.
uint8_t* Bitmap(GramSentenceContext* context, int e) {
    uint8_t* entry = FeatureEntry(context, e);
    return entry ? entry + 1 : nullptr;
}

// Whether the relative word j opens its clause: the comma right before it, or before the noun
// that governs it. (After a preposition the link search cannot yet tie the preposition to it.)
bool OpensItsClause(const GramWorkspace& ws, int j) {
    if (ws.words[j - 1].runFlags & kRunComma) return true;
    if (j < 2 || !(ws.words[j - 2].runFlags & kRunComma) || !ws.readings) return false;
    const SentenceWord& before = ws.words[j - 1];
    if (before.runFlags & kRunNotSingleBlank) return false;
    for (int r = 0; r < before.readingCount; ++r) {
        const int at = before.firstReading + r;
        if (at < 0 || at >= kSentenceReadingLimit) break;
        const int group = ws.readings[at].form.group;
        if (group == 0) return true;
    }
    return false;
}

void SwapEntries(GramSentenceContext* context, int a, int b) {
    if (a == b || a < 0 || b < 0 || a >= context->entryCount || b >= context->entryCount) return;
    std::swap(context->entryAt[a], context->entryAt[b]);
}

// "по" before a noun tagged "POPRIHOD" (after an agreeing modifier, one word further) whose only
// form is the prepositional: «по прибытии», «по окончании».
bool IsPoPrihod(const GramWorkspace& ws, const SentenceWord& word, const SentenceReading& s,
                int j) {
    if (!WordIs(word, "по") || (word.lookUpFlags & 0x0F) == 5 || j + 1 >= ws.wordCount ||
        j + 1 >= kSentenceWordLimit || s.form.partOffset != 0)
        return false;
    int n = 1;
    if (j + 2 < ws.wordCount && j + 2 < kSentenceWordLimit) {
        const SentenceWord& next = ws.words[j + 1];
        for (int q = 0; q < next.readingCount; ++q) {
            const SentenceReading* t = ReadingOf(ws, next, q);
            if (t && t->flags == 0 && t->exclusion == 0 &&
                (t->form.group == 1 || t->form.group == 13 || t->form.group == 11) &&
                HasForm(*t, 5))
                n = 2;
        }
    }
    uint8_t tagged = 0;
    if (WordHasLemma(&ws, static_cast<uint16_t>(j + n), 1, "POPRIHOD", &tagged) != 0 || !tagged)
        return false;
    const SentenceWord& noun = ws.words[j + n];
    for (int q = 0; q < noun.readingCount; ++q) {
        const SentenceReading* t = ReadingOf(ws, noun, q);
        if (t && t->flags == 0 && t->exclusion == 0 && t->form.group == 0 && t->formSet[0] == 0x04)
            return true;
    }
    return false;
}

int32_t BuildWith(CVELT_Grammar* grammar, CVELT_IMorf* morf, int j, int r,
                  bool* poPrihod = nullptr) {
    GramSentenceContext* context = &grammar->Sentence();
    const GramWorkspace& ws = grammar->Workspace();
    const SentenceWord& word = ws.words[j];
    const int at = word.firstReading + r;
    if (!ws.readings || at < 0 || at >= kSentenceReadingLimit) return 0;
    const SentenceReading& s = ws.readings[at];
    const ReadingFormBlock& codes = (s.flags & 0x3F) ? s.second : s.form;
    tagAnalysisItem item = {};
    if (UnpackCodeRecord(&codes, &item.article) == 0 && codes.classCount > 0) {
        // An article the morphology cannot rebuild still gets its plain entry.
        item.article.classCount = std::min<int16_t>(codes.classCount, 10);
        for (int k = 0; k < item.article.classCount; ++k)
            item.article.classes[k] = codes.classes[k];
    }
    item.flags = s.flags;
    uint8_t forms[20];
    int count = 0;
    for (int n = 0; n < 20; ++n)
        if (s.formSet[n / 8] & (0x80 >> (n % 8))) forms[count++] = static_cast<uint8_t>(n);
    // A relative word ("какой", "который", "каковой"): the search of its antecedent, which
    // flags one standing in the relative word's own clause. Right after the comma, or after the
    // noun right after it, with its antecedent before it, the word is the noun of its clause
    // («женщин, которые любят», «те, природа которых»).
    bool relativeNoun = false;
    if (codes.group == 11 && count > 0 && j > 0 && (word.lookUpFlags & 0x0F) != 5 &&
        (word.lookUpFlags & 0x0F) != 1) {
        const char* normal = ws.readingForms[at];
        context->relativeWordResult = 0;
        const size_t length = strnlen(word.text, sizeof word.text);
        const bool toWord = (word.lookUpFlags & 0x0F) == 3 && word.workingLength >= 4 &&
                            length >= 3 && std::memcmp(word.text + length - 3, "-\xE2\xAE", 3) == 0;
        if (IsLemmaInWordList(context, 4, normal, strnlen(normal, kReadingFormText), codes.group) &&
            !toWord)
            relativeNoun =
                FindAgreeingAntecedent(context, forms, count, j, &ws) == 1 && OpensItsClause(ws, j);
    }
    const bool twoPart = (word.lookUpFlags & 0x0F) == 5;
    // A special word read as a noun: its entry of kind 0 with the adjective's features instead.
    if ((codes.group == 1 || codes.group == 11) && !twoPart && count > 0) {
        uint8_t special = 0;
        if (relativeNoun || (CheckSpecialWord(grammar, j, r, &special) == 0 && special != 0)) {
            tagArticleInfo info{-1, 0, 0, 0};
            _VELT_Article article = item.article;
            if (morf && morf->GetArticleInfo(&article, &info) != VELT_OK) info = {-1, 0, 0, 0};
            const int e = AddFeatureEntry(context, 0, kEntryLong, nullptr);
            if (e < 0 || SetAdjectiveFeatures(context, e, static_cast<uint8_t>(info.flags), forms,
                                              count) != 0)
                return kGramInvalid;
            // The mark of a clause's first word.
            if (relativeNoun && (ws.words[j - 1].runFlags & kRunComma))
                FeatureEntry(context, e)[1 + kFeatureBitmapBytes] |= 0x04;
            return 0;
        }
    }
    if (codes.group == 2 && IsPoPrihod(ws, word, s, j)) {
        forms[0] = 5;
        count = 1;
        if (poPrihod) *poPrihod = true;
    }
    const int before = context->entryCount;
    const int32_t code =
        BuildCompoundPartEntries(context, morf, item, codes.group, forms, count, nullptr);
    if (code != 0) return kGramInvalid;
    // A modifier: "всё" before "более" after a preposition stands for no noun of its own; a
    // relative word, a superlative or a form after "более" carries flags bit 0x04.
    if ((codes.group == 1 || codes.group == 11) && count > 0 && !twoPart) {
        const char* normal = ws.readingForms[at];
        const bool relative =
            codes.group == 11 &&
            IsLemmaInWordList(context, 4, normal, strnlen(normal, kReadingFormText), codes.group);
        if (codes.group == 11 && !relative && count == 2 && PartBegins(word, s, "вс") &&
            IsVseBolee(context, ws, j, r) && !AddShort(context, kKindUnknown))
            return kGramInvalid;
        // The list mark: a relative word, else a superlative, else a form after "более".
        const bool marked = relative || IsSuperlativeStem(grammar, j, r) ||
                            (j > 0 && IsWordInSmallList(*context, ws.words[j - 1], 2));
        if (marked)
            for (int e = before; e < context->entryCount; ++e) {
                uint8_t* entry = FeatureEntry(context, e);
                const int kind = entry ? EntryBaseKind(entry[0]) : -1;
                if (kind == 1 || kind == 11) entry[1 + kFeatureBitmapBytes] |= 0x04;
            }
    }
    // A third-person pronoun: the mark 0x01 says its form is the wrong one after the word before
    // (the н-less form after a preposition wanting the н-form, or the н-form after one tagged
    // PREPN), read by the pronoun rule.
    if (codes.group == 12 && count > 0 && !twoPart &&
        (PartBegins(word, s, "е") || PartBegins(word, s, "и") || PartBegins(word, s, "не") ||
         PartBegins(word, s, "ни"))) {
        for (int e = before; e < context->entryCount; ++e) {
            uint8_t* entry = FeatureEntry(context, e);
            if (!entry || EntryKind(entry[0]) != 12) continue;
            uint8_t& flags = entry[1 + kFeatureBitmapBytes];
            const int marked = flags & 0x01; // the article's pronoun mark
            const bool a = j > 0 && HasNPrepositionBefore(context, j - 1);
            const bool m = a && EntryAgreesWithKind(context, j, e, j - 1, 2);
            flags = static_cast<uint8_t>((flags & ~0x01) | ((static_cast<int>(m) + marked) % 2));
            break;
        }
    }
    // A masculine profession noun said of a woman («врач пришла»): the feminine animate
    // nominative too.
    if (codes.group == 0 && count == 1 && forms[0] == 0) {
        tagArticleInfo info{-1, 0, 0, 0};
        _VELT_Article article = item.article;
        uint8_t tagged = 0;
        if (morf && morf->GetArticleInfo(&article, &info) == VELT_OK && (info.flags & 0x04) &&
            (info.flags & 0x70) == 0x10 &&
            WordHasLemma(&ws, static_cast<uint16_t>(j), 1, "PROF", &tagged) == 0 && tagged)
            for (int e = before; e < context->entryCount; ++e) {
                uint8_t* entry = FeatureEntry(context, e);
                if (entry && EntryKind(entry[0]) == 0)
                    SetMaskBit(entry + 1, kFeatureBitmapBytes, 48, 0);
            }
    }
    // A preposition that takes the н-less pronoun.
    if (codes.group == 2 && (word.lookUpFlags & 0x0F) != 5) {
        uint8_t tagged = 0;
        if (WordHasLemma(&ws, static_cast<uint16_t>(j), 1, "PREPN", &tagged) == 0 && tagged)
            for (int e = context->firstEntry; e < context->entryCount; ++e) {
                uint8_t* entry = FeatureEntry(context, e);
                if (entry && EntryKind(entry[0]) == 2) entry[1 + kFeatureBitmapBytes] |= 0x01;
            }
    }
    return 0;
}

} // namespace

bool MarkQuotedWordEntry(GramSentenceContext* context, int entry) {
    uint8_t* bitmap = context ? Bitmap(context, entry) : nullptr;
    if (!bitmap) return false;
    for (int n = 24; n <= 35; ++n)
        SetMaskBit(bitmap, kFeatureBitmapBytes, n, 0);
    return true;
}

bool MarkNounLikeEntry(GramSentenceContext* context, int entry) {
    uint8_t* bitmap = context ? Bitmap(context, entry) : nullptr;
    if (!bitmap) return false;
    for (int n : {1, 25, 37, 39, 61, 63})
        SetMaskBit(bitmap, kFeatureBitmapBytes, n, 0);
    return true;
}

bool HasNPrepositionBefore(GramSentenceContext* context, int word) {
    if (!context || word < 0 || word >= kSentenceWordLimit) return false;
    const int first = context->wordEntries[word].firstEntry;
    int end = context->entryCount;
    for (int k = word + 1; k < kSentenceWordLimit; ++k)
        if (context->wordEntries[k].firstEntry > first) {
            end = std::min<int>(end, context->wordEntries[k].firstEntry);
            break;
        }
    for (int e = std::max(first, 0); first >= 0 && e < end; ++e) {
        const uint8_t* entry = FeatureEntry(context, e);
        if (entry && EntryKind(entry[0]) == 2 && (entry[1 + kFeatureBitmapBytes] & 0x01))
            return true;
    }
    return false;
}

bool EntryAgreesWithKind(GramSentenceContext* context, int w, int entry, int d, uint8_t kind) {
    if (!context || d < 0 || d >= w || d >= kSentenceWordLimit) return false;
    const uint8_t* own = FeatureEntry(context, entry);
    if (!own) return false;
    const int first = context->wordEntries[d].firstEntry;
    const int end = w < kSentenceWordLimit && context->wordEntries[w].firstEntry >= 0
                        ? context->wordEntries[w].firstEntry
                        : context->entryCount;
    for (int e = std::max(first, 0); first >= 0 && e < end; ++e) {
        const uint8_t* other = FeatureEntry(context, e);
        if (!other || EntryKind(other[0]) != kind) continue;
        for (int b = 0; b < kFeatureBitmapBytes; ++b)
            if (other[1 + b] & own[1 + b]) return true;
    }
    return false;
}

int IsOneOfPhrase(const GramWorkspace& ws, int k) {
    const SentenceWord* of = Analysed(ws, k);
    const SentenceWord* one = Analysed(ws, k - 1);
    if (!of || !one || (of->workingLength != 2 && of->workingLength != 5)) return 0;
    const bool iz = of->workingLength == 2;
    if (!(iz ? WordIs(*of, "из") : WordIs(*of, "среди"))) return 0;
    if (one->lookUpFlags != 0 || one->workingLength < 4 || one->workingLength > 7) return 0;
    const std::string od = Cp866("од"), perv = Cp866("перв");
    if (std::memcmp(one->text, od.data(), 2) != 0 && std::memcmp(one->text, perv.data(), 4) != 0)
        return 0;
    for (int r = 0; r < one->readingCount; ++r) {
        const SentenceReading* s = ReadingOf(ws, *one, r);
        if (!s || s->exclusion != 0 || s->flags != 0 || s->form.classCount == 0) continue;
        const int c = s->form.classes[0];
        if ((iz && s->form.group == 14 && c >= 550 && c <= 553) ||
            (s->form.group == 13 && c == 545))
            return 3;
    }
    return 0;
}

int IsTakPhrase(const GramSentenceContext& constContext, const GramWorkspace& ws, int j) {
    auto* context = const_cast<GramSentenceContext*>(&constContext);
    int result = 1;
    if (j > 0) {
        const SentenceWord* before = Analysed(ws, j - 1);
        if (before && WordHasEntryKind(context, j - 1, context->firstEntry, 0) &&
            !WordIs(*before, "раз"))
            return 0;
    }
    const SentenceWord* next = Analysed(ws, j + 1);
    if (j + 1 >= ws.wordCount || !next || next->lookUpFlags == 5) return result;
    for (int r = 0; r < next->readingCount; ++r) {
        const SentenceReading* s = ReadingOf(ws, *next, r);
        if (!s || s->exclusion != 0 || s->flags != 0) continue;
        if (s->form.group == 0 ||
            (s->form.group == 1 && s->form.classCount > 3 && (s->form.classes[3] & 0x03)))
            result = 0;
    }
    if (result == 0 && WordIs(*next, "раз")) result = 1;
    return result;
}

bool IsVseBolee(GramSentenceContext* context, const GramWorkspace& ws, int j, int r) {
    if (!context || j <= 0 || j + 1 >= ws.wordCount || j + 1 >= kSentenceWordLimit) return false;
    if (!WordHasEntryKind(context, j - 1, context->entryCount, 2)) return false;
    if (!WordIs(ws.words[j + 1], "более")) return false;
    const SentenceReading* s = ReadingOf(ws, ws.words[j], r);
    if (!s) return false;
    uint8_t forms[20];
    if (Forms(*s, forms) != 2 || !(forms[0] == 1 || forms[1] != 1)) return false;
    return InList(context, ws, ws.words[j], r, 15);
}

bool IsSuperlativeStem(CVELT_Grammar* grammar, int j, int r) {
    if (!grammar) return false;
    GramSentenceContext* context = &grammar->Sentence();
    const GramWorkspace& ws = grammar->Workspace();
    if (j < 0 || j >= ws.wordCount || j >= kSentenceWordLimit) return false;
    const SentenceWord& w = ws.words[j];
    const SentenceReading* s = ReadingOf(ws, w, r);
    if (!s) return false;
    if (InList(context, ws, w, r, 5)) return true;
    // The stem: the reading's part of the word less the ending of its first form.
    const size_t length = strnlen(w.text, sizeof w.text);
    const size_t at = s->form.partOffset;
    if (at >= length || s->form.classCount == 0) return false;
    uint8_t forms[20];
    if (Forms(*s, forms) == 0) return false;
    size_t stem = length - at;
    CVELT_IMorf* morf = MorfOf(grammar);
    if (!morf) return false;
    const char* ending = nullptr;
    const int32_t n =
        morf->GetEnding(s->form.group, s->form.classes[0] - morf->GetGroupFirstClass(s->form.group),
                        forms[0], &ending, nullptr);
    morf->Release();
    if (n > 0 && static_cast<size_t>(n) < stem) stem -= static_cast<size_t>(n);
    if (stem <= 3) return false;
    const char* end = w.text + at + stem - 3;
    const std::string ajsh = Cp866("айш"), ejsh = Cp866("ейш");
    if (std::memcmp(end, ajsh.data(), 3) != 0 && std::memcmp(end, ejsh.data(), 3) != 0)
        return false;
    return !InList(context, ws, w, r, 12);
}

int32_t CheckSpecialWord(CVELT_Grammar* grammar, int j, int r, uint8_t* result) {
    if (result) *result = 0;
    if (!grammar || !result) return kGramInvalid;
    GramSentenceContext* context = &grammar->Sentence();
    const GramWorkspace& ws = grammar->Workspace();
    if (j < 0 || j >= ws.wordCount || j >= kSentenceWordLimit) return kGramOutOfRange;
    const SentenceWord& w = ws.words[j];
    const SentenceReading* s = ReadingOf(ws, w, r);
    if (!s) return kGramInvalid;
    // The reading as the entries see it: a participle by its own codes.
    const auto view = [](const SentenceReading& x) -> const ReadingFormBlock& {
        return (x.flags & 0x3F) ? x.second : x.form;
    };
    const int c = view(*s).group;
    if ((c != 1 && c != 11) || (w.lookUpFlags & 0x0F) == 5) return 0;
    if (c == 1 && (s->flags & (0x80 | 0x200))) return 0;
    uint8_t forms[20];
    const int count = Forms(*s, forms);
    const int c1 = count > 0 ? forms[0] : -1;
    const int words = std::min<int>(ws.wordCount, kSentenceWordLimit);
    const auto verbReading = [&](int k, bool formZero) {
        const SentenceWord* v = Analysed(ws, k);
        if (!v) return false;
        for (int q = 0; q < v->readingCount; ++q) {
            const SentenceReading* t = ReadingOf(ws, *v, q);
            if (!t || (view(*t).group != 16 && view(*t).group != 17)) continue;
            if (formZero ? ((t->flags & 0x3F) == 0 && HasForm(*t, 0))
                         : (t->exclusion == 0 && (t->flags & 0xAA) == 0 &&
                            InList(context, ws, *v, q, 11)))
                return true;
        }
        return false;
    };
    uint8_t out = 0;
    if (c == 1 && PartBegins(w, *s, "долж", 3) && InList(context, ws, w, r, 9)) {
        if (c1 >= 13 && c1 <= 16) {
            for (int k = j + 1; k <= j + 2 && k < words && !out; ++k)
                if (verbReading(k, true)) out = 3;
        } else if (c1 == 1 && j > 0) {
            for (int k = std::max(j - 2, 0); k < j && !out; ++k)
                if (verbReading(k, false)) out = 1;
        }
    } else if (c == 1 && j + 1 < words &&
               (PartBegins(w, *s, "си", 3) || PartBegins(w, *s, "сл", 3)) &&
               InList(context, ws, w, r, 10)) {
        const SentenceWord* next = Analysed(ws, j + 1);
        if (next && !(c1 >= 13 && c1 <= 16) && WordIs(*next, "духом")) out = 2;
    } else if (c == 1 && j + 2 <= words - 1 + 1 && j + 1 < words && PartBegins(w, *s, "старш") &&
               InList(context, ws, w, r, 16)) {
        const SentenceWord* next = Analysed(ws, j + 1);
        if (next && WordIs(*next, "по"))
            for (int q = 0; q < next->readingCount && !out; ++q) {
                const SentenceReading* t = ReadingOf(ws, *next, q);
                if (t && t->form.group == 2 && t->exclusion == 0) out = 1;
            }
    } else if (c == 11 && j > 0 && PartBegins(w, *s, "друг") && InList(context, ws, w, r, 8)) {
        // A form of "другой" (its stem "друг") after "один", "тот" or "этот" that agrees with
        // it: 1 as inanimate, 2 as animate.
        const int bits = CheckDeterminerAgreement(context, j, &ws, w.firstReading + r);
        out = static_cast<uint8_t>((bits & 2 ? 1 : 0) | (bits & 4 ? 2 : 0));
    } else if (c == 11 && PartBegins(w, *s, "так") &&
               strnlen(w.text, sizeof w.text) - s->form.partOffset == 3 &&
               view(*s).classCount >= 3 && view(*s).classes[0] == 522 && view(*s).classes[1] == 0 &&
               view(*s).classes[2] == 0 && c1 >= 1 && c1 <= 5 && IsTakPhrase(*context, ws, j)) {
        out = c1 == 1 ? 1 : 3;
    }
    if (out == 0 && j > 0 && count == 1 && forms[0] == 2 &&
        IsWordInSmallList(*context, ws.words[j - 1], 2))
        out = 1;
    if (out == 0 && j >= 2 && count == 1 && forms[0] == 10)
        out = static_cast<uint8_t>(IsOneOfPhrase(ws, j - 1));
    *result = out;
    return 0;
}

void ReorderWordEntries(GramSentenceContext* context, const GramWorkspace& ws) {
    if (!context) return;
    const int words = std::min<int>(ws.wordCount, kSentenceWordLimit);
    for (int j = 0; j < words; ++j) {
        const SentenceWord& w = ws.words[j];
        if (w.kind != 1 || w.unitClass != 1 || (w.lookUpFlags & 0x0F) >= 5) continue;
        const int first = context->wordEntries[j].firstEntry;
        const int end =
            j + 1 < words ? context->wordEntries[j + 1].firstEntry : context->entryCount;
        if (first < 0 || end - first < 2) continue;
        int noun = -1, preposition = -1, other = -1, modifier = -1, pronoun = -1;
        for (int e = first; e < end; ++e) {
            const uint8_t* entry = FeatureEntry(context, e);
            if (!entry) continue;
            const int k = EntryKind(entry[0]);
            if (k == 0) noun = e;
            if (k == 2) preposition = e;
            if ((k >= 3 && k <= 10) || k == 23) other = e;
            if (k == 11) modifier = e;
            if (k == 12) pronoun = e;
        }
        if (preposition >= 0 && other > preposition) {
            SwapEntries(context, preposition, other);
            continue;
        }
        if (noun >= 0 || pronoun < 0 || modifier < 0 || pronoun == first || pronoun < modifier)
            continue;
        const uint8_t* p = FeatureEntry(context, pronoun);
        if (p && (p[1 + kFeatureBitmapBytes] & 0x01) && j > 0) {
            const int before = context->wordEntries[j - 1].firstEntry;
            const uint8_t* u = nullptr;
            for (int e = std::max(before, 0); before >= 0 && e < first && !u; ++e) {
                const uint8_t* entry = FeatureEntry(context, e);
                if (entry && EntryKind(entry[0]) == 2) u = entry;
            }
            if (u && (j + 1 < words || !(u[1 + kFeatureBitmapBytes] & 0x01))) continue;
        }
        SwapEntries(context, pronoun, first);
    }
}

// A preposition hidden by another reading of its word: the name of the letter («к», «с», «в»)
// or a gerund («благодаря»). When the next word has an entry in a case the preposition governs
// («к ему», «с им», «благодаря нему»), the word is the preposition only, so that the rules on
// what follows a preposition see it.
void KeepGoverningPrepositions(GramSentenceContext* context, const GramWorkspace& ws, int words) {
    for (int j = 0; j + 1 < words; ++j) {
        const SentenceWord& w = ws.words[j];
        if (!ws.readings || (w.runFlags & kRunNotSingleBlank) || (w.lookUpFlags & 0x0F) == 5)
            continue;
        const int first = context->wordEntries[j].firstEntry;
        const int end = context->wordEntries[j + 1].firstEntry;
        if (first < 0 || end - first < 2) continue;
        int preposition = -1;
        for (int e = first; e < end && preposition < 0; ++e) {
            const uint8_t* entry = FeatureEntry(context, e);
            if (entry && EntryKind(entry[0]) == 2) preposition = e;
        }
        if (preposition < 0) continue;
        bool oneLetter = strnlen(w.text, sizeof w.text) == 1, gerund = true;
        for (int r = 0; r < w.readingCount; ++r) {
            const int at = w.firstReading + r;
            if (at < 0 || at >= kSentenceReadingLimit) break;
            const int group = ws.readings[at].form.group;
            if (group != 2 && group != 16 && group != 17) gerund = false;
        }
        if (!oneLetter && !gerund) continue;
        const int nextEnd = j + 2 < words ? context->wordEntries[j + 2].firstEntry
                                          : static_cast<int>(context->entryCount);
        const uint8_t* governor = FeatureEntry(context, preposition);
        bool governed = false;
        for (int e = end; e < nextEnd && !governed; ++e) {
            const uint8_t* entry = FeatureEntry(context, e);
            const uint8_t kind = entry ? EntryKind(entry[0]) : 2;
            governed = (kind == 0 || kind == 12) && BitmapsAgree(governor + 1, entry + 1);
        }
        if (!governed) continue;
        SwapEntries(context, preposition, end - 1);
        context->wordEntries[j].firstEntry = static_cast<int16_t>(end - 1);
    }
}

void BuildReadingEntries(CVELT_Grammar* grammar, int j, int r) {
    if (!grammar) return;
    CVELT_IMorf* morf = MorfOf(grammar);
    (void)BuildWith(grammar, morf, j, r);
    if (morf) morf->Release();
}

int32_t BuildFeatureEntries(CVELT_Grammar* grammar) {
    if (!grammar) return kGramInvalid;
    GramSentenceContext* context = &grammar->Sentence();
    const GramWorkspace& ws = grammar->Workspace();
    context->entryCount = context->firstEntry = context->poolUsed = 0;
    context->agreementFlag = 0;
    context->agreeingWord = context->agreementLaterWord = -1;
    for (GramWordEntryRange& range : context->wordEntries)
        range = {0, 0, -1};
    CVELT_IMorf* morf = MorfOf(grammar);
    const int words = std::min<int>(ws.wordCount, kSentenceWordLimit);
    const uint8_t lock = context->entrySwapLock;
    uint8_t fixed[8];
    int32_t code = MarkFixedExpressions(grammar, fixed, sizeof fixed);
    for (int j = 0; j < words && code == 0; ++j) {
        const SentenceWord& word = ws.words[j];
        context->firstEntry = context->entryCount;
        const int first = context->entryCount;
        context->wordEntries[j].firstEntry = static_cast<int16_t>(first);
        const int readings = word.readingCount;
        bool ok = true;
        bool preposition = false;
        bool poPrihod = false;
        if (TestMaskBit(fixed, sizeof fixed, j, 0)) {
            // A word of a fixed expression: one neutral entry, not its readings'.
            ok = AddShort(context, kKindUnknown);
        } else if (word.kind == 2 || (word.unitClass != 1 && word.unitClass != -3 &&
                                      !(word.unitClass == 4 && readings > 0))) {
            // A whole token; a proper noun written in lower case (class 4) is read by its readings.
            ok = AddShort(context, kKindWholeToken);
        } else if (word.unitClass == -3) {
            ok = AddShort(context, kKindWholeToken);
            for (int r = 0; r < readings && ok; ++r)
                ok = BuildWith(grammar, morf, j, r) == 0;
        } else if (readings == 0) {
            ok = AddShort(context, kKindUnknown);
        } else {
            bool built = false;
            for (int r = 0; r < readings && ok; ++r) {
                const int at = word.firstReading + r;
                if (at >= 0 && at < kSentenceReadingLimit && ws.readings &&
                    (ws.readings[at].exclusion & 1) && (word.lookUpFlags & 0x0F) != 5)
                    continue;
                ok = BuildWith(grammar, morf, j, r, &poPrihod) == 0;
                built = true;
                if (at >= 0 && at < kSentenceReadingLimit && ws.readings &&
                    ws.readings[at].form.group == 2)
                    preposition = true;
            }
            if (ok && (!built || context->entryCount == first))
                ok = AddShort(context, kKindWholeToken);
        }
        if (ok && preposition && !poPrihod && (word.lookUpFlags & 0x0F) != 5) {
            context->wordEntries[j].firstEntry = static_cast<int16_t>(first);
            const int alone = CheckPrepositionWithoutNoun(context, &ws, j);
            if (alone == 1) ok = AddShort(context, kKindUnknown);
            if (alone == 2) ok = AddShort(context, kKindWholeToken);
        }
        if (ok &&
            (IsCorrelativeBeforeClause(ws, j, words) || IsSubstantivePronoun(ws, j, words) ||
             IsPredicativeInstrumental(ws, j, words) || IsSubstantiveAdjective(ws, j, words))) {
            context->entrySwapLock = 1;
            const int e = AddFeatureEntry(context, 0, kEntryLong, nullptr);
            context->entrySwapLock = lock;
            ok = e >= 0;
            // The word standing for a noun keeps its case, number and gender, so that a
            // preposition or a modifier before it agrees with it («от одной», «самое интересное»).
            uint8_t* noun = ok ? FeatureEntry(context, e) : nullptr;
            for (int m = first; noun && m < e; ++m) {
                const uint8_t* modifier = FeatureEntry(context, m);
                const uint8_t kind = modifier ? EntryKind(modifier[0]) : 0;
                if (kind != 1 && kind != 11 && kind != 12 && kind != 13) continue;
                std::memcpy(noun + 1, modifier + 1, kFeatureBitmapBytes);
                break;
            }
        }
        // A word alone in quotation marks («слово "дом"») may stand for a noun.
        if (ok && ws.text && word.workingPosition > 0) {
            const int end = word.workingPosition + word.workingLength;
            const int size = context->textLength;
            const bool stop = end < size && std::strchr(".!?", ws.text[end]) && ws.text[end];
            const int close = end + (stop ? 1 : 0);
            const char open = ws.text[word.workingPosition - 1];
            if (close < size && (open == '"' || open == '\'') && ws.text[close] == open) {
                context->entrySwapLock = 1;
                const int e = AddFeatureEntry(context, 0, kEntryLong, nullptr);
                context->entrySwapLock = lock;
                ok = e >= 0 && MarkQuotedWordEntry(context, e);
            }
        }
        if (!ok) code = kGramInvalid;
        context->wordEntries[j] = {static_cast<int16_t>(word.workingPosition),
                                   static_cast<int16_t>(word.workingLength),
                                   static_cast<int16_t>(first)};
    }
    context->entrySwapLock = lock;
    if (morf) morf->Release();
    context->wordCount = static_cast<int16_t>(words);
    if (code == 0 && words > 1) ReorderWordEntries(context, ws);
    if (code == 0 && words > 1) KeepGoverningPrepositions(context, ws, words);
    return code;
}

} // namespace velt::gram
