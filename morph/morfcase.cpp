// Article case and information: the case kept in class numbers, cased forms, the article
// information of paradigm group 0, the class-number setter and the article code.
#include <cstring>

#include "morph/articlecode.h"
#include "store/charclass/charclass.h"
#include "morph/morf.h"
#include "morph/morfinternal.h"

using velt::morf::ClassCountOf;
using velt::morf::ClassNumber;
using velt::morf::CopyCut;
using velt::morf::kCaseBits;
using velt::morf::kKeepsCase;
using velt::morf::WordLength;

namespace {

// Distance between the case kind's place in a class number and the plain values 1 to 3 below.
// DecodeArticleCase shifts right by it after masking with kCaseBits, and EncodeArticleCase shifts
// left by it, so shift and mask must change together.
constexpr int kCaseShift = 4;

// Case kinds kept in bits 4-5.
constexpr int16_t kKindCapital = 1;
constexpr int16_t kKindCapitals = 2;
// The capitals stand letter by letter in the class numbers that follow, eight flags to each.
constexpr int16_t kKindLetters = 3;

// Class bytes the morphology writes into a pattern.
constexpr uint8_t kLower = 1;
constexpr uint8_t kUpper = 2;
// This value and kHyphen lie outside the two low bits, so the test for kUpper in EncodeArticleCase
// cannot take them for a capital.
constexpr uint8_t kCaseless = 8;
constexpr uint8_t kHyphen = 16;

// The first class number that holds the case: 2 in groups without endings, else 4.
int32_t CaseClassNumber(uint16_t groupFlags) {
    // The result counts from 1, so callers reach the number itself as classes[b - 1] and the
    // letter flags from classes[b] on.
    return (groupFlags & VELT_GF_NO_ENDINGS) ? 2 : 4;
}

// Writes just the first class byte and relies on the caller having zeroed the pattern.
void CapitalInitial(tagCasePattern* pattern) {
    pattern->kind = 1;
    pattern->length = 1;
    pattern->classes[0] = kUpper;
}

} // namespace

bool CVELT_Morf::IsCaselessLetter(uint8_t letter) const {
    if (!letter) return false;
    // The list ends at its first zero byte or at the end of the array, so a full array needs no
    // terminator.
    for (size_t i = 0; i < sizeof caseless_ && caseless_[i]; ++i)
        if (static_cast<uint8_t>(caseless_[i]) == letter) return true;
    return false;
}

// Marks n positions as capitals, then takes the mark off wherever the word has a caseless letter.
// Without a morphology or a word the plain run of capitals stays. A negative n counts as 0.
void BuildUpperCasePattern(const CVELT_Morf* morf, const char* word, tagCasePattern* pattern,
                           int32_t n) {
    if (!pattern) return;
    std::memset(pattern, 0, sizeof *pattern);
    const int32_t room = static_cast<int32_t>(sizeof pattern->classes);
    if (n < 0) n = 0;
    pattern->kind = 2;
    pattern->length = static_cast<int16_t>(n);
    // The fill stops at the size of the class array, while length keeps n as it was given.
    std::memset(pattern->classes, kUpper, static_cast<size_t>(n < room ? n : room));
    if (!morf || !word) return;
    for (int32_t i = 0; i < room && word[i]; ++i)
        if (morf->IsCaselessLetter(static_cast<uint8_t>(word[i]))) pattern->classes[i] = 0;
}

// Reads the case back from class number b, counted from 1, and the letter flags after it. The
// pattern is zeroed first, so bad arguments leave it with kind 0. EncodeArticleCase is the
// counterpart: both must walk the letters and count the flags in the same way.
void CVELT_Morf::DecodeArticleCase(const _VELT_Article* article, tagCasePattern* pattern, int32_t b,
                                   uint16_t groupFlags) {
    if (!pattern) return;
    std::memset(pattern, 0, sizeof *pattern);
    if (!article || b < 1 || b > VELT_ARTICLE_MAX_CLASSES) return;
    const int32_t count = ClassCountOf(*article);
    // An article too short to hold class number b returns here, before the capital default at the
    // end is applied. This is why EncodeArticleCase keeps number b even when it is zero.
    if (count < b) return;
    const _VELT_Article word = velt::morf::TidyCopy(*article);
    switch ((article->classes[b - 1] & kCaseBits) >> kCaseShift) {
    case kKindCapital:
        CapitalInitial(pattern);
        break;
    case kKindCapitals:
        // The length 63 does not come from the word. ApplyArticleCase reads a length that reaches
        // the word length as capitals over the whole word.
        BuildUpperCasePattern(this, word.word, pattern, 63);
        break;
    case kKindLetters: {
        pattern->kind = 3;
        // Each class number after b carries eight flags, though it is 16 bits wide. With b = 4 and
        // six class numbers there are 16 flags. Letters beyond the last flag keep class byte 0.
        const int32_t bits = 8 * (count - b);
        int32_t bit = 0;
        for (int32_t at = 0; at < word.wordLength && bit < bits; ++at) {
            const auto letter = static_cast<uint8_t>(word.word[at]);
            // Caseless letters use up no flag, so the bit counter falls behind the letter
            // position. If the hyphen is in the caseless list, "a-b" has flag 0 for a and flag 1
            // for b.
            if (IsCaselessLetter(letter)) {
                pattern->classes[at] = letter == '-' ? kHyphen : kCaseless;
                continue;
            }
            // With b = 4, flag 9 is bit 1 of classes[5], since 9 / 8 = 1 and 9 % 8 = 1.
            if (article->classes[b + bit / 8] >> (bit % 8) & 1) {
                pattern->classes[at] = kUpper;
                // The length ends up one past the last capital: capitals at positions 0 and 2 give
                // 3, and a word without capitals leaves 0.
                pattern->length = static_cast<int16_t>(at + 1);
            } else {
                pattern->classes[at] = kLower;
            }
            ++bit;
        }
        break;
    }
    default:
        break;
    }
    // In such a group a stored kind of 0 means a capital initial, which is why EncodeArticleCase
    // stores kind 1 as 0 there.
    if ((groupFlags & VELT_GF_CAPITAL_DEFAULT) && pattern->kind == 0) CapitalInitial(pattern);
}

// Stores the pattern in class number b and, when single letters matter, in the numbers after it.
// Numbers missing before b are filled with zeros so that b exists.
void CVELT_Morf::EncodeArticleCase(_VELT_Article* article, const tagCasePattern* pattern, int32_t b,
                                   uint16_t groupFlags) {
    if (!article || !pattern || b < 1 || b > VELT_ARTICLE_MAX_CLASSES) return;
    for (int32_t i = ClassCountOf(*article); i < b; ++i)
        article->classes[i] = 0;
    // Clears the case bits alone; the other bits of this class number belong to other data, such
    // as the two low bits GetArticleInfo reads from class number 4.
    article->classes[b - 1] = static_cast<int16_t>(article->classes[b - 1] & ~kCaseBits);
    // Cutting the count back to b drops the letter flags of an earlier case.
    article->classCount = static_cast<int16_t>(b);

    int32_t kind = pattern->kind;
    if ((groupFlags & VELT_GF_CAPITAL_DEFAULT) && kind == 1) kind = 0;
    const int32_t wordLength = WordLength(*article);
    int16_t stored = 0;
    if (kind == 1) {
        stored = kKindCapital;
    } else if (kind == 2 && pattern->length >= wordLength) {
        // Capitals that stop short of the word end go to the letter flags instead. Kind 2 with
        // length 3 on an eight-letter word without caseless letters sets flags 0 to 2, so
        // classes[b] becomes 7, and decoding yields kind 3 with length 3.
        stored = kKindCapitals;
    } else if (kind == 2 || kind == 3) {
        stored = kKindLetters;
        // The flags are set with OR below, so old values must be gone first.
        for (int32_t i = b; i < VELT_ARTICLE_MAX_CLASSES; ++i)
            article->classes[i] = 0;
        // One class number for every eight letters, rounded up: nine letters need two. Caseless
        // letters are counted too, which can leave a zero number at the end for the trimming
        // below.
        int32_t count = b + (wordLength + 7) / 8;
        if (count > VELT_ARTICLE_MAX_CLASSES) count = VELT_ARTICLE_MAX_CLASSES;
        article->classCount = static_cast<int16_t>(count);
        // Letters past the pattern's length get no flag and so count as lower case.
        int32_t limit = pattern->length < wordLength ? pattern->length : wordLength;
        if (limit > static_cast<int32_t>(sizeof pattern->classes))
            limit = static_cast<int32_t>(sizeof pattern->classes);
        int32_t bit = 0;
        for (int32_t at = 0; at < limit; ++at) {
            if (IsCaselessLetter(static_cast<uint8_t>(article->word[at]))) continue;
            const bool upper = kind == 2 || (pattern->classes[at] & 3) == kUpper;
            const int32_t slot = b + bit / 8;
            if (upper && slot < count)
                article->classes[slot] =
                    static_cast<int16_t>(article->classes[slot] | 1 << (bit % 8));
            ++bit;
        }
    }
    article->classes[b - 1] = static_cast<int16_t>(article->classes[b - 1] | stored << kCaseShift);
    // Class number b itself stays: in a group whose default is a capital initial its kind 0 is
    // what says so.
    while (article->classCount > b && article->classes[article->classCount - 1] == 0)
        --article->classCount;
}

// A group that is not found, or one that keeps no case, gives VELT_OK with an empty pattern. The
// call also writes the group it found into the article.
tagVELTErrorCode CVELT_Morf::GetArticleCasePattern(_VELT_Article* article,
                                                   tagCasePattern* pattern) {
    if (!pattern) return VELT_E_BAD_ARGUMENT;
    std::memset(pattern, 0, sizeof *pattern);
    if (!article) return VELT_E_BAD_ARGUMENT;
    const int16_t group = FindGroup(ClassNumber(*article, 1));
    article->groupIndex = group;
    if (group < 0) return VELT_OK;
    const uint16_t flags = groups_[group].flags;
    if (flags & kKeepsCase) DecodeArticleCase(article, pattern, CaseClassNumber(flags), flags);
    return VELT_OK;
}

tagVELTErrorCode CVELT_Morf::SetArticleCasePattern(_VELT_Article* article,
                                                   const tagCasePattern* pattern) {
    if (!article || !pattern) return VELT_E_BAD_ARGUMENT;
    const int16_t group = FindGroup(ClassNumber(*article, 1));
    article->groupIndex = group;
    if (group < 0) return VELT_OK;
    const uint16_t flags = groups_[group].flags;
    // For a group that keeps no case the pattern is dropped and the result is still VELT_OK.
    if (flags & kKeepsCase) EncodeArticleCase(article, pattern, CaseClassNumber(flags), flags);
    return VELT_OK;
}

tagVELTErrorCode CVELT_Morf::ApplyArticleCase(_VELT_Article* article, char* text, int32_t form,
                                              const tagCasePattern* pattern) {
    if (!article || !text || !pattern) return VELT_E_BAD_ARGUMENT;
    // Text that starts with a hyphen stays as it is, and this succeeds even when charClass_ is not
    // set.
    if (text[0] == '-') return VELT_OK;
    if (!charClass_) return VELT_E_NOT_AVAILABLE;
    // Only capitals throughout may need a pattern of their own.
    if (pattern->kind != 2) return charClass_->ApplyCasePattern(text, pattern);
    // Works on a copy because CaseFormList passes one pattern for all its forms, and the length
    // set below depends on the form.
    tagCasePattern used = *pattern;
    if (used.length >= WordLength(*article)) {
        // Capitals over the whole word: the stem part of the form only, its ending stays lower
        // case.
        int32_t ending = 0;
        const int16_t classNumber = ClassNumber(*article, 1);
        const int16_t group = FindGroup(classNumber);
        article->groupIndex = group;
        if (group >= 0 && !(groups_[group].flags & VELT_GF_NO_ENDINGS)) {
            // The ending is looked up by the class's position in its group, counted from the
            // group's first class. No ending, or a failed lookup, leaves the length at 0, and the
            // whole text becomes capitals.
            const char* endingText = nullptr;
            const int32_t length = GetEnding(group, classNumber - groups_[group].firstClass, form,
                                             &endingText, nullptr);
            if (length > 0) ending = length;
        }
        // A text of seven characters with an ending of two gets capitals over the first five. An
        // ending longer than the text gives 0.
        const int32_t stem = static_cast<int32_t>(strnlen(text, 64)) - ending;
        used.length = static_cast<int16_t>(stem < 0 ? 0 : stem);
    }
    return charClass_->ApplyCasePattern(text, &used);
}

// ---- cased forms ----

tagVELTErrorCode CVELT_Morf::CaseFormList(_VELT_Article* article, tagVELT_Forms* forms) {
    tagCasePattern pattern;
    tagVELTErrorCode result = GetArticleCasePattern(article, &pattern);
    // The list index doubles as the form number that ApplyArticleCase needs to find the ending.
    // The first failure stops the loop, and the list is then cleared so that callers don't get a
    // half-cased one.
    for (int32_t f = 0; result == VELT_OK && f < forms->count; ++f)
        if (forms->forms[f]) result = ApplyArticleCase(article, forms->forms[f], f, &pattern);
    if (result != VELT_OK) forms->Clear();
    return result;
}

tagVELTErrorCode CVELT_Morf::GetCasedForms(_VELT_Article* article, tagVELT_Forms* forms) {
    const tagVELTErrorCode result = GetForms(article, forms);
    if (result != VELT_OK) return result;
    return CaseFormList(article, forms);
}

tagVELTErrorCode CVELT_Morf::GetCasedAlternateForms(_VELT_Article* article, tagVELT_Forms* forms,
                                                    int32_t* count) {
    const tagVELTErrorCode result = GetAlternateForms(article, forms, count);
    if (result != VELT_OK) return result;
    return CaseFormList(article, forms);
}

tagVELTErrorCode CVELT_Morf::GetNormalForm(_VELT_Article* article, char* out, int32_t size) {
    if (!out || size < 1) return VELT_E_BAD_ARGUMENT;
    // Emptied before the other checks, so the early error returns leave an empty string.
    out[0] = '\0';
    if (!article) return VELT_E_BAD_ARGUMENT;
    tagVELT_Forms forms;
    tagVELTErrorCode result = GetForms(article, &forms);
    if (result != VELT_OK) return result;
    const int32_t first = forms.firstForm;
    if (first >= forms.count || !forms.forms[first]) return VELT_E_NOT_AVAILABLE;
    CopyCut(out, size, forms.forms[first]);
    tagCasePattern pattern;
    (void)GetArticleCasePattern(article, &pattern); // fails only without article or pattern
    return ApplyArticleCase(article, out, first, &pattern);
}

tagVELTErrorCode CVELT_Morf::CopyFormText(_VELT_Article* article, int32_t form, char* out,
                                          int32_t size, bool alternate) {
    if (!out || size < 1) return VELT_E_BAD_ARGUMENT;
    out[0] = '\0';
    if (!article) return VELT_E_BAD_ARGUMENT;
    // One form is composed on its own: the word checker asks for a text per reading, and a
    // whole form list would cost an allocation per form.
    FormBasis basis;
    tagVELTErrorCode result = PrepareForms(article, &basis);
    if (result != VELT_OK) return result;
    // The form list's count is 16 bits; a list that cannot be made answers as before.
    const int16_t count = static_cast<int16_t>(basis.p.forms);
    // The cast can turn a large count negative, and that is refused here, ahead of the range check
    // on form.
    if (count < 0) return VELT_E_OUT_OF_MEMORY;
    if (!(basis.p.flags & VELT_GF_NO_ENDINGS)) {
        result = FindFormStem(&basis);
        if (result != VELT_OK) return result;
    }
    if (form < 0 || form >= count) return VELT_E_BAD_ARGUMENT;
    char text[128];
    int32_t alternates = 0;
    ComposeForm(basis, form, alternate, &alternates, text);
    // A missing alternate gives VELT_OK with out still empty. A main form that starts with a
    // hyphen is copied and passes ApplyArticleCase unchanged.
    if (alternate && text[0] == '-') return VELT_OK;
    CopyCut(out, size, text);
    tagCasePattern pattern;
    (void)GetArticleCasePattern(article, &pattern); // fails only without article or pattern
    return ApplyArticleCase(article, out, form, &pattern);
}

tagVELTErrorCode CVELT_Morf::GetFormText(_VELT_Article* article, int32_t form, char* out,
                                         int32_t size) {
    return CopyFormText(article, form, out, size, false);
}

tagVELTErrorCode CVELT_Morf::GetAlternateFormText(_VELT_Article* article, int32_t form, char* out,
                                                  int32_t size) {
    return CopyFormText(article, form, out, size, true);
}

// ---- article information and class numbers ----

tagVELTErrorCode CVELT_Morf::GetArticleInfo(_VELT_Article* article, tagArticleInfo* info) {
    if (!info) return VELT_E_BAD_ARGUMENT;
    *info = {-1, 0, 0, 0};
    if (!article) return VELT_E_BAD_ARGUMENT;
    const int16_t group = FindGroup(ClassNumber(*article, 1));
    article->groupIndex = group;
    // Other groups, and a group that is not found, return VELT_OK with the initial values set
    // above.
    if (group != 0) return VELT_OK;
    info->category = 0;
    // The two flags are the low bits of class number 4, which an article may be too short to have.
    if (ClassCountOf(*article) >= 4) {
        if (article->classes[3] & 1) info->flags |= VELT_AI_FLAG_LOW;
        if (article->classes[3] & 2) info->flags |= VELT_AI_FLAG_HIGH;
    }
    return VELT_OK;
}

tagVELTErrorCode CVELT_Morf::SetArticleInfo(_VELT_Article* article, const tagArticleInfo* info) {
    if (!article) return VELT_E_BAD_ARGUMENT;
    const int16_t group = FindGroup(ClassNumber(*article, 1));
    article->groupIndex = group;
    if (group != 0) return VELT_OK;
    // Takes bits 4-5 of the flags. Without an info, or with both bits clear, the value becomes 3,
    // which GetArticleInfo reads back as both flags.
    int32_t value = info ? static_cast<int32_t>(info->flags >> 4 & 3) : 0;
    if (value == 0) value = 3;
    // Index 3 counts from 0 and means class number 4. The mask 3 protects the case bits in the
    // same number.
    SetClassNumber(article, 3, value, 3);
    return VELT_OK;
}

// Replaces the bits under mask and keeps the rest: 0x31 with value 2 and mask 3 becomes 0x32. The
// index counts from 0, unlike in ClassNumber. Returns 1 when done, or 0 with the article
// untouched.
int CVELT_Morf::SetClassNumber(_VELT_Article* article, int32_t index, int32_t value, int32_t mask) {
    if (!article || index < 0 || index >= VELT_ARTICLE_MAX_CLASSES) return 0;
    int32_t count = ClassCountOf(*article);
    for (int32_t i = count; i <= index; ++i)
        article->classes[i] = 0;
    if (count < index + 1) count = index + 1;
    article->classes[index] =
        static_cast<int16_t>((article->classes[index] & ~mask) | (value & mask));
    // Looked up after the write, because a change at index 0 can move the article to another
    // group, and with it the minimum below.
    const int16_t group = FindGroup(article->classes[0]);
    article->groupIndex = group;
    int32_t minimum = VELT_MIN_CLASSES_NO_ENDINGS;
    if (group >= 0 && !(groups_[group].flags & VELT_GF_NO_ENDINGS))
        minimum = (groups_[group].flags & VELT_GF_PREFIX_TABLE) ? VELT_MIN_CLASSES_PREFIX
                                                                : VELT_MIN_CLASSES_ENDINGS;
    // Zeros at the end are cut down to the group's minimum, so a zero just written there may
    // vanish from the count. Zeros before a nonzero number stay.
    while (count > minimum && article->classes[count - 1] == 0)
        --count;
    article->classCount = static_cast<int16_t>(count);
    return 1;
}

// ---- article codes ----

uint32_t ComputeArticleCode(CVELT_Morf* morf, _VELT_Article* article, int mode, uint32_t selector) {
    if (!morf || !article) return 0;
    tagVELT_Forms forms;
    if (morf->GetCasedForms(article, &forms) != VELT_OK) return 0;
    const int32_t first = forms.firstForm;
    if (first >= forms.count || !forms.forms[first]) return 0;
    // Bit 0x8000 asks for the form after the first one; otherwise the selector is itself the form
    // index. An index outside the list, or an empty entry, leaves the second text as "".
    const int32_t next = (selector & 0x8000) ? first + 1 : static_cast<int32_t>(selector);
    const char* second = "";
    if (next >= 0 && next < forms.count && forms.forms[next]) second = forms.forms[next];
    // GetCasedForms has to run first, as it sets the groupIndex used here. The texts belong to the
    // local form list, so they must be used before this function returns.
    return ComputeArticleCodeFromForms(article->groupIndex, forms.forms[first], second, mode);
}

uint32_t CVELT_Morf::GetArticleCode(_VELT_Article* article) {
    return ComputeArticleCode(this, article, VELT_CODE_MODE_DEFAULT, VELT_CODE_NEXT_FORM);
}

uint32_t CVELT_Morf::GetTextCode(const char* text, uint32_t* code, uint32_t* second) {
    return ComputeTextCode(text, code, second);
}
