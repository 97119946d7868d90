#include "morph/article_compare.h"

#include <cstring>

#include "store/charclass/charclass.h"

namespace {

// The class list as it is compared: count numbers, then zeros; count 0 is the single -1. A
// count outside 0..16 is taken at the nearer bound so a damaged record reads no further.
void ComparedClasses(const _VELT_Article* article, int16_t (&classes)[VELT_ARTICLE_MAX_CLASSES]) {
    int count = article ? article->classCount : 0;
    if (count < 0) count = 0;
    if (count > VELT_ARTICLE_MAX_CLASSES) count = VELT_ARTICLE_MAX_CLASSES;
    for (int i = 0; i < VELT_ARTICLE_MAX_CLASSES; ++i)
        classes[i] = i < count ? article->classes[i] : 0;
    if (count == 0) classes[0] = -1;
}

// A field's text with a terminator, so a damaged record without one reads no further.
template <size_t N> struct FieldText {
    char text[N + 1];
    explicit FieldText(const char (&field)[N]) {
        std::memcpy(text, field, N);
        text[N] = 0;
    }
};

int32_t CompareField(CVELT_IChar* charClass, const char* a, const char* b) {
    return charClass ? charClass->CompareText(a, b) : std::strcmp(a, b);
}

} // namespace

int32_t CompareClassLists(const _VELT_Article* first, const _VELT_Article* second) {
    int16_t a[VELT_ARTICLE_MAX_CLASSES];
    int16_t b[VELT_ARTICLE_MAX_CLASSES];
    ComparedClasses(first, a);
    ComparedClasses(second, b);
    for (int i = 0; i < VELT_ARTICLE_MAX_CLASSES; ++i)
        if (a[i] != b[i]) return static_cast<int32_t>(a[i]) - b[i];
    return 0;
}

int32_t CompareArticles(CVELT_IChar* charClass, const _VELT_Article* first,
                        const _VELT_Article* second) {
    static const _VELT_Article kEmpty{};
    const _VELT_Article& a = first ? *first : kEmpty;
    const _VELT_Article& b = second ? *second : kEmpty;
    if (const int32_t d = CompareField(charClass, FieldText(a.word).text, FieldText(b.word).text))
        return d;
    if (const int32_t d =
            CompareField(charClass, FieldText(a.prefix).text, FieldText(b.prefix).text))
        return d;
    return CompareClassLists(first, second);
}

int IsSameArticle(const _VELT_Article* first, const _VELT_Article* second) {
    if (!first || !second) return 0;
    if (strncmp(first->word, second->word, sizeof first->word) != 0) return 0;
    if (strncmp(first->prefix, second->prefix, sizeof first->prefix) != 0) return 0;
    return CompareClassLists(first, second) == 0 ? 1 : 0;
}
