/*
 * Finds the folder of PageMaker's speller from the registered Adobe folder, answers path,
 * dictionary and language requests for it, and exchanges the speller file for the suite's and
 * back. The functions with a version in their name only pass edition 1 or 2 to the shared ones,
 * which take their registry names from EditionOf. The only state is on disk and in the registry:
 * the backup file beside the speller marks an attached PageMaker, and the path, language and
 * detach functions go by that file name.
 */
#include "registry/win32/pagemaker.h"

#include <cstring>

#include "registry/hosttable.h"
#include "registry/win32/filesearch.h"
#include "registry/win32/hostfiles.h"
#include "registry/win32/suitesettings.h"

namespace {

// One name serves two files: the suite's speller in the startup folder and PageMaker's own in its
// speller folder.
constexpr const char* kSpeller = "prxlng1.dll";
constexpr const char* kBackup = "speller.prx";

// The key locates the Adobe folder under HKEY_LOCAL_MACHINE; host and version name the product
// whose engine settings an attach writes.
struct PageMakerEdition {
    const char* key;
    const char* host;
    const char* version;
};

const PageMakerEdition& EditionOf(int edition) {
    static const PageMakerEdition k6 = {"SOFTWARE\\Adobe\\PageMaker", "PM6", "6.0"};
    static const PageMakerEdition k65 = {"SOFTWARE\\Adobe\\PageMaker65", "PM65", "6.5"};
    return edition == 1 ? k6 : k65;
}

// The speller folder through the speller or, after an attach without the copy flag, through its
// backup.
bool FindSpellerFolder(char (&folder)[MAX_PATH], int edition) {
    // The second call reads the registered folder afresh, so whatever the first search left in the
    // buffer does not matter.
    return GetPageMakerFolder(kSpeller, folder, sizeof folder, edition) ||
           GetPageMakerFolder(kBackup, folder, sizeof folder, edition);
}

} // namespace

// The out buffer does double duty: it receives the registered Adobe folder and is then handed to
// the tree search. After a 0 it may still hold text, so callers must go by the result.
int GetPageMakerFolder(const char* fileName, char* out, DWORD size, int edition) {
    if (!ReadFolderValue(HKEY_LOCAL_MACHINE, EditionOf(edition).key, "AdobeDirectory", out, size)) {
        return 0;
    }
    WIN32_FIND_DATAA record;
    return FindFileInTree(&record, out, size, fileName);
}

int GetPageMaker6Folder(const char* fileName, char* out, DWORD size) {
    return GetPageMakerFolder(fileName, out, size, 1);
}

int GetPageMaker65Folder(const char* fileName, char* out, DWORD size) {
    return GetPageMakerFolder(fileName, out, size, 2);
}

int GetPageMakerToolPath(uint16_t language, uint16_t suiteLanguage, int valueKind, char* out,
                         DWORD* size, int edition) {
    if (!out || !size) return 0;
    if (valueKind == 0) {
        // With suite language 1049, a request for 1049 looks for prxlng1.dll and one for 1033
        // looks for speller.prx. There is no fallback between the two here, so before an attach
        // the other languages get 0.
        const char* file = language == suiteLanguage ? kSpeller : kBackup;
        char folder[MAX_PATH];
        if (!GetPageMakerFolder(file, folder, sizeof folder, edition)) return 0;
        return AnswerToolPath(folder, file, out, size);
    }
    if (valueKind == 1) return ReadSuiteDictionary(suiteLanguage, out, size);
    return 0;
}

int GetPageMaker6ToolPath(uint16_t language, uint16_t suiteLanguage, int valueKind, char* out,
                          DWORD* size) {
    return GetPageMakerToolPath(language, suiteLanguage, valueKind, out, size, 1);
}

int GetPageMaker65ToolPath(uint16_t language, uint16_t suiteLanguage, int valueKind, char* out,
                           DWORD* size) {
    return GetPageMakerToolPath(language, suiteLanguage, valueKind, out, size, 2);
}

uint16_t GetPageMakerSpellerLid(uint16_t language, int edition) {
    char folder[MAX_PATH];
    if (!FindSpellerFolder(folder, edition)) return 0;
    // With the backup present the caller's language comes back unchanged, 1049 for 1049; without
    // it the speller counts as US English, 1033. A 0 means neither file was found.
    return FileExistsIn(folder, kBackup) ? language : 1033;
}

uint16_t GetPageMaker6SpellerLid(uint16_t language) {
    return GetPageMakerSpellerLid(language, 1);
}

uint16_t GetPageMaker65SpellerLid(uint16_t language) {
    return GetPageMakerSpellerLid(language, 2);
}

int AttachPageMaker(uint16_t language, uint16_t suiteLanguage, int /*unused*/, int copy,
                    int edition) {
    const PageMakerEdition& info = EditionOf(edition);
    char startup[MAX_PATH];
    char folder[MAX_PATH];
    // Both folders must be known before any file or setting is touched.
    if (!ReadStartupFolder(language, startup) || !FindSpellerFolder(folder, edition)) return 0;
    // The files go first: when the swap fails, the engine settings below are not written.
    if (!SwapInSuiteFile(startup, kSpeller, folder, kSpeller, kBackup, nullptr, copy != 0,
                         nullptr)) {
        return 0;
    }
    const bool spelling = WriteProductString(info.host, info.version, "Spelling", suiteLanguage,
                                             "Engine", kBackup) == ERROR_SUCCESS;
    // This write is tried even when the spelling one failed; the answer is 1 only when both
    // succeed.
    const bool hyphenation = WriteProductString(info.host, info.version, "Hyphenate", suiteLanguage,
                                                "Engine", kBackup) == ERROR_SUCCESS;
    return spelling && hyphenation ? 1 : 0;
}

int AttachPageMaker6(uint16_t language, uint16_t suiteLanguage, int unused, int copy) {
    return AttachPageMaker(language, suiteLanguage, unused, copy, 1);
}

int AttachPageMaker65(uint16_t language, uint16_t suiteLanguage, int unused, int copy) {
    return AttachPageMaker(language, suiteLanguage, unused, copy, 2);
}

int DetachPageMaker(uint16_t /*unused1*/, uint16_t /*unused2*/, int edition) {
    char folder[MAX_PATH];
    // The folder is found through either file, so a detach also works where only the backup is
    // left.
    if (!FindSpellerFolder(folder, edition)) return 0;
    return RestoreFromBackup(folder, kSpeller, kBackup, nullptr);
}

int DetachPageMaker6(uint16_t unused1, uint16_t unused2) {
    return DetachPageMaker(unused1, unused2, 1);
}

int DetachPageMaker65(uint16_t unused1, uint16_t unused2) {
    return DetachPageMaker(unused1, unused2, 2);
}
