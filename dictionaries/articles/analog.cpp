/*
 * Given a source word found in some inflected form and a target word to take its place, this code
 * works out which forms of the target correspond and hands back their codes or texts. CVELT_Analog
 * sets up a MatchRun, whose Dispatch picks a matcher by the source's word class; the matcher turns
 * source codes into target codes, tests them against the morphology and emits texts into results_.
 * Without a morphology from Attach the lookups answer VELT_E_NOT_AVAILABLE. GetAnalogousForms may
 * take two calls: one with too little room leaves its texts in results_, and a repeat for the same
 * words collects them.
 */
#include "dictionaries/articles/analog.h"

#include <cstring>

#include "store/charclass/charclass.h"
#include "morph/langobject.h"

namespace {

// Size of each form text buffer here, terminator included. Exists and Emit write a zero into the
// last byte themselves, so a text that fills the buffer still ends.
constexpr int32_t kTextRoom = 64;
constexpr int32_t kDerivedRoom = 6;
constexpr int32_t kVariantRoom = 20;

// Word classes (the first value of an article's information) the matchers tell apart.
constexpr int32_t kNoun = 0;
constexpr int32_t kAdjective = 1;
constexpr int32_t kVerb = 2;
constexpr int32_t kPronoun = 4;
constexpr int32_t kNumeral = 5;

// Bits of an article's information flags, read beside the word class. The lower bits 0x70 and 0xC
// have no names here: MapFormsByFeatures masks them out itself and compares them with m1 and m2 of
// the form rows.
constexpr uint32_t kSubstantive = 0x80;
constexpr uint32_t kPerfective = 0x100;
constexpr uint32_t kImperfective = 0x200;
constexpr uint32_t kPlural = 0x800;
constexpr uint32_t kPersonal = 0x4000;
constexpr uint32_t kPronominal = 0x8000;
constexpr uint32_t kQuantitative = 0x10000;
constexpr uint32_t kOrdinal = 0x20000;
constexpr uint32_t kCollective = 0x40000;

// The classes without forms of their own: they answer their form 0.
bool IsInvariableClass(int32_t wordClass) {
    return wordClass == 3 || wordClass == 6 || wordClass == 7 ||
           (wordClass >= 9 && wordClass <= 13);
}

// Ties a form code of words declined as adjectives (x) to a noun form code (y). The masks m1 and
// m2 say for which feature bits the tie holds: m1 is compared with the 0x70 bits, m2 with the 0xC
// bits. Neither column is unique, so one code can lead to several in both directions: x 7 has y 1,
// 2, 4 and 5, while y 3 has x 0, 1, 2 and 8.
struct FormRow {
    int16_t x, y;
    uint32_t m1, m2;
};
constexpr FormRow kFormRows[] = {
    {0, 0, 16, 12},   {0, 3, 16, 8},     {1, 0, 64, 12},   {1, 3, 64, 8},     {2, 1, 80, 12},
    {2, 3, 80, 4},    {3, 2, 80, 12},    {4, 4, 80, 12},   {5, 5, 80, 12},    {6, 0, 32, 12},
    {7, 1, 32, 12},   {7, 2, 32, 12},    {7, 4, 32, 12},   {7, 5, 32, 12},    {8, 3, 32, 12},
    {9, 6, 112, 12},  {9, 9, 112, 8},    {10, 7, 112, 12}, {10, 11, 112, 12}, {10, 9, 112, 4},
    {11, 8, 112, 12}, {12, 10, 112, 12},
};

// Row a is the first group and bit 31 - b the second, so column 0 is the highest bit. Row 0 begins
// with 0x9, binary 1001: group 0 goes with groups 0 and 3 but not with 1 or 2. Columns end at 20,
// which is bit 11, and GroupAllows refuses numbers outside 0 to 20 before it indexes.
constexpr uint32_t kGroupMasks[21] = {
    0x9FEB2000, 0x5FF43800, 0x3FE02000, 0x1FE02000, 0x1FE02000, 0x1FE02000, 0x1FE02000,
    0x1FE02000, 0x1FE02000, 0x1FE02000, 0x1FE02000, 0x5FF43800, 0x9FEB2000, 0x5FF43800,
    0x9FEB2000, 0x9FEB2000, 0x1FE0E000, 0x1FE0E000, 0x1FE02000, 0x5FF43800, 0x5FF43800,
};

// Verb alternatives: the target mark (16 imperfective, 17 perfective only), the form and the
// candidates tried in order (-1 ends a list).
struct Alternative {
    int32_t mark, form;
    int16_t candidates[3];
};
constexpr Alternative kAlternatives[] = {
    {16, 9, {9, 16, 17}},   {16, 16, {16, 17, 9}},  {16, 17, {17, 16, 9}},
    {17, 13, {13, 14, -1}}, {17, 14, {14, 13, -1}},
};

// An article without classes answers class 0 rather than an unset entry of the array.
int16_t FirstClass(const _VELT_Article& article) {
    return article.classCount >= 1 ? article.classes[0] : int16_t{0};
}

// One run of the matchers over a source and a target: the chosen codes, kept apart from the
// source codes, and the texts they emit.
class MatchRun {
public:
    // The pointers are borrowed and must outlive the run; results may be null when no texts are
    // wanted. One object serves one Dispatch, since several matchers append to chosen without
    // clearing it first.
    MatchRun(CVELT_IMorf* morf, CVELT_IChar* chars, CSzArray* results, tagAnalysisItem* source,
             tagAnalysisItem* target, const tagMatchRecord* codes, int32_t n, int32_t max)
        : morf_(morf), chars_(chars), results_(results), source_(source), target_(target),
          codes_(codes), n_(n), max_(max) {}

    tagVELTErrorCode Dispatch(const tagArticleInfo& si);

    tagMatchRecord chosen[kAnalogCodeRoom] = {};
    int32_t chosenCount = 0;
    // Set when the count out is the number of texts in the result list, not of chosen codes.
    bool countIsTexts = false;

private:
    // Clears the answer before asking, so no stale flags survive a failed call, and passes a copy
    // because the morphology takes a pointer it could write through.
    tagVELTErrorCode Info(const tagAnalysisItem* item, tagArticleInfo* out) {
        *out = {};
        _VELT_Article article = item->article;
        return morf_->GetArticleInfo(&article, out);
    }
    // Tells whether the article has a form by asking for its text: a failed call or a text
    // beginning with '-' means there is none. When text is given it must hold kTextRoom bytes, as
    // the whole buffer is copied and not just the string. The text is still in the internal
    // encoding, which Emit converts.
    bool Exists(const _VELT_Article& article, int32_t form, char* text = nullptr) {
        char buffer[kTextRoom] = {};
        _VELT_Article copy = article;
        if (morf_->GetFormText(&copy, form, buffer, kTextRoom) != VELT_OK) return false;
        buffer[kTextRoom - 1] = 0;
        if (buffer[0] == '-') return false;
        if (text) std::memcpy(text, buffer, kTextRoom);
        return true;
    }
    bool ExistsInTarget(int32_t form) { return Exists(target_->article, form); }
    // Codes beyond kAnalogCodeRoom are dropped without an error, which keeps the write inside
    // chosen whatever limit the calling loop uses. Equal codes are not merged.
    void Add(int32_t form, uint16_t second = 0, uint32_t flags = 0) {
        if (chosenCount >= kAnalogCodeRoom) return;
        chosen[chosenCount++] = {static_cast<int16_t>(form), second, flags};
    }
    // For pairs of words that number their forms alike, so no mapping is needed. Alignment and
    // flags come along with the form. The target is not asked whether it has these forms: a code
    // it lacks stays in chosen, and Emit merely produces no text for it.
    void KeepSourceCodes() {
        chosenCount = 0;
        for (int32_t i = 0; i < n_ && chosenCount < kAnalogCodeRoom; ++i)
            chosen[chosenCount++] = codes_[i];
    }
    tagVELTErrorCode Emit(const _VELT_Article& article);
    tagVELTErrorCode Emit() { return Emit(target_->article); }
    // A word without forms of its own has just form 0, so whatever the source codes were, the
    // answer is that single code.
    tagVELTErrorCode Invariable() {
        chosenCount = 0;
        Add(0);
        return Emit();
    }

    tagVELTErrorCode MatchAllForms();
    tagVELTErrorCode MatchFormsOfClass4();
    tagVELTErrorCode MatchFormsOfClass5();
    tagVELTErrorCode SelectMatchingForm(bool emit);
    tagVELTErrorCode MatchFullForms();
    tagVELTErrorCode MatchFormsOfClass2();
    tagVELTErrorCode MatchFormsOfClass1();
    tagVELTErrorCode MatchFormsOfMarkedClass1();
    tagVELTErrorCode MatchFormsOfClass0();

    CVELT_IMorf* morf_;
    CVELT_IChar* chars_;
    CSzArray* results_; // none while no strings are wanted
    tagAnalysisItem* source_;
    tagAnalysisItem* target_;
    const tagMatchRecord* codes_;
    int32_t n_;
    // The caller's limit on codes. The loops that test or map forms check it; KeepSourceCodes is
    // bounded by n_ and the array instead.
    int32_t max_;
};

// Appends one text for each chosen code the article has, in the order of chosen, so the number of
// texts can be lower than chosenCount. The article is a parameter because MatchFormsOfMarkedClass1
// takes forms from an article derived from the target, not from the target itself. With no result
// list this succeeds at once and the codes alone are the answer.
tagVELTErrorCode MatchRun::Emit(const _VELT_Article& article) {
    if (!results_) return VELT_OK;
    for (int32_t i = 0; i < chosenCount; ++i) {
        char internal[kTextRoom];
        if (!Exists(article, chosen[i].form, internal)) continue;
        char external[kTextRoom] = {};
        chars_->FromInternalText(internal, external, kTextRoom);
        external[kTextRoom - 1] = 0;
        if (results_->Add(external) < 0) return VELT_E_OUT_OF_MEMORY;
    }
    return VELT_OK;
}

// The source's class picks the matcher, and the matcher then looks at the target's class. An
// adjective source marked kAnalogDerivedItem came from a verb through GetAnalogousForms and needs
// its own matcher, because the kind of derivation in parent must agree too. A class that is not
// handled gives VELT_OK with nothing chosen.
tagVELTErrorCode MatchRun::Dispatch(const tagArticleInfo& si) {
    switch (si.category) {
    case 0:
        return MatchFormsOfClass0();
    case 1:
        return (source_->flags & kAnalogDerivedItem) ? MatchFormsOfMarkedClass1()
                                                     : MatchFormsOfClass1();
    case 2:
        return MatchFormsOfClass2();
    case 4:
        return MatchFormsOfClass4();
    case 5:
        return MatchFormsOfClass5();
    default:
        return IsInvariableClass(si.category) ? MatchAllForms() : VELT_OK;
    }
}

// The source has no inflection to copy, so there is nothing to choose by: the forms the target has
// are offered from code 0 up, as far as its group's form count and the limit allow. The source
// codes play no part.
tagVELTErrorCode MatchRun::MatchAllForms() {
    tagArticleInfo ti;
    if (const tagVELTErrorCode r = Info(target_, &ti); r != VELT_OK) return r;
    const int16_t group = morf_->FindGroup(FirstClass(target_->article));
    const int16_t forms = morf_->GetFormCount(group);
    for (int32_t f = 0; f < forms && chosenCount <= max_; ++f)
        if (ExistsInTarget(f)) Add(f);
    return Emit();
}

// Pronoun source. The target's flags pick the way: personal ones go through the noun-like
// matching, pronominal ones and words declined as adjectives take the source codes unchanged. The
// error at the end reaches no caller of the component, as BuildInto turns it into an empty answer.
tagVELTErrorCode MatchRun::MatchFormsOfClass4() {
    tagArticleInfo ti;
    if (const tagVELTErrorCode r = Info(target_, &ti); r != VELT_OK) return r;
    if (ti.flags & kPersonal) return MatchFullForms();
    if (ti.flags & kPronominal) return SelectMatchingForm(true);
    // A pronoun declined as an adjective (этот, другой) gives an adjective or an ordinal its
    // own form codes (эта: данная, другую: вторую), as one adjective gives another; else its
    // synonyms stayed in base form.
    tagArticleInfo si;
    if (const tagVELTErrorCode r = Info(source_, &si); r != VELT_OK) return r;
    const bool declinedAlike =
        ti.category == kAdjective || (ti.category == kNumeral && (ti.flags & kOrdinal));
    if (declinedAlike && (si.flags & kPronominal)) return SelectMatchingForm(true);
    return VELT_E_BAD_ARGUMENT;
}

tagVELTErrorCode MatchRun::MatchFormsOfClass5() {
    tagArticleInfo ti;
    if (const tagVELTErrorCode r = Info(target_, &ti); r != VELT_OK) return r;
    if (ti.flags & (kQuantitative | kCollective)) return MatchFullForms();
    // An ordinal target yields its forms as a pronominal one does: choosing them without
    // emitting would give no text at all.
    if (ti.flags & kOrdinal) return SelectMatchingForm(true);
    return VELT_E_BAD_ARGUMENT;
}

// Adjectives, pronominal pronouns and ordinals share their form numbers, so the source codes serve
// as they are. A target of these classes without the needed flag, or a derived adjective, gets
// nothing. With emit false the codes are chosen but no texts are made; an invariable target emits
// in either case.
tagVELTErrorCode MatchRun::SelectMatchingForm(bool emit) {
    tagArticleInfo ti;
    if (const tagVELTErrorCode r = Info(target_, &ti); r != VELT_OK) return r;
    switch (ti.category) {
    case kAdjective:
    case kPronoun:
    case kNumeral:
        if ((ti.category == kPronoun && !(ti.flags & kPronominal)) ||
            (ti.category == kNumeral && !(ti.flags & kOrdinal)) ||
            (ti.category == kAdjective && (target_->flags & kAnalogDerivedItem)))
            return VELT_OK;
        KeepSourceCodes();
        return emit ? Emit() : VELT_OK;
    default:
        return IsInvariableClass(ti.category) ? Invariable() : VELT_OK;
    }
}

// For sources that decline like nouns, namely personal pronouns and quantity words. Noun codes run
// 0 to 5 in one number and 6 to 11 in the other, while such a source may use 0 to 5 for both and
// show its number by kPlural alone.
tagVELTErrorCode MatchRun::MatchFullForms() {
    tagArticleInfo ti;
    if (const tagVELTErrorCode r = Info(target_, &ti); r != VELT_OK) return r;
    if (ti.category == kNoun) {
        tagArticleInfo si;
        if (const tagVELTErrorCode r = Info(source_, &si); r != VELT_OK) return r;
        // Moves the code into the plural half of the noun numbering: a plural source with code 2
        // asks the noun for form 8, and for form 2 when 8 is missing.
        const int32_t offset = (si.flags & kPlural) ? 6 : 0;
        // A noun declined as an adjective uses the x numbering, so the noun code is translated
        // through the form rows. A plural source with code 1 looks up key 7 and gets form 10. If
        // the shifted key fits no row, the plain code is tried.
        if (ti.flags & kSubstantive) {
            for (int32_t i = 0; i < n_; ++i) {
                int16_t listed[kAnalogCodeRoom];
                int32_t count = analog::MapFormsByFeatures(codes_[i].form + offset, si, ti, listed,
                                                           kAnalogCodeRoom);
                if (count == 0)
                    count =
                        analog::MapFormsByFeatures(codes_[i].form, si, ti, listed, kAnalogCodeRoom);
                for (int32_t k = 0; k < count && chosenCount <= max_; ++k)
                    if (ExistsInTarget(listed[k])) Add(listed[k]);
            }
            return Emit();
        }
        for (int32_t i = 0; i < n_ && chosenCount < max_; ++i) {
            const int32_t form = codes_[i].form;
            if (ExistsInTarget(form + offset))
                Add(form + offset);
            else if (offset != 0 && ExistsInTarget(form))
                Add(form);
        }
        // Nothing matched, so the plural half is tried even for a source not marked plural. This
        // finds the forms of a noun that lacks the other half.
        if (chosenCount == 0) {
            for (int32_t i = 0; i < n_ && chosenCount < max_; ++i)
                if (ExistsInTarget(codes_[i].form + 6)) Add(codes_[i].form + 6);
        }
        return Emit();
    }
    if (IsInvariableClass(ti.category)) return Invariable();
    if (ti.category == kPronoun || ti.category == kNumeral) {
        if ((ti.category == kPronoun && !(ti.flags & kPersonal)) ||
            (ti.category == kNumeral && !(ti.flags & (kQuantitative | kCollective))))
            return VELT_OK;
        KeepSourceCodes();
        return Emit();
    }
    return VELT_OK;
}

// Verb source. If both verbs share an aspect, their codes mean the same and are kept; otherwise
// they are renumbered, since the two aspects lay out their forms differently. A code outside the
// mapped ranges is dropped. The fallback table then replaces forms the target lacks, and only
// after that are texts emitted.
tagVELTErrorCode MatchRun::MatchFormsOfClass2() {
    tagArticleInfo ti;
    if (const tagVELTErrorCode r = Info(target_, &ti); r != VELT_OK) return r;
    if (IsInvariableClass(ti.category)) return Invariable();
    if (ti.category != kVerb) return VELT_OK;
    tagArticleInfo si;
    if (const tagVELTErrorCode r = Info(source_, &si); r != VELT_OK) return r;
    const bool sourceImperfective = si.flags & kImperfective,
               sourcePerfective = si.flags & kPerfective;
    const bool targetImperfective = ti.flags & kImperfective,
               targetPerfective = ti.flags & kPerfective;
    if ((sourceImperfective && targetImperfective) || (sourcePerfective && targetPerfective)) {
        KeepSourceCodes();
    } else if (sourceImperfective && targetPerfective) {
        for (int32_t i = 0; i < n_ && chosenCount <= max_; ++i) {
            const int32_t f = codes_[i].form;
            // Stays -1 for a code without a counterpart, which is then skipped. Codes 0 to 6 keep
            // their number, 8 becomes 12, 12 becomes 9 and 18 becomes 15.
            int32_t mapped = -1;
            if (f >= 0 && f <= 6)
                mapped = f;
            else if (f >= 7 && f <= 9)
                mapped = f + 4;
            else if (f >= 10 && f <= 17)
                mapped = f - 3;
            else if (f == 18 || f == 19)
                mapped = f - 3;
            if (mapped >= 0) Add(mapped, codes_[i].alignment, codes_[i].flags);
        }
    } else if (sourcePerfective && targetImperfective) {
        for (int32_t i = 0; i < n_ && chosenCount <= max_; ++i) {
            const int32_t f = codes_[i].form;
            if (f == 0)
                Add(0, codes_[i].alignment, codes_[i].flags);
            else if (f >= 1 && f <= 6)
                Add(0, static_cast<uint16_t>(f), codes_[i].flags);
            else if (f >= 7 && f <= 14)
                Add(f + 3, codes_[i].alignment, codes_[i].flags);
            else if (f == 15 || f == 16)
                Add(f + 3, 0, codes_[i].flags);
        }
    } else {
        return VELT_OK;
    }
    // Imperfective is tested first, so a target with both aspects uses the rows marked 16.
    const int32_t mark = targetImperfective ? 16 : targetPerfective ? 17 : 0;
    if (mark != 0) {
        // The fallbacks work on codes already in the target's numbering. A perfective code 13,
        // renumbered to 16, tries 16, then 17, then 9, and takes the first the target has. Each
        // list starts with the form itself, so an existing form is never exchanged. If no
        // candidate exists the code stays and yields no text.
        for (int32_t i = 0; i < chosenCount; ++i) {
            for (const Alternative& alternative : kAlternatives) {
                if (alternative.mark != mark || alternative.form != chosen[i].form) continue;
                for (int16_t candidate : alternative.candidates) {
                    if (candidate >= 0 && ExistsInTarget(candidate)) {
                        chosen[i].form = candidate;
                        break;
                    }
                }
                break;
            }
        }
    }
    return Emit();
}

// Adjective source, also used by MatchFormsOfClass0 when both nouns are declined as adjectives.
tagVELTErrorCode MatchRun::MatchFormsOfClass1() {
    tagArticleInfo ti;
    if (const tagVELTErrorCode r = Info(target_, &ti); r != VELT_OK) return r;
    int32_t wordClass = ti.category;
    // A noun declined as an adjective shares the adjective form codes, so from here on it is
    // treated as one.
    if (wordClass == kNoun && (ti.flags & kSubstantive)) wordClass = kAdjective;
    if (IsInvariableClass(wordClass)) return Invariable();
    if (wordClass != kAdjective && wordClass != kPronoun && wordClass != kNumeral) return VELT_OK;
    if ((wordClass == kPronoun && !(ti.flags & kPronominal)) ||
        (wordClass == kNumeral && !(ti.flags & kOrdinal)) ||
        (wordClass == kAdjective && (target_->flags & kAnalogDerivedItem)))
        return VELT_OK;
    // Only the forms themselves: a short form (13 to 17) the target lacks gives nothing rather
    // than full forms of other cases (несправедливо is no вопиющего), and the caller keeps the
    // synonym as written.
    for (int32_t i = 0; i < n_ && chosenCount < max_; ++i)
        if (ExistsInTarget(codes_[i].form)) Add(codes_[i].form);
    return Emit();
}

// The source is an adjective form derived from a verb, and source_->parent holds its kind. An
// adjective target fits if it is not derived itself or is of an equivalent kind. For a verb target
// the article of the same kind is derived from it first, and the source codes are applied to that.
tagVELTErrorCode MatchRun::MatchFormsOfMarkedClass1() {
    tagArticleInfo ti;
    if (const tagVELTErrorCode r = Info(target_, &ti); r != VELT_OK) return r;
    if (IsInvariableClass(ti.category)) return Invariable();
    if (ti.category == kAdjective) {
        if (!(target_->flags & kAnalogDerivedItem) ||
            analog::AreKindsEquivalent(source_->parent, target_->parent)) {
            KeepSourceCodes();
            return Emit();
        }
        return VELT_OK;
    }
    if (ti.category != kVerb) return VELT_OK;
    _VELT_Article derived[kDerivedRoom] = {};
    int32_t count = kDerivedRoom;
    _VELT_Article verb = target_->article;
    tagVELTErrorCode result = morf_->GetExtraArticles(&verb, derived, &count);
    // A full room still hands out the articles it received.
    if (result == VELT_E_BUFFER_TOO_SMALL) result = VELT_OK;
    if (result != VELT_OK) return result;
    if (count > kDerivedRoom) count = kDerivedRoom;
    if (count < 0) count = 0;
    const _VELT_Article* chosenArticle = nullptr;
    // The low byte of formNumber is the kind. An exact match anywhere in the list beats an
    // equivalent one, which is why the list is searched twice: with kinds 14 and 11 derived and 11
    // wanted, the second is taken although the first would do.
    for (int32_t i = 0; i < count && !chosenArticle; ++i)
        if ((derived[i].formNumber & 0xFF) == source_->parent) chosenArticle = &derived[i];
    for (int32_t i = 0; i < count && !chosenArticle; ++i)
        if (analog::AreKindsEquivalent(derived[i].formNumber & 0xFF, source_->parent))
            chosenArticle = &derived[i];
    if (chosenArticle) {
        KeepSourceCodes();
        if (const tagVELTErrorCode r = Emit(*chosenArticle); r != VELT_OK) return r;
    }
    // The codes number forms of the derived article, not of the target the caller passed, so the
    // count handed out is that of the texts. It is set even when no article fitted.
    countIsTexts = true;
    return result;
}

// Noun source. Four cases follow from which side is declined as an adjective: both share the
// adjective codes, target only translates noun codes by features, source only translates the other
// way, and neither uses the codes directly.
tagVELTErrorCode MatchRun::MatchFormsOfClass0() {
    tagArticleInfo si, ti;
    if (const tagVELTErrorCode r = Info(source_, &si); r != VELT_OK) return r;
    if (const tagVELTErrorCode r = Info(target_, &ti); r != VELT_OK) return r;
    if (IsInvariableClass(ti.category)) return Invariable();
    if (ti.category == kPronoun || ti.category == kNumeral) {
        if ((ti.category == kPronoun && !(ti.flags & kPersonal)) ||
            (ti.category == kNumeral && !(ti.flags & (kQuantitative | kCollective))))
            return VELT_OK;
        for (int32_t i = 0; i < n_ && chosenCount <= max_; ++i)
            if (ExistsInTarget(codes_[i].form)) Add(codes_[i].form);
        if (chosenCount == 0) {
            // A pronoun or numeral may have one set of codes only, so a plural noun code is
            // brought down to it: 8 is tried as 2.
            for (int32_t i = 0; i < n_; ++i) {
                const int32_t f = codes_[i].form;
                if (f >= 6 && f <= 11 && ExistsInTarget(f - 6)) Add(f - 6);
            }
        }
        return Emit();
    }
    if (ti.category != kNoun) return VELT_OK;
    const bool sourceSubstantive = si.flags & kSubstantive,
               targetSubstantive = ti.flags & kSubstantive;
    if (sourceSubstantive && targetSubstantive) return MatchFormsOfClass1();
    if (targetSubstantive) {
        for (int32_t i = 0; i < n_; ++i) {
            int16_t listed[kAnalogCodeRoom];
            const int32_t count =
                analog::MapFormsByFeatures(codes_[i].form, si, ti, listed, kAnalogCodeRoom);
            for (int32_t k = 0; k < count && chosenCount <= max_; ++k)
                if (ExistsInTarget(listed[k])) Add(listed[k]);
        }
        return Emit();
    }
    // Modes 0 (neither substantive) and 1 (the source only): the candidates of each code.
    for (int pass = 0; pass < 2; ++pass) {
        for (int32_t i = 0; i < n_ && chosenCount < max_; ++i) {
            int16_t candidates[kAnalogCodeRoom];
            int32_t count = 1;
            candidates[0] = codes_[i].form;
            if (sourceSubstantive) {
                const tagVELTErrorCode r = analog::MapFormsBySourceKind(
                    morf_, *source_, *target_, codes_[i].form, candidates, kAnalogCodeRoom, &count);
                if (r != VELT_OK) return r;
            }
            for (int32_t k = 0; k < count; ++k) {
                const int32_t candidate = candidates[k];
                if (ExistsInTarget(candidate)) {
                    Add(candidate);
                } else if (pass == 1) {
                    int32_t other = -1;
                    if (candidate >= 0 && candidate <= 5)
                        other = candidate + 6;
                    else if (candidate >= 6 && candidate <= 11)
                        other = candidate - 6;
                    if (other >= 0 && ExistsInTarget(other)) Add(other);
                }
            }
        }
        if (chosenCount > 0) break;
    }
    return Emit();
}

} // namespace

namespace analog {

// Translates noun code key of word a into adjective-style codes for word b. A feature counts only
// when both words share a bit of it, and a row must then meet the key and every counted feature.
// Key 3 with bits 16 and 8 in both words gives form 0; with bits 16 and 4 it gives form 2. Returns
// how many codes were written, never more than room.
int32_t MapFormsByFeatures(int32_t key, const tagArticleInfo& a, const tagArticleInfo& b,
                           int16_t* out, int32_t room) {
    const uint32_t genders = a.flags & 0x70, animacy = a.flags & 0xC;
    const bool gendersShared = genders & b.flags, animacyShared = animacy & b.flags;
    const int32_t need = 1 + (gendersShared ? 1 : 0) + (animacyShared ? 1 : 0);
    int32_t written = 0;
    for (const FormRow& row : kFormRows) {
        if (written >= room) break;
        int32_t matches = row.y == key ? 1 : 0;
        if (gendersShared && (genders & row.m1)) ++matches;
        if (animacyShared && (animacy & row.m2)) ++matches;
        if (matches == need) out[written++] = row.x;
    }
    return written;
}

// The reverse direction: translates adjective-style code key into noun codes for the target. Key 2
// leads to y 1 for a target with bit 8 alone of the 0xC bits, and to y 1 and 3 for one with bit 4
// alone. A full output array ends the work with VELT_OK.
tagVELTErrorCode MapFormsBySourceKind(CVELT_IMorf* morf, const tagAnalysisItem& source,
                                      const tagAnalysisItem& target, int32_t key, int16_t* out,
                                      int32_t room, int32_t* written) {
    *written = 0;
    // Gathers the m1 bits of the rows whose x is the source's parent value; no such row leaves 0,
    // and the kind is then ignored.
    uint32_t kinds = 0;
    for (const FormRow& row : kFormRows)
        if (row.x == source.parent) kinds |= row.m1;
    tagArticleInfo ti = {};
    _VELT_Article article = target.article;
    if (const tagVELTErrorCode r = morf->GetArticleInfo(&article, &ti); r != VELT_OK) return r;
    // Rows that also fit the source's kind are listed first, so they are tried first by the
    // caller. The second pass goes through the rows again without that condition. If target and
    // kind share no bit, the first pass is left out.
    for (int pass = (kinds & ti.flags) ? 0 : 1; pass < 2; ++pass) {
        for (const FormRow& row : kFormRows) {
            if (*written >= room) return VELT_OK;
            const bool second = row.x == key && (row.m2 & ti.flags);
            if (second && (pass == 1 || (kinds & row.m1))) out[(*written)++] = row.y;
        }
    }
    return VELT_OK;
}

// Besides equal numbers, 11 pairs with 14 and 12 with 15, in either order.
bool AreKindsEquivalent(int32_t a, int32_t b) {
    if (a == b) return true;
    const auto pair = [&](int32_t x, int32_t y) {
        return (a == x && b == y) || (a == y && b == x);
    };
    return pair(11, 14) || pair(12, 15);
}

bool GroupAllows(int32_t a, int32_t b) {
    if (a < 0 || a > 20 || b < 0 || b > 20) return false;
    return (kGroupMasks[a] >> (31 - b)) & 1u;
}

} // namespace analog

// The result tells only whether the component was created. If Attach finds no morphology the
// caller still gets an object, whose later calls answer VELT_E_NOT_AVAILABLE.
tagVELTErrorCode CreateAnalog(CVELT_IUnknown* object, CVELT_Analog** out) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    if (NewComponent<CVELT_Analog>(out, object) != VELT_OK) {
        *out = nullptr;
        return VELT_E_OUT_OF_MEMORY;
    }
    (void)(*out)->Attach(object); // a language object without a morphology answers no forms
    return VELT_OK;
}

// A null object is refused before the old morphology is released, so the earlier attachment
// survives. Otherwise the old one goes first, and an object that offers no morphology leaves morf_
// null with VELT_OK.
tagVELTErrorCode CVELT_Analog::Attach(CVELT_IUnknown* object) {
    if (!object) return VELT_E_BAD_ARGUMENT;
    ReleaseAndClear(&morf_);
    void* out = nullptr;
    if (object->QueryInterface(VELT_CID_MORF, &out) == VELT_OK && out)
        morf_ = static_cast<CVELT_IMorf*>(static_cast<CVELT_IUnknown*>(out));
    return VELT_OK;
}

tagVELTErrorCode CVELT_Analog::Detach() {
    ReleaseAndClear(&morf_);
    return VELT_OK;
}

// Clears the list and the kept mark first, so a later GetAnalogousForms cannot take texts from
// before this call for its own.
tagVELTErrorCode CVELT_Analog::BuildAnalogousForms(tagAnalysisItem* source, tagAnalysisItem* target,
                                                   tagMatchRecord* codes, int32_t* count,
                                                   int32_t max) {
    results_.RemoveAll();
    kept_ = false;
    return BuildInto(source, target, codes, count, max);
}

// Runs one match; codes is both input and output. Up to kAnalogCodeRoom records may be written
// back, so the array must have that room whatever max says. On an error codes and count stay as
// they were. Texts are gathered only while stringsWanted_ is set, and the caller is expected to
// have emptied results_.
tagVELTErrorCode CVELT_Analog::BuildInto(tagAnalysisItem* source, tagAnalysisItem* target,
                                         tagMatchRecord* codes, int32_t* count, int32_t max) {
    if (!source || !target || !codes || !count) return VELT_E_BAD_ARGUMENT;
    if (!morf_) return VELT_E_NOT_AVAILABLE;
    void* out = nullptr;
    if (const tagVELTErrorCode r = morf_->QueryInterface(VELT_CID_CHAR, &out); r != VELT_OK)
        return r;
    if (!out) return VELT_E_NOT_AVAILABLE;
    CVELT_IChar* chars = static_cast<CVELT_IChar*>(static_cast<CVELT_IUnknown*>(out));
    tagArticleInfo si = {};
    _VELT_Article article = source->article;
    if (const tagVELTErrorCode r = morf_->GetArticleInfo(&article, &si); r != VELT_OK) {
        chars->Release();
        return r;
    }
    int32_t n = *count;
    if (n < 0) n = 0;
    if (n > kAnalogCodeRoom) n = kAnalogCodeRoom;
    MatchRun run(morf_, chars, stringsWanted_ ? &results_ : nullptr, source, target, codes, n, max);
    const tagVELTErrorCode result = run.Dispatch(si);
    chars->Release();
    // A matcher's own answer is not passed on (no fitting form means no forms), a full heap is.
    if (result == VELT_E_OUT_OF_MEMORY) return result;
    // Copied only after the run, because the matchers read the source codes from this same array
    // while they choose.
    std::memcpy(codes, run.chosen, sizeof(tagMatchRecord) * static_cast<size_t>(run.chosenCount));
    *count = run.countIsTexts ? results_.GetCount() : run.chosenCount;
    return VELT_OK;
}

// The articles are compared byte by byte, the word up to its terminator or the size of keptWord_.
// A difference costs no more than a fresh build.
bool CVELT_Analog::IsKeptFor(const tagAnalysisItem& source, const tagAnalysisItem& target,
                             const tagMatchQuery& query) const {
    return kept_ && std::memcmp(&keptSource_, &source.article, sizeof keptSource_) == 0 &&
           std::memcmp(&keptTarget_, &target.article, sizeof keptTarget_) == 0 &&
           std::strncmp(keptWord_, query.word, sizeof keptWord_) == 0;
}

// Writes the texts one after another, each with its zero, and one more zero at the end. When out
// is null or too small, size receives the bytes needed, the result is VELT_E_BUFFER_TOO_SMALL and
// the texts are kept for the next call. A successful call empties the list, so it can be collected
// once.
tagVELTErrorCode CVELT_Analog::GetAnalogousForms(tagAnalysisItem* source, tagAnalysisItem* target,
                                                 tagMatchQuery* query, int32_t max, char* out,
                                                 int32_t* size) {
    if (!source || !target || !query || !size) return VELT_E_BAD_ARGUMENT;
    if (!morf_) return VELT_E_NOT_AVAILABLE;
    stringsWanted_ = true;
    // Only a call for the same word and articles may take the list a 54 left; any other would
    // hand out another word's forms.
    const bool useKept = IsKeptFor(*source, *target, *query) && results_.GetCount() > 0;
    const _VELT_Article sourceArticle = source->article;
    if (!useKept) {
        results_.RemoveAll();
        kept_ = false;
        // The search below may swap in a derived article and set flags, so it works on a copy. The
        // caller's item stays unchanged and still matches the kept key on the second call.
        tagAnalysisItem working = *source;
        tagMatchRecord codes[kAnalogCodeRoom] = {};
        int32_t count = kAnalogCodeRoom;
        tagVELTErrorCode result = morf_->MatchForm(&working, query, 0, 0, codes, &count);
        if (result != VELT_OK) return result;
        if (count <= 0) {
            count = 0;
            tagArticleInfo info = {};
            _VELT_Article article = working.article;
            if ((result = morf_->GetArticleInfo(&article, &info)) != VELT_OK) return result;
            // The word is no form of the verb itself, so it may be one of an article derived from
            // it. Each derived article is expanded into variants, and the first variant in which
            // the word is found becomes the source.
            if (info.category == kVerb) {
                _VELT_Article derived[kDerivedRoom] = {};
                int32_t derivedCount = kDerivedRoom;
                result = morf_->GetExtraArticles(&article, derived, &derivedCount);
                // A full room still hands out the articles it received.
                if (result != VELT_OK && result != VELT_E_BUFFER_TOO_SMALL) return result;
                if (derivedCount > kDerivedRoom) derivedCount = kDerivedRoom;
                bool found = false;
                for (int32_t d = 0; d < derivedCount && !found; ++d) {
                    _VELT_Article variants[kVariantRoom] = {};
                    int32_t variantCount = kVariantRoom;
                    if ((result = morf_->ExpandVariants(&derived[d], variants, &variantCount)) !=
                        VELT_OK)
                        return result;
                    if (variantCount > kVariantRoom) variantCount = kVariantRoom;
                    for (int32_t v = 0; v < variantCount && !found; ++v) {
                        tagAnalysisItem candidate = working;
                        candidate.article = variants[v];
                        count = kAnalogCodeRoom;
                        if ((result = morf_->MatchForm(&candidate, query, 0, 0, codes, &count)) !=
                            VELT_OK)
                            return result;
                        if (count > 0) {
                            working = candidate;
                            working.flags |= kAnalogDerivedItem;
                            // The kind comes from the derived article, not from the variant, and
                            // is what MatchFormsOfMarkedClass1 later compares. Together with the
                            // flag it steers Dispatch.
                            working.parent = static_cast<uint8_t>(derived[d].formNumber & 0xFF);
                            found = true;
                        }
                    }
                }
                if (!found) count = 0;
            }
        }
        if (count > kAnalogCodeRoom) count = kAnalogCodeRoom;
        // Runs even with a count of 0: an invariable source or target gets its answer without any
        // source code. On an error kept_ is still false, so texts already gathered are not reused.
        if ((result = BuildInto(&working, target, codes, &count, max)) != VELT_OK) return result;
    }
    const int32_t strings = results_.GetCount();
    // Summed in 64 bits so that the total cannot wrap before it is compared. Texts of 4 and 6
    // bytes need 5 + 7 + 1 = 13.
    int64_t needed = 0;
    for (int32_t i = 0; i < strings; ++i)
        needed +=
            static_cast<int64_t>(std::strlen(static_cast<const char*>(results_.GetAt(i)))) + 1;
    if (strings > 0) ++needed;
    // Without texts a null out is acceptable, as there is nothing to write, and size becomes 0.
    // With a buffer of at least one byte an empty list is a single zero and size becomes 1.
    if ((out || strings == 0) && *size >= needed) {
        int64_t written = 0;
        if (out) {
            for (int32_t i = 0; i < strings; ++i) {
                const char* text = static_cast<const char*>(results_.GetAt(i));
                const int64_t length = static_cast<int64_t>(std::strlen(text));
                // The 2 covers this text's own zero and the closing one of the list.
                if (written + length + 2 > *size) break;
                std::memcpy(out + written, text, static_cast<size_t>(length) + 1);
                written += length + 1;
            }
            if (written + 1 <= *size) out[written++] = 0;
        }
        *size = static_cast<int32_t>(written);
        results_.RemoveAll();
        kept_ = false;
        return VELT_OK;
    }
    *size = static_cast<int32_t>(needed);
    // The key is the caller's own article, not the derived one the search may have settled on,
    // since that is what the next call will pass.
    kept_ = true;
    keptSource_ = sourceArticle;
    keptTarget_ = target->article;
    std::memcpy(keptWord_, query->word, sizeof keptWord_);
    return VELT_E_BUFFER_TOO_SMALL;
}

// Looks up the group of both articles and reads the answer from the mask table, the first as row
// and the second as column. A group outside 0 to 20 counts as incompatible, not as an error. The
// output is 0 already when the morphology is missing.
tagVELTErrorCode CVELT_Analog::AreClassesCompatible(const tagAnalysisItem* first,
                                                    const tagAnalysisItem* second, int32_t adjust,
                                                    int32_t* out) {
    if (!first || !second || !out) return VELT_E_BAD_ARGUMENT;
    *out = 0;
    if (!morf_) return VELT_E_NOT_AVAILABLE;
    int32_t groups[2];
    const tagAnalysisItem* items[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        groups[i] = morf_->FindGroupOf(FirstClass(items[i]->article), &items[i]->article);
        // With adjust set, a derived item of group 1 is looked up as group 19 instead.
        if (adjust && groups[i] == 1 && (items[i]->flags & kAnalogDerivedItem)) groups[i] = 19;
    }
    *out = analog::GroupAllows(groups[0], groups[1]) ? 1 : 0;
    return VELT_OK;
}
