#include "morph/article_compare.h"

#include <cstring>

namespace {

// The class list as it is compared: count numbers, then zeros; count 0 is the single -1. A
// count outside 0..16 is taken at the nearer bound so a damaged record reads no further.
void ComparedClasses(const _VELT_Article& article, int16_t (&classes)[VELT_ARTICLE_MAX_CLASSES]) {
    int count = article.classCount;
    if (count < 0) count = 0;
    if (count > VELT_ARTICLE_MAX_CLASSES) count = VELT_ARTICLE_MAX_CLASSES;
    for (int i = 0; i < VELT_ARTICLE_MAX_CLASSES; ++i)
        classes[i] = i < count ? article.classes[i] : 0;
    if (count == 0) classes[0] = -1;
}

} // namespace

int IsSameArticle(const _VELT_Article* first, const _VELT_Article* second) {
    if (!first || !second) return 0;
    if (strncmp(first->word, second->word, sizeof first->word) != 0) return 0;
    if (strncmp(first->prefix, second->prefix, sizeof first->prefix) != 0) return 0;
    int16_t a[VELT_ARTICLE_MAX_CLASSES];
    int16_t b[VELT_ARTICLE_MAX_CLASSES];
    ComparedClasses(*first, a);
    ComparedClasses(*second, b);
    return memcmp(a, b, sizeof a) == 0 ? 1 : 0;
}
