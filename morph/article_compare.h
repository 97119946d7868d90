// Equality of dictionary articles as vocabularies, user dictionaries and the suggestion list see
// it: the same word, the same prefix and the same class numbers.
#pragma once

#include <cstdint>

#include "morph/article.h"

class CVELT_IChar;

// 1 when the word texts and the prefix texts are byte-equal and the class-number lists are equal,
// else 0. A list is its first class-count numbers followed by zeros over all 16 positions; a
// list with count 0 counts as the single number -1. Group index, form number and
// additional-information index are not compared. 0 when either article is missing.
int IsSameArticle(const _VELT_Article* first, const _VELT_Article* second);

// The class-number lists (as IsSameArticle reads them) compared position by position: the first
// difference first - second, else 0. A missing article compares as the empty list.
int32_t CompareClassLists(const _VELT_Article* first, const _VELT_Article* second);

// An order of articles: the character class's CompareText on the word texts, then on the prefix
// texts, then CompareClassLists; the first non-zero answer. Texts are read only within their
// fields. Without a character class the texts compare as bytes.
int32_t CompareArticles(CVELT_IChar* charClass, const _VELT_Article* first,
                        const _VELT_Article* second);
