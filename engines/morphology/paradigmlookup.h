// What the paradigm dialog does that needs no window: the word at the caller's selection, the
// lookup of a typed word (entry notation, analysis, suggestions), the order of the readings found,
// the text of a word-list item, and the dialog font description with its completion from the
// suite's own font files.
//
// What must stay true:
// - Every output has a fixed capacity and is always terminated; nothing is cut silently where a
//   cut would name something else (a font file path that does not fit is refused with 55).
// - The reading order is a strict weak order, so every sort gives the same list.
// - A lookup leaves the reading list either empty or holding only what it found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/fontdesc.h"
#include "engines/morphology/morphlib.h"

class CVELT_IClsAlt;

// The word at the input's selection (word characters: letters and digits of the LANGID's code
// page, "-", "'" and "."). A set *notation keeps an entry notation ("$" and digits) after the word
// and stays set; any other character after the word, or none, clears it. At most capacity - 1
// characters, terminated.
void ExtractWordAtSelection(const tagMorphInput* input, uint16_t langId, char16_t* out,
                            size_t capacity, bool* notation);

// The list-box text of a reading: the word, then a tab, two blanks and the description in
// parentheses when there is one, all cut to 100 bytes.
inline constexpr size_t kWordListItemSize = 101;
void FormatWordListItem(const char* word, const char* description, char* out);

// The typed article in the engine's entry notation: 0 (a reading added, or the text is not
// notation), 50 when the article fails validation, else the failure of its form.
tagVELTErrorCode LookupEntryNotation(const tagMorphInput* input, SArtInfoList* list,
                                     CVELT_IMorf* morf, CVELT_IChar* chars, CVELT_IClsAlt* clsAlt);

// The order of the readings.
struct SReadingRank {
    int32_t position = 0; // in the list after the key pass
    int32_t partOfSpeech = -1;
    int32_t passIndex = 0;
    int32_t articleMark = 0; // 1 for the English article words
    int32_t matchClass = 3;  // 0 exact, 1 first letter capitalised, 2 capitals, 3 no match
};
int32_t PartOfSpeechRank(int32_t partOfSpeech);
// Whether a sorts before b.
bool CompareReadingRanks(const SReadingRank& a, const SReadingRank& b);
// Bytewise order of two keys: negative, 0 or positive.
int CompareReadingKeys(const std::string& a, const std::string& b);
// The key of a reading: class letter, sort key of the normal form, the forms each followed by
// "+", the long description in the LANGID. 6 when memory runs out.
tagVELTErrorCode MakeReadingKey(const SArtInfo& reading, CVELT_IMorf* morf, CVELT_IChar* chars,
                                uint16_t langId, std::string* key);
// Removes readings with equal keys (the first in key order stays) and orders the rest so that
// the likeliest reading of the typed word comes first.
tagVELTErrorCode SortReadings(SArtInfoList* list, CVELT_IMorf* morf, CVELT_IChar* chars,
                              uint16_t langId, const char16_t* word);

// One lookup of the dialog over the engine's dictionaries: notation, else analysis, else
// suggestions (paradigm index -2). Answers whether the queries ran; *found tells readings from
// the notation or the analysis.
bool RunLookupQueries(CVELT_MorphLib* engine, SArtInfoList* list, const char16_t* word,
                      const tagMorphInput* caller, uint16_t termLangId, bool* found);

// The paradigm dialog over the engine: shown modally with the caller's request and input, the
// readings kept in the context's list; 0 whichever button closed it. The dialog is a Windows
// window in a library of its own (engines/morphology/dialog): the library that links it names it
// here, and without one ShowParadigm answers 51.
using ParadigmDialogRunner = tagVELTErrorCode (*)(CVELT_MorphLib* engine,
                                                  CVELT_MorphLib::SContext* context,
                                                  const tagMorphDialogRequest* request,
                                                  const tagMorphInput* input, _MorphReturnBuf* out);
void SetParadigmDialogRunner(ParadigmDialogRunner runner);
ParadigmDialogRunner GetParadigmDialogRunner();
// The dialog library's runner: makes the paradigm dialog, runs it and destroys it; 0 whichever
// button closed it, 2 when it cannot be shown.
tagVELTErrorCode RunParadigmDialog(CVELT_MorphLib* engine, CVELT_MorphLib::SContext* context,
                                   const tagMorphDialogRequest* request, const tagMorphInput* input,
                                   _MorphReturnBuf* out);
