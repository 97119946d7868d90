/*
 * Finds CorelDRAW's programs folder and swaps the suite's speller in for the host's own. The
 * registry's ConfigDir leads to corelapp.ini, whose ProgramsDir gives the folder, and a folder
 * counts only when it holds the file asked for. Attaching keeps the host's speller under the
 * backup name and detaching moves it back, so the backup's presence is the state that tells the
 * other routines a swap was made.
 */
#include "registry/win32/coreldraw.h"

#include <cstring>

#include "registry/pathjoin.h"
#include "registry/win32/hostfiles.h"
#include "registry/win32/suitesettings.h"

namespace {

constexpr const char* kCorelKey = "SOFTWARE\\Corel\\CorelDRAW\\6.0";
constexpr const char* kSpeller = "cdrtpr60.dll";
constexpr const char* kBackup = "speller.org";
constexpr const char* kHost = "CORELDRW";
constexpr const char* kVersion = "6.0";

// The programs folder through the speller or, after an attach without the copy flag, through
// its backup.
bool FindSpellerFolder(char (&folder)[MAX_PATH]) {
    return GetCorelDrawFolder(kSpeller, folder, sizeof folder) ||
           GetCorelDrawFolder(kBackup, folder, sizeof folder);
}

} // namespace

// The buffer is input and output: it comes in with the configuration folder and, once the path is
// resolved, holds the programs folder even if the file is missing and the answer is 0.
int ReadCorelAppProgramsDir(char* folder, DWORD size, const char* fileName) {
    char ini[MAX_PATH];
    if (!JoinPath(folder, "corelapp.ini", ini, sizeof ini)) return 0;
    // Room for one character more than a path holds: the profile reader's answer cannot tell a
    // cut value from one that just fits.
    char programs[MAX_PATH + 1];
    const DWORD length =
        GetPrivateProfileStringA("Config", "ProgramsDir", "", programs, sizeof programs, ini);
    // With a buffer of 261 a cut value reports 260 and is refused; 259 characters, the most that
    // fit a path buffer of 260 with the terminator, pass.
    if (length == 0 || length >= MAX_PATH) return 0;
    if (!ResolveRelativePath(folder, programs, folder, size)) return 0;
    return FileExistsIn(folder, fileName) ? 1 : 0;
}

int GetCorelDrawFolder(const char* fileName, char* out, DWORD size) {
    if (!ReadFolderValue(HKEY_LOCAL_MACHINE, kCorelKey, "ConfigDir", out, size)) return 0;
    return ReadCorelAppProgramsDir(out, size, fileName);
}

int GetCorelDrawToolPath(uint16_t language, uint16_t suiteLanguage, int valueKind, char* out,
                         DWORD* size) {
    if (!out || !size) return 0;
    if (valueKind == 0) {
        // For a language other than the suite's, the host's own speller answers, and after an
        // attach that one lies under the backup name.
        const char* file = language == suiteLanguage ? kSpeller : kBackup;
        char folder[MAX_PATH];
        if (!GetCorelDrawFolder(file, folder, sizeof folder)) return 0;
        return AnswerToolPath(folder, file, out, size);
    }
    if (valueKind == 1) return ReadSuiteDictionary(suiteLanguage, out, size);
    return 0;
}

uint16_t GetCorelDrawSpellerLid(uint16_t language) {
    char folder[MAX_PATH];
    if (!FindSpellerFolder(folder)) return 0;
    return FileExistsIn(folder, kBackup) ? language : 1033;
}

int AttachCorelDraw(uint16_t language, uint16_t /*unused*/, int copy) {
    char startup[MAX_PATH];
    char folder[MAX_PATH];
    // Both folders must be known before the swap, so a failure here leaves files and registry as
    // they were.
    if (!ReadStartupFolder(language, startup) || !FindSpellerFolder(folder)) return 0;
    if (!SwapInSuiteFile(startup, kSpeller, folder, kSpeller, kBackup, nullptr, copy != 0,
                         nullptr)) {
        return 0;
    }
    // The host's own module stays registered as an engine under its backup name. Both writes are
    // tried before the answer is formed, so a failed first one does not skip the second.
    const bool spelling = WriteProductString(kHost, kVersion, "Spelling", language, "Engine",
                                             kBackup) == ERROR_SUCCESS;
    const bool hyphenation = WriteProductString(kHost, kVersion, "Hyphenate", language, "Engine",
                                                kBackup) == ERROR_SUCCESS;
    return spelling && hyphenation ? 1 : 0;
}

int DetachCorelDraw(uint16_t /*unused1*/, uint16_t /*unused2*/) {
    char folder[MAX_PATH];
    if (!FindSpellerFolder(folder)) return 0;
    return RestoreFromBackup(folder, kSpeller, kBackup, nullptr);
}
