// The exported functions of spellcore: the classic set, SpellVeltInit, DLL_CreateInstance and
// the session set. Each entry checks that its handle was handed out by its own set and not yet
// terminated (a small locked set of live handles), then forwards to the speller object or the
// session object. Any other value answers like a null handle.
#pragma once

#include <cstdint>

#include "engines/speller/api/spellrecords.h"
#include "base/errors.h"

class CVELT_IUnknown;

// C linkage keeps the names unmangled, so a host can look them up as written. It also rules out
// overloads: each export needs a name of its own.
#define VELT_SPELL_EXPORT extern "C"

VELT_SPELL_EXPORT uint16_t SpellVer(uint16_t* version, uint16_t* engineId, uint16_t* type);
VELT_SPELL_EXPORT uint16_t SpellInit(uint64_t* speller, const SpellSpecialChars* chars);
VELT_SPELL_EXPORT uint16_t SpellVeltInit(uint64_t* speller, const SpellSpecialChars* chars,
                                         uint16_t language, uint16_t uiLanguage,
                                         const SpellStartRecord* start);
VELT_SPELL_EXPORT uint16_t SpellOptions(uint64_t speller, uint32_t bits);
// Two statuses come back: the return value tells whether the call worked (spellstatus), while
// result->status tells what the check found (checkstatus).
VELT_SPELL_EXPORT uint16_t SpellCheck(uint64_t speller, uint16_t command,
                                      const SpellCheckInput* input, SpellCheckResult* result);
VELT_SPELL_EXPORT uint16_t SpellTerminate(uint64_t speller, int32_t force);
VELT_SPELL_EXPORT uint16_t SpellVerifyMdr(const char* path, uint16_t expected, uint16_t* language);
// Up to two handles come back in `record`, the main dictionary's and the exclusion list's, the
// latter 0 when there is none. SpellCloseMdr takes such a record again, so the host has to keep
// it.
VELT_SPELL_EXPORT uint16_t SpellOpenMdr(uint64_t speller, const char* path,
                                        const char* exclusionPath, int32_t createExclusion,
                                        int32_t cache, uint16_t language, SpellMdrRecord* record);
VELT_SPELL_EXPORT uint16_t SpellOpenUdr(uint64_t speller, const char* path, int32_t create,
                                        uint16_t kind, uint64_t* udr, uint32_t* readOnly);
VELT_SPELL_EXPORT uint16_t SpellAddUdr(uint64_t speller, uint64_t udr, const char* word);
VELT_SPELL_EXPORT uint16_t SpellAddChangeUdr(uint64_t speller, uint64_t udr, const char* word,
                                             const char* replacement);
VELT_SPELL_EXPORT uint16_t SpellDelUdr(uint64_t speller, uint64_t udr, const char* word);
VELT_SPELL_EXPORT uint16_t SpellClearUdr(uint64_t speller, uint64_t udr);
VELT_SPELL_EXPORT uint16_t SpellGetSizeUdr(uint64_t speller, uint64_t udr, uint32_t* count);
// `first` has 16 bits although SpellGetSizeUdr counts in 32, so a listing can start at 65535 at
// the latest.
VELT_SPELL_EXPORT uint16_t SpellGetListUdr(uint64_t speller, uint64_t udr, uint16_t first,
                                           SpellCheckResult* result);
VELT_SPELL_EXPORT uint16_t SpellCloseMdr(uint64_t speller, const SpellMdrRecord* record);
VELT_SPELL_EXPORT uint16_t SpellCloseUdr(uint64_t speller, uint64_t udr, int32_t force);
VELT_SPELL_EXPORT tagVELTErrorCode DLL_CreateInstance(CVELT_IUnknown* outer, uint64_t id,
                                                      void** out, uint16_t language,
                                                      uint16_t secondLanguage, uint32_t flags);

// From here on status codes are 32 bits wide and words are char16_t text. The codes above the
// shared 0 to 5 are the classic ones shifted down by 8 bits: 0x8100 >> 8 = 0x81 = 129 for a bad
// handle, 0x8F00 >> 8 = 143 for an entry that is too long.
VELT_SPELL_EXPORT uint32_t SpellerVersion(SpellerVersionInfo* info);
VELT_SPELL_EXPORT uint32_t SpellerInit(uint64_t* session, const SpellerInitParams* params);
VELT_SPELL_EXPORT uint32_t SpellerTerminate(uint64_t session, int32_t force);
// One function for all lexicon types, where the classic set has SpellOpenMdr and SpellOpenUdr:
// info->type picks user (2), exclusion (3) or main (4).
VELT_SPELL_EXPORT uint32_t SpellerOpenLex(uint64_t session, const SpellerLexInfo* info,
                                          SpellerLexRecord* record);
VELT_SPELL_EXPORT uint32_t SpellerCloseLex(uint64_t session, uint64_t lexicon, int32_t force);
VELT_SPELL_EXPORT uint32_t SpellerSetOptions(uint64_t session, uint32_t id, uint32_t value);
VELT_SPELL_EXPORT uint32_t SpellerGetOptions(uint64_t session, uint32_t id, uint32_t* value);
// Names its list by kind and not by a lexicon handle, unlike SpellAddChangeUdr.
VELT_SPELL_EXPORT uint32_t SpellerAddChangeUdr(uint64_t session, uint32_t listKind,
                                               const char16_t* word, const char16_t* replacement);
VELT_SPELL_EXPORT uint32_t SpellerAddUdr(uint64_t session, uint64_t lexicon, const char16_t* word);
// The one function of the session set that returns a handle and not a status, so its value must
// not be compared with the sessionstatus codes.
VELT_SPELL_EXPORT uint64_t SpellerBuiltinUdr(uint64_t session, uint32_t listKind);
// `start` and `count` of the input pick the part to check, so a long text can be passed whole and
// checked piece by piece.
VELT_SPELL_EXPORT uint32_t SpellerCheck(uint64_t session, uint32_t command,
                                        const SpellerCheckInput* input, SpellerCheckResult* result);
VELT_SPELL_EXPORT uint32_t SpellerClearUdr(uint64_t session, uint64_t lexicon);
VELT_SPELL_EXPORT uint32_t SpellerDelUdr(uint64_t session, uint64_t lexicon, const char16_t* word);
VELT_SPELL_EXPORT uint32_t SpellerGetListUdr(uint64_t session, uint64_t lexicon, uint32_t first,
                                             SpellerCheckResult* result);
VELT_SPELL_EXPORT uint32_t SpellerGetSizeUdr(uint64_t session, uint64_t lexicon, uint32_t* count);

// The module handle that SpellInit hands on (kept by the library's entry point).
void SetSpellcoreModule(uint64_t module);
// The copyright text of the build.
const char* SpellcoreCopyright();
