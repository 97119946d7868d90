/*
 * Checks one dictionary article against the character class, the morphology tables and the class
 * alternatives, and returns the code of the first test that fails. The spelling of word and prefix
 * is tested first, then the group and class count, the alternatives, the stem, the prefix, and
 * last the base form. A null character class or alternatives object skips its own tests, and a
 * null morphology ends the check after the spelling. The order matters because later steps use
 * rows and class numbers that earlier ones have tested.
 */
#include "morph/validate.h"

#include <cstring>

#include "morph/article.h"
#include "store/charclass/charclass.h"
#include "morph/clsalt.h"
#include "morph/morfinternal.h"
#include "morph/morftables.h"

using velt::morf::ClassNumber;
using velt::morf::PrefixRow;

namespace {

// An empty text counts as present; only null or a leading '-' marks a form that does not exist.
bool IsMissing(const char* text) {
    return !text || text[0] == '-';
}

// The last n letters of the word against the stem alternation.
int32_t TestStem(const char* word, int32_t wordLength, const char* alternation, int32_t n,
                 CVELT_IChar* charClass, CVELT_IMorf* morf) {
    // Without this test the tail would start before the word. With 5 letters and n = 2 it starts
    // at index 3.
    if (n > wordLength) return VELT_VA_STEM_LETTER;
    const char* letters = morf->GetLetterSet();
    const char* tail = word + (wordLength - n);
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t letter = static_cast<uint8_t>(tail[i]);
        if (alternation[i] == '*') {
            // strchr also finds the terminator, so a zero letter is refused first. Without a
            // letter set no wildcard can match.
            if (!letters || letter == 0 || !std::strchr(letters, letter))
                return VELT_VA_STEM_WILDCARD;
        } else if (charClass->ToLowerChar(letter) != static_cast<uint8_t>(alternation[i])) {
            return VELT_VA_STEM_LETTER;
        }
    }
    return VELT_VA_OK;
}

// Matches the start of the word against the base form's alternation, where a leading '*' stands
// for the article's own prefix, then scans the whole row to decide whether the article must have a
// prefix.
int32_t TestPrefix(const _VELT_Article& article, const char* word, int32_t wordLength,
                   int32_t prefixLength, CVELT_IMorf* morf, int16_t group, uint16_t groupFlags) {
    if (article.classCount < 4) return VELT_VA_NO_PREFIX_ROW;
    const int32_t row = PrefixRow(article, groupFlags);
    if (row < 0 || row >= morf->GetPrefixTableClassCount(group)) return VELT_VA_PREFIX_ROW;
    const char* alternation = nullptr;
    morf->GetPrefixAlternation(group, row, ClassNumber(article, 3), &alternation);
    if (!alternation) alternation = "";
    int32_t at = 0;
    if (alternation[0] == '*') {
        // The length test comes first to keep memcmp inside the word and wordLength - at from
        // going negative below.
        if (prefixLength > wordLength || std::memcmp(word, article.prefix, prefixLength) != 0)
            return VELT_VA_PREFIX_START;
        at = prefixLength;
    }
    // With prefix "ab" and alternation "*cd" the word must start with "abcd": at is 2 and rest is
    // "cd". A bare "-" or an empty alternation leaves an empty rest, which matches every word.
    const char* rest =
        alternation[0] == '-' || alternation[0] == '*' ? alternation + 1 : alternation;
    const size_t restLength = std::strlen(rest);
    if (restLength > static_cast<size_t>(wordLength - at) ||
        std::memcmp(word + at, rest, restLength) != 0)
        return VELT_VA_PREFIX_ALTERNATION;
    // One form with '*' is enough to require a prefix, even when the base form has none; without
    // such a form the prefix must be empty.
    bool keepsPrefix = false;
    const int16_t forms = morf->GetFormCount(group);
    for (int32_t f = 0; f < forms && !keepsPrefix; ++f) {
        const char* text = nullptr;
        morf->GetPrefixAlternation(group, row, f, &text);
        keepsPrefix = text && text[0] == '*';
    }
    if (keepsPrefix && prefixLength == 0) return VELT_VA_PREFIX_MISSING;
    if (!keepsPrefix && prefixLength != 0) return VELT_VA_PREFIX_UNEXPECTED;
    return VELT_VA_OK;
}

// The parts of a form that make its text.
struct FormParts {
    const char* ending = nullptr;
    const char* stem = nullptr;
    const char* prefix = nullptr;
};

// A negative result turns the ending or stem into null, which later counts as missing. The prefix
// stays null when the group has no prefix table.
FormParts PartsOf(CVELT_IMorf* morf, int16_t group, int32_t row, int32_t stemRow, int32_t prefixRow,
                  bool hasPrefixTable, int32_t form) {
    FormParts parts;
    if (morf->GetEnding(group, row, form, &parts.ending, nullptr) < 0) parts.ending = nullptr;
    if (morf->GetStemAlternation(group, stemRow, form, &parts.stem) < 0) parts.stem = nullptr;
    if (hasPrefixTable) morf->GetPrefixAlternation(group, prefixRow, form, &parts.prefix);
    return parts;
}

// Null equals nothing, not even another null, so a form lacking a part is never taken for a
// duplicate.
bool SameText(const char* a, const char* b) {
    return a && b && std::strcmp(a, b) == 0;
}

} // namespace

int32_t ValidateArticle(const _VELT_Article* article, CVELT_IChar* charClass, CVELT_IMorf* morf,
                        CVELT_IClsAlt* clsAlt, uint32_t flags) {
    if (!article || article->wordLength == 0) return VELT_VA_EMPTY_WORD;
    // Terminated copies within the fields, whatever the lengths claim.
    _VELT_Article copy = *article;
    // The limits leave room for the terminator: a claimed length of 70 becomes 63, and the zero
    // goes to index 63.
    const int32_t wordLength = article->wordLength > 63 ? 63 : article->wordLength;
    const int32_t prefixLength = article->prefixLength > 31 ? 31 : article->prefixLength;
    copy.word[wordLength] = 0;
    copy.prefix[prefixLength] = 0;
    const char* word = copy.word;

    if (charClass) {
        uint32_t props = 0;
        if (charClass->CheckWordChars(word, &props) != VELT_OK) return VELT_VA_WORD_CHARS;
        if (prefixLength > 0 && charClass->CheckWordChars(copy.prefix, &props) != VELT_OK)
            return VELT_VA_PREFIX_CHARS;
        if (!(flags & VELT_VA_SKIP_CASE)) {
            tagCasePattern pattern;
            if (charClass->GetCasePattern(word, &pattern) != VELT_OK || pattern.kind != 0)
                return VELT_VA_NOT_LOWER_CASE;
        }
    }
    if (!morf) return VELT_VA_OK;

    const int16_t classNumber = ClassNumber(copy, 1);
    const int16_t group = morf->FindGroup(classNumber);
    if (group < 0) return VELT_VA_NO_GROUP;
    const uint16_t groupFlags = morf->GetGroupFlags(group);
    const bool noEndings = groupFlags & VELT_GF_NO_ENDINGS;
    if (noEndings && !(groupFlags & VELT_GF_CASE_RULE) && copy.classCount != 1)
        return VELT_VA_CLASS_COUNT;
    // Numbers 2 and 3, the stem row and the base form, are needed below.
    if (!noEndings && copy.classCount < 3) return VELT_VA_TOO_FEW_CLASSES;

    const int16_t stemRow = ClassNumber(copy, 2);
    const int16_t baseForm = ClassNumber(copy, 3);
    // A zero variant also skips the stem test, so a group without endings never uses its stemRow
    // or baseForm there.
    const int16_t variant = noEndings ? 0 : stemRow;
    if (clsAlt) {
        tagClsAltTriple triple = {group, static_cast<uint16_t>(classNumber), variant};
        tagClsAltRecord record;
        if (clsAlt->FindAlternatives(&triple, &record) != VELT_OK) return VELT_VA_NO_ALTERNATIVES;
    }
    if (variant != 0 && charClass) {
        const char* alternation = nullptr;
        const int32_t n = morf->GetStemAlternation(group, stemRow, baseForm, &alternation);
        if (n > 0 && alternation) {
            const int32_t stem = TestStem(word, wordLength, alternation, n, charClass, morf);
            if (stem != VELT_VA_OK) return stem;
        }
    }

    const bool hasPrefixTable = groupFlags & VELT_GF_PREFIX_TABLE;
    if (hasPrefixTable && !(flags & VELT_VA_SKIP_PREFIX)) {
        const int32_t prefix =
            TestPrefix(copy, word, wordLength, prefixLength, morf, group, groupFlags);
        if (prefix != VELT_VA_OK) return prefix;
    }
    if (noEndings) return VELT_VA_OK;

    // Rows count from the group's first class: class 57 in a group starting at 50 is row 7.
    const int32_t row = classNumber - morf->GetGroupFirstClass(group);
    const int16_t forms = morf->GetFormCount(group);
    if (baseForm < 0 || baseForm >= forms) return VELT_VA_BASE_FORM;
    const int32_t prefixRow = PrefixRow(copy, groupFlags);
    // Repeated here because VELT_VA_SKIP_PREFIX bypasses the same range test in TestPrefix.
    if (hasPrefixTable && (prefixRow < 0 || prefixRow >= morf->GetPrefixTableClassCount(group)))
        return VELT_VA_PREFIX_ROW;
    const FormParts base = PartsOf(morf, group, row, stemRow, prefixRow, hasPrefixTable, baseForm);
    if (IsMissing(base.ending) || IsMissing(base.stem) ||
        (hasPrefixTable && IsMissing(base.prefix)))
        return VELT_VA_NO_FORM;
    // The base form must be the first with its text: if form 0 has the same parts as base form 2,
    // the article is refused. Base form 0 has nothing to compare.
    for (int32_t j = 0; j < baseForm; ++j) {
        const FormParts earlier = PartsOf(morf, group, row, stemRow, prefixRow, hasPrefixTable, j);
        if (SameText(earlier.ending, base.ending) && SameText(earlier.stem, base.stem) &&
            (!hasPrefixTable || SameText(earlier.prefix, base.prefix)))
            return VELT_VA_NOT_FIRST_FORM;
    }
    return VELT_VA_OK;
}
