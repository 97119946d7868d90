// Equality of dictionary articles as vocabularies, user dictionaries and the suggestion list see
// it: the same word, the same prefix and the same class numbers.
#pragma once

#include "morph/article.h"

// 1 when the word texts and the prefix texts are byte-equal and the class-number lists are equal,
// else 0. A list is its first class-count numbers followed by zeros over all 16 positions; a
// list with count 0 counts as the single number -1. Group index, form number and
// additional-information index are not compared. 0 when either article is missing.
int IsSameArticle(const _VELT_Article* first, const _VELT_Article* second);
