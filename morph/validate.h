// Article validation: whether an article a user is about to add agrees with the language's
// morphology tables: word characters, lower case, a paradigm group and rows that exist, a stem
// and prefix that fit the forms, and a base form that is the first form with its text.
#pragma once

#include <cstdint>

struct _VELT_Article;
class CVELT_IChar;
class CVELT_IMorf;
class CVELT_IClsAlt;

// Flags.
inline constexpr uint32_t VELT_VA_SKIP_CASE = 0x1;   // skip the lower-case test
inline constexpr uint32_t VELT_VA_SKIP_PREFIX = 0x2; // skip the prefix-table tests

// Results: 0 acceptable, else the test that refused the article. These are not error codes.
enum tagVELTValidation : int32_t {
    VELT_VA_OK = 0,
    VELT_VA_EMPTY_WORD = 1, // also for no article
    VELT_VA_WORD_CHARS = 2,
    VELT_VA_PREFIX_CHARS = 3,
    VELT_VA_NO_GROUP = 5,
    VELT_VA_TOO_FEW_CLASSES = 6,     // a group with endings needs 3 class numbers
    VELT_VA_CLASS_COUNT = 7,         // a group without endings takes exactly 1 (unless flagged 1)
    VELT_VA_NO_ALTERNATIVES = 8,     // the class alternatives do not know the triple
    VELT_VA_STEM_LETTER = 9,         // a letter of the stem alternation differs
    VELT_VA_NO_PREFIX_ROW = 10,      // fewer than 4 class numbers in a group with prefixes
    VELT_VA_PREFIX_ROW = 11,         // class number 4 outside the prefix table
    VELT_VA_PREFIX_START = 14,       // the word does not begin with its prefix
    VELT_VA_PREFIX_ALTERNATION = 15, // nor with the prefix alternation
    VELT_VA_PREFIX_MISSING = 16,     // the row keeps a prefix, the article has none
    VELT_VA_PREFIX_UNEXPECTED = 17,  // the article has a prefix the row has no place for
    VELT_VA_BASE_FORM = 18,          // class number 3 outside the forms
    VELT_VA_NO_FORM = 19,            // the base form does not exist
    VELT_VA_NOT_FIRST_FORM = 20,     // an earlier form has the same text
    VELT_VA_STEM_WILDCARD = 21,      // a "*" over a letter outside the letter set
    VELT_VA_NOT_LOWER_CASE = 75,
};

// The character class, morphology and class alternatives may each be none: the tests that need
// them are then skipped (without a morphology only the character tests run). The article is not
// changed.
int32_t ValidateArticle(const _VELT_Article* article, CVELT_IChar* charClass, CVELT_IMorf* morf,
                        CVELT_IClsAlt* clsAlt, uint32_t flags);
