/*
 * Gives the host routines their shared steps: reading folders and settings, answering tool paths,
 * and swapping files. The swap and its reversal work on the same pair of paths, the host's file
 * and its backup, and both ask IsVeltModule whose file lies under the host's name before they move
 * anything. Nothing is remembered between calls; the files on disk are the only state.
 */
#include "registry/win32/hostfiles.h"

#include <cstring>

#include "registry/pathjoin.h"
#include "registry/suitekey.h"
#include "registry/win32/regaccess.h"
#include "registry/win32/moduleversion.h"
#include "registry/win32/suitesettings.h"

bool ReadFolderValue(HKEY root, const char* key, const char* valueName, char* out, DWORD size) {
    if (!out || size == 0) return false;
    DWORD type = REG_NONE;
    DWORD read = size;
    // A value of another type, an expandable string included, counts as no folder, and the buffer
    // is emptied so that no partial text is left in it.
    if (ReadRegistryText(root, key, valueName, out, &read, &type) != ERROR_SUCCESS ||
        type != REG_SZ || read == 0 || out[0] == 0) {
        out[0] = 0;
        return false;
    }
    return true;
}

bool FileExists(const char* path) {
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

bool FileExistsIn(const char* folder, const char* fileName) {
    char path[MAX_PATH];
    return JoinPath(folder, fileName, path, sizeof path) && FileExists(path);
}

int AnswerToolPath(const char* folder, const char* fileName, char* out, DWORD* size) {
    const size_t folderLength = std::strlen(folder);
    const bool slash = folderLength == 0 || folder[folderLength - 1] != '\\';
    // "C:\APP" and "a.dll" need 6 + 1 + 5 + 1 = 13; with a backslash already at the folder's end
    // the sum is 7 + 0 + 5 + 1, again 13.
    const DWORD needed =
        static_cast<DWORD>(folderLength + (slash ? 1 : 0) + std::strlen(fileName) + 1);
    // The needed size is at least 1, so a caller may pass a null buffer with *size 0 to ask for
    // it. On success *size stays as it was passed.
    if (*size < needed) {
        *size = needed;
        if (out) out[0] = 0;
        return 0;
    }
    return JoinPath(folder, fileName, out, *size) ? 1 : 0;
}

int ReadSuiteDictionary(uint16_t language, char* out, DWORD* size) {
    DWORD type = REG_NONE;
    if (ReadSuiteValue(kSuiteProduct, "Options", nullptr, language, "Dictionary", out, size,
                       &type) == ERROR_SUCCESS &&
        type == REG_SZ) {
        return 1;
    }
    if (out) out[0] = 0;
    *size = 0;
    return 0;
}

bool ReadStartupFolder(uint16_t language, char (&out)[MAX_PATH]) {
    DWORD size = sizeof out;
    out[0] = 0;
    if (ReadSuiteStartupDir(out, &size, language) != ERROR_SUCCESS || out[0] == 0) {
        out[0] = 0;
        return false;
    }
    return true;
}

namespace {

bool JoinBoth(const char* folder, const char* file, const char* backupName,
              char (&target)[MAX_PATH], char (&backup)[MAX_PATH]) {
    return JoinPath(folder, file, target, sizeof target) &&
           JoinPath(folder, backupName, backup, sizeof backup);
}

} // namespace

int SwapInSuiteFile(const char* suiteFolder, const char* suiteFile, const char* hostFolder,
                    const char* hostFile, const char* backupName, const char* suiteName, bool copy,
                    bool* existed) {
    char target[MAX_PATH];
    char backup[MAX_PATH];
    char source[MAX_PATH];
    if (existed) *existed = false;
    // All three paths are formed before a file is touched, so one that is too long leaves the
    // folder as it was.
    if (!JoinBoth(hostFolder, hostFile, backupName, target, backup) ||
        !JoinPath(suiteFolder, suiteFile, source, sizeof source)) {
        return 0;
    }
    const bool present = FileExists(target);
    if (existed) *existed = present;
    // The suite's own file is never moved to the backup: a second attach would otherwise replace
    // the host's saved file with the suite's.
    if (present && !IsVeltModule(target, suiteName)) {
        // The host's current file: it becomes the backup, replacing an older one in one move.
        if (!MoveFileExA(target, backup, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return 0;
        }
    }
    if (!copy) return 1;
    // FALSE lets the copy overwrite, which a repeated attach needs because the suite's file is
    // already there.
    return CopyFileA(source, target, FALSE) ? 1 : 0;
}

int RestoreFromBackup(const char* hostFolder, const char* hostFile, const char* backupName,
                      const char* suiteName) {
    char target[MAX_PATH];
    char backup[MAX_PATH];
    if (!JoinBoth(hostFolder, hostFile, backupName, target, backup)) return 0;
    if (!FileExists(backup)) return 1;
    // A missing file under the host's name is no obstacle: an attach without copy leaves just the
    // backup.
    if (FileExists(target) && !IsVeltModule(target, suiteName)) return 0;
    return MoveFileExA(backup, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? 1 : 0;
}
