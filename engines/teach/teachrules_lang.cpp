// The eight languages' rules: their constants, creators and the hooks each overrides.
#include <cstring>
#include <string>
#include <string_view>
#include <iterator>
#include <new>
#include <vector>

#include "engines/teach/teachrules.h"
#include "morph/article.h"
#include "morph/langtable.h"

namespace {

// "по" in code page 866, the Russian internal code: never offered as a lemma.
constexpr char kRussianExclusions[] = "\xAF\xAE\0";

_TeachCustomInfo Info(uint16_t langId, uint16_t termLangId, uint16_t defaultClass,
                      uint32_t checkFlags, const char* exclusions = nullptr) {
    return {langId, termLangId, defaultClass, checkFlags, exclusions};
}

template <class T>
tagVELTErrorCode CreateRules(CVELT_IUnknown* outer, CTeach_ICustom** out, uint16_t langId,
                             uint16_t termLangId) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    T* rules = nullptr;
    const tagVELTErrorCode made = NewComponent(&rules, outer, langId, termLangId);
    if (made != VELT_OK) return made;
    *out = rules;
    return VELT_OK;
}

bool FormExists(const tagVELT_Forms& forms, int index) {
    return index >= 0 && index < forms.count && forms.forms[index] && forms.forms[index][0] != '-';
}

bool BeginsWith(const char* text, const char* start) {
    return std::strncmp(text, start, std::strlen(start)) == 0;
}

// ---- French elisions ----

// In the West European internal code: "ç'" is 0xB9 0x27.
const char* const kElisions[] = {"l'", "c'",  "\xB9'",   "j'",      "m'",     "t'", "s'",
                                 "d'", "qu'", "puisqu'", "lorsqu'", "jusqu'", "n'"};

// The first elision (in list order) that is shorter than the text and begins it.
const char* ElisionBeginning(const char* text) {
    const size_t length = std::strlen(text);
    for (const char* elision : kElisions) {
        if (std::strlen(elision) < length && BeginsWith(text, elision)) return elision;
    }
    return nullptr;
}

bool BeginsWithTableEntry(const char* form, const char* table) {
    if (!table) return false;
    for (const char* entry = table; *entry; entry += std::strlen(entry) + 1) {
        if (BeginsWith(form, entry)) return true;
    }
    return false;
}

constexpr int kFrenchElidedGroup = 3;
constexpr int kFrenchPrefixGroup = 4;

} // namespace

// ---- English ----

CTeach_CustomEng::CTeach_CustomEng(CVELT_IUnknown* outer, uint16_t langId, uint16_t termLangId)
    : CTeach_ICustom(outer, Info(langId, termLangId, 400, 0x100000),
                     GetTeachTables(TeachLanguage::English)) {}

tagVELTErrorCode CTeach_CustomEng::CreateLanguageObject(CVELT_IUnknown* outer, CVELT_Object** out) {
    return CreateObjectEng(outer, out, langId);
}

tagVELTErrorCode CTeach_CustomEng::DescribeArticle(tagTeachWordItem* item, tagArticleInfo* info) {
    const tagVELTErrorCode answer = CTeach_ICustom::DescribeArticle(item, info);
    if (answer != VELT_OK) return answer;
    // Nouns of the foreign patterns the synthesis marked.
    constexpr uint32_t kForeign = 0x40;
    const int16_t group = item->article.groupIndex;
    if ((group == 0 || group == 17) && (item->alternativeMarks & 1)) {
        item->flagsA |= kForeign;
        item->flagsB |= kForeign;
    }
    return VELT_OK;
}

// ---- French ----

CTeach_CustomFra::CTeach_CustomFra(CVELT_IUnknown* outer, uint16_t langId, uint16_t termLangId)
    : CTeach_ICustom(outer, Info(langId, termLangId, 451, 0x100000),
                     GetTeachTables(TeachLanguage::French)) {}

tagVELTErrorCode CTeach_CustomFra::CreateLanguageObject(CVELT_IUnknown* outer, CVELT_Object** out) {
    return CreateObjectFra(outer, out, langId);
}

uint32_t CTeach_CustomFra::IsArticleAcceptable(_VELT_Article* article) {
    if (!article) return 0;
    const int16_t group = article->groupIndex;
    if (group != kFrenchElidedGroup && group != kFrenchPrefixGroup) return 1;
    if (!morphology_) return 0;
    tagVELT_Forms forms;
    if (morphology_->GetCasedForms(article, &forms) != VELT_OK) return 0;
    if (group == kFrenchElidedGroup) {
        for (int k = 0; k < forms.count; ++k) {
            if (FormExists(forms, k) && ElisionBeginning(forms.forms[k])) return 0;
        }
        return 1;
    }
    // Group 4: at most one elision, prefixes as the alternation says, no two variants in the
    // second row, and a normal form that does not begin with a vowel.
    for (int k = 0; k < forms.count; ++k) {
        if (!FormExists(forms, k)) continue;
        const char* elision = ElisionBeginning(forms.forms[k]);
        if (elision && ElisionBeginning(forms.forms[k] + std::strlen(elision))) return 0;
    }
    const int16_t row = TeachClassAt(*article, 3);
    for (int k = 0; k < forms.count; ++k) {
        if (!FormExists(forms, k)) continue;
        const char* alternation = nullptr;
        if (morphology_->GetPrefixAlternation(group, row, k, &alternation) == 0 || !alternation)
            continue;
        if (alternation[0] == 0) {
            if (BeginsWithTableEntry(forms.forms[k], morphology_->GetPrefixTableText(group)))
                return 0;
        } else if (!BeginsWith(forms.forms[k], alternation)) {
            return 0;
        }
    }
    if (row == 2 && FormExists(forms, 1) && FormExists(forms, 2)) return 0;
    char normal[64];
    if (morphology_->GetNormalForm(article, normal, sizeof normal) != VELT_OK) return 0;
    if (forms.count > 0 && forms.forms[0] && std::strchr("aeiouy", forms.forms[0][0]) &&
        forms.forms[0][0] != 0)
        return 0;
    return 1;
}

tagVELTErrorCode CTeach_CustomFra::DescribeArticle(tagTeachWordItem* item, tagArticleInfo* info) {
    const tagVELTErrorCode answer = CTeach_ICustom::DescribeArticle(item, info);
    if (answer != VELT_OK) return answer;
    if (item->article.groupIndex == kFrenchPrefixGroup) {
        item->subclass = 9;
        item->flagsA |= 0x100;
    }
    return VELT_OK;
}

// ---- German ----

CTeach_CustomDeu::CTeach_CustomDeu(CVELT_IUnknown* outer, uint16_t langId, uint16_t termLangId)
    : CTeach_ICustom(outer, Info(langId, termLangId, 955, 0x4100100),
                     GetTeachTables(TeachLanguage::German)) {}

tagVELTErrorCode CTeach_CustomDeu::CreateLanguageObject(CVELT_IUnknown* outer, CVELT_Object** out) {
    return CreateObjectDeu(outer, out, langId);
}

namespace {

// The analyses of one part of a word, in a room that grows when the checker asks for more.
class PartAnalyser {
public:
    PartAnalyser(CVELT_ICheck* checker, const tagVocListEntry* entries, uint64_t count)
        : checker_(checker), entries_(entries), count_(count) {}

    bool Reserve(uint64_t room) {
        if (!room_.empty() && room <= room_.size()) return true;
        try {
            room_.resize(room);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }

    enum class Outcome { Done, Grown, Stop };

    // The readings of the part; Grown when the room had to grow (the caller repeats).
    Outcome Analyse(const char* part, uint64_t* found) {
        uint64_t readings = room_.size();
        const tagVELTErrorCode answer =
            checker_->AnalyseWord(entries_, count_, part, 0, room_.data(), &readings);
        if (answer == VELT_E_BUFFER_TOO_SMALL) {
            // A checker that asks for no more than it had would repeat for ever.
            if (readings <= room_.size() || !Reserve(readings)) return Outcome::Stop;
            return Outcome::Grown;
        }
        if (answer != VELT_OK) return Outcome::Stop;
        *found = readings < room_.size() ? readings : room_.size();
        return Outcome::Done;
    }

    const tagAnalysisItem& operator[](uint64_t i) const { return room_[i]; }

private:
    CVELT_ICheck* checker_;
    const tagVocListEntry* entries_;
    uint64_t count_;
    std::vector<tagAnalysisItem> room_;
};

// Paradigm groups of German tails (nouns) and heads (the compound first parts).
bool IsTailGroup(int16_t group) {
    return group == 1 || group == 2 || group == 3;
}
bool IsHeadReading(const tagAnalysisItem& item) {
    constexpr int16_t kCompoundHeads = 954, kStemGroup = 5;
    return item.article.groupIndex == kCompoundHeads ||
           (item.article.groupIndex == kStemGroup && item.article.formNumber == 0);
}

constexpr int kLastSplit = 31;
constexpr uint64_t kInitialRoom = 20;

} // namespace

tagVELTErrorCode CTeach_CustomDeu::GetCompoundSplits(const char* word, CVELT_ICheck* checker,
                                                     const tagVocListEntry* entries, uint64_t count,
                                                     uint32_t* heads, uint32_t* tails) {
    uint32_t headMask = 0;
    uint32_t tailMask = 0xFFFFFFFFu;
    if (word && word[0] && checker) {
        PartAnalyser analyser(checker, entries, count);
        bool going = analyser.Reserve(kInitialRoom);
        for (int i = 1; going && i <= kLastSplit && word[i] != 0;) {
            char tail[64];
            const size_t tailLength = strnlen(word + i, sizeof tail - 1);
            std::memcpy(tail, word + i, tailLength);
            tail[tailLength] = 0;
            uint64_t found = 0;
            const PartAnalyser::Outcome tailOutcome = analyser.Analyse(tail, &found);
            if (tailOutcome == PartAnalyser::Outcome::Grown) continue;
            if (tailOutcome == PartAnalyser::Outcome::Stop) break;
            for (uint64_t r = 0; r < found; ++r) {
                if (IsTailGroup(analyser[r].article.groupIndex)) tailMask &= ~(1u << i);
            }
            if ((tailMask & (1u << i)) == 0) {
                char head[64];
                std::memcpy(head, word, static_cast<size_t>(i));
                head[i] = 0;
                const PartAnalyser::Outcome headOutcome = analyser.Analyse(head, &found);
                if (headOutcome == PartAnalyser::Outcome::Grown) continue;
                if (headOutcome == PartAnalyser::Outcome::Stop) break;
                for (uint64_t r = 0; r < found; ++r) {
                    if (IsHeadReading(analyser[r])) headMask |= 1u << i;
                }
            }
            ++i;
        }
    }
    if (heads) *heads = headMask;
    if (tails) *tails = tailMask;
    return VELT_OK;
}

// ---- Italian ----

CTeach_CustomIta::CTeach_CustomIta(CVELT_IUnknown* outer, uint16_t langId, uint16_t termLangId)
    : CTeach_ICustom(outer, Info(langId, termLangId, 420, 0x100000),
                     GetTeachTables(TeachLanguage::Italian)) {}

tagVELTErrorCode CTeach_CustomIta::CreateLanguageObject(CVELT_IUnknown* outer, CVELT_Object** out) {
    return CreateObjectIta(outer, out, langId);
}

tagVELTErrorCode CTeach_CustomIta::DescribeArticle(tagTeachWordItem* item, tagArticleInfo* info) {
    if (!item) return VELT_E_BAD_ARGUMENT;
    tagArticleInfo used = {};
    // A new verb is reflexive when its infinitive ends in "si".
    const bool newVerbs = !IsFromDictionary(*item);
    const tagVELTErrorCode answer = DescribeCommon(item, info, newVerbs, &used);
    if (answer != VELT_OK || used.category != kTeachPosVerb || !newVerbs) return answer;
    const char* normal = item->normalForm;
    const size_t length = normal ? std::strlen(normal) : 0;
    if (length <= 2) return VELT_OK;
    if (std::strcmp(normal + length - 2, "si") == 0) {
        item->subclass = 9;
        item->flagsA |= 0x100;
    } else {
        item->flagsA |= 0x200;
    }
    return VELT_OK;
}

// ---- Portuguese ----

CTeach_CustomPrt::CTeach_CustomPrt(CVELT_IUnknown* outer, uint16_t langId, uint16_t termLangId)
    : CTeach_ICustom(outer, Info(langId, termLangId, 521, 0x100000),
                     GetTeachTables(TeachLanguage::Portuguese)) {}

tagVELTErrorCode CTeach_CustomPrt::CreateLanguageObject(CVELT_IUnknown* outer, CVELT_Object** out) {
    return CreateObjectPrt(outer, out, langId);
}

// ---- Russian ----

namespace {

// Forms a group-1 noun without short forms lacks.
constexpr int32_t kRussianShortForms[] = {13, 14, 15, 16, 17};
constexpr int32_t kUkrainianShortForms[] = {1, 15, 29, 30};

// Letters in code page 866.
constexpr char kO = '\xAE', kS = '\xE1', kZ = '\xA7';
constexpr char kBeforeVoiceless[] = "\xAF\xE1\xE2\xE7\xE8"; // п с т ч ш

size_t CommonTail(const char* a, size_t lengthA, const char* b, size_t lengthB) {
    size_t common = 0;
    while (common < lengthA && common < lengthB &&
           a[lengthA - 1 - common] == b[lengthB - 1 - common])
        ++common;
    return common;
}

constexpr int kRussianNounGroup = 0;
constexpr int kRussianVerbGroupA = 16;
constexpr int kRussianVerbGroupB = 17;

// The verb prefixes that make a perfective, in code page 866 (без бес в вз вс во воз вос вы до
// за из ис на над недо низ нис о об обо от ото пере по под подо пре пред при про раз рас разо
// роз рос с со у).
constexpr const char* kRussianVerbPrefixes[] = {"\xA1\xA5\xA7",
                                                "\xA1\xA5\xE1",
                                                "\xA2",
                                                "\xA2\xA7",
                                                "\xA2\xE1",
                                                "\xA2\xAE",
                                                "\xA2\xAE\xA7",
                                                "\xA2\xAE\xE1",
                                                "\xA2\xEB",
                                                "\xA4\xAE",
                                                "\xA7\xA0",
                                                "\xA8\xA7",
                                                "\xA8\xE1",
                                                "\xAD\xA0",
                                                "\xAD\xA0\xA4",
                                                "\xAD\xA5\xA4\xAE",
                                                "\xAD\xA8\xA7",
                                                "\xAD\xA8\xE1",
                                                "\xAE",
                                                "\xAE\xA1",
                                                "\xAE\xA1\xAE",
                                                "\xAE\xE2",
                                                "\xAE\xE2\xAE",
                                                "\xAF\xA5\xE0\xA5",
                                                "\xAF\xAE",
                                                "\xAF\xAE\xA4",
                                                "\xAF\xAE\xA4\xAE",
                                                "\xAF\xE0\xA5",
                                                "\xAF\xE0\xA5\xA4",
                                                "\xAF\xE0\xA8",
                                                "\xAF\xE0\xAE",
                                                "\xE0\xA0\xA7",
                                                "\xE0\xA0\xE1",
                                                "\xE0\xA0\xA7\xAE",
                                                "\xE0\xAE\xA7",
                                                "\xE0\xAE\xE1",
                                                "\xE1",
                                                "\xE1\xAE",
                                                "\xE3"};

// The longest verb prefix the text begins with that leaves at least two letters; none: empty.
std::string_view VerbPrefixOf(const char* text, size_t length) {
    std::string_view best;
    for (const char* prefix : kRussianVerbPrefixes) {
        const std::string_view p(prefix);
        if (p.size() + 2 <= length && p.size() > best.size() &&
            std::string_view(text, p.size()) == p)
            best = p;
    }
    return best;
}

// A perfective analog whose aspect comes from a prefix the new word lacks (накормить for
// шеймить): most dictionary verbs of an ending are prefixed perfectives, so without this an
// unprefixed new verb would be read as perfective.
bool PerfectiveByAnotherPrefix(CVELT_IMorf* morphology, _VELT_Article* article, const char* word) {
    tagArticleInfo info = {};
    if (morphology->GetArticleInfo(article, &info) != VELT_OK) return false;
    if (!(info.flags & kTeachInfoPerfective)) return false;
    const size_t own = strnlen(article->word, sizeof article->word - 1);
    const std::string_view prefix = VerbPrefixOf(article->word, own);
    if (prefix.empty()) return false;
    return std::string_view(word).substr(0, prefix.size()) != prefix;
}

} // namespace

CTeach_CustomRus::CTeach_CustomRus(CVELT_IUnknown* outer, uint16_t langId, uint16_t termLangId)
    : CTeach_ICustom(outer, Info(langId, termLangId, 502, 0x180000, kRussianExclusions),
                     GetTeachTables(TeachLanguage::Russian)) {}

tagVELTErrorCode CTeach_CustomRus::CreateLanguageObject(CVELT_IUnknown* outer, CVELT_Object** out) {
    return CreateObjectRus(outer, out, langId);
}

uint32_t CTeach_CustomRus::BuildCandidateArticle(const tagClsAltTriple* selection,
                                                 _VELT_Article* article, uint32_t* pass) {
    return BuildCyrillicCandidate(selection, article, pass, kRussianShortForms,
                                  static_cast<int>(std::size(kRussianShortForms)));
}

uint32_t CTeach_CustomRus::ApplyWordStem(_VELT_Article* article,
                                         const tagTeachWordAnalysis* analysis, uint16_t cut,
                                         uint32_t* exact) {
    if (!article || !analysis || !morphology_) return 0;
    const int16_t group = morphology_->FindGroup(TeachClassAt(*article, 0));
    if (group == kRussianNounGroup && article->classCount > 4) {
        article->classes[4] = static_cast<int16_t>(article->classes[4] & ~3);
        if (article->classes[4] == 0 && article->classCount == 5) article->classCount = 4;
    }
    if ((group == kRussianVerbGroupA || group == kRussianVerbGroupB) &&
        PerfectiveByAnotherPrefix(morphology_, article, analysis->lowerWord))
        return 0;
    if (group == kRussianVerbGroupA || (group == kRussianVerbGroupB && article->classCount > 3)) {
        // Bits 2 to 4 of the fourth class number: how many letters the stem's vowel
        // alternation spans from the end.
        const int n = (TeachClassAt(*article, 3) >> 2) & 7;
        if (n != 0) {
            const int length = static_cast<int>(strnlen(analysis->lowerWord, 63)) - cut;
            const int own = article->wordLength;
            if (length - own + n > 7 || length < own) return 0;
            const size_t common = CommonTail(analysis->lowerWord, static_cast<size_t>(length),
                                             article->word, static_cast<size_t>(own));
            if (static_cast<int>(common) < own - n + 1) return 0;
            if (n == 1) {
                if (article->word[0] == kO) return 0;
                const int b = article->word[1] == kO ? 1 : 0;
                if (own < length && (article->word[0] == kS || article->word[0] == kZ) &&
                    article->word[b + 1] != 0 &&
                    std::strchr(kBeforeVoiceless, article->word[b + 1]))
                    return 0;
            }
            const int shifted = n + length - own;
            article->classes[3] =
                static_cast<int16_t>((article->classes[3] & ~(7 << 2)) | ((shifted & 7) << 2));
            if (article->classes[3] == 0 && article->classCount == 4) article->classCount = 3;
        }
    }
    return ApplyStemAndCase(article, analysis, cut, exact);
}

namespace {

// The aspect a new verb's letters tell: a verb in -нуть may be perfective without a prefix
// (лайкнуть), -ывать and -ивать make an imperfective of a prefixed one; по- and до- begin too
// many unprefixed stems (постить, донатить) and perfectives of new verbs (погуглить) alike to
// tell; a new verb beginning as с- or в- is most often a loan without a prefix (стримить,
// спамить, свайпить), whose right reading the dictionary's prefixed perfectives would outvote.
uint32_t VerbAspectPreference(std::string_view verb, std::string_view ending) {
    constexpr std::string_view kNut = "\xAD\xE3\xE2\xEC";
    constexpr std::string_view kSecondary[] = {"\xEB\xA2\xA0\xE2\xEC", "\xA8\xA2\xA0\xE2\xEC"};
    constexpr std::string_view kUnclear[] = {"\xAF\xAE", "\xA4\xAE"};
    if (ending == kNut) return 0;
    const std::string_view prefix = VerbPrefixOf(verb.data(), verb.size());
    if (prefix.empty()) return kTeachPreferImperfective;
    if (prefix.size() < 2) return kTeachPreferImperfective;
    if (prefix == kUnclear[0] || prefix == kUnclear[1]) return 0;
    for (const std::string_view secondary : kSecondary)
        if (verb.ends_with(secondary)) return 0;
    return kTeachPreferPerfective;
}

} // namespace

uint32_t CTeach_CustomRus::ReadingPreference(const char* word) {
    // In code page 866: the infinitives new verbs take, -ить -ать -нуть (-овать ends as -ать),
    // with or without -ся (not -еть, which nouns such as сеть share), and their pasts; the text
    // forms -ла -ло -ли, -ами -ями, -ов -ев.
    constexpr const char* kInfinitives[] = {"\xA8\xE2\xEC", "\xA0\xE2\xEC", "\xAD\xE3\xE2\xEC"};
    constexpr const char* kTextForms[] = {"\xAB\xA0",     "\xAB\xAE", "\xAB\xA8", "\xA0\xAC\xA8",
                                          "\xEF\xAC\xA8", "\xAE\xA2", "\xA5\xA2"};
    constexpr std::string_view kReflexive = "\xE1\xEF", kReflexiveAfterVowel = "\xE1\xEC";
    constexpr std::string_view kPastAfterStem[] = {"\xAB\xA0", "\xAB\xAE", "\xAB\xA8"};
    constexpr std::string_view kPastReflexive = "\xAB"; // -лся: the -л of the masculine
    constexpr std::string_view kTi = "\xE2\xEC";
    if (!word) return kTeachPreferNone;
    const std::string_view text(word);
    const bool reflexive = text.ends_with(kReflexive) || text.ends_with(kReflexiveAfterVowel);
    const std::string_view verb = reflexive ? text.substr(0, text.size() - 2) : text;
    const auto infinitive = [&](std::string_view form) -> uint32_t {
        for (const std::string_view ending : kInfinitives)
            if (form.size() > ending.size() + 1 && form.ends_with(ending))
                return kTeachPreferVerb | VerbAspectPreference(form, ending);
        return 0;
    };
    if (const uint32_t asInfinitive = infinitive(verb)) return asInfinitive;
    // A past (-ла -ло -ли, -лся -лась -лось -лись) of a verb whose infinitive would end as a new
    // verb's does: the stem with -ть (хейтила: хейтить) tells the verb and its aspect.
    std::string_view stem;
    for (const std::string_view past : kPastAfterStem)
        if (verb.size() > past.size() + 2 && verb.ends_with(past))
            stem = verb.substr(0, verb.size() - past.size());
    if (stem.empty() && reflexive && verb.size() > 3 && verb.ends_with(kPastReflexive))
        stem = verb.substr(0, verb.size() - kPastReflexive.size());
    // The masculine past in -ил of a verb in -ить (стримил): nouns in -ил are few, unlike those
    // in -ал, -ел (сериал, отель), which stay nouns.
    constexpr std::string_view kPastIl = "\xA8\xAB";
    if (stem.empty() && !reflexive && verb.size() > kPastIl.size() + 2 && verb.ends_with(kPastIl))
        stem = verb.substr(0, verb.size() - kPastReflexive.size());
    if (!stem.empty())
        if (const uint32_t asPast = infinitive(std::string(stem) + std::string(kTi))) return asPast;
    for (const std::string_view ending : kTextForms)
        if (text.size() > ending.size() + 2 && text.ends_with(ending)) return kTeachPreferTextForm;
    return kTeachPreferNone;
}

uint32_t CTeach_CustomRus::IsUnlikelyForNewWord(const tagTeachWordItem& item) {
    // A perfective with a gerund in -я, -а (-ясь, -ась), as придя has: a new perfective takes
    // the past gerund in -в.
    constexpr int kPerfectiveGerund = 13;
    constexpr std::string_view kPresentGerunds[] = {"\xEF", "\xA0", "\xEF\xE1\xEC", "\xA0\xE1\xEC"};
    if (!morphology_ || item.article.groupIndex < 0 || item.formCount <= kPerfectiveGerund ||
        !item.forms || !item.forms[kPerfectiveGerund])
        return 0;
    _VELT_Article article = item.article;
    tagArticleInfo info = {};
    if (morphology_->GetArticleInfo(&article, &info) != VELT_OK || info.category != kTeachPosVerb ||
        !(info.flags & kTeachInfoPerfective))
        return 0;
    const std::string_view gerund(item.forms[kPerfectiveGerund]);
    for (const std::string_view ending : kPresentGerunds)
        if (gerund.size() > ending.size() && gerund.ends_with(ending)) return 1;
    return 0;
}

uint32_t CTeach_CustomRus::IsRareFormOfNewWord(const tagTeachWordItem& item, const char* word) {
    constexpr uint32_t kAdjectiveClass = 2, kVerbClass = 3; // as the item's reading gives them
    if (!word || !item.forms) return 0;
    const std::string_view text(word);
    // A new verb in -овать has the suffix -ова-, which gives way to -у- in the present
    // (хайповать, хайпую): a verb whose stem keeps it (уповать, уповаю) teaches хайповаю.
    constexpr std::string_view kOvat = "\xAE\xA2\xA0\xE2\xEC", kOvayu = "\xAE\xA2\xA0\xEE";
    if (item.wordClass == kVerbClass && item.normalForm &&
        std::string_view(item.normalForm).ends_with(kOvat)) {
        for (uint16_t f = 0; f < item.formCount; ++f)
            if (item.forms[f] && std::string_view(item.forms[f]).ends_with(kOvayu)) return 1;
        return 0;
    }
    // A stem without a vowel (стр- of стрить, стрий for стрим): the few such words (брить,
    // ждать) are old, and a new word's stem has its vowel.
    constexpr std::string_view kVowels = "\xA0\xA5\xF1\xA8\xAE\xE3\xEB\xED\xEE\xEF";
    const std::string_view stem(item.article.word,
                                strnlen(item.article.word, sizeof item.article.word - 1));
    if (!stem.empty() && item.formCount > 1 &&
        stem.find_first_of(kVowels) == std::string_view::npos)
        return 1;
    // An adjective's short form: a new adjective is met in its full forms, and a word that ends
    // as one (подкаст, дедлайнов) is far more often a noun's form.
    constexpr int kFullForms = 13, kShortFormsEnd = 17;
    if (item.wordClass != kAdjectiveClass || item.formCount < kShortFormsEnd) return 0;
    bool asShort = false;
    for (int f = 0; f < kShortFormsEnd; ++f) {
        if (!item.forms[f] || text != item.forms[f]) continue;
        if (f < kFullForms) return 0;
        asShort = true;
    }
    return asShort ? 1 : 0;
}

uint32_t CTeach_CustomRus::RankAmongEquals(const tagTeachWordItem& item) {
    // An indeclinable inanimate loan is neuter (кафе, смузи, эмодзи), whatever gender the few
    // analogs that end alike have. The item's noun flags: neuter 0x4, inanimate 0x20, no other
    // forms 0x20000000.
    constexpr uint32_t kNounClass = 0, kNeuterInanimate = 0x24, kInvariable = 0x20000000u;
    return item.wordClass == kNounClass && (item.flagsA & kNeuterInanimate) == kNeuterInanimate &&
                   (item.flagsA & kInvariable)
               ? 1
               : 0;
}

tagVELTErrorCode CTeach_CustomRus::ApplyNounFlags(tagTeachWordItem* item, tagArticleInfo* info) {
    if (!item || !info) return VELT_E_BAD_ARGUMENT;
    if (info->category == kTeachPosVerb && !IsFromDictionary(*item)) {
        if (!morphology_) return VELT_E_NOT_AVAILABLE;
        tagVELT_Forms forms;
        const tagVELTErrorCode listed = morphology_->GetForms(&item->article, &forms);
        if (listed != VELT_OK) return listed;
        // A verb that has the forms of its aspect.
        constexpr int kImperfectiveForm = 15, kPerfectiveForm = 12;
        if (((info->flags & kTeachInfoImperfective) && FormExists(forms, kImperfectiveForm)) ||
            ((info->flags & kTeachInfoPerfective) && FormExists(forms, kPerfectiveForm))) {
            info->flags |= kTeachInfoRussianVerb;
            const tagVELTErrorCode written = morphology_->SetArticleInfo(&item->article, info);
            if (written != VELT_OK) return written;
        }
    }
    return CTeach_ICustom::ApplyNounFlags(item, info);
}

// ---- Spanish ----

CTeach_CustomEsp::CTeach_CustomEsp(CVELT_IUnknown* outer, uint16_t langId, uint16_t termLangId)
    : CTeach_ICustom(outer, Info(langId, termLangId, 421, 0x100000),
                     GetTeachTables(TeachLanguage::Spanish)) {}

tagVELTErrorCode CTeach_CustomEsp::CreateLanguageObject(CVELT_IUnknown* outer, CVELT_Object** out) {
    return CreateObjectEsp(outer, out, langId);
}

// ---- Ukrainian ----

CTeach_CustomUkr::CTeach_CustomUkr(CVELT_IUnknown* outer, uint16_t langId, uint16_t termLangId)
    : CTeach_ICustom(outer, Info(langId, termLangId, 502, 0x180000),
                     GetTeachTables(TeachLanguage::Ukrainian)) {}

tagVELTErrorCode CTeach_CustomUkr::CreateLanguageObject(CVELT_IUnknown* outer, CVELT_Object** out) {
    return CreateObjectUkr(outer, out, langId);
}

uint32_t CTeach_CustomUkr::BuildCandidateArticle(const tagClsAltTriple* selection,
                                                 _VELT_Article* article, uint32_t* pass) {
    return BuildCyrillicCandidate(selection, article, pass, kUkrainianShortForms,
                                  static_cast<int>(std::size(kUkrainianShortForms)));
}

// ---- creators ----

tagVELTErrorCode CreateTeachCustomEng(CVELT_IUnknown* outer, CTeach_ICustom** out, uint16_t langId,
                                      uint16_t termLangId) {
    return CreateRules<CTeach_CustomEng>(outer, out, langId, termLangId);
}
tagVELTErrorCode CreateTeachCustomFra(CVELT_IUnknown* outer, CTeach_ICustom** out, uint16_t langId,
                                      uint16_t termLangId) {
    return CreateRules<CTeach_CustomFra>(outer, out, langId, termLangId);
}
tagVELTErrorCode CreateTeachCustomDeu(CVELT_IUnknown* outer, CTeach_ICustom** out, uint16_t langId,
                                      uint16_t termLangId) {
    return CreateRules<CTeach_CustomDeu>(outer, out, langId, termLangId);
}
tagVELTErrorCode CreateTeachCustomIta(CVELT_IUnknown* outer, CTeach_ICustom** out, uint16_t langId,
                                      uint16_t termLangId) {
    return CreateRules<CTeach_CustomIta>(outer, out, langId, termLangId);
}
tagVELTErrorCode CreateTeachCustomPrt(CVELT_IUnknown* outer, CTeach_ICustom** out, uint16_t langId,
                                      uint16_t termLangId) {
    return CreateRules<CTeach_CustomPrt>(outer, out, langId, termLangId);
}
tagVELTErrorCode CreateTeachCustomRus(CVELT_IUnknown* outer, CTeach_ICustom** out, uint16_t langId,
                                      uint16_t termLangId) {
    return CreateRules<CTeach_CustomRus>(outer, out, langId, termLangId);
}
tagVELTErrorCode CreateTeachCustomEsp(CVELT_IUnknown* outer, CTeach_ICustom** out, uint16_t langId,
                                      uint16_t termLangId) {
    return CreateRules<CTeach_CustomEsp>(outer, out, langId, termLangId);
}
tagVELTErrorCode CreateTeachCustomUkr(CVELT_IUnknown* outer, CTeach_ICustom** out, uint16_t langId,
                                      uint16_t termLangId) {
    return CreateRules<CTeach_CustomUkr>(outer, out, langId, termLangId);
}
