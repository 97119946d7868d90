// The plain routines around the morphology object: prefix handling of stored words, the
// all-capitals case pattern, query preparation, template filling and flag combination of
// analyses, the key-list walks over match records and the article code.
//
// An article's class numbers (counted from 1) say: 1 the class (group and ending row), 2 the
// stem-alternation row, 3 the base form (the form whose stem alternation the stored word ends
// with), 4 the prefix-alternation row in groups with a prefix table; groups that keep a case
// put it in bits 4-5 of class number 4 (2 in groups without endings) and letter by letter in
// the class numbers behind it.
#pragma once

#include <cstdint>

#include "morph/analysis.h"
#include "morph/article.h"
#include "store/charclass/charclass.h"
#include "morph/morftables.h"

// Minimum class-number counts that SetClassNumber keeps.
inline constexpr int16_t VELT_MIN_CLASSES_NO_ENDINGS = 1;
inline constexpr int16_t VELT_MIN_CLASSES_ENDINGS = 3;
inline constexpr int16_t VELT_MIN_CLASSES_PREFIX = 5;

// Puts a prefix alternation in front of the word. A leading "*" stands for the article's own
// prefix and sets the prefix-kept flag (cleared otherwise); an empty text or one that begins
// with "-" changes nothing else. 53 when the word would reach 64 characters, 50 for a missing
// article.
tagVELTErrorCode PrependStemPrefix(_VELT_Article* article, const char* prefix);
// Removes as many leading characters as the prefix alternation has (for "*": the rest of it
// plus the article's prefix) without comparing them; the prefix-kept flag ends cleared.
tagVELTErrorCode StripStemPrefix(_VELT_Article* article, const char* prefix);

// Kind 2 over the first n characters (at most 64), with the positions of the morphology's
// caseless letters in the word left at 0.
void BuildUpperCasePattern(const CVELT_Morf* morf, const char* word, tagCasePattern* pattern,
                           int32_t n);

// Fills the query's normalised text from its word once (Normalize with the flags AND 0x3000,
// then ToLower); a query that has one already is left as it is.
void PrepareQueryText(tagMatchQuery* query, CVELT_IChar* charClass, uint32_t flags);

// Flags of two readings joined: a combination fits (VELT_ITEM_FLAG_FIT) only when both fit, and
// the flags of those that do not fit prevail.
uint32_t CombineFlags(uint32_t target, uint32_t source);

// Fills a template item (group -3 or -4; others are left alone): each "%s" of its word is
// replaced by the text of the item its next class number names (numbers from 1 in the array).
// 0; 50 for a number outside 1 .. count or more "%s" than class numbers; 53 when the result
// would have 64 characters or more (the text is then unchanged).
tagVELTErrorCode FillTemplate(tagAnalysisItem* items, int32_t count, tagAnalysisItem* item);

// Walks over records sorted by form number and key lists sorted and ended by 255. The
// morphology is not consulted; it is there for the language rules that pass their own.
const tagMatchRecord* FindFirstKeyMatch(const CVELT_Morf* morf, const tagMatchRecord* records,
                                        int32_t n, const uint8_t* keys);
const tagMatchRecord* FindKeyEntry(const CVELT_Morf* morf, const tagMatchRecord* records, int32_t n,
                                   int32_t key);
// 1 when some record's form is not in the list, else 0.
int HasKeyOutsideList(const CVELT_Morf* morf, const tagMatchRecord* records, int32_t n,
                      const uint8_t* keys);
int HasOtherKey(const CVELT_Morf* morf, const tagMatchRecord* records, int32_t n, int32_t key);

// Second-form selector of ComputeArticleCode: with bit 15 set the form after the first existing
// one, else the form of that number.
inline constexpr uint32_t VELT_CODE_NEXT_FORM = 0xFFFF;

// The article code over the article's cased forms; 0 when they cannot be built.
uint32_t ComputeArticleCode(CVELT_Morf* morf, _VELT_Article* article, int mode, uint32_t selector);
