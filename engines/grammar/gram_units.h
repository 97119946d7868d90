// Syntactic units: the unit at the context's unit start read, looked up in the dictionaries,
// its readings filtered by the look-up mode's classes and checked against its capitalisation,
// and its unit class worked out.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engines/grammar/gram_dic.h"

struct tagAnalysisItem;
class CVELT_IAddInfo;
class CVELT_IMorf;

namespace velt::gram {

// Paradigm group of the abbreviations.
inline constexpr int16_t kAbbreviationGroup = 18;

// Copies a word with Cyrillic upper case lowered and "-" as 0x97 (to destination when given) and
// sets the context's capitalisation kind and upper-case mask.
void CopyWordLowered(GramSentenceContext* context, char* destination, const char* source,
                     size_t length);

// The outcome of one reading: 128 accepted, else the bit of the rejected requirement. The letter
// and mask tests read the word's upper-case mask over itemLength letters and lower case on to
// formLength.
enum class CapitalTest { kAccept, kReject, kLetterTest, kMaskTest };
CapitalTest CapitalisationCell(uint8_t capitalKind, uint8_t requirement);
// The requirement (0-3) of an item from its class numbers; *mask for requirement 3.
uint8_t CapitalisationRequirement(const tagAnalysisItem& item, uint32_t* mask);
uint8_t CheckReadingCapitalisation(const GramSentenceContext& context, const tagAnalysisItem& item,
                                   size_t itemLength, size_t formLength);

// The class filter of a look-up mode (low four bits and bits 0x40, 0x80; afterLatin for the part
// after a Latin prefix): whether an item with these class numbers passes. group is the paradigm
// group of the first class number: bounds named by groups follow the dictionary in use.
bool PassesClassFilter(uint8_t lookUpMode, bool afterLatin, const int16_t* classes, int classCount,
                       int16_t group, bool hasForm17);

// The look-up byte as a unit class; capitalInside and particleSolid as the unit reader notes
// them.
int16_t UnitClassOfLookUp(uint8_t lookUp);
int16_t CombineUnitClass(int16_t unitClass, bool capitalInside, bool particleSolid);

bool IsModelCodeMarked(int32_t classNumber);

// The index in the particle list of the part at text (up to length characters), or -1.
int FindParticle(const char* text, size_t length);

// The dictionary look-up of one text (1 to 31 characters); its look-up byte. Readings go to the
// context's look-up buffer when one is attached.
uint8_t LookUpWordForms(CVELT_IGrammarDic* dic, const char* text, size_t length, size_t offset);
uint8_t LookUpWordText(CVELT_IGrammarDic* dic, size_t offset);
// A part of the word with the capitalisation recomputed for it; capitalisation failures give 9.
uint8_t LookUpWordPart(CVELT_IGrammarDic* dic, const char* text, size_t length, size_t offset);

// For a unit of class -3: looks up the text after its Latin letters; the look-up bits.
uint8_t LookUpAfterLatinPrefix(CVELT_IGrammarDic* dic);

// Whether the record of additional information under key holds an entry of the kind.
bool HasAdditionalInfoRecord(CVELT_IAddInfo* addInfo, int32_t key, int32_t kind);

// The feature entries of one accepted reading of a part of a two-word hyphenated word (look-up
// mode 5), by the reading's paradigm group, marked in reading's entry mask: 0, or 6 for a full
// entry table or a bad argument. forms are the written word's forms of the item (at most 30). A
// folk short form (group 1, a form the morphology's rules read) makes the entry of the reading's
// comparison byte; a first-part noun in form 0 whose record in addInfo marks it invariable gets
// flag 0x20 (extra information).
int32_t BuildCompoundPartEntries(GramSentenceContext* context, CVELT_IMorf* morf,
                                 const tagAnalysisItem& item, int16_t group, const uint8_t* forms,
                                 int count, SentenceReading* reading,
                                 CVELT_IAddInfo* addInfo = nullptr);

// Reads the unit at the context's unit start: its unit class.
int16_t ReadNextSyntacticUnit(CVELT_IGrammarDic* dic);

} // namespace velt::gram
