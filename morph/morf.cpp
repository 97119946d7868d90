// Paradigms and forms: group lookup, table access, form building and stem variants.
#include <cstring>
#include <memory>
#include <new>

#include "store/charclass/charclass.h"
#include "morph/morf.h"
#include "morph/morfinternal.h"

using velt::morf::ClassCountOf;
using velt::morf::ClassNumber;
using velt::morf::IsMissing;
using velt::morf::kMaxWord;
using velt::morf::PrefixLength;
using velt::morf::PrefixRow;
using velt::morf::TidyCopy;
using velt::morf::WordLength;

namespace {

// Copied with sizeof, so its terminating zero goes along and the two bytes make a complete text
// wherever a form cannot be built.
constexpr char kMissingForm[] = "-";
// Handed out in place of a null pointer, so that a caller may copy from the text or measure it
// even when the length is 0.
constexpr char kEmptyText[] = "";

// A prefix alternation as a terminated text; the tables' texts end within the section, a
// language variant's may not end at all within 64 bytes and then counts as too long.
size_t PrefixTextLength(const char* text) {
    // A null text has length 0. The result 64 can only mean that no zero was found, and as it
    // exceeds kMaxWord the callers' length checks turn such a text away.
    return text ? strnlen(text, 64) : 0;
}

// Each "*" of the base alternation stands for the stored word's letter at its place (letters: the
// word from the end of the invariable stem); that letter takes the place of the first "*" still
// left in text.
void FillStars(char* text, const char* base, int32_t baseLength, const char* letters) {
    // With base "a*" and letters "ab", k = 1 is the star, so the first "*" in text becomes "b".
    // Each filled star is gone from text, which makes the next search find the following one;
    // stars are thus paired from left to right.
    for (int32_t k = 0; k < baseLength; ++k) {
        if (base[k] != '*') continue;
        char* star = std::strchr(text, '*');
        // When text has fewer stars than the base alternation, the remaining letters are dropped.
        if (star) *star = letters[k];
    }
}

} // namespace

// ---- prefixes of stored words ----

tagVELTErrorCode PrependStemPrefix(_VELT_Article* article, const char* prefix) {
    if (!article) return VELT_E_BAD_ARGUMENT;
    const bool own = prefix && prefix[0] == '*';
    // Set before the early return, so an empty or "-" prefix also clears a flag left from an
    // earlier call.
    article->prefixKept = own ? 1 : 0;
    if (!prefix || !prefix[0] || prefix[0] == '-') return VELT_OK;
    const char* rest = own ? prefix + 1 : prefix;
    const size_t restLength = PrefixTextLength(rest);
    const size_t ownLength = own ? static_cast<size_t>(PrefixLength(*article)) : 0;
    const size_t wordLength = static_cast<size_t>(WordLength(*article));
    // With prefix "*zu", the article's own prefix "an" and the word "geben" this is 2 + 2 + 5 = 9,
    // and the word becomes "anzugeben".
    const size_t total = ownLength + restLength + wordLength;
    // Tested before anything is copied. A prefix text without an end counts 64 and fails here too,
    // so the word stays as it was.
    if (total > static_cast<size_t>(kMaxWord)) return VELT_E_TOO_LONG;
    // The new word is put together in a zeroed buffer, because the old word is still needed as a
    // source. Copying all 64 bytes back leaves zeros behind the word and so ends it.
    char word[64] = {};
    std::memcpy(word, article->prefix, ownLength);
    std::memcpy(word + ownLength, rest, restLength);
    std::memcpy(word + ownLength + restLength, article->word, wordLength);
    std::memcpy(article->word, word, sizeof word);
    article->wordLength = static_cast<uint8_t>(total);
    return VELT_OK;
}

// Undoes PrependStemPrefix by length alone: "*zu" with the own prefix "an" takes 2 + 2 = 4
// characters off "anzugeben" and leaves "geben". An empty or "-" prefix takes nothing off.
tagVELTErrorCode StripStemPrefix(_VELT_Article* article, const char* prefix) {
    if (!article) return VELT_E_BAD_ARGUMENT;
    const bool own = prefix && prefix[0] == '*';
    article->prefixKept = own ? 1 : 0;
    if (!prefix || !prefix[0] || prefix[0] == '-') return VELT_OK;
    size_t strip = own ? PrefixTextLength(prefix + 1) + static_cast<size_t>(PrefixLength(*article))
                       : PrefixTextLength(prefix);
    const size_t wordLength = static_cast<size_t>(WordLength(*article));
    // Nothing is compared: a word shorter than what it should begin with is left empty.
    if (strip > wordLength) strip = wordLength;
    // The remaining word moves to the front within the same array, so source and target may
    // overlap and memmove is needed.
    std::memmove(article->word, article->word + strip, wordLength - strip);
    // The bytes freed at the end are zeroed, which ends the shortened word and leaves nothing of
    // the old one behind it.
    std::memset(article->word + (wordLength - strip), 0,
                sizeof article->word - (wordLength - strip));
    article->wordLength = static_cast<uint8_t>(wordLength - strip);
    article->prefixKept = 0;
    return VELT_OK;
}

// ---- group lookup and table access ----

const char* CVELT_Morf::GetLetterSet() {
    return letterSet_;
}

// A group without a record reads as one with no flags set, so 0 does not show that the group
// exists.
uint16_t CVELT_Morf::GetGroupFlags(int32_t group) {
    const tagMorfGroup* record = Group(group);
    return record ? record->flags : 0;
}

int16_t CVELT_Morf::GetGroupCount() {
    return static_cast<int16_t>(groupCount_);
}

// Takes the last group whose first class is not above the number, which needs the groups in
// ascending order of first class. With first classes 0, 10 and 25, number 12 stops the walk at g =
// 2 and group 1 is tested. A number past that group's last class gives -1.
int16_t CVELT_Morf::FindGroup(int16_t classNumber) {
    // The stored count is limited to the size of the array, so the walk stays inside groups_
    // whatever count was read.
    const int32_t groups = groupCount_ < VELT_MORF_MAX_GROUPS ? groupCount_ : VELT_MORF_MAX_GROUPS;
    if (groups < 1) return -1;
    int32_t g = 1;
    while (g < groups && classNumber >= groups_[g].firstClass)
        ++g;
    const tagMorfGroup& found = groups_[g - 1];
    // The end of the group is added up in 32 bits, since a first class near the 16-bit limit plus
    // the count would not fit an int16_t.
    if (classNumber < static_cast<int32_t>(found.firstClass) + found.classCount)
        return static_cast<int16_t>(g - 1);
    return -1;
}

// The article has no say here: the class number alone settles the group.
int16_t CVELT_Morf::FindGroupOf(int16_t classNumber, const _VELT_Article*) {
    return FindGroup(classNumber);
}

tagVELTErrorCode CVELT_Morf::ParseClassLabel(const char*, int16_t, int16_t* code) {
    // The code is set although the call reports failure, so a caller that looks only at the code
    // finds -1.
    if (code) *code = -1;
    return VELT_E_NOT_SUPPORTED;
}

int16_t CVELT_Morf::GetFormCount(int32_t group) {
    if (group < 0 || group >= entryCount) return 0;
    // An entry without tables still has one form: GetStemAlternation and GetEnding both give empty
    // texts for it, and the word stands as stored.
    return HasTables(group) ? FormCount(group) : int16_t{1};
}

// Walks the forms of the class upwards until one has an ending that can be read and is not the
// missing mark. Both an unknown class and a class without such a form give -1. IsBaseVariant
// compares an article's base form with this number.
int16_t CVELT_Morf::GetFirstFormNumber(int16_t classNumber) {
    const int16_t group = FindGroup(classNumber);
    if (group < 0) return -1;
    const int32_t forms = GetFormCount(group);
    // A single form is taken as present without reading its ending.
    if (forms == 1) return 0;
    // Rows are counted within the group: class 27 in a group that starts at class 25 is row 2.
    const int32_t row = classNumber - groups_[group].firstClass;
    for (int32_t f = 0; f < forms; ++f) {
        const char* ending = nullptr;
        const int32_t length = GetEnding(group, row, f, &ending, nullptr);
        if (length >= 0 && !IsMissing(ending, length)) return static_cast<int16_t>(f);
    }
    return -1;
}

int16_t CVELT_Morf::GetGroupFirstClass(int32_t group) {
    const tagMorfGroup* record = Group(group);
    // 0 also stands for a group without a record, so the result does not tell whether the group
    // exists.
    return record ? record->firstClass : int16_t{0};
}

int16_t CVELT_Morf::GetClassCount(int32_t entry) {
    return ClassCount(entry);
}

// Returns the length of the alternation, 0 for an empty one and -1 when the form or row cannot be
// read. The text is never left null: on -1 it is the empty text. Callers must therefore test the
// length to tell a missing alternation from an empty one.
int32_t CVELT_Morf::GetStemAlternation(int32_t entry, int32_t row, int32_t form,
                                       const char** text) {
    if (text) *text = kEmptyText;
    // This comes before the range check of the form, so an entry without tables answers with the
    // empty alternation for any form number.
    if (!HasTables(entry)) return 0;
    if (form < 0 || form >= FormCount(entry)) return -1;
    // Without alternation texts every row reads as the empty alternation.
    if (AlternationCount(entry) <= 0) return 0;
    const int32_t index = AlternationIndex(entry, row, form);
    if (index < 0) return -1;
    // Read into a local first, so that a failed read leaves the caller's text at the empty
    // default.
    const char* found = nullptr;
    const int32_t length = AlternationText(entry, index, &found);
    if (length < 0) return -1;
    if (text) *text = found;
    return length;
}

int32_t CVELT_Morf::GetStemAlternationIndex(int32_t entry, int32_t row, int32_t form) {
    return AlternationIndex(entry, row, form);
}

int32_t CVELT_Morf::GetPrefixAlternation(int32_t group, int32_t row, int32_t form,
                                         const char** text) {
    // The default is the missing mark, not an empty text: a prefix that cannot be read makes
    // ComposeForm and ExpandVariants treat the form as missing rather than build it without a
    // prefix.
    if (text) *text = kMissingForm;
    // GetPrefixTableClassCount gives 0 for a bad group or one without a prefix table, so this one
    // test also covers the access to groups_ below.
    if (row < 0 || row >= GetPrefixTableClassCount(group)) return 0;
    const char* found = nullptr;
    // The prefix table is an entry like the others and its prefixes are stored as stem
    // alternations. The length is not passed on; callers measure the text again with
    // PrefixTextLength.
    const int32_t length = GetStemAlternation(groups_[group].prefixEntry, row, form, &found);
    if (length < 0) return 0;
    if (text) *text = found;
    return IsMissing(found, length) ? 0 : 1;
}

const char* CVELT_Morf::GetPrefixTableText(int32_t group) {
    // The same count that guards GetPrefixAlternation guards the index into groups_ here, and
    // without a prefix table the result is an empty text instead of null.
    if (GetPrefixTableClassCount(group) <= 0) return kEmptyText;
    const uint8_t* texts = Table(groups_[group].prefixEntry, VELT_MT_ENDING_TEXTS);
    return texts ? reinterpret_cast<const char*>(texts) : kEmptyText;
}

int16_t CVELT_Morf::GetPrefixTableClassCount(int32_t group) {
    if (group < 0 || group >= groupCount_ || group >= VELT_MORF_MAX_GROUPS) return 0;
    const tagMorfGroup& record = groups_[group];
    if (!(record.flags & VELT_GF_PREFIX_TABLE)) return 0;
    // The flag alone is not enough: entry 0 means that no prefix table is assigned, and an entry
    // number past the end would read outside the tables.
    if (record.prefixEntry == 0 || record.prefixEntry >= entryCount) return 0;
    return ClassCount(record.prefixEntry);
}

// Returns the length of the ending, or -1 when it cannot be read. A found ending may still be the
// missing mark, so callers test IsMissing as well.
int32_t CVELT_Morf::GetEnding(int32_t entry, int32_t row, int32_t form, const char** text,
                              const char** second) {
    if (text) *text = kEmptyText;
    if (second) *second = nullptr;
    if (!HasTables(entry)) return 0;
    // The row is kept as asked, since SecondEnding is given this number and not the row 0 that may
    // replace it below.
    const int32_t asked = row;
    // A row outside the class count reads as row 0 instead of failing. Callers that must refuse
    // such a row have to check it themselves.
    if (row < 0 || row >= ClassCount(entry)) row = 0;
    const char* found = nullptr;
    const int32_t length = Ending(entry, row, form, &found);
    if (length < 0) return -1;
    if (text) *text = found;
    // Only a caller that reads the ending gets its second spelling.
    if (second && text && form < 64 && ((SecondEndingForms(entry) >> form) & 1))
        *second = SecondEnding(entry, asked, form, found, length);
    return length;
}

// Bit f of the mask says that form f may have a second spelling: 5 would name forms 0 and 2. The
// base names none, so SecondEnding is not asked.
uint64_t CVELT_Morf::SecondEndingForms(int32_t) const {
    return 0;
}

// A second spelling must have the length of the first one, because ComposeForm and
// MatchFormInGroup go on using the first ending's length with it. Null means that the form has
// none.
const char* CVELT_Morf::SecondEnding(int32_t, int32_t, int32_t, const char*, int32_t) const {
    return nullptr;
}

uint8_t CVELT_Morf::GetClassAttribute(int16_t classNumber) {
    const int16_t group = FindGroup(classNumber);
    // A class outside the groups has attribute 0, the same as a class whose attribute is 0.
    if (group < 0) return 0;
    return ClassAttribute(group, classNumber - groups_[group].firstClass);
}

tagVELTErrorCode CVELT_Morf::LookUpParadigm(_VELT_Article* article, tagMorfParadigm* paradigm) {
    if (!article || !paradigm) return VELT_E_BAD_ARGUMENT;
    // Class number 1 alone chooses the group. The pointers are tested before it, because the
    // article is read while the arguments are made.
    return LookUpParadigmInGroup(FindGroup(ClassNumber(*article, 1)), article, paradigm);
}

// Turns the article's class numbers into table rows and checks them, so that form building can use
// the rows without testing them again. On failure the paradigm is filled only as far as the checks
// got and must not be used.
tagVELTErrorCode CVELT_Morf::LookUpParadigmInGroup(int16_t group, _VELT_Article* article,
                                                   tagMorfParadigm* paradigm) {
    if (!article || !paradigm) return VELT_E_BAD_ARGUMENT;
    *paradigm = {};
    const int16_t classNumber = ClassNumber(*article, 1);
    // Stored even when the lookup fails later, and -1 when there is no group. BuildForm takes its
    // group from here.
    article->groupIndex = group;
    paradigm->group = group;
    if (group < 0) return VELT_E_NOT_AVAILABLE;
    // GetFormCount's count, with the tables looked at once.
    const bool tables = HasTables(group);
    const int16_t forms = group >= entryCount ? int16_t{0} : tables ? FormCount(group) : int16_t{1};
    if (forms < 1) return VELT_E_NOT_AVAILABLE;
    const tagMorfGroup& record = groups_[group];
    paradigm->flags = record.flags;
    paradigm->forms = forms;
    // The ending row is the class number counted from the group's first class.
    paradigm->row = classNumber - record.firstClass;

    // Class numbers are table rows: an article from a word list may name rows the tables do
    // not have, and those are refused before anything is read.
    if (!(record.flags & VELT_GF_NO_ENDINGS)) {
        // Groups without endings do not use class numbers 2 and 3 this way, so for them both
        // fields keep their initial values.
        paradigm->stemRow = ClassNumber(*article, 2);
        paradigm->baseForm = ClassNumber(*article, 3);
        if (tables) {
            // FindFormStem and the walks of MatchFormInGroup start from the base form, so it has
            // to be one of the forms 0 to forms - 1.
            if (paradigm->baseForm < 0 || paradigm->baseForm >= forms) return VELT_E_BAD_ARGUMENT;
            // Alternation rows have no count: a row is there when its bytes lie in the section
            // (AlternationIndex of its last form is not -1).
            if (AlternationCount(group) > 0) {
                tagMorfAlternationRow stems = {};
                // A negative row is not looked up and leaves the record as initialised. The row
                // must offer an alternation for each of the forms; one that breaks off before the
                // last is refused.
                if (paradigm->stemRow >= 0) FillAlternationRow(group, paradigm->stemRow, &stems);
                if (stems.present < forms) return VELT_E_BAD_ARGUMENT;
            }
        }
    }
    if (record.flags & VELT_GF_PREFIX_TABLE) {
        // The row is taken through PrefixRow and not straight from class number 4, because groups
        // that keep a case store it in bits 4-5 of the same number.
        const int32_t row = PrefixRow(*article, record.flags);
        paradigm->prefixRow = row;
        paradigm->prefixEntry = record.prefixEntry;
        if (row < 0 || row >= GetPrefixTableClassCount(group)) return VELT_E_BAD_ARGUMENT;
    }
    return VELT_OK;
}

// ---- form building ----

int CVELT_Morf::BuildForm(const _VELT_Article* article, int32_t form, char* out, int32_t size) {
    // Writes only what follows the invariable stem, the alternation and the ending, without stem,
    // prefix or filled stars. The result is 1 when the form exists, and otherwise 0 with "-" or an
    // empty text.
    if (!out || size < 1) return 0;
    out[0] = '\0';
    if (!article) return 0;
    // The group comes from the article's groupIndex, so a lookup such as LookUpParadigm or
    // IsBaseVariant must have set it first.
    const int32_t group = article->groupIndex;
    const tagMorfGroup* record = group >= 0 && group < groupCount_ ? Group(group) : nullptr;
    if (!record) return 0;
    // The form exists but adds nothing to the stored word, hence 1 with an empty text.
    if (record->flags & VELT_GF_NO_ENDINGS) return 1;
    const char* alternation = nullptr;
    const char* ending = nullptr;
    const int32_t alternationLength =
        GetStemAlternation(group, ClassNumber(*article, 2), form, &alternation);
    const int32_t endingLength =
        GetEnding(group, ClassNumber(*article, 1) - record->firstClass, form, &ending, nullptr);
    if (alternationLength < 0 || endingLength < 0 || IsMissing(ending, endingLength)) {
        velt::morf::CopyCut(out, size, kMissingForm);
        return 0;
    }
    int32_t n = 0;
    // Text that does not fit is cut without notice: alternation "ab" and ending "en" in 4 bytes
    // give "abe" and still 1. One byte is kept for the terminating zero.
    for (int32_t i = 0; i < alternationLength && n < size - 1; ++i)
        out[n++] = alternation[i];
    for (int32_t i = 0; i < endingLength && n < size - 1; ++i)
        out[n++] = ending[i];
    out[n] = '\0';
    return 1;
}

// The common start of BuildFormList and ExpandVariants. It looks up the paradigm and takes the
// prefix off a copy of the article, so that the caller's article changes in its groupIndex only.
tagVELTErrorCode CVELT_Morf::PrepareForms(_VELT_Article* article, FormBasis* basis) {
    tagVELTErrorCode result = LookUpParadigm(article, &basis->p);
    if (result != VELT_OK) return result;
    basis->work = TidyCopy(*article);
    if (basis->p.flags & VELT_GF_PREFIX_TABLE) {
        const char* prefix = nullptr;
        // The stored word is in its base form, so it is that form's prefix alternation that stands
        // in front of it.
        GetPrefixAlternation(basis->p.group, basis->p.prefixRow, basis->p.baseForm, &prefix);
        (void)StripStemPrefix(&basis->work, prefix); // fails only without an article
    }
    basis->base = nullptr;
    basis->baseLength = 0;
    // The whole word is the stem until FindFormStem takes the base alternation off. For groups
    // without endings it stays so.
    basis->stem = basis->work.wordLength;
    basis->ownPrefix = 0;
    return VELT_OK;
}

// Must follow PrepareForms, as it counts on a word without its prefix. A word of 6 characters with
// a base alternation of 2 has a stem of 4, and the 2 characters behind it are the letters
// FillStars draws on.
tagVELTErrorCode CVELT_Morf::FindFormStem(FormBasis* basis) {
    const tagMorfParadigm& p = basis->p;
    basis->baseLength = GetStemAlternation(p.group, p.stemRow, p.baseForm, &basis->base);
    if (basis->baseLength < 0) return VELT_E_NOT_AVAILABLE;
    // The invariable stem: the stored word less its base-form alternation.
    basis->stem = basis->work.wordLength - basis->baseLength;
    // The word is shorter than the alternation it should end with. A negative stem would become a
    // huge size in the later copies.
    if (basis->stem < 0) return VELT_E_BAD_ARGUMENT;
    basis->ownPrefix = PrefixLength(basis->work);
    return VELT_OK;
}

// Writes stem, alternation and ending, puts the prefix in front and fills the stars last. A form
// that does not exist or would exceed 63 characters becomes "-" and is no error. The text
// therefore needs at least 64 bytes.
void CVELT_Morf::ComposeForm(const FormBasis& basis, int32_t f, bool alternate, int32_t* count,
                             char* text) {
    const tagMorfParadigm& p = basis.p;
    const _VELT_Article& work = basis.work;
    const int32_t wordLength = work.wordLength;
    if (p.flags & VELT_GF_NO_ENDINGS) {
        // A word without endings has form 0 alone; any further form reads as missing.
        if (f != 0) {
            std::memcpy(text, kMissingForm, sizeof kMissingForm);
            return;
        }
        const bool dot = (p.flags & VELT_GF_FINAL_DOT) != 0;
        // A word of 63 characters has no room for its ".".
        if (dot && wordLength >= kMaxWord) {
            std::memcpy(text, kMissingForm, sizeof kMissingForm);
            return;
        }
        // The extra byte is the word's own terminating zero.
        std::memcpy(text, work.word, static_cast<size_t>(wordLength) + 1);
        // Two bytes, the dot and its zero, replace the zero just copied.
        if (dot) std::memcpy(text + wordLength, ".", 2);
        return;
    }

    const int32_t stem = basis.stem;
    const char* alternation = nullptr;
    const int32_t alternationLength = GetStemAlternation(p.group, p.stemRow, f, &alternation);
    const char* ending = nullptr;
    const char* second = nullptr;
    int32_t endingLength = GetEnding(p.group, p.row, f, &ending, &second);
    bool missing = false;
    if (alternate) {
        if (second) {
            // The count is only added to and never reset here, so the caller has to start it at 0.
            if (count) ++*count;
            // Only the pointer changes; endingLength stays that of the first spelling.
            ending = second;
        } else {
            // In the alternate list a form without a second spelling is shown as missing, so the
            // list keeps its form numbers.
            missing = true;
        }
    }
    if (alternationLength < 0 || endingLength < 0 || IsMissing(ending, endingLength))
        missing = true;
    // Tested before the copies: a stem of 58 with 3 and 4 characters would give 65 and the form
    // counts as missing.
    if (!missing && stem + alternationLength + endingLength > kMaxWord) missing = true;

    int32_t n = 0;
    if (!missing) {
        std::memcpy(text, work.word, static_cast<size_t>(stem));
        std::memcpy(text + stem, alternation, static_cast<size_t>(alternationLength));
        std::memcpy(text + stem + alternationLength, ending, static_cast<size_t>(endingLength));
        n = stem + alternationLength + endingLength;
    }
    if (!missing && (p.flags & VELT_GF_PREFIX_TABLE)) {
        const char* prefix = nullptr;
        // Each form has its own prefix alternation; the base form's one was already taken off in
        // PrepareForms.
        GetPrefixAlternation(p.group, p.prefixRow, f, &prefix);
        const int32_t prefixLength = static_cast<int32_t>(PrefixTextLength(prefix));
        if (IsMissing(prefix, prefixLength)) {
            missing = true;
        } else if (prefixLength > 0) {
            const bool own = prefix[0] == '*';
            const char* rest = own ? prefix + 1 : prefix;
            const int32_t restLength = own ? prefixLength - 1 : prefixLength;
            // For "*zu" with an own prefix of 2 characters this is 2 + 2 = 4. The star itself
            // takes no room, as the own prefix stands in its place.
            const int32_t front = (own ? basis.ownPrefix : 0) + restLength;
            if (n + front > kMaxWord) {
                missing = true;
            } else {
                // The word is moved back first and the gap filled afterwards, own prefix before
                // the rest. The ranges overlap, hence memmove.
                std::memmove(text + front, text, static_cast<size_t>(n));
                if (own) std::memcpy(text, work.prefix, static_cast<size_t>(basis.ownPrefix));
                std::memcpy(text + (own ? basis.ownPrefix : 0), rest,
                            static_cast<size_t>(restLength));
                n += front;
            }
        }
    }
    if (missing) {
        std::memcpy(text, kMissingForm, sizeof kMissingForm);
        return;
    }
    // The zero has to be in place before FillStars, which searches the text with strchr.
    text[n] = '\0';
    FillStars(text, basis.base, basis.baseLength, work.word + stem);
}

// Clears the list first and again when a later step fails, so that no partly filled list is handed
// out. The forms keep their table numbers, with "-" in the places of missing ones.
tagVELTErrorCode CVELT_Morf::BuildFormList(_VELT_Article* article, tagVELT_Forms* forms,
                                           bool alternate, int32_t* count) {
    if (!article || !forms) return VELT_E_BAD_ARGUMENT;
    forms->Clear();
    FormBasis basis;
    tagVELTErrorCode result = PrepareForms(article, &basis);
    if (result != VELT_OK) return result;
    if (!forms->Allocate(static_cast<int16_t>(basis.p.forms))) return VELT_E_OUT_OF_MEMORY;
    const auto fail = [forms](tagVELTErrorCode code) {
        forms->Clear();
        return code;
    };
    // Groups without endings have no base alternation to take off, and ComposeForm uses the whole
    // word for them.
    if (!(basis.p.flags & VELT_GF_NO_ENDINGS)) {
        result = FindFormStem(&basis);
        if (result != VELT_OK) return fail(result);
    }
    for (int32_t f = 0; f < basis.p.forms; ++f) {
        char text[128];
        ComposeForm(basis, f, alternate, count, text);
        if (!forms->SetForm(static_cast<int16_t>(f), text)) return fail(VELT_E_OUT_OF_MEMORY);
    }
    return VELT_OK;
}

tagVELTErrorCode CVELT_Morf::GetForms(_VELT_Article* article, tagVELT_Forms* forms) {
    return BuildFormList(article, forms, false, nullptr);
}

tagVELTErrorCode CVELT_Morf::GetAlternateForms(_VELT_Article* article, tagVELT_Forms* forms,
                                               int32_t* count) {
    // Groups without endings give the same list as GetForms here and leave the count alone,
    // because ComposeForm deals with them before it looks at second spellings.
    return BuildFormList(article, forms, true, count);
}

tagVELTErrorCode CVELT_Morf::GetFormPartLengths(_VELT_Article* article, int32_t form,
                                                uint8_t lengths[4]) {
    if (!lengths) return VELT_E_BAD_ARGUMENT;
    // Index 0 is the prefix, 1 the stem alternation and 2 the ending; index 3 stays 0. Zeroing
    // first gives the caller defined lengths on each later return.
    std::memset(lengths, 0, 4);
    tagMorfParadigm p;
    const tagVELTErrorCode result = LookUpParadigm(article, &p);
    if (result != VELT_OK) return result;
    if (p.flags & VELT_GF_NO_ENDINGS) return VELT_OK;
    if (form < 0 || form >= p.forms) return VELT_E_BAD_ARGUMENT;
    // Keeps a length within a byte; the -1 of a text that cannot be read becomes 0.
    const auto byte = [](int32_t value) {
        return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
    };
    const char* text = nullptr;
    lengths[2] = byte(GetEnding(p.group, p.row, form, &text, nullptr));
    lengths[1] = byte(GetStemAlternation(p.group, p.stemRow, form, &text));
    if (p.flags & VELT_GF_PREFIX_TABLE) {
        GetPrefixAlternation(p.group, p.prefixRow, form, &text);
        int32_t length = static_cast<int32_t>(PrefixTextLength(text));
        // The star counts as one character of the text but stands for the own prefix: "*zu" with
        // an own prefix of 2 gives 3 + 2 - 1 = 4.
        if (length > 0 && text[0] == '*') length += PrefixLength(*article) - 1;
        lengths[0] = byte(length);
    }
    return VELT_OK;
}

// ---- variants ----

int32_t CVELT_Morf::IsBaseVariant(_VELT_Article* article) {
    // An article is the base variant when its base form is the first existing form of its class.
    // The call also stores the group in the article.
    if (!article) return 0;
    const int16_t classNumber = ClassNumber(*article, 1);
    const int16_t group = FindGroup(classNumber);
    article->groupIndex = group;
    if (group < 0) return 0;
    if (groups_[group].flags & VELT_GF_NO_ENDINGS) return 1;
    return ClassNumber(*article, 3) == GetFirstFormNumber(classNumber) ? 1 : 0;
}

tagVELTErrorCode CVELT_Morf::ToBaseArticle(_VELT_Article* article, _VELT_Article* out) {
    if (!article || !out) return VELT_E_BAD_ARGUMENT;
    tagMorfParadigm p;
    tagVELTErrorCode result = LookUpParadigm(article, &p);
    if (result != VELT_OK) return result;
    if (IsBaseVariant(article)) {
        *out = *article;
        return VELT_OK;
    }
    // One place per form is enough, since ExpandVariants makes at most one variant for each form.
    std::unique_ptr<_VELT_Article[]> variants(new (std::nothrow) _VELT_Article[p.forms]);
    if (!variants) return VELT_E_OUT_OF_MEMORY;
    int32_t count = p.forms;
    result = ExpandVariants(article, variants.get(), &count);
    if (result != VELT_OK) return result;
    // No variant is left when each form lacks an ending or a prefix. Otherwise the first one
    // belongs to the lowest existing form, because the forms are walked upwards.
    if (count < 1) return VELT_E_NOT_AVAILABLE;
    *out = variants[0];
    return VELT_OK;
}

// Makes one article for each different pair of stem alternation and prefix in the paradigm. On
// entry count is the room in out and on success the number made; with too little room it becomes
// the number needed and nothing is copied.
tagVELTErrorCode CVELT_Morf::ExpandVariants(_VELT_Article* article, _VELT_Article* out,
                                            int32_t* count) {
    if (!article || !count) return VELT_E_BAD_ARGUMENT;
    FormBasis basis;
    tagVELTErrorCode result = PrepareForms(article, &basis);
    if (result != VELT_OK) return result;
    const tagMorfParadigm& p = basis.p;
    const _VELT_Article& work = basis.work;
    const bool prefixed = (p.flags & VELT_GF_PREFIX_TABLE) != 0;

    // What tells one variant from another, kept in step with the articles array. The alternation
    // points into the tables, while the prefix is copied into a zeroed array and so always has an
    // end.
    struct Variant {
        bool hasPrefix;
        const char* alternation;
        int32_t alternationLength;
        char prefix[64];
    };
    std::unique_ptr<_VELT_Article[]> articles(new (std::nothrow) _VELT_Article[p.forms]);
    std::unique_ptr<Variant[]> variants(new (std::nothrow) Variant[p.forms]);
    if (!articles || !variants) return VELT_E_OUT_OF_MEMORY;
    // Without expansion the word itself, less its prefix, is the only variant.
    articles[0] = work;
    int32_t found = 1;

    // A counted stem row 0 without a prefix table is taken to leave the word as it is, so the walk
    // over the forms is skipped.
    const bool expand =
        !(p.flags & VELT_GF_NO_ENDINGS) && (prefixed || ClassCountOf(work) < 2 || p.stemRow != 0);
    if (expand) {
        found = 0;
        result = FindFormStem(&basis);
        if (result != VELT_OK) return result;
        const int32_t stem = basis.stem;
        for (int32_t f = 0; f < p.forms; ++f) {
            const char* ending = nullptr;
            const int32_t endingLength = GetEnding(p.group, p.row, f, &ending, nullptr);
            if (endingLength < 0 || IsMissing(ending, endingLength)) continue;
            const char* alternation = nullptr;
            const int32_t alternationLength =
                GetStemAlternation(p.group, p.stemRow, f, &alternation);
            if (alternationLength < 0) continue;
            Variant variant = {prefixed, alternation, alternationLength, {}};
            if (prefixed) {
                const char* prefix = nullptr;
                GetPrefixAlternation(p.group, p.prefixRow, f, &prefix);
                const size_t prefixLength = PrefixTextLength(prefix);
                if (IsMissing(prefix, static_cast<int32_t>(prefixLength))) continue;
                // A length of 64 means a text without an end, which would leave no zero in the
                // copy.
                if (prefixLength >= sizeof variant.prefix) return VELT_E_TOO_LONG;
                std::memcpy(variant.prefix, prefix, prefixLength);
            }
            bool seen = false;
            // Variants are compared by their letters. When forms 0 and 1 have alternation "a" and
            // form 2 has "o", two variants result, with base forms 0 and 2.
            for (int32_t v = 0; v < found && !seen; ++v) {
                const Variant& other = variants[v];
                seen = other.hasPrefix == variant.hasPrefix &&
                       other.alternationLength == alternationLength &&
                       std::memcmp(other.alternation, alternation,
                                   static_cast<size_t>(alternationLength)) == 0 &&
                       (!variant.hasPrefix || std::strcmp(other.prefix, variant.prefix) == 0);
            }
            if (seen) continue;

            // Unlike ComposeForm, which shows a form that is too long as missing, this ends the
            // whole expansion.
            if (stem + alternationLength > kMaxWord) return VELT_E_TOO_LONG;
            _VELT_Article& made = articles[found];
            made = work;
            // Cleared first, so that nothing of a longer stored word remains behind a shorter
            // variant.
            std::memset(made.word, 0, sizeof made.word);
            std::memcpy(made.word, work.word, static_cast<size_t>(stem));
            std::memcpy(made.word + stem, alternation, static_cast<size_t>(alternationLength));
            made.wordLength = static_cast<uint8_t>(stem + alternationLength);
            // The variant's base form must be one of its counted class numbers.
            for (int32_t i = ClassCountOf(made); i < 3; ++i)
                made.classes[i] = 0;
            // A short article is raised to three counted class numbers; the places in between were
            // zeroed above, since uncounted ones may hold anything.
            if (made.classCount < 3) made.classCount = 3;
            made.classes[2] = static_cast<int16_t>(f);
            // The letters come from work, because in made the new alternation already covers their
            // place. The prefix follows after this, so the stars are sought in the bare word.
            FillStars(made.word, basis.base, basis.baseLength, work.word + stem);
            if (prefixed) {
                result = PrependStemPrefix(&made, variant.prefix);
                if (result != VELT_OK) return result;
            }
            variants[found++] = variant;
        }
    }

    if (*count < found) {
        *count = found;
        return VELT_E_BUFFER_TOO_SMALL;
    }
    // Tested after the room, so a caller may pass a null out with count 0 to learn the number
    // needed.
    if (found > 0 && !out) return VELT_E_BAD_ARGUMENT;
    for (int32_t v = 0; v < found; ++v)
        out[v] = articles[v];
    *count = found;
    return VELT_OK;
}

// ---- hooks the language variants fill ----

tagVELTErrorCode CVELT_Morf::GetExtraArticles(_VELT_Article*, _VELT_Article*, int32_t* count) {
    if (!count) return VELT_E_BAD_ARGUMENT;
    *count = 0;
    return VELT_OK;
}

tagVELTErrorCode CVELT_Morf::AnalyseSpecialForm(const char*, uint32_t, tagAnalysisItem*,
                                                tagAnalysisItem*, int32_t* count, uint32_t) {
    if (count) *count = 0;
    return VELT_OK;
}

tagVELTErrorCode CVELT_Morf::DescribeArticle(_VELT_Article*, const tagArticleInfo*, uint16_t,
                                             char* text, char* label, int32_t textSize,
                                             int32_t labelSize) {
    // The call succeeds, so both texts are made empty and valid wherever there is room for a zero.
    if (text && textSize > 0) text[0] = '\0';
    if (label && labelSize > 0) label[0] = '\0';
    return VELT_OK;
}

tagVELTErrorCode CVELT_Morf::GetItemFeatureSets(const tagAnalysisItem*, const tagMatchRecord*,
                                                int32_t, tagFeatureSet*, int32_t* outCount,
                                                int32_t) {
    if (outCount) *outCount = 0;
    return VELT_E_NOT_SUPPORTED;
}

tagVELTErrorCode CVELT_Morf::MakeArticleForWord(const char*, _VELT_Article*) {
    return VELT_E_NOT_SUPPORTED;
}

tagVELTErrorCode CVELT_Morf::RestrictFeatureSet(tagFeatureSet* set,
                                                const tagFeatureSelector* selector, int32_t mode,
                                                int32_t* nonEmpty) {
    // The leading :: selects the free function; without it the member's own name would hide it.
    // The member only adds the object's feature tables.
    return ::RestrictFeatureSet(features_, set, selector, mode, nonEmpty);
}

tagVELTErrorCode CVELT_Morf::ProjectFeatureSet(tagFeatureSet* target, const tagFeatureSet* source,
                                               uint32_t keepMask, int32_t* nonEmpty) {
    return ::ProjectFeatureSet(features_, target, source, keepMask, nonEmpty);
}
