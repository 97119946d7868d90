/*
 * Locates WordPerfect 7 and 8 through the registered paths of their COM servers, tells which
 * spelling and hyphenation files they use, and swaps the suite's engines in under the host's own
 * file names. Attaching keeps the host's original under a backup name and records that path in the
 * suite's product keys; detaching puts the original back. The path lookups rely on the same names:
 * the suite language gets the file in place, other languages the backup. Attaching a language
 * other than the suite's is treated as a detach.
 */
#include "registry/win32/wordperfect.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "registry/hosttable.h"
#include "registry/pathjoin.h"
#include "registry/wplanguages.h"
#include "registry/win32/hostfiles.h"
#include "registry/suitekey.h"
#include "registry/win32/moduleversion.h"
#include "registry/win32/regaccess.h"
#include "registry/win32/suitesettings.h"

namespace {

constexpr const char* kWordPerfect8Server =
    "SOFTWARE\\Classes\\CLSID\\{C0E10005-0102-0180-C0E1-C0E1C0E1C0E1}\\InprocServer32";
constexpr const char* kWordPerfect7Server =
    "SOFTWARE\\Classes\\CLSID\\{3E6392A0-5E5D-11CE-8C91-00608CEA1751}\\InprocServer32";
constexpr const char* kWp8File = "wtli80.dll";
// Attach creates the backups under these names and the path lookups hand them out for other
// languages, so both sides must use the same constant.
constexpr const char* kWp8Backup = "wtli80.org";
constexpr const char* kWp7Speller = "wtsp61ms.dll";
constexpr const char* kWp7SpellerBackup = "speller.org";
constexpr const char* kWp7Hyphenator = "wthy61yk.dll";

bool IsServedKind(int toolKind) {
    return toolKind == toolkind::Spelling || toolKind == toolkind::Hyphenation;
}

// 0 is also what the Lid functions answer when they find no tool, so it cannot stand for a
// language here.
bool IsValidLanguage(uint16_t language) {
    return language != 0 && language != 0xFFFF;
}

// The drive and folder part of the registered server path, ending with its backslash; a value
// without one names no folder.
int ReadServerFolder(const char* key, char* out, DWORD size) {
    if (!ReadFolderValue(HKEY_LOCAL_MACHINE, key, nullptr, out, size)) return 0;
    // C:\WP\Tools\server.dll becomes C:\WP\Tools\, while a bare server.dll leaves out empty and
    // answers 0.
    char* slash = std::strrchr(out, '\\');
    if (!slash) {
        out[0] = 0;
        return 0;
    }
    slash[1] = 0;
    return 1;
}

// Steps shared by both versions' spelling paths (and WordPerfect 8's hyphenation): the engine in
// place for the suite language, else the host's own under its backup name; the dictionary only
// for the suite language.
int AnswerSwappedToolPath(int (*folderOf)(char*, DWORD), const char* file, const char* backup,
                          uint16_t language, uint16_t suiteLanguage, int valueKind, char* out,
                          DWORD* size) {
    // Emptied first so that a failure leaves no stale path. The callers have already checked that
    // out is not null and has room for at least one character.
    out[0] = 0;
    // Kind 0 asks for the engine; other kinds ask for the dictionary.
    if (valueKind == 0) {
        char folder[MAX_PATH];
        if (!folderOf(folder, sizeof folder)) return 0;
        // With suite language 1033, a request for 1033 gets the swapped-in file and one for 1036
        // gets the backup.
        const char* name = language == suiteLanguage ? file : backup;
        if (!AnswerToolPath(folder, name, out, size)) return 0;
        // The backup is there only if a swap saved one, so a path that joins correctly can still
        // name no file; it is then cleared again.
        if (FileExists(out)) return 1;
        out[0] = 0;
        return 0;
    }
    if (language != suiteLanguage) return 1; // the host's dictionary is its own business
    return ReadSuiteDictionary(suiteLanguage, out, size);
}

// The pointers are tested before *size is read, and a zero size is refused because the lookups
// write at least out[0].
bool CheckLookupArguments(uint16_t language, char* out, DWORD* size) {
    return IsValidLanguage(language) && out && size && *size != 0;
}

} // namespace

int GetWordPerfect8Folder(char* out, DWORD size) {
    return ReadServerFolder(kWordPerfect8Server, out, size);
}

int GetWordPerfect7Folder(char* out, DWORD size) {
    return ReadServerFolder(kWordPerfect7Server, out, size);
}

// One DLL does both jobs in WordPerfect 8, so the tool kind only has to be a served one and does
// not change which file is looked for.
int IsWordPerfect8ToolPresent(int toolKind) {
    char folder[MAX_PATH];
    return IsServedKind(toolKind) && GetWordPerfect8Folder(folder, sizeof folder) &&
                   FileExistsIn(folder, kWp8File)
               ? 1
               : 0;
}

// The language matters for hyphenation alone, where each language code has its own file; the
// speller is one file for all languages.
int IsWordPerfect7ToolPresent(int toolKind, uint16_t language) {
    char path[MAX_PATH];
    if (toolKind == toolkind::Spelling) {
        return GetWordPerfect7Folder(path, sizeof path) && FileExistsIn(path, kWp7Speller) ? 1 : 0;
    }
    if (toolKind == toolkind::Hyphenation) {
        return GetWordPerfect7HyphenatorPath(language, path, sizeof path) && FileExists(path) ? 1
                                                                                              : 0;
    }
    return 0;
}

int GetWordPerfect8ToolPath(int toolKind, uint16_t language, uint16_t suiteLanguage, int valueKind,
                            char* out, DWORD* size) {
    if (!CheckLookupArguments(language, out, size) || !IsServedKind(toolKind)) {
        // Even a refused call leaves an empty string when there is a buffer to hold it, so the
        // three conditions are tested again one by one.
        if (out && size && *size) out[0] = 0;
        return 0;
    }
    return AnswerSwappedToolPath(GetWordPerfect8Folder, kWp8File, kWp8Backup, language,
                                 suiteLanguage, valueKind, out, size);
}

int GetWordPerfect7ToolPath(int toolKind, uint16_t language, uint16_t suiteLanguage, int valueKind,
                            char* out, DWORD* size) {
    if (!CheckLookupArguments(language, out, size) || !IsServedKind(toolKind)) {
        if (out && size && *size) out[0] = 0;
        return 0;
    }
    if (toolKind == toolkind::Spelling) {
        return AnswerSwappedToolPath(GetWordPerfect7Folder, kWp7Speller, kWp7SpellerBackup,
                                     language, suiteLanguage, valueKind, out, size);
    }
    // Hyphenation has no dictionary path to give; an empty value with size 0 counts as a
    // successful answer.
    if (valueKind != 0) {
        out[0] = 0;
        *size = 0;
        return 1;
    }
    // The size goes in as the capacity and comes back as the length with its terminator, on
    // success only: C:\WP\wthy61EN.dll gives 19.
    if (GetWordPerfect7HyphenatorPath(language, out, *size) && out[0] && FileExists(out)) {
        *size = static_cast<DWORD>(std::strlen(out) + 1);
        return 1;
    }
    out[0] = 0;
    return 0;
}

int GetWordPerfect7HyphenatorPath(uint16_t language, char* out, DWORD size) {
    if (!GetWordPerfect7Folder(out, size)) return 0;
    // British (2057) and American (1033) English share the code EN and so the file wthy61EN.dll;
    // other languages take their code from the table, and one without a code has no hyphenator.
    const char* code =
        language == 2057 || language == 1033 ? "EN" : GetWordPerfectLanguageCode(language);
    if (!code) {
        out[0] = 0;
        return 0;
    }
    char file[MAX_PATH];
    // The precision limits the code to two characters, whatever the table's string holds after
    // them.
    std::snprintf(file, sizeof file, "wthy61%.2s.dll", code);
    // out is both the folder read and the destination written, so JoinPath has to keep accepting
    // the same buffer for both.
    return JoinPath(out, file, out, size) ? 1 : 0;
}

uint16_t GetWordPerfect8ToolLid(int toolKind, uint16_t language) {
    char folder[MAX_PATH];
    if (!IsServedKind(toolKind) || !GetWordPerfect8Folder(folder, sizeof folder)) return 0;
    char path[MAX_PATH];
    if (!JoinPath(folder, kWp8File, path, sizeof path) || !FileExists(path)) return 0;
    // A suite module in place is taken to serve whatever language was asked for; WordPerfect's own
    // engine counts as 1033.
    return IsVeltModule(path, nullptr) ? language : 1033;
}

uint16_t GetWordPerfect7ToolLid(int toolKind, uint16_t language) {
    char folder[MAX_PATH];
    if (!IsServedKind(toolKind) || !GetWordPerfect7Folder(folder, sizeof folder)) return 0;
    const char* file = toolKind == toolkind::Spelling ? kWp7Speller : kWp7Hyphenator;
    char path[MAX_PATH];
    if (!JoinPath(folder, file, path, sizeof path) || !FileExists(path)) return 0;
    if (IsVeltModule(path, nullptr)) return language;
    if (toolKind == toolkind::Spelling) return 1033;
    // The host's own hyphenation engine does not tell its language here, so it is inferred from
    // which language file lies beside it.
    if (IsWordPerfect7ToolPresent(toolkind::Hyphenation, 2057)) return 2057;
    if (IsWordPerfect7ToolPresent(toolkind::Hyphenation, 1033)) return 1033;
    return 0;
}

namespace {

constexpr const char* kWp8Host = "WPWIN8";
constexpr const char* kWp8Version = "8.0";
constexpr const char* kWp7Host = "WPWIN7";
constexpr const char* kWp7Version = "7.0";
constexpr const char* kWp7Engine = "wtspe61.dll";
// Speller, engine and hyphenator lie in one folder, so each needs its own backup name; a shared
// one would let one swap overwrite another's original.
constexpr const char* kWp7EngineBackup = "spengine.org";
constexpr const char* kWp7HyphenatorBackup = "hyphen.org";
constexpr const char* kNovellList =
    "Software\\Novell\\Spell Checker\\6.1\\YK\\Main Word Lists\\Main Word List 0";
// Set by the attach when it made Novell's word list, so that the detach removes only its own.
constexpr const char* kCreatedWordList = "Novell word list made";

// The attach functions pass the backup's name as file, so the recorded value leads to the host's
// original and not to the suite file now in its place.
bool RecordPath(const char* host, const char* version, int toolKind, uint16_t language,
                const char* valueName, const char* folder, const char* file) {
    char path[MAX_PATH];
    return JoinPath(folder, file, path, sizeof path) &&
           WriteProductString(host, version, GetToolName(toolKind, 1), language, valueName, path) ==
               ERROR_SUCCESS;
}

LONG DeleteProductValueForWordList(uint16_t language) {
    char part[kRegistryKeySize];
    // Host, version, tool and language must match those the attach wrote the marker with;
    // otherwise the marker would stay and a later detach would remove a word list it did not make.
    if (!FormatProductToolPart(part, kWp7Host, kWp7Version, "Spelling", language)) {
        return ERROR_INVALID_PARAMETER;
    }
    return DeleteSuiteValue(kSuiteProduct, part, nullptr, language, kCreatedWordList);
}

// Registers the word list when none is; *created tells whether this call made it.
int RegisterNovellWordList(bool* created) {
    *created = false;
    char name[MAX_PATH] = {};
    DWORD size = sizeof name;
    DWORD type = REG_NONE;
    // A list that already has a name is kept and counts as success with *created false, so the
    // detach will leave it alone.
    if (ReadRegistryText(HKEY_CURRENT_USER, kNovellList, "Name", name, &size, &type) ==
            ERROR_SUCCESS &&
        name[0]) {
        return 1;
    }
    char folder[MAX_PATH];
    if (!GetWordPerfect7Folder(folder, sizeof folder)) return 0;
    char list[MAX_PATH];
    // The English list is preferred; without it the first .mor file found in the folder is taken.
    if (!JoinPath(folder, "wt61en.mor", list, sizeof list) || !FileExists(list)) {
        if (!FindMainWordListFile(folder, list, sizeof list)) return 0;
    }
    if (WriteRegistryValue(HKEY_CURRENT_USER, kNovellList, "Name", REG_SZ, list,
                           static_cast<DWORD>(std::strlen(list) + 1)) != ERROR_SUCCESS) {
        return 0;
    }
    *created = true;
    // *created is already true at this point, so if this second write fails the caller still
    // learns that there is a list to remove later.
    const BYTE enabled[4] = {1, 0, 0, 0};
    return WriteRegistryValue(HKEY_CURRENT_USER, kNovellList, "Enabled", REG_BINARY, enabled,
                              sizeof enabled) == ERROR_SUCCESS
               ? 1
               : 0;
}

} // namespace

// Differs from ReplaceHostFileByOrigin only in passing null where that one passes hostFile, the
// name RestoreHostFileByOrigin also gives to IsVeltModule. WordPerfect 8 uses this pair,
// WordPerfect 7 the other.
int ReplaceHostFile(const char* suiteFolder, const char* suiteFile, const char* hostFolder,
                    const char* hostFile, const char* backupName, bool* existed) {
    return SwapInSuiteFile(suiteFolder, suiteFile, hostFolder, hostFile, backupName, nullptr, true,
                           existed);
}

int ReplaceHostFileByOrigin(const char* suiteFolder, const char* suiteFile, const char* hostFolder,
                            const char* hostFile, const char* backupName, bool* existed) {
    return SwapInSuiteFile(suiteFolder, suiteFile, hostFolder, hostFile, backupName, hostFile, true,
                           existed);
}

int RestoreHostFile(const char* hostFolder, const char* hostFile, const char* backupName) {
    return RestoreFromBackup(hostFolder, hostFile, backupName, nullptr);
}

// Goes by whose module each file is. A host backup is restored. With no backup, a suite file in
// place is deleted and the answer is 1, since the host had nothing to get back. A backup that is
// itself a suite module is never restored: the suite file in place still goes, but the answer is
// 0.
int RestoreHostFileByOrigin(const char* hostFolder, const char* hostFile, const char* backupName) {
    char target[MAX_PATH];
    char backup[MAX_PATH];
    if (!JoinPath(hostFolder, hostFile, target, sizeof target) ||
        !JoinPath(hostFolder, backupName, backup, sizeof backup)) {
        return 0;
    }
    const bool hasBackup = FileExists(backup);
    if (hasBackup && !IsVeltModule(backup, hostFile)) {
        return RestoreFromBackup(hostFolder, hostFile, backupName, hostFile);
    }
    int answer = hasBackup ? 0 : 1; // a suite backup: the host's own file cannot come back
    // A file that is not the suite's belongs to the host and stays. A failed delete, for example
    // while the DLL is loaded, turns the answer into 0.
    if (FileExists(target) && IsVeltModule(target, hostFile)) {
        const bool deleted = DeleteFileA(target) != FALSE;
        if (!deleted) answer = 0;
    }
    return answer;
}

// Takes the first match in the order the file system returns, so with several lists the choice is
// not fixed.
int FindMainWordListFile(const char* folder, char* out, DWORD size) {
    out[0] = 0;
    char pattern[MAX_PATH];
    if (!JoinPath(folder, "*.mor", pattern, sizeof pattern)) return 0;
    WIN32_FIND_DATAA record;
    HANDLE search = FindFirstFileA(pattern, &record);
    if (search == INVALID_HANDLE_VALUE) return 0;
    // The find record holds a bare file name, so the folder has to be joined on again.
    const bool joined = JoinPath(folder, record.cFileName, out, size) != nullptr;
    (void)FindClose(search); // the name is taken
    return joined ? 1 : 0;
}

int SetNovellMainWordList(int registerList) {
    if (registerList) {
        bool created = false;
        // created is dropped here, so a list registered through this call gets no marker and
        // DetachWordPerfect7 will not remove it on its account.
        return RegisterNovellWordList(&created);
    }
    char name[MAX_PATH] = {};
    DWORD size = sizeof name;
    // The text itself is not used: the read only tells whether there is a list to delete, and an
    // empty name counts too.
    if (ReadRegistryText(HKEY_CURRENT_USER, kNovellList, "Name", name, &size, nullptr) ==
        ERROR_SUCCESS) {
        (void)DeleteRegistryKey(HKEY_CURRENT_USER, kNovellList, TRUE); // removal answers 1 always
    }
    return 1;
}

int AttachWordPerfect8(uint16_t language, uint16_t suiteLanguage, int toolKind) {
    if (language != suiteLanguage) return DetachWordPerfect8(language, toolKind);
    char startup[MAX_PATH];
    char folder[MAX_PATH];
    // Folders and tool kind are all settled before a file is touched, so these failures change
    // nothing.
    if (!ReadStartupFolder(suiteLanguage, startup) ||
        !GetWordPerfect8Folder(folder, sizeof folder) || !IsServedKind(toolKind)) {
        return 0;
    }
    bool existed = false;
    if (!ReplaceHostFile(startup, kWp8File, folder, kWp8File, kWp8Backup, &existed)) return 0;
    if (!existed) return 1; // WordPerfect had no engine of its own to remember
    // Both values are attempted before the answer is formed. A failed record gives 0 but does not
    // undo the swap.
    const bool engine =
        RecordPath(kWp8Host, kWp8Version, toolKind, suiteLanguage, "Engine", folder, kWp8Backup);
    const bool speller = RecordPath(kWp8Host, kWp8Version, toolKind, suiteLanguage, "Speller",
                                    folder, "wtld80en.dll");
    return engine && speller ? 1 : 0;
}

int DetachWordPerfect8(uint16_t language, int toolKind) {
    char folder[MAX_PATH];
    if (!GetWordPerfect8Folder(folder, sizeof folder) || !IsServedKind(toolKind)) return 0;
    // One file serves both tools: it stays while the other tool is held at this level.
    const char* other = toolKind == toolkind::Spelling ? "Hyphenate" : "Spelling";
    // The largest language, 65535, needs five digits and a terminator.
    char decimal[8];
    std::snprintf(decimal, sizeof decimal, "%u", static_cast<unsigned>(language));
    const std::string base = SuiteKey({kSuiteProduct, decimal, "Products"});
    // With spelling being detached while hyphenation is still registered for the language, the
    // shared DLL is left alone and the answer is 0; the detach of the last tool restores it.
    if (RegKeyPartsExist(HKEY_LOCAL_MACHINE, base.c_str(), kWp8Host, other, decimal, nullptr))
        return 0;
    return RestoreHostFile(folder, kWp8File, kWp8Backup);
}

int AttachWordPerfect7(uint16_t language, uint16_t suiteLanguage, int toolKind) {
    if (language != suiteLanguage) return DetachWordPerfect7(language, toolKind);
    char startup[MAX_PATH];
    char folder[MAX_PATH];
    if (!ReadStartupFolder(language, startup) || !GetWordPerfect7Folder(folder, sizeof folder)) {
        return 0;
    }
    if (toolKind == toolkind::Spelling) {
        bool existed = false;
        // Speller, engine and word list are handled in turn, each only if the one before
        // succeeded. Steps already done stay in place when a later one fails.
        bool ok = ReplaceHostFileByOrigin(startup, kWp7Speller, folder, kWp7Speller,
                                          kWp7SpellerBackup, &existed) != 0;
        if (ok && existed) {
            ok = RecordPath(kWp7Host, kWp7Version, toolKind, suiteLanguage, "Engine", folder,
                            kWp7SpellerBackup);
        }
        if (ok) {
            ok = ReplaceHostFileByOrigin(startup, kWp7Engine, folder, kWp7Engine, kWp7EngineBackup,
                                         &existed) != 0;
            if (ok && existed) {
                // The value is named after the file because "Engine" already holds the speller's
                // backup.
                ok = RecordPath(kWp7Host, kWp7Version, toolKind, suiteLanguage, kWp7Engine, folder,
                                kWp7EngineBackup);
            }
        }
        if (ok) {
            bool created = false;
            ok = RegisterNovellWordList(&created) != 0;
            if (created) {
                // The write stands before ok in the condition so that it runs even when
                // registering answered 0. A list that was made but not enabled thus still gets its
                // marker, and the detach can remove it.
                ok = WriteProductDword(kWp7Host, kWp7Version, "Spelling", suiteLanguage,
                                       kCreatedWordList, 1) == ERROR_SUCCESS &&
                     ok;
            }
        }
        return ok ? 1 : 0;
    }
    if (toolKind == toolkind::Hyphenation) {
        // This must be read before the swap: afterwards the suite's own module is in place and the
        // answer would simply be the suite language.
        const uint16_t served = GetWordPerfect7ToolLid(toolkind::Hyphenation, suiteLanguage);
        bool existed = false;
        bool ok = ReplaceHostFileByOrigin(startup, kWp7Hyphenator, folder, kWp7Hyphenator,
                                          kWp7HyphenatorBackup, &existed) != 0;
        if (ok && existed) {
            ok = RecordPath(kWp7Host, kWp7Version, toolKind, suiteLanguage, kWp7Hyphenator, folder,
                            kWp7HyphenatorBackup);
        }
        // Points "Engine" at the hyphenator that served before: with suite language 1036 and
        // wthy61EN.dll present, served is 2057 and that file is recorded. On a repeated attach the
        // suite module is already there, served equals the suite language, and the earlier record
        // is kept.
        if (ok && served != 0 && served != suiteLanguage) {
            char previous[MAX_PATH];
            if (GetWordPerfect7HyphenatorPath(served, previous, sizeof previous)) {
                ok = WriteProductString(kWp7Host, kWp7Version, "Hyphenate", suiteLanguage, "Engine",
                                        previous) == ERROR_SUCCESS;
            }
        }
        return ok ? 1 : 0;
    }
    return 0;
}

int DetachWordPerfect7(uint16_t language, int toolKind) {
    char folder[MAX_PATH];
    if (!GetWordPerfect7Folder(folder, sizeof folder)) return 0;
    if (toolKind == toolkind::Spelling) {
        // Both files are restored before either answer is judged, so trouble with the speller does
        // not leave the engine swapped. The paths recorded by the attach are not deleted here.
        const int speller = RestoreHostFileByOrigin(folder, kWp7Speller, kWp7SpellerBackup);
        const int engine = RestoreHostFileByOrigin(folder, kWp7Engine, kWp7EngineBackup);
        int list = 1;
        // Novell's word list goes only when the attach made it; otherwise it is WordPerfect's.
        if (ReadProductDword(kWp7Host, kWp7Version, "Spelling", language, kCreatedWordList, 0)) {
            // This call answers 1 in every case, so list really depends on whether the marker
            // could be deleted.
            list = SetNovellMainWordList(0);
            if (DeleteProductValueForWordList(language) != ERROR_SUCCESS) list = 0;
        }
        return speller && engine && list ? 1 : 0;
    }
    if (toolKind == toolkind::Hyphenation) {
        return RestoreHostFileByOrigin(folder, kWp7Hyphenator, kWp7HyphenatorBackup);
    }
    return 0;
}
