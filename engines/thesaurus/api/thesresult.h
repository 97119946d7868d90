// ThesaurusResult: the host's result record of a thesaurus check, which the engine's lookup and
// the synonyms converter fill: the items as terminated UTF-16 texts, one code per item, their
// count and the text's used length.
//
//   offset  width  field
//   0       8      text buffer (UTF-16)
//   8       8      code array (32-bit codes, one per item)
//   16      8      word buffer (64 UTF-16 characters)
//   24      4      size of the text buffer in bytes (at least 1)
//   28      4      capacity of the code array in entries (at least 1)
//   32      4      reserved
//   36      4      number of items written
//   40      4      used length of the text in characters
//   44      4      reserved
#pragma once

#include <cstddef>
#include <cstdint>

struct ThesaurusResult {
    char16_t* text;
    uint32_t* codes;
    char16_t* word;
    int32_t textSize;
    int32_t codeCapacity;
    int32_t reserved1;
    int32_t itemCount;
    int32_t usedLength;
    int32_t reserved2;
};
static_assert(sizeof(ThesaurusResult) == 48);
static_assert(offsetof(ThesaurusResult, codes) == 8);
static_assert(offsetof(ThesaurusResult, word) == 16);
static_assert(offsetof(ThesaurusResult, textSize) == 24);
static_assert(offsetof(ThesaurusResult, codeCapacity) == 28);
static_assert(offsetof(ThesaurusResult, itemCount) == 36);
static_assert(offsetof(ThesaurusResult, usedLength) == 40);

// Result codes of a lookup.
inline constexpr int32_t kThesaurusFound = 0;
inline constexpr int32_t kThesaurusNoArticle = 2;
inline constexpr int32_t kThesaurusNotFound = 7;

// Codes of the items (their captions belong to the function set).
namespace thescode {
inline constexpr uint32_t Noun = 0;
inline constexpr uint32_t Adjective = 1;
inline constexpr uint32_t Verb = 2;
inline constexpr uint32_t Other = 3;
inline constexpr uint32_t Adverb = 4;
inline constexpr uint32_t Pronoun = 5;
inline constexpr uint32_t NoCaption6 = 6;
inline constexpr uint32_t NoCaption7 = 7;
inline constexpr uint32_t AntonymsItem = 0x40;
inline constexpr uint32_t RelatedItem = 0x41;
inline constexpr uint32_t Synonym = 0x80;
inline constexpr uint32_t Antonym = 0x82;
inline constexpr uint32_t Slang = 0x84;
inline constexpr uint32_t Colloquial = 0x85;
inline constexpr uint32_t Obsolete = 0x86;
inline constexpr uint32_t Coarse = 0x87;
inline constexpr uint32_t Variant = 0x88;
} // namespace thescode
