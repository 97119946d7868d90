// Feature entries of the sentence's words: bit masks, the entry table cut from the context's
// pool, the grammatical bitmaps of 72 combinations (36 animacy + 12 gender + 6 number + case)
// with their setters and agreement expansion, and the fixed word lists compared with a word's
// normal form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engines/grammar/gram_dic.h"

struct _VELT_Article;
class CVELT_IMorf;

namespace velt::gram {

// UTF-8 Russian to code page 866 (ё as е, other characters "?").
std::string Cp866(const char* utf8);

// Bit n of a mask of length bytes: order 1 least significant first, 0 most significant first.
bool TestMaskBit(const uint8_t* mask, int length, int bit, int order);
void SetMaskBit(uint8_t* mask, int length, int bit, int order);
void ClearMaskBit(uint8_t* mask, int length, int bit, int order);

inline uint8_t EntryKind(uint8_t kind) {
    return kind & 0x7F;
}
inline uint8_t EntryBaseKind(uint8_t kind) {
    return kind & 0x3F;
}

inline constexpr int kEntryLong = 11; // kind, 9-byte bitmap, flags
inline constexpr int kEntryForms = 5; // kinds 16 and 17: kind, 3-byte form set, spare
inline constexpr int kEntryShort = 1;

// The entry's bytes, or none for an index outside the table.
uint8_t* FeatureEntry(GramSentenceContext* context, int index);

// The current word's entry of this kind, or a new one: 0, or 6 (index -1) when the table is
// full. *moved gets the position (from the word's first entry) of an entry exchanged with the
// first one, -1 when none moved.
int32_t FindOrAddFeatureEntry(GramSentenceContext* context, uint8_t kind, int length, int* index,
                              int* moved);
// The same, marking the entry in the reading's feature-entry mask: the index or -1.
int AddFeatureEntry(GramSentenceContext* context, uint8_t kind, int length,
                    SentenceReading* reading);
void SetEntryFeature(GramSentenceContext* context, int index, int length, int bit);

// The setters: 0, or 6 for a bad argument (count above 30, a bad index).
int32_t SetNounFeatures(GramSentenceContext* context, int index, uint8_t articleFlags,
                        const int16_t* classes, int classCount, const uint8_t* forms, int count);
int32_t SetAdjectiveFeatures(GramSentenceContext* context, int index, uint8_t articleFlags,
                             const uint8_t* forms, int count);
int32_t SetFormFeatures(GramSentenceContext* context, int index, const uint8_t* forms, int count);
int32_t SetPronounFeatures(GramSentenceContext* context, int index, uint16_t articleFlags,
                           const uint8_t* cases, int count);
int32_t SetCaseFeatures(GramSentenceContext* context, int index, const uint8_t* values, int count);
int32_t SetAttributeFeatures(GramSentenceContext* context, int index, uint8_t attribute,
                             const uint8_t* values, int count);
int32_t SetFormNumberBits(GramSentenceContext* context, int index, const uint8_t* forms, int count);
int32_t SetComparisonBits(GramSentenceContext* context, int index, uint8_t comparison);
int32_t SetShortFormBits(GramSentenceContext* context, int index);
int32_t AddComparisonEntry(GramSentenceContext* context, uint8_t comparison, uint8_t second,
                           SentenceReading* reading);

// The entry of a pronoun form (13-17): in look-up mode 5 forms 13-16 add a 1-byte entry of kind
// 19, 19, 22 or 19, going on when the second part's compound marks hold 0x1000 or 0x0800;
// otherwise forms 15 and 17 add a kind-4 entry and stop unless marked is set and the form is
// 15. *goOn tells whether the word's entries go on; 6 (going on) for a full table.
int32_t AddPronounFormEntry(GramSentenceContext* context, uint8_t lookUpMode, int firstForm,
                            bool marked, SentenceReading* reading, bool* goOn);

// The combinations of an adjective-style form (0-18): false for another form or a short out.
bool GetFormFeaturePattern(uint8_t* out, size_t size, int form);

// Every combination equal to one of the bitmap's in the dimensions of the mask (8 animacy,
// 4 gender, 2 number, 1 case).
void ExpandFeatureSet(const uint8_t* bitmap, uint8_t mask, uint8_t* out);
// Expands the second entry by the mask against the first; a shared combination is ORed into the
// current word's entry of the first entry's kind: 1, else 0 (6 for a full table).
int32_t IntersectExpandedEntry(GramSentenceContext* context, int first, int second, uint8_t mask);

// Whether two entries of a hyphenated word's parts agree: 1, 0, or 6 for a full table.
int32_t CheckEntryPairAgreement(GramSentenceContext* context, int first, int second);
// The agreement of a quantity or pronoun word with the other part: 1, 0 or 6.
int32_t CheckQuantityPairAgreement(GramSentenceContext* context, int first, int second);
// The parts of a two-word hyphenated word, the first part's entries from firstEntry, the
// second's from the context's first-entry mark: 1 when a pair agrees (the agreeing entries go to
// the look-up buffer's part masks), 12 when none does, 6 for a full table.
int32_t CheckCompoundAgreement(GramSentenceContext* context, int firstEntry);

// Whether the normal form (code page 866, length bytes) is in list 1-16, with the list's effects
// (compound marks for list 1, the relative-word and relative-pronoun results for lists 4 and 6);
// group is the reading's paradigm group ("один" of list 1 counts only in group 14).
bool IsLemmaInWordList(GramSentenceContext* context, int list, const char* form, size_t length,
                       int16_t group);

// The word's working text lowered (Cyrillic runs and dashes): the characters written, 0 for a
// word that is not a recognised one or a buffer too short.
size_t CopyWordText(const GramSentenceContext& context, char* out, size_t size,
                    const SentenceWord& word);
bool IsWordInSmallList(const GramSentenceContext& context, const SentenceWord& word, int list);

// Whether word a (not the last of the wordCount words) stands where a comparison is read: one of
// words a - 3 to a in small list 3, "от" before "противного", "грань", "грани", "гранью", or a
// recognised word with a plain group-1 reading that may be form 17 (the comparative).
bool IsComparisonContext(const GramSentenceContext& context, int a, const SentenceWord* words,
                         int wordCount, const SentenceReading* readings);

// The antecedent of the relative word c (forms: its form numbers, count at most 30): walking
// back from word c - 1 over each word's first kind-0 entry, a noun that agrees with the forms in
// number, gender and animacy (gender and animacy for "какой", or after a numeral of kind 78/79
// for a plural form). 1 when the agreeing word stands at or before the nearest comma or bracket
// before c (and for a bad argument); otherwise 0, and an agreeing word between that boundary
// and c sets the context's agreement flag with both words (not for "какой" right after its
// noun at the sentence end or before a wide gap). Each word's entries run from its per-word
// range's first entry to the next word's.
int FindAgreeingAntecedent(GramSentenceContext* context, const uint8_t* forms, int count, int c,
                           const GramWorkspace* workspace);

// The comparison byte of a folk short form of an adjective (group 1) written as word (code page
// 866, 1 to 31 letters): for a word in "е" 2 when the paradigm has form 14, otherwise bit 2, 1, 0
// for each of the short forms 13, 14, 15 the paradigm has (for a word in "ю" not a form 14 in
// "а" or 15 in "о", for one in "у" not a form 14 in "я" or 15 in "е"). When bit 0 or 1 is set,
// form 15 (bit 0 alone) or 14 must share the stem alternation of the article's base form and the
// normal form must be in list 2 (list 14 for "е"): else 0. 0 for another group.
uint8_t CheckShortOrComparative(CVELT_IMorf* morf, const char* word, size_t length,
                                const _VELT_Article& article);

// Whether a determiner before word a agrees with reading b (an index into the sentence's
// readings) of that word: the pattern of the reading's forms, narrowed by the kind-2 entry of
// word a - 1 when a plain blank follows it and they meet; then the nearest recognised word before
// a that is "од..." (4-6 letters, a numeral reading of class 550-553), "т" and о/е/а/у (2-4
// letters, a pronoun reading of class 534) or "эт" and о/и/а/у (3-5 letters, class 531), whose
// entries of kind 14 (the numeral, mask 14) or 0 (mask 15) meet the expanded pattern: bit 1 when
// the shared combinations include one of 0-33, bit 2 one of 38-71. 0 when none agrees or for a
// bad argument.
int CheckDeterminerAgreement(GramSentenceContext* context, int a, const GramWorkspace* workspace,
                             int b);

} // namespace velt::gram
