// The records the teach engine, its rules and its word sets exchange: a candidate reading of the
// word being taught and the analysis of that word. They cross the engine's interface to its
// dialogs, so their layouts are pinned here.
//
// tagTeachWordItem (216 bytes)           tagTeachWordAnalysis (632 bytes)
//   0 article (144)                        0 token (128)
// 144 class u32                          128 visible (128)
// 148 subclass u16                       256 token start u16, 258 token length u16
// 150 reserved u16                       260 word (64)
// 152 value u32                          324 lower word (64)
// 156 level u8                           388 word start u16, 390 word length u16
// 157 alternative marks u8               392 characters valid u32
// 158 reserved (2)                       396 selection is a word u32
// 160 flags A, 164 flags B               400 character properties (8)
// 168 case kinds C, 172 reserved         408 case pattern (72)
// 176 normal form, 184 forms             480 case kind u32
// 192 state D u32                        484 allowed case kinds u8, 485 reserved (3)
// 196 normal-form index, 198 form count  488 explicit article (144)
// 200 extra, 202 stem-alternation length
// 204 descriptor, 208 dictionary mask
// 212 extra2 u16, 214 reserved
#pragma once

#include <cstddef>
#include <cstdint>

#include "morph/article.h"
#include "store/charclass/charclass.h"

// Class and subclass of an item the rules could not describe.
inline constexpr uint32_t kTeachClassNone = 0xFFFFFFFFu;
inline constexpr uint16_t kTeachSubclassNone = 0xFFFE;

// Item level of a reading taken from a dictionary.
inline constexpr uint8_t kTeachLevelDictionary = 3;

// State D: the item was taken from a dictionary.
inline constexpr uint32_t kTeachStateFromDictionary = 0x20;

// Flags A: the case kinds an item may be written in (bits 24 to 27).
inline constexpr uint32_t kTeachCaseKindMask = 0x0F000000u;
inline constexpr uint32_t kTeachCaseKindLower = 0x01000000u;

struct tagTeachWordItem {
    _VELT_Article article;
    uint32_t wordClass;
    uint16_t subclass;
    uint16_t reserved1;
    uint32_t value;
    uint8_t level;
    uint8_t alternativeMarks;
    uint8_t reserved2[2];
    uint32_t flagsA;
    uint32_t flagsB;
    uint32_t caseKinds;
    uint32_t reserved3;
    const char* normalForm;
    const char** forms;
    uint32_t state;
    uint16_t normalFormIndex;
    uint16_t formCount;
    uint16_t extra;
    uint16_t stemAlternationLength;
    uint32_t descriptor;
    uint32_t dictionaryMask;
    uint16_t extra2;
    uint16_t reserved4;
};
static_assert(sizeof(tagTeachWordItem) == 216);
static_assert(offsetof(tagTeachWordItem, wordClass) == 144);
static_assert(offsetof(tagTeachWordItem, subclass) == 148);
static_assert(offsetof(tagTeachWordItem, value) == 152);
static_assert(offsetof(tagTeachWordItem, level) == 156);
static_assert(offsetof(tagTeachWordItem, alternativeMarks) == 157);
static_assert(offsetof(tagTeachWordItem, flagsA) == 160);
static_assert(offsetof(tagTeachWordItem, flagsB) == 164);
static_assert(offsetof(tagTeachWordItem, caseKinds) == 168);
static_assert(offsetof(tagTeachWordItem, normalForm) == 176);
static_assert(offsetof(tagTeachWordItem, forms) == 184);
static_assert(offsetof(tagTeachWordItem, state) == 192);
static_assert(offsetof(tagTeachWordItem, normalFormIndex) == 196);
static_assert(offsetof(tagTeachWordItem, extra) == 200);
static_assert(offsetof(tagTeachWordItem, stemAlternationLength) == 202);
static_assert(offsetof(tagTeachWordItem, descriptor) == 204);
static_assert(offsetof(tagTeachWordItem, dictionaryMask) == 208);
static_assert(offsetof(tagTeachWordItem, extra2) == 212);

inline bool IsFromDictionary(const tagTeachWordItem& item) {
    return (item.state & kTeachStateFromDictionary) != 0;
}

struct tagTeachWordAnalysis {
    char token[128];
    uint8_t visible[128];
    uint16_t tokenStart;
    uint16_t tokenLength;
    char word[64];
    char lowerWord[64];
    uint16_t wordStart;
    uint16_t wordLength;
    uint32_t charactersValid;
    uint32_t selectionIsWord;
    uint8_t characterProperties[8];
    tagCasePattern casePattern;
    uint32_t caseKind; // 0 all lower, 1 capital initial, 2 all capitals, 3 mixed
    uint8_t allowedCaseKinds;
    uint8_t reserved[3];
    _VELT_Article explicitArticle;
};
static_assert(sizeof(tagTeachWordAnalysis) == 632);
static_assert(offsetof(tagTeachWordAnalysis, visible) == 128);
static_assert(offsetof(tagTeachWordAnalysis, tokenStart) == 256);
static_assert(offsetof(tagTeachWordAnalysis, word) == 260);
static_assert(offsetof(tagTeachWordAnalysis, lowerWord) == 324);
static_assert(offsetof(tagTeachWordAnalysis, wordStart) == 388);
static_assert(offsetof(tagTeachWordAnalysis, charactersValid) == 392);
static_assert(offsetof(tagTeachWordAnalysis, selectionIsWord) == 396);
static_assert(offsetof(tagTeachWordAnalysis, characterProperties) == 400);
static_assert(offsetof(tagTeachWordAnalysis, casePattern) == 408);
static_assert(offsetof(tagTeachWordAnalysis, caseKind) == 480);
static_assert(offsetof(tagTeachWordAnalysis, allowedCaseKinds) == 484);
static_assert(offsetof(tagTeachWordAnalysis, explicitArticle) == 488);
