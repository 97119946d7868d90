// Small article helpers shared by the morphology sources; not part of any interface.
#pragma once

#include <cstdint>
#include <cstring>

#include "morph/article.h"
#include "morph/morftables.h"

namespace velt::morf {

// Longest word and prefix an article holds.
inline constexpr int32_t kMaxWord = static_cast<int32_t>(VELT_WORD_ROOM) - 1;
inline constexpr int32_t kMaxPrefix = 31;

inline int32_t ClassCountOf(const _VELT_Article& article) {
    if (article.classCount < 0) return 0;
    return article.classCount > VELT_ARTICLE_MAX_CLASSES ? VELT_ARTICLE_MAX_CLASSES
                                                         : article.classCount;
}

// Class number n (from 1); 0 past the article's count.
inline int16_t ClassNumber(const _VELT_Article& article, int32_t n) {
    return n >= 1 && n <= ClassCountOf(article) ? article.classes[n - 1] : int16_t{0};
}

// The lengths as far as the texts really go, so that a record whose length fields and texts
// disagree is never read past its fields.
inline int32_t WordLength(const _VELT_Article& article) {
    const int32_t text = static_cast<int32_t>(strnlen(article.word, kMaxWord));
    return article.wordLength < text ? article.wordLength : text;
}
inline int32_t PrefixLength(const _VELT_Article& article) {
    const int32_t text = static_cast<int32_t>(strnlen(article.prefix, kMaxPrefix));
    return article.prefixLength < text ? article.prefixLength : text;
}

// A working copy whose word and prefix end at their lengths.
inline _VELT_Article TidyCopy(const _VELT_Article& article) {
    _VELT_Article copy = article;
    const int32_t word = WordLength(article);
    const int32_t prefix = PrefixLength(article);
    std::memset(copy.word + word, 0, sizeof copy.word - static_cast<size_t>(word));
    std::memset(copy.prefix + prefix, 0, sizeof copy.prefix - static_cast<size_t>(prefix));
    copy.wordLength = static_cast<uint8_t>(word);
    copy.prefixLength = static_cast<uint8_t>(prefix);
    return copy;
}

// Groups that keep a case share class number 4 with it (bits 4-5).
inline constexpr uint16_t kKeepsCase = VELT_GF_CASE_RULE | VELT_GF_CAPITAL_DEFAULT;
inline constexpr int16_t kCaseBits = 0x30;

// The prefix row of an article of a group with these flags: class number 4, less the case bits
// of a group that keeps a case.
inline int32_t PrefixRow(const _VELT_Article& article, uint16_t groupFlags) {
    int32_t row = ClassNumber(article, 4);
    if (groupFlags & kKeepsCase) row &= ~kCaseBits;
    return row;
}

inline bool IsMissing(const char* text, int32_t length) {
    return text && length > 0 && text[0] == '-';
}

// Copies at most size - 1 bytes and terminates; nothing for a size below 1.
inline void CopyCut(char* out, int32_t size, const char* text) {
    if (!out || size < 1) return;
    const size_t n = text ? strnlen(text, static_cast<size_t>(size - 1)) : 0;
    if (n) std::memcpy(out, text, n);
    out[n] = '\0';
}

} // namespace velt::morf

// The tidied word and what every form of its paradigm is built from.
struct CVELT_Morf::FormBasis {
    tagMorfParadigm p;
    _VELT_Article work;
    const char* base;   // base-form stem alternation (groups with endings)
    int32_t baseLength; //
    int32_t stem;       // letters of the invariable stem
    int32_t ownPrefix;  // letters of the article's own prefix
};
