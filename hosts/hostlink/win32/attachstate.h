// The attach-state record every host family keeps per host, tool and language under the suite's
// product key ("Products\<id>\<version>\<tool>\<language>"), which the proofing service, the
// speller bridges and the options program read; and the English tool the record names for the
// words in Latin letters. Keys and values go through the bridge configuration's registry
// helpers, so the 64-bit view rule and the access rules of new keys are theirs. With the suite's
// major version unknown (0) nothing is written and every writer answers 0.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace hostlink {

// The suite's major version (0 while its uninstall key is missing).
int SuiteMajorVersion();

// DWORD "Attached" of the host's record, creating the key path; 1 when written.
int SetHostToolAttached(int kind, int language, const char* applicationId,
                        const char* applicationVersion, int nameVariant, DWORD value);
// DWORD "Attached" of the host's record; 0 when absent or unreadable.
DWORD GetHostToolAttached(int kind, int language, const char* applicationId,
                          const char* applicationVersion, int nameVariant);
// DWORD "Saved LID" of the host's record; 0 when absent.
DWORD GetSavedLanguage(const char* applicationId, const char* applicationVersion,
                       const char* toolKeyName, int language);

// 1 when "Engine" and "Dictionary" of key\languageSubkey\entry are both non-empty texts naming
// existing files.
int ProofingToolFilesExist(HKEY root, const char* key, const char* languageSubkey,
                           const char* entry);

// Where FindPreviousEnglishTool looks: the suite's own spelling entries ("Normal"), Word 95's
// per-user entries ("Normal"), or the suite's "Original" entries (what the host had before).
namespace englishplace {
inline constexpr int kSuiteEntries = 0;
inline constexpr int kWord95Entries = 1;
inline constexpr int kSuiteOriginals = 2;
} // namespace englishplace

// 1033, 2057 or 3081: the first English language subkey (in index order) of the place whose
// entry names existing files; 0 when none or the key does not open.
int FindPreviousEnglishTool(int kind, int nameVariant, int place);

// "Normal", then a comma and each further dictionary-type subkey of the suite's own entry of the
// kind and language (not "Original" or "Normal"), in index order.
std::string ListSupplementDictionaries(int kind, int language);

// The record of an attach under the attach-state key: "Learning" and "Supplement dictionaries"
// for spelling, "Original LID" (not for grammar) and "Action", "Quality" for hyphenation, then
// "Attached" = 1. The English tool is looked for at the place given. 1 when every value was
// written; the first failed write ends it with 0.
int WriteHostToolState(const char* stateKey, int kind, int language, int nameVariant, int place);
// The same record with the English tool of the suite's "Original" entries, "Original LID" for
// every kind, "Action" 0 for spelling under an Outlook key without an English tool, and
// "Saved LID" = savedLanguage before "Attached".
int WriteHostToolStateEx(const char* stateKey, int kind, int language, DWORD savedLanguage,
                         int nameVariant);

} // namespace hostlink
