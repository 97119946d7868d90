// Inflection tables: which final letter sequences of a written word are known endings of the
// language, read from the dictionary's "FLEX" section ("EFLE" in English dictionaries) without
// looking at any article.
//
// The section begins with one length byte per auxiliary table of the factory that reads it (in
// units of 2 bytes), then those tables one after the other, then the main ending tree up to the
// check byte. The main tree is read from the end of the word, one letter per level; a node may
// hand the rest of the word to auxiliary tables, which continue an ending by further letters and
// mark what they complete.
#pragma once

#include <cstddef>
#include <cstdint>

#include "morph/factory.h"

// At most six auxiliary tables exist; endings are examined up to 31 letters.
inline constexpr int VELT_FLEX_MAX_AUX = 6;
inline constexpr int VELT_FLEX_MAX_LENGTH = 31;

// Main-tree node: letter, flags, u16 first child. Flag bits:
inline constexpr uint8_t VELT_FLEX_NODE_ENDING = 0x01;
inline constexpr uint8_t VELT_FLEX_NODE_AUX = 0x7E; // bit 1 + l selects auxiliary table l
inline constexpr uint8_t VELT_FLEX_NODE_LAST = 0x80;
// Auxiliary entry: letter, then bits 0-5 the first child (0 none), 6 ending, 7 last sibling.
inline constexpr uint8_t VELT_FLEX_AUX_CHILD = 0x3F;
inline constexpr uint8_t VELT_FLEX_AUX_ENDING = 0x40;
inline constexpr uint8_t VELT_FLEX_AUX_LAST = 0x80;
// Per-length result bits: a main-tree ending, and where the auxiliary letter count starts.
inline constexpr uint16_t VELT_FLEX_MAIN_ENDING = 0x0001;
inline constexpr int VELT_FLEX_AUX_COUNT_SHIFT = 6;

// What AnalyseEnding finds for a word.
struct tagEndingResult {
    uint16_t longest;  // length of the longest known ending
    uint16_t examined; // greatest length up to which the word's end was followed in the tables
    // Entry k describes the ending of length k: bit 0 a main-tree ending; the marks of the
    // auxiliary tables that complete one; bits 6 and up the letters such a table contributed.
    uint16_t perLength[VELT_FLEX_MAX_LENGTH + 1];
};
static_assert(sizeof(tagEndingResult) == 68);
static_assert(offsetof(tagEndingResult, perLength) == 4);

// The tables of a loaded section; pointers into its block.
struct tagFlexTables {
    const uint8_t* tree; // node n at byte 4 n; none when nothing is loaded
    uint32_t nodeCount;  // at least 1 (the root) when loaded
    const uint8_t* aux[VELT_FLEX_MAX_AUX];
    uint16_t auxEntries[VELT_FLEX_MAX_AUX]; // entries of 2 bytes
    uint16_t auxCount;
    uint16_t marks[VELT_FLEX_MAX_AUX];
    // Per last letter of a word, the root's child node of that letter (the first of the root's
    // run, as the sibling search finds it); 0 none. Every word's walk begins there, and the
    // root has a child for nearly every letter.
    uint32_t rootChild[256];
};

// Splits a section into its tables for a reader with auxCount tables and checks every child
// number against its table: 0, or 57 when the section is too short for its length bytes and
// tables, holds no root node, or has a child run that leaves its table. The marks are not
// touched.
tagVELTErrorCode ParseFlexSection(const uint8_t* block, uint32_t size, uint16_t auxCount,
                                  tagFlexTables* tables);

// The ending query over checked tables (tables without a tree answer an empty result).
void AnalyseEndingIn(const tagFlexTables& tables, const char* word, tagEndingResult* result);

class CVELT_IFlex : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;

    // Fills the result for a word in the language's internal code; 0 (50 without a result
    // record; no word counts as the empty word).
    virtual tagVELTErrorCode AnalyseEnding(const char* word, tagEndingResult* result) = 0;

protected:
    ~CVELT_IFlex() = default;
};

// The inflection component (component 8): its tables arrive at Bind.
class CVELT_Flex : public CVELT_IFlex {
public:
    explicit CVELT_Flex(CVELT_IUnknown* outer = nullptr);

    // Ids 1 and 8 the object itself.
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;
    tagVELTErrorCode AnalyseEnding(const char* word, tagEndingResult* result) override;

    const tagFlexTables& Tables() const { return tables_; }

protected:
    // Frees the block.
    ~CVELT_Flex();

private:
    friend class CVELT_FactoryFlex;

    uint8_t* block_ = nullptr;
    tagFlexTables tables_ = {};
};

// The factory of the inflection component. Its auxiliary-table count and marks are set when the
// factory is made and stay for every load; the loaded state is the block and the table starts.
class CVELT_FactoryFlex : public CVELT_Factory {
public:
    CVELT_FactoryFlex(CVELT_IUnknown* outer = nullptr, CVELT_IUnknown* source = nullptr);

    // Reads the section (check byte verified: 58) and splits it; the storage's error, 2 when no
    // data came, 57 for a damaged section.
    tagVELTErrorCode Load() override;
    // Frees the block if still held and forgets the tables; the preset stays.
    tagVELTErrorCode Unload() override;
    // A new CVELT_Flex for kind 8, none for any other kind.
    CVELT_IUnknown* CreateObject(CVELT_IUnknown* outer, uint64_t kind) override;
    // Moves the block and the tables with the marks to the object: 0; 50 for a kind other than
    // 8 or no object.
    tagVELTErrorCode Bind(uint64_t kind, CVELT_IUnknown* object) override;

    uint16_t PresetAuxCount() const { return presetCount_; }
    const uint16_t* PresetMarks() const { return presetMarks_; }
    const tagFlexTables& Tables() const { return tables_; }

protected:
    ~CVELT_FactoryFlex();

    // The auxiliary tables of a language factory: count (at most 6) and their marks.
    void PresetAux(uint16_t count, const uint16_t* marks);

private:
    void Drop();

    uint16_t presetCount_ = 0;
    uint16_t presetMarks_[VELT_FLEX_MAX_AUX] = {};
    uint8_t* block_ = nullptr;
    tagFlexTables tables_ = {};
};

// Russian: six auxiliary tables, marks 2, 4, 6, 8, 16, 32.
class CVELT_FactoryFlexRus : public CVELT_FactoryFlex {
public:
    CVELT_FactoryFlexRus(CVELT_IUnknown* outer = nullptr, CVELT_IUnknown* source = nullptr);

protected:
    ~CVELT_FactoryFlexRus() = default;
};

// German: four auxiliary tables, marks 2, 4, 16, 32.
class CVELT_FactoryFlexDeu : public CVELT_FactoryFlex {
public:
    CVELT_FactoryFlexDeu(CVELT_IUnknown* outer = nullptr, CVELT_IUnknown* source = nullptr);

protected:
    ~CVELT_FactoryFlexDeu() = default;
};

// Ukrainian: three auxiliary tables, marks 2, 4, 16.
class CVELT_FactoryFlexUkr : public CVELT_FactoryFlex {
public:
    CVELT_FactoryFlexUkr(CVELT_IUnknown* outer = nullptr, CVELT_IUnknown* source = nullptr);

protected:
    ~CVELT_FactoryFlexUkr() = default;
};

// Creators (outer, out factory, source object kept with a reference when given): 6 out of
// memory (out factory none), 50 without an out pointer, else 0.
tagVELTErrorCode CreateFactoryFlex(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                   CVELT_IUnknown* source);
tagVELTErrorCode CreateFactoryFlexRus(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                      CVELT_IUnknown* source);
tagVELTErrorCode CreateFactoryFlexDeu(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                      CVELT_IUnknown* source);
tagVELTErrorCode CreateFactoryFlexUkr(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                      CVELT_IUnknown* source);
