/*
 * Extends the table-driven base matcher with what Russian word forms need beyond their paradigm.
 * GetForms, ExpandVariants, MatchForm and GetArticleInfo call the base first and then correct or
 * extend its result. For prefixed verbs RusPrefixRewriteOf reads the prefix from the article and
 * RebuildPrefixedText applies it to one text at a time. MatchForm normalises the query, lets the
 * base match it or its part before a reflexive suffix, filters or adds records, and turns to
 * MatchByRules only when nothing matched. An article's class numbers steer these steps: the first
 * selects the group, the second the stem alternation row, the fourth and fifth carry packed marks.
 */
#include "morph/lang/morfrus.h"

#include <cstring>

#include "store/charclass/charclass.h"
#include "morph/lang/addinfo.h"
#include "morph/lang/enumwfrus.h"
#include "morph/lang/rusletters.h"
#include "morph/langobject.h"
#include "morph/morf.h"
#include "morph/morfinternal.h"

using velt::morf::ClassCountOf;
using velt::morf::ClassNumber;

// Group records: first class, class count, flags, prefix entry.
const tagMorfGroup kRusPresetGroups[VELT_RUS_PRESET_GROUPS] = {
    {0, 300, 1, 0},  {300, 180, 1, 0}, {480, 20, 0, 0},  {500, 20, 2, 0},
    {520, 20, 0, 0}, {540, 5, 0, 0},   {545, 5, 0, 0},   {550, 30, 0, 0},
    {580, 20, 0, 0}, {600, 200, 0, 0}, {800, 179, 0, 0}, {997, 1, 7, 0},
};
// бвгджзклмнпрстфхцчшщ: the consonants without й.
const char kRusConsonants[] =
    "\xA1\xA2\xA3\xA4\xA6\xA7\xAA\xAB\xAC\xAD\xAF\xE0\xE1\xE2\xE4\xE5\xE6\xE7\xE8\xE9";

namespace {

using namespace velt::rus;

const char kOy[] = "\xAE\xA9";  // ой
const char kOyu[] = "\xAE\xEE"; // ою
const char kEy[] = "\xA5\xA9";  // ей
const char kEyu[] = "\xA5\xEE"; // ею
const char kEe[] = "\xA5\xA5";  // ее

// Imperfective verbs whose joint imperative is its own word.
const char* const kJointImperatives[] = {
    "\xA8\xA4\xA5\xAC\xE2\xA5",         // идемте
    "\xA5\xA4\xA5\xAC\xE2\xA5",         // едемте
    "\xA1\xA5\xA6\xA8\xAC\xE2\xA5",     // бежимте
    "\xAB\xA5\xE2\xA8\xAC\xE2\xA5",     // летимте
    "\xAF\xAB\xEB\xA2\xA5\xAC\xE2\xA5", // плывемте
    "\xAB\xA5\xA7\xA5\xAC\xE2\xA5",     // леземте
    "\xAF\xAE\xAB\xA7\xA5\xAC\xE2\xA5", // полземте
};
// Adjectives with folk short forms; the last two also in -е.
const char* const kFolkAdjectives[] = {
    "\xA1\xA5\xAB\xEB\xA9",                     // белый
    "\xA1\xE3\xA9\xAD\xEB\xA9",                 // буйный
    "\xA4\xAE\xA1\xE0\xEB\xA9",                 // добрый
    "\xAA\xE0\xA0\xE1\xAD\xEB\xA9",             // красный
    "\xE1\xA8\xAD\xA8\xA9",                     // синий
    "\xAE\xA4\xA8\xAD\xA5\xE8\xA5\xAD\xA5\xAA", // одинешенек
    "\xAE\xA4\xA8\xAD\xA5\xE5\xAE\xAD\xA5\xAA", // одинехонек
};
constexpr int kFolkWithE = 5; // index of the first adjective that also has -е

// Feature categories of the Russian feature sets.
const tagFeatureCategory kRusFeatures[VELT_MORF_FEATURE_CATEGORIES] = {
    {2, 0x3}, {3, 0x7}, {2, 0x3}, {6, 0x3F}};

// Forms an accepted reflexive suffix keeps, ascending and ended by 255.
const uint8_t kFormsSja[] = {0, 3, 6, 7, 10, 14, 255};
const uint8_t kFormsSj[] = {11, 12, 13, 255};

// The test for the null character is needed because strchr also finds the terminator of kVowels;
// without it the end of a text would count as a vowel.
bool IsVowel(char c) {
    return c && std::strchr(kVowels, c) != nullptr;
}

// Imperfective verbs that take no reflexive suffix.
bool RefusesReflexive(int16_t c) {
    // Pairs of first and last class, both included; a single class is written twice. So 627 lies
    // in {625, 630} and is refused, while 631 lies in no pair.
    static const int16_t kRanges[][2] = {
        {600, 600}, {603, 603}, {606, 606}, {609, 610}, {619, 619}, {625, 630}, {658, 669},
        {675, 675}, {704, 704}, {708, 717}, {727, 728}, {738, 738}, {760, 763}, {765, 766},
        {769, 771}, {777, 777}, {779, 780}, {785, 787}, {793, 794}, {796, 796},
    };
    for (const auto& range : kRanges)
        if (c >= range[0] && c <= range[1]) return true;
    return false;
}

// The list must end with 255, as the loop has no other bound.
bool InKeys(const uint8_t* keys, int32_t form) {
    for (; *keys != 255; ++keys)
        if (*keys == form) return true;
    return false;
}

// The length is compared first, so a tail longer than the text is refused before the comparison
// could start ahead of the text.
bool EndsWith(const char* text, size_t length, const char* tail) {
    const size_t n = std::strlen(tail);
    return length >= n && std::memcmp(text + length - n, tail, n) == 0;
}

// The letter at a position of a text of the length; no letter past its end.
char LetterAt(const char* text, int32_t length, int32_t at) {
    return at >= 0 && at < length ? text[at] : '\0';
}

} // namespace

// ---- prefix rewriting ----

bool RusPrefixRewriteOf(const _VELT_Article& article, int16_t group, RusPrefixRewrite* rewrite) {
    if (group != VELT_RUS_IMPERFECTIVE && group != VELT_RUS_PERFECTIVE) return false;
    if (ClassCountOf(article) <= 3) return false;
    // The prefix length sits above the two low bits of the fourth class number, of which MatchForm
    // reads bit 0 as the reflexive mark: 13 gives 13 >> 2 = 3. The cast to unsigned keeps a number
    // with its top bit set from becoming a negative length.
    const int32_t p = static_cast<uint16_t>(ClassNumber(article, 4)) >> 2;
    const int32_t length = velt::morf::WordLength(article);
    if (p == 0 || p >= length) return false;
    const char* s = article.word;
    RusPrefixRewrite r = {p, 0, 0, 0};
    r.o1 = (p == 1 && s[0] == kO) ? 1 : 0;
    // Counts the letters between prefix and root in the stored stem that must go before a new
    // joint is written. With p = 3 and о right after the prefix it is 1; with the prefix о it is 2
    // for a stem such as обот, where бо is the joint.
    r.o2 = LetterAt(s, length, p + r.o1) == kO ? r.o1 + 1 : 0;
    // The letter is taken from behind any stored joint, since that is the consonant that meets the
    // prefix once the joint is gone.
    const char next = LetterAt(s, length, p + r.o2);
    const char last = s[p - 1];
    // A one-letter prefix keeps its consonant in every form. The test of next is needed because
    // strchr would find the terminator for a null character.
    if (p > 1 && next && std::strchr(kAlternating, next) && (last == kEs || last == kZe)) r.z = 1;
    *rewrite = r;
    return true;
}

// Cuts the stored joint of o2 letters after the prefix and writes the one this form needs: none
// when the alternation has a vowel, otherwise о, or бо after the prefix о. For отру with p = 1, o1
// = 1 and no vowel it joins о, бо and тру to оботру.
tagVELTErrorCode RebuildPrefixedText(const RusPrefixRewrite& r, const char* alternation,
                                     char* text) {
    bool vowel = false;
    for (const char* a = alternation ? alternation : ""; *a && !vowel; ++a)
        vowel = IsVowel(*a);
    // A null or empty alternation has no vowel, so it gets the joint just as a purely consonantal
    // one does.
    const int32_t o3 = vowel ? 0 : r.o1 + 1;
    const int32_t length = static_cast<int32_t>(strnlen(text, 64));
    if (r.p > length) return VELT_OK;
    // The start of the rest is clamped to the end of the text, so a form that ends within the
    // stored joint gives an empty rest and not a negative length.
    const int32_t from = r.p + r.o2 < length ? r.p + r.o2 : length;
    const int32_t rest = length - from;
    const int32_t total = r.p + o3 + rest;
    // A total of exactly 64 is refused too, as it would leave no room for the terminator.
    if (total >= 64) return VELT_E_TOO_LONG;
    char out[64];
    std::memcpy(out, text, static_cast<size_t>(r.p));
    std::memcpy(out + r.p + o3, text + from, static_cast<size_t>(rest));
    out[total] = '\0';
    if (o3 == 2) out[r.p] = kB;
    if (o3 != 0) out[r.p + r.o1] = kO;
    // The prefix is voiced before the inserted vowel and voiceless right before the root. With p =
    // 3 and no vowel in the alternation, растру becomes разотру, while a form with a vowel there
    // is written with рас.
    if (r.z) out[r.p - 1] = o3 != 0 ? kZe : kEs;
    std::memcpy(text, out, static_cast<size_t>(total) + 1);
    return VELT_OK;
}

// ---- the morphology ----

CVELT_MorfRus::CVELT_MorfRus(CVELT_IUnknown* outer) : CVELT_MorfCyr(outer) {
    std::memcpy(features_, kRusFeatures, sizeof features_);
}

CVELT_MorfRus::~CVELT_MorfRus() {
    ReleaseAndClear(&addInfo_);
}

// The new reference is taken before the old one is released, so setting the object that is already
// held cannot destroy it in between.
void CVELT_MorfRus::SetAddInfo(CVELT_IAddInfo* addInfo) {
    CVELT_IAddInfo* old = addInfo_;
    addInfo_ = AddRefed(addInfo);
    ReleaseAndClear(&old);
}

int16_t CVELT_MorfRus::FindGroupOf(int16_t classNumber, const _VELT_Article* article) {
    if (!article) return -1;
    const int16_t group = FindGroup(classNumber);
    // An adjective with fewer than four class numbers carries no noun mark and stays in its own
    // group.
    if (group == VELT_RUS_ADJECTIVE && ClassCountOf(*article) >= 4 &&
        (ClassNumber(*article, 4) & 3))
        return VELT_RUS_NOUN;
    return group;
}

// Bit n stands for form n. The bits must name the forms that SecondEnding answers for, so a change
// to one of the two needs the same change in the other.
uint64_t CVELT_MorfRus::SecondEndingForms(int32_t entry) const {
    if (entry == VELT_RUS_NOUN || entry == VELT_RUS_QUANTITATIVE) return uint64_t{1} << 4;
    if (entry == VELT_RUS_ADJECTIVE) return uint64_t{1} << 17;
    if (entry == VELT_RUS_PRONOUN_ADJ) return uint64_t{1} << 7;
    return 0;
}

// The whole ending is compared, so a longer one that merely ends in ой gets null, which means no
// second ending. The result points to a constant with static lifetime.
const char* CVELT_MorfRus::SecondEnding(int32_t entry, int32_t, int32_t form, const char* ending,
                                        int32_t) const {
    if ((entry == VELT_RUS_NOUN || entry == VELT_RUS_QUANTITATIVE) && form == 4) {
        if (std::strcmp(ending, kOy) == 0) return kOyu;
        if (std::strcmp(ending, kEy) == 0) return kEyu;
    } else if (entry == VELT_RUS_ADJECTIVE && form == 17 && std::strcmp(ending, kEe) == 0) {
        return kEy;
    } else if (entry == VELT_RUS_PRONOUN_ADJ && form == 7) {
        // The feminine oblique form of a pronoun adjective in -ой/-ей has its instrumental in
        // -ою/-ею as the nouns' form 4 has (которою, каждою); the dictionary has no room for it
        // as a form of its own.
        if (std::strcmp(ending, kOy) == 0) return kOyu;
        if (std::strcmp(ending, kEy) == 0) return kEyu;
    }
    return nullptr;
}

// Each base text is rebuilt with the alternation of its own form, since the joint after the prefix
// can differ between two forms of the same verb.
tagVELTErrorCode CVELT_MorfRus::GetForms(_VELT_Article* article, tagVELT_Forms* forms) {
    tagVELTErrorCode result = CVELT_Morf::GetForms(article, forms);
    if (result != VELT_OK) return result;
    const int16_t group = FindGroup(ClassNumber(*article, 1));
    RusPrefixRewrite rewrite;
    if (!RusPrefixRewriteOf(*article, group, &rewrite)) return VELT_OK;
    const int16_t stemRow = ClassNumber(*article, 2);
    for (int16_t i = 0; i < forms->count && result == VELT_OK; ++i) {
        const char* form = forms->forms[i];
        // A missing form, null or starting with a hyphen, is passed over; rebuilding would write
        // letters into its mark.
        if (!form || form[0] == '-') continue;
        const char* alternation = nullptr;
        if (GetStemAlternation(group, stemRow, i, &alternation) < 0) alternation = nullptr;
        char text[64];
        // Rebuilding can lengthen the text by up to two letters, so it works in a local buffer of
        // the 64 bytes that RebuildPrefixedText expects.
        velt::morf::CopyCut(text, sizeof text, form);
        result = RebuildPrefixedText(rewrite, alternation, text);
        if (result == VELT_OK && !forms->ReplaceForm(i, text)) result = VELT_E_OUT_OF_MEMORY;
    }
    // Forms before the failing one are already rewritten and those after it are not, so the mixed
    // list is not handed out.
    if (result != VELT_OK) forms->Clear();
    return result;
}

tagVELTErrorCode CVELT_MorfRus::ExpandVariants(_VELT_Article* article, _VELT_Article* out,
                                               int32_t* count) {
    const tagVELTErrorCode result = CVELT_Morf::ExpandVariants(article, out, count);
    if (result != VELT_OK) return result;
    RusPrefixRewrite rewrite;
    if (!RusPrefixRewriteOf(*article, FindGroup(ClassNumber(*article, 1)), &rewrite))
        return VELT_OK;
    // The alternation row comes from the source article, while group and form come from the made
    // article, whose third class number serves as the form number.
    const int16_t stemRow = ClassNumber(*article, 2);
    for (int32_t k = 0; k < *count; ++k) {
        _VELT_Article& made = out[k];
        const int16_t group = FindGroup(ClassNumber(made, 1));
        const char* alternation = nullptr;
        if (GetStemAlternation(group, stemRow, ClassNumber(made, 3), &alternation) < 0)
            alternation = nullptr;
        char text[64];
        // RebuildPrefixedText finds the length by the terminator, so it gets the tidy copy's word,
        // cut to where stored length and text agree.
        const _VELT_Article tidy = velt::morf::TidyCopy(made);
        std::memcpy(text, tidy.word, sizeof text);
        const tagVELTErrorCode rebuilt = RebuildPrefixedText(rewrite, alternation, text);
        if (rebuilt != VELT_OK) return rebuilt;
        // The field is cleared first so that no letters of a longer earlier word stay behind the
        // new text.
        std::memset(made.word, 0, sizeof made.word);
        std::memcpy(made.word, text, std::strlen(text));
        made.wordLength = static_cast<uint8_t>(std::strlen(text));
    }
    return VELT_OK;
}

tagVELTErrorCode CVELT_MorfRus::AdjectiveNormalForm(_VELT_Article* article, char* out,
                                                    int32_t size) {
    // GetNormalForm's text, its first form that is not missing, composed one form at a time:
    // the whole list would cost an allocation per form on the check path. An adjective has no
    // prefix rewrite, so its forms are the base forms.
    for (int32_t form = 0;; ++form) {
        // The loop has no bound of its own. It ends at the first text without a leading hyphen or
        // at the first failure, and a bad argument is read as the end of the form numbers.
        const tagVELTErrorCode result = GetFormText(article, form, out, size);
        if (result != VELT_OK) return result == VELT_E_BAD_ARGUMENT ? VELT_E_NOT_AVAILABLE : result;
        if (out[0] != '-') return VELT_OK;
    }
}

// The records must already be in ascending order of form. With forms 2 and 6, a count of 2 and a
// capacity of 4, adding 5 moves 6 up one place, writes 5 at index 1 and raises the count to 3.
tagVELTErrorCode InsertFormItem(tagMatchRecord* records, int32_t capacity, int32_t* count,
                                int32_t form) {
    if (!count || capacity < 0) return VELT_E_BAD_ARGUMENT;
    const int32_t visible = *count < capacity ? *count : capacity;
    // With a count above the capacity the entries that did not fit cannot be searched, so the form
    // is counted without a check for a duplicate.
    if (*count <= capacity) {
        for (int32_t i = 0; i < visible; ++i)
            if (records[i].form == form) return VELT_OK;
    }
    ++*count;
    // Past this test at least one free place lies behind the visible records, which the move below
    // needs.
    if (*count > capacity) return VELT_E_BUFFER_TOO_SMALL;
    int32_t at = 0;
    while (at < visible && records[at].form <= form)
        ++at;
    std::memmove(records + at + 1, records + at,
                 sizeof *records * static_cast<size_t>(visible - at));
    records[at] = {static_cast<int16_t>(form), 0, VELT_RUS_MATCH_EXTRA_FORM};
    return VELT_OK;
}

tagVELTErrorCode CVELT_MorfRus::MatchForm(tagAnalysisItem* item, tagMatchQuery* query,
                                          int32_t start, uint32_t flags, tagMatchRecord* records,
                                          int32_t* count) {
    if (!item || !query || !count) return VELT_E_BAD_ARGUMENT;
    // The count carries the capacity in and is then zeroed, so that the early returns before the
    // base match report no records.
    const int32_t capacity = *count;
    *count = 0;
    if (capacity < 0 || (capacity > 0 && !records)) return VELT_E_BAD_ARGUMENT;
    // These three bits still reach PrepareQueryText but are kept from the group match.
    uint32_t baseFlags = flags & ~(0x1000u | 0x2000u | VELT_MF_CHECK_CASE);
    if (flags & VELT_MF_NEW_ENDINGS) {
        if (start > 0) return VELT_OK;
        baseFlags |= VELT_MF_FIRST_ONLY;
    }
    _VELT_Article& article = item->article;
    const int16_t first = ClassNumber(article, 1);
    if ((flags & VELT_MF_NO_ANALYSIS_518) && first == 518) return VELT_OK;
    if (!CharClass()) return VELT_E_NOT_AVAILABLE;

    PrepareQueryText(query, CharClass(), flags);
    // The base matches the query itself, or the reflexive form's rest in `cut`. A query that
    // normalised to nothing goes as a copy, as the base would prepare it again with its flags.
    tagMatchQuery* work = query;
    tagMatchQuery cut;
    if (!query->normalized[0]) {
        cut = *query;
        work = &cut;
    }
    const int16_t group = FindGroup(first);
    // The row counts from the first class of the group: class 603 in a group that starts at 600
    // has row 3.
    const int32_t row = group >= 0 ? first - groups_[group].firstClass : 0;
    const int32_t stem = velt::morf::WordLength(article);
    const size_t length = strnlen(query->normalized, sizeof query->normalized - 1);

    // A reflexive form: the suffix is cut and the rest matched.
    bool reflexive = false;
    const uint8_t* kept = nullptr;
    // The length test also covers the read at length - 3 below, as a text longer than the stem by
    // more than two letters has at least three.
    if (!(flags & VELT_MF_NO_RULES) && group == VELT_RUS_IMPERFECTIVE &&
        length > static_cast<size_t>(stem) + 2 && !RefusesReflexive(first) &&
        ClassCountOf(article) > 3 && (ClassNumber(article, 4) & 1)) {
        const bool sja = EndsWith(query->normalized, length, kSja);
        const bool sj = EndsWith(query->normalized, length, kSj);
        const bool vowel = IsVowel(query->normalized[length - 3]);
        // The suffix ся must not follow a vowel and сь must: моется has т before ся and passes, as
        // does моюсь with ю before сь. On a mismatch the whole text is matched as it stands.
        if ((sja && !vowel) || (sj && vowel)) {
            reflexive = true;
            kept = sja ? kFormsSja : kFormsSj;
            // Clearing also provides the terminator, since only length - 2 letters are copied. The
            // caller's query stays whole for the text stored in the item later.
            std::memset(&cut, 0, sizeof cut);
            std::memcpy(cut.word, query->normalized, length - 2);
            std::memcpy(cut.normalized, query->normalized, length - 2);
            work = &cut;
        }
    }

    int32_t n = capacity;
    tagVELTErrorCode answer = MatchFormInGroup(group, item, work, start, baseFlags, records, &n);
    // A full buffer does not end the work here: the noun rule below still has to add its forms to
    // the count.
    if (answer != VELT_OK && answer != VELT_E_BUFFER_TOO_SMALL) {
        *count = n;
        return answer;
    }
    const int32_t visible = n < capacity ? n : capacity;

    if (n >= 1 && group == VELT_RUS_NOUN &&
        !(flags & (VELT_MF_NEW_ENDINGS | VELT_MF_NO_RULES | VELT_MF_FIRST_ONLY))) {
        const int16_t x = ClassNumber(article, 5);
        // The two low bits of the fifth class number allow forms 1 and 5 for a noun whose text
        // matched as form 2. A value of 3 turns the single record 2 into 1, 2, 5. If the first
        // insertion overflows, the second does too, as the count is already past the capacity, so
        // the error is not lost.
        if ((x & 3) && FindKeyEntry(this, records, visible, 2)) {
            if (x & 1) answer = InsertFormItem(records, capacity, &n, 1);
            if (x & 2) answer = InsertFormItem(records, capacity, &n, 5);
        }
    }

    if (reflexive) {
        // The count returned here is the one before filtering, as records beyond the capacity
        // cannot be tested against the kept forms.
        if (answer == VELT_E_BUFFER_TOO_SMALL) {
            *count = n;
            return answer;
        }
        // Filters in place: out never runs ahead of i, so no record is overwritten before it is
        // read.
        int32_t out = 0;
        for (int32_t i = 0; i < n; ++i) {
            if (!InKeys(kept, records[i].form)) continue;
            records[out] = records[i];
            records[out].flags |= VELT_RUS_MATCH_RULE;
            ++out;
        }
        n = out;
        item->readingBits |= VELT_RUS_MATCH_RULE | VELT_RUS_REFLEXIVE;
        // The item shows the whole written form with its suffix, although the match ran on the cut
        // text.
        velt::morf::CopyCut(item->text, sizeof item->text, query->normalized);
        *count = n;
        return answer;
    }

    // A single record from the base match keeps the rules out. A reflexive candidate has already
    // returned above, even when none of its records passed the filter.
    if (answer == VELT_OK && n == 0 && !(flags & VELT_MF_NO_RULES))
        answer = MatchByRules(item, *query, group, row, records, capacity, &n);
    *count = n;
    return answer;
}

// Chooses one form at most: 4 for a verb's joint imperative, 14 or 15 for an adjective's folk
// short form. The item and its article change only after a form was chosen, so a word that fails
// the rules leaves both untouched.
tagVELTErrorCode CVELT_MorfRus::MatchByRules(tagAnalysisItem* item, const tagMatchQuery& query,
                                             int16_t group, int32_t row, tagMatchRecord* records,
                                             int32_t capacity, int32_t* count) {
    _VELT_Article& article = item->article;
    // Only verbs and adjectives have rules here.
    if (group != VELT_RUS_IMPERFECTIVE && group != VELT_RUS_PERFECTIVE &&
        group != VELT_RUS_ADJECTIVE)
        return VELT_OK;
    // The stored word as far as its length and text agree (velt::morf::TidyCopy's word).
    const int32_t stem = velt::morf::WordLength(article);
    const char* text = query.normalized;
    const int32_t length = static_cast<int32_t>(strnlen(text, sizeof query.normalized - 1));
    if (length < stem || std::memcmp(text, article.word, static_cast<size_t>(stem)) != 0)
        return VELT_OK;
    const char* after = text + stem;
    const int16_t stemRow = ClassNumber(article, 2);
    const int16_t baseForm = ClassNumber(article, 3);

    int32_t chosen = -1;
    uint32_t entryFlags = VELT_RUS_MATCH_RULE;
    uint32_t mask = VELT_RUS_MATCH_RULE;
    if (group == VELT_RUS_IMPERFECTIVE || group == VELT_RUS_PERFECTIVE) {
        const char* ending = nullptr;
        const int32_t e = CVELT_Morf::GetEnding(group, row, 4, &ending, nullptr);
        // The stems are compared only for a word of the imperative's length.
        const auto sameStem = [&] {
            const tagMorfAlternationRow stems = AlternationRow(group, stemRow);
            const char* own = nullptr;
            const char* fourth = nullptr;
            const int32_t ownLength = stems.Alternation(baseForm, &own);
            const int32_t fourthLength = stems.Alternation(4, &fourth);
            return ownLength >= 0 && ownLength == fourthLength &&
                   std::memcmp(own, fourth, static_cast<size_t>(ownLength)) == 0;
        };
        // The word must be two letters longer than form 4. The stored stem carries the alternation
        // of its base form, so stem plus ending spells form 4 only if both forms share that
        // alternation.
        if (e >= 0 && ending && !velt::morf::IsMissing(ending, e) && length == stem + e + 2 &&
            sameStem()) {
            bool joint = false;
            if (group == VELT_RUS_IMPERFECTIVE) {
                for (const char* word : kJointImperatives)
                    joint = joint || std::strcmp(text, word) == 0;
            } else {
                // In a reflexive perfective verb те goes in before the suffix, and ся turns into
                // сь. With the ending емся, e is 4 and p is 2, so the rest must read ем, те, сь,
                // as in вернемтесь. Without с in the ending p equals e, and те closes the word.
                const char* s = static_cast<const char*>(std::memchr(ending, kEs, e));
                const int32_t p = s ? static_cast<int32_t>(s - ending) : e;
                joint = std::memcmp(after, ending, static_cast<size_t>(p)) == 0 &&
                        after[p] == kTe && after[p + 1] == kE &&
                        (p >= e || (after[p + 2] == kEs && after[p + 3] == kSoft));
            }
            if (joint) {
                chosen = 4;
                mask |= VELT_RUS_JOINT_IMPERATIVE;
            }
        }
    } else if (group == VELT_RUS_ADJECTIVE && length == stem + 1) {
        const char c = after[0];
        const auto endingOf = [&](int32_t form, const char** out) {
            return CVELT_Morf::GetEnding(group, row, form, out, nullptr);
        };
        const char* e14 = nullptr;
        const char* e15 = nullptr;
        const int32_t l14 = endingOf(14, &e14);
        const int32_t l15 = endingOf(15, &e15);
        const bool has14 = l14 >= 0 && e14 && !velt::morf::IsMissing(e14, l14);
        const bool has15 = l15 >= 0 && e15 && !velt::morf::IsMissing(e15, l15);
        // An empty ending has no last letter; the null character then equals none of the vowels
        // tested below.
        const char last14 = has14 && l14 > 0 ? e14[l14 - 1] : '\0';
        const char last15 = has15 && l15 > 0 ? e15[l15 - 1] : '\0';
        int32_t f = -1;
        if (c == kE) {
            if (has14 && l14 == 1) f = 14;
        } else if (c == kU || c == kYu) {
            // The letter у goes with hard endings and ю with soft ones: ю is refused when form 14
            // ends in а, and у when it ends in я. Form 15 is tested the same way with о and е.
            // When both forms qualify, 14 is taken.
            const bool counts14 =
                has14 && !(c == kYu && last14 == kA) && !(c == kU && last14 == kYa);
            const bool counts15 =
                has15 && !(c == kYu && last15 == kO) && !(c == kU && last15 == kE);
            f = counts14 ? 14 : counts15 ? 15 : -1;
        }
        // The stored stem fits the chosen form only if that form uses the same alternation as the
        // base form.
        if (f >= 0 && GetStemAlternationIndex(group, stemRow, f) ==
                          GetStemAlternationIndex(group, stemRow, baseForm)) {
            char normal[64] = {};
            // The lookup gets a copy, so nothing it may write reaches the article in the item.
            _VELT_Article copy = article;
            if (AdjectiveNormalForm(&copy, normal, sizeof normal) == VELT_OK) {
                // For е the search starts at index 5 and admits only the last two adjectives; for
                // у and ю it runs over the whole list.
                const int limit = c == kE ? kFolkWithE : 0;
                for (int i = limit;
                     i < static_cast<int>(sizeof kFolkAdjectives / sizeof *kFolkAdjectives); ++i)
                    if (std::strcmp(normal, kFolkAdjectives[i]) == 0) chosen = f;
            }
            if (chosen >= 0) {
                // A form in ю has no mark of its own and carries VELT_RUS_MATCH_RULE alone.
                const uint32_t folk = c == kE ? VELT_RUS_FOLK_E : c == kU ? VELT_RUS_FOLK_U : 0;
                entryFlags |= folk;
                mask |= folk;
            }
        }
    }
    if (chosen < 0) return VELT_OK;

    article.formNumber = static_cast<int16_t>(chosen);
    velt::morf::CopyCut(item->text, sizeof item->text, text);
    item->readingBits |= mask;
    tagVELTErrorCode answer = VELT_OK;
    // A record that does not fit is still counted, and the item already names the chosen form by
    // then.
    if (*count < capacity)
        records[*count] = {static_cast<int16_t>(chosen), 0, entryFlags};
    else
        answer = VELT_E_BUFFER_TOO_SMALL;
    ++*count;
    return answer;
}

// ---- article information ----

namespace {

// Whether form f of the article exists (its group index is set).
bool HasForm(CVELT_Morf* morf, const _VELT_Article& article, int32_t f, char* text = nullptr) {
    // A buffer passed as text must hold 64 bytes, as the size of the local one is given in either
    // case.
    char scratch[64];
    char* out = text ? text : scratch;
    return morf->BuildForm(&article, f, out, sizeof scratch) == 1 && out[0] != '-';
}

bool HasAnyForm(CVELT_Morf* morf, const _VELT_Article& article, int32_t from, int32_t to) {
    for (int32_t f = from; f <= to; ++f)
        if (HasForm(morf, article, f)) return true;
    return false;
}

} // namespace

// Nouns and adjectives have their forms built and tested, numerals get number and gender from the
// class number alone, and the invariable groups replace the whole record that the base filled in.
tagVELTErrorCode CVELT_MorfRus::GetArticleInfo(_VELT_Article* article, tagArticleInfo* info) {
    const tagVELTErrorCode base = CVELT_MorfCyr::GetArticleInfo(article, info);
    if (base != VELT_OK) return base;
    const int16_t group = article->groupIndex;
    const int16_t first = ClassNumber(*article, 1);
    const int16_t fourth = ClassNumber(*article, 4);
    switch (group) {
    case VELT_RUS_NOUN: {
        info->flags = (info->flags & ~VELT_AI_ANIMACY) | VELT_AI_ANIMACY;
        // Plural nominative, genitive and accusative. Without form 9, a masculine or neuter noun
        // is judged by the singular forms 0, 1 and 3 instead; a feminine one is not, as its
        // singular accusative does not show animacy.
        int32_t forms[3] = {6, 7, 9};
        if (!HasForm(this, *article, 9) && (info->flags & (VELT_AI_MASCULINE | VELT_AI_NEUTER)))
            forms[0] = 0, forms[1] = 1, forms[2] = 3;
        char text[3][64];
        const bool has[3] = {HasForm(this, *article, forms[0], text[0]),
                             HasForm(this, *article, forms[1], text[1]),
                             HasForm(this, *article, forms[2], text[2])};
        // With столы, столов and столы the accusative differs from the genitive, so animate is
        // cleared, and it equals the nominative, so inanimate stays.
        if (has[2]) {
            // An accusative like the genitive is animate, like the nominative inanimate.
            if (!has[1] || std::strcmp(text[2], text[1]) != 0) info->flags &= ~VELT_AI_ANIMATE;
            if (!has[0] || std::strcmp(text[2], text[0]) != 0) info->flags &= ~VELT_AI_INANIMATE;
        }
        const uint32_t animacy = info->flags & VELT_AI_ANIMACY;
        // Bit 2 of the fifth class number makes a noun animate whatever its forms say. Otherwise
        // the question is open when both marks are left, as without an accusative, or when neither
        // is.
        if (ClassNumber(*article, 5) & 4) {
            info->flags = (info->flags & ~VELT_AI_ANIMACY) | VELT_AI_ANIMATE;
        } else if (animacy == 0 || animacy == VELT_AI_ANIMACY) {
            info->flags = (info->flags & ~VELT_AI_ANIMACY) | VELT_AI_INANIMATE;
            info->further |= VELT_AIF_DEFAULT_ANIMACY;
        }
        if (HasAnyForm(this, *article, 0, 5)) info->flags |= VELT_AI_SINGULAR;
        if (HasAnyForm(this, *article, 6, 11)) info->flags |= VELT_AI_PLURAL;
        break;
    }
    case VELT_RUS_ADJECTIVE: {
        if (HasForm(this, *article, 0)) info->flags |= VELT_AI_MASCULINE;
        if (HasForm(this, *article, 1)) info->flags |= VELT_AI_NEUTER;
        if (HasForm(this, *article, 6)) info->flags |= VELT_AI_FEMININE;
        // A plain adjective gets its kind and no number; one used as a noun goes on to the numbers
        // below.
        if (info->category == VELT_POS_ADJECTIVE) {
            info->flags |= HasForm(this, *article, 17) ? VELT_AI_QUALITATIVE : VELT_AI_RELATIVE;
            break;
        }
        (void)fourth; // the base read the noun use from it
        if (HasAnyForm(this, *article, 0, 8)) info->flags |= VELT_AI_SINGULAR;
        if (HasAnyForm(this, *article, 9, 12)) info->flags |= VELT_AI_PLURAL;
        break;
    }
    case 3:
        *info = {VELT_POS_INTERJECTION, 0, 0, 0};
        break;
    case 4:
    case 6:
    case 10:
        *info = {VELT_POS_ADVERB, 0, 0, 0};
        // Classes up to 507 get the first mark, 508 and 509 the second, and higher ones none.
        if (first <= 507)
            info->flags = VELT_AI_ADVERB_A;
        else if (first <= 509)
            info->flags = VELT_AI_ADVERB_B;
        break;
    case 5:
    case 7:
        *info = {VELT_POS_INVARIABLE, 0, 0, 0};
        break;
    case 8:
        *info = {VELT_POS_CONJUNCTION, 0, 0, 0};
        break;
    case 9:
        *info = {VELT_POS_PARTICLE, 0, 0, 0};
        break;
    case VELT_RUS_QUANTITATIVE: {
        // The marks depend on fixed class numbers: 552 gives singular and neuter, 556 plural and
        // feminine. A class not named below keeps all three genders.
        info->flags |= (first >= 550 && first <= 553) ? VELT_AI_SINGULAR : VELT_AI_PLURAL;
        uint32_t genders = VELT_AI_MASCULINE | VELT_AI_FEMININE | VELT_AI_NEUTER;
        if (first == 550 || first == 551)
            genders = VELT_AI_MASCULINE;
        else if (first == 552)
            genders = VELT_AI_NEUTER;
        else if (first == 553 || first == 556 || first == 557 || first == 573)
            genders = VELT_AI_FEMININE;
        info->flags |= genders;
        break;
    }
    case VELT_RUS_COLLECTIVE: {
        info->flags |= VELT_AI_PLURAL;
        uint32_t genders = VELT_AI_MASCULINE | VELT_AI_FEMININE | VELT_AI_NEUTER;
        if (first == 580 || first == 581)
            genders = VELT_AI_MASCULINE | VELT_AI_NEUTER;
        else if (first == 582 || first == 583)
            genders = VELT_AI_FEMININE;
        info->flags |= genders;
        break;
    }
    default:
        break;
    }
    return VELT_OK;
}

tagVELTErrorCode CVELT_MorfRus::EnumForms(const char* word, uint32_t flags, CVELT_IEnum** out) {
    if (out) *out = nullptr;
    const tagVELTErrorCode made = CreateEnumWFRus(nullptr, out, CharClass(), word, flags,
                                                  kRusJoints, kRusPrefixes, kRusParticles);
    if (made != VELT_OK) return made;
    // The old reference goes only after the enumerator was made, so a failed call leaves the held
    // information in place.
    ReleaseAndClear(&addInfo_);
    // None when the language object has no additional information, which is no failure.
    addInfo_ = AddInfoOf(this);
    return VELT_OK;
}

tagVELTErrorCode CVELT_MorfRus::MakeArticleForWord(const char* word, _VELT_Article* out) {
    if (!word || !out) return VELT_E_BAD_ARGUMENT;
    if (!CharClass()) return VELT_E_NOT_AVAILABLE;
    char lower[64] = {};
    velt::morf::CopyCut(lower, sizeof lower, word);
    tagCasePattern pattern = {};
    // The case pattern must be read before the empty one is applied, as that step removes the
    // capitals it describes.
    tagVELTErrorCode result = CharClass()->GetCasePattern(lower, &pattern);
    if (result != VELT_OK) return result;
    const tagCasePattern none = {};
    result = CharClass()->ApplyCasePattern(lower, &none);
    if (result != VELT_OK) return result;

    const int32_t length = static_cast<int32_t>(std::strlen(lower));
    std::memset(out->word, 0, sizeof out->word);
    std::memcpy(out->word, lower, static_cast<size_t>(length));
    out->wordLength = static_cast<uint8_t>(length);
    out->classes[0] = VELT_RUS_UNKNOWN_CLASS;
    out->classes[1] = 0;
    out->classes[2] = 0;
    // Starts with the bit that GetArticleInfo reads as animate for a noun; the case kind is added
    // above it in steps of 8.
    int32_t fifth = 4;
    int32_t count = 5;
    // A pattern of kind 2 that ends before the word does goes to the bitmap instead, where the
    // letters past its end stay unmarked.
    const bool covers = pattern.kind == 2 && pattern.length >= length;
    if (pattern.kind == 1) {
        fifth += 8;
    } else if (covers) {
        fifth += 16;
    } else if (pattern.kind == 2 || pattern.kind == 3) {
        fifth += 24;
        for (int32_t i = 5; i < VELT_ARTICLE_MAX_CLASSES; ++i)
            out->classes[i] = 0;
        // One class number holds eight letters, so a word of ten takes two more and raises the
        // count to 7.
        count += (length + 7) / 8;
        if (count > VELT_ARTICLE_MAX_CLASSES) count = VELT_ARTICLE_MAX_CLASSES;
        const int32_t letters = pattern.length < 64 ? pattern.length : 64;
        int32_t l = 0;
        for (int32_t i = 0; i < length; ++i) {
            // Hyphens and apostrophes use up no bit, so l counts letters while i counts positions.
            // In Нью-Йорк the second capital stands at i = 4 but l = 3; bits 0 and 3 give 9 in the
            // sixth class number.
            if (lower[i] == '-' || lower[i] == '\'') continue;
            const int32_t index = 5 + l / 8;
            if (index >= count) break;
            if (i < letters && (pattern.kind == 2 || (pattern.classes[i] & 3) == 2))
                out->classes[index] = static_cast<int16_t>(out->classes[index] | 1 << (l % 8));
            ++l;
        }
    }
    out->classes[4] = static_cast<int16_t>(fifth);
    // Zero numbers at the end are dropped. The fifth is at least 4, so the count never falls below
    // five.
    while (count > 3 && out->classes[count - 1] == 0)
        --count;
    out->classCount = static_cast<int16_t>(count);
    return VELT_OK;
}

// ---- factory ----

CVELT_FactoryMorfRus::CVELT_FactoryMorfRus(CVELT_IUnknown* outer, CVELT_IUnknown* source)
    : CVELT_FactoryMorf(outer, source) {
    // A record gives the first class and a count, so {800, 179} ends at 978, and classes 979 to
    // 996 belong to no preset group.
    PresetGroups(kRusPresetGroups, VELT_RUS_PRESET_GROUPS);
    PresetLetterSet(kRusConsonants);
}

CVELT_IUnknown* CVELT_FactoryMorfRus::CreateObject(CVELT_IUnknown* outer, uint64_t kind) {
    return NewObjectOfKind<CVELT_MorfRus, CVELT_IMorf>(outer, kind, VELT_CID_MORF);
}
