// Dictionary articles, word-form lists and the entry notation.
//
// An article is the word as the dictionary stores it, an optional separable prefix and up to 16
// class numbers that place it in a paradigm. The notation writes it as text:
//   word [ "$" class numbers ] [ "&" form number ]
// where the word may carry a prefix mark: "po~beg" keeps the prefix apart, "po+beg" keeps it in
// the word. Numbers are separated by blanks, tabs, line ends or byte 0x1A.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/errors.h"

inline constexpr int VELT_ARTICLE_MAX_CLASSES = 16;
// The room of a word in the internal code, its terminator included: an article's word, and the
// word buffers of every step that reads or writes one.
inline constexpr size_t VELT_WORD_ROOM = 64;

// The record deliverables hand to each other; its layout is fixed.
struct _VELT_Article {
    char word[VELT_WORD_ROOM]; // in the language's internal code; begins with the prefix when kept
    char prefix[32];           // empty when there is none
    uint8_t wordLength;        // bytes of word
    uint8_t prefixLength;      // bytes of prefix, 0 = no prefix
    int16_t prefixKept;        // 1: "+" (prefix inside word), 0: "~" (prefix stored apart)
    int16_t classCount;        // 0 to 16
    int16_t classes[16];       // 1 paradigm class, 2 stem alternation, 3 base form, 4 prefix row
    int16_t groupIndex;        // paradigm group of class number 1; -2 in a reading not from one
    int16_t formNumber;        // after "&" in the notation, 0 when none
    uint16_t alignment;        // always zero
    int32_t addInfoIndex;      // additional-information key, -1 none
};
static_assert(sizeof(_VELT_Article) == 144);
static_assert(offsetof(_VELT_Article, word) == 0);
static_assert(offsetof(_VELT_Article, prefix) == 64);
static_assert(offsetof(_VELT_Article, wordLength) == 96);
static_assert(offsetof(_VELT_Article, prefixLength) == 97);
static_assert(offsetof(_VELT_Article, prefixKept) == 98);
static_assert(offsetof(_VELT_Article, classCount) == 100);
static_assert(offsetof(_VELT_Article, classes) == 102);
static_assert(offsetof(_VELT_Article, groupIndex) == 134);
static_assert(offsetof(_VELT_Article, formNumber) == 136);
static_assert(offsetof(_VELT_Article, alignment) == 138);
static_assert(offsetof(_VELT_Article, addInfoIndex) == 140);

// The word forms of one paradigm. The list owns its form texts (at most 63 bytes each) and the
// array of form count + 1 pointers, whose last entry is always null. A form beginning with "-"
// does not exist in the paradigm; a null slot has not been set.
struct tagVELT_Forms final {
    tagVELT_Forms() = default;
    ~tagVELT_Forms() { Clear(); }
    tagVELT_Forms(const tagVELT_Forms&) = delete;
    tagVELT_Forms& operator=(const tagVELT_Forms&) = delete;

    // count null slots; an array already held is freed first. 0 when memory runs out or the
    // count is negative (the list is then empty).
    virtual int Allocate(int16_t count);
    // Frees every text and the array; the list is empty afterwards. Always 1.
    virtual int Clear();
    // 0 when the text needs more than 64 bytes, the index is out of range or memory runs out;
    // the list is then unchanged.
    virtual int SetForm(int16_t index, const char* text);
    // As SetForm; the slot's previous text is freed once the copy is stored.
    virtual int ReplaceForm(int16_t index, const char* text);

    // First slot (before the first unset one) whose form exists; 0 when there is none.
    void UpdateFirstForm();

    int16_t count = 0;
    uint16_t firstForm = 0;
    char** forms = nullptr;
};

inline constexpr char VELT_MISSING_FORM[] = "-";

// 0, 50 for an empty word part, a word left empty by its prefix mark ("po~", "+") or a missing
// argument, 53 for a word part of 64 bytes or more or a prefix of 32 bytes or more. Class
// numbers after the sixteenth are read and dropped.
tagVELTErrorCode ParseArticle(_VELT_Article* article, const char* text);

// 0, or 54 with the output emptied when the text does not fit; size is in/out: the room, then
// the bytes the text needs with its terminator. 50 for a missing argument (out may be none only
// with size 0).
tagVELTErrorCode FormatArticle(const _VELT_Article* article, char* out, uint64_t* size);

// Status values of CopyStringN (those of the Windows SDK's bounded string copies).
using VELT_HRESULT = int32_t;
inline constexpr VELT_HRESULT VELT_S_OK = 0;
inline constexpr VELT_HRESULT VELT_STRSAFE_E_INSUFFICIENT_BUFFER =
    static_cast<VELT_HRESULT>(0x8007007Au);
inline constexpr VELT_HRESULT VELT_STRSAFE_E_INVALID_PARAMETER =
    static_cast<VELT_HRESULT>(0x80070057u);

// Copies at most count bytes of source, never more than size - 1, and terminates dest.
VELT_HRESULT CopyStringN(char* dest, size_t size, const char* source, size_t count);
