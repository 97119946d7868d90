// Office 2007 and 2010 load their proofing library ("msproof6.dll", "msproof7.dll") from Word's
// installation folder; the suite keeps it as "msproof6.orig.dll" or "msproof7.orig.dll" and puts
// its proofing service in its place, which wraps the kept copy. Office then finds its own Russian
// thesaurus, hyphenator and 2010 grammar through installer provider lists, which the suite
// narrows to its own entry and gives back from the list first seen. Every change keeps what it
// replaces first, and the maker's file is never kept as Office's.
#pragma once

#include <cstdint>

#include "hosts/hostlink/names.h"

namespace hostlink {

// Word's installation folder of Office 12 or 14 ("Path" of its InstallRoot), and whether the
// kept library is there; false when the folder cannot be read.
bool FindOfficeProofingFolder(int officeVersion, char (&folder)[kPathSize], bool* savedExists);
// Keeps Office's library when no kept copy exists (an Office-updated library replaces an older
// kept copy), then copies the suite folder's "proofsvc.dll" over it. 1 when done; 0 on a failed
// copy, or with no library of Office's to keep, nothing changed.
int ReplaceHostProofingLibrary(const char* wordFolder, const char* suiteFolder, int officeVersion);
// Moves the kept copy back over the maker's library. 1 when moved or nothing was kept; 0 when
// the library there is Office's own again (nothing changes) or the move failed.
int RestoreHostProofingLibrary(const char* wordFolder, int officeVersion);

// 1 when Word's folder was found and the service put in place.
int AttachOffice12(const char* suiteFolder);
int AttachOffice14(const char* suiteFolder);
// Gives back every provider list of the version whole from its kept copy and deletes the kept
// copies, then moves the kept library back. DetachOffice14 first gives back Office's 2010 grammar.
int DetachOffice12();
int DetachOffice14();

// Narrow the kind's two provider lists to the suite's entry, keeping each list first seen.
void DetachMS2007ProofingTool(int kind, int language);
void DetachMS2010ProofingTool(int kind, int language);
// Give the lists back from the kept lists without the suite's entries; for Office 2007 grammar
// the shared grammar entry instead.
void AttachMS2007ProofingTool(int kind, int language);
void AttachMS2010ProofingTool(int kind, int language);
void DetachGrammarMS();
void AttachGrammarMS();
// The shared grammar entry of the language from the suite's kept "Original"; without one, the
// shared entry goes only while it names a file of the suite's installation folder.
void RestoreOffice12Grammar(int language);

} // namespace hostlink
